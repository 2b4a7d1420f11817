/* A full player inventory written as an item list and read back item by
 * item: every page's grid, both hands with a primary weapon, the worn belt
 * and its slots, an extra item and a socketed item with its gems. */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "INVENTORY/Inventory.h"
#include "ITEMS/SaveLoad.h"
#include "InventoryFixture.h"
#include "Stats/Stats.h"

namespace invtest {
namespace {

using InventoryRoundTripTest = InventoryTest;

// One record as sRead returns it. bAttached is not part of the saved bytes: sRead sets it on
// records that followed a parent as its contents, and the zero initialisation leaves it false on
// the rest. The test later uses it to tell the two gems from the top-level items.
struct READ_ITEM {
    ITEMSAVE_STRUCT tSave;
    bool bAttached;
};

/* The host's reading of a list: the count and every saved item in order. */
std::vector<READ_ITEM> sRead(const std::vector<uint8_t>& vBuffer, uint32_t nBytes, uint32_t* pnCount) {
    std::vector<READ_ITEM> v;
    EXPECT_EQ(vBuffer[0], ITEMSAVE_MAGIC_LOW);
    EXPECT_EQ(vBuffer[1], ITEMSAVE_MAGIC_HIGH);
    *pnCount = vBuffer[2] | (vBuffer[3] << 8);
    // The header's count is handed back but does not steer the loop, so the number of records
    // found and the count stored are two independent results the test can compare.
    uint32_t nPos = ITEMSAVE_LIST_HEADER_SIZE;
    // Runs while a whole record still fits. A shorter tail ends the loop with nPos below nBytes,
    // which the check after it reports.
    while (nPos + ITEMSAVE_SAVED_SIZE <= nBytes) {
        READ_ITEM t{};
        // Each record carries its own magic ahead of the item's fields, so the fields are read
        // from past it while nPos still moves by the full saved size.
        SaveLoadReadItem(&t.tSave, &vBuffer[nPos + ITEMSAVE_MAGIC_SIZE]);
        nPos += ITEMSAVE_SAVED_SIZE;
        v.push_back(t);
        // Contents follow their parent directly, as many records as its bNumItemsAttached says.
        // With 2, the next two records are consumed here, so the outer loop resumes at the
        // following top-level item. Only one level is followed: an attached record's own count is
        // not looked at.
        for (int n = 0; n < t.tSave.bNumItemsAttached; ++n) {
            READ_ITEM tAttached{};
            SaveLoadReadItem(&tAttached.tSave, &vBuffer[nPos + ITEMSAVE_MAGIC_SIZE]);
            tAttached.bAttached = true;
            nPos += ITEMSAVE_SAVED_SIZE;
            v.push_back(tAttached);
        }
    }
    EXPECT_EQ(nPos, nBytes);
    return v;
}

TEST_F(InventoryRoundTripTest, AFullInventoryIsReadBackItemByItemWithNothingLost) {
    UNIT_STRUCT* hPlayer = Player(0);
    INVENTORY_STRUCT* ptInventory = hPlayer->ptInventory;
    std::vector<UNIT_STRUCT*> vAll;
    // Serves as the identity of an item across the round trip: written into dwUnitValue, it is the
    // key by which a read record finds its unit again.
    uint32_t dwTag = 100;
    auto fnItem = [&](int32_t nClass) {
        UNIT_STRUCT* hItem = Item(nClass);
        hItem->dwUnitValue = dwTag++;
        // The level id uses the size before the push, so the first item gets tag 100 and level 40.
        // An item popped again gives its level id back to the next one, but its tag is not reused.
        ITEMSDataSetLevelId(hItem, 40 + static_cast<int32_t>(vAll.size()));
        ITEMSDataSetQuality(hItem, 2);
        vAll.push_back(hItem);
        return hItem;
    };
    /* every page's grid, page 0 by first fit until full of mixed footprints */
    const int32_t anMix[] = {IC_BOW, IC_SWORD, IC_SHIELD, IC_GEM, IC_AMULET, IC_POLE, IC_BOOK, IC_GREAT, IC_RING};
    UNIT_STRUCT* hSocketed = nullptr;
    for (int32_t nPage = 0; nPage < NUM_INVENTORY_GRIDS; ++nPage) {
        for (int n = 0;; ++n) {
            // The item is made, and so recorded in vAll, before it is known to fit. When no place
            // is found it must leave vAll again, or the test would expect an item that was never
            // listed.
            UNIT_STRUCT* hItem = fnItem(anMix[n % 9]);
            if (!InventoryFindAndPlace(ptInventory, hItem, kRowWide, 0, nPage)) {
                vAll.pop_back();
                break;
            }
            ITEMSDataSetPage(hItem, static_cast<uint8_t>(nPage));
            InventoryListAdd(ptInventory, hItem, INVNODE_KIND_CARRIED);
            if (!hSocketed && hItem->nClass == IC_SHIELD) {
                hSocketed = hItem;
            }
            // Tested after placing, so these pages get at most four items: bow, sword, shield and
            // gem.
            if (nPage > 0 && n == 3) {
                break; /* a few items on the other pages */
            }
        }
    }
    ASSERT_NE(hSocketed, nullptr);
    /* the socketed shield holds two gems in its own inventory */
    hSocketed->ptInventory = Inventory();
    // Made through fnItem, the gems are in vAll and must be read back, yet they are listed only in
    // the shield's inventory. That is why the header count is expected to be vAll.size() less
    // these two.
    std::vector<UNIT_STRUCT*> vGems = {fnItem(IC_GEM), fnItem(IC_GEM)};
    for (UNIT_STRUCT* hGem : vGems) {
        InventoryListAdd(hSocketed->ptInventory, hGem, INVNODE_KIND_CARRIED);
    }
    /* both hands, the dagger in 5 the primary weapon */
    UNIT_STRUCT* hSword = fnItem(IC_SWORD);
    UNIT_STRUCT* hDagger = fnItem(IC_DAGGER);
    for (auto [hItem, nBodyLoc] : {std::pair{hSword, 4}, std::pair{hDagger, 5}}) {
        ITEMSDataSetBodyLocation(hItem, static_cast<uint8_t>(nBodyLoc));
        hItem->eMode = 1;
        InventorySetBodyLocItem(ptInventory, hItem, nBodyLoc);
        InventoryListAdd(ptInventory, hItem, INVNODE_KIND_WORN);
    }
    // Comes after both hands are filled. The sword was worn first, so the dagger ending up primary
    // gives a write order that differs from the order of wearing.
    InventoryUpdatePrimaryOnAdd(ptInventory, hDagger);
    ASSERT_EQ(InventoryGetPrimaryWeapon(ptInventory), hDagger);
    /* the worn belt and its potions */
    UNIT_STRUCT* hBelt = fnItem(IC_BELT);
    ITEMSDataSetBodyLocation(hBelt, 8);
    InventorySetBodyLocItem(ptInventory, hBelt, 8);
    InventoryListAdd(ptInventory, hBelt, INVNODE_KIND_WORN);
    for (int32_t nClass : {IC_HP1, IC_HP2, IC_HP1, IC_MP1}) {
        UNIT_STRUCT* hPotion = fnItem(nClass);
        StatsSetBaseStat(hPotion, 70, 1);
        ITEMSDataSetPage(hPotion, 7);
        // A potion InventoryPlaceInBelt turns down is set in slot 3 directly, so all four potions
        // end up in the belt and in the list.
        if (!InventoryPlaceInBelt(ptInventory, hPotion)) {
            ASSERT_TRUE(InventorySetBeltItem(ptInventory, hPotion, 3));
        }
        InventoryListAdd(ptInventory, hPotion, INVNODE_KIND_CARRIED);
    }
    /* the extra item */
    UNIT_STRUCT* hExtra = fnItem(IC_RING);
    UnitSetPosX(hExtra, 5);
    // Unlike the other items this one is not passed to InventoryListAdd; the inventory holds it
    // apart.
    InventorySetExtraItem(ptInventory, hExtra);

    std::vector<uint8_t> vBuffer(4096);
    const uint32_t nBytes = SaveLoadWriteItemList(ptInventory, vBuffer.data(), 4096, 0);
    uint32_t nCount = 0;
    const std::vector<READ_ITEM> vRead = sRead(vBuffer, nBytes, &nCount);
    EXPECT_EQ(nCount, vAll.size() - vGems.size()) << "every top-level item counted once";
    ASSERT_EQ(vRead.size(), vAll.size());

    std::map<uint32_t, UNIT_STRUCT*> tByTag;
    for (UNIT_STRUCT* hItem : vAll) {
        tByTag[hItem->dwUnitValue] = hItem;
    }
    std::vector<uint32_t> vOrder;
    for (const READ_ITEM& t : vRead) {
        const ITEMSAVE_STRUCT& tSave = t.tSave;
        const uint32_t dwReadTag = tSave.dwUnitValue;
        ASSERT_EQ(tByTag.count(dwReadTag), 1u) << "each item once: " << dwReadTag;
        UNIT_STRUCT* hItem = tByTag[dwReadTag];
        // Erasing on the first match makes a repeated tag fail the count check above, and whatever
        // is left in the map at the end is an item the list lost.
        tByTag.erase(dwReadTag);
        vOrder.push_back(dwReadTag);
        SCOPED_TRACE(dwReadTag);
        // The unary + promotes small field types to int, so gtest prints a failing byte as a
        // number and not as a character.
        EXPECT_EQ(+tSave.nId, hItem->nClass);
        EXPECT_EQ(+tSave.bLocation, ITEMSDataGetBodyLocation(hItem));
        EXPECT_EQ(+tSave.bPage, ITEMSDataGetPage(hItem));
        EXPECT_EQ(+tSave.nPosX, UnitGetPosX(hItem));
        EXPECT_EQ(+tSave.nPosY, UnitGetPosY(hItem));
        EXPECT_EQ(+tSave.bMode, hItem->eMode);
        EXPECT_EQ(+tSave.nLevelId, ITEMSDataGetLevelId(hItem));
        EXPECT_EQ(+tSave.bSpecMods, 2);
        EXPECT_EQ(+tSave.nValue, StatsGetStat(hItem, 70));
        EXPECT_EQ(+tSave.dwItemFlags, ITEMSDataGetFlags(hItem));
        EXPECT_EQ(t.bAttached, hItem == vGems[0] || hItem == vGems[1]);
        EXPECT_EQ(+tSave.bNumItemsAttached, hItem == hSocketed ? 2 : 0);
    }
    EXPECT_TRUE(tByTag.empty());
    /* the hands come after the list walk, the primary first; the extra item last */
    ASSERT_GE(vOrder.size(), 3u);
    // The belt is also listed as worn but is not among these last three; the two hands and the
    // extra item are.
    EXPECT_EQ(vOrder[vOrder.size() - 3], hDagger->dwUnitValue);
    EXPECT_EQ(vOrder[vOrder.size() - 2], hSword->dwUnitValue);
    EXPECT_EQ(vOrder.back(), hExtra->dwUnitValue);
}

TEST_F(InventoryRoundTripTest, ASavedRowKeepsThreeBitsSoRowsEightAndNineReadBackAsZero) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    // Row and column are both nY, so the gems lie on a diagonal and never overlap. They are listed
    // in this order, which makes vRead[0] the gem of row 7.
    for (int32_t nY : {7, 8, 9}) {
        UNIT_STRUCT* hGem = Item(IC_GEM);
        ASSERT_EQ(InventoryTestAndPlace(ptInventory, hGem, nY, nY, kRowHuge, 0, 0), 1);
        InventoryListAdd(ptInventory, hGem, INVNODE_KIND_CARRIED);
    }
    std::vector<uint8_t> vBuffer(512);
    const uint32_t nBytes = SaveLoadWriteItemList(ptInventory, vBuffer.data(), 512, 0);
    uint32_t nCount = 0;
    const std::vector<READ_ITEM> vRead = sRead(vBuffer, nBytes, &nCount);
    ASSERT_EQ(vRead.size(), 3u);
    EXPECT_EQ(+vRead[0].tSave.nPosY, 7);
    // Seven is the highest row three bits hold. The gem of row 9 is expected at 0 as well, not at
    // 1, which its low three bits alone would give.
    EXPECT_EQ(+vRead[1].tSave.nPosY, 0);
    EXPECT_EQ(+vRead[2].tSave.nPosY, 0);
    EXPECT_EQ(+vRead[2].tSave.nPosX, 9) << "the column keeps 5 bits";
}

}  // namespace
}  // namespace invtest
