/*
 * The unit accessors that ask the inventory and the item rules: the active
 * weapon, its weapon-class index and hit class, the weapon-stats swap
 * around attack rates, the melee range and the melee reach. The component
 * an item is drawn as is in UnitItemComponent.cpp.
 *
 * A unit without an inventory has empty hands, as it has for the modes,
 * the composites and the skill checks.
 */
#include <stdint.h>

#include "COMPOSIT/Composit.h"
#include "DATATBLS/MonsterTbls.h"
#include "INVENTORY/Inventory.h"
#include "ITEMS/ItemRules.h"
#include "Monsters/Monsters.h"
#include "Platform/Tovik.h"
#include "SKILLS/Skills.h"
#include "Stats/Stats.h"
#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Units";

/* The class whose weapon is chosen by the skill in use and its frame. */
constexpr int32_t CHAR_CLASS_DUAL_WIELDER = 4;
constexpr int32_t COMPONENT_RIGHT_HAND = 5;
constexpr int32_t COMPONENT_LEFT_HAND = 6;

/* A monster row whose melee range is left to its weapon class; the class
 * number of 2ht, which reaches 2. */
constexpr uint8_t MELEE_RANGE_BY_WEAPON = 255;
constexpr int32_t WEAPON_CLASS_2HT = 6;
constexpr int32_t MELEE_RANGE_2HT = 2;

/* Monster base classes that are in reach from 8 cells further off. */
constexpr int32_t MONSTER_BASE_LONG_REACH_A = 258;
constexpr int32_t MONSTER_BASE_LONG_REACH_B = 261;
constexpr int32_t LONG_REACH_EXTRA = 8;
constexpr uint16_t MELEE_LINE_MASK = 0x804;

/* A dual wielder that holds anything at all. */
bool sIsDualWielder(const UNIT_STRUCT* hUnit) {
    return hUnit->eType == UNIT_PLAYER && hUnit->nClass == CHAR_CLASS_DUAL_WIELDER && hUnit->ptInventory;
}

const MONSTER_INIT_STATS_STRUCT* sUnitGetMonsterRow(UNIT_STRUCT* hUnit) {
    const MONSTER_INIT_STATS_STRUCT* ptRow = DataTablesGetMonsterInitStats(hUnit->nClass);
    TOVIK_ASSERT_TEXT(ptRow, "ptStats");
    return ptRow;
}

/* The component whose item a dual wielder strikes with under the skill in
 * use at the frame of its sequence. */
int32_t sDualWieldComponent(UNIT_STRUCT* hUnit, SKILL_STRUCT* hSkill) {
    const int32_t nFrame = hUnit->nSeqPosition >> 8;
    switch (SkillsGetSkillId(hSkill)) {
        case 4:
        case 5:
            return COMPONENT_LEFT_HAND;
        case 140:
            return nFrame >= 7 ? COMPONENT_LEFT_HAND : COMPONENT_RIGHT_HAND;
        case 133:
        case 147:
            return nFrame >= 3 ? COMPONENT_LEFT_HAND : COMPONENT_RIGHT_HAND;
        default: {
            UNIT_STRUCT* hRight = InventoryGetComponentItem(hUnit->ptInventory, COMPONENT_RIGHT_HAND);
            return hRight && ITEMSIsWeapon(hRight) ? COMPONENT_RIGHT_HAND : COMPONENT_LEFT_HAND;
        }
    }
}

/* Takes the item's stats off the wearer and applies them again, with or
 * without the stats that only the item itself uses. */
void sReapplyItemStats(UNIT_STRUCT* hUnit, UNIT_STRUCT* hItem, int32_t fKeepItemSpecific) {
    StatsRemoveItemStats(hUnit, hItem);
    StatsApplyItemStats(hUnit, hItem, fKeepItemSpecific);
}

}  // namespace

extern "C" {

/* ---- Weapons -------------------------------------------------------------------- */

UNIT_STRUCT* UnitGetActiveWeapon(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    if (hUnit->eType != UNIT_PLAYER || !hUnit->ptInventory) {
        return nullptr;
    }
    UNIT_STRUCT* hWeapon = nullptr;
    int32_t nBodyLoc = 0;
    int32_t bPrimary = 0;
    InventoryGetHandWeapon(hUnit->ptInventory, &hWeapon, &nBodyLoc, &bPrimary);
    if (!hWeapon) {
        return nullptr;
    }
    /* a unit without skill information has no skill in use */
    SKILL_STRUCT* hSkill =
        hUnit->nClass == CHAR_CLASS_DUAL_WIELDER && hUnit->ptInfo ? UnitGetCurrentSkill(hUnit) : nullptr;
    if (hSkill) {
        hWeapon = InventoryGetComponentItem(hUnit->ptInventory, sDualWieldComponent(hUnit, hSkill));
    }
    if (!hWeapon || !ITEMSIsWeapon(hWeapon) || !ITEMSCheckIfActive(hWeapon)) {
        return nullptr;
    }
    return hWeapon;
}

int32_t UnitGetWeaponClassIndex(UNIT_STRUCT* hUnit) {
    UNIT_STRUCT* hWeapon = UnitGetActiveWeapon(hUnit);
    return hWeapon ? ITEMSGetWeaponClassIndex(hWeapon) : 0;
}

int32_t UnitGetHitClass(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    if (hUnit->eType == UNIT_PLAYER) {
        UNIT_STRUCT* hWeapon = UnitGetActiveWeapon(hUnit);
        return hWeapon ? ITEMSGetHitClass(hWeapon) : 1;
    }
    if (hUnit->eType == UNIT_MONSTER) {
        return sUnitGetMonsterRow(hUnit)->HitClass;
    }
    return 0;
}

/* Players reach by their hand weapon, which need not be the active one. */
int32_t UnitGetMeleeRange(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    if (hUnit->eType == UNIT_PLAYER) {
        UNIT_STRUCT* hWeapon = nullptr;
        int32_t nBodyLoc = 0;
        int32_t bPrimary = 0;
        if (hUnit->ptInventory) {
            InventoryGetHandWeapon(hUnit->ptInventory, &hWeapon, &nBodyLoc, &bPrimary);
        }
        return hWeapon ? ITEMSGetRangeAdder(hWeapon) : 0;
    }
    if (hUnit->eType != UNIT_MONSTER) {
        return 0;
    }
    const MONSTER_INIT_STATS_STRUCT* ptRow = sUnitGetMonsterRow(hUnit);
    if (ptRow->MeleeRng != MELEE_RANGE_BY_WEAPON) {
        return ptRow->MeleeRng;
    }
    int32_t nWeaponClass = 0;
    COMPOSITGetWeaponClass(hUnit, hUnit->ptInventory, &nWeaponClass, -1, 1);
    return nWeaponClass == WEAPON_CLASS_2HT ? MELEE_RANGE_2HT : 0;
}

/* The dual wielder's attack rate is computed with the stats of the weapon
 * it strikes with: before it, the active weapon's item-specific stats take
 * the primary weapon's place; after it, they are given back. */
void UnitUseActiveWeaponStats(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    if (!sIsDualWielder(hUnit)) {
        return;
    }
    UNIT_STRUCT* hActiveWeapon = UnitGetActiveWeapon(hUnit);
    UNIT_STRUCT* hPrimaryWeapon = InventoryGetPrimaryWeapon(hUnit->ptInventory);
    if (!hActiveWeapon || hActiveWeapon == hPrimaryWeapon) {
        return;
    }
    TOVIK_ASSERT(hPrimaryWeapon);
    if (StatsIsModifying(hActiveWeapon)) {
        sReapplyItemStats(hUnit, hActiveWeapon, 1);
    }
    if (StatsIsModifying(hPrimaryWeapon)) {
        sReapplyItemStats(hUnit, hPrimaryWeapon, 0);
    }
}

void UnitUsePrimaryWeaponStats(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    if (!sIsDualWielder(hUnit)) {
        return;
    }
    UNIT_STRUCT* hActiveWeapon = UnitGetActiveWeapon(hUnit);
    UNIT_STRUCT* hPrimaryWeapon = InventoryGetPrimaryWeapon(hUnit->ptInventory);
    if (hPrimaryWeapon && StatsIsModifying(hPrimaryWeapon)) {
        sReapplyItemStats(hUnit, hPrimaryWeapon, 1);
    }
    if (hActiveWeapon && hActiveWeapon != hPrimaryWeapon && StatsIsModifying(hActiveWeapon)) {
        sReapplyItemStats(hUnit, hActiveWeapon, 0);
    }
}

/* ---- Melee reach -------------------------------------------------------------------- */

/* A positive bonus narrows the reach. */
int32_t UnitIsInMeleeReach(UNIT_STRUCT* hAttacker, UNIT_STRUCT* hTarget, int32_t nBonus) {
    if (!hAttacker || !hTarget) {
        return 0;
    }
    if (hTarget->eType == UNIT_MONSTER) {
        const int32_t nBaseId = MonsterGetBaseId(hTarget);
        if ((nBaseId == MONSTER_BASE_LONG_REACH_A || nBaseId == MONSTER_BASE_LONG_REACH_B) &&
            UnitGetMeleeRange(hAttacker) + LONG_REACH_EXTRA > UnitGetDistanceToUnit(hAttacker, hTarget)) {
            return 1;
        }
    }
    const int32_t nReach = UnitGetMeleeRange(hAttacker) + 1;
    const int32_t nDistance = UnitGetDistanceToUnit(hAttacker, hTarget);
    /* summed in 64 bits: any bonus the host passes compares */
    if (nDistance > 0 && nReach < static_cast<int64_t>(nDistance) + nBonus) {
        return 0;
    }
    return UnitTestLineBetween(hAttacker, hTarget, MELEE_LINE_MASK) == 0 ? 1 : 0;
}

}  // extern "C"
