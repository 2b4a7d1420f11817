/* The item rules: the type table cell by cell, requirements and the level
 * requirement, merging, colour, sets, enhancement, the guarded operations'
 * notes, the class scalings and the fatal cases. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>
#include <set>
#include <string>

#include "DATATBLS/CharTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/ItemTbls.h"
#include "ITEMS/ItemRules.h"
#include "ITEMS/ItemsParts.h"
#include "ItemRulesFixture.h"
#include "ItemsTestInventory.h"
#include "QuestRecord/QuestRecord.h"
#include "Stats/States.h"
#include "Stats/Stats.h"
#include "support/TestHost.h"

namespace {

using namespace itemstest;

// Source name that each note and fatal assert from the rules must report. It holds one backslash
// and no extension, so the note test passes it through EscapeRegex before putting it in a pattern.
constexpr const char* kRulesSource = "ITEMS\\ItemRules";

// Packs up to three characters into a four-byte code, first character in the lowest byte and
// spaces in what is left. "1hs" gives 0x20736831: 0x31, 0x68, 0x73, then the space 0x20.
uint32_t sCode(const char* sz) {
    uint8_t ab[4] = {' ', ' ', ' ', ' '};
    // Stopping at the terminator keeps the padding of a short string; stopping at 3 keeps the
    // fourth byte a space.
    for (int i = 0; i < 3 && sz[i]; ++i) {
        ab[i] = static_cast<uint8_t>(sz[i]);
    }
    // The top byte is widened to unsigned before the shift, so a shift by 24 cannot run into the
    // sign bit of an int.
    return ab[0] | ab[1] << 8 | ab[2] << 16 | static_cast<uint32_t>(ab[3]) << 24;
}

// Expands pairs into a set with both ends included, so {24, 36} gives 13 values and {38, 38} gives
// one.
std::set<int> sRange(std::initializer_list<std::pair<int, int>> tRanges) {
    std::set<int> t;
    for (auto [nFirst, nLast] : tRanges) {
        for (int n = nFirst; n <= nLast; ++n) {
            t.insert(n);
        }
    }
    return t;
}

/* The flag sets of the type table, written as sets rather than as rows. */
TEST(ItemTypeTable, EveryCellMatchesItsFlagSet) {
    // Type 37 is left out between 36 and 38 because it is an armour type, the one the helm has.
    const std::set<int> tWeapon = sRange({{24, 36}, {38, 38}, {42, 43}});
    const std::set<int> tArmor = {2, 3, 15, 16, 19, 37};
    // All six armour types are here, but the weapon types 27, 35, 38, 42 and 43 are not. Type 27
    // is the bow's, which the repair test relies on.
    const std::set<int> tRepairable = sRange({{2, 3}, {15, 16}, {19, 19}, {24, 26}, {28, 34}, {36, 37}});
    const std::set<int> tWearable = sRange({{2, 3}, {5, 6}, {10, 10}, {12, 13}, {15, 16}, {19, 19}, {24, 38}, {42, 43}});
    // This is the wearable set without 5, 6 and 13; a change to one of the two sets usually needs
    // a look at the other.
    const std::set<int> tB = sRange({{2, 3}, {10, 10}, {12, 12}, {15, 16}, {19, 19}, {24, 38}, {42, 43}});
    const std::set<int> tF = sRange({{2, 3}, {7, 10}, {12, 13}, {15, 20}, {22, 22}, {24, 37}, {40, 40}, {42, 43}});
    // No weapon or armour type is in this set. Types 0, 1, 14, 23 and 39 are in none of the sets,
    // so their rows must have every flag clear.
    const std::set<int> tH = sRange({{4, 13}, {17, 18}, {20, 22}, {40, 41}});
    // Each cell is compared with 1 or 0, so a flag set on a type that is not listed fails just as
    // a missing flag does.
    for (int e = 0; e < NUM_ITEM_TYPES; ++e) {
        SCOPED_TRACE(e);
        const ITEMTRANSLATE_STRUCT* ptRow = ITEMSGetTypeRow(e);
        // Rows are fetched by position, so the type stored in the row has to equal its index; an
        // inserted or dropped row shows up here first.
        EXPECT_EQ(ptRow->eItemType, e);
        EXPECT_EQ(ITEMSTypeGetFlagA(e), 0);
        EXPECT_EQ(ITEMSTypeGetFlagB(e), tB.count(e) ? 1 : 0);
        EXPECT_EQ(ptRow->fRepairable, tRepairable.count(e) ? 1 : 0);
        EXPECT_EQ(ptRow->fWeapon, tWeapon.count(e) ? 1 : 0);
        EXPECT_EQ(ptRow->fArmor, tArmor.count(e) ? 1 : 0);
        EXPECT_EQ(ptRow->fFlagF, tF.count(e) ? 1 : 0);
        EXPECT_EQ(ptRow->fWearable, tWearable.count(e) ? 1 : 0);
        EXPECT_EQ(ptRow->fFlagH, tH.count(e) ? 1 : 0);
        // Only the armour types and type 40 carry a cost function. Both sides are truth values, so
        // the test does not fix which function it is.
        EXPECT_EQ(ptRow->pfnCostCalc != nullptr, tArmor.count(e) || e == 40);
    }
}

// Shared setup for the rule tests. The framework builds a new object for each test, so units and
// the base table start fresh, while the mod tables are loaded by the tests that need them and
// freed in TearDown.
class ItemRulesTest : public ::testing::Test {
protected:
    // The mod tables belong to no object, so a table left loaded would be seen by the next test.
    // The fatal tests depend on this: they expect the book and set rows to be missing. All five
    // are freed whether or not the test loaded them.
    void TearDown() override {
        DataTablesFreeMagicItemMods();
        DataTablesFreeUniqueItemMods();
        DataTablesFreeSetItemMods();
        DataTablesFreeGemItemMods();
        DataTablesFreeBookItemMods();
    }
    // Every item is made with the same seed, 1, so items in these tests differ only by class and
    // by what the test sets.
    UNIT_STRUCT* Item(int32_t nClass) { return AddPropertyItem(m_tWorld, nClass, 1); }
    // The class matters to the scalings, and stats are attached here because tests set base stats
    // on the player straight afterwards.
    UNIT_STRUCT* Player(int32_t nClass) {
        UNIT_STRUCT* hPlayer = m_tWorld.AddUnit(UNIT_PLAYER);
        hPlayer->nClass = nClass;
        StatsAttachToUnit(hPlayer, 0);
        return hPlayer;
    }
    /* Magic rows: level and transform colour of each (transform set when
     * the colour is not 0). */
    static void LoadMagic(std::initializer_list<std::pair<int, int>> tRows) {
        // A row's place in the list is the index that tests later store as an affix, counted from
        // 0.
        std::string sText = "name\tlevel\ttransform\ttransformcolor\r\n";
        // A colour of 0 also clears the transform column, so {1, 5} becomes level 1, transform 1,
        // colour 5, while {20, 0} is a row with a level and no colour.
        for (auto [nLevel, nColour] : tRows) {
            sText += "m\t" + std::to_string(nLevel) + "\t" + (nColour ? "1" : "0") + "\t" + std::to_string(nColour) +
                     "\r\n";
        }
        // The loader takes two texts. This one-row prefix text fills the second place and does not
        // shift the indices of the rows given by the test.
        const std::string sPrefixes = "name\tlevel\r\np\t1\r\n";
        DataTablesLoadMagicItemMods(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()),
                                    quorltest::MakeTableBuffer(sPrefixes), static_cast<uint32_t>(sPrefixes.size()));
    }
    // Serves the loaders that take a single text. The magic loader takes two and therefore has its
    // own helper above.
    static void LoadText(void (*pfnLoad)(void*, uint32_t), const std::string& sText) {
        pfnLoad(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()));
    }

    // Members are built in this order and destroyed in reverse, so the rule table exists before
    // the first unit and outlasts the world.
    RuleTable m_tTable;
    ItemWorld m_tWorld;
};

TEST_F(ItemRulesTest, TypesAndTheirFlagsThroughUnitsAndIds) {
    UNIT_STRUCT* hMonster = m_tWorld.AddUnit(UNIT_MONSTER);
    // A unit that is not an item gets type 1 here instead of a stop; only a null unit is fatal, as
    // the fatal tests show.
    EXPECT_EQ(ITEMSGetItemType(hMonster), 1);
    EXPECT_EQ(ITEMSGetItemType(Item(RC_BOW)), 27);
    EXPECT_EQ(ITEMSGetItemTypeById(RC_HELM), 37);
    EXPECT_EQ(ITEMSIsWeapon(Item(RC_BOW)), 1);
    EXPECT_EQ(ITEMSIsWeaponById(RC_ARMOR), 0);
    EXPECT_EQ(ITEMSIsArmorById(RC_SHIELD), 1);
    EXPECT_EQ(ITEMSGetTypeFlagHById(RC_GOLD), 1);
    EXPECT_EQ(ITEMSIsWearable(Item(RC_RING)), 1);
    EXPECT_EQ(ITEMSIsWearable(Item(RC_BOOK)), 0) << "no body location";
    EXPECT_EQ(ITEMSGetWeaponGroup(Item(RC_ARMOR)), 11);
    EXPECT_EQ(ITEMSGetWeaponClassIndex(Item(RC_KNIFE)), 3);
    // Armour has no weapon class and gives index 0, so 0 must not be read as a real weapon class.
    EXPECT_EQ(ITEMSGetWeaponClassIndex(Item(RC_ARMOR)), 0);
    EXPECT_EQ(ITEMSCheckWeaponClass(Item(RC_SWORD), sCode("1hs")), 1);
    // The code differs from the sword's only in its third character, so the whole code has to be
    // compared.
    EXPECT_EQ(ITEMSCheckWeaponClassById(RC_SWORD, sCode("1ht")), 0);
    // Not being plain does not bar enhancement: the enhancement test expects 1 for this same
    // class.
    EXPECT_EQ(ITEMSIsPlainItemById(RC_LEGEND), 0);
    EXPECT_EQ(ITEMSIsPlainItemById(RC_QUESTTYPE), 0);
    EXPECT_EQ(ITEMSIsPlainItem(Item(RC_SWORD)), 1);
}

TEST_F(ItemRulesTest, RepairNeedsIdentificationAndNoThrowing) {
    UNIT_STRUCT* hBow = Item(RC_BOW);
    // The bow is identified first so that its type is the only thing left to refuse the repair.
    ITEMSDataSetFlag(hBow, ITEMFLAG_IDENTIFIED, 1);
    EXPECT_EQ(ITEMSCanBeRepaired(hBow), 0) << "type 27 is not repairable";
    UNIT_STRUCT* hShield = Item(RC_SHIELD);
    // The same shield is asked twice, and only the identified flag changes between the answers 0
    // and 1.
    EXPECT_EQ(ITEMSCanBeRepaired(hShield), 0);
    ITEMSDataSetFlag(hShield, ITEMFLAG_IDENTIFIED, 1);
    EXPECT_EQ(ITEMSCanBeRepaired(hShield), 1);
    UNIT_STRUCT* hKnife = Item(RC_KNIFE);
    ITEMSDataSetFlag(hKnife, ITEMFLAG_IDENTIFIED, 1);
    EXPECT_EQ(ITEMSCanBeRepaired(hKnife), 0);
}

TEST_F(ItemRulesTest, GuardedOperationsWriteTheirNoteAndLeaveTheirOutputs) {
    UNIT_STRUCT* hMonster = m_tWorld.AddUnit(UNIT_MONSTER);
    // One call under test, wrapped so that 0 means the neutral outcome. Functions that return
    // nothing are wrapped to give 0 when their outputs were left alone.
    struct Case {
        const char* szName;
        std::function<int32_t(UNIT_STRUCT*)> pfnCall;
    };
    const Case atCases[] = {
        {"ITEMSCanBeRepaired", [](UNIT_STRUCT* h) { return ITEMSCanBeRepaired(h); }},
        {"ITEMSCheckBodyLocation", [](UNIT_STRUCT* h) { return ITEMSCheckBodyLocation(h, 0); }},
        {"ITEMSIsUseable", [](UNIT_STRUCT* h) { return ITEMSIsUseable(h); }},
        {"ITEMSGetItemDimensions",
         [](UNIT_STRUCT* h) {
             // The outputs start at 7, so a guard that wrote zeros before returning would be
             // noticed.
             uint8_t bW = 7, bH = 7;
             ITEMSGetItemDimensions(h, &bW, &bH, "x", 1);
             return (bW == 7 && bH == 7) ? 0 : 1;
         }},
        {"ITEMSGetBodyLocs",
         [](UNIT_STRUCT* h) {
             uint8_t b1 = 7, b2 = 7;
             ITEMSGetBodyLocs(h, &b1, &b2);
             return (b1 == 7 && b2 == 7) ? 0 : 1;
         }},
    };
    for (const Case& tCase : atCases) {
        for (UNIT_STRUCT* hUnit : {static_cast<UNIT_STRUCT*>(nullptr), hMonster}) {
            // A new capture for each call, because the match below covers the whole trace text: a
            // second note, or one left from the previous call, would fail it.
            quorltest::ReportCapture tCapture;
            EXPECT_EQ(tCase.pfnCall(hUnit), 0) << tCase.szName;
            const std::string sExpected = std::string(" ----- BRAO NOTE: Would have crashed, see code at ") +
                                          tCase.szName + ". From FILE: " + quorltest::EscapeRegex(kRulesSource) +
                                          "  LINE: [0-9]+";
            EXPECT_TRUE(std::regex_match(tCapture.Traces(), std::regex(sExpected))) << tCapture.Traces();
        }
    }
    // Starting from 7 again shows that for a real item the 0 is actually written, unlike the
    // guarded calls above.
    uint8_t bW = 7, bH = 7;
    ITEMSGetItemDimensions(Item(RC_SWORD), &bW, &bH, nullptr, 0);
    EXPECT_EQ(bW, 0) << "the table has no invwidth column: 0 written";
    uint8_t b1 = 0, b2 = 0;
    ITEMSGetBodyLocs(Item(RC_SHIELD), &b1, &b2);
    EXPECT_EQ(b1, 5);
    EXPECT_EQ(b2, 4);
    EXPECT_EQ(ITEMSCheckBodyLocation(Item(RC_SWORD), 5), 1);
}

/* ---- Requirements ------------------------------------------------------------------- */

TEST_F(ItemRulesTest, RequirementsWithTheirExtraPercent) {
    /* The sword needs 20 strength and 10 dexterity; stat 91 of 50 adds half. */
    UNIT_STRUCT* hSword = Item(RC_SWORD);
    // Without this flag every row below would give 0, since an unidentified item never meets its
    // requirements.
    ITEMSDataSetFlag(hSword, ITEMFLAG_IDENTIFIED, 1);
    StatsListAddStat(PropertyList(hSword), 91, 50);
    struct Case {
        int32_t nStrength, nDexterity, nLevel;
        int32_t bStrength, bDexterity, bLevel, nResult;
    };
    // The needs become 20 + 10 = 30 strength and 10 + 5 = 15 dexterity, and the level need is 25.
    // The rows sit on those edges: 29 strength, 14 dexterity or level 24 each fail alone. Player
    // values of 0 or less pass every check, so the rows with zeros and negatives give 1.
    const Case atCases[] = {
        {29, 15, 30, 0, 1, 1, 0}, {30, 15, 30, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 1, 1},
        {30, 14, 30, 1, 0, 1, 0}, {30, 15, 24, 1, 1, 0, 0}, {-3, -1, -1, 1, 1, 1, 1},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(testing::Message() << tCase.nStrength << " " << tCase.nDexterity << " " << tCase.nLevel);
        UNIT_STRUCT* hPlayer = Player(0);
        StatsSetBaseStat(hPlayer, 0, tCase.nStrength);
        StatsSetBaseStat(hPlayer, 2, tCase.nDexterity);
        StatsSetBaseStat(hPlayer, 12, tCase.nLevel);
        // The outputs start at -1, which is neither answer, so an output that was never written
        // cannot pass.
        int32_t bStrength = -1, bDexterity = -1, bLevel = -1;
        EXPECT_EQ(ITEMSCheckRequirements(hSword, hPlayer, &bStrength, &bDexterity, &bLevel), tCase.nResult);
        EXPECT_EQ(bStrength, tCase.bStrength);
        EXPECT_EQ(bDexterity, tCase.bDexterity);
        EXPECT_EQ(bLevel, tCase.bLevel);
        // Each output pointer may be null, and the result must not depend on whether they are
        // passed.
        EXPECT_EQ(ITEMSCheckRequirements(hSword, hPlayer, nullptr, nullptr, nullptr), tCase.nResult);
    }
    /* Unidentified: never met, though the level is not checked. */
    UNIT_STRUCT* hPlain = Item(RC_SWORD);
    UNIT_STRUCT* hStrong = Player(0);
    // Level 1 is below the sword's 25, yet the level output is expected to be 1, because that
    // check is skipped for an unidentified item.
    StatsSetBaseStat(hStrong, 12, 1);
    int32_t bLevel = -1;
    EXPECT_EQ(ITEMSCheckRequirements(hPlain, hStrong, nullptr, nullptr, &bLevel), 0);
    EXPECT_EQ(bLevel, 1);
    /* A book needs charges. */
    UNIT_STRUCT* hBook = Item(RC_BOOK);
    ITEMSDataSetFlag(hBook, ITEMFLAG_IDENTIFIED, 1);
    EXPECT_EQ(ITEMSCheckRequirements(hBook, hStrong, nullptr, nullptr, nullptr), 0);
    // Stat 70 holds the charges of a book; the same stat is the quantity of a stack of arrows
    // further down.
    StatsSetBaseStat(hBook, 70, 1);
    EXPECT_EQ(ITEMSCheckRequirements(hBook, hStrong, nullptr, nullptr, nullptr), 1);
}

TEST_F(ItemRulesTest, LevelRequirementByQualitySkillsAndRatio) {
    // Row 3 has a negative level, to show that it ends as -1, the answer for no requirement, and
    // not as a negative level.
    LoadMagic({{20, 0}, {30, 0}, {44, 0}, {-5, 0}});
    // Skill 50 requires level 40 and is the last skill with a row, so 51 lies just past the table.
    const SkillTable tSkills(50, 40, 0);
    struct Case {
        // Affix values are row indices and -1 means none. The suffix gives the entry: 0 is read
        // for magic and rare items, 2 for rare but not for magic ones.
        int32_t nClass, eQuality, nAffixA0, nAffixB0, nAffixA2, nSkillStat;
        int32_t nExpected;
    };
    // The highest affix level counts, times 3 / 4, rounded down: levels 20 and 30 give 90 / 4 =
    // 22. The sword raises that to its floor of 25. With a skill the larger value wins: 20 x 3 / 4
    // = 15 against 40 gives 40, and 15 stays when the skill has no row. With quality 0 the affixes
    // are not counted.
    const Case atCases[] = {
        {RC_UBER, ITEM_QUALITY_MAGIC, 0, 1, -1, 0, 22},   /* 30 x 3 / 4 */
        {RC_SWORD, ITEM_QUALITY_MAGIC, 0, 1, -1, 0, 25},  /* a ratio item */
        {RC_UBER, ITEM_QUALITY_MAGIC, -1, -1, 2, 0, -1},  /* entry 2 is not a magic item's */
        {RC_UBER, ITEM_QUALITY_RARE, -1, 0, 2, 0, 33},    /* 44 x 3 / 4 */
        {RC_UBER, ITEM_QUALITY_MAGIC, 3, -1, -1, 0, -1},  /* below -1: ignored */
        {RC_UBER, 0, 0, 1, -1, 0, -1},
        {RC_SWORD, 0, -1, -1, -1, 0, 25},                 /* the floor applies to none too */
        {RC_UBER, ITEM_QUALITY_MAGIC, 0, -1, -1, 1 << 16 | 50, 40},
        {RC_UBER, ITEM_QUALITY_MAGIC, 0, -1, -1, 1 << 16 | 51, 15}, /* no row for skill 51 */
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(testing::Message() << tCase.nClass << " " << tCase.eQuality << " " << tCase.nExpected);
        UNIT_STRUCT* hItem = Item(tCase.nClass);
        ITEMSDataSetQuality(hItem, tCase.eQuality);
        ITEMSDataSetAffixA(hItem, tCase.nAffixA0, 0);
        ITEMSDataSetAffixB(hItem, tCase.nAffixB0, 0);
        ITEMSDataSetAffixA(hItem, tCase.nAffixA2, 2);
        if (tCase.nSkillStat) {
            // The value packs the skill into the low 16 bits and 1 into the high half, the same
            // split that ITEMSDecodeSkillValue undoes.
            StatsListAddStat(PropertyList(hItem), 108, tCase.nSkillStat);
        }
        EXPECT_EQ(ITEMSGetLevelRequirement(hItem), tCase.nExpected);
    }
}

/* ---- Merging, groups, quantity, activity ----------------------------------------- */

TEST_F(ItemRulesTest, StacksMergeOnlyAlike) {
    struct Case {
        int32_t nClassB, eQualityA, eQualityB, nFileB, nStat21B, nExpected;
    };
    // The first item is always a stack of arrows with file index 0 and stat 21 at 3. Each refused
    // row changes one thing: class, quality, file index or stat. Equal qualities are not enough,
    // since 4 with 4 and 0 with 0 are refused while 2 and 3 merge.
    const Case atCases[] = {
        {RC_ARROWS, 2, 2, 0, 3, 1}, {RC_ARROWS, 4, 4, 0, 3, 0}, {RC_ARROWS, 2, 1, 0, 3, 0},
        {RC_ARROWS, 2, 2, 9, 3, 0}, {RC_ARROWS, 2, 2, 0, 4, 0}, {RC_HP1, 2, 2, 0, 3, 0},
        {RC_ARROWS, 0, 0, 0, 3, 0}, {RC_ARROWS, 3, 3, 0, 3, 1},
    };
    for (const Case& tCase : atCases) {
        UNIT_STRUCT* hA = Item(RC_ARROWS);
        UNIT_STRUCT* hB = Item(tCase.nClassB);
        ITEMSDataSetQuality(hA, tCase.eQualityA);
        ITEMSDataSetQuality(hB, tCase.eQualityB);
        ITEMSDataSetFileIndex(hB, tCase.nFileB);
        // One item has the stat on its property list and the other as a base stat. The first row
        // still merges, so the comparison must not care where the value is stored.
        StatsListAddStat(PropertyList(hA), 21, 3);
        StatsSetBaseStat(hB, 21, tCase.nStat21B);
        EXPECT_EQ(ITEMSCanBeMerged(hA, hB), tCase.nExpected) << tCase.eQualityA << " " << tCase.nFileB;
    }
    UNIT_STRUCT* hSword = Item(RC_SWORD);
    EXPECT_EQ(ITEMSCanBeMerged(hSword, Item(RC_SWORD)), 0) << "not stackable";
}

TEST_F(ItemRulesTest, GroupsQuantityActivityAndSmallRules) {
    // Two different classes can share a group; merging is stricter and refuses this kind of pair.
    EXPECT_EQ(ITEMSIsSameGroup(Item(RC_HP1), Item(RC_HP3)), 1);
    EXPECT_EQ(ITEMSIsSameGroup(Item(RC_HP1), Item(RC_ARROWS)), 0);
    EXPECT_EQ(ITEMSIsSameGroup(Item(RC_SWORD), Item(RC_SWORD)), 1);
    EXPECT_EQ(ITEMSIsSameGroup(nullptr, Item(RC_SWORD)), 0);

    UNIT_STRUCT* hArrows = Item(RC_ARROWS);
    // A negative quantity counts as none left, so the check gives 0 until stat 125 is added.
    StatsSetBaseStat(hArrows, 70, -2);
    EXPECT_EQ(ITEMSCheckQuantity(hArrows), 0);
    // With this stat the item passes although its quantity is not above 0.
    StatsListAddStat(PropertyList(hArrows), 125, 1);
    EXPECT_EQ(ITEMSCheckQuantity(hArrows), 1);
    EXPECT_EQ(StatsGetBaseStat(hArrows, 70), 0) << "the check repairs the quantity";
    EXPECT_EQ(ITEMSCheckQuantity(nullptr), 0);

    UNIT_STRUCT* hItem = Item(RC_SWORD);
    EXPECT_EQ(ITEMSCheckIfActive(hItem), 1);
    ITEMSDataSetFlag(hItem, ITEMFLAG_INACTIVE_B, 1);
    EXPECT_EQ(ITEMSCheckIfActive(hItem), 0);
    EXPECT_EQ(ITEMSCheckIfActive(nullptr), 0);
    {
        quorltest::ReportCapture tCapture;
        // On a unit that is not an item the flag test gives its neutral 0, so no inactive flag is
        // found and the monster counts as active.
        EXPECT_EQ(ITEMSCheckIfActive(m_tWorld.AddUnit(UNIT_MONSTER)), 1);
        EXPECT_EQ(tCapture.Reports().size(), 2u) << "the flag test's note, twice";
    }
    ITEMSDataSetQuality(hItem, ITEM_QUALITY_SET);
    EXPECT_EQ(ITEMSIsMagicOrBetter(hItem), 1);
    // Quality 3 lies just below the magic qualities, so it marks the lower edge of the rule.
    ITEMSDataSetQuality(hItem, 3);
    EXPECT_EQ(ITEMSIsMagicOrBetter(hItem), 0);

    UNIT_STRUCT* hPlayerA = Player(0);
    UNIT_STRUCT* hPlayerB = Player(1);
    UNIT_STRUCT* hPlayerE = Player(4);
    UNIT_STRUCT* hMonster = m_tWorld.AddUnit(UNIT_MONSTER);
    // The monster gets the same class number as the third player. Its values must stay unscaled,
    // which shows that the unit type is checked before the class.
    hMonster->nClass = 4;
    struct Scale {
        UNIT_STRUCT* hUnit;
        int32_t nValue, nA, nB;
    };
    // Class 0 gets three halves in both scalings, rounded down and not toward zero: 7 gives 10 and
    // -5 gives -8. Class 1 doubles only in B and class 4 only in A.
    for (const Scale& t : {Scale{hPlayerA, -5, -8, -8}, Scale{hPlayerA, 7, 10, 10}, Scale{hPlayerB, 7, 7, 14},
                           Scale{hPlayerE, 7, 14, 7}, Scale{hMonster, 7, 7, 7}}) {
        EXPECT_EQ(ITEMSScaleForClassA(t.hUnit, t.nValue), t.nA);
        EXPECT_EQ(ITEMSScaleForClassB(t.hUnit, t.nValue), t.nB);
    }
    int32_t nLow = 0, nHigh = 0;
    // The low half 0x0033 is 51 and the high half 0xFFFE is read as signed, giving -2.
    ITEMSDecodeSkillValue(static_cast<int32_t>(0xFFFE0033u), &nLow, &nHigh);
    EXPECT_EQ(nLow, 0x33);
    EXPECT_EQ(nHigh, -2);
    EXPECT_EQ(ITEMSReturnFive(9), 5);

    itemstest::TestInventory tInventory;
    EXPECT_EQ(ITEMSCanAutoBelt(tInventory.Get(), Item(RC_HP1)), 1) << "autobelt";
    EXPECT_EQ(ITEMSCanAutoBelt(tInventory.Get(), Item(RC_HP3)), 0);
    // The slot is written directly, without InventoryAdd, since only the belt's content matters.
    // The potion refused just above is accepted once its group is already there.
    tInventory.Get()->ptLocInfo->ahBelt[2] = Item(RC_HP3); /* a stack of the same group in the belt's first row */
    EXPECT_EQ(ITEMSCanAutoBelt(tInventory.Get(), Item(RC_HP3)), 1);
}

/* ---- Colour --------------------------------------------------------------------- */

TEST_F(ItemRulesTest, ColourByQuality) {
    // Affix row 0 has no colour, row 1 gives 5 and row 2 gives 7.
    LoadMagic({{1, 0}, {1, 5}, {1, 7}});
    // The three rows cover transform alone, both transforms, and inventory transform alone, so the
    // world and inventory answers can differ for one item.
    LoadText(DataTablesLoadUniqueItemMods,
             "code\tname\ttransform\tinvtransform\ttransformcolor\r\nswd\tA\t1\t0\t4\r\nswd\tB\t1\t1\t6\r\n"
             "swd\tC\t0\t1\t6\r\n");
    LoadText(DataTablesLoadSetItemMods, "name\ttransform\ttransformcolor\r\nS\t0\t3\r\nT\t1\t8\r\n");
    LoadText(DataTablesLoadGemItemMods, "name\tcode\ttransform\r\nG\tgcv\t11\r\n");
    /* The sword: Transform 2, InvTrans 3. Palette (class + 1) x 256 + colour. */
    struct Case {
        // For unique and set items nFile picks the row; for magic and rare ones the affix entries
        // do, with -1 for an empty entry.
        int32_t eQuality;
        int32_t anAffixA[3], anAffixB[3];
        int32_t nFile, bInventory;
        int32_t nExpected, nByte; /* byte -1: left as it was */
    };
    // In the world the sword uses (2 + 1) x 256, in the inventory (3 + 1) x 256, while the byte is
    // 2 x 32 + colour in both. Rare: 768 + 5 = 773 and byte 69. The fifth row asks for the
    // inventory colour of a unique without one: the result is 0, yet the byte is still written.
    const Case atCases[] = {
        {ITEM_QUALITY_RARE, {2, -1, -1}, {-1, 1, -1}, 0, 0, 3 * 256 + 5, 2 * 32 + 5}, /* B first */
        {ITEM_QUALITY_MAGIC, {2, -1, -1}, {0, -1, -1}, 0, 1, 4 * 256 + 7, 2 * 32 + 7},
        {ITEM_QUALITY_MAGIC, {0, -1, -1}, {0, -1, -1}, 0, 0, 0, -1},
        {ITEM_QUALITY_UNIQUE, {-1, -1, -1}, {-1, -1, -1}, 0, 0, 3 * 256 + 4, 2 * 32 + 4},
        {ITEM_QUALITY_UNIQUE, {-1, -1, -1}, {-1, -1, -1}, 0, 1, 0, 2 * 32 + 4},
        {ITEM_QUALITY_UNIQUE, {-1, -1, -1}, {-1, -1, -1}, 1, 1, 4 * 256 + 6, 2 * 32 + 6},
        {ITEM_QUALITY_UNIQUE, {-1, -1, -1}, {-1, -1, -1}, 2, 0, 0, -1},
        {ITEM_QUALITY_SET, {-1, -1, -1}, {-1, -1, -1}, 0, 0, 0, -1},
        {ITEM_QUALITY_SET, {-1, -1, -1}, {-1, -1, -1}, 1, 0, 3 * 256 + 8, 2 * 32 + 8},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(testing::Message() << tCase.eQuality << " " << tCase.nExpected);
        UNIT_STRUCT* hItem = Item(RC_SWORD);
        ITEMSDataSetQuality(hItem, tCase.eQuality);
        ITEMSDataSetFileIndex(hItem, tCase.nFile);
        // All three entries are written, because an entry left at 0 would name row 0 and not mean
        // empty.
        for (int i = 0; i < 3; ++i) {
            ITEMSDataSetAffixA(hItem, tCase.anAffixA[i], i);
            ITEMSDataSetAffixB(hItem, tCase.anAffixB[i], i);
        }
        // None of the expected bytes equals 0xEE, so finding it again proves that nothing was
        // written.
        uint8_t bByte = 0xEE;
        EXPECT_EQ(ITEMSGetColorTransform(nullptr, hItem, &bByte, tCase.bInventory), tCase.nExpected);
        EXPECT_EQ(bByte, tCase.nByte == -1 ? 0xEE : tCase.nByte);
    }
    /* A socketed shield (Transform 1) takes its first gem's colour. */
    UNIT_STRUCT* hShield = Item(RC_SHIELD);
    itemstest::TestInventory tInventory;
    hShield->ptInventory = tInventory.Get();
    uint8_t bByte = 0;
    EXPECT_EQ(ITEMSGetColorTransform(nullptr, hShield, &bByte, 0), 0) << "not socketed";
    ITEMSDataSetFlag(hShield, ITEMFLAG_SOCKETED, 1);
    EXPECT_EQ(ITEMSGetColorTransform(nullptr, hShield, &bByte, 0), 0) << "nothing inside";
    InventoryAdd(tInventory.Get(), Item(RC_GEM), 2);
    // The shield's own Transform picks the palette, (1 + 1) x 256 = 512, and the gem only supplies
    // the colour 11.
    EXPECT_EQ(ITEMSGetColorTransform(nullptr, hShield, &bByte, 0), 2 * 256 + 11);
    EXPECT_EQ(bByte, 1 * 32 + 11);
    // The local inventory is destroyed before the fixture's world, so the unit must not keep
    // pointing at it.
    hShield->ptInventory = nullptr;
    /* State 16 on the player, a weapon of group 1: colour 9 and no byte. */
    UNIT_STRUCT* hPlayer = Player(0);
    UNIT_STRUCT* hSword = Item(RC_SWORD);
    StatesSetState(hPlayer, 16, 1);
    bByte = 0xEE;
    // The state works from Transform even though the inventory colour is asked for: (2 + 1) x 256
    // + 9 = 777, where InvTrans would give 1033.
    EXPECT_EQ(ITEMSGetColorTransform(hPlayer, hSword, &bByte, 1), 3 * 256 + 9);
    EXPECT_EQ(bByte, 0xEE);
    EXPECT_EQ(ITEMSGetColorTransform(hPlayer, nullptr, &bByte, 1), 0);
}

/* ---- Sets, enhancement, unidentified, spell icon ------------------------------------- */

TEST_F(ItemRulesTest, ASetIsCompleteWhenEveryMemberIsWornOnce) {
    /* Set 0: three members, two of them rings. */
    LoadText(DataTablesLoadSetItemMods, "name\tnumitems\titem1\titem2\titem3\r\nS\t3\trin\tamu\trin\r\n");
    UNIT_STRUCT* hPlayer = Player(0);
    itemstest::TestInventory tInventory;
    hPlayer->ptInventory = tInventory.Get();
    // Gives the item set quality and a file index that names its set row, then adds it to the
    // inventory. Kind 3 counts as worn, kind 1 as stored.
    auto sWear = [&](int32_t nClass, int32_t nKind, int32_t nFile) {
        UNIT_STRUCT* hItem = Item(nClass);
        ITEMSDataSetQuality(hItem, ITEM_QUALITY_SET);
        ITEMSDataSetFileIndex(hItem, nFile);
        InventoryAdd(tInventory.Get(), hItem, nKind);
        return hItem;
    };
    UNIT_STRUCT* hRing = sWear(RC_RING, 3, 0);
    sWear(RC_AMULET, 3, 0);
    EXPECT_EQ(ITEMSIsSetComplete(hPlayer, hRing), 0) << "one ring is one member";
    sWear(RC_RING, 1, 0);
    EXPECT_EQ(ITEMSIsSetComplete(hPlayer, hRing), 0) << "a stored ring does not count";
    sWear(RC_RING, 3, 1);
    EXPECT_EQ(ITEMSIsSetComplete(hPlayer, hRing), 0) << "another set's ring does not count";
    // Now two rings and one amulet of set 0 are worn, one item for each of the three members. The
    // stored ring and the one with file index 1 are still there and still do not count.
    sWear(RC_RING, 3, 0);
    EXPECT_EQ(ITEMSIsSetComplete(hPlayer, hRing), 1);
    // The item asked about must itself be of set quality, even when all members are worn.
    ITEMSDataSetQuality(hRing, ITEM_QUALITY_MAGIC);
    EXPECT_EQ(ITEMSIsSetComplete(hPlayer, hRing), 0);
    hPlayer->ptInventory = nullptr;
}

TEST_F(ItemRulesTest, EnhancementTestsInOrder) {
    struct Case {
        int32_t nClass;
        uint32_t dwFlags;
        int32_t eQuality;
        int32_t nExpected;
    };
    // Rows with flags 0 and quality 0 test the class alone; the others add one flag or quality to
    // a class that passes without it. Quality 3 is still accepted and magic is not.
    const Case atCases[] = {
        {RC_SWORD, 0, 0, 1},
        {RC_GOLD, 0, 0, 0},
        {RC_SWORD, ITEMFLAG_RESTRICTED, 0, 0},
        {RC_RING, 0, 0, 0},          /* bitfield1 has no bit 1 */
        {RC_KNIFE, 0, 0, 0},         /* throwable */
        {RC_LEGEND, 0, 0, 1},        /* a quest item, but "leg " */
        {RC_SHIELD, 0, 0, 1},
        {RC_SHIELD, ITEMFLAG_SOCKETED, 0, 0},
        {RC_SWORD, 0, ITEM_QUALITY_MAGIC, 0},
        {RC_SWORD, 0, 3, 1},
    };
    for (const Case& tCase : atCases) {
        UNIT_STRUCT* hItem = Item(tCase.nClass);
        ITEMSDataSetFlag(hItem, tCase.dwFlags, 1);
        ITEMSDataSetQuality(hItem, tCase.eQuality);
        EXPECT_EQ(ITEMSCanBeEnhanced(hItem), tCase.nExpected) << tCase.nClass << " " << tCase.dwFlags;
    }
    // Opened only after the loop, so the single report counted below can only come from the
    // monster.
    quorltest::ReportCapture tCapture;
    EXPECT_EQ(ITEMSCanBeEnhanced(m_tWorld.AddUnit(UNIT_MONSTER)), 0);
    EXPECT_EQ(tCapture.Reports().size(), 1u);
}

TEST_F(ItemRulesTest, UnidentifiedCountAndSpellIcon) {
    UNIT_STRUCT* hPlayer = Player(0);
    itemstest::TestInventory tInventory;
    hPlayer->ptInventory = tInventory.Get();
    struct Node {
        int32_t nKind;
        uint8_t bPage;
        bool bIdentified;
    };
    // Five of the six items are unidentified but only three count, so the inventory kind and the
    // page decide as well as the flag.
    for (const Node& t : {Node{3, 9, false}, Node{3, 0, true}, Node{1, 0, false}, Node{1, 3, false},
                          Node{1, 2, false}, Node{2, 0, false}}) {
        UNIT_STRUCT* hItem = Item(RC_SWORD);
        ITEMSDataSetPage(hItem, t.bPage);
        ITEMSDataSetFlag(hItem, ITEMFLAG_IDENTIFIED, t.bIdentified);
        InventoryAdd(tInventory.Get(), hItem, t.nKind);
    }
    EXPECT_EQ(ITEMSCountUnidentified(hPlayer), 3);
    hPlayer->ptInventory = nullptr;
    EXPECT_EQ(ITEMSCountUnidentified(hPlayer), 0);

    LoadText(DataTablesLoadBookItemMods, "name\tspellicon\r\nA\t4\r\nB\t6\r\n");
    UNIT_STRUCT* hBook = Item(RC_BOOK);
    // A book finds its row through entry 0 of its B affixes: row 1 is the second one, with icon 6.
    // An item that is not a book gives 7.
    ITEMSDataSetAffixB(hBook, 1, 0);
    EXPECT_EQ(ITEMSGetSpellIcon(hBook), 6);
    EXPECT_EQ(ITEMSGetSpellIcon(Item(RC_GOLD)), 7);
}

/* ---- Fatal cases ------------------------------------------------------------------- */

using ItemRulesDeathTest = ItemRulesTest;

TEST_F(ItemRulesDeathTest, BadUnitsTypesAndRows) {
    EXPECT_QUORL_FATAL_ASSERT(ITEMSGetItemType(nullptr), "hItem", kRulesSource);
    EXPECT_QUORL_FATAL_ASSERT(ITEMSTypeGetFlagA(44), "eItemType < sgTranslateTblSize", kRulesSource);
    // -1 fails the same upper bound as 44, so the index is compared as unsigned; there is no
    // separate check for negative values.
    EXPECT_QUORL_FATAL_ASSERT(ITEMSTypeGetFlagB(-1), "eItemType < sgTranslateTblSize", kRulesSource);
    EXPECT_QUORL_FATAL_ASSERT(ITEMSIsWeapon(m_tWorld.AddUnit(UNIT_MONSTER)), "UnitGetType(hItem) == UNIT_ITEM",
                              kRulesSource);
    EXPECT_QUORL_FATAL_ASSERT(ITEMSIsWeaponById(RC_COUNT), "ptItemStats", kRulesSource);
    // The expression is matched as it is spelled in the rules, and here a space stands before the
    // bracket, unlike in the previous type check.
    EXPECT_QUORL_FATAL_ASSERT(ITEMSGetItemRatioRowOfItem(m_tWorld.AddUnit(UNIT_MONSTER)),
                              "UnitGetType (hItem) == UNIT_ITEM", kRulesSource);
    // No book table is loaded in this test, so looking up the row finds nothing. The set item
    // below relies on the same for its own table.
    UNIT_STRUCT* hBook = Item(RC_BOOK);
    EXPECT_QUORL_FATAL_ASSERT(ITEMSGetSpellIcon(hBook), "ptBookMods", kRulesSource);
    UNIT_STRUCT* hSet = Item(RC_RING);
    ITEMSDataSetQuality(hSet, ITEM_QUALITY_SET);
    EXPECT_QUORL_FATAL_ASSERT(ITEMSIsSetComplete(Player(0), hSet), "ptSetMods", kRulesSource);
    EXPECT_QUORL_FATAL_ASSERT(ITEMSIsOneOrTwoHanded(nullptr, Item(RC_SWORD)), "hPlayer", kRulesSource);
    EXPECT_QUORL_FATAL_ASSERT(ITEMSGetMissileType(nullptr), "hUnit", kRulesSource);
}

/* The colour's missing rows and its colour bound, each by its own text. */
TEST_F(ItemRulesDeathTest, TheColourStopsOnAMissingRowAndAColourPastTheBound) {
    LoadMagic({{1, 0}});
    // Row 0 exists but its colour 21 is past the bound, while index 1 has no row. One table
    // therefore serves both kinds of failure.
    LoadText(DataTablesLoadUniqueItemMods, "code\tname\ttransform\ttransformcolor\r\nswd\tA\t1\t21\r\n");
    LoadText(DataTablesLoadSetItemMods, "name\ttransform\ttransformcolor\r\nS\t1\t21\r\n");
    struct Case {
        int32_t eQuality, nFile, nAffixB;
        const char* szText;
    };
    const Case atCases[] = {
        {ITEM_QUALITY_MAGIC, 0, 5, "ptMagicMods"},
        {ITEM_QUALITY_RARE, 0, 5, "ptMagicMods"},
        {ITEM_QUALITY_UNIQUE, 1, -1, "ptUniqueMods"},
        {ITEM_QUALITY_SET, 1, -1, "ptSetItemMods"},
        {ITEM_QUALITY_UNIQUE, 0, -1, "nTransform < NUM_ITRANSFORMS"},
        {ITEM_QUALITY_SET, 0, -1, "nTransform < NUM_ITRANSFORMS"},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szText);
        UNIT_STRUCT* hItem = Item(RC_SWORD);
        ITEMSDataSetQuality(hItem, tCase.eQuality);
        ITEMSDataSetFileIndex(hItem, tCase.nFile);
        // Entry 0 of B is enough for the magic and rare cases, because B is searched before A;
        // index 5 is beyond the loaded rows.
        ITEMSDataSetAffixB(hItem, tCase.nAffixB, 0);
        uint8_t bByte = 0;
        EXPECT_QUORL_FATAL_ASSERT(ITEMSGetColorTransform(nullptr, hItem, &bByte, 0), tCase.szText, kRulesSource);
    }
}

}  // namespace

namespace {

/* The item tests run on the library's own parts, which read the skill
 * table. */
TEST(ItemsLibraryParts, TheSkillColumnsComeFromTheSkillTable) {
    // The two columns hold four different values, so reading the wrong row or the wrong column
    // cannot give the expected number.
    const std::string sSkills = "skill\treqlevel\tskillrow\r\nA\t7\t3\r\nB\t9\t2\r\n";
    DataTablesLoadSkills(quorltest::MakeTableBuffer(sSkills), static_cast<uint32_t>(sSkills.size()));
    const ITEMS_PARTS_STRUCT* ptParts = ItemsPartsGet();
    EXPECT_EQ(ptParts->pfnDataTablesGetSkillReqLevel(1), 9);
    EXPECT_EQ(ptParts->pfnDataTablesGetSkillRow(0), 3);
    // Index 2 is one past the last row and -1 is below the first; both give -1 and do not stop.
    EXPECT_EQ(ptParts->pfnDataTablesGetSkillReqLevel(2), -1);
    EXPECT_EQ(ptParts->pfnDataTablesGetSkillRow(-1), -1);
    EXPECT_EQ(ptParts->pfnInventoryFindBeltStack, &InventoryFindBeltStack) << "the inventory is the library's own";
    EXPECT_EQ(ptParts->pfnQuestRecordGetFlag, &QuestRecordGetFlag) << "the quest records are the library's own";
    // This test has no fixture to clean up after it, so it frees the skill table itself.
    DataTablesFreeSkills();
}

}  // namespace
