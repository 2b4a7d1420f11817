/*
 * Checks the platform layer through its public calls: reports and their hooks, the data file a
 * thread has entered, recursive locks and interlocked counts, the replaceable clock, code-pointer
 * checks and module paths. A test puts a ReportCapture or FakeClock in a local object, acts, and
 * compares what it recorded or supplied; the object's scope decides how long the replacement
 * lasts. Fatal paths run as death tests in a child process, which must write the report to stderr
 * and exit with 255. The clock, the lock-timing switch and its timer slot are shared by the whole
 * process, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/TestHost.h"

namespace {

using quorltest::FakeClock;
using quorltest::ReportCapture;

TEST(Reports, TheHookReceivesKindTextFileAndLine) {
    ReportCapture tCapture;
    TovikAssertWarn("nCount > 0", "Units\\Units", 12);
    TovikFatalAssert("ptUnit", "SRC\\Archive", 34);
    TovikFatalError(nullptr, "Excel\\Excel", 56);
    // The leading 3 has no column in the table below, so this test does not pin what becomes of
    // it.
    TovikFatalFileError(3, "DATA\\GLOBAL\\EXCEL\\levels.txt", "SRC\\Archive", 78);
    TovikTrace("%d rows in %s\n", 110, "levels");

    struct Expected {
        TOVIK_REPORT_KIND eKind;
        const char* szText;
        const char* szFile;
        int nLine;
    };
    // Rows stand in the order of the calls above, because the loop pairs report i with row i.
    const Expected atExpected[] = {
        {TOVIK_REPORT_ASSERT_WARN, "nCount > 0", "Units\\Units", 12},
        {TOVIK_REPORT_FATAL_ASSERT, "ptUnit", "SRC\\Archive", 34},
        {TOVIK_REPORT_FATAL_ERROR, "", "Excel\\Excel", 56}, /* no message: empty text */
        {TOVIK_REPORT_FATAL_FILE_ERROR, "DATA\\GLOBAL\\EXCEL\\levels.txt", "SRC\\Archive", 78},
        {TOVIK_REPORT_TRACE, "110 rows in levels\n", "", 0},
    };
    // This must be an ASSERT: with fewer reports than rows the loop would index past the end of
    // the recorded ones.
    ASSERT_EQ(tCapture.Reports().size(), std::size(atExpected));
    for (size_t i = 0; i < std::size(atExpected); ++i) {
        const quorltest::Report& tReport = tCapture.Reports()[i];
        EXPECT_EQ(tReport.eKind, atExpected[i].eKind) << i;
        EXPECT_EQ(tReport.sText, atExpected[i].szText) << i;
        EXPECT_EQ(tReport.sFile, atExpected[i].szFile) << i;
        EXPECT_EQ(tReport.nLine, atExpected[i].nLine) << i;
    }
}

TEST(Reports, HooksNestAndRestore) {
    ReportCapture tOuter;
    {
        ReportCapture tInner;
        TovikTrace("inner");
        EXPECT_EQ(tInner.Traces(), "inner");
    }
    // Reaches tOuter only if the end of tInner put the previous hook back.
    TovikTrace("outer");
    // Exact equality also shows that "inner" did not pass through to the outer capture.
    EXPECT_EQ(tOuter.Traces(), "outer");
}

// The exact limit is left open: of 5000 characters between 501 and 4999 must arrive, so the buffer
// may change size within that without breaking the test.
TEST(Reports, LongTracesAreCut) {
    ReportCapture tCapture;
    std::string sLong(5000, 'x');
    TovikTrace("%s", sLong.c_str());
    std::string sTrace = tCapture.Traces();
    EXPECT_GT(sTrace.size(), 500u);
    EXPECT_LT(sTrace.size(), sLong.size());
    // Finds a terminator or stray byte that was counted into the cut text.
    EXPECT_EQ(sTrace.find_first_not_of('x'), std::string::npos);
}

TEST(Reports, FormatStaysInItsBuffer) {
    // The heap block has exactly the size given to TovikFormat, so a memory checker can see a
    // write one byte too far.
    auto pBuffer = std::make_unique<char[]>(8);
    // The full text "abcdef-42" needs 9 characters and a terminator; 8 bytes hold 7 characters and
    // the terminator, which leaves "abcdef-".
    EXPECT_EQ(TovikFormat(pBuffer.get(), 8, "%s-%d", "abcdef", 42), pBuffer.get());
    EXPECT_STREQ(pBuffer.get(), "abcdef-");
    EXPECT_STREQ(TovikFormat(pBuffer.get(), 8, "%d", 7), "7");
    pBuffer[0] = 'q';
    // With size 0 not even a terminator may be stored, which the 'q' placed beforehand would
    // reveal. The buffer is still returned.
    EXPECT_EQ(TovikFormat(pBuffer.get(), 0, "%d", 12345), pBuffer.get());
    EXPECT_EQ(pBuffer[0], 'q'); /* no room: nothing written */
}

TEST(ReportsDeathTest, FatalReportsReachStderrThroughAHook) {
    // The capture is active, yet the macro matches stderr: a hook receives the report in addition
    // to the printed text. The report call returns, so the statement has to end the process
    // itself.
    EXPECT_QUORL_FATAL_ASSERT(
        {
            ReportCapture tCapture;
            TovikFatalAssert("ptRoom != nullptr", "DRLG\\Room", 123);
            PlatformExitProcess(-1);
        },
        "ptRoom != nullptr", "DRLG\\Room");
    EXPECT_QUORL_FATAL_ERROR(
        {
            ReportCapture tCapture;
            TovikFatalError("out of memory", "SRC\\Archive", 45);
            PlatformExitProcess(-1);
        },
        "out of memory", "SRC\\Archive");
    EXPECT_QUORL_FATAL_FILE_ERROR(
        {
            ReportCapture tCapture;
            TovikFatalFileError(3, "DATA\\x.txt", "SRC\\Archive", 67);
            PlatformExitProcess(-1);
        },
        "DATA\\x.txt", "SRC\\Archive");
    /* The line follows the file. */
    EXPECT_EXIT(
        {
            TovikFatalAssert("x", "Test\\Line", 4321);
            PlatformExitProcess(-1);
        },
        testing::ExitedWithCode(255), "Line: 4321");
}

/* While a data file is entered, a fatal report that names no file of its
 * own names the innermost entered file of its thread; a data-file error
 * names only its own file, and a file left is no longer named. */
TEST(ReportsDeathTest, FatalReportsNameTheEnteredDataFile) {
    // These texts become part of a regular expression, where the backslash and the dot in the file
    // name would otherwise act as operators.
    const std::string sNamesOuter = quorltest::EscapeRegex("Line: 7\nData file: DATA\\outer.txt\n");
    const std::string sNamesInner = quorltest::EscapeRegex("Line: 8\nData file: DATA\\inner.txt\n");
    // PlatformExitProcess(-1) is seen as 255, because a POSIX exit status keeps only the low eight
    // bits.
    EXPECT_EXIT(
        {
            TovikEnterDataFile("DATA\\outer.txt");
            TovikFatalAssert("*data == SYM_EOL", "Excel\\Excel", 7);
            PlatformExitProcess(-1);
        },
        testing::ExitedWithCode(255), quorltest::FatalAssertPattern("*data == SYM_EOL", "Excel\\Excel") + sNamesOuter);
    // With outer and then inner entered, the innermost one is named.
    EXPECT_EXIT(
        {
            TovikEnterDataFile("DATA\\outer.txt");
            TovikEnterDataFile("DATA\\inner.txt");
            ReportCapture tCapture; /* a hook does not keep the line from stderr */
            TovikFatalError("no memory", "SRC\\Archive", 8);
            PlatformExitProcess(-1);
        },
        testing::ExitedWithCode(255), quorltest::FatalErrorPattern("no memory", "SRC\\Archive") + sNamesInner);
    // Leaving takes off only the innermost file, so outer is named again.
    EXPECT_EXIT(
        {
            TovikEnterDataFile("DATA\\outer.txt");
            TovikEnterDataFile("DATA\\inner.txt");
            TovikLeaveDataFile();
            TovikFatalAssert("x", "Test\\Line", 7);
            PlatformExitProcess(-1);
        },
        testing::ExitedWithCode(255), sNamesOuter);
    // Two ways to get no data-file line: a data-file error while another file is entered, and an
    // assertion with no file entered.
    for (bool bEntered : {true, false}) {
        SCOPED_TRACE(bEntered);
        // The marker must follow "Line: 9" directly, so a "Data file:" line between them would
        // break the match.
        EXPECT_EXIT(
            {
                if (bEntered) {
                    TovikEnterDataFile("DATA\\outer.txt");
                    TovikFatalFileError(3, "DATA\\other.txt", "SRC\\Archive", 9);
                } else {
                    TovikFatalAssert("x", "Test\\Line", 9);
                }
                fputs("end of report\n", stderr);
                PlatformExitProcess(-1);
            },
            testing::ExitedWithCode(255), "Line: 9\nend of report\n");
    }
    /* Another thread names nothing of this one's, and leaving restores. */
    TovikEnterDataFile("DATA\\outer.txt");
    EXPECT_STREQ(TovikGetDataFile(), "DATA\\outer.txt");
    // Joined before the leave below, so the other thread looks while this one still has its file
    // entered.
    std::thread([] { EXPECT_EQ(TovikGetDataFile(), nullptr); }).join();
    // This entry was made in the test process and not in a child, so it has to be left or it would
    // show in later reports of this thread.
    TovikLeaveDataFile();
    EXPECT_EQ(TovikGetDataFile(), nullptr);
}

TEST(CriticalSections, AreRecursive) {
    PLATFORM_CRITSECT_STRUCT tLock;
    PlatformInitCriticalSection(&tLock);
    PlatformEnterCriticalSection(&tLock);
    PlatformEnterCriticalSection(&tLock); /* a plain mutex would hang here */
    PlatformLeaveCriticalSection(&tLock);
    PlatformLeaveCriticalSection(&tLock);
    /* Fully released: another thread gets it. */
    std::thread tOther([&tLock] {
        PlatformEnterCriticalSection(&tLock);
        PlatformLeaveCriticalSection(&tLock);
    });
    // Had one of the two enters stayed open, the other thread would block and this join would
    // never return.
    tOther.join();
    PlatformDeleteCriticalSection(&tLock);
    PlatformDeleteCriticalSection(&tLock); /* deleting twice is harmless */
}

TEST(CriticalSections, InterlockedCountsAreExactUnderContention) {
    volatile int32_t nValue = 0;
    // Both calls return the value after the change: 0 goes to 1 and returns 1, and 0 goes to -1
    // and returns -1.
    EXPECT_EQ(PlatformInterlockedIncrement(&nValue), 1);
    EXPECT_EQ(PlatformInterlockedDecrement(&nValue), 0);
    EXPECT_EQ(PlatformInterlockedDecrement(&nValue), -1);
    EXPECT_EQ(PlatformInterlockedIncrement(&nValue), 0);

    std::vector<std::thread> vThreads;
    // Threads 0 and 2 add 2 per round and threads 1 and 3 take 1 away: 2 * 20000 * 2 - 2 * 20000 =
    // 40000. One lost update changes the sum.
    for (int i = 0; i < 4; ++i) {
        vThreads.emplace_back([&nValue, i] {
            for (int j = 0; j < 20000; ++j) {
                if (i % 2 == 0) {
                    PlatformInterlockedIncrement(&nValue);
                    PlatformInterlockedIncrement(&nValue);
                } else {
                    PlatformInterlockedDecrement(&nValue);
                }
            }
        });
    }
    for (std::thread& tThread : vThreads) {
        tThread.join();
    }
    EXPECT_EQ(nValue, 40000);
}

TEST(CriticalSections, LockTimingAddsTheWaitToItsSlot) {
    // Saves the switch and the slot when it is constructed and writes them back on leaving the
    // test, so later tests see the values from before.
    struct Restore {
        int fTime = gfTimeCriticalSections;
        uint64_t qw851 = gqwCriticalSectionTimer[851];
        ~Restore() {
            gfTimeCriticalSections = fTime;
            gqwCriticalSectionTimer[851] = qw851;
        }
    } tRestore;
    FakeClock tClock;
    tClock.qwPerformanceCounter = 1000;
    tClock.qwPerformanceCounterStep = 7; /* after reads 7 more than before */
    PLATFORM_CRITSECT_STRUCT tLock;
    PlatformInitCriticalSection(&tLock);
    // A start other than 0 tells adding to the slot apart from overwriting it.
    gqwCriticalSectionTimer[851] = 100;

    gfTimeCriticalSections = 1;
    TovikEnterTimedLock(&tLock, 851);
    // The same thread may enter again because the section is recursive. Each timed enter adds 7,
    // so 100 becomes 114.
    TovikEnterTimedLock(&tLock, 851);
    EXPECT_EQ(gqwCriticalSectionTimer[851], 114u);
    // The index equals the number of slots and is thus the first one past the end; the lock is
    // still taken.
    TovikEnterTimedLock(&tLock, TOVIK_NUM_LOCK_TIMERS); /* no such slot: timed nowhere */
    EXPECT_EQ(gqwCriticalSectionTimer[851], 114u);

    gfTimeCriticalSections = 0;
    TovikEnterTimedLock(&tLock, 851);
    EXPECT_EQ(gqwCriticalSectionTimer[851], 114u);
    // Three enters with the switch on read the counter twice each, the one without a slot
    // included: 1000 + 42 = 1042.
    EXPECT_EQ(tClock.qwPerformanceCounter, 1000u + 6 * 7); /* no reading when off */
    // One leave for each of the four enters above, so the section is free before it is deleted.
    for (int i = 0; i < 4; ++i) {
        PlatformLeaveCriticalSection(&tLock);
    }
    PlatformDeleteCriticalSection(&tLock);
}

TEST(Clock, AFakeClockReplacesTheSystemsUntilItGoes) {
    const int64_t nSystemBefore = PlatformTime();
    {
        FakeClock tClock;
        tClock.dwTickCount = 0xFFFFFFF0u;
        tClock.qwPerformanceCounter = 42;
        tClock.nTime = 1234567;
        // The fourth value must arrive in wDay and the last in wMilliseconds, so filling the
        // structure in another order fails.
        tClock.tLocalTime = {1999, 12, 5, 31, 23, 59, 58, 999};
        EXPECT_EQ(PlatformGetTickCount(), 0xFFFFFFF0u);
        EXPECT_EQ(PlatformQueryPerformanceCounter(), 42u);
        EXPECT_EQ(PlatformTime(), 1234567);
        PLATFORM_SYSTEMTIME_STRUCT tLocal{};
        PlatformGetLocalTime(&tLocal);
        EXPECT_EQ(tLocal.wYear, 1999);
        EXPECT_EQ(tLocal.wDay, 31);
        EXPECT_EQ(tLocal.wMilliseconds, 999);
    }
    // A fake still in place would answer 1234567, far below the time read at the start.
    EXPECT_GE(PlatformTime(), nSystemBefore);
    EXPECT_NE(PlatformQueryPerformanceCounter(), 42u);
    PLATFORM_SYSTEMTIME_STRUCT tLocal{};
    PlatformGetLocalTime(&tLocal);
    // Holds only on a host whose own clock is set to 2024 or later.
    EXPECT_GE(tLocal.wYear, 2024);
    EXPECT_GE(tLocal.wMonth, 1);
    EXPECT_LE(tLocal.wMonth, 12);
    EXPECT_LT(tLocal.wMilliseconds, 1000);
    // Ten million counts per second make one count 100 nanoseconds.
    EXPECT_EQ(PlatformQueryPerformanceFrequency(), 10000000u);

    /* A clock that replaces only the calendar keeps the system's counter. */
    PLATFORM_CLOCK_STRUCT tOnlyTime{nullptr, nullptr, [] { return int64_t{5}; }, nullptr};
    PlatformSetClock(&tOnlyTime);
    EXPECT_EQ(PlatformTime(), 5);
    const uint64_t qwFirst = PlatformQueryPerformanceCounter();
    EXPECT_GE(PlatformQueryPerformanceCounter(), qwFirst);
    // No object takes this clock away at the end of its scope, so the test must; otherwise later
    // tests would read 5 as the time.
    PlatformSetClock(nullptr);
    EXPECT_GE(PlatformTime(), nSystemBefore);
}

int sgnSomeData = 5;
int sSomeCode(int n) { return n + sgnSomeData; }

TEST(CodePointers, OnlyExecutableAddressesAreGood) {
    EXPECT_EQ(PlatformIsBadCodePtr(reinterpret_cast<const void*>(&sSomeCode)), 0);
    EXPECT_EQ(PlatformIsBadCodePtr(reinterpret_cast<const void*>(&PlatformSleep)),
              0); /* another object */
    EXPECT_EQ(PlatformIsBadCodePtr(reinterpret_cast<const void*>(&std::abort)), 0);
    // The check asks whether the address is executable, not whether a function starts there, so
    // one byte into sSomeCode is good too.
    EXPECT_EQ(PlatformIsBadCodePtr(reinterpret_cast<const char*>(&sSomeCode) + 1), 0);

    auto pHeap = std::make_unique<int>(3);
    int nStack = 4;
    // Null, the lowest and highest addresses, and data that is global, on the heap, on the stack,
    // a literal or a table of the library: readable or not, none of it may be executed.
    const void* apBad[] = {nullptr,         reinterpret_cast<const void*>(1),
                           &sgnSomeData,    pHeap.get(),
                           &nStack,         "a literal",
                           &gdwBitMasks[3], reinterpret_cast<const void*>(~uintptr_t{0})};
    for (const void* pBad : apBad) {
        EXPECT_NE(PlatformIsBadCodePtr(pBad), 0) << pBad;
    }
}

TEST(ModulePath, NamesTheObjectWithBackslashes) {
    char szPath[PLATFORM_MAX_PATH * 4];
    // An address of code inside an object is enough to identify that object.
    uint32_t nLength = PlatformGetModuleFileName(reinterpret_cast<const void*>(&PlatformSleep),
                                                 szPath, sizeof(szPath));
    ASSERT_GT(nLength, 0u);
    EXPECT_EQ(nLength, std::strlen(szPath));
    EXPECT_EQ(std::strchr(szPath, '/'), nullptr);
    EXPECT_NE(std::string(szPath).find("quorlplatform"), std::string::npos);
    char szShort[4] = {'x', 'x', 'x', 'x'};
    // Four bytes cannot hold the path, and the answer is then 0, not the length of a cut path.
    EXPECT_EQ(PlatformGetModuleFileName(reinterpret_cast<const void*>(&PlatformSleep), szShort,
                                        sizeof(szShort)),
              0u);
}

}  // namespace
