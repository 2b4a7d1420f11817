/*
 * The preset file cache: every parsed preset map file (lvlprest files and
 * lvlsub substitution files) once per process, shared by every game, level
 * and room that uses it, with a reference count.
 *
 * Games on different threads share the cache. The list is walked, linked,
 * unlinked and parsed into only under a lock; counts change with
 * interlocked operations, and a file's memory is freed after the lock is
 * left, once its entry is unlinked. The lock is gptSubsFilesCS, which the
 * level tables create when level files are loaded on demand; without it
 * (every file was loaded at start) the cache takes a lock of its own, so
 * that a miss on a game's thread is still safe.
 */
#ifndef QUORL_DRLG_DRLGPRESETCACHE_H
#define QUORL_DRLG_DRLGPRESETCACHE_H

#include <stdint.h>

#include "DRLG/DrlgPresetFile.h"
#include "Platform/Platform.h"
#include "SRC/Archive.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The lock-timing slot of every cache operation. */
#define DRLG_PRESET_CACHE_LOCK_TIMER 851

/* One cached file. */
typedef struct DRLG_FILE_CACHE_STRUCT {
    char szName[PLATFORM_MAX_PATH]; /* as the caller passed it; compared case and all */
    volatile int32_t nRefCount;     /* changed only with interlocked operations */
    DRLG_PRESET_FILE_STRUCT* ptFile;
    struct DRLG_FILE_CACHE_STRUCT* ptNext;
} DRLG_FILE_CACHE_STRUCT;

/* The lock of the cache, made and deleted by the substitution table's load
 * and free (allocated, then initialised), or null. */
extern PLATFORM_CRITSECT_STRUCT* gptSubsFilesCS;

/* The cache's list, newest first. Read it only while no other thread can
 * use the cache. */
extern DRLG_FILE_CACHE_STRUCT* gptPresetFileCache;

/* Sets *pptFile to the cached file of that name, loading and parsing it on
 * first use; each call takes one reference. A name that does not fit an
 * entry, or a file that cannot be read, ends the process with a fatal
 * data-file error naming it. */
void DrlgPresetGetFile(DRLG_PRESET_FILE_STRUCT** pptFile, HARCHIVE hArchive, const char* szFile);

/* Drops one reference to *pptFile. The last one frees the file and sets
 * *pptFile to null; any other leaves *pptFile as it was, so a caller that
 * is done with the file clears its own copy. Null, or a file the cache does
 * not hold, changes nothing. */
void DrlgPresetReleaseFile(DRLG_PRESET_FILE_STRUCT** pptFile);

#ifdef __cplusplus
}
#endif

#endif
