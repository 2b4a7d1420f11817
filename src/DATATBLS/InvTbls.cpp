/*
 * Turns the inventory and belt text tables into two arrays of fixed-size records and copies rows,
 * or parts of rows, out to callers. Two descriptor lists built at compile time tie column names to
 * byte offsets, and the shared compile step fills the arrays from them. The arrays and their row
 * counts are file-wide state: a load sets them, the getters reach them through two checked row
 * lookups, and a free resets them. A getter therefore needs its own table loaded first; the two
 * tables don't depend on each other.
 */
#include "DATATBLS/InvTbls.h"

#include <cstddef>

#include "DATATBLS/DataTblsCompile.h"
#include "Excel/Excel.h"
#include "Platform/Tovik.h"

namespace {

// Two source names live here, so neither is called sgszSourceFile; each function that asserts
// binds that name locally to the one its faults should carry.
constexpr const char* sgszInvSourceFile = "DATATBLS\\InvTbls";
constexpr const char* sgszBeltSourceFile = "DATATBLS\\BeltTbls";

/* The inventory rows and their count; the belt rows and theirs (kept to
 * refuse a row past the end). */
INVENTORY_INIT_STATS_STRUCT* sgptInventoryInitStats;
int32_t sgnNumInventoryInitStats;
BELT_INIT_STATS_STRUCT* sgptBeltInitStats;
int32_t sgnNumBeltInitStats;

using I = INVENTORY_INIT_STATS_STRUCT;
using B = BELT_INIT_STATS_STRUCT;

// The column type must match the width of the member it fills: one byte here, four bytes for
// INV_DWORD.
#define INV_BYTE(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_BYTE, 0, I, member)
#define INV_DWORD(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_DWORD, 0, I, member)

/* One body-location box's six columns, from the prefix of its names. */
#define INV_SLOT(prefix, n)                                                                                    \
    EXCEL_FIELD_STRUCT{prefix "Left", EXCEL_TYPE_DWORD, 0,                                                     \
                       static_cast<uint32_t>(offsetof(I, tSlots) + (n) * sizeof(INVENTORY_SLOT_STRUCT) +       \
                                             offsetof(INVENTORY_SLOT_STRUCT, nLeft))},                         \
        EXCEL_FIELD_STRUCT{prefix "Right", EXCEL_TYPE_DWORD, 0,                                                \
                           static_cast<uint32_t>(offsetof(I, tSlots) + (n) * sizeof(INVENTORY_SLOT_STRUCT) +   \
                                                 offsetof(INVENTORY_SLOT_STRUCT, nRight))},                    \
        EXCEL_FIELD_STRUCT{prefix "Top", EXCEL_TYPE_DWORD, 0,                                                  \
                           static_cast<uint32_t>(offsetof(I, tSlots) + (n) * sizeof(INVENTORY_SLOT_STRUCT) +   \
                                                 offsetof(INVENTORY_SLOT_STRUCT, nTop))},                      \
        EXCEL_FIELD_STRUCT{prefix "Bottom", EXCEL_TYPE_DWORD, 0,                                               \
                           static_cast<uint32_t>(offsetof(I, tSlots) + (n) * sizeof(INVENTORY_SLOT_STRUCT) +   \
                                                 offsetof(INVENTORY_SLOT_STRUCT, nBottom))},                   \
        EXCEL_FIELD_STRUCT{prefix "Width", EXCEL_TYPE_BYTE, 0,                                                 \
                           static_cast<uint32_t>(offsetof(I, tSlots) + (n) * sizeof(INVENTORY_SLOT_STRUCT) +   \
                                                 offsetof(INVENTORY_SLOT_STRUCT, bWidth))},                    \
        EXCEL_FIELD_STRUCT {                                                                                   \
        prefix "Height", EXCEL_TYPE_BYTE, 0,                                                                   \
            static_cast<uint32_t>(offsetof(I, tSlots) + (n) * sizeof(INVENTORY_SLOT_STRUCT) +                  \
                                  offsetof(INVENTORY_SLOT_STRUCT, bHeight))                                    \
    }

// The number given to INV_SLOT is the index into tSlots, and so the nSlot that callers pass. Box n
// starts n * 20 bytes into tSlots: "head" is box 3, so its "headLeft" column lands at byte 60 and
// "headWidth" 16 bytes or more after that. Reordering the boxes here changes what every slot
// number means.
constexpr auto sgtInventoryFields = ExcelFieldList(
    INV_DWORD("invLeft", tInventory.nLeft), INV_DWORD("invRight", tInventory.nRight),
    INV_DWORD("invTop", tInventory.nTop), INV_DWORD("invBottom", tInventory.nBottom),
    INV_BYTE("gridRows", tGrid.bGridRows), INV_BYTE("gridCols", tGrid.bGridCols), INV_DWORD("gridLeft", tGrid.nLeft),
    INV_DWORD("gridRight", tGrid.nRight), INV_DWORD("gridTop", tGrid.nTop), INV_DWORD("gridBottom", tGrid.nBottom),
    INV_BYTE("gridBoxWidth", tGrid.bBoxWidth), INV_BYTE("gridBoxHeight", tGrid.bBoxHeight), INV_SLOT("rArm", 0),
    INV_SLOT("torso", 1), INV_SLOT("lArm", 2), INV_SLOT("head", 3), INV_SLOT("neck", 4), INV_SLOT("rHand", 5),
    INV_SLOT("lHand", 6), INV_SLOT("belt", 7), INV_SLOT("feet", 8), INV_SLOT("gloves", 9));
// Four edges, eight grid columns and ten boxes of six columns make 72; the extra entry closes the
// list, which is passed on without a length.
static_assert(sgtInventoryFields.size() == 4 + 8 + 60 + 1, "72 columns and the end");
// -1 means that no descriptor was found unsound for a record of this size; anything else stops the
// build.
static_assert(ExcelFindUnsoundField(sgtInventoryFields.data(), sizeof(INVENTORY_INIT_STATS_STRUCT)) == -1);
// A slot's four edges and two bytes fill 18 bytes, and alignment rounds that up to 20.
static_assert(sizeof(INVENTORY_GRID_STRUCT) == 24 && sizeof(INVENTORY_SLOT_STRUCT) == 20);
static_assert(sizeof(INVENTORY_INIT_STATS_STRUCT) == 16 + 24 + 200);

// The distance from one box's edge to the same edge of the next box, 16 bytes.
constexpr uint32_t BELT_BOX_STRIDE = sizeof(BELT_RECT_STRUCT);
// The columns are grouped by edge, while the record is grouped by box, so each group steps through
// tBoxes by the stride. Column numbers start at 1 and the array at 0: the left edge of box 5 goes
// to tBoxes[4], 64 bytes past that of box 1.
constexpr auto sgtBeltFields = ExcelFieldList(
    EXCEL_FIELD("numboxes", EXCEL_TYPE_BYTE, 0, B, bNumBoxes),
    ExcelNumberedFields<"box", 1, NUM_BELT_BOXES, "left">(
        EXCEL_TYPE_DWORD, 0, offsetof(B, tBoxes) + offsetof(BELT_RECT_STRUCT, nLeft), BELT_BOX_STRIDE),
    ExcelNumberedFields<"box", 1, NUM_BELT_BOXES, "right">(
        EXCEL_TYPE_DWORD, 0, offsetof(B, tBoxes) + offsetof(BELT_RECT_STRUCT, nRight), BELT_BOX_STRIDE),
    ExcelNumberedFields<"box", 1, NUM_BELT_BOXES, "top">(EXCEL_TYPE_DWORD, 0,
                                                         offsetof(B, tBoxes) + offsetof(BELT_RECT_STRUCT, nTop),
                                                         BELT_BOX_STRIDE),
    ExcelNumberedFields<"box", 1, NUM_BELT_BOXES, "bottom">(
        EXCEL_TYPE_DWORD, 0, offsetof(B, tBoxes) + offsetof(BELT_RECT_STRUCT, nBottom), BELT_BOX_STRIDE));
static_assert(sgtBeltFields.size() == 1 + 64 + 1, "65 columns and the end");
static_assert(ExcelFindUnsoundField(sgtBeltFields.data(), sizeof(BELT_INIT_STATS_STRUCT)) == -1);
// The box count is a single byte, but the boxes start on a four-byte boundary, hence 4 + 256 = 260
// bytes a row.
static_assert(sizeof(BELT_INIT_STATS_STRUCT) == 4 + 16 * 16);

/* The inventory row: the table first, then the row number. */
const INVENTORY_INIT_STATS_STRUCT* sGetInventoryRow(int32_t nIndex) {
    constexpr const char* sgszSourceFile = sgszInvSourceFile;
    TOVIK_ASSERT(sgptInventoryInitStats);
    // The unsigned comparison refuses both ends at once: -1 becomes 4294967295, which is never
    // below the row count.
    const INVENTORY_INIT_STATS_STRUCT* ptStats =
        static_cast<uint32_t>(nIndex) < static_cast<uint32_t>(sgnNumInventoryInitStats)
            ? &sgptInventoryInitStats[nIndex]
            : nullptr;
    TOVIK_ASSERT(ptStats);
    return ptStats;
}

/* The belt row; a missing table and a row past the end fail alike. */
const BELT_INIT_STATS_STRUCT* sGetBeltRow(int32_t nIndex) {
    constexpr const char* sgszSourceFile = sgszBeltSourceFile;
    // The pointer is tested in the same condition, so one assert covers both failures.
    const bool bInside = sgptBeltInitStats && static_cast<uint32_t>(nIndex) < static_cast<uint32_t>(sgnNumBeltInitStats);
    // The text is given by hand so that the fault shows the row expression rather than the name of
    // the flag.
    TOVIK_ASSERT_TEXT(bInside, "sgptBeltInitStats + nIndex");
    return &sgptBeltInitStats[nIndex];
}

}  // namespace

extern "C" {

// Takes over pBuffer, which the compile step frees. The old pointer is overwritten, so free a
// loaded table before loading again.
void DataTablesLoadInventory(void* pBuffer, uint32_t dwSize) {
    uint32_t nRows = 0;
    sgptInventoryInitStats = static_cast<INVENTORY_INIT_STATS_STRUCT*>(
        DataTablesCompileTable(sgtInventoryFields.data(), static_cast<char*>(pBuffer), dwSize, &nRows,
                               static_cast<int32_t>(sizeof(INVENTORY_INIT_STATS_STRUCT))));
    // At least 1 here, because a table without data rows ends the process during the compile.
    sgnNumInventoryInitStats = static_cast<int32_t>(nRows);
}

// Same ownership and order as the inventory load: pBuffer is gone afterwards, and an earlier belt
// array must be freed first.
void DataTablesLoadBelts(void* pBuffer, uint32_t dwSize) {
    uint32_t nRows = 0;
    sgptBeltInitStats = static_cast<BELT_INIT_STATS_STRUCT*>(
        DataTablesCompileTable(sgtBeltFields.data(), static_cast<char*>(pBuffer), dwSize, &nRows,
                               static_cast<int32_t>(sizeof(BELT_INIT_STATS_STRUCT))));
    sgnNumBeltInitStats = static_cast<int32_t>(nRows);
}

// Works without a loaded table too, since freeing null does nothing. Clearing the pointer makes a
// later getter fail its assert instead of reading freed memory.
void DataTablesFreeInventory(void) {
    DataTablesFreeTable(sgptInventoryInitStats);
    sgptInventoryInitStats = nullptr;
    sgnNumInventoryInitStats = 0;
}

void DataTablesFreeBelts(void) {
    DataTablesFreeTable(sgptBeltInitStats);
    sgptBeltInitStats = nullptr;
    sgnNumBeltInitStats = 0;
}

// Hands out a copy, so the caller's rectangle stays valid after the table is freed.
void DataTablesGetInventoryRect(int32_t nIndex, INVENTORY_RECT_STRUCT* ptRect) {
    *ptRect = sGetInventoryRow(nIndex)->tInventory;
}

void DataTablesGetInventoryGrid(int32_t nIndex, INVENTORY_GRID_STRUCT* ptGrid) {
    *ptGrid = sGetInventoryRow(nIndex)->tGrid;
}

// Checks the table, then the row, then the slot; *ptSlot is written only once all three hold.
void DataTablesGetInventorySlot(int32_t nIndex, INVENTORY_SLOT_STRUCT* ptSlot, int32_t nSlot) {
    constexpr const char* sgszSourceFile = sgszInvSourceFile;
    const INVENTORY_INIT_STATS_STRUCT* ptStats = sGetInventoryRow(nIndex);
    // Slots run from 0 (rArm) to 9 (gloves); a negative number wraps to a large unsigned one and
    // gives null.
    const INVENTORY_SLOT_STRUCT* ptBodyStats =
        static_cast<uint32_t>(nSlot) < NUM_INVENTORY_SLOTS ? &ptStats->tSlots[nSlot] : nullptr;
    TOVIK_ASSERT(ptBodyStats);
    *ptSlot = *ptBodyStats;
}

void DataTablesGetBeltInitStats(int32_t nIndex, BELT_INIT_STATS_STRUCT* ptBelt) { *ptBelt = *sGetBeltRow(nIndex); }

// nBox counts from 0, so box 0 holds the columns numbered 1.
void DataTablesGetBeltBox(int32_t nIndex, BELT_RECT_STRUCT* ptBox, int32_t nBox) {
    constexpr const char* sgszSourceFile = sgszBeltSourceFile;
    // Tested ahead of the row lookup so that a missing table gets a fault of its own, apart from a
    // bad row number.
    TOVIK_ASSERT(sgptBeltInitStats);
    const BELT_INIT_STATS_STRUCT* ptStats = sGetBeltRow(nIndex);
    // The limit is the record's 16 boxes, not the row's bNumBoxes; a caller that wants only the
    // counted boxes compares with that itself.
    const BELT_RECT_STRUCT* ptBoxStats = static_cast<uint32_t>(nBox) < NUM_BELT_BOXES ? &ptStats->tBoxes[nBox] : nullptr;
    TOVIK_ASSERT(ptBoxStats);
    *ptBox = *ptBoxStats;
}

}  // extern "C"

// Points at constant static data that needs no load and must not be freed; walk it up to its end
// entry.
const EXCEL_FIELD_STRUCT* DataTablesGetInventoryFields() { return sgtInventoryFields.data(); }
const EXCEL_FIELD_STRUCT* DataTablesGetBeltFields() { return sgtBeltFields.data(); }
