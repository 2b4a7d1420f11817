/*
 * Inventories: the items a unit, a guild or any other owner holds. An
 * inventory keeps a list of all its items in a defined order, a location
 * block (eleven body locations, sixteen belt slots and five grids of 10 x 10
 * cells), an extra item and two small lists the host uses to track changes.
 * The items are host-owned units of type UNIT_ITEM; an inventory only refers
 * to them and never frees them.
 *
 * Unless noted, a null inventory ends the process with "ptInventory" and an
 * operation that reads the location block of an inventory created without
 * one with "ptInventory->ptLocInfo". Locations, belt slots and grid numbers
 * outside 0 to 10, 0 to 15 and 0 to 4 read as none and write nothing; a
 * layout wider or higher than 10 cells, or a belt of more than 16 boxes, is
 * used as 10 cells or 16 boxes.
 */
#ifndef QUORL_INVENTORY_INVENTORY_H
#define QUORL_INVENTORY_INVENTORY_H

#include <stdint.h>

#include "Platform/Tovik.h"
#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NUM_BODYLOCS 11
#define NUM_BELT_SLOTS 16
#define NUM_INVENTORY_GRIDS 5
#define INVENTORY_GRID_SIZE 10
#define NUM_INVENTORY_CELLS (NUM_INVENTORY_GRIDS * INVENTORY_GRID_SIZE * INVENTORY_GRID_SIZE)

/* The answer of InventoryGetBodyLocOfItem for an item that is not worn. */
#define BODYLOC_NONE 11

/* Node kinds the searches read: carried and worn items. */
#define INVNODE_KIND_CARRIED 1
#define INVNODE_KIND_WORN 3

/* The number of codes in the component token list. */
#define NUM_COMPONENT_TOKENS 282

/* A location block. A cell holds 0 when free, the item at its footprint's
 * top-left cell and INVENTORY_CELL_COVERED (-1) at every other cell of the
 * footprint; cell (x, y) of grid g is number (g x 10 + y) x 10 + x. A belt
 * slot holding -1 is empty. */
typedef struct INVLOCINFO_STRUCT {
    UNIT_STRUCT* ahBodyLocs[NUM_BODYLOCS];
    UNIT_STRUCT* ahBelt[NUM_BELT_SLOTS];
    UNIT_STRUCT* ahCells[NUM_INVENTORY_CELLS];
} INVLOCINFO_STRUCT;

#define INVENTORY_CELL_COVERED ((UNIT_STRUCT*)(intptr_t)-1)

/* One node of the item list. */
typedef struct INVNODE_STRUCT {
    int32_t bPrimary;
    UNIT_STRUCT* hItem;
    uint32_t dwItemId;
    int32_t nKind;
    struct INVNODE_STRUCT* ptNext;
} INVNODE_STRUCT;

/* One node of the delta list. */
typedef struct INVDELTANODE_STRUCT {
    uint32_t dwItemId;
    struct INVDELTANODE_STRUCT* ptNext;
} INVDELTANODE_STRUCT;

/* One node of the new-node list; the library does not read its values. */
typedef struct INVNEWNODE_STRUCT {
    int32_t nValueA;
    int32_t nValueB;
    int32_t nValueC;
    struct INVNEWNODE_STRUCT* ptNext;
} INVNEWNODE_STRUCT;

typedef struct INVENTORY_LIST_STRUCT {
    INVNODE_STRUCT* ptHead;
    INVNODE_STRUCT* ptTail;
    int32_t nEntries;
} INVENTORY_LIST_STRUCT;

typedef struct INVENTORY_STRUCT {
    HMEMPOOL hMemPool;
    uint32_t eOwnerType;
    int32_t nOwnerClass;
    uint32_t dwOwnerId;
    uint32_t dwCurrentOwnerId;
    uint32_t dwUnused;
    UNIT_STRUCT* hExtraItem;
    INVLOCINFO_STRUCT* ptLocInfo;
    INVDELTANODE_STRUCT* ptDeltaHead;
    INVDELTANODE_STRUCT* ptDeltaTail;
    INVENTORY_LIST_STRUCT tInventoryList;
    INVNEWNODE_STRUCT* ptNewHead;
    INVNEWNODE_STRUCT* ptNewTail;
    int32_t nNewCount;
} INVENTORY_STRUCT;

/* ---- Lifecycle and lists ------------------------------------------------- */

INVENTORY_STRUCT* InventoryCreate(HMEMPOOL hMemPool, uint32_t dwOwnerId, uint32_t eOwnerType, int32_t nOwnerClass,
                                  int32_t bNoLocInfo);
/* Frees the nodes, the location block and the inventory, never an item;
 * null does nothing. */
void InventoryFree(INVENTORY_STRUCT* ptInventory);
/* Frees the item-list nodes ("ptInventory->tInventoryList.nEntries == 0"
 * when the count does not come back to 0), zeroes the location block (when
 * there is one) and clears the extra item; null does nothing. */
void InventoryReset(INVENTORY_STRUCT* ptInventory);
/* 1; 0 for a null item. Items with stat 107, 108 or 109 above 0 go to the
 * head, all others to the tail. */
int32_t InventoryListAdd(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nKind);
/* The item, or 0 when it is not in the list; counts nEntries down. */
UNIT_STRUCT* InventoryListRemove(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem);
int32_t InventoryListContains(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem);
INVNODE_STRUCT* InventoryGetFirstNode(INVENTORY_STRUCT* ptInventory);
INVNODE_STRUCT* InventoryGetListHead(INVENTORY_STRUCT* ptInventory);
/* Frees every node and empties the list; nEntries stays as it was. */
void InventoryFreeList(INVENTORY_STRUCT* ptInventory);
int32_t InventoryGetItemCount(INVENTORY_STRUCT* ptInventory);
void InventorySetExtraItem(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem);
UNIT_STRUCT* InventoryGetExtraItem(INVENTORY_STRUCT* ptInventory);
void InventorySetOwnerId(INVENTORY_STRUCT* ptInventory, uint32_t dwOwnerId);
uint32_t InventoryGetOwnerId(INVENTORY_STRUCT* ptInventory);
/* Appends the item's unit id unless it is there already. */
void InventoryAddDelta(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem);
int32_t InventoryHasDelta(INVENTORY_STRUCT* ptInventory, uint32_t dwItemId);
INVDELTANODE_STRUCT* InventoryGetFirstDelta(INVENTORY_STRUCT* ptInventory);
void InventoryFreeDeltaList(INVENTORY_STRUCT* ptInventory);
void InventoryNewNodeAdd(INVENTORY_STRUCT* ptInventory, int32_t nValueB, int32_t nValueC, int32_t nValueA);
int32_t InventoryNewNodeRemove(INVENTORY_STRUCT* ptInventory, int32_t nValueB, int32_t nValueA);
INVNEWNODE_STRUCT* InventoryNewNodeGetFirst(INVENTORY_STRUCT* ptInventory);
int32_t InventoryNewNodeGetCount(INVENTORY_STRUCT* ptInventory);
/* Does nothing. */
void InventoryStub10298(int32_t nUnused1, int32_t nUnused2);

/* ---- Node accessors (a null node: "ptNode") ------------------------------ */

INVNODE_STRUCT* InvListGetNext(INVNODE_STRUCT* ptNode);
UNIT_STRUCT* InvListGetItem(INVNODE_STRUCT* ptNode);
uint32_t InvListGetItemId(INVNODE_STRUCT* ptNode);
int32_t InvListGetNodeKind(INVNODE_STRUCT* ptNode);
/* Sets the mark only when the node's item is a weapon. */
void InvListSetPrimary(INVNODE_STRUCT* ptNode, int32_t bPrimary);
int32_t InvListGetPrimary(INVNODE_STRUCT* ptNode);
INVNODE_STRUCT* InvListFindItem(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem);
INVDELTANODE_STRUCT* InvListGetDeltaNext(INVDELTANODE_STRUCT* ptNode);
uint32_t InvListGetDeltaItemId(INVDELTANODE_STRUCT* ptNode);
INVNEWNODE_STRUCT* InvListGetNewNodeNext(INVNEWNODE_STRUCT* ptNode);
int32_t InvListGetNewNodeValueB(INVNEWNODE_STRUCT* ptNode);
int32_t InvListGetNewNodeValueC(INVNEWNODE_STRUCT* ptNode);
int32_t InvListGetNewNodeValueA(INVNEWNODE_STRUCT* ptNode);

/* ---- Searches of the item list ------------------------------------------- */
/* Each finds the first match with hAfter null, and the next match after the
 * node holding hAfter otherwise (nothing when hAfter is not in the list). */

UNIT_STRUCT* InventoryFindUnfilledStack(INVENTORY_STRUCT* ptInventory, int32_t eItemType, UNIT_STRUCT* hAfter);
UNIT_STRUCT* InventoryFindUnfilledWornStack(INVENTORY_STRUCT* ptInventory, int32_t eItemType, UNIT_STRUCT* hAfter);
UNIT_STRUCT* InventoryFindUnfilledBook(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hBook, UNIT_STRUCT* hAfter);
UNIT_STRUCT* InventoryFindItemOfType(INVENTORY_STRUCT* ptInventory, int32_t eItemType, UNIT_STRUCT* hAfter);
UNIT_STRUCT* InventoryFindWornItemOfType(INVENTORY_STRUCT* ptInventory, int32_t eItemType, UNIT_STRUCT* hAfter);
/* A code the item table lacks: "ptStats". */
UNIT_STRUCT* InventoryFindWornItemByCode(INVENTORY_STRUCT* ptInventory, uint32_t dwCode, UNIT_STRUCT* hAfter);
int32_t InventoryCountSetMembers(INVENTORY_STRUCT* ptInventory, int32_t nFileIndex);

/* ---- Weapons, hands and appearance --------------------------------------- */

UNIT_STRUCT* InventoryGetPrimaryWeapon(INVENTORY_STRUCT* ptInventory);
void InventoryUpdatePrimaryOnAdd(INVENTORY_STRUCT* hInventory, UNIT_STRUCT* hAddItem);
void InventoryUpdatePrimaryOnRemove(INVENTORY_STRUCT* hInventory, UNIT_STRUCT* hRemoveItem);
int32_t InventoryGetShield(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT** phItem);
int32_t InventoryGetHandWeapon(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT** phItem, int32_t* pnBodyLoc,
                               int32_t* pbPrimary);
int32_t InventoryHandHasWeaponClass(INVENTORY_STRUCT* ptInventory, uint32_t dwCode);
/* 2, 1 or -1. */
int32_t InventoryGetTwoHandGrip(UNIT_STRUCT* hUnit, INVENTORY_STRUCT* ptInventory);
/* 1 when body location 3 holds an item of item type 3. */
int32_t InventoryTestBodyArmorType(INVENTORY_STRUCT* ptInventory);
UNIT_STRUCT* InventoryGetComponentItem(INVENTORY_STRUCT* ptInventory, int32_t nComponent);
/* For each worn item (mode 1) of the unit's list, in list order: body
 * armour (location 3) writes its armour components, the head and the hands
 * (locations 1, 4 and 5) their component; byte 38 + c gets the token's place
 * in the component token list, byte 54 + c the colour (255 without one,
 * else the colour + 1). Bytes of components nothing is worn in are left as
 * they are. A code the token list lacks is fatal "0". */
void InventoryFillSaveHeader(UNIT_STRUCT* hUnit, uint8_t* ptSaveHeader);

/* ---- Grids ----------------------------------------------------------------- */

int32_t InventoryFindSpace(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nInvRecord, int32_t* pnX,
                           int32_t* pnY, int32_t nGrid);
int32_t InventoryFindAndPlace(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nInvRecord, int32_t nUnused,
                              int32_t nGrid);
int32_t InventoryTestPlacement(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nX, int32_t nY,
                               int32_t nInvRecord, UNIT_STRUCT** phItemFound, int32_t* pnCount, int32_t nGrid);
int32_t InventoryTestSwapPlacement(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nX, int32_t nY,
                                   int32_t nInvRecord, UNIT_STRUCT** phItemFound, int32_t nGrid);
int32_t InventoryTestAndPlace(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nX, int32_t nY,
                              int32_t nInvRecord, int32_t nUnused, int32_t nGrid);
void InventoryRemoveFromGrid(INVENTORY_STRUCT* ptInventory, int32_t nX, int32_t nY, int32_t nInvRecord,
                             int32_t nUnused, int32_t nGrid);
void InventoryClearGrids(INVENTORY_STRUCT* ptInventory);
UNIT_STRUCT* InventoryFindItemAtCell(INVENTORY_STRUCT* ptInventory, int32_t nX, int32_t nY, int32_t* pnX, int32_t* pnY,
                                     int32_t nInvRecord, int32_t nGrid);
int32_t InventoryTestBodyItemFitsGrid(INVENTORY_STRUCT* ptInventory, void* p, int32_t nBodyLoc, int32_t nInvRecord);
int32_t InventoryCountFreeCells(UNIT_STRUCT* hUnit);
int32_t InventoryTestExchangeFit(HMEMPOOL hMemPool, UNIT_STRUCT* hUnitA, UNIT_STRUCT* hUnitB, int32_t* pnResult);

/* ---- Body locations --------------------------------------------------------- */

/* Result codes 0 to 7 of the location's rule. */
int32_t InventoryTestBodyLoc(UNIT_STRUCT* hUnit, int32_t nBodyLoc, UNIT_STRUCT* hItem, int32_t bNoRequirements);
int32_t InventorySetBodyLocItem(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nBodyLoc);
void InventoryClearBodyLoc(INVENTORY_STRUCT* ptInventory, int32_t nBodyLoc);
UNIT_STRUCT* InventoryGetItemFromBodyLoc(INVENTORY_STRUCT* ptInventory, int32_t nBodyLoc);
int32_t InventoryGetBodyLocOfItem(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem);
int32_t InventoryGetOtherHandItem(UNIT_STRUCT* hUnit, INVENTORY_STRUCT* ptInventory, UNIT_STRUCT** phItem,
                                  int32_t nBodyLoc);

/* ---- Belt ------------------------------------------------------------------- */

int32_t InventorySetBeltItem(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nSlot);
void InventoryClearBeltSlot(INVENTORY_STRUCT* ptInventory, int32_t nSlot);
UNIT_STRUCT* InventoryGetBeltItem(INVENTORY_STRUCT* ptInventory, int32_t nSlot);
int32_t InventoryTestBeltSlot(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nSlot, UNIT_STRUCT** phItem);
int32_t InventoryFindBeltStack(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem);
int32_t InventoryFindFreeBeltSlot(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t* pnSlot);
int32_t InventoryPlaceInBelt(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem);

/* ---- Inside the module ----------------------------------------------------- */

/* The place (1 to 282) of a four-byte code in the component token list, the
 * first place of a code listed twice; 0 when it is not listed. */
int32_t InventoryFindComponentToken(uint32_t dwCode);

#ifdef __cplusplus
}
#endif

#endif
