/*
 * The unit accessors that ask the inventory, the items, the skills and the
 * stats: the active weapon and the weapon-stats swap around attack rates,
 * the stat-31 total, and melee reach. The values that come from stats alone
 * are in UnitStatValues.cpp, the item component in UnitItemComponent.cpp.
 *
 * Not built yet: it waits for the skills and monster modules (see
 * src/CMakeLists.txt).
 */
#include <stdint.h>

#include "INVENTORY/Inventory.h" /* InventoryGet... */
#include "ITEMS/Items.h"         /* ITEMSIsWeapon, ITEMSCheckIfActive, ITEMSGet... */
#include "Monsters/Monsters.h"   /* MonsterGetBaseId */
#include "Platform/Tovik.h"
#include "SKILLS/Skills.h"       /* SkillsGetSkillId, SkillsFindSkill, SkillsGetLevel, SkillsCalcParam34 */
#include "Stats/Stats.h"         /* StatsGetStat, StatsGetTotalStat, StatsIsModifying, ... */
#include "Stats/States.h"        /* StatesTestState */
#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Units";

/* The class whose weapons are chosen by skill and frame. */
constexpr int32_t CHAR_CLASS_DUAL_WIELDER = 4;
constexpr int32_t COMPONENT_RIGHT_HAND = 5;
constexpr int32_t COMPONENT_LEFT_HAND = 6;

constexpr int32_t STAT_2 = 2;
constexpr int32_t STAT_31 = 31;
constexpr int32_t STAT_171 = 171;
constexpr int32_t STATE_101 = 101;
constexpr int32_t SKILL_117 = 117;

/* Monster base classes that are in reach from a little further off. */
constexpr int32_t MONSTER_BASE_LONG_REACH_A = 258;
constexpr int32_t MONSTER_BASE_LONG_REACH_B = 261;
constexpr uint16_t MELEE_LINE_MASK = 0x804;

bool sIsDualWielder(const UNIT_STRUCT* hUnit) {
    return hUnit->eType == UNIT_PLAYER && hUnit->nClass == CHAR_CLASS_DUAL_WIELDER;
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
    if (hUnit->eType != UNIT_PLAYER) {
        return nullptr;
    }
    UNIT_STRUCT* hWeapon = nullptr;
    int32_t nBodyLocation = 0;
    int32_t bPrimary = 0;
    InventoryGetHandWeapon(hUnit->ptInventory, &hWeapon, &nBodyLocation, &bPrimary);
    if (!hWeapon) {
        return nullptr;
    }
    UNIT_STRUCT* hChosen = hWeapon;
    SKILL_STRUCT* hSkill = hUnit->ptInfo ? UnitGetCurrentSkill(hUnit) : nullptr;
    if (hUnit->nClass == CHAR_CLASS_DUAL_WIELDER && hSkill) {
        int32_t nFrame = hUnit->nSeqPosition >> 8;
        int32_t nComponent = COMPONENT_RIGHT_HAND;
        switch (SkillsGetSkillId(hSkill)) {
            case 4:
            case 5:
                nComponent = COMPONENT_LEFT_HAND;
                break;
            case 140:
                nComponent = nFrame >= 7 ? COMPONENT_LEFT_HAND : COMPONENT_RIGHT_HAND;
                break;
            case 133:
            case 147:
                nComponent = nFrame >= 3 ? COMPONENT_LEFT_HAND : COMPONENT_RIGHT_HAND;
                break;
            default: {
                UNIT_STRUCT* hRight = InventoryGetComponentItem(hUnit->ptInventory, COMPONENT_RIGHT_HAND);
                nComponent = hRight && ITEMSIsWeapon(hRight) ? COMPONENT_RIGHT_HAND : COMPONENT_LEFT_HAND;
                break;
            }
        }
        hChosen = InventoryGetComponentItem(hUnit->ptInventory, nComponent);
    }
    if (!hChosen || !ITEMSIsWeapon(hChosen) || !ITEMSCheckIfActive(hChosen)) {
        return nullptr;
    }
    return hChosen;
}

int32_t UnitGetWeaponClassIndex(UNIT_STRUCT* hUnit) {
    UNIT_STRUCT* hWeapon = UnitGetActiveWeapon(hUnit);
    return hWeapon ? ITEMSGetWeaponClassIndex(hWeapon) : 0;
}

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

/* ---- Values derived from stats ---------------------------------------------------- */

int32_t UnitGetStat31Total(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    int32_t nValue = StatsGetStat(hUnit, STAT_31) + StatsGetStat(hUnit, STAT_2) / 4;
    if (StatesTestState(hUnit, STATE_101)) {
        SKILL_STRUCT* hSkill = SkillsFindSkill(hUnit, SKILL_117);
        UNIT_STRUCT* hShield = nullptr;
        if (hSkill && InventoryGetShield(hUnit->ptInventory, &hShield)) {
            TOVIK_ASSERT(hShield);
            nValue += SkillsCalcParam34(SKILL_117, SkillsGetLevel(hUnit, hSkill, 1)) * StatsGetStat(hShield, STAT_31) /
                      100;
        }
    }
    int32_t nPercent = StatsGetTotalStat(hUnit, STAT_171);
    return nValue > 0 ? nValue + nPercent * nValue / 100 : nValue - nPercent * nValue / 100;
}

/* ---- Melee reach -------------------------------------------------------------------- */

/* As the game has it, a positive bonus narrows the reach. */
int32_t UnitIsInMeleeReach(UNIT_STRUCT* hAttacker, UNIT_STRUCT* hTarget, int32_t nBonus) {
    if (!hAttacker || !hTarget) {
        return 0;
    }
    if (hTarget->eType == UNIT_MONSTER) {
        int32_t nBaseId = MonsterGetBaseId(hTarget);
        if ((nBaseId == MONSTER_BASE_LONG_REACH_A || nBaseId == MONSTER_BASE_LONG_REACH_B) &&
            UnitGetMeleeRange(hAttacker) + 8 > UnitGetDistanceToUnit(hAttacker, hTarget)) {
            return 1;
        }
    }
    int32_t nReach = UnitGetMeleeRange(hAttacker) + 1;
    int32_t nDistance = UnitGetDistanceToUnit(hAttacker, hTarget);
    if (nDistance > 0 && nReach < nDistance + nBonus) {
        return 0;
    }
    return UnitTestLineBetween(hAttacker, hTarget, MELEE_LINE_MASK) == 0;
}

}  // extern "C"
