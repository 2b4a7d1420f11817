/*
 * The tests drive the profiling counters through a fake performance clock, dump them into a log
 * file and parse that file back into numbers. Each test sets the clock, adds samples by number
 * with a start tick, then lets the fixture's Dump open, write, close and read the log. The
 * counters are shared by the whole process, so the fixture clears them before each test. A sample
 * adds the clock value minus its start tick to a total and raises a count by one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Logging/LogFixture.h"
#include "Logging/Logging.h"
#include "support/TestHost.h"

namespace {

// The position in this table is the sample number that ProfAddSample takes, and the dump has to
// list the samples in this same order.
const char* const kSampleNames[NUM_PROF_SAMPLES] = {
    "Sample", "Server Loop", "Server Display", "Srv Process All Games", "-Srv Process Game",
    "-Srv Update Clients", "--Srv Process Units", "---Srv Player Do Mode",
    "---Srv Monster Do Mode", "----Srv Monster Awake", "----Srv Monster Run AI",
    "---Com Stats Calc All Outer", "----Com Stats Calc All Inner", "----Com Stats Calc All Test",
    "Srv Send All Msgs", "-Srv Send Client Packets", "Srv Process Msgs", "-Process Sys Message",
    "--Srv Join Game", "-Process Client Message", "--Srv Player Process Msg", "Com Find Path",
    "Com Path Step"};

// One parsed sample line. The time is signed because a total with its top bit set is printed as a
// negative number.
struct SampleLine {
    std::string sName;
    int64_t nTime;
    int64_t nCount;
};

class Prof : public quorltest::LogFileTest {
protected:
    // Totals left by an earlier test in the same process would otherwise be added to this test's
    // numbers.
    void SetUp() override {
        LogFileTest::SetUp();
        ProfDumpAndReset(); /* no log open: only resets */
    }

    /* Runs one dump into a fresh log and returns its sample lines, after
     * checking the frequency header and every line's fixed parts. */
    std::vector<SampleLine> Dump(void (*pfnDump)()) {
        LogEnable(1);
        pfnDump();
        std::vector<std::string> vLines = SplitLines(CloseAndRead());
        std::vector<SampleLine> vSamples;
        // The three extra lines are one that is not checked, the frequency header at index 1 and
        // an empty line at index 2. The samples therefore start at index 3, and without this check
        // the indexing below could run past the end.
        if (vLines.size() != 3 + NUM_PROF_SAMPLES) {
            ADD_FAILURE() << "the dump has " << vLines.size() << " lines";
            return vSamples;
        }
        EXPECT_TRUE(std::regex_match(
            vLines[1], std::regex("13:04:05\\.067\t1\t2\t1\t524288\tLogging\\\\ProfCore\t[0-9]{5}\t"
                                  "PROFILING DUMP FREQUENCY 10000000:")))
            << vLines[1];
        EXPECT_EQ(vLines[2], ""); /* the header's own line end, then the line's */
        // The captured groups include the padding spaces, so their lengths show the column widths
        // and not just the values.
        const std::regex tSample(
            "13:04:05\\.067\t1\t2\t1\t524288\tLogging\\\\ProfCore\t[0-9]{5}\t"
            "FUNCTION: ( {0,30}[^ ].*), TIME ( *-?[0-9]+), COUNT ( *-?[0-9]+)");
        for (int i = 0; i < NUM_PROF_SAMPLES; ++i) {
            const std::string& sLine = vLines[3 + i];
            std::smatch tMatch;
            if (!std::regex_match(sLine, tMatch, tSample)) {
                ADD_FAILURE() << "bad sample line: " << sLine;
                // A line that does not match is left out, so the result comes back shorter. The
                // tests compare its size with NUM_PROF_SAMPLES before they index it.
                continue;
            }
            EXPECT_EQ(tMatch[1].length(), 30) << sLine;
            EXPECT_EQ(tMatch[2].length(), 12) << sLine;
            EXPECT_EQ(tMatch[3].length(), 5) << sLine;
            std::string sName = tMatch[1].str();
            // The padding is cut from the name here. The pattern demands a character other than a
            // space, so the search always finds one.
            vSamples.push_back({sName.substr(sName.find_first_not_of(' ')),
                                std::stoll(tMatch[2].str()), std::stoll(tMatch[3].str())});
        }
        return vSamples;
    }
};

TEST_F(Prof, DumpListsEverySampleInOrder) {
    /* Sums of ticks and counts, the scope timer, the low 32 bits of the
     * ticks (printed signed), and numbers outside the table ignored. */
    m_tClock.qwPerformanceCounter = 1000;
    // With the clock at 1000 these two calls add 600 and 100 ticks, which gives sample 4 its total
    // of 700 with a count of 2.
    ProfAddSample(4, 400);
    ProfAddSample(4, 900);
    PROF_TIMER_STRUCT tTimer;
    ProfTimerStart(&tTimer, 22);
    // The timer was started at 1000, so stopping it at 1750 adds 750 ticks to sample 22.
    m_tClock.qwPerformanceCounter = 1750;
    ProfTimerStop(&tTimer);
    // Only the low 32 bits remain: 0x100000005 prints as 5, and 0xFFFFFFFF below prints as -1.
    m_tClock.qwPerformanceCounter = 0x100000005ull;
    ProfAddSample(0, 0);
    m_tClock.qwPerformanceCounter = 0xFFFFFFFFull;
    ProfAddSample(1, 0);
    for (int32_t nBad : {-1, NUM_PROF_SAMPLES, 1000, INT32_MIN}) {
        ProfAddSample(nBad, 0);
        ProfTimerStart(&tTimer, nBad);
        ProfTimerStop(&tTimer);
    }

    std::vector<SampleLine> vSamples = Dump(ProfDump);
    ASSERT_EQ(vSamples.size(), static_cast<size_t>(NUM_PROF_SAMPLES));
    for (int i = 0; i < NUM_PROF_SAMPLES; ++i) {
        EXPECT_EQ(vSamples[i].sName, kSampleNames[i]);
        int64_t nTime = 0, nCount = 0;
        switch (i) {
            case 0: nTime = 5; nCount = 1; break;
            case 1: nTime = -1; nCount = 1; break;
            case 4: nTime = 700; nCount = 2; break;
            case 22: nTime = 750; nCount = 1; break;
            default: break;
        }
        EXPECT_EQ(vSamples[i].nTime, nTime) << kSampleNames[i];
        EXPECT_EQ(vSamples[i].nCount, nCount) << kSampleNames[i];
    }
}

TEST_F(Prof, DumpAndResetThenDumpShowsZeros) {
    m_tClock.qwPerformanceCounter = 50;
    for (int i = 0; i < NUM_PROF_SAMPLES; ++i) {
        ProfAddSample(i, 0);
    }
    // The dump has to be written before the reset, so this first one still shows 50 - 0 = 50 ticks
    // and a count of 1 in every sample.
    std::vector<SampleLine> vBefore = Dump(ProfDumpAndReset);
    ASSERT_EQ(vBefore.size(), static_cast<size_t>(NUM_PROF_SAMPLES));
    for (const SampleLine& tSample : vBefore) {
        EXPECT_EQ(tSample.nTime, 50);
        EXPECT_EQ(tSample.nCount, 1);
    }
    for (const SampleLine& tSample : Dump(ProfDump)) {
        EXPECT_EQ(tSample.nTime, 0) << tSample.sName;
        EXPECT_EQ(tSample.nCount, 0) << tSample.sName;
    }
}

TEST_F(Prof, DumpWithoutALogWritesNothing) {
    ProfAddSample(3, 0);
    ProfDump();
    EXPECT_FALSE(LogExists());
    /* Disabled but open: still nothing. */
    ASSERT_EQ(LogOpenFile(LOG_FILE_NAME), 1);
    ProfDump();
    EXPECT_EQ(CloseAndRead(), "");
}

TEST_F(Prof, ConcurrentUpdatesAllCount) {
    constexpr int kThreads = 4;
    constexpr int kAddsEach = 1000;
    // Each call adds 10 - 7 = 3 ticks. Four threads of 1000 calls must end at 12000 ticks and a
    // count of 4000, and a lost update would leave either number short.
    m_tClock.qwPerformanceCounter = 10;
    std::vector<std::thread> vThreads;
    for (int t = 0; t < kThreads; ++t) {
        vThreads.emplace_back([] {
            for (int i = 0; i < kAddsEach; ++i) {
                ProfAddSample(21, 7);
            }
        });
    }
    // All threads must be finished before the dump reads the totals.
    for (std::thread& tThread : vThreads) {
        tThread.join();
    }
    std::vector<SampleLine> vSamples = Dump(ProfDump);
    ASSERT_EQ(vSamples.size(), static_cast<size_t>(NUM_PROF_SAMPLES));
    EXPECT_EQ(vSamples[21].nTime, 3 * kThreads * kAddsEach);
    EXPECT_EQ(vSamples[21].nCount, kThreads * kAddsEach);
}

}  // namespace
