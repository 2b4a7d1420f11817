/*
 * Generating maze levels of the data set (a grown cave, the four arms, a
 * tomb), each time from its seed after the level was dropped, against a
 * plain random walk that places as many equal rectangles on an occupancy
 * grid; and the arrival search of a maze level against a plain walk that
 * picks the same room.
 *
 * The maze and preset generators are the library's; the outdoor act layout
 * does nothing and the outdoor levels behind the exits are plain grids.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchData.h"
#include "GridLevels.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgWarp.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

bool sSetUp() {
    static const bool s_bReady = [] {
        if (!benchdata::LoadDataSet()) {
            return false;
        }
        static DRLG_PARTS_STRUCT s_tParts = *DrlgPartsGet();
        s_tParts.pfnLayoutAct = gridlevels::LayoutAct;
        /* Outdoor levels behind the exits are the act benchmarks' grids. */
        s_tParts.tGenerators[DRLG_TYPE_OUTDOOR] = {DrlgOutdoorAllocLevel, gridlevels::GenerateLevel,
                                                   gridlevels::FreeOutdoorLevel};
        DrlgPartsSetForTesting(&s_tParts);
        return true;
    }();
    return s_bReady;
}

/* A client act of the level's act with the level generated once. */
struct BenchAct {
    HMEMPOOL hPool = TovikPoolCreate("bench maze");
    ACT_STRUCT* ptAct = nullptr;
    DRLG_LEVEL_STRUCT* ptLevel = nullptr;

    explicit BenchAct(int32_t eLevelId) {
        ptAct = DungeonAllocAct(static_cast<uint8_t>(DrlgGetActFromLevelId(eLevelId)), 7,
                                reinterpret_cast<void*>(1), 0, hPool, 0, nullptr, nullptr);
        ptLevel = DrlgGetLevel(DungeonGetActDrlg(ptAct), eLevelId);
        DrlgGenerateLevel(ptLevel);
    }
    ~BenchAct() {
        DungeonFreeAct(ptAct);
        TovikPoolDestroy(hPool);
    }
};

void BM_MazeGenerate(benchmark::State& tState) {
    if (!sSetUp()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    const auto eLevelId = static_cast<int32_t>(tState.range(0));
    BenchAct tAct(eLevelId);
    for (auto _ : tState) {
        DrlgFreeLevel(tAct.hPool, tAct.ptLevel, 1);
        DrlgGenerateLevel(tAct.ptLevel);
        benchmark::DoNotOptimize(tAct.ptLevel->ptRoomFirst);
    }
    tState.counters["chambers"] = static_cast<double>(tAct.ptLevel->nRooms / 4);
}
/* 12: a grown cave; 74: the four arms; 55: a tomb. */
BENCHMARK(BM_MazeGenerate)->Arg(12)->Arg(74)->Arg(55);

/* The plain floor: as many cells as the level has chambers, placed by a
 * random walk on an occupancy grid (pick a placed cell, a side, take the
 * cell there when it is free). */
void BM_PlainRandomWalk(benchmark::State& tState) {
    if (!sSetUp()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    int32_t nChambers = 0;
    {
        BenchAct tAct(static_cast<int32_t>(tState.range(0)));
        nChambers = tAct.ptLevel->nRooms / 4;
    }
    constexpr int32_t kSide = 64;
    static const int32_t anDX[4] = {-1, 0, 1, 0}, anDY[4] = {0, -1, 0, 1};
    std::vector<uint8_t> vGrid(kSide * kSide);
    std::vector<int32_t> vPlaced;
    vPlaced.reserve(static_cast<size_t>(nChambers));
    for (auto _ : tState) {
        std::fill(vGrid.begin(), vGrid.end(), 0);
        vPlaced.clear();
        SEED_STRUCT tSeed;
        RandomInitSeed(&tSeed, 7);
        vPlaced.push_back(kSide / 2 * kSide + kSide / 2);
        vGrid[vPlaced[0]] = 1;
        while (static_cast<int32_t>(vPlaced.size()) < nChambers) {
            const int32_t nCell = vPlaced[RandomNumber(&tSeed, static_cast<int32_t>(vPlaced.size()))];
            const uint32_t d = RandomNext(&tSeed) & 3u;
            const int32_t nX = nCell % kSide + anDX[d], nY = nCell / kSide + anDY[d];
            if (nX < 0 || nY < 0 || nX >= kSide || nY >= kSide || vGrid[nY * kSide + nX]) {
                continue;
            }
            vGrid[nY * kSide + nX] = 1;
            vPlaced.push_back(nY * kSide + nX);
        }
        benchmark::DoNotOptimize(vPlaced.data());
    }
    tState.counters["chambers"] = static_cast<double>(nChambers);
}
BENCHMARK(BM_PlainRandomWalk)->Arg(12)->Arg(74)->Arg(55);

/* The arrival search of a maze level (no Position column): its first exit
 * room with a warp, every room built before the timing. */
void BM_MazeArrival(benchmark::State& tState) {
    if (!sSetUp()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    BenchAct tAct(12);
    for (DRLG_ROOM_STRUCT* ptRoom = tAct.ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        DrlgActivateInitRoom(ptRoom);
    }
    for (auto _ : tState) {
        int32_t nTileX = 0, nTileY = 0;
        ROOM_STRUCT* hRoom = DrlgWarpGetArrival(DungeonGetActDrlg(tAct.ptAct), 12, 0, &nTileX, &nTileY);
        benchmark::DoNotOptimize(hRoom);
    }
}
BENCHMARK(BM_MazeArrival);

/* The plain floor: a walk over the same rooms to the first with an exit
 * flag whose slot has a warp, and its centre. */
void BM_MazeArrivalPlainWalk(benchmark::State& tState) {
    if (!sSetUp()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    BenchAct tAct(12);
    const int32_t* pnWarp = DrlgGetLevelWarpArray(DungeonGetActDrlg(tAct.ptAct), 12);
    for (auto _ : tState) {
        ROOM_STRUCT* hRoom = nullptr;
        int32_t nTileX = -1, nTileY = -1;
        for (DRLG_ROOM_STRUCT* ptRoom = tAct.ptLevel->ptRoomFirst; ptRoom && !hRoom; ptRoom = ptRoom->ptNext) {
            for (int32_t nSlot = 0; nSlot < LEVEL_VIS_MAX; ++nSlot) {
                if ((ptRoom->dwFlags & DRLG_ROOM_FLAG_EXIT(nSlot)) && pnWarp[nSlot] != DRLG_WARP_NONE) {
                    hRoom = ptRoom->hRoom;
                    nTileX = ptRoom->tCoords.nTileX + ptRoom->tCoords.nSizeTileX / 2;
                    nTileY = ptRoom->tCoords.nTileY + ptRoom->tCoords.nSizeTileY / 2;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(hRoom);
        benchmark::DoNotOptimize(nTileX + nTileY);
    }
}
BENCHMARK(BM_MazeArrivalPlainWalk);

}  // namespace
