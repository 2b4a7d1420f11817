#include "DATATBLS/InvTbls.h"

#include <cstddef>

#include "DATATBLS/DataTblsCompile.h"
#include "Excel/Excel.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\InvTbls";

using I = INVENTORY_INIT_STATS_STRUCT;
using S = INVENTORY_SLOT_STRUCT;

#define INV_DWORD(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_DWORD, 0, I, member)
#define INV_BYTE(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_BYTE, 0, I, member)
/* The six columns of body-location box n, named by its prefix. */
#define INV_SLOT_FIELD(szPrefix, szColumn, nSlot, nType, member) \
    EXCEL_FIELD_STRUCT { szPrefix szColumn, (nType), 0, static_cast<uint32_t>(offsetof(I, tSlots) + (nSlot) * sizeof(S) + offsetof(S, member)) }
#define INV_SLOT(szPrefix, nSlot)                                                                              \
    INV_SLOT_FIELD(szPrefix, "Left", nSlot, EXCEL_TYPE_DWORD, nLeft),                                          \
        INV_SLOT_FIELD(szPrefix, "Right", nSlot, EXCEL_TYPE_DWORD, nRight),                                    \
        INV_SLOT_FIELD(szPrefix, "Top", nSlot, EXCEL_TYPE_DWORD, nTop),                                        \
        INV_SLOT_FIELD(szPrefix, "Bottom", nSlot, EXCEL_TYPE_DWORD, nBottom),                                  \
        INV_SLOT_FIELD(szPrefix, "Width", nSlot, EXCEL_TYPE_BYTE, bWidth),                                     \
        INV_SLOT_FIELD(szPrefix, "Height", nSlot, EXCEL_TYPE_BYTE, bHeight)

constexpr auto sgtInventoryFields = ExcelFieldList(
    INV_DWORD("invLeft", tInventory.nLeft), INV_DWORD("invRight", tInventory.nRight),
    INV_DWORD("invTop", tInventory.nTop), INV_DWORD("invBottom", tInventory.nBottom),
    INV_BYTE("gridRows", tGrid.bGridRows), INV_BYTE("gridCols", tGrid.bGridCols),
    INV_DWORD("gridLeft", tGrid.nGridLeft), INV_DWORD("gridRight", tGrid.nGridRight),
    INV_DWORD("gridTop", tGrid.nGridTop), INV_DWORD("gridBottom", tGrid.nGridBottom),
    INV_BYTE("gridBoxWidth", tGrid.bGridBoxWidth), INV_BYTE("gridBoxHeight", tGrid.bGridBoxHeight),
    INV_SLOT("rArm", INVENTORY_SLOT_RARM), INV_SLOT("torso", INVENTORY_SLOT_TORSO),
    INV_SLOT("lArm", INVENTORY_SLOT_LARM), INV_SLOT("head", INVENTORY_SLOT_HEAD),
    INV_SLOT("neck", INVENTORY_SLOT_NECK), INV_SLOT("rHand", INVENTORY_SLOT_RHAND),
    INV_SLOT("lHand", INVENTORY_SLOT_LHAND), INV_SLOT("belt", INVENTORY_SLOT_BELT),
    INV_SLOT("feet", INVENTORY_SLOT_FEET), INV_SLOT("gloves", INVENTORY_SLOT_GLOVES));
static_assert(sgtInventoryFields.size() == 12 + 6 * NUM_INVENTORY_SLOTS + 1, "72 columns and the end");
static_assert(ExcelFindUnsoundField(sgtInventoryFields.data(), sizeof(I)) == -1);

/* The rows and their count. */
INVENTORY_INIT_STATS_STRUCT* sgptInventoryInitStats = nullptr;
int32_t sgnInventoryInitStats = 0;

/* The row, after the table and row assertions. */
const INVENTORY_INIT_STATS_STRUCT* sInventoryRow(int32_t nIndex) {
    TOVIK_ASSERT_TEXT(sgptInventoryInitStats, "sgptInventoryInitStats");
    const INVENTORY_INIT_STATS_STRUCT* ptStats = static_cast<uint32_t>(nIndex) <
                                                         static_cast<uint32_t>(sgnInventoryInitStats)
                                                     ? &sgptInventoryInitStats[nIndex]
                                                     : nullptr;
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    return ptStats;
}

}  // namespace

extern "C" {

void DataTablesLoadInventory(void* pBuffer, uint32_t dwSize) {
    uint32_t nRows = 0;
    sgptInventoryInitStats = static_cast<INVENTORY_INIT_STATS_STRUCT*>(DataTablesCompileTable(
        sgtInventoryFields.data(), static_cast<char*>(pBuffer), dwSize, &nRows, static_cast<int32_t>(sizeof(I))));
    sgnInventoryInitStats = static_cast<int32_t>(nRows);
}

void DataTablesFreeInventory(void) {
    DataTablesFreeTable(sgptInventoryInitStats);
    sgptInventoryInitStats = nullptr;
    sgnInventoryInitStats = 0;
}

void DataTablesGetInventoryRect(int32_t nIndex, INVENTORY_RECT_STRUCT* ptRect) {
    const INVENTORY_INIT_STATS_STRUCT* ptStats = sInventoryRow(nIndex);
    TOVIK_ASSERT(ptRect);
    *ptRect = ptStats->tInventory;
}

void DataTablesGetInventoryGrid(int32_t nIndex, INVENTORY_GRID_STRUCT* ptGrid) {
    const INVENTORY_INIT_STATS_STRUCT* ptStats = sInventoryRow(nIndex);
    TOVIK_ASSERT(ptGrid);
    *ptGrid = ptStats->tGrid;
}

void DataTablesGetInventorySlot(int32_t nIndex, INVENTORY_SLOT_STRUCT* ptSlot, int32_t nSlot) {
    const INVENTORY_INIT_STATS_STRUCT* ptStats = sInventoryRow(nIndex);
    const INVENTORY_SLOT_STRUCT* ptBodyStats =
        static_cast<uint32_t>(nSlot) < NUM_INVENTORY_SLOTS ? &ptStats->tSlots[nSlot] : nullptr;
    TOVIK_ASSERT_TEXT(ptBodyStats, "ptBodyStats");
    TOVIK_ASSERT(ptSlot);
    *ptSlot = *ptBodyStats;
}

}  // extern "C"

const EXCEL_FIELD_STRUCT* DataTablesGetInventoryFields() { return sgtInventoryFields.data(); }
int32_t DataTablesGetInventoryCount() { return sgnInventoryInitStats; }
