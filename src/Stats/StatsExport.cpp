/*
 * Item export lists: an item's record keeps one list that sums the item's
 * own chain, and links it into its wearer's chain while the item is worn.
 *
 * The percent stats 16, 17 and 18 never reach the export list: each one
 * adjusts its target (31, 22, 21) there instead, by the item's base value of
 * the target, so that the wearer's own values are not raised by the item's
 * percentages.
 */
#include "DATATBLS/ItemTbls.h"
#include "Platform/Tovik.h"
#include "Stats/Stats.h"
#include "Stats/StatsInternal.h"

namespace {

constexpr const char* sgszSourceFile = "Stats\\Stats";

struct STATS_PERCENT_PAIR_STRUCT {
    int32_t ePercent;
    int32_t eTarget;
};

/* In the order the rebuild applies them. */
constexpr STATS_PERCENT_PAIR_STRUCT sgtPercentPairs[] = {{16, 31}, {17, 22}, {18, 21}};
constexpr int32_t NUM_PERCENT_PAIRS = sizeof(sgtPercentPairs) / sizeof(sgtPercentPairs[0]);

int32_t sPercentPairIndex(int32_t eStat) {
    for (int32_t ii = 0; ii < NUM_PERCENT_PAIRS; ++ii) {
        if (sgtPercentPairs[ii].ePercent == eStat) {
            return ii;
        }
    }
    return -1;
}

bool sIsItemSpecific(int32_t eStat) {
    const ITEM_STAT_COST_STRUCT* ptCost = DataTablesGetItemStatCost(eStat);
    return ptCost && ptCost->nItemSpecific != 0;
}

/* The export list of ptStats from its chain. */
void sRebuildExport(STATS_STRUCT* ptStats, bool bSkipItemSpecific) {
    STATS_LIST_STRUCT* ptExport = ptStats->ptExportList;
    StatsListEmpty(ptExport);
    bool bPercentSeen = false;
    for (const STATS_LIST_STRUCT* ptList = ptStats->ptList; ptList; ptList = ptList->ptNext) {
        for (const STATS_CONTAINER_STRUCT* ptContainer = &ptList->tFirst; ptContainer;
             ptContainer = ptContainer->ptNext) {
            for (int32_t ii = 0; ii < ptContainer->nNum; ++ii) {
                const STATS_ENTRY_STRUCT& tEntry = ptContainer->tEntries[ii];
                if (sPercentPairIndex(tEntry.eStat) >= 0) {
                    bPercentSeen = true;
                    continue;
                }
                if (bSkipItemSpecific && sIsItemSpecific(tEntry.eStat)) {
                    continue;
                }
                StatsListWrite(ptExport, tEntry.eStat, tEntry.nValue, 1, 0);
            }
        }
    }
    if (!bPercentSeen) {
        return;
    }
    for (const STATS_PERCENT_PAIR_STRUCT& tPair : sgtPercentPairs) {
        if (bSkipItemSpecific && sIsItemSpecific(tPair.ePercent)) {
            continue;
        }
        if (!(ptExport->dwPresence[StatsMaskWord(tPair.eTarget)] & StatsMaskBit(tPair.eTarget))) {
            continue;
        }
        int32_t nBase = StatsListRead(&ptStats->tGlobalList, tPair.eTarget);
        int32_t nBonus = StatsChainSum(ptStats->tGlobalList.ptNext, tPair.eTarget);
        int32_t nPercent = StatsChainSum(ptStats->ptList, tPair.ePercent);
        StatsListWrite(ptExport, tPair.eTarget,
                       StatsWrapAdd(StatsWrapAdd(nBase, nBonus), StatsPercentOf(nBase, nPercent)), 0, 0);
        ptStats->fChanged = 1;
    }
}

/* Takes the item's export list off the wearer it was applied to. */
void sRemoveFromWearer(STATS_STRUCT* ptDyeStats, UNIT_STRUCT* hCloth) {
    STATS_LIST_STRUCT* ptExport = ptDyeStats->ptExportList;
    if ((ptDyeStats->dwFlags & STATS_MODIFYING_MASK) && ptExport) {
        if (ptExport->dwFlags & STATS_LIST_CUT_OFF) {
            /* The wearer's record is gone and took the chain with it. */
            ptExport->dwFlags &= ~STATS_LIST_CUT_OFF;
        } else {
            StatsUnlinkList(hCloth, ptExport);
        }
    }
    ptDyeStats->dwFlags &= ~STATS_MODIFYING_MASK;
    ptDyeStats->hCloth = nullptr;
}

}  // namespace

extern "C" {

void StatsApplyItemStats(UNIT_STRUCT* hCloth, UNIT_STRUCT* hItem, int32_t fKeepItemSpecific) {
    STATS_STRUCT* ptDyeStats = StatsGetRecord(hItem);
    if (!TOVIK_WARN(ptDyeStats) || !TOVIK_WARN(hCloth)) {
        return;
    }
    STATS_STRUCT* ptClothStats = StatsGetRecord(hCloth);
    if (!TOVIK_WARN_TEXT(ptClothStats, "ptStats")) {
        return;
    }
    STATS_LIST_STRUCT* ptExport = ptDyeStats->ptExportList;
    /* A wearer whose record was destroyed left the export list cut off:
     * it is in no chain any more, and the item no longer modifies anyone. */
    if (ptExport && (ptExport->dwFlags & STATS_LIST_CUT_OFF)) {
        ptExport->dwFlags &= ~STATS_LIST_CUT_OFF;
        ptExport->ptStats = nullptr;
        ptExport->ptNext = nullptr;
        ptDyeStats->dwFlags &= ~STATS_MODIFYING_MASK;
        ptDyeStats->hCloth = nullptr;
    }
    /* Applied again: it leaves its wearer first, so that its export list is
     * never in two chains. */
    if (!TOVIK_WARN(! (ptDyeStats->dwFlags & STATS_MODIFYING_MASK))) {
        sRemoveFromWearer(ptDyeStats, ptDyeStats->hCloth);
    }
    ptDyeStats->dwFlags |= STATS_EXPORT_MASK;
    if (!ptExport) {
        ptExport = StatsAllocList(hItem->hMemPool, 0, 0, hItem->eType, hItem->dwUnitId);
        ptDyeStats->ptExportList = ptExport;
    }
    ptExport->dwFlags |= STATS_LIST_EXPORT;
    if (fKeepItemSpecific) {
        ptExport->dwFlags &= ~STATS_LIST_NO_ITEM_SPECIFIC;
    } else {
        ptExport->dwFlags |= STATS_LIST_NO_ITEM_SPECIFIC;
    }
    sRebuildExport(ptDyeStats, !fKeepItemSpecific);
    StatsLinkList(hCloth, ptExport);
    if (ptExport->ptStats == ptClothStats) {
        ptDyeStats->hCloth = hCloth;
        ptDyeStats->dwFlags |= STATS_MODIFYING_MASK;
    }
}

void StatsRemoveItemStats(UNIT_STRUCT* hCloth, UNIT_STRUCT* hItem) {
    STATS_STRUCT* ptDyeStats = StatsGetRecord(hItem);
    if (!TOVIK_WARN(ptDyeStats) || !TOVIK_WARN(hCloth)) {
        return;
    }
    sRemoveFromWearer(ptDyeStats, hCloth);
}

void StatsRebuildExport(UNIT_STRUCT* hUnit) {
    STATS_STRUCT* ptStats = StatsGetRecord(hUnit);
    if (!TOVIK_WARN(ptStats)) {
        return;
    }
    TOVIK_WARN(ptStats->dwFlags & STATS_EXPORT_MASK);
    if (!TOVIK_WARN(ptStats->ptExportList)) {
        return;
    }
    /* The skip is the one the last apply chose, kept on the export list. */
    sRebuildExport(ptStats, (ptStats->ptExportList->dwFlags & STATS_LIST_NO_ITEM_SPECIFIC) != 0);
}

}  // extern "C"
