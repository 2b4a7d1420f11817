/*
 * Reading the state blocks, clearing updates, the kept states of a unit and
 * the group predicates. The writes that put the unit on its room's changed
 * list are in StatesChanges.cpp.
 */
#include "Platform/Tovik.h"
#include "Stats/States.h"
#include "Stats/StatesInternal.h"
#include "Stats/Stats.h"

namespace {

constexpr const char* sgszSourceFile = "Stats\\States";

/* ---- Groups -------------------------------------------------------------------------- */

constexpr STATE_MASK sgtGroup1 = StatesMakeMask({3, 4, 5, 8, 26, 28, 29, {32, 37}, {40, 51}});
// A pair in inner braces is a range with both ends included, so {55, 61} stands for seven states.
// This set is group 3 plus 89 and 128 to 137; a state added to group 3 is not picked up here by
// itself.
constexpr STATE_MASK sgtGroup2 = StatesMakeMask({9, 19, 23, 27, {55, 61}, 89, {128, 137}});
constexpr STATE_MASK sgtGroup3 = StatesMakeMask({9, 19, 23, 27, {55, 61}});
constexpr STATE_MASK sgtGroup4 = StatesMakeMask({47, 62, 84, 88});
constexpr STATE_MASK sgtGroup5 = StatesMakeMask({3, 4, 5, 8, 33, 37, 40, 41, 42, 48, 49, 52});
constexpr STATE_MASK sgtGroup6 =
    StatesMakeMask({3,  4,  5,  8,  9,  10, 11, 14, 16, 17, 19, 20, 24, 25, 26, 29, 30,  31,  32,  33, 36, 37,
                    40, 41, 42, 44, 48, 49, 52, 55, 58, 60, 61, 62, 82, 87, 88, 89, 94, 95, 97, 101, 103, 105,
                    {128, 136}});
constexpr STATE_MASK sgtGroup7 =
    StatesMakeMask({3,  4,  5,  8,  10, 11, 13, 15, 16, 17, 19, 22, 24, 26,  29,  32,  33,  37,
                    40, 42, 44, 47, 60, 61, 82, 87, 88, 94, 97, 101, 103, 105, 128, {130, 136}});
constexpr STATE_MASK sgtGroup8 = StatesMakeMask({14, 20, 41, 49, 89, 95, 98, 129});
// Spans the whole valid range, so its members follow UNIT_STATE_NUM_STATES when that changes.
constexpr STATE_MASK sgtAnyState = StatesMakeMask({{0, UNIT_STATE_NUM_STATES - 1}});
constexpr STATE_MASK sgtNoState = StatesMakeMask({});
// The same two states that SkillsRemapMode walks through after testing this group. The two lists
// must be kept in step: a state added only to the one in SkillsRemap.cpp would not be reached
// unless 63 or 93 were on as well.
constexpr STATE_MASK sgtGroup9 = StatesMakeMask({63, 93});
constexpr STATE_MASK sgtGroup10 = StatesMakeMask({1, 11, 31, 44, 90});
constexpr STATE_MASK sgtGroup11 = StatesMakeMask({27, 40, 49, 129});
constexpr STATE_MASK sgtGroup12 = StatesMakeMask({16, 19, 27, 33, 42, 89, 129});
constexpr STATE_MASK sgtGroup13 = StatesMakeMask({10, 15, 20, 26, 37, 88, 89, 95, 128});
// State 8 belongs to this group and to the next two, so a unit with only state 8 on answers yes
// for groups 14, 15 and 16 alike.
constexpr STATE_MASK sgtGroup14 = StatesMakeMask({3, 8, 131});
constexpr STATE_MASK sgtGroup15 = StatesMakeMask({4, 8, 132});
constexpr STATE_MASK sgtGroup16 = StatesMakeMask({5, 8, 130});
constexpr STATE_MASK sgtGroup17 = StatesMakeMask({133});
constexpr STATE_MASK sgtGroup18 = StatesMakeMask({19});
constexpr STATE_MASK sgtGroup19 = StatesMakeMask({89});
constexpr STATE_MASK sgtGroup20 = StatesMakeMask({17, 29, 89});
constexpr STATE_MASK sgtGroup21 = StatesMakeMask({29, 61});
constexpr STATE_MASK sgtGroup22 = StatesMakeMask({61});
constexpr STATE_MASK sgtGroup23 = StatesMakeMask({53, 57, 59});
constexpr STATE_MASK sgtGroup24 = StatesMakeMask({1, 107});
constexpr STATE_MASK sgtGroup25 = StatesMakeMask({1, 63, 99, 107});
constexpr STATE_MASK sgtGroup26 = StatesMakeMask({2, 52, 62, 97});
// Group 25 plus state 104; group 24 is in turn a part of group 25.
constexpr STATE_MASK sgtGroup27 = StatesMakeMask({1, 63, 99, 104, 107});
constexpr STATE_MASK sgtGroup28 = StatesMakeMask({2, 62});

/* A state in a set: 0 for a negative state, fatal past the last. */
int32_t sIsInSet(const STATE_MASK& tMask, int32_t nState) {
    // Comes before the assertion, so a negative number is an ordinary "not in the set", while a
    // number past the last state is fatal.
    if (nState < 0) {
        return 0;
    }
    TOVIK_ASSERT_TEXT(nState < UNIT_STATE_NUM_STATES, "nShift < UNIT_STATE_NUM_STATES");
    // Reduced to 0 or 1, unlike StatesTestState, which hands back the raw bit.
    return (tMask[StatesWord(nState)] & StatesBit(nState)) ? 1 : 0;
}

/* Any state of the set on for the unit; 0 without a stats record. */
int32_t sUnitHas(UNIT_STRUCT* hUnit, const STATE_MASK& tMask) {
    // A missing unit or stats record simply means that no state is on, so the group predicates can
    // be asked without the checks StatesTestState insists on.
    const STATS_STRUCT* ptStats = hUnit ? hUnit->ptStats : nullptr;
    if (!ptStats) {
        return 0;
    }
    // One AND compares a whole word of states at a time. This depends on the masks and the unit's
    // active block sharing one layout, with the same number of words and the same bit for each
    // state.
    for (size_t ii = 0; ii < tMask.size(); ++ii) {
        if (ptStats->dwActiveStates[ii] & tMask[ii]) {
            return 1;
        }
    }
    return 0;
}

/* The bit of a state that must exist. */
void sAssertState(int32_t nState) {
    // The cast lets one comparison catch both ends of the range: -1 becomes 4294967295 and fails
    // like any number past the last state.
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nState) < UNIT_STATE_NUM_STATES, "nShift < UNIT_STATE_NUM_STATES");
}

// StatesTestState uses this to answer 0 for other unit types before it demands a stats record, so
// asking about a state on them is not an error.
bool sHasStateRecordType(const UNIT_STRUCT* hUnit) {
    return hUnit->eType == UNIT_PLAYER || hUnit->eType == UNIT_MONSTER || hUnit->eType == UNIT_MISSILE;
}

}  // namespace

extern "C" {

/* ---- Blocks ------------------------------------------------------------------------------ */

uint32_t StatesTestState(UNIT_STRUCT* hUnit, int32_t nState) {
    TOVIK_ASSERT(hUnit);
    if (!sHasStateRecordType(hUnit)) {
        return 0;
    }
    STATS_STRUCT* ptStats = hUnit->ptStats;
    TOVIK_ASSERT(ptStats);
    sAssertState(nState);
    // The result is the state's bit, not 1, so callers should test it for non-zero and not compare
    // it with 1.
    return ptStats->dwActiveStates[StatesWord(nState)] & StatesBit(nState);
}

// Has no test of the unit type, unlike StatesTestState: a unit of any type must have a stats
// record here. The result is again the raw bit.
uint32_t StatesTestUpdate(UNIT_STRUCT* hUnit, int32_t nState) {
    TOVIK_ASSERT(hUnit);
    STATS_STRUCT* ptStats = hUnit->ptStats;
    TOVIK_ASSERT_TEXT(ptStats, "UnitGetStats(hUnit)");
    sAssertState(nState);
    return ptStats->dwUpdateStates[StatesWord(nState)] & StatesBit(nState);
}

int32_t StatesAnyUpdate(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    STATS_STRUCT* ptStats = hUnit->ptStats;
    TOVIK_ASSERT(ptStats);
    for (uint32_t dwWord : ptStats->dwUpdateStates) {
        if (dwWord) {
            return 1;
        }
    }
    return 0;
}

// Clears the update marks only; the active states stay as they are. A unit without a stats record
// is passed over, where StatesAnyUpdate would stop on it.
void StatesClearUpdates(UNIT_STRUCT* hUnit) {
    STATS_STRUCT* ptStats = hUnit ? hUnit->ptStats : nullptr;
    if (!ptStats) {
        return;
    }
    for (uint32_t& dwWord : ptStats->dwUpdateStates) {
        dwWord = 0;
    }
}

// Points into the unit's own stats record, not at a copy: writes through it change the unit, and
// the pointer must not outlive that record.
uint32_t* StatesGetUpdateBlock(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    STATS_STRUCT* ptStats = hUnit->ptStats;
    TOVIK_ASSERT(ptStats);
    return ptStats->dwUpdateStates;
}

// Also a direct pointer into the record. Changing a bit through it leaves the update block
// untouched, so such a change does not show in StatesTestUpdate or StatesAnyUpdate.
uint32_t* StatesGetActiveBlock(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    STATS_STRUCT* ptStats = hUnit->ptStats;
    TOVIK_ASSERT(ptStats);
    return ptStats->dwActiveStates;
}

uint32_t* StatesGetBlock(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    STATS_STRUCT* ptStats = hUnit->ptStats;
    TOVIK_ASSERT(ptStats);
    return nullptr;
}

int32_t StatesGetBlockCount(void) { return UNIT_STATE_BLOCKS; }

int32_t StatesIsKeptForUnit(UNIT_STRUCT* hUnit, int32_t nState) {
    TOVIK_ASSERT(hUnit);
    // Numbers outside the range give 0 at both ends, where sIsInSet is fatal past the last state.
    if (nState < 0 || nState >= UNIT_STATE_NUM_STATES) {
        return 0;
    }
    // Monsters have a list of their own; players, missiles and every other type share the second
    // one.
    const STATE_MASK& tKept = hUnit->eType == UNIT_MONSTER ? gtStatesKeptListsMonster : gtStatesKeptListsOther;
    return (tKept[StatesWord(nState)] & StatesBit(nState)) ? 1 : 0;
}

/* ---- States in a set ----------------------------------------------------------------------- */

int32_t StatesIsInGroup1(int32_t nState) { return sIsInSet(sgtGroup1, nState); }
// These predicates look at the state number alone and consult no unit; whether the state is on for
// someone is the business of the StatesUnitHas functions.
int32_t StatesIsInGroup2(int32_t nState) { return sIsInSet(sgtGroup2, nState); }
int32_t StatesIsInGroup3(int32_t nState) { return sIsInSet(sgtGroup3, nState); }
int32_t StatesIsInGroup5(int32_t nState) { return sIsInSet(sgtGroup5, nState); }
int32_t StatesIsInGroup6(int32_t nState) { return sIsInSet(sgtGroup6, nState); }
int32_t StatesIsInGroup7(int32_t nState) { return sIsInSet(sgtGroup7, nState); }
int32_t StatesIsInGroup8(int32_t nState) { return sIsInSet(sgtGroup8, nState); }
int32_t StatesIsInGroup23(int32_t nState) { return sIsInSet(sgtGroup23, nState); }
int32_t StatesIsInGroup24(int32_t nState) { return sIsInSet(sgtGroup24, nState); }
int32_t StatesIsInGroup25(int32_t nState) { return sIsInSet(sgtGroup25, nState); }
// Gives 1 for every valid state and 0 for a negative one, and is still fatal past the last state.
int32_t StatesIsAnyState(int32_t nState) { return sIsInSet(sgtAnyState, nState); }
// Gives 0 for every state it accepts, but the range assertion in sIsInSet still applies, so a
// number past the last state is fatal here too.
int32_t StatesIsNoState(int32_t nState) { return sIsInSet(sgtNoState, nState); }
int32_t StatesIsNoState2(int32_t nState) { return sIsInSet(sgtNoState, nState); }

/* ---- Units with an active state of a set ----------------------------------------------------- */

int32_t StatesUnitHasGroup1(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup1); }
// Each of these asks whether at least one state of the set is on, not which one. Code that needs
// the particular state has to follow up with StatesTestState.
int32_t StatesUnitHasGroup4(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup4); }
// SkillsRemapMode asks this first, and only for a yes tests the two states one by one to keep
// their order.
int32_t StatesUnitHasGroup9(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup9); }
int32_t StatesUnitHasGroup10(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup10); }
int32_t StatesUnitHasGroup11(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup11); }
int32_t StatesUnitHasGroup12(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup12); }
int32_t StatesUnitHasGroup13(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup13); }
int32_t StatesUnitHasGroup14(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup14); }
int32_t StatesUnitHasGroup15(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup15); }
int32_t StatesUnitHasGroup16(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup16); }
int32_t StatesUnitHasGroup17(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup17); }
int32_t StatesUnitHasGroup18(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup18); }
int32_t StatesUnitHasGroup19(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup19); }
int32_t StatesUnitHasGroup20(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup20); }
int32_t StatesUnitHasGroup21(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup21); }
// This function and the next read the same set as StatesUnitHasGroup21, so an edit to sgtGroup21
// changes the answer of all three.
int32_t StatesUnitHasGroup21Copy1(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup21); }
int32_t StatesUnitHasGroup21Copy2(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup21); }
int32_t StatesUnitHasGroup22(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup22); }
// Groups 1, 23, 24 and 25 have both forms, by state number and by unit. Both read one mask, so
// they cannot drift apart.
int32_t StatesUnitHasGroup23(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup23); }
int32_t StatesUnitHasGroup24(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup24); }
int32_t StatesUnitHasGroup25(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup25); }
int32_t StatesUnitHasGroup26(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup26); }
int32_t StatesUnitHasGroup27(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup27); }
int32_t StatesUnitHasGroup28(UNIT_STRUCT* hUnit) { return sUnitHas(hUnit, sgtGroup28); }

}  // extern "C"
