/* Item export lists: apply, remove and rebuild, the percent pairs, the
 * item-specific skip, and items that outlive their wearer's record. */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DATATBLS/ItemTbls.h"
#include "Stats/StatsFixture.h"

namespace {

using namespace statstest;
using quorltest::ReportCapture;
using Texts = std::vector<std::string>;
using Lists = std::vector<STATS_LIST_STRUCT*>;

/* An item stat cost table whose item-specific stats are the given ones,
 * loaded while it lives. */
class ScopedStatCosts {
public:
    // The rows are written in order from 0, so a row's position is the stat number, and only the
    // ItemSpecific column differs between rows. With {17, 20}, rows 17 and 20 get "1" and the
    // others "0". The divide, multiply and add columns are the same throughout.
    explicit ScopedStatCosts(const std::set<int>& tSpecific) {
        std::string sText = "divide\tmultiply\tadd\tItemSpecific\r\n";
        for (int nStat = 0; nStat < NUM_STATS; ++nStat) {
            sText += "256\t128\t0\t" + std::string(tSpecific.count(nStat) ? "1" : "0") + "\r\n";
        }
        DataTablesLoadItemStatCost(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()));
    }
    // Frees the table at the end of the scope, so a test that declares no ScopedStatCosts runs
    // without one. WithoutTheStatCostTableNothingIsItemSpecific depends on that.
    ~ScopedStatCosts() { DataTablesFreeItemStatCost(); }
    // Each object frees the one loaded table when it dies, so a copy would free it a second time.
    ScopedStatCosts(const ScopedStatCosts&) = delete;
    ScopedStatCosts& operator=(const ScopedStatCosts&) = delete;
};

// Gives the item a second place to hold stats besides its own global list. The two are not equal:
// values in this list are added to the export, but the percent stats scale only what the global
// list holds. Callers don't free the returned list.
STATS_LIST_STRUCT* sPropertyList(StatsWorld& tWorld, UNIT_STRUCT* ptItem) {
    STATS_LIST_STRUCT* ptList = StatsAllocList(tWorld.Pool(), STATS_LIST_PROPERTIES, 0, UNIT_ITEM, ptItem->dwUnitId);
    StatsLinkList(ptItem, ptList);
    return ptList;
}

// Reads the item's export list itself, not the wearer's total, so a test can tell what the item
// contributes. The unit needs a record with an export list; neither pointer is checked.
int32_t sExport(UNIT_STRUCT* ptItem, int32_t eStat) {
    return StatsListGetStat(ptItem->ptStats->ptExportList, eStat);
}

// Tests whether the list has an entry at all, rather than its value. There is one bit per stat, 32
// to a word: stat 31 is bit 31 of word 0, and stat 40 is bit 8 of word 1.
bool sHolds(const STATS_LIST_STRUCT* ptList, int32_t eStat) {
    return (ptList->dwPresence[eStat / 32] >> (eStat % 32)) & 1u;
}

/* A wearer with two items through its whole life, then the items on a new
 * wearer: every block of the pool is back at the end. */
TEST(StatsExport, AWearerWithTwoItemsThenANewWearer) {
    // Declared before the world, so it is destroyed after it and the table is there for every
    // apply and rebuild in the test.
    ScopedStatCosts tCosts({110});
    StatsWorld tWorld;
    // Counted before any unit exists, as the baseline for the block count at the end of the test.
    const uint32_t dwEmpty = tWorld.LiveBlocks();
    UNIT_STRUCT* ptWearer = tWorld.Add(UNIT_PLAYER);
    StatsSetBaseStat(ptWearer, 31, 100);
    StatsSetBaseStat(ptWearer, STATS_MAXHP, 1000);
    StatsSetBaseStat(ptWearer, 76, 10);

    UNIT_STRUCT* ptSword = tWorld.AddItem();
    StatsSetBaseStat(ptSword, 31, 20);
    StatsSetBaseStat(ptSword, 16, 50);
    StatsSetBaseStat(ptSword, STATS_MAXHP, 200);
    STATS_LIST_STRUCT* ptSwordProps = sPropertyList(tWorld, ptSword);
    StatsListSetStat(ptSwordProps, 76, 20);
    StatsListSetStat(ptSwordProps, 31, 10);

    UNIT_STRUCT* ptShield = tWorld.AddItem();
    StatsSetBaseStat(ptShield, STATS_MAXHP, 300);
    StatsSetBaseStat(ptShield, 17, 30);
    StatsSetBaseStat(ptShield, 22, 40);
    StatsSetBaseStat(ptShield, 110, 5);

    // The last argument says whether item-specific stats are kept. The sword is applied with 1;
    // the shield with 0, which drops its stat 110 and marks its export list with
    // STATS_LIST_NO_ITEM_SPECIFIC.
    StatsApplyItemStats(ptWearer, ptSword, 1);
    StatsApplyItemStats(ptWearer, ptShield, 0);
    STATS_LIST_STRUCT* ptSwordExport = ptSword->ptStats->ptExportList;
    STATS_LIST_STRUCT* ptShieldExport = ptShield->ptStats->ptExportList;
    // The list applied last stands directly behind the wearer's global list, so the shield comes
    // before the sword.
    EXPECT_EQ(Chain(ptWearer), (Lists{&ptWearer->ptStats->tGlobalList, ptShieldExport, ptSwordExport}));
    EXPECT_EQ(ptSwordExport->dwFlags, STATS_LIST_EXPORT);
    EXPECT_EQ(ptShieldExport->dwFlags, STATS_LIST_EXPORT | STATS_LIST_NO_ITEM_SPECIFIC);
    EXPECT_EQ(StatsIsModifying(ptSword), 1);
    EXPECT_EQ(ptSword->ptStats->hCloth, ptWearer);

    /* 31: the sword's 20 + 10, and 20 x 50% of its own 20; 22: 40 + 40 x 30%. */
    EXPECT_EQ(sExport(ptSword, 31), 40);
    EXPECT_EQ(sExport(ptShield, 22), 52);
    // The wearer's own 100 plus the 40 in the sword's export.
    EXPECT_EQ(StatsGetTotalStat(ptWearer, 31), 140);
    EXPECT_EQ(StatsGetTotalStat(ptWearer, 22), 52);
    EXPECT_EQ(StatsGetTotalStat(ptWearer, 16), 0) << "percent stats stay with their item";
    EXPECT_EQ(StatsGetTotalStat(ptWearer, 17), 0);
    EXPECT_EQ(StatsGetTotalStat(ptWearer, 110), 0) << "item-specific, skipped";
    /* 1500 + 1500 x 30% */
    EXPECT_EQ(StatsGetMaxHP(ptWearer), 1950);
    EXPECT_EQ(StatsGetStat31Adjusted(ptWearer), 140);

    StatsSetBaseStat(ptSword, 31, 60);
    StatsRebuildExport(ptSword);
    StatsRebuildExport(ptShield);
    // The wearer's 100, the sword's new 60, the 10 of its property list, and 30 as 50% of the 60.
    // The property list's 10 is not scaled.
    EXPECT_EQ(StatsGetTotalStat(ptWearer, 31), 100 + 60 + 10 + 30);
    EXPECT_EQ(StatsGetTotalStat(ptWearer, 110), 0) << "the rebuild keeps the skip of the apply";

    StatsRemoveItemStats(ptWearer, ptSword);
    EXPECT_EQ(StatsIsModifying(ptSword), 0);
    EXPECT_EQ(Chain(ptWearer), (Lists{&ptWearer->ptStats->tGlobalList, ptShieldExport}));
    EXPECT_EQ(StatsGetTotalStat(ptWearer, 31), 100);
    // The sword takes away both its 200 and its 20 percent, leaving 1000 + 300 at the wearer's own
    // 10%.
    EXPECT_EQ(StatsGetMaxHP(ptWearer), 1300 + 130);

    /* The wearer's record goes while the shield is still on it. */
    StatsDetachFromUnit(ptWearer);
    // The export list belongs to the shield's record, not the wearer's, so it is still there to be
    // read after the wearer's record has gone.
    EXPECT_NE(ptShieldExport->dwFlags & STATS_LIST_CUT_OFF, 0u);

    UNIT_STRUCT* ptNewWearer = tWorld.Add(UNIT_PLAYER);
    // The keep arguments are the reverse of the first round. The sword was removed properly before
    // this, while the shield comes straight from a wearer whose record vanished under it.
    StatsApplyItemStats(ptNewWearer, ptSword, 0);
    StatsApplyItemStats(ptNewWearer, ptShield, 1);
    // An exact comparison, so it proves that both the cut-off mark and the earlier skip mark are
    // gone.
    EXPECT_EQ(ptShieldExport->dwFlags, STATS_LIST_EXPORT) << "relinked cleanly";
    EXPECT_EQ(ptShieldExport->ptStats, ptNewWearer->ptStats);
    EXPECT_EQ(ptShield->ptStats->hCloth, ptNewWearer);
    EXPECT_EQ(Chain(ptNewWearer), (Lists{&ptNewWearer->ptStats->tGlobalList, ptShieldExport, ptSwordExport}));
    // The new wearer has no stat 31 of its own, so this is the sword's export alone: 60 + 10 + 30.
    EXPECT_EQ(StatsGetTotalStat(ptNewWearer, 31), 100);
    EXPECT_EQ(StatsGetTotalStat(ptNewWearer, 110), 5) << "applied keeping item-specific stats";
    EXPECT_EQ(StatsGetTotalStat(ptNewWearer, STATS_MAXHP), 500);

    /* The shield's record goes: its export list leaves the new wearer. */
    StatsDetachFromUnit(ptShield);
    EXPECT_EQ(Chain(ptNewWearer), (Lists{&ptNewWearer->ptStats->tGlobalList, ptSwordExport}));
    EXPECT_EQ(StatsGetTotalStat(ptNewWearer, STATS_MAXHP), 200);
    StatsDetachFromUnit(ptSword);
    StatsDetachFromUnit(ptNewWearer);
    EXPECT_EQ(tWorld.LiveBlocks(), dwEmpty + 2) << "the items' static position records only";
}

/* By the rules an item's export list never carries stat 16, so the
 * wearer's percentage reaches 31 only from a list linked into the wearer
 * directly: 170 comes from that setup alone. */
TEST(StatsExport, TheThirtyOnePercentCaseDependsOnWhereTheItemHoldsItsStats) {
    // Says which list receives stats 31 and 16. The values are the same in all three setups, so
    // only their place can change the result.
    enum SETUP { ITEM_OWN_LIST, ITEM_PROPERTY_LIST, WEARER_LIST };
    struct Case {
        const char* szName;
        SETUP eSetup;
        int32_t nExpected;
    };
    // The percentage works on the value in the unit's own list. First case: 100 + 20 + 10 = 130.
    // Second: the item's own 31 is 0, so 50% adds nothing and 100 + 20 = 120. Third: the 50% meets
    // the wearer's own 100, giving 100 + 20 + 50 = 170.
    const Case atCases[] = {
        {"the item's own list: its export holds 20 + 20 x 50%", ITEM_OWN_LIST, 130},
        {"an item property list: its export holds 20", ITEM_PROPERTY_LIST, 120},
        {"a list linked into the wearer itself", WEARER_LIST, 170},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        StatsWorld tWorld;
        // The export mask gives the wearer an export list of its own, which the expectations below
        // read. A player added without it has none.
        UNIT_STRUCT* ptWearer = tWorld.Add(UNIT_PLAYER, true, STATS_EXPORT_MASK);
        StatsSetBaseStat(ptWearer, 31, 100);
        UNIT_STRUCT* ptItem = tWorld.AddItem();
        STATS_LIST_STRUCT* ptHolder = nullptr;
        switch (tCase.eSetup) {
            case ITEM_OWN_LIST:
                ptHolder = &ptItem->ptStats->tGlobalList;
                break;
            case ITEM_PROPERTY_LIST:
                ptHolder = sPropertyList(tWorld, ptItem);
                break;
            case WEARER_LIST:
                ptHolder = StatsAllocList(tWorld.Pool(), 0, 0, UNIT_ITEM, ptItem->dwUnitId);
                StatsLinkList(ptWearer, ptHolder);
                break;
        }
        StatsListAddStat(ptHolder, 31, 20);
        StatsListAddStat(ptHolder, 16, 50);
        // In the third setup the stats already hang in the wearer's chain, so the item is not
        // applied.
        if (tCase.eSetup != WEARER_LIST) {
            StatsApplyItemStats(ptWearer, ptItem, 1);
            EXPECT_FALSE(sHolds(ptItem->ptStats->ptExportList, 16));
        }
        // The wearer's export is rebuilt only once all its sources are linked, so that it takes
        // them in.
        StatsRebuildExport(ptWearer);
        EXPECT_EQ(StatsListGetStat(ptWearer->ptStats->ptExportList, 31), tCase.nExpected);
        EXPECT_EQ(StatsGetStat31Adjusted(ptWearer), tCase.nExpected);
        EXPECT_FALSE(sHolds(ptWearer->ptStats->ptExportList, 16));
    }
}

TEST(StatsExport, PercentPairsAdjustOnlyTargetsTheExportHoldsAndMarkOnlyTheFlag) {
    struct Case {
        int32_t ePercent, eTarget;
    };
    // Each percent stat with the stat it scales.
    const Case atCases[] = {{16, 31}, {17, 22}, {18, 21}};
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.ePercent);
        StatsWorld tWorld;
        UNIT_STRUCT* ptItem = tWorld.AddItem();
        STATS_LIST_STRUCT* ptProps = sPropertyList(tWorld, ptItem);
        StatsSetBaseStat(ptItem, tCase.eTarget, 80);
        // The percentage is split between the item's own list and its property list. The result
        // needs both halves: 25 + 25 = 50%.
        StatsSetBaseStat(ptItem, tCase.ePercent, 25);
        StatsListSetStat(ptProps, tCase.eTarget, 5);
        StatsListSetStat(ptProps, tCase.ePercent, 25);
        // Clears the marks left by the setup, so that the flag checked below can come only from
        // the rebuild.
        StatsClearChanges(ptItem);
        StatsRebuildExport(ptItem);
        const STATS_LIST_STRUCT* ptExport = ptItem->ptStats->ptExportList;
        /* 80 + 5 + 80 x 50% */
        EXPECT_EQ(StatsListGetStat(ptItem->ptStats->ptExportList, tCase.eTarget), 125);
        for (int32_t ePercent : {16, 17, 18}) {
            EXPECT_FALSE(sHolds(ptExport, ePercent));
        }
        EXPECT_EQ(ptItem->ptStats->fChanged, 1);
        for (uint32_t dwWord : ptItem->ptStats->dwChanged) {
            EXPECT_EQ(dwWord, 0u) << "the flag, not the mask";
        }
    }
    /* Without the target in the export list the percent adds nothing. */
    StatsWorld tWorld;
    UNIT_STRUCT* ptItem = tWorld.AddItem();
    StatsSetBaseStat(ptItem, 16, 50);
    // The target is set, but to 0, so the export gets no entry for the 50% to work on and the
    // changed flag stays clear.
    StatsSetBaseStat(ptItem, 31, 0);
    StatsClearChanges(ptItem);
    StatsRebuildExport(ptItem);
    EXPECT_FALSE(sHolds(ptItem->ptStats->ptExportList, 31)) << "an entry of 0 adds nothing";
    EXPECT_EQ(ptItem->ptStats->fChanged, 0);
}

TEST(StatsExport, ItemSpecificStatsAreSkippedWhereTheApplySaidSo) {
    ScopedStatCosts tCosts({17, 20});
    StatsWorld tWorld;
    UNIT_STRUCT* ptWearer = tWorld.Add(UNIT_PLAYER);
    UNIT_STRUCT* ptItem = tWorld.AddItem();
    StatsSetBaseStat(ptItem, 20, 7);
    StatsSetBaseStat(ptItem, 21, 3);
    StatsSetBaseStat(ptItem, 17, 50);
    StatsSetBaseStat(ptItem, 22, 10);
    struct Case {
        int32_t fKeep;
        int32_t n20, n21, n22;
    };
    /* Skipping also skips the item-specific percent 17: 22 stays 10. */
    const Case atCases[] = {{0, 0, 3, 10}, {1, 7, 3, 15}, {0, 0, 3, 10}};
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.fKeep);
        // Takes the item off before the next apply, since applying an item that is still on a
        // wearer raises a warning.
        StatsRemoveItemStats(ptWearer, ptItem);
        StatsApplyItemStats(ptWearer, ptItem, tCase.fKeep);
        // The first pass checks the result of the apply, the second the result of the rebuild that
        // ends the first.
        for (int ii = 0; ii < 2; ++ii) {
            EXPECT_EQ(StatsGetTotalStat(ptWearer, 20), tCase.n20);
            EXPECT_EQ(StatsGetTotalStat(ptWearer, 21), tCase.n21);
            EXPECT_EQ(StatsGetTotalStat(ptWearer, 22), tCase.n22);
            /* A host rebuild keeps what the apply chose. */
            StatsRebuildExport(ptItem);
        }
        // This looks at the flags of the item's record; the choice to skip is kept in the flags of
        // the export list.
        EXPECT_EQ(ptItem->ptStats->dwFlags & 0x400u, 0u) << "the record's own bit stays unused";
    }
}

TEST(StatsExport, WithoutTheStatCostTableNothingIsItemSpecific) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptWearer = tWorld.Add(UNIT_PLAYER);
    // Added without an export list, unlike the units from AddItem, so that the apply has to make
    // one.
    UNIT_STRUCT* ptItem = tWorld.Add(UNIT_ITEM);
    StatsSetBaseStat(ptItem, 110, 4);
    StatsApplyItemStats(ptWearer, ptItem, 0);
    // An ASSERT, because the lines below read through this pointer.
    ASSERT_NE(ptItem->ptStats->ptExportList, nullptr) << "the first apply makes the export list";
    EXPECT_EQ(ptItem->ptStats->dwFlags & STATS_EXPORT_MASK, STATS_EXPORT_MASK);
    EXPECT_EQ(ptItem->ptStats->ptExportList->eOwnerType, UNIT_ITEM);
    // Applied with 0, which would skip an item-specific stat, yet the 4 arrives because no table
    // marks 110 as one.
    EXPECT_EQ(StatsGetTotalStat(ptWearer, 110), 4);
}

TEST(StatsExport, AnItemAppliedAgainIsInOneChainOnly) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptFirst = tWorld.Add(UNIT_PLAYER);
    UNIT_STRUCT* ptSecond = tWorld.Add(UNIT_MONSTER);
    UNIT_STRUCT* ptItem = tWorld.AddItem();
    StatsSetBaseStat(ptItem, 40, 9);
    // Taken before the first apply: the same list moves from chain to chain and is not replaced.
    STATS_LIST_STRUCT* ptExport = ptItem->ptStats->ptExportList;
    StatsApplyItemStats(ptFirst, ptItem, 1);
    // Starts after the first apply, so it holds only what the repeated one reports.
    ReportCapture tCapture;
    StatsApplyItemStats(ptFirst, ptItem, 1);
    EXPECT_EQ(Warnings(tCapture), Texts{"! (ptDyeStats->dwFlags & STATS_MODIFYING_MASK)"});
    EXPECT_EQ(Chain(ptFirst), (Lists{&ptFirst->ptStats->tGlobalList, ptExport}));
    tCapture.Clear();
    StatsApplyItemStats(ptSecond, ptItem, 1);
    EXPECT_EQ(Warnings(tCapture), Texts{"! (ptDyeStats->dwFlags & STATS_MODIFYING_MASK)"});
    // The second apply warns but still goes through, taking the list out of the first wearer's
    // chain before it counts for the second. The 9 below is therefore counted once.
    EXPECT_EQ(Chain(ptFirst), Lists{&ptFirst->ptStats->tGlobalList});
    EXPECT_EQ(Chain(ptSecond), (Lists{&ptSecond->ptStats->tGlobalList, ptExport}));
    EXPECT_EQ(ptItem->ptStats->hCloth, ptSecond);
    EXPECT_EQ(StatsGetStat(ptSecond, 40), 9);
}

TEST(StatsExport, MisuseWarnsAndLeavesThingsAsTheyWere) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptWearer = tWorld.Add(UNIT_PLAYER);
    UNIT_STRUCT* ptBareWearer = tWorld.Add(UNIT_PLAYER, false);
    UNIT_STRUCT* ptItem = tWorld.AddItem();
    UNIT_STRUCT* ptBareItem = tWorld.Add(UNIT_ITEM, false);
    struct Case {
        const char* szName;
        std::function<void()> fnCall;
        // The complete list of expected warnings, in the order they are raised.
        Texts vWarnings;
    };
    const std::vector<Case> vCases = {
        {"apply to no wearer", [&] { StatsApplyItemStats(nullptr, ptItem, 1); }, {"hCloth"}},
        {"apply no item", [&] { StatsApplyItemStats(ptWearer, nullptr, 1); }, {"ptDyeStats"}},
        {"apply an item without a record", [&] { StatsApplyItemStats(ptWearer, ptBareItem, 1); }, {"ptDyeStats"}},
        {"apply to a wearer without a record", [&] { StatsApplyItemStats(ptBareWearer, ptItem, 1); }, {"ptStats"}},
        {"remove from no wearer", [&] { StatsRemoveItemStats(nullptr, ptItem); }, {"hCloth"}},
        {"remove no item", [&] { StatsRemoveItemStats(ptWearer, nullptr); }, {"ptDyeStats"}},
        {"rebuild without an export list",
         [&] { StatsRebuildExport(ptWearer); },
         {"ptStats->dwFlags & STATS_EXPORT_MASK", "ptStats->ptExportList"}},
    };
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(tCase.szName);
        ReportCapture tCapture;
        tCase.fnCall();
        EXPECT_EQ(Warnings(tCapture), tCase.vWarnings);
        // Only the global list is left in the chain, so the refused call linked nothing. The next
        // line checks that the item is not marked as worn either.
        EXPECT_EQ(Chain(ptWearer).size(), 1u);
        EXPECT_EQ(StatsIsModifying(ptItem), 0);
    }
    /* A record that has an export list but lost its flag is rebuilt all the
     * same. */
    StatsSetBaseStat(ptItem, 60, 2);
    // Drops the flag but leaves the list in place. The rebuild then gives one warning instead of
    // the two for a record that lacks both, and carries on.
    ptItem->ptStats->dwFlags &= ~STATS_EXPORT_MASK;
    ReportCapture tCapture;
    StatsRebuildExport(ptItem);
    EXPECT_EQ(Warnings(tCapture), Texts{"ptStats->dwFlags & STATS_EXPORT_MASK"});
    EXPECT_EQ(sExport(ptItem, 60), 2);
}

}  // namespace
