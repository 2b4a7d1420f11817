#include "DRLG/DrlgPresetCache.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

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

/* Beside the list, under the same lock: each entry by its name and by its
 * file, and the entry before it in the list, so that neither a get nor a
 * release walks the list (the level-file preload asks for every preset and
 * substitution file, and a walk per name made it quadratic). The list stays
 * what the library shows, newest first; only this file changes it and the
 * index together. The names are views of the entries' own names. */
struct CACHE_INDEX {
    std::unordered_map<std::string_view, DRLG_FILE_CACHE_STRUCT*> tByName;
    std::unordered_map<const DRLG_PRESET_FILE_STRUCT*, DRLG_FILE_CACHE_STRUCT*> tByFile;
    std::unordered_map<const DRLG_FILE_CACHE_STRUCT*, DRLG_FILE_CACHE_STRUCT*> tPrevious;
};

/* Made on first use and never destroyed, so that a release made while the
 * process ends still finds it. */
CACHE_INDEX& sIndex() {
    static CACHE_INDEX* s_ptIndex = new CACHE_INDEX;
    return *s_ptIndex;
}

void sLinkAtHead(DRLG_FILE_CACHE_STRUCT* ptEntry) {
    CACHE_INDEX& tIndex = sIndex();
    ptEntry->ptNext = gptPresetFileCache;
    if (gptPresetFileCache) {
        tIndex.tPrevious[gptPresetFileCache] = ptEntry;
    }
    gptPresetFileCache = ptEntry;
    tIndex.tPrevious[ptEntry] = nullptr;
    tIndex.tByName.emplace(std::string_view(ptEntry->szName), ptEntry);
    tIndex.tByFile.emplace(ptEntry->ptFile, ptEntry);
}

void sUnlink(DRLG_FILE_CACHE_STRUCT* ptEntry) {
    CACHE_INDEX& tIndex = sIndex();
    auto itPrevious = tIndex.tPrevious.find(ptEntry);
    DRLG_FILE_CACHE_STRUCT* ptPrevious = itPrevious->second;
    DRLG_FILE_CACHE_STRUCT* ptNext = ptEntry->ptNext;
    if (ptPrevious) {
        ptPrevious->ptNext = ptNext;
    } else {
        gptPresetFileCache = ptNext;
    }
    if (ptNext) {
        tIndex.tPrevious[ptNext] = ptPrevious;
    }
    tIndex.tPrevious.erase(itPrevious);
    tIndex.tByName.erase(std::string_view(ptEntry->szName));
    tIndex.tByFile.erase(ptEntry->ptFile);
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
    /* Byte by byte: names differing only in case are two files. */
    auto itFound = sIndex().tByName.find(std::string_view(szFile, nLength));
    if (itFound != sIndex().tByName.end()) {
        DRLG_FILE_CACHE_STRUCT* ptEntry = itFound->second;
        PlatformInterlockedIncrement(&ptEntry->nRefCount);
        *pptFile = ptEntry->ptFile;
        PlatformLeaveCriticalSection(ptLock);
        return;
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
    sLinkAtHead(ptEntry);
    DrlgPresetParseFile(ptFile, hArchive, szFile);
    PlatformLeaveCriticalSection(ptLock);
}

void DrlgPresetReleaseFile(DRLG_PRESET_FILE_STRUCT** pptFile) {
    if (!pptFile || !*pptFile) {
        return;
    }
    PLATFORM_CRITSECT_STRUCT* ptLock = sEnterCache();
    auto itFound = sIndex().tByFile.find(*pptFile);
    DRLG_FILE_CACHE_STRUCT* ptEntry = itFound != sIndex().tByFile.end() ? itFound->second : nullptr;
    if (!ptEntry || PlatformInterlockedDecrement(&ptEntry->nRefCount) >= 1) {
        PlatformLeaveCriticalSection(ptLock);
        return;
    }
    sUnlink(ptEntry);
    PlatformLeaveCriticalSection(ptLock);

    DrlgPresetFreeFileData(ptEntry->ptFile);
    TovikFree(ptEntry->ptFile, __FILE__, __LINE__, 0);
    TovikFree(ptEntry, __FILE__, __LINE__, 0);
    *pptFile = nullptr;
}

}  // extern "C"
