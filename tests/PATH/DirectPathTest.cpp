/* The path types that walk no graph, on painted collision maps: the line
 * trace, the toward walk and its end rule, toward-then-A*, the detours and
 * two legs, straight, both knockbacks, and the missile layouts. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COLLISN/Collision.h"
#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "PATH/PathWorld.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace pathtest {
namespace {

// Source name the fatal-assert checks below expect next to the expression text. Asserts raised in
// the wall follower carry another name, so that check spells its own.
constexpr const char* kTowardSource = "PATH\\PathToward";

// GoogleTest builds a new fixture object for each test, so paint and units never carry over from
// one test to the next. Tests that loop over cases inside one body get no such reset: they either
// build a local PathWorld per case or make each unit leave the room.
class DirectPathTest : public testing::Test {
protected:
    // Has to be declared before m_hRoom, whose initializer calls into it; members are initialized
    // in declaration order.
    PathWorld m_tWorld;
    // Room sizes are in tiles of 5 squares, so this room covers squares 0 to 39 on both axes. That
    // is why (30, 20) counts as inside and (50, 20) as outside in the missile tests.
    ROOM_STRUCT* m_hRoom = m_tWorld.AddRoom(0, 0, 8, 8);

    /* A one-square monster searching with the given type. */
    UNIT_STRUCT* Monster(int32_t nX, int32_t nY, int32_t eType, ROOM_STRUCT* hRoom = nullptr) {
        // Without an explicit room the unit goes into the fixture's own; a caller with a local
        // world has to pass that world's room.
        UNIT_STRUCT* hUnit = m_tWorld.AddMover(UNIT_MONSTER, kSmallMonster, nX, nY, hRoom ? hRoom : m_hRoom);
        PathSetType(PathWorld::Path(hUnit), eType);
        return hUnit;
    }

    // Runs the full finder: the target square is stored on the path first, because PathFindPath
    // takes no target argument. Returns the number of points laid, 0 for no path. The unit itself
    // does not move, so a test can search again from the same square after painting more
    // obstacles.
    static int32_t Find(UNIT_STRUCT* hUnit, int32_t nX, int32_t nY) {
        PATH_STRUCT* ptPath = PathWorld::Path(hUnit);
        PathSetTargetCoord(ptPath, static_cast<uint16_t>(nX), static_cast<uint16_t>(nY));
        return PathFindPath(ptPath, hUnit);
    }

    /* The request the finder would build, for calling a type's function
     * directly; the unit's own footprint is lifted for good. */
    static PATHINFO_STRUCT Request(UNIT_STRUCT* hUnit, int32_t nTargetX, int32_t nTargetY, int32_t nDistMax) {
        PATH_STRUCT* ptPath = PathWorld::Path(hUnit);
        // A caller that goes on using the map has to put the footprint back itself, as the point
        // limit test does with PathAddUnitFootprint.
        PathRemoveUnitFootprint(hUnit, 1);
        PATHINFO_STRUCT tInfo{};
        tInfo.tStartCoord = PathMakeCoord(PathGetX(ptPath), PathGetY(ptPath));
        tInfo.tTargetCoord = PathMakeCoord(nTargetX, nTargetY);
        tInfo.hRoomStart = ptPath->hRoom;
        // Start and target share the unit's room, so the request only fits targets inside that
        // room.
        tInfo.hRoomTarget = ptPath->hRoom;
        // Goal distance 1 is the setting under which a line blocked 3 squares short on an axis
        // still counts as reached.
        tInfo.bGoalDist = 1;
        tInfo.nDistMax = nDistMax;
        // Copied from the path at this moment, so PathSetType has to come before Request, not
        // after it.
        tInfo.ePathType = ptPath->eType;
        tInfo.nCollisionPattern = ptPath->nCollisionPattern;
        tInfo.dwCollisionMask = ptPath->dwCollisionMask;
        tInfo.ptPath = ptPath;
        ptPath->tTargetCoord = tInfo.tTargetCoord;
        // The type's function is called without the finder round it, so the index and count left
        // by an earlier search are cleared here.
        ptPath->nCurrentPoint = 0;
        ptPath->nNumPoints = 0;
        return tInfo;
    }
};

/* ---- The line trace ---------------------------------------------------------------- */

TEST_F(DirectPathTest, TheLineTraceLeavesASquareUntestedWhenAMinorStepBringsTheErrorToZero) {
    /* From (10, 10) to (13, 11): the minor step at x 11 leaves the error at
     * 0, so (11, 11) is never tested; nor is (13, 12), one past the end on
     * the minor axis after the last step. To (11, 13), y major, the same
     * with the axes exchanged: (11, 11) and (12, 13) stay untested. */
    const struct {
        const char* szName;
        Square tTo;
        std::vector<Square> vBlocked;
        int32_t nResult;
        // Where the trace leaves its end coordinate: the requested square if it got there,
        // otherwise the last tested free one.
        Square tEnd;
    } atCases[] = {
        {"a free line", {13, 11}, {}, 1, {13, 11}},
        {"the untested square", {13, 11}, {{11, 11}}, 1, {13, 11}},
        {"one past the end", {13, 11}, {{13, 12}}, 1, {13, 11}},
        {"the first square", {13, 11}, {{11, 10}}, 0, {10, 10}},
        {"behind the untested square: the last tested free one", {13, 11}, {{11, 11}, {12, 11}}, 0, {11, 10}},
        {"the end itself", {13, 11}, {{13, 11}}, 0, {12, 11}},
        {"y major: a free line", {11, 13}, {}, 1, {11, 13}},
        {"y major: the untested square", {11, 13}, {{11, 11}}, 1, {11, 13}},
        {"y major: one past the end", {11, 13}, {{12, 13}}, 1, {11, 13}},
        {"y major: the first square", {11, 13}, {{10, 11}}, 0, {10, 10}},
        {"y major: behind the untested square", {11, 13}, {{11, 11}, {11, 12}}, 0, {10, 11}},
        {"y major: the end itself", {11, 13}, {{11, 13}}, 0, {11, 12}},
    };
    for (const auto& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        // A new world per case, since paint is never removed: the (11, 11) blocked in one case
        // would change the result of the next.
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 8, 8);
        for (const Square& tSquare : tCase.vBlocked) {
            PathWorld::Paint(hRoom, tSquare.nX, tSquare.nY, COLLIDE_WALK);
        }
        UNIT_STRUCT* hMonster = tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 10, 10, hRoom);
        // The end is an in-out argument. For (10, 10) to (13, 11) the squares tested are (11, 10),
        // (12, 11) and (13, 11); with (12, 11) blocked the trace returns 0 and tEnd comes back as
        // (11, 10).
        GAMECOORD_STRUCT tEnd = PathMakeCoord(tCase.tTo.nX, tCase.tTo.nY);
        EXPECT_EQ(sPathLineTrace(PathWorld::Path(hMonster), &tEnd, GAMECOORD_STRUCT{10, 10}), tCase.nResult);
        EXPECT_EQ((Square{tEnd.wX, tEnd.wY}), tCase.tEnd);
    }
}

TEST_F(DirectPathTest, TheLineTraceOfEachShapeStopsOnTheLastFreeSquare) {
    const struct {
        Square tEnd;
        Square tBlocked;
        Square tLastFree;
    } atCases[] = {
        {{10, 4}, {10, 6}, {10, 7}},    /* y major, upward */
        {{4, 13}, {6, 12}, {7, 12}},    /* x major, toward -x */
        {{14, 14}, {13, 13}, {12, 12}}, /* the diagonal */
        {{6, 6}, {8, 8}, {9, 9}},
    };
    for (const auto& tCase : atCases) {
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 8, 8);
        UNIT_STRUCT* hMonster = tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 10, 10, hRoom);
        GAMECOORD_STRUCT tEnd = PathMakeCoord(tCase.tEnd.nX, tCase.tEnd.nY);
        // The free run shows that nothing else is in the way. Since it reaches its end, tEnd still
        // holds the full target when the second trace reuses it.
        ASSERT_EQ(sPathLineTrace(PathWorld::Path(hMonster), &tEnd, GAMECOORD_STRUCT{10, 10}), 1);
        PathWorld::Paint(hRoom, tCase.tBlocked.nX, tCase.tBlocked.nY, COLLIDE_WALK);
        EXPECT_EQ(sPathLineTrace(PathWorld::Path(hMonster), &tEnd, GAMECOORD_STRUCT{10, 10}), 0);
        EXPECT_EQ((Square{tEnd.wX, tEnd.wY}), tCase.tLastFree);
    }
}

TEST_F(DirectPathTest, ALineFromASquareToItselfHasReachedItsEnd) {
    /* Tested before it steps: no run round the coordinate range, and the
     * blocked square itself is not tested. */
    UNIT_STRUCT* hMonster = Monster(10, 10, PATH_TYPE_TOWARD);
    PathWorld::Paint(m_hRoom, 10, 10, COLLIDE_WALK);
    GAMECOORD_STRUCT tEnd{10, 10};
    EXPECT_EQ(sPathLineTrace(PathWorld::Path(hMonster), &tEnd, GAMECOORD_STRUCT{10, 10}), 1);
    EXPECT_EQ(tEnd.wX, 10);
    EXPECT_EQ(tEnd.wY, 10);
}

/* ---- Toward ------------------------------------------------------------------------- */

TEST_F(DirectPathTest, TowardWorkedCases) {
    // With (13, 10) blocked and the target at (20, 10), the line stops on (12, 10), the walk
    // sidesteps to (13, 11) and runs east to (19, 11). The last step to (20, 10) would be a turn,
    // so (19, 11) is the final point. With the target at (20, 11) that same eastward run meets it
    // without turning, and the target itself is the final point.
    const struct {
        const char* szName;
        std::vector<Square> vBlocked;
        Square tTarget;
        // Expected points without the start square: the first is the end of the line trace, the
        // later ones are the squares where the walk turns or ends. In the reversal case the target
        // itself is blocked, so the walk passes round it and ends on (20, 11).
        std::vector<Square> vPoints;
    } atCases[] = {
        {"a free line gives the target", {}, {20, 14}, {{20, 14}}},
        {"blocked 3 short on an axis counts as reached (goal distance 1)", {{13, 10}}, {15, 10}, {{12, 10}}},
        {"blocked 4 short walks", {{12, 10}}, {15, 10}, {{11, 10}, {12, 11}, {14, 11}}},
        {"a straight run onto the target ends on it", {{13, 10}}, {20, 11}, {{12, 10}, {13, 11}, {20, 11}}},
        {"reaching the target by a turn ends on the turning point before it",
         {{13, 10}},
         {20, 10},
         {{12, 10}, {13, 11}, {19, 11}}},
        {"a reversal stops the walk",
         {{13, 10}, {13, 11}, {20, 10}},
         {20, 10},
         {{12, 10}, {13, 9}, {20, 9}, {21, 10}, {20, 11}}},
        {"nothing free next to the start", {{11, 9}, {11, 10}, {11, 11}}, {20, 10}, {}},
    };
    for (const auto& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 8, 8);
        for (const Square& tSquare : tCase.vBlocked) {
            PathWorld::Paint(hRoom, tSquare.nX, tSquare.nY, COLLIDE_WALK);
        }
        UNIT_STRUCT* hMonster = tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 10, 10, hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
        EXPECT_EQ(Find(hMonster, tCase.tTarget.nX, tCase.tTarget.nY), static_cast<int32_t>(tCase.vPoints.size()));
        EXPECT_EQ(Points(ptPath), tCase.vPoints);
        // The path is active exactly when it has points; the case with no free square next to the
        // start has to leave it inactive.
        EXPECT_EQ(PathTestActive(ptPath) != 0, !tCase.vPoints.empty());
    }
}

TEST_F(DirectPathTest, TowardTypesThreeAndThirteenWalkTheSameWay) {
    PathWorld::Paint(m_hRoom, 13, 10, COLLIDE_WALK);
    std::vector<Square> vExpected{{12, 10}, {13, 11}, {20, 11}};
    for (int32_t eType : {PATH_TYPE_TOWARD, PATH_TYPE_TOWARD_ANYUNIT, PATH_TYPE_TOWARD_FOLLOW}) {
        UNIT_STRUCT* hMonster = Monster(10, 10, eType);
        PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
        // A stale index from an earlier path: the search has to set it back to 0, or the unit
        // would start beyond the three new points.
        ptPath->nCurrentPoint = 5;
        EXPECT_EQ(Find(hMonster, 20, 11), 3) << eType;
        EXPECT_EQ(Points(ptPath), vExpected) << eType;
        EXPECT_EQ(PathGetCurrentPoint(ptPath), 0);
        // The next pass puts its monster on the same square of the same room, so this one has to
        // leave first.
        PathStepLeaveRoom(ptPath);
    }
}

TEST_F(DirectPathTest, TheDetourSidesTurnTheWalkAndStartAtTheStart) {
    /* Toward a target on +x with 14 steps: the positive side turns the
     * three directions toward +y, the negative one toward -y. */
    const struct {
        int32_t eType;
        // The legs add up to the 14 steps: 6 along y to (20, 26), 5 on the diagonal to (25, 31)
        // and 3 along x to (28, 31). The negative side is the mirror image about y 20, with 20 - 6
        // = 14 and 20 - 11 = 9. Unlike the plain toward walk, the list opens with the start
        // square.
        std::vector<Square> vPoints;
    } atCases[] = {
        {PATH_TYPE_DETOUR_POS, {{20, 20}, {20, 26}, {25, 31}, {28, 31}}},
        {PATH_TYPE_DETOUR_NEG, {{20, 20}, {20, 14}, {25, 9}, {28, 9}}},
    };
    for (const auto& tCase : atCases) {
        UNIT_STRUCT* hMonster = Monster(20, 20, tCase.eType);
        PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
        EXPECT_EQ(Find(hMonster, 30, 20), 4) << tCase.eType;
        EXPECT_EQ(Points(ptPath), tCase.vPoints) << tCase.eType;
        EXPECT_EQ(PathGetCurrentPoint(ptPath), 1) << "the start is passed at once";
        PathStepLeaveRoom(ptPath);
    }
}

TEST_F(DirectPathTest, TwoLegsLeadAwayAndBackFromTheStart) {
    UNIT_STRUCT* hMonster = Monster(20, 20, PATH_TYPE_TWO_LEGS);
    PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
    // More than two points are needed before going on: the checks below read points 0 and 1 and
    // search from index 2.
    ASSERT_GT(Find(hMonster, 30, 20), 2);
    std::vector<Square> vPoints = Points(ptPath);
    EXPECT_EQ(vPoints[0], (Square{20, 20}));
    EXPECT_LT(vPoints[1].nX, 20) << "the first leg leads away from the target";
    // Point 0 is the start as well, so the search for the second leg's beginning skips it; index 1
    // has just been shown to lie west of the start.
    size_t nSecond = 2;
    while (nSecond < vPoints.size() && !(vPoints[nSecond] == Square{20, 20})) {
        ++nSecond;
    }
    ASSERT_LT(nSecond, vPoints.size()) << "the second leg starts again at the start";
    EXPECT_LT(vPoints.back().nY, 20) << "the second leg takes the -2 side";
    // The bias is left at -4 in both runs of this test, also when the second leg takes the +2
    // side. It therefore does not tell which side was used.
    EXPECT_EQ(ptPath->nSideBias, -4);
    PathStepLeaveRoom(ptPath);

    /* The -2 side blocked at the start: the second leg takes the +2 side. */
    PathWorld::PaintMap(m_hRoom, 29, 29, {"###", "...", "..."});
    UNIT_STRUCT* hBlocked = Monster(30, 30, PATH_TYPE_TWO_LEGS);
    ASSERT_GT(Find(hBlocked, 38, 30), 2);
    EXPECT_GT(Points(PathWorld::Path(hBlocked)).back().nY, 30);
    EXPECT_EQ(PathWorld::Path(hBlocked)->nSideBias, -4);
}

// Eighteen squares is the last distance at which A* is tried. From (10, 10) a target at (28, 10)
// gets an A* path, while one at (29, 10) keeps what the toward walk left.
TEST_F(DirectPathTest, TowardAStarTriesAStarOnlyWithinEighteenSquares) {
    /* A cup round the start's way: the toward walk stops at once, A* goes
     * round it. */
    for (int32_t nDistance : {18, 19}) {
        SCOPED_TRACE(nDistance);
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 8, 8);
        // Blocks column x 13 from y 8 to 12. The line stops on (12, 10), and the three squares
        // toward the target, (13, 9), (13, 10) and (13, 11), are all blocked, so the walk has
        // nowhere to go.
        PathWorld::PaintRect(hRoom, 13, 8, 1, 5, COLLIDE_WALK);
        UNIT_STRUCT* hMonster = tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 10, 10, hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
        PathSetType(ptPath, PATH_TYPE_TOWARD_ASTAR);
        ASSERT_GT(Find(hMonster, 10 + nDistance, 10), 0);
        if (nDistance == 18) {
            EXPECT_EQ(Points(ptPath).back(), (Square{28, 10})) << "A* reaches the target";
            EXPECT_GT(PathGetNumPoints(ptPath), 1);
        } else {
            EXPECT_EQ(Points(ptPath), (std::vector<Square>{{12, 10}})) << "the toward walk's point stays";
        }
    }
}

TEST_F(DirectPathTest, TowardAStarKeepsAWalkThatEndsWithinTheGoalDistance) {
    UNIT_STRUCT* hMonster = Monster(10, 10, PATH_TYPE_TOWARD_ASTAR);
    // The target is only 10 squares off, inside the range where A* may run. Getting the same three
    // points as the plain toward type shows that the finished walk was kept.
    PathWorld::Paint(m_hRoom, 13, 10, COLLIDE_WALK);
    EXPECT_EQ(Find(hMonster, 20, 11), 3);
    EXPECT_EQ(Points(PathWorld::Path(hMonster)), (std::vector<Square>{{12, 10}, {13, 11}, {20, 11}}));

    /* A line blocked 3 short of the target already counts as reached: its
     * one square stays, and A* is not tried (it would go round). */
    UNIT_STRUCT* hShort = Monster(10, 20, PATH_TYPE_TOWARD_ASTAR);
    PathWorld::Paint(m_hRoom, 13, 20, COLLIDE_WALK);
    EXPECT_EQ(Find(hShort, 15, 20), 1);
    EXPECT_EQ(Points(PathWorld::Path(hShort)), (std::vector<Square>{{12, 20}}));
}

TEST_F(DirectPathTest, StraightStopsAtTheFirstObstacle) {
    UNIT_STRUCT* hMonster = Monster(20, 10, PATH_TYPE_STRAIGHT);
    PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
    EXPECT_EQ(Find(hMonster, 26, 10), 1);
    EXPECT_EQ(Points(ptPath), (std::vector<Square>{{26, 10}}));
    // Paint adds up over the test: the obstacle at 23 ends the line on 22, and the nearer one at
    // 21 then leaves no free square to go to. Unlike the toward types, this one lays no way round.
    PathWorld::Paint(m_hRoom, 23, 10, COLLIDE_WALK);
    EXPECT_EQ(Find(hMonster, 26, 10), 1);
    EXPECT_EQ(Points(ptPath), (std::vector<Square>{{22, 10}}));
    PathWorld::Paint(m_hRoom, 21, 10, COLLIDE_WALK);
    EXPECT_EQ(Find(hMonster, 26, 10), 0) << "blocked next to the start";
}

// The push follows the line from the attacker through the unit, scaled to n squares and cut toward
// zero on each axis. From (17, 8) to (20, 10) the offset is 3, 2: 4 * 3 / 3 = 4 and 4 * 2 / 3 = 2
// give (24, 12). From (23, 12) the offset is -3, -2, and -8 / 3 gives -2, so y ends on 8; rounding
// down would give 7.
TEST_F(DirectPathTest, TheServerKnockbackPushesAwayFromTheAttacker) {
    /* bDist 6 from an attacker 3 squares west: n = 4 squares east, or the
     * last free square before an obstacle. */
    const struct {
        const char* szName;
        std::vector<Square> vBlocked;
        Square tAttacker;
        int32_t nCount;
        Square tEnd;
    } atCases[] = {
        {"open", {}, {17, 10}, 1, {24, 10}},
        {"an obstacle", {{23, 10}}, {17, 10}, 1, {22, 10}},
        {"diagonal, n dx / m toward zero", {}, {17, 8}, 1, {24, 12}},
        {"pushed toward -x and -y: toward zero, not down", {}, {23, 12}, 1, {16, 8}},
        {"blocked at once", {{21, 10}}, {17, 10}, 0, {20, 10}},
    };
    for (const auto& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 8, 8);
        for (const Square& tSquare : tCase.vBlocked) {
            PathWorld::Paint(hRoom, tSquare.nX, tSquare.nY, COLLIDE_WALK);
        }
        UNIT_STRUCT* hAttacker = tWorld.AddMover(UNIT_MONSTER, kSmallMonster, tCase.tAttacker.nX, tCase.tAttacker.nY,
                                                 hRoom);
        UNIT_STRUCT* hMonster = tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 20, 10, hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
        PathSetType(ptPath, PATH_TYPE_KNOCKBACK_SERVER);
        PathSetDist(ptPath, 6);
        // The attacker goes in as the target unit, which only tells the search which way to push.
        // Afterwards the path holds a plain end square instead, so the unit does not head for its
        // attacker.
        PathSetTarget(ptPath, hAttacker);
        EXPECT_EQ(PathFindPath(ptPath, hMonster), tCase.nCount);
        EXPECT_EQ(PathGetTarget(ptPath), nullptr) << "the end square replaces the target unit";
        EXPECT_EQ((Square{PathGetTargetX(ptPath), PathGetTargetY(ptPath)}), tCase.tEnd);
        // When the push is blocked at once there is no point to compare, yet the target square has
        // still been written, as the unit's own (20, 10).
        if (tCase.nCount) {
            EXPECT_EQ(Points(ptPath), std::vector<Square>{tCase.tEnd});
        }
    }
}

TEST_F(DirectPathTest, TheClientKnockbackGoesToTheGivenSquareOrTheLastFreeOne) {
    UNIT_STRUCT* hMonster = Monster(20, 10, PATH_TYPE_KNOCKBACK_CLIENT);
    PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
    EXPECT_EQ(Find(hMonster, 20, 15), 1);
    EXPECT_EQ(Points(ptPath), (std::vector<Square>{{20, 15}}));
    // The search sets this flag on the path, but painted squares still stop the push: with (20,
    // 14) blocked, the second search below ends on (20, 13).
    EXPECT_NE(ptPath->dwFlags & PATH_IGNORE_COLLISION_MASK, 0u);
    PathWorld::Paint(m_hRoom, 20, 14, COLLIDE_WALK);
    EXPECT_EQ(Find(hMonster, 20, 15), 1);
    EXPECT_EQ(Points(ptPath), (std::vector<Square>{{20, 13}}));
}

TEST_F(DirectPathTest, AStoppedUnitTracesNothing) {
    UNIT_STRUCT* hMonster = Monster(20, 10, PATH_TYPE_STRAIGHT);
    // The same request on a free map gives one point in the straight test above, so the zero
    // velocity alone makes the difference here.
    PathSetVelocity(PathWorld::Path(hMonster), 0);
    EXPECT_EQ(Find(hMonster, 26, 10), 0) << "the trace ends on the current square";
}

/* ---- At most 77 points ------------------------------------------------------------- */

/* A walled map with two staircase corridors from (120, 60): east, every
 * step a turn (SE then E), for the toward walk; west, every step a turn
 * (W then NW), for the first of two legs. The target lies far to the
 * east-south-east. */
class PointLimitTest : public DirectPathTest {
protected:
    // A second world beside the inherited one. The tests of this fixture put their units into
    // m_hBig; m_hRoom plays no part in them.
    PathWorld m_tBig;
    // 56 by 28 tiles are 280 by 140 squares, the extent SetUp paints; the two have to change
    // together.
    ROOM_STRUCT* m_hBig = m_tBig.AddRoom(0, 0, 56, 28);
    // Leaves room for both corridors: east they end on (231, 115), west on (10, 5), each inside
    // the 280 by 140 map.
    static constexpr int32_t kStartX = 120;
    static constexpr int32_t kStartY = 60;
    // Lies beyond the east corridor's last square (231, 115), so no walk can reach it and finish
    // before the step or point limit does.
    static constexpr int32_t kTargetX = 250;
    static constexpr int32_t kTargetY = 120;

    void SetUp() override {
        // Wall first, then carve: painting after the clears would close the corridors again.
        PathWorld::PaintRect(m_hBig, 0, 0, 280, 140, COLLIDE_WALK);
        auto fnClear = [&](int32_t nX, int32_t nY) { CollisionClearMask(m_hBig, nX, nY, COLLIDE_WALK); };
        fnClear(kStartX, kStartY);
        // One straight square east before the stairs begin. It gives the line trace a free square
        // to end on, (121, 60), so the first point of the toward walk is known.
        int32_t nX = kStartX + 1;
        int32_t nY = kStartY;
        fnClear(nX, nY);
        // Runs (122, 61), (123, 61), (124, 62) and so on: y grows on odd steps only, so the
        // direction changes at each square and each step costs a point. The 110 steps exceed the
        // largest step limit tested, 100, so a walk never runs out of corridor first.
        for (int32_t ii = 1; ii <= 110; ++ii) {
            ++nX;
            nY += ii % 2;
            fnClear(nX, nY);
        }
        nX = kStartX;
        nY = kStartY;
        // The mirrored idea with the phases swapped: y falls on even steps, giving (119, 60),
        // (118, 59), (117, 59). The first leg of two legs heads this way because it leads away
        // from the target.
        for (int32_t ii = 1; ii <= 110; ++ii) {
            --nX;
            nY -= 1 - ii % 2;
            fnClear(nX, nY);
        }
    }
};

TEST_F(PointLimitTest, EveryWriterStopsAtSeventySevenPoints) {
    const struct {
        const char* szName;
        int32_t eType;
        int32_t nDistMax;
        // With a turn at each step, the count is the step limit as long as that is at most 77, and
        // 77 beyond it: 40 steps give 40 points, 100 steps give 77.
        int32_t nCount;
    } atCases[] = {
        {"toward, 40 steps", PATH_TYPE_TOWARD, 40, 40},
        {"toward, 100 steps", PATH_TYPE_TOWARD, 100, 77},
        {"toward, 77 steps: the trace's end and the walk's first turn are one point", PATH_TYPE_TOWARD, 77, 77},
        {"two legs, 100 steps", PATH_TYPE_TWO_LEGS, 100, 77},
    };
    for (const auto& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        UNIT_STRUCT* hMonster = m_tBig.AddMover(UNIT_MONSTER, kSmallMonster, kStartX, kStartY, m_hBig);
        PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
        PathSetType(ptPath, tCase.eType);
        // Called after PathSetType, since the request copies the type. Going round the finder lets
        // each case choose its own step limit.
        PATHINFO_STRUCT tInfo = Request(hMonster, kTargetX, kTargetY, tCase.nDistMax);
        int32_t nCount = scpfnPathFunction[tCase.eType].pfnPath(&tInfo);
        EXPECT_EQ(nCount, tCase.nCount);
        std::vector<Square> vPoints;
        // Reads by the returned count: the function was called directly, so the test does not rely
        // on the finder having stored a count on the path.
        for (int32_t ii = 0; ii < nCount; ++ii) {
            vPoints.push_back({ptPath->tPoints[ii].wX, ptPath->tPoints[ii].wY});
        }
        for (size_t ii = 1; ii < vPoints.size(); ++ii) {
            EXPECT_FALSE(vPoints[ii] == vPoints[ii - 1]) << "no square twice in a row, at " << ii;
        }
        // Only the toward type opens with the trace's end; two legs opens with the start square.
        if (tCase.eType == PATH_TYPE_TOWARD) {
            EXPECT_EQ(vPoints[0], (Square{kStartX + 1, kStartY})) << "the trace's end";
            EXPECT_EQ(vPoints[1], (Square{kStartX + 2, kStartY + 1}));
        }
        // Undoes the removal made in Request before the unit leaves, so the room is in order when
        // the next case puts a monster on the same square.
        PathAddUnitFootprint(hMonster);
        PathStepLeaveRoom(ptPath);
    }
}

TEST_F(PointLimitTest, MissileLayoutsStopAtSeventySevenPoints) {
    UNIT_STRUCT* hMissile = m_tBig.AddMover(UNIT_MISSILE, kPointMissile, kStartX, kStartY, m_hBig);
    PATH_STRUCT* ptPath = PathWorld::Path(hMissile);
    PathSetType(ptPath, PATH_TYPE_MISSILE_RANDOM);
    // Large enough that the point limit decides. The random layout makes one leg per two squares
    // plus the starting point, so 255 would give 255 / 2 + 1 = 128 points, cut to 77.
    ptPath->bDistMax = 255;
    PathSetTargetCoord(ptPath, kTargetX, kTargetY);
    SEED_STRUCT tSeed;
    RandomInitSeed(&tSeed, 7);
    // Called directly with a local seed, so the missile's own seed is not involved.
    EXPECT_EQ(PathMissileRandom(ptPath, &tSeed), 77);
    PathSetType(ptPath, PATH_TYPE_MISSILE_CURVE);
    EXPECT_EQ(PathMissileCurve(ptPath), 77);
    PathStepLeaveRoom(ptPath);
}

/* ---- Missiles ------------------------------------------------------------------------ */

TEST_F(DirectPathTest, AMissileFliesToItsTargetAndFlagsAPointOutsideItsRoom) {
    // Covers x 40 to 79 and is linked to the first room, so that a lookup from m_hRoom can find
    // the room of (50, 20).
    ROOM_STRUCT* hEast = m_tWorld.AddRoom(8, 0, 8, 8, {m_hRoom});
    UNIT_STRUCT* hMissile = m_tWorld.AddMover(UNIT_MISSILE, kPointMissile, 10, 10, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hMissile);
    // A stale index, which laying the plain missile path has to reset. The random and curved
    // layouts do not do this, as a later test pins down.
    ptPath->nCurrentPoint = 3;
    EXPECT_EQ(Find(hMissile, 30, 20), 1);
    EXPECT_EQ(Points(ptPath), (std::vector<Square>{{30, 20}}));
    EXPECT_EQ(PathGetCurrentPoint(ptPath), 0);
    EXPECT_NE(PathTestActive(ptPath), 0u);
    EXPECT_EQ(ptPath->dwFlags & PATH_OUTSIDE_ROOM_MASK, 0u);
    // The direction is taken from the missile's exact position, not its square, to the centre of
    // the target square.
    EXPECT_EQ(PathGetDirection(ptPath),
              sPathGetDirectionFine(ptPath->tGameCoord.dwX, ptPath->tGameCoord.dwY, GAMESQUARE_TO_CENTER(30),
                                    GAMESQUARE_TO_CENTER(20)))
        << "the first step is prepared and a missile faces it at once";
    EXPECT_EQ(Find(hMissile, 50, 20), 1);
    // Checks the premise: the square does belong to the neighbouring room, so the flag tested next
    // is set because of the room change and not because no room was found.
    EXPECT_EQ(DungeonFindRoomGame(m_hRoom, 50, 20), hEast);
    EXPECT_NE(ptPath->dwFlags & PATH_OUTSIDE_ROOM_MASK, 0u);

    UNIT_STRUCT* hTarget = m_tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 15, 25, m_hRoom);
    // The unit takes precedence over the (50, 20) left by the last search; its square is looked up
    // when the path is found.
    PathSetTarget(ptPath, hTarget);
    EXPECT_EQ(PathFindPath(ptPath, hMissile), 1);
    EXPECT_EQ(Points(ptPath), (std::vector<Square>{{15, 25}})) << "a target unit gives its square";
}

TEST_F(DirectPathTest, AMissileTargetOnAnAxisGivesNoPathBeforeTheRangeTest) {
    PathWorld tWorld;
    // 200 squares wide, so the missile can stand 150 from x 0. A distance of 100 or more is
    // normally fatal, so returning 0 here proves that the axis test comes first.
    ROOM_STRUCT* hWide = tWorld.AddRoom(0, 0, 40, 8);
    UNIT_STRUCT* hMissile = tWorld.AddMover(UNIT_MISSILE, kPointMissile, 150, 10, hWide);
    PATH_STRUCT* ptPath = PathWorld::Path(hMissile);
    // Set by hand so that the check below shows the failed search clearing the flag, and not
    // merely leaving it unset.
    ptPath->dwFlags |= PATH_ACTIVE_MASK;
    EXPECT_EQ(Find(hMissile, 0, 30), 0) << "150 squares away, but x is 0";
    EXPECT_EQ(PathTestActive(ptPath), 0u);
    // Only 10 squares off on both axes, well within range: the zero y alone makes the search give
    // up.
    EXPECT_EQ(Find(hMissile, 140, 0), 0);
}

TEST_F(DirectPathTest, ARandomMissileWithOneStepIsItsCurrentSquare) {
    UNIT_STRUCT* hMissile = m_tWorld.AddMover(UNIT_MISSILE, kPointMissile, 10, 10, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hMissile);
    PathSetType(ptPath, PATH_TYPE_MISSILE_RANDOM);
    // A leg covers two squares, so a limit of 1 allows 1 / 2 = 0 legs and only the starting point
    // remains. The path still becomes active.
    PathSetDistMax(ptPath, 1);
    RandomInitSeed(&hMissile->tSeed, 99);
    EXPECT_EQ(Find(hMissile, 30, 10), 1);
    EXPECT_EQ(Points(ptPath), (std::vector<Square>{{10, 10}}));
    EXPECT_NE(PathTestActive(ptPath), 0u);
    EXPECT_EQ(RandomGetLow(&hMissile->tSeed), 99u) << "no leg, no draw";
}

TEST_F(DirectPathTest, ARandomMissileDrawsOncePerLegFromTheUnitsSeed) {
    /* Seed 12345, legs toward +x (compass 0): the golden turns of the first
     * five draws, and the seed left five draws on. */
    UNIT_STRUCT* hMissile = m_tWorld.AddMover(UNIT_MISSILE, kPointMissile, 20, 20, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hMissile);
    PathSetType(ptPath, PATH_TYPE_MISSILE_RANDOM);
    PathSetDistMax(ptPath, 10);
    RandomInitSeed(&hMissile->tSeed, 12345);
    // Copied before the search so that the test can make the same draws on its own and compare the
    // two seeds at the end.
    SEED_STRUCT tExpected = hMissile->tSeed;
    std::vector<Square> vExpected{{20, 20}};
    // Turn per draw, in eighths of a circle. Entries 0 to 29 repeat -1, 0, +1; the last two are -1
    // and +1, which keeps left and right equally likely at 11 each, against 10 for straight on.
    constexpr int32_t kTurns[32] = {-1, 0, 1, -1, 0, 1, -1, 0, 1, -1, 0, 1, -1, 0, 1, -1,
                                    0,  1, -1, 0, 1, -1, 0, 1, -1, 0, 1, -1, 0, 1, -1, 1};
    std::vector<uint32_t> vDraws;
    for (int32_t ii = 0; ii < 5; ++ii) {
        uint32_t dwDraw = RandomNext(&tExpected) & 31;
        vDraws.push_back(dwDraw);
        // A turn is taken from the compass direction 0 and not from the previous leg, so turns do
        // not add up: draw 23 gives +1 and (22, 22), then draw 16 gives 0 and the leg runs along
        // +x to (24, 22). The mask turns -1 into direction 7.
        const PATH_DIR_OFFSET_STRUCT& tOffset = sgtPathDirOffsets[(0 + kTurns[dwDraw]) & 7];
        vExpected.push_back({vExpected.back().nX + 2 * tOffset.nX, vExpected.back().nY + 2 * tOffset.nY});
    }
    // A limit of 10 gives 10 / 2 = 5 legs, plus the starting square.
    EXPECT_EQ(Find(hMissile, 40, 20), 6);
    EXPECT_EQ(Points(ptPath), vExpected);
    // Equal seeds show that the search drew exactly once per leg; one draw more or less would put
    // later random results on client and server out of step.
    EXPECT_EQ(RandomGetLow(&hMissile->tSeed), tExpected.dwLow);
    EXPECT_EQ(RandomGetHigh(&hMissile->tSeed), tExpected.dwHigh);
    // The expected points above come from RandomNext itself, so a changed generator would shift
    // both sides alike and go unnoticed. These fixed lists pin the generator as well.
    EXPECT_EQ(vDraws, (std::vector<uint32_t>{23, 16, 23, 29, 24})) << "the golden draws of seed 12345";
    EXPECT_EQ(vExpected, (std::vector<Square>{{20, 20}, {22, 22}, {24, 22}, {26, 24}, {28, 26}, {30, 24}}));
}

TEST_F(DirectPathTest, EachOfTheThirtyTwoDrawsTurnsTheLegAsTheTurnTableSays) {
    /* One leg toward +x (compass 0) from a seed whose first draw gives r:
     * -1, 0, +1 in turn for r 0 to 29, then -1 for 30 and +1 for 31. */
    for (uint32_t dwWanted = 0; dwWanted < 32; ++dwWanted) {
        SCOPED_TRACE(dwWanted);
        uint32_t dwSeed = 1;
        // Has no upper bound: it ends because some small seed is expected to give each of the 32
        // values as its first draw. A generator that never yields one of them would hang the test
        // here.
        for (;; ++dwSeed) {
            SEED_STRUCT tProbe;
            RandomInitSeed(&tProbe, dwSeed);
            if ((RandomNext(&tProbe) & 31) == dwWanted) {
                break;
            }
        }
        // Spells out the rule instead of repeating the table: r 23 gives 23 % 3 - 1 = 1, r 24
        // gives -1. Plain modulo would turn 30 into -1 but 31 into 0, hence the separate case for
        // 31.
        const int32_t nTurn = dwWanted == 30 ? -1 : dwWanted == 31 ? 1 : static_cast<int32_t>(dwWanted % 3) - 1;
        const PATH_DIR_OFFSET_STRUCT& tOffset = sgtPathDirOffsets[nTurn & 7];
        UNIT_STRUCT* hMissile = m_tWorld.AddMover(UNIT_MISSILE, kPointMissile, 20, 20, m_hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hMissile);
        PathSetType(ptPath, PATH_TYPE_MISSILE_RANDOM);
        // Exactly one leg of two squares, so the second point shows the turn of a single draw.
        PathSetDistMax(ptPath, 2);
        RandomInitSeed(&hMissile->tSeed, dwSeed);
        EXPECT_EQ(Find(hMissile, 30, 20), 2);
        EXPECT_EQ(Points(ptPath), (std::vector<Square>{{20, 20}, {20 + 2 * tOffset.nX, 20 + 2 * tOffset.nY}}));
        PathStepLeaveRoom(ptPath);
    }
}

TEST_F(DirectPathTest, TheSameSeedGivesTheSameRandomPathOnClientAndServer) {
    std::vector<Square> vPaths[2];
    // Both passes build the same world from nothing, so the seed is the only source of chance.
    // Anything else that leaked into the layout, such as state kept between searches, would make
    // the paths differ.
    for (auto& vPath : vPaths) {
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 8, 8);
        UNIT_STRUCT* hMissile = tWorld.AddMover(UNIT_MISSILE, kPointMissile, 15, 20, hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hMissile);
        PathSetType(ptPath, PATH_TYPE_MISSILE_RANDOM);
        PathSetDistMax(ptPath, 30);
        RandomInitSeed(&hMissile->tSeed, 0xBEEF);
        // 30 / 2 + 1 = 16 points, with the limit of 30 and not the nearer target deciding the
        // length.
        ASSERT_EQ(Find(hMissile, 25, 30), 16);
        vPath = Points(ptPath);
    }
    EXPECT_EQ(vPaths[0], vPaths[1]);
}

TEST_F(DirectPathTest, TheCurveIsASpiralOfSeventySevenSquaresFromTheCurrentPosition) {
    UNIT_STRUCT* hMissile = m_tWorld.AddMover(UNIT_MISSILE, kPointMissile, 20, 20, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hMissile);
    PathSetType(ptPath, PATH_TYPE_MISSILE_CURVE);
    PathSetDirection(ptPath, 40);
    EXPECT_EQ(Find(hMissile, 30, 30), 77);
    std::vector<Square> vPoints = Points(ptPath);
    EXPECT_EQ(PathGetCurrentPoint(ptPath), 0);
    EXPECT_FALSE(vPoints[0] == (Square{20, 20})) << "a point is recorded only when its square changes";
    for (size_t ii = 1; ii < vPoints.size(); ++ii) {
        EXPECT_FALSE(vPoints[ii] == vPoints[ii - 1]) << ii;
    }
    /* The first squares: radius 9600 per turn of 16 / 512, from angle 16. */
    EXPECT_EQ(vPoints[0], (Square{20, 21}));
    int32_t nFarthest = 0;
    for (const Square& tSquare : vPoints) {
        // Squared distance from the start, which avoids a root; the bound of 25 below therefore
        // means more than 5 squares.
        int32_t nD = (tSquare.nX - 20) * (tSquare.nX - 20) + (tSquare.nY - 20) * (tSquare.nY - 20);
        nFarthest = nD > nFarthest ? nD : nFarthest;
    }
    EXPECT_GT(nFarthest, 25) << "the spiral widens";

    /* Another facing, another position in the same square: the same squares
     * whatever the facing. */
    UNIT_STRUCT* hOther = m_tWorld.AddMover(UNIT_MISSILE, kPointMissile, 20, 20, m_hRoom);
    PathSetType(PathWorld::Path(hOther), PATH_TYPE_MISSILE_CURVE);
    PathSetDirection(PathWorld::Path(hOther), 3);
    // The target lies on the opposite side from the first missile's (30, 30), so equal points show
    // that neither facing nor target shapes the spiral.
    EXPECT_EQ(Find(hOther, 5, 5), 77);
    EXPECT_EQ(Points(PathWorld::Path(hOther)), vPoints);
}

TEST_F(DirectPathTest, TheRandomAndCurvedLayoutsLeaveThePointIndexAndTheStepAsTheyWere) {
    /* Neither resets the point index nor prepares a step: the unit vector
     * of the previous path serves the first tick. */
    for (int32_t eType : {PATH_TYPE_MISSILE_RANDOM, PATH_TYPE_MISSILE_CURVE}) {
        UNIT_STRUCT* hMissile = m_tWorld.AddMover(UNIT_MISSILE, kPointMissile, 20, 20, m_hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hMissile);
        PathSetType(ptPath, eType);
        PathSetDistMax(ptPath, 10);
        // Arbitrary marks that a reset or a prepared step would overwrite. Index 2 also has to be
        // a valid point, which is why the search must give more than 2: the random layout gives 6,
        // the curve 77.
        ptPath->nCurrentPoint = 2;
        ptPath->nVectorX = 123;
        ptPath->nVectorY = -45;
        EXPECT_GT(Find(hMissile, 30, 20), 2) << eType;
        EXPECT_EQ(PathGetCurrentPoint(ptPath), 2) << eType;
        EXPECT_EQ(ptPath->nVectorX, 123) << eType;
        EXPECT_EQ(ptPath->nVectorY, -45) << eType;
        PathStepLeaveRoom(ptPath);
    }
}

using DirectPathDeathTest = DirectPathTest;

// The alias gives these tests a suite name ending in DeathTest, which GoogleTest runs ahead of the
// other suites.
TEST_F(DirectPathDeathTest, AMissileTargetAHundredSquaresAwayIsFatal) {
    // Extends the map to x 139, so the targets at x 109 and 110 both lie in a room and only the
    // distance separates them.
    ROOM_STRUCT* hFar = m_tWorld.AddRoom(8, 0, 20, 8, {m_hRoom});
    (void)hFar;
    UNIT_STRUCT* hMissile = m_tWorld.AddMover(UNIT_MISSILE, kPointMissile, 10, 10, m_hRoom);
    EXPECT_EQ(Find(hMissile, 109, 10), 1) << "99 squares";
    EXPECT_QUORL_FATAL_ASSERT(Find(hMissile, 110, 10),
                              "ABS( tStart.wX - ptPath->tTargetCoord.wX ) < PATH_MAX_MISSILE_RANGE", kTowardSource);
    // The y axis is held to the same limit on its own. The square lies outside both rooms, and the
    // range check is still what fires.
    EXPECT_QUORL_FATAL_ASSERT(Find(hMissile, 10, 110),
                              "ABS( tStart.wY - ptPath->tTargetCoord.wY ) < PATH_MAX_MISSILE_RANGE", kTowardSource);
}

TEST_F(DirectPathDeathTest, TracesAndWalksAreForPlayersAndMonsters) {
    UNIT_STRUCT* hMissile = m_tWorld.AddMover(UNIT_MISSILE, kPointMissile, 10, 10, m_hRoom);
    PATH_STRUCT* ptMissile = PathWorld::Path(hMissile);
    GAMECOORD_STRUCT tEnd{20, 20};
    EXPECT_QUORL_FATAL_ASSERT(
        sPathStraightTrace(ptMissile, &tEnd),
        "(UnitGetType(ptPath->hUnit) == UNIT_PLAYER) || (UnitGetType(ptPath->hUnit) == UNIT_MONSTER)", kTowardSource);
    PATHINFO_STRUCT tInfo = Request(hMissile, 20, 20, 10);
    // Three valid directions, so the unit type is the only thing the check can object to.
    int32_t anDirs[3] = {0, 1, 7};
    int32_t nDir = 0;
    EXPECT_QUORL_FATAL_ASSERT(sPathPickDir(&tInfo, anDirs, GAMECOORD_STRUCT{10, 10}, &nDir),
                              "(UnitGetType(ptPathInfo->ptPath->hUnit) == UNIT_PLAYER) || "
                              "(UnitGetType(ptPathInfo->ptPath->hUnit) == UNIT_MONSTER)",
                              kTowardSource);
    EXPECT_QUORL_FATAL_ASSERT(PathWallFollow(&tInfo),
                              "(UnitGetType(ptPathInfo->ptPath->hUnit) == UNIT_PLAYER) || "
                              "(UnitGetType(ptPathInfo->ptPath->hUnit) == UNIT_MONSTER)",
                              "PATH\\WallFollow");

    // From here on a monster is used, which passes the unit type check and lets the later
    // conditions be reached one at a time.
    UNIT_STRUCT* hMonster = Monster(10, 10, PATH_TYPE_TOWARD);
    PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
    for (auto tCase : {std::pair<GAMECOORD_STRUCT, const char*>{{0, 20}, "ptGameCoord->wX != 0"},
                       std::pair<GAMECOORD_STRUCT, const char*>{{20, 0}, "ptGameCoord->wY != 0"}}) {
        // A local copy, because the trace takes a pointer to a coordinate it may change.
        GAMECOORD_STRUCT tAxis = tCase.first;
        EXPECT_QUORL_FATAL_ASSERT(sPathStraightTrace(ptPath, &tAxis), tCase.second, kTowardSource);
    }
    // Written straight to the field to give a monster a missile's path type, a mix that gets past
    // the unit type check and trips the path type check.
    ptPath->eType = PATH_TYPE_MISSILE;
    EXPECT_QUORL_FATAL_ASSERT(sPathStraightTrace(ptPath, &tEnd), "ptPath->eType != PATH_TYPE_MISSILE", kTowardSource);
}

TEST_F(DirectPathDeathTest, AThirdDirectionIsNeededWhenTheFirstTwoAreBlocked) {
    UNIT_STRUCT* hMonster = Monster(10, 10, PATH_TYPE_TOWARD);
    PATHINFO_STRUCT tInfo = Request(hMonster, 20, 10, 10);
    // Directions 0, 1 and 7 from (10, 10) are (11, 10), (11, 11) and (11, 9), tried in this order.
    // The missing third entry does no harm as long as one of the first two is free.
    int32_t anDirs[3] = {0, 1, PATH_DIR_NULL};
    int32_t nDir = -1;
    EXPECT_EQ(sPathPickDir(&tInfo, anDirs, GAMECOORD_STRUCT{10, 10}, &nDir), 1);
    EXPECT_EQ(nDir, 0);
    // The squares are blocked one after another and stay blocked, so each call is pushed on to the
    // next entry.
    PathWorld::Paint(m_hRoom, 11, 10, COLLIDE_WALK);
    EXPECT_EQ(sPathPickDir(&tInfo, anDirs, GAMECOORD_STRUCT{10, 10}, &nDir), 1);
    EXPECT_EQ(nDir, 1);
    PathWorld::Paint(m_hRoom, 11, 11, COLLIDE_WALK);
    EXPECT_QUORL_FATAL_ASSERT(sPathPickDir(&tInfo, anDirs, GAMECOORD_STRUCT{10, 10}, &nDir),
                              "pnTestDir[2] != PATH_DIR_NULL", kTowardSource);
    anDirs[2] = 7;
    EXPECT_EQ(sPathPickDir(&tInfo, anDirs, GAMECOORD_STRUCT{10, 10}, &nDir), 1);
    EXPECT_EQ(nDir, 7);
    // With all three blocked the result is 0, an ordinary outcome for the caller to handle; only a
    // missing third direction is fatal.
    PathWorld::Paint(m_hRoom, 11, 9, COLLIDE_WALK);
    EXPECT_EQ(sPathPickDir(&tInfo, anDirs, GAMECOORD_STRUCT{10, 10}, &nDir), 0);
}

}  // namespace
}  // namespace pathtest
