/*
 * The calls the composites make into other modules: the monster table's
 * BaseW and CompositeDeath columns (not part of the library yet), the
 * inventory's body locations, primary weapon and two-hand grip, and the item
 * rule of what can carry the primary-weapon mark.
 *
 * The composites reach every one of them through this table only. An entry
 * that is empty stops the process through a fatal error that names the
 * function ("InventoryGetItemFromBodyLoc is not in the library yet"), so that
 * nothing is ever made up in its place; a unit without an inventory has
 * empty hands and reaches no inventory entry. Each entry is filled in here
 * once its function joins the library.
 *
 * Tests install a table of their own through the seam at the end, which is
 * not exported.
 */
#ifndef QUORL_COMPOSIT_COMPOSITPARTS_H
#define QUORL_COMPOSIT_COMPOSITPARTS_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

struct INVENTORY_STRUCT;

typedef struct COMPOSIT_PARTS_STRUCT {
    /* The monster table, by monster class. */
    uint32_t (*pfnMonsterGetBaseW)(int32_t nClass);
    int32_t (*pfnMonsterGetCompositeDeath)(int32_t nClass);
    /* The inventory. */
    UNIT_STRUCT* (*pfnInventoryGetItemFromBodyLoc)(struct INVENTORY_STRUCT* ptInventory, int32_t nBodyLoc);
    UNIT_STRUCT* (*pfnInventoryGetPrimaryWeapon)(struct INVENTORY_STRUCT* ptInventory);
    int32_t (*pfnInventoryGetTwoHandGrip)(UNIT_STRUCT* hUnit, struct INVENTORY_STRUCT* ptInventory);
    /* The item rules. */
    int32_t (*pfnITEMSIsWeapon)(UNIT_STRUCT* hItem);
} COMPOSIT_PARTS_STRUCT;

/* The table in use. */
const COMPOSIT_PARTS_STRUCT* CompositPartsGet(void);

/* Stops the process through the fatal error "<szName> is not in the library
 * yet". */
__attribute__((noreturn)) void CompositPartMissing(const char* szName);

/* Test seam, not exported: installs a table (null: back to the library's
 * own) and returns the one that was in use. */
const COMPOSIT_PARTS_STRUCT* CompositPartsSetForTesting(const COMPOSIT_PARTS_STRUCT* ptParts);

#ifdef __cplusplus
}

/* The entry, or the fatal error naming it when it is empty. */
#define COMPOSIT_PART(name) \
    (CompositPartsGet()->pfn##name ? CompositPartsGet()->pfn##name : (CompositPartMissing(#name), CompositPartsGet()->pfn##name))
#endif

#endif
