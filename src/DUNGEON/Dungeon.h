/*
 * Acts and rooms: the records of the host-facing world layer.
 *
 * An act is what the host creates for each act of a game; it owns a level
 * generator, a light cycle and the rooms that exist right now. A room is the
 * host's view of one fully built generator room. The host reads several of
 * these fields directly (the act's changed flags, the room list, the room
 * events), so their order is part of the interface.
 *
 * Handles are plain pointers to these records (hRoom is a ROOM_STRUCT*).
 */
#ifndef QUORL_DUNGEON_DUNGEON_H
#define QUORL_DUNGEON_DUNGEON_H

#include <stdint.h>

#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Records of other modules that acts and rooms only point to. */
struct UNIT_STRUCT;
struct COLLISION_MAP_STRUCT;
struct DRLG_STRUCT;
struct DRLG_ROOM_STRUCT;
struct DRLG_TILES_STRUCT;
struct ENV_STRUCT;

typedef struct ACT_STRUCT ACT_STRUCT;
typedef struct ROOM_STRUCT ROOM_STRUCT;

#define NUM_ACTS 4

/* A room's rectangle, in game cells and in tiles. Rooms are whole tiles, so
 * the game rectangle is always the tile rectangle times 5. Edges are
 * half-open: nGameX <= x < nGameX + nSizeGameX. */
typedef struct ROOM_COORDS_STRUCT {
    int32_t nGameX;
    int32_t nGameY;
    int32_t nSizeGameX;
    int32_t nSizeGameY;
    int32_t nTileX;
    int32_t nTileY;
    int32_t nSizeTileX;
    int32_t nSizeTileY;
} ROOM_COORDS_STRUCT;

/* A room's three tile lists (walls, floors, shadows, each an array and a
 * count) are those of its generator room's tile data, read in place: the
 * room does not own them, and reading them there stays right when the
 * generator moves its shadow array. */
typedef struct DRLG_TILES_STRUCT ROOM_TILES_STRUCT;

/* One event the host attached to a room; newest first. */
typedef struct ROOM_EVENT_STRUCT {
    uint32_t dwValueA;
    uint32_t dwValueB;
    struct ROOM_EVENT_STRUCT* ptNext;
} ROOM_EVENT_STRUCT;

/* Host callbacks. The act keeps the room-created one; the generator keeps
 * the two automap ones; the room walk is passed per call. Only the room walk
 * returns a value: 0 stops the walk. */
typedef void (*DUNGEON_ROOM_CREATED_CALLBACK)(ROOM_STRUCT* hRoom);
typedef void (*DUNGEON_AUTOMAP_ROOM_CALLBACK)(ROOM_STRUCT* hRoom);
typedef void (*DUNGEON_AUTOMAP_LEVEL_CALLBACK)(int32_t eLevelId, int32_t nFileIndex,
                                               int32_t nCentreTileX, int32_t nCentreTileY);
typedef int32_t (*DUNGEON_ROOM_CALLBACK)(ROOM_STRUCT* hRoom, void* pArg);

/* One act of a game. A non-null pClient makes it a client act. Every
 * allocation of the act, its rooms, maps, generator and light cycle comes
 * from hMemPool. The three changed flags are set by the library and cleared
 * by the host. */
struct ACT_STRUCT {
    uint8_t bAct;
    ROOM_STRUCT* ptRoomFirst; /* newest first, linked by ptRoomNext */
    struct DRLG_STRUCT* ptDrlg;
    uint32_t dwSeed;
    int32_t nInitLevelId; /* 0 on a client act */
    struct ENV_STRUCT* ptEnv;
    DUNGEON_ROOM_CREATED_CALLBACK pfnRoomCreated;
    void* pClient;
    int32_t bRoomsChanged;
    int32_t bEventsChanged;
    int32_t bUnitsChanged;
    HMEMPOOL hMemPool;
};

/* Room flags (dwFlags). */
#define ROOM_FLAG_HOST 0x1u   /* the host bit, kept across a level unload */
#define ROOM_FLAG_HOST2 0x2u  /* a host flag with its own getter and setter */
#define ROOM_FLAG_CLIENT 0x4u /* a client's room */

/* Entries of a room's ring of host values. */
#define NUM_ROOM_HISTORY 4

/* A host-visible room. It exists while its generator room is built and
 * points back at it; the adjacency array holds the room itself and every
 * near room that has a host room, so lookups by position need no more than
 * the room and this array. */
struct ROOM_STRUCT {
    ROOM_COORDS_STRUCT tCoords;
    ROOM_TILES_STRUCT* ptTiles; /* not owned */
    ROOM_STRUCT** pptAdjRooms;  /* owned; one slot per near room */
    uint32_t nAdjRooms;
    struct UNIT_STRUCT* ptUnitFirst;    /* linked by the units' ptRoomNext */
    struct UNIT_STRUCT* ptChangedFirst; /* linked by the units' ptChangedNext */
    struct COLLISION_MAP_STRUCT* ptCol; /* owned */
    struct DRLG_ROOM_STRUCT* ptDrlgRoom; /* not owned */
    SEED_STRUCT tSeed;
    ROOM_EVENT_STRUCT* ptEvents;
    uint32_t dwFlags;
    /* Client handles, kept sorted ascending by their value as unsigned
     * pointers; the capacity grows by 4 and never shrinks. */
    void** phClients;
    int32_t nNumClients;
    int32_t nMaxClients;
    int32_t nIdleTicks;
    int32_t nPlayerUnits;
    uint8_t bHistoryIndex;
    uint32_t dwHistory[NUM_ROOM_HISTORY];
    ACT_STRUCT* ptAct;
    ROOM_STRUCT* ptRoomNext;
};

#ifdef __cplusplus
}
#endif

#endif
