/*
 * Loading the data set's objects table (420 rows of 158 columns, each name
 * localized and eight frame counts scaled), from a buffer read beforehand
 * as the manager hands it over, against the cheapest possible pass over the
 * same bytes: a scan that only counts its tabs and line ends.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/ObjTbls.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

namespace {

/* The data folder is mounted and its string table loaded once, as a host
 * does before its first load. */
bool sMountDataSet() {
    static const bool s_bMounted = [] {
        HZARVELARCHIVE hArchive = nullptr;
        return ZarvelArchiveOpen(QUORL_BENCH_DATA_DIR, 1000, 2, &hArchive) != 0 &&
               QuorlLangLoad(QUORLLANG_DEFAULT_PATH) != 0;
    }();
    return s_bMounted;
}

void BM_LoadObjects(benchmark::State& tState) {
    if (!sMountDataSet()) {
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
    if (!sMountDataSet()) {
        tState.SkipWithError("cannot mount the generated data set");
        return;
    }
    uint32_t dwSize = 0;
    char* pText = static_cast<char*>(DataTablesReadTextFile(nullptr, "objects", &dwSize));
    for (auto _ : tState) {
        const char* p = pText;
        benchmark::DoNotOptimize(p);
        uint32_t nTabs = 0;
        uint32_t nLineEnds = 0;
        for (uint32_t i = 0; i < dwSize; ++i) {
            nTabs += (p[i] == '\t');
            nLineEnds += (p[i] == '\n');
        }
        benchmark::DoNotOptimize(nTabs);
        benchmark::DoNotOptimize(nLineEnds);
    }
    TovikFree(pText, __FILE__, __LINE__, 0);
    tState.SetBytesProcessed(static_cast<int64_t>(tState.iterations()) * static_cast<int64_t>(dwSize));
}
BENCHMARK(BM_ScanObjectsTabsAndLineEnds)->Unit(benchmark::kMicrosecond);

}  // namespace
