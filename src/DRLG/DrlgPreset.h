/*
 * Preset regions, preset rooms and preset levels.
 *
 * A preset region is one placed copy of an lvlprest row: a rectangle of a
 * level that shows one of the row's file variants. Splitting it cuts it into
 * generator rooms of kind 2 of at most 8 x 8 tiles, made row by row from the
 * top, left to right. A preset level (DrlgType 2, the towns among them) is a
 * level that is one region.
 *
 * Draws: a region draws its file variant from the seed its caller passes
 * (the level's), its unit copy draws from the level's seed when the row
 * scans its file at set-up, and each room draws its own seed from the
 * level's, in the order the rooms are made. A client and a server level of
 * the same seed therefore get the same rooms.
 *
 * The preset file a region shows belongs to the file cache and is shared by
 * every act on every thread: nothing here writes it. A built room reads
 * its layers through grids of its own, copied from the file and marked
 * there.
 */
#ifndef QUORL_DRLG_DRLGPRESET_H
#define QUORL_DRLG_DRLGPRESET_H

#include <stdint.h>

#include "DRLG/DrlgStructs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A preset room's data flags. */
#define DRLG_PRESET_ROOM_SINGLE 0x1u /* the room is the whole region */
#define DRLG_PRESET_ROOM_LOCKED 0x2u /* the maze layout may not move it */

/* Room cells of a region are 8 x 8 tiles. */
#define DRLG_PRESET_ROOM_TILES 8

/* Up to this many special tile positions per preset room. */
#define DRLG_PRESET_MAX_TILE_POSITIONS 6

/* Arrival kinds that a level's arrival positions may carry. */
#define DRLG_NUM_ARRIVAL_KINDS 14

typedef struct DRLG_PRESET_POSITION_STRUCT {
    int32_t nX;
    int32_t nY;
} DRLG_PRESET_POSITION_STRUCT;

/* The type data of a preset generator room (kind 2); zeroed when made. */
typedef struct DRLG_PRESET_ROOM_STRUCT {
    int32_t nPresetId;
    int32_t nFileIndex; /* only while the maze lays out its chambers; -1 to be chosen */
    DRLG_PRESET_REGION_STRUCT* ptRegion;
    uint32_t dwFlags; /* DRLG_PRESET_ROOM_* */
    /* The room's own copies of its part of the file's layers, (width + 1)
     * x (height + 1) cells, made and marked when the room is built. */
    DRLG_GRID_STRUCT tWallViews[4];
    DRLG_GRID_STRUCT tOrientationViews[4];
    DRLG_GRID_STRUCT tFloorViews[2];
    DRLG_GRID_STRUCT tShadowView;
    DRLG_VERTEX_STRUCT* ptVertex; /* the outline vertex of its cell, or null */
    DRLG_PRESET_POSITION_STRUCT* ptTilePositions; /* owned, or null */
    int32_t nTilePositions;
} DRLG_PRESET_ROOM_STRUCT;

/* The type data of a preset level. */
typedef struct DRLG_PRESET_LEVEL_STRUCT {
    DRLG_PRESET_REGION_STRUCT* ptRegion;
    int32_t nFileIndex; /* -1 until chosen */
} DRLG_PRESET_LEVEL_STRUCT;

/* ---- Regions and rooms --------------------------------------------------------- */

/* A new region of preset nPresetId at ptRect's corner (tiles), sized by the
 * row when the row gives both sizes, else by ptRect; pushed at the head of
 * the level's region list. One draw from ptSeed when the row has files. */
DRLG_PRESET_REGION_STRUCT* DrlgPresetAllocRegion(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nPresetId,
                                                 const DRLG_COORD_STRUCT* ptRect, SEED_STRUCT* ptSeed);
/* Sets the region up and makes its rooms; returns the last room made. */
DRLG_ROOM_STRUCT* DrlgPresetSplitRegion(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_PRESET_REGION_STRUCT* ptRegion,
                                        uint32_t dwRoomFlags, int32_t bSingleRoom);
/* The set-up step of the split: fills the room-flag grid (one cell per
 * 8 x 8 block) with the exit, warp and start flags and, for rows that scan
 * their file, takes the file, copies its units and finds its pop areas and
 * arrival positions. */
void DrlgPresetInitRegion(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_GRID_STRUCT* ptRoomFlags, uint32_t dwRoomFlags,
                          DRLG_PRESET_REGION_STRUCT* ptRegion, int32_t bSingleRoom);
/* A new preset room of the region over ptRect, added to the level. */
DRLG_ROOM_STRUCT* DrlgPresetCreateRoom(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_PRESET_REGION_STRUCT* ptRegion,
                                       const DRLG_COORD_STRUCT* ptRect, uint32_t dwKwtMask,
                                       uint32_t dwRoomFlags, int32_t bSingleRoom, DRLG_VERTEX_STRUCT* ptVertex);
/* The kind data of a preset room, made and freed with the room. */
void DrlgPresetAllocRoomData(DRLG_ROOM_STRUCT* ptRoom);
void DrlgPresetFreeRoomData(DRLG_ROOM_STRUCT* ptRoom);
/* Frees a level's region list: outlines, file references, units, pop
 * areas and the regions. */
void DrlgPresetFreeRegions(HMEMPOOL hMemPool, DRLG_PRESET_REGION_STRUCT* ptFirst);
/* Copies the units of the region's file into the region's unit list, moved
 * to the level, dropping some of them by draws from ptSeed. */
void DrlgPresetCopyUnits(HMEMPOOL hMemPool, DRLG_PRESET_REGION_STRUCT* ptRegion, SEED_STRUCT* ptSeed);
/* A row's SizeX and SizeY; 0 for an id outside the table. */
int32_t DrlgPresetGetSizeX(int32_t nPresetId);
int32_t DrlgPresetGetSizeY(int32_t nPresetId);

/* ---- Preset rooms: units, grids, tiles and fading --------------------------------- */

/* The preset part of a room's first preparation: takes the region's file
 * and copies its units when the region has none yet (drawing from the
 * seed of the region's first room in the level's list), adds the level's
 * own units once per region, and sets room flag 0x2000000. */
void DrlgPresetInitRoomUnits(DRLG_ROOM_STRUCT* ptRoom);
/* The room's grids over its region's file layers, (width + 1) x (height
 * + 1) cells each, copied into the room and marked there; then the
 * region's units that stand in the room move into it, room-relative. */
void DrlgPresetInitRoomGrids(DRLG_ROOM_STRUCT* ptRoom);
/* The room's tile lists from its grids, through the room tile builder. */
void DrlgPresetInitRoomTiles(DRLG_ROOM_STRUCT* ptRoom);
/* Frees the room's grids (the room is untiled). */
void DrlgPresetFreeRoomGrids(DRLG_ROOM_STRUCT* ptRoom);
/* In level 17, on a room's first build, up to 6 positions (game cells) of
 * the special tiles of its first wall layer, in row order. */
void DrlgPresetRecordTilePositions(DRLG_ROOM_STRUCT* ptRoom);
/* The room's special tile positions (DRLG_PRESET_POSITION_STRUCT); null
 * and 0 for any other room. */
void DrlgPresetGetRoomTilePositions(DRLG_ROOM_STRUCT* ptRoom, void** ppPositions, int32_t* pnCount);
/* Fades the pop areas of the near rooms' regions around game position
 * (nX, nY): the current area's group in, every other faded area out; with
 * bForce the current group's fade is restarted. */
void DrlgPresetFadeRoomTiles(DRLG_ROOM_STRUCT* ptRoom, int32_t nX, int32_t nY, int32_t bForce);

/* ---- Exports on preset rooms and preset unit paths -------------------------------- */

/* A generator room's lvlprest id; 0 for a null room or one of another
 * kind. */
int32_t DrlgPresetGetRoomDefId(DRLG_ROOM_STRUCT* ptRoom);
/* The lvlprest file name that the room's region shows; null for a null
 * room or one of another kind. */
const char* DrlgPresetGetRoomFileName(DRLG_ROOM_STRUCT* ptRoom);
/* A new path record from the pool with a copy of the points; null for a
 * null path. */
struct DRLG_PRESET_PATH_STRUCT* DrlgPresetCopyUnitPath(HMEMPOOL hMemPool,
                                                       const struct DRLG_PRESET_PATH_STRUCT* ptPath);
/* Moves the pointer in *ppSource to *ppDestination, nulls the source and
 * returns the pointer. */
void* DrlgPresetTakePointer(void** ppSource, void** ppDestination);
/* Frees the points, then the record; null is allowed. */
void DrlgPresetFreeUnitPath(HMEMPOOL hMemPool, struct DRLG_PRESET_PATH_STRUCT* ptPath);

/* ---- Preset levels (DrlgType 2) ------------------------------------------------- */

void DrlgPresetInitLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgPresetGenerateLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void DrlgPresetFreeLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t bKeep);

#ifdef __cplusplus
}
#endif

#endif
