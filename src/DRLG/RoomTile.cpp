/* Room tiles: a generator room's tile-word grids turned into its wall, floor
 * and shadow records, with graphics drawn from the room's tile library, door
 * objects, warp units and border tiles shared with tiled neighbours. */
#include "DRLG/DrlgRoomTile.h"

#include <stdint.h>
#include <string.h>

#include "COLLISN/Collision.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgAlloc.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgLogic.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPresetFile.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Garvic.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"
#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\RoomTile";

constexpr int32_t ORIENTATION_CORNER = 3;    /* brings an orientation-4 companion */
constexpr int32_t ORIENTATION_COMPANION = 4; /* the corner's second wall */
constexpr int32_t ORIENTATION_DOOR_LEFT = 8;
constexpr int32_t ORIENTATION_DOOR_RIGHT = 9;
constexpr int32_t ORIENTATION_WARP_A = 10;
constexpr int32_t ORIENTATION_WARP_B = 11;
constexpr int32_t ORIENTATION_FLAG_4 = 14;

constexpr int32_t BLANK_MAIN = 30;        /* the blank fill floor's main index */
constexpr int32_t BLANK_SUB_LEVEL = 74;   /* the level whose fill floors use sub 1 */
constexpr int32_t WARP_MAX_SLOT = 8;      /* warp tiles of main index 8 or more are skipped */
constexpr int32_t WARP_LIT_SUB = 4;       /* lit warp floors: sub 4 .. 7 */
constexpr uint32_t WARP_LIT_WORD_BIT = 0x200u; /* the lit version of a warp wall: sub bit 1 */
constexpr uint32_t DOOR_PICK_CLASS_A = 91;
constexpr uint32_t DOOR_PICK_CLASS_B = 92;
constexpr int32_t CELLS_PER_TILE = 5;
constexpr int32_t DOOR_DRAW_NOW = -1;            /* no door draw made yet: draw when it is needed */
constexpr uint32_t MERGE_CORNER_FLAGS = 0xC008u; /* hidden, and variant bits 14 and 15 */
constexpr int32_t MERGE_LAST_ORIENTATION = 17;   /* the last one the merge rows cover */

inline bool sIsDoor(int32_t nOrientation) {
    return nOrientation == ORIENTATION_DOOR_LEFT || nOrientation == ORIENTATION_DOOR_RIGHT;
}
inline bool sIsWarp(int32_t nOrientation) {
    return nOrientation == ORIENTATION_WARP_A || nOrientation == ORIENTATION_WARP_B;
}
inline uint32_t sVariant(uint32_t dwWord) {
    return (dwWord & DRLG_TILEWORD_VARIANT_MASK) >> DRLG_TILEWORD_VARIANT_SHIFT;
}

HMEMPOOL sPool(const DRLG_ROOM_STRUCT* ptRoom) {
    return ptRoom->ptDrlgLevel->ptDrlg->hMemPool;
}

/* ---- Door objects --------------------------------------------------------------- */

struct DOOR_ROW_STRUCT {
    int32_t nMainIndex;
    int32_t nSubIndex;
    int32_t bRight;
    int32_t nClass;
    int32_t nUnitType;
    int32_t nDX;
    int32_t nDY;
};

constexpr DOOR_ROW_STRUCT sgtDoorRows[] = {
    {7, 0, 1, 14, 2, 5, 0},   {7, 0, 0, 13, 2, 0, 5},   {5, 0, 1, 16, 2, 0, 0},
    {5, 0, 0, 15, 2, 0, 0},   {6, 0, 1, 27, 2, 5, -2},  {4, 0, 1, 24, 2, 1, 2},
    {4, 0, 0, 23, 2, 0, 0},   {4, 3, 1, 25, 2, 1, 0},   {1, 2, 0, 62, 2, 0, 3},
    {1, 2, 1, 63, 2, 3, 0},   {0, 0, 1, 16, 2, 0, 0},   {0, 0, 0, 64, 2, 0, 0},
    {2, 0, 1, 47, 2, 5, 0},   {0, 1, 1, 291, 2, 2, 0},  {0, 1, 0, 290, 2, 0, 2},
    {5, 0, 1, 293, 2, 2, 0},  {4, 0, 0, 292, 2, 0, 2},  {0, 0, 1, 295, 2, 2, 0},
    {0, 0, 0, 294, 2, 0, 2},  {2, 4, 1, 92, 2, 1, 0},   {2, 1, 0, 91, 2, 0, 2},
    {0, 1, 1, 229, 2, 0, 0},  {0, 1, 0, 230, 2, 0, 0},
};

/* The door rows a level looks at, first and last inclusive; false when the
 * level has none. */
bool sDoorRowsOfLevel(int32_t eLevelId, int32_t* pnFirst, int32_t* pnLast) {
    struct RANGE { int32_t nLevelFirst, nLevelLast, nRowFirst, nRowLast; };
    static constexpr RANGE tRanges[] = {
        {28, 31, 0, 3},   {26, 27, 4, 6},   {32, 33, 5, 9},   {34, 36, 10, 11}, {37, 37, 10, 12},
        {51, 51, 13, 14}, {52, 54, 15, 18}, {55, 61, 19, 20}, {66, 72, 19, 20}, {62, 64, 21, 22},
    };
    for (const RANGE& t : tRanges) {
        if (eLevelId >= t.nLevelFirst && eLevelId <= t.nLevelLast) {
            *pnFirst = t.nRowFirst;
            *pnLast = t.nRowLast;
            return true;
        }
    }
    return false;
}

/* The door row of a word and side in the room's level whose object, at
 * the game position it gives relative to the room, lies inside the room;
 * null when there is none. */
const DOOR_ROW_STRUCT* sDoorRow(const DRLG_ROOM_STRUCT* ptRoom, int32_t nX, int32_t nY, uint32_t dwWord,
                                int32_t nOrientation, int32_t* pnGameX, int32_t* pnGameY) {
    int32_t bRight = nOrientation == ORIENTATION_DOOR_RIGHT;
    int32_t nFirst = 0, nLast = -1;
    if (!sDoorRowsOfLevel(ptRoom->ptDrlgLevel->eLevelId, &nFirst, &nLast)) {
        return nullptr;
    }
    const DOOR_ROW_STRUCT* ptRow = nullptr;
    for (int32_t ii = nFirst; ii <= nLast && !ptRow; ++ii) {
        const DOOR_ROW_STRUCT& t = sgtDoorRows[ii];
        if (t.nMainIndex == DrlgTileWordMain(dwWord) && t.nSubIndex == DrlgTileWordSub(dwWord) && t.bRight == bRight) {
            ptRow = &t;
        }
    }
    if (!ptRow) {
        return nullptr;
    }
    *pnGameX = CELLS_PER_TILE * (nX - ptRoom->tCoords.nTileX) + ptRow->nDX;
    *pnGameY = CELLS_PER_TILE * (nY - ptRoom->tCoords.nTileY) + ptRow->nDY;
    if (*pnGameX < 0 || *pnGameX >= CELLS_PER_TILE * ptRoom->tCoords.nSizeTileX || *pnGameY < 0 ||
        *pnGameY >= CELLS_PER_TILE * ptRoom->tCoords.nSizeTileY) {
        return nullptr;
    }
    return ptRow;
}

/* Objects of these classes stand in their door only by a draw. */
bool sDoorDraws(const DOOR_ROW_STRUCT* ptRow) {
    return ptRow->nUnitType == static_cast<int32_t>(UNIT_OBJECT) &&
           (ptRow->nClass == static_cast<int32_t>(DOOR_PICK_CLASS_A) ||
            ptRow->nClass == static_cast<int32_t>(DOOR_PICK_CLASS_B));
}

/* The object of a door tile at absolute (nX, nY), for a record or, for a
 * hidden door, for the bare position. nDrawn is the door's draw when the
 * room has made it already (a border cell draws before it knows whether it
 * merges), DOOR_DRAW_NOW to draw here. */
void sDrlgRoomTileAddUnits(DRLG_ROOM_STRUCT* ptRoom, DRLG_TILE_STRUCT* ptTile, int32_t nX, int32_t nY,
                           uint32_t dwWord, int32_t nOrientation, int32_t nDrawn) {
    if (ptTile && (ptTile->dwFlags & DRLG_TILE_FLAG_DOOR_DONE)) {
        return;
    }
    int32_t nGameX = 0, nGameY = 0;
    const DOOR_ROW_STRUCT* ptRow = sDoorRow(ptRoom, nX, nY, dwWord, nOrientation, &nGameX, &nGameY);
    if (!ptRow) {
        return;
    }
    bool bPlace = true;
    if (sDoorDraws(ptRow)) {
        uint32_t dwDraw = nDrawn != DOOR_DRAW_NOW ? static_cast<uint32_t>(nDrawn) : RandomNumber(&ptRoom->tSeed, 3);
        bPlace = dwDraw != 0;
    }
    if (bPlace) {
        DrlgRoomAddPresetUnit(ptRoom, sPool(ptRoom), ptRow->nUnitType, ptRow->nClass,
                              ptRow->nUnitType == 1 ? 1 : 0, nGameX, nGameY);
    }
    if (ptTile) {
        ptTile->dwFlags |= DRLG_TILE_FLAG_DOOR_DONE;
    }
}

/* ---- Flags ------------------------------------------------------------------------ */

/* A record's flags from its word and orientation; ptDoorRoom places the door
 * object (the building room, also for a neighbour's record it merges with),
 * with the door draw it made already or DOOR_DRAW_NOW. */
void sDrlgRoomTileSetFlags(DRLG_ROOM_STRUCT* ptDoorRoom, DRLG_TILE_STRUCT* ptTile, int32_t nX, int32_t nY,
                           uint32_t dwWord, int32_t nOrientation, int32_t nDoorDraw) {
    if (sIsDoor(nOrientation)) {
        sDrlgRoomTileAddUnits(ptDoorRoom, ptTile, nX, nY, dwWord, nOrientation, nDoorDraw);
    }
    uint32_t dwFlags = ptTile->dwFlags;
    if (nOrientation != DRLG_ORIENTATION_SHADOW) {
        dwFlags |= (sVariant(dwWord) + 1) << DRLG_TILE_FLAG_VARIANT_SHIFT;
    }
    if (nOrientation == ORIENTATION_FLAG_4) {
        dwFlags |= DRLG_TILE_FLAG_4;
    }
    if (sIsDoor(nOrientation) || sIsWarp(nOrientation)) {
        dwFlags |= DRLG_TILE_FLAG_COLLIDE_10;
    }
    if (dwWord & DRLG_TILEWORD_MERGE) dwFlags |= DRLG_TILE_FLAG_MERGE;
    if (dwWord & DRLG_TILEWORD_BIT28) dwFlags |= DRLG_TILE_FLAG_100 | DRLG_TILE_FLAG_COLLIDE_10;
    if (dwWord & DRLG_TILEWORD_BLOCK_WALK) dwFlags |= DRLG_TILE_FLAG_COLLIDE_WALK;
    if (dwWord & DRLG_TILEWORD_BLOCK_MISSILE) dwFlags |= DRLG_TILE_FLAG_COLLIDE_MISSILE;
    if (dwWord & DRLG_TILEWORD_BIT3) dwFlags |= DRLG_TILE_FLAG_4;
    if (dwWord & DRLG_TILEWORD_HIDDEN) {
        dwFlags |= DRLG_TILE_FLAG_HIDDEN;
    } else {
        dwFlags &= ~DRLG_TILE_FLAG_HIDDEN;
    }
    if (dwWord & DRLG_TILEWORD_BIT26) dwFlags |= DRLG_TILE_FLAG_200 | DRLG_TILE_FLAG_4 | DRLG_TILE_FLAG_HIDDEN;
    if (dwWord & DRLG_TILEWORD_BIT29) dwFlags |= DRLG_TILE_FLAG_800;
    if (dwWord & DRLG_TILEWORD_BORDER) dwFlags |= DRLG_TILE_FLAG_BORDER;
    uint32_t dwLibFlags = GarvicTileGetFlags(ptTile->hTile);
    if (dwLibFlags & GARVIC_TILE_FLAG_ROOM_4) dwFlags |= DRLG_TILE_FLAG_4;
    if (dwLibFlags & GARVIC_TILE_FLAG_ROOM_800) dwFlags |= DRLG_TILE_FLAG_800;
    ptTile->dwFlags = dwFlags;
}

/* ---- Records ---------------------------------------------------------------------- */

/* The next free slot of an array. Counting sizes the arrays; a slot past one
 * would overwrite memory that is not the array's, so it stops the process. */
DRLG_TILE_STRUCT* sTakeSlot(DRLG_TILE_STRUCT* ptArray, int32_t* pnUsed, int32_t nMax) {
    TOVIK_ASSERT_TEXT(ptArray && *pnUsed < nMax, "nUsed < nMax");
    return &ptArray[(*pnUsed)++];
}

DRLG_TILE_STRUCT* sAddRecord(DRLG_ROOM_STRUCT* ptRoom, DRLG_TILE_STRUCT* ptTile, DRLG_TILE_STRUCT** pptChain,
                             int32_t nX, int32_t nY, uint32_t dwWord, HGARVICTILE hTile, int32_t nOrientation) {
    /* Every field is written: a slot that growing the shadows made holds
     * whatever the allocator left there. */
    memset(ptTile, 0, sizeof(*ptTile));
    if (pptChain) {
        ptTile->ptNext = *pptChain;
        *pptChain = ptTile;
    }
    ptTile->nTileX = nX - ptRoom->tCoords.nTileX;
    ptTile->nTileY = nY - ptRoom->tCoords.nTileY;
    int32_t nScreenX = nX;
    int32_t nScreenY = nY + 1;
    DungeonConvertTileToScreen(&nScreenX, &nScreenY);
    ptTile->nScreenX = nScreenX;
    ptTile->nScreenY = nScreenY + 40;
    ptTile->bAlpha = ptTile->bFadeStartAlpha = ptTile->bFadeEndAlpha = 255;
    ptTile->hTile = hTile;
    ptTile->nOrientation = nOrientation;
    sDrlgRoomTileSetFlags(ptRoom, ptTile, nX, nY, dwWord, nOrientation, DOOR_DRAW_NOW);
    return ptTile;
}

/* ---- Warps ------------------------------------------------------------------------ */

DRLG_WARP_STRUCT* sFindWarp(DRLG_ROOM_STRUCT* ptRoom, int32_t nSlot) {
    for (DRLG_WARP_STRUCT* ptWarp = ptRoom->ptWarpFirst; ptWarp; ptWarp = ptWarp->ptNext) {
        if (ptWarp->bSlot == nSlot) {
            return ptWarp;
        }
    }
    return nullptr;
}

WARP_DEF_STRUCT* sWarpDefForSlot(DRLG_ROOM_STRUCT* ptRoom, int32_t nSlot) {
    return DrlgPart(DrlgPartsGet()->pfnWarpGetWarpDefForSlot, DRLG_PART_WARPS)(ptRoom->ptDrlgLevel, nSlot);
}

bool sInExtraCell(const DRLG_ROOM_STRUCT* ptRoom, int32_t nRelX, int32_t nRelY) {
    return nRelX >= ptRoom->tCoords.nSizeTileX || nRelY >= ptRoom->tCoords.nSizeTileY;
}

bool sChainHolds(const DRLG_TILE_STRUCT* ptFirst, const DRLG_TILE_STRUCT* ptTile) {
    for (const DRLG_TILE_STRUCT* ptEach = ptFirst; ptEach; ptEach = ptEach->ptNext) {
        if (ptEach == ptTile) {
            return true;
        }
    }
    return false;
}

/* A record has one link: one already on a border or warp chain of the room
 * must not be pushed on another, which would cut the first chain or close
 * a cycle. */
bool sOnAnyChain(const DRLG_ROOM_STRUCT* ptRoom, const DRLG_TILE_STRUCT* ptTile) {
    if (ptRoom->ptDrlgTiles) {
        for (const DRLG_TILE_LIST_STRUCT* ptList = ptRoom->ptDrlgTiles->ptBorderFirst; ptList;
             ptList = ptList->ptNext) {
            if (sChainHolds(ptList->ptFirst, ptTile)) {
                return true;
            }
        }
    }
    for (const DRLG_WARP_STRUCT* ptWarp = ptRoom->ptWarpFirst; ptWarp; ptWarp = ptWarp->ptNext) {
        if (sChainHolds(ptWarp->ptLitTiles, ptTile) || sChainHolds(ptWarp->ptPlainTiles, ptTile)) {
            return true;
        }
    }
    return false;
}

void sPushOnce(const DRLG_ROOM_STRUCT* ptRoom, DRLG_TILE_STRUCT** pptChain, DRLG_TILE_STRUCT* ptTile) {
    if (!sOnAnyChain(ptRoom, ptTile)) {
        ptTile->ptNext = *pptChain;
        *pptChain = ptTile;
    }
}

/* A visible warp wall: its unit, its place on the plain chain and its lit
 * version. */
void sDrlgRoomTileAddWarp(DRLG_ROOM_STRUCT* ptRoom, DRLG_TILE_STRUCT* ptTile, uint32_t dwWord,
                          int32_t nOrientation) {
    int32_t nSlot = DrlgTileWordMain(dwWord);
    DRLG_WARP_STRUCT* ptWarp = sFindWarp(ptRoom, nSlot);
    if (!TOVIK_WARN_TEXT(ptWarp, "ptWarp")) {
        return;
    }
    int32_t nSub = DrlgTileWordSub(dwWord);
    if (nSub == 0 || nSub == WARP_LIT_SUB) {
        WARP_DEF_STRUCT* ptWarpDef = sWarpDefForSlot(ptRoom, nSlot);
        if (!ptWarpDef || sInExtraCell(ptRoom, ptTile->nTileX, ptTile->nTileY)) {
            return;
        }
        DrlgRoomAddPresetUnit(ptRoom, sPool(ptRoom), UNIT_ROOMTILE, nSlot, 0,
                              CELLS_PER_TILE * ptTile->nTileX + ptWarpDef->nOffsetX,
                              CELLS_PER_TILE * ptTile->nTileY + ptWarpDef->nOffsetY);
    }
    sPushOnce(ptRoom, &ptWarp->ptPlainTiles, ptTile);
    WARP_DEF_STRUCT* ptWarpDef = sWarpDefForSlot(ptRoom, nSlot);
    if (!TOVIK_WARN_TEXT(ptWarpDef, "pctWarpDef")) {
        return;
    }
    if (ptWarpDef->nLitVersion) {
        int32_t nX = ptRoom->tCoords.nTileX + ptTile->nTileX;
        int32_t nY = ptRoom->tCoords.nTileY + ptTile->nTileY;
        uint32_t dwLitWord = dwWord | WARP_LIT_WORD_BIT;
        HGARVICTILE hLit = DrlgRoomTilePickTile(ptRoom, nOrientation, dwLitWord);
        DRLG_TILE_STRUCT* ptLit =
            DrlgRoomTileAddWall(ptRoom, &ptWarp->ptLitTiles, nX, nY, dwLitWord, hLit, nOrientation);
        ptLit->dwFlags |= DRLG_TILE_FLAG_HIDDEN;
    }
}

/* A hidden warp cell: four hidden lit floors around it, and the room's
 * unlit floors of the same look on the plain chain. */
void sDrlgRoomTileAddHiddenWarp(DRLG_ROOM_STRUCT* ptRoom, int32_t nX, int32_t nY, uint32_t dwWord) {
    ptRoom->dwFlags |= DRLG_ROOM_FLAG_NOT_COUNTED;
    int32_t nSlot = DrlgTileWordMain(dwWord);
    DRLG_WARP_STRUCT* ptWarp = sFindWarp(ptRoom, nSlot);
    if (!ptWarp) {
        return;
    }
    WARP_DEF_STRUCT* ptWarpDef = sWarpDefForSlot(ptRoom, nSlot);
    if (!ptWarpDef || !ptWarpDef->nLitVersion) {
        return;
    }
    int32_t nLook = DrlgTileWordSub(dwWord);
    static constexpr int32_t nOffsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int32_t ii = 0; ii < 4; ++ii) {
        uint32_t dwLit = ((static_cast<uint32_t>(nLook) << DRLG_TILEWORD_MAIN_SHIFT) & DRLG_TILEWORD_MAIN_MASK) |
                         (static_cast<uint32_t>(WARP_LIT_SUB + ii) << DRLG_TILEWORD_SUB_SHIFT);
        HGARVICTILE hLit = DrlgRoomTilePickTile(ptRoom, DRLG_ORIENTATION_FLOOR, dwLit);
        DRLG_TILE_STRUCT* ptLit = DrlgRoomTileAddFloor(ptRoom, &ptWarp->ptLitTiles, nX - 1 + nOffsets[ii][0],
                                                       nY - 1 + nOffsets[ii][1], dwLit, hLit);
        ptLit->dwFlags |= DRLG_TILE_FLAG_HIDDEN;
    }
    DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    for (int32_t ii = 0; ii < ptTiles->nFloors; ++ii) {
        DRLG_TILE_STRUCT* ptFloor = &ptTiles->ptFloors[ii];
        if (ptFloor->hTile && GarvicTileGetMainIndex(ptFloor->hTile) == nLook &&
            GarvicTileGetSubIndex(ptFloor->hTile) < WARP_LIT_SUB) {
            sPushOnce(ptRoom, &ptWarp->ptPlainTiles, ptFloor);
        }
    }
}

/* ---- Borders ---------------------------------------------------------------------- */

/* The kind of record a border cell makes: it follows the word (its floor,
 * wall or shadow bit), not the orientation, so that a wall word of
 * orientation 0 or 13 makes the wall that counting sized and that a
 * neighbour looks for among its walls. */
enum BORDER_KIND { BORDER_FLOOR, BORDER_WALL, BORDER_SHADOW };

/* A warp tile outside the room's rectangle is no border tile of the room. */
bool sBorderMakesNothing(const DRLG_ROOM_STRUCT* ptRoom, int32_t nOrientation, int32_t nX, int32_t nY) {
    const DRLG_COORD_STRUCT& tRect = ptRoom->tCoords;
    return sIsWarp(nOrientation) && (nX < tRect.nTileX || nX >= tRect.nTileX + tRect.nSizeTileX ||
                                     nY < tRect.nTileY || nY >= tRect.nTileY + tRect.nSizeTileY);
}

/* Adds a border tile to this room, on its border chain of the kind. */
void sDrlgRoomTileAddBorder(DRLG_ROOM_STRUCT* ptRoom, BORDER_KIND eKind, int32_t nOrientation, uint32_t dwWord,
                            int32_t nX, int32_t nY) {
    if (sBorderMakesNothing(ptRoom, nOrientation, nX, nY)) {
        return;
    }
    DRLG_TILES_STRUCT* ptTiles = DrlgRoomTileAlloc(ptRoom);
    int32_t bFloor = eKind == BORDER_FLOOR;
    DRLG_TILE_LIST_STRUCT* ptList = ptTiles->ptBorderFirst;
    while (ptList && ptList->bFloor != bFloor) {
        ptList = ptList->ptNext;
    }
    if (!ptList) {
        ptList = static_cast<DRLG_TILE_LIST_STRUCT*>(
            DrlgAllocZeroed(sPool(ptRoom), sizeof(DRLG_TILE_LIST_STRUCT), sgszSourceFile, __LINE__));
        ptList->bFloor = bFloor;
        ptList->ptNext = ptTiles->ptBorderFirst;
        ptTiles->ptBorderFirst = ptList;
    }
    HGARVICTILE hTile = DrlgRoomTilePickTile(ptRoom, nOrientation, dwWord);
    if (bFloor) {
        DrlgRoomTileAddFloor(ptRoom, &ptList->ptFirst, nX, nY, dwWord, hTile);
    } else if (eKind == BORDER_SHADOW) {
        DrlgRoomTileAddShadow(ptRoom, &ptList->ptFirst, nX, nY, dwWord, hTile);
    } else {
        DRLG_TILE_STRUCT* ptTile = DrlgRoomTileAddWall(ptRoom, &ptList->ptFirst, nX, nY, dwWord, hTile, nOrientation);
        if (sIsWarp(nOrientation)) {
            /* Already on the border chain: it keeps that link (see sPushOnce). */
            sDrlgRoomTileAddWarp(ptRoom, ptTile, dwWord, nOrientation);
        }
    }
}

/* The orientation a merge leaves, by the new orientation's row and the
 * existing record's orientation (1 .. 6); 0 in a row means no row. */
constexpr int32_t sgnMergeTable[8][7] = {
    /* e:     -  1  2  3  4  5  6 */
    /* 0 */ {0, 0, 0, 0, 0, 0, 0},
    /* 1 */ {0, 1, 3, 3, 4, 1, 3},
    /* 2 */ {0, 1, 2, 3, 4, 3, 2},
    /* 3 */ {0, 3, 3, 3, 4, 3, 3},
    /* 4 */ {0, 0, 0, 0, 0, 0, 0},
    /* 5 */ {0, 1, 3, 3, 4, 5, 6},
    /* 6 */ {0, 3, 2, 3, 4, 3, 6},
    /* 7 */ {0, 1, 2, 3, 4, 1, 2},
};

/* o' from the table; false when the merge keeps e as it is. */
bool sMergeTableOrientation(int32_t nNew, int32_t nExisting, int32_t* pnResult) {
    if (nNew == ORIENTATION_DOOR_LEFT || nNew == ORIENTATION_DOOR_RIGHT || nNew == DRLG_ORIENTATION_SHADOW) {
        return false;
    }
    if (nNew < 0 || nNew > MERGE_LAST_ORIENTATION) {
        /* The rows cover orientations 0 to 17: a merge of any other, 18
         * and 19 among them, keeps e as it is. */
        return false;
    }
    bool bRow = nNew >= 1 && nNew <= 7 && nNew != ORIENTATION_COMPANION;
    if (!bRow) {
        *pnResult = nNew;
        return true;
    }
    if (nExisting < 1 || nExisting > 6) {
        return false;
    }
    *pnResult = sgnMergeTable[nNew][nExisting];
    return true;
}

inline bool sShown(const DRLG_TILE_STRUCT* ptTile) {
    return !(ptTile->dwFlags & DRLG_TILE_FLAG_HIDDEN);
}

/* A map holds a record's graphic only while the record is shown, as the
 * stamping of a whole map does. After a merge changed e's graphic (it had
 * hWas) or its visibility, N's map follows: the old graphic leaves it if it
 * was shown, the new one enters it if e is shown now. The null graphic has
 * no sub-tile bits, so it stands for "nothing" on either side. */
void sMergeCollision(DRLG_ROOM_STRUCT* ptNear, const DRLG_TILE_STRUCT* ptTile, HGARVICTILE hWas, bool bWasShown) {
    bool bShown = sShown(ptTile);
    if (!ptNear->hRoom || (!bWasShown && !bShown) || (bWasShown && bShown && hWas == ptTile->hTile)) {
        return;
    }
    DRLG_TILE_STRUCT tWas = *ptTile;
    tWas.hTile = bWasShown ? hWas : nullptr;
    CollisionReplaceTile(ptNear->hRoom, &tWas, bShown ? ptTile->hTile : nullptr);
}

/* Hides a record of N and takes its graphic out of N's collision map. */
void sHideMerged(DRLG_ROOM_STRUCT* ptNear, DRLG_TILE_STRUCT* ptTile) {
    bool bWasShown = sShown(ptTile);
    ptTile->dwFlags |= MERGE_CORNER_FLAGS;
    sMergeCollision(ptNear, ptTile, ptTile->hTile, bWasShown);
}

/* The orientation-4 companion of a corner record e of N: the record at e's
 * place that stands right before e on N's border chain. */
DRLG_TILE_STRUCT* sCornerCompanion(DRLG_ROOM_STRUCT* ptNear, const DRLG_TILE_STRUCT* ptCorner) {
    for (DRLG_TILE_LIST_STRUCT* ptList = ptNear->ptDrlgTiles->ptBorderFirst; ptList; ptList = ptList->ptNext) {
        for (DRLG_TILE_STRUCT* ptEach = ptList->ptFirst; ptEach; ptEach = ptEach->ptNext) {
            if (ptEach->ptNext == ptCorner && ptEach->nOrientation == ORIENTATION_COMPANION &&
                ptEach->nTileX == ptCorner->nTileX && ptEach->nTileY == ptCorner->nTileY) {
                return ptEach;
            }
        }
    }
    return nullptr;
}

/* Merges this room's border tile into e (ptTile) of the near room; nDoorDraw
 * is the door draw this room made for the cell, or DOOR_DRAW_NOW. */
void sDrlgRoomTileMerge(DRLG_ROOM_STRUCT* ptRoom, DRLG_ROOM_STRUCT* ptNear, DRLG_TILE_STRUCT* ptTile,
                        int32_t nOrientation, uint32_t dwWord, int32_t nX, int32_t nY, int32_t nDoorDraw) {
    const bool bWasShown = sShown(ptTile);
    const HGARVICTILE hWas = ptTile->hTile;
    if (ptTile->dwFlags & DRLG_TILE_FLAG_MERGE) {
        if (sIsDoor(ptTile->nOrientation)) {
            sDrlgRoomTileSetFlags(ptRoom, ptTile, nX, nY, dwWord, ptTile->nOrientation, nDoorDraw);
            sMergeCollision(ptNear, ptTile, hWas, bWasShown);
        }
        return;
    }
    int32_t nResult = nOrientation;
    if (dwWord & DRLG_TILEWORD_MERGE) {
        nResult = nOrientation;
    } else if (sIsDoor(nOrientation)) {
        if (nX != ptRoom->tCoords.nTileX && nY != ptRoom->tCoords.nTileY &&
            !sMergeTableOrientation(nOrientation, ptTile->nOrientation, &nResult)) {
            return;
        }
    } else if (sIsDoor(ptTile->nOrientation)) {
        if (nX == ptNear->tCoords.nTileX || nY == ptNear->tCoords.nTileY) {
            return;
        }
        if (!sMergeTableOrientation(nOrientation, ptTile->nOrientation, &nResult)) {
            return;
        }
    } else if (!sMergeTableOrientation(nOrientation, ptTile->nOrientation, &nResult)) {
        return;
    }

    if (nResult == ORIENTATION_CORNER && ptTile->nOrientation != ORIENTATION_CORNER) {
        /* The corner replaces e, which stays hidden: the merge ends here, so
         * nothing re-picks, re-stamps or shows it again. */
        sHideMerged(ptNear, ptTile);
        sDrlgRoomTileAddBorder(ptRoom, BORDER_WALL, ORIENTATION_CORNER, dwWord, nX, nY);
        return;
    }
    if (ptTile->nOrientation == ORIENTATION_CORNER && nResult != ORIENTATION_CORNER) {
        /* e stops being a corner: its companion goes with it. */
        DRLG_TILE_STRUCT* ptCompanion = sCornerCompanion(ptNear, ptTile);
        if (ptCompanion) {
            sHideMerged(ptNear, ptCompanion);
        }
    }
    bool bBlank = ptTile->nOrientation == DRLG_ORIENTATION_FLOOR && GarvicTileGetMainIndex(ptTile->hTile) == BLANK_MAIN &&
                  GarvicTileGetSubIndex(ptTile->hTile) == 0;
    if (nResult != ptTile->nOrientation || bBlank) {
        ptTile->hTile = DrlgRoomTilePickTile(ptNear, nResult, dwWord);
        ptTile->nOrientation = nResult;
    }
    sDrlgRoomTileSetFlags(ptRoom, ptTile, nX, nY, dwWord, ptTile->nOrientation, nDoorDraw);
    /* The new word may also hide e or show it: the map is brought along once
     * the flags are known. */
    sMergeCollision(ptNear, ptTile, hWas, bWasShown);
}

/* Whether a visible warp wall made here would bring its lit version (the
 * conditions of sDrlgRoomTileAddWarp, without its warnings). */
bool sWarpMakesLit(DRLG_ROOM_STRUCT* ptRoom, uint32_t dwWord, int32_t nRelX, int32_t nRelY) {
    int32_t nSlot = DrlgTileWordMain(dwWord);
    if (!sFindWarp(ptRoom, nSlot)) {
        return false;
    }
    WARP_DEF_STRUCT* ptWarpDef = sWarpDefForSlot(ptRoom, nSlot);
    if (!ptWarpDef) {
        return false;
    }
    int32_t nSub = DrlgTileWordSub(dwWord);
    if ((nSub == 0 || nSub == WARP_LIT_SUB) && sInExtraCell(ptRoom, nRelX, nRelY)) {
        return false;
    }
    return ptWarpDef->nLitVersion != 0;
}

/* The draws of sDrlgRoomTileAddBorder for this cell, in its order, without
 * the records: the graphic, the door draw, the corner's companion, the lit
 * version of a warp. Returns the door draw, or DOOR_DRAW_NOW when making
 * the record would draw none. */
int32_t sDrawBorderRecord(DRLG_ROOM_STRUCT* ptRoom, BORDER_KIND eKind, int32_t nOrientation, uint32_t dwWord,
                          int32_t nX, int32_t nY) {
    if (sBorderMakesNothing(ptRoom, nOrientation, nX, nY)) {
        return DOOR_DRAW_NOW;
    }
    const DRLG_COORD_STRUCT& tRect = ptRoom->tCoords;
    DrlgRoomTilePickTile(ptRoom, nOrientation, dwWord);
    if (eKind != BORDER_WALL) {
        return DOOR_DRAW_NOW;
    }
    int32_t nDoorDraw = DOOR_DRAW_NOW;
    if (sIsDoor(nOrientation)) {
        int32_t nGameX = 0, nGameY = 0;
        const DOOR_ROW_STRUCT* ptRow = sDoorRow(ptRoom, nX, nY, dwWord, nOrientation, &nGameX, &nGameY);
        if (ptRow && sDoorDraws(ptRow)) {
            nDoorDraw = static_cast<int32_t>(RandomNumber(&ptRoom->tSeed, 3));
        }
    }
    if (nOrientation == ORIENTATION_CORNER) {
        DrlgRoomTilePickTile(ptRoom, ORIENTATION_COMPANION, dwWord);
    }
    if (sIsWarp(nOrientation) && sWarpMakesLit(ptRoom, dwWord, nX - tRect.nTileX, nY - tRect.nTileY)) {
        DrlgRoomTilePickTile(ptRoom, nOrientation, dwWord | WARP_LIT_WORD_BIT);
    }
    return nDoorDraw;
}

/* Shares a border tile with the first tiled near room that made it, or
 * makes it here. A floor looks among the near rooms' floors, a wall or a
 * shadow among their walls and shadows, whatever its orientation. */
void sDrlgRoomTileShare(DRLG_ROOM_STRUCT* ptRoom, BORDER_KIND eKind, int32_t nOrientation, uint32_t dwWord,
                        int32_t nX, int32_t nY) {
    int32_t bFloor = eKind == BORDER_FLOOR;
    uint32_t dwVariant = sVariant(dwWord) + 1;
    for (int32_t ii = 0; ii < ptRoom->nNearRooms; ++ii) {
        DRLG_ROOM_STRUCT* ptNear = ptRoom->pptNearRooms[ii];
        if (!ptNear || ptNear == ptRoom || !ptNear->ptDrlgTiles) {
            continue;
        }
        const DRLG_COORD_STRUCT& tRect = ptNear->tCoords;
        if (nX < tRect.nTileX || nX > tRect.nTileX + tRect.nSizeTileX || nY < tRect.nTileY ||
            nY > tRect.nTileY + tRect.nSizeTileY) {
            continue;
        }
        for (DRLG_TILE_LIST_STRUCT* ptList = ptNear->ptDrlgTiles->ptBorderFirst; ptList; ptList = ptList->ptNext) {
            if (ptList->bFloor != bFloor) {
                continue;
            }
            for (DRLG_TILE_STRUCT* ptTile = ptList->ptFirst; ptTile; ptTile = ptTile->ptNext) {
                if (tRect.nTileX + ptTile->nTileX != nX || tRect.nTileY + ptTile->nTileY != nY) {
                    continue;
                }
                uint32_t dwTileVariant =
                    (ptTile->dwFlags & DRLG_TILE_FLAG_VARIANT_MASK) >> DRLG_TILE_FLAG_VARIANT_SHIFT;
                if (ptTile->nOrientation != ORIENTATION_COMPANION &&
                    (ptTile->nOrientation == DRLG_ORIENTATION_SHADOW || !(dwWord & DRLG_TILEWORD_SHADOW)) &&
                    (dwTileVariant == 0 || dwTileVariant == dwVariant)) {
                    /* This room draws for the cell what it draws when it makes
                     * the record, whoever made it, so that its later draws
                     * never depend on which neighbours were built before it.
                     * The values are dropped, but for the door draw, which
                     * places the door's object when the merge places it. A
                     * draw the merge needs beyond these (the graphics of a
                     * corner it makes here) is taken from where the seed
                     * stands, and the seed is put back. */
                    int32_t nDoorDraw = sDrawBorderRecord(ptRoom, eKind, nOrientation, dwWord, nX, nY);
                    const SEED_STRUCT tSeed = ptRoom->tSeed;
                    sDrlgRoomTileMerge(ptRoom, ptNear, ptTile, nOrientation, dwWord, nX, nY, nDoorDraw);
                    ptRoom->tSeed = tSeed;
                    return;
                }
            }
        }
    }
    sDrlgRoomTileAddBorder(ptRoom, eKind, nOrientation, dwWord, nX, nY);
}

/* ---- Walks -------------------------------------------------------------------------- */

void sWalkSize(const DRLG_ROOM_STRUCT* ptRoom, int32_t bNoExtraColumn, int32_t bNoExtraRow, int32_t* pnWidth,
               int32_t* pnHeight) {
    *pnWidth = ptRoom->tCoords.nSizeTileX + (bNoExtraColumn ? 0 : 1);
    *pnHeight = ptRoom->tCoords.nSizeTileY + (bNoExtraRow ? 0 : 1);
}

/* Tiling adds preset units to the room's list: the objects of its doors,
 * the room-tile units of its warps and the units of its substituted
 * clusters. The list is the room's for its whole life and goes to the host
 * once, so a room tiled again drops what this build pushed in front of the
 * list (pushes only go on the front): after untiling and tiling again the
 * list is the one the first tiling left. The draws are made all the same.
 * A preset room's grids also bring in the units of its region that stand in
 * it, but those leave the region at the first build, so none come later. */
void sDropRepeatedUnits(DRLG_ROOM_STRUCT* ptRoom, DRLG_PRESET_UNIT_STRUCT* ptKept) {
    if (!(ptRoom->dwFlags & DRLG_ROOM_FLAG_TILE_UNITS) || ptRoom->ptPresetUnits == ptKept) {
        return;
    }
    DRLG_PRESET_UNIT_STRUCT* ptRepeated = ptRoom->ptPresetUnits;
    DRLG_PRESET_UNIT_STRUCT* ptLast = ptRepeated;
    while (ptLast->ptNext != ptKept) {
        ptLast = ptLast->ptNext;
    }
    ptLast->ptNext = nullptr;
    ptRoom->ptPresetUnits = ptKept;
    DrlgFreePresetUnits(sPool(ptRoom), &ptRepeated);
}

/* Frees what the tile data holds, then the tile data. */
void sFreeTiles(HMEMPOOL hMemPool, DRLG_TILES_STRUCT* ptTiles) {
    if (ptTiles->ptWalls) TovikPoolFree(hMemPool, ptTiles->ptWalls, sgszSourceFile, __LINE__, 0);
    if (ptTiles->ptFloors) TovikPoolFree(hMemPool, ptTiles->ptFloors, sgszSourceFile, __LINE__, 0);
    if (ptTiles->ptShadows) TovikPoolFree(hMemPool, ptTiles->ptShadows, sgszSourceFile, __LINE__, 0);
    for (DRLG_TILE_LIST_STRUCT* ptList = ptTiles->ptBorderFirst; ptList;) {
        DRLG_TILE_LIST_STRUCT* ptNext = ptList->ptNext;
        TovikPoolFree(hMemPool, ptList, sgszSourceFile, __LINE__, 0);
        ptList = ptNext;
    }
    for (DRLG_ANIM_TILE_STRUCT* ptAnim = ptTiles->ptAnimFirst; ptAnim;) {
        DRLG_ANIM_TILE_STRUCT* ptNext = ptAnim->ptNext;
        if (ptAnim->pptFrames) {
            TovikPoolFree(hMemPool, ptAnim->pptFrames, sgszSourceFile, __LINE__, 0);
        }
        TovikPoolFree(hMemPool, ptAnim, sgszSourceFile, __LINE__, 0);
        ptAnim = ptNext;
    }
    TovikPoolFree(hMemPool, ptTiles, sgszSourceFile, __LINE__, 0);
}

DRLG_TILE_STRUCT* sAllocArray(HMEMPOOL hMemPool, int32_t nRecords) {
    return static_cast<DRLG_TILE_STRUCT*>(DrlgAllocZeroed(
        hMemPool, sizeof(DRLG_TILE_STRUCT) * static_cast<size_t>(nRecords), sgszSourceFile, __LINE__));
}

/* A pointer into the old shadow array, moved to the same record of the new
 * one; other pointers are returned unchanged. */
DRLG_TILE_STRUCT* sRebase(DRLG_TILE_STRUCT* ptTile, uintptr_t nOldBase, uintptr_t nOldEnd, DRLG_TILE_STRUCT* ptNew) {
    uintptr_t n = reinterpret_cast<uintptr_t>(ptTile);
    if (ptTile && n >= nOldBase && n < nOldEnd) {
        return ptNew + (n - nOldBase) / sizeof(DRLG_TILE_STRUCT);
    }
    return ptTile;
}

}  // namespace

extern "C" {

/* ---- Loading, grids and lists --------------------------------------------------------- */

void DrlgRoomTileLoadFiles(DRLG_ROOM_STRUCT* ptRoom) {
    int32_t eLevelType = ptRoom->ptDrlgLevel->eLevelType;
    uint32_t dwMask = ptRoom->dwKwtMask;
    for (int32_t nFile = 0; nFile < LEVEL_TYPE_FILES && (dwMask >> nFile) != 0; ++nFile) {
        char szPath[LEVEL_FILE_PATH_LENGTH + 1];
        DataTablesGetLevelTypeFile(eLevelType, nFile, szPath);
        /* The list of a level type's files ends at its first name of one
         * character (by convention "0"), which the tables keep as no file. */
        if (szPath[0] == '\0' || szPath[1] == '\0') {
            break;
        }
        if (dwMask & (1u << nFile)) {
            GarvicLoadTileFile(&ptRoom->tTileLib, szPath);
        }
    }
    static const char* const szFixed[] = {
        "%s\\Tiles\\Act1\\Outdoors\\Blank.kwt",
        "%s\\Tiles\\Act1\\Barracks\\InvisWal.kwt",
        "%s\\Tiles\\Act1\\Barracks\\Warp.kwt",
    };
    for (const char* szFormat : szFixed) {
        char szPath[260];
        TovikFormat(szPath, sizeof(szPath), szFormat, "DATA\\GLOBAL");
        GarvicLoadTileFile(&ptRoom->tTileLib, szPath);
    }
    ptRoom->dwFlags |= DRLG_ROOM_FLAG_FILES_LOADED;
}

void DrlgRoomTileInitGrids(DRLG_ROOM_STRUCT* ptRoom) {
    RandomInitSeed(&ptRoom->tSeed, ptRoom->dwTileRandom);
    DRLG_PRESET_UNIT_STRUCT* ptKept = ptRoom->ptPresetUnits;
    if (ptRoom->eKind == DRLG_ROOM_KIND_OUTDOOR) {
        DrlgPart(DrlgPartsGet()->pfnOutRoomInitGrids, DRLG_PART_OUTDOOR_ROOMS)(ptRoom);
    } else if (ptRoom->eKind == DRLG_ROOM_KIND_PRESET) {
        DrlgPart(DrlgPartsGet()->pfnPresetInitRoomGrids, DRLG_PART_PRESET_ROOMS)(ptRoom);
    }
    sDropRepeatedUnits(ptRoom, ptKept);
}

void DrlgRoomTileInitLists(DRLG_ROOM_STRUCT* ptRoom) {
    DRLG_PRESET_UNIT_STRUCT* ptKept = ptRoom->ptPresetUnits;
    if (ptRoom->eKind == DRLG_ROOM_KIND_OUTDOOR) {
        DrlgPart(DrlgPartsGet()->pfnOutRoomInitTiles, DRLG_PART_OUTDOOR_ROOMS)(ptRoom);
    } else if (ptRoom->eKind == DRLG_ROOM_KIND_PRESET) {
        DrlgPart(DrlgPartsGet()->pfnPresetInitRoomTiles, DRLG_PART_PRESET_ROOMS)(ptRoom);
    }
    sDropRepeatedUnits(ptRoom, ptKept);
    ptRoom->dwFlags |= DRLG_ROOM_FLAG_TILED | DRLG_ROOM_FLAG_TILE_UNITS;
}

DRLG_TILES_STRUCT* DrlgRoomTileAlloc(DRLG_ROOM_STRUCT* ptRoom) {
    if (!ptRoom->ptDrlgTiles) {
        auto* ptTiles = static_cast<DRLG_TILES_STRUCT*>(
            DrlgAllocZeroed(sPool(ptRoom), sizeof(DRLG_TILES_STRUCT), sgszSourceFile, __LINE__));
        ptTiles->hMemPool = sPool(ptRoom);
        ptRoom->ptDrlgTiles = ptTiles;
    }
    return ptRoom->ptDrlgTiles;
}

void DrlgRoomTileCountGrid(DRLG_ROOM_STRUCT* ptRoom, DRLG_GRID_STRUCT* ptWordGrid, int32_t bFillFloors,
                           int32_t bNoExtraColumn, int32_t bNoExtraRow) {
    DRLG_TILES_STRUCT* ptTiles = DrlgRoomTileAlloc(ptRoom);
    int32_t nWidth, nHeight;
    sWalkSize(ptRoom, bNoExtraColumn, bNoExtraRow, &nWidth, &nHeight);
    int32_t nWalls = 0, nFloors = 0, nShadows = 0;
    for (int32_t y = 0; y < nHeight; ++y) {
        for (int32_t x = 0; x < nWidth; ++x) {
            uint32_t dwWord = DrlgGridGetCell(ptWordGrid, x, y);
            if (dwWord & DRLG_TILEWORD_WALL) {
                ++nWalls;
                /* A border wall may end in a merge that makes a corner here:
                 * the corner and its companion. */
                if (dwWord & DRLG_TILEWORD_BORDER) {
                    nWalls += 2;
                }
            }
            if (dwWord & DRLG_TILEWORD_FLOOR) {
                ++nFloors;
            } else if (bFillFloors && x < ptRoom->tCoords.nSizeTileX && y < ptRoom->tCoords.nSizeTileY) {
                ++nFloors;
            }
            if (dwWord & DRLG_TILEWORD_SHADOW) {
                ++nShadows;
            }
        }
    }
    /* A capacity is the size of its array once that exists: counting only
     * sizes arrays still to be made. */
    if (!ptTiles->ptWalls) ptTiles->nWallsMax += nWalls;
    if (!ptTiles->ptFloors) ptTiles->nFloorsMax += nFloors;
    if (!ptTiles->ptShadows) ptTiles->nShadowsMax += nShadows;
}

void DrlgRoomTileCountExtras(DRLG_ROOM_STRUCT* ptRoom, DRLG_GRID_STRUCT* ptWordGrid,
                             DRLG_GRID_STRUCT* ptOrientationGrid, int32_t bNoExtraColumn, int32_t bNoExtraRow) {
    DRLG_TILES_STRUCT* ptTiles = DrlgRoomTileAlloc(ptRoom);
    int32_t nWidth, nHeight;
    sWalkSize(ptRoom, bNoExtraColumn, bNoExtraRow, &nWidth, &nHeight);
    int32_t nWalls = 0, nFloors = 0;
    for (int32_t y = 0; y < nHeight; ++y) {
        for (int32_t x = 0; x < nWidth; ++x) {
            int32_t nOrientation = static_cast<int32_t>(DrlgGridGetCell(ptOrientationGrid, x, y));
            if (nOrientation == ORIENTATION_CORNER) {
                ++nWalls;
            } else if (sIsWarp(nOrientation)) {
                if (DrlgGridGetCell(ptWordGrid, x, y) & DRLG_TILEWORD_HIDDEN) {
                    nFloors += 6;
                } else {
                    ++nWalls;
                }
            }
        }
    }
    if (!ptTiles->ptWalls) ptTiles->nWallsMax += nWalls;
    if (!ptTiles->ptFloors) ptTiles->nFloorsMax += nFloors;
}

void DrlgRoomTileAllocArrays(DRLG_ROOM_STRUCT* ptRoom) {
    DRLG_TILES_STRUCT* ptTiles = DrlgRoomTileAlloc(ptRoom);
    HMEMPOOL hMemPool = sPool(ptRoom);
    /* Records are never moved once made: an array is made once. */
    if (ptTiles->nFloorsMax > 0 && !ptTiles->ptFloors) {
        ptTiles->ptFloors = sAllocArray(hMemPool, ptTiles->nFloorsMax);
    }
    if (ptTiles->nWallsMax > 0 && !ptTiles->ptWalls) {
        ptTiles->ptWalls = sAllocArray(hMemPool, ptTiles->nWallsMax);
    }
    if (ptTiles->nShadowsMax > 0 && !ptTiles->ptShadows) {
        ptTiles->ptShadows = sAllocArray(hMemPool, ptTiles->nShadowsMax);
    }
}

void DrlgRoomTileBuildLists(DRLG_ROOM_STRUCT* ptRoom, DRLG_GRID_STRUCT* ptWordGrid,
                            DRLG_GRID_STRUCT* ptOrientationGrid, int32_t bFillFloors, int32_t bNoExtraColumn,
                            int32_t bNoExtraRow) {
    int32_t nWidth, nHeight;
    sWalkSize(ptRoom, bNoExtraColumn, bNoExtraRow, &nWidth, &nHeight);
    const DRLG_COORD_STRUCT& tRect = ptRoom->tCoords;
    for (int32_t y = 0; y < nHeight; ++y) {
        for (int32_t x = 0; x < nWidth; ++x) {
            uint32_t dwWord = DrlgGridGetCell(ptWordGrid, x, y);
            int32_t nOrientation = ptOrientationGrid ? static_cast<int32_t>(DrlgGridGetCell(ptOrientationGrid, x, y)) : 0;
            int32_t nMain = DrlgTileWordMain(dwWord);
            int32_t nSub = DrlgTileWordSub(dwWord);
            int32_t nX = tRect.nTileX + x;
            int32_t nY = tRect.nTileY + y;
            if (sIsWarp(nOrientation) && nMain >= WARP_MAX_SLOT) {
                continue;
            }
            if (nOrientation == DRLG_ORIENTATION_FLOOR && nMain == BLANK_MAIN && (nSub == 0 || nSub == 1)) {
                dwWord |= DRLG_TILEWORD_HIDDEN;
            }
            if (dwWord & DRLG_TILEWORD_HIDDEN) {
                if (sIsDoor(nOrientation)) {
                    sDrlgRoomTileAddUnits(ptRoom, nullptr, nX, nY, dwWord, nOrientation, DOOR_DRAW_NOW);
                    continue;
                }
                if (sIsWarp(nOrientation)) {
                    WARP_DEF_STRUCT* ptWarpDef = sWarpDefForSlot(ptRoom, nMain);
                    if (ptWarpDef && !sInExtraCell(ptRoom, x, y)) {
                        DrlgRoomAddPresetUnit(ptRoom, sPool(ptRoom), UNIT_ROOMTILE, nMain, 0,
                                              CELLS_PER_TILE * x + ptWarpDef->nOffsetX,
                                              CELLS_PER_TILE * y + ptWarpDef->nOffsetY);
                    }
                    sDrlgRoomTileAddHiddenWarp(ptRoom, nX, nY, dwWord);
                    continue;
                }
            }
            if (dwWord & DRLG_TILEWORD_BORDER) {
                if (dwWord & DRLG_TILEWORD_FLOOR) {
                    if (nMain == BLANK_MAIN && (nSub == 0 || nSub == 1)) {
                        dwWord &= ~DRLG_TILEWORD_MERGE;
                    }
                    sDrlgRoomTileShare(ptRoom, BORDER_FLOOR, DRLG_ORIENTATION_FLOOR, dwWord, nX, nY);
                    continue;
                }
                if (dwWord & DRLG_TILEWORD_WALL) {
                    sDrlgRoomTileShare(ptRoom, BORDER_WALL, nOrientation, dwWord, nX, nY);
                    continue;
                }
                if ((dwWord & DRLG_TILEWORD_SHADOW) && !(dwWord & DRLG_TILEWORD_HIDDEN)) {
                    sDrlgRoomTileShare(ptRoom, BORDER_SHADOW, DRLG_ORIENTATION_SHADOW, dwWord, nX, nY);
                    continue;
                }
            }
            if (dwWord & DRLG_TILEWORD_FLOOR) {
                DrlgRoomTileAddFloor(ptRoom, nullptr, nX, nY, dwWord,
                                     DrlgRoomTilePickTile(ptRoom, DRLG_ORIENTATION_FLOOR, dwWord));
            } else if (bFillFloors && x < tRect.nSizeTileX && y < tRect.nSizeTileY) {
                uint32_t dwFill = (dwWord & ~DRLG_TILEWORD_MERGE) | DRLG_TILEWORD_HIDDEN;
                uint32_t dwSub = ptRoom->ptDrlgLevel->eLevelId == BLANK_SUB_LEVEL ? 1u : 0u;
                uint32_t dwPick = (static_cast<uint32_t>(BLANK_MAIN) << DRLG_TILEWORD_MAIN_SHIFT) |
                                  (dwSub << DRLG_TILEWORD_SUB_SHIFT);
                DrlgRoomTileAddFloor(ptRoom, nullptr, nX, nY, dwFill,
                                     DrlgRoomTilePickTile(ptRoom, DRLG_ORIENTATION_FLOOR, dwPick));
            }
            if (dwWord & DRLG_TILEWORD_WALL) {
                DRLG_TILE_STRUCT* ptTile = DrlgRoomTileAddWall(ptRoom, nullptr, nX, nY, dwWord,
                                                               DrlgRoomTilePickTile(ptRoom, nOrientation, dwWord),
                                                               nOrientation);
                if (sIsWarp(nOrientation)) {
                    sDrlgRoomTileAddWarp(ptRoom, ptTile, dwWord, nOrientation);
                }
            }
            if (dwWord & DRLG_TILEWORD_SHADOW) {
                DrlgRoomTileAddShadow(ptRoom, nullptr, nX, nY, dwWord,
                                      DrlgRoomTilePickTile(ptRoom, DRLG_ORIENTATION_SHADOW, dwWord));
            }
        }
    }
}

/* ---- Records ---------------------------------------------------------------------- */

DRLG_TILE_STRUCT* DrlgRoomTileAddWall(DRLG_ROOM_STRUCT* ptRoom, DRLG_TILE_STRUCT** pptChain, int32_t nX,
                                      int32_t nY, uint32_t dwWord, HGARVICTILE hTile, int32_t nOrientation) {
    DRLG_TILES_STRUCT* ptTiles = DrlgRoomTileAlloc(ptRoom);
    DRLG_TILE_STRUCT* ptTile = sAddRecord(ptRoom, sTakeSlot(ptTiles->ptWalls, &ptTiles->nWalls, ptTiles->nWallsMax),
                                          pptChain, nX, nY, dwWord, hTile, nOrientation);
    if (nOrientation == ORIENTATION_CORNER) {
        HGARVICTILE hCompanion = DrlgRoomTilePickTile(ptRoom, ORIENTATION_COMPANION, dwWord);
        DrlgRoomTileAddWall(ptRoom, pptChain, nX, nY, dwWord, hCompanion, ORIENTATION_COMPANION);
    }
    return ptTile;
}

DRLG_TILE_STRUCT* DrlgRoomTileAddFloor(DRLG_ROOM_STRUCT* ptRoom, DRLG_TILE_STRUCT** pptChain, int32_t nX,
                                       int32_t nY, uint32_t dwWord, HGARVICTILE hTile) {
    DRLG_TILES_STRUCT* ptTiles = DrlgRoomTileAlloc(ptRoom);
    return sAddRecord(ptRoom, sTakeSlot(ptTiles->ptFloors, &ptTiles->nFloors, ptTiles->nFloorsMax), pptChain, nX,
                      nY, dwWord, hTile, DRLG_ORIENTATION_FLOOR);
}

DRLG_TILE_STRUCT* DrlgRoomTileAddShadow(DRLG_ROOM_STRUCT* ptRoom, DRLG_TILE_STRUCT** pptChain, int32_t nX,
                                        int32_t nY, uint32_t dwWord, HGARVICTILE hTile) {
    DRLG_TILES_STRUCT* ptTiles = DrlgRoomTileAlloc(ptRoom);
    return sAddRecord(ptRoom, sTakeSlot(ptTiles->ptShadows, &ptTiles->nShadows, ptTiles->nShadowsMax), pptChain,
                      nX, nY, dwWord, hTile, DRLG_ORIENTATION_SHADOW);
}

void DrlgRoomTilePlaceShadow(DRLG_ROOM_STRUCT* ptRoom, int32_t nX, int32_t nY, uint32_t dwWord) {
    HGARVICTILE hTile = DrlgRoomTilePickTile(ptRoom, DRLG_ORIENTATION_SHADOW, dwWord);
    DrlgRoomTileAddShadow(ptRoom, nullptr, nX, nY, dwWord, hTile);
}

HGARVICTILE DrlgRoomTilePickTile(DRLG_ROOM_STRUCT* ptRoom, int32_t nOrientation, uint32_t dwWord) {
    HGARVICTILE hTiles[GARVIC_MAX_CANDIDATES];
    int32_t nSize = GarvicFindTiles(&ptRoom->tTileLib, nOrientation, DrlgTileWordMain(dwWord), DrlgTileWordSub(dwWord), hTiles,
                                    GARVIC_MAX_CANDIDATES);
    if (nSize <= 0) {
        nSize = GarvicFindTiles(&ptRoom->tTileLib, ORIENTATION_WARP_A, 0, 0, hTiles, GARVIC_MAX_CANDIDATES);
        /* Without any candidate the tile has no graphic: every reader of a
         * record takes a null graphic as the null tile. */
        return TOVIK_WARN_TEXT(nSize > 0, "nSize") ? hTiles[0] : nullptr;
    }
    int32_t nSum = 0;
    for (int32_t ii = 0; ii < nSize; ++ii) {
        TOVIK_WARN_TEXT(hTiles[ii], "phTileArray[ii]");
        nSum += GarvicTileGetRarity(hTiles[ii]);
    }
    if (nSum <= 0) {
        return hTiles[0];
    }
    int32_t nDraw = static_cast<int32_t>(RandomNumber(&ptRoom->tSeed, nSum));
    if (nSize == 1) {
        return hTiles[0];
    }
    int32_t k = nDraw + 1;
    for (int32_t ii = 0; ii < nSize; ++ii) {
        k -= GarvicTileGetRarity(hTiles[ii]);
        if (k <= 0) {
            return hTiles[ii];
        }
    }
    return hTiles[nSize - 1];
}

void DrlgRoomTileGrowShadows(DRLG_TILES_STRUCT* ptTiles, int32_t n) {
    if (n <= 0) {
        return;
    }
    HMEMPOOL hMemPool = ptTiles->hMemPool;
    DRLG_TILE_STRUCT* ptOld = ptTiles->ptShadows;
    uintptr_t nOldBase = reinterpret_cast<uintptr_t>(ptOld);
    uintptr_t nOldEnd = nOldBase + sizeof(DRLG_TILE_STRUCT) * static_cast<size_t>(ptTiles->nShadows);
    size_t nBytes = sizeof(DRLG_TILE_STRUCT) * static_cast<size_t>(ptTiles->nShadowsMax + n);
    DRLG_TILE_STRUCT* ptNew = static_cast<DRLG_TILE_STRUCT*>(
        ptOld ? TovikPoolRealloc(hMemPool, ptOld, nBytes, sgszSourceFile, __LINE__, 0)
              : TovikPoolAlloc(hMemPool, nBytes, sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptNew);
    ptTiles->ptShadows = ptNew;
    /* Whatever pointed at a moved shadow follows it. */
    if (ptOld && ptNew != ptOld) {
        for (DRLG_TILE_LIST_STRUCT* ptList = ptTiles->ptBorderFirst; ptList; ptList = ptList->ptNext) {
            ptList->ptFirst = sRebase(ptList->ptFirst, nOldBase, nOldEnd, ptNew);
        }
        for (int32_t ii = 0; ii < ptTiles->nWalls; ++ii) {
            ptTiles->ptWalls[ii].ptNext = sRebase(ptTiles->ptWalls[ii].ptNext, nOldBase, nOldEnd, ptNew);
        }
        for (int32_t ii = 0; ii < ptTiles->nFloors; ++ii) {
            ptTiles->ptFloors[ii].ptNext = sRebase(ptTiles->ptFloors[ii].ptNext, nOldBase, nOldEnd, ptNew);
        }
        for (DRLG_ANIM_TILE_STRUCT* ptAnim = ptTiles->ptAnimFirst; ptAnim; ptAnim = ptAnim->ptNext) {
            for (int32_t ii = 0; ii < ptAnim->nFrames; ++ii) {
                ptAnim->pptFrames[ii] = sRebase(ptAnim->pptFrames[ii], nOldBase, nOldEnd, ptNew);
            }
        }
    }
    for (int32_t ii = 0; ii + 1 < ptTiles->nShadows; ++ii) {
        ptNew[ii].ptNext = &ptNew[ii + 1];
    }
    if (ptTiles->nShadows > 0) {
        ptNew[ptTiles->nShadows - 1].ptNext = nullptr;
    } else if (ptTiles->nShadowsMax + n > 0) {
        ptNew[0].ptNext = nullptr;
    }
    ptTiles->nShadowsMax += n;
}

void DrlgRoomTileFree(DRLG_ROOM_STRUCT* ptRoom) {
    if (ptRoom->ptDrlgTiles) {
        sFreeTiles(sPool(ptRoom), ptRoom->ptDrlgTiles);
        ptRoom->ptDrlgTiles = nullptr;
    }
}

void DrlgRoomTileUnTile(DRLG_ROOM_STRUCT* ptRoom, int32_t bKeepHostRoom) {
    if (!bKeepHostRoom && ptRoom->hRoom) {
        /* This releases the room, which untiles it once more from inside:
         * that nested call finds no host room, and this one then finds the
         * room no longer tiled. */
        DungeonRemoveRoom(ptRoom->hRoom->ptAct, ptRoom->hRoom);
    }
    ptRoom->hRoom = nullptr;
    DrlgLogicFreeRoom(ptRoom);
    if (!(ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED)) {
        return;
    }
    ptRoom->dwFlags &= ~DRLG_ROOM_FLAG_TILED;
    ++ptRoom->ptDrlgLevel->ptDrlg->nRoomsUntiled;
    DrlgRoomTileFree(ptRoom);
    if (ptRoom->eKind == DRLG_ROOM_KIND_OUTDOOR) {
        DrlgPart(DrlgPartsGet()->pfnOutRoomFreeGrids, DRLG_PART_OUTDOOR_ROOMS)(ptRoom);
    } else if (ptRoom->eKind == DRLG_ROOM_KIND_PRESET) {
        DrlgPart(DrlgPartsGet()->pfnPresetFreeRoomGrids, DRLG_PART_PRESET_ROOMS)(ptRoom);
    }
    for (DRLG_WARP_STRUCT* ptWarp = ptRoom->ptWarpFirst; ptWarp; ptWarp = ptWarp->ptNext) {
        ptWarp->ptLitTiles = nullptr;
        ptWarp->ptPlainTiles = nullptr;
    }
    if (bKeepHostRoom) {
        ptRoom->dwFlags |= DRLG_ROOM_FLAG_HOST_UNTILED;
    }
}

int32_t DrlgRoomTileGetCount(ROOM_STRUCT* hRoom) {
    if (!hRoom) {
        return 0;
    }
    DRLG_ROOM_STRUCT* ptRoom = DungeonGetDrlgRoom(hRoom);
    return ptRoom && ptRoom->ptDrlgTiles ? ptRoom->ptDrlgTiles->nShadows : 0;
}

}  // extern "C"
