#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "DATATBLS/DataTbls.h"
#include "support/TestHost.h"

namespace {

using quorltest::ScopedMount;
using quorltest::ScratchFolder;

/* A private copy of the generated data set that a test may damage. */
class DataSetCopy {
public:
    /* The tables and the binary files beside them; the tile files are not
     * read with both preload switches off. */
    DataSetCopy() {
        const std::string sFrom = quorltest::GeneratedDataRoot() + "/DATA/GLOBAL";
        const std::string sTo = m_tFolder.Path() + "/DATA/GLOBAL";
        m_tFolder.MakeFolder("DATA/GLOBAL");
        std::filesystem::copy(sFrom + "/EXCEL", sTo + "/EXCEL", std::filesystem::copy_options::recursive);
        for (const char* szFile : {"AnimData.quorl", "expfield.quorl"}) {
            std::filesystem::copy_file(sFrom + "/" + szFile, sTo + "/" + szFile);
        }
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
    const int aanSwitches[][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (const auto& anSwitch : aanSwitches) {
        SCOPED_TRACE(testing::Message() << "switches " << anSwitch[0] << ", " << anSwitch[1]);
        LoadCounts tBefore;
        DataTablesLoadAll(nullptr, anSwitch[0], anSwitch[1]);
        DataTablesFreeAll();
        EXPECT_EQ(TovikGetLiveFileBlocks(), tBefore.dwFileBlocks);
        EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), tBefore.dwNoPoolBlocks);
        EXPECT_EQ(TovikGetOpenFileCount(), 0u);
    }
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
        EXPECT_QUORL_FATAL_FILE_ERROR(DataTablesLoadAll(nullptr, 0, 0), tCase.szNamed, "SRC\\Archive");
    }
}

TEST(DataTablesDeathTest, EmptyTableFileIsNamed) {
    DataSetCopy tCopy;
    std::filesystem::resize_file(tCopy.Excel("lvlwarp"), 0);
    ScopedMount tMount(tCopy.Path());
    EXPECT_QUORL_FATAL_FILE_ERROR(DataTablesLoadAll(nullptr, 0, 0), "DATA\\GLOBAL\\EXCEL\\lvlwarp.txt",
                                  "SRC\\Archive");
}

}  // namespace
