/*
 * Tile substitution: small hand-made clusters from substitution files
 * (preset map files of substitution type 1 or 2) stamped into an outdoor
 * room's grids, or over an outdoor level's coarse cell grid through the
 * level generator's callbacks, so that generated ground does not look
 * regular.
 *
 * A lvlsub row keeps its file and the views over the file's layers from the
 * first use until the table is freed. The rows are shared by every game:
 * the views are made once, under a lock, and never written afterwards.
 *
 * Every draw is made on the room's seed (rooms) or the level's seed (cell
 * grids), in the order the algorithms below name, so that client and
 * server stamp the same clusters.
 */
#ifndef QUORL_DRLG_DRLGTILESUB_H
#define QUORL_DRLG_DRLGTILESUB_H

#include <stdint.h>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/DrlgStructs.h"
#include "SRC/Archive.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the outdoor room builder hands over: the room, its grids, and which
 * rows of which type to apply. The grids are (width + 1) x (height + 1)
 * cells of the room; only the first nWallLayers wall and orientation grids
 * are read or written. */
typedef struct DRLG_TILESUB_ROOM_STRUCT {
    DRLG_ROOM_STRUCT* ptRoom;
    DRLG_GRID_STRUCT* ptOrientationGrids[TILE_SUBS_WALL_LAYERS];
    DRLG_GRID_STRUCT* ptWallGrids[TILE_SUBS_WALL_LAYERS];
    DRLG_GRID_STRUCT* ptFloorGrid;
    int32_t nUnused; /* not read here */
    int32_t nWallLayers;
    int32_t nSubType; /* -1: nothing to do */
    int32_t nColumn;  /* 0 .. 4: which Prob, Trials and Max */
    uint32_t dwRows;  /* bit i: the i-th row of the type */
} DRLG_TILESUB_ROOM_STRUCT;

/* What the outdoor level generator hands over for its cell grid. Cells are
 * addressed (cell x, cell y) of the grid. */
typedef struct DRLG_TILESUB_CELLS_STRUCT {
    DRLG_LEVEL_STRUCT* ptLevel;
    const DRLG_COORD_STRUCT* ptCellRect; /* its width and height are the grid's in cells */
    DRLG_GRID_STRUCT* ptCellGrid;
    DRLG_GRID_STRUCT* ptOtherGrid; /* not read here */
    int32_t nBase;                 /* added to a wall's sub index - 1 to give a cell value */
    int32_t nSkip;                 /* a sub index - 1 left alone; -1 stands for 62 */
    int32_t nSubType;
    int32_t (*pfnWallTest)(DRLG_LEVEL_STRUCT* ptLevel, int32_t nX, int32_t nY);
    int32_t (*pfnFloorTest)(DRLG_LEVEL_STRUCT* ptLevel, int32_t nX, int32_t nY, int32_t nId, int32_t nMargin,
                            uint32_t dwSides);
    int32_t (*pfnMatch)(DRLG_LEVEL_STRUCT* ptLevel, int32_t nX, int32_t nY, uint32_t dwCell, uint32_t dwFloor,
                        uint32_t dwWall); /* or null */
    int32_t (*pfnWallValue)(int32_t nMain, int32_t nSub); /* or null */
    void (*pfnFloorSet)(DRLG_LEVEL_STRUCT* ptLevel, int32_t nX, int32_t nY);
    void (*pfnFloorClear)(DRLG_LEVEL_STRUCT* ptLevel, int32_t nX, int32_t nY);
    void (*pfnWallSet)(DRLG_LEVEL_STRUCT* ptLevel, int32_t nX, int32_t nY, int32_t nValue, int32_t nFile,
                       int32_t bBorder);
} DRLG_TILESUB_CELLS_STRUCT;

/* The skip value that -1 stands for. */
#define DRLG_TILESUB_DEFAULT_SKIP 62

/* Applies the masked rows of the type to the room's grids: random trials
 * for rows with CheckAll 0, every cluster at every position otherwise. */
void DrlgTileSubApplyRoom(DRLG_TILESUB_ROOM_STRUCT* ptSub);
/* Applies every row of the type to the level's cell grid. Fatal
 * "ptTileSub->nGridSize >= 1" for a row whose GridSize is below 1. */
void DrlgTileSubOutdoorCells(DRLG_TILESUB_CELLS_STRUCT* ptCells);
/* The row's file from the preset file cache and its views, made once; a
 * file without clusters is reported (not fatal) and stamps nothing. Safe
 * from any thread. */
void DrlgTileSubLoadFile(HARCHIVE hArchive, TILE_SUBS_STRUCT* ptTileSub);
/* Frees the row's views and releases its file; nothing for a row without
 * one. Called when the table is freed. */
void DrlgTileSubFreeFile(TILE_SUBS_STRUCT* ptTileSub);

#ifdef __cplusplus
}
#endif

#endif
