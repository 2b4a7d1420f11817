/*
 * Checks the reading of tab-separated text tables from two sides: whole compiles through
 * DataTablesCompileTable, and the lower calls ExcelOpen, ExcelFillRecords and ExcelClose on
 * records the test itself owns. Most cases pair a small text with the records it must give.
 * quorltest::MakeTableBuffer turns the text into a buffer and the call under test takes that
 * buffer over, so the tests free the record array or close the handle, but not the text. The
 * fixture compares allocation counts around each test, which turns a block left behind into a
 * failure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DATATBLS/DataTblsCompile.h"
#include "Excel/Excel.h"
#include "support/TestHost.h"

using namespace std::string_literals;

namespace {

/* Every test gives back what it took: the text buffer (whole-file
 * allocator), the handle and the record array (no pool). */
class ExcelFixture : public ::testing::Test {
protected:
    // The counts at the start are a baseline and need not be zero, so blocks that outlive a single
    // test do not disturb the comparison.
    void SetUp() override {
        m_nFileBlocks = TovikGetLiveFileBlocks();
        m_nNoPoolBlocks = TovikPoolGetLiveBlocks(nullptr);
    }
    // Runs after a failed ASSERT as well, so a test that stops early can report blocks left behind
    // here on top of its real failure.
    void TearDown() override {
        EXPECT_EQ(TovikGetLiveFileBlocks(), m_nFileBlocks);
        EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), m_nNoPoolBlocks);
    }

private:
    uint32_t m_nFileBlocks = 0;
    uint32_t m_nNoPoolBlocks = 0;
};

using ExcelReader = ExcelFixture;

// The longest string in the cases, "Expansions", takes 11 bytes with its terminator and so fits
// szA uncut. A longer case text needs more room here.
struct NAMED_ROW {
    char szA[12];
    int32_t nB;
};

const EXCEL_FIELD_STRUCT sgtNamedFields[] = {
    EXCEL_FIELD_STRING("a", NAMED_ROW, szA),
    EXCEL_FIELD("b", EXCEL_TYPE_DWORD, 0, NAMED_ROW, nB),
    EXCEL_FIELD_END,
};

// sText is a std::string because some texts hold NUL bytes. The s suffix on those literals keeps
// what follows the NUL, which a plain literal would lose on conversion. bZeroSpare is handed to
// MakeTableBuffer and settles what the spare bytes behind the text hold.
struct ROW_CASE {
    const char* szWhat;
    std::string sText;
    bool bZeroSpare;
    std::vector<std::pair<std::string, int32_t>> vRows;
};

TEST_F(ExcelReader, RowsRunToTheExpansionRowAndTheLastLineEnd) {
    // Cases that need a string cell to begin with LF put column a last. In
    // "b\ta\r\n1\t\n3\r\n2\t\n\r\n" the first row is 1 and "\n3", and the second is 2 and "\n":
    // the LF straight after the tab belongs to the cell, and the CR LF after it ends the row.
    const ROW_CASE atCases[] = {
        {"two rows", "a\tb\r\nx\t1\r\ny\t2\r\n", false, {{"x", 1}, {"y", 2}}},
        {"Expansion ends the table", "a\tb\r\nx\t1\r\nExpansion\t7\r\ny\t2\r\n", false, {{"x", 1}}},
        {"Expansion in any case", "a\tb\r\nx\t1\r\nEXPANSION\t\r\ny\t2\r\n", false, {{"x", 1}}},
        {"a longer first cell is a row", "a\tb\r\nExpansions\t1\r\n", false, {{"Expansions", 1}}},
        {"lines after Expansion are not read",
         "a\tb\r\nx\t1\r\nExpansion\t\r\nbad\rline\t\t\r\nshort\r\n",
         false,
         {{"x", 1}}},
        {"a last line without CR LF is no row",
         "a\tb\r\nx\t1\r\ny\t2\r\nz\t3",
         false,
         {{"x", 1}, {"y", 2}}},
        /* An unterminated last line counts nothing, so an "Expansion" there
         * takes nothing back, whatever the spare bytes behind it hold. */
        {"unterminated Expansion line with cells",
         "a\tb\r\nx\t1\r\ny\t2\r\nExpansion\t3",
         false,
         {{"x", 1}, {"y", 2}}},
        {"unterminated Expansion, zeroed spare",
         "a\tb\r\nx\t1\r\ny\t2\r\nExpansion",
         true,
         {{"x", 1}, {"y", 2}}},
        {"unterminated Expansion, poisoned spare",
         "a\tb\r\nx\t1\r\ny\t2\r\nExpansion",
         false,
         {{"x", 1}, {"y", 2}}},
        {"empty cells", "a\tb\r\n\t\r\n", false, {{"", 0}}},
        {"a lone LF is part of a cell", "a\tb\r\nx\ny\t1\r\n", false, {{"x\ny", 1}}},
        /* Only CR LF ends a row, so a cell after a tab may begin with LF. */
        {"a later cell may begin with LF", "b\ta\r\n1\t\nx\r\n", false, {{"\nx", 1}}},
        {"rows of cells that begin with LF",
         "b\ta\r\n1\t\n3\r\n2\t\n\r\n",
         false,
         {{"\n3", 1}, {"\n", 2}}},
        /* Only a tab ends a cell: a NUL ends the cell's string there. */
        {"a NUL inside a string cell", "a\tb\r\nx\0y\t1\r\n"s, false, {{"x", 1}}},
        {"a NUL inside a number cell", "b\ta\r\n1\0x\tz\r\n"s, false, {{"z", 1}}},
        {"a NUL and then an LF inside a cell", "a\tb\r\nx\0\n3\t4\r\n"s, false, {{"x", 4}}},
        {"a NUL inside the last cell", "a\tb\r\nx\t1\0x\r\ny\t2\r\n"s, false, {{"x", 1}, {"y", 2}}},
        {"an empty string before a NUL", "a\tb\r\n\0x\t5\r\ny\t6\r\n"s, false, {{"", 5}, {"y", 6}}},
    };
    for (const ROW_CASE& tCase : atCases) {
        SCOPED_TRACE(tCase.szWhat);
        char* pBuffer = quorltest::MakeTableBuffer(tCase.sText, tCase.bZeroSpare);
        // Starts at a value no case expects, so a compile that fails to set the count cannot pass
        // by luck.
        uint32_t nRows = 0xFFFFFFFFu;
        // The length comes from the string's size, not from strlen, so bytes behind an embedded
        // NUL are still part of the table and the spare bytes behind the text are not.
        auto* ptRows = static_cast<NAMED_ROW*>(DataTablesCompileTable(
            sgtNamedFields, pBuffer, static_cast<uint32_t>(tCase.sText.size()), &nRows,
            sizeof(NAMED_ROW)));
        // Must stop the test on a mismatch: the loop below indexes both the compiled array and
        // vRows by nRows.
        ASSERT_EQ(nRows, tCase.vRows.size());
        for (uint32_t i = 0; i < nRows; ++i) {
            // Compares up to the first NUL only, which is the rule for string cells: "x\0y" has to
            // read back as "x".
            EXPECT_STREQ(ptRows[i].szA, tCase.vRows[i].first.c_str()) << "row " << i;
            EXPECT_EQ(ptRows[i].nB, tCase.vRows[i].second) << "row " << i;
        }
        DataTablesFreeTable(ptRows);
    }
}

struct ABC_ROW {
    int32_t nA;
    int32_t nB;
    int32_t nC;
};

// Each descriptor ties a column name to the offset of a member. The list carries no count, so
// EXCEL_FIELD_END has to stay its last entry.
const EXCEL_FIELD_STRUCT sgtAbcFields[] = {
    EXCEL_FIELD("a", EXCEL_TYPE_DWORD, 0, ABC_ROW, nA),
    EXCEL_FIELD("b", EXCEL_TYPE_DWORD, 0, ABC_ROW, nB),
    EXCEL_FIELD("c", EXCEL_TYPE_DWORD, 0, ABC_ROW, nC),
    EXCEL_FIELD_END,
};
/* Two descriptors of one name: the later one takes the column. */
const EXCEL_FIELD_STRUCT sgtTwiceFields[] = {
    EXCEL_FIELD("a", EXCEL_TYPE_DWORD, 0, ABC_ROW, nA),
    EXCEL_FIELD("a", EXCEL_TYPE_DWORD, 0, ABC_ROW, nB),
    EXCEL_FIELD_END,
};
/* "MEPIRAI" hashes to 0 under the platform hash. */
const EXCEL_FIELD_STRUCT sgtZeroHashFields[] = {
    EXCEL_FIELD("MEPIRAI", EXCEL_TYPE_DWORD, 0, ABC_ROW, nA),
    EXCEL_FIELD("b", EXCEL_TYPE_DWORD, 0, ABC_ROW, nB),
    EXCEL_FIELD_END,
};

// Each text has one data row, and tExpected is the record it must compile to. Members whose column
// is missing or unmatched are expected to be 0.
struct MAP_CASE {
    const char* szWhat;
    const EXCEL_FIELD_STRUCT* ptFields;
    std::string sText;
    ABC_ROW tExpected;
};

TEST_F(ExcelReader, HeaderCellsTakeDescriptorsByName) {
    // The last case only tests something while this name really hashes to 0, the value that could
    // be confused with "no name". Checking it first keeps the case from passing for the wrong
    // reason.
    ASSERT_EQ(ZarvelStrHash("MEPIRAI", 0, 0), 0u) << "the platform hash changed: pick another name";
    // For "c\ta\tb" over 3, 1, 2 the cells go to nC, nA and nB, giving {1, 2, 3}. With "\0a" as
    // first name the name is empty and matches nothing, so nA stays 0 while b and c still take 2
    // and 3. "\nb" is a different name from "b", so nB stays 0 there. In the zero hash case the 9
    // of the repeated column must not replace the 1.
    const MAP_CASE atCases[] = {
        {"column order is free", sgtAbcFields, "c\ta\tb\r\n3\t1\t2\r\n", {1, 2, 3}},
        {"names ignore case", sgtAbcFields, "A\tb\tC\r\n1\t2\t3\r\n", {1, 2, 3}},
        {"the first of a repeated column wins",
         sgtAbcFields,
         "a\tb\ta\tc\r\n1\t2\t9\t3\r\n",
         {1, 2, 3}},
        {"unnamed columns are skipped",
         sgtAbcFields,
         "x\ta\ty\tb\tc\r\n8\t1\t9\t2\t3\r\n",
         {1, 2, 3}},
        {"missing columns stay zero", sgtAbcFields, "b\r\n2\r\n", {0, 2, 0}},
        {"the later of two descriptors takes the column", sgtTwiceFields, "a\r\n5\r\n", {0, 5, 0}},
        {"a NUL ends a name, not its cell", sgtAbcFields, "\0a\tb\tc\r\n1\t2\t3\r\n"s, {0, 2, 3}},
        {"a NUL inside a name", sgtAbcFields, "a\0x\tb\tc\r\n1\t2\t3\r\n"s, {1, 2, 3}},
        {"a name may begin with LF", sgtAbcFields, "a\t\nb\tc\r\n1\t2\t3\r\n", {1, 0, 3}},
        {"a name hashing to 0 is taken once",
         sgtZeroHashFields,
         "MEPIRAI\tb\tMEPIRAI\r\n1\t2\t9\r\n",
         {1, 2, 0}},
    };
    for (const MAP_CASE& tCase : atCases) {
        SCOPED_TRACE(tCase.szWhat);
        char* pBuffer = quorltest::MakeTableBuffer(tCase.sText);
        uint32_t nRows = 0;
        auto* ptRows = static_cast<ABC_ROW*>(DataTablesCompileTable(
            tCase.ptFields, pBuffer, static_cast<uint32_t>(tCase.sText.size()), &nRows,
            sizeof(ABC_ROW)));
        ASSERT_EQ(nRows, 1u);
        EXPECT_EQ(ptRows[0].nA, tCase.tExpected.nA);
        EXPECT_EQ(ptRows[0].nB, tCase.tExpected.nB);
        EXPECT_EQ(ptRows[0].nC, tCase.tExpected.nC);
        DataTablesFreeTable(ptRows);
    }
}

// A filler that is neither 0 nor a byte some case expects to be written, so a store and a clear
// can both be told from no access at all.
constexpr uint8_t UNTOUCHED = 0xEE;
// Not 0, so that the two bytes in front of the field are checked too and a store that ignores the
// offset shows. It also leaves the dword cases at an address that need not be a multiple of four.
constexpr uint32_t FIELD_OFFSET = 2;

// Types given as bare numbers in the cases are checked by the bytes they store, in the same way as
// the named ones.
struct VALUE_CASE {
    int32_t nType;
    uint32_t nLength;
    const char* szCell;            /* null: the file has no such column */
    std::vector<uint8_t> vWritten; /* bytes from FIELD_OFFSET on; the rest stays UNTOUCHED */
};

/* Fills one record that starts out UNTOUCHED, so every byte a store writes
 * (or a missing column clears) shows. */
TEST_F(ExcelReader, CellsAreStoredByTheirType) {
    // Numbers build up as value * 10 + (character - 48) without a digit check: "7x" gives 70 + 72
    // = 142, and "1.5" gives 10 - 2 = 8, then 80 + 5 = 85. Results wrap to the field's width, so
    // 70000 stores 0x1170 as a word and 300 stores 44 as a byte. A string of length 7 keeps seven
    // characters plus a terminator, and a code pads to four bytes with spaces. An empty BYTE_OR
    // cell writes nothing, yet a missing column clears the byte.
    const VALUE_CASE atCases[] = {
        {EXCEL_TYPE_DWORD, 0, "-12", {0xF4, 0xFF, 0xFF, 0xFF}},
        {EXCEL_TYPE_DWORD, 0, "", {0, 0, 0, 0}},
        {EXCEL_TYPE_DWORD, 0, "-", {0, 0, 0, 0}},
        {EXCEL_TYPE_DWORD, 0, "7x", {142, 0, 0, 0}},
        {EXCEL_TYPE_DWORD, 0, "1.5", {85, 0, 0, 0}},
        {EXCEL_TYPE_DWORD, 0, "4294967295", {0xFF, 0xFF, 0xFF, 0xFF}},
        {EXCEL_TYPE_DWORD, 0, "99999999999", {0xFF, 0xE7, 0x76, 0x48}},
        {EXCEL_TYPE_DWORD, 0, "-2147483648", {0, 0, 0, 0x80}},
        {EXCEL_TYPE_DWORD, 0, "\xE9", {0xB9, 0xFF, 0xFF, 0xFF}}, /* signed byte: -23 - 48 */
        {8, 0, "258", {2, 1, 0, 0}},
        {EXCEL_TYPE_WORD, 0, "70000", {0x70, 0x11}},
        {EXCEL_TYPE_WORD, 0, "-1", {0xFF, 0xFF}},
        {EXCEL_TYPE_BYTE, 0, "300", {44}},
        {EXCEL_TYPE_BYTE, 0, "-1", {0xFF}},
        {6, 0, "300", {44}},
        {EXCEL_TYPE_BYTE_OR, 1, "7", {7}},
        {EXCEL_TYPE_BYTE_OR, 1, "", {}},
        {EXCEL_TYPE_STRING, 7, "ABCDEFGHIJ", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 0}},
        {EXCEL_TYPE_STRING, 7, "AB", {'A', 'B', 0}},
        {EXCEL_TYPE_STRING, 0, "AB", {0}},
        {7, 3, "hello", {'h', 'e', 'l', 0}},
        {EXCEL_TYPE_CODE, 0, "hax", {'h', 'a', 'x', ' '}},
        {EXCEL_TYPE_CODE, 0, "ab", {'a', 'b', ' ', ' '}},
        {EXCEL_TYPE_CODE, 0, "abcd", {'a', 'b', 'c', ' '}},
        {EXCEL_TYPE_CODE, 0, "", {' ', ' ', ' ', ' '}},
        {EXCEL_TYPE_STRING, 7, nullptr, {0}},
        {7, 7, nullptr, {0}},
        {EXCEL_TYPE_DWORD, 0, nullptr, {0, 0, 0, 0}},
        {8, 0, nullptr, {0, 0, 0, 0}},
        {EXCEL_TYPE_WORD, 0, nullptr, {0, 0}},
        {EXCEL_TYPE_BYTE, 0, nullptr, {0}},
        {6, 0, nullptr, {0}},
        {EXCEL_TYPE_BYTE_OR, 1, nullptr, {0}},
        {EXCEL_TYPE_CODE, 0, nullptr, {0, 0, 0, 0}},
    };
    for (const VALUE_CASE& tCase : atCases) {
        SCOPED_TRACE(::testing::Message() << "type " << tCase.nType << " cell "
                                          << (tCase.szCell ? tCase.szCell : "(missing)"));
        // Built by hand, not with the field macros, because type, length and offset vary by case
        // and no struct member stands behind them.
        const EXCEL_FIELD_STRUCT atFields[] = {{"v", tCase.nType, tCase.nLength, FIELD_OFFSET},
                                               EXCEL_FIELD_END};
        // A null cell still needs a file with a data row, or ExcelOpen would give no handle. The
        // only column is then "other", which no descriptor names.
        std::string sText =
            tCase.szCell ? std::string("v\r\n") + tCase.szCell + "\r\n" : "other\r\nx\r\n";
        char* pBuffer = quorltest::MakeTableBuffer(sText);
        EXCEL_FILE_STRUCT* file = ExcelOpen(pBuffer, static_cast<uint32_t>(sText.size()));
        ASSERT_NE(file, nullptr);
        // The widest store is the eight byte string, ending at byte 9, so at least six filler
        // bytes behind it catch a write that runs too far.
        uint8_t abRecord[16];
        std::memset(abRecord, UNTOUCHED, sizeof(abRecord));
        ExcelFillRecords(file, atFields, abRecord, 1, sizeof(abRecord));
        ExcelClose(file);
        for (size_t i = 0; i < sizeof(abRecord); ++i) {
            // The expected bytes form one window from FIELD_OFFSET on. Bytes on either side must
            // still hold the filler, and an empty vWritten makes the window empty.
            bool bWritten = i >= FIELD_OFFSET && i < FIELD_OFFSET + tCase.vWritten.size();
            uint8_t bExpected = bWritten ? tCase.vWritten[i - FIELD_OFFSET] : UNTOUCHED;
            EXPECT_EQ(abRecord[i], bExpected) << "byte " << i;
        }
    }
}

// Two fields of one group sit at offsets 0 and 1. In the first row x is empty and y is 4, in the
// second x is 5 and y is empty, so each record must end with one stored byte and one byte left as
// it was.
TEST_F(ExcelReader, ByteOrGroupMembersStoreOnlyFilledCells) {
    const EXCEL_FIELD_STRUCT atFields[] = {
        {"x", EXCEL_TYPE_BYTE_OR, 2, 0}, {"y", EXCEL_TYPE_BYTE_OR, 2, 1}, EXCEL_FIELD_END};
    const std::string sText = "x\ty\r\n\t4\r\n5\t\r\n";
    char* pBuffer = quorltest::MakeTableBuffer(sText);
    EXCEL_FILE_STRUCT* file = ExcelOpen(pBuffer, static_cast<uint32_t>(sText.size()));
    // Filled with a non-zero byte because a zero written for an empty cell would go unseen in a
    // zeroed array.
    uint8_t abRecords[2][2] = {{0xEE, 0xEE}, {0xEE, 0xEE}};
    ExcelFillRecords(file, atFields, abRecords, 2, 2);
    ExcelClose(file);
    EXPECT_EQ(abRecords[0][0], 0xEE);
    EXPECT_EQ(abRecords[0][1], 4);
    EXPECT_EQ(abRecords[1][0], 5);
    EXPECT_EQ(abRecords[1][1], 0xEE);
}

TEST_F(ExcelReader, OpenParsesInPlace) {
    const std::string sText = "a\tbc\r\n1\t2\r\n3\t4\r\n";
    char* pBuffer = quorltest::MakeTableBuffer(sText);
    EXCEL_FILE_STRUCT* file = ExcelOpen(pBuffer, static_cast<uint32_t>(sText.size()));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->pBuffer, pBuffer);
    // The header line "a\tbc\r\n" is six bytes long, so the first data row starts at offset 6 of
    // the same buffer.
    EXPECT_EQ(file->pFirstRow, pBuffer + 6);
    EXPECT_EQ(file->nCellCount, 2u);
    EXPECT_EQ(ExcelGetRowCount(file), 2u);
    /* Tabs and CRs are now zero bytes; the LFs stay. */
    const char acParsed[] = "a\0bc\0\n1\0002\0\n3\0004\0\n";
    // An octal escape takes at most three digits, so "\0002" is a NUL followed by the character 2.
    // The comparison runs over the text's size because a string compare would stop at the first
    // NUL, and it leaves out the array's own terminator.
    EXPECT_EQ(std::memcmp(pBuffer, acParsed, sText.size()), 0);
    ExcelClose(file);
}

TEST_F(ExcelReader, OpenGivesNoHandleWithoutADataLine) {
    // In turn: no text, a header without CR LF, a header with no row behind it, and lines ended by
    // LF alone, which do not count as ended.
    const char* const aszTexts[] = {"", "a\tb", "a\tb\r\n", "a\tb\n1\t2\n"};
    // These texts hold no NUL, so strlen gives their full length here, unlike in the tests with
    // embedded NULs.
    for (const char* szText : aszTexts) {
        SCOPED_TRACE(szText);
        char* pBuffer = quorltest::MakeTableBuffer(szText);
        /* The buffer is freed here all the same (the fixture counts it). */
        EXPECT_EQ(ExcelOpen(pBuffer, static_cast<uint32_t>(std::strlen(szText))), nullptr);
    }
    // Both calls accept the null that a failed open returns, so a caller can count rows and close
    // without testing the handle first.
    EXPECT_EQ(ExcelGetRowCount(nullptr), 0u);
    ExcelClose(nullptr);
}

// The number of records written is the smaller of the row count and the height passed. With three
// rows, a height of 2 drops the last row, and a height of 5 leaves the records past the third
// alone instead of clearing them.
TEST_F(ExcelReader, FillWritesAtMostMemHgtRows) {
    const std::string sText = "a\r\n1\r\n2\r\n3\r\n";
    const EXCEL_FIELD_STRUCT atFields[] = {{"a", EXCEL_TYPE_DWORD, 0, 0}, EXCEL_FIELD_END};
    struct CASE {
        int32_t nMemHgt;
        std::vector<int32_t> vExpected; /* 5 records; -1 untouched */
    };
    const CASE atCases[] = {
        {2, {1, 2, -1, -1, -1}}, {3, {1, 2, 3, -1, -1}}, {5, {1, 2, 3, -1, -1}}};
    for (const CASE& tCase : atCases) {
        SCOPED_TRACE(tCase.nMemHgt);
        char* pBuffer = quorltest::MakeTableBuffer(sText);
        EXCEL_FILE_STRUCT* file = ExcelOpen(pBuffer, static_cast<uint32_t>(sText.size()));
        // Always five records long, the largest height used, so the bytes a wrong row count would
        // touch still lie inside the array and show up as a changed -1.
        int32_t anRecords[5] = {-1, -1, -1, -1, -1};
        ExcelFillRecords(file, atFields, anRecords, tCase.nMemHgt, sizeof(int32_t));
        ExcelClose(file);
        EXPECT_EQ(std::vector<int32_t>(anRecords, anRecords + 5), tCase.vExpected);
    }
}

TEST_F(ExcelReader, CompiledArrayIsZeroedAndSpacedByRecordSize) {
    /* Record size 12 with only the first dword filled: the allocator's
     * poison must not show through. */
    const std::string sText = "a\r\n1\r\n2\r\n";
    // The field sits at offset 4 of a 12 byte record, so the values 1 and 2 must land at bytes 4
    // and 16, with zeros in front of and behind each.
    const EXCEL_FIELD_STRUCT atFields[] = {{"a", EXCEL_TYPE_DWORD, 0, 4}, EXCEL_FIELD_END};
    char* pBuffer = quorltest::MakeTableBuffer(sText);
    uint32_t nRows = 0;
    auto* pbTable = static_cast<uint8_t*>(
        DataTablesCompileTable(atFields, pBuffer, static_cast<uint32_t>(sText.size()), &nRows, 12));
    ASSERT_EQ(nRows, 2u);
    const uint8_t abExpected[24] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(pbTable, abExpected, sizeof(abExpected)), 0);
    DataTablesFreeTable(pbTable);
}

/* The limits themselves are allowed: 256 header cells, 256 descriptors, a
 * column map of 256 entries. */
/* Rows long enough to span many 64-byte words, whose cells begin with LF,
 * hold NULs, or are empty, in every position of a word: each column still
 * gets its own cell. */
TEST_F(ExcelReader, CellEndsHoldAcrossLongRows) {
    // The number of columns is a multiple of 5, the length of the cell pattern, while the row
    // number shifts that pattern by one cell per row. Cell widths vary too, so the cell ends fall
    // at changing places.
    constexpr int kColumns = 150;
    constexpr int kRows = 7;
    std::vector<std::string> vNames;
    std::vector<EXCEL_FIELD_STRUCT> vFields;
    std::string sText;
    for (int c = 0; c < kColumns; ++c) {
        vNames.push_back(std::string(1, 'c').append(std::to_string(c)));
    }
    // Runs after all names are in place: the descriptors keep c_str() pointers, and a push_back
    // that made vNames grow could move the strings and leave those pointers dangling.
    for (int c = 0; c < kColumns; ++c) {
        vFields.push_back({vNames[c].c_str(), EXCEL_TYPE_DWORD, 0, static_cast<uint32_t>(4 * c)});
        sText.append(c ? "\t" : "").append(vNames[c]);
    }
    vFields.push_back(EXCEL_FIELD_END);
    sText += "\r\n";
    // Picks the cell's form from (r + c) % 5. Row 2, column 3 gives "2003", a NUL and "junk",
    // which must still read as 2003. Column 0 gets a plain number where the others get an LF, so
    // no row starts with one.
    auto sCell = [](int r, int c) -> std::string {
        const std::string sValue = std::to_string(r * 1000 + c);
        switch ((r + c) % 5) {
            case 0: return sValue + std::string(1, '\0') + "junk"; /* a NUL, then more bytes */
            case 1: return c ? "\n" : sValue;                                    /* LF first: -38 */
            case 2: return "";
            case 3: return sValue + std::string(1, '\0') + "\n";
            default: return sValue;
        }
    };
    // Has to mirror sCell case by case. A lone LF is character 10, so it reads as 10 - 48 = -38,
    // and a NUL ends the number, so the bytes behind it add nothing.
    auto sValueOf = [](int r, int c) -> int32_t {
        switch ((r + c) % 5) {
            case 1: return c ? -38 : r * 1000 + c;
            case 2: return 0;
            default: return r * 1000 + c;
        }
    };
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            sText.append(c ? "\t" : "").append(sCell(r, c));
        }
        sText += "\r\n";
    }
    char* pBuffer = quorltest::MakeTableBuffer(sText);
    uint32_t nRows = 0;
    auto* pnTable = static_cast<int32_t*>(DataTablesCompileTable(
        vFields.data(), pBuffer, static_cast<uint32_t>(sText.size()), &nRows, 4 * kColumns));
    ASSERT_EQ(nRows, static_cast<uint32_t>(kRows));
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // The record size is 4 * kColumns without padding, so the table can be read as one
            // flat int32_t array, row after row. A cell end found wrongly would shift the later
            // columns of that row.
            EXPECT_EQ(pnTable[r * kColumns + c], sValueOf(r, c)) << "row " << r << ", column " << c;
        }
    }
    DataTablesFreeTable(pnTable);
}

TEST_F(ExcelReader, LimitsOf256AreAllowed) {
    struct CASE {
        int nHeaderCells;
        int nDescriptors; /* named "c0", "c1", ...: the first ones are in the header */
    };
    // The pairs reach each limit alone and then both together. With {200, 256} the last 56
    // descriptors find no column, and with {256, 1} the last 255 columns find no descriptor.
    const CASE atCases[] = {{256, 1}, {1, 256}, {200, 256}, {256, 256}};
    for (const CASE& tCase : atCases) {
        SCOPED_TRACE(::testing::Message()
                     << tCase.nHeaderCells << " cells, " << tCase.nDescriptors << " descriptors");
        std::string sHeader, sRow;
        // The cell under header "cN" holds N, so a value that lands in the wrong field names the
        // column it came from.
        for (int i = 0; i < tCase.nHeaderCells; ++i) {
            if (i) {
                sHeader += '\t';
                sRow += '\t';
            }
            sHeader += 'c';
            sHeader += std::to_string(i);
            sRow += std::to_string(i);
        }
        std::vector<std::string> vNames;
        for (int i = 0; i < tCase.nDescriptors; ++i) {
            vNames.push_back("c");
            vNames.back() += std::to_string(i);
        }
        std::vector<EXCEL_FIELD_STRUCT> vFields;
        // A second loop for the same reason as in the long row test: the names must have stopped
        // moving before pointers to them are stored.
        for (int i = 0; i < tCase.nDescriptors; ++i) {
            vFields.push_back(
                {vNames[i].c_str(), EXCEL_TYPE_WORD, 0, static_cast<uint32_t>(2 * i)});
        }
        vFields.push_back(EXCEL_FIELD_END);
        std::string sText = sHeader + "\r\n" + sRow + "\r\n";
        char* pBuffer = quorltest::MakeTableBuffer(sText);
        uint32_t nRows = 0;
        // The record size 512 is room for 256 words of two bytes, the most descriptors a case has,
        // and it stays the same when a case has fewer.
        auto* pwTable = static_cast<uint16_t*>(DataTablesCompileTable(
            vFields.data(), pBuffer, static_cast<uint32_t>(sText.size()), &nRows, 512));
        ASSERT_EQ(nRows, 1u);
        for (int i = 0; i < tCase.nDescriptors; ++i) {
            EXPECT_EQ(pwTable[i], i < tCase.nHeaderCells ? i : 0) << "column " << i;
        }
        DataTablesFreeTable(pwTable);
    }
}

}  // namespace
