/* The unit values that come from stats alone, in wrapping arithmetic. */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "Stats/Stats.h"
#include "UNITS/UnitsFixture.h"

namespace {

using namespace unitstest;

// Checks unit getters that compute from stats against fixed numbers, including sums and products
// that leave the 32-bit range. A helper builds a unit and fills its stats record from id and value
// pairs; the test then calls the getters and detaches the record. The last test expects a fatal
// assert for a unit of the wrong type.
struct StatValue {
    int32_t eStat;
    int32_t nValue;
};

/* A unit of the type with a stats record holding the values. */
UNIT_STRUCT* sUnitWith(UnitWorld& tWorld, uint32_t eType, const std::vector<StatValue>& vStats) {
    UNIT_STRUCT* ptUnit = tWorld.AddBare(eType);
    StatsAttachToUnit(ptUnit, 0);
    for (const StatValue& tStat : vStats) {
        StatsSetBaseStat(ptUnit, tStat.eStat, tStat.nValue);
    }
    return ptUnit;
}

TEST(UnitStatValues, HitpointsPercentRestoreValueAndTheStatTwelveValues) {
    UnitWorld tWorld;
    struct Case {
        const char* szName;
        std::vector<StatValue> vStats;
        int32_t nPercent;
        uint32_t dwRestore;
        int32_t nTimes10000;
        // The expected values follow (stat 12 / 10 + 1) * 50000, dividing toward zero: 25 gives 3
        // * 50000 = 150000, and -15 gives (-1 + 1) * 50000 = 0.
        int32_t nTier;
    };
    // The percent multiplies before it divides, so 30000000 * 100 wraps to -1294967296. In the
    // last row 536870912 * 100 wraps to INT_MIN, whose quotient by -1 has no 32-bit value; INT_MIN
    // is expected.
    const std::vector<Case> vCases = {
        {"half the hit points, no mana", {{6, 12800}, {7, 25600}, {9, 2560}, {12, 4}}, 50, 60, 40000, 50000},
        {"the percent raises the maximum", {{6, 25600}, {7, 25600}, {76, 100}, {12, 25}}, 50, 25 * 100 >> 2, 250000,
         150000},
        {"no maximum", {{6, 100}, {12, -15}}, 0, 0, -150000, 0},
        {"the product wraps", {{6, 30000000}, {7, 1}, {12, 300000}}, -1294967296, 0, -1294967296, 1500050000},
        {"the one quotient that does not fit", {{6, 536870912}, {7, -1}}, INT_MIN, 0, 0, 50000},
    };
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(tCase.szName);
        UNIT_STRUCT* ptUnit = sUnitWith(tWorld, UNIT_MONSTER, tCase.vStats);
        EXPECT_EQ(UnitGetHitpointsPercent(ptUnit), tCase.nPercent);
        EXPECT_EQ(UnitGetRestoreValue(ptUnit), tCase.dwRestore);
        EXPECT_EQ(UnitGetStat12Times10000(ptUnit), tCase.nTimes10000);
        EXPECT_EQ(UnitGetStat12Tier(ptUnit), tCase.nTier);
        StatsDetachFromUnit(ptUnit);
    }
    // This unit never gets a record, so there is none to detach.
    UNIT_STRUCT* ptBare = tWorld.AddBare(UNIT_MONSTER);
    EXPECT_EQ(UnitGetHitpointsPercent(ptBare), 0) << "no record, no maximum";
    EXPECT_EQ(UnitGetRestoreValue(ptBare), 0u);
}

TEST(UnitStatValues, StatNineteenTotalOfAPlayer) {
    UnitWorld tWorld;
    UNIT_STRUCT* ptPlayer = sUnitWith(tWorld, UNIT_PLAYER, {{19, 10}, {2, 5}});
    EXPECT_EQ(UnitGetStat19Total(ptPlayer), 10 + 4 * 5 - 28);
    // Stat 2 stays 5, so the sum is INT_MIN + 20 - 28, eight below the minimum.
    StatsSetBaseStat(ptPlayer, 19, INT_MIN);
    EXPECT_EQ(UnitGetStat19Total(ptPlayer), 2147483640) << "wraps past the smallest number";
    StatsDetachFromUnit(ptPlayer);
}

using UnitStatValuesDeathTest = ::testing::Test;

TEST(UnitStatValuesDeathTest, StatNineteenTotalIsForPlayersOnly) {
    UnitWorld tWorld;
    UNIT_STRUCT* ptMonster = tWorld.AddBare(UNIT_MONSTER);
    EXPECT_QUORL_FATAL_ASSERT(UnitGetStat19Total(ptMonster), "UnitGetType ( hAttacker ) == UNIT_PLAYER",
                              kUnitsSource);
}

}  // namespace
