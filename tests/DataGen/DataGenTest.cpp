/* The generated data set: every table in the format the text-table reader
 * accepts, with the row counts the loaders demand and rows that agree with
 * each other; the two binary files as their readers walk them. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DATATBLS/TableConstants.h"
#include "DataGen.h"
#include "TableKit.h"

namespace {

// The tests render the generated tables to text, parse that text back into cells and check the
// rows against compiled-in limits and against each other. sDataSet does the rendering and parsing
// once, on first use, and sTable hands out the parsed tables by name. The result is constant and
// shared, so the tests need no order among themselves. ParsedTable keeps cells as text, finds them
// by header name and converts them to numbers on request. The two binary files skip this path:
// their tests walk the generated bytes directly, reading integers through sRead32.
struct ParsedTable {
    std::vector<std::string> vHeader;
    std::vector<std::vector<std::string>> vRows;

    // Returns -1 for a missing column, and the first match if a name occurs twice.
    int Column(const std::string& sName) const {
        auto it = std::find(vHeader.begin(), vHeader.end(), sName);
        return it == vHeader.end() ? -1 : static_cast<int>(it - vHeader.begin());
    }
    // A missing column records a failure and falls back to column 0, so that the returned
    // reference still points at a real cell. A row or cell out of range throws from at() instead.
    const std::string& At(size_t nRow, const std::string& sName) const {
        int nColumn = Column(sName);
        EXPECT_GE(nColumn, 0) << sName;
        return vRows.at(nRow).at(static_cast<size_t>(nColumn < 0 ? 0 : nColumn));
    }
    // An empty or non-numeric cell makes stoi throw, which ends the test. So a column read through
    // this must be filled in every row asked for.
    int Number(size_t nRow, const std::string& sName) const { return std::stoi(At(nRow, sName)); }
};

// Empty cells are kept, since their position decides which column the later cells belong to: "a",
// tab, tab, "b" gives three cells. An empty line gives one empty cell, so the result is never an
// empty vector.
std::vector<std::string> sSplit(const std::string& sLine, char cSeparator) {
    std::vector<std::string> v;
    size_t nStart = 0;
    while (true) {
        size_t nAt = sLine.find(cSeparator, nStart);
        v.push_back(sLine.substr(nStart, nAt == std::string::npos ? std::string::npos : nAt - nStart));
        if (nAt == std::string::npos) {
            return v;
        }
        nStart = nAt + 1;
    }
}

/* Splits a rendered table and checks its framing on the way: CR only before
 * LF, LF only after CR, every line ended, every row as wide as the header. */
ParsedTable sParse(const std::string& sName, const std::string& sText) {
    ParsedTable t;
    // Without the closing CR LF the last line would not be ended. The loop below stops at such a
    // line as well and leaves it out of the rows.
    EXPECT_TRUE(sText.size() >= 2 && sText.compare(sText.size() - 2, 2, "\r\n") == 0) << sName;
    size_t nStart = 0;
    bool bHeader = true;
    while (nStart < sText.size()) {
        size_t nEnd = sText.find("\r\n", nStart);
        // The break is needed for the loop to end: npos + 2 wraps round to 1, and parsing would
        // start again near the top of the text.
        if (nEnd == std::string::npos) {
            ADD_FAILURE() << sName << ": a line without CR LF";
            break;
        }
        std::string sLine = sText.substr(nStart, nEnd - nStart);
        // The line was cut at the nearest CR LF pair, so a CR or LF still inside it stands alone.
        EXPECT_EQ(sLine.find_first_of("\r\n"), std::string::npos) << sName << ": a stray CR or LF";
        std::vector<std::string> vCells = sSplit(sLine, '\t');
        if (bHeader) {
            t.vHeader = vCells;
            bHeader = false;
        } else {
            // The row number in the message counts data rows from 0, without the header. A row of
            // the wrong width is still stored, and At throws later if it asks for a cell the row
            // lacks.
            EXPECT_EQ(vCells.size(), t.vHeader.size()) << sName << " row " << t.vRows.size();
            t.vRows.push_back(vCells);
        }
        nStart = nEnd + 2;
    }
    return t;
}

// vOrder keeps the sequence in which the tables were described, which the two maps lose by sorting
// on the name. tDescribed holds the generator's own description, for comparing row counts and
// rendering again.
struct DataSet {
    std::vector<std::string> vOrder;
    std::map<std::string, datagen::Table> tDescribed;
    std::map<std::string, ParsedTable> tParsed;
};

// The static is filled by the first caller and reused afterwards. Framing failures found by sParse
// are therefore reported under whichever test happens to run first.
const DataSet& sDataSet() {
    static const DataSet t = [] {
        DataSet d;
        for (const datagen::Table& tTable : datagen::DescribeTables()) {
            d.vOrder.push_back(tTable.sName);
            d.tParsed[tTable.sName] = sParse(tTable.sName, datagen::RenderTable(tTable));
            d.tDescribed.emplace(tTable.sName, tTable);
        }
        return d;
    }();
    return t;
}

// An unknown name records a failure and yields an empty table, so loops over its rows do nothing.
// Code that asks for a fixed row still throws from At.
const ParsedTable& sTable(const std::string& sName) {
    auto it = sDataSet().tParsed.find(sName);
    if (it == sDataSet().tParsed.end()) {
        static const ParsedTable tEmpty;
        ADD_FAILURE() << "no table " << sName;
        return tEmpty;
    }
    return it->second;
}

/* Columns whose name is prefix, a number, then suffix ("mod2code"). */
std::vector<std::string> sNumberedColumns(const ParsedTable& t, const std::string& sPrefix, const std::string& sSuffix) {
    std::vector<std::string> v;
    for (const std::string& sName : t.vHeader) {
        // The length must exceed prefix and suffix together, so at least one character remains
        // between them. This matters because all_of accepts an empty middle. "mod2code" has 8
        // characters against 3 + 4 and leaves "2".
        if (sName.size() > sPrefix.size() + sSuffix.size() && sName.compare(0, sPrefix.size(), sPrefix) == 0 &&
            sName.compare(sName.size() - sSuffix.size(), sSuffix.size(), sSuffix) == 0) {
            std::string sMiddle = sName.substr(sPrefix.size(), sName.size() - sPrefix.size() - sSuffix.size());
            // With an empty suffix this test alone keeps out longer names that share the prefix:
            // for the prefix "item", "item1x" leaves "1x" and is refused.
            if (std::all_of(sMiddle.begin(), sMiddle.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                v.push_back(sName);
            }
        }
    }
    return v;
}

// The parsed text is compared with the description it was rendered from, so a row lost or added in
// rendering shows up as a count mismatch.
TEST(DataGenFormat, EveryTableReadsAsTheReaderExpects) {
    for (const auto& [sName, tParsed] : sDataSet().tParsed) {
        SCOPED_TRACE(sName);
        const datagen::Table& tDescribed = sDataSet().tDescribed.at(sName);
        EXPECT_LE(tParsed.vHeader.size(), 256u);
        // A set drops repeats, so its size equals the header's width just when all names differ.
        EXPECT_EQ(std::set<std::string>(tParsed.vHeader.begin(), tParsed.vHeader.end()).size(), tParsed.vHeader.size())
            << "a repeated column is skipped by the reader";
        ASSERT_GT(tParsed.vRows.size(), 0u);
        EXPECT_EQ(tParsed.vRows.size(), static_cast<size_t>(tDescribed.nRows));
        for (const std::vector<std::string>& vRow : tParsed.vRows) {
            // Reading the first cell needs no check, as sSplit returns at least one cell even for
            // a blank line.
            EXPECT_NE(vRow[0], "Expansion");
        }
    }
}

// The list is compared element by element, so a table moved, added or dropped in the generator
// must be changed here too.
TEST(DataGenFormat, TablesComeInLoadOrderAndTheOutputIsStable) {
    const std::vector<std::string> vExpected = {
        "charstats", "missiles", "overlay", "skills", "chartemplate", "weapons", "armor", "misc", "magicsuffix",
        "magicprefix", "raresuffix", "rareprefix", "uniqueitems", "setitems", "gems", "books", "qualityitems",
        "lowqualityitems", "itemratio", "itemstatcost", "gamble", "plrtype", "plrmode", "montype", "monmode",
        "objtype", "objmode", "composit", "armtype", "experience", "monstats", "levels", "lvltypes", "lvlprest",
        "lvlwarp", "lvlmaze", "lvlsub", "automap", "objects", "objgroup", "shrines", "inventory", "belts",
        "uniquetitle", "uniqueprefix", "uniquesuffix", "uniqueappellation", "treasureclass", "monitempercent",
        "superuniques", "difficultylevels"};
    EXPECT_EQ(sDataSet().vOrder, vExpected);
    // The tables are described a second time and rendered beside the stored description. A
    // generator that depended on the clock or on unseeded random numbers would differ here.
    for (const datagen::Table& tTable : datagen::DescribeTables()) {
        EXPECT_EQ(datagen::RenderTable(tTable), datagen::RenderTable(sDataSet().tDescribed.at(tTable.sName)))
            << tTable.sName;
    }
    EXPECT_EQ(datagen::MakeAnimData(), datagen::MakeAnimData());
}

// Tables in the map must match their count exactly; those below it need a minimum and may grow.
TEST(DataGenCounts, CompiledInRowCountsHold) {
    const std::map<std::string, size_t> tCounts = {
        {"charstats", 5},   {"missiles", 386}, {"overlay", 190},  {"itemstatcost", 179}, {"plrtype", 5},
        {"plrmode", 20},    {"monmode", 16},   {"objmode", 8},    {"monstats", 411},     {"levels", 110},
        {"lvltypes", 29},   {"lvlprest", 863}, {"lvlwarp", 71},   {"difficultylevels", 3}};
    for (const auto& [sName, nCount] : tCounts) {
        EXPECT_EQ(sTable(sName).vRows.size(), nCount) << sName;
    }
    // Monster classes index this table too: the animation test reads montype row n for monstats
    // row n, so it may not be shorter than the 411 classes.
    EXPECT_GE(sTable("montype").vRows.size(), 411u);
    EXPECT_GE(sTable("objtype").vRows.size(), sTable("objects").vRows.size());
    EXPECT_GE(sTable("skills").vRows.size(), 221u) << "the scroll and book skills are 217 to 220";
    EXPECT_GE(sTable("inventory").vRows.size(), 12u);
    EXPECT_GE(sTable("belts").vRows.size(), 7u);
    EXPECT_GE(sTable("itemratio").vRows.size(), 2u);
    const ParsedTable& tExperience = sTable("experience");
    for (const char* szClass : gszCharClassNames) {
        // Row 0 holds a number that must be two less than the row count: a table of 101 rows needs
        // 99 there for each class.
        EXPECT_EQ(static_cast<size_t>(tExperience.Number(0, szClass)) + 2, tExperience.vRows.size());
        // The comparison begins with row 2 against row 1, because row 0 holds that count and not
        // an amount. The amounts go through stoll, since stoi throws on values beyond the range of
        // int.
        for (size_t n = 2; n < tExperience.vRows.size(); ++n) {
            EXPECT_GT(std::stoll(tExperience.At(n, szClass)), std::stoll(tExperience.At(n - 1, szClass)));
        }
    }
}

// The three item tables share one set of codes, which must be complete before the later parts look
// up codes named by other tables.
TEST(DataGenItems, CodesTypesAndPropertiesAgree) {
    std::set<std::string> tCodes;
    size_t nRows = 0;
    for (const char* szTable : {"weapons", "armor", "misc"}) {
        const ParsedTable& t = sTable(szTable);
        for (size_t n = 0; n < t.vRows.size(); ++n) {
            const std::string& sCode = t.At(n, "code");
            EXPECT_TRUE(sCode.size() >= 1 && sCode.size() <= 3) << sCode;
            EXPECT_LT(t.Number(n, "type"), 44) << sCode;
            EXPECT_LT(t.Number(n, "Transform"), 9) << sCode;
            tCodes.insert(sCode);
            ++nRows;
        }
    }
    // Rows are counted across all three tables, so a code used once in weapons and once in misc is
    // found as well as a repeat within one table.
    EXPECT_EQ(tCodes.size(), nRows) << "item codes repeat";
    for (const char* szCode : {"isc", "ibk", "tsc", "tbk", "hp1", "mp5", "lbl", "zhb", "gcv", "skz", "leg"}) {
        EXPECT_TRUE(tCodes.count(szCode)) << szCode;
    }

    // The permitted property codes come from the compiled-in table, so a code that exists just in
    // the generated data fails.
    std::set<std::string> tModCodes;
    for (const MOD_CODE_STRUCT& t : gtModCodes) {
        tModCodes.insert(t.szCode);
    }
    struct PropertyColumns {
        const char* szTable;
        std::vector<std::string> vPrefixes;
    };
    // Gems have three sets of property columns, hence a list of prefixes for each table.
    const std::vector<PropertyColumns> vProperties = {
        {"magicsuffix", {"mod"}},  {"magicprefix", {"mod"}},     {"uniqueitems", {"itemmod"}},
        {"setitems", {"propertymod"}}, {"qualityitems", {"mod"}}, {"gems", {"weaponmod", "helmmod", "shieldmod"}}};
    for (const PropertyColumns& p : vProperties) {
        const ParsedTable& t = sTable(p.szTable);
        for (const std::string& sPrefix : p.vPrefixes) {
            std::vector<std::string> vColumns = sNumberedColumns(t, sPrefix, "code");
            // Without this check a renamed column would leave nothing to loop over, and the test
            // would pass without reading a cell.
            EXPECT_FALSE(vColumns.empty()) << p.szTable;
            for (const std::string& sColumn : vColumns) {
                for (size_t n = 0; n < t.vRows.size(); ++n) {
                    const std::string& sCode = t.At(n, sColumn);
                    // A blank cell stands for an unused slot and is accepted; anything else must
                    // be a known code.
                    EXPECT_TRUE(sCode.empty() || tModCodes.count(sCode)) << p.szTable << " " << sColumn << " " << sCode;
                }
            }
        }
    }

    const ParsedTable& tGamble = sTable("gamble");
    for (size_t n = 0; n < tGamble.vRows.size(); ++n) {
        // Blank is not accepted here, unlike in the property columns: a gamble row has to name an
        // item.
        EXPECT_TRUE(tCodes.count(tGamble.At(n, gszGambleCodeColumn))) << tGamble.At(n, gszGambleCodeColumn);
    }
    // Checks references from other tables to item codes. Blank cells pass, since rows may leave
    // slots unused.
    auto fnCodesNamed = [&](const char* szTable, const std::vector<std::string>& vColumns) {
        const ParsedTable& t = sTable(szTable);
        for (const std::string& sColumn : vColumns) {
            for (size_t n = 0; n < t.vRows.size(); ++n) {
                const std::string& sCode = t.At(n, sColumn);
                EXPECT_TRUE(sCode.empty() || tCodes.count(sCode)) << szTable << " " << sColumn << " " << sCode;
            }
        }
    };
    fnCodesNamed("uniqueitems", {"code"});
    // The empty suffix selects names that end in their number, such as "item1", and leaves out
    // columns with text after it.
    fnCodesNamed("setitems", sNumberedColumns(sTable("setitems"), "item", ""));
    fnCodesNamed("treasureclass", sNumberedColumns(sTable("treasureclass"), "Code", ""));
    fnCodesNamed("charstats", sNumberedColumns(sTable("charstats"), "item", ""));
    fnCodesNamed("chartemplate", sNumberedColumns(sTable("chartemplate"), "item", ""));
}

TEST(DataGenCharacters, SkillsAndTemplatesAgree) {
    const ParsedTable& tSkills = sTable("skills");
    // All names are gathered before the requirements are checked, because a skill may require one
    // from a later row.
    std::set<std::string> tNames;
    for (size_t n = 0; n < tSkills.vRows.size(); ++n) {
        tNames.insert(tSkills.At(n, "skill"));
        for (const char* szState : {"state1", "state2", "state3"}) {
            EXPECT_LT(tSkills.Number(n, szState), 2);
        }
        EXPECT_LE(tSkills.Number(n, "seqnum"), 15);
        // This holds both ways: a skill with "se" needs a sequence number other than 0, and a
        // skill with such a number needs "se".
        EXPECT_EQ(tSkills.At(n, "anim") == "se", tSkills.Number(n, "seqnum") != 0) << "a sequence skill animates as one";
    }
    for (size_t n = 0; n < tSkills.vRows.size(); ++n) {
        for (const char* szRequired : {"reqskill1", "reqskill2", "reqskill3"}) {
            const std::string& sName = tSkills.At(n, szRequired);
            // One cell of the whole table names a skill that does not exist, so the data includes
            // a failed lookup. Changing that row means changing the generator's constant with it.
            const bool bUnknown = static_cast<int>(n) == datagen::kUnknownRequiredSkillRow && std::string(szRequired) == "reqskill1";
            // On the exceptional cell the left side must be false, so the name there may be
            // neither blank nor known. Elsewhere it must be one or the other.
            EXPECT_EQ(sName.empty() || tNames.count(sName), !bUnknown) << sName;
            // The unknown name must also appear in no other requirement cell, which a misplaced
            // exception would break.
            EXPECT_EQ(sName == datagen::kszUnknownRequiredSkill, bUnknown);
        }
    }
    const ParsedTable& tTemplates = sTable("chartemplate");
    int nLevel = 0;
    for (size_t n = 0; n < tTemplates.vRows.size(); ++n) {
        // Equal levels in neighbouring rows are fine; a drop is not. Starting nLevel at 0 also
        // refuses a negative level in the first row.
        EXPECT_GE(tTemplates.Number(n, "level"), nLevel) << "templates are sorted by level";
        nLevel = tTemplates.Number(n, "level");
        EXPECT_LT(nLevel, 64);
        const std::string& sClass = tTemplates.At(n, "class");
        EXPECT_TRUE(std::find(std::begin(gszCharClassCodes), std::end(gszCharClassCodes), sClass) !=
                    std::end(gszCharClassCodes))
            << sClass;
    }
}

TEST(DataGenMonsters, ClassesAndListsAgree) {
    const ParsedTable& tMonStats = sTable("monstats");
    const int nTreasureClasses = static_cast<int>(sTable("treasureclass").vRows.size());
    const int nSkills = static_cast<int>(sTable("skills").vRows.size());
    std::vector<std::string> vTreasureColumns;
    // Four class numbers times three difficulties give twelve columns; the empty suffix stands for
    // the plain column name.
    for (int n = 1; n <= 4; ++n) {
        for (const std::string& sSuffix : {std::string(), std::string(gszNightmareSuffix), std::string(gszHellSuffix)}) {
            vTreasureColumns.push_back("TreasureClass" + std::to_string(n) + sSuffix);
        }
    }
    for (size_t n = 0; n < tMonStats.vRows.size(); ++n) {
        for (const std::string& sColumn : vTreasureColumns) {
            // The cell is a row index into treasureclass, so it has to stay below that table's row
            // count.
            EXPECT_LT(tMonStats.Number(n, sColumn), nTreasureClasses);
        }
        for (int nSkill = 1; nSkill <= 5; ++nSkill) {
            int nId = tMonStats.Number(n, "Skill" + std::to_string(nSkill));
            // Either -1 or a row of the skills table; any other negative value fails.
            EXPECT_TRUE(nId >= -1 && nId < nSkills);
            EXPECT_LE(tMonStats.Number(n, "Skill" + std::to_string(nSkill) + "Seq"), 27);
        }
    }
    const ParsedTable& tSuperUniques = sTable("superuniques");
    for (size_t n = 0; n < tSuperUniques.vRows.size(); ++n) {
        int nClass = tSuperUniques.Number(n, "Class");
        // 411 is the monstats row count that the count test holds, so the class is a valid row
        // there.
        EXPECT_TRUE(nClass >= 0 && nClass < 411);
    }
}

TEST(DataGenWorld, LevelsAgreeWithTheTablesTheyName) {
    const ParsedTable& tLevels = sTable("levels");
    // This stops the test rather than just failing it, because the links below use level ids up to
    // 109 as row numbers.
    ASSERT_EQ(tLevels.vRows.size(), 110u);
    std::set<int> tMazeLevels;
    const ParsedTable& tMazes = sTable("lvlmaze");
    for (size_t n = 0; n < tMazes.vRows.size(); ++n) {
        tMazeLevels.insert(tMazes.Number(n, "Level"));
    }
    std::set<int> tPresetLevels;
    const ParsedTable& tPresets = sTable("lvlprest");
    for (size_t n = 0; n < tPresets.vRows.size(); ++n) {
        // Presets with level id 0 belong to no particular level and are left out, so they cannot
        // satisfy the check for a preset level.
        if (tPresets.Number(n, "LevelId") != 0) {
            tPresetLevels.insert(tPresets.Number(n, "LevelId"));
        }
    }
    const int nLevelTypes = static_cast<int>(sTable("lvltypes").vRows.size());
    const int nWarps = static_cast<int>(sTable("lvlwarp").vRows.size());
    int nMaxSubType = 0;
    const ParsedTable& tSubs = sTable("lvlsub");
    for (size_t n = 0; n < tSubs.vRows.size(); ++n) {
        // The highest type present is the upper limit for the levels' three substitution columns.
        nMaxSubType = std::max(nMaxSubType, tSubs.Number(n, "Type"));
    }
    for (size_t nId = 0; nId < tLevels.vRows.size(); ++nId) {
        SCOPED_TRACE("level " + std::to_string(nId));
        // The id must equal the row number, which is what lets the rest of the test use a level id
        // directly as a row.
        EXPECT_EQ(tLevels.Number(nId, "Id"), static_cast<int>(nId));
        int nLevelType = tLevels.Number(nId, "LevelType");
        // Both limits are needed: the compiled-in count bounds the name array read further down,
        // and the table's row count bounds the generated data.
        EXPECT_TRUE(nLevelType >= 0 && nLevelType < NUM_LEVEL_TYPES && nLevelType < nLevelTypes);
        int nDrlgType = tLevels.Number(nId, "DrlgType");
        // Row 0 must have type 0, and the others 1 to 3. Types 1 and 2 need rows in the maze and
        // preset tables; type 3 has no such check here.
        EXPECT_TRUE(nId == 0 ? nDrlgType == 0 : nDrlgType >= 1 && nDrlgType <= 3);
        if (nDrlgType == 1) {
            EXPECT_TRUE(tMazeLevels.count(static_cast<int>(nId))) << "a maze level without a maze row";
        }
        if (nDrlgType == 2) {
            EXPECT_TRUE(tPresetLevels.count(static_cast<int>(nId))) << "a preset level without a preset row";
        }
        for (const char* szSub : {"SubType", "SubWaypoint", "SubShrine"}) {
            int nType = tLevels.Number(nId, szSub);
            EXPECT_TRUE(nType >= -1 && nType <= nMaxSubType) << szSub;
        }
        for (int nSlot = 0; nSlot < 8; ++nSlot) {
            int nVis = tLevels.Number(nId, "Vis" + std::to_string(nSlot));
            int nWarp = tLevels.Number(nId, "Warp" + std::to_string(nSlot));
            EXPECT_TRUE(nVis >= 0 && nVis < 110);
            EXPECT_TRUE(nWarp >= -1 && nWarp < nWarps);
            // Level 0 in a slot means no link. The continue keeps row 0 from being searched for a
            // way back.
            if (nVis == 0) {
                EXPECT_EQ(nWarp, -1) << "an empty slot with a warp";
                continue;
            }
            bool bBack = false;
            for (int nOther = 0; nOther < 8; ++nOther) {
                // The way back may sit in any slot of the other level: if level 2 names 3 in Vis0,
                // level 3 may name 2 in Vis5. The OR keeps a hit from an earlier slot.
                bBack |= tLevels.Number(static_cast<size_t>(nVis), "Vis" + std::to_string(nOther)) == static_cast<int>(nId);
            }
            EXPECT_TRUE(bBack) << "link to " << nVis << " has no way back";
        }
    }
    // These are the first levels of the four acts. The row before a town must belong to the act
    // before it: row 40 has act 1 and row 39 act 0. For the first town, row 0 stays in act 0.
    const int anTowns[] = {1, 40, 75, 103};
    for (int nAct = 0; nAct < 4; ++nAct) {
        int nTown = anTowns[nAct];
        EXPECT_EQ(tLevels.Number(static_cast<size_t>(nTown), "Act"), nAct);
        EXPECT_EQ(tLevels.Number(static_cast<size_t>(nTown - 1), "Act"), nAct == 0 ? 0 : nAct - 1);
        std::string sTypeName = gszLevelTypeNames[tLevels.Number(static_cast<size_t>(nTown), "LevelType")];
        // The name is built from the act number plus one, so act 0 must use the type called "1
        // Town".
        EXPECT_EQ(sTypeName, std::to_string(nAct + 1) + " Town");
    }
}

TEST(DataGenWorld, FileColumnsNameFilesTheLoadersCanRead) {
    // The path prefix has 18 characters, and 18 + 41 = 59.
    const size_t kMaxName = 41; /* "DATA\GLOBAL\TILES\" + name must fit 59 characters */
    const ParsedTable& tTypes = sTable("lvltypes");
    std::set<std::string> tNamed;
    for (size_t n = 0; n < tTypes.vRows.size(); ++n) {
        bool bEnded = false;
        for (int nFile = 1; nFile <= 32; ++nFile) {
            const std::string& sFile = tTypes.At(n, "File " + std::to_string(nFile));
            EXPECT_FALSE(sFile.empty()) << "an empty cell before the list's end";
            // The first "0" ends the list, and the remaining cells must then be "0" too. A name
            // after it sets off the check below.
            if (sFile == "0") {
                bEnded = true;
                continue;
            }
            EXPECT_FALSE(bEnded) << "a file behind the list's end";
            EXPECT_LE(sFile.size(), kMaxName) << sFile;
            EXPECT_EQ(sFile.find('/'), std::string::npos) << sFile;
            EXPECT_EQ(sFile.substr(sFile.size() - 4), ".kwt") << sFile;
            tNamed.insert(sFile);
        }
        // At least one of the 32 cells must be "0", so a level type can name at most 31 files.
        EXPECT_TRUE(bEnded) << "level type " << n << " has no end of list";
    }
    std::vector<std::string> vListed = datagen::TileFilesNamed();
    EXPECT_EQ(std::set<std::string>(vListed.begin(), vListed.end()), tNamed);
    // The set comparison above ignores repeats; equal sizes make sure the generator's list names
    // no file twice.
    EXPECT_EQ(vListed.size(), tNamed.size());

    auto fnPresetName = [&](const std::string& sFile) {
        if (sFile == "0") {
            return;
        }
        EXPECT_LE(sFile.size(), kMaxName) << sFile;
        // The extension is 9 characters long, and asking for more than 9 demands a name in front
        // of it.
        EXPECT_TRUE(sFile.size() > 9 && sFile.substr(sFile.size() - 9) == ".quorlmap") << sFile;
    };
    const ParsedTable& tPresets = sTable("lvlprest");
    for (size_t n = 0; n < tPresets.vRows.size(); ++n) {
        int nFiles = tPresets.Number(n, "Files");
        for (int nFile = 1; nFile <= 6; ++nFile) {
            const std::string& sFile = tPresets.At(n, "File" + std::to_string(nFile));
            fnPresetName(sFile);
            // The filled cells must be exactly the first ones: with Files at 2, File1 and File2
            // hold names and File3 to File6 hold "0".
            EXPECT_EQ(sFile != "0", nFile <= nFiles) << "preset " << n << " file " << nFile;
        }
    }
    const ParsedTable& tSubs = sTable("lvlsub");
    std::set<int> tTypesSeen;
    int nPrevious = 0;
    for (size_t n = 0; n < tSubs.vRows.size(); ++n) {
        fnPresetName(tSubs.At(n, "File"));
        // fnPresetName accepts "0" as no file, which is right for presets but not here, so it is
        // refused separately.
        EXPECT_NE(tSubs.At(n, "File"), "0") << "a substitution row needs its file";
        int nType = tSubs.Number(n, "Type");
        // Rows of one type must stand together, and an ascending order guarantees that. The start
        // value 0 also refuses a negative type.
        EXPECT_GE(nType, nPrevious) << "substitution types are grouped in ascending order";
        nPrevious = nType;
        tTypesSeen.insert(nType);
    }
    EXPECT_GE(tTypesSeen.size(), 2u);
    // The set is sorted, so its last element is the highest type, and it must lie above 0.
    EXPECT_GT(*tTypesSeen.rbegin(), 0);
}

// Both names must match an entry of the compiled-in arrays exactly, including case and blanks.
TEST(DataGenWorld, AutomapNamesComeFromTheNameTables) {
    const ParsedTable& t = sTable("automap");
    for (size_t n = 0; n < t.vRows.size(); ++n) {
        const std::string& sLevel = t.At(n, "LevelName");
        const std::string& sTile = t.At(n, "TileName");
        EXPECT_TRUE(std::find(std::begin(gszLevelTypeNames), std::end(gszLevelTypeNames), sLevel) !=
                    std::end(gszLevelTypeNames))
            << sLevel;
        EXPECT_TRUE(std::find(std::begin(gszBaseTileNames), std::end(gszBaseTileNames), sTile) !=
                    std::end(gszBaseTileNames))
            << sTile;
        EXPECT_NE(t.Number(n, "Cel1"), -1) << "a row needs a first cel";
    }
}

TEST(DataGenWorld, StringTableHoldsEveryKeyTheLevelsLookUp) {
    std::map<std::string, std::u16string> tTexts;
    std::set<uint16_t> tIds;
    for (const datagen::StringSpec& t : datagen::DataSetStrings()) {
        // emplace reports false if the key is already there, which is how a repeated key is
        // noticed.
        EXPECT_TRUE(tTexts.emplace(t.sKey, t.sText).second) << t.sKey << " twice";
        // An id of 0 fails before it is inserted; other ids must be new to the set.
        EXPECT_TRUE(t.wId != 0 && tIds.insert(t.wId).second) << t.sKey;
    }
    const ParsedTable& tLevels = sTable("levels");
    size_t nLongest = 0;
    for (size_t nId = 0; nId < tLevels.vRows.size(); ++nId) {
        for (const char* szColumn : {"LevelName", "LevelWarp"}) {
            const std::string& sKey = tLevels.At(nId, szColumn);
            EXPECT_LE(sKey.size(), 39u) << sKey;
            auto it = tTexts.find(sKey);
            // A missing key has to stop the test here, because the next lines read through the
            // iterator.
            ASSERT_NE(it, tTexts.end()) << sKey;
            EXPECT_FALSE(it->second.empty()) << sKey;
            nLongest = std::max(nLongest, it->second.size());
        }
    }
    // The length is counted in UTF-16 units, and one known level must have exactly the length the
    // generator promises.
    EXPECT_EQ(tTexts.at(tLevels.At(static_cast<size_t>(datagen::kLongLevelNameId), "LevelName")).size(),
              datagen::kLongLevelNameLength);
    EXPECT_GE(nLongest, 50u) << "one text longer than a level record keeps";
}

TEST(DataGenWorld, PortalLevelsIncludeOneThePortalListNeverTakes) {
    const ParsedTable& tLevels = sTable("levels");
    std::vector<int> vPortals;
    for (size_t nId = 0; nId < tLevels.vRows.size(); ++nId) {
        if (tLevels.Number(nId, "Portal") != 0) {
            vPortals.push_back(static_cast<int>(nId));
        }
    }
    // The ids are collected in row order, so the generator's list must be ascending as well as
    // complete.
    EXPECT_EQ(vPortals, std::vector<int>(std::begin(datagen::kPortalLevelIds), std::end(datagen::kPortalLevelIds)));
    EXPECT_EQ(vPortals.back(), 109);
    EXPECT_LE(vPortals.size(), 33u) << "a player's portal-level word has 32 bits";
}

// Reads four bytes, lowest first, by starting at the highest: 01 02 00 00 gives 0x201, or 513. The
// cast to uint8_t keeps bytes above 127 from being sign-extended, and at() throws past the end.
uint32_t sRead32(const std::string& s, size_t nAt) {
    uint32_t dw = 0;
    for (int n = 3; n >= 0; --n) {
        dw = dw << 8 | static_cast<uint8_t>(s.at(nAt + static_cast<size_t>(n)));
    }
    return dw;
}

// The data is 256 buckets in a row, each a 32-bit record count followed by that many records of
// 160 bytes. Nothing marks where a bucket starts, so one wrong count would shift all that follows;
// the size is therefore asserted before each read.
TEST(DataGenBinary, AnimDataBucketsHoldTheirRecords) {
    const std::string s = datagen::MakeAnimData();
    std::set<std::string> tNames;
    std::vector<std::string> vTwice;
    size_t nAt = 0;
    for (int nBucket = 0; nBucket < 256; ++nBucket) {
        ASSERT_LE(nAt + 4, s.size());
        uint32_t dwCount = sRead32(s, nAt);
        nAt += 4;
        ASSERT_LE(nAt + dwCount * 160, s.size());
        for (uint32_t n = 0; n < dwCount; ++n, nAt += 160) {
            std::string sName = s.substr(nAt, 8);
            // The name field has 8 bytes including its terminator, so a name has at most 7
            // characters, as "RAA1HTH" has.
            ASSERT_NE(sName.find('\0'), std::string::npos) << "names keep a terminator";
            sName.resize(sName.find('\0'));
            unsigned nSum = 0;
            for (char c : sName) {
                EXPECT_FALSE(c >= 'a' && c <= 'z') << sName;
                nSum += static_cast<uint8_t>(c);
            }
            // A record's bucket is the sum of its name's characters modulo 256. For "RAA1HTH" the
            // sum is 489, and 489 - 256 = 233. A lower-case letter would change the sum and so the
            // bucket.
            EXPECT_EQ(static_cast<int>(nSum % 256), nBucket) << sName;
            // The frame count lies at offset 8 and the event bytes begin at 16, one per frame. 16
            // + 144 = 160 fills the record, hence the limit of 144.
            uint32_t dwFrames = sRead32(s, nAt + 8);
            EXPECT_TRUE(dwFrames > 0 && dwFrames <= 144) << sName;
            for (size_t nFrame = dwFrames; nFrame < 144; ++nFrame) {
                EXPECT_EQ(s[nAt + 16 + nFrame], 0) << sName << ": an event behind the last frame";
            }
            // Repeats are collected instead of failing at once, because the data is meant to hold
            // exactly one.
            if (!tNames.insert(sName).second) {
                vTwice.push_back(sName);
            }
        }
    }
    // The walk must end exactly at the last byte, so nothing may follow the final bucket.
    EXPECT_EQ(nAt, s.size());
    EXPECT_EQ(vTwice, std::vector<std::string>{"RADTHTH"}) << "one name twice";
    EXPECT_TRUE(tNames.count("RAA1HTH"));
    /* one object animation is left out, so that its lookup finds none */
    const std::string sMissing = sTable("objtype").At(datagen::kObjectWithoutAnimation, "token") +
                                 sTable("objmode").At(datagen::kModeWithoutAnimation, "token") + "HTH";
    EXPECT_EQ(tNames.count(sMissing), 0u) << sMissing;
    // The next object type has its animation in the same mode, which shows that a single name is
    // left out and not the whole mode.
    EXPECT_EQ(tNames.count(sTable("objtype").At(datagen::kObjectWithoutAnimation + 1, "token") +
                           sTable("objmode").At(datagen::kModeWithoutAnimation, "token") + "HTH"),
              1u);
    /* every monster class finds its walk animation */
    const ParsedTable& tTypes = sTable("montype");
    const ParsedTable& tModes = sTable("monmode");
    const ParsedTable& tMonStats = sTable("monstats");
    for (size_t n = 0; n < tMonStats.vRows.size(); ++n) {
        // The name is put together as the records store it: the type's token, the mode's token,
        // then the weapon class from monstats.
        std::string sName = tTypes.At(n, "token") + tModes.At(2, "token") + tMonStats.At(n, "BaseW");
        for (char& c : sName) {
            // Stored names contain no lower-case letters, so the tokens are raised first: 'a' is
            // 97 and 97 - 32 = 65, 'A'.
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        }
        EXPECT_TRUE(tNames.count(sName)) << sName;
    }
}

TEST(DataGenBinary, DirectionFieldLeadsEveryCellToTheCentre) {
    // Steps for the codes 0 to 8, to be read together with anDy: 0 goes up a row, the codes then
    // turn clockwise with y growing downward, and 8 stays in place.
    static const int anDx[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    static const int anDy[9] = {-1, -1, 0, 1, 1, 1, 0, -1, 0};
    const std::string s = datagen::MakeDirectionField();
    ASSERT_GE(s.size(), 10u);
    // Height comes before width, at offsets 2 and 6, and the cells start at 10 with one byte each.
    // The size check below depends on this header length.
    const uint32_t dwHeight = sRead32(s, 2);
    const uint32_t dwWidth = sRead32(s, 6);
    ASSERT_EQ(dwWidth, 256u);
    ASSERT_EQ(s.size(), 10u + dwHeight * dwWidth);
    const int nCentreX = static_cast<int>(dwWidth / 2);
    const int nCentreY = static_cast<int>(dwHeight / 2);
    // Cells are stored row by row, so y is multiplied by the width. The index is not checked here;
    // callers must keep x and y inside the field.
    auto fnCode = [&](int x, int y) { return static_cast<int>(static_cast<uint8_t>(s[10 + static_cast<size_t>(y) * dwWidth + static_cast<size_t>(x)])); };
    for (int y = 0; y < static_cast<int>(dwHeight); ++y) {
        for (int x = 0; x < static_cast<int>(dwWidth); ++x) {
            int nCode = fnCode(x, y);
            ASSERT_LE(nCode, 8);
            // Code 8 must stand at the centre and nowhere else, which makes it a reliable end mark
            // for the walk.
            ASSERT_EQ(nCode == 8, x == nCentreX && y == nCentreY) << x << "," << y;
            int px = x, py = y, nSteps = 0;
            // Follows the codes from this cell until it meets 8. The step limit ends the loop if
            // codes lead in a circle: nSteps then reaches 257 and the check after the loop fails.
            while (fnCode(px, py) != 8 && nSteps <= 256) {
                int c = fnCode(px, py);
                px += anDx[c];
                py += anDy[c];
                // This must come before the loop condition reads the new cell, since fnCode does
                // not check its index.
                ASSERT_TRUE(px >= 0 && py >= 0 && px < static_cast<int>(dwWidth) && py < static_cast<int>(dwHeight));
                ++nSteps;
            }
            ASSERT_LE(nSteps, 256) << "the walk from " << x << "," << y << " does not end";
        }
    }
    // These pin the meaning of the codes themselves: with the centre at 128,128, code 3 steps from
    // 127,127 by +1,+1 and code 5 from 129,127 by -1,+1, both arriving at once.
    EXPECT_EQ(fnCode(127, 127), 3);
    EXPECT_EQ(fnCode(129, 127), 5);
}

}  // namespace

namespace {

TEST(DataGenObjects, EveryObjectNameHasALocalizedTextAndOneIsLongerThanARowKeeps) {
    std::map<std::string, std::u16string> tTexts;
    for (const datagen::StringSpec& t : datagen::DataSetStrings()) {
        tTexts.emplace(t.sKey, t.sText);
    }
    const ParsedTable& tObjects = sTable("objects");
    size_t nLonger = 0;
    for (size_t n = 0; n < tObjects.vRows.size(); ++n) {
        const std::string& sKey = tObjects.At(n, "Name");
        EXPECT_LE(sKey.size(), 63u) << sKey;
        auto it = tTexts.find(sKey);
        // Stops the test on a missing text, as the iterator is read right after.
        ASSERT_NE(it, tTexts.end()) << sKey;
        EXPECT_FALSE(it->second.empty()) << sKey;
        // The comparison adds 1 for a text of more than 63 units and 0 otherwise.
        nLonger += it->second.size() > 63;
    }
    EXPECT_EQ(nLonger, 1u);
    // Ties the single long text counted above to the class the generator names for it.
    EXPECT_GT(tTexts.at(tObjects.At(static_cast<size_t>(datagen::kLongObjectNameClass), "Name")).size(), 63u);
}

/* The unit module's collision bits of an object, from its row: each of the
 * six outcomes has a row, and the named rows give theirs. */
TEST(DataGenObjects, RowsReachEveryBranchOfTheCollisionBits) {
    const ParsedTable& t = sTable("objects");
    // The order of the tests decides the result. A door is settled first, and there BlocksVis
    // outranks BlockMissile; after that, bit 0x4 of SubClass outranks BlockMissile.
    auto fnMask = [&](size_t n) -> uint32_t {
        if (t.Number(n, "IsDoor")) {
            return t.Number(n, "BlocksVis") ? 0x806 : t.Number(n, "BlockMissile") ? 0x804 : 0x400;
        }
        if (t.Number(n, "SubClass") & 0x4) {
            return 0x8000;
        }
        return t.Number(n, "BlockMissile") ? 0x404 : 0x400;
    };
    // Counts rows by branch. The key holds the mask in decimal: 0x806 is 2054, 0x804 is 2052,
    // 0x404 is 1028. The door part is needed because 0x400 comes from doors and from other objects
    // alike.
    std::map<std::string, int> tBranches;
    for (size_t n = 0; n < t.vRows.size(); ++n) {
        const bool bDoor = t.Number(n, "IsDoor") != 0;
        std::string sBranch = (bDoor ? "door " : "no door ") + std::to_string(fnMask(n));
        // BlockMissile does not change the mask of such an object, so the key gets a suffix. The
        // data must then hold rows both with and without it, which makes seven keys for six
        // outcomes.
        if (!bDoor && (t.Number(n, "SubClass") & 0x4) && t.Number(n, "BlockMissile")) {
            sBranch += " blocking missiles";
        }
        ++tBranches[sBranch];
    }
    for (const char* szBranch : {"door 2054", "door 2052", "door 1024", "no door 32768",
                                 "no door 32768 blocking missiles", "no door 1028", "no door 1024"}) {
        // Looking up a branch that never occurred inserts it with 0, so it fails this check
        // instead of throwing.
        EXPECT_GT(tBranches[szBranch], 0) << szBranch;
    }
    EXPECT_EQ(fnMask(datagen::kDoorBlockingMissilesClass), 0x804u);
    EXPECT_EQ(fnMask(datagen::kOpenDoorwayClass), 0x400u);
    // The mask 0x400 alone would also fit an ordinary object, so the row must be shown to be a
    // door.
    EXPECT_EQ(t.Number(datagen::kOpenDoorwayClass, "IsDoor"), 1);
    EXPECT_EQ(fnMask(datagen::kPillarClasses[0]), 0x404u);
    // This row blocks missiles by its name, yet the SubClass bit wins and gives 0x8000 instead of
    // 0x404.
    EXPECT_EQ(fnMask(datagen::kContainerBlockingMissilesClass), 0x8000u);
}

TEST(DataGenObjects, ShrineHeadersHoldTheirBlanksAndTheObjectTablesTheirRows) {
    const ParsedTable& tShrines = sTable("shrines");
    // Header names are matched whole, blanks and case included, so a trimmed or renamed column is
    // not found and Column returns -1.
    for (const char* szColumn : {"Duration in frames", "reset time in minutes", "view name"}) {
        EXPECT_GE(tShrines.Column(szColumn), 0) << szColumn;
    }
    EXPECT_EQ(tShrines.vRows.size(), static_cast<size_t>(datagen::kNumShrines));
    EXPECT_EQ(sTable("objects").vRows.size(), static_cast<size_t>(datagen::kNumObjects));
    EXPECT_EQ(sTable("objgroup").vRows.size(), static_cast<size_t>(datagen::kNumObjGroups));
    const ParsedTable& tGroups = sTable("objgroup");
    for (size_t n = 0; n < tGroups.vRows.size(); ++n) {
        for (const std::string& sColumn : sNumberedColumns(tGroups, "ID", "")) {
            // The ids are rows of the objects table, whose count was compared with the same
            // constant above.
            EXPECT_LT(tGroups.Number(n, sColumn), datagen::kNumObjects) << sColumn;
        }
    }
}

}  // namespace
