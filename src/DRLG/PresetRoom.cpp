/* Preset rooms: the units a room's region takes from its file when the room
 * is first prepared, the room's grids over the file's layers and the move of
 * its units into it when it is built, the special tile positions of level
 * 17, the fading of a region's pop areas around a player, and the exports on
 * preset rooms and preset unit paths. */
#include <stdlib.h>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgAlloc.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgPresetCache.h"
#include "DRLG/DrlgPresetFile.h"
#include "Platform/Garvic.h"
#include "Platform/Platform.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\PresetRoom";

constexpr int32_t UNIT_MONSTER = 1;
constexpr int32_t UNIT_OBJECT = 2;
/* Units the generator adds itself carry this flag. */
constexpr uint32_t PRESET_UNIT_FLAG_ADDED = 0x1u;

/* The level-2 camp: presets 4 .. 7 showing file 3 get one monster. */
constexpr int32_t LEVEL_CAMP = 2;
constexpr int32_t CAMP_FILE_INDEX = 3;
constexpr int32_t CAMP_MONSTER_CLASS = 266;

/* Client-only decor: object columns along fences and walls. */
constexpr int32_t DECOR_COLUMN_CLASS = 65;
constexpr int32_t DECOR_ROW_LEFT_CLASS = 40;
constexpr int32_t DECOR_ROW_MIDDLE_CLASS = 41;
constexpr int32_t DECOR_ROW_RIGHT_CLASS = 42;
constexpr int32_t DECOR_COLUMN_STEP = 40; /* game cells between column objects */
constexpr int32_t DECOR_PRESET_FIXED_COLUMN = 27;

/* Level 17 records its special tiles. */
constexpr int32_t LEVEL_SPECIAL_TILES = 17;
constexpr int32_t SPECIAL_TILE_MAIN = 10;
constexpr int32_t SPECIAL_TILE_FIRST_SUB = 23;
constexpr int32_t SPECIAL_TILE_LAST_SUB = 27;

/* Border cells of a room's grids are marked shareable and merging. */
constexpr uint32_t BORDER_MARK = DRLG_TILEWORD_BORDER | DRLG_TILEWORD_MERGE;

/* A fade takes this long (ms). */
constexpr uint32_t FADE_DURATION = 500;
constexpr uint32_t FADE_FLAG_ALPHA = 0x2u;
constexpr uint32_t FADE_FLAG_HIDE = 0x4u;
constexpr int32_t NO_GROUP = -1;

void* sAllocZeroed(HMEMPOOL hMemPool, size_t nSize, int nLine) {
    return DrlgAllocZeroed(hMemPool, nSize, sgszSourceFile, nLine);
}

void sFree(HMEMPOOL hMemPool, void* pBlock, int nLine) { DrlgFreeBlock(hMemPool, pBlock, sgszSourceFile, nLine); }

HMEMPOOL sRoomPool(const DRLG_ROOM_STRUCT* ptRoom) { return ptRoom->ptDrlgLevel->ptDrlg->hMemPool; }

DRLG_PRESET_ROOM_STRUCT* sPresetData(DRLG_ROOM_STRUCT* ptRoom) {
    if (!ptRoom || ptRoom->eKind != DRLG_ROOM_KIND_PRESET) {
        return nullptr;
    }
    return ptRoom->uKindData.ptPreset;
}

/* A word of the file's first floor layer; 0 outside the file, so that a
 * region larger than its file reads nothing past the layer. */
uint32_t sFileFloorWord(const DRLG_PRESET_FILE_STRUCT* ptFile, int32_t nX, int32_t nY) {
    if (!ptFile->pdwFloors[0] || nX < 0 || nY < 0 || nX > ptFile->nSizeX || nY > ptFile->nSizeY) {
        return 0;
    }
    return ptFile->pdwFloors[0][static_cast<size_t>(nY) * static_cast<size_t>(ptFile->nSizeX + 1) +
                                static_cast<size_t>(nX)];
}

void sPushAdded(HMEMPOOL hMemPool, DRLG_PRESET_REGION_STRUCT* ptRegion, int32_t eType, int32_t nClassId,
                int32_t eMode, int32_t nX, int32_t nY) {
    DRLG_PRESET_UNIT_STRUCT* ptUnit = DrlgRoomAddPresetUnit(nullptr, hMemPool, eType, nClassId, eMode, nX, nY);
    ptUnit->dwFlags = PRESET_UNIT_FLAG_ADDED;
    ptUnit->ptNext = ptRegion->ptUnits;
    ptRegion->ptUnits = ptUnit;
}

/* A column of objects at game x nX, from the region's top edge down while
 * above the file's bottom edge. */
void sAddDecorColumn(HMEMPOOL hMemPool, DRLG_PRESET_REGION_STRUCT* ptRegion, int32_t nX) {
    const int32_t nTop = 5 * ptRegion->tCoords.nTileY;
    const int32_t nBottom = 5 * (ptRegion->tCoords.nTileY + ptRegion->ptFile->nSizeY);
    for (int32_t nY = nTop; nY < nBottom; nY += DECOR_COLUMN_STEP) {
        sPushAdded(hMemPool, ptRegion, UNIT_OBJECT, DECOR_COLUMN_CLASS, 0, nX, nY);
    }
}

/* Rows of five objects at tile column nColumn, one row per tile row, four
 * rows skipped after the floors that start a gap. */
void sAddDecorRows(HMEMPOOL hMemPool, DRLG_PRESET_REGION_STRUCT* ptRegion, int32_t nColumn) {
    const DRLG_COORD_STRUCT& tRegion = ptRegion->tCoords;
    const int32_t nX = 5 * (tRegion.nTileX + nColumn);
    for (int32_t nRow = 0; nRow < tRegion.nSizeTileY;) {
        const int32_t nY = 5 * (tRegion.nTileY + nRow);
        sPushAdded(hMemPool, ptRegion, UNIT_OBJECT, DECOR_ROW_LEFT_CLASS, 0, nX - 5, nY);
        sPushAdded(hMemPool, ptRegion, UNIT_OBJECT, DECOR_ROW_MIDDLE_CLASS, 0, nX, nY);
        sPushAdded(hMemPool, ptRegion, UNIT_OBJECT, DECOR_ROW_MIDDLE_CLASS, 0, nX + 5, nY);
        sPushAdded(hMemPool, ptRegion, UNIT_OBJECT, DECOR_ROW_MIDDLE_CLASS, 0, nX + 10, nY);
        sPushAdded(hMemPool, ptRegion, UNIT_OBJECT, DECOR_ROW_RIGHT_CLASS, 0, nX + 15, nY);
        const uint32_t dwWord = sFileFloorWord(ptRegion->ptFile, nColumn, nRow);
        const int32_t nSub = DrlgTileWordSub(dwWord);
        const bool bGap = DrlgTileWordMain(dwWord) == 4 &&
                          (nSub == 0 || nSub == 4 || nSub == 8 || nSub == 16 || nSub == 29 || nSub == 39);
        nRow += bGap ? 4 : 1;
    }
}

bool sIsDecorPreset(int32_t nPresetId) {
    return nPresetId == 1 || nPresetId == 3 || nPresetId == 26 || nPresetId == 27 || nPresetId == 28 ||
           nPresetId == 300;
}

void sAddLevelUnits(DRLG_ROOM_STRUCT* ptRoom, DRLG_PRESET_REGION_STRUCT* ptRegion) {
    HMEMPOOL hMemPool = sRoomPool(ptRoom);
    const DRLG_COORD_STRUCT& tRegion = ptRegion->tCoords;
    const int32_t nPresetId = ptRegion->nPresetId;
    if (ptRoom->ptDrlgLevel->eLevelId == LEVEL_CAMP && nPresetId >= 4 && nPresetId <= 7 &&
        ptRegion->nFileIndex == CAMP_FILE_INDEX) {
        sPushAdded(hMemPool, ptRegion, UNIT_MONSTER, CAMP_MONSTER_CLASS, DRLG_PRESET_MODE_MONSTER,
                   5 * (tRegion.nTileX + tRegion.nSizeTileX / 2), 5 * (tRegion.nTileY + tRegion.nSizeTileY / 2));
    }
    if (!sIsDecorPreset(nPresetId) || !(ptRoom->dwFlags & DRLG_ROOM_FLAG_CLIENT) || !ptRegion->ptFile) {
        return;
    }
    if (nPresetId == DECOR_PRESET_FIXED_COLUMN) {
        sAddDecorColumn(hMemPool, ptRegion, 5 * tRegion.nTileX);
        sAddDecorRows(hMemPool, ptRegion, 0);
        return;
    }
    for (int32_t nColumn = 0; nColumn < tRegion.nSizeTileX;) {
        const uint32_t dwWord = sFileFloorWord(ptRegion->ptFile, nColumn, 0);
        if (DrlgTileWordMain(dwWord) == 2 && DrlgTileWordSub(dwWord) == 24) {
            sAddDecorColumn(hMemPool, ptRegion, 5 * (tRegion.nTileX + nColumn + 1));
            sAddDecorRows(hMemPool, ptRegion, nColumn);
            nColumn += 5;
        } else {
            ++nColumn;
        }
    }
}

/* The seed a region's unit copy draws from when its row does not scan the
 * file at set-up: the first of its rooms in the level's list. Which room
 * a viewer reaches first must not decide which units a level keeps, or a
 * client and a server, or two generations of one level, would differ. */
SEED_STRUCT* sRegionSeed(DRLG_ROOM_STRUCT* ptRoom, const DRLG_PRESET_REGION_STRUCT* ptRegion) {
    for (DRLG_ROOM_STRUCT* ptOther = ptRoom->ptDrlgLevel->ptRoomFirst; ptOther; ptOther = ptOther->ptNext) {
        const DRLG_PRESET_ROOM_STRUCT* ptData = sPresetData(ptOther);
        if (ptData && ptData->ptRegion == ptRegion) {
            return &ptOther->tSeed;
        }
    }
    return &ptRoom->tSeed;
}

/* A room-owned grid of (w + 1) x (h + 1) cells copied from a file layer at
 * (nX, nY); cells past the layer read 0. The room marks its own copy: the
 * file is shared by every act on every thread and is never written. */
void sCopyLayer(HMEMPOOL hMemPool, DRLG_GRID_STRUCT* ptGrid, const DRLG_PRESET_FILE_STRUCT* ptFile,
                const uint32_t* pdwLayer, int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight) {
    DrlgGridFree(hMemPool, ptGrid);
    DrlgGridAlloc(hMemPool, ptGrid, nWidth + 1, nHeight + 1);
    const size_t nStride = static_cast<size_t>(ptFile->nSizeX) + 1;
    for (int32_t y = 0; y <= nHeight; ++y) {
        for (int32_t x = 0; x <= nWidth; ++x) {
            const int32_t nFileX = nX + x, nFileY = nY + y;
            if (!pdwLayer || nFileX < 0 || nFileY < 0 || nFileX > ptFile->nSizeX || nFileY > ptFile->nSizeY) {
                continue;
            }
            const uint32_t dwWord =
                pdwLayer[static_cast<size_t>(nFileY) * nStride + static_cast<size_t>(nFileX)];
            DrlgGridSetCell(ptGrid, x, y, dwWord, DRLG_GRID_OP_SET);
        }
    }
}

void sFreeGrids(HMEMPOOL hMemPool, DRLG_PRESET_ROOM_STRUCT* ptData) {
    for (DRLG_GRID_STRUCT& tGrid : ptData->tWallViews) {
        DrlgGridFree(hMemPool, &tGrid);
    }
    for (DRLG_GRID_STRUCT& tGrid : ptData->tOrientationViews) {
        DrlgGridFree(hMemPool, &tGrid);
    }
    for (DRLG_GRID_STRUCT& tGrid : ptData->tFloorViews) {
        DrlgGridFree(hMemPool, &tGrid);
    }
    DrlgGridFree(hMemPool, &ptData->tShadowView);
}

/* Game positions in an area: (5x, 5y) up to (5x + 5w + pad, 5y + 5h + pad),
 * end exclusive. The pad reaches past the right and bottom edges only, the
 * sides from which a player walks in behind a roof. */
bool sAreaHolds(const DRLG_COORD_STRUCT& tArea, int32_t nPad, int32_t nX, int32_t nY) {
    const int32_t nX0 = 5 * tArea.nTileX, nY0 = 5 * tArea.nTileY;
    return nX >= nX0 && nX < nX0 + 5 * tArea.nSizeTileX + nPad && nY >= nY0 &&
           nY < nY0 + 5 * tArea.nSizeTileY + nPad;
}

void sFadeArea(DRLG_ROOM_STRUCT* ptRoom, const DRLG_COORD_STRUCT& tArea, int32_t nGroup, bool bFadeIn,
               uint32_t dwEndTick) {
    TOVIK_ASSERT(ptRoom->ptDrlgTiles);
    DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    const int32_t nX0 = tArea.nTileX - 1, nY0 = tArea.nTileY - 1;
    const int32_t nX1 = tArea.nTileX + tArea.nSizeTileX + 1, nY1 = tArea.nTileY + tArea.nSizeTileY + 1;
    for (int32_t ii = 0; ii < ptTiles->nWalls; ++ii) {
        DRLG_TILE_STRUCT& tTile = ptTiles->ptWalls[ii];
        const int32_t nX = ptRoom->tCoords.nTileX + tTile.nTileX, nY = ptRoom->tCoords.nTileY + tTile.nTileY;
        if (nX < nX0 || nX >= nX1 || nY < nY0 || nY >= nY1) {
            continue;
        }
        if (tTile.dwFlags & DRLG_TILE_FLAG_200) {
            if (bFadeIn) {
                tTile.dwFadeFlags &= ~FADE_FLAG_HIDE;
                tTile.dwFlags &= ~DRLG_TILE_FLAG_HIDDEN;
            } else {
                tTile.dwFadeFlags |= FADE_FLAG_HIDE;
                tTile.dwFadeEndTick = dwEndTick;
            }
            continue;
        }
        if ((tTile.dwFlags & DRLG_TILE_FLAG_100) || GarvicTileGetMainIndex(tTile.hTile) != nGroup) {
            continue;
        }
        tTile.dwFadeFlags |= FADE_FLAG_ALPHA;
        tTile.bFadeStartAlpha = bFadeIn ? 255 : 0;
        tTile.bFadeEndAlpha = bFadeIn ? 0 : 255;
        /* A fade under way goes on from where it stands. */
        const uint32_t dwLeft = static_cast<uint32_t>(abs(tTile.bAlpha - tTile.bFadeStartAlpha)) * FADE_DURATION / 255;
        tTile.dwFadeEndTick = dwEndTick - dwLeft;
    }
}

}  // namespace

extern "C" {

void DrlgPresetInitRoomUnits(DRLG_ROOM_STRUCT* ptRoom) {
    TOVIK_ASSERT(ptRoom);
    DRLG_PRESET_ROOM_STRUCT* ptData = sPresetData(ptRoom);
    TOVIK_ASSERT(ptData);
    DRLG_PRESET_REGION_STRUCT* ptRegion = ptData->ptRegion;
    TOVIK_ASSERT(ptRegion);
    if (!ptRegion->ptFile) {
        TOVIK_ASSERT(ptRegion->nFileIndex >= 0 && ptRegion->nFileIndex < PRESET_FILE_SLOTS);
        /* The generator keeps no archive handle: files are found by path. */
        DrlgPresetGetFile(&ptRegion->ptFile, nullptr, ptRegion->ptDef->szFile[ptRegion->nFileIndex]);
        DrlgPresetCopyUnits(sRoomPool(ptRoom), ptRegion, sRegionSeed(ptRoom, ptRegion));
    }
    if (ptRegion->bUnitsPending) {
        ptRegion->bUnitsPending = 0;
        sAddLevelUnits(ptRoom, ptRegion);
    }
    ptRoom->dwFlags |= DRLG_ROOM_FLAG_UNITS_PLACED;
}

void DrlgPresetInitRoomGrids(DRLG_ROOM_STRUCT* ptRoom) {
    TOVIK_ASSERT(ptRoom);
    DRLG_PRESET_ROOM_STRUCT* ptData = sPresetData(ptRoom);
    TOVIK_ASSERT(ptData);
    DRLG_PRESET_REGION_STRUCT* ptRegion = ptData->ptRegion;
    TOVIK_ASSERT(ptRegion && ptRegion->ptFile);
    const DRLG_PRESET_FILE_STRUCT* ptFile = ptRegion->ptFile;
    HMEMPOOL hMemPool = sRoomPool(ptRoom);
    const DRLG_COORD_STRUCT& tRoom = ptRoom->tCoords;
    const int32_t nX = tRoom.nTileX - ptRegion->tCoords.nTileX, nY = tRoom.nTileY - ptRegion->tCoords.nTileY;
    const int32_t nW = tRoom.nSizeTileX, nH = tRoom.nSizeTileY;

    for (int32_t ii = 0; ii < ptFile->nWalls && ii < DRLG_PRESET_MAX_WALLS; ++ii) {
        sCopyLayer(hMemPool, &ptData->tWallViews[ii], ptFile, ptFile->pdwWalls[ii], nX, nY, nW, nH);
        sCopyLayer(hMemPool, &ptData->tOrientationViews[ii], ptFile, ptFile->pdwOrientations[ii], nX, nY, nW, nH);
    }
    for (int32_t ii = 0; ii < ptFile->nFloors && ii < DRLG_PRESET_MAX_FLOORS; ++ii) {
        sCopyLayer(hMemPool, &ptData->tFloorViews[ii], ptFile, ptFile->pdwFloors[ii], nX, nY, nW, nH);
    }
    sCopyLayer(hMemPool, &ptData->tShadowView, ptFile, ptFile->pdwShadows, nX, nY, nW, nH);

    /* Border cells may be shared with the neighbours; later layers carry
     * their layer number in the variant bits (the parser writes it into
     * the file too, so this changes nothing there). */
    if (DrlgGridIsValid(&ptData->tWallViews[0])) {
        DrlgGridSetBorder(&ptData->tWallViews[0], BORDER_MARK, DRLG_GRID_OP_OR);
    }
    for (int32_t ii = 1; ii < ptFile->nWalls && ii < DRLG_PRESET_MAX_WALLS; ++ii) {
        DrlgGridFill(&ptData->tWallViews[ii], static_cast<uint32_t>(ii) << DRLG_TILEWORD_VARIANT_SHIFT,
                     DRLG_GRID_OP_OR);
    }
    for (int32_t ii = 0; ii < ptFile->nFloors && ii < DRLG_PRESET_MAX_FLOORS; ++ii) {
        DrlgGridSetBorder(&ptData->tFloorViews[ii], BORDER_MARK, DRLG_GRID_OP_OR);
        if (ii >= 1) {
            DrlgGridFill(&ptData->tFloorViews[ii], static_cast<uint32_t>(ii) << DRLG_TILEWORD_VARIANT_SHIFT,
                         DRLG_GRID_OP_OR);
        }
    }
    DrlgGridSetBorder(&ptData->tShadowView, BORDER_MARK, DRLG_GRID_OP_OR);

    /* The region's units that stand in the room move into it (end edges
     * belong to the next room), room-relative, at the head of its list. */
    const int32_t nGameX0 = 5 * tRoom.nTileX, nGameY0 = 5 * tRoom.nTileY;
    const int32_t nGameX1 = 5 * (tRoom.nTileX + nW), nGameY1 = 5 * (tRoom.nTileY + nH);
    for (DRLG_PRESET_UNIT_STRUCT** pptLink = &ptRegion->ptUnits; *pptLink;) {
        DRLG_PRESET_UNIT_STRUCT* ptUnit = *pptLink;
        if (ptUnit->nX < nGameX0 || ptUnit->nX >= nGameX1 || ptUnit->nY < nGameY0 || ptUnit->nY >= nGameY1) {
            pptLink = &ptUnit->ptNext;
            continue;
        }
        *pptLink = ptUnit->ptNext;
        ptUnit->nX -= nGameX0;
        ptUnit->nY -= nGameY0;
        ptUnit->ptNext = ptRoom->ptPresetUnits;
        ptRoom->ptPresetUnits = ptUnit;
    }
}

void DrlgPresetFreeRoomGrids(DRLG_ROOM_STRUCT* ptRoom) {
    TOVIK_ASSERT(ptRoom);
    if (DRLG_PRESET_ROOM_STRUCT* ptData = sPresetData(ptRoom)) {
        sFreeGrids(sRoomPool(ptRoom), ptData);
    }
}

void DrlgPresetRecordTilePositions(DRLG_ROOM_STRUCT* ptRoom) {
    DRLG_PRESET_ROOM_STRUCT* ptData = sPresetData(ptRoom);
    if (!ptData || ptRoom->ptDrlgLevel->eLevelId != LEVEL_SPECIAL_TILES || ptData->ptTilePositions) {
        return;
    }
    /* The array stays once made, even empty: a rebuild records nothing. */
    ptData->ptTilePositions = static_cast<DRLG_PRESET_POSITION_STRUCT*>(sAllocZeroed(
        sRoomPool(ptRoom), sizeof(DRLG_PRESET_POSITION_STRUCT) * DRLG_PRESET_MAX_TILE_POSITIONS, __LINE__));
    ptData->nTilePositions = 0;
    const DRLG_GRID_STRUCT* ptWalls = &ptData->tWallViews[0];
    if (!DrlgGridIsValid(ptWalls)) {
        return;
    }
    /* The room's own tiles only: the extra column and row are the next
     * rooms' and record there. */
    for (int32_t y = 0; y < ptRoom->tCoords.nSizeTileY; ++y) {
        for (int32_t x = 0; x < ptRoom->tCoords.nSizeTileX; ++x) {
            if (ptData->nTilePositions >= DRLG_PRESET_MAX_TILE_POSITIONS) {
                return;
            }
            const uint32_t dwWord = DrlgGridGetCell(ptWalls, x, y);
            const int32_t nSub = DrlgTileWordSub(dwWord);
            if (DrlgTileWordMain(dwWord) != SPECIAL_TILE_MAIN || nSub < SPECIAL_TILE_FIRST_SUB ||
                nSub > SPECIAL_TILE_LAST_SUB) {
                continue;
            }
            DRLG_PRESET_POSITION_STRUCT& tPosition = ptData->ptTilePositions[ptData->nTilePositions++];
            tPosition.nX = 5 * (ptRoom->tCoords.nTileX + x) + 2;
            tPosition.nY = 5 * (ptRoom->tCoords.nTileY + y) + 2;
        }
    }
}

void DrlgPresetGetRoomTilePositions(DRLG_ROOM_STRUCT* ptRoom, void** ppPositions, int32_t* pnCount) {
    TOVIK_ASSERT(ppPositions && pnCount);
    const DRLG_PRESET_ROOM_STRUCT* ptData = sPresetData(ptRoom);
    *ppPositions = ptData ? ptData->ptTilePositions : nullptr;
    *pnCount = ptData && ptData->ptTilePositions ? ptData->nTilePositions : 0;
}

void DrlgPresetFadeRoomTiles(DRLG_ROOM_STRUCT* ptRoom, int32_t nX, int32_t nY, int32_t bForce) {
    TOVIK_ASSERT(ptRoom);
    const uint32_t dwEndTick = PlatformGetTickCount() + FADE_DURATION;

    const DRLG_PRESET_REGION_STRUCT* ptCurrent = nullptr;
    int32_t nGroup = NO_GROUP;
    if (const DRLG_PRESET_ROOM_STRUCT* ptData = sPresetData(ptRoom)) {
        const DRLG_PRESET_REGION_STRUCT* ptRegion = ptData->ptRegion;
        for (int32_t ii = 0; ptRegion && ii < ptRegion->nPops; ++ii) {
            if (sAreaHolds(ptRegion->ptPopRects[ii], ptRegion->ptDef->nPopPad, nX, nY)) {
                ptCurrent = ptRegion;
                nGroup = ptRegion->pnPopIds[ii];
                break;
            }
        }
    }

    const int32_t nNear = ptRoom->nNearRooms;
    if (nNear <= 0) {
        return;
    }
    /* Every room of a region sees the region's ticks as they were before
     * the call: they change only once all rooms are faded. */
    HMEMPOOL hMemPool = sRoomPool(ptRoom);
    auto* pbStarted = static_cast<uint8_t*>(sAllocZeroed(hMemPool, static_cast<size_t>(nNear), __LINE__));
    for (int32_t nn = 0; nn < nNear; ++nn) {
        DRLG_ROOM_STRUCT* ptNear = ptRoom->pptNearRooms[nn];
        const DRLG_PRESET_ROOM_STRUCT* ptData = sPresetData(ptNear);
        if (!ptData || !ptNear->hRoom || !ptData->ptRegion) {
            continue;
        }
        const DRLG_PRESET_REGION_STRUCT* ptRegion = ptData->ptRegion;
        for (int32_t ii = 0; ii < ptRegion->nPops; ++ii) {
            const uint32_t dwOld = ptRegion->pdwPopFadeTicks[ii];
            const bool bCurrent = ptRegion == ptCurrent && ptRegion->pnPopIds[ii] == nGroup;
            if (!bCurrent) {
                if (dwOld != 0) {
                    sFadeArea(ptNear, ptRegion->ptPopRects[ii], ptRegion->pnPopIds[ii], false, dwEndTick);
                    pbStarted[nn] = 1;
                }
            } else if (dwOld == 0) {
                sFadeArea(ptNear, ptRegion->ptPopRects[ii], nGroup, true, dwEndTick);
                pbStarted[nn] = 1;
            } else if (bForce) {
                sFadeArea(ptNear, ptRegion->ptPopRects[ii], nGroup, true, dwOld);
                pbStarted[nn] = 1;
            }
        }
    }
    for (int32_t nn = 0; nn < nNear; ++nn) {
        if (!pbStarted[nn]) {
            continue;
        }
        DRLG_PRESET_REGION_STRUCT* ptRegion = ptRoom->pptNearRooms[nn]->uKindData.ptPreset->ptRegion;
        for (int32_t ii = 0; ii < ptRegion->nPops; ++ii) {
            const bool bCurrent = ptRegion == ptCurrent && ptRegion->pnPopIds[ii] == nGroup;
            ptRegion->pdwPopFadeTicks[ii] = bCurrent ? dwEndTick : 0;
        }
    }
    sFree(hMemPool, pbStarted, __LINE__);
}

int32_t DrlgPresetGetRoomDefId(DRLG_ROOM_STRUCT* ptRoom) {
    const DRLG_PRESET_ROOM_STRUCT* ptData = sPresetData(ptRoom);
    return ptData ? ptData->nPresetId : 0;
}

const char* DrlgPresetGetRoomFileName(DRLG_ROOM_STRUCT* ptRoom) {
    const DRLG_PRESET_ROOM_STRUCT* ptData = sPresetData(ptRoom);
    if (!ptData || !ptData->ptRegion || !ptData->ptRegion->ptDef) {
        return nullptr;
    }
    const DRLG_PRESET_REGION_STRUCT* ptRegion = ptData->ptRegion;
    if (ptRegion->nFileIndex < 0 || ptRegion->nFileIndex >= PRESET_FILE_SLOTS) {
        return nullptr;
    }
    return ptRegion->ptDef->szFile[ptRegion->nFileIndex];
}

DRLG_PRESET_PATH_STRUCT* DrlgPresetCopyUnitPath(HMEMPOOL hMemPool, const DRLG_PRESET_PATH_STRUCT* ptPath) {
    if (!ptPath) {
        return nullptr;
    }
    auto* ptCopy = static_cast<DRLG_PRESET_PATH_STRUCT*>(
        sAllocZeroed(hMemPool, sizeof(DRLG_PRESET_PATH_STRUCT), __LINE__));
    if (ptPath->nPoints > 0 && ptPath->ptPoints) {
        ptCopy->nPoints = ptPath->nPoints;
        ptCopy->ptPoints = static_cast<DRLG_PRESET_PATH_POINT_STRUCT*>(sAllocZeroed(
            hMemPool, sizeof(DRLG_PRESET_PATH_POINT_STRUCT) * static_cast<size_t>(ptPath->nPoints), __LINE__));
        for (int32_t ii = 0; ii < ptPath->nPoints; ++ii) {
            ptCopy->ptPoints[ii] = ptPath->ptPoints[ii];
        }
    }
    return ptCopy;
}

void* DrlgPresetTakePointer(void** ppSource, void** ppDestination) {
    TOVIK_ASSERT(ppSource && ppDestination);
    void* p = *ppSource;
    *ppDestination = p;
    *ppSource = nullptr;
    return p;
}

void DrlgPresetFreeUnitPath(HMEMPOOL hMemPool, DRLG_PRESET_PATH_STRUCT* ptPath) {
    if (!ptPath) {
        return;
    }
    sFree(hMemPool, ptPath->ptPoints, __LINE__);
    sFree(hMemPool, ptPath, __LINE__);
}

}  // extern "C"
