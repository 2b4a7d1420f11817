/* Activation: reference counts and statuses around viewers, building and
 * untiling, level references, the active walk and the untile test. The
 * levels are grids of 8 x 8 rooms that touch, so a room's near rooms are
 * the rooms at most one step away on both axes. */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "support/ActDriver.h"

namespace {

using quorltest::ActDriver;
using quorltest::Generators;
using quorltest::GridLayout;
using quorltest::ReportCapture;
using quorltest::TestParts;

constexpr int32_t kLevel = 2; /* an outdoor level of act 0, placed by the act layout */
constexpr int32_t kGrid = 7;
constexpr int32_t kSize = 8;

/* Where the act layout put the level: tiles below are counted from here. */
struct Origin {
    int32_t nX;
    int32_t nY;
};
Origin sOrigin(ActDriver& tAct, int32_t eLevelId = kLevel) {
    const DRLG_COORD_STRUCT& tCoords = DrlgGetLevel(tAct.Drlg(), eLevelId)->tCoords;
    return {tCoords.nTileX, tCoords.nTileY};
}

/* Counts as a model of the grid computes them: the ways of reaching a
 * room in exactly d steps, each step to a room at most one away on both
 * axes (staying put is a step, as every near list holds its own room). */
int32_t sWays(int32_t nFromX, int32_t nFromY, int32_t nToX, int32_t nToY, int32_t nSteps) {
    if (nSteps == 0) {
        return nFromX == nToX && nFromY == nToY ? 1 : 0;
    }
    int32_t nWays = 0;
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            int32_t nX = nFromX + dx, nY = nFromY + dy;
            if (nX >= 0 && nY >= 0 && nX < kGrid && nY < kGrid) {
                nWays += sWays(nX, nY, nToX, nToY, nSteps - 1);
            }
        }
    }
    return nWays;
}

class ActivateTest : public ::testing::TestWithParam<bool> {
protected:
    ActivateTest() {
        m_tParts.tDefault.nColumns = kGrid;
        m_tParts.tDefault.nRows = kGrid;
    }
    DRLG_ROOM_STRUCT* Cell(ActDriver& tAct, int32_t nX, int32_t nY) {
        const Origin o = sOrigin(tAct);
        return tAct.RoomAt(kLevel, o.nX + nX * kSize + 1, o.nY + nY * kSize + 1);
    }
    /* Every room's counts and status against viewers at the given cells. */
    void ExpectCounts(ActDriver& tAct, const std::vector<std::array<int32_t, 2>>& vViewers) {
        for (int32_t nY = 0; nY < kGrid; ++nY) {
            for (int32_t nX = 0; nX < kGrid; ++nX) {
                DRLG_ROOM_STRUCT* ptRoom = Cell(tAct, nX, nY);
                int32_t nStatus = DRLG_ROOM_STATUS_INACTIVE;
                for (int32_t d = NUM_DRLG_STATUS_LISTS - 1; d >= 0; --d) {
                    int32_t nWays = 0;
                    for (const auto& v : vViewers) {
                        nWays += sWays(v[0], v[1], nX, nY, d);
                    }
                    EXPECT_EQ(ptRoom->wRefCount[d], nWays) << "room " << nX << "," << nY << " depth " << d;
                    if (nWays) {
                        nStatus = d;
                    }
                }
                EXPECT_EQ(ptRoom->bStatus, nStatus) << "room " << nX << "," << nY;
                /* The preparation of every status reached is done. */
                if (nStatus <= DRLG_ROOM_STATUS_PREPARED) {
                    EXPECT_TRUE(ptRoom->dwFlags & DRLG_ROOM_FLAG_FILES_LOADED);
                }
                if (nStatus <= DRLG_ROOM_STATUS_BUILT) {
                    EXPECT_NE(ptRoom->hRoom, nullptr) << "room " << nX << "," << nY;
                }
            }
        }
    }
    TestParts m_tParts;
};

TEST_P(ActivateTest, ViewerFreshLevelMoveAndLeave) {
    const bool bClient = GetParam();
    ActDriver tAct(0, 77, bClient, bClient ? 0 : kLevel);
    const Origin o = sOrigin(tAct);
    ROOM_STRUCT* hRoom = tAct.PlaceViewer(kLevel, o.nX + 3 * kSize + 1, o.nY + 3 * kSize + 1);
    /* The viewer's room and its near rooms are built at once; two steps
     * away they are queued, three steps away prepared. */
    ExpectCounts(tAct, {{3, 3}});
    EXPECT_EQ(tAct.vCreated.size(), 9u);
    for (int32_t nX = 0; nX < kGrid; ++nX) {
        EXPECT_EQ(Cell(tAct, nX, 0)->hRoom, nullptr) << "queued rooms wait for the tick step";
    }

    /* Moving to the same room changes nothing. */
    std::vector<uint16_t> vBefore;
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(kLevel)) {
        vBefore.insert(vBefore.end(), ptRoom->wRefCount, ptRoom->wRefCount + 4);
    }
    DungeonMoveViewer(hRoom, hRoom);
    std::vector<uint16_t> vAfter;
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(kLevel)) {
        vAfter.insert(vAfter.end(), ptRoom->wRefCount, ptRoom->wRefCount + 4);
    }
    EXPECT_EQ(vBefore, vAfter);

    /* One room east: the old rooms fall back without losing what they got. */
    hRoom = tAct.MoveViewer(hRoom, o.nX + 4 * kSize + 1, o.nY + 3 * kSize + 1);
    ExpectCounts(tAct, {{4, 3}});
    EXPECT_EQ(Cell(tAct, 1, 3)->bStatus, DRLG_ROOM_STATUS_PREPARED);

    /* A second viewer adds its own ways. */
    ROOM_STRUCT* hSecond = DungeonFindRoomGame(hRoom, (o.nX + 3 * kSize + 1) * 5, (o.nY + 3 * kSize + 1) * 5);
    ASSERT_NE(hSecond, nullptr);
    DungeonMoveViewer(nullptr, hSecond);
    ExpectCounts(tAct, {{4, 3}, {3, 3}});
    DungeonMoveViewer(hSecond, nullptr);

    /* The last viewer leaves: every count is 0 and every room inactive. A
     * client drops every room's tiles and host room; a server keeps them
     * until the host removes them. */
    DRLG_ROOM_STRUCT* ptViewed = hRoom->ptDrlgRoom;
    tAct.RemoveViewer(hRoom);
    ExpectCounts(tAct, {});
    int32_t nTiled = 0;
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(kLevel)) {
        nTiled += (ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED) ? 1 : 0;
    }
    if (bClient) {
        EXPECT_EQ(nTiled, 0);
        EXPECT_EQ(DungeonGetActFirstRoom(tAct.Act()), nullptr);
        EXPECT_EQ(ptViewed->hRoom, nullptr);
        EXPECT_FALSE(ptViewed->dwFlags & DRLG_ROOM_FLAG_HOST_UNTILED);
        EXPECT_EQ(tAct.Drlg()->nRoomsUntiled, tAct.Drlg()->nRoomsTiled);
    } else {
        EXPECT_GT(nTiled, 0);
        EXPECT_NE(ptViewed->hRoom, nullptr);
        EXPECT_EQ(tAct.Drlg()->nRoomsUntiled, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(ClientAndServer, ActivateTest, ::testing::Bool(),
                         [](const auto& tInfo) { return tInfo.param ? "Client" : "Server"; });

/* A room whose only reference was at distance 3 loses it: a client untiles
 * it, a server keeps it tiled at status 4. */
TEST(Activate, DistanceThreeOnlyRoomUntiledOnClientOnly) {
    for (bool bClient : {true, false}) {
        SCOPED_TRACE(bClient ? "client" : "server");
        TestParts tParts;
        tParts.tDefault.nColumns = 5;
        tParts.tDefault.nRows = 1;
        ActDriver tAct(0, 5, bClient);
        const Origin o = sOrigin(tAct);
        DRLG_ROOM_STRUCT* ptFar = tAct.RoomAt(kLevel, o.nX + 3 * kSize, o.nY);
        ASSERT_NE(ptFar, nullptr);
        /* Tile the far room first, as if built by an earlier visit. */
        ASSERT_NE(DrlgActivateInitRoom(ptFar), nullptr);
        ROOM_STRUCT* hRoom = tAct.PlaceViewer(kLevel, o.nX + 1, o.nY + 1);
        EXPECT_EQ(ptFar->wRefCount[3], 1);
        EXPECT_EQ(ptFar->bStatus, DRLG_ROOM_STATUS_PREPARED);
        tAct.RemoveViewer(hRoom);
        EXPECT_EQ(ptFar->bStatus, DRLG_ROOM_STATUS_INACTIVE);
        EXPECT_EQ((ptFar->dwFlags & DRLG_ROOM_FLAG_TILED) != 0, !bClient);
        EXPECT_EQ(ptFar->hRoom == nullptr, bClient);
    }
}

TEST(Activate, LevelReferencesCountOnceAndPairWithoutWrapping) {
    TestParts tParts;
    ActDriver tAct(0, 9, true);
    const Origin o = sOrigin(tAct);
    const int32_t nX = o.nX + 9, nY = o.nY + 9;
    DRLG_ROOM_STRUCT* ptRoom = tAct.RoomAt(kLevel, nX, nY);
    ASSERT_NE(ptRoom, nullptr);
    DungeonAddLevelReference(tAct.Act(), kLevel, nX, nY, nullptr);
    EXPECT_EQ(ptRoom->wRefCount[1], 1);
    EXPECT_EQ(ptRoom->wRefCount[2], 1);
    EXPECT_EQ(ptRoom->wRefCount[3], 9) << "each near list holds its own room";
    EXPECT_EQ(ptRoom->bStatus, DRLG_ROOM_STATUS_BUILT);
    EXPECT_NE(ptRoom->hRoom, nullptr);
    DungeonAddLevelReference(tAct.Act(), kLevel, nX, nY, nullptr);
    EXPECT_EQ(ptRoom->wRefCount[1], 1) << "the second add at the same room is ignored";
    DungeonRemoveLevelReference(tAct.Act(), kLevel, nX, nY, nullptr);
    EXPECT_EQ(ptRoom->bStatus, DRLG_ROOM_STATUS_INACTIVE);
    EXPECT_EQ(ptRoom->hRoom, nullptr);
    /* The second remove finds count 1 at 0 and does nothing. */
    DungeonRemoveLevelReference(tAct.Act(), kLevel, nX, nY, nullptr);
    for (DRLG_ROOM_STRUCT* ptOther : tAct.Rooms(kLevel)) {
        for (uint16_t wCount : ptOther->wRefCount) {
            EXPECT_EQ(wCount, 0);
        }
    }
}

/* A level reference taken away under a viewer that holds the room at
 * distance 1 steals the viewer's count; the viewer's own removal later is
 * reported instead of wrapping the counts to 65535. */
TEST(Activate, UnmatchedRemovalWarnsAndChangesNothing) {
    TestParts tParts;
    ActDriver tAct(0, 9, false, kLevel);
    const Origin o = sOrigin(tAct);
    ROOM_STRUCT* hRoom = tAct.PlaceViewer(kLevel, o.nX + 1, o.nY + 1);
    DRLG_ROOM_STRUCT* ptNear = tAct.RoomAt(kLevel, o.nX + 9, o.nY + 1);
    ASSERT_NE(ptNear, nullptr);
    ASSERT_EQ(ptNear->wRefCount[1], 1);
    DungeonAddLevelReference(tAct.Act(), kLevel, o.nX + 9, o.nY + 1, nullptr);
    EXPECT_EQ(ptNear->wRefCount[1], 1) << "ignored: count 1 is the viewer's";
    DungeonRemoveLevelReference(tAct.Act(), kLevel, o.nX + 9, o.nY + 1, nullptr);
    EXPECT_EQ(ptNear->wRefCount[1], 0);
    ReportCapture tCapture;
    tAct.RemoveViewer(hRoom);
    auto vWarnings = tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN);
    ASSERT_FALSE(vWarnings.empty());
    EXPECT_EQ(vWarnings[0].sText, "ptRoom->wRefCount[nDepth] > 0");
    EXPECT_EQ(vWarnings[0].sFile, "DRLG\\Activate");
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(kLevel)) {
        for (uint16_t wCount : ptRoom->wRefCount) {
            EXPECT_LT(wCount, 100) << "no count wrapped";
        }
    }
}

TEST(Activate, TickStepBuildsOneQueuedRoomOnItsCountdown) {
    for (bool bClient : {true, false}) {
        SCOPED_TRACE(bClient ? "client" : "server");
        TestParts tParts;
        tParts.tDefault.nColumns = 6;
        tParts.tDefault.nRows = 6;
        ActDriver tAct(0, 31, bClient, bClient ? 0 : kLevel);
        const Origin o = sOrigin(tAct);
        ASSERT_EQ(tAct.PlaceViewer(kLevel, o.nX + 9, o.nY + 9)->ptDrlgRoom->ptDrlgLevel->eLevelId, kLevel);
        const uint8_t bPeriod = bClient ? 5 : 7;
        EXPECT_EQ(tAct.Drlg()->bStepCountdown, bPeriod) << "building reloads the countdown";
        std::vector<int32_t> vBuiltAt;
        size_t nHostRooms = tAct.HostRecords().size();
        for (int32_t nTick = 1; nTick <= 3 * bPeriod + 1; ++nTick) {
            tAct.Tick();
            size_t nNow = tAct.HostRecords().size();
            if (nNow != nHostRooms) {
                EXPECT_EQ(nNow, nHostRooms + 1) << "one room a step";
                vBuiltAt.push_back(nTick);
                nHostRooms = nNow;
            }
        }
        /* The first tick follows the build of nine rooms: it only clears the
         * count. Then every period-th tick builds one. */
        std::vector<int32_t> vExpected = {1 + bPeriod, 1 + 2 * bPeriod, 1 + 3 * bPeriod};
        EXPECT_EQ(vBuiltAt, vExpected);
        EXPECT_EQ(tAct.Drlg()->ptInitCursor->bStatus, DRLG_ROOM_STATUS_QUEUED);
    }
}

TEST(Activate, CountdownStartsAtZeroSoTheFirstStepWaits255Ticks) {
    TestParts tParts;
    ActDriver tAct(0, 3, true);
    DrlgActivateUpdate(tAct.Drlg());
    EXPECT_EQ(tAct.Drlg()->bStepCountdown, 255);
}

TEST(Activate, RoomCountersAreCopiedByTheTickStep) {
    TestParts tParts;
    ActDriver tClient(0, 3, true);
    ActDriver tServer(0, 3, false, kLevel);
    /* Room 15 of the 4 x 4 grid: far from the exit room 0, whose near list
     * would build the linked level's exit room too. */
    const Origin o = sOrigin(tClient);
    ASSERT_EQ(sOrigin(tServer).nX, o.nX);
    ASSERT_EQ(sOrigin(tServer).nY, o.nY);
    tClient.PlaceViewer(kLevel, o.nX + 25, o.nY + 25);
    DrlgActivateInitRoom(tServer.RoomAt(kLevel, o.nX + 25, o.nY + 25));
    tClient.Tick();
    tServer.Tick();
    int32_t nClientTiled, nClientUntiled, nServerTiled, nServerUntiled;
    DrlgGetRoomCounters(&nClientTiled, &nClientUntiled, &nServerTiled, &nServerUntiled);
    EXPECT_EQ(nClientTiled, 4);
    EXPECT_EQ(nClientUntiled, 0);
    EXPECT_EQ(nServerTiled, 1);
    EXPECT_EQ(nServerUntiled, 0);
}

TEST(Activate, ActiveWalkVisitsViewedThenBuiltAndPassesRoomsWithoutHostRoom) {
    TestParts tParts;
    tParts.tDefault.nColumns = 3;
    tParts.tDefault.nRows = 1;
    tParts.tDefault.vBareRooms = {2};
    ActDriver tAct(0, 8, true);
    const Origin o = sOrigin(tAct);
    ROOM_STRUCT* hRoom = tAct.PlaceViewer(kLevel, o.nX + 9, o.nY + 1);
    std::vector<ROOM_STRUCT*> vWalk = tAct.ActiveRooms();
    ASSERT_EQ(vWalk.size(), 2u) << "the bare room is built but has no host room";
    EXPECT_EQ(vWalk[0], hRoom);
    EXPECT_EQ(vWalk[1]->tCoords.nTileX, o.nX);
    EXPECT_EQ(tAct.RoomAt(kLevel, o.nX + 17, o.nY + 1)->bStatus, DRLG_ROOM_STATUS_BUILT);
}

TEST(Activate, UntileTestOfTheHost) {
    /* Level 2 is a grid of the stand-ins, the town 1 the preset generator's. */
    TestParts tParts(Generators::RealPreset);
    tParts.tDefault.nColumns = 5;
    tParts.tDefault.nRows = 1;
    ActDriver tAct(0, 8, false, kLevel);
    const Origin o = sOrigin(tAct);
    ROOM_STRUCT* hRoom = tAct.PlaceViewer(kLevel, o.nX + 1, o.nY + 1);
    ROOM_STRUCT* hNear = DungeonFindRoomGame(hRoom, (o.nX + 9) * 5, (o.nY + 1) * 5);
    ASSERT_NE(hNear, nullptr);
    EXPECT_EQ(DungeonTestRoomCanUnTile(tAct.Act(), hRoom), 0) << "status 0";
    EXPECT_EQ(DungeonTestRoomCanUnTile(tAct.Act(), hNear), 0) << "status 1";
    ROOM_STRUCT* hFar = DrlgActivateInitRoom(tAct.RoomAt(kLevel, o.nX + 33, o.nY + 1));
    EXPECT_EQ(DungeonTestRoomCanUnTile(tAct.Act(), hFar), 1);
    DungeonSetRoomKeep(hFar, 0);
    EXPECT_EQ(DungeonTestRoomCanUnTile(tAct.Act(), hFar), 0) << "kept";
    DungeonSetRoomKeep(hFar, 1);
    EXPECT_EQ(DungeonTestRoomInactive(hFar), 1);
    EXPECT_EQ(DungeonTestRoomInactive(hNear), 0);
    /* In a town no room may go while any room of it is viewed or built. */
    ActDriver tTown(0, 8, false, 1);
    const Origin t = sOrigin(tTown, 1);
    ROOM_STRUCT* hTown = tTown.PlaceViewer(1, t.nX + 1, t.nY + 1);
    ROOM_STRUCT* hTownFar = DrlgActivateInitRoom(tTown.RoomAt(1, t.nX + 33, t.nY + 1));
    EXPECT_EQ(DungeonTestRoomCanUnTile(tTown.Act(), hTownFar), 0);
    tTown.RemoveViewer(hTown);
    EXPECT_EQ(DungeonTestRoomCanUnTile(tTown.Act(), hTownFar), 1);
}

TEST(Activate, InitRoomAtBuildsWithoutChangingStatusOrCountdown) {
    TestParts tParts;
    ActDriver tAct(0, 8, true);
    tAct.Level(kLevel);
    const Origin o = sOrigin(tAct);
    ROOM_STRUCT* hRoom = DungeonInitRoomAt(tAct.Act(), o.nX + 9, o.nY + 9);
    ASSERT_NE(hRoom, nullptr);
    EXPECT_EQ(hRoom->ptDrlgRoom->ptDrlgLevel->eLevelId, kLevel);
    EXPECT_EQ(hRoom->ptDrlgRoom->bStatus, DRLG_ROOM_STATUS_INACTIVE);
    EXPECT_EQ(tAct.Drlg()->bStepCountdown, 0);
    EXPECT_EQ(tAct.Drlg()->bRoomsBuilt, 1);
    EXPECT_EQ(DungeonInitRoomAt(tAct.Act(), o.nX + 9, o.nY + 9), hRoom) << "built once";
    EXPECT_EQ(tAct.vCreated.size(), 1u);
    EXPECT_EQ(DungeonInitRoomAt(tAct.Act(), 5000, 5000), nullptr) << "no room there";
}

}  // namespace

namespace {

/* The tick step's cursor: the room after the one it built. A room that
 * leaves the queue keeps the cursor; the next step starts there when the
 * room is queued again by then, and at the head of the queue when it is
 * not. A room that is freed lets go of it. */
/* The rooms of the queue (status list 2), in list order. */
std::vector<DRLG_ROOM_STRUCT*> sQueue(DRLG_STRUCT* ptDrlg) {
    std::vector<DRLG_ROOM_STRUCT*> vRooms;
    DRLG_ROOM_STRUCT* ptSentinel = &ptDrlg->tStatusList[DRLG_ROOM_STATUS_QUEUED];
    for (DRLG_ROOM_STRUCT* ptRoom = ptSentinel->ptStatusNext; ptRoom != ptSentinel;
         ptRoom = ptRoom->ptStatusNext) {
        vRooms.push_back(ptRoom);
    }
    return vRooms;
}

/* The first queued room from the head that the step would build. */
DRLG_ROOM_STRUCT* sFirstUnbuilt(DRLG_STRUCT* ptDrlg) {
    for (DRLG_ROOM_STRUCT* ptRoom : sQueue(ptDrlg)) {
        if (!(ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED) && !ptRoom->hRoom) {
            return ptRoom;
        }
    }
    return nullptr;
}

/* Runs the tick step until it builds a room, and returns that room. */
DRLG_ROOM_STRUCT* sNextStepBuild(ActDriver& tAct) {
    for (int32_t nTick = 0; nTick < 300; ++nTick) {
        std::vector<DRLG_ROOM_STRUCT*> vUnbuilt;
        for (DRLG_ROOM_STRUCT* ptRoom : sQueue(tAct.Drlg())) {
            if (!(ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED)) {
                vUnbuilt.push_back(ptRoom);
            }
        }
        int32_t nTiled = tAct.Drlg()->nRoomsTiled;
        DrlgActivateUpdate(tAct.Drlg());
        if (tAct.Drlg()->nRoomsTiled != nTiled) {
            EXPECT_EQ(tAct.Drlg()->nRoomsTiled, nTiled + 1) << "one room a step";
            for (DRLG_ROOM_STRUCT* ptRoom : vUnbuilt) {
                if (ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED) {
                    return ptRoom;
                }
            }
            ADD_FAILURE() << "the step built a room outside the queue";
            return nullptr;
        }
    }
    ADD_FAILURE() << "no step built a room";
    return nullptr;
}

/* The order of building and of the lists. A viewer builds its room, then
 * the rooms of its near list in that order; the walk over the active rooms
 * visits the viewer's room, then the built rooms in the order they entered
 * their list; the queue holds the rooms two steps away in the order the
 * viewer's near rooms reach them through their own near lists, and the
 * tick step builds them in that order. */
TEST(Activate, ViewerBuildsAndQueuesInNearListOrder) {
    TestParts tParts;
    tParts.tDefault.nColumns = kGrid;
    tParts.tDefault.nRows = kGrid;
    ActDriver tAct(0, 12, true);
    const Origin o = sOrigin(tAct);
    ROOM_STRUCT* hRoom = tAct.PlaceViewer(kLevel, o.nX + 3 * kSize + 1, o.nY + 3 * kSize + 1);
    DRLG_ROOM_STRUCT* ptViewed = hRoom->ptDrlgRoom;
    ASSERT_EQ(ptViewed->nNearRooms, 9);

    std::vector<DRLG_ROOM_STRUCT*> vBuilt = {ptViewed};
    for (int32_t ii = 0; ii < ptViewed->nNearRooms; ++ii) {
        if (ptViewed->pptNearRooms[ii] != ptViewed) {
            vBuilt.push_back(ptViewed->pptNearRooms[ii]);
        }
    }
    std::vector<DRLG_ROOM_STRUCT*> vCreated;
    for (ROOM_STRUCT* hCreated : tAct.vCreated) {
        vCreated.push_back(hCreated->ptDrlgRoom);
    }
    EXPECT_EQ(vCreated, vBuilt) << "built in near-list order";
    std::vector<DRLG_ROOM_STRUCT*> vWalk;
    for (ROOM_STRUCT* hActive : tAct.ActiveRooms()) {
        vWalk.push_back(hActive->ptDrlgRoom);
    }
    EXPECT_EQ(vWalk, vBuilt) << "the lists keep the order rooms entered them";

    auto sRing = [o](const DRLG_ROOM_STRUCT* ptRoom) {
        return std::max(std::abs((ptRoom->tCoords.nTileX - o.nX) / kSize - 3),
                        std::abs((ptRoom->tCoords.nTileY - o.nY) / kSize - 3));
    };
    std::vector<DRLG_ROOM_STRUCT*> vQueued;
    for (int32_t nNear = 0; nNear < ptViewed->nNearRooms; ++nNear) {
        DRLG_ROOM_STRUCT* ptNear = ptViewed->pptNearRooms[nNear];
        for (int32_t ii = 0; ii < ptNear->nNearRooms; ++ii) {
            DRLG_ROOM_STRUCT* ptFar = ptNear->pptNearRooms[ii];
            if (sRing(ptFar) == 2 && std::find(vQueued.begin(), vQueued.end(), ptFar) == vQueued.end()) {
                vQueued.push_back(ptFar);
            }
        }
    }
    ASSERT_EQ(vQueued.size(), 16u);
    EXPECT_EQ(sQueue(tAct.Drlg()), vQueued);
    std::vector<DRLG_ROOM_STRUCT*> vStepped;
    for (size_t ii = 0; ii < vQueued.size(); ++ii) {
        vStepped.push_back(sNextStepBuild(tAct));
    }
    EXPECT_EQ(vStepped, vQueued) << "the tick step builds the queue in its order";
}

class TickCursor : public ::testing::TestWithParam<bool> {
protected:
    TickCursor() {
        m_tParts.tDefault.nColumns = kGrid;
        m_tParts.tDefault.nRows = kGrid;
    }
    static ROOM_STRUCT* sMoveToCell(ActDriver& tAct, ROOM_STRUCT* hFrom, int32_t nX, int32_t nY) {
        const Origin o = sOrigin(tAct);
        return tAct.MoveViewer(hFrom, o.nX + nX * kSize + 1, o.nY + nY * kSize + 1);
    }
    /* A viewer in the middle, and one room built by the tick step: the
     * cursor is then the next queued room, not built yet. */
    ROOM_STRUCT* Start(ActDriver& tAct, DRLG_ROOM_STRUCT** pptCursor) {
        const Origin o = sOrigin(tAct);
        ROOM_STRUCT* hRoom = tAct.PlaceViewer(kLevel, o.nX + 3 * kSize + 1, o.nY + 3 * kSize + 1);
        DRLG_ROOM_STRUCT* ptFirst = sNextStepBuild(tAct);
        EXPECT_EQ(ptFirst, sQueue(tAct.Drlg()).front()) << "the first step starts at the head";
        *pptCursor = sQueue(tAct.Drlg())[1];
        EXPECT_FALSE((*pptCursor)->dwFlags & DRLG_ROOM_FLAG_TILED);
        return hRoom;
    }
    /* The cell next to the middle from which the queued room lies three
     * steps away. */
    static std::array<int32_t, 2> sAwayFrom(const DRLG_ROOM_STRUCT* ptRoom) {
        const DRLG_COORD_STRUCT& tLevel = ptRoom->ptDrlgLevel->tCoords;
        int32_t nX = (ptRoom->tCoords.nTileX - tLevel.nTileX) / kSize;
        int32_t nY = (ptRoom->tCoords.nTileY - tLevel.nTileY) / kSize;
        if (nX == 1 || nX == 5) {
            return {nX == 1 ? 4 : 2, 3};
        }
        return {3, nY == 1 ? 4 : 2};
    }
    TestParts m_tParts;
};

TEST_P(TickCursor, ARoomThatLeftTheQueueAndCameBackIsBuiltNext) {
    ActDriver tAct(0, 31, GetParam(), GetParam() ? 0 : kLevel);
    DRLG_ROOM_STRUCT* ptCursor = nullptr;
    ROOM_STRUCT* hRoom = Start(tAct, &ptCursor);
    std::array<int32_t, 2> anAway = sAwayFrom(ptCursor);
    hRoom = sMoveToCell(tAct, hRoom, anAway[0], anAway[1]);
    ASSERT_EQ(ptCursor->bStatus, DRLG_ROOM_STATUS_PREPARED) << "out of the queue";
    hRoom = sMoveToCell(tAct, hRoom, 3, 3);
    ASSERT_EQ(ptCursor->bStatus, DRLG_ROOM_STATUS_QUEUED) << "queued again, at the tail";
    ASSERT_NE(sFirstUnbuilt(tAct.Drlg()), ptCursor) << "the head of the queue is another room";
    EXPECT_EQ(sNextStepBuild(tAct), ptCursor);
    tAct.RemoveViewer(hRoom);
}

TEST_P(TickCursor, ARoomStillOutOfTheQueueSendsTheStepToTheHead) {
    ActDriver tAct(0, 31, GetParam(), GetParam() ? 0 : kLevel);
    DRLG_ROOM_STRUCT* ptCursor = nullptr;
    ROOM_STRUCT* hRoom = Start(tAct, &ptCursor);
    std::array<int32_t, 2> anAway = sAwayFrom(ptCursor);
    hRoom = sMoveToCell(tAct, hRoom, anAway[0], anAway[1]);
    ASSERT_EQ(ptCursor->bStatus, DRLG_ROOM_STATUS_PREPARED);
    DRLG_ROOM_STRUCT* ptHead = sFirstUnbuilt(tAct.Drlg());
    ASSERT_NE(ptHead, nullptr);
    EXPECT_EQ(sNextStepBuild(tAct), ptHead);
    EXPECT_FALSE(ptCursor->dwFlags & DRLG_ROOM_FLAG_TILED);
    tAct.RemoveViewer(hRoom);
}

/* The cursor's room goes inactive, then its level is unloaded before the
 * next step (rooms built elsewhere every tick keep the step from running):
 * the room is freed and the cursor must not point at it (under the
 * sanitizers, a step that read it would stop the program). The level built
 * again is served by the step from the head of its queue. */
TEST_P(TickCursor, AFreedRoomLetsGoOfTheCursor) {
    ActDriver tAct(0, 31, GetParam(), GetParam() ? 0 : kLevel);
    DRLG_ROOM_STRUCT* ptCursor = nullptr;
    ROOM_STRUCT* hRoom = Start(tAct, &ptCursor);
    tAct.RemoveViewer(hRoom);
    EXPECT_EQ(ptCursor->bStatus, DRLG_ROOM_STATUS_INACTIVE);
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(tAct.Drlg(), kLevel);
    for (int32_t nTick = 0; nTick < 40 && ptLevel->ptRoomFirst; ++nTick) {
        tAct.Drlg()->bRoomsBuilt = 2;
        tAct.Tick();
        ASSERT_EQ(tAct.Drlg()->ptInitCursor == ptCursor, ptLevel->ptRoomFirst != nullptr)
            << "the step did not run; only the free lets go of the cursor";
    }
    ASSERT_EQ(ptLevel->ptRoomFirst, nullptr) << "the idle level was unloaded";
    DRLG_ROOM_STRUCT* ptNow = tAct.Drlg()->ptInitCursor;
    EXPECT_TRUE(!ptNow || ptNow == &tAct.Drlg()->tStatusList[DRLG_ROOM_STATUS_QUEUED])
        << "the cursor points at a freed room";
    const Origin o = sOrigin(tAct);
    tAct.PlaceViewer(kLevel, o.nX + 3 * kSize + 1, o.nY + 3 * kSize + 1);
    DRLG_ROOM_STRUCT* ptHead = sFirstUnbuilt(tAct.Drlg());
    EXPECT_EQ(sNextStepBuild(tAct), ptHead);
}

INSTANTIATE_TEST_SUITE_P(ClientAndServer, TickCursor, ::testing::Bool(),
                         [](const auto& tInfo) { return tInfo.param ? "Client" : "Server"; });

}  // namespace
