/*
 * Skill checks and formulas: whether a unit may use a skill now (with the
 * hard-coded weapon rules), whether a player may learn or raise a skill,
 * and the level-dependent numbers of a skill (mana cost, damage, elemental
 * damage, parameters, diminishing returns, weapon-mastery bonuses); the
 * ranged attack code, the class-skill test, the corpse tests, the
 * direction-field line tests and the landing point.
 *
 * All divisions truncate toward zero; products and sums wrap as 32-bit
 * values. A divisor of 0 gives 0.
 */
#ifndef QUORL_SKILLS_SKILLCHECKS_H
#define QUORL_SKILLS_SKILLCHECKS_H

#include <stdint.h>

#include "SKILLS/Skills.h"

#ifdef __cplusplus
extern "C" {
#endif

struct ROOM_STRUCT;

/* The use-check codes, the first failing test's code. */
#define SKILL_USE_OK 0
#define SKILL_USE_NO_MANA 1
#define SKILL_USE_WEAPON 2
#define SKILL_USE_NOT_IN_GAME 3
#define SKILL_USE_RESTRICTED 4
#define SKILL_USE_PASSIVE 5
#define SKILL_USE_PERIODIC 6
#define SKILL_USE_LEVEL_ZERO 7

/* Tested in this order: 3, 7, 6, 5, 2 (the skill's weapon rule), 2 (item
 * class), 1 (mana), 4, 2 (the hand item), 1 (skill 41). A weapon rule of
 * skill 140 runs the item quantity check, which may write the items' base
 * stat 70. */
int32_t SkillsCanUse(UNIT_STRUCT* hUnit, SKILL_STRUCT* hSkill);
int32_t SkillsCanLearn(UNIT_STRUCT* hUnit, SKILL_STATS_STRUCT* ptRecord, int32_t nSkillId);
int32_t SkillsCheckRequirements(UNIT_STRUCT* hUnit, SKILL_STATS_STRUCT* ptRecord, int32_t nSkillId);
int32_t SkillsGetNextLevelReq(UNIT_STRUCT* hUnit, int32_t nSkillId);

int32_t SkillsCalcParam12(int32_t nSkillId, int32_t nLevel);
int32_t SkillsCalcParam34(int32_t nSkillId, int32_t nLevel);
int32_t SkillsCalcParam56(int32_t nSkillId, int32_t nLevel);
int32_t SkillsCalcToHit(int32_t nSkillId, int32_t nLevel);
/* (mana + lvlmana x (nLevel - 1)) << manashift, in 1/256 units; the shift
 * uses the low five bits of manashift. 0 without a record. */
int32_t SkillsCalcManaCost(int32_t nSkillId, int32_t nLevel);
int32_t SkillsCalcManaCostOfNode(int32_t nSkillId, int32_t nLevel);
int32_t SkillsCalcMinDamage(UNIT_STRUCT* hUnit, int32_t nSkillId, int32_t nLevel);
int32_t SkillsCalcMaxDamage(UNIT_STRUCT* hUnit, int32_t nSkillId, int32_t nLevel);
int32_t SkillsCalcElemMin(int32_t nSkillId, int32_t nLevel);
int32_t SkillsCalcElemMax(int32_t nSkillId, int32_t nLevel);
int32_t SkillsCalcElemLen(int32_t nSkillId, int32_t nLevel);
int32_t SkillsCalcDiminish(int32_t nLevel, int32_t nMin, int32_t nMax);
int32_t SkillsCalcDiminish12(int32_t nLevel, int32_t nSkillId);
int32_t SkillsCalcDiminish34(int32_t nLevel, int32_t nSkillId);
int32_t SkillsCalcDiminish56(int32_t nLevel, int32_t nSkillId);
int32_t SkillsCalcPercentCurve(int32_t nLevel);
int32_t SkillsCalcGroupBonus(int32_t nLevel, int32_t nSkillId, int32_t bAlt);
int32_t SkillsGetPassiveBonus135(UNIT_STRUCT* hUnit, int32_t nExtra, UNIT_STRUCT* hItem, SKILL_STRUCT* hSkill,
                                 int32_t bAlt);
int32_t SkillsGetGroupBonus(UNIT_STRUCT* hUnit, int32_t nExtra, UNIT_STRUCT* hItem, int32_t* pnLevel,
                            SKILL_STRUCT* hSkill, int32_t bAlt);
int32_t SkillsCalcSkillStat(UNIT_STRUCT* hUnit, int32_t* pnMin, int32_t* pnMax, int32_t bThird);
int32_t SkillsGetRangedAttackCode(UNIT_STRUCT* hUnit);
int32_t SkillsIsClassSkill(int32_t nSkillId);

int32_t SkillsIsMonsterMode12(UNIT_STRUCT* hUnit, int32_t fAllowMode0);
int32_t SkillsIsMonsterMode12B(UNIT_STRUCT* hUnit);
int32_t SkillsIsMonsterMode12B2(UNIT_STRUCT* hUnit);
int32_t SkillsIsMonsterMode12C(UNIT_STRUCT* hUnit);
int32_t SkillsIsMonsterMode12C2(UNIT_STRUCT* hUnit);
int32_t SkillsIsMonsterMode12C3(UNIT_STRUCT* hUnit);

int32_t SkillsTestFieldLine(int32_t nX1, int32_t nY1, int32_t nX2, int32_t nY2, struct ROOM_STRUCT* hRoom,
                            uint16_t wMask);
int32_t SkillsTestFieldLineFromUnit(int32_t nX, int32_t nY, UNIT_STRUCT* hUnit, uint16_t wMask);
int32_t SkillsFindLandingPoint(UNIT_STRUCT* hUnit, UNIT_STRUCT* hTarget, int32_t* pnX, int32_t* pnY);

#ifdef __cplusplus
}
#endif

#endif
