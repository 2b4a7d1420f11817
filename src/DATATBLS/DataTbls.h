/*
 * The data-table manager: loads every data table once, in one binding order,
 * before anything else runs, and frees them once at the end.
 */
#ifndef QUORL_DATATBLS_DATATBLS_H
#define QUORL_DATATBLS_DATATBLS_H

#include <stdint.h>

#include "SRC/Archive.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Where the text tables live, and how a table's path is built from it. */
#define DATATBLS_EXCEL_FOLDER "DATA\\GLOBAL\\EXCEL"
#define DATATBLS_GLOBAL_FOLDER "DATA\\GLOBAL"
#define DATATBLS_TABLE_EXTENSION ".txt"

void DataTablesLoadAll(HARCHIVE hArchive, int bPreloadLevelFiles, int bPreloadSubFiles);
void DataTablesFreeAll(void);
/* The buffer (TovikAlloc, size + 800 bytes) of the named text table. */
void* DataTablesReadTextFile(HARCHIVE hArchive, const char* szTableName, uint32_t* pdwSize);
void DataTablesEmpty(uint32_t dwUnused1, uint32_t dwUnused2, uint32_t dwUnused3, uint32_t dwUnused4);

/* The library's entry: closes the log when the process detaches. */
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3
int DllMain(void* hModule, uint32_t dwReason, void* pReserved);

#ifdef __cplusplus
}
#endif

#endif
