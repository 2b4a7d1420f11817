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
struct QUESTRECORD_STRUCT;

/* Modes of ITEMSGetCost; 3 and above ask the vendor's repair share. */
#define ITEM_COST_MODE_BUY 0
#define ITEM_COST_MODE_SELL 1
#define ITEM_COST_MODE_FULL_REPAIR 2
#define ITEM_COST_MODE_REPAIR_SHARE 3

/* The price of the item with vendor nVendor (its monster class id) in the
 * mode: 0 the vendor sells, 1 the vendor buys, 2 the full repair price, 3
 * and above the vendor's share of the current durability loss. At least 1;
 * all arithmetic is 32-bit and wraps as such. ptQuestRecord is the buyer's,
 * asked for its tier's quest in mode 0. */
uint32_t ITEMSGetCost(UNIT_STRUCT* hItem, int32_t bFlatSellCap, struct QUESTRECORD_STRUCT* ptQuestRecord,
                      int32_t nVendor, int32_t nMode);
/* The worth of the item's bonus stats from the base price; also written to
 * *pdwSum. Not exported. */
uint32_t ItemModCost(UNIT_STRUCT* hItem, uint32_t dwBase, uint32_t* pdwSum);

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
