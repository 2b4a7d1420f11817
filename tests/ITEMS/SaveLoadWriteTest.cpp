/* Building a save record from an item, writing one item with the items it
 * holds, and writing an inventory's list: order, count, skipped items,
 * inconsistent inventories and the free-space test. Inventories are the
 * test inventories (ItemsTestInventory). */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ITEMS/Items.h"
#include "ITEMS/ItemsParts.h"
#include "ITEMS/SaveLoad.h"
#include "ItemsFixture.h"
#include "ItemsTestInventory.h"
#include "Stats/Stats.h"
#include "support/TestHost.h"

namespace {

/* A field of the packed record, read out by value (a reference to it
 * would be misaligned). */
template <typename T>
T sField(T tValue) {
    return tValue;
}

using namespace itemstest;

/* The host's walk of a written list: every saved item in order, attached
 * ones included; the count and the number of top-level items. */
struct PARSED_LIST {
    uint32_t nCount = 0;
    uint32_t nTopLevel = 0;
    std::vector<ITEMSAVE_STRUCT> vItems;
};

PARSED_LIST sParse(const std::vector<uint8_t>& vBuffer, uint32_t nBytes) {
    PARSED_LIST tList;
    EXPECT_GE(nBytes, 4u);
    EXPECT_EQ(vBuffer[0], 0x42);
    EXPECT_EQ(vBuffer[1], 0x4F);
    tList.nCount = vBuffer[2] | (vBuffer[3] << 8);
    uint32_t nPos = 4;
    auto sTake = [&]() {
        EXPECT_LE(nPos + ITEMSAVE_SAVED_SIZE, nBytes);
        EXPECT_EQ(vBuffer[nPos], 0x42);
        EXPECT_EQ(vBuffer[nPos + 1], 0x4F);
        ITEMSAVE_STRUCT tItemSave;
        SaveLoadReadItem(&tItemSave, &vBuffer[nPos + 2]);
        nPos += ITEMSAVE_SAVED_SIZE;
        tList.vItems.push_back(tItemSave);
        return tItemSave;
    };
    while (nPos < nBytes) {
        ITEMSAVE_STRUCT tTop = sTake();
        ++tList.nTopLevel;
        const bool bNamed = (tTop.dwItemFlags & ITEMFLAG_NAMED_SAVE) != 0;
        for (int i = 0; !bNamed && i < tTop.bNumItemsAttached; ++i) {
            sTake();
        }
    }
    EXPECT_EQ(nPos, nBytes);
    return tList;
}

/* The tags (unit values) of the parsed items, in order. */
std::vector<uint32_t> sTags(const PARSED_LIST& tList) {
    std::vector<uint32_t> vTags;
    for (const ITEMSAVE_STRUCT& tItemSave : tList.vItems) {
        vTags.push_back(tItemSave.dwUnitValue);
    }
    return vTags;
}

class SaveLoadWriteTest : public ::testing::Test {
protected:
    /* An item tagged through its unit value, at a body location. */
    UNIT_STRUCT* Item(int32_t nClass, uint32_t dwTag, uint8_t bBodyLoc = 0) {
        UNIT_STRUCT* hItem = m_tWorld.AddItem(nClass);
        hItem->dwUnitValue = dwTag;
        ITEMSDataSetBodyLocation(hItem, bBodyLoc);
        return hItem;
    }

    /* Writes into a block of exactly nSize bytes. */
    PARSED_LIST Write(INVENTORY_STRUCT* ptInventory, int32_t nSize = 1024) {
        std::vector<uint8_t> vBuffer(static_cast<size_t>(nSize));
        uint32_t nBytes = SaveLoadWriteItemList(ptInventory, vBuffer.data(), nSize, 0);
        m_nBytes = nBytes;
        return sParse(vBuffer, nBytes);
    }

    ItemTable m_tTable;
    ItemWorld m_tWorld;
    uint32_t m_nBytes = 0;
};

TEST_F(SaveLoadWriteTest, BuildTakesEachFieldFromItsSource) {
    UNIT_STRUCT* hItem = Item(CLASS_SWORD, 0x600DF00Du, 7);
    hItem->eMode = 0x103;
    auto* ptPos = static_cast<UNITPOS_STRUCT*>(hItem->hPath);
    ptPos->nX = 6;
    ptPos->nY = 3;
    ITEMSDataSetLevelId(hItem, 300);
    ITEMSDataSetQuality(hItem, 0x107);
    ITEMSDataSetFileIndex(hItem, -7);
    ITEMSDataSetFlag(hItem, ITEMFLAG_IDENTIFIED, 1);
    ITEMSDataSetHostValue(hItem, 0xFEEDu);
    ITEMSDataSetPage(hItem, 2);
    ITEMSDataSetNameByte(hItem, 9);
    ITEMSDataSetPlayerName(hItem, "Ilsa");
    StatsSetBaseStat(hItem, 14, 999);
    StatsSetBaseStat(hItem, 70, 12);
    StatsSetBaseStat(hItem, 72, 30);
    StatsSetBaseStat(hItem, STATS_MAXDURABILITY, 40);
    /* Durability sums over the lists, the maximum is the base list's. */
    STATS_LIST_STRUCT* ptBonus = StatsAllocList(m_tWorld.Pool(), 0, 0, UNIT_ITEM, hItem->dwUnitId);
    StatsListSetStat(ptBonus, 72, 5);
    StatsListSetStat(ptBonus, STATS_MAXDURABILITY, 100);
    StatsLinkList(hItem, ptBonus);

    ITEMSAVE_STRUCT tItemSave = SaveLoadBuildItemSave(hItem);
    ITEMSAVE_STRUCT tExpected;
    std::memset(&tExpected, 0, sizeof(tExpected));
    tExpected.bLocation = 7;
    tExpected.nLevelId = 300;
    tExpected.nId = CLASS_SWORD;
    tExpected.bMode = 0x03;
    tExpected.bSpecMods = 0x07;
    tExpected.nValue = 12;
    tExpected.nDurability = 35;
    tExpected.nMaxDurability = 40;
    tExpected.nPosX = 6;
    tExpected.nPosY = 3;
    tExpected.nModClass = -7;
    tExpected.dwItemFlags = ITEMFLAG_IDENTIFIED;
    tExpected.dwUnitValue = 0x600DF00Du;
    tExpected.dwHostValue = 0xFEEDu;
    tExpected.bPage = 2;
    EXPECT_EQ(std::memcmp(&tItemSave, &tExpected, sizeof(tExpected)), 0);
}

TEST_F(SaveLoadWriteTest, BuildTakesStat14ForType4AndTheNameForType7) {
    UNIT_STRUCT* hGold = Item(CLASS_GOLD, 1);
    StatsSetBaseStat(hGold, 14, 5000);
    StatsSetBaseStat(hGold, 70, 3);
    EXPECT_EQ(sField(SaveLoadBuildItemSave(hGold).nValue), 5000);

    UNIT_STRUCT* hEar = Item(CLASS_EAR, 2);
    ITEMSDataSetNameByte(hEar, 9);
    ITEMSDataSetPlayerName(hEar, "ABCDEFGHIJKLMNOPQRST");
    ITEMSAVE_STRUCT tEar = SaveLoadBuildItemSave(hEar);
    EXPECT_EQ(tEar.bNameByte, 9);
    EXPECT_STREQ(tEar.szPlayerName, "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(tEar.szPlayerName[21], 0);

    /* A name the host wrote without its terminator stops at the record's
     * own 18 bytes, whatever follows them. */
    char* szName = ITEMSDataGetPlayerName(hEar);
    std::memset(szName, 'Z', ITEMDATA_NAME_SIZE);
    ITEMSDataSetHostIdA(hEar, 0x41414141);
    ITEMSAVE_STRUCT tUnterminated = SaveLoadBuildItemSave(hEar);
    EXPECT_EQ(std::string(tUnterminated.szPlayerName), std::string(ITEMDATA_NAME_SIZE - 1, 'Z'));
    for (size_t i = ITEMDATA_NAME_SIZE - 1; i < sizeof(tUnterminated.szPlayerName); ++i) {
        EXPECT_EQ(tUnterminated.szPlayerName[i], 0) << i;
    }
}

TEST_F(SaveLoadWriteTest, BuildCountsTheNodesOfAnItemThatHoldsItems) {
    itemstest::TestInventory tSockets;
    InventoryAdd(tSockets.Get(), Item(CLASS_GEM, 1), 1);
    InventoryAdd(tSockets.Get(), Item(CLASS_GEM, 2), 1);
    UNIT_STRUCT* hSocketed = Item(CLASS_SOCKETED, 3);
    hSocketed->ptInventory = tSockets.Get();
    EXPECT_EQ(SaveLoadBuildItemSave(hSocketed).bNumItemsAttached, 2);
    /* A type without an inventory counts nothing, whatever it points to. */
    UNIT_STRUCT* hSword = Item(CLASS_SWORD, 4);
    hSword->ptInventory = tSockets.Get();
    EXPECT_EQ(SaveLoadBuildItemSave(hSword).bNumItemsAttached, 0);
}

TEST_F(SaveLoadWriteTest, NullInventoryWritesTheHeaderAndACountOfZero) {
    std::vector<uint8_t> vBuffer(4, 0xEE);
    EXPECT_EQ(SaveLoadWriteItemList(nullptr, vBuffer.data(), 4, 0), 4u);
    EXPECT_EQ(vBuffer, (std::vector<uint8_t>{0x42, 0x4F, 0x00, 0x00}));
}

/* One item holding two gems: count 1, 4 + 3 x 27 bytes, the gems right
 * after their holder. */
TEST_F(SaveLoadWriteTest, AttachedItemsFollowTheirHolderAndAreNotCounted) {
    itemstest::TestInventory tSockets;
    InventoryAdd(tSockets.Get(), Item(CLASS_GEM, 11), 1);
    InventoryAdd(tSockets.Get(), Item(CLASS_GEM, 12), 1);
    UNIT_STRUCT* hSocketed = Item(CLASS_SOCKETED, 10);
    hSocketed->ptInventory = tSockets.Get();
    itemstest::TestInventory tInventory;
    InventoryAdd(tInventory.Get(), hSocketed, 1);
    InventoryAdd(tInventory.Get(), Item(CLASS_SWORD, 20), 1);
    PARSED_LIST tList = Write(tInventory.Get());
    EXPECT_EQ(tList.nCount, 2u);
    EXPECT_EQ(tList.nTopLevel, 2u);
    EXPECT_EQ(m_nBytes, 4u + 4 * 27);
    EXPECT_EQ(sTags(tList), (std::vector<uint32_t>{10, 11, 12, 20}));
}

/* An attached item that holds items itself is written with a count of 0,
 * since what it holds is not written; a reader stays in step. */
TEST_F(SaveLoadWriteTest, AttachedItemsAreOneLevelDeep) {
    itemstest::TestInventory tInner;
    InventoryAdd(tInner.Get(), Item(CLASS_GEM, 3), 1);
    UNIT_STRUCT* hShield = Item(CLASS_SHIELD, 2);
    hShield->ptInventory = tInner.Get();
    hShield->dwFlagsEx |= UNIT_FLAGEX_NOT_SAVED; /* not looked at when attached */
    itemstest::TestInventory tOuter;
    InventoryAdd(tOuter.Get(), hShield, 1);
    UNIT_STRUCT* hHolder = Item(CLASS_SOCKETED, 1);
    hHolder->ptInventory = tOuter.Get();
    itemstest::TestInventory tInventory;
    InventoryAdd(tInventory.Get(), hHolder, 1);
    InventoryAdd(tInventory.Get(), Item(CLASS_SWORD, 4), 1);
    PARSED_LIST tList = Write(tInventory.Get());
    EXPECT_EQ(sTags(tList), (std::vector<uint32_t>{1, 2, 4}));
    EXPECT_EQ(tList.vItems[1].bNumItemsAttached, 0);
    EXPECT_EQ(tList.nCount, 2u);
}

/* The named form carries no count of attached items, so none follow it. */
TEST_F(SaveLoadWriteTest, NamedItemIsWrittenWithoutItsAttachedItems) {
    itemstest::TestInventory tSockets;
    InventoryAdd(tSockets.Get(), Item(CLASS_GEM, 2), 1);
    UNIT_STRUCT* hSocketed = Item(CLASS_SOCKETED, 1);
    hSocketed->ptInventory = tSockets.Get();
    ITEMSDataSetFlag(hSocketed, ITEMFLAG_NAMED_SAVE, 1);
    itemstest::TestInventory tInventory;
    InventoryAdd(tInventory.Get(), hSocketed, 1);
    InventoryAdd(tInventory.Get(), Item(CLASS_SWORD, 3), 1);
    PARSED_LIST tList = Write(tInventory.Get());
    EXPECT_EQ(m_nBytes, 4u + 2 * 27);
    EXPECT_EQ(tList.nCount, 2u);
    EXPECT_EQ(sField(tList.vItems[1].dwUnitValue), 3u);
}

TEST_F(SaveLoadWriteTest, ListOrderIsListThenHandsThenTheExtraItem) {
    struct CASE {
        const char* szName;
        bool bPrimaryInHandB;
        bool bPrimaryInHandA;
        std::vector<uint32_t> vTags;
    };
    const CASE atCases[] = {{"no primary", false, false, {1, 2, 4, 5, 9}},
                            {"primary in 5", true, false, {1, 2, 5, 4, 9}},
                            {"primary in 4", false, true, {1, 2, 4, 5, 9}}};
    for (const CASE& tCase : atCases) {
        itemstest::TestInventory tInventory;
        UNIT_STRUCT* hShield = Item(CLASS_SHIELD, 4, 4);
        UNIT_STRUCT* hWeapon = Item(CLASS_SWORD, 5, 5);
        InventoryAdd(tInventory.Get(), Item(CLASS_GEM, 1), 1);
        InventoryAdd(tInventory.Get(), hShield, 3, tCase.bPrimaryInHandA);
        UNIT_STRUCT* hElsewhere = Item(CLASS_SWORD, 2, 1); /* worn elsewhere: in the list walk */
        InventoryAdd(tInventory.Get(), hElsewhere, 3);
        InventoryAdd(tInventory.Get(), hWeapon, 3, tCase.bPrimaryInHandB);
        InventorySetBodyLocItem(tInventory.Get(), hElsewhere, 1);
        InventorySetBodyLocItem(tInventory.Get(), hShield, 4);
        InventorySetBodyLocItem(tInventory.Get(), hWeapon, 5);
        InventorySetExtraItem(tInventory.Get(), Item(CLASS_GOLD, 9));
        PARSED_LIST tList = Write(tInventory.Get());
        EXPECT_EQ(sTags(tList), tCase.vTags) << tCase.szName;
        EXPECT_EQ(tList.nCount, 5u) << tCase.szName;
    }
}

TEST_F(SaveLoadWriteTest, ItemsThatAreNotSavedAreLeftOutOfCountAndList) {
    itemstest::TestInventory tInventory;
    UNIT_STRUCT* hHand = Item(CLASS_SWORD, 4, 4);
    UNIT_STRUCT* hHidden = Item(CLASS_GEM, 2);
    hHidden->dwFlagsEx |= UNIT_FLAGEX_NOT_SAVED;
    hHand->dwFlagsEx |= UNIT_FLAGEX_NOT_SAVED;
    InventoryAdd(tInventory.Get(), Item(CLASS_GEM, 1), 1);
    InventoryAdd(tInventory.Get(), hHidden, 1);
    InventoryAdd(tInventory.Get(), hHand, 3);
    InventorySetBodyLocItem(tInventory.Get(), hHand, 4);
    InventorySetExtraItem(tInventory.Get(), Item(CLASS_GOLD, 9));
    InventoryGetExtraItem(tInventory.Get())->dwFlagsEx |= UNIT_FLAGEX_NOT_SAVED;
    PARSED_LIST tList = Write(tInventory.Get());
    EXPECT_EQ(sTags(tList), (std::vector<uint32_t>{1}));
    EXPECT_EQ(tList.nCount, 1u);
}

/* Whatever the host's inventory says, the count is the number of items
 * written and each item is written once. */
TEST_F(SaveLoadWriteTest, InconsistentInventoriesStillGiveAConsistentList) {
    itemstest::TestInventory tInventory;
    UNIT_STRUCT* hNotListed = Item(CLASS_SWORD, 1, 5);     /* in a hand, not in the list */
    UNIT_STRUCT* hCarriedInHand = Item(CLASS_SWORD, 2, 4); /* kind 1 node, also in a hand */
    UNIT_STRUCT* hNotInHand = Item(CLASS_SHIELD, 3, 4);    /* worn in a hand by its record only */
    UNIT_STRUCT* hExtra = Item(CLASS_GOLD, 4);             /* extra and listed */
    InventoryAdd(tInventory.Get(), hCarriedInHand, 1);
    InventoryAdd(tInventory.Get(), hNotInHand, 3);
    InventoryAdd(tInventory.Get(), hExtra, 1);
    InventorySetBodyLocItem(tInventory.Get(), hCarriedInHand, 4);
    InventorySetBodyLocItem(tInventory.Get(), hNotListed, 5);
    InventorySetExtraItem(tInventory.Get(), hExtra);
    PARSED_LIST tList = Write(tInventory.Get());
    EXPECT_EQ(sTags(tList), (std::vector<uint32_t>{2, 4, 1}));
    EXPECT_EQ(tList.nCount, tList.nTopLevel);
}

/* Each item asks for the 27 bytes it writes. */
TEST_F(SaveLoadWriteTest, ExactlySizedBuffersAreEnough) {
    itemstest::TestInventory tSockets;
    InventoryAdd(tSockets.Get(), Item(CLASS_GEM, 2), 1);
    UNIT_STRUCT* hSocketed = Item(CLASS_SOCKETED, 1);
    hSocketed->ptInventory = tSockets.Get();
    itemstest::TestInventory tInventory;
    InventoryAdd(tInventory.Get(), hSocketed, 1);
    EXPECT_EQ(Write(tInventory.Get(), 4 + 2 * 27).nCount, 1u);
    EXPECT_EQ(m_nBytes, 4u + 2 * 27);
}

using SaveLoadWriteDeathTest = SaveLoadWriteTest;

TEST_F(SaveLoadWriteDeathTest, BuffersTooSmallForWhatIsWrittenStopWithTheMessage) {
    const std::string sFull = "Out of memory in save buffer.\n";
    itemstest::TestInventory tSockets;
    InventoryAdd(tSockets.Get(), Item(CLASS_GEM, 2), 1);
    UNIT_STRUCT* hSocketed = Item(CLASS_SOCKETED, 1);
    hSocketed->ptInventory = tSockets.Get();
    itemstest::TestInventory tOne;
    InventoryAdd(tOne.Get(), Item(CLASS_SWORD, 3), 1);
    itemstest::TestInventory tHolder;
    InventoryAdd(tHolder.Get(), hSocketed, 1);
    struct CASE {
        INVENTORY_STRUCT* ptInventory;
        int32_t nSize;
    };
    /* Before the header, before the first item, before an attached item. */
    const CASE atCases[] = {{nullptr, 3}, {tOne.Get(), 30}, {tHolder.Get(), 4 + 27 + 26}, {tOne.Get(), -1}};
    for (const CASE& tCase : atCases) {
        EXPECT_QUORL_FATAL_ERROR(
            {
                std::vector<uint8_t> vBuffer(static_cast<size_t>(tCase.nSize < 0 ? 0 : tCase.nSize));
                SaveLoadWriteItemList(tCase.ptInventory, vBuffer.data(), tCase.nSize, 0);
            },
            sFull, kSaveSource);
    }
}

TEST_F(SaveLoadWriteDeathTest, BuilderAndListChecks) {
    UNIT_STRUCT* hSword = Item(CLASS_SWORD, 1);
    StatsSetBaseStat(hSword, 70, -1);
    EXPECT_QUORL_FATAL_ASSERT(SaveLoadBuildItemSave(hSword), "nQuantity >= 0", kSaveSource);
    /* Level 0 is fatal in the record's getter. */
    UNIT_STRUCT* hBare = m_tWorld.AddUnit(UNIT_ITEM);
    ITEMSDataInit(m_tWorld.Pool(), hBare);
    EXPECT_QUORL_FATAL_ASSERT(SaveLoadBuildItemSave(hBare), "ptItemData->nLevelId != 0", kItemsSource);
    itemstest::TestInventory tInventory;
    InventoryAdd(tInventory.Get(), nullptr, 1);
    std::vector<uint8_t> vBuffer(64);
    EXPECT_QUORL_FATAL_ASSERT(SaveLoadWriteItemList(tInventory.Get(), vBuffer.data(), 64, 0), "hItem", kSaveSource);
    /* Eight attached items do not fit the three-bit count. */
    itemstest::TestInventory tSockets;
    for (uint32_t i = 0; i < 8; ++i) {
        InventoryAdd(tSockets.Get(), Item(CLASS_GEM, i), 1);
    }
    UNIT_STRUCT* hSocketed = Item(CLASS_SOCKETED, 1);
    hSocketed->ptInventory = tSockets.Get();
    EXPECT_QUORL_FATAL_ASSERT(SaveLoadBuildItemSave(hSocketed); uint8_t abOut[25];
                              ITEMSAVE_STRUCT t = SaveLoadBuildItemSave(hSocketed);
                              SaveLoadPackItemSave(abOut, &t, 25), "ptItemSave->bNumItemsAttached < 8", kSaveSource);
}

/* With the library's own table the writer walks the inventory itself. */
TEST_F(SaveLoadWriteDeathTest, TheLibrarysOwnTableWalksTheInventory) {
    std::vector<uint8_t> vBuffer(256);
    itemstest::TestInventory tSockets;
    InventoryAdd(tSockets.Get(), Item(CLASS_GEM, 2), 1);
    UNIT_STRUCT* hSocketed = Item(CLASS_SOCKETED, 3);
    hSocketed->ptInventory = tSockets.Get();
    EXPECT_EQ(SaveLoadBuildItemSave(hSocketed).bNumItemsAttached, 1);
    itemstest::TestInventory tInventory;
    InventoryAdd(tInventory.Get(), hSocketed, 1);
    EXPECT_EQ(SaveLoadWriteItemList(tInventory.Get(), vBuffer.data(), 256, 0), 4u + 2 * 27);
    EXPECT_EQ(ITEMS_PART(DataTablesGetSkillRow)(1), -1) << "the library's skill table, with no rows loaded";
}

}  // namespace
