/* The level generator core: seeds and draws, level records, generation,
 * near lists across level links, the idle unload with its saved host bits,
 * and the small tests of rooms and rectangles. */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "DATATBLS/LvlTbls.h"
#include "RANDOM/Random.h"
#include "support/ActDriver.h"

namespace {

using quorltest::ActDriver;
using quorltest::Generators;
using quorltest::ReportCapture;
using quorltest::RoomRecord;
using quorltest::TestParts;

constexpr int32_t kLevel = 2; /* an outdoor level of act 0, placed by the act layout */

/* The level's first tile, where the act layout put it. */
std::pair<int32_t, int32_t> sOrigin(ActDriver& tAct, int32_t eLevelId = kLevel) {
    const DRLG_COORD_STRUCT& tCoords = DrlgGetLevel(tAct.Drlg(), eLevelId)->tCoords;
    return {tCoords.nTileX, tCoords.nTileY};
}

/* Room nIndex of the stand-in grid: the level's list is newest first. */
DRLG_ROOM_STRUCT* sGridRoom(ActDriver& tAct, int32_t eLevelId, int32_t nIndex) {
    std::vector<DRLG_ROOM_STRUCT*> vRooms = tAct.Rooms(eLevelId);
    return vRooms[vRooms.size() - 1 - static_cast<size_t>(nIndex)];
}

/* The level's record, or null when none was made yet. */
DRLG_LEVEL_STRUCT* sFindLevel(ActDriver& tAct, int32_t eLevelId) {
    for (DRLG_LEVEL_STRUCT* ptLevel = tAct.Drlg()->ptLevelFirst; ptLevel; ptLevel = ptLevel->ptNext) {
        if (ptLevel->eLevelId == eLevelId) {
            return ptLevel;
        }
    }
    return nullptr;
}

/* A per-act link record of a level, as the level links keep them; the
 * generator frees it with the act. */
void sAddLinks(ActDriver& tAct, int32_t eLevelId, const std::array<int32_t, LEVEL_VIS_MAX>& anVis,
               const std::array<int32_t, LEVEL_VIS_MAX>& anWarp) {
    auto* ptVisInfo = static_cast<DRLG_VIS_INFO_STRUCT*>(
        TovikPoolAlloc(tAct.Pool(), sizeof(DRLG_VIS_INFO_STRUCT), __FILE__, __LINE__, 0));
    ptVisInfo->eLevelId = eLevelId;
    std::copy(anVis.begin(), anVis.end(), ptVisInfo->nVis);
    std::copy(anWarp.begin(), anWarp.end(), ptVisInfo->nWarp);
    ptVisInfo->ptNext = tAct.Drlg()->ptVisInfoFirst;
    tAct.Drlg()->ptVisInfoFirst = ptVisInfo;
}

/* The near list's sort, read again: n - 1 passes over a shrinking prefix,
 * swapping a room that lies wholly right of or below the next. */
void sModelSort(std::vector<DRLG_ROOM_STRUCT*>& vRooms) {
    for (size_t nPass = 0; nPass + 1 < vRooms.size(); ++nPass) {
        for (size_t ii = 0; ii + 1 < vRooms.size() - nPass; ++ii) {
            const DRLG_COORD_STRUCT& a = vRooms[ii]->tCoords;
            const DRLG_COORD_STRUCT& b = vRooms[ii + 1]->tCoords;
            if (a.nTileX >= b.nTileX + b.nSizeTileX || a.nTileY >= b.nTileY + b.nSizeTileY) {
                std::swap(vRooms[ii], vRooms[ii + 1]);
            }
        }
    }
}

bool sNear(const DRLG_ROOM_STRUCT* ptA, const DRLG_ROOM_STRUCT* ptB) {
    int32_t nGapX, nGapY;
    DrlgRectGaps(&ptA->tCoords, &ptB->tCoords, &nGapX, &nGapY);
    return nGapX < 6 && nGapY < 6;
}

std::vector<DRLG_ROOM_STRUCT*> sNearRooms(const DRLG_ROOM_STRUCT* ptRoom) {
    return std::vector<DRLG_ROOM_STRUCT*>(ptRoom->pptNearRooms, ptRoom->pptNearRooms + ptRoom->nNearRooms);
}

std::vector<RoomRecord> sWithoutClientFlag(std::vector<RoomRecord> vRecords) {
    for (RoomRecord& t : vRecords) {
        t.dwFlags &= ~DRLG_ROOM_FLAG_CLIENT;
    }
    return vRecords;
}

TEST(DrlgCore, CreationDrawsInOrder) {
    TestParts tParts;
    for (uint8_t bAct = 0; bAct < NUM_ACTS; ++bAct) {
        SCOPED_TRACE(static_cast<int>(bAct));
        ActDriver tClient(bAct, 0xC0FFEE, true);
        ActDriver tServer(bAct, 0xC0FFEE, false, kLevel);
        SEED_STRUCT tSeed;
        RandomInitSeed(&tSeed, 0xC0FFEE);
        uint32_t dwBase = RandomNext(&tSeed);
        int32_t nLarge = 0, nDouble = 0;
        uint32_t dwBit = 0;
        if (bAct == 1) {
            do {
                nLarge = 66 + static_cast<int32_t>(RandomNumber(&tSeed, 7));
                nDouble = 66 + static_cast<int32_t>(RandomNumber(&tSeed, 7));
            } while (nLarge == nDouble);
        } else if (bAct == 2) {
            dwBit = RandomNext(&tSeed) & 1;
        }
        /* the act layout (whose own draws its tests replay) starts where
         * these draws left the act seed, on either side */
        const std::vector<SEED_STRUCT> vLayoutSeeds = tParts.LayoutSeeds();
        ASSERT_EQ(vLayoutSeeds.size(), 2u * (bAct + 1));
        for (size_t nSide = 0; nSide < 2; ++nSide) {
            EXPECT_EQ(vLayoutSeeds[2 * bAct + nSide].dwLow, tSeed.dwLow) << "the act seed is where the draws left it";
            EXPECT_EQ(vLayoutSeeds[2 * bAct + nSide].dwHigh, tSeed.dwHigh);
        }
        for (ActDriver* ptAct : {&tClient, &tServer}) {
            DRLG_STRUCT* ptDrlg = ptAct->Drlg();
            EXPECT_EQ(ptDrlg->dwLevelSeedBase, dwBase);
            EXPECT_EQ(ptDrlg->eLargeMazeLevel, nLarge);
            EXPECT_EQ(ptDrlg->eDoubleMazeLevel, nDouble);
            EXPECT_EQ(ptDrlg->dwOutdoorBit, dwBit);
            EXPECT_EQ(ptDrlg->tSeed.dwLow, tClient.Drlg()->tSeed.dwLow) << "both sides lay out alike";
            EXPECT_EQ(DungeonGetActTombLevel(ptAct->Act()), nLarge);
        }
        if (bAct == 1) {
            EXPECT_NE(nLarge, nDouble);
            EXPECT_GE(std::min(nLarge, nDouble), 66);
            EXPECT_LE(std::max(nLarge, nDouble), 72);
        }
    }
}

TEST(DrlgCore, ClientAndServerBuildTheSameRoomsInTheSameOrder) {
    TestParts tParts;
    ActDriver tClient(0, 4242, true);
    ActDriver tServer(0, 4242, false, kLevel);
    EXPECT_NE(DrlgGetLevel(tServer.Drlg(), kLevel)->ptRoomFirst, nullptr) << "a server generates its start level";
    EXPECT_EQ(DrlgGetLevel(tClient.Drlg(), kLevel)->ptRoomFirst, nullptr) << "a client waits for a viewer";
    EXPECT_EQ(sWithoutClientFlag(tClient.Records(kLevel)), sWithoutClientFlag(tServer.Records(kLevel)));
    for (const RoomRecord& t : tClient.Records(kLevel)) {
        EXPECT_TRUE(t.dwFlags & DRLG_ROOM_FLAG_CLIENT);
    }
    /* The same viewer moves on both sides build the same host rooms. */
    const auto [nX, nY] = sOrigin(tClient);
    ASSERT_EQ(sOrigin(tServer), sOrigin(tClient));
    for (ActDriver* ptAct : {&tClient, &tServer}) {
        ROOM_STRUCT* hRoom = ptAct->PlaceViewer(kLevel, nX + 25, nY + 25);
        hRoom = ptAct->MoveViewer(hRoom, nX + 17, nY + 25);
        /* Long enough for both tick rates to build every queued room. */
        for (int ii = 0; ii < 200; ++ii) {
            ptAct->Tick();
        }
    }
    auto vClient = tClient.HostRecords();
    auto vServer = tServer.HostRecords();
    ASSERT_EQ(vClient.size(), vServer.size());
    for (size_t ii = 0; ii < vClient.size(); ++ii) {
        EXPECT_EQ(vClient[ii].dwFlags, ROOM_FLAG_CLIENT);
        EXPECT_EQ(vServer[ii].dwFlags, 0u);
        vClient[ii].dwFlags = vServer[ii].dwFlags;
        EXPECT_TRUE(vClient[ii] == vServer[ii]) << "host room " << ii;
    }
    /* Level seeds are the base plus the level id, on either side. */
    EXPECT_EQ(tClient.Level(8)->tSeed.dwLow, tServer.Level(8)->tSeed.dwLow);
}

TEST(DrlgCore, LevelRecordsAreMadeOnceAndGeneratedOnce) {
    TestParts tParts;
    ActDriver tAct(0, 17, true);
    DRLG_LEVEL_STRUCT* ptLevel = DrlgAllocLevel(tAct.Drlg(), kLevel);
    EXPECT_EQ(DrlgAllocLevel(tAct.Drlg(), kLevel), ptLevel);
    EXPECT_EQ(DrlgGetLevel(tAct.Drlg(), kLevel), ptLevel);
    EXPECT_EQ(ptLevel->ptRoomFirst, nullptr) << "made, not generated";
    EXPECT_TRUE(ptLevel->dwFlags & DRLG_LEVEL_FLAG_CLIENT);
    EXPECT_EQ(ptLevel->tSeed.dwLow, tAct.Drlg()->dwLevelSeedBase + kLevel);
    DrlgGenerateLevel(ptLevel);
    DrlgGenerateLevel(ptLevel);
    EXPECT_EQ(tParts.nGenerateCalls, 1);
    EXPECT_EQ(ptLevel->nRooms, 16);
    /* The start room and the exit through a warp (slot 0 to level 8) are
     * room 0 of the grid: one centre, in game cells. */
    ASSERT_EQ(ptLevel->nExits, 1);
    EXPECT_EQ(ptLevel->nExitX[0], (ptLevel->tCoords.nTileX + 4) * 5);
    EXPECT_EQ(ptLevel->nExitY[0], (ptLevel->tCoords.nTileY + 4) * 5);
    int32_t* pnX = nullptr;
    int32_t* pnY = nullptr;
    EXPECT_EQ(DrlgGetLevelExitList(ptLevel->ptRoomFirst, &pnX, &pnY), 1);
    EXPECT_EQ(pnX, ptLevel->nExitX);
}

/* Level 28 names level 27 in its Depend column: its origin is its own
 * offset from level 27's, wherever that lies (moved here by hand; the act
 * layout leaves level 27 at its table origin). */
TEST(DrlgCore, DependAddsTheOriginOfTheLevelItNames) {
    TestParts tParts;
    ActDriver tAct(0, 17, true);
    ASSERT_EQ(sFindLevel(tAct, 28), nullptr);
    DRLG_LEVEL_STRUCT* ptDepend = DrlgGetLevel(tAct.Drlg(), 27);
    ptDepend->tCoords.nTileX = 136;
    ptDepend->tCoords.nTileY = 48;
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(tAct.Drlg(), 28);
    EXPECT_EQ(ptLevel->tCoords.nTileX, 136 + DataTablesGetLevelDef(28)->nOffsetX);
    EXPECT_EQ(ptLevel->tCoords.nTileY, 48 + DataTablesGetLevelDef(28)->nOffsetY);
}

TEST(DrlgCore, FindRoomGeneratesTheLevelThatHoldsThePoint) {
    TestParts tParts(Generators::RealPreset);
    ActDriver tAct(0, 17, true);
    DRLG_LEVEL_STRUCT* ptTown = DrlgGetLevel(tAct.Drlg(), 40);
    EXPECT_EQ(ptTown->ptRoomFirst, nullptr);
    DRLG_ROOM_STRUCT* ptRoom = DrlgFindRoom(ptTown->tCoords.nTileX + 9, ptTown->tCoords.nTileY + 1,
                                            tAct.Drlg(), nullptr, nullptr);
    ASSERT_NE(ptRoom, nullptr);
    EXPECT_EQ(ptRoom->ptDrlgLevel, ptTown);
    EXPECT_EQ(ptRoom->tCoords.nTileX, ptTown->tCoords.nTileX + 8);
    /* Through a hint: the hint, then its near rooms. */
    DrlgRoomBuildNearList(tAct.Pool(), ptRoom);
    DRLG_ROOM_STRUCT* ptNear = DrlgFindRoom(ptTown->tCoords.nTileX + 1, ptTown->tCoords.nTileY + 1,
                                            tAct.Drlg(), ptRoom, nullptr);
    ASSERT_NE(ptNear, nullptr);
    EXPECT_EQ(ptNear->tCoords.nTileX, ptTown->tCoords.nTileX);
    /* A lookup in a level without rooms warns and finds nothing. */
    ReportCapture tCapture;
    EXPECT_EQ(DrlgLevelFindRoom(nullptr, 0, 0), nullptr);
    EXPECT_EQ(DrlgLevelFindRoom(DrlgGetLevel(tAct.Drlg(), 0), 0, 0), nullptr);
    auto vWarnings = tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN);
    ASSERT_EQ(vWarnings.size(), 2u);
    EXPECT_EQ(vWarnings[0].sText, "ptDrlgLevel");
    EXPECT_EQ(vWarnings[1].sText, "ptDrlgLevel->ptRoomFirst");
}

/* The unload and rebuild: 10 ticks of lingering, then the contents go while
 * the record and the host bits stay; the rebuild gives the same rooms, and
 * the third room its host bit back. */
TEST(DrlgCore, IdleLevelUnloadsAfterTenTicksAndRebuildsTheSame) {
    for (bool bClient : {true, false}) {
        SCOPED_TRACE(bClient ? "client" : "server");
        TestParts tParts;
        ActDriver tAct(0, 99, bClient, bClient ? 0 : kLevel);
        std::vector<RoomRecord> vFirst = tAct.Records(kLevel);
        DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(kLevel);
        DRLG_ROOM_STRUCT* ptThird = ptLevel->ptRoomFirst->ptNext->ptNext;
        ROOM_STRUCT* hThird = DrlgActivateInitRoom(ptThird);
        ASSERT_NE(hThird, nullptr);
        if (!bClient) {
            hThird->dwFlags |= ROOM_FLAG_HOST;
        }
        const auto [nX, nY] = sOrigin(tAct);
        ROOM_STRUCT* hRoom = tAct.PlaceViewer(kLevel, nX + 25, nY + 25);
        tAct.Tick();
        EXPECT_EQ(ptLevel->nPlayers, 1);
        tAct.RemoveViewer(hRoom);
        EXPECT_EQ(ptLevel->nPlayers, 0);
        EXPECT_EQ(ptLevel->nLinger, 10);
        /* The room built by hand was within the viewer's reach: on a client
         * it went with the viewer, on a server the host removes it. */
        for (int32_t nTick = 1; nTick <= 10; ++nTick) {
            tAct.Tick();
            ASSERT_EQ(ptLevel->nRooms, 16) << "lingering at tick " << nTick;
        }
        tAct.Tick();
        EXPECT_EQ(ptLevel->nRooms, 0);
        EXPECT_EQ(ptLevel->ptRoomFirst, nullptr);
        EXPECT_EQ(DrlgGetLevel(tAct.Drlg(), kLevel), ptLevel) << "the record stays";
        EXPECT_EQ(ptLevel->nSavedBits, 16);
        DRLG_ROOM_STRUCT* ptCursor = tAct.Drlg()->ptInitCursor;
        EXPECT_TRUE(!ptCursor || ptCursor == &tAct.Drlg()->tStatusList[DRLG_ROOM_STATUS_QUEUED])
            << "no pointer to a freed room";
        EXPECT_EQ(DungeonGetActFirstRoom(tAct.Act()), nullptr);

        std::vector<RoomRecord> vSecond = tAct.Records(kLevel);
        EXPECT_EQ(vSecond, vFirst);
        DRLG_ROOM_STRUCT* ptAgain = ptLevel->ptRoomFirst->ptNext->ptNext;
        EXPECT_EQ(ptAgain->dwHostBits, bClient ? 0u : DRLG_ROOM_HOSTBIT);
        ROOM_STRUCT* hAgain = DrlgActivateInitRoom(ptAgain);
        EXPECT_EQ(hAgain->dwFlags, bClient ? ROOM_FLAG_CLIENT : ROOM_FLAG_HOST);
        EXPECT_EQ(ptLevel->ptRoomFirst->dwHostBits, 0u);
    }
}

TEST(DrlgCore, ALevelWithPlayersOrAnActiveLinkedExitLingers) {
    TestParts tParts;
    ActDriver tAct(0, 99, true);
    /* A viewer in level 8's exit room keeps that room's near list, which
     * holds level 2's exit room; level 2 has no players of its own. */
    DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(kLevel);
    DRLG_LEVEL_STRUCT* ptOther = tAct.Level(8);
    DRLG_ROOM_STRUCT* ptExit = nullptr;
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(8)) {
        if (ptRoom->dwFlags & DRLG_ROOM_FLAG_EXIT(0)) {
            ptExit = ptRoom;
        }
    }
    ASSERT_NE(ptExit, nullptr);
    ROOM_STRUCT* hExit = DrlgActivateInitRoom(ptExit);
    DungeonMoveViewer(nullptr, hExit);
    EXPECT_EQ(ptLevel->ptRoomFirst->ptNext->bStatus, DRLG_ROOM_STATUS_INACTIVE);
    /* Level 2's exit room is the grid's room 0, near level 8's exit room. */
    DRLG_ROOM_STRUCT* ptLinked = ptLevel->ptRoomFirst;
    while (ptLinked->ptNext) {
        ptLinked = ptLinked->ptNext;
    }
    EXPECT_LE(ptLinked->bStatus, DRLG_ROOM_STATUS_BUILT);
    ASSERT_NE(ptExit->ptWarpFirst, nullptr);
    EXPECT_EQ(ptExit->ptWarpFirst->ptRoom, ptLinked);
    EXPECT_EQ(ptExit->ptWarpFirst->bSlot, 0);
    EXPECT_EQ(ptExit->ptWarpFirst->nWarpId, DataTablesGetLevelDef(8)->nWarp[0]);
    EXPECT_EQ(ptExit->ptWarpFirst->bEnabled, 1);
    for (int32_t nTick = 0; nTick < 25; ++nTick) {
        tAct.Tick();
    }
    EXPECT_EQ(ptLevel->nRooms, 16) << "level 2's linked room is active";
    EXPECT_EQ(ptOther->nPlayers, 0);
    EXPECT_EQ(ptOther->nRooms, 16);
}

TEST(DrlgCore, UnloadFreesTheLinksAndNearListsOfIdleLinkedExits) {
    TestParts tParts;
    ActDriver tAct(0, 99, true);
    DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(kLevel);
    DRLG_ROOM_STRUCT* ptExit = nullptr;
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(8)) {
        if (ptRoom->dwFlags & DRLG_ROOM_FLAG_EXIT(0)) {
            ptExit = ptRoom;
        }
    }
    ASSERT_NE(ptExit, nullptr);
    DrlgRoomBuildNearList(tAct.Pool(), ptExit);
    ASSERT_NE(ptExit->ptWarpFirst, nullptr);
    DRLG_LEVEL_STRUCT* ptOther = tAct.Level(8);
    ptOther->nPlayers = 1; /* level 8 stays */
    for (int32_t nTick = 0; nTick <= 10; ++nTick) {
        tAct.Tick();
    }
    EXPECT_EQ(ptLevel->nRooms, 0);
    EXPECT_EQ(ptExit->ptWarpFirst, nullptr);
    EXPECT_EQ(ptExit->nNearRooms, 0);
    ptOther->nPlayers = 0;
}

TEST(DrlgCore, NearListAcrossASeamlessLinkTakesEveryCloseExitRoom) {
    TestParts tParts;
    ActDriver tAct(0, 5, true);
    /* Level 27 links slot 1 to level 28 without a warp; level 28 lies
     * at level 27's origin (its Depend), so the exit rooms overlap. */
    DRLG_ROOM_STRUCT* ptExit = nullptr;
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(27)) {
        if (ptRoom->dwFlags & DRLG_ROOM_FLAG_EXIT(1)) {
            ptExit = ptRoom;
        }
    }
    ASSERT_NE(ptExit, nullptr);
    DrlgRoomBuildNearList(tAct.Pool(), ptExit);
    EXPECT_EQ(ptExit->ptWarpFirst, nullptr) << "no warp, no link entry";
    int32_t nOther = 0;
    for (int32_t ii = 0; ii < ptExit->nNearRooms; ++ii) {
        nOther += ptExit->pptNearRooms[ii]->ptDrlgLevel->eLevelId == 28 ? 1 : 0;
    }
    EXPECT_EQ(nOther, 1);
    EXPECT_EQ(ptExit->nNearRooms, 6 + 1) << "grid room 1 and its five neighbours, and level 28's exit";
}

TEST(DrlgCore, RoomOfANonTownLevelNearATownRoomIsNotCounted) {
    TestParts tParts(Generators::RealPreset);
    ActDriver tAct(1, 5, true);
    /* Level 47 leads to the town 40 through slot 0. */
    int32_t nBefore = DungeonCountLevelRooms(tAct.Act(), 47);
    EXPECT_EQ(nBefore, 0) << "a level without a record has no rooms to count";
    tAct.Level(47);
    EXPECT_EQ(DungeonCountLevelRooms(tAct.Act(), 47), 16);
    DRLG_ROOM_STRUCT* ptExit = tAct.Rooms(47).back();
    ASSERT_TRUE(ptExit->dwFlags & DRLG_ROOM_FLAG_EXIT(0));
    DrlgRoomBuildNearList(tAct.Pool(), ptExit);
    EXPECT_TRUE(ptExit->dwFlags & DRLG_ROOM_FLAG_NOT_COUNTED);
    EXPECT_EQ(DungeonCountLevelRooms(tAct.Act(), 47), 15);
    EXPECT_EQ(DrlgRoomGetPresetLevelId(ptExit), 0);
    /* The town's own exit room is not marked. */
    DRLG_ROOM_STRUCT* ptTownExit = ptExit->ptWarpFirst->ptRoom;
    DrlgRoomBuildNearList(tAct.Pool(), ptTownExit);
    EXPECT_FALSE(ptTownExit->dwFlags & DRLG_ROOM_FLAG_NOT_COUNTED);
}

/* Two exit rooms of one slot: only the first in list order joins the other
 * level's near list, so one exit room lists a room that does not list it.
 * Removing it must leave the other room's adjacency array alone. */
TEST(DrlgCore, AsymmetricLinkedNeighboursSurviveRoomRemoval) {
    TestParts tParts;
    tParts.tDefault.bDoubleExits = true;
    ActDriver tAct(0, 5, true);
    std::vector<DRLG_ROOM_STRUCT*> vOwn = tAct.Rooms(kLevel);
    DRLG_ROOM_STRUCT* ptSecondExit = vOwn[vOwn.size() - 1]; /* grid room 0 */
    ASSERT_TRUE(ptSecondExit->dwFlags & DRLG_ROOM_FLAG_EXIT(0));
    DrlgRoomBuildNearList(tAct.Pool(), ptSecondExit);
    DRLG_ROOM_STRUCT* ptOther = ptSecondExit->ptWarpFirst->ptRoom;
    DrlgRoomBuildNearList(tAct.Pool(), ptOther);
    bool bListsBack = false;
    for (int32_t ii = 0; ii < ptOther->nNearRooms; ++ii) {
        bListsBack = bListsBack || ptOther->pptNearRooms[ii] == ptSecondExit;
    }
    ASSERT_FALSE(bListsBack) << "the other level links to its first exit room in list order";
    ROOM_STRUCT* hOther = DrlgActivateInitRoom(ptOther);
    ROOM_STRUCT* hSecond = DrlgActivateInitRoom(ptSecondExit);
    ASSERT_NE(hOther, nullptr);
    uint32_t nOtherAdjacent = hOther->nAdjRooms;
    std::vector<ROOM_STRUCT*> vBefore(hOther->pptAdjRooms, hOther->pptAdjRooms + nOtherAdjacent);
    DungeonRemoveRoom(tAct.Act(), hSecond);
    EXPECT_EQ(hOther->nAdjRooms, nOtherAdjacent);
    EXPECT_EQ(std::vector<ROOM_STRUCT*>(hOther->pptAdjRooms, hOther->pptAdjRooms + hOther->nAdjRooms), vBefore);
}

TEST(DrlgCore, NearListSortIsTheFixedPassOrder) {
    TestParts tParts;
    tParts.tDefault.nColumns = 3;
    tParts.tDefault.nRows = 3;
    ActDriver tAct(0, 5, true);
    const auto [nX, nY] = sOrigin(tAct);
    DRLG_ROOM_STRUCT* ptCentre = tAct.RoomAt(kLevel, nX + 9, nY + 9);
    DrlgRoomBuildNearList(tAct.Pool(), ptCentre);
    ASSERT_EQ(ptCentre->nNearRooms, 9);
    /* Gathered newest first ((2,2) .. (0,0)), then n - 1 passes that move a
     * room behind the next when it lies wholly right of or below it. */
    std::vector<std::pair<int32_t, int32_t>> vCells;
    for (int32_t ii = 0; ii < ptCentre->nNearRooms; ++ii) {
        vCells.emplace_back((ptCentre->pptNearRooms[ii]->tCoords.nTileX - nX) / 8,
                            (ptCentre->pptNearRooms[ii]->tCoords.nTileY - nY) / 8);
    }
    std::vector<std::pair<int32_t, int32_t>> vExpected;
    {
        std::vector<std::pair<int32_t, int32_t>> v;
        for (int32_t nIndex = 8; nIndex >= 0; --nIndex) {
            v.emplace_back(nIndex % 3, nIndex / 3);
        }
        for (size_t nPass = 0; nPass + 1 < v.size(); ++nPass) {
            for (size_t ii = 0; ii + 1 < v.size() - nPass; ++ii) {
                if (v[ii].first >= v[ii + 1].first + 1 || v[ii].second >= v[ii + 1].second + 1) {
                    std::swap(v[ii], v[ii + 1]);
                }
            }
        }
        vExpected = v;
    }
    EXPECT_EQ(vCells, vExpected);
}

TEST(DrlgRoom, AdjacencyLinksComeInPairsAndSortedInsertKeepsTheHead) {
    TestParts tParts;
    ActDriver tAct(0, 5, true);
    std::vector<DRLG_ROOM_STRUCT*> vRooms = tAct.Rooms(kLevel);
    DRLG_ROOM_STRUCT* ptA = vRooms[0];
    DRLG_ROOM_STRUCT* ptB = vRooms[1];
    DrlgRoomLinkAdjacent(ptA, ptB, DRLG_SIDE_WEST);
    DrlgRoomLinkAdjacent(ptA, ptB, DRLG_SIDE_WEST);
    ASSERT_NE(ptA->ptAdjacentFirst, nullptr);
    EXPECT_EQ(ptA->ptAdjacentFirst->ptNext, nullptr) << "linked once";
    EXPECT_EQ(ptB->ptAdjacentFirst->nSide, DRLG_SIDE_EAST);
    EXPECT_EQ(ptB->ptAdjacentFirst->eKind, DRLG_ADJACENT_KIND_ROOM);

    DRLG_ADJACENT_STRUCT* ptHead = nullptr;
    DRLG_COORD_STRUCT atRects[] = {{0, 5, 1, 1}, {0, 1, 1, 1}, {0, 3, 1, 1}, {0, 0, 1, 1}};
    for (DRLG_COORD_STRUCT& t : atRects) {
        DrlgAddAdjacencySorted(&ptHead, tAct.Pool(), &t, &t, DRLG_SIDE_WEST, 7);
    }
    std::vector<int32_t> vOrder;
    for (DRLG_ADJACENT_STRUCT* ptNode = ptHead; ptNode; ptNode = ptNode->ptNext) {
        vOrder.push_back(ptNode->ptCoords->nTileY);
        EXPECT_EQ(ptNode->nValue, 7);
        EXPECT_EQ(ptNode->eKind, DRLG_ADJACENT_KIND_SORTED);
    }
    /* 5; 1 goes before it; 3 after the head; 0 sorts first but the head of
     * a longer list keeps its place. */
    EXPECT_EQ(vOrder, (std::vector<int32_t>{1, 0, 3, 5}));
    while (ptHead) {
        DRLG_ADJACENT_STRUCT* ptNext = ptHead->ptNext;
        TovikPoolFree(tAct.Pool(), ptHead, __FILE__, __LINE__, 0);
        ptHead = ptNext;
    }
}

TEST(DrlgRoom, RectangleTests) {
    const DRLG_COORD_STRUCT tA{0, 0, 2, 2};
    const DRLG_COORD_STRUCT tB{2, 0, 2, 2};
    EXPECT_EQ(DrlgTouchSide(&tA, &tB), DRLG_SIDE_EAST);
    EXPECT_EQ(DrlgTouchSide(&tB, &tA), DRLG_SIDE_WEST);
    const DRLG_COORD_STRUCT tBelow{0, 2, 2, 2};
    EXPECT_EQ(DrlgTouchSide(&tA, &tBelow), DRLG_SIDE_SOUTH);
    EXPECT_EQ(DrlgTouchSide(&tBelow, &tA), DRLG_SIDE_NORTH);
    const DRLG_COORD_STRUCT tApart{5, 5, 1, 1};
    EXPECT_EQ(DrlgTouchSide(&tA, &tApart), -1);
    int32_t nGapX, nGapY;
    DrlgRectGaps(&tA, &tApart, &nGapX, &nGapY);
    EXPECT_EQ(nGapX, 3);
    EXPECT_EQ(nGapY, 3);
    const DRLG_COORD_STRUCT tOverlap{1, 1, 2, 2};
    DrlgRectGaps(&tA, &tOverlap, &nGapX, &nGapY);
    EXPECT_EQ(nGapX, -1) << "negative when overlapping";
    EXPECT_EQ(DrlgRectsFar(&tA, &tOverlap, 0), 0);
    EXPECT_EQ(DrlgRectsFar(&tA, &tB, 0), 1) << "touching is not overlapping";
    EXPECT_EQ(DrlgRectsFar(&tA, &tApart, 4), 0);
    EXPECT_EQ(DrlgRectsTouch(&tA, &tB, 0), 1);
    EXPECT_EQ(DrlgRectsTouch(&tA, &tOverlap, 0), 1) << "n = 0: overlapping counts";
    EXPECT_EQ(DrlgRectsTouch(&tA, &tOverlap, 1), 0) << "n > 0: only a shared edge";
    EXPECT_EQ(DrlgRectsTouch(&tA, &tB, 1), 1);
    EXPECT_EQ(DrlgRectContains(&tA, 2, 0), 0);
    EXPECT_EQ(DrlgRectContainsInclusive(&tA, 2, 2), 1);
}

TEST(DrlgRoom, SubstitutionPickDrawsOncePerRowOfTheType) {
    TestParts tParts;
    ActDriver tAct(0, 5, true);
    DRLG_ROOM_STRUCT* ptRoom = tAct.Rooms(kLevel)[0];
    SEED_STRUCT tBefore = ptRoom->tSeed;
    EXPECT_EQ(DrlgTileSubPickRows(ptRoom, -1, 0), 0u);
    EXPECT_EQ(DrlgTileSubPickRows(ptRoom, 4, -1), 0u);
    EXPECT_EQ(DrlgTileSubPickRows(ptRoom, 4, 5), 0u) << "no Prob5 to read";
    EXPECT_EQ(ptRoom->tSeed.dwLow, tBefore.dwLow) << "nothing drawn";

    const TILE_SUBS_STRUCT* ptRow = DataTablesGetTileSubs(4);
    ASSERT_NE(ptRow, nullptr);
    SEED_STRUCT tModel = ptRoom->tSeed;
    uint32_t dwExpected = 0;
    uint32_t dwMask = ptRoom->dwKwtMask;
    int32_t nRows = 0;
    for (const TILE_SUBS_STRUCT* pt = ptRow; pt < DataTablesGetTileSubsEnd() && pt->nType == 4; ++pt, ++nRows) {
        if (static_cast<int32_t>(RandomNumber(&tModel, 100)) < pt->nProb[1]) {
            dwExpected |= 1u << nRows;
            dwMask |= static_cast<uint32_t>(pt->nKwtMask);
        }
    }
    ASSERT_GT(nRows, 0);
    EXPECT_EQ(DrlgTileSubPickRows(ptRoom, 4, 1), dwExpected);
    EXPECT_EQ(ptRoom->dwKwtMask, dwMask);
    EXPECT_EQ(ptRoom->tSeed.dwLow, tModel.dwLow) << "one draw per row, chosen or not";
}

TEST(DrlgCore, LevelColumnsAndActs) {
    quorltest::EnsureDataTables();
    EXPECT_EQ(DrlgGetActFromLevelId(39), 0);
    EXPECT_EQ(DrlgGetActFromLevelId(40), 1);
    EXPECT_EQ(DrlgGetActFromLevelId(102), 2);
    EXPECT_EQ(DrlgGetActFromLevelId(108), 3);
    EXPECT_EQ(DrlgGetActFromLevelId(109), 0);
    EXPECT_EQ(DrlgGetActFromLevelId(-5), 0);
    EXPECT_EQ(DrlgGetLevelType(40), DataTablesGetLevelDef(40)->nLevelType);
    EXPECT_EQ(DrlgGetLevelLOSDraw(8), DataTablesGetLevelDef(8)->nLOSDraw);
    EXPECT_EQ(DrlgGetLevelSaveMonsters(8), DataTablesGetLevelDef(8)->nSaveMonsters);
    for (int32_t eBad : {-1, NUM_LEVEL_IDS, 100000}) {
        EXPECT_EQ(DrlgGetLevelType(eBad), 0);
        EXPECT_EQ(DrlgGetLevelLOSDraw(eBad), 0);
        EXPECT_EQ(DrlgGetLevelSaveMonsters(eBad), 0);
    }
}

TEST(DrlgCore, ShiftMovesRoomsToTheOriginAndWarnsWhenTheyDoNotFit) {
    TestParts tParts;
    tParts.tDefault.nGap = 100; /* 4 x 4 rooms over 332 tiles: too wide */
    ActDriver tAct(0, 5, true);
    DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(kLevel);
    for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        ptRoom->tCoords.nTileX += 3;
    }
    ReportCapture tCapture;
    DrlgShiftLevelRooms(ptLevel);
    int32_t nMinX, nMinY, nMaxX, nMaxY;
    DrlgGetLevelBounds(ptLevel, &nMinX, &nMinY, &nMaxX, &nMaxY);
    EXPECT_EQ(nMinX, ptLevel->tCoords.nTileX);
    EXPECT_EQ(nMaxX - nMinX, 3 * 108 + 8);
    auto vWarnings = tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN);
    ASSERT_EQ(vWarnings.size(), 2u);
    EXPECT_EQ(vWarnings[0].sText, "ptCoordsLevel->nSizeTileX >= nTileMaxX - nTileMinX");
    tCapture.Clear();
    DrlgShiftLevelRooms(nullptr);
    DrlgShiftLevelRooms(DrlgGetLevel(tAct.Drlg(), 0));
    vWarnings = tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN);
    ASSERT_EQ(vWarnings.size(), 2u) << "and nothing after them";
    EXPECT_EQ(vWarnings[1].sText, "ptDrlgLevel->ptRoomFirst");
}

/* The start room and the exits through a warp fill the exit centres in
 * list order, nine at most. Level 46 leads through a warp in all eight
 * slots; with a second exit room per slot, twelve rooms qualify. */
TEST(DrlgCore, ExitCentresKeepTheFirstNineRoomsInListOrder) {
    TestParts tParts;
    tParts.mLayouts[46].bDoubleExits = true;
    ActDriver tAct(1, 5, true);
    DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(46);
    int32_t nQualifying = 0;
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(46)) {
        nQualifying += (ptRoom->dwFlags & (DRLG_ROOM_FLAG_START_MASK | DRLG_ROOM_FLAG_EXIT_MASK)) ? 1 : 0;
    }
    ASSERT_EQ(nQualifying, 12);
    ASSERT_EQ(ptLevel->nExits, 9);
    /* Newest first: grid rooms 11 down to 3. */
    for (int32_t ii = 0; ii < 9; ++ii) {
        int32_t nRoom = 11 - ii;
        EXPECT_EQ(ptLevel->nExitX[ii], (ptLevel->tCoords.nTileX + (nRoom % 4) * 8 + 4) * 5) << ii;
        EXPECT_EQ(ptLevel->nExitY[ii], (ptLevel->tCoords.nTileY + (nRoom / 4) * 8 + 4) * 5) << ii;
    }
}

/* A player in a level counts in every level it sees (level 2 sees level 8
 * through its slot 0); a level seen for the first time is made, not
 * generated. Every level touched lingers 10 ticks. */
TEST(DrlgCore, PlayerCountsReachTheLevelsALevelSees) {
    TestParts tParts;
    ActDriver tAct(0, 99, true);
    tAct.Level(kLevel);
    const auto [nX, nY] = sOrigin(tAct);
    /* Room 15: no exit room is within its reach, so level 8 has no record. */
    ROOM_STRUCT* hRoom = DungeonInitRoomAt(tAct.Act(), nX + 25, nY + 25);
    ASSERT_NE(hRoom, nullptr);
    ASSERT_EQ(sFindLevel(tAct, 8), nullptr);
    DungeonMovePlayerLevel(nullptr, hRoom);
    DRLG_LEVEL_STRUCT* ptLevel = sFindLevel(tAct, kLevel);
    DRLG_LEVEL_STRUCT* ptSeen = sFindLevel(tAct, 8);
    ASSERT_NE(ptSeen, nullptr);
    EXPECT_EQ(ptSeen->ptRoomFirst, nullptr) << "made, not generated";
    EXPECT_EQ(ptLevel->nPlayers, 1);
    EXPECT_EQ(ptSeen->nPlayers, 1);
    EXPECT_EQ(ptSeen->nLinger, 10);
    ROOM_STRUCT* hNext = DrlgActivateInitRoom(tAct.RoomAt(kLevel, nX + 17, nY + 25));
    ASSERT_NE(hNext, nullptr);
    DungeonMovePlayerLevel(hRoom, hNext);
    EXPECT_EQ(ptSeen->nPlayers, 1) << "a move inside the level changes nothing";
    ptSeen->nLinger = 3;
    DungeonMovePlayerLevel(hNext, nullptr);
    EXPECT_EQ(ptLevel->nPlayers, 0);
    EXPECT_EQ(ptSeen->nPlayers, 0);
    EXPECT_EQ(ptSeen->nLinger, 10);
}

/* Nothing of level 2 is active or tiled, but level 8's exit room that
 * leads to it is: tiled at status 4 (built by hand), or at status 3 without
 * tiles (three steps from a viewer that is no player). Level 2 lingers for
 * as long, and goes once that room is neither. */
TEST(DrlgCore, AnActiveOrTiledExitRoomOfASeeingLevelKeepsTheLevel) {
    for (bool bTiled : {true, false}) {
        SCOPED_TRACE(bTiled ? "tiled" : "active");
        TestParts tParts;
        ActDriver tAct(0, 99, true);
        DRLG_ROOM_STRUCT* ptExit = sGridRoom(tAct, 8, 0);
        ASSERT_TRUE(ptExit->dwFlags & DRLG_ROOM_FLAG_EXIT(0));
        ROOM_STRUCT* hHeld = nullptr;
        if (bTiled) {
            hHeld = DrlgActivateInitRoom(ptExit);
            ASSERT_NE(hHeld, nullptr);
        } else {
            hHeld = DrlgActivateInitRoom(sGridRoom(tAct, 8, 15));
            DungeonMoveViewer(nullptr, hHeld);
            ASSERT_EQ(ptExit->bStatus, DRLG_ROOM_STATUS_PREPARED);
            ASSERT_FALSE(ptExit->dwFlags & DRLG_ROOM_FLAG_TILED);
        }
        DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(kLevel);
        ASSERT_EQ(ptLevel->nRooms, 16);
        for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(kLevel)) {
            ASSERT_EQ(ptRoom->bStatus, DRLG_ROOM_STATUS_INACTIVE);
            ASSERT_FALSE(ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED);
        }
        for (int32_t nTick = 1; nTick <= 25; ++nTick) {
            tAct.Tick();
            ASSERT_EQ(ptLevel->nRooms, 16) << "unloaded at tick " << nTick;
        }
        if (bTiled) {
            DungeonRemoveRoom(tAct.Act(), hHeld);
        } else {
            DungeonMoveViewer(hHeld, nullptr);
        }
        for (int32_t nTick = 1; nTick <= 11; ++nTick) {
            tAct.Tick();
        }
        EXPECT_EQ(ptLevel->nRooms, 0);
    }
}

/* Two slots of level 2 lead to level 8 through warps, and two slots of
 * level 8 lead back. The k-th slot of one side pairs with the k-th of the
 * other: level 2's slot 1 takes level 8's slot 2, not its first match. */
TEST(DrlgCore, TheSecondSlotToALevelPairsWithItsSecondSlotBack) {
    TestParts tParts;
    ActDriver tAct(0, 5, true);
    sAddLinks(tAct, kLevel, {8, 8, 0, 0, 0, 0, 0, 0}, {6, 6, -1, -1, -1, -1, -1, -1});
    sAddLinks(tAct, 8, {2, 0, 2, 0, 0, 0, 0, 0}, {7, -1, 7, -1, -1, -1, -1, -1});
    struct Case {
        int32_t nRoom;  /* grid room of level 2 and its slot */
        int32_t nOther; /* grid room of level 8 and its slot */
    };
    for (const Case& c : {Case{1, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.nRoom);
        DRLG_ROOM_STRUCT* ptRoom = sGridRoom(tAct, kLevel, c.nRoom);
        ASSERT_TRUE(ptRoom->dwFlags & DRLG_ROOM_FLAG_EXIT(c.nRoom));
        DrlgRoomBuildNearList(tAct.Pool(), ptRoom);
        DRLG_ROOM_STRUCT* ptOther = sGridRoom(tAct, 8, c.nOther);
        ASSERT_TRUE(ptOther->dwFlags & DRLG_ROOM_FLAG_EXIT(c.nOther));
        ASSERT_NE(ptRoom->ptWarpFirst, nullptr);
        EXPECT_EQ(ptRoom->ptWarpFirst->ptRoom, ptOther);
        EXPECT_EQ(ptRoom->ptWarpFirst->bSlot, c.nRoom);
        EXPECT_EQ(ptRoom->ptWarpFirst->nWarpId, 6);
        EXPECT_EQ(ptRoom->ptWarpFirst->ptNext, nullptr);
        std::vector<DRLG_ROOM_STRUCT*> vNear = sNearRooms(ptRoom);
        EXPECT_EQ(std::count(vNear.begin(), vNear.end(), ptOther), 1);
    }
}

/* Across a link without a warp (level 27's slot 1 to level 28, which lies
 * at level 27's origin) every room of the other level that carries the
 * exit flag and lies less than 6 tiles away joins the near list, with no
 * link entry, and the list is sorted again after each. Level 28 has two
 * such rooms, grid rooms 0 and 4: 4 lies below 0 by the layout's gap. */
TEST(DrlgCore, SeamlessLinkJoinsEveryCloseFlaggedRoomAndSortsAgain) {
    struct Case {
        int32_t nGap;
        size_t nJoined;
    };
    for (const Case& c : {Case{0, 2}, Case{10, 1}}) {
        SCOPED_TRACE(c.nGap);
        TestParts tParts;
        tParts.mLayouts[28].bDoubleExits = true;
        tParts.mLayouts[28].nGap = c.nGap;
        ActDriver tAct(0, 5, true);
        DRLG_ROOM_STRUCT* ptExit = sGridRoom(tAct, 27, 1);
        ASSERT_TRUE(ptExit->dwFlags & DRLG_ROOM_FLAG_EXIT(1));
        DrlgRoomBuildNearList(tAct.Pool(), ptExit);
        EXPECT_EQ(ptExit->ptWarpFirst, nullptr) << "no warp, no link entry";

        std::vector<DRLG_ROOM_STRUCT*> vModel;
        for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(27)) {
            if (sNear(ptExit, ptRoom)) {
                vModel.push_back(ptRoom);
            }
        }
        sModelSort(vModel);
        std::vector<DRLG_ROOM_STRUCT*> vUnsorted = vModel;
        size_t nFlagged = 0, nJoined = 0;
        for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(28)) {
            if (!(ptRoom->dwFlags & DRLG_ROOM_FLAG_EXIT(0))) {
                continue;
            }
            ++nFlagged;
            if (sNear(ptExit, ptRoom)) {
                ++nJoined;
                vModel.push_back(ptRoom);
                sModelSort(vModel);
                vUnsorted.push_back(ptRoom);
            }
        }
        ASSERT_EQ(nFlagged, 2u);
        ASSERT_EQ(nJoined, c.nJoined);
        ASSERT_NE(vModel, vUnsorted) << "the joined rooms move when sorted";
        EXPECT_EQ(sNearRooms(ptExit), vModel);
    }
}

}  // namespace
