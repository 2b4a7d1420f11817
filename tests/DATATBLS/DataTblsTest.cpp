#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "support/TestHost.h"

namespace {

using quorltest::ScopedMount;
using quorltest::ScratchFolder;

/* A private copy of the generated data set that a test may damage. */
class DataSetCopy {
public:
    /* The tables, the binary files beside them and the string table; the
     * tile files are not read with both preload switches off. */
    DataSetCopy() {
        const std::string sFrom = quorltest::GeneratedDataRoot() + "/DATA/GLOBAL";
        const std::string sTo = m_tFolder.Path() + "/DATA/GLOBAL";
        m_tFolder.MakeFolder("DATA/GLOBAL");
        std::filesystem::copy(sFrom + "/EXCEL", sTo + "/EXCEL", std::filesystem::copy_options::recursive);
        for (const char* szFile : {"AnimData.quorl", "expfield.quorl"}) {
            std::filesystem::copy_file(sFrom + "/" + szFile, sTo + "/" + szFile);
        }
        std::filesystem::copy(quorltest::GeneratedDataRoot() + "/DATA/LOCAL", m_tFolder.Path() + "/DATA/LOCAL");
    }
    std::string Excel(const std::string& sTable) const {
        return m_tFolder.Path() + "/DATA/GLOBAL/EXCEL/" + sTable + ".txt";
    }
    const std::string& Path() const { return m_tFolder.Path(); }

private:
    ScratchFolder m_tFolder;
};

struct LoadCounts {
    uint32_t dwFileBlocks = TovikGetLiveFileBlocks();
    uint32_t dwNoPoolBlocks = TovikPoolGetLiveBlocks(nullptr);
};

TEST(DataTables, LoadAllThenFreeAllLeavesNothingBehind) {
    ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    struct Case {
        int bPreloadLevelFiles, bPreloadSubFiles;
        bool bCacheLock;     /* files are read on demand later */
        bool bTileLibraries; /* the level types' tile files are loaded */
    };
    const Case atCases[] = {{0, 0, true, false}, {1, 0, false, true}, {0, 1, true, false}};
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(testing::Message() << "switches " << tCase.bPreloadLevelFiles << ", "
                                        << tCase.bPreloadSubFiles);
        LoadCounts tBefore;
        quorltest::ReportCapture tCapture;
        DataTablesLoadAll(nullptr, tCase.bPreloadLevelFiles, tCase.bPreloadSubFiles);
        EXPECT_TRUE(tCapture.Reports().empty()) << tCapture.Reports()[0].sText;
        EXPECT_EQ(gptSubsFilesCS != nullptr, tCase.bCacheLock);
        const GARVIC_TILELIB_STRUCT* ptTown = DataTablesGetLevelTypeTileLib(1);
        EXPECT_EQ(ptTown != nullptr, tCase.bTileLibraries);
        if (ptTown) {
            EXPECT_EQ(ptTown->nFiles, 8u) << "every tile file of the town";
        }
        EXPECT_EQ(DataTablesGetLevelStats(1)->wszLevelName[0], u'T') << "names come from the string table";
        DataTablesFreeAll();
        EXPECT_EQ(TovikGetLiveFileBlocks(), tBefore.dwFileBlocks);
        EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), tBefore.dwNoPoolBlocks);
        EXPECT_EQ(TovikGetOpenFileCount(), 0u);
        /* nothing points into what was freed */
        EXPECT_EQ(gptSubsFilesCS, nullptr);
        EXPECT_EQ(DataTablesGetLevelTypeTileLib(1), nullptr);
        EXPECT_EQ(DataTablesGetLevelStats(1), nullptr);
        EXPECT_EQ(DataTablesGetLevelDef(1), nullptr);
        EXPECT_EQ(DataTablesGetPresetDef(0), nullptr);
        int32_t nPortals = -1;
        EXPECT_EQ(DataTablesGetPortalLevels(&nPortals), nullptr);
        EXPECT_EQ(nPortals, 0);
        EXPECT_EQ(DataTablesGetAutomapCel(1, 0, 0, 0), -1);
    }
    EXPECT_EQ(TovikGetLiveFileBlocks(), 0u);
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), 0u);
}

TEST(DataTables, ReadTextFileBuildsTheTablePath) {
    ScratchFolder tFolder;
    tFolder.Write("DATA/GLOBAL/EXCEL/probe.txt", "x\r\n1\r\n");
    ScopedMount tMount(tFolder.Path());
    uint32_t dwSize = 0;
    void* pBuffer = DataTablesReadTextFile(nullptr, "probe", &dwSize);
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(dwSize, 6u);
    EXPECT_EQ(std::memcmp(pBuffer, "x\r\n1\r\n", 6), 0);
    TovikFree(pBuffer, __FILE__, __LINE__, 0);
}

TEST(DataTables, EmptyDoesNothing) { DataTablesEmpty(1, 2, 3, 4); }

using DataTablesDeathTest = ::testing::Test;

/* The load stops at the first file that fails, in the binding order: with
 * an early and a late file missing, the early one is named. */
TEST(DataTablesDeathTest, StopsAtTheFirstMissingFileInLoadOrder) {
    struct Case {
        const char* szFirst;  /* removed; must be the one named */
        const char* szLater;  /* removed too, later in the order */
        const char* szNamed;
    };
    const Case atCases[] = {
        {"charstats.txt", "difficultylevels.txt", "DATA\\GLOBAL\\EXCEL\\charstats.txt"},
        {"overlay.txt", "objects.txt", "DATA\\GLOBAL\\EXCEL\\overlay.txt"},
        {"objgroup.txt", "shrines.txt", "DATA\\GLOBAL\\EXCEL\\objgroup.txt"},
        {"misc.txt", "magicsuffix.txt", "DATA\\GLOBAL\\EXCEL\\misc.txt"},
        {"../AnimData.quorl", "monstats.txt", "DATA\\GLOBAL\\AnimData.quorl"},
        {"lvlsub.txt", "automap.txt", "DATA\\GLOBAL\\EXCEL\\lvlsub.txt"},
        {"../expfield.quorl", "belts.txt", "DATA\\GLOBAL\\expfield.quorl"},
        {"difficultylevels.txt", "", "DATA\\GLOBAL\\EXCEL\\difficultylevels.txt"},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szNamed);
        DataSetCopy tCopy;
        std::string sExcel = tCopy.Path() + "/DATA/GLOBAL/EXCEL/";
        ASSERT_TRUE(std::filesystem::remove(sExcel + tCase.szFirst));
        if (*tCase.szLater) {
            ASSERT_TRUE(std::filesystem::remove(sExcel + tCase.szLater));
        }
        ScopedMount tMount(tCopy.Path());
        quorltest::ScopedStrings tStrings;
        EXPECT_QUORL_FATAL_FILE_ERROR(DataTablesLoadAll(nullptr, 0, 0), tCase.szNamed, "SRC\\Archive");
    }
}

/* A fault that only the text-table reader sees still names its file: a
 * first data row with one cell more than its header, that cell beginning
 * with LF, in each table the library loads (the three item base tables are
 * read together and compiled one by one). */
TEST(DataTablesDeathTest, ARowTheReaderRefusesNamesItsTable) {
    for (const char* szTable : {"weapons", "armor", "misc", "magicsuffix", "magicprefix", "raresuffix",
                                "rareprefix", "uniqueitems", "setitems", "gems", "books", "qualityitems",
                                "lowqualityitems", "itemratio", "itemstatcost", "gamble", "levels", "lvltypes", "lvlprest",
                                "lvlwarp", "lvlmaze", "lvlsub", "automap"}) {
        SCOPED_TRACE(szTable);
        DataSetCopy tCopy;
        std::string sText = quorltest::ReadHostFile(tCopy.Excel(szTable));
        const size_t nFirstRowEnd = sText.find("\r\n", sText.find("\r\n") + 2);
        ASSERT_NE(nFirstRowEnd, std::string::npos);
        sText.insert(nFirstRowEnd, "\t\nx");
        {
            std::ofstream tOut(tCopy.Excel(szTable), std::ios::binary | std::ios::trunc);
            tOut << sText;
        }
        ScopedMount tMount(tCopy.Path());
        quorltest::ScopedStrings tStrings;
        EXPECT_EXIT(DataTablesLoadAll(nullptr, 0, 0), ::testing::ExitedWithCode(255),
                    quorltest::FatalAssertPattern("*data == SYM_EOL", "Excel\\Excel") + ".*" +
                        quorltest::EscapeRegex(std::string("Data file: DATA\\GLOBAL\\EXCEL\\") + szTable +
                                               ".txt\n"));
    }
}

/* A FIFO where a table should be stops the load naming it, at once. */
TEST(DataTablesDeathTest, AFifoInPlaceOfATableIsNamed) {
    DataSetCopy tCopy;
    ASSERT_TRUE(std::filesystem::remove(tCopy.Excel("lvlwarp")));
    ASSERT_EQ(mkfifo(tCopy.Excel("lvlwarp").c_str(), 0600), 0);
    ScopedMount tMount(tCopy.Path());
    quorltest::ScopedStrings tStrings;
    EXPECT_QUORL_FATAL_FILE_ERROR(
        {
            alarm(20);
            DataTablesLoadAll(nullptr, 0, 0);
        },
        "DATA\\GLOBAL\\EXCEL\\lvlwarp.txt", "SRC\\Archive");
}

TEST(DataTablesDeathTest, EmptyTableFileIsNamed) {
    DataSetCopy tCopy;
    std::filesystem::resize_file(tCopy.Excel("lvlwarp"), 0);
    ScopedMount tMount(tCopy.Path());
    quorltest::ScopedStrings tStrings;
    EXPECT_QUORL_FATAL_FILE_ERROR(DataTablesLoadAll(nullptr, 0, 0), "DATA\\GLOBAL\\EXCEL\\lvlwarp.txt",
                                  "SRC\\Archive");
}

}  // namespace
