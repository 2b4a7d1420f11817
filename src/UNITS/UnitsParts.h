/*
 * The table reads the unit module makes into the monster, object and
 * missile tables: the footprint size of a monster, object or missile, an
 * object's collision bits, whether a monster is undead and whether a
 * missile explodes.
 *
 * Beside them, the calls of the modes and animation into the skills, the
 * inventory, the item rules, the monster table and rules (all the library's
 * own).
 *
 * The unit module reaches every one of them through this table only. The
 * monster, object and missile reads are the library's own
 * (UnitMonsterRows.cpp, UnitTableRows.cpp), and so is every other entry of
 * the library's table. An entry that a test's table leaves empty stops the
 * process through a fatal error that names the function
 * ("UnitGetCurrentSkill is not in the library yet"), so that nothing is
 * ever made up in its place.
 *
 * Tests install a table of their own through the seam at the end, which is
 * not exported.
 */
#ifndef QUORL_UNITS_UNITSPARTS_H
#define QUORL_UNITS_UNITSPARTS_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct UNITS_PARTS_STRUCT {
    /* Footprint sizes by table: monsters SizeX and SizeY, objects SizeX and
     * SizeY, missiles Size twice. */
    void (*pfnUnitsGetMonsterSize)(UNIT_STRUCT* hUnit, int32_t* pnSizeX, int32_t* pnSizeY);
    void (*pfnUnitsGetObjectSize)(UNIT_STRUCT* hUnit, int32_t* pnSizeX, int32_t* pnSizeY);
    void (*pfnUnitsGetMissileSize)(UNIT_STRUCT* hUnit, int32_t* pnSizeX, int32_t* pnSizeY);
    /* An object's collision bits from its row. */
    uint32_t (*pfnUnitsGetObjectCollisionMask)(UNIT_STRUCT* hUnit);
    /* A monster whose row has eLUndead or eHUndead. */
    int32_t (*pfnUnitsIsUndeadMonster)(UNIT_STRUCT* hUnit);
    /* A missile whose row has Explosion. */
    int32_t (*pfnUnitsMissileHasExplosion)(UNIT_STRUCT* hUnit);
    /* Sets the 411 counters of a player's kills log to 0. */
    void (*pfnMonsterKillsLogClear)(UNIT_STRUCT* hUnit);

    /* Modes and animation: the skills (the current skill, its flags and its
     * skill id), the monster table's nWalkSpeed, Velocity and IsNPC by
     * class and the monster rules' base id, the inventory and item rules
     * (a hand's item, weapons, active items) and the unit's own weapon
     * reads. */
    struct SKILL_STRUCT* (*pfnUnitGetCurrentSkill)(UNIT_STRUCT* hUnit);
    uint32_t (*pfnSkillsGetFlags)(struct SKILL_STRUCT* hSkill);
    int32_t (*pfnSkillsGetSkillId)(struct SKILL_STRUCT* hSkill);
    int32_t (*pfnMonsterGetWalkSpeed)(int32_t nClass);
    int32_t (*pfnMonsterGetVelocity)(int32_t nClass);
    int32_t (*pfnMonsterIsNPC)(int32_t nClass);
    int32_t (*pfnMonsterGetBaseId)(UNIT_STRUCT* hUnit);
    UNIT_STRUCT* (*pfnInventoryGetItemFromBodyLoc)(struct INVENTORY_STRUCT* ptInventory, int32_t nBodyLoc);
    int32_t (*pfnITEMSIsWeapon)(UNIT_STRUCT* hItem);
    int32_t (*pfnITEMSCheckIfActive)(UNIT_STRUCT* hItem);
    int32_t (*pfnUnitGetWeaponClassIndex)(UNIT_STRUCT* hUnit);
    void (*pfnUnitUseActiveWeaponStats)(UNIT_STRUCT* hUnit);
    void (*pfnUnitUsePrimaryWeaponStats)(UNIT_STRUCT* hUnit);
} UNITS_PARTS_STRUCT;

/* The table in use. */
const UNITS_PARTS_STRUCT* UnitsPartsGet(void);

/* Stops the process through the fatal error "<szName> is not in the library
 * yet". */
__attribute__((noreturn)) void UnitsPartMissing(const char* szName);

/* Test seam, not exported: installs a table (null: back to the library's
 * own) and returns the one that was in use. */
const UNITS_PARTS_STRUCT* UnitsPartsSetForTesting(const UNITS_PARTS_STRUCT* ptParts);

#ifdef __cplusplus
}

/* The entry, or the fatal error naming it when it is empty. */
#define UNITS_PART(name) \
    (UnitsPartsGet()->pfn##name ? UnitsPartsGet()->pfn##name : (UnitsPartMissing(#name), UnitsPartsGet()->pfn##name))
#endif

#endif
