/* The item modules on the generated data set: a client and a server that
 * give two items of one seed the same rows reach the same stats,
 * requirements and prices; and after the items are released and the
 * tables freed, nothing is left. */
#include <gtest/gtest.h>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/ItemTbls.h"
#include "ITEMS/ItemCost.h"
#include "ITEMS/ItemMods.h"
#include "ITEMS/ItemRules.h"
#include "ItemRulesFixture.h"
#include "Stats/Stats.h"
#include "support/TestHost.h"

namespace {

using namespace itemstest;

/* Everything one side sees of an item. */
struct SEEN_STRUCT {
    int32_t anStats[NUM_STATS];
    int32_t anBase[NUM_STATS];
    int32_t nLevelRequirement;
    int32_t nMeets;
    uint32_t adwPrices[4];
    bool operator==(const SEEN_STRUCT&) const = default;
};

/* One side: an item of the class and seed with the magic rows the affix
 * tests allow from a drawn start, a unique row and a set stage applied. */
SEEN_STRUCT sOneSide(ItemWorld& tWorld, int32_t nClass, uint32_t dwSeed, UNIT_STRUCT* hPlayer) {
    UNIT_STRUCT* hItem = AddPropertyItem(tWorld, nClass, dwSeed);
    ITEMSDataSetFlag(hItem, ITEMFLAG_IDENTIFIED, 1);
    ITEMSDataSetQuality(hItem, ITEM_QUALITY_RARE);
    const MAGIC_ITEM_MODS_DATA_TBL_DESC_STRUCT* ptMagic = DataTablesGetMagicItemModsDesc();
    int32_t nEntry = 0;
    const int32_t nStart = static_cast<int32_t>(RandomNumber(ITEMSDataGetHRand(hItem), ptMagic->nCount));
    for (int32_t i = 0; i < ptMagic->nCount && nEntry < 3; ++i) {
        const int32_t nRow = (nStart + i) % ptMagic->nCount;
        if (ItemModsMagicAllowed(hItem, DataTablesGetMagicItemMods(nRow))) {
            ITEMSDataSetAffixA(hItem, nRow, nEntry++);
            ItemModsApply(ITEM_MODS_KIND_MAGIC, hItem, DataTablesGetMagicItemMods(nRow), 0, 0);
        }
    }
    ItemModsApply(ITEM_MODS_KIND_UNIQUE, hItem, DataTablesGetUniqueItemMods(static_cast<int>(dwSeed % 40)), 0, 0);
    ItemModsApply(ITEM_MODS_KIND_SET, hItem, DataTablesGetSetItemMods(static_cast<int>(dwSeed % 12)), 1, 0);
    ItemModsApplyClassSkills(hItem, 20);
    StatsSetBaseStat(hItem, 72, 10);
    StatsSetBaseStat(hItem, 73, 40);
    SEEN_STRUCT t{};
    for (int32_t nStat = 0; nStat < NUM_STATS; ++nStat) {
        t.anStats[nStat] = StatsListGetStat(PropertyList(hItem), nStat);
        t.anBase[nStat] = StatsGetBaseStat(hItem, nStat);
    }
    t.nLevelRequirement = ITEMSGetLevelRequirement(hItem);
    t.nMeets = ITEMSCheckRequirements(hItem, hPlayer, nullptr, nullptr, nullptr);
    for (int32_t nMode = 0; nMode < 4; ++nMode) {
        t.adwPrices[nMode] = ITEMSGetCost(hItem, 0, nullptr, 405, nMode);
    }
    return t;
}

TEST(ItemsOnTheDataSet, ClientAndServerAgreeAndNothingIsLeft) {
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    const uint32_t dwBefore = TovikPoolGetLiveBlocks(nullptr);
    DataTablesLoadAll(nullptr, 0, 0);
    {
        ItemWorld tClient, tServer;
        UNIT_STRUCT* hPlayer = tClient.AddUnit(UNIT_PLAYER);
        StatsAttachToUnit(hPlayer, 0);
        StatsSetBaseStat(hPlayer, 0, 30);
        StatsSetBaseStat(hPlayer, 12, 20);
        const int32_t nClasses = static_cast<int32_t>(DataTablesGetItemStatsDesc()->nCount);
        int nDiffering = 0;
        SEEN_STRUCT tPrevious{};
        for (uint32_t dwSeed = 1; dwSeed <= 40; ++dwSeed) {
            const int32_t nClass = static_cast<int32_t>(dwSeed * 7) % nClasses;
            SCOPED_TRACE(testing::Message() << "seed " << dwSeed << " class " << nClass);
            const SEEN_STRUCT tOnClient = sOneSide(tClient, nClass, dwSeed, hPlayer);
            const SEEN_STRUCT tOnServer = sOneSide(tServer, nClass, dwSeed, hPlayer);
            EXPECT_TRUE(tOnClient == tOnServer);
            nDiffering += !(tOnClient == tPrevious);
            tPrevious = tOnClient;
        }
        EXPECT_GT(nDiffering, 30) << "the seeds give different items";
    }
    DataTablesFreeAll();
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), dwBefore);
}

}  // namespace
