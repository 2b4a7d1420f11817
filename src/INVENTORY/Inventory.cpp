/*
 * The inventory record and its three lists, the searches of the item list,
 * the primary-weapon mark, the hand queries, the component item and the
 * component token list.
 */
#include "INVENTORY/Inventory.h"

#include <cstring>
#include <initializer_list>

#include "DATATBLS/ItemBaseTbls.h"
#include "ITEMS/ItemRules.h"
#include "ITEMS/Items.h"
#include "INVENTORY/InventoryInternal.h"
#include "Stats/Stats.h"

namespace {

// Keeps an inventory record with three singly linked lists, whose nodes come from the inventory's
// own memory pool: items, delta ids and value triples. The item list borrows its items, so
// removing or freeing nodes leaves the items alone. Items at body locations are held apart in the
// location block, and the primary-weapon code joins the two by looking up a body item's list node,
// where the mark is kept. An item therefore has to be in the list before
// InventoryUpdatePrimaryOnAdd can mark it, and still be there when InventoryUpdatePrimaryOnRemove
// runs.
constexpr const char* sgszSourceFile = "INVENTORY\\Inventory";
// Takes the place of sgszSourceFile inside INVLIST_CHECK, where a local constant of that name
// hides the file-wide one.
constexpr const char* sgszInvListFile = "INVENTORY\\InvList";

/* Stats that put an item at the head of the list. */
constexpr int32_t STATS_HEAD_A = 107;
constexpr int32_t STATS_HEAD_B = 108;
constexpr int32_t STATS_HEAD_C = 109;
constexpr int32_t STATS_QUANTITY = 70;

constexpr int32_t ITEM_TYPE_SHIELD = 2;
constexpr int32_t ITEM_TYPE_BODY_ARMOR = 3;
constexpr int32_t ITEM_TYPE_BOOK = 18;
// A primary weapon of this type passes the mark to the next active weapon added.
constexpr int32_t ITEM_TYPE_YIELDING_PRIMARY = 38;

// InventoryGetComponentItem picks between these two by the primary mark, not by the hand an item
// is in.
constexpr int32_t COMPONENT_RIGHT_HAND = 5;
constexpr int32_t COMPONENT_LEFT_HAND = 6;

/* The component token list, each code three characters and a blank. */
constexpr const char sgszComponentTokens[NUM_COMPONENT_TOKENS][4] = {
    "lit", "med", "hvy", "cap", "skp", "hlm", "fhl", "ghm", "crn", "msk", "cpe", "clk", "rob", "qui", "lea", "hla",
    "stu", "rng", "scl", "chn", "brs", "spl", "plt", "fld", "gth", "ful", "buc", "lrg", "kit", "tow", "lgl", "mgl",
    "hgl", "lbt", "mbt", "hbt", "lbl", "mbl", "hbl", "bhm", "bsh", "spk", "wnd", "ywn", "bwn", "clb", "hax", "ssd",
    "scm", "mac", "axe", "flc", "lsd", "fla", "hdm", "whm", "crs", "fls", "gpl", "gps", "opl", "ops", "dgr", "d33",
    "g33", "dir", "jav", "glv", "pil", "clm", "gsd", "spr", "tri", "pik", "spr", "sbw", "lbw", "sbb", "lbb", "sst",
    "lst", "cst", "bst", "lax", "scy", "gix", "btx", "hal", "mau", "pax", "hal", "hxb", "lxb", "tax", "spc", "sbr",
    "mst", "scp", "gpm", "opm", "tkf", "bld", "bsd", "bsw", "2hs", "brn", "hbw", "cbw", "swb", "lwb", "wst", "bax",
    "bar", "gax", "rxb", "mxb", "zbt", "aar", "ltp", "sml", "gts", "aqv", "cqv", "vbl", "tbl", "vgl", "tgl", "vbt",
    "tbt", "flb", "mpi", "bal", "leg", "qlt", "2ax", "wax", "gwn", "gma", "wsd", "gis", "bld", "bkf", "ssp", "tsp",
    "spe", "vou", "wsc", "kri", "spt", "gsc", "wsp", "hst", "msf", "hfh", "9ha", "9ax", "92a", "9mp", "9wa", "9la",
    "9ba", "9bt", "9ga", "9gi", "9wn", "9yw", "9bw", "9gw", "9cl", "9sc", "9qs", "9ws", "9sp", "9ma", "9mt", "9fl",
    "9wh", "9m9", "9gm", "9ss", "9sm", "9sb", "9fc", "9cr", "9bs", "9ls", "9wd", "92h", "9cm", "9gs", "9b9", "9fb",
    "9gd", "9dg", "9di", "9kr", "9bl", "9tk", "9ta", "9bk", "9b8", "9ja", "9pi", "9s9", "9gl", "9ts", "9sr", "9tr",
    "9br", "9st", "9p9", "9b7", "9vo", "9s8", "9pa", "9h9", "9wc", "8ss", "8ls", "8cs", "8bs", "8ws", "8sb", "8hb",
    "8lb", "8cb", "8s8", "8l8", "8sw", "8lw", "8lx", "8mx", "8hx", "8rx", "xap", "xkp", "xlm", "xhl", "xhm", "xrn",
    "xsk", "xui", "xea", "xla", "xtu", "xng", "xcl", "xhn", "xrs", "xpl", "xlt", "xld", "xth", "xul", "xar", "xtp",
    "xuc", "xml", "xrg", "xit", "xow", "xts", "xlg", "xvg", "xmg", "xtg", "xhg", "xlb", "xvb", "xmb", "xtb", "xhb",
    "zlb", "zvb", "zmb", "ztb", "zhb", "xh9", "xsh", "xpk", "qf1", "qf2",
};
static_assert(sizeof(sgszComponentTokens) / sizeof(sgszComponentTokens[0]) == NUM_COMPONENT_TOKENS);

// The zeroing is what gives new nodes a null ptNext and new records empty lists. Returns null when
// the pool gives none, and the callers assert on that. nLine is the caller's line, handed on to
// the pool.
template <typename T>
T* sAllocZeroed(HMEMPOOL hMemPool, int nLine) {
    void* pBlock = TovikPoolAlloc(hMemPool, sizeof(T), sgszSourceFile, nLine, 0);
    if (pBlock) {
        std::memset(pBlock, 0, sizeof(T));
    }
    return static_cast<T*>(pBlock);
}

void sFree(HMEMPOOL hMemPool, void* pBlock, int nLine) { TovikPoolFree(hMemPool, pBlock, sgszSourceFile, nLine, 0); }

// Frees the nodes and not their items. With bCountDown the count drops by one per node, which lets
// InventoryReset check that it matched the list.
void sFreeItemNodes(INVENTORY_STRUCT* ptInventory, bool bCountDown) {
    INVNODE_STRUCT* ptNode = ptInventory->tInventoryList.ptHead;
    while (ptNode) {
        INVNODE_STRUCT* ptNext = ptNode->ptNext;
        sFree(ptInventory->hMemPool, ptNode, __LINE__);
        if (bCountDown) {
            --ptInventory->tInventoryList.nEntries;
        }
        ptNode = ptNext;
    }
    ptInventory->tInventoryList.ptHead = nullptr;
    ptInventory->tInventoryList.ptTail = nullptr;
}

void sFreeDeltaNodes(INVENTORY_STRUCT* ptInventory) {
    for (INVDELTANODE_STRUCT* ptNode = ptInventory->ptDeltaHead; ptNode;) {
        INVDELTANODE_STRUCT* ptNext = ptNode->ptNext;
        sFree(ptInventory->hMemPool, ptNode, __LINE__);
        ptNode = ptNext;
    }
    ptInventory->ptDeltaHead = nullptr;
    ptInventory->ptDeltaTail = nullptr;
}

// Also clears nNewCount, which belongs to this list alone.
void sFreeNewNodes(INVENTORY_STRUCT* ptInventory) {
    for (INVNEWNODE_STRUCT* ptNode = ptInventory->ptNewHead; ptNode;) {
        INVNEWNODE_STRUCT* ptNext = ptNode->ptNext;
        sFree(ptInventory->hMemPool, ptNode, __LINE__);
        ptNode = ptNext;
    }
    ptInventory->ptNewHead = nullptr;
    ptInventory->ptNewTail = nullptr;
    ptInventory->nNewCount = 0;
}

INVENTORY_STRUCT* sCheck(INVENTORY_STRUCT* ptInventory) {
    TOVIK_ASSERT(ptInventory);
    return ptInventory;
}

/* The search walk: candidates start after the node holding hAfter. */
template <typename MATCH>
UNIT_STRUCT* sFindAfter(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hAfter, MATCH fnMatch) {
    // With no hAfter the head itself is a candidate. Passing the last result back in steps through
    // the matches: in a list A, B, C, an hAfter of A tests B and then C.
    bool bCandidate = hAfter == nullptr;
    for (INVNODE_STRUCT* ptNode = sCheck(ptInventory)->tInventoryList.ptHead; ptNode; ptNode = ptNode->ptNext) {
        if (!bCandidate) {
            // hAfter itself is skipped, and if it is not in the list no node becomes a candidate
            // and the result is null.
            bCandidate = ptNode->hItem == hAfter;
            continue;
        }
        if (fnMatch(ptNode)) {
            return ptNode->hItem;
        }
    }
    return nullptr;
}

bool sIsUnfilled(UNIT_STRUCT* hItem) { return StatsGetStat(hItem, STATS_QUANTITY) < ITEMSGetMaxStack(hItem); }

bool sOnPageZero(UNIT_STRUCT* hItem) { return ITEMSDataGetPage(hItem) == 0; }

}  // namespace

// The way to the body locations. An inventory created with bNoLocInfo set has no such block and
// fails the second assert, so the hand and armor queries are not for it.
INVLOCINFO_STRUCT* InventoryLocInfo(INVENTORY_STRUCT* ptInventory) {
    TOVIK_ASSERT(ptInventory);
    TOVIK_ASSERT_TEXT(ptInventory->ptLocInfo, "ptInventory->ptLocInfo");
    return ptInventory->ptLocInfo;
}

extern "C" {

/* ---- Lifecycle and lists ------------------------------------------------- */

INVENTORY_STRUCT* InventoryCreate(HMEMPOOL hMemPool, uint32_t dwOwnerId, uint32_t eOwnerType, int32_t nOwnerClass,
                                  int32_t bNoLocInfo) {
    INVENTORY_STRUCT* ptInventory = sAllocZeroed<INVENTORY_STRUCT>(hMemPool, __LINE__);
    TOVIK_ASSERT(ptInventory);
    ptInventory->hMemPool = hMemPool;
    ptInventory->eOwnerType = eOwnerType;
    ptInventory->nOwnerClass = nOwnerClass;
    ptInventory->dwOwnerId = dwOwnerId;
    // InventorySetOwnerId changes this id alone, so dwOwnerId keeps the one given at creation.
    ptInventory->dwCurrentOwnerId = dwOwnerId;
    if (!bNoLocInfo) {
        ptInventory->ptLocInfo = sAllocZeroed<INVLOCINFO_STRUCT>(hMemPool, __LINE__);
        TOVIK_ASSERT_TEXT(ptInventory->ptLocInfo, "ptInventory->ptLocInfo");
    }
    return ptInventory;
}

// The record goes last, because it holds the list heads and the pool that the other frees need. A
// null inventory is accepted.
void InventoryFree(INVENTORY_STRUCT* ptInventory) {
    if (!ptInventory) {
        return;
    }
    sFreeItemNodes(ptInventory, false);
    sFreeDeltaNodes(ptInventory);
    sFreeNewNodes(ptInventory);
    if (ptInventory->ptLocInfo) {
        sFree(ptInventory->hMemPool, ptInventory->ptLocInfo, __LINE__);
    }
    sFree(ptInventory->hMemPool, ptInventory, __LINE__);
}

// Empties the item list, the location block and the extra item for reuse; the owner ids, the delta
// list and the new-node list stay.
void InventoryReset(INVENTORY_STRUCT* ptInventory) {
    if (!ptInventory) {
        return;
    }
    sFreeItemNodes(ptInventory, true);
    // Holds if nEntries was equal to the number of nodes walked, so a count that has drifted from
    // the list shows up here.
    TOVIK_ASSERT_TEXT(ptInventory->tInventoryList.nEntries == 0, "ptInventory->tInventoryList.nEntries == 0");
    if (ptInventory->ptLocInfo) {
        // Cleared but kept, so an inventory that had body locations still has them.
        std::memset(ptInventory->ptLocInfo, 0, sizeof(INVLOCINFO_STRUCT));
    }
    ptInventory->hExtraItem = nullptr;
}

// Adds a node without looking for an existing one, so an item added twice has two nodes, and
// InventoryListRemove takes out the first of them. A null item returns 0; other bad input meets
// the asserts.
int32_t InventoryListAdd(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nKind) {
    if (!hItem) {
        return 0;
    }
    sCheck(ptInventory);
    TOVIK_ASSERT_TEXT(hItem->eType == UNIT_ITEM, "UnitGetType(hItem) == UNIT_ITEM");
    INVNODE_STRUCT* ptNewInvNode = sAllocZeroed<INVNODE_STRUCT>(ptInventory->hMemPool, __LINE__);
    TOVIK_ASSERT(ptNewInvNode);
    ptNewInvNode->hItem = hItem;
    ptNewInvNode->dwItemId = hItem->dwUnitId;
    ptNewInvNode->nKind = nKind;
    INVENTORY_LIST_STRUCT& tList = ptInventory->tInventoryList;
    // One positive total among the three is enough. With a list A, B, an item C that has one makes
    // it C, A, B, and without one A, B, C.
    const bool bHead = StatsGetTotalStat(hItem, STATS_HEAD_A) > 0 || StatsGetTotalStat(hItem, STATS_HEAD_B) > 0 ||
                       StatsGetTotalStat(hItem, STATS_HEAD_C) > 0;
    if (bHead) {
        ptNewInvNode->ptNext = tList.ptHead;
        tList.ptHead = ptNewInvNode;
        if (!tList.ptTail) {
            tList.ptTail = ptNewInvNode;
        }
    } else {
        // The tail pointer makes this an append without a walk; a null tail means the list is
        // empty.
        if (tList.ptTail) {
            tList.ptTail->ptNext = ptNewInvNode;
        } else {
            tList.ptHead = ptNewInvNode;
        }
        tList.ptTail = ptNewInvNode;
    }
    ++tList.nEntries;
    return 1;
}

UNIT_STRUCT* InventoryListRemove(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem) {
    INVENTORY_LIST_STRUCT& tList = sCheck(ptInventory)->tInventoryList;
    INVNODE_STRUCT* ptPrevious = nullptr;
    for (INVNODE_STRUCT* ptNode = tList.ptHead; ptNode; ptPrevious = ptNode, ptNode = ptNode->ptNext) {
        if (ptNode->hItem != hItem) {
            continue;
        }
        if (ptPrevious) {
            ptPrevious->ptNext = ptNode->ptNext;
        } else {
            tList.ptHead = ptNode->ptNext;
        }
        // When the removed node was the single one, ptPrevious is null, so head and tail both end
        // up null.
        if (tList.ptTail == ptNode) {
            tList.ptTail = ptPrevious;
        }
        sFree(ptInventory->hMemPool, ptNode, __LINE__);
        --tList.nEntries;
        // Leaves at once, because the loop's step would read the node just freed.
        return hItem;
    }
    return nullptr;
}

int32_t InventoryListContains(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem) {
    return InvListFindItem(ptInventory, hItem) != nullptr;
}

INVNODE_STRUCT* InventoryGetFirstNode(INVENTORY_STRUCT* ptInventory) {
    return sCheck(ptInventory)->tInventoryList.ptHead;
}

INVNODE_STRUCT* InventoryGetListHead(INVENTORY_STRUCT* ptInventory) {
    return sCheck(ptInventory)->tInventoryList.ptHead;
}

void InventoryFreeList(INVENTORY_STRUCT* ptInventory) { sFreeItemNodes(sCheck(ptInventory), false); }

int32_t InventoryGetItemCount(INVENTORY_STRUCT* ptInventory) { return sCheck(ptInventory)->tInventoryList.nEntries; }

// The extra item is a lone pointer outside the item list: it is not counted, and InventoryFree
// does not touch it.
void InventorySetExtraItem(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem) { sCheck(ptInventory)->hExtraItem = hItem; }

UNIT_STRUCT* InventoryGetExtraItem(INVENTORY_STRUCT* ptInventory) { return sCheck(ptInventory)->hExtraItem; }

void InventorySetOwnerId(INVENTORY_STRUCT* ptInventory, uint32_t dwOwnerId) {
    sCheck(ptInventory)->dwCurrentOwnerId = dwOwnerId;
}

uint32_t InventoryGetOwnerId(INVENTORY_STRUCT* ptInventory) { return sCheck(ptInventory)->dwCurrentOwnerId; }

void InventoryAddDelta(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem) {
    sCheck(ptInventory);
    // Ids stay unique in the delta list, at the cost of a walk on each add; a null item is
    // ignored.
    if (!hItem || InventoryHasDelta(ptInventory, hItem->dwUnitId)) {
        return;
    }
    INVDELTANODE_STRUCT* ptInvDeltaNode = sAllocZeroed<INVDELTANODE_STRUCT>(ptInventory->hMemPool, __LINE__);
    TOVIK_ASSERT(ptInvDeltaNode);
    ptInvDeltaNode->dwItemId = hItem->dwUnitId;
    // Appends, so a walk from InventoryGetFirstDelta meets the ids in the order they were added.
    if (ptInventory->ptDeltaTail) {
        ptInventory->ptDeltaTail->ptNext = ptInvDeltaNode;
    } else {
        ptInventory->ptDeltaHead = ptInvDeltaNode;
    }
    ptInventory->ptDeltaTail = ptInvDeltaNode;
}

int32_t InventoryHasDelta(INVENTORY_STRUCT* ptInventory, uint32_t dwItemId) {
    for (INVDELTANODE_STRUCT* ptNode = sCheck(ptInventory)->ptDeltaHead; ptNode; ptNode = ptNode->ptNext) {
        if (ptNode->dwItemId == dwItemId) {
            return 1;
        }
    }
    return 0;
}

INVDELTANODE_STRUCT* InventoryGetFirstDelta(INVENTORY_STRUCT* ptInventory) { return sCheck(ptInventory)->ptDeltaHead; }

void InventoryFreeDeltaList(INVENTORY_STRUCT* ptInventory) { sFreeDeltaNodes(sCheck(ptInventory)); }

// Mind the parameter order B, C, A; InventoryNewNodeRemove takes B, then A.
void InventoryNewNodeAdd(INVENTORY_STRUCT* ptInventory, int32_t nValueB, int32_t nValueC, int32_t nValueA) {
    sCheck(ptInventory);
    INVNEWNODE_STRUCT* ptNewNode = sAllocZeroed<INVNEWNODE_STRUCT>(ptInventory->hMemPool, __LINE__);
    TOVIK_ASSERT(ptNewNode);
    ptNewNode->nValueA = nValueA;
    ptNewNode->nValueB = nValueB;
    ptNewNode->nValueC = nValueC;
    if (ptInventory->ptNewTail) {
        ptInventory->ptNewTail->ptNext = ptNewNode;
    } else {
        ptInventory->ptNewHead = ptNewNode;
    }
    ptInventory->ptNewTail = ptNewNode;
    // nNewCount counts the nodes with a non-zero nValueA, not the length of the list. Adding nodes
    // with nValueA 0, 5 and 7 gives three nodes and a count of 2.
    if (nValueA != 0) {
        ++ptInventory->nNewCount;
    }
}

int32_t InventoryNewNodeRemove(INVENTORY_STRUCT* ptInventory, int32_t nValueB, int32_t nValueA) {
    sCheck(ptInventory);
    INVNEWNODE_STRUCT* ptPrevious = nullptr;
    for (INVNEWNODE_STRUCT* ptNode = ptInventory->ptNewHead; ptNode; ptPrevious = ptNode, ptNode = ptNode->ptNext) {
        // nValueC plays no part in the match; where several nodes fit, the one added earliest
        // goes.
        if (ptNode->nValueB != nValueB || ptNode->nValueA != nValueA) {
            continue;
        }
        if (ptPrevious) {
            ptPrevious->ptNext = ptNode->ptNext;
        } else {
            ptInventory->ptNewHead = ptNode->ptNext;
        }
        if (ptInventory->ptNewTail == ptNode) {
            ptInventory->ptNewTail = ptPrevious;
        }
        // Mirrors the test in InventoryNewNodeAdd; without it the count would drift from the list.
        if (ptNode->nValueA != 0) {
            --ptInventory->nNewCount;
        }
        sFree(ptInventory->hMemPool, ptNode, __LINE__);
        return 1;
    }
    return 0;
}

INVNEWNODE_STRUCT* InventoryNewNodeGetFirst(INVENTORY_STRUCT* ptInventory) { return sCheck(ptInventory)->ptNewHead; }

int32_t InventoryNewNodeGetCount(INVENTORY_STRUCT* ptInventory) { return sCheck(ptInventory)->nNewCount; }

void InventoryStub10298(int32_t /*nUnused1*/, int32_t /*nUnused2*/) {}

/* ---- Node accessors ------------------------------------------------------ */

#define INVLIST_CHECK(ptNode)                              \
    do {                                                   \
        constexpr const char* sgszSourceFile = sgszInvListFile; \
        TOVIK_ASSERT(ptNode);                              \
    } while (0)

INVNODE_STRUCT* InvListGetNext(INVNODE_STRUCT* ptNode) {
    INVLIST_CHECK(ptNode);
    return ptNode->ptNext;
}

UNIT_STRUCT* InvListGetItem(INVNODE_STRUCT* ptNode) {
    INVLIST_CHECK(ptNode);
    return ptNode->hItem;
}

uint32_t InvListGetItemId(INVNODE_STRUCT* ptNode) {
    INVLIST_CHECK(ptNode);
    return ptNode->dwItemId;
}

int32_t InvListGetNodeKind(INVNODE_STRUCT* ptNode) {
    INVLIST_CHECK(ptNode);
    return ptNode->nKind;
}

void InvListSetPrimary(INVNODE_STRUCT* ptNode, int32_t bPrimary) {
    INVLIST_CHECK(ptNode);
    // A mark for anything but a weapon is dropped silently, which lets
    // InventoryUpdatePrimaryOnRemove pass in whatever the other hand holds.
    if (ITEMSIsWeapon(ptNode->hItem)) {
        ptNode->bPrimary = bPrimary;
    }
}

int32_t InvListGetPrimary(INVNODE_STRUCT* ptNode) {
    INVLIST_CHECK(ptNode);
    return ptNode->bPrimary;
}

// Compares pointers, not ids, and returns the first match or null. The search is linear, and
// InventoryGetPrimaryWeapon runs it once for each body item it looks at.
INVNODE_STRUCT* InvListFindItem(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem) {
    for (INVNODE_STRUCT* ptNode = sCheck(ptInventory)->tInventoryList.ptHead; ptNode; ptNode = ptNode->ptNext) {
        if (ptNode->hItem == hItem) {
            return ptNode;
        }
    }
    return nullptr;
}

INVDELTANODE_STRUCT* InvListGetDeltaNext(INVDELTANODE_STRUCT* ptNode) {
    INVLIST_CHECK(ptNode);
    return ptNode->ptNext;
}

uint32_t InvListGetDeltaItemId(INVDELTANODE_STRUCT* ptNode) {
    INVLIST_CHECK(ptNode);
    return ptNode->dwItemId;
}

INVNEWNODE_STRUCT* InvListGetNewNodeNext(INVNEWNODE_STRUCT* ptNode) {
    INVLIST_CHECK(ptNode);
    return ptNode->ptNext;
}

int32_t InvListGetNewNodeValueB(INVNEWNODE_STRUCT* ptNode) {
    INVLIST_CHECK(ptNode);
    return ptNode->nValueB;
}

int32_t InvListGetNewNodeValueC(INVNEWNODE_STRUCT* ptNode) {
    INVLIST_CHECK(ptNode);
    return ptNode->nValueC;
}

int32_t InvListGetNewNodeValueA(INVNEWNODE_STRUCT* ptNode) {
    INVLIST_CHECK(ptNode);
    return ptNode->nValueA;
}

/* ---- Searches of the item list ------------------------------------------- */

UNIT_STRUCT* InventoryFindUnfilledStack(INVENTORY_STRUCT* ptInventory, int32_t eItemType, UNIT_STRUCT* hAfter) {
    // Looks at carried items on page 0; worn ones have their own search below. A stack counts as
    // unfilled while its quantity is below ITEMSGetMaxStack.
    return sFindAfter(ptInventory, hAfter, [&](INVNODE_STRUCT* ptNode) {
        return ptNode->nKind == INVNODE_KIND_CARRIED && ITEMSGetItemType(ptNode->hItem) == eItemType &&
               sOnPageZero(ptNode->hItem) && sIsUnfilled(ptNode->hItem);
    });
}

UNIT_STRUCT* InventoryFindUnfilledWornStack(INVENTORY_STRUCT* ptInventory, int32_t eItemType, UNIT_STRUCT* hAfter) {
    return sFindAfter(ptInventory, hAfter, [&](INVNODE_STRUCT* ptNode) {
        return ptNode->nKind == INVNODE_KIND_WORN && ITEMSGetItemType(ptNode->hItem) == eItemType &&
               sIsUnfilled(ptNode->hItem);
    });
}

UNIT_STRUCT* InventoryFindUnfilledBook(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hBook, UNIT_STRUCT* hAfter) {
    return sFindAfter(ptInventory, hAfter, [&](INVNODE_STRUCT* ptNode) {
        // hBook says what to look for: the candidate's ITEMSDataGetAffixB value at index 0 must
        // equal its own. hBook itself can be the result if it is in the list and fits.
        return ptNode->nKind == INVNODE_KIND_CARRIED && ITEMSGetItemType(ptNode->hItem) == ITEM_TYPE_BOOK &&
               ITEMSDataGetAffixB(ptNode->hItem, 0) == ITEMSDataGetAffixB(hBook, 0) && sIsUnfilled(ptNode->hItem) &&
               sOnPageZero(ptNode->hItem);
    });
}

UNIT_STRUCT* InventoryFindItemOfType(INVENTORY_STRUCT* ptInventory, int32_t eItemType, UNIT_STRUCT* hAfter) {
    return sFindAfter(ptInventory, hAfter, [&](INVNODE_STRUCT* ptNode) {
        return ptNode->nKind == INVNODE_KIND_CARRIED && ITEMSGetItemType(ptNode->hItem) == eItemType &&
               sOnPageZero(ptNode->hItem);
    });
}

UNIT_STRUCT* InventoryFindWornItemOfType(INVENTORY_STRUCT* ptInventory, int32_t eItemType, UNIT_STRUCT* hAfter) {
    return sFindAfter(ptInventory, hAfter, [&](INVNODE_STRUCT* ptNode) {
        return ptNode->nKind == INVNODE_KIND_WORN && ITEMSGetItemType(ptNode->hItem) == eItemType;
    });
}

UNIT_STRUCT* InventoryFindWornItemByCode(INVENTORY_STRUCT* ptInventory, uint32_t dwCode, UNIT_STRUCT* hAfter) {
    sCheck(ptInventory);
    // The code is turned into a class number once, and the walk then compares numbers. A code
    // without a stats record fails the assert instead of giving null.
    int nClass = -1;
    const ITEM_STATS_STRUCT* ptStats = DataTablesGetItemStatsByCode(dwCode, &nClass);
    TOVIK_ASSERT(ptStats);
    return sFindAfter(ptInventory, hAfter, [&](INVNODE_STRUCT* ptNode) {
        return ptNode->nKind == INVNODE_KIND_WORN && ptNode->hItem->nClass == nClass;
    });
}

int32_t InventoryCountSetMembers(INVENTORY_STRUCT* ptInventory, int32_t nFileIndex) {
    int32_t nCount = 0;
    for (INVNODE_STRUCT* ptNode = sCheck(ptInventory)->tInventoryList.ptHead; ptNode; ptNode = ptNode->ptNext) {
        // Counts nodes, so two worn items with the same file index count twice. The index is
        // compared for items of set quality alone.
        if (ptNode->nKind == INVNODE_KIND_WORN && ITEMSDataGetQuality(ptNode->hItem) == ITEM_QUALITY_SET &&
            ITEMSDataGetFileIndex(ptNode->hItem) == nFileIndex) {
            ++nCount;
        }
    }
    return nCount;
}

/* ---- Weapons, hands and appearance --------------------------------------- */

UNIT_STRUCT* InventoryGetPrimaryWeapon(INVENTORY_STRUCT* ptInventory) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    // Goes through the body locations in array order, not through the list, so a marked item that
    // is at no body location is not found.
    for (UNIT_STRUCT* hItem : ptLocInfo->ahBodyLocs) {
        if (!hItem) {
            continue;
        }
        INVNODE_STRUCT* ptNode = InvListFindItem(ptInventory, hItem);
        // A body item without a list node is passed over, as the mark lives in the node.
        if (ptNode && ptNode->bPrimary) {
            return hItem;
        }
    }
    return nullptr;
}

void InventoryUpdatePrimaryOnAdd(INVENTORY_STRUCT* hInventory, UNIT_STRUCT* hAddItem) {
    TOVIK_ASSERT(hInventory);
    TOVIK_ASSERT(hAddItem);
    // The item has to be in the list already; without a node, or for a non-weapon, nothing
    // changes.
    INVNODE_STRUCT* ptNode = InvListFindItem(hInventory, hAddItem);
    if (!ITEMSIsWeapon(hAddItem) || !ptNode) {
        return;
    }
    // An inactive weapon loses its own mark and leaves the current primary alone.
    if (!ITEMSCheckIfActive(hAddItem)) {
        ptNode->bPrimary = 0;
        return;
    }
    UNIT_STRUCT* hPrimary = InventoryGetPrimaryWeapon(hInventory);
    if (!hPrimary) {
        ptNode->bPrimary = 1;
    } else if (ITEMSGetItemType(hPrimary) == ITEM_TYPE_YIELDING_PRIMARY) {
        ptNode->bPrimary = 1;
        // The lookup cannot give null here, since hPrimary was found through its own node.
        InvListFindItem(hInventory, hPrimary)->bPrimary = 0;
    } else {
        // A primary of another type keeps its mark, so the first weapon added stays primary when a
        // second one arrives.
        ptNode->bPrimary = 0;
    }
}

/* The other hand's item gets the mark whether or not the removed item had
 * it; an item of the other hand that is not in the list changes nothing. */
void InventoryUpdatePrimaryOnRemove(INVENTORY_STRUCT* hInventory, UNIT_STRUCT* hRemoveItem) {
    TOVIK_ASSERT(hInventory);
    TOVIK_ASSERT(hRemoveItem);
    INVNODE_STRUCT* hInvList = InvListFindItem(hInventory, hRemoveItem);
    // Call this before InventoryListRemove, since an item without a node fails here.
    TOVIK_ASSERT(hInvList);
    if (!ITEMSIsWeapon(hRemoveItem)) {
        return;
    }
    if (InventoryGetPrimaryWeapon(hInventory) == hRemoveItem) {
        hInvList->bPrimary = 0;
    }
    // The location is read from the item, so the item must still hold the one it is leaving.
    const int32_t nBodyLoc = ITEMSDataGetBodyLocation(hRemoveItem);
    // Gives the opposite hand, or -1 for a weapon that was in neither, in which case no mark
    // moves.
    const int32_t nOther = nBodyLoc == BODYLOC_RIGHT_HAND ? BODYLOC_LEFT_HAND
                           : nBodyLoc == BODYLOC_LEFT_HAND ? BODYLOC_RIGHT_HAND
                                                           : -1;
    if (nOther < 0) {
        return;
    }
    UNIT_STRUCT* hOther = InventoryLocInfo(hInventory)->ahBodyLocs[nOther];
    if (hOther && ITEMSCheckIfActive(hOther)) {
        INVNODE_STRUCT* ptOtherNode = InvListFindItem(hInventory, hOther);
        if (ptOtherNode) {
            // Goes through InvListSetPrimary so that a shield or other non-weapon in that hand
            // gets no mark.
            InvListSetPrimary(ptOtherNode, 1);
        }
    }
}

int32_t InventoryGetShield(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT** phItem) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    UNIT_STRUCT* hFound = nullptr;
    // The right hand is looked at first, and the first active shield ends the search. When there
    // is none, *phItem is set to null; phItem itself may be null.
    for (int32_t nBodyLoc : {BODYLOC_RIGHT_HAND, BODYLOC_LEFT_HAND}) {
        UNIT_STRUCT* hItem = ptLocInfo->ahBodyLocs[nBodyLoc];
        if (hItem && ITEMSCheckIfActive(hItem) && ITEMSGetItemType(hItem) == ITEM_TYPE_SHIELD) {
            hFound = hItem;
            break;
        }
    }
    if (phItem) {
        *phItem = hFound;
    }
    return hFound != nullptr;
}

int32_t InventoryGetHandWeapon(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT** phItem, int32_t* pnBodyLoc,
                               int32_t* pbPrimary) {
    // The three out pointers must not be null. When no hand holds an active weapon, *pnBodyLoc
    // keeps whatever it held.
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    *pbPrimary = 0;
    // With active weapons in both hands this gives the right one, primary or not; *pbPrimary tells
    // which case it is.
    for (int32_t nBodyLoc : {BODYLOC_RIGHT_HAND, BODYLOC_LEFT_HAND}) {
        UNIT_STRUCT* hItem = ptLocInfo->ahBodyLocs[nBodyLoc];
        if (hItem && ITEMSCheckIfActive(hItem) && ITEMSIsWeapon(hItem)) {
            *phItem = hItem;
            *pnBodyLoc = nBodyLoc;
            *pbPrimary = InventoryGetPrimaryWeapon(ptInventory) == hItem;
            return 1;
        }
    }
    *phItem = nullptr;
    return 0;
}

int32_t InventoryHandHasWeaponClass(INVENTORY_STRUCT* ptInventory, uint32_t dwCode) {
    INVENTORY_STRUCT* hInventory = ptInventory;
    TOVIK_ASSERT(hInventory);
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    for (int32_t nBodyLoc : {BODYLOC_LEFT_HAND, BODYLOC_RIGHT_HAND}) {
        UNIT_STRUCT* hItem = ptLocInfo->ahBodyLocs[nBodyLoc];
        if (hItem && ITEMSCheckIfActive(hItem) && ITEMSCheckWeaponClass(hItem, dwCode)) {
            return 1;
        }
    }
    return 0;
}

int32_t InventoryGetTwoHandGrip(UNIT_STRUCT* hUnit, INVENTORY_STRUCT* ptInventory) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    UNIT_STRUCT* hA = ptLocInfo->ahBodyLocs[BODYLOC_RIGHT_HAND];
    UNIT_STRUCT* hB = ptLocInfo->ahBodyLocs[BODYLOC_LEFT_HAND];
    if (hA && hB) {
        // Two filled hands give 1 if ITEMSIsOneOrTwoHanded holds for either item with hUnit, and
        // -1 otherwise.
        return ITEMSIsOneOrTwoHanded(hUnit, hB) || ITEMSIsOneOrTwoHanded(hUnit, hA) ? 1 : -1;
    }
    UNIT_STRUCT* hOne = hA ? hA : hB;
    if (hOne) {
        // A single item, in whichever hand, gives 2 if it is two-handed or one-or-two-handed for
        // hUnit. Two empty hands end at the -1 below.
        return ITEMSIsTwoHanded(hOne) || ITEMSIsOneOrTwoHanded(hUnit, hOne) ? 2 : -1;
    }
    return -1;
}

int32_t InventoryTestBodyArmorType(INVENTORY_STRUCT* ptInventory) {
    UNIT_STRUCT* hItem = InventoryLocInfo(ptInventory)->ahBodyLocs[BODYLOC_TORSO];
    // An empty torso location gives 0. Unlike the hand queries, this does not ask whether the item
    // is active.
    return hItem && ITEMSGetItemType(hItem) == ITEM_TYPE_BODY_ARMOR;
}

UNIT_STRUCT* InventoryGetComponentItem(INVENTORY_STRUCT* ptInventory, int32_t nComponent) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    UNIT_STRUCT* hPrimary = InventoryGetPrimaryWeapon(ptInventory);
    for (UNIT_STRUCT* hItem : ptLocInfo->ahBodyLocs) {
        if (!hItem) {
            continue;
        }
        const int32_t nClassIndex = ITEMSGetWeaponClassIndex(hItem);
        // For these class indexes the component follows the primary mark, not ITEMSGetComponent.
        // If no weapon has the mark, hPrimary is null and such items all answer to
        // COMPONENT_LEFT_HAND.
        if (nClassIndex == 2 || nClassIndex == 3) {
            if (nComponent == (hItem == hPrimary ? COMPONENT_RIGHT_HAND : COMPONENT_LEFT_HAND)) {
                return hItem;
            }
        } else if (ITEMSGetComponent(hItem) == nComponent) {
            return hItem;
        }
    }
    return nullptr;
}

int32_t InventoryFindComponentToken(uint32_t dwCode) {
    for (int32_t n = 0; n < NUM_COMPONENT_TOKENS; ++n) {
        const char* sz = sgszComponentTokens[n];
        // Builds the code with its first character in the lowest byte: "cap" and its blank give
        // 0x20706163. The uint8_t casts keep a character from being sign-extended into the higher
        // bytes.
        const uint32_t dwToken = static_cast<uint32_t>(static_cast<uint8_t>(sz[0])) |
                                 static_cast<uint32_t>(static_cast<uint8_t>(sz[1])) << 8 |
                                 static_cast<uint32_t>(static_cast<uint8_t>(sz[2])) << 16 |
                                 static_cast<uint32_t>(' ') << 24;
        if (dwToken == dwCode) {
            // Positions count from 1, so that 0 can mean not found: "lit" gives 1 and "cap" gives
            // 4. A code listed twice gives its first place, so "spr" is 72.
            return n + 1;
        }
    }
    return 0;
}

}  // extern "C"
