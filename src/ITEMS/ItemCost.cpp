/*
 * Item prices: the base by type, the worth of affixes, bonus stats and item
 * skills, the type's cost function, durability, contents, the vendor's tier
 * and the quest discount. Every step is 32-bit unsigned unless it says
 * otherwise, and wraps as such.
 */
#include "ITEMS/ItemCost.h"

#include <initializer_list>

#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/ItemTbls.h"
#include "ITEMS/ItemRules.h"
#include "ITEMS/Items.h"
#include "ITEMS/ItemsParts.h"
#include "Platform/Tovik.h"
#include "Stats/Stats.h"

namespace {

constexpr const char* sgszSourceFile = "ITEMS\\ItemCost";

constexpr int32_t STAT_QUANTITY = 70;
constexpr int32_t STAT_DURABILITY = 72;
constexpr int32_t STAT_ITEM_SKILL_FIRST = 107;

/* How a bonus stat's value is scaled before it is priced. */
enum MOD_COST_KIND : int32_t { MOD_COST_NONE = 0, MOD_COST_SHIFT = 1, MOD_COST_DIVIDE = 2 };

struct MOD_COST_STRUCT {
    int32_t eKind;
    int32_t nAmount;
};

constexpr int sgnModCostSize = 170;
static_assert(sgnModCostSize < NUM_STATS);

/* Stats 6 to 11 hold 1/256 units; 26, 28 and 67 hundredths. */
constexpr auto sMakeModCostTbl() {
    struct TABLE {
        MOD_COST_STRUCT at[sgnModCostSize];
    } t{};
    for (int i = 6; i <= 11; ++i) {
        t.at[i] = {MOD_COST_SHIFT, 8};
    }
    for (int i : {26, 28, 67}) {
        t.at[i] = {MOD_COST_DIVIDE, 100};
    }
    return t;
}
constexpr auto sgtModCostTbl = sMakeModCostTbl();

/* Vendors by monster class id: tier, buy adjustment (+1 adds a sixteenth,
 * -1 takes one off) and whether modes 3 and above ask the repair share. */
struct VENDOR_TIER_STRUCT {
    int32_t nVendor;
    int32_t nTier;
    int32_t nBuy;
    int32_t bRepairShare;
};
constexpr VENDOR_TIER_STRUCT sgtVendorTiers[] = {
    {147, 0, +1, 0}, {154, 0, -1, 1}, {178, 1, 0, 1}, {177, 1, 0, 0}, {199, 1, 0, 0}, {202, 1, 0, 0},
    {253, 2, 0, 1},  {252, 2, 0, 0},  {254, 2, 0, 0}, {255, 2, 0, 0}, {257, 3, 0, 1}, {405, 3, 0, 0},
};
constexpr VENDOR_TIER_STRUCT sgtOtherVendor = {-1, 0, 0, 0};

/* The quest whose flag gives the buy discount, by tier; none for tier 3. */
constexpr int32_t QUEST_NONE = 41;
constexpr int32_t sganTierQuests[4] = {4, 9, 17, QUEST_NONE};

const VENDOR_TIER_STRUCT& sVendorTier(int32_t nVendor) {
    for (const VENDOR_TIER_STRUCT& t : sgtVendorTiers) {
        if (t.nVendor == nVendor) {
            return t;
        }
    }
    return sgtOtherVendor;
}

uint32_t sU(int32_t n) { return static_cast<uint32_t>(n); }

/* A signed product that wraps as the 32-bit machine word does. */
int32_t sMulWrap(int32_t a, int32_t b) { return static_cast<int32_t>(sU(a) * sU(b)); }
int32_t sAddWrap(int32_t a, int32_t b) { return static_cast<int32_t>(sU(a) + sU(b)); }

/* Signed division; the one quotient that does not fit wraps too. */
int32_t sDivide(int32_t a, int32_t b) { return (b == -1) ? static_cast<int32_t>(0u - sU(a)) : a / b; }

/* multiply x c / divide, then add, of a magic or rare row. */
template <typename ROW>
uint32_t sRowWorth(const ROW* ptRow, uint32_t c) {
    uint32_t s = 0;
    if (ptRow->nMultiply > 0 && ptRow->nDivide > 0) {
        s += sU(ptRow->nMultiply) * c / sU(ptRow->nDivide);
    }
    return s + sU(ptRow->nAdd);
}

bool sHasContents(UNIT_STRUCT* hItem, const ITEM_STATS_STRUCT* ptItemStats) {
    /* An item without an inventory of its own holds nothing. */
    return ptItemStats->bHasInv && hItem->ptInventory && ITEMS_PART(InventoryGetItemCount)(hItem->ptInventory) > 0;
}

}  // namespace

extern "C" {

uint32_t ItemModCost(UNIT_STRUCT* hItem, uint32_t dwBase, uint32_t* pdwSum) {
    TOVIK_ASSERT(sgnModCostSize < NUM_STATS);
    /* A stat that no list after the base list ever held has no bonus: its
     * presence bit is clear in all of them, and it is skipped unread. */
    uint32_t adwPresent[STATS_MASK_WORDS] = {};
    if (hItem->ptStats) {
        for (const STATS_LIST_STRUCT* ptList = hItem->ptStats->tGlobalList.ptNext; ptList; ptList = ptList->ptNext) {
            for (int w = 0; w < STATS_MASK_WORDS; ++w) {
                adwPresent[w] |= ptList->dwPresence[w];
            }
        }
    }
    uint32_t dwSum = 0;
    for (int32_t v = 0; v < NUM_STATS; ++v) {
        if (!(adwPresent[v >> 5] & (1u << (v & 31)))) {
            continue;
        }
        int32_t x = StatsGetBonusStat(hItem, v);
        if (x == 0) {
            continue;
        }
        if (v < sgnModCostSize) {
            const MOD_COST_STRUCT& tCost = sgtModCostTbl.at[v];
            if (tCost.eKind != 0 && tCost.nAmount != 0) {
                x = tCost.eKind == MOD_COST_DIVIDE ? x / tCost.nAmount : x >> tCost.nAmount;
            }
        }
        const uint32_t dwX = x < 0 ? 0u - sU(x) : sU(x);
        const ITEM_STAT_COST_STRUCT* ptCost = DataTablesGetItemStatCost(v);
        if (!ptCost) {
            continue;
        }
        dwSum += sU(ptCost->nAdd) * dwX;
        if (ptCost->nMultiply != 0 && ptCost->nDivide != 0) {
            dwSum += sU(ptCost->nMultiply) * dwBase / (sU(ptCost->nDivide) * 4u);
        }
    }
    if (pdwSum) {
        *pdwSum = dwSum;
    }
    return dwSum;
}

uint32_t ITEMSGetCost(UNIT_STRUCT* hItem, int32_t bFlatSellCap, QUESTRECORD_STRUCT* ptQuestRecord, int32_t nVendor,
                      int32_t nMode) {
    TOVIK_ASSERT(hItem);
    TOVIK_ASSERT_TEXT(hItem->eType == UNIT_ITEM, "UnitGetType(hItem) == UNIT_ITEM");
    TOVIK_ASSERT_TEXT(hItem->uTypeData.ptItemData, "ptItemData");
    ITEM_STATS_STRUCT* ptItemStats = DataTablesGetItemStats(hItem->nClass);
    TOVIK_ASSERT(ptItemStats);

    /* 1. */
    if (ITEMSDataTestFlags(hItem, ITEMFLAG_NOMINAL_COST)) {
        return 1;
    }
    /* 2. The base price. */
    const int32_t eItemType = ptItemStats->bType;
    const ITEMTRANSLATE_STRUCT* ptType = ITEMSGetTypeRow(eItemType);
    const int32_t q = StatsGetStat(hItem, STAT_QUANTITY);
    uint32_t c = 0;
    bool bFixedPrice = false;
    if (eItemType == 5 || eItemType == 6) {
        c = q < 20 ? 5u : sU(q) / 4u;
        bFixedPrice = true;
    } else if (eItemType == 18 || eItemType == 22) {
        const BOOK_ITEM_MODS_STRUCT* ptBookMods = DataTablesGetBookItemMods(ITEMSDataGetAffixB(hItem, 0));
        TOVIK_ASSERT(ptBookMods);
        c = eItemType == 18 ? sU(sAddWrap(sMulWrap(ptBookMods->nCostPerCharge, q), ptBookMods->nBaseCost))
                            : sU(ptBookMods->nCostPerCharge) * 2u;
        bFixedPrice = true;
    } else {
        c = sU(ptItemStats->nCost);
        if (ptItemStats->bStackable && q > 1) {
            c *= sU(q);
        }
    }
    /* 3. The full repair price, at once. */
    if (nMode == ITEM_COST_MODE_FULL_REPAIR) {
        c = 25u * c + 3000u;
        if (ptType->fArmor) {
            c /= 2u;
        }
        return c < 800000u ? c : 800000u;
    }
    /* 4. */
    const bool bContents = sHasContents(hItem, ptItemStats);
    bFixedPrice = bFixedPrice || bContents;
    const bool bIdentified = ITEMSDataTestFlags(hItem, ITEMFLAG_IDENTIFIED) != 0;
    const int32_t eQuality = ITEMSDataGetQuality(hItem);
    bool bAffixPriced = false;
    /* 5. */
    if (bIdentified) {
        if (!bFixedPrice) {
            uint32_t s = 0;
            for (int32_t nRow : {ITEMSDataGetAffixA(hItem, 0), ITEMSDataGetAffixB(hItem, 0)}) {
                /* A row the table lacks adds nothing, as in the level
                 * requirement. */
                const MAGIC_ITEM_MODS_STRUCT* ptMagicMods = DataTablesGetMagicItemMods(nRow);
                if (ptMagicMods) {
                    s += sRowWorth(ptMagicMods, c);
                }
            }
            s += ItemModCost(hItem, c, nullptr);
            if (eQuality == ITEM_QUALITY_RARE) {
                for (int32_t nRow : {ITEMSDataGetRareAffix1(hItem), ITEMSDataGetRareAffix2(hItem)}) {
                    const RARE_ITEM_MODS_STRUCT* ptRareMods = DataTablesGetRareItemMods(nRow);
                    if (ptRareMods) {
                        s += sRowWorth(ptRareMods, c);
                    }
                }
            }
            c += s;
            bAffixPriced = s != 0;
        }
        if (!bContents && eItemType >= 24 && eItemType <= 26) {
            uint32_t dwS1 = 0, dwS3 = 0;
            for (int32_t nStat = STAT_ITEM_SKILL_FIRST; nStat < STAT_ITEM_SKILL_FIRST + 3; ++nStat) {
                const int32_t nValue = StatsGetTotalStat(hItem, nStat);
                if (nValue == 0) {
                    continue;
                }
                const uint32_t l = sU(nValue >> 16);
                const uint32_t k = sU(ITEMS_PART(DataTablesGetSkillRow)(nValue & 0xFFFF) + 1);
                dwS1 += l * k;
                dwS3 += l * k * k * k;
            }
            c += (dwS1 + 10u) * c / 5u + 200u * dwS3;
        }
    }
    /* 6. */
    if (eQuality == ITEM_QUALITY_LOW) {
        c /= 4u;
    } else if (bIdentified && ptType->pfnCostCalc) {
        TOVIK_ASSERT_TEXT(ptType->pfnCostCalc, "sgTranslateTbl[eItemType].pfnCostCalc");
        c = ptType->pfnCostCalc(hItem, ptItemStats, c, eQuality);
    }
    /* 7. Durability, when the vendor buys. */
    const int32_t m = StatsGetMaxDurability(hItem);
    const int32_t d = StatsGetStat(hItem, STAT_DURABILITY);
    if (!ptItemStats->bQuivered && !ptItemStats->bThrowable && m != 0 && d != m && nMode == ITEM_COST_MODE_SELL) {
        const int32_t nRatio = sDivide(sMulWrap(d, 1024), m);
        c = sU(nRatio) * c / 1024u;
    }
    /* 8. Contents. */
    if (bContents) {
        c *= 2u;
        for (INVNODE_STRUCT* ptNode = ITEMS_PART(InventoryGetFirstNode)(hItem->ptInventory); ptNode;
             ptNode = ITEMS_PART(InvListGetNext)(ptNode)) {
            UNIT_STRUCT* hInside = ITEMS_PART(InvListGetItem)(ptNode);
            if (!hInside || hInside->eType != UNIT_ITEM) {
                continue;
            }
            const ITEM_STATS_STRUCT* ptInside = DataTablesGetItemStats(hInside->nClass);
            if (ptInside && ptInside->bType == 20) {
                c += sU(ptInside->nCost / 10);
            }
        }
    }
    /* 9. The vendor. */
    const VENDOR_TIER_STRUCT& tVendor = sVendorTier(nVendor);
    if (nMode == ITEM_COST_MODE_BUY) {
        if (tVendor.nBuy > 0) {
            c += c / 16u;
        } else if (tVendor.nBuy < 0) {
            c -= c / 16u;
        }
    } else if (nMode == ITEM_COST_MODE_SELL) {
        c /= 4u;
    } else if (nMode >= ITEM_COST_MODE_REPAIR_SHARE && tVendor.bRepairShare) {
        c /= 8u;
        if (m <= 0) {
            c = 0;
        } else {
            const uint32_t r = sU(sDivide(sMulWrap(sAddWrap(m, static_cast<int32_t>(0u - sU(d))), 1024), m)) * c + 512u;
            c = r / 1024u;
            if (c < 1u) {
                c = 1u;
            }
        }
    }
    /* 10. The quest discount. */
    if (nMode == ITEM_COST_MODE_BUY) {
        const int32_t nQuest = sganTierQuests[tVendor.nTier];
        if (nQuest != QUEST_NONE && ITEMS_PART(QuestRecordGetFlag)(ptQuestRecord, nQuest, 0) == 1) {
            c = c * 90u / 100u;
        }
    }
    /* 11 to 14. */
    if (c == 0) {
        return 1;
    }
    if (nMode == ITEM_COST_MODE_BUY && bAffixPriced) {
        return c + 100u;
    }
    if (nMode == ITEM_COST_MODE_SELL) {
        const uint32_t dwCap = bFlatSellCap ? 25000u : sU(tVendor.nTier + 1) * 5000u;
        return c < dwCap ? c : dwCap;
    }
    return c;
}

uint32_t ItemCostArmor(UNIT_STRUCT* hItem, ITEM_STATS_STRUCT* ptItemStats, uint32_t dwCost, int32_t /*eQuality*/) {
    const uint32_t dwDefence = sU(StatsGetStat31Adjusted(hItem));
    if (ptItemStats->nMaxAc == 0 || ptItemStats->nMinAc == 0 || ptItemStats->nMaxAc + 1 == ptItemStats->nMinAc) {
        return dwCost;
    }
    return dwDefence * dwCost / sU(ptItemStats->nMinAc);
}

uint32_t ItemCostSame(UNIT_STRUCT* /*hItem*/, ITEM_STATS_STRUCT* /*ptItemStats*/, uint32_t dwCost,
                      int32_t /*eQuality*/) {
    return dwCost;
}

}  // extern "C"
