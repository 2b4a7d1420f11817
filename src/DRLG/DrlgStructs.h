/*
 * The level generator's records: the act's generator object, its levels, the
 * generator rooms with their tile records, the grids every generator writes
 * tile words into, the logic regions and the outline vertices.
 *
 * Rectangles of the generator are in tiles and half-open. The tile records
 * and the logic regions are read by the host, so their field order is part
 * of the interface.
 */
#ifndef QUORL_DRLG_DRLGSTRUCTS_H
#define QUORL_DRLG_DRLGSTRUCTS_H

#include <stdint.h>

#include "DUNGEON/Dungeon.h"
#include "Platform/Garvic.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Records of the generator's other parts that these records only point to. */
struct DRLG_PRESET_REGION_STRUCT;
struct DRLG_PRESET_FILE_STRUCT;
struct DRLG_PRESET_UNIT_STRUCT;
struct DRLG_PRESET_ROOM_STRUCT;
struct DRLG_OUTDOOR_ROOM_STRUCT;
struct DRLG_ANIM_TILE_STRUCT;
struct DRLG_VIS_INFO_STRUCT;
struct DRLG_WARP_STRUCT;

typedef struct DRLG_STRUCT DRLG_STRUCT;
typedef struct DRLG_LEVEL_STRUCT DRLG_LEVEL_STRUCT;
typedef struct DRLG_ROOM_STRUCT DRLG_ROOM_STRUCT;
typedef struct DRLG_TILE_STRUCT DRLG_TILE_STRUCT;
typedef struct DRLG_TILE_LIST_STRUCT DRLG_TILE_LIST_STRUCT;
typedef struct DRLG_TILES_STRUCT DRLG_TILES_STRUCT;
typedef struct DRLG_ADJACENT_STRUCT DRLG_ADJACENT_STRUCT;
typedef struct DRLG_LOGIC_REGION_STRUCT DRLG_LOGIC_REGION_STRUCT;
typedef struct DRLG_VERTEX_STRUCT DRLG_VERTEX_STRUCT;
typedef struct DRLG_FILE_ROTATION_STRUCT DRLG_FILE_ROTATION_STRUCT;

/* ------------------------------------------------------------------------ */
/* Rectangles and grids                                                     */
/* ------------------------------------------------------------------------ */

/* A rectangle in tiles. Levels and generator rooms hold one each, so that an
 * adjacency node can point at the rectangle of either. */
typedef struct DRLG_COORD_STRUCT {
    int32_t nTileX;
    int32_t nTileY;
    int32_t nSizeTileX;
    int32_t nSizeTileY;
} DRLG_COORD_STRUCT;

/* A two-dimensional array of 32-bit cells (tile words, flags, ids). An owned
 * grid is one block, its row table followed by its cells; a view reads the
 * cells of someone else's array and owns only its row table. Cell (x, y) is
 * pnCells[pnRowOffsets[y] + x]. */
typedef struct DRLG_GRID_STRUCT {
    uint32_t* pnCells;
    int32_t* pnRowOffsets; /* row i starts at cell i x stride */
    int32_t nWidth;
    int32_t nHeight;
    int32_t bView; /* 0: owned block; 1: the cells are someone else's */
} DRLG_GRID_STRUCT;

/* The operation a grid write applies to a cell c with value v. */
#define DRLG_GRID_OP_OR 0          /* c |= v */
#define DRLG_GRID_OP_AND 1         /* c &= v */
#define DRLG_GRID_OP_XOR 2         /* c ^= v */
#define DRLG_GRID_OP_SET 3         /* c = v */
#define DRLG_GRID_OP_SET_IF_ZERO 4 /* c = v when c is 0 */
#define DRLG_GRID_OP_CLEAR 5       /* c &= ~v */
#define NUM_DRLG_GRID_OPS 6

/* A grid whose cells are region record pointers. A 32-bit cell cannot hold
 * a pointer on every target, so the region grid has pointer cells; rows are
 * laid out as in DRLG_GRID_STRUCT. */
typedef struct DRLG_LOGIC_REGION_GRID_STRUCT {
    DRLG_LOGIC_REGION_STRUCT** pptCells;
    int32_t* pnRowOffsets;
    int32_t nWidth;
    int32_t nHeight;
    int32_t bView;
} DRLG_LOGIC_REGION_GRID_STRUCT;

/* ------------------------------------------------------------------------ */
/* Tile words                                                               */
/* ------------------------------------------------------------------------ */

/* Every generator grid cell is a 32-bit tile word: what stands in the tile
 * and which graphic it takes. Bits whose meaning belongs to their readers
 * are named by their number. */
#define DRLG_TILEWORD_WALL 0x00000001u   /* a wall; its orientation is in the orientation grid */
#define DRLG_TILEWORD_FLOOR 0x00000002u  /* a floor */
#define DRLG_TILEWORD_BORDER 0x00000004u /* may be shared with a neighbouring room */
#define DRLG_TILEWORD_BIT3 0x00000008u   /* gives record flag 0x4 */
#define DRLG_TILEWORD_MERGE 0x00000080u  /* gives record flag 0x1; decides border merges */
#define DRLG_TILEWORD_SUB_SHIFT 8
#define DRLG_TILEWORD_SUB_MASK 0x0000FF00u /* sub index 0 .. 255 */
#define DRLG_TILEWORD_BLOCK_MISSILE 0x00010000u /* gives record flag 0x80 */
#define DRLG_TILEWORD_BLOCK_WALK 0x00020000u    /* gives record flag 0x40 */
#define DRLG_TILEWORD_VARIANT_SHIFT 18
#define DRLG_TILEWORD_VARIANT_MASK 0x000C0000u /* variant 0 .. 3 */
#define DRLG_TILEWORD_MAIN_SHIFT 20
#define DRLG_TILEWORD_MAIN_MASK 0x03F00000u /* main index 0 .. 63; a warp tile's link slot */
#define DRLG_TILEWORD_BIT26 0x04000000u     /* gives record flags 0x20C */
#define DRLG_TILEWORD_SHADOW 0x08000000u    /* a shadow (orientation 13) */
#define DRLG_TILEWORD_BIT28 0x10000000u     /* gives record flags 0x102 */
#define DRLG_TILEWORD_BIT29 0x20000000u     /* gives record flag 0x800 */
#define DRLG_TILEWORD_HIDDEN 0x80000000u    /* gives record flag 0x8 */

/* The main and sub index of a tile word, which name its graphic. */
static inline int32_t DrlgTileWordMain(uint32_t dwWord) {
    return (int32_t)((dwWord & DRLG_TILEWORD_MAIN_MASK) >> DRLG_TILEWORD_MAIN_SHIFT);
}
static inline int32_t DrlgTileWordSub(uint32_t dwWord) {
    return (int32_t)((dwWord & DRLG_TILEWORD_SUB_MASK) >> DRLG_TILEWORD_SUB_SHIFT);
}

/* Orientations that the records themselves imply. */
#define DRLG_ORIENTATION_FLOOR 0
#define DRLG_ORIENTATION_SHADOW 13

/* ------------------------------------------------------------------------ */
/* Tile records                                                             */
/* ------------------------------------------------------------------------ */

/* Flags of a tile record. The collision map stamps 0x2, 0x40 and 0x80 over
 * the whole tile; the other meanings belong to their readers. */
#define DRLG_TILE_FLAG_MERGE 0x00000001u
#define DRLG_TILE_FLAG_COLLIDE_10 0x00000002u /* stamped as collision bit 0x10 */
#define DRLG_TILE_FLAG_4 0x00000004u
#define DRLG_TILE_FLAG_HIDDEN 0x00000008u
#define DRLG_TILE_FLAG_DOOR_DONE 0x00000020u /* a door's object was placed or skipped */
#define DRLG_TILE_FLAG_COLLIDE_WALK 0x00000040u
#define DRLG_TILE_FLAG_COLLIDE_MISSILE 0x00000080u
#define DRLG_TILE_FLAG_100 0x00000100u
#define DRLG_TILE_FLAG_200 0x00000200u
#define DRLG_TILE_FLAG_800 0x00000800u
#define DRLG_TILE_FLAG_BORDER 0x00002000u
#define DRLG_TILE_FLAG_VARIANT_SHIFT 14
#define DRLG_TILE_FLAG_VARIANT_MASK 0x0001C000u /* variant + 1; 0 for shadows */

/* One tile as the host draws it and the collision map is stamped from it.
 * Records live in their room's three arrays; the host reads them through
 * the dungeon layer, so the field order is part of the interface. */
struct DRLG_TILE_STRUCT {
    int32_t nScreenX; /* of the tile's bounding box */
    int32_t nScreenY;
    int32_t nTileX; /* relative to the owning room */
    int32_t nTileY;
    DRLG_LOGIC_REGION_STRUCT* ptLogicRegion; /* walls of multi-region rooms only */
    uint32_t dwFlags;
    HGARVICTILE hTile;
    int32_t nOrientation;
    DRLG_TILE_STRUCT* ptNext; /* a border chain or a warp chain */
    uint32_t dwFadeFlags;
    uint8_t bAlpha; /* 255 when made */
    uint8_t bFadeStartAlpha;
    uint8_t bFadeEndAlpha;
    uint32_t dwFadeEndTick;
};

/* A room's chain of border tiles, which neighbours built later may share.
 * A room has at most one node of each kind. */
struct DRLG_TILE_LIST_STRUCT {
    int32_t bFloor; /* the chain holds floors, else walls and shadows */
    DRLG_TILE_STRUCT* ptFirst;
    DRLG_TILE_LIST_STRUCT* ptNext;
};

/* A generator room's tile data: border chains, animated tiles and the three
 * record arrays. Each layer is counted before its array is made, and records
 * take the array's slots in order. The host room's tile lists are read from
 * here. */
struct DRLG_TILES_STRUCT {
    DRLG_TILE_LIST_STRUCT* ptBorderFirst;
    struct DRLG_ANIM_TILE_STRUCT* ptAnimFirst;
    int32_t nWalls; /* records used */
    int32_t nFloors;
    int32_t nShadows;
    DRLG_TILE_STRUCT* ptWalls;
    int32_t nWallsMax; /* records allocated */
    DRLG_TILE_STRUCT* ptFloors;
    int32_t nFloorsMax;
    DRLG_TILE_STRUCT* ptShadows; /* may move when grown */
    int32_t nShadowsMax;
    /* The pool the arrays came from (the level generator's), so that the
     * shadow array can grow from the tile data alone. */
    HMEMPOOL hMemPool;
};

/* One animated tile: the records of its frames (in the room's arrays, one
 * visible at a time) and its phase. Made from the level generator's pool;
 * hangs, newest first, from the room's tile data, which frees the frame
 * array and then the record. */
struct DRLG_ANIM_TILE_STRUCT {
    DRLG_TILE_STRUCT** pptFrames; /* nFrames records; owned array */
    int32_t nFrames;              /* at least 1 */
    int32_t nPos;                 /* 8.8 fixed point: frame nPos >> 8 shows */
    int32_t nSpeed;               /* added per update, in 1/256 frames */
    struct DRLG_ANIM_TILE_STRUCT* ptNext;
};
typedef struct DRLG_ANIM_TILE_STRUCT DRLG_ANIM_TILE_STRUCT;

/* ------------------------------------------------------------------------ */
/* Logic regions and outline vertices                                       */
/* ------------------------------------------------------------------------ */

/* One rectangle of a numbered area of a room that walls enclose; ids are
 * shared across the rooms of a level where areas touch. Returned to the
 * host. */
struct DRLG_LOGIC_REGION_STRUCT {
    int32_t nX0; /* absolute tiles, end exclusive */
    int32_t nY0;
    int32_t nX1;
    int32_t nY1;
    int32_t nClipX0; /* clipped to the room; all 0 when nothing is inside */
    int32_t nClipY0;
    int32_t nClipX1;
    int32_t nClipY1;
    int32_t bFlag; /* seeded on a marked floor cell */
    int32_t nRegionId;
    DRLG_LOGIC_REGION_STRUCT* ptNext;
};

#define DRLG_LOGIC_FLAG_SINGLE 0x1u     /* the whole room is one region */
#define DRLG_LOGIC_FLAG_OWNS_GRIDS 0x2u /* the two grids are allocated */

/* A room's logic regions: the id of every cell and the record that covers
 * it, both (width + 1) x (height + 1) cells of the room. */
typedef struct DRLG_LOGIC_STRUCT {
    uint32_t dwFlags;
    int32_t nRegions;
    DRLG_GRID_STRUCT tIdGrid;
    DRLG_LOGIC_REGION_GRID_STRUCT tRegionGrid;
    DRLG_LOGIC_REGION_STRUCT* ptRegionFirst; /* ends with a record of id 0 */
} DRLG_LOGIC_STRUCT;

#define DRLG_VERTEX_FLAG_SPAN 0x1u  /* a neighbour's span begins here */
#define DRLG_VERTEX_FLAG_VALUE 0x2u /* that neighbour's node value was not 0 */

/* A corner of the ring around an outdoor level, or a point of a road. */
struct DRLG_VERTEX_STRUCT {
    int32_t nX; /* tiles */
    int32_t nY;
    uint8_t bType;
    uint32_t dwFlags;
    DRLG_VERTEX_STRUCT* ptNext;
};

/* ------------------------------------------------------------------------ */
/* Generator rooms                                                          */
/* ------------------------------------------------------------------------ */

/* Room kinds (eKind): what the kind data is. */
#define DRLG_ROOM_KIND_OUTDOOR 1
#define DRLG_ROOM_KIND_PRESET 2

/* Statuses by distance from a viewer's room; rooms of 0 .. 3 are in the
 * generator's status list of that number. */
#define DRLG_ROOM_STATUS_VIEWED 0   /* a viewer stands in it */
#define DRLG_ROOM_STATUS_BUILT 1    /* built: tiles and host room */
#define DRLG_ROOM_STATUS_QUEUED 2   /* waits for the tick step to build it */
#define DRLG_ROOM_STATUS_PREPARED 3 /* tile files and preset units ready */
#define DRLG_ROOM_STATUS_INACTIVE 4
#define NUM_DRLG_STATUS_LISTS 4

/* Room flags (dwFlags). */
#define DRLG_ROOM_FLAG_EXIT(nSlot) (0x10u << (nSlot)) /* exit of link slot 0 .. 7 */
#define DRLG_ROOM_FLAG_EXIT_MASK 0x00000FF0u
#define DRLG_ROOM_FLAG_SHRINE(nRow) (0x1000u << (nRow)) /* shrine substitution row 0 .. 3 */
#define DRLG_ROOM_FLAG_SHRINE_MASK 0x0000F000u
#define DRLG_ROOM_FLAG_START_1 0x00010000u
#define DRLG_ROOM_FLAG_START_2 0x00020000u
#define DRLG_ROOM_FLAG_START_MASK 0x00030000u
#define DRLG_ROOM_FLAG_CLIENT 0x00040000u
#define DRLG_ROOM_FLAG_OUTDOOR 0x00080000u /* lies in an outdoor level */
#define DRLG_ROOM_FLAG_TILED 0x00100000u
#define DRLG_ROOM_FLAG_HOST_UNTILED 0x00200000u /* untiled by the host on a server */
#define DRLG_ROOM_FLAG_KEEP 0x00400000u         /* the host may not untile it */
#define DRLG_ROOM_FLAG_NOT_COUNTED 0x00800000u  /* not a proper room of its level */
#define DRLG_ROOM_FLAG_FILES_LOADED 0x01000000u
#define DRLG_ROOM_FLAG_UNITS_PLACED 0x02000000u
#define DRLG_ROOM_FLAG_UNITS_TAKEN 0x04000000u
#define DRLG_ROOM_FLAG_ANIMATED 0x08000000u
#define DRLG_ROOM_FLAG_TILE_UNITS 0x10000000u /* tiled once: the units its tiles make are in its list */

/* dwHostBits: the host room's flag 0x1, kept across an unload. */
#define DRLG_ROOM_HOSTBIT 0x1u

/* A node of a room's adjacency list, or of an outdoor level's neighbours.
 * Neighbour nodes (kind 1) come in pairs, one in each room's list, with
 * opposite sides; sorted nodes (kind 0) may name a level instead of a room. */
#define DRLG_SIDE_WEST 0
#define DRLG_SIDE_NORTH 1
#define DRLG_SIDE_EAST 2
#define DRLG_SIDE_SOUTH 3
#define DRLG_ADJACENT_KIND_SORTED 0
#define DRLG_ADJACENT_KIND_ROOM 1

struct DRLG_ADJACENT_STRUCT {
    union {
        DRLG_ROOM_STRUCT* ptRoom;
        DRLG_LEVEL_STRUCT* ptLevel;
    } uOther;
    int32_t nSide; /* where the other lies */
    int32_t nValue; /* kind 0 only */
    int32_t eKind;
    DRLG_COORD_STRUCT* ptCoords; /* the other's rectangle */
    DRLG_ADJACENT_STRUCT* ptNext;
};

/* One generator room: a rectangle of tiles with flags, a seed and links to
 * its neighbours, prepared step by step as viewers come near and, once
 * built, shown to the host through its host room. */
struct DRLG_ROOM_STRUCT {
    DRLG_LEVEL_STRUCT* ptDrlgLevel;
    DRLG_COORD_STRUCT tCoords;
    uint32_t dwFlags;
    uint32_t dwHostBits;
    int32_t eKind;
    union {
        struct DRLG_OUTDOOR_ROOM_STRUCT* ptOutdoor;
        struct DRLG_PRESET_ROOM_STRUCT* ptPreset;
        void* pData;
    } uKindData; /* owned */
    uint32_t dwKwtMask; /* one bit per tile file of the level type */
    GARVIC_TILELIB_STRUCT tTileLib;
    DRLG_TILES_STRUCT* ptDrlgTiles;
    uint8_t bStatus;
    uint16_t wRefCount[NUM_DRLG_STATUS_LISTS]; /* entry d: ways in d near-list steps */
    DRLG_ROOM_STRUCT* ptStatusNext;            /* both null while in no list */
    DRLG_ROOM_STRUCT* ptStatusPrev;
    DRLG_ROOM_STRUCT** pptNearRooms; /* owned; empty until first needed */
    int32_t nNearRooms;
    struct DRLG_WARP_STRUCT* ptWarpFirst;          /* owned */
    struct DRLG_PRESET_UNIT_STRUCT* ptPresetUnits; /* owned */
    DRLG_ADJACENT_STRUCT* ptAdjacentFirst;         /* owned */
    SEED_STRUCT tSeed;
    uint32_t dwTileRandom; /* the value the seed is reset to before a build */
    DRLG_LOGIC_STRUCT* ptLogic;
    ROOM_STRUCT* hRoom; /* while one exists */
    DRLG_ROOM_STRUCT* ptNext;
};

/* ------------------------------------------------------------------------ */
/* Level links and preset units                                             */
/* ------------------------------------------------------------------------ */

/* Link slots of a level: Vis0 .. Vis7 and Warp0 .. Warp7. */
#define LEVEL_VIS_MAX 8
#define DRLG_WARP_NONE (-1)

/* An act's own copy of a level's links, made when the act's outdoor layout
 * changes them; every lookup of that level then uses it instead of the
 * levels table. */
struct DRLG_VIS_INFO_STRUCT {
    int32_t eLevelId;
    int32_t nVis[LEVEL_VIS_MAX];  /* level ids, 0 none */
    int32_t nWarp[LEVEL_VIS_MAX]; /* warp ids, -1 none */
    struct DRLG_VIS_INFO_STRUCT* ptNext;
};
typedef struct DRLG_VIS_INFO_STRUCT DRLG_VIS_INFO_STRUCT;

/* One link of an exit room to the exit room of the level behind a warp.
 * Made by the near-list builder on the room's own side only. */
struct DRLG_WARP_STRUCT {
    DRLG_ROOM_STRUCT* ptRoom; /* the exit room at the other end */
    uint8_t bSlot;            /* link slot of this room's level */
    int32_t nWarpId;
    int32_t bEnabled;
    DRLG_TILE_STRUCT* ptLitTiles; /* chains of this room's warp tiles */
    DRLG_TILE_STRUCT* ptPlainTiles;
    struct DRLG_WARP_STRUCT* ptNext;
};
typedef struct DRLG_WARP_STRUCT DRLG_WARP_STRUCT;

/* The preset unit and its walking path are defined with the preset file
 * format (DRLG/DrlgPresetFile.h); the file, regions and rooms share them. */
struct DRLG_PRESET_UNIT_STRUCT;
struct DRLG_PRESET_PATH_STRUCT;

/* ------------------------------------------------------------------------ */
/* Preset regions                                                           */
/* ------------------------------------------------------------------------ */

struct PRESET_DEF_STRUCT;

/* One placed copy of an lvlprest row: a rectangle of the level showing one
 * of the row's file variants, cut into preset rooms of at most 8 x 8 tiles.
 * The file is the cache's, shared by every user, and is only read here. */
struct DRLG_PRESET_REGION_STRUCT {
    int32_t nPresetId;  /* the lvlprest row */
    int32_t nFileIndex; /* which of File1 .. File6 it shows */
    struct PRESET_DEF_STRUCT* ptDef;
    struct DRLG_PRESET_FILE_STRUCT* ptFile; /* null until the file is needed */
    DRLG_COORD_STRUCT tCoords;              /* level tiles */
    /* Only for regions the outdoor generators place: the outline, and per
     * 8 x 8 room cell (row by row) the outline vertex its room takes. A
     * cell holds a pointer, which a 32-bit grid cell cannot, so the cells
     * are an array of their own. Both are owned. */
    DRLG_VERTEX_STRUCT* ptOutline;
    DRLG_VERTEX_STRUCT** pptOutlineCells;
    int32_t nOutlineCellsX;
    int32_t nOutlineCellsY;
    struct DRLG_PRESET_UNIT_STRUCT* ptUnits; /* owned; game cells of the level */
    int32_t bUnitsPending; /* 1 until the first room unit set-up */
    int32_t nPops;         /* pop areas found */
    int32_t* pnPopIds;     /* group number of each area */
    int32_t* pnPopSubs;    /* sub index of its first corner tile */
    uint32_t* pdwPopFadeTicks; /* tick its fade ends, 0 when none */
    DRLG_COORD_STRUCT* ptPopRects; /* level tiles */
    struct DRLG_PRESET_REGION_STRUCT* ptNext;
};
typedef struct DRLG_PRESET_REGION_STRUCT DRLG_PRESET_REGION_STRUCT;

/* ------------------------------------------------------------------------ */
/* Levels and the generator                                                 */
/* ------------------------------------------------------------------------ */

/* Level generator types (eDrlgType); other values have no generator. */
#define DRLG_TYPE_MAZE 1
#define DRLG_TYPE_PRESET 2
#define DRLG_TYPE_OUTDOOR 3

#define DRLG_LEVEL_FLAG_CLIENT 0x10u
#define MAX_LEVEL_ARRIVALS 32
#define MAX_LEVEL_EXITS 9

/* Where a unit may arrive in a level, and by which way. */
typedef struct DRLG_ARRIVAL_STRUCT {
    int32_t nTileX;
    int32_t nTileY;
    int32_t nKind;
} DRLG_ARRIVAL_STRUCT;

/* Which file of a preset the next placement with file -1 takes, so that
 * repeated placements go through the preset's files in turn. */
struct DRLG_FILE_ROTATION_STRUCT {
    int32_t nPresetId;
    int32_t nFiles;
    int32_t nIndex;
    DRLG_FILE_ROTATION_STRUCT* ptNext;
};

/* One level of an act. The record stays from its first use until the
 * generator goes; its contents are generated from its seed on demand and
 * dropped when it lies idle, keeping the host bits of its rooms so that a
 * rebuild from the same seed gets them back. */
struct DRLG_LEVEL_STRUCT {
    DRLG_STRUCT* ptDrlg;
    int32_t eLevelId;
    int32_t eLevelType;
    int32_t eDrlgType;
    uint32_t dwFlags;
    SEED_STRUCT tSeed;
    DRLG_COORD_STRUCT tCoords;
    DRLG_ROOM_STRUCT* ptRoomFirst; /* newest first */
    int32_t nRooms;
    void* pTypeData;
    struct DRLG_PRESET_REGION_STRUCT* ptRegions;
    int32_t nLogicRegions; /* the running region id */
    DRLG_ARRIVAL_STRUCT tArrivals[MAX_LEVEL_ARRIVALS];
    int32_t nArrivals;
    int32_t nExitX[MAX_LEVEL_EXITS]; /* game cells */
    int32_t nExitY[MAX_LEVEL_EXITS];
    int32_t nExits;
    /* The jungle pieces chosen when the act was laid out survive an unload
     * with keep; the file rotation is rebuilt at every generation. */
    int32_t* pnJungleDefs;
    int32_t nJungleSpecials;
    DRLG_FILE_ROTATION_STRUCT* ptFileRotations;
    int32_t nPlayers; /* in the level or in a level that sees it */
    int32_t nLinger;  /* ticks before an idle level may be unloaded */
    uint32_t* pdwSavedBits;
    int32_t nSavedBits; /* words of pdwSavedBits, so a reuse never runs past it */
    DRLG_LEVEL_STRUCT* ptNext;
};

#define DRLG_FLAG_CLIENT 0x1u

/* The level generator of one act. Seeds of all its levels derive from one
 * draw of the act seed, so a client and a server generator of the same act
 * agree. The status lists are circular through sentinel rooms whose status
 * byte holds the list's number. */
struct DRLG_STRUCT {
    DRLG_LEVEL_STRUCT* ptLevelFirst; /* newest first */
    HMEMPOOL hMemPool;
    ACT_STRUCT* ptAct;
    uint8_t bActIndex;
    SEED_STRUCT tSeed;
    uint32_t dwLevelSeedBase; /* a level's seed is this plus its id */
    uint32_t dwSeed;
    uint32_t dwFlags;
    DRLG_ROOM_STRUCT tStatusList[NUM_DRLG_STATUS_LISTS];
    DRLG_ROOM_STRUCT* ptInitCursor; /* where the next tick step resumes */
    uint8_t bRoomsBuilt;
    uint8_t bStepCountdown;
    int32_t nRoomsTiled;
    int32_t nRoomsUntiled;
    uint32_t dwHostValue; /* the host's; never read here */
    DUNGEON_AUTOMAP_ROOM_CALLBACK pfnAutomapRoom;
    DUNGEON_AUTOMAP_LEVEL_CALLBACK pfnAutomapLevel;
    int32_t eLargeMazeLevel;
    int32_t eDoubleMazeLevel;
    uint32_t dwOutdoorBit;
    struct DRLG_VIS_INFO_STRUCT* ptVisInfoFirst;
};

#ifdef __cplusplus
}
#endif

#endif
