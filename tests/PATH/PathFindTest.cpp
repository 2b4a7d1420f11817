/* The path finder on painted collision maps: targets, refusals, footprints,
 * goal relocation, the type table and the first step. */
#include <gtest/gtest.h>

#include <string>

#include "COLLISN/Collision.h"
#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "PATH/PathWorld.h"

namespace pathtest {
namespace {

// Drives PathFindPath on small painted worlds and checks the points, goal, target and flags it
// leaves on the unit's path. gtest builds a new fixture for each test, so painted cells and units
// don't carry over between tests, though they do between the loop passes inside one. AddRoom takes
// sizes in units of five squares: the 8 by 8 room covers squares 0 to 39 on both axes. The usual
// order is to add a mover, set its path type, set a target, search, and then read the path back.
class PathFindTest : public testing::Test {
protected:
    // Declared before m_hRoom, whose initializer calls AddRoom on it; members are initialized in
    // declaration order, so the two can't be swapped.
    PathWorld m_tWorld;
    ROOM_STRUCT* m_hRoom = m_tWorld.AddRoom(0, 0, 8, 8);

    /* A monster of the plain class searching with the given type. */
    UNIT_STRUCT* Monster(int32_t nX, int32_t nY, int32_t eType, int32_t nClass = kPlainMonster) {
        UNIT_STRUCT* hUnit = m_tWorld.AddMover(UNIT_MONSTER, nClass, nX, nY, m_hRoom);
        // Replaces the type the path got from AddMover, which for a monster is PATH_TYPE_TOWARD,
        // as a later test asserts.
        PathSetType(PathWorld::Path(hUnit), eType);
        return hUnit;
    }

    // Aims at a square, not at a unit, and returns the number of points, or 0 when the search is
    // refused or fails. Coordinates are narrowed to 16 bits, so they must not be negative.
    static int32_t Find(UNIT_STRUCT* hUnit, int32_t nX, int32_t nY) {
        PATH_STRUCT* ptPath = PathWorld::Path(hUnit);
        PathSetTargetCoord(ptPath, static_cast<uint16_t>(nX), static_cast<uint16_t>(nY));
        return PathFindPath(ptPath, hUnit);
    }
};

TEST_F(PathFindTest, BothSearchesGoAroundAWallAndPrepareTheFirstStep) {
    // Blocks column 15 on rows 8 to 17. The straight way from (10, 12) to (20, 12) crosses it at
    // (15, 12), so a path has to bend.
    PathWorld::PaintRect(m_hRoom, 15, 8, 1, 10, COLLIDE_WALK);
    for (int32_t eType : {PATH_TYPE_IDASTAR, PATH_TYPE_ASTAR}) {
        SCOPED_TRACE(eType);
        UNIT_STRUCT* hMonster = Monster(10, 12, eType);
        PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
        if (eType == PATH_TYPE_IDASTAR) {
            // The iterative search gives up at a depth bound, so it is raised here to leave room
            // for the detour; the other type runs with the path as it was created.
            PathSetIdaDepth(ptPath, 80);
        }
        int32_t nCount = Find(hMonster, 20, 12);
        // One point would mean a straight line through the wall. The assertion also guards the
        // reads of back() and tPoints[0] below.
        ASSERT_GE(nCount, 2);
        EXPECT_EQ(Points(ptPath).back(), (Square{20, 12}));
        EXPECT_NE(PathTestActive(ptPath), 0u);
        EXPECT_EQ(PathGetCurrentPoint(ptPath), 0);
        EXPECT_EQ(PathGetGoalX(ptPath), 20);
        EXPECT_EQ(ptPath->tPrevTargetCoord.wX, 20);
        EXPECT_EQ(PathGetTargetX(ptPath), PathGetLastPointX(ptPath)) << "the target becomes the last point";
        EXPECT_EQ(ptPath->dwFlags & PATH_OUTSIDE_ROOM_MASK, 0u) << "every point lies in the room";
        EXPECT_NE(ptPath->nVectorX | ptPath->nVectorY, 0) << "the first step is prepared";
        // The same fixed-point order is used here: multiply first, then shift. A vector of 100
        // gives 204800 >> 8 = 800.
        EXPECT_EQ(ptPath->nStepVelocityX, (2048 * ptPath->nVectorX) >> 8);
        // The direction is expected from the unit's exact position to the centre of the first
        // point, not to the final goal.
        EXPECT_EQ(PathGetTargetDirection(ptPath),
                  sPathGetDirectionFine(ptPath->tGameCoord.dwX, ptPath->tGameCoord.dwY,
                                        GAMESQUARE_TO_CENTER(ptPath->tPoints[0].wX),
                                        GAMESQUARE_TO_CENTER(ptPath->tPoints[0].wY)));
        // The next pass starts on the same square (10, 12), so this monster has to be out of the
        // room before then.
        PathStepLeaveRoom(ptPath);
    }
}

TEST_F(PathFindTest, FreeRepathKeepsTheRequestedTarget) {
    // The trailing 1 is the difference from Monster(), which leaves that argument at its default.
    // With it, the target isn't overwritten by the last point reached.
    UNIT_STRUCT* hMonster = m_tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 10, 10, m_hRoom, 1);
    PathSetType(PathWorld::Path(hMonster), PATH_TYPE_ASTAR);
    PathWorld::Paint(m_hRoom, 20, 20, COLLIDE_WALK);
    ASSERT_GT(Find(hMonster, 20, 20), 0) << "the blocked goal moves toward the start";
    EXPECT_EQ(PathGetTargetX(PathWorld::Path(hMonster)), 20);
    // Target and goal are separate: the target still holds the requested 20, while the goal holds
    // the square the search really went for.
    EXPECT_NE(PathGetGoalX(PathWorld::Path(hMonster)), 20);
}

TEST_F(PathFindTest, AcrossTwoRoomsOfDifferentWidths) {
    // Covers x 40 to 59, so it is 20 squares wide next to a room of 40. The path from x 30 to x 50
    // crosses the border at 40.
    ROOM_STRUCT* hNarrow = m_tWorld.AddRoom(8, 0, 4, 8, {m_hRoom});
    // Closes rows 0 to 19 of column 35, so the path along row 10 must first go down to row 20 or
    // beyond before it can reach the other room.
    PathWorld::PaintRect(m_hRoom, 35, 0, 1, 20, COLLIDE_WALK);
    UNIT_STRUCT* hMonster = Monster(30, 10, PATH_TYPE_IDASTAR);
    PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
    PathSetIdaDepth(ptPath, 90);
    ASSERT_GE(Find(hMonster, 50, 10), 2);
    EXPECT_EQ(Points(ptPath).back(), (Square{50, 10}));
    EXPECT_EQ(DungeonFindRoomGame(m_hRoom, 50, 10), hNarrow);
    EXPECT_NE(ptPath->dwFlags & PATH_OUTSIDE_ROOM_MASK, 0u) << "a point lies in the other room";
}

TEST_F(PathFindTest, TargetsUpToAHundredSquaresAway) {
    PathWorld tWorld;
    // 125 squares a side, so even the refused targets at x 106 and y 121 lie inside the room. The
    // refusal then comes from the distance and not from a missing room.
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 25, 25);
    const struct {
        int32_t nX, nY;
        bool bSearched;
    } atCases[] = {{105, 20, true}, {106, 20, false}, {5, 120, true}, {5, 121, false}};
    for (const auto& tCase : atCases) {
        UNIT_STRUCT* hMonster = tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 5, 20, hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
        PathSetType(ptPath, PATH_TYPE_ASTAR);
        PathSetTargetCoord(ptPath, static_cast<uint16_t>(tCase.nX), static_cast<uint16_t>(tCase.nY));
        EXPECT_EQ(PathFindPath(ptPath, hMonster) > 0, tCase.bSearched) << tCase.nX << ", " << tCase.nY;
        PathStepLeaveRoom(ptPath);
    }
}

// Lays a corridor in which every step turns, so that the number of points equals the number of
// steps and the limit can be hit exactly.
TEST_F(PathFindTest, SeventySevenPointsAtMost) {
    PathWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 10);
    for (int32_t nSteps : {77, 78}) {
        // Blocks the whole 100 by 50 room; the start and each step's square are then opened one by
        // one. The longest corridor ends at (83, 44), still inside.
        PathWorld::PaintRect(hRoom, 0, 0, 100, 50, COLLIDE_WALK);
        int32_t nX = 5;
        int32_t nY = 5;
        CollisionClearMask(hRoom, nX, nY, COLLIDE_WALK);
        for (int32_t ii = 1; ii <= nSteps; ++ii) {
            ++nX;
            // Moves down on even steps only: (6, 5), (7, 6), (8, 6), (9, 7). Straight and diagonal
            // steps alternate, so no two in a row can be merged into one point.
            nY += (ii % 2 == 0) ? 1 : 0;
            CollisionClearMask(hRoom, nX, nY, COLLIDE_WALK);
        }
        for (int32_t eType : {PATH_TYPE_IDASTAR, PATH_TYPE_ASTAR}) {
            UNIT_STRUCT* hMonster = tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 5, 5, hRoom);
            PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
            PathSetType(ptPath, eType);
            PathSetTargetCoord(ptPath, static_cast<uint16_t>(nX), static_cast<uint16_t>(nY));
            // A count equal to MAXPATHLEN already fails, and it fails completely: the result is 0,
            // not a path cut short.
            EXPECT_EQ(PathFindPath(ptPath, hMonster), nSteps < MAXPATHLEN ? nSteps : 0)
                << nSteps << " steps, type " << eType;
            PathStepLeaveRoom(ptPath);
        }
    }
}

TEST_F(PathFindTest, FailuresClearThePathAndLeaveEverythingElse) {
    UNIT_STRUCT* hMonster = Monster(10, 10, PATH_TYPE_ASTAR);
    PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
    // A real search comes first, so the snapshot below also shows whether later refusals disturb a
    // path that has been in use.
    ASSERT_GT(Find(hMonster, 20, 15), 0);
    std::vector<uint16_t> vBefore;
    for (int32_t nY = 0; nY < 40; ++nY) {
        for (int32_t nX = 0; nX < 40; ++nX) {
            // Row by row, so square (x, y) sits at index y * 40 + x. The monster's own footprint
            // is part of the snapshot.
            vBefore.push_back(Cell(m_hRoom, nX, nY));
        }
    }
    uint32_t dwX = PathGetFixedX(ptPath);

    /* The old path goes with every refusal: no target, the start itself, too
     * far, and a target unit that stands nowhere. */
    for (auto tTarget : {Square{0, 0}, Square{10, 10}, Square{10, 111}}) {
        // Each refusal clears the path, so a stale one is planted again for every target;
        // otherwise the later checks would pass on an already empty path.
        ptPath->nNumPoints = 3;
        ptPath->dwFlags |= PATH_ACTIVE_MASK;
        EXPECT_EQ(Find(hMonster, tTarget.nX, tTarget.nY), 0);
        EXPECT_EQ(PathGetNumPoints(ptPath), 0);
        EXPECT_EQ(PathTestActive(ptPath), 0u);
    }
    // Only x is 0 here while y is 7, so the refusal must not wait for both coordinates to be zero.
    UNIT_STRUCT* hNowhere = m_tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 0, 7, nullptr);
    PathSetTarget(ptPath, hNowhere);
    ptPath->nNumPoints = 3;
    ptPath->dwFlags |= PATH_ACTIVE_MASK;
    EXPECT_EQ(PathFindPath(ptPath, hMonster), 0);
    EXPECT_EQ(PathGetNumPoints(ptPath), 0) << "the zero-position refusal clears the old points too";
    EXPECT_EQ(PathTestActive(ptPath), 0u);

    /* A target walled in all round: nothing within the bound. */
    PathWorld::PaintMap(m_hRoom, 24, 24, {"#####", "#...#", "#...#", "#...#", "#####"});
    // The target (26, 26) is itself free inside the ring, so the failure has to come from a search
    // that finds no way in.
    PathSetType(ptPath, PATH_TYPE_IDASTAR);
    EXPECT_EQ(Find(hMonster, 26, 26), 0);
    EXPECT_EQ(PathGetFixedX(ptPath), dwX);
    EXPECT_EQ(PathGetRoom(ptPath), m_hRoom);
    std::vector<uint16_t> vAfter;
    for (int32_t nY = 0; nY < 40; ++nY) {
        for (int32_t nX = 0; nX < 40; ++nX) {
            vAfter.push_back(Cell(m_hRoom, nX, nY));
        }
    }
    for (int32_t nY = 24; nY < 29; ++nY) {
        for (int32_t nX = 24; nX < 29; ++nX) {
            // The 25 ring and interior squares were painted after the first snapshot. They are
            // taken from it, so the comparison covers every other square, including those under
            // the monster.
            vAfter[static_cast<size_t>(nY * 40 + nX)] = vBefore[static_cast<size_t>(nY * 40 + nX)];
        }
    }
    EXPECT_EQ(vAfter, vBefore) << "the footprint is back where it was";
}

TEST_F(PathFindTest, ThePlayersOwnFootprintIsLiftedAndTheTargetsToo) {
    /* The player's mask includes the unit core its own footprint carries:
     * without lifting it, every square next to the start would be blocked. */
    UNIT_STRUCT* hPlayer = m_tWorld.AddPlayer(10, 10, m_hRoom);
    PATH_STRUCT* ptPlayer = PathWorld::Path(hPlayer);
    PathSetType(ptPlayer, PATH_TYPE_ASTAR);
    // Read while the player stands there; both searches below must leave exactly this value on the
    // square.
    uint16_t wCore = Cell(m_hRoom, 10, 10);
    ASSERT_GT(Find(hPlayer, 14, 18), 0);
    EXPECT_EQ(Cell(m_hRoom, 10, 10), wCore);

    /* A monster after a player: the player's footprint on the target square
     * is lifted for the search (the type's flag word has 0x800) and put back. */
    UNIT_STRUCT* hMonster = Monster(30, 30, PATH_TYPE_ASTAR);
    PATH_STRUCT* ptMonster = PathWorld::Path(hMonster);
    PathSetTarget(ptMonster, hPlayer);
    ASSERT_GT(PathFindPath(ptMonster, hMonster), 0);
    // The path ends on the player's own square. Had the footprint stayed in the map, the goal
    // would have counted as blocked.
    EXPECT_EQ(Points(ptMonster).back(), (Square{10, 10}));
    EXPECT_EQ(Cell(m_hRoom, 10, 10), wCore);
    EXPECT_EQ(PathGetTargetX(ptMonster), 10) << "with a target unit the target square stays";
}

TEST_F(PathFindTest, ADoorTargetIsMovedTwoSquaresOntoTheUnitsSide) {
    /* The data set's doors: 16 has Orientation 1 (moved on y), 15 has
     * Orientation 2 (moved on x); 7 is no door. */
    const struct {
        int32_t nClass;
        Square tStart;
        Square tTarget;
    } atCases[] = {
        {16, {20, 10}, {20, 18}}, {16, {20, 30}, {20, 22}}, {15, {10, 20}, {18, 20}},
        {15, {30, 21}, {22, 20}}, {7, {10, 13}, {20, 20}},
    };
    UNIT_STRUCT* hObject = nullptr;
    for (const auto& tCase : atCases) {
        hObject = m_tWorld.AddStatic(UNIT_OBJECT, tCase.nClass, 20, 20, m_hRoom);
        UNIT_STRUCT* hMonster = Monster(tCase.tStart.nX, tCase.tStart.nY, PATH_TYPE_ASTAR);
        PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
        PathSetTarget(ptPath, hObject);
        // The result is ignored on purpose: only the shifted target matters, whether or not the
        // search reaches it.
        PathFindPath(ptPath, hMonster);
        EXPECT_EQ(PathGetTargetX(ptPath), tCase.tTarget.nX) << tCase.nClass;
        // The other axis keeps the object's coordinate: the unit starting at (30, 21) gets (22,
        // 20), not (22, 21).
        EXPECT_EQ(PathGetTargetY(ptPath), tCase.tTarget.nY) << tCase.nClass;
        PathStepLeaveRoom(ptPath);
    }
}

TEST_F(PathFindTest, ThePlayersRelocatedGoalIsPushedOutward) {
    /* The goal relocation walks back from a blocked target toward the
     * start; a player's goal then moves outward while it stays within 4
     * squares and the next square is free. One-square footprints here. */
    const struct {
        const char* szName;
        Square tBlocked;
        std::vector<Square> vAlsoBlocked;
        // With the start at (20, 20), the blocked (23, 22) first falls back to (22, 22). The push
        // goes on through (23, 23) and (24, 24); the latter is still within 4, so one more step
        // leads to (25, 25), where it ends.
        Square tGoal;
    } atCases[] = {
        {"(+2, +2) moves out to (+5, +5)", {23, 22}, {}, {25, 25}},
        {"and stops before a blocked square", {23, 22}, {{25, 25}}, {24, 24}},
        {"(+1, 0) stays: the next square out is the target", {22, 20}, {}, {21, 20}},
    };
    for (const auto& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        // A new world for each case, so squares blocked in one case can't stop the push in the
        // next.
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 8, 8);
        PathWorld::Paint(hRoom, tCase.tBlocked.nX, tCase.tBlocked.nY, COLLIDE_WALK);
        for (const Square& tSquare : tCase.vAlsoBlocked) {
            PathWorld::Paint(hRoom, tSquare.nX, tSquare.nY, COLLIDE_WALK);
        }
        UNIT_STRUCT* hPlayer = tWorld.AddPlayer(20, 20, hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hPlayer);
        PathSetType(ptPath, PATH_TYPE_ASTAR);
        // The footprint is taken off while the pattern that laid it is still set; only then is the
        // pattern changed to 0.
        PathRemoveUnitFootprintForced(hPlayer);
        PathSetUnitCollisionPattern(hPlayer, 0);
        PathSetTargetCoord(ptPath, static_cast<uint16_t>(tCase.tBlocked.nX), static_cast<uint16_t>(tCase.tBlocked.nY));
        ASSERT_GT(PathFindPath(ptPath, hPlayer), 0);
        EXPECT_EQ(PathGetGoalX(ptPath), tCase.tGoal.nX);
        EXPECT_EQ(PathGetGoalY(ptPath), tCase.tGoal.nY);
        EXPECT_EQ(Points(ptPath).back(), tCase.tGoal);
    }
}

// Uses the same start and blocked square as the first player case, so the goal (22, 22) here
// against (25, 25) there shows the push alone.
TEST_F(PathFindTest, AMonsterRelocatesWithoutPushingOutward) {
    PathWorld::Paint(m_hRoom, 23, 22, COLLIDE_WALK);
    UNIT_STRUCT* hMonster = Monster(20, 20, PATH_TYPE_ASTAR, kSmallMonster);
    ASSERT_GT(Find(hMonster, 23, 22), 0);
    EXPECT_EQ(PathGetGoalX(PathWorld::Path(hMonster)), 22);
    EXPECT_EQ(PathGetGoalY(PathWorld::Path(hMonster)), 22);
}

TEST_F(PathFindTest, MonstersThatMayNotEnterTownStayOutOfActStartLevels) {
    /* A next to B next to C; the town room C is not A's neighbour and is
     * found only through the midpoint. */
    ROOM_STRUCT* hB = m_tWorld.AddRoom(8, 0, 8, 8, {m_hRoom});
    // Lists only hB as neighbour. The rooms cover x 0 to 39, 40 to 79 and 80 to 119, so from x 35
    // the target 85 lies in hC and the midpoint 60 in hB.
    ROOM_STRUCT* hC = m_tWorld.AddRoom(16, 0, 8, 8, {hB});
    m_tWorld.SetLevel(hC, 40);
    /* a monster of the wild (no stats, the table's InTown 0) may not; a
     * town person may */
    const struct {
        // A unit type here, not a path type as in the other tests.
        uint32_t eType;
        int32_t nClass;
        int32_t nTargetX;
        bool bSearched;
    } atCases[] = {
        {UNIT_MONSTER, kPlainMonster, 85, false}, {UNIT_MONSTER, kTownPerson, 85, true},
        {UNIT_PLAYER, 0, 85, true},               {UNIT_MONSTER, kPlainMonster, 75, true},
    };
    for (const auto& tCase : atCases) {
        UNIT_STRUCT* hUnit = m_tWorld.AddMover(tCase.eType, tCase.nClass, 35, 20, m_hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hUnit);
        PathSetType(ptPath, PATH_TYPE_ASTAR);
        PathSetTargetCoord(ptPath, static_cast<uint16_t>(tCase.nTargetX), 20);
        EXPECT_EQ(PathFindPath(ptPath, hUnit) > 0, tCase.bSearched) << tCase.nClass << " to " << tCase.nTargetX;
        PathStepLeaveRoom(ptPath);
    }
    // Has to come after the loop, whose last case needs hB to be outside town for the target at x
    // 75 to be accepted.
    m_tWorld.SetLevel(hB, 1);
    UNIT_STRUCT* hUnit = m_tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 35, 20, m_hRoom);
    PathSetType(PathWorld::Path(hUnit), PATH_TYPE_ASTAR);
    EXPECT_EQ(Find(hUnit, 45, 20), 0) << "a town room found directly is refused too";
}

TEST_F(PathFindTest, AMonsterOnItsOwnTowardTypeMayNotFollowAPlayerIntoTown) {
    /* the player stands in a town room; each monster keeps the toward type
     * its path was given and targets the player itself */
    ROOM_STRUCT* hTown = m_tWorld.AddRoom(8, 0, 8, 8, {m_hRoom});
    m_tWorld.SetLevel(hTown, 1);
    UNIT_STRUCT* hPlayer = m_tWorld.AddPlayer(50, 20, hTown);
    for (const auto& [nClass, bWalks] : {std::pair{kPlainMonster, false}, std::pair{kTownPerson, true}}) {
        UNIT_STRUCT* hMonster = m_tWorld.AddMover(UNIT_MONSTER, nClass, 30, 20, m_hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
        // Guards the premise: the town rule is tested on the type a monster gets at creation,
        // without a call to PathSetType.
        ASSERT_EQ(PathGetType(ptPath), PATH_TYPE_TOWARD);
        PathSetTarget(ptPath, hPlayer);
        EXPECT_EQ(PathFindPath(ptPath, hMonster) > 0, bWalks) << nClass;
        // The active bit must agree with the count, so a refused monster isn't left marked as
        // walking.
        EXPECT_EQ(PathTestActive(ptPath) != 0, bWalks) << nClass;
        PathStepLeaveRoom(ptPath);
    }
}

TEST_F(PathFindTest, FallbackBudgetAndAutoRepath) {
    UNIT_STRUCT* hMonster = Monster(10, 10, PATH_TYPE_ASTAR);
    PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
    PathSetTargetCoord(ptPath, 20, 15);
    EXPECT_EQ(PathFindPathWithFallback(hMonster, 0), 0) << "a monster without budget gets nothing";
    // A search would have stored 20 as the goal, so the 0 shows that the call returned before
    // searching.
    EXPECT_EQ(PathGetGoalX(ptPath), 0) << "and no search ran";

    PathSetDistCounter(ptPath, 10);
    // Flags and the room's changed list are emptied first, so what is found afterwards was set by
    // this one call.
    hMonster->dwFlags = 0;
    UnitRoomClearChangedList(m_hRoom);
    ASSERT_GT(PathFindPathWithFallback(hMonster, 0), 0);
    EXPECT_NE(hMonster->dwFlags & UNIT_FLAG_MODE_CHANGED, 0u);
    EXPECT_EQ(ChangedUnits(m_hRoom), std::vector<UNIT_STRUCT*>{hMonster});
    // Pretends the unit has reached its second point. The first call ran at index 0 and took
    // nothing off the 10; this one takes off 1, leaving 9.
    ptPath->nCurrentPoint = 1;
    PathFindPathWithFallback(hMonster, 0);
    EXPECT_EQ(PathGetDistCounter(ptPath), 9) << "lowered by the point index";

    PathSetAutoRepath(hMonster, 1);
    EXPECT_NE(hMonster->dwFlagsEx & UNIT_FLAGEX_AUTO_REPATH, 0u);
    // A known starting mode, so that the switch to 2 by the re-path can be told apart from a call
    // that did nothing.
    hMonster->eMode = 1;
    PathSetTargetCoord(ptPath, 25, 25);
    PathDoAutoRepath(hMonster);
    EXPECT_EQ(hMonster->eMode, 1) << "the first call only counts";
    PathDoAutoRepath(hMonster);
    EXPECT_EQ(hMonster->eMode, 2) << "the re-path walks";
    EXPECT_EQ(PathGetGoalX(ptPath), 25);
    hMonster->eMode = 1;
    hMonster->dwFlags |= UNIT_FLAG_NO_AUTO_REPATH;
    // Two calls again, because the first one alone would leave the mode at 1 even without the
    // flag.
    PathDoAutoRepath(hMonster);
    PathDoAutoRepath(hMonster);
    EXPECT_EQ(hMonster->eMode, 1);
}

using PathFindDeathTest = PathFindTest;

// Checks that the table's rows match the path type values used to index it. gtest runs suites
// whose names end in DeathTest ahead of the others, which is why the fixture has this alias.
TEST_F(PathFindDeathTest, EveryRowButTheMissileLayoutsHasAFunction) {
    for (int32_t eType = 0; eType < NUM_PATH_TYPES; ++eType) {
        bool bMissile = eType == PATH_TYPE_MISSILE || eType == PATH_TYPE_MISSILE_RANDOM || eType == PATH_TYPE_MISSILE_CURVE;
        EXPECT_EQ(scpfnPathFunction[eType].pfnPath == nullptr, bMissile) << scpfnPathFunction[eType].szName;
        // The missing function and the missile bit must go together: such rows are handled by a
        // layout and not through pfnPath.
        EXPECT_EQ((scpfnPathFunction[eType].dwFlags & PATH_MISSILE_MASK) != 0, bMissile);
    }
    /* A missile type on a path without the missile bit has nothing to run. */
    UNIT_STRUCT* hMonster = m_tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 10, 10, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
    // Written straight to the field, so the type changes while the path's flags stay as AddMover
    // left them.
    ptPath->eType = PATH_TYPE_MISSILE_CURVE;
    PathSetTargetCoord(ptPath, 20, 15);
    EXPECT_QUORL_FATAL_ASSERT(PathFindPath(ptPath, hMonster), "scpfnPathFunction[tPathInfo.ePathType]", kPathSource);
}

TEST_F(PathFindDeathTest, MissilePaths) {
    UNIT_STRUCT* hMissile = m_tWorld.AddMover(UNIT_MISSILE, kPointMissile, 10, 10, m_hRoom);
    PATH_STRUCT* ptPath = PathWorld::Path(hMissile);
    PathSetTargetCoord(ptPath, 20, 20);
    // Exactly one point for a missile with an open target square, unlike the searches above, whose
    // count depends on the map.
    EXPECT_EQ(PathFindPath(ptPath, hMissile), 1);
    EXPECT_NE(PathTestActive(ptPath), 0u);

    /* Aimed at a unit that stands nowhere: no path, and no layout runs. */
    PathSetTarget(ptPath, m_tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 0, 0, nullptr));
    // Planted leftovers, so that the two checks after the call prove the refusal cleared them.
    ptPath->nNumPoints = 2;
    ptPath->dwFlags |= PATH_ACTIVE_MASK;
    EXPECT_EQ(PathFindPath(ptPath, hMissile), 0);
    EXPECT_EQ(PathGetNumPoints(ptPath), 0);
    EXPECT_EQ(PathTestActive(ptPath), 0u);

    quorltest::ReportCapture tReports;
    // Replaces the unit that stands nowhere with a valid square, so the 0 below can't come from
    // the zero-position refusal.
    PathSetTargetCoord(ptPath, 20, 20);
    // The reverse mismatch of the previous test: a missile's path with a type that isn't one. This
    // gives a warning and an empty result, not a fatal assertion.
    ptPath->eType = PATH_TYPE_ASTAR;
    EXPECT_EQ(PathFindPath(ptPath, hMissile), 0);
    // Stops the test unless there is exactly one warning, since the next line reads element 0.
    ASSERT_EQ(tReports.OfKind(TOVIK_REPORT_ASSERT_WARN).size(), 1u);
    EXPECT_EQ(tReports.OfKind(TOVIK_REPORT_ASSERT_WARN)[0].sText, "Not a missile path!");
}

TEST_F(PathFindDeathTest, Assertions) {
    UNIT_STRUCT* hMonster = Monster(10, 10, PATH_TYPE_ASTAR);
    UNIT_STRUCT* hOther = Monster(12, 12, PATH_TYPE_ASTAR);
    // Path and unit are passed separately, so the finder insists that the path belongs to the unit
    // given with it.
    EXPECT_QUORL_FATAL_ASSERT(PathFindPath(PathWorld::Path(hMonster), hOther), "ptPath->hUnit == hUnit", kPathSource);
    // The position is not zero, so the unit gets past that refusal and reaches the check for a
    // starting room.
    UNIT_STRUCT* hRoomless = m_tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 10, 10, nullptr);
    PathSetType(PathWorld::Path(hRoomless), PATH_TYPE_ASTAR);
    EXPECT_QUORL_FATAL_ASSERT(Find(hRoomless, 20, 20), "tPathInfo.hRoomStart", kPathSource);
}

}  // namespace
}  // namespace pathtest
