/* The use and learn checks and the skill formulas. */
#include "SKILLS/SkillChecks.h"

#include <string.h>

#include <initializer_list>

#include "COLLISN/Collision.h"
#include "COMPOSIT/Composit.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/FieldTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "ITEMS/ItemRules.h"
#include "PATH/Path.h"
#include "SKILLS/SkillsParts.h"
#include "Stats/States.h"
#include "Stats/Stats.h"

namespace {

constexpr const char* sgszSourceFile = "SKILLS\\Skills";

constexpr int32_t kStatStrength = 0;
constexpr int32_t kStatEnergy = 1;
constexpr int32_t kStatDexterity = 2;
constexpr int32_t kStatVitality = 3;
constexpr int32_t kStatMana = 8;
constexpr int32_t kStatLevel = 12;
constexpr int32_t kStatMinDamage = 21;
constexpr int32_t kStatMaxDamage = 22;
constexpr int32_t kStatThrowQuantity = 125;
constexpr int32_t kStat157 = 157;
constexpr int32_t kStat158 = 158;
constexpr int32_t kStat165 = 165;

constexpr int32_t kBodyLocRight = 4;
constexpr int32_t kBodyLocLeft = 5;
constexpr int32_t kMonsterModeDead = 12;

/* Four-byte item-class codes, blank-padded, first letter lowest. */
constexpr uint32_t sCode(const char (&sz)[5]) {
    // Each character passes through uint8_t so that a negative char cannot sign-extend into the
    // higher bytes. "bow " becomes 0x20776F62.
    return static_cast<uint32_t>(static_cast<uint8_t>(sz[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(sz[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(sz[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(sz[3])) << 24;
}
// Marks an unused slot in a skill's item-class list; sCheckItemClass skips it.
constexpr uint32_t kCodeNone = sCode("xxx ");
constexpr uint32_t kCodeBow = sCode("bow ");
constexpr uint32_t kCodeCrossbow = sCode("xbw ");

// The product is taken unsigned so that overflow wraps modulo 2^32; signed overflow would be
// undefined. sAdd and sSub work the same way.
int32_t sMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t sAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t sSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// Covers the two cases the plain operator leaves undefined: a zero divisor gives 0, and INT32_MIN
// / -1 gives INT32_MIN, the wrapped result.
int32_t sDiv(int32_t a, int32_t b) {
    if (b == 0 || (b == -1 && a == INT32_MIN)) {
        return b == 0 ? 0 : a;
    }
    return a / b;
}
/* a + b x (nLevel - 1) */
int32_t sLine(int32_t a, int32_t b, int32_t nLevel) { return sAdd(a, sMul(b, sSub(nLevel, 1))); }
// Only the low five bits of the count are used, so a count of 32 shifts by 0. Shifting as unsigned
// keeps a negative n defined.
int32_t sShiftLeft(int32_t n, int32_t nShift) {
    return static_cast<int32_t>(static_cast<uint32_t>(n) << (static_cast<uint32_t>(nShift) & 31u));
}

/* ---- Weapon-mastery groups ------------------------------------------------------ */

struct MASTERY_GROUP_STRUCT {
    int32_t nSkillId;
    // The weapon groups the skill covers, compared with sWeaponGroup's result. A skill with a
    // single group may repeat it, as 135 does with 14.
    int32_t nGroupA;
    int32_t nGroupB;
    // Index into sganGroupBase, so it must stay below 2.
    int32_t nGroup;
};

// No weapon group stands in two rows, so the order of the rows does not change which skill an item
// matches.
constexpr MASTERY_GROUP_STRUCT sgtMasteryGroups[] = {
    {127, 1, 2, 0}, {128, 3, 4, 0}, {129, 10, 11, 0}, {134, 9, 0, 1}, {136, 7, 8, 1}, {135, 14, 14, 1},
};
// The bonus at level 1, by nGroup; SkillsCalcGroupBonus adds a step for each further level.
constexpr int32_t sganGroupBase[2] = {28, 30};

/* ---- Hands (a unit without an inventory has empty hands) ----------------------------- */

struct HAND_STRUCT {
    UNIT_STRUCT* hWeapon = nullptr;
    int32_t nBodyLoc = 0;
    // Non-zero when hWeapon is the primary weapon. The weapon checks use it to tell which of the
    // two items is which.
    int32_t fPrimary = 0;
    UNIT_STRUCT* hOther = nullptr; /* the other hand's item */
};

// Takes one hand's weapon and its body location from the inventory, then looks up the opposite
// location for hOther. Callers may test hWeapon alone for empty hands: when it is null, hOther is
// null too.
HAND_STRUCT sGetHands(UNIT_STRUCT* hUnit) {
    HAND_STRUCT tHand;
    if (!hUnit->ptInventory) {
        return tHand;
    }
    if (!SKILLS_PART(InventoryGetHandWeapon)(hUnit->ptInventory, &tHand.hWeapon, &tHand.nBodyLoc, &tHand.fPrimary) ||
        !tHand.hWeapon) {
        tHand.hWeapon = nullptr;
        return tHand;
    }
    const int32_t nOther = tHand.nBodyLoc == kBodyLocLeft ? kBodyLocRight : kBodyLocLeft;
    tHand.hOther = SKILLS_PART(InventoryGetItemFromBodyLoc)(hUnit->ptInventory, nOther);
    return tHand;
}

UNIT_STRUCT* sGetPrimaryWeapon(UNIT_STRUCT* hUnit) {
    return hUnit->ptInventory ? SKILLS_PART(InventoryGetPrimaryWeapon)(hUnit->ptInventory) : nullptr;
}

bool sIsPlayerOfClass(UNIT_STRUCT* hUnit, int32_t nClass) {
    return hUnit->eType == UNIT_PLAYER && hUnit->nClass == nClass;
}

/* Throwable, or a non-zero stat 125. */
int32_t sThrowOrQuantity(UNIT_STRUCT* hItem) {
    if (ITEMSIsThrowable(hItem)) {
        return 1;
    }
    return StatsGetTotalStat(hItem, kStatThrowQuantity) != 0;
}

/* The item base row's weapon group number (not the item rules' group
 * enumeration). */
int32_t sWeaponGroup(UNIT_STRUCT* hItem) {
    const ITEM_STATS_STRUCT* ptStats = DataTablesGetItemStats(hItem->nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    return ptStats->bWeaponGroup;
}

int32_t sPrimaryGroup(UNIT_STRUCT* hUnit) {
    UNIT_STRUCT* hPrimary = sGetPrimaryWeapon(hUnit);
    return hPrimary ? sWeaponGroup(hPrimary) : -1;
}

// Returns non-zero when what the unit holds allows the skill. Skill ids that share a rule share a
// case, and an id without a case passes, so a new skill has no weapon demand here until it is
// listed.
int32_t sSkillsCheckWeapon(UNIT_STRUCT* hUnit, SKILL_STRUCT* hSkill) {
    const int32_t nSkillId = SkillsGetSkillId(hSkill);
    switch (nSkillId) {
        case 0: case 7: case 11: case 12: case 16: case 21: case 22: case 26: case 27: case 31: {
            const HAND_STRUCT tHand = sGetHands(hUnit);
            // Only a lone weapon is examined further. Empty hands, or an item in the other hand as
            // well, pass at once.
            if (!tHand.hWeapon || tHand.hOther) {
                return 1;
            }
            const int32_t nType = ITEMSGetItemType(tHand.hWeapon);
            if (nType == 5 || nType == 6) {
                return 0;
            }
            if (nType == 27 || nType == 35) {
                // With one of these types alone, stat 157 is required and only skills 0, 12 and 26
                // pass; skill 7, for one, is refused whatever the stat.
                return StatsGetTotalStat(tHand.hWeapon, kStat157) != 0 &&
                       (nSkillId == 0 || nSkillId == 12 || nSkillId == 26);
            }
            return 1;
        }
        case 2: {
            const HAND_STRUCT tHand = sGetHands(hUnit);
            if (!tHand.hWeapon) {
                return 0;
            }
            if (sIsPlayerOfClass(hUnit, 4)) {
                // sGetHands may report either hand's weapon first, so the primary one is picked by
                // the flag. If hWeapon is not primary and the other hand is empty, nothing is left
                // to test and the skill is refused.
                UNIT_STRUCT* hItem = tHand.fPrimary ? tHand.hWeapon : tHand.hOther;
                return hItem ? sThrowOrQuantity(hItem) : 0;
            }
            // Any other unit must have its primary weapon reported first.
            TOVIK_ASSERT_TEXT(tHand.fPrimary, "fPrimaryWeapon");
            return sThrowOrQuantity(tHand.hWeapon);
        }
        case 4:
        case 5: {
            if (!sIsPlayerOfClass(hUnit, 4)) {
                return 0;
            }
            const HAND_STRUCT tHand = sGetHands(hUnit);
            if (!tHand.hWeapon) {
                return 0;
            }
            // The reverse of the choice for skill 2: this takes the item that is not the primary
            // weapon. A unit holding only its primary weapon therefore ends up with null and is
            // refused.
            UNIT_STRUCT* hItem = tHand.fPrimary ? tHand.hOther : tHand.hWeapon;
            if (!hItem) {
                return 0;
            }
            return nSkillId == 4 ? sThrowOrQuantity(hItem) : ITEMSIsWeapon(hItem) != 0;
        }
        case 10: case 14: case 19: case 24: case 30: case 34: {
            // A unit without a primary weapon gets -1 here, which matches neither group.
            const int32_t nGroup = sPrimaryGroup(hUnit);
            return nGroup == 7 || nGroup == 8;
        }
        case 15: case 20: case 25: case 35: {
            UNIT_STRUCT* hPrimary = sGetPrimaryWeapon(hUnit);
            return hPrimary && sWeaponGroup(hPrimary) == 7 && ITEMSIsThrowable(hPrimary);
        }
        case 73: {
            if (!sIsPlayerOfClass(hUnit, 2)) {
                return 0;
            }
            const HAND_STRUCT tHand = sGetHands(hUnit);
            return tHand.hWeapon && ITEMSGetItemType(tHand.hWeapon) == 32;
        }
        case 140: {
            if (!sIsPlayerOfClass(hUnit, 4)) {
                return 0;
            }
            const HAND_STRUCT tHand = sGetHands(hUnit);
            // Both hands must hold a throwable item that passes the quantity check. The null tests
            // come first so that the item calls are not reached with an empty hand.
            return tHand.hWeapon && tHand.hOther && ITEMSIsThrowable(tHand.hWeapon) && ITEMSIsThrowable(tHand.hOther) &&
                   ITEMSCheckQuantity(tHand.hWeapon) && ITEMSCheckQuantity(tHand.hOther);
        }
        case 217: case 218: case 219: case 220:
            // These depend on the count kept in the skill entry and not on what is held.
            return hSkill->nCount > 0;
        default:
            return 1;
    }
}

// Applies the record's item-class demands in order: the shield flag, the bow flag, then the class
// list. The first flag found set decides alone, and the list is not read in that case.
int32_t sCheckItemClass(UNIT_STRUCT* hUnit, const SKILL_STATS_STRUCT* ptData) {
    if (ptData->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_SD]) {
        return hUnit->ptInventory && SKILLS_PART(InventoryGetShield)(hUnit->ptInventory, nullptr);
    }
    int32_t nNumber = 0;
    const uint32_t dwCode = COMPOSITGetWeaponClass(hUnit, hUnit->ptInventory, &nNumber, -1, 1);
    // This flag excludes: anything passes except a bow or a crossbow.
    if (ptData->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_BW]) {
        return dwCode != kCodeBow && dwCode != kCodeCrossbow;
    }
    // Tells an empty list from one that did not match. A list of unused slots makes no demand and
    // passes, while a list holding only "bow " refuses a unit whose code is "xbw ".
    bool bAny = false;
    for (uint32_t dwClass : ptData->dwItemClass) {
        if (dwClass != kCodeNone) {
            bAny = true;
            if (dwClass == dwCode) {
                return 1;
            }
        }
    }
    return !bAny;
}

// Refuses only because of an item of type 38; a unit without an inventory cannot hold one and
// passes.
int32_t sCheckHandItem(UNIT_STRUCT* hUnit, const SKILL_STATS_STRUCT* ptData) {
    if (!hUnit->ptInventory) {
        return 1;
    }
    const int32_t nSkillId = ptData->nSkillId;
    if (nSkillId == 97) {
        return 1;
    }
    // These two skills refuse type 38 in either hand, whatever their range class. The rule further
    // down looks at the primary weapon only.
    if (nSkillId == 133 || nSkillId == 147) {
        for (int32_t nLoc : {kBodyLocRight, kBodyLocLeft}) {
            UNIT_STRUCT* hItem = SKILLS_PART(InventoryGetItemFromBodyLoc)(hUnit->ptInventory, nLoc);
            if (hItem && ITEMSGetItemType(hItem) == 38) {
                return 0;
            }
        }
        return 1;
    }
    // For range classes 1 and 3 the type blocks the skill unless the record's nSelectDead is set.
    if (ptData->nRangeClass == 1 || ptData->nRangeClass == 3) {
        UNIT_STRUCT* hPrimary = SKILLS_PART(InventoryGetPrimaryWeapon)(hUnit->ptInventory);
        if (hPrimary && ITEMSGetItemType(hPrimary) == 38 && ptData->nSelectDead == 0) {
            return 0;
        }
    }
    return 1;
}

// A unit without skill info counts as level 0, which also keeps the lookup from running without
// that info.
int32_t sBaseLevel(UNIT_STRUCT* hUnit, int32_t nSkillId) {
    if (!hUnit->ptInfo) {
        return 0;
    }
    return SkillsGetLevel(hUnit, SkillsFindSkill(hUnit, nSkillId), 0);
}

/* The level test of learning and of the requirements. */
bool sLevelReached(UNIT_STRUCT* hUnit, int32_t nSkillId) {
    const SKILL_STATS_STRUCT* ptTarget = DataTablesGetSkillStats(nSkillId);
    // Every level already held raises the demand by one: a record asking for level 6, with 3
    // levels held, needs a unit level of 9. A missing record asks for 0.
    const int32_t nRequired = sAdd(ptTarget ? ptTarget->bReqLevel : 0, sBaseLevel(hUnit, nSkillId));
    return nRequired <= StatsGetStat(hUnit, kStatLevel);
}

int32_t sParam(int32_t nSkillId, int32_t n) {
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    return ptRecord ? ptRecord->nParam[n] : 0;
}

int32_t sCalcParams(int32_t nSkillId, int32_t nLevel, int32_t n) {
    if (!DataTablesGetSkillStats(nSkillId)) {
        return 0;
    }
    // Reads nParam[n] as the value at level 1 and nParam[n + 1] as the step per level. With 10 and
    // 3, level 4 gives 10 + 3 x 3 = 19.
    return sLine(sParam(nSkillId, n), sParam(nSkillId, n + 1), nLevel);
}

int32_t sDiminishParams(int32_t nLevel, int32_t nSkillId, int32_t n) {
    if (!DataTablesGetSkillStats(nSkillId)) {
        return 0;
    }
    // Here the pair holds the two ends of a range, not a base and a step as in sCalcParams.
    return SkillsCalcDiminish(nLevel, sParam(nSkillId, n), sParam(nSkillId, n + 1));
}

// Adds up the record's amount for the level and, when bSrcDam is set, a share of the unit's own
// damage. The minimum and the maximum use the same step nLevDam, so the record's part keeps the
// same spread at every level.
int32_t sCalcDamage(UNIT_STRUCT* hUnit, int32_t nSkillId, int32_t nLevel, bool bMax) {
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    if (!ptRecord) {
        return 0;
    }
    int32_t s = 0;
    if (ptRecord->bSrcDam) {
        int32_t b = 0;
        const HAND_STRUCT tHand = sGetHands(hUnit);
        if (tHand.hWeapon && ITEMSGetStrBonus(tHand.hWeapon)) {
            b = sMul(StatsGetStat(hUnit, kStatLevel), StatsGetStat(hUnit, kStatStrength)) / 100;
        }
        // bSrcDam counts halves: 1 adds half of the unit's damage and 2 adds all of it. The
        // division comes last, so 1 with a damage of 15 gives 7.
        s = sMul(ptRecord->bSrcDam, sAdd(StatsGetStat(hUnit, bMax ? kStatMaxDamage : kStatMinDamage), b)) / 2;
    }
    return sAdd(sLine(bMax ? ptRecord->nMaxDam : ptRecord->nMinDam, ptRecord->nLevDam, nLevel), s);
}

bool sIsThrowSkill(int32_t nSkillId) { return nSkillId == 2 || nSkillId == 4 || nSkillId == 140; }

/* The corpse tests' common part. */
bool sIsDeadMonster(UNIT_STRUCT* hUnit, bool bAllowMode0) {
    // A null unit is answered here, so the corpse tests built on this one may be called with null;
    // their further calls run only after it has passed.
    if (!hUnit || hUnit->eType != UNIT_MONSTER) {
        return false;
    }
    if (hUnit->eMode != kMonsterModeDead && !(bAllowMode0 && hUnit->eMode == 0)) {
        return false;
    }
    // The right mode is not enough: a state of group 27 rules the unit out, and so does a monster
    // class whose corpse selection value is 0.
    return !StatesUnitHasGroup27(hUnit) && SKILLS_PART(MonsterGetCorpseSel)(hUnit->nClass) != 0;
}

int32_t sAbs(int32_t n) { return n < 0 ? -n : n; }

// The comparison is strict, so an offset equal to the width or the height is already outside.
bool sInsideField(int32_t nDX, int32_t nDY) {
    return sAbs(nDX) < DataTablesFieldGetWidth() && sAbs(nDY) < DataTablesFieldGetHeight();
}

}  // namespace

extern "C" {

/* ---- Use and learn ------------------------------------------------------------- */

int32_t SkillsCanUse(UNIT_STRUCT* hUnit, SKILL_STRUCT* hSkill) {
    // The tests run in a fixed order and the first failure picks the result, so moving one changes
    // what callers see. A passive skill the unit has no mana for reports SKILL_USE_PASSIVE, not
    // SKILL_USE_NO_MANA.
    TOVIK_ASSERT_TEXT(hSkill, "ptSkill");
    const SKILL_STATS_STRUCT* ptData = hSkill->ptData;
    TOVIK_ASSERT_TEXT(ptData, "ptData");
    if (ptData->nInGame == 0) {
        return SKILL_USE_NOT_IN_GAME;
    }
    const int32_t nLevel = SkillsGetLevel(hUnit, hSkill, 1);
    if (nLevel == 0) {
        return SKILL_USE_LEVEL_ZERO;
    }
    if (ptData->bPeriodic) {
        return SKILL_USE_PERIODIC;
    }
    if (ptData->bPassive) {
        return SKILL_USE_PASSIVE;
    }
    if (!sSkillsCheckWeapon(hUnit, hSkill)) {
        return SKILL_USE_WEAPON;
    }
    if (!sCheckItemClass(hUnit, ptData)) {
        return SKILL_USE_WEAPON;
    }
    // The cost is left in the scale of the mana stat. With nMana 5, nLvlMana 1, a shift of 8 and
    // level 3 it is (1 x 2 + 5) << 8 = 1792. Levels of 1 and below pay the base cost.
    const int32_t nCost =
        sShiftLeft(sAdd(sMul(ptData->nLvlMana, nLevel > 1 ? nLevel - 1 : 0), ptData->nMana), ptData->nManaShift);
    if (StatsGetStat(hUnit, kStatMana) < nCost) {
        return SKILL_USE_NO_MANA;
    }
    /* No state restricts a skill; the record's first restricted state does. */
    if (ptData->nState[0] != 0) {
        return SKILL_USE_RESTRICTED;
    }
    if (!sCheckHandItem(hUnit, ptData)) {
        return SKILL_USE_WEAPON;
    }
    // Skill 41 needs a further reserve unless state 12 is on. The parameter is in whole points,
    // and the shift by 8 brings it to the scale of the mana stat: 3 becomes 768.
    if (ptData->nSkillId == 41 && !StatesTestState(hUnit, 12) &&
        StatsGetStat(hUnit, kStatMana) < sShiftLeft(ptData->nParam[2], 8)) {
        return SKILL_USE_NO_MANA;
    }
    return SKILL_USE_OK;
}

// Tests the unit's level and the prerequisite skills, but neither the attributes nor nInGame.
// SkillsCheckRequirements tests those and leaves out the prerequisites, so neither call can
// replace the other.
int32_t SkillsCanLearn(UNIT_STRUCT* hUnit, SKILL_STATS_STRUCT* ptRecord, int32_t nSkillId) {
    TOVIK_ASSERT(hUnit);
    TOVIK_ASSERT(ptRecord);
    if (!sLevelReached(hUnit, nSkillId)) {
        return 0;
    }
    for (const SKILL_REQUIRED_STRUCT& tReq : ptRecord->atReqSkills) {
        // An empty slot is skipped and does not end the list, so gaps are allowed.
        if (!tReq.ptSkill) {
            continue;
        }
        // Reached only when there is a prerequisite to look for; a unit with no skills at all then
        // fails the assertion and is not simply refused.
        TOVIK_ASSERT_TEXT(hUnit->ptInfo && hUnit->ptInfo->ptFirstSkill, "ptSkills");
        SKILL_STRUCT* hSkill = SkillsFindSkill(hUnit, tReq.ptSkill->nSkillId);
        if (!hSkill || SkillsGetLevel(hUnit, hSkill, 0) <= 0) {
            return 0;
        }
    }
    return 1;
}

// The level test finds its record by nSkillId while the attributes come from ptRecord, so both
// arguments must name the same skill.
int32_t SkillsCheckRequirements(UNIT_STRUCT* hUnit, SKILL_STATS_STRUCT* ptRecord, int32_t nSkillId) {
    TOVIK_ASSERT(hUnit);
    TOVIK_ASSERT(ptRecord);
    if (!sLevelReached(hUnit, nSkillId)) {
        return 0;
    }
    // An attribute equal to the demand is enough.
    if (ptRecord->bReqStr > StatsGetStat(hUnit, kStatStrength) ||
        ptRecord->bReqDex > StatsGetStat(hUnit, kStatDexterity) ||
        ptRecord->bReqInt > StatsGetStat(hUnit, kStatEnergy) ||
        ptRecord->bReqVit > StatsGetStat(hUnit, kStatVitality)) {
        return 0;
    }
    return ptRecord->nInGame != 0;
}

// Gives the same sum that sLevelReached compares with the unit's level. Without a unit it is the
// bare requirement from the record, and an unknown skill gives 0.
int32_t SkillsGetNextLevelReq(UNIT_STRUCT* hUnit, int32_t nSkillId) {
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    if (!ptRecord) {
        return 0;
    }
    return sAdd(ptRecord->bReqLevel, hUnit ? sBaseLevel(hUnit, nSkillId) : 0);
}

/* ---- Formulas -------------------------------------------------------------------- */

int32_t SkillsCalcParam12(int32_t nSkillId, int32_t nLevel) { return sCalcParams(nSkillId, nLevel, 0); }
// The names count parameters from 1 and the index from 0, so parameters 3 and 4 start at index 2.
int32_t SkillsCalcParam34(int32_t nSkillId, int32_t nLevel) { return sCalcParams(nSkillId, nLevel, 2); }
int32_t SkillsCalcParam56(int32_t nSkillId, int32_t nLevel) { return sCalcParams(nSkillId, nLevel, 4); }

int32_t SkillsCalcToHit(int32_t nSkillId, int32_t nLevel) {
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    return ptRecord ? sLine(ptRecord->nToHit, ptRecord->nLevToHit, nLevel) : 0;
}

// Unlike the cost in SkillsCanUse, the level is not held at 1 or above: level 0 takes one nLvlMana
// off the base before the shift.
int32_t SkillsCalcManaCost(int32_t nSkillId, int32_t nLevel) {
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    return ptRecord ? sShiftLeft(sLine(ptRecord->nMana, ptRecord->nLvlMana, nLevel), ptRecord->nManaShift) : 0;
}

// Gives the cost in whole points by dropping the low eight bits, so 1792 becomes 7 and any
// fraction is lost. A negative cost becomes 0. An unknown skill is an assertion here, where
// SkillsCalcManaCost returns 0.
int32_t SkillsCalcManaCostOfNode(int32_t nSkillId, int32_t nLevel) {
    TOVIK_ASSERT_TEXT(DataTablesGetSkillStats(nSkillId), "ptSkill");
    const int32_t nValue = SkillsCalcManaCost(nSkillId, nLevel) >> 8;
    return nValue < 0 ? 0 : nValue;
}

int32_t SkillsCalcMinDamage(UNIT_STRUCT* hUnit, int32_t nSkillId, int32_t nLevel) {
    return sCalcDamage(hUnit, nSkillId, nLevel, false);
}

int32_t SkillsCalcMaxDamage(UNIT_STRUCT* hUnit, int32_t nSkillId, int32_t nLevel) {
    return sCalcDamage(hUnit, nSkillId, nLevel, true);
}

// Shares the step nELev with SkillsCalcElemMax, so both ends of the range climb together.
int32_t SkillsCalcElemMin(int32_t nSkillId, int32_t nLevel) {
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    return ptRecord ? sLine(ptRecord->nEMin, ptRecord->nELev, nLevel) : 0;
}

int32_t SkillsCalcElemMax(int32_t nSkillId, int32_t nLevel) {
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    return ptRecord ? sLine(ptRecord->nEMax, ptRecord->nELev, nLevel) : 0;
}

int32_t SkillsCalcElemLen(int32_t nSkillId, int32_t nLevel) {
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    return ptRecord ? sLine(ptRecord->nELen, ptRecord->nELevLen, nLevel) : 0;
}

// Moves from nMin towards nMax by a percentage t that grows more slowly at each level. Level 10
// between 0 and 50 gives t = 1100 / 16 = 68 and a result of 34. At level 60 t reaches 100, and
// from level 68 it exceeds it, which is why the result is capped at nMax.
int32_t SkillsCalcDiminish(int32_t nLevel, int32_t nMin, int32_t nMax) {
    // Level -6 would make the divisor 0. sDiv would turn that into t = 0 and the result into nMin,
    // so the answer of 0 needs its own test.
    if (sAdd(nLevel, 6) == 0) {
        return 0;
    }
    const int32_t t = sDiv(sMul(110, nLevel), sAdd(nLevel, 6));
    const int32_t v = sAdd(nMin, sDiv(sMul(t, sSub(nMax, nMin)), 100));
    return v > nMax ? nMax : v;
}

int32_t SkillsCalcDiminish12(int32_t nLevel, int32_t nSkillId) { return sDiminishParams(nLevel, nSkillId, 0); }
int32_t SkillsCalcDiminish34(int32_t nLevel, int32_t nSkillId) { return sDiminishParams(nLevel, nSkillId, 2); }
int32_t SkillsCalcDiminish56(int32_t nLevel, int32_t nSkillId) { return sDiminishParams(nLevel, nSkillId, 4); }

// Works out as 100 x (nLevel + 1) / (nLevel + 8), rounded down: level 1 gives 22 and level 20
// gives 75. The curve approaches 100 as the level rises.
int32_t SkillsCalcPercentCurve(int32_t nLevel) {
    return sDiv(sMul(sAdd(sMul(5, nLevel), 5), 20), sAdd(nLevel, 8));
}

// A skill that is not in the table keeps group 0 and so the base of 28. Skill 135 at level 3 gives
// 30 + 5 x 2 = 40, or 30 + 8 x 2 = 46 with bAlt.
int32_t SkillsCalcGroupBonus(int32_t nLevel, int32_t nSkillId, int32_t bAlt) {
    int32_t nGroup = 0;
    for (const MASTERY_GROUP_STRUCT& tRow : sgtMasteryGroups) {
        if (tRow.nSkillId == nSkillId) {
            nGroup = tRow.nGroup;
            TOVIK_ASSERT_TEXT(nGroup < 2, "nGroup < 2");
            break;
        }
    }
    /* no bonus below level 1 */
    if (nLevel <= 0) {
        return 0;
    }
    return sAdd(sganGroupBase[nGroup], sMul(bAlt ? 8 : 5, nLevel - 1)); /* nLevel > 0 here */
}

// Gives skill 135's bonus only when the unit has that skill, the item's base row marks it
// throwable and the skill in use is a throwing one. The item is asserted after the first of these
// tests, so a unit without skill 135 gets 0 even with a null item.
int32_t SkillsGetPassiveBonus135(UNIT_STRUCT* hUnit, int32_t nExtra, UNIT_STRUCT* hItem, SKILL_STRUCT* hSkill,
                                 int32_t bAlt) {
    TOVIK_ASSERT(hUnit);
    TOVIK_ASSERT_TEXT(hUnit->ptInfo, "ptInfo");
    if (!SkillsFindSkill(hUnit, 135)) {
        return 0;
    }
    // Falls back on the skill stored in the unit's info. That may be null too, which matters only
    // once the item has proved throwable.
    if (!hSkill) {
        hSkill = hUnit->ptInfo->hSkill;
    }
    TOVIK_ASSERT(hItem);
    const ITEM_STATS_STRUCT* ptStats = DataTablesGetItemStats(hItem->nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    if (!ptStats->bThrowable) {
        return 0;
    }
    TOVIK_ASSERT_TEXT(hSkill, "hSkill");
    if (!sIsThrowSkill(SkillsGetSkillId(hSkill))) {
        return 0;
    }
    return SkillsCalcGroupBonus(sAdd(SkillsGetEffectiveLevel(hUnit, 135), nExtra), 135, bAlt);
}

// Tries the throwing bonus of skill 135 first and then the mastery table. pnLevel may be null; it
// is written only when a table row matches, so a caller that reads it must set it beforehand.
int32_t SkillsGetGroupBonus(UNIT_STRUCT* hUnit, int32_t nExtra, UNIT_STRUCT* hItem, int32_t* pnLevel,
                            SKILL_STRUCT* hSkill, int32_t bAlt) {
    TOVIK_ASSERT(hUnit);
    if (!hItem) {
        return 0;
    }
    TOVIK_ASSERT_TEXT(hUnit->ptInfo, "ptInfo");
    if (!hSkill) {
        hSkill = hUnit->ptInfo->hSkill;
    }
    if (SkillsFindSkill(hUnit, 135) && ITEMSIsThrowable(hItem) && hSkill && sIsThrowSkill(SkillsGetSkillId(hSkill))) {
        const int32_t r = SkillsCalcGroupBonus(sAdd(SkillsGetEffectiveLevel(hUnit, 135), nExtra), 135, bAlt);
        // A zero means that the level with nExtra added came to less than 1. The search then goes
        // on with the table.
        if (r != 0) {
            return r;
        }
    }
    const int32_t g = sWeaponGroup(hItem);
    // Skill 135 has a row here as well, so an item of group 14 can earn its bonus without a
    // throwing skill in use.
    for (const MASTERY_GROUP_STRUCT& tRow : sgtMasteryGroups) {
        if (!SkillsFindSkill(hUnit, tRow.nSkillId)) {
            continue;
        }
        /* group b has no test for 0: an item of group 0 matches skill 134 */
        if ((g != 0 && g == tRow.nGroupA) || g == tRow.nGroupB) {
            const int32_t nLevel = sAdd(SkillsGetEffectiveLevel(hUnit, tRow.nSkillId), nExtra);
            if (pnLevel) {
                *pnLevel = nLevel;
            }
            return SkillsCalcGroupBonus(nLevel, tRow.nSkillId, bAlt);
        }
    }
    return 0;
}

// Adds to the caller's minimum and maximum and does not overwrite them, so both must hold a value
// on entry. When the unit lacks stats list 16, or skill 52 has no record, the result is 0 and they
// stay as they were.
int32_t SkillsCalcSkillStat(UNIT_STRUCT* hUnit, int32_t* pnMin, int32_t* pnMax, int32_t bThird) {
    if (!hUnit) {
        return 0;
    }
    STATS_LIST_STRUCT* ptList = StatsFindListById(hUnit, 16);
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(52);
    if (!ptList || !ptRecord) {
        return 0;
    }
    // The level comes from the list's stat 165, not from the unit's own skills, and is lowered by
    // one because level 1 takes no step. A stat of 4 with nEMin 8 and nELev 2 gives 8 + 2 x 3 =
    // 14.
    const int32_t nLevel = sSub(StatsListGetStat(ptList, kStat165), 1);
    int32_t nMin = sAdd(ptRecord->nEMin, sMul(ptRecord->nELev, nLevel));
    int32_t nMax = sAdd(ptRecord->nEMax, sMul(ptRecord->nELev, nLevel));
    // Done before the percentage below, so that bonus works on the reduced amounts.
    if (bThird) {
        nMin /= 3;
        nMax /= 3;
    }
    if (hUnit->nClass == 1 && StatesTestState(hUnit, 71)) {
        int32_t p = 0;
        if (DataTablesGetSkillStats(61)) {
            const int32_t nLevel61 = hUnit->ptInfo ? SkillsGetEffectiveLevel(hUnit, 61) : 0;
            // The percentage follows the diminishing curve between skill 61's first two
            // parameters. At 20 percent, an amount of 14 gains 280 / 100 = 2.
            p = SkillsCalcDiminish(nLevel61, sParam(61, 0), sParam(61, 1));
        }
        nMin = sAdd(nMin, sMul(p, nMin) / 100);
        nMax = sAdd(nMax, sMul(p, nMax) / 100);
    }
    TOVIK_ASSERT(pnMin);
    TOVIK_ASSERT(pnMax);
    *pnMin = sAdd(*pnMin, nMin);
    *pnMax = sAdd(*pnMax, nMax);
    return 1;
}

// Picks a code from the weapon class index and two stats. 65535 means there is none, since 0 is a
// code of its own. The unit must pass the ranged attack test whatever its class index.
int32_t SkillsGetRangedAttackCode(UNIT_STRUCT* hUnit) {
    const int32_t c = SKILLS_PART(UnitGetWeaponClassIndex)(hUnit);
    TOVIK_ASSERT_TEXT(COMPOSITIsRangedAttack(hUnit), "COMPOSITIsRangedAttack (hUnit)");
    if (c != 1 && c != 7) {
        return 65535;
    }
    // Stat 157 is tested before 158, so it wins when both are set; the class index decides only
    // when neither is.
    if (StatsGetTotalStat(hUnit, kStat157)) {
        return 27;
    }
    if (StatsGetTotalStat(hUnit, kStat158)) {
        return 41;
    }
    return c == 1 ? 0 : 31;
}

// The ids in these two ranges are answered before the table is read, so they need no record. Any
// other id without one fails the assertion.
int32_t SkillsIsClassSkill(int32_t nSkillId) {
    if ((nSkillId >= 0 && nSkillId <= 5) || (nSkillId >= 217 && nSkillId <= 220)) {
        return 0;
    }
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    TOVIK_ASSERT_TEXT(ptRecord, "ptSkill");
    // The fourth byte compared is the terminator, so only the exact text "all" matches and not a
    // longer one that begins with it.
    if (memcmp(ptRecord->szCharClass, "all", 4) == 0) {
        return 0;
    }
    return nSkillId >= 6;
}

/* ---- Corpses ----------------------------------------------------------------------- */

int32_t SkillsIsMonsterMode12(UNIT_STRUCT* hUnit, int32_t fAllowMode0) {
    // Beyond the common corpse test, the monster class must have a non-zero velocity.
    return sIsDeadMonster(hUnit, fAllowMode0 != 0) && SKILLS_PART(MonsterGetVelocity)(hUnit->nClass) != 0;
}

// Mode 0 is not accepted here, and the monster must also count as soft.
int32_t SkillsIsMonsterMode12B(UNIT_STRUCT* hUnit) {
    return sIsDeadMonster(hUnit, false) && SKILLS_PART(UnitIsSoftMonster)(hUnit) != 0;
}

// Forwards to the first function, so a change there shows here too; the C2 and C3 variants below
// do the same with theirs.
int32_t SkillsIsMonsterMode12B2(UNIT_STRUCT* hUnit) { return SkillsIsMonsterMode12B(hUnit); }

int32_t SkillsIsMonsterMode12C(UNIT_STRUCT* hUnit) { return sIsDeadMonster(hUnit, false); }

int32_t SkillsIsMonsterMode12C2(UNIT_STRUCT* hUnit) { return SkillsIsMonsterMode12C(hUnit); }

int32_t SkillsIsMonsterMode12C3(UNIT_STRUCT* hUnit) { return SkillsIsMonsterMode12C(hUnit); }

/* ---- Field lines and the landing point --------------------------------------------- */

int32_t SkillsTestFieldLine(int32_t nX1, int32_t nY1, int32_t nX2, int32_t nY2, struct ROOM_STRUCT* hRoom,
                            uint16_t wMask) {
    // Points too far apart for the field are refused before one is created, so this early return
    // has nothing to free. A result of 0 can therefore mean a blocked line or one that is too
    // long.
    if (!sInsideField(nX2 - nX1, nY2 - nY1)) {
        return 0;
    }
    FIELD_STRUCT* hField = DataTablesFieldNew();
    TOVIK_ASSERT_TEXT(hField, "hField");
    // The field starts at the first point, which is why the size test above uses differences and
    // not positions.
    DataTablesFieldSetOrigin(hField, nX1, nY1);
    const int32_t nFound = DataTablesFieldTestPath(hField, hRoom, nX2, nY2, wMask);
    DataTablesFieldFree(hField);
    // The path test reports what it found, so the answer is turned round: 1 means that nothing on
    // the line matched wMask.
    return nFound == 0;
}

// The line runs from the given point to the unit and is tested in the unit's room.
int32_t SkillsTestFieldLineFromUnit(int32_t nX, int32_t nY, UNIT_STRUCT* hUnit, uint16_t wMask) {
    TOVIK_ASSERT(hUnit);
    return SkillsTestFieldLine(nX, nY, UnitGetPosX(hUnit), UnitGetPosY(hUnit), UnitGetRoom(hUnit), wMask);
}

// Looks for a point just past the target where the unit can stand and which it can reach in a
// clear line. pnX and pnY are written only on success.
int32_t SkillsFindLandingPoint(UNIT_STRUCT* hUnit, UNIT_STRUCT* hTarget, int32_t* pnX, int32_t* pnY) {
    TOVIK_ASSERT(hUnit);
    // A target already within melee reach needs no move, so there is no landing point to give.
    if (hTarget && SKILLS_PART(UnitIsInMeleeReach)(hUnit, hTarget, 0)) {
        return 0;
    }
    const int32_t nUX = UnitGetPosX(hUnit);
    const int32_t nUY = UnitGetPosY(hUnit);
    int32_t nTX;
    int32_t nTY;
    if (hTarget) {
        nTX = UnitGetPosX(hTarget);
        nTY = UnitGetPosY(hTarget);
    } else {
        // Without a target unit, the point the unit's path is heading for takes its place.
        auto* ptPath = static_cast<PATH_STRUCT*>(hUnit->hPath);
        nTX = PathGetTargetX(ptPath);
        nTY = PathGetTargetY(ptPath);
    }
    const int32_t d = UnitGetDistanceToPoint(hUnit, nTX, nTY);
    // At distance 0 there is no direction in which to go past the target.
    if (d == 0) {
        return 0;
    }
    // Carries on about two steps beyond the target along the line from the unit. From x = 10 to a
    // target at x = 20 with distance 10, that is 20 + 2 x 10 / 10 = 22.
    COLLISION_POINT_STRUCT tPoint = {sAdd(nTX, sDiv(sMul(2, nTX - nUX), d)), sAdd(nTY, sDiv(sMul(2, nTY - nUY), d))};
    ROOM_STRUCT* hRoom = UnitGetRoom(hUnit);
    TOVIK_ASSERT_TEXT(hRoom, "hRoom");
    // If the unit's collision pattern does not fit there, the search starts again from the
    // target's own position with the same mask, so the result need not lie beyond the target.
    if (CollisionTestPattern(hRoom, tPoint.nX, tPoint.nY, PathGetUnitCollisionPattern(hUnit), 0x1C09)) {
        tPoint = {nTX, nTY};
        if (!CollisionFindSpawnPoint(hRoom, &tPoint, UnitGetSizeX(hUnit), 0x1C09, 0)) {
            return 0;
        }
    }
    if (!sInsideField(tPoint.nX - nUX, tPoint.nY - nUY)) {
        return 0;
    }
    // Traced from the landing point back to the unit, with a different mask from the one used to
    // choose the point: a spot that is free to stand on can still be refused because of what lies
    // between.
    if (!SkillsTestFieldLine(tPoint.nX, tPoint.nY, nUX, nUY, hRoom, 0x804)) {
        return 0;
    }
    *pnX = tPoint.nX;
    *pnY = tPoint.nY;
    return 1;
}

}  // extern "C"
