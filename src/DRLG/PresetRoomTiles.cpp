/* The tile lists of a preset room, built by the room tile builder from the
 * room's grids over its region's file: the layers are counted (with their
 * animated frames) before the arrays are made, then built floors first,
 * walls, then the shadow. */
#include "DATATBLS/LvlTbls.h"
#include "DRLG/DrlgAlloc.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgLogic.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgPresetFile.h"
#include "DRLG/DrlgRoomTile.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\PresetRoomTiles";

/* Presets whose rooms carry a pair of scratch grids (a word grid and its
 * orientation grid) beside the file's layers. */
bool sHasScratchGrids(int32_t nPresetId) { return nPresetId == 1 || nPresetId == 108; }

void sMarkAnimated(DRLG_ROOM_STRUCT* ptRoom, DRLG_GRID_STRUCT* ptWords, DRLG_GRID_STRUCT* ptOrientations,
                   int32_t nOrientation, int32_t bNoExtraColumn, int32_t bNoExtraRow) {
    DrlgPart(DrlgPartsGet()->pfnAnimMarkRoom, DRLG_PART_ANIM)(ptRoom, ptWords, ptOrientations, nOrientation,
                                                               bNoExtraColumn, bNoExtraRow);
}

}  // namespace

extern "C" {

void DrlgPresetInitRoomTiles(DRLG_ROOM_STRUCT* ptRoom) {
    TOVIK_ASSERT(ptRoom && ptRoom->eKind == DRLG_ROOM_KIND_PRESET);
    DRLG_PRESET_ROOM_STRUCT* ptData = ptRoom->uKindData.ptPreset;
    TOVIK_ASSERT(ptData && ptData->ptRegion && ptData->ptRegion->ptFile);
    const DRLG_PRESET_REGION_STRUCT* ptRegion = ptData->ptRegion;
    const PRESET_DEF_STRUCT* ptDef = ptRegion->ptDef;
    const DRLG_PRESET_FILE_STRUCT* ptFile = ptRegion->ptFile;
    HMEMPOOL hMemPool = ptRoom->ptDrlgLevel->ptDrlg->hMemPool;
    const int32_t nWalls = ptFile->nWalls < DRLG_PRESET_MAX_WALLS ? ptFile->nWalls : DRLG_PRESET_MAX_WALLS;
    const int32_t nFloors = ptFile->nFloors < DRLG_PRESET_MAX_FLOORS ? ptFile->nFloors : DRLG_PRESET_MAX_FLOORS;
    const int32_t bAnimate = ptDef->nAnimate != 0;

    DrlgRoomTileAlloc(ptRoom);

    int32_t bNoExtraColumn = 0, bNoExtraRow = 0;
    if (ptDef->nKillEdge) {
        const DRLG_COORD_STRUCT& tRoom = ptRoom->tCoords;
        const DRLG_COORD_STRUCT& tRegion = ptRegion->tCoords;
        bNoExtraColumn = tRoom.nTileX + tRoom.nSizeTileX == tRegion.nTileX + tRegion.nSizeTileX;
        bNoExtraRow = tRoom.nTileY + tRoom.nSizeTileY == tRegion.nTileY + tRegion.nSizeTileY;
    }

    /* Nothing writes the scratch grids, so they stay empty: counted and
     * built like a wall layer, they add no record. */
    DRLG_GRID_STRUCT tScratchWords{}, tScratchOrientations{};
    const bool bScratch = sHasScratchGrids(ptData->nPresetId);
    if (bScratch) {
        DrlgGridAlloc(hMemPool, &tScratchWords, ptRoom->tCoords.nSizeTileX + 1, ptRoom->tCoords.nSizeTileY + 1);
        DrlgGridAlloc(hMemPool, &tScratchOrientations, ptRoom->tCoords.nSizeTileX + 1,
                      ptRoom->tCoords.nSizeTileY + 1);
    }

    /* Counting: every layer that will be built, with its animated frames
     * and, for walls, the companions and lit versions its orientations
     * bring, so that no record is written past its array. */
    for (int32_t ii = 0; ii < nFloors; ++ii) {
        DRLG_GRID_STRUCT* ptFloor = &ptData->tFloorViews[ii];
        DrlgRoomTileCountGrid(ptRoom, ptFloor, ii == 0 ? ptDef->nFillBlanks : 0, bNoExtraColumn, bNoExtraRow);
        if (bAnimate) {
            sMarkAnimated(ptRoom, ptFloor, nullptr, DRLG_ORIENTATION_FLOOR, bNoExtraColumn, bNoExtraRow);
        }
    }
    for (int32_t ii = 0; ii < nWalls; ++ii) {
        DRLG_GRID_STRUCT* ptWall = &ptData->tWallViews[ii];
        DRLG_GRID_STRUCT* ptOrientation = &ptData->tOrientationViews[ii];
        DrlgRoomTileCountGrid(ptRoom, ptWall, 0, bNoExtraColumn, bNoExtraRow);
        DrlgRoomTileCountExtras(ptRoom, ptWall, ptOrientation, bNoExtraColumn, bNoExtraRow);
        if (bAnimate) {
            sMarkAnimated(ptRoom, ptWall, ptOrientation, 0, bNoExtraColumn, bNoExtraRow);
        }
    }
    DrlgRoomTileCountGrid(ptRoom, &ptData->tShadowView, 0, bNoExtraColumn, bNoExtraRow);
    if (bAnimate) {
        sMarkAnimated(ptRoom, &ptData->tShadowView, nullptr, DRLG_ORIENTATION_SHADOW, bNoExtraColumn, bNoExtraRow);
    }
    if (bScratch) {
        DrlgRoomTileCountGrid(ptRoom, &tScratchWords, 0, bNoExtraColumn, bNoExtraRow);
        DrlgRoomTileCountExtras(ptRoom, &tScratchWords, &tScratchOrientations, bNoExtraColumn, bNoExtraRow);
    }
    DrlgRoomTileAllocArrays(ptRoom);

    for (int32_t ii = 0; ii < nFloors; ++ii) {
        DrlgRoomTileBuildLists(ptRoom, &ptData->tFloorViews[ii], nullptr, ii == 0 ? ptDef->nFillBlanks : 0,
                               bNoExtraColumn, bNoExtraRow);
    }
    for (int32_t ii = 0; ii < nWalls; ++ii) {
        DrlgRoomTileBuildLists(ptRoom, &ptData->tWallViews[ii], &ptData->tOrientationViews[ii], 0, bNoExtraColumn,
                               bNoExtraRow);
    }
    DrlgRoomTileBuildLists(ptRoom, &ptData->tShadowView, nullptr, 0, bNoExtraColumn, bNoExtraRow);
    if (bScratch) {
        DrlgRoomTileBuildLists(ptRoom, &tScratchWords, &tScratchOrientations, 0, bNoExtraColumn, bNoExtraRow);
        DrlgGridFree(hMemPool, &tScratchWords);
        DrlgGridFree(hMemPool, &tScratchOrientations);
    }

    if (bAnimate) {
        DrlgPart(DrlgPartsGet()->pfnAnimInitRoom, DRLG_PART_ANIM)(ptRoom, ptDef->nAnimSpeed, ptData->tWallViews,
                                                                   nWalls, ptData->tFloorViews, nFloors,
                                                                   &ptData->tShadowView);
    }

    if (ptDef->nLogicals) {
        DrlgLogicInitRoom(ptRoom, &ptData->tOrientationViews[0], &ptData->tFloorViews[0], &ptData->tWallViews[0]);
    } else {
        DrlgLogicInitSingleRegion(ptRoom);
    }

    DrlgPresetRecordTilePositions(ptRoom);
}

}  // extern "C"
