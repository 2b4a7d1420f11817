/*
 * Runs item tests on inventories made by the library itself, with two skill lookups answered from
 * a settable array. TestInventory owns the inventory, InventoryAdd links nodes into it, and the
 * installed parts table is a copy of the library's with those two entries changed. The array is
 * shared by the program, so a test's values last until ClearTestSkills.
 */
#include "ItemsTestParts.h"

#include <cstring>

namespace itemstest {

TestInventory::TestInventory() : m_ptInventory(InventoryCreate(nullptr, 0, UNIT_PLAYER, 0, 0)) {}

TestInventory::~TestInventory() { InventoryFree(m_ptInventory); }

INVNODE_STRUCT* InventoryAdd(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nKind, int32_t nPrimary) {
    INVNODE_STRUCT* ptNode = nullptr;
    if (hItem) {
        InventoryListAdd(ptInventory, hItem, nKind);
        // The new node is found by walking to the end, which relies on InventoryListAdd having put
        // it last.
        for (ptNode = InventoryGetFirstNode(ptInventory); ptNode->ptNext; ptNode = ptNode->ptNext) {
        }
    } else {
        // Without an item the node is linked by hand: head or ptNext, tail and entry count must
        // change together, and the zeroed memory supplies the null ptNext that ends a walk.
        ptNode = static_cast<INVNODE_STRUCT*>(TovikPoolAlloc(nullptr, sizeof(INVNODE_STRUCT), __FILE__, __LINE__, 0));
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

namespace {

struct TEST_SKILL_STRUCT {
    int32_t nReqLevel = -1;
    int32_t nSkillRow = -1;
};
TEST_SKILL_STRUCT sgatSkills[256];

int32_t DataTablesGetSkillReqLevel(int32_t nSkill) {
    return nSkill >= 0 && nSkill < 256 ? sgatSkills[nSkill].nReqLevel : -1;
}

int32_t DataTablesGetSkillRow(int32_t nSkill) { return nSkill >= 0 && nSkill < 256 ? sgatSkills[nSkill].nSkillRow : -1; }

ITEMS_PARTS_STRUCT sMakeTestParts() {
    // Setting null hands back the current table and lets ItemsPartsGet return the library's own
    // for copying; the former table is then put back.
    const ITEMS_PARTS_STRUCT* ptLibrary = ItemsPartsSetForTesting(nullptr);
    ITEMS_PARTS_STRUCT tParts = *ItemsPartsGet();
    ItemsPartsSetForTesting(ptLibrary);
    tParts.pfnDataTablesGetSkillReqLevel = DataTablesGetSkillReqLevel;
    tParts.pfnDataTablesGetSkillRow = DataTablesGetSkillRow;
    return tParts;
}

/* Every test of the program, death tests' children included, starts with
 * the test table in place. */
[[maybe_unused]] const bool sgbInstalled = (itemstest::InstallTestParts(), true);

}  // namespace

void itemstest::InstallTestParts() {
    // Built once, on the first call, and static so that its address stays valid.
    static const ITEMS_PARTS_STRUCT s_tTestParts = sMakeTestParts();
    ItemsPartsSetForTesting(&s_tTestParts);
}

void itemstest::SetTestSkill(int32_t nSkill, int32_t nReqLevel, int32_t nSkillRow) {
    sgatSkills[nSkill] = TEST_SKILL_STRUCT{nReqLevel, nSkillRow};
}

void itemstest::ClearTestSkills() {
    for (TEST_SKILL_STRUCT& t : sgatSkills) {
        t = TEST_SKILL_STRUCT{};
    }
}
