/* Collision maps: building and stamping them from tiles, and every read,
 * set and clear of cells, rectangles and footprints across room borders. */
#include "COLLISN/Collision.h"

#include <stdint.h>
#include <string.h>

#include "DRLG/DrlgStructs.h"
#include "Platform/Garvic.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "COLLISN\\Collisn";

/* Bits stamped over a whole tile from its record's flags. */
constexpr uint16_t COLLIDE_TILE_FLAG_2 = 0x0010;

/* Game cells along each side of a tile. */
constexpr int32_t CELLS_PER_TILE = 5;

/* An inclusive rectangle of game cells (or of map cells, once made relative
 * to a map). */
struct COLLISION_RECT_STRUCT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

enum COLLISION_OP { COLLISION_OP_SET, COLLISION_OP_CLEAR };

inline void sApply(uint16_t* pwCell, uint16_t wMask, COLLISION_OP eOp) {
    if (eOp == COLLISION_OP_SET) {
        *pwCell = static_cast<uint16_t>(*pwCell | wMask);
    } else {
        *pwCell = static_cast<uint16_t>(*pwCell & ~wMask);
    }
}

/* Neighbouring cells of a cell at the end of the int range wrap round, as
 * 32-bit arithmetic does; such a cell lies in no room. */
inline int32_t sStep(int32_t nValue, int32_t nDelta) {
    return static_cast<int32_t>(static_cast<uint32_t>(nValue) + static_cast<uint32_t>(nDelta));
}

inline int32_t sClamp(int64_t nValue) {
    return nValue < INT32_MIN ? INT32_MIN : nValue > INT32_MAX ? INT32_MAX : static_cast<int32_t>(nValue);
}

/* The nSizeX x nSizeY box whose centre, rounded toward higher coordinates,
 * is (nX, nY). The edges are worked out in 64 bits and kept within the int
 * range, so no size can make them wrap past each other. nSizeX and nSizeY
 * are at least 1. */
COLLISION_RECT_STRUCT sBoxRect(int32_t nX, int32_t nY, uint32_t nSizeX, uint32_t nSizeY) {
    int64_t nLeft = static_cast<int64_t>(nX) - (nSizeX >> 1);
    int64_t nTop = static_cast<int64_t>(nY) - (nSizeY >> 1);
    return {sClamp(nLeft), sClamp(nTop), sClamp(nLeft + nSizeX - 1), sClamp(nTop + nSizeY - 1)};
}

inline bool sCoordsHold(const ROOM_COORDS_STRUCT& tCoords, int64_t nX, int64_t nY) {
    return nX >= tCoords.nGameX && nX < static_cast<int64_t>(tCoords.nGameX) + tCoords.nSizeGameX &&
           nY >= tCoords.nGameY && nY < static_cast<int64_t>(tCoords.nGameY) + tCoords.nSizeGameY;
}

/* Whether a rectangle can hold the cell, in two unsigned compares: true
 * whenever sCoordsHold is (a cell d cells past the near edge, 0 <= d < the
 * size, is d cells past it in 32-bit unsigned arithmetic too), and true
 * also for some cells that a rectangle reaching past the int range, or of
 * a negative size, does not hold. So it answers "no" for nearly every room
 * of a lookup at the cost of one test, and a "yes" is confirmed. */
inline bool sMayHold(const ROOM_COORDS_STRUCT& tCoords, int32_t nX, int32_t nY) {
    return static_cast<uint32_t>(nX) - static_cast<uint32_t>(tCoords.nGameX) <
               static_cast<uint32_t>(tCoords.nSizeGameX) &&
           static_cast<uint32_t>(nY) - static_cast<uint32_t>(tCoords.nGameY) <
               static_cast<uint32_t>(tCoords.nSizeGameY);
}

/* sCoordsHold, answered by sMayHold for the rooms that cannot hold the cell.
 * Once sMayHold says yes, the cell is held exactly when it is not before
 * the near edges and the sizes are not negative: with x >= nGameX the
 * distance x - nGameX is below 2^32, so its 32-bit value is the distance
 * itself, and with a size that is not negative the compare is then
 * x - nGameX < nSizeGameX, the far edge; the other way, a held cell has
 * both and sMayHold says yes for it. Likewise for y. */
inline bool sHolds(const ROOM_COORDS_STRUCT& tCoords, int32_t nX, int32_t nY) {
    return sMayHold(tCoords, nX, nY) && nX >= tCoords.nGameX && nY >= tCoords.nGameY &&
           (tCoords.nSizeGameX | tCoords.nSizeGameY) >= 0;
}

/* The room's map, read from the record here rather than through the room
 * layer's getter: every cell read goes through this, and a call per cell
 * was most of what a pattern test cost. The checks are the getter's and
 * then the map's own. */
inline COLLISION_MAP_STRUCT* sGetMap(ROOM_STRUCT* hRoom) {
    TOVIK_ASSERT_TEXT(hRoom, "ptRoom");
    COLLISION_MAP_STRUCT* ptCol = hRoom->ptCol;
    TOVIK_ASSERT(ptCol);
    return ptCol;
}

/* The word of a cell that the map holds. */
inline uint16_t* sMapCell(const COLLISION_MAP_STRUCT* ptCol, int32_t nX, int32_t nY) {
    return ptCol->pwCells + ptCol->pnRowOffsets[nY - ptCol->tCoords.nGameY] + (nX - ptCol->tCoords.nGameX);
}

/* The room of a cell: hRoom when it holds the cell, else the first
 * adjacent room that does (null entries skipped), else none. This is
 * DungeonTestRoomGame and then DungeonFindRoomGame, walked here on the
 * room's own fields so that a cell read makes no call. */
inline ROOM_STRUCT* sFindRoom(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    if (!hRoom) {
        return nullptr;
    }
    if (sHolds(hRoom->tCoords, nX, nY)) {
        return hRoom;
    }
    ROOM_STRUCT* const* pptAdjacent = hRoom->pptAdjRooms;
    for (uint32_t ii = 0, nAdjacent = hRoom->nAdjRooms; ii < nAdjacent; ++ii) {
        ROOM_STRUCT* hAdjacent = pptAdjacent[ii];
        if (hAdjacent && sHolds(hAdjacent->tCoords, nX, nY)) {
            return hAdjacent;
        }
    }
    return nullptr;
}

/* ------------------------------------------------------------------------ */
/* Single cells                                                             */
/* ------------------------------------------------------------------------ */

uint16_t sCollisionGetMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask) {
    TOVIK_ASSERT(hRoom);
    ROOM_STRUCT* hCellRoom = sFindRoom(hRoom, nX, nY);
    if (!hCellRoom) {
        return COLLIDE_OUTSIDE;
    }
    return static_cast<uint16_t>(*sMapCell(sGetMap(hCellRoom), nX, nY) & wMask);
}

void sCollisionApplyMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask, COLLISION_OP eOp) {
    ROOM_STRUCT* hCellRoom = sFindRoom(hRoom, nX, nY);
    if (hCellRoom) {
        sApply(sMapCell(sGetMap(hCellRoom), nX, nY), wMask, eOp);
    }
}

/* The plus: the cell, then left, right, above, below. */
constexpr int32_t sgnPlusX[5] = {0, -1, 1, 0, 0};
constexpr int32_t sgnPlusY[5] = {0, 0, 0, -1, 1};

uint16_t sCollisionGetPlusMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask) {
    uint16_t wResult = 0;
    for (int ii = 0; ii < 5; ++ii) {
        wResult = static_cast<uint16_t>(
            wResult | sCollisionGetMask(hRoom, sStep(nX, sgnPlusX[ii]), sStep(nY, sgnPlusY[ii]), wMask));
    }
    return wResult;
}

void sCollisionApplyPlusMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask, COLLISION_OP eOp) {
    for (int ii = 0; ii < 5; ++ii) {
        sCollisionApplyMask(hRoom, sStep(nX, sgnPlusX[ii]), sStep(nY, sgnPlusY[ii]), wMask, eOp);
    }
}

/* ------------------------------------------------------------------------ */
/* Rectangles                                                               */
/* ------------------------------------------------------------------------ */

/* Cuts the rectangle against the room that holds its top-left cell: the
 * part inside the room, the strip to its right (full height, so it owns the
 * bottom-right corner) and the strip below the first part (only as wide as
 * the first part). Returns the number of pieces. */
int sCollisionSplitRect(ROOM_STRUCT* hRoom, const COLLISION_RECT_STRUCT* ptRect,
                        COLLISION_RECT_STRUCT atPieces[COL_NUM_ROOM_RECTS]) {
    TOVIK_ASSERT(ptRect->top <= ptRect->bottom);
    TOVIK_ASSERT(ptRect->left <= ptRect->right);
    TOVIK_ASSERT_TEXT(hRoom, "ptRoom");
    TOVIK_ASSERT_TEXT(sCoordsHold(hRoom->tCoords, ptRect->left, ptRect->top),
                      "DungeonTestRoomGame(hRoom, ptRect->left, ptRect->top)");
    const ROOM_COORDS_STRUCT& tCoords = sGetMap(hRoom)->tCoords;
    int nNumRoomRects = 1;
    atPieces[0] = *ptRect;
    int64_t nRightEdge = static_cast<int64_t>(tCoords.nGameX) + tCoords.nSizeGameX;
    if (ptRect->right >= nRightEdge) {
        /* The edge lies after the left cell, so it is an int. */
        atPieces[0].right = static_cast<int32_t>(nRightEdge - 1);
        atPieces[nNumRoomRects++] = {static_cast<int32_t>(nRightEdge), ptRect->top, ptRect->right,
                                     ptRect->bottom};
    }
    int64_t nBottomEdge = static_cast<int64_t>(tCoords.nGameY) + tCoords.nSizeGameY;
    if (ptRect->bottom >= nBottomEdge) {
        atPieces[0].bottom = static_cast<int32_t>(nBottomEdge - 1);
        atPieces[nNumRoomRects++] = {atPieces[0].left, static_cast<int32_t>(nBottomEdge), atPieces[0].right,
                                     ptRect->bottom};
    }
    TOVIK_ASSERT(nNumRoomRects <= COL_NUM_ROOM_RECTS);
    return nNumRoomRects;
}

/* A piece that the map holds, made relative to the map. */
COLLISION_RECT_STRUCT sMapRect(const COLLISION_MAP_STRUCT* ptCol, const COLLISION_RECT_STRUCT& tPiece) {
    COLLISION_RECT_STRUCT tRelative = {
        sClamp(static_cast<int64_t>(tPiece.left) - ptCol->tCoords.nGameX),
        sClamp(static_cast<int64_t>(tPiece.top) - ptCol->tCoords.nGameY),
        sClamp(static_cast<int64_t>(tPiece.right) - ptCol->tCoords.nGameX),
        sClamp(static_cast<int64_t>(tPiece.bottom) - ptCol->tCoords.nGameY),
    };
    const COLLISION_RECT_STRUCT* ptRect = &tRelative;
    TOVIK_ASSERT(ptRect->top >= 0);
    TOVIK_ASSERT(ptRect->left >= 0);
    TOVIK_ASSERT(ptRect->bottom < ptCol->tCoords.nSizeGameY);
    TOVIK_ASSERT(ptRect->right < ptCol->tCoords.nSizeGameX);
    return tRelative;
}

uint16_t sMapGetRect(const COLLISION_MAP_STRUCT* ptCol, const COLLISION_RECT_STRUCT& tPiece, uint16_t wMask) {
    COLLISION_RECT_STRUCT tRect = sMapRect(ptCol, tPiece);
    uint16_t wResult = 0;
    for (int32_t nRow = tRect.top; nRow <= tRect.bottom; ++nRow) {
        const uint16_t* pwRow = ptCol->pwCells + ptCol->pnRowOffsets[nRow];
        for (int32_t nColumn = tRect.left; nColumn <= tRect.right; ++nColumn) {
            wResult = static_cast<uint16_t>(wResult | pwRow[nColumn]);
        }
    }
    return static_cast<uint16_t>(wResult & wMask);
}

void sMapApplyRect(const COLLISION_MAP_STRUCT* ptCol, const COLLISION_RECT_STRUCT& tPiece, uint16_t wMask,
                   COLLISION_OP eOp) {
    COLLISION_RECT_STRUCT tRect = sMapRect(ptCol, tPiece);
    for (int32_t nRow = tRect.top; nRow <= tRect.bottom; ++nRow) {
        uint16_t* pwRow = ptCol->pwCells + ptCol->pnRowOffsets[nRow];
        for (int32_t nColumn = tRect.left; nColumn <= tRect.right; ++nColumn) {
            sApply(&pwRow[nColumn], wMask, eOp);
        }
    }
}

/* The part of the rectangle in which a cell looked up from hRoom can lie in
 * a room at all: the rectangle clipped to the box around hRoom and its
 * adjacent rooms (edges exclusive on the far side). False when nothing is
 * left. A cell-by-cell walk over only this part visits every cell that a
 * walk over the whole rectangle would find in a room, so a huge rectangle
 * costs no more than the rooms it can touch. */
bool sReachablePart(ROOM_STRUCT* hRoom, const COLLISION_RECT_STRUCT* ptRect, int64_t* pnLeft, int64_t* pnTop,
                    int64_t* pnRight, int64_t* pnBottom) {
    int64_t nLeft = INT64_MAX, nTop = INT64_MAX, nRight = INT64_MIN, nBottom = INT64_MIN;
    auto sInclude = [&](const ROOM_STRUCT* hInclude) {
        const ROOM_COORDS_STRUCT& tCoords = hInclude->tCoords;
        if (tCoords.nSizeGameX <= 0 || tCoords.nSizeGameY <= 0) {
            return;
        }
        nLeft = nLeft < tCoords.nGameX ? nLeft : tCoords.nGameX;
        nTop = nTop < tCoords.nGameY ? nTop : tCoords.nGameY;
        int64_t nFarX = static_cast<int64_t>(tCoords.nGameX) + tCoords.nSizeGameX;
        int64_t nFarY = static_cast<int64_t>(tCoords.nGameY) + tCoords.nSizeGameY;
        nRight = nRight > nFarX ? nRight : nFarX;
        nBottom = nBottom > nFarY ? nBottom : nFarY;
    };
    sInclude(hRoom);
    ROOM_STRUCT** pptAdjacent = nullptr;
    uint32_t nAdjacent = 0;
    DungeonGetAdjacentRooms(hRoom, &pptAdjacent, &nAdjacent);
    for (uint32_t ii = 0; ii < nAdjacent; ++ii) {
        if (pptAdjacent[ii]) {
            sInclude(pptAdjacent[ii]);
        }
    }
    *pnLeft = nLeft > ptRect->left ? nLeft : ptRect->left;
    *pnTop = nTop > ptRect->top ? nTop : ptRect->top;
    *pnRight = nRight - 1 < ptRect->right ? nRight - 1 : ptRect->right;
    *pnBottom = nBottom - 1 < ptRect->bottom ? nBottom - 1 : ptRect->bottom;
    return *pnLeft <= *pnRight && *pnTop <= *pnBottom;
}

uint16_t sCollisionGetRectMask(ROOM_STRUCT* hRoom, const COLLISION_RECT_STRUCT* ptRect, uint16_t wMask) {
    TOVIK_ASSERT(hRoom);
    ROOM_STRUCT* hStart = sFindRoom(hRoom, ptRect->left, ptRect->top);
    if (!hStart) {
        /* The top-left cell lies in no room: cell by cell, starting from the
         * outside word. */
        uint16_t wResult = COLLIDE_OUTSIDE;
        int64_t nLeft, nTop, nRight, nBottom;
        if (sReachablePart(hRoom, ptRect, &nLeft, &nTop, &nRight, &nBottom)) {
            for (int64_t nY = nTop; nY <= nBottom; ++nY) {
                for (int64_t nX = nLeft; nX <= nRight; ++nX) {
                    ROOM_STRUCT* hCellRoom =
                        sFindRoom(hRoom, static_cast<int32_t>(nX), static_cast<int32_t>(nY));
                    if (hCellRoom) {
                        wResult = static_cast<uint16_t>(
                            wResult | (*sMapCell(sGetMap(hCellRoom), static_cast<int32_t>(nX),
                                                 static_cast<int32_t>(nY)) &
                                       wMask));
                    }
                }
            }
        }
        return wResult;
    }
    COLLISION_RECT_STRUCT atPieces[COL_NUM_ROOM_RECTS];
    int nPieces = sCollisionSplitRect(hStart, ptRect, atPieces);
    uint16_t wResult = sMapGetRect(sGetMap(hStart), atPieces[0], wMask);
    for (int ii = 1; ii < nPieces; ++ii) {
        wResult = static_cast<uint16_t>(wResult | sCollisionGetRectMask(hStart, &atPieces[ii], wMask));
    }
    return wResult;
}

void sCollisionApplyRectMask(ROOM_STRUCT* hRoom, const COLLISION_RECT_STRUCT* ptRect, uint16_t wMask,
                             COLLISION_OP eOp) {
    if (!hRoom) {
        return;
    }
    ROOM_STRUCT* hStart = sFindRoom(hRoom, ptRect->left, ptRect->top);
    if (!hStart) {
        int64_t nLeft, nTop, nRight, nBottom;
        if (sReachablePart(hRoom, ptRect, &nLeft, &nTop, &nRight, &nBottom)) {
            for (int64_t nY = nTop; nY <= nBottom; ++nY) {
                for (int64_t nX = nLeft; nX <= nRight; ++nX) {
                    ROOM_STRUCT* hCellRoom =
                        sFindRoom(hRoom, static_cast<int32_t>(nX), static_cast<int32_t>(nY));
                    if (hCellRoom) {
                        sApply(
                            sMapCell(sGetMap(hCellRoom), static_cast<int32_t>(nX), static_cast<int32_t>(nY)),
                            wMask, eOp);
                    }
                }
            }
        }
        return;
    }
    COLLISION_RECT_STRUCT atPieces[COL_NUM_ROOM_RECTS];
    int nPieces = sCollisionSplitRect(hStart, ptRect, atPieces);
    sMapApplyRect(sGetMap(hStart), atPieces[0], wMask, eOp);
    for (int ii = 1; ii < nPieces; ++ii) {
        sCollisionApplyRectMask(hStart, &atPieces[ii], wMask, eOp);
    }
}

/* ------------------------------------------------------------------------ */
/* Footprints                                                               */
/* ------------------------------------------------------------------------ */

inline COLLISION_RECT_STRUCT sBox3(int32_t nX, int32_t nY) { return sBoxRect(nX, nY, 3, 3); }

void sCollisionApplySizeMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t nSize, uint16_t wMask,
                             COLLISION_OP eOp) {
    /* Unsigned, so that a negative size is out of range too. */
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nSize) < NUM_COLLISION_SIZES, "nSize < NUM_COLLISION_SIZES");
    if (!hRoom) {
        return;
    }
    switch (nSize) {
        case 1:
            sCollisionApplyMask(hRoom, nX, nY, wMask, eOp);
            break;
        case 2:
            sCollisionApplyPlusMask(hRoom, nX, nY, wMask, eOp);
            break;
        case 3: {
            COLLISION_RECT_STRUCT tRect = sBox3(nX, nY);
            sCollisionApplyRectMask(hRoom, &tRect, wMask, eOp);
            break;
        }
        default: /* size 0 marks no cell */
            break;
    }
}

void sCollisionApplyPatternMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t ePattern, uint16_t wMask,
                                COLLISION_OP eOp) {
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(ePattern) < NUM_COLPAT, "ePattern < NUM_COLPAT");
    if (!hRoom) {
        return;
    }
    switch (ePattern) {
        case 1:
            sCollisionApplyPlusMask(hRoom, nX, nY, wMask, eOp);
            if (wMask) {
                sCollisionApplyMask(hRoom, nX, nY, COLLIDE_UNIT, eOp);
            }
            break;
        case 2: {
            COLLISION_RECT_STRUCT tRect = sBox3(nX, nY);
            sCollisionApplyRectMask(hRoom, &tRect, wMask, eOp);
            if (wMask) {
                sCollisionApplyPlusMask(hRoom, nX, nY, COLLIDE_UNIT, eOp);
            }
            break;
        }
        case 3:
            sCollisionApplyPlusMask(hRoom, nX, nY, wMask, eOp);
            break;
        default: /* pattern 0 marks nothing */
            break;
    }
}

void sCollisionApplyBoxMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint32_t nSizeX, uint32_t nSizeY,
                            uint16_t wMask, COLLISION_OP eOp) {
    if (nSizeX == 0 || nSizeY == 0) {
        return;
    }
    if (nSizeX == 1 && nSizeY == 1) {
        sCollisionApplyMask(hRoom, nX, nY, wMask, eOp);
        return;
    }
    COLLISION_RECT_STRUCT tRect = sBoxRect(nX, nY, nSizeX, nSizeY);
    sCollisionApplyRectMask(hRoom, &tRect, wMask, eOp);
}

/* Patterns 1 and 3: blocked when a plus cell has a bit of wMask, or lies
 * outside every room. */
uint16_t sCollisionTestPlus(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask) {
    if (!hRoom) {
        return 1;
    }
    const COLLISION_MAP_STRUCT* ptCol = sGetMap(hRoom);
    if (sCoordsHold(ptCol->tCoords, static_cast<int64_t>(nX) - 1, static_cast<int64_t>(nY) - 1) &&
        sCoordsHold(ptCol->tCoords, static_cast<int64_t>(nX) + 1, static_cast<int64_t>(nY) + 1)) {
        const uint16_t* pwCentre = sMapCell(ptCol, nX, nY);
        int32_t nStride = ptCol->tCoords.nSizeGameX;
        uint16_t wWords = static_cast<uint16_t>(pwCentre[0] | pwCentre[-1] | pwCentre[1] |
                                                pwCentre[-nStride] | pwCentre[nStride]);
        return (wWords & wMask) ? 1 : 0;
    }
    for (int ii = 0; ii < 5; ++ii) {
        if (sCollisionGetMask(hRoom, sStep(nX, sgnPlusX[ii]), sStep(nY, sgnPlusY[ii]), wMask)) {
            return 1;
        }
    }
    return 0;
}

/* Pattern 2: the 3 x 3 box; blocked when its top-left cell lies in no room. */
uint16_t sCollisionTestBox(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask) {
    /* A box inside hRoom is the split's only piece: read it straight. */
    if (hRoom) {
        const COLLISION_MAP_STRUCT* ptCol = sGetMap(hRoom);
        if (sCoordsHold(ptCol->tCoords, static_cast<int64_t>(nX) - 1, static_cast<int64_t>(nY) - 1) &&
            sCoordsHold(ptCol->tCoords, static_cast<int64_t>(nX) + 1, static_cast<int64_t>(nY) + 1)) {
            const uint16_t* pwCentre = sMapCell(ptCol, nX, nY);
            int32_t nStride = ptCol->tCoords.nSizeGameX;
            uint16_t wWords = 0;
            for (int32_t nRow = -1; nRow <= 1; ++nRow) {
                const uint16_t* pwRow = pwCentre + nRow * nStride;
                wWords = static_cast<uint16_t>(wWords | pwRow[-1] | pwRow[0] | pwRow[1]);
            }
            return (wWords & wMask) ? 1 : 0;
        }
    }
    COLLISION_RECT_STRUCT tRect = sBox3(nX, nY);
    ROOM_STRUCT* hStart = sFindRoom(hRoom, tRect.left, tRect.top);
    if (!hStart) {
        return 1;
    }
    COLLISION_RECT_STRUCT atPieces[COL_NUM_ROOM_RECTS];
    int nPieces = sCollisionSplitRect(hStart, &tRect, atPieces);
    if (sMapGetRect(sGetMap(hStart), atPieces[0], wMask)) {
        return 1;
    }
    for (int ii = 1; ii < nPieces; ++ii) {
        if (sCollisionGetRectMask(hStart, &atPieces[ii], wMask)) {
            return 1;
        }
    }
    return 0;
}

/* A pattern test cell by cell, each cell found through the lookups: what a
 * test near a room edge needs. Out of line, so that the straight read in
 * CollisionTestPattern stays a short leaf. */
__attribute__((noinline)) uint16_t sCollisionTestPatternCells(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY,
                                                              int32_t ePattern, uint16_t wMask) {
    switch (ePattern) {
        case 1:
        case 3:
            return sCollisionTestPlus(hRoom, nX, nY, wMask);
        case 2:
            return sCollisionTestBox(hRoom, nX, nY, wMask);
        default: /* the masked word itself, not 0 or 1 */
            return sCollisionGetMask(hRoom, nX, nY, wMask);
    }
}

/* The footprints of cells whose footprint reaches past their room's map.
 * The general forms answer cell by cell or piece by piece, returning at the
 * first blocked one; the lookups they make read nothing but room records,
 * and the only thing that can happen on the way is a fatal assertion (a
 * room found without a map, a piece outside the map of its room). So the
 * forms below read every word and test the mask once, which gives the same
 * answer whenever no assertion could fire; when one could, they hand the
 * test to the general form, which then fires it exactly where it did. */

/* The first room of hRoom's adjacency array that holds the cell (null
 * entries skipped), else none: sFindRoom once hRoom itself is known not to
 * hold the cell, so that the array's first entry, where room creation puts
 * the room itself, is passed over when it is hRoom. */
inline ROOM_STRUCT* sFindAdjacentRoom(const ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    ROOM_STRUCT* const* pptAdjacent = hRoom->pptAdjRooms;
    const uint32_t nAdjacent = hRoom->nAdjRooms;
    for (uint32_t ii = (nAdjacent && pptAdjacent[0] == hRoom) ? 1 : 0; ii < nAdjacent; ++ii) {
        ROOM_STRUCT* hAdjacent = pptAdjacent[ii];
        if (hAdjacent && sHolds(hAdjacent->tCoords, nX, nY)) {
            return hAdjacent;
        }
    }
    return nullptr;
}

/* What sPlusOtherCell yields beside a cell's word: the cell lies in no
 * room, or its room has no map. */
constexpr uint32_t PLUS_CELL_OUTSIDE = 0x10000;
constexpr uint32_t PLUS_CELL_NO_MAP = 0x20000;

/* A plus cell that hRoom does not hold: the word of the cell in the room of
 * hRoom's array that holds it, else why the general form must answer. Out
 * of line, so that the plus itself stays a short run of straight reads. */
__attribute__((noinline)) uint32_t sPlusOtherCell(const ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    ROOM_STRUCT* hCellRoom = sFindAdjacentRoom(hRoom, nX, nY);
    if (!hCellRoom) {
        return PLUS_CELL_OUTSIDE;
    }
    const COLLISION_MAP_STRUCT* ptCol = hCellRoom->ptCol;
    if (!ptCol) {
        return PLUS_CELL_NO_MAP;
    }
    return *sMapCell(ptCol, nX, nY);
}

/* The answer of a plus whose cell lies in no room (1) or in a room without
 * a map (the general form's). */
__attribute__((noinline)) uint16_t sPlusDecided(uint32_t nWord, ROOM_STRUCT* hRoom, int32_t nX, int32_t nY,
                                                uint16_t wMask) {
    return nWord == PLUS_CELL_OUTSIDE ? 1 : sCollisionTestPlus(hRoom, nX, nY, wMask);
}

/* The plus of (nX, nY) from hRoom, whose map is there, the cell well inside
 * the int range. The cells go in the general form's order, so that a cell
 * in no room answers 1 at once: every cell before it was in a room with a
 * map, so the general form gets there too, unless an earlier cell was
 * blocked, and then it answers 1 as well. */
__attribute__((noinline)) uint16_t sCollisionTestPlusAcross(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY,
                                                            uint16_t wMask) {
    const COLLISION_MAP_STRUCT* ptCol = hRoom->ptCol;
    const ROOM_COORDS_STRUCT& tCoords = hRoom->tCoords;
    uint32_t nWords = 0;
    /* hRoom holds a cell when its rectangle does; the cell is read from its
     * map, whose rows follow each other at the map's width. */
    const int64_t nColumn = static_cast<int64_t>(nX) - tCoords.nGameX;
    const int64_t nRow = static_cast<int64_t>(nY) - tCoords.nGameY;
    const int64_t nWidth = tCoords.nSizeGameX;
    const int64_t nHeight = tCoords.nSizeGameY;
    if (nColumn >= 0 && nColumn < nWidth && nRow >= 0 && nRow < nHeight) {
        /* The centre is hRoom's: its neighbours are too, but on the sides
         * that leave the room, which the lookup finds. The room's own cells
         * are read without a branch (a side that leaves reads the centre
         * again, which leaves the OR as it is), then the sides that leave
         * in the general form's order: left, right, above, below. */
        const int64_t nStride = ptCol->tCoords.nSizeGameX;
        const uint16_t* pwCentre = ptCol->pwCells + ((static_cast<int64_t>(nY) - ptCol->tCoords.nGameY) * nStride +
                                                     (static_cast<int64_t>(nX) - ptCol->tCoords.nGameX));
        const bool bLeft = nColumn >= 1, bRight = nColumn + 1 < nWidth;
        const bool bAbove = nRow >= 1, bBelow = nRow + 1 < nHeight;
        nWords = pwCentre[0] | pwCentre[bLeft ? -1 : 0] | pwCentre[bRight ? 1 : 0] |
                 pwCentre[bAbove ? -nStride : 0] | pwCentre[bBelow ? nStride : 0];
        for (uint32_t nLeaving = (bLeft ? 0u : 1u) | (bRight ? 0u : 2u) | (bAbove ? 0u : 4u) | (bBelow ? 0u : 8u);
             nLeaving != 0; nLeaving &= nLeaving - 1) {
            const int nSide = 1 + __builtin_ctz(nLeaving);
            const uint32_t nWord = sPlusOtherCell(hRoom, nX + sgnPlusX[nSide], nY + sgnPlusY[nSide]);
            if (nWord > 0xFFFF) {
                return sPlusDecided(nWord, hRoom, nX, nY, wMask);
            }
            nWords |= nWord;
        }
        return (nWords & wMask) ? 1 : 0;
    }
    /* A centre outside hRoom: each cell as the lookup finds it. */
    for (int ii = 0; ii < 5; ++ii) {
        const int32_t nCellX = nX + sgnPlusX[ii];
        const int32_t nCellY = nY + sgnPlusY[ii];
        const uint32_t nWord =
            sHolds(tCoords, nCellX, nCellY) ? *sMapCell(ptCol, nCellX, nCellY) : sPlusOtherCell(hRoom, nCellX, nCellY);
        if (nWord > 0xFFFF) {
            return sPlusDecided(nWord, hRoom, nX, nY, wMask);
        }
        nWords |= nWord;
    }
    return (nWords & wMask) ? 1 : 0;
}

/* The words of the map cells from (nColumn, nRow) to (nLastColumn,
 * nLastRow), map-relative, one to three columns and rows, all in the map.
 * They are read as the first, the first one on and the first two on, each
 * kept to the last: a cell read twice leaves the OR as it is, and no branch
 * turns on the piece's size. */
inline uint16_t sPieceWords(const COLLISION_MAP_STRUCT* ptCol, int64_t nColumn, int64_t nRow, int64_t nLastColumn,
                            int64_t nLastRow) {
    auto sUpTo = [](int64_t nValue, int64_t nLast) { return nValue < nLast ? nValue : nLast; };
    const int64_t nWidth = ptCol->tCoords.nSizeGameX;
    const int64_t nColumn1 = sUpTo(nColumn + 1, nLastColumn), nColumn2 = sUpTo(nColumn + 2, nLastColumn);
    const int64_t nRows = nLastRow - nRow; /* 0, 1 or 2 more rows */
    const uint16_t* pwRow0 = ptCol->pwCells + nRow * nWidth;
    const uint16_t* pwRow1 = pwRow0 + (nRows >= 1 ? nWidth : 0);
    const uint16_t* pwRow2 = pwRow1 + (nRows >= 2 ? nWidth : 0);
    return static_cast<uint16_t>(pwRow0[nColumn] | pwRow0[nColumn1] | pwRow0[nColumn2] | pwRow1[nColumn] |
                                 pwRow1[nColumn1] | pwRow1[nColumn2] | pwRow2[nColumn] | pwRow2[nColumn1] |
                                 pwRow2[nColumn2]);
}

/* The unmasked words of every cell that sCollisionGetRectMask reads for a
 * rectangle of at most 3 x 3 cells well inside the int range, whose
 * top-left cell hStart holds (hStart being that cell's room as the read
 * finds it), ORed into *pwWords. The pieces are those of the read: the part
 * inside the start room's map, the strip to its right (full height) and
 * the strip below (as wide as the first part), each strip read again from
 * the room it was cut against. They are kept on a list rather than
 * recursed into; every piece holds a cell of the rectangle and no two
 * share one, so there are at most nine. False when the general form could
 * assert (a room without a map, a piece that does not start in its room's
 * map) or would go cell by cell (a strip whose top-left cell lies in no
 * room). */
bool sSmallRectWords(ROOM_STRUCT* hStart, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom,
                     uint16_t* pwWords) {
    struct PIECE {
        ROOM_STRUCT* hFrom;
        int32_t nLeft, nTop, nRight, nBottom;
    };
    PIECE atPending[9];
    int nPending = 0;
    uint16_t wWords = 0;
    for (;;) {
        const COLLISION_MAP_STRUCT* ptCol = hStart->ptCol;
        if (!ptCol) {
            return false;
        }
        const int64_t nWidth = ptCol->tCoords.nSizeGameX;
        const int64_t nHeight = ptCol->tCoords.nSizeGameY;
        const int64_t nColumn = static_cast<int64_t>(nLeft) - ptCol->tCoords.nGameX;
        const int64_t nRow = static_cast<int64_t>(nTop) - ptCol->tCoords.nGameY;
        if (nColumn < 0 || nRow < 0 || nColumn >= nWidth || nRow >= nHeight) {
            return false;
        }
        const int64_t nFarColumn = static_cast<int64_t>(nRight) - ptCol->tCoords.nGameX;
        const int64_t nFarRow = static_cast<int64_t>(nBottom) - ptCol->tCoords.nGameY;
        const int64_t nLastColumn = nFarColumn < nWidth ? nFarColumn : nWidth - 1;
        const int64_t nLastRow = nFarRow < nHeight ? nFarRow : nHeight - 1;
        wWords = static_cast<uint16_t>(wWords | sPieceWords(ptCol, nColumn, nRow, nLastColumn, nLastRow));
        if (nFarColumn >= nWidth) {
            atPending[nPending++] = {hStart, static_cast<int32_t>(ptCol->tCoords.nGameX + nWidth), nTop, nRight,
                                     nBottom};
        }
        if (nFarRow >= nHeight) {
            atPending[nPending++] = {hStart, nLeft, static_cast<int32_t>(ptCol->tCoords.nGameY + nHeight),
                                     static_cast<int32_t>(ptCol->tCoords.nGameX + nLastColumn), nBottom};
        }
        if (nPending == 0) {
            break;
        }
        const PIECE& tPiece = atPending[--nPending];
        nLeft = tPiece.nLeft;
        nTop = tPiece.nTop;
        nRight = tPiece.nRight;
        nBottom = tPiece.nBottom;
        hStart = sFindRoom(tPiece.hFrom, nLeft, nTop);
        if (!hStart) {
            return false;
        }
    }
    *pwWords = static_cast<uint16_t>(*pwWords | wWords);
    return true;
}

/* What sStripWords yields when the general form must answer. */
constexpr uint32_t STRIP_GENERAL = 0x10000;

/* The words of a strip that a box's first piece left, read from the room
 * it was cut against as sSmallRectWords reads it, else STRIP_GENERAL where
 * that is false. */
uint32_t sStripWords(ROOM_STRUCT* hFrom, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom) {
    ROOM_STRUCT* hStart =
        sHolds(hFrom->tCoords, nLeft, nTop) ? hFrom : sFindAdjacentRoom(hFrom, nLeft, nTop);
    if (!hStart) {
        return STRIP_GENERAL;
    }
    /* Nearly always the strip lies inside its room's map, a single piece. */
    if (const COLLISION_MAP_STRUCT* ptCol = hStart->ptCol) {
        const int64_t nColumn = static_cast<int64_t>(nLeft) - ptCol->tCoords.nGameX;
        const int64_t nRow = static_cast<int64_t>(nTop) - ptCol->tCoords.nGameY;
        const int64_t nLastColumn = static_cast<int64_t>(nRight) - ptCol->tCoords.nGameX;
        const int64_t nLastRow = static_cast<int64_t>(nBottom) - ptCol->tCoords.nGameY;
        if (nColumn >= 0 && nRow >= 0 && nLastColumn < ptCol->tCoords.nSizeGameX &&
            nLastRow < ptCol->tCoords.nSizeGameY) {
            return sPieceWords(ptCol, nColumn, nRow, nLastColumn, nLastRow);
        }
    }
    uint16_t wWords = 0;
    return sSmallRectWords(hStart, nLeft, nTop, nRight, nBottom, &wWords) ? wWords : STRIP_GENERAL;
}

/* The box of (nX, nY) from hRoom, whose map is there, the cell well inside
 * the int range: blocked when its top-left cell lies in no room, else the
 * words of its pieces, the first read here (the box is three cells each
 * way) and the strips through sStripWords. */
__attribute__((noinline)) uint16_t sCollisionTestBoxAcross(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY,
                                                           uint16_t wMask) {
    ROOM_STRUCT* hStart =
        sHolds(hRoom->tCoords, nX - 1, nY - 1) ? hRoom : sFindAdjacentRoom(hRoom, nX - 1, nY - 1);
    if (!hStart) {
        return 1;
    }
    const COLLISION_MAP_STRUCT* ptCol = hStart->ptCol;
    if (!ptCol) {
        return sCollisionTestBox(hRoom, nX, nY, wMask);
    }
    const int64_t nWidth = ptCol->tCoords.nSizeGameX;
    const int64_t nHeight = ptCol->tCoords.nSizeGameY;
    const int64_t nColumn = static_cast<int64_t>(nX) - 1 - ptCol->tCoords.nGameX;
    const int64_t nRow = static_cast<int64_t>(nY) - 1 - ptCol->tCoords.nGameY;
    if (nColumn < 0 || nRow < 0 || nColumn >= nWidth || nRow >= nHeight) {
        return sCollisionTestBox(hRoom, nX, nY, wMask);
    }
    const bool bRightStrip = nColumn + 2 >= nWidth;
    const bool bBelowStrip = nRow + 2 >= nHeight;
    const int64_t nLastColumn = bRightStrip ? nWidth - 1 : nColumn + 2;
    const int64_t nLastRow = bBelowStrip ? nHeight - 1 : nRow + 2;
    uint32_t nWords = sPieceWords(ptCol, nColumn, nRow, nLastColumn, nLastRow);
    if (bRightStrip) {
        nWords |= sStripWords(hStart, static_cast<int32_t>(ptCol->tCoords.nGameX + nWidth), nY - 1, nX + 1, nY + 1);
    }
    if (bBelowStrip) {
        nWords |= sStripWords(hStart, nX - 1, static_cast<int32_t>(ptCol->tCoords.nGameY + nHeight),
                              static_cast<int32_t>(ptCol->tCoords.nGameX + nLastColumn), nY + 1);
    }
    if (nWords & STRIP_GENERAL) {
        return sCollisionTestBox(hRoom, nX, nY, wMask);
    }
    return (nWords & wMask) ? 1 : 0;
}

/* A pattern test of a cell of hRoom's map (hRoom and its map are there)
 * whose footprint reaches past the map. */
inline uint16_t sCollisionTestPatternAcross(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t ePattern,
                                            uint16_t wMask) {
    /* Cells at the ends of the int range keep the general form, whose
     * boxes are clamped to the range. */
    if (nX > INT32_MIN + 2 && nX < INT32_MAX - 2 && nY > INT32_MIN + 2 && nY < INT32_MAX - 2) {
        if (ePattern == 2) {
            return sCollisionTestBoxAcross(hRoom, nX, nY, wMask);
        }
        if (ePattern != 0) {
            return sCollisionTestPlusAcross(hRoom, nX, nY, wMask);
        }
    }
    return sCollisionTestPatternCells(hRoom, nX, nY, ePattern, wMask);
}

/* The map word of (nX, nY) when the 3 x 3 box around it lies inside the map,
 * else null. */
inline const uint16_t* sBoxCentre(const COLLISION_MAP_STRUCT* ptCol, int32_t nX, int32_t nY) {
    const int64_t nColumn = static_cast<int64_t>(nX) - ptCol->tCoords.nGameX;
    const int64_t nRow = static_cast<int64_t>(nY) - ptCol->tCoords.nGameY;
    if (nColumn < 1 || nColumn >= static_cast<int64_t>(ptCol->tCoords.nSizeGameX) - 1 || nRow < 1 ||
        nRow >= static_cast<int64_t>(ptCol->tCoords.nSizeGameY) - 1) {
        return nullptr;
    }
    /* Rows follow each other at the map's width (the row table says the
     * same), so the cell is found without reading the table. */
    return ptCol->pwCells + nRow * ptCol->tCoords.nSizeGameX + nColumn;
}

/* ------------------------------------------------------------------------ */
/* Stamping                                                                 */
/* ------------------------------------------------------------------------ */

/* The word a tile's record flags put over the whole tile. */
uint16_t sTileFlagWord(uint32_t dwFlags) {
    uint16_t wWord = 0;
    if (dwFlags & DRLG_TILE_FLAG_COLLIDE_10) {
        wWord |= COLLIDE_TILE_FLAG_2;
    }
    if (dwFlags & DRLG_TILE_FLAG_COLLIDE_WALK) {
        wWord |= COLLIDE_WALK;
    }
    if (dwFlags & DRLG_TILE_FLAG_COLLIDE_MISSILE) {
        wWord |= COLLIDE_MISSILE;
    }
    return wWord;
}

/* Where a tile of the owner room falls in a map: its corner relative to the
 * map, and how many of its columns and rows the map holds. False when the
 * corner lies outside the map. Rooms are whole tiles, so a corner inside
 * always brings the whole tile; the counts only guard a map whose rectangle
 * is not tile-aligned. */
bool sTileInMap(const COLLISION_MAP_STRUCT* ptCol, const ROOM_COORDS_STRUCT& tOwner,
                const DRLG_TILE_STRUCT& tTile, int32_t* pnX0, int32_t* pnY0, int32_t* pnColumns,
                int32_t* pnRows) {
    int64_t nCornerX = CELLS_PER_TILE * (static_cast<int64_t>(tTile.nTileX) + tOwner.nTileX);
    int64_t nCornerY = CELLS_PER_TILE * (static_cast<int64_t>(tTile.nTileY) + tOwner.nTileY);
    if (!sCoordsHold(ptCol->tCoords, nCornerX, nCornerY)) {
        return false;
    }
    *pnX0 = static_cast<int32_t>(nCornerX - ptCol->tCoords.nGameX);
    *pnY0 = static_cast<int32_t>(nCornerY - ptCol->tCoords.nGameY);
    int32_t nColumnsLeft = ptCol->tCoords.nSizeGameX - *pnX0;
    int32_t nRowsLeft = ptCol->tCoords.nSizeGameY - *pnY0;
    *pnColumns = nColumnsLeft < CELLS_PER_TILE ? nColumnsLeft : CELLS_PER_TILE;
    *pnRows = nRowsLeft < CELLS_PER_TILE ? nRowsLeft : CELLS_PER_TILE;
    return true;
}

/* The tile library's sub-tile bytes run from the tile's bottom row up:
 * cell (x0 + j, y0 + k) takes byte 5 (4 - k) + j. */
void sCollisionApplySubtiles(COLLISION_MAP_STRUCT* ptCol, int32_t nX0, int32_t nY0, int32_t nColumns,
                             int32_t nRows, HGARVICTILE hTile, COLLISION_OP eOp) {
    const uint8_t* pbSubtiles = GarvicTileGetSubtileFlags(hTile);
    for (int32_t nRow = 0; nRow < nRows; ++nRow) {
        uint16_t* pwRow = ptCol->pwCells + ptCol->pnRowOffsets[nY0 + nRow] + nX0;
        for (int32_t nColumn = 0; nColumn < nColumns; ++nColumn) {
            sApply(&pwRow[nColumn], pbSubtiles[GARVIC_SUBTILE_INDEX(nColumn, nRow)], eOp);
        }
    }
}

void sCollisionStampTiles(COLLISION_MAP_STRUCT* ptCol, const ROOM_COORDS_STRUCT& tOwner,
                          const DRLG_TILE_STRUCT* ptTiles, int32_t nTiles) {
    for (int32_t ii = 0; ii < nTiles; ++ii) {
        const DRLG_TILE_STRUCT& tTile = ptTiles[ii];
        /* A hidden record is not shown, so it does not block either. */
        if (tTile.dwFlags & DRLG_TILE_FLAG_HIDDEN) {
            continue;
        }
        int32_t nX0, nY0, nColumns, nRows;
        if (!sTileInMap(ptCol, tOwner, tTile, &nX0, &nY0, &nColumns, &nRows)) {
            continue;
        }
        sCollisionApplySubtiles(ptCol, nX0, nY0, nColumns, nRows, tTile.hTile, COLLISION_OP_SET);
        uint16_t wWord = sTileFlagWord(tTile.dwFlags);
        if (wWord) {
            for (int32_t nRow = 0; nRow < nRows; ++nRow) {
                uint16_t* pwRow = ptCol->pwCells + ptCol->pnRowOffsets[nY0 + nRow] + nX0;
                for (int32_t nColumn = 0; nColumn < nColumns; ++nColumn) {
                    pwRow[nColumn] = static_cast<uint16_t>(pwRow[nColumn] | wWord);
                }
            }
        }
    }
}

}  // namespace

extern "C" {

uint16_t CollisionStub10016(void) { return 0; }

/* ------------------------------------------------------------------------ */
/* Maps                                                                     */
/* ------------------------------------------------------------------------ */

void CollisionAlloc(HMEMPOOL hMemPool, ROOM_STRUCT* hRoomCenter) {
    TOVIK_ASSERT(hRoomCenter);
    ROOM_COORDS_STRUCT tCoords;
    DungeonGetRoomCoords(hRoomCenter, &tCoords);
    int32_t nWidth = tCoords.nSizeGameX;
    int32_t nHeight = tCoords.nSizeGameY;
    /* Cell numbers are kept in the 32-bit row table. */
    TOVIK_ASSERT_TEXT(nWidth >= 0 && nHeight >= 0 && static_cast<int64_t>(nWidth) * nHeight <= INT32_MAX,
                      "nWidth >= 0 && nHeight >= 0 && nWidth * nHeight <= INT32_MAX");

    /* One block: the record, the cells, then the row table on a 4-byte
     * boundary (one unused cell when the count is odd). */
    static_assert(sizeof(COLLISION_MAP_STRUCT) % alignof(int32_t) == 0, "the cells follow the record");
    size_t nCells = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    size_t nCellBytes = (nCells * sizeof(uint16_t) + (sizeof(int32_t) - 1)) & ~(sizeof(int32_t) - 1);
    size_t nBlockSize =
        sizeof(COLLISION_MAP_STRUCT) + nCellBytes + static_cast<size_t>(nHeight) * sizeof(int32_t);
    uint8_t* pbBlock =
        static_cast<uint8_t*>(TovikPoolAlloc(hMemPool, nBlockSize, sgszSourceFile, __LINE__, 0));
    COLLISION_MAP_STRUCT* ptCol = reinterpret_cast<COLLISION_MAP_STRUCT*>(pbBlock);
    TOVIK_ASSERT(ptCol);
    ptCol->pwCells = reinterpret_cast<uint16_t*>(pbBlock + sizeof(COLLISION_MAP_STRUCT));
    ptCol->pnRowOffsets = reinterpret_cast<int32_t*>(pbBlock + sizeof(COLLISION_MAP_STRUCT) + nCellBytes);
    ptCol->tCoords = tCoords;
    DungeonSetRoomCollision(hRoomCenter, ptCol);
    memset(ptCol->pwCells, 0, nCellBytes);
    for (int32_t nRow = 0; nRow < nHeight; ++nRow) {
        ptCol->pnRowOffsets[nRow] = nRow * nWidth;
    }

    /* The tiles of every room of the adjacency array (the room among them)
     * whose corner lies here: a neighbour's tiles that cover this room reach
     * its map this way. Stamping ORs, so the order changes nothing. */
    ROOM_STRUCT** pptAdjacent = nullptr;
    uint32_t nAdjacent = 0;
    DungeonGetAdjacentRooms(hRoomCenter, &pptAdjacent, &nAdjacent);
    for (uint32_t ii = 0; ii < nAdjacent; ++ii) {
        ROOM_STRUCT* hOwner = pptAdjacent[ii];
        if (!hOwner) {
            continue;
        }
        ROOM_COORDS_STRUCT tOwner;
        DungeonGetRoomCoords(hOwner, &tOwner);
        int32_t nTiles = 0;
        const DRLG_TILE_STRUCT* ptTiles = DungeonGetRoomFloorTiles(hOwner, &nTiles);
        sCollisionStampTiles(ptCol, tOwner, ptTiles, nTiles);
        ptTiles = DungeonGetRoomWallTiles(hOwner, &nTiles);
        sCollisionStampTiles(ptCol, tOwner, ptTiles, nTiles);
        ptTiles = DungeonGetRoomShadowTiles(hOwner, &nTiles);
        sCollisionStampTiles(ptCol, tOwner, ptTiles, nTiles);
    }
}

void CollisionFree(HMEMPOOL hMemPool, ROOM_STRUCT* hRoom) {
    COLLISION_MAP_STRUCT* ptCol = DungeonGetRoomCollision(hRoom);
    if (ptCol) {
        TovikPoolFree(hMemPool, ptCol, sgszSourceFile, __LINE__, 0);
    }
    DungeonSetRoomCollision(hRoom, nullptr);
}

void CollisionReplaceTile(ROOM_STRUCT* hRoom, const DRLG_TILE_STRUCT* ptTile, HGARVICTILE hNewGraphic) {
    TOVIK_ASSERT(hRoom);
    TOVIK_ASSERT(ptTile);
    ROOM_COORDS_STRUCT tOwner;
    DungeonGetRoomCoords(hRoom, &tOwner);
    int64_t nCornerX = CELLS_PER_TILE * (static_cast<int64_t>(ptTile->nTileX) + tOwner.nTileX);
    int64_t nCornerY = CELLS_PER_TILE * (static_cast<int64_t>(ptTile->nTileY) + tOwner.nTileY);

    /* The map that holds the tile: the room's own, else the first adjacent
     * room's that holds its corner. */
    ROOM_STRUCT* hMapRoom = nullptr;
    if (sCoordsHold(hRoom->tCoords, nCornerX, nCornerY)) {
        hMapRoom = hRoom;
    } else {
        ROOM_STRUCT** pptAdjacent = nullptr;
        uint32_t nAdjacent = 0;
        DungeonGetAdjacentRooms(hRoom, &pptAdjacent, &nAdjacent);
        for (uint32_t ii = 0; ii < nAdjacent && !hMapRoom; ++ii) {
            if (pptAdjacent[ii] && sCoordsHold(pptAdjacent[ii]->tCoords, nCornerX, nCornerY)) {
                hMapRoom = pptAdjacent[ii];
            }
        }
    }
    if (!hMapRoom) {
        return;
    }
    COLLISION_MAP_STRUCT* ptCol = sGetMap(hMapRoom);
    int32_t nX0, nY0, nColumns, nRows;
    if (!sTileInMap(ptCol, tOwner, *ptTile, &nX0, &nY0, &nColumns, &nRows)) {
        return;
    }
    /* Only the graphic's own bits go: what the tile's flags stamped stays. */
    sCollisionApplySubtiles(ptCol, nX0, nY0, nColumns, nRows, ptTile->hTile, COLLISION_OP_CLEAR);
    if (hNewGraphic) {
        sCollisionApplySubtiles(ptCol, nX0, nY0, nColumns, nRows, hNewGraphic, COLLISION_OP_SET);
    }
}

/* ------------------------------------------------------------------------ */
/* Reads                                                                    */
/* ------------------------------------------------------------------------ */

uint16_t CollisionGetMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask) {
    return sCollisionGetMask(hRoom, nX, nY, wMask);
}

uint16_t CollisionGetSizeMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t nSize, uint16_t wMask) {
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nSize) < NUM_COLLISION_SIZES, "nSize < NUM_COLLISION_SIZES");
    switch (nSize) {
        case 2:
            return sCollisionGetPlusMask(hRoom, nX, nY, wMask);
        case 3: {
            COLLISION_RECT_STRUCT tRect = sBox3(nX, nY);
            return sCollisionGetRectMask(hRoom, &tRect, wMask);
        }
        default: /* sizes 0 and 1 read the cell */
            return sCollisionGetMask(hRoom, nX, nY, wMask);
    }
}

uint16_t CollisionGetBoxMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint32_t nSizeX, uint32_t nSizeY,
                             uint16_t wMask) {
    if (nSizeX == 0 || nSizeY == 0) {
        return 0;
    }
    if (nSizeX == 1 && nSizeY == 1) {
        return sCollisionGetMask(hRoom, nX, nY, wMask);
    }
    COLLISION_RECT_STRUCT tRect = sBoxRect(nX, nY, nSizeX, nSizeY);
    return sCollisionGetRectMask(hRoom, &tRect, wMask);
}

uint16_t CollisionGetPatternMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t ePattern,
                                 uint16_t wMask) {
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(ePattern) < NUM_COLPAT, "ePattern < NUM_COLPAT");
    switch (ePattern) {
        case 1:
        case 3:
            return sCollisionGetPlusMask(hRoom, nX, nY, wMask);
        case 2: {
            COLLISION_RECT_STRUCT tRect = sBox3(nX, nY);
            return sCollisionGetRectMask(hRoom, &tRect, wMask);
        }
        default:
            return sCollisionGetMask(hRoom, nX, nY, wMask);
    }
}

uint16_t CollisionTestPattern(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t ePattern, uint16_t wMask) {
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(ePattern) < NUM_COLPAT, "ePattern < NUM_COLPAT");
    /* The searches test every square they look at, nearly always well inside
     * the start room: those tests read the room's map straight. Only a cell
     * (pattern 0) or a box (the others) that reaches past the room's edge
     * takes the per-cell form, whose lookups give the same answer. */
    if (hRoom && hRoom->ptCol) {
        const COLLISION_MAP_STRUCT* ptCol = hRoom->ptCol;
        if (ePattern == 0) {
            if (sCoordsHold(hRoom->tCoords, nX, nY)) {
                return static_cast<uint16_t>(*sMapCell(ptCol, nX, nY) & wMask);
            }
        } else if (const uint16_t* pwCentre = sBoxCentre(ptCol, nX, nY)) {
            const intptr_t nStride = ptCol->tCoords.nSizeGameX;
            uint16_t wWords = static_cast<uint16_t>(pwCentre[0] | pwCentre[-1] | pwCentre[1] |
                                                    pwCentre[-nStride] | pwCentre[nStride]);
            if (ePattern == 2) {
                wWords = static_cast<uint16_t>(wWords | pwCentre[-nStride - 1] | pwCentre[-nStride + 1] |
                                               pwCentre[nStride - 1] | pwCentre[nStride + 1]);
            }
            return (wWords & wMask) ? 1 : 0;
        } else {
            return sCollisionTestPatternAcross(hRoom, nX, nY, ePattern, wMask);
        }
    }
    return sCollisionTestPatternCells(hRoom, nX, nY, ePattern, wMask);
}


/* ------------------------------------------------------------------------ */
/* Clears and sets                                                          */
/* ------------------------------------------------------------------------ */

void CollisionClearMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask) {
    sCollisionApplyMask(hRoom, nX, nY, wMask, COLLISION_OP_CLEAR);
}

void CollisionClearSizeMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t nSize, uint16_t wMask) {
    sCollisionApplySizeMask(hRoom, nX, nY, nSize, wMask, COLLISION_OP_CLEAR);
}

void CollisionClearBoxMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint32_t nSizeX, uint32_t nSizeY,
                           uint16_t wMask) {
    sCollisionApplyBoxMask(hRoom, nX, nY, nSizeX, nSizeY, wMask, COLLISION_OP_CLEAR);
}

void CollisionClearPatternMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t ePattern, uint16_t wMask) {
    sCollisionApplyPatternMask(hRoom, nX, nY, ePattern, wMask, COLLISION_OP_CLEAR);
}

void CollisionSetMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask) {
    sCollisionApplyMask(hRoom, nX, nY, wMask, COLLISION_OP_SET);
}

void CollisionSetSizeMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t nSize, uint16_t wMask) {
    sCollisionApplySizeMask(hRoom, nX, nY, nSize, wMask, COLLISION_OP_SET);
}

void CollisionSetBoxMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint32_t nSizeX, uint32_t nSizeY,
                         uint16_t wMask) {
    sCollisionApplyBoxMask(hRoom, nX, nY, nSizeX, nSizeY, wMask, COLLISION_OP_SET);
}

void CollisionSetPatternMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t ePattern, uint16_t wMask) {
    sCollisionApplyPatternMask(hRoom, nX, nY, ePattern, wMask, COLLISION_OP_SET);
}

/* ------------------------------------------------------------------------ */
/* Moves                                                                    */
/* ------------------------------------------------------------------------ */

uint16_t CollisionTryMoveSize(ROOM_STRUCT* hRoom, int32_t nOldX, int32_t nOldY, int32_t nNewX, int32_t nNewY,
                              int32_t nSize, uint16_t wUnitMask, uint16_t wTestMask) {
    if (hRoom) {
        CollisionClearSizeMask(hRoom, nOldX, nOldY, nSize, wUnitMask);
    }
    uint16_t wWord = CollisionGetSizeMask(hRoom, nNewX, nNewY, nSize, wTestMask);
    /* Only walls and missile blockers stop the move; what the other bits
     * mean is the caller's to decide. */
    if (wWord & (COLLIDE_WALK | COLLIDE_MISSILE)) {
        CollisionSetSizeMask(hRoom, nOldX, nOldY, nSize, wUnitMask);
    } else {
        CollisionSetSizeMask(hRoom, nNewX, nNewY, nSize, wUnitMask);
    }
    return wWord;
}

uint16_t CollisionTryMovePattern(ROOM_STRUCT* hRoom, int32_t nOldX, int32_t nOldY, int32_t nNewX,
                                 int32_t nNewY, int32_t ePattern, uint16_t wUnitMask, uint16_t wTestMask) {
    CollisionClearPatternMask(hRoom, nOldX, nOldY, ePattern, wUnitMask);
    uint16_t wWord = CollisionGetPatternMask(hRoom, nNewX, nNewY, ePattern, wTestMask);
    if (wWord == 0) {
        CollisionSetPatternMask(hRoom, nNewX, nNewY, ePattern, wUnitMask);
    } else {
        CollisionSetPatternMask(hRoom, nOldX, nOldY, ePattern, wUnitMask);
    }
    return wWord;
}

void CollisionMovePattern(ROOM_STRUCT* hOldRoom, int32_t nOldX, int32_t nOldY, ROOM_STRUCT* hNewRoom,
                          int32_t nNewX, int32_t nNewY, int32_t ePattern, uint16_t wMask) {
    if (!hOldRoom) {
        return;
    }
    CollisionClearPatternMask(hOldRoom, nOldX, nOldY, ePattern, wMask);
    CollisionSetPatternMask(hNewRoom, nNewX, nNewY, ePattern, wMask);
}

uint16_t CollisionTryMovePatternRooms(ROOM_STRUCT* hOldRoom, int32_t nOldX, int32_t nOldY,
                                      ROOM_STRUCT* hNewRoom, int32_t nNewX, int32_t nNewY, int32_t ePattern,
                                      uint16_t wUnitMask, uint16_t wTestMask) {
    if (hOldRoom) {
        CollisionClearPatternMask(hOldRoom, nOldX, nOldY, ePattern, wUnitMask);
    }
    uint16_t wResult = CollisionTestPattern(hNewRoom, nNewX, nNewY, ePattern, wTestMask);
    if (wResult == 0) {
        CollisionSetPatternMask(hNewRoom, nNewX, nNewY, ePattern, wUnitMask);
    } else if (hOldRoom) {
        CollisionSetPatternMask(hOldRoom, nOldX, nOldY, ePattern, wUnitMask);
    }
    return wResult;
}

uint16_t CollisionMoveSizeTest(ROOM_STRUCT* hOldRoom, int32_t nOldX, int32_t nOldY, ROOM_STRUCT* hNewRoom,
                               int32_t nNewX, int32_t nNewY, int32_t nSize, uint16_t wUnitMask,
                               uint16_t wTestMask) {
    if (hOldRoom) {
        CollisionClearSizeMask(hOldRoom, nOldX, nOldY, nSize, wUnitMask);
    }
    uint16_t wWord = CollisionGetSizeMask(hNewRoom, nNewX, nNewY, nSize, wTestMask);
    CollisionSetSizeMask(hNewRoom, nNewX, nNewY, nSize, wUnitMask);
    return wWord;
}

uint16_t CollisionMoveSize(ROOM_STRUCT* hOldRoom, int32_t nOldX, int32_t nOldY, ROOM_STRUCT* hNewRoom,
                           int32_t nNewX, int32_t nNewY, int32_t nSize, uint16_t wMask) {
    if (hOldRoom) {
        CollisionClearSizeMask(hOldRoom, nOldX, nOldY, nSize, wMask);
    }
    CollisionSetSizeMask(hNewRoom, nNewX, nNewY, nSize, wMask);
    return 0;
}

}  // extern "C"
