/*
 * The text-table reader over every column type.
 *
 * Input: one selector byte, then the table's text. The selector picks
 *   bit 0: the descriptor list: every column type (strings of 0, 3, 7 and
 *          255 characters, a three-member byte-or group, types 2 to 9), or a
 *          wide list of 200 numbered columns that fills the column map;
 *   bit 1: DataTablesCompileTable, or the reader's four steps one by one;
 *   bit 2: with the steps, a record array of half the rows (at least one),
 *          which the fill must not run past.
 * The text goes into a whole-file buffer as the archive reader makes it
 * (800 spare bytes, all but the first 10 poisoned by the harness).
 * After a normal end every string field must hold its terminator, and the
 * outcome (the fatal report's text, or every byte of the records) must be
 * what a second, plain reading of the format gives: only CR LF ends a line,
 * only a tab ends a cell, a zero byte ends a cell's string but not the cell.
 */
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "DATATBLS/DataTblsCompile.h"
#include "Excel/Excel.h"
#include "FuzzHarness.h"
#include "SRC/Archive.h"

namespace {

struct ALL_TYPES_RECORD {
    char szString[8];
    uint32_t dwDword;
    uint16_t wWord;
    uint8_t bByte;
    uint8_t abOr[3];
    uint8_t bSix;
    char szSeven[4];
    uint32_t dwEight;
    char acCode[4];
    char szEmpty[1];
    char szLong[256];
};

constexpr auto sgtAllTypes = ExcelFieldList(
    EXCEL_FIELD_STRING("Str", ALL_TYPES_RECORD, szString),
    EXCEL_FIELD("Dword", EXCEL_TYPE_DWORD, 0, ALL_TYPES_RECORD, dwDword),
    EXCEL_FIELD("Word", EXCEL_TYPE_WORD, 0, ALL_TYPES_RECORD, wWord),
    EXCEL_FIELD("Byte", EXCEL_TYPE_BYTE, 0, ALL_TYPES_RECORD, bByte),
    EXCEL_FIELD_STRUCT{"Or1", EXCEL_TYPE_BYTE_OR, 3, offsetof(ALL_TYPES_RECORD, abOr) + 0},
    EXCEL_FIELD_STRUCT{"Or2", EXCEL_TYPE_BYTE_OR, 3, offsetof(ALL_TYPES_RECORD, abOr) + 1},
    EXCEL_FIELD_STRUCT{"Or3", EXCEL_TYPE_BYTE_OR, 3, offsetof(ALL_TYPES_RECORD, abOr) + 2},
    EXCEL_FIELD("Six", 6, 0, ALL_TYPES_RECORD, bSix),
    EXCEL_FIELD("Seven", 7, sizeof(ALL_TYPES_RECORD::szSeven) - 1, ALL_TYPES_RECORD, szSeven),
    EXCEL_FIELD("Eight", 8, 0, ALL_TYPES_RECORD, dwEight),
    EXCEL_FIELD("Code", EXCEL_TYPE_CODE, 0, ALL_TYPES_RECORD, acCode),
    EXCEL_FIELD_STRING("Empty", ALL_TYPES_RECORD, szEmpty),
    EXCEL_FIELD_STRING("Long", ALL_TYPES_RECORD, szLong));
static_assert(ExcelFindUnsoundField(sgtAllTypes.data(), sizeof(ALL_TYPES_RECORD)) == -1);

constexpr int WIDE_COLUMNS = 200;
struct WIDE_RECORD {
    uint32_t adwCells[WIDE_COLUMNS];
};
constexpr auto sgtWide = ExcelFieldList(ExcelNumberedFields<"c", 0, WIDE_COLUMNS>(EXCEL_TYPE_DWORD, 0, 0, 4));
static_assert(ExcelFindUnsoundField(sgtWide.data(), sizeof(WIDE_RECORD)) == -1);

void sCheckStrings(const EXCEL_FIELD_STRUCT* ptFields, const uint8_t* pbRecords, uint32_t nRows, size_t nSpan) {
    for (uint32_t r = 0; r < nRows; ++r) {
        const uint8_t* pbRecord = pbRecords + r * nSpan;
        for (const EXCEL_FIELD_STRUCT* ptField = ptFields; ptField->nType != EXCEL_TYPE_END; ++ptField) {
            if (ptField->nType != EXCEL_TYPE_STRING && ptField->nType != 7) {
                continue;
            }
            if (!std::memchr(pbRecord + ptField->nOffset, 0, ptField->nLength + 1)) {
                fuzzharness::Finding("row %u: string field %s holds no terminator", r, ptField->szName);
            }
        }
    }
}

char* sFileBuffer(const uint8_t* pbText, size_t nSize) {
    auto* pBuffer = static_cast<char*>(TovikAlloc(nSize + ARCHIVE_SPARE_BYTES, "fuzz excel", __LINE__, 0));
    if (!pBuffer) {
        fuzzharness::Finding("no buffer for %zu bytes", nSize);
    }
    std::memcpy(pBuffer, pbText, nSize);
    return pBuffer;
}

/* What one run gave: the records (null when no fill ran), or nothing. */
struct OUTCOME {
    bool bFilled = false;
    std::vector<uint8_t> vRecords;
};

OUTCOME sRun(uint8_t bSelector, const EXCEL_FIELD_STRUCT* ptFields, size_t nSpan, const uint8_t* pbText,
             size_t nSize) {
    OUTCOME tOutcome;
    char* pBuffer = sFileBuffer(pbText, nSize);
    if (!(bSelector & 2)) {
        uint32_t nRows = 0;
        void* pRecords =
            DataTablesCompileTable(ptFields, pBuffer, static_cast<uint32_t>(nSize), &nRows, static_cast<int32_t>(nSpan));
        sCheckStrings(ptFields, static_cast<const uint8_t*>(pRecords), nRows, nSpan);
        tOutcome.bFilled = true;
        tOutcome.vRecords.assign(static_cast<const uint8_t*>(pRecords),
                                 static_cast<const uint8_t*>(pRecords) + nRows * nSpan);
        DataTablesFreeTable(pRecords);
        return tOutcome;
    }
    EXCEL_FILE_STRUCT* ptFile = ExcelOpen(pBuffer, static_cast<uint32_t>(nSize));
    if (!ptFile) {
        return tOutcome; /* ExcelOpen freed the buffer */
    }
    const uint32_t nRows = ExcelGetRowCount(ptFile);
    uint32_t nHeight = nRows;
    if (bSelector & 4) {
        nHeight = nRows / 2 > 0 ? nRows / 2 : 1;
    }
    /* Exactly as many records as asked for, so that a fill past them is seen. */
    std::vector<uint8_t> vRecords(static_cast<size_t>(nHeight) * nSpan, 0);
    ExcelFillRecords(ptFile, ptFields, vRecords.data(), static_cast<int32_t>(nHeight), static_cast<int32_t>(nSpan));
    const uint32_t nFilled = nRows < nHeight ? nRows : nHeight;
    sCheckStrings(ptFields, vRecords.data(), nFilled, nSpan);
    ExcelClose(ptFile);
    tOutcome.bFilled = true;
    tOutcome.vRecords.assign(vRecords.begin(), vRecords.begin() + static_cast<ptrdiff_t>(nFilled * nSpan));
    return tOutcome;
}

/* ---- A second reading of the format, to compare with ------------------------ *
 *
 * Written from the format's rules alone, with none of the reader's shortcuts:
 * - only CR LF ends a line; a CR followed by any other byte (or by nothing)
 *   is "*data == SYM_EOL"; an LF alone is a byte of its cell;
 * - only a tab ends a cell; a zero byte ends the cell's string (what is
 *   stored, compared or parsed), not the cell;
 * - a last line without CR LF is not a row, nor is anything from the first
 *   row whose first cell is "Expansion" on;
 * - a row of the fill whose cell count differs from the header's is
 *   "*data == SYM_EOL". */

/* What the reference reading expects: a fatal report's text, or the
 * records (or nothing, when no handle is made and no fill runs). */
struct EXPECTED {
    std::string sFatal;
    OUTCOME tOutcome;
};

/* A cell's string: its bytes up to the first zero byte. */
std::string_view sCellString(const uint8_t* pbCell, size_t nLength) {
    const void* pZero = std::memchr(pbCell, 0, nLength);
    return std::string_view(reinterpret_cast<const char*>(pbCell),
                            pZero ? static_cast<size_t>(static_cast<const uint8_t*>(pZero) - pbCell) : nLength);
}

/* Only a tab ends a cell. */
void sSplitCells(const uint8_t* pbLine, size_t nLength, std::vector<std::string_view>* pvCells) {
    pvCells->clear();
    size_t nStart = 0;
    for (size_t i = 0; i <= nLength; ++i) {
        if (i == nLength || pbLine[i] == '\t') {
            pvCells->push_back(sCellString(pbLine + nStart, i - nStart));
            nStart = i + 1;
        }
    }
}

/* The first cell's string of a line. */
std::string_view sFirstCell(const uint8_t* pbLine, size_t nLength) {
    const void* pTab = std::memchr(pbLine, '\t', nLength);
    return sCellString(pbLine, pTab ? static_cast<size_t>(static_cast<const uint8_t*>(pTab) - pbLine) : nLength);
}

bool sSameName(std::string_view sA, const char* szB) {
    auto sUpper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    size_t i = 0;
    for (; i < sA.size() && szB[i]; ++i) {
        if (sUpper(sA[i]) != sUpper(szB[i])) {
            return false;
        }
    }
    return i == sA.size() && !szB[i];
}

uint32_t sNumber(std::string_view sCell) {
    size_t i = 0;
    const bool bNegative = !sCell.empty() && sCell[0] == '-';
    if (bNegative) {
        i = 1;
    }
    uint32_t dwValue = 0;
    for (; i < sCell.size(); ++i) {
        dwValue = dwValue * 10u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(sCell[i])) - 48);
    }
    return bNegative ? 0u - dwValue : dwValue;
}

void sStore(uint8_t* pbRecord, const EXCEL_FIELD_STRUCT& tField, std::string_view sCell) {
    uint8_t* pbField = pbRecord + tField.nOffset;
    const uint32_t dwValue = sNumber(sCell);
    switch (tField.nType) {
        case EXCEL_TYPE_STRING:
        case 7: {
            const size_t nKept = sCell.size() < tField.nLength ? sCell.size() : tField.nLength;
            std::memcpy(pbField, sCell.data(), nKept);
            pbField[nKept] = 0;
            break;
        }
        case EXCEL_TYPE_DWORD:
        case 8:
            std::memcpy(pbField, &dwValue, 4);
            break;
        case EXCEL_TYPE_WORD: {
            const uint16_t wValue = static_cast<uint16_t>(dwValue);
            std::memcpy(pbField, &wValue, 2);
            break;
        }
        case EXCEL_TYPE_BYTE:
        case 6:
            *pbField = static_cast<uint8_t>(dwValue);
            break;
        case EXCEL_TYPE_BYTE_OR:
            if (!sCell.empty()) {
                *pbField = static_cast<uint8_t>(dwValue);
            }
            break;
        case EXCEL_TYPE_CODE:
            for (size_t i = 0; i < 3; ++i) {
                pbField[i] = i < sCell.size() ? static_cast<uint8_t>(sCell[i]) : ' ';
            }
            pbField[3] = ' ';
            break;
        default:
            break;
    }
}

void sStoreMissingField(uint8_t* pbRecord, const EXCEL_FIELD_STRUCT& tField) {
    std::memset(pbRecord + tField.nOffset, 0, tField.nType == EXCEL_TYPE_CODE ? 4 : 1);
    if (tField.nType == EXCEL_TYPE_WORD) {
        std::memset(pbRecord + tField.nOffset, 0, 2);
    } else if (tField.nType == EXCEL_TYPE_DWORD || tField.nType == 8) {
        std::memset(pbRecord + tField.nOffset, 0, 4);
    }
}

EXPECTED sReference(uint8_t bSelector, const EXCEL_FIELD_STRUCT* ptFields, size_t nSpan, const uint8_t* pbText,
                    size_t nSize) {
    EXPECTED tExpected;
    const bool bCompile = !(bSelector & 2);
    auto sNoHandle = [&] {
        if (bCompile) {
            tExpected.sFatal = "nMemHgt > 0";
        }
        return tExpected;
    };
    /* Only CR LF ends a line; a CR followed by anything else is fatal. */
    auto sFindLineEnd = [&](size_t nFrom, size_t* pnCR) -> int {
        const void* pCR = std::memchr(pbText + nFrom, '\r', nSize - nFrom);
        if (!pCR) {
            return 0;
        }
        *pnCR = static_cast<size_t>(static_cast<const uint8_t*>(pCR) - pbText);
        return *pnCR + 1 < nSize && pbText[*pnCR + 1] == '\n' ? 1 : -1;
    };
    size_t nCR = 0;
    int nEnd = sFindLineEnd(0, &nCR);
    if (nEnd == 0) {
        return sNoHandle();
    }
    if (nEnd < 0) {
        tExpected.sFatal = "*data == SYM_EOL";
        return tExpected;
    }
    std::vector<std::string_view> vHeader;
    sSplitCells(pbText, nCR, &vHeader);
    size_t nPos = nCR + 2;
    if (nPos == nSize) {
        return sNoHandle();
    }
    if (vHeader.size() > EXCELMAXCELLS) {
        tExpected.sFatal = "file->nCellCount <= EXCELMAXCELLS";
        return tExpected;
    }
    std::vector<std::pair<size_t, size_t>> vRows;
    while (nPos < nSize) {
        nEnd = sFindLineEnd(nPos, &nCR);
        if (nEnd == 0) {
            break; /* a last line without CR LF */
        }
        if (nEnd < 0) {
            tExpected.sFatal = "*data == SYM_EOL";
            return tExpected;
        }
        if (sSameName(sFirstCell(pbText + nPos, nCR - nPos), "Expansion")) {
            break;
        }
        vRows.emplace_back(nPos, nCR);
        nPos = nCR + 2;
    }
    const uint32_t nRows = static_cast<uint32_t>(vRows.size());
    uint32_t nHeight = nRows;
    if (!bCompile && (bSelector & 4)) {
        nHeight = nRows / 2 > 0 ? nRows / 2 : 1;
    }
    if (nHeight == 0) {
        tExpected.sFatal = "nMemHgt > 0";
        return tExpected;
    }
    /* Each descriptor goes to the first header cell of its name. */
    std::vector<const EXCEL_FIELD_STRUCT*> vMap(vHeader.size(), nullptr);
    std::vector<const EXCEL_FIELD_STRUCT*> vMissing;
    std::vector<bool> vTaken;
    size_t nFields = 0;
    while (ptFields[nFields].nType != EXCEL_TYPE_END) {
        ++nFields;
    }
    vTaken.assign(nFields, false);
    for (size_t c = 0; c < vHeader.size(); ++c) {
        for (size_t f = 0; f < nFields; ++f) {
            if (!vTaken[f] && sSameName(vHeader[c], ptFields[f].szName)) {
                vTaken[f] = true;
                vMap[c] = &ptFields[f];
                break;
            }
        }
    }
    for (size_t f = 0; f < nFields; ++f) {
        if (!vTaken[f]) {
            vMissing.push_back(&ptFields[f]);
        }
    }
    if (vHeader.size() + vMissing.size() > EXCELMAXCELLS) {
        tExpected.sFatal = "nColumns <= EXCELMAXCELLS";
        return tExpected;
    }
    const uint32_t nFilled = nRows < nHeight ? nRows : nHeight;
    tExpected.tOutcome.bFilled = true;
    tExpected.tOutcome.vRecords.assign(static_cast<size_t>(nFilled) * nSpan, 0);
    std::vector<std::string_view> vCells;
    for (uint32_t r = 0; r < nFilled; ++r) {
        sSplitCells(pbText + vRows[r].first, vRows[r].second - vRows[r].first, &vCells);
        if (vCells.size() != vHeader.size()) {
            tExpected.sFatal = "*data == SYM_EOL";
            tExpected.tOutcome = OUTCOME{};
            return tExpected;
        }
        uint8_t* pbRecord = tExpected.tOutcome.vRecords.data() + r * nSpan;
        for (size_t c = 0; c < vCells.size(); ++c) {
            if (vMap[c]) {
                sStore(pbRecord, *vMap[c], vCells[c]);
            }
        }
        for (const EXCEL_FIELD_STRUCT* ptField : vMissing) {
            sStoreMissingField(pbRecord, *ptField);
        }
    }
    return tExpected;
}

void sRunAndCompare(uint8_t bSelector, const uint8_t* pbText, size_t nSize) {
    const bool bWide = bSelector & 1;
    const EXCEL_FIELD_STRUCT* ptFields = bWide ? sgtWide.data() : sgtAllTypes.data();
    const size_t nSpan = bWide ? sizeof(WIDE_RECORD) : sizeof(ALL_TYPES_RECORD);
    OUTCOME tOutcome;
    fuzzharness::RunInput([&] { tOutcome = sRun(bSelector, ptFields, nSpan, pbText, nSize); }, [] {});
    const std::string& sFatal = fuzzharness::LastFatalText();
    const EXPECTED tExpected = sReference(bSelector, ptFields, nSpan, pbText, nSize);
    const bool bSame = sFatal == tExpected.sFatal &&
                       (!sFatal.empty() || (tOutcome.bFilled == tExpected.tOutcome.bFilled &&
                                            tOutcome.vRecords == tExpected.tOutcome.vRecords));
    if (bSame) {
        return;
    }
    fuzzharness::Finding("the reader and a second reading of the format differ: \"%s\" and %zu bytes of records, "
                         "expected \"%s\" and %zu bytes",
                         sFatal.c_str(), tOutcome.vRecords.size(), tExpected.sFatal.c_str(),
                         tExpected.tOutcome.vRecords.size());
}

/* The bytes of a literal, zero bytes and all, without its terminator. */
template <size_t N>
std::string sBytes(const char (&acText)[N]) {
    return std::string(acText, N - 1);
}

void sWriteSeeds() {
    /* Every table of the data set under each selector, and one table that
     * names every column of the all-types list. */
    static const char* const aszTables[] = {"levels", "lvltypes", "lvlprest", "lvlwarp", "lvlmaze", "lvlsub",
                                            "automap", "itemstatcost", "weapons", "armor", "misc",
                                            "missiles", "overlay", "objects", "objgroup", "shrines"};
    for (const char* szTable : aszTables) {
        std::vector<uint8_t> vText =
            fuzzharness::ReadDataFile((std::string("DATA\\GLOBAL\\EXCEL\\") + szTable + ".txt").c_str());
        for (uint8_t bSelector : {0, 2, 6}) {
            std::vector<uint8_t> vSeed{bSelector};
            vSeed.insert(vSeed.end(), vText.begin(), vText.end());
            fuzzharness::WriteSeed(std::string(szTable) + "-" + std::to_string(bSelector), vSeed);
        }
    }
    const std::string sAll =
        std::string("Str\tDword\tWord\tByte\tOr1\tOr2\tOr3\tSix\tSeven\tEight\tCode\tEmpty\tLong\r\n") +
        "abc\t-12\t70000\t300\t1\t\t3\t7x\tABCDEFG\t1.5\thax\t\tlong text\r\n" +
        "ABCDEFGHIJ\t2147483647\t-1\t\t\t2\t\t\t\t\tab\tx\t\r\n" + "Expansion\t\t\t\t\t\t\t\t\t\t\t\t\r\n" +
        "5\t6\r\n";
    for (uint8_t bSelector : {0, 2, 6}) {
        std::vector<uint8_t> vSeed{bSelector};
        vSeed.insert(vSeed.end(), sAll.begin(), sAll.end());
        fuzzharness::WriteSeed("alltypes-" + std::to_string(bSelector), vSeed);
    }
    /* The rules of line and cell ends, one small table each: a cell that
     * begins with LF, a row with more cells than the header, NUL bytes in a
     * header cell and in row cells, a last line without CR LF. */
    const std::string asRules[] = {
        sBytes("Str\tDword\r\n1\t\n3\r\nx\t4\r\n"),
        sBytes("Str\tDword\r\n1\t2\t\n3\t4\r\n5\t6\r\n"),
        sBytes("\0Str\tDword\tWord\r\nab\t1\t2\r\n"),
        sBytes("Str\tDword\tCode\r\nab\0cd\t1\0x\th\0ax\r\n"),
        sBytes("Str\tDword\r\nab\t1\r\ncd\t2"),
    };
    for (size_t i = 0; i < sizeof(asRules) / sizeof(asRules[0]); ++i) {
        for (uint8_t bSelector : {0, 6}) {
            std::vector<uint8_t> vSeed{bSelector};
            vSeed.insert(vSeed.end(), asRules[i].begin(), asRules[i].end());
            fuzzharness::WriteSeed("rule" + std::to_string(i) + "-" + std::to_string(bSelector), vSeed);
        }
    }
    std::string sWide;
    for (int i = 0; i < WIDE_COLUMNS; ++i) {
        sWide += (i ? "\tc" : "c") + std::to_string(i);
    }
    sWide += "\r\n";
    for (int i = 0; i < WIDE_COLUMNS; ++i) {
        sWide += (i ? "\t" : "") + std::to_string(i * 7);
    }
    sWide += "\r\n";
    std::vector<uint8_t> vWide{1};
    vWide.insert(vWide.end(), sWide.begin(), sWide.end());
    fuzzharness::WriteSeed("wide-1", vWide);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*pnArgc*/, char*** /*ppszArgv*/) {
    fuzzharness::Init();
    if (fuzzharness::SeedMode()) {
        sWriteSeeds();
        fuzzharness::FinishSeeds();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t nSize) {
    if (nSize < 1 || nSize > (1u << 24)) {
        return -1;
    }
    sRunAndCompare(pbData[0], pbData + 1, nSize - 1);
    return 0;
}
