/*
 * Item prices: what a vendor asks to sell, pays to buy and asks to repair.
 */
#ifndef QUORL_ITEMS_ITEMCOST_H
#define QUORL_ITEMS_ITEMCOST_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

struct ITEM_STATS_STRUCT;

/* The armour types' cost function: the price scaled by the item's defence
 * over the row's minac (unchanged when maxac or minac is 0, or maxac + 1 is
 * minac). Not exported. */
uint32_t ItemCostArmor(UNIT_STRUCT* hItem, struct ITEM_STATS_STRUCT* ptItemStats, uint32_t dwCost, int32_t eQuality);
/* Type 40's: the price unchanged. Not exported. */
uint32_t ItemCostSame(UNIT_STRUCT* hItem, struct ITEM_STATS_STRUCT* ptItemStats, uint32_t dwCost, int32_t eQuality);

#ifdef __cplusplus
}
#endif

#endif
