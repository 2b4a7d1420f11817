/*
 * Skills: the unit's skill information and its list of skill nodes, levels
 * (base, bonus and the state bonus), the passive skills that keep a state
 * and a stats list in step with the skill's level, the default skills, the
 * selected skills and the node accessors; and the mode remapping that every
 * animation lookup passes through (a monster shape-shifted into a player
 * form animates in the player mode of its monster mode).
 */
#ifndef QUORL_SKILLS_SKILLS_H
#define QUORL_SKILLS_SKILLS_H

#include <stdint.h>

#include "DATATBLS/CharTbls.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A non-monster unit's base level may not exceed this. */
#define MAX_SKILL_LEVEL 50
/* Skills of a monstats row (Skill1 to Skill5). */
#define NUM_SKILLS_PER_MONSTER 5
/* Rows of the passive-skill table. */
#define NUM_PASSIVE_SKILLS 20

/* One skill of a unit (hSkill). */
typedef struct SKILL_STRUCT {
    SKILL_STATS_STRUCT* ptData; /* the skills-table row; its first field is the skill id */
    struct SKILL_STRUCT* ptNext;
    int32_t eMode;  /* animation mode */
    uint32_t dwFlags;
    uint32_t dwValueA; /* host values */
    uint32_t dwValueB;
    uint32_t dwSeedKey;
    uint32_t dwSeed;
    uint32_t dwValueC; /* host values */
    uint32_t dwValueD;
    int32_t nBaseLevel;
    int32_t nBonusLevel;
    int32_t nCount; /* the use check of skills 217 to 220 requires it above 0 */
} SKILL_STRUCT;

/* A unit's skill information (the unit's ptInfo). */
typedef struct SKILL_INFO_STRUCT {
    HMEMPOOL hMemPool; /* the pool it and its nodes come from */
    SKILL_STRUCT* ptFirstSkill;
    SKILL_STRUCT* ptSelectedSkill1;
    SKILL_STRUCT* ptSelectedSkill2;
    SKILL_STRUCT* hSkill; /* the skill in use */
    uint32_t dwHostValue;
} SKILL_INFO_STRUCT;

/* The flag bit SkillsResetValues clears. */
#define SKILL_FLAG_RESET 0x20u

/* ---- Passives ---------------------------------------------------------------- */

/* The state of the skill's passive row, 0 when none. */
int32_t SkillsGetStateOfPassive(int32_t nSkillId);
/* The skill of the state's passive row, 0 when none. */
int32_t SkillsGetPassiveOfState(int32_t nState);
/* Runs the row's function (when it has one) with the row's state, then
 * marks that state for update. Nothing for a skill without a row. */
void SkillsApplyPassive(UNIT_STRUCT* hUnit, int32_t nSkillId);
/* SkillsApplyPassive for every row with a function whose skill the unit has
 * and whose state is on. */
void SkillsReapplyPassives(UNIT_STRUCT* hUnit);

/* ---- Lifecycle and levels ----------------------------------------------------- */

SKILL_INFO_STRUCT* SkillsAllocInfo(HMEMPOOL hMemPool);
/* Frees every node, then the information; the unit's ptInfo := none. */
void SkillsFreeInfo(UNIT_STRUCT* hUnit);
SKILL_STRUCT* SkillsAddSkill(UNIT_STRUCT* hUnit, int32_t nSkillId);
void SkillsSetBaseLevel(UNIT_STRUCT* hUnit, int32_t nSkillId, int32_t nLevel, int32_t fRemove);
/* Lowers the base level by one and removes the node at 0. */
void SkillsRemoveSkill(UNIT_STRUCT* hUnit, int32_t nSkillId);
void SkillsGiveDefaultSkills(UNIT_STRUCT* hUnit);
int32_t SkillsGetBonusLevel(UNIT_STRUCT* hUnit, int32_t nSkillId);
void SkillsSetBonusLevel(UNIT_STRUCT* hUnit, int32_t nSkillId, int32_t nLevel);
void SkillsChangeBonusLevel(UNIT_STRUCT* hUnit, int32_t nSkillId, int32_t nDelta);
/* The base level; with fBonus the effective level; 0 without hSkill. */
int32_t SkillsGetLevel(UNIT_STRUCT* hUnit, SKILL_STRUCT* hSkill, int32_t fBonus);
int32_t SkillsGetEffectiveLevel(UNIT_STRUCT* hUnit, int32_t nSkillId);
/* 1 for state 51, 2 more for state 134. */
int32_t SkillsGetBonusFromStates(UNIT_STRUCT* hUnit);

/* ---- Lookups and selection ----------------------------------------------------- */

SKILL_STRUCT* SkillsFindSkill(UNIT_STRUCT* hUnit, int32_t nSkillId);
SKILL_STRUCT* SkillsGetNextSkill(SKILL_STRUCT* hSkill);
SKILL_STRUCT* SkillsGetFirstSkill(SKILL_INFO_STRUCT* ptInfo);
void SkillsSetSelectedSkill1(UNIT_STRUCT* hUnit, int32_t nSkillId);
void SkillsSetSelectedSkill2(UNIT_STRUCT* hUnit, int32_t nSkillId);
int32_t SkillsGetSkillId(SKILL_STRUCT* hSkill);
SKILL_STATS_STRUCT* SkillsGetNodeWord0(SKILL_STRUCT* hSkill);
const char* SkillsGetCharClass(int32_t nSkillId);

/* ---- Node fields ------------------------------------------------------------------ */

int32_t SkillsGetMode(UNIT_STRUCT* hUnit, SKILL_STRUCT* hSkill);
void SkillsSetMode(SKILL_STRUCT* hSkill, int32_t eMode);
int32_t SkillsGetModeOfNode(SKILL_STRUCT* hSkill);
void SkillsSetValueA(SKILL_STRUCT* hSkill, uint32_t dwValue);
uint32_t SkillsGetValueA(SKILL_STRUCT* hSkill);
void SkillsSetValueB(SKILL_STRUCT* hSkill, uint32_t dwValue);
uint32_t SkillsGetValueB(SKILL_STRUCT* hSkill);
void SkillsResetValues(SKILL_STRUCT* hSkill);
void SkillsSetSeedKey(SKILL_STRUCT* hSkill, uint32_t dwValue);
void SkillsSetSeed(SKILL_STRUCT* hSkill, uint32_t dwValue);
void SkillsSetValueC(SKILL_STRUCT* hSkill, uint32_t dwValue);
void SkillsSetValueD(SKILL_STRUCT* hSkill, uint32_t dwValue);
uint32_t SkillsGetSeedKey(SKILL_STRUCT* hSkill);
uint32_t SkillsGetSeed(SKILL_STRUCT* hSkill);
uint32_t SkillsGetValueC(SKILL_STRUCT* hSkill);
uint32_t SkillsGetValueD(SKILL_STRUCT* hSkill);
void SkillsSetFlags(SKILL_STRUCT* hSkill, uint32_t dwFlags);
uint32_t SkillsGetFlags(SKILL_STRUCT* hSkill);
void SkillsSetCount(SKILL_STRUCT* hSkill, int32_t nCount);
int32_t SkillsGetCount(SKILL_STRUCT* hSkill);
/* Stores n in the information's host value and returns the old one (0
 * without skill information). */
uint32_t SkillsSwapInfoValue(UNIT_STRUCT* hUnit, uint32_t dwValue);
uint32_t SkillsGetInfoValue(UNIT_STRUCT* hUnit);

/* ---- Record columns ---------------------------------------------------------------- */

uint8_t SkillsGetRecordByte126(SKILL_STRUCT* hSkill);
int32_t SkillsGetRange(SKILL_STRUCT* hSkill);
int32_t SkillsGetReqLevel(int32_t nSkillId);
int32_t SkillsGetHitShift(int32_t nSkillId);
int32_t SkillsGetParam1(int32_t nSkillId);
int32_t SkillsGetParam2(int32_t nSkillId);
int32_t SkillsGetParam3(int32_t nSkillId);
int32_t SkillsGetParam4(int32_t nSkillId);
int32_t SkillsGetParam5(int32_t nSkillId);
int32_t SkillsGetParam6(int32_t nSkillId);

/* ---- Other ------------------------------------------------------------------------- */

int32_t SkillsGetSeqNum(UNIT_STRUCT* hUnit, SKILL_STRUCT* hSkill);
/* When the unit has state 63 or 93 on (tried in that order) and *pnType is
 * 1 (monster): *pnMode := the player mode of the monster mode, *pnType := 0,
 * *pnClass := 0. A mode outside 0 to 15 stays as it is (type and class are
 * still replaced). Otherwise nothing changes. */
void SkillsRemapMode(UNIT_STRUCT* hUnit, int32_t* pnType, int32_t* pnClass, int32_t* pnMode);
void SkillsReseedUnit(UNIT_STRUCT* hUnit, int32_t fUseUnitId, int32_t nSkillId);
int32_t SkillsGetEffectiveRange(UNIT_STRUCT* hUnit, SKILL_STRUCT* hSkill);

#ifdef __cplusplus
}
#endif

#endif
