/* The path record: defaults by unit type, types, accessors and footprints. */
#include <gtest/gtest.h>

#include "COLLISN/Collision.h"
#include "DATATBLS/MonsterTbls.h"
#include "Monsters/Monsters.h"
#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "PATH/PathWorld.h"
#include "UNITS/UnitsParts.h"
#include "support/ActDriver.h"

namespace pathtest {
namespace {

// Builds units in a one-room world and pins what their path records hold: the defaults chosen by
// unit type and monster class, the flags and velocity that survive a change of type, the clamps of
// the accessors, and the collision cells a unit marks. The room is created with the fixture,
// before a test can place a unit in it. Results are read through the accessors and straight from
// the record, while footprint checks read the room's cells, so they see what was really painted.
// The death tests cover calls whose broken preconditions end in a fatal assertion.
class PathRecordTest : public testing::Test {
protected:
    PathWorld m_tWorld;
    ROOM_STRUCT* m_hRoom = m_tWorld.AddRoom(0, 0, 8, 8);
};

TEST_F(PathRecordTest, PlayerDefaults) {
    UNIT_STRUCT* hPlayer = m_tWorld.AddPlayer(10, 12, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hPlayer);
    EXPECT_EQ(ptPath->hUnit, hPlayer);
    // Positions are 16.16 fixed point and a new unit stands at the centre of its square, so square
    // 10 is stored as 10.5.
    EXPECT_EQ(PathGetFixedX(ptPath), 10u * 0x10000 + 0x8000);
    EXPECT_EQ(PathGetFixedY(ptPath), 12u * 0x10000 + 0x8000);
    // Screen coordinates are isometric: x is (10.5 - 12.5) * 16 = -32 and y is (10.5 + 12.5) * 8 =
    // 184.
    EXPECT_EQ(PathGetScreenX(ptPath), -32);
    EXPECT_EQ(PathGetScreenY(ptPath), 184);
    EXPECT_EQ(PathGetRoom(ptPath), m_hRoom);
    EXPECT_EQ(PathGetVelocity(ptPath), 2048);
    EXPECT_EQ(PathGetType(ptPath), PATH_TYPE_TOWARD_ASTAR);
    EXPECT_EQ(ptPath->dwFlags, 0x21900u) << "the type's flag word and nothing else";
    EXPECT_EQ(PathGetCollisionType(ptPath), 0x80u);
    EXPECT_EQ(PathGetCollisionMask(ptPath), COLLIDE_MASK_PLAYER);
    EXPECT_EQ(PathGetDistMax(ptPath), 73);
    EXPECT_EQ(ptPath->bIdaDepth, 70);
    EXPECT_EQ(ptPath->nUnitSize, 2);
    EXPECT_EQ(PathGetUnitCollisionPattern(hPlayer), 1);
    EXPECT_EQ(PathGetStopDistance(ptPath), 1);
    GAMECOORD_STRUCT* ptSteps = nullptr;
    // A player's record starts with one saved step, the square it was placed on. The count is
    // asserted because the next lines read through ptSteps, which starts as null.
    ASSERT_EQ(PathGetSavedSteps(ptPath, &ptSteps), 1);
    EXPECT_EQ(ptSteps[0].wX, 10);
    EXPECT_EQ(ptSteps[0].wY, 12);

    /* Its footprint is the plus, and it is in the room's lists. */
    for (const Square& tCell : {Square{10, 12}, Square{9, 12}, Square{11, 12}, Square{10, 11}, Square{10, 13}}) {
        EXPECT_TRUE(Cell(m_hRoom, tCell.nX, tCell.nY) & 0x80) << tCell.nX << ", " << tCell.nY;
    }
    // The empty corner tells the plus of pattern 1 from a filled 3 x 3 box.
    EXPECT_EQ(Cell(m_hRoom, 9, 11), 0);
    EXPECT_EQ(RoomUnits(m_hRoom), std::vector<UNIT_STRUCT*>{hPlayer});
    EXPECT_EQ(ChangedUnits(m_hRoom), std::vector<UNIT_STRUCT*>{hPlayer});
    EXPECT_EQ(m_hRoom->nPlayerUnits, 1);
}

/* The data set gives each monster class the path tests name what they take
 * it for. */
TEST(PathWorldClasses, TheDataSetGivesTheClassesThePathTestsName) {
    // This test has no fixture, so it loads the tables itself; the PathWorld constructor does it
    // for the fixture tests.
    quorltest::EnsureDataTables();
    const struct {
        int32_t nClass;
        int32_t nSize;
        bool bFlying, bOpenDoors, bInTown;
        int32_t nBaseId;
    } atCases[] = {
        {kSmallMonster, 0, false, false, false, kSmallMonster},
        {kPlainMonster, 1, false, false, false, kPlainMonster},
        {kWideMonster, 3, false, false, false, 38},
        {kBase157Monster, 3, false, true, false, 157},
        {kFlyingMonster, 1, true, true, false, kFlyingMonster},
        {kDoorMonster, 1, false, true, false, kDoorMonster},
        {kTwoSquareMonster, 2, false, false, false, kTwoSquareMonster},
        {kSmallDoorMonster, 0, false, true, false, kSmallDoorMonster},
        {kTownPerson, 1, false, true, true, kTownPerson},
    };
    for (const auto& t : atCases) {
        const MONSTER_INIT_STATS_STRUCT* ptRow = DataTablesGetMonsterInitStats(t.nClass);
        // Stops on a class without a row, since the checks below dereference it.
        ASSERT_NE(ptRow, nullptr);
        EXPECT_EQ(ptRow->SizeX, t.nSize) << t.nClass;
        EXPECT_EQ(ptRow->SizeY, t.nSize) << t.nClass;
        EXPECT_EQ(ptRow->eFlying != 0, t.bFlying) << t.nClass;
        EXPECT_EQ(ptRow->eOpenDoors != 0, t.bOpenDoors) << t.nClass;
        EXPECT_EQ(ptRow->InTown != 0, t.bInTown) << t.nClass;
        EXPECT_EQ(ptRow->IsNPC != 0, t.bInTown) << t.nClass;
        // A zeroed unit with a type and a class is enough for the base class lookup; no path, room
        // or pool has to exist.
        UNIT_STRUCT tUnit{};
        tUnit.eType = UNIT_MONSTER;
        tUnit.nClass = t.nClass;
        EXPECT_EQ(MonsterGetBaseId(&tUnit), t.nBaseId) << t.nClass;
    }
}

// Mask and pattern vary with the class, while collision type 0x100, the toward type and distance
// 14 are the same in the four cases. The wide monster starts with pattern 3, although the refresh
// checked in CollisionTypeAndSpecialFootprint yields 2 for a monster of size 3, so size alone does
// not settle the starting pattern.
TEST_F(PathRecordTest, MonsterMasksComeFromItsRow) {
    const struct {
        int32_t nClass;
        uint32_t dwMask;
        int32_t nPattern;
    } atCases[] = {{kWideMonster, 0x804, 3},
                   {kFlyingMonster, COLLIDE_MASK_FLYING, 1},
                   {kDoorMonster, COLLIDE_MASK_OPENDOORS, 1},
                   {kPlainMonster, COLLIDE_MASK_MONSTER, 1}};
    for (const auto& tCase : atCases) {
        // The null room keeps the units off the grid, so four of them can share square 20, 20. The
        // last argument, 1, asks for free repathing and is what puts PATH_FREE_REPATH_MASK in the
        // flags.
        PATH_STRUCT* ptPath = PathWorld::Path(m_tWorld.AddMover(UNIT_MONSTER, tCase.nClass, 20, 20, nullptr, 1));
        EXPECT_EQ(PathGetCollisionMask(ptPath), tCase.dwMask) << tCase.nClass;
        EXPECT_EQ(ptPath->nCollisionPattern, tCase.nPattern) << tCase.nClass;
        EXPECT_EQ(PathGetCollisionType(ptPath), 0x100u);
        EXPECT_EQ(PathGetType(ptPath), PATH_TYPE_TOWARD);
        EXPECT_EQ(PathGetDistMax(ptPath), 14);
        EXPECT_EQ(ptPath->dwFlags, PATH_FREE_REPATH_MASK) << "type 2 has no flag word";
    }
    EXPECT_TRUE(RoomUnits(m_hRoom).empty()) << "a path without a room joins no list";
    EXPECT_EQ(Cell(m_hRoom, 20, 20), 0);
}

// Unlike a player or a monster, a missile starts with collision type 0 and collision mask 0.
TEST_F(PathRecordTest, MissileDefaults) {
    PATH_STRUCT* ptPath = PathWorld::Path(m_tWorld.AddMover(UNIT_MISSILE, kOneSquareMissile, 15, 15, m_hRoom));
    EXPECT_EQ(PathGetType(ptPath), PATH_TYPE_MISSILE);
    EXPECT_EQ(ptPath->dwFlags, 0x60000u);
    EXPECT_EQ(PathGetCollisionType(ptPath), 0u);
    EXPECT_EQ(PathGetCollisionMask(ptPath), 0u);
    EXPECT_EQ(ptPath->nUnitSize, 1);
}

TEST_F(PathRecordTest, TemporaryTypesRememberTheTypeAndVelocity) {
    PATH_STRUCT* ptPath = PathWorld::Path(m_tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 20, 20, m_hRoom));
    // Set up front to show that a change of type rewrites the bits inside the type's mask and
    // leaves these two alone.
    ptPath->dwFlags |= PATH_FREE_REPATH_MASK | PATH_ROOM_CHANGED_MASK;
    PathSetType(ptPath, PATH_TYPE_TOWARD_ASTAR);
    PathSetVelocity(ptPath, 1500);
    // Entering a temporary type from a lasting one saves the type and the velocity, here toward-A*
    // and 1500, for PathRestorePrevType.
    PathSetType(ptPath, PATH_TYPE_KNOCKBACK_SERVER);
    EXPECT_EQ(ptPath->ePrevType, PATH_TYPE_TOWARD_ASTAR);
    EXPECT_EQ(ptPath->nSavedVelocity, 1500);
    // A velocity unlike the saved one gives the next checks their force: straight is temporary
    // too, so going from one temporary type to another must keep 1500 and not save 4000.
    PathSetVelocity(ptPath, 4000);
    PathSetType(ptPath, PATH_TYPE_STRAIGHT);
    EXPECT_EQ(ptPath->ePrevType, PATH_TYPE_TOWARD_ASTAR) << "a temporary type does not overwrite it";
    EXPECT_EQ(ptPath->nSavedVelocity, 1500) << "nor the saved velocity";
    // Brings back the saved type and velocity, and with the type its flag word 0x21900.
    PathRestorePrevType(ptPath);
    EXPECT_EQ(PathGetType(ptPath), PATH_TYPE_TOWARD_ASTAR);
    EXPECT_EQ(PathGetVelocity(ptPath), 1500);
    EXPECT_EQ(ptPath->dwFlags, 0x21900u | PATH_FREE_REPATH_MASK | PATH_ROOM_CHANGED_MASK)
        << "bits outside the type's mask survive";

    /* The client knockback's ignore-collision bit lies outside the type's
     * mask: it stays after the type changes again. */
    PathSetType(ptPath, PATH_TYPE_KNOCKBACK_CLIENT);
    // Restoring does not clear the ignore-collision bit; that takes the explicit
    // PathSetIgnoreCollision(ptPath, 0) below.
    PathRestorePrevType(ptPath);
    EXPECT_EQ(PathGetType(ptPath), PATH_TYPE_TOWARD_ASTAR);
    EXPECT_NE(PathTestIgnoreCollision(ptPath), 0u);
    PathSetIgnoreCollision(ptPath, 0);
    EXPECT_EQ(PathTestIgnoreCollision(ptPath), 0u);
    EXPECT_EQ(ptPath->nSideBias, 0);
    // The side bias follows the type: it is 0 until the negative detour sets it to -2.
    PathSetType(ptPath, PATH_TYPE_DETOUR_NEG);
    EXPECT_EQ(ptPath->nSideBias, -2);
}

TEST_F(PathRecordTest, PlayersAlwaysReturnToTowardAStar) {
    PATH_STRUCT* ptPath = PathWorld::Path(m_tWorld.AddPlayer(20, 20, m_hRoom));
    PathSetType(ptPath, PATH_TYPE_ASTAR);
    // Going back from A* lands on toward-A*, the type a new player path starts with. Plain toward
    // is not open to a player: PathSetType asserts on it.
    PathRestorePrevType(ptPath);
    EXPECT_EQ(PathGetType(ptPath), PATH_TYPE_TOWARD_ASTAR);
}

TEST_F(PathRecordTest, Accessors) {
    PATH_STRUCT* ptPath = PathWorld::Path(m_tWorld.AddPlayer(20, 20, m_hRoom));
    const struct {
        int32_t nIn;
        uint8_t bOut;
    } atDistMax[] = {{10, 10}, {77, 77}, {78, 77}, {200, 77}, {-1, 77}};
    // The distance is capped at 77, and -1 also ends up at 77 rather than at 0, so a negative
    // input counts as too far, not too near. The setter writes the current distance along with the
    // maximum.
    for (const auto& tCase : atDistMax) {
        PathSetDistMax(ptPath, tCase.nIn);
        EXPECT_EQ(PathGetDistMax(ptPath), tCase.bOut) << tCase.nIn;
        EXPECT_EQ(PathGetDist(ptPath), tCase.bOut) << tCase.nIn;
    }
    // A stop distance of 0 is raised to 1.
    for (const auto& tCase : {std::pair{0, 1}, std::pair{1, 1}, std::pair{5, 5}}) {
        PathSetStopDistance(ptPath, tCase.first);
        EXPECT_EQ(PathGetStopDistance(ptPath), tCase.second) << tCase.first;
    }
    PathSetDistCounter(ptPath, 250);
    // Adding clamps at both ends of a byte: 250 + 10 stops at 255, and 255 - 300 stops at 0.
    // PathSetDistCounter does not clamp; it asserts outside 0 to 255.
    PathAddDistCounter(ptPath, 10);
    EXPECT_EQ(PathGetDistCounter(ptPath), 255);
    PathAddDistCounter(ptPath, -300);
    EXPECT_EQ(PathGetDistCounter(ptPath), 0);

    ptPath->nRepathCounter = 3;
    // The player already has velocity 2048 from its defaults, so this call changes nothing. The
    // next one does, and it lifts the repath counter from 3 to 15.
    PathSetVelocity(ptPath, 2048);
    EXPECT_EQ(ptPath->nRepathCounter, 3) << "the same velocity forces nothing";
    PathSetVelocity(ptPath, 1024);
    EXPECT_EQ(ptPath->nRepathCounter, 15);
    EXPECT_EQ(PathGetMaxVelocity(ptPath), 1024);

    UNIT_STRUCT* hTarget = m_tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 25, 25, m_hRoom);
    PathSetTarget(ptPath, hTarget);
    int32_t nType = -1;
    int32_t nId = -1;
    PathGetTargetTypeAndId(ptPath, &nType, &nId);
    EXPECT_EQ(nType, static_cast<int32_t>(UNIT_MONSTER));
    EXPECT_EQ(nId, static_cast<int32_t>(hTarget->dwUnitId));
    PathSetTargetCoord(ptPath, 7, 8);
    EXPECT_EQ(PathGetTarget(ptPath), nullptr) << "a target square replaces the target unit";
    EXPECT_EQ(PathGetTargetX(ptPath), 7);
    EXPECT_EQ(PathGetTargetY(ptPath), 8);
    EXPECT_EQ(PathGetLastPointX(ptPath), 0);

    EXPECT_EQ(PathHasPointsLeft(ptPath->hUnit), 0);
    // The point is written straight into the record, so these checks need no path search.
    ptPath->nNumPoints = 1;
    ptPath->tPoints[0] = {30, 31};
    EXPECT_EQ(PathHasPointsLeft(ptPath->hUnit), 1);
    EXPECT_EQ(PathGetLastPointY(ptPath), 31);
    PathStop(ptPath);
    EXPECT_EQ(PathGetNumPoints(ptPath), 0);
    EXPECT_EQ(PathTestActive(ptPath), 0u);
    // A null unit is accepted and has no points left.
    EXPECT_EQ(PathHasPointsLeft(nullptr), 0);

    PathStub10138();
    PathStub10139();
    PathStub10235();
    EXPECT_EQ(PathStub10236(1, 2), 0);
}

TEST_F(PathRecordTest, ScreenVelocityOnlyWhileMoving) {
    UNIT_STRUCT* hPlayer = m_tWorld.AddPlayer(20, 20, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hPlayer);
    // Half a square along x, 0x8000 in 16.16, becomes 0.5 * 16 = 8 across and 0.5 * 8 = 4 down on
    // screen. A step velocity and a point are not enough by themselves: until the unit is in a
    // move mode the result is 0.
    ptPath->nStepVelocityX = 0x8000;
    ptPath->nNumPoints = 1;
    int32_t nX = -1;
    int32_t nY = -1;
    PathGetScreenVelocity(hPlayer, &nX, &nY);
    EXPECT_EQ(nX, 0) << "not in a move mode";
    hPlayer->eMode = kMoveMode;
    PathGetScreenVelocity(hPlayer, &nX, &nY);
    EXPECT_EQ(nX, 8);
    EXPECT_EQ(nY, 4);
}

TEST_F(PathRecordTest, FootprintsOfDeadUnitsAndObjectsStay) {
    UNIT_STRUCT* hPlayer = m_tWorld.AddPlayer(20, 20, m_hRoom);
    hPlayer->eMode = UNIT_PLAYER_MODE_DEAD;
    // A dead player's footprint is left in place and the call returns 0; the forced variant takes
    // it away in spite of the mode.
    EXPECT_EQ(PathRemoveUnitFootprint(hPlayer, 0), 0);
    EXPECT_NE(Cell(m_hRoom, 20, 20) & 0x80, 0);
    PathRemoveUnitFootprintForced(hPlayer);
    EXPECT_EQ(Cell(m_hRoom, 20, 20), 0);

    /* Object 104 of the data set: 3 x 2, plain (0x400), no collision in
     * mode 1. */
    UNIT_STRUCT* hObject = m_tWorld.AddStatic(UNIT_OBJECT, 104, 30, 30, m_hRoom);
    // For a 3 x 2 object at (30, 30) the box starts at 30 - 3 / 2 = 29 and 30 - 2 / 2 = 29. It
    // covers x 29 to 31 and y 29 to 30, so (31, 31) lies just below it. A null unit is accepted.
    PathAddUnitFootprintIfAny(hObject);
    PathAddUnitFootprintIfAny(nullptr);
    EXPECT_EQ(Cell(m_hRoom, 29, 29), 0x400) << "a box from (x - w / 2, y - h / 2)";
    EXPECT_EQ(Cell(m_hRoom, 31, 30), 0x400);
    EXPECT_EQ(Cell(m_hRoom, 31, 31), 0);
    EXPECT_EQ(PathRemoveUnitFootprint(hObject, 0), 0) << "an object without collision keeps it";
    // With 1 as the second argument the footprint goes even though the mode has no collision, and
    // the call returns 1.
    EXPECT_EQ(PathRemoveUnitFootprint(hObject, 1), 1);
    EXPECT_EQ(Cell(m_hRoom, 29, 29), 0);
}

TEST_F(PathRecordTest, CollisionTypeAndSpecialFootprint) {
    UNIT_STRUCT* hMonster = m_tWorld.AddMover(UNIT_MONSTER, kTwoSquareMonster, 20, 20, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
    // Changing the type repaints the footprint: (21, 20), an arm of this size 2 monster's plus,
    // now carries 0x200.
    PathSetCollisionType(ptPath, 0x200);
    EXPECT_EQ(Cell(m_hRoom, 21, 20), 0x200);

    PathSetCollisionSpecial(hMonster, 0);
    EXPECT_EQ(PathGetCollisionType(ptPath), 0x8000u);
    EXPECT_EQ(ptPath->nCollisionPattern, 3);
    // The plus does not reach the corner (21, 21), so a mark there proves the box. The old 0x200
    // must be gone too, or the change would leave stray cells behind.
    EXPECT_EQ(Cell(m_hRoom, 21, 21), 0x8000) << "the box of the special footprint";
    EXPECT_EQ(Cell(m_hRoom, 21, 20) & 0x200, 0);

    PathClearCollisionSpecial(hMonster, 1);
    EXPECT_EQ(PathGetCollisionType(ptPath), 0x8000u) << "skipped";
    PathClearCollisionSpecial(hMonster, 0);
    EXPECT_EQ(PathGetCollisionType(ptPath), 0x100u);
    EXPECT_EQ(ptPath->nCollisionPattern, 1) << "the pattern of size 2";
    EXPECT_EQ(Cell(m_hRoom, 21, 20), 0x100);

    PATH_STRUCT* ptWide = PathWorld::Path(m_tWorld.AddMover(UNIT_MONSTER, kBase157Monster, 10, 10, m_hRoom));
    // Written straight to the record, so the type is special without PathSetCollisionSpecial
    // having run.
    ptWide->dwCollisionType = 0x8000;
    PathClearCollisionSpecial(ptWide->hUnit, 0);
    EXPECT_EQ(ptWide->nCollisionPattern, 3) << "base 157 keeps pattern 3";

    // The two calls differ on this monster: the clear goes by base class 157 and gives pattern 3,
    // the refresh goes by size 3 and gives pattern 2. Its footprint therefore depends on which of
    // them ran last.
    PathRefreshUnitFootprint(ptWide->hUnit);
    EXPECT_EQ(ptWide->nCollisionPattern, 2) << "the refresh takes the pattern of its size, 3";

    PathSetVelocity(ptPath, 0);
    EXPECT_EQ(PathUpdateCollisionCache(ptPath), 0x100 | 0x1000);
    EXPECT_EQ(PathGetCollisionCache(ptPath), 0x100 | 0x1000);
}

using PathRecordDeathTest = PathRecordTest;

// The suite alias ends in DeathTest, the name googletest looks for to run such suites ahead of the
// others.
TEST_F(PathRecordDeathTest, Assertions) {
    PATH_STRUCT* ptPlayer = PathWorld::Path(m_tWorld.AddPlayer(20, 20, m_hRoom));
    PATH_STRUCT* ptMonster = PathWorld::Path(m_tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 22, 22, m_hRoom));
    EXPECT_QUORL_FATAL_ASSERT(PathSetType(ptPlayer, PATH_TYPE_TOWARD),
                              "!(UnitGetType(ptPath->hUnit) == UNIT_PLAYER && eType == PATH_TYPE_TOWARD)", kPathSource);
    // Removing the temporary flag makes the client knockback look like a lasting type, so the next
    // change would save it as the previous type and trips the assertion.
    EXPECT_QUORL_FATAL_ASSERT(
        {
            PathSetType(ptMonster, PATH_TYPE_KNOCKBACK_CLIENT);
            ptMonster->dwFlags &= ~PATH_TEMPORARY_TYPE_MASK;
            PathSetType(ptMonster, PATH_TYPE_STRAIGHT);
        },
        "ptPath->ePrevType != PATH_TYPE_KNOCKBACK_CLIENT", kPathSource);
    // The field is written directly because PathSetDistMax caps its input at 77.
    EXPECT_QUORL_FATAL_ASSERT(
        {
            ptMonster->bDistMax = MAXPATHLEN;
            PathSetType(ptMonster, PATH_TYPE_MISSILE);
        },
        "(ptPath->eType != PATH_TYPE_MISSILE) || ( ptPath->bDistMax < MAXPATHLEN )", kPathSource);
    // The player's path is of type toward-A*, so a new depth is refused although the record
    // carries one, 70, from its creation.
    EXPECT_QUORL_FATAL_ASSERT(PathSetIdaDepth(ptPlayer, 9), "ptPath->eType == PATH_TYPE_IDASTAR", kMiscSource);
    EXPECT_QUORL_FATAL_ASSERT(PathSetDirection(ptPlayer, 64), "bDir < 64", kMiscSource);
    EXPECT_QUORL_FATAL_ASSERT(PathSetDistCounter(ptPlayer, 256), "nDist >= 0 && nDist <= 255", kMiscSource);
    EXPECT_QUORL_FATAL_ASSERT(PathSetDistCounter(ptPlayer, -1), "nDist >= 0 && nDist <= 255", kMiscSource);
    int32_t nType = 0;
    int32_t nId = 0;
    EXPECT_QUORL_FATAL_ASSERT(PathGetTargetTypeAndId(ptPlayer, &nType, &nId), "ptPath->hTarget", kMiscSource);
    GAMECOORD_STRUCT* ptSteps = nullptr;
    // A player's record starts out saving steps; the monster's flags lack PATH_SAVE_STEPS_MASK.
    EXPECT_QUORL_FATAL_ASSERT(PathGetSavedSteps(ptMonster, &ptSteps), "PATH_TEST_FLAG(ptPath, PATH_SAVE_STEPS_MASK )",
                              kMiscSource);
    EXPECT_QUORL_FATAL_ASSERT(PathGetLastSavedStepX(ptMonster), "PATH_TEST_FLAG(ptPath, PATH_SAVE_STEPS_MASK )",
                              kMiscSource);
    EXPECT_QUORL_FATAL_ASSERT(PathClearCollisionSpecial(ptPlayer->hUnit, 0), "UnitGetType (hUnit) == UNIT_MONSTER",
                              kMiscSource);
    // An item has a static position and no path record for the call to work on.
    EXPECT_QUORL_FATAL_ASSERT(PathSetAutoRepath(m_tWorld.AddStatic(UNIT_ITEM, 0, 5, 5, m_hRoom), 1), "ptPath",
                              kPathSource);
    // Comes last because the checks above still need the player's back pointer.
    ptPlayer->hUnit = nullptr;
    EXPECT_QUORL_FATAL_ASSERT(PathRestorePrevType(ptPlayer), "hUnit", kPathSource);
}

TEST_F(PathRecordTest, TheLibrarysMovingModeRuleReachesTheMonsterRules) {
    /* the library's own moving-mode rule asks the monster rules for the
     * base class: mode 8 moves only monsters of base class 110 */
    UNIT_STRUCT* hMonster = m_tWorld.AddMover(UNIT_MONSTER, 3, 20, 20, m_hRoom);
    hMonster->eMode = 8;
    int32_t nX = -1;
    int32_t nY = -1;
    PathGetScreenVelocity(hMonster, &nX, &nY);
    // The expected base class is the class less the position the crawl lookup reports: position 1
    // would make the base of class 3 equal to 2. The lambda turns the lookup's out parameter into
    // a value.
    EXPECT_EQ(MonsterGetBaseId(hMonster), 3 - [] {
        int32_t nLength = 0;
        int32_t nPosition = 0;
        DataTablesGetMonsterCrawl(3, &nLength, &nPosition);
        return nPosition;
    }());
    EXPECT_EQ(nX, 0) << "not a moving mode of this base class";
    EXPECT_EQ(nY, 0);
}

}  // namespace
}  // namespace pathtest
