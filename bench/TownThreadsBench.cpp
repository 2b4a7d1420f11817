/*
 * Towns on one thread and on eight: each thread makes server acts of its
 * own, one after another, whose start level is a town (the preset
 * generator), builds every room of the town (tiles, host rooms, collision)
 * and frees the act. Threads share only what the library shares: the
 * tables, the preset file cache and the tile files. The figure is the
 * speed-up, towns a second on eight threads over towns a second on one
 * (both real time).
 *
 * The lock-timed runs also time every wait for the preset file cache's lock
 * (its timer slot), reported as the share of the threads' time spent
 * waiting; the timing takes a lock of its own, so those runs are only for
 * that share, not for the speed-up.
 *
 * Needs the tests' act driver, which stands in for what the library still
 * lacks around a town (warp records, animated tiles).
 */
#include <benchmark/benchmark.h>

#if defined(QUORL_BENCH_ACT_DRIVER)

#include <atomic>
#include <cstdint>
#include <mutex>

#include "DRLG/Drlg.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgPresetCache.h"
#include "DRLG/DrlgStructs.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Platform.h"
#include "Platform/Tovik.h"
#include "support/ActDriver.h"

namespace {

struct TownCase {
    uint8_t bAct;
    int32_t eLevelId;
};

/* The towns that open the acts, and the two other preset levels of the
 * first act. */
constexpr TownCase kTowns[] = {{0, 1}, {0, 26}, {0, 27}, {1, 40}, {2, 75}, {3, 103}};
constexpr int kNumTowns = sizeof(kTowns) / sizeof(kTowns[0]);

/* The real preset generator with the act driver's stand-ins, less the two
 * stand-ins that count their calls (shared counters would race): the act
 * layout does nothing and the rooms place their units through the library.
 * Installed once for the whole program. */
void sSetUp() {
    static std::once_flag s_tOnce;
    std::call_once(s_tOnce, [] {
        quorltest::EnsureDataTables();
        static quorltest::TestParts* s_ptParts = new quorltest::TestParts(quorltest::Generators::RealPreset);
        static DRLG_PARTS_STRUCT s_tQuiet = *DrlgPartsGet();
        s_tQuiet.pfnLayoutAct = [](DRLG_STRUCT*, uint8_t) {};
        s_tQuiet.pfnPresetInitRoomUnits = DrlgPresetInitRoomUnits;
        DrlgPartsSetForTesting(&s_tQuiet);
        (void)s_ptParts;
    });
}

/* One town: the act, every room of its start level built, the act freed.
 * Returns the tile records built. */
int64_t sBuildTown(HMEMPOOL hPool, const TownCase& tTown, uint32_t dwSeed) {
    ACT_STRUCT* ptAct = DungeonAllocAct(tTown.bAct, dwSeed, nullptr, 0, hPool, tTown.eLevelId, nullptr, nullptr);
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(DungeonGetActDrlg(ptAct), tTown.eLevelId);
    int64_t nRecords = 0;
    for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        DrlgActivateInitRoom(ptRoom);
        const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
        nRecords += ptTiles->nFloors + ptTiles->nWalls + ptTiles->nShadows;
    }
    DungeonFreeAct(ptAct);
    return nRecords;
}

/* range(0): 1 to time the cache lock's waits. */
void BM_TownsPerThread(benchmark::State& tState) {
    sSetUp();
    const bool bTimeLock = tState.range(0) != 0;
    if (tState.thread_index() == 0) {
        gfTimeCriticalSections = bTimeLock ? 1 : 0;
        gqwCriticalSectionTimer[DRLG_PRESET_CACHE_LOCK_TIMER] = 0;
    }
    HMEMPOOL hPool = TovikPoolCreate("town thread");
    /* Seeds of this thread only; every thread walks the same towns. */
    uint32_t dwSeed = 1000u + 7919u * static_cast<uint32_t>(tState.thread_index());
    int nTown = tState.thread_index() % kNumTowns;
    int64_t nRecords = 0;
    for (auto _ : tState) {
        nRecords += sBuildTown(hPool, kTowns[nTown], dwSeed++);
        nTown = (nTown + 1) % kNumTowns;
    }
    TovikPoolDestroy(hPool);
    benchmark::DoNotOptimize(nRecords);
    tState.SetItemsProcessed(tState.iterations());
    if (tState.thread_index() == 0) {
        gfTimeCriticalSections = 0;
    }
    if (bTimeLock) {
        /* Every thread reports the same total; averaged over the threads it
         * is the total once, per thread-second of the run. */
        double dWaitSeconds = static_cast<double>(gqwCriticalSectionTimer[DRLG_PRESET_CACHE_LOCK_TIMER]) /
                              static_cast<double>(PlatformQueryPerformanceFrequency());
        tState.counters["cache_lock_wait_s"] = benchmark::Counter(dWaitSeconds, benchmark::Counter::kAvgThreads);
    }
}
BENCHMARK(BM_TownsPerThread)
    ->Arg(0)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TownsPerThread)->Arg(1)->Threads(8)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace

#else

namespace {
void BM_TownsPerThread(benchmark::State& tState) {
    tState.SkipWithError("built without the tests' act driver (QUORL_BUILD_TESTS=OFF)");
}
BENCHMARK(BM_TownsPerThread);
}  // namespace

#endif
