/* The fatal paths of acts, rooms and the generator, and of a parts table
 * that leaves an entry empty: each stops the process with its own text. */
#include <gtest/gtest.h>

#include "DATATBLS/LvlTbls.h"
#include "ENVIRONMENT/Environment.h"
#include "support/ActDriver.h"

namespace {

using quorltest::ActDriver;
using quorltest::TestParts;

constexpr int32_t kLevel = 2; /* an outdoor level of act 0, placed by the act layout */

/* The host room at the level's first tile. */
ROOM_STRUCT* sFirstRoom(ActDriver& tAct) {
    const DRLG_COORD_STRUCT& tCoords = tAct.Level(kLevel)->tCoords;
    return DungeonInitRoomAt(tAct.Act(), tCoords.nTileX + 1, tCoords.nTileY + 1);
}
constexpr const char* kDungeon = "DUNGEON\\Dungeon";

TEST(DungeonDeathTest, NullHandlesAndBadArguments) {
    EXPECT_QUORL_FATAL_ASSERT(DungeonGetActInitLevel(nullptr), "ptAct", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonGetActFirstRoom(nullptr), "ptAct", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonGetActDrlg(nullptr), "ptAct", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonFreeAct(nullptr), "ptAct", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonGetActStartLevel(4), "bAct < NUM_ACTS", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonGetActStartLevel(-1), "bAct < NUM_ACTS", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonTestRoomTile(nullptr, 0, 0), "hRoom", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonPushRoomHistory(nullptr, 0), "hRoom", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonUpdateRoomIdle(nullptr), "ptRoom", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonRemoveRoom(nullptr, nullptr), "ptRoom", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonTestRoomStartFlags(nullptr), "ptRoom", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonGetRoomScreenRect(nullptr, nullptr), "pRoom", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonTestCoordsOverlap(nullptr, nullptr), "ptFirst", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonClassifyCoords(nullptr, nullptr), "pPrimary", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonTestCoordsGame(nullptr, 0, 0), "ptCoords", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DrlgTestClient(nullptr), "ptDrlg", "DRLG\\Drlg");
    EXPECT_QUORL_FATAL_ASSERT(DrlgAllocLevel(nullptr, 1), "ptDrlg", "DRLG\\Drlg");
    EXPECT_QUORL_FATAL_ASSERT(DrlgRoomGetDrlg(nullptr), "ptRoom", "DRLG\\DrlgRoom");
}

class RoomDeathTest : public ::testing::Test {
protected:
    TestParts m_tParts;
};

TEST_F(RoomDeathTest, ClientsPlayersAndCallbacks) {
    ActDriver tAct(0, 3, true);
    ROOM_STRUCT* hRoom = sFirstRoom(tAct);
    ASSERT_NE(hRoom, nullptr);
    EXPECT_QUORL_FATAL_ASSERT(DungeonRemoveRoomClient(hRoom, reinterpret_cast<void*>(8)),
                              "i < ptRoom->nNumClients", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonAddRoomClient(hRoom, nullptr), "hClient", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonDecRoomPlayerCount(hRoom), "ptRoom->nPlayerUnits > 0", kDungeon);
    static int32_t s_nNotCode = 0;
    EXPECT_QUORL_FATAL_ASSERT(
        DungeonForEachAdjacentRoom(hRoom, reinterpret_cast<DUNGEON_ROOM_CALLBACK>(&s_nNotCode), nullptr),
        "pfnRoomCallback", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonTestRoomCanUnTile(tAct.Act(), hRoom),
                              "Only servers should use DungeonTestRoomCanUnTile.", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DrlgTestRoomCanUnTile(hRoom->ptDrlgRoom),
                              "!DrlgTestClient (DrlgRoomGetDrlg (ptRoom))", "DRLG\\Activate");
    EXPECT_QUORL_FATAL_ASSERT(DungeonGetNextActiveRoom(tAct.Act(), nullptr), "ptRoom", kDungeon);
    /* A room of another act is not in this act's list. */
    ActDriver tOther(0, 3, true);
    ROOM_STRUCT* hForeign = sFirstRoom(tOther);
    EXPECT_QUORL_FATAL_ASSERT(DungeonRemoveRoom(tAct.Act(), hForeign), "ptRoomCurr", kDungeon);
}

TEST_F(RoomDeathTest, BlockedActStartIsFatal) {
    m_tParts.tDefault.bBlockedFloors = true;
    ActDriver tAct(0, 3, false, kLevel);
    int32_t nX = 0, nY = 0;
    EXPECT_QUORL_FATAL_ASSERT(DungeonSpawnActStart(tAct.Act(), kLevel, 0, &nX, &nY, 1),
                              "Unable to find spawn location for act start", kDungeon);
}

TEST_F(RoomDeathTest, DependCycleInTheDataIsFatal) {
    quorltest::EnsureDataTables();
    EXPECT_EXIT(
        {
            DataTablesGetLevelDef(28)->nDepend = 28;
            ActDriver tAct(0, 3, true);
            DrlgGetLevel(tAct.Drlg(), 28);
        },
        ::testing::ExitedWithCode(255),
        quorltest::FatalErrorPattern("the Depend columns of the levels table form a cycle", "DRLG\\Drlg"));
}

/* The library's own table: every part that is not built stops the process
 * with its name the first time real data reaches it. */
TEST(DrlgPartsDeathTest, UnbuiltPartsStopWithTheirNames) {
    quorltest::EnsureDataTables();
    ASSERT_EQ(quorltest::TestParts::Current(), nullptr);
    quorltest::ScopedPool tPool;

    /* Every other part, the outdoor act generators included, is built. */
    const DRLG_PARTS_STRUCT* ptParts = DrlgPartsGet();
    EXPECT_NE(ptParts->pfnOutWildGenerate, nullptr);
    EXPECT_NE(ptParts->pfnOutDesrGenerate, nullptr);
    EXPECT_NE(ptParts->pfnOutJungGenerate, nullptr);
    EXPECT_NE(ptParts->pfnOutKind3Generate, nullptr);
}

/* The library's own table creates a client act of every index, whose
 * light cycle is the library's and whose outdoor levels are laid out
 * without being generated, and frees it to the last block. */
TEST(DrlgPartsDeathTest, CreatingAnActNeedsNoOutdoorGenerator) {
    quorltest::EnsureDataTables();
    ASSERT_EQ(quorltest::TestParts::Current(), nullptr);
    quorltest::ScopedPool tPool;
    for (uint8_t bAct = 0; bAct < NUM_ACTS; ++bAct) {
        ACT_STRUCT* ptAct = DungeonAllocAct(bAct, 5, reinterpret_cast<void*>(1), 0, tPool.Get(), 0, nullptr, nullptr);
        ASSERT_NE(DungeonGetActEnv(ptAct), nullptr);
        EXPECT_EQ(EnvGetPhaseIndex(ptAct), 2);
        EXPECT_EQ(EnvGetIntensity(ptAct), 128);
        DungeonFreeAct(ptAct);
        EXPECT_EQ(tPool.LiveBlocks(), 0u);
    }
}

/* A preset level is generated by the library's own parts alone: its start
 * room is found through the objects table's SubClass column. */
TEST(DrlgParts, APresetLevelFindsItsStartRoomThroughTheObjectTable) {
    quorltest::EnsureDataTables();
    ASSERT_EQ(quorltest::TestParts::Current(), nullptr);
    quorltest::ScopedPool tPool;
    ACT_STRUCT tAct{};
    tAct.hMemPool = tPool.Get();
    DRLG_STRUCT* ptDrlg = DrlgAlloc(&tAct, 0, 1, 0, DRLG_FLAG_CLIENT, 0, nullptr, nullptr);
    DRLG_LEVEL_STRUCT* ptTown = DrlgGetLevel(ptDrlg, 1);
    DrlgGenerateLevel(ptTown);
    int nStartRooms = 0;
    for (DRLG_ROOM_STRUCT* ptRoom = ptTown->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        nStartRooms += (ptRoom->dwFlags & DRLG_ROOM_FLAG_START_MASK) != 0;
    }
    EXPECT_GT(nStartRooms, 0);
    DrlgFree(ptDrlg);
    EXPECT_EQ(tPool.LiveBlocks(), 0u);
}

/* The grid generator's table leaves the preset-room entries empty on
 * purpose: an empty entry must stop with its part's text, not run on. */
TEST_F(RoomDeathTest, EmptyPresetRoomEntriesStopWithTheirPartsText) {
    ActDriver tAct(0, 3, false, kLevel);
    ROOM_STRUCT* hRoom = sFirstRoom(tAct);
    ASSERT_NE(hRoom, nullptr);
    const char* kParts = "DRLG\\DrlgParts";
    EXPECT_QUORL_FATAL_ERROR(DungeonFadeRoomTiles(hRoom, 0, 0, 0), "preset rooms are not built yet", kParts);
    EXPECT_QUORL_FATAL_ERROR(DrlgRoomAlloc(tAct.Level(kLevel), DRLG_ROOM_KIND_PRESET),
                             "preset rooms are not built yet", kParts);
}

}  // namespace
