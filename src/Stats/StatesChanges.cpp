/*
 * The state writes: each one marks the states it changes in the update
 * block and puts the unit on its room's changed list, so that the host sends
 * the change.
 */
#include "Platform/Tovik.h"
#include "Stats/States.h"
#include "Stats/StatesInternal.h"
#include "Stats/Stats.h"
#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "Stats\\States";

void sAssertState(int32_t nState) {
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nState) < UNIT_STATE_NUM_STATES, "nShift < UNIT_STATE_NUM_STATES");
}

void sSetBit(uint32_t* pdwBlock, int32_t nState, int32_t fOn) {
    if (fOn) {
        pdwBlock[StatesWord(nState)] |= StatesBit(nState);
    } else {
        pdwBlock[StatesWord(nState)] &= ~StatesBit(nState);
    }
}

}  // namespace

extern "C" {

void StatesSetState(UNIT_STRUCT* hUnit, int32_t nState, int32_t fOn) {
    STATS_STRUCT* ptStats = hUnit ? hUnit->ptStats : nullptr;
    if (!ptStats) {
        return;
    }
    sAssertState(nState);
    /* Turning a state off is a change to send as well. */
    sSetBit(ptStats->dwUpdateStates, nState, 1);
    sSetBit(ptStats->dwActiveStates, nState, fOn);
    UnitAddToChangedList(hUnit);
}

void StatesSetUpdate(UNIT_STRUCT* hUnit, int32_t nState, int32_t fOn) {
    TOVIK_ASSERT(hUnit);
    STATS_STRUCT* ptStats = hUnit->ptStats;
    TOVIK_ASSERT_TEXT(ptStats, "(STATS_STRUCT *)UnitGetStats (hUnit)");
    sAssertState(nState);
    sSetBit(ptStats->dwUpdateStates, nState, fOn);
    UnitAddToChangedList(hUnit);
}

void StatesClearStates(UNIT_STRUCT* hUnit, int32_t fFlag) {
    TOVIK_ASSERT(hUnit);
    STATS_STRUCT* ptStats = hUnit->ptStats;
    TOVIK_ASSERT(ptStats);
    const STATE_MASK& tKept =
        fFlag ? gtStatesKeptWithFlag : (hUnit->eType == UNIT_PLAYER ? gtStatesKeptPlayer : gtStatesKeptOther);
    for (size_t ii = 0; ii < tKept.size(); ++ii) {
        ptStats->dwUpdateStates[ii] |= ptStats->dwActiveStates[ii] & ~tKept[ii];
        ptStats->dwActiveStates[ii] &= tKept[ii];
    }
    UnitAddToChangedList(hUnit);
}

}  // extern "C"
