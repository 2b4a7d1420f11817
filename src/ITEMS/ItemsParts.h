/*
 * The calls the item modules make into other modules: the walk of an
 * inventory's item list, its extra item, its body locations, its primary
 * weapon, its belt stacks and item count (the inventory's own, filled in),
 * the quest records' flags and the skill table's rows (not part of the
 * library yet).
 *
 * The item modules reach every one of them through this table only. An entry
 * that is empty stops the process through a fatal error that names the
 * function ("InventoryGetFirstNode is not in the library yet"), so nothing
 * is ever made up in its place. Every entry is filled in now; the table
 * stays so that tests can put their own calls in place.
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
struct QUESTRECORD_STRUCT;

typedef struct ITEMS_PARTS_STRUCT {
    struct INVNODE_STRUCT* (*pfnInventoryGetFirstNode)(struct INVENTORY_STRUCT* ptInventory);
    struct INVNODE_STRUCT* (*pfnInvListGetNext)(struct INVNODE_STRUCT* ptNode);
    UNIT_STRUCT* (*pfnInvListGetItem)(struct INVNODE_STRUCT* ptNode);
    int32_t (*pfnInvListGetNodeKind)(struct INVNODE_STRUCT* ptNode);
    UNIT_STRUCT* (*pfnInventoryGetExtraItem)(struct INVENTORY_STRUCT* ptInventory);
    UNIT_STRUCT* (*pfnInventoryGetItemFromBodyLoc)(struct INVENTORY_STRUCT* ptInventory, int32_t nBodyLoc);
    UNIT_STRUCT* (*pfnInventoryGetPrimaryWeapon)(struct INVENTORY_STRUCT* ptInventory);
    /* The item rules and prices: whether belt slots 0 to 3 hold an item of
     * the item's group, how many items an inventory holds, a quest flag of
     * a quest record, and two columns of a skill's row (-1 for a skill the
     * table lacks). */
    int32_t (*pfnInventoryFindBeltStack)(struct INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem);
    int32_t (*pfnInventoryGetItemCount)(struct INVENTORY_STRUCT* ptInventory);
    int32_t (*pfnQuestRecordGetFlag)(struct QUESTRECORD_STRUCT* ptQuestRecord, int32_t nQuest, int32_t nFlag);
    int32_t (*pfnDataTablesGetSkillReqLevel)(int32_t nSkill);
    int32_t (*pfnDataTablesGetSkillRow)(int32_t nSkill);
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
