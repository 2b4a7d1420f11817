/* The save header's appearance bytes: worn armour's components, the head
 * and hands with the bow and crossbow fix-ups, the colours, what is skipped,
 * and the composites reaching the library's own inventory. */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "COMPOSIT/Composit.h"
#include "COMPOSIT/CompositParts.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "INVENTORY/Inventory.h"
#include "Stats/States.h"
#include "InventoryFixture.h"

namespace invtest {
namespace {

constexpr uint8_t kUntouched = 0xEE;

/* Items worn by a player at their locations, each listed as worn. */
class InventorySaveHeaderTest : public InventoryTest {
protected:
    UNIT_STRUCT* Wear(UNIT_STRUCT* hPlayer, int32_t nClass, int32_t nBodyLoc, int32_t eMode = 1) {
        UNIT_STRUCT* hItem = Item(nClass);
        hItem->eMode = eMode;
        ITEMSDataSetBodyLocation(hItem, static_cast<uint8_t>(nBodyLoc));
        InventorySetBodyLocItem(hPlayer->ptInventory, hItem, nBodyLoc);
        InventoryListAdd(hPlayer->ptInventory, hItem, INVNODE_KIND_WORN);
        return hItem;
    }
};
using InventorySaveHeaderDeathTest = InventorySaveHeaderTest;

std::array<uint8_t, 80> sFill(UNIT_STRUCT* hPlayer) {
    std::array<uint8_t, 80> ab{};
    ab.fill(kUntouched);
    InventoryFillSaveHeader(hPlayer, ab.data());
    return ab;
}

TEST_F(InventorySaveHeaderTest, WornArmourWithABowAndWithACrossbow) {
    struct CASE {
        const char* szName;
        int32_t nWeapon, nMissiles;
        uint8_t bRightHand, bLeftHand; /* bytes 43 and 44 */
    } const atCases[] = {
        {"bow: the right hand becomes lit", IC_BOW, IC_ARROWS, 1, 122},
        {"crossbow: the left hand draws the crossbow", IC_XBOW, IC_BOLTS, 93, 93},
    };
    for (const CASE& t : atCases) {
        SCOPED_TRACE(t.szName);
        UNIT_STRUCT* hPlayer = Player(0);
        hPlayer->eMode = 1;
        Wear(hPlayer, IC_ARMOR, 3);
        Wear(hPlayer, IC_HELM, 1);
        Wear(hPlayer, t.nWeapon, 4);
        Wear(hPlayer, t.nMissiles, 5);
        const std::array<uint8_t, 80> ab = sFill(hPlayer);
        /* armour: TR torso hvy, LG legs med, RA rArm med, LA lArm hvy, S1 rspad lit, S2 lspad med */
        EXPECT_EQ(ab[38 + 0], 4) << "the helm's cap";
        EXPECT_EQ(ab[38 + 1], 3);
        EXPECT_EQ(ab[38 + 2], 2);
        EXPECT_EQ(ab[38 + 3], 2);
        EXPECT_EQ(ab[38 + 4], 3);
        EXPECT_EQ(ab[38 + 8], 1);
        EXPECT_EQ(ab[38 + 9], 2);
        EXPECT_EQ(ab[38 + 5], t.bRightHand);
        EXPECT_EQ(ab[38 + 6], t.bLeftHand);
        for (int c : {0, 1, 2, 3, 4, 5, 6, 8, 9}) {
            EXPECT_EQ(ab[54 + c], 0xFF) << "no colour: 255, component " << c;
        }
        for (int c : {7, 10, 11, 12, 13, 14, 15}) {
            EXPECT_EQ(ab[38 + c], kUntouched) << c;
            EXPECT_EQ(ab[54 + c], kUntouched) << c;
        }
        EXPECT_EQ(ab[37], kUntouched);
        EXPECT_EQ(ab[70], kUntouched) << "only the 32 appearance bytes are written";
    }
}

/* A colour the item rules answer is stored one higher; no colour is 255. */
TEST_F(InventorySaveHeaderTest, AColourTheItemRulesGiveIsStoredOneHigher) {
    UNIT_STRUCT* hPlayer = Player(0);
    hPlayer->eMode = 1;
    DataTablesGetItemStats(IC_SWORD)->bWeaponGroup = 1; /* a group the weapon-colour state colours */
    StatesSetState(hPlayer, 16, 1);
    Wear(hPlayer, IC_SWORD, 4);
    Wear(hPlayer, IC_SHIELD, 5);
    const std::array<uint8_t, 80> ab = sFill(hPlayer);
    EXPECT_EQ(ab[38 + 6], 48) << "the sword's ssd";
    EXPECT_EQ(ab[54 + 6], kUntouched + 1) << "the rules answer a colour and leave the byte: it goes up by one";
    EXPECT_EQ(ab[54 + 7], 0xFF) << "the shield has no colour";
}

TEST_F(InventorySaveHeaderTest, ItemsNotInModeOneOtherLocationsAndHighComponentsAreSkipped) {
    UNIT_STRUCT* hPlayer = Player(0);
    hPlayer->eMode = 1;
    Wear(hPlayer, IC_HELM, 1, 0);   /* not in mode 1 */
    Wear(hPlayer, IC_BOOTS, 9);     /* location 9 is no appearance location */
    Wear(hPlayer, IC_BELT, 1);      /* component 16 at the head: looked up, then skipped */
    Wear(hPlayer, IC_SHIELD, 5);    /* component 7, in a hand */
    Wear(hPlayer, IC_SWORD, 4);     /* 1hs without a primary mark draws as component 6 */
    const std::array<uint8_t, 80> ab = sFill(hPlayer);
    EXPECT_EQ(ab[38 + 0], kUntouched);
    EXPECT_EQ(ab[38 + 7], 27) << "the shield's buc";
    EXPECT_EQ(ab[38 + 6], 48) << "the sword's ssd";
    EXPECT_EQ(ab[38 + 5], kUntouched);
    for (int n = 38; n < 70; ++n) {
        if (n != 38 + 6 && n != 38 + 7 && n != 54 + 6 && n != 54 + 7) {
            EXPECT_EQ(ab[n], kUntouched) << n;
        }
    }
}

TEST_F(InventorySaveHeaderDeathTest, ACodeTheTokenListLacksStopsEvenForASkippedItem) {
    UNIT_STRUCT* hPlayer = Player(0);
    hPlayer->eMode = 1;
    Wear(hPlayer, IC_GEM, 1); /* "gcv", component 16 */
    std::array<uint8_t, 80> ab{};
    EXPECT_QUORL_FATAL_ASSERT(InventoryFillSaveHeader(hPlayer, ab.data()), "0", kInventorySource);
    UNIT_STRUCT* hBare = Player(0);
    hBare->ptInventory = nullptr;
    EXPECT_QUORL_FATAL_ASSERT(InventoryFillSaveHeader(hBare, ab.data()), "ptInventory", kInventorySource);
}

TEST_F(InventorySaveHeaderTest, TheCompositesReachTheLibrarysOwnInventory) {
    CompositPartsSetForTesting(nullptr);
    UNIT_STRUCT* hPlayer = Player(4);
    hPlayer->eMode = 1;
    UNIT_STRUCT* hSword = Wear(hPlayer, IC_SWORD, 4);
    Wear(hPlayer, IC_DAGGER, 5);
    InvListSetPrimary(InvListFindItem(hPlayer->ptInventory, hSword), 1);
    int32_t nNumber = 0;
    EXPECT_EQ(COMPOSITGetWeaponClass(hPlayer, hPlayer->ptInventory, &nNumber, -1, 1), 0x20736A31u)
        << "a class-4 player's 1hs primary and 1ht other: 1js";
    EXPECT_TRUE(COMPOSITIsArmorComponent(1));
}

}  // namespace
}  // namespace invtest

#include "UNITS/UnitsParts.h"
#include "ITEMS/ItemRules.h"

namespace {

TEST(InventoryParts, TheUnitModesReachTheLibrarysOwnInventoryAndItemRules) {
    const UNITS_PARTS_STRUCT* ptOld = UnitsPartsSetForTesting(nullptr);
    const UNITS_PARTS_STRUCT* ptParts = UnitsPartsGet();
    EXPECT_EQ(ptParts->pfnInventoryGetItemFromBodyLoc, &InventoryGetItemFromBodyLoc);
    EXPECT_EQ(ptParts->pfnITEMSIsWeapon, &ITEMSIsWeapon);
    EXPECT_EQ(ptParts->pfnITEMSCheckIfActive, &ITEMSCheckIfActive);
    EXPECT_EQ(ptParts->pfnUnitGetWeaponClassIndex, &UnitGetWeaponClassIndex);
    UnitsPartsSetForTesting(ptOld);
}

}  // namespace
