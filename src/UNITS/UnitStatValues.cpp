/*
 * The unit values that come from its stats: the hit-point percentage, the
 * stat-19 total, the restore value, the two stat-12 values, and the
 * stat-31 total, which a held shield raises under state 101 by the skill
 * 117.
 *
 * They wrap in 32 bits like the stats sums they are made of.
 */
#include <stdint.h>

#include "INVENTORY/Inventory.h"
#include "Platform/Tovik.h"
#include "SKILLS/SkillChecks.h"
#include "SKILLS/Skills.h"
#include "Stats/States.h"
#include "Stats/Stats.h"
#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Units";

constexpr int32_t STAT_2 = 2;
constexpr int32_t STAT_12 = 12;
constexpr int32_t STAT_19 = 19;
constexpr int32_t STAT_31 = 31;
constexpr int32_t STAT_171 = 171;
constexpr int32_t STATE_101 = 101;
constexpr int32_t SKILL_117 = 117;

int32_t sWrapAdd(int32_t nA, int32_t nB) {
    return static_cast<int32_t>(static_cast<uint32_t>(nA) + static_cast<uint32_t>(nB));
}

int32_t sWrapMul(int32_t nA, int32_t nB) {
    return static_cast<int32_t>(static_cast<uint32_t>(nA) * static_cast<uint32_t>(nB));
}

/* nA / nB truncated toward zero (nB not 0); the one quotient that does not
 * fit, the smallest number by -1, wraps to itself. */
int32_t sDivide(int32_t nA, int32_t nB) {
    return nB == -1 ? static_cast<int32_t>(0u - static_cast<uint32_t>(nA)) : nA / nB;
}

}  // namespace

extern "C" {

int32_t UnitGetHitpointsPercent(UNIT_STRUCT* hUnit) {
    int32_t nMax = StatsGetMaxHP(hUnit);
    return nMax ? sDivide(sWrapMul(StatsGetStat(hUnit, STATS_HITPOINTS), 100), nMax) : 0;
}

int32_t UnitGetStat31Total(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    int32_t v = sWrapAdd(StatsGetStat(hUnit, STAT_31), StatsGetStat(hUnit, STAT_2) / 4);
    if (StatesTestState(hUnit, STATE_101)) {
        SKILL_STRUCT* hSkill = SkillsFindSkill(hUnit, SKILL_117);
        UNIT_STRUCT* hShield = nullptr;
        /* a unit without an inventory holds no shield */
        if (hSkill && hUnit->ptInventory && InventoryGetShield(hUnit->ptInventory, &hShield)) {
            TOVIK_ASSERT(hShield);
            const int32_t nParam = SkillsCalcParam34(SKILL_117, SkillsGetLevel(hUnit, hSkill, 1));
            v = sWrapAdd(v, sWrapMul(nParam, StatsGetStat(hShield, STAT_31)) / 100);
        }
    }
    const int32_t p = StatsGetTotalStat(hUnit, STAT_171);
    const int32_t nChange = sWrapMul(p, v) / 100;
    return v > 0 ? sWrapAdd(v, nChange) : sWrapAdd(v, sWrapMul(nChange, -1));
}

int32_t UnitGetStat19Total(UNIT_STRUCT* hAttacker) {
    TOVIK_ASSERT(hAttacker);
    TOVIK_ASSERT_TEXT(hAttacker->eType == UNIT_PLAYER, "UnitGetType ( hAttacker ) == UNIT_PLAYER");
    return sWrapAdd(sWrapAdd(StatsGetStat(hAttacker, STAT_19), sWrapMul(4, StatsGetStat(hAttacker, STAT_2))), -28);
}

/* Compared and shifted as unsigned numbers, as the game does: a negative
 * stat 12 gives a very large value. */
uint32_t UnitGetRestoreValue(UNIT_STRUCT* hUnit) {
    uint32_t dwMaxLife = static_cast<uint32_t>(StatsGetMaxHP(hUnit));
    uint32_t dwLife = static_cast<uint32_t>(StatsGetStat(hUnit, STATS_HITPOINTS));
    uint32_t dwMissingLife = dwMaxLife > dwLife ? (dwMaxLife - dwLife) >> 8 : 0;
    uint32_t dwMaxMana = static_cast<uint32_t>(StatsGetMaxMana(hUnit));
    uint32_t dwMana = static_cast<uint32_t>(StatsGetStat(hUnit, STATS_MANA));
    uint32_t dwMissingMana = dwMaxMana > dwMana ? (dwMaxMana - dwMana) >> 8 : 0;
    if (!dwMissingLife && !dwMissingMana) {
        return 0;
    }
    return (static_cast<uint32_t>(StatsGetStat(hUnit, STAT_12)) * (dwMissingLife + dwMissingMana)) >> 2;
}

int32_t UnitGetStat12Times10000(UNIT_STRUCT* hUnit) { return sWrapMul(StatsGetStat(hUnit, STAT_12), 10000); }

int32_t UnitGetStat12Tier(UNIT_STRUCT* hUnit) {
    return sWrapMul(sWrapAdd(StatsGetStat(hUnit, STAT_12) / 10, 1), 50000);
}

}  // extern "C"
