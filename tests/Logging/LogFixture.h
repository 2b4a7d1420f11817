/* Shared by the log and profiler tests: each test runs in a scratch folder
 * of its own (so "quorllog.txt" can be read back, and test programs that run
 * side by side do not share a log) with the local time and the counter
 * fixed by a fake clock. */
#ifndef QUORL_TESTS_LOGGING_LOGFIXTURE_H
#define QUORL_TESTS_LOGGING_LOGFIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Logging/Logging.h"
#include "support/TestHost.h"

namespace quorltest {

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_tOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_tFolder.Path());
        LogEnable(0);
    }
    void TearDown() override {
        LogEnable(0);
        std::filesystem::current_path(m_tOldFolder);
    }

    /* An open, enabled log without its "Log Started" line: opening while
     * disabled writes nothing. */
    static void OpenEmptyLog() {
        LogEnable(0);
        ASSERT_EQ(LogOpenFile(LOG_FILE_NAME), 1);
        LogEnable(1);
    }
    static bool LogExists() { return std::filesystem::exists(LOG_FILE_NAME); }
    /* Closes the log first: what was written is then all on disk. */
    static std::string CloseAndRead() {
        LogClose();
        return ReadHostFile(LOG_FILE_NAME);
    }
    static std::vector<std::string> SplitLines(const std::string& sText) {
        std::vector<std::string> vLines;
        size_t nStart = 0;
        for (size_t nEnd; (nEnd = sText.find('\n', nStart)) != std::string::npos; nStart = nEnd + 1) {
            vLines.push_back(sText.substr(nStart, nEnd - nStart));
        }
        if (nStart < sText.size()) {
            vLines.push_back(sText.substr(nStart));
        }
        return vLines;
    }

    ScratchFolder m_tFolder;
    FakeClock m_tClock;
    std::filesystem::path m_tOldFolder;
};

/* The time prefix of the fake clock's local time. */
inline const std::string kTimePrefix = "13:04:05.067\t";

}  // namespace quorltest

#endif
