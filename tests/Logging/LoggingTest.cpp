/*
 * Checks the log by writing through its calls, closing it and comparing the text on disk. Tests
 * that need exact contents start with OpenEmptyLog; those that start with LogEnable(1) must allow
 * for the "Log Started" line. Later tests follow the file through enabling, disabling and closing,
 * measure which lock timer slot each call adds to, and run writers against a thread that keeps
 * reopening the log. The fixed clock makes time prefixes predictable.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Logging/LogFixture.h"
#include "Logging/Logging.h"
#include "support/TestHost.h"

namespace {

using quorltest::kTimePrefix;

class Log : public quorltest::LogFileTest {};

TEST_F(Log, EnableOpensTheFileWithLogStartedFirst) {
    LogEnable(1);
    EXPECT_NE(LogGetFile(), nullptr);
    std::string sLog = CloseAndRead();
    // The five-digit field is left open, so the test does not depend on its value. Four
    // backslashes in the source become two in the pattern, which match a single one in the log.
    std::regex tFirstLine("13:04:05\\.067\t1\t8\t2\t524288\tLogging\\\\Logging\t[0-9]{5}\tLog Started\n");
    EXPECT_TRUE(std::regex_match(sLog, tFirstLine)) << sLog;
}

TEST_F(Log, PlainLinesAreWrittenExactly) {
    const std::string s60(60, 'S');
    struct Case {
        std::function<void()> fnWrite;
        std::string sExpected;
    };
    // Widths are minimums: 4 becomes 04 and 7 becomes 00007, but 123 and 123456 are kept whole.
    // The name is the field that gets cut, from 60 characters to 50. Empty strings still leave
    // their tabs.
    const Case atCases[] = {
        {[] { LogWrite(1, 2, 3, 4, "x", 7, "hello"); }, "1\t2\t3\t04\tx\t00007\thello\n"},
        {[&] { LogWrite(0, 0, 0, 0, s60.c_str(), 1, "cut"); },
         "0\t0\t0\t00\t" + std::string(50, 'S') + "\t00001\tcut\n"},
        {[] { LogWrite(-1, 12, 0, 123, "f", 123456, "%d-%s", 5, "z"); },
         "-1\t12\t0\t123\tf\t123456\t5-z\n"},
        {[] { LogWrite(1, 2, 3, 4, "", 0, "%s", ""); }, "1\t2\t3\t04\t\t00000\t\n"},
    };
    for (const Case& tCase : atCases) {
        OpenEmptyLog();
        tCase.fnWrite();
        // The whole file is compared, and the cases share one folder, so this also shows that
        // opening the log drops what an earlier case wrote.
        EXPECT_EQ(CloseAndRead(), kTimePrefix + tCase.sExpected);
    }
}

TEST_F(Log, TimePrefixComesFromTheLocalTime) {
    struct Case {
        uint16_t wHour, wMinute, wSecond, wMilliseconds;
        const char* szExpected;
    };
    const Case atCases[] = {
        {0, 0, 0, 0, "00:00:00.000\t"},
        {23, 59, 59, 999, "23:59:59.999\t"},
        {9, 8, 7, 6, "09:08:07.006\t"},
    };
    for (const Case& tCase : atCases) {
        m_tClock.tLocalTime.wHour = tCase.wHour;
        m_tClock.tLocalTime.wMinute = tCase.wMinute;
        m_tClock.tLocalTime.wSecond = tCase.wSecond;
        m_tClock.tLocalTime.wMilliseconds = tCase.wMilliseconds;
        char szBuffer[32];
        EXPECT_EQ(LogFormatTime(szBuffer, sizeof(szBuffer)), std::strlen(tCase.szExpected));
        EXPECT_STREQ(szBuffer, tCase.szExpected);
    }
    char szSmall[6];
    // The clock still holds the last case, 09:08:07.006. Six bytes take five characters and the
    // terminator, and the result counts what was stored, not the full length.
    EXPECT_EQ(LogFormatTime(szSmall, sizeof(szSmall)), 5u);
    EXPECT_STREQ(szSmall, "09:08");
}

TEST_F(Log, GameMessagesNameTheirType) {
    struct Case {
        int32_t nType;
        const char* szType;
    };
    // Only 1 gives System; the other values tried, a negative one included, give Game.
    const Case atCases[] = {{1, "Type:System\t"}, {0, "Type:Game\t"}, {2, "Type:Game\t"},
                            {-1, "Type:Game\t"}};
    for (const Case& tCase : atCases) {
        OpenEmptyLog();
        LogWriteMessage(3, 12345, 7, tCase.nType, 42, "body %d", 9);
        // A message has no time prefix and ends with a blank line. Size is the number passed in,
        // not measured: the body here has 6 characters, yet 42 is printed.
        EXPECT_EQ(CloseAndRead(), std::string("Game:03\tFrame:12345\tClient:07\t") + tCase.szType +
                                      "Size:42\nbody 9\n\n");
    }
}

TEST_F(Log, LongMessagesAreCutToTheLineBuffer) {
    const std::string sLong(1000, 'a');
    OpenEmptyLog();
    LogWrite(1, 2, 3, 4, "x", 7, "%s", sLong.c_str());
    std::string sLine = CloseAndRead();
    const std::string sHead = kTimePrefix + "1\t2\t3\t04\tx\t00007\t";
    // One byte of the buffer goes to the terminator. The 30-character head and the newline both
    // survive the cut, so only the run of a's gets shorter.
    ASSERT_EQ(sLine.size(), LOG_LINE_BUFFER_SIZE - 1u);
    EXPECT_EQ(sLine.substr(0, sHead.size()), sHead);
    EXPECT_EQ(sLine.substr(sHead.size()), std::string(sLine.size() - sHead.size() - 1, 'a') + "\n");

    OpenEmptyLog();
    LogWriteMessage(1, 2, 3, 1, 4, "%s", sLong.c_str());
    std::string sMessage = CloseAndRead();
    const std::string sMessageHead = "Game:01\tFrame:2\tClient:03\tType:System\tSize:4\n";
    ASSERT_EQ(sMessage.size(), LOG_LINE_BUFFER_SIZE - 1u);
    EXPECT_EQ(sMessage.substr(0, sMessageHead.size()), sMessageHead);
    // A message ends in two newlines, so two places are taken off the body instead of one.
    EXPECT_EQ(sMessage.substr(sMessageHead.size()),
              std::string(sMessage.size() - sMessageHead.size() - 2, 'a') + "\n\n");
}

TEST_F(Log, EnableAndDisableOpenAndCloseOnce) {
    /* Disabling with no log open touches nothing. */
    LogEnable(0);
    EXPECT_EQ(LogGetFile(), nullptr);
    EXPECT_FALSE(LogExists());

    LogEnable(1);
    FILE* pFile = LogGetFile();
    LogWrite(0, 0, 0, 0, "f", 1, "a");
    LogEnable(1);
    // The same pointer shows that enabling twice does not reopen the file, which would also have
    // lost line "a".
    EXPECT_EQ(LogGetFile(), pFile);
    LogWrite(0, 0, 0, 0, "f", 2, "b");
    LogEnable(0);
    EXPECT_EQ(LogGetFile(), nullptr);

    // LogEnable(0) has already closed the file, so it can be read directly.
    std::vector<std::string> vLines = SplitLines(quorltest::ReadHostFile(LOG_FILE_NAME));
    ASSERT_EQ(vLines.size(), 3u);
    EXPECT_NE(vLines[0].find("Log Started"), std::string::npos);
    EXPECT_EQ(vLines[1], kTimePrefix + "0\t0\t0\t00\tf\t00001\ta");
    EXPECT_EQ(vLines[2], kTimePrefix + "0\t0\t0\t00\tf\t00002\tb");
}

TEST_F(Log, WritesWithoutAnOpenLogDoNothing) {
    LogWrite(1, 2, 3, 4, "x", 7, "hello");
    LogWriteMessage(1, 2, 3, 1, 5, "hello");
    EXPECT_FALSE(LogExists());

    /* A file that cannot be opened leaves logging without a file. */
    LogEnable(1);
    // Called for its closing only; the text is not needed. Logging is not disabled in between, so
    // the open that fails comes after an enable.
    CloseAndRead();
    EXPECT_EQ(LogOpenFile("no-such-folder/quorllog.txt"), 0);
    EXPECT_EQ(LogGetFile(), nullptr);
    LogWrite(1, 2, 3, 4, "x", 7, "hello");
    EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
}

TEST_F(Log, OpenFileLeavesLoggingDisabled) {
    ASSERT_EQ(LogOpenFile(LOG_FILE_NAME), 1);
    EXPECT_NE(LogGetFile(), nullptr);
    EXPECT_EQ(LogOpenFile(LOG_FILE_NAME), 1); /* already open */
    /* Disabled but open: nothing is written, not even "Log Started". */
    LogWrite(1, 2, 3, 4, "x", 7, "hidden");
    LogWriteMessage(1, 2, 3, 1, 5, "hidden");
    FILE* pFile = LogGetFile();
    // Enabling finds the file open and keeps it, so no "Log Started" is written and the log holds
    // just the "shown" line.
    LogEnable(1);
    EXPECT_EQ(LogGetFile(), pFile);
    LogWrite(1, 2, 3, 4, "x", 7, "shown");
    EXPECT_EQ(CloseAndRead(), kTimePrefix + "1\t2\t3\t04\tx\t00007\tshown\n");
}

TEST_F(Log, CloseIsSafeAnyNumberOfTimes) {
    /* Never opened: nothing to close, and no lock to meet. */
    EXPECT_EQ(LogClose(), 1);
    EXPECT_EQ(LogClose(), 1);
    EXPECT_FALSE(LogExists());

    for (int nRound = 0; nRound < 3; ++nRound) {
        LogEnable(1);
        ASSERT_NE(LogGetFile(), nullptr);
        EXPECT_EQ(LogClose(), 1);
        EXPECT_EQ(LogGetFile(), nullptr);
        EXPECT_EQ(LogClose(), 1);
    }
    // Three rounds leave one line, since each opening starts the file afresh.
    EXPECT_EQ(SplitLines(quorltest::ReadHostFile(LOG_FILE_NAME)).size(), 1u);
}

TEST_F(Log, WriteToFileUsesTheGivenFileWhenEnabled) {
    FILE* pOther = std::fopen("other.txt", "w");
    ASSERT_NE(pOther, nullptr);
    // A valid file is not enough: while logging is disabled, the line is dropped.
    LogWriteToFile(pOther, 1, 2, 3, 4, "x", 7, "disabled");
    LogEnable(1);
    LogWriteToFile(pOther, 1, 2, 3, 4, "x", 7, "%s", "enabled");
    // A null file is accepted, and the line is not sent to the main log instead, as the count of
    // one line at the end shows.
    LogWriteToFile(nullptr, 1, 2, 3, 4, "x", 7, "nowhere");
    std::fclose(pOther);
    EXPECT_EQ(quorltest::ReadHostFile("other.txt"), kTimePrefix + "1\t2\t3\t04\tx\t00007\tenabled\n");
    EXPECT_EQ(SplitLines(CloseAndRead()).size(), 1u); /* only "Log Started" */
}

/* A counter that moves on by a fixed step at every reading, so each timed
 * lock adds exactly one step to its slot. */
constexpr uint64_t kCounterStep = 7;
std::atomic<uint64_t> sgqwSteppingCounter{0};
// Returns the value before the step, so readings run 0, 7, 14 and two in a row differ by 7.
// Another reading between the start and end of a timed lock would make its share larger.
uint64_t sSteppingCounter() { return sgqwSteppingCounter.fetch_add(kCounterStep); }
void sFixedLocalTime(PLATFORM_SYSTEMTIME_STRUCT* ptTime) { *ptTime = {2026, 12, 1, 21, 13, 4, 5, 67}; }

// Turns lock timing on for a scope. The stepping clock goes in before the flag is set and comes
// out after the flag is restored, so timed locks in the scope read the stepping counter. On exit
// the clock is set to null, so code after the scope should not count on a fixed time.
struct LockTimingOn {
    LockTimingOn() : m_nOld(gfTimeCriticalSections) {
        PLATFORM_CLOCK_STRUCT tClock{nullptr, sSteppingCounter, nullptr, sFixedLocalTime};
        PlatformSetClock(&tClock);
        gfTimeCriticalSections = 1;
    }
    ~LockTimingOn() {
        gfTimeCriticalSections = m_nOld;
        PlatformSetClock(nullptr);
    }
    int m_nOld;
};

TEST_F(Log, LockTimingAddsToTheSlotOfEachLock) {
    const uint32_t anSlots[] = {162, 188, 236, 266};
    struct Case {
        const char* szWhat;
        std::function<void()> fnCall;
        uint64_t aqwSteps[4]; /* steps added to 162, 188, 236, 266 */
    };
    // The cases run in order and build on each other: the first opens the log that the next two
    // write to, the fourth closes it, and the last finds none and takes no timed lock. Enabling
    // touches two slots, 236 for the open and 162 for the "Log Started" line.
    const Case atCases[] = {
        {"enable (open, then Log Started)", [] { LogEnable(1); }, {1, 0, 1, 0}},
        {"write", [] { LogWrite(1, 2, 3, 4, "x", 7, "hello"); }, {1, 0, 0, 0}},
        {"write message", [] { LogWriteMessage(1, 2, 3, 1, 5, "m"); }, {0, 1, 0, 0}},
        {"disable (close)", [] { LogEnable(0); }, {0, 0, 0, 1}},
        {"write with no log", [] { LogWrite(1, 2, 3, 4, "x", 7, "hello"); }, {0, 0, 0, 0}},
    };
    {
        LockTimingOn tTiming;
        for (const Case& tCase : atCases) {
            uint64_t aqwBefore[4];
            for (int i = 0; i < 4; ++i) {
                // The slots keep adding up over the program's run, so only differences are
                // compared; one step in the table means a rise of 7.
                aqwBefore[i] = gqwCriticalSectionTimer[anSlots[i]];
            }
            tCase.fnCall();
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(gqwCriticalSectionTimer[anSlots[i]] - aqwBefore[i],
                          tCase.aqwSteps[i] * kCounterStep)
                    << tCase.szWhat << ", slot " << anSlots[i];
            }
        }
    }
    /* With timing off, nothing is added. */
    uint64_t aqwBefore[4];
    // The flag is back at its former value, which must be 0 for this part to hold.
    for (int i = 0; i < 4; ++i) {
        aqwBefore[i] = gqwCriticalSectionTimer[anSlots[i]];
    }
    for (const Case& tCase : atCases) {
        tCase.fnCall();
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gqwCriticalSectionTimer[anSlots[i]], aqwBefore[i]) << "slot " << anSlots[i];
    }
}

TEST_F(Log, ConcurrentWritersAndACloserKeepLinesWhole) {
    constexpr int kWriters = 4;
    constexpr int kLinesEach = 300;
    constexpr int kReopens = 40;
    LogEnable(1);
    std::atomic<bool> bGo{false};
    std::vector<std::thread> vThreads;
    for (int nWriter = 0; nWriter < kWriters; ++nWriter) {
        // nWriter is captured by value because the loop changes it while threads start; the rest
        // is shared by reference and outlives them through the joins.
        vThreads.emplace_back([&, nWriter] {
            // Threads spin here until all have been created, so that their writes overlap.
            while (!bGo.load()) {
            }
            for (int i = 0; i < kLinesEach; ++i) {
                LogWrite(1, 2, 3, 4, "w", nWriter, "line %d", i);
                LogWriteMessage(nWriter, i, 0, 0, 1, "m");
            }
        });
    }
    vThreads.emplace_back([&] {
        while (!bGo.load()) {
        }
        for (int i = 0; i < kReopens; ++i) {
            // Lines written while the log is closed are lost, and each reopening empties the file,
            // so the test checks the form of the lines and not their number. The loop ends with an
            // enable, which leaves "Log Started" in the file even if the writers are already done.
            LogEnable(0);
            LogClose();
            LogEnable(1);
        }
    });
    bGo.store(true);
    for (std::thread& tThread : vThreads) {
        tThread.join();
    }
    std::string sLog = CloseAndRead();

    /* Whatever survived the last reopen is made of whole lines and messages. */
    const std::regex tLogStarted(
        "13:04:05\\.067\t1\t8\t2\t524288\tLogging\\\\Logging\t[0-9]{5}\tLog Started");
    const std::regex tWriterLine("13:04:05\\.067\t1\t2\t3\t04\tw\t0000[0-3]\tline [0-9]+");
    const std::regex tMessageHead("Game:0[0-3]\tFrame:[0-9]+\tClient:00\tType:Game\tSize:1");
    ASSERT_FALSE(sLog.empty());
    ASSERT_EQ(sLog.back(), '\n');
    std::vector<std::string> vLines = SplitLines(sLog);
    int nStarted = 0;
    for (size_t i = 0; i < vLines.size(); ++i) {
        if (std::regex_match(vLines[i], tMessageHead)) {
            // A message takes three lines: head, "m" and a blank one. The check comes before the
            // indexing, and skipping two lines lands the loop on the next entry.
            ASSERT_LT(i + 2, vLines.size());
            EXPECT_EQ(vLines[i + 1], "m");
            EXPECT_EQ(vLines[i + 2], "");
            i += 2;
        } else if (std::regex_match(vLines[i], tLogStarted)) {
            ++nStarted;
        } else {
            EXPECT_TRUE(std::regex_match(vLines[i], tWriterLine)) << "line " << i << ": " << vLines[i];
        }
    }
    // One per opening, and only the last opening's text remains. Its position is left free, as a
    // writer may get in between the open and this line.
    EXPECT_EQ(nStarted, 1);
}

}  // namespace
