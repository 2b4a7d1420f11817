/*
 * The item rules and the item-type table.
 */
#include "ITEMS/ItemRules.h"

#include "DATATBLS/ItemBaseTbls.h"
#include "ITEMS/ItemCost.h"
#include "ITEMS/Items.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "ITEMS\\ItemRules";

/* Type, flags A, B, repairable, weapon, armour, F, wearable, H, cost
 * function. */
const ITEMTRANSLATE_STRUCT sgTranslateTbl[] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
    {1, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
    {2, 0, 1, 1, 0, 1, 1, 1, 0, ItemCostArmor},
    {3, 0, 1, 1, 0, 1, 1, 1, 0, ItemCostArmor},
    {4, 0, 0, 0, 0, 0, 0, 0, 1, nullptr},
    {5, 0, 0, 0, 0, 0, 0, 1, 1, nullptr},
    {6, 0, 0, 0, 0, 0, 0, 1, 1, nullptr},
    {7, 0, 0, 0, 0, 0, 1, 0, 1, nullptr},
    {8, 0, 0, 0, 0, 0, 1, 0, 1, nullptr},
    {9, 0, 0, 0, 0, 0, 1, 0, 1, nullptr},
    {10, 0, 1, 0, 0, 0, 1, 1, 1, nullptr},
    {11, 0, 0, 0, 0, 0, 0, 0, 1, nullptr},
    {12, 0, 1, 0, 0, 0, 1, 1, 1, nullptr},
    {13, 0, 0, 0, 0, 0, 1, 1, 1, nullptr},
    {14, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
    {15, 0, 1, 1, 0, 1, 1, 1, 0, ItemCostArmor},
    {16, 0, 1, 1, 0, 1, 1, 1, 0, ItemCostArmor},
    {17, 0, 0, 0, 0, 0, 1, 0, 1, nullptr},
    {18, 0, 0, 0, 0, 0, 1, 0, 1, nullptr},
    {19, 0, 1, 1, 0, 1, 1, 1, 0, ItemCostArmor},
    {20, 0, 0, 0, 0, 0, 1, 0, 1, nullptr},
    {21, 0, 0, 0, 0, 0, 0, 0, 1, nullptr},
    {22, 0, 0, 0, 0, 0, 1, 0, 1, nullptr},
    {23, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
    {24, 0, 1, 1, 1, 0, 1, 1, 0, nullptr},
    {25, 0, 1, 1, 1, 0, 1, 1, 0, nullptr},
    {26, 0, 1, 1, 1, 0, 1, 1, 0, nullptr},
    {27, 0, 1, 0, 1, 0, 1, 1, 0, nullptr},
    {28, 0, 1, 1, 1, 0, 1, 1, 0, nullptr},
    {29, 0, 1, 1, 1, 0, 1, 1, 0, nullptr},
    {30, 0, 1, 1, 1, 0, 1, 1, 0, nullptr},
    {31, 0, 1, 1, 1, 0, 1, 1, 0, nullptr},
    {32, 0, 1, 1, 1, 0, 1, 1, 0, nullptr},
    {33, 0, 1, 1, 1, 0, 1, 1, 0, nullptr},
    {34, 0, 1, 1, 1, 0, 1, 1, 0, nullptr},
    {35, 0, 1, 0, 1, 0, 1, 1, 0, nullptr},
    {36, 0, 1, 1, 1, 0, 1, 1, 0, nullptr},
    {37, 0, 1, 1, 0, 1, 1, 1, 0, ItemCostArmor},
    {38, 0, 1, 0, 1, 0, 0, 1, 0, nullptr},
    {39, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
    {40, 0, 0, 0, 0, 0, 1, 0, 1, ItemCostSame},
    {41, 0, 0, 0, 0, 0, 0, 0, 1, nullptr},
    {42, 0, 1, 0, 1, 0, 1, 1, 0, nullptr},
    {43, 0, 1, 0, 1, 0, 1, 1, 0, nullptr},
};
constexpr int32_t sgTranslateTblSize = NUM_ITEM_TYPES;
static_assert(sizeof(sgTranslateTbl) / sizeof(sgTranslateTbl[0]) == NUM_ITEM_TYPES);

/* The code "0" and three blanks. */
constexpr uint32_t ITEM_CODE_ZERO = 0x20202030u;

void sAssertItem(const UNIT_STRUCT* hItem) {
    TOVIK_ASSERT(hItem);
    TOVIK_ASSERT_TEXT(hItem->eType == UNIT_ITEM, "UnitGetType(hItem) == UNIT_ITEM");
}

ITEM_STATS_STRUCT* sStatsById(int32_t nClass) {
    ITEM_STATS_STRUCT* ptItemStats = DataTablesGetItemStats(nClass);
    TOVIK_ASSERT(ptItemStats);
    return ptItemStats;
}

/* The base row of a strict operation's item. */
ITEM_STATS_STRUCT* sStatsOf(UNIT_STRUCT* hItem) {
    sAssertItem(hItem);
    return sStatsById(hItem->nClass);
}

}  // namespace

extern "C" {

const ITEMTRANSLATE_STRUCT* ITEMSGetTypeRow(int32_t eItemType) {
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(eItemType) < static_cast<uint32_t>(sgTranslateTblSize),
                      "eItemType < sgTranslateTblSize");
    return &sgTranslateTbl[eItemType];
}

int32_t ITEMSGetItemType(UNIT_STRUCT* hItem) {
    TOVIK_ASSERT(hItem);
    if (hItem->eType != UNIT_ITEM) {
        return 1;
    }
    return sStatsById(hItem->nClass)->bType;
}

int32_t ITEMSGetItemTypeById(int32_t nClass) { return sStatsById(nClass)->bType; }
int32_t ITEMSTypeGetFlagA(int32_t eItemType) { return ITEMSGetTypeRow(eItemType)->fFlagA; }
int32_t ITEMSTypeGetFlagB(int32_t eItemType) { return ITEMSGetTypeRow(eItemType)->fFlagB; }
int32_t ITEMSIsWeapon(UNIT_STRUCT* hItem) { return ITEMSGetTypeRow(sStatsOf(hItem)->bType)->fWeapon; }
int32_t ITEMSIsWeaponById(int32_t nClass) { return ITEMSGetTypeRow(sStatsById(nClass)->bType)->fWeapon; }
int32_t ITEMSIsArmor(UNIT_STRUCT* hItem) { return ITEMSGetTypeRow(sStatsOf(hItem)->bType)->fArmor; }
int32_t ITEMSIsArmorById(int32_t nClass) { return ITEMSGetTypeRow(sStatsById(nClass)->bType)->fArmor; }
int32_t ITEMSIsWearable(UNIT_STRUCT* hItem) {
    const ITEM_STATS_STRUCT* ptItemStats = sStatsOf(hItem);
    if (ptItemStats->bBodyLoc1 == 0 && ptItemStats->bBodyLoc2 == 0) {
        return 0;
    }
    return ITEMSGetTypeRow(ptItemStats->bType)->fWearable;
}
int32_t ITEMSGetTypeFlagF(UNIT_STRUCT* hItem) { return ITEMSGetTypeRow(sStatsOf(hItem)->bType)->fFlagF; }
int32_t ITEMSGetTypeFlagH(UNIT_STRUCT* hItem) { return ITEMSGetTypeRow(sStatsOf(hItem)->bType)->fFlagH; }
int32_t ITEMSGetTypeFlagHById(int32_t nClass) { return ITEMSGetTypeRow(sStatsById(nClass)->bType)->fFlagH; }

int32_t ITEMSGetItemRatioRow(int32_t nClass) {
    const ITEM_STATS_STRUCT* ptItemStats = sStatsById(nClass);
    const ITEMTRANSLATE_STRUCT* ptType = ITEMSGetTypeRow(ptItemStats->bType);
    if (!ptType->fArmor && !ptType->fWeapon) {
        return 0;
    }
    if (ptItemStats->dwUberCode != ITEM_CODE_ZERO || ptItemStats->bType == 38) {
        return 0;
    }
    return ptItemStats->bQuest == 0 ? 1 : 0;
}

int32_t ITEMSGetItemRatioRowOfItem(UNIT_STRUCT* hItem) {
    TOVIK_ASSERT(hItem);
    TOVIK_ASSERT_TEXT(hItem->eType == UNIT_ITEM, "UnitGetType (hItem) == UNIT_ITEM");
    return ITEMSGetItemRatioRow(hItem->nClass);
}

}  // extern "C"
