/* Waypoint histories: the saved bytes of a new history, the field bits,
 * the versions at load, save and free, the level mapping on a table of its
 * own and on the generated data set, the fatal checks and the exports. */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "Exports/Exports.h"
#include "Waypoint/Waypoint.h"
#include "support/TestHost.h"

namespace {

using quorltest::ScopedPool;

constexpr const char* kWaypointSource = "Waypoint\\Waypoint";
// Condition text that the fatal report is expected to carry. It does not list 0x102, although
// LoadVersions loads that version without a report.
constexpr const char* kVersionCheck = "pHistory[0] == 0 || pHistory[0] == 0x101";

using Bytes = std::array<uint8_t, WAYPOINT_HISTORY_SIZE>;

// The 0xEE fill makes a byte that the save leaves unwritten differ from an expected zero. Saving
// can change the history too: an old version is upgraded in place.
Bytes Save(WAYPOINT_HISTORY* pHistory) {
    Bytes ab;
    ab.fill(0xEE);
    WaypointSaveHistory(pHistory, ab.data());
    return ab;
}

/* Saved bytes of a version and the words 1 to 7. */
Bytes Saved(uint16_t wVersion, std::array<uint16_t, 7> awBits = {}) {
    Bytes ab{};
    // Words are stored low byte first, so 0x102 becomes 02 01. Element i of awBits is word i + 1
    // of the history: awBits[0] fills bytes 2 and 3, and awBits[6] fills bytes 14 and 15.
    ab[0] = static_cast<uint8_t>(wVersion);
    ab[1] = static_cast<uint8_t>(wVersion >> 8);
    for (int i = 0; i < 7; ++i) {
        ab[2 + 2 * i] = static_cast<uint8_t>(awBits[i]);
        ab[3 + 2 * i] = static_cast<uint8_t>(awBits[i] >> 8);
    }
    return ab;
}

class WaypointFixture : public ::testing::Test {
protected:
    void SetUp() override { m_pHistory = WaypointAllocHistory(m_tPool.Get()); }
    // The fixture's history is freed before the count, so a block still live here was left behind
    // by the test. The version word must be one that WaypointFreeHistory accepts by this point.
    void TearDown() override {
        WaypointFreeHistory(m_tPool.Get(), m_pHistory);
        EXPECT_EQ(m_tPool.LiveBlocks(), 0u);
    }
    ScopedPool m_tPool{"waypoints"};
    WAYPOINT_HISTORY* m_pHistory = nullptr;
};
using WaypointDeathTest = WaypointFixture;

TEST_F(WaypointFixture, NewHistorySavesAsVersionAndFieldZero) {
    // Version 0x102, then word 1 with bit 0 set, which is field 0; the other words are zero.
    const Bytes abExpected = {0x02, 0x01, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Save(m_pHistory), abExpected);
    EXPECT_EQ(m_tPool.LiveBlocks(), 1u);
}

TEST_F(WaypointFixture, EachFieldIsOneBitOfItsWord) {
    // Starts at 1 because loading a current version sets field 0 by itself, so the check for a
    // clear flag would fail for it.
    for (uint16_t wField = 1; wField < MAX_WAYPOINT_FIELDS; ++wField) {
        SCOPED_TRACE(wField);
        // Reloading clears the bit set in the previous round, so the saved bytes show one field
        // besides field 0.
        WaypointLoadHistory(m_pHistory, Saved(WAYPOINT_VERSION).data());
        EXPECT_EQ(WaypointTestFlag(m_pHistory, wField), 0u);
        WaypointSetFlag(m_pHistory, wField);
        EXPECT_NE(WaypointTestFlag(m_pHistory, wField), 0u);
        std::array<uint16_t, 7> awBits{};
        awBits[0] = 1;
        // Field 20 gives 20 / 16 = 1 and 1 << 4, so 0x0010 in awBits[1]. The OR matters for fields
        // 1 to 15, which share their word with field 0.
        awBits[wField / 16] |= static_cast<uint16_t>(1u << (wField % 16));
        EXPECT_EQ(Save(m_pHistory), Saved(WAYPOINT_VERSION, awBits));
    }
    WaypointLoadHistory(m_pHistory, Saved(WAYPOINT_VERSION).data());
    WaypointSetFlag(m_pHistory, 17);
    EXPECT_EQ(m_pHistory->awWords[2], 0x0002) << "field 17 is bit 1 of word 2";
    // The test returns the masked bit, not 1, so callers must compare it with zero.
    EXPECT_EQ(WaypointTestFlag(m_pHistory, 17), 0x0002u);
}

struct VersionCase {
    const char* szName;
    Bytes abLoaded;
    Bytes abSaved;
};

TEST_F(WaypointFixture, LoadVersions) {
    // Bit 0 of the first word is clear, so gaining field 0 shows as 0x00F0 turning into 0x00F1.
    // The last word sets the lowest and highest bits it has, fields 96 and 111.
    const std::array<uint16_t, 7> awSome = {0x00F0, 0x1234, 0, 0, 0, 0, 0x8001};
    std::array<uint16_t, 7> awSomeWithZero = awSome;
    awSomeWithZero[0] |= 1;
    const std::array<uint16_t, 7> awOnlyZero = {1, 0, 0, 0, 0, 0, 0};
    const VersionCase atCases[] = {
        {"current keeps its bits and gains field 0", Saved(0x102, awSome), Saved(0x102, awSomeWithZero)},
        {"0x101 becomes fresh", Saved(0x101, awSome), Saved(0x102, awOnlyZero)},
        {"0 becomes fresh", Saved(0, awSome), Saved(0x102, awOnlyZero)},
        {"current with every bit", Saved(0x102, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}),
         Saved(0x102, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF})},
    };
    for (const VersionCase& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        // One history serves the whole table of cases, so a load must replace what the case before
        // left. Were 0x1234 from the first case to survive, the second would fail.
        WaypointLoadHistory(m_pHistory, tCase.abLoaded.data());
        EXPECT_EQ(Save(m_pHistory), tCase.abSaved);
        /* a current-version history goes round again unchanged */
        Bytes abAgain = Save(m_pHistory);
        WaypointLoadHistory(m_pHistory, abAgain.data());
        EXPECT_EQ(Save(m_pHistory), tCase.abSaved);
    }
}

TEST_F(WaypointFixture, SaveAndFreeUpgradeAnOldVersionInPlace) {
    for (uint16_t wOld : {uint16_t{0}, uint16_t{0x101}}) {
        m_pHistory->awWords[0] = wOld;
        // Marks a field word to show that saving an old version rewrites the version and keeps the
        // fields, whereas loading one drops them. Word 1 already holds field 0 from the
        // allocation.
        m_pHistory->awWords[3] = 0xBEEF;
        EXPECT_EQ(Save(m_pHistory), Saved(0x102, {1, 0, 0xBEEF, 0, 0, 0, 0}));
        EXPECT_EQ(m_pHistory->awWords[0], 0x102);
    }
    WAYPOINT_HISTORY* pOther = WaypointAllocHistory(m_tPool.Get());
    pOther->awWords[0] = 0x101;
    WaypointFreeHistory(m_tPool.Get(), pOther); /* no fatal report */
    WaypointFreeHistory(m_tPool.Get(), nullptr);
    // The one block left is the fixture's own history; pOther is gone, and freeing null changed
    // nothing.
    EXPECT_EQ(m_tPool.LiveBlocks(), 1u);
}

TEST_F(WaypointDeathTest, OtherVersionsAndFieldsEndTheProcess) {
    // 0x103 is neither the current version nor one of the two old ones, so load, save and free
    // must all refuse it.
    const Bytes abBad = Saved(0x103, {1});
    EXPECT_QUORL_FATAL_ASSERT(WaypointLoadHistory(m_pHistory, abBad.data()), kVersionCheck, kWaypointSource);
    m_pHistory->awWords[0] = 0x103;
    Bytes abOut{};
    EXPECT_QUORL_FATAL_ASSERT(WaypointSaveHistory(m_pHistory, abOut.data()), kVersionCheck, kWaypointSource);
    EXPECT_QUORL_FATAL_ASSERT(WaypointFreeHistory(m_tPool.Get(), m_pHistory), kVersionCheck, kWaypointSource);
    // Puts back a version that can be freed, since TearDown still frees this history after the
    // test.
    m_pHistory->awWords[0] = 0x102;
    // The seven field words hold 7 * 16 = 112 fields, numbered 0 to 111, so 112 is the first
    // number out of range.
    EXPECT_QUORL_FATAL_ASSERT(WaypointSetFlag(m_pHistory, 112), "wField < MAX_WAYPOINT_FIELDS", kWaypointSource);
    EXPECT_QUORL_FATAL_ASSERT(WaypointTestFlag(m_pHistory, 0xFFFF), "wField < MAX_WAYPOINT_FIELDS", kWaypointSource);
    EXPECT_QUORL_FATAL_ASSERT(WaypointTestFlag(nullptr, 0), "pHistory != NULL", kWaypointSource);
    EXPECT_QUORL_FATAL_ASSERT(WaypointSetFlag(nullptr, 0), "pHistory != NULL", kWaypointSource);
}

/* ---- Levels and fields --------------------------------------------------------- */

/* A levels table whose Waypoint column holds the given fields by level id,
 * 255 elsewhere; freed at the end. */
class WaypointLevels : public ::testing::Test {
protected:
    void TearDown() override {
        DataTablesFreeLevelStats();
        // Counts the blocks of the null pool after the table is freed, so a level table that keeps
        // memory fails the test that loaded it.
        EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), 0u);
    }
    // Writes one row per level id in rising order, so a level's row number equals its id. Level
    // ids index the vector unchecked and must lie in 0 to NUM_LEVEL_IDS - 1; a later pair for the
    // same level replaces an earlier one.
    static void LoadFields(const std::vector<std::pair<int, int>>& vFields) {
        std::vector<int> vWaypoint(NUM_LEVEL_IDS, 255);
        for (auto [nLevel, nField] : vFields) {
            vWaypoint[nLevel] = nField;
        }
        std::string sText = "Id\tWaypoint\r\n";
        for (int i = 0; i < NUM_LEVEL_IDS; ++i) {
            sText += std::to_string(i) + "\t" + std::to_string(vWaypoint[i]) + "\r\n";
        }
        DataTablesLoadLevelStats(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()));
    }
};

// Serves both directions: nIn is a level and nOut its field, or the other way round. nResult is 1
// when there is a match and 0 otherwise.
struct LevelCase {
    int32_t nIn;
    int32_t nResult;
    int32_t nOut;
};

TEST_F(WaypointLevels, MappingBothWays) {
    // Levels 0 and 109 get fields although lookups count only levels 1 to 108, so both ends of the
    // range are tried from outside. Levels 3 and 20 share field 5 to show which one the reverse
    // lookup picks.
    LoadFields({{0, 7}, {1, 0}, {3, 5}, {20, 5}, {50, 9}, {108, 30}, {109, 40}});
    const LevelCase atLevels[] = {
        {1, 1, 0},     {3, 1, 5},    {20, 1, 5},  {50, 1, 9},   {108, 1, 30}, {2, 0, 255},
        {109, 0, 255}, {110, 0, 255}, {0, 0, 255}, {-1, 0, 255}, {-100000, 0, 255},
    };
    for (const LevelCase& t : atLevels) {
        // No case expects -7, so a lookup that fails without writing its output is caught.
        int32_t nField = -7;
        EXPECT_EQ(WaypointGetLevelWaypoint(t.nIn, &nField), t.nResult) << t.nIn;
        EXPECT_EQ(nField, t.nOut) << t.nIn;
    }
    // A failed reverse lookup yields level 0. Field 255 is what levels without a waypoint hold and
    // must not find one of them; 256 and -1 would become 0 and 255 if cut to a byte, and must fail
    // as well.
    const LevelCase atFields[] = {
        {0, 1, 1},  {5, 1, 3} /* the first of two */, {9, 1, 50}, {30, 1, 108},
        {7, 0, 0} /* only level 0 */, {40, 0, 0} /* only level 109 */, {254, 0, 0},
        {255, 0, 0}, {256, 0, 0}, {-1, 0, 0},
    };
    for (const LevelCase& t : atFields) {
        int32_t eLevel = -7;
        EXPECT_EQ(WaypointGetWaypointLevel(t.nIn, &eLevel), t.nResult) << t.nIn;
        EXPECT_EQ(eLevel, t.nOut) << t.nIn;
    }
}

// With no table loaded both lookups fail but still write their outputs, 255 for a field and 0 for
// a level. TearDown then frees a table that was never loaded.
TEST_F(WaypointLevels, WithoutTheTableNoLevelHasAField) {
    int32_t nField = 0;
    EXPECT_EQ(WaypointGetLevelWaypoint(1, &nField), 0);
    EXPECT_EQ(nField, 255);
    int32_t eLevel = 9;
    EXPECT_EQ(WaypointGetWaypointLevel(0, &eLevel), 0);
    EXPECT_EQ(eLevel, 0);
}

/* The generated data set: 29 levels with fields 0 to 28 in the order a
 * player meets them, level 2 sharing level 3's field 1, and a field 29 on
 * level 109 alone. */
TEST_F(WaypointLevels, GeneratedDataSetFirstMatchAndLevel109) {
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    uint32_t dwSize = 0;
    void* pText = DataTablesReadTextFile(nullptr, "levels", &dwSize);
    ASSERT_NE(pText, nullptr);
    DataTablesLoadLevelStats(pText, dwSize);
    int32_t nField = -1;
    EXPECT_EQ(WaypointGetLevelWaypoint(1, &nField), 1);
    EXPECT_EQ(nField, 0);
    EXPECT_EQ(WaypointGetLevelWaypoint(2, &nField), 1);
    EXPECT_EQ(nField, 1);
    EXPECT_EQ(WaypointGetLevelWaypoint(3, &nField), 1);
    EXPECT_EQ(nField, 1);
    EXPECT_EQ(WaypointGetLevelWaypoint(106, &nField), 1);
    EXPECT_EQ(nField, 28);
    // The row for level 109 does hold a field, as the check on bWaypoint shows, so the failure
    // comes from the level range and not from missing data.
    EXPECT_EQ(WaypointGetLevelWaypoint(109, &nField), 0);
    EXPECT_EQ(nField, 255);
    EXPECT_EQ(DataTablesGetLevelStats(109)->bWaypoint, 29) << "the row holds a field all the same";
    int32_t eLevel = -1;
    EXPECT_EQ(WaypointGetWaypointLevel(1, &eLevel), 1);
    EXPECT_EQ(eLevel, 2) << "the first of the two levels";
    EXPECT_EQ(WaypointGetWaypointLevel(28, &eLevel), 1);
    EXPECT_EQ(eLevel, 106);
    EXPECT_EQ(WaypointGetWaypointLevel(29, &eLevel), 0);
    EXPECT_EQ(eLevel, 0);
    /* every field a level of 1 to 108 holds maps back to a level holding it */
    for (int32_t eId = 1; eId < 109; ++eId) {
        if (WaypointGetLevelWaypoint(eId, &nField)) {
            // Stops the test on failure, because eLevel picks the row that the next line reads.
            // The level found can be lower than eId but not higher: level 3 has field 1, which
            // leads back to level 2.
            ASSERT_EQ(WaypointGetWaypointLevel(nField, &eLevel), 1);
            EXPECT_EQ(DataTablesGetLevelStats(eLevel)->bWaypoint, nField);
            EXPECT_LE(eLevel, eId);
        }
    }
}

TEST(WaypointNoOp, DoesNothing) { WaypointNoOp(0xFFFFFFFFu); }

TEST(WaypointExports, ByOrdinal) {
    const std::pair<uint32_t, void*> atExpected[] = {
        {11022, reinterpret_cast<void*>(&WaypointTestFlag)},         {11023, reinterpret_cast<void*>(&WaypointSetFlag)},
        {11024, reinterpret_cast<void*>(&WaypointAllocHistory)},     {11025, reinterpret_cast<void*>(&WaypointFreeHistory)},
        {11026, reinterpret_cast<void*>(&WaypointLoadHistory)},      {11027, reinterpret_cast<void*>(&WaypointSaveHistory)},
        {11028, reinterpret_cast<void*>(&WaypointGetLevelWaypoint)}, {11029, reinterpret_cast<void*>(&WaypointGetWaypointLevel)},
        {11030, reinterpret_cast<void*>(&WaypointNoOp)},
    };
    // Compares addresses, so two exports with swapped ordinals fail even if their signatures
    // match.
    for (auto [dwOrdinal, pfn] : atExpected) {
        EXPECT_EQ(QuorlGetProcByOrdinal(dwOrdinal), pfn) << dwOrdinal;
    }
}

}  // namespace
