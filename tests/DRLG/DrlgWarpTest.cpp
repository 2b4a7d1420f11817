/* Level links and warps: the act's link records, warp records of slots and
 * warp units, following a link to the other level's exit room, the lit and
 * plain warp tiles, and the arrival search with its draw and fallbacks. */
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <deque>
#include <memory>
#include <set>
#include <vector>

#include "COLLISN/Collision.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/DrlgPresetFile.h"
#include "DRLG/DrlgWarp.h"
#include "RANDOM/Random.h"
#include "UNITS/Units.h"
#include "support/ActDriver.h"

namespace {

using quorltest::ActDriver;
using quorltest::Generators;
using quorltest::ReportCapture;
using quorltest::TestParts;

/* A maze level (Position 0) linked to level 2 and a preset level
 * (Position 1) linked to 25 and 27; 26's link to 27 has a lit version. */
constexpr int32_t kMazeLevel = 8;
constexpr int32_t kPresetLevel = 26;

/* The object classes the tests' SubClass column marks as arrival objects;
 * class 410 has no row and must never be read. */
constexpr int32_t kArrivalObject = 119;
constexpr int32_t kPlainObject = 7;
// The log holds the classes in the order they were read, so a test can check both which objects
// were looked at and where the search stopped. It is shared by the whole file and emptied in
// SetUp.
std::vector<int32_t> sgvSubClassReads;

// Classes from 410 up also answer with the 0x40 bit here. A search that asked about one would take
// that object as a match and end on the wrong tile, besides leaving the class in the log.
uint8_t sSubClass(int32_t nClass) {
    sgvSubClassReads.push_back(nClass);
    return nClass == kArrivalObject || nClass >= 410 ? 0x40 : 0x01;
}

bool sSameSeed(const SEED_STRUCT& a, const SEED_STRUCT& b) {
    return a.dwLow == b.dwLow && a.dwHigh == b.dwHigh;
}

// The texts come back in the order they were reported, so a test can compare the whole list and so
// catch a warning too many as well as a missing one.
std::vector<std::string> sWarnings(const ReportCapture& tCapture) {
    std::vector<std::string> v;
    for (const quorltest::Report& t : tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN)) {
        v.push_back(t.sText);
    }
    return v;
}

// Rooms are listed newest first while grid indexes count in generation order, so the index is
// taken from the end: with 16 rooms, index 0 is list position 15 and index 5 is position 10. The
// index must be below the room count, since the subtraction is unsigned.
DRLG_ROOM_STRUCT* sGridRoom(ActDriver& tAct, int32_t eLevelId, int32_t nIndex) {
    std::vector<DRLG_ROOM_STRUCT*> vRooms = tAct.Rooms(eLevelId);
    return vRooms[vRooms.size() - 1 - static_cast<size_t>(nIndex)];
}

/* The first room in list order with the exit flag of the slot. */
DRLG_ROOM_STRUCT* sExitRoom(ActDriver& tAct, int32_t eLevelId, int32_t nSlot) {
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(eLevelId)) {
        if (ptRoom->dwFlags & DRLG_ROOM_FLAG_EXIT(nSlot)) {
            return ptRoom;
        }
    }
    return nullptr;
}

// This reads the static level table and not the act's link record, so the answer stays the same
// after a test has changed a link. It gives the first slot that names the level, or -1 when none
// does, which is why callers assert on the result before using it as an index.
int32_t sSlotOf(int32_t eLevelId, int32_t eVisLevel) {
    const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
    for (int32_t nSlot = 0; nSlot < LEVEL_VIS_MAX; ++nSlot) {
        if (ptDef->nVis[nSlot] == eVisLevel) {
            return nSlot;
        }
    }
    return -1;
}

/* The grid generator, with a SubClass column of the tests' own that records
 * which object classes were read. */
class WarpTest : public testing::Test {
protected:
    explicit WarpTest(Generators eGenerators = Generators::StandIn) : m_tParts(eGenerators) {}
    void SetUp() override {
        quorltest::EnsureDataTables();
        // The table in force is copied whole and one entry replaced, so the other functions stay
        // those of the chosen generators. The copy is a member because the installed pointer must
        // stay valid until TearDown puts the old one back.
        m_tOwn = *DrlgPartsGet();
        m_tOwn.pfnObjectGetSubClass = sSubClass;
        m_ptOld = DrlgPartsSetForTesting(&m_tOwn);
        sgvSubClassReads.clear();
    }
    void TearDown() override { DrlgPartsSetForTesting(m_ptOld); }

    TestParts m_tParts;
    DRLG_PARTS_STRUCT m_tOwn{};
    const DRLG_PARTS_STRUCT* m_ptOld = nullptr;
};

class WarpPresetTest : public WarpTest {
protected:
    WarpPresetTest() : WarpTest(Generators::RealPreset) {}
};

/* ---- Link records ---------------------------------------------------------------------- */

TEST_F(WarpTest, AnActsLinkRecordCopiesTheTableOnceAndThenDecidesEveryLookup) {
    ActDriver tAct(0, 11, true);
    DRLG_STRUCT* ptDrlg = tAct.Drlg();
    const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(kMazeLevel);
    // This compares addresses, not contents: before a record exists the lookup hands out the
    // table's own array. The later checks on ptVisInfo->nVis and nWarp show that the same lookups
    // then switch to the record.
    EXPECT_EQ(DrlgGetLevelWarpArray(ptDrlg, kMazeLevel), ptDef->nWarp) << "no record yet: the table";

    DRLG_VIS_INFO_STRUCT* ptVisInfo = DrlgGetVisInfo(ptDrlg, kMazeLevel);
    ASSERT_NE(ptVisInfo, nullptr);
    EXPECT_EQ(ptVisInfo->eLevelId, kMazeLevel);
    EXPECT_EQ(0, std::memcmp(ptVisInfo->nVis, ptDef->nVis, sizeof(ptVisInfo->nVis)));
    EXPECT_EQ(0, std::memcmp(ptVisInfo->nWarp, ptDef->nWarp, sizeof(ptVisInfo->nWarp)));
    EXPECT_EQ(DrlgGetVisInfo(ptDrlg, kMazeLevel), ptVisInfo) << "one record per level";
    EXPECT_EQ(ptDrlg->ptVisInfoFirst, ptVisInfo);
    // A new record goes to the head of the act's list, so after asking for level 8 and then level
    // 9 the list reads 9, 8.
    DRLG_VIS_INFO_STRUCT* ptOther = DrlgGetVisInfo(ptDrlg, 9);
    EXPECT_EQ(ptDrlg->ptVisInfoFirst, ptOther);
    EXPECT_EQ(ptOther->ptNext, ptVisInfo);

    const int32_t nSlot = sSlotOf(kMazeLevel, 2);
    ASSERT_GE(nSlot, 0);
    // The table must hold a real warp for this slot. Otherwise setting the record to
    // DRLG_WARP_NONE would change nothing, and the checks below could not tell the record from the
    // table.
    ASSERT_NE(ptDef->nWarp[nSlot], DRLG_WARP_NONE);
    // Level 2 is already linked, so the slot argument of -1 adds no new link: the call finds the
    // existing slot and replaces its warp id alone.
    DrlgSetVisInfoLink(ptVisInfo, 2, DRLG_WARP_NONE, -1);
    EXPECT_EQ(DrlgGetLevelVisArray(ptDrlg, kMazeLevel), ptVisInfo->nVis);
    EXPECT_EQ(DrlgGetLevelWarpArray(ptDrlg, kMazeLevel), ptVisInfo->nWarp);
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(ptDrlg, kMazeLevel);
    EXPECT_EQ(DrlgWarpGetWarpId(ptLevel, static_cast<uint8_t>(nSlot)), DRLG_WARP_NONE);
    EXPECT_EQ(DrlgWarpGetWarpDefForSlot(ptLevel, nSlot), nullptr);
    EXPECT_NE(ptDef->nWarp[nSlot], DRLG_WARP_NONE) << "the table is not written";
    /* The exit room of the now seamless slot gets no link entry. */
    DRLG_ROOM_STRUCT* ptExit = sExitRoom(tAct, kMazeLevel, nSlot);
    ASSERT_NE(ptExit, nullptr);
    // Building the near list is the step that makes a room's link entries. Because the record is
    // changed before it runs, the slot counts as seamless by then and no entry is made for it.
    DrlgRoomBuildNearList(tAct.Pool(), ptExit);
    EXPECT_EQ(ptExit->ptWarpFirst, nullptr);
    /* The records go with the generator (the driver checks the pool). */
}

TEST_F(WarpTest, ChangingALinkKeepsToTheEightSlots) {
    DRLG_VIS_INFO_STRUCT tBase{};
    tBase.eLevelId = 5;
    const int32_t anVis[LEVEL_VIS_MAX] = {4, 0, 11, 0, 0, 0, 0, 0};
    // Slot 1 has no level but does have warp 3, so it doesn't count as free. A search for a free
    // slot has to pass it and stop at slot 3, the first with level 0 and warp -1 together.
    const int32_t anWarp[LEVEL_VIS_MAX] = {7, 3, 9, -1, -1, -1, -1, -1};
    std::memcpy(tBase.nVis, anVis, sizeof(anVis));
    std::memcpy(tBase.nWarp, anWarp, sizeof(anWarp));
    DRLG_VIS_INFO_STRUCT tFull = tBase;
    for (int32_t ii = 0; ii < LEVEL_VIS_MAX; ++ii) {
        // The slots link levels 20 to 27, so level 30 is neither linked already nor able to find a
        // free slot.
        tFull.nVis[ii] = 20 + ii;
    }
    struct Case {
        const char* szWhat;
        const DRLG_VIS_INFO_STRUCT* ptStart;
        int32_t eVis, nWarp, nSlot;
        int32_t nChangedSlot; /* -1: nothing changes */
        int32_t eVisAfter, nWarpAfter;
    };
    const Case atCases[] = {
        {"a linked level only gets its warp id", &tBase, 11, -1, -1, 2, 11, -1},
        {"even when a slot is named", &tBase, 11, 5, 6, 2, 11, 5},
        {"the first free slot: vis 0 and warp -1 (slot 1 has a warp)", &tBase, 30, -1, -1, 3, 30, -1},
        {"a named slot is taken as it is", &tBase, 30, 4, 1, 1, 30, 4},
        {"eight slots in use: nothing", &tFull, 30, -1, -1, -1, 0, 0},
        {"a slot past the eight: nothing", &tBase, 30, -1, 8, -1, 0, 0},
        {"a negative slot other than -1: nothing", &tBase, 30, -1, -2, -1, 0, 0},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(t.szWhat);
        /* Guards on both sides catch a write outside the record's slots. */
        struct {
            int32_t nBefore[4];
            DRLG_VIS_INFO_STRUCT tInfo;
            int32_t nAfter[4];
        } tGuarded;
        // Each guard word becomes 0x5A5A5A5A, so a write to slot -2 or slot 8 that landed just
        // outside the record would change one of them. The record itself is overwritten with the
        // start state on the next line.
        std::memset(&tGuarded, 0x5A, sizeof(tGuarded));
        tGuarded.tInfo = *t.ptStart;
        DRLG_VIS_INFO_STRUCT tExpected = *t.ptStart;
        if (t.nChangedSlot >= 0) {
            tExpected.nVis[t.nChangedSlot] = t.eVisAfter;
            tExpected.nWarp[t.nChangedSlot] = t.nWarpAfter;
        }
        DrlgSetVisInfoLink(&tGuarded.tInfo, t.eVis, t.nWarp, t.nSlot);
        // The whole record is compared, not just the changed slot, so the level id, the list
        // pointer and the other seven slots must also be as they were.
        EXPECT_EQ(0, std::memcmp(&tGuarded.tInfo, &tExpected, sizeof(tExpected)));
        for (int32_t ii = 0; ii < 4; ++ii) {
            EXPECT_EQ(tGuarded.nBefore[ii], 0x5A5A5A5A);
            EXPECT_EQ(tGuarded.nAfter[ii], 0x5A5A5A5A);
        }
    }
}

/* ---- Warp records of slots and of warp units --------------------------------------------- */

TEST_F(WarpTest, TheWarpRecordOfASlotIsTheRowOfItsWarpId) {
    ActDriver tAct(0, 11, true);
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(tAct.Drlg(), kMazeLevel);
    const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(kMazeLevel);
    // The loop runs one step past the range at both ends, so slots -1 and 8 are tried too and must
    // give null instead of reading beside the array.
    for (int32_t nSlot = -1; nSlot <= LEVEL_VIS_MAX; ++nSlot) {
        SCOPED_TRACE(nSlot);
        WARP_DEF_STRUCT* ptExpected =
            nSlot < 0 || nSlot >= LEVEL_VIS_MAX ? nullptr : DataTablesGetWarpDef(ptDef->nWarp[nSlot]);
        EXPECT_EQ(DrlgWarpGetWarpDefForSlot(ptLevel, nSlot), ptExpected);
    }
    /* A record's warp id wins over the table's. */
    DRLG_VIS_INFO_STRUCT* ptVisInfo = DrlgGetVisInfo(tAct.Drlg(), kMazeLevel);
    // The id is written straight into the record. The lookup must therefore read the record at
    // each call and can't keep a row it found earlier.
    ptVisInfo->nWarp[7] = 70;
    EXPECT_EQ(DrlgWarpGetWarpDefForSlot(ptLevel, 7), DataTablesGetWarpDef(70));
}

TEST_F(WarpTest, OnlyADisabledEntryOfTheUnitsSlotHidesItsWarpRecord) {
    ActDriver tAct(0, 11, true);
    DRLG_ROOM_STRUCT* ptRoom = sGridRoom(tAct, kMazeLevel, 5);
    DRLG_VIS_INFO_STRUCT* ptVisInfo = DrlgGetVisInfo(tAct.Drlg(), kMazeLevel);
    for (int32_t ii = 0; ii < LEVEL_VIS_MAX; ++ii) {
        // Each slot gets an id of its own, 10 to 17, so the row that comes back shows which slot
        // was used. Slot 4 is then made seamless to cover a slot that has no entry and no warp.
        ptVisInfo->nWarp[ii] = 10 + ii;
    }
    ptVisInfo->nWarp[4] = DRLG_WARP_NONE;
    /* Entries of slots 1 (disabled), 2 (enabled) and 3 (enabled, then a
     * disabled second entry of the same slot). */
    std::deque<DRLG_WARP_STRUCT> dEntries;
    // Each call puts its entry at the head of the room's list, so the calls below run backwards:
    // the finished list is slot 1 disabled, slot 2 enabled, slot 3 enabled, slot 3 disabled. A
    // deque holds the entries because its elements keep their addresses as it grows, and the list
    // points at them.
    auto fnAdd = [&](uint8_t bSlot, int32_t bEnabled) {
        DRLG_WARP_STRUCT& t = dEntries.emplace_back();
        t.bSlot = bSlot;
        t.nWarpId = 60; /* the entry's own id decides nothing here */
        t.bEnabled = bEnabled;
        t.ptNext = ptRoom->ptWarpFirst;
        ptRoom->ptWarpFirst = &t;
    };
    fnAdd(3, 0);
    fnAdd(3, 1);
    fnAdd(2, 1);
    fnAdd(1, 0);
    UNIT_STRUCT tUnit{};
    tUnit.eType = UNIT_ROOMTILE;
    struct Case {
        int32_t nClass;
        int32_t nWarpId; /* -2: null */
    };
    // Slot 0 has no entry and still gives its row, 10. Slot 3 gives null although its first entry
    // is enabled, so the search must go on to the disabled one behind it. Class 0x102 cut to 8
    // bits is 2 and gives row 12, while class 9 stays past the eight slots and gives null.
    for (const Case& t : {Case{0, 10}, Case{1, -2}, Case{2, 12}, Case{3, -2}, Case{4, -2}, Case{5, 15},
                          Case{0x102, 12} /* the class id as an 8-bit slot */, Case{9, -2}}) {
        SCOPED_TRACE(t.nClass);
        tUnit.nClass = t.nClass;
        EXPECT_EQ(DrlgWarpGetWarpDef(ptRoom, &tUnit), t.nWarpId == -2 ? nullptr : DataTablesGetWarpDef(t.nWarpId));
    }
    /* Disabling every entry hides every slot that has one; enabling them
     * again brings the records back. */
    DrlgWarpEnableRoomWarps(ptRoom, 0);
    for (const DRLG_WARP_STRUCT& t : dEntries) {
        EXPECT_EQ(t.bEnabled, 0);
    }
    for (int32_t nClass : {1, 2, 3}) {
        tUnit.nClass = nClass;
        EXPECT_EQ(DrlgWarpGetWarpDef(ptRoom, &tUnit), nullptr);
    }
    tUnit.nClass = 0;
    EXPECT_EQ(DrlgWarpGetWarpDef(ptRoom, &tUnit), DataTablesGetWarpDef(10)) << "slot 0 has no entry";
    DrlgWarpEnableRoomWarps(ptRoom, 1);
    tUnit.nClass = 3;
    EXPECT_EQ(DrlgWarpGetWarpDef(ptRoom, &tUnit), DataTablesGetWarpDef(13));
    /* Through the export, by the host room. */
    ROOM_STRUCT* hRoom = DrlgActivateInitRoom(ptRoom);
    ASSERT_NE(hRoom, nullptr);
    DungeonSetRoomWarpField(hRoom, 0);
    tUnit.nClass = 2;
    EXPECT_EQ(DungeonGetRoomWarpDef(hRoom, &tUnit), nullptr);
    DungeonSetRoomWarpField(hRoom, 1);
    EXPECT_EQ(DungeonGetRoomWarpDef(hRoom, &tUnit), DataTablesGetWarpDef(12));
    // The entries live in dEntries, which is destroyed before tAct. The room must let go of them
    // first, or the act's teardown would find a list of dead entries.
    ptRoom->ptWarpFirst = nullptr;
}

/* ---- Following a link ---------------------------------------------------------------------- */

TEST_F(WarpTest, FollowingALinkNeedsBothSidesAndBuildsTheOtherRoom) {
    ActDriver tAct(0, 21, false);
    const int32_t nSlot = sSlotOf(kMazeLevel, 2);
    const int32_t nBackSlot = sSlotOf(2, kMazeLevel);
    ASSERT_GE(nSlot, 0);
    ASSERT_GE(nBackSlot, 0);
    DRLG_ROOM_STRUCT* ptExit = sExitRoom(tAct, kMazeLevel, nSlot);
    ASSERT_NE(ptExit, nullptr);
    // 0xEE is no valid slot, so as long as it is still there the failed calls have left the output
    // alone.
    uint8_t bOtherSlot = 0xEE;
    WARP_DEF_STRUCT* ptOtherDef = nullptr;
    EXPECT_EQ(DrlgWarpGetDestination(ptExit, static_cast<uint8_t>(nSlot), &bOtherSlot, &ptOtherDef), nullptr)
        << "no entry before the near list";

    // This gives the exit room its entry, which names the room on the other side. Building the
    // near list of one side does not fill the list of the other, so the next lookup still fails.
    DrlgRoomBuildNearList(tAct.Pool(), ptExit);
    ASSERT_NE(ptExit->ptWarpFirst, nullptr);
    DRLG_ROOM_STRUCT* ptOther = ptExit->ptWarpFirst->ptRoom;
    EXPECT_EQ(ptOther, sExitRoom(tAct, 2, nBackSlot));
    EXPECT_EQ(DrlgWarpGetDestination(ptExit, static_cast<uint8_t>(nSlot), &bOtherSlot, &ptOtherDef), nullptr)
        << "the other room does not link back yet";
    EXPECT_EQ(bOtherSlot, 0xEE);

    /* An entry of the other room that leads elsewhere does not link back. */
    DRLG_WARP_STRUCT tElsewhere{};
    tElsewhere.ptRoom = sGridRoom(tAct, 2, 15);
    // The entry has the right slot number but the wrong room. A lookup that matched by slot alone
    // would accept it, so the null result shows that the entry must point back to the room the
    // search came from.
    tElsewhere.bSlot = static_cast<uint8_t>(nBackSlot);
    tElsewhere.nWarpId = 3;
    tElsewhere.bEnabled = 1;
    ptOther->ptWarpFirst = &tElsewhere;
    EXPECT_EQ(DrlgWarpGetDestination(ptExit, static_cast<uint8_t>(nSlot), &bOtherSlot, &ptOtherDef), nullptr);
    EXPECT_EQ(bOtherSlot, 0xEE);
    // The entry is a local of this test, and the near list built next makes the room's real
    // entries, so the list has to be empty again first.
    ptOther->ptWarpFirst = nullptr;

    DrlgRoomBuildNearList(tAct.Pool(), ptOther);
    ASSERT_EQ(ptOther->hRoom, nullptr);
    // The count of tiled rooms is kept to show how much was built: one room more after the first
    // successful lookup and none more after the second.
    const int32_t nTiledBefore = tAct.Drlg()->nRoomsTiled;
    ROOM_STRUCT* hOther = DrlgWarpGetDestination(ptExit, static_cast<uint8_t>(nSlot), &bOtherSlot, &ptOtherDef);
    ASSERT_NE(hOther, nullptr) << "the other room is built at once";
    EXPECT_EQ(hOther, ptOther->hRoom);
    EXPECT_TRUE(ptOther->dwFlags & DRLG_ROOM_FLAG_TILED);
    EXPECT_EQ(tAct.Drlg()->nRoomsTiled, nTiledBefore + 1);
    EXPECT_EQ(bOtherSlot, nBackSlot);
    EXPECT_EQ(ptOtherDef, DataTablesGetWarpDef(DataTablesGetLevelDef(2)->nWarp[nBackSlot]));
    EXPECT_EQ(ptExit->hRoom, nullptr) << "this side is not built";
    /* The same again, now from a built room, builds nothing more. */
    EXPECT_EQ(DrlgWarpGetDestination(ptExit, static_cast<uint8_t>(nSlot), &bOtherSlot, &ptOtherDef), hOther);
    EXPECT_EQ(tAct.Drlg()->nRoomsTiled, nTiledBefore + 1);
    /* And back. */
    uint8_t bBack = 0xEE;
    // The exit room has no host room yet, so going back builds it in turn. Its handle is read from
    // ptExit only after the call, when it has been set.
    ROOM_STRUCT* hExit = DrlgWarpGetDestination(ptOther, static_cast<uint8_t>(nBackSlot), &bBack, &ptOtherDef);
    EXPECT_EQ(hExit, ptExit->hRoom);
    EXPECT_NE(hExit, nullptr);
    EXPECT_EQ(bBack, nSlot);
    EXPECT_EQ(ptOtherDef, DataTablesGetWarpDef(DataTablesGetLevelDef(kMazeLevel)->nWarp[nSlot]));
    /* The other end has no room-tile units here: the export finds none but
     * still hands out the other end's warp record. */
    WARP_DEF_STRUCT* ptExportDef = nullptr;
    // The link itself is good, so this is not the fatal case of a link that leads nowhere. The
    // search through the other room's units comes up empty, and by then the warp record has
    // already been handed out.
    EXPECT_EQ(DungeonGetWarpDestUnit(hExit, static_cast<uint8_t>(nSlot), &ptExportDef), nullptr);
    EXPECT_EQ(ptExportDef, DataTablesGetWarpDef(DataTablesGetLevelDef(2)->nWarp[nBackSlot]));
}

TEST_F(WarpTest, ASeamlessSlotHasNoEntryAndNoDestination) {
    ActDriver tAct(0, 5, true);
    /* Level 27's slot to 28 has warp -1. */
    const int32_t nSlot = sSlotOf(27, 28);
    ASSERT_GE(nSlot, 0);
    ASSERT_EQ(DataTablesGetLevelDef(27)->nWarp[nSlot], DRLG_WARP_NONE);
    DRLG_ROOM_STRUCT* ptExit = sExitRoom(tAct, 27, nSlot);
    ASSERT_NE(ptExit, nullptr);
    DrlgRoomBuildNearList(tAct.Pool(), ptExit);
    // An exit room can also hold entries of other slots that do have a warp, so the list need not
    // be empty. It is only the seamless slot that must be missing from it.
    for (DRLG_WARP_STRUCT* ptWarp = ptExit->ptWarpFirst; ptWarp; ptWarp = ptWarp->ptNext) {
        EXPECT_NE(ptWarp->bSlot, nSlot);
    }
    uint8_t bOtherSlot = 0;
    WARP_DEF_STRUCT* ptDef = nullptr;
    EXPECT_EQ(DrlgWarpGetDestination(ptExit, static_cast<uint8_t>(nSlot), &bOtherSlot, &ptDef), nullptr);
    EXPECT_EQ(DrlgWarpGetWarpDefForSlot(ptExit->ptDrlgLevel, nSlot), nullptr);
}

/* ---- Lit and plain tiles ------------------------------------------------------------------- */

TEST_F(WarpTest, ShowAndHideActOnTheFirstEntryOfTheSlotOnly) {
    DRLG_ROOM_STRUCT tRoom{};
    DRLG_TILE_STRUCT atTiles[12]{};
    for (DRLG_TILE_STRUCT& t : atTiles) {
        t.dwFlags = 0x40; /* other flags stay */
    }
    // This links nCount neighbouring tiles into a chain, adds the given flag to each and ends the
    // chain with null. The chains share no tile, so the position of a changed flag tells which
    // chain was touched.
    auto fnChain = [&](int32_t nFirst, int32_t nCount, uint32_t dwHidden) {
        for (int32_t ii = nFirst; ii < nFirst + nCount; ++ii) {
            atTiles[ii].dwFlags |= dwHidden;
            atTiles[ii].ptNext = ii + 1 < nFirst + nCount ? &atTiles[ii + 1] : nullptr;
        }
        return &atTiles[nFirst];
    };
    DRLG_WARP_STRUCT tFirst{}, tSecond{}, tOther{};
    // Two entries share slot 2 and the one of slot 3 stands before them in the list. The search
    // must therefore skip an entry that doesn't match and stop at the first that does.
    tFirst.bSlot = tSecond.bSlot = 2;
    tOther.bSlot = 3;
    tFirst.ptLitTiles = fnChain(0, 3, DRLG_TILE_FLAG_HIDDEN);
    tFirst.ptPlainTiles = fnChain(3, 2, 0);
    tSecond.ptLitTiles = fnChain(5, 2, DRLG_TILE_FLAG_HIDDEN);
    tSecond.ptPlainTiles = fnChain(7, 1, 0);
    tOther.ptLitTiles = fnChain(8, 2, DRLG_TILE_FLAG_HIDDEN);
    tOther.ptPlainTiles = fnChain(10, 2, 0);
    tOther.ptNext = &tFirst;
    tFirst.ptNext = &tSecond;
    tRoom.ptWarpFirst = &tOther;
    // The result has a 1 for each hidden tile, in array order: 0 to 2 are the first entry's lit
    // tiles, 3 and 4 its plain ones, 5 to 7 belong to the second entry, and 8 to 11 to the entry
    // of slot 3. Each call also checks that flag 0x40 is still set.
    auto fnHidden = [&]() {
        std::vector<int> v;
        for (const DRLG_TILE_STRUCT& t : atTiles) {
            EXPECT_EQ(t.dwFlags & ~DRLG_TILE_FLAG_HIDDEN, 0x40u);
            v.push_back((t.dwFlags & DRLG_TILE_FLAG_HIDDEN) ? 1 : 0);
        }
        return v;
    };
    const std::vector<int> vStart = {1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0};
    ASSERT_EQ(fnHidden(), vStart);
    // Tiles 0 to 2 become visible and 3 and 4 hidden. Tiles 5 to 7 belong to the second entry of
    // slot 2 and must stay as they are.
    DrlgWarpShowLit(&tRoom, 2);
    EXPECT_EQ(fnHidden(), std::vector<int>({0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0}));
    DrlgWarpShowLit(&tRoom, 2);
    EXPECT_EQ(fnHidden(), std::vector<int>({0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0})) << "showing twice is showing";
    DrlgWarpShowUnlit(&tRoom, 2);
    EXPECT_EQ(fnHidden(), vStart);
    DrlgWarpShowUnlit(&tRoom, 3);
    EXPECT_EQ(fnHidden(), vStart) << "already unlit";
    DrlgWarpShowLit(&tRoom, 3);
    EXPECT_EQ(fnHidden(), std::vector<int>({1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1}));
    DrlgWarpShowLit(&tRoom, 4);
    DrlgWarpShowUnlit(&tRoom, 4);
    EXPECT_EQ(fnHidden(), std::vector<int>({1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1})) << "no entry of slot 4";
    /* An entry with empty chains (an untiled room) changes nothing. */
    DRLG_ROOM_STRUCT tEmpty{};
    DRLG_WARP_STRUCT tBare{};
    tBare.bSlot = 2;
    tEmpty.ptWarpFirst = &tBare;
    DrlgWarpShowLit(&tEmpty, 2);
    DrlgWarpShowUnlit(&tEmpty, 2);
    DrlgWarpShowLit(&tRoom, 0); /* a room without entries of the slot either */
    EXPECT_EQ(tBare.ptLitTiles, nullptr);
}

/* A built exit room of the preset level: its warp tiles came from the
 * preset file. Showing and hiding them changes only their hidden flags; the
 * collision maps of the room and of its neighbours stay as stamped. */
TEST_F(WarpPresetTest, LitAndPlainWarpTilesToggleWithoutTouchingCollision) {
    ActDriver tAct(0, 31, false);
    const int32_t nSlot = sSlotOf(kPresetLevel, 27);
    ASSERT_GE(nSlot, 0);
    // The slot's warp must have a lit version, or the entry would have no lit tiles to switch and
    // the checks below would have nothing to act on.
    ASSERT_NE(DrlgWarpGetWarpDefForSlot(DrlgGetLevel(tAct.Drlg(), kPresetLevel), nSlot)->nLitVersion, 0);
    DRLG_ROOM_STRUCT* ptExit = sExitRoom(tAct, kPresetLevel, nSlot);
    ASSERT_NE(ptExit, nullptr);
    // Placing a viewer on the room's first tile builds the room, and that is what fills the tile
    // chains of its warp entry. An untiled room would have empty chains.
    ROOM_STRUCT* hExit = tAct.PlaceViewer(kPresetLevel, ptExit->tCoords.nTileX, ptExit->tCoords.nTileY);
    ASSERT_EQ(hExit, ptExit->hRoom);
    DRLG_WARP_STRUCT* ptWarp = ptExit->ptWarpFirst;
    while (ptWarp && ptWarp->bSlot != nSlot) {
        ptWarp = ptWarp->ptNext;
    }
    ASSERT_NE(ptWarp, nullptr);
    ASSERT_NE(ptWarp->ptLitTiles, nullptr) << "the file's warp tile has its lit version";
    ASSERT_NE(ptWarp->ptPlainTiles, nullptr);

    // The cells of the maps in the room's adjacency list are put into one flat list, so a single
    // comparison covers them all. A cell is found at its row's offset plus x; rooms that are not
    // built or have no map are skipped.
    auto fnMaps = [&]() {
        std::vector<uint16_t> v;
        for (uint32_t ii = 0; ii < hExit->nAdjRooms; ++ii) {
            ROOM_STRUCT* hRoom = hExit->pptAdjRooms[ii];
            const COLLISION_MAP_STRUCT* ptMap = hRoom ? DungeonGetRoomCollision(hRoom) : nullptr;
            if (!ptMap) {
                continue;
            }
            for (int32_t y = 0; y < ptMap->tCoords.nSizeGameY; ++y) {
                for (int32_t x = 0; x < ptMap->tCoords.nSizeGameX; ++x) {
                    v.push_back(ptMap->pwCells[ptMap->pnRowOffsets[y] + x]);
                }
            }
        }
        return v;
    };
    // An empty chain gives true for either state. The checks with it mean something only because
    // both chains were asserted to be non-null above.
    auto fnAll = [](const DRLG_TILE_STRUCT* ptChain, bool bHidden) {
        bool bAll = true;
        for (; ptChain; ptChain = ptChain->ptNext) {
            bAll = bAll && ((ptChain->dwFlags & DRLG_TILE_FLAG_HIDDEN) != 0) == bHidden;
        }
        return bAll;
    };
    EXPECT_TRUE(fnAll(ptWarp->ptLitTiles, true)) << "lit tiles start hidden";
    EXPECT_TRUE(fnAll(ptWarp->ptPlainTiles, false));
    const std::vector<uint16_t> vMaps = fnMaps();
    // Two empty lists would compare equal, so without this the collision checks could pass with no
    // map read at all.
    ASSERT_FALSE(vMaps.empty());
    DungeonShowWarpTiles(hExit, static_cast<uint8_t>(nSlot));
    EXPECT_TRUE(fnAll(ptWarp->ptLitTiles, false));
    EXPECT_TRUE(fnAll(ptWarp->ptPlainTiles, true));
    EXPECT_EQ(fnMaps(), vMaps);
    DungeonHideWarpTiles(hExit, static_cast<uint8_t>(nSlot));
    EXPECT_TRUE(fnAll(ptWarp->ptLitTiles, true));
    EXPECT_TRUE(fnAll(ptWarp->ptPlainTiles, false));
    EXPECT_EQ(fnMaps(), vMaps);
    tAct.RemoveViewer(hExit);
}

/* Through the export: following 26's link to 27 lands on 27's warp tile.
 * The other room's preset units hold the room-tile unit of its slot, as the
 * host makes it; the export finds the host's unit of that class. */
TEST_F(WarpPresetTest, TheUnitBehindALinkIsTheRoomTileOfTheOtherSlot) {
    ActDriver tAct(0, 33, false);
    const int32_t nSlot = sSlotOf(kPresetLevel, 27);
    const int32_t nBackSlot = sSlotOf(27, kPresetLevel);
    DRLG_ROOM_STRUCT* ptExit = sExitRoom(tAct, kPresetLevel, nSlot);
    ASSERT_NE(ptExit, nullptr);
    ROOM_STRUCT* hExit = tAct.PlaceViewer(kPresetLevel, ptExit->tCoords.nTileX, ptExit->tCoords.nTileY);
    uint8_t bOtherSlot = 0;
    WARP_DEF_STRUCT* ptOtherDef = nullptr;
    ROOM_STRUCT* hOther = DrlgWarpGetDestination(ptExit, static_cast<uint8_t>(nSlot), &bOtherSlot, &ptOtherDef);
    ASSERT_NE(hOther, nullptr);
    EXPECT_EQ(bOtherSlot, nBackSlot);
    EXPECT_EQ(DrlgRoomGetLevelId(hOther->ptDrlgRoom), 27);
    // The other room's preset list must hold a room tile whose class is the back slot's number.
    // This ties the class of the units made by hand below to what the level's data really holds.
    bool bHasTile = false;
    for (const DRLG_PRESET_UNIT_STRUCT* ptUnit = hOther->ptDrlgRoom->ptPresetUnits; ptUnit; ptUnit = ptUnit->ptNext) {
        bHasTile = bHasTile || (ptUnit->nUnitType == static_cast<int32_t>(UNIT_ROOMTILE) && ptUnit->nClassId == nBackSlot);
    }
    EXPECT_TRUE(bHasTile) << "the other room holds the warp tile of its slot";

    UNIT_STRUCT atUnits[3];
    std::memset(atUnits, 0, sizeof(atUnits));
    // The first unit has the right class but is an object, the second is a room tile of the next
    // class, and the third matches in both. Since the match stands last, a search that compared
    // only type or only class would return an earlier unit.
    atUnits[0].eType = UNIT_OBJECT;
    atUnits[0].nClass = nBackSlot;
    atUnits[1].eType = UNIT_ROOMTILE;
    atUnits[1].nClass = nBackSlot + 1;
    atUnits[2].eType = UNIT_ROOMTILE;
    atUnits[2].nClass = nBackSlot;
    atUnits[0].ptRoomNext = &atUnits[1];
    atUnits[1].ptRoomNext = &atUnits[2];
    UNIT_STRUCT* ptOldFirst = hOther->ptUnitFirst;
    hOther->ptUnitFirst = &atUnits[0];
    WARP_DEF_STRUCT* ptDef = nullptr;
    EXPECT_EQ(DungeonGetWarpDestUnit(hExit, static_cast<uint8_t>(nSlot), &ptDef), &atUnits[2]);
    EXPECT_EQ(ptDef, DataTablesGetWarpDef(DataTablesGetLevelDef(27)->nWarp[nBackSlot]));
    // The units are in a local array, so the room gets its own list back before the viewer leaves
    // and the room may be taken down.
    hOther->ptUnitFirst = ptOldFirst;
    tAct.RemoveViewer(hExit);
}

/* ---- Arrival: levels with a Position ------------------------------------------------------- */

/* The search kinds and the arrival kinds they take, as the kind table has
 * them: 0 takes 0 to 4, 5 takes 5 to 9, every other kind only itself. */
bool sExpectedMatch(int32_t nKind, int32_t nEntryKind) {
    if (nKind == 0) {
        return nEntryKind >= 0 && nEntryKind <= 4;
    }
    if (nKind == 5) {
        return nEntryKind >= 5 && nEntryKind <= 9;
    }
    return nKind == nEntryKind;
}

TEST_F(WarpTest, PositionLevelsTakeTheKindsOfTheTableAndDrawOnlyWhenOneMatches) {
    ActDriver tAct(0, 41, true);
    DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(kPresetLevel);
    ASSERT_NE(DataTablesGetLevelDef(kPresetLevel)->nPosition, 0);
    const int32_t nX = ptLevel->tCoords.nTileX, nY = ptLevel->tCoords.nTileY;
    // Search kind 13 is left out because it looks for the preset warp object and not for an entry
    // of the list; it has a test of its own below.
    for (int32_t nKind = 0; nKind <= 12; ++nKind) {
        for (int32_t nEntryKind = 0; nEntryKind <= 13; ++nEntryKind) {
            SCOPED_TRACE(testing::Message() << "search " << nKind << ", entry " << nEntryKind);
            /* A non-matching entry first, the tested one second. */
            const int32_t nFirstKind = nKind == 12 ? 11 : 12;
            // The entry at the front must not match, so that picking by match and falling back to
            // the first entry give different tiles. Kind 12 serves for this in every search but
            // that for 12 itself, where 11 takes its place.
            ptLevel->tArrivals[0] = {nX + 1, nY + 2, nFirstKind};
            ptLevel->tArrivals[1] = {nX + 9, nY + 10, nEntryKind};
            ptLevel->nArrivals = 2;
            SEED_STRUCT tReplay = ptLevel->tSeed;
            const bool bMatch = sExpectedMatch(nKind, nEntryKind);
            if (bMatch) {
                // A single match still costs one draw, though a draw below 1 can only give 0.
                // Skipping it would leave the level's seed one step behind and change what is
                // drawn from it later.
                RandomNumber(&tReplay, 1);
            }
            int32_t nTileX = 0, nTileY = 0;
            ROOM_STRUCT* hRoom = DrlgWarpGetArrival(tAct.Drlg(), kPresetLevel, nKind, &nTileX, &nTileY);
            EXPECT_TRUE(sSameSeed(ptLevel->tSeed, tReplay)) << "one draw with a match, none without";
            EXPECT_EQ(nTileX, bMatch ? nX + 9 : nX + 1) << "no match: the first entry";
            EXPECT_EQ(nTileY, bMatch ? nY + 10 : nY + 2);
            ASSERT_NE(hRoom, nullptr);
            EXPECT_TRUE(DrlgRectContains(&hRoom->ptDrlgRoom->tCoords, nTileX, nTileY));
        }
    }
}

TEST_F(WarpTest, ThePickIsTheDrawPlusOnethMatchInListOrder) {
    ActDriver tAct(0, 43, true);
    DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(kPresetLevel);
    const int32_t nX = ptLevel->tCoords.nTileX, nY = ptLevel->tCoords.nTileY;
    /* Kind 5 takes the entries at 1, 3 and 4 (kinds 9, 5, 6). */
    const DRLG_ARRIVAL_STRUCT atArrivals[] = {
        {nX + 0, nY, 1}, {nX + 1, nY, 9}, {nX + 2, nY, 10}, {nX + 3, nY, 5}, {nX + 4, nY, 6}, {nX + 5, nY, 13}};
    const int32_t anMatches[] = {1, 3, 4};
    std::set<int32_t> tPicked;
    for (uint32_t dwSeed = 1; dwSeed <= 24; ++dwSeed) {
        SCOPED_TRACE(dwSeed);
        // The list and the seed are set afresh for each round, so the rounds don't depend on each
        // other and the same seed can be replayed beside the search.
        std::memcpy(ptLevel->tArrivals, atArrivals, sizeof(atArrivals));
        ptLevel->nArrivals = 6;
        RandomInitSeed(&ptLevel->tSeed, dwSeed);
        SEED_STRUCT tReplay = ptLevel->tSeed;
        // The draw is below the number of matches, 3, not below the six entries. A draw of 0 means
        // the first match, at entry 1, and a draw of 2 means the third, at entry 4, which puts the
        // arrival at nX + 4.
        const int32_t nPick = static_cast<int32_t>(RandomNumber(&tReplay, 3));
        int32_t nTileX = -7, nTileY = -7;
        ROOM_STRUCT* hRoom = DrlgWarpGetArrival(tAct.Drlg(), kPresetLevel, 5, &nTileX, &nTileY);
        EXPECT_TRUE(sSameSeed(ptLevel->tSeed, tReplay)) << "one draw of the level's seed";
        EXPECT_EQ(nTileX, nX + anMatches[nPick]);
        EXPECT_EQ(nTileY, nY);
        EXPECT_NE(hRoom, nullptr);
        tPicked.insert(nTileX - nX);
    }
    EXPECT_EQ(tPicked, std::set<int32_t>({1, 3, 4})) << "every match can be picked";
}

TEST_F(WarpTest, PositionLevelsWithoutAUsableArrivalBuildNothing) {
    // The layout has to be changed before the act generates the level, since it decides whether a
    // start room is marked.
    m_tParts.mLayouts[kPresetLevel].nStartRoom = -1;
    ActDriver tAct(0, 45, true);
    DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(kPresetLevel);
    const int32_t nX = ptLevel->tCoords.nTileX, nY = ptLevel->tCoords.nTileY;
    // An empty arrival list leaves the outputs at tile (0, 0), and that tile is then looked up
    // like any other. The case gives null only as long as the level does not cover it.
    ASSERT_TRUE(nX > 0 && nY > 0) << "tile (0, 0) lies in no room of the level";
    const int32_t nTiled = tAct.Drlg()->nRoomsTiled;
    struct Case {
        const char* szWhat;
        std::vector<DRLG_ARRIVAL_STRUCT> vArrivals;
        int32_t nKind;
        int32_t nTileX, nTileY;
    };
    const Case atCases[] = {
        {"an empty list: tile 0, 0", {}, 0, 0, 0},
        {"a matching tile outside every room", {{nX + 100, nY + 100, 3}}, 3, nX + 100, nY + 100},
        {"kind 13 without a start room", {{nX + 1, nY + 1, 13}}, 13, -1, -1},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(t.szWhat);
        ptLevel->nArrivals = static_cast<int32_t>(t.vArrivals.size());
        if (!t.vArrivals.empty()) {
            std::memcpy(ptLevel->tArrivals, t.vArrivals.data(), sizeof(DRLG_ARRIVAL_STRUCT) * t.vArrivals.size());
        }
        // The outputs start at 5, a value that no case expects, so each case shows that they were
        // really written and not left over.
        int32_t nTileX = 5, nTileY = 5;
        EXPECT_EQ(DrlgWarpGetArrival(tAct.Drlg(), kPresetLevel, t.nKind, &nTileX, &nTileY), nullptr);
        EXPECT_EQ(nTileX, t.nTileX);
        EXPECT_EQ(nTileY, t.nTileY);
        EXPECT_EQ(tAct.Drlg()->nRoomsTiled, nTiled) << "no room is built";
    }
    EXPECT_EQ(ptLevel->nRooms, 16) << "the level is not generated again";
}

TEST_F(WarpTest, APositionLevelWithoutRoomsIsGeneratedOnceAndGivesNull) {
    // With no columns the generator runs but makes no rooms. The level then looks as if it had not
    // been generated, which is what sends the search through generation again.
    m_tParts.mLayouts[kPresetLevel].nColumns = 0;
    ActDriver tAct(0, 45, true);
    DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(kPresetLevel);
    ASSERT_EQ(ptLevel->ptRoomFirst, nullptr);
    for (int32_t nKind : {0, 13}) {
        SCOPED_TRACE(nKind);
        const int32_t nGenerated = m_tParts.nGenerateCalls;
        ReportCapture tCapture;
        int32_t nTileX = 5, nTileY = 5;
        EXPECT_EQ(DrlgWarpGetArrival(tAct.Drlg(), kPresetLevel, nKind, &nTileX, &nTileY), nullptr);
        EXPECT_EQ(nTileX, -1);
        EXPECT_EQ(nTileY, -1);
        // The count is taken anew for each kind, so each search generates once more: the level is
        // still without rooms after the first. The search must then give up and not try a second
        // time.
        EXPECT_EQ(m_tParts.nGenerateCalls, nGenerated + 1) << "the search's own generation only";
        EXPECT_TRUE(sWarnings(tCapture).empty());
    }
}

/* The preset warp object: the first object of the start room below class
 * 410 whose SubClass has 0x40, its position in tiles plus the room's
 * origin. */
TEST_F(WarpTest, KindThirteenIsThePresetWarpObjectOfTheFirstStartRoom) {
    m_tParts.mLayouts[kPresetLevel].nStartRoom = 6;
    ActDriver tAct(0, 47, true);
    DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(kPresetLevel);
    DRLG_ROOM_STRUCT* ptStart = sGridRoom(tAct, kPresetLevel, 6);
    /* A second start room earlier in generation order comes later in the
     * list: the search takes the first in list order. */
    DRLG_ROOM_STRUCT* ptLater = sGridRoom(tAct, kPresetLevel, 2);
    // Of the 16 rooms, grid room 6 is at list position 9 and grid room 2 at position 13, so room 6
    // is met first. Room 2 gets an arrival object too; picking it by mistake would return a
    // valid-looking room and not fail by itself.
    ptLater->dwFlags |= DRLG_ROOM_FLAG_START_2;
    DrlgRoomAddPresetUnit(ptLater, tAct.Pool(), UNIT_OBJECT, kArrivalObject, 0, 0, 0);
    /* In list order (newest first): a monster of the class, an object
     * without the bit, an object of class 410, then the warp object. */
    DrlgRoomAddPresetUnit(ptStart, tAct.Pool(), UNIT_OBJECT, kArrivalObject, 0, 14, 24);
    DrlgRoomAddPresetUnit(ptStart, tAct.Pool(), UNIT_OBJECT, 410, 0, 1, 1);
    DrlgRoomAddPresetUnit(ptStart, tAct.Pool(), UNIT_OBJECT, kPlainObject, 0, 2, 2);
    DrlgRoomAddPresetUnit(ptStart, tAct.Pool(), UNIT_MONSTER, kArrivalObject, 1, 3, 3);
    // With the list emptied, the tile can come from the preset object alone.
    ptLevel->nArrivals = 0;
    SEED_STRUCT tSeed = ptLevel->tSeed;
    int32_t nTileX = 0, nTileY = 0;
    ROOM_STRUCT* hRoom = DrlgWarpGetArrival(tAct.Drlg(), kPresetLevel, 13, &nTileX, &nTileY);
    ASSERT_NE(hRoom, nullptr);
    EXPECT_EQ(hRoom, ptStart->hRoom);
    EXPECT_EQ(ptLater->hRoom, nullptr) << "only the first start room is built";
    EXPECT_EQ(nTileX, ptStart->tCoords.nTileX + 2) << "14 / 5";
    EXPECT_EQ(nTileY, ptStart->tCoords.nTileY + 4) << "24 / 5";
    // The order shows the walk: the monster is passed over by its type, the plain object is read
    // and refused, class 410 is passed over unread, and the warp object is read and taken. The
    // tile is the object's position divided by 5 with the rest dropped, added to the room's
    // origin.
    EXPECT_EQ(sgvSubClassReads, std::vector<int32_t>({kPlainObject, kArrivalObject}))
        << "monsters and classes without a row are not read";
    EXPECT_TRUE(sSameSeed(tSeed, ptLevel->tSeed)) << "nothing drawn";

    /* Without a warp object the room is still the start room, with the
     * outputs unknown and a warning. */
    DrlgFreePresetUnits(tAct.Pool(), &ptStart->ptPresetUnits);
    DrlgRoomAddPresetUnit(ptStart, tAct.Pool(), UNIT_OBJECT, kPlainObject, 0, 2, 2);
    // The capture starts after the first search, so the one warning it holds belongs to the search
    // without a warp object.
    ReportCapture tCapture;
    EXPECT_EQ(DrlgWarpGetArrival(tAct.Drlg(), kPresetLevel, 13, &nTileX, &nTileY), ptStart->hRoom);
    EXPECT_EQ(nTileX, -1);
    EXPECT_EQ(nTileY, -1);
    EXPECT_EQ(sWarnings(tCapture), std::vector<std::string>({"ptPresetUnits"}));
}

/* ---- Arrival: levels without a Position ---------------------------------------------------- */

class WarpFallbackTest : public WarpTest {
protected:
    /* Level 8 as a 4 x 4 grid of 8-tile rooms at its origin: its centre
     * (160, 160 from the origin) lies in no room unless bCentre, which
     * makes the rooms 80 tiles wide. */
    ActDriver* Make(int32_t nStartRoom, bool bCentre, bool bNoWarps) {
        // The layout is set before the driver is made and the level is fetched last, so both the
        // room grid and the changed links are in place when the level is generated.
        quorltest::GridLayout& t = m_tParts.mLayouts[kMazeLevel];
        t.nStartRoom = nStartRoom;
        t.bDoubleExits = true;
        if (bCentre) {
            t.nRoomSize = 80;
        }
        m_ptAct = std::make_unique<ActDriver>(0, 51, true);
        if (bNoWarps) {
            /* The act's own record makes every link of the level seamless. */
            DRLG_VIS_INFO_STRUCT* ptVisInfo = DrlgGetVisInfo(m_ptAct->Drlg(), kMazeLevel);
            for (int32_t ii = 0; ii < LEVEL_VIS_MAX; ++ii) {
                if (ptVisInfo->nVis[ii] != LEVEL_ID_NONE) {
                    // The slot's own level is passed with slot -1, so the call finds the link that
                    // is already there and changes its warp alone. The levels stay linked, and
                    // rooms can still carry exit flags that lead nowhere by warp.
                    DrlgSetVisInfoLink(ptVisInfo, ptVisInfo->nVis[ii], DRLG_WARP_NONE, -1);
                }
            }
        }
        m_ptLevel = m_ptAct->Level(kMazeLevel);
        return m_ptAct.get();
    }
    void TearDown() override {
        // The act goes first, while the parts it was built with are still installed. The base
        // class puts the old parts back after that.
        m_ptAct.reset();
        WarpTest::TearDown();
    }
    /* The arrival; the outputs must be the room's centre, or (nX, nY). */
    DRLG_ROOM_STRUCT* Arrive(int32_t nKind = 0, int32_t nX = -1, int32_t nY = -1) {
        int32_t nTileX = 0, nTileY = 0;
        ROOM_STRUCT* hRoom = DungeonFindArrivalRoom(m_ptAct->Act(), kMazeLevel, nKind, &nTileX, &nTileY);
        if (!hRoom) {
            EXPECT_EQ(nTileX, -1);
            EXPECT_EQ(nTileY, -1);
            return nullptr;
        }
        DRLG_ROOM_STRUCT* ptRoom = hRoom->ptDrlgRoom;
        EXPECT_EQ(hRoom, ptRoom->hRoom);
        // Passing -1 for nX asks for the room's centre, which is its origin plus half its size:
        // for an 8-tile room that is 4 tiles in on each axis. A test that expects another tile
        // passes both coordinates.
        if (nX == -1) {
            nX = ptRoom->tCoords.nTileX + ptRoom->tCoords.nSizeTileX / 2;
            nY = ptRoom->tCoords.nTileY + ptRoom->tCoords.nSizeTileY / 2;
        }
        EXPECT_EQ(nTileX, nX);
        EXPECT_EQ(nTileY, nY);
        return ptRoom;
    }

    std::unique_ptr<ActDriver> m_ptAct;
    DRLG_LEVEL_STRUCT* m_ptLevel = nullptr;
};

TEST_F(WarpFallbackTest, FirstThePresetWarpRoomWithItsObjectsTile) {
    Make(9, false, false);
    ASSERT_EQ(DataTablesGetLevelDef(kMazeLevel)->nPosition, 0);
    DRLG_ROOM_STRUCT* ptStart = sGridRoom(*m_ptAct, kMazeLevel, 9);
    // The object stands at (39, 5), which is tile (7, 1) of the room when divided by 5. The centre
    // would be (4, 4), so the result shows that the object's tile was used.
    DrlgRoomAddPresetUnit(ptStart, m_ptAct->Pool(), UNIT_OBJECT, kArrivalObject, 0, 39, 5);
    SEED_STRUCT tSeed = m_ptLevel->tSeed;
    for (int32_t nKind : {0, 5, 13}) {
        SCOPED_TRACE(nKind);
        EXPECT_EQ(Arrive(nKind, ptStart->tCoords.nTileX + 7, ptStart->tCoords.nTileY + 1), ptStart)
            << "the kind does not matter";
    }
    EXPECT_TRUE(sSameSeed(tSeed, m_ptLevel->tSeed));
}

TEST_F(WarpFallbackTest, FirstThePresetWarpRoomAtItsCentreWithoutAnObject) {
    Make(9, false, false);
    ReportCapture tCapture;
    // The plain call of Arrive checks for the centre. On a level with a Position the same missing
    // object leaves the outputs at -1, while here the room's centre is filled in.
    EXPECT_EQ(Arrive(), sGridRoom(*m_ptAct, kMazeLevel, 9));
    EXPECT_EQ(sWarnings(tCapture), std::vector<std::string>({"ptPresetUnits"}));
}

TEST_F(WarpFallbackTest, ThenTheFirstExitRoomWithAWarpInListOrder) {
    Make(-1, true, false);
    /* The exits of slot s are grid rooms s and s + 4; the later one comes
     * first in the list. Only slots with a warp count. */
    const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(kMazeLevel);
    // The rooms are listed newest first, so the highest grid index with a usable exit wins. Each
    // slot marks rooms s and s + 4, and so the answer is the highest slot that has both a level
    // and a warp, plus 4.
    int32_t nExpected = -1;
    for (int32_t nSlot = 0; nSlot < LEVEL_VIS_MAX; ++nSlot) {
        if (ptDef->nVis[nSlot] != LEVEL_ID_NONE && ptDef->nWarp[nSlot] != DRLG_WARP_NONE) {
            nExpected = std::max(nExpected, nSlot + 4);
        }
    }
    ASSERT_GE(nExpected, 4);
    /* A seamless exit flag later in the list does not count. */
    DRLG_VIS_INFO_STRUCT* ptVisInfo = DrlgGetVisInfo(m_ptAct->Drlg(), kMazeLevel);
    ptVisInfo->nVis[7] = 9;
    ptVisInfo->nWarp[7] = DRLG_WARP_NONE;
    // Room 15 is the first in the list, so it is met before the expected room. It must be passed
    // over because slot 7 has a level but no warp.
    sGridRoom(*m_ptAct, kMazeLevel, 15)->dwFlags |= DRLG_ROOM_FLAG_EXIT(7);
    SEED_STRUCT tSeed = m_ptLevel->tSeed;
    EXPECT_EQ(Arrive(), sGridRoom(*m_ptAct, kMazeLevel, nExpected));
    EXPECT_TRUE(sSameSeed(tSeed, m_ptLevel->tSeed));
}

TEST_F(WarpFallbackTest, ThenTheRoomAtTheLevelsCentre) {
    Make(-1, true, true);
    /* 320 x 320 from the origin: (160, 160) is grid room (2, 2). */
    ASSERT_EQ(m_ptLevel->tCoords.nSizeTileX, 320);
    SEED_STRUCT tSeed = m_ptLevel->tSeed;
    // At 80 tiles a room, 160 / 80 gives column 2 and row 2, which is grid index 2 * 4 + 2 = 10.
    // Neither a start room nor a warp is present, so the two earlier choices fall away without
    // touching the seed.
    EXPECT_EQ(Arrive(), sGridRoom(*m_ptAct, kMazeLevel, 10));
    EXPECT_TRUE(sSameSeed(tSeed, m_ptLevel->tSeed));
    /* The halves truncate: a level one tile narrower has its centre at 159,
     * the last tile of grid room (1, 1). */
    m_ptLevel->tCoords.nSizeTileX = 319;
    m_ptLevel->tCoords.nSizeTileY = 319;
    EXPECT_EQ(Arrive(), sGridRoom(*m_ptAct, kMazeLevel, 5));
}

TEST_F(WarpFallbackTest, LastARoomDrawnFromTheLevelsSeed) {
    // The rooms cover 4 * 8 = 32 tiles from the origin and the centre lies at 160, outside them
    // all. With no start room and no warps either, the draw is the one choice left.
    Make(-1, false, true);
    std::set<DRLG_ROOM_STRUCT*> tDrawn;
    for (uint32_t dwSeed = 1; dwSeed <= 40; ++dwSeed) {
        SCOPED_TRACE(dwSeed);
        RandomInitSeed(&m_ptLevel->tSeed, dwSeed);
        SEED_STRUCT tReplay = m_ptLevel->tSeed;
        // The draw is below the room count, 16, and says how many steps to take along the list: 0
        // gives the first room in list order, which is the last one generated, and 15 gives grid
        // room 0.
        const uint32_t nSteps = RandomNumber(&tReplay, 16);
        DRLG_ROOM_STRUCT* ptRoom = Arrive();
        EXPECT_TRUE(sSameSeed(tReplay, m_ptLevel->tSeed)) << "one draw";
        EXPECT_EQ(ptRoom, m_ptAct->Rooms(kMazeLevel)[nSteps]) << "steps from the first room";
        tDrawn.insert(ptRoom);
    }
    // The rooms drawn must also vary. More than 8 different ones out of 16 over 40 seeds rules out
    // a pick that keeps coming back to a few rooms.
    EXPECT_GT(tDrawn.size(), 8u);
}

TEST_F(WarpFallbackTest, ALevelWithoutRoomsGivesNullAndDrawsNothing) {
    m_tParts.mLayouts[kMazeLevel].nColumns = 0;
    Make(-1, false, true);
    ASSERT_EQ(m_ptLevel->ptRoomFirst, nullptr);
    SEED_STRUCT tSeed = m_ptLevel->tSeed;
    ReportCapture tCapture;
    EXPECT_EQ(Arrive(), nullptr);
    // The empty list must be noticed before the draw. Drawing first would move the seed with no
    // room to choose from.
    EXPECT_TRUE(sSameSeed(tSeed, m_ptLevel->tSeed));
    EXPECT_EQ(sWarnings(tCapture), std::vector<std::string>({"ptDrlgLevel->ptRoomFirst"}));
}

/* The arrival search makes and generates the level itself. */
TEST_F(WarpTest, TheSearchMakesAndGeneratesTheLevel) {
    ActDriver tAct(0, 53, false);
    // The count is 0 because the level has not been made yet. The other arrival tests fetch the
    // level first, so this is the one that leaves making and generating it to the search.
    ASSERT_EQ(DrlgGetLevelRoomCount(tAct.Drlg(), kMazeLevel), 0);
    int32_t nX = 0, nY = 0;
    ROOM_STRUCT* hRoom = DungeonFindArrivalRoom(tAct.Act(), kMazeLevel, 0, &nX, &nY);
    ASSERT_NE(hRoom, nullptr);
    EXPECT_EQ(DrlgGetLevelRoomCount(tAct.Drlg(), kMazeLevel), 16);
    DRLG_ROOM_STRUCT* ptStart = sGridRoom(tAct, kMazeLevel, 0);
    EXPECT_EQ(hRoom, ptStart->hRoom) << "the stand-in's start room, at its centre";
    EXPECT_EQ(nX, ptStart->tCoords.nTileX + 4);
    EXPECT_EQ(nY, ptStart->tCoords.nTileY + 4);
}

/* ---- A client and a server of one seed ------------------------------------------------------ */

struct ArrivalResult {
    int32_t nTileX, nTileY;
    DRLG_COORD_STRUCT tRoom;
    // The seed after the search is part of the result. Two sides that landed on the same room but
    // drew a different number of times would differ here, and would drift apart in whatever is
    // drawn next.
    uint32_t dwSeedLow;
    bool operator==(const ArrivalResult& t) const {
        return nTileX == t.nTileX && nTileY == t.nTileY && std::memcmp(&tRoom, &t.tRoom, sizeof(tRoom)) == 0 &&
               dwSeedLow == t.dwSeedLow;
    }
};

// The kinds 0 to 13 are searched in turn on one level and its seed is not set back between them,
// so a draw too many in one search shows in the results after it too. Where no room is found the
// coordinates stay zero, which keeps the comparison well defined.
std::vector<ArrivalResult> sArrivals(ActDriver& tAct, int32_t eLevelId) {
    std::vector<ArrivalResult> v;
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(tAct.Drlg(), eLevelId);
    for (int32_t nKind = 0; nKind <= 13; ++nKind) {
        ArrivalResult t{};
        ROOM_STRUCT* hRoom = DungeonFindArrivalRoom(tAct.Act(), eLevelId, nKind, &t.nTileX, &t.nTileY);
        if (hRoom) {
            t.tRoom = hRoom->ptDrlgRoom->tCoords;
        }
        t.dwSeedLow = ptLevel->tSeed.dwLow;
        v.push_back(t);
    }
    return v;
}

TEST_F(WarpPresetTest, AClientAndAServerOfOneSeedArriveAlike) {
    m_tParts.mLayouts[kMazeLevel].nStartRoom = -1;
    m_tParts.mLayouts[kMazeLevel].nColumns = 3;
    for (uint32_t dwSeed : {61u, 62u, 63u}) {
        SCOPED_TRACE(dwSeed);
        ActDriver tClient(0, dwSeed, true);
        ActDriver tServer(0, dwSeed, false);
        for (ActDriver* ptAct : {&tClient, &tServer}) {
            /* Level 8 falls back to its seed: no start room, no warps. */
            DRLG_VIS_INFO_STRUCT* ptVisInfo = DrlgGetVisInfo(ptAct->Drlg(), kMazeLevel);
            for (int32_t ii = 0; ii < LEVEL_VIS_MAX; ++ii) {
                // Both sides get the same change before any arrival is searched, so their level 8
                // is still the same level. Without warps its exit rooms no longer count, and the
                // search goes on towards the draw.
                ptVisInfo->nWarp[ii] = DRLG_WARP_NONE;
            }
        }
        /* The preset level's own arrival positions and warp object. */
        std::vector<ArrivalResult> vClient = sArrivals(tClient, kPresetLevel);
        EXPECT_EQ(vClient, sArrivals(tServer, kPresetLevel));
        ASSERT_GT(DrlgGetLevel(tClient.Drlg(), kPresetLevel)->nArrivals, 0) << "the files have arrival tiles";
        // The last result is that of kind 13, the search for the preset warp object. A tile other
        // than -1 means that the object was found and its position used, so the comparison above
        // covers that path with real data.
        EXPECT_NE(vClient.back().nTileX, -1) << "and a warp object";
        EXPECT_EQ(sArrivals(tClient, kMazeLevel), sArrivals(tServer, kMazeLevel));

        /* Following the link from 26 to 27 on both sides. */
        const int32_t nSlot = sSlotOf(kPresetLevel, 27);
        std::vector<int32_t> vFollowed;
        for (ActDriver* ptAct : {&tClient, &tServer}) {
            DRLG_ROOM_STRUCT* ptExit = sExitRoom(*ptAct, kPresetLevel, nSlot);
            ASSERT_NE(ptExit, nullptr);
            ROOM_STRUCT* hExit = ptAct->PlaceViewer(kPresetLevel, ptExit->tCoords.nTileX, ptExit->tCoords.nTileY);
            uint8_t bOtherSlot = 0;
            WARP_DEF_STRUCT* ptDef = nullptr;
            ROOM_STRUCT* hOther =
                DrlgWarpGetDestination(ptExit, static_cast<uint8_t>(nSlot), &bOtherSlot, &ptDef);
            ASSERT_NE(hOther, nullptr);
            // Each side adds four numbers: the tile position of the room reached, its slot, and
            // the row of its warp record as a distance from row 0. The client's four come first
            // and the server's after them, which is how the halves are compared below.
            vFollowed.insert(vFollowed.end(), {hOther->tCoords.nTileX, hOther->tCoords.nTileY, bOtherSlot,
                                               static_cast<int32_t>(ptDef - DataTablesGetWarpDef(0))});
            ptAct->RemoveViewer(hExit);
        }
        // An ASSERT in the loop leaves the test at once, and this one makes sure both sides added
        // their four numbers before the iterators split the list in the middle.
        ASSERT_EQ(vFollowed.size(), 8u);
        EXPECT_EQ(std::vector<int32_t>(vFollowed.begin(), vFollowed.begin() + 4),
                  std::vector<int32_t>(vFollowed.begin() + 4, vFollowed.end()));
    }
}

/* ---- Fatal ends ---------------------------------------------------------------------------- */

using WarpDeathTest = WarpTest;

TEST_F(WarpDeathTest, MissingArgumentsAndLevelsOutsideTheTableAreFatal) {
    const char* kFile = "DRLG\\DrlgWarp";
    ActDriver tAct(0, 71, true);
    // NUM_LEVEL_IDS is the first id past the table, so the level has no definition to copy into a
    // record.
    EXPECT_QUORL_FATAL_ASSERT(DrlgGetVisInfo(tAct.Drlg(), NUM_LEVEL_IDS), "ptDef", kFile);
    EXPECT_QUORL_FATAL_ASSERT(DrlgSetVisInfoLink(nullptr, 2, -1, -1), "ptVisInfo", kFile);
    DRLG_ROOM_STRUCT* ptRoom = sGridRoom(tAct, kMazeLevel, 0);
    EXPECT_QUORL_FATAL_ASSERT(DrlgWarpGetWarpDef(ptRoom, nullptr), "hWarpUnit", kFile);
    int32_t nTileX = 0;
    // One null output is enough to end the search, even though the other is given: both
    // coordinates are needed for an arrival.
    EXPECT_QUORL_FATAL_ASSERT(DrlgWarpGetArrival(tAct.Drlg(), kMazeLevel, 0, &nTileX, nullptr), "pnTileX && pnTileY",
                              kFile);
    /* Following a link that leads nowhere ends in the dungeon layer. */
    ROOM_STRUCT* hRoom = DrlgActivateInitRoom(ptRoom);
    ASSERT_NE(hRoom, nullptr);
    WARP_DEF_STRUCT* ptDef = nullptr;
    // DrlgWarpGetDestination answers null for a slot without a link, but this export treats the
    // missing room as fatal. Callers must therefore know that the slot leads somewhere before they
    // ask for the unit behind it.
    EXPECT_QUORL_FATAL_ASSERT(DungeonGetWarpDestUnit(hRoom, 0, &ptDef), "hRoomDest", "DUNGEON\\Dungeon");
}

}  // namespace
