/*
 * Implements the platform layer on POSIX and ELF calls: process exit, recursive locks, atomic
 * counters, clocks, sleep, and queries about modules, drives and code addresses. The clock readers
 * first consult one shared replacement clock and fall back to the system for any callback it
 * leaves null. Locks live inside storage that the caller owns, so each must be initialised before
 * it is entered and deleted only once no thread holds it.
 */
#include "Platform/Platform.h"

#include <dlfcn.h>
#include <errno.h>
#include <link.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

static_assert(sizeof(std::recursive_mutex) <= sizeof(PLATFORM_CRITSECT_STRUCT::aqwStorage),
              "critical section storage too small");
static_assert(alignof(std::recursive_mutex) <= alignof(uint64_t),
              "critical section storage misaligned");

// Valid only between init and delete, while a mutex object really exists in the storage;
// std::launder makes the cast pointer refer to that object.
std::recursive_mutex* sGetMutex(PLATFORM_CRITSECT_STRUCT* ptLock) {
    return std::launder(reinterpret_cast<std::recursive_mutex*>(ptLock->aqwStorage));
}

// Null, or the address of sgtClockCopy; since the struct is copied, the caller's own need not
// outlive PlatformSetClock.
std::atomic<const PLATFORM_CLOCK_STRUCT*> sgptClock{nullptr};
PLATFORM_CLOCK_STRUCT sgtClockCopy;

uint64_t sMonotonicNanoseconds() {
    timespec tNow{};
    clock_gettime(CLOCK_MONOTONIC, &tNow);
    return static_cast<uint64_t>(tNow.tv_sec) * 1000000000ull + static_cast<uint64_t>(tNow.tv_nsec);
}

}  // namespace

extern "C" {

// std::exit runs atexit handlers and static destructors, so the streams are flushed before any of
// those can stall or abort.
void PlatformExitProcess(int nExitCode) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(nExitCode);
}

void PlatformInitCriticalSection(PLATFORM_CRITSECT_STRUCT* ptLock) {
    new (ptLock->aqwStorage) std::recursive_mutex();
    ptLock->fInitialised = 1;
}

// The flag makes a second delete harmless, and also a delete of a zero-filled lock that was never
// initialised.
void PlatformDeleteCriticalSection(PLATFORM_CRITSECT_STRUCT* ptLock) {
    if (!ptLock->fInitialised) {
        return;
    }
    sGetMutex(ptLock)->~recursive_mutex();
    ptLock->fInitialised = 0;
}

void PlatformEnterCriticalSection(PLATFORM_CRITSECT_STRUCT* ptLock) { sGetMutex(ptLock)->lock(); }

// Must run on the thread that entered, once for each enter, since the mutex is recursive.
void PlatformLeaveCriticalSection(PLATFORM_CRITSECT_STRUCT* ptLock) { sGetMutex(ptLock)->unlock(); }

int32_t PlatformInterlockedIncrement(volatile int32_t* pnValue) {
    return __atomic_add_fetch(pnValue, 1, __ATOMIC_SEQ_CST);
}

// Returns the value after the change, so with a reference count just one caller sees 0.
int32_t PlatformInterlockedDecrement(volatile int32_t* pnValue) {
    return __atomic_sub_fetch(pnValue, 1, __ATOMIC_SEQ_CST);
}

uint32_t PlatformGetTickCount(void) {
    const PLATFORM_CLOCK_STRUCT* ptClock = sgptClock.load();
    if (ptClock && ptClock->pfnGetTickCount) {
        return ptClock->pfnGetTickCount();
    }
    // Wraps after 2^32 ms, about 49.7 days; unsigned subtraction of two ticks still gives the
    // right interval across one wrap.
    return static_cast<uint32_t>(sMonotonicNanoseconds() / 1000000ull);
}

/* 10 MHz: fine enough for profiling, and the 32-bit tick totals that the
 * profiler prints last minutes rather than seconds before they wrap. */
uint64_t PlatformQueryPerformanceFrequency(void) { return 10000000ull; }

uint64_t PlatformQueryPerformanceCounter(void) {
    const PLATFORM_CLOCK_STRUCT* ptClock = sgptClock.load();
    if (ptClock && ptClock->pfnQueryPerformanceCounter) {
        return ptClock->pfnQueryPerformanceCounter();
    }
    // 100 ns per count matches the fixed 10 MHz frequency; a replacement counter is measured
    // against that same frequency.
    return sMonotonicNanoseconds() / 100ull;
}

int64_t PlatformTime(void) {
    const PLATFORM_CLOCK_STRUCT* ptClock = sgptClock.load();
    if (ptClock && ptClock->pfnTime) {
        return ptClock->pfnTime();
    }
    return static_cast<int64_t>(::time(nullptr));
}

void PlatformGetLocalTime(PLATFORM_SYSTEMTIME_STRUCT* ptTime) {
    const PLATFORM_CLOCK_STRUCT* ptClock = sgptClock.load();
    if (ptClock && ptClock->pfnGetLocalTime) {
        ptClock->pfnGetLocalTime(ptTime);
        return;
    }
    timespec tNow{};
    clock_gettime(CLOCK_REALTIME, &tNow);
    tm tLocal{};
    localtime_r(&tNow.tv_sec, &tLocal);
    // tm counts years from 1900 and months from 0: tm_year 100 and tm_mon 0 become 2000 and 1. The
    // weekday stays 0 for Sunday.
    ptTime->wYear = static_cast<uint16_t>(tLocal.tm_year + 1900);
    ptTime->wMonth = static_cast<uint16_t>(tLocal.tm_mon + 1);
    ptTime->wDayOfWeek = static_cast<uint16_t>(tLocal.tm_wday);
    ptTime->wDay = static_cast<uint16_t>(tLocal.tm_mday);
    ptTime->wHour = static_cast<uint16_t>(tLocal.tm_hour);
    ptTime->wMinute = static_cast<uint16_t>(tLocal.tm_min);
    ptTime->wSecond = static_cast<uint16_t>(tLocal.tm_sec);
    ptTime->wMilliseconds = static_cast<uint16_t>(tNow.tv_nsec / 1000000);
}

void PlatformSetClock(const PLATFORM_CLOCK_STRUCT* ptClock) {
    if (!ptClock) {
        sgptClock.store(nullptr);
        return;
    }
    /* Tests install and remove clocks between calls, never during one. */
    sgtClockCopy = *ptClock;
    sgptClock.store(&sgtClockCopy);
}

void PlatformSleep(uint32_t dwMilliseconds) {
    timespec tLeft{static_cast<time_t>(dwMilliseconds / 1000u),
                   static_cast<long>(dwMilliseconds % 1000u) * 1000000L};
    // A signal ends nanosleep early and leaves the remainder in tLeft, so the loop sleeps only
    // what is left; any other error ends it.
    while (nanosleep(&tLeft, &tLeft) != 0 && errno == EINTR) {
    }
}

uint32_t PlatformGetModuleFileName(const void* pAddress, char* szBuffer, uint32_t nBufferSize) {
    if (!szBuffer || nBufferSize == 0) {
        return 0;
    }
    szBuffer[0] = 0;
    Dl_info tInfo{};
    if (!dladdr(pAddress, &tInfo) || !tInfo.dli_fname) {
        return 0;
    }
    char szReal[4096];
    const char* szPath = realpath(tInfo.dli_fname, szReal) ? szReal : tInfo.dli_fname;
    size_t nLength = std::strlen(szPath);
    // The path must fit whole with its terminator: 10 characters need a buffer of 11. Otherwise
    // the result is 0 and an empty string, never a cut path.
    if (nLength + 1 > nBufferSize) {
        return 0;
    }
    // Running to nLength inclusive copies the terminator too; "/a/b.so" comes out as "\a\b.so".
    for (size_t i = 0; i <= nLength; ++i) {
        szBuffer[i] = szPath[i] == '/' ? '\\' : szPath[i];
    }
    return static_cast<uint32_t>(nLength);
}

uint32_t PlatformGetLogicalDriveStrings(uint32_t nBufferSize, char* szBuffer) {
    if (szBuffer && nBufferSize > 0) {
        szBuffer[0] = 0;
    }
    return 0;
}

uint32_t PlatformGetDriveType(const char* /*szRoot*/) { return 1; /* no root directory */ }

int PlatformIsBadCodePtr(const void* pfn) {
    if (!pfn) {
        return 1;
    }
    /* Good only inside an executable load segment of a loaded object: an
     * address in an object's data or read-only data is not code. */
    struct SEARCH {
        uintptr_t nAddress;
        bool bCode;
    } tSearch{reinterpret_cast<uintptr_t>(pfn), false};
    dl_iterate_phdr(
        [](dl_phdr_info* ptInfo, size_t /*nSize*/, void* pContext) -> int {
            auto* ptSearch = static_cast<SEARCH*>(pContext);
            for (ElfW(Half) i = 0; i < ptInfo->dlpi_phnum; ++i) {
                const ElfW(Phdr)& tHeader = ptInfo->dlpi_phdr[i];
                if (tHeader.p_type != PT_LOAD || !(tHeader.p_flags & PF_X)) {
                    continue;
                }
                uintptr_t nStart = ptInfo->dlpi_addr + tHeader.p_vaddr;
                // Subtracting after the lower bound check avoids overflow in start + size. With
                // start 0x1000 and size 0x200, 0x11FF is inside and 0x1200 is not.
                if (ptSearch->nAddress >= nStart && ptSearch->nAddress - nStart < tHeader.p_memsz) {
                    ptSearch->bCode = true;
                    // A nonzero return stops dl_iterate_phdr from visiting further objects.
                    return 1;
                }
            }
            return 0;
        },
        &tSearch);
    return tSearch.bCode ? 0 : 1;
}

}  // extern "C"
