/*
 * Checks descriptor lists from the building of names and offsets to the reading of a table through
 * them. One record type and the constexpr list that describes it serve the first two tests, so a
 * change to either shifts the indexes and offsets expected there. The last test builds its own
 * lists at run time and expects the index of the first bad descriptor, or -1 for a sound list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DATATBLS/DataTblsCompile.h"
#include "Excel/Excel.h"
#include "support/TestHost.h"

namespace {

struct SAMPLE_ROW {
    char szName[16];
    uint32_t dwCode;
    uint32_t adwItems[3];
    uint8_t abFrames[8];
    uint16_t awMods[2];
};

// The number after the prefix is the first suffix and the next one a count, not the last suffix:
// "FrameCnt", 0, 8 gives FrameCnt0 to FrameCnt7. The last two arguments are the first element's
// offset and the step between elements.
constexpr auto sgtSampleFields = ExcelFieldList(
    EXCEL_FIELD_STRING("name", SAMPLE_ROW, szName),
    EXCEL_FIELD("code", EXCEL_TYPE_CODE, 0, SAMPLE_ROW, dwCode),
    ExcelNumberedFields<"item", 1, 3>(EXCEL_TYPE_DWORD, 0, offsetof(SAMPLE_ROW, adwItems),
                                      sizeof(uint32_t)),
    ExcelNumberedFields<"FrameCnt", 0, 8>(EXCEL_TYPE_BYTE, 0, offsetof(SAMPLE_ROW, abFrames), 1),
    ExcelNumberedFields<"mod", 1, 2, "min">(EXCEL_TYPE_WORD, 0, offsetof(SAMPLE_ROW, awMods),
                                            sizeof(uint16_t)));

// The final 1 is the end descriptor, which ExcelFieldList appends itself.
static_assert(sgtSampleFields.size() == 2 + 3 + 8 + 2 + 1);
static_assert(sgtSampleFields.back().nType == EXCEL_TYPE_END);
static_assert(ExcelFindUnsoundField(sgtSampleFields.data(), sizeof(SAMPLE_ROW)) == -1);

TEST(ExcelFieldList, NumberedRunsNameAndPlaceTheirColumns) {
    const char* const aszExpected[] = {"name",      "code",      "item1",     "item2",
                                       "item3",     "FrameCnt0", "FrameCnt1", "FrameCnt2",
                                       "FrameCnt3", "FrameCnt4", "FrameCnt5", "FrameCnt6",
                                       "FrameCnt7", "mod1min",   "mod2min",   "end"};
    // The names are indexed by the list's size, so a field added above needs its name here too.
    for (size_t i = 0; i < sgtSampleFields.size(); ++i) {
        EXPECT_STREQ(sgtSampleFields[i].szName, aszExpected[i]);
    }
    // One of the 16 bytes is kept for the closing NUL.
    EXPECT_EQ(sgtSampleFields[0].nLength, 15u);
    // Index 4 is item3, two steps of 4 bytes into the array.
    EXPECT_EQ(sgtSampleFields[4].nOffset, offsetof(SAMPLE_ROW, adwItems) + 8);
    EXPECT_EQ(sgtSampleFields[12].nOffset, offsetof(SAMPLE_ROW, abFrames) + 7);

    constexpr auto atFiles = ExcelNumberedFields<"File ", 1, 32>(EXCEL_TYPE_STRING, 59, 0, 60);
    EXPECT_STREQ(atFiles[31].szName, "File 32");
    EXPECT_EQ(atFiles[31].nOffset, 31u * 60u);
}

TEST(ExcelFieldList, BuiltListsReadTables) {
    // Columns are matched by name, so their order is free and some may be absent.
    const std::string sText =
        "item2\tname\tcode\tmod2min\tFrameCnt7\r\n"
        "20\tgoblin\tgob\t7\t300\r\n";
    char* pBuffer = quorltest::MakeTableBuffer(sText);
    uint32_t nRows = 0;
    auto* ptRows = static_cast<SAMPLE_ROW*>(
        DataTablesCompileTable(sgtSampleFields.data(), pBuffer, static_cast<uint32_t>(sText.size()),
                               &nRows, sizeof(SAMPLE_ROW)));
    ASSERT_EQ(nRows, 1u);
    EXPECT_STREQ(ptRows[0].szName, "goblin");
    EXPECT_EQ(std::memcmp(&ptRows[0].dwCode, "gob ", 4), 0);
    // No column is called item1, so its field reads as 0.
    EXPECT_EQ(ptRows[0].adwItems[0], 0u);
    EXPECT_EQ(ptRows[0].adwItems[1], 20u);
    // A byte field keeps the low eight bits: 300 - 256 = 44.
    EXPECT_EQ(ptRows[0].abFrames[7], 44);
    EXPECT_EQ(ptRows[0].awMods[1], 7);
    DataTablesFreeTable(ptRows);
}

TEST(ExcelFieldList, SoundnessCheckNamesTheFirstBadDescriptor) {
    struct CASE {
        const char* szWhat;
        std::vector<EXCEL_FIELD_STRUCT> vFields; /* the end descriptor is added */
        int nExpected;
    };
    // Records are 8 bytes here. A string of length 3 at offset 4 just fits with its NUL, while a
    // dword at 5 would end at 9. A group cut by another type is reported at the intruder, one cut
    // by the end at its last real descriptor.
    const CASE atCases[] = {
        {"sound", {{"a", EXCEL_TYPE_DWORD, 0, 0}, {"b", EXCEL_TYPE_STRING, 3, 4}}, -1},
        {"same name in another case",
         {{"a", EXCEL_TYPE_DWORD, 0, 0}, {"b", 4, 0, 4}, {"A", 4, 0, 5}},
         2},
        {"dword past the end", {{"a", EXCEL_TYPE_BYTE, 0, 0}, {"b", EXCEL_TYPE_DWORD, 0, 5}}, 1},
        {"string past the end", {{"a", EXCEL_TYPE_STRING, 8, 0}}, 0},
        {"offset past the end", {{"a", EXCEL_TYPE_BYTE, 0, 9}}, 0},
        {"unknown type", {{"a", EXCEL_TYPE_BYTE, 0, 0}, {"b", 10, 0, 1}}, 1},
        {"group cut by another type",
         {{"a", EXCEL_TYPE_BYTE_OR, 2, 0}, {"b", EXCEL_TYPE_BYTE, 0, 1}},
         1},
        {"group cut by the end",
         {{"a", EXCEL_TYPE_BYTE, 0, 0}, {"b", EXCEL_TYPE_BYTE_OR, 2, 1}},
         1},
        {"whole group", {{"a", EXCEL_TYPE_BYTE_OR, 2, 0}, {"b", EXCEL_TYPE_BYTE_OR, 2, 1}}, -1},
    };
    for (const CASE& tCase : atCases) {
        SCOPED_TRACE(tCase.szWhat);
        std::vector<EXCEL_FIELD_STRUCT> vFields = tCase.vFields;
        vFields.push_back(EXCEL_FIELD_END);
        EXPECT_EQ(ExcelFindUnsoundField(vFields.data(), 8), tCase.nExpected);
    }

    std::vector<std::string> vNames;
    std::vector<EXCEL_FIELD_STRUCT> vFields;
    for (int i = 0; i < EXCELMAXCELLS + 1; ++i) {
        vNames.push_back("c");
        vNames.back() += std::to_string(i);
    }
    // The descriptors keep pointers into these strings, so vNames must be complete first: growing
    // it could move them.
    for (const std::string& sName : vNames) {
        vFields.push_back({sName.c_str(), EXCEL_TYPE_BYTE, 0, 0});
    }
    vFields.push_back(EXCEL_FIELD_END);
    // Sharing offset 0 is no fault, so only the count trips the check, at the first descriptor
    // past the limit.
    EXPECT_EQ(ExcelFindUnsoundField(vFields.data(), 1), EXCELMAXCELLS);
}

}  // namespace
