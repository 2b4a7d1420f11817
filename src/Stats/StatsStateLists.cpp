/*
 * The lists that follow a unit's states and looks: the mode-bound lists,
 * whose states go off when the unit's mode changes, and the overlay list.
 */
#include "Platform/Tovik.h"
#include "Stats/States.h"
#include "Stats/Stats.h"
#include "Stats/StatsInternal.h"
#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "Stats\\Stats";

/* The stat that records the overlay. */
constexpr int32_t STATS_OVERLAY = 178;
constexpr int32_t NUM_OVERLAY_VALUES = 256;

}  // namespace

extern "C" {

void StatsRemoveStateLists(UNIT_STRUCT* hUnit) {
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    if (!TOVIK_WARN(ptStats) || !(ptStats->dwFlags & STATS_MODE_BOUND_MASK)) {
        return;
    }
    STATS_LIST_STRUCT* ptNext = nullptr;
    for (STATS_LIST_STRUCT* ptList = ptStats->ptList; ptList; ptList = ptNext) {
        ptNext = ptList->ptNext;
        if (!(ptList->dwFlags & STATS_LIST_MODE_BOUND) || ptList == &ptStats->tGlobalList) {
            continue;
        }
        if (ptList->nId != 0) {
            StatesSetState(hUnit, ptList->nId, 0);
        }
        StatsUnlinkList(hUnit, ptList);
        StatsFreeList(ptList);
    }
    ptStats->dwFlags &= ~STATS_MODE_BOUND_MASK;
}

void UnitAddOverlay(UNIT_STRUCT* hUnit, int32_t eOverlay, int32_t nFrames) {
    /* Without a record there is no chain to hold the overlay list. */
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    if (!TOVIK_WARN(ptStats)) {
        return;
    }
    STATS_LIST_STRUCT* ptList = StatsFindFirstByFlags(ptStats, STATS_LIST_OVERLAY);
    if (!ptList) {
        ptList = StatsAllocList(hUnit->hMemPool, STATS_LIST_OVERLAY, 0, hUnit->eType, hUnit->dwUnitId);
        StatsLinkList(hUnit, ptList);
    }
    TOVIK_ASSERT_TEXT(eOverlay < NUM_OVERLAY_VALUES, "((int)eOverlay) < 256");
    TOVIK_ASSERT_TEXT(nFrames < NUM_OVERLAY_VALUES, "nFrames < 256");
    StatsSetFlag100(hUnit);
    StatsListWrite(ptList, STATS_OVERLAY, StatsWrapAdd(eOverlay & 0xFF, StatsWrapMul(nFrames, 256)), 0, 0);
    UnitAddToChangedList(hUnit);
}

}  // extern "C"
