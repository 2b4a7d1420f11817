/*
 * Reads whole data files into memory, mounts archives and supplies small text helpers. Both
 * whole-file readers open by path, take the size through sWholeFileSize, read through
 * ArchiveReadFileData and close the file again; a failure on the way ends the process instead of
 * being returned. Mounting is the gentler half: ArchiveOpen tries several places and reports 0
 * when none works, and ArchiveOpenWithRetry repeats it for as long as its callback agrees. An
 * ARCHIVE_STRUCT made there is given back through ArchiveClose.
 */
#include "SRC/Archive.h"

#include <cstring>

namespace {

constexpr const char* sgszSourceFile = "SRC\\Archive";

/* Priority and flags with which the archive opener mounts. */
constexpr int ARCHIVE_PRIORITY = 1000;
constexpr uint32_t ARCHIVE_FLAGS = 2;
// Added to the usual flags when the caller passes bAsk: 2 | 1 = 3.
constexpr uint32_t ARCHIVE_FLAG_ASK = 1;
constexpr uint32_t ARCHIVE_RETRY_SLEEP_MS = 100;

// For callers that hold only an open handle: the name for the report is recovered from the handle
// itself. nLine is the caller's own line, so the report points at the failed operation and not at
// this helper.
void sFatalFileErrorForHandle(HTOVIKFILE hFile, int nLine) {
    char szName[PLATFORM_MAX_PATH];
    ZarvelFileGetName(hFile, szName, sizeof(szName));
    TovikFatalFileError(3, szName, sgszSourceFile, nLine);
    PlatformExitProcess(-1);
}

/* The size of a whole file to be read into memory. Sizes are 32-bit here,
 * so a file of 4 GB or more is refused naming it, rather than read as its
 * size less whole multiples of 4 GB. */
uint32_t sWholeFileSize(HARCHIVE hArchive, HTOVIKFILE hFile) {
    uint32_t dwHigh = 0;
    uint32_t dwSize = ArchiveGetFileSize(hArchive, hFile, &dwHigh);
    // A file of 4 GB plus 10 bytes would give dwSize 10 and dwHigh 1. One of exactly 4 GB has a
    // low half of 0 and is already stopped inside ArchiveGetFileSize.
    if (dwHigh != 0) {
        sFatalFileErrorForHandle(hFile, __LINE__);
    }
    return dwSize;
}

// Writes to hArchive only after a successful mount, so a failed try leaves it as it was and
// ArchiveOpen can go on to the next place.
bool sTryOpen(HARCHIVE hArchive, const char* szPath, uint32_t dwFlags) {
    HZARVELARCHIVE hPlatform = nullptr;
    if (!ZarvelArchiveOpen(szPath, ARCHIVE_PRIORITY, dwFlags, &hPlatform)) {
        return false;
    }
    hArchive->hArchive = hPlatform;
    ZarvelStrCopy(hArchive->szPath, szPath, sizeof(hArchive->szPath));
    return true;
}

}  // namespace

extern "C" {

void* ArchiveReadFile(HARCHIVE hArchive, const char* szPath, uint32_t* pdwSize, const char* szFile,
                      int nLine) {
    HTOVIKFILE hFile = nullptr;
    if (!TovikFileOpen(szPath, &hFile)) {
        TOVIK_FATAL_FILE_ERROR(szPath);
    }
    uint32_t dwSize = sWholeFileSize(hArchive, hFile);
    // The size is widened before the addition, so that with a 64-bit size_t a file just under 4 GB
    // does not wrap to a tiny buffer. szFile and nLine are the caller's, not this function's.
    void* pBuffer = TovikAlloc(static_cast<size_t>(dwSize) + ARCHIVE_SPARE_BYTES, szFile, nLine, 0);
    if (!pBuffer) {
        /* No caller can go on without the file; the report names it, since
         * a file too large for memory is as likely as a host short of it. */
        TovikFileClose(hFile);
        char szMessage[PLATFORM_MAX_PATH + 64];
        TovikFormat(szMessage, sizeof(szMessage), "Out of memory reading the data file %s.\n", szPath);
        TOVIK_FATAL_ERROR(szMessage);
    }
    ArchiveReadFileData(hArchive, hFile, pBuffer, dwSize);
    TovikFileClose(hFile);
    // The size is optional and leaves out the spare bytes: a file of 1000 bytes reports 1000
    // although 1800 were allocated.
    if (pdwSize) {
        *pdwSize = dwSize;
    }
    return pBuffer;
}

uint32_t ArchiveGetFileSize(HARCHIVE /*hArchive*/, HTOVIKFILE hFile, uint32_t* pdwHigh) {
    TOVIK_ASSERT(hFile);
    uint32_t dwSize = TovikFileGetSize(hFile, pdwHigh);
    // An empty file counts as a failure here, so callers never see a size of 0.
    if (dwSize == 0) {
        sFatalFileErrorForHandle(hFile, __LINE__);
    }
    return dwSize;
}

void ArchiveReadFileData(HARCHIVE /*hArchive*/, HTOVIKFILE hFile, void* pBuffer, uint32_t dwBytesToRead) {
    TOVIK_ASSERT(hFile);
    uint32_t dwBytes = 0;
    if (!TovikFileRead(hFile, pBuffer, dwBytesToRead, &dwBytes, 0, 0)) {
        sFatalFileErrorForHandle(hFile, __LINE__);
    }
    // A short read can succeed with fewer bytes, which would leave the rest of the buffer
    // unfilled; the count must match exactly.
    TOVIK_ASSERT(dwBytesToRead == dwBytes);
}

uint32_t ArchiveSetFilePointer(HARCHIVE /*hArchive*/, HTOVIKFILE hFile, int32_t nDistance, int32_t* pnHigh,
                               uint32_t dwMethod) {
    TOVIK_ASSERT(hFile);
    uint32_t dwPosition = TovikFileSeek(hFile, nDistance, pnHigh, dwMethod);
    if (dwPosition == TOVIK_INVALID_POSITION) {
        sFatalFileErrorForHandle(hFile, __LINE__);
    }
    return dwPosition;
}

uint32_t ArchiveReadFileInto(HARCHIVE hArchive, const char* szPath, void* pBuffer, uint32_t dwDestSize) {
    HTOVIKFILE hFile = nullptr;
    if (!TovikFileOpen(szPath, &hFile)) {
        TOVIK_FATAL_FILE_ERROR(szPath);
    }
    uint32_t dwSize = sWholeFileSize(hArchive, hFile);
    // Has to come before the read, since ArchiveReadFileData is told the file's size and knows
    // nothing of the buffer's. Unlike ArchiveReadFile, this reader asks for no spare bytes.
    TOVIK_ASSERT_TEXT(dwDestSize >= ArchiveGetFileSize(hArchive, hFile, NULL),
                      "dwDestSize >= ArchiveGetFileSize( hArchive, hFile, NULL )");
    ArchiveReadFileData(hArchive, hFile, pBuffer, dwSize);
    TovikFileClose(hFile);
    return dwSize;
}

HARCHIVE ArchiveOpenWithRetry(const char* szName, int bAsk, ARCHIVE_RETRY_CALLBACK pfnRetry) {
    auto* hArchive = static_cast<HARCHIVE>(TovikAlloc(sizeof(ARCHIVE_STRUCT), __FILE__, __LINE__, 0));
    TOVIK_ASSERT(hArchive);
    // Set before the first try because sTryOpen fills these fields only on success.
    hArchive->hArchive = nullptr;
    hArchive->szPath[0] = 0;
    for (;;) {
        if (ArchiveOpen(hArchive, szName, bAsk)) {
            return hArchive;
        }
        // Without a callback there is one attempt only. With one, the callback is asked after each
        // failure, and its 0 ends the loop.
        if (!pfnRetry || !pfnRetry()) {
            // Nothing is mounted at this point, so freeing the structure is enough.
            TovikFree(hArchive, __FILE__, __LINE__, 0);
            return nullptr;
        }
        PlatformSleep(ARCHIVE_RETRY_SLEEP_MS);
    }
}

// Tries the name as given, then beside the module, then on the disc drives, and stops at the first
// that mounts. A return of 0 leaves hArchive unchanged and still the caller's to free.
int ArchiveOpen(HARCHIVE hArchive, const char* szName, int bAsk) {
    TOVIK_ASSERT(hArchive);
    TOVIK_ASSERT(szName);
    const uint32_t dwFlags = bAsk ? (ARCHIVE_FLAGS | ARCHIVE_FLAG_ASK) : ARCHIVE_FLAGS;
    if (sTryOpen(hArchive, szName, dwFlags)) {
        return 1;
    }

    /* Beside the running module. */
    char szPath[PLATFORM_MAX_PATH];
    // The address of this function tells the platform which module is meant.
    if (PlatformGetModuleFileName(reinterpret_cast<const void*>(&ArchiveOpen), szPath, sizeof(szPath))) {
        StringPathCutAtLastSlash(szPath);
        ZarvelStrAppend(szPath, szName, sizeof(szPath));
        if (sTryOpen(hArchive, szPath, dwFlags)) {
            return 1;
        }
    }

    /* At the root of each disc drive, in the system's order. */
    char szDrives[PLATFORM_MAX_PATH];
    PlatformGetLogicalDriveStrings(sizeof(szDrives), szDrives);
    const char* szNameOnDisc = szName;
    // A drive string such as "D:\" already ends in a backslash, so leading ones in the name are
    // dropped to avoid doubling it.
    while (*szNameOnDisc == '\\') {
        ++szNameOnDisc;
    }
    // The drives lie one after another, each with its own terminator, and an empty string ends the
    // list. "D:\" has length 3, so the step to the next one is 4.
    for (const char* szDrive = szDrives; *szDrive; szDrive += std::strlen(szDrive) + 1) {
        if (PlatformGetDriveType(szDrive) != PLATFORM_DRIVE_CDROM) {
            continue;
        }
        ZarvelStrCopy(szPath, szDrive, sizeof(szPath));
        ZarvelStrAppend(szPath, szNameOnDisc, sizeof(szPath));
        // Uses the plain flags, not dwFlags: the ask flag is left out for discs even when bAsk is
        // set.
        if (sTryOpen(hArchive, szPath, ARCHIVE_FLAGS)) {
            return 1;
        }
    }
    return 0;
}

void ArchiveClose(HARCHIVE hArchive) {
    if (!hArchive) {
        return;
    }
    // The platform archive is closed first, as its handle is stored in the structure freed below.
    // A structure that never mounted anything has none to close.
    if (hArchive->hArchive) {
        ZarvelArchiveClose(hArchive->hArchive);
    }
    TovikFree(hArchive, __FILE__, __LINE__, 0);
}

uint32_t StringLength(const char* szText) {
    uint32_t nLength = 0;
    while (szText[nLength]) {
        ++nLength;
    }
    return nLength;
}

int StringIsEqual(const char* szA, const char* szB) { return std::strcmp(szA, szB) == 0; }

int StringIsDigit(char c) { return c >= '0' && c <= '9'; }

// Exactly these four characters separate words for the helpers below; a vertical tab or form feed
// counts as text.
int StringIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// No sign or leading blank is accepted, and on failure both outputs keep their values. "42 x" goes
// through 4 to 42 and leaves the text at " x". Values past 32 bits wrap, so "4294967297" gives 1.
int StringReadUnsigned(const char** pszText, uint32_t* pdwValue) {
    const char* p = *pszText;
    if (!StringIsDigit(*p)) {
        return 0;
    }
    uint32_t dwValue = 0;
    while (StringIsDigit(*p)) {
        dwValue = dwValue * 10u + static_cast<uint32_t>(*p - '0');
        ++p;
    }
    *pdwValue = dwValue;
    *pszText = p;
    return 1;
}

const char* StringSkipBlanks(const char* szText) {
    while (*szText && StringIsBlank(*szText)) {
        ++szText;
    }
    return szText;
}

const char* StringCopyToBlank(char* szDest, const char* szSource, uint32_t nDestSize) {
    uint32_t i = 0;
    while (*szSource && !StringIsBlank(*szSource)) {
        // Keeps one byte for the terminator. A word that is too long is cut, but the source still
        // advances to its end, so the next word is found correctly: "hello" into 4 bytes stores
        // "hel" and returns the position after "hello".
        if (i + 1 < nDestSize) {
            szDest[i++] = *szSource;
        }
        ++szSource;
    }
    if (nDestSize) {
        szDest[i] = 0;
    }
    return szSource;
}

const char* StringFindLastChar(const char* szText, char c) { return std::strrchr(szText, c); }

void StringPathCutAtLastSlash(char* szPath) {
    char* szSlash = std::strrchr(szPath, '\\');
    if (szSlash) {
        // The backslash itself stays, so a file name can be appended directly, as ArchiveOpen
        // does.
        szSlash[1] = 0;
    }
}

const char* StringPathGetFileName(const char* szPath) {
    const char* szSlash = std::strrchr(szPath, '\\');
    return szSlash ? szSlash + 1 : szPath;
}

void StringPathRemoveTrailingSlash(char* szPath) {
    size_t nLength = std::strlen(szPath);
    // The length test keeps an empty path from indexing before its start. One backslash is removed
    // at most.
    if (nLength && szPath[nLength - 1] == '\\') {
        szPath[nLength - 1] = 0;
    }
}

}  // extern "C"
