/*
 * The arrival search of a level, against a plain walk over the level's
 * rooms that picks the same room.
 *
 * Levels are the stand-in grids of the act benchmarks (8 x 8 rooms of 8 x 8
 * tiles, no exits and no start room), every room built before the timing so
 * that only the search is measured. A level without a Position column goes
 * through its whole fallback chain to the room drawn from its seed; a level
 * with one picks among 32 arrival positions, a third of them matching.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgLogic.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgRoomTile.h"
#include "DRLG/DrlgWarp.h"
#include "DUNGEON/Dungeon.h"
#include "GridLevels.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"
#include "RANDOM/Random.h"

namespace {

using gridlevels::kRoomSize;

constexpr int32_t kFallbackLevel = 8; /* Position 0, its centre in no room */
constexpr int32_t kPositionLevel = 26;
constexpr int32_t kArrivalKind = 5;

bool sSetUp() {
    return gridlevels::SetUpPlainFloors();
}

/* A client act with the level generated and all its rooms built; for the
 * Position level, its arrival positions. */
struct BenchAct {
    HMEMPOOL hPool = TovikPoolCreate("bench arrival");
    ACT_STRUCT* ptAct = nullptr;
    DRLG_LEVEL_STRUCT* ptLevel = nullptr;

    explicit BenchAct(int32_t eLevelId) {
        ptAct = DungeonAllocAct(0, 7, reinterpret_cast<void*>(1), 0, hPool, 0, nullptr, nullptr);
        ptLevel = DrlgGetLevel(DungeonGetActDrlg(ptAct), eLevelId);
        DrlgGenerateLevel(ptLevel);
        for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
            DrlgActivateInitRoom(ptRoom);
        }
        for (int32_t ii = 0; ii < MAX_LEVEL_ARRIVALS; ++ii) {
            ptLevel->tArrivals[ii] = {ptLevel->tCoords.nTileX + 2 * ii, ptLevel->tCoords.nTileY + ii, ii % 14};
        }
        ptLevel->nArrivals = MAX_LEVEL_ARRIVALS;
    }
    ~BenchAct() {
        DungeonFreeAct(ptAct);
        TovikPoolDestroy(hPool);
    }
};

void BM_ArrivalFallbackChain(benchmark::State& tState) {
    if (!sSetUp()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    BenchAct tAct(kFallbackLevel);
    for (auto _ : tState) {
        int32_t nTileX = 0, nTileY = 0;
        ROOM_STRUCT* hRoom = DrlgWarpGetArrival(DungeonGetActDrlg(tAct.ptAct), kFallbackLevel, 0, &nTileX, &nTileY);
        benchmark::DoNotOptimize(hRoom);
    }
}
BENCHMARK(BM_ArrivalFallbackChain);

/* The same room: count the rooms, draw, step. */
void BM_ArrivalFallbackPlainWalk(benchmark::State& tState) {
    if (!sSetUp()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    BenchAct tAct(kFallbackLevel);
    for (auto _ : tState) {
        int32_t nRooms = 0;
        for (DRLG_ROOM_STRUCT* ptRoom = tAct.ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
            ++nRooms;
        }
        int32_t nSteps = static_cast<int32_t>(RandomNumber(&tAct.ptLevel->tSeed, nRooms));
        DRLG_ROOM_STRUCT* ptRoom = tAct.ptLevel->ptRoomFirst;
        while (nSteps-- > 0) {
            ptRoom = ptRoom->ptNext;
        }
        benchmark::DoNotOptimize(ptRoom->hRoom);
    }
}
BENCHMARK(BM_ArrivalFallbackPlainWalk);

void BM_ArrivalPositionPick(benchmark::State& tState) {
    if (!sSetUp()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    BenchAct tAct(kPositionLevel);
    for (auto _ : tState) {
        int32_t nTileX = 0, nTileY = 0;
        ROOM_STRUCT* hRoom =
            DrlgWarpGetArrival(DungeonGetActDrlg(tAct.ptAct), kPositionLevel, kArrivalKind, &nTileX, &nTileY);
        benchmark::DoNotOptimize(hRoom);
    }
}
BENCHMARK(BM_ArrivalPositionPick);

/* The same room: the matching entries of kinds 5 to 9, a draw, the room
 * holding the picked tile. */
void BM_ArrivalPositionPlainWalk(benchmark::State& tState) {
    if (!sSetUp()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    BenchAct tAct(kPositionLevel);
    DRLG_LEVEL_STRUCT* ptLevel = tAct.ptLevel;
    for (auto _ : tState) {
        int32_t anMatches[MAX_LEVEL_ARRIVALS];
        int32_t nMatches = 0;
        for (int32_t ii = 0; ii < ptLevel->nArrivals; ++ii) {
            if (ptLevel->tArrivals[ii].nKind >= 5 && ptLevel->tArrivals[ii].nKind <= 9) {
                anMatches[nMatches++] = ii;
            }
        }
        const DRLG_ARRIVAL_STRUCT& tPick =
            ptLevel->tArrivals[anMatches[RandomNumber(&ptLevel->tSeed, nMatches)]];
        benchmark::DoNotOptimize(DrlgLevelFindRoom(ptLevel, tPick.nTileX, tPick.nTileY));
    }
}
BENCHMARK(BM_ArrivalPositionPlainWalk);

}  // namespace
