/*
 * The inventory's list walk, with the names and arguments the inventory
 * module gives it. The save writer walks inventories through these calls
 * only; its source stays out of the library until the inventory is built
 * (see src/CMakeLists.txt).
 */
#ifndef QUORL_ITEMS_ITEMSWAITING_H
#define QUORL_ITEMS_ITEMSWAITING_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

struct INVNODE_STRUCT;

struct INVNODE_STRUCT* InventoryGetFirstNode(struct INVENTORY_STRUCT* ptInventory);
struct INVNODE_STRUCT* InvListGetNext(struct INVNODE_STRUCT* ptNode);
UNIT_STRUCT* InvListGetItem(struct INVNODE_STRUCT* ptNode);
int32_t InvListGetNodeKind(struct INVNODE_STRUCT* ptNode);
UNIT_STRUCT* InventoryGetExtraItem(struct INVENTORY_STRUCT* ptInventory);
UNIT_STRUCT* InventoryGetItemFromBodyLoc(struct INVENTORY_STRUCT* ptInventory, int32_t nBodyLoc);
UNIT_STRUCT* InventoryGetPrimaryWeapon(struct INVENTORY_STRUCT* ptInventory);

#ifdef __cplusplus
}
#endif

#endif
