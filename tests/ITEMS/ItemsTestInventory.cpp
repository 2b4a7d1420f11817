/*
 * Gives a test an inventory freed with its holder, and appends nodes to it, through the library
 * for a real item and by hand for a null one.
 */
#include "ItemsTestInventory.h"

#include <cstring>

#include "Platform/Tovik.h"

namespace itemstest {

TestInventory::TestInventory() : m_ptInventory(InventoryCreate(nullptr, 0, UNIT_PLAYER, 0, 0)) {}

TestInventory::~TestInventory() { InventoryFree(m_ptInventory); }

INVNODE_STRUCT* InventoryAdd(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nKind, int32_t nPrimary) {
    INVNODE_STRUCT* ptNode = nullptr;
    if (hItem) {
        InventoryListAdd(ptInventory, hItem, nKind);
        // The added node is the list's last, so walk there to mark it.
        for (ptNode = InventoryGetFirstNode(ptInventory); ptNode->ptNext; ptNode = ptNode->ptNext) {
        }
    } else {
        ptNode = static_cast<INVNODE_STRUCT*>(TovikPoolAlloc(nullptr, sizeof(INVNODE_STRUCT), __FILE__, __LINE__, 0));
        // Zeroing leaves ptNext null, which ends the list; in an empty list the node becomes both
        // head and tail.
        std::memset(ptNode, 0, sizeof(INVNODE_STRUCT));
        ptNode->nKind = nKind;
        INVENTORY_LIST_STRUCT& tList = ptInventory->tInventoryList;
        (tList.ptTail ? tList.ptTail->ptNext : tList.ptHead) = ptNode;
        tList.ptTail = ptNode;
        ++tList.nEntries;
    }
    ptNode->bPrimary = nPrimary;
    return ptNode;
}

}  // namespace itemstest
