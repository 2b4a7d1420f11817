/*
 * Item mods: the property dispatch table, its handlers and rolls, the affix
 * tests, the variant pick and the item skills.
 */
#include "ITEMS/ItemMods.h"

#include <initializer_list>
#include <iterator>

#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/ItemTbls.h"
#include "ITEMS/ItemRules.h"
#include "ITEMS/Items.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"
#include "Stats/Stats.h"

namespace {

// Turns the property slots of an item-mod row into stats, decides which rows an item type may
// take, and rolls an item's variant and item skills. Applying a row walks its slots; a used slot
// picks a dispatch row by nModOffset, and that row's handler finds the slot again, rolls a value
// and adds it to a stats list that must already exist. Removal takes the same path with a flag
// set. The rolls share the item's own seed, so adding, dropping or moving a draw changes the rolls
// that follow it.
constexpr const char* sgszSourceFile = "ITEMS\\ItemMods";

/* A handler: the row kind and an owner (set bonuses only), the item, the
 * row, the property's index, the gem type, the stat of its dispatch row and
 * whether to remove. 1 when a value went in, 0 when the roll was 0. */
typedef int32_t (*ITEM_MOD_FUNCTION)(int32_t nKind, UNIT_STRUCT* hOwner, UNIT_STRUCT* hItem, const void* pRow,
                                     int32_t nIndex, int32_t nGemType, int32_t nStat, int32_t bRemove);

// One dispatch row. nStat is handed to the handler, but the handlers that cover several stats
// ignore it; for them it only feeds ItemModsGetStatId, and -1 means there is no single stat to
// report.
struct ITEMMODCALL_STRUCT {
    ITEM_MOD_FUNCTION pfnFunction;
    int32_t nStat;
};

constexpr int32_t sgnNumItemMods = NUM_ITEM_MODS;
constexpr int32_t nNumGemProperties = GEM_ITEM_MODS_NUM_GROUPS;

// Stats 7 and 9 take the extra amounts that sAddValue works out; 21, 22 and 31 are the base stats
// that sResetBase writes.
constexpr int32_t STAT_MAXHP = 7;
constexpr int32_t STAT_MAXMANA = 9;
constexpr int32_t STAT_MINDAM = 21;
constexpr int32_t STAT_MAXDAM = 22;
constexpr int32_t STAT_DEFENSE = 31;
constexpr int32_t STAT_VARIANT = 71;
constexpr int32_t STAT_ITEM_SKILL_FIRST = 107;

// Negates through unsigned arithmetic because negating INT32_MIN as a signed number would
// overflow.
int32_t sAbs(int32_t n) { return n < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(n)) : n; }
// Shifts as unsigned so that a negative value keeps its meaning without a signed shift: -5 by 8
// bits gives -1280.
int32_t sShiftLeft(int32_t n, int nBits) { return static_cast<int32_t>(static_cast<uint32_t>(n) << nBits); }

SEED_STRUCT* sSeedOf(UNIT_STRUCT* hItem) { return ITEMSDataGetHRand(hItem); }

/* nMin up to nMax - 1, nMax only when both are equal; both 0 gives 0 and
 * draws nothing, nor does a pair of equal bounds. The result is negative
 * only when both bounds are (and bSigned). */
int32_t sRoll(UNIT_STRUCT* hItem, int32_t nMin, int32_t nMax, bool bSigned) {
    // The sign is noted before the magnitudes are taken, so two negative bounds must be stored
    // with the smaller magnitude first: -5 and -10 roll 5 to 9 and return -5 to -9, while -10 and
    // -5 fail the assertion below. Bounds of mixed sign give a positive result, so -5 and 10 also
    // roll 5 to 9.
    const bool bNegative = nMin < 0 && nMax < 0;
    nMin = sAbs(nMin);
    nMax = sAbs(nMax);
    if (nMin == 0 && nMax == 0) {
        return 0;
    }
    TOVIK_ASSERT_TEXT(nMin <= nMax, "nMin <= nMax");
    int32_t nValue = nMin;
    if (nMin != nMax) {
        nValue = nMin + static_cast<int32_t>(RandomNumber(sSeedOf(hItem), nMax - nMin));
    }
    TOVIK_ASSERT_TEXT(nValue <= nMax, "nValue <= nMax");
    return bNegative && bSigned ? -nValue : nValue;
}

/* The property a handler works on, found again from the row kind. */
const ITEMPROPERTY_STRUCT* sGetProperty(int32_t nKind, const void* pRow, int32_t nIndex, int32_t nGemType) {
    const ITEMPROPERTY_STRUCT* ptProperty = nullptr;
    // Each row kind is a different struct with its properties in its own place, so nKind must
    // truly describe what pRow points to. nIndex is not checked here; the callers keep it within
    // the row's slots.
    switch (nKind) {
        case ITEM_MODS_KIND_MAGIC:
            ptProperty = &static_cast<const MAGIC_ITEM_MODS_STRUCT*>(pRow)->tProperties[nIndex];
            break;
        case ITEM_MODS_KIND_HIQUALITY:
            ptProperty = &static_cast<const HIQUALITY_ITEM_MODS_STRUCT*>(pRow)->tProperties[nIndex];
            break;
        case ITEM_MODS_KIND_GEM:
            // The unsigned comparison catches a negative type as well, since -1 turns into the
            // largest uint32_t.
            TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nGemType) < static_cast<uint32_t>(nNumGemProperties),
                              "nType < nNumGemProperties");
            ptProperty = &static_cast<const GEM_ITEM_MODS_STRUCT*>(pRow)->tProperties[nGemType][nIndex];
            break;
        case ITEM_MODS_KIND_UNIQUE:
            ptProperty = &static_cast<const UNIQUE_ITEM_MODS_STRUCT*>(pRow)->tProperties[nIndex];
            break;
        case ITEM_MODS_KIND_SET:
            ptProperty = &static_cast<const SET_ITEM_MODS_STRUCT*>(pRow)->tProperties[nIndex];
            break;
        default:
            TOVIK_ASSERT_TEXT(false, "0");
    }
    TOVIK_ASSERT(ptProperty);
    return ptProperty;
}

/* Base damage or defence set to the row's maximum plus one, by the stat the
 * property adds to. */
void sResetBase(UNIT_STRUCT* hItem, int32_t nStat) {
    // The class leads to a row, and that row's code leads to the row whose values are used.
    const ITEM_STATS_STRUCT* ptClass = DataTablesGetItemStats(hItem->nClass);
    TOVIK_ASSERT_TEXT(ptClass, "ptItemStats");
    const ITEM_STATS_STRUCT* ptItemStats = DataTablesGetItemStatsByCode(ptClass->dwCode, nullptr);
    TOVIK_ASSERT_TEXT(ptItemStats, "ptItemStats");
    // Stats 16, 17 and 18 share a branch with the base stat they go with: 31, 22 and 21. Any other
    // stat leaves the item as it is. The base is set and not added to, so a second call changes
    // nothing more: nMaxAc 40 gives a base defence of 41 both times.
    if (nStat == 16 || nStat == STAT_DEFENSE) {
        StatsSetBaseStat(hItem, STAT_DEFENSE, ptItemStats->nMaxAc + 1);
    } else if (nStat == 17 || nStat == STAT_MAXDAM) {
        StatsSetBaseStat(hItem, STAT_MAXDAM, ptItemStats->bMaxDam + 1);
    } else if (nStat == 18 || nStat == STAT_MINDAM) {
        StatsSetBaseStat(hItem, STAT_MINDAM, ptItemStats->bMinDam + 1);
    }
}

// An owner selects the owner's set-bonus list, and a null owner selects the item's property list.
// Neither is created here, so the caller must have attached the list before any property is
// applied.
STATS_LIST_STRUCT* sTargetList(UNIT_STRUCT* hOwner, UNIT_STRUCT* hItem) {
    STATS_LIST_STRUCT* hStatsList = hOwner ? StatsFindListByFlags(hOwner, STATS_LIST_SET_BONUS)
                                           : StatsFindListByFlags(hItem, STATS_LIST_PROPERTIES);
    TOVIK_ASSERT(hStatsList);
    return hStatsList;
}

int32_t sAddValue(UNIT_STRUCT* hOwner, UNIT_STRUCT* hItem, int32_t nStat, int32_t nValue, int32_t bRemove,
                  bool bExtras) {
    // Stats 6 to 11 are kept with 8 fractional bits, so a rolled 5 goes in as 5 << 8 = 1280.
    if (nStat >= 6 && nStat <= 11) {
        nValue = sShiftLeft(nValue, 8);
    }
    STATS_LIST_STRUCT* hStatsList = sTargetList(hOwner, hItem);
    // On removal the rolled number is dropped for the negated total of the list. That total is
    // already in list units, so this must stay after the shift above; shifting it again would take
    // away 256 times too much from stats 6 to 11.
    if (bRemove) {
        nValue = -StatsListGetStat(hStatsList, nStat);
    }
    StatsListAddStat(hStatsList, nStat, nValue);
    // A point of stat 1 also raises stat 9 by two, and a point of stat 3 raises stat 7 by two.
    // These additions do not pass through the shift above, so the 9 bits stand for the 8
    // fractional bits and the doubling: 3 points give 3 << 9 = 1536, which is 6 << 8. On removal
    // nValue is negative and takes the extras back by the same rule.
    if (bExtras && nStat == 1) {
        StatsListAddStat(hStatsList, STAT_MAXMANA, sShiftLeft(nValue, 9));
    } else if (bExtras && nStat == 3) {
        StatsListAddStat(hStatsList, STAT_MAXHP, sShiftLeft(nValue, 9));
    }
    return 1;
}

// The common handler, which keeps the sign of the roll. For a superior row the base stat is set
// before the zero test, so the base changes even when the roll adds nothing. The roll is made on
// removal too, and so uses the seed just as adding does.
int32_t ItemModHandleStat(int32_t nKind, UNIT_STRUCT* hOwner, UNIT_STRUCT* hItem, const void* pRow, int32_t nIndex,
                          int32_t nGemType, int32_t nStat, int32_t bRemove) {
    const ITEMPROPERTY_STRUCT* ptProperty = sGetProperty(nKind, pRow, nIndex, nGemType);
    const int32_t nValue = sRoll(hItem, ptProperty->nMin, ptProperty->nMax, true);
    if (nKind == ITEM_MODS_KIND_HIQUALITY) {
        sResetBase(hItem, nStat);
    }
    if (nValue == 0) {
        return 0;
    }
    return sAddValue(hOwner, hItem, nStat, nValue, bRemove, true);
}

// Rolls the magnitude only, so negative bounds still yield a positive value. It sets the base for
// every row kind, where ItemModHandleStat does so for superior rows alone, and it asks for no
// extras on stats 1 and 3.
int32_t ItemModHandleStatAbs(int32_t nKind, UNIT_STRUCT* hOwner, UNIT_STRUCT* hItem, const void* pRow,
                             int32_t nIndex, int32_t nGemType, int32_t nStat, int32_t bRemove) {
    const ITEMPROPERTY_STRUCT* ptProperty = sGetProperty(nKind, pRow, nIndex, nGemType);
    const int32_t nValue = sRoll(hItem, ptProperty->nMin, ptProperty->nMax, false);
    sResetBase(hItem, nStat);
    if (nValue == 0) {
        return 0;
    }
    return sAddValue(hOwner, hItem, nStat, nValue, bRemove, false);
}

// The two calls roll separately, so one pair of bounds can give two values: 10 and 20 may put 12
// into stat 17 and 16 into stat 18. Stat 17 draws first, and swapping the calls would swap the
// values. The result is 1 even if both rolls were 0.
int32_t ItemModHandleStats17And18(int32_t nKind, UNIT_STRUCT* hOwner, UNIT_STRUCT* hItem, const void* pRow,
                                  int32_t nIndex, int32_t nGemType, int32_t /*nStat*/, int32_t bRemove) {
    ItemModHandleStatAbs(nKind, hOwner, hItem, pRow, nIndex, nGemType, 17, bRemove);
    ItemModHandleStatAbs(nKind, hOwner, hItem, pRow, nIndex, nGemType, 18, bRemove);
    return 1;
}

// The fold over the comma operator makes its calls from left to right, so the draws follow the
// order of the template arguments. The stats do not share a value: with bounds 5 and 10, the list
// 39, 41, 43, 45 takes four draws and may end as 7, 5, 9 and 6. Equal bounds give all of them the
// same number without a draw.
template <int32_t... STATS>
int32_t sHandleStats(int32_t nKind, UNIT_STRUCT* hOwner, UNIT_STRUCT* hItem, const void* pRow, int32_t nIndex,
                     int32_t nGemType, int32_t bRemove) {
    (ItemModHandleStat(nKind, hOwner, hItem, pRow, nIndex, nGemType, STATS, bRemove), ...);
    return 1;
}

int32_t ItemModHandleStats39To45(int32_t nKind, UNIT_STRUCT* hOwner, UNIT_STRUCT* hItem, const void* pRow,
                                 int32_t nIndex, int32_t nGemType, int32_t /*nStat*/, int32_t bRemove) {
    return sHandleStats<39, 41, 43, 45>(nKind, hOwner, hItem, pRow, nIndex, nGemType, bRemove);
}

int32_t ItemModHandleStats40To46(int32_t nKind, UNIT_STRUCT* hOwner, UNIT_STRUCT* hItem, const void* pRow,
                                 int32_t nIndex, int32_t nGemType, int32_t /*nStat*/, int32_t bRemove) {
    return sHandleStats<40, 42, 44, 46>(nKind, hOwner, hItem, pRow, nIndex, nGemType, bRemove);
}

// Reached through dispatch row 104. The 127 in that row is ignored here, and five separate rolls
// go to stats 83 to 87 instead.
int32_t ItemModHandleStats83To87(int32_t nKind, UNIT_STRUCT* hOwner, UNIT_STRUCT* hItem, const void* pRow,
                                 int32_t nIndex, int32_t nGemType, int32_t /*nStat*/, int32_t bRemove) {
    return sHandleStats<83, 84, 85, 86, 87>(nKind, hOwner, hItem, pRow, nIndex, nGemType, bRemove);
}

/* Indexed by a property's nModOffset. */
const ITEMMODCALL_STRUCT sgtItemModCall[] = {
    {ItemModHandleStat, 31}, /* 0 ar00 */
    {ItemModHandleStat, 32}, /* 1 ar08 */
    {ItemModHandleStat, 33}, /* 2 ar09 */
    {ItemModHandleStat, 34}, /* 3 ar01 */
    {ItemModHandleStat, 36}, /* 4 ar07 */
    {ItemModHandleStatAbs, 16}, /* 5 ar02 */
    {ItemModHandleStat, 35}, /* 6 ar03 */
    {ItemModHandleStat, 0}, /* 7 st00 */
    {ItemModHandleStat, 2}, /* 8 dx00 */
    {ItemModHandleStat, 3}, /* 9 vt00 */
    {ItemModHandleStat, 1}, /* 10 in00 */
    {ItemModHandleStat, 9}, /* 11 mm00 */
    {ItemModHandleStatAbs, 77}, /* 12 mm01 */
    {ItemModHandleStat, 7}, /* 13 mh00 */
    {ItemModHandleStatAbs, 76}, /* 14 mh01 */
    {ItemModHandleStat, 19}, /* 15 ht00 */
    {ItemModHandleStat, 20}, /* 16 bl00 */
    {ItemModHandleStat, 54}, /* 17 dc00 */
    {ItemModHandleStat, 55}, /* 18 dc01 */
    {ItemModHandleStat, 56}, /* 19 dc03 */
    {ItemModHandleStat, 48}, /* 20 df00 */
    {ItemModHandleStat, 49}, /* 21 df01 */
    {ItemModHandleStat, 50}, /* 22 dl00 */
    {ItemModHandleStat, 51}, /* 23 dl01 */
    {ItemModHandleStat, 57}, /* 24 dp00 */
    {ItemModHandleStat, 58}, /* 25 dp01 */
    {ItemModHandleStat, 59}, /* 26 dp02 */
    {ItemModHandleStat, 21}, /* 27 dm01 */
    {ItemModHandleStat, 22}, /* 28 dm00 */
    {ItemModHandleStats17And18, -1}, /* 29 dm02 */
    {ItemModHandleStatAbs, 114}, /* 30 dm03 */
    {ItemModHandleStat, 39}, /* 31 rf00 */
    {ItemModHandleStat, 40}, /* 32 rf01 */
    {ItemModHandleStat, 41}, /* 33 rl00 */
    {ItemModHandleStat, 42}, /* 34 rl01 */
    {ItemModHandleStat, 43}, /* 35 rc00 */
    {ItemModHandleStat, 44}, /* 36 rc01 */
    {ItemModHandleStat, 37}, /* 37 rm00 */
    {ItemModHandleStat, 38}, /* 38 rm01 */
    {ItemModHandleStat, 45}, /* 39 rp00 */
    {ItemModHandleStat, 46}, /* 40 rp01 */
    {ItemModHandleStats39To45, -1}, /* 41 ra00 */
    {ItemModHandleStats40To46, -1}, /* 42 ra01 */
    {ItemModHandleStat, 142}, /* 43 af00 */
    {ItemModHandleStat, 143}, /* 44 af01 */
    {ItemModHandleStat, 144}, /* 45 al00 */
    {ItemModHandleStat, 145}, /* 46 al01 */
    {ItemModHandleStat, 146}, /* 47 am00 */
    {ItemModHandleStat, 147}, /* 48 am01 */
    {ItemModHandleStat, 148}, /* 49 ac00 */
    {ItemModHandleStat, 149}, /* 50 ac01 */
    {ItemModHandleStat, 73}, /* 51 du00 */
    {ItemModHandleStatAbs, 75}, /* 52 du01 */
    {ItemModHandleStat, 74}, /* 53 lf00 */
    {ItemModHandleStat, 78}, /* 54 at00 */
    {ItemModHandleStat, 92}, /* 55 at01 */
    {ItemModHandleStat, 93}, /* 56 at02 */
    {ItemModHandleStat, 94}, /* 57 at03 */
    {ItemModHandleStat, 79}, /* 58 ib00 */
    {ItemModHandleStat, 80}, /* 59 ib01 */
    {ItemModHandleStat, 81}, /* 60 ko00 */
    {ItemModHandleStatAbs, 28}, /* 61 hl08 */
    {ItemModHandleStatAbs, 27}, /* 62 hl11 */
    {ItemModHandleStat, 11}, /* 63 hl12 */
    {ItemModHandleStat, 82}, /* 64 tm00 */
    {ItemModHandleStat, 62}, /* 65 mm03 */
    {ItemModHandleStat, 60}, /* 66 mh03 */
    {ItemModHandleStat, 83}, /* 67 sk00 */
    {ItemModHandleStat, 84}, /* 68 sk01 */
    {ItemModHandleStat, 85}, /* 69 sk02 */
    {ItemModHandleStat, 86}, /* 70 sk03 */
    {ItemModHandleStat, 87}, /* 71 sk04 */
    {ItemModHandleStat, 88}, /* 72 sk05 */
    {ItemModHandleStat, 89}, /* 73 lt00 */
    {ItemModHandleStat, 90}, /* 74 lt01 */
    {ItemModHandleStat, 91}, /* 75 rq00 */
    {ItemModHandleStat, 95}, /* 76 ve00 */
    {ItemModHandleStat, 96}, /* 77 ve01 */
    {ItemModHandleStat, 97}, /* 78 ve02 */
    {ItemModHandleStat, 98}, /* 79 gh00 */
    {ItemModHandleStat, 99}, /* 80 gh01 */
    {ItemModHandleStat, 100}, /* 81 gh02 */
    {ItemModHandleStat, 101}, /* 82 bl01 */
    {ItemModHandleStat, 102}, /* 83 bl02 */
    {ItemModHandleStat, 103}, /* 84 bl03 */
    {ItemModHandleStat, 104}, /* 85 ca00 */
    {ItemModHandleStat, 105}, /* 86 ca01 */
    {ItemModHandleStat, 106}, /* 87 ca02 */
    {ItemModHandleStat, 110}, /* 88 pd00 */
    {ItemModHandleStat, 111}, /* 89 nd00 */
    {ItemModHandleStat, 112}, /* 90 hw00 */
    {ItemModHandleStat, 113}, /* 91 hw01 */
    {ItemModHandleStat, 115}, /* 92 ar04 */
    {ItemModHandleStat, 116}, /* 93 ar06 */
    {ItemModHandleStat, 117}, /* 94 hl10 */
    {ItemModHandleStat, 118}, /* 95 dc02 */
    {ItemModHandleStatAbs, 119}, /* 96 ht01 */
    {ItemModHandleStat, 120}, /* 97 ar05 */
    {ItemModHandleStatAbs, 121}, /* 98 md00 */
    {ItemModHandleStatAbs, 122}, /* 99 md01 */
    {ItemModHandleStat, 123}, /* 100 md02 */
    {ItemModHandleStat, 124}, /* 101 md03 */
    {ItemModHandleStat, 125}, /* 102 sp00 */
    {ItemModHandleStat, 126}, /* 103 sk07 */
    {ItemModHandleStats83To87, 127}, /* 104 sk08 */
    {ItemModHandleStat, 128}, /* 105 at04 */
    {ItemModHandleStat, 134}, /* 106 sp01 */
    {ItemModHandleStat, 135}, /* 107 sp02 */
    {ItemModHandleStat, 136}, /* 108 sp03 */
    {ItemModHandleStat, 137}, /* 109 sp04 */
    {ItemModHandleStat, 138}, /* 110 sp05 */
    {ItemModHandleStat, 139}, /* 111 sp11 */
    {ItemModHandleStat, 140}, /* 112 sp06 */
    {ItemModHandleStat, 141}, /* 113 ds00 */
    {ItemModHandleStat, 150}, /* 114 sp07 */
    {ItemModHandleStat, 153}, /* 115 sp10 */
    {ItemModHandleStat, 154}, /* 116 hl13 */
    {ItemModHandleStat, 155}, /* 117 sp12 */
    {ItemModHandleStat, 156}, /* 118 sp13 */
    {ItemModHandleStat, 157}, /* 119 sp14 */
    {ItemModHandleStat, 158}, /* 120 sp15 */
};
// A property's nModOffset is a position in this table, so rows must not be moved or taken out. A
// new one goes at the end, together with a larger NUM_ITEM_MODS.
static_assert(sizeof(sgtItemModCall) / sizeof(sgtItemModCall[0]) == NUM_ITEM_MODS);

/* One property through its dispatch row; -1 is no property. */
void sApplyProperty(int32_t nKind, UNIT_STRUCT* hOwner, UNIT_STRUCT* hItem, const void* pRow, int32_t nIndex,
                    int32_t nGemType, int32_t bRemove) {
    const ITEMPROPERTY_STRUCT* ptProperty = sGetProperty(nKind, pRow, nIndex, nGemType);
    // An unused slot leaves before a handler is chosen and so takes nothing from the seed.
    if (ptProperty->nModOffset == -1) {
        return;
    }
    // With -1 already dealt with, the unsigned comparison also refuses any other negative offset
    // before it can index the table.
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(ptProperty->nModOffset) < static_cast<uint32_t>(sgnNumItemMods),
                      "ptProperty->nModOffset < sgnNumItemMods");
    const ITEMMODCALL_STRUCT& tCall = sgtItemModCall[ptProperty->nModOffset];
    TOVIK_ASSERT_TEXT(tCall.pfnFunction, "sgtItemModCall[ptProperty->nModOffset].pfnFunction");
    // The handler's result is not looked at: a roll of 0 is an ordinary outcome, and the row's
    // next property follows either way.
    tCall.pfnFunction(nKind, hOwner, hItem, pRow, nIndex, nGemType, tCall.nStat, bRemove);
}

// Keeps a loop inside the property array when a row claims more properties than it has slots: a
// count of 9 with 6 slots gives 6.
int32_t sBounded(int32_t nCount, int32_t nSlots) { return nCount < nSlots ? nCount : nSlots; }

const ITEM_STATS_STRUCT* sItemStats(UNIT_STRUCT* hItem) {
    TOVIK_ASSERT(hItem);
    const ITEM_STATS_STRUCT* ptItemStats = DataTablesGetItemStats(hItem->nClass);
    TOVIK_ASSERT(ptItemStats);
    return ptItemStats;
}

// One column of an affix row and one item type that it lets in. A column that covers several types
// appears in several pairs.
struct AFFIX_PAIR_STRUCT {
    uint8_t bColumn;
    int32_t eType;
};

// A pair counts only when its column is non-zero and its type is the item's. One match is enough,
// so the order of the pairs does not matter.
bool sAnyPair(const AFFIX_PAIR_STRUCT* ptPairs, size_t nPairs, int32_t eType) {
    for (size_t i = 0; i < nPairs; ++i) {
        if (ptPairs[i].bColumn && ptPairs[i].eType == eType) {
            return true;
        }
    }
    return false;
}

// Used to keep the types that have a column of their own out of the general weapon and armour
// columns.
bool sTypeIn(int32_t eType, std::initializer_list<int32_t> tTypes) {
    for (int32_t e : tTypes) {
        if (e == eType) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Answers false for an offset outside the table, such as -1 or 121, where ItemModsGetStatId would
// assert.
bool ItemModsHasHandler(int32_t nOffset) {
    return nOffset >= 0 && nOffset < sgnNumItemMods && sgtItemModCall[nOffset].pfnFunction != nullptr;
}

extern "C" {

// Each kind keeps its count and its slots in a different struct, hence one case per kind. The
// owner passed on is null throughout, which sends the values to the item's property list. nType
// matters for gems and sets only; the other kinds pass 0. Slots are applied in rising order, and
// that fixes the order of the draws.
void ItemModsApply(int32_t nKind, UNIT_STRUCT* hItem, const void* pRow, int32_t nType, int32_t bRemove) {
    switch (nKind) {
        case ITEM_MODS_KIND_MAGIC: {
            const auto* ptMagicMods = static_cast<const MAGIC_ITEM_MODS_STRUCT*>(pRow);
            TOVIK_ASSERT(ptMagicMods);
            for (int32_t i = 0; i < sBounded(ptMagicMods->bNumMods, MAGIC_ITEM_MODS_NUM_PROPERTIES); ++i) {
                sApplyProperty(nKind, nullptr, hItem, pRow, i, 0, bRemove);
            }
            break;
        }
        case ITEM_MODS_KIND_HIQUALITY: {
            const auto* ptHiqualityMods = static_cast<const HIQUALITY_ITEM_MODS_STRUCT*>(pRow);
            TOVIK_ASSERT(ptHiqualityMods);
            for (int32_t i = 0; i < sBounded(ptHiqualityMods->bNumMods, HIQUALITY_ITEM_MODS_NUM_PROPERTIES); ++i) {
                sApplyProperty(nKind, nullptr, hItem, pRow, i, 0, bRemove);
            }
            break;
        }
        case ITEM_MODS_KIND_GEM: {
            const auto* ptGemMods = static_cast<const GEM_ITEM_MODS_STRUCT*>(pRow);
            TOVIK_ASSERT(ptGemMods);
            /* Before any property is read: the type picks the array. */
            TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nType) < static_cast<uint32_t>(nNumGemProperties),
                              "nType < nNumGemProperties");
            for (int32_t i = 0; i < sBounded(ptGemMods->bNumMods, GEM_ITEM_MODS_NUM_PROPERTIES); ++i) {
                sApplyProperty(nKind, nullptr, hItem, pRow, i, nType, bRemove);
            }
            break;
        }
        case ITEM_MODS_KIND_UNIQUE: {
            const auto* ptUniqueMods = static_cast<const UNIQUE_ITEM_MODS_STRUCT*>(pRow);
            TOVIK_ASSERT(ptUniqueMods);
            for (int32_t i = 0; i < sBounded(ptUniqueMods->bNumMods, UNIQUE_ITEM_MODS_NUM_PROPERTIES); ++i) {
                sApplyProperty(nKind, nullptr, hItem, pRow, i, 0, bRemove);
            }
            break;
        }
        case ITEM_MODS_KIND_SET: {
            const auto* ptSetMods = static_cast<const SET_ITEM_MODS_STRUCT*>(pRow);
            TOVIK_ASSERT(ptSetMods);
            /* The stage's pair must lie inside the row's slots. */
            TOVIK_ASSERT_TEXT(nType >= 0 && nType < SET_ITEM_MODS_NUM_PROPERTIES / 2,
                              "nStage >= 0 && nStage * 2 + 1 < nNumSetProperties");
            // Stage 0 takes slots 0 and 1, stage 1 slots 2 and 3, and so on. The row's property
            // count is not consulted here; a slot is passed over only when its nModOffset is -1.
            sApplyProperty(nKind, nullptr, hItem, pRow, 2 * nType, 0, bRemove);
            sApplyProperty(nKind, nullptr, hItem, pRow, 2 * nType + 1, 0, bRemove);
            break;
        }
        default:
            TOVIK_ASSERT_TEXT(false, "0");
    }
}

// Applies the bonuses that lie behind the stage pairs. Whether the whole set is worn is not tested
// here, so the caller has to settle that first. This function only adds; the remove flag is fixed
// at 0.
void ItemModsApplySetMods(UNIT_STRUCT* hStatsOwner, UNIT_STRUCT* hItem, const void* pSetRow) {
    if (ITEMSDataGetQuality(hItem) != ITEM_QUALITY_SET) {
        return;
    }
    const auto* ptSetMods = static_cast<const SET_ITEM_MODS_STRUCT*>(pSetRow);
    TOVIK_ASSERT(ptSetMods);
    const int32_t nEnd = sBounded(ptSetMods->bNumProperties, SET_ITEM_MODS_NUM_PROPERTIES);
    // The first 2 x bNumItems slots belong to the stages, one pair for each item. With 3 items and
    // 8 properties the loop applies slots 6 and 7; with 6 properties or fewer it applies none.
    for (int32_t i = 2 * ptSetMods->bNumItems; i < nEnd; ++i) {
        sApplyProperty(ITEM_MODS_KIND_SET, hStatsOwner, hItem, pSetRow, i, 0, 0);
    }
}

// Rows 29, 41 and 42 return -1 because their handlers fill several stats. The offset itself must
// be a real one: both -1 and 121 are asserted against.
int32_t ItemModsGetStatId(int32_t nOffset) {
    TOVIK_ASSERT_TEXT(nOffset != -1, "nOffset != -1");
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nOffset) < static_cast<uint32_t>(sgnNumItemMods),
                      "nOffset < sgnNumItemMods");
    return sgtItemModCall[nOffset].nStat;
}

int32_t ItemModsMagicAllowed(UNIT_STRUCT* hItem, const void* pMagicRow) {
    const auto* ptMods = static_cast<const MAGIC_ITEM_MODS_STRUCT*>(pMagicRow);
    TOVIK_ASSERT_TEXT(ptMods, "ptMagicMods");
    const ITEM_STATS_STRUCT* ptItemStats = sItemStats(hItem);
    // Stackable and throwable items take no magic row, whatever its columns say.
    if (ptItemStats->bStackable || ptItemStats->bThrowable) {
        return 0;
    }
    const int32_t eType = ITEMSGetItemType(hItem);
    // These five types are weapons, but the general column does not admit them; they need their
    // own column among the pairs below. A row with only bWeapon set takes type 30 and refuses type
    // 26.
    if (ptMods->bWeapon && ITEMSIsWeapon(hItem) && !sTypeIn(eType, {24, 25, 26, 27, 35})) {
        return 1;
    }
    // The same split for armour: 2, 15, 16 and 19 need their own columns, which leaves types 3 and
    // 37 to the general one.
    if (ptMods->bArmor && ITEMSIsArmor(hItem) && !sTypeIn(eType, {2, 15, 16, 19})) {
        return 1;
    }
    const AFFIX_PAIR_STRUCT atPairs[] = {
        {ptMods->bShield, 2}, {ptMods->bScepter, 24}, {ptMods->bWand, 25},   {ptMods->bStaff, 26},
        {ptMods->bBow, 35},   {ptMods->bBow, 27},     {ptMods->bBoots, 15},  {ptMods->bGloves, 16},
        {ptMods->bBelt, 19},  {ptMods->bRing, 10},    {ptMods->bAmulet, 12},
    };
    // Types 10 and 12 are neither weapon nor armour in the type table, so their pairs are their
    // only way in.
    return sAnyPair(atPairs, std::size(atPairs), eType) ? 1 : 0;
}

int32_t ItemModsRareAllowed(UNIT_STRUCT* hItem, const void* pRareRow) {
    const auto* ptMods = static_cast<const RARE_ITEM_MODS_STRUCT*>(pRareRow);
    TOVIK_ASSERT_TEXT(ptMods, "ptRareMods");
    const ITEM_STATS_STRUCT* ptItemStats = sItemStats(hItem);
    if (ptItemStats->bStackable || ptItemStats->bThrowable) {
        return 0;
    }
    const int32_t eType = ITEMSGetItemType(hItem);
    // Type 37 joins the exclusions because a rare row has a column for it among the pairs. Of the
    // armour types only 3 is left to bArmor.
    if (ptMods->bArmor && ITEMSIsArmor(hItem) && !sTypeIn(eType, {2, 15, 16, 19, 37})) {
        return 1;
    }
    // There is no general weapon column here, so a weapon type passes only through its pair. Types
    // 38, 42 and 43 are weapons in the type table but have no pair, and so are refused.
    const AFFIX_PAIR_STRUCT atPairs[] = {
        {ptMods->bHelm, 37},  {ptMods->bShield, 2},   {ptMods->bSword, 32},  {ptMods->bSword, 30},
        {ptMods->bAxe, 28},   {ptMods->bMace, 29},    {ptMods->bMace, 36},   {ptMods->bMace, 31},
        {ptMods->bSpear, 34}, {ptMods->bSpear, 33},   {ptMods->bScepter, 24}, {ptMods->bWand, 25},
        {ptMods->bStaff, 26}, {ptMods->bBow, 35},     {ptMods->bBow, 27},    {ptMods->bBoots, 15},
        {ptMods->bGloves, 16}, {ptMods->bBelt, 19},   {ptMods->bRing, 10},   {ptMods->bAmulet, 12},
    };
    return sAnyPair(atPairs, std::size(atPairs), eType) ? 1 : 0;
}

// Follows the magic test with two differences: stackable and throwable items are not turned away,
// and types 10 and 12 have no pair, so they are always refused.
int32_t ItemModsHiqualityAllowed(UNIT_STRUCT* hItem, const void* pHiqualityRow) {
    const auto* ptMods = static_cast<const HIQUALITY_ITEM_MODS_STRUCT*>(pHiqualityRow);
    TOVIK_ASSERT_TEXT(ptMods, "ptHiqualityMods");
    const int32_t eType = ITEMSGetItemType(hItem);
    if (ptMods->bWeapon && ITEMSIsWeapon(hItem) && !sTypeIn(eType, {26, 27, 35, 24, 25})) {
        return 1;
    }
    if (ptMods->bArmor && ITEMSIsArmor(hItem) && !sTypeIn(eType, {2, 15, 16, 19})) {
        return 1;
    }
    const AFFIX_PAIR_STRUCT atPairs[] = {
        {ptMods->bShield, 2}, {ptMods->bScepter, 24}, {ptMods->bWand, 25},  {ptMods->bStaff, 26},
        {ptMods->bBow, 27},   {ptMods->bBow, 35},     {ptMods->bBoots, 15}, {ptMods->bGloves, 16},
        {ptMods->bBelt, 19},
    };
    return sAnyPair(atPairs, std::size(atPairs), eType) ? 1 : 0;
}

void ItemModsPickVariant(UNIT_STRUCT* hItem) {
    // The draw is a position in this list and not the file index itself: a draw of 4 stores 9 and
    // a draw of 5 stores 7.
    static const int32_t anVariants[6] = {0, 1, 2, 3, 9, 7};
    const int32_t nVariant = anVariants[RandomNumber(sSeedOf(hItem), 6)];
    ITEMSDataSetFileIndex(hItem, nVariant);
    if (nVariant == 9 || nVariant == 7) {
        // Variants 9 and 7 take a second draw. Its low two bits give 0 to 3, and adding 1 makes 1
        // to 4 before the shift, so low bits of 2 store 3 << 8 = 768. The other variants store a
        // plain 1 and use only one draw.
        StatsSetBaseStat(hItem, STAT_VARIANT, sShiftLeft(static_cast<int32_t>(RandomNext(sSeedOf(hItem)) & 3) + 1, 8));
    } else {
        StatsSetBaseStat(hItem, STAT_VARIANT, 1);
    }
}

void ItemModsApplyClassSkills(UNIT_STRUCT* hItem, int32_t nItemLevel) {
    int32_t nStart = 0;
    // nStart is the first skill number of the type's block. Other item types leave here before the
    // seed is touched.
    switch (ITEMSGetItemType(hItem)) {
        case 24:
            nStart = 96;
            break;
        case 25:
            nStart = 66;
            break;
        case 26:
            nStart = 36;
            break;
        default:
            return;
    }
    SEED_STRUCT* hRand = sSeedOf(hItem);
    const uint32_t dwCount = RandomNumber(hRand, 100);
    // The draw is 0 to 99, so 31 values give no skill, 40 give one, 20 give two and 9 give three.
    // With none, this is the only draw made.
    const int32_t nCount = dwCount > 90 ? 3 : dwCount > 70 ? 2 : dwCount > 30 ? 1 : 0;
    if (nCount == 0) {
        return;
    }
    // Levels up to 11 give tier 1, 12 to 18 tier 2, 19 to 24 tier 3, and 25 upwards tier 4.
    const int32_t nTier = nItemLevel > 24 ? 4 : nItemLevel > 18 ? 3 : nItemLevel > 11 ? 2 : 1;
    // -1 marks a free place and can never equal a skill number.
    int32_t anChosen[3] = {-1, -1, -1};
    for (int32_t k = 0; k < nCount; ++k) {
        const uint32_t dwTier = RandomNumber(hRand, 100);
        // Each skill moves its own tier about the item's: 19 draws in 100 go one up, 50 stay, 20
        // go one down and 11 go two down. From tier 4 the highest reachable tier is 5.
        int32_t t = dwTier > 80 ? nTier + 1 : dwTier > 30 ? nTier : dwTier > 10 ? nTier - 1 : nTier - 2;
        // Low items can fall to tier 0 or -1, which would pick numbers in front of the type's
        // block.
        if (t < 1) {
            t = 1;
        }
        int32_t nSkill = 0;
        for (;;) {
            // A tier is five consecutive skills: start 66 with tier 2 gives 71 to 75. Number 73
            // and those already chosen are drawn again. At most two are chosen by then, so at
            // least two of the five remain and the loop can end. Each repeat uses another draw.
            nSkill = nStart + 5 * t - 5 + static_cast<int32_t>(RandomNumber(hRand, 5));
            if (nSkill != 73 && nSkill != anChosen[0] && nSkill != anChosen[1] && nSkill != anChosen[2]) {
                break;
            }
        }
        anChosen[k] = nSkill;
        const uint32_t dwLevel = RandomNumber(hRand, 100);
        // 60 draws in 100 give level 1, 30 give level 2 and 10 give level 3.
        const int32_t nLevel = dwLevel >= 90 ? 3 : dwLevel >= 60 ? 2 : 1;
        STATS_LIST_STRUCT* hStatsList = StatsFindListByFlags(hItem, STATS_LIST_PROPERTIES);
        TOVIK_ASSERT(hStatsList);
        // The level goes in the upper 16 bits and the skill in the lower: level 2 of skill 70 is
        // stored as 131142. ITEMSDecodeSkillValue splits the same layout, and
        // ITEMSGetLevelRequirement reads its lower half.
        StatsListSetValue(hStatsList, STAT_ITEM_SKILL_FIRST + k, sShiftLeft(nLevel, 16) | nSkill);
    }
}

}  // extern "C"
