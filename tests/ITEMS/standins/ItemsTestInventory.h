/*
 * A test inventory: the item list (nodes with kind and primary mark), the
 * eleven body locations and the extra item, walked through the inventory's
 * list calls the save writer makes, with the belt-stack search and item
 * count, a quest record's flags and a skill table's reqlevel and skillrow.
 * It stands in for the inventory, quest and skill modules until they are
 * built: the test program installs it in the item module's
 * parts table when it starts (InstallTestInventory undoes a test's own
 * table).
 */
#ifndef QUORL_TESTS_ITEMS_ITEMSTESTINVENTORY_H
#define QUORL_TESTS_ITEMS_ITEMSTESTINVENTORY_H

#include <cstdint>
#include <deque>

#include "ITEMS/ItemsParts.h"
#include "UNITS/Units.h"

struct INVNODE_STRUCT {
    int32_t nPrimary;
    UNIT_STRUCT* hItem;
    uint32_t dwItemId;
    int32_t nKind;
    INVNODE_STRUCT* ptNext;
};

struct INVENTORY_STRUCT {
    UNIT_STRUCT* hExtraItem = nullptr;
    UNIT_STRUCT* ahBodyLocs[11] = {};
    INVNODE_STRUCT* ptFirst = nullptr;
    INVNODE_STRUCT* ptLast = nullptr;
    std::deque<INVNODE_STRUCT> tNodes;
    int32_t bBeltStack = 0; /* what the belt-stack search answers */
};

/* A quest record: 96 bytes, the flag f of quest q at bit q x 16 + f. */
struct QUESTRECORD_STRUCT {
    uint8_t abBits[96];
};

namespace itemstest {

/* Appends a node (null item allowed, to show the writer's check). */
INVNODE_STRUCT* InventoryAdd(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nKind, int32_t nPrimary = 0);

/* Puts the test inventory's calls in the parts table. */
void InstallTestInventory();

/* The test skill table's reqlevel and skillrow of a skill id (0 to 255);
 * every skill starts without a row (-1). */
void SetTestSkill(int32_t nSkill, int32_t nReqLevel, int32_t nSkillRow);
void ClearTestSkills();

}  // namespace itemstest

#endif
