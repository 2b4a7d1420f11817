/*
 * A day of the light cycle: the 37,120 updates that take a new cycle of
 * act index 0 round the day once, against one sinf and one cosf per update
 * of the same angles, the floating-point work every update does.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "DUNGEON/Dungeon.h"
#include "ENVIRONMENT/Environment.h"
#include "Platform/Tovik.h"

namespace {

constexpr int32_t kUpdatesPerDay = 37120;

void BM_EnvDay(benchmark::State& tState) {
    HMEMPOOL hPool = TovikPoolCreate("bench env");
    ACT_STRUCT tAct{};
    tAct.hMemPool = hPool;
    tAct.ptEnv = EnvAlloc(hPool);
    for (auto _ : tState) {
        int32_t nChanges = 0;
        for (int32_t n = 0; n < kUpdatesPerDay; ++n) {
            nChanges += EnvUpdate(&tAct, nullptr);
        }
        benchmark::DoNotOptimize(nChanges);
    }
    tState.SetItemsProcessed(static_cast<int64_t>(tState.iterations()) * kUpdatesPerDay);
    EnvFree(hPool, tAct.ptEnv);
    TovikPoolDestroy(hPool);
}

void BM_EnvDayBaselineSinCos(benchmark::State& tState) {
    for (auto _ : tState) {
        float fSum = 0.0f;
        for (int32_t n = 0; n < kUpdatesPerDay; ++n) {
            const float fRadians = static_cast<float>(n) / 128.0f * (1.0f / 180.0f) * 3.14159265f;
            float fSin = std::sin(fRadians), fCos = std::cos(fRadians);
            benchmark::DoNotOptimize(fSin);
            benchmark::DoNotOptimize(fCos);
            fSum += fSin - fCos;
        }
        benchmark::DoNotOptimize(fSum);
    }
    tState.SetItemsProcessed(static_cast<int64_t>(tState.iterations()) * kUpdatesPerDay);
}

}  // namespace

BENCHMARK(BM_EnvDay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnvDayBaselineSinCos)->Unit(benchmark::kMicrosecond);
