/* The inventory and belt layout tables: their loads from the generated data
 * set and from small files written here, the copies the getters hand out,
 * and each getter's assertions at and past the ends of its table. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/InvTbls.h"
#include "Excel/Excel.h"
#include "Exports/Exports.h"
#include "TableKit.h"
#include "support/TestHost.h"

namespace {

constexpr const char* kInvSource = "DATATBLS\\InvTbls";
constexpr const char* kBeltSource = "DATATBLS\\BeltTbls";

/* A table of nRows rows: the header's cells, then each row's cells from
 * fnCell (row, column name). */
std::string sTable(const std::vector<std::string>& vColumns, int nRows,
                   const std::function<std::string(int, const std::string&)>& fnCell) {
    std::string sText;
    for (size_t n = 0; n < vColumns.size(); ++n) {
        sText.append(n ? "\t" : "").append(vColumns[n]);
    }
    sText.append("\r\n");
    for (int nRow = 0; nRow < nRows; ++nRow) {
        for (size_t n = 0; n < vColumns.size(); ++n) {
            sText.append(n ? "\t" : "").append(fnCell(nRow, vColumns[n]));
        }
        sText.append("\r\n");
    }
    return sText;
}

template <typename LOADER>
void sLoad(LOADER pfnLoader, const std::string& sText) {
    pfnLoader(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()));
}

/* Every column of a descriptor list. */
std::vector<std::string> sColumns(const EXCEL_FIELD_STRUCT* ptFields) {
    std::vector<std::string> vColumns;
    for (const EXCEL_FIELD_STRUCT* pt = ptFields; pt->nType != EXCEL_TYPE_END; ++pt) {
        vColumns.push_back(pt->szName);
    }
    return vColumns;
}

/* ---- The data set, through the manager ------------------------------------------- */

TEST(InventoryTablesDataSet, TheManagerLoadsBothAndFreesThem) {
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    const uint32_t dwBlocksBefore = TovikPoolGetLiveBlocks(nullptr);
    DataTablesLoadAll(nullptr, 0, 0);
    EXPECT_EQ(DataTablesGetInventoryCount(), datagen::kNumInventoryLayouts);
    EXPECT_EQ(DataTablesGetBeltCount(), datagen::kNumBelts);

    /* The generator's rows: a class page 10 wide and 4 high, its belt box
     * two cells wide at (458, 181), and belt row 2 with 4 boxes of 16. */
    INVENTORY_RECT_STRUCT tRect{};
    DataTablesGetInventoryRect(0, &tRect);
    EXPECT_EQ(tRect.nLeft, 320);
    EXPECT_EQ(tRect.nRight, 640);
    EXPECT_EQ(tRect.nBottom, 432);
    INVENTORY_GRID_STRUCT tGrid{};
    DataTablesGetInventoryGrid(0, &tGrid);
    EXPECT_EQ(tGrid.bGridRows, 10);
    EXPECT_EQ(tGrid.bGridCols, 4);
    EXPECT_EQ(tGrid.nGridRight, 337 + 10 * 29);
    EXPECT_EQ(tGrid.nGridBottom, 256 + 4 * 29);
    EXPECT_EQ(tGrid.bGridBoxHeight, 29);
    for (int32_t nRow = 0; nRow < datagen::kNumInventoryLayouts; ++nRow) {
        DataTablesGetInventoryGrid(nRow, &tGrid);
        EXPECT_LE(tGrid.bGridRows, 10) << nRow;
        EXPECT_LE(tGrid.bGridCols, 8) << nRow << ": no grid is higher than 8 cells";
    }
    INVENTORY_SLOT_STRUCT tSlot{};
    DataTablesGetInventorySlot(datagen::kNumInventoryLayouts - 1, &tSlot, INVENTORY_SLOT_BELT);
    EXPECT_EQ(tSlot.nLeft, 458);
    EXPECT_EQ(tSlot.nRight, 458 + 2 * 29);
    EXPECT_EQ(tSlot.nTop, 181);
    EXPECT_EQ(tSlot.nBottom, 181 + 29);
    EXPECT_EQ(tSlot.bWidth, 2);
    EXPECT_EQ(tSlot.bHeight, 1);
    DataTablesGetInventorySlot(0, &tSlot, INVENTORY_SLOT_GLOVES);
    EXPECT_EQ(tSlot.nLeft, 341);
    EXPECT_EQ(tSlot.nTop, 178);
    BELT_INIT_STATS_STRUCT tBelt{};
    DataTablesGetBeltInitStats(2, &tBelt);
    EXPECT_EQ(tBelt.bNumBoxes, 4);
    EXPECT_EQ(tBelt.tBoxes[15].nLeft, 422 + 3 * 31) << "every belt row carries all sixteen boxes";
    EXPECT_EQ(tBelt.tBoxes[15].nTop, 440 - 3 * 32);
    BELT_RECT_STRUCT tBox{};
    DataTablesGetBeltBox(datagen::kNumBelts - 1, &tBox, 5);
    EXPECT_EQ(tBox.nLeft, 422 + 31);
    EXPECT_EQ(tBox.nRight, 451 + 31);
    EXPECT_EQ(tBox.nTop, 440 - 32);
    EXPECT_EQ(tBox.nBottom, 469 - 32);

    DataTablesFreeAll();
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), dwBlocksBefore);
    EXPECT_EQ(DataTablesGetInventoryCount(), 0);
    EXPECT_EQ(DataTablesGetBeltCount(), 0);
}

TEST(InventoryTablesDataSet, EveryFileHasEveryColumnTheLoaderReadsInItsExactCase) {
    const struct {
        const char* szTable;
        const EXCEL_FIELD_STRUCT* ptFields;
        size_t nColumns;
        std::vector<std::string> vSome;
    } atCases[] = {
        {"inventory", DataTablesGetInventoryFields(), 72, {"invLeft", "gridRows", "rArmLeft", "lHandHeight", "glovesHeight"}},
        {"belts", DataTablesGetBeltFields(), 65, {"numboxes", "box1left", "box16bottom"}},
    };
    for (const auto& t : atCases) {
        SCOPED_TRACE(t.szTable);
        const std::string sText = quorltest::ReadHostFile(
            quorltest::GeneratedDataRoot().append("/DATA/GLOBAL/EXCEL/").append(t.szTable).append(".txt"));
        const std::string sHeader = std::string("\t").append(sText, 0, sText.find("\r\n")).append("\t");
        std::vector<std::string> vColumns = sColumns(t.ptFields);
        for (const std::string& sColumn : vColumns) {
            EXPECT_NE(sHeader.find("\t" + sColumn + "\t"), std::string::npos) << sColumn;
        }
        EXPECT_EQ(vColumns.size(), t.nColumns);
        for (const std::string& sColumn : t.vSome) {
            EXPECT_NE(std::find(vColumns.begin(), vColumns.end(), sColumn), vColumns.end()) << sColumn;
        }
    }
}

TEST(InventoryTablesDataSet, TheFiveGettersAreExportedByTheirOrdinals) {
    const struct {
        uint32_t dwOrdinal;
        void* pfnAddress;
    } atCases[] = {
        {10602, reinterpret_cast<void*>(&DataTablesGetInventoryRect)},
        {10603, reinterpret_cast<void*>(&DataTablesGetInventoryGrid)},
        {10604, reinterpret_cast<void*>(&DataTablesGetInventorySlot)},
        {10605, reinterpret_cast<void*>(&DataTablesGetBeltInitStats)},
        {10606, reinterpret_cast<void*>(&DataTablesGetBeltBox)},
    };
    for (const auto& t : atCases) {
        EXPECT_EQ(QuorlGetProcByOrdinal(t.dwOrdinal), t.pfnAddress) << t.dwOrdinal;
    }
}

/* ---- Small files ------------------------------------------------------------------ */

/* Inventory rows whose every value is 1000 x (row + 1) + the column's place
 * in the list, bytes the row and the place; gridRows 4 and gridCols 10. */
std::string sInventories(int nRows) {
    std::vector<std::string> vColumns = sColumns(DataTablesGetInventoryFields());
    return sTable(vColumns, nRows, [vColumns](int nRow, const std::string& sColumn) -> std::string {
        if (sColumn == "gridRows") {
            return "4";
        }
        if (sColumn == "gridCols") {
            return "10";
        }
        size_t nPlace = static_cast<size_t>(std::find(vColumns.begin(), vColumns.end(), sColumn) - vColumns.begin());
        bool bByte = sColumn.ends_with("Width") || sColumn.ends_with("Height");
        return std::to_string(bByte ? nRow * 10 + static_cast<int>(nPlace % 10) : 1000 * (nRow + 1) + static_cast<int>(nPlace));
    });
}

TEST(InventoryTables, TheGridCopyBeginsWithItsTwoCountBytes) {
    sLoad(DataTablesLoadInventory, sInventories(3));
    INVENTORY_GRID_STRUCT tGrid;
    std::memset(&tGrid, 0xEE, sizeof(tGrid));
    DataTablesGetInventoryGrid(2, &tGrid);
    uint8_t abBytes[2];
    std::memcpy(abBytes, &tGrid, 2);
    EXPECT_EQ(abBytes[0], 4);
    EXPECT_EQ(abBytes[1], 10);
    EXPECT_EQ(tGrid.nGridLeft, 3000 + 6);
    EXPECT_EQ(tGrid.nGridBottom, 3000 + 9);

    INVENTORY_RECT_STRUCT tRect{};
    DataTablesGetInventoryRect(1, &tRect);
    EXPECT_EQ(tRect.nLeft, 2000);
    EXPECT_EQ(tRect.nBottom, 2003);

    /* Box 7 is the belt box: the columns with the prefix belt, places 54
     * to 59 of the list. */
    INVENTORY_SLOT_STRUCT tSlot{};
    DataTablesGetInventorySlot(1, &tSlot, INVENTORY_SLOT_BELT);
    EXPECT_EQ(tSlot.nLeft, 2000 + 54);
    EXPECT_EQ(tSlot.nBottom, 2000 + 57);
    EXPECT_EQ(tSlot.bWidth, 18);
    EXPECT_EQ(tSlot.bHeight, 19);
    DataTablesGetInventorySlot(0, &tSlot, INVENTORY_SLOT_RARM);
    EXPECT_EQ(tSlot.nLeft, 1000 + 12);
    DataTablesGetInventorySlot(0, &tSlot, INVENTORY_SLOT_GLOVES);
    EXPECT_EQ(tSlot.nLeft, 1000 + 66);
    EXPECT_EQ(tSlot.bHeight, 1);
    DataTablesFreeInventory();
    DataTablesFreeInventory();
}

TEST(InventoryTables, ABeltOfTwelveBoxesCarriesSixteenAndBoxesWithoutColumnsAreZero) {
    std::vector<std::string> vColumns{"numboxes"};
    for (int n = 1; n <= 12; ++n) {
        for (const char* szEdge : {"left", "right", "top", "bottom"}) {
            vColumns.push_back("box" + std::to_string(n) + szEdge);
        }
    }
    sLoad(DataTablesLoadBelts, sTable(vColumns, 2, [](int nRow, const std::string& sColumn) -> std::string {
              return sColumn == "numboxes" ? "12" : std::to_string(100 * nRow + static_cast<int>(sColumn.size()));
          }));
    BELT_INIT_STATS_STRUCT tBelt;
    std::memset(&tBelt, 0xEE, sizeof(tBelt));
    DataTablesGetBeltInitStats(1, &tBelt);
    EXPECT_EQ(tBelt.bNumBoxes, 12);
    EXPECT_EQ(tBelt.tBoxes[0].nLeft, 100 + 8);
    EXPECT_EQ(tBelt.tBoxes[11].nBottom, 100 + 11);
    for (int nBox = 12; nBox < NUM_BELT_BOXES; ++nBox) {
        EXPECT_EQ(tBelt.tBoxes[nBox].nLeft | tBelt.tBoxes[nBox].nRight | tBelt.tBoxes[nBox].nTop |
                      tBelt.tBoxes[nBox].nBottom,
                  0)
            << nBox;
    }
    BELT_RECT_STRUCT tBox{1, 1, 1, 1};
    DataTablesGetBeltBox(0, &tBox, 15);
    EXPECT_EQ(tBox.nLeft | tBox.nRight | tBox.nTop | tBox.nBottom, 0);
    DataTablesGetBeltBox(0, &tBox, 9);
    EXPECT_EQ(tBox.nTop, 8);
    DataTablesFreeBelts();
}

TEST(InventoryTablesDeathTest, EveryInventoryGetterTestsTheTableTheRowAndTheBox) {
    INVENTORY_RECT_STRUCT tRect{};
    INVENTORY_GRID_STRUCT tGrid{};
    INVENTORY_SLOT_STRUCT tSlot{};
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetInventoryRect(0, &tRect), "sgptInventoryInitStats", kInvSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetInventoryGrid(0, &tGrid), "sgptInventoryInitStats", kInvSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetInventorySlot(0, &tSlot, 0), "sgptInventoryInitStats", kInvSource);
    sLoad(DataTablesLoadInventory, sInventories(3));
    for (int32_t nRow : {3, -1, 1000}) {
        SCOPED_TRACE(nRow);
        EXPECT_QUORL_FATAL_ASSERT(DataTablesGetInventoryRect(nRow, &tRect), "ptStats", kInvSource);
        EXPECT_QUORL_FATAL_ASSERT(DataTablesGetInventoryGrid(nRow, &tGrid), "ptStats", kInvSource);
        EXPECT_QUORL_FATAL_ASSERT(DataTablesGetInventorySlot(nRow, &tSlot, 0), "ptStats", kInvSource);
    }
    for (int32_t nBox : {NUM_INVENTORY_SLOTS, -1}) {
        EXPECT_QUORL_FATAL_ASSERT(DataTablesGetInventorySlot(2, &tSlot, nBox), "ptBodyStats", kInvSource);
    }
    DataTablesGetInventorySlot(2, &tSlot, NUM_INVENTORY_SLOTS - 1);
    DataTablesFreeInventory();
}

TEST(InventoryTablesDeathTest, EveryBeltGetterTestsTheTableTheRowAndTheBox) {
    BELT_INIT_STATS_STRUCT tBelt{};
    BELT_RECT_STRUCT tBox{};
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetBeltInitStats(0, &tBelt), "sgptBeltInitStats + nIndex", kBeltSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetBeltBox(0, &tBox, 0), "sgptBeltInitStats", kBeltSource);
    sLoad(DataTablesLoadBelts, sTable({"numboxes", "box1left"}, 2, [](int, const std::string&) { return "4"; }));
    for (int32_t nRow : {2, -1}) {
        SCOPED_TRACE(nRow);
        EXPECT_QUORL_FATAL_ASSERT(DataTablesGetBeltInitStats(nRow, &tBelt), "sgptBeltInitStats + nIndex",
                                  kBeltSource);
        EXPECT_QUORL_FATAL_ASSERT(DataTablesGetBeltBox(nRow, &tBox, 0), "sgptBeltInitStats + nIndex", kBeltSource);
    }
    for (int32_t nBox : {NUM_BELT_BOXES, -1}) {
        EXPECT_QUORL_FATAL_ASSERT(DataTablesGetBeltBox(1, &tBox, nBox), "ptBoxStats", kBeltSource);
    }
    DataTablesGetBeltBox(1, &tBox, NUM_BELT_BOXES - 1);
    DataTablesFreeBelts();
}

}  // namespace
