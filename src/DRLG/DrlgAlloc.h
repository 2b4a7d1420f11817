/* Zeroed pool blocks for the generator and the room layer: every record they
 * keep starts zeroed, and a block that cannot be had ends the process, since
 * no caller can go on without it. */
#ifndef QUORL_DRLG_DRLGALLOC_H
#define QUORL_DRLG_DRLGALLOC_H

#include <cstring>

#include "Platform/Platform.h"
#include "Platform/Tovik.h"

inline void* DrlgAllocZeroed(HMEMPOOL hMemPool, size_t nSize, const char* szSourceFile, int nLine) {
    void* pBlock = TovikPoolAlloc(hMemPool, nSize, szSourceFile, nLine, 0);
    if (!pBlock) {
        TovikFatalAssert("pBlock", szSourceFile, nLine);
        PlatformExitProcess(-1);
    }
    std::memset(pBlock, 0, nSize);
    return pBlock;
}

/* Frees a block; null is allowed. */
inline void DrlgFreeBlock(HMEMPOOL hMemPool, void* pBlock, const char* szSourceFile, int nLine) {
    if (pBlock) {
        TovikPoolFree(hMemPool, pBlock, szSourceFile, nLine, 0);
    }
}

#endif
