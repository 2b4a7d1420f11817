/* The item base table: three files into one array, the load-time numbers of
 * weapon and misc rows, localized names, the code lookup (duplicated codes
 * included), the getters' bounds, the table from the generated data set and
 * the loader's fatal checks. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "GeneratedColumns.h"
#include "DataGen.h"
#include "Excel/Excel.h"
#include "TableKit.h"
#include "Platform/QuorlLang.h"
#include "support/TestHost.h"

namespace {

// Loads weapon, armour and misc texts into one item array and checks what the loader derives:
// class ids, weapon groups, spell and gem numbers, localized names and the code lookup. A class id
// is the row's position in that array, so it depends on how many rows the files before it have.
// The fixture tests share one small table loaded in SetUp and freed in TearDown; the other tests
// load and free their own, or go through the manager. Rows and descriptor are global, so a test
// that loads has to free before the next one counts blocks or expects an absent table.
constexpr const char* kSource = "DATATBLS\\ItemBaseTbls";

// Packs a code the way the rows hold it: four bytes filled with blanks, copied whole into a
// number. So "a" becomes the letter and three blanks. The text may have at most four characters,
// since all of them are copied into a four-byte array.
uint32_t sCode(const char* szCode) {
    char acCode[4] = {' ', ' ', ' ', ' '};
    std::memcpy(acCode, szCode, std::strlen(szCode));
    uint32_t dwCode;
    std::memcpy(&dwCode, acCode, sizeof(dwCode));
    return dwCode;
}

// The order of the arguments is the order of the rows in the array: weapons, then armour, then
// misc.
void sLoad(const std::string& sWeapons, const std::string& sArmor, const std::string& sMisc) {
    DataTablesLoadItemStats(quorltest::MakeTableBuffer(sWeapons), static_cast<uint32_t>(sWeapons.size()),
                            quorltest::MakeTableBuffer(sArmor), static_cast<uint32_t>(sArmor.size()),
                            quorltest::MakeTableBuffer(sMisc), static_cast<uint32_t>(sMisc.size()));
}

/* Weapons 0..4, armour 5..6, misc 7..17. "dup" is weapon 3 and misc 15.
 * The misc file has no "group" column, the armour file no "spelloffset". */
const std::string kWeapons =
    "code\tgroup\tspelloffset\tgemoffset\tlevel\tmissiletype\tminac\r\n"
    "bow\tBow\t7\t\t-1\t65535\t-5\r\n"
    "swd\tsword\t\t9\t12\t3\t0\r\n"
    "xbw\tCROSSBOW\t\t\t0\t0\t0\r\n"
    "dup\tstaff\t\t\t0\t0\t0\r\n"
    "dgr\tdagger\t\t\t0\t0\t0\r\n";
// The first row names a weapon group on purpose. Groups are given to weapon rows alone, so the
// group test expects 0 for it.
const std::string kArmor =
    "code\tgroup\tgemoffset\r\n"
    "a\tbow\t4\r\n"
    "ab\t\t\r\n";
// The 5s and 3s are file values that the loader must replace, because misc rows get both numbers
// from their code. The text "dup" stands here a second time, as class 15.
const std::string kMisc =
    "code\tspelloffset\tgemoffset\r\n"
    "isc\t5\t5\r\n"
    "ibk\t5\t5\r\n"
    "tbk\t\t\r\n"
    "elx\t\t\r\n"
    "box\t\t\r\n"
    "mp5\t\t\r\n"
    "gcv\t\t\r\n"
    "skz\t\t\r\n"
    "dup\t\t\r\n"
    "xyz\t3\t3\r\n"
    "hp1\t\t\r\n";

class ItemBaseTables : public ::testing::Test {
protected:
    void SetUp() override { sLoad(kWeapons, kArmor, kMisc); }
    void TearDown() override { DataTablesFreeItemStats(); }
    // Gives null outside 0 to 17, so the tests that read through it stay within the 18 rows.
    static const ITEM_STATS_STRUCT* Row(int nClass) { return DataTablesGetItemStats(nClass); }
};

TEST_F(ItemBaseTables, OneArrayWeaponsThenArmorThenMisc) {
    const ITEM_STATS_DATA_TBL_DESC_STRUCT* ptDesc = DataTablesGetItemStatsDesc();
    EXPECT_EQ(ptDesc->nCount, 18u);
    EXPECT_EQ(ptDesc->ptWeaponStats, ptDesc->ptItemStats);
    // Five weapon rows and two armour rows put armour at +5 and misc at +7; with 11 misc rows the
    // count is 18.
    EXPECT_EQ(ptDesc->ptArmorStats, ptDesc->ptItemStats + 5);
    EXPECT_EQ(ptDesc->ptMiscStats, ptDesc->ptItemStats + 7);
    EXPECT_EQ(DataTablesGetItemIndexByCode(sCode("a")), 5) << "first armour row = weapon count";
    EXPECT_EQ(DataTablesGetItemIndexByCode(sCode("isc")), 7) << "first misc row = weapons + armour";
    EXPECT_EQ(DataTablesGetItemStats(5), ptDesc->ptArmorStats);
}

TEST_F(ItemBaseTables, NumbersKeepTheirWidths) {
    EXPECT_EQ(Row(0)->bLevel, 255) << "-1 in a byte field";
    EXPECT_EQ(Row(0)->wMissileType, 65535);
    // The armour class minimum keeps its sign, unlike the byte and word fields above, where -1
    // reads back as 255 and 65535 stays positive.
    EXPECT_EQ(Row(0)->nMinAc, -5);
    EXPECT_EQ(Row(1)->bLevel, 12);
    EXPECT_EQ(Row(5)->dwCode, sCode("a")) << "short codes are blank-filled";
}

TEST_F(ItemBaseTables, WeaponGroupsIgnoreCaseAndOnlyWeaponsGetThem) {
    struct Case {
        int nClass;
        uint8_t bGroup;
    };
    // "Bow" gives 5 and "CROSSBOW" gives 6 whatever their case. Sword's number is 0, the same as a
    // row without a group, so classes 5 to 7 rest on a 0 that means no group was set.
    const Case atCases[] = {{0, 5}, {1, 0}, {2, 6}, {3, 13}, {4, 12}, {5, 0}, {6, 0}, {7, 0}};
    for (const Case& t : atCases) {
        EXPECT_EQ(Row(t.nClass)->bWeaponGroup, t.bGroup) << t.nClass;
    }
}

TEST_F(ItemBaseTables, MiscRowsGetSpellAndGemNumbersOthersKeepTheirFiles) {
    struct Case {
        const char* szCode;
        int32_t nSpell, nGem;
    };
    // For misc rows the file's cells do not count: "isc" has 5 and 5 in its text but ends as 0 and
    // -1, and "tbk" has empty cells but ends as 3 and -1. A code found in neither conversion table
    // gets -1 twice, even where the file says 3, as for "xyz".
    const Case atCases[] = {
        {"bow", 7, 0},   {"swd", 0, 9},   {"a", 0, 4},      /* weapon and armour rows: their files */
        {"isc", 0, -1},  {"ibk", 0, -1},  {"tbk", 3, -1},   /* first and second codes */
        {"elx", 1, -1},  {"box", 12, -1}, {"mp5", 22, -1},  {"hp1", 13, -1},
        {"gcv", -1, 0},  {"skz", -1, 34}, {"xyz", -1, -1}, /* gems; in neither table */
    };
    for (const Case& t : atCases) {
        const ITEM_STATS_STRUCT* ptRow = DataTablesGetItemStatsByCode(sCode(t.szCode), nullptr);
        ASSERT_NE(ptRow, nullptr) << t.szCode;
        EXPECT_EQ(ptRow->nSpellOffset, t.nSpell) << t.szCode;
        EXPECT_EQ(ptRow->nGemOffset, t.nGem) << t.szCode;
    }
    // Read by class id, because a lookup of "dup" by code would find weapon row 3.
    EXPECT_EQ(Row(15)->nSpellOffset, -1) << "the later \"dup\" is a misc row all the same";
}

TEST_F(ItemBaseTables, CodeLookups) {
    // 99 is no class id of this table, so it shows whether the lookup wrote to the output.
    int nClass = 99;
    EXPECT_EQ(DataTablesGetItemStatsByCode(sCode("dup"), &nClass), Row(3)) << "the earlier of two rows";
    EXPECT_EQ(nClass, 3);
    EXPECT_EQ(DataTablesGetItemIndexByCode(sCode("dup")), 3);
    for (const char* szCode : {"bow", "dgr", "ab", "hp1"}) {
        const int nIndex = DataTablesGetItemIndexByCode(sCode(szCode));
        ASSERT_GE(nIndex, 0) << szCode;
        EXPECT_EQ(DataTablesGetItemStatsByCode(sCode(szCode), &nClass), Row(nIndex));
        EXPECT_EQ(nClass, nIndex);
        EXPECT_EQ(Row(nIndex)->dwCode, sCode(szCode));
    }
    // The loop above left a real class id here, so the marker is set again before the misses.
    nClass = 99;
    // An unknown code, a prefix of a known one, zero, and "bow" with its top byte cleared, which
    // on a little-endian machine is the blank in fourth place. The last one shows that the blank
    // is part of the key.
    for (uint32_t dwCode : {sCode("zzz"), sCode("bo"), uint32_t{0}, sCode("bow") & 0xFFFFFFu}) {
        EXPECT_EQ(DataTablesGetItemStatsByCode(dwCode, &nClass), nullptr) << dwCode;
        EXPECT_EQ(nClass, 99) << "nothing written";
        EXPECT_EQ(DataTablesGetItemIndexByCode(dwCode), -1) << dwCode;
    }
}

TEST_F(ItemBaseTables, IndexesOutOfRangeGiveNull) {
    // The second value is the lowest int, spelled as a subtraction because its positive literal
    // would not fit. 18 is the first index past the end.
    for (int nIndex : {-1, -0x7FFFFFFF - 1, 18, 0x7FFFFFFF}) {
        EXPECT_EQ(DataTablesGetItemStats(nIndex), nullptr) << nIndex;
    }
    EXPECT_NE(DataTablesGetItemStats(17), nullptr);
}

TEST(ItemBaseTablesFree, LookupsFindNothingAndTheCountStays) {
    sLoad(kWeapons, kArmor, kMisc);
    DataTablesFreeItemStats();
    EXPECT_EQ(DataTablesGetItemStatsDesc()->ptItemStats, nullptr);
    EXPECT_EQ(DataTablesGetItemStatsDesc()->ptArmorStats, nullptr) << "nothing points into the freed rows";
    EXPECT_EQ(DataTablesGetItemStatsDesc()->ptMiscStats, nullptr);
    EXPECT_EQ(DataTablesGetItemStatsDesc()->nCount, 18u);
    EXPECT_EQ(DataTablesGetItemIndexByCode(sCode("bow")), -1);
    // The kept count still bounds the index, so 18 gives null. An index below the count goes on to
    // the row pointer and ends in an assertion, which the last test covers.
    EXPECT_EQ(DataTablesGetItemStats(18), nullptr);
    DataTablesFreeItemStats(); /* twice is harmless */
    EXPECT_EQ(DataTablesEchoValue(-123), -123);
}

/* A table loaded over one already held replaces it: the second table's
 * codes find its own rows and class ids, codes only the first had find
 * nothing, and no block of the first stays behind. */
TEST(ItemBaseTablesReload, ATableLoadedOverAnotherReplacesIt) {
    const uint32_t nBefore = TovikPoolGetLiveBlocks(nullptr);
    const std::string sWeapons = "code\r\nswd\r\ndup\r\n";
    const std::string sArmor = "code\r\ncap\r\n";
    const std::string sMisc = "code\r\nhp1\r\n";
    sLoad(sWeapons, sArmor, sMisc);
    // The small table measured by itself from a clean pool; the reload below must come out at the
    // same number.
    const uint32_t nOneTable = TovikPoolGetLiveBlocks(nullptr);
    DataTablesFreeItemStats();
    ASSERT_EQ(TovikPoolGetLiveBlocks(nullptr), nBefore);

    // The larger table goes first, 18 rows against 4, and it has codes the second lacks, so
    // leftovers would show both in the block count and in the lookups.
    sLoad(kWeapons, kArmor, kMisc);
    sLoad(sWeapons, sArmor, sMisc);
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), nOneTable) << "the first table's rows and code tree are gone";
    const ITEM_STATS_DATA_TBL_DESC_STRUCT* ptDesc = DataTablesGetItemStatsDesc();
    EXPECT_EQ(ptDesc->nCount, 4u);
    // "swd" moves from class 1 to 0, "dup" from 3 to 1 and "hp1" from 17 to 3. The codes marked -1
    // were in the first table alone.
    const struct {
        const char* szCode;
        int nClass;
    } atCases[] = {{"swd", 0}, {"dup", 1}, {"cap", 2}, {"hp1", 3}, {"bow", -1}, {"isc", -1}, {"ab", -1}};
    for (const auto& t : atCases) {
        int nClass = 99;
        const ITEM_STATS_STRUCT* ptRow = DataTablesGetItemStatsByCode(sCode(t.szCode), &nClass);
        EXPECT_EQ(DataTablesGetItemIndexByCode(sCode(t.szCode)), t.nClass) << t.szCode;
        EXPECT_EQ(ptRow, t.nClass < 0 ? nullptr : ptDesc->ptItemStats + t.nClass) << t.szCode;
        // A miss leaves the marker 99 untouched.
        EXPECT_EQ(nClass, t.nClass < 0 ? 99 : t.nClass) << t.szCode;
    }
    DataTablesFreeItemStats();
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), nBefore) << "one free releases everything";
}

TEST(ItemBaseTablesNames, LocalizedByTheCodeWithoutBlanksAndAlwaysTerminated) {
    quorltest::ScratchFolder tFolder;
    // 70 characters, longer than the 63 a row can hold beside its terminator.
    const std::u16string sLong(70, u'x');
    tFolder.Write("DATA/LOCAL/items.quorlstr",
                  datagen::MakeStringTable({{"a", u"Axe", 1}, {"ab", u"Abbey", 2}, {"bow", sLong, 3}}));
    quorltest::ScopedMount tMount(tFolder.Path());
    // Loaded ahead of the item rows, so the keys are there when the rows take their names.
    ASSERT_EQ(QuorlLangLoad("DATA\\LOCAL\\items.quorlstr"), 1);
    sLoad(kWeapons, kArmor, kMisc);
    // Reads through the lookup's result without a null test, so it may be called just for codes
    // that are in the loaded table.
    auto fnName = [](const char* szCode) {
        return std::u16string(DataTablesGetItemStatsByCode(sCode(szCode), nullptr)->wszName);
    };
    EXPECT_EQ(fnName("a"), u"Axe");
    EXPECT_EQ(fnName("ab"), u"Abbey");
    EXPECT_EQ(fnName("bow"), std::u16string(63, u'x')) << "cut to 63 and terminated";
    EXPECT_EQ(fnName("isc"), u"") << "a key the table lacks";
    DataTablesFreeItemStats();
    QuorlLangUnload();
}

TEST(ItemBaseTablesDataSet, LoadsWithTheManager) {
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    DataTablesLoadAll(nullptr, 0, 0);
    const ITEM_STATS_DATA_TBL_DESC_STRUCT* ptDesc = DataTablesGetItemStatsDesc();
    // The expected counts come from the generator's own code lists, so the data set can grow
    // without a change here.
    const int nWeapons = static_cast<int>(datagen::WeaponCodes().size());
    const int nArmor = static_cast<int>(datagen::ArmorCodes().size());
    const int nMisc = static_cast<int>(datagen::MiscCodes().size());
    ASSERT_EQ(ptDesc->nCount, static_cast<uint32_t>(nWeapons + nArmor + nMisc));
    EXPECT_EQ(ptDesc->ptArmorStats - ptDesc->ptItemStats, nWeapons);
    EXPECT_EQ(ptDesc->ptMiscStats - ptDesc->ptItemStats, nWeapons + nArmor);
    for (int nClass = 0; nClass < static_cast<int>(ptDesc->nCount); ++nClass) {
        const ITEM_STATS_STRUCT* ptRow = DataTablesGetItemStats(nClass);
        // This also shows the data set has no duplicated code, since a duplicate would find the
        // earlier row.
        ASSERT_EQ(DataTablesGetItemIndexByCode(ptRow->dwCode), nClass) << "every code finds its row";
        EXPECT_NE(ptRow->wszName[0], 0) << nClass;
        EXPECT_LT(ptRow->bType, 44) << nClass;
    }
    struct Case {
        const char* szCode;
        int nGroup, nSpell, nGem;
    };
    const Case atCases[] = {{"lbb", 5, -1, -1}, {"sbw", 5, -1, -1}, {"wnd", 0, -1, -1}, {"hal", 9, -1, -1},
                            {"ibk", 0, 0, -1},  {"tbk", 0, 3, -1},  {"gpy", 0, -1, 29}, {"gld", 0, -1, -1}};
    for (const Case& t : atCases) {
        const ITEM_STATS_STRUCT* ptRow = DataTablesGetItemStatsByCode(sCode(t.szCode), nullptr);
        ASSERT_NE(ptRow, nullptr) << t.szCode;
        EXPECT_EQ(ptRow->bWeaponGroup, t.nGroup) << t.szCode;
        // Weapon and armour rows keep their file's spell and gem numbers, so the -1 entries of a
        // case such as "lbb" are not compared.
        if (ptRow >= ptDesc->ptMiscStats) {
            EXPECT_EQ(ptRow->nSpellOffset, t.nSpell) << t.szCode;
            EXPECT_EQ(ptRow->nGemOffset, t.nGem) << t.szCode;
        }
    }
    EXPECT_EQ(std::u16string(DataTablesGetItemStatsByCode(sCode("hax"), nullptr)->wszName), u"Item hax");
    EXPECT_EQ(std::u16string(DataTablesGetItemStatsByCode(sCode("box"), nullptr)->wszName).size(), 63u);
    const int nHdm = DataTablesGetItemIndexByCode(sCode("hdm"));
    EXPECT_TRUE(nHdm >= nWeapons && nHdm < nWeapons + nArmor) << "the preset item code is an armour row";
    DataTablesFreeAll();
    EXPECT_EQ(DataTablesGetItemIndexByCode(sCode("lbb")), -1);
}

TEST(ItemBaseTablesDataSet, EveryFileHasEveryColumnTheLoaderReads) {
    for (const char* szTable : {"weapons", "armor", "misc"}) {
        // One field list reads all three files, so each header must carry the full 173 columns,
        // whether or not they matter for that kind of item.
        EXPECT_EQ(tabletest::ExpectGeneratedColumns(szTable, DataTablesGetItemStatsFields()), 173);
    }
}

using ItemBaseTablesDeathTest = ::testing::Test;

TEST(ItemBaseTablesDeathTest, CompiledInTablesMustHaveTheirRowCounts) {
    struct Case {
        // Points at the live size variable, so that the load sees the changed value.
        int* pnSize;
        const char* szText;
    };
    const Case atCases[] = {
        {&sgnWeaponGroupTblSize, "sgnWeaponGroupTblSize == NUM_WEAPON_GROUPS"},
        {&sgnSpellFuncConversionTblSize, "sgnSpellFuncConversionTblSize == NUM_SPELLFUNCOFFSETS"},
        {&sgnGemConversionTblSize, "sgnGemConversionTblSize == NUM_GEMOFFSETS"},
    };
    for (const Case& t : atCases) {
        // The size is lowered inside the checked block, together with the load, so that it belongs
        // to the run that ends in the assertion and the next case starts from whole sizes.
        EXPECT_QUORL_FATAL_ASSERT(
            {
                *t.pnSize -= 1;
                sLoad(kWeapons, kArmor, kMisc);
            },
            t.szText, kSource);
    }
}

TEST(ItemBaseTablesDeathTest, ARowAfterTheFreeEndsTheProcess) {
    sLoad(kWeapons, kArmor, kMisc);
    DataTablesFreeItemStats();
    // Both ends of the old range pass the bound, because the count outlives the rows, and then
    // stop on the null row pointer.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetItemStats(0), "sgtItemStatsDataTblDesc.ptItemStats", kSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetItemStats(17), "sgtItemStatsDataTblDesc.ptItemStats", kSource);
}

}  // namespace
