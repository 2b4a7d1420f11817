/*
 * Stats: a unit's numbers as {stat id, 32-bit value} pairs in chained stats
 * lists.
 *
 * A unit's stats record holds a chain: its own list (tGlobalList) at the
 * head, then the lists that other things contribute (an equipped item's
 * export list, a state's or skill's list, a timed effect, the overlay list),
 * newest first. A stat's effective value is its sum over the chain; a few
 * maxima add a percentage. Writes to the unit's own values are marked in the
 * record's changed mask for the host to send. An item's record keeps an
 * export list, the sum of its own chain, which is linked into its wearer's
 * chain while the item is worn.
 *
 * Misuse is reported with non-fatal warnings and the call goes on as each
 * function says. A function that states what it gives for a unit without a
 * stats record gives it silently; every other one warns "ptStats" and does
 * nothing (0 or null). A stat id of -1 (STATS_NONE) warns "eStat !=
 * STATS_NONE", any other id outside 0 .. NUM_STATS - 1 warns "eStat >= 0 &&
 * eStat < NUM_STATS"; neither stores anything, and a read gives 0.
 *
 * All sums, maxima and percentages wrap in 32 bits; divisions truncate
 * toward zero.
 */
#ifndef QUORL_STATS_STATS_H
#define QUORL_STATS_STATS_H

#include <stdint.h>

#include "DATATBLS/ItemTbls.h" /* NUM_STATS */
#include "Platform/Tovik.h"
#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Stat ids                                                                 */
/* ------------------------------------------------------------------------ */

#define STATS_NONE (-1)
/* Stats 6 to 11 hold 1/256 units. */
#define STATS_HITPOINTS 6
#define STATS_MAXHP 7
#define STATS_MANA 8
#define STATS_MAXMANA 9
#define STATS_STAMINA 10
#define STATS_MAXSTAMINA 11
#define STATS_MAXDURABILITY 73

/* A stat's bit in a mask is bit (id mod 32) of word (id / 32). */
#define STATS_MASK_WORDS 6
#define STATS_CONTAINER_ENTRIES 15

/* ------------------------------------------------------------------------ */
/* Records                                                                  */
/* ------------------------------------------------------------------------ */

typedef struct STATS_STRUCT STATS_STRUCT;
typedef struct STATS_LIST_STRUCT STATS_LIST_STRUCT;

typedef struct STATS_ENTRY_STRUCT {
    int32_t eStat;
    int32_t nValue;
} STATS_ENTRY_STRUCT;

/* A block of a list's entries. */
typedef struct STATS_CONTAINER_STRUCT {
    int32_t nNum; /* entries in use, 0 .. STATS_CONTAINER_ENTRIES */
    STATS_ENTRY_STRUCT tEntries[STATS_CONTAINER_ENTRIES];
    struct STATS_CONTAINER_STRUCT* ptNext;
} STATS_CONTAINER_STRUCT;

/* Called with the unit and the list's id when the list is unlinked. */
typedef void (*STATS_UNLINK_CALLBACK)(UNIT_STRUCT* hUnit, int32_t nId);
/* The host's stat-change function: the unit, the stat, its value in the
 * unit's own list and the argument given to the report. */
typedef void (*STATS_CHANGE_FUNCTION)(UNIT_STRUCT* hUnit, int32_t eStat, int32_t nValue, void* pArg);

/* List flags (dwFlags of a list). */
#define STATS_LIST_KEEP 0x0001u         /* kept by StatsFreeUnitLists */
#define STATS_LIST_TIMED 0x0002u        /* removed by StatsExpireLists */
#define STATS_LIST_MODE_BOUND 0x0004u   /* removed, with its state, when the mode changes */
#define STATS_LIST_PROPERTIES 0x0040u   /* an item's property list (made by the host) */
#define STATS_LIST_OVERLAY 0x0080u      /* the overlay list */
#define STATS_LIST_EXPORT 0x0100u       /* an item's export list */
#define STATS_LIST_CUT_OFF 0x0200u      /* an export list whose wearer's record was destroyed */
#define STATS_LIST_NO_ITEM_SPECIFIC 0x0400u /* an export list built without item-specific stats */
#define STATS_LIST_SET_BONUS 0x1000u    /* a set-bonus list (made by the host) */

/* hStatsList. */
struct STATS_LIST_STRUCT {
    HMEMPOOL hMemPool; /* of the list and its extra containers; none for a record's own list */
    uint32_t dwFlags;
    int32_t nId; /* a state number for a state's list; 0 for none */
    uint32_t dwPresence[STATS_MASK_WORDS]; /* set when a stat is appended; cleared only by a clear */
    uint32_t eOwnerType;
    uint32_t dwOwnerId;
    int32_t nValue; /* kept for the caller; a timed list's expiry */
    STATS_STRUCT* ptStats; /* the record whose chain holds the list; null while unlinked */
    STATS_UNLINK_CALLBACK pfnUnlinkCallback;
    STATS_CONTAINER_STRUCT tFirst;
    STATS_LIST_STRUCT* ptNext;
};

/* Record flags (dwFlags of a record). */
#define STATS_EXPORT_MASK 0x0001u     /* the record keeps an export list */
#define STATS_MODE_BOUND_MASK 0x0002u /* a mode-bound list is linked */
#define STATS_MODIFYING_MASK 0x0040u  /* an item's record whose export list is linked into a wearer */
#define STATS_OVERLAY_MASK 0x0100u    /* an overlay is recorded */

/* The state blocks, five words each. */
#define UNIT_STATE_BLOCKS 5

/* The unit's ptStats. */
struct STATS_STRUCT {
    uint32_t dwFlags;
    STATS_LIST_STRUCT* ptList; /* head of the chain; normally &tGlobalList */
    STATS_LIST_STRUCT tGlobalList; /* the unit's own values */
    uint32_t dwUpdateStates[UNIT_STATE_BLOCKS];
    uint32_t dwActiveStates[UNIT_STATE_BLOCKS];
    uint32_t dwChanged[STATS_MASK_WORDS];
    STATS_LIST_STRUCT* ptExportList; /* when STATS_EXPORT_MASK is set */
    UNIT_STRUCT* hCloth; /* the wearer whose chain holds the export list */
    int32_t fChanged; /* non-zero once a changed bit was set since the last clear */
};

/* ------------------------------------------------------------------------ */
/* Exports: lists                                                           */
/* ------------------------------------------------------------------------ */

STATS_LIST_STRUCT* StatsAllocList(HMEMPOOL hPool, uint32_t dwFlags, uint32_t dwValue, uint32_t eOwnerType,
                                  uint32_t dwOwnerId);
/* Frees the extra containers and the list to the list's pool. A list that
 * is still in a chain is taken out of it first (without its callback, as
 * there is no unit to give it); a record's own list is refused. */
void StatsFreeList(STATS_LIST_STRUCT* ptList);
/* Every container is emptied and stays allocated; the presence mask is
 * cleared. Nothing for null. */
void StatsListClear(STATS_LIST_STRUCT* ptList);
/* Set or add without change marking. Adding 0 does nothing; setting 0
 * stores an entry. */
void StatsListSetStat(STATS_LIST_STRUCT* ptStatsList, int32_t eStat, int32_t nValue);
void StatsListAddStat(STATS_LIST_STRUCT* ptStatsList, int32_t eStat, int32_t nValue);
/* Sets a stat, as StatsListSetStat; not the list's value field. */
void StatsListSetValue(STATS_LIST_STRUCT* ptStatsList, int32_t eStat, int32_t nValue);
/* Sets the stat to nLow + nHigh x 256. */
void StatsListSetPackedStat(STATS_LIST_STRUCT* ptStatsList, int32_t eStat, int32_t nLow, int32_t nHigh);
int32_t StatsListGetStat(STATS_LIST_STRUCT* ptStatsList, int32_t eStat);
int32_t StatsListReadStat(STATS_LIST_STRUCT* ptStatsList, int32_t eStat);
/* The value (not the id) of entry nIndex of the first container. */
int32_t StatsContainerGetEntry(STATS_LIST_STRUCT* ptList, int32_t nIndex);
uint32_t StatsListGetOwnerType(STATS_LIST_STRUCT* ptList);
uint32_t StatsListGetOwnerId(STATS_LIST_STRUCT* ptList);
/* The list's value field. */
int32_t StatsListGetValue(STATS_LIST_STRUCT* ptList);
int32_t StatsListGetValue2(STATS_LIST_STRUCT* ptList);
void StatsListSetValue2(STATS_LIST_STRUCT* ptList, int32_t nValue);
void StatsListSetValue3(STATS_LIST_STRUCT* ptList, int32_t nValue);
void StatsListSetCallback(STATS_LIST_STRUCT* ptList, STATS_UNLINK_CALLBACK pfnUnlinkCallback);
void StatsListSetId(STATS_LIST_STRUCT* ptList, int32_t nId);
int32_t StatsListGetId(STATS_LIST_STRUCT* ptList);

/* ------------------------------------------------------------------------ */
/* Exports: units                                                           */
/* ------------------------------------------------------------------------ */

/* Fatal when the unit has a record. Bit STATS_EXPORT_MASK of dwFlags gives
 * the record an export list. */
void StatsAttachToUnit(UNIT_STRUCT* hUnit, uint32_t dwFlags);
/* Nothing without a record. Other items' export lists in the chain are cut
 * off (STATS_LIST_CUT_OFF) and stay with their items; every other list is
 * freed without its callback; the record's own export list leaves its
 * wearer and is freed; then the record. */
void StatsDetachFromUnit(UNIT_STRUCT* hUnit);
/* Inserts the list right after the head (or makes it the head). A list that
 * is already in a chain is refused with the warning "! ptList->ptStats",
 * since linking it again would close the chain into a loop. */
void StatsLinkList(UNIT_STRUCT* hUnit, STATS_LIST_STRUCT* ptList);
/* Takes the list out of the unit's chain, clears its ptStats and ptNext and
 * calls its callback. A list that is not in the unit's chain is left alone
 * and its callback is not called. */
void StatsUnlinkList(UNIT_STRUCT* hUnit, STATS_LIST_STRUCT* ptListVictim);
/* Unlinks and frees every list but the unit's own, the lists of item
 * owners, the kept, overlay and export lists and those of kept states. */
void StatsFreeUnitLists(UNIT_STRUCT* hUnit);
STATS_LIST_STRUCT* StatsFindListById(UNIT_STRUCT* hUnit, int32_t nId);
/* Null when none, or without a stats record. */
STATS_LIST_STRUCT* StatsFindListByFlags(UNIT_STRUCT* hUnit, uint32_t dwMask);

/* The unit's own values, with change marking. */
void StatsSetBaseStat(UNIT_STRUCT* hUnit, int32_t eStat, int32_t nValue);
void StatsAddBaseStat(UNIT_STRUCT* hUnit, int32_t eStat, int32_t nValue);
int32_t StatsGetBaseStat(UNIT_STRUCT* hUnit, int32_t eStat);
/* The sum over the chain; 0 without a stats record. The maxima 7, 9, 11
 * and 73 warn (their effective values are the StatsGetMax... functions) and
 * give the plain sum. */
int32_t StatsGetStat(UNIT_STRUCT* hUnit, int32_t eStat);
/* The same sum without the maxima's warnings. */
int32_t StatsGetTotalStat(UNIT_STRUCT* hUnit, int32_t eStat);
/* The sum over the lists after the unit's own; 0 without a stats record. */
int32_t StatsGetBonusStat(UNIT_STRUCT* hUnit, int32_t eStat);

/* M + M x P / 100 with M the maximum's sum and P its percent's sum; 0
 * without a stats record. */
int32_t StatsGetMaxHP(UNIT_STRUCT* hUnit);
int32_t StatsGetMaxMana(UNIT_STRUCT* hUnit);
int32_t StatsGetMaxStamina(UNIT_STRUCT* hUnit);
int32_t StatsGetMaxDurability(UNIT_STRUCT* hUnit);
/* B + X + B x P / 100: B the stat in the unit's own list, X its sum over the
 * lists after it, P the percent stat's sum. Fatal without a stats record. */
int32_t StatsGetStat31Adjusted(UNIT_STRUCT* hUnit);
int32_t StatsGetStat22Adjusted(UNIT_STRUCT* hUnit);
int32_t StatsGetStat21Adjusted(UNIT_STRUCT* hUnit);

/* Lowers stamina, mana and hit points (in that order) in the unit's own
 * list to their effective maxima; nothing without a record. */
void StatsClampVitals(UNIT_STRUCT* hUnit);
void StatsClearChanges(UNIT_STRUCT* hUnit);
void StatsReportChange(UNIT_STRUCT* hUnit, void* pArg, int32_t eStat, STATS_CHANGE_FUNCTION pfnChangeFunction);
void StatsReportBaseChanges(UNIT_STRUCT* hUnit, void* pArg, STATS_CHANGE_FUNCTION pfnChangeFunction);
/* Turns off the states of the mode-bound lists and frees the lists. */
void StatsRemoveStateLists(UNIT_STRUCT* hUnit);
/* nNow non-zero: timed lists whose value is at most nNow go. nNow 0: each
 * timed list counts down one call and goes at 0. */
void StatsExpireLists(UNIT_STRUCT* hUnit, int32_t nNow);

/* Item export lists. Applying an item that is already applied warns, takes
 * it off its wearer and applies it to the new one, so that its export list
 * is never in two chains. Applying an item whose wearer's record was
 * destroyed relinks its export list cleanly. */
void StatsApplyItemStats(UNIT_STRUCT* hCloth, UNIT_STRUCT* hItem, int32_t fKeepItemSpecific);
void StatsRemoveItemStats(UNIT_STRUCT* hCloth, UNIT_STRUCT* hItem);
/* Rebuilds the export list, without item-specific stats when the export
 * list was last applied without them. */
void StatsRebuildExport(UNIT_STRUCT* hUnit);
int32_t StatsIsModifying(UNIT_STRUCT* hUnit);

void StatsSetFlag100(UNIT_STRUCT* hUnit);
/* 0 without a stats record. */
int32_t StatsTestFlag100(UNIT_STRUCT* hUnit);
void StatsClearOverlayList(UNIT_STRUCT* hUnit);

/* Stat 172 of the unit's list with id 105; 2 without one, for a null unit
 * and for types other than players and monsters. */
int32_t StatsGetStateListStat172(UNIT_STRUCT* hUnit);
int32_t StatsCompareStat172(UNIT_STRUCT* hUnitA, UNIT_STRUCT* hUnitB);

/* Records the overlay in the overlay list (stat 178 := the overlay's low
 * byte + nFrames x 256) and puts the unit on its room's changed list. */
void UnitAddOverlay(UNIT_STRUCT* hUnit, int32_t eOverlay, int32_t nFrames);

#ifdef __cplusplus
}
#endif

#endif
