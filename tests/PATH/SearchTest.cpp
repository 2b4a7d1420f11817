/* IDA* and A* on painted collision maps, called with a search request as
 * the path finder builds it. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "COLLISN/Collision.h"
#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "PATH/PathWorld.h"

namespace pathtest {
namespace {

// Calls PathIdaStar and PathAStar directly on painted rooms and checks the turning points they
// leave in a path. SearchFixture builds the request, runs the search chosen by this enum, stores
// the returned count in the path and reads the points back. Cases that hold for both searches run
// once with each value; the others belong to one search. The fixture's path pointer is shared by
// these steps: a test that builds its own world sets it before asking for a request and clears it
// before that world ends.
enum class Search { IdaStar, AStar };

std::string SearchName(const testing::TestParamInfo<Search>& tInfo) {
    return tInfo.param == Search::IdaStar ? "IdaStar" : "AStar";
}

// Not derived from a gtest class, so that it can be combined with TestWithParam for the shared
// cases and with Test for the others.
class SearchFixture {
protected:
    PathWorld m_tWorld;

    /* The request of a one-square unit (pattern 0) blocked by walls. */
    PATHINFO_STRUCT Request(ROOM_STRUCT* hRoom, Square tStart, Square tTarget, uint8_t bGoalDist = 1,
                            int32_t ePathType = PATH_TYPE_IDASTAR, uint8_t bIdaDepth = 0) {
        // Made on first use and then shared by all requests of the test. A pointer set beforehand
        // is kept, and then tStart does not move that unit: the search takes its start from the
        // request alone.
        if (!m_ptPath) {
            // Without a room the unit is in no collision map, so it cannot block its own search.
            m_ptPath = PathWorld::Path(m_tWorld.AddMover(UNIT_MONSTER, kSmallMonster, tStart.nX, tStart.nY, nullptr));
        }
        PATHINFO_STRUCT tInfo{};
        tInfo.tStartCoord = PathMakeCoord(tStart.nX, tStart.nY);
        tInfo.tTargetCoord = PathMakeCoord(tTarget.nX, tTarget.nY);
        tInfo.hRoomStart = hRoom;
        // Null when the target lies neither in hRoom nor in a room found from it; the box test
        // below relies on that for a target two rooms away.
        tInfo.hRoomTarget = DungeonFindRoomGame(hRoom, tTarget.nX, tTarget.nY);
        tInfo.bGoalDist = bGoalDist;
        tInfo.nDistMax = 14;
        tInfo.bIdaDepth = bIdaDepth;
        tInfo.ePathType = ePathType;
        tInfo.nUnitSize = 0;
        tInfo.nCollisionPattern = 0;
        tInfo.dwCollisionMask = COLLIDE_WALK;
        tInfo.ptPath = m_ptPath;
        return tInfo;
    }

    std::vector<Square> RunSearch(Search eSearch, PATHINFO_STRUCT* ptInfo) {
        // The search may write to the request: IDA* doubles bGoalDist in it. Build a new request
        // for each IDA* run, or the second run accepts squares farther from the target.
        int32_t nCount = eSearch == Search::IdaStar ? PathIdaStar(ptInfo) : PathAStar(ptInfo);
        m_ptPath->nNumPoints = nCount;
        return Points(m_ptPath);
    }

    /* Every square between two points is free and each leg is a straight
     * line in one of the eight directions. */
    static void ExpectWalkable(ROOM_STRUCT* hRoom, Square tStart, const std::vector<Square>& vPoints) {
        // The points leave out the start, so the first leg has to begin there. An empty path
        // passes without any check; callers that need a path must ask for one themselves.
        Square tFrom = tStart;
        for (const Square& tTo : vPoints) {
            int32_t nDX = tTo.nX - tFrom.nX;
            int32_t nDY = tTo.nY - tFrom.nY;
            ASSERT_TRUE(nDX == 0 || nDY == 0 || std::abs(nDX) == std::abs(nDY))
                << "(" << tFrom.nX << ", " << tFrom.nY << ") to (" << tTo.nX << ", " << tTo.nY << ")";
            // On a diagonal both distances are equal and on a straight leg one is 0, so the larger
            // one is the number of squares to test. From (13, 10) to (15, 12) these are (14, 11)
            // and (15, 12).
            int32_t nSteps = std::max(std::abs(nDX), std::abs(nDY));
            for (int32_t ii = 1; ii <= nSteps; ++ii) {
                int32_t nX = tFrom.nX + ii * ((nDX > 0) - (nDX < 0));
                int32_t nY = tFrom.nY + ii * ((nDY > 0) - (nDY < 0));
                ASSERT_EQ(CollisionTestPattern(hRoom, nX, nY, 0, COLLIDE_WALK), 0) << nX << ", " << nY;
            }
            tFrom = tTo;
        }
    }

    /* Blocks every square of the room, then frees the '.' squares of the
     * picture whose top-left character is (nX, nY). */
    static void Carve(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, const std::vector<std::string>& vRows) {
        const ROOM_COORDS_STRUCT& tCoords = hRoom->tCoords;
        // Blocking must come first, as it covers the whole room and would undo the carving. With
        // no rows the room simply stays blocked.
        PathWorld::PaintRect(hRoom, tCoords.nGameX, tCoords.nGameY, tCoords.nSizeGameX, tCoords.nSizeGameY,
                             COLLIDE_WALK);
        for (size_t nRow = 0; nRow < vRows.size(); ++nRow) {
            for (size_t nCol = 0; nCol < vRows[nRow].size(); ++nCol) {
                if (vRows[nRow][nCol] == '.') {
                    CollisionClearMask(hRoom, nX + static_cast<int32_t>(nCol), nY + static_cast<int32_t>(nRow),
                                       COLLIDE_WALK);
                }
            }
        }
    }

    /* A staircase corridor of nSteps alternating steps (1, 0) and (1, 1)
     * from (nX, nY): every square of it is a turning point. */
    static Square CarveStaircase(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t nSteps) {
        const ROOM_COORDS_STRUCT& tCoords = hRoom->tCoords;
        PathWorld::PaintRect(hRoom, tCoords.nGameX, tCoords.nGameY, tCoords.nSizeGameX, tCoords.nSizeGameY,
                             COLLIDE_WALK);
        CollisionClearMask(hRoom, nX, nY, COLLIDE_WALK);
        for (int32_t ii = 1; ii <= nSteps; ++ii) {
            ++nX;
            // Odd steps go straight and even ones diagonally, so no two successive steps agree and
            // the number of turning points equals nSteps. From (5, 5), 76 steps end at (81, 43).
            nY += (ii % 2 == 0) ? 1 : 0;
            CollisionClearMask(hRoom, nX, nY, COLLIDE_WALK);
        }
        return {nX, nY};
    }

    PATH_STRUCT* m_ptPath = nullptr;
};

class SearchTest : public SearchFixture, public testing::TestWithParam<Search> {};

INSTANTIATE_TEST_SUITE_P(Both, SearchTest, testing::Values(Search::IdaStar, Search::AStar), SearchName);

TEST_P(SearchTest, GoesAroundAWall) {
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 8, 8);
    PathWorld::PaintMap(hRoom, 15, 10,
                        {
                            "#",
                            "#",
                            "#",
                            "#",
                            "#",
                            "#",
                            "#",
                        });
    // The way past the wall's end at (15, 9) costs 14 + 14 = 28 against a heuristic of 20, so IDA*
    // needs more than its first pass; the depth of 60 allows it.
    PATHINFO_STRUCT tInfo = Request(hRoom, {10, 13}, {20, 13}, 1, PATH_TYPE_IDASTAR, 60);
    std::vector<Square> vPoints = RunSearch(GetParam(), &tInfo);
    ASSERT_GE(vPoints.size(), 2u);
    EXPECT_EQ(vPoints.back(), (Square{20, 13}));
    ExpectWalkable(hRoom, {10, 13}, vPoints);
    EXPECT_EQ(tInfo.tStartCoord.wX, 10) << "the start is left as it was";
}

TEST_P(SearchTest, SeventySevenTurningPointsAreTheMost) {
    for (int32_t nSteps : {76, 77, 78}) {
        SCOPED_TRACE(nSteps);
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 10);
        Square tEnd = CarveStaircase(hRoom, 5, 5, nSteps);
        // Set before Request, which would otherwise take a path from the fixture's world.
        m_ptPath = PathWorld::Path(tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 5, 5, nullptr));
        // Depth 0 is enough for IDA*: 76 steps cost 38 * 2 + 38 * 3 = 190, exactly the heuristic
        // of a delta of (76, 38), so the first bound admits the whole staircase.
        PATHINFO_STRUCT tInfo = Request(hRoom, {5, 5}, tEnd);
        std::vector<Square> vPoints = RunSearch(GetParam(), &tInfo);
        if (nSteps < MAXPATHLEN) {
            ASSERT_EQ(vPoints.size(), static_cast<size_t>(nSteps));
            EXPECT_EQ(vPoints.back(), tEnd);
            ExpectWalkable(hRoom, {5, 5}, vPoints);
        } else {
            EXPECT_TRUE(vPoints.empty()) << "78 points are no path";
        }
        // The path belongs to tWorld, which ends with this turn of the loop. A pointer left behind
        // would be taken by the next Request as a live path.
        m_ptPath = nullptr;
    }
}

TEST_P(SearchTest, NoPathInAClosedPocket) {
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 8, 8);
    Carve(hRoom, 10, 10, {"..."});
    // The pocket is x 10 to 12 on row 10. Its heuristics to (30, 30) are 60, 59 and 58, which
    // makes (12, 10) the nearest square. The depth of 200 lets IDA* run many passes, and all of
    // them must fail.
    PATHINFO_STRUCT tInfo = Request(hRoom, {10, 10}, {30, 30}, 1, PATH_TYPE_IDASTAR, 200);
    std::vector<Square> vPoints = RunSearch(GetParam(), &tInfo);
    if (GetParam() == Search::IdaStar) {
        EXPECT_TRUE(vPoints.empty());
    } else {
        /* A* leads to the square nearest the target it could reach; one
         * straight leg is a path for it. */
        EXPECT_EQ(vPoints, (std::vector<Square>{{12, 10}}));
    }
}

TEST_P(SearchTest, RandomMapsGiveWalkablePaths) {
    uint32_t dwState = 12345;
    auto sNext = [&dwState](uint32_t nMod) {
        dwState = dwState * 1103515245u + 12345u;
        return (dwState >> 16) % nMod;
    };
    int32_t nFound = 0;
    for (int32_t nMap = 0; nMap < 40; ++nMap) {
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 8, 8);
        for (int32_t ii = 0; ii < 500; ++ii) {
            PathWorld::Paint(hRoom, static_cast<int32_t>(sNext(40)), static_cast<int32_t>(sNext(40)), COLLIDE_WALK);
        }
        // Both points stay one square away from the room's edge, and both are cleared below, so a
        // missing path comes from the walls between them and not from a blocked end.
        Square tStart{1 + static_cast<int32_t>(sNext(38)), 1 + static_cast<int32_t>(sNext(38))};
        Square tTarget{1 + static_cast<int32_t>(sNext(38)), 1 + static_cast<int32_t>(sNext(38))};
        CollisionClearMask(hRoom, tStart.nX, tStart.nY, COLLIDE_WALK);
        CollisionClearMask(hRoom, tTarget.nX, tTarget.nY, COLLIDE_WALK);
        if (tStart == tTarget) {
            continue;
        }
        m_ptPath = PathWorld::Path(tWorld.AddMover(UNIT_MONSTER, kSmallMonster, tStart.nX, tStart.nY, nullptr));
        PATHINFO_STRUCT tInfo = Request(hRoom, tStart, tTarget, 1, PATH_TYPE_IDASTAR, 250);
        std::vector<Square> vPoints = RunSearch(GetParam(), &tInfo);
        SCOPED_TRACE(nMap);
        // Partial paths must be walkable too, so this runs whatever the search returned.
        ExpectWalkable(hRoom, tStart, vPoints);
        // Both searches can return a path that ends short of the target, so the last point is
        // compared.
        nFound += !vPoints.empty() && vPoints.back() == tTarget;
        m_ptPath = nullptr;
    }
    EXPECT_GT(nFound, 10) << "most random maps have a path";
}

/* ---- IDA* ------------------------------------------------------------------------ */

class IdaStarTest : public SearchFixture, public testing::Test {};

TEST_F(IdaStarTest, AStraightLineIsOnePointAndSoNoPath) {
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 8, 8);
    PATHINFO_STRUCT tStraight = Request(hRoom, {10, 10}, {15, 10});
    EXPECT_TRUE(RunSearch(Search::IdaStar, &tStraight).empty());
    // Three steps east and two diagonal ones cost 6 + 6 = 12, the heuristic of (5, 2), so one pass
    // finds the way. The diagonal comes late because the search goes on straight until a further
    // step east would exceed the bound.
    PATHINFO_STRUCT tOneTurn = Request(hRoom, {10, 10}, {15, 12});
    EXPECT_EQ(RunSearch(Search::IdaStar, &tOneTurn), (std::vector<Square>{{13, 10}, {15, 12}}));
    EXPECT_EQ(tOneTurn.bGoalDist, 2) << "the goal distance is doubled in the request";
}

TEST_F(IdaStarTest, GoalDistanceTwoStopsNextToTheTarget) {
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 8, 8);
    // The target square itself is a wall. With goal distance 2 the search may end on a heuristic
    // of 2 or 3, that is one straight or diagonal step away from it.
    PathWorld::Paint(hRoom, 20, 14, COLLIDE_WALK);
    PATHINFO_STRUCT tUnit = Request(hRoom, {10, 10}, {20, 14}, 1);
    EXPECT_TRUE(RunSearch(Search::IdaStar, &tUnit).empty()) << "goal distance 1: only the blocked target would do";
    PATHINFO_STRUCT tObject = Request(hRoom, {10, 10}, {20, 14}, 2);
    std::vector<Square> vPoints = RunSearch(Search::IdaStar, &tObject);
    ASSERT_FALSE(vPoints.empty());
    EXPECT_LE(std::abs(vPoints.back().nX - 20), 1);
    EXPECT_LE(std::abs(vPoints.back().nY - 14), 1);
    EXPECT_FALSE(vPoints.back() == (Square{20, 14}));
}

TEST_F(IdaStarTest, TheBoxIsWidenedOnlyWhereNoWiderThanTheStartRoom) {
    /* The target lies two rooms away: the box is the start room widened by
     * 10 on each side, and the first node past its right edge (x 51) ends
     * the search with a partial path. */
    ROOM_STRUCT* hStart = m_tWorld.AddRoom(0, 0, 8, 8);
    ROOM_STRUCT* hMiddle = m_tWorld.AddRoom(8, 0, 8, 8, {hStart});
    m_tWorld.AddRoom(16, 0, 8, 8, {hMiddle});
    // The wall forces turns. On open floor the way east would be one straight leg, which IDA* does
    // not accept as a path, and the box could not be seen at work.
    PathWorld::PaintRect(hStart, 33, 17, 1, 7, COLLIDE_WALK);
    PATHINFO_STRUCT tFar = Request(hStart, {30, 20}, {90, 20}, 1, PATH_TYPE_IDASTAR, 250);
    // Confirms the setup: the far room is a neighbour of the middle room only, so it is not found
    // from the start room.
    ASSERT_EQ(tFar.hRoomTarget, nullptr);
    std::vector<Square> vPoints = RunSearch(Search::IdaStar, &tFar);
    ASSERT_GE(vPoints.size(), 2u);
    EXPECT_EQ(vPoints.back().nX, 51);

    /* With the target in the next room the box spans both rooms (x 0 to
     * 80) and is not widened on x: the path reaches the target. */
    PATHINFO_STRUCT tNext = Request(hStart, {30, 20}, {70, 20}, 1, PATH_TYPE_IDASTAR, 250);
    ASSERT_EQ(tNext.hRoomTarget, hMiddle);
    vPoints = RunSearch(Search::IdaStar, &tNext);
    ASSERT_FALSE(vPoints.empty());
    EXPECT_EQ(vPoints.back(), (Square{70, 20}));
}

TEST_F(IdaStarTest, TheBoxCoversTheStartRoomWhenTheTargetRoomIsNarrower) {
    /* The target room starts at the same x and is half as wide. A box that
     * ended at the target room's right edge (20, widened to 30) would leave
     * the start at x 35 outside it. */
    ROOM_STRUCT* hStart = m_tWorld.AddRoom(0, 0, 8, 8);
    ROOM_STRUCT* hBelow = m_tWorld.AddRoom(0, 8, 4, 4, {hStart});
    // A search that leaves the box ends at once. With the start outside it, the search would stop
    // at its first node and have no points to give, which the size check below would notice.
    PATHINFO_STRUCT tInfo = Request(hStart, {35, 30}, {10, 50}, 1, PATH_TYPE_IDASTAR, 200);
    ASSERT_EQ(tInfo.hRoomTarget, hBelow);
    std::vector<Square> vPoints = RunSearch(Search::IdaStar, &tInfo);
    ASSERT_GE(vPoints.size(), 2u);
    EXPECT_EQ(vPoints.back(), (Square{10, 50}));
    ExpectWalkable(hStart, {35, 30}, vPoints);
}

TEST_F(IdaStarTest, OnlyTypeZeroSearchesDeeperThanTheHeuristic) {
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 8, 8);
    // The wall covers y 5 to 24. The cheapest way round, past (15, 25), costs 25 + 25 = 50, far
    // above the heuristic of 20, so one pass cannot find it while a depth of 100 leaves room for
    // bounds above 50.
    PathWorld::PaintRect(hRoom, 15, 5, 1, 20, COLLIDE_WALK);
    PATHINFO_STRUCT tDeep = Request(hRoom, {10, 15}, {20, 15}, 1, PATH_TYPE_IDASTAR, 100);
    EXPECT_FALSE(RunSearch(Search::IdaStar, &tDeep).empty());
    PATHINFO_STRUCT tOther = Request(hRoom, {10, 15}, {20, 15}, 1, PATH_TYPE_ASTAR, 100);
    EXPECT_TRUE(RunSearch(Search::IdaStar, &tOther).empty()) << "one pass bounded by the heuristic";
}

TEST_F(IdaStarTest, LargeBoxesUpToTheLimit) {
    /* 230 x 180 widened to 250 x 200: 50000 squares, a cost grid larger
     * than the search keeps in its own frame. */
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 46, 36);
    // A short wall near the corner makes the path turn and cost 28 against a heuristic of 16. The
    // way stays small; it is the size of the room that matters here.
    PathWorld::PaintRect(hRoom, 5, 3, 1, 10, COLLIDE_WALK);
    PATHINFO_STRUCT tInfo = Request(hRoom, {1, 8}, {9, 8}, 1, PATH_TYPE_IDASTAR, 60);
    std::vector<Square> vPoints = RunSearch(Search::IdaStar, &tInfo);
    ASSERT_FALSE(vPoints.empty());
    EXPECT_EQ(vPoints.back(), (Square{9, 8}));
}

using IdaStarDeathTest = IdaStarTest;

// 235 x 180 widened to 255 x 200 is 51000 squares, against the 50000 that still pass in the test
// above. The request is the one-turn path from the first IDA* test, so nothing but the box can
// stop it.
TEST_F(IdaStarDeathTest, BoxesAboveTheLimitAreFatal) {
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 47, 36);
    PATHINFO_STRUCT tInfo = Request(hRoom, {10, 10}, {15, 12});
    EXPECT_QUORL_FATAL_ASSERT(PathIdaStar(&tInfo),
                              "ptRoomCoords->nSizeGameX * ptRoomCoords->nSizeGameY <= MAXPROOM", kIdaSource);
}

/* ---- A* -------------------------------------------------------------------------- */

class AStarTest : public SearchFixture, public testing::Test {};

TEST_F(AStarTest, NextToTheTargetIsOnePoint) {
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 8, 8);
    // IDA* asks for two points; A* accepts a single one, so the last step to a neighbouring square
    // is a path.
    PATHINFO_STRUCT tInfo = Request(hRoom, {10, 10}, {11, 10});
    EXPECT_EQ(RunSearch(Search::AStar, &tInfo), (std::vector<Square>{{11, 10}}));
}

TEST_F(AStarTest, AWalledInTargetUnitIsNotSearched) {
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 8, 8);
    UNIT_STRUCT* hTarget = m_tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 20, 20, nullptr);
    PATHINFO_STRUCT tInfo = Request(hRoom, {10, 10}, {20, 20});
    // Must follow Request, which makes the path this call writes to. The target unit has no room,
    // so it does not block its own square.
    PathSetTarget(m_ptPath, hTarget);
    // The corners and the middles of the sides of a ring two squares out from the target. The
    // ring's other squares, such as (18, 19), stay free, so the target can still be reached when
    // all eight are blocked.
    const Square atProbes[] = {{18, 18}, {18, 22}, {22, 18}, {22, 22}, {18, 20}, {20, 18}, {22, 20}, {20, 22}};
    for (size_t ii = 0; ii < 8; ++ii) {
        // The walls add up: each turn blocks one more probe and keeps the earlier ones, so after
        // seven turns a single probe is free.
        PathWorld::Paint(hRoom, atProbes[ii].nX, atProbes[ii].nY, COLLIDE_WALK);
        std::vector<Square> vPoints = RunSearch(Search::AStar, &tInfo);
        if (ii < 7) {
            EXPECT_EQ(vPoints.back(), (Square{20, 20})) << "one probe free: " << ii;
        } else {
            EXPECT_TRUE(vPoints.empty()) << "all eight blocked, though the target square is reachable";
        }
    }
    // Replaces the unit with bare coordinates on the same map, so the only difference from the
    // failed search is the missing target unit.
    PathSetTargetCoord(m_ptPath, 20, 20);
    EXPECT_EQ(RunSearch(Search::AStar, &tInfo).back(), (Square{20, 20})) << "without a target unit there is no such check";
}

TEST_F(AStarTest, UnreachableTargetLeadsToTheNearestSquareByTheTieRule) {
    /* Two squares lie nearest (heuristic 4) to the walled-off target at
     * (30, 10): (28, 10) and (32, 10). The one closed later replaces the
     * first only when its cost is more than 5 higher. The way to (32, 10)
     * runs north of the target and costs 34. */
    std::vector<Square> vNorth = {{20, 9}, {20, 8}, {20, 7}};
    // The cost of 34 is made up of 4 up to (20, 8), a diagonal of 3 to (21, 7), 20 east to (31,
    // 7), a diagonal of 3 to (32, 8) and 4 down to (32, 10).
    for (int32_t nX = 21; nX <= 32; ++nX) {
        vNorth.push_back({nX, 7});
    }
    vNorth.insert(vNorth.end(), {{32, 8}, {32, 9}, {32, 10}});
    std::vector<Square> vStraight;
    for (int32_t nX = 21; nX <= 28; ++nX) {
        vStraight.push_back({nX, 10});
    }
    std::vector<Square> vSouth = {{20, 11}, {20, 12}, {20, 13}};
    // This way costs 6 down to (20, 13), 3 to (21, 14), 12 east, 3 up to (28, 13) and 6 north, 30
    // in all, so 34 is not more than 5 above it.
    for (int32_t nX = 21; nX <= 27; ++nX) {
        vSouth.push_back({nX, 14});
    }
    vSouth.insert(vSouth.end(), {{28, 13}, {28, 12}, {28, 11}, {28, 10}});
    /* Southern ways that cost 29 and 28: down at once, or also across. */
    std::vector<Square> vSouth29 = {{21, 11}, {21, 12}, {21, 13}};
    std::vector<Square> vSouth28 = {{21, 11}, {21, 12}, {22, 13}};
    for (int32_t nX = 22; nX <= 27; ++nX) {
        // Joining row 14 from (21, 13) costs 10 up to (22, 14) and 29 to the end. The other way
        // comes from (22, 13) and costs 11 up to (23, 14) and 28 to the end, so x 22 is left out
        // of it.
        vSouth29.push_back({nX, 14});
        if (nX >= 23) {
            vSouth28.push_back({nX, 14});
        }
    }
    for (std::vector<Square>* pvWay : {&vSouth29, &vSouth28}) {
        pvWay->insert(pvWay->end(), {{28, 13}, {28, 12}, {28, 11}, {28, 10}});
    }
    const struct {
        const char* szName;
        const std::vector<Square>& vOther;
        Square tEnd;
    } atCases[] = {
        {"16 against 34: the later one replaces it", vStraight, {32, 10}},
        {"30 against 34: the first one stays", vSouth, {28, 10}},
        {"29 against 34: a margin of 5 is not more than 5", vSouth29, {28, 10}},
        {"28 against 34: the later one replaces it", vSouth28, {32, 10}},
    };
    for (const auto& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 8, 8);
        // No picture is given, so the room stays blocked except for the squares freed below: a
        // single stray square could shorten a way and shift its cost across the margin.
        Carve(hRoom, 0, 0, {});
        std::vector<Square> vFree = vNorth;
        vFree.insert(vFree.end(), tCase.vOther.begin(), tCase.vOther.end());
        // None of the ways contains the start square, so it is freed here.
        vFree.push_back({20, 10});
        for (const Square& tFree : vFree) {
            CollisionClearMask(hRoom, tFree.nX, tFree.nY, COLLIDE_WALK);
        }
        m_ptPath = PathWorld::Path(tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 20, 10, nullptr));
        PATHINFO_STRUCT tInfo = Request(hRoom, {20, 10}, {30, 10});
        std::vector<Square> vPoints = RunSearch(Search::AStar, &tInfo);
        ASSERT_FALSE(vPoints.empty());
        // The limits by case are 16 + 5 = 21, 30 + 5 = 35, 29 + 5 = 34 and 28 + 5 = 33. The
        // northern cost of 34 exceeds the first and the last of them only.
        EXPECT_EQ(vPoints.back(), tCase.tEnd);
        ExpectWalkable(hRoom, {20, 10}, vPoints);
        m_ptPath = nullptr;
    }
}

TEST_F(AStarTest, ThePoolHoldsTwoHundredNodesWithTheStart) {
    /* A straight corridor toward an unreachable target: each expansion
     * makes one node. The start is one of the 200, so the search ends at
     * the 199th square, one straight leg. */
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 45, 8);
    // The corridor runs from x 5 to 222, so it is longer than the pool and the search runs out of
    // nodes, not of squares. The square at x 223 stays blocked and keeps the target at 224 out of
    // reach.
    std::string sCorridor(218, '.');
    Carve(hRoom, 5, 20, {sCorridor});
    PATHINFO_STRUCT tInfo = Request(hRoom, {5, 20}, {224, 20});
    // The 200 nodes cover x 5 to 204. Expanding the one at 204 would need another node, and by
    // then it is already closed and the nearest to the target, so the path ends there.
    EXPECT_EQ(RunSearch(Search::AStar, &tInfo), (std::vector<Square>{{204, 20}}));
}

}  // namespace
}  // namespace pathtest
