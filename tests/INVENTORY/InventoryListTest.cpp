/* The inventory record and its lists: creation and release, the item-list
 * order, the searches after an item, the delta and new-node lists, the
 * primary mark, the hands, the grip, the component item and the token
 * list. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exports/Exports.h"
#include "INVENTORY/Inventory.h"
#include "ITEMS/ItemRules.h"
#include "InventoryFixture.h"
#include "Stats/Stats.h"

namespace invtest {
namespace {

// Collects the items from head to tail, so that a test can compare the order of the list and not
// just its contents. The loop tests the node before it asks for the next one, because
// InvListGetNext stops on null.
std::vector<UNIT_STRUCT*> sListItems(INVENTORY_STRUCT* ptInventory) {
    std::vector<UNIT_STRUCT*> v;
    for (INVNODE_STRUCT* ptNode = InventoryGetFirstNode(ptInventory); ptNode; ptNode = InvListGetNext(ptNode)) {
        v.push_back(InvListGetItem(ptNode));
    }
    return v;
}

// Packs three characters into a code, first character in the low byte and a blank in the top byte:
// "bow" gives 0x20776F62. The casts to uint8_t keep a character above 127 from spreading its sign
// into the higher bytes. The string needs three characters; later ones are ignored.
uint32_t sCode(const char* sz) {
    return static_cast<uint32_t>(static_cast<uint8_t>(sz[0])) | static_cast<uint32_t>(static_cast<uint8_t>(sz[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(sz[2])) << 16 | static_cast<uint32_t>(' ') << 24;
}

using InventoryListTest = InventoryTest;
using InventoryListDeathTest = InventoryTest;

// Follows an inventory from creation through reset to release, and compares the live blocks of the
// pool with the count taken once both items existed. The items own blocks themselves, so returning
// to that count, and not to the one before it, shows that the nodes went and the items stayed.
TEST_F(InventoryListTest, CreateFreeAndResetLeaveNoBlocksAndNeverFreeAnItem) {
    const uint32_t dwBefore = m_tPool.LiveBlocks();
    UNIT_STRUCT* hA = Item(IC_GEM);
    UNIT_STRUCT* hB = Item(IC_RING);
    const uint32_t dwWithItems = m_tPool.LiveBlocks();
    INVENTORY_STRUCT* ptInventory = InventoryCreate(m_tPool.Get(), 7, UNIT_OBJECT, 338, 0);
    EXPECT_EQ(ptInventory->eOwnerType, UNIT_OBJECT);
    EXPECT_EQ(ptInventory->nOwnerClass, 338);
    EXPECT_EQ(InventoryGetOwnerId(ptInventory), 7u);
    // There are two owner ids: the setter changes the one InventoryGetOwnerId answers, while
    // dwOwnerId keeps the 7 given at creation.
    InventorySetOwnerId(ptInventory, 9);
    EXPECT_EQ(InventoryGetOwnerId(ptInventory), 9u);
    EXPECT_EQ(ptInventory->dwOwnerId, 7u) << "the creation's owner id stays";
    ASSERT_NE(ptInventory->ptLocInfo, nullptr);
    // By the indexing Grid uses, 499 is x 9, y 9 of grid 4, the last cell of a fifth grid of 100.
    EXPECT_EQ(ptInventory->ptLocInfo->ahCells[499], nullptr) << "zeroed, though the test pool poisons blocks";
    InventoryListAdd(ptInventory, hA, 1);
    InventoryListAdd(ptInventory, hB, 3);
    // One entry goes into the delta list and one into the new-node list, so that the checks after
    // the reset can tell what it clears from what it leaves.
    InventoryAddDelta(ptInventory, hA);
    InventoryNewNodeAdd(ptInventory, 1, 2, 3);
    InventorySetBodyLocItem(ptInventory, hB, 6);
    InventorySetExtraItem(ptInventory, hA);
    InventoryReset(ptInventory);
    EXPECT_EQ(InventoryGetItemCount(ptInventory), 0);
    EXPECT_EQ(InventoryGetFirstNode(ptInventory), nullptr);
    EXPECT_EQ(InventoryGetItemFromBodyLoc(ptInventory, 6), nullptr) << "the location block is zeroed";
    EXPECT_EQ(InventoryGetExtraItem(ptInventory), nullptr);
    EXPECT_NE(InventoryGetFirstDelta(ptInventory), nullptr) << "the delta list stays";
    EXPECT_EQ(InventoryNewNodeGetCount(ptInventory), 1) << "the new-node list stays";
    // The list takes an item again after a reset. The inventory is then freed with an item, a
    // delta and a new node still in it, so the block count below covers the release of all three
    // lists.
    InventoryListAdd(ptInventory, hA, 1);
    InventoryFree(ptInventory);
    EXPECT_EQ(m_tPool.LiveBlocks(), dwWithItems);
    EXPECT_GT(dwWithItems, dwBefore);
    EXPECT_NE(ITEMSDataGetPlayerName(hA), nullptr) << "the item lives on";

    // A last argument of 1 creates the inventory without a location block. Its item list still
    // works, and both reset and release have to manage with ptLocInfo null.
    INVENTORY_STRUCT* ptBare = InventoryCreate(m_tPool.Get(), 1, 0, 0, 1);
    EXPECT_EQ(ptBare->ptLocInfo, nullptr);
    InventoryListAdd(ptBare, hA, 1);
    InventoryReset(ptBare);
    EXPECT_EQ(InventoryGetItemCount(ptBare), 0);
    InventoryFree(ptBare);
    // Release and reset accept null and do nothing, unlike InventoryGetItemCount, which stops on
    // it.
    InventoryFree(nullptr);
    InventoryReset(nullptr);
    EXPECT_EQ(m_tPool.LiveBlocks(), dwWithItems);
}

// An item carrying stat 107, 108 or 109 goes to the head of the list and any other to the tail.
// The test builds a mixed list, then removes from the tail, the head and the middle to see that
// the links and the count still hold.
TEST_F(InventoryListTest, ItemsWithStat107To109ComeFirstNewestFirstAndRemoveKeepsTheEnds) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    UNIT_STRUCT* ah[6];
    for (UNIT_STRUCT*& h : ah) {
        h = Item(IC_GEM);
    }
    // The stats are set before the items are added, since the add is where an item gets its place
    // in the list.
    StatsSetBaseStat(ah[3], 108, 1);
    StatsSetBaseStat(ah[4], 107, 2);
    StatsSetBaseStat(ah[5], 109, 1);
    // A null item is refused with 0; a unit that is not an item stops the program instead, as the
    // death test below shows.
    EXPECT_EQ(InventoryListAdd(ptInventory, nullptr, 1), 0);
    for (int n : {0, 1, 2, 3}) {
        EXPECT_EQ(InventoryListAdd(ptInventory, ah[n], 1), 1);
    }
    // Items 0, 1 and 2 are appended in turn; item 3 carries stat 108 and goes in front of them.
    EXPECT_EQ(sListItems(ptInventory), (std::vector<UNIT_STRUCT*>{ah[3], ah[0], ah[1], ah[2]}));
    UNIT_STRUCT* hPlain = Item(IC_RING);
    InventoryListAdd(ptInventory, hPlain, 1);
    InventoryListAdd(ptInventory, ah[4], 1);
    InventoryListAdd(ptInventory, ah[5], 1);
    // The ring is appended, then items 4 and 5 are each put in front, so the one added last, 5,
    // leads. The stat's number and value play no part in the order: 109, 107, 108.
    EXPECT_EQ(sListItems(ptInventory), (std::vector<UNIT_STRUCT*>{ah[5], ah[4], ah[3], ah[0], ah[1], ah[2], hPlain}));
    EXPECT_EQ(InventoryGetItemCount(ptInventory), 7);
    EXPECT_EQ(InventoryListRemove(ptInventory, hPlain), hPlain) << "the tail";
    EXPECT_EQ(InventoryListRemove(ptInventory, ah[5]), ah[5]) << "the head";
    EXPECT_EQ(InventoryListRemove(ptInventory, ah[0]), ah[0]) << "the middle";
    // A second removal of the same item answers null and leaves the count alone: 7 less three
    // removals is 4.
    EXPECT_EQ(InventoryListRemove(ptInventory, ah[0]), nullptr) << "no longer there";
    EXPECT_EQ(InventoryGetItemCount(ptInventory), 4);
    EXPECT_EQ(InventoryListContains(ptInventory, ah[0]), 0);
    EXPECT_EQ(InventoryListContains(ptInventory, ah[1]), 1);
    // The former tail, the ring, is gone by now. The new item landing right after ah[2] shows that
    // the removal moved the tail back.
    UNIT_STRUCT* hLast = Item(IC_RING);
    InventoryListAdd(ptInventory, hLast, 2);
    EXPECT_EQ(sListItems(ptInventory), (std::vector<UNIT_STRUCT*>{ah[4], ah[3], ah[1], ah[2], hLast}));
    EXPECT_EQ(InventoryGetListHead(ptInventory), InventoryGetFirstNode(ptInventory));
    INVNODE_STRUCT* ptNode = InvListFindItem(ptInventory, hLast);
    // The node keeps the kind passed to the add, here 2, and the unit id of its item.
    EXPECT_EQ(InvListGetNodeKind(ptNode), 2);
    EXPECT_EQ(InvListGetItemId(ptNode), hLast->dwUnitId);
    EXPECT_EQ(InvListGetNext(ptNode), nullptr);
    InventoryReset(ptInventory) /* the count comes back to 0 after removals */;
}

// InventoryFreeList drops the nodes but leaves nEntries as it was, so it does not bring an
// inventory back to its empty state. InventoryReset insists on a count of 0 and stops when it
// finds the 2 left behind.
TEST_F(InventoryListDeathTest, FreeListLeavesTheCountSoAResetStops) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    InventoryListAdd(ptInventory, Item(IC_GEM), 1);
    InventoryListAdd(ptInventory, Item(IC_GEM), 1);
    InventoryFreeList(ptInventory);
    EXPECT_EQ(InventoryGetFirstNode(ptInventory), nullptr);
    EXPECT_EQ(InventoryGetItemCount(ptInventory), 2);
    EXPECT_QUORL_FATAL_ASSERT(InventoryReset(ptInventory), "ptInventory->tInventoryList.nEntries == 0",
                              kInventorySource);
    // The count is set by hand to match the empty list before TearDown passes this inventory to
    // InventoryFree.
    ptInventory->tInventoryList.nEntries = 0;
}

// Records which condition stops the program for a null argument, a unit that is not an item, or an
// inventory without its location block. The expected strings repeat the text of the failing
// conditions, so renaming a variable in one of them means changing the string here too.
TEST_F(InventoryListDeathTest, NullsNonItemsAndMissingBlocksStop) {
    // Made directly and not through Inventory(), so TearDown does not know it and the test frees
    // it at its end.
    INVENTORY_STRUCT* ptBare = InventoryCreate(m_tPool.Get(), 1, 0, 0, 1);
    UNIT_STRUCT* hPlayer = Player(0);
    EXPECT_QUORL_FATAL_ASSERT(InventoryListAdd(Inventory(), hPlayer, 1), "UnitGetType(hItem) == UNIT_ITEM",
                              kInventorySource);
    EXPECT_QUORL_FATAL_ASSERT(InventoryGetItemCount(nullptr), "ptInventory", kInventorySource);
    // The primary weapon and the belt need the location block; an inventory that has just its item
    // list stops here.
    EXPECT_QUORL_FATAL_ASSERT(InventoryGetPrimaryWeapon(ptBare), "ptInventory->ptLocInfo", kInventorySource);
    EXPECT_QUORL_FATAL_ASSERT(InventorySetBeltItem(ptBare, Item(IC_HP1), 0), "ptInventory->ptLocInfo",
                              kInventorySource);
    EXPECT_QUORL_FATAL_ASSERT(InvListGetNext(nullptr), "ptNode", kInvListSource);
    EXPECT_QUORL_FATAL_ASSERT(InvListGetNewNodeValueA(nullptr), "ptNode", kInvListSource);
    EXPECT_QUORL_FATAL_ASSERT(InventoryUpdatePrimaryOnAdd(nullptr, Item(IC_SWORD)), "hInventory", kInventorySource);
    EXPECT_QUORL_FATAL_ASSERT(InventoryUpdatePrimaryOnAdd(Inventory(), nullptr), "hAddItem", kInventorySource);
    EXPECT_QUORL_FATAL_ASSERT(InventoryUpdatePrimaryOnRemove(Inventory(), nullptr), "hRemoveItem", kInventorySource);
    // The sword has no node in this empty inventory. The update on removal stops in that case, so
    // it belongs before the item leaves the list; the update on add passes over an unlisted
    // weapon.
    EXPECT_QUORL_FATAL_ASSERT(InventoryUpdatePrimaryOnRemove(Inventory(), Item(IC_SWORD)), "hInvList",
                              kInventorySource);
    EXPECT_QUORL_FATAL_ASSERT(InventoryHandHasWeaponClass(nullptr, sCode("bow")), "hInventory", kInventorySource);
    // No table row has the code "zzz", and the search stops on that even though the inventory is
    // empty. A code that is in the table but not worn gives null instead.
    EXPECT_QUORL_FATAL_ASSERT(InventoryFindWornItemByCode(Inventory(), sCode("zzz"), nullptr), "ptStats",
                              kInventorySource);
    InventoryFree(ptBare);
}

// The searches take the item to continue after, or null to begin at the head, so a caller can step
// through the matches by passing back the last answer. The list is A, full, page 2, B, worn; the
// checks show which of these each search passes over.
TEST_F(InventoryListTest, SearchesStartAfterTheGivenItemAndFindNothingForOneNotListed) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    UNIT_STRUCT* hArrowsA = Item(IC_ARROWS);
    UNIT_STRUCT* hArrowsFull = Item(IC_ARROWS);
    UNIT_STRUCT* hArrowsPage2 = Item(IC_ARROWS);
    UNIT_STRUCT* hArrowsB = Item(IC_ARROWS);
    UNIT_STRUCT* hArrowsWorn = Item(IC_ARROWS);
    // Stat 70 is compared with the maxstack of 50: 50 is full and 49 is not. The other arrows
    // never get the stat and still count as unfilled.
    StatsSetBaseStat(hArrowsFull, 70, 50);
    StatsSetBaseStat(hArrowsA, 70, 49);
    ITEMSDataSetPage(hArrowsPage2, 2);
    for (UNIT_STRUCT* h : {hArrowsA, hArrowsFull, hArrowsPage2, hArrowsB}) {
        InventoryListAdd(ptInventory, h, INVNODE_KIND_CARRIED);
    }
    // Same class as the others but of the worn kind, so the carried searches pass over it and the
    // worn searches find it.
    InventoryListAdd(ptInventory, hArrowsWorn, INVNODE_KIND_WORN);
    EXPECT_EQ(InventoryFindUnfilledStack(ptInventory, 5, nullptr), hArrowsA);
    EXPECT_EQ(InventoryFindUnfilledStack(ptInventory, 5, hArrowsA), hArrowsB) << "full and page 2 are skipped";
    // After B there is just the worn stack, which this search does not answer.
    EXPECT_EQ(InventoryFindUnfilledStack(ptInventory, 5, hArrowsB), nullptr);
    // Starting after an item that is not listed finds nothing; the search does not fall back to
    // the head.
    EXPECT_EQ(InventoryFindUnfilledStack(ptInventory, 5, Item(IC_ARROWS)), nullptr) << "not in the list";
    EXPECT_EQ(InventoryFindUnfilledStack(ptInventory, 6, nullptr), nullptr);
    EXPECT_EQ(InventoryFindUnfilledWornStack(ptInventory, 5, nullptr), hArrowsWorn);
    // The search by type does not look at the quantity, so the full stack that
    // InventoryFindUnfilledStack skipped is answered here.
    EXPECT_EQ(InventoryFindItemOfType(ptInventory, 5, hArrowsA), hArrowsFull);
    EXPECT_EQ(InventoryFindItemOfType(ptInventory, 5, hArrowsFull), hArrowsB) << "page 2 skipped";
    EXPECT_EQ(InventoryFindWornItemOfType(ptInventory, 5, nullptr), hArrowsWorn);
    EXPECT_EQ(InventoryFindWornItemOfType(ptInventory, 5, hArrowsWorn), nullptr);
    EXPECT_EQ(InventoryFindWornItemByCode(ptInventory, sCode("aqv"), nullptr), hArrowsWorn);
    // Bolts exist in the table but none are worn, so the answer is null and nothing stops.
    EXPECT_EQ(InventoryFindWornItemByCode(ptInventory, sCode("cqv"), nullptr), nullptr);

    UNIT_STRUCT* hBookA = Item(IC_BOOK);
    UNIT_STRUCT* hBookOther = Item(IC_BOOK);
    UNIT_STRUCT* hBookB = Item(IC_BOOK);
    // Books match on affix B in slot 0. The values 3, 4, 3 put a book that does not match between
    // two that do.
    ITEMSDataSetAffixB(hBookA, 3, 0);
    ITEMSDataSetAffixB(hBookOther, 4, 0);
    ITEMSDataSetAffixB(hBookB, 3, 0);
    for (UNIT_STRUCT* h : {hBookA, hBookOther, hBookB}) {
        InventoryListAdd(ptInventory, h, INVNODE_KIND_CARRIED);
    }
    // The second argument is the pattern to match and the third the place to start after. The
    // pattern book is listed too and is not excluded: the search after A passes the book with 4
    // and answers the pattern itself.
    EXPECT_EQ(InventoryFindUnfilledBook(ptInventory, hBookB, nullptr), hBookA);
    EXPECT_EQ(InventoryFindUnfilledBook(ptInventory, hBookB, hBookA), hBookB);

    UNIT_STRUCT* hSetA = Item(IC_RING);
    UNIT_STRUCT* hSetB = Item(IC_HELM);
    UNIT_STRUCT* hSetCarried = Item(IC_RING);
    // All three share set quality and file index 12, and differ in kind: two are worn and one is
    // carried. The count of 2 shows that the carried one is left out.
    for (UNIT_STRUCT* h : {hSetA, hSetB, hSetCarried}) {
        ITEMSDataSetQuality(h, ITEM_QUALITY_SET);
        ITEMSDataSetFileIndex(h, 12);
    }
    InventoryListAdd(ptInventory, hSetA, INVNODE_KIND_WORN);
    InventoryListAdd(ptInventory, hSetB, INVNODE_KIND_WORN);
    InventoryListAdd(ptInventory, hSetCarried, INVNODE_KIND_CARRIED);
    EXPECT_EQ(InventoryCountSetMembers(ptInventory, 12), 2);
    EXPECT_EQ(InventoryCountSetMembers(ptInventory, 13), 0);
}

// Covers the two side lists. The delta list holds an item id once, however often the item is
// added; the new-node list accepts each triple but counts just those whose A is not 0, so its
// count can be lower than its number of nodes.
TEST_F(InventoryListTest, DeltasAreKeptOncePerIdAndNewNodesCountOnlyNonZeroA) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    UNIT_STRUCT* hA = Item(IC_GEM);
    UNIT_STRUCT* hB = Item(IC_GEM);
    InventoryAddDelta(ptInventory, hA);
    InventoryAddDelta(ptInventory, hA);
    // A null item is ignored; the next entry after A is B.
    InventoryAddDelta(ptInventory, nullptr);
    InventoryAddDelta(ptInventory, hB);
    INVDELTANODE_STRUCT* ptDelta = InventoryGetFirstDelta(ptInventory);
    EXPECT_EQ(InvListGetDeltaItemId(ptDelta), hA->dwUnitId);
    EXPECT_EQ(InvListGetDeltaItemId(InvListGetDeltaNext(ptDelta)), hB->dwUnitId);
    EXPECT_EQ(InvListGetDeltaNext(InvListGetDeltaNext(ptDelta)), nullptr);
    EXPECT_EQ(InventoryHasDelta(ptInventory, hB->dwUnitId), 1);
    EXPECT_EQ(InventoryHasDelta(ptInventory, 999), 0);
    InventoryFreeDeltaList(ptInventory);
    EXPECT_EQ(InventoryGetFirstDelta(ptInventory), nullptr);

    // The arguments come in the order B, C, A: this call stores B 10, C 20 and A 0. Three nodes
    // are added, and the count is 2 because the first has an A of 0.
    InventoryNewNodeAdd(ptInventory, 10, 20, 0);
    InventoryNewNodeAdd(ptInventory, 11, 21, 5);
    InventoryNewNodeAdd(ptInventory, 12, 22, 6);
    EXPECT_EQ(InventoryNewNodeGetCount(ptInventory), 2);
    INVNEWNODE_STRUCT* ptNew = InventoryNewNodeGetFirst(ptInventory);
    EXPECT_EQ(InvListGetNewNodeValueB(ptNew), 10);
    EXPECT_EQ(InvListGetNewNodeValueC(ptNew), 20);
    EXPECT_EQ(InvListGetNewNodeValueA(ptNew), 0);
    EXPECT_EQ(InvListGetNewNodeValueA(InvListGetNewNodeNext(ptNew)), 5);
    // A node is removed by its B and A together. This one never entered the count, so its removal
    // must not lower it.
    EXPECT_EQ(InventoryNewNodeRemove(ptInventory, 10, 0), 1);
    EXPECT_EQ(InventoryNewNodeGetCount(ptInventory), 2) << "an A of 0 was never counted";
    // B 12 is in the list, but with an A of 6, so the pair 12 and 5 matches nothing.
    EXPECT_EQ(InventoryNewNodeRemove(ptInventory, 12, 5), 0) << "both values must match";
    EXPECT_EQ(InventoryNewNodeRemove(ptInventory, 12, 6), 1);
    EXPECT_EQ(InventoryNewNodeGetCount(ptInventory), 1);
    // The removed node 12 was the tail. The new one must follow node 11, now the first, which it
    // does when the tail has been moved back.
    InventoryNewNodeAdd(ptInventory, 13, 23, 7);
    EXPECT_EQ(InvListGetNewNodeValueB(InvListGetNewNodeNext(InventoryNewNodeGetFirst(ptInventory))), 13)
        << "the tail was kept right";
}

/* A player holding the given items in hands 4 and 5, each listed as worn. */
struct HANDS {
    UNIT_STRUCT* hA;
    UNIT_STRUCT* hB;
};

// Goes through the outcomes of InventoryUpdatePrimaryOnAdd: an item that is no weapon, a weapon
// without a node, a weapon when no primary exists, a primary of type 38 giving way, and a mark
// cleared because another weapon has it or the item is inactive. The mark lives on the list node,
// which is why each weapon is listed before the update is called.
TEST_F(InventoryListTest, PrimaryMarkOnAddFollowsItsFiveSteps) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    UNIT_STRUCT* hShield = Item(IC_SHIELD);
    InventoryListAdd(ptInventory, hShield, INVNODE_KIND_WORN);
    InventorySetBodyLocItem(ptInventory, hShield, 5);
    InventoryUpdatePrimaryOnAdd(ptInventory, hShield);
    EXPECT_EQ(InvListGetPrimary(InvListFindItem(ptInventory, hShield)), 0) << "not a weapon";
    InventoryUpdatePrimaryOnAdd(ptInventory, Item(IC_SWORD)) /* a weapon without a node: nothing */;

    UNIT_STRUCT* hLegend = Item(IC_LEGEND);
    InventoryListAdd(ptInventory, hLegend, INVNODE_KIND_WORN);
    InventorySetBodyLocItem(ptInventory, hLegend, 4);
    InventoryUpdatePrimaryOnAdd(ptInventory, hLegend);
    EXPECT_EQ(InventoryGetPrimaryWeapon(ptInventory), hLegend) << "no primary yet";

    // The sword, type 30, takes the shield's place in hand 5 while the type-38 weapon stays in
    // hand 4. The mark moves from one node to the other, so one primary remains.
    UNIT_STRUCT* hSword = Item(IC_SWORD);
    InventoryListAdd(ptInventory, hSword, INVNODE_KIND_WORN);
    InventoryClearBodyLoc(ptInventory, 5);
    InventorySetBodyLocItem(ptInventory, hSword, 5);
    InventoryUpdatePrimaryOnAdd(ptInventory, hSword);
    EXPECT_EQ(InventoryGetPrimaryWeapon(ptInventory), hSword) << "a type-38 primary yields its mark";
    EXPECT_EQ(InvListGetPrimary(InvListFindItem(ptInventory, hLegend)), 0);

    // The dagger is listed but in neither hand, and its mark is written straight into the node.
    // With the sword still primary, the update has to take the mark away again.
    UNIT_STRUCT* hDagger = Item(IC_DAGGER);
    InventoryListAdd(ptInventory, hDagger, INVNODE_KIND_WORN);
    InvListFindItem(ptInventory, hDagger)->bPrimary = 1;
    InventoryUpdatePrimaryOnAdd(ptInventory, hDagger);
    EXPECT_EQ(InvListGetPrimary(InvListFindItem(ptInventory, hDagger)), 0) << "another primary: cleared";
    // Marked again by hand, because the previous update cleared it and there would be nothing left
    // to clear.
    InvListFindItem(ptInventory, hDagger)->bPrimary = 1;
    ITEMSDataSetFlag(hDagger, ITEMFLAG_INACTIVE_A, 1);
    InventoryUpdatePrimaryOnAdd(ptInventory, hDagger);
    EXPECT_EQ(InvListGetPrimary(InvListFindItem(ptInventory, hDagger)), 0) << "inactive: cleared";

    // The setter ignores a mark for a shield, so asking for 1 still reads back 0.
    InvListSetPrimary(InvListFindItem(ptInventory, hShield), 1);
    EXPECT_EQ(InvListGetPrimary(InvListFindItem(ptInventory, hShield)), 0) << "only a weapon takes the mark";

    // A second inventory without a primary separates the two reasons for refusing: here no other
    // weapon has the mark, so the inactive flag alone keeps the sword from getting it.
    INVENTORY_STRUCT* ptNoPrimary = Inventory();
    UNIT_STRUCT* hInactive = Item(IC_SWORD);
    ITEMSDataSetFlag(hInactive, ITEMFLAG_INACTIVE_A, 1);
    InventoryListAdd(ptNoPrimary, hInactive, INVNODE_KIND_WORN);
    InventorySetBodyLocItem(ptNoPrimary, hInactive, 4);
    InventoryUpdatePrimaryOnAdd(ptNoPrimary, hInactive);
    EXPECT_EQ(InventoryGetPrimaryWeapon(ptNoPrimary), nullptr) << "inactive: no mark even without a primary";
}

// The update runs while the removed weapon is still listed and in its hand. It clears that
// weapon's mark and gives it to the weapon in the other hand, provided that one is active.
TEST_F(InventoryListTest, PrimaryMarkOnRemoveGoesToTheOtherHandsActiveWeapon) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    UNIT_STRUCT* hSword = Item(IC_SWORD);
    UNIT_STRUCT* hDagger = Item(IC_DAGGER);
    InventoryListAdd(ptInventory, hSword, INVNODE_KIND_WORN);
    InventoryListAdd(ptInventory, hDagger, INVNODE_KIND_WORN);
    InventorySetBodyLocItem(ptInventory, hSword, 4);
    InventorySetBodyLocItem(ptInventory, hDagger, 5);
    // The location is kept in two places, the inventory's block and the item's own record. This
    // test sets both so that they agree.
    ITEMSDataSetBodyLocation(hSword, 4);
    ITEMSDataSetBodyLocation(hDagger, 5);
    InvListSetPrimary(InvListFindItem(ptInventory, hSword), 1);
    InventoryUpdatePrimaryOnRemove(ptInventory, hSword);
    EXPECT_EQ(InvListGetPrimary(InvListFindItem(ptInventory, hSword)), 0);
    EXPECT_EQ(InvListGetPrimary(InvListFindItem(ptInventory, hDagger)), 1);

    /* The other hand gets the mark even when the removed one had none. */
    InvListFindItem(ptInventory, hSword)->bPrimary = 1;
    // The removal is now that of the unmarked dagger; the sword must end with the mark.
    InvListFindItem(ptInventory, hDagger)->bPrimary = 0;
    InventoryUpdatePrimaryOnRemove(ptInventory, hDagger);
    EXPECT_EQ(InvListGetPrimary(InvListFindItem(ptInventory, hSword)), 1);
    // The other flag, ITEMFLAG_INACTIVE_B, keeps a weapon from taking the mark as well. The
    // sword's mark is cleared first, so neither weapon holds one when the update starts.
    ITEMSDataSetFlag(hDagger, ITEMFLAG_INACTIVE_B, 1);
    InvListFindItem(ptInventory, hSword)->bPrimary = 0;
    InventoryUpdatePrimaryOnRemove(ptInventory, hSword);
    EXPECT_EQ(InvListGetPrimary(InvListFindItem(ptInventory, hDagger)), 0) << "an inactive other hand";
}

// The shield and weapon searches look in location 4 before 5 and skip inactive items. They read
// the location block, so the shields here need no list nodes; the bows get theirs because the
// primary mark is read from a node.
TEST_F(InventoryListTest, HandsAreSearchedInTheirOwnOrders) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    UNIT_STRUCT* hShieldA = Item(IC_SHIELD);
    UNIT_STRUCT* hShieldB = Item(IC_SHIELD);
    // Starts as a real item so that the null afterwards shows the search wrote it on failure.
    UNIT_STRUCT* hOut = Item(IC_GEM);
    EXPECT_EQ(InventoryGetShield(ptInventory, &hOut), 0);
    EXPECT_EQ(hOut, nullptr);
    InventorySetBodyLocItem(ptInventory, hShieldA, 4);
    InventorySetBodyLocItem(ptInventory, hShieldB, 5);
    EXPECT_EQ(InventoryGetShield(ptInventory, &hOut), 1);
    EXPECT_EQ(hOut, hShieldA) << "4 before 5";
    ITEMSDataSetFlag(hShieldA, ITEMFLAG_INACTIVE_A, 1);
    // The out pointer is optional: a null one still gets the answer 1.
    EXPECT_EQ(InventoryGetShield(ptInventory, nullptr), 1);
    EXPECT_EQ(InventoryGetShield(ptInventory, &hOut), 1);
    EXPECT_EQ(hOut, hShieldB);

    InventoryClearBodyLoc(ptInventory, 4);
    InventoryClearBodyLoc(ptInventory, 5);
    UNIT_STRUCT* hBow = Item(IC_BOW);
    UNIT_STRUCT* hXbow = Item(IC_XBOW);
    InventoryListAdd(ptInventory, hBow, INVNODE_KIND_WORN);
    InventoryListAdd(ptInventory, hXbow, INVNODE_KIND_WORN);
    InventorySetBodyLocItem(ptInventory, hBow, 4);
    InventorySetBodyLocItem(ptInventory, hXbow, 5);
    // The mark goes to the crossbow in hand 5, yet the first search answers the bow: hand order
    // decides and the mark is just reported.
    InvListSetPrimary(InvListFindItem(ptInventory, hXbow), 1);
    UNIT_STRUCT* hWeapon = nullptr;
    // Neither -1 nor 7 is an expected answer, so the checks below show that both values were
    // written.
    int32_t nBodyLoc = -1;
    int32_t bPrimary = 7;
    EXPECT_EQ(InventoryGetHandWeapon(ptInventory, &hWeapon, &nBodyLoc, &bPrimary), 1);
    EXPECT_EQ(hWeapon, hBow);
    EXPECT_EQ(nBodyLoc, 4);
    EXPECT_EQ(bPrimary, 0);
    // With the bow inactive the search goes on to hand 5, which answers location 5 and the mark 1.
    ITEMSDataSetFlag(hBow, ITEMFLAG_INACTIVE_A, 1);
    EXPECT_EQ(InventoryGetHandWeapon(ptInventory, &hWeapon, &nBodyLoc, &bPrimary), 1);
    EXPECT_EQ(hWeapon, hXbow);
    EXPECT_EQ(nBodyLoc, 5);
    EXPECT_EQ(bPrimary, 1);
    EXPECT_EQ(InventoryHandHasWeaponClass(ptInventory, sCode("xbw")), 1);
    EXPECT_EQ(InventoryHandHasWeaponClass(ptInventory, sCode("bow")), 0) << "the bow is inactive";
    ITEMSDataSetFlag(hXbow, ITEMFLAG_INACTIVE_A, 1);
    // With both weapons inactive the call answers 0 and also sets the weapon to null and the mark
    // to 0, so nothing from the previous call remains in them.
    EXPECT_EQ(InventoryGetHandWeapon(ptInventory, &hWeapon, &nBodyLoc, &bPrimary), 0);
    EXPECT_EQ(hWeapon, nullptr);
    EXPECT_EQ(bPrimary, 0);

    EXPECT_EQ(InventoryTestBodyArmorType(ptInventory), 0);
    // The answer changes from 0 to 1 once armour stands in location 3.
    InventorySetBodyLocItem(ptInventory, Item(IC_ARMOR), 3);
    EXPECT_EQ(InventoryTestBodyArmorType(ptInventory), 1);
}

// The grip is 2 for a two-handed item alone in either hand, 1 for a one-or-two-handed item with
// something in the other hand, and -1 for the remaining cases. The bow shows the difference: alone
// it gives 2, with arrows beside it -1, because its row does not allow one hand. The great sword
// gives 2 alone and 1 beside a shield.
TEST_F(InventoryListTest, TwoHandGripAndTheOtherHandItem) {
    struct CASE {
        int32_t nA, nB; /* classes in hands 4 and 5, -1 for none */
        int32_t nGrip;
    } const atCases[] = {
        {-1, -1, -1},           {IC_SWORD, -1, -1},       {-1, IC_BOW, 2},   {IC_GREAT, -1, 2},
        {IC_SWORD, IC_SHIELD, -1}, {IC_SWORD, IC_GREAT, 1}, {IC_GREAT, IC_SHIELD, 1}, {IC_BOW, IC_ARROWS, -1},
    };
    UNIT_STRUCT* hPlayer = Player(0);
    for (const CASE& t : atCases) {
        SCOPED_TRACE(testing::Message() << t.nA << " " << t.nB);
        // A fresh inventory per case, so that no item stays in a hand from the case before.
        INVENTORY_STRUCT* ptInventory = Inventory();
        UNIT_STRUCT* hA = t.nA >= 0 ? Item(t.nA) : nullptr;
        UNIT_STRUCT* hB = t.nB >= 0 ? Item(t.nB) : nullptr;
        // For a class of -1 the item is null, and setting a null item leaves the hand empty.
        InventorySetBodyLocItem(ptInventory, hA, 4);
        InventorySetBodyLocItem(ptInventory, hB, 5);
        EXPECT_EQ(InventoryGetTwoHandGrip(hPlayer, ptInventory), t.nGrip);
        UNIT_STRUCT* hOther = nullptr;
        // The last argument is the hand asked from, and the item comes from the other one. The
        // call answers 1 whenever the grip is 2, even if that other hand is empty: for the great
        // sword in hand 4, asking from 4 gives 1 and null, and asking from 5 gives the sword.
        EXPECT_EQ(InventoryGetOtherHandItem(hPlayer, ptInventory, &hOther, 4), t.nGrip == 2);
        EXPECT_EQ(hOther, t.nGrip == 2 ? hB : nullptr);
        hOther = nullptr;
        InventoryGetOtherHandItem(hPlayer, ptInventory, &hOther, 5);
        EXPECT_EQ(hOther, t.nGrip == 2 ? hA : nullptr);
    }
    /* A class-4 player holds a two-handed sword in one or two hands. */
    INVENTORY_STRUCT* ptInventory = Inventory();
    // The pole's row is two-handed without the one-or-two-handed mark. Beside a sword it gives -1
    // for class 4 too.
    UNIT_STRUCT* hTwoHanded = Item(IC_POLE);
    InventorySetBodyLocItem(ptInventory, hTwoHanded, 4);
    InventorySetBodyLocItem(ptInventory, Item(IC_SWORD), 5);
    EXPECT_EQ(InventoryGetTwoHandGrip(Player(4), ptInventory), -1) << "a pole is no sword";
}

// Weapons whose class has index 2 or 3 are not found by the component in their row, which is 5 for
// both sword and dagger, but by their mark: 5 for the primary and 6 for another. Other items are
// found by the component of their row.
TEST_F(InventoryListTest, ComponentItemDrawsWeaponsOfClassIndexTwoOrThreeByTheirMark) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    UNIT_STRUCT* hSword = Item(IC_SWORD); /* 1hs: index 2 */
    InventoryListAdd(ptInventory, hSword, INVNODE_KIND_WORN);
    InventorySetBodyLocItem(ptInventory, hSword, 4);
    InvListSetPrimary(InvListFindItem(ptInventory, hSword), 1);
    EXPECT_EQ(InventoryGetComponentItem(ptInventory, 5), hSword);
    // The sword is the primary and counts as 5, so nothing answers to 6 until the dagger is in
    // hand 5.
    EXPECT_EQ(InventoryGetComponentItem(ptInventory, 6), nullptr);
    UNIT_STRUCT* hDagger = Item(IC_DAGGER); /* 1ht: index 3, not the primary */
    InventoryListAdd(ptInventory, hDagger, INVNODE_KIND_WORN);
    InventorySetBodyLocItem(ptInventory, hDagger, 5);
    EXPECT_EQ(InventoryGetComponentItem(ptInventory, 6), hDagger);
    UNIT_STRUCT* hHelm = Item(IC_HELM); /* component 0 */
    UNIT_STRUCT* hArmor = Item(IC_ARMOR); /* component 1 */
    // Neither the helm nor the armour gets a list node; for them the location block and the row's
    // component are enough.
    InventorySetBodyLocItem(ptInventory, hHelm, 1);
    InventorySetBodyLocItem(ptInventory, hArmor, 3);
    EXPECT_EQ(InventoryGetComponentItem(ptInventory, 0), hHelm);
    EXPECT_EQ(InventoryGetComponentItem(ptInventory, 1), hArmor);
    EXPECT_EQ(InventoryGetComponentItem(ptInventory, 2), nullptr);
    // Without a mark the sword turns from 5 to 6 like the dagger. Nothing is left for 5, and of
    // the two candidates for 6 the one in location 4 is met first.
    InvListFindItem(ptInventory, hSword)->bPrimary = 0;
    EXPECT_EQ(InventoryGetComponentItem(ptInventory, 5), nullptr) << "no primary: both draw as component 6";
    EXPECT_EQ(InventoryGetComponentItem(ptInventory, 6), hSword) << "the first location wins";
    // The bow has no node and so no mark, and still answers to 5, since its class index of 1
    // leaves the row's component in force.
    UNIT_STRUCT* hBow = Item(IC_BOW); /* bow: index 1, drawn by its component 5 */
    InventoryClearBodyLoc(ptInventory, 4);
    InventorySetBodyLocItem(ptInventory, hBow, 4);
    EXPECT_EQ(InventoryGetComponentItem(ptInventory, 5), hBow);
}

// The place is counted from 1, and 0 means that the code is not in the list. This is a plain TEST
// without the fixture, so the places do not depend on the tables SetUp loads.
TEST(InventoryTokens, TheListHasItsPlacesAndCodesListedTwiceMapToTheirFirst) {
    struct CASE {
        const char* szCode;
        int32_t nPlace;
    } const atCases[] = {
        {"lit", 1},  {"med", 2},   {"hvy", 3},   {"spr", 72},  {"tri", 73},  {"hal", 88},
        {"bld", 102}, {"aqv", 122}, {"cqv", 123}, {"qf2", 282}, {"zhb", 277}, {"xyz", 0},
    };
    for (const CASE& t : atCases) {
        EXPECT_EQ(InventoryFindComponentToken(sCode(t.szCode)), t.nPlace) << t.szCode;
    }
    // The low bytes 69, 6C, 74 spell the three letters; the top byte is 0 where sCode would put
    // the blank, 0x20. All four bytes take part in the comparison.
    EXPECT_EQ(InventoryFindComponentToken(0x00746C69u), 0) << "\"ilt\" without its blank";
}

// Ties the ordinals to the functions, so that an entry moved or pointed at another function is
// noticed. The numbers are not continuous: 10294 is not listed here, and 11102 and 11105 stand
// apart. A new exported operation needs its own row.
TEST(InventoryExports, EveryOperationIsExportedByItsOrdinal) {
    const struct {
        uint32_t dwOrdinal;
        // Held as void pointers because the functions have different signatures and the lookup
        // result is compared with a single type.
        void* pfnAddress;
    } atCases[] = {
        {10237, reinterpret_cast<void*>(&InventoryCreate)},
        {10238, reinterpret_cast<void*>(&InventoryFree)},
        {11105, reinterpret_cast<void*>(&InventoryReset)},
        {10239, reinterpret_cast<void*>(&InventoryListAdd)},
        {10240, reinterpret_cast<void*>(&InventoryListRemove)},
        {10241, reinterpret_cast<void*>(&InventoryListContains)},
        {10242, reinterpret_cast<void*>(&InventoryFindSpace)},
        {10243, reinterpret_cast<void*>(&InventoryFindAndPlace)},
        {10244, reinterpret_cast<void*>(&InventoryTestPlacement)},
        {10245, reinterpret_cast<void*>(&InventoryTestSwapPlacement)},
        {10246, reinterpret_cast<void*>(&InventoryTestAndPlace)},
        {10247, reinterpret_cast<void*>(&InventoryRemoveFromGrid)},
        {10248, reinterpret_cast<void*>(&InventoryClearGrids)},
        {10249, reinterpret_cast<void*>(&InventoryFindItemAtCell)},
        {10250, reinterpret_cast<void*>(&InventorySetBodyLocItem)},
        {10251, reinterpret_cast<void*>(&InventoryClearBodyLoc)},
        {10252, reinterpret_cast<void*>(&InventoryGetOtherHandItem)},
        {10253, reinterpret_cast<void*>(&InventoryHandHasWeaponClass)},
        {10254, reinterpret_cast<void*>(&InventoryGetItemFromBodyLoc)},
        {10255, reinterpret_cast<void*>(&InventoryGetPrimaryWeapon)},
        {10256, reinterpret_cast<void*>(&InventoryGetComponentItem)},
        {10257, reinterpret_cast<void*>(&InventoryGetBodyLocOfItem)},
        {10258, reinterpret_cast<void*>(&InventorySetExtraItem)},
        {10259, reinterpret_cast<void*>(&InventoryGetExtraItem)},
        {10260, reinterpret_cast<void*>(&InventoryFindUnfilledStack)},
        {10261, reinterpret_cast<void*>(&InventoryFindUnfilledWornStack)},
        {10262, reinterpret_cast<void*>(&InventoryFindUnfilledBook)},
        {10263, reinterpret_cast<void*>(&InventorySetBeltItem)},
        {10264, reinterpret_cast<void*>(&InventoryClearBeltSlot)},
        {10265, reinterpret_cast<void*>(&InventoryFindBeltStack)},
        {10266, reinterpret_cast<void*>(&InventoryFindFreeBeltSlot)},
        {10267, reinterpret_cast<void*>(&InventoryPlaceInBelt)},
        {10268, reinterpret_cast<void*>(&InventoryGetBeltItem)},
        {10269, reinterpret_cast<void*>(&InventoryTestBeltSlot)},
        {10270, reinterpret_cast<void*>(&InventoryGetShield)},
        {10271, reinterpret_cast<void*>(&InventoryGetHandWeapon)},
        {10272, reinterpret_cast<void*>(&InventoryTestBodyArmorType)},
        {10273, reinterpret_cast<void*>(&InventoryTestBodyItemFitsGrid)},
        {10274, reinterpret_cast<void*>(&InventoryGetFirstNode)},
        {10275, reinterpret_cast<void*>(&InventoryGetListHead)},
        {10276, reinterpret_cast<void*>(&InventoryFreeList)},
        {10277, reinterpret_cast<void*>(&InventoryGetFirstDelta)},
        {10278, reinterpret_cast<void*>(&InventoryFreeDeltaList)},
        {10279, reinterpret_cast<void*>(&InventoryAddDelta)},
        {10280, reinterpret_cast<void*>(&InventoryGetItemCount)},
        {10281, reinterpret_cast<void*>(&InventoryFindItemOfType)},
        {10282, reinterpret_cast<void*>(&InventoryFindWornItemOfType)},
        {10283, reinterpret_cast<void*>(&InventoryFindWornItemByCode)},
        {10284, reinterpret_cast<void*>(&InventoryCountSetMembers)},
        {10285, reinterpret_cast<void*>(&InventoryUpdatePrimaryOnAdd)},
        {10286, reinterpret_cast<void*>(&InventoryUpdatePrimaryOnRemove)},
        {10287, reinterpret_cast<void*>(&InventoryGetTwoHandGrip)},
        {10288, reinterpret_cast<void*>(&InventorySetOwnerId)},
        {10289, reinterpret_cast<void*>(&InventoryGetOwnerId)},
        {10290, reinterpret_cast<void*>(&InventoryNewNodeAdd)},
        {10291, reinterpret_cast<void*>(&InventoryNewNodeRemove)},
        {10292, reinterpret_cast<void*>(&InventoryNewNodeGetFirst)},
        {10293, reinterpret_cast<void*>(&InventoryNewNodeGetCount)},
        {10295, reinterpret_cast<void*>(&InventoryTestBodyLoc)},
        {10296, reinterpret_cast<void*>(&InventoryCountFreeCells)},
        {10297, reinterpret_cast<void*>(&InventoryTestExchangeFit)},
        {10298, reinterpret_cast<void*>(&InventoryStub10298)},
        {10299, reinterpret_cast<void*>(&InvListGetNext)},
        {10300, reinterpret_cast<void*>(&InvListGetItem)},
        {10301, reinterpret_cast<void*>(&InvListGetItemId)},
        {10302, reinterpret_cast<void*>(&InvListGetNodeKind)},
        {10303, reinterpret_cast<void*>(&InvListSetPrimary)},
        {10304, reinterpret_cast<void*>(&InvListGetPrimary)},
        {10305, reinterpret_cast<void*>(&InvListFindItem)},
        {10306, reinterpret_cast<void*>(&InvListGetDeltaNext)},
        {10307, reinterpret_cast<void*>(&InvListGetDeltaItemId)},
        {10308, reinterpret_cast<void*>(&InvListGetNewNodeNext)},
        {10309, reinterpret_cast<void*>(&InvListGetNewNodeValueB)},
        {10310, reinterpret_cast<void*>(&InvListGetNewNodeValueC)},
        {10311, reinterpret_cast<void*>(&InvListGetNewNodeValueA)},
        {11102, reinterpret_cast<void*>(&InventoryHasDelta)},
    };
    for (const auto& t : atCases) {
        EXPECT_EQ(QuorlGetProcByOrdinal(t.dwOrdinal), t.pfnAddress) << t.dwOrdinal;
    }
    size_t nCount = 0;
    const QUORL_EXPORT_ENTRY* ptTable = QuorlGetExportTable(&nCount);
    for (size_t n = 0; n < nCount; ++n) {
        // These five ordinals must have no name in the export table. The check acts on rows that
        // are present; that the ordinals resolve at all is covered by the loop above, which lists
        // all five.
        for (uint32_t dwUnnamed : {10272u, 10298u, 10309u, 10310u, 10311u}) {
            if (ptTable[n].dwOrdinal == dwUnnamed) {
                EXPECT_EQ(ptTable[n].szName, nullptr) << dwUnnamed << " is exported by its ordinal only";
            }
        }
    }
}

}  // namespace
}  // namespace invtest

namespace invtest {
namespace {

using UnitItemComponentTest = InventoryTest;

// For a player of class 4 with two one-handed items, the primary answers 5 and the other 6. With a
// two-handed item in either hand, another class, or a unit that is not a player, both answer their
// row's component, here 5. The mark decides and not the hand: with the left one primary, the right
// one answers 6.
TEST_F(UnitItemComponentTest, AClassFourPlayerDrawsTheOtherOfTwoOneHandedItemsAsTheLeftHand) {
    struct CASE {
        const char* szName;
        int32_t nClass;
        uint32_t eType;
        int32_t nRight, nLeft;
        // Selects which of the two items gets the primary mark.
        bool bRightPrimary;
        uint8_t bRight, bLeft; /* the components answered for each hand's item */
    } const atCases[] = {
        {"class 4, right primary", 4, UNIT_PLAYER, IC_SWORD, IC_DAGGER, true, 5, 6},
        {"class 4, left primary", 4, UNIT_PLAYER, IC_SWORD, IC_DAGGER, false, 6, 5},
        {"class 4, a two-handed item", 4, UNIT_PLAYER, IC_GREAT, IC_DAGGER, true, 5, 5},
        {"class 4, a two-handed item in the left hand", 4, UNIT_PLAYER, IC_DAGGER, IC_GREAT, true, 5, 5},
        {"class 4, a one-handed shield: the left hand too", 4, UNIT_PLAYER, IC_SWORD, IC_SHIELD, true, 5, 6},
        {"class 0", 0, UNIT_PLAYER, IC_SWORD, IC_DAGGER, true, 5, 5},
        {"a monster of class 4", 4, UNIT_MONSTER, IC_SWORD, IC_DAGGER, true, 5, 5},
    };
    for (const CASE& t : atCases) {
        SCOPED_TRACE(t.szName);
        UNIT_STRUCT* hUnit = Player(t.nClass, t.eType);
        UNIT_STRUCT* hRight = Item(t.nRight);
        UNIT_STRUCT* hLeft = Item(t.nLeft);
        for (auto [hItem, nBodyLoc] : {std::pair{hRight, 4}, std::pair{hLeft, 5}}) {
            // The location goes into the item's record, the inventory's block and a worn node, so
            // the three agree before the unit is asked.
            ITEMSDataSetBodyLocation(hItem, static_cast<uint8_t>(nBodyLoc));
            InventorySetBodyLocItem(hUnit->ptInventory, hItem, nBodyLoc);
            InventoryListAdd(hUnit->ptInventory, hItem, INVNODE_KIND_WORN);
        }
        // Comes after the loop, because the mark is stored on the node that InventoryListAdd
        // creates.
        InvListSetPrimary(InvListFindItem(hUnit->ptInventory, t.bRightPrimary ? hRight : hLeft), 1);
        EXPECT_EQ(UnitGetItemComponent(hUnit, hRight), t.bRight);
        EXPECT_EQ(UnitGetItemComponent(hUnit, hLeft), t.bLeft);
        // Two cases get here, with a dagger and with a shield on the left. Once inactive, the item
        // falls back to the component of its row: 5 for the dagger and 7 for the shield, no longer
        // 6.
        if (t.bLeft == 6) {
            ITEMSDataSetFlag(hLeft, ITEMFLAG_INACTIVE_A, 1);
            EXPECT_EQ(UnitGetItemComponent(hUnit, hLeft), ITEMSGetComponent(hLeft)) << "an inactive hand item draws as itself";
        }
    }
    // This function's ordinal is not in the table of the export test, so it is checked here.
    EXPECT_EQ(QuorlGetProcByOrdinal(10435), reinterpret_cast<void*>(&UnitGetItemComponent));
}

}  // namespace
}  // namespace invtest
