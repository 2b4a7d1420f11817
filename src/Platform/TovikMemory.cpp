#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "Platform/Tovik.h"

/* Every block carries a header in front of it that links it into its
 * owner's list of live blocks, so a pool can say what it still holds and
 * where each block was allocated. A set of every live block lets a free or
 * realloc recognise a pointer that is not one (foreign, or freed already)
 * before it reads the header in front of it. */

namespace {

constexpr const char* sgszSourceFile = "Tovik\\Memory";

struct BLOCK_HEADER;

struct BLOCK_LIST {
    BLOCK_HEADER* ptFirst = nullptr;
    BLOCK_HEADER* ptLast = nullptr;
    uint32_t dwLive = 0;
};

struct alignas(16) BLOCK_HEADER {
    BLOCK_HEADER* ptPrev;
    BLOCK_HEADER* ptNext;
    BLOCK_LIST* ptList;
    const char* szFile;
    size_t nSize;
    int nLine;
};

}  // namespace

struct TOVIK_MEMPOOL_STRUCT {
    BLOCK_LIST tBlocks;
    char szName[64];
};

namespace {

std::mutex sgLock;
/* Made on first use and never destroyed, so blocks can be allocated while
 * the process starts and freed while it ends. */
std::unordered_set<const void*>& sLiveBlocks() {
    static auto* sgpsLiveBlocks = new std::unordered_set<const void*>();
    return *sgpsLiveBlocks;
}
BLOCK_LIST sgtNoPoolBlocks;
BLOCK_LIST sgtFileBlocks;
int sgnFillByte = -1;
uint32_t sgnFailSkip = 0;
uint32_t sgnFailCount = 0;

BLOCK_LIST* sListOf(HMEMPOOL hPool) { return hPool ? &hPool->tBlocks : &sgtNoPoolBlocks; }

void sLink(BLOCK_LIST* ptList, BLOCK_HEADER* ptBlock) {
    ptBlock->ptList = ptList;
    ptBlock->ptNext = nullptr;
    ptBlock->ptPrev = ptList->ptLast;
    if (ptList->ptLast) {
        ptList->ptLast->ptNext = ptBlock;
    } else {
        ptList->ptFirst = ptBlock;
    }
    ptList->ptLast = ptBlock;
    ++ptList->dwLive;
}

void sUnlink(BLOCK_HEADER* ptBlock) {
    BLOCK_LIST* ptList = ptBlock->ptList;
    if (ptBlock->ptPrev) {
        ptBlock->ptPrev->ptNext = ptBlock->ptNext;
    } else {
        ptList->ptFirst = ptBlock->ptNext;
    }
    if (ptBlock->ptNext) {
        ptBlock->ptNext->ptPrev = ptBlock->ptPrev;
    } else {
        ptList->ptLast = ptBlock->ptPrev;
    }
    --ptList->dwLive;
    ptBlock->ptList = nullptr;
}

/* Called under sgLock. */
bool sShouldFail() {
    if (sgnFailCount == 0) {
        return false;
    }
    if (sgnFailSkip > 0) {
        --sgnFailSkip;
        return false;
    }
    --sgnFailCount;
    return true;
}

BLOCK_HEADER* sHeaderOf(void* pBlock) { return static_cast<BLOCK_HEADER*>(pBlock) - 1; }

enum BLOCK_CHECK { BLOCK_OK, BLOCK_FOREIGN, BLOCK_WRONG_OWNER };

/* Called under sgLock. */
BLOCK_CHECK sCheckBlock(const BLOCK_LIST* ptList, void* pBlock) {
    if (sLiveBlocks().count(pBlock) == 0) {
        return BLOCK_FOREIGN;
    }
    return sHeaderOf(pBlock)->ptList == ptList ? BLOCK_OK : BLOCK_WRONG_OWNER;
}

/* Freeing a foreign block, a block twice, or into the wrong pool would
 * corrupt the lists: stop at once instead. Called without sgLock, so that
 * whatever runs while the process ends can still free. */
void sAssertBlock(BLOCK_CHECK eCheck) {
    TOVIK_ASSERT_TEXT(eCheck != BLOCK_FOREIGN, "block allocated by this allocator");
    TOVIK_ASSERT_TEXT(eCheck != BLOCK_WRONG_OWNER, "block freed into the pool it came from");
}

void* sAlloc(BLOCK_LIST* ptList, size_t nSize, const char* szFile, int nLine) {
    std::lock_guard<std::mutex> tGuard(sgLock);
    if (sShouldFail()) {
        return nullptr;
    }
    if (nSize > SIZE_MAX - sizeof(BLOCK_HEADER)) {
        return nullptr;
    }
    auto* ptBlock = static_cast<BLOCK_HEADER*>(std::malloc(sizeof(BLOCK_HEADER) + nSize));
    if (!ptBlock) {
        return nullptr;
    }
    ptBlock->szFile = szFile;
    ptBlock->nLine = nLine;
    ptBlock->nSize = nSize;
    try {
        sLiveBlocks().insert(ptBlock + 1);
    } catch (const std::bad_alloc&) {
        std::free(ptBlock);
        return nullptr;
    }
    sLink(ptList, ptBlock);
    if (sgnFillByte >= 0) {
        std::memset(ptBlock + 1, sgnFillByte, nSize);
    }
    return ptBlock + 1;
}

void sFree(BLOCK_LIST* ptList, void* pBlock) {
    if (!pBlock) {
        return;
    }
    BLOCK_CHECK eCheck;
    {
        std::lock_guard<std::mutex> tGuard(sgLock);
        eCheck = sCheckBlock(ptList, pBlock);
        if (eCheck == BLOCK_OK) {
            BLOCK_HEADER* ptBlock = sHeaderOf(pBlock);
            sLiveBlocks().erase(pBlock);
            sUnlink(ptBlock);
            std::free(ptBlock);
        }
    }
    sAssertBlock(eCheck);
}

}  // namespace

extern "C" {

void* TovikPoolAlloc(HMEMPOOL hPool, size_t nSize, const char* szFile, int nLine, int /*nUnused*/) {
    return sAlloc(sListOf(hPool), nSize, szFile, nLine);
}

void TovikPoolFree(HMEMPOOL hPool, void* pBlock, const char* /*szFile*/, int /*nLine*/,
                   int /*nUnused*/) {
    sFree(sListOf(hPool), pBlock);
}

void* TovikPoolRealloc(HMEMPOOL hPool, void* pBlock, size_t nSize, const char* szFile, int nLine,
                       int /*nUnused*/) {
    if (!pBlock) {
        return TovikPoolAlloc(hPool, nSize, szFile, nLine, 0);
    }
    size_t nOldSize = 0;
    BLOCK_CHECK eCheck;
    {
        std::lock_guard<std::mutex> tGuard(sgLock);
        eCheck = sCheckBlock(sListOf(hPool), pBlock);
        if (eCheck == BLOCK_OK) {
            nOldSize = sHeaderOf(pBlock)->nSize;
        }
    }
    sAssertBlock(eCheck);
    void* pNew = TovikPoolAlloc(hPool, nSize, szFile, nLine, 0);
    if (!pNew) {
        return nullptr; /* the old block stays valid, as with realloc */
    }
    std::memcpy(pNew, pBlock, nOldSize < nSize ? nOldSize : nSize);
    TovikPoolFree(hPool, pBlock, szFile, nLine, 0);
    return pNew;
}

void* TovikAlloc(size_t nSize, const char* szFile, int nLine, int /*nUnused*/) {
    return sAlloc(&sgtFileBlocks, nSize, szFile, nLine);
}

void TovikFree(void* pBlock, const char* /*szFile*/, int /*nLine*/, int /*nUnused*/) {
    sFree(&sgtFileBlocks, pBlock);
}

HMEMPOOL TovikPoolCreate(const char* szName) {
    auto* ptPool = new TOVIK_MEMPOOL_STRUCT();
    std::snprintf(ptPool->szName, sizeof(ptPool->szName), "%s", szName ? szName : "");
    return ptPool;
}

void TovikPoolDestroy(HMEMPOOL hPool) {
    if (!hPool) {
        return;
    }
    for (;;) {
        BLOCK_HEADER* ptBlock;
        {
            std::lock_guard<std::mutex> tGuard(sgLock);
            ptBlock = hPool->tBlocks.ptFirst;
        }
        if (!ptBlock) {
            break;
        }
        char szText[320];
        TovikFormat(szText, sizeof(szText), "pool %s still holds a block of %zu bytes from %s(%d)",
                    hPool->szName, ptBlock->nSize, ptBlock->szFile ? ptBlock->szFile : "?",
                    ptBlock->nLine);
        TovikAssertWarn(szText, sgszSourceFile, __LINE__);
        sFree(&hPool->tBlocks, ptBlock + 1);
    }
    delete hPool;
}

uint32_t TovikPoolGetLiveBlocks(HMEMPOOL hPool) {
    std::lock_guard<std::mutex> tGuard(sgLock);
    return sListOf(hPool)->dwLive;
}

uint32_t TovikGetLiveFileBlocks(void) {
    std::lock_guard<std::mutex> tGuard(sgLock);
    return sgtFileBlocks.dwLive;
}

void TovikVisitLiveBlocks(HMEMPOOL hPool, int bFileBlocks, TOVIK_BLOCK_VISIT pfnVisit,
                          void* pContext) {
    std::lock_guard<std::mutex> tGuard(sgLock);
    BLOCK_LIST* ptList = bFileBlocks ? &sgtFileBlocks : sListOf(hPool);
    for (BLOCK_HEADER* ptBlock = ptList->ptFirst; ptBlock; ptBlock = ptBlock->ptNext) {
        pfnVisit(ptBlock->szFile, ptBlock->nLine, ptBlock->nSize, pContext);
    }
}

void TovikSetAllocFill(int nFillByte) {
    std::lock_guard<std::mutex> tGuard(sgLock);
    sgnFillByte = nFillByte < 0 ? -1 : (nFillByte & 0xFF);
}

void TovikFailAllocations(uint32_t nSkip, uint32_t nCount) {
    std::lock_guard<std::mutex> tGuard(sgLock);
    sgnFailSkip = nSkip;
    sgnFailCount = nCount;
}

}  // extern "C"
