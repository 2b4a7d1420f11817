/* The player information: made with three clear quest records, three new
 * waypoint histories, the first portal level's bit and a clear kills log;
 * freed with all of them. */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DUNGEON/Dungeon.h"
#include "Exports/Exports.h"
#include "QuestRecord/QuestRecord.h"
#include "UNITS/UnitsFixture.h"
#include "Waypoint/Waypoint.h"
#include "support/ActDriver.h"

namespace {

using namespace unitstest;

/* Level records whose portal levels are 1 and 40, in place of the data
 * set's while it lives. The data set's tables are loaded for the program
 * first (other tests of the program use them), and its level records come
 * back at the end. */
class PortalLevels {
public:
    PortalLevels() {
        quorltest::EnsureDataTables();
        DataTablesFreeLevelDefs();
        std::string sText = "Id\tPortal\r\n";
        for (int i = 0; i < NUM_LEVEL_IDS; ++i) {
            sText += std::to_string(i) + "\t" + (i == 1 || i == 40 ? "1" : "0") + "\r\n";
        }
        DataTablesLoadLevelDefs(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()));
    }
    ~PortalLevels() {
        DataTablesFreeLevelDefs();
        uint32_t dwSize = 0;
        void* pText = DataTablesReadTextFile(nullptr, "levels", &dwSize);
        DataTablesLoadLevelDefs(pText, dwSize);
    }
    PortalLevels(const PortalLevels&) = delete;
    PortalLevels& operator=(const PortalLevels&) = delete;
};

TEST(UnitPlayerInfoLife, InitGivesTheRecordsAndFreeTakesThemAll) {
    PortalLevels tLevels;
    UnitWorld tWorld;
    UNIT_STRUCT* ptPlayer = tWorld.AddBare(UNIT_PLAYER);
    UnitInitPlayerInfo(ptPlayer);
    PLRINFO_STRUCT* ptInfo = UnitGetPlayerInfo(ptPlayer);
    ASSERT_NE(ptInfo, nullptr);
    EXPECT_STREQ(ptInfo->szName, "");
    EXPECT_EQ(ptInfo->dwPortalLevels, 1u) << "level 1 is the first portal level";
    for (uint32_t dwKills : ptInfo->dwKillsLog) {
        ASSERT_EQ(dwKills, 0u);
    }
    EXPECT_EQ(TovikPoolGetLiveBlocks(tWorld.Pool()), 1u + 3 * 2 + 3);
    for (int i = 0; i < PLRINFO_NUM_RECORDS; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(ptInfo->ptQuestRecords[i], nullptr);
        std::array<uint8_t, QUEST_RECORD_SIZE> abQuests;
        abQuests.fill(0xEE);
        QuestRecordSave(ptInfo->ptQuestRecords[i], abQuests.data(), QUEST_RECORD_SIZE, 0);
        EXPECT_EQ(abQuests, (std::array<uint8_t, QUEST_RECORD_SIZE>{}));
        ASSERT_NE(ptInfo->ptWaypoints[i], nullptr);
        std::array<uint8_t, WAYPOINT_HISTORY_SIZE> abWaypoints{};
        WaypointSaveHistory(ptInfo->ptWaypoints[i], abWaypoints.data());
        EXPECT_EQ(abWaypoints, (std::array<uint8_t, WAYPOINT_HISTORY_SIZE>{0x02, 0x01, 0x01}));
    }
    EXPECT_NE(ptInfo->ptQuestRecords[0], ptInfo->ptQuestRecords[1]);
    QuestRecordSetFlag(ptInfo->ptQuestRecords[2], 4, 1);
    EXPECT_EQ(QuestRecordGetFlag(ptInfo->ptQuestRecords[1], 4, 1), 0) << "three records of their own";
    /* an old version of a history is taken at free */
    ptInfo->ptWaypoints[1]->awWords[0] = WAYPOINT_VERSION_OLD;
    UnitFreePlayerInfo(tWorld.Pool(), ptPlayer);
    EXPECT_EQ(ptPlayer->uTypeData.ptPlrInfo, nullptr);
    EXPECT_EQ(TovikPoolGetLiveBlocks(tWorld.Pool()), 0u);
    /* init after free allocates again */
    UnitInitPlayerInfo(ptPlayer);
    EXPECT_NE(ptPlayer->uTypeData.ptPlrInfo, nullptr);
    UnitFreePlayerInfo(tWorld.Pool(), ptPlayer);
}

/* The data set's portal levels are 39, 74 and 109: level 1 has no bit. */
TEST(UnitPlayerInfoLife, PortalBitOfTheDataSet) {
    quorltest::EnsureDataTables();
    UnitWorld tWorld;
    UNIT_STRUCT* ptPlayer = tWorld.AddBare(UNIT_PLAYER);
    UnitInitPlayerInfo(ptPlayer);
    EXPECT_EQ(UnitGetPlayerInfo(ptPlayer)->dwPortalLevels, 0u);
    EXPECT_EQ(DungeonGetPortalLevelBit(39), 1u);
    UnitFreePlayerInfo(tWorld.Pool(), ptPlayer);
    EXPECT_EQ(TovikPoolGetLiveBlocks(tWorld.Pool()), 0u);
}

TEST(UnitPlayerInfoLifeDeathTest, InitTwiceAndFreeWithoutOneEndTheProcess) {
    UnitWorld tWorld;
    UNIT_STRUCT* ptPlayer = tWorld.AddBare(UNIT_PLAYER);
    EXPECT_QUORL_FATAL_ASSERT(UnitFreePlayerInfo(tWorld.Pool(), ptPlayer), "ptUnit->uTypeData.ptPlrInfo", "UNITS\\Units");
    UnitInitPlayerInfo(ptPlayer);
    EXPECT_QUORL_FATAL_ASSERT(UnitInitPlayerInfo(ptPlayer), "ptUnit->uTypeData.ptPlrInfo == NULL", "UNITS\\Units");
    UnitFreePlayerInfo(tWorld.Pool(), ptPlayer);
}

TEST(UnitPlayerInfoLife, ExportedByOrdinal) {
    EXPECT_EQ(QuorlGetProcByOrdinal(10415), reinterpret_cast<void*>(&UnitInitPlayerInfo));
    EXPECT_EQ(QuorlGetProcByOrdinal(10416), reinterpret_cast<void*>(&UnitFreePlayerInfo));
}

}  // namespace
