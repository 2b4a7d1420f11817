/* One stats list: the set and add worker, containers, reads, clearing, the
 * list's fields and the warnings of misuse. */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "Stats/StatsFixture.h"

namespace {

using namespace statstest;
using quorltest::ReportCapture;
using Texts = std::vector<std::string>;

// The exact text of the warning given when a record's own list is written directly. The tests
// compare whole strings, so a changed condition in the source must be changed here too.
const char* const kLongGlobalWarning =
    "fGlobal || !ptStatsList->ptStats || (&(ptStatsList->ptStats->tGlobalList) != ptStatsList)";
const char* const kClearGlobalWarning = "!ptList->ptStats || &(ptList->ptStats->tGlobalList) != ptList";

/* A free list of the world's pool, freed when the test ends. */
struct ScopedList {
    // Declare it after the world whose pool it uses: locals are destroyed in reverse order, so the
    // list is freed while the pool still exists. Value 0, owner type UNIT_MONSTER and owner id 7
    // are fillers.
    explicit ScopedList(HMEMPOOL hPool, uint32_t dwFlags = 0)
        : ptList(StatsAllocList(hPool, dwFlags, 0, UNIT_MONSTER, 7)) {}
    ~ScopedList() { StatsFreeList(ptList); }
    STATS_LIST_STRUCT* ptList;
};

// Sums the counts of the embedded first container and of those linked behind it. It counts stored
// entries and not nonzero values, so a stat set to 0 counts as one.
int32_t sEntries(const STATS_LIST_STRUCT* ptList) {
    int32_t nEntries = 0;
    for (const STATS_CONTAINER_STRUCT* ptContainer = &ptList->tFirst; ptContainer; ptContainer = ptContainer->ptNext) {
        nEntries += ptContainer->nNum;
    }
    return nEntries;
}

// Runs each sequence of steps on a new list and checks three things that must agree: the value
// read back, the number of entries, and the presence bit. The value alone could not tell an absent
// stat from one stored as 0.
TEST(StatsListWorker, SetsAndAddsByTheRules) {
    struct Step {
        bool bAdd;
        int32_t nValue;
    };
    struct Case {
        const char* szName;
        std::vector<Step> vSteps;
        int32_t nValue;
        int32_t nEntries;
    };
    const Case atCases[] = {
        {"adding 0 to an absent stat stores nothing", {{true, 0}}, 0, 0},
        {"setting 0 stores an entry", {{false, 0}}, 0, 1},
        {"adds accumulate in one entry", {{true, 3}, {true, 4}}, 7, 1},
        {"a set overwrites", {{false, 3}, {false, -9}}, -9, 1},
        {"adding 0 to a present stat keeps it", {{false, 5}, {true, 0}}, 5, 1},
        {"adds wrap in 32 bits", {{false, INT_MAX}, {true, 1}}, INT_MIN, 1},
    };
    StatsWorld tWorld;
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        ScopedList tList(tWorld.Pool());
        for (const Step& tStep : tCase.vSteps) {
            (tStep.bAdd ? StatsListAddStat : StatsListSetStat)(tList.ptList, 40, tStep.nValue);
        }
        EXPECT_EQ(StatsListGetStat(tList.ptList, 40), tCase.nValue);
        EXPECT_EQ(sEntries(tList.ptList), tCase.nEntries);
        // 40 / 32 is word 1 and 40 % 32 is bit 8. The bit follows the entry and not the value, so
        // a stat set to 0 has it too.
        EXPECT_EQ((tList.ptList->dwPresence[1] >> 8) & 1u, tCase.nEntries ? 1u : 0u) << "stat 40 is bit 8 of word 1";
    }
}

// Pins the container size at 15 entries by counting pool blocks, then shows that a cleared list
// fills its old containers again before it allocates.
TEST(StatsListWorker, TheSixteenthStatGrowsAContainerAndAClearReusesTheFirst) {
    StatsWorld tWorld;
    ScopedList tList(tWorld.Pool());
    // The baseline with the list itself already allocated, so later differences count extra
    // containers alone.
    const uint32_t dwListOnly = tWorld.LiveBlocks();
    for (int32_t eStat = 0; eStat < 15; ++eStat) {
        StatsListSetStat(tList.ptList, eStat, 100 + eStat);
    }
    EXPECT_EQ(tWorld.LiveBlocks(), dwListOnly) << "15 entries fit the embedded container";
    StatsListSetStat(tList.ptList, 15, 115);
    EXPECT_EQ(tWorld.LiveBlocks(), dwListOnly + 1);
    ASSERT_NE(tList.ptList->tFirst.ptNext, nullptr);
    EXPECT_EQ(tList.ptList->tFirst.ptNext->nNum, 1);
    EXPECT_EQ(tList.ptList->tFirst.ptNext->tEntries[0].eStat, 15);

    // The clear zeroes the counts and the presence words but keeps the chain, so the second
    // container stays allocated and linked.
    StatsListClear(tList.ptList);
    EXPECT_EQ(tWorld.LiveBlocks(), dwListOnly + 1) << "a clear frees no container";
    EXPECT_EQ(StatsListGetStat(tList.ptList, 15), 0);
    for (uint32_t dwWord : tList.ptList->dwPresence) {
        EXPECT_EQ(dwWord, 0u);
    }
    StatsListSetStat(tList.ptList, 170, 1);
    EXPECT_EQ(tList.ptList->tFirst.nNum, 1) << "the next entry goes to the first container again";
    EXPECT_EQ(tList.ptList->tFirst.ptNext->nNum, 0);
    // Stat 170 already holds one place, so these 29 bring the list to 30 entries, exactly two
    // containers of 15. Stat 0 is set to 0 and takes a place as well.
    for (int32_t eStat = 0; eStat < 29; ++eStat) {
        StatsListSetStat(tList.ptList, eStat, eStat);
    }
    EXPECT_EQ(tWorld.LiveBlocks(), dwListOnly + 1) << "refilled to its largest size: nothing allocated";
    // The 31st entry finds both containers full and needs a third, the second one that is
    // allocated.
    StatsListSetStat(tList.ptList, 29, 29);
    EXPECT_EQ(tWorld.LiveBlocks(), dwListOnly + 2);
    EXPECT_EQ(StatsListGetStat(tList.ptList, 29), 29);
    EXPECT_EQ(StatsListGetStat(tList.ptList, 170), 1);
}

// The list inside a stats record takes its extra containers from the null pool and not from the
// unit's pool, so both block counts are watched.
TEST(StatsListWorker, ARecordsOwnListGrowsWithoutAPool) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_MONSTER);
    const uint32_t dwNoPool = NoPoolBlocks();
    const uint32_t dwPool = tWorld.LiveBlocks();
    // 31 entries: 15 in the embedded container, 15 in the first extra one and 1 in the second. The
    // count depends on stat 0 being stored although its value is 0, as 30 entries would need one
    // extra container only.
    for (int32_t eStat = 0; eStat < 31; ++eStat) {
        StatsSetBaseStat(ptUnit, eStat, eStat);
    }
    EXPECT_EQ(NoPoolBlocks(), dwNoPool + 2);
    EXPECT_EQ(tWorld.LiveBlocks(), dwPool);
    StatsDetachFromUnit(ptUnit);
    EXPECT_EQ(NoPoolBlocks(), dwNoPool) << "its extra containers go with the record";
}

TEST(StatsListWorker, ContainerEntriesAreValuesAndOutOfRangeIndexesWarn) {
    StatsWorld tWorld;
    ScopedList tList(tWorld.Pool());
    ReportCapture tCapture;
    // On an empty container the count check answers first: index 0 gives this one warning and no
    // second one about the index.
    EXPECT_EQ(StatsContainerGetEntry(tList.ptList, 0), 0);
    EXPECT_EQ(Warnings(tCapture), Texts{"ptContainer->nNum"});
    StatsListSetStat(tList.ptList, 20, 55);
    StatsListSetStat(tList.ptList, 21, 66);
    struct Case {
        int32_t nIndex;
        int32_t nValue;
        const char* szWarning;
    };
    // With two entries, 0 and 1 are the valid indexes and 2 is the first one past the end. A
    // refused index reads as 0.
    const Case atCases[] = {
        {0, 55, nullptr}, {1, 66, nullptr}, {2, 0, "nIndex < ptContainer->nNum"}, {-1, 0, "nIndex >= 0"},
        {INT_MIN, 0, "nIndex >= 0"},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.nIndex);
        tCapture.Clear();
        EXPECT_EQ(StatsContainerGetEntry(tList.ptList, tCase.nIndex), tCase.nValue);
        EXPECT_EQ(Warnings(tCapture), tCase.szWarning ? Texts{tCase.szWarning} : Texts{});
    }
}

/* Ids past the masks and the stat table would write beyond them. */
TEST(StatsListWorker, StatIdsOutsideTheTableAreRefusedAndChangeNothing) {
    struct Case {
        int32_t eStat;
        const char* szWarning;
    };
    // STATS_NONE has a check of its own, which comes before the range check. The other ids fall
    // below 0 or at NUM_STATS and above, with the extremes of the type included.
    const Case atCases[] = {
        {STATS_NONE, "eStat != STATS_NONE"},          {-2, "eStat >= 0 && eStat < NUM_STATS"},
        {NUM_STATS, "eStat >= 0 && eStat < NUM_STATS"}, {192, "eStat >= 0 && eStat < NUM_STATS"},
        {INT_MIN, "eStat >= 0 && eStat < NUM_STATS"}, {INT_MAX, "eStat >= 0 && eStat < NUM_STATS"},
    };
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_PLAYER);
    ScopedList tList(tWorld.Pool());
    // The setters return nothing, so their wrappers return 0. One expectation then covers reads
    // and writes alike, since a refused read gives 0 too.
    const std::vector<std::function<int32_t(int32_t)>> vCalls = {
        [&](int32_t e) { StatsListSetStat(tList.ptList, e, 1); return 0; },
        [&](int32_t e) { StatsListAddStat(tList.ptList, e, 1); return 0; },
        [&](int32_t e) { StatsListSetPackedStat(tList.ptList, e, 1, 2); return 0; },
        [&](int32_t e) { return StatsListGetStat(tList.ptList, e); },
        [&](int32_t e) { StatsSetBaseStat(ptUnit, e, 1); return 0; },
        [&](int32_t e) { StatsAddBaseStat(ptUnit, e, 1); return 0; },
        [&](int32_t e) { return StatsGetBaseStat(ptUnit, e); },
        [&](int32_t e) { return StatsGetStat(ptUnit, e); },
        [&](int32_t e) { return StatsGetTotalStat(ptUnit, e); },
        [&](int32_t e) { return StatsGetBonusStat(ptUnit, e); },
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.eStat);
        for (size_t ii = 0; ii < vCalls.size(); ++ii) {
            SCOPED_TRACE(ii);
            // A new capture for each call, so the comparison proves that every call warns exactly
            // once and not twice through a nested check.
            ReportCapture tCapture;
            EXPECT_EQ(vCalls[ii](tCase.eStat), 0);
            EXPECT_EQ(Warnings(tCapture), Texts{tCase.szWarning});
        }
    }
    EXPECT_EQ(sEntries(tList.ptList), 0);
    EXPECT_EQ(sEntries(&ptUnit->ptStats->tGlobalList), 0);
    EXPECT_EQ(ptUnit->ptStats->fChanged, 0);
    // The OR of the two words is 0 only if both are, so one check covers the list's presence mask
    // and the record's change mask.
    for (int ii = 0; ii < STATS_MASK_WORDS; ++ii) {
        EXPECT_EQ(tList.ptList->dwPresence[ii] | ptUnit->ptStats->dwChanged[ii], 0u);
    }
    /* The ends of the table are stats like any other. */
    StatsListSetStat(tList.ptList, 0, 3);
    StatsListSetStat(tList.ptList, NUM_STATS - 1, 4);
    EXPECT_EQ(StatsListGetStat(tList.ptList, 0), 3);
    EXPECT_EQ(StatsListReadStat(tList.ptList, NUM_STATS - 1), 4);
}

// A direct write to a record's own list bypasses the marking of changes. StatsSetBaseStat is the
// way that does mark, and the test sets the two side by side.
TEST(StatsListWorker, WritingARecordsOwnListWithoutMarkingWarnsAfterTheWrite) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_PLAYER);
    STATS_LIST_STRUCT* ptOwn = &ptUnit->ptStats->tGlobalList;
    ReportCapture tCapture;
    StatsListSetStat(ptOwn, 12, 30);
    StatsListAddStat(ptOwn, 12, 5);
    EXPECT_EQ(Warnings(tCapture), (Texts{kLongGlobalWarning, kLongGlobalWarning}));
    EXPECT_EQ(StatsGetBaseStat(ptUnit, 12), 35) << "written all the same";
    EXPECT_EQ(ptUnit->ptStats->fChanged, 0) << "and not marked";
    tCapture.Clear();
    // The capture was cleared just before, so an empty result shows that an add of 0 returns
    // before the ownership check.
    StatsListAddStat(ptOwn, 12, 0);
    EXPECT_TRUE(Warnings(tCapture).empty()) << "adding 0 writes nothing to warn about";

    StatsSetBaseStat(ptUnit, 12, 1);
    EXPECT_TRUE(Warnings(tCapture).empty());
    EXPECT_EQ(ptUnit->ptStats->fChanged, 1);
    // Stat 12 lies in word 0 at bit 12, and no other bit of that word may be set.
    EXPECT_EQ(ptUnit->ptStats->dwChanged[0], 1u << 12);
    // Resets the flag left by the write of stat 12; otherwise the next check could not tell
    // whether the add of 0 had set it.
    StatsClearChanges(ptUnit);
    StatsAddBaseStat(ptUnit, 13, 0);
    EXPECT_EQ(ptUnit->ptStats->fChanged, 0) << "adding 0 marks nothing";

    StatsListClear(ptOwn);
    EXPECT_EQ(Warnings(tCapture), Texts{kClearGlobalWarning});
    EXPECT_EQ(StatsGetBaseStat(ptUnit, 12), 0) << "cleared all the same";
}

TEST(StatsListFields, PackedStatsAndTheValueFieldAreDistinct) {
    StatsWorld tWorld;
    STATS_LIST_STRUCT* ptList = StatsAllocList(tWorld.Pool(), 0x2, 77, UNIT_OBJECT, 9);
    EXPECT_EQ(ptList->dwFlags, 0x2u);
    EXPECT_EQ(StatsListGetOwnerType(ptList), UNIT_OBJECT);
    EXPECT_EQ(StatsListGetOwnerId(ptList), 9u);
    EXPECT_EQ(StatsListGetValue(ptList), 77);
    EXPECT_EQ(ptList->ptStats, nullptr);
    // The first value goes into the low byte and the second is shifted up by eight bits: 5 + 3 *
    // 256 = 773.
    StatsListSetPackedStat(ptList, 178, 5, 3);
    EXPECT_EQ(StatsListGetStat(ptList, 178), 5 + 3 * 256);
    StatsListSetValue(ptList, 50, 12);
    EXPECT_EQ(StatsListGetStat(ptList, 50), 12) << "StatsListSetValue sets a stat";
    EXPECT_EQ(StatsListGetValue(ptList), 77) << "not the value field";
    StatsListSetValue2(ptList, -4);
    EXPECT_EQ(StatsListGetValue2(ptList), -4);
    // Despite its number, this writes the field that StatsListGetValue reads: the 77 given at
    // allocation becomes 8. StatsListSetValue2 and StatsListGetValue2 work as a pair of their own.
    StatsListSetValue3(ptList, 8);
    EXPECT_EQ(StatsListGetValue(ptList), 8);
    StatsListSetId(ptList, 33);
    EXPECT_EQ(StatsListGetId(ptList), 33);
    StatsFreeList(ptList);
}

// The calls are grouped by the text of their null check, ptStatsList for the stat functions and
// ptList for the rest, so each group is compared with one repeated string.
TEST(StatsListFields, ANullListWarnsAndGivesNothing) {
    ReportCapture tCapture;
    StatsListSetStat(nullptr, 1, 1);
    StatsListAddStat(nullptr, 1, 1);
    StatsListSetValue(nullptr, 1, 1);
    StatsListSetPackedStat(nullptr, 1, 1, 1);
    EXPECT_EQ(StatsListGetStat(nullptr, 1), 0);
    EXPECT_EQ(StatsListReadStat(nullptr, 1), 0);
    // Parentheses choose the vector constructor that makes six copies, one for each call above. A
    // call added to the group must raise the count.
    EXPECT_EQ(Warnings(tCapture), Texts(6, "ptStatsList"));
    tCapture.Clear();
    EXPECT_EQ(StatsContainerGetEntry(nullptr, 0), 0);
    EXPECT_EQ(StatsListGetOwnerType(nullptr), 0u);
    EXPECT_EQ(StatsListGetOwnerId(nullptr), 0u);
    EXPECT_EQ(StatsListGetValue(nullptr), 0);
    EXPECT_EQ(StatsListGetValue2(nullptr), 0);
    StatsListSetValue2(nullptr, 1);
    StatsListSetValue3(nullptr, 1);
    StatsListSetCallback(nullptr, nullptr);
    StatsListSetId(nullptr, 1);
    EXPECT_EQ(StatsListGetId(nullptr), 0);
    StatsFreeList(nullptr);
    EXPECT_EQ(Warnings(tCapture), Texts(11, "ptList"));
    tCapture.Clear();
    StatsListClear(nullptr);
    EXPECT_TRUE(tCapture.Reports().empty()) << "clearing no list is nothing";
}

// Freeing a linked list must unlink it first, or the unit's chain would keep a pointer to freed
// memory. The list embedded in the record is no block of its own and must not be freed in this
// way.
TEST(StatsListFree, ALinkedListLeavesItsChainAndARecordsOwnListIsRefused) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_MONSTER);
    STATS_LIST_STRUCT* ptA = StatsAllocList(tWorld.Pool(), 0, 0, UNIT_MONSTER, 1);
    STATS_LIST_STRUCT* ptB = StatsAllocList(tWorld.Pool(), 0, 0, UNIT_MONSTER, 1);
    StatsLinkList(ptUnit, ptA);
    StatsLinkList(ptUnit, ptB);
    StatsListSetStat(ptA, 5, 4);
    const uint32_t dwBefore = tWorld.LiveBlocks();
    StatsFreeList(ptB);
    EXPECT_EQ(tWorld.LiveBlocks(), dwBefore - 1);
    // The record's own list is part of the chain and stands at its head, so two lists remain after
    // ptB is gone.
    EXPECT_EQ(Chain(ptUnit), (std::vector<STATS_LIST_STRUCT*>{&ptUnit->ptStats->tGlobalList, ptA}));
    EXPECT_EQ(StatsGetStat(ptUnit, 5), 4);

    ReportCapture tCapture;
    StatsFreeList(&ptUnit->ptStats->tGlobalList);
    EXPECT_EQ(Warnings(tCapture), Texts{kClearGlobalWarning});
    // The own list and ptA are both still linked. ptA is not freed here: the world's destructor
    // detaches the unit, and that has to release it for the pool to end empty.
    EXPECT_EQ(Chain(ptUnit).size(), 2u);
}

}  // namespace
