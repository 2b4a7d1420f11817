/*
 * Loading the generated data set: the whole of DataTablesLoadAll and
 * DataTablesFreeAll, with and without the level-file preload, beside the
 * plain floor of the preload (reading every file of the data set into
 * memory and freeing it again: the ratio is the figure), and the
 * loaders of the largest world tables on their own (levels, both passes;
 * lvlprest; automap), each from a buffer read beforehand, as the manager
 * hands it over, beside the cheapest pass over the same bytes: a scan that
 * only counts their tabs and line ends.
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchData.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

namespace {

using benchdata::MountDataSet;

struct TEXT_FILE_STRUCT {
    void* pBuffer;
    uint32_t dwSize;
};

TEXT_FILE_STRUCT sRead(const char* szTable) {
    TEXT_FILE_STRUCT tFile{nullptr, 0};
    tFile.pBuffer = DataTablesReadTextFile(nullptr, szTable, &tFile.dwSize);
    return tFile;
}

/* DataTablesLoadAll (hArchive none, range(0) = bPreloadLevelFiles,
 * range(1) = bPreloadSubFiles), then DataTablesFreeAll. */
void BM_LoadAllFreeAll(benchmark::State& tState) {
    if (!MountDataSet()) {
        tState.SkipWithError("cannot mount the generated data set");
        return;
    }
    const int bPreloadLevelFiles = static_cast<int>(tState.range(0));
    const int bPreloadSubFiles = static_cast<int>(tState.range(1));
    /* The first load of a process finds every file's path in its folder
     * (and fills the system's file cache): the figure is of the loads after
     * it, so one is made before timing. */
    DataTablesLoadAll(nullptr, bPreloadLevelFiles, bPreloadSubFiles);
    DataTablesFreeAll();
    for (auto _ : tState) {
        DataTablesLoadAll(nullptr, bPreloadLevelFiles, bPreloadSubFiles);
        DataTablesFreeAll();
    }
}
BENCHMARK(BM_LoadAllFreeAll)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);

/* Every file of the data set read whole into a buffer of its own and
 * freed: what the level-file preload cannot go below, since it reads each
 * of those files once (and the tables besides). The list of files is made
 * once, outside the timing. Returns the bytes read, or -1. */
int64_t sReadEveryFile(const std::vector<std::string>& vPaths) {
    int64_t nBytes = 0;
    for (const std::string& sPath : vPaths) {
        int nFile = open(sPath.c_str(), O_RDONLY);
        struct stat tStat {};
        if (nFile < 0 || fstat(nFile, &tStat) != 0) {
            return -1;
        }
        size_t nSize = static_cast<size_t>(tStat.st_size);
        char* pbBuffer = static_cast<char*>(std::malloc(nSize + 800));
        size_t nRead = 0;
        while (nRead < nSize) {
            ssize_t nChunk = read(nFile, pbBuffer + nRead, nSize - nRead);
            if (nChunk <= 0) {
                break;
            }
            nRead += static_cast<size_t>(nChunk);
        }
        close(nFile);
        benchmark::DoNotOptimize(pbBuffer[0]);
        std::free(pbBuffer);
        nBytes += static_cast<int64_t>(nRead);
    }
    return nBytes;
}

void BM_ReadEveryFile(benchmark::State& tState) {
    std::vector<std::string> vPaths;
    for (const auto& tEntry : std::filesystem::recursive_directory_iterator(QUORL_BENCH_DATA_DIR)) {
        if (tEntry.is_regular_file()) {
            vPaths.push_back(tEntry.path().string());
        }
    }
    /* A first pass fills the system's file cache, as the loads' first does. */
    if (vPaths.empty() || sReadEveryFile(vPaths) < 0) {
        tState.SkipWithError("cannot read the generated data set");
        return;
    }
    int64_t nBytes = 0;
    for (auto _ : tState) {
        nBytes = sReadEveryFile(vPaths);
    }
    tState.counters["files"] = static_cast<double>(vPaths.size());
    tState.counters["MB"] = static_cast<double>(nBytes) / 1e6;
}
BENCHMARK(BM_ReadEveryFile)->MinTime(1.0)->Unit(benchmark::kMillisecond);

/* The two passes over "levels": records with their 220 localized texts,
 * then the definitions with the portal list. */
void BM_LoadLevels(benchmark::State& tState) {
    if (!MountDataSet()) {
        tState.SkipWithError("cannot mount the generated data set");
        return;
    }
    for (auto _ : tState) {
        tState.PauseTiming();
        TEXT_FILE_STRUCT tStats = sRead("levels");
        TEXT_FILE_STRUCT tDefs = sRead("levels");
        tState.ResumeTiming();
        DataTablesLoadLevelStats(tStats.pBuffer, tStats.dwSize);
        DataTablesLoadLevelDefs(tDefs.pBuffer, tDefs.dwSize);
        tState.PauseTiming();
        DataTablesFreeLevelStats();
        DataTablesFreeLevelDefs();
        tState.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLevels)->Unit(benchmark::kMicrosecond);

/* 863 presets with their six file paths rewritten, no preload. */
void BM_LoadPresetDefs(benchmark::State& tState) {
    if (!MountDataSet()) {
        tState.SkipWithError("cannot mount the generated data set");
        return;
    }
    for (auto _ : tState) {
        tState.PauseTiming();
        TEXT_FILE_STRUCT tFile = sRead("lvlprest");
        tState.ResumeTiming();
        DataTablesLoadPresetDefs(tFile.pBuffer, tFile.dwSize, 0);
        tState.PauseTiming();
        DataTablesFreePresetDefs();
        tState.ResumeTiming();
    }
}
BENCHMARK(BM_LoadPresetDefs)->Unit(benchmark::kMicrosecond);

/* The automap rows matched against the name tables and their type ranges. */
void BM_LoadAutomap(benchmark::State& tState) {
    if (!MountDataSet()) {
        tState.SkipWithError("cannot mount the generated data set");
        return;
    }
    for (auto _ : tState) {
        tState.PauseTiming();
        TEXT_FILE_STRUCT tFile = sRead("automap");
        tState.ResumeTiming();
        DataTablesLoadAutomap(nullptr, tFile.pBuffer, tFile.dwSize);
        tState.PauseTiming();
        DataTablesFreeAutomap();
        tState.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAutomap)->Unit(benchmark::kMicrosecond);

/* The plain floor of a table load: the table's bytes, read once beforehand,
 * scanned nPasses times counting only tabs and line ends (twice for
 * "levels", which its two loaders each parse whole). */
void BM_ScanTabsAndLineEnds(benchmark::State& tState, const char* szTable, int nPasses) {
    if (!MountDataSet()) {
        tState.SkipWithError("cannot mount the generated data set");
        return;
    }
    TEXT_FILE_STRUCT tFile = sRead(szTable);
    if (!tFile.pBuffer) {
        tState.SkipWithError("cannot read the table");
        return;
    }
    for (auto _ : tState) {
        for (int nPass = 0; nPass < nPasses; ++nPass) {
            const char* p = static_cast<const char*>(tFile.pBuffer);
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(benchdata::CountTabsAndLineEnds(p, tFile.dwSize));
        }
    }
    TovikFree(tFile.pBuffer, __FILE__, __LINE__, 0);
    tState.SetBytesProcessed(static_cast<int64_t>(tState.iterations()) * nPasses * static_cast<int64_t>(tFile.dwSize));
}
BENCHMARK_CAPTURE(BM_ScanTabsAndLineEnds, Levels, "levels", 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScanTabsAndLineEnds, PresetDefs, "lvlprest", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScanTabsAndLineEnds, Automap, "automap", 1)->Unit(benchmark::kMicrosecond);

}  // namespace
