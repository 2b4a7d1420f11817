/* The monster tables: monstats with its runs and walk speeds, the unique
 * name lists and their pickers, treasure classes, item percentages and the
 * superuniques; loaded from the generated data set through the manager and
 * from files changed here. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DATATBLS/AnimTbls.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/MonsterTbls.h"
#include "DATATBLS/TokTbls.h"
#include "DataGen.h"
#include "Excel/Excel.h"
#include "Exports/Exports.h"
#include "GeneratedColumns.h"
#include "RANDOM/Random.h"
#include "TableKit.h"
#include "support/TestHost.h"

namespace {

// Checks the loaded tables through the getters, which take no table handle: loaded rows are state
// shared by the whole process, so a test must free what it loads. Two paths lead to a table.
// DataSet mounts the generated files and loads them together, after which a test may edit a copy
// of monstats as a TextTable and load it again through sReloadMonsters. The name list tests use
// the MonsterNames fixture instead, which mounts the files and strings but loads just the short
// lists a test writes. Walk speeds and runs are worked out while monstats loads, so edits to
// tokens or animation records must come before the reload.
constexpr const char* kMonsterSource = "DATATBLS\\MonsterTbls";
// The second source name a fatal assertion may report here: the name pickers, treasure classes and
// item percentages assert under this one, the monstats getters under the other.
constexpr const char* kNameSource = "DATATBLS\\MonsterNameTbls";

// Reads the file straight from the host directory, so it works whether or not the data root is
// mounted. The result is the raw text, header line included.
std::string sGeneratedTable(const char* szTable) {
    return quorltest::ReadHostFile(
        quorltest::GeneratedDataRoot().append("/DATA/GLOBAL/EXCEL/").append(szTable).append(".txt"));
}

/* A text table as rows of cells, changed cell by cell and written back. */
class TextTable {
public:
    // Splits the text into lines at CR LF and each line into cells at tabs. Empty cells are kept,
    // so a cell keeps the position of its column in the header. A last line without CR LF is still
    // taken, up to the end of the text.
    explicit TextTable(const std::string& sText) {
        size_t nStart = 0;
        while (nStart < sText.size()) {
            size_t nEnd = sText.find("\r\n", nStart);
            if (nEnd == std::string::npos) {
                nEnd = sText.size();
            }
            std::vector<std::string> vCells;
            const std::string sLine = sText.substr(nStart, nEnd - nStart);
            size_t nCell = 0;
            // Runs once more after the last tab, so a line ending in a tab gives an empty last
            // cell: "x" and a tab become the two cells "x" and "".
            while (true) {
                size_t nTab = sLine.find('\t', nCell);
                vCells.push_back(sLine.substr(nCell, nTab == std::string::npos ? std::string::npos : nTab - nCell));
                if (nTab == std::string::npos) {
                    break;
                }
                nCell = nTab + 1;
            }
            m_vRows.push_back(vCells);
            // Steps over the two characters of CR LF. After an unterminated last line this lands
            // past the end of the text, which ends the loop.
            nStart = nEnd + 2;
        }
    }
    // The header is stored as a row but not counted, so 411 classes give 411 although 412 rows are
    // held.
    int Rows() const { return static_cast<int>(m_vRows.size()) - 1; }
    // Rows count from 0 below the header, so in monstats the row number is the class number. The
    // row is not range checked: the caller must stay below Rows().
    void Set(int nRow, const std::string& sColumn, const std::string& sValue) {
        m_vRows[nRow + 1][Column(sColumn)] = sValue;
    }
    std::string Get(int nRow, const std::string& sColumn) const { return m_vRows[nRow + 1][Column(sColumn)]; }
    // Keeps the header and the first nRows data rows; the added one stands for the header.
    void Truncate(int nRows) { m_vRows.resize(nRows + 1); }
    // Joins the cells again with tabs and ends each row, the last one too, with CR LF.
    std::string Text() const {
        std::string sText;
        for (const auto& vCells : m_vRows) {
            for (size_t n = 0; n < vCells.size(); ++n) {
                sText.append(n ? "\t" : "").append(vCells[n]);
            }
            sText.append("\r\n");
        }
        return sText;
    }

private:
    // Matches the whole column name, case included, and the first match wins. An unknown name
    // marks the test as failed but lets it run on with column 0, so a misspelt name in Set writes
    // into the first column and the later failures follow from that.
    size_t Column(const std::string& sColumn) const {
        for (size_t n = 0; n < m_vRows[0].size(); ++n) {
            if (m_vRows[0][n] == sColumn) {
                return n;
            }
        }
        ADD_FAILURE() << "no column " << sColumn;
        return 0;
    }
    // Row 0 is the header; data row n is at n + 1.
    std::vector<std::vector<std::string>> m_vRows;
};

// A template, so any loader that takes a buffer and its byte count can be passed directly. The
// size is that of the text, without any terminator.
template <typename LOADER>
void sLoad(LOADER pfnLoader, const std::string& sText) {
    pfnLoader(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()));
}

// The name loader needs its own helper because it takes a list number as a third argument.
void sLoadNames(const std::string& sText, int32_t nList) {
    DataTablesLoadUniqueNames(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()), nList);
}

/* The whole data set loaded while it lives. */
class DataSet {
public:
    // The members are built before this body runs, so the files are mounted and the strings are
    // ready when the load starts. The destructor body likewise frees the tables before the members
    // go.
    DataSet() { DataTablesLoadAll(nullptr, 0, 0); }
    ~DataSet() { DataTablesFreeAll(); }
    // A copy would run DataTablesFreeAll a second time when it dies.
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

private:
    // Declared ahead of the strings, so it is built first and destroyed last: the strings come and
    // go while the root is mounted.
    quorltest::ScopedMount m_tMount{quorltest::GeneratedDataRoot()};
    quorltest::ScopedStrings m_tStrings;
};

/* The data set with monstats loaded again from the changed text. */
void sReloadMonsters(const TextTable& tTable) {
    // This free drops the unique name lists as well as monstats, and only monstats is loaded again
    // below. After a reload the name pickers therefore have no words to give.
    DataTablesFreeMonsterInitStats();
    sLoad(DataTablesLoadMonsterInitStats, tTable.Text());
}

/* The walk record of a family head, as the animation data holds it. */
ANIMDATA_RECORD* sWalkRecord(int32_t nClass) {
    // The record name is the type token, the token of mode 2 and the weapon class, joined without
    // separators. The tokens come from the loaded tables, so a test that changes a token also
    // changes which record is found.
    const TOKEN_STATS_STRUCT* ptType = DataTablesGetMonsterToken(nClass, TOKEN_KIND_TYPE);
    const TOKEN_STATS_STRUCT* ptWalk = DataTablesGetMonsterToken(2, TOKEN_KIND_MODE);
    std::string sName;
    // Takes the token's characters from the lowest byte up and drops blanks and zero bytes. The
    // token 0x20207978 gives 'x' (0x78), then 'y' (0x79), then two blanks that are skipped, so
    // "xy" is added.
    for (int n = 0; n < 4; ++n) {
        char c = static_cast<char>((ptType->dwToken >> (8 * n)) & 0xFF);
        if (c != ' ' && c != '\0') {
            sName.push_back(c);
        }
    }
    for (int n = 0; n < 4; ++n) {
        char c = static_cast<char>((ptWalk->dwToken >> (8 * n)) & 0xFF);
        if (c != ' ' && c != '\0') {
            sName.push_back(c);
        }
    }
    // The weapon class comes from the generator and not from a loaded table, so the expected
    // record is found independently of the code under test.
    sName += datagen::MonsterBaseWeaponClass(nClass);
    // The const is cast away so that a test can change the speed inside the loaded animation data.
    // The pointer is null if no such record exists, which callers assert first, and it is of use
    // only while the data set is loaded.
    return const_cast<ANIMDATA_RECORD*>(DataTablesFindAnimData(sName.c_str()));
}

/* ---- monstats through the manager ---------------------------------------------- */

TEST(MonsterTablesDataSet, TheManagerBuildsEveryTableAndFreesThem) {
    // The count is taken before the data set exists and compared after the inner scope has
    // destroyed it, so a block left behind by any loader shows as a difference.
    const uint32_t dwBlocksBefore = TovikPoolGetLiveBlocks(nullptr);
    {
        DataSet tData;
        const MONSTER_INIT_STATS_STRUCT* ptFirst = DataTablesGetMonsterInitStats(0);
        ASSERT_NE(ptFirst, nullptr);
        EXPECT_STREQ(ptFirst->Class, "Monster000");
        EXPECT_EQ(std::u16string(ptFirst->wszClass), u"Monster 000");
        EXPECT_EQ(std::u16string(ptFirst->wszDescriptor), u"Kind 00");
        EXPECT_EQ(std::u16string(DataTablesGetMonsterInitStats(1)->wszDescriptor), u"") << "an empty key";
        const MONSTER_INIT_STATS_STRUCT* ptLong = DataTablesGetMonsterInitStats(datagen::kLongMonsterNameClass);
        // One place of the array is kept for the terminator.
        EXPECT_EQ(std::u16string(ptLong->wszClass).size(), MONSTER_NAME_CHARS - 1u) << "59 characters kept";
        EXPECT_STREQ(DataTablesGetMonsterInitStats(NUM_MONSTERCLASS - 1)->Class, "Monster410");
        // Just past the last class and below the first, the getter answers null. That differs from
        // calling it with no table loaded, which ends the process.
        EXPECT_EQ(DataTablesGetMonsterInitStats(NUM_MONSTERCLASS), nullptr);
        EXPECT_EQ(DataTablesGetMonsterInitStats(-1), nullptr);

        /* Rarity is the file's value plus one */
        const TextTable tFile(sGeneratedTable("monstats"));
        for (int32_t nClass : {0, 100, datagen::kRarityMinusOneClass, 400}) {
            SCOPED_TRACE(nClass);
            const int nFile = std::stoi(tFile.Get(nClass, "Rarity"));
            // The cast keeps the low eight bits, as the one-byte field does: 255 + 1 = 256 is
            // stored as 0.
            EXPECT_EQ(DataTablesGetMonsterInitStats(nClass)->Rarity, static_cast<uint8_t>(nFile + 1));
        }
        EXPECT_EQ(DataTablesGetMonsterInitStats(datagen::kRarityMinusOneClass)->Rarity, 0) << "255 becomes 0";
        EXPECT_EQ(DataTablesGetMonsterInitStats(400)->Rarity, 1) << "0 becomes 1";

        /* every class's run agrees with the generator's families */
        for (int32_t nClass = 0; nClass < NUM_MONSTERCLASS; ++nClass) {
            // Preset to a value that no class can have, so an output the getter leaves alone fails
            // the test.
            int32_t nLength = -1;
            int32_t nPosition = -1;
            DataTablesGetMonsterCrawl(nClass, &nLength, &nPosition);
            const int nFirst = datagen::MonsterFamilyFirst(nClass);
            // With a family that starts at class 20, class 22 must be at position 2. ASSERT stops
            // at the first wrong class instead of repeating the failure for the rest of the table.
            ASSERT_EQ(nPosition, nClass - nFirst) << nClass;
            ASSERT_EQ(DataTablesGetMonsterInitStats(nClass)->BaseId, nFirst);
            // Only a lower bound: the run must at least reach this class. Exact lengths are tested
            // on written BaseIds further down.
            ASSERT_GE(nLength, nPosition + 1);
        }

        /* every family head walks at the speed of its real walk record */
        for (int32_t nClass = 0; nClass < NUM_MONSTERCLASS; ++nClass) {
            // Other members are skipped because their speed is scaled by velocity and need not
            // equal that of a record.
            if (datagen::MonsterFamilyFirst(nClass) != nClass) {
                continue;
            }
            const ANIMDATA_RECORD* ptRecord = sWalkRecord(nClass);
            ASSERT_NE(ptRecord, nullptr) << nClass;
            // The field is signed and the record's speed unsigned, so both are compared as
            // unsigned.
            ASSERT_EQ(static_cast<uint32_t>(DataTablesGetMonsterInitStats(nClass)->nWalkSpeed), ptRecord->dwSpeed)
                << nClass;
        }

        EXPECT_EQ(DataTablesGetTreasureClassDesc()->nCount, datagen::kNumTreasureClasses);
        EXPECT_NE(DataTablesGetTreasureClass(datagen::kNumTreasureClasses - 1), nullptr);
        EXPECT_EQ(DataTablesGetMonItemPercentDesc()->nCount, datagen::kNumMonItemPercents);
        EXPECT_EQ(DataTablesGetMonItemPercent(1)->bHeartPercent, 5);
        EXPECT_EQ(std::u16string(DataTablesGetSuperUnique(39)->wszName), u"Super Unique 39");
        UNIT_STRUCT tUnit{};
        tUnit.eType = UNIT_MONSTER;
        // Fixes both halves of the seed, low 5 and high 666, so the same title is drawn on each
        // run.
        RandomSetSeed(&tUnit.tSeed, 5, 666);
        const std::u16string sTitle = DataTablesGetRandomUniqueTitle(&tUnit);
        // Searching backwards from position 0 can match only there, so this is a "starts with"
        // test. An empty title is accepted too.
        EXPECT_EQ(sTitle.rfind(u"Title ", 0) == 0 || sTitle.empty(), true) << "a title word";
    }
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), dwBlocksBefore);
}

// Compares each loader's field list with the header of its generated file. The counts are written
// out here, so a field added to or removed from a list needs its number changed as well.
TEST(MonsterTablesDataSet, EveryFileHasEveryColumnTheLoaderReads) {
    struct Case {
        const char* szTable;
        const EXCEL_FIELD_STRUCT* ptFields;
        int nColumns;
    };
    // Titles and appellations are read with one shared field list, hence the same count.
    const Case atCases[] = {
        {"monstats", DataTablesGetMonsterInitStatsFields(), 219},
        {"uniquetitle", DataTablesGetUniqueNameFields(), 37},
        {"uniqueappellation", DataTablesGetUniqueNameFields(), 37},
        {"treasureclass", DataTablesGetTreasureClassFields(), 31},
        {"monitempercent", DataTablesGetMonItemPercentFields(), 4},
        {"superuniques", DataTablesGetSuperUniqueFields(), 7},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(t.szTable);
        EXPECT_EQ(tabletest::ExpectGeneratedColumns(t.szTable, t.ptFields), t.nColumns);
    }
}

/* ---- monstats from changed files ---------------------------------------------- */

TEST(MonsterTablesRuns, AdjacentEqualBaseIdsFormARunAndRepeatsApartDoNot) {
    DataSet tData;
    TextTable tTable(sGeneratedTable("monstats"));
    // Gives each row an id of its own first, so the only equal neighbours are those written next.
    for (int nRow = 0; nRow < tTable.Rows(); ++nRow) {
        tTable.Set(nRow, "BaseId", std::to_string(nRow)); /* runs of one */
    }
    // Rows 20 to 24 become 5, 5, 5, 9, 5. Rows 20 to 22 form a run of three, 23 stands alone, and
    // 24 starts anew because the 9 lies between it and the earlier fives. Row 5 also has the id 5
    // but is not adjacent, so it joins none of them.
    const int anBase[] = {5, 5, 5, 9, 5};
    for (int n = 0; n < 5; ++n) {
        tTable.Set(20 + n, "BaseId", std::to_string(anBase[n]));
    }
    sReloadMonsters(tTable);
    const struct {
        int32_t nClass;
        int32_t nLength;
        int32_t nPosition;
    } atCases[] = {{19, 1, 0}, {20, 3, 0}, {21, 3, 1}, {22, 3, 2}, {23, 1, 0}, {24, 1, 0}, {25, 1, 0}};
    for (const auto& t : atCases) {
        int32_t nLength = -1;
        int32_t nPosition = -1;
        DataTablesGetMonsterCrawl(t.nClass, &nLength, &nPosition);
        EXPECT_EQ(nLength, t.nLength) << t.nClass;
        EXPECT_EQ(nPosition, t.nPosition) << t.nClass;
    }
    /* the last row closes the open run */
    int32_t nLength = -1;
    int32_t nPosition = -1;
    // No later row with another id exists to end this run, so the end of the table has to.
    DataTablesGetMonsterCrawl(NUM_MONSTERCLASS - 1, &nLength, &nPosition);
    EXPECT_EQ(nLength, 1);
    EXPECT_EQ(nPosition, 0);
}

TEST(MonsterTablesWalkSpeed, AGroupScalesItsHeadsSpeedByVelocityInUnsigned32Bits) {
    DataSet tData;
    /* a family of at least four classes that share one graphics token */
    int32_t nHead = -1;
    // Starts at class 1 and ends at the first match. The bound keeps nHead + 3, the last class
    // edited below, inside the table.
    for (int32_t nClass = 1; nClass + 4 < NUM_MONSTERCLASS && nHead < 0; ++nClass) {
        // If a class and the third one after it have the same first class, the family holds at
        // least four.
        if (datagen::MonsterFamilyFirst(nClass) == nClass && datagen::MonsterFamilyFirst(nClass + 3) == nClass) {
            nHead = nClass;
        }
    }
    ASSERT_GE(nHead, 0);
    ANIMDATA_RECORD* ptRecord = sWalkRecord(nHead);
    ASSERT_NE(ptRecord, nullptr);
    const uint32_t dwSaved = ptRecord->dwSpeed;
    // A round speed makes the expected values easy to follow. It must be set before the reload,
    // which reads the record to work out the walk speeds.
    ptRecord->dwSpeed = 256;
    TextTable tTable(sGeneratedTable("monstats"));
    // The head's velocity is the divisor for the group: a member gets the head's speed times its
    // own velocity, divided by this 4.
    tTable.Set(nHead, "Velocity", "4");
    tTable.Set(nHead + 1, "Velocity", "6");
    tTable.Set(nHead + 2, "Velocity", "0");
    tTable.Set(nHead + 3, "Velocity", std::to_string(0x01000001)); /* x 256 wraps to 256 */
    sReloadMonsters(tTable);
    EXPECT_EQ(DataTablesGetMonsterInitStats(nHead)->nWalkSpeed, 256);
    // 256 * 6 / 4 = 384.
    EXPECT_EQ(DataTablesGetMonsterInitStats(nHead + 1)->nWalkSpeed, 384);
    // A member's velocity of 0 is used as it stands: 256 * 0 / 4 = 0. Only a zero in the head is
    // treated differently, as tested below.
    EXPECT_EQ(DataTablesGetMonsterInitStats(nHead + 2)->nWalkSpeed, 0);
    // 0x01000001 * 256 is 0x100000100, of which 32 bits keep 0x100 = 256, and 256 / 4 = 64. A
    // 64-bit product would give a far larger speed.
    EXPECT_EQ(DataTablesGetMonsterInitStats(nHead + 3)->nWalkSpeed, 64) << "the product wraps before it divides";

    /* a head of velocity 0 gives its speed to the whole group */
    tTable.Set(nHead, "Velocity", "0");
    // The table still holds the earlier edits, so the members have velocities 6 and 0 here and
    // both are ignored: with a divisor of 0 no scaling is done.
    sReloadMonsters(tTable);
    EXPECT_EQ(DataTablesGetMonsterInitStats(nHead + 1)->nWalkSpeed, 256);
    EXPECT_EQ(DataTablesGetMonsterInitStats(nHead + 2)->nWalkSpeed, 256);

    /* a velocity set later changes no walk speed */
    DataTablesSetMonsterVelocity(nHead + 1, 99);
    EXPECT_EQ(DataTablesGetMonsterInitStats(nHead + 1)->Velocity, 99);
    EXPECT_EQ(DataTablesGetMonsterInitStats(nHead + 1)->nWalkSpeed, 256);
    // One past the last class: the call must return without ending the process, unlike the same
    // call with no table loaded.
    DataTablesSetMonsterVelocity(NUM_MONSTERCLASS, 5); /* nothing */
    // Puts the animation record back while the data set that owns it is still loaded.
    ptRecord->dwSpeed = dwSaved;
}

// Shows that groups are made of neighbours with equal tokens, not of all classes with the same
// token.
TEST(MonsterTablesWalkSpeed, ATokenThatComesBackStartsANewHead) {
    DataSet tData;
    /* classes 1, 2, 3 get the tokens A, B, A: class 3 is a head of its own */
    TOKEN_STATS_STRUCT* ptTypes = DataTablesGetMonsterTokenDesc()->ptTypeStats;
    // The tokens are edited in the live table, so the old values are kept here; entry 0 belongs to
    // class 1.
    const uint32_t dwSaved[] = {ptTypes[1].dwToken, ptTypes[2].dwToken, ptTypes[3].dwToken};
    const uint32_t dwA = ptTypes[0].dwToken;
    ptTypes[1].dwToken = ptTypes[2].dwToken = ptTypes[3].dwToken = dwA;
    // Flips one bit in the highest byte, so class 2 differs from its neighbours by a single
    // character. Classes 0 to 3 now read A, A, B, A.
    ptTypes[2].dwToken = dwA ^ 0x01000000u;
    TextTable tTable(sGeneratedTable("monstats"));
    tTable.Set(0, "Velocity", "4");
    tTable.Set(1, "Velocity", "8");
    tTable.Set(3, "Velocity", "8");
    sReloadMonsters(tTable);
    const int32_t nHeadSpeed = DataTablesGetMonsterInitStats(0)->nWalkSpeed;
    // Class 1 shares the token of class 0, so its speed is the head's times 8 / 4.
    EXPECT_EQ(DataTablesGetMonsterInitStats(1)->nWalkSpeed, nHeadSpeed * 2) << "scaled from class 0";
    // Class 3 has the token of class 0 and velocity 8 as well, but class 2 ends the group between
    // them. It therefore takes the speed of its own record for mode 2.
    EXPECT_EQ(static_cast<uint32_t>(DataTablesGetMonsterInitStats(3)->nWalkSpeed),
              DataTablesGetUnitAnimInfo(nullptr, 3, 2, UNIT_MONSTER, nullptr)->dwSpeed)
        << "class 3 is a head: its own record, not scaled";
    for (int n = 0; n < 3; ++n) {
        ptTypes[1 + n].dwToken = dwSaved[n];
    }
}

TEST(MonsterTables, TheCrawlAnswerAndItsBounds) {
    DataSet tData;
    // Checks both sides of each edge: 273 and 274, 277 and 278, 378 and 379, 390 and 391. The
    // return value is separate from the run, whose length is at least 1 for these classes either
    // way.
    const struct {
        int32_t nClass;
        int32_t nResult;
    } atCases[] = {{273, 0}, {274, 1}, {275, 1}, {277, 1}, {278, 0}, {378, 0}, {379, 1}, {390, 1}, {391, 0}};
    for (const auto& t : atCases) {
        int32_t nLength = 0;
        int32_t nPosition = 0;
        EXPECT_EQ(DataTablesGetMonsterCrawl(t.nClass, &nLength, &nPosition), t.nResult) << t.nClass;
        EXPECT_GE(nLength, 1);
    }
    for (int32_t nClass : {-1, NUM_MONSTERCLASS}) {
        // Preset to 7, so the zeros below show that the getter writes both outputs even when it
        // refuses the class.
        int32_t nLength = 7;
        int32_t nPosition = 7;
        EXPECT_EQ(DataTablesGetMonsterCrawl(nClass, &nLength, &nPosition), 0);
        EXPECT_EQ(nLength, 0);
        EXPECT_EQ(nPosition, 0);
    }
}

TEST(MonsterTables, TheSelectionTestsReadTheUnitsClass) {
    DataSet tData;
    TextTable tTable(sGeneratedTable("monstats"));
    tTable.Set(30, "IsSel2", "1");
    tTable.Set(30, "NeverSel", "0");
    tTable.Set(31, "IsSel2", "0");
    // A value other than 1 shows that the test answers 0 or 1 and does not pass the stored number
    // on.
    tTable.Set(31, "NeverSel", "7");
    sReloadMonsters(tTable);
    // Type and class are all that these tests need; the rest of the unit stays zero.
    UNIT_STRUCT tMonster{};
    tMonster.eType = UNIT_MONSTER;
    tMonster.nClass = 30;
    EXPECT_EQ(DataTablesMonsterIsSel2(&tMonster), 1);
    EXPECT_EQ(DataTablesMonsterIsNeverSel(&tMonster), 0);
    tMonster.nClass = 31;
    EXPECT_EQ(DataTablesMonsterIsSel2(&tMonster), 0);
    EXPECT_EQ(DataTablesMonsterIsNeverSel(&tMonster), 1);
}

TEST(MonsterTablesDeathTest, TheLoadsAndGettersStateTheirFaults) {
    // No data set is alive here, so this relies on earlier tests in the same process having freed
    // theirs.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetMonsterInitStats(0), "sgptMonsterInitStats", kMonsterSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesSetMonsterVelocity(0, 1), "sgptMonsterInitStats", kMonsterSource);
    // One row short, 410 instead of 411: the loader insists on the exact number of classes.
    EXPECT_QUORL_FATAL_ASSERT(
        {
            DataSet tData;
            TextTable tTable(sGeneratedTable("monstats"));
            tTable.Truncate(NUM_MONSTERCLASS - 1);
            sReloadMonsters(tTable);
        },
        "nSize == NUM_MONSTERCLASS", kMonsterSource);
    // The monstats text is complete here, so the row count passes. With ten type rows, classes
    // from 10 on have no token, and the load ends when it asks for one.
    EXPECT_QUORL_FATAL_ASSERT(
        {
            DataSet tData;
            /* a montype of ten type rows */
            TextTable tTypes(sGeneratedTable("montype"));
            tTypes.Truncate(10);
            const std::string sTypes = tTypes.Text();
            const std::string sModes = sGeneratedTable("monmode");
            DataTablesLoadMonsterTokens(quorltest::MakeTableBuffer(sTypes), static_cast<uint32_t>(sTypes.size()),
                                        quorltest::MakeTableBuffer(sModes), static_cast<uint32_t>(sModes.size()));
            sReloadMonsters(TextTable(sGeneratedTable("monstats")));
        },
        "ptToken", kMonsterSource);
    // Both selection tests check the unit's type before they use its class number, which would
    // mean something else for a player or an object.
    for (uint32_t eType : {UNIT_PLAYER, UNIT_OBJECT}) {
        UNIT_STRUCT tUnit{};
        tUnit.eType = eType;
        EXPECT_QUORL_FATAL_ASSERT(DataTablesMonsterIsSel2(&tUnit), "UnitGetType (hMonster) == UNIT_MONSTER",
                                  kMonsterSource);
        EXPECT_QUORL_FATAL_ASSERT(DataTablesMonsterIsNeverSel(&tUnit), "UnitGetType (hMonster) == UNIT_MONSTER",
                                  kMonsterSource);
    }
}

/* ---- Unique names, treasure classes, item percentages, superuniques ------------- */

std::string sNameList(int nRows) {
    // Writes the header and nRows rows. MonType1 holds the row number, so a test can tell which
    // row was picked, and the other MonType columns are 0. Five rows give UniqueSuffix00, 01, an
    // empty name, 03 and 04.
    std::string sText = "Name";
    for (int n = 1; n <= UNIQUE_NAME_MONTYPES; ++n) {
        sText += "\tMonType" + std::to_string(n);
    }
    sText += "\r\n";
    for (int nRow = 0; nRow < nRows; ++nRow) {
        // Row 2 gets no name, so a list of three or more rows holds one empty word.
        sText += nRow == 2 ? std::string() : "UniqueSuffix0" + std::to_string(nRow);
        for (int n = 1; n <= UNIQUE_NAME_MONTYPES; ++n) {
            sText += '\t';
            sText += n == 1 ? std::to_string(nRow) : std::string("0");
        }
        sText += "\r\n";
    }
    return sText;
}

class MonsterNames : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the lists go while mount and strings still exist.
    // The monstats free is the one that releases the name lists.
    void TearDown() override { DataTablesFreeMonsterInitStats(); }
    quorltest::ScopedMount m_tMount{quorltest::GeneratedDataRoot()};
    quorltest::ScopedStrings m_tStrings;
};
using MonsterNamesDeathTest = MonsterNames;

TEST_F(MonsterNames, AFiveRowListIsDrawnOnTheUnitsOwnSeed) {
    sLoadNames(sNameList(5), UNIQUE_NAME_LIST_SUFFIX);
    UNIT_STRUCT tUnit{};
    RandomSetSeed(&tUnit.tSeed, 5, 666);
    // Copied before the first draw, so the same draws can be replayed and compared.
    SEED_STRUCT tCopy = tUnit.tSeed;
    const char16_t* apwszFirst[4];
    // Taken by reference, so the loop fills the array itself.
    for (const char16_t*& pwszWord : apwszFirst) {
        pwszWord = DataTablesGetRandomUniqueSuffix(&tUnit);
    }
    const int anExpected[] = {4, 3, 0, 4};
    for (int n = 0; n < 4; ++n) {
        const uint32_t r = RandomNumber(&tCopy, 5);
        EXPECT_EQ(r, static_cast<uint32_t>(anExpected[n])) << "the seed's own draws";
        // The picker returns a pointer to the name inside the row, not to a copy. Stepping back by
        // the offset of wszName gives the row, whose first MonType holds its number. If the picker
        // ever returned a buffer of its own, this arithmetic would no longer hold.
        const UNIQUE_NAME_STRUCT* ptRow = reinterpret_cast<const UNIQUE_NAME_STRUCT*>(
            reinterpret_cast<const char*>(apwszFirst[n]) - offsetof(UNIQUE_NAME_STRUCT, wszName));
        EXPECT_EQ(ptRow->bMonType[0], anExpected[n]) << "draw " << n;
    }
    // The copy has made exactly four draws. Equal seeds mean that the picker also drew once in
    // each of its four calls, which matters because other draws on the unit's seed would shift
    // otherwise.
    EXPECT_EQ(tUnit.tSeed.dwLow, tCopy.dwLow) << "one draw a call";
    EXPECT_EQ(tUnit.tSeed.dwHigh, tCopy.dwHigh);
}

TEST_F(MonsterNames, WordsAreLocalizedAndAnEmptyNameStaysEmpty) {
    sLoadNames(sNameList(5), UNIQUE_NAME_LIST_SUFFIX);
    UNIT_STRUCT tUnit{};
    RandomSetSeed(&tUnit.tSeed, 12345, 666);
    bool bSawEmpty = false;
    bool bSawWord = false;
    // The seed is fixed, so these 40 draws are the same on each run and include both the empty row
    // and a named one.
    for (int n = 0; n < 40; ++n) {
        const std::u16string sWord = DataTablesGetRandomUniqueSuffix(&tUnit);
        bSawEmpty |= sWord.empty();
        // The table holds keys such as UniqueSuffix03; the picker returns their localized text,
        // "Suffix 03".
        bSawWord |= sWord.rfind(u"Suffix 0", 0) == 0;
        EXPECT_TRUE(sWord.empty() || sWord.rfind(u"Suffix 0", 0) == 0) << "one of the five";
    }
    EXPECT_TRUE(bSawEmpty);
    EXPECT_TRUE(bSawWord);
}

// Loads one list under each number and reads it back through the picker that should own it. The
// numbers 7 and -1 lie outside 0 to 3 and end up in the appellations.
TEST_F(MonsterNames, TheListNumberChoosesTheListAndAnyOtherIsTheAppellations) {
    const struct {
        int32_t nList;
        const char16_t* (*pfnPick)(UNIT_STRUCT*);
    } atCases[] = {{0, DataTablesGetRandomUniqueTitle},
                   {1, DataTablesGetRandomUniquePrefix},
                   {2, DataTablesGetRandomUniqueSuffix},
                   {3, DataTablesGetRandomUniqueAppellation},
                   {7, DataTablesGetRandomUniqueAppellation},
                   {-1, DataTablesGetRandomUniqueAppellation}};
    for (const auto& t : atCases) {
        SCOPED_TRACE(t.nList);
        // Frees the list of the round before. Three cases share the appellation picker, and
        // without this an old list could supply the expected word.
        DataTablesFreeMonsterInitStats();
        sLoadNames(sNameList(1), t.nList);
        // A list of one row leaves just one word to draw, so a zeroed seed will do.
        UNIT_STRUCT tUnit{};
        EXPECT_EQ(std::u16string(t.pfnPick(&tUnit)), u"Suffix 00");
    }
}

TEST_F(MonsterNames, AFreedListGivesAnEmptyWordAndDrawsNothing) {
    sLoadNames(sNameList(5), UNIQUE_NAME_LIST_SUFFIX);
    DataTablesFreeMonsterInitStats();
    UNIT_STRUCT tUnit{};
    RandomSetSeed(&tUnit.tSeed, 5, 666);
    EXPECT_EQ(std::u16string(DataTablesGetRandomUniqueSuffix(&tUnit)), u"");
    EXPECT_EQ(std::u16string(DataTablesGetRandomUniqueTitle(&tUnit)), u"") << "never loaded";
    // Both halves are as they were set: with no list the picker returns before it draws.
    EXPECT_EQ(tUnit.tSeed.dwLow, 5u);
    EXPECT_EQ(tUnit.tSeed.dwHigh, 666u);
}

TEST_F(MonsterNames, TreasureClassesAndPercentagesAreBoundedByTheirRows) {
    // The first row claims three codes but fills one; the second claims one and fills two.
    // NumCodes is kept as read.
    sLoad(DataTablesLoadTreasureClasses, std::string("NumCodes\tCode1\tCode2\r\n3\tabc\t\r\n1\txy\tq\r\n"));
    sLoad(DataTablesLoadMonItemPercent,
          std::string("HeartPercent\tBodyPartPercent\tTreasureClassPercent\tComponentPercent\r\n1\t2\t3\t4\r\n"));
    EXPECT_EQ(DataTablesGetTreasureClassDesc()->nCount, 2);
    EXPECT_EQ(DataTablesGetTreasureClass(0)->bNumCodes, 3) << "not compared with the codes";
    // The first character is the lowest byte: 'x' 0x78, 'y' 0x79, then two blanks of 0x20.
    EXPECT_EQ(DataTablesGetTreasureClass(1)->dwCode[0], 0x20207978u) << "\"xy\" blank-filled, as written";
    for (int32_t nIndex : {-1, 2}) {
        EXPECT_EQ(DataTablesGetTreasureClass(nIndex), nullptr);
    }
    EXPECT_EQ(DataTablesGetMonItemPercent(0)->bComponentPercent, 4);
    EXPECT_EQ(DataTablesGetMonItemPercent(1), nullptr);
    EXPECT_EQ(DataTablesGetMonItemPercent(-1), nullptr);
    DataTablesFreeTreasureClasses();
    DataTablesFreeMonItemPercent();
    // The free clears the pointer but leaves the count at 2, so whoever uses a descriptor directly
    // has to test the pointer and not the count.
    EXPECT_EQ(DataTablesGetTreasureClassDesc()->nCount, 2) << "counts stay";
    EXPECT_EQ(DataTablesGetTreasureClassDesc()->ptTreasureClass, nullptr);
    EXPECT_EQ(DataTablesGetMonItemPercentDesc()->ptPercent, nullptr);
}

TEST_F(MonsterNames, SuperuniquesAreLocalized) {
    // The Name cell is a string table key; the row keeps the localized text, while Class is a
    // plain number.
    sLoad(DataTablesLoadSuperUniques,
          std::string("Name\tClass\tMod1\tMod2\tMod3\tMinGrp\tMaxGrp\r\nSuperUnique03\t12\t1\t2\t3\t4\t5\r\n"));
    const SUPER_UNIQUE_STRUCT* ptRow = DataTablesGetSuperUnique(0);
    EXPECT_EQ(std::u16string(ptRow->wszName), u"Super Unique 03");
    EXPECT_EQ(ptRow->nClass, 12);
    EXPECT_EQ(ptRow->nMaxGrp, 5);
}

TEST_F(MonsterNamesDeathTest, ANullUnitAndAbsentRowsEndTheProcess) {
    // No list is loaded in this test, so the unit is checked before the picker looks for a list
    // and could answer with an empty word.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetRandomUniqueTitle(nullptr), "hUnit", kNameSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetRandomUniqueAppellation(nullptr), "hUnit", kNameSource);
    // A missing table ends the process, while a row number outside a loaded table gives null.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetTreasureClass(0), "sgtTreasureClassDataTblDesc.ptTreasureClass",
                              kNameSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetMonItemPercent(0), "sgtMonItemPercentDataTblDesc.ptPercent", kNameSource);
}

TEST(MonsterTablesExports, ByTheirOrdinals) {
    // Other modules find these functions by number, so the numbers are part of the interface:
    // renumbering an export breaks its callers even though the code still builds.
    const struct {
        uint32_t dwOrdinal;
        void* pfnAddress;
    } atCases[] = {
        {10560, reinterpret_cast<void*>(&DataTablesGetMonsterInitStats)},
        {10564, reinterpret_cast<void*>(&DataTablesGetMonsterCrawl)},
        {10609, reinterpret_cast<void*>(&DataTablesSetMonsterVelocity)},
        {10618, reinterpret_cast<void*>(&DataTablesGetRandomUniqueTitle)},
        {10619, reinterpret_cast<void*>(&DataTablesGetRandomUniquePrefix)},
        {10620, reinterpret_cast<void*>(&DataTablesGetRandomUniqueSuffix)},
        {10621, reinterpret_cast<void*>(&DataTablesGetRandomUniqueAppellation)},
        {10622, reinterpret_cast<void*>(&DataTablesGetTreasureClassDesc)},
        {10623, reinterpret_cast<void*>(&DataTablesGetTreasureClass)},
        {10624, reinterpret_cast<void*>(&DataTablesGetMonItemPercentDesc)},
        {10625, reinterpret_cast<void*>(&DataTablesGetMonItemPercent)},
        {10630, reinterpret_cast<void*>(&DataTablesGetSuperUnique)},
        {10631, reinterpret_cast<void*>(&DataTablesMonsterIsSel2)},
        {10632, reinterpret_cast<void*>(&DataTablesMonsterIsNeverSel)},
    };
    for (const auto& t : atCases) {
        // The ordinal must lead to the function itself, compared by address.
        EXPECT_EQ(QuorlGetProcByOrdinal(t.dwOrdinal), t.pfnAddress) << t.dwOrdinal;
    }
}

}  // namespace
