/*
 * Archive reading: whole data files into memory, by their fixed game paths.
 *
 * The archive handle that the host passes in is carried through every reader
 * but never reaches the file operations: files are opened by path, and the
 * file layer finds them in the mounted data folders. A null handle is
 * therefore valid everywhere.
 */
#ifndef QUORL_SRC_ARCHIVE_H
#define QUORL_SRC_ARCHIVE_H

#include <stdint.h>

#include "Platform/Platform.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Spare bytes behind every whole-file buffer. */
#define ARCHIVE_SPARE_BYTES 800u

typedef struct ARCHIVE_STRUCT {
    HZARVELARCHIVE hArchive;          /* the platform archive, or none */
    char szPath[PLATFORM_MAX_PATH];   /* the path it was opened under */
} ARCHIVE_STRUCT;

typedef ARCHIVE_STRUCT* HARCHIVE;

/* Asked after a failed attempt: non-zero to try again. */
typedef int (*ARCHIVE_RETRY_CALLBACK)(void);

/* A new TovikAlloc buffer of the file's size plus ARCHIVE_SPARE_BYTES holding
 * the whole file; the spare bytes are left as the allocator gives them. A
 * missing or empty file, a failed or short read, or no memory end the
 * process. */
void* ArchiveReadFile(HARCHIVE hArchive, const char* szPath, uint32_t* pdwSize,
                      const char* szFile, int nLine);
uint32_t ArchiveGetFileSize(HARCHIVE hArchive, HTOVIKFILE hFile, uint32_t* pdwHigh);
void ArchiveReadFileData(HARCHIVE hArchive, HTOVIKFILE hFile, void* pBuffer, uint32_t dwBytesToRead);
uint32_t ArchiveSetFilePointer(HARCHIVE hArchive, HTOVIKFILE hFile, int32_t nDistance, int32_t* pnHigh,
                               uint32_t dwMethod);
uint32_t ArchiveReadFileInto(HARCHIVE hArchive, const char* szPath, void* pBuffer, uint32_t dwDestSize);
HARCHIVE ArchiveOpenWithRetry(const char* szName, int bAsk, ARCHIVE_RETRY_CALLBACK pfnRetry);
int ArchiveOpen(HARCHIVE hArchive, const char* szName, int bAsk);
void ArchiveClose(HARCHIVE hArchive);

/* The module's string helpers. */
uint32_t StringLength(const char* szText);
int StringIsEqual(const char* szA, const char* szB);
int StringIsDigit(char c);
int StringIsBlank(char c);
/* Reads an unsigned decimal number at *pszText; succeeds only when the first
 * character is a digit, and moves *pszText past the digits. */
int StringReadUnsigned(const char** pszText, uint32_t* pdwValue);
const char* StringSkipBlanks(const char* szText);
/* Copies up to the first blank (or the end) into a buffer of nDestSize bytes,
 * always terminated; returns the position of that blank in the source. */
const char* StringCopyToBlank(char* szDest, const char* szSource, uint32_t nDestSize);
const char* StringFindLastChar(const char* szText, char c);
/* Cuts szPath just after its last "\" (nothing when there is none). */
void StringPathCutAtLastSlash(char* szPath);
/* The file name after the last "\" (the whole text when there is none). */
const char* StringPathGetFileName(const char* szPath);
void StringPathRemoveTrailingSlash(char* szPath);

#ifdef __cplusplus
}
#endif

#endif
