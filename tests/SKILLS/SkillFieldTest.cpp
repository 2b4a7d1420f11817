/* The direction-field line tests and the landing point, on painted
 * collision maps with the data set's direction field. */
#include "COLLISN/Collision.h"
#include "DATATBLS/FieldTbls.h"
#include "PATH/Path.h"
#include "SKILLS/SkillChecks.h"
#include "SkillsFixture.h"
#include "support/RoomFixture.h"

using namespace skillstest;

namespace {

/* Cells 0 .. 499 on both axes. */
const quorltest::TestRoomSpec kWideRoom = {0, 0, 100, 100, {}, {}, {}};

// Fixture for units that stand on a painted room. It keeps a list of the units given a path,
// because each path is allocated from the pool and has to be handed back by TearDown.
class SkillField : public SkillsTest {
protected:
    void TearDown() override {
        // Paths are freed before the base TearDown runs, and hPath is cleared so that no unit
        // keeps a pointer to freed memory.
        for (UNIT_STRUCT* hUnit : m_vMoving) {
            PathFree(m_tPool.Get(), static_cast<PATH_STRUCT*>(hUnit->hPath));
            hUnit->hPath = nullptr;
        }
        SkillsTest::TearDown();
    }
    // Puts a new unit at the given square and registers it for TearDown. hRoom may be null, which
    // the death test relies on.
    UNIT_STRUCT* Moving(uint32_t eType, ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
        UNIT_STRUCT* hUnit = Unit(eType);
        hUnit->hPath = PathAlloc(m_tPool.Get(), hRoom, nX, nY, hUnit, 0);
        m_vMoving.push_back(hUnit);
        return hUnit;
    }
    quorltest::TestRooms m_tRooms;
    std::vector<UNIT_STRUCT*> m_vMoving;
};

using SkillFieldDeathTest = SkillField;

TEST_F(SkillField, TheLineIsClearBlockedOrBeyondTheGrid) {
    ROOM_STRUCT* hRoom = m_tRooms.Add(kWideRoom);
    const int32_t nWidth = DataTablesFieldGetWidth();
    const int32_t nHeight = DataTablesFieldGetHeight();
    ASSERT_GT(nWidth, 8);
    EXPECT_EQ(SkillsTestFieldLine(100, 100, 105, 103, hRoom, COLLIDE_WALK), 1);
    /* the start of the walk is tested */
    CollisionSetMask(hRoom, 105, 103, COLLIDE_WALK);
    // The walk runs from the second point towards the first, so a block on 105, 103 is met at
    // once. Only the walk bit is painted, so the same line stays clear for the missile mask.
    EXPECT_EQ(SkillsTestFieldLine(100, 100, 105, 103, hRoom, COLLIDE_WALK), 0);
    EXPECT_EQ(SkillsTestFieldLine(100, 100, 105, 103, hRoom, COLLIDE_MISSILE), 1);
    /* beyond the grid's width or height */
    EXPECT_EQ(SkillsTestFieldLine(0, 100, nWidth, 100, hRoom, COLLIDE_MISSILE), 0);
    // An offset of exactly nHeight is already outside the grid. The missile mask keeps the painted
    // walk square from being the cause of the 0.
    EXPECT_EQ(SkillsTestFieldLine(0, 0, 0, -nHeight, hRoom, COLLIDE_MISSILE), 0);
    /* from a unit: the walk starts at the unit */
    UNIT_STRUCT* hUnit = Moving(UNIT_PLAYER, hRoom, 105, 103);
    EXPECT_EQ(SkillsTestFieldLineFromUnit(100, 100, hUnit, COLLIDE_WALK), 0);
    EXPECT_EQ(SkillsTestFieldLineFromUnit(100, 100, hUnit, COLLIDE_MISSILE), 1);
}

TEST_F(SkillField, TheLandingPointTwoSquaresBeyondTheTarget) {
    ROOM_STRUCT* hRoom = m_tRooms.Add(kWideRoom);
    UNIT_STRUCT* hUnit = Moving(UNIT_PLAYER, hRoom, 100, 100);
    UNIT_STRUCT* hTarget = Moving(UNIT_PLAYER, hRoom, 110, 100);
    int32_t nX = -1;
    int32_t nY = -1;
    // The target lies 10 squares away along x, so the point two squares further on is 110 + 2 =
    // 112, with y unchanged.
    ASSERT_EQ(SkillsFindLandingPoint(hUnit, hTarget, &nX, &nY), 1);
    EXPECT_EQ(nX, 112);
    EXPECT_EQ(nY, 100);
    /* in melee reach (the next square, bare hands, a clear line): none */
    UNIT_STRUCT* hNear = Moving(UNIT_PLAYER, hRoom, 101, 100);
    // Establishes that the 0 expected next comes from melee reach.
    ASSERT_EQ(UnitIsInMeleeReach(hUnit, hNear, 0), 1);
    EXPECT_EQ(SkillsFindLandingPoint(hUnit, hNear, &nX, &nY), 0);
    ASSERT_EQ(UnitIsInMeleeReach(hUnit, hTarget, 0), 0);
    /* a blocked point: the spawn point found from the target */
    CollisionSetMask(hRoom, 112, 100, COLLIDE_WALK);
    // tSpawn is both input and output: it starts on the target's square and the search overwrites
    // it with the free point, which is then the expected landing point.
    COLLISION_POINT_STRUCT tSpawn = {110, 100};
    ASSERT_NE(CollisionFindSpawnPoint(hRoom, &tSpawn, UnitGetSizeX(hUnit), 0x1C09, 0), nullptr);
    // Cleared so that results left from the first call cannot satisfy the checks.
    nX = nY = -1;
    ASSERT_EQ(SkillsFindLandingPoint(hUnit, hTarget, &nX, &nY), 1);
    EXPECT_EQ(nX, tSpawn.nX);
    EXPECT_EQ(nY, tSpawn.nY);
    EXPECT_NE(nX, 112);
    /* the same square as the target: distance 0 */
    UNIT_STRUCT* hOnTop = Moving(UNIT_PLAYER, hRoom, 100, 100);
    EXPECT_EQ(SkillsFindLandingPoint(hUnit, hOnTop, &nX, &nY), 0);
}

TEST_F(SkillField, NoSpawnPointOrBeyondTheGridGivesNone) {
    ROOM_STRUCT* hRoom = m_tRooms.Add(kWideRoom);
    UNIT_STRUCT* hUnit = Moving(UNIT_PLAYER, hRoom, 100, 100);
    UNIT_STRUCT* hTarget = Moving(UNIT_PLAYER, hRoom, 110, 100);
    // Paints every square from 50, 40 to 169, 159 except the unit's own, so the landing point at
    // 112, 100 is blocked and the fallback search around the target fails too.
    for (int32_t nY = 40; nY < 160; ++nY) {
        for (int32_t nX = 50; nX < 170; ++nX) {
            if (nX != 100 || nY != 100) {
                CollisionSetMask(hRoom, nX, nY, COLLIDE_WALK);
            }
        }
    }
    int32_t nX = -1;
    int32_t nY = -1;
    EXPECT_EQ(SkillsFindLandingPoint(hUnit, hTarget, &nX, &nY), 0);
    // On failure the caller's coordinate stays as it was.
    EXPECT_EQ(nX, -1);
    /* a target as far as the grid is wide */
    quorltest::TestRooms tOther;
    ROOM_STRUCT* hClear = tOther.Add(kWideRoom);
    const int32_t nWidth = DataTablesFieldGetWidth();
    UNIT_STRUCT* hFar = Unit(UNIT_PLAYER);
    hFar->hPath = PathAlloc(m_tPool.Get(), hClear, 10, 100, hFar, 0);
    m_vMoving.push_back(hFar);
    // The target is nWidth - 2 squares away, so two squares beyond it the offset is nWidth, the
    // first one outside the grid.
    UNIT_STRUCT* hFarTarget = Moving(UNIT_PLAYER, hClear, 10 + nWidth - 2, 100);
    EXPECT_EQ(SkillsFindLandingPoint(hFar, hFarTarget, &nX, &nY), 0);
}

TEST_F(SkillField, WithoutATargetTheUnitsPathTargetIsUsed) {
    ROOM_STRUCT* hRoom = m_tRooms.Add(kWideRoom);
    UNIT_STRUCT* hUnit = Moving(UNIT_PLAYER, hRoom, 100, 100);
    // The path target stands in for the missing unit: 20 squares along y, plus two, gives 122.
    PathSetTargetCoord(static_cast<PATH_STRUCT*>(hUnit->hPath), 100, 120);
    int32_t nX = -1;
    int32_t nY = -1;
    ASSERT_EQ(SkillsFindLandingPoint(hUnit, nullptr, &nX, &nY), 1);
    EXPECT_EQ(nX, 100);
    EXPECT_EQ(nY, 122);
}

// The DeathTest suffix makes googletest run this suite ahead of the ordinary ones. The target has
// a valid room, so the assert can only concern the unit's.
TEST_F(SkillFieldDeathTest, AUnitWithoutARoom) {
    ROOM_STRUCT* hRoom = m_tRooms.Add(kWideRoom);
    UNIT_STRUCT* hUnit = Moving(UNIT_PLAYER, nullptr, 100, 100);
    UNIT_STRUCT* hTarget = Moving(UNIT_PLAYER, hRoom, 110, 100);
    int32_t nX = 0;
    int32_t nY = 0;
    EXPECT_QUORL_FATAL_ASSERT(SkillsFindLandingPoint(hUnit, hTarget, &nX, &nY), "hRoom", kSkillsSource);
}

}  // namespace
