/* The generated data set gives the inventory what it reads: layouts at most
 * 8 cells high, every footprint, belt potions, every body-location pair,
 * socketed items, and a token for every item drawn at the head or in a
 * hand. */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/InvTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "INVENTORY/Inventory.h"
#include "support/TestHost.h"

namespace {

// The data root and strings are mounted before the tables load.
TEST(InventoryDataSet, TheGeneratedTablesCoverWhatTheInventoryReads) {
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    DataTablesLoadAll(nullptr, 0, 0);
    for (int nRow = 0; nRow < 12; ++nRow) {
        INVENTORY_GRID_STRUCT tGrid{};
        DataTablesGetInventoryGrid(nRow, &tGrid);
        EXPECT_LE(tGrid.bGridCols, 8) << "row " << nRow << ": a saved item keeps rows 0 to 7";
        EXPECT_LE(tGrid.bGridRows, 10) << nRow;
    }
    std::set<std::pair<int, int>> tFootprints, tBodyLocs;
    bool bAutoBelt = false, bSocketed = false;
    // The loop has no fixed end; the first class without stats stops it, so classes must be
    // numbered without gaps.
    for (int nClass = 0;; ++nClass) {
        const ITEM_STATS_STRUCT* ptStats = DataTablesGetItemStats(nClass);
        if (!ptStats) {
            break;
        }
        tFootprints.insert({ptStats->bInvWidth, ptStats->bInvHeight});
        tBodyLocs.insert({ptStats->bBodyLoc1, ptStats->bBodyLoc2});
        // All three values must meet in one item; three items with one each would not do.
        bAutoBelt |= ptStats->bBelt && ptStats->bUseable && ptStats->bAutoBelt;
        bSocketed |= ptStats->bHasInv && ptStats->bGemSockets > 0;
        // Both locations are looked at, since an item may name a drawn one in either. An alternate
        // code of 0 means there is none to check.
        for (uint8_t bLoc : {ptStats->bBodyLoc1, ptStats->bBodyLoc2}) {
            if (bLoc == 1 || bLoc == 4 || bLoc == 5) {
                EXPECT_NE(InventoryFindComponentToken(ptStats->dwCode), 0) << "class " << nClass;
                if (ptStats->dwAlternateGfx) {
                    EXPECT_NE(InventoryFindComponentToken(ptStats->dwAlternateGfx), 0) << "class " << nClass;
                }
            }
        }
    }
    // The first element is spelled as std::pair so that the list's type can be deduced.
    for (std::pair<int, int> t : {std::pair{1, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {2, 4}}) {
        EXPECT_EQ(tFootprints.count(t), 1u) << t.first << " x " << t.second;
    }
    // Order matters: {4, 5} and {5, 4} are separate pairs and both must occur.
    for (std::pair<int, int> t : {std::pair{1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 4}, {6, 7}, {8, 8}, {9, 9}, {10, 10}}) {
        EXPECT_EQ(tBodyLocs.count(t), 1u) << t.first << " and " << t.second;
    }
    EXPECT_TRUE(bAutoBelt);
    EXPECT_TRUE(bSocketed);
    // Reached even after a failure, because the checks above are EXPECT and do not leave the test.
    DataTablesFreeAll();
}

}  // namespace
