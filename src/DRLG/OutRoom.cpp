/*
 * Creates outdoor rooms, fills their tile grids, turns the grids into tiles and frees them again.
 * DrlgOutRoomCreate stores the cell data and the substitution rows drawn for the room,
 * DrlgOutRoomInitGrids later builds the orientation, wall and floor grids from them, and
 * DrlgOutRoomInitTiles makes tiles from those grids, so the three have to run in this order.
 * DrlgOutRoomUnTile drops the grids but keeps the room's data, while DrlgOutRoomFree releases
 * both.
 */
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgAlloc.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgLogic.h"
#include "DRLG/DrlgOutdoor.h"
#include "DRLG/DrlgRoomTile.h"
#include "DRLG/DrlgTileSub.h"
#include "DRLG/DrlgVer.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\OutRoom";

constexpr uint32_t PLAIN_FLOOR = 0x40002u; /* a floor of variant 1 */
// A tile word with none of these bits set has no graphic chosen yet.
constexpr uint32_t TILEWORD_INDEXES = DRLG_TILEWORD_MAIN_MASK | DRLG_TILEWORD_SUB_MASK;

HMEMPOOL sPool(const DRLG_ROOM_STRUCT* ptRoom) { return ptRoom->ptDrlgLevel->ptDrlg->hMemPool; }

DRLG_OUTDOOR_ROOM_STRUCT* sData(DRLG_ROOM_STRUCT* ptRoom) {
    // The data must exist by now. DrlgOutRoomFree reads the union itself because there a null
    // pointer is allowed.
    TOVIK_ASSERT(ptRoom->eKind == DRLG_ROOM_KIND_OUTDOOR && ptRoom->uKindData.ptOutdoor);
    return ptRoom->uKindData.ptOutdoor;
}

/* The floor value that entries without a graphic of their own get. */
uint32_t sDefaultFloor(int32_t eLevelType) {
    // Zero means that the level type has no default, and DrlgOutRoomInitGrids then skips its fill.
    switch (eLevelType) {
        case 16:
            return 0x100u;
        case 22:
            return 0x100000u;
        case 27:
            return 0xa00000u;
        case 28:
            return 0x1600000u;
        default:
            return 0;
    }
}

// Runs the given rows of one substitution type over the room's grids, which must be allocated
// first. The rest of the request stays zero, and an outdoor room has a single wall layer.
void sApply(DRLG_ROOM_STRUCT* ptRoom, DRLG_OUTDOOR_ROOM_STRUCT* ptData, int32_t nSubType, int32_t nColumn,
            uint32_t dwRows) {
    DRLG_TILESUB_ROOM_STRUCT t{};
    t.ptRoom = ptRoom;
    t.ptOrientationGrids[0] = &ptData->tOrientationGrid;
    t.ptWallGrids[0] = &ptData->tWallGrid;
    t.ptFloorGrid = &ptData->tFloorGrid;
    t.nWallLayers = 1;
    t.nSubType = nSubType;
    t.nColumn = nColumn;
    t.dwRows = dwRows;
    DrlgTileSubApplyRoom(&t);
}

// Runs both when tiles are dropped and when the room is freed, so it can meet grids that are
// already released or were never made. It relies on DrlgGridFree and DrlgVerFreeList accepting
// those.
void sFreeGrids(DRLG_ROOM_STRUCT* ptRoom, DRLG_OUTDOOR_ROOM_STRUCT* ptData) {
    HMEMPOOL hMemPool = sPool(ptRoom);
    DrlgGridFree(hMemPool, &ptData->tOrientationGrid);
    DrlgGridFree(hMemPool, &ptData->tWallGrid);
    DrlgGridFree(hMemPool, &ptData->tFloorGrid);
    DrlgGridFree(hMemPool, &ptData->tRoadGrid); /* made in the first act only */
    DrlgVerFreeList(hMemPool, &ptData->ptVertices);
}

}  // namespace

extern "C" {

DRLG_ROOM_STRUCT* DrlgOutRoomCreate(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nX, int32_t nY, int32_t nWidth,
                                    int32_t nHeight, uint32_t dwRoomFlags, uint32_t dwCellFlags,
                                    uint32_t dwCellValue, uint32_t dwKwtMask) {
    DRLG_ROOM_STRUCT* ptRoom = DrlgRoomAlloc(ptDrlgLevel, DRLG_ROOM_KIND_OUTDOOR);
    ptRoom->tCoords = {nX, nY, nWidth, nHeight};
    DrlgRoomAddToLevel(ptDrlgLevel, ptRoom);
    // Added with OR, so flags set while the room was allocated and linked stay in place.
    ptRoom->dwFlags |= dwRoomFlags | DRLG_ROOM_FLAG_OUTDOOR;
    ptRoom->dwKwtMask = dwKwtMask;
    // The assertion in sData requires that DrlgRoomAlloc has already attached the outdoor data for
    // this room kind.
    DRLG_OUTDOOR_ROOM_STRUCT* ptData = sData(ptRoom);
    ptData->dwCellFlags = dwCellFlags;
    ptData->dwCellValue = dwCellValue;
    const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(ptDrlgLevel->eLevelId);
    TOVIK_ASSERT(ptDef);
    ptData->nSubType = ptDef->nSubType;
    ptData->nSubTheme = ptDef->nSubTheme;
    /* Drawn now, so that the chosen rows' tile files are loaded with the
     * room's others. */
    ptData->dwSubRows = DrlgTileSubPickRows(ptRoom, ptData->nSubType, ptData->nSubTheme);
    return ptRoom;
}

// Zeroed memory lets DrlgOutRoomFree run on a room whose grids were never built.
void DrlgOutRoomAlloc(DRLG_ROOM_STRUCT* ptRoom) {
    ptRoom->uKindData.ptOutdoor = static_cast<DRLG_OUTDOOR_ROOM_STRUCT*>(
        DrlgAllocZeroed(sPool(ptRoom), sizeof(DRLG_OUTDOOR_ROOM_STRUCT), sgszSourceFile, __LINE__));
}

void DrlgOutRoomFree(DRLG_ROOM_STRUCT* ptRoom) {
    DRLG_OUTDOOR_ROOM_STRUCT* ptData = ptRoom->uKindData.ptOutdoor;
    if (!ptData) {
        return;
    }
    // The grids hang from the data block, so they go first. Clearing the pointer at the end makes
    // a second call return at once.
    sFreeGrids(ptRoom, ptData);
    DrlgFreeBlock(sPool(ptRoom), ptData, sgszSourceFile, __LINE__);
    ptRoom->uKindData.ptOutdoor = nullptr;
}

// Answers from the cell flags handed over when the room was created, so a road marked on the
// level's grid after that does not show here.
int32_t DrlgOutRoomTestCellFlag(DRLG_ROOM_STRUCT* ptRoom) {
    return (sData(ptRoom)->dwCellFlags & DRLG_CELL_ROAD) != 0;
}

// Builds the floor in layers: plain floor, roads, waypoint, shrine, the level's own substitutions,
// then defaults and border bits. Later layers work on what earlier ones left, so their order
// matters.
void DrlgOutRoomInitGrids(DRLG_ROOM_STRUCT* ptRoom) {
    DRLG_OUTDOOR_ROOM_STRUCT* ptData = sData(ptRoom);
    DRLG_LEVEL_STRUCT* ptDrlgLevel = ptRoom->ptDrlgLevel;
    HMEMPOOL hMemPool = sPool(ptRoom);
    const int32_t w = ptRoom->tCoords.nSizeTileX, h = ptRoom->tCoords.nSizeTileY;
    DrlgGridAlloc(hMemPool, &ptData->tOrientationGrid, w + 1, h + 1);
    DrlgGridAlloc(hMemPool, &ptData->tWallGrid, w + 1, h + 1);
    DrlgGridAlloc(hMemPool, &ptData->tFloorGrid, w + 1, h + 1);
    /* The extra column and row start empty. */
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            DrlgGridSetCell(&ptData->tFloorGrid, x, y, PLAIN_FLOOR, DRLG_GRID_OP_SET);
        }
    }
    // Act 0 is the first act. The road pieces overwrite floor words, so this has to follow the
    // plain fill above.
    if (DrlgGetActFromLevelId(ptDrlgLevel->eLevelId) == 0) {
        DrlgOutdoorDrawRoads(ptDrlgLevel, ptRoom);
    }
    DrlgRoomTileAlloc(ptRoom);
    const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(ptDrlgLevel->eLevelId);
    TOVIK_ASSERT(ptDef);
    if (ptRoom->dwFlags & DRLG_ROOM_FLAG_START_MASK) {
        // Bits 16 and 17 of the room flags become the row mask: 0x20000 gives 2.
        sApply(ptRoom, ptData, ptDef->nSubWaypoint, 0, (ptRoom->dwFlags >> 16) & 3u);
    }
    if (ptRoom->dwFlags & DRLG_ROOM_FLAG_SHRINE_MASK) {
        // Bits 12 to 15 become the row mask: 0x4000 gives 4.
        sApply(ptRoom, ptData, ptDef->nSubShrine, 0, (ptRoom->dwFlags >> 12) & 0xFu);
    }
    // Uses the rows drawn in DrlgOutRoomCreate instead of drawing again, so they match the tile
    // files loaded for the room.
    sApply(ptRoom, ptData, ptData->nSubType, ptData->nSubTheme, ptData->dwSubRows);
    const uint32_t dwDefault = sDefaultFloor(ptDrlgLevel->eLevelType);
    if (dwDefault) {
        // Unlike the plain fill, this includes the extra column and row. OR keeps the other bits
        // of a word that has no index yet.
        for (int32_t y = 0; y <= h; ++y) {
            for (int32_t x = 0; x <= w; ++x) {
                if (!(DrlgGridGetCell(&ptData->tFloorGrid, x, y) & TILEWORD_INDEXES)) {
                    DrlgGridSetCell(&ptData->tFloorGrid, x, y, dwDefault, DRLG_GRID_OP_OR);
                }
            }
        }
    }
    // Set last and with OR, so the steps above cannot overwrite the bit and the words keep their
    // contents.
    DrlgGridSetBorder(&ptData->tWallGrid, DRLG_TILEWORD_BORDER, DRLG_GRID_OP_OR);
    DrlgGridSetBorder(&ptData->tFloorGrid, DRLG_TILEWORD_BORDER, DRLG_GRID_OP_OR);
}

// Works in two phases: the grids are counted, the arrays are allocated to fit, and the same grids
// are built into them. A grid added to one phase has to be added to the other.
void DrlgOutRoomInitTiles(DRLG_ROOM_STRUCT* ptRoom) {
    DRLG_OUTDOOR_ROOM_STRUCT* ptData = sData(ptRoom);
    DRLG_TILES_STRUCT* ptTiles = DrlgRoomTileAlloc(ptRoom);
    /* The extra column and row are counted and built, floors are not
     * filled. */
    DrlgRoomTileCountExtras(ptRoom, &ptData->tWallGrid, &ptData->tOrientationGrid, 0, 0);
    DrlgRoomTileCountGrid(ptRoom, &ptData->tWallGrid, 0, 0, 0);
    DrlgRoomTileCountGrid(ptRoom, &ptData->tFloorGrid, 0, 0, 0);
    DrlgRoomTileAllocArrays(ptRoom);
    DrlgRoomTileBuildLists(ptRoom, &ptData->tWallGrid, &ptData->tOrientationGrid, 0, 0, 0);
    DrlgRoomTileBuildLists(ptRoom, &ptData->tFloorGrid, nullptr, 0, 0, 0);
    // Taken after the build, so that the maxima equal the counts reached there.
    ptTiles->nWallsMax = ptTiles->nWalls;
    ptTiles->nFloorsMax = ptTiles->nFloors;
    ptTiles->nShadowsMax = ptTiles->nShadows;
    DrlgLogicInitSingleRegion(ptRoom);
}

// The data block stays with its cell flags and chosen rows, so building the grids again uses the
// same substitutions.
void DrlgOutRoomUnTile(DRLG_ROOM_STRUCT* ptRoom) { sFreeGrids(ptRoom, sData(ptRoom)); }

}  // extern "C"
