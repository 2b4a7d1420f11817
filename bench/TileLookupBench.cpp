/*
 * Tile lookup: GarvicFindTiles on the tile library that the level-type
 * preload builds for the wilderness (level type 2, twenty tile files), over
 * a mix of keys as room building asks them: floors, walls, shadows, keys
 * with more candidates than the 40 asked for, and keys that find nothing.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "Platform/Garvic.h"
#include "Platform/Zarvel.h"

namespace {

struct TILE_KEY_STRUCT {
    int nOrientation;
    int nMainIndex;
    int nSubIndex;
};

/* The level types and their tile files, loaded once. */
const GARVIC_TILELIB_STRUCT* sWildernessTiles() {
    static const GARVIC_TILELIB_STRUCT* s_ptTileLib = []() -> const GARVIC_TILELIB_STRUCT* {
        HZARVELARCHIVE hArchive = nullptr;
        if (!ZarvelArchiveOpen(QUORL_BENCH_DATA_DIR, 1000, 2, &hArchive)) {
            return nullptr;
        }
        uint32_t dwSize = 0;
        void* pBuffer = DataTablesReadTextFile(nullptr, "lvltypes", &dwSize);
        DataTablesLoadLevelTypes(pBuffer, dwSize);
        DataTablesLoadLevelTypeTiles();
        return DataTablesGetLevelTypeTileLib(2);
    }();
    return s_ptTileLib;
}

std::vector<TILE_KEY_STRUCT> sKeys() {
    std::vector<TILE_KEY_STRUCT> vKeys;
    for (int nMain = 0; nMain < 32; ++nMain) {
        for (int nSub = 0; nSub < 4; ++nSub) {
            vKeys.push_back({0, nMain, nSub}); /* floors */
        }
    }
    for (int nOrientation : {1, 2, 3, 4, 13}) {
        for (int nMain = 0; nMain < 16; ++nMain) {
            vKeys.push_back({nOrientation, nMain, nMain % 8}); /* walls and shadows */
        }
    }
    for (int nMain = 40; nMain <= 44; ++nMain) {
        vKeys.push_back({0, nMain, 0}); /* the edge sets, one with 45 x 20 candidates */
    }
    for (int nMain = 50; nMain < 60; ++nMain) {
        vKeys.push_back({0, nMain, 0}); /* nothing there */
        vKeys.push_back({10, nMain % 8, 0});
    }
    return vKeys;
}

void BM_FindTiles(benchmark::State& tState) {
    const GARVIC_TILELIB_STRUCT* ptTileLib = sWildernessTiles();
    if (!ptTileLib || ptTileLib->nFiles == 0) {
        tState.SkipWithError("no preloaded tile library");
        return;
    }
    const std::vector<TILE_KEY_STRUCT> vKeys = sKeys();
    HGARVICTILE ahTiles[GARVIC_MAX_CANDIDATES];
    int64_t nFound = 0;
    for (auto _ : tState) {
        for (const TILE_KEY_STRUCT& tKey : vKeys) {
            nFound += GarvicFindTiles(ptTileLib, tKey.nOrientation, tKey.nMainIndex, tKey.nSubIndex, ahTiles,
                                      GARVIC_MAX_CANDIDATES);
        }
        benchmark::DoNotOptimize(ahTiles);
    }
    benchmark::DoNotOptimize(nFound);
    tState.SetItemsProcessed(static_cast<int64_t>(tState.iterations()) * static_cast<int64_t>(vKeys.size()));
    tState.counters["files"] = ptTileLib->nFiles;
    tState.counters["tiles_per_lookup"] = benchmark::Counter(
        static_cast<double>(nFound) / static_cast<double>(tState.iterations() * vKeys.size()));
}
BENCHMARK(BM_FindTiles)->Unit(benchmark::kMicrosecond);

}  // namespace
