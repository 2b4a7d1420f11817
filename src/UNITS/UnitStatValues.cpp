/*
 * The unit values that come from its stats alone: the hit-point percentage,
 * the stat-19 total, the restore value and the two stat-12 values.
 *
 * They wrap in 32 bits like the stats sums they are made of.
 */
#include <stdint.h>

#include "Platform/Tovik.h"
#include "Stats/Stats.h"
#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Units";

constexpr int32_t STAT_2 = 2;
constexpr int32_t STAT_12 = 12;
constexpr int32_t STAT_19 = 19;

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
