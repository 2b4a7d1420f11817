/* Preset regions: placing an lvlprest row in a level, setting it up from its
 * file (exit, warp and start flags, pop areas, arrival positions, the unit
 * copy), splitting it into preset rooms, and freeing it. */
#include <string.h>

#include "DRLG/DrlgAlloc.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgPresetCache.h"
#include "DRLG/DrlgPresetFile.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

// Handed with the line number to each allocation and release made through the two helpers below.
constexpr const char* sgszSourceFile = "DRLG\\PresetRegion";

// Compared with nUnitType of the file's units. Only these two types have classes that sKeepUnit
// drops by chance.
constexpr int32_t UNIT_MONSTER = 1;
constexpr int32_t UNIT_OBJECT = 2;
/* Object classes from this one on have no object-table row. */
constexpr int32_t NUM_OBJECT_CLASSES_WITH_ROWS = 410;
// A bit, not a whole value: it is tested with AND, so an object may carry other subclass bits as
// well.
constexpr uint8_t OBJECT_SUBCLASS_ARRIVAL = 0x40;

/* Tiles of these orientations in a wall layer are warps or special. */
constexpr uint32_t ORIENTATION_SPECIAL_A = 10;
constexpr uint32_t ORIENTATION_SPECIAL_B = 11;

/* Main indexes of special tiles: warp exits of link slots 0 .. 7, pop-area
 * corners, arrival positions. */
constexpr int32_t MAIN_LAST_WARP = 7;
constexpr int32_t MAIN_FIRST_POP = 8;
constexpr int32_t MAIN_LAST_POP = 29;
// For this main index the arrival kind is the tile's sub index itself.
constexpr int32_t MAIN_ARRIVAL_SUB = 30;
// Here the kind is the sub index plus 5, so sub index 2 gives kind 7.
constexpr int32_t MAIN_ARRIVAL_SUB_PLUS_5 = 31;
// This index and the next give the fixed kinds 10 and 11, whatever the sub index is.
constexpr int32_t MAIN_ARRIVAL_10 = 32;
constexpr int32_t MAIN_ARRIVAL_11 = 33;

constexpr uint32_t ROOM_FLAG_NOT_POPULATED = DRLG_ROOM_FLAG_NOT_COUNTED;
// Set on an outline vertex once a room has been created for its cell.
constexpr uint32_t VERTEX_FLAG_TAKEN = 0x1u;

// Zeroed memory is relied on: a new region's file, unit, pop and outline pointers are never set at
// allocation and must start out null.
void* sAllocZeroed(HMEMPOOL hMemPool, size_t nSize, int nLine) {
    return DrlgAllocZeroed(hMemPool, nSize, sgszSourceFile, nLine);
}

void sFree(HMEMPOOL hMemPool, void* pBlock, int nLine) { DrlgFreeBlock(hMemPool, pBlock, sgszSourceFile, nLine); }

// Blocks hung on a region come from this pool, so the pool later passed to DrlgPresetFreeRegions
// must be the same one.
HMEMPOOL sLevelPool(const DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    return ptDrlgLevel->ptDrlg->hMemPool;
}

/* The row's file count as a draw bound. A row cannot name more files than
 * it has slots, and a negative count names none: both would otherwise pick
 * a slot that does not exist or stop the draw. */
int32_t sFileCount(const PRESET_DEF_STRUCT* ptDef) {
    if (ptDef->nFiles <= 0) {
        return 0;
    }
    return ptDef->nFiles < PRESET_FILE_SLOTS ? ptDef->nFiles : PRESET_FILE_SLOTS;
}

/* Exit, warp and start flags go into the cell of a tile; a tile outside
 * the region's grid (a file larger than its row) marks nothing. */
void sOrCell(DRLG_GRID_STRUCT* ptRoomFlags, int32_t bSingleRoom, int32_t nTileX, int32_t nTileY, uint32_t dwFlags) {
    // With a single room all flags gather in cell (0, 0), the only cell DrlgPresetSplitRegion
    // reads in that case. A tile past the region's size therefore still marks the room.
    int32_t nCellX = bSingleRoom ? 0 : nTileX / DRLG_PRESET_ROOM_TILES;
    int32_t nCellY = bSingleRoom ? 0 : nTileY / DRLG_PRESET_ROOM_TILES;
    // The sign is tested on the tile because integer division rounds toward zero: tile -1 would
    // give cell 0 and wrongly pass the grid test.
    if (nTileX < 0 || nTileY < 0 || !DrlgGridContains(ptRoomFlags, nCellX, nCellY)) {
        return;
    }
    // OR keeps the flags of the initial fill and those of tiles met earlier in the same cell.
    DrlgGridSetCell(ptRoomFlags, nCellX, nCellY, dwFlags, DRLG_GRID_OP_OR);
}

/* A pop area while the scan runs: its main index and both corners. */
struct POP_AREA {
    int32_t nMain;
    // Sub index of the tile met first; that of the second corner is not kept.
    int32_t nSub;
    // The tile met first, in tiles from the region's corner, not in level coordinates.
    int32_t nX1, nY1;
    // Stays (0, 0) until a second tile with the same main index is met.
    int32_t nX2, nY2;
};

int32_t sMin(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t sMax(int32_t a, int32_t b) { return a > b ? a : b; }

void sAddArrival(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nTileX, int32_t nTileY, int32_t nKind) {
    /* A kind past the kind table would be looked up out of bounds by the
     * arrival search, and the level holds a fixed number of positions. */
    if (nKind < 0 || nKind >= DRLG_NUM_ARRIVAL_KINDS || ptDrlgLevel->nArrivals >= MAX_LEVEL_ARRIVALS) {
        return;
    }
    // The count is never reset here, so the regions of one level append to one shared array.
    DRLG_ARRIVAL_STRUCT& tArrival = ptDrlgLevel->tArrivals[ptDrlgLevel->nArrivals++];
    tArrival.nTileX = nTileX;
    tArrival.nTileY = nTileY;
    tArrival.nKind = nKind;
}

/* Whether a unit of the file stays in the copy. Only the listed classes
 * draw. */
int32_t sKeepUnit(const DRLG_PRESET_UNIT_STRUCT* ptUnit, SEED_STRUCT* ptSeed) {
    // Each listed class takes its draw from the seed whether or not the unit is kept. Adding or
    // removing a class here therefore changes the outcome for units later in the file and for
    // whatever draws from that seed afterwards.
    if (ptUnit->nUnitType == UNIT_MONSTER) {
        switch (ptUnit->nClassId) {
            case 204:
            case 205:
            case 371:
            case 372:
                // One outcome in three keeps the unit.
                return RandomNumber(ptSeed, 3) == 0;
            case 434:
                // Tests the two low bits, so three of their four values keep the unit.
                return (RandomNext(ptSeed) & 3u) != 0;
            case 435:
                return (RandomNext(ptSeed) & 1u) == 0;
            case 436:
                // The reverse of the test for 434: only one of the four values keeps the unit.
                return (RandomNext(ptSeed) & 3u) == 0;
            default:
                return 1;
        }
    }
    if (ptUnit->nUnitType == UNIT_OBJECT) {
        switch (ptUnit->nClassId) {
            case 196:
            case 261:
                return (RandomNext(ptSeed) & 1u) == 0;
            case 418:
                return (RandomNext(ptSeed) & 3u) != 0;
            default:
                return 1;
        }
    }
    return 1;
}

// Frees the cell array first, then the vertices by walking the chain from ptOutline. The array's
// entries are not followed, so a vertex reachable only through a cell would not be released here.
void sFreeOutline(HMEMPOOL hMemPool, DRLG_PRESET_REGION_STRUCT* ptRegion) {
    sFree(hMemPool, ptRegion->pptOutlineCells, __LINE__);
    ptRegion->pptOutlineCells = nullptr;
    ptRegion->nOutlineCellsX = ptRegion->nOutlineCellsY = 0;
    /* The outline may be a ring: it ends at a null link or at its start. */
    DRLG_VERTEX_STRUCT* ptFirst = ptRegion->ptOutline;
    DRLG_VERTEX_STRUCT* ptVertex = ptFirst;
    while (ptVertex) {
        DRLG_VERTEX_STRUCT* ptNext = ptVertex->ptNext;
        sFree(hMemPool, ptVertex, __LINE__);
        // The start has already been freed when a ring comes back to it, so its address is only
        // compared, never followed. A ring has to close at ptOutline itself; one closing at a
        // later vertex would not be recognised. A ring of one vertex ends after one pass.
        ptVertex = ptNext == ptFirst ? nullptr : ptNext;
    }
    ptRegion->ptOutline = nullptr;
}

DRLG_VERTEX_STRUCT* sOutlineCell(const DRLG_PRESET_REGION_STRUCT* ptRegion, int32_t nCellX, int32_t nCellY) {
    // Null is a normal answer: a region without outline cells, or a room beyond them, simply gets
    // no vertex.
    if (!ptRegion->pptOutlineCells || nCellX < 0 || nCellY < 0 || nCellX >= ptRegion->nOutlineCellsX ||
        nCellY >= ptRegion->nOutlineCellsY) {
        return nullptr;
    }
    // Cells are stored row by row: with 4 cells across, cell (2, 1) is entry 1 * 4 + 2 = 6.
    return ptRegion->pptOutlineCells[nCellY * ptRegion->nOutlineCellsX + nCellX];
}

}  // namespace

extern "C" {

// Width in tiles. 0 stands both for an unknown preset and for a row that gives no size, so callers
// cannot tell the two apart.
int32_t DrlgPresetGetSizeX(int32_t nPresetId) {
    PRESET_DEF_STRUCT* ptDef = DataTablesGetPresetDef(nPresetId);
    return ptDef ? ptDef->nSizeX : 0;
}

// Height in tiles, with the same double meaning of 0 as the width.
int32_t DrlgPresetGetSizeY(int32_t nPresetId) {
    PRESET_DEF_STRUCT* ptDef = DataTablesGetPresetDef(nPresetId);
    return ptDef ? ptDef->nSizeY : 0;
}

// Creates the region and links it to the level, but loads no file: that waits for
// DrlgPresetInitRegion. The position comes from ptRect; ptSeed only picks which of the row's files
// is used.
DRLG_PRESET_REGION_STRUCT* DrlgPresetAllocRegion(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nPresetId,
                                                 const DRLG_COORD_STRUCT* ptRect, SEED_STRUCT* ptSeed) {
    TOVIK_ASSERT(ptDrlgLevel);
    TOVIK_ASSERT(ptRect);
    PRESET_DEF_STRUCT* ptDef = DataTablesGetPresetDef(nPresetId);
    TOVIK_ASSERT(ptDef);
    auto* ptRegion = static_cast<DRLG_PRESET_REGION_STRUCT*>(
        sAllocZeroed(sLevelPool(ptDrlgLevel), sizeof(DRLG_PRESET_REGION_STRUCT), __LINE__));
    ptRegion->nPresetId = nPresetId;
    ptRegion->ptDef = ptDef;
    const int32_t nFiles = sFileCount(ptDef);
    // A row without files takes index 0 and leaves the seed untouched.
    ptRegion->nFileIndex = nFiles != 0 ? static_cast<int32_t>(RandomNumber(ptSeed, nFiles)) : 0;
    ptRegion->tCoords.nTileX = ptRect->nTileX;
    ptRegion->tCoords.nTileY = ptRect->nTileY;
    // The row's size counts only when both sides are set. A row of 8 by 0 in a rectangle of 24 by
    // 16 gives a region of 24 by 16, not 8 by 16.
    if (ptDef->nSizeX != 0 && ptDef->nSizeY != 0) {
        ptRegion->tCoords.nSizeTileX = ptDef->nSizeX;
        ptRegion->tCoords.nSizeTileY = ptDef->nSizeY;
    } else {
        ptRegion->tCoords.nSizeTileX = ptRect->nSizeTileX;
        ptRegion->tCoords.nSizeTileY = ptRect->nSizeTileY;
    }
    ptRegion->bUnitsPending = 1;
    // Linked in at the front, so the level's list runs from the newest region to the oldest.
    ptRegion->ptNext = ptDrlgLevel->ptRegions;
    ptDrlgLevel->ptRegions = ptRegion;
    return ptRegion;
}

// Builds the region's own unit list from the file's. The file's units are only read, because the
// shifted positions hold for this region alone. A second call would add another set of copies to
// the list, not replace the first.
void DrlgPresetCopyUnits(HMEMPOOL hMemPool, DRLG_PRESET_REGION_STRUCT* ptRegion, SEED_STRUCT* ptSeed) {
    TOVIK_ASSERT(ptRegion);
    if (!ptRegion->ptFile) {
        return;
    }
    // Unit positions count five steps to a tile: a region at tile 16 has origin 80, so a unit at
    // 12 in the file lands at 92.
    const int32_t nOriginX = ptRegion->tCoords.nTileX * 5;
    const int32_t nOriginY = ptRegion->tCoords.nTileY * 5;
    for (const DRLG_PRESET_UNIT_STRUCT* ptUnit = ptRegion->ptFile->ptUnitFirst; ptUnit; ptUnit = ptUnit->ptNext) {
        // The draws follow the file's unit order, so the same file and seed keep the same units.
        if (!sKeepUnit(ptUnit, ptSeed)) {
            continue;
        }
        auto* ptCopy = static_cast<DRLG_PRESET_UNIT_STRUCT*>(
            sAllocZeroed(hMemPool, sizeof(DRLG_PRESET_UNIT_STRUCT), __LINE__));
        ptCopy->nUnitType = ptUnit->nUnitType;
        ptCopy->nClassId = ptUnit->nClassId;
        ptCopy->nMode = ptUnit->nMode;
        ptCopy->nX = ptUnit->nX + nOriginX;
        ptCopy->nY = ptUnit->nY + nOriginY;
        ptCopy->dwFlags = ptUnit->dwFlags;
        if (const DRLG_PRESET_PATH_STRUCT* ptPath = ptUnit->ptPath) {
            auto* ptPathCopy = static_cast<DRLG_PRESET_PATH_STRUCT*>(
                sAllocZeroed(hMemPool, sizeof(DRLG_PRESET_PATH_STRUCT), __LINE__));
            ptPathCopy->nPoints = ptPath->nPoints;
            if (ptPath->nPoints > 0 && ptPath->ptPoints) {
                size_t nSize = sizeof(DRLG_PRESET_PATH_POINT_STRUCT) * static_cast<size_t>(ptPath->nPoints);
                ptPathCopy->ptPoints =
                    static_cast<DRLG_PRESET_PATH_POINT_STRUCT*>(sAllocZeroed(hMemPool, nSize, __LINE__));
                for (int32_t ii = 0; ii < ptPath->nPoints; ++ii) {
                    // The host value is carried over as it is; only the point's position is moved
                    // by the region's origin.
                    ptPathCopy->ptPoints[ii].nHostValue = ptPath->ptPoints[ii].nHostValue;
                    ptPathCopy->ptPoints[ii].nX = ptPath->ptPoints[ii].nX + nOriginX;
                    ptPathCopy->ptPoints[ii].nY = ptPath->ptPoints[ii].nY + nOriginY;
                }
            } else {
                // A path without usable points still gets a record, but its count is forced to 0
                // so that nobody reads through the null point pointer.
                ptPathCopy->nPoints = 0;
            }
            ptCopy->ptPath = ptPathCopy;
        }
        // Adding at the front reverses the order: file units A, B, C end up as C, B, A.
        ptCopy->ptNext = ptRegion->ptUnits;
        ptRegion->ptUnits = ptCopy;
    }
}

// Fills the room flag grid, which the caller must have allocated, then loads the file if the row
// asks for a scan or pops. From the file come the unit copy, the flags and arrivals of special
// tiles, the pop areas, and the start flags of arrival objects. Calling it twice for one region
// would duplicate units and arrivals and lose the first pop arrays.
void DrlgPresetInitRegion(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_GRID_STRUCT* ptRoomFlags, uint32_t dwRoomFlags,
                          DRLG_PRESET_REGION_STRUCT* ptRegion, int32_t bSingleRoom) {
    TOVIK_ASSERT(ptDrlgLevel);
    TOVIK_ASSERT(ptRegion);
    DRLG_STRUCT* ptDrlg = ptDrlgLevel->ptDrlg;
    const PRESET_DEF_STRUCT* ptDef = ptRegion->ptDef;

    /* Walk-over exits: a link with no warp tile leaves through every room. */
    const int32_t* pnVis = DrlgGetLevelVisArray(ptDrlg, ptDrlgLevel->eLevelId);
    for (uint8_t bSlot = 0; pnVis && bSlot < LEVEL_VIS_MAX; ++bSlot) {
        // The flag goes into the value used for the fill below, which is how such an exit reaches
        // every cell.
        if (pnVis[bSlot] != LEVEL_ID_NONE && DrlgWarpGetWarpId(ptDrlgLevel, bSlot) == DRLG_WARP_NONE) {
            dwRoomFlags |= DRLG_ROOM_FLAG_EXIT(bSlot);
        }
    }
    // Done before the early return, so that rooms of a row with neither scan nor pops still get
    // their flags.
    DrlgGridFill(ptRoomFlags, dwRoomFlags, DRLG_GRID_OP_OR);

    // In this case the region's file pointer stays null and no units are copied here.
    if (!ptDef->nScan && !ptDef->nPops) {
        return;
    }

    /* The generator keeps no archive handle: files are found by path. */
    TOVIK_ASSERT(ptRegion->nFileIndex >= 0 && ptRegion->nFileIndex < PRESET_FILE_SLOTS);
    DrlgPresetGetFile(&ptRegion->ptFile, nullptr, ptDef->szFile[ptRegion->nFileIndex]);
    // Draws from the level's own seed, not necessarily the one that chose the file. The scans
    // below draw nothing.
    DrlgPresetCopyUnits(sLevelPool(ptDrlgLevel), ptRegion, &ptDrlgLevel->tSeed);
    const DRLG_PRESET_FILE_STRUCT* ptFile = ptRegion->ptFile;
    // A mismatch only warns. The scans below run over the file's size, which is why sOrCell has to
    // check the grid's bounds.
    TOVIK_WARN(ptRegion->ptFile->nSizeX == ptRegion->tCoords.nSizeTileX);
    TOVIK_WARN(ptRegion->ptFile->nSizeY == ptRegion->tCoords.nSizeTileY);

    // A negative count gets past the test above but allows no areas.
    const int32_t nMaxPops = ptDef->nPops > 0 ? ptDef->nPops : 0;
    POP_AREA* ptAreas = nullptr;
    int32_t nAreas = 0;
    if (nMaxPops > 0) {
        HMEMPOOL hMemPool = sLevelPool(ptDrlgLevel);
        size_t nEntries = static_cast<size_t>(nMaxPops);
        ptRegion->pnPopIds = static_cast<int32_t*>(sAllocZeroed(hMemPool, sizeof(int32_t) * nEntries, __LINE__));
        ptRegion->pnPopSubs = static_cast<int32_t*>(sAllocZeroed(hMemPool, sizeof(int32_t) * nEntries, __LINE__));
        // Left at zero here; the scan fills only the ids, sub indexes and rectangles.
        ptRegion->pdwPopFadeTicks =
            static_cast<uint32_t*>(sAllocZeroed(hMemPool, sizeof(uint32_t) * nEntries, __LINE__));
        ptRegion->ptPopRects =
            static_cast<DRLG_COORD_STRUCT*>(sAllocZeroed(hMemPool, sizeof(DRLG_COORD_STRUCT) * nEntries, __LINE__));
        // Working storage for the scan only, freed once the rectangles are computed.
        ptAreas = static_cast<POP_AREA*>(sAllocZeroed(hMemPool, sizeof(POP_AREA) * nEntries, __LINE__));
    }

    // A stored row has one entry more than the file has tiles across, and the loops skip it. With
    // 8 tiles across the stride is 9, so tile (3, 2) is entry 2 * 9 + 3 = 21.
    const int32_t nStride = ptFile->nSizeX + 1;
    for (int32_t nLayer = 0; nLayer < ptFile->nWalls; ++nLayer) {
        const uint32_t* pdwOrientations = ptFile->pdwOrientations[nLayer];
        const uint32_t* pdwWalls = ptFile->pdwWalls[nLayer];
        if (!pdwOrientations || !pdwWalls) {
            continue;
        }
        for (int32_t y = 0; y < ptFile->nSizeY; ++y) {
            for (int32_t x = 0; x < ptFile->nSizeX; ++x) {
                const size_t nCell = static_cast<size_t>(y) * static_cast<size_t>(nStride) + static_cast<size_t>(x);
                const uint32_t dwOrientation = pdwOrientations[nCell];
                if (dwOrientation != ORIENTATION_SPECIAL_A && dwOrientation != ORIENTATION_SPECIAL_B) {
                    continue;
                }
                const uint32_t dwWord = pdwWalls[nCell];
                const int32_t nMain = DrlgTileWordMain(dwWord);
                const int32_t nSub = DrlgTileWordSub(dwWord);
                // The main index doubles as the link slot of the exit. A warp tile with another
                // sub index that is not hidden matches none of the branches and marks nothing.
                if (ptDef->nScan && nMain <= MAIN_LAST_WARP &&
                    (nSub == 0 || nSub == 4 || (dwWord & DRLG_TILEWORD_HIDDEN))) {
                    sOrCell(ptRoomFlags, bSingleRoom, x, y, DRLG_ROOM_FLAG_EXIT(nMain));
                } else if (ptDef->nPops && nMain >= MAIN_FIRST_POP && nMain <= MAIN_LAST_POP) {
                    // Corners are paired by main index alone, and the list outlives the layer
                    // loop, so the two corners may lie in different wall layers.
                    int32_t nArea = 0;
                    while (nArea < nAreas && ptAreas[nArea].nMain != nMain) {
                        ++nArea;
                    }
                    if (nArea < nAreas) {
                        // Each further tile of the area overwrites the second corner: with three
                        // tiles, the first and the last one met count.
                        ptAreas[nArea].nX2 = x;
                        ptAreas[nArea].nY2 = y;
                    } else if (nAreas < nMaxPops) {
                        /* Areas past what the row allows do not fit its
                         * arrays and are left out. */
                        ptAreas[nAreas++] = {nMain, nSub, x, y, 0, 0};
                    }
                } else if (ptDef->nScan && nMain >= MAIN_ARRIVAL_SUB && nMain <= MAIN_ARRIVAL_11) {
                    // Sub index 3 gives kind 3 under main index 30 and kind 8 under 31. Sub
                    // indexes too large for the kind table are turned away by sAddArrival.
                    int32_t nKind = nMain == MAIN_ARRIVAL_SUB          ? nSub
                                    : nMain == MAIN_ARRIVAL_SUB_PLUS_5 ? nSub + 5
                                    : nMain == MAIN_ARRIVAL_10         ? 10
                                                                       : 11;
                    // Arrivals are kept in level tiles, so the region's position is added, unlike
                    // the corners above, which stay relative until the rectangles are made.
                    sAddArrival(ptDrlgLevel, ptRegion->tCoords.nTileX + x, ptRegion->tCoords.nTileY + y, nKind);
                }
            }
        }
    }

    if (ptDef->nPops) {
        // The number of areas found, which can be lower than the row's count; array entries past
        // it stay zero.
        ptRegion->nPops = nAreas;
        for (int32_t ii = 0; ii < nAreas; ++ii) {
            /* The rectangle spanned by the two corners, both inclusive, in
             * whichever order they were met; an area with one corner tile
             * spans from the preset's corner (0, 0) to it. */
            const POP_AREA& tArea = ptAreas[ii];
            // Corners (9, 2) and (4, 6) give x from 4 to 9 and y from 2 to 6, a rectangle of 6 by
            // 5 tiles.
            const int32_t nX0 = sMin(tArea.nX1, tArea.nX2), nX1 = sMax(tArea.nX1, tArea.nX2);
            const int32_t nY0 = sMin(tArea.nY1, tArea.nY2), nY1 = sMax(tArea.nY1, tArea.nY2);
            ptRegion->ptPopRects[ii] = {ptRegion->tCoords.nTileX + nX0, ptRegion->tCoords.nTileY + nY0,
                                        nX1 - nX0 + 1, nY1 - nY0 + 1};
            // Four main indexes share an id: 8 to 11 give 1, 12 to 15 give 2, and 28 and 29 give
            // 6. Areas of main index 8 and 9 thus have the same id but remain separate entries.
            ptRegion->pnPopIds[ii] = tArea.nMain / 4 - 1;
            ptRegion->pnPopSubs[ii] = tArea.nSub;
        }
        sFree(sLevelPool(ptDrlgLevel), ptAreas, __LINE__);
    }

    if (ptDef->nScan) {
        // Walks the file's units, not the region's copies: the grid needs positions relative to
        // the region, and the copies are already shifted to the level. Units that the chance draw
        // left out of the copy are seen here too.
        for (const DRLG_PRESET_UNIT_STRUCT* ptUnit = ptFile->ptUnitFirst; ptUnit; ptUnit = ptUnit->ptNext) {
            // The class is checked before the lookup because only classes 0 to 409 have a row to
            // read.
            if (ptUnit->nUnitType != UNIT_OBJECT || ptUnit->nClassId < 0 ||
                ptUnit->nClassId >= NUM_OBJECT_CLASSES_WITH_ROWS) {
                continue;
            }
            uint8_t bSubClass = DrlgPart(DrlgPartsGet()->pfnObjectGetSubClass, DRLG_PART_OBJECT_TABLE)(ptUnit->nClassId);
            if (bSubClass & OBJECT_SUBCLASS_ARRIVAL) {
                // Division by 5 turns unit steps into tiles: a unit at 37 stands in tile 7.
                sOrCell(ptRoomFlags, bSingleRoom, ptUnit->nX / 5, ptUnit->nY / 5, DRLG_ROOM_FLAG_START_MASK);
            }
        }
    }
}

// Creates one room over ptRect and attaches it to the region. ptVertex may be null; otherwise it
// is marked as taken. The room only points at the region and the vertex and owns neither.
DRLG_ROOM_STRUCT* DrlgPresetCreateRoom(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_PRESET_REGION_STRUCT* ptRegion,
                                       const DRLG_COORD_STRUCT* ptRect, uint32_t dwKwtMask,
                                       uint32_t dwRoomFlags, int32_t bSingleRoom, DRLG_VERTEX_STRUCT* ptVertex) {
    DRLG_ROOM_STRUCT* ptRoom = DrlgRoomAlloc(ptDrlgLevel, DRLG_ROOM_KIND_PRESET);
    ptRoom->tCoords = *ptRect;
    ptRoom->dwKwtMask = dwKwtMask;
    // Added to whatever flags the allocation has already set.
    ptRoom->dwFlags |= dwRoomFlags;
    DRLG_PRESET_ROOM_STRUCT* ptData = ptRoom->uKindData.ptPreset;
    ptData->nPresetId = ptRegion->ptDef->nDef;
    ptData->ptRegion = ptRegion;
    ptData->dwFlags = bSingleRoom ? DRLG_PRESET_ROOM_SINGLE : 0;
    ptData->ptVertex = ptVertex;
    if (ptVertex) {
        ptVertex->dwFlags |= VERTEX_FLAG_TAKEN;
    }
    if (ptRegion->ptDef->nPopulate == 0) {
        ptRoom->dwFlags |= ROOM_FLAG_NOT_POPULATED;
    }
    // Comes last, so the room enters the level with its rectangle, flags and preset data complete.
    DrlgRoomAddToLevel(ptDrlgLevel, ptRoom);
    return ptRoom;
}

// Cuts the region into rooms and returns the one created last, or null when the region has no
// tiles to cut. The flags are first collected per cell in a temporary grid, then handed to the
// room of the same cell.
DRLG_ROOM_STRUCT* DrlgPresetSplitRegion(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_PRESET_REGION_STRUCT* ptRegion,
                                        uint32_t dwRoomFlags, int32_t bSingleRoom) {
    TOVIK_ASSERT(ptDrlgLevel);
    TOVIK_ASSERT(ptRegion);
    const PRESET_DEF_STRUCT* ptDef = ptRegion->ptDef;
    // Set before the grid is filled, so that it reaches all rooms of the region.
    if (ptDef->nOutdoors) {
        dwRoomFlags |= DRLG_ROOM_FLAG_OUTDOOR;
    }
    HMEMPOOL hMemPool = sLevelPool(ptDrlgLevel);
    const DRLG_COORD_STRUCT& tRegion = ptRegion->tCoords;
    DRLG_GRID_STRUCT tRoomFlags{};
    // The extra cell covers a partial last room: two and a half rooms across give 3 cells. Exactly
    // two rooms also give 3, the last one unused. It also ensures that cell (0, 0) exists for a
    // region smaller than one room.
    DrlgGridAlloc(hMemPool, &tRoomFlags, tRegion.nSizeTileX / DRLG_PRESET_ROOM_TILES + 1,
                  tRegion.nSizeTileY / DRLG_PRESET_ROOM_TILES + 1);
    // Has to run before any room is created, since the rooms take their flags from the finished
    // grid.
    DrlgPresetInitRegion(ptDrlgLevel, &tRoomFlags, dwRoomFlags, ptRegion, bSingleRoom);

    const uint32_t dwKwtMask = static_cast<uint32_t>(ptDef->nKwtMask);
    DRLG_ROOM_STRUCT* ptLast = nullptr;
    if (bSingleRoom) {
        // One room spans the whole region, whatever its size, and takes no outline vertex.
        ptLast = DrlgPresetCreateRoom(ptDrlgLevel, ptRegion, &tRegion, dwKwtMask, DrlgGridGetCell(&tRoomFlags, 0, 0),
                                      1, nullptr);
    } else {
        for (int32_t y = 0; y < tRegion.nSizeTileY; y += DRLG_PRESET_ROOM_TILES) {
            for (int32_t x = 0; x < tRegion.nSizeTileX; x += DRLG_PRESET_ROOM_TILES) {
                const int32_t nCellX = x / DRLG_PRESET_ROOM_TILES, nCellY = y / DRLG_PRESET_ROOM_TILES;
                // Rooms in the last column or row are cut to the tiles that remain, so no room
                // reaches past the region.
                DRLG_COORD_STRUCT tRect{tRegion.nTileX + x, tRegion.nTileY + y,
                                        sMin(DRLG_PRESET_ROOM_TILES, tRegion.nSizeTileX - x),
                                        sMin(DRLG_PRESET_ROOM_TILES, tRegion.nSizeTileY - y)};
                ptLast = DrlgPresetCreateRoom(ptDrlgLevel, ptRegion, &tRect, dwKwtMask,
                                              DrlgGridGetCell(&tRoomFlags, nCellX, nCellY), 0,
                                              sOutlineCell(ptRegion, nCellX, nCellY));
            }
        }
    }
    DrlgGridFree(hMemPool, &tRoomFlags);
    return ptLast;
}

// The record starts zeroed, so views and tile positions that are never built can be told from ones
// that are.
void DrlgPresetAllocRoomData(DRLG_ROOM_STRUCT* ptRoom) {
    TOVIK_ASSERT(ptRoom);
    ptRoom->uKindData.ptPreset = static_cast<DRLG_PRESET_ROOM_STRUCT*>(
        sAllocZeroed(sLevelPool(ptRoom->ptDrlgLevel), sizeof(DRLG_PRESET_ROOM_STRUCT), __LINE__));
}

// Frees what the room's preset record owns. The region and the outline vertex it points at are
// left alone, since DrlgPresetFreeRegions releases those.
void DrlgPresetFreeRoomData(DRLG_ROOM_STRUCT* ptRoom) {
    TOVIK_ASSERT(ptRoom);
    DRLG_PRESET_ROOM_STRUCT* ptData = ptRoom->uKindData.ptPreset;
    if (!ptData) {
        return;
    }
    HMEMPOOL hMemPool = sLevelPool(ptRoom->ptDrlgLevel);
    for (DRLG_GRID_STRUCT& tView : ptData->tWallViews) {
        DrlgGridFree(hMemPool, &tView);
    }
    for (DRLG_GRID_STRUCT& tView : ptData->tOrientationViews) {
        DrlgGridFree(hMemPool, &tView);
    }
    for (DRLG_GRID_STRUCT& tView : ptData->tFloorViews) {
        DrlgGridFree(hMemPool, &tView);
    }
    DrlgGridFree(hMemPool, &ptData->tShadowView);
    sFree(hMemPool, ptData->ptTilePositions, __LINE__);
    sFree(hMemPool, ptData, __LINE__);
    // Cleared so that a second call finds nothing to free and returns at once.
    ptRoom->uKindData.ptPreset = nullptr;
}

// Frees the whole list from ptFirst on. The caller's own head pointer is not changed, and rooms
// that still point at these regions or their vertices must not follow those pointers afterwards.
void DrlgPresetFreeRegions(HMEMPOOL hMemPool, DRLG_PRESET_REGION_STRUCT* ptFirst) {
    while (DRLG_PRESET_REGION_STRUCT* ptRegion = ptFirst) {
        // The link is read now because the region is gone by the end of the pass.
        ptFirst = ptRegion->ptNext;
        sFreeOutline(hMemPool, ptRegion);
        /* A release that is not the last leaves the pointer set; the region
         * lets go of its copy either way. */
        DrlgPresetReleaseFile(&ptRegion->ptFile);
        ptRegion->ptFile = nullptr;
        // These are the region's own copies; the file's units belong to the file.
        DrlgFreePresetUnits(hMemPool, &ptRegion->ptUnits);
        sFree(hMemPool, ptRegion->pnPopIds, __LINE__);
        sFree(hMemPool, ptRegion->pnPopSubs, __LINE__);
        sFree(hMemPool, ptRegion->pdwPopFadeTicks, __LINE__);
        sFree(hMemPool, ptRegion->ptPopRects, __LINE__);
        sFree(hMemPool, ptRegion, __LINE__);
    }
}

}  // extern "C"
