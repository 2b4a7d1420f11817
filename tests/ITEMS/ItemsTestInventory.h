/*
 * Inventories for the item and guild tests. TestInventory is a real
 * inventory with its location block, freed with the test; InventoryAdd
 * appends a node as a host would, with the primary mark set as given (a
 * null item gets a bare node, to show the writer's check).
 */
#ifndef QUORL_TESTS_ITEMS_ITEMSTESTINVENTORY_H
#define QUORL_TESTS_ITEMS_ITEMSTESTINVENTORY_H

#include <cstdint>

#include "INVENTORY/Inventory.h"
#include "UNITS/Units.h"

namespace itemstest {

class TestInventory {
public:
    TestInventory();
    ~TestInventory();
    TestInventory(const TestInventory&) = delete;
    TestInventory& operator=(const TestInventory&) = delete;
    INVENTORY_STRUCT* Get() const { return m_ptInventory; }

private:
    INVENTORY_STRUCT* m_ptInventory;
};

INVNODE_STRUCT* InventoryAdd(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nKind, int32_t nPrimary = 0);

}  // namespace itemstest

#endif
