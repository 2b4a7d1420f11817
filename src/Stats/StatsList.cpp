/*
 * One stats list: its containers of 15 entries, the set and add worker
 * behind every write, reads, clearing, and the list's own fields.
 *
 * A list keeps a presence mask so that a read of an absent stat costs one
 * bit test. The bit of a stat is set when the stat is first appended and
 * cleared only when the whole list is cleared; a clear keeps the containers,
 * so a list that is refilled allocates nothing until it outgrows its largest
 * size.
 */
#include <cstring>

#include "Platform/Tovik.h"
#include "Stats/Stats.h"
#include "Stats/StatsInternal.h"

namespace {

// Keeps stat values in the containers of a single list and allocates and frees that memory. The
// exported set, add and read functions check the list and the id through sCheckStatsList, then
// hand over to StatsListWrite or StatsListRead, which index the presence mask with the id
// unchecked. Mask and containers must agree: an entry whose bit is clear is invisible to reads,
// and a write would append it a second time. The list's ptStats pointer decides whether it may be
// freed, whether it must leave a chain first and which record a write marks as changed.
constexpr const char* sgszSourceFile = "Stats\\Stats";

// The zeroing matters: sAppendEntry relies on a new container having nNum 0 and a null ptNext.
STATS_CONTAINER_STRUCT* sAllocContainer(HMEMPOOL hPool) {
    STATS_CONTAINER_STRUCT* ptContainer = static_cast<STATS_CONTAINER_STRUCT*>(
        TovikPoolAlloc(hPool, sizeof(STATS_CONTAINER_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptContainer);
    std::memset(ptContainer, 0, sizeof(*ptContainer));
    return ptContainer;
}

STATS_ENTRY_STRUCT* sFindEntry(STATS_LIST_STRUCT* ptList, int32_t eStat) {
    for (STATS_CONTAINER_STRUCT* ptContainer = &ptList->tFirst; ptContainer; ptContainer = ptContainer->ptNext) {
        for (int32_t ii = 0; ii < ptContainer->nNum; ++ii) {
            if (ptContainer->tEntries[ii].eStat == eStat) {
                return &ptContainer->tEntries[ii];
            }
        }
    }
    return nullptr;
}

// Does not look for an existing entry, so the caller must know the stat is absent; a second entry
// would never be read, because lookups stop at the first match.
void sAppendEntry(STATS_LIST_STRUCT* ptList, int32_t eStat, int32_t nValue) {
    // Stat 73, for example, is bit 9 of word 2 (73 / 32 = 2, remainder 9).
    ptList->dwPresence[StatsMaskWord(eStat)] |= StatsMaskBit(eStat);
    STATS_CONTAINER_STRUCT* ptContainer = &ptList->tFirst;
    // Filling starts from the first container, so emptied containers are reused in order. For a
    // sixteenth entry the first container has nNum 15, a new one is chained, and the repeated test
    // sees nNum 0 and stops there.
    while (ptContainer->nNum >= STATS_CONTAINER_ENTRIES) {
        if (!ptContainer->ptNext) {
            ptContainer->ptNext = sAllocContainer(ptList->hMemPool);
        }
        ptContainer = ptContainer->ptNext;
    }
    ptContainer->tEntries[ptContainer->nNum] = STATS_ENTRY_STRUCT{eStat, nValue};
    ++ptContainer->nNum;
}

// A record's own list is embedded in the record, so it is recognised by its address; an unlinked
// list never matches.
bool sIsOwnList(const STATS_LIST_STRUCT* ptList) {
    return ptList->ptStats && &ptList->ptStats->tGlobalList == ptList;
}

/* A list argument of the set, add and read exports. */
bool sCheckStatsList(const STATS_LIST_STRUCT* ptStatsList, int32_t eStat) {
    // A null list ends the check before the id is looked at, so only one warning is given.
    return TOVIK_WARN(ptStatsList) && StatsCheckStatId(eStat);
}

/* Takes the list out of the chain of its record, without a callback. */
void sTakeOutOfChain(STATS_LIST_STRUCT* ptList) {
    // Needs a non-null ptStats. Walking the links rather than the lists lets the head be removed
    // like any other list.
    for (STATS_LIST_STRUCT** pptLink = &ptList->ptStats->ptList; *pptLink; pptLink = &(*pptLink)->ptNext) {
        if (*pptLink == ptList) {
            *pptLink = ptList->ptNext;
            break;
        }
    }
    // Cleared only after the walk, which starts from ptStats and copies ptNext into the preceding
    // link.
    ptList->ptStats = nullptr;
    ptList->ptNext = nullptr;
}

}  // namespace

/* ---- Inside the module ------------------------------------------------------------ */

int32_t StatsCheckStatId(int32_t eStat) {
    // The range test would reject -1 as well; testing it first gives it its own text and only one
    // warning.
    if (eStat == STATS_NONE) {
        TovikAssertWarn("eStat != STATS_NONE", sgszSourceFile, __LINE__);
        return 0;
    }
    return TOVIK_WARN_TEXT(eStat >= 0 && eStat < NUM_STATS, "eStat >= 0 && eStat < NUM_STATS");
}

int32_t StatsListRead(const STATS_LIST_STRUCT* ptList, int32_t eStat) {
    if (!(ptList->dwPresence[StatsMaskWord(eStat)] & StatsMaskBit(eStat))) {
        return 0;
    }
    for (const STATS_CONTAINER_STRUCT* ptContainer = &ptList->tFirst; ptContainer; ptContainer = ptContainer->ptNext) {
        for (int32_t ii = 0; ii < ptContainer->nNum; ++ii) {
            if (ptContainer->tEntries[ii].eStat == eStat) {
                return ptContainer->tEntries[ii].nValue;
            }
        }
    }
    return 0;
}

void StatsListWrite(STATS_LIST_STRUCT* ptStatsList, int32_t eStat, int32_t nValue, int32_t fAdd, int32_t fGlobal) {
    // Leaves before anything is appended or marked, so adding 0 to an absent stat creates neither
    // an entry nor a presence bit. Setting 0 goes on and stores it.
    if (fAdd && nValue == 0) {
        return;
    }
    STATS_ENTRY_STRUCT* ptEntry = nullptr;
    if (ptStatsList->dwPresence[StatsMaskWord(eStat)] & StatsMaskBit(eStat)) {
        ptEntry = sFindEntry(ptStatsList, eStat);
    }
    if (ptEntry) {
        // An add wraps: 2147483647 + 1 is stored as -2147483648.
        ptEntry->nValue = fAdd ? StatsWrapAdd(ptEntry->nValue, nValue) : nValue;
    } else {
        sAppendEntry(ptStatsList, eStat, nValue);
    }
    STATS_STRUCT* ptStats = ptStatsList->ptStats;
    if (fGlobal) {
        if (ptStats) {
            // Set even when the new value equals the old one; an unlinked list has no record to
            // mark.
            ptStats->dwChanged[StatsMaskWord(eStat)] |= StatsMaskBit(eStat);
            ptStats->fChanged = 1;
        }
        return;
    }
    // fGlobal is 0 from here on, so the warning depends only on whether this is the record's own
    // list. An export list linked into a wearer passes, since its address is not that of the
    // wearer's tGlobalList.
    TOVIK_WARN_TEXT(fGlobal || !ptStatsList->ptStats || (&(ptStatsList->ptStats->tGlobalList) != ptStatsList),
                    "fGlobal || !ptStatsList->ptStats || (&(ptStatsList->ptStats->tGlobalList) != ptStatsList)");
}

// Old entries stay in the arrays, but every lookup stops at nNum, so they are no longer seen.
void StatsListEmpty(STATS_LIST_STRUCT* ptList) {
    for (STATS_CONTAINER_STRUCT* ptContainer = &ptList->tFirst; ptContainer; ptContainer = ptContainer->ptNext) {
        ptContainer->nNum = 0;
    }
    std::memset(ptList->dwPresence, 0, sizeof(ptList->dwPresence));
}

void StatsListRelease(STATS_LIST_STRUCT* ptList, int32_t fList) {
    STATS_CONTAINER_STRUCT* ptContainer = ptList->tFirst.ptNext;
    // Detached before the blocks are freed, so a list that is kept (fList 0) does not point at
    // freed containers.
    ptList->tFirst.ptNext = nullptr;
    while (ptContainer) {
        STATS_CONTAINER_STRUCT* ptNext = ptContainer->ptNext;
        TovikPoolFree(ptList->hMemPool, ptContainer, sgszSourceFile, __LINE__, 0);
        ptContainer = ptNext;
    }
    // The list goes last because its hMemPool is needed to free each container; tFirst is part of
    // the list and goes with it.
    if (fList) {
        TovikPoolFree(ptList->hMemPool, ptList, sgszSourceFile, __LINE__, 0);
    }
}

// May start in the middle of a chain, and null gives 0, so sRebuildExport can pass the own list's
// ptNext even when nothing follows. Lists holding 10, nothing and -3 give 7.
int32_t StatsChainSum(const STATS_LIST_STRUCT* ptFirst, int32_t eStat) {
    int32_t nSum = 0;
    for (const STATS_LIST_STRUCT* ptList = ptFirst; ptList; ptList = ptList->ptNext) {
        nSum = StatsWrapAdd(nSum, StatsListRead(ptList, eStat));
    }
    return nSum;
}

/* ---- Exports ---------------------------------------------------------------------- */

extern "C" {

STATS_LIST_STRUCT* StatsAllocList(HMEMPOOL hPool, uint32_t dwFlags, uint32_t dwValue, uint32_t eOwnerType,
                                  uint32_t dwOwnerId) {
    STATS_LIST_STRUCT* ptList = static_cast<STATS_LIST_STRUCT*>(
        TovikPoolAlloc(hPool, sizeof(STATS_LIST_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptList);
    // Zeroing leaves the list empty, unlinked, without a callback and with id 0.
    std::memset(ptList, 0, sizeof(*ptList));
    ptList->hMemPool = hPool;
    ptList->dwFlags = dwFlags;
    ptList->nValue = static_cast<int32_t>(dwValue);
    ptList->eOwnerType = eOwnerType;
    ptList->dwOwnerId = dwOwnerId;
    return ptList;
}

void StatsFreeList(STATS_LIST_STRUCT* ptList) {
    if (!TOVIK_WARN(ptList)) {
        return;
    }
    /* A record's own list is part of the record: freeing it would free
     * memory that was never allocated. */
    if (!TOVIK_WARN_TEXT(!sIsOwnList(ptList), "!ptList->ptStats || &(ptList->ptStats->tGlobalList) != ptList")) {
        return;
    }
    /* A list still in a chain leaves it first, so that the chain never
     * points at freed memory. */
    if (ptList->ptStats) {
        sTakeOutOfChain(ptList);
    }
    // StatsListRelease touches no chain, which is why the unlinking has to come before it.
    StatsListRelease(ptList, 1);
}

void StatsListClear(STATS_LIST_STRUCT* ptList) {
    if (!ptList) {
        return;
    }
    // The result of the check is not used: a record's own list is emptied too, without marking any
    // stat as changed.
    TOVIK_WARN_TEXT(!ptList->ptStats || &(ptList->ptStats->tGlobalList) != ptList,
                    "!ptList->ptStats || &(ptList->ptStats->tGlobalList) != ptList");
    StatsListEmpty(ptList);
}

// Passes fGlobal 0, so a write to a record's own list is stored but warns and sets no changed bit.
void StatsListSetStat(STATS_LIST_STRUCT* ptStatsList, int32_t eStat, int32_t nValue) {
    if (sCheckStatsList(ptStatsList, eStat)) {
        StatsListWrite(ptStatsList, eStat, nValue, 0, 0);
    }
}

void StatsListAddStat(STATS_LIST_STRUCT* ptStatsList, int32_t eStat, int32_t nValue) {
    if (sCheckStatsList(ptStatsList, eStat)) {
        StatsListWrite(ptStatsList, eStat, nValue, 1, 0);
    }
}

void StatsListSetValue(STATS_LIST_STRUCT* ptStatsList, int32_t eStat, int32_t nValue) {
    StatsListSetStat(ptStatsList, eStat, nValue);
}

void StatsListSetPackedStat(STATS_LIST_STRUCT* ptStatsList, int32_t eStat, int32_t nLow, int32_t nHigh) {
    // nLow 5 and nHigh 3 give 773. nLow is not cut to a byte: 300 with nHigh 1 gives 556.
    StatsListSetStat(ptStatsList, eStat, StatsWrapAdd(nLow, StatsWrapMul(nHigh, 256)));
}

// A result of 0 can mean a stored 0, an absent stat or a refused argument.
int32_t StatsListGetStat(STATS_LIST_STRUCT* ptStatsList, int32_t eStat) {
    return sCheckStatsList(ptStatsList, eStat) ? StatsListRead(ptStatsList, eStat) : 0;
}

int32_t StatsListReadStat(STATS_LIST_STRUCT* ptStatsList, int32_t eStat) {
    return StatsListGetStat(ptStatsList, eStat);
}

// Entries sit in the order they were appended, so the index is a position, not a stat id; beyond
// index 14 nothing can be reached.
int32_t StatsContainerGetEntry(STATS_LIST_STRUCT* ptList, int32_t nIndex) {
    if (!TOVIK_WARN(ptList)) {
        return 0;
    }
    const STATS_CONTAINER_STRUCT* ptContainer = &ptList->tFirst;
    // An empty container is reported here, before the index is tested.
    if (!TOVIK_WARN(ptContainer->nNum)) {
        return 0;
    }
    /* A negative index is no entry either. */
    if (!TOVIK_WARN(nIndex >= 0) || !TOVIK_WARN(nIndex < ptContainer->nNum)) {
        return 0;
    }
    return ptContainer->tEntries[nIndex].nValue;
}

uint32_t StatsListGetOwnerType(STATS_LIST_STRUCT* ptList) { return TOVIK_WARN(ptList) ? ptList->eOwnerType : 0; }

uint32_t StatsListGetOwnerId(STATS_LIST_STRUCT* ptList) { return TOVIK_WARN(ptList) ? ptList->dwOwnerId : 0; }

int32_t StatsListGetValue(STATS_LIST_STRUCT* ptList) { return TOVIK_WARN(ptList) ? ptList->nValue : 0; }

int32_t StatsListGetValue2(STATS_LIST_STRUCT* ptList) { return StatsListGetValue(ptList); }

void StatsListSetValue2(STATS_LIST_STRUCT* ptList, int32_t nValue) {
    if (TOVIK_WARN(ptList)) {
        ptList->nValue = nValue;
    }
}

void StatsListSetValue3(STATS_LIST_STRUCT* ptList, int32_t nValue) { StatsListSetValue2(ptList, nValue); }

// Replaces any earlier callback; null removes it.
void StatsListSetCallback(STATS_LIST_STRUCT* ptList, STATS_UNLINK_CALLBACK pfnUnlinkCallback) {
    if (TOVIK_WARN(ptList)) {
        ptList->pfnUnlinkCallback = pfnUnlinkCallback;
    }
}

void StatsListSetId(STATS_LIST_STRUCT* ptList, int32_t nId) {
    if (TOVIK_WARN(ptList)) {
        ptList->nId = nId;
    }
}

int32_t StatsListGetId(STATS_LIST_STRUCT* ptList) { return TOVIK_WARN(ptList) ? ptList->nId : 0; }

}  // extern "C"
