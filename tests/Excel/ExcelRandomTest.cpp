/*
 * The reader against a plain reading of the format, on many random tables:
 * every cell kind the fast paths treat apart (plain digits of every length,
 * signs, leading blanks, overflow, non-digits, empty cells, NULs and LFs
 * inside cells, cells longer than their fields and than a block of 64
 * bytes), every column type, columns repeated, unknown or missing, the
 * "Expansion" row and an unterminated last line, cells at the very end of a
 * buffer with no spare bytes behind it, and records that start out filled
 * with noise so that every byte a store writes or leaves shows; and every
 * table of the generated data set, compiled as the loaders compile them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "DATATBLS/DataTblsCompile.h"
#include "Excel/Excel.h"
#include "Excel/ExcelWide.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"
#include "support/TestHost.h"

namespace {

/* The plain reading: a byte at a time, every rule as written. */
struct PLAIN_TABLE {
    std::vector<std::vector<std::string>> vRows; /* each cell as its whole bytes */
    std::vector<std::string> vHeader;
};

/* Splits text into the header and the counted rows (the generator only
 * makes well-formed tables, so every CR is followed by LF). */
PLAIN_TABLE sPlainSplit(const std::string& sText) {
    PLAIN_TABLE tTable;
    std::vector<std::vector<std::string>> vLines;
    size_t nPos = 0;
    for (;;) {
        size_t nCR = sText.find('\r', nPos);
        if (nCR == std::string::npos) {
            break; /* a last line without CR LF is no row */
        }
        std::vector<std::string> vCells(1);
        for (size_t i = nPos; i < nCR; ++i) {
            if (sText[i] == '\t') {
                vCells.emplace_back();
            } else {
                vCells.back() += sText[i];
            }
        }
        vLines.push_back(vCells);
        nPos = nCR + 2;
    }
    tTable.vHeader = vLines.at(0);
    for (size_t n = 1; n < vLines.size(); ++n) {
        std::string sFirst = vLines[n][0].c_str(); /* its string: up to a NUL */
        if (ZarvelStrCompare(sFirst.c_str(), "Expansion", 0x7FFFFFFF) == 0) {
            break;
        }
        tTable.vRows.push_back(vLines[n]);
    }
    return tTable;
}

uint32_t sPlainNumber(const std::string& sCell) {
    const char* p = sCell.c_str(); /* its string: up to a NUL */
    bool bNegative = *p == '-';
    if (bNegative) {
        ++p;
    }
    uint32_t dwValue = 0;
    for (; *p; ++p) {
        dwValue = dwValue * 10u + static_cast<uint32_t>(static_cast<signed char>(*p) - 48);
    }
    return bNegative ? 0u - dwValue : dwValue;
}

void sPlainStore(uint8_t* pRecord, const EXCEL_FIELD_STRUCT& tField, const std::string& sCell) {
    uint8_t* pField = pRecord + tField.nOffset;
    const std::string sString = sCell.c_str();
    switch (tField.nType) {
        case EXCEL_TYPE_STRING:
        case 7: {
            size_t nKept = std::min<size_t>(sString.size(), tField.nLength);
            std::memcpy(pField, sString.data(), nKept);
            pField[nKept] = 0;
            break;
        }
        case EXCEL_TYPE_DWORD:
        case 8: {
            uint32_t dwValue = sPlainNumber(sCell);
            std::memcpy(pField, &dwValue, 4);
            break;
        }
        case EXCEL_TYPE_WORD: {
            uint16_t wValue = static_cast<uint16_t>(sPlainNumber(sCell));
            std::memcpy(pField, &wValue, 2);
            break;
        }
        case EXCEL_TYPE_BYTE:
        case 6:
            pField[0] = static_cast<uint8_t>(sPlainNumber(sCell));
            break;
        case EXCEL_TYPE_BYTE_OR:
            if (!sString.empty()) {
                pField[0] = static_cast<uint8_t>(sPlainNumber(sCell));
            }
            break;
        case EXCEL_TYPE_CODE:
            for (size_t i = 0; i < 3; ++i) {
                pField[i] = i < sString.size() ? static_cast<uint8_t>(sString[i]) : ' ';
            }
            pField[3] = ' ';
            break;
        default:
            break;
    }
}

void sPlainMissing(uint8_t* pRecord, const EXCEL_FIELD_STRUCT& tField) {
    uint8_t* pField = pRecord + tField.nOffset;
    std::memset(pField, 0, tField.nType == EXCEL_TYPE_WORD ? 2
                           : (tField.nType == EXCEL_TYPE_DWORD || tField.nType == 8 || tField.nType == EXCEL_TYPE_CODE)
                               ? 4
                               : 1);
}

/* The records as the plain reading fills them, over a copy of the noise. */
std::vector<uint8_t> sPlainFill(const PLAIN_TABLE& tTable, const std::vector<EXCEL_FIELD_STRUCT>& vFields,
                                std::vector<uint8_t> vRecords, size_t nSpan) {
    std::vector<const EXCEL_FIELD_STRUCT*> vColumns;
    std::vector<bool> vTaken(vFields.size() - 1, false);
    for (const std::string& sName : tTable.vHeader) {
        const EXCEL_FIELD_STRUCT* ptTaken = nullptr;
        const std::string sString = sName.c_str();
        for (size_t n = vFields.size() - 1; n-- > 0;) { /* the later descriptor first */
            if (!vTaken[n] && ZarvelStrHash(vFields[n].szName, 0, 0) == ZarvelStrHash(sString.c_str(), 0, 0) &&
                ZarvelStrCompare(vFields[n].szName, sString.c_str(), 0x7FFFFFFF) == 0) {
                vTaken[n] = true;
                ptTaken = &vFields[n];
                break;
            }
        }
        vColumns.push_back(ptTaken);
    }
    for (size_t nRow = 0; nRow < tTable.vRows.size(); ++nRow) {
        uint8_t* pRecord = vRecords.data() + nRow * nSpan;
        for (size_t nCell = 0; nCell < vColumns.size(); ++nCell) {
            if (vColumns[nCell]) {
                sPlainStore(pRecord, *vColumns[nCell], tTable.vRows[nRow][nCell]);
            }
        }
        for (size_t n = 0; n + 1 < vFields.size(); ++n) {
            if (!vTaken[n]) {
                sPlainMissing(pRecord, vFields[n]);
            }
        }
    }
    return vRecords;
}

/* A random cell, drawn mostly from the cases the fast paths tell apart. */
std::string sRandomCell(std::mt19937& tRandom) {
    auto sPick = [&](uint32_t n) { return static_cast<uint32_t>(tRandom() % n); };
    auto sDigits = [&](uint32_t nCount) {
        std::string s;
        for (uint32_t i = 0; i < nCount; ++i) {
            s += static_cast<char>('0' + sPick(10));
        }
        return s;
    };
    /* Joined by appending (g++ 12 warns falsely on a literal + a string). */
    auto sJoin = [](std::string sA, const std::string& sB) { return sA += sB; };
    switch (sPick(16)) {
        case 0:
            return "";
        case 1:
            return "-";
        case 2:
        case 3:
            return sDigits(1 + sPick(8)); /* plain digits, the fast path */
        case 4:
            return sJoin("-", sDigits(1 + sPick(8)));
        case 5:
            return sDigits(9 + sPick(14)); /* past eight digits and past 32 bits */
        case 6:
            return sJoin(sJoin(sJoin(sPick(2) ? "-" : "", sDigits(sPick(4))), std::string(1, "x. +-/:a\n"[sPick(9)])),
                         sDigits(sPick(5)));
        case 7:
            return sJoin(std::string(1 + sPick(3), ' '), sDigits(1 + sPick(6))); /* leading blanks */
        case 8: {
            std::string s = sDigits(sPick(5));
            s += '\0';
            return s + sDigits(sPick(5)); /* a NUL inside a number */
        }
        case 9:
            return sJoin("\n", sDigits(sPick(4)));
        case 10:
            return sJoin("--", sDigits(1 + sPick(4)));
        case 11: {
            std::string s;
            for (uint32_t i = 0, n = sPick(4); i < n; ++i) {
                s += static_cast<char>(0x80 + sPick(128)); /* bytes that are negative as signed */
            }
            return s + sDigits(sPick(3));
        }
        case 12: {
            std::string s(40 + sPick(300), 'a'); /* longer than a field and a block */
            for (char& c : s) {
                c = static_cast<char>('a' + sPick(26));
            }
            if (sPick(3) == 0) {
                s[sPick(static_cast<uint32_t>(s.size()))] = '\0';
            }
            return s;
        }
        default: {
            std::string s;
            for (uint32_t i = 0, n = sPick(24); i < n; ++i) {
                static const char sgszBytes[] = "abcXYZ0123456789 -\n\x01\x7f\xe9";
                s += sgszBytes[sPick(sizeof(sgszBytes) - 1)];
            }
            if (sPick(8) == 0) {
                s.insert(s.begin() + sPick(static_cast<uint32_t>(s.size() + 1)), '\0');
            }
            return s;
        }
    }
}

/* nTables random tables read as the library runs, against the plain
 * reading. bNumbers: every descriptor a number type and every table long
 * enough for blocks of rows with room behind them, where the number
 * columns take their fastest form. */
void sReadRandomTables(uint32_t nSeed, int nTables, bool bNumbers) {
    std::mt19937 tRandom(nSeed);
    auto sPick = [&](uint32_t n) { return static_cast<uint32_t>(tRandom() % n); };
    static const char* const sgaszNames[] = {"a", "B", "cc", "Dd", "e1", "f2", "g3", "h4", "i5", "j6",
                                             "k7", "l8", "m9", "n10", "o11", "p12", "q13", "r14"};
    constexpr uint32_t NUM_NAMES = sizeof(sgaszNames) / sizeof(sgaszNames[0]);
    static const int32_t sganTypes[] = {EXCEL_TYPE_STRING, 7, EXCEL_TYPE_DWORD, 8, EXCEL_TYPE_WORD,
                                        EXCEL_TYPE_BYTE,   6, EXCEL_TYPE_CODE};
    static const int32_t sganNumberTypes[] = {EXCEL_TYPE_DWORD, 8, EXCEL_TYPE_WORD, EXCEL_TYPE_BYTE, 6};
    for (int nTable = 0; nTable < nTables; ++nTable) {
        SCOPED_TRACE("table " + std::to_string(nTable));
        /* Descriptors: a random subset of the names, each its own field. */
        std::vector<EXCEL_FIELD_STRUCT> vFields;
        uint32_t nOffset = 0;
        for (uint32_t n = 0; n < NUM_NAMES; ++n) {
            if (sPick(3) == 0) {
                continue;
            }
            EXCEL_FIELD_STRUCT tField{sgaszNames[n], bNumbers ? sganNumberTypes[sPick(5)] : sganTypes[sPick(8)], 0,
                                      nOffset};
            const uint32_t nGroup = 1 + sPick(3);
            if (sPick(10) == 0 && n + nGroup <= NUM_NAMES) {
                /* a group of BYTE_OR columns */
                for (uint32_t g = 0; g < nGroup; ++g) {
                    vFields.push_back({sgaszNames[n + g], EXCEL_TYPE_BYTE_OR, nGroup, nOffset++});
                }
                n += nGroup - 1;
                continue;
            }
            if (tField.nType == EXCEL_TYPE_STRING || tField.nType == 7) {
                static const uint32_t sganLengths[] = {0, 1, 3, 7, 8, 15, 16, 17, 31, 40, 255};
                tField.nLength = sganLengths[sPick(11)];
            }
            vFields.push_back(tField);
            nOffset += ExcelFieldSize(tField);
        }
        vFields.push_back(EXCEL_FIELD_END);
        ASSERT_EQ(ExcelFindUnsoundField(vFields.data(), nOffset + 1), -1);

        /* The header: known names (some twice, some in another case),
         * unknown names and NULs. */
        std::string sText;
        uint32_t nCells = 1 + sPick(24);
        for (uint32_t nCell = 0; nCell < nCells; ++nCell) {
            if (nCell) {
                sText += '\t';
            }
            std::string sName = sgaszNames[sPick(NUM_NAMES)];
            switch (sPick(8)) {
                case 0:
                    sName = "zz";
                    sName += std::to_string(sPick(5));
                    break;
                case 1:
                    for (char& c : sName) {
                        c = static_cast<char>(c ^ 0x20 * ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'));
                    }
                    break;
                case 2:
                    sName += '\0';
                    sName += 'q';
                    break;
                default:
                    break;
            }
            sText += sName;
        }
        sText += "\r\n";
        uint32_t nRows = bNumbers ? 40 + sPick(400) : 1 + sPick(sPick(4) == 0 ? 300 : 12);
        for (uint32_t nRow = 0; nRow < nRows; ++nRow) {
            for (uint32_t nCell = 0; nCell < nCells; ++nCell) {
                if (nCell) {
                    sText += '\t';
                }
                std::string sCell = sRandomCell(tRandom);
                if (nCell == 0 && nRow > 0 && sPick(200) == 0) {
                    sCell = sPick(2) ? "expansion" : std::string("Expansion\0x", 11);
                }
                sText += sCell;
            }
            sText += "\r\n";
        }
        if (sPick(3) == 0) {
            sText += sRandomCell(tRandom); /* no row */
            sText += '\t';
            sText += sRandomCell(tRandom);
        }
        if (sPick(2) == 0) {
            /* Without a NUL byte of their own the rows take the reader's
             * path where every cell's string is the whole cell. */
            for (char& c : sText) {
                c = c == '\0' ? '#' : c;
            }
        }
        const PLAIN_TABLE tPlain = sPlainSplit(sText);
        if (tPlain.vRows.empty()) {
            continue; /* a fill of no rows is refused */
        }

        /* No spare bytes behind the text: a read past it would be seen by
         * the address checks of the sanitized builds. */
        auto* pBuffer = static_cast<char*>(TovikAlloc(sText.size(), __FILE__, __LINE__, 0));
        std::memcpy(pBuffer, sText.data(), sText.size());
        EXCEL_FILE_STRUCT* ptFile = ExcelOpen(pBuffer, static_cast<uint32_t>(sText.size()));
        ASSERT_NE(ptFile, nullptr);
        ASSERT_EQ(ExcelGetRowCount(ptFile), tPlain.vRows.size());
        const size_t nSpan = nOffset + sPick(3);
        std::vector<uint8_t> vNoise(tPlain.vRows.size() * nSpan + 1);
        for (uint8_t& b : vNoise) {
            b = static_cast<uint8_t>(tRandom());
        }
        std::vector<uint8_t> vRecords = vNoise;
        ExcelFillRecords(ptFile, vFields.data(), vRecords.data(), static_cast<int32_t>(tPlain.vRows.size()),
                         static_cast<int32_t>(nSpan));
        /* The fill that clears its records first, over the same noise: as
         * a zeroed array filled. The fill only reads the text, so the same
         * handle serves both. */
        std::vector<uint8_t> vCleared = vNoise;
        ExcelFillClearedRecords(ptFile, vFields.data(), vCleared.data(), static_cast<int32_t>(tPlain.vRows.size()),
                                static_cast<int32_t>(nSpan));
        /* A fill of fewer rows than the table has stores those and leaves
         * the records behind them alone. */
        const uint32_t nFewer = static_cast<uint32_t>(tPlain.vRows.size()) - 1;
        std::vector<uint8_t> vFewer = vNoise;
        if (nFewer > 0) {
            ExcelFillRecords(ptFile, vFields.data(), vFewer.data(), static_cast<int32_t>(nFewer),
                             static_cast<int32_t>(nSpan));
        }
        ExcelClose(ptFile);
        const std::vector<uint8_t> vExpected = sPlainFill(tPlain, vFields, vNoise, nSpan);
        if (nFewer > 0) {
            PLAIN_TABLE tFewer = tPlain;
            tFewer.vRows.pop_back();
            const std::vector<uint8_t> vExpectedFewer = sPlainFill(tFewer, vFields, vNoise, nSpan);
            ASSERT_EQ(vFewer, vExpectedFewer);
        }
        std::vector<uint8_t> vZeroed(vNoise.size() - 1, 0);
        vZeroed.push_back(vNoise.back()); /* the byte behind the last record is no record's */
        const std::vector<uint8_t> vExpectedCleared = sPlainFill(tPlain, vFields, vZeroed, nSpan);
        for (size_t i = 0; i < vExpected.size(); ++i) {
            ASSERT_EQ(vRecords[i], vExpected[i]) << "byte " << i << " (row " << i / nSpan << ", offset "
                                                 << i % nSpan << ")";
            ASSERT_EQ(vCleared[i], vExpectedCleared[i]) << "cleared, byte " << i << " (row " << i / nSpan
                                                        << ", offset " << i % nSpan << ")";
        }
    }
}

TEST(ExcelRandom, TheReaderMatchesAPlainReadingOfTheFormat) { sReadRandomTables(20261227, 400, false); }

/* Turns the wide number form on or off for a scope. */
struct WIDE_FORM_GUARD {
    explicit WIDE_FORM_GUARD(bool bWide) : bWas(gbExcelWide) { gbExcelWide = bWide; }
    ~WIDE_FORM_GUARD() { gbExcelWide = bWas; }
    bool bWas;
};

/* Number columns in either form, the one where the processor has 256-bit
 * vectors and the one of a cell at a time, against the plain reading. */
TEST(ExcelRandom, EachNumberFormMatchesThePlainReading) {
    const bool bHasWide = gbExcelWide; /* as the library found the processor */
    for (const bool bWide : {false, true}) {
        SCOPED_TRACE(bWide ? "wide form" : "narrow form");
        if (bWide && !bHasWide) {
            continue;
        }
        const WIDE_FORM_GUARD tGuard(bWide);
        sReadRandomTables(bWide ? 4410 : 4411, 120, true);
        sReadRandomTables(bWide ? 4412 : 4413, 120, false);
        if (HasFatalFailure()) {
            return;
        }
    }
    if (!bHasWide) {
        GTEST_SKIP() << "this processor has no 256-bit vectors: only the narrow form was read";
    }
}

/* Every table of the generated data set, read with a descriptor for each of
 * its columns (of a random type each), compiled as the loaders compile
 * them, against the plain reading over a zeroed array. */
TEST(ExcelRandom, TheDataSetTablesCompileAsThePlainReadingFillsThem) {
    const std::filesystem::path tFolder =
        std::filesystem::path(quorltest::GeneratedDataRoot()) / "DATA" / "GLOBAL" / "EXCEL";
    std::vector<std::filesystem::path> vFiles;
    for (const auto& tEntry : std::filesystem::directory_iterator(tFolder)) {
        if (tEntry.path().extension() == ".txt") {
            vFiles.push_back(tEntry.path());
        }
    }
    std::sort(vFiles.begin(), vFiles.end());
    ASSERT_GE(vFiles.size(), 20u) << tFolder;
    std::mt19937 tRandom(1227);
    static const int32_t sganTypes[] = {EXCEL_TYPE_STRING, EXCEL_TYPE_DWORD, EXCEL_TYPE_WORD,
                                        EXCEL_TYPE_BYTE,   EXCEL_TYPE_CODE,  EXCEL_TYPE_DWORD};
    static const uint32_t sganLengths[] = {3, 15, 31, 63};
    size_t nTablesRead = 0;
    for (const std::filesystem::path& tFile : vFiles) {
        SCOPED_TRACE(tFile.filename().string());
        std::ifstream tIn(tFile, std::ios::binary);
        const std::string sText((std::istreambuf_iterator<char>(tIn)), std::istreambuf_iterator<char>());
        const PLAIN_TABLE tPlain = sPlainSplit(sText);
        if (tPlain.vRows.empty()) {
            continue;
        }
        /* One descriptor per header cell that names a column (a repeated
         * name only once), of a random type. */
        std::vector<std::string> vNames;
        for (const std::string& sName : tPlain.vHeader) {
            const std::string sString = sName.c_str();
            if (std::find(vNames.begin(), vNames.end(), sString) == vNames.end()) {
                vNames.push_back(sString);
            }
        }
        std::vector<EXCEL_FIELD_STRUCT> vFields;
        uint32_t nOffset = 0;
        for (const std::string& sName : vNames) {
            EXCEL_FIELD_STRUCT tField{sName.c_str(), sganTypes[tRandom() % 6], 0, nOffset};
            if (tField.nType == EXCEL_TYPE_STRING) {
                tField.nLength = sganLengths[tRandom() % 4];
            }
            vFields.push_back(tField);
            nOffset += ExcelFieldSize(tField);
        }
        vFields.push_back(EXCEL_FIELD_END);
        const size_t nSpan = nOffset + tRandom() % 4;
        char* pBuffer = quorltest::MakeTableBuffer(sText);
        uint32_t nRows = 0;
        void* pTable = DataTablesCompileTable(vFields.data(), pBuffer, static_cast<uint32_t>(sText.size()), &nRows,
                                              static_cast<int32_t>(nSpan));
        ASSERT_EQ(nRows, tPlain.vRows.size());
        const std::vector<uint8_t> vExpected =
            sPlainFill(tPlain, vFields, std::vector<uint8_t>(nRows * nSpan, 0), nSpan);
        const std::vector<uint8_t> vRecords(static_cast<uint8_t*>(pTable), static_cast<uint8_t*>(pTable) + nRows * nSpan);
        DataTablesFreeTable(pTable);
        for (size_t i = 0; i < vExpected.size(); ++i) {
            ASSERT_EQ(vRecords[i], vExpected[i]) << "byte " << i << " (row " << i / nSpan << ", offset "
                                                 << i % nSpan << ")";
        }
        ++nTablesRead;
    }
    EXPECT_GE(nTablesRead, 20u);
}

/* Records that overlap (a span shorter than the fields) are written row by
 * row in column order, as one record at a time would be. */
TEST(ExcelRandom, OverlappingRecordsAreStoredRowByRow) {
    const EXCEL_FIELD_STRUCT atFields[] = {
        {"a", EXCEL_TYPE_DWORD, 0, 0},
        {"b", EXCEL_TYPE_DWORD, 0, 2},
        EXCEL_FIELD_END,
    };
    /* Row r's b overlaps row r + 1's a: stored a column at a time, b
     * would win there; one record at a time, the next row's a does. */
    const std::string sText = "a\tb\r\n1\t-2\r\n300000\t70000\r\n5\t6\r\n";
    auto* pBuffer = static_cast<char*>(TovikAlloc(sText.size(), __FILE__, __LINE__, 0));
    std::memcpy(pBuffer, sText.data(), sText.size());
    EXCEL_FILE_STRUCT* ptFile = ExcelOpen(pBuffer, static_cast<uint32_t>(sText.size()));
    ASSERT_NE(ptFile, nullptr);
    std::vector<uint8_t> vRecords(3 * 3 + 8, 0xEE);
    ExcelFillRecords(ptFile, atFields, vRecords.data(), 3, 3);
    ExcelClose(ptFile);
    const PLAIN_TABLE tPlain = sPlainSplit(sText);
    const std::vector<EXCEL_FIELD_STRUCT> vFields(std::begin(atFields), std::end(atFields));
    EXPECT_EQ(vRecords, sPlainFill(tPlain, vFields, std::vector<uint8_t>(3 * 3 + 8, 0xEE), 3));
}

}  // namespace
