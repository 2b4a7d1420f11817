/*
 * The item tables. For now this holds the item stat costs, the one item
 * modifier table that is turned into records: one row per stat id, read by
 * the stats module (whether a stat is item-specific) and the item rules.
 * The other item and item modifier tables are still read and let go by the
 * data-table manager.
 */
#ifndef QUORL_DATATBLS_ITEMTBLS_H
#define QUORL_DATATBLS_ITEMTBLS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Stat ids are 0 to NUM_STATS - 1; the item stat cost table has exactly one
 * row per stat id. */
#define NUM_STATS 179

/* itemstatcost: one row per stat id, the row being the stat id. */
typedef struct ITEM_STAT_COST_STRUCT {
    int32_t nDivide;
    int32_t nMultiply;
    int32_t nAdd;
    int32_t nItemSpecific; /* non-zero: the stat stays with the item when its export list skips them */
} ITEM_STAT_COST_STRUCT;

/* Called by the data-table manager with the whole-file text buffer, which
 * the loader consumes. A table of any other row count than NUM_STATS ends
 * the process. */
void DataTablesLoadItemStatCost(void* pBuffer, uint32_t dwSize);
void DataTablesFreeItemStatCost(void);
/* The row of the stat; null when the stat id, taken as unsigned, is not
 * below the row count (always, before the load). */
const ITEM_STAT_COST_STRUCT* DataTablesGetItemStatCost(int nStat);

#ifdef __cplusplus
}
#endif

#endif
