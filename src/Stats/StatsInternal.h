/*
 * What the stats files share: the per-list read and write behind every
 * export, the chain sums, the stat-id check and the wrapping arithmetic.
 * C++ only.
 */
#ifndef QUORL_STATS_STATSINTERNAL_H
#define QUORL_STATS_STATSINTERNAL_H

#include <stdint.h>

#include "Stats/Stats.h"

/* ---- Wrapping 32-bit arithmetic ---------------------------------------------- */

/* Sums, products and percentages wrap as 32-bit signed numbers do on the
 * game's machines; done on unsigned numbers so that no overflow is left
 * undefined. */
constexpr int32_t StatsWrapAdd(int32_t nA, int32_t nB) {
    return static_cast<int32_t>(static_cast<uint32_t>(nA) + static_cast<uint32_t>(nB));
}
constexpr int32_t StatsWrapSub(int32_t nA, int32_t nB) {
    return static_cast<int32_t>(static_cast<uint32_t>(nA) - static_cast<uint32_t>(nB));
}
constexpr int32_t StatsWrapMul(int32_t nA, int32_t nB) {
    return static_cast<int32_t>(static_cast<uint32_t>(nA) * static_cast<uint32_t>(nB));
}
/* nOf x nPercent / 100, the product wrapped, the division truncated toward
 * zero. */
constexpr int32_t StatsPercentOf(int32_t nOf, int32_t nPercent) { return StatsWrapMul(nOf, nPercent) / 100; }

/* ---- Masks --------------------------------------------------------------------- */

constexpr uint32_t StatsMaskBit(int32_t eStat) { return 1u << (static_cast<uint32_t>(eStat) & 31u); }
constexpr int32_t StatsMaskWord(int32_t eStat) { return eStat >> 5; }

/* ---- Lists ------------------------------------------------------------------------ */

/* 1 for a stat id that may be stored; otherwise the warning for -1 or for
 * an id outside the table, and 0. */
int32_t StatsCheckStatId(int32_t eStat);

/* The stat in one list (a valid id): 0 when its presence bit is clear,
 * else the first entry in container order. */
int32_t StatsListRead(const STATS_LIST_STRUCT* ptList, int32_t eStat);
/* The set and add worker (a valid list and id): adding 0 does nothing; an
 * entry that exists gets the value or the sum; otherwise it is appended to
 * the first container with room, a new container chained last when all are
 * full. With fGlobal the stat is marked in the changed mask of the list's
 * record; writing a record's own list without fGlobal warns after the
 * write. */
void StatsListWrite(STATS_LIST_STRUCT* ptStatsList, int32_t eStat, int32_t nValue, int32_t fAdd, int32_t fGlobal);
/* Empties every container and the presence mask. */
void StatsListEmpty(STATS_LIST_STRUCT* ptList);
/* Frees the extra containers (to the list's pool) and, with fList, the
 * list itself; no chain is touched. */
void StatsListRelease(STATS_LIST_STRUCT* ptList, int32_t fList);
/* The sum of the stat (a valid id) over ptFirst and the lists after it. */
int32_t StatsChainSum(const STATS_LIST_STRUCT* ptFirst, int32_t eStat);

/* ---- Records ----------------------------------------------------------------------- */

/* The unit's record; null for a null unit. */
inline STATS_STRUCT* StatsGetRecord(UNIT_STRUCT* hUnit) { return hUnit ? hUnit->ptStats : nullptr; }
STATS_LIST_STRUCT* StatsFindFirstById(STATS_STRUCT* ptStats, int32_t nId);
STATS_LIST_STRUCT* StatsFindFirstByFlags(STATS_STRUCT* ptStats, uint32_t dwMask);

#endif
