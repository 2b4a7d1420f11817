#include "DRLG/DrlgLogic.h"

#include <string.h>

#include "DRLG/Drlg.h"
#include "DRLG/DrlgGrid.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\DrlgLogic";

/* Directions of the flood: the way a cell was entered. A start cell (the
 * first of a region, or one the flood jumps to) has none. */
constexpr int32_t DIR_START = -1;
constexpr int32_t DIR_EAST = 0;  /* +x */
constexpr int32_t DIR_SOUTH = 1; /* +y */
constexpr int32_t DIR_WEST = 2;  /* -x */
constexpr int32_t DIR_NORTH = 3; /* -y */

/* What a wall cell does with the flood, by its kind and the direction it
 * was entered in. */
constexpr uint32_t RULE_TAKE = 0x01;     /* the cell joins the region */
constexpr uint32_t RULE_EAST = 0x02;     /* go on to (x + 1, y) */
constexpr uint32_t RULE_SOUTH = 0x04;    /* go on to (x, y + 1) */
constexpr uint32_t RULE_WEST = 0x08;     /* go on to (x - 1, y) */
constexpr uint32_t RULE_NORTH = 0x10;    /* go on to (x, y - 1) */
constexpr uint32_t RULE_DIAGONAL = 0x20; /* start again at (x + 1, y + 1) */

/* The wall kind of each orientation. Orientations 0 and 13 (a floor, a
 * shadow) are no wall kind: -1, like any orientation past 15. */
constexpr int32_t NUM_WALL_ORIENTATIONS = 16;
constexpr int32_t sgnLogicWallKind[NUM_WALL_ORIENTATIONS] = {-1, 0, 1, 2, 2, 0, 1, 3,
                                                             0,  1, 0, 1, 4, -1, 4, 0};

/* The rules, five per kind, for the directions -1 (start), 0, 1, 2, 3;
 * rows 1 to 5 are kinds 0 to 4. A blocked cell of kind -1 (which also is
 * every blocked cell when no orientation grid is given) has the first row:
 * a closed wall that passes nothing on and joins a region only when the
 * flood starts on it, so that every id the scan hands out is carried by a
 * cell. */
constexpr int32_t NUM_WALL_KINDS = 6;
constexpr int32_t NUM_RULE_DIRECTIONS = 5;
constexpr uint32_t sgnLogicWallRule[NUM_WALL_KINDS * NUM_RULE_DIRECTIONS] = {
    1,  0,  0,  0,  0,  /* kind -1 */
    23, 0,  5,  21, 17, /* kind 0 */
    15, 3,  0,  9,  7,  /* kind 1 */
    39, 0,  0,  5,  3,  /* kind 2 */
    31, 31, 31, 31, 31, /* kind 3 */
    31, 31, 31, 31, 31, /* kind 4 */
};

/* A rule that sends the flood on always lets the cell join the region, so
 * every cell the flood goes on from holds a value and is left for good:
 * the flood's stack never holds more frames than the grid has cells. */
constexpr bool sRulesTakeBeforeGoingOn() {
    for (uint32_t dwRule : sgnLogicWallRule) {
        if ((dwRule & ~RULE_TAKE) != 0 && (dwRule & RULE_TAKE) == 0) {
            return false;
        }
    }
    return true;
}
static_assert(sRulesTakeBeforeGoingOn());

/* The flood's next steps, in the order they are taken. */
constexpr uint32_t STEP_EAST = 0x01;
constexpr uint32_t STEP_SOUTH = 0x02;
constexpr uint32_t STEP_WEST = 0x04;
constexpr uint32_t STEP_NORTH = 0x08;
constexpr uint32_t STEP_DIAGONAL = 0x10;
constexpr uint32_t STEPS_FLOOR = STEP_EAST | STEP_SOUTH | STEP_WEST | STEP_NORTH;

/* One cell of the flood whose steps are not all taken yet. */
struct LOGIC_FLOOD_FRAME_STRUCT {
    int32_t nX;
    int32_t nY;
    uint32_t dwSteps;
};

struct LOGIC_FLOOD_STRUCT {
    DRLG_GRID_STRUCT* ptIdGrid;
    const DRLG_GRID_STRUCT* ptBlockGrid;
    const DRLG_GRID_STRUCT* ptOrientationGrid;
    LOGIC_FLOOD_FRAME_STRUCT* ptFrames; /* one per cell */
    uint32_t dwValue;
};

HMEMPOOL sDrlgLogicGetPool(const DRLG_ROOM_STRUCT* ptRoom) {
    TOVIK_ASSERT(ptRoom);
    TOVIK_ASSERT(ptRoom->ptDrlgLevel);
    TOVIK_ASSERT(ptRoom->ptDrlgLevel->ptDrlg);
    return ptRoom->ptDrlgLevel->ptDrlg->hMemPool;
}

DRLG_LOGIC_REGION_STRUCT* sDrlgLogicAllocRegion(HMEMPOOL hMemPool) {
    auto* ptRegion = static_cast<DRLG_LOGIC_REGION_STRUCT*>(TovikPoolAlloc(
        hMemPool, sizeof(DRLG_LOGIC_REGION_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptRegion);
    memset(ptRegion, 0, sizeof(DRLG_LOGIC_REGION_STRUCT));
    return ptRegion;
}

/* A zeroed logic record whose list holds the closing record of id 0. */
DRLG_LOGIC_STRUCT* sDrlgLogicAlloc(HMEMPOOL hMemPool) {
    auto* ptLogic = static_cast<DRLG_LOGIC_STRUCT*>(
        TovikPoolAlloc(hMemPool, sizeof(DRLG_LOGIC_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptLogic);
    memset(ptLogic, 0, sizeof(DRLG_LOGIC_STRUCT));
    ptLogic->ptRegionFirst = sDrlgLogicAllocRegion(hMemPool);
    return ptLogic;
}

/* The region grid is one zeroed block like an owned grid: the row table,
 * then the pointer cells on their own alignment. */
void sDrlgLogicAllocRegionGrid(HMEMPOOL hMemPool, DRLG_LOGIC_REGION_GRID_STRUCT* ptGrid,
                               int32_t nWidth, int32_t nHeight) {
    constexpr size_t nAlign = alignof(DRLG_LOGIC_REGION_STRUCT*);
    size_t nRowBytes =
        (static_cast<size_t>(nHeight) * sizeof(int32_t) + nAlign - 1) / nAlign * nAlign;
    size_t nBytes = nRowBytes + static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) *
                                    sizeof(DRLG_LOGIC_REGION_STRUCT*);
    auto* pbBlock = static_cast<uint8_t*>(
        TovikPoolAlloc(hMemPool, nBytes, sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(pbBlock);
    memset(pbBlock, 0, nBytes);
    ptGrid->pnRowOffsets = reinterpret_cast<int32_t*>(pbBlock);
    ptGrid->pptCells = reinterpret_cast<DRLG_LOGIC_REGION_STRUCT**>(pbBlock + nRowBytes);
    ptGrid->nWidth = nWidth;
    ptGrid->nHeight = nHeight;
    ptGrid->bView = 0;
    for (int32_t nRow = 0; nRow < nHeight; ++nRow) {
        ptGrid->pnRowOffsets[nRow] = nRow * nWidth;
    }
}

inline DRLG_LOGIC_REGION_STRUCT** sDrlgLogicRegionCell(const DRLG_LOGIC_REGION_GRID_STRUCT* ptGrid,
                                                       int32_t nX, int32_t nY) {
    return &ptGrid->pptCells[ptGrid->pnRowOffsets[nY] + nX];
}

inline bool sDrlgLogicRegionGridContains(const DRLG_LOGIC_REGION_GRID_STRUCT* ptGrid, int32_t nX,
                                         int32_t nY) {
    return ptGrid->pptCells && nX >= 0 && nX < ptGrid->nWidth && nY >= 0 && nY < ptGrid->nHeight;
}

/* A grid cell, 0 for a missing grid or a cell outside it. */
inline uint32_t sDrlgLogicReadCell(const DRLG_GRID_STRUCT* ptGrid, int32_t nX, int32_t nY) {
    if (!DrlgGridIsValid(ptGrid) || !DrlgGridContains(ptGrid, nX, nY)) {
        return 0;
    }
    return DrlgGridGetCell(ptGrid, nX, nY);
}

/* A wall record that separates areas: one of the first wall layer
 * (variant field 1, variant 0), not orientation 15 and not flag 0x800. */
inline bool sDrlgLogicBlocks(const DRLG_TILE_STRUCT* ptTile) {
    uint32_t dwVariantField =
        (ptTile->dwFlags & DRLG_TILE_FLAG_VARIANT_MASK) >> DRLG_TILE_FLAG_VARIANT_SHIFT;
    return dwVariantField == 1 && ptTile->nOrientation != 15 &&
           (ptTile->dwFlags & DRLG_TILE_FLAG_800) == 0;
}

inline bool sDrlgLogicContainsInclusive(const DRLG_COORD_STRUCT* ptCoords, int32_t nX,
                                        int32_t nY) {
    return nX >= ptCoords->nTileX && nX <= ptCoords->nTileX + ptCoords->nSizeTileX &&
           nY >= ptCoords->nTileY && nY <= ptCoords->nTileY + ptCoords->nSizeTileY;
}

/* Marks the cells that walls block: the room's own walls and the walls
 * and shadows that neighbours built earlier keep in their border lists
 * and that lie on this room (edges included). */
void sDrlgLogicMarkBlocked(const DRLG_ROOM_STRUCT* ptRoom, DRLG_GRID_STRUCT* ptBlockGrid) {
    const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    if (ptTiles) {
        for (int32_t ii = 0; ii < ptTiles->nWalls; ++ii) {
            const DRLG_TILE_STRUCT* ptTile = &ptTiles->ptWalls[ii];
            if (sDrlgLogicBlocks(ptTile) &&
                DrlgGridContains(ptBlockGrid, ptTile->nTileX, ptTile->nTileY)) {
                DrlgGridSetCell(ptBlockGrid, ptTile->nTileX, ptTile->nTileY, 1, DRLG_GRID_OP_SET);
            }
        }
    }
    for (int32_t ii = 0; ii < ptRoom->nNearRooms; ++ii) {
        const DRLG_ROOM_STRUCT* ptNear = ptRoom->pptNearRooms[ii];
        if (!ptNear || ptNear == ptRoom || !ptNear->ptDrlgTiles) {
            continue;
        }
        for (const DRLG_TILE_LIST_STRUCT* ptList = ptNear->ptDrlgTiles->ptBorderFirst; ptList;
             ptList = ptList->ptNext) {
            if (ptList->bFloor) {
                continue;
            }
            for (const DRLG_TILE_STRUCT* ptTile = ptList->ptFirst; ptTile;
                 ptTile = ptTile->ptNext) {
                int32_t nX = ptNear->tCoords.nTileX + ptTile->nTileX;
                int32_t nY = ptNear->tCoords.nTileY + ptTile->nTileY;
                if (sDrlgLogicContainsInclusive(&ptRoom->tCoords, nX, nY) &&
                    sDrlgLogicBlocks(ptTile)) {
                    DrlgGridSetCell(ptBlockGrid, nX - ptRoom->tCoords.nTileX,
                                    nY - ptRoom->tCoords.nTileY, 1, DRLG_GRID_OP_SET);
                }
            }
        }
    }
}

/* Enters cell (nX, nY) in direction nDir: gives it the region value where
 * the cell takes it and returns the steps to take from it (0: the flood
 * ends here). */
uint32_t sDrlgLogicFloodEnter(LOGIC_FLOOD_STRUCT* ptFlood, int32_t nX, int32_t nY, int32_t nDir) {
    DRLG_GRID_STRUCT* ptIdGrid = ptFlood->ptIdGrid;
    if (!DrlgGridContains(ptIdGrid, nX, nY) ||
        (DrlgGridGetCell(ptIdGrid, nX, nY) & DRLG_LOGIC_VALUE_SET) != 0) {
        return 0;
    }
    if (DrlgGridGetCell(ptFlood->ptBlockGrid, nX, nY) == 0) {
        DrlgGridSetCell(ptIdGrid, nX, nY, ptFlood->dwValue, DRLG_GRID_OP_SET);
        return STEPS_FLOOR;
    }
    uint32_t dwOrientation = sDrlgLogicReadCell(ptFlood->ptOrientationGrid, nX, nY);
    int32_t nKind = dwOrientation < NUM_WALL_ORIENTATIONS ? sgnLogicWallKind[dwOrientation] : -1;
    uint32_t dwRule = sgnLogicWallRule[(nKind + 1) * NUM_RULE_DIRECTIONS + (nDir + 1)];
    if ((dwRule & RULE_TAKE) == 0) {
        return 0;
    }
    DrlgGridSetCell(ptIdGrid, nX, nY, ptFlood->dwValue, DRLG_GRID_OP_SET);
    /* Never straight back the way the flood came. */
    uint32_t dwSteps = 0;
    if ((dwRule & RULE_EAST) && nDir != DIR_WEST) {
        dwSteps |= STEP_EAST;
    }
    if ((dwRule & RULE_SOUTH) && nDir != DIR_NORTH) {
        dwSteps |= STEP_SOUTH;
    }
    if ((dwRule & RULE_WEST) && nDir != DIR_EAST) {
        dwSteps |= STEP_WEST;
    }
    if ((dwRule & RULE_NORTH) && nDir != DIR_SOUTH) {
        dwSteps |= STEP_NORTH;
    }
    if (dwRule & RULE_DIAGONAL) {
        dwSteps |= STEP_DIAGONAL;
    }
    return dwSteps;
}

/* Fills one region from its start cell. Wall cells take the region only
 * for some of the directions they are entered in, so the order of the
 * visits decides the result: this is a depth-first walk that goes east,
 * south, west, north and finally diagonally from every cell and finishes
 * each step's whole walk before it takes the next step, exactly as a
 * recursive fill would. The frames are kept on a stack of its own so that
 * large rooms cannot overflow the thread's stack. */
void sDrlgLogicFlood(LOGIC_FLOOD_STRUCT* ptFlood, int32_t nX, int32_t nY) {
    static constexpr int32_t anStepX[] = {1, 0, -1, 0, 1};
    static constexpr int32_t anStepY[] = {0, 1, 0, -1, 1};
    static constexpr int32_t anStepDir[] = {DIR_EAST, DIR_SOUTH, DIR_WEST, DIR_NORTH, DIR_START};

    LOGIC_FLOOD_FRAME_STRUCT* ptFrames = ptFlood->ptFrames;
    int32_t nFrames = 0;
    uint32_t dwSteps = sDrlgLogicFloodEnter(ptFlood, nX, nY, DIR_START);
    if (dwSteps) {
        ptFrames[nFrames++] = {nX, nY, dwSteps};
    }
    while (nFrames > 0) {
        LOGIC_FLOOD_FRAME_STRUCT* ptTop = &ptFrames[nFrames - 1];
        if (ptTop->dwSteps == 0) {
            --nFrames;
            continue;
        }
        int32_t nStep = __builtin_ctz(ptTop->dwSteps);
        ptTop->dwSteps &= ptTop->dwSteps - 1;
        int32_t nNextX = ptTop->nX + anStepX[nStep];
        int32_t nNextY = ptTop->nY + anStepY[nStep];
        dwSteps = sDrlgLogicFloodEnter(ptFlood, nNextX, nNextY, anStepDir[nStep]);
        if (dwSteps) {
            ptFrames[nFrames++] = {nNextX, nNextY, dwSteps};
        }
    }
}

/* The value of a region that starts at (nX, nY). */
uint32_t sDrlgLogicRegionValue(int32_t nId, const DRLG_GRID_STRUCT* ptFloorGrid, int32_t nX,
                               int32_t nY) {
    uint32_t dwValue =
        (static_cast<uint32_t>(nId) & DRLG_LOGIC_VALUE_ID_MASK) | DRLG_LOGIC_VALUE_SET;
    uint32_t dwFloor = sDrlgLogicReadCell(ptFloorGrid, nX, nY);
    if ((dwFloor & DRLG_LOGIC_FLOOR_MARK_MASK) == DRLG_LOGIC_FLOOR_MARK ||
        (dwFloor & DRLG_TILEWORD_HIDDEN) != 0) {
        dwValue |= DRLG_LOGIC_VALUE_FLAG;
    }
    return dwValue;
}

/* The region of a room at an absolute tile, or null. */
DRLG_LOGIC_REGION_STRUCT* sDrlgLogicRegionAtTile(const DRLG_ROOM_STRUCT* ptRoom, int32_t nTileX,
                                                 int32_t nTileY) {
    const DRLG_LOGIC_STRUCT* ptLogic = ptRoom->ptLogic;
    if (ptLogic->dwFlags & DRLG_LOGIC_FLAG_SINGLE) {
        return ptLogic->ptRegionFirst;
    }
    int32_t nX = nTileX - ptRoom->tCoords.nTileX;
    int32_t nY = nTileY - ptRoom->tCoords.nTileY;
    if (!sDrlgLogicRegionGridContains(&ptLogic->tRegionGrid, nX, nY)) {
        return nullptr;
    }
    return *sDrlgLogicRegionCell(&ptLogic->tRegionGrid, nX, nY);
}

/* Renames the area nOldId of a room to nNewId and, where that changed
 * anything, goes on through the room's near rooms of the same level. Once
 * a room is renamed it holds no nOldId, so the walk ends. */
void sDrlgLogicRenameRegions(DRLG_ROOM_STRUCT* ptRoom, int32_t nOldId, int32_t nNewId) {
    bool bChanged = false;
    for (DRLG_LOGIC_REGION_STRUCT* ptRegion = ptRoom->ptLogic->ptRegionFirst; ptRegion;
         ptRegion = ptRegion->ptNext) {
        if (ptRegion->nRegionId == nOldId) {
            ptRegion->nRegionId = nNewId;
            bChanged = true;
        }
    }
    if (!bChanged) {
        return;
    }
    for (int32_t ii = 0; ii < ptRoom->nNearRooms; ++ii) {
        DRLG_ROOM_STRUCT* ptNear = ptRoom->pptNearRooms[ii];
        if (ptNear && ptNear->ptLogic && ptNear->ptDrlgLevel == ptRoom->ptDrlgLevel) {
            sDrlgLogicRenameRegions(ptNear, nOldId, nNewId);
        }
    }
}

/* Joins the regions of this room and one neighbour at one border point. */
void sDrlgLogicJoinAt(DRLG_ROOM_STRUCT* ptRoom, DRLG_ROOM_STRUCT* ptOther, int32_t nX, int32_t nY) {
    if (!sDrlgLogicContainsInclusive(&ptOther->tCoords, nX, nY)) {
        return;
    }
    const DRLG_LOGIC_REGION_STRUCT* ptMine = sDrlgLogicRegionAtTile(ptRoom, nX, nY);
    const DRLG_LOGIC_REGION_STRUCT* ptTheirs = sDrlgLogicRegionAtTile(ptOther, nX, nY);
    if (!ptMine || !ptTheirs || ptMine->nRegionId == 0 || ptTheirs->nRegionId == 0 ||
        ptMine->nRegionId == ptTheirs->nRegionId || ptMine->bFlag != ptTheirs->bFlag) {
        return;
    }
    sDrlgLogicRenameRegions(ptOther, ptTheirs->nRegionId, ptMine->nRegionId);
}

/* Gives the touching areas of the neighbours that already have regions
 * this room's ids. The border points are visited clockwise from the
 * top-left corner (top edge left to right, right edge down, bottom edge
 * right to left, left edge up), corners once: when several areas meet,
 * later renames build on earlier ones, so the order is fixed. */
void sDrlgLogicJoinNeighbours(DRLG_ROOM_STRUCT* ptRoom) {
    const DRLG_COORD_STRUCT* ptCoords = &ptRoom->tCoords;
    int32_t nLeft = ptCoords->nTileX;
    int32_t nTop = ptCoords->nTileY;
    int32_t nRight = nLeft + ptCoords->nSizeTileX;
    int32_t nBottom = nTop + ptCoords->nSizeTileY;
    for (int32_t ii = 0; ii < ptRoom->nNearRooms; ++ii) {
        DRLG_ROOM_STRUCT* ptOther = ptRoom->pptNearRooms[ii];
        if (!ptOther || ptOther == ptRoom || !ptOther->ptLogic ||
            ptOther->ptDrlgLevel != ptRoom->ptDrlgLevel ||
            DrlgRectsFar(ptCoords, &ptOther->tCoords, 1)) {
            continue;
        }
        for (int32_t nX = nLeft; nX <= nRight; ++nX) {
            sDrlgLogicJoinAt(ptRoom, ptOther, nX, nTop);
        }
        for (int32_t nY = nTop + 1; nY <= nBottom; ++nY) {
            sDrlgLogicJoinAt(ptRoom, ptOther, nRight, nY);
        }
        if (nBottom > nTop) {
            for (int32_t nX = nRight - 1; nX >= nLeft; --nX) {
                sDrlgLogicJoinAt(ptRoom, ptOther, nX, nBottom);
            }
        }
        if (nRight > nLeft) {
            for (int32_t nY = nBottom - 1; nY > nTop; --nY) {
                sDrlgLogicJoinAt(ptRoom, ptOther, nLeft, nY);
            }
        }
    }
}

}  // namespace

extern "C" {

void DrlgLogicInitRoom(DRLG_ROOM_STRUCT* ptRoom, DRLG_GRID_STRUCT* ptOrientationGrid,
                       DRLG_GRID_STRUCT* ptFloorGrid, DRLG_GRID_STRUCT* ptWallGrid) {
    HMEMPOOL hMemPool = sDrlgLogicGetPool(ptRoom);
    DrlgLogicFreeRoom(ptRoom);
    DRLG_LEVEL_STRUCT* ptLevel = ptRoom->ptDrlgLevel;
    int32_t nWidth = ptRoom->tCoords.nSizeTileX + 1;
    int32_t nHeight = ptRoom->tCoords.nSizeTileY + 1;
    TOVIK_ASSERT(nWidth > 0 && nHeight > 0);

    DRLG_LOGIC_STRUCT* ptLogic = sDrlgLogicAlloc(hMemPool);
    ptRoom->ptLogic = ptLogic;
    DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    if (ptTiles && DrlgGridIsValid(ptWallGrid)) {
        for (int32_t ii = 0; ii < ptTiles->nWalls; ++ii) {
            const DRLG_TILE_STRUCT* ptTile = &ptTiles->ptWalls[ii];
            if ((ptTile->dwFlags & DRLG_TILE_FLAG_4) &&
                (ptTile->dwFlags & DRLG_TILE_FLAG_VARIANT_MASK) == 0 &&
                DrlgGridContains(ptWallGrid, ptTile->nTileX, ptTile->nTileY)) {
                DrlgGridSetCell(ptWallGrid, ptTile->nTileX, ptTile->nTileY, DRLG_TILEWORD_BIT3,
                                DRLG_GRID_OP_OR);
            }
        }
    }

    ptLogic->dwFlags |= DRLG_LOGIC_FLAG_OWNS_GRIDS;
    DrlgGridAlloc(hMemPool, &ptLogic->tIdGrid, nWidth, nHeight);
    if (ptLevel->nLogicRegions == 0) {
        ptLevel->nLogicRegions = 1;
    }
    int32_t nBaseId = ptLevel->nLogicRegions;

    DRLG_GRID_STRUCT tBlockGrid;
    DrlgGridAlloc(hMemPool, &tBlockGrid, nWidth, nHeight);
    sDrlgLogicMarkBlocked(ptRoom, &tBlockGrid);

    LOGIC_FLOOD_STRUCT tFlood;
    tFlood.ptIdGrid = &ptLogic->tIdGrid;
    tFlood.ptBlockGrid = &tBlockGrid;
    tFlood.ptOrientationGrid = ptOrientationGrid;
    tFlood.ptFrames = static_cast<LOGIC_FLOOD_FRAME_STRUCT*>(
        TovikPoolAlloc(hMemPool,
                       static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) *
                           sizeof(LOGIC_FLOOD_FRAME_STRUCT),
                       sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(tFlood.ptFrames);
    /* The id before the first, so that the first region gets the base id
     * and the count below is the number of regions. */
    int32_t nId = nBaseId - 1;
    for (int32_t nY = 0; nY < nHeight; ++nY) {
        for (int32_t nX = 0; nX < nWidth; ++nX) {
            if ((DrlgGridGetCell(&ptLogic->tIdGrid, nX, nY) & DRLG_LOGIC_VALUE_SET) == 0) {
                ++nId;
                tFlood.dwValue = sDrlgLogicRegionValue(nId, ptFloorGrid, nX, nY);
                sDrlgLogicFlood(&tFlood, nX, nY);
            }
        }
    }
    TovikPoolFree(hMemPool, tFlood.ptFrames, sgszSourceFile, __LINE__, 0);
    DrlgGridFree(hMemPool, &tBlockGrid);
    ptLogic->nRegions = nId - nBaseId + 1;
    ptLevel->nLogicRegions += ptLogic->nRegions;

    DrlgLogicBuildRegions(ptRoom);
    if (ptTiles) {
        for (int32_t ii = 0; ii < ptTiles->nWalls; ++ii) {
            DRLG_TILE_STRUCT* ptTile = &ptTiles->ptWalls[ii];
            const DRLG_LOGIC_REGION_GRID_STRUCT* ptRegionGrid = &ptLogic->tRegionGrid;
            if (sDrlgLogicRegionGridContains(ptRegionGrid, ptTile->nTileX, ptTile->nTileY)) {
                ptTile->ptLogicRegion =
                    *sDrlgLogicRegionCell(ptRegionGrid, ptTile->nTileX, ptTile->nTileY);
            }
        }
    }
    sDrlgLogicJoinNeighbours(ptRoom);
}

void DrlgLogicInitSingleRegion(DRLG_ROOM_STRUCT* ptRoom) {
    HMEMPOOL hMemPool = sDrlgLogicGetPool(ptRoom);
    DrlgLogicFreeRoom(ptRoom);
    DRLG_LOGIC_STRUCT* ptLogic = sDrlgLogicAlloc(hMemPool);
    ptRoom->ptLogic = ptLogic;
    ptLogic->dwFlags = DRLG_LOGIC_FLAG_SINGLE;
    /* Every one-region room starts the level's ids over. */
    ptRoom->ptDrlgLevel->nLogicRegions = 1;
    ptLogic->nRegions = 1;

    DRLG_LOGIC_REGION_STRUCT* ptRegion = sDrlgLogicAllocRegion(hMemPool);
    const DRLG_COORD_STRUCT* ptCoords = &ptRoom->tCoords;
    ptRegion->nX0 = ptRegion->nClipX0 = ptCoords->nTileX;
    ptRegion->nY0 = ptRegion->nClipY0 = ptCoords->nTileY;
    ptRegion->nX1 = ptRegion->nClipX1 = ptCoords->nTileX + ptCoords->nSizeTileX;
    ptRegion->nY1 = ptRegion->nClipY1 = ptCoords->nTileY + ptCoords->nSizeTileY;
    ptRegion->nRegionId = ptRoom->ptDrlgLevel->nLogicRegions;
    ptRegion->ptNext = ptLogic->ptRegionFirst;
    ptLogic->ptRegionFirst = ptRegion;
}

void DrlgLogicBuildRegions(DRLG_ROOM_STRUCT* ptRoom) {
    HMEMPOOL hMemPool = sDrlgLogicGetPool(ptRoom);
    DRLG_LOGIC_STRUCT* ptLogic = ptRoom->ptLogic;
    TOVIK_ASSERT(ptLogic);
    const DRLG_GRID_STRUCT* ptIdGrid = &ptLogic->tIdGrid;
    int32_t nWidth = ptIdGrid->nWidth;
    int32_t nHeight = ptIdGrid->nHeight;
    DRLG_LOGIC_REGION_GRID_STRUCT* ptRegionGrid = &ptLogic->tRegionGrid;
    sDrlgLogicAllocRegionGrid(hMemPool, ptRegionGrid, nWidth, nHeight);

    auto sSameUncovered = [&](int32_t nX, int32_t nY, uint32_t dwId) {
        return (DrlgGridGetCell(ptIdGrid, nX, nY) & DRLG_LOGIC_VALUE_ID_MASK) == dwId &&
               *sDrlgLogicRegionCell(ptRegionGrid, nX, nY) == nullptr;
    };

    const DRLG_COORD_STRUCT* ptCoords = &ptRoom->tCoords;
    int32_t nRoomX1 = ptCoords->nTileX + ptCoords->nSizeTileX;
    int32_t nRoomY1 = ptCoords->nTileY + ptCoords->nSizeTileY;
    for (int32_t nY0 = 0; nY0 < nHeight; ++nY0) {
        for (int32_t nX0 = 0; nX0 < nWidth; ++nX0) {
            if (*sDrlgLogicRegionCell(ptRegionGrid, nX0, nY0) != nullptr) {
                continue;
            }
            uint32_t dwValue = DrlgGridGetCell(ptIdGrid, nX0, nY0);
            uint32_t dwId = dwValue & DRLG_LOGIC_VALUE_ID_MASK;
            int32_t nX1 = nX0 + 1;
            while (nX1 < nWidth && sSameUncovered(nX1, nY0, dwId)) {
                ++nX1;
            }
            int32_t nY1 = nY0 + 1;
            for (; nY1 < nHeight; ++nY1) {
                bool bRowFits = true;
                for (int32_t nX = nX0; nX < nX1 && bRowFits; ++nX) {
                    bRowFits = sSameUncovered(nX, nY1, dwId);
                }
                if (!bRowFits) {
                    break;
                }
            }

            DRLG_LOGIC_REGION_STRUCT* ptRegion = sDrlgLogicAllocRegion(hMemPool);
            ptRegion->nRegionId = static_cast<int32_t>(dwId);
            ptRegion->bFlag = (dwValue & DRLG_LOGIC_VALUE_FLAG) ? 1 : 0;
            for (int32_t nY = nY0; nY < nY1; ++nY) {
                for (int32_t nX = nX0; nX < nX1; ++nX) {
                    *sDrlgLogicRegionCell(ptRegionGrid, nX, nY) = ptRegion;
                }
            }
            ptRegion->nX0 = ptCoords->nTileX + nX0;
            ptRegion->nY0 = ptCoords->nTileY + nY0;
            ptRegion->nX1 = ptCoords->nTileX + nX1;
            ptRegion->nY1 = ptCoords->nTileY + nY1;
            ptRegion->nClipX0 = ptRegion->nX0;
            ptRegion->nClipY0 = ptRegion->nY0;
            ptRegion->nClipX1 = ptRegion->nX1 < nRoomX1 ? ptRegion->nX1 : nRoomX1;
            ptRegion->nClipY1 = ptRegion->nY1 < nRoomY1 ? ptRegion->nY1 : nRoomY1;
            if (ptRegion->nClipX0 >= ptRegion->nClipX1 || ptRegion->nClipY0 >= ptRegion->nClipY1) {
                ptRegion->nClipX0 = ptRegion->nClipY0 = ptRegion->nClipX1 = ptRegion->nClipY1 = 0;
            }
            ptRegion->ptNext = ptLogic->ptRegionFirst;
            ptLogic->ptRegionFirst = ptRegion;
        }
    }
}

void DrlgLogicFreeRoom(DRLG_ROOM_STRUCT* ptRoom) {
    if (!ptRoom || !ptRoom->ptLogic) {
        return;
    }
    HMEMPOOL hMemPool = sDrlgLogicGetPool(ptRoom);
    DRLG_LOGIC_STRUCT* ptLogic = ptRoom->ptLogic;
    if (ptLogic->dwFlags & DRLG_LOGIC_FLAG_OWNS_GRIDS) {
        DrlgGridFree(hMemPool, &ptLogic->tIdGrid);
        if (ptLogic->tRegionGrid.pnRowOffsets) {
            TovikPoolFree(hMemPool, ptLogic->tRegionGrid.pnRowOffsets, sgszSourceFile, __LINE__, 0);
        }
        ptLogic->tRegionGrid.pptCells = nullptr;
        ptLogic->tRegionGrid.pnRowOffsets = nullptr;
    }
    DRLG_LOGIC_REGION_STRUCT* ptRegion = ptLogic->ptRegionFirst;
    while (ptRegion) {
        DRLG_LOGIC_REGION_STRUCT* ptNext = ptRegion->ptNext;
        TovikPoolFree(hMemPool, ptRegion, sgszSourceFile, __LINE__, 0);
        ptRegion = ptNext;
    }
    /* The wall tiles would point at freed records. */
    if (ptRoom->ptDrlgTiles) {
        for (int32_t ii = 0; ii < ptRoom->ptDrlgTiles->nWalls; ++ii) {
            ptRoom->ptDrlgTiles->ptWalls[ii].ptLogicRegion = nullptr;
        }
    }
    TovikPoolFree(hMemPool, ptLogic, sgszSourceFile, __LINE__, 0);
    ptRoom->ptLogic = nullptr;
}

DRLG_LOGIC_REGION_STRUCT* DrlgLogicGetRegion(DRLG_ROOM_STRUCT* ptRoom, int32_t nX, int32_t nY) {
    if (!ptRoom || !ptRoom->ptLogic) {
        return nullptr;
    }
    return sDrlgLogicRegionAtTile(ptRoom, nX / 5, nY / 5);
}

int32_t DrlgLogicGetRegionId(DRLG_ROOM_STRUCT* ptRoom, int32_t nX, int32_t nY) {
    const DRLG_LOGIC_REGION_STRUCT* ptRegion = DrlgLogicGetRegion(ptRoom, nX, nY);
    return ptRegion ? ptRegion->nRegionId : -1;
}

DRLG_LOGIC_REGION_STRUCT* DrlgLogicGetFirstRegion(DRLG_ROOM_STRUCT* ptRoom) {
    if (!ptRoom || !ptRoom->ptLogic) {
        return nullptr;
    }
    return ptRoom->ptLogic->ptRegionFirst;
}

}  // extern "C"
