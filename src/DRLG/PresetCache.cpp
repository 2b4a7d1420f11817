#include "DRLG/DrlgPresetCache.h"

#include <cstring>

#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\PresetCache";

/* The lock the cache takes when the tables made none. It lives for the
 * whole life of the process. */
struct CACHE_LOCK {
    PLATFORM_CRITSECT_STRUCT tLock;
    CACHE_LOCK() { PlatformInitCriticalSection(&tLock); }
};

PLATFORM_CRITSECT_STRUCT* sEnterCache() {
    static CACHE_LOCK s_tOwnLock;
    PLATFORM_CRITSECT_STRUCT* ptLock = gptSubsFilesCS ? gptSubsFilesCS : &s_tOwnLock.tLock;
    TovikEnterTimedLock(ptLock, DRLG_PRESET_CACHE_LOCK_TIMER);
    return ptLock;
}

}  // namespace

extern "C" {

PLATFORM_CRITSECT_STRUCT* gptSubsFilesCS = nullptr;
DRLG_FILE_CACHE_STRUCT* gptPresetFileCache = nullptr;

void DrlgPresetGetFile(DRLG_PRESET_FILE_STRUCT** pptFile, HARCHIVE hArchive, const char* szFile) {
    TOVIK_ASSERT(pptFile);
    TOVIK_ASSERT(szFile);
    const size_t nLength = std::strlen(szFile);
    if (nLength >= PLATFORM_MAX_PATH) {
        TOVIK_FATAL_FILE_ERROR(szFile);
    }

    PLATFORM_CRITSECT_STRUCT* ptLock = sEnterCache();
    for (DRLG_FILE_CACHE_STRUCT* ptEntry = gptPresetFileCache; ptEntry; ptEntry = ptEntry->ptNext) {
        /* Byte by byte: names differing only in case are two files. */
        if (std::strcmp(ptEntry->szName, szFile) == 0) {
            PlatformInterlockedIncrement(&ptEntry->nRefCount);
            *pptFile = ptEntry->ptFile;
            PlatformLeaveCriticalSection(ptLock);
            return;
        }
    }

    auto* ptEntry =
        static_cast<DRLG_FILE_CACHE_STRUCT*>(TovikAlloc(sizeof(DRLG_FILE_CACHE_STRUCT), __FILE__, __LINE__, 0));
    auto* ptFile =
        static_cast<DRLG_PRESET_FILE_STRUCT*>(TovikAlloc(sizeof(DRLG_PRESET_FILE_STRUCT), __FILE__, __LINE__, 0));
    TOVIK_ASSERT(ptEntry);
    TOVIK_ASSERT(ptFile);
    std::memset(ptFile, 0, sizeof(*ptFile));
    *pptFile = ptFile;
    std::memcpy(ptEntry->szName, szFile, nLength + 1);
    ptEntry->nRefCount = 1;
    ptEntry->ptFile = ptFile;
    ptEntry->ptNext = gptPresetFileCache;
    gptPresetFileCache = ptEntry;
    DrlgPresetParseFile(ptFile, hArchive, szFile);
    PlatformLeaveCriticalSection(ptLock);
}

void DrlgPresetReleaseFile(DRLG_PRESET_FILE_STRUCT** pptFile) {
    if (!pptFile || !*pptFile) {
        return;
    }
    PLATFORM_CRITSECT_STRUCT* ptLock = sEnterCache();
    DRLG_FILE_CACHE_STRUCT** pptLink = &gptPresetFileCache;
    while (*pptLink && (*pptLink)->ptFile != *pptFile) {
        pptLink = &(*pptLink)->ptNext;
    }
    DRLG_FILE_CACHE_STRUCT* ptEntry = *pptLink;
    if (!ptEntry || PlatformInterlockedDecrement(&ptEntry->nRefCount) >= 1) {
        PlatformLeaveCriticalSection(ptLock);
        return;
    }
    *pptLink = ptEntry->ptNext;
    PlatformLeaveCriticalSection(ptLock);

    DrlgPresetFreeFileData(ptEntry->ptFile);
    TovikFree(ptEntry->ptFile, __FILE__, __LINE__, 0);
    TovikFree(ptEntry, __FILE__, __LINE__, 0);
    *pptFile = nullptr;
}

}  // extern "C"
