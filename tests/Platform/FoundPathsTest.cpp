/* A file found before in the best folder is opened straight from where it
 * was found; whatever changed there since still decides the answer: a file
 * removed is missing, one written again under another case is found there,
 * a folder in its place is not a file. */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/TestHost.h"

namespace {

std::optional<std::string> sRead(const char* szPath) {
    HTOVIKFILE hFile = nullptr;
    if (!TovikFileOpen(szPath, &hFile)) {
        EXPECT_EQ(hFile, nullptr) << szPath;
        return std::nullopt;
    }
    std::string sContent(TovikFileGetSize(hFile, nullptr), '\0');
    uint32_t dwRead = 0;
    EXPECT_NE(TovikFileRead(hFile, sContent.data(), static_cast<uint32_t>(sContent.size()), &dwRead, 0, 0), 0);
    TovikFileClose(hFile);
    return sContent;
}

TEST(FoundPaths, ChangesWhereAFileWasFoundDecideTheNextOpen) {
    quorltest::ScratchFolder tFolder;
    tFolder.Write("DATA/Tiles/a.bin", "one");
    quorltest::ScopedMount tMount(tFolder.Path());
    const std::string sHost = tFolder.Path() + "/DATA/Tiles/a.bin";
    constexpr const char* szGame = "DATA\\TILES\\A.BIN";

    EXPECT_EQ(sRead(szGame), "one");
    EXPECT_EQ(sRead(szGame), "one") << "found again where it was";

    ASSERT_EQ(unlink(sHost.c_str()), 0);
    EXPECT_EQ(sRead(szGame), std::nullopt) << "removed: missing";

    tFolder.Write("DATA/Tiles/A.BIN", "two");
    EXPECT_EQ(sRead(szGame), "two") << "written again under another case";
    EXPECT_EQ(sRead("data\\tiles\\a.bin"), "two");

    ASSERT_EQ(unlink((tFolder.Path() + "/DATA/Tiles/A.BIN").c_str()), 0);
    tFolder.Write("DATA/Tiles/a.bin", "three");
    EXPECT_EQ(sRead(szGame), "three") << "back under the first name";

    ASSERT_EQ(unlink(sHost.c_str()), 0);
    ASSERT_EQ(mkdir(sHost.c_str(), 0755), 0);
    EXPECT_EQ(sRead(szGame), std::nullopt) << "a folder in its place is not a file";
}

}  // namespace
