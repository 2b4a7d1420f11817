/*
 * A unit's stats record and its chain: attach and detach, link and unlink,
 * freeing a unit's lists, finds, the unit's own values, the chain sums and
 * maxima, clamping, the change report, timed lists, the stat-172 compare and
 * the record's flags.
 *
 * The chain starts at the unit's own list; every list linked later goes
 * right after it, so the others run newest first.
 */
#include <cstring>

#include "Platform/Tovik.h"
#include "Stats/States.h"
#include "Stats/Stats.h"
#include "Stats/StatsInternal.h"

namespace {

// Keeps a unit's stat values in a chain of lists and works out effective values by summing that
// chain on each request; no total is stored here. The unit's own list is embedded in the record
// and must stay at the head, because bonus sums simply start at its ptNext. Writes go to that own
// list, while outside effects come and go as whole lists through StatsLinkList and
// StatsUnlinkList. StatsAttachToUnit must run first and StatsDetachFromUnit last. The report
// functions read the changed bits and leave them set until StatsClearChanges.
constexpr const char* sgszSourceFile = "Stats\\Stats";

/* The list whose id marks a unit's stat-172 list. */
constexpr int32_t STATS_LIST_ID_172 = 105;
constexpr int32_t STATS_172 = 172;
/* What StatsGetStateListStat172 gives when there is no such list. */
constexpr int32_t STATS_172_NONE = 2;

/* Percent stats of the maxima. */
constexpr int32_t STATS_MAXHP_PERCENT = 76;
constexpr int32_t STATS_MAXMANA_PERCENT = 77;
constexpr int32_t STATS_MAXSTAMINA_PERCENT_A = 162;
constexpr int32_t STATS_MAXSTAMINA_PERCENT_B = 163;
constexpr int32_t STATS_MAXDURABILITY_PERCENT = 75;

/* The base changes that are reported: 0 to 15 but the current vitals and
 * two more that the host sends its own way. */
constexpr int32_t NUM_BASE_REPORT_STATS = 16;
// Of 0 to 15 this lets through 0 to 5, 7, 9, 11, 12 and 15. Ids above 15 would pass too, so the
// caller's loop has to bound the id.
constexpr bool sIsBaseReportStat(int32_t eStat) {
    return eStat != 6 && eStat != 8 && eStat != 10 && eStat != 13 && eStat != 14;
}

/* A record argument that the function cannot do without. */
STATS_STRUCT* sRequireRecord(UNIT_STRUCT* hUnit) {
    // Warns when there is no record but still returns null, so each caller has to test the result.
    // Functions for which a missing record is an ordinary case call StatsGetRecord directly.
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    TOVIK_WARN(ptStats);
    return ptStats;
}

// Decides what StatsFreeUnitLists may remove. The own list is part of the record's memory and must
// never reach StatsFreeList. The flag test spares a list that has any one of the three flags, and
// the list's id is then looked up as a state number.
bool sIsFreedWithUnit(UNIT_STRUCT* hUnit, const STATS_STRUCT* ptStats, const STATS_LIST_STRUCT* ptList) {
    if (ptList == &ptStats->tGlobalList || ptList->eOwnerType == UNIT_ITEM) {
        return false;
    }
    if (ptList->dwFlags & (STATS_LIST_KEEP | STATS_LIST_OVERLAY | STATS_LIST_EXPORT)) {
        return false;
    }
    return !StatesIsKeptForUnit(hUnit, ptList->nId);
}

/* M + M x P / 100. */
int32_t sMaximum(STATS_STRUCT* ptStats, int32_t eStat, int32_t nPercent) {
    // M already includes the bonuses of every linked list, so the percentage scales them as well:
    // a sum of 200 with 25 percent gives 200 + 50 = 250.
    int32_t nMax = StatsChainSum(ptStats->ptList, eStat);
    return StatsWrapAdd(nMax, StatsPercentOf(nMax, nPercent));
}

/* B + X + B x P / 100. */
int32_t sAdjusted(UNIT_STRUCT* hUnit, int32_t eStat, int32_t ePercent) {
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    TOVIK_ASSERT(ptStats);
    int32_t nBase = StatsListRead(&ptStats->tGlobalList, eStat);
    // Starts behind the own list, so X holds bonuses only. Unlike in sMaximum the percentage
    // applies to the base alone: B 100, X 40 and P 50 give 100 + 40 + 50 = 190, not 210.
    int32_t nBonus = StatsChainSum(ptStats->tGlobalList.ptNext, eStat);
    int32_t nPercent = StatsChainSum(ptStats->ptList, ePercent);
    return StatsWrapAdd(StatsWrapAdd(nBase, nBonus), StatsPercentOf(nBase, nPercent));
}

/* Lowers the current value in the unit's own list to the maximum. */
void sClampVital(UNIT_STRUCT* hUnit, int32_t eStat, int32_t nMax) {
    // The current value is a sum over the chain, but only the own list can be written, so the
    // difference is added there. With 20 in the own list, a bonus of 110 and a maximum of 100, the
    // own list gets -30. A value below the maximum is never raised.
    int32_t nCurrent = StatsGetStat(hUnit, eStat);
    if (nCurrent > nMax) {
        StatsAddBaseStat(hUnit, eStat, StatsWrapSub(nMax, nCurrent));
    }
}

bool sIsChanged(const STATS_STRUCT* ptStats, int32_t eStat) {
    return (ptStats->dwChanged[StatsMaskWord(eStat)] & StatsMaskBit(eStat)) != 0;
}

/* Unlinks (with the callback) and frees. */
void sRemoveList(UNIT_STRUCT* hUnit, STATS_LIST_STRUCT* ptList) {
    // Unlinking comes first so that the chain never points at freed memory, also while the
    // callback runs.
    StatsUnlinkList(hUnit, ptList);
    StatsFreeList(ptList);
}

}  // namespace

/* ---- Inside the module ------------------------------------------------------------ */

STATS_LIST_STRUCT* StatsFindFirstById(STATS_STRUCT* ptStats, int32_t nId) {
    // When several lists share an id, the own list wins if it matches, then the one linked last.
    for (STATS_LIST_STRUCT* ptList = ptStats->ptList; ptList; ptList = ptList->ptNext) {
        if (ptList->nId == nId) {
            return ptList;
        }
    }
    return nullptr;
}

// One common bit is enough for a match; a mask of 0 finds nothing.
STATS_LIST_STRUCT* StatsFindFirstByFlags(STATS_STRUCT* ptStats, uint32_t dwMask) {
    for (STATS_LIST_STRUCT* ptList = ptStats->ptList; ptList; ptList = ptList->ptNext) {
        if (ptList->dwFlags & dwMask) {
            return ptList;
        }
    }
    return nullptr;
}

extern "C" {

/* ---- Attach and detach ------------------------------------------------------------ */

void StatsAttachToUnit(UNIT_STRUCT* hUnit, uint32_t dwFlags) {
    TOVIK_ASSERT(hUnit);
    // A second record would overwrite the only pointer to the first one, so the unit must be
    // detached before it is attached again.
    TOVIK_ASSERT_TEXT(!hUnit->ptStats, "! UnitGetStats (hUnit)");
    STATS_STRUCT* ptStats = static_cast<STATS_STRUCT*>(
        TovikPoolAlloc(hUnit->hMemPool, sizeof(STATS_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptStats);
    // The zeroed ptList matters below: StatsLinkList takes an empty chain as the sign to make the
    // list it gets the head.
    std::memset(ptStats, 0, sizeof(*ptStats));
    hUnit->ptStats = ptStats;
    ptStats->dwFlags = dwFlags & STATS_EXPORT_MASK;
    // This list describes what the unit gives to others. It is not linked into the unit's own
    // chain; the record owns it, and StatsDetachFromUnit frees it.
    if (ptStats->dwFlags & STATS_EXPORT_MASK) {
        ptStats->ptExportList = StatsAllocList(hUnit->hMemPool, 0, 0, hUnit->eType, hUnit->dwUnitId);
    }
    ptStats->tGlobalList.eOwnerType = hUnit->eType;
    ptStats->tGlobalList.dwOwnerId = hUnit->dwUnitId;
    // Must be the first link of all, and comes after hUnit->ptStats is set because StatsLinkList
    // looks the record up through the unit.
    StatsLinkList(hUnit, &ptStats->tGlobalList);
}

void StatsDetachFromUnit(UNIT_STRUCT* hUnit) {
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    if (!ptStats) {
        return;
    }
    TOVIK_ASSERT_TEXT(ptStats->ptList == &(ptStats->tGlobalList), "ptStats->ptList == &(ptStats->tGlobalList)");
    /* Other items' export lists belong to their items: they are cut off
     * from this chain, and forget it entirely, so that nothing later reads
     * the record that is about to go. Everything else goes now, without
     * callbacks. */
    STATS_LIST_STRUCT* ptList = ptStats->tGlobalList.ptNext;
    // The rest of the chain is cut loose before the walk, so the record no longer leads to lists
    // that are being released.
    ptStats->tGlobalList.ptNext = nullptr;
    while (ptList) {
        // Read before ptNext is cleared and the list possibly released.
        STATS_LIST_STRUCT* ptNext = ptList->ptNext;
        ptList->ptNext = nullptr;
        ptList->ptStats = nullptr;
        if (ptList->dwFlags & STATS_LIST_EXPORT) {
            ptList->dwFlags |= STATS_LIST_CUT_OFF;
        } else {
            StatsListRelease(ptList, 1);
        }
        ptList = ptNext;
    }
    // Released with 0 where the others get 1: this list lies inside the record, whose memory goes
    // as a whole further down.
    StatsListRelease(&ptStats->tGlobalList, 0);
    if (ptStats->ptExportList) {
        // Done while the record is still attached and the export list still exists, since hCloth
        // is read from the one and the other is freed next.
        if (ptStats->dwFlags & STATS_MODIFYING_MASK) {
            StatsRemoveItemStats(ptStats->hCloth, hUnit);
        }
        StatsFreeList(ptStats->ptExportList);
        ptStats->ptExportList = nullptr;
    }
    TovikPoolFree(hUnit->hMemPool, ptStats, sgszSourceFile, __LINE__, 0);
    // Lets StatsAttachToUnit accept the unit again.
    hUnit->ptStats = nullptr;
}

/* ---- Link and unlink -------------------------------------------------------------- */

void StatsLinkList(UNIT_STRUCT* hUnit, STATS_LIST_STRUCT* ptList) {
    STATS_STRUCT* ptStats = sRequireRecord(hUnit);
    if (!ptStats || !TOVIK_WARN(ptList)) {
        return;
    }
    /* A list is in one chain at most; linking it where it already is would
     * close the chain into a loop. */
    if (!TOVIK_WARN(! ptList->ptStats)) {
        return;
    }
    // A leftover ptNext only draws a warning, because both branches below overwrite it.
    TOVIK_WARN_TEXT(ptList->ptNext == nullptr, "ptList->ptNext == NULL");
    ptList->ptStats = ptStats;
    // The record remembers that such a list was linked. StatsUnlinkList does not take the flag
    // back.
    if (ptList->dwFlags & STATS_LIST_MODE_BOUND) {
        ptStats->dwFlags |= STATS_MODE_BOUND_MASK;
    }
    // Inserting behind the head keeps the own list first: own, A becomes own, B, A when B is
    // linked.
    if (ptStats->ptList) {
        ptList->ptNext = ptStats->ptList->ptNext;
        ptStats->ptList->ptNext = ptList;
    } else {
        ptList->ptNext = nullptr;
        ptStats->ptList = ptList;
    }
}

void StatsUnlinkList(UNIT_STRUCT* hUnit, STATS_LIST_STRUCT* ptListVictim) {
    STATS_STRUCT* ptStats = sRequireRecord(hUnit);
    if (!ptStats || !TOVIK_WARN_TEXT(ptListVictim, "ptList")) {
        return;
    }
    TOVIK_WARN_TEXT(!ptListVictim->ptStats || &(ptListVictim->ptStats->tGlobalList) != ptListVictim,
                    "&(ptListVictim->ptStats->tGlobalList) != ptListVictim");
    // Walks the links rather than the lists, so the head needs no special case. A list that is not
    // in this unit's chain is left untouched and its callback does not run.
    for (STATS_LIST_STRUCT** pptLink = &ptStats->ptList; *pptLink; pptLink = &(*pptLink)->ptNext) {
        if (*pptLink == ptListVictim) {
            *pptLink = ptListVictim->ptNext;
            // Both fields are reset before the callback, which therefore sees a list that is fully
            // out of the chain and may be linked anew.
            ptListVictim->ptStats = nullptr;
            ptListVictim->ptNext = nullptr;
            if (ptListVictim->pfnUnlinkCallback) {
                ptListVictim->pfnUnlinkCallback(hUnit, ptListVictim->nId);
            }
            return;
        }
    }
}

void StatsFreeUnitLists(UNIT_STRUCT* hUnit) {
    STATS_STRUCT* ptStats = sRequireRecord(hUnit);
    if (!ptStats) {
        return;
    }
    TOVIK_WARN_TEXT(!(ptStats->dwFlags & STATS_MODIFYING_MASK), "! (ptStats->dwFlags & STATS_MODIFYING_MASK)");
    STATS_LIST_STRUCT* ptNext = nullptr;
    for (STATS_LIST_STRUCT* ptList = ptStats->ptList; ptList; ptList = ptNext) {
        // Fetched first because sRemoveList frees ptList. An unlink callback must not free the
        // list that follows, or this pointer would go stale.
        ptNext = ptList->ptNext;
        if (sIsFreedWithUnit(hUnit, ptStats, ptList)) {
            sRemoveList(hUnit, ptList);
        }
    }
}

STATS_LIST_STRUCT* StatsFindListById(UNIT_STRUCT* hUnit, int32_t nId) {
    STATS_STRUCT* ptStats = sRequireRecord(hUnit);
    return ptStats ? StatsFindFirstById(ptStats, nId) : nullptr;
}

STATS_LIST_STRUCT* StatsFindListByFlags(UNIT_STRUCT* hUnit, uint32_t dwMask) {
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    return ptStats ? StatsFindFirstByFlags(ptStats, dwMask) : nullptr;
}

/* ---- The unit's own values and the sums ------------------------------------------- */

void StatsSetBaseStat(UNIT_STRUCT* hUnit, int32_t eStat, int32_t nValue) {
    STATS_STRUCT* ptStats = sRequireRecord(hUnit);
    if (ptStats && StatsCheckStatId(eStat)) {
        // The 0 replaces the value; StatsAddBaseStat passes 1 there to add to it.
        StatsListWrite(&ptStats->tGlobalList, eStat, nValue, 0, 1);
    }
}

void StatsAddBaseStat(UNIT_STRUCT* hUnit, int32_t eStat, int32_t nValue) {
    STATS_STRUCT* ptStats = sRequireRecord(hUnit);
    if (ptStats && StatsCheckStatId(eStat)) {
        StatsListWrite(&ptStats->tGlobalList, eStat, nValue, 1, 1);
    }
}

int32_t StatsGetBaseStat(UNIT_STRUCT* hUnit, int32_t eStat) {
    STATS_STRUCT* ptStats = sRequireRecord(hUnit);
    if (!ptStats || !StatsCheckStatId(eStat)) {
        return 0;
    }
    return StatsListRead(&ptStats->tGlobalList, eStat);
}

int32_t StatsGetStat(UNIT_STRUCT* hUnit, int32_t eStat) {
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    if (!ptStats || !StatsCheckStatId(eStat)) {
        return 0;
    }
    /* The maxima have effective values of their own. */
    TOVIK_WARN(eStat != STATS_MAXHP);
    TOVIK_WARN(eStat != STATS_MAXMANA);
    TOVIK_WARN(eStat != STATS_MAXSTAMINA);
    TOVIK_WARN(eStat != STATS_MAXDURABILITY);
    // The warnings above do not stop the call: a maximum still comes back as its plain sum,
    // without its percentage.
    return StatsChainSum(ptStats->ptList, eStat);
}

// The same sum as StatsGetStat, but maxima may be asked for without a warning.
int32_t StatsGetTotalStat(UNIT_STRUCT* hUnit, int32_t eStat) {
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    if (!ptStats || !StatsCheckStatId(eStat)) {
        return 0;
    }
    return StatsChainSum(ptStats->ptList, eStat);
}

int32_t StatsGetBonusStat(UNIT_STRUCT* hUnit, int32_t eStat) {
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    if (!ptStats || !StatsCheckStatId(eStat)) {
        return 0;
    }
    // Leaves out the own list, so base plus bonus gives the total.
    return StatsChainSum(ptStats->tGlobalList.ptNext, eStat);
}

/* ---- Maxima and adjusted values ---------------------------------------------------- */

int32_t StatsGetMaxHP(UNIT_STRUCT* hUnit) {
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    if (!ptStats) {
        return 0;
    }
    return sMaximum(ptStats, STATS_MAXHP, StatsChainSum(ptStats->ptList, STATS_MAXHP_PERCENT));
}

int32_t StatsGetMaxMana(UNIT_STRUCT* hUnit) {
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    if (!ptStats) {
        return 0;
    }
    return sMaximum(ptStats, STATS_MAXMANA, StatsChainSum(ptStats->ptList, STATS_MAXMANA_PERCENT));
}

int32_t StatsGetMaxStamina(UNIT_STRUCT* hUnit) {
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    if (!ptStats) {
        return 0;
    }
    // The two percentages are added before they are applied: 10 and 20 on a sum of 100 give 130,
    // not the 132 of applying them in turn.
    int32_t nPercent = StatsWrapAdd(StatsChainSum(ptStats->ptList, STATS_MAXSTAMINA_PERCENT_A),
                                    StatsChainSum(ptStats->ptList, STATS_MAXSTAMINA_PERCENT_B));
    return sMaximum(ptStats, STATS_MAXSTAMINA, nPercent);
}

int32_t StatsGetMaxDurability(UNIT_STRUCT* hUnit) {
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    if (!ptStats) {
        return 0;
    }
    return sMaximum(ptStats, STATS_MAXDURABILITY, StatsChainSum(ptStats->ptList, STATS_MAXDURABILITY_PERCENT));
}

// Stat 31 is the value and stat 16 its percentage. The adjusted getters assert a record, whereas
// the maxima return 0 without one.
int32_t StatsGetStat31Adjusted(UNIT_STRUCT* hUnit) { return sAdjusted(hUnit, 31, 16); }

int32_t StatsGetStat22Adjusted(UNIT_STRUCT* hUnit) { return sAdjusted(hUnit, 22, 17); }

int32_t StatsGetStat21Adjusted(UNIT_STRUCT* hUnit) { return sAdjusted(hUnit, 21, 18); }

/* ---- Clamping and changes ---------------------------------------------------------- */

void StatsClampVitals(UNIT_STRUCT* hUnit) {
    if (!StatsGetRecord(hUnit)) {
        return;
    }
    // Unlinking a list that raised a maximum can leave the current value above it; this brings it
    // back down.
    sClampVital(hUnit, STATS_STAMINA, StatsGetMaxStamina(hUnit));
    sClampVital(hUnit, STATS_MANA, StatsGetMaxMana(hUnit));
    sClampVital(hUnit, STATS_HITPOINTS, StatsGetMaxHP(hUnit));
}

void StatsClearChanges(UNIT_STRUCT* hUnit) {
    STATS_STRUCT* ptStats = sRequireRecord(hUnit);
    // fChanged guards the whole bit block, so code that sets a changed bit must set fChanged too,
    // or the bit survives this call.
    if (ptStats && ptStats->fChanged) {
        std::memset(ptStats->dwChanged, 0, sizeof(ptStats->dwChanged));
        ptStats->fChanged = 0;
    }
}

void StatsReportChange(UNIT_STRUCT* hUnit, void* pArg, int32_t eStat, STATS_CHANGE_FUNCTION pfnChangeFunction) {
    STATS_STRUCT* ptStats = sRequireRecord(hUnit);
    if (!ptStats || !StatsCheckStatId(eStat) || !ptStats->fChanged || !sIsChanged(ptStats, eStat)) {
        return;
    }
    if (TOVIK_WARN(pfnChangeFunction)) {
        // Hands over the value in the own list, not the sum over the chain.
        pfnChangeFunction(hUnit, eStat, StatsListRead(&ptStats->tGlobalList, eStat), pArg);
    }
}

void StatsReportBaseChanges(UNIT_STRUCT* hUnit, void* pArg, STATS_CHANGE_FUNCTION pfnChangeFunction) {
    STATS_STRUCT* ptStats = sRequireRecord(hUnit);
    if (!ptStats) {
        return;
    }
    for (int32_t eStat = 0; eStat < NUM_BASE_REPORT_STATS; ++eStat) {
        if (!sIsBaseReportStat(eStat) || !sIsChanged(ptStats, eStat)) {
            continue;
        }
        // Tested only once a change is found, so a null callback goes unnoticed while there is
        // nothing to report.
        if (!TOVIK_WARN(pfnChangeFunction)) {
            return;
        }
        pfnChangeFunction(hUnit, eStat, StatsListRead(&ptStats->tGlobalList, eStat), pArg);
    }
}

/* ---- Timed lists ------------------------------------------------------------------- */

void StatsExpireLists(UNIT_STRUCT* hUnit, int32_t nNow) {
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    if (!ptStats) {
        return;
    }
    STATS_LIST_STRUCT* ptNext = nullptr;
    for (STATS_LIST_STRUCT* ptList = ptStats->ptList; ptList; ptList = ptNext) {
        ptNext = ptList->ptNext;
        // Untimed lists stay until something else removes them, and the own list stays even if it
        // carries the timed flag.
        if (!(ptList->dwFlags & STATS_LIST_TIMED) || ptList == &ptStats->tGlobalList) {
            continue;
        }
        bool bExpired = false;
        // nValue has two readings. With a nonzero nNow it is an end time: a value of 500 goes at
        // 500 but stays at 499. With nNow 0 it counts calls: 3 becomes 2, then 1, and the third
        // call removes the list.
        if (nNow != 0) {
            bExpired = ptList->nValue <= nNow;
        } else if (ptList->nValue <= 1) {
            /* Its last call: lowered to 0 or less, it goes. */
            bExpired = true;
        } else {
            --ptList->nValue;
        }
        if (bExpired) {
            sRemoveList(hUnit, ptList);
        }
    }
}

/* ---- Stat 172 ---------------------------------------------------------------------- */

int32_t StatsGetStateListStat172(UNIT_STRUCT* hUnit) {
    if (!hUnit || (hUnit->eType != UNIT_PLAYER && hUnit->eType != UNIT_MONSTER) || !hUnit->ptStats) {
        return STATS_172_NONE;
    }
    // Id 105 is in both kept sets of StatesIsKeptForUnit, so StatsFreeUnitLists leaves this list
    // alone.
    STATS_LIST_STRUCT* ptList = StatsFindFirstById(hUnit->ptStats, STATS_LIST_ID_172);
    return ptList ? StatsListRead(ptList, STATS_172) : STATS_172_NONE;
}

int32_t StatsCompareStat172(UNIT_STRUCT* hUnitA, UNIT_STRUCT* hUnitB) {
    if (!hUnitA || !hUnitB) {
        return 0;
    }
    if (hUnitA == hUnitB) {
        return 1;
    }
    int32_t nA = StatsGetStateListStat172(hUnitA);
    int32_t nB = StatsGetStateListStat172(hUnitB);
    // Equal values are not enough: 0 with 0 and 2 with 2 give 1, but 1 with 1 gives 0. Two units
    // of other types both read as 2 and so match.
    return (nA == 0 && nB == 0) || (nA == STATS_172_NONE && nB == STATS_172_NONE);
}

/* ---- Record flags ------------------------------------------------------------------ */

void StatsSetFlag100(UNIT_STRUCT* hUnit) {
    STATS_STRUCT* ptStats = sRequireRecord(hUnit);
    if (ptStats) {
        ptStats->dwFlags |= STATS_OVERLAY_MASK;
    }
}

int32_t StatsTestFlag100(UNIT_STRUCT* hUnit) {
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    return ptStats && (ptStats->dwFlags & STATS_OVERLAY_MASK) ? 1 : 0;
}

void StatsClearOverlayList(UNIT_STRUCT* hUnit) {
    STATS_STRUCT* ptStats = sRequireRecord(hUnit);
    if (!ptStats) {
        return;
    }
    // The record's flag and the flag on the list are separate marks. Only the record's is dropped
    // here; the list is cleared but not unlinked.
    ptStats->dwFlags &= ~STATS_OVERLAY_MASK;
    StatsListClear(StatsFindFirstByFlags(ptStats, STATS_LIST_OVERLAY));
}

int32_t StatsIsModifying(UNIT_STRUCT* hUnit) {
    STATS_STRUCT* ptStats = sRequireRecord(hUnit);
    return ptStats && (ptStats->dwFlags & STATS_MODIFYING_MASK) ? 1 : 0;
}

}  // extern "C"
