/*
 * The log and the profiler.
 *
 * The log is one text file, "quorllog.txt" in the working directory, that
 * the host switches on and off. Lines are tab-separated: a plain line (local
 * time, four numbers of the caller, source file, line, message) or a game
 * message (game, frame, client, message type, size, message). The log is the
 * one resource several threads may use at once; a single lock serializes
 * opening, closing and writing.
 *
 * The profiler keeps a fixed table of named samples that accumulate
 * performance-counter ticks and call counts, and dumps them into the log.
 */
#ifndef QUORL_LOGGING_LOGGING_H
#define QUORL_LOGGING_LOGGING_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* The log                                                                  */
/* ------------------------------------------------------------------------ */

#define LOG_FILE_NAME "quorllog.txt"
/* Every line is built in a buffer of this size; a longer message is cut so
 * that the line and its end still fit. */
#define LOG_LINE_BUFFER_SIZE 500

/* Stores the enabled flag; 1 opens the log if it is not open, 0 closes it if
 * it is. */
void LogEnable(int32_t nFlag);
/* Stores a value for the host; nothing reads it. */
void LogSetValue(uint32_t dwValue);
/* A plain line, when a log is open and logging is enabled. */
void LogWrite(int32_t nValue1, int32_t nValue2, int32_t nValue3, int32_t nValue4,
              const char* szSourceFile, int32_t nLine, const char* szFormat, ...)
    __attribute__((format(printf, 7, 8)));
/* A game message, when a log is open and logging is enabled. nType 1 is a
 * system message, any other a game message. */
void LogWriteMessage(int32_t nGame, int32_t nFrame, int32_t nClient, int32_t nType, int32_t nSize,
                     const char* szFormat, ...) __attribute__((format(printf, 6, 7)));

/* Opens the log under szFileName as enabling does (without touching the
 * enabled flag); 1 when open (also when it already was), 0 when the file
 * cannot be opened. */
int LogOpenFile(const char* szFileName);
/* Closes the log if one is open; safe to call any number of times, also when
 * no log was ever opened. Returns 1. */
int LogClose(void);
/* A plain line written to pFile without the log lock, when logging is
 * enabled. */
void LogWriteToFile(FILE* pFile, int32_t nValue1, int32_t nValue2, int32_t nValue3,
                    int32_t nValue4, const char* szSourceFile, int32_t nLine,
                    const char* szFormat, ...) __attribute__((format(printf, 8, 9)));
/* The open log file, or null. */
FILE* LogGetFile(void);
/* Writes the local time prefix "hh:mm:ss.mmm<tab>" into szBuffer (nBufferSize
 * bytes, always terminated, cut when too small); returns the characters
 * written. */
size_t LogFormatTime(char* szBuffer, size_t nBufferSize);

/* ------------------------------------------------------------------------ */
/* The profiler                                                             */
/* ------------------------------------------------------------------------ */

#define NUM_PROF_SAMPLES 23
#define PROF_SAMPLE_NAME_SIZE 104

typedef struct PROF_SAMPLE_STRUCT {
    char szName[PROF_SAMPLE_NAME_SIZE];
    uint64_t qwTicks; /* accumulated performance-counter ticks */
    uint32_t dwCount;
} PROF_SAMPLE_STRUCT;

/* A scope timer: the counter when it started and the sample it feeds. */
typedef struct PROF_TIMER_STRUCT {
    uint64_t qwStart;
    int32_t nSample;
} PROF_TIMER_STRUCT;

/* Adds (now - qwStart) ticks and one count to the sample; a sample number
 * outside 0 to NUM_PROF_SAMPLES - 1 is ignored. */
void ProfAddSample(int32_t nSample, uint64_t qwStart);
/* Writes the counter frequency and every sample into the log. */
void ProfDump(void);
/* The same, then sets every sample's ticks and count to 0. */
void ProfDumpAndReset(void);
void ProfTimerStart(PROF_TIMER_STRUCT* ptTimer, int32_t nSample);
void ProfTimerStop(PROF_TIMER_STRUCT* ptTimer);

#ifdef __cplusplus
}
#endif

#endif
