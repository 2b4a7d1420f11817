/*
 * The outdoor generator: levels of DrlgType 3 covered by a coarse grid of
 * cells of 8 x 8 tiles. Each cell is either covered by a preset (borders,
 * corners, exits, landmarks) or becomes a plain outdoor room of 8 x 8
 * tiles, unless it is blank. The act generators decide the cells through
 * the operations below; the frame builds the outline, runs the act's
 * generator and turns the cells into preset regions and rooms.
 *
 * Roads join the exits of the first act's wilderness levels: searched on
 * the cell grid while the level is generated, drawn two tiles wide into
 * each outdoor room built later.
 *
 * Every draw is made on the level's seed in the order the operations
 * state (an outdoor room's own draws on its seed), so that client and
 * server build the same cells.
 */
#ifndef QUORL_DRLG_DRLGOUTDOOR_H
#define QUORL_DRLG_DRLGOUTDOOR_H

#include <stdint.h>

#include "DRLG/DrlgStructs.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DRLG_OUTDOOR_CELL_TILES 8
#define DRLG_OUTDOOR_MAX_ROADS 6

/* Cell flags (tCellFlagGrid). */
#define DRLG_CELL_BORDER 0x1u       /* on the outline or under a border piece */
#define DRLG_CELL_BORDER_TYPE1 0x2u /* border of a stretch of outline type 1 */
#define DRLG_CELL_ROAD 0x80u
#define DRLG_CELL_BLANK 0x100u  /* no room is made */
#define DRLG_CELL_PRESET 0x200u /* covered by a preset */
#define DRLG_CELL_EXIT 0x400u   /* a neighbour's exit passes */
#define DRLG_CELL_WAYPOINT 0x800u
#define DRLG_CELL_SHRINE 0x1000u
#define DRLG_CELL_FILE_SHIFT 16
#define DRLG_CELL_FILE_MASK 0x000F0000u /* file index of the covering preset */
#define DRLG_CELL_OCCUPIED 0x1b81u

/* Outdoor data flags (dwFlags). */
#define DRLG_OUTDOOR_FLAG_BAND_WEST 0x4u /* band with a crossing whose start row is drawn */
#define DRLG_OUTDOOR_FLAG_BAND_EAST 0x8u
#define DRLG_OUTDOOR_FLAG_CROSSING 0x10u
#define DRLG_OUTDOOR_FLAG_TYPE1 0x20u
#define DRLG_OUTDOOR_FLAG_LANDMARK 0x40u
#define DRLG_OUTDOOR_FLAG_CORNER_NW 0x80u /* fixed corner and side pieces of the wilderness */
#define DRLG_OUTDOOR_FLAG_CORNER_NE 0x100u
#define DRLG_OUTDOOR_FLAG_SIDE_NW 0x200u
#define DRLG_OUTDOOR_FLAG_SIDE_SW 0x400u
#define DRLG_OUTDOOR_FLAG_ENTRANCE_NORTH 0x400000u /* the fourth act's entrance piece at (0, 1) */
#define DRLG_OUTDOOR_FLAG_ENTRANCE_SOUTH 0x800000u /* ... at (0, 4) */

/* The type data of an outdoor level (pTypeData). The grids and everything
 * after the outline are rebuilt at every generation; dwFlags 0x4, 0x8 and
 * 0x10 and the neighbours come from the act layout and survive an unload
 * with keep. */
typedef struct DRLG_OUTDOOR_STRUCT {
    uint32_t dwFlags;
    DRLG_GRID_STRUCT tPresetGrid;    /* lvlprest id at a preset's origin cell */
    DRLG_GRID_STRUCT tRoomFlagGrid;  /* room flags collected per cell */
    DRLG_GRID_STRUCT tCellFlagGrid;  /* DRLG_CELL_* */
    DRLG_GRID_STRUCT tCellValueGrid; /* handed to the plain rooms; never written */
    DRLG_COORD_STRUCT tCellRect;     /* {0, 0, cells across, cells down} */
    DRLG_VERTEX_STRUCT* ptOutline;   /* ring, in cells */
    DRLG_VERTEX_STRUCT* ptRoads[DRLG_OUTDOOR_MAX_ROADS];
    DRLG_VERTEX_STRUCT tRoadStart[DRLG_OUTDOOR_MAX_ROADS];
    DRLG_VERTEX_STRUCT tRoadStartNext[DRLG_OUTDOOR_MAX_ROADS];
    DRLG_VERTEX_STRUCT tRoadEndNext[DRLG_OUTDOOR_MAX_ROADS];
    DRLG_VERTEX_STRUCT tRoadEnd[DRLG_OUTDOOR_MAX_ROADS];
    int32_t nRoads;
    DRLG_ADJACENT_STRUCT* ptNeighbours; /* kind 0, sorted by side */
} DRLG_OUTDOOR_STRUCT;

/* The kind data of a plain outdoor room. The grids exist from the room's
 * grid build to its untiling; the road grid only in the first act. */
typedef struct DRLG_OUTDOOR_ROOM_STRUCT {
    DRLG_GRID_STRUCT tOrientationGrid; /* (w + 1) x (h + 1) */
    DRLG_GRID_STRUCT tWallGrid;
    DRLG_GRID_STRUCT tFloorGrid;
    DRLG_GRID_STRUCT tRoadGrid; /* (w + 3) x (h + 3) from (x - 1, y - 1) */
    DRLG_VERTEX_STRUCT* ptVertices; /* freed with the room; nothing fills it */
    uint32_t dwCellFlags;
    uint32_t dwCellValue;
    int32_t nSubType;
    int32_t nSubTheme;
    uint32_t dwSubRows;
} DRLG_OUTDOOR_ROOM_STRUCT;

/* ---- The level generator (tGenerators[DRLG_TYPE_OUTDOOR]) ------------------------- */

void DrlgOutdoorAllocLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgOutdoorGenerateLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgOutdoorFreeLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t bKeep);

/* ---- Operations of the act generators --------------------------------------------- */

/* The level's outdoor data; fatal "ptOutdoor" when it has none. */
DRLG_OUTDOOR_STRUCT* DrlgOutdoorGetData(DRLG_LEVEL_STRUCT* ptDrlgLevel);
/* Side mask bits of the test's margin: 0x1 north, 0x2 east, 0x4 south, 0x8 west. */
int32_t DrlgOutdoorTestPreset(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nCellX, int32_t nCellY, int32_t nPresetId,
                              int32_t nMargin, uint32_t dwSides);
/* nFile -1 takes the preset's next file in turn. Cells outside the grids
 * are left alone. */
void DrlgOutdoorPlacePreset(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nCellX, int32_t nCellY, int32_t nPresetId,
                            int32_t nFile, int32_t bBorder);
int32_t DrlgOutdoorPlacePresetRandom(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nPresetId, int32_t nFile,
                                     int32_t nMargin, uint32_t dwSides);
int32_t DrlgOutdoorPlacePresetFarthest(DRLG_LEVEL_STRUCT* ptDrlgLevel, const DRLG_COORD_STRUCT* ptRect,
                                       int32_t nPresetId, int32_t nFile, int32_t nMargin, uint32_t dwSides);
int32_t DrlgOutdoorPlacePresetNearRoad(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nPresetId, int32_t nFile);
void DrlgOutdoorMarkWaypointCell(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgOutdoorMarkShrineCells(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nCount);
void DrlgOutdoorRunBorderSubs(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nSubType, int32_t nBase);
void DrlgOutdoorMarkExits(DRLG_LEVEL_STRUCT* ptDrlgLevel);
uint32_t DrlgOutdoorGetExitFlag(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nCellX, int32_t nCellY);
void DrlgOutdoorPlaceBorders(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgOutdoorBlankOutside(DRLG_LEVEL_STRUCT* ptDrlgLevel);
int32_t DrlgOutdoorTestCellFree(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nCellX, int32_t nCellY);

/* The border piece of a row (1 .. 12) in a style (0 .. 3); 0 for none. */
int32_t DrlgOutdoorGetBorderPiece(int32_t nRow, int32_t nStyle);
/* The corner row of two edge codes (-4 .. 4); -1 for none. */
int32_t DrlgOutdoorGetCornerRow(int32_t nFirstCode, int32_t nSecondCode);

/* ---- The act generators, by act index 0 .. 3 ---------------------------------------- */

/* The wilderness (first act). */
void DrlgOutWildGenerate(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgOutWildMarkOutline(DRLG_LEVEL_STRUCT* ptDrlgLevel);
int32_t DrlgOutWildTestBandColumns(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nX);
void DrlgOutWildPlaceBand(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nX);
int32_t DrlgOutWildReplaceEdgePiece(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nCellX, int32_t nCellY);
void DrlgOutWildPlaceSides(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgOutWildPlaceFillers(DRLG_LEVEL_STRUCT* ptDrlgLevel);

/* The desert (second act). A level without room for its exit stops the
 * process. */
void DrlgOutDesrGenerate(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgOutDesrPlaceLayout(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgOutDesrRunSubs(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgOutDesrScatter(DRLG_LEVEL_STRUCT* ptDrlgLevel, const int32_t* pnPresets, int32_t nCount, int32_t bAllFiles);

/* The jungle (third act): pieces from the level's pnJungleDefs, walled
 * yards and fixed arrangements. */
void DrlgOutJungGenerate(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgOutJungPlacePieces(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgOutJungPlaceWalls(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgOutJungPlaceFillers(DRLG_LEVEL_STRUCT* ptDrlgLevel);
/* Tries every cell of the grid in a shuffled order with an id drawn from
 * nFirst .. nLast for each; nMax above 0 stops after that many placements. */
void DrlgOutJungScatterRange(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nFirst, int32_t nLast, int32_t nMax);

/* The fourth act's outer levels. */
void DrlgOutdoorGenerateKind3(DRLG_LEVEL_STRUCT* ptDrlgLevel);

/* ---- Roads ------------------------------------------------------------------------ */

void DrlgOutdoorBuildRoads(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgOutdoorDrawRoads(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptRoom);
/* The floor sub index of a road tile by its neighbour mask; 0 for none. */
int32_t DrlgOutdoorGetRoadPiece(int32_t nMask);
/* The cell path of road i from its start-next to its end-next point:
 * found (1) or not (0). */
int32_t DrlgOutdoorRoadSearch(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nRoad);
/* The largest number of search nodes one pass may use. */
#define DRLG_ROAD_SEARCH_NODES 900
/* The most nodes one road's search places over all its passes; a search
 * that would place more ends without a road. */
#define DRLG_ROAD_SEARCH_PLACED 1000000

/* ---- Outdoor rooms (kind 1) -------------------------------------------------------- */

DRLG_ROOM_STRUCT* DrlgOutRoomCreate(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nX, int32_t nY, int32_t nWidth,
                                    int32_t nHeight, uint32_t dwRoomFlags, uint32_t dwCellFlags,
                                    uint32_t dwCellValue, uint32_t dwKwtMask);
void DrlgOutRoomAlloc(DRLG_ROOM_STRUCT* ptRoom);
void DrlgOutRoomFree(DRLG_ROOM_STRUCT* ptRoom);
void DrlgOutRoomInitGrids(DRLG_ROOM_STRUCT* ptRoom);
void DrlgOutRoomInitTiles(DRLG_ROOM_STRUCT* ptRoom);
void DrlgOutRoomUnTile(DRLG_ROOM_STRUCT* ptRoom);
int32_t DrlgOutRoomTestCellFlag(DRLG_ROOM_STRUCT* ptRoom);

#ifdef __cplusplus
}
#endif

#endif
