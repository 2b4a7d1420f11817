/*
 * Checks whole-file reads, reads into a caller's buffer, the size and seek wrappers, archive
 * opening and the string helpers. The fixture cases read from a scratch folder that is mounted for
 * the length of one test and pass a null archive handle; the open cases bring their own path. Live
 * block and open file counts are compared around calls to show that buffers and handles are given
 * back. Failed reads are fatal, so the death cases match the message or condition text along with
 * the source name, and must change when those texts do.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "SRC/Archive.h"
#include "support/TestHost.h"

namespace {

using quorltest::ScopedMount;
using quorltest::ScratchFolder;

// The visitor takes a captureless lambda, so the running maximum travels through pContext as a
// pointer to nLargest. The result is 0 when no block is visited.
size_t sLargestFileBlock() {
    size_t nLargest = 0;
    TovikVisitLiveBlocks(
        nullptr, 1,
        [](const char*, int, size_t nSize, void* pContext) {
            auto* pnLargest = static_cast<size_t*>(pContext);
            if (nSize > *pnLargest) {
                *pnLargest = nSize;
            }
        },
        &nLargest);
    return nLargest;
}

class ArchiveTest : public ::testing::Test {
protected:
    // Both members are built before this body runs, so the files are written after the mount
    // exists. table.txt holds 10 bytes, the \r and \n counted singly; the sizes and offsets in the
    // tests below rest on that number.
    ArchiveTest() {
        m_tFolder.Write("DATA/GLOBAL/EXCEL/table.txt", "a\tb\r\n1\t2\r\n");
        m_tFolder.Write("DATA/GLOBAL/empty.bin", "");
    }
    // Must stay declared before m_tMount, whose initializer reads its path. Destruction runs in
    // reverse, so the mount ends before the folder does.
    ScratchFolder m_tFolder;
    ScopedMount m_tMount{m_tFolder.Path()};
};

TEST_F(ArchiveTest, ReadsAWholeFileWithSpareBytes) {
    const uint32_t dwLiveBefore = TovikGetLiveFileBlocks();
    uint32_t dwSize = 0;
    char* pBuffer = static_cast<char*>(
        ArchiveReadFile(nullptr, "DATA\\GLOBAL\\EXCEL\\table.txt", &dwSize, "caller", 12));
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(dwSize, 10u);
    EXPECT_EQ(std::string(pBuffer, dwSize), "a\tb\r\n1\t2\r\n");
    // Measured while the buffer is still held: the block is larger than the reported size by the
    // spare bytes, which dwSize leaves out.
    EXPECT_EQ(sLargestFileBlock(), 10u + ARCHIVE_SPARE_BYTES);
    EXPECT_EQ(TovikGetOpenFileCount(), 0u);
    TovikFree(pBuffer, __FILE__, __LINE__, 0);

    /* No out size: the file is read all the same. */
    pBuffer = static_cast<char*>(ArchiveReadFile(nullptr, "data\\global\\excel\\TABLE.TXT", nullptr,
                                                 __FILE__, __LINE__));
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(std::memcmp(pBuffer, "a\tb", 3), 0);
    TovikFree(pBuffer, __FILE__, __LINE__, 0);
    // The caller owns each returned buffer, so the count is back at its start only because both
    // were passed to TovikFree.
    EXPECT_EQ(TovikGetLiveFileBlocks(), dwLiveBefore);
}

TEST_F(ArchiveTest, ReadIntoCallersBuffer) {
    // Zeroed so that the string compare finds a terminator after the 10 bytes read.
    char abBuffer[64] = {};
    EXPECT_EQ(ArchiveReadFileInto(nullptr, "DATA\\GLOBAL\\EXCEL\\table.txt", abBuffer, sizeof(abBuffer)),
              10u);
    EXPECT_STREQ(abBuffer, "a\tb\r\n1\t2\r\n");
    EXPECT_EQ(TovikGetOpenFileCount(), 0u);
}

TEST_F(ArchiveTest, SizeAndSeekWrappers) {
    HTOVIKFILE hFile = nullptr;
    ASSERT_TRUE(TovikFileOpen("DATA\\GLOBAL\\EXCEL\\table.txt", &hFile));
    EXPECT_EQ(ArchiveGetFileSize(nullptr, hFile, nullptr), 10u);
    EXPECT_EQ(ArchiveSetFilePointer(nullptr, hFile, 4, nullptr, TOVIK_FILE_BEGIN), 4u);
    char abBytes[3] = {};
    ArchiveReadFileData(nullptr, hFile, abBytes, 3);
    // Offset 4 is the \n of the first line, so three bytes from there are \n, 1 and \t. The array
    // has no terminator, hence the explicit length.
    EXPECT_EQ(std::string(abBytes, 3), "\n1\t");
    // Two back from the end is 10 - 2 = 8, whatever the position of 7 that the read left behind.
    EXPECT_EQ(ArchiveSetFilePointer(nullptr, hFile, -2, nullptr, TOVIK_FILE_END), 8u);
    TovikFileClose(hFile);
}

using ArchiveDeathTest = ArchiveTest;

TEST_F(ArchiveDeathTest, MissingFileNamesThePath) {
    EXPECT_QUORL_FATAL_FILE_ERROR(
        ArchiveReadFile(nullptr, "DATA\\GLOBAL\\EXCEL\\missing.txt", nullptr, __FILE__, __LINE__),
        "DATA\\GLOBAL\\EXCEL\\missing.txt", "SRC\\Archive");
    char abBuffer[8];
    EXPECT_QUORL_FATAL_FILE_ERROR(
        ArchiveReadFileInto(nullptr, "DATA\\GLOBAL\\nothing", abBuffer, sizeof(abBuffer)),
        "DATA\\GLOBAL\\nothing", "SRC\\Archive");
}

/* A FIFO would block the read forever: it is refused as a missing file is,
 * naming its path. */
TEST_F(ArchiveDeathTest, FifoNamesThePathInsteadOfBlocking) {
    ASSERT_EQ(mkfifo((m_tFolder.Path() + "/DATA/GLOBAL/EXCEL/pipe.txt").c_str(), 0600), 0);
    EXPECT_QUORL_FATAL_FILE_ERROR(
        {
            alarm(20); /* a read that blocks ends the child, not the test */
            ArchiveReadFile(nullptr, "DATA\\GLOBAL\\EXCEL\\pipe.txt", nullptr, __FILE__, __LINE__);
        },
        "DATA\\GLOBAL\\EXCEL\\pipe.txt", "SRC\\Archive");
}

/* A file of 4 GB and more has no 32-bit size: refused naming it, not read
 * as its first few bytes. The file is sparse, so it takes no room. */
TEST_F(ArchiveDeathTest, FileOf4GbOrMoreNamesTheFile) {
    const std::string sPath = m_tFolder.Path() + "/DATA/GLOBAL/huge.bin";
    m_tFolder.Write("DATA/GLOBAL/huge.bin", "x");
    // The low 32 bits of this size are 10, so a size cut to 32 bits would pass for a small valid
    // file. The off_t operand keeps the shift from overflowing an int.
    ASSERT_EQ(truncate(sPath.c_str(), (off_t{1} << 32) + 10), 0);
    EXPECT_QUORL_FATAL_FILE_ERROR(ArchiveReadFile(nullptr, "DATA\\GLOBAL\\huge.bin", nullptr, __FILE__, __LINE__),
                                  "DATA\\GLOBAL\\huge.bin", "SRC\\Archive");
    // Larger than the cut-down size of 10, so the buffer size check could not be what stops the
    // read.
    char abBuffer[16];
    EXPECT_QUORL_FATAL_FILE_ERROR(ArchiveReadFileInto(nullptr, "DATA\\GLOBAL\\huge.bin", abBuffer, sizeof(abBuffer)),
                                  "DATA\\GLOBAL\\huge.bin", "SRC\\Archive");
}

// The file exists but has 0 bytes, and that is reported as a file error with its path, just as a
// missing file is.
TEST_F(ArchiveDeathTest, EmptyFileNamesTheFile) {
    EXPECT_QUORL_FATAL_FILE_ERROR(
        ArchiveReadFile(nullptr, "DATA\\GLOBAL\\empty.bin", nullptr, __FILE__, __LINE__),
        "DATA\\GLOBAL\\empty.bin", "SRC\\Archive");
}

TEST_F(ArchiveDeathTest, ShortReadIsFatal) {
    auto fnShortRead = [] {
        HTOVIKFILE hFile = nullptr;
        TovikFileOpen("DATA\\GLOBAL\\EXCEL\\table.txt", &hFile);
        char abBuffer[32];
        // One byte more than the file's 10, while the buffer has room for 32: only the count of
        // bytes read can fail.
        ArchiveReadFileData(nullptr, hFile, abBuffer, 11);
    };
    EXPECT_QUORL_FATAL_ASSERT(fnShortRead(), "dwBytesToRead == dwBytes", "SRC\\Archive");
}

TEST_F(ArchiveDeathTest, MissingHandleAndBadSeekAreFatal) {
    EXPECT_QUORL_FATAL_ASSERT(ArchiveGetFileSize(nullptr, nullptr, nullptr), "hFile", "SRC\\Archive");
    char abBuffer[4];
    EXPECT_QUORL_FATAL_ASSERT(ArchiveReadFileData(nullptr, nullptr, abBuffer, 4), "hFile", "SRC\\Archive");
    auto fnBadSeek = [] {
        HTOVIKFILE hFile = nullptr;
        TovikFileOpen("DATA\\GLOBAL\\EXCEL\\table.txt", &hFile);
        // The target lies before the start of the file. The call gets only a handle, yet the error
        // still has to give the path.
        ArchiveSetFilePointer(nullptr, hFile, -100, nullptr, TOVIK_FILE_BEGIN);
    };
    EXPECT_QUORL_FATAL_FILE_ERROR(fnBadSeek(), "DATA\\GLOBAL\\EXCEL\\table.txt", "SRC\\Archive");
}

TEST_F(ArchiveDeathTest, BufferTooSmallIsFatal) {
    char abBuffer[4];
    // The 4-byte buffer is less than the file's 10 bytes. The condition is matched as text, so its
    // spelling and spacing count.
    EXPECT_QUORL_FATAL_ASSERT(
        ArchiveReadFileInto(nullptr, "DATA\\GLOBAL\\EXCEL\\table.txt", abBuffer, sizeof(abBuffer)),
        "dwDestSize >= ArchiveGetFileSize( hArchive, hFile, NULL )", "SRC\\Archive");
}

TEST_F(ArchiveDeathTest, OutOfMemoryIsFatalNotARead) {
    auto fnNoMemory = [] {
        // Armed inside the statement under test, right before the read, so that the fixture's own
        // allocations are not the ones that fail.
        TovikFailAllocations(0, 1);
        ArchiveReadFile(nullptr, "DATA\\GLOBAL\\EXCEL\\table.txt", nullptr, __FILE__, __LINE__);
    };
    EXPECT_QUORL_FATAL_ERROR(fnNoMemory(),
                             "Out of memory reading the data file DATA\\GLOBAL\\EXCEL\\table.txt.\n",
                             "SRC\\Archive");
}

int sgnRetryCalls = 0;
// Counts first, then answers: calls 1 and 2 give 1 to ask for another attempt, call 3 gives 0 to
// stop.
int sRetryTwice() { return ++sgnRetryCalls <= 2 ? 1 : 0; }

TEST(ArchiveOpen, RetriesWhileTheCallbackAsks) {
    // The counter is a global and would carry over into a repeated run.
    sgnRetryCalls = 0;
    EXPECT_EQ(ArchiveOpenWithRetry("/nonexistent/quorl-archive", 0, sRetryTwice), nullptr);
    EXPECT_EQ(sgnRetryCalls, 3); /* three attempts, the callback asked after each */
    // Without a callback there is nobody to ask, and the failed open just returns null.
    EXPECT_EQ(ArchiveOpenWithRetry("/nonexistent/quorl-archive", 1, nullptr), nullptr);
}

TEST(ArchiveOpen, OpensAFolderAndRemembersItsPath) {
    ScratchFolder tFolder;
    tFolder.Write("DATA/GLOBAL/probe.bin", "xyz");
    const uint32_t dwLiveBefore = TovikGetLiveFileBlocks();
    HARCHIVE hArchive = ArchiveOpenWithRetry(tFolder.Path().c_str(), 0, nullptr);
    ASSERT_NE(hArchive, nullptr);
    EXPECT_NE(hArchive->hArchive, nullptr);
    EXPECT_EQ(std::string(hArchive->szPath), tFolder.Path());
    char abBuffer[8] = {};
    // No fixture mount is active in this test, so the file can be found only through the folder
    // just opened.
    EXPECT_EQ(ArchiveReadFileInto(hArchive, "DATA\\GLOBAL\\probe.bin", abBuffer, sizeof(abBuffer)), 3u);
    ArchiveClose(hArchive);
    EXPECT_EQ(TovikGetLiveFileBlocks(), dwLiveBefore);
    HTOVIKFILE hFile = nullptr;
    EXPECT_FALSE(TovikFileOpen("DATA\\GLOBAL\\probe.bin", &hFile)) << "closing unmounts";
}

TEST(ArchiveStrings, Helpers) {
    EXPECT_EQ(StringLength(""), 0u);
    EXPECT_EQ(StringLength("abc"), 3u);
    EXPECT_TRUE(StringIsEqual("abc", "abc"));
    EXPECT_FALSE(StringIsEqual("abc", "ABC"));

    // One input with the expected result, value and number of characters the pointer moves. A
    // failed parse must leave the pointer where it was, so nConsumed is 0 there; a leading blank
    // is a failure too.
    struct NumberCase {
        const char* szText;
        int bOk;
        uint32_t dwValue;
        size_t nConsumed;
    };
    const NumberCase atNumbers[] = {
        {"123abc", 1, 123, 3}, {"0", 1, 0, 1}, {"x12", 0, 0, 0}, {" 12", 0, 0, 0}, {"", 0, 0, 0}};
    for (const NumberCase& tCase : atNumbers) {
        const char* p = tCase.szText;
        uint32_t dwValue = 0;
        EXPECT_EQ(StringReadUnsigned(&p, &dwValue), tCase.bOk) << tCase.szText;
        EXPECT_EQ(dwValue, tCase.dwValue) << tCase.szText;
        EXPECT_EQ(static_cast<size_t>(p - tCase.szText), tCase.nConsumed) << tCase.szText;
    }

    EXPECT_STREQ(StringSkipBlanks("  \tx y"), "x y");
    char szWord[4];
    // The copy stops at three characters plus the terminator, but the returned pointer passes the
    // whole word, up to the blank.
    EXPECT_STREQ(StringCopyToBlank(szWord, "abcdef gh", sizeof(szWord)), " gh");
    EXPECT_STREQ(szWord, "abc");

    char szPath[64] = "DATA\\GLOBAL\\file.txt";
    EXPECT_STREQ(StringPathGetFileName(szPath), "file.txt");
    EXPECT_STREQ(StringPathGetFileName("plain"), "plain");
    EXPECT_EQ(StringFindLastChar(szPath, '\\'), szPath + 11);
    // The cut keeps the slash itself; the next call takes it off, and a repeat finds none and
    // changes nothing.
    StringPathCutAtLastSlash(szPath);
    EXPECT_STREQ(szPath, "DATA\\GLOBAL\\");
    StringPathRemoveTrailingSlash(szPath);
    EXPECT_STREQ(szPath, "DATA\\GLOBAL");
    StringPathRemoveTrailingSlash(szPath);
    EXPECT_STREQ(szPath, "DATA\\GLOBAL");
}

}  // namespace
