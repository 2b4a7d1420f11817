/*
 * Enters a lock and, while gfTimeCriticalSections is nonzero, adds the time spent waiting for it
 * to the caller's slot in gqwCriticalSectionTimer.
 */
#include "Platform/Tovik.h"

extern "C" {

int gfTimeCriticalSections = 0;
PLATFORM_CRITSECT_STRUCT gcsCriticalSectionTimer;
uint64_t gqwCriticalSectionTimer[TOVIK_NUM_LOCK_TIMERS];

void TovikEnterTimedLock(PLATFORM_CRITSECT_STRUCT* ptLock, uint32_t nTimerSlot) {
    if (!gfTimeCriticalSections) {
        PlatformEnterCriticalSection(ptLock);
        return;
    }
    uint64_t qwBefore = PlatformQueryPerformanceCounter();
    PlatformEnterCriticalSection(ptLock);
    uint64_t qwAfter = PlatformQueryPerformanceCounter();
    // Callers of different locks may add to the same slot, so the totals have their own lock,
    // taken while ptLock is already held.
    PlatformEnterCriticalSection(&gcsCriticalSectionTimer);
    if (nTimerSlot < TOVIK_NUM_LOCK_TIMERS) {
        gqwCriticalSectionTimer[nTimerSlot] += qwAfter - qwBefore;
    }
    PlatformLeaveCriticalSection(&gcsCriticalSectionTimer);
}

}  // extern "C"

namespace {
/* The timer lock exists for the whole life of the process. */
struct LOCK_TIMER_INIT {
    LOCK_TIMER_INIT() { PlatformInitCriticalSection(&gcsCriticalSectionTimer); }
};
LOCK_TIMER_INIT sgtLockTimerInit;
}  // namespace
