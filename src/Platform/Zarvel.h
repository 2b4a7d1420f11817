/*
 * Zarvel: strings, memory zeroing, file names and archives.
 *
 * Our own stand-in for the platform library. Comparisons ignore ASCII letter
 * case, and the hash is taken over the upper-cased bytes, so two texts that
 * compare equal always hash equal.
 *
 * An "archive" is a data folder of the host's file system. Mounting it with
 * ZarvelArchiveOpen makes the game paths below it readable through
 * TovikFileOpen; folders are searched from the highest priority down (the
 * most recently mounted first among equals).
 */
#ifndef QUORL_PLATFORM_ZARVEL_H
#define QUORL_PLATFORM_ZARVEL_H

#include <stddef.h>
#include <stdint.h>

#include "Platform/Tovik.h"

#ifdef __cplusplus
extern "C" {
#endif

void ZarvelMemZero(void* pBlock, size_t nBytes);
/* nUnused1 and nUnused2 are 0 in every call. */
uint32_t ZarvelStrHash(const char* szText, int nUnused1, int nUnused2);
/* 0 when equal (ignoring ASCII case) over at most nMax characters; otherwise
 * the sign of the first difference of the upper-cased bytes. */
int ZarvelStrCompare(const char* szA, const char* szB, uint32_t nMax);
int ZarvelStrCompareN(const char* szA, const char* szB, uint32_t nCount);
/* Copy and append into a destination of nDestSize bytes: always terminated,
 * cut when too long. Return the destination. */
char* ZarvelStrCopy(char* szDest, const char* szSource, size_t nDestSize);
char* ZarvelStrAppend(char* szDest, const char* szSource, size_t nDestSize);
/* Writes the open file's game path into szBuffer (nBufferSize bytes, always
 * terminated); returns non-zero on success. */
int ZarvelFileGetName(HTOVIKFILE hFile, char* szBuffer, uint32_t nBufferSize);

typedef struct ZARVEL_ARCHIVE_STRUCT* HZARVELARCHIVE;

/* Mounts the folder szPath; non-zero on success. dwFlags is kept but has no
 * effect here (bit 0, "ask for the disc", has nobody to ask). */
int ZarvelArchiveOpen(const char* szPath, int nPriority, uint32_t dwFlags,
                      HZARVELARCHIVE* phArchive);
int ZarvelArchiveClose(HZARVELARCHIVE hArchive);

/* Resolves a game path against the mounted folders. On success writes the
 * host path (nBufferSize bytes) and returns non-zero. Refuses absolute paths,
 * ".." components, anything that would land outside its folder and anything
 * that is not a regular file (a folder, a FIFO, a device), as it refuses a
 * missing file. */
int ZarvelArchiveResolvePath(const char* szGamePath, char* szHostPath, size_t nBufferSize);

#ifdef __cplusplus
}
#endif

#endif
