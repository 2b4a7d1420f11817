/* The shared direction data and functions: vectors, delta cells, distances,
 * turning and the target lead. */
#include <gtest/gtest.h>

#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "PATH/PathWorld.h"

namespace pathtest {
namespace {

// Pins the tables and functions that turn coordinate differences into directions, distances and
// turn steps. The first tests call them directly with fixed numbers. PathTurningTest adds a
// monster path in a one-room world, because turning keeps state between ticks: setting a target
// direction picks a signed step, and later PathUpdateDirection calls apply it until the facing
// snaps onto the target. Full directions run from 0 to 63, from next to +x+y past +y, -x and -y to
// +x and back to +x+y; compass directions run from 0 to 7.
constexpr uint32_t kOne = 0x10000;
// Centre of square 100 in 16.16 fixed point, far enough from 0 that adding the negative deltas
// below does not wrap.
constexpr uint32_t kBase = 100 * kOne + 0x8000;

// The deltas are signed and 64 bits wide so that they can be added to the unsigned base before the
// cast back. The expected vector has a length of about 4096.
struct VectorCase {
    const char* szName;
    int64_t nDX;
    int64_t nDY;
    int32_t nDir;
    int32_t nVectorX;
    int32_t nVectorY;
};

TEST(PathVector, DirectionsAndUnitVectors) {
    /* Equal coordinates count as not rising, so the axes are not evenly
     * spaced: +y 8, -x 24, -y 39, +x 55. */
    const VectorCase atCases[] = {
        {"+y", 0, kOne, 8, 0, 4096},
        {"-x", -static_cast<int64_t>(kOne), 0, 24, -4096, 0},
        {"-y", 0, -static_cast<int64_t>(kOne), 39, 0, -4096},
        {"+x", kOne, 0, 55, 4096, 0},
        {"+x, slightly +y", kOne, kOne / 16, 56, 4089, 225},
        {"+x+y", kOne, kOne, 63, 2896, 2896},
        {"-x+y", -static_cast<int64_t>(kOne), kOne, 16, -2896, 2896},
        {"-x-y", -static_cast<int64_t>(kOne), -static_cast<int64_t>(kOne), 31, -2896, -2896},
        {"+x-y", kOne, -static_cast<int64_t>(kOne), 48, 2896, -2896},
        {"no delta", 0, 0, 24, -4096, 0},
    };
    // Slopes are rounded down to table rows: 1 / 16 gives 127 / 16 = 7, and row 7 holds 4096 * 7 /
    // sqrt(7 * 7 + 127 * 127) = 225, where the exact slope would give 255. No delta at all gives
    // the same answer as -x.
    for (const VectorCase& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        // 7 is not an expected component, so an output left unwritten fails even where 0 is
        // expected.
        int32_t nVectorX = 7;
        int32_t nVectorY = 7;
        int32_t nDir = sPathGetVector(kBase, kBase, static_cast<uint32_t>(kBase + tCase.nDX),
                                      static_cast<uint32_t>(kBase + tCase.nDY), &nVectorX, &nVectorY);
        EXPECT_EQ(nDir, tCase.nDir);
        EXPECT_EQ(nVectorX, tCase.nVectorX);
        EXPECT_EQ(nVectorY, tCase.nVectorY);
    }
}

// The rows checked here fit a unit vector of scale 4096 and slope ii / 127: row 45 is 4096 * 45 /
// sqrt(45 * 45 + 127 * 127), cut to 1368, and row 127 has equal parts of 4096 / sqrt(2), cut to
// 2896.
TEST(PathVector, StepTableRows) {
    EXPECT_EQ(sgtPathStepTable[0].nMinor, 0);
    EXPECT_EQ(sgtPathStepTable[0].nMajor, 4096);
    EXPECT_EQ(sgtPathStepTable[0].nDir, 0);
    /* 1368.0006 in exact arithmetic: single precision would give 1367. */
    EXPECT_EQ(sgtPathStepTable[45].nMinor, 1368);
    EXPECT_EQ(sgtPathStepTable[127].nMinor, 2896);
    EXPECT_EQ(sgtPathStepTable[127].nMajor, 2896);
    EXPECT_EQ(sgtPathStepTable[127].nDir, 7) << "45 degrees is direction 7, not 8";
    // A steeper slope must never shrink the minor part or grow the major one. The loop starts at 1
    // because a row is compared with the one before it.
    for (int32_t ii = 1; ii < STEP_ARRAY_LENGTH; ++ii) {
        EXPECT_GE(sgtPathStepTable[ii].nMinor, sgtPathStepTable[ii - 1].nMinor);
        EXPECT_LE(sgtPathStepTable[ii].nMajor, sgtPathStepTable[ii - 1].nMajor);
    }
}

TEST(PathDirections, TileDirectionIsBetweenCentres) {
    EXPECT_EQ(PathGetDirectionToTile(10, 10, 11, 10), 55);
    EXPECT_EQ(PathGetDirectionToTile(10, 10, 10, 11), 8);
    EXPECT_EQ(PathGetDirectionToTile(10, 10, 10, 10), 24);
}

// Both axes fold to -2 to 2 and the cell is 5 * (x + 2) + (y + 2). A delta is minor when twice its
// size is at most the other's, so (10, 5) folds to (2, 1) and gives 5 * 4 + 3 = 23. In the cases
// below anTest holds axis steps, 0 for +x, 2 for +y, 4 for -x and 6 for -y, with 255 for an unused
// place; anCompass can name diagonals too.
struct DeltaCase {
    int32_t nDX;
    int32_t nDY;
    int32_t nCell;
    int32_t anTest[3];
    int32_t anCompass[3];
};

TEST(PathDirections, DeltaCellsAndTheirDirections) {
    /* A minor delta folds to -1 when negative, else to its lowest bit: (10, 4)
     * is a straight +x while (10, 5) leans toward +y. */
    const DeltaCase atCases[] = {
        {10, 4, 22, {0, 2, 6}, {0, 1, 7}},
        {10, 5, 23, {0, 2, 255}, {0, 1, 2}},
        {10, 6, 24, {0, 2, 255}, {1, 0, 2}},
        {-10, -5, 1, {4, 6, 255}, {4, 5, 6}},
        {0, 0, 12, {6, 0, 4}, {6, 7, 5}},
        {3, -7, 15, {6, 0, 255}, {6, 7, 0}},
        {-1, 2, 9, {2, 4, 255}, {2, 3, 4}},
        {0, 9, 14, {2, 0, 4}, {2, 1, 3}},
    };
    for (const DeltaCase& tCase : atCases) {
        SCOPED_TRACE(testing::Message() << tCase.nDX << ", " << tCase.nDY);
        EXPECT_EQ(sPathClassifyDelta(50, 50, 50 + tCase.nDX, 50 + tCase.nDY), tCase.nCell);
        int32_t anTest[3] = {};
        int32_t anCompass[3] = {};
        EXPECT_EQ(sPathGetTestDirs(anTest, 50, 50, 50 + tCase.nDX, 50 + tCase.nDY), tCase.nCell);
        sPathGetCompassDirs(anCompass, 50, 50, 50 + tCase.nDX, 50 + tCase.nDY);
        for (int32_t ii = 0; ii < 3; ++ii) {
            EXPECT_EQ(anTest[ii], tCase.anTest[ii]) << ii;
            EXPECT_EQ(anCompass[ii], tCase.anCompass[ii]) << ii;
        }
        // Both public functions return the first of the three compass directions.
        EXPECT_EQ(PathGetCompassDir(50, 50, 50 + tCase.nDX, 50 + tCase.nDY), tCase.anCompass[0]);
        EXPECT_EQ(PathGetDirection8(50, 50, 50 + tCase.nDX, 50 + tCase.nDY), tCase.anCompass[0]);
    }
}

TEST(PathDirections, DistanceUsesTheNearTableBelowEight) {
    // From a delta of 8 on, the distance is twice the larger part plus the smaller: (10, -3) gives
    // 2 * 10 + 3 = 23. Below that the table gives less: (7, 7) is 12, not 21, and (1, 0) is 0.
    struct {
        int32_t nDX, nDY, nDistance;
    } atCases[] = {{0, 0, 0}, {1, 0, 0}, {3, 0, 1}, {2, 2, 1}, {7, 7, 12}, {-7, 3, 9}, {8, 0, 16}, {10, -3, 23}};
    for (const auto& tCase : atCases) {
        EXPECT_EQ(sPathGetDistance(20, 20, 20 + tCase.nDX, 20 + tCase.nDY), tCase.nDistance)
            << tCase.nDX << ", " << tCase.nDY;
    }
    EXPECT_EQ(PathGetSquaredDistance(1, 2, 4, 6), 25);
    // The exact sum, 2 * 65535 * 65535 = 8589672450, does not fit in 32 bits.
    EXPECT_EQ(PathGetSquaredDistance(0, 0, 65535, 65535), INT32_MAX) << "saturates instead of overflowing";
}

TEST(PathDirections, OutwardStepPointsAwayAlongTheLeadingAxis) {
    for (int32_t nDX = -4; nDX <= 4; ++nDX) {
        for (int32_t nDY = -4; nDY <= 4; ++nDY) {
            int32_t nStepX = sgtPathOutwardStep[nDY + 4][nDX + 4];
            // One table serves both axes: swapping the indices gives the y step, and adding 4 maps
            // -4 to 4 onto 0 to 8. On a tie both axes step, so (2, 2) gives (1, 1) while (3, 1)
            // gives (1, 0).
            int32_t nStepY = sgtPathOutwardStep[nDX + 4][nDY + 4];
            int32_t nAX = nDX < 0 ? -nDX : nDX;
            int32_t nAY = nDY < 0 ? -nDY : nDY;
            EXPECT_EQ(nStepX, nAX >= nAY ? (nDX > 0) - (nDX < 0) : 0) << nDX << ", " << nDY;
            EXPECT_EQ(nStepY, nAY >= nAX ? (nDY > 0) - (nDY < 0) : 0) << nDX << ", " << nDY;
        }
    }
}

// The index is the target direction less the current one, modulo 64, so from 32 up the turn goes
// backwards: from 10 to 0 the index is 54 and the step -4.
TEST(PathTurning, TurnStepsByDifference) {
    const struct {
        int32_t nFirst, nLast, nStep;
    } atRanges[] = {{0, 0, 0}, {1, 8, 1}, {9, 16, 4}, {17, 31, 8}, {32, 47, -8}, {48, 55, -4}, {56, 63, -1}};
    for (const auto& tRange : atRanges) {
        for (int32_t ii = tRange.nFirst; ii <= tRange.nLast; ++ii) {
            EXPECT_EQ(PathTurnStep[ii], tRange.nStep) << ii;
        }
    }
}

class PathTurningTest : public testing::Test {
protected:
    PathWorld m_tWorld;
    ROOM_STRUCT* m_hRoom = m_tWorld.AddRoom(0, 0, 8, 8);
    UNIT_STRUCT* m_hMonster = m_tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 10, 10, m_hRoom);
    PATH_STRUCT* m_ptPath = PathWorld::Path(m_hMonster);
};

TEST_F(PathTurningTest, TurnsOneStepATickAndSnapsOntoTheTarget) {
    PathSetDirection(m_ptPath, 0);
    PathSetTargetDirectionChecked(m_ptPath, 10);
    // The step from 0 to 10 is 4: after 8 comes 12, which is 2 past the target and snaps to 10.
    std::vector<int32_t> vSeen;
    for (int ii = 0; ii < 4; ++ii) {
        PathUpdateDirection(m_ptPath);
        vSeen.push_back(PathGetDirection(m_ptPath));
    }
    EXPECT_EQ(vSeen, (std::vector<int32_t>{4, 8, 10, 10}));

    PathSetTargetDirectionChecked(m_ptPath, 0);
    vSeen.clear();
    // Backwards, 2 - 4 wraps to 62, which counts as past 0 and snaps.
    for (int ii = 0; ii < 3; ++ii) {
        PathUpdateDirection(m_ptPath);
        vSeen.push_back(PathGetDirection(m_ptPath));
    }
    EXPECT_EQ(vSeen, (std::vector<int32_t>{6, 2, 0}));
}

TEST_F(PathTurningTest, SnapRuleAtThirtyOne) {
    /* The step is fixed when the target is set; a positive step snaps once
     * it is less than 31 past, a negative one once more than 31 past, and 31
     * itself never snaps. */
    const struct {
        uint8_t bDir;
        int8_t nStep;
        uint8_t bAfter;
    } atCases[] = {{26, 4, 0}, {27, 4, 31}, {36, -4, 0}, {35, -4, 31}, {60, 4, 0}};
    for (const auto& tCase : atCases) {
        // The fields are set directly because the setter would choose its own step. 26 + 4 = 30 is
        // less than 31 past 0 and snaps, while 27 + 4 = 31 stays; backwards, 36 - 4 = 32 snaps and
        // 35 - 4 = 31 stays.
        m_ptPath->bDir = tCase.bDir;
        m_ptPath->bTargetDir = 0;
        m_ptPath->nTurnStep = tCase.nStep;
        PathUpdateDirection(m_ptPath);
        EXPECT_EQ(PathGetDirection(m_ptPath), tCase.bAfter) << int(tCase.bDir) << " by " << int(tCase.nStep);
    }
}

TEST_F(PathTurningTest, LockedFacingAndKindsOfUnit) {
    PathSetDirection(m_ptPath, 5);
    PathSetCanTurn(m_ptPath, 0);
    PathSetTargetDirectionChecked(m_ptPath, 20);
    PathUpdateDirection(m_ptPath);
    EXPECT_EQ(PathGetDirection(m_ptPath), 5);
    PathSetCanTurn(m_ptPath, 1);
    // The target set while the facing was locked is remembered, so the first update after
    // unlocking goes 5 + 4 = 9.
    PathUpdateDirection(m_ptPath);
    EXPECT_EQ(PathGetDirection(m_ptPath), 9);

    PATH_STRUCT* ptMissile = PathWorld::Path(m_tWorld.AddMover(UNIT_MISSILE, kOneSquareMissile, 12, 12, m_hRoom));
    // Directions wrap at 64, so 70 becomes 6.
    sPathSetTargetDirection(ptMissile, 70);
    EXPECT_EQ(PathGetDirection(ptMissile), 6) << "a missile faces its new direction at once";
    PathSetCanTurn(ptMissile, 0);
    sPathSetTargetDirection(ptMissile, 30);
    EXPECT_EQ(PathGetDirection(ptMissile), 6) << "unless its facing is locked";

    // With 1 as the last argument the facing and the target direction both jump to +x, with no
    // turning steps.
    PathFaceTile(m_ptPath, 20, 10, 1);
    EXPECT_EQ(PathGetDirection(m_ptPath), 55);
    EXPECT_EQ(PathGetTargetDirection(m_ptPath), 55);
}

TEST_F(PathTurningTest, TargetLeadTruncatesTowardZero) {
    UNIT_STRUCT* hTarget = m_tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 30, 30, m_hRoom);
    const struct {
        uint8_t bFacing;
        uint8_t bLead;
        int32_t nX, nY;
    } atCases[] = {
        {0, 1, 29, 30},  /* angle 256: half a turn */
        {0, 2, 32, 30},  /* angle 0 */
        {16, 2, 30, 32}, /* angle 128 */
        {8, 2, 31, 31},  /* 1.41 each way */
        {40, 2, 29, 29}, /* -1.41 each way: -1, not -2 */
        {0, 0, 30, 30},
    };
    // The target's own facing, times 8, is the angle, with 512 to a full turn, and lead 1 adds
    // half a turn. Facing 8 with lead 2 is 45 degrees at distance 2, so 1.41 each way, cut to 1.
    // Lead 0 leaves the target's square as it is.
    for (const auto& tCase : atCases) {
        PathSetDirection(PathWorld::Path(hTarget), tCase.bFacing);
        PathSetTargetLead(m_ptPath, 9, tCase.bLead);
        int32_t nX = 0;
        int32_t nY = 0;
        sPathGetLedTarget(m_ptPath, hTarget, &nX, &nY);
        EXPECT_EQ(nX, tCase.nX) << int(tCase.bFacing) << " lead " << int(tCase.bLead);
        EXPECT_EQ(nY, tCase.nY) << int(tCase.bFacing) << " lead " << int(tCase.bLead);
    }
}

}  // namespace
}  // namespace pathtest
