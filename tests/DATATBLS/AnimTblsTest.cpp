/* The animation data file: the bucket index, the lookups by name and their
 * guards, and files that end before their last bucket. */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "DATATBLS/AnimTbls.h"
#include "DATATBLS/DataTbls.h"
#include "Exports/Exports.h"
#include "support/TestHost.h"

namespace {

constexpr const char* kAnimSource = "DATATBLS\\AnimTbls";

struct Record {
    std::string sName; /* as stored: up to 8 bytes */
    uint32_t dwFrames;
    uint32_t dwSpeed;
    std::vector<std::pair<int, uint8_t>> vEvents;
};

void sPut32(std::string& s, uint32_t dw) {
    for (int n = 0; n < 4; ++n) {
        s.push_back(static_cast<char>((dw >> (8 * n)) & 0xFF));
    }
}

int sBucket(const std::string& sName) {
    unsigned n = 0;
    for (unsigned char c : sName) {
        n += c;
    }
    return static_cast<int>(n % 256);
}

/* The file of the records, each in the bucket of its name unless a bucket is
 * forced. */
std::string sFile(const std::vector<Record>& vRecords, int nForcedBucket = -1) {
    std::array<std::vector<Record>, 256> avBuckets;
    for (const Record& t : vRecords) {
        avBuckets[nForcedBucket >= 0 ? nForcedBucket : sBucket(t.sName)].push_back(t);
    }
    std::string sOut;
    for (const std::vector<Record>& v : avBuckets) {
        sPut32(sOut, static_cast<uint32_t>(v.size()));
        for (const Record& t : v) {
            std::string sRecord = t.sName;
            sRecord.resize(8, '\0');
            sPut32(sRecord, t.dwFrames);
            sPut32(sRecord, t.dwSpeed);
            std::string sEvents(144, '\0');
            for (const auto& [nFrame, bEvent] : t.vEvents) {
                sEvents[nFrame] = static_cast<char>(bEvent);
            }
            sOut += sRecord + sEvents;
        }
    }
    return sOut;
}

/* A data folder holding only the animation data file, mounted, and its table
 * in use while the object lives. */
class AnimFile {
public:
    explicit AnimFile(const std::string& sBytes) {
        m_tFolder.Write("DATA/GLOBAL/AnimData.quorl", sBytes);
        m_ptMount = std::make_unique<quorltest::ScopedMount>(m_tFolder.Path());
    }
    void Load() {
        m_ptTable = DataTablesLoadAnimData(nullptr);
        m_ptOld = DataTablesSetAnimDataTableForTesting(m_ptTable);
    }
    ~AnimFile() {
        if (m_ptTable) {
            DataTablesSetAnimDataTableForTesting(m_ptOld);
            DataTablesFreeAnimData(m_ptTable);
        }
    }
    ANIM_DATA_TABLE_STRUCT* Table() const { return m_ptTable; }

private:
    quorltest::ScratchFolder m_tFolder;
    std::unique_ptr<quorltest::ScopedMount> m_ptMount;
    ANIM_DATA_TABLE_STRUCT* m_ptTable = nullptr;
    ANIM_DATA_TABLE_STRUCT* m_ptOld = nullptr;
};

const std::vector<Record> kRecords = {
    {"RAA1HTH", 12, 0x100, {}},
    {"RAA2HTH", 12, 0x80, {{7, 1}}},
    {"CXWLHTH", 200, 0x120, {}}, /* more frames than events */
    {"D0NUHTH", 0, 0x100, {}},
};

TEST(AnimData, RecordsAreFoundInTheBucketOfTheirNameSum) {
    EXPECT_EQ(sBucket("RAA1HTH"), 233) << "82 + 65 + 65 + 49 + 72 + 84 + 72 = 489";
    std::vector<Record> vRecords = kRecords;
    /* two records of one name in one bucket: the first in the file counts */
    vRecords.push_back({"RAA1HTH", 99, 0x999, {}});
    AnimFile tFile(sFile(vRecords));
    tFile.Load();
    EXPECT_EQ(tFile.Table()->tDefault.dwFrames, 0x800u);
    EXPECT_EQ(tFile.Table()->tDefault.dwSpeed, 0x100u);
    EXPECT_EQ(tFile.Table()->apBuckets[0], tFile.Table()->pFile);

    const ANIMDATA_RECORD* ptRecord = DataTablesFindAnimData("raa1hth");
    ASSERT_NE(ptRecord, nullptr);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(ptRecord), tFile.Table()->apBuckets[233] + 4);
    EXPECT_EQ(ptRecord->dwFrames, 12u) << "the first of the two";
    EXPECT_EQ(DataTablesFindAnimData("RaA1hTh"), ptRecord);
    /* what follows the name's end in the caller's buffer does not count */
    const char acName[] = "RAA1HTH\0XY";
    EXPECT_EQ(DataTablesFindAnimData(acName), ptRecord);
    EXPECT_EQ(DataTablesFindAnimData("RAA1HT"), nullptr);
    EXPECT_EQ(DataTablesFindAnimData("RAA1HTHX"), nullptr);
    EXPECT_EQ(DataTablesFindAnimData(""), nullptr);
}

TEST(AnimData, TheInfoGivesFramesSpeedAndTheFirstEventFrame) {
    AnimFile tFile(sFile(kRecords));
    tFile.Load();
    struct Case {
        const char* szName;
        uint32_t dwFrames, dwSpeed, dwFirstEvent;
    };
    const Case atCases[] = {
        {"raa1hth", 12, 0x100, 12}, /* no event: the frame count */
        {"RAA2HTH", 12, 0x80, 7},
        {"CXWLHTH", 200, 0x120, 200}, /* the scan stops at the 144 events */
        {"D0NUHTH", 0, 0x100, 0},
    };
    for (const Case& t : atCases) {
        uint32_t dwFrames = 1, dwSpeed = 1, dwFirstEvent = 1;
        DataTablesGetAnimDataInfo(t.szName, &dwFrames, &dwSpeed, &dwFirstEvent);
        EXPECT_EQ(dwFrames, t.dwFrames) << t.szName;
        EXPECT_EQ(dwSpeed, t.dwSpeed) << t.szName;
        EXPECT_EQ(dwFirstEvent, t.dwFirstEvent) << t.szName;
    }
    EXPECT_EQ(DataTablesReturnZero(), 0);
}

TEST(AnimDataDeathTest, LookupGuards) {
    /* "DDDDDDDDD" sums to 612, bucket 100: empty, and refused all the same */
    AnimFile tFile(sFile({{"RAA1HTH", 12, 0x100, {}}, {"LONGNAME", 12, 0x100, {}}}));
    tFile.Load();
    uint32_t dwValue = 0;
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetAnimDataInfo("nothere", &dwValue, &dwValue, &dwValue), "ptInfo",
                              kAnimSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesFindAnimData("DDDDDDDDD"), "StringLength((LPCTSTR)pdwName1) <= 8",
                              kAnimSource);
    /* an eight-character record name runs on into its frame count */
    EXPECT_QUORL_FATAL_ASSERT(DataTablesFindAnimData("LONGNAME"), "StringLength((LPCTSTR)pdwName2) <= 8",
                              kAnimSource);
}

TEST(AnimDataDeathTest, AFileThatEndsBeforeItsLastBucketIsADataFileError) {
    const std::string sWhole = sFile(kRecords);
    struct Case {
        const char* szWhat;
        std::string sBytes;
    };
    std::string sCountPastEnd = sFile({});
    sCountPastEnd[4 * 255] = 1; /* the last bucket claims a record it does not hold */
    const Case atCases[] = {
        {"fewer than 256 counts", std::string(1020, '\0')},
        {"a record cut short", sWhole.substr(0, sWhole.size() - 1)},
        {"a count past the end", sCountPastEnd},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(t.szWhat);
        AnimFile tFile(t.sBytes);
        EXPECT_QUORL_FATAL_FILE_ERROR(tFile.Load(), "DATA\\GLOBAL\\AnimData.quorl", kAnimSource);
    }
    /* 1,024 zero counts are a whole file, and extra bytes behind it are not read */
    AnimFile tEmpty(std::string(1024, '\0') + "tail");
    tEmpty.Load();
    EXPECT_EQ(DataTablesFindAnimData("RAA1HTH"), nullptr);
}

TEST(AnimData, TheManagerLoadsTheDataSetsFileAndFreesIt) {
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    const uint32_t dwBlocksBefore = TovikPoolGetLiveBlocks(nullptr);
    const uint32_t dwFileBlocksBefore = TovikGetLiveFileBlocks();
    DataTablesLoadAll(nullptr, 0, 0);
    ASSERT_NE(DataTablesGetAnimDataTable(), nullptr);
    const ANIMDATA_RECORD* ptRecord = DataTablesFindAnimData("raa1hth");
    ASSERT_NE(ptRecord, nullptr);
    EXPECT_STREQ(ptRecord->szName, "RAA1HTH");
    DataTablesFreeAll();
    EXPECT_EQ(DataTablesGetAnimDataTable(), nullptr);
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), dwBlocksBefore);
    EXPECT_EQ(TovikGetLiveFileBlocks(), dwFileBlocksBefore);
}

TEST(AnimData, TheLookupsAreExportedByTheirOrdinals) {
    EXPECT_EQ(QuorlGetProcByOrdinal(10568), reinterpret_cast<void*>(&DataTablesReturnZero));
    EXPECT_EQ(QuorlGetProcByOrdinal(10608), reinterpret_cast<void*>(&DataTablesGetAnimDataInfo));
}

}  // namespace
