/*
 * Tile lookup: GarvicFindTiles on the tile library that the level-type
 * preload builds for the wilderness (level type 2, twenty tile files), over
 * a mix of keys as room building asks them: floors, walls, shadows, keys
 * with more candidates than the 40 asked for, and keys that find nothing.
 * Against a plain linear scan over the same tiles of the same files, in
 * the library's order, for the same keys and the same 40 at most.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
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

/* A tile as the plain scan holds it: its key and what a caller reads. */
struct PLAIN_TILE_STRUCT {
    uint8_t bOrientation;
    uint8_t bMainIndex;
    uint8_t bSubIndex;
    int32_t nRarity;
    uint32_t dwFlags;
    uint8_t abSubtileFlags[GARVIC_SUBTILE_BYTES];
};

/* The tiles of the wilderness's tile files, read straight from the files:
 * the files in the order the preload adds them (a file named twice once),
 * each file's tiles in file order. */
const std::vector<PLAIN_TILE_STRUCT>& sPlainTiles() {
    static const std::vector<PLAIN_TILE_STRUCT> s_vTiles = [] {
        std::vector<PLAIN_TILE_STRUCT> vTiles;
        if (!sWildernessTiles()) {
            return vTiles;
        }
        const LEVEL_TYPE_DEF_STRUCT* ptDef = DataTablesGetLevelTypeDef(2);
        std::vector<std::string> vSeen;
        for (int nFile = 0; nFile < LEVEL_TYPE_FILES && std::strcmp(ptDef->szFile[nFile], "0") != 0; ++nFile) {
            char szHostPath[4096];
            if (!ZarvelArchiveResolvePath(ptDef->szFile[nFile], szHostPath, sizeof(szHostPath))) {
                continue;
            }
            bool bSeen = false;
            for (const std::string& s : vSeen) {
                bSeen = bSeen || s == szHostPath;
            }
            if (bSeen) {
                continue;
            }
            vSeen.emplace_back(szHostPath);
            std::ifstream tIn(szHostPath, std::ios::binary);
            std::vector<uint8_t> vBytes((std::istreambuf_iterator<char>(tIn)), std::istreambuf_iterator<char>());
            for (size_t nPos = GARVIC_TILEFILE_HEADER_SIZE; nPos + GARVIC_TILEFILE_RECORD_SIZE <= vBytes.size();
                 nPos += GARVIC_TILEFILE_RECORD_SIZE) {
                const uint8_t* pRecord = &vBytes[nPos];
                PLAIN_TILE_STRUCT& tTile = vTiles.emplace_back();
                tTile.bOrientation = pRecord[0];
                tTile.bMainIndex = pRecord[1];
                tTile.bSubIndex = pRecord[2];
                std::memcpy(&tTile.nRarity, pRecord + 4, 4);
                std::memcpy(&tTile.dwFlags, pRecord + 8, 4);
                std::memcpy(tTile.abSubtileFlags, pRecord + 12, GARVIC_SUBTILE_BYTES);
            }
        }
        return vTiles;
    }();
    return s_vTiles;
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

/* The same keys looked up by walking every tile of the same files and
 * keeping the first 40 whose orientation and indices match. */
void BM_PlainScanTiles(benchmark::State& tState) {
    const std::vector<PLAIN_TILE_STRUCT>& vTiles = sPlainTiles();
    if (vTiles.empty()) {
        tState.SkipWithError("no tile files read");
        return;
    }
    const std::vector<TILE_KEY_STRUCT> vKeys = sKeys();
    const PLAIN_TILE_STRUCT* aptTiles[GARVIC_MAX_CANDIDATES];
    int64_t nFound = 0;
    for (auto _ : tState) {
        for (const TILE_KEY_STRUCT& tKey : vKeys) {
            int nTaken = 0;
            for (size_t n = 0; n < vTiles.size() && nTaken < GARVIC_MAX_CANDIDATES; ++n) {
                const PLAIN_TILE_STRUCT& tTile = vTiles[n];
                if (tTile.bOrientation == tKey.nOrientation && tTile.bMainIndex == tKey.nMainIndex &&
                    tTile.bSubIndex == tKey.nSubIndex) {
                    aptTiles[nTaken++] = &tTile;
                }
            }
            nFound += nTaken;
        }
        benchmark::DoNotOptimize(aptTiles);
    }
    benchmark::DoNotOptimize(nFound);
    tState.SetItemsProcessed(static_cast<int64_t>(tState.iterations()) * static_cast<int64_t>(vKeys.size()));
    tState.counters["tiles"] = static_cast<double>(vTiles.size());
    tState.counters["tiles_per_lookup"] = benchmark::Counter(
        static_cast<double>(nFound) / static_cast<double>(tState.iterations() * vKeys.size()));
}
BENCHMARK(BM_PlainScanTiles)->Unit(benchmark::kMicrosecond);

}  // namespace
