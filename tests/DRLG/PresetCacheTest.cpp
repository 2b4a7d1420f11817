/* The preset file cache: shared references, freeing with the last one, lock
 * timing, the files the data set's tables name, and eight threads sharing
 * the cache at once. */
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DRLG/DrlgPresetCache.h"
#include "DataGen.h"
#include "support/TestHost.h"

namespace {

using datagen::PresetMapSpec;

// Finds the cache entry that holds a parsed file by walking the global list and comparing
// addresses, which gives the tests its reference count. It takes no lock, so it belongs only where
// no other thread is using the cache. A file that is not in the list gives null, so callers that
// dereference the result at once must still hold a reference.
const DRLG_FILE_CACHE_STRUCT* sEntryOf(const DRLG_PRESET_FILE_STRUCT* ptFile) {
    for (const DRLG_FILE_CACHE_STRUCT* p = gptPresetFileCache; p; p = p->ptNext) {
        if (p->ptFile == ptFile) {
            return p;
        }
    }
    return nullptr;
}

int sEntries() {
    int n = 0;
    for (const DRLG_FILE_CACHE_STRUCT* p = gptPresetFileCache; p; p = p->ptNext) {
        ++n;
    }
    return n;
}

// Makes each size recognisable after loading: nSize 3 gives a 3 x 4 preset, so nSizeX alone tells
// which file a pointer leads to.
PresetMapSpec sSpecOfSize(int nSize) {
    PresetMapSpec t;
    t.nSizeX = nSize;
    t.nSizeY = nSize + 1;
    t.vWalls = {{}};
    t.vFloors = {{}};
    t.vUnits = {{2, 1, 5, 5, 0}, {1, 2, 10, 10, 0}};
    // The path stands on the spot of the unit listed last. The loaded list starts with the unit
    // read last, so ptUnitFirst carries a path, and the thread test looks for it in the files it
    // holds.
    t.vPaths = {{10, 10, {{1, 1, 1}}}};
    return t;
}

// The game's spelling, with backslashes, of a file the fixture writes with forward slashes. File n
// is n + 1 wide, so f2 has nSizeX 3.
std::string sGamePath(int n) { return "DATA\\GLOBAL\\TILES\\Cache\\f" + std::to_string(n) + ".quorlmap"; }

/* Writes files f0 .. f(n-1) of sizes 1 .. n and mounts them. */
class PresetCacheTest : public ::testing::Test {
protected:
    static constexpr int kFiles = 6;
    // The members are built before this body runs, so the folder is already mounted when the files
    // are written into it.
    PresetCacheTest() {
        for (int n = 0; n < kFiles; ++n) {
            m_tFolder.Write("DATA/GLOBAL/TILES/Cache/f" + std::to_string(n) + ".quorlmap",
                            datagen::MakePresetFile(sSpecOfSize(n + 1)));
        }
    }
    // The counts are taken after the files are written and mounted, so TearDown compares only what
    // the test itself took. A cache that is not empty here stops the test body from running.
    void SetUp() override {
        ASSERT_EQ(gptPresetFileCache, nullptr);
        m_dwFileBlocks = TovikGetLiveFileBlocks();
        m_dwBlocks = TovikPoolGetLiveBlocks(nullptr);
    }
    // Acts as a leak check on each test of the fixture: a reference that is not given back leaves
    // an entry in the list and blocks above the counts from SetUp.
    void TearDown() override {
        EXPECT_EQ(gptPresetFileCache, nullptr) << "every file released";
        EXPECT_EQ(TovikGetLiveFileBlocks(), m_dwFileBlocks);
        EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), m_dwBlocks);
    }
    // Declared before the mount because the mount takes its path. Destruction runs the other way
    // round, so the mount ends while the folder still exists.
    quorltest::ScratchFolder m_tFolder;
    quorltest::ScopedMount m_tMount{m_tFolder.Path()};
    uint32_t m_dwFileBlocks = 0;
    uint32_t m_dwBlocks = 0;
};

/* The lock as the substitution table makes it, while it lives. */
class ScopedSubsLock {
public:
    // The pointer is published before the lock is initialised, so this must run while no other
    // thread can look at gptSubsFilesCS. The destructor needs the same quiet, since it deletes the
    // lock before it clears the pointer.
    ScopedSubsLock() {
        gptSubsFilesCS = new PLATFORM_CRITSECT_STRUCT();
        PlatformInitCriticalSection(gptSubsFilesCS);
    }
    ~ScopedSubsLock() {
        PlatformDeleteCriticalSection(gptSubsFilesCS);
        delete gptSubsFilesCS;
        gptSubsFilesCS = nullptr;
    }
    // A copy would delete the same lock a second time.
    ScopedSubsLock(const ScopedSubsLock&) = delete;
    ScopedSubsLock& operator=(const ScopedSubsLock&) = delete;
};

TEST_F(PresetCacheTest, SharesAFileAndFreesItWithTheLastRelease) {
    const std::string sPath = sGamePath(2);
    DRLG_PRESET_FILE_STRUCT* ptFirst = nullptr;
    DRLG_PRESET_FILE_STRUCT* ptSecond = nullptr;
    DrlgPresetGetFile(&ptFirst, nullptr, sPath.c_str());
    DrlgPresetGetFile(&ptSecond, nullptr, sPath.c_str());
    ASSERT_NE(ptFirst, nullptr);
    // The second call adds a reference to the entry of the first instead of parsing the file
    // again, so both pointers are the same and one entry counts 2.
    EXPECT_EQ(ptFirst, ptSecond);
    EXPECT_EQ(ptFirst->nSizeX, 3);
    ASSERT_EQ(sEntries(), 1);
    EXPECT_STREQ(gptPresetFileCache->szName, sPath.c_str());
    EXPECT_EQ(gptPresetFileCache->nRefCount, 2);

    DrlgPresetReleaseFile(&ptFirst);
    EXPECT_EQ(ptFirst, ptSecond) << "a release that is not the last leaves the pointer";
    ASSERT_NE(sEntryOf(ptSecond), nullptr);
    EXPECT_EQ(sEntryOf(ptSecond)->nRefCount, 1);
    EXPECT_EQ(ptSecond->nSizeX, 3);

    DrlgPresetReleaseFile(&ptSecond);
    EXPECT_EQ(ptSecond, nullptr);
    EXPECT_EQ(sEntries(), 0);
}

TEST_F(PresetCacheTest, NamesDifferingInCaseAreTwoFiles) {
    std::string sUpper = sGamePath(0);
    std::string sLower = sUpper;
    for (char& c : sLower) {
        // The cast to unsigned char matters because std::tolower is undefined for negative values,
        // which a plain char can hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    DRLG_PRESET_FILE_STRUCT* ptUpper = nullptr;
    DRLG_PRESET_FILE_STRUCT* ptLower = nullptr;
    DrlgPresetGetFile(&ptUpper, nullptr, sUpper.c_str());
    DrlgPresetGetFile(&ptLower, nullptr, sLower.c_str());
    // Both spellings open the same file on disk, but the cache compares names exactly. The file is
    // therefore parsed twice, and each copy has its own entry and count.
    EXPECT_NE(ptUpper, ptLower);
    EXPECT_EQ(sEntries(), 2);
    EXPECT_EQ(sEntryOf(ptUpper)->nRefCount, 1);
    DrlgPresetReleaseFile(&ptUpper);
    DrlgPresetReleaseFile(&ptLower);
    EXPECT_EQ(ptUpper, nullptr);
    EXPECT_EQ(ptLower, nullptr);
}

TEST_F(PresetCacheTest, ReleasingNothingOrAForeignFileChangesNothing) {
    DrlgPresetReleaseFile(nullptr);
    DRLG_PRESET_FILE_STRUCT* ptNone = nullptr;
    DrlgPresetReleaseFile(&ptNone);

    // Holding a real file keeps the list from being empty, so the search for the foreign pointer
    // has to pass over an entry without touching its count.
    DRLG_PRESET_FILE_STRUCT* ptHeld = nullptr;
    DrlgPresetGetFile(&ptHeld, nullptr, sGamePath(1).c_str());
    // Lives on the stack, so a release that freed whatever it was given would corrupt memory. The
    // pointer must come back unchanged.
    DRLG_PRESET_FILE_STRUCT tForeign{};
    DRLG_PRESET_FILE_STRUCT* ptForeign = &tForeign;
    DrlgPresetReleaseFile(&ptForeign);
    EXPECT_EQ(ptForeign, &tForeign);
    EXPECT_EQ(sEntryOf(ptHeld)->nRefCount, 1);
    DrlgPresetReleaseFile(&ptHeld);
}

TEST_F(PresetCacheTest, TimesItsLockIntoItsSlot) {
    quorltest::FakeClock tClock;
    tClock.qwPerformanceCounterStep = 5;
    // The timer slot is global to the program, so its value is saved here and put back at the end.
    const uint64_t qwSaved = gqwCriticalSectionTimer[DRLG_PRESET_CACHE_LOCK_TIMER];
    gqwCriticalSectionTimer[DRLG_PRESET_CACHE_LOCK_TIMER] = 0;
    gfTimeCriticalSections = 1;
    DRLG_PRESET_FILE_STRUCT* ptFile = nullptr;
    {
        ScopedSubsLock tLock;
        DrlgPresetGetFile(&ptFile, nullptr, sGamePath(0).c_str());
        DrlgPresetGetFile(&ptFile, nullptr, sGamePath(0).c_str());
        DrlgPresetReleaseFile(&ptFile);
    }
    /* Without the tables' lock the cache times its own. */
    DrlgPresetReleaseFile(&ptFile);
    gfTimeCriticalSections = 0;
    // Two gets and two releases each add one clock step of 5, which makes 20. Three of them ran
    // under the tables' lock and the last under the cache's own, and both kinds add to the same
    // slot.
    EXPECT_EQ(gqwCriticalSectionTimer[DRLG_PRESET_CACHE_LOCK_TIMER], 4u * 5u);
    gqwCriticalSectionTimer[DRLG_PRESET_CACHE_LOCK_TIMER] = qwSaved;
    EXPECT_EQ(ptFile, nullptr);
}

using PresetCacheDeathTest = PresetCacheTest;

TEST_F(PresetCacheDeathTest, NamesThatCannotBeCachedOrReadAreRefused) {
    // 18 characters of folder and 260 of name make 278, and the refusal has to come from the
    // cache's source rather than from the parser's.
    const std::string sLong = "DATA\\GLOBAL\\TILES\\" + std::string(260, 'x');
    EXPECT_QUORL_FATAL_FILE_ERROR(
        {
            DRLG_PRESET_FILE_STRUCT* ptFile = nullptr;
            DrlgPresetGetFile(&ptFile, nullptr, sLong.c_str());
        },
        sLong, "DRLG\\PresetCache");
    EXPECT_QUORL_FATAL_FILE_ERROR(
        {
            DRLG_PRESET_FILE_STRUCT* ptFile = nullptr;
            DrlgPresetGetFile(&ptFile, nullptr, "DATA\\GLOBAL\\TILES\\Cache\\none.quorlmap");
        },
        "DATA\\GLOBAL\\TILES\\Cache\\none.quorlmap", "");
}

/* Eight threads, each taking and giving back references to a few files at
 * random, holding up to three at once and reading them while held. */
class PresetCacheThreadsTest : public PresetCacheTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PresetCacheThreadsTest, EightThreadsShareTheCache) {
    const bool bTablesLock = GetParam();
    gfTimeCriticalSections = 1;
    {
        // Created before the threads start and destroyed after they are joined, because neither
        // making nor deleting the lock is guarded. With a false parameter it stays null and the
        // cache uses its own lock.
        std::unique_ptr<ScopedSubsLock> ptLock(bTablesLock ? new ScopedSubsLock() : nullptr);
        std::vector<std::string> vPaths;
        for (int n = 0; n < kFiles; ++n) {
            vPaths.push_back(sGamePath(n));
        }
        // The threads only count what they find wrong; the expectation is made once, on the main
        // thread, after the joins.
        std::atomic<int> nBad{0};
        std::vector<std::thread> vThreads;
        for (int t = 0; t < 8; ++t) {
            vThreads.emplace_back([t, &vPaths, &nBad] {
                // Gives each thread its own fixed sequence, so the picks repeat from run to run
                // while the interleaving does not.
                uint32_t dwState = 0x9E3779B9u * static_cast<uint32_t>(t + 1);
                auto fnNext = [&dwState] {
                    dwState = dwState * 1664525u + 1013904223u;
                    // The upper half is used because the low bits of a generator that wraps at a
                    // power of two repeat after short periods.
                    return dwState >> 16;
                };
                DRLG_PRESET_FILE_STRUCT* aptHeld[3] = {};
                // An entry means something only while the slot of the same index in aptHeld is not
                // null.
                int anHeld[3] = {};
                for (int i = 0; i < 400; ++i) {
                    const uint32_t nSlot = fnNext() % 3;
                    if (aptHeld[nSlot]) {
                        DrlgPresetReleaseFile(&aptHeld[nSlot]);
                        // A release that is not the last leaves the pointer set. Without this line
                        // the slot would look held, and the thread would later give back a
                        // reference it no longer has.
                        aptHeld[nSlot] = nullptr;
                    } else {
                        anHeld[nSlot] = static_cast<int>(fnNext() % vPaths.size());
                        DrlgPresetGetFile(&aptHeld[nSlot], nullptr, vPaths[anHeld[nSlot]].c_str());
                    }
                    // All three slots are checked after each step, so a file freed or overwritten
                    // by another thread while this one holds it shows up. File n must still be n +
                    // 1 wide.
                    for (int k = 0; k < 3; ++k) {
                        const DRLG_PRESET_FILE_STRUCT* p = aptHeld[k];
                        if (p && (p->nSizeX != anHeld[k] + 1 || !p->ptUnitFirst || !p->ptUnitFirst->ptPath)) {
                            ++nBad;
                        }
                    }
                }
                for (DRLG_PRESET_FILE_STRUCT*& p : aptHeld) {
                    // Slots that are empty at the end need no test, since releasing a null pointer
                    // changes nothing.
                    DrlgPresetReleaseFile(&p);
                }
            });
        }
        for (std::thread& t : vThreads) {
            t.join();
        }
        EXPECT_EQ(nBad.load(), 0);
    }
    gfTimeCriticalSections = 0;
}

INSTANTIATE_TEST_SUITE_P(Locks, PresetCacheThreadsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& tInfo) {
                             return tInfo.param ? "TablesLock" : "OwnLock";
                         });

/* ---- The generated data set --------------------------------------------------- */

TEST(PresetCacheDataSet, EveryFileTheTablesNameLoads) {
    ASSERT_EQ(gptPresetFileCache, nullptr);
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    // This test has no fixture, so it takes its own count after mounting and compares it at the
    // end.
    const uint32_t dwFileBlocks = TovikGetLiveFileBlocks();
    std::vector<DRLG_PRESET_FILE_STRUCT*> vFiles;
    auto fnPath = [](const std::string& sName) { return "DATA\\GLOBAL\\TILES\\" + sName; };
    int nPresetLevelUnits = 0;
    for (const datagen::PresetFileEntry& e : datagen::PresetFilesNamed()) {
        DRLG_PRESET_FILE_STRUCT* ptFile = nullptr;
        DrlgPresetGetFile(&ptFile, nullptr, fnPath(e.sName).c_str());
        ASSERT_NE(ptFile, nullptr) << e.sName;
        EXPECT_EQ(ptFile->nSizeX, e.nSizeX) << e.sName;
        EXPECT_EQ(ptFile->nSizeY, e.nSizeY) << e.sName;
        EXPECT_NE(ptFile->ptUnitFirst, nullptr) << e.sName;
        if (e.nLevelId) {
            EXPECT_EQ(ptFile->nWalls, 2) << e.sName;
            for (const DRLG_PRESET_UNIT_STRUCT* p = ptFile->ptUnitFirst; p; p = p->ptNext) {
                ++nPresetLevelUnits;
            }
        }
        vFiles.push_back(ptFile);
    }
    // Each file above was expected to have a unit, so a zero here would mean that no entry with a
    // level id was met.
    EXPECT_GT(nPresetLevelUnits, 0);
    for (const datagen::SubstitutionFileEntry& e : datagen::SubstitutionFilesNamed()) {
        DRLG_PRESET_FILE_STRUCT* ptFile = nullptr;
        DrlgPresetGetFile(&ptFile, nullptr, fnPath(e.sName).c_str());
        ASSERT_NE(ptFile, nullptr) << e.sName;
        EXPECT_GE(ptFile->nSubstType, 1) << e.sName;
        EXPECT_GE(ptFile->nClusters, 1) << e.sName; /* the substitution loader demands clusters */
        vFiles.push_back(ptFile);
    }
    // A name that appeared twice, within one list or across both, would share an entry and leave
    // fewer entries than loads. It also follows that each release below is the last one for its
    // file and clears the pointer.
    EXPECT_EQ(sEntries(), static_cast<int>(vFiles.size())) << "every name is a file of its own";
    for (DRLG_PRESET_FILE_STRUCT*& ptFile : vFiles) {
        DrlgPresetReleaseFile(&ptFile);
        EXPECT_EQ(ptFile, nullptr);
    }
    EXPECT_EQ(gptPresetFileCache, nullptr);
    EXPECT_EQ(TovikGetLiveFileBlocks(), dwFileBlocks);
}

}  // namespace
