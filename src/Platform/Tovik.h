/*
 * Tovik: reports, memory, data-file access, bit buffers, the text packer,
 * angles and the shared data items.
 *
 * This is our own small stand-in for the utility library that QuorlCommon
 * is written against. Every operation keeps the argument order the library's
 * callers use; the extra entry points at the end of each section (report
 * hook, pool creation and counting, allocation fill) are for the host and
 * the tests, which own pools and want to see what happened.
 *
 * Contract of the reports: each one is handed to the report hook (by default
 * a writer to stderr). A fatal report is always written to stderr as well,
 * and the reporting caller then ends the process with exit code -1
 * (PlatformExitProcess). The hook must not end the process itself.
 */
#ifndef QUORL_PLATFORM_TOVIK_H
#define QUORL_PLATFORM_TOVIK_H

#include <stddef.h>
#include <stdint.h>

#include "Platform/Platform.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Reports                                                                  */
/* ------------------------------------------------------------------------ */

typedef enum TOVIK_REPORT_KIND {
    TOVIK_REPORT_FATAL_ASSERT = 1,
    TOVIK_REPORT_ASSERT_WARN = 2,
    TOVIK_REPORT_FATAL_ERROR = 3,
    TOVIK_REPORT_FATAL_FILE_ERROR = 4,
    TOVIK_REPORT_TRACE = 5,
} TOVIK_REPORT_KIND;

/* szText is the expression, message, data-file name or trace text (never
 * null: an absent message becomes ""); szFile and nLine are the reporting
 * source file and line (null and 0 for traces). */
typedef void (*TOVIK_REPORT_HOOK)(TOVIK_REPORT_KIND eKind, const char* szText,
                                  const char* szFile, int nLine, void* pContext);

/* Installs a hook (null restores the stderr writer); returns the previous one
 * and, through ppOldContext when given, its context. */
TOVIK_REPORT_HOOK TovikSetReportHook(TOVIK_REPORT_HOOK pfnHook, void* pContext,
                                     void** ppOldContext);

void TovikFatalAssert(const char* szExpression, const char* szFile, int nLine);
void TovikAssertWarn(const char* szExpression, const char* szFile, int nLine);
void TovikFatalError(const char* szMessage, const char* szFile, int nLine);
/* eKind is always 3 in the library's calls. */
void TovikFatalFileError(int eKind, const char* szDataFile, const char* szFile, int nLine);
void TovikTrace(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

/* The data file whose bytes the calling thread is turning into a table.
 * Some faults of a file are found by code that never sees its name (the
 * text-table reader has only the bytes); while a file is entered, every
 * fatal report of the thread other than a data-file error, which names its
 * file itself, also names the innermost entered file: the stderr writer
 * adds the line "Data file: <path>", and a hook can ask TovikGetDataFile.
 * Enter and leave in pairs; files nest. */
void TovikEnterDataFile(const char* szPath);
void TovikLeaveDataFile(void);
/* The innermost entered file of the calling thread, or null. */
const char* TovikGetDataFile(void);
/* Formats into szBuffer, which holds nBufferSize bytes; always terminated,
 * cut when too long. Returns szBuffer. */
char* TovikFormat(char* szBuffer, size_t nBufferSize, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));

/* The library's own checks. Each source file defines sgszSourceFile, the
 * source-file text its reports carry (for example "Excel\\Excel"). */
#define TOVIK_ASSERT(expr) TOVIK_ASSERT_TEXT(expr, #expr)
#define TOVIK_ASSERT_TEXT(expr, text)                                   \
    do {                                                                \
        if (!(expr)) {                                                  \
            TovikFatalAssert((text), sgszSourceFile, __LINE__);         \
            PlatformExitProcess(-1);                                    \
        }                                                               \
    } while (0)
#define TOVIK_WARN(expr) TOVIK_WARN_TEXT(expr, #expr)
#define TOVIK_WARN_TEXT(expr, text)                                     \
    ((expr) ? 1 : (TovikAssertWarn((text), sgszSourceFile, __LINE__), 0))
#define TOVIK_FATAL_ERROR(text)                                         \
    do {                                                                \
        TovikFatalError((text), sgszSourceFile, __LINE__);              \
        PlatformExitProcess(-1);                                        \
    } while (0)
#define TOVIK_FATAL_FILE_ERROR(datafile)                                \
    do {                                                                \
        TovikFatalFileError(3, (datafile), sgszSourceFile, __LINE__);   \
        PlatformExitProcess(-1);                                        \
    } while (0)

/* ------------------------------------------------------------------------ */
/* Memory                                                                   */
/* ------------------------------------------------------------------------ */

/* A memory pool as the host creates it and hands to the library. A null pool
 * is valid: it is "no pool" (the data tables use it). */
typedef struct TOVIK_MEMPOOL_STRUCT* HMEMPOOL;

void* TovikPoolAlloc(HMEMPOOL hPool, size_t nSize, const char* szFile, int nLine, int nUnused);
void TovikPoolFree(HMEMPOOL hPool, void* pBlock, const char* szFile, int nLine, int nUnused);
void* TovikPoolRealloc(HMEMPOOL hPool, void* pBlock, size_t nSize, const char* szFile, int nLine,
                       int nUnused);
/* Whole-file buffers and file caches. */
void* TovikAlloc(size_t nSize, const char* szFile, int nLine, int nUnused);
void TovikFree(void* pBlock, const char* szFile, int nLine, int nUnused);

/* Host side: pools are created and destroyed by the host. Destroying a pool
 * that still holds blocks reports each of them as a warning and frees them. */
HMEMPOOL TovikPoolCreate(const char* szName);
void TovikPoolDestroy(HMEMPOOL hPool);
/* Live blocks of a pool (null: the blocks allocated with no pool). */
uint32_t TovikPoolGetLiveBlocks(HMEMPOOL hPool);
/* Live blocks of the whole-file allocator. */
uint32_t TovikGetLiveFileBlocks(void);
/* Calls pfnVisit for every live block of the pool (null: no pool), oldest
 * first; with bFileBlocks non-zero, for the whole-file blocks instead. */
typedef void (*TOVIK_BLOCK_VISIT)(const char* szFile, int nLine, size_t nSize, void* pContext);
void TovikVisitLiveBlocks(HMEMPOOL hPool, int bFileBlocks, TOVIK_BLOCK_VISIT pfnVisit,
                          void* pContext);
/* New blocks are filled with this byte so that reliance on zeroed memory
 * shows; -1 (the default) leaves them as malloc gives them. */
void TovikSetAllocFill(int nFillByte);
/* The next nCount allocations (pool, whole-file or realloc) fail, after
 * nSkip successful ones. For tests of out-of-memory paths. */
void TovikFailAllocations(uint32_t nSkip, uint32_t nCount);

/* ------------------------------------------------------------------------ */
/* Data files                                                               */
/* ------------------------------------------------------------------------ */

/* Paths are the game's: relative, with "\" separators, such as
 * "DATA\GLOBAL\EXCEL\levels.txt". They are looked up in the data folders
 * mounted with ZarvelArchiveOpen, highest priority first, matching every
 * component without regard to letter case. A path that is absolute, holds a
 * ".." component, or would resolve outside its mounted folder is refused as
 * if the file were missing. */
typedef struct TOVIK_FILE_STRUCT* HTOVIKFILE;

#define TOVIK_FILE_BEGIN 0
#define TOVIK_FILE_CURRENT 1
#define TOVIK_FILE_END 2
#define TOVIK_INVALID_POSITION 0xFFFFFFFFu

int TovikFileOpen(const char* szPath, HTOVIKFILE* phFile);
/* The size, 0 counting as failure; the high part goes to pdwHigh when given. */
uint32_t TovikFileGetSize(HTOVIKFILE hFile, uint32_t* pdwHigh);
uint32_t TovikFileSeek(HTOVIKFILE hFile, int32_t nDistance, int32_t* pnHigh, uint32_t dwMethod);
int TovikFileRead(HTOVIKFILE hFile, void* pBuffer, uint32_t dwBytes, uint32_t* pdwRead,
                  int nUnused1, int nUnused2);
void TovikFileClose(HTOVIKFILE hFile);
/* The game path the file was opened under (used for error texts). */
const char* TovikFileGetPath(HTOVIKFILE hFile);
/* Open files, for tests that show nothing is left open. */
uint32_t TovikGetOpenFileCount(void);

/* ------------------------------------------------------------------------ */
/* Bit buffers                                                              */
/* ------------------------------------------------------------------------ */

/* Bits fill each byte from its lowest bit up; a value's lowest bit goes
 * first. Writing past the block drops the bits, reading past it gives zero
 * bits; both set fOverflow. */
typedef struct TOVIK_BITBUFFER_STRUCT {
    uint8_t* pBlock; /* first field: callers read the block's address here */
    uint32_t dwBytes;
    uint32_t dwBitPos;
    uint32_t fOverflow;
} TOVIK_BITBUFFER_STRUCT;

void TovikBitBufferInit(TOVIK_BITBUFFER_STRUCT* ptBuffer, void* pBlock, uint32_t dwBytes);
void TovikBitBufferWrite(TOVIK_BITBUFFER_STRUCT* ptBuffer, uint32_t dwValue, uint32_t nBits);
uint32_t TovikBitBufferRead(TOVIK_BITBUFFER_STRUCT* ptBuffer, uint32_t nBits);
/* The n-bit field read as two's complement and sign-extended. */
int32_t TovikBitBufferReadSigned(TOVIK_BITBUFFER_STRUCT* ptBuffer, uint32_t nBits);
void TovikBitBufferSetBit(void* pBlock, uint32_t nBit);
int TovikBitBufferTestBit(const void* pBlock, uint32_t nBit);
void TovikBitBufferClearBit(void* pBlock, uint32_t nBit);

/* ------------------------------------------------------------------------ */
/* Text packer                                                              */
/* ------------------------------------------------------------------------ */

/* With n bits a character and an alphabet of k characters (k + 2 <= 2^n):
 * code i < k is the alphabet's i-th character, code k is a blank (any
 * character outside the alphabet packs as a blank), and the all-ones code
 * ends a text shorter than the bytes can hold. Codes are written through a
 * bit buffer, so they share its bit order. */
typedef struct TOVIK_TEXTCODEC_STRUCT {
    uint32_t nBits;
    uint32_t nAlphabet;
    char szAlphabet[64];
    uint8_t abCode[256];
} TOVIK_TEXTCODEC_STRUCT;

void TovikTextCodecInit(TOVIK_TEXTCODEC_STRUCT* ptCodec, uint32_t nBits, const char* szAlphabet);
/* Packs szText into nBytes bytes (the rest zero-filled after the end code);
 * returns the number of characters packed. */
uint32_t TovikTextPack(const TOVIK_TEXTCODEC_STRUCT* ptCodec, const char* szText, uint8_t* pOut,
                       uint32_t nBytes, int nUnused);
/* Unpacks into szOut, which holds nMaxChars bytes: at most nMaxChars - 1
 * characters and always a terminating zero. Returns the characters written. */
uint32_t TovikTextUnpack(const TOVIK_TEXTCODEC_STRUCT* ptCodec, char* szOut, const uint8_t* pBytes,
                         uint32_t nBytes, uint32_t nMaxChars);

/* ------------------------------------------------------------------------ */
/* Angles                                                                   */
/* ------------------------------------------------------------------------ */

/* nAngle in 1/512 turns, any value (whole turns are dropped). From a fixed
 * table, so results are the same on every compiler and machine. */
float TovikCos512(int nAngle);
float TovikSin512(int nAngle);

/* ------------------------------------------------------------------------ */
/* Data items                                                               */
/* ------------------------------------------------------------------------ */

#define TOVIK_NUM_LOCK_TIMERS 1024

extern const uint32_t gdwBitMasks[32];
extern const uint32_t gdwInvBitMasks[32];
extern int gfTimeCriticalSections;
extern PLATFORM_CRITSECT_STRUCT gcsCriticalSectionTimer;
extern uint64_t gqwCriticalSectionTimer[TOVIK_NUM_LOCK_TIMERS];

/* Enters ptLock; when lock timing is on, adds the wait to the timer slot. */
void TovikEnterTimedLock(PLATFORM_CRITSECT_STRUCT* ptLock, uint32_t nTimerSlot);

#ifdef __cplusplus
}
#endif

#endif
