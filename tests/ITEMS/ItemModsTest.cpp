/* Item mods: the rolls and their draws, each handler family, removal, set
 * stages and bonuses, gem groups, the superior rows' base reset, the
 * dispatch table against the mod codes, the affix tests, the variant pick
 * and the item skills, and the fatal cases. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "DATATBLS/ItemTbls.h"
#include "DATATBLS/TableConstants.h"
#include "ITEMS/ItemMods.h"
#include "ITEMS/ItemRules.h"
#include "ItemRulesFixture.h"
#include "RANDOM/Random.h"
#include "Stats/Stats.h"
#include "support/TestHost.h"

namespace {

using namespace itemstest;

// The fatal cases expect this path beside the text of the failed check, written with a single
// backslash once the escape is read.
constexpr const char* kModsSource = "ITEMS\\ItemMods";
// Expected results for seed 12345 in AGoldenSequenceForOneSeed. The shift binds before the or, so
// 1 << 16 | 77 is level 1 in the high word and skill 77 in the low word. The third skill is 0
// because that seed gives only two.
constexpr int32_t GOLDEN_VARIANT = 7, GOLDEN_SKILL_A = 1 << 16 | 77, GOLDEN_SKILL_B = 1 << 16 | 76,
                  GOLDEN_SKILL_C = 0;

// Packs the properties from slot 0 and sets the count to match. Clearing the struct first leaves
// the type columns at 0, so the affix tests can start from an empty row and switch on one column.
// The list length is not checked against the slots; the tests here pass three at most.
MAGIC_ITEM_MODS_STRUCT sMagic(std::initializer_list<ITEMPROPERTY_STRUCT> tProperties) {
    MAGIC_ITEM_MODS_STRUCT t;
    std::memset(&t, 0, sizeof(t));
    int i = 0;
    for (const ITEMPROPERTY_STRUCT& tProperty : tProperties) {
        t.tProperties[i++] = tProperty;
    }
    t.bNumMods = static_cast<uint8_t>(i);
    return t;
}

// The row's handler is chosen by nOffset, its index in the dispatch table, not by a code.
ITEMPROPERTY_STRUCT sProp(int32_t nOffset, int32_t nMin, int32_t nMax) { return {"", nOffset, nMin, nMax}; }

/* A copy of the item's seed, for replaying its draws. */
SEED_STRUCT sSeedCopy(UNIT_STRUCT* hItem) { return *ITEMSDataGetHRand(hItem); }
// Both halves must match, since the whole state decides the draws that follow.
bool sSameSeed(const SEED_STRUCT& a, const SEED_STRUCT& b) { return a.dwLow == b.dwLow && a.dwHigh == b.dwHigh; }
// Steps a copy, as the seed comes in by value, so the item's own seed stays where the code under
// test left it.
SEED_STRUCT sAdvanced(SEED_STRUCT t, int nDraws) {
    for (int i = 0; i < nDraws; ++i) {
        RandomNext(&t);
    }
    return t;
}

// The table is declared before the world, so it is loaded before the world is built and freed
// after the world is gone. Swapping the two would leave items alive without their base table.
class ItemModsTest : public ::testing::Test {
protected:
    RuleTable m_tTable;
    ItemWorld m_tWorld;
};

/* ---- Rolls ------------------------------------------------------------------------ */

TEST_F(ItemModsTest, RollsFollowTheirBoundsAndDrawOnlyWhenTheyDiffer) {
    // nDraws is how far the item's seed must move, which is checked apart from the value.
    struct Case {
        int32_t nMin, nMax;
        int nDraws;
        int32_t nLow, nHigh; /* the value lies in [nLow, nHigh] */
    };
    // The draw is below the difference of the magnitudes, so the far bound is not reached: 5..10
    // gives 5 to 9. For -3..5 the magnitudes are 3 and 5, so the result is 3 or 4 and stays
    // positive. For 0..1 the draw is below 1, so the value is 0, yet the seed still moves.
    const Case atCases[] = {
        {5, 5, 0, 5, 5},     {5, 10, 1, 5, 9},    {0, 0, 0, 0, 0},   {-5, -10, 1, -9, -5},
        {-3, 5, 1, 3, 4},    {0, -5, 1, 0, 4},    {-7, -7, 0, -7, -7}, {0, 1, 1, 0, 0},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(testing::Message() << tCase.nMin << ".." << tCase.nMax);
        // Sixty seeds per case exercise the range with different draws, and a fresh item each time
        // keeps earlier rolls out of the sum.
        for (uint32_t dwSeed = 1; dwSeed <= 60; ++dwSeed) {
            UNIT_STRUCT* hItem = AddPropertyItem(m_tWorld, RC_SWORD, dwSeed);
            const SEED_STRUCT tBefore = sSeedCopy(hItem);
            // Offset 7 writes to stat 0, a plain stat without shift or extras, so the stored
            // number is the roll itself.
            const MAGIC_ITEM_MODS_STRUCT tRow = sMagic({sProp(7, tCase.nMin, tCase.nMax)});
            ItemModsApply(ITEM_MODS_KIND_MAGIC, hItem, &tRow, 0, 0);
            const int32_t nValue = StatsListGetStat(PropertyList(hItem), 0);
            EXPECT_GE(nValue, tCase.nLow);
            EXPECT_LE(nValue, tCase.nHigh);
            // Comparing the whole seed catches a missing draw as well as an extra one, which the
            // value alone could hide.
            EXPECT_TRUE(sSameSeed(sSeedCopy(hItem), sAdvanced(tBefore, tCase.nDraws)));
            if (tCase.nDraws) {
                /* The value is the low bound's magnitude plus one draw. */
                SEED_STRUCT tReplay = tBefore;
                const int32_t nAbsMin = tCase.nMin < 0 ? -tCase.nMin : tCase.nMin;
                const int32_t nAbsMax = tCase.nMax < 0 ? -tCase.nMax : tCase.nMax;
                int32_t nExpected = nAbsMin + static_cast<int32_t>(RandomNumber(&tReplay, nAbsMax - nAbsMin));
                // The sign comes back only when both bounds are negative: -5..-10 rolls 5 to 9 and
                // stores -5 to -9.
                if (tCase.nMin < 0 && tCase.nMax < 0) {
                    nExpected = -nExpected;
                }
                EXPECT_EQ(nValue, nExpected);
            }
        }
    }
}

// A family that writes several stats rolls each one separately. The replay walks the stats in the
// listed order, so both the number of draws and their order are fixed by this test.
TEST_F(ItemModsTest, EachFamilyDrawsOncePerStat) {
    struct Case {
        int32_t nOffset;
        int nDraws;
        // Stats in the order the handler draws for them; reordering a list breaks the replay.
        std::vector<int32_t> vStats;
    };
    const Case atCases[] = {
        {7, 1, {0}},                      /* G */
        {5, 1, {16}},                     /* S */
        {29, 2, {17, 18}},                /* D */
        {41, 4, {39, 41, 43, 45}},        /* R */
        {42, 4, {40, 42, 44, 46}},        /* M */
        {104, 5, {83, 84, 85, 86, 87}},   /* K */
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.nOffset);
        UNIT_STRUCT* hItem = AddPropertyItem(m_tWorld, RC_SWORD, 77);
        SEED_STRUCT tReplay = sSeedCopy(hItem);
        const MAGIC_ITEM_MODS_STRUCT tRow = sMagic({sProp(tCase.nOffset, 10, 20)});
        ItemModsApply(ITEM_MODS_KIND_MAGIC, hItem, &tRow, 0, 0);
        for (int32_t nStat : tCase.vStats) {
            // With bounds 10..20 each stat is 10 plus a draw below 10. Every pass advances the
            // replay seed, so one wrong draw also upsets the stats after it.
            EXPECT_EQ(StatsListGetStat(PropertyList(hItem), nStat), 10 + static_cast<int32_t>(RandomNumber(&tReplay, 10)))
                << nStat;
        }
        // After the last stat the two seeds must meet, which shows that the handler drew nothing
        // beyond the listed stats.
        EXPECT_TRUE(sSameSeed(sSeedCopy(hItem), tReplay));
        /* With equal bounds no family draws. */
        UNIT_STRUCT* hFixed = AddPropertyItem(m_tWorld, RC_SWORD, 77);
        const SEED_STRUCT tBefore = sSeedCopy(hFixed);
        const MAGIC_ITEM_MODS_STRUCT tFixed = sMagic({sProp(tCase.nOffset, 4, 4)});
        ItemModsApply(ITEM_MODS_KIND_MAGIC, hFixed, &tFixed, 0, 0);
        EXPECT_TRUE(sSameSeed(sSeedCopy(hFixed), tBefore));
        // Checking the last stat of the family shows that the fixed value reached the end of the
        // list without any draw.
        EXPECT_EQ(StatsListGetStat(PropertyList(hFixed), tCase.vStats.back()), 4);
    }
}

TEST_F(ItemModsTest, VitalsShiftAndStrengthAndVitalityFeedTheMaxima) {
    struct Case {
        // Bounds are equal in every case, so the results are exact. nExtraStat names a second stat
        // to read, and an nExtraValue of 0 says that it must not have been fed.
        int32_t nOffset, nValue, nStat, nStatValue, nExtraStat, nExtraValue;
    };
    const Case atCases[] = {
        {9, 4, 3, 4, 7, 2048},     /* vitality: 4 << 9 to max hp */
        {10, 2, 1, 2, 9, 1024},    /* energy: 2 << 9 to max mana */
        {11, 10, 9, 2560, 7, 0},   /* max mana: 1/256 units, nothing else */
        {13, 3, 7, 768, 9, 0},     /* max hp */
        {14, 3, 76, 3, 7, 0},      /* S: no extras, no shift */
    };
    // A value shifted by 8 is in 1/256 units, so 10 becomes 2560 and 3 becomes 768. The extras of
    // vitality and energy shift by 9, which makes each point worth two whole units of the maximum.
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.nOffset);
        UNIT_STRUCT* hItem = AddPropertyItem(m_tWorld, RC_SWORD, 5);
        const MAGIC_ITEM_MODS_STRUCT tRow = sMagic({sProp(tCase.nOffset, tCase.nValue, tCase.nValue)});
        ItemModsApply(ITEM_MODS_KIND_MAGIC, hItem, &tRow, 0, 0);
        EXPECT_EQ(StatsListGetStat(PropertyList(hItem), tCase.nStat), tCase.nStatValue);
        EXPECT_EQ(StatsListGetStat(PropertyList(hItem), tCase.nExtraStat), tCase.nExtraValue);
    }
}

/* The unsigned roll of S never negates; S resets the base for every kind,
 * G only for superior rows, and before the zero test. */
TEST_F(ItemModsTest, BaseDamageAndDefenceResets) {
    UNIT_STRUCT* hS = AddPropertyItem(m_tWorld, RC_ARMOR, 3);
    // Offset 5 belongs to S. The bounds -6..-6 would give -6 in a signed roll, but here the stat
    // must be 6.
    const MAGIC_ITEM_MODS_STRUCT tS = sMagic({sProp(5, -6, -6)});
    ItemModsApply(ITEM_MODS_KIND_MAGIC, hS, &tS, 0, 0);
    EXPECT_EQ(StatsListGetStat(PropertyList(hS), 16), 6);
    EXPECT_EQ(StatsGetBaseStat(hS, 31), 21) << "maxac + 1";

    UNIT_STRUCT* hG = AddPropertyItem(m_tWorld, RC_SWORD, 3);
    // Offset 27 writes stat 21 through G. The base stays 0 under a magic row, which gives the
    // superior case below something to differ from.
    const MAGIC_ITEM_MODS_STRUCT tG = sMagic({sProp(27, 2, 2)});
    ItemModsApply(ITEM_MODS_KIND_MAGIC, hG, &tG, 0, 0);
    EXPECT_EQ(StatsGetBaseStat(hG, 21), 0) << "a magic row leaves the base";

    // The sword has mindam 3 and maxdam 9, so the resets must leave 4 and 10. The first property
    // rolls 0 on purpose: if the zero test came before the reset, base stat 21 would stay 0.
    HIQUALITY_ITEM_MODS_STRUCT tHiq;
    std::memset(&tHiq, 0, sizeof(tHiq));
    tHiq.bNumMods = 2;
    tHiq.tProperties[0] = sProp(27, 0, 0); /* stat 21, rolls 0 */
    tHiq.tProperties[1] = sProp(28, 1, 1); /* stat 22 */
    UNIT_STRUCT* hH = AddPropertyItem(m_tWorld, RC_SWORD, 3);
    ItemModsApply(ITEM_MODS_KIND_HIQUALITY, hH, &tHiq, 0, 0);
    EXPECT_EQ(StatsGetBaseStat(hH, 21), 4) << "mindam + 1, though the roll was 0";
    EXPECT_EQ(StatsGetBaseStat(hH, 22), 10) << "maxdam + 1";
    // The reset touches only the base stat. A roll of 0 adds nothing to the property list, while
    // the second property adds its 1 there.
    EXPECT_EQ(StatsListGetStat(PropertyList(hH), 21), 0);
    EXPECT_EQ(StatsListGetStat(PropertyList(hH), 22), 1);
}

/* ---- Removal, sets, gems ------------------------------------------------------------ */

TEST_F(ItemModsTest, RemovingEveryRowWithTheSeedSetBackUndoesTheApply) {
    // Removal does not look up what was added. It rolls the row again and subtracts the result, so
    // it cancels the apply only when the seed starts from the same state.
    UNIT_STRUCT* hItem = AddPropertyItem(m_tWorld, RC_SWORD, 4242);
    const SEED_STRUCT tSeed = sSeedCopy(hItem);
    const MAGIC_ITEM_MODS_STRUCT tRow = sMagic({sProp(9, 3, 8), sProp(29, 2, 6), sProp(42, 1, 5)});
    ItemModsApply(ITEM_MODS_KIND_MAGIC, hItem, &tRow, 0, 0);
    // Makes sure the apply wrote something. Vitality of at least 3 feeds stat 7, and without this
    // check the zeros below could pass for an apply that did nothing.
    EXPECT_NE(StatsListGetStat(PropertyList(hItem), 7), 0);
    *ITEMSDataGetHRand(hItem) = tSeed;
    // The last argument of 1 asks for removal. The same row in the same order repeats the draws,
    // so each amount taken away equals the one given.
    ItemModsApply(ITEM_MODS_KIND_MAGIC, hItem, &tRow, 0, 1);
    // Stats 3 and 7 come from offset 9, 17 and 18 from offset 29, and the other four from offset
    // 42, so extras and grouped stats are undone too.
    for (int32_t nStat : {3, 7, 17, 18, 40, 42, 44, 46}) {
        EXPECT_EQ(StatsListGetStat(PropertyList(hItem), nStat), 0) << nStat;
    }
    /* A removal that rolls 0 removes nothing. */
    UNIT_STRUCT* hZero = AddPropertyItem(m_tWorld, RC_SWORD, 1);
    // The 9 is placed by hand, so any change to it must come from the removal.
    StatsListAddStat(PropertyList(hZero), 0, 9);
    const MAGIC_ITEM_MODS_STRUCT tZero = sMagic({sProp(7, 0, 0)});
    ItemModsApply(ITEM_MODS_KIND_MAGIC, hZero, &tZero, 0, 1);
    EXPECT_EQ(StatsListGetStat(PropertyList(hZero), 0), 9);
}

// Fills every slot whatever nNumProperties says, so a handler that read past the count would show
// up as a wrong sum.
SET_ITEM_MODS_STRUCT sSetRow(int nNumItems, int nNumProperties) {
    SET_ITEM_MODS_STRUCT t;
    std::memset(&t, 0, sizeof(t));
    t.bNumItems = static_cast<uint8_t>(nNumItems);
    t.bNumProperties = static_cast<uint8_t>(nNumProperties);
    /* Property i adds i + 1 to stat 0 + (i mod 3): strength, energy... */
    for (int i = 0; i < SET_ITEM_MODS_NUM_PROPERTIES; ++i) {
        // Even slots feed strength (stat 0) and odd slots dexterity (stat 2), each with its index
        // plus one: slot 2 is strength 3 and slot 3 is dexterity 4. Distinct amounts let a sum
        // tell which slots were applied.
        t.tProperties[i] = sProp(i % 2 ? 8 : 7, i + 1, i + 1); /* dexterity / strength */
    }
    return t;
}

// A stage s applies slots 2s and 2s + 1 to the item, so stage 1 takes slots 2 and 3. With two
// items in the row, slots 0 to 3 belong to stages, and the owner's bonuses are slots 4 to 6 under
// a count of 7.
TEST_F(ItemModsTest, ASetStageAppliesItsPairAndTheBonusesGoToTheOwner) {
    const SET_ITEM_MODS_STRUCT tRow = sSetRow(2, 7);
    UNIT_STRUCT* hItem = AddPropertyItem(m_tWorld, RC_RING, 1);
    ItemModsApply(ITEM_MODS_KIND_SET, hItem, &tRow, 1, 0);
    EXPECT_EQ(StatsListGetStat(PropertyList(hItem), 0), 3) << "property 2";
    EXPECT_EQ(StatsListGetStat(PropertyList(hItem), 2), 4) << "property 3";

    UNIT_STRUCT* hOwner = m_tWorld.AddUnit(UNIT_PLAYER);
    StatsAttachToUnit(hOwner, 0);
    // The set bonus list is made and linked to the owner before the call, and the bonuses are then
    // read from it.
    STATS_LIST_STRUCT* hBonus = StatsAllocList(m_tWorld.Pool(), STATS_LIST_SET_BONUS, 0, UNIT_PLAYER, 1);
    StatsLinkList(hOwner, hBonus);
    // The first call comes before the set quality is given, so the same row and list show both
    // outcomes. Had this call added anything, the totals after the second call would be too high.
    ItemModsApplySetMods(hOwner, hItem, &tRow);
    EXPECT_EQ(StatsListGetStat(hBonus, 0), 0) << "quality 0: nothing";
    ITEMSDataSetQuality(hItem, ITEM_QUALITY_SET);
    ItemModsApplySetMods(hOwner, hItem, &tRow);
    /* Properties 4, 5 and 6: strength 5 + 7, dexterity 6. */
    EXPECT_EQ(StatsListGetStat(hBonus, 0), 12);
    EXPECT_EQ(StatsListGetStat(hBonus, 2), 6);
    EXPECT_EQ(StatsListGetStat(PropertyList(hItem), 0), 3) << "the item's own list is untouched";
}

// The fourth argument of ItemModsApply is the gem type for this kind, where the set kind takes a
// stage. Groups 0, 1 and 2 hold strength 10, 20 and 30, so the stat names the group that was read.
TEST_F(ItemModsTest, AGemTypePicksItsGroup) {
    GEM_ITEM_MODS_STRUCT tGem;
    std::memset(&tGem, 0, sizeof(tGem));
    tGem.bNumMods = 1;
    for (int g = 0; g < 3; ++g) {
        tGem.tProperties[g][0] = sProp(7, 10 * (g + 1), 10 * (g + 1));
        // With bNumMods at 1 this slot must be skipped, so stat 2 stays 0. The 99 would stand out
        // if it were applied.
        tGem.tProperties[g][1] = sProp(8, 99, 99); /* beyond nummods */
    }
    for (int g = 0; g < 3; ++g) {
        UNIT_STRUCT* hItem = AddPropertyItem(m_tWorld, RC_SWORD, 1);
        ItemModsApply(ITEM_MODS_KIND_GEM, hItem, &tGem, g, 0);
        EXPECT_EQ(StatsListGetStat(PropertyList(hItem), 0), 10 * (g + 1));
        EXPECT_EQ(StatsListGetStat(PropertyList(hItem), 2), 0);
    }
}

/* A count above the slots applies the slots there are. */
TEST_F(ItemModsTest, NumModsAboveTheSlotsAppliesTheSlotsThereAre) {
    // Every slot adds 1 to the same stat, so the total of 10 is the number of slots applied. A
    // count of 200 taken literally would run past the array.
    UNIQUE_ITEM_MODS_STRUCT tUnique;
    std::memset(&tUnique, 0, sizeof(tUnique));
    tUnique.bNumMods = 200;
    for (auto& tProperty : tUnique.tProperties) {
        tProperty = sProp(7, 1, 1);
    }
    UNIT_STRUCT* hItem = AddPropertyItem(m_tWorld, RC_SWORD, 1);
    ItemModsApply(ITEM_MODS_KIND_UNIQUE, hItem, &tUnique, 0, 0);
    EXPECT_EQ(StatsListGetStat(PropertyList(hItem), 0), 10);
}

/* Two items of one seed given the same rows end with the same stats. */
TEST_F(ItemModsTest, TwoItemsOfOneSeedAgree) {
    // All the bounds differ, so each roll draws from the seed and the later values depend on the
    // number of draws before them.
    const MAGIC_ITEM_MODS_STRUCT tA = sMagic({sProp(9, 1, 30), sProp(104, 2, 9), sProp(29, 1, 4)});
    const MAGIC_ITEM_MODS_STRUCT tB = sMagic({sProp(41, 5, 50), sProp(5, 3, 70)});
    UNIT_STRUCT* ahItems[2];
    // The loop variable is a reference to the array's pointer, so each new item is kept for the
    // comparison.
    for (UNIT_STRUCT*& hItem : ahItems) {
        hItem = AddPropertyItem(m_tWorld, RC_ARMOR, 90210);
        ItemModsApply(ITEM_MODS_KIND_MAGIC, hItem, &tA, 0, 0);
        ItemModsApply(ITEM_MODS_KIND_MAGIC, hItem, &tB, 0, 0);
        ItemModsApplyClassSkills(hItem, 20);
    }
    // The base stats are compared along with the lists because offset 5 also resets the base
    // defence.
    for (int32_t nStat = 0; nStat < NUM_STATS; ++nStat) {
        EXPECT_EQ(StatsListGetStat(PropertyList(ahItems[0]), nStat), StatsListGetStat(PropertyList(ahItems[1]), nStat))
            << nStat;
        EXPECT_EQ(StatsGetBaseStat(ahItems[0], nStat), StatsGetBaseStat(ahItems[1], nStat)) << nStat;
    }
}

/* ---- The dispatch table --------------------------------------------------------------- */

TEST(ItemModsTable, EveryRowHasAHandlerAndItsStat) {
    // The index is the dispatch row and the value is the stat it reports. Rows 29, 41 and 42,
    // whose handlers write several stats, report -1. Row 104 reports 127, although its rolls land
    // in stats 83 to 87, so this number does not always tell where a handler writes.
    const int32_t anStats[NUM_ITEM_MODS] = {
        31,  32,  33,  34,  36,  16,  35,  0,   2,   3,   1,   9,   77,  7,   76,  19,  20,  54,  55,  56,  48,
        49,  50,  51,  57,  58,  59,  21,  22,  -1,  114, 39,  40,  41,  42,  43,  44,  37,  38,  45,  46,  -1,
        -1,  142, 143, 144, 145, 146, 147, 148, 149, 73,  75,  74,  78,  92,  93,  94,  79,  80,  81,  28,  27,
        11,  82,  62,  60,  83,  84,  85,  86,  87,  88,  89,  90,  91,  95,  96,  97,  98,  99,  100, 101, 102,
        103, 104, 105, 106, 110, 111, 112, 113, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127,
        128, 134, 135, 136, 137, 138, 139, 140, 141, 150, 153, 154, 155, 156, 157, 158};
    for (int32_t nOffset = 0; nOffset < NUM_ITEM_MODS; ++nOffset) {
        EXPECT_TRUE(ItemModsHasHandler(nOffset)) << nOffset;
        EXPECT_EQ(ItemModsGetStatId(nOffset), anStats[nOffset]) << nOffset;
    }
}

/* The dispatch rows as the item-property code names them, against the
 * mod-code table the loader resolves codes with: every code lands on the
 * row that names it. */
TEST(ItemModsTable, TheModCodesAndTheDispatchRowsAgree) {
    // The position is the dispatch row, so a new row must be added at the same index here and in
    // the stat list above.
    const char* const aszRowCodes[NUM_ITEM_MODS] = {"ar00", "ar08", "ar09", "ar01", "ar07", "ar02", "ar03", "st00", "dx00", "vt00", "in00", "mm00", "mm01", "mh00", "mh01", "ht00", "bl00", "dc00", "dc01", "dc03", "df00", "df01", "dl00", "dl01", "dp00", "dp01", "dp02", "dm01", "dm00", "dm02", "dm03", "rf00", "rf01", "rl00", "rl01", "rc00", "rc01", "rm00", "rm01", "rp00", "rp01", "ra00", "ra01", "af00", "af01", "al00", "al01", "am00", "am01", "ac00", "ac01", "du00", "du01", "lf00", "at00", "at01", "at02", "at03", "ib00", "ib01", "ko00", "hl08", "hl11", "hl12", "tm00", "mm03", "mh03", "sk00", "sk01", "sk02", "sk03", "sk04", "sk05", "lt00", "lt01", "rq00", "ve00", "ve01", "ve02", "gh00", "gh01", "gh02", "bl01", "bl02", "bl03", "ca00", "ca01", "ca02", "pd00", "nd00", "hw00", "hw01", "ar04", "ar06", "hl10", "dc02", "ht01", "ar05", "md00", "md01", "md02", "md03", "sp00", "sk07", "sk08", "at04", "sp01", "sp02", "sp03", "sp04", "sp05", "sp11", "sp06", "ds00", "sp07", "sp10", "hl13", "sp12", "sp13", "sp14", "sp15"};
    std::set<int32_t> tRows;
    for (const MOD_CODE_STRUCT& tCode : gtModCodes) {
        // These two stop the test rather than carry on, because the offset is used as an index
        // into aszRowCodes just below.
        ASSERT_GE(tCode.nModOffset, 0);
        ASSERT_LT(tCode.nModOffset, NUM_ITEM_MODS);
        EXPECT_STREQ(aszRowCodes[tCode.nModOffset], tCode.szCode);
        EXPECT_TRUE(ItemModsHasHandler(tCode.nModOffset));
        tRows.insert(tCode.nModOffset);
    }
    // The set counts a row once however many codes reach it, so the full size proves that no
    // dispatch row is left without a code.
    EXPECT_EQ(tRows.size(), static_cast<size_t>(NUM_ITEM_MODS));
}

/* ---- Affix tests ----------------------------------------------------------------------- */

TEST_F(ItemModsTest, AffixTestsFollowTheirColumnAndTypePairs) {
    // Each row has exactly one type column set and no properties, so every answer below comes from
    // that column alone.
    MAGIC_ITEM_MODS_STRUCT tWeapon = sMagic({});
    tWeapon.bWeapon = 1;
    MAGIC_ITEM_MODS_STRUCT tArmor = sMagic({});
    tArmor.bArmor = 1;
    MAGIC_ITEM_MODS_STRUCT tBow = sMagic({});
    tBow.bBow = 1;
    MAGIC_ITEM_MODS_STRUCT tRing = sMagic({});
    tRing.bRing = 1;
    RARE_ITEM_MODS_STRUCT tRareSword;
    std::memset(&tRareSword, 0, sizeof(tRareSword));
    tRareSword.bSword = 1;
    RARE_ITEM_MODS_STRUCT tRareArmor;
    std::memset(&tRareArmor, 0, sizeof(tRareArmor));
    tRareArmor.bArmor = 1;
    RARE_ITEM_MODS_STRUCT tRareHelm;
    std::memset(&tRareHelm, 0, sizeof(tRareHelm));
    tRareHelm.bHelm = 1;
    HIQUALITY_ITEM_MODS_STRUCT tHiqWeapon;
    std::memset(&tHiqWeapon, 0, sizeof(tHiqWeapon));
    tHiqWeapon.bWeapon = 1;
    HIQUALITY_ITEM_MODS_STRUCT tHiqBow;
    std::memset(&tHiqBow, 0, sizeof(tHiqBow));
    tHiqBow.bBow = 1;

    // Expected answers in the order of the calls below: four magic columns, three rare ones, two
    // superior ones.
    struct Case {
        int32_t nClass;
        int32_t nMagicWeapon, nMagicArmor, nMagicBow, nMagicRing, nRareSword, nRareArmor, nRareHelm, nHiqWeapon,
            nHiqBow;
    };
    // The three kinds read their columns differently. A helm passes the armour column of a magic
    // row but not that of a rare row. The crossbow and the knife share type 35 in the rule table,
    // yet only the crossbow passes the magic bow column, while both pass the superior one.
    const Case atCases[] = {
        {RC_SWORD, 1, 0, 0, 0, 1, 0, 0, 1, 0},   {RC_SCEPTER, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {RC_BOW, 0, 0, 1, 0, 0, 0, 0, 0, 1},     {RC_XBOW, 0, 0, 1, 0, 0, 0, 0, 0, 1},
        {RC_AXE, 1, 0, 0, 0, 0, 0, 0, 1, 0},     {RC_KNIFE, 0, 0, 0, 0, 0, 0, 0, 0, 1},
        {RC_ARMOR, 0, 1, 0, 0, 0, 1, 0, 0, 0},   {RC_SHIELD, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {RC_HELM, 0, 1, 0, 0, 0, 0, 1, 0, 0},    {RC_BOOTS, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {RC_RING, 0, 0, 0, 1, 0, 0, 0, 0, 0},    {RC_ARROWS, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {RC_LEGEND, 1, 0, 0, 0, 0, 0, 0, 1, 0},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.nClass);
        UNIT_STRUCT* hItem = AddPropertyItem(m_tWorld, tCase.nClass, 1);
        EXPECT_EQ(ItemModsMagicAllowed(hItem, &tWeapon), tCase.nMagicWeapon);
        EXPECT_EQ(ItemModsMagicAllowed(hItem, &tArmor), tCase.nMagicArmor);
        EXPECT_EQ(ItemModsMagicAllowed(hItem, &tBow), tCase.nMagicBow);
        EXPECT_EQ(ItemModsMagicAllowed(hItem, &tRing), tCase.nMagicRing);
        EXPECT_EQ(ItemModsRareAllowed(hItem, &tRareSword), tCase.nRareSword);
        EXPECT_EQ(ItemModsRareAllowed(hItem, &tRareArmor), tCase.nRareArmor);
        EXPECT_EQ(ItemModsRareAllowed(hItem, &tRareHelm), tCase.nRareHelm);
        EXPECT_EQ(ItemModsHiqualityAllowed(hItem, &tHiqWeapon), tCase.nHiqWeapon);
        EXPECT_EQ(ItemModsHiqualityAllowed(hItem, &tHiqBow), tCase.nHiqBow);
    }
}

/* ---- Variant and item skills ----------------------------------------------------------------- */

TEST_F(ItemModsTest, TheVariantPickDrawsOnceAndTwiceForTheScaledKinds) {
    // The first draw, below 6, picks an entry of the variant list rather than the variant itself:
    // a draw of 4 gives variant 9 and a draw of 5 gives 7.
    std::set<int32_t> tSeen;
    for (uint32_t dwSeed = 1; dwSeed <= 200; ++dwSeed) {
        UNIT_STRUCT* hItem = AddPropertyItem(m_tWorld, RC_GEM, dwSeed);
        SEED_STRUCT tReplay = sSeedCopy(hItem);
        ItemModsPickVariant(hItem);
        const int32_t anVariants[] = {0, 1, 2, 3, 9, 7};
        const int32_t nVariant = anVariants[RandomNumber(&tReplay, 6)];
        EXPECT_EQ(ITEMSDataGetFileIndex(hItem), nVariant);
        // Only variants 9 and 7 reach the second draw, as the other branch leaves the replay seed
        // alone. Its low two bits give 1 to 4, shifted by 8, so stat 71 is 256, 512, 768 or 1024.
        const int32_t nStat71 = (nVariant == 9 || nVariant == 7) ? static_cast<int32_t>(((RandomNext(&tReplay) & 3) + 1) << 8) : 1;
        EXPECT_EQ(StatsGetBaseStat(hItem, 71), nStat71);
        EXPECT_TRUE(sSameSeed(sSeedCopy(hItem), tReplay));
        tSeen.insert(nVariant);
    }
    // Two hundred seeds are enough to meet all six variants, so no entry of the list goes
    // untested.
    EXPECT_EQ(tSeen.size(), 6u);
}

/* The draws replayed: count, then per skill tier, skill (again while 73 or
 * a repeat) and level. */
TEST_F(ItemModsTest, ItemSkillsFollowTheirDrawsAndNeverGive73OrARepeat) {
    // nStart is the first skill of tier 1. Each tier holds five consecutive skills, so tier 5 of a
    // wand runs from 66 + 20 to 90.
    struct Case {
        int32_t nClass, nStart;
    };
    for (const Case& tCase : {Case{RC_SCEPTER, 96}, Case{RC_WAND, 66}, Case{RC_STAFF, 36}}) {
        int nWithThree = 0;
        for (uint32_t dwSeed = 1; dwSeed <= 300; ++dwSeed) {
            // Levels 0 to 29 cover all four tier bands, whose edges are 11, 18 and 24.
            const int32_t nLevel = static_cast<int32_t>(dwSeed % 30);
            UNIT_STRUCT* hItem = AddPropertyItem(m_tWorld, tCase.nClass, dwSeed);
            SEED_STRUCT tReplay = sSeedCopy(hItem);
            ItemModsApplyClassSkills(hItem, nLevel);
            const uint32_t r = RandomNumber(&tReplay, 100);
            // The draw runs from 0 to 99: up to 30 gives no skill, 31 to 70 one, 71 to 90 two, and
            // 91 or more three. The count draw is spent even when it gives none.
            const int nCount = r > 90 ? 3 : r > 70 ? 2 : r > 30 ? 1 : 0;
            nWithThree += nCount == 3;
            const int32_t nTier = nLevel > 24 ? 4 : nLevel > 18 ? 3 : nLevel > 11 ? 2 : 1;
            std::vector<int32_t> vChosen;
            for (int k = 0; k < 3; ++k) {
                const int32_t nValue = StatsListGetStat(PropertyList(hItem), 107 + k);
                // Unused skill stats stay 0 and cost no draws, so the replay must skip the rest of
                // the loop here.
                if (k >= nCount) {
                    EXPECT_EQ(nValue, 0);
                    continue;
                }
                const uint32_t rt = RandomNumber(&tReplay, 100);
                // The roll moves the tier up one, keeps it, or lowers it by one or two. At level 5
                // the base tier is 1, so a roll of 5 gives -1, which the next line raises to 1.
                int32_t t = rt > 80 ? nTier + 1 : rt > 30 ? nTier : rt > 10 ? nTier - 1 : nTier - 2;
                t = t < 1 ? 1 : t;
                int32_t nSkill;
                // Only the skill is drawn again; the tier stands. Each retry moves the seed, so
                // the replay has to repeat the rejected draws as well. Of five skills at most two
                // are taken and one is 73, so a choice is left and the loop can end.
                do {
                    // For a wand at tier 3 this is 66 + 15 - 5 = 76, so the draw picks one of 76
                    // to 80.
                    nSkill = tCase.nStart + 5 * t - 5 + static_cast<int32_t>(RandomNumber(&tReplay, 5));
                } while (nSkill == 73 || std::find(vChosen.begin(), vChosen.end(), nSkill) != vChosen.end());
                vChosen.push_back(nSkill);
                const uint32_t rl = RandomNumber(&tReplay, 100);
                const int32_t nSkillLevel = rl >= 90 ? 3 : rl >= 60 ? 2 : 1;
                // Level 2 of skill 76 is stored as 2 << 16 | 76, or 131148.
                EXPECT_EQ(nValue, nSkillLevel << 16 | nSkill);
                EXPECT_NE(nValue & 0xFFFF, 73);
            }
            EXPECT_TRUE(sSameSeed(sSeedCopy(hItem), tReplay)) << dwSeed;
        }
        // Guards the test itself: without an item of three skills, the third stat and the longest
        // repeat check would never have been exercised.
        EXPECT_GT(nWithThree, 0);
    }
    /* Other types draw nothing. */
    UNIT_STRUCT* hSword = AddPropertyItem(m_tWorld, RC_SWORD, 3);
    const SEED_STRUCT tBefore = sSeedCopy(hSword);
    ItemModsApplyClassSkills(hSword, 30);
    EXPECT_TRUE(sSameSeed(sSeedCopy(hSword), tBefore));
}

/* One seed's golden values: the variant and the skills of a wand. */
TEST_F(ItemModsTest, AGoldenSequenceForOneSeed) {
    // The replay tests use the same generator as the code, so a change in the generator would pass
    // them. These fixed numbers would catch it. Each item has its own seed, so the gem's draws do
    // not disturb the wand's.
    UNIT_STRUCT* hGem = AddPropertyItem(m_tWorld, RC_GEM, 12345);
    ItemModsPickVariant(hGem);
    UNIT_STRUCT* hWand = AddPropertyItem(m_tWorld, RC_WAND, 12345);
    ItemModsApplyClassSkills(hWand, 20);
    const int32_t anGolden[4] = {ITEMSDataGetFileIndex(hGem), StatsListGetStat(PropertyList(hWand), 107),
                                 StatsListGetStat(PropertyList(hWand), 108), StatsListGetStat(PropertyList(hWand), 109)};
    const int32_t anExpected[4] = {GOLDEN_VARIANT, GOLDEN_SKILL_A, GOLDEN_SKILL_B, GOLDEN_SKILL_C};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(anGolden[i], anExpected[i]) << i;
    }
}

/* ---- Fatal cases ---------------------------------------------------------------------------- */

using ItemModsDeathTest = ItemModsTest;

// GoogleTest runs suites whose names end in DeathTest ahead of the others, which is the use of the
// second name for the same fixture.
TEST_F(ItemModsDeathTest, TheStatIdBounds) {
    // The valid rows are 0 to 120. -1 has a check of its own; -2 gets past it and stops at the
    // upper bound, which it can fail only if the offset is compared as unsigned.
    EXPECT_QUORL_FATAL_ASSERT(ItemModsGetStatId(-1), "nOffset != -1", kModsSource);
    EXPECT_QUORL_FATAL_ASSERT(ItemModsGetStatId(121), "nOffset < sgnNumItemMods", kModsSource);
    EXPECT_QUORL_FATAL_ASSERT(ItemModsGetStatId(-2), "nOffset < sgnNumItemMods", kModsSource);
}

TEST_F(ItemModsDeathTest, BadRowsBoundsAndListsStopTheProcess) {
    UNIT_STRUCT* hItem = AddPropertyItem(m_tWorld, RC_SWORD, 1);
    // The bounds are compared as magnitudes once both are negative, so -10..-5 becomes 10..5 and
    // fails. The accepted order puts the bound nearer zero first, as in -5..-10.
    const MAGIC_ITEM_MODS_STRUCT tReversed = sMagic({sProp(7, -10, -5)});
    EXPECT_QUORL_FATAL_ASSERT(ItemModsApply(ITEM_MODS_KIND_MAGIC, hItem, &tReversed, 0, 0), "nMin <= nMax",
                              kModsSource);
    GEM_ITEM_MODS_STRUCT tGem;
    std::memset(&tGem, 0, sizeof(tGem));
    // There are groups 0 to 2, so type 3 is the first one past the end.
    EXPECT_QUORL_FATAL_ASSERT(ItemModsApply(ITEM_MODS_KIND_GEM, hItem, &tGem, 3, 0), "nType < nNumGemProperties",
                              kModsSource);
    const SET_ITEM_MODS_STRUCT tSet = sSetRow(2, 4);
    // Stage 12 would need slot 12 * 2 + 1 = 25, beyond the properties of a set row.
    EXPECT_QUORL_FATAL_ASSERT(ItemModsApply(ITEM_MODS_KIND_SET, hItem, &tSet, 12, 0),
                              "nStage >= 0 && nStage * 2 + 1 < nNumSetProperties", kModsSource);
    // Kind 5 matches no handler and ends in an unconditional check, whose text is just 0.
    EXPECT_QUORL_FATAL_ASSERT(ItemModsApply(5, hItem, &tSet, 0, 0), "0", kModsSource);
    // Each kind checks its own row pointer, so the name in the message tells which branch was
    // taken.
    EXPECT_QUORL_FATAL_ASSERT(ItemModsApply(ITEM_MODS_KIND_MAGIC, hItem, nullptr, 0, 0), "ptMagicMods", kModsSource);
    EXPECT_QUORL_FATAL_ASSERT(ItemModsApply(ITEM_MODS_KIND_SET, hItem, nullptr, 0, 0), "ptSetMods", kModsSource);
    EXPECT_QUORL_FATAL_ASSERT(ItemModsApply(ITEM_MODS_KIND_HIQUALITY, hItem, nullptr, 0, 0), "ptHiqualityMods",
                              kModsSource);
    EXPECT_QUORL_FATAL_ASSERT(ItemModsApply(ITEM_MODS_KIND_GEM, hItem, nullptr, 0, 0), "ptGemMods", kModsSource);
    EXPECT_QUORL_FATAL_ASSERT(ItemModsApply(ITEM_MODS_KIND_UNIQUE, hItem, nullptr, 0, 0), "ptUniqueMods",
                              kModsSource);
    // The quality has to be set first, because ItemModsApplySetMods applies nothing for an item of
    // quality 0.
    ITEMSDataSetQuality(hItem, ITEM_QUALITY_SET);
    EXPECT_QUORL_FATAL_ASSERT(ItemModsApplySetMods(hItem, hItem, nullptr), "ptSetMods", kModsSource);
    // AddItem alone links no property list, unlike AddPropertyItem, so an otherwise valid row has
    // nowhere to put its stat.
    UNIT_STRUCT* hBare = m_tWorld.AddItem(RC_SWORD);
    const MAGIC_ITEM_MODS_STRUCT tRow = sMagic({sProp(7, 1, 1)});
    EXPECT_QUORL_FATAL_ASSERT(ItemModsApply(ITEM_MODS_KIND_MAGIC, hBare, &tRow, 0, 0), "hStatsList", kModsSource);
}

}  // namespace
