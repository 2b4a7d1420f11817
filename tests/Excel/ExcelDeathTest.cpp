#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DATATBLS/DataTblsCompile.h"
#include "Excel/Excel.h"
#include "support/TestHost.h"

namespace {

constexpr const char* EXCEL_SOURCE = "Excel\\Excel";

struct AB_ROW {
    int32_t nA;
    int32_t nB;
};

const EXCEL_FIELD_STRUCT sgtAbFields[] = {
    EXCEL_FIELD("a", EXCEL_TYPE_DWORD, 0, AB_ROW, nA),
    EXCEL_FIELD("b", EXCEL_TYPE_DWORD, 0, AB_ROW, nB),
    EXCEL_FIELD_END,
};

/* Compiles sText, of which only the first nSize bytes are data (the rest
 * lies in the spare bytes behind it); -1 means all of it. */
void sCompile(const std::string& sText, const EXCEL_FIELD_STRUCT* ptFields = sgtAbFields,
              int32_t nRecordSize = sizeof(AB_ROW), int nSize = -1) {
    char* pBuffer = quorltest::MakeTableBuffer(sText);
    uint32_t nRows = 0;
    void* pTable = DataTablesCompileTable(
        ptFields, pBuffer,
        static_cast<uint32_t>(nSize < 0 ? sText.size() : static_cast<size_t>(nSize)), &nRows,
        nRecordSize);
    DataTablesFreeTable(pTable);
}

std::string sCells(int nCount, const char* szPrefix) {
    std::string sOut;
    for (int i = 0; i < nCount; ++i) {
        if (i) {
            sOut += '\t';
        }
        sOut += szPrefix;
        sOut += std::to_string(i);
    }
    return sOut;
}

TEST(ExcelDeathTest, MalformedLinesEndTheProcess) {
    struct CASE {
        const char* szWhat;
        std::string sText;
        int nSize;
    };
    const CASE atCases[] = {
        {"CR without LF in the header", "a\rb\r\n1\t2\r\n", -1},
        {"CR without LF in a row", "a\tb\r\n1\t2\rx\r\n", -1},
        /* The LF behind the data is a spare byte, not part of the text. */
        {"header CR as the last byte", "a\tb\r\n", 4},
        {"row CR as the last byte", "a\tb\r\n1\t2\r\n", 9},
        {"a short last row", "a\tb\r\n1\r\n", -1},
        {"a short row before others", "a\tb\r\n1\r\n3\t4\r\n", -1},
        {"an empty first cell in a short row", "a\tb\r\n\r\n3\t4\r\n", -1},
        {"a long row", "a\tb\r\n1\t2\t3\r\n", -1},
        {"a blank last line", "a\tb\r\n1\t2\r\n\r\n", -1},
        /* An LF after a tab begins a cell: these rows are too long. */
        {"four cells under two", "a\tb\r\n1\t2\t\n3\t4\r\n3\t4\r\n", -1},
        {"a third cell of one LF", "a\tb\r\n1\t2\t\n\r\n", -1},
        /* A NUL ends no cell: these rows are too short. */
        {"a NUL where the tab should be", std::string("a\tb\r\n1\0" "2\r\n", 9), -1},
        {"a NUL and an LF where the tab should be", std::string("a\tb\r\n1\0\n3\r\n", 10), -1},
        /* Short rows whose cells, counted on, end on a later line end: the
         * "Expansion" row's, or none (an unterminated last line). */
        {"short rows before the Expansion row", "a\tb\r\n1\r\n2\r\nExpansion\tx\r\n", -1},
        {"short rows before an unterminated line", "a\tb\r\n1\r\n2\r\n3\t4", -1},
        {"a short and a long row", "a\tb\r\n1\r\n2\t3\t4\r\n", -1},
    };
    for (const CASE& tCase : atCases) {
        SCOPED_TRACE(tCase.szWhat);
        EXPECT_QUORL_FATAL_ASSERT(sCompile(tCase.sText, sgtAbFields, sizeof(AB_ROW), tCase.nSize),
                                  "*data == SYM_EOL", EXCEL_SOURCE);
    }
    /* A cell walk that ran on over the line end would read "\n3" as the
     * short row's last cell, find an LF after it and fill both rows quietly.
     * Filling only those two rows keeps the later faults out of view. */
    const EXCEL_FIELD_STRUCT atAbc[] = {{"a", EXCEL_TYPE_DWORD, 0, 0},
                                        {"b", EXCEL_TYPE_DWORD, 0, 4},
                                        {"c", EXCEL_TYPE_DWORD, 0, 8},
                                        EXCEL_FIELD_END};
    EXPECT_QUORL_FATAL_ASSERT(
        {
            const std::string sText = "a\tb\tc\r\n1\t2\r\n3\r\n4\t5\t6\r\n";
            char* pBuffer = quorltest::MakeTableBuffer(sText);
            EXCEL_FILE_STRUCT* file = ExcelOpen(pBuffer, static_cast<uint32_t>(sText.size()));
            int32_t anRecords[2][3];
            ExcelFillRecords(file, atAbc, anRecords, 2, sizeof(anRecords[0]));
        },
        "*data == SYM_EOL", EXCEL_SOURCE);
}

TEST(ExcelDeathTest, FillNeedsRowsAndARecordSize) {
    const char* const aszNoRows[] = {"a\tb\r\n", "a\tb\r\nExpansion\t1\r\n2\t3\r\n",
                                     "a\tb\n1\t2\n"};
    for (const char* szText : aszNoRows) {
        SCOPED_TRACE(szText);
        EXPECT_QUORL_FATAL_ASSERT(sCompile(szText), "nMemHgt > 0", EXCEL_SOURCE);
    }
    EXPECT_QUORL_FATAL_ASSERT(sCompile("a\tb\r\n1\t2\r\n", sgtAbFields, 0), "nMemSpan > 0",
                              EXCEL_SOURCE);
    EXPECT_QUORL_FATAL_ASSERT(sCompile("a\tb\r\n1\t2\r\n", sgtAbFields, -4), "nMemSpan > 0",
                              EXCEL_SOURCE);
    EXPECT_QUORL_FATAL_ASSERT(
        {
            char* pBuffer = quorltest::MakeTableBuffer("a\r\n1\r\n");
            EXCEL_FILE_STRUCT* file = ExcelOpen(pBuffer, 6);
            AB_ROW tRow;
            ExcelFillRecords(file, sgtAbFields, &tRow, 0, sizeof(AB_ROW));
        },
        "nMemHgt > 0", EXCEL_SOURCE);
}

TEST(ExcelDeathTest, TooManyHeaderCells) {
    std::string sText = sCells(257, "c") + "\r\n" + sCells(257, "") + "\r\n";
    EXPECT_QUORL_FATAL_ASSERT(sCompile(sText), "file->nCellCount <= EXCELMAXCELLS", EXCEL_SOURCE);
}

std::vector<EXCEL_FIELD_STRUCT> sManyFields(const std::vector<std::string>& vNames) {
    std::vector<EXCEL_FIELD_STRUCT> vFields;
    for (const std::string& sName : vNames) {
        vFields.push_back({sName.c_str(), EXCEL_TYPE_BYTE, 0, 0});
    }
    vFields.push_back(EXCEL_FIELD_END);
    return vFields;
}

std::vector<std::string> sNames(int nCount, const char* szPrefix) {
    std::vector<std::string> vNames;
    for (int i = 0; i < nCount; ++i) {
        vNames.push_back(szPrefix);
        vNames.back() += std::to_string(i);
    }
    return vNames;
}

TEST(ExcelDeathTest, TooManyDescriptors) {
    std::vector<std::string> vNames = sNames(257, "c");
    std::vector<EXCEL_FIELD_STRUCT> vFields = sManyFields(vNames);
    EXPECT_QUORL_FATAL_ASSERT(sCompile("c0\r\n1\r\n", vFields.data(), 4),
                              "nameCount < EXCELMAXCELLS", EXCEL_SOURCE);
}

/* Header cells plus descriptors that no header cell names would need a
 * column map of more than 256 entries. */
TEST(ExcelDeathTest, ColumnMapOverflow) {
    std::vector<std::string> vNames = sNames(57, "missing");
    std::vector<EXCEL_FIELD_STRUCT> vFields = sManyFields(vNames);
    std::string sText = sCells(200, "c") + "\r\n" + sCells(200, "") + "\r\n";
    EXPECT_QUORL_FATAL_ASSERT(sCompile(sText, vFields.data(), 4), "nColumns <= EXCELMAXCELLS",
                              EXCEL_SOURCE);
}

TEST(ExcelDeathTest, IncompleteByteOrGroup) {
    const EXCEL_FIELD_STRUCT atShort[] = {{"x", EXCEL_TYPE_BYTE_OR, 2, 0}, EXCEL_FIELD_END};
    const EXCEL_FIELD_STRUCT atBroken[] = {{"x", EXCEL_TYPE_BYTE_OR, 3, 0},
                                           {"y", EXCEL_TYPE_BYTE_OR, 3, 1},
                                           {"z", EXCEL_TYPE_BYTE, 0, 2},
                                           EXCEL_FIELD_END};
    for (const EXCEL_FIELD_STRUCT* ptFields : {atShort, atBroken}) {
        EXPECT_QUORL_FATAL_ASSERT(sCompile("x\r\n1\r\n", ptFields, 4),
                                  "ptData->nType == EXCEL_TYPE_BYTE_OR", EXCEL_SOURCE);
    }
}

}  // namespace
