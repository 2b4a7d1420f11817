#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Platform/Tovik.h"

namespace {

void sWriteToStderr(TOVIK_REPORT_KIND eKind, const char* szText, const char* szFile, int nLine,
                    void* /*pContext*/) {
    if (!szFile) {
        szFile = "";
    }
    switch (eKind) {
        case TOVIK_REPORT_FATAL_ASSERT:
            std::fprintf(stderr, "Fatal assertion: %s\nFile: %s\nLine: %d\n", szText, szFile, nLine);
            break;
        case TOVIK_REPORT_ASSERT_WARN:
            std::fprintf(stderr, "Assertion warning: %s\nFile: %s\nLine: %d\n", szText, szFile, nLine);
            break;
        case TOVIK_REPORT_FATAL_ERROR:
            std::fprintf(stderr, "Fatal error: %s\nFile: %s\nLine: %d\n", szText, szFile, nLine);
            break;
        case TOVIK_REPORT_FATAL_FILE_ERROR:
            std::fprintf(stderr, "Fatal data file error: %s\nFile: %s\nLine: %d\n", szText, szFile,
                         nLine);
            break;
        case TOVIK_REPORT_TRACE:
            std::fprintf(stderr, "%s", szText);
            break;
    }
    std::fflush(stderr);
}

std::mutex sgHookLock;
TOVIK_REPORT_HOOK sgpfnHook = sWriteToStderr;
void* sgpHookContext = nullptr;

void sReport(TOVIK_REPORT_KIND eKind, const char* szText, const char* szFile, int nLine) {
    if (!szText) {
        szText = "";
    }
    TOVIK_REPORT_HOOK pfnHook;
    void* pContext;
    {
        std::lock_guard<std::mutex> tGuard(sgHookLock);
        pfnHook = sgpfnHook;
        pContext = sgpHookContext;
    }
    pfnHook(eKind, szText, szFile, nLine, pContext);
    /* A fatal report must be seen even when a test hook swallows reports. */
    bool bFatal = eKind == TOVIK_REPORT_FATAL_ASSERT || eKind == TOVIK_REPORT_FATAL_ERROR ||
                  eKind == TOVIK_REPORT_FATAL_FILE_ERROR;
    if (bFatal && pfnHook != sWriteToStderr) {
        sWriteToStderr(eKind, szText, szFile, nLine, nullptr);
    }
}

}  // namespace

extern "C" {

TOVIK_REPORT_HOOK TovikSetReportHook(TOVIK_REPORT_HOOK pfnHook, void* pContext,
                                     void** ppOldContext) {
    std::lock_guard<std::mutex> tGuard(sgHookLock);
    TOVIK_REPORT_HOOK pfnOld = sgpfnHook;
    if (ppOldContext) {
        *ppOldContext = sgpHookContext;
    }
    sgpfnHook = pfnHook ? pfnHook : sWriteToStderr;
    sgpHookContext = pfnHook ? pContext : nullptr;
    return pfnOld;
}

void TovikFatalAssert(const char* szExpression, const char* szFile, int nLine) {
    sReport(TOVIK_REPORT_FATAL_ASSERT, szExpression, szFile, nLine);
}

void TovikAssertWarn(const char* szExpression, const char* szFile, int nLine) {
    sReport(TOVIK_REPORT_ASSERT_WARN, szExpression, szFile, nLine);
}

void TovikFatalError(const char* szMessage, const char* szFile, int nLine) {
    sReport(TOVIK_REPORT_FATAL_ERROR, szMessage, szFile, nLine);
}

void TovikFatalFileError(int /*eKind*/, const char* szDataFile, const char* szFile, int nLine) {
    sReport(TOVIK_REPORT_FATAL_FILE_ERROR, szDataFile, szFile, nLine);
}

void TovikTrace(const char* szFormat, ...) {
    char szBuffer[1024];
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szBuffer, sizeof(szBuffer), szFormat, args);
    va_end(args);
    sReport(TOVIK_REPORT_TRACE, szBuffer, nullptr, 0);
}

char* TovikFormat(char* szBuffer, size_t nBufferSize, const char* szFormat, ...) {
    if (!szBuffer || nBufferSize == 0) {
        return szBuffer;
    }
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szBuffer, nBufferSize, szFormat, args);
    va_end(args);
    return szBuffer;
}

}  // extern "C"
