/* The level tables and the tables levels are built from: each loader on
 * tables of the test's own, the getters' bounds, and the fatal paths. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DATATBLS/TableConstants.h"
#include "DataGen.h"
#include "Platform/QuorlLang.h"
#include "Platform/Zarvel.h"
#include "RANDOM/Random.h"
#include "support/TestHost.h"

namespace {

using quorltest::ReportCapture;
using quorltest::ScopedMount;
using quorltest::ScratchFolder;

// Builds small text tables in memory, feeds them to the level loaders and reads the result back
// through the getters. TextTable and RowsOf turn cells into text; Load, LoadTileSubs and
// LoadAutomap hand over the buffer and its size. The loaded tables are shared by the whole
// program, so the LevelTables fixture frees them after each test and then checks that no block is
// still live. The fatal tests expect a report that names the failed condition or the data file,
// together with kSource. The last tests turn to the generated data set, first its column names and
// then how its tables refer to each other.
constexpr const char* kSource = "DATATBLS\\LvlTbls";

using Row = std::vector<std::string>;

/* A text table as the archive reader hands it over: tabs, CR LF. */
std::string TextTable(const Row& vHeader, const std::vector<Row>& vRows) {
    auto fnLine = [](const Row& vCells) {
        std::string sLine;
        for (size_t i = 0; i < vCells.size(); ++i) {
            // The tab goes before each cell but the first, so n cells give n - 1 tabs and an empty
            // cell still keeps its place: {"1", ""} becomes 1, tab, CR LF.
            sLine += (i ? "\t" : "") + vCells[i];
        }
        return sLine + "\r\n";
    };
    std::string sText = fnLine(vHeader);
    for (const Row& vRow : vRows) {
        sText += fnLine(vRow);
    }
    return sText;
}

/* Hands a table to a loader that takes (buffer, size). */
void Load(void (*pfnLoader)(void*, uint32_t), const std::string& sText) {
    // The size is the length of the text alone and counts no terminating zero.
    pfnLoader(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()));
}

void LoadTileSubs(const std::string& sText, int bPreloadLevelFiles = 0, int bPreloadSubFiles = 0) {
    // Both switches default to 0, which loads substitution files on demand. Tests that only look
    // at the rows can therefore name files that exist nowhere.
    DataTablesLoadTileSubs(nullptr, quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()),
                           bPreloadLevelFiles, bPreloadSubFiles);
}

void LoadAutomap(const std::string& sText) {
    DataTablesLoadAutomap(nullptr, quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()));
}

/* nRows rows of the given columns, each row's cells from fnCells. */
template <typename FN>
std::string RowsOf(const Row& vHeader, int nRows, FN fnCells) {
    // fnCells gets the row's index, so cells can be derived from the position and checked later by
    // the same formula. The row count is the caller's, which lets the fatal tests ask for one row
    // too few or too many.
    std::vector<Row> vRows;
    for (int i = 0; i < nRows; ++i) {
        vRows.push_back(fnCells(i));
    }
    return TextTable(vHeader, vRows);
}

// A null pointer becomes an empty string, because building a string from null is undefined. A
// missing name then shows up as a failed comparison.
std::u16string Wide(const char16_t* pwsz) { return pwsz ? std::u16string(pwsz) : std::u16string(); }

/* Every test leaves the tables as it found them: freed. */
class LevelTables : public ::testing::Test {
protected:
    void TearDown() override {
        // Frees every table, including those the test never loaded, so each of these calls must
        // accept a table that is not there. GoogleTest runs this after a failed ASSERT too, so one
        // broken test does not hand its tables to the next. The counts come last: any block still
        // live by then is a leak of this test.
        DataTablesFreeLevelStats();
        DataTablesFreeLevelDefs();
        DataTablesFreeLevelTypes();
        DataTablesFreePresetDefs();
        DataTablesFreeWarpDefs();
        DataTablesFreeMazeDefs();
        DataTablesFreeLevelTypeTiles();
        DataTablesFreeTileSubs();
        DataTablesFreeAutomap();
        QuorlLangUnload();
        EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), 0u);
        EXPECT_EQ(TovikGetLiveFileBlocks(), 0u);
    }
};
using LevelTablesDeathTest = LevelTables;

/* ---- levels ------------------------------------------------------------------- */

TEST_F(LevelTables, LevelNamesAreLocalizedAndKeepAtMost39Characters) {
    // The name field keeps 39 characters and a terminating zero. "Forty" is these 39 and one y, so
    // the y is the first character to be dropped; the 50 characters of "Fifty" lose their last 11.
    const std::u16string s39(39, u'x');
    const std::u16string s50 = u"Fifty characters of a level name, \u00c6, then the rest";
    ASSERT_EQ(s50.size(), 50u);
    ScratchFolder tFolder;
    tFolder.Write(datagen::kStringTablePath, datagen::MakeStringTable({{"Camp", u"Rogue Camp", 1},
                                                                       {"Forty", s39 + u"y", 2},
                                                                       {"Fifty", s50, 3},
                                                                       {"ToCamp", u"To the Camp", 4}}));
    ScopedMount tMount(tFolder.Path());
    // The rows below hold only keys such as Camp, so the strings they stand for are loaded before
    // the levels.
    ASSERT_EQ(QuorlLangLoad(nullptr), 1);
    struct Case {
        const char* szName;
        const char* szWarp;
        std::u16string sName;
        std::u16string sWarp;
    };
    const Case atCases[] = {
        {"Camp", "ToCamp", u"Rogue Camp", u"To the Camp"},
        {"CAMP", "", u"Rogue Camp", u""}, /* keys ignore case; an empty key gives "" */
        {"Forty", "Missing", s39, u""},
        {"Fifty", "Fifty", s50.substr(0, 39), s50.substr(0, 39)},
    };
    const int nCases = static_cast<int>(std::size(atCases));
    const Row vHeader = {"Id", "LevelName", "LevelWarp", "Rain", "Mud", "NoPer", "Waypoint"};
    // Rows go through the four cases in turn, and the three flags use different moduli so that
    // swapped columns would show. Row 5 takes the second case with Rain 1, Mud 2 and NoPer 0.
    Load(DataTablesLoadLevelStats, RowsOf(vHeader, NUM_LEVEL_IDS, [&](int i) -> Row {
             const Case& t = atCases[i % nCases];
             return {std::to_string(i),     t.szName, t.szWarp, std::to_string(i % 2), std::to_string(i % 3),
                     std::to_string(i % 5), "-1"};
         }));
    // Starts at 1 because DataTablesGetLevelStats stops the program for id 0.
    for (int nId = 1; nId < NUM_LEVEL_IDS; ++nId) {
        SCOPED_TRACE(nId);
        const LEVEL_STATS_STRUCT* ptLevel = DataTablesGetLevelStats(nId);
        ASSERT_NE(ptLevel, nullptr);
        EXPECT_EQ(ptLevel->bId, nId);
        EXPECT_EQ(Wide(ptLevel->wszLevelName), atCases[nId % nCases].sName);
        EXPECT_EQ(Wide(ptLevel->wszLevelWarp), atCases[nId % nCases].sWarp);
        EXPECT_EQ(ptLevel->wszLevelName[LEVEL_NAME_CHARS - 1], 0);
        EXPECT_EQ(ptLevel->bWaypoint, 255) << "a cell of -1 in a byte field";
        EXPECT_EQ(DataTablesGetLevelRain(nId), nId % 2);
        EXPECT_EQ(DataTablesGetLevelMud(nId), nId % 3);
        EXPECT_EQ(DataTablesGetLevelNoPer(nId), nId % 5);
    }
    // The records lie in one array indexed by id, so ids 109 and 1 are 108 records apart.
    EXPECT_EQ(DataTablesGetLevelStats(109) - DataTablesGetLevelStats(1), 108);
    /* the byte getters test the id: outside the table they answer 0 */
    for (int nId : {-1, NUM_LEVEL_IDS, 100000}) {
        EXPECT_EQ(DataTablesGetLevelRain(nId), 0) << nId;
        EXPECT_EQ(DataTablesGetLevelNoPer(nId), 0) << nId;
    }
    DataTablesFreeLevelStats();
    EXPECT_EQ(DataTablesGetLevelStats(1), nullptr) << "nothing points into the freed table";
    EXPECT_EQ(DataTablesGetLevelRain(1), 0);
}

TEST_F(LevelTablesDeathTest, LevelRecordsNeedExactly110RowsAndAValidId) {
    for (int nRows : {NUM_LEVEL_IDS - 1, NUM_LEVEL_IDS + 1}) {
        std::string sText = RowsOf({"Id"}, nRows, [](int i) -> Row { return {std::to_string(i)}; });
        // The count must match exactly. The text is built outside the macro, so that the load is
        // the one step expected to fail.
        EXPECT_QUORL_FATAL_ASSERT(Load(DataTablesLoadLevelStats, sText), "NUM_LEVEL_IDS == nSize", kSource)
            << nRows;
    }
    // A complete table goes in first, which leaves the id as the only thing wrong in the three
    // calls below.
    Load(DataTablesLoadLevelStats,
         RowsOf({"Id"}, NUM_LEVEL_IDS, [](int i) -> Row { return {std::to_string(i)}; }));
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetLevelStats(0), "eLevelID > 0", kSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetLevelStats(-1), "eLevelID > 0", kSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetLevelStats(NUM_LEVEL_IDS), "eLevelID < NUM_LEVEL_IDS", kSource);
}

TEST_F(LevelTables, PortalListTakesIds0To108InAscendingOrder) {
    struct Case {
        int nRows;
        std::vector<int> vPortals; /* rows with Portal set (and a value other than 1) */
        std::vector<int> vExpected;
    };
    // The order inside vPortals has no effect on the text, since rows are written by index: {108,
    // 0, 50} marks the same rows as {0, 50, 108}, and the list comes back ascending. Row 109 may
    // carry the mark but is left out, so a table that marks only 109 gives an empty list.
    const Case atCases[] = {
        {NUM_LEVEL_IDS, {3, 40, 109}, {3, 40}},
        {NUM_LEVEL_IDS, {108, 0, 50}, {0, 50, 108}},
        {NUM_LEVEL_IDS, {}, {}},
        {NUM_LEVEL_IDS, {109}, {}},
        {20,
         {5, 19},
         {5, 19}}, /* the second pass has no row count: a short table is walked as far as it goes */
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(testing::PrintToString(tCase.vPortals));
        Load(DataTablesLoadLevelDefs, RowsOf({"LevelType", "Portal"}, tCase.nRows, [&](int i) -> Row {
                 bool bPortal = std::count(tCase.vPortals.begin(), tCase.vPortals.end(), i) > 0;
                 // The mark runs over 1, 2 and 3, as any value but 0 counts as set: row 3 gets 1,
                 // row 40 gets 2 and row 5 gets 3.
                 return {std::to_string(i % NUM_LEVEL_TYPES), bPortal ? std::to_string(1 + i % 3) : "0"};
             }));
        // Starts at -1 so that a getter that leaves the count alone is caught. For an empty list
        // it must write 0 and return null.
        int32_t nCount = -1;
        const int32_t* pnPortals = DataTablesGetPortalLevels(&nCount);
        ASSERT_EQ(nCount, static_cast<int32_t>(tCase.vExpected.size()));
        if (tCase.vExpected.empty()) {
            EXPECT_EQ(pnPortals, nullptr);
        } else {
            ASSERT_NE(pnPortals, nullptr);
            EXPECT_EQ(std::vector<int>(pnPortals, pnPortals + nCount), tCase.vExpected);
        }
        EXPECT_NE(DataTablesGetLevelDef(0), nullptr);
        EXPECT_EQ(DataTablesGetLevelDef(tCase.nRows - 1)->nLevelType, (tCase.nRows - 1) % NUM_LEVEL_TYPES);
        // The bound is the number of rows loaded and not NUM_LEVEL_IDS: with the table of 20 rows,
        // id 19 is found and id 20 gives null.
        EXPECT_EQ(DataTablesGetLevelDef(tCase.nRows), nullptr);
        EXPECT_EQ(DataTablesGetLevelDef(-1), nullptr);
        DataTablesFreeLevelDefs();
        EXPECT_EQ(DataTablesGetPortalLevels(&nCount), nullptr);
        EXPECT_EQ(nCount, 0);
        EXPECT_EQ(DataTablesGetLevelDef(0), nullptr);
    }
}

/* ---- lvltypes ------------------------------------------------------------------ */

TEST_F(LevelTables, FilePathsMoveBelowTheTilesFolderWithBackslashes) {
    // The folder prefix has 18 characters and the field holds 59 and a terminating zero. 18 + 41 =
    // 59 just fits, while 18 + 45 = 63 loses its last four characters, so the stored path of s45
    // ends in the backslash before b.kw.
    const std::string s41(41, 'n');
    const std::string s45 = std::string(40, 'a') + "/b.kw";
    struct Case {
        std::string sCell;
        std::string sStored;
    };
    const std::vector<Case> vCases = {
        {"Act1/Town/Floor.kwt", "DATA\\GLOBAL\\TILES\\Act1\\Town\\Floor.kwt"},
        {"Act2\\Tomb\\Wall.kwt", "DATA\\GLOBAL\\TILES\\Act2\\Tomb\\Wall.kwt"},
        {"0", "0"}, /* one character: no file, unchanged */
        {"x", "x"},
        {"/", "\\"}, /* turned, but too short for the folder */
        {"", ""},
        {"ab", "DATA\\GLOBAL\\TILES\\ab"},
        {s41, "DATA\\GLOBAL\\TILES\\" + s41}, /* exactly fills the field */
        {s45,
         ("DATA\\GLOBAL\\TILES\\" + std::string(40, 'a') + "\\b.kw").substr(0, 59)}, /* cut to the field */
    };
    Row vHeader, vRow;
    for (size_t i = 0; i < vCases.size(); ++i) {
        vHeader.push_back("File " + std::to_string(i + 1));
        vRow.push_back(vCases[i].sCell);
    }
    vHeader.push_back("Act");
    vRow.push_back("2");
    // The same row twice makes types 0 and 1 alike. The loop below reads type 1 through the
    // copying getter and type 0 straight from its record, and both must hold the same path.
    Load(DataTablesLoadLevelTypes, TextTable(vHeader, {vRow, vRow}));
    char szOut[LEVEL_FILE_PATH_LENGTH + 1 + 8];
    for (size_t i = 0; i < vCases.size(); ++i) {
        SCOPED_TRACE(vCases[i].sCell);
        // Refilled before each call, so that text left by the previous call cannot pass for an
        // answer. That matters most below, where the getter must write an empty string itself.
        std::memset(szOut, 'z', sizeof(szOut));
        DataTablesGetLevelTypeFile(1, static_cast<int>(i), szOut);
        EXPECT_EQ(std::string(szOut), vCases[i].sStored);
        EXPECT_EQ(std::string(DataTablesGetLevelTypeDef(0)->szFile[i]), vCases[i].sStored);
    }
    /* columns the file lacks are empty; files outside 0..31 and types
     * outside the table give "" */
    for (int nFile : {static_cast<int>(vCases.size()), 31, 32, -1}) {
        std::memset(szOut, 'z', sizeof(szOut));
        DataTablesGetLevelTypeFile(0, nFile, szOut);
        EXPECT_STREQ(szOut, "") << nFile;
    }
    // The table has two rows, so 2 is the first type outside it. With a table loaded, such a type
    // gives an empty answer; with none loaded, the same getters are fatal.
    for (int nType : {-1, 2}) {
        std::memset(szOut, 'z', sizeof(szOut));
        DataTablesGetLevelTypeFile(nType, 0, szOut);
        EXPECT_STREQ(szOut, "") << nType;
        EXPECT_EQ(DataTablesGetLevelTypeDef(nType), nullptr) << nType;
        EXPECT_EQ(DataTablesTestLevelTypeAct(nType, 0), 0) << nType;
    }
    EXPECT_EQ(DataTablesTestLevelTypeAct(1, 2), 1);
    EXPECT_EQ(DataTablesTestLevelTypeAct(1, 1), 0);
}

TEST_F(LevelTables, TilePreloadStopsAtTheFirstZeroOfEachType) {
    ScratchFolder tFolder;
    datagen::TileSpec tFloor;
    // The search at the end of this test asks for main index 7, so it counts the tiles made from
    // this spec.
    tFloor.nMainIndex = 7;
    tFolder.Write("DATA/GLOBAL/TILES/Act1/A.kwt", datagen::MakeTileFile({tFloor}));
    tFolder.Write("DATA/GLOBAL/TILES/Act1/B.kwt", datagen::MakeTileFile({tFloor, tFloor}));
    ScopedMount tMount(tFolder.Path());
    Load(DataTablesLoadLevelTypes, TextTable({"File 1", "File 2", "File 3", "File 4", "Act"},
                                             {{"0", "Act1/A.kwt", "0", "0", "0"},
                                              {"Act1/A.kwt", "0", "Act1/Behind.kwt", "0", "0"},
                                              {"Act1/A.kwt", "Act1/Missing.kwt", "Act1/B.kwt", "0", "0"}}));
    EXPECT_EQ(DataTablesGetLevelTypeTileLib(0), nullptr) << "nothing before the preload";
    // Capturing begins before the preload, because the warning for the missing file is raised
    // while the lists are read.
    ReportCapture tCapture;
    DataTablesLoadLevelTypeTiles();
    // Type 0 stops at once. Type 1 keeps A alone, as the "0" in its second column ends the list
    // before Behind.kwt. Type 2 passes over the missing file and goes on, which gives two files
    // and 1 + 2 = 3 tiles.
    const std::vector<uint32_t> vFiles = {0, 1, 2};
    const std::vector<int> vFound = {0, 1, 3};
    for (int nType = 0; nType < 3; ++nType) {
        SCOPED_TRACE(nType);
        const GARVIC_TILELIB_STRUCT* ptLib = DataTablesGetLevelTypeTileLib(nType);
        ASSERT_NE(ptLib, nullptr);
        EXPECT_EQ(ptLib->nFiles, vFiles[nType]);
        HGARVICTILE ahTiles[GARVIC_MAX_CANDIDATES];
        EXPECT_EQ(GarvicFindTiles(ptLib, 0, 7, 0, ahTiles, GARVIC_MAX_CANDIDATES), vFound[nType]);
    }
    // The distance is taken in bytes, hence the casts: the libraries stand
    // GARVIC_TILELIB_BLOCK_SIZE bytes apart, whatever the size of the struct itself.
    EXPECT_EQ(reinterpret_cast<const char*>(DataTablesGetLevelTypeTileLib(1)) -
                  reinterpret_cast<const char*>(DataTablesGetLevelTypeTileLib(0)),
              GARVIC_TILELIB_BLOCK_SIZE);
    EXPECT_EQ(DataTablesGetLevelTypeTileLib(3), nullptr);
    /* only the missing file in a list warns; the one behind a "0" is never asked for */
    std::vector<quorltest::Report> vWarnings = tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN);
    ASSERT_EQ(vWarnings.size(), 1u);
    EXPECT_NE(vWarnings[0].sText.find("DATA\\GLOBAL\\TILES\\Act1\\Missing.kwt"), std::string::npos)
        << vWarnings[0].sText;
    DataTablesFreeLevelTypeTiles();
    EXPECT_EQ(DataTablesGetLevelTypeTileLib(0), nullptr);
}

TEST_F(LevelTablesDeathTest, LevelTypesMustBeLoadedFirst) {
    char szOut[LEVEL_FILE_PATH_LENGTH + 1];
    // The condition tested is the table pointer, so even a type that would be valid stops the
    // program here. Callers must load the level types before they use any of these four.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetLevelTypeDef(1), "sgptDrlgLevelTypeDefs", kSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesTestLevelTypeAct(1, 0), "sgptDrlgLevelTypeDefs", kSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetLevelTypeFile(1, 0, szOut), "sgptDrlgLevelTypeDefs", kSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesLoadLevelTypeTiles(), "sgptDrlgLevelTypeDefs", kSource);
    /* and again once they are freed */
    Load(DataTablesLoadLevelTypes, TextTable({"File 1", "Act"}, {{"0", "0"}}));
    // The free has to clear the pointer as well. If it kept the old value, the check would pass
    // and the getter would read freed rows.
    DataTablesFreeLevelTypes();
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetLevelTypeDef(0), "sgptDrlgLevelTypeDefs", kSource);
}

/* ---- lvlprest, lvlwarp, lvlmaze --------------------------------------------------- */

TEST_F(LevelTables, PresetGettersAndTheSearchByLevel) {
    // Load takes loaders of two parameters, and this one has a third. A lambda without captures
    // converts to the plain function pointer that Load expects.
    Load([](void* p, uint32_t n) { DataTablesLoadPresetDefs(p, n, 0); },
         RowsOf({"Def", "LevelId", "File1", "File2", "Files"}, NUM_PRESET_DEFS, [](int i) -> Row {
             // Rows 5 and 9 share level 40, row 862 has level 109 and the rest have 0. The search
             // walks from the first row, so 40 finds row 5, and 0 finds row 0 like any other
             // value.
             int nLevel = i == 5 || i == 9 ? 40 : (i == 862 ? 109 : 0);
             return {std::to_string(i), std::to_string(nLevel), "Act2/P" + std::to_string(i) + ".quorlmap",
                     "0", "1"};
         }));
    EXPECT_EQ(DataTablesFindPresetDefByLevel(40), DataTablesGetPresetDef(5)) << "the first of two rows";
    EXPECT_EQ(DataTablesFindPresetDefByLevel(109), DataTablesGetPresetDef(862));
    EXPECT_EQ(DataTablesFindPresetDefByLevel(0), DataTablesGetPresetDef(0));
    EXPECT_EQ(DataTablesFindPresetDefByLevel(41), nullptr);
    EXPECT_EQ(DataTablesGetPresetDef(862)->nDef, 862);
    // None of the five columns written above feeds this field, and a field without a column reads
    // 0.
    EXPECT_EQ(DataTablesGetPresetDef(3)->nAnimSpeed, 0);
    EXPECT_STREQ(DataTablesGetPresetDef(3)->szFile[0], "DATA\\GLOBAL\\TILES\\Act2\\P3.quorlmap");
    EXPECT_STREQ(DataTablesGetPresetDef(3)->szFile[1], "0");
    EXPECT_EQ(DataTablesGetPresetDef(-1), nullptr);
    EXPECT_EQ(DataTablesGetPresetDef(NUM_PRESET_DEFS), nullptr);
    DataTablesFreePresetDefs();
    EXPECT_EQ(DataTablesGetPresetDef(0), nullptr);
    EXPECT_EQ(DataTablesFindPresetDefByLevel(0), nullptr);
}

TEST_F(LevelTables, WarpAndMazeGetters) {
    EXPECT_EQ(DataTablesGetWarpDef(-1), nullptr) << "no warp needs no table";
    // The cell is the negated row number, which shows both that the sign survives and that the
    // warp id is the row index: warp 70 reads -70.
    Load(DataTablesLoadWarpDefs, RowsOf({"SelectX", "LitVersion"}, NUM_WARP_TYPES, [](int i) -> Row {
             return {std::to_string(-i), std::to_string(i % 2)};
         }));
    EXPECT_EQ(DataTablesGetWarpDef(70)->nSelectX, -70);
    EXPECT_EQ(DataTablesGetWarpDef(3)->nLitVersion, 1);
    for (int nWarp : {-1, -2, NUM_WARP_TYPES}) {
        EXPECT_EQ(DataTablesGetWarpDef(nWarp), nullptr) << nWarp;
    }
    // A maze is found by its Level cell and not by its row. Level 8 stands in rows 0 and 2, so the
    // answer is 10 rooms and never 12.
    Load(DataTablesLoadMazeDefs, TextTable({"Level", "Rooms"}, {{"8", "10"}, {"9", "11"}, {"8", "12"}}));
    EXPECT_EQ(DataTablesGetMazeDef(8)->nRooms, 10) << "the first row of the level";
    EXPECT_EQ(DataTablesGetMazeDef(9)->nRooms, 11);
}

TEST_F(LevelTablesDeathTest, PresetWarpAndMazeFaults) {
    std::string sPresets =
        RowsOf({"Def"}, NUM_PRESET_DEFS - 1, [](int i) -> Row { return {std::to_string(i)}; });
    EXPECT_QUORL_FATAL_ASSERT(DataTablesLoadPresetDefs(quorltest::MakeTableBuffer(sPresets),
                                                       static_cast<uint32_t>(sPresets.size()), 0),
                              "nSize == NUM_PRESET_DEFS", kSource);
    std::string sWarps =
        RowsOf({"SelectX"}, NUM_WARP_TYPES + 1, [](int i) -> Row { return {std::to_string(i)}; });
    EXPECT_QUORL_FATAL_ASSERT(Load(DataTablesLoadWarpDefs, sWarps), "nSize == NUM_WARP_TYPES", kSource);
    // Warp -1 gives null even without a table, but warp 0 needs one. The getter therefore has to
    // look at the id before it looks at the table pointer.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetWarpDef(0), "sgptWarpDefs", kSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetMazeDef(8), "sgptMazeDefs", kSource);
    // Level 10 is in neither row, so the search runs off the end and stops the program. The search
    // for a preset by level returns null instead; only ask for a maze when the level is known to
    // have one.
    Load(DataTablesLoadMazeDefs, TextTable({"Level"}, {{"8"}, {"9"}}));
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetMazeDef(10), "ii < sgnMazeDefs", kSource);
}

/* ---- lvlsub --------------------------------------------------------------------- */

TEST_F(LevelTables, TypeStartIndexPointsAtEachTypesRun) {
    struct Case {
        std::vector<int> vTypes;
        std::vector<int> vStarts; /* for types 0 .. the largest */
    };
    // In the last case type 2 has one run at row 1 and another at row 4, so its start is 4 and
    // rows 1 and 2 are not reached by type. A type without rows also gives row 0, as type 2 does
    // in the first case; the nType of the row found tells the two apart.
    const Case atCases[] = {
        {{0, 0, 1, 1, 3}, {0, 2, 0, 4}}, /* type 2 has no rows: row 0 */
        {{0, 0, 0}, {0}},                /* all type 0: the rows are still found */
        {{1, 1, 2}, {0, 0, 2}},
        {{0, 2, 2, 1, 2}, {0, 3, 4}}, /* a later run of a type replaces the earlier */
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(testing::PrintToString(tCase.vTypes));
        LoadTileSubs(
            RowsOf({"Type", "File", "Prob4"}, static_cast<int>(tCase.vTypes.size()), [&](int i) -> Row {
                // Prob4 holds the row number, so nProb[4] tells below whether each record came
                // from its own row.
                return {std::to_string(tCase.vTypes[i]), "Act1/Sub" + std::to_string(i) + ".quorlmap",
                        std::to_string(i)};
            }));
        const TILE_SUBS_STRUCT* ptFirst = DataTablesGetTileSubs(0);
        ASSERT_NE(ptFirst, nullptr);
        for (size_t nType = 0; nType < tCase.vStarts.size(); ++nType) {
            EXPECT_EQ(DataTablesGetTileSubs(static_cast<int>(nType)) - ptFirst, tCase.vStarts[nType])
                << nType;
        }
        EXPECT_EQ(DataTablesGetTileSubs(static_cast<int>(tCase.vStarts.size())), nullptr)
            << "above the largest type";
        /* the working fields start empty */
        const TILE_SUBS_STRUCT tZero{};
        for (size_t i = 0; i < tCase.vTypes.size(); ++i) {
            EXPECT_EQ(ptFirst[i].nProb[4], static_cast<int>(i));
            EXPECT_EQ(ptFirst[i].ptFile, nullptr);
            // Compares all bytes from tOrientationViews up to nProb in one go. This depends on the
            // order of the struct: a working field moved out of that span would no longer be
            // checked, and a column's field moved into it could make the test fail.
            EXPECT_EQ(std::memcmp(
                          ptFirst[i].tOrientationViews, tZero.tOrientationViews,
                          offsetof(TILE_SUBS_STRUCT, nProb) - offsetof(TILE_SUBS_STRUCT, tOrientationViews)),
                      0);
        }
        EXPECT_STREQ(ptFirst[0].szFile, "DATA\\GLOBAL\\TILES\\Act1\\Sub0.quorlmap");
        // Needed in each round and not just at the end: a load on demand leaves its lock behind,
        // and the next load is fatal while that lock exists.
        DataTablesFreeTileSubs();
    }
}

/* Substitution files of the given cluster counts, as a and b below TILES. */
class SubstitutionFolder {
public:
    // Both files are written on construction, so the folder is ready to mount at once. A count of
    // 0 makes a file that can be read but has no clusters, which a preload must refuse.
    explicit SubstitutionFolder(int nClustersA = 1, int nClustersB = 2) {
        sWrite("a.quorlmap", nClustersA);
        sWrite("b.quorlmap", nClustersB);
    }
    const std::string& Path() const { return m_tFolder.Path(); }

private:
    void sWrite(const char* szName, int nClusters) {
        datagen::PresetMapSpec tSpec;
        tSpec.nSizeX = 4;
        tSpec.nSizeY = 4;
        tSpec.nSubstType = 1;
        tSpec.vWalls = {{}}; /* one wall and one floor layer, zero-padded */
        tSpec.vOrientations = {{}};
        tSpec.vFloors = {{}};
        for (int i = 0; i < nClusters; ++i) {
            tSpec.vClusters.push_back({i, 0, 1, 1, 1});
        }
        m_tFolder.Write(std::string("DATA/GLOBAL/TILES/") + szName, datagen::MakePresetFile(tSpec));
    }
    ScratchFolder m_tFolder;
};

TEST_F(LevelTables, CacheLockExistsOnlyWhenFilesLoadOnDemand) {
    SubstitutionFolder tFiles;
    // The mount is declared after the folder and is therefore destroyed first, while the folder
    // object still exists.
    ScopedMount tMount(tFiles.Path());
    struct Case {
        int bPreloadLevelFiles, bPreloadSubFiles;
        bool bLock;
    };
    // The lock depends on the first switch alone. The pair {0, 1} shows it: the files are read
    // during the load, as with {1, 0}, and yet the lock is made.
    for (const Case& tCase : {Case{0, 0, true}, Case{0, 1, true}, Case{1, 0, false}, Case{1, 1, false}}) {
        SCOPED_TRACE(testing::Message() << tCase.bPreloadLevelFiles << ", " << tCase.bPreloadSubFiles);
        LoadTileSubs(TextTable({"Type", "File"}, {{"0", "a.quorlmap"}, {"1", "b.quorlmap"}}),
                     tCase.bPreloadLevelFiles, tCase.bPreloadSubFiles);
        EXPECT_EQ(gptSubsFilesCS != nullptr, tCase.bLock);
        /* Either switch loads every substitution file at once. */
        const bool bPreload = tCase.bPreloadLevelFiles || tCase.bPreloadSubFiles;
        EXPECT_EQ(TovikGetLiveFileBlocks() > 0, bPreload);
        if (gptSubsFilesCS) {
            // Entered and left once, to show that the lock is ready for use and not only a pointer
            // that is set.
            PlatformEnterCriticalSection(gptSubsFilesCS);
            PlatformLeaveCriticalSection(gptSubsFilesCS);
        }
        DataTablesFreeTileSubs();
        EXPECT_EQ(gptSubsFilesCS, nullptr);
    }
}

TEST_F(LevelTablesDeathTest, SubstitutionFaults) {
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetTileSubs(0), "sgptTileSubs", kSource);
    /* A type below 0 or above the row count is a fault of lvlsub: it stops
     * the load naming the file, whatever block the type would have asked
     * for (2147483647 + 1 wraps; a billion asks for 4 GB). */
    for (const char* szType : {"-1", "-2147483648", "3", "1000000000", "2147483647"}) {
        SCOPED_TRACE(szType);
        // The first row is sound, so the type in the second row is what stops the load. With two
        // rows in the table, 3 is the smallest positive type that is refused.
        EXPECT_QUORL_FATAL_FILE_ERROR(LoadTileSubs(TextTable({"Type", "File"}, {{"0", "a"}, {szType, "b"}})),
                                      "DATA\\GLOBAL\\EXCEL\\lvlsub.txt", kSource);
    }
    // Type 2 equals the row count and is still accepted. The table stays loaded for the two checks
    // below: the first needs rows to get as far as its test of the type, the second needs the
    // lock.
    LoadTileSubs(TextTable({"Type", "File"}, {{"0", "a"}, {"2", "b"}}));
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetTileSubs(-1), "nType >= 0", kSource);
    // A second load without a free in between is fatal. The test sees this through the lock, which
    // exists because LoadTileSubs loads on demand by default.
    EXPECT_QUORL_FATAL_ASSERT(LoadTileSubs(TextTable({"Type", "File"}, {{"0", "a"}})),
                              "gptSubsFilesCS == FALSE", kSource);
}

TEST_F(LevelTablesDeathTest, PreloadedSubstitutionFileWithoutClustersIsFatal) {
    SubstitutionFolder tFiles(1, 0);
    ScopedMount tMount(tFiles.Path());
    /* The report names the file without clusters. */
    EXPECT_EXIT(LoadTileSubs(TextTable({"Type", "File"}, {{"0", "a.quorlmap"}, {"1", "b.quorlmap"}}), 0, 1),
                ::testing::ExitedWithCode(255),
                quorltest::FatalAssertPattern("sgpptSubsFiles[ii]->nClusters", kSource) + ".*" +
                    quorltest::EscapeRegex("Data file: DATA\\GLOBAL\\TILES\\b.quorlmap\n"));
}

TEST_F(LevelTablesDeathTest, PreloadedSubstitutionRowWithoutFileNamesTheTable) {
    SubstitutionFolder tFiles;
    ScopedMount tMount(tFiles.Path());
    /* A name of one character or none is no file. Loaded at start, such a
     * row has nothing to read: the report names lvlsub.txt, not the name
     * (which is no path, or none at all). */
    for (const char* szFile : {"", "0", "x"}) {
        // Each switch is tried alone, since either one is enough to make the load read the files.
        for (const auto& [bPreloadLevelFiles, bPreloadSubFiles] : {std::pair{0, 1}, std::pair{1, 0}}) {
            SCOPED_TRACE(testing::Message() << '"' << szFile << "\" " << bPreloadLevelFiles << bPreloadSubFiles);
            EXPECT_QUORL_FATAL_FILE_ERROR(
                LoadTileSubs(TextTable({"Type", "File"}, {{"0", "a.quorlmap"}, {"1", szFile}}), bPreloadLevelFiles,
                             bPreloadSubFiles),
                "DATA\\GLOBAL\\EXCEL\\lvlsub.txt", kSource);
        }
    }
    /* Loaded on demand, the load reads no file and keeps the row. */
    LoadTileSubs(TextTable({"Type", "File"}, {{"0", "a.quorlmap"}, {"1", ""}}));
    ASSERT_NE(DataTablesGetTileSubs(1), nullptr);
    EXPECT_STREQ(DataTablesGetTileSubs(1)->szFile, "");
}

/* ---- automap -------------------------------------------------------------------- */

const Row kAutomapHeader = {"LevelName", "TileName", "Style", "StartSequence", "EndSequence",
                            "Cel1",      "Cel2",     "Cel3",  "Cel4"};

Row AutomapRow(const std::string& sLevel, const std::string& sTile, std::vector<int> vCels, int nStyle = 255,
               int nStart = 255, int nEnd = 255) {
    // Fills the list up to the four Cel columns with -1, the value that ends a list of cels: {8,
    // -1, 9} is written as 8, -1, 9, -1. The defaults of 255 for style and sequence leave an entry
    // open to every style and sequence.
    vCels.resize(4, -1);
    Row vRow = {sLevel, sTile, std::to_string(nStyle), std::to_string(nStart), std::to_string(nEnd)};
    for (int nCel : vCels) {
        vRow.push_back(std::to_string(nCel));
    }
    return vRow;
}

TEST_F(LevelTables, AutomapNamesMatchTheNameTablesExactly) {
    // The row of level name "0" parts the two runs of "1 Town". Without it they would form one
    // run, and the wr entry could be found as well. The three "2 Tomb" rows stand together, so all
    // of them stay in reach.
    LoadAutomap(TextTable(kAutomapHeader, {
                                              AutomapRow("1 Town", "wr", {1}),
                                              AutomapRow("0", "fl", {2}),
                                              AutomapRow("1 Town", "fl", {3}),
                                              AutomapRow(gszLevelTypeNames[11], "tr", {4}),
                                              AutomapRow(gszLevelTypeNames[22], "wl", {5}),
                                              AutomapRow("2 Tomb", "", {6}),
                                              AutomapRow("2 Tomb", "0x", {7}),
                                              AutomapRow("2 Tomb", "sh", {8, -1, 9}),
                                          }));
    struct Case {
        int nLevelType, nTile, nCel;
    };
    const Case atCases[] = {
        {1, 0, 3},  /* the later run of type 1 ... */
        {1, 2, -1}, /* ... replaces the earlier one, whose entries are out of reach */
        {11, 14, 4},
        {22, 1, 5},
        {17, 15, 6}, /* an empty name is slot 15 */
        {17, 0, 7},  /* a name beginning with '0' is slot 0 */
        {17, 13, 8}, /* the cels end at the first -1 */
        {17, 1, -1}, /* no entry of that tile */
        {2, 0, -1},  /* a type without entries */
        {NUM_LEVEL_TYPES, 0, -1},
        {-1, 0, -1}, /* outside the name table */
    };
    for (const Case& tCase : atCases) {
        // An entry's cel is drawn at random, so a single call could miss a cel that should not be
        // in the list. For tile 13 the 9 behind the -1 must not turn up in any round.
        for (int nRepeat = 0; nRepeat < 3; ++nRepeat) {
            EXPECT_EQ(DataTablesGetAutomapCel(tCase.nLevelType, tCase.nTile, 0, 0), tCase.nCel)
                << tCase.nLevelType << ", " << tCase.nTile;
        }
    }
    DataTablesFreeAutomap();
    EXPECT_EQ(DataTablesGetAutomapCel(1, 0, 0, 0), -1) << "nothing after the free";
}

TEST_F(LevelTables, AutomapStyleAndSequenceMatching) {
    LoadAutomap(TextTable(kAutomapHeader, {
                                              AutomapRow("3 Jungle", "fl", {100}, 1, 0, 3),
                                              AutomapRow("3 Jungle", "fl", {200}, 255, 255, 0),
                                              AutomapRow("3 Jungle", "wl", {300}, 255, 5, 7),
                                              AutomapRow("3 Jungle", "wr", {400}, 2, 255, 255),
                                          }));
    struct Case {
        int nTile, nStyle, nSequence, nCel;
    };
    // Both ends of a sequence range belong to it: for 5 to 7, sequences 5 and 7 match while 4 and
    // 8 do not. Style 1 with sequence 4 falls past the first fl entry, which ends at 3, and lands
    // on the second one, whose style is open.
    const Case atCases[] = {
        {0, 1, 0, 100},   {0, 1, 3, 100}, /* the first entry that matches, in table order */
        {0, 1, 4, 200},                   /* past the end: the general entry */
        {0, 2, 2, 200},                   /* another style */
        {0, 7, 250, 200},                 /* StartSequence 255 matches whatever EndSequence says */
        {1, 9, 5, 300},   {1, 9, 7, 300}, {1, 9, 4, -1}, {1, 9, 8, -1}, {2, 2, 9, 400}, {2, 3, 9, -1},
    };
    for (const Case& tCase : atCases) {
        EXPECT_EQ(DataTablesGetAutomapCel(21, tCase.nTile, tCase.nStyle, tCase.nSequence), tCase.nCel)
            << tCase.nTile << " style " << tCase.nStyle << " sequence " << tCase.nSequence;
    }
}

TEST_F(LevelTables, AutomapDrawsOnlyOnSuccessFromTheReseededSeed) {
    const std::string sText = TextTable(kAutomapHeader, {
                                                            AutomapRow("4 Mesa", "fl", {10, 11, 12}),
                                                            AutomapRow("4 Mesa", "wl", {20, 21, 22, 23}),
                                                            AutomapRow("4 Mesa", "co", {5, -1, 7}),
                                                        });
    struct Call {
        int nTile;
        std::vector<int> vCels; /* empty: no entry, no draw */
    };
    // Misses are set between hits on purpose. If tile 5 or tile 3 took a number from the seed, the
    // hits after it would be compared with the wrong draws.
    const std::vector<Call> vCalls = {
        {0, {10, 11, 12}}, {1, {20, 21, 22, 23}}, {5, {}},          {0, {10, 11, 12}}, {12, {5}},
        {3, {}},           {1, {20, 21, 22, 23}}, {0, {10, 11, 12}}};
    for (int nPass = 0; nPass < 2; ++nPass) {
        SCOPED_TRACE(nPass);
        LoadAutomap(sText); /* every load starts the sequence over */
        SEED_STRUCT tSeed;
        // This seed runs alongside the one inside the automap code. Both start from 0 at the load
        // and must advance together, one draw for each successful lookup.
        RandomInitSeed(&tSeed, 0);
        for (const Call& tCall : vCalls) {
            int nExpected = -1;
            if (!tCall.vCels.empty()) {
                // The range is the number of cels in the entry: with three cels a draw of 0, 1 or
                // 2 picks 10, 11 or 12. The entry with a single cel draws as well, with a range of
                // 1.
                nExpected = tCall.vCels[RandomNumber(&tSeed, static_cast<int32_t>(tCall.vCels.size()))];
            }
            EXPECT_EQ(DataTablesGetAutomapCel(27, tCall.nTile, 0, 0), nExpected) << tCall.nTile;
            EXPECT_EQ(DataTablesGetAutomapCel(26, tCall.nTile, 0, 0), -1)
                << "a type without entries draws nothing";
        }
        // The second pass loads the same text again and expects the same cels, which fails if the
        // seed carries on from the first pass.
        DataTablesFreeAutomap();
    }
}

TEST_F(LevelTablesDeathTest, AutomapFaults) {
    struct Case {
        Row vRow;
        const char* szAssertion;
    };
    const Case atCases[] = {
        {AutomapRow("1 town", "fl", {1}), "ii < NUM_LEVEL_TYPES"}, /* names compare with letter case */
        {AutomapRow("1 Nowhere", "fl", {1}), "ii < NUM_LEVEL_TYPES"},
        {AutomapRow("1 Town", "FL", {1}), "ii < NUM_BASE_TILES"},
        {AutomapRow("1 Town", "xx", {1}), "ii < NUM_BASE_TILES"},
        {AutomapRow("1 Town", "fl", {-1, 5}), "ptSubs[ii].nCelNum"},
    };
    for (const Case& tCase : atCases) {
        // A sound row goes first, so the loader has to reach the second row to find the fault. In
        // the last case the first cel is -1, which ends the list at once; the 5 behind it does not
        // count, and an entry with 0 cels is refused.
        const std::string sText = TextTable(kAutomapHeader, {AutomapRow("1 Town", "fl", {1}), tCase.vRow});
        EXPECT_QUORL_FATAL_ASSERT(LoadAutomap(sText), tCase.szAssertion, kSource) << tCase.vRow[0];
    }
    // This type is a fault of the caller and stops the program, while a number outside the name
    // table, such as -1 or NUM_LEVEL_TYPES, merely gives -1.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetAutomapCel(LEVEL_TYPE_NONE, 0, 0, 0),
                              "eLevelType != LEVEL_TYPE_NONE", kSource);
}

/* ---- The generated data set ------------------------------------------------------- */

/* A column the data set lacks would read 0 in every row, which the loaders
 * cannot tell from a value: every column they read must be in its file. */
TEST(LevelTablesDataSet, EveryColumnTheLoadersReadIsInItsFile) {
    struct Case {
        LEVEL_TABLE_COLUMNS eList;
        const char* szTable;
        size_t nColumns;
    };
    // The levels file appears twice because two lists read different columns of it. The counts are
    // fixed here, so a column added to a loader's list or taken from it needs its number changed
    // as well.
    const Case atCases[] = {
        {LEVEL_COLUMNS_STATS, "levels", 131},  {LEVEL_COLUMNS_DEFS, "levels", 36},
        {LEVEL_COLUMNS_TYPES, "lvltypes", 33}, {LEVEL_COLUMNS_PRESETS, "lvlprest", 22},
        {LEVEL_COLUMNS_WARPS, "lvlwarp", 9},   {LEVEL_COLUMNS_MAZES, "lvlmaze", 5},
        {LEVEL_COLUMNS_SUBS, "lvlsub", 21},    {LEVEL_COLUMNS_AUTOMAP, "automap", 9},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szTable);
        const std::string sText = quorltest::ReadHostFile(quorltest::GeneratedDataRoot() +
                                                          "/DATA/GLOBAL/EXCEL/" + tCase.szTable + ".txt");
        std::vector<std::string> vHeader;
        std::string sCell;
        // Only the text before the first CR LF is split, which is the line of column names.
        for (char c : sText.substr(0, sText.find("\r\n"))) {
            if (c == '\t') {
                vHeader.push_back(sCell);
                sCell.clear();
            } else {
                sCell += c;
            }
        }
        // No tab follows the last name, so the loop ends with it still in sCell.
        vHeader.push_back(sCell);
        size_t nColumns = 0;
        // The list has no stored length; it ends at the entry of type EXCEL_TYPE_END, which is not
        // counted.
        for (const EXCEL_FIELD_STRUCT* ptField = DataTablesGetLevelTableColumns(tCase.eList);
             ptField->nType != EXCEL_TYPE_END; ++ptField, ++nColumns) {
            EXPECT_TRUE(std::any_of(vHeader.begin(), vHeader.end(), [&](const std::string& s) {
                // The limit is the largest 32-bit int, so names are compared over their full
                // length and a column that merely begins alike does not match.
                return ZarvelStrCompare(s.c_str(), ptField->szName, 0x7FFFFFFF) == 0;
            })) << ptField->szName;
        }
        EXPECT_EQ(nColumns, tCase.nColumns);
    }
    EXPECT_EQ(DataTablesGetLevelTableColumns(NUM_LEVEL_TABLE_COLUMNS), nullptr);
}

/* The tables as the generator writes them, through the whole load. */
TEST_F(LevelTables, GeneratedTablesLoadConsistently) {
    ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    ReportCapture tCapture;
    auto fnLoad = [](const char* szTable, auto pfnLoader) {
        uint32_t dwSize = 0;
        // Each call reads the file afresh, so a loader always gets a buffer of its own. That is
        // why levels is read once for the stats and again for the definitions.
        void* pBuffer = DataTablesReadTextFile(nullptr, szTable, &dwSize);
        pfnLoader(pBuffer, dwSize);
    };
    fnLoad("levels", DataTablesLoadLevelStats);
    fnLoad("levels", DataTablesLoadLevelDefs);
    fnLoad("lvltypes", DataTablesLoadLevelTypes);
    fnLoad("lvlprest", [](void* p, uint32_t n) { DataTablesLoadPresetDefs(p, n, 0); });
    fnLoad("lvlwarp", DataTablesLoadWarpDefs);
    fnLoad("lvlmaze", DataTablesLoadMazeDefs);
    fnLoad("lvlsub", [](void* p, uint32_t n) { DataTablesLoadTileSubs(nullptr, p, n, 0, 0); });
    fnLoad("automap", [](void* p, uint32_t n) { DataTablesLoadAutomap(nullptr, p, n); });
    // Checked before any lookup, so that a report found here can only come from the reads and
    // loads above.
    EXPECT_TRUE(tCapture.Reports().empty());

    std::vector<int> vExpectedPortals;
    for (int nId : datagen::kPortalLevelIds) {
        // The loader leaves out ids from NUM_PORTAL_LEVEL_IDS upward, and the expected list must
        // do the same. The comparison below also needs kPortalLevelIds to be ascending, as the
        // loaded list is.
        if (nId < NUM_PORTAL_LEVEL_IDS) {
            vExpectedPortals.push_back(nId);
        }
    }
    int32_t nPortals = 0;
    const int32_t* pnPortals = DataTablesGetPortalLevels(&nPortals);
    ASSERT_NE(pnPortals, nullptr);
    EXPECT_EQ(std::vector<int>(pnPortals, pnPortals + nPortals), vExpectedPortals);

    // Fetches the full text from the generator's own strings, to be cut to 39 characters below. If
    // the key is not found the string is empty and the length check fails. The key contains the
    // level number as text, which is why the static_assert ties it to the constant.
    const std::u16string sLong = [] {
        for (const datagen::StringSpec& t : datagen::LevelStrings()) {
            if (t.sKey == "LevelName017") {
                return t.sText;
            }
        }
        return std::u16string();
    }();
    static_assert(datagen::kLongLevelNameId == 17);
    ASSERT_EQ(sLong.size(), datagen::kLongLevelNameLength);
    EXPECT_EQ(Wide(DataTablesGetLevelStats(datagen::kLongLevelNameId)->wszLevelName), sLong.substr(0, 39));
    EXPECT_EQ(Wide(DataTablesGetLevelStats(1)->wszLevelName), u"Town 1");
    EXPECT_EQ(Wide(DataTablesGetLevelStats(1)->wszLevelWarp), u"To Town 1");

    for (int nId = 1; nId < NUM_LEVEL_IDS; ++nId) {
        SCOPED_TRACE(nId);
        const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(nId);
        ASSERT_NE(ptDef, nullptr);
        EXPECT_FALSE(Wide(DataTablesGetLevelStats(nId)->wszLevelName).empty());
        ASSERT_NE(DataTablesGetLevelTypeDef(ptDef->nLevelType), nullptr);
        EXPECT_EQ(DataTablesTestLevelTypeAct(ptDef->nLevelType, DataTablesGetLevelStats(nId)->bAct), 1);
        // Asked only for levels of this type, because the maze getter stops the program when no
        // row has the level.
        if (ptDef->nDrlgType == 1) {
            EXPECT_EQ(DataTablesGetMazeDef(nId)->nLevel, nId);
        }
        if (ptDef->nDrlgType == 2) {
            ASSERT_NE(DataTablesFindPresetDefByLevel(nId), nullptr);
            EXPECT_EQ(DataTablesFindPresetDefByLevel(nId)->nLevelId, nId);
        }
        for (int nSlot = 0; nSlot < 8; ++nSlot) {
            // Holds in both directions: a slot of -1 has no warp, and any other value must lead to
            // a row. A number beyond the table would give null without being -1, and so fail.
            EXPECT_EQ(ptDef->nWarp[nSlot] == -1, DataTablesGetWarpDef(ptDef->nWarp[nSlot]) == nullptr);
        }
        for (int nType : {ptDef->nSubType, ptDef->nSubWaypoint, ptDef->nSubShrine}) {
            if (nType >= 0) {
                ASSERT_NE(DataTablesGetTileSubs(nType), nullptr) << nType;
                // A pointer that is not null proves too little, since a type without rows gives
                // row 0. The row's own type has to match.
                EXPECT_EQ(DataTablesGetTileSubs(nType)->nType, nType);
            }
        }
    }
    /* every level type with tiles has automap cels for its floors */
    for (int nType = 1; nType < NUM_LEVEL_TYPES; ++nType) {
        EXPECT_NE(DataTablesGetAutomapCel(nType, 0, 0, 0), -1) << nType;
    }
}

}  // namespace
