/*
 * Loading the data set's objects table (420 rows of 158 columns, each name
 * localized and eight frame counts scaled), from a buffer read beforehand
 * as the manager hands it over, against the cheapest possible pass over the
 * same bytes: a scan that only counts its tabs and line ends.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "BenchData.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/ObjTbls.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

namespace {

using benchdata::MountDataSet;

void BM_LoadObjects(benchmark::State& tState) {
    if (!MountDataSet()) {
        tState.SkipWithError("cannot mount the generated data set");
        return;
    }
    uint32_t dwSize = 0;
    for (auto _ : tState) {
        tState.PauseTiming();
        void* pBuffer = DataTablesReadTextFile(nullptr, "objects", &dwSize);
        tState.ResumeTiming();
        DataTablesLoadObjects(pBuffer, dwSize);
        tState.PauseTiming();
        benchmark::DoNotOptimize(DataTablesGetObjectStats(0));
        DataTablesFreeObjects();
        tState.ResumeTiming();
    }
    tState.SetBytesProcessed(static_cast<int64_t>(tState.iterations()) * static_cast<int64_t>(dwSize));
}
BENCHMARK(BM_LoadObjects)->Unit(benchmark::kMicrosecond);

void BM_ScanObjectsTabsAndLineEnds(benchmark::State& tState) {
    if (!MountDataSet()) {
        tState.SkipWithError("cannot mount the generated data set");
        return;
    }
    uint32_t dwSize = 0;
    char* pText = static_cast<char*>(DataTablesReadTextFile(nullptr, "objects", &dwSize));
    for (auto _ : tState) {
        const char* p = pText;
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(benchdata::CountTabsAndLineEnds(p, dwSize));
    }
    TovikFree(pText, __FILE__, __LINE__, 0);
    tState.SetBytesProcessed(static_cast<int64_t>(tState.iterations()) * static_cast<int64_t>(dwSize));
}
BENCHMARK(BM_ScanObjectsTabsAndLineEnds)->Unit(benchmark::kMicrosecond);

}  // namespace
