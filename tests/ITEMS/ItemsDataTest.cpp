/* The item record: what creation leaves in it, the guarded accessors' notes
 * and neutral values, the strict accessors' fatal checks, the host-id and
 * flag rules, the name bound and the release. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "ITEMS/Items.h"
#include "ItemsFixture.h"
#include "RANDOM/Random.h"
#include "support/TestHost.h"

namespace {

using itemstest::ItemWorld;
using itemstest::kItemsSource;

/* A record as creation must leave it: all zero, nHostIndex -1. */
TEST(ItemsDataTest, InitZeroesTheRecordAndLeavesTheSeedUnseeded) {
    ItemWorld tWorld;
    // AddUnit makes the item unit without a record, so what is compared below comes from
    // ITEMSDataInit alone. Other tests use AddItem, which returns an item that already has one.
    UNIT_STRUCT* hItem = tWorld.AddUnit(UNIT_ITEM);
    ITEMSDataInit(tWorld.Pool(), hItem);
    ITEMDATA_STRUCT tExpected;
    // Filling with memset also zeroes any padding, which matters because the records are compared
    // as raw bytes.
    std::memset(&tExpected, 0, sizeof(tExpected));
    tExpected.nHostIndex = -1;
    ASSERT_NE(hItem->uTypeData.ptItemData, nullptr);
    EXPECT_EQ(std::memcmp(hItem->uTypeData.ptItemData, &tExpected, sizeof(tExpected)), 0);
    /* {0, 0} draws 0 forever; the host seeds the item. */
    SEED_STRUCT* hRand = ITEMSDataGetHRand(hItem);
    // The accessor must return the address of the seed inside the record, not a copy; otherwise
    // draws would not advance the item's own sequence.
    ASSERT_EQ(hRand, &hItem->uTypeData.ptItemData->tSeed);
    EXPECT_EQ(RandomNext(hRand), 0u);
    // A new affix entry is 0, which is a valid row index, so code that wants an empty entry has to
    // write -1 itself.
    EXPECT_EQ(ITEMSDataGetAffixA(hItem, 2), 0);
    EXPECT_EQ(ITEMSDataGetHostIndex(hItem), -1);
}

TEST(ItemsDataTest, ResetGivesTheDefaultSeedAndTheSameDrawsEveryTime) {
    ItemWorld tWorld;
    UNIT_STRUCT* hItem = tWorld.AddItem(0);
    std::vector<uint32_t> vFirst;
    for (int nRun = 0; nRun < 2; ++nRun) {
        // On the second run the seed has already moved by four draws, so equal sequences show that
        // the reset replaces the state and does not depend on what came before.
        ITEMSDataResetHRand(hItem);
        EXPECT_EQ(hItem->uTypeData.ptItemData->tSeed.dwLow, RANDOM_DEFAULT_LOW);
        EXPECT_EQ(hItem->uTypeData.ptItemData->tSeed.dwHigh, RANDOM_DEFAULT_HIGH);
        std::vector<uint32_t> vDraws;
        for (int i = 0; i < 4; ++i) {
            vDraws.push_back(RandomNumber(ITEMSDataGetHRand(hItem), 1000));
        }
        if (nRun == 0) {
            vFirst = vDraws;
        } else {
            EXPECT_EQ(vDraws, vFirst);
        }
    }
}

/* Every setter lands in its own field and its getter reads that field: a
 * distinct value each, then the record compared whole. */
TEST(ItemsDataTest, EachAccessorPairOwnsItsField) {
    ItemWorld tWorld;
    UNIT_STRUCT* hItem = tWorld.AddItem(0);
    // From here each field gets its own value, so two setters that shared a field, or a getter
    // that read its neighbour, would show a wrong number.
    ITEMSDataSetQuality(hItem, ITEM_QUALITY_RARE);
    ITEMSDataSetBodyLocation(hItem, 4);
    ITEMSDataSetPage(hItem, 3);
    ITEMSDataSetHostByte1(hItem, 11);
    ITEMSDataSetHostByte2(hItem, 12);
    ITEMSDataSetNameByte(hItem, 13);
    ITEMSDataSetHostByte3(hItem, 14);
    ITEMSDataSetPlayerName(hItem, "Ilsa");
    ITEMSDataSetHostIdA(hItem, 21);
    ITEMSDataSetHostIdB(hItem, 22);
    ITEMSDataSetFileIndex(hItem, 23);
    ITEMSDataSetRareAffix1(hItem, 24);
    ITEMSDataSetRareAffix2(hItem, 25);
    for (int32_t i = 0; i < ITEMDATA_NUM_AFFIXES; ++i) {
        // The A entries get 30 to 32 and the B entries 40 to 42, so neither a swapped array nor a
        // shifted index can go unnoticed.
        ITEMSDataSetAffixA(hItem, 30 + i, i);
        ITEMSDataSetAffixB(hItem, 40 + i, i);
    }
    ITEMSDataSetLevelId(hItem, 50);
    ITEMSDataSetHostIndex(hItem, 51);
    ITEMSDataSetHostValue(hItem, 0xDEADBEEFu);
    ITEMSDataSetCmdFlag(hItem, 0x81u, 1);
    ITEMSDataSetFlag(hItem, ITEMFLAG_IDENTIFIED | ITEMFLAG_NAMED_SAVE, 1);

    // The values follow the order of the fields in the structure, so a reordered or added field
    // has to be matched here. The {0, 0} is the seed, which no setter touched, and the unused end
    // of the name is zero.
    const ITEMDATA_STRUCT tExpected = {ITEM_QUALITY_RARE, 4,  3,  11, 12,           13,          14,
                                       "Ilsa",            21, 22, 23, 24,           25,          {30, 31, 32},
                                       {40, 41, 42},      50, 51, {0, 0},           0xDEADBEEFu, 0x81u,
                                       ITEMFLAG_IDENTIFIED | ITEMFLAG_NAMED_SAVE};
    // Comparing the whole record catches a setter that also writes outside its field, which
    // reading the values back one by one could miss.
    EXPECT_EQ(std::memcmp(hItem->uTypeData.ptItemData, &tExpected, sizeof(tExpected)), 0);

    EXPECT_EQ(ITEMSDataGetQuality(hItem), ITEM_QUALITY_RARE);
    EXPECT_EQ(ITEMSDataGetBodyLocation(hItem), 4);
    EXPECT_EQ(ITEMSDataGetPage(hItem), 3);
    EXPECT_EQ(ITEMSDataGetHostByte1(hItem), 11);
    EXPECT_EQ(ITEMSDataGetHostByte2(hItem), 12);
    EXPECT_EQ(ITEMSDataGetNameByte(hItem), 13);
    EXPECT_EQ(ITEMSDataGetHostByte3(hItem), 14);
    EXPECT_STREQ(ITEMSDataGetPlayerName(hItem), "Ilsa");
    EXPECT_EQ(ITEMSDataGetHostIdA(hItem), 21);
    EXPECT_EQ(ITEMSDataGetHostIdB(hItem), 22);
    EXPECT_EQ(ITEMSDataGetFileIndex(hItem), 23);
    EXPECT_EQ(ITEMSDataGetRareAffix1(hItem), 24);
    EXPECT_EQ(ITEMSDataGetRareAffix2(hItem), 25);
    for (int32_t i = 0; i < ITEMDATA_NUM_AFFIXES; ++i) {
        EXPECT_EQ(ITEMSDataGetAffixA(hItem, i), 30 + i);
        EXPECT_EQ(ITEMSDataGetAffixB(hItem, i), 40 + i);
    }
    EXPECT_EQ(ITEMSDataGetLevelId(hItem), 50);
    EXPECT_EQ(ITEMSDataGetHostIndex(hItem), 51);
    EXPECT_EQ(ITEMSDataGetHostValue(hItem), 0xDEADBEEFu);
    EXPECT_EQ(ITEMSDataGetCmdFlags(hItem), 0x81u);
    EXPECT_EQ(ITEMSDataGetFlags(hItem), ITEMFLAG_IDENTIFIED | ITEMFLAG_NAMED_SAVE);
}

TEST(ItemsDataTest, HostIdsMapOnly0xFFFFToMinusOne) {
    struct CASE {
        int32_t nGiven;
        int32_t nStored;
    };
    // Only the exact value 0xFFFF is mapped. 0x1FFFF has the same low 16 bits and must stay as it
    // is, so the comparison has to use the full 32 bits, before any narrowing.
    const CASE atCases[] = {{0xFFFF, -1}, {0xFFFE, 0xFFFE}, {-1, -1}, {0x1FFFF, 0x1FFFF}, {0, 0}};
    ItemWorld tWorld;
    UNIT_STRUCT* hItem = tWorld.AddItem(0);
    for (const CASE& tCase : atCases) {
        ITEMSDataSetHostIdA(hItem, tCase.nGiven);
        ITEMSDataSetHostIdB(hItem, tCase.nGiven);
        EXPECT_EQ(ITEMSDataGetHostIdA(hItem), tCase.nStored) << tCase.nGiven;
        EXPECT_EQ(ITEMSDataGetHostIdB(hItem), tCase.nStored) << tCase.nGiven;
    }
}

TEST(ItemsDataTest, ClearingAMaskClearsEveryBitOfItAndNothingElse) {
    ItemWorld tWorld;
    UNIT_STRUCT* hItem = tWorld.AddItem(0);
    ITEMSDataSetFlag(hItem, 0x1F3u, 1);
    // Clearing takes out the whole mask and keeps the rest: 0x1F3 without 0x30 is 0x1C3.
    ITEMSDataSetFlag(hItem, 0x30u, 0);
    EXPECT_EQ(ITEMSDataGetFlags(hItem), 0x1C3u);
    // The test returns the matching bits and not 1: 0x1C3 and 0x0F share 0x03. Callers should
    // compare with 0, not with 1.
    EXPECT_EQ(ITEMSDataTestFlags(hItem, 0x0Fu), 0x03u);
    ITEMSDataSetCmdFlag(hItem, 0xF0u, 1);
    ITEMSDataSetCmdFlag(hItem, 0x30u, 0);
    EXPECT_EQ(ITEMSDataGetCmdFlags(hItem), 0xC0u);
    EXPECT_EQ(ITEMSDataTestCmdFlags(hItem, 0x80u), 0x80u);

    uint32_t dwWord = 0x0Fu;
    // The same rule on a bare word: 0x0F with 0x30 set is 0x3F, and clearing 0x11 from that leaves
    // 0x2E. Bit 0x01 goes although it was set from the start.
    ITEMSSetFlagMask(&dwWord, 0x30u, 1);
    EXPECT_EQ(dwWord, 0x3Fu);
    ITEMSSetFlagMask(&dwWord, 0x11u, 0);
    EXPECT_EQ(dwWord, 0x2Eu);
    EXPECT_EQ(ITEMSTestFlagMask(dwWord, 0x0Cu), 0x0Cu);
}

TEST(ItemsDataTest, NameIsCutAfter17CharactersAndAlwaysTerminated) {
    struct CASE {
        const char* szGiven;
        const char* szKept;
    };
    // The third name has exactly 17 characters and is kept whole; the fourth has 26 and loses
    // everything from R on. The null case comes after a long name on the same item, so it has to
    // empty the field and not just leave it.
    const CASE atCases[] = {{"", ""},
                            {"Ilsa", "Ilsa"},
                            {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ"},
                            {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQ"},
                            {nullptr, ""}};
    ItemWorld tWorld;
    UNIT_STRUCT* hItem = tWorld.AddItem(0);
    for (const CASE& tCase : atCases) {
        ITEMSDataSetPlayerName(hItem, tCase.szGiven);
        EXPECT_STREQ(ITEMSDataGetPlayerName(hItem), tCase.szKept);
    }
    /* The byte after the name is the first of nHostIdA, left alone. */
    ITEMSDataSetHostIdA(hItem, 0x7F7F7F7F);
    // Every byte of the id is 0x7F, so a terminator written one place too far would turn one of
    // them into 0 and change the value read below.
    ITEMSDataSetPlayerName(hItem, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(ITEMSDataGetHostIdA(hItem), 0x7F7F7F7F);
}

/* The guarded accessors on a null unit and on a monster: the neutral value
 * and the note of their own name, with this file and a line. */
TEST(ItemsDataTest, GuardedAccessorsWriteTheirNoteAndGiveTheNeutralValue) {
    // The results are widened to 64 bits so that signed values such as -1 and unsigned flag words
    // fit one column; the seed pointer is reduced to 1 or 0.
    struct CASE {
        const char* szName;
        std::function<int64_t(UNIT_STRUCT*)> pfnCall;
        int64_t nNeutral;
    };
    // The neutral value is not always 0: the page gives 0xFF and the level id -1. Code that calls
    // these on a doubtful unit has to know which value means nothing was read.
    const std::vector<CASE> vCases = {
        {"ITEMSDataGetBodyLocation", [](UNIT_STRUCT* h) { return int64_t{ITEMSDataGetBodyLocation(h)}; }, 0},
        {"ITEMSDataGetPage", [](UNIT_STRUCT* h) { return int64_t{ITEMSDataGetPage(h)}; }, 0xFF},
        {"ITEMSDataGetLevelId", [](UNIT_STRUCT* h) { return int64_t{ITEMSDataGetLevelId(h)}; }, -1},
        {"ITEMSDataGetHRand", [](UNIT_STRUCT* h) { return ITEMSDataGetHRand(h) ? int64_t{1} : int64_t{0}; }, 0},
        {"ITEMSDataTestFlags", [](UNIT_STRUCT* h) { return int64_t{ITEMSDataTestFlags(h, 0xFFFFFFFFu)}; }, 0},
        {"ITEMSDataTestCmdFlags", [](UNIT_STRUCT* h) { return int64_t{ITEMSDataTestCmdFlags(h, 0xFFFFFFFFu)}; }, 0},
    };
    ItemWorld tWorld;
    UNIT_STRUCT* hMonster = tWorld.AddUnit(UNIT_MONSTER);
    // The monster's slot is made non-null, pointing into the monster itself, so a guard that only
    // looked for a missing record would go on and read it. The unit type has to be checked.
    hMonster->uTypeData.ptItemData = reinterpret_cast<ITEMDATA_STRUCT*>(&hMonster->tHostMark);
    for (const CASE& tCase : vCases) {
        for (UNIT_STRUCT* hUnit : {static_cast<UNIT_STRUCT*>(nullptr), hMonster}) {
            // The match below takes the complete trace, so each call needs its own capture and
            // must write exactly one note.
            quorltest::ReportCapture tCapture;
            EXPECT_EQ(tCase.pfnCall(hUnit), tCase.nNeutral) << tCase.szName;
            const std::string sExpected = std::string(" ----- BRAO NOTE: Would have crashed, see code at ") +
                                          tCase.szName + ". From FILE: " + quorltest::EscapeRegex(kItemsSource) +
                                          "  LINE: [0-9]+";
            EXPECT_TRUE(std::regex_match(tCapture.Traces(), std::regex(sExpected)))
                << tCase.szName << ": " << tCapture.Traces();
        }
    }
}

TEST(ItemsDataDeathTest, StrictAccessorsStopOnANullAMonsterAndAMissingRecord) {
    ItemWorld tWorld;
    UNIT_STRUCT* hMonster = tWorld.AddUnit(UNIT_MONSTER);
    // An item unit without a record: it passes the null and type checks and fails only at the last
    // one.
    UNIT_STRUCT* hBare = tWorld.AddUnit(UNIT_ITEM);
    struct CASE {
        UNIT_STRUCT* hUnit;
        const char* szExpression;
    };
    // The rows follow the order of the checks: unit present, unit is an item, record present. Each
    // stops with its own text, so the report tells which precondition was broken.
    const CASE atCases[] = {{nullptr, "hItem"},
                            {hMonster, "UnitGetType(hItem) == UNIT_ITEM"},
                            {hBare, "ptItemData"}};
    for (const CASE& tCase : atCases) {
        EXPECT_QUORL_FATAL_ASSERT(ITEMSDataSetBodyLocation(tCase.hUnit, 1), tCase.szExpression, kItemsSource);
        EXPECT_QUORL_FATAL_ASSERT(ITEMSDataSetFlag(tCase.hUnit, 1, 1), tCase.szExpression, kItemsSource);
        EXPECT_QUORL_FATAL_ASSERT(ITEMSDataGetPlayerName(tCase.hUnit), tCase.szExpression, kItemsSource);
        EXPECT_QUORL_FATAL_ASSERT(ITEMSDataResetHRand(tCase.hUnit), tCase.szExpression, kItemsSource);
    }
    /* A guarded accessor still needs the record of an item. */
    EXPECT_QUORL_FATAL_ASSERT(ITEMSDataGetPage(hBare), "ptItemData", kItemsSource);
    // The guard covers only a null or wrong unit. An item whose record is missing is fatal here
    // too, with no note and no neutral value.
    EXPECT_QUORL_FATAL_ASSERT(ITEMSDataTestFlags(hBare, 1), "ptItemData", kItemsSource);
}

TEST(ItemsDataDeathTest, InitAndReleaseWriteTheirNoteThenStop) {
    ItemWorld tWorld;
    UNIT_STRUCT* hMonster = tWorld.AddUnit(UNIT_MONSTER);
    // These two write the same note as the guarded accessors but do not return afterwards, so a
    // caller cannot go on with an item that has no record.
    EXPECT_QUORL_FATAL_ASSERT(ITEMSDataInit(tWorld.Pool(), nullptr), "hItem", kItemsSource);
    EXPECT_QUORL_FATAL_ASSERT(ITEMSDataInit(tWorld.Pool(), hMonster), "UnitGetType(hItem) == UNIT_ITEM",
                              kItemsSource);
    EXPECT_QUORL_FATAL_ASSERT(ITEMSDataRelease(tWorld.Pool(), nullptr), "hItem", kItemsSource);
    EXPECT_QUORL_FATAL_ASSERT(ITEMSDataRelease(tWorld.Pool(), hMonster), "UnitGetType(hItem) == UNIT_ITEM",
                              kItemsSource);
    /* The note comes first. */
    EXPECT_EXIT(ITEMSDataInit(tWorld.Pool(), hMonster), ::testing::ExitedWithCode(255),
                "see code at ITEMSDataInit\\. From FILE: ITEMS\\\\Items  LINE: [0-9]+(.|\n)*UnitGetType");
    // The pattern wants the note before the assert text. The group (.|\n)* lets it run across the
    // line breaks between them, and the process has to end with code 255.
    EXPECT_EXIT(ITEMSDataRelease(tWorld.Pool(), nullptr), ::testing::ExitedWithCode(255),
                "see code at ITEMSDataRelease\\. From FILE: ITEMS\\\\Items  LINE: [0-9]+(.|\n)*hItem");
}

TEST(ItemsDataDeathTest, LevelIdZeroIsFatalOnBothSides) {
    ItemWorld tWorld;
    UNIT_STRUCT* hItem = tWorld.AddUnit(UNIT_ITEM);
    // A new record has level id 0, so reading it is fatal until the host has set one. The setter
    // refuses 0 as well, so a set id cannot return to that state.
    ITEMSDataInit(tWorld.Pool(), hItem);
    EXPECT_QUORL_FATAL_ASSERT(ITEMSDataGetLevelId(hItem), "ptItemData->nLevelId != 0", kItemsSource);
    EXPECT_QUORL_FATAL_ASSERT(ITEMSDataSetLevelId(hItem, 0), "nLevelId != 0", kItemsSource);
}

TEST(ItemsDataDeathTest, AffixIndexOutsideTheThreeEntriesIsFatal) {
    ItemWorld tWorld;
    UNIT_STRUCT* hItem = tWorld.AddItem(0);
    // One below the first entry and one past the last. The loop checks a setter of the A entries
    // and a getter of the B entries, so both arrays and both directions are touched.
    for (int32_t nIndex : {-1, 3}) {
        EXPECT_QUORL_FATAL_ASSERT(ITEMSDataSetAffixA(hItem, 1, nIndex), "nIndex >= 0 && nIndex < 3", kItemsSource);
        EXPECT_QUORL_FATAL_ASSERT(ITEMSDataGetAffixB(hItem, nIndex), "nIndex >= 0 && nIndex < 3", kItemsSource);
    }
}

/* The released record is gone from the unit: a late accessor stops on the
 * missing record instead of reading freed memory. */
TEST(ItemsDataDeathTest, ReleaseFreesTheRecordAndClearsTheSlot) {
    ItemWorld tWorld;
    UNIT_STRUCT* hItem = tWorld.AddItem(0);
    // Taken while the record is still alive, so the release must lower the count by exactly one
    // block.
    const uint32_t nLive = TovikPoolGetLiveBlocks(tWorld.Pool());
    ITEMSDataRelease(tWorld.Pool(), hItem);
    EXPECT_EQ(TovikPoolGetLiveBlocks(tWorld.Pool()), nLive - 1);
    // The slot has to be cleared by the release itself, since the unit lives on and the strict
    // accessors recognise a missing record only by a null pointer.
    EXPECT_EQ(hItem->uTypeData.ptItemData, nullptr);
    EXPECT_QUORL_FATAL_ASSERT(ITEMSDataGetQuality(hItem), "ptItemData", kItemsSource);
}

}  // namespace
