/*
 * The level generator core and the generator rooms with their activation.
 *
 * Every act owns one generator (DRLG_STRUCT). Its levels are made on first
 * use and generated from seeds on demand: a level's seed is the generator's
 * level-seed base plus the level id, set again before every generation, so
 * a level that is dropped and rebuilt comes out the same. Rooms are brought
 * to life around viewers: each generator room counts, by distance 0 to 3
 * along the near lists, the ways in which viewers reach it, and its status
 * is the smallest distance with a count (4: inactive). Entering status 3
 * loads the room's tile files, 2 queues it for the tick step, 1 builds it
 * and its host room; a client room that falls back to 4 drops its tiles.
 *
 * Rectangles are in tiles and half-open unless a name says otherwise.
 */
#ifndef QUORL_DRLG_DRLG_H
#define QUORL_DRLG_DRLG_H

#include <stdint.h>

#include "DRLG/DrlgStructs.h"
#include "DUNGEON/Dungeon.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Exports of the generator core ------------------------------------------ */

/* Level table columns of a level: 0 for an id outside the table. */
int32_t DrlgGetLevelType(int32_t eLevelId);
int32_t DrlgGetLevelSaveMonsters(int32_t eLevelId);
int32_t DrlgGetLevelLOSDraw(int32_t eLevelId);
/* The act index of a level id: below 40 act 0, then 1 up to 74, 2 up to
 * 102, 3 up to 108; 109 and above give 0. */
int32_t DrlgGetActFromLevelId(int32_t eLevelId);

/* Makes an act's generator: the level-seed base, the act's drawn level ids
 * and bit, the outdoor layout and, when eStartLevel is not 0 (a server),
 * the start level. dwFlags bit 0: a client generator. */
DRLG_STRUCT* DrlgAlloc(ACT_STRUCT* ptAct, uint8_t bActIndex, uint32_t dwSeed, int32_t eStartLevel,
                       uint32_t dwFlags, uint32_t dwHostValue,
                       DUNGEON_AUTOMAP_ROOM_CALLBACK pfnAutomapRoom,
                       DUNGEON_AUTOMAP_LEVEL_CALLBACK pfnAutomapLevel);
void DrlgFree(DRLG_STRUCT* ptDrlg);
/* A level record of this id, made and pushed at the head of the list (not
 * generated). A level that already exists is returned as it is: one id,
 * one record. */
DRLG_LEVEL_STRUCT* DrlgAllocLevel(DRLG_STRUCT* ptDrlg, int32_t eLevelId);
/* The level of this id, made when missing (never generated). */
DRLG_LEVEL_STRUCT* DrlgGetLevel(DRLG_STRUCT* ptDrlg, int32_t eLevelId);
/* Generates a level that has no rooms; one that has rooms is left alone. */
void DrlgGenerateLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel);
/* The tick step: builds at most one queued room. */
void DrlgActivateUpdate(DRLG_STRUCT* ptDrlg);
/* The rooms tiled and untiled, as of the last tick step of any client
 * generator and of any server generator. */
void DrlgGetRoomCounters(int32_t* pnClientTiled, int32_t* pnClientUntiled, int32_t* pnServerTiled,
                         int32_t* pnServerUntiled);

/* ---- Inside the library: levels ----------------------------------------------- */

int32_t DrlgTestClient(DRLG_STRUCT* ptDrlg);
int32_t DrlgIsTownLevel(int32_t eLevelId);
int32_t DrlgGetLargeMazeLevel(DRLG_STRUCT* ptDrlg);
void DrlgFreeLevel(HMEMPOOL hMemPool, DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t bKeep);
void DrlgUnloadIdleLevels(DRLG_STRUCT* ptDrlg);
void DrlgPlayerChangeLevel(DRLG_ROOM_STRUCT* ptFromRoom, DRLG_ROOM_STRUCT* ptToRoom);
DRLG_ROOM_STRUCT* DrlgFindRoom(int32_t nTileX, int32_t nTileY, DRLG_STRUCT* ptDrlg,
                               DRLG_ROOM_STRUCT* ptHintRoom, DRLG_LEVEL_STRUCT* ptDrlgLevel);
DRLG_ROOM_STRUCT* DrlgLevelFindRoom(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nTileX, int32_t nTileY);
/* The level's size from its definition and its origin (plus the origin of
 * the level it depends on). */
void DrlgSetLevelCoords(DRLG_STRUCT* ptDrlg, DRLG_LEVEL_STRUCT* ptDrlgLevel);
/* The box of all room rectangles; all four 0 for a level without rooms. */
void DrlgGetLevelBounds(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t* pnMinX, int32_t* pnMinY,
                        int32_t* pnMaxX, int32_t* pnMaxY);
void DrlgShiftLevelRooms(DRLG_LEVEL_STRUCT* ptDrlgLevel);
/* Rooms of an existing level without flag 0x800000; 0 for a level that has
 * no record yet (nothing is made or generated). */
int32_t DrlgGetLevelRoomCount(DRLG_STRUCT* ptDrlg, int32_t eLevelId);
/* The exit centres of the room's level (game cells) and their number. */
int32_t DrlgGetLevelExitList(DRLG_ROOM_STRUCT* ptDrlgRoom, int32_t** ppnExitX, int32_t** ppnExitY);
/* Builds a room fully: its near list when it has none, its tile grids and
 * tile records, its host room; counted in bRoomsBuilt and nRoomsTiled. */
void DrlgActivateBuildRoom(DRLG_ROOM_STRUCT* ptRoom);
/* Makes the host room of a built generator room, when it has tiles. */
void DrlgAddDungeonRoom(DRLG_STRUCT* ptDrlg, DRLG_ROOM_STRUCT* ptDrlgRoom);

/* Links of a level: the act's own record when it has one, else the levels
 * table; null for an id outside the table. */
DRLG_VIS_INFO_STRUCT* DrlgFindVisInfo(DRLG_STRUCT* ptDrlg, int32_t eLevelId);
const int32_t* DrlgGetLevelVisArray(DRLG_STRUCT* ptDrlg, int32_t eLevelId);
const int32_t* DrlgGetLevelWarpArray(DRLG_STRUCT* ptDrlg, int32_t eLevelId);
/* The warp id of a link slot of the level, -1 for none. */
int32_t DrlgWarpGetWarpId(DRLG_LEVEL_STRUCT* ptDrlgLevel, uint8_t bSlot);

/* ---- Inside the library: generator rooms -------------------------------------- */

/* A new room of the level (not in its list yet): status 4, its seed drawn
 * from the level's seed, its tile value drawn from its own. */
DRLG_ROOM_STRUCT* DrlgRoomAlloc(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t eKind);
void DrlgRoomAddToLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptRoom);
void DrlgRoomFree(DRLG_ROOM_STRUCT* ptRoom);
void DrlgRoomFreeWarps(HMEMPOOL hMemPool, DRLG_ROOM_STRUCT* ptRoom);
void DrlgRoomFreeNearList(HMEMPOOL hMemPool, DRLG_ROOM_STRUCT* ptRoom);
void DrlgRoomBuildNearList(HMEMPOOL hMemPool, DRLG_ROOM_STRUCT* ptRoom);
void DrlgRoomLinkAdjacent(DRLG_ROOM_STRUCT* ptRoom, DRLG_ROOM_STRUCT* ptOther, int32_t nSide);
/* A sorted node (kind 0) naming a room or a level through pOther, whose
 * rectangle is ptOtherCoords. */
void DrlgAddAdjacencySorted(DRLG_ADJACENT_STRUCT** pptHead, HMEMPOOL hMemPool, void* pOther,
                            DRLG_COORD_STRUCT* ptOtherCoords, int32_t nSide, int32_t nValue);
void DrlgRoomReleaseRoom(DRLG_ROOM_STRUCT* ptRoom, int32_t bServer, uint32_t dwHostFlags);
DRLG_STRUCT* DrlgRoomGetDrlg(DRLG_ROOM_STRUCT* ptRoom);
uint8_t DrlgGetRoomStatus(DRLG_ROOM_STRUCT* ptRoom);
int32_t DrlgRoomGetNearCount(DRLG_ROOM_STRUCT* ptRoom);
int32_t DrlgRoomGetNearRooms(DRLG_ROOM_STRUCT* ptRoom, ROOM_STRUCT** phRooms);
void DrlgRoomSetRoom(DRLG_ROOM_STRUCT* ptRoom, ROOM_STRUCT* hRoom);
DRLG_PRESET_UNIT_STRUCT* DrlgRoomTakePresetUnits(DRLG_ROOM_STRUCT* ptRoom);
DRLG_PRESET_UNIT_STRUCT* DrlgRoomAddPresetUnit(DRLG_ROOM_STRUCT* ptRoom, HMEMPOOL hMemPool,
                                               int32_t eType, int32_t nClassId, int32_t eMode,
                                               int32_t nX, int32_t nY);
void DrlgFreePresetUnits(HMEMPOOL hMemPool, DRLG_PRESET_UNIT_STRUCT** pptFirst);
uint32_t DrlgRoomIsOutdoor(DRLG_ROOM_STRUCT* ptRoom);
int32_t DrlgRoomTestOutdoorCellFlag(DRLG_ROOM_STRUCT* ptRoom);
int32_t DrlgRoomGetLevelId(DRLG_ROOM_STRUCT* ptRoom);
int32_t DrlgRoomGetPresetLevelId(DRLG_ROOM_STRUCT* ptRoom);
int32_t DrlgRoomIsStartRoom(DRLG_ROOM_STRUCT* ptRoom);
const char* DrlgRoomGetPresetFileName(DRLG_ROOM_STRUCT* ptRoom);
/* Vis[nSlot] of the room's level in the levels table; 0 for a slot outside
 * 0 .. 7. */
int32_t DrlgGetLevelVis(DRLG_ROOM_STRUCT* ptRoom, int32_t nSlot);
void DrlgGetLevelLight(DRLG_ROOM_STRUCT* ptRoom, uint8_t* pbIntensity, uint8_t* pbRed,
                       uint8_t* pbGreen, uint8_t* pbBlue);
/* The rows of a substitution type drawn for the room (bit i: the i-th row
 * of the type); the chosen rows' tile files join the room's mask. */
uint32_t DrlgTileSubPickRows(DRLG_ROOM_STRUCT* ptRoom, int32_t nSubType, int32_t nProbIndex);

/* Tile rectangle tests. Gaps are signed: negative when the two overlap. */
int32_t DrlgRectContains(const DRLG_COORD_STRUCT* ptRect, int32_t nX, int32_t nY);
int32_t DrlgRectContainsInclusive(const DRLG_COORD_STRUCT* ptRect, int32_t nX, int32_t nY);
void DrlgRectGaps(const DRLG_COORD_STRUCT* ptA, const DRLG_COORD_STRUCT* ptB, int32_t* pnGapX,
                  int32_t* pnGapY);
int32_t DrlgRectsFar(const DRLG_COORD_STRUCT* ptA, const DRLG_COORD_STRUCT* ptB, int32_t nGap);
int32_t DrlgRectsFarGaps(int32_t nGapX, int32_t nGapY, int32_t nGap);
int32_t DrlgRectsTouch(const DRLG_COORD_STRUCT* ptA, const DRLG_COORD_STRUCT* ptB, int32_t nGap);
int32_t DrlgLevelRoomFree(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptRoom,
                          DRLG_ROOM_STRUCT* ptExclude, int32_t nGap);
int32_t DrlgTouchSide(const DRLG_COORD_STRUCT* ptA, const DRLG_COORD_STRUCT* ptB);

/* ---- Inside the library: activation ------------------------------------------- */

void DrlgActivateChangeRoom(DRLG_ROOM_STRUCT* ptFromRoom, DRLG_ROOM_STRUCT* ptToRoom);
void DrlgActivateAddRoomAt(DRLG_STRUCT* ptDrlg, int32_t eLevelId, int32_t nTileX, int32_t nTileY,
                           DRLG_ROOM_STRUCT* ptHintRoom);
void DrlgActivateRemoveRoomAt(DRLG_STRUCT* ptDrlg, int32_t eLevelId, int32_t nTileX,
                              int32_t nTileY, DRLG_ROOM_STRUCT* ptHintRoom);
ROOM_STRUCT* DrlgActivateInitRoom(DRLG_ROOM_STRUCT* ptRoom);
ROOM_STRUCT* DrlgActivateInitRoomAt(DRLG_STRUCT* ptDrlg, int32_t nTileX, int32_t nTileY);
ROOM_STRUCT* DrlgGetFirstActiveRoom(DRLG_STRUCT* ptDrlg);
ROOM_STRUCT* DrlgGetNextActiveRoom(DRLG_STRUCT* ptDrlg, DRLG_ROOM_STRUCT* ptRoom);
int32_t DrlgTestRoomCanUnTile(DRLG_ROOM_STRUCT* ptRoom);
void DrlgSetRoomCanUnTile(DRLG_ROOM_STRUCT* ptRoom, int32_t bCan);
/* Makes the four status lists empty. */
void DrlgActivateInitLists(DRLG_STRUCT* ptDrlg);
/* Takes a room that is being freed out of its status list (status
 * unchanged); the tick step's cursor lets go of it. */
void DrlgActivateUnlinkRoom(DRLG_ROOM_STRUCT* ptRoom);

#ifdef __cplusplus
}
#endif

#endif
