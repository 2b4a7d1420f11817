/*
 * Units: the unit record that the host creates and owns, the records the
 * library hangs on it, the room unit lists, the searches for units near a
 * point, footprints, line tests and distances.
 *
 * The host allocates every UNIT_STRUCT itself. The fields below are the ones
 * the library reads and writes, in this order; the host may keep further
 * fields of its own behind them. The library never creates or frees a unit;
 * it attaches records to it on request (a static position record, player
 * information, ...) and frees them through the matching release call, always
 * with the unit's own pool.
 *
 * Moving units (players, monsters, missiles) keep their position in a path
 * record, static units (objects, items, room tiles) in a UNITPOS_STRUCT; both
 * hang at hPath, and every accessor tells them apart by the unit type alone.
 *
 * The sizes of monsters, objects and missiles and the collision bits of
 * objects are read through the unit parts table (UnitsParts.h).
 */
#ifndef QUORL_UNITS_UNITS_H
#define QUORL_UNITS_UNITS_H

#include <stdint.h>

#include "DATATBLS/FieldTbls.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Records of other modules that a unit only points to. */
struct PATH_STRUCT;
struct STATS_STRUCT;
struct SKILL_INFO_STRUCT;
struct SKILL_STRUCT;
struct INVENTORY_STRUCT;
struct ITEMDATA_STRUCT;
struct MISSILEDATA_STRUCT;
struct OBJECT_STATS_STRUCT;
struct QUESTRECORD_STRUCT;
struct WAYPOINT_HISTORY;
struct SEQUENCE_STRUCT;
struct ANIMDATA_RECORD;

typedef struct UNIT_STRUCT UNIT_STRUCT;

/* ------------------------------------------------------------------------ */
/* Unit types                                                               */
/* ------------------------------------------------------------------------ */

#define UNIT_PLAYER 0u
#define UNIT_MONSTER 1u
#define UNIT_OBJECT 2u
#define UNIT_MISSILE 3u
#define UNIT_ITEM 4u
#define UNIT_ROOMTILE 5u
#define NUM_UNITTYPES 6u

/* Players, monsters and missiles hold a path; objects, items and room tiles
 * a static position record. A type outside 0 .. 5 is neither. */
#define UNIT_TYPE_IS_MOVING(eType) ((eType) == UNIT_PLAYER || (eType) == UNIT_MONSTER || (eType) == UNIT_MISSILE)
#define UNIT_TYPE_IS_STATIC(eType) ((eType) == UNIT_OBJECT || (eType) == UNIT_ITEM || (eType) == UNIT_ROOMTILE)

/* ------------------------------------------------------------------------ */
/* Flag words                                                               */
/* ------------------------------------------------------------------------ */

/* dwFlags. Bits not named here belong to the host. */
#define UNIT_FLAG_MODE_CHANGED 0x00000001u      /* mode or path changed; the host clears it */
#define UNIT_FLAG_HOST_MARK_A 0x00000004u       /* demanded by the find flag UNIT_FIND_MARK_A */
#define UNIT_FLAG_HOST_MARK_B 0x00000008u       /* demanded by the find flag UNIT_FIND_MARK_B */
#define UNIT_FLAG_ON_CHANGED_LIST 0x00002000u   /* the unit is on its room's changed list */
#define UNIT_FLAG_SEQUENCE_MODE 0x00004000u     /* the sequence's mode changed this tick */
#define UNIT_FLAG_NO_AUTO_REPATH 0x00200000u    /* no automatic re-path */
#define UNIT_FLAG_KEEP_ROOM_MARK 0x00400000u    /* a freed room does not set UNIT_FLAGEX_LOST_ROOM */
#define UNIT_FLAG_ROOM_FREED 0x00800000u        /* taken out because its room was freed */

/* dwFlagsEx. */
#define UNIT_FLAGEX_UPDATE 0x00000001u        /* an update for clients is pending */
#define UNIT_FLAGEX_PLAYER_UPDATE 0x00000002u /* a player's update is pending */
#define UNIT_FLAGEX_LOST_ROOM 0x00000020u     /* the unit lost its room */
#define UNIT_FLAGEX_REF_UNIT 0x00000400u      /* tRefUnit is set */
#define UNIT_FLAGEX_AUTO_REPATH 0x00002000u   /* automatic re-path */
#define UNIT_FLAGEX_NOT_SAVED 0x00008000u     /* an item that is not saved */
#define UNIT_FLAGEX_REF_UNIT2 0x00020000u     /* tRefUnit2 is set */

/* ------------------------------------------------------------------------ */
/* Records                                                                  */
/* ------------------------------------------------------------------------ */

/* A unit remembered by type and id; (0, 0) is none. */
typedef struct UNIT_REF_STRUCT {
    uint32_t eType;
    uint32_t dwUnitId;
} UNIT_REF_STRUCT;

/* A mark word that UnitSetHostMark sets to 1 and three values stored with
 * it; the library never reads them. */
typedef struct UNIT_HOST_MARK_STRUCT {
    uint32_t dwMark;
    uint32_t dwValueA;
    uint32_t dwValueB;
    uint32_t dwValueC;
} UNIT_HOST_MARK_STRUCT;

/* A game cell. */
typedef struct UNIT_POINT_STRUCT {
    int32_t nX;
    int32_t nY;
} UNIT_POINT_STRUCT;

/* The static position record of objects, items and room tiles, zeroed when
 * allocated. */
typedef struct UNITPOS_STRUCT {
    int32_t nScreenX;
    int32_t nScreenY;
    int32_t nX;
    int32_t nY;
    uint32_t dwRoomTileA; /* kept for room tiles; never read here */
    uint32_t dwRoomTileB;
    uint8_t bDirection;   /* facing 0 .. 63 */
    ROOM_STRUCT* hRoom;   /* the room that holds the unit */
    uint32_t dwRoomChanged; /* non-zero after the unit changed or left its room */
} UNITPOS_STRUCT;

#define PLRINFO_NAME_SIZE 16
#define PLRINFO_NUM_RECORDS 3
/* One kill counter per monster class. */
#define PLRINFO_NUM_KILLS 411
#define PLRINFO_NUM_HOST_FIELDS 4

/* Player information (uTypeData of a player), zeroed when allocated. */
typedef struct PLRINFO_STRUCT {
    char szName[PLRINFO_NAME_SIZE];
    struct QUESTRECORD_STRUCT* ptQuestRecords[PLRINFO_NUM_RECORDS]; /* owned */
    struct WAYPOINT_HISTORY* ptWaypoints[PLRINFO_NUM_RECORDS];     /* owned */
    uint32_t dwKillsLog[PLRINFO_NUM_KILLS];
    uint32_t dwPortalLevels; /* one bit per portal level */
    uint32_t dwHostFieldsA[PLRINFO_NUM_HOST_FIELDS];
    int32_t nSecondSkill; /* saved by UnitSaveSecondSelectedSkill */
    int32_t nFirstSkill;  /* saved by UnitSaveFirstSelectedSkill */
    uint32_t dwWeaponId;  /* unit id of the weapon item; 0 for none */
    uint32_t dwHostFieldsB[PLRINFO_NUM_HOST_FIELDS];
} PLRINFO_STRUCT;

/* The object record (uTypeData of an object); the host allocates and frees
 * it. */
typedef struct OBJECTDATA_STRUCT {
    struct OBJECT_STATS_STRUCT* ptObjectStats; /* the object-table row of the class */
    uint8_t bFlags;
    uint32_t dwValue;
} OBJECTDATA_STRUCT;

/* The monster record (uTypeData of a monster); the host allocates and frees
 * it. It begins with the variation of each of the sixteen components. */
#define MONSTERDATA_COMPONENTS 16
typedef struct MONSTERDATA_STRUCT {
    uint8_t bComponents[MONSTERDATA_COMPONENTS];
} MONSTERDATA_STRUCT;

typedef union UNIT_TYPEDATA {
    PLRINFO_STRUCT* ptPlrInfo;                 /* players */
    struct MISSILEDATA_STRUCT* hMissileData;   /* missiles */
    OBJECTDATA_STRUCT* ptObjectData;           /* objects */
    struct ITEMDATA_STRUCT* ptItemData;        /* items */
    struct MONSTERDATA_STRUCT* ptMonsterData;  /* monsters */
} UNIT_TYPEDATA;

struct UNIT_STRUCT {
    uint32_t eType;
    int32_t nClass;
    uint32_t dwUnitId;
    int32_t eMode;
    HMEMPOOL hMemPool;
    UNIT_HOST_MARK_STRUCT tHostMark;
    SEED_STRUCT tSeed;
    uint32_t dwUnitValue;
    /* struct PATH_STRUCT* of a moving unit, UNITPOS_STRUCT* of a static one;
     * null until attached. */
    void* hPath;
    /* Animation. */
    const struct SEQUENCE_FRAME_STRUCT* hAnimSequence; /* the frame list of the running sequence */
    int32_t nSeqLength;   /* 8.8 */
    int32_t nSeqPosition; /* 8.8 */
    int32_t nSeqRate;     /* 8.8 */
    int32_t nSeqMode;
    int32_t nFrame;      /* 8.8 */
    int32_t nFrameCount; /* 8.8 */
    int32_t nFrameRate;  /* 8.8 */
    uint8_t bFrameEvent;
    const struct ANIMDATA_RECORD* ptAnimData;
    struct STATS_STRUCT* ptStats;
    UNIT_TYPEDATA uTypeData;
    struct INVENTORY_STRUCT* ptInventory;
    void* pHostSlot; /* handed back once by UnitTakeHostSlot */
    uint32_t dwHostValue;
    UNIT_REF_STRUCT tRefUnit;
    UNIT_REF_STRUCT tRefUnit2;
    struct SKILL_INFO_STRUCT* ptInfo;
    uint32_t dwFlags;
    uint32_t dwFlagsEx;
    UNIT_STRUCT* ptChangedNext; /* link of the room's changed list */
    UNIT_STRUCT* ptRoomNext;    /* link of the room's unit list */
};

/* ------------------------------------------------------------------------ */
/* Searches                                                                 */
/* ------------------------------------------------------------------------ */

/* The first size of a find array, and the step by which it grows. */
#define UNIT_FIND_ARRAY_SIZE 15

/* Takes a unit when it returns non-zero. */
typedef int32_t (*UNIT_FIND_TEST)(UNIT_STRUCT* hUnit, void* pTestData);
/* The test of UnitFindNearest: the candidate, then the unit searched from. */
typedef int32_t (*UNIT_NEAREST_TEST)(UNIT_STRUCT* hCandidate, UNIT_STRUCT* hUnit);
/* The test of the footprint searches. */
typedef int32_t (*UNIT_FOOTPRINT_TEST)(UNIT_STRUCT* hUnit);

/* Flags of the find record (dwFlags); the host sets them after the init. */
#define UNIT_FIND_SKIP_START_LEVELS 0x2000u

typedef struct UNIT_FIND_STRUCT {
    HMEMPOOL hMemPool;            /* pool of the array */
    UNIT_STRUCT** phUnitsArray;   /* the units found */
    ROOM_STRUCT* hRoom;           /* the room searched from */
    UNIT_FIND_TEST pfnUnitTest;   /* null: UnitFindTest */
    void* pTestData;
    uint32_t dwFlags;
    int32_t nCount;    /* units found by the last cull */
    int32_t nMaxCount; /* size of the array */
    int32_t nX;
    int32_t nY;
    int32_t nRange;
} UNIT_FIND_STRUCT;

/* Flags of the default test's parameters. */
#define UNIT_FIND_PLAYERS 0x0001u
#define UNIT_FIND_MONSTERS 0x0002u
#define UNIT_FIND_UNDEAD 0x0004u         /* monsters only when undead */
#define UNIT_FIND_MISSILES 0x0008u       /* missiles without an explosion */
#define UNIT_FIND_OBJECTS 0x0010u
#define UNIT_FIND_ITEMS 0x0020u
#define UNIT_FIND_MAX_COUNT 0x0040u      /* nothing once nCount reaches nMax */
#define UNIT_FIND_MARK_A 0x0080u         /* only units with UNIT_FLAG_HOST_MARK_A */
#define UNIT_FIND_NOT_START_LEVEL 0x0100u /* not in rooms of act start levels */
#define UNIT_FIND_LINE_OF_SIGHT 0x0200u  /* only units with a clear way to the centre */
#define UNIT_FIND_MARK_B 0x0400u         /* only units with UNIT_FLAG_HOST_MARK_B */
#define UNIT_FIND_CALLBACK 0x0800u       /* pfnFind may reject */
#define UNIT_FIND_CORPSES 0x1000u        /* only players in mode 17, monsters in mode 12 */

/* Player and monster modes the default test and the footprint search know. */
#define UNIT_PLAYER_MODE_DEATH 0
#define UNIT_PLAYER_MODE_DEAD 17
#define UNIT_MONSTER_MODE_DEATH 0
#define UNIT_MONSTER_MODE_DEAD 12

typedef struct UNIT_FIND_PARAMS_STRUCT UNIT_FIND_PARAMS_STRUCT;
/* Rejects the unit when it returns non-zero. */
typedef int32_t (*UNIT_FIND_EXTRA_TEST)(UNIT_STRUCT* hUnit, UNIT_FIND_PARAMS_STRUCT* ptData);

/* The test data of UnitFindTest. */
struct UNIT_FIND_PARAMS_STRUCT {
    uint32_t dwFlags;
    uint32_t dwUnused;
    UNIT_STRUCT* hExcluded; /* a player that is never taken */
    int32_t nX;
    int32_t nY;
    int32_t nRange;
    int32_t nMax;
    int32_t nCount; /* raised by every unit taken */
    FIELD_STRUCT* ptField; /* anchored at the centre, for UNIT_FIND_LINE_OF_SIGHT */
    UNIT_FIND_EXTRA_TEST pfnFind;
};

/* Gaps below this use the near-distance table. */
#define UNIT_NEAR_DISTANCE_SIZE 8
/* Footprint sizes are 0 .. 3. */
#define UNIT_NUM_FOOTPRINT_SIZES 4

/* ------------------------------------------------------------------------ */
/* Exports: record accessors                                                */
/* ------------------------------------------------------------------------ */

/* Position and room. */
int32_t UnitGetPosX(UNIT_STRUCT* ptUnit);
int32_t UnitGetPosY(UNIT_STRUCT* ptUnit);
uint32_t UnitGetPositionFixed(UNIT_STRUCT* ptUnit);
uint32_t UnitGetPositionFixedY(UNIT_STRUCT* ptUnit);
void UnitGetPosition(UNIT_STRUCT* ptUnit, UNIT_POINT_STRUCT* ptPoint);
void UnitSetPosX(UNIT_STRUCT* ptUnit, int32_t nX);
void UnitSetPosY(UNIT_STRUCT* ptUnit, int32_t nY);
int32_t UnitGetScreenX(UNIT_STRUCT* ptUnit);
int32_t UnitGetScreenY(UNIT_STRUCT* ptUnit);
void UnitGetScreenPosition(UNIT_STRUCT* ptUnit, UNIT_POINT_STRUCT* ptPoint);
void UnitSetScreenX(UNIT_STRUCT* ptUnit, int32_t nX);
void UnitSetScreenY(UNIT_STRUCT* ptUnit, int32_t nY);
ROOM_STRUCT* UnitGetRoom(UNIT_STRUCT* ptUnit);
void UnitClearRoom(UNIT_STRUCT* ptUnit);
uint32_t UnitTestRoomChanged(UNIT_STRUCT* ptUnit);
void UnitSetRoomChanged(UNIT_STRUCT* ptUnit, uint32_t dwValue);
uint8_t UnitGetDirection(UNIT_STRUCT* ptUnit);
/* Static units only. */
void UnitSetStaticPosition(UNIT_STRUCT* ptUnit, ROOM_STRUCT* hRoom, int32_t nX, int32_t nY);
void UnitInitStaticPosition(UNIT_STRUCT* ptUnit);
void UnitFreeStaticPosition(UNIT_STRUCT* ptUnit);

/* Target and facing. A static unit keeps the direction of its static
 * position record: facing it toward a point leaves it as it is, and its
 * direction to a target is that direction. */
void UnitSetTargetUnit(UNIT_STRUCT* ptUnit, UNIT_STRUCT* hTarget);
void UnitSetTargetUnitPlayerOrMonster(UNIT_STRUCT* ptUnit, UNIT_STRUCT* hTarget);
uint32_t UnitGetTargetType(UNIT_STRUCT* ptUnit);
uint32_t UnitGetTargetId(UNIT_STRUCT* ptUnit);
void UnitFaceToward(UNIT_STRUCT* ptUnit, int32_t nX, int32_t nY);
uint8_t UnitGetDirectionToTarget(UNIT_STRUCT* ptUnit);
uint8_t UnitGetDirectionToPoint(UNIT_STRUCT* ptUnit, int32_t nX, int32_t nY);

/* Sizes and collision mask. */
int32_t UnitGetSizeX(UNIT_STRUCT* hUnit);
int32_t UnitGetSizeY(UNIT_STRUCT* hUnit);
uint32_t UnitGetCollisionMask(UNIT_STRUCT* hUnit);

/* Objects. SubClass bits are named by their values: "bit 4" is 0x4. */
int32_t UnitIsDoor(UNIT_STRUCT* hUnit);
int32_t UnitTestObjectOrientation(UNIT_STRUCT* ptUnit); /* not exported */
int32_t UnitIsObjectSubClass1(UNIT_STRUCT* hUnit);
struct OBJECT_STATS_STRUCT* UnitGetObjectRecord(UNIT_STRUCT* hUnit);
uint32_t UnitGetObjectValue(UNIT_STRUCT* hUnit);
void UnitSetObjectValue(UNIT_STRUCT* hUnit, uint32_t dwValue);
uint8_t UnitGetObjectFlags(UNIT_STRUCT* ptUnit);
void UnitSetObjectFlags(UNIT_STRUCT* ptUnit, uint8_t bFlags);
int32_t UnitTestObjectFlags(UNIT_STRUCT* ptUnit, uint8_t bMask);
int32_t UnitGetObjectNameOffset(UNIT_STRUCT* hUnit);
int32_t UnitGetHasCollision(UNIT_STRUCT* hUnit);

/* Player information. */
void UnitInitPlayerInfo(UNIT_STRUCT* ptUnit);
void UnitFreePlayerInfo(HMEMPOOL hPool, UNIT_STRUCT* ptUnit);
void UnitSetPlayerName(UNIT_STRUCT* ptUnit, const char* szName);
const char* UnitGetPlayerName(UNIT_STRUCT* ptUnit);
PLRINFO_STRUCT* UnitGetPlayerInfo(UNIT_STRUCT* ptUnit);
void UnitSetPortalLevelFlags(UNIT_STRUCT* ptUnit, uint32_t dwBits);
uint32_t UnitGetPortalLevelFlags(UNIT_STRUCT* ptUnit);
void UnitSaveSecondSelectedSkill(UNIT_STRUCT* ptUnit);
void UnitSaveFirstSelectedSkill(UNIT_STRUCT* ptUnit);
int32_t UnitGetSavedSecondSkill(UNIT_STRUCT* ptUnit);
int32_t UnitGetSavedFirstSkill(UNIT_STRUCT* ptUnit);
void UnitSetWeaponId(UNIT_STRUCT* ptUnit, UNIT_STRUCT* hWeapon);
uint32_t UnitGetWeaponId(UNIT_STRUCT* ptUnit);

/* Referenced units. */
void UnitSetReferencedUnit(UNIT_STRUCT* ptUnit, UNIT_STRUCT* hRef);
void UnitSetReferencedUnitById(UNIT_STRUCT* ptUnit, uint32_t eType, uint32_t dwUnitId);
void UnitSetSecondReferencedUnit(UNIT_STRUCT* ptUnit, UNIT_STRUCT* hRef);

/* Modes and animation. A null unit is fatal ("ptUnit") unless said. */
/* The mode that drives the animation: a player's or monster's running
 * sequence's mode, otherwise eMode. */
int32_t UnitGetAnimMode(UNIT_STRUCT* ptUnit);
/* Stores nMode where UnitGetAnimMode reads it. */
void UnitSetAnimMode(UNIT_STRUCT* ptUnit, int32_t nMode);
/* A different mode: the unit goes on its room's changed list (flag
 * UNIT_FLAG_MODE_CHANGED), the mode-bound stats lists are dropped and the
 * mode starts; 1. The same mode: the changed-list entry (not for a monster
 * staying in mode 1); 0. Fatal for room tiles. */
int32_t UnitSetMode(UNIT_STRUCT* ptUnit, int32_t nMode);
/* Starts the animation of eMode by unit type; 1. */
int32_t UnitStartMode(UNIT_STRUCT* ptUnit);
/* The current skill's sequence from its first frame (fatal
 * "ptUnit->hAnimSequence" without one); no frame-rate update. */
void UnitStartSequence(UNIT_STRUCT* ptUnit);
/* The frame rate from the animation record and the speed stats, and a
 * mover's path velocity (a unit without a path has none to set). Fatal for
 * objects, missiles and room tiles; nothing for items. */
void UnitUpdateFrameRate(UNIT_STRUCT* ptUnit);
/* One tick: the frame or sequence advances and bFrameEvent holds the last
 * event met (event bytes of frames 0 to 143 only). An animation of no frames
 * stands still, and a start frame at or past the frame count ends a wrap at
 * the start frame. */
void UnitAdvanceAnimation(UNIT_STRUCT* ptUnit);
void UnitStepFrame(UNIT_STRUCT* ptUnit);
void UnitStepFrameLoop(UNIT_STRUCT* ptUnit, int32_t nLoopStart, int32_t nEnd);
/* The whole start frame: players in modes 7 and 8 (and 15 for class 4) by
 * weapon-class index and class; 0 otherwise. */
int32_t UnitGetStartFrame(UNIT_STRUCT* ptUnit);
int32_t UnitIsAnimationEnding(UNIT_STRUCT* ptUnit);
/* Whole frames; an object's frame count from its row's mode. */
void UnitGetFrame(UNIT_STRUCT* ptUnit, int32_t* pnFrame, int32_t* pnFrameCount);
/* The same in 8.8; a null unit gives (0, 0). */
void UnitGetFrameFixed(UNIT_STRUCT* ptUnit, int32_t* pnFrame, int32_t* pnFrameCount);
/* bFrameEvent := the record's event of the frame when it is 1 to 4. */
void UnitSetFrameEvent(UNIT_STRUCT* ptUnit, int32_t nFrame);
/* The event of frame nFrame (fatal "nFrame < MAX_FRAMES" past 143): of the
 * skill sequence in player mode 18 and monster mode 14 (0 past its frames),
 * else of the record. */
int32_t UnitGetFrameEvent(UNIT_STRUCT* ptUnit, int32_t nFrame);
/* The unit's record in that type, class and mode, kept in ptAnimData. */
const struct ANIMDATA_RECORD* UnitGetAnimInfo(UNIT_STRUCT* ptUnit, uint32_t eType, int32_t nClass, int32_t nMode);
void UnitSetSequencePosition(UNIT_STRUCT* ptUnit, int32_t nFrame);
/* Missiles only ("UnitGetType (hUnit) == UNIT_MISSILE"). */
void UnitSetFrameRate(UNIT_STRUCT* hUnit, int32_t nRate);
/* Null 0; players in mode 2, 3 or 6 (the sequence's mode in a sequence),
 * monsters in mode 2 or 15, or 8 or 9 of base class 110; fatal for missiles
 * ("UnitGetType (hUnit) != UNIT_MISSILE"); others 0. */
int32_t UnitIsInMoveMode(UNIT_STRUCT* hUnit);
/* 3 when UnitIsInMoveMode, else 0. */
int32_t UnitGetMoveModeValue(UNIT_STRUCT* hUnit);

/* Skills. */
struct SKILL_STRUCT* UnitGetFirstSkill(UNIT_STRUCT* hUnit);
struct SKILL_STRUCT* UnitGetFirstSelectedSkill(UNIT_STRUCT* hUnit);
struct SKILL_STRUCT* UnitGetSecondSelectedSkill(UNIT_STRUCT* hUnit);
struct SKILL_STRUCT* UnitGetCurrentSkill(UNIT_STRUCT* hUnit);
void UnitSetCurrentSkill(UNIT_STRUCT* hUnit, struct SKILL_STRUCT* hSkill);
struct SKILL_STRUCT* UnitFindSkill(UNIT_STRUCT* hUnit, int32_t nSkillId);

/* Weapons. */
UNIT_STRUCT* UnitGetActiveWeapon(UNIT_STRUCT* hUnit);
int32_t UnitGetHitClass(UNIT_STRUCT* hUnit);
int32_t UnitGetWeaponClassIndex(UNIT_STRUCT* hUnit);
int32_t UnitGetMeleeRange(UNIT_STRUCT* hUnit);
void UnitUseActiveWeaponStats(UNIT_STRUCT* hUnit);
void UnitUsePrimaryWeaponStats(UNIT_STRUCT* hUnit);
uint8_t UnitGetItemComponent(UNIT_STRUCT* hUnit, UNIT_STRUCT* hItem);

/* Values derived from stats. */
int32_t UnitGetHitpointsPercent(UNIT_STRUCT* hUnit);
int32_t UnitGetStat31Total(UNIT_STRUCT* hUnit);
int32_t UnitGetStat19Total(UNIT_STRUCT* hAttacker);
uint32_t UnitGetRestoreValue(UNIT_STRUCT* hUnit);
int32_t UnitGetStat12Times10000(UNIT_STRUCT* hUnit);
int32_t UnitGetStat12Tier(UNIT_STRUCT* hUnit);
int32_t UnitGetOverlayHeight(UNIT_STRUCT* hUnit);
int32_t UnitIsSoftMonster(UNIT_STRUCT* hUnit);
int32_t UnitTestMonsterClassSwitch(int32_t nClass);

/* Table rows for other modules. */
int32_t UnitGetInventoryRecordIndex(UNIT_STRUCT* hUnit, uint8_t bPage);
int32_t UnitGetBeltRecordIndex(UNIT_STRUCT* hItem);
void UnitGetCharVelocities(uint32_t dwUnused, int32_t nClass, int32_t* pnWalk, int32_t* pnRun);

/* Flags and host values. */
void UnitSetUpdateFlag(UNIT_STRUCT* hUnit, int32_t fOn);
void UnitSetHostMark(UNIT_STRUCT* ptUnit, uint32_t dwValueA, uint32_t dwValueB, uint32_t dwValueC);
void* UnitTakeHostSlot(UNIT_STRUCT* hUnit);
void UnitSetHostValue(UNIT_STRUCT* hUnit, uint32_t dwValue);
uint32_t UnitGetHostValue(UNIT_STRUCT* hUnit);

/* ------------------------------------------------------------------------ */
/* Exports: room lists                                                      */
/* ------------------------------------------------------------------------ */

/* The caller sets the unit's own room first; the changed list taken is that
 * room's. */
void UnitAddToRoom(UNIT_STRUCT* ptUnit, ROOM_STRUCT* hRoom);
void UnitAddToChangedList(UNIT_STRUCT* hUnit);
/* The player count of the room drops only when the unit was in its list. */
void UnitRemoveFromRoom(UNIT_STRUCT* hUnit);
void UnitRemoveFromChangedList(UNIT_STRUCT* hUnit);
/* Orders the unit list by screen y, ascending; equal keys keep their order. */
void UnitRoomSortUnits(ROOM_STRUCT* hRoom);
int32_t UnitIsInRoom(ROOM_STRUCT* hRoom, UNIT_STRUCT* hUnit);
void UnitDetachFromRoom(UNIT_STRUCT* ptUnit);
void UnitRoomClearChangedList(ROOM_STRUCT* hRoom);

/* ------------------------------------------------------------------------ */
/* Exports: searches                                                        */
/* ------------------------------------------------------------------------ */

void UnitFindInit(HMEMPOOL hPool, UNIT_FIND_STRUCT* ufData, ROOM_STRUCT* hRoom, int32_t nX, int32_t nY,
                  int32_t nRange, UNIT_FIND_TEST pfnUnitTest, void* pTestData);
void UnitFindFree(UNIT_FIND_STRUCT* ufData);
/* Searches the record's room when the range box lies strictly inside it,
 * else every room of its adjacency list; no room is ever skipped for being
 * too far. */
int32_t UnitFindCullRange(UNIT_FIND_STRUCT* ufData);
/* ptData is a UNIT_FIND_PARAMS_STRUCT. */
int32_t UnitFindTest(UNIT_STRUCT* hUnit, void* ptData);
/* *pphUnits is the caller's array: at least UNIT_FIND_ARRAY_SIZE entries
 * from the pool of the room's act. When more units pass, it grows by
 * UNIT_FIND_ARRAY_SIZE entries at a time and its new address is written
 * back. */
int32_t UnitFindInRoom(ROOM_STRUCT* hRoom, UNIT_STRUCT*** pphUnits, UNIT_FIND_TEST pfnUnitTest, void* pData);
UNIT_STRUCT* UnitFindNearest(UNIT_STRUCT* hUnit, int32_t nX, int32_t nY, int32_t nRange,
                             UNIT_NEAREST_TEST pfnUnitTest);
UNIT_STRUCT* UnitFindByTypeAndClass(ROOM_STRUCT* hRoom, uint32_t eType, int32_t nClass);
int32_t UnitsAreInAdjacentRooms(UNIT_STRUCT* hDestUnit, UNIT_STRUCT* hSrcUnit);

/* ------------------------------------------------------------------------ */
/* Exports: distances, footprints and lines                                 */
/* ------------------------------------------------------------------------ */

int32_t UnitGetDistanceToUnit(UNIT_STRUCT* hUnitA, UNIT_STRUCT* hUnitB);
int32_t UnitGetApproxDistanceToUnit(UNIT_STRUCT* hUnitA, UNIT_STRUCT* hUnitB);
int32_t UnitGetDistanceToPoint(UNIT_STRUCT* hUnit, int32_t nX, int32_t nY);
int32_t UnitIsPointInRange(UNIT_STRUCT* hUnit, const UNIT_POINT_STRUCT* ptPoint, int32_t nRange);
int32_t UnitGetDistanceX(UNIT_STRUCT* hUnitA, UNIT_STRUCT* hUnitB);
int32_t UnitGetDistanceY(UNIT_STRUCT* hUnitA, UNIT_STRUCT* hUnitB);
UNIT_STRUCT* UnitTestFootprintAtUnit(UNIT_STRUCT* hUnit, UNIT_FOOTPRINT_TEST pfnTest);
UNIT_STRUCT* UnitTestFootprintAtPoint(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, UNIT_FOOTPRINT_TEST pfnTest,
                                      int32_t nSize);
void UnitSetCollisionAt(UNIT_STRUCT* hUnit, ROOM_STRUCT* hRoom, int32_t nX, int32_t nY);
void UnitClearCollision(UNIT_STRUCT* ptUnit);
/* The line tests give 1 (blocked) whenever the walk cannot be made: no unit,
 * no room to start from. */
int32_t UnitTestLineBetween(UNIT_STRUCT* hUnit1, UNIT_STRUCT* hUnit2, uint16_t wMask);
int32_t UnitTestLineIgnoringUnits(UNIT_STRUCT* hUnit1, UNIT_STRUCT* hUnit2, uint16_t wMask);
int32_t UnitTestLineToPoint(UNIT_STRUCT* hUnit, int32_t nX, int32_t nY, uint16_t wMask);
int32_t UnitIsInMeleeReach(UNIT_STRUCT* hAttacker, UNIT_STRUCT* hTarget, int32_t nBonus);

/* ------------------------------------------------------------------------ */
/* Inside the library                                                       */
/* ------------------------------------------------------------------------ */

/* The measures behind the distance exports, on gaps (absolute differences,
 * never negative) and footprint sizes. They differ from one another on
 * purpose: each export keeps its own. */
int32_t UnitsCalcDistance(int32_t nGapX, int32_t nGapY, int32_t nSizeA, int32_t nSizeB);
int32_t UnitsCalcApproxDistance(int32_t nGapX, int32_t nGapY, int32_t nSizeA, int32_t nSizeB);
int32_t UnitsCalcPointDistance(int32_t nGapX, int32_t nGapY);
int32_t UnitsCalcPointInRange(int32_t nGapX, int32_t nGapY, int32_t nSizeX, int32_t nSizeY, int32_t nRange);
/* The default find test's measure: (2 x larger - smaller) / 2. */
int32_t UnitsCalcFindDistance(int32_t nGapX, int32_t nGapY);
/* The near-distance table entry for gaps 0 .. 7. */
int32_t UnitsGetNearDistance(int32_t nGapX, int32_t nGapY);

/* The cells a footprint of size 0 .. 3 covers, as offsets from the unit's
 * cell in their fixed order; returns their number. */
int32_t UnitsGetFootprint(int32_t nSize, const UNIT_POINT_STRUCT** pptOffsets);

/* The line walk: from (nX1, nY1) with a source box of nSize1 to (nX2, nY2)
 * with a target box of nSize2, in the room that holds the start as seen from
 * hRoomHint. 1 blocked, 0 free; 1 when no room holds the start. */
int32_t UnitsTestLine(ROOM_STRUCT* hRoomHint, int32_t nX1, int32_t nY1, int32_t nSize1, int32_t nX2, int32_t nY2,
                      int32_t nSize2, uint16_t wMask);

#ifdef __cplusplus
}
#endif

#endif
