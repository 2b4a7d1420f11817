#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <mutex>
#include <new>
#include <unordered_set>

#include "Platform/Tovik.h"

/* Every block carries a header in front of it that links it into its
 * owner's list of live blocks, so a pool can say what it still holds and
 * where each block was allocated. A set of every live block lets a free or
 * realloc recognise a pointer that is not one (foreign, or freed already)
 * before it reads the header in front of it.
 *
 * Acts on different threads allocate all the time, each from its own pool:
 * every list has its own lock and its own set, so that a thread that frees
 * into its own pool touches nothing another thread uses. Only a pointer
 * that its list does not hold (about to end the process) is looked for in
 * every other list, to tell a block of another owner from a foreign one. */

namespace {

constexpr const char* sgszSourceFile = "Tovik\\Memory";

struct BLOCK_HEADER;

/* The set of a list's live blocks: open addressing over a power-of-two
 * table of pointers (null marks a free slot), probed linearly, at most
 * half full, an entry removed by moving the entries behind it back into
 * the gap. Every allocation and free goes through it, so it allocates
 * nothing per block, unlike a node-based set. Its own table comes from the
 * C heap, not from the pools it keeps. */
struct LIVE_SET {
    const void** ppSlots = nullptr;
    size_t nMask = 0; /* slots - 1; no table while 0 */
    size_t nCount = 0;

    LIVE_SET() = default;
    LIVE_SET(const LIVE_SET&) = delete;
    LIVE_SET& operator=(const LIVE_SET&) = delete;
    ~LIVE_SET() {
        std::free(ppSlots);
        ppSlots = nullptr;
        nMask = 0;
        nCount = 0;
    }

    size_t Home(const void* p) const {
        /* Blocks are 16-byte aligned: their low bits say nothing. */
        const uint64_t qwKey = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p) >> 4);
        return static_cast<size_t>((qwKey * 0x9E3779B97F4A7C15u) >> 20) & nMask;
    }

    bool Contains(const void* p) const {
        if (!ppSlots) {
            return false;
        }
        for (size_t i = Home(p);; i = (i + 1) & nMask) {
            if (ppSlots[i] == p) {
                return true;
            }
            if (!ppSlots[i]) {
                return false;
            }
        }
    }

    /* False when the table could not grow (nothing changed then). */
    bool Insert(const void* p) {
        if ((nCount + 1) * 2 > nMask + 1 && !Grow()) {
            return false;
        }
        size_t i = Home(p);
        while (ppSlots[i]) {
            i = (i + 1) & nMask;
        }
        ppSlots[i] = p;
        ++nCount;
        return true;
    }

    bool Erase(const void* p) {
        if (!ppSlots) {
            return false;
        }
        size_t i = Home(p);
        while (ppSlots[i] != p) {
            if (!ppSlots[i]) {
                return false;
            }
            i = (i + 1) & nMask;
        }
        /* Close the gap: an entry further on moves back into it unless its
         * home lies cyclically after the gap and up to the entry. */
        for (size_t j = (i + 1) & nMask; ppSlots[j]; j = (j + 1) & nMask) {
            const size_t nHome = Home(ppSlots[j]);
            if (((j - nHome) & nMask) >= ((j - i) & nMask)) {
                ppSlots[i] = ppSlots[j];
                i = j;
            }
        }
        ppSlots[i] = nullptr;
        --nCount;
        return true;
    }

    bool Grow() {
        const size_t nSlots = nMask ? (nMask + 1) * 2 : 64;
        auto** ppNew = static_cast<const void**>(std::calloc(nSlots, sizeof(const void*)));
        if (!ppNew) {
            return false;
        }
        const void** ppOld = ppSlots;
        const size_t nOldSlots = ppOld ? nMask + 1 : 0;
        ppSlots = ppNew;
        nMask = nSlots - 1;
        for (size_t k = 0; k < nOldSlots; ++k) {
            if (ppOld[k]) {
                size_t i = Home(ppOld[k]);
                while (ppSlots[i]) {
                    i = (i + 1) & nMask;
                }
                ppSlots[i] = ppOld[k];
            }
        }
        std::free(ppOld);
        return true;
    }
};

struct BLOCK_LIST {
    std::mutex tLock; /* over the links, the count and the set */
    BLOCK_HEADER* ptFirst = nullptr;
    BLOCK_HEADER* ptLast = nullptr;
    uint32_t dwLive = 0;
    LIVE_SET tLive;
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

BLOCK_LIST sgtNoPoolBlocks;
BLOCK_LIST sgtFileBlocks;
/* The pools' lists, for the owner search of a block that its list does not
 * hold; made on first use and never destroyed. Under sgPoolsLock, which is
 * taken before any list's lock. */
std::mutex sgPoolsLock;
std::unordered_set<BLOCK_LIST*>& sPoolLists() {
    static auto* sgpsLists = new std::unordered_set<BLOCK_LIST*>();
    return *sgpsLists;
}
std::atomic<int> sgnFillByte{-1};
/* The allocation failures a test asked for, under sgFailLock; the count is
 * read without it first, so that no allocation takes the lock while no
 * failure is asked for. */
std::mutex sgFailLock;
uint32_t sgnFailSkip = 0;
std::atomic<uint32_t> sgnFailCount{0};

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

bool sShouldFail() {
    if (sgnFailCount.load(std::memory_order_acquire) == 0) {
        return false;
    }
    std::lock_guard<std::mutex> tGuard(sgFailLock);
    if (sgnFailCount.load(std::memory_order_relaxed) == 0) {
        return false;
    }
    if (sgnFailSkip > 0) {
        --sgnFailSkip;
        return false;
    }
    sgnFailCount.fetch_sub(1, std::memory_order_relaxed);
    return true;
}

BLOCK_HEADER* sHeaderOf(void* pBlock) { return static_cast<BLOCK_HEADER*>(pBlock) - 1; }

enum BLOCK_CHECK { BLOCK_OK, BLOCK_FOREIGN, BLOCK_WRONG_OWNER };

/* For a block that ptList does not hold: another list's, or none's. Takes
 * the pools' lock and then each other list's lock in turn. */
BLOCK_CHECK sClassifyStranger(const BLOCK_LIST* ptList, const void* pBlock) {
    auto sHolds = [pBlock](BLOCK_LIST* ptOther) {
        std::lock_guard<std::mutex> tGuard(ptOther->tLock);
        return ptOther->tLive.Contains(pBlock);
    };
    std::lock_guard<std::mutex> tGuard(sgPoolsLock);
    for (BLOCK_LIST* ptOther : {&sgtNoPoolBlocks, &sgtFileBlocks}) {
        if (ptOther != ptList && sHolds(ptOther)) {
            return BLOCK_WRONG_OWNER;
        }
    }
    for (BLOCK_LIST* ptOther : sPoolLists()) {
        if (ptOther != ptList && sHolds(ptOther)) {
            return BLOCK_WRONG_OWNER;
        }
    }
    return BLOCK_FOREIGN;
}

/* Freeing a foreign block, a block twice, or into the wrong pool would
 * corrupt the lists: stop at once instead. Called without a lock held, so
 * that whatever runs while the process ends can still free. */
void sAssertBlock(BLOCK_CHECK eCheck) {
    TOVIK_ASSERT_TEXT(eCheck != BLOCK_FOREIGN, "block allocated by this allocator");
    TOVIK_ASSERT_TEXT(eCheck != BLOCK_WRONG_OWNER, "block freed into the pool it came from");
}

void* sAlloc(BLOCK_LIST* ptList, size_t nSize, const char* szFile, int nLine) {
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
    ptBlock->ptList = ptList;
    int nFillByte = sgnFillByte.load(std::memory_order_relaxed);
    if (nFillByte >= 0) {
        std::memset(ptBlock + 1, nFillByte, nSize);
    }
    std::lock_guard<std::mutex> tGuard(ptList->tLock);
    if (!ptList->tLive.Insert(ptBlock + 1)) {
        std::free(ptBlock);
        return nullptr;
    }
    sLink(ptList, ptBlock);
    return ptBlock + 1;
}

void sFree(BLOCK_LIST* ptList, void* pBlock) {
    if (!pBlock) {
        return;
    }
    bool bHeld;
    {
        std::lock_guard<std::mutex> tGuard(ptList->tLock);
        bHeld = ptList->tLive.Erase(pBlock);
        if (bHeld) {
            sUnlink(sHeaderOf(pBlock));
        }
    }
    if (bHeld) {
        std::free(sHeaderOf(pBlock));
        return;
    }
    sAssertBlock(sClassifyStranger(ptList, pBlock));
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
    BLOCK_LIST* ptList = sListOf(hPool);
    bool bHeld;
    {
        std::lock_guard<std::mutex> tGuard(ptList->tLock);
        bHeld = ptList->tLive.Contains(pBlock);
        if (bHeld) {
            nOldSize = sHeaderOf(pBlock)->nSize;
        }
    }
    if (!bHeld) {
        sAssertBlock(sClassifyStranger(ptList, pBlock));
    }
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
    std::lock_guard<std::mutex> tGuard(sgPoolsLock);
    sPoolLists().insert(&ptPool->tBlocks);
    return ptPool;
}

void TovikPoolDestroy(HMEMPOOL hPool) {
    if (!hPool) {
        return;
    }
    for (;;) {
        BLOCK_HEADER* ptBlock;
        {
            std::lock_guard<std::mutex> tGuard(hPool->tBlocks.tLock);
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
    {
        std::lock_guard<std::mutex> tGuard(sgPoolsLock);
        sPoolLists().erase(&hPool->tBlocks);
    }
    delete hPool;
}

uint32_t TovikPoolGetLiveBlocks(HMEMPOOL hPool) {
    BLOCK_LIST* ptList = sListOf(hPool);
    std::lock_guard<std::mutex> tGuard(ptList->tLock);
    return ptList->dwLive;
}

uint32_t TovikGetLiveFileBlocks(void) {
    std::lock_guard<std::mutex> tGuard(sgtFileBlocks.tLock);
    return sgtFileBlocks.dwLive;
}

void TovikVisitLiveBlocks(HMEMPOOL hPool, int bFileBlocks, TOVIK_BLOCK_VISIT pfnVisit,
                          void* pContext) {
    BLOCK_LIST* ptList = bFileBlocks ? &sgtFileBlocks : sListOf(hPool);
    std::lock_guard<std::mutex> tGuard(ptList->tLock);
    for (BLOCK_HEADER* ptBlock = ptList->ptFirst; ptBlock; ptBlock = ptBlock->ptNext) {
        pfnVisit(ptBlock->szFile, ptBlock->nLine, ptBlock->nSize, pContext);
    }
}

void TovikSetAllocFill(int nFillByte) {
    sgnFillByte.store(nFillByte < 0 ? -1 : (nFillByte & 0xFF), std::memory_order_relaxed);
}

void TovikFailAllocations(uint32_t nSkip, uint32_t nCount) {
    std::lock_guard<std::mutex> tGuard(sgFailLock);
    sgnFailSkip = nSkip;
    sgnFailCount.store(nCount, std::memory_order_release);
}

}  // extern "C"
