/* States: the bits, set and test, updates, clearing with the kept sets,
 * and every group predicate over every state. */
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Stats/StatsFixture.h"

namespace {

using namespace statstest;
using States = std::set<int32_t>;

/* Singles and inclusive {first, last} ranges. */
States sStates(std::initializer_list<std::pair<int32_t, int32_t>> lSpans) {
    // Spans may overlap or repeat, as the set folds duplicates. {S(3), R(32, 34)} gives 3, 32, 33
    // and 34; a span whose first number is above its last adds nothing.
    States tStates;
    for (const auto& tSpan : lSpans) {
        for (int32_t n = tSpan.first; n <= tSpan.second; ++n) {
            tStates.insert(n);
        }
    }
    return tStates;
}
// Turns a single state into the span {n, n}, so that singles and ranges can stand in one
// initializer list.
std::pair<int32_t, int32_t> S(int32_t n) { return {n, n}; }
std::pair<int32_t, int32_t> R(int32_t nFirst, int32_t nLast) { return {nFirst, nLast}; }

// The sets named here are shared between tables: a group's test by state number and its test by
// unit must agree on the same members. Groups used in one table only are written out there.
const States kGroup1 = sStates({S(3), S(4), S(5), S(8), S(26), S(28), S(29), R(32, 37), R(40, 51)});
const States kGroup21 = sStates({S(29), S(61)});
const States kGroup23 = sStates({S(53), S(57), S(59)});
const States kGroup24 = sStates({S(1), S(107)});
const States kGroup25 = sStates({S(1), S(63), S(99), S(107)});

// Walks the whole state range for each predicate, so a state missing from a group and a state
// wrongly added to it both show up, under the number of the state.
TEST(StatesGroups, EveryStateInSetPredicateOverEveryState) {
    using Predicate = int32_t (*)(int32_t);
    struct Case {
        const char* szName;
        Predicate pfnPredicate;
        States tStates;
    };
    const Case atCases[] = {
        {"1", StatesIsInGroup1, kGroup1},
        {"2", StatesIsInGroup2, sStates({S(9), S(19), S(23), S(27), R(55, 61), S(89), R(128, 137)})},
        {"3", StatesIsInGroup3, sStates({S(9), S(19), S(23), S(27), R(55, 61)})},
        {"5", StatesIsInGroup5,
         sStates({S(3), S(4), S(5), S(8), S(33), S(37), S(40), S(41), S(42), S(48), S(49), S(52)})},
        {"6", StatesIsInGroup6,
         sStates({S(3),  S(4),  S(5),  S(8),  S(9),  S(10), S(11), S(14),  S(16),  S(17),  S(19),      S(20),
                  S(24), S(25), S(26), S(29), S(30), S(31), S(32), S(33),  S(36),  S(37),  S(40),      S(41),
                  S(42), S(44), S(48), S(49), S(52), S(55), S(58), S(60),  S(61),  S(62),  S(82),      S(87),
                  S(88), S(89), S(94), S(95), S(97), S(101), S(103), S(105), R(128, 136)})},
        {"7", StatesIsInGroup7,
         sStates({S(3),  S(4),  S(5),  S(8),  S(10), S(11), S(13), S(15),  S(16),  S(17),  S(19), S(22),
                  S(24), S(26), S(29), S(32), S(33), S(37), S(40), S(42),  S(44),  S(47),  S(60), S(61),
                  S(82), S(87), S(88), S(94), S(97), S(101), S(103), S(105), S(128), R(130, 136)})},
        {"8", StatesIsInGroup8, sStates({S(14), S(20), S(41), S(49), S(89), S(95), S(98), S(129)})},
        {"23", StatesIsInGroup23, kGroup23},
        {"24", StatesIsInGroup24, kGroup24},
        {"25", StatesIsInGroup25, kGroup25},
        {"any", StatesIsAnyState, sStates({R(0, 137)})},
        {"none", StatesIsNoState, {}},
        {"none 2", StatesIsNoState2, {}},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        for (int32_t nState = 0; nState < UNIT_STATE_NUM_STATES; ++nState) {
            // The expected value is exactly 1 or 0, so a predicate that returned a bit mask for a
            // member would fail.
            EXPECT_EQ(tCase.pfnPredicate(nState), tCase.tStates.count(nState) ? 1 : 0) << "state " << nState;
        }
        // Negative numbers are answered with 0, even by the predicate that accepts every real
        // state. The upper end differs: 138 is fatal, as the death test at the end shows.
        EXPECT_EQ(tCase.pfnPredicate(-1), 0);
        EXPECT_EQ(tCase.pfnPredicate(-100000), 0);
    }
}

// Same idea as the test above, but the predicates look at the states a unit has on. A single unit
// serves every case, so each step has to leave its active words at zero.
TEST(StatesGroups, EveryUnitHasPredicateOverEveryState) {
    using Predicate = int32_t (*)(UNIT_STRUCT*);
    struct Case {
        const char* szName;
        Predicate pfnPredicate;
        States tStates;
    };
    const Case atCases[] = {
        {"1", StatesUnitHasGroup1, kGroup1},
        {"4", StatesUnitHasGroup4, sStates({S(47), S(62), S(84), S(88)})},
        {"9", StatesUnitHasGroup9, sStates({S(63), S(93)})},
        {"10", StatesUnitHasGroup10, sStates({S(1), S(11), S(31), S(44), S(90)})},
        {"11", StatesUnitHasGroup11, sStates({S(27), S(40), S(49), S(129)})},
        {"12", StatesUnitHasGroup12, sStates({S(16), S(19), S(27), S(33), S(42), S(89), S(129)})},
        {"13", StatesUnitHasGroup13,
         sStates({S(10), S(15), S(20), S(26), S(37), S(88), S(89), S(95), S(128)})},
        {"14", StatesUnitHasGroup14, sStates({S(3), S(8), S(131)})},
        {"15", StatesUnitHasGroup15, sStates({S(4), S(8), S(132)})},
        {"16", StatesUnitHasGroup16, sStates({S(5), S(8), S(130)})},
        {"17", StatesUnitHasGroup17, sStates({S(133)})},
        {"18", StatesUnitHasGroup18, sStates({S(19)})},
        {"19", StatesUnitHasGroup19, sStates({S(89)})},
        {"20", StatesUnitHasGroup20, sStates({S(17), S(29), S(89)})},
        {"21", StatesUnitHasGroup21, kGroup21},
        {"21 copy 1", StatesUnitHasGroup21Copy1, kGroup21},
        {"21 copy 2", StatesUnitHasGroup21Copy2, kGroup21},
        {"22", StatesUnitHasGroup22, sStates({S(61)})},
        {"23", StatesUnitHasGroup23, kGroup23},
        {"24", StatesUnitHasGroup24, kGroup24},
        {"25", StatesUnitHasGroup25, kGroup25},
        {"26", StatesUnitHasGroup26, sStates({S(2), S(52), S(62), S(97)})},
        {"27", StatesUnitHasGroup27, sStates({S(1), S(63), S(99), S(104), S(107)})},
        {"28", StatesUnitHasGroup28, sStates({S(2), S(62)})},
    };
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_MONSTER);
    // Added without a record, to show that these predicates answer 0 for it instead of failing.
    UNIT_STRUCT* ptBare = tWorld.Add(UNIT_MONSTER, false);
    // The bits are written straight into the record's words. Going through StatesSetState would
    // set update bits as well and spoil the two controlled fillings of the update block.
    uint32_t* pdwActive = StatesGetActiveBlock(ptUnit);
    uint32_t* pdwUpdate = StatesGetUpdateBlock(ptUnit);
    /* Only the active block counts: a state turned off keeps its update
     * bit until the host has sent the change. */
    for (uint32_t dwUpdate : {0u, ~0u}) {
        // The first pass leaves all update words empty and the second fills every bit. A predicate
        // that read the update block would then report members before any state is on.
        for (int32_t ii = 0; ii < UNIT_STATE_BLOCKS; ++ii) {
            pdwUpdate[ii] = dwUpdate;
        }
        for (const Case& tCase : atCases) {
            SCOPED_TRACE(testing::Message() << tCase.szName << ", update words " << dwUpdate);
            EXPECT_EQ(tCase.pfnPredicate(ptUnit), 0) << "no state on";
            for (int32_t nState = 0; nState < UNIT_STATE_NUM_STATES; ++nState) {
                // The word is the state divided by 32 and the bit is the remainder: state 61 is
                // bit 29 of word 1. The other words are zero, so exactly one state is on.
                pdwActive[nState / 32] = 1u << (nState % 32);
                EXPECT_EQ(tCase.pfnPredicate(ptUnit), tCase.tStates.count(nState) ? 1 : 0) << "state " << nState;
                // Clears the word again, so that the next state is tested alone.
                pdwActive[nState / 32] = 0;
            }
            EXPECT_EQ(tCase.pfnPredicate(ptBare), 0);
            EXPECT_EQ(tCase.pfnPredicate(nullptr), 0);
        }
    }
}

/* ---- Set, test, update ------------------------------------------------------------------ */

TEST(StatesSet, OnAndOffBothMarkTheUpdateAndTheChangedList) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptObject = tWorld.Add(UNIT_OBJECT);
    StatesSetState(ptObject, 40, 0);
    // State 40 is bit 8 of word 1, which gives 0x100.
    EXPECT_EQ(StatesGetUpdateBlock(ptObject)[1], 0x100u) << "turning off a state that was off is a change";
    EXPECT_EQ(tWorld.Changed(), std::vector<UNIT_STRUCT*>{ptObject});
    EXPECT_EQ(tWorld.Act()->bUnitsChanged, 1);
    StatesSetState(ptObject, 137, 1);
    // 137 = 4 x 32 + 9, so the last state is bit 9 of word 4. The block is read directly because
    // StatesTestState does not show an object's bits.
    EXPECT_EQ(StatesGetActiveBlock(ptObject)[4], 1u << 9);
    EXPECT_EQ(StatesTestState(ptObject, 137), 0u) << "an object's states read as off";

    UNIT_STRUCT* ptMonster = tWorld.Add(UNIT_MONSTER);
    StatesSetState(ptMonster, 40, 1);
    EXPECT_EQ(StatesTestState(ptMonster, 40), 0x100u) << "the mask value, not 1";
    EXPECT_EQ(StatesTestState(ptMonster, 41), 0u);
    StatesSetState(ptMonster, 40, 0);
    EXPECT_EQ(StatesTestState(ptMonster, 40), 0u);
    // The update bit records that the state changed, not its value, so it is still set after the
    // state went off again.
    EXPECT_EQ(StatesTestUpdate(ptMonster, 40), 0x100u);

    UNIT_STRUCT* ptBare = tWorld.Add(UNIT_MONSTER, false);
    // A unit without a record and a null unit are both passed over quietly, and no record is
    // created on the way. StatesSetUpdate is stricter: it is fatal without a record.
    StatesSetState(ptBare, 40, 1);
    StatesSetState(nullptr, 40, 1);
    StatesClearUpdates(ptBare);
    EXPECT_EQ(ptBare->ptStats, nullptr);
    // An item without a record reads as off, whereas the same call on a player or a missile
    // without one is fatal.
    EXPECT_EQ(StatesTestState(tWorld.Add(UNIT_ITEM, false), 3), 0u) << "no record needed for other types";
}

TEST(StatesSet, UpdatesAloneAndTheBlocks) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptItem = tWorld.Add(UNIT_ITEM);
    EXPECT_EQ(StatesAnyUpdate(ptItem), 0);
    StatesSetUpdate(ptItem, 100, 1);
    EXPECT_EQ(StatesAnyUpdate(ptItem), 1);
    // 100 = 3 x 32 + 4: bit 4 of word 3.
    EXPECT_EQ(StatesTestUpdate(ptItem, 100), 1u << 4);
    EXPECT_EQ(StatesGetActiveBlock(ptItem)[3], 0u) << "the active bit stays";
    EXPECT_EQ(tWorld.Changed(), std::vector<UNIT_STRUCT*>{ptItem});
    StatesSetUpdate(ptItem, 100, 0);
    EXPECT_EQ(StatesAnyUpdate(ptItem), 0);
    // The first and the last state lie in the first and the last word, so a clear that missed
    // either end of the block would leave an update behind.
    StatesSetUpdate(ptItem, 0, 1);
    StatesSetUpdate(ptItem, 137, 1);
    StatesClearUpdates(ptItem);
    EXPECT_EQ(StatesAnyUpdate(ptItem), 0);
    // The getters hand out the record's own arrays, not copies; writing through them changes the
    // unit.
    EXPECT_EQ(StatesGetUpdateBlock(ptItem), ptItem->ptStats->dwUpdateStates);
    EXPECT_EQ(StatesGetActiveBlock(ptItem), ptItem->ptStats->dwActiveStates);
    // This getter gives null even for a unit that has a record; without a record it is fatal.
    EXPECT_EQ(StatesGetBlock(ptItem), nullptr);
    EXPECT_EQ(StatesGetBlockCount(), 5);
}

// Turns every state on, clears, then checks both blocks for each state. What is kept depends on
// the unit's type, except with the flag, where the player and the monster keep the same five
// states.
TEST(StatesClear, KeepsTheChosenSetAndMarksWhatGoesOff) {
    struct Case {
        const char* szName;
        uint32_t eType;
        int32_t fFlag;
        States tKept;
    };
    const Case atCases[] = {
        {"a player", UNIT_PLAYER, 0, {97, 105, 108}},
        {"a monster", UNIT_MONSTER, 0, {1, 63, 96, 98, 99, 105, 107}},
        {"a missile", UNIT_MISSILE, 0, {1, 63, 96, 98, 99, 105, 107}},
        {"a player with the flag", UNIT_PLAYER, 1, {63, 96, 98, 99, 105}},
        {"a monster with the flag", UNIT_MONSTER, 1, {63, 96, 98, 99, 105}},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        // A world for each case, so that no state or update mark carries over to the next.
        StatsWorld tWorld;
        UNIT_STRUCT* ptUnit = tWorld.Add(tCase.eType);
        for (int32_t nState = 0; nState < UNIT_STATE_NUM_STATES; ++nState) {
            StatesSetState(ptUnit, nState, 1);
        }
        // Turning the states on marked all of them as updated. The marks are wiped here so that
        // those found later come from the clear itself.
        StatesClearUpdates(ptUnit);
        // 105 is in the kept set of every case. Marking it beforehand shows that the clear leaves
        // the pending update of a kept state alone.
        StatesSetUpdate(ptUnit, 105, 1);
        StatesClearStates(ptUnit, tCase.fFlag);
        for (int32_t nState = 0; nState < UNIT_STATE_NUM_STATES; ++nState) {
            const bool bKept = tCase.tKept.count(nState) != 0;
            EXPECT_EQ(StatesTestState(ptUnit, nState) != 0, bKept) << "state " << nState;
            // A state that goes off must be marked, and a kept one must not be, apart from 105
            // with its earlier mark.
            EXPECT_EQ(StatesTestUpdate(ptUnit, nState) != 0, !bKept || nState == 105) << "state " << nState;
        }
    }
}

// Needs only the unit's type, so the units here have no record. A missile gets the same list as a
// player here, although StatesClearStates keeps the monster's set for it: the two rules are
// separate and must not be merged.
TEST(StatesKept, TheListsAUnitKeepsByItsType) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptMonster = tWorld.Add(UNIT_MONSTER, false);
    const States tMonster = {1, 63, 96, 98, 99, 105, 107};
    const States tOther = {97, 105, 108};
    for (uint32_t eType : {UNIT_PLAYER, UNIT_OBJECT, UNIT_MISSILE, UNIT_ITEM}) {
        UNIT_STRUCT* ptUnit = tWorld.Add(eType, false);
        // Runs one step past both ends: -1 and 138 have to answer 0, where the set and test calls
        // would be fatal.
        for (int32_t nState = -1; nState <= UNIT_STATE_NUM_STATES; ++nState) {
            EXPECT_EQ(StatesIsKeptForUnit(ptUnit, nState), tOther.count(nState) ? 1 : 0) << eType << " " << nState;
            EXPECT_EQ(StatesIsKeptForUnit(ptMonster, nState), tMonster.count(nState) ? 1 : 0) << nState;
        }
    }
}

/* ---- Mode-bound lists and the overlay --------------------------------------------------- */

TEST(StatesModeBound, AModeChangeTurnsTheirStatesOffAndFreesThem) {
    /* The callback has no capture, so it records into a static: emptied
     * first, as a repeated run finds the last run's calls in it. */
    static std::vector<int32_t> s_vUnlinked;
    s_vUnlinked.clear();
    // With no capture the lambda converts to the plain function pointer the list stores.
    auto pfnUnlink = [](UNIT_STRUCT*, int32_t nId) { s_vUnlinked.push_back(nId); };
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_OBJECT);
    // Taken before any list is allocated, so the later count shows how many lists are still alive.
    const uint32_t dwBlocks = tWorld.LiveBlocks();
    // Id 0 is the case of a list without a state: it must be unlinked and freed like the others,
    // but must mark no state.
    for (int32_t nId : {0, 12, 77}) {
        STATS_LIST_STRUCT* ptList = StatsAllocList(tWorld.Pool(), STATS_LIST_MODE_BOUND, 0, UNIT_OBJECT, 1);
        StatsListSetId(ptList, nId);
        StatsListSetCallback(ptList, pfnUnlink);
        StatsLinkList(ptUnit, ptList);
        if (nId) {
            StatesSetState(ptUnit, nId, 1);
        }
    }
    // A list that is not mode-bound, together with its state, has to come through the removal
    // untouched.
    STATS_LIST_STRUCT* ptKept = StatsAllocList(tWorld.Pool(), STATS_LIST_TIMED, 0, UNIT_OBJECT, 1);
    StatsListSetId(ptKept, 13);
    StatsLinkList(ptUnit, ptKept);
    StatesSetState(ptUnit, 13, 1);
    // Drops the marks left by turning the states on, so that the bits checked below can come only
    // from the removal.
    StatesClearUpdates(ptUnit);
    StatsRemoveStateLists(ptUnit);
    // New lists are linked right behind the head, so walking the chain meets them in the reverse
    // of the order they were linked.
    EXPECT_EQ(s_vUnlinked, (std::vector<int32_t>{77, 12, 0}));
    EXPECT_EQ(Chain(ptUnit), (std::vector<STATS_LIST_STRUCT*>{&ptUnit->ptStats->tGlobalList, ptKept}));
    // The one extra block is ptKept; the three mode-bound lists were freed.
    EXPECT_EQ(tWorld.LiveBlocks(), dwBlocks + 1);
    EXPECT_EQ(ptUnit->ptStats->dwFlags & STATS_MODE_BOUND_MASK, 0u);
    EXPECT_EQ(StatesGetActiveBlock(ptUnit)[0], 1u << 13);
    // Only bit 12 is marked in this word: 13 stayed on and the list with id 0 touched nothing.
    EXPECT_EQ(StatesGetUpdateBlock(ptUnit)[0], 1u << 12);
    EXPECT_EQ(StatesGetUpdateBlock(ptUnit)[2], 1u << (77 - 64));

    /* Without the record's mark nothing is looked at. */
    STATS_LIST_STRUCT* ptLate = StatsAllocList(tWorld.Pool(), STATS_LIST_MODE_BOUND, 0, UNIT_OBJECT, 1);
    StatsLinkList(ptUnit, ptLate);
    // Linking a mode-bound list sets this mark. With the mark taken off by hand the removal
    // returns early and ptLate stays, which gives three lists: the own one, ptLate and ptKept.
    ptUnit->ptStats->dwFlags &= ~STATS_MODE_BOUND_MASK;
    StatsRemoveStateLists(ptUnit);
    EXPECT_EQ(Chain(ptUnit).size(), 3u);
}

// The overlay and its frames are packed into stat 178 of a dedicated list. That list is made on
// first use and found again by its flag.
TEST(StatesOverlay, RecordsTheOverlayInOneListAndListsTheUnit) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.Add(UNIT_OBJECT);
    UnitAddOverlay(ptUnit, 7, 3);
    STATS_LIST_STRUCT* ptOverlay = StatsFindListByFlags(ptUnit, STATS_LIST_OVERLAY);
    ASSERT_NE(ptOverlay, nullptr);
    EXPECT_EQ(ptOverlay->eOwnerType, UNIT_OBJECT);
    EXPECT_EQ(ptOverlay->dwOwnerId, ptUnit->dwUnitId);
    // The overlay is the low byte and the frames are the next one: 7 + 3 x 256 = 775.
    EXPECT_EQ(StatsListGetStat(ptOverlay, 178), 7 + 3 * 256);
    EXPECT_EQ(StatsTestFlag100(ptUnit), 1);
    EXPECT_EQ(tWorld.Changed(), std::vector<UNIT_STRUCT*>{ptUnit});
    // -1 passes the upper limit of 256 and is stored as 0xFF. With 255 frames the packed value is
    // 65535, so neither part spills into the other.
    UnitAddOverlay(ptUnit, -1, 255);
    EXPECT_EQ(StatsListGetStat(ptOverlay, 178), 0xFF + 255 * 256) << "the overlay's low byte";
    EXPECT_EQ(Chain(ptUnit).size(), 2u) << "one overlay list";

    // Started before the call so that it catches the warning. The block count is taken after the
    // unit is added, as adding it may allocate too.
    quorltest::ReportCapture tCapture;
    UNIT_STRUCT* ptBare = tWorld.Add(UNIT_OBJECT, false);
    const uint32_t dwBlocks = tWorld.LiveBlocks();
    UnitAddOverlay(ptBare, 1, 1);
    EXPECT_EQ(Warnings(tCapture), std::vector<std::string>{"ptStats"});
    EXPECT_EQ(tWorld.LiveBlocks(), dwBlocks) << "no list without a chain to hold it";
}

using StatesDeathTest = ::testing::Test;

// The texts are compared as written in the source, casts and spacing included. The same missing
// record is therefore expected under several spellings, one for each function's own check.
TEST(StatesDeathTest, RangesAndRecordsAreFatalWithTheirTexts) {
    StatsWorld tWorld;
    UNIT_STRUCT* ptMonster = tWorld.Add(UNIT_MONSTER);
    UNIT_STRUCT* ptBare = tWorld.Add(UNIT_PLAYER, false);
    const char* const kRange = "nShift < UNIT_STATE_NUM_STATES";
    EXPECT_QUORL_FATAL_ASSERT(StatesSetState(ptMonster, 138, 1), kRange, kStatesSource);
    // A negative state must fail the same upper-limit condition, which a signed compare would let
    // through.
    EXPECT_QUORL_FATAL_ASSERT(StatesSetState(ptMonster, -1, 0), kRange, kStatesSource);
    EXPECT_QUORL_FATAL_ASSERT(StatesTestState(ptMonster, 138), kRange, kStatesSource);
    EXPECT_QUORL_FATAL_ASSERT(StatesSetUpdate(ptMonster, -5, 1), kRange, kStatesSource);
    EXPECT_QUORL_FATAL_ASSERT(StatesTestUpdate(ptMonster, 1000), kRange, kStatesSource);
    // The group predicates answer 0 below the range but are fatal above it.
    EXPECT_QUORL_FATAL_ASSERT(StatesIsInGroup6(138), kRange, kStatesSource);
    EXPECT_QUORL_FATAL_ASSERT(StatesIsAnyState(138), kRange, kStatesSource);
    EXPECT_QUORL_FATAL_ASSERT(StatesTestState(ptBare, 1), "ptStats", kStatesSource);
    EXPECT_QUORL_FATAL_ASSERT(StatesTestState(tWorld.Add(UNIT_MISSILE, false), 1), "ptStats", kStatesSource);
    EXPECT_QUORL_FATAL_ASSERT(StatesSetUpdate(ptBare, 1, 1), "(STATS_STRUCT *)UnitGetStats (hUnit)", kStatesSource);
    EXPECT_QUORL_FATAL_ASSERT(StatesTestUpdate(ptBare, 1), "UnitGetStats(hUnit)", kStatesSource);
    EXPECT_QUORL_FATAL_ASSERT(StatesAnyUpdate(ptBare), "ptStats", kStatesSource);
    EXPECT_QUORL_FATAL_ASSERT(StatesClearStates(ptBare, 0), "ptStats", kStatesSource);
    EXPECT_QUORL_FATAL_ASSERT(StatesGetUpdateBlock(nullptr), "hUnit", kStatesSource);
    EXPECT_QUORL_FATAL_ASSERT(StatesGetUpdateBlock(ptBare), "ptStats", kStatesSource);
    EXPECT_QUORL_FATAL_ASSERT(StatesGetActiveBlock(ptBare), "ptStats", kStatesSource);
    EXPECT_QUORL_FATAL_ASSERT(StatesGetBlock(ptBare), "ptStats", kStatesSource);
    // 256 is the first value that no longer fits in a byte of the packed overlay stat; the frame
    // count has the same limit.
    EXPECT_QUORL_FATAL_ASSERT(UnitAddOverlay(ptMonster, 256, 0), "((int)eOverlay) < 256", kStatsSource);
    EXPECT_QUORL_FATAL_ASSERT(UnitAddOverlay(ptMonster, 0, 256), "nFrames < 256", kStatsSource);
}

}  // namespace
