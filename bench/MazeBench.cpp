/*
 * Generating maze levels of the data set (a grown cave, the four arms, a
 * tomb), each time from its seed after the level was dropped, against a
 * plain random walk that places as many equal rectangles on an occupancy
 * grid.
 *
 * The maze and preset generators are the library's; only the outdoor act
 * layout, which these levels do not need, does nothing.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchData.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgParts.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

void sNoLayout(DRLG_STRUCT*, uint8_t) {}

bool sSetUp() {
    static const bool s_bReady = [] {
        if (!benchdata::LoadDataSet()) {
            return false;
        }
        static DRLG_PARTS_STRUCT s_tParts = *DrlgPartsGet();
        s_tParts.pfnLayoutAct = sNoLayout;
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

}  // namespace
