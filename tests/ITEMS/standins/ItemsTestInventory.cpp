/*
 * Answers the item module's inventory, quest and skill calls from plain data that a test fills in.
 * InventoryAdd appends list nodes, while body locations, the extra item and the belt answer are
 * set straight in the struct; the lookup functions read them back through one table, installed
 * during static initialization. Skill values sit in a single array shared by the whole program, so
 * what one test sets stays until ClearTestSkills.
 */
#include "ItemsTestInventory.h"

namespace itemstest {

INVNODE_STRUCT* InventoryAdd(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nKind, int32_t nPrimary) {
    // A deque leaves its elements in place when it grows at the end, so the raw pointers in
    // ptFirst, ptLast and ptNext stay valid; a vector could move the nodes and break them.
    ptInventory->tNodes.push_back({nPrimary, hItem, hItem ? hItem->dwUnitId : 0, nKind, nullptr});
    INVNODE_STRUCT* ptNode = &ptInventory->tNodes.back();
    if (ptInventory->ptLast) {
        ptInventory->ptLast->ptNext = ptNode;
    } else {
        ptInventory->ptFirst = ptNode;
    }
    ptInventory->ptLast = ptNode;
    return ptNode;
}

}  // namespace itemstest

namespace {

INVNODE_STRUCT* InventoryGetFirstNode(INVENTORY_STRUCT* ptInventory) { return ptInventory->ptFirst; }

INVNODE_STRUCT* InvListGetNext(INVNODE_STRUCT* ptNode) { return ptNode->ptNext; }

UNIT_STRUCT* InvListGetItem(INVNODE_STRUCT* ptNode) { return ptNode->hItem; }

int32_t InvListGetNodeKind(INVNODE_STRUCT* ptNode) { return ptNode->nKind; }

UNIT_STRUCT* InventoryGetExtraItem(INVENTORY_STRUCT* ptInventory) { return ptInventory->hExtraItem; }

UNIT_STRUCT* InventoryGetItemFromBodyLoc(INVENTORY_STRUCT* ptInventory, int32_t nBodyLoc) {
    return ptInventory->ahBodyLocs[nBodyLoc];
}

/* The item of the first body location whose node has the primary mark. */
UNIT_STRUCT* InventoryGetPrimaryWeapon(INVENTORY_STRUCT* ptInventory) {
    // The mark is kept on the list node, not with the body location, so a worn item has to be
    // looked up in the list; one without a node is passed over.
    for (UNIT_STRUCT* hItem : ptInventory->ahBodyLocs) {
        if (!hItem) {
            continue;
        }
        for (INVNODE_STRUCT* ptNode = ptInventory->ptFirst; ptNode; ptNode = ptNode->ptNext) {
            if (ptNode->hItem == hItem && ptNode->nPrimary) {
                return hItem;
            }
        }
    }
    return nullptr;
}

int32_t InventoryFindBeltStack(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* /*hItem*/) {
    return ptInventory ? ptInventory->bBeltStack : 0;
}

int32_t InventoryGetItemCount(INVENTORY_STRUCT* ptInventory) {
    return ptInventory ? static_cast<int32_t>(ptInventory->tNodes.size()) : 0;
}

int32_t QuestRecordGetFlag(QUESTRECORD_STRUCT* ptQuestRecord, int32_t nQuest, int32_t nFlag) {
    // Quest 2, flag 5 gives bit 37: byte 4, bit 5. The record holds 768 bits, so with flags 0 to
    // 15 nQuest must stay within 0 to 47.
    const int32_t nBit = nQuest * 16 + nFlag;
    return (ptQuestRecord->abBits[nBit / 8] >> (nBit % 8)) & 1;
}

struct TEST_SKILL_STRUCT {
    int32_t nReqLevel = -1;
    int32_t nSkillRow = -1;
};
TEST_SKILL_STRUCT sgatSkills[256];

int32_t DataTablesGetSkillReqLevel(int32_t nSkill) {
    return nSkill >= 0 && nSkill < 256 ? sgatSkills[nSkill].nReqLevel : -1;
}

int32_t DataTablesGetSkillRow(int32_t nSkill) { return nSkill >= 0 && nSkill < 256 ? sgatSkills[nSkill].nSkillRow : -1; }

// Entries are matched to members by position; the two skill lookups share a signature, so swapping
// them would still compile.
constexpr ITEMS_PARTS_STRUCT sgtTestInventory = {
    InventoryGetFirstNode,  InvListGetNext,         InvListGetItem,           InvListGetNodeKind,
    InventoryGetExtraItem,  InventoryGetItemFromBodyLoc, InventoryGetPrimaryWeapon,
    InventoryFindBeltStack, InventoryGetItemCount,  QuestRecordGetFlag,       DataTablesGetSkillReqLevel,
    DataTablesGetSkillRow,
};

/* Every test of the program, death tests' children included, starts with
 * the test inventory in place. */
[[maybe_unused]] const bool sgbInstalled = (itemstest::InstallTestInventory(), true);

}  // namespace

void itemstest::InstallTestInventory() { ItemsPartsSetForTesting(&sgtTestInventory); }

void itemstest::SetTestSkill(int32_t nSkill, int32_t nReqLevel, int32_t nSkillRow) {
    sgatSkills[nSkill] = TEST_SKILL_STRUCT{nReqLevel, nSkillRow};
}

void itemstest::ClearTestSkills() {
    for (TEST_SKILL_STRUCT& t : sgatSkills) {
        t = TEST_SKILL_STRUCT{};
    }
}
