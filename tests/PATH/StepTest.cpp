/* Stepping along paths: velocity, sub-steps, blocked steps, room changes,
 * followers, and the placements. */
#include <gtest/gtest.h>

#include <vector>

#include "COLLISN/Collision.h"
#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "PATH/PathWorld.h"

namespace pathtest {
namespace {

// Positions are 16.16 fixed point, with the square in the high half and the place within it in the
// low half. The centre of a square is therefore its number plus 0x8000: Fixed(10) is 0xA8000, or
// 10.5. A path that ends properly leaves its unit on such a value.
uint32_t Fixed(int32_t nSquare) { return GAMESQUARE_TO_CENTER(nSquare); }

/* The squares of the rooms whose word has any of wMask. */
std::vector<Square> Marked(std::initializer_list<ROOM_STRUCT*> lRooms, uint16_t wMask) {
    // Squares are gathered room by room in the order of the list, and within a room row by row,
    // then by x. Callers compare the whole vector, so a bit left behind anywhere in the listed
    // rooms fails the test, not only a bit missing from the expected place.
    std::vector<Square> vMarked;
    for (ROOM_STRUCT* hRoom : lRooms) {
        const ROOM_COORDS_STRUCT& tCoords = hRoom->tCoords;
        for (int32_t nY = tCoords.nGameY; nY < tCoords.nGameY + tCoords.nSizeGameY; ++nY) {
            for (int32_t nX = tCoords.nGameX; nX < tCoords.nGameX + tCoords.nSizeGameX; ++nX) {
                if (CollisionGetMask(hRoom, nX, nY, wMask)) {
                    vMarked.push_back({nX, nY});
                }
            }
        }
    }
    return vMarked;
}

// The five squares of a cross-shaped footprint, listed top, left, centre, right, bottom. That is
// the order in which Marked finds them when the cross lies inside one room, so the two vectors can
// be compared directly. Reordering either one breaks the comparisons.
std::vector<Square> Plus(int32_t nX, int32_t nY) {
    return {{nX, nY - 1}, {nX - 1, nY}, {nX, nY}, {nX + 1, nY}, {nX, nY + 1}};
}

/* Steps until the path ends; the number of ticks with points left. */
int32_t StepToEnd(UNIT_STRUCT* hUnit, int32_t nSpeed = 0, int32_t nMaxTicks = 400) {
    // The step that returns 0 is not counted, so a walk that needs six steps gives 5. A result
    // equal to nMaxTicks means the limit was hit with points still left.
    int32_t nTicks = 0;
    while (nTicks < nMaxTicks && PathStepUnit(hUnit, nSpeed)) {
        ++nTicks;
    }
    return nTicks;
}

class StepTest : public testing::Test {
protected:
    // Members are built in the order they are declared, and m_hRoom calls into m_tWorld, so the
    // world has to stay above the room. Every test gets a new fixture and thus an empty world with
    // this one room, whose squares on x run from 0 to 39.
    PathWorld m_tWorld;
    ROOM_STRUCT* m_hRoom = m_tWorld.AddRoom(0, 0, 8, 8);

    // Makes a unit that already has an A* path to the target, found with the collision bits
    // painted so far. Bits a test paints after this call are unknown to the path, which is how a
    // walk can be made to run into a wall. Without a room argument the unit goes into m_hRoom.
    UNIT_STRUCT* Walker(uint32_t eType, int32_t nClass, int32_t nX, int32_t nY, int32_t nTargetX, int32_t nTargetY,
                        int32_t bFreeRepath = 0, ROOM_STRUCT* hRoom = nullptr) {
        UNIT_STRUCT* hUnit = m_tWorld.AddMover(eType, nClass, nX, nY, hRoom ? hRoom : m_hRoom, bFreeRepath);
        PATH_STRUCT* ptPath = PathWorld::Path(hUnit);
        PathSetType(ptPath, PATH_TYPE_ASTAR);
        PathSetTargetCoord(ptPath, static_cast<uint16_t>(nTargetX), static_cast<uint16_t>(nTargetY));
        // EXPECT and not ASSERT, since gtest's fatal assertions return without a value and do not
        // compile in a function that returns something. If the search fails the test goes on with
        // a unit that has no path.
        EXPECT_GT(PathFindPath(ptPath, hUnit), 0);
        return hUnit;
    }
};

TEST_F(StepTest, AUnitWalksIntoTheNextRoom) {
    ROOM_STRUCT* hNarrow = m_tWorld.AddRoom(8, 0, 4, 8, {m_hRoom});
    UNIT_STRUCT* hMonster = Walker(UNIT_MONSTER, kPlainMonster, 35, 20, 50, 22);
    PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
    // The unit's flag is cleared along with the list, so that an entry found later on the new
    // room's list has to come from the walk across the border and not from creating the unit.
    UnitRoomClearChangedList(m_hRoom);
    hMonster->dwFlags &= ~UNIT_FLAG_ON_CHANGED_LIST;

    uint32_t dwLastX = PathGetFixedX(ptPath);
    int32_t nTicks = 0;
    while (PathStepUnit(hMonster, 0)) {
        ++nTicks;
        // The difference is unsigned, so a tick that moved toward -x would wrap to a huge number
        // and fail here as well.
        EXPECT_LE(PathGetFixedX(ptPath) - dwLastX, 0x8000u) << "half a square a tick";
        dwLastX = PathGetFixedX(ptPath);
        // Guards against an endless loop: fifteen squares at about half a square a tick take a
        // little over thirty ticks.
        ASSERT_LT(nTicks, 100);
    }
    EXPECT_EQ(SquareOf(hMonster), (Square{50, 22}));
    EXPECT_EQ(PathGetFixedX(ptPath), Fixed(50));
    EXPECT_EQ(PathGetFixedY(ptPath), Fixed(22));
    EXPECT_EQ(PathGetRoom(ptPath), hNarrow);
    // The room that was left stays readable after the walk has ended, until PathClearPrevRoom
    // drops it.
    EXPECT_EQ(PathGetPrevRoom(ptPath), m_hRoom);
    EXPECT_NE(PathTestRoomChanged(ptPath), 0u);
    EXPECT_TRUE(RoomUnits(m_hRoom).empty());
    EXPECT_EQ(RoomUnits(hNarrow), std::vector<UNIT_STRUCT*>{hMonster});
    EXPECT_EQ(ChangedUnits(hNarrow), std::vector<UNIT_STRUCT*>{hMonster});
    EXPECT_EQ(Marked({m_hRoom, hNarrow}, 0x100), Plus(50, 22)) << "the footprint went along";
    EXPECT_EQ(PathGetNumPoints(ptPath), 0);
    EXPECT_EQ(PathTestActive(ptPath), 0u);
    EXPECT_EQ(ptPath->nStepVelocityX, 0);
    PathClearPrevRoom(ptPath);
    EXPECT_EQ(PathGetPrevRoom(ptPath), nullptr);
}

TEST_F(StepTest, ABlockedPlayerStopsOnItsLastFreeSquare) {
    UNIT_STRUCT* hPlayer = Walker(UNIT_PLAYER, 0, 10, 10, 20, 10);
    PATH_STRUCT* ptPath = PathWorld::Path(hPlayer);
    // Painted after Walker has searched, so the path still runs straight through this square and
    // only the stepping can notice it.
    PathWorld::Paint(m_hRoom, 15, 10, COLLIDE_WALK);
    StepToEnd(hPlayer);
    EXPECT_EQ(SquareOf(hPlayer), (Square{13, 10})) << "its plus would touch the wall at 14";
    EXPECT_EQ(PathGetFixedX(ptPath), Fixed(13));
    EXPECT_EQ(PathGetNumPoints(ptPath), 0);
    EXPECT_EQ(PathTestActive(ptPath), 0u);
    EXPECT_EQ(Marked({m_hRoom}, 0x80), Plus(13, 10));
    EXPECT_NE(PathGetCollisionCache(ptPath) & COLLIDE_WALK, 0) << "the cache holds what blocked it";
}

TEST_F(StepTest, ABlockedMonsterWithTheRepathBitSearchesAgainFromWhereItStands) {
    // Both values of the bit run through the same setup, each in its own world, so the wall and
    // footprints of the first pass cannot affect the second.
    for (int32_t bFreeRepath : {1, 0}) {
        SCOPED_TRACE(bFreeRepath);
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 8, 8);
        UNIT_STRUCT* hMonster = tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 10, 10, hRoom, bFreeRepath);
        PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
        PathSetType(ptPath, PATH_TYPE_ASTAR);
        PathSetDistCounter(ptPath, 100);
        PathSetTargetCoord(ptPath, 20, 10);
        ASSERT_GT(PathFindPath(ptPath, hMonster), 0);
        /* A wall goes up across the way once the path is made; the point the
         * blocked tick would have reached is (14, 10). */
        PathWorld::PaintRect(hRoom, 15, 5, 1, 11, COLLIDE_WALK);
        // The path is replaced by hand so that the blocked square is known in advance.
        // sPathStepAdvance must follow, as the motion vector still belongs to the points the
        // search made.
        ptPath->tPoints[0] = {14, 10};
        ptPath->tPoints[1] = {20, 10};
        ptPath->nNumPoints = 2;
        PathSetVelocity(ptPath, 8192); /* two squares a tick */
        sPathStepAdvance(ptPath, 1, 1);
        ASSERT_TRUE(PathStepUnit(hMonster, 0));
        ASSERT_EQ(PathGetFixedX(ptPath), Fixed(12));

        /* The next tick enters 13, and entering 14 is blocked: its plus
         * touches the wall. The search starts from 13, not from the square
         * the tick began on. */
        int32_t nLeft = PathStepUnit(hMonster, 0);
        EXPECT_EQ(SquareOf(hMonster), (Square{13, 10}));
        EXPECT_EQ(PathGetFixedX(ptPath), Fixed(13));
        EXPECT_EQ(Marked({hRoom}, 0x100), Plus(13, 10)) << "its footprint is where it stands and nowhere else";
        if (!bFreeRepath) {
            EXPECT_EQ(nLeft, 0) << "every other unit's path ends";
            EXPECT_EQ(PathGetNumPoints(ptPath), 0);
            continue;
        }
        ASSERT_EQ(nLeft, 1) << "a new path at once";
        EXPECT_EQ(PathGetCurrentPoint(ptPath), 0) << "the new path's first point is not skipped";
        EXPECT_EQ(Points(ptPath).back(), (Square{20, 10}));
        // The wall covers y 5 to 15 on column 15, so the new path has to turn at least once. A
        // first point equal to the target would mean the search did not see the wall.
        EXPECT_NE(Points(ptPath).front(), (Square{20, 10}));
        StepToEnd(hMonster);
        EXPECT_EQ(SquareOf(hMonster), (Square{20, 10}));
        EXPECT_EQ(Marked({hRoom}, 0x100), Plus(20, 10));
    }
}

TEST_F(StepTest, AccelerationEveryFiveTicks) {
    // The target is 95 squares off, far more than twenty ticks can cover, so the path cannot end
    // and disturb the velocities being read.
    UNIT_STRUCT* hPlayer = Walker(UNIT_PLAYER, 0, 5, 5, 100, 5);
    PATH_STRUCT* ptPath = PathWorld::Path(hPlayer);
    PathSetMaxVelocity(ptPath, 2300);
    PathSetAcceleration(ptPath, 100);
    /* Every tick is seen: an addition every fourth tick would read the
     * same at ticks 5, 10 and 15. */
    std::vector<int32_t> vSeen;
    for (int32_t nTick = 1; nTick <= 15; ++nTick) {
        ASSERT_TRUE(PathStepUnit(hPlayer, 0));
        vSeen.push_back(PathGetVelocity(ptPath));
    }
    // 100 is added on ticks 5 and 10. On tick 15 the sum would be 2348, which is cut to the
    // maximum of 2300, and reaching the maximum also sets the acceleration back to 0.
    EXPECT_EQ(vSeen, (std::vector<int32_t>{2048, 2048, 2048, 2048, 2148, 2148, 2148, 2148, 2148, 2248, 2248, 2248,
                                           2248, 2248, 2300}));
    EXPECT_EQ(PathGetAcceleration(ptPath), 0);

    PathSetAcceleration(ptPath, -3000);
    // Five ticks are sure to contain one addition wherever the count stands. 2300 - 3000 would be
    // -700, and the velocity is held at 0 instead.
    for (int32_t nTick = 0; nTick < 5; ++nTick) {
        PathStepUnit(hPlayer, 0);
    }
    EXPECT_EQ(PathGetVelocity(ptPath), 0) << "never below 0";
}

TEST_F(StepTest, SpeedOfZeroOrLessIs1024) {
    uint32_t adwMoved[3] = {};
    const int32_t anSpeeds[3] = {1024, 0, -7};
    for (int32_t ii = 0; ii < 3; ++ii) {
        // Each unit walks in a row of its own, five squares from the next, so that their
        // footprints never touch and the three distances differ only by the speed argument.
        UNIT_STRUCT* hPlayer = Walker(UNIT_PLAYER, 0, 5, 10 + 5 * ii, 30, 10 + 5 * ii);
        uint32_t dwBefore = PathGetFixedX(PathWorld::Path(hPlayer));
        PathStepUnit(hPlayer, anSpeeds[ii]);
        adwMoved[ii] = PathGetFixedX(PathWorld::Path(hPlayer)) - dwBefore;
    }
    // At the starting velocity of 2048 and speed 1024, a move along one axis covers 0x8000, half a
    // square. The other velocities in these tests scale from this: 8192 gives two squares.
    EXPECT_EQ(adwMoved[0], 0x8000u);
    EXPECT_EQ(adwMoved[1], adwMoved[0]);
    EXPECT_EQ(adwMoved[2], adwMoved[0]);
}

TEST_F(StepTest, AnOvershootLandsOnThePointsCentre) {
    UNIT_STRUCT* hPlayer = m_tWorld.AddPlayer(10, 10, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hPlayer);
    PathSetVelocity(ptPath, 3000); /* 0.52 squares a tick on each axis */
    ptPath->tPoints[0] = {12, 12};
    ptPath->tPoints[1] = {12, 14};
    ptPath->nNumPoints = 2;
    ptPath->dwFlags |= PATH_ACTIVE_MASK;
    sPathStepAdvance(ptPath, 1, 1);
    int32_t nTicks = 0;
    // Runs until the first of the two points is used up. Each tick covers about 0.518 squares on
    // an axis, so three ticks make 1.55 and the fourth would make 2.07, past the two squares
    // needed.
    while (PathGetCurrentPoint(ptPath) == 0) {
        ASSERT_TRUE(PathStepUnit(hPlayer, 0));
        ASSERT_LT(++nTicks, 10);
    }
    EXPECT_EQ(nTicks, 4);
    EXPECT_EQ(PathGetFixedX(ptPath), Fixed(12));
    EXPECT_EQ(PathGetFixedY(ptPath), Fixed(12)) << "exactly on the centre, not past it";
    EXPECT_EQ(PathGetTargetDirection(ptPath), 8) << "turning toward the next point, +y";
    EXPECT_EQ(ptPath->nVectorX, 0);
    // 4096 is a component of full length: the vector now points straight along +y, worked out from
    // the centre the unit was put on. Any overshoot left on x would have tilted it.
    EXPECT_EQ(ptPath->nVectorY, 4096);
}

TEST_F(StepTest, SubStepsOfAFastMoveAndTheSquaresEntered) {
    /* 1.5 squares on x a tick: two sub-steps of 0.75, each entering a square. */
    UNIT_STRUCT* hMonster = m_tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 10, 10, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
    PathSetType(ptPath, PATH_TYPE_IDASTAR);
    ptPath->tPoints[0] = {30, 10};
    ptPath->nNumPoints = 1;
    ptPath->nCurrentPoint = 0;
    ptPath->dwFlags |= PATH_ACTIVE_MASK;
    // The vector is written by hand in place of a call to sPathStepAdvance, which makes the
    // displacement exact and independent of where the point lies.
    ptPath->nVectorX = 4096;
    ptPath->nVectorY = 0;
    // Distance goes with velocity times speed. 0x18000 at speed 64 is three times 2048 at 1024, so
    // the tick covers three halves of a square.
    PathSetVelocity(ptPath, 0x18000);
    ASSERT_TRUE(PathStepUnit(hMonster, 64));
    // 12.0 is the lowest position that still belongs to square 12, so the second sub-step just
    // enters it. The first one ends at 11.25, in square 11.
    EXPECT_EQ(PathGetFixedX(ptPath), 12u << 16) << "10.5 + 1.5";
    GAMECOORD_STRUCT* ptSteps = nullptr;
    ASSERT_EQ(PathGetSavedSteps(ptPath, &ptSteps), 2);
    EXPECT_EQ(ptSteps[0].wX, 11);
    EXPECT_EQ(ptSteps[1].wX, 12);
    EXPECT_EQ(PathGetLastSavedStepX(ptPath), 12);
    EXPECT_NE(PathTestMoved(ptPath), 0u);
}

TEST_F(StepTest, SubStepsHalveBothAxesWhicheverIsTheLonger) {
    /* Each halving, for the longer x or the longer y, halves both
     * components: halving only the longer one would enter (11, 11) first
     * in both cases. */
    const struct {
        const char* szName;
        FRACCOORD_STRUCT tStart;
        int32_t nVectorX;
        int32_t nVectorY;
        std::vector<Square> vEntered;
    } atCases[] = {
        /* (1.5, 0.25): sub-steps of (0.75, 0.125) from (10.5, 10.8125). */
        {"x the longer", {0xA8000, 0xAD000}, 4096, 683, {{11, 10}, {12, 11}}},
        /* (0.75, 1.5): sub-steps of (0.375, 0.75) from (10.5, 10.5). */
        {"y the longer", {0xA8000, 0xA8000}, 2048, 4096, {{10, 11}, {11, 12}}},
    };
    for (const auto& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 8, 8);
        UNIT_STRUCT* hMonster = tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 10, 10, hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
        PathSetType(ptPath, PATH_TYPE_IDASTAR);
        // Moves the unit within its square only. Both starts lie in square (10, 10), where
        // AddMover placed it, so its footprint and its position still agree.
        ptPath->tGameCoord = tCase.tStart;
        ptPath->tPoints[0] = {30, 30};
        ptPath->nNumPoints = 1;
        ptPath->nCurrentPoint = 0;
        ptPath->dwFlags |= PATH_ACTIVE_MASK;
        ptPath->nVectorX = tCase.nVectorX;
        ptPath->nVectorY = tCase.nVectorY;
        PathSetVelocity(ptPath, 0x18000);
        // For the first case the sub-steps end at about (11.25, 10.94) and (12.0, 11.06), so y
        // changes square only on the second. For the other they end at (10.875, 11.25) and (11.25,
        // 12.0).
        ASSERT_TRUE(PathStepUnit(hMonster, 64));
        GAMECOORD_STRUCT* ptSteps = nullptr;
        int32_t nSteps = PathGetSavedSteps(ptPath, &ptSteps);
        std::vector<Square> vEntered;
        for (int32_t ii = 0; ii < nSteps; ++ii) {
            vEntered.push_back({ptSteps[ii].wX, ptSteps[ii].wY});
        }
        EXPECT_EQ(vEntered, tCase.vEntered);
    }
}

TEST_F(StepTest, TheLengthBudgetCountsTicksThatChangeSquareExceptForKnockbacks) {
    /* Six squares east: at half a square a tick six ticks change square, at
     * two squares a tick three (each once, however many squares it
     * enters). Knockbacks leave the budget alone. */
    const struct {
        int32_t eType;
        int32_t nVelocity;
        uint8_t bDistBefore;
        uint8_t bDistAfter;
    } atCases[] = {
        {PATH_TYPE_ASTAR, 2048, 10, 4},
        {PATH_TYPE_ASTAR, 8192, 10, 7},
        {PATH_TYPE_ASTAR, 2048, 2, 0},
        {PATH_TYPE_KNOCKBACK_SERVER, 2048, 10, 10},
        {PATH_TYPE_KNOCKBACK_CLIENT, 2048, 10, 10},
    };
    for (const auto& tCase : atCases) {
        SCOPED_TRACE(testing::Message() << "type " << tCase.eType << ", velocity " << tCase.nVelocity << ", from "
                                        << static_cast<int32_t>(tCase.bDistBefore));
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 8, 8);
        UNIT_STRUCT* hPlayer = tWorld.AddPlayer(10, 10, hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hPlayer);
        PathSetType(ptPath, tCase.eType);
        PathSetVelocity(ptPath, tCase.nVelocity);
        PathSetDist(ptPath, tCase.bDistBefore);
        ptPath->tPoints[0] = {16, 10};
        ptPath->nNumPoints = 1;
        ptPath->dwFlags |= PATH_ACTIVE_MASK;
        sPathStepAdvance(ptPath, 1, 1);
        // At half a square a tick the unit goes 10.5, 11.0, 11.5 and so on, so only every second
        // tick enters a new square. At two squares a tick it goes 12.5, 14.5, 16.5, and each tick
        // counts once.
        StepToEnd(hPlayer);
        // Checked for the budget of 2 as well: it is used up after two squares, yet the walk still
        // goes all the way to 16. The budget then stays at 0, where a plain uint8_t subtraction of
        // 6 would have wrapped to 252.
        EXPECT_EQ(SquareOf(hPlayer), (Square{16, 10}));
        EXPECT_EQ(PathGetDist(ptPath), tCase.bDistAfter);
    }
}

TEST_F(StepTest, AReversedFacingIsHalfATurnFromTheMotion) {
    /* +y is direction 8 and -x 24; knockbacks (bit 0x200) face the other
     * way, 32 steps round. */
    const struct {
        int32_t eType;
        Square tPoint;
        int32_t nFacing;
    } atCases[] = {
        {PATH_TYPE_ASTAR, {10, 16}, 8},
        {PATH_TYPE_KNOCKBACK_SERVER, {10, 16}, 40},
        {PATH_TYPE_KNOCKBACK_CLIENT, {4, 10}, 56},
    };
    for (const auto& tCase : atCases) {
        SCOPED_TRACE(testing::Message() << "type " << tCase.eType);
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 8, 8);
        UNIT_STRUCT* hPlayer = tWorld.AddPlayer(10, 10, hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hPlayer);
        PathSetType(ptPath, tCase.eType);
        ptPath->tPoints[0] = {static_cast<uint16_t>(tCase.tPoint.nX), static_cast<uint16_t>(tCase.tPoint.nY)};
        ptPath->nNumPoints = 1;
        ptPath->dwFlags |= PATH_ACTIVE_MASK;
        sPathStepAdvance(ptPath, 1, 1);
        ASSERT_TRUE(PathStepUnit(hPlayer, 0));
        // A full turn has 64 directions. The reversed cases are 8 + 32 = 40 and 24 + 32 = 56, both
        // below 64, so no wrapping is involved.
        EXPECT_EQ(PathGetTargetDirection(ptPath), tCase.nFacing);
    }
}

TEST_F(StepTest, AFastDiagonalMoveEndsOnItsDestinationSquare) {
    /* Halving (-0x10F81, 0x10F80) drops a bit on each axis: two whole
     * sub-steps would end one unit past the destination on x and one short
     * of it on y, in square (9, 19) instead of (10, 20), and the walk would
     * go on past it. The last sub-step is the exact remainder. */
    UNIT_STRUCT* hMonster = m_tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 11, 18, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
    PathSetType(ptPath, PATH_TYPE_IDASTAR);
    // Chosen so that the displacement ends on the lowest unit of a square on both axes: 0xB0F81 -
    // 0x10F81 is 0xA0000 and 0x12F080 + 0x10F80 is 0x140000. A single unit less on either axis
    // would already be square 9 or 19.
    ptPath->tGameCoord = {0xB0F81, 0x12F080};
    ptPath->tPoints[0] = {2, 27};
    ptPath->nNumPoints = 1;
    ptPath->nCurrentPoint = 0;
    ptPath->dwFlags |= PATH_ACTIVE_MASK;
    ptPath->nVectorX = -2896;
    ptPath->nVectorY = 2896;
    // The tick comes to about 69504.7 units along each axis. Rounded down this is -69505
    // (-0x10F81) on x but 69504 (0x10F80) on y, which is why the two parts of the displacement
    // differ by one.
    PathSetVelocity(ptPath, 0x18001);
    ASSERT_TRUE(PathStepUnit(hMonster, 64));
    EXPECT_EQ(PathGetFixedX(ptPath), 0xA0000u);
    EXPECT_EQ(PathGetFixedY(ptPath), 0x140000u);
    GAMECOORD_STRUCT* ptSteps = nullptr;
    ASSERT_EQ(PathGetSavedSteps(ptPath, &ptSteps), 2);
    EXPECT_EQ(ptSteps[0].wX, 10);
    EXPECT_EQ(ptSteps[0].wY, 19);
    EXPECT_EQ(ptSteps[1].wX, 10);
    EXPECT_EQ(ptSteps[1].wY, 20);
}

TEST_F(StepTest, AMonsterThatOpensDoorsIsStoppedByOneWhileStepping) {
    PathWorld::PaintRect(m_hRoom, 15, 0, 1, 40, COLLIDE_WALK);
    // Opens a gap of one square in a wall that spans the whole height of the room. With the wall
    // bit gone and the door bit painted, the door is the only way through and the only thing that
    // can stop the unit there.
    CollisionClearMask(m_hRoom, 15, 10, COLLIDE_WALK);
    PathWorld::Paint(m_hRoom, 15, 10, COLLIDE_DOOR);
    UNIT_STRUCT* hMonster = Walker(UNIT_MONSTER, kSmallDoorMonster, 10, 10, 20, 10);
    EXPECT_EQ(Points(PathWorld::Path(hMonster)), (std::vector<Square>{{20, 10}})) << "the search goes through the door";
    StepToEnd(hMonster);
    // The search accepted the door square but the step did not enter it, so the unit ends right
    // beside the door. Searching and stepping therefore must not be assumed to test the same bits.
    EXPECT_EQ(SquareOf(hMonster), (Square{14, 10}));
}

TEST_F(StepTest, AMissileIsStoppedOnlyByWalkAndMissileBits) {
    UNIT_STRUCT* hMissile = m_tWorld.AddMover(UNIT_MISSILE, kOneSquareMissile, 10, 10, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hMissile);
    PathSetCollisionMask(ptPath, 0x1C05 | 0x100);
    PathWorld::Paint(m_hRoom, 12, 10, COLLIDE_MONSTER | COLLIDE_UNIT);
    PathWorld::Paint(m_hRoom, 16, 10, COLLIDE_MISSILE);
    ptPath->tPoints[0] = {30, 10};
    ptPath->nNumPoints = 1;
    ptPath->dwFlags |= PATH_ACTIVE_MASK;
    sPathStepAdvance(ptPath, 1, 1);
    uint16_t wMet = 0;
    // The cache is read after each tick that left points, and the bits are added up. The tick that
    // ends the walk is not included, so a monster bit in wMet proves that such a square was met
    // while the missile kept going.
    while (PathStepUnit(hMissile, 0)) {
        wMet = static_cast<uint16_t>(wMet | PathGetCollisionCache(ptPath));
    }
    EXPECT_EQ(SquareOf(hMissile), (Square{15, 10}));
    EXPECT_NE(wMet & COLLIDE_MONSTER, 0) << "met on the way, not stopped";
}

TEST_F(StepTest, AMissileLeavingEveryRoomLosesItsPoints) {
    UNIT_STRUCT* hMissile = m_tWorld.AddMover(UNIT_MISSILE, kOneSquareMissile, 38, 10, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hMissile);
    ptPath->tPoints[0] = {60, 10};
    ptPath->nNumPoints = 1;
    // The point lies beyond the last room and the flag lets the path go there, so it is the lack
    // of a room, and not a collision bit, that ends this walk.
    ptPath->dwFlags |= PATH_ACTIVE_MASK | PATH_OUTSIDE_ROOM_MASK;
    sPathStepAdvance(ptPath, 1, 1);
    // From 38.5 the missile goes to 39.0 and 39.5. The third tick would reach 40.0, where no room
    // is, so it is refused and does not count.
    EXPECT_EQ(StepToEnd(hMissile), 2);
    EXPECT_EQ(PathGetNumPoints(ptPath), 0);
    EXPECT_EQ(PathGetFixedX(ptPath), Fixed(39)) << "it stays where it was";
    EXPECT_EQ(PathGetRoom(ptPath), m_hRoom);
}

TEST_F(StepTest, AFollowerSearchesAgainWhenItsTargetMovedMoreThanFive) {
    UNIT_STRUCT* hPlayer = m_tWorld.AddPlayer(30, 10, m_hRoom);
    UNIT_STRUCT* hMonster = m_tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 5, 10, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
    PathSetType(ptPath, PATH_TYPE_ASTAR);
    PathSetDistCounter(ptPath, 200);
    PathSetTarget(ptPath, hPlayer);
    ASSERT_GT(PathFindPath(ptPath, hMonster), 0);
    ASSERT_EQ(PathGetGoalY(ptPath), 10);

    PathMoveUnitToSquare(PathWorld::Path(hPlayer), hPlayer, m_hRoom, 30, 15);
    ASSERT_TRUE(PathStepUnit(hMonster, 0));
    EXPECT_EQ(PathGetGoalY(ptPath), 10) << "5 squares: the old path stands";
    // The distance is taken from where the target stood at the last search, (30, 10), and not from
    // the last tick. Otherwise this move would be just one square, and a target walking slowly
    // would never cause a new search.
    PathMoveUnitToSquare(PathWorld::Path(hPlayer), hPlayer, m_hRoom, 30, 16);
    ASSERT_TRUE(PathStepUnit(hMonster, 0));
    EXPECT_EQ(PathGetGoalY(ptPath), 16) << "6 squares: searched again";
    EXPECT_EQ(ptPath->tPrevTargetCoord.wY, 16);

    EXPECT_EQ(PathIsAtTarget(hMonster), 0);
    // The target is about 25 squares away, well within 100, so the follower counts as arrived
    // where it is, and the next step drops the points it still had.
    PathSetStopDistance(ptPath, 100);
    EXPECT_EQ(PathIsAtTarget(hMonster), 1);
    EXPECT_EQ(PathStepUnit(hMonster, 0), 0) << "within the stop distance it stops";
    EXPECT_EQ(PathGetNumPoints(ptPath), 0);
}

TEST_F(StepTest, ReachingTheLastPointExactlyZeroesTheVelocity) {
    UNIT_STRUCT* hPlayer = m_tWorld.AddPlayer(10, 10, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hPlayer);
    // The only point is the square the unit already stands on, in its centre. The advance
    // therefore has nothing to aim at: it moves the index past the last point and stops the unit.
    ptPath->tPoints[0] = {10, 10};
    ptPath->nNumPoints = 1;
    EXPECT_EQ(sPathStepAdvance(ptPath, 1, 1), 1);
    EXPECT_EQ(PathGetVelocity(ptPath), 0);
    EXPECT_EQ(PathGetCurrentPoint(ptPath), 1);
    // A null unit counts as being at its target, so a caller that waits for arrival does not wait
    // forever.
    EXPECT_EQ(PathIsAtTarget(nullptr), 1);
    PathSetTargetCoord(ptPath, 10, 10);
    EXPECT_EQ(PathIsAtTarget(hPlayer), 1);
}

TEST_F(StepTest, AWalkThatEndsInsideTheLastSquareStopsTheUnitAndTheHostsVelocityForcesTheNextRepath) {
    /* One point three squares away at half a square a tick. Toward +x the
     * last tick starts on the point's square (13.0) and ends on its centre
     * without leaving it: the point advance finds the unit on the centre
     * and ends the walk with the velocity at 0. Toward -x the last tick
     * starts in square 11 and crosses into 10: the crossing counts the
     * point, no advance follows, and the velocity stays. */
    const struct {
        const char* szName;
        int32_t nFromX;
        int32_t nToX;
        int32_t nVelocityAfter;
        int32_t nAutoRepathCallsToRepath;
    } atCases[] = {
        {"+x, inside the square", 10, 13, 0, 1},
        {"-x, into the square", 13, 10, 2048, 2},
    };
    for (const auto& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 8, 8);
        UNIT_STRUCT* hPlayer = tWorld.AddPlayer(tCase.nFromX, 10, hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hPlayer);
        PathSetType(ptPath, PATH_TYPE_ASTAR);
        PathSetAutoRepath(hPlayer, 1);
        PathSetTargetCoord(ptPath, static_cast<uint16_t>(tCase.nToX), 10);
        ASSERT_EQ(PathFindPath(ptPath, hPlayer), 1);
        ASSERT_EQ(Points(ptPath), (std::vector<Square>{{tCase.nToX, 10}}));

        // Toward +x the ticks end at 11.0, 11.5, 12.0, 12.5, 13.0 and 13.5, and toward -x at 13.0,
        // 12.5, 12.0, 11.5, 11.0 and 10.5. Both are six ticks, the last of which returns 0.
        EXPECT_EQ(StepToEnd(hPlayer), 5) << "the sixth tick ends the walk";
        EXPECT_EQ(PathGetFixedX(ptPath), Fixed(tCase.nToX));
        EXPECT_EQ(PathGetNumPoints(ptPath), 0);
        EXPECT_EQ(PathTestActive(ptPath), 0u);
        EXPECT_EQ(PathGetVelocity(ptPath), tCase.nVelocityAfter);
        EXPECT_EQ(PathIsAtTarget(hPlayer), 1);

        /* The host gives the next target and its velocity, then asks for
         * automatic re-paths each tick: a velocity that changed forces the
         * first one, else it waits for the counter. */
        hPlayer->eMode = 1;
        PathSetTargetCoord(ptPath, 20, 12);
        // After the +x walk this changes the velocity from 0 to 2048, so the first call searches.
        // After the -x walk it was 2048 already, nothing changes, and the search comes one call
        // later.
        PathSetVelocity(ptPath, 2048);
        int32_t nCalls = 0;
        // The limit of 5 keeps a re-path that never comes from hanging the test; the count below
        // then fails instead.
        while (PathGetNumPoints(ptPath) == 0 && nCalls < 5) {
            PathDoAutoRepath(hPlayer);
            ++nCalls;
        }
        EXPECT_EQ(nCalls, tCase.nAutoRepathCallsToRepath);
        EXPECT_EQ(hPlayer->eMode, 2) << "the re-path walks";
        EXPECT_EQ(Points(ptPath).back(), (Square{20, 12}));
    }
}

TEST_F(StepTest, Placements) {
    ROOM_STRUCT* hNext = m_tWorld.AddRoom(8, 0, 4, 8, {m_hRoom});
    UNIT_STRUCT* hPlayer = m_tWorld.AddPlayer(10, 10, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hPlayer);
    PathSetType(ptPath, PATH_TYPE_ASTAR);
    PathSetTargetCoord(ptPath, 20, 20);
    ASSERT_GT(PathFindPath(ptPath, hPlayer), 0);

    // The unit argument is null here and in the placements below, yet the player itself moves: its
    // room lists and footprint change too, so the unit is taken from the path.
    EXPECT_EQ(PathPlaceUnitStop(ptPath, nullptr, hNext, 50, 12), 1);
    EXPECT_EQ(SquareOf(hPlayer), (Square{50, 12}));
    EXPECT_EQ(PathGetRoom(ptPath), hNext);
    EXPECT_EQ(RoomUnits(hNext), std::vector<UNIT_STRUCT*>{hPlayer});
    EXPECT_TRUE(RoomUnits(m_hRoom).empty());
    EXPECT_EQ(Marked({m_hRoom, hNext}, 0x80), Plus(50, 12));
    EXPECT_EQ(PathGetNumPoints(ptPath), 0);
    EXPECT_EQ(PathTestActive(ptPath), 0u);

    PathWorld::Paint(m_hRoom, 30, 30, COLLIDE_WALK);
    // The cross around (30, 31) has its top square on the wall at (30, 30). A refused placement
    // must leave position, room and footprint as they were, which the next two checks confirm.
    EXPECT_EQ(PathTryPlaceUnit(ptPath, nullptr, m_hRoom, 30, 31), 0) << "the plus would touch the wall";
    EXPECT_EQ(SquareOf(hPlayer), (Square{50, 12}));
    EXPECT_EQ(Marked({m_hRoom, hNext}, 0x80), Plus(50, 12)) << "the footprint is back";
    // Two squares lower the top of the cross is (30, 32), clear of the wall, so the same call
    // succeeds and moves the unit back to the first room.
    EXPECT_EQ(PathTryPlaceUnit(ptPath, nullptr, m_hRoom, 30, 33), 1);
    EXPECT_EQ(PathGetRoom(ptPath), m_hRoom);
    EXPECT_EQ(Marked({m_hRoom, hNext}, 0x80), Plus(30, 33));

    EXPECT_EQ(PathPlaceUnitRepath(ptPath, nullptr, m_hRoom, 20, 20), 1);
    EXPECT_EQ(ptPath->nRepathCounter, 15);
    EXPECT_EQ(PathGetFixedX(ptPath), Fixed(20));

    UNIT_STRUCT* hHorse = m_tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 52, 14, hNext);
    // Puts the horse off its centre but still in square 52, as 0x8000 + 0x1234 is below 0x10000.
    // The rider must take over this exact position; being placed on the square's centre would fail
    // the comparison.
    PathWorld::Path(hHorse)->tGameCoord.dwX += 0x1234;
    ptPath->dwFlags |= PATH_OUTSIDE_ROOM_MASK;
    PathMoveRiderWithHorse(hPlayer, hHorse);
    EXPECT_EQ(PathGetFixedX(ptPath), PathGetFixedX(PathWorld::Path(hHorse)));
    EXPECT_EQ(PathGetRoom(ptPath), hNext);
    EXPECT_NE(PathTestMoved(ptPath), 0u);

    // Cleared first, because the earlier placements have changed rooms too and the flag checked
    // below has to come from PathStepLeaveRoom.
    PathSetRoomChanged(ptPath, 0);
    PathStepLeaveRoom(ptPath);
    EXPECT_EQ(PathGetFixedX(ptPath), 0u);
    EXPECT_EQ(PathGetScreenX(ptPath), 0);
    EXPECT_EQ(PathGetPrevRoom(ptPath), hNext);
    EXPECT_NE(PathTestRoomChanged(ptPath), 0u);
    // The rider is gone from the room's list, while the horse it shared the position with remains.
    EXPECT_EQ(RoomUnits(hNext), std::vector<UNIT_STRUCT*>{hHorse});
}

TEST_F(StepTest, AStopWithoutPointsCentresTheUnit) {
    UNIT_STRUCT* hPlayer = m_tWorld.AddPlayer(10, 10, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hPlayer);
    // Off the centre by an eighth of a square. With no points to walk to, the step does not just
    // return 0, it also puts the unit back on the centre of its square.
    ptPath->tGameCoord.dwX += 0x2000;
    EXPECT_EQ(PathStepUnit(hPlayer, 0), 0);
    EXPECT_EQ(PathGetFixedX(ptPath), Fixed(10));
    EXPECT_EQ(PathStepUnit(nullptr, 0), 0);
}

using StepDeathTest = StepTest;

TEST_F(StepDeathTest, TenSquaresInOneTickAndLandingNowhere) {
    UNIT_STRUCT* hPlayer = Walker(UNIT_PLAYER, 0, 5, 10, 30, 10);
    PATH_STRUCT* ptPath = PathWorld::Path(hPlayer);
    // 2048 is half a square a tick, so this is ten squares in one tick, more entered squares than
    // the saved steps have room for.
    PathSetVelocity(ptPath, 10 * 4096);
    EXPECT_QUORL_FATAL_ASSERT(PathStepUnit(hPlayer, 0), "ptPath->nSteps < MAX_STEP_LEN", kStepSource);
    // Square (70, 70) lies in no room. A landing there fails the first check, which lets through
    // only the zero coordinate or a square some room holds.
    EXPECT_QUORL_FATAL_ASSERT(
        PathPlaceUnitStop(ptPath, nullptr, m_hRoom, 70, 70),
        "COORD_TEST_EQUAL(tDest, sgctZeroGameCoord) || DungeonFindRoomGame( hRoomDest, tDest.wX, tDest.wY )",
        kStepSource);
    // With this flag set the landing gets past that check and fails a later one: a unit without a
    // room must be a missile or stand at position zero.
    ptPath->dwFlags |= PATH_OUTSIDE_ROOM_MASK;
    EXPECT_QUORL_FATAL_ASSERT(PathPlaceUnitStop(ptPath, nullptr, m_hRoom, 70, 70),
                              "hRoomDest || (ptPath->dwFlags & PATH_MISSILE_MASK) || ( "
                              "!FRACTIONAL_TO_GAMESQUARE(ptPath->tGameCoord.dwX) && "
                              "!FRACTIONAL_TO_GAMESQUARE(ptPath->tGameCoord.dwY) )",
                              kStepSource);
}

}  // namespace
}  // namespace pathtest
