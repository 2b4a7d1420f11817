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
 * After a normal end every string field must hold its terminator.
 */
#include <cstring>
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

void sRun(uint8_t bSelector, const uint8_t* pbText, size_t nSize) {
    const bool bWide = bSelector & 1;
    const EXCEL_FIELD_STRUCT* ptFields = bWide ? sgtWide.data() : sgtAllTypes.data();
    const size_t nSpan = bWide ? sizeof(WIDE_RECORD) : sizeof(ALL_TYPES_RECORD);
    char* pBuffer = sFileBuffer(pbText, nSize);

    if (!(bSelector & 2)) {
        uint32_t nRows = 0;
        void* pRecords =
            DataTablesCompileTable(ptFields, pBuffer, static_cast<uint32_t>(nSize), &nRows, static_cast<int32_t>(nSpan));
        sCheckStrings(ptFields, static_cast<const uint8_t*>(pRecords), nRows, nSpan);
        DataTablesFreeTable(pRecords);
        return;
    }
    EXCEL_FILE_STRUCT* ptFile = ExcelOpen(pBuffer, static_cast<uint32_t>(nSize));
    if (!ptFile) {
        return; /* ExcelOpen freed the buffer */
    }
    const uint32_t nRows = ExcelGetRowCount(ptFile);
    uint32_t nHeight = nRows;
    if (bSelector & 4) {
        nHeight = nRows / 2 > 0 ? nRows / 2 : 1;
    }
    /* Exactly as many records as asked for, so that a fill past them is seen. */
    std::vector<uint8_t> vRecords(static_cast<size_t>(nHeight) * nSpan, 0);
    ExcelFillRecords(ptFile, ptFields, vRecords.data(), static_cast<int32_t>(nHeight), static_cast<int32_t>(nSpan));
    sCheckStrings(ptFields, vRecords.data(), nRows < nHeight ? nRows : nHeight, nSpan);
    ExcelClose(ptFile);
}

void sWriteSeeds() {
    /* Every table of the data set under each selector, and one table that
     * names every column of the all-types list. */
    static const char* const aszTables[] = {"levels", "lvltypes", "lvlprest", "lvlwarp", "lvlmaze", "lvlsub",
                                            "automap", "itemstatcost", "weapons", "armor", "misc"};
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
    fuzzharness::RunInput([&] { sRun(pbData[0], pbData + 1, nSize - 1); }, [] {});
    return 0;
}
