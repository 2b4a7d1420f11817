/* Preset levels (DrlgType 2): a level that is one preset region, the towns
 * among them. */
#include <string.h>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgPreset.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\Preset";

/* The towns whose automap the host draws from the whole level at once. */
constexpr int32_t LEVEL_AUTOMAP_WHOLE_1 = 40;
constexpr int32_t LEVEL_AUTOMAP_WHOLE_2 = 103;

DRLG_PRESET_LEVEL_STRUCT* sLevelData(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    return static_cast<DRLG_PRESET_LEVEL_STRUCT*>(ptDrlgLevel->pTypeData);
}

PRESET_DEF_STRUCT* sLevelDef(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    PRESET_DEF_STRUCT* ptDef = DataTablesFindPresetDefByLevel(ptDrlgLevel->eLevelId);
    TOVIK_ASSERT(ptDef);
    return ptDef;
}

/* The row's file count as a draw bound, as a region takes it. */
int32_t sFileCount(const PRESET_DEF_STRUCT* ptDef) {
    if (ptDef->nFiles <= 0) {
        return 0;
    }
    return ptDef->nFiles < PRESET_FILE_SLOTS ? ptDef->nFiles : PRESET_FILE_SLOTS;
}

}  // namespace

extern "C" {

void DrlgPresetInitLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    TOVIK_ASSERT(ptDrlgLevel);
    DRLG_STRUCT* ptDrlg = ptDrlgLevel->ptDrlg;
    auto* ptData = static_cast<DRLG_PRESET_LEVEL_STRUCT*>(
        TovikPoolAlloc(ptDrlg->hMemPool, sizeof(DRLG_PRESET_LEVEL_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptData);
    memset(ptData, 0, sizeof(*ptData));
    ptDrlgLevel->pTypeData = ptData;
    /* The first draw of the freshly seeded level. */
    const int32_t nFiles = sFileCount(sLevelDef(ptDrlgLevel));
    ptData->nFileIndex = nFiles != 0 ? static_cast<int32_t>(RandomNumber(&ptDrlgLevel->tSeed, nFiles)) : -1;
    DrlgSetLevelCoords(ptDrlg, ptDrlgLevel);
}

void DrlgPresetGenerateLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    TOVIK_ASSERT(ptDrlgLevel);
    DRLG_STRUCT* ptDrlg = ptDrlgLevel->ptDrlg;
    DRLG_PRESET_LEVEL_STRUCT* ptData = sLevelData(ptDrlgLevel);
    TOVIK_ASSERT(ptData);
    PRESET_DEF_STRUCT* ptDef = sLevelDef(ptDrlgLevel);

    /* The region draws its file again, the same value as at init. */
    DRLG_PRESET_REGION_STRUCT* ptRegion =
        DrlgPresetAllocRegion(ptDrlgLevel, ptDef->nDef, &ptDrlgLevel->tCoords, &ptDrlgLevel->tSeed);
    ptData->ptRegion = ptRegion;
    if (ptData->nFileIndex == -1) {
        ptData->nFileIndex = ptRegion->nFileIndex;
    } else {
        ptRegion->nFileIndex = ptData->nFileIndex;
    }
    DrlgPresetSplitRegion(ptDrlgLevel, ptRegion, 0, 0);

    const DRLG_COORD_STRUCT& tLevel = ptDrlgLevel->tCoords;
    if (ptDrlgLevel->eLevelId == LEVEL_AUTOMAP_WHOLE_1 || ptDrlgLevel->eLevelId == LEVEL_AUTOMAP_WHOLE_2) {
        if (ptDrlg->pfnAutomapLevel && ptDef->nAutoMap) {
            ptDrlg->pfnAutomapLevel(ptDrlgLevel->eLevelId, ptData->nFileIndex, tLevel.nTileX + tLevel.nSizeTileX / 2,
                                    tLevel.nTileY + tLevel.nSizeTileY / 2);
        }
        return;
    }
    if (!ptDrlg->pfnAutomapRoom || !ptDef->nAutoMap) {
        return;
    }
    const int32_t* pnVis = DrlgGetLevelVisArray(ptDrlg, ptDrlgLevel->eLevelId);
    int32_t anVis[LEVEL_VIS_MAX] = {};
    if (pnVis) {
        memcpy(anVis, pnVis, sizeof(anVis));
    }
    for (int32_t nSlot = 0; nSlot < LEVEL_VIS_MAX; ++nSlot) {
        if (anVis[nSlot] != LEVEL_ID_NONE) {
            DrlgGenerateLevel(DrlgGetLevel(ptDrlg, anVis[nSlot]));
        }
    }
    for (DRLG_ROOM_STRUCT* ptRoom = ptDrlgLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        /* A room without walls or floors has no host room to draw. */
        if (ROOM_STRUCT* hRoom = DrlgActivateInitRoom(ptRoom)) {
            ptDrlg->pfnAutomapRoom(hRoom);
        }
    }
}

void DrlgPresetFreeLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t bKeep) {
    TOVIK_ASSERT(ptDrlgLevel);
    DRLG_PRESET_LEVEL_STRUCT* ptData = sLevelData(ptDrlgLevel);
    if (!ptData) {
        return;
    }
    /* The level's regions were freed with its contents. */
    ptData->ptRegion = nullptr;
    if (!bKeep) {
        TovikPoolFree(ptDrlgLevel->ptDrlg->hMemPool, ptData, sgszSourceFile, __LINE__, 0);
        ptDrlgLevel->pTypeData = nullptr;
    }
}

}  // extern "C"
