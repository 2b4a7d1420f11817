#include "FuzzHarness.h"

#include <dlfcn.h>
#include <ftw.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/Platform.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"
#include "SRC/Archive.h"

namespace {

/* A fatal report on its way back to RunInput. */
struct FATAL_REPORT {
    TOVIK_REPORT_KIND eKind;
    std::string sText;
    std::string sFile;
    int nLine;
};

/* The readers' stated checks of file content: a fatal assertion with one of
 * these texts is how the library answers a broken data file. */
const std::set<std::string> sgsStatedChecks = {
    /* the text-table reader */
    "*data == SYM_EOL",
    "file->nCellCount <= EXCELMAXCELLS",
    "nMemHgt > 0",
    "nColumns <= EXCELMAXCELLS", /* header cells and missing columns beyond the column map */
    /* row counts and cells the level tables check */
    "NUM_LEVEL_IDS == nSize",
    "nPortalIndex < sgnPortalLevels",
    "nSize == NUM_PRESET_DEFS",
    "nSize == NUM_WARP_TYPES",
    "sgptTileSubs[ii].nType >= 0",
    "sgpptSubsFiles[ii]->nClusters",
    "ii < NUM_LEVEL_TYPES",
    "ii < NUM_BASE_TILES",
    "ptSubs[ii].nCelNum",
    /* item stat costs */
    "nSize == NUM_STATS",
    /* the item modifier tables: a property code the mod-code table lacks */
    "fFound",
    /* the direction field grid */
    "dwSize >= FIELD_HEADER_SIZE",
    "nCells > 0 && nCells <= INT32_MAX",
    "dwSize >= FIELD_HEADER_SIZE + nCells",
    "pbCodes[ii] <= FIELD_CODE_CENTER",
    /* saved and sent player records, text lists and guilds */
    "pHistory[0] == 0 || pHistory[0] == 0x101",
    "pMsgList->bCount <= MAX_TEXT_LIST_NODES",
    "ptGR->bMembers <= MAX_GUILD_MEMBERS",
    "wTotalSize <= GUILD_POST_BUFFER_SIZE",
    /* the character, skill and experience tables */
    "nRows >= NUM_CHAR_CLASSES",
    "nLoadedValue < MAX_SKILL_RESTRICTED_STATES",
    "nLevel >= nMaxLevel",
    "nLevel < MAX_CHAR_TEMPLATE_LEVELS",
    "nMaxLevel >= 0 && nMaxLevel + 1 < nRows",
    "nSize == NUM_DIFFICULTY_LEVELS",
    /* the monster classes */
    "nSize == NUM_MONSTERCLASS",
    /* the animation data: a record name longer than its 8 bytes */
    "StringLength((LPCTSTR)pdwName2) <= 8",
};

/* Findings that are known and being fixed elsewhere: the source file and text
 * of the report they end in. Once a fix lands, the report changes to an
 * expected one and its entry here is dead; remove it then. None is open
 * now; an entry looks like
 *   {TOVIK_REPORT_FATAL_ASSERT, "<source file>", "<report text>", "<what the input does>", false}. */
struct KNOWN_FINDING {
    TOVIK_REPORT_KIND eKind;
    const char* szFile;
    const char* szText;
    const char* szWhat;
    bool bSeen;
};
std::vector<KNOWN_FINDING> sgvKnownFindings = {};

/* ---- The platform library's own operations ---------------------------------- */

template <typename FN>
FN sReal(const char* szName) {
    void* pfn = dlsym(RTLD_NEXT, szName);
    if (!pfn) {
        std::fprintf(stderr, "fuzz harness: no platform operation %s\n", szName);
        std::abort();
    }
    return reinterpret_cast<FN>(pfn);
}

#define REAL(name) \
    static const auto sgpfnReal = sReal<decltype(&name)>(#name); \
    sgpfnReal

/* ---- What the current input holds ------------------------------------------- */

struct BLOCK_INFO {
    HMEMPOOL hPool;
    bool bFileBlock;
    const char* szFile;
    int nLine;
    size_t nSize;
};

bool sgbTracking = false;
bool sgbCatchFatal = false;
std::unordered_map<void*, BLOCK_INFO> sgmBlocks;
std::unordered_set<HTOVIKFILE> sgsFiles;
std::unordered_map<PLATFORM_CRITSECT_STRUCT*, int> sgmLockDepth;
/* Whole-file buffers whose spare bytes are poisoned, with their sizes. */
std::unordered_map<void*, size_t> sgmPoisoned;
thread_local bool sgbInTimedLock = false;

bool sgbVerbose = false;
bool sgbStrict = false;
std::string sgsDataDir;
std::string sgsScratchDir;
std::string sgsLastFatal;

void sNoteAlloc(void* pBlock, HMEMPOOL hPool, bool bFileBlock, const char* szFile, int nLine, size_t nSize) {
    if (sgbTracking && pBlock) {
        sgmBlocks[pBlock] = BLOCK_INFO{hPool, bFileBlock, szFile, nLine, nSize};
    }
}

void sNoteFree(void* pBlock) {
    if (!pBlock) {
        return;
    }
    sgmBlocks.erase(pBlock);
    auto it = sgmPoisoned.find(pBlock);
    if (it != sgmPoisoned.end()) {
        ASAN_UNPOISON_MEMORY_REGION(pBlock, it->second);
        sgmPoisoned.erase(it);
    }
}

/* A whole-file buffer holds the file and ARCHIVE_SPARE_BYTES behind it, of
 * which a reader may look at the first 10 (the text-table reader's final
 * "Expansion" test); the rest is poisoned so that a reader running past its
 * data is caught even though the bytes are allocated. Only the archive
 * reader asks the whole-file allocator for that much in the readers. */
constexpr size_t READER_SLACK = 10;
void sPoisonSpare(void* pBlock, size_t nSize) {
    if (!pBlock || nSize < ARCHIVE_SPARE_BYTES) {
        return;
    }
    const size_t nData = nSize - ARCHIVE_SPARE_BYTES;
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(pBlock) + nData + READER_SLACK,
                              ARCHIVE_SPARE_BYTES - READER_SLACK);
    sgmPoisoned[pBlock] = nSize;
}

void sPrintReport(const char* szWhat, const FATAL_REPORT& tReport) {
    std::fprintf(stderr, "%s: kind %d \"%s\" at %s:%d\n", szWhat, static_cast<int>(tReport.eKind),
                 tReport.sText.c_str(), tReport.sFile.c_str(), tReport.nLine);
}

void sHook(TOVIK_REPORT_KIND eKind, const char* szText, const char* szFile, int nLine, void* /*pContext*/) {
    if (eKind == TOVIK_REPORT_TRACE || eKind == TOVIK_REPORT_ASSERT_WARN) {
        if (sgbVerbose) {
            std::fprintf(stderr, "report %d: %s (%s:%d)\n", static_cast<int>(eKind), szText, szFile ? szFile : "",
                         nLine);
        }
        return;
    }
    FATAL_REPORT tReport{eKind, szText ? szText : "", szFile ? szFile : "", nLine};
    if (!sgbCatchFatal) {
        /* Outside an input: the data set itself is broken, or the harness is. */
        sPrintReport("fatal report outside an input", tReport);
        std::abort();
    }
    throw tReport;
}

/* ---- Judging a fatal report ------------------------------------------------- */

enum VERDICT { VERDICT_EXPECTED, VERDICT_KNOWN, VERDICT_FINDING };

VERDICT sJudge(const FATAL_REPORT& tReport) {
    /* A data-file error must name the file. */
    if (tReport.eKind == TOVIK_REPORT_FATAL_FILE_ERROR && !tReport.sText.empty()) {
        return VERDICT_EXPECTED;
    }
    if (tReport.eKind == TOVIK_REPORT_FATAL_ASSERT && sgsStatedChecks.count(tReport.sText)) {
        return VERDICT_EXPECTED;
    }
    for (KNOWN_FINDING& tKnown : sgvKnownFindings) {
        if (tReport.eKind == tKnown.eKind && tReport.sFile == tKnown.szFile && tReport.sText == tKnown.szText) {
            if (sgbStrict) {
                return VERDICT_FINDING;
            }
            if (!tKnown.bSeen) {
                tKnown.bSeen = true;
                std::fprintf(stderr, "fuzz harness: known finding (%s): \"%s\" at %s:%d; let pass\n", tKnown.szWhat,
                             tReport.sText.c_str(), tReport.sFile.c_str(), tReport.nLine);
            }
            return VERDICT_KNOWN;
        }
    }
    return VERDICT_FINDING;
}

/* ---- Releasing what an input left ------------------------------------------- */

void sLeaveLocks() {
    auto mLocks = sgmLockDepth;
    for (auto& [ptLock, nDepth] : mLocks) {
        for (; nDepth > 0; --nDepth) {
            PlatformLeaveCriticalSection(ptLock);
        }
    }
}

void sCloseFiles() {
    auto sFiles = sgsFiles;
    for (HTOVIKFILE hFile : sFiles) {
        TovikFileClose(hFile);
    }
}

void sFreeBlocks() {
    auto mBlocks = sgmBlocks;
    for (auto& [pBlock, tInfo] : mBlocks) {
        if (tInfo.bFileBlock) {
            TovikFree(pBlock, "fuzz harness", __LINE__, 0);
        } else {
            TovikPoolFree(tInfo.hPool, pBlock, "fuzz harness", __LINE__, 0);
        }
    }
}

/* After a normal end nothing of the input's may be left. */
void sCheckNothingLeft() {
    size_t nLocks = 0;
    for (auto& [ptLock, nDepth] : sgmLockDepth) {
        if (nDepth > 0) {
            ++nLocks;
        }
    }
    if (sgmBlocks.empty() && sgsFiles.empty() && nLocks == 0) {
        return;
    }
    std::fprintf(stderr, "fuzz harness: the input ended normally but left %zu blocks, %zu open files, %zu locks\n",
                 sgmBlocks.size(), sgsFiles.size(), nLocks);
    for (auto& [pBlock, tInfo] : sgmBlocks) {
        std::fprintf(stderr, "  block of %zu bytes from %s:%d\n", tInfo.nSize, tInfo.szFile ? tInfo.szFile : "",
                     tInfo.nLine);
    }
    for (HTOVIKFILE hFile : sgsFiles) {
        std::fprintf(stderr, "  open file %s\n", TovikFileGetPath(hFile));
    }
    fuzzharness::Finding("leak on the normal path");
}

void sBeginTracking() {
    sgmBlocks.clear();
    sgsFiles.clear();
    sgmLockDepth.clear();
    sgbTracking = true;
}

void sEndTracking() {
    sgbTracking = false;
    sgmBlocks.clear();
    sgsFiles.clear();
    sgmLockDepth.clear();
}

/* ---- Files ------------------------------------------------------------------ */

std::string sHostPath(const char* szGamePath) {
    std::string sPath = sgsScratchDir;
    sPath += '/';
    for (const char* pc = szGamePath; *pc; ++pc) {
        sPath += *pc == '\\' ? '/' : *pc;
    }
    return sPath;
}

void sMakeParents(const std::string& sPath) {
    for (size_t nPos = sgsScratchDir.size() + 1; (nPos = sPath.find('/', nPos)) != std::string::npos; ++nPos) {
        mkdir(sPath.substr(0, nPos).c_str(), 0700);
    }
}

int sRemoveEntry(const char* szPath, const struct stat* /*ptStat*/, int /*nFlag*/, struct FTW* /*ptFtw*/) {
    return remove(szPath);
}

void sRemoveScratch() {
    if (!sgsScratchDir.empty()) {
        nftw(sgsScratchDir.c_str(), sRemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
}

}  // namespace

/* ---- The operations the harness stands in for ------------------------------- */

extern "C" {

void* TovikAlloc(size_t nSize, const char* szFile, int nLine, int nUnused) {
    REAL(TovikAlloc);
    void* pBlock = sgpfnReal(nSize, szFile, nLine, nUnused);
    sNoteAlloc(pBlock, nullptr, true, szFile, nLine, nSize);
    sPoisonSpare(pBlock, nSize);
    return pBlock;
}

void TovikFree(void* pBlock, const char* szFile, int nLine, int nUnused) {
    REAL(TovikFree);
    sNoteFree(pBlock);
    sgpfnReal(pBlock, szFile, nLine, nUnused);
}

void* TovikPoolAlloc(HMEMPOOL hPool, size_t nSize, const char* szFile, int nLine, int nUnused) {
    REAL(TovikPoolAlloc);
    void* pBlock = sgpfnReal(hPool, nSize, szFile, nLine, nUnused);
    sNoteAlloc(pBlock, hPool, false, szFile, nLine, nSize);
    return pBlock;
}

void TovikPoolFree(HMEMPOOL hPool, void* pBlock, const char* szFile, int nLine, int nUnused) {
    REAL(TovikPoolFree);
    sNoteFree(pBlock);
    sgpfnReal(hPool, pBlock, szFile, nLine, nUnused);
}

void* TovikPoolRealloc(HMEMPOOL hPool, void* pBlock, size_t nSize, const char* szFile, int nLine, int nUnused) {
    REAL(TovikPoolRealloc);
    /* A block that was there before the input stays outside its account. */
    const bool bTracked = !pBlock || sgmBlocks.count(pBlock);
    void* pNew = sgpfnReal(hPool, pBlock, nSize, szFile, nLine, nUnused);
    if (pNew) {
        if (pBlock) {
            sNoteFree(pBlock);
        }
        if (bTracked) {
            sNoteAlloc(pNew, hPool, false, szFile, nLine, nSize);
        } else {
            sgmBlocks.erase(pNew);
        }
    }
    return pNew;
}

int TovikFileOpen(const char* szPath, HTOVIKFILE* phFile) {
    REAL(TovikFileOpen);
    int bOpened = sgpfnReal(szPath, phFile);
    if (bOpened && phFile && *phFile && sgbTracking) {
        sgsFiles.insert(*phFile);
    }
    return bOpened;
}

void TovikFileClose(HTOVIKFILE hFile) {
    REAL(TovikFileClose);
    sgsFiles.erase(hFile);
    sgpfnReal(hFile);
}

/* Lock timing is left out: the harness enters the lock itself, so that one
 * entry counts once whichever way the platform library calls inside. */
void TovikEnterTimedLock(PLATFORM_CRITSECT_STRUCT* ptLock, uint32_t /*nTimerSlot*/) {
    sgbInTimedLock = true;
    PlatformEnterCriticalSection(ptLock);
    sgbInTimedLock = false;
}

void PlatformEnterCriticalSection(PLATFORM_CRITSECT_STRUCT* ptLock) {
    REAL(PlatformEnterCriticalSection);
    sgpfnReal(ptLock);
    if (sgbTracking) {
        ++sgmLockDepth[ptLock];
    }
}

void PlatformLeaveCriticalSection(PLATFORM_CRITSECT_STRUCT* ptLock) {
    REAL(PlatformLeaveCriticalSection);
    if (sgbTracking) {
        auto it = sgmLockDepth.find(ptLock);
        if (it != sgmLockDepth.end()) {
            --it->second;
        }
    }
    sgpfnReal(ptLock);
}

void PlatformDeleteCriticalSection(PLATFORM_CRITSECT_STRUCT* ptLock) {
    REAL(PlatformDeleteCriticalSection);
    sgmLockDepth.erase(ptLock);
    sgpfnReal(ptLock);
}

}  // extern "C"

namespace fuzzharness {

void Init() {
    sgbVerbose = std::getenv("QUORL_FUZZ_VERBOSE") && std::strcmp(std::getenv("QUORL_FUZZ_VERBOSE"), "1") == 0;
    sgbStrict = std::getenv("QUORL_FUZZ_STRICT") && std::strcmp(std::getenv("QUORL_FUZZ_STRICT"), "1") == 0;
    const char* szData = std::getenv("QUORL_FUZZ_DATA");
    sgsDataDir = szData && *szData ? szData : QUORL_FUZZ_DATA_DIR;

    TovikSetReportHook(sHook, nullptr, nullptr);
    /* New blocks are not zeroed: a reader that counts on zeroes shows. */
    TovikSetAllocFill(0xA5);

    char szScratch[] = "/tmp/quorl-fuzz-XXXXXX";
    if (!mkdtemp(szScratch)) {
        std::perror("fuzz harness: mkdtemp");
        std::abort();
    }
    sgsScratchDir = szScratch;
    std::atexit(sRemoveScratch);
    __sanitizer_set_death_callback(sRemoveScratch);

    HZARVELARCHIVE hData = nullptr;
    HZARVELARCHIVE hScratch = nullptr;
    if (!ZarvelArchiveOpen(sgsDataDir.c_str(), 1000, 2, &hData)) {
        std::fprintf(stderr, "fuzz harness: cannot mount the data set %s (QUORL_FUZZ_DATA)\n", sgsDataDir.c_str());
        std::abort();
    }
    if (!ZarvelArchiveOpen(sgsScratchDir.c_str(), 2000, 2, &hScratch)) {
        std::fprintf(stderr, "fuzz harness: cannot mount %s\n", sgsScratchDir.c_str());
        std::abort();
    }
    /* The string table, as a host loads it before the tables. */
    QuorlLangLoad(QUORLLANG_DEFAULT_PATH);
}

const std::string& DataDir() { return sgsDataDir; }

void WriteScratchFile(const char* szGamePath, const uint8_t* pData, size_t nSize) {
    const std::string sPath = sHostPath(szGamePath);
    sMakeParents(sPath);
    FILE* pFile = std::fopen(sPath.c_str(), "wb");
    if (!pFile || (nSize && std::fwrite(pData, 1, nSize, pFile) != nSize) || std::fclose(pFile) != 0) {
        std::perror("fuzz harness: writing a scratch file");
        std::abort();
    }
}

void RemoveScratchFile(const char* szGamePath) { unlink(sHostPath(szGamePath).c_str()); }

std::vector<uint8_t> ReadDataFile(const char* szGamePath) {
    char szHost[4096];
    if (!ZarvelArchiveResolvePath(szGamePath, szHost, sizeof(szHost))) {
        return {};
    }
    std::ifstream tIn(szHost, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(tIn), std::istreambuf_iterator<char>());
}

bool RunInput(const std::function<void()>& fnRun, const std::function<void()>& fnCleanup) {
    sBeginTracking();
    std::optional<FATAL_REPORT> tReport;
    sgbCatchFatal = true;
    try {
        fnRun();
    } catch (const FATAL_REPORT& tCaught) {
        tReport = tCaught;
    }
    sgbCatchFatal = false;
    sgsLastFatal = tReport ? tReport->sText : std::string();
    if (!tReport) {
        sCheckNothingLeft();
        sEndTracking();
        return true;
    }
    if (sgbVerbose) {
        sPrintReport("fatal report", *tReport);
    }
    const VERDICT eVerdict = sJudge(*tReport);
    if (eVerdict == VERDICT_FINDING) {
        sPrintReport("fuzz harness: unexpected fatal report", *tReport);
        Finding("a fatal report that no broken data file may cause");
    }
    sLeaveLocks();
    sCloseFiles();
    sgbCatchFatal = true;
    try {
        fnCleanup();
    } catch (const FATAL_REPORT& tCaught) {
        sPrintReport("fuzz harness: cleanup stopped", tCaught);
        sPrintReport("  after", *tReport);
        Finding("cleanup after an expected fatal report stopped");
    }
    sgbCatchFatal = false;
    sFreeBlocks();
    sEndTracking();
    return false;
}

const std::string& LastFatalText() { return sgsLastFatal; }

bool LetKnownFindingPass(const char* szWhat) {
    if (sgbStrict) {
        return false;
    }
    static std::set<std::string> s_sSeen;
    if (s_sSeen.insert(szWhat).second) {
        std::fprintf(stderr, "fuzz harness: known finding (%s); let pass\n", szWhat);
    }
    return true;
}

void Finding(const char* szFormat, ...) {
    sRemoveScratch();
    std::fputs("fuzz finding: ", stderr);
    va_list args;
    va_start(args, szFormat);
    std::vfprintf(stderr, szFormat, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

bool SeedMode() {
    const char* szOut = std::getenv("QUORL_FUZZ_SEEDS_OUT");
    return szOut && *szOut;
}

void WriteSeed(const std::string& sName, const std::vector<uint8_t>& vBytes) {
    const std::string sPath = std::string(std::getenv("QUORL_FUZZ_SEEDS_OUT")) + "/" + sName;
    FILE* pFile = std::fopen(sPath.c_str(), "wb");
    if (!pFile || (!vBytes.empty() && std::fwrite(vBytes.data(), 1, vBytes.size(), pFile) != vBytes.size()) ||
        std::fclose(pFile) != 0) {
        std::perror("fuzz harness: writing a seed");
        std::abort();
    }
}

void FinishSeeds() {
    std::fflush(stdout);
    std::exit(0);
}

}  // namespace fuzzharness

/* Defaults for every fuzz target. Allocations above 256 MB fail (return
 * null) instead of ending the run, so that a reader asked for a huge block
 * by its file meets its own allocation check; the sanitizers stop at the
 * first fault. */
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=256:detect_leaks=1:abort_on_error=1";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
