/*
 * Sends assertions, errors and traces through one replaceable hook, by default a writer to stderr.
 * The entry points hand a kind and a text to sReport, which calls the current hook and also writes
 * fatal reports to stderr when another hook is set. Entered data files form a stack per thread,
 * and the stderr writer names its top entry in some fatal reports. Nothing here ends the process:
 * sReport returns after a fatal report too, unless the hook does not.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Tovik.h"

namespace {

const char* sKindPrefix(TOVIK_REPORT_KIND eKind) {
    switch (eKind) {
        case TOVIK_REPORT_FATAL_ASSERT:
            return "Fatal assertion: ";
        case TOVIK_REPORT_ASSERT_WARN:
            return "Assertion warning: ";
        case TOVIK_REPORT_FATAL_ERROR:
            return "Fatal error: ";
        case TOVIK_REPORT_FATAL_FILE_ERROR:
            return "Fatal data file error: ";
        case TOVIK_REPORT_TRACE:
            break;
    }
    return "";
}

/* The entered data files of this thread, innermost last. */
thread_local std::vector<std::string> sgvDataFiles;

/* The default report: "<kind>: <text>", "File: <file>", "Line: <line>", one
 * line each (a text that ends its own line gets no second line end), then,
 * for a fatal report other than a data-file error while a data file is
 * entered, "Data file: <path>". Traces are written as they are. */
void sWriteToStderr(TOVIK_REPORT_KIND eKind, const char* szText, const char* szFile, int nLine,
                    void* /*pContext*/) {
    if (eKind == TOVIK_REPORT_TRACE) {
        std::fputs(szText, stderr);
    } else {
        size_t nLength = std::strlen(szText);
        const char* szEnd = (nLength && szText[nLength - 1] == '\n') ? "" : "\n";
        std::fprintf(stderr, "%s%s%sFile: %s\nLine: %d\n", sKindPrefix(eKind), szText, szEnd,
                     szFile ? szFile : "", nLine);
        // A data file error already carries the data file's path as its text, so the extra line
        // would repeat it.
        const bool bNamesNoFile = eKind == TOVIK_REPORT_FATAL_ASSERT || eKind == TOVIK_REPORT_FATAL_ERROR;
        if (bNamesNoFile && !sgvDataFiles.empty()) {
            std::fprintf(stderr, "Data file: %s\n", sgvDataFiles.back().c_str());
        }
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
        // The hook and its context are copied as a pair under the lock, but the hook runs after
        // the lock is released. It may therefore report or set another hook itself without waiting
        // for a lock its own thread holds.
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

// Returns the replaced hook, and its context through ppOldContext, so that a caller can put both
// back later. A null pfnHook brings back the stderr writer and drops pContext.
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

void TovikEnterDataFile(const char* szPath) { sgvDataFiles.emplace_back(szPath ? szPath : ""); }

void TovikLeaveDataFile(void) {
    if (!sgvDataFiles.empty()) {
        sgvDataFiles.pop_back();
    }
}

// The pointer refers to the string on this thread's stack, so it must be used before the next
// enter or leave, which may move or destroy that string.
const char* TovikGetDataFile(void) { return sgvDataFiles.empty() ? nullptr : sgvDataFiles.back().c_str(); }

void TovikTrace(const char* szFormat, ...) {
    char szBuffer[1024];
    va_list args;
    va_start(args, szFormat);
    // A longer text is cut to 1023 bytes and its terminating null.
    std::vsnprintf(szBuffer, sizeof(szBuffer), szFormat, args);
    va_end(args);
    sReport(TOVIK_REPORT_TRACE, szBuffer, nullptr, 0);
}

// Cuts the text to fit the buffer, null included, and returns szBuffer so that the call can serve
// as an argument. With no buffer or a size of 0 nothing is written.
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
