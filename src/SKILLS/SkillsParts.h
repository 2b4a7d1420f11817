/*
 * The calls the skills make into other modules: the monster table and
 * rules (a monster's base id, its row's skills and their sequences,
 * CorpseSel, Velocity, the soft-monster and melee-reach tests), the
 * inventory (the shield, the hand weapon, the primary weapon, a body
 * location's item) and the unit's weapon-class index.
 *
 * The skills reach every one of them through this table only; every entry
 * of the library's table is filled. An entry that a test's table leaves
 * empty stops the process through a fatal error that names the function
 * ("MonsterGetBaseId is not in the library yet"), so that nothing is ever
 * made up in its place.
 *
 * Tests install a table of their own through the seam at the end, which is
 * not exported.
 */
#ifndef QUORL_SKILLS_SKILLSPARTS_H
#define QUORL_SKILLS_SKILLSPARTS_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

struct INVENTORY_STRUCT;

typedef struct SKILLS_PARTS_STRUCT {
    /* Monster rules and table (by the unit's class). */
    int32_t (*pfnMonsterGetBaseId)(UNIT_STRUCT* hUnit);
    int32_t (*pfnMonsterGetSkill)(int32_t nClass, int32_t nIndex);    /* Skill1 to Skill5 */
    int32_t (*pfnMonsterGetSkillSeq)(int32_t nClass, int32_t nIndex); /* Skill1Seq to Skill5Seq */
    int32_t (*pfnMonsterGetCorpseSel)(int32_t nClass);
    int32_t (*pfnMonsterGetVelocity)(int32_t nClass);
    int32_t (*pfnUnitIsSoftMonster)(UNIT_STRUCT* hUnit);
    int32_t (*pfnUnitIsInMeleeReach)(UNIT_STRUCT* hAttacker, UNIT_STRUCT* hTarget, int32_t nBonus);
    /* Inventory. */
    int32_t (*pfnInventoryGetShield)(struct INVENTORY_STRUCT* ptInventory, UNIT_STRUCT** phShield);
    int32_t (*pfnInventoryGetHandWeapon)(struct INVENTORY_STRUCT* ptInventory, UNIT_STRUCT** phItem,
                                         int32_t* pnBodyLoc, int32_t* pfPrimary);
    UNIT_STRUCT* (*pfnInventoryGetPrimaryWeapon)(struct INVENTORY_STRUCT* ptInventory);
    UNIT_STRUCT* (*pfnInventoryGetItemFromBodyLoc)(struct INVENTORY_STRUCT* ptInventory, int32_t nBodyLoc);
    int32_t (*pfnUnitGetWeaponClassIndex)(UNIT_STRUCT* hUnit);
} SKILLS_PARTS_STRUCT;

/* The table in use. */
const SKILLS_PARTS_STRUCT* SkillsPartsGet(void);

/* Stops the process through the fatal error "<szName> is not in the library
 * yet". */
__attribute__((noreturn)) void SkillsPartMissing(const char* szName);

/* Test seam, not exported: installs a table (null: back to the library's
 * own) and returns the one that was in use. */
const SKILLS_PARTS_STRUCT* SkillsPartsSetForTesting(const SKILLS_PARTS_STRUCT* ptParts);

#ifdef __cplusplus
}

/* The entry, or the fatal error naming it when it is empty. */
#define SKILLS_PART(name) \
    (SkillsPartsGet()->pfn##name ? SkillsPartsGet()->pfn##name : (SkillsPartMissing(#name), SkillsPartsGet()->pfn##name))
#endif

#endif
