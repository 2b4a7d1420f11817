/* The export table as data, and the lookup a host binds through. */
#ifndef QUORL_EXPORTS_EXPORTS_H
#define QUORL_EXPORTS_EXPORTS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QUORL_FIRST_ORDINAL 10000u
#define QUORL_LAST_ORDINAL 11108u

typedef struct QUORL_EXPORT_ENTRY {
    uint32_t dwOrdinal;
    const char* szName;   /* null for an entry exported by ordinal only */
    const char* szSymbol; /* the function's name in our code */
    void* pfnAddress;
} QUORL_EXPORT_ENTRY;

/* The export's address, or null for an ordinal that has none. */
void* QuorlGetProcByOrdinal(uint32_t dwOrdinal);

/* The table, in the order of Exports.def. */
const QUORL_EXPORT_ENTRY* QuorlGetExportTable(size_t* pnCount);

#ifdef __cplusplus
}
#endif

#endif
