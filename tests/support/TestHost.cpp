/*
 * Implements the test host's helpers, most of them objects that change some process-wide state in
 * their constructor and put it back in their destructor. The report hook, the clock, the string
 * table and the mounts are such state, so objects that overlap should end in the reverse order of
 * their creation. Failed set-up is mostly reported through non-fatal gtest expectations, after
 * which the code carries on, and so the destructors have to cope with a resource that was not
 * obtained. The remaining functions build death-test patterns, table buffers and files.
 */
#include "support/TestHost.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/QuorlLang.h"

namespace quorltest {

std::string EscapeRegex(const std::string& sText) {
    std::string sOut;
    for (char c : sText) {
        if (std::strchr("\\^$.|?*+()[]{}", c)) {
            sOut.push_back('\\');
        }
        sOut.push_back(c);
    }
    return sOut;
}

namespace {
// For the prefix "Fatal error: ", the text "bad" and the file "a.cpp" the pattern is "Fatal error:
// bad", a line end, "File: a\.cpp" and a line end. With no source file the File line is left out,
// and a report from any file matches.
std::string sPattern(const char* szPrefix, const std::string& sText, const std::string& sSourceFile) {
    /* The report ends its text with a line end unless the text has one. */
    std::string sOut = EscapeRegex(std::string(szPrefix) + sText);
    if (sText.empty() || sText.back() != '\n') {
        sOut += "\n";
    }
    if (!sSourceFile.empty()) {
        sOut += EscapeRegex("File: " + sSourceFile) + "\n";
    }
    return sOut;
}
}  // namespace

std::string FatalAssertPattern(const std::string& sExpression, const std::string& sSourceFile) {
    return sPattern("Fatal assertion: ", sExpression, sSourceFile);
}

std::string FatalErrorPattern(const std::string& sMessage, const std::string& sSourceFile) {
    return sPattern("Fatal error: ", sMessage, sSourceFile);
}

std::string FatalFileErrorPattern(const std::string& sDataFile, const std::string& sSourceFile) {
    return sPattern("Fatal data file error: ", sDataFile, sSourceFile);
}

// Keeps the previous hook together with its context, as the destructor must restore both. The
// object's own address is the hook's context, so it must stay in place while installed.
ReportCapture::ReportCapture() { m_pfnOld = TovikSetReportHook(&ReportCapture::sHook, this, &m_pOldContext); }

ReportCapture::~ReportCapture() { TovikSetReportHook(m_pfnOld, m_pOldContext, nullptr); }

void ReportCapture::sHook(TOVIK_REPORT_KIND eKind, const char* szText, const char* szFile, int nLine,
                          void* pContext) {
    auto* ptSelf = static_cast<ReportCapture*>(pContext);
    // Texts are copied into the report, so it does not depend on the caller's buffers. Null
    // becomes an empty string because std::string cannot be built from a null pointer. The
    // previous hook is not called, so a nested capture keeps its reports from the outer one.
    ptSelf->m_vReports.push_back(Report{eKind, szText ? szText : "", szFile ? szFile : "", nLine});
}

std::vector<Report> ReportCapture::OfKind(TOVIK_REPORT_KIND eKind) const {
    std::vector<Report> vOut;
    for (const Report& tReport : m_vReports) {
        if (tReport.eKind == eKind) {
            vOut.push_back(tReport);
        }
    }
    return vOut;
}

std::string ReportCapture::Traces() const {
    std::string sOut;
    for (const Report& tReport : m_vReports) {
        if (tReport.eKind == TOVIK_REPORT_TRACE) {
            sOut += tReport.sText;
        }
    }
    return sOut;
}

namespace {
// The clock functions take no context argument, so they find the object through this pointer; only
// one FakeClock can be in use at a time.
FakeClock* sgptFakeClock = nullptr;
uint32_t sFakeTicks() { return sgptFakeClock->dwTickCount; }
uint64_t sFakeCounter() {
    uint64_t qwValue = sgptFakeClock->qwPerformanceCounter;
    // The step is added after the value is taken: from 0 with a step of 10 the readings are 0, 10,
    // 20.
    sgptFakeClock->qwPerformanceCounter += sgptFakeClock->qwPerformanceCounterStep;
    return qwValue;
}
int64_t sFakeTime() { return sgptFakeClock->nTime; }
void sFakeLocalTime(PLATFORM_SYSTEMTIME_STRUCT* ptTime) { *ptTime = sgptFakeClock->tLocalTime; }
}  // namespace

FakeClock::FakeClock() {
    sgptFakeClock = this;
    PLATFORM_CLOCK_STRUCT tClock{sFakeTicks, sFakeCounter, sFakeTime, sFakeLocalTime};
    PlatformSetClock(&tClock);
}

FakeClock::~FakeClock() {
    // Uninstalled before the pointer is cleared, since a reading in between would go through null.
    PlatformSetClock(nullptr);
    sgptFakeClock = nullptr;
}

ScopedPool::ScopedPool(const char* szName) : m_hPool(TovikPoolCreate(szName)) {}

ScopedPool::~ScopedPool() {
    // Non-fatal, so a leak fails the test but the pool is still destroyed.
    EXPECT_EQ(TovikPoolGetLiveBlocks(m_hPool), 0u) << "the pool still holds blocks";
    TovikPoolDestroy(m_hPool);
}

std::string GeneratedDataRoot() {
    const char* szRoot = std::getenv("QUORL_TEST_DATA");
    // A variable that is set but empty counts as unset, and the folder fixed at build time is
    // used.
    if (szRoot && *szRoot) {
        return szRoot;
    }
    return QUORL_TEST_DATA_DIR;
}

ScopedMount::ScopedMount(const std::string& sFolder, int nPriority) {
    EXPECT_NE(ZarvelArchiveOpen(sFolder.c_str(), nPriority, 2, &m_hArchive), 0)
        << "cannot mount " << sFolder;
}

ScopedMount::~ScopedMount() {
    // The handle is still null if the mount failed and left it untouched.
    if (m_hArchive) {
        ZarvelArchiveClose(m_hArchive);
    }
}

ScopedStrings::ScopedStrings() {
    EXPECT_EQ(QuorlLangLoad(QUORLLANG_DEFAULT_PATH), 1) << "cannot load the string table";
}

ScopedStrings::~ScopedStrings() { QuorlLangUnload(); }

ScratchFolder::ScratchFolder() {
    std::string sBase = ::testing::TempDir();
    if (sBase.empty() || sBase.back() != '/') {
        sBase += "/";
    }
    std::string sTemplate = sBase + "quorl-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer with its own
    // terminating zero.
    std::vector<char> vBuffer(sTemplate.begin(), sTemplate.end());
    vBuffer.push_back(0);
    char* szMade = mkdtemp(vBuffer.data());
    EXPECT_NE(szMade, nullptr);
    m_sPath = szMade ? szMade : sTemplate;
}

ScratchFolder::~ScratchFolder() {
    std::error_code tError;
    // The overload with an error code reports failure without throwing, which matters in a
    // destructor.
    std::filesystem::remove_all(m_sPath, tError);
}

void ScratchFolder::MakeFolder(const std::string& sRelative) const {
    std::filesystem::create_directories(m_sPath + "/" + sRelative);
}

void ScratchFolder::Write(const std::string& sRelative, const std::string& sContent) const {
    std::filesystem::path tPath(m_sPath + "/" + sRelative);
    std::filesystem::create_directories(tPath.parent_path());
    // Binary mode keeps the bytes as given, and an existing file is replaced. The stream closes on
    // return, so the file can be read right after the call.
    std::ofstream tOut(tPath, std::ios::binary);
    tOut.write(sContent.data(), static_cast<std::streamsize>(sContent.size()));
}

char* MakeTableBuffer(const std::string& sText, bool bZeroSpare) {
    // A text of 200 bytes gets a block of 1000. No terminator is added after the text, so without
    // bZeroSpare the bytes from 200 on hold whatever the allocator left there.
    auto* pBuffer = static_cast<char*>(TovikAlloc(sText.size() + 800, __FILE__, __LINE__, 0));
    std::memcpy(pBuffer, sText.data(), sText.size());
    if (bZeroSpare) {
        std::memset(pBuffer + sText.size(), 0, 800);
    }
    return pBuffer;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadHostFile(const std::string& sPath) {
    std::ifstream tIn(sPath, std::ios::binary);
    std::ostringstream tOut;
    tOut << tIn.rdbuf();
    return tOut.str();
}

}  // namespace quorltest
