/* The inventory layout and belts tables: the data set through the manager,
 * the column names, the copies the getters hand out and their fatal
 * checks at and past the ends. */
#include <gtest/gtest.h>

#include <string>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/InvTbls.h"
#include "Excel/Excel.h"
#include "Exports/Exports.h"
#include "support/TestHost.h"

namespace {

// Checks the inventory layout and belt tables by loading them and reading rows back through
// getters that fill a struct the caller passes in. The tables are shared global state: the fixture
// loads both from text built here and frees both after each of its tests, while the first data set
// test goes through the manager's load-all and free-all. The column and ordinal tests need no
// loaded rows. Failed bounds are recognised by the text of the assertion plus one of the two
// source names below, so a changed expression in a getter shows up here.
constexpr const char* kInvSource = "DATATBLS\\InvTbls";
constexpr const char* kBeltSource = "DATATBLS\\BeltTbls";

// Takes the loader as a parameter, so both tables share one path into their modules. The length is
// the text's own size and counts no terminator. Nothing is freed here; the caller pairs each load
// with that table's free.
template <typename LOADER>
void sLoad(LOADER pfnLoader, const std::string& sText) {
    pfnLoader(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()));
}

/* Two inventory rows: gridRows 4 and gridCols 10 in row 0, every box's
 * left edge its prefix number x 100 plus the row, the belt box's width 7. */
std::string sInventoryText() {
    // The position in this list is the slot number that the getters are later asked for. Belt has
    // to stay at index 7, because the width cell below is chosen by that index.
    const char* aszPrefixes[] = {"rArm", "torso", "lArm", "head", "neck", "rHand", "lHand", "belt", "feet", "gloves"};
    // No right edge is named for the grid, which is what lets the grid test see 0 for a column the
    // file lacks.
    std::string sHeader = "invLeft\tinvBottom\tgridRows\tgridCols\tgridLeft\tgridBoxHeight";
    for (const char* sz : aszPrefixes) {
        sHeader += std::string("\t") + sz + "Left\t" + sz + "Width";
    }
    std::string sText = sHeader + "\r\n";
    for (int nRow = 0; nRow < 2; ++nRow) {
        // Cells follow the header's order. Row 0 starts 10, -5, 4, 10 and row 1 starts 11, -5, 8,
        // 6, so the two rows can be told apart by their left edge and by both counts.
        sText += std::to_string(10 + nRow) + "\t-5\t" + (nRow ? "8" : "4") + "\t" + (nRow ? "6" : "10") + "\t337\t29";
        for (int n = 0; n < 10; ++n) {
            // Slot 3 of row 1 gets left edge 301 and width 1; slot 7 of row 0 gets 700 and 7. A
            // slot read from the wrong prefix or the wrong row therefore gives a different left
            // edge.
            sText += std::string("\t") + std::to_string(n * 100 + nRow) + "\t" + (n == 7 ? "7" : "1");
        }
        sText += "\r\n";
    }
    return sText;
}

/* Two belt rows with numboxes 12 and 16, boxes 1 to 12 only in the file:
 * box n's left edge n, its bottom edge -n. */
std::string sBeltText() {
    std::string sText = "numboxes";
    // The columns stop at box 12 even for the row that claims 16 boxes, which leaves boxes 13 to
    // 16 without data.
    for (int n = 1; n <= 12; ++n) {
        sText += std::string("\tbox") + std::to_string(n) + "left\tbox" + std::to_string(n) + "bottom";
    }
    sText += "\r\n";
    for (int nRow = 0; nRow < 2; ++nRow) {
        sText += nRow ? "16" : "12";
        for (int n = 1; n <= 12; ++n) {
            // The row moves the left edge but not the bottom one: box 1 is 1 and -1 in row 0, 101
            // and -1 in row 1.
            sText += std::string("\t") + std::to_string(n + nRow * 100) + "\t" + std::to_string(-n);
        }
        sText += "\r\n";
    }
    return sText;
}

// Holds both synthetic tables loaded for the length of one test. A test may free the belts itself,
// as the last one does, so the free in TearDown has to accept a table that is already gone.
class LayoutTables : public ::testing::Test {
protected:
    void SetUp() override {
        sLoad(DataTablesLoadInventory, sInventoryText());
        sLoad(DataTablesLoadBelts, sBeltText());
    }
    void TearDown() override {
        DataTablesFreeInventory();
        DataTablesFreeBelts();
    }
};

}  // namespace

TEST(LayoutTablesDataSet, TheManagerLoadsBothAndFreesThem) {
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    // Taken after the mount and the strings are set up, so whatever those hold is in both counts
    // and the comparison sees just the tables.
    const uint32_t dwBlocksBefore = TovikPoolGetLiveBlocks(nullptr);
    DataTablesLoadAll(nullptr, 0, 0);
    for (int nRow = 0; nRow < 12; ++nRow) {
        SCOPED_TRACE(nRow);
        // Starts zeroed for each row, so a getter that wrote nothing would fail the lower bounds
        // of 1.
        INVENTORY_GRID_STRUCT tGrid{};
        DataTablesGetInventoryGrid(nRow, &tGrid);
        EXPECT_GE(tGrid.bGridRows, 1);
        EXPECT_LE(tGrid.bGridRows, 10) << "the width";
        EXPECT_GE(tGrid.bGridCols, 1);
        EXPECT_LE(tGrid.bGridCols, 8) << "the height: a saved item keeps rows 0 to 7";
    }
    INVENTORY_GRID_STRUCT tGrid{};
    DataTablesGetInventoryGrid(0, &tGrid);
    EXPECT_EQ(tGrid.bGridRows, 10) << "a player's page is 10 wide";
    EXPECT_EQ(tGrid.bGridCols, 4) << "and 4 high";
    // Indexed by belt row, 0 to 6.
    const int anBoxes[] = {8, 8, 4, 12, 12, 16, 16};
    for (int nRow = 0; nRow < 7; ++nRow) {
        BELT_INIT_STATS_STRUCT tBelt{};
        DataTablesGetBeltInitStats(nRow, &tBelt);
        EXPECT_EQ(tBelt.bNumBoxes, anBoxes[nRow]) << nRow;
    }
    DataTablesFreeAll();
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), dwBlocksBefore);
    // With the table freed, the check on the table pointer must stop the call. An absent row in a
    // loaded table stops on ptStats instead.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetInventoryGrid(0, &tGrid), "sgptInventoryInitStats", kInvSource);
}

TEST(LayoutTablesDataSet, EveryFileHasEveryColumnWithItsExactCase) {
    // The belt count of 65 is one numboxes column plus four edges for each of 16 boxes: 1 + 16 x
    // 4.
    const struct {
        const char* szTable;
        const EXCEL_FIELD_STRUCT* ptFields;
        int nColumns;
        const char* szFirst;
        const char* szLast;
    } atCases[] = {
        {"inventory", DataTablesGetInventoryFields(), 72, "invLeft", "glovesHeight"},
        {"belts", DataTablesGetBeltFields(), 65, "numboxes", "box16bottom"},
    };
    for (const auto& t : atCases) {
        SCOPED_TRACE(t.szTable);
        const std::string sText = quorltest::ReadHostFile(
            quorltest::GeneratedDataRoot().append("/DATA/GLOBAL/EXCEL/").append(t.szTable).append(".txt"));
        // Tabs on both ends let the first and last names be searched like the others, and they
        // force whole-name matches: a search for numbox would not be satisfied by numboxes.
        const std::string sHeader = std::string("\t").append(sText, 0, sText.find("\r\n")).append("\t");
        int nColumns = 0;
        // Trails the loop by one, because the terminating entry is not a column. It stays null for
        // an empty list, hence the ASSERT before its name is read.
        const EXCEL_FIELD_STRUCT* ptLast = nullptr;
        for (const EXCEL_FIELD_STRUCT* pt = t.ptFields; pt->nType != EXCEL_TYPE_END; ++pt, ++nColumns) {
            EXPECT_NE(sHeader.find(std::string("\t") + pt->szName + "\t"), std::string::npos) << pt->szName;
            ptLast = pt;
        }
        EXPECT_EQ(nColumns, t.nColumns);
        EXPECT_STREQ(t.ptFields->szName, t.szFirst);
        ASSERT_NE(ptLast, nullptr);
        EXPECT_STREQ(ptLast->szName, t.szLast);
    }
}

TEST(LayoutTablesDataSet, TheFiveGettersAreExportedByTheirOrdinals) {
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

TEST_F(LayoutTables, TheGridCopyHandsOutItsTwoCountBytesFirstAsStored) {
    INVENTORY_GRID_STRUCT tGrid{};
    DataTablesGetInventoryGrid(0, &tGrid);
    EXPECT_EQ(tGrid.bGridRows, 4);
    EXPECT_EQ(tGrid.bGridCols, 10);
    // Reading raw bytes pins the two counts to offsets 0 and 1, which the named members alone
    // would not show.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&tGrid)[0], 4);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&tGrid)[1], 10);
    EXPECT_EQ(tGrid.nLeft, 337);
    EXPECT_EQ(tGrid.bBoxHeight, 29);
    EXPECT_EQ(tGrid.nRight, 0) << "a column the file lacks is 0";
    INVENTORY_RECT_STRUCT tRect{};
    DataTablesGetInventoryRect(1, &tRect);
    EXPECT_EQ(tRect.nLeft, 11);
    EXPECT_EQ(tRect.nBottom, -5) << "dwords are signed";
}

TEST_F(LayoutTables, EachSlotComesFromItsOwnPrefixAndSevenIsTheBelt) {
    for (int nRow = 0; nRow < 2; ++nRow) {
        for (int nSlot = 0; nSlot < NUM_INVENTORY_SLOTS; ++nSlot) {
            INVENTORY_SLOT_STRUCT tSlot{};
            DataTablesGetInventorySlot(nRow, &tSlot, nSlot);
            EXPECT_EQ(tSlot.nLeft, nSlot * 100 + nRow) << nRow << " " << nSlot;
            EXPECT_EQ(tSlot.bWidth, nSlot == INVENTORY_SLOT_BELT ? 7 : 1);
        }
    }
}

TEST_F(LayoutTables, ABeltKeepsSixteenBoxesAndThoseWithoutColumnsAreZero) {
    BELT_INIT_STATS_STRUCT tBelt{};
    DataTablesGetBeltInitStats(0, &tBelt);
    EXPECT_EQ(tBelt.bNumBoxes, 12);
    EXPECT_EQ(tBelt.tBoxes[11].nLeft, 12);
    EXPECT_EQ(tBelt.tBoxes[11].nBottom, -12);
    for (int nBox = 12; nBox < NUM_BELT_BOXES; ++nBox) {
        // Filled with ones beforehand, so the zeros below must have been written by the getter.
        BELT_RECT_STRUCT tBox{1, 1, 1, 1};
        DataTablesGetBeltBox(0, &tBox, nBox);
        EXPECT_EQ(tBox.nLeft, 0);
        EXPECT_EQ(tBox.nBottom, 0);
    }
    BELT_RECT_STRUCT tBox{};
    // Box numbers count from 0 here and from 1 in the file, so box 0 of row 1 is the file's box1:
    // left edge 1 + 100.
    DataTablesGetBeltBox(1, &tBox, 0);
    EXPECT_EQ(tBox.nLeft, 101);
    EXPECT_EQ(tBox.nRight, 0);
}

TEST_F(LayoutTables, RowsAndBoxesOutsideTheTablesEndTheProcess) {
    INVENTORY_GRID_STRUCT tGrid{};
    INVENTORY_RECT_STRUCT tRect{};
    INVENTORY_SLOT_STRUCT tSlot{};
    BELT_INIT_STATS_STRUCT tBelt{};
    BELT_RECT_STRUCT tBox{};
    // Two rows are loaded, so 2 is the first row past the end. A bad slot in a good row has its
    // own check, ptBodyStats.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetInventoryGrid(2, &tGrid), "ptStats", kInvSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetInventoryRect(-1, &tRect), "ptStats", kInvSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetInventorySlot(2, &tSlot, 0), "ptStats", kInvSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetInventorySlot(0, &tSlot, 10), "ptBodyStats", kInvSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetInventorySlot(0, &tSlot, -1), "ptBodyStats", kInvSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetBeltInitStats(2, &tBelt), "sgptBeltInitStats + nIndex", kBeltSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetBeltInitStats(-1, &tBelt), "sgptBeltInitStats + nIndex", kBeltSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetBeltBox(2, &tBox, 0), "sgptBeltInitStats + nIndex", kBeltSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetBeltBox(0, &tBox, 16), "ptBoxStats", kBeltSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetBeltBox(0, &tBox, -1), "ptBoxStats", kBeltSource);
    DataTablesFreeBelts();
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetBeltBox(0, &tBox, 0), "sgptBeltInitStats", kBeltSource);
    // With no table and index 0 the row address itself is null, so this getter stops on the same
    // expression as for a bad row, while the box getter above names the table pointer.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetBeltInitStats(0, &tBelt), "sgptBeltInitStats + nIndex", kBeltSource);
}
