/*
 * Operating-system services the library was written against (process exit,
 * critical sections, interlocked counts, clocks, the module's path, sleeping,
 * the drive list, code-pointer tests), as one small layer.
 *
 * Clocks can be replaced for tests: PlatformSetClock installs functions that
 * answer the tick count, the performance counter, the calendar time and the
 * local time; a null member keeps the system's answer.
 */
#ifndef QUORL_PLATFORM_PLATFORM_H
#define QUORL_PLATFORM_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PLATFORM_MAX_PATH 260

/* Ends the process with the given exit code (exit(-1) is status 255). */
__attribute__((noreturn)) void PlatformExitProcess(int nExitCode);

/* A recursive lock, as a Windows critical section is. The storage is opaque;
 * it must be initialised before use and deleted after. */
typedef struct PLATFORM_CRITSECT_STRUCT {
    uint64_t aqwStorage[8];
    int fInitialised;
} PLATFORM_CRITSECT_STRUCT;

void PlatformInitCriticalSection(PLATFORM_CRITSECT_STRUCT* ptLock);
void PlatformDeleteCriticalSection(PLATFORM_CRITSECT_STRUCT* ptLock);
void PlatformEnterCriticalSection(PLATFORM_CRITSECT_STRUCT* ptLock);
void PlatformLeaveCriticalSection(PLATFORM_CRITSECT_STRUCT* ptLock);

/* Interlocked counts: return the new value. */
int32_t PlatformInterlockedIncrement(volatile int32_t* pnValue);
int32_t PlatformInterlockedDecrement(volatile int32_t* pnValue);

/* The local time, as the game's calendar record. */
typedef struct PLATFORM_SYSTEMTIME_STRUCT {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
} PLATFORM_SYSTEMTIME_STRUCT;

/* Milliseconds since an arbitrary start, wrapping at 2^32. */
uint32_t PlatformGetTickCount(void);
/* A monotonic counter and its frequency (ticks a second). */
uint64_t PlatformQueryPerformanceCounter(void);
uint64_t PlatformQueryPerformanceFrequency(void);
/* Calendar seconds since 1 January 1970 UTC. */
int64_t PlatformTime(void);
void PlatformGetLocalTime(PLATFORM_SYSTEMTIME_STRUCT* ptTime);

typedef struct PLATFORM_CLOCK_STRUCT {
    uint32_t (*pfnGetTickCount)(void);
    uint64_t (*pfnQueryPerformanceCounter)(void);
    int64_t (*pfnTime)(void);
    void (*pfnGetLocalTime)(PLATFORM_SYSTEMTIME_STRUCT* ptTime);
} PLATFORM_CLOCK_STRUCT;

/* Installs replacement clocks (null restores the system's). */
void PlatformSetClock(const PLATFORM_CLOCK_STRUCT* ptClock);

void PlatformSleep(uint32_t dwMilliseconds);

/* The path of the object that holds pAddress, with "\" separators as the
 * game's code expects; returns its length, 0 on failure. */
uint32_t PlatformGetModuleFileName(const void* pAddress, char* szBuffer, uint32_t nBufferSize);

/* Drive roots as a list of zero-terminated strings ended by an empty one.
 * There are no drive letters here: the list is always empty. */
uint32_t PlatformGetLogicalDriveStrings(uint32_t nBufferSize, char* szBuffer);
#define PLATFORM_DRIVE_CDROM 5
uint32_t PlatformGetDriveType(const char* szRoot);

/* Non-zero unless pfn lies in an executable segment of a loaded object
 * (null, data, heap and stack addresses are all bad). */
int PlatformIsBadCodePtr(const void* pfn);

#ifdef __cplusplus
}
#endif

#endif
