/* The character and skill tables: their loads from the generated data set and
 * from small files written here, the work after compiling, the level lookups
 * and each table's fatal guards. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DATATBLS/CharTbls.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/TableConstants.h"
#include "DataGen.h"
#include "Excel/Excel.h"
#include "Exports/Exports.h"
#include "GeneratedColumns.h"
#include "TableKit.h"
#include "UNITS/Units.h"
#include "support/TestHost.h"

namespace {

// The small-text tests share one path: a helper builds the table text with sTable, sLoad hands it
// to a loader, the getters are checked, and the fixture's TearDown frees the tables. The guard
// tests expect a fatal report that carries both the condition's text and one of these two source
// names, so a renamed variable in a guarded condition or a guard moved to another source must be
// followed here. The character template guards report the Arena name; the others in this file
// report DataTbls.
constexpr const char* kDataTblsSource = "DATATBLS\\DataTbls";
constexpr const char* kArenaSource = "DATATBLS\\Arena";

using Cells = std::vector<std::vector<std::string>>;

/* A table with the header's cells and then the rows' cells. */
std::string sTable(const std::vector<std::string>& vColumns, const Cells& vRows) {
    // Cells are taken as they stand, with no quoting, so a tab or line end inside a cell would
    // shift the columns. The caller keeps the cells of a row in the order of the header.
    std::string sText;
    auto fnLine = [&sText](const std::vector<std::string>& vCells) {
        for (size_t n = 0; n < vCells.size(); ++n) {
            // The tab goes before a cell and is left out for the first, so a line has no trailing
            // tab, and an empty cell still holds its place between two tabs.
            sText.append(n ? "\t" : "").append(vCells[n]);
        }
        sText.append("\r\n");
    };
    fnLine(vColumns);
    for (const std::vector<std::string>& vRow : vRows) {
        fnLine(vRow);
    }
    return sText;
}

// A template, so that one helper takes any loader callable with a buffer and a byte count. The
// count is the length of the text without a terminator. The test keeps no pointer to the buffer
// and so has nothing to free.
template <typename LOADER>
void sLoad(LOADER pfnLoader, const std::string& sText) {
    pfnLoader(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()));
}

/* Frees whatever a test loaded, so that every test starts from no tables. */
class CharTables : public testing::Test {
protected:
    // Runs after a failed ASSERT too. The five frees are called whatever the test loaded, even
    // after DataTablesFreeAll, so each must accept a table that is already empty.
    void TearDown() override { sFreeAll(); }
    static void sFreeAll() {
        DataTablesFreeCharStats();
        DataTablesFreeSkills();
        DataTablesFreeCharTemplates();
        DataTablesFreeExperience();
        DataTablesFreeDifficultyLevels();
    }
};

using CharTablesDeathTest = CharTables;

// Packs four characters with the first in the lowest byte: "hth " gives 0x20687468. Exactly four
// bytes are read, so a three-letter code must be written with its blank; without it the terminator
// would become a zero top byte and the value would differ.
uint32_t sCode(const char* szCode) {
    uint32_t dwCode = 0;
    for (int n = 0; n < 4; ++n) {
        // The cast through uint8_t comes first so that a character of 0x80 or more is not
        // sign-extended over the other bytes.
        dwCode |= static_cast<uint32_t>(static_cast<uint8_t>(szCode[n])) << (8 * n);
    }
    return dwCode;
}

/* ---- The data set, through the manager ------------------------------------------- */

TEST_F(CharTables, TheManagerLoadsAllFiveFromTheDataSetAndFreesThem) {
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    // Counted after the mount and the strings are set up, so that whatever they hold is part of
    // the baseline and the comparison after DataTablesFreeAll sees the tables alone.
    const uint32_t dwBlocksBefore = TovikPoolGetLiveBlocks(nullptr);
    quorltest::ReportCapture tCapture;
    DataTablesLoadAll(nullptr, 0, 0);
    EXPECT_TRUE(tCapture.Reports().empty());

    /* charstats: names from the string table; the long one keeps 15 */
    ASSERT_NE(DataTablesGetCharStats(4), nullptr);
    // The table getter returns the address of row 0, so the rows can also be walked as an array.
    EXPECT_EQ(DataTablesGetCharStatsTable(), DataTablesGetCharStats(0));
    EXPECT_EQ(std::u16string(DataTablesGetCharStats(4)->wszName), u"Berserker");
    // One place of the name buffer is kept for the terminator, hence the cut at one character less
    // than its size.
    EXPECT_EQ(std::u16string(DataTablesGetCharStats(0)->wszName),
              std::u16string(datagen::kszLongClassName).substr(0, CHAR_STATS_NAME_CHARS - 1));
    EXPECT_EQ(DataTablesGetCharStats(2)->dwBaseWClass, sCode("hth "));
    EXPECT_EQ(DataTablesGetCharStats(1)->atItems[2].dwCode, sCode("hp1 "));
    EXPECT_EQ(DataTablesGetCharStats(1)->atItems[2].bCount, 4);
    int32_t nWalk = 0, nRun = 0;
    UnitGetCharVelocities(0, 3, &nWalk, &nRun);
    // Compared with the row itself rather than with literals, so new generated speeds do not break
    // the test. The last check of the three rules out a pair of zeros.
    EXPECT_EQ(nWalk, DataTablesGetCharStats(3)->bWalkVelocity);
    EXPECT_EQ(nRun, DataTablesGetCharStats(3)->bRunVelocity);
    EXPECT_GT(nRun, nWalk);

    /* skills */
    ASSERT_EQ(DataTablesGetSkillsCount(), datagen::kNumSkills);
    // Valid ids run from 0 to the count less one; the count itself and -1 both give null instead
    // of a fatal report.
    EXPECT_EQ(DataTablesGetSkillStats(datagen::kNumSkills), nullptr);
    EXPECT_EQ(DataTablesGetSkillStats(-1), nullptr);
    const SKILL_STATS_STRUCT* ptUnknown = DataTablesGetSkillStats(datagen::kUnknownRequiredSkillRow);
    // The name from the file stays in the row even when it resolves to no skill, so the text and
    // the null pointer are checked together.
    EXPECT_STREQ(ptUnknown->atReqSkills[0].szName, datagen::kszUnknownRequiredSkill);
    EXPECT_EQ(ptUnknown->atReqSkills[0].ptSkill, nullptr) << "a name no row bears gives no reference";
    // These tallies prove that the checks inside the loop had something to check. If no row had a
    // reference or a sequence number, the conditional checks would pass without running once.
    int nReferences = 0, nSequenceSkills = 0, nSwordSkills = 0, nBowSkills = 0;
    for (int32_t i = 0; i < DataTablesGetSkillsCount(); ++i) {
        const SKILL_STATS_STRUCT* ptSkill = DataTablesGetSkillStats(i);
        EXPECT_EQ(ptSkill->nSkillId, i);
        for (const SKILL_REQUIRED_STRUCT& tRequired : ptSkill->atReqSkills) {
            if (tRequired.ptSkill) {
                ++nReferences;
                // A resolved reference must lead to a row that bears the very name written in the
                // requirement.
                EXPECT_STREQ(tRequired.ptSkill->szSkill, tRequired.szName);
            }
        }
        if (ptSkill->bSeqNum) {
            ++nSequenceSkills;
            EXPECT_EQ(ptSkill->nPlayerMode, SKILL_PLAYER_MODE_SEQUENCE) << i;
        }
        nSwordSkills += ptSkill->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_SD];
        nBowSkills += ptSkill->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_BW];
        for (int32_t nState : ptSkill->nState) {
            EXPECT_EQ(nState, 0);
        }
    }
    EXPECT_GT(nReferences, 0);
    EXPECT_GT(nSequenceSkills, 0);
    EXPECT_GT(nSwordSkills, 0);
    EXPECT_GT(nBowSkills, 0);

    /* chartemplate: five per level, one per class */
    EXPECT_EQ(DataTablesGetCharTemplateCount(), 25);
    // Templates count from 1 within their level and classes from 0, so in this data the fifth
    // template of a level belongs to class 4.
    EXPECT_EQ(DataTablesGetCharTemplate(5, 30)->bLevel, 30);
    EXPECT_STREQ(DataTablesGetCharTemplate(2, 8)->szName, "MageLevel08");
    EXPECT_EQ(DataTablesGetCharTemplateClass(5, 15), 4);

    /* experience */
    EXPECT_EQ(DataTablesGetMaxLevel(2), datagen::kMaxCharLevel);
    EXPECT_EQ(DataTablesGetExperience(0, 1), 500u);
    // One point short of a threshold stays on the lower level, and the largest experience stops at
    // the highest level instead of running off the table.
    EXPECT_EQ(DataTablesGetLevelFromExperience(1, 1499), 2);
    EXPECT_EQ(DataTablesGetLevelFromExperience(1, 0xFFFFFFFFu), datagen::kMaxCharLevel);

    /* difficulty levels */
    EXPECT_EQ(DataTablesGetDifficultyLevel(2)->nResistPenalty, -50);

    DataTablesFreeAll();
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), dwBlocksBefore);
    // The getters must give null or zero once the rows are gone; a pointer kept by the manager
    // would show up here.
    EXPECT_EQ(DataTablesGetCharStats(0), nullptr) << "nothing points into the freed rows";
    EXPECT_EQ(DataTablesGetSkillsCount(), 0);
    EXPECT_EQ(DataTablesGetSkillStats(0), nullptr);
    EXPECT_EQ(DataTablesGetCharTemplateCount(), 0);
    EXPECT_EQ(DataTablesGetMaxLevel(0), 0);
}

TEST_F(CharTables, EveryFileHasEveryColumnTheLoaderReads) {
    struct Case {
        const char* szTable;
        const EXCEL_FIELD_STRUCT* ptFields;
        int nColumns;
    };
    // The numbers are the column counts expected from ExpectGeneratedColumns. They are written by
    // hand, so a field added to or removed from a loader's field table needs its number changed
    // here as well.
    const Case atCases[] = {
        {"charstats", DataTablesGetCharStatsFields(), 54},   {"skills", DataTablesGetSkillFields(), 71},
        {"chartemplate", DataTablesGetCharTemplateFields(), 78}, {"experience", DataTablesGetExperienceFields(), 5},
        {"difficultylevels", DataTablesGetDifficultyLevelFields(), 8},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(t.szTable);
        EXPECT_EQ(tabletest::ExpectGeneratedColumns(t.szTable, t.ptFields), t.nColumns);
    }
}

TEST_F(CharTables, TheTwelveGettersAreExportedByTheirOrdinals) {
    const struct {
        uint32_t dwOrdinal;
        void* pfnAddress;
    } atCases[] = {
        {10349, reinterpret_cast<void*>(&UnitGetCharVelocities)},
        {10559, reinterpret_cast<void*>(&DataTablesGetCharStats)},
        {10565, reinterpret_cast<void*>(&DataTablesGetCharStatsTable)},
        {10566, reinterpret_cast<void*>(&DataTablesGetSkillStats)},
        {10567, reinterpret_cast<void*>(&DataTablesGetSkillsCount)},
        {10595, reinterpret_cast<void*>(&DataTablesGetExperience)},
        {10596, reinterpret_cast<void*>(&DataTablesGetMaxLevel)},
        {10597, reinterpret_cast<void*>(&DataTablesGetLevelFromExperience)},
        {10626, reinterpret_cast<void*>(&DataTablesGetCharTemplateCount)},
        {10627, reinterpret_cast<void*>(&DataTablesGetCharTemplate)},
        {10628, reinterpret_cast<void*>(&DataTablesGetCharTemplateClass)},
        {11098, reinterpret_cast<void*>(&DataTablesGetDifficultyLevel)},
    };
    for (const auto& t : atCases) {
        // The address is compared, not just its presence, so two getters exported under each
        // other's ordinals fail too.
        EXPECT_EQ(QuorlGetProcByOrdinal(t.dwOrdinal), t.pfnAddress) << t.dwOrdinal;
    }
}

/* ---- charstats ---------------------------------------------------------------- */

std::string sCharStats(int nRows) {
    Cells vRows;
    for (int n = 0; n < nRows; ++n) {
        // Row n walks at n + 1, so the values tell the rows apart: class 4 must read 5. The base
        // code has three letters to show the padding.
        vRows.push_back({"Class" + std::to_string(n), std::to_string(n + 1), "1hs"});
    }
    return sTable({"class", "WalkVelocity", "basewclass"}, vRows);
}

TEST_F(CharTables, CharStatsWithoutAStringTableHaveEmptyNamesAndBlankPaddedCodes) {
    sLoad(DataTablesLoadCharStats, sCharStats(5));
    EXPECT_EQ(DataTablesGetCharStats(4)->wszName[0], u'\0') << "a key with no string gives the empty name";
    EXPECT_EQ(DataTablesGetCharStats(4)->bWalkVelocity, 5);
    // The three letters in the file are stored with a blank as the fourth byte. The item code
    // checked next, whose column is not in the text, stays plain zero and not four blanks.
    EXPECT_EQ(DataTablesGetCharStats(0)->dwBaseWClass, sCode("1hs "));
    EXPECT_EQ(DataTablesGetCharStats(0)->atItems[9].dwCode, 0u) << "a column the file lacks";
    EXPECT_EQ(DataTablesGetCharStats(5), nullptr);
    EXPECT_EQ(DataTablesGetCharStats(-1), nullptr);
}

TEST_F(CharTablesDeathTest, FewerCharStatsRowsThanClassesEndTheLoad) {
    // Four rows are one short of the five classes. The condition is a lower bound, so five rows
    // load, as the test before this shows.
    EXPECT_QUORL_FATAL_ASSERT(sLoad(DataTablesLoadCharStats, sCharStats(4)), "nRows >= NUM_CHAR_CLASSES",
                              kDataTblsSource);
}

/* ---- skills ------------------------------------------------------------------- */

const std::vector<std::string> kSkillColumns = {"skill", "charclass", "anim", "monanim", "range", "itemclass1",
                                                "itemclass6", "reqskill1", "reqskill2", "reqskill3",
                                                "state1", "state2", "state3"};

std::vector<std::string> sSkillRow(const std::string& sName, const std::string& sCharClass, const std::string& sAnim,
                                   const std::string& sMonAnim, const std::string& sRange) {
    // The cells follow kSkillColumns: five given ones, five empty ones for the two item classes
    // and three required skills, then the states, which are kept at the accepted values 0 and 1.
    return {sName, sCharClass, sAnim, sMonAnim, sRange, "", "", "", "", "", "0", "1", "0"};
}

TEST_F(CharTables, SkillModesAndRangeClassesFollowTheLongestPrefix) {
    struct Case {
        const char* szCharClass;
        const char* szAnim;
        const char* szMonAnim;
        const char* szRange;
        int32_t nPlayerMode, nMonsterMode, nRangeClass;
    };
    // A cell matches a key that it begins with, and the longer key wins: "a2" gives player mode 8
    // where plain "a" gives 7, and "h2h" matches as "h" does. Case counts, so "A1" falls back.
    // With no match the player mode is 10, the monster mode 7 and the range class 0; a lone "s" is
    // too short for the "se" and "sk" keys. A class beginning with "monst" forces player mode 18
    // whatever the animation, while "mons" and "xmonst" do not.
    const Case atCases[] = {
        {"ran", "a1", "a1", "h2h", 7, 4, 1},      {"ran", "a2", "a2", "rng", 8, 5, 2},
        {"ran", "a", "a", "both", 7, 4, 3},       {"ran", "kk", "rn", "loc", 12, 15, 4},
        {"ran", "th", "se", "none", 11, 14, 0},   {"ran", "rn", "sk1", "", 3, 8, 0},
        {"ran", "se", "sk2", "b", 18, 9, 3},      {"ran", "sk1", "sk3", "h", 13, 10, 1},
        {"ran", "sk2", "sk4", "r", 14, 11, 2},    {"ran", "sk3", "sk5", "l", 15, 7, 4},
        {"ran", "sk4", "s", "x", 16, 7, 0},       {"ran", "sk5", "A1", "H", 10, 7, 0},
        {"ran", "", "", "", 10, 7, 0},            {"ran", "A2", "SE", "R", 10, 7, 0},
        {"monster", "a1", "a1", "h", 18, 4, 1},   {"monst", "kk", "se", "h", 18, 14, 1},
        {"mons", "kk", "a", "h", 12, 4, 1},       {"xmonst", "t", "a", "h", 11, 4, 1},
    };
    Cells vRows;
    for (size_t n = 0; n < std::size(atCases); ++n) {
        const Case& t = atCases[n];
        vRows.push_back(sSkillRow(std::string("S").append(std::to_string(n)), t.szCharClass, t.szAnim, t.szMonAnim, t.szRange));
    }
    sLoad(DataTablesLoadSkills, sTable(kSkillColumns, vRows));
    ASSERT_EQ(DataTablesGetSkillsCount(), static_cast<int32_t>(std::size(atCases)));
    for (size_t n = 0; n < std::size(atCases); ++n) {
        const Case& t = atCases[n];
        SCOPED_TRACE(testing::Message() << t.szCharClass << " " << t.szAnim << " " << t.szMonAnim << " " << t.szRange);
        // Rows keep the order of the file, so case n is skill n.
        const SKILL_STATS_STRUCT* ptSkill = DataTablesGetSkillStats(static_cast<int32_t>(n));
        EXPECT_EQ(ptSkill->nPlayerMode, t.nPlayerMode);
        EXPECT_EQ(ptSkill->nMonsterMode, t.nMonsterMode);
        EXPECT_EQ(ptSkill->nRangeClass, t.nRangeClass);
    }
}

TEST_F(CharTables, RequiredSkillsItemClassFlagsAndRestrictedStates) {
    // Rows 0 and 2 share a name on purpose, to show which one a reference picks. The item codes
    // are given with and without the trailing blank, and in the first or the sixth column, as
    // either column can set a flag.
    Cells vRows = {
        {"Strike", "ran", "a1", "a1", "h", "*sd", "", "", "", "", "0", "1", "1"},
        {"Volley", "ran", "a1", "a1", "h", "", "!bw", "Strike", "Nobody", "Volley", "1", "0", "0"},
        {"Strike", "ran", "a1", "a1", "h", "*s", "*sd ", "Volley", "strike", "", "0", "0", "0"},
        {"Both", "ran", "a1", "a1", "h", "!bw", "*sd", "", "Strike", "Both", "0", "0", "0"},
    };
    sLoad(DataTablesLoadSkills, sTable(kSkillColumns, vRows));
    SKILL_STATS_STRUCT* ptFirst = DataTablesGetSkillStats(0);
    SKILL_STATS_STRUCT* ptVolley = DataTablesGetSkillStats(1);
    SKILL_STATS_STRUCT* ptSecond = DataTablesGetSkillStats(2);
    SKILL_STATS_STRUCT* ptBoth = DataTablesGetSkillStats(3);
    /* the first row of the name wins; the names compare exactly */
    EXPECT_EQ(ptVolley->atReqSkills[0].ptSkill, ptFirst);
    EXPECT_EQ(ptVolley->atReqSkills[1].ptSkill, nullptr);
    EXPECT_EQ(ptVolley->atReqSkills[2].ptSkill, ptVolley) << "a skill may name itself";
    EXPECT_EQ(ptSecond->atReqSkills[0].ptSkill, ptVolley);
    EXPECT_EQ(ptSecond->atReqSkills[1].ptSkill, nullptr) << "case counts";
    EXPECT_EQ(ptFirst->atReqSkills[0].ptSkill, nullptr) << "an empty name";
    EXPECT_EQ(ptBoth->atReqSkills[1].ptSkill, ptFirst);
    EXPECT_EQ(ptBoth->atReqSkills[2].ptSkill, ptBoth);
    /* item-class flags by the four-byte codes */
    EXPECT_EQ(ptFirst->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_SD], 1);
    EXPECT_EQ(ptFirst->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_BW], 0);
    EXPECT_EQ(ptVolley->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_SD], 0);
    EXPECT_EQ(ptVolley->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_BW], 1);
    EXPECT_EQ(ptSecond->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_SD], 1) << "*sd in the sixth column";
    EXPECT_EQ(ptBoth->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_SD], 1);
    EXPECT_EQ(ptBoth->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_BW], 1);
    /* states 0 and 1 both become the table's 0 */
    for (int32_t i = 0; i < 4; ++i) {
        // The id is the row's index, so the two rows of one name still have ids 0 and 2.
        EXPECT_EQ(DataTablesGetSkillStats(i)->nSkillId, i);
        for (int32_t nState : DataTablesGetSkillStats(i)->nState) {
            EXPECT_EQ(nState, 0);
        }
    }
}

TEST_F(CharTablesDeathTest, ARestrictedStateOutsideTheTableEndsTheLoad) {
    // 2 is the first value refused, as 0 and 1 load. The condition has no lower bound, yet -1 must
    // fail it, so the loaded value has to compare as a large number and not as a negative one.
    for (const char* szState : {"2", "-1", "255"}) {
        SCOPED_TRACE(szState);
        Cells vRows = {{"A", "ran", "a1", "a1", "h", "", "", "", "", "", "0", "0", szState}};
        EXPECT_QUORL_FATAL_ASSERT(sLoad(DataTablesLoadSkills, sTable(kSkillColumns, vRows)),
                                  "nLoadedValue < MAX_SKILL_RESTRICTED_STATES", kDataTblsSource);
    }
}

/* ---- experience --------------------------------------------------------------- */

/* Row 0 the maxima; rows 1 to 4 the thresholds 0, 500, 1500, 3750; then
 * rising thresholds up to nRows - 1. */
std::string sExperience(const std::vector<int>& vMaxima, int nRows) {
    Cells vRows;
    for (int nRow = 0; nRow < nRows; ++nRow) {
        std::vector<std::string> vCells;
        for (int nClass = 0; nClass < 5; ++nClass) {
            // Indexed by row, so the first entry is just a filler: row 0 takes the maxima instead.
            static const int anFirst[] = {0, 0, 500, 1500, 3750};
            // From row 5 on the steps are 1000: row 5 holds 4750 and row 100 holds 3750 + 96 *
            // 1000 = 99750. vMaxima needs five entries, one per class.
            const int nValue = nRow == 0 ? vMaxima[nClass] : nRow <= 4 ? anFirst[nRow] : 3750 + (nRow - 4) * 1000;
            vCells.push_back(std::to_string(nValue));
        }
        vRows.push_back(vCells);
    }
    return sTable({"Ranger", "Mage", "Warlock", "Templar", "Berserker"}, vRows);
}

TEST_F(CharTables, LevelFromExperienceWalksTheThresholdsUpToTheMaximum) {
    /* maxima: 99, 1, 0, 3 and 2 */
    sLoad(DataTablesLoadExperience, sExperience({99, 1, 0, 3, 2}, 101));
    struct Case {
        int32_t nClass;
        uint32_t dwExperience;
        int32_t nLevel;
    };
    // Level n begins at row n's threshold: 3749 is past row 3's 1500 but short of row 4's 3750, so
    // it is level 3, and 3750 is level 4. The class's maximum caps the walk: class 3 stays at 3
    // although further rows exist, and class 2, with a maximum of 0, stays at 0. Classes outside 0
    // to 4 give 0.
    const Case atCases[] = {
        {0, 0, 1},          {0, 499, 1},   {0, 500, 2},        {0, 1500, 3},  {0, 3749, 3},
        {0, 3750, 4},       {0, 4750, 5},  {0, 0xFFFFFFFF, 99}, {1, 0, 1},    {1, 500, 1},
        {1, 0xFFFFFFFF, 1}, {2, 0, 0},     {2, 0xFFFFFFFF, 0}, {3, 1500, 3},  {3, 0xFFFFFFFF, 3},
        {4, 0x80000000, 2}, {5, 500, 0},   {-1, 500, 0},
    };
    for (const Case& t : atCases) {
        EXPECT_EQ(DataTablesGetLevelFromExperience(t.nClass, t.dwExperience), t.nLevel)
            << "class " << t.nClass << ", experience " << t.dwExperience;
    }
    // The getter reads one row past the level, the experience at which the next level begins:
    // level 1 gives row 2's 500. Level 99 therefore needs row 100, and level 100 would need row
    // 101, which is not there.
    EXPECT_EQ(DataTablesGetExperience(0, 1), 500u);
    EXPECT_EQ(DataTablesGetExperience(0, 3), 3750u);
    EXPECT_EQ(DataTablesGetExperience(0, 99), 3750u + 96 * 1000) << "the last row";
    EXPECT_EQ(DataTablesGetExperience(0, 100), 0u) << "past the grid";
    EXPECT_EQ(DataTablesGetMaxLevel(0), 99);
    EXPECT_EQ(DataTablesGetMaxLevel(3), 3);
}

TEST_F(CharTables, ThresholdsCompareUnsigned) {
    /* a threshold above 2^31 reads as a large number, not a negative one */
    std::string sText = sTable({"Ranger", "Mage", "Warlock", "Templar", "Berserker"},
                               {{"3", "3", "3", "3", "3"},
                                {"100", "0", "0", "0", "0"},
                                {"-2", "10", "10", "10", "10"},
                                {"-1", "20", "20", "20", "20"},
                                {"-1", "30", "30", "30", "30"}});
    sLoad(DataTablesLoadExperience, sText);
    EXPECT_EQ(DataTablesGetLevelFromExperience(0, 99), 0) << "below row 1";
    // "-2" is stored as 0xFFFFFFFE. Compared as signed it would lie below 100 and lift this
    // experience past level 1.
    EXPECT_EQ(DataTablesGetLevelFromExperience(0, 100), 1);
    // Equal to row 2's threshold, which counts as reached. One more equals rows 3 and 4 alike, and
    // the maximum of 3 keeps the level at 3.
    EXPECT_EQ(DataTablesGetLevelFromExperience(0, 0xFFFFFFFEu), 2);
    EXPECT_EQ(DataTablesGetLevelFromExperience(0, 0xFFFFFFFFu), 3);
    EXPECT_EQ(DataTablesGetExperience(0, 1), 0xFFFFFFFEu);
}

TEST_F(CharTablesDeathTest, AMaximumLevelWhoseEndIsNotInTheGridEndsTheLoad) {
    // With a maximum of 99 the row at index 100 must exist, since it ends the last level. 100 rows
    // stop at index 99 and fail; the 101 rows used earlier are the fewest that pass.
    EXPECT_QUORL_FATAL_ASSERT(sLoad(DataTablesLoadExperience, sExperience({99, 99, 99, 99, 99}, 100)),
                              "nMaxLevel >= 0 && nMaxLevel + 1 < nRows", kDataTblsSource);
    // The first four maxima are good, so this shows that the check reaches the last class and also
    // refuses a negative maximum.
    EXPECT_QUORL_FATAL_ASSERT(sLoad(DataTablesLoadExperience, sExperience({3, 3, 3, 3, -1}, 10)),
                              "nMaxLevel >= 0 && nMaxLevel + 1 < nRows", kDataTblsSource);
}

/* ---- chartemplate -------------------------------------------------------------- */

std::string sTemplates(const std::vector<std::pair<int, std::string>>& vRows) {
    Cells vCells;
    for (size_t n = 0; n < vRows.size(); ++n) {
        // The pairs hold level and class, but the header wants class before level. The name
        // carries the row's index, so a test can tell which row a lookup found.
        vCells.push_back({std::string("T").append(std::to_string(n)), vRows[n].second, std::to_string(vRows[n].first)});
    }
    return sTable({"Name", "class", "level"}, vCells);
}

TEST_F(CharTables, TemplatesAreFoundFromTheirLevelsFirstRow) {
    sLoad(DataTablesLoadCharTemplates,
          sTemplates({{1, "ran"}, {1, "ber"}, {5, "mag"}, {5, "Ran"}, {5, "wlk"}}));
    EXPECT_EQ(DataTablesGetCharTemplateCount(), 5);
    struct Case {
        int32_t nTemplate, nLevel;
        const char* szName;
        int32_t nClass;
    };
    // The row found is the level's first row plus the template number less one. Level 5 starts at
    // row 2, so its second template is row 3, T3. Level 3 has no rows and starts at 0, giving T0;
    // the third template of level 1 is row 2, which belongs to level 5.
    const Case atCases[] = {
        {1, 1, "T0", 0}, {2, 1, "T1", 4}, {1, 5, "T2", 1}, {2, 5, "T3", 0} /* not a code: 0 */, {3, 5, "T4", 2},
        /* only the total count is checked: a level without templates starts
         * at row 0, and a template past its level's own is a later level's */
        {1, 3, "T0", 0}, {3, 1, "T2", 1},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(testing::Message() << t.nTemplate << " of level " << t.nLevel);
        EXPECT_STREQ(DataTablesGetCharTemplate(t.nTemplate, t.nLevel)->szName, t.szName);
        EXPECT_EQ(DataTablesGetCharTemplateClass(t.nTemplate, t.nLevel), t.nClass);
    }
}

TEST_F(CharTablesDeathTest, TemplateGuards) {
    sLoad(DataTablesLoadCharTemplates, sTemplates({{1, "ran"}, {1, "ber"}, {5, "mag"}, {5, "tem"}, {5, "wlk"}}));
    // Level 5 starts at row 2, so its fourth template would be index 5 of 5 rows. In the next
    // check the sixth template of level 1 gives the same index from row 0.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetCharTemplate(4, 5), "nIndex < sgnCharTemplates", kArenaSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetCharTemplateClass(6, 1), "nIndex < sgnCharTemplates", kArenaSource);
    // Template 0 of level 5 would come out as index 1, which is inside the table, so the check on
    // the index alone would let it through.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetCharTemplate(0, 5), "nTemplate > 0", kArenaSource);
    // 64 is the first level refused; the range is 0 to 63.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetCharTemplate(1, 64), "nLevel >= 0 && nLevel < MAX_CHAR_TEMPLATE_LEVELS",
                              kArenaSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetCharTemplate(1, -1), "nLevel >= 0 && nLevel < MAX_CHAR_TEMPLATE_LEVELS",
                              kArenaSource);
    // Emptied here so that the two loads below start from no templates.
    DataTablesFreeCharTemplates();
    // Levels may repeat but not fall, because a level's templates are found as one run of rows
    // counted from its first.
    EXPECT_QUORL_FATAL_ASSERT(sLoad(DataTablesLoadCharTemplates, sTemplates({{5, "ran"}, {3, "ran"}})),
                              "nLevel >= nMaxLevel", kArenaSource);
    // The levels rise here, so the order is fine and the upper limit is what must stop the load.
    EXPECT_QUORL_FATAL_ASSERT(sLoad(DataTablesLoadCharTemplates, sTemplates({{5, "ran"}, {64, "ran"}})),
                              "nLevel < MAX_CHAR_TEMPLATE_LEVELS", kArenaSource);
}

/* ---- difficultylevels ------------------------------------------------------------ */

std::string sDifficulties(int nRows) {
    Cells vRows;
    for (int n = 0; n < nRows; ++n) {
        // Row n has penalty -10 * n and divisor n + 1, so row 1 gives -10 and row 2 gives 3.
        vRows.push_back({std::to_string(-10 * n), std::to_string(n + 1)});
    }
    return sTable({"ResistPenalty", "AiCurseDivisor"}, vRows);
}

TEST_F(CharTablesDeathTest, ExactlyThreeDifficultyLevels) {
    sLoad(DataTablesLoadDifficultyLevels, sDifficulties(3));
    EXPECT_EQ(DataTablesGetDifficultyLevel(1)->nResistPenalty, -10);
    EXPECT_EQ(DataTablesGetDifficultyLevel(2)->nAiCurseDivisor, 3);
    const char* szGuard = "nDifficultyLevel < sgtDataTables.nNumDifficultyLevels && nDifficultyLevel >= 0";
    // A level out of range is fatal here, unlike the character and skill getters, which return
    // null for a bad index.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetDifficultyLevel(3), szGuard, kDataTblsSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetDifficultyLevel(-1), szGuard, kDataTblsSource);
    DataTablesFreeDifficultyLevels();
    // One row too few and one too many: the count must match exactly, where charstats sets just a
    // minimum.
    for (int nRows : {2, 4}) {
        EXPECT_QUORL_FATAL_ASSERT(sLoad(DataTablesLoadDifficultyLevels, sDifficulties(nRows)),
                                  "nSize == NUM_DIFFICULTY_LEVELS", kDataTblsSource);
    }
}

}  // namespace
