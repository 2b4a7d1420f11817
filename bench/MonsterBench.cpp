/*
 * The monster tables and regions: loading monstats (411 rows of 219
 * columns, the names localized, the runs built and every walk speed taken
 * from the animation data) against compiling the same text alone; and
 * building the 108 monster regions from one seed against a plain loop that
 * makes as many draws on one seed.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BenchData.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/DataTblsCompile.h"
#include "DATATBLS/MonsterTbls.h"
#include "Monsters/Monsters.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"

namespace {

using benchdata::MountDataSet;

/* The whole data set, loaded once for the process. */
bool sLoadDataSet() {
    static const bool s_bLoaded = [] {
        if (!MountDataSet()) {
            return false;
        }
        DataTablesLoadAll(nullptr, 0, 0);
        return true;
    }();
    return s_bLoaded;
}

void BM_LoadMonsterInitStats(benchmark::State& tState) {
    if (!sLoadDataSet()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    uint32_t dwSize = 0;
    for (auto _ : tState) {
        tState.PauseTiming();
        DataTablesFreeMonsterInitStats();
        void* pBuffer = DataTablesReadTextFile(nullptr, "monstats", &dwSize);
        tState.ResumeTiming();
        DataTablesLoadMonsterInitStats(pBuffer, dwSize);
        benchmark::DoNotOptimize(DataTablesGetMonsterInitStats(0));
    }
    tState.SetBytesProcessed(static_cast<int64_t>(tState.iterations()) * static_cast<int64_t>(dwSize));
}
BENCHMARK(BM_LoadMonsterInitStats)->Unit(benchmark::kMicrosecond);

void BM_CompileMonsterTextAlone(benchmark::State& tState) {
    if (!sLoadDataSet()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    uint32_t dwSize = 0;
    for (auto _ : tState) {
        tState.PauseTiming();
        void* pBuffer = DataTablesReadTextFile(nullptr, "monstats", &dwSize);
        tState.ResumeTiming();
        uint32_t nRows = 0;
        void* pTable = DataTablesCompileTable(DataTablesGetMonsterInitStatsFields(), static_cast<char*>(pBuffer),
                                              dwSize, &nRows, static_cast<int32_t>(sizeof(MONSTER_INIT_STATS_STRUCT)));
        benchmark::DoNotOptimize(pTable);
        tState.PauseTiming();
        DataTablesFreeTable(pTable);
        tState.ResumeTiming();
    }
    tState.SetBytesProcessed(static_cast<int64_t>(tState.iterations()) * static_cast<int64_t>(dwSize));
}
BENCHMARK(BM_CompileMonsterTextAlone)->Unit(benchmark::kMicrosecond);

/* The draws one build of the regions makes: the steps from the seed's
 * start to where the build leaves it. */
int32_t sRegionDraws(uint32_t dwSeed) {
    HMEMPOOL hPool = TovikPoolCreate("bench regions");
    MONSTER_REGION_STRUCT* aptRegions[MONSTER_REGION_SLOTS] = {};
    SEED_STRUCT tSeed;
    MonsterRegionsInit(hPool, aptRegions, &tSeed, dwSeed);
    MonsterRegionsFree(hPool, aptRegions);
    TovikPoolDestroy(hPool);
    SEED_STRUCT tStep;
    RandomInitSeed(&tStep, dwSeed);
    int32_t nDraws = 0;
    while ((tStep.dwLow != tSeed.dwLow || tStep.dwHigh != tSeed.dwHigh) && nDraws < 1000000) {
        RandomNext(&tStep);
        ++nDraws;
    }
    return nDraws;
}

void BM_MonsterRegionsInit(benchmark::State& tState) {
    if (!sLoadDataSet()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    HMEMPOOL hPool = TovikPoolCreate("bench regions");
    MONSTER_REGION_STRUCT* aptRegions[MONSTER_REGION_SLOTS] = {};
    SEED_STRUCT tSeed;
    for (auto _ : tState) {
        MonsterRegionsInit(hPool, aptRegions, &tSeed, 4242);
        benchmark::DoNotOptimize(aptRegions[1]);
        tState.PauseTiming();
        MonsterRegionsFree(hPool, aptRegions);
        tState.ResumeTiming();
    }
    TovikPoolDestroy(hPool);
}
BENCHMARK(BM_MonsterRegionsInit)->Unit(benchmark::kMicrosecond);

void BM_AsManyDrawsOnOneSeed(benchmark::State& tState) {
    if (!sLoadDataSet()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    const int32_t nDraws = sRegionDraws(4242);
    tState.counters["draws"] = nDraws;
    SEED_STRUCT tSeed;
    for (auto _ : tState) {
        RandomInitSeed(&tSeed, 4242);
        uint32_t dwSum = 0;
        for (int32_t n = 0; n < nDraws; ++n) {
            dwSum += RandomNumber(&tSeed, 16);
        }
        benchmark::DoNotOptimize(dwSum);
    }
}
BENCHMARK(BM_AsManyDrawsOnOneSeed)->Unit(benchmark::kMicrosecond);

}  // namespace
