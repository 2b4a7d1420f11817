/* Compiling a text table into an array of records, and freeing it. */
#ifndef QUORL_DATATBLS_DATATBLSCOMPILE_H
#define QUORL_DATATBLS_DATATBLSCOMPILE_H

#include <stdint.h>

#include "Excel/Excel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the table in pBuffer (nSize bytes of text, from TovikAlloc; always
 * freed here) under the descriptor list into one zeroed block of rows x
 * nRecordSize bytes, which it returns; the row count goes to *pnRowCount.
 * A table without data rows ends the process. */
void* DataTablesCompileTable(const EXCEL_FIELD_STRUCT* ptFields, char* pBuffer, uint32_t nSize,
                             uint32_t* pnRowCount, int32_t nRecordSize);
/* Frees a record array of DataTablesCompileTable (null does nothing). */
void DataTablesFreeTable(void* pTable);

#ifdef __cplusplus
}
#endif

#endif
