/*
 * Room tiles: a generator room's tile-word grids turned into its three
 * arrays of tile records (walls, floors, shadows), with graphics picked from
 * the room's tile library by weighted draws on the room's seed, door tiles
 * turned into preset objects, warp tiles into room-tile units, and border
 * tiles shared with neighbouring rooms that are already tiled.
 *
 * A builder makes the tile data, counts every grid it will build, makes
 * the arrays, then builds: records are handed out from the arrays in order
 * and never move (only growing the shadow array moves the shadows).
 *
 * Grid walkers cover the room's tile rectangle plus one extra column on the
 * right and one extra row at the bottom, unless bNoExtraColumn or
 * bNoExtraRow says otherwise; cells are visited row by row.
 */
#ifndef QUORL_DRLG_DRLGROOMTILE_H
#define QUORL_DRLG_DRLGROOMTILE_H

#include <stdint.h>

#include "DRLG/DrlgStructs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Loads the room's tile files (by its dwKwtMask, then the three fixed
 * files) into its tile library and sets room flag 0x1000000. */
void DrlgRoomTileLoadFiles(DRLG_ROOM_STRUCT* ptRoom);
/* Resets the room's seed from its stored value and has its kind build its
 * grids. */
void DrlgRoomTileInitGrids(DRLG_ROOM_STRUCT* ptRoom);
/* Has the room's kind build its tile records, then marks the room tiled. */
void DrlgRoomTileInitLists(DRLG_ROOM_STRUCT* ptRoom);

/* The room's tile data, made zeroed when it has none. */
DRLG_TILES_STRUCT* DrlgRoomTileAlloc(DRLG_ROOM_STRUCT* ptRoom);
/* Adds to the three capacities what the grid will need. */
void DrlgRoomTileCountGrid(DRLG_ROOM_STRUCT* ptRoom, DRLG_GRID_STRUCT* ptWordGrid, int32_t bFillFloors,
                           int32_t bNoExtraColumn, int32_t bNoExtraRow);
/* Adds the extra records that orientations 3, 10 and 11 bring. */
void DrlgRoomTileCountExtras(DRLG_ROOM_STRUCT* ptRoom, DRLG_GRID_STRUCT* ptWordGrid,
                             DRLG_GRID_STRUCT* ptOrientationGrid, int32_t bNoExtraColumn, int32_t bNoExtraRow);
/* Makes each array whose capacity is not 0, zeroed: floors, walls, then
 * shadows (the shadow array only when the room has none yet). */
void DrlgRoomTileAllocArrays(DRLG_ROOM_STRUCT* ptRoom);
/* Makes the records of one layer; ptOrientationGrid may be null. */
void DrlgRoomTileBuildLists(DRLG_ROOM_STRUCT* ptRoom, DRLG_GRID_STRUCT* ptWordGrid,
                            DRLG_GRID_STRUCT* ptOrientationGrid, int32_t bFillFloors, int32_t bNoExtraColumn,
                            int32_t bNoExtraRow);

/* One new record at absolute tile (nX, nY), pushed on *pptChain when given. */
DRLG_TILE_STRUCT* DrlgRoomTileAddWall(DRLG_ROOM_STRUCT* ptRoom, DRLG_TILE_STRUCT** pptChain, int32_t nX,
                                      int32_t nY, uint32_t dwWord, HGARVICTILE hTile, int32_t nOrientation);
DRLG_TILE_STRUCT* DrlgRoomTileAddFloor(DRLG_ROOM_STRUCT* ptRoom, DRLG_TILE_STRUCT** pptChain, int32_t nX,
                                       int32_t nY, uint32_t dwWord, HGARVICTILE hTile);
DRLG_TILE_STRUCT* DrlgRoomTileAddShadow(DRLG_ROOM_STRUCT* ptRoom, DRLG_TILE_STRUCT** pptChain, int32_t nX,
                                        int32_t nY, uint32_t dwWord, HGARVICTILE hTile);
/* Picks the graphic for orientation 13 and adds a shadow with no chain. */
void DrlgRoomTilePlaceShadow(DRLG_ROOM_STRUCT* ptRoom, int32_t nX, int32_t nY, uint32_t dwWord);
/* The graphic for a tile of this orientation and word, drawn from the
 * room's seed by rarity. */
HGARVICTILE DrlgRoomTilePickTile(DRLG_ROOM_STRUCT* ptRoom, int32_t nOrientation, uint32_t dwWord);
/* Makes room for n more shadow records; the array may move. */
void DrlgRoomTileGrowShadows(DRLG_TILES_STRUCT* ptTiles, int32_t n);
/* Frees the arrays, border nodes, animated tile records and the tile data. */
void DrlgRoomTileFree(DRLG_ROOM_STRUCT* ptRoom);
/* Drops the room's tiles, removing its host room unless bKeepHostRoom. */
void DrlgRoomTileUnTile(DRLG_ROOM_STRUCT* ptRoom, int32_t bKeepHostRoom);

/* Export: the number of shadow records of the host room's generator room;
 * 0 for a null room or one without tile data. */
int32_t DrlgRoomTileGetCount(struct ROOM_STRUCT* hRoom);

#ifdef __cplusplus
}
#endif

#endif
