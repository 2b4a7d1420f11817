#include "DATATBLS/DataTblsCompile.h"

#include <cstddef>

#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\DataTbls";

}  // namespace

extern "C" {

void* DataTablesCompileTable(const EXCEL_FIELD_STRUCT* ptFields, char* pBuffer, uint32_t nSize,
                             uint32_t* pnRowCount, int32_t nRecordSize) {
    EXCEL_FILE_STRUCT* file = ExcelOpen(pBuffer, nSize);
    uint32_t nRowCount = ExcelGetRowCount(file);
    /* A record size of 0 or less is refused by the fill; allocate nothing
     * for it meanwhile. */
    size_t nBytes =
        nRecordSize > 0 ? static_cast<size_t>(nRowCount) * static_cast<size_t>(nRecordSize) : 0;
    void* pTable = TovikPoolAlloc(nullptr, nBytes, sgszSourceFile, __LINE__, 0);
    TOVIK_ASSERT(pTable);
    /* The fill zeroes the array, a block of rows at a time. */
    ExcelFillClearedRecords(file, ptFields, pTable, static_cast<int32_t>(nRowCount), nRecordSize);
    ExcelClose(file);
    *pnRowCount = nRowCount;
    return pTable;
}

void DataTablesFreeTable(void* pTable) {
    TovikPoolFree(nullptr, pTable, sgszSourceFile, __LINE__, 0);
}

}  // extern "C"
