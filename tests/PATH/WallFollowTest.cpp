/* Wall following on painted collision maps: the bypass of an obstacle, the
 * splice, the meeting, the cut, the length limits and the turning points;
 * and the fallback to it from a blocked step. */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "COLLISN/Collision.h"
#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "PATH/PathWorld.h"
#include "Platform/Tovik.h"

namespace pathtest {
namespace {

int32_t sSign(int32_t nValue) { return nValue < 0 ? -1 : (nValue > 0 ? 1 : 0); }

/* The squares a unit passes from its start through the points, one square
 * a step (every segment here is straight or diagonal). */
std::vector<Square> Walked(Square tStart, const std::vector<Square>& vPoints) {
    std::vector<Square> vSquares{tStart};
    for (const Square& tPoint : vPoints) {
        Square tAt = vSquares.back();
        while (!(tAt == tPoint)) {
            tAt.nX += sSign(tPoint.nX - tAt.nX);
            tAt.nY += sSign(tPoint.nY - tAt.nY);
            vSquares.push_back(tAt);
        }
    }
    return vSquares;
}

class WallFollowTest : public testing::Test {
protected:
    PathWorld m_tWorld;
    ROOM_STRUCT* m_hRoom = m_tWorld.AddRoom(0, 0, 8, 8);

    /* A one-square monster following walls within nDistMax. */
    UNIT_STRUCT* Follower(int32_t nX, int32_t nY, int32_t nDistMax = 40) {
        UNIT_STRUCT* hUnit = m_tWorld.AddMover(UNIT_MONSTER, kSmallMonster, nX, nY, m_hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hUnit);
        PathSetType(ptPath, PATH_TYPE_WALL_FOLLOW);
        PathSetDistMax(ptPath, nDistMax);
        return hUnit;
    }

    static int32_t Find(UNIT_STRUCT* hUnit, int32_t nX, int32_t nY) {
        PATH_STRUCT* ptPath = PathWorld::Path(hUnit);
        PathSetTargetCoord(ptPath, static_cast<uint16_t>(nX), static_cast<uint16_t>(nY));
        return PathFindPath(ptPath, hUnit);
    }

    void ExpectNoBlockedSquare(Square tStart, const std::vector<Square>& vPoints) {
        for (const Square& tSquare : Walked(tStart, vPoints)) {
            EXPECT_EQ(Cell(m_hRoom, tSquare.nX, tSquare.nY) & COLLIDE_WALK, 0) << tSquare.nX << ", " << tSquare.nY;
        }
    }
};

TEST_F(WallFollowTest, CasesOnPaintedMaps) {
    const struct {
        const char* szName;
        Square tStart;
        Square tTarget;
        std::vector<std::pair<Square, Square>> vWalls; /* top-left, size */
        std::vector<Square> vPoints;
    } atCases[] = {
        {"one blocked square: a three-square loop",
         {10, 10},
         {20, 10},
         {{{15, 10}, {1, 1}}},
         {{14, 10}, {15, 11}, {16, 10}, {20, 10}}},
        {"a wall with a gap on each side: the first walker's side",
         {10, 10},
         {20, 10},
         {{{15, 8}, {1, 5}}},
         {{14, 10}, {14, 13}, {16, 13}, {16, 10}, {20, 10}}},
        {"a closed pocket: the walkers meet and the line ends before the wall",
         {10, 10},
         {20, 10},
         {{{9, 8}, {5, 1}}, {{9, 12}, {5, 1}}, {{9, 8}, {1, 5}}, {{13, 8}, {1, 5}}},
         {{12, 10}}},
        {"the pocket from next to its wall: nowhere",
         {12, 10},
         {20, 10},
         {{{9, 8}, {5, 1}}, {{9, 12}, {5, 1}}, {{9, 8}, {1, 5}}, {{13, 8}, {1, 5}}},
         {}},
        {"a wall that exhausts the budget: the nearer walker's end",
         {5, 30},
         {30, 30},
         {{{15, 5}, {1, 35}}},
         {{14, 30}, {14, 26}}},
        {"the same wall seen from nearer: the start is nearer than either end",
         {10, 30},
         {30, 30},
         {{{15, 5}, {1, 35}}},
         {{14, 30}}},
        {"a free line", {10, 10}, {22, 22}, {}, {{22, 22}}},
        {"a free slanted line: a staircase of single steps", {10, 10}, {14, 12}, {}, {{11, 10}, {12, 11}, {13, 11}, {14, 12}}},
    };
    for (const auto& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        PathWorld tWorld;
        m_hRoom = tWorld.AddRoom(0, 0, 8, 8);
        for (const auto& tWall : tCase.vWalls) {
            PathWorld::PaintRect(m_hRoom, tWall.first.nX, tWall.first.nY, tWall.second.nX, tWall.second.nY,
                                 COLLIDE_WALK);
        }
        UNIT_STRUCT* hUnit = tWorld.AddMover(UNIT_MONSTER, kSmallMonster, tCase.tStart.nX, tCase.tStart.nY, m_hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hUnit);
        PathSetType(ptPath, PATH_TYPE_WALL_FOLLOW);
        PathSetDistMax(ptPath, 40);
        EXPECT_EQ(Find(hUnit, tCase.tTarget.nX, tCase.tTarget.nY), static_cast<int32_t>(tCase.vPoints.size()));
        EXPECT_EQ(Points(ptPath), tCase.vPoints);
        if (!tCase.vPoints.empty() && tCase.vWalls.size() < 2) {
            ExpectNoBlockedSquare(tCase.tStart, tCase.vPoints);
        }
    }
}

TEST_F(WallFollowTest, TheSquareBeyondALoopIsTestedLikeAnyOther) {
    /* The first loop comes back onto the line at (16, 10); the next line
     * square is blocked too and is gone round in turn. */
    PathWorld::Paint(m_hRoom, 15, 10, COLLIDE_WALK);
    PathWorld::Paint(m_hRoom, 17, 10, COLLIDE_WALK);
    UNIT_STRUCT* hUnit = Follower(10, 10);
    ASSERT_GT(Find(hUnit, 20, 10), 0);
    std::vector<Square> vPoints = Points(PathWorld::Path(hUnit));
    EXPECT_EQ(vPoints.back(), (Square{20, 10}));
    ExpectNoBlockedSquare({10, 10}, vPoints);
}

TEST_F(WallFollowTest, ALongLineLeavesTheWalkersNoBudget) {
    /* 14 squares and a line of 12 leave the walkers a budget below 0: the
     * first one is done after one step. Its end is nearer than the start,
     * but the walker due next has not moved, so the line ends before the
     * obstacle. With 40 squares the same single square is gone round. */
    PathWorld::Paint(m_hRoom, 13, 10, COLLIDE_WALK);
    UNIT_STRUCT* hShort = Follower(10, 10, 14);
    EXPECT_EQ(Find(hShort, 22, 10), 1);
    EXPECT_EQ(Points(PathWorld::Path(hShort)), (std::vector<Square>{{12, 10}}));
    PathStepLeaveRoom(PathWorld::Path(hShort));
    UNIT_STRUCT* hLong = Follower(10, 10, 40);
    EXPECT_EQ(Find(hLong, 22, 10), 4);
    EXPECT_EQ(Points(PathWorld::Path(hLong)), (std::vector<Square>{{12, 10}, {13, 11}, {14, 10}, {22, 10}}));
}

TEST_F(WallFollowTest, TwoEndsEquallyNearTheTargetCutTheLineOnTheSecondWalkersSide) {
    /* 21 squares leave the walkers a budget of 5 round the wall's first
     * square (16, 10): the first walker is done at (18, 12) below the wall,
     * the second has come to (19, 9) above it, both 5 from the target
     * (squared). The tie goes to the second walker. */
    PathWorld::PaintRect(m_hRoom, 16, 10, 3, 2, COLLIDE_WALK);
    UNIT_STRUCT* hUnit = Follower(10, 10, 21);
    EXPECT_EQ(Find(hUnit, 20, 11), 3);
    EXPECT_EQ(Points(PathWorld::Path(hUnit)), (std::vector<Square>{{15, 10}, {16, 9}, {19, 9}}));
    ExpectNoBlockedSquare({10, 10}, Points(PathWorld::Path(hUnit)));
}

TEST_F(WallFollowTest, AWalkerThatStepsOntoTheOthersSquareKeepsSteppingUntilTheyPart) {
    /* A dead end at (14, 10) closed at (15, 10): both walkers back out
     * along the corridor, the second one a step behind. On (13, 10) it
     * takes no meeting index, the first one having moved only once; when
     * it steps onto the first one's square (12, 10) it takes one and steps
     * again at once, up to (12, 9), where they part; the first one then
     * turns down. With a budget of 5 the second is done at (12, 7), and the
     * first one's end (12, 12) is the nearer. */
    PathWorld::PaintRect(m_hRoom, 13, 11, 3, 4, COLLIDE_WALK);
    PathWorld::PaintRect(m_hRoom, 13, 8, 2, 2, COLLIDE_WALK);
    PathWorld::PaintRect(m_hRoom, 15, 7, 3, 4, COLLIDE_WALK);
    UNIT_STRUCT* hUnit = Follower(10, 10, 21);
    EXPECT_EQ(Find(hUnit, 21, 10), 3);
    EXPECT_EQ(Points(PathWorld::Path(hUnit)), (std::vector<Square>{{14, 10}, {12, 10}, {12, 12}}));
}

TEST_F(WallFollowTest, TheLengthLimits) {
    /* A monster's 14 squares, or 40 with a target unit; and at least 3
     * line squares. */
    PathWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 8);
    const struct {
        int32_t nDistance;
        bool bTargetUnit;
        int32_t nCount;
    } atCases[] = {
        {13, false, 1}, {14, false, 0}, {39, true, 1}, {40, true, 0}, {2, false, 0}, {3, false, 1},
    };
    for (const auto& tCase : atCases) {
        SCOPED_TRACE(testing::Message() << tCase.nDistance << (tCase.bTargetUnit ? " to a unit" : ""));
        UNIT_STRUCT* hUnit = tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 10, 10, hRoom);
        PATH_STRUCT* ptPath = PathWorld::Path(hUnit);
        PathSetType(ptPath, PATH_TYPE_WALL_FOLLOW);
        ASSERT_EQ(PathGetDistMax(ptPath), 14);
        UNIT_STRUCT* hTarget = nullptr;
        if (tCase.bTargetUnit) {
            hTarget = tWorld.AddMover(UNIT_MONSTER, kPlainMonster, 10 + tCase.nDistance, 10, hRoom);
            PathSetTarget(ptPath, hTarget);
            EXPECT_EQ(PathFindPath(ptPath, hUnit), tCase.nCount);
        } else {
            EXPECT_EQ(Find(hUnit, 10 + tCase.nDistance, 10), tCase.nCount);
        }
        if (tCase.nCount) {
            EXPECT_EQ(Points(ptPath), (std::vector<Square>{{10 + tCase.nDistance, 10}}));
        }
        PathStepLeaveRoom(ptPath);
        if (hTarget) {
            PathStepLeaveRoom(PathWorld::Path(hTarget));
        }
    }
}

TEST_F(WallFollowTest, TurningPoints) {
    const struct {
        const char* szName;
        std::vector<Square> vLine;
        std::vector<Square> vPoints;
    } atCases[] = {
        {"none", {}, {}},
        {"one square", {{5, 5}}, {{5, 5}}},
        {"a straight line", {{1, 0}, {2, 0}, {3, 0}}, {{3, 0}}},
        {"a turn", {{1, 0}, {2, 0}, {2, 1}, {2, 2}}, {{2, 0}, {2, 2}}},
        {"a corner is cut", {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {4, 0}, {5, 0}, {6, 0}}, {{2, 0}, {3, 1}, {4, 0}, {6, 0}}},
        {"a corner right after the start", {{1, 1}, {2, 1}, {3, 1}}, {{1, 1}, {3, 1}}},
    };
    for (const auto& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        std::vector<GAMECOORD_STRUCT> vLine;
        for (const Square& tSquare : tCase.vLine) {
            vLine.push_back(PathMakeCoord(tSquare.nX, tSquare.nY));
        }
        GAMECOORD_STRUCT atOut[MAXPATHLEN]{};
        int32_t nCount = sPathWallTurningPoints(atOut, vLine.data(), GAMECOORD_STRUCT{0, 0},
                                                static_cast<int32_t>(vLine.size()));
        std::vector<Square> vPoints;
        for (int32_t ii = 0; ii < nCount; ++ii) {
            vPoints.push_back({atOut[ii].wX, atOut[ii].wY});
        }
        EXPECT_EQ(vPoints, tCase.vPoints);
    }
}

/* ---- The road of one movement -------------------------------------------------------- */

TEST_F(WallFollowTest, ABlockedMonsterSearchesAgainThenFollowsTheWall) {
    /* A monster with the re-path bit walks a straight toward path; a wall
     * goes up in its way. The blocked step searches again with type 2,
     * which finds nothing next to the wall, and falls back to wall
     * following, whose path the monster then walks to the target. */
    uint32_t dwLiveBefore = TovikPoolGetLiveBlocks(m_tWorld.Pool());
    UNIT_STRUCT* hMonster = m_tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 10, 10, m_hRoom, 1);
    PATH_STRUCT* ptPath = PathWorld::Path(hMonster);
    ASSERT_EQ(PathGetType(ptPath), PATH_TYPE_TOWARD);
    ASSERT_EQ(Find(hMonster, 16, 10), 1);
    PathWorld::PaintRect(m_hRoom, 12, 9, 1, 3, COLLIDE_WALK);

    std::vector<Square> vVisited{SquareOf(hMonster)};
    bool bFellBack = false;
    for (int32_t nTick = 0; nTick < 100 && PathStepUnit(hMonster, 0); ++nTick) {
        if (!(SquareOf(hMonster) == vVisited.back())) {
            vVisited.push_back(SquareOf(hMonster));
        }
        if (!bFellBack && PathGetType(ptPath) == PATH_TYPE_WALL_FOLLOW) {
            bFellBack = true;
            EXPECT_EQ(Points(ptPath), (std::vector<Square>{{11, 12}, {13, 12}, {13, 10}, {16, 10}}));
        }
    }
    EXPECT_TRUE(bFellBack);
    EXPECT_EQ(SquareOf(hMonster), (Square{16, 10}));
    EXPECT_EQ(vVisited, (std::vector<Square>{{10, 10}, {11, 10}, {11, 11}, {11, 12}, {12, 12}, {13, 12}, {13, 11},
                                             {13, 10}, {14, 10}, {15, 10}, {16, 10}}));
    PathStepLeaveRoom(ptPath);
    PathFree(m_tWorld.Pool(), ptPath);
    hMonster->hPath = nullptr;
    EXPECT_EQ(TovikPoolGetLiveBlocks(m_tWorld.Pool()), dwLiveBefore) << "nothing is left once the path is freed";
}

TEST_F(WallFollowTest, APlayerWalksItsDefaultPathIntoTheNextRoomAndAMonsterIsKnockedBack) {
    ROOM_STRUCT* hEast = m_tWorld.AddRoom(8, 0, 8, 8, {m_hRoom});
    uint32_t dwLiveBefore = TovikPoolGetLiveBlocks(m_tWorld.Pool());
    UNIT_STRUCT* hPlayer = m_tWorld.AddPlayer(30, 20, m_hRoom);
    PATH_STRUCT* ptPlayer = PathWorld::Path(hPlayer);
    ASSERT_EQ(PathGetType(ptPlayer), PATH_TYPE_TOWARD_ASTAR);
    ASSERT_GT(Find(hPlayer, 50, 20), 0);
    for (int32_t nTick = 0; nTick < 100 && PathStepUnit(hPlayer, 0); ++nTick) {
    }
    EXPECT_EQ(SquareOf(hPlayer), (Square{50, 20}));
    EXPECT_EQ(PathGetRoom(ptPlayer), hEast);
    std::vector<UNIT_STRUCT*> vEast = RoomUnits(hEast);
    EXPECT_NE(std::find(vEast.begin(), vEast.end(), hPlayer), vEast.end());

    /* A monster walks toward the player with type 2, then is knocked back 4
     * squares away from it and returns to type 2. */
    UNIT_STRUCT* hMonster = m_tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 60, 20, hEast);
    PATH_STRUCT* ptMonster = PathWorld::Path(hMonster);
    PathSetTarget(ptMonster, hPlayer);
    PathSetStopDistance(ptMonster, 3);
    ASSERT_GT(PathFindPath(ptMonster, hMonster), 0);
    for (int32_t nTick = 0; nTick < 100 && PathStepUnit(hMonster, 0); ++nTick) {
    }
    Square tReached = SquareOf(hMonster);
    EXPECT_LT(tReached.nX, 60);
    EXPECT_GT(tReached.nX, 50);
    PathSetType(ptMonster, PATH_TYPE_KNOCKBACK_SERVER);
    PathSetDist(ptMonster, 6);
    PathSetVelocity(ptMonster, 4096);
    ASSERT_EQ(PathFindPath(ptMonster, hMonster), 1);
    for (int32_t nTick = 0; nTick < 100 && PathStepUnit(hMonster, 0); ++nTick) {
    }
    EXPECT_EQ(SquareOf(hMonster), (Square{tReached.nX + 4, 20}));
    PathRestorePrevType(ptMonster);
    EXPECT_EQ(PathGetType(ptMonster), PATH_TYPE_TOWARD);
    EXPECT_EQ(PathGetVelocity(ptMonster), 2048) << "the knockback's velocity is given back";

    for (UNIT_STRUCT* hUnit : {hPlayer, hMonster}) {
        PathStepLeaveRoom(PathWorld::Path(hUnit));
        PathFree(m_tWorld.Pool(), PathWorld::Path(hUnit));
        hUnit->hPath = nullptr;
    }
    EXPECT_EQ(TovikPoolGetLiveBlocks(m_tWorld.Pool()), dwLiveBefore);
}

}  // namespace
}  // namespace pathtest
