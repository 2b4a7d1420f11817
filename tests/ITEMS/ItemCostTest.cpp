/* Item prices: the worked prices as one table, the affix, bonus-stat and
 * item-skill worth, the cost functions, contents, the 32-bit wrap and the
 * fatal cases. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DATATBLS/ItemTbls.h"
#include "ITEMS/ItemCost.h"
#include "ITEMS/ItemRules.h"
#include "ItemRulesFixture.h"
#include "ItemsTestInventory.h"
#include "QuestRecord/QuestRecord.h"
#include "Stats/Stats.h"
#include "support/TestHost.h"

namespace {

using namespace itemstest;

// The source name the fatal-assert checks expect beside the failed condition's text.
constexpr const char* kCostSource = "ITEMS\\ItemCost";

// Gives each test its own rule table and item world. The price tables are shared between tests and
// are loaded only by those that need them, so TearDown frees all four whether or not the test
// loaded them; otherwise one test's affix or stat rows would change the prices in the next.
class ItemCostTest : public ::testing::Test {
protected:
    void TearDown() override {
        DataTablesFreeMagicItemMods();
        DataTablesFreeRareItemMods();
        DataTablesFreeItemStatCost();
        DataTablesFreeBookItemMods();
    }
    /* An item of the class with quantity q, current and maximum durability. */
    UNIT_STRUCT* Item(int32_t nClass, int32_t q = 0, int32_t nDurability = 0, int32_t nMaxDurability = 0) {
        UNIT_STRUCT* hItem = AddPropertyItem(m_tWorld, nClass, 1);
        // These go in as base stats, which set quantity and durability but are not priced as
        // bonuses by ItemModCost.
        StatsSetBaseStat(hItem, 70, q);
        StatsSetBaseStat(hItem, 72, nDurability);
        StatsSetBaseStat(hItem, 73, nMaxDurability);
        return hItem;
    }
    // For loaders that take a single table. The magic and rare loaders take two buffers with their
    // sizes and are called directly.
    static void LoadText(void (*pfnLoad)(void*, uint32_t), const std::string& sText) {
        pfnLoad(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()));
    }
    // Declared before the world, so it is built first and destroyed after it.
    RuleTable m_tTable;
    ItemWorld m_tWorld;
};

/* The worked prices. hp3 costs 5 a unit and is stackable; the sword costs
 * 100, the armour 200 (minac 10), the shield 50. */
TEST_F(ItemCostTest, TheWorkedPrices) {
    // One price request. For hp3, q sets the price before adjustments: 32 gives 160 and 1600 gives
    // 8000. In nMode 0 buys, 1 sells, 2 is the full repair and 3 the repair share. A nonzero
    // bQuestFlag marks all three quests, leaving it to the vendor which one counts.
    struct Case {
        const char* szWhat;
        int32_t nClass, q, nDurability, nMaxDurability;
        uint32_t dwFlags;
        int32_t eQuality, nVendor, nMode, bFlatCap, bQuestFlag;
        uint32_t dwExpected;
    };
    // The full repairs fit 25 x price + 3000: 100 gives 5500; armour at 200 gives 8000, halved to
    // 4000; 40,000 would give 1,003,000 and is held at 800,000. Selling pays a quarter, so 1000 at
    // durability 10 of 20 goes 250, then 125. With q 100000 a quarter is 125,000, well over each
    // cap, so those rows show the cap itself. Quest discounts take a tenth off the vendor's own
    // price: 170 becomes 153 and 150 becomes 135.
    const Case atCases[] = {
        {"nominal, buy", RC_SWORD, 0, 0, 0, ITEMFLAG_NOMINAL_COST, 0, 147, 0, 0, 0, 1},
        {"nominal, full repair", RC_SWORD, 0, 0, 0, ITEMFLAG_NOMINAL_COST, 0, 147, 2, 0, 0, 1},
        {"nominal, repair share", RC_SWORD, 0, 5, 10, ITEMFLAG_NOMINAL_COST, 0, 154, 3, 0, 0, 1},
        {"19 arrows", RC_ARROWS, 19, 0, 0, 0, 0, 405, 0, 0, 0, 5},
        {"100 arrows", RC_ARROWS, 100, 0, 0, 0, 0, 405, 0, 0, 0, 25},
        {"full repair of 100", RC_SWORD, 0, 0, 0, 0, 0, 405, 2, 0, 0, 5500},
        {"full repair of armour 200", RC_ARMOR, 0, 0, 0, 0, 0, 405, 2, 0, 0, 4000},
        {"full repair of 40,000", RC_HP3, 8000, 0, 0, 0, 0, 405, 2, 0, 0, 800000},
        {"sell 1,000 at half durability", RC_HP3, 200, 10, 20, 0, 0, 147, 1, 0, 0, 125},
        {"sell, tier 0 cap", RC_HP3, 100000, 0, 0, 0, 0, 147, 1, 0, 0, 5000},
        {"sell, tier 3 cap", RC_HP3, 100000, 0, 0, 0, 0, 257, 1, 0, 0, 20000},
        {"sell, flat cap", RC_HP3, 100000, 0, 0, 0, 0, 257, 1, 1, 0, 25000},
        {"sell, tier 1 cap", RC_HP3, 100000, 0, 0, 0, 0, 199, 1, 0, 0, 10000},
        {"buy 160 at 147", RC_HP3, 32, 0, 0, 0, 0, 147, 0, 0, 0, 170},
        {"buy 160 at 154", RC_HP3, 32, 0, 0, 0, 0, 154, 0, 0, 0, 150},
        {"buy 160 at 154, quest 4 done", RC_HP3, 32, 0, 0, 0, 0, 154, 0, 0, 1, 135},
        {"buy 160 at 147, quest 4 done", RC_HP3, 32, 0, 0, 0, 0, 147, 0, 0, 1, 153},
        {"buy 160 at 178, quest 9 done", RC_HP3, 32, 0, 0, 0, 0, 178, 0, 0, 1, 144},
        {"buy 160 at 405, no quest", RC_HP3, 32, 0, 0, 0, 0, 405, 0, 0, 1, 160},
        {"buy 160 at another vendor", RC_HP3, 32, 0, 0, 0, 0, 999, 0, 0, 1, 144},
        {"repair share, full durability", RC_SWORD, 0, 30, 30, 0, 0, 154, 3, 0, 0, 1},
        {"repair share, no durability", RC_SWORD, 0, 0, 0, 0, 0, 154, 3, 0, 0, 1},
        {"repair share, half", RC_HP3, 1600, 10, 20, 0, 0, 154, 3, 0, 0, 500},
        {"no repair share at 147", RC_HP3, 1600, 10, 20, 0, 0, 147, 3, 0, 0, 8000},
        {"low quality", RC_SWORD, 0, 0, 0, 0, ITEM_QUALITY_LOW, 405, 0, 0, 0, 25},
        {"armour, unidentified", RC_ARMOR, 0, 0, 0, 0, 0, 405, 0, 0, 0, 200},
        {"durability only when selling", RC_HP3, 200, 10, 20, 0, 0, 405, 0, 0, 0, 1000},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szWhat);
        UNIT_STRUCT* hItem = Item(tCase.nClass, tCase.q, tCase.nDurability, tCase.nMaxDurability);
        ITEMSDataSetFlag(hItem, tCase.dwFlags, 1);
        ITEMSDataSetQuality(hItem, tCase.eQuality);
        // Cleared for each row, so flags set for one case cannot discount the next.
        uint8_t abBlock[QUEST_RECORD_SIZE] = {};
        QUESTRECORD_STRUCT tRecord;
        TovikBitBufferInit(&tRecord.tBits, abBlock, QUEST_RECORD_SIZE);
        if (tCase.bQuestFlag) {
            /* Quest 4, 9 and 17, flag 0. */
            for (int nQuest : {4, 9, 17}) {
                // With all three done, vendor 154 discounts through quest 4 and 178 through quest
                // 9, while 405 still asks the full 160.
                QuestRecordSetFlag(&tRecord, nQuest, 0);
            }
        }
        EXPECT_EQ(ITEMSGetCost(hItem, tCase.bFlatCap, &tRecord, tCase.nVendor, tCase.nMode), tCase.dwExpected);
    }
}

TEST_F(ItemCostTest, AffixesBonusStatsAndTheTypesCostFunctionCountOnlyWhenIdentified) {
    /* Suffix 0: 512/1024 of the base and 30; rare 0: 256/1024 and 7. */
    const std::string sMagic = "name\tmultiply\tdivide\tadd\r\nA\t512\t1024\t30\r\nB\t0\t1024\t5\r\n";
    const std::string sRare = "name\tmultiply\tdivide\tadd\r\nR\t256\t1024\t7\r\n";
    // The rare text stands in as the second magic table here and as both tables of the rare loader
    // below, so rare affixes 0 and 1 are both expected to price at 256/1024 x 100 + 7 = 32.
    DataTablesLoadMagicItemMods(quorltest::MakeTableBuffer(sMagic), static_cast<uint32_t>(sMagic.size()),
                                quorltest::MakeTableBuffer(sRare), static_cast<uint32_t>(sRare.size()));
    DataTablesLoadRareItemMods(quorltest::MakeTableBuffer(sRare), static_cast<uint32_t>(sRare.size()),
                               quorltest::MakeTableBuffer(sRare), static_cast<uint32_t>(sRare.size()));
    /* Sword, cost 100: magic A (50 + 30) and B (5): 185, plus 100 to buy. */
    UNIT_STRUCT* hMagic = Item(RC_SWORD);
    ITEMSDataSetQuality(hMagic, ITEM_QUALITY_MAGIC);
    // The first number is the affix row, the second the entry of the item's array that holds it.
    // Row A therefore sits in entry 0 here, while the rare sword below gets its row in entry 1,
    // where it is not priced.
    ITEMSDataSetAffixA(hMagic, 0, 0);
    ITEMSDataSetAffixB(hMagic, 1, 0);
    EXPECT_EQ(ITEMSGetCost(hMagic, 0, nullptr, 405, 0), 100u) << "unidentified";
    ITEMSDataSetFlag(hMagic, ITEMFLAG_IDENTIFIED, 1);
    EXPECT_EQ(ITEMSGetCost(hMagic, 0, nullptr, 405, 0), 285u);
    EXPECT_EQ(ITEMSGetCost(hMagic, 0, nullptr, 405, 1), 46u) << "185 / 4, no extra 100 when selling";
    /* Only entry 0 of each array is priced, of any quality: a rare item also
     * prices its two rare rows (25 + 7 each). */
    UNIT_STRUCT* hRare = Item(RC_SWORD);
    ITEMSDataSetFlag(hRare, ITEMFLAG_IDENTIFIED, 1);
    ITEMSDataSetQuality(hRare, ITEM_QUALITY_RARE);
    ITEMSDataSetAffixA(hRare, 1, 1);
    ITEMSDataSetRareAffix1(hRare, 0);
    ITEMSDataSetRareAffix2(hRare, 1);
    // Sword 100, two rare rows of 32, and the same extra 100 for buying that the magic sword
    // showed.
    EXPECT_EQ(ITEMSGetCost(hRare, 0, nullptr, 405, 0), 100u + 64u + 100u);
    /* An entry past the table adds nothing. */
    ITEMSDataSetAffixA(hMagic, 77, 0);
    // Affix A no longer finds a row, so its 80 drops out of the earlier 285; B's 5 and the extra
    // 100 stay.
    EXPECT_EQ(ITEMSGetCost(hMagic, 0, nullptr, 405, 0), 205u);
    /* Armour's cost function: defence 15 of minac 10. */
    UNIT_STRUCT* hArmor = Item(RC_ARMOR);
    StatsSetBaseStat(hArmor, 31, 15);
    EXPECT_EQ(ITEMSGetCost(hArmor, 0, nullptr, 405, 0), 200u);
    ITEMSDataSetFlag(hArmor, ITEMFLAG_IDENTIFIED, 1);
    // 200 x 15 / 10 = 300. Identified armour of plain quality gets no extra 100, unlike the magic
    // and rare swords.
    EXPECT_EQ(ITEMSGetCost(hArmor, 0, nullptr, 405, 0), 300u);
}

TEST_F(ItemCostTest, BonusStatWorthAndItemSkills) {
    std::string sCosts = "divide\tmultiply\tadd\r\n";
    for (int nStat = 0; nStat < NUM_STATS; ++nStat) {
        // Rows are matched to stats by position, so every stat needs one, and those not tested get
        // zeros. Only stats 0, 9, 28 and 100 are worth anything, which keeps each term of the sums
        // below traceable.
        sCosts += nStat == 100 ? "0\t0\t11\r\n" : nStat == 28 ? "0\t0\t7\r\n" : nStat == 0 ? "2\t64\t1\r\n" : nStat == 9 ? "0\t0\t3\r\n" : "0\t0\t0\r\n";
    }
    LoadText(DataTablesLoadItemStatCost, sCosts);
    UNIT_STRUCT* hItem = Item(RC_SWORD);
    uint32_t dwSum = 0;
    StatsListAddStat(PropertyList(hItem), 28, 300); /* 300 / 100 = 3 units of 7 */
    // The result is returned and also written through the third argument, which may be null as in
    // the calls that follow.
    EXPECT_EQ(ItemModCost(hItem, 1000, &dwSum), 21u);
    EXPECT_EQ(dwSum, 21u);
    StatsListAddStat(PropertyList(hItem), 9, -2560); /* -10 after >> 8, abs: 3 x 10 */
    StatsListAddStat(PropertyList(hItem), 0, -4);    /* 4 x 1, then 64 x 1000 / (2 x 4) */
    EXPECT_EQ(ItemModCost(hItem, 1000, nullptr), 21u + 30u + 4u + 8000u);
    StatsSetBaseStat(hItem, 1, 50);
    EXPECT_EQ(ItemModCost(hItem, 1000, nullptr), 21u + 30u + 4u + 8000u) << "the base list is not a bonus";
    /* A second bonus list counts as well, for a stat only it holds. */
    STATS_LIST_STRUCT* hSecond = StatsAllocList(m_tWorld.Pool(), 0, 0, UNIT_ITEM, hItem->dwUnitId);
    StatsLinkList(hItem, hSecond);
    StatsListAddStat(hSecond, 28, 200);
    StatsListAddStat(hSecond, 9, 256);
    StatsListAddStat(hSecond, 100, -2);
    // Both lists are totalled per stat before scaling. Stat 28: 500 / 100 = 5 units of 7, 35. Stat
    // 9: -2560 + 256 = -2304, -9 after the shift, 27; pricing the lists apart would have given 33.
    // Stat 100: two units of 11, 22.
    EXPECT_EQ(ItemModCost(hItem, 1000, nullptr), 35u + 27u + 4u + 8000u + 22u);

    /* A staff (cost 100) with a level-2 skill of skillrow 3: S1 = 2 x 4,
     * S3 = 2 x 4^3; 100 + (8 + 10) x 100 / 5 + 200 x 128 = 26060. */
    DataTablesFreeItemStatCost();
    const SkillTable tSkills(50, 1, 3);
    UNIT_STRUCT* hStaff = Item(RC_STAFF);
    ITEMSDataSetFlag(hStaff, ITEMFLAG_IDENTIFIED, 1);
    // The value packs the skill level above bit 16 and the skill id below it: level 2 of skill 50,
    // the one tSkills provides. With the stat costs freed just before, the skill terms 360 and
    // 25600 are all that is added to the staff's 100.
    StatsListSetValue(PropertyList(hStaff), 107, 2 << 16 | 50);
    EXPECT_EQ(ITEMSGetCost(hStaff, 0, nullptr, 405, 0), 26060u);
    /* A skill without a row counts k = 0. */
    StatsListSetValue(PropertyList(hStaff), 108, 1 << 16 | 51);
    // Skill 51 has no row in tSkills, so both sums stay as they were and the price does not move.
    EXPECT_EQ(ITEMSGetCost(hStaff, 0, nullptr, 405, 0), 26060u);
}

TEST_F(ItemCostTest, ContentsDoubleThePriceAndAddTheirGems) {
    UNIT_STRUCT* hShield = Item(RC_SHIELD);
    itemstest::TestInventory tInventory;
    hShield->ptInventory = tInventory.Get();
    EXPECT_EQ(ITEMSGetCost(hShield, 0, nullptr, 405, 0), 50u) << "empty inventory: no contents";
    InventoryAdd(tInventory.Get(), Item(RC_GEM), 2);
    InventoryAdd(tInventory.Get(), Item(RC_RING), 2);
    // The doubling and a tenth of the gem's 500 account for the whole price; the ring adds no
    // worth of its own.
    EXPECT_EQ(ITEMSGetCost(hShield, 0, nullptr, 405, 0), 150u) << "50 x 2 + 500 / 10";
    // The shield belongs to the fixture's world, which outlives this function, while tInventory
    // does not. Clearing the pointer keeps the unit from referring to a destroyed inventory.
    hShield->ptInventory = nullptr;
    /* Books: charges times their price plus the base. */
    LoadText(DataTablesLoadBookItemMods, "name\tbasecost\tcostpercharge\r\nA\t200\t10\r\n");
    UNIT_STRUCT* hBook = Item(RC_BOOK, 7);
    ITEMSDataSetAffixB(hBook, 0, 0);
    // 7 charges x 10 + 200 = 270, from the book row that affix B selects.
    EXPECT_EQ(ITEMSGetCost(hBook, 0, nullptr, 405, 0), 270u);
    UNIT_STRUCT* hScroll = Item(RC_SCROLL, 7);
    ITEMSDataSetAffixB(hScroll, 0, 0);
    // Same quantity and same row as the book, yet the scroll is not priced by charges plus base.
    EXPECT_EQ(ITEMSGetCost(hScroll, 0, nullptr, 405, 0), 20u);
}

/* Every vendor row: its buy adjustment, the quest of its tier (only that
 * quest's flag discounts), its repair share in modes 3 and above, and its
 * tier's sell cap. hp3 costs 5 a unit. */
TEST_F(ItemCostTest, EveryVendorRowHasItsTierBuyQuestAndRepairShare) {
    // What one vendor is expected to do in each mode, with the item chosen so that the vendor's
    // rule alone decides the result.
    struct Case {
        int32_t nVendor;
        uint32_t dwBuy;     /* 32 hp3, 160 before the vendor */
        int32_t nQuest;     /* -1: no quest discounts */
        bool bRepairShare;  /* 1600 hp3 at 10 of 20 durability: 500 with it, 8000 without */
        uint32_t dwSellCap; /* (tier + 1) x 5000 */
    };
    // Vendors 999 and 0 are priced like tier 0, with quest 4 and the 5000 cap, but without the buy
    // adjustment that 147 and 154 make. 257 and 405 share the top cap and have no quest.
    const Case atCases[] = {
        {147, 170, 4, false, 5000},  {154, 150, 4, true, 5000},    {178, 160, 9, true, 10000},
        {177, 160, 9, false, 10000}, {199, 160, 9, false, 10000},  {202, 160, 9, false, 10000},
        {253, 160, 17, true, 15000}, {252, 160, 17, false, 15000}, {254, 160, 17, false, 15000},
        {255, 160, 17, false, 15000}, {257, 160, -1, true, 20000}, {405, 160, -1, false, 20000},
        {999, 160, 4, false, 5000},  {0, 160, 4, false, 5000},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.nVendor);
        // Runs with no quest done, then with each quest done alone, so a discount from another
        // tier's quest would show up.
        for (int nQuest : {-1, 4, 9, 17}) {
            SCOPED_TRACE(nQuest);
            uint8_t abBlock[QUEST_RECORD_SIZE] = {};
            QUESTRECORD_STRUCT tRecord;
            TovikBitBufferInit(&tRecord.tBits, abBlock, QUEST_RECORD_SIZE);
            if (nQuest != -1) {
                QuestRecordSetFlag(&tRecord, nQuest, 0);
            }
            // The test against -1 is needed because a vendor without a quest also carries -1, and
            // the two would otherwise match and expect a discount. For vendor 154 with quest 4
            // this is 150 x 90 / 100 = 135.
            const uint32_t dwExpected = nQuest != -1 && nQuest == tCase.nQuest ? tCase.dwBuy * 90 / 100 : tCase.dwBuy;
            EXPECT_EQ(ITEMSGetCost(Item(RC_HP3, 32), 0, &tRecord, tCase.nVendor, ITEM_COST_MODE_BUY), dwExpected);
        }
        // Modes above 3 must behave as 3 does. A vendor without a repair share asks the full 1600
        // x 5 = 8000 and leaves the worn durability out of account.
        for (int32_t nMode : {3, 4, 100}) {
            EXPECT_EQ(ITEMSGetCost(Item(RC_HP3, 1600, 10, 20), 0, nullptr, tCase.nVendor, nMode),
                      tCase.bRepairShare ? 500u : 8000u)
                << nMode;
        }
        EXPECT_EQ(ITEMSGetCost(Item(RC_HP3, 100000), 0, nullptr, tCase.nVendor, ITEM_COST_MODE_SELL), tCase.dwSellCap);
        // The flat cap replaces the tier's, so the same 25,000 is expected from every vendor.
        EXPECT_EQ(ITEMSGetCost(Item(RC_HP3, 100000), 1, nullptr, tCase.nVendor, ITEM_COST_MODE_SELL), 25000u);
    }
}

/* The mod cost table row by row: a bonus of 25,600 in each stat, priced at
 * 1 a unit, is scaled by its row. */
TEST_F(ItemCostTest, TheModCostTableScalesEachStatByItsRow) {
    std::string sCosts = "divide\tmultiply\tadd\r\n";
    for (int nStat = 0; nStat < NUM_STATS; ++nStat) {
        // Multiply and divide stay 0 and every stat is worth 1 a unit, so the cost equals the
        // scaled amount and shows which scale a stat uses.
        sCosts += "0\t0\t1\r\n";
    }
    LoadText(DataTablesLoadItemStatCost, sCosts);
    for (int32_t nStat = 0; nStat < NUM_STATS; ++nStat) {
        SCOPED_TRACE(nStat);
        UNIT_STRUCT* hItem = Item(RC_SWORD);
        // 25,600 divides evenly by both 256 and 100 and gives three distinct results, 100, 256 or
        // 25,600, so no scale can be mistaken for another. A new item for each stat keeps the
        // bonuses from adding up.
        StatsListAddStat(PropertyList(hItem), nStat, 25600);
        const uint32_t dwExpected = (nStat >= 6 && nStat <= 11)                  ? 100u  /* >> 8 */
                                    : (nStat == 26 || nStat == 28 || nStat == 67) ? 256u  /* / 100 */
                                                                                  : 25600u;
        EXPECT_EQ(ItemModCost(hItem, 0, nullptr), dwExpected);
    }
}

/* 32-bit unsigned arithmetic: 25 x c wraps before the cap. */
TEST_F(ItemCostTest, PricesWrapAt32Bits) {
    // 34,359,739 x 5 = 171,798,695, the smallest hp3 price whose 25-fold passes 32 bits. The
    // remainder 79 plus the fixed 3000 makes 3079; without the wrap the result would be the
    // 800,000 cap.
    UNIT_STRUCT* hItem = Item(RC_HP3, 34359739); /* c = 171,798,695 */
    EXPECT_EQ(ITEMSGetCost(hItem, 0, nullptr, 405, 2), 3079u) << "25c = 2^32 + 79";
}

using ItemCostDeathTest = ItemCostTest;

TEST_F(ItemCostDeathTest, BadUnitsAndMissingBooks) {
    EXPECT_QUORL_FATAL_ASSERT(ITEMSGetCost(nullptr, 0, nullptr, 0, 0), "hItem", kCostSource);
    // The three calls get one step further each: no unit, a unit that is not an item, and an item
    // unit without item data.
    EXPECT_QUORL_FATAL_ASSERT(ITEMSGetCost(m_tWorld.AddUnit(UNIT_MONSTER), 0, nullptr, 0, 0),
                              "UnitGetType(hItem) == UNIT_ITEM", kCostSource);
    EXPECT_QUORL_FATAL_ASSERT(ITEMSGetCost(m_tWorld.AddUnit(UNIT_ITEM), 0, nullptr, 0, 0), "ptItemData",
                              kCostSource);
    UNIT_STRUCT* hBook = Item(RC_BOOK, 1);
    ITEMSDataSetAffixB(hBook, 0, 0);
    // This test loads no book table, so row 0 cannot be found and a book has no price to fall back
    // on.
    EXPECT_QUORL_FATAL_ASSERT(ITEMSGetCost(hBook, 0, nullptr, 405, 0), "ptBookMods", kCostSource);
}

}  // namespace
