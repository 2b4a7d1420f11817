/*
 * Building an item's save record, writing one saved item with the items
 * attached to it, and writing an inventory's item list.
 *
 * The inventory is walked through the inventory module's list calls only,
 * reached through ItemsParts.h while that module is not in the library.
 */
#include <cstring>

#include "DATATBLS/ItemBaseTbls.h"
#include "ITEMS/Items.h"
#include "ITEMS/ItemsParts.h"
#include "ITEMS/SaveLoad.h"
#include "Platform/Platform.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"
#include "Stats/Stats.h"

namespace {

constexpr const char* sgszSourceFile = "ITEMS\\SaveLoad";

constexpr const char* SAVE_BUFFER_FULL = "Out of memory in save buffer.\n";

/* Stats the record takes. */
constexpr int32_t STATS_ITEM_TYPE4_VALUE = 14;
constexpr int32_t STATS_QUANTITY = 70;
constexpr int32_t STATS_DURABILITY = 72;

/* Item types with a save rule of their own. */
constexpr uint32_t ITEM_TYPE_VALUE_STAT = 4; /* saves stat 14 instead of a quantity */
constexpr uint32_t ITEM_TYPE_NAMED = 7;      /* saves the name byte and the name */

/* Node kind of worn items, and the hands. */
constexpr int32_t INVNODE_KIND_WORN = 3;
constexpr int32_t BODYLOC_HAND_A = 4;
constexpr int32_t BODYLOC_HAND_B = 5;

/* The item's row in the item base table. */
ITEM_STATS_STRUCT* sGetItemStats(UNIT_STRUCT* hItem) {
    TOVIK_ASSERT(hItem);
    TOVIK_ASSERT_TEXT(hItem->eType == UNIT_ITEM, "UnitGetType(hItem) == UNIT_ITEM");
    ITEM_STATS_STRUCT* ptItemStats = DataTablesGetItemStats(hItem->nClass);
    TOVIK_ASSERT(ptItemStats);
    return ptItemStats;
}

/* An item is a static unit: its position is in its static position record,
 * (0, 0) without one. */
const UNITPOS_STRUCT* sGetItemPos(const UNIT_STRUCT* hItem) { return static_cast<const UNITPOS_STRUCT*>(hItem->hPath); }

/* An item that has no inventory of its own holds nothing. */
int32_t sCountNodes(struct INVENTORY_STRUCT* ptInventory) {
    int32_t nCount = 0;
    if (!ptInventory) {
        return 0;
    }
    for (INVNODE_STRUCT* ptNode = ITEMS_PART(InventoryGetFirstNode)(ptInventory); ptNode; ptNode = ITEMS_PART(InvListGetNext)(ptNode)) {
        ++nCount;
    }
    return nCount;
}

bool sIsSaved(const UNIT_STRUCT* hItem) { return (hItem->dwFlagsEx & UNIT_FLAGEX_NOT_SAVED) == 0; }

bool sIsHand(int32_t nBodyLoc) { return nBodyLoc == BODYLOC_HAND_A || nBodyLoc == BODYLOC_HAND_B; }

/* The list walk leaves out worn items in the hands: the hands are written
 * after it. */
bool sWrittenByListWalk(INVNODE_STRUCT* ptNode, UNIT_STRUCT* hItem) {
    return !(ITEMS_PART(InvListGetNodeKind)(ptNode) == INVNODE_KIND_WORN && sIsHand(ITEMSDataGetBodyLocation(hItem)));
}

/* Whether the list walk already wrote the item. */
bool sInListWalk(struct INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem) {
    for (INVNODE_STRUCT* ptNode = ITEMS_PART(InventoryGetFirstNode)(ptInventory); ptNode; ptNode = ITEMS_PART(InvListGetNext)(ptNode)) {
        if (ITEMS_PART(InvListGetItem)(ptNode) == hItem && sWrittenByListWalk(ptNode, hItem)) {
            return true;
        }
    }
    return false;
}

void sRequireRoom(int32_t nBytesLeft, int32_t nBytes) {
    if (nBytesLeft < nBytes) {
        TOVIK_FATAL_ERROR(SAVE_BUFFER_FULL);
    }
}

/* Magic and packed record; 27 bytes. */
void sWriteSaved(uint8_t* pOut, ITEMSAVE_STRUCT* ptItemSave) {
    pOut[0] = ITEMSAVE_MAGIC_LOW;
    pOut[1] = ITEMSAVE_MAGIC_HIGH;
    SaveLoadPackItemSave(pOut + ITEMSAVE_MAGIC_SIZE, ptItemSave, ITEMSAVE_PACKED_SIZE);
}

/* One top-level item of a list; counts it when it was written. */
void sWriteListItem(UNIT_STRUCT* hItem, uint8_t* pBuffer, int32_t nBufferSize, int32_t* pnUsed, uint32_t* pnCount) {
    uint32_t nWritten = SaveLoadWriteItem(hItem, pBuffer + *pnUsed, nBufferSize - *pnUsed);
    if (nWritten) {
        *pnUsed += static_cast<int32_t>(nWritten);
        ++*pnCount;
    }
}

}  // namespace

extern "C" {

ITEMSAVE_STRUCT SaveLoadBuildItemSave(UNIT_STRUCT* hItem) {
    ITEMSAVE_STRUCT tItemSave;
    std::memset(&tItemSave, 0, sizeof(tItemSave));
    tItemSave.bLocation = ITEMSDataGetBodyLocation(hItem);
    if (sGetItemStats(hItem)->bHasInv) {
        /* More than the field holds stays more, so that the packer's bound
         * stops it rather than a wrapped count. */
        int32_t nAttached = sCountNodes(hItem->ptInventory);
        tItemSave.bNumItemsAttached = static_cast<uint8_t>(nAttached > 0xFF ? 0xFF : nAttached);
    }
    tItemSave.nLevelId = ITEMSDataGetLevelId(hItem);
    tItemSave.nId = hItem->nClass;
    tItemSave.bMode = static_cast<uint8_t>(hItem->eMode);
    tItemSave.bSpecMods = static_cast<uint8_t>(ITEMSDataGetQuality(hItem));
    const uint32_t eItemType = sGetItemStats(hItem)->bType;
    if (eItemType == ITEM_TYPE_VALUE_STAT) {
        tItemSave.nValue = StatsGetStat(hItem, STATS_ITEM_TYPE4_VALUE);
    } else {
        int32_t nQuantity = StatsGetStat(hItem, STATS_QUANTITY);
        TOVIK_ASSERT(nQuantity >= 0);
        tItemSave.nValue = nQuantity;
    }
    tItemSave.nDurability = StatsGetStat(hItem, STATS_DURABILITY);
    tItemSave.nMaxDurability = StatsGetBaseStat(hItem, STATS_MAXDURABILITY);
    const UNITPOS_STRUCT* ptPos = sGetItemPos(hItem);
    tItemSave.nPosX = ptPos ? ptPos->nX : 0;
    tItemSave.nPosY = ptPos ? ptPos->nY : 0;
    tItemSave.nModClass = ITEMSDataGetFileIndex(hItem);
    tItemSave.dwItemFlags = ITEMSDataGetFlags(hItem);
    tItemSave.dwUnitValue = hItem->dwUnitValue;
    tItemSave.dwHostValue = ITEMSDataGetHostValue(hItem);
    tItemSave.bPage = ITEMSDataGetPage(hItem);
    if (eItemType == ITEM_TYPE_NAMED) {
        tItemSave.bNameByte = ITEMSDataGetNameByte(hItem);
        /* No further than the record's own name: a host that wrote the
         * name through its pointer may have left it unterminated. */
        ZarvelStrCopy(tItemSave.szPlayerName, ITEMSDataGetPlayerName(hItem), ITEMDATA_NAME_SIZE);
    }
    return tItemSave;
}

/* Each item asks for the 27 bytes it writes. Attached items follow only an
 * item of the normal form, the one form that carries their count, and are
 * packed with a count of 0, since what they hold is not written. */
uint32_t SaveLoadWriteItem(UNIT_STRUCT* hItem, uint8_t* pOut, int32_t nBytesLeft) {
    if (!sIsSaved(hItem)) {
        return 0;
    }
    sRequireRoom(nBytesLeft, ITEMSAVE_SAVED_SIZE);
    ITEMSAVE_STRUCT tItemSave = SaveLoadBuildItemSave(hItem);
    sWriteSaved(pOut, &tItemSave);
    int32_t nWritten = ITEMSAVE_SAVED_SIZE;
    if (tItemSave.bNumItemsAttached != 0 && !ITEMSTestFlagMask(tItemSave.dwItemFlags, ITEMFLAG_NAMED_SAVE)) {
        for (INVNODE_STRUCT* ptNode = ITEMS_PART(InventoryGetFirstNode)(hItem->ptInventory); ptNode;
             ptNode = ITEMS_PART(InvListGetNext)(ptNode)) {
            sRequireRoom(nBytesLeft - nWritten, ITEMSAVE_SAVED_SIZE);
            ITEMSAVE_STRUCT tAttached = SaveLoadBuildItemSave(ITEMS_PART(InvListGetItem)(ptNode));
            tAttached.bNumItemsAttached = 0;
            sWriteSaved(pOut + nWritten, &tAttached);
            nWritten += ITEMSAVE_SAVED_SIZE;
        }
    }
    return static_cast<uint32_t>(nWritten);
}

/* The count is the number of top-level items actually written, found in the
 * same pass that writes them, and every item is written at most once: a
 * hand or extra item that the list walk wrote already is not written again. */
uint32_t SaveLoadWriteItemList(struct INVENTORY_STRUCT* ptInventory, uint8_t* pBuffer, int32_t nBufferSize,
                               int32_t /*nUnused*/) {
    sRequireRoom(nBufferSize, ITEMSAVE_LIST_HEADER_SIZE);
    pBuffer[0] = ITEMSAVE_MAGIC_LOW;
    pBuffer[1] = ITEMSAVE_MAGIC_HIGH;
    int32_t nUsed = ITEMSAVE_LIST_HEADER_SIZE;
    uint32_t nCount = 0;
    if (ptInventory) {
        for (INVNODE_STRUCT* ptNode = ITEMS_PART(InventoryGetFirstNode)(ptInventory); ptNode; ptNode = ITEMS_PART(InvListGetNext)(ptNode)) {
            UNIT_STRUCT* hItem = ITEMS_PART(InvListGetItem)(ptNode);
            TOVIK_ASSERT(hItem);
            if (sWrittenByListWalk(ptNode, hItem)) {
                sWriteListItem(hItem, pBuffer, nBufferSize, &nUsed, &nCount);
            }
        }
        UNIT_STRUCT* hHands[2] = {ITEMS_PART(InventoryGetItemFromBodyLoc)(ptInventory, BODYLOC_HAND_A),
                                  ITEMS_PART(InventoryGetItemFromBodyLoc)(ptInventory, BODYLOC_HAND_B)};
        UNIT_STRUCT* hPrimary = ITEMS_PART(InventoryGetPrimaryWeapon)(ptInventory);
        if (hPrimary && hPrimary == hHands[1]) {
            hHands[1] = hHands[0];
            hHands[0] = hPrimary;
        }
        if (hHands[1] == hHands[0]) {
            hHands[1] = nullptr; /* one item in both hands */
        }
        for (UNIT_STRUCT* hHand : hHands) {
            if (hHand && !sInListWalk(ptInventory, hHand)) {
                sWriteListItem(hHand, pBuffer, nBufferSize, &nUsed, &nCount);
            }
        }
        UNIT_STRUCT* hExtra = ITEMS_PART(InventoryGetExtraItem)(ptInventory);
        if (hExtra && hExtra != hHands[0] && hExtra != hHands[1] && !sInListWalk(ptInventory, hExtra)) {
            sWriteListItem(hExtra, pBuffer, nBufferSize, &nUsed, &nCount);
        }
    }
    pBuffer[2] = static_cast<uint8_t>(nCount & 0xFF);
    pBuffer[3] = static_cast<uint8_t>((nCount >> 8) & 0xFF);
    return static_cast<uint32_t>(nUsed);
}

}  // extern "C"
