/* What the inventory's own files share. */
#ifndef QUORL_INVENTORY_INVENTORYINTERNAL_H
#define QUORL_INVENTORY_INVENTORYINTERNAL_H

#include "INVENTORY/Inventory.h"

constexpr int32_t BODYLOC_TORSO = 3;
constexpr int32_t BODYLOC_RIGHT_HAND = 4;
constexpr int32_t BODYLOC_LEFT_HAND = 5;
constexpr int32_t BODYLOC_BELT = 8;

/* The location block; "ptInventory" and "ptInventory->ptLocInfo" when
 * either is missing. */
INVLOCINFO_STRUCT* InventoryLocInfo(INVENTORY_STRUCT* ptInventory);

#endif
