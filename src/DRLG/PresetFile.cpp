#include "DRLG/DrlgPresetFile.h"

#include <bit>
#include <cstring>

#include "DATATBLS/ItemBaseTbls.h"
#include "DRLG/PresetIdTables.h"
#include "Platform/Tovik.h"


namespace {

constexpr const char* sgszSourceFile = "DRLG\\PresetFile";

/* The layers point straight into the file's bytes. */
static_assert(std::endian::native == std::endian::little, "preset files are little-endian");

constexpr int32_t UNIT_MONSTER = 1;
constexpr int32_t UNIT_OBJECT = 2;
constexpr int32_t UNIT_ITEM = 4;

/* Old (before version 7) orientation values and what they read as. */
constexpr int NUM_OLD_ORIENTATIONS = 25;
constexpr uint32_t sgdwOldOrientations[NUM_OLD_ORIENTATIONS] = {
    0, 1, 2, 1, 2, 3, 3, 5, 5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

constexpr uint32_t VARIANT_SHIFT = 18;

/* A bounded cursor over the file's bytes. Anything that would run past the
 * end refuses the file.
 *
 * Every refusal reports the source line of the check that made it: the
 * helpers below take their caller's line (nLine defaults to it), so a read
 * that runs past the end names the field it was reading. */
struct PRESET_READER {
    uint8_t* pbData;
    uint64_t nSize;
    uint64_t nPos;
    const char* szFile;
};

[[noreturn]] void sRefuse(const PRESET_READER& tReader, int nLine = __builtin_LINE()) {
    TovikFatalFileError(3, tReader.szFile, sgszSourceFile, nLine);
    PlatformExitProcess(-1);
}

uint64_t sRemaining(const PRESET_READER& tReader) { return tReader.nSize - tReader.nPos; }

/* Refuses the file unless nBytes more bytes follow. */
void sNeed(const PRESET_READER& tReader, uint64_t nBytes, int nLine = __builtin_LINE()) {
    if (nBytes > sRemaining(tReader)) {
        sRefuse(tReader, nLine);
    }
}

/* Refuses the file unless nCount records of nInts values each can follow. */
void sNeedRecords(const PRESET_READER& tReader, int32_t nCount, uint64_t nInts, int nLine = __builtin_LINE()) {
    if (nCount < 0) {
        sRefuse(tReader, nLine);
    }
    sNeed(tReader, static_cast<uint64_t>(nCount) * nInts * 4u, nLine);
}

int32_t sReadInt(PRESET_READER& tReader, int nLine = __builtin_LINE()) {
    sNeed(tReader, 4, nLine);
    int32_t nValue;
    std::memcpy(&nValue, tReader.pbData + tReader.nPos, sizeof(nValue));
    tReader.nPos += 4;
    return nValue;
}

void sSkipName(PRESET_READER& tReader, int nLine = __builtin_LINE()) {
    const void* pEnd = std::memchr(tReader.pbData + tReader.nPos, 0, sRemaining(tReader));
    if (!pEnd) {
        sRefuse(tReader, nLine);
    }
    tReader.nPos = static_cast<uint64_t>(static_cast<const uint8_t*>(pEnd) - tReader.pbData) + 1;
}

/* Points the file's layers at its layer block, nGrids grids of nCells
 * words. The block starts after the variable-length names, so it may be
 * unaligned: it is moved back (over bytes already read) to the nearest
 * aligned address, and the reader goes on after its old place. */
uint32_t* sTakeLayerBlock(PRESET_READER& tReader, uint64_t nGrids, uint64_t nCells,
                          int nLine = __builtin_LINE()) {
    /* Compared before multiplying: a preset's size may be anything. */
    if (nCells > sRemaining(tReader) / (nGrids * 4u)) {
        sRefuse(tReader, nLine);
    }
    const uint64_t nBytes = nGrids * nCells * 4u;
    uint8_t* pbFrom = tReader.pbData + tReader.nPos;
    const uintptr_t nMisalign = reinterpret_cast<uintptr_t>(pbFrom) % alignof(uint32_t);
    uint8_t* pbTo = pbFrom - nMisalign; /* at least 12 bytes of header lie before */
    if (nMisalign) {
        std::memmove(pbTo, pbFrom, nBytes);
    }
    tReader.nPos += nBytes;
    return reinterpret_cast<uint32_t*>(pbTo);
}

void sTranslateOldOrientations(const PRESET_READER& tReader, uint32_t* pdwLayer, uint64_t nCells) {
    for (uint64_t i = 0; i < nCells; ++i) {
        if (pdwLayer[i] >= NUM_OLD_ORIENTATIONS) {
            sRefuse(tReader);
        }
        pdwLayer[i] = sgdwOldOrientations[pdwLayer[i]];
    }
}

void sMarkLayerNumber(uint32_t* pdwLayer, uint64_t nCells, uint32_t dwLayer) {
    const uint32_t dwMark = dwLayer << VARIANT_SHIFT;
    for (uint64_t i = 0; i < nCells; ++i) {
        pdwLayer[i] |= dwMark;
    }
}

/* Whether a preset item index names a slot that holds a code. */
bool sItemSlotHasCode(int32_t nSlot) {
    return nSlot >= 0 && nSlot < DRLG_PRESET_ITEM_CODES && gszPresetItemCodes[nSlot][0] != 0;
}

/* The item row of a preset item index whose slot holds a code, or the index
 * itself when the item table does not know the code. */
int32_t sItemRowOfSlot(int32_t nSlot) {
    uint8_t abCode[4];
    for (int i = 0; i < 4; ++i) {
        const char c = gszPresetItemCodes[nSlot][i];
        abCode[i] = (i == 3 || c == 0) ? ' ' : static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    uint32_t dwCode;
    std::memcpy(&dwCode, abCode, sizeof(dwCode));
    int nClass = -1;
    if (!DataTablesGetItemStatsByCode(dwCode, &nClass)) {
        return nSlot;
    }
    return nClass;
}

struct PRESET_UNIT_ID {
    int32_t nUnitType;
    int32_t nClassId;
    int32_t nMode;
};

/* Turns a unit's stored type and id into what it stands for; false when
 * the unit is dropped. Ids that lie outside their tables drop the unit (an
 * item index whose slot holds no code among them), as do the entries of the
 * dropped class in either table. An item whose code the item table does not
 * know is kept with the id as read. */
bool sTranslateUnit(int nVersion, int32_t nAct, PRESET_UNIT_ID& tUnit) {
    tUnit.nMode = 0;
    switch (tUnit.nUnitType) {
        case UNIT_MONSTER: {
            if (nVersion <= 4 || tUnit.nClassId < 0 || tUnit.nClassId >= DRLG_PRESET_ACT_MONSTERS) {
                return false;
            }
            const int32_t nClass = gtPresetIdTables.anMonsters[nAct][tUnit.nClassId];
            if (nAct == DRLG_PRESET_OBJECT_MONSTER_ACT && nClass == DRLG_PRESET_OBJECT_MONSTER_A) {
                tUnit = {UNIT_OBJECT, DRLG_PRESET_OBJECT_MONSTER_OBJECT_A, 0};
                return true;
            }
            if (nAct == DRLG_PRESET_OBJECT_MONSTER_ACT && nClass == DRLG_PRESET_OBJECT_MONSTER_B) {
                tUnit = {UNIT_OBJECT, DRLG_PRESET_OBJECT_MONSTER_OBJECT_B, 0};
                return true;
            }
            tUnit.nClassId = nClass;
            tUnit.nMode = DRLG_PRESET_MODE_MONSTER;
            return nClass != DRLG_PRESET_DROPPED_CLASS;
        }
        case UNIT_OBJECT:
            if (tUnit.nClassId == DRLG_PRESET_DROPPED_CLASS || tUnit.nClassId < 0) {
                return false;
            }
            if (nVersion >= 6) {
                if (tUnit.nClassId >= DRLG_PRESET_ACT_OBJECTS) {
                    return false;
                }
                tUnit.nClassId = gtPresetIdTables.anObjects[nAct][tUnit.nClassId];
                return tUnit.nClassId != DRLG_PRESET_DROPPED_CLASS;
            }
            return true;
        case UNIT_ITEM:
            tUnit.nMode = DRLG_PRESET_MODE_ITEM;
            if (nVersion >= 5) {
                if (!sItemSlotHasCode(tUnit.nClassId)) {
                    return false;
                }
                tUnit.nClassId = sItemRowOfSlot(tUnit.nClassId);
            }
            return true;
        default:
            return true;
    }
}

/* What DrlgRoomAddPresetUnit does with no room and no pool: a zeroed
 * record with the five values. */
DRLG_PRESET_UNIT_STRUCT* sAllocUnit(const PRESET_UNIT_ID& tUnit, int32_t nX, int32_t nY) {
    auto* ptUnit = static_cast<DRLG_PRESET_UNIT_STRUCT*>(
        TovikPoolAlloc(nullptr, sizeof(DRLG_PRESET_UNIT_STRUCT), __FILE__, __LINE__, 0));
    TOVIK_ASSERT(ptUnit);
    std::memset(ptUnit, 0, sizeof(*ptUnit));
    ptUnit->nUnitType = tUnit.nUnitType;
    ptUnit->nClassId = tUnit.nClassId;
    ptUnit->nMode = tUnit.nMode;
    ptUnit->nX = nX;
    ptUnit->nY = nY;
    return ptUnit;
}

void sFreePath(DRLG_PRESET_PATH_STRUCT* ptPath) {
    if (!ptPath) {
        return;
    }
    if (ptPath->ptPoints) {
        TovikPoolFree(nullptr, ptPath->ptPoints, __FILE__, __LINE__, 0);
    }
    TovikPoolFree(nullptr, ptPath, __FILE__, __LINE__, 0);
}

void sReadUnits(PRESET_READER& tReader, DRLG_PRESET_FILE_STRUCT* ptFile, int nVersion, int32_t nAct) {
    const int32_t nUnits = sReadInt(tReader);
    const uint64_t nInts = nVersion >= 6 ? 5 : 4;
    sNeedRecords(tReader, nUnits, nInts);
    for (int32_t i = 0; i < nUnits; ++i) {
        PRESET_UNIT_ID tUnit;
        tUnit.nUnitType = sReadInt(tReader);
        tUnit.nClassId = sReadInt(tReader);
        const bool bKeep = sTranslateUnit(nVersion, nAct, tUnit);
        const int32_t nX = sReadInt(tReader);
        const int32_t nY = sReadInt(tReader);
        const uint32_t dwFlags = nVersion >= 6 ? static_cast<uint32_t>(sReadInt(tReader)) : 0u;
        if (!bKeep) {
            continue;
        }
        DRLG_PRESET_UNIT_STRUCT* ptUnit = sAllocUnit(tUnit, nX, nY);
        ptUnit->dwFlags |= dwFlags;
        ptUnit->ptNext = ptFile->ptUnitFirst;
        ptFile->ptUnitFirst = ptUnit;
    }
}

/* A cluster and each of its variants must lie within the layers, which
 * tile substitution reads without bounds. Whatever the file's kind, a
 * stamp may take variant 0 to (variant count - 1), and variant 0 when the
 * count is 0; variant v starts (width + 1) x (v + 1) tiles to the right. */
bool sClusterFits(const DRLG_PRESET_FILE_STRUCT* ptFile, const DRLG_PRESET_CLUSTER_STRUCT& tCluster) {
    if (tCluster.nX < 0 || tCluster.nY < 0 || tCluster.nWidth < 0 || tCluster.nHeight < 0 ||
        tCluster.nVariants < 0) {
        return false;
    }
    const int64_t nColumns = static_cast<int64_t>(ptFile->nSizeX) + 1;
    const int64_t nRows = static_cast<int64_t>(ptFile->nSizeY) + 1;
    const int64_t nStamps = tCluster.nVariants > 0 ? tCluster.nVariants : 1;
    const int64_t nRight =
        static_cast<int64_t>(tCluster.nX) + tCluster.nWidth + (static_cast<int64_t>(tCluster.nWidth) + 1) * nStamps;
    return nRight <= nColumns && static_cast<int64_t>(tCluster.nY) + tCluster.nHeight <= nRows;
}

void sReadClusters(PRESET_READER& tReader, DRLG_PRESET_FILE_STRUCT* ptFile, int nVersion) {
    if (nVersion >= 18) {
        sReadInt(tReader);
    }
    const int32_t nClusters = sReadInt(tReader);
    const uint64_t nInts = nVersion >= 13 ? 5 : 4;
    sNeedRecords(tReader, nClusters, nInts);
    ptFile->nClusters = nClusters;
    if (nClusters == 0) {
        return;
    }
    /* Zeroed: files before version 13 store no variant count. */
    const size_t nBytes = sizeof(DRLG_PRESET_CLUSTER_STRUCT) * static_cast<size_t>(nClusters);
    ptFile->ptClusters =
        static_cast<DRLG_PRESET_CLUSTER_STRUCT*>(TovikPoolAlloc(nullptr, nBytes, __FILE__, __LINE__, 0));
    TOVIK_ASSERT(ptFile->ptClusters);
    std::memset(ptFile->ptClusters, 0, nBytes);
    for (int32_t i = 0; i < nClusters; ++i) {
        DRLG_PRESET_CLUSTER_STRUCT& tCluster = ptFile->ptClusters[i];
        tCluster.nX = sReadInt(tReader);
        tCluster.nY = sReadInt(tReader);
        tCluster.nWidth = sReadInt(tReader);
        tCluster.nHeight = sReadInt(tReader);
        if (nVersion >= 13) {
            tCluster.nVariants = sReadInt(tReader);
        }
        if (!sClusterFits(ptFile, tCluster)) {
            sRefuse(tReader);
        }
    }
}

void sReadPaths(PRESET_READER& tReader, DRLG_PRESET_FILE_STRUCT* ptFile, int nVersion) {
    const int32_t nPaths = sReadInt(tReader);
    sNeedRecords(tReader, nPaths, 3);
    const uint64_t nPointInts = nVersion >= 15 ? 3 : 2;
    for (int32_t i = 0; i < nPaths; ++i) {
        const int32_t nPoints = sReadInt(tReader);
        const int32_t nX = sReadInt(tReader);
        const int32_t nY = sReadInt(tReader);
        sNeedRecords(tReader, nPoints, nPointInts);
        if (nPoints == 0) {
            continue;
        }
        /* Of several units on one spot the one read last (nearest the
         * head) walks the path. */
        DRLG_PRESET_UNIT_STRUCT* ptOwner = ptFile->ptUnitFirst;
        while (ptOwner && (ptOwner->nX != nX || ptOwner->nY != nY)) {
            ptOwner = ptOwner->ptNext;
        }
        if (!ptOwner) {
            tReader.nPos += static_cast<uint64_t>(nPoints) * nPointInts * 4u;
            continue;
        }
        auto* ptPath = static_cast<DRLG_PRESET_PATH_STRUCT*>(
            TovikPoolAlloc(nullptr, sizeof(DRLG_PRESET_PATH_STRUCT), __FILE__, __LINE__, 0));
        TOVIK_ASSERT(ptPath);
        const size_t nBytes = sizeof(DRLG_PRESET_PATH_POINT_STRUCT) * static_cast<size_t>(nPoints);
        ptPath->nPoints = nPoints;
        ptPath->ptPoints =
            static_cast<DRLG_PRESET_PATH_POINT_STRUCT*>(TovikPoolAlloc(nullptr, nBytes, __FILE__, __LINE__, 0));
        TOVIK_ASSERT(ptPath->ptPoints);
        for (int32_t p = 0; p < nPoints; ++p) {
            DRLG_PRESET_PATH_POINT_STRUCT& tPoint = ptPath->ptPoints[p];
            tPoint.nX = sReadInt(tReader);
            tPoint.nY = sReadInt(tReader);
            tPoint.nHostValue = nVersion >= 15 ? sReadInt(tReader) : 1;
        }
        /* A second path on the same unit replaces the first. */
        sFreePath(ptOwner->ptPath);
        ptOwner->ptPath = ptPath;
    }
}

}  // namespace

extern "C" {

void DrlgPresetParseFile(DRLG_PRESET_FILE_STRUCT* ptFile, HARCHIVE hArchive, const char* szFile) {
    TOVIK_ASSERT(ptFile);
    TOVIK_ASSERT(szFile);
    uint32_t dwSize = 0;
    auto* pbData = static_cast<uint8_t*>(ArchiveReadFile(hArchive, szFile, &dwSize, __FILE__, __LINE__));
    ptFile->pData = pbData;
    PRESET_READER tReader{pbData, dwSize, 0, szFile};

    const int32_t nStoredVersion = sReadInt(tReader);
    const int nVersion = nStoredVersion > DRLG_PRESET_NEWEST_VERSION ? DRLG_PRESET_NEWEST_VERSION : nStoredVersion;
    ptFile->nSizeX = sReadInt(tReader);
    ptFile->nSizeY = sReadInt(tReader);
    if (ptFile->nSizeX < 0 || ptFile->nSizeY < 0) {
        sRefuse(tReader);
    }
    const int32_t nAct = nVersion >= 8 ? sReadInt(tReader) : 0;
    if (nAct < 0 || nAct >= DRLG_PRESET_ACTS) {
        sRefuse(tReader);
    }
    ptFile->nSubstType = nVersion >= 10 ? sReadInt(tReader) : DRLG_PRESET_SUBST_NONE;
    if (ptFile->nSubstType < DRLG_PRESET_SUBST_NONE || ptFile->nSubstType > DRLG_PRESET_SUBST_VARIANTS) {
        sRefuse(tReader);
    }
    const bool bSubst = ptFile->nSubstType != DRLG_PRESET_SUBST_NONE;

    if (nVersion >= 3) {
        const int32_t nNames = sReadInt(tReader);
        for (int32_t i = 0; i < nNames; ++i) {
            sSkipName(tReader);
        }
    }
    if (nVersion >= 9 && nVersion <= 13) {
        sReadInt(tReader);
        sReadInt(tReader);
    }

    const uint64_t nCells =
        (static_cast<uint64_t>(ptFile->nSizeX) + 1) * (static_cast<uint64_t>(ptFile->nSizeY) + 1);
    if (nVersion < 4) {
        ptFile->nWalls = 1;
        ptFile->nFloors = 1;
        uint32_t* pdwBlock = sTakeLayerBlock(tReader, 5, nCells);
        ptFile->pdwWalls[0] = pdwBlock;
        ptFile->pdwFloors[0] = pdwBlock + nCells;
        ptFile->pdwOrientations[0] = pdwBlock + 2 * nCells;
        ptFile->pdwTags = pdwBlock + 3 * nCells;
        ptFile->pdwShadows = pdwBlock + 4 * nCells;
    } else {
        ptFile->nWalls = sReadInt(tReader);
        if (ptFile->nWalls < 1 || ptFile->nWalls > DRLG_PRESET_MAX_WALLS) {
            sRefuse(tReader);
        }
        ptFile->nFloors = nVersion >= 16 ? sReadInt(tReader) : 1;
        if (ptFile->nFloors < 1 || ptFile->nFloors > DRLG_PRESET_MAX_FLOORS) {
            sRefuse(tReader);
        }
        const uint64_t nGrids = 2u * ptFile->nWalls + ptFile->nFloors + 1u + (bSubst ? 1u : 0u);
        uint32_t* pdwGrid = sTakeLayerBlock(tReader, nGrids, nCells);
        for (int i = 0; i < ptFile->nWalls; ++i) {
            ptFile->pdwWalls[i] = pdwGrid;
            ptFile->pdwOrientations[i] = pdwGrid + nCells;
            pdwGrid += 2 * nCells;
        }
        for (int i = 0; i < ptFile->nFloors; ++i) {
            ptFile->pdwFloors[i] = pdwGrid;
            pdwGrid += nCells;
        }
        ptFile->pdwShadows = pdwGrid;
        if (bSubst) {
            ptFile->pdwTags = pdwGrid + nCells;
        }
    }
    if (nVersion < 7) {
        for (int i = 0; i < ptFile->nWalls; ++i) {
            sTranslateOldOrientations(tReader, ptFile->pdwOrientations[i], nCells);
        }
    }
    for (int i = 1; i < ptFile->nWalls; ++i) {
        sMarkLayerNumber(ptFile->pdwWalls[i], nCells, static_cast<uint32_t>(i));
    }
    for (int i = 1; i < ptFile->nFloors; ++i) {
        sMarkLayerNumber(ptFile->pdwFloors[i], nCells, static_cast<uint32_t>(i));
    }

    if (nVersion >= 2) {
        sReadUnits(tReader, ptFile, nVersion, nAct);
    }
    if (nVersion >= 12 && bSubst) {
        sReadClusters(tReader, ptFile, nVersion);
    }
    if (nVersion >= 14) {
        sReadPaths(tReader, ptFile, nVersion);
    }
}

void DrlgPresetFreeFileData(DRLG_PRESET_FILE_STRUCT* ptFile) {
    if (!ptFile) {
        return;
    }
    if (ptFile->pData) {
        TovikFree(ptFile->pData, __FILE__, __LINE__, 0);
        ptFile->pData = nullptr;
    }
    if (ptFile->ptClusters) {
        TovikPoolFree(nullptr, ptFile->ptClusters, __FILE__, __LINE__, 0);
        ptFile->ptClusters = nullptr;
    }
    DRLG_PRESET_UNIT_STRUCT* ptUnit = ptFile->ptUnitFirst;
    while (ptUnit) {
        DRLG_PRESET_UNIT_STRUCT* ptNext = ptUnit->ptNext;
        sFreePath(ptUnit->ptPath);
        TovikPoolFree(nullptr, ptUnit, __FILE__, __LINE__, 0);
        ptUnit = ptNext;
    }
    ptFile->ptUnitFirst = nullptr;
}

}  // extern "C"
