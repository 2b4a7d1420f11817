/*
 * The calls the item save writer makes into the inventory module, which is
 * not part of the library yet: the walk of an inventory's item list, its
 * extra item, its body locations and its primary weapon.
 *
 * The writer reaches every one of them through this table only. An entry
 * that is empty stops the process through a fatal error that names the
 * function ("InventoryGetFirstNode is not in the library yet"), so nothing
 * is ever made up in its place; what needs no inventory (an item that holds
 * nothing, a null inventory's empty list) works without them. The entries
 * are filled in here when the inventory joins the library.
 *
 * Tests install a table of their own through the seam at the end, which is
 * not exported.
 */
#ifndef QUORL_ITEMS_ITEMSPARTS_H
#define QUORL_ITEMS_ITEMSPARTS_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

struct INVENTORY_STRUCT;
struct INVNODE_STRUCT;

typedef struct ITEMS_PARTS_STRUCT {
    struct INVNODE_STRUCT* (*pfnInventoryGetFirstNode)(struct INVENTORY_STRUCT* ptInventory);
    struct INVNODE_STRUCT* (*pfnInvListGetNext)(struct INVNODE_STRUCT* ptNode);
    UNIT_STRUCT* (*pfnInvListGetItem)(struct INVNODE_STRUCT* ptNode);
    int32_t (*pfnInvListGetNodeKind)(struct INVNODE_STRUCT* ptNode);
    UNIT_STRUCT* (*pfnInventoryGetExtraItem)(struct INVENTORY_STRUCT* ptInventory);
    UNIT_STRUCT* (*pfnInventoryGetItemFromBodyLoc)(struct INVENTORY_STRUCT* ptInventory, int32_t nBodyLoc);
    UNIT_STRUCT* (*pfnInventoryGetPrimaryWeapon)(struct INVENTORY_STRUCT* ptInventory);
} ITEMS_PARTS_STRUCT;

/* The table in use. */
const ITEMS_PARTS_STRUCT* ItemsPartsGet(void);

/* Stops the process through the fatal error "<szName> is not in the library
 * yet". */
__attribute__((noreturn)) void ItemsPartMissing(const char* szName);

/* Test seam, not exported: installs a table (null: back to the library's
 * own) and returns the one that was in use. */
const ITEMS_PARTS_STRUCT* ItemsPartsSetForTesting(const ITEMS_PARTS_STRUCT* ptParts);

#ifdef __cplusplus
}

/* The entry, or the fatal error naming it when it is empty. */
#define ITEMS_PART(name) \
    (ItemsPartsGet()->pfn##name ? ItemsPartsGet()->pfn##name : (ItemsPartMissing(#name), ItemsPartsGet()->pfn##name))
#endif

#endif
