/* The distance measures: each as a table of (gaps, sizes) -> distance. */
#include <gtest/gtest.h>

#include <vector>

#include "UNITS/UnitsFixture.h"

namespace {

using namespace unitstest;

// Checks the distance arithmetic in two layers. Plain functions of gaps and sizes run over tables
// of cases, each row holding the inputs and the expected result; then the functions that take
// units run on a small world whose positions give gaps that can be worked out by hand. The last
// test passes null arguments and expects the fatal check to name the argument. Rows are filled by
// position, so field order matters: swapping two fields still compiles but tests something else.
struct GapCase {
    int32_t nGapX, nGapY, nSizeA, nSizeB, nDistance;
};

// Attached through SCOPED_TRACE, so that a failure names its row; the loops would otherwise report
// the same source line for any of them.
testing::Message Describe(const GapCase& tCase) {
    return testing::Message() << "gaps " << tCase.nGapX << "," << tCase.nGapY << " sizes " << tCase.nSizeA << ","
                              << tCase.nSizeB;
}

// Two rows show the seam. Gaps 7,0 with sizes 2,2 come from the table and give 8; gaps 8,0 lose
// 2/2 + 2/2 = 2 on each axis, leaving 6,0, and give 2 x 6 + 0 = 12. The halves are whole-number
// divisions, so sizes 3,3 take off 2 as well: 9,1 becomes 7,0 and gives 14.
TEST(UnitDistance, UnitToUnitUsesTheNearTableThenTwiceTheLargerPlusTheSmaller) {
    const std::vector<GapCase> vCases = {
        /* Overlapping footprints read -1 and give 0, plus 1 unless both
         * sizes exceed 1. */
        {1, 0, 2, 2, 0},
        {0, 0, 1, 1, 1},
        {0, 0, 3, 3, 0},
        {2, 2, 2, 2, 0},
        {3, 0, 1, 1, 1},
        {3, 0, 2, 2, 0},
        {4, 0, 2, 2, 2},
        {4, 0, 1, 2, 3},
        /* A size of 3 takes one off, never below 0. */
        {7, 7, 2, 3, 10},
        {7, 7, 3, 1, 11},
        {0, 3, 3, 3, 0},
        {5, 6, 3, 2, 7},
        /* The table is read [gap y][gap x]. */
        {6, 4, 2, 2, 7},
        {4, 6, 2, 2, 7},
        {1, 3, 2, 2, 1},
        {3, 1, 2, 2, 1},
        /* At a gap of 8 the measure jumps: 2 x larger + smaller, not halved,
         * less a/2 + b/2 on each gap. */
        {7, 0, 1, 1, 9},
        {8, 0, 1, 1, 16},
        {7, 0, 2, 2, 8},
        {8, 0, 2, 2, 12},
        {0, 7, 3, 3, 7},
        {0, 8, 3, 3, 12},
        {10, 3, 2, 2, 17},
        {8, 8, 2, 2, 18},
        /* Far gaps shrink to 0 at most. */
        {9, 1, 3, 3, 14},
        /* A size of 4 or more leaves the table even for small gaps. */
        {1, 0, 4, 1, 0},
        {5, 3, 4, 4, 2},
        {3, 0, 5, 0, 2},
    };
    for (const GapCase& tCase : vCases) {
        SCOPED_TRACE(Describe(tCase));
        EXPECT_EQ(UnitsCalcDistance(tCase.nGapX, tCase.nGapY, tCase.nSizeA, tCase.nSizeB), tCase.nDistance);
    }
}

// Small gaps follow the same rule as large ones here, with no table. Gaps 10,3 with sizes 2,2
// become 8,1, and (2 x 8 + 1) / 2 gives 8, the half being dropped.
TEST(UnitDistance, ApproximateHalvesTwiceTheLargerPlusTheSmallerLessTheHalfSizes) {
    const std::vector<GapCase> vCases = {
        {10, 3, 2, 2, 8}, {0, 0, 3, 3, 0}, {1, 0, 1, 1, 1}, {2, 2, 1, 1, 3},
        {7, 0, 1, 1, 7},  {8, 0, 1, 1, 8}, {5, 1, 3, 3, 3}, {2, 9, 0, 0, 10},
    };
    for (const GapCase& tCase : vCases) {
        SCOPED_TRACE(Describe(tCase));
        EXPECT_EQ(UnitsCalcApproxDistance(tCase.nGapX, tCase.nGapY, tCase.nSizeA, tCase.nSizeB), tCase.nDistance);
    }
}

// Gaps 10,3 give (20 + 3) / 2 = 11 for the point measure and (20 - 3) / 2 = 8 for the find
// measure. They agree when one gap is 0 and part widest on a diagonal: 9,9 gives 13 and 4. The
// 65535 row needs the doubled gap held in more than 16 bits.
TEST(UnitDistance, PointAndFindMeasuresAddOrSubtractTheSmallerGap) {
    struct Case {
        int32_t nGapX, nGapY, nPoint, nFind;
    };
    const std::vector<Case> vCases = {
        {0, 0, 0, 0}, {1, 0, 1, 1}, {1, 1, 1, 0}, {3, 0, 3, 3}, {4, 4, 6, 2},
        {1, 2, 2, 1}, {2, 1, 2, 1}, {9, 9, 13, 4}, {10, 3, 11, 8}, {0, 65535, 65535, 65535},
    };
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(testing::Message() << tCase.nGapX << "," << tCase.nGapY);
        EXPECT_EQ(UnitsCalcPointDistance(tCase.nGapX, tCase.nGapY), tCase.nPoint);
        EXPECT_EQ(UnitsCalcFindDistance(tCase.nGapX, tCase.nGapY), tCase.nFind);
    }
}

// What is left of the gaps goes through the point measure, and a result equal to the range is
// still inside. Gaps 5,2 with size 3x3 become 4,1, giving (8 + 1) / 2 = 4: in at range 4, out at
// 3.
TEST(UnitDistance, PointInRangeTakesHalfTheSizeOffEachGap) {
    struct Case {
        int32_t nGapX, nGapY, nSizeX, nSizeY, nRange, bInRange;
    };
    const std::vector<Case> vCases = {
        {0, 0, 2, 2, 0, 1}, {1, 1, 2, 2, 0, 1}, {2, 0, 2, 2, 0, 0}, {2, 0, 2, 2, 1, 1},
        {2, 0, 2, 1, 1, 1}, {0, 2, 1, 2, 1, 1}, {0, 2, 1, 1, 1, 0}, {4, 4, 1, 1, 5, 0},
        {4, 4, 1, 1, 6, 1}, {5, 2, 3, 3, 4, 1}, {5, 2, 3, 3, 3, 0},
    };
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(testing::Message() << tCase.nGapX << "," << tCase.nGapY << " size " << tCase.nSizeX << "x"
                                        << tCase.nSizeY << " r" << tCase.nRange);
        EXPECT_EQ(UnitsCalcPointInRange(tCase.nGapX, tCase.nGapY, tCase.nSizeX, tCase.nSizeY, tCase.nRange),
                  tCase.bInRange);
    }
}

TEST(UnitDistance, TheUnitFunctionsMeasureFromPositionsAndSizes) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    UNIT_STRUCT* ptItem = tWorld.AddStatic(UNIT_ITEM, 10, 10, hRoom);
    UNIT_STRUCT* ptFar = tWorld.AddStatic(UNIT_ITEM, 20, 7, hRoom);
    UNIT_STRUCT* ptNear = tWorld.AddStatic(UNIT_ITEM, 13, 10, hRoom);
    UNIT_STRUCT* ptTile = tWorld.AddStatic(UNIT_ROOMTILE, 10, 12, hRoom);
    /* A player without a path, at (0, 0), size 2. */
    UNIT_STRUCT* ptPlayer = tWorld.AddBare(UNIT_PLAYER);
    UNIT_STRUCT* ptAtOrigin = tWorld.AddStatic(UNIT_ITEM, 1, 0, hRoom);

    EXPECT_EQ(UnitGetDistanceX(ptItem, ptFar), 10);
    EXPECT_EQ(UnitGetDistanceY(ptItem, ptFar), 3);
    EXPECT_EQ(UnitGetDistanceX(ptFar, ptItem), 10);
    // Gaps of 10 and 3 give 2 x 10 + 3 = 23, with nothing taken off for the items' sizes; the
    // approximate measure below halves that to 11.
    EXPECT_EQ(UnitGetDistanceToUnit(ptItem, ptFar), 23);
    EXPECT_EQ(UnitGetDistanceToUnit(ptItem, ptNear), 1);
    EXPECT_EQ(UnitGetDistanceToUnit(ptItem, ptTile), 1) << "D[2][0] is -1: 0, plus 1";
    EXPECT_EQ(UnitGetDistanceToUnit(ptPlayer, ptAtOrigin), 1);
    EXPECT_EQ(UnitGetApproxDistanceToUnit(ptItem, ptFar), 11);
    EXPECT_EQ(UnitGetDistanceToPoint(ptItem, 14, 7), 5);
    UNIT_POINT_STRUCT tPoint{12, 10};
    EXPECT_EQ(UnitIsPointInRange(ptItem, &tPoint, 2), 1);
    EXPECT_EQ(UnitIsPointInRange(ptItem, &tPoint, 1), 0);
    // The player's size of 2 takes one off each gap, so a point one cell away diagonally is in
    // range even at 0.
    tPoint = {1, 1};
    EXPECT_EQ(UnitIsPointInRange(ptPlayer, &tPoint, 0), 1);
}

// With both units null the message names hUnitA, so the first is checked first. The other calls
// pass a real unit there to reach the check on the second argument.
TEST(UnitDistanceDeathTest, NullUnitsAreFatal) {
    EXPECT_QUORL_FATAL_ASSERT(UnitGetDistanceToUnit(nullptr, nullptr), "hUnitA", kUtilSource);
    EXPECT_QUORL_FATAL_ASSERT(
        {
            UnitWorld tWorld;
            UnitGetDistanceY(tWorld.AddBare(UNIT_ITEM), nullptr);
        },
        "hUnitB", kUtilSource);
    EXPECT_QUORL_FATAL_ASSERT(
        {
            UnitWorld tWorld;
            UnitIsPointInRange(tWorld.AddBare(UNIT_ITEM), nullptr, 1);
        },
        "ptPoint", kUtilSource);
}

}  // namespace
