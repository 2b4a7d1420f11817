/* Folders that settled long before they are read keep their listing for
 * the lookups that ignore case; any change to such a folder afterwards is
 * still seen: a name added under another case is found, a name removed is
 * missing. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "Platform/Zarvel.h"
#include "support/TestHost.h"

namespace {

/* Sets a folder's times an hour back (each call a second further), as if
 * it had been written long ago. */
void sSettle(const std::string& sFolder) {
    static int s_nCalls = 0;
    struct timespec atTimes[2];
    clock_gettime(CLOCK_REALTIME, &atTimes[0]);
    atTimes[0].tv_sec -= 3600 + ++s_nCalls;
    atTimes[1] = atTimes[0];
    ASSERT_EQ(utimensat(AT_FDCWD, sFolder.c_str(), atTimes, 0), 0) << sFolder;
}

std::string sResolve(const char* szGame) {
    char szHost[4096] = {};
    return ZarvelArchiveResolvePath(szGame, szHost, sizeof(szHost)) ? std::string(szHost) : std::string();
}

TEST(FolderListings, ASettledFolderStillShowsEveryLaterChange) {
    quorltest::ScratchFolder tFolder;
    tFolder.Write("DATA/Old/a.txt", "a");
    const std::string sOld = tFolder.Path() + "/DATA/Old";
    sSettle(tFolder.Path() + "/DATA");
    sSettle(sOld);
    quorltest::ScopedMount tMount(tFolder.Path());

    const std::string sA = sResolve("data\\old\\A.TXT");
    EXPECT_EQ(sA.substr(sA.size() - 6), "/a.txt");
    EXPECT_EQ(sResolve("DATA\\OLD\\b.txt"), "") << "nothing of that name yet";

    /* Added after the folder was read: found, under its own case. */
    tFolder.Write("DATA/Old/B.TXT", "b");
    std::string sB = sResolve("data\\old\\b.txt");
    ASSERT_FALSE(sB.empty());
    EXPECT_EQ(sB.substr(sB.size() - 6), "/B.TXT");

    /* Settled again and read again: the new name is in the kept listing. */
    sSettle(sOld);
    EXPECT_EQ(sResolve("Data\\Old\\B.txt"), sB);
    EXPECT_EQ(sResolve("DATA\\OLD\\C.TXT"), "");

    /* Removed after that: missing, whatever case it is asked in. */
    ASSERT_EQ(unlink(sB.c_str()), 0);
    EXPECT_EQ(sResolve("data\\old\\b.txt"), "");
    EXPECT_EQ(sResolve("DATA\\OLD\\B.TXT"), "");

    /* Replaced by a name differing only in case: found under the new one. */
    tFolder.Write("DATA/Old/b.Txt", "b again");
    sB = sResolve("DATA\\OLD\\B.TXT");
    ASSERT_FALSE(sB.empty());
    EXPECT_EQ(sB.substr(sB.size() - 6), "/b.Txt");
    EXPECT_EQ(sResolve("data\\old\\a.txt"), sA);
}

}  // namespace
