#include "DATATBLS/ItemTbls.h"

#include "DATATBLS/DataTblsCompile.h"
#include "Excel/Excel.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\ItemTbls";

/* ---- itemstatcost ---------------------------------------------------------- */

constexpr auto sgtItemStatCostFields =
    ExcelFieldList(EXCEL_FIELD("divide", EXCEL_TYPE_DWORD, 0, ITEM_STAT_COST_STRUCT, nDivide),
                   EXCEL_FIELD("multiply", EXCEL_TYPE_DWORD, 0, ITEM_STAT_COST_STRUCT, nMultiply),
                   EXCEL_FIELD("add", EXCEL_TYPE_DWORD, 0, ITEM_STAT_COST_STRUCT, nAdd),
                   EXCEL_FIELD("ItemSpecific", EXCEL_TYPE_DWORD, 0, ITEM_STAT_COST_STRUCT, nItemSpecific));
static_assert(ExcelFindUnsoundField(sgtItemStatCostFields.data(), sizeof(ITEM_STAT_COST_STRUCT)) == -1);

struct ITEM_STAT_COST_DESC_STRUCT {
    int32_t nCount;
    ITEM_STAT_COST_STRUCT* ptItemMods;
};

ITEM_STAT_COST_DESC_STRUCT sgtItemStatCostDataTblDesc;

}  // namespace

extern "C" {

void DataTablesLoadItemStatCost(void* pBuffer, uint32_t dwSize) {
    uint32_t nSize = 0;
    void* pTable = DataTablesCompileTable(sgtItemStatCostFields.data(), static_cast<char*>(pBuffer), dwSize, &nSize,
                                          static_cast<int32_t>(sizeof(ITEM_STAT_COST_STRUCT)));
    TOVIK_ASSERT_TEXT(nSize == NUM_STATS, "nSize == NUM_STATS");
    sgtItemStatCostDataTblDesc.nCount = static_cast<int32_t>(nSize);
    sgtItemStatCostDataTblDesc.ptItemMods = static_cast<ITEM_STAT_COST_STRUCT*>(pTable);
}

/* The descriptor is emptied with the rows, so that a lookup after the free
 * finds no row instead of reading freed memory. */
void DataTablesFreeItemStatCost(void) {
    DataTablesFreeTable(sgtItemStatCostDataTblDesc.ptItemMods);
    sgtItemStatCostDataTblDesc.ptItemMods = nullptr;
    sgtItemStatCostDataTblDesc.nCount = 0;
}

const ITEM_STAT_COST_STRUCT* DataTablesGetItemStatCost(int nStat) {
    if (static_cast<uint32_t>(nStat) >= static_cast<uint32_t>(sgtItemStatCostDataTblDesc.nCount)) {
        return nullptr;
    }
    return &sgtItemStatCostDataTblDesc.ptItemMods[nStat];
}

}  // extern "C"
