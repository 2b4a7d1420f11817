#include "Platform/Garvic.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/PlatformFiles.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

struct GARVIC_TILE_STRUCT {
    int32_t nRarity;
    uint32_t dwFlags;
    int32_t nOrientation;
    int32_t nMainIndex;
    int32_t nSubIndex;
    uint8_t abSubtileFlags[GARVIC_SUBTILE_BYTES];
};

/* One parsed tile file. Built once, then never changed or freed, so readers
 * need no lock. */
struct GARVIC_TILEFILE_STRUCT {
    std::vector<GARVIC_TILE_STRUCT> vTiles; /* file order; never resized */
    /* (key, tile number) sorted by key, then by tile number, so that one
     * key's tiles come out in file order. */
    std::vector<std::pair<uint32_t, uint32_t>> vIndex;
};

static_assert(sizeof(GARVIC_TILELIB_STRUCT) <= GARVIC_TILELIB_BLOCK_SIZE,
              "a tile library must fit the level-type preload blocks");
static_assert(static_cast<uint64_t>(GARVIC_MAX_RARITY) * GARVIC_MAX_CANDIDATES <= 0x7FFFFFFF,
              "the rarities of one lookup must sum within an int");

namespace {

constexpr const char* sgszSourceFile = "Garvic\\Garvic";

const GARVIC_TILE_STRUCT sgtNullTile{};

/* Parsed files by host path (the path the data-file layer resolved, so two
 * spellings of one file share an entry). Made on first use and never freed:
 * handles into it must outlive every library. */
struct FILE_CACHE {
    std::mutex tLock;
    std::unordered_map<std::string, std::unique_ptr<GARVIC_TILEFILE_STRUCT>> tFiles;
};

FILE_CACHE& sCache() {
    static FILE_CACHE* sgptCache = new FILE_CACHE;
    return *sgptCache;
}

inline const GARVIC_TILE_STRUCT* sTile(HGARVICTILE hTile) { return hTile ? hTile : &sgtNullTile; }

inline uint32_t sKey(uint32_t nOrientation, uint32_t nMainIndex, uint32_t nSubIndex) {
    return (nOrientation << 16) | (nMainIndex << 8) | nSubIndex;
}

using platformfiles::LOAD_MALFORMED;
using platformfiles::LOAD_MISSING;
using platformfiles::LOAD_OK;
using platformfiles::LOAD_RESULT;

LOAD_RESULT sReadFile(const char* szPath, std::vector<uint8_t>* pvBytes) {
    return platformfiles::ReadWholeFile(szPath, GARVIC_TILEFILE_HEADER_SIZE, GARVIC_TILEFILE_MAX_SIZE, pvBytes);
}

/* Sorts (key, tile number) pairs that arrive in tile-number order by key,
 * then by tile number. Keys have 24 bits, so three stable passes of a byte
 * each do it in a time linear in the tiles; a real file holds thousands,
 * where a comparison sort took about two fifths of a first load of the
 * level types' files. A short file takes the comparison sort, which gives
 * the same order. */
void sSortIndex(std::vector<std::pair<uint32_t, uint32_t>>* pvIndex) {
    std::vector<std::pair<uint32_t, uint32_t>>& vIndex = *pvIndex;
    if (vIndex.size() < 64) {
        std::sort(vIndex.begin(), vIndex.end());
        return;
    }
    std::vector<std::pair<uint32_t, uint32_t>> vOther(vIndex.size());
    for (uint32_t nShift = 0; nShift < 24; nShift += 8) {
        uint32_t anStart[257] = {};
        for (const auto& tEntry : vIndex) {
            ++anStart[((tEntry.first >> nShift) & 0xFF) + 1];
        }
        for (uint32_t b = 1; b < 257; ++b) {
            anStart[b] += anStart[b - 1];
        }
        for (const auto& tEntry : vIndex) {
            vOther[anStart[(tEntry.first >> nShift) & 0xFF]++] = tEntry;
        }
        vIndex.swap(vOther);
    }
}

/* Parses a whole file; null when it is not a well-formed tile file. */
std::unique_ptr<GARVIC_TILEFILE_STRUCT> sParse(const std::vector<uint8_t>& vBytes) {
    const uint8_t* p = vBytes.data();
    if (std::memcmp(p, GARVIC_TILEFILE_MAGIC, 4) != 0 ||
        platformfiles::ReadU16(p + 4) != GARVIC_TILEFILE_VERSION ||
        platformfiles::ReadU16(p + 6) != GARVIC_TILEFILE_RECORD_SIZE || platformfiles::ReadU32(p + 12) != 0) {
        return nullptr;
    }
    uint64_t qwCount = platformfiles::ReadU32(p + 8);
    if (GARVIC_TILEFILE_HEADER_SIZE + qwCount * GARVIC_TILEFILE_RECORD_SIZE != vBytes.size()) {
        return nullptr;
    }
    auto ptFile = std::make_unique<GARVIC_TILEFILE_STRUCT>();
    ptFile->vTiles.resize(qwCount);
    ptFile->vIndex.resize(qwCount);
    for (uint32_t i = 0; i < qwCount; ++i) {
        const uint8_t* pRecord = p + GARVIC_TILEFILE_HEADER_SIZE + i * GARVIC_TILEFILE_RECORD_SIZE;
        uint32_t dwRarity = platformfiles::ReadU32(pRecord + 4);
        if (pRecord[1] > GARVIC_MAX_MAIN_INDEX || pRecord[3] != 0 || dwRarity > GARVIC_MAX_RARITY ||
            pRecord[37] != 0 || pRecord[38] != 0 || pRecord[39] != 0) {
            return nullptr;
        }
        GARVIC_TILE_STRUCT& tTile = ptFile->vTiles[i];
        tTile.nOrientation = pRecord[0];
        tTile.nMainIndex = pRecord[1];
        tTile.nSubIndex = pRecord[2];
        tTile.nRarity = static_cast<int32_t>(dwRarity);
        tTile.dwFlags = platformfiles::ReadU32(pRecord + 8);
        for (int b = 0; b < GARVIC_SUBTILE_BYTES; ++b) {
            if (pRecord[12 + b] & ~GARVIC_SUBTILE_VALID_BITS) {
                return nullptr;
            }
            tTile.abSubtileFlags[b] = pRecord[12 + b];
        }
        ptFile->vIndex[i] = {sKey(pRecord[0], pRecord[1], pRecord[2]), i};
    }
    sSortIndex(&ptFile->vIndex);
    return ptFile;
}

/* The cached file of szPath, parsed on first use. The lock is held while a
 * file is read, so a file is parsed once however many threads ask for it. */
LOAD_RESULT sGetFile(const char* szPath, const GARVIC_TILEFILE_STRUCT** pptFile) {
    char szHostPath[4096];
    if (!ZarvelArchiveResolvePath(szPath, szHostPath, sizeof(szHostPath))) {
        return LOAD_MISSING;
    }
    FILE_CACHE& tCache = sCache();
    std::lock_guard<std::mutex> tGuard(tCache.tLock);
    auto it = tCache.tFiles.find(szHostPath);
    if (it == tCache.tFiles.end()) {
        std::vector<uint8_t> vBytes;
        LOAD_RESULT eResult = sReadFile(szPath, &vBytes);
        if (eResult != LOAD_OK) {
            return eResult;
        }
        std::unique_ptr<GARVIC_TILEFILE_STRUCT> ptFile = sParse(vBytes);
        if (!ptFile) {
            return LOAD_MALFORMED; /* not kept: a repaired file loads later */
        }
        it = tCache.tFiles.emplace(szHostPath, std::move(ptFile)).first;
    }
    *pptFile = it->second.get();
    return LOAD_OK;
}

/* Warnings carry the path, so that a host sees which file failed. */
void sWarn(const char* szWhat, const char* szPath, int nLine) {
    char szText[PLATFORM_MAX_PATH + 64];
    TovikFormat(szText, sizeof(szText), "%s: \"%s\"", szWhat, szPath);
    TovikAssertWarn(szText, sgszSourceFile, nLine);
}

}  // namespace

extern "C" {

int GarvicLoadTileFile(GARVIC_TILELIB_STRUCT* ptTileLib, const char* szPath) {
    if (!TOVIK_WARN(ptTileLib)) {
        return 0;
    }
    if (!szPath || std::strlen(szPath) <= 1) {
        sWarn("Tile file not named", szPath ? szPath : "", __LINE__);
        return 0;
    }
    const GARVIC_TILEFILE_STRUCT* ptFile = nullptr;
    switch (sGetFile(szPath, &ptFile)) {
        case LOAD_OK:
            break;
        case LOAD_MISSING:
            sWarn("Tile file missing", szPath, __LINE__);
            return 0;
        case LOAD_MALFORMED:
            sWarn("Tile file malformed", szPath, __LINE__);
            return 0;
    }
    uint32_t nFiles = std::min<uint32_t>(ptTileLib->nFiles, GARVIC_MAX_TILE_FILES);
    for (uint32_t i = 0; i < nFiles; ++i) {
        if (ptTileLib->aptFiles[i] == ptFile) {
            return 1; /* loading twice would repeat every candidate */
        }
    }
    if (nFiles >= GARVIC_MAX_TILE_FILES) {
        sWarn("Tile library full", szPath, __LINE__);
        return 0;
    }
    ptTileLib->aptFiles[nFiles] = ptFile;
    ptTileLib->nFiles = nFiles + 1;
    return 1;
}

int GarvicFindTiles(const GARVIC_TILELIB_STRUCT* ptTileLib, int nOrientation, int nMainIndex,
                    int nSubIndex, HGARVICTILE* phTiles, int nCapacity) {
    if (!ptTileLib || !phTiles || nCapacity <= 0 || nOrientation < 0 || nOrientation > 255 ||
        nMainIndex < 0 || nMainIndex > GARVIC_MAX_MAIN_INDEX || nSubIndex < 0 || nSubIndex > 255) {
        return 0;
    }
    const uint32_t dwKey =
        sKey(static_cast<uint32_t>(nOrientation), static_cast<uint32_t>(nMainIndex),
             static_cast<uint32_t>(nSubIndex));
    const uint32_t nFiles = std::min<uint32_t>(ptTileLib->nFiles, GARVIC_MAX_TILE_FILES);
    int nFound = 0;
    for (uint32_t f = 0; f < nFiles && nFound < nCapacity; ++f) {
        const GARVIC_TILEFILE_STRUCT* ptFile = ptTileLib->aptFiles[f];
        if (!ptFile) {
            continue;
        }
        auto it = std::lower_bound(ptFile->vIndex.begin(), ptFile->vIndex.end(),
                                   std::pair<uint32_t, uint32_t>(dwKey, 0));
        for (; it != ptFile->vIndex.end() && it->first == dwKey && nFound < nCapacity; ++it) {
            phTiles[nFound++] = &ptFile->vTiles[it->second];
        }
    }
    return nFound;
}

int GarvicTileGetRarity(HGARVICTILE hTile) { return sTile(hTile)->nRarity; }

uint32_t GarvicTileGetFlags(HGARVICTILE hTile) { return sTile(hTile)->dwFlags; }

const uint8_t* GarvicTileGetSubtileFlags(HGARVICTILE hTile) { return sTile(hTile)->abSubtileFlags; }

int GarvicTileGetMainIndex(HGARVICTILE hTile) { return sTile(hTile)->nMainIndex; }

int GarvicTileGetSubIndex(HGARVICTILE hTile) { return sTile(hTile)->nSubIndex; }

int GarvicGetItemPalette(uint8_t bTransform, uint8_t bColour) {
    return (static_cast<int>(bTransform) + 1) * 256 + bColour;
}

}  // extern "C"
