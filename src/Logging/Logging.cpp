#include "Logging/Logging.h"

#include <stdarg.h>
#include <string.h>

#include <algorithm>
#include <atomic>

#include "Platform/Platform.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "Logging\\Logging";

/* Lock-timing slots of the places that take the log lock. */
constexpr uint32_t LOG_TIMER_SLOT_OPEN = 236;
constexpr uint32_t LOG_TIMER_SLOT_CLOSE = 266;
constexpr uint32_t LOG_TIMER_SLOT_WRITE = 162;
constexpr uint32_t LOG_TIMER_SLOT_WRITE_MESSAGE = 188;

constexpr const char LOG_LINE_END[] = "\n";
constexpr const char LOG_MESSAGE_END[] = "\n\n";

/* The file and the flags are read before the lock is taken (so that a closed
 * or disabled log costs no lock) and again under it, which is the reading
 * that counts: only a holder of the lock opens, writes or closes the file. */
std::atomic<FILE*> sgpLogFile{nullptr};
std::atomic<int32_t> sgnLogEnabled{0};
std::atomic<uint32_t> sgdwLogValue{0};

/* The log lock lives for the whole process: it is created on first use and
 * never deleted, so closing the log at unload never meets a lock that does
 * not exist, and a close can never delete a lock that a writer holds. */
PLATFORM_CRITSECT_STRUCT* sGetLogLock() {
    static PLATFORM_CRITSECT_STRUCT* const s_ptLock = [] {
        static PLATFORM_CRITSECT_STRUCT s_tLock;
        PlatformInitCriticalSection(&s_tLock);
        return &s_tLock;
    }();
    return s_ptLock;
}

/* Appends formatted text to szLine, which holds nLength characters, keeping
 * at most nLimit characters in all (szLine holds nLimit + 1 bytes); the
 * excess is cut. Returns the new length. */
size_t sAppendV(char* szLine, size_t nLength, size_t nLimit, const char* szFormat, va_list tArgs) {
    if (nLength >= nLimit) {
        return nLength;
    }
    int nWritten = vsnprintf(szLine + nLength, nLimit - nLength + 1, szFormat, tArgs);
    if (nWritten < 0) {
        szLine[nLength] = 0;
        return nLength;
    }
    return nLength + std::min(static_cast<size_t>(nWritten), nLimit - nLength);
}

size_t sAppend(char* szLine, size_t nLength, size_t nLimit, const char* szFormat, ...)
    __attribute__((format(printf, 4, 5)));
size_t sAppend(char* szLine, size_t nLength, size_t nLimit, const char* szFormat, ...) {
    va_list tArgs;
    va_start(tArgs, szFormat);
    nLength = sAppendV(szLine, nLength, nLimit, szFormat, tArgs);
    va_end(tArgs);
    return nLength;
}

/* Ends the line with szEnd (room for it was kept), then writes it with one
 * write and flushes it. */
void sFinishAndWrite(FILE* pFile, char* szLine, size_t nLength, const char* szEnd, size_t nEnd) {
    memcpy(szLine + nLength, szEnd, nEnd);
    nLength += nEnd;
    szLine[nLength] = 0;
    fwrite(szLine, 1, nLength, pFile);
    fflush(pFile);
}

void sWritePlainLineV(FILE* pFile, int32_t nValue1, int32_t nValue2, int32_t nValue3,
                      int32_t nValue4, const char* szSourceFile, int32_t nLine,
                      const char* szFormat, va_list tArgs) {
    char szLine[LOG_LINE_BUFFER_SIZE];
    constexpr size_t nEnd = sizeof(LOG_LINE_END) - 1;
    constexpr size_t nLimit = sizeof(szLine) - 1 - nEnd;
    size_t nLength = LogFormatTime(szLine, nLimit + 1);
    nLength = sAppend(szLine, nLength, nLimit, "%01d\t%01d\t%01d\t%02d\t%.50s\t%.5d\t", nValue1,
                      nValue2, nValue3, nValue4, szSourceFile ? szSourceFile : "", nLine);
    nLength = sAppendV(szLine, nLength, nLimit, szFormat ? szFormat : "", tArgs);
    sFinishAndWrite(pFile, szLine, nLength, LOG_LINE_END, nEnd);
}

}  // namespace

extern "C" {

size_t LogFormatTime(char* szBuffer, size_t nBufferSize) {
    if (!szBuffer || nBufferSize == 0) {
        return 0;
    }
    PLATFORM_SYSTEMTIME_STRUCT tTime{};
    PlatformGetLocalTime(&tTime);
    szBuffer[0] = 0;
    return sAppend(szBuffer, 0, nBufferSize - 1, "%02d:%02d:%02d.%03d\t", tTime.wHour,
                   tTime.wMinute, tTime.wSecond, tTime.wMilliseconds);
}

FILE* LogGetFile(void) { return sgpLogFile.load(); }

int LogOpenFile(const char* szFileName) {
    if (sgpLogFile.load()) {
        return 1;
    }
    if (!szFileName) {
        return 0;
    }
    PLATFORM_CRITSECT_STRUCT* ptLock = sGetLogLock();
    TovikEnterTimedLock(ptLock, LOG_TIMER_SLOT_OPEN);
    FILE* pFile = sgpLogFile.load();
    bool bOpened = false;
    if (!pFile) {
        /* Text mode, created or emptied. */
        pFile = fopen(szFileName, "w");
        if (pFile) {
            sgpLogFile.store(pFile);
            bOpened = true;
        }
    }
    PlatformLeaveCriticalSection(ptLock);
    if (!pFile) {
        return 0;
    }
    if (bOpened) {
        LogWrite(1, 8, 2, 0x80000, sgszSourceFile, __LINE__, "Log Started");
    }
    return 1;
}

int LogClose(void) {
    if (!sgpLogFile.load()) {
        return 1;
    }
    PLATFORM_CRITSECT_STRUCT* ptLock = sGetLogLock();
    TovikEnterTimedLock(ptLock, LOG_TIMER_SLOT_CLOSE);
    FILE* pFile = sgpLogFile.exchange(nullptr);
    if (pFile) {
        fclose(pFile);
    }
    PlatformLeaveCriticalSection(ptLock);
    return 1;
}

void LogEnable(int32_t nFlag) {
    sgnLogEnabled.store(nFlag);
    if (nFlag) {
        LogOpenFile(LOG_FILE_NAME);
    } else {
        LogClose();
    }
}

void LogSetValue(uint32_t dwValue) { sgdwLogValue.store(dwValue); }

void LogWriteToFile(FILE* pFile, int32_t nValue1, int32_t nValue2, int32_t nValue3,
                    int32_t nValue4, const char* szSourceFile, int32_t nLine,
                    const char* szFormat, ...) {
    if (!pFile || !sgnLogEnabled.load()) {
        return;
    }
    va_list tArgs;
    va_start(tArgs, szFormat);
    sWritePlainLineV(pFile, nValue1, nValue2, nValue3, nValue4, szSourceFile, nLine, szFormat,
                     tArgs);
    va_end(tArgs);
}

void LogWrite(int32_t nValue1, int32_t nValue2, int32_t nValue3, int32_t nValue4,
              const char* szSourceFile, int32_t nLine, const char* szFormat, ...) {
    if (!sgpLogFile.load()) {
        return;
    }
    PLATFORM_CRITSECT_STRUCT* ptLock = sGetLogLock();
    TovikEnterTimedLock(ptLock, LOG_TIMER_SLOT_WRITE);
    FILE* pFile = sgpLogFile.load();
    if (pFile && sgnLogEnabled.load()) {
        va_list tArgs;
        va_start(tArgs, szFormat);
        sWritePlainLineV(pFile, nValue1, nValue2, nValue3, nValue4, szSourceFile, nLine,
                         szFormat, tArgs);
        va_end(tArgs);
    }
    PlatformLeaveCriticalSection(ptLock);
}

void LogWriteMessage(int32_t nGame, int32_t nFrame, int32_t nClient, int32_t nType, int32_t nSize,
                     const char* szFormat, ...) {
    if (!sgpLogFile.load() || !sgnLogEnabled.load()) {
        return;
    }
    PLATFORM_CRITSECT_STRUCT* ptLock = sGetLogLock();
    TovikEnterTimedLock(ptLock, LOG_TIMER_SLOT_WRITE_MESSAGE);
    FILE* pFile = sgpLogFile.load();
    if (pFile && sgnLogEnabled.load()) {
        char szLine[LOG_LINE_BUFFER_SIZE];
        constexpr size_t nEnd = sizeof(LOG_MESSAGE_END) - 1;
        constexpr size_t nLimit = sizeof(szLine) - 1 - nEnd;
        szLine[0] = 0;
        size_t nLength =
            sAppend(szLine, 0, nLimit, "Game:%02d\tFrame:%d\tClient:%02d\t", nGame, nFrame, nClient);
        nLength = sAppend(szLine, nLength, nLimit, "%s", nType == 1 ? "Type:System\t" : "Type:Game\t");
        nLength = sAppend(szLine, nLength, nLimit, "Size:%d\n", nSize);
        va_list tArgs;
        va_start(tArgs, szFormat);
        nLength = sAppendV(szLine, nLength, nLimit, szFormat ? szFormat : "", tArgs);
        va_end(tArgs);
        sFinishAndWrite(pFile, szLine, nLength, LOG_MESSAGE_END, nEnd);
    }
    PlatformLeaveCriticalSection(ptLock);
}

}  // extern "C"
