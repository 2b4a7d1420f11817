/*
 * The test host: what a test needs to play the part of the game's client or
 * server around the library. Pools, the generated data set, capture of
 * warnings and traces, an injectable clock, scratch folders and death-test
 * helpers that match the library's fatal report texts.
 */
#ifndef QUORL_TESTS_SUPPORT_TESTHOST_H
#define QUORL_TESTS_SUPPORT_TESTHOST_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Platform.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

namespace quorltest {

/* The byte every new block is filled with in tests, so code that relies on
 * zeroed memory fails visibly. */
constexpr int kPoisonByte = 0xA5;

/* Escapes text for a gtest death-test regular expression. */
std::string EscapeRegex(const std::string& sText);

/* The stderr pattern of a fatal report of the given kind and text, and
 * (when not empty) source file. */
std::string FatalAssertPattern(const std::string& sExpression, const std::string& sSourceFile = "");
std::string FatalErrorPattern(const std::string& sMessage, const std::string& sSourceFile = "");
std::string FatalFileErrorPattern(const std::string& sDataFile, const std::string& sSourceFile = "");

/* A fatal report ends the process with exit code -1, seen as status 255. */
#define EXPECT_QUORL_FATAL_ASSERT(statement, expression, sourcefile)              \
    EXPECT_EXIT(statement, ::testing::ExitedWithCode(255),                        \
                ::quorltest::FatalAssertPattern(expression, sourcefile))
#define EXPECT_QUORL_FATAL_ERROR(statement, message, sourcefile)                  \
    EXPECT_EXIT(statement, ::testing::ExitedWithCode(255),                        \
                ::quorltest::FatalErrorPattern(message, sourcefile))
#define EXPECT_QUORL_FATAL_FILE_ERROR(statement, datafile, sourcefile)            \
    EXPECT_EXIT(statement, ::testing::ExitedWithCode(255),                        \
                ::quorltest::FatalFileErrorPattern(datafile, sourcefile))

struct Report {
    TOVIK_REPORT_KIND eKind;
    std::string sText;
    std::string sFile;
    int nLine;
};

/* Captures every report while it lives (fatal ones still reach stderr). */
class ReportCapture {
public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    const std::vector<Report>& Reports() const { return m_vReports; }
    std::vector<Report> OfKind(TOVIK_REPORT_KIND eKind) const;
    /* Every trace text, joined. */
    std::string Traces() const;
    void Clear() { m_vReports.clear(); }

private:
    static void sHook(TOVIK_REPORT_KIND eKind, const char* szText, const char* szFile, int nLine,
                      void* pContext);
    std::vector<Report> m_vReports;
    TOVIK_REPORT_HOOK m_pfnOld;
    void* m_pOldContext;
};

/* A clock the test moves by hand; installed while it lives. */
class FakeClock {
public:
    FakeClock();
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    uint32_t dwTickCount = 0;
    uint64_t qwPerformanceCounter = 0;
    /* Added to the counter after every reading, so that two readings around
     * a step differ by a known amount. */
    uint64_t qwPerformanceCounterStep = 0;
    int64_t nTime = 0;
    PLATFORM_SYSTEMTIME_STRUCT tLocalTime{2026, 12, 1, 21, 13, 4, 5, 67};
};

/* A memory pool the test owns; its destructor checks that it is empty. */
class ScopedPool {
public:
    explicit ScopedPool(const char* szName = "test");
    ~ScopedPool();
    ScopedPool(const ScopedPool&) = delete;
    ScopedPool& operator=(const ScopedPool&) = delete;
    HMEMPOOL Get() const { return m_hPool; }
    uint32_t LiveBlocks() const { return TovikPoolGetLiveBlocks(m_hPool); }

private:
    HMEMPOOL m_hPool;
};

/* The folder that holds the generated data set (its DATA folder below). */
std::string GeneratedDataRoot();

/* Mounts a folder as an archive while it lives. */
class ScopedMount {
public:
    explicit ScopedMount(const std::string& sFolder, int nPriority = 1000);
    ~ScopedMount();
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    HZARVELARCHIVE Get() const { return m_hArchive; }

private:
    HZARVELARCHIVE m_hArchive = nullptr;
};

/* Loads the string table of the mounted data folders while it lives, as a
 * host does after mounting its data folder and before DataTablesLoadAll. */
class ScopedStrings {
public:
    ScopedStrings();
    ~ScopedStrings();
    ScopedStrings(const ScopedStrings&) = delete;
    ScopedStrings& operator=(const ScopedStrings&) = delete;
};

/* A fresh scratch folder under the test's temporary directory, removed with
 * everything in it when the object goes. */
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return m_sPath; }
    /* Writes a file at a path relative to the folder ("/" separators),
     * creating the folders on the way. */
    void Write(const std::string& sRelative, const std::string& sContent) const;
    void MakeFolder(const std::string& sRelative) const;

private:
    std::string m_sPath;
};

/* A text-table buffer as the archive reader hands it out: the text, then 800
 * spare bytes, allocated with TovikAlloc (the reader frees it). The spare
 * bytes are poisoned unless bZeroSpare. */
char* MakeTableBuffer(const std::string& sText, bool bZeroSpare = false);

/* Reads a whole host file. */
std::string ReadHostFile(const std::string& sPath);

}  // namespace quorltest

#endif
