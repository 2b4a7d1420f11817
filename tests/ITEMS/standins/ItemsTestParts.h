/*
 * The item tests' parts table: the library's own inventory and quest-record
 * calls, with a skill table's reqlevel and skillrow that a test sets row by
 * row. The test program
 * installs it when it starts (InstallTestParts undoes a test's own table).
 *
 * TestInventory is a real inventory with its location block, freed with
 * the test; InventoryAdd appends a node as a host would, with the primary
 * mark set as given (a null item gets a bare node, to show the writer's
 * check).
 */
#ifndef QUORL_TESTS_ITEMS_ITEMSTESTPARTS_H
#define QUORL_TESTS_ITEMS_ITEMSTESTPARTS_H

#include <cstdint>

#include "INVENTORY/Inventory.h"
#include "ITEMS/ItemsParts.h"
#include "QuestRecord/QuestRecord.h"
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

/* Puts the test table in the parts table. */
void InstallTestParts();

/* The test skill table's reqlevel and skillrow of a skill id (0 to 255);
 * every skill starts without a row (-1). */
void SetTestSkill(int32_t nSkill, int32_t nReqLevel, int32_t nSkillRow);
void ClearTestSkills();

}  // namespace itemstest

#endif
