/* A unit's record and chain: attach, link and unlink order, freeing a
 * unit's lists, detach, sums, maxima, adjusted values, clamping, change
 * reports, timed lists and stat 172. */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Stats/StatsFixture.h"

namespace {

using namespace statstest;
using quorltest::ReportCapture;
using Texts = std::vector<std::string>;
using Lists = std::vector<STATS_LIST_STRUCT*>;

/* Every unlink callback since the last clear: {unit, id}. */
std::vector<std::pair<UNIT_STRUCT*, int32_t>>& sCallbacks() {
    // Shared by every test in this file, as the callback has no argument through which a test
    // could pass its own storage. A test clears it right before the step it measures.
    static std::vector<std::pair<UNIT_STRUCT*, int32_t>> s_vCalls;
    return s_vCalls;
}
/* The list the next callback may look at, to see what the unlink left. */
STATS_LIST_STRUCT* sgptWatched = nullptr;
// Written by the callback only while sgptWatched is set. A test resets it to false first, so true
// proves that the callback ran and found the list's links empty.
bool sgbWatchedWasClear = false;

// Records the call, then looks at the watched list at that very moment, which tells whether the
// links were cleared before or after the callback. sgptWatched has to go back to null before the
// list is freed, or a later callback would read freed memory.
void sRecordUnlink(UNIT_STRUCT* hUnit, int32_t nId) {
    sCallbacks().emplace_back(hUnit, nId);
    if (sgptWatched) {
        sgbWatchedWasClear = !sgptWatched->ptStats && !sgptWatched->ptNext;
    }
}

// Allocates a list from the world's pool, gives it its id and the recording callback, and links
// it. From then on the chain holds it: unlinking alone does not free it, so a test that unlinks
// one also has to free it.
STATS_LIST_STRUCT* sLinkNew(StatsWorld& tWorld, UNIT_STRUCT* ptUnit, uint32_t dwFlags = 0, int32_t nId = 0,
                            uint32_t eOwnerType = UNIT_MONSTER) {
    STATS_LIST_STRUCT* ptList = StatsAllocList(tWorld.Pool(), dwFlags, 0, eOwnerType, 99);
    StatsListSetId(ptList, nId);
    StatsListSetCallback(ptList, sRecordUnlink);
    StatsLinkList(ptUnit, ptList);
    return ptList;
}

/* ---- Attach, link, unlink ----------------------------------------------------------- */

TEST(StatsAttach, TheOwnListHeadsTheChainAndTheExportListIsOptional) {
    StatsWorld tWorld;
    // Neither bit passed here is the export bit, so the record must end up with no flags and no
    // export list.
    UNIT_STRUCT* ptPlain = tWorld.Add(UNIT_MONSTER, true, 0x40 | 0x2);
    STATS_STRUCT* ptStats = ptPlain->ptStats;
    ASSERT_NE(ptStats, nullptr);
    EXPECT_EQ(ptStats->dwFlags, 0u) << "only the export bit of the argument is kept";
    // The first list is a member of the record itself and not a separate allocation, which is why
    // its pool is null and it must never be freed on its own.
    EXPECT_EQ(ptStats->ptList, &ptStats->tGlobalList);
    EXPECT_EQ(ptStats->tGlobalList.ptStats, ptStats);
    EXPECT_EQ(ptStats->tGlobalList.eOwnerType, UNIT_MONSTER);
    EXPECT_EQ(ptStats->tGlobalList.dwOwnerId, ptPlain->dwUnitId);
    EXPECT_EQ(ptStats->tGlobalList.hMemPool, nullptr);
    EXPECT_EQ(ptStats->ptExportList, nullptr);

    // An item's record comes with an export list: a separate pool allocation that carries the item
    // as owner and enters a chain only when the item is applied to a wearer.
    UNIT_STRUCT* ptItem = tWorld.AddItem();
    ASSERT_NE(ptItem->ptStats->ptExportList, nullptr);
    EXPECT_EQ(ptItem->ptStats->dwFlags, STATS_EXPORT_MASK);
    EXPECT_EQ(ptItem->ptStats->ptExportList->dwFlags, 0u);
    EXPECT_EQ(ptItem->ptStats->ptExportList->eOwnerType, UNIT_ITEM);
    EXPECT_EQ(ptItem->ptStats->ptExportList->dwOwnerId, ptItem->dwUnitId);
    EXPECT_EQ(ptItem->ptStats->ptExportList->hMemPool, tWorld.Pool());
    EXPECT_EQ(ptItem->ptStats->ptExportList->ptStats, nullptr) << "not linked anywhere yet";
}

TEST(StatsLink, ListsFollowTheHeadNewestFirst) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_MONSTER);
    STATS_LIST_STRUCT* ptOwn = &ptUnit->ptStats->tGlobalList;
    STATS_LIST_STRUCT* ptA = sLinkNew(tWorld, ptUnit, 0, 1);
    STATS_LIST_STRUCT* ptB = sLinkNew(tWorld, ptUnit, 0x80, 2);
    // Repeats the id of ptA, so the search by id has two candidates and must stop at the one
    // nearer the head.
    STATS_LIST_STRUCT* ptC = sLinkNew(tWorld, ptUnit, 0x80, 1);
    EXPECT_EQ(Chain(ptUnit), (Lists{ptOwn, ptC, ptB, ptA}));
    EXPECT_EQ(ptA->ptStats, ptUnit->ptStats);
    EXPECT_EQ(StatsFindListById(ptUnit, 1), ptC) << "the first from the head";
    EXPECT_EQ(StatsFindListById(ptUnit, 0), ptOwn) << "the head itself, whose id is 0";
    EXPECT_EQ(StatsFindListById(ptUnit, 3), nullptr);
    // One shared bit is enough for a match: ptC has 0x80 but not 0x4. Among several matches the
    // first from the head wins again.
    EXPECT_EQ(StatsFindListByFlags(ptUnit, 0x80 | 0x4), ptC);
    EXPECT_EQ(StatsFindListByFlags(ptUnit, 0x4), nullptr);
    EXPECT_EQ(ptUnit->ptStats->dwFlags & STATS_MODE_BOUND_MASK, 0u);
    // Linking such a list also marks the record. StatesTest relies on that mark: without it
    // StatsRemoveStateLists looks at nothing.
    sLinkNew(tWorld, ptUnit, STATS_LIST_MODE_BOUND);
    EXPECT_EQ(ptUnit->ptStats->dwFlags & STATS_MODE_BOUND_MASK, STATS_MODE_BOUND_MASK);
}

// A list has a single next pointer, so it can be in one chain only. Its ptStats doubles as the
// sign that it is linked, and a second link is refused with a warning, whether it is for the same
// unit or another one.
TEST(StatsLink, AListInAChainIsNeverLinkedAgain) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_MONSTER);
    UNIT_STRUCT* ptOther = tWorld.Add(UNIT_PLAYER);
    STATS_LIST_STRUCT* ptOwn = &ptUnit->ptStats->tGlobalList;
    STATS_LIST_STRUCT* ptA = sLinkNew(tWorld, ptUnit);
    STATS_LIST_STRUCT* ptB = sLinkNew(tWorld, ptUnit);
    ReportCapture tCapture;
    /* Both would close the chain into a loop: B still leads to A, and A is
     * the last. */
    StatsLinkList(ptUnit, ptB);
    StatsLinkList(ptUnit, ptA);
    // A different unit, but the list still belongs to the first one: accepting it would tie the
    // two chains together.
    StatsLinkList(ptOther, ptA);
    // Round brackets build three copies of the text, one for each refused call.
    EXPECT_EQ(Warnings(tCapture), Texts(3, "! ptList->ptStats"));
    EXPECT_EQ(Chain(ptUnit), (Lists{ptOwn, ptB, ptA}));
    EXPECT_EQ(Chain(ptOther).size(), 1u);

    /* A free list with a stale next link is linked, the link overwritten. */
    STATS_LIST_STRUCT* ptStale = StatsAllocList(tWorld.Pool(), 0, 0, UNIT_MONSTER, 1);
    // ptStats is still null, so the list counts as free; only its next pointer is wrong. Left in
    // place, it would pull ptA from the other unit's chain into this one.
    ptStale->ptNext = ptA;
    tCapture.Clear();
    StatsLinkList(ptOther, ptStale);
    EXPECT_EQ(Warnings(tCapture), Texts{"ptList->ptNext == NULL"});
    EXPECT_EQ(Chain(ptOther), (Lists{&ptOther->ptStats->tGlobalList, ptStale}));
}

TEST(StatsUnlink, TakesTheListOutClearsItThenCallsBack) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_MONSTER);
    STATS_LIST_STRUCT* ptOwn = &ptUnit->ptStats->tGlobalList;
    STATS_LIST_STRUCT* ptA = sLinkNew(tWorld, ptUnit, 0, 11);
    STATS_LIST_STRUCT* ptB = sLinkNew(tWorld, ptUnit, 0, 12);
    STATS_LIST_STRUCT* ptC = sLinkNew(tWorld, ptUnit, 0, 13);
    struct Case {
        STATS_LIST_STRUCT* ptVictim;
        Lists vAfter;
    };
    // The order covers three positions: ptB from the middle, ptA from the end, and ptC as the last
    // list left behind the unit's own.
    const Case atCases[] = {{ptB, {ptOwn, ptC, ptA}}, {ptA, {ptOwn, ptC}}, {ptC, {ptOwn}}};
    for (const Case& tCase : atCases) {
        sCallbacks().clear();
        // Lets the callback look at the very list that is being unlinked.
        sgptWatched = tCase.ptVictim;
        sgbWatchedWasClear = false;
        StatsUnlinkList(ptUnit, tCase.ptVictim);
        EXPECT_EQ(Chain(ptUnit), tCase.vAfter);
        // Stops here if the count is wrong, as the next line reads the first entry.
        ASSERT_EQ(sCallbacks().size(), 1u);
        EXPECT_EQ(sCallbacks()[0], std::make_pair(ptUnit, tCase.ptVictim->nId));
        EXPECT_TRUE(sgbWatchedWasClear) << "ptStats and ptNext are cleared before the callback";
    }
    // The three lists are freed below; leaving the pointer set would let the next callback read
    // one of them.
    sgptWatched = nullptr;

    /* A list that is not in the chain is left alone. */
    UNIT_STRUCT* ptOther = tWorld.Add(UNIT_MONSTER);
    STATS_LIST_STRUCT* ptElsewhere = sLinkNew(tWorld, ptOther, 0, 14);
    sCallbacks().clear();
    StatsUnlinkList(ptUnit, ptElsewhere);
    EXPECT_TRUE(sCallbacks().empty());
    EXPECT_EQ(ptElsewhere->ptStats, ptOther->ptStats);
    EXPECT_EQ(Chain(ptOther).size(), 2u);
    // They are in no chain any more, so no unit would free them.
    for (STATS_LIST_STRUCT* ptList : {ptA, ptB, ptC}) {
        StatsFreeList(ptList);
    }
}

// Unlinking the unit's own list is reported, but it is carried out all the same: the next list
// becomes the head. The death test below shows why the head must be restored, as a detach insists
// on finding the own list there.
TEST(StatsUnlink, TheOwnListWarnsAndTheHeadMoves) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_MONSTER);
    STATS_STRUCT* ptStats = ptUnit->ptStats;
    STATS_LIST_STRUCT* ptA = sLinkNew(tWorld, ptUnit);
    ReportCapture tCapture;
    StatsUnlinkList(ptUnit, &ptStats->tGlobalList);
    EXPECT_EQ(Warnings(tCapture), Texts{"&(ptListVictim->ptStats->tGlobalList) != ptListVictim"});
    EXPECT_EQ(ptStats->ptList, ptA);
    /* Put it back for the detach. */
    StatsUnlinkList(ptUnit, ptA);
    StatsLinkList(ptUnit, &ptStats->tGlobalList);
    StatsFreeList(ptA);
    EXPECT_EQ(Chain(ptUnit), Lists{&ptStats->tGlobalList});
}

// A list stays for any one of several reasons: an item as owner, one of the flags 0x1, 0x80 and
// 0x100, or an id among the states the unit's type keeps. The id rule follows the unit: 97 is kept
// on a player but not on a monster, and 1 the other way round.
TEST(StatsFreeUnitLists, KeepsOwnItemKeptOverlayExportAndKeptStateLists) {
    struct Case {
        const char* szName;
        uint32_t eUnitType;
        uint32_t dwFlags;
        int32_t nId;
        uint32_t eOwnerType;
        bool bKept;
    };
    const Case atCases[] = {
        {"plain", UNIT_MONSTER, 0, 0, UNIT_MONSTER, false},
        {"timed", UNIT_MONSTER, 0x2, 0, UNIT_PLAYER, false},
        {"owned by an item", UNIT_MONSTER, 0, 0, UNIT_ITEM, true},
        {"flag 0x01", UNIT_MONSTER, 0x1, 0, UNIT_MONSTER, true},
        {"flag 0x80", UNIT_MONSTER, 0x80, 0, UNIT_MONSTER, true},
        {"flag 0x100", UNIT_MONSTER, 0x100, 0, UNIT_MONSTER, true},
        {"monster state 1", UNIT_MONSTER, 0, 1, UNIT_MONSTER, true},
        {"monster state 107", UNIT_MONSTER, 0, 107, UNIT_MONSTER, true},
        {"monster state 97", UNIT_MONSTER, 0, 97, UNIT_MONSTER, false},
        {"player state 97", UNIT_PLAYER, 0, 97, UNIT_PLAYER, true},
        {"player state 108", UNIT_PLAYER, 0, 108, UNIT_PLAYER, true},
        {"player state 1", UNIT_PLAYER, 0, 1, UNIT_PLAYER, false},
        {"object state 105", UNIT_OBJECT, 0, 105, UNIT_OBJECT, true},
    };
    StatsWorld tWorld;
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        UNIT_STRUCT* ptUnit = tWorld.Add(tCase.eUnitType);
        // Plain lists on both sides of the one under test. The walk has to free one, pass over or
        // free the next, and still reach the last, so losing its place after a removal would show.
        STATS_LIST_STRUCT* ptBefore = sLinkNew(tWorld, ptUnit);
        STATS_LIST_STRUCT* ptList = sLinkNew(tWorld, ptUnit, tCase.dwFlags, tCase.nId, tCase.eOwnerType);
        STATS_LIST_STRUCT* ptAfter = sLinkNew(tWorld, ptUnit);
        (void)ptBefore;
        (void)ptAfter;
        sCallbacks().clear();
        // Only the difference counts, as units from earlier cases still hold blocks in the same
        // world.
        const uint32_t dwBlocks = tWorld.LiveBlocks();
        StatsFreeUnitLists(ptUnit);
        Lists vExpected{&ptUnit->ptStats->tGlobalList};
        if (tCase.bKept) {
            vExpected.push_back(ptList);
        }
        EXPECT_EQ(Chain(ptUnit), vExpected);
        // The two neighbours always go, the tested list only when it is not kept. Each freed list
        // must have called back once.
        EXPECT_EQ(sCallbacks().size(), tCase.bKept ? 2u : 3u) << "the freed lists were unlinked";
        EXPECT_EQ(tWorld.LiveBlocks(), dwBlocks - (tCase.bKept ? 2 : 3));
        if (tCase.dwFlags & STATS_LIST_EXPORT) {
            /* An export list belongs to an item; this one has none. */
            StatsUnlinkList(ptUnit, ptList);
            StatsFreeList(ptList);
        }
    }
}

TEST(StatsFreeUnitLists, AModifyingRecordWarnsAndIsFreedAllTheSame) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptWearer = tWorld.Add(UNIT_PLAYER);
    UNIT_STRUCT* ptItem = tWorld.AddItem();
    // Applying the item puts its record in the modifying state, which the free call objects to.
    StatsApplyItemStats(ptWearer, ptItem, 1);
    sLinkNew(tWorld, ptItem);
    ReportCapture tCapture;
    // The warning does not stop the call: the extra list goes and only the item's own list
    // remains.
    StatsFreeUnitLists(ptItem);
    EXPECT_EQ(Warnings(tCapture), Texts{"! (ptStats->dwFlags & STATS_MODIFYING_MASK)"});
    EXPECT_EQ(Chain(ptItem).size(), 1u);
}

/* ---- Detach ------------------------------------------------------------------------- */

TEST(StatsDetach, CutsOffExportListsFreesTheRestWithoutCallbacksThenTheRecord) {
    // A wearer's chain can hold lists that belong to its items. A detach must let go of those
    // without freeing them, while everything the wearer owns is freed along with the record.
    StatsWorld tWorld;
    const uint32_t dwNoPool = NoPoolBlocks();
    const uint32_t dwEmpty = tWorld.LiveBlocks();
    UNIT_STRUCT* ptWearer = tWorld.Add(UNIT_PLAYER);
    UNIT_STRUCT* ptItem = tWorld.AddItem();
    StatsApplyItemStats(ptWearer, ptItem, 1);
    STATS_LIST_STRUCT* ptExport = ptItem->ptStats->ptExportList;
    // Two ordinary lists, one of them with flag 0x1. StatsFreeUnitLists would keep that one; a
    // detach frees it too.
    sLinkNew(tWorld, ptWearer, 0x2, 5);
    sLinkNew(tWorld, ptWearer, 0x1, 6);
    for (int32_t eStat = 0; eStat < 40; ++eStat) {
        StatsSetBaseStat(ptWearer, eStat, 1);
    }
    // By now the set-up holds two blocks outside the pool. The same count, taken after the detach,
    // must be back at its starting value.
    EXPECT_EQ(NoPoolBlocks(), dwNoPool + 2);
    sCallbacks().clear();
    StatsDetachFromUnit(ptWearer);
    EXPECT_EQ(ptWearer->ptStats, nullptr);
    // Unlike an unlink, a detach frees the lists without telling their callbacks.
    EXPECT_TRUE(sCallbacks().empty());
    EXPECT_EQ(NoPoolBlocks(), dwNoPool);
    // The export list still belongs to the item, so it survives. The cut-off flag and the two null
    // links are what lets the item later tell that its wearer is gone.
    EXPECT_EQ(ptExport->dwFlags & STATS_LIST_CUT_OFF, STATS_LIST_CUT_OFF);
    EXPECT_EQ(ptExport->ptNext, nullptr);
    EXPECT_EQ(ptExport->ptStats, nullptr) << "it forgets the record that went";
    // A second detach finds no record and does nothing.
    StatsDetachFromUnit(ptWearer);
    /* The item's own remove and detach leave the gone wearer alone. */
    StatsRemoveItemStats(ptWearer, ptItem);
    EXPECT_EQ(StatsIsModifying(ptItem), 0);
    StatsDetachFromUnit(ptItem);
    EXPECT_EQ(tWorld.LiveBlocks(), dwEmpty + 1) << "only the item's static position record is left";
}

TEST(StatsDetach, AnItemLeavesItsWearerWhenItsRecordGoes) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptWearer = tWorld.Add(UNIT_PLAYER);
    UNIT_STRUCT* ptItem = tWorld.AddItem();
    // Set before the item is applied, so that the value is there to reach the wearer's sum.
    StatsSetBaseStat(ptItem, 20, 8);
    StatsApplyItemStats(ptWearer, ptItem, 1);
    EXPECT_EQ(StatsGetStat(ptWearer, 20), 8);
    // The opposite order to the test above: the item goes first, so its export list has to be
    // taken out of the wearer's chain, and the 8 it added goes with it.
    StatsDetachFromUnit(ptItem);
    EXPECT_EQ(Chain(ptWearer), Lists{&ptWearer->ptStats->tGlobalList});
    EXPECT_EQ(StatsGetStat(ptWearer, 20), 0);
}

using StatsDeathTest = ::testing::Test;

// These are the misuses that are fatal instead of warned about: a second record for a unit, a
// detach whose head is not the own list, and an adjusted value asked of a unit without a record or
// of null.
TEST(StatsDeathTest, AttachTwiceDetachWithAForeignHeadAndAdjustedWithoutARecord) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_MONSTER);
    EXPECT_QUORL_FATAL_ASSERT(StatsAttachToUnit(ptUnit, 0), "! UnitGetStats (hUnit)", kStatsSource);
    EXPECT_QUORL_FATAL_ASSERT(
        {
            StatsUnlinkList(ptUnit, &ptUnit->ptStats->tGlobalList);
            StatsDetachFromUnit(ptUnit);
        },
        "ptStats->ptList == &(ptStats->tGlobalList)", kStatsSource);
    UNIT_STRUCT* ptBare = tWorld.Add(UNIT_MONSTER, false);
    EXPECT_QUORL_FATAL_ASSERT(StatsGetStat31Adjusted(ptBare), "ptStats", kStatsSource);
    EXPECT_QUORL_FATAL_ASSERT(StatsGetStat22Adjusted(ptBare), "ptStats", kStatsSource);
    EXPECT_QUORL_FATAL_ASSERT(StatsGetStat21Adjusted(nullptr), "ptStats", kStatsSource);
}

/* ---- Sums, maxima, adjusted values ------------------------------------------------------ */

TEST(StatsSums, OverTheChainAfterTheOwnListAndInTheOwnList) {
    // The three getters cover different parts of one chain. The own list has 10 and the others 5
    // and -7: the sum is 8, the bonus without the own list is -2 and the base is 10.
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_MONSTER);
    StatsSetBaseStat(ptUnit, 2, 10);
    StatsListSetStat(sLinkNew(tWorld, ptUnit), 2, 5);
    StatsListSetStat(sLinkNew(tWorld, ptUnit), 2, -7);
    // A list without the stat adds nothing to the sums.
    sLinkNew(tWorld, ptUnit);
    EXPECT_EQ(StatsGetStat(ptUnit, 2), 8);
    EXPECT_EQ(StatsGetTotalStat(ptUnit, 2), 8);
    EXPECT_EQ(StatsGetBonusStat(ptUnit, 2), -2);
    EXPECT_EQ(StatsGetBaseStat(ptUnit, 2), 10);
    EXPECT_EQ(StatsGetStat(ptUnit, 3), 0);

    UNIT_STRUCT* ptAlone = tWorld.Add(UNIT_MONSTER);
    StatsSetBaseStat(ptAlone, 2, 4);
    EXPECT_EQ(StatsGetBonusStat(ptAlone, 2), 0) << "no lists after the own one";

    UNIT_STRUCT* ptBare = tWorld.Add(UNIT_MONSTER, false);
    // StatsGetBaseStat differs here: without a record it warns, as the last test of this file
    // shows.
    ReportCapture tCapture;
    EXPECT_EQ(StatsGetStat(ptBare, 2), 0);
    EXPECT_EQ(StatsGetTotalStat(ptBare, 2), 0);
    EXPECT_EQ(StatsGetBonusStat(nullptr, 2), 0);
    EXPECT_EQ(StatsGetMaxHP(ptBare), 0);
    EXPECT_TRUE(tCapture.Reports().empty()) << "these give 0 for no record without a word";
}

// A plain sum leaves out the percent that belongs to a maximum, so StatsGetStat warns when asked
// for one of these four. StatsGetTotalStat gives the same sum without the warning.
TEST(StatsSums, GetStatWarnsForTheMaximaAndStillSums) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_PLAYER);
    struct Case {
        int32_t eStat;
        const char* szWarning;
    };
    const Case atCases[] = {{STATS_MAXHP, "eStat != STATS_MAXHP"},
                            {STATS_MAXMANA, "eStat != STATS_MAXMANA"},
                            {STATS_MAXSTAMINA, "eStat != STATS_MAXSTAMINA"},
                            {STATS_MAXDURABILITY, "eStat != STATS_MAXDURABILITY"}};
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.eStat);
        StatsSetBaseStat(ptUnit, tCase.eStat, 300);
        ReportCapture tCapture;
        EXPECT_EQ(StatsGetStat(ptUnit, tCase.eStat), 300);
        EXPECT_EQ(Warnings(tCapture), Texts{tCase.szWarning});
        // The same capture serves both calls, so the expected warning is removed before the silent
        // one is checked.
        tCapture.Clear();
        EXPECT_EQ(StatsGetTotalStat(ptUnit, tCase.eStat), 300);
        EXPECT_TRUE(tCapture.Reports().empty());
    }
}

// The result is sum + sum x percent / 100, where both sums run over the whole chain. The first
// case gives 1000 + 1000 x -150 / 100 = -500: a negative maximum is returned as it is, not raised
// to 0.
TEST(StatsSums, MaximaAddTheirPercentInWrappingArithmetic) {
    using Getter = int32_t (*)(UNIT_STRUCT*);
    struct Case {
        const char* szName;
        Getter pfnGetter;
        int32_t eMax;
        // The own percent goes to the first stat listed and the bonus percent to the last. With a
        // single stat both land in that one; stamina has two, so each gets its own.
        std::vector<int32_t> vPercentStats;
        int32_t nOwnMax, nBonusMax, nOwnPercent, nBonusPercent;
        int32_t nExpected;
    };
    // In the wrapping case 100000000 x 50 = 5000000000 leaves 705032704 in 32 bits; a hundredth of
    // that is 7050327, which gives 107050327. Computing in 64 bits would give 150000000 and fail.
    // The truncation cases have products of -70, which divide to 0.
    const Case atCases[] = {
        {"sums 1000 and -150", StatsGetMaxHP, 7, {76}, 600, 400, -100, -50, -500},
        {"sums 333 and 10", StatsGetMaxHP, 7, {76}, 333, 0, 0, 10, 366},
        {"truncation toward zero, negative product", StatsGetMaxMana, 9, {77}, 7, 0, -10, 0, 7},
        {"truncation toward zero, negative maximum", StatsGetMaxMana, 9, {77}, -7, 0, 10, 0, -7},
        {"the product wraps", StatsGetMaxDurability, 73, {75}, 100000000, 0, 50, 0, 107050327},
        {"the sum wraps", StatsGetMaxHP, 7, {76}, INT_MAX, 1, 0, 0, INT_MIN},
        {"stamina adds both its percents", StatsGetMaxStamina, 11, {162, 163}, 200, 0, 10, 15, 250},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        StatsWorld tWorld;
        UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_PLAYER);
        STATS_LIST_STRUCT* ptBonus = sLinkNew(tWorld, ptUnit);
        StatsSetBaseStat(ptUnit, tCase.eMax, tCase.nOwnMax);
        StatsListSetStat(ptBonus, tCase.eMax, tCase.nBonusMax);
        StatsSetBaseStat(ptUnit, tCase.vPercentStats.front(), tCase.nOwnPercent);
        StatsListSetStat(ptBonus, tCase.vPercentStats.back(), tCase.nBonusPercent);
        EXPECT_EQ(tCase.pfnGetter(ptUnit), tCase.nExpected);
    }
}

// The value and the percent are both summed over the chain, but the percent is taken of the own
// value alone. Taking it of the full 230 would give 287 instead of 280.
TEST(StatsSums, AdjustedValuesTakeThePercentOfTheOwnValueOnly) {
    using Getter = int32_t (*)(UNIT_STRUCT*);
    struct Case {
        Getter pfnGetter;
        int32_t eTarget, ePercent;
    };
    const Case atCases[] = {{StatsGetStat31Adjusted, 31, 16},
                            {StatsGetStat22Adjusted, 22, 17},
                            {StatsGetStat21Adjusted, 21, 18}};
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.eTarget);
        StatsWorld tWorld;
        UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_PLAYER);
        STATS_LIST_STRUCT* ptBonus = sLinkNew(tWorld, ptUnit);
        StatsSetBaseStat(ptUnit, tCase.eTarget, 200);
        StatsListSetStat(ptBonus, tCase.eTarget, 30);
        StatsSetBaseStat(ptUnit, tCase.ePercent, 10);
        StatsListSetStat(ptBonus, tCase.ePercent, 15);
        /* 200 + 30 + 200 x 25 / 100 */
        EXPECT_EQ(tCase.pfnGetter(ptUnit), 280);
        StatsSetBaseStat(ptUnit, tCase.eTarget, -9);
        // -9 x 25 / 100 is -2.25 and truncates toward zero to -2, so the result is 19.
        EXPECT_EQ(tCase.pfnGetter(ptUnit), -9 + 30 - 2);
    }
}

/* ---- Clamping and change reports --------------------------------------------------------- */

TEST(StatsClamp, VitalsComeDownToTheirEffectiveMaximaInTheOwnList) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_PLAYER);
    STATS_LIST_STRUCT* ptBonus = sLinkNew(tWorld, ptUnit);
    // With 50 in stat 76 the effective maximum is 1000 + 500 = 1500. Clamping to the plain 1000
    // would be wrong.
    StatsSetBaseStat(ptUnit, STATS_MAXHP, 1000);
    StatsSetBaseStat(ptUnit, 76, 50);
    StatsSetBaseStat(ptUnit, STATS_MAXMANA, 400);
    StatsSetBaseStat(ptUnit, STATS_MAXSTAMINA, 100);
    StatsSetBaseStat(ptUnit, 162, 10);
    // The second stamina percent sits in a bonus list. Together with the own 10 it makes 20
    // percent, so the maximum is 120.
    StatsListSetStat(ptBonus, 163, 10);
    StatsSetBaseStat(ptUnit, STATS_HITPOINTS, 1000);
    // Brings the sum to 1900, which is 400 too much. The own value falls from 1000 to 600 and this
    // list keeps its 900.
    StatsListSetStat(ptBonus, STATS_HITPOINTS, 900);
    StatsSetBaseStat(ptUnit, STATS_MANA, 399);
    StatsSetBaseStat(ptUnit, STATS_STAMINA, 150);
    // The set-up marked many stats as changed. Clearing them leaves only the marks the clamp
    // makes.
    StatsClearChanges(ptUnit);
    StatsClampVitals(ptUnit);
    EXPECT_EQ(StatsGetStat(ptUnit, STATS_HITPOINTS), 1500);
    EXPECT_EQ(StatsGetBaseStat(ptUnit, STATS_HITPOINTS), 600) << "the difference lands in the own list";
    EXPECT_EQ(StatsGetStat(ptUnit, STATS_MANA), 399) << "under its maximum: untouched";
    EXPECT_EQ(StatsGetStat(ptUnit, STATS_STAMINA), 120);
    EXPECT_EQ(ptUnit->ptStats->dwChanged[0], (1u << STATS_HITPOINTS) | (1u << STATS_STAMINA));
    // A unit without a record is passed over.
    StatsClampVitals(tWorld.Add(UNIT_PLAYER, false));
}

// A report needs the record's changed flag and the bit of the asked stat. Both come from setting a
// base stat; changing a linked list sets neither, although it alters the sum.
TEST(StatsChanges, ReportsTheOwnValueOfChangedStatsOnly) {
    struct Call {
        UNIT_STRUCT* hUnit;
        int32_t eStat;
        int32_t nValue;
        void* pArg;
    };
    /* Emptied first: a repeated run would find the last run's calls. */
    static std::vector<Call> s_vCalls;
    s_vCalls.clear();
    auto pfnChange = [](UNIT_STRUCT* hUnit, int32_t eStat, int32_t nValue, void* pArg) {
        s_vCalls.push_back({hUnit, eStat, nValue, pArg});
    };
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_PLAYER);
    STATS_LIST_STRUCT* ptBonus = sLinkNew(tWorld, ptUnit);
    int nArg = 0;

    StatsListSetStat(ptBonus, 50, 3);
    StatsReportChange(ptUnit, &nArg, 50, pfnChange);
    EXPECT_TRUE(s_vCalls.empty()) << "no changed flag";
    // Sets the flag and the bit of 51, which is bit 19 of word 1. Stat 50 lies in the same word,
    // so the next report shows that single bits are tested and not whole words.
    StatsSetBaseStat(ptUnit, 51, 4);
    StatsListSetStat(ptBonus, 51, 100);
    StatsReportChange(ptUnit, &nArg, 50, pfnChange);
    EXPECT_TRUE(s_vCalls.empty()) << "stat 50 has no changed bit";
    StatsReportChange(ptUnit, &nArg, 51, pfnChange);
    // The entry read below exists only if this holds.
    ASSERT_EQ(s_vCalls.size(), 1u);
    EXPECT_EQ(s_vCalls[0].hUnit, ptUnit);
    EXPECT_EQ(s_vCalls[0].eStat, 51);
    EXPECT_EQ(s_vCalls[0].nValue, 4) << "the own value, not the sum";
    EXPECT_EQ(s_vCalls[0].pArg, &nArg);
    ReportCapture tCapture;
    StatsReportChange(ptUnit, &nArg, 51, nullptr);
    EXPECT_EQ(Warnings(tCapture), Texts{"pfnChangeFunction"});
    // The changes remain until StatsClearChanges, so several receivers can be given the same ones
    // in turn.
    EXPECT_EQ(ptUnit->ptStats->fChanged, 1) << "reports clear nothing";

    StatsClearChanges(ptUnit);
    EXPECT_EQ(ptUnit->ptStats->fChanged, 0);
    EXPECT_EQ(ptUnit->ptStats->dwChanged[1], 0u);
}

TEST(StatsChanges, BaseChangesSkipTheCurrentVitalsAndIgnoreTheFlag) {
    /* Emptied first: a repeated run would find the last run's calls. */
    static std::vector<int32_t> s_vStats;
    s_vStats.clear();
    auto pfnChange = [](UNIT_STRUCT*, int32_t eStat, int32_t, void*) { s_vStats.push_back(eStat); };
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_PLAYER);
    // Sets stats 0 to 19, each to its own number. Of these, 6, 8, 10, 13, 14 and 16 to 19 are
    // missing from the expected reports. Stat 0 is set to 0 and still counts as changed.
    for (int32_t eStat = 0; eStat < 20; ++eStat) {
        StatsSetBaseStat(ptUnit, eStat, eStat);
    }
    // Takes the flag away but leaves the bits, so this report must go by the bits alone.
    ptUnit->ptStats->fChanged = 0;
    StatsReportBaseChanges(ptUnit, nullptr, pfnChange);
    EXPECT_EQ(s_vStats, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 7, 9, 11, 12, 15}));
    ReportCapture tCapture;
    StatsReportBaseChanges(ptUnit, nullptr, nullptr);
    EXPECT_EQ(Warnings(tCapture), Texts{"pfnChangeFunction"});
    /* The flag gates the clear: bits without it stay. */
    StatsClearChanges(ptUnit);
    EXPECT_NE(ptUnit->ptStats->dwChanged[0], 0u);
}

/* ---- Timed lists and stat 172 ----------------------------------------------------------- */

TEST(StatsExpire, TimedListsGoByTimeOrByCount) {
    // nValueAfter is read only when the list stays; for a removed list it has no meaning. The
    // INT_MIN case guards the count: taking one from it must not wrap to a large positive value
    // that would keep the list.
    struct Case {
        int32_t nNow;
        int32_t nValue;
        bool bRemoved;
        int32_t nValueAfter;
    };
    const Case atCases[] = {
        {0, 1, true, 0},  {0, 2, false, 1},   {0, 0, true, 0},       {0, INT_MIN, true, 0},
        {5, 5, true, 0},  {5, 6, false, 6},   {5, -1, true, 0},      {-3, -3, true, 0},
        {-3, -2, false, -2},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(testing::Message() << tCase.nNow << ", " << tCase.nValue);
        StatsWorld tWorld;
        UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_MONSTER);
        STATS_LIST_STRUCT* ptUntimed = sLinkNew(tWorld, ptUnit, 0, 3);
        // The same value on a list without the timed flag shows that the flag decides and not the
        // number.
        StatsListSetValue2(ptUntimed, tCase.nValue);
        /* A mode-bound list goes with a mode change, never by time. */
        STATS_LIST_STRUCT* ptModeBound = sLinkNew(tWorld, ptUnit, STATS_LIST_MODE_BOUND, 5);
        StatsListSetValue2(ptModeBound, tCase.nValue);
        STATS_LIST_STRUCT* ptTimed = sLinkNew(tWorld, ptUnit, STATS_LIST_TIMED, 4);
        StatsListSetValue2(ptTimed, tCase.nValue);
        sCallbacks().clear();
        StatsExpireLists(ptUnit, tCase.nNow);
        STATS_LIST_STRUCT* ptOwn = &ptUnit->ptStats->tGlobalList;
        /* A list that left the chain is freed: stop before reading it. */
        ASSERT_EQ(Chain(ptUnit), tCase.bRemoved ? (Lists{ptOwn, ptModeBound, ptUntimed})
                                                : (Lists{ptOwn, ptTimed, ptModeBound, ptUntimed}));
        // Only the timed list may call back, and only when it is removed.
        EXPECT_EQ(sCallbacks().size(), tCase.bRemoved ? 1u : 0u);
        EXPECT_EQ(StatsListGetValue(ptUntimed), tCase.nValue);
        EXPECT_EQ(StatsListGetValue(ptModeBound), tCase.nValue);
        if (!tCase.bRemoved) {
            EXPECT_EQ(StatsListGetValue(ptTimed), tCase.nValueAfter);
        }
    }
    // A null unit is accepted.
    StatsExpireLists(nullptr, 0);
}

TEST(StatsStat172, TheStateListValueAndTheCompare) {
    StatsWorld tWorld;
    // Makes a monster, if wanted with a list of id 105. bSet false leaves stat 172 out of that
    // list, which must read as 0, whereas a missing list reads as 2.
    auto fnMonster = [&](bool bList, int32_t nValue, bool bSet = true) {
        UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_MONSTER);
        if (bList) {
            STATS_LIST_STRUCT* ptList = sLinkNew(tWorld, ptUnit, 0, 105);
            if (bSet) {
                StatsListSetStat(ptList, 172, nValue);
            }
        }
        return ptUnit;
    };
    UNIT_STRUCT* ptObject = tWorld.Add(UNIT_OBJECT);
    // The object has the right list too, so the answer of 2 for it can come only from its type.
    sLinkNew(tWorld, ptObject, 0, 105);
    struct Case {
        const char* szName;
        UNIT_STRUCT* hUnit;
        int32_t nValue;
    };
    const Case atCases[] = {
        {"null", nullptr, 2},
        {"an object", ptObject, 2},
        {"no record", tWorld.Add(UNIT_MONSTER, false), 2},
        {"no list", fnMonster(false, 0), 2},
        {"a list without the stat", fnMonster(true, 0, false), 0},
        {"a list with 7", fnMonster(true, 7), 7},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        EXPECT_EQ(StatsGetStateListStat172(tCase.hUnit), tCase.nValue);
    }
    // Units for the compare. Equal values count as a match, except that two different units with 1
    // do not match. A unit with 1 does match itself, and null reads as 2, so it differs from a
    // unit with 0.
    UNIT_STRUCT* ptNoneA = fnMonster(false, 0);
    UNIT_STRUCT* ptNoneB = tWorld.Add(UNIT_PLAYER);
    UNIT_STRUCT* ptOneA = fnMonster(true, 1);
    UNIT_STRUCT* ptOneB = fnMonster(true, 1);
    UNIT_STRUCT* ptZeroA = fnMonster(true, 0);
    UNIT_STRUCT* ptZeroB = fnMonster(true, 0);
    struct CompareCase {
        UNIT_STRUCT* hA;
        UNIT_STRUCT* hB;
        int32_t nResult;
    };
    const CompareCase atCompares[] = {
        {ptNoneA, ptNoneB, 1}, {ptOneA, ptOneB, 0},  {ptZeroA, ptZeroB, 1}, {ptZeroA, ptNoneA, 0},
        {ptOneA, ptOneA, 1},   {nullptr, ptZeroA, 0}, {ptZeroA, nullptr, 0},
    };
    for (const CompareCase& tCase : atCompares) {
        EXPECT_EQ(StatsCompareStat172(tCase.hA, tCase.hB), tCase.nResult);
    }
}

/* ---- Flags and missing records ------------------------------------------------------------- */

TEST(StatsFlags, TheOverlayBitAndItsList) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_MONSTER);
    EXPECT_EQ(StatsTestFlag100(ptUnit), 0);
    // The flag can be set on the record without any overlay list being there; the two are
    // separate.
    StatsSetFlag100(ptUnit);
    EXPECT_EQ(StatsTestFlag100(ptUnit), 1);
    STATS_LIST_STRUCT* ptOverlay = sLinkNew(tWorld, ptUnit, STATS_LIST_OVERLAY);
    StatsListSetStat(ptOverlay, 178, 5);
    // Resets the flag and stat 178 together. The list stays in the chain, where the next overlay
    // can use it again.
    StatsClearOverlayList(ptUnit);
    EXPECT_EQ(StatsTestFlag100(ptUnit), 0);
    EXPECT_EQ(StatsListGetStat(ptOverlay, 178), 0);
    EXPECT_EQ(Chain(ptUnit).size(), 2u) << "cleared, not unlinked";
    EXPECT_EQ(StatsTestFlag100(tWorld.Add(UNIT_MONSTER, false)), 0);
}

TEST(StatsFlags, WithoutARecordTheRestWarnsAndDoesNothing) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptBare = tWorld.Add(UNIT_MONSTER, false);
    STATS_LIST_STRUCT* ptList = StatsAllocList(tWorld.Pool(), 0, 0, UNIT_MONSTER, 1);
    auto pfnChange = [](UNIT_STRUCT*, int32_t, int32_t, void*) {};
    // Each entry is a call that must give exactly one warning about the missing record and
    // otherwise do nothing. The checks inside some entries also fix the value returned in that
    // case.
    const std::vector<std::function<void()>> vCalls = {
        [&] { StatsLinkList(ptBare, ptList); },
        [&] { StatsUnlinkList(ptBare, ptList); },
        [&] { StatsFreeUnitLists(ptBare); },
        [&] { EXPECT_EQ(StatsFindListById(ptBare, 0), nullptr); },
        [&] { StatsSetBaseStat(ptBare, 1, 1); },
        [&] { StatsAddBaseStat(ptBare, 1, 1); },
        [&] { EXPECT_EQ(StatsGetBaseStat(ptBare, 1), 0); },
        [&] { StatsClearChanges(ptBare); },
        [&] { StatsReportChange(ptBare, nullptr, 1, pfnChange); },
        [&] { StatsReportBaseChanges(nullptr, nullptr, pfnChange); },
        [&] { StatsSetFlag100(ptBare); },
        [&] { StatsClearOverlayList(ptBare); },
        [&] { EXPECT_EQ(StatsIsModifying(ptBare), 0); },
        [&] { StatsRebuildExport(ptBare); },
    };
    for (size_t ii = 0; ii < vCalls.size(); ++ii) {
        SCOPED_TRACE(ii);
        // A new capture for each call, so that a warning too many or too few is pinned to the
        // entry whose index is in the trace.
        ReportCapture tCapture;
        vCalls[ii]();
        EXPECT_EQ(Warnings(tCapture), Texts{"ptStats"});
    }
    EXPECT_EQ(ptList->ptStats, nullptr);
    // The calls from here on treat a missing record as a normal case and must stay silent.
    ReportCapture tCapture;
    EXPECT_EQ(StatsFindListByFlags(ptBare, ~0u), nullptr);
    StatsDetachFromUnit(ptBare);
    StatsExpireLists(ptBare, 0);
    StatsClampVitals(ptBare);
    EXPECT_TRUE(tCapture.Reports().empty());
    // The refused link left the list outside every chain, so it has to be freed here.
    StatsFreeList(ptList);
}

}  // namespace
