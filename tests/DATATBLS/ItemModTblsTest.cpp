/* The item modifier tables: property resolution over its exact ranges, the
 * combined affix arrays, books, gems, the gamble list, the item ratio row,
 * the lookups' bounds and what a lookup after the free does. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataGen.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/ItemTbls.h"
#include "Exports/Exports.h"
#include "ITEMS/ItemRules.h"
#include "Platform/QuorlLang.h"
#include "support/TestHost.h"

namespace {

// Loads the item modifier tables from short texts and from the generated data set and checks what
// the loaders make of them: property codes turned into dispatch numbers, string ids, class indexes
// for gambling and the ratio row for an item. A property slot inside the row's range gets its
// number from its code, an empty code gives -1 and an unknown one stops the load. The tables are
// global, so each test frees what it loaded, and lookups that depend on item classes need a small
// item base table loaded first. Assertion texts name the descriptor that was empty.
constexpr const char* kSource = "DATATBLS\\ItemTbls";

// Takes up to three characters and leaves the rest blank, so the fourth byte is a blank in each
// code built here. The first character goes into the lowest byte: "shd" becomes 0x20646873.
uint32_t sCode(const char* sz) {
    uint8_t ab[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; i < 3 && sz[i]; ++i) {
        ab[i] = static_cast<uint8_t>(sz[i]);
    }
    // The bytes widen to int before shifting. The shift by 24 is the one that could reach the sign
    // bit, hence the cast there.
    return ab[0] | ab[1] << 8 | ab[2] << 16 | static_cast<uint32_t>(ab[3]) << 24;
}

char* sBuf(const std::string& s) { return quorltest::MakeTableBuffer(s); }
// Has to be given the same string as sBuf, since a loader takes the buffer and its length apart.
uint32_t sLen(const std::string& s) { return static_cast<uint32_t>(s.size()); }

/* A magic table of rows "nummods mod1code mod1offset mod1min mod1max ..."
 * and its name and level. */
const char* const kMagicHeader =
    "name\tnummods\tmod1code\tmod1offset\tmod1min\tmod1max\tmod2code\tmod2offset\tmod2min\tmod2max\tmod3code\t"
    "mod3offset\tmod3min\tmod3max\tlevel\r\n";

// Suffix rows come first in the combined array, so with n suffix rows the first prefix is row n.
// The caller frees the table.
void sLoadMagic(const std::string& sSuffixRows, const std::string& sPrefixRows) {
    const std::string sSuffixes = kMagicHeader + sSuffixRows;
    const std::string sPrefixes = kMagicHeader + sPrefixRows;
    DataTablesLoadMagicItemMods(sBuf(sSuffixes), sLen(sSuffixes), sBuf(sPrefixes), sLen(sPrefixes));
}

/* A small item base table for the gamble list and the ratio row: a sword
 * (type 30, ubercode "0"), a shield (type 2, ubercode "0"), a quest sword,
 * an armour whose ubercode is another code, a type-38 weapon and a ring. */
class SmallItemBase {
public:
    // Class ids follow the row order through the three files: "swd" 0, "qsw" 1, "lgw" 2, "shd" 3,
    // "ubr" 4 and "rin" 5. The gamble and ratio tests count on these numbers.
    SmallItemBase() {
        const std::string sWeapons =
            "code\ttype\tubercode\tquest\r\nswd\t30\t0\t0\r\nqsw\t30\t0\t1\r\nlgw\t38\t0\t0\r\n";
        const std::string sArmor = "code\ttype\tubercode\tquest\r\nshd\t2\t0\t0\r\nubr\t3\txyz\t0\r\n";
        const std::string sMisc = "code\ttype\tubercode\tquest\r\nrin\t10\t0\t0\r\n";
        DataTablesLoadItemStats(sBuf(sWeapons), sLen(sWeapons), sBuf(sArmor), sLen(sArmor), sBuf(sMisc),
                                sLen(sMisc));
    }
    // The item table lives as long as this object, so a test declares it before it loads or looks
    // up anything that depends on item classes.
    ~SmallItemBase() { DataTablesFreeItemStats(); }
};

/* ---- The data set through the manager ---------------------------------------- */

TEST(ItemModTables, TheDataSetLoadsWithTheManagerAndFreesToNothing) {
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    DataTablesLoadAll(nullptr, 0, 0);
    /* 40 magic suffixes then 60 prefixes; 30 and 30 rare. */
    MAGIC_ITEM_MODS_DATA_TBL_DESC_STRUCT* ptMagic = DataTablesGetMagicItemModsDesc();
    EXPECT_EQ(ptMagic->nCount, 100);
    EXPECT_EQ(ptMagic->ptSuffixes, ptMagic->ptItemMods);
    EXPECT_EQ(ptMagic->ptPrefixes, ptMagic->ptItemMods + 40);
    // Rows 39 and 40 are the two sides of the border: the last suffix and the first prefix.
    EXPECT_STREQ(DataTablesGetMagicItemMods(40)->szName, "MagicPrefix00");
    EXPECT_STREQ(DataTablesGetMagicItemMods(39)->szName, "MagicSuffix39");
    EXPECT_EQ(DataTablesGetRareItemModsDesc()->nCount, 60);
    EXPECT_EQ(DataTablesGetRareItemModsDesc()->ptPrefixes, DataTablesGetRareItemModsDesc()->ptItemMods + 30);
    /* Every used property of the data set resolved to a dispatch row, its
     * code in whatever case; an empty slot in the range is none. */
    int nEmpty = 0, nMixedCase = 0;
    for (int i = 0; i < ptMagic->nCount; ++i) {
        const MAGIC_ITEM_MODS_STRUCT* ptRow = DataTablesGetMagicItemMods(i);
        // Runs to the row's own count, not to the number of slots, so the data set must not claim
        // more properties than a row has slots.
        for (int n = 0; n < ptRow->bNumMods; ++n) {
            const ITEMPROPERTY_STRUCT& tProperty = ptRow->tProperties[n];
            // An empty slot inside the range is allowed and is marked -1, which sets it apart from
            // dispatch number 0.
            if (!tProperty.szCode[0]) {
                EXPECT_EQ(tProperty.nModOffset, -1);
                ++nEmpty;
                continue;
            }
            // Adds 1 when the code starts with a capital, so the check below can tell that codes
            // in other case were met.
            nMixedCase += tProperty.szCode[0] >= 'A' && tProperty.szCode[0] <= 'Z';
            EXPECT_GE(tProperty.nModOffset, 0) << i << " " << n;
            EXPECT_LT(tProperty.nModOffset, NUM_ITEM_MOD_CODES);
        }
    }
    // Without these two counts the loop would also pass on a data set that has neither empty slots
    // nor capital codes, and those two rules would go untested.
    EXPECT_GT(nEmpty, 0);
    EXPECT_GT(nMixedCase, 0);
    /* A set's stages and bonuses fit its 25 slots; the first has two
     * members of one code. */
    for (int i = 0; i < DataTablesGetSetItemModsDesc()->nCount; ++i) {
        const SET_ITEM_MODS_STRUCT* ptSet = DataTablesGetSetItemMods(i);
        EXPECT_GE(ptSet->bNumItems, 2);
        EXPECT_LE(ptSet->bNumItems, 6);
        EXPECT_LE(ptSet->bNumProperties, SET_ITEM_MODS_NUM_PROPERTIES);
        // Two properties for each member and at least one more: a set of 6 has 13 or more, still
        // within the 25 slots.
        EXPECT_GT(ptSet->bNumProperties, 2 * ptSet->bNumItems);
        for (int k = 0; k < ptSet->bNumItems; ++k) {
            // Members are stored as item codes, so each must find a row in the item base table.
            EXPECT_NE(DataTablesGetItemStatsByCode(ptSet->tMembers[k].dwCode, nullptr), nullptr) << i << " " << k;
        }
    }
    // Two members may share one code, so a member is identified by its place in the set and not by
    // its code.
    EXPECT_EQ(DataTablesGetSetItemMods(0)->tMembers[0].dwCode, DataTablesGetSetItemMods(0)->tMembers[1].dwCode);
    /* Every weapon row carries a weapon type; bows and crossbows have
     * their ammunition among the misc rows. */
    const ITEM_STATS_DATA_TBL_DESC_STRUCT* ptBase = DataTablesGetItemStatsDesc();
    // Weapons end where the armour rows begin. The class id passed on is the distance from the
    // start of the whole array.
    for (ITEM_STATS_STRUCT* ptRow = ptBase->ptWeaponStats; ptRow < ptBase->ptArmorStats; ++ptRow) {
        EXPECT_EQ(ITEMSIsWeaponById(static_cast<int32_t>(ptRow - ptBase->ptItemStats)), 1) << ptRow->szName;
    }
    EXPECT_EQ(DataTablesGetItemStatsByCode(sCode("sbw"), nullptr)->bType, 27);
    EXPECT_EQ(DataTablesGetItemStatsByCode(sCode("aqv"), nullptr)->bType, 5);
    EXPECT_EQ(DataTablesGetItemStatsByCode(sCode("lxb"), nullptr)->bType, 35);
    EXPECT_EQ(DataTablesGetItemStatsByCode(sCode("cqv"), nullptr)->bType, 6);
    for (int nStat : {107, 108, 109}) {
        EXPECT_EQ(DataTablesGetItemStatCost(nStat)->nAdd, 0);
        EXPECT_EQ(DataTablesGetItemStatCost(nStat)->nMultiply, 0);
    }
    /* Gems are keyed by their code: the string table holds the item names,
     * and every gem code is a misc item. */
    const GEM_ITEM_MODS_STRUCT* ptGem = DataTablesGetGemItemMods(0);
    ASSERT_NE(ptGem, nullptr);
    EXPECT_EQ(ptGem->dwCode, sCode("gcv"));
    // A key that is not found gives the same index as any other missing key, so being different
    // from that index shows the gem's code was found.
    EXPECT_NE(ptGem->wStringId, QuorlLangGetStringIndex("no such key"));
    EXPECT_EQ(ptGem->wStringId, QuorlLangGetStringIndex("gcv"));
    /* Books: "isc" and "tsc". */
    EXPECT_EQ(DataTablesGetBookItemMods(0)->nSkillScrollOffset, 217);
    EXPECT_EQ(DataTablesGetBookItemMods(1)->nSpellOffset, 3);
    /* The gamble codes are all items of the data set. */
    EXPECT_GT(DataTablesGetGambleDesc()->nCount, 2);
    // The list holds class indexes, not codes, so the first entry is compared with the index of
    // "rin".
    EXPECT_EQ(DataTablesGetGambleDesc()->ptItemMods[0], DataTablesGetItemIndexByCode(sCode("rin")));
    /* Row lookups at the bounds. */
    EXPECT_EQ(DataTablesGetMagicItemMods(-1), nullptr);
    EXPECT_EQ(DataTablesGetMagicItemMods(100), nullptr);
    EXPECT_EQ(DataTablesGetUniqueItemMods(DataTablesGetUniqueItemModsDesc()->nCount), nullptr);
    EXPECT_NE(DataTablesGetSetItemMods(DataTablesGetSetItemModsDesc()->nCount - 1), nullptr);
    DataTablesFreeAll();
    EXPECT_EQ(DataTablesGetMagicItemModsDesc()->ptItemMods, nullptr);
    // The gamble list drops its count together with its rows. The magic table keeps its count
    // after a free, as the resolution test below checks.
    EXPECT_EQ(DataTablesGetGambleDesc()->nCount, 0);
    EXPECT_EQ(DataTablesGetGambleDesc()->ptItemMods, nullptr);
    // The row pointers have different types; casting them to void pointers lets one loop test them
    // all.
    for (auto pRows : {static_cast<void*>(DataTablesGetUniqueItemModsDesc()->ptItemMods),
                       static_cast<void*>(DataTablesGetSetItemModsDesc()->ptItemMods),
                       static_cast<void*>(DataTablesGetGemItemModsDesc()->ptItemMods),
                       static_cast<void*>(DataTablesGetBookItemModsDesc()->ptItemMods),
                       static_cast<void*>(DataTablesGetHiqualityItemModsDesc()->ptItemMods),
                       static_cast<void*>(DataTablesGetLowQualityItemModsDesc()->ptItemMods),
                       static_cast<void*>(DataTablesGetItemRatioDesc()->ptItemMods)}) {
        EXPECT_EQ(pRows, nullptr) << "nothing points into freed rows";
    }
}

// Comparing addresses catches an ordinal that still answers but with a neighbouring function,
// which a mere test for null would let through.
TEST(ItemModTables, TheExportsAnswerByOrdinal) {
    struct Case {
        uint32_t dwOrdinal;
        void* pfnExpected;
    };
    const Case atCases[] = {
        {10573, reinterpret_cast<void*>(&DataTablesGetMagicItemModsDesc)},
        {10574, reinterpret_cast<void*>(&DataTablesGetMagicItemMods)},
        {10576, reinterpret_cast<void*>(&DataTablesGetRareItemMods)},
        {10580, reinterpret_cast<void*>(&DataTablesGetSetItemMods)},
        {10581, reinterpret_cast<void*>(&DataTablesGetHiqualityItemModsDesc)},
        {10584, reinterpret_cast<void*>(&DataTablesGetLowQualityItemMods)},
        {10586, reinterpret_cast<void*>(&DataTablesGetGemItemMods)},
        {10588, reinterpret_cast<void*>(&DataTablesGetBookItemMods)},
        {10589, reinterpret_cast<void*>(&DataTablesGetItemRatioDesc)},
        {10590, reinterpret_cast<void*>(&DataTablesGetItemRatio)},
        {10633, reinterpret_cast<void*>(&DataTablesGetGambleDesc)},
    };
    for (const Case& tCase : atCases) {
        EXPECT_EQ(QuorlGetProcByOrdinal(tCase.dwOrdinal), tCase.pfnExpected) << tCase.dwOrdinal;
    }
}

/* ---- Property resolution -------------------------------------------------------- */

TEST(ItemModTables, MagicResolvesItsFirstNumModsPropertiesOnly) {
    /* Suffix 0: nummods 1, "AR00" in slot 1, slot 2 filled with its own
     * offset 77 and a code nothing knows (outside the range: not checked).
     * Suffix 1: nummods 3 with an empty slot 2.
     * Prefix 0: nummods 9, more than the three slots. */
    sLoadMagic("a\t1\tAR00\t55\t1\t2\tzz99\t77\t3\t4\t\t12\t0\t0\t5\r\n"
               "b\t3\tst00\t0\t1\t1\t\t33\t0\t0\tSp15\t0\t2\t3\t6\r\n",
               "c\t9\tdx00\t0\t1\t1\tvt00\t0\t1\t1\tin00\t0\t1\t1\t7\r\n");
    // Slot 1 had offset 55 in the file and gets 0 from its code. Slots 2 and 3 lie past nummods 1,
    // so 77 and 12 stay as written and the unknown code in slot 2 does not stop the load.
    const MAGIC_ITEM_MODS_STRUCT* ptA = DataTablesGetMagicItemMods(0);
    EXPECT_EQ(ptA->tProperties[0].nModOffset, 0) << "case ignored";
    EXPECT_EQ(ptA->tProperties[1].nModOffset, 77) << "outside the range: the file's offset";
    EXPECT_EQ(ptA->tProperties[2].nModOffset, 12);
    const MAGIC_ITEM_MODS_STRUCT* ptB = DataTablesGetMagicItemMods(1);
    EXPECT_EQ(ptB->tProperties[0].nModOffset, 7);
    // The file's 33 is replaced too: inside the range an empty code overrides the offset column.
    EXPECT_EQ(ptB->tProperties[1].nModOffset, -1) << "an empty code in the range";
    EXPECT_EQ(ptB->tProperties[2].nModOffset, 120);
    // Two suffix rows put the first prefix at row 2. Its nummods of 9 is cut to the three slots
    // there are, and all three get resolved.
    const MAGIC_ITEM_MODS_STRUCT* ptC = DataTablesGetMagicItemMods(2);
    EXPECT_EQ(ptC, DataTablesGetMagicItemModsDesc()->ptPrefixes);
    EXPECT_EQ(ptC->tProperties[0].nModOffset, 8);
    EXPECT_EQ(ptC->tProperties[1].nModOffset, 9);
    EXPECT_EQ(ptC->tProperties[2].nModOffset, 10);
    // Level is the column after the third slot; it reads back whole although nummods claimed more
    // slots.
    EXPECT_EQ(ptC->nLevel, 7);
    EXPECT_EQ(DataTablesGetMagicItemModsDesc()->nCount, 3);
    EXPECT_EQ(DataTablesGetMagicItemMods(3), nullptr);
    DataTablesFreeMagicItemMods();
    // Because the count stays, a later lookup of rows 0 to 2 gets past the bound and reaches the
    // check on the row pointer.
    EXPECT_EQ(DataTablesGetMagicItemModsDesc()->nCount, 3) << "the count stays";
}

/* Every code of the mod-code table resolves to its own number, each used
 * once. */
TEST(ItemModTables, EveryModCodeResolvesToItsDispatchRow) {
    // Paired by position with the numbers below, so a code inserted here needs its number at the
    // same place there.
    const char* const aszCodes[] = {
        "ar00", "ar01", "ar02", "ar03", "ar04", "ar05", "ar06", "ar07", "ar08", "ar09", "st00", "dx00", "vt00",
        "in00", "mm00", "mm01", "mm03", "mh00", "mh01", "mh03", "ht00", "ht01", "bl00", "bl01", "bl02", "bl03",
        "dc00", "dc01", "dc02", "dc03", "df00", "df01", "dl00", "dl01", "dp00", "dp01", "dp02", "dm00", "dm01",
        "dm02", "dm03", "md00", "md01", "md02", "md03", "rf00", "rf01", "rl00", "rl01", "rc00", "rc01", "rm00",
        "rm01", "rp00", "rp01", "ra00", "ra01", "af00", "af01", "al00", "al01", "am00", "am01", "ac00", "ac01",
        "du00", "du01", "lf00", "at00", "at01", "at02", "at03", "at04", "ib00", "ib01", "ko00", "hl08", "hl10",
        "hl11", "hl12", "hl13", "tm00", "sk00", "sk01", "sk02", "sk03", "sk04", "sk05", "sk07", "sk08", "lt00",
        "lt01", "rq00", "ve00", "ve01", "ve02", "gh00", "gh01", "gh02", "ca00", "ca01", "ca02", "pd00", "nd00",
        "hw00", "hw01", "sp00", "sp01", "sp02", "sp03", "sp04", "sp05", "sp06", "sp07", "sp10", "sp11", "sp12",
        "sp13", "sp14", "sp15", "ds00"};
    // The numbers do not follow the order of the codes: the first five, "ar00" to "ar04", give 0,
    // 3, 5, 6 and 92.
    const int anExpected[] = {0,  3,  5,   6,   92,  97,  93,  4,   1,   2,   7,   8,   9,   10,  11,  12,
                              65, 13, 14,  66,  15,  96,  16,  82,  83,  84,  17,  18,  95,  19,  20,  21,
                              22, 23, 24,  25,  26,  28,  27,  29,  30,  98,  99,  100, 101, 31,  32,  33,
                              34, 35, 36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,
                              50, 51, 52,  53,  54,  55,  56,  57,  105, 58,  59,  60,  61,  94,  62,  63,
                              116, 64, 67, 68,  69,  70,  71,  72,  103, 104, 73,  74,  75,  76,  77,  78,
                              79, 80, 81,  85,  86,  87,  88,  89,  90,  91,  102, 106, 107, 108, 109, 110,
                              112, 114, 115, 111, 117, 118, 119, 120, 113};
    // Fails the build when either list and the number of mod codes drift apart, which would
    // otherwise leave codes unchecked or read past a list.
    static_assert(std::size(aszCodes) == NUM_ITEM_MOD_CODES && std::size(anExpected) == NUM_ITEM_MOD_CODES);
    std::string sRows;
    for (const char* szCode : aszCodes) {
        // One property in each row, with -5 as the file's offset. A slot the loader left alone
        // would keep the -5 and fail.
        sRows += std::string("x\t1\t") + szCode + "\t-5\t1\t1\t\t0\t0\t0\t\t0\t0\t0\t1\r\n";
    }
    // The codes are all in the suffix text, so row i is code i. The one prefix row has no
    // properties and adds nothing to the check.
    sLoadMagic(sRows, "y\t0\t\t0\t0\t0\t\t0\t0\t0\t\t0\t0\t0\t1\r\n");
    std::vector<bool> vSeen(NUM_ITEM_MOD_CODES, false);
    for (int i = 0; i < NUM_ITEM_MOD_CODES; ++i) {
        const int nOffset = DataTablesGetMagicItemMods(i)->tProperties[0].nModOffset;
        EXPECT_EQ(nOffset, anExpected[i]) << aszCodes[i];
        // Must stop the test here, because the number is used as an index just below.
        ASSERT_GE(nOffset, 0);
        // No number may turn up twice, so two codes can not share a dispatch row even if the list
        // above had the same mistake.
        EXPECT_FALSE(vSeen[nOffset]) << nOffset;
        vSeen[nOffset] = true;
    }
    DataTablesFreeMagicItemMods();
}

const char* const kUniqueHeaderStart = "code\tname\tnummods\tlevel";

// Writes ten groups of code, min and max columns after the fixed ones. There is no offset column,
// so what an unresolved slot holds comes from the loader's default and not from the text.
std::string sUniqueTable(const std::vector<std::string>& vRows) {
    std::string sText = kUniqueHeaderStart;
    for (int n = 1; n <= 10; ++n) {
        sText += "\titemmod" + std::to_string(n) + "code\titemmod" + std::to_string(n) + "min\titemmod" +
                 std::to_string(n) + "max";
    }
    sText += "\r\n";
    for (const std::string& sRow : vRows) {
        sText += sRow + "\r\n";
    }
    return sText;
}

/* A unique row: code, name, nummods, level, then the ten (code, min, max). */
std::string sUniqueRow(int nNumMods, const std::vector<std::string>& vCodes) {
    // Each row has all ten groups whatever the number of codes given; missing codes become empty
    // cells, so the columns stay in line with the header.
    std::string sRow = "swd\tU\t" + std::to_string(nNumMods) + "\t10";
    for (int n = 0; n < 10; ++n) {
        sRow += "\t" + (n < static_cast<int>(vCodes.size()) ? vCodes[n] : std::string()) + "\t1\t2";
    }
    return sRow;
}

TEST(ItemModTables, UniqueSlotsOutsideTheRangeReadAsPropertyZero) {
    // With nummods 2 the known code and the empty one lie inside the range and "bogus" lies
    // outside it.
    const std::string sText = sUniqueTable({sUniqueRow(2, {"ht00", "", "bogus"})});
    DataTablesLoadUniqueItemMods(sBuf(sText), sLen(sText));
    const UNIQUE_ITEM_MODS_STRUCT* ptRow = DataTablesGetUniqueItemMods(0);
    EXPECT_EQ(ptRow->dwCode, sCode("swd"));
    EXPECT_EQ(ptRow->tProperties[0].nModOffset, 15);
    EXPECT_EQ(ptRow->tProperties[1].nModOffset, -1);
    EXPECT_EQ(ptRow->tProperties[2].nModOffset, 0) << "no offset column: 0, and the code is not checked";
    DataTablesFreeUniqueItemMods();
}

// Sets differ from the magic, unique, gem and quality rows: their property count does not limit
// which slots get resolved.
TEST(ItemModTables, ASetResolvesAllItsPropertiesWhateverNumProperties) {
    std::string sText = "name\tnumitems\tnumproperties\titem1\titem2";
    for (int n = 1; n <= 25; ++n) {
        sText += "\tpropertymod" + std::to_string(n) + "code\tpropertymod" + std::to_string(n) + "min\tpropertymod" +
                 std::to_string(n) + "max";
    }
    sText += "\r\nS\t2\t2\trin\trin";
    for (int n = 1; n <= 25; ++n) {
        // Counting from 1, odd slots hold "st00", even ones are empty and the 25th holds "ds00".
        // The array counts from 0, so index 1 is an empty slot, index 22 is slot 23 with "st00",
        // and index 24 is the last.
        sText += n == 25 ? "\tds00\t1\t1" : (n % 2 ? "\tst00\t1\t1" : "\t\t0\t0");
    }
    sText += "\r\n";
    DataTablesLoadSetItemMods(sBuf(sText), sLen(sText));
    const SET_ITEM_MODS_STRUCT* ptRow = DataTablesGetSetItemMods(0);
    // The count is kept as the file gives it, although slots far past it are resolved.
    EXPECT_EQ(ptRow->bNumProperties, 2);
    EXPECT_EQ(ptRow->tMembers[1].dwCode, sCode("rin"));
    // The text has no item3 column, so the code is plain 0 and not four blanks.
    EXPECT_EQ(ptRow->tMembers[2].dwCode, 0u);
    EXPECT_EQ(ptRow->tProperties[0].nModOffset, 7);
    EXPECT_EQ(ptRow->tProperties[1].nModOffset, -1);
    EXPECT_EQ(ptRow->tProperties[22].nModOffset, 7);
    EXPECT_EQ(ptRow->tProperties[24].nModOffset, 113);
    DataTablesFreeSetItemMods();
}

TEST(ItemModTables, GemsResolveTheFirstNumModsOfEachGroup) {
    std::string sText = "name\tcode\tnummods";
    for (const char* szGroup : {"weapon", "helm", "shield"}) {
        for (int n = 1; n <= 3; ++n) {
            // Forms the column names group by group, for example "weaponmod1code" and
            // "shieldmod3max".
            const std::string s = std::string(szGroup) + "mod" + std::to_string(n);
            sText += "\t" + s + "code\t" + s + "offset\t" + s + "min\t" + s + "max";
        }
    }
    sText += "\r\nG\tgcv\t2";
    for (int nGroup = 0; nGroup < 3; ++nGroup) {
        // Each group repeats the same three codes, and nummods 2 is applied to each group by
        // itself. "dm02" would resolve to 29, so the 44 read back shows that the third slot was
        // left alone.
        sText += "\tdm00\t0\t1\t2\tdm01\t0\t1\t2\tdm02\t44\t1\t2";
    }
    sText += "\r\n";
    DataTablesLoadGemItemMods(sBuf(sText), sLen(sText));
    const GEM_ITEM_MODS_STRUCT* ptRow = DataTablesGetGemItemMods(0);
    for (int nGroup = 0; nGroup < 3; ++nGroup) {
        EXPECT_EQ(ptRow->tProperties[nGroup][0].nModOffset, 28) << nGroup;
        EXPECT_EQ(ptRow->tProperties[nGroup][1].nModOffset, 27) << nGroup;
        EXPECT_EQ(ptRow->tProperties[nGroup][2].nModOffset, 44) << "outside the range: the file's offset";
    }
    DataTablesFreeGemItemMods();
}

TEST(ItemModTables, QualityRowsResolveTheirTwoSlots) {
    // In the first row nummods 1 leaves "junk" outside the range, so the load goes on and the
    // file's 6 stays. In the second row nummods 2 covers "ar01", and its 6 is replaced by 3.
    const std::string sText =
        "nummods\tmod1code\tmod1offset\tmod1min\tmod1max\tmod2code\tmod2offset\tmod2min\tmod2max\teffect1\teffect2\r\n"
        "1\tDM03\t0\t10\t20\tjunk\t6\t0\t0\tE1\tE2\r\n"
        "2\tar00\t0\t10\t20\tar01\t6\t0\t0\tE1\tE2\r\n";
    DataTablesLoadHiqualityItemMods(sBuf(sText), sLen(sText));
    EXPECT_EQ(DataTablesGetHiqualityItemMods(0)->tProperties[0].nModOffset, 30);
    EXPECT_EQ(DataTablesGetHiqualityItemMods(0)->tProperties[1].nModOffset, 6);
    EXPECT_EQ(DataTablesGetHiqualityItemMods(1)->tProperties[1].nModOffset, 3);
    EXPECT_STREQ(DataTablesGetHiqualityItemMods(1)->szEffect2, "E2");
    DataTablesFreeHiqualityItemMods();
}

/* ---- A table loaded over another ------------------------------------------------------ */

/* Each loader, given a table while it holds one, replaces it: the second
 * table's rows are the ones found, and the first table's blocks are gone. */
TEST(ItemModTables, ATableLoadedOverAnotherReplacesIt) {
    // The gamble loader keeps just the codes it finds among the items, so "swd" has to exist. Made
    // before the first block count, its own blocks are part of each count below.
    SmallItemBase tBase;
    // Gives each table the same three operations as plain function pointers. The lambdas capture
    // nothing, which is what lets them convert to such pointers.
    struct Case {
        const char* szName;
        std::string sFirst, sSecond;
        int nSecondCount;
        void (*pfnLoad)(const std::string&);
        void (*pfnFree)();
        int (*pfnCount)();
    };
    // Repeats one and the same row, since the test tells the two tables apart by their number of
    // rows or by one value.
    auto fnRows = [](const char* szHeader, const char* szRow, int nRows) {
        std::string s = szHeader;
        for (int i = 0; i < nRows; ++i) {
            s += szRow;
        }
        return s;
    };
    const std::string sName1 = fnRows("name\r\n", "A\r\n", 1), sName2 = fnRows("name\r\n", "A\r\n", 2);
    // Magic and rare get the same text for suffixes and prefixes, so their count is halved to
    // compare with 2. The stat cost table has NUM_STATS rows both times, so its last row's add
    // value takes the place of a count: 1 from the first table, 2 from the second.
    const Case atCases[] = {
        {"magic", sName1, sName2, 2,
         [](const std::string& s) { DataTablesLoadMagicItemMods(sBuf(s), sLen(s), sBuf(s), sLen(s)); },
         DataTablesFreeMagicItemMods, [] { return DataTablesGetMagicItemModsDesc()->nCount / 2; }},
        {"rare", sName1, sName2, 2,
         [](const std::string& s) { DataTablesLoadRareItemMods(sBuf(s), sLen(s), sBuf(s), sLen(s)); },
         DataTablesFreeRareItemMods, [] { return DataTablesGetRareItemModsDesc()->nCount / 2; }},
        {"unique", sName1, sName2, 2,
         [](const std::string& s) { DataTablesLoadUniqueItemMods(sBuf(s), sLen(s)); }, DataTablesFreeUniqueItemMods,
         [] { return DataTablesGetUniqueItemModsDesc()->nCount; }},
        {"set", sName1, sName2, 2,
         [](const std::string& s) { DataTablesLoadSetItemMods(sBuf(s), sLen(s)); }, DataTablesFreeSetItemMods,
         [] { return DataTablesGetSetItemModsDesc()->nCount; }},
        {"gems", fnRows("code\r\n", "gcv\r\n", 1), fnRows("code\r\n", "gcv\r\n", 2), 2,
         [](const std::string& s) { DataTablesLoadGemItemMods(sBuf(s), sLen(s)); }, DataTablesFreeGemItemMods,
         [] { return DataTablesGetGemItemModsDesc()->nCount; }},
        {"books", sName1, sName2, 2,
         [](const std::string& s) { DataTablesLoadBookItemMods(sBuf(s), sLen(s)); }, DataTablesFreeBookItemMods,
         [] { return DataTablesGetBookItemModsDesc()->nCount; }},
        {"qualityitems", fnRows("nummods\r\n", "0\r\n", 1), fnRows("nummods\r\n", "0\r\n", 2), 2,
         [](const std::string& s) { DataTablesLoadHiqualityItemMods(sBuf(s), sLen(s)); },
         DataTablesFreeHiqualityItemMods, [] { return DataTablesGetHiqualityItemModsDesc()->nCount; }},
        {"lowqualityitems", sName1, sName2, 2,
         [](const std::string& s) { DataTablesLoadLowQualityItemMods(sBuf(s), sLen(s)); },
         DataTablesFreeLowQualityItemMods, [] { return DataTablesGetLowQualityItemModsDesc()->nCount; }},
        {"itemratio", fnRows("Unique\r\n", "10\r\n", 1), fnRows("Unique\r\n", "10\r\n", 2), 2,
         [](const std::string& s) { DataTablesLoadItemRatio(sBuf(s), sLen(s)); }, DataTablesFreeItemRatio,
         [] { return DataTablesGetItemRatioDesc()->nCount; }},
        {"itemstatcost", fnRows("add\r\n", "1\r\n", NUM_STATS), fnRows("add\r\n", "2\r\n", NUM_STATS), 2,
         [](const std::string& s) { DataTablesLoadItemStatCost(sBuf(s), sLen(s)); }, DataTablesFreeItemStatCost,
         [] { return DataTablesGetItemStatCost(NUM_STATS - 1)->nAdd; }},
        {"gamble", fnRows("code\r\n", "swd\r\n", 1), fnRows("code\r\n", "swd\r\n", 2), 2,
         [](const std::string& s) { DataTablesLoadGamble(sBuf(s), sLen(s)); }, DataTablesFreeGamble,
         [] { return DataTablesGetGambleDesc()->nCount; }},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(t.szName);
        const uint32_t nBefore = TovikPoolGetLiveBlocks(nullptr);
        // The second table is loaded alone first, to learn how many blocks it needs by itself.
        t.pfnLoad(t.sSecond);
        const uint32_t nOneTable = TovikPoolGetLiveBlocks(nullptr);
        t.pfnFree();
        ASSERT_EQ(TovikPoolGetLiveBlocks(nullptr), nBefore);
        t.pfnLoad(t.sFirst);
        // No free comes between these two loads; the loader itself has to release the first table.
        t.pfnLoad(t.sSecond);
        EXPECT_EQ(t.pfnCount(), t.nSecondCount);
        EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), nOneTable) << "the first table is gone";
        t.pfnFree();
        // A single free must be enough after two loads.
        EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), nBefore);
    }
}

/* ---- Books ------------------------------------------------------------------------ */

TEST(ItemModTables, BooksMatchTheFirstSpellCodeOnly) {
    // The four rows cover two codes that match, one that the item table knows as a second code,
    // and one unknown. Their file values are small numbers, so a replaced value is easy to see.
    const std::string sText =
        "name\tscrollspellcode\tspelloffset\tskillscrolloffset\tskillbookoffset\r\n"
        "A\tisc\t9\t1\t2\r\nB\ttsc\t9\t1\t2\r\nC\tibk\t9\t1\t2\r\nD\tqqq\t9\t5\t6\r\n";
    DataTablesLoadBookItemMods(sBuf(sText), sLen(sText));
    struct Case {
        int nRow;
        int32_t nSpell, nScroll, nBook;
    };
    // "isc" and "tsc" have all three numbers replaced. For "ibk" and "qqq" the spell number
    // becomes -1 instead of the file's 9, while the scroll and book numbers stay as the file has
    // them.
    const Case atCases[] = {{0, 0, 217, 218}, {1, 3, 219, 220}, {2, -1, 1, 2}, {3, -1, 5, 6}};
    for (const Case& tCase : atCases) {
        const BOOK_ITEM_MODS_STRUCT* ptRow = DataTablesGetBookItemMods(tCase.nRow);
        EXPECT_EQ(ptRow->nSpellOffset, tCase.nSpell) << tCase.nRow;
        EXPECT_EQ(ptRow->nSkillScrollOffset, tCase.nScroll) << tCase.nRow;
        EXPECT_EQ(ptRow->nSkillBookOffset, tCase.nBook) << tCase.nRow;
    }
    DataTablesFreeBookItemMods();
}

/* ---- Gamble and item ratio ------------------------------------------------------- */

TEST(ItemModTables, GambleKeepsTheKnownCodesInFileOrder) {
    SmallItemBase tBase;
    // Five rows, of which "nop" is no item. It is dropped without leaving a gap, and "shd" stays
    // in twice.
    const std::string sGamble = "code\r\nshd\r\nnop\r\nrin\r\nswd\r\nshd\r\n";
    DataTablesLoadGamble(sBuf(sGamble), sLen(sGamble));
    const GAMBLE_DATA_TBL_DESC_STRUCT* ptDesc = DataTablesGetGambleDesc();
    ASSERT_EQ(ptDesc->nCount, 4);
    // With the small item table these are classes 3, 5, 0 and 3, in the order of the text and not
    // sorted.
    const int32_t anExpected[] = {DataTablesGetItemIndexByCode(sCode("shd")), DataTablesGetItemIndexByCode(sCode("rin")),
                                  DataTablesGetItemIndexByCode(sCode("swd")), DataTablesGetItemIndexByCode(sCode("shd"))};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ptDesc->ptItemMods[i], anExpected[i]) << i;
    }
    DataTablesFreeGamble();
    // The descriptor is not part of the freed rows, so the pointer taken before the free can still
    // be read.
    EXPECT_EQ(ptDesc->nCount, 0);
}

TEST(ItemModTables, TheItemRatioRowFollowsTheRatioTest) {
    // The lookup reads the item's own row to choose a ratio row, so the item table must be loaded
    // for the whole test.
    SmallItemBase tBase;
    const std::string sText = "Unique\tMagic\r\n10\t11\r\n20\t21\r\n";
    DataTablesLoadItemRatio(sBuf(sText), sLen(sText));
    /* Classes: 0 swd, 1 quest sword, 2 type 38, 3 shield, 4 other ubercode, 5 ring. */
    const int anRow[] = {1, 0, 0, 1, 0, 0};
    // Sword and shield use row 1. The quest sword, the type 38 weapon, the armour with another
    // ubercode and the ring each fall back to row 0.
    for (int nClass = 0; nClass < 6; ++nClass) {
        const ITEM_RATIO_STRUCT* ptRow = DataTablesGetItemRatio(nClass, 12345);
        ASSERT_NE(ptRow, nullptr);
        // The expected row is read back through its Unique value: 20 for row 1 and 10 for row 0.
        EXPECT_EQ(ptRow->nUnique, anRow[nClass] ? 20 : 10) << nClass;
    }
    DataTablesFreeItemRatio();
    /* A table of one row has no row 1. */
    const std::string sOne = "Unique\r\n10\r\n";
    DataTablesLoadItemRatio(sBuf(sOne), sLen(sOne));
    // The sword still asks for row 1, which this table lacks, and gets null instead of row 0. The
    // ring asks for row 0 and is served.
    EXPECT_EQ(DataTablesGetItemRatio(0, 0), nullptr);
    EXPECT_EQ(DataTablesGetItemRatio(5, 0)->nUnique, 10);
    DataTablesFreeItemRatio();
}

/* Each string id comes from its own field's key. */
TEST(ItemModTables, EachStringIdIsTheIdOfItsOwnKey) {
    quorltest::ScratchFolder tFolder;
    quorltest::ScopedMount tMount(tFolder.Path());
    tFolder.Write("DATA/LOCAL/keys.quorlstr",
                  datagen::MakeStringTableFromKeys({"Sn", "Sp", "S1", "S2", "S3", "S4", "S5", "S6", "Un", "E1", "E2",
                                                    "Lo", "Ms", "Mp", "Rs", "Rp", "Bk"}));
    ASSERT_EQ(QuorlLangLoad("DATA\\LOCAL\\keys.quorlstr"), 1);
    // Checks that the key exists before its id is used. Without that a key missing from the string
    // table could give the same id on both sides, and the comparison would pass for nothing.
    auto sId = [](const char* szKey) {
        const uint16_t wId = QuorlLangGetStringIndex(szKey);
        EXPECT_NE(wId, QUORLLANG_NO_STRING) << szKey;
        return wId;
    };
    const std::string sSets =
        "name\tprefix\titem1suffix\titem2suffix\titem3suffix\titem4suffix\titem5suffix\titem6suffix\r\n"
        "Sn\tSp\tS1\tS2\tS3\tS4\tS5\tS6\r\n";
    DataTablesLoadSetItemMods(sBuf(sSets), sLen(sSets));
    const SET_ITEM_MODS_STRUCT* ptSet = DataTablesGetSetItemMods(0);
    EXPECT_EQ(ptSet->wNameId, sId("Sn"));
    EXPECT_EQ(ptSet->wPrefixId, sId("Sp"));
    // The position matches the member, so a suffix id taken from a neighbour's column fails for
    // that member.
    const char* const aszSuffixes[SET_ITEM_MODS_NUM_MEMBERS] = {"S1", "S2", "S3", "S4", "S5", "S6"};
    for (int k = 0; k < SET_ITEM_MODS_NUM_MEMBERS; ++k) {
        EXPECT_EQ(ptSet->tMembers[k].wSuffixId, sId(aszSuffixes[k])) << k;
    }
    const std::string sUnique = "code\tname\r\nabc\tUn\r\n";
    DataTablesLoadUniqueItemMods(sBuf(sUnique), sLen(sUnique));
    EXPECT_EQ(DataTablesGetUniqueItemMods(0)->wStringId, sId("Un"));
    const std::string sQuality = "effect1\teffect2\r\nE1\tE2\r\n";
    DataTablesLoadHiqualityItemMods(sBuf(sQuality), sLen(sQuality));
    // The two effects have different keys, so an id copied from the wrong one shows.
    EXPECT_EQ(DataTablesGetHiqualityItemMods(0)->wEffect1Id, sId("E1"));
    EXPECT_EQ(DataTablesGetHiqualityItemMods(0)->wEffect2Id, sId("E2"));
    const std::string sLow = "Name\r\nLo\r\n";
    DataTablesLoadLowQualityItemMods(sBuf(sLow), sLen(sLow));
    EXPECT_EQ(DataTablesGetLowQualityItemMods(0)->wStringId, sId("Lo"));
    // Both rows have nummods 0 and empty codes, so there is nothing to resolve and the ids alone
    // matter.
    sLoadMagic("Ms\t0\t\t0\t0\t0\t\t0\t0\t0\t\t0\t0\t0\t1\r\n", "Mp\t0\t\t0\t0\t0\t\t0\t0\t0\t\t0\t0\t0\t1\r\n");
    EXPECT_EQ(DataTablesGetMagicItemMods(0)->wStringId, sId("Ms"));
    EXPECT_EQ(DataTablesGetMagicItemMods(1)->wStringId, sId("Mp"));
    const std::string sRareSuffixes = "name\r\nRs\r\n", sRarePrefixes = "name\r\nRp\r\n";
    DataTablesLoadRareItemMods(sBuf(sRareSuffixes), sLen(sRareSuffixes), sBuf(sRarePrefixes), sLen(sRarePrefixes));
    EXPECT_EQ(DataTablesGetRareItemMods(0)->wStringId, sId("Rs"));
    // One suffix row comes first, so the prefix is row 1, as in the magic table.
    EXPECT_EQ(DataTablesGetRareItemMods(1)->wStringId, sId("Rp"));
    const std::string sBooks = "name\r\nBk\r\n";
    DataTablesLoadBookItemMods(sBuf(sBooks), sLen(sBooks));
    EXPECT_EQ(DataTablesGetBookItemMods(0)->wStringId, sId("Bk"));
    // All seven tables loaded above are freed here, before the string table they took their ids
    // from is unloaded.
    DataTablesFreeSetItemMods();
    DataTablesFreeUniqueItemMods();
    DataTablesFreeHiqualityItemMods();
    DataTablesFreeLowQualityItemMods();
    DataTablesFreeMagicItemMods();
    DataTablesFreeRareItemMods();
    DataTablesFreeBookItemMods();
    QuorlLangUnload();
}

/* ---- Fatal cases ----------------------------------------------------------------- */

using ItemModTablesDeathTest = ::testing::Test;

TEST(ItemModTablesDeathTest, AnUnknownCodeInsideTheRangeStopsTheLoad) {
    // The unknown "zz99" stands in slot 2 with nummods 2. The same code in the same slot loads
    // without complaint when nummods is 1, as the resolution test shows, so it is the range that
    // makes it fatal.
    EXPECT_QUORL_FATAL_ASSERT(sLoadMagic("a\t2\tar00\t0\t1\t2\tzz99\t0\t0\t0\t\t0\t0\t0\t1\r\n",
                                         "b\t0\t\t0\t0\t0\t\t0\t0\t0\t\t0\t0\t0\t1\r\n"),
                              "fFound", kSource);
    // Repeats the check for a table without an offset column: nummods 1 puts "nope" inside the
    // range.
    const std::string sText = sUniqueTable({sUniqueRow(1, {"nope"})});
    EXPECT_QUORL_FATAL_ASSERT(DataTablesLoadUniqueItemMods(sBuf(sText), sLen(sText)), "fFound", kSource);
}

TEST(ItemModTablesDeathTest, ALookupAfterTheFreeEndsThroughItsAssertion) {
    sLoadMagic("a\t0\t\t0\t0\t0\t\t0\t0\t0\t\t0\t0\t0\t1\r\n", "b\t0\t\t0\t0\t0\t\t0\t0\t0\t\t0\t0\t0\t1\r\n");
    DataTablesFreeMagicItemMods();
    // The free kept a count of 2, so row 1 passes the bound and then meets the null row pointer.
    // Row 2 fails the bound and gives null before the pointer is looked at.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetMagicItemMods(1), "sgtMagicItemModsDataTblDesc.ptItemMods", kSource);
    EXPECT_EQ(DataTablesGetMagicItemMods(2), nullptr) << "the bound is tested first";
    // No properties and no codes, so the load has nothing to resolve and the test comes down to
    // the lookup after the free.
    const std::string sText = sUniqueTable({sUniqueRow(0, {})});
    DataTablesLoadUniqueItemMods(sBuf(sText), sLen(sText));
    DataTablesFreeUniqueItemMods();
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetUniqueItemMods(0), "sgtUniqueItemModsDataTblDesc.ptItemMods", kSource);
    const std::string sBooks = "name\r\nA\r\n";
    DataTablesLoadBookItemMods(sBuf(sBooks), sLen(sBooks));
    DataTablesFreeBookItemMods();
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetBookItemMods(0), "sgtBookItemModsDataTblDesc.ptItemMods", kSource);
}

/* The other descriptors name themselves the same way. */
TEST(ItemModTablesDeathTest, EveryDescriptorNamesItselfInItsAssertion) {
    // A single name column is enough for the rare, set and gem loaders. Columns the text lacks
    // read as empty or 0, so there is no unknown property code that could stop the load early.
    const std::string sName = "name\r\nA\r\n";
    DataTablesLoadRareItemMods(sBuf(sName), sLen(sName), sBuf(sName), sLen(sName));
    DataTablesFreeRareItemMods();
    // The same text is used for suffixes and prefixes, which makes two rows; row 1 is the prefix.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetRareItemMods(1), "sgtRareItemModsDataTblDesc.ptItemMods", kSource);
    DataTablesLoadSetItemMods(sBuf(sName), sLen(sName));
    DataTablesFreeSetItemMods();
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetSetItemMods(0), "sgtSetItemModsDataTblDesc.ptItemMods", kSource);
    DataTablesLoadGemItemMods(sBuf(sName), sLen(sName));
    DataTablesFreeGemItemMods();
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetGemItemMods(0), "sgtGemItemModsDataTblDesc.ptItemMods", kSource);
    const std::string sEffect = "effect1\r\nA\r\n";
    DataTablesLoadHiqualityItemMods(sBuf(sEffect), sLen(sEffect));
    DataTablesFreeHiqualityItemMods();
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetHiqualityItemMods(0), "sgtHiqualityItemModsDataTblDesc.ptItemMods",
                              kSource);
    const std::string sLow = "Name\r\nA\r\n";
    DataTablesLoadLowQualityItemMods(sBuf(sLow), sLen(sLow));
    DataTablesFreeLowQualityItemMods();
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetLowQualityItemMods(0), "sgtLowQualityItemModsDataTblDesc.ptItemMods",
                              kSource);
    // Choosing a ratio row needs the item's own row, so the item table has to be there for the
    // lookup to get as far as the ratio descriptor.
    SmallItemBase tBase;
    // Two rows, because class 0 is the sword and asks for row 1. With a single row it would get
    // null even from a loaded table.
    const std::string sRatio = "Unique\r\n10\r\n20\r\n";
    DataTablesLoadItemRatio(sBuf(sRatio), sLen(sRatio));
    DataTablesFreeItemRatio();
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetItemRatio(0, 0), "sgtItemRatioDataTblDesc.ptItemMods", kSource);
}

}  // namespace
