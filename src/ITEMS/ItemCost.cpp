/*
 * Item prices.
 */
#include "ITEMS/ItemCost.h"

#include "DATATBLS/ItemBaseTbls.h"
#include "Stats/Stats.h"

extern "C" {

// Gives the price of one item, either scaled by its defence or left as it is; both functions share
// one signature, so the item-type table can hold either as a type's cost function.
uint32_t ItemCostArmor(UNIT_STRUCT* hItem, ITEM_STATS_STRUCT* ptItemStats, uint32_t dwCost, int32_t /*eQuality*/) {
    const uint32_t dwDefence = static_cast<uint32_t>(StatsGetStat31Adjusted(hItem));
    if (ptItemStats->nMaxAc == 0 || ptItemStats->nMinAc == 0 || ptItemStats->nMaxAc + 1 == ptItemStats->nMinAc) {
        return dwCost;
    }
    // Multiplying before dividing keeps the fraction: defence 15, cost 100 and minac 10 give 1500
    // / 10 = 150.
    return dwDefence * dwCost / static_cast<uint32_t>(ptItemStats->nMinAc);
}

uint32_t ItemCostSame(UNIT_STRUCT* /*hItem*/, ITEM_STATS_STRUCT* /*ptItemStats*/, uint32_t dwCost,
                      int32_t /*eQuality*/) {
    return dwCost;
}

}  // extern "C"
