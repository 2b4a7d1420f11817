#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <cstring>
#include <optional>
#include <string>

#include "support/TestHost.h"

namespace {

using quorltest::ScopedMount;
using quorltest::ScratchFolder;

/* Reads a whole file by its game path; nothing when it cannot be opened. */
std::optional<std::string> sReadGameFile(const char* szPath) {
    HTOVIKFILE hFile = reinterpret_cast<HTOVIKFILE>(0x1);
    if (!TovikFileOpen(szPath, &hFile)) {
        EXPECT_EQ(hFile, nullptr) << szPath;
        return std::nullopt;
    }
    std::string sContent(TovikFileGetSize(hFile, nullptr), '\0');
    uint32_t dwRead = 0;
    EXPECT_NE(TovikFileRead(hFile, sContent.data(), static_cast<uint32_t>(sContent.size()), &dwRead,
                            0, 0),
              0);
    EXPECT_EQ(dwRead, sContent.size());
    TovikFileClose(hFile);
    return sContent;
}

class DataFolder : public testing::Test {
protected:
    void SetUp() override {
        m_tScratch.Write("data/Data/Global/excel/X.TXT", "0123456789");
        m_tScratch.Write("data/Data/empty.txt", "");
        m_tScratch.Write("outside.txt", "secret");
        m_tScratch.Write("data-evil/secret.txt", "secret");
        const std::string sData = m_tScratch.Path() + "/data/Data/";
        ASSERT_EQ(symlink("Global/excel/X.TXT", (sData + "inner.txt").c_str()), 0);
        ASSERT_EQ(symlink("../../outside.txt", (sData + "out.txt").c_str()), 0);
        ASSERT_EQ(
            symlink((m_tScratch.Path() + "/outside.txt").c_str(), (sData + "abs.txt").c_str()), 0);
        ASSERT_EQ(symlink("../..", (sData + "up").c_str()), 0);
        ASSERT_EQ(symlink("../../data-evil/secret.txt", (sData + "evil.txt").c_str()), 0);
    }
    std::string Root() const { return m_tScratch.Path() + "/data"; }
    ScratchFolder m_tScratch;
};

TEST_F(DataFolder, GamePathsMatchEveryComponentWithoutCase) {
    ScopedMount tMount(Root());
    const char* aszPaths[] = {"DATA\\GLOBAL\\EXCEL\\x.txt",      "data\\global\\excel\\X.TXT",
                              "Data\\Global\\excel\\X.TXT",      "DATA/GLOBAL/EXCEL/X.txt",
                              "DATA\\\\GLOBAL\\.\\EXCEL\\x.txt", "DATA\\INNER.TXT"};
    for (const char* szPath : aszPaths) {
        EXPECT_EQ(sReadGameFile(szPath), "0123456789") << szPath;
    }
}

TEST(DataFolders, FoldersDifferingOnlyInCaseAreAllSearched) {
    ScratchFolder tScratch;
    tScratch.Write("DATA/GLOBAL/TILES/a.kwt", "upper");
    tScratch.Write("DATA/GLOBAL/Tiles/b.kwt", "mixed");
    ScopedMount tMount(tScratch.Path());
    EXPECT_EQ(sReadGameFile("DATA\\GLOBAL\\Tiles\\a.kwt"), "upper");
    EXPECT_EQ(sReadGameFile("DATA\\GLOBAL\\TILES\\b.kwt"), "mixed");
    EXPECT_EQ(sReadGameFile("data\\global\\tiles\\c.kwt"), std::nullopt);
}

TEST_F(DataFolder, RefusesWhatLeavesTheFolderLikeAMissingFile) {
    ScopedMount tMount(Root());
    const char* aszPaths[] = {
        "",
        "DATA\\missing.txt",
        "DATA\\GLOBAL",                 /* a folder, not a file */
        "\\DATA\\GLOBAL\\EXCEL\\x.txt", /* absolute */
        "/outside.txt",
        "DATA\\GLOBAL\\..\\GLOBAL\\EXCEL\\x.txt", /* ".." even when it stays inside */
        "..\\outside.txt",
        "DATA\\..\\..\\outside.txt",
        "C:\\DATA\\GLOBAL\\EXCEL\\x.txt", /* drive names */
        "C:DATA\\GLOBAL\\EXCEL\\x.txt",
        "DATA\\out.txt", /* links that point outside */
        "DATA\\abs.txt",
        "DATA\\up\\outside.txt",
        "DATA\\evil.txt", /* a sibling sharing the name's start */
    };
    for (const char* szPath : aszPaths) {
        EXPECT_EQ(sReadGameFile(szPath), std::nullopt) << szPath;
    }
    EXPECT_EQ(TovikFileOpen(nullptr, nullptr), 0);
    EXPECT_EQ(TovikGetOpenFileCount(), 0u);
}

TEST_F(DataFolder, MountsOnlyFolders) {
    HZARVELARCHIVE hArchive = reinterpret_cast<HZARVELARCHIVE>(0x1);
    EXPECT_EQ(ZarvelArchiveOpen((Root() + "/nowhere").c_str(), 1000, 2, &hArchive), 0);
    EXPECT_EQ(hArchive, nullptr);
    EXPECT_EQ(ZarvelArchiveOpen((m_tScratch.Path() + "/outside.txt").c_str(), 1000, 2, &hArchive),
              0);
    EXPECT_EQ(ZarvelArchiveClose(nullptr), 0);
    /* Without a mount nothing is found. */
    EXPECT_EQ(sReadGameFile("DATA\\GLOBAL\\EXCEL\\x.txt"), std::nullopt);
}

TEST(DataFolders, HigherPriorityFirstAndLaterMountsWinAmongEquals) {
    ScratchFolder tA, tB;
    tA.Write("DATA/x.txt", "A");
    tB.Write("DATA/x.txt", "B");
    tB.Write("DATA/only-b.txt", "b");
    {
        ScopedMount tHigh(tA.Path(), 1000);
        ScopedMount tLow(tB.Path(), 500);
        EXPECT_EQ(sReadGameFile("DATA\\x.txt"), "A");
        EXPECT_EQ(sReadGameFile("DATA\\ONLY-B.TXT"), "b"); /* falls through to the lower */
    }
    {
        ScopedMount tLow(tB.Path(), 500);
        ScopedMount tHigh(tA.Path(), 1000);
        EXPECT_EQ(sReadGameFile("DATA\\x.txt"), "A");
    }
    {
        ScopedMount tFirst(tA.Path(), 1000);
        std::optional<ScopedMount> tSecond(std::in_place, tB.Path(), 1000);
        EXPECT_EQ(sReadGameFile("DATA\\x.txt"), "B");
        tSecond.reset();
        EXPECT_EQ(sReadGameFile("DATA\\x.txt"), "A");
    }
}

TEST_F(DataFolder, SizeSeekReadAndClose) {
    ScopedMount tMount(Root());
    const uint32_t nOpenBefore = TovikGetOpenFileCount();
    HTOVIKFILE hFile = nullptr;
    ASSERT_NE(TovikFileOpen("DATA\\GLOBAL\\EXCEL\\x.txt", &hFile), 0);
    HTOVIKFILE hEmpty = nullptr;
    ASSERT_NE(TovikFileOpen("DATA\\EMPTY.TXT", &hEmpty), 0);
    EXPECT_EQ(TovikGetOpenFileCount(), nOpenBefore + 2);

    uint32_t dwHigh = 77;
    EXPECT_EQ(TovikFileGetSize(hFile, &dwHigh), 10u);
    EXPECT_EQ(dwHigh, 0u);
    EXPECT_EQ(TovikFileGetSize(hEmpty, nullptr), 0u); /* 0 counts as failure for the caller */

    struct Seek {
        int32_t nDistance;
        uint32_t dwMethod;
        uint32_t dwExpected;
    };
    const Seek atSeeks[] = {
        {3, TOVIK_FILE_BEGIN, 3},
        {2, TOVIK_FILE_CURRENT, 5},
        {-1, TOVIK_FILE_CURRENT, 4},
        {-1, TOVIK_FILE_END, 9},
        {0, TOVIK_FILE_END, 10},
        {0, 3, TOVIK_INVALID_POSITION},
        {-20, TOVIK_FILE_BEGIN, TOVIK_INVALID_POSITION},
        {0, TOVIK_FILE_CURRENT, 10},
        {3, TOVIK_FILE_BEGIN, 3},
    };
    for (const Seek& tSeek : atSeeks) {
        EXPECT_EQ(TovikFileSeek(hFile, tSeek.nDistance, nullptr, tSeek.dwMethod), tSeek.dwExpected)
            << tSeek.nDistance << " from " << tSeek.dwMethod;
    }
    char abBuffer[16];
    uint32_t dwRead = 99;
    EXPECT_NE(TovikFileRead(hFile, abBuffer, 4, &dwRead, 0, 0), 0);
    EXPECT_EQ(dwRead, 4u);
    EXPECT_EQ(std::string(abBuffer, 4), "3456");

    int32_t nHigh = 0;
    nHigh = -1; /* the 64-bit distance -2 */
    EXPECT_EQ(TovikFileSeek(hFile, -2, &nHigh, TOVIK_FILE_END), 8u);
    EXPECT_EQ(nHigh, 0);
    EXPECT_NE(TovikFileRead(hFile, abBuffer, sizeof(abBuffer), &dwRead, 0, 0), 0);
    EXPECT_EQ(dwRead, 2u); /* a short read reports what it read */
    EXPECT_EQ(std::string(abBuffer, 2), "89");
    EXPECT_NE(TovikFileRead(hFile, abBuffer, sizeof(abBuffer), &dwRead, 0, 0), 0);
    EXPECT_EQ(dwRead, 0u);

    char szName[PLATFORM_MAX_PATH];
    EXPECT_NE(ZarvelFileGetName(hFile, szName, sizeof(szName)), 0);
    EXPECT_STREQ(szName, "DATA\\GLOBAL\\EXCEL\\x.txt"); /* the game path, as opened */
    char szShort[8];
    EXPECT_NE(ZarvelFileGetName(hFile, szShort, sizeof(szShort)), 0);
    EXPECT_STREQ(szShort, "DATA\\GL");
    EXPECT_EQ(ZarvelFileGetName(nullptr, szName, sizeof(szName)), 0);
    EXPECT_STREQ(szName, "");

    TovikFileClose(hFile);
    TovikFileClose(hEmpty);
    EXPECT_EQ(TovikGetOpenFileCount(), nOpenBefore);
    EXPECT_EQ(nOpenBefore, 0u);
}



/* The folder layer remembers where it found a file, but never at the cost of
 * an answer: a file removed since is missing, one written since is found,
 * and one that appears in a folder that comes first wins. */
TEST(DataFolders, RememberedPathsNeverHideChanges) {
    ScratchFolder tHigh, tLow;
    tLow.Write("DATA/Sub/x.txt", "low");
    ScopedMount tMountHigh(tHigh.Path(), 1000);
    ScopedMount tMountLow(tLow.Path(), 500);
    EXPECT_EQ(sReadGameFile("DATA\\SUB\\X.TXT"), "low");
    ASSERT_EQ(unlink((tLow.Path() + "/DATA/Sub/x.txt").c_str()), 0);
    EXPECT_EQ(sReadGameFile("DATA\\SUB\\X.TXT"), std::nullopt);
    tLow.Write("DATA/Sub/x.txt", "low again");
    EXPECT_EQ(sReadGameFile("data\\sub\\x.txt"), "low again");
    tHigh.Write("data/sub/X.TXT", "high");
    EXPECT_EQ(sReadGameFile("DATA\\SUB\\X.TXT"), "high");
}

/* Opens szPath on a thread of its own, so that a refusal that is not made
 * shows as a failure instead of a test that never ends: when the open has
 * not returned within a few seconds, a writer is opened on the FIFO to let
 * it go. */
bool sOpenReturnsAtOnce(const char* szPath, const std::string& sFifo, int* pnResult) {
    auto tOpen = std::async(std::launch::async, [szPath] {
        HTOVIKFILE hFile = nullptr;
        int nResult = TovikFileOpen(szPath, &hFile);
        TovikFileClose(hFile);
        return nResult;
    });
    if (tOpen.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        *pnResult = tOpen.get();
        return true;
    }
    int nWriter = open(sFifo.c_str(), O_WRONLY | O_NONBLOCK);
    *pnResult = tOpen.get();
    if (nWriter >= 0) {
        close(nWriter);
    }
    return false;
}

/* A FIFO never ends (and blocks its open until a writer comes): it is
 * refused before it is opened, as a missing file is, and a regular file of
 * the same name in a later folder is found. The path is remembered neither
 * way: a FIFO put where a found file was is refused too. */
TEST(DataFolders, AFifoIsRefusedLikeAMissingFileWithoutOpeningIt) {
    ScratchFolder tHigh, tLow;
    tHigh.Write("DATA/keep.txt", "x");
    const std::string sFifo = tHigh.Path() + "/DATA/pipe.txt";
    ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
    const std::string sSwapped = tHigh.Path() + "/DATA/swapped.txt";
    tHigh.Write("DATA/swapped.txt", "regular");
    ScopedMount tMount(tHigh.Path(), 1000);
    int nResult = -1;
    EXPECT_TRUE(sOpenReturnsAtOnce("DATA\\PIPE.TXT", sFifo, &nResult));
    EXPECT_EQ(nResult, 0);

    EXPECT_EQ(sReadGameFile("DATA\\swapped.txt"), "regular");
    ASSERT_EQ(unlink(sSwapped.c_str()), 0);
    ASSERT_EQ(mkfifo(sSwapped.c_str(), 0600), 0);
    EXPECT_TRUE(sOpenReturnsAtOnce("DATA\\swapped.txt", sSwapped, &nResult));
    EXPECT_EQ(nResult, 0);

    tLow.Write("DATA/pipe.txt", "low");
    ScopedMount tMountLow(tLow.Path(), 500);
    EXPECT_EQ(sReadGameFile("DATA\\pipe.txt"), "low");
    EXPECT_EQ(TovikGetOpenFileCount(), 0u);
}

}  // namespace
