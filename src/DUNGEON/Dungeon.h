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
    /* Slots of pptAdjRooms, so that a refill never writes past them. */
    uint32_t nMaxAdjRooms;
};

/* ------------------------------------------------------------------------ */
/* Coordinates                                                              */
/* ------------------------------------------------------------------------ */

/* Game cells are a fifth of a tile on each axis; game (x, y) lies at screen
 * (16(x - y), 8(x + y)); iso coordinates are the screen diagonals 2y + x and
 * 2y - x; fine coordinates are 1/32 of a cell. Each conversion rounds its
 * own way, and callers rely on exactly that way. Results that do not fit 32
 * bits wrap as 32-bit arithmetic does. */

/* In place through both pointers. */
void DungeonConvertScreenToTile(int32_t* pnX, int32_t* pnY);  /* (2y +- x) / 160, toward zero */
void DungeonConvertScreenToGame(int32_t* pnX, int32_t* pnY);  /* (2y +- x) >> 5, rounding down */
void DungeonConvertScreenToIso(int32_t* pnX, int32_t* pnY);   /* 2y + x, 2y - x */
void DungeonConvertTileToScreen(int32_t* pnX, int32_t* pnY);  /* 80(x - y), 40(x + y) */
void DungeonConvertGameToScreen(int32_t* pnX, int32_t* pnY);  /* 16(x - y), 8(x + y) */
void DungeonConvertFineToScreen(int32_t* pnX, int32_t* pnY);  /* (x - y) >> 1, (x + y) >> 2 */
void DungeonConvertTileToGame(int32_t* pnX, int32_t* pnY);    /* 5x, 5y */

/* From two values into two out-pointers. q(v, d) is v / d toward zero, one
 * less when v < 0: -1 gives -1 and -d gives -2 (this is not the floor). */
void DungeonConvertScreenToTileFloor(int32_t nX, int32_t nY, int32_t* pnX, int32_t* pnY);
/* The corner of the tile's bounding box: 80(x - y) - 80, 40(x + y) + 80. */
void DungeonConvertTileToScreenOfs(int32_t nX, int32_t nY, int32_t* pnX, int32_t* pnY);
void DungeonConvertScreenToGameFloor(int32_t nX, int32_t nY, int32_t* pnX, int32_t* pnY);
/* 16(x - y) - 16, 8(x + y) + 16. */
void DungeonConvertGameToScreenOfs(int32_t nX, int32_t nY, int32_t* pnX, int32_t* pnY);

/* ------------------------------------------------------------------------ */
/* Room queries                                                             */
/* ------------------------------------------------------------------------ */

struct DRLG_TILE_STRUCT;

/* The room whose game rectangle holds the point: hRoom itself, else the first
 * entry of its adjacency array that holds it; 0 for none or a null room.
 * Rooms two steps away are never found. */
ROOM_STRUCT* DungeonFindRoomGame(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY);
/* 1 when the game cell lies in the room's game rectangle (half-open). */
int32_t DungeonTestRoomGame(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY);
/* Copies the room's rectangle; a null room gives eight zeros and a debug
 * note. */
void DungeonGetRoomCoords(ROOM_STRUCT* hRoom, ROOM_COORDS_STRUCT* ptCoords);
/* The adjacency array (the room itself among the entries) and its count. */
void DungeonGetAdjacentRooms(ROOM_STRUCT* hRoom, ROOM_STRUCT*** ppptRooms, uint32_t* pnCount);
/* The three tile lists: each the first record and, through pnCount, how many. */
struct DRLG_TILE_STRUCT* DungeonGetRoomFloorTiles(ROOM_STRUCT* hRoom, int32_t* pnCount);
struct DRLG_TILE_STRUCT* DungeonGetRoomWallTiles(ROOM_STRUCT* hRoom, int32_t* pnCount);
struct DRLG_TILE_STRUCT* DungeonGetRoomShadowTiles(ROOM_STRUCT* hRoom, int32_t* pnCount);
/* The room's collision map, owned by the room. */
struct COLLISION_MAP_STRUCT* DungeonGetRoomCollision(ROOM_STRUCT* hRoom);
void DungeonSetRoomCollision(ROOM_STRUCT* hRoom, struct COLLISION_MAP_STRUCT* ptCol);

/* ------------------------------------------------------------------------ */
/* Acts                                                                     */
/* ------------------------------------------------------------------------ */

struct DRLG_PRESET_UNIT_STRUCT;
struct WARP_DEF_STRUCT;

/* A rectangle as the host's drawing code takes it; right and bottom are
 * exclusive. */
typedef struct DUNGEON_RECT_STRUCT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} DUNGEON_RECT_STRUCT;

/* A server act (pClient null) generates nInitLevelId at once; a client act
 * generates levels only as they are needed. Rooms built during creation do
 * not reach the room-created callback, which is set afterwards. */
ACT_STRUCT* DungeonAllocAct(uint8_t bAct, uint32_t dwSeed, void* pClient, uint32_t dwHostValue,
                            HMEMPOOL hMemPool, int32_t nInitLevelId,
                            DUNGEON_AUTOMAP_ROOM_CALLBACK pfnAutomapRoom,
                            DUNGEON_AUTOMAP_LEVEL_CALLBACK pfnAutomapLevel);
/* The generator, then every room, then the light cycle, then the act. */
void DungeonFreeAct(ACT_STRUCT* ptAct);
void DungeonSetRoomCreatedCallback(ACT_STRUCT* ptAct, DUNGEON_ROOM_CREATED_CALLBACK pfnRoomCreated);
int32_t DungeonGetActInitLevel(ACT_STRUCT* ptAct);
ROOM_STRUCT* DungeonGetActFirstRoom(ACT_STRUCT* ptAct);
struct DRLG_STRUCT* DungeonGetActDrlg(ACT_STRUCT* ptAct);
uint32_t DungeonGetActSeed(ACT_STRUCT* ptAct);
int32_t DungeonGetActTombLevel(ACT_STRUCT* ptAct);
int32_t DungeonGetActStartLevel(int32_t bAct);
int32_t DungeonTestActStartLevel(int32_t eLevelId);
/* The idle-level unload; once per tick. */
void DungeonUpdateAct(ACT_STRUCT* ptAct);
int32_t DungeonCountLevelRooms(ACT_STRUCT* ptAct, int32_t eLevelId);
ROOM_STRUCT* DungeonFindActRoomGame(ACT_STRUCT* ptAct, int32_t nX, int32_t nY);
ROOM_STRUCT* DungeonFindActRoomTile(ACT_STRUCT* ptAct, int32_t nX, int32_t nY);
/* The arrival room of a level, a free spot for a unit of nSize near the
 * arrival tile in *pnX, *pnY (game cells), and the room that holds it. */
ROOM_STRUCT* DungeonSpawnActStart(ACT_STRUCT* ptAct, int32_t eLevelId, int32_t nArrivalKind,
                                  int32_t* pnX, int32_t* pnY, int32_t nSize);
ROOM_STRUCT* DungeonFindArrivalRoom(ACT_STRUCT* ptAct, int32_t eLevelId, int32_t nArrivalKind,
                                    int32_t* pnTileX, int32_t* pnTileY);
ROOM_STRUCT* DungeonInitRoomAt(ACT_STRUCT* ptAct, int32_t nTileX, int32_t nTileY);
/* Activation references at a tile point; pair them. */
void DungeonAddLevelReference(ACT_STRUCT* ptAct, int32_t eLevelId, int32_t nX, int32_t nY,
                              ROOM_STRUCT* hRoomHint);
void DungeonRemoveLevelReference(ACT_STRUCT* ptAct, int32_t eLevelId, int32_t nX, int32_t nY,
                                 ROOM_STRUCT* hRoomHint);
/* The rooms of status 0, then 1, that have a host room. */
ROOM_STRUCT* DungeonGetFirstActiveRoom(ACT_STRUCT* ptAct);
ROOM_STRUCT* DungeonGetNextActiveRoom(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom);
/* The portal levels whose bits dwMask has, as an array from hMemPool that
 * the caller frees (null and 0 when none). */
void DungeonGetPortalLevels(HMEMPOOL hMemPool, uint32_t dwMask, int32_t** ppnLevels, int32_t* pnCount);
uint32_t DungeonGetPortalLevelBit(int32_t eLevelId);

/* ------------------------------------------------------------------------ */
/* Rooms                                                                    */
/* ------------------------------------------------------------------------ */

int32_t DungeonTestRoomTile(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY);
ROOM_STRUCT* DungeonFindAdjacentRoomTile(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY);
/* The callback gets every adjacency entry (the room itself among them)
 * until it returns 0. */
void DungeonForEachAdjacentRoom(ROOM_STRUCT* hRoom, DUNGEON_ROOM_CALLBACK pfnRoomCallback, void* pArg);
/* Tile rectangles that overlap or touch. */
int32_t DungeonTestCoordsOverlap(const ROOM_COORDS_STRUCT* ptFirst, const ROOM_COORDS_STRUCT* ptSecond);
int32_t DungeonClassifyCoords(const ROOM_COORDS_STRUCT* pPrimary, const void* pUnused);
void DungeonGetRoomScreenRect(ROOM_STRUCT* hRoom, DUNGEON_RECT_STRUCT* prc);
void DungeonGetRoomGameRect(ROOM_STRUCT* hRoom, DUNGEON_RECT_STRUCT* prc);
struct UNIT_STRUCT* DungeonSortRoomUnits(ROOM_STRUCT* hRoom);
int32_t DungeonGetRoomPlayerCount(ROOM_STRUCT* hRoom);
void DungeonIncRoomPlayerCount(ROOM_STRUCT* hRoom);
void DungeonDecRoomPlayerCount(ROOM_STRUCT* hRoom);
void DungeonAddRoomEvent(ROOM_STRUCT* hRoom, uint32_t dwValueA, uint32_t dwValueB);
void DungeonFreeRoomEvents(ROOM_STRUCT* hRoom);
ROOM_EVENT_STRUCT* DungeonGetRoomEvents(ROOM_STRUCT* hRoom);
uint32_t DungeonTestRoomFlag2(ROOM_STRUCT* hRoom);
void DungeonSetRoomFlag2(ROOM_STRUCT* hRoom, int32_t bSet);
uint32_t DungeonTestRoomClient(ROOM_STRUCT* hRoom);
void DungeonAddRoomClient(ROOM_STRUCT* hRoom, void* hClient);
void DungeonRemoveRoomClient(ROOM_STRUCT* hRoom, void* hClient);
int32_t DungeonUpdateRoomIdle(ROOM_STRUCT* hRoom);
void DungeonPushRoomHistory(ROOM_STRUCT* hRoom, uint32_t dwValue);
/* Takes the room out of the act and frees it; its generator room keeps the
 * host bit and is untiled. */
void DungeonRemoveRoom(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom);
int32_t DungeonTestRoomCanUnTile(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom);
int32_t DungeonTestRoomInactive(ROOM_STRUCT* hRoom);
int32_t DungeonTestAdjacentRoomsFlag(ROOM_STRUCT* hRoom);
void DungeonSetRoomKeep(ROOM_STRUCT* hRoom, int32_t bCanUnTile);
/* A viewer moved from one room to another (either may be null). On a
 * client the old room may be freed inside the call. */
void DungeonMoveViewer(ROOM_STRUCT* hRoomFrom, ROOM_STRUCT* hRoomTo);
void DungeonMovePlayerLevel(ROOM_STRUCT* hRoomFrom, ROOM_STRUCT* hRoomTo);

/* Forwarders to the generator room. */
struct DRLG_ROOM_STRUCT* DungeonGetDrlgRoom(ROOM_STRUCT* hRoom);
/* The exit centres of the room's level (game cells) and their number. */
int32_t DungeonGetLevelExitCentres(ROOM_STRUCT* hRoom, int32_t** ppnExitX, int32_t** ppnExitY);
void DungeonSetRoomWarpField(ROOM_STRUCT* hRoom, uint32_t dwValue);
struct UNIT_STRUCT* DungeonGetWarpDestUnit(ROOM_STRUCT* hRoom, uint8_t bSlot,
                                           struct WARP_DEF_STRUCT** pptWarpDef);
struct WARP_DEF_STRUCT* DungeonGetRoomWarpDef(ROOM_STRUCT* hRoom, struct UNIT_STRUCT* hWarpUnit);
uint32_t DungeonTestRoomOutdoor(ROOM_STRUCT* hRoom);
int32_t DungeonTestRoomOutdoorFlag(ROOM_STRUCT* hRoom);
void DungeonGetRoomLevelLight(ROOM_STRUCT* hRoom, uint8_t* pbIntensity, uint8_t* pbRed,
                              uint8_t* pbGreen, uint8_t* pbBlue);
struct DRLG_PRESET_UNIT_STRUCT* DungeonTakeRoomPresetUnits(ROOM_STRUCT* hRoom);
int32_t DungeonGetRoomLevelId(ROOM_STRUCT* hRoom);
int32_t DungeonGetRoomVisLevel(ROOM_STRUCT* hRoom, int32_t nSlot);
int32_t DungeonGetRoomWarpLevel(ROOM_STRUCT* hRoom);
int32_t DungeonTestRoomStartFlags(ROOM_STRUCT* hRoom);
const char* DungeonGetRoomPresetFile(ROOM_STRUCT* hRoom);
int32_t DungeonTestRoomActStartLevel(ROOM_STRUCT* hRoom);
int32_t DungeonTestRoomLevelStub(ROOM_STRUCT* hRoom);
void DungeonShowWarpTiles(ROOM_STRUCT* hRoom, uint8_t bSlot);
void DungeonHideWarpTiles(ROOM_STRUCT* hRoom, uint8_t bSlot);
void DungeonFadeRoomTiles(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t bForce);
void DungeonGetRoomSpecialTiles(ROOM_STRUCT* hRoom, void** ppPositions, int32_t* pnCount);
void DungeonAnimateRoomTiles(ROOM_STRUCT* hRoom);
void DungeonSyncRoomAnimation(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoomFrom, ROOM_STRUCT* hRoomTo);

/* ---- Inside the library ------------------------------------------------- */

/* Called by the generator when a generator room is fully built. */
ROOM_STRUCT* DungeonAllocRoom(ACT_STRUCT* ptAct, struct DRLG_ROOM_STRUCT* ptDrlgRoom,
                              const ROOM_COORDS_STRUCT* ptCoords, ROOM_TILES_STRUCT* ptTiles,
                              uint32_t dwSeed, uint32_t dwFlags);
void DungeonFreeRoom(HMEMPOOL hMemPool, ROOM_STRUCT* hRoom);
/* Marks every unit of the room as gone with it and takes it off the list. */
void DungeonDetachRoomUnits(ROOM_STRUCT* hRoom);
struct UNIT_STRUCT** DungeonGetRoomUnitList(ROOM_STRUCT* hRoom);
struct UNIT_STRUCT** DungeonGetRoomChangedList(ROOM_STRUCT* hRoom, int32_t bMark);
int32_t DungeonTestCoordsGame(const ROOM_COORDS_STRUCT* ptCoords, int32_t nX, int32_t nY);
HMEMPOOL DungeonGetActMemPool(ACT_STRUCT* ptAct);
struct ENV_STRUCT* DungeonGetActEnv(ACT_STRUCT* ptAct);

#ifdef __cplusplus
}
#endif

#endif
