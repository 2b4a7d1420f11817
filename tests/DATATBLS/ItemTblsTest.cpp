/* The item stat cost table: its load from the generated data set, its row
 * count and its getter's bounds. */
#include <gtest/gtest.h>

#include <string>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/ItemTbls.h"
#include "support/TestHost.h"

namespace {

// Checks the stat cost table through two routes. One test mounts the generated data set and lets
// DataTablesLoadAll fill the table; the others build text with sStatCosts and hand it over through
// sLoad. The tests share the one loaded table, so each that loads it also frees it and looks for
// null afterwards.
constexpr const char* kSource = "DATATBLS\\ItemTbls";

std::string sStatCosts(int nRows) {
    std::string sText = "divide\tmultiply\tadd\tItemSpecific\r\n";
    for (int nRow = 0; nRow < nRows; ++nRow) {
        // The add cell carries the row number, so a lookup shows which row it reached: stat 178
        // must read 178.
        sText += "1\t2\t" + std::to_string(nRow) + "\t0\r\n";
    }
    return sText;
}

void sLoad(const std::string& sText) {
    DataTablesLoadItemStatCost(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()));
}

TEST(ItemStatCosts, TheDataSetsTableLoadsWithTheManager) {
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    EXPECT_EQ(DataTablesGetItemStatCost(0), nullptr) << "nothing before the load";
    DataTablesLoadAll(nullptr, 0, 0);
    /* The generator's rows: divide 1024 every seventh row, else 256;
     * multiply 128 + row mod 64; add row x 3 mod 200; stats 100 to 119
     * item-specific. */
    struct Case {
        int nStat;
        int32_t nDivide, nMultiply, nAdd, nItemSpecific;
    };
    // Stat 119 is 7 x 17, hence divide 1024; multiply is 128 + 55 = 183, and add is 357 mod 200 =
    // 157.
    const Case atCases[] = {
        {0, 1024, 128, 0, 0},  {1, 256, 129, 3, 0},     {99, 256, 163, 97, 0},
        {100, 256, 164, 100, 1}, {119, 1024, 183, 157, 1}, {120, 256, 184, 160, 0},
        {NUM_STATS - 1, 256, 178, 134, 0},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.nStat);
        const ITEM_STAT_COST_STRUCT* ptRow = DataTablesGetItemStatCost(tCase.nStat);
        ASSERT_NE(ptRow, nullptr);
        EXPECT_EQ(ptRow->nDivide, tCase.nDivide);
        EXPECT_EQ(ptRow->nMultiply, tCase.nMultiply);
        EXPECT_EQ(ptRow->nAdd, tCase.nAdd);
        EXPECT_EQ(ptRow->nItemSpecific, tCase.nItemSpecific);
    }
    for (int nStat : {-1, NUM_STATS, 0x7FFFFFFF}) {
        EXPECT_EQ(DataTablesGetItemStatCost(nStat), nullptr) << nStat;
    }
    DataTablesFreeAll();
    EXPECT_EQ(DataTablesGetItemStatCost(0), nullptr) << "nothing points into the freed rows";
}

TEST(ItemStatCosts, AFreeWithoutALoadIsHarmless) {
    // A free must cope with no table, here before the first load and again right after another
    // free.
    DataTablesFreeItemStatCost();
    sLoad(sStatCosts(NUM_STATS));
    EXPECT_EQ(DataTablesGetItemStatCost(178)->nAdd, 178);
    DataTablesFreeItemStatCost();
    DataTablesFreeItemStatCost();
    EXPECT_EQ(DataTablesGetItemStatCost(178), nullptr);
}

using ItemStatCostsDeathTest = ::testing::Test;

TEST(ItemStatCostsDeathTest, ExactlyOneRowPerStat) {
    // One row short and one row over, since the check is for equality and not for a minimum.
    EXPECT_QUORL_FATAL_ASSERT(sLoad(sStatCosts(NUM_STATS - 1)), "nSize == NUM_STATS", kSource);
    EXPECT_QUORL_FATAL_ASSERT(sLoad(sStatCosts(NUM_STATS + 1)), "nSize == NUM_STATS", kSource);
}

}  // namespace
