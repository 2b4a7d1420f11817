/*
 * The item rules and the item-type table.
 */
#include "ITEMS/ItemRules.h"

#include <initializer_list>

#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/ItemTbls.h"
#include "ITEMS/ItemCost.h"
#include "ITEMS/Items.h"
#include "ITEMS/ItemsParts.h"
#include "Platform/Garvic.h"
#include "Platform/Tovik.h"
#include "Stats/States.h"
#include "Stats/Stats.h"

namespace {

// Answers questions about an item from its base row, its own flags and stats, and a fixed table of
// item types. The usual path goes from the unit's nClass to the base row and, through that row's
// bType, to the type's flags. Strict operations assert on the way that they were given an item;
// guarded ones test first and fall back to a neutral result. The larger rules, for requirements,
// colour, merging and sets, add the item's quality, its affix rows and the inventory list.
// ITEMSCheckQuantity can also write a stat.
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
// The table is indexed by the type, so row n must carry type n in its first column. The assertion
// checks only the number of rows, not their order.
static_assert(sizeof(sgTranslateTbl) / sizeof(sgTranslateTbl[0]) == NUM_ITEM_TYPES);

/* The code "0" and three blanks. */
constexpr uint32_t ITEM_CODE_ZERO = 0x20202030u;

// Null is asserted before the unit's type is read. Operations that have to put up with other units
// call sIsItem first.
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

// Also false for null, so one call covers both cases before a strict helper is used.
bool sIsItem(const UNIT_STRUCT* hUnit) { return hUnit && hUnit->eType == UNIT_ITEM; }

/* A guarded operation writes its note, naming itself, with this file and
 * the note's line, and then gives its neutral value. */
#define ITEMS_GUARD_NOTE(name)                                                                      \
    TovikTrace(" ----- BRAO NOTE: Would have crashed, see code at " name ". From FILE: %s  LINE: %d", \
               sgszSourceFile, __LINE__)

// Packs up to three characters, the first in the lowest byte, and fills the rest with blanks, the
// form in which the base rows hold their codes. "hp1" becomes 0x20317068, and "0" would become
// ITEM_CODE_ZERO. The fourth byte stays blank.
uint32_t sCodeOf(const char* szCode) {
    uint8_t abCode[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; i < 3 && szCode[i]; ++i) {
        abCode[i] = static_cast<uint8_t>(szCode[i]);
    }
    return static_cast<uint32_t>(abCode[0]) | static_cast<uint32_t>(abCode[1]) << 8 |
           static_cast<uint32_t>(abCode[2]) << 16 | static_cast<uint32_t>(abCode[3]) << 24;
}

/* Codes of one group stack with one another. */
const char* const sgaszHealingGroup[] = {"hp1", "hp2", "hp3", "hp4", "hp5"};
const char* const sgaszManaGroup[] = {"mp1", "mp2", "mp3", "mp4", "mp5"};
const char* const sgaszRejuvGroup[] = {"rvl", "rvs"};

// The list is held by pointer, so nCount cannot be derived from it and must be changed by hand
// along with the array.
struct SAME_GROUP_STRUCT {
    const char* const* pszCodes;
    int nCount;
};
const SAME_GROUP_STRUCT sgtSameGroups[] = {{sgaszHealingGroup, 5}, {sgaszManaGroup, 5}, {sgaszRejuvGroup, 2}};

bool sGroupHas(const SAME_GROUP_STRUCT& tGroup, uint32_t dwCode) {
    for (int i = 0; i < tGroup.nCount; ++i) {
        if (sCodeOf(tGroup.pszCodes[i]) == dwCode) {
            return true;
        }
    }
    return false;
}

// Maps a weapon class code to a small number. The numbers start at 1, which leaves 0 free to mean
// that no code matched.
struct WEAPON_CLASS_INDEX_STRUCT {
    const char* szCode;
    int32_t nIndex;
};
const WEAPON_CLASS_INDEX_STRUCT sgtWeaponClassIndex[] = {{"bow", 1}, {"1hs", 2}, {"1ht", 3}, {"stf", 4},
                                                         {"2hs", 5}, {"2ht", 6}, {"xbw", 7}};

constexpr int32_t STAT_STRENGTH = 0;
constexpr int32_t STAT_DEXTERITY = 2;
constexpr int32_t STAT_LEVEL = 12;
constexpr int32_t STAT_MINDAM = 21;
constexpr int32_t STAT_MAXDAM = 22;
constexpr int32_t STAT_QUANTITY = 70;
constexpr int32_t STAT_REQUIREMENT_PERCENT = 91;
constexpr int32_t STAT_QUANTITY_FIX = 125;
constexpr int32_t STAT_ITEM_SKILL_FIRST = 107;
constexpr int32_t STATE_WEAPON_COLOUR = 16;

/* The inventory node kinds the rules count. */
constexpr int32_t INVNODE_KIND_STORED = 1;
constexpr int32_t INVNODE_KIND_WORN = 3;

/* A flag test as ITEMSDataTestFlags does it, note included. */
bool sHasFlag(UNIT_STRUCT* hItem, uint32_t dwMask) { return ITEMSDataTestFlags(hItem, dwMask) != 0; }

/* The first node of a unit's own inventory list; null without one. */
INVNODE_STRUCT* sFirstNode(UNIT_STRUCT* hUnit) {
    if (!hUnit->ptInventory) {
        return nullptr;
    }
    return ITEMS_PART(InventoryGetFirstNode)(hUnit->ptInventory);
}

// The base row must allow both an inventory and sockets, and this particular item must carry the
// socketed flag. A row that allows sockets is not enough by itself.
bool sIsSocketedWithInventory(UNIT_STRUCT* hItem, const ITEM_STATS_STRUCT* ptItemStats) {
    return ptItemStats->bHasInv && ptItemStats->bGemSockets > 0 && sHasFlag(hItem, ITEMFLAG_SOCKETED);
}

// An empty affix slot and a row that is not found both give -1, which the caller's maximum then
// ignores.
int32_t sMagicLevel(int32_t nRow) {
    if (nRow == -1) {
        return -1;
    }
    const MAGIC_ITEM_MODS_STRUCT* ptMods = DataTablesGetMagicItemMods(nRow);
    return ptMods ? ptMods->nLevel : -1;
}

int32_t sPalette(uint8_t bClass, int32_t nColour) {
    return GarvicGetItemPalette(bClass, static_cast<uint8_t>(nColour));
}

}  // namespace

extern "C" {

// The unsigned comparison refuses negative types as well as those past the end.
const ITEMTRANSLATE_STRUCT* ITEMSGetTypeRow(int32_t eItemType) {
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(eItemType) < static_cast<uint32_t>(sgTranslateTblSize),
                      "eItemType < sgTranslateTblSize");
    return &sgTranslateTbl[eItemType];
}

int32_t ITEMSGetItemType(UNIT_STRUCT* hItem) {
    TOVIK_ASSERT(hItem);
    // A unit that is not an item reports type 1, whose table row has every flag at 0 and no cost
    // function. Null is asserted instead.
    if (hItem->eType != UNIT_ITEM) {
        return 1;
    }
    return sStatsById(hItem->nClass)->bType;
}

int32_t ITEMSGetItemTypeById(int32_t nClass) { return sStatsById(nClass)->bType; }
int32_t ITEMSTypeGetFlagA(int32_t eItemType) { return ITEMSGetTypeRow(eItemType)->fFlagA; }
int32_t ITEMSTypeGetFlagB(int32_t eItemType) { return ITEMSGetTypeRow(eItemType)->fFlagB; }
// Goes from unit to base row, to type, to flag. The ById forms start at the base row and so need
// no unit.
int32_t ITEMSIsWeapon(UNIT_STRUCT* hItem) { return ITEMSGetTypeRow(sStatsOf(hItem)->bType)->fWeapon; }
int32_t ITEMSIsWeaponById(int32_t nClass) { return ITEMSGetTypeRow(sStatsById(nClass)->bType)->fWeapon; }
int32_t ITEMSIsArmor(UNIT_STRUCT* hItem) { return ITEMSGetTypeRow(sStatsOf(hItem)->bType)->fArmor; }
int32_t ITEMSIsArmorById(int32_t nClass) { return ITEMSGetTypeRow(sStatsById(nClass)->bType)->fArmor; }
int32_t ITEMSIsWearable(UNIT_STRUCT* hItem) {
    const ITEM_STATS_STRUCT* ptItemStats = sStatsOf(hItem);
    // A base row without any body location is not wearable, whatever its type's flag says.
    if (ptItemStats->bBodyLoc1 == 0 && ptItemStats->bBodyLoc2 == 0) {
        return 0;
    }
    return ITEMSGetTypeRow(ptItemStats->bType)->fWearable;
}
int32_t ITEMSGetTypeFlagF(UNIT_STRUCT* hItem) { return ITEMSGetTypeRow(sStatsOf(hItem)->bType)->fFlagF; }
int32_t ITEMSGetTypeFlagH(UNIT_STRUCT* hItem) { return ITEMSGetTypeRow(sStatsOf(hItem)->bType)->fFlagH; }
int32_t ITEMSGetTypeFlagHById(int32_t nClass) { return ITEMSGetTypeRow(sStatsById(nClass)->bType)->fFlagH; }

// Gives 1 only for a weapon or armour type, other than 38, whose base row holds the code "0" in
// dwUberCode and is not a quest item. ITEMSGetLevelRequirement builds its lower limit of 25 on
// this.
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

/* ---- Size, place, requirements ---------------------------------------------------- */

int32_t ITEMSCanBeRepaired(UNIT_STRUCT* hItem) {
    // The test has to come before sStatsOf, which asserts the same condition and does not allow
    // for its failure.
    if (!sIsItem(hItem)) {
        ITEMS_GUARD_NOTE("ITEMSCanBeRepaired");
        return 0;
    }
    const ITEM_STATS_STRUCT* ptItemStats = sStatsOf(hItem);
    // Unidentified and throwable items are refused before the type is asked. The type can still
    // refuse a weapon: 27 and 35 are not repairable in the table.
    if (!sHasFlag(hItem, ITEMFLAG_IDENTIFIED) || ptItemStats->bThrowable) {
        return 0;
    }
    return ITEMSGetTypeRow(ptItemStats->bType)->fRepairable;
}

void ITEMSGetItemDimensions(UNIT_STRUCT* hItem, uint8_t* pbWidth, uint8_t* pbHeight, const char* /*szFile*/,
                            int32_t /*nLine*/) {
    // For anything but an item both outputs are left unwritten, so a caller that may pass such a
    // unit must set them beforehand.
    if (!sIsItem(hItem)) {
        ITEMS_GUARD_NOTE("ITEMSGetItemDimensions");
        return;
    }
    const ITEM_STATS_STRUCT* ptItemStats = sStatsOf(hItem);
    *pbWidth = ptItemStats->bInvWidth;
    *pbHeight = ptItemStats->bInvHeight;
}

void ITEMSGetBodyLocs(UNIT_STRUCT* hItem, uint8_t* pbBodyLoc1, uint8_t* pbBodyLoc2) {
    // As with the dimensions, the outputs keep their former contents when the unit is not an item.
    if (!sIsItem(hItem)) {
        ITEMS_GUARD_NOTE("ITEMSGetBodyLocs");
        return;
    }
    const ITEM_STATS_STRUCT* ptItemStats = sStatsOf(hItem);
    *pbBodyLoc1 = ptItemStats->bBodyLoc1;
    *pbBodyLoc2 = ptItemStats->bBodyLoc2;
}

int32_t ITEMSCheckBodyLocation(UNIT_STRUCT* hItem, int32_t nBodyLoc) {
    if (!sIsItem(hItem)) {
        ITEMS_GUARD_NOTE("ITEMSCheckBodyLocation");
        return 0;
    }
    const ITEM_STATS_STRUCT* ptItemStats = sStatsOf(hItem);
    return (nBodyLoc == ptItemStats->bBodyLoc1 || nBodyLoc == ptItemStats->bBodyLoc2) ? 1 : 0;
}

// Reports each requirement through its own optional pointer and returns 1 only if all are met and
// the item is identified. The separate results let a caller tell which one failed.
int32_t ITEMSCheckRequirements(UNIT_STRUCT* hItem, UNIT_STRUCT* hUnit, int32_t* pbStrength, int32_t* pbDexterity,
                               int32_t* pbLevel) {
    const ITEM_STATS_STRUCT* ptItemStats = sStatsOf(hItem);
    TOVIK_ASSERT(hUnit);
    int32_t bStrength = 1, bDexterity = 1, bLevel = 1;
    const int32_t nPercent = StatsGetTotalStat(hItem, STAT_REQUIREMENT_PERCENT);
    int32_t nExtraStrength = 0, nExtraDexterity = 0;
    // The percentage changes what the base row asks for and may be negative: a requirement of 50
    // with -20 gives an extra of -10, so 40 is needed. The division drops the fraction.
    if (nPercent != 0) {
        nExtraStrength = ptItemStats->bReqStr * nPercent / 100;
        nExtraDexterity = ptItemStats->bReqDex * nPercent / 100;
    }
    const int32_t nStrength = StatsGetStat(hUnit, STAT_STRENGTH);
    // A unit whose strength is 0 or below is not held to the requirement; dexterity and level
    // follow the same rule.
    if (nStrength > 0 && nStrength < ptItemStats->bReqStr + nExtraStrength) {
        bStrength = 0;
    }
    const int32_t nDexterity = StatsGetStat(hUnit, STAT_DEXTERITY);
    if (nDexterity > 0 && nDexterity < ptItemStats->bReqDex + nExtraDexterity) {
        bDexterity = 0;
    }
    const bool bIdentified = sHasFlag(hItem, ITEMFLAG_IDENTIFIED);
    // The level is compared only for an identified item. For an unidentified one *pbLevel stays 1,
    // although the call as a whole returns 0.
    if (bIdentified) {
        const int32_t nRequired = ITEMSGetLevelRequirement(hItem);
        const int32_t nLevel = StatsGetStat(hUnit, STAT_LEVEL);
        if (nRequired != -1 && nLevel > 0 && nLevel < nRequired) {
            bLevel = 0;
        }
    }
    // The outputs are written before any of the returns below, so they are valid for a refused
    // item too.
    if (pbStrength) {
        *pbStrength = bStrength;
    }
    if (pbDexterity) {
        *pbDexterity = bDexterity;
    }
    if (pbLevel) {
        *pbLevel = bLevel;
    }
    if (!bStrength || !bDexterity || !bLevel || !bIdentified) {
        return 0;
    }
    // An item of type 18 also needs something left in it. This comes after the outputs, so all
    // three can be 1 while the result is 0.
    if (ptItemStats->bType == 18 && StatsGetStat(hItem, STAT_QUANTITY) <= 0) {
        return 0;
    }
    return 1;
}

// Takes the highest level among the item's affixes or its unique or set row, scales it, and then
// raises it by the item skills and the lower limit for some base rows. -1 means that nothing sets
// a requirement.
int32_t ITEMSGetLevelRequirement(UNIT_STRUCT* hItem) {
    // Called for its assertions alone; the row it returns is not needed.
    sStatsOf(hItem);
    int32_t nRequired = -1;
    // Keeps the maximum. Since nRequired starts at -1, a level of -1 from sMagicLevel changes
    // nothing.
    auto sTake = [&nRequired](int32_t nLevel) {
        if (nLevel > nRequired) {
            nRequired = nLevel;
        }
    };
    switch (ITEMSDataGetQuality(hItem)) {
        case ITEM_QUALITY_MAGIC:
            sTake(sMagicLevel(ITEMSDataGetAffixA(hItem, 0)));
            sTake(sMagicLevel(ITEMSDataGetAffixB(hItem, 0)));
            break;
        case ITEM_QUALITY_RARE:
            // Any of the affix slots may be empty, so all are looked at instead of stopping at the
            // first gap.
            for (int32_t i = 0; i < ITEMDATA_NUM_AFFIXES; ++i) {
                sTake(sMagicLevel(ITEMSDataGetAffixA(hItem, i)));
                sTake(sMagicLevel(ITEMSDataGetAffixB(hItem, i)));
            }
            break;
        case ITEM_QUALITY_UNIQUE: {
            const UNIQUE_ITEM_MODS_STRUCT* ptUnique = DataTablesGetUniqueItemMods(ITEMSDataGetFileIndex(hItem));
            if (ptUnique) {
                sTake(ptUnique->nLevel);
            }
            break;
        }
        case ITEM_QUALITY_SET: {
            const SET_ITEM_MODS_STRUCT* ptSet = DataTablesGetSetItemMods(ITEMSDataGetFileIndex(hItem));
            if (ptSet) {
                sTake(ptSet->nLevel);
            }
            break;
        }
        default:
            break;
    }
    // Three quarters of the level, rounded down but at least 1: 20 gives 15, and 1 gives 0, which
    // is raised to 1. The test keeps -1 from being turned into a requirement.
    if (nRequired != -1) {
        nRequired = nRequired * 3 / 4;
        if (nRequired < 1) {
            nRequired = 1;
        }
    }
    // The skill requirements join after the scaling and so count in full: an affix level of 20 and
    // a skill that asks for 18 give 18, not 15. The lower 16 bits are the skill number, and a stat
    // of 0 is an unused slot.
    for (int32_t nStat = STAT_ITEM_SKILL_FIRST; nStat < STAT_ITEM_SKILL_FIRST + 3; ++nStat) {
        const int32_t nValue = StatsGetTotalStat(hItem, nStat);
        if (nValue != 0) {
            sTake(ITEMS_PART(DataTablesGetSkillReqLevel)(nValue & 0xFFFF));
        }
    }
    // For these base rows 25 is the least, even where nothing above set a requirement and
    // nRequired is still -1.
    if (ITEMSGetItemRatioRowOfItem(hItem) == 1 && nRequired < 25) {
        nRequired = 25;
    }
    return nRequired;
}

/* ---- Colour, stacking, sets, state ------------------------------------------------- */

int32_t ITEMSGetColorTransform(UNIT_STRUCT* hPlayer, UNIT_STRUCT* hItem, uint8_t* pbTransform, int32_t bInventory) {
    // A result of 0 stands for no recolouring, here and in the cases below.
    if (!hItem) {
        return 0;
    }
    const ITEM_STATS_STRUCT* ptItemStats = sStatsOf(hItem);
    const uint8_t bClass = ptItemStats->bTransform;
    TOVIK_ASSERT_TEXT(bClass < NUM_ICLASSES, "nClass < NUM_ICLASSES");
    const uint8_t bInvClass = ptItemStats->bInvTrans;
    const uint8_t bWeaponGroup = ptItemStats->bWeaponGroup;
    // This state on the player overrides the item's own colour for weapon groups 1 to 4 and 7 to
    // 13. It returns before the quality is looked at and leaves *pbTransform unwritten.
    if (hPlayer && StatesTestState(hPlayer, STATE_WEAPON_COLOUR) &&
        ((bWeaponGroup >= 1 && bWeaponGroup <= 4) || (bWeaponGroup >= 7 && bWeaponGroup <= 13))) {
        return sPalette(bClass, 9);
    }
    int32_t nColour = 0;
    switch (ITEMSDataGetQuality(hItem)) {
        case ITEM_QUALITY_MAGIC:
        case ITEM_QUALITY_RARE: {
            bool bFound = false;
            // The first pass goes through the B affixes and the second through the A affixes. The
            // first affix with bTransform set gives the colour, so any B affix with a colour wins
            // over every A affix.
            for (int32_t nPass = 0; nPass < 2 && !bFound; ++nPass) {
                for (int32_t i = 0; i < ITEMDATA_NUM_AFFIXES && !bFound; ++i) {
                    const int32_t nRow = nPass == 0 ? ITEMSDataGetAffixB(hItem, i) : ITEMSDataGetAffixA(hItem, i);
                    if (nRow == -1) {
                        continue;
                    }
                    const MAGIC_ITEM_MODS_STRUCT* ptMagicMods = DataTablesGetMagicItemMods(nRow);
                    TOVIK_ASSERT(ptMagicMods);
                    if (ptMagicMods->bTransform) {
                        nColour = ptMagicMods->bTransformColor;
                        bFound = true;
                    }
                }
            }
            // Magic and rare items without a colouring affix leave here, and *pbTransform is not
            // written.
            if (!bFound) {
                return 0;
            }
            break;
        }
        case ITEM_QUALITY_UNIQUE: {
            const UNIQUE_ITEM_MODS_STRUCT* ptUniqueMods = DataTablesGetUniqueItemMods(ITEMSDataGetFileIndex(hItem));
            TOVIK_ASSERT(ptUniqueMods);
            // Unique items return from inside their case because the inventory picture has a
            // switch of its own, which the common ending does not know.
            if (!ptUniqueMods->bTransform) {
                return 0;
            }
            nColour = ptUniqueMods->bTransformColor;
            TOVIK_ASSERT_TEXT(nColour < NUM_ITRANSFORMS, "nTransform < NUM_ITRANSFORMS");
            if (pbTransform) {
                *pbTransform = static_cast<uint8_t>(bClass * 32 + (nColour & 31));
            }
            // In the inventory a unique is coloured only if bInvTransform is set as well.
            // *pbTransform has already been written by then, even when the result is 0.
            if (bInventory) {
                return ptUniqueMods->bInvTransform ? sPalette(bInvClass, nColour) : 0;
            }
            return sPalette(bClass, nColour);
        }
        case ITEM_QUALITY_SET: {
            const SET_ITEM_MODS_STRUCT* ptSetItemMods = DataTablesGetSetItemMods(ITEMSDataGetFileIndex(hItem));
            TOVIK_ASSERT(ptSetItemMods);
            if (!ptSetItemMods->bTransform) {
                return 0;
            }
            nColour = ptSetItemMods->bTransformColor;
            break;
        }
        default: {
            /* An item without an inventory of its own holds nothing. */
            if (!sIsSocketedWithInventory(hItem, ptItemStats)) {
                return 0;
            }
            // Only the first node is looked at, so the first thing in the item's inventory decides
            // the colour and later ones have no effect.
            INVNODE_STRUCT* ptNode = sFirstNode(hItem);
            if (!ptNode) {
                return 0;
            }
            UNIT_STRUCT* hGem = ITEMS_PART(InvListGetItem)(ptNode);
            if (!sIsItem(hGem)) {
                return 0;
            }
            const ITEM_STATS_STRUCT* ptGemItemStats = DataTablesGetItemStats(hGem->nClass);
            TOVIK_ASSERT(ptGemItemStats);
            // Only contents of type 20 lend their colour; with anything else in first place the
            // item stays uncoloured.
            if (ptGemItemStats->bType != 20) {
                return 0;
            }
            const GEM_ITEM_MODS_STRUCT* ptGem = DataTablesGetGemItemMods(ptGemItemStats->nGemOffset);
            if (!ptGem) {
                return 0;
            }
            nColour = ptGem->bTransform;
            break;
        }
    }
    TOVIK_ASSERT_TEXT(nColour < NUM_ITRANSFORMS, "nTransform < NUM_ITRANSFORMS");
    // The byte packs both numbers, the colour in the low five bits: class 2 with colour 5 gives 2
    // * 32 + 5 = 69. It is built from bClass even when the inventory palette is asked for.
    if (pbTransform) {
        *pbTransform = static_cast<uint8_t>(bClass * 32 + (nColour & 31));
    }
    return sPalette(bInventory ? bInvClass : bClass, nColour);
}

// Two stacks merge only if nothing would tell them apart afterwards: same class, quality, file
// index and damage. Null or unlike units give 0 without an assertion.
int32_t ITEMSCanBeMerged(UNIT_STRUCT* hItemA, UNIT_STRUCT* hItemB) {
    if (!hItemA || !hItemB || hItemA->eType != hItemB->eType || hItemA->nClass != hItemB->nClass) {
        return 0;
    }
    // The types are already known to be equal, so testing hItemA covers both. The item data is
    // checked here because the quality and file index are read from each item next.
    if (!sIsItem(hItemA) || !hItemA->uTypeData.ptItemData || !hItemB->uTypeData.ptItemData) {
        return 0;
    }
    if (!ITEMSIsStackable(hItemA) || !ITEMSIsStackable(hItemB)) {
        return 0;
    }
    const int32_t eQuality = ITEMSDataGetQuality(hItemA);
    if (eQuality != ITEMSDataGetQuality(hItemB)) {
        return 0;
    }
    // Quality 0 and the four that ITEMSIsMagicOrBetter accepts never merge, even if everything
    // else is equal.
    for (int32_t eNever : {0, 4, 5, 6, 7}) {
        if (eQuality == eNever) {
            return 0;
        }
    }
    if (ITEMSDataGetFileIndex(hItemA) != ITEMSDataGetFileIndex(hItemB)) {
        return 0;
    }
    // Totals are compared and not base values, so a bonus on only one of the two stacks keeps them
    // apart.
    if (StatsGetTotalStat(hItemA, STAT_MINDAM) != StatsGetTotalStat(hItemB, STAT_MINDAM) ||
        StatsGetTotalStat(hItemA, STAT_MAXDAM) != StatsGetTotalStat(hItemB, STAT_MAXDAM)) {
        return 0;
    }
    return 1;
}

int32_t ITEMSIsSameGroup(UNIT_STRUCT* hItemA, UNIT_STRUCT* hItemB) {
    if (!hItemA || !hItemB) {
        return 0;
    }
    // Equal classes are settled before sStatsOf, so the item assertions apply only to a pair of
    // different classes.
    if (hItemA->nClass == hItemB->nClass) {
        return 1;
    }
    const uint32_t dwCodeA = sStatsOf(hItemA)->dwCode;
    const uint32_t dwCodeB = sStatsOf(hItemB)->dwCode;
    // Both codes must be in the same group: "hp1" and "hp5" match, "hp1" and "mp1" do not.
    for (const SAME_GROUP_STRUCT& tGroup : sgtSameGroups) {
        if (sGroupHas(tGroup, dwCodeA) && sGroupHas(tGroup, dwCodeB)) {
            return 1;
        }
    }
    return 0;
}

// A quantity of 0 is accepted; only a negative one needs attention.
int32_t ITEMSCheckQuantity(UNIT_STRUCT* hItem) {
    if (!hItem) {
        return 0;
    }
    if (StatsGetStat(hItem, STAT_QUANTITY) >= 0) {
        return 1;
    }
    // With stat 125 present, a negative quantity is put back to 0 on the item and accepted.
    // Without it the item keeps its value and the answer is 0.
    if (StatsGetTotalStat(hItem, STAT_QUANTITY_FIX) != 0) {
        StatsSetBaseStat(hItem, STAT_QUANTITY, 0);
        return 1;
    }
    return 0;
}

// Counts the different members of hItem's set that hUnit wears and compares that with the size of
// the set. hItem only names the set; it counts as a member only if it is found among the worn
// items.
int32_t ITEMSIsSetComplete(UNIT_STRUCT* hUnit, UNIT_STRUCT* hItem) {
    if (!hItem || ITEMSDataGetQuality(hItem) != ITEM_QUALITY_SET) {
        return 0;
    }
    // The pieces of a set share this file index and are told apart by their base codes.
    const int32_t nFileIndex = ITEMSDataGetFileIndex(hItem);
    const SET_ITEM_MODS_STRUCT* ptSetMods = DataTablesGetSetItemMods(nFileIndex);
    TOVIK_ASSERT(ptSetMods);
    const SET_ITEM_MEMBER_STRUCT* ptSetItemInfo = ptSetMods->tMembers;
    TOVIK_ASSERT(ptSetItemInfo);
    bool abMarks[SET_ITEM_MODS_NUM_MEMBERS] = {};
    int32_t nCount = 0;
    TOVIK_ASSERT(hUnit);
    for (INVNODE_STRUCT* ptNode = sFirstNode(hUnit); ptNode; ptNode = ITEMS_PART(InvListGetNext)(ptNode)) {
        // Pieces that are merely carried do not count, only nodes of the worn kind.
        if (ITEMS_PART(InvListGetNodeKind)(ptNode) != INVNODE_KIND_WORN) {
            continue;
        }
        UNIT_STRUCT* hWorn = ITEMS_PART(InvListGetItem)(ptNode);
        if (!sIsItem(hWorn) || ITEMSDataGetQuality(hWorn) != ITEM_QUALITY_SET ||
            ITEMSDataGetFileIndex(hWorn) != nFileIndex) {
            continue;
        }
        const uint32_t dwCode = sStatsOf(hWorn)->dwCode;
        /* One worn item is one member at most: the first unmarked one. */
        for (int32_t k = 0; k < SET_ITEM_MODS_NUM_MEMBERS; ++k) {
            // The marks keep a second copy of a piece from standing in for a missing one: in a set
            // of three different pieces, two copies of one and one other count as 2, not 3. A code
            // listed twice in the set can be filled by two copies.
            if (ptSetItemInfo[k].dwCode == dwCode && !abMarks[k]) {
                abMarks[k] = true;
                ++nCount;
                break;
            }
        }
    }
    return nCount == ptSetMods->bNumItems ? 1 : 0;
}

int32_t ITEMSCheckIfActive(UNIT_STRUCT* hItem) {
    if (!hItem) {
        return 0;
    }
    // A unit that is not an item counts as active. The two flag tests are still made, with their
    // results dropped, for the note that ITEMSDataTestFlags writes.
    if (!sIsItem(hItem)) {
        ITEMSDataTestFlags(hItem, ITEMFLAG_INACTIVE_A);
        ITEMSDataTestFlags(hItem, ITEMFLAG_INACTIVE_B);
        return 1;
    }
    if (sHasFlag(hItem, ITEMFLAG_INACTIVE_A) || sHasFlag(hItem, ITEMFLAG_INACTIVE_B)) {
        return 0;
    }
    return 1;
}

int32_t ITEMSIsMagicOrBetter(UNIT_STRUCT* hItem) {
    const int32_t eQuality = ITEMSDataGetQuality(hItem);
    for (int32_t e : {7, 5, 6, 4}) {
        if (eQuality == e) {
            return 1;
        }
    }
    return 0;
}

int32_t ITEMSIsPlainItem(UNIT_STRUCT* hItem) {
    // The flag test is made for its note alone, and the answer for a unit that is not an item is
    // 0.
    if (!sIsItem(hItem)) {
        ITEMSDataTestFlags(hItem, ITEMFLAG_RESTRICTED);
        return 0;
    }
    if (sHasFlag(hItem, ITEMFLAG_RESTRICTED)) {
        return 0;
    }
    return ITEMSIsPlainItemById(hItem->nClass);
}

int32_t ITEMSIsPlainItemById(int32_t nClass) {
    const ITEM_STATS_STRUCT* ptItemStats = sStatsById(nClass);
    // Quest items and type 39 are not plain. The ById form knows no item flags, so it cannot see
    // the restricted flag tested above.
    return (ptItemStats->bQuest == 0 && ptItemStats->bType != 39) ? 1 : 0;
}

int32_t ITEMSCanBeEnhanced(UNIT_STRUCT* hItem) {
    TOVIK_ASSERT(hItem);
    if (!sIsItem(hItem)) {
        ITEMSDataTestFlags(hItem, ITEMFLAG_RESTRICTED);
        return 0;
    }
    const ITEM_STATS_STRUCT* ptItemStats = sStatsOf(hItem);
    // Refused at once are types 4, 10 and 12, restricted or throwable items, and base rows whose
    // lowest bit in dwBitfield1 is clear.
    if (ptItemStats->bType == 4 || sHasFlag(hItem, ITEMFLAG_RESTRICTED) || !(ptItemStats->dwBitfield1 & 1) ||
        ptItemStats->bType == 10 || ptItemStats->bType == 12 || ptItemStats->bThrowable) {
        return 0;
    }
    // Quest items are refused except the one with code "leg", which goes on to the remaining
    // tests.
    if (ptItemStats->bQuest && ptItemStats->dwCode != sCodeOf("leg")) {
        return 0;
    }
    if (sIsSocketedWithInventory(hItem, ptItemStats)) {
        return 0;
    }
    const int32_t eQuality = ITEMSDataGetQuality(hItem);
    // Qualities 4 to 7 are refused, so an item that has come this far with a quality from 0 to 3
    // is accepted.
    return (eQuality >= 4 && eQuality <= 7) ? 0 : 1;
}

// Counts worn items and stored ones on pages 0 and 3. Unidentified items in other kinds of node or
// on other pages are passed over.
int32_t ITEMSCountUnidentified(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    int32_t nCount = 0;
    for (INVNODE_STRUCT* ptNode = sFirstNode(hUnit); ptNode; ptNode = ITEMS_PART(InvListGetNext)(ptNode)) {
        UNIT_STRUCT* hItem = ITEMS_PART(InvListGetItem)(ptNode);
        if (sHasFlag(hItem, ITEMFLAG_IDENTIFIED)) {
            continue;
        }
        const int32_t nKind = ITEMS_PART(InvListGetNodeKind)(ptNode);
        if (nKind == INVNODE_KIND_WORN) {
            ++nCount;
        } else if (nKind == INVNODE_KIND_STORED) {
            // The page is consulted for stored items only; a worn item counts without it.
            const uint8_t bPage = ITEMSDataGetPage(hItem);
            if (bPage == 0 || bPage == 3) {
                ++nCount;
            }
        }
    }
    return nCount;
}

// True when the base row says the item can be held either way, or for the one class and type pair
// below.
int32_t ITEMSIsOneOrTwoHanded(UNIT_STRUCT* hPlayer, UNIT_STRUCT* hItem) {
    TOVIK_ASSERT(hPlayer);
    const ITEM_STATS_STRUCT* ptItemStats = sStatsOf(hItem);
    if (ptItemStats->b1or2Handed) {
        return 1;
    }
    // A player of class 4 may also hold a two-handed item of type 30 in one hand. The unit type is
    // tested first because nClass numbers are also used by other kinds of unit.
    if (hPlayer->eType == UNIT_PLAYER && hPlayer->nClass == 4 && ptItemStats->bType == 30 && ptItemStats->b2Handed) {
        return 1;
    }
    return 0;
}

int32_t ITEMSGetWeaponGroup(UNIT_STRUCT* hItem) {
    const ITEM_STATS_STRUCT* ptItemStats = sStatsOf(hItem);
    // The row's own value is used only for weapon types; any other item reports 11.
    return ITEMSGetTypeRow(ptItemStats->bType)->fWeapon ? ptItemStats->bWeaponGroupEnum : 11;
}

int32_t ITEMSGetWeaponClassIndex(UNIT_STRUCT* hItem) {
    const uint32_t dwCode = sStatsOf(hItem)->dwWClass;
    for (const WEAPON_CLASS_INDEX_STRUCT& t : sgtWeaponClassIndex) {
        if (sCodeOf(t.szCode) == dwCode) {
            return static_cast<int16_t>(t.nIndex);
        }
    }
    // No class code matched. The listed indices run from 1 to 7, so 0 cannot be mistaken for one
    // of them.
    return 0;
}

// The base row's flag settles it without looking at the inventory; otherwise the item qualifies if
// a belt stack is found for it.
int32_t ITEMSCanAutoBelt(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem) {
    if (sStatsOf(hItem)->bAutoBelt) {
        return 1;
    }
    return ITEMS_PART(InventoryFindBeltStack)(ptInventory, hItem) ? 1 : 0;
}

int32_t ITEMSGetSpellIcon(UNIT_STRUCT* hItem) {
    const ITEM_STATS_STRUCT* ptItemStats = sStatsOf(hItem);
    // For types 18 and 22 the first B affix slot holds the number of a book row and not of a magic
    // affix, and the icon comes from that row. It must exist, which the assertion checks.
    if (ptItemStats->bType == 18 || ptItemStats->bType == 22) {
        const BOOK_ITEM_MODS_STRUCT* ptBookMods = DataTablesGetBookItemMods(ITEMSDataGetAffixB(hItem, 0));
        TOVIK_ASSERT(ptBookMods);
        return ptBookMods->bSpellIcon;
    }
    return ptItemStats->bSpellIcon;
}

int32_t ITEMSHasDurability(UNIT_STRUCT* hItem) {
    const ITEM_STATS_STRUCT* ptItemStats = sStatsOf(hItem);
    // Both columns have to agree: a durability above 0 does not count when bNoDurability is set.
    return (ptItemStats->bDurability > 0 && ptItemStats->bNoDurability == 0) ? 1 : 0;
}

int32_t ITEMSGetTransmogrifyById(int32_t nClass) { return sStatsById(nClass)->bTransmogrify ? 1 : 0; }
int32_t ITEMSGetTransmogrify(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bTransmogrify ? 1 : 0; }

// For players, classes 0 and 3 get one and a half times the value and class 4 twice the value: 10
// becomes 15 or 20. Other classes, other units and null get it unchanged.
int32_t ITEMSScaleForClassA(UNIT_STRUCT* hUnit, int32_t nValue) {
    if (hUnit && hUnit->eType == UNIT_PLAYER) {
        if (hUnit->nClass == 0 || hUnit->nClass == 3) {
            // Adding the halved value keeps to whole numbers and rounds the half down for positive
            // input: 5 gives 5 + 2 = 7.
            return nValue + (nValue >> 1);
        }
        if (hUnit->nClass == 4) {
            return nValue * 2;
        }
    }
    return nValue;
}

// Differs from the A form in who gets the double value: here it is classes 1 and 2, while class 4
// keeps the value as it is.
int32_t ITEMSScaleForClassB(UNIT_STRUCT* hUnit, int32_t nValue) {
    if (hUnit && hUnit->eType == UNIT_PLAYER) {
        if (hUnit->nClass == 0 || hUnit->nClass == 3) {
            return nValue + (nValue >> 1);
        }
        if (hUnit->nClass == 1 || hUnit->nClass == 2) {
            return nValue * 2;
        }
    }
    return nValue;
}

// Splits a packed item-skill stat: 131142 gives 70 in *pnLow, the skill, and 2 in *pnHigh, the
// level. Both pointers are written without a test and must be valid.
void ITEMSDecodeSkillValue(int32_t nValue, int32_t* pnLow, int32_t* pnHigh) {
    *pnLow = nValue & 0xFFFF;
    *pnHigh = nValue >> 16;
}

int32_t ITEMSReturnZeroA(int32_t /*nUnused*/) { return 0; }
int32_t ITEMSReturnZeroB(int32_t /*nUnused*/) { return 0; }
int32_t ITEMSReturnFive(int32_t /*nUnused*/) { return 5; }

/* ---- Read-outs --------------------------------------------------------------------- */

uint32_t ITEMSGetWeaponClassCode(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->dwWClass; }
uint32_t ITEMSGet2HandedWeaponClassCode(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->dw2HandedWClass; }
uint32_t ITEMSGetCode(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->dwCode; }
// Falls back to the item's own code when the row names no other graphic.
uint32_t ITEMSGetGfxCode(UNIT_STRUCT* hItem) {
    const ITEM_STATS_STRUCT* ptItemStats = sStatsOf(hItem);
    return ptItemStats->dwAlternateGfx ? ptItemStats->dwAlternateGfx : ptItemStats->dwCode;
}
uint8_t ITEMSGetComponent(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bComponent; }
uint8_t ITEMSGetLevel(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bLevel; }
int32_t ITEMSIsThrowable(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bThrowable; }
int32_t ITEMSIsThrowableById(int32_t nClass) { return sStatsById(nClass)->bThrowable; }
// Only null is asserted here and not the unit's type, so the caller must pass a unit whose nClass
// is an item class.
uint32_t ITEMSGetMissileType(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    return sStatsById(hUnit->nClass)->wMissileType;
}
uint8_t ITEMSGetRangeAdder(UNIT_STRUCT* hItem) { return DataTablesGetItemStats(hItem->nClass)->bRangeAdder; }
int32_t ITEMSCheckWeaponClassById(int32_t nClass, uint32_t dwCode) {
    return sStatsById(nClass)->dwWClass == dwCode ? 1 : 0;
}
int32_t ITEMSCheckWeaponClass(UNIT_STRUCT* hItem, uint32_t dwCode) { return sStatsOf(hItem)->dwWClass == dwCode ? 1 : 0; }
int32_t ITEMSIsQuivered(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bQuivered; }
int32_t ITEMSIsQuiveredById(int32_t nClass) { return sStatsById(nClass)->bQuivered; }
int32_t ITEMSIsTwoHanded(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->b2Handed; }
int32_t ITEMSIsTwoHandedById(int32_t nClass) { return sStatsById(nClass)->b2Handed; }
int32_t ITEMSIsStackable(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bStackable; }
int32_t ITEMSGetBelt(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bBelt; }
int32_t ITEMSIsUseable(UNIT_STRUCT* hItem) {
    // Unlike the read-outs around it this one is guarded, and gives 0 for null or another kind of
    // unit.
    if (!sIsItem(hItem)) {
        ITEMS_GUARD_NOTE("ITEMSIsUseable");
        return 0;
    }
    return sStatsOf(hItem)->bUseable;
}
int32_t ITEMSGetUniqueFlag(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bUnique; }
int32_t ITEMSIsQuestItem(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bQuest; }
int32_t ITEMSGetMaxStack(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->nMaxStack; }
int32_t ITEMSGetMaxStackById(int32_t nClass) { return sStatsById(nClass)->nMaxStack; }
int32_t ITEMSGetMinStack(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->nMinStack; }
int32_t ITEMSGetMinStackById(int32_t nClass) { return sStatsById(nClass)->nMinStack; }
// Returns the masked bit itself, 8 or 0, so callers should test for non-zero and not compare with
// 1.
int32_t ITEMSGetBitfield1(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->dwBitfield1 & 8; }
int32_t ITEMSTestBitfield1Mask1ById(int32_t nClass) { return sStatsById(nClass)->dwBitfield1 & 1; }
// Like the form above, the result is the bit in place: 2 or 0 here, 4 or 0 in the next.
int32_t ITEMSTestBitfield1Mask2ById(int32_t nClass) { return sStatsById(nClass)->dwBitfield1 & 2; }
int32_t ITEMSTestBitfield1Mask4ById(int32_t nClass) { return sStatsById(nClass)->dwBitfield1 & 4; }
uint8_t ITEMSGetDurWarning(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bDurWarning; }
uint8_t ITEMSGetQntWarning(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bQntWarning; }
int32_t ITEMSGetStrBonus(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bStrBonus; }
int32_t ITEMSGetDexBonus(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bDexBonus; }
int32_t ITEMSHasInventory(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bHasInv; }
int32_t ITEMSHasInventoryById(int32_t nClass) { return sStatsById(nClass)->bHasInv; }
uint8_t ITEMSGetGemSockets(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bGemSockets; }
uint8_t ITEMSGetGemSocketsById(int32_t nClass) { return sStatsById(nClass)->bGemSockets; }
uint8_t ITEMSGetHitClass(UNIT_STRUCT* hItem) { return sStatsOf(hItem)->bHitClass; }

}  // extern "C"
