/*
 * Monster support: the kills log of a player, the graphic variations of a
 * monster class's components and the random composite of one monster, the
 * monster regions (one record per level with the few classes its
 * population draws from) and an attribute roller filled from compiled-in
 * tables; and the rules about single monster units (base class).
 *
 * Every draw here is part of what a client and a server must agree on: the
 * composites and the regions are made from seeds, in a fixed order, from
 * the compiled-in component data (MonsterComponentData.h).
 */
#ifndef QUORL_MONSTERS_MONSTERS_H
#define QUORL_MONSTERS_MONSTERS_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"
#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MONSTERS_MAX_COMPOSITE 3
#define MONSTER_REGION_ENTRIES 13
/* Regions exist for level ids 1 to 108; the host's array has one pointer
 * per index 0 to 108 (index 0 stays empty). */
#define MONSTER_REGION_FIRST_LEVEL 1
#define MONSTER_REGION_LAST_LEVEL 108
#define MONSTER_REGION_SLOTS 109
/* The level table's M and S columns. */
#define MONSTER_REGION_LEVEL_COLUMNS 25

/* Kills-log counters: the count in the low 28 bits, never above the cap;
 * the class's flag in the high four. */
#define MONSTER_KILLS_COUNT_MASK 0x0FFFFFFFu
#define MONSTER_KILLS_FLAG_MASK 0xF0000000u
#define MONSTER_KILLS_MAX 1000000u

typedef struct MONSTER_COMPOSITE_PAIR_STRUCT {
    uint8_t bComponent;
    uint8_t bVariation;
} MONSTER_COMPOSITE_PAIR_STRUCT;

/* A class with its rarity, the level's S value and up to three rolled
 * {component, variation} pairs. */
typedef struct MONSTER_NODE_STRUCT {
    int32_t nClass;
    uint8_t bRarity;
    int32_t nS;
    uint8_t bTotalVariations;
    MONSTER_COMPOSITE_PAIR_STRUCT tPairs[MONSTERS_MAX_COMPOSITE];
} MONSTER_NODE_STRUCT;

typedef struct MONSTER_REGION_STRUCT {
    uint8_t bAct;
    int32_t nUnused1; /* -1 */
    uint8_t bRolled;    /* entries rolled at creation */
    uint8_t bRaritySum; /* their rarities, wrapping in a byte */
    uint8_t bInUse;     /* entries in use */
    MONSTER_NODE_STRUCT tEntries[MONSTER_REGION_ENTRIES];
    int32_t nMonDen;
    uint8_t bMonUMin;
    uint8_t bMonUMax;
    uint8_t bMonWndr;
    int32_t nLevelId;
    int32_t nUnused2; /* -1 */
    uint8_t bQuest;
} MONSTER_REGION_STRUCT;

/* Fields 2 to 14 of the roller's record, then its flags. */
#define MONSTER_ATTRIBUTE_VALUES 13
#define MONSTER_ATTRIBUTE_FLAG_NO_C1 0x0001u

typedef struct MONSTER_ATTRIBUTES_STRUCT {
    int32_t nKind; /* 0 to 3, given by the caller */
    int32_t nValue[MONSTER_ATTRIBUTE_VALUES];
    uint16_t wFlags;
} MONSTER_ATTRIBUTES_STRUCT;

/* ---- Kills log (the player information of a player unit) ---- */

/* Each requires the class below NUM_MONSTERCLASS, compared unsigned (fatal
 * "eType < NUM_MONSTERCLASS"). */
void MonsterKillsLogSetFlag(UNIT_STRUCT* hPlayer, int32_t eType);
/* Keeps the flag bits; the count stops at 1,000,000. */
void MonsterKillsLogAdd(UNIT_STRUCT* hPlayer, int32_t eType);
uint32_t MonsterKillsLogGetCount(UNIT_STRUCT* hPlayer, int32_t eType);
int32_t MonsterKillsLogTestFlag(UNIT_STRUCT* hPlayer, int32_t eType);
/* Sets all 411 counters to 0. */
void MonsterKillsLogClear(UNIT_STRUCT* hPlayer);

/* ---- Component variations and tokens ---- */

/* The variation count of the unit's class's component. */
uint8_t MonsterGetComponentVariations(UNIT_STRUCT* hUnit, int32_t nComponent);
/* The code of the variation ("lit " and the like, four characters), or 0:
 * none for a class without a table, a component without a list or a
 * variation at or past its count. A unit of base class 0 or 170 in a level
 * of the act with index 1 takes its replacement lists. Fatal "hUnit",
 * "nComponent < NUM_COMPONENTS", "nClass < NUM_MONSTERCLASS". */
uint32_t MonsterGetComponentToken(UNIT_STRUCT* hUnit, int32_t nComponent, int32_t nVariation);
/* The same by class, without the replacements. */
uint32_t MonsterGetClassComponentToken(int32_t nClass, int32_t nComponent, int32_t nVariation);

/* Adds up to nCount distinct random pairs (never more than the class's
 * variations in all) to a node that holds none yet. */
void MonsterRollComposite(SEED_STRUCT* hRand, MONSTER_NODE_STRUCT* ptMonsterNode, int32_t nCount);

/* ---- Regions ---- */

/* Builds the regions of levels 1 to 108 in id order from one seed record
 * seeded with dwSeed: per level the record, its entries, their composites. */
void MonsterRegionsInit(HMEMPOOL hPool, MONSTER_REGION_STRUCT** pptRegions, SEED_STRUCT* hRand, uint32_t dwSeed);
/* Frees the 108 records; every slot becomes null. */
void MonsterRegionsFree(HMEMPOOL hPool, MONSTER_REGION_STRUCT** pptRegions);
/* The level's region; null outside 1 to 108. */
MONSTER_REGION_STRUCT* MonsterRegionGet(MONSTER_REGION_STRUCT** pptRegions, int32_t nLevelId);
/* The region entry of the unit's class in the room's level: null for
 * classes 195, 196, 294 and 296, for no region and with all 13 entries in
 * use; the entry that holds the class; a new entry rolled from the unit's
 * seed for a class of more than two pieces; else the next free entry,
 * unused and all zero. */
MONSTER_NODE_STRUCT* MonsterRegionAddClass(MONSTER_REGION_STRUCT** pptRegions, ROOM_STRUCT* hRoom,
                                           UNIT_STRUCT* hUnit);

/* ---- Attributes ---- */

/* Fills the record from the seed {dwSeed, 666}, its kind and the level;
 * 0 with the record untouched for a seed of 0, no record, a level above 2
 * or a kind outside 0 to 3, else 1. */
int32_t MonsterRollAttributes(uint32_t dwSeed, MONSTER_ATTRIBUTES_STRUCT* ptRecord, int32_t nLevel);
/* The localized text of group D row's string id; null for none or a row
 * outside the table. */
const char16_t* MonsterGetAttributeString(int32_t nRow);
/* 0, 1, 2 or -1 by class and string id. */
int32_t MonsterGetAttributeKind(int32_t nClass, int32_t nStringId);

/* ---- Unit rules ---- */

/* The unit's class minus its position in its run. */
int32_t MonsterGetBaseId(UNIT_STRUCT* hUnit);
/* 1 when the base class is 78 and the flag is 0. */
int32_t MonsterTestClass78(UNIT_STRUCT* hUnit, int32_t nFlag);
/* The class's variant for the room's level: the class itself without
 * level classes; the first of the level's classes inside the class's run;
 * else, walking the run from its base while Level fits MonLvl1 + 1, the
 * class before the first misfit (the base when the base misfits) or, when
 * all fit, the one before the last. Fatal "ptLevel->bMtot <= 25". */
int32_t MonsterGetLevelVariant(ROOM_STRUCT* hRoom, int32_t nClass);
/* The missile of the unit's mode (modes 4, 5, 7, 8 to 11 and 14), or
 * 0xFFFF; with the frame test only on a tick whose passed frames hold a
 * missile event. Modes outside 0 to 15 give 0xFFFF. */
uint16_t MonsterGetMissileForMode(UNIT_STRUCT* hUnit, int32_t bFrameTest);
/* Offset 0 to 31 around a cell; {0, 0} outside. */
void MonsterGetSpawnOffset(int32_t nIndex, int32_t* pnX, int32_t* pnY);
/* Where and what the unit's summons appear, by its base class. */
void MonsterGetSummonSpawn(UNIT_STRUCT* hUnit, int32_t* pnClass, int32_t* pnX, int32_t* pnY, int32_t* pnCount,
                           int32_t nUnused);
/* The animation modes of a few monsters' skills, through the skills. */
void MonsterSetSkillModes(UNIT_STRUCT* hUnit);
/* The largest lightradius of the items its component codes name; 0 for a
 * non-monster or a monster without its record. */
int32_t MonsterGetLightRadius(UNIT_STRUCT* hUnit);
int32_t MonsterIsDemon(UNIT_STRUCT* hUnit);
int32_t MonsterIsUndead(UNIT_STRUCT* hUnit);
struct MONSTER_INIT_STATS_STRUCT;
int32_t MonsterTestBoss(const struct MONSTER_INIT_STATS_STRUCT* ptStats, UNIT_STRUCT* hUnit);
/* Fatal "ptStats" without the class's record. */
int32_t MonsterIsBoss(UNIT_STRUCT* hUnit);
int32_t MonsterIsInDeathMode(UNIT_STRUCT* hUnit);
/* 64 to 16 and 64 to 8 (0 from 64 on), 8 to 64 (0 from 8 on). */
int32_t MonsterConvertDir64To16(int32_t nDirection);
int32_t MonsterConvertDir64To8(int32_t nDirection);
int32_t MonsterConvertDir8To64(int32_t nDirection);
void MonsterNoOp(int32_t nA, int32_t nB, int32_t nC);

#ifdef __cplusplus
}

/* The class's eFlying and eOpenDoors as 1 or 0 (the path's collision
 * masks); fatal "ptStats" for a class outside the table. */
int32_t MonsterIsFlying(UNIT_STRUCT* hUnit);
int32_t MonsterOpensDoors(UNIT_STRUCT* hUnit);
/* 0 for a non-monster; 1 for an NPC or a unit whose stat-172 list gives
 * 0; else the class's InTown. */
int32_t MonsterCanEnterTown(UNIT_STRUCT* hUnit);

/* The variation count by class and component (0 outside the tables). */
uint8_t MonsterGetClassComponentVariations(int32_t nClass, int32_t nComponent);
#endif

#endif
