/*
 * The calls the data tables make into other modules: the unit sequence
 * lookups ask the skills (the library's own) for the unit's
 * current skill and its sequence number, and the composites for the unit's
 * weapon class.
 *
 * The tables reach every one of them through this table only. An entry that
 * is empty stops the process through a fatal error that names the function
 * ("SkillsGetSeqNum is not in the library yet"), so that nothing is ever made
 * up in its place. Each entry is filled in here once its function joins the
 * library.
 *
 * Tests install a table of their own through the seam at the end, which is
 * not exported.
 */
#ifndef QUORL_DATATBLS_DATATBLSPARTS_H
#define QUORL_DATATBLS_DATATBLSPARTS_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SKILL_STRUCT;
struct INVENTORY_STRUCT;

typedef struct DATATBLS_PARTS_STRUCT {
    /* Skills. */
    struct SKILL_STRUCT* (*pfnUnitGetCurrentSkill)(UNIT_STRUCT* hUnit);
    int32_t (*pfnSkillsGetSeqNum)(UNIT_STRUCT* hUnit, struct SKILL_STRUCT* hSkill);
    /* Composites. */
    uint32_t (*pfnCOMPOSITGetWeaponClass)(UNIT_STRUCT* hUnit, struct INVENTORY_STRUCT* hInventory, int32_t* pnNumber,
                                          int32_t nMode, int32_t bUseRemappedMode);
} DATATBLS_PARTS_STRUCT;

/* The table in use. */
const DATATBLS_PARTS_STRUCT* DataTablesPartsGet(void);

/* Stops the process through the fatal error "<szName> is not in the library
 * yet". */
__attribute__((noreturn)) void DataTablesPartMissing(const char* szName);

/* Test seam, not exported: installs a table (null: back to the library's
 * own) and returns the one that was in use. */
const DATATBLS_PARTS_STRUCT* DataTablesPartsSetForTesting(const DATATBLS_PARTS_STRUCT* ptParts);

#ifdef __cplusplus
}

/* The entry, or the fatal error naming it when it is empty. */
#define DATATBLS_PART(name)                                               \
    (DataTablesPartsGet()->pfn##name ? DataTablesPartsGet()->pfn##name \
                                     : (DataTablesPartMissing(#name), DataTablesPartsGet()->pfn##name))
#endif

#endif
