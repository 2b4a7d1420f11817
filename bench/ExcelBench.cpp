/*
 * The text-table reader against the cheapest possible pass over the same
 * bytes: compiling a large table (20,000 rows of 40 columns of every kind)
 * and a scan that only counts its tabs and line ends; and a pass that only
 * moves the bytes that any compile of it must read and write.
 */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "BenchData.h"
#include "DATATBLS/DataTblsCompile.h"
#include "Excel/Excel.h"
#include "Excel/ExcelWide.h"
#include "Platform/Tovik.h"

namespace {

constexpr int NUM_ROWS = 20000;

struct BENCH_ROW {
    char aszNames[8][32];
    int32_t anValues[16];
    uint16_t awSmall[6];
    uint8_t abTiny[6];
    uint32_t adwCodes[4];
};

constexpr auto sgtBenchFields = ExcelFieldList(
    ExcelNumberedFields<"name", 1, 8>(EXCEL_TYPE_STRING, 31, offsetof(BENCH_ROW, aszNames), 32),
    ExcelNumberedFields<"value", 1, 16>(EXCEL_TYPE_DWORD, 0, offsetof(BENCH_ROW, anValues), 4),
    ExcelNumberedFields<"small", 1, 6>(EXCEL_TYPE_WORD, 0, offsetof(BENCH_ROW, awSmall), 2),
    ExcelNumberedFields<"tiny", 1, 6>(EXCEL_TYPE_BYTE, 0, offsetof(BENCH_ROW, abTiny), 1),
    ExcelNumberedFields<"code", 1, 4>(EXCEL_TYPE_CODE, 0, offsetof(BENCH_ROW, adwCodes), 4));
static_assert(ExcelFindUnsoundField(sgtBenchFields.data(), sizeof(BENCH_ROW)) == -1);

/* The table's text, CR LF line ends, columns in an order of their own. */
const std::string& sTableText() {
    static const std::string s_sText = [] {
        uint32_t dwState = 12345;
        auto sNext = [&dwState] {
            dwState = dwState * 1103515245u + 12345u;
            return dwState >> 8;
        };
        std::string sText;
        const char* const aszKinds[] = {"name", "value", "small", "tiny", "code"};
        const int anCounts[] = {8, 16, 6, 6, 4};
        /* Interleave the kinds so that neighbouring cells differ in type. */
        for (int i = 0, nColumn = 0; i < 16; ++i) {
            for (int k = 0; k < 5; ++k) {
                if (i < anCounts[k]) {
                    if (nColumn++) {
                        sText += '\t';
                    }
                    sText += aszKinds[k];
                    sText += std::to_string(i + 1);
                }
            }
        }
        sText += "\r\n";
        for (int nRow = 0; nRow < NUM_ROWS; ++nRow) {
            for (int i = 0, nColumn = 0; i < 16; ++i) {
                for (int k = 0; k < 5; ++k) {
                    if (i >= anCounts[k]) {
                        continue;
                    }
                    if (nColumn++) {
                        sText += '\t';
                    }
                    switch (k) {
                        case 0: {
                            uint32_t nLength = 4 + sNext() % 20;
                            for (uint32_t c = 0; c < nLength; ++c) {
                                sText += static_cast<char>('a' + sNext() % 26);
                            }
                            break;
                        }
                        case 1:
                            sText +=
                                std::to_string(static_cast<int32_t>(sNext() % 2000000) - 1000000);
                            break;
                        case 2:
                            sText += std::to_string(sNext() % 65536);
                            break;
                        case 3:
                            sText += std::to_string(sNext() % 256);
                            break;
                        default:
                            for (int c = 0; c < 3; ++c) {
                                sText += static_cast<char>('a' + sNext() % 26);
                            }
                            break;
                    }
                }
            }
            sText += "\r\n";
        }
        return sText;
    }();
    return s_sText;
}

void BM_CompileTable(benchmark::State& tState) {
    const std::string& sText = sTableText();
    for (auto _ : tState) {
        /* The reader takes its buffer over, so each pass gets a fresh copy. */
        tState.PauseTiming();
        auto* pBuffer = static_cast<char*>(TovikAlloc(sText.size() + 800, __FILE__, __LINE__, 0));
        std::memcpy(pBuffer, sText.data(), sText.size());
        tState.ResumeTiming();
        uint32_t nRows = 0;
        void* pTable =
            DataTablesCompileTable(sgtBenchFields.data(), pBuffer,
                                   static_cast<uint32_t>(sText.size()), &nRows, sizeof(BENCH_ROW));
        benchmark::DoNotOptimize(pTable);
        tState.PauseTiming();
        if (nRows != NUM_ROWS) {
            tState.SkipWithError("wrong row count");
        }
        DataTablesFreeTable(pTable);
        tState.ResumeTiming();
    }
    tState.SetBytesProcessed(static_cast<int64_t>(tState.iterations()) *
                             static_cast<int64_t>(sText.size()));
}
BENCHMARK(BM_CompileTable)->Unit(benchmark::kMillisecond);

/* The two halves of the compile apart, to show where its time goes: the
 * open (one pass that zeroes the tabs and CRs, marks the cell ends and
 * counts the rows) ... */
void BM_OpenTable(benchmark::State& tState) {
    const std::string& sText = sTableText();
    for (auto _ : tState) {
        tState.PauseTiming();
        auto* pBuffer = static_cast<char*>(TovikAlloc(sText.size() + 800, __FILE__, __LINE__, 0));
        std::memcpy(pBuffer, sText.data(), sText.size());
        tState.ResumeTiming();
        EXCEL_FILE_STRUCT* file = ExcelOpen(pBuffer, static_cast<uint32_t>(sText.size()));
        benchmark::DoNotOptimize(file);
        tState.PauseTiming();
        if (ExcelGetRowCount(file) != NUM_ROWS) {
            tState.SkipWithError("wrong row count");
        }
        ExcelClose(file);
        tState.ResumeTiming();
    }
    tState.SetBytesProcessed(static_cast<int64_t>(tState.iterations()) *
                             static_cast<int64_t>(sText.size()));
}
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond);

/* ... and the fill of records already there from a table opened once
 * (the fill only reads the text). */
void BM_FillRecords(benchmark::State& tState) {
    const bool bWasWide = gbExcelWide;
    gbExcelWide = bWasWide && tState.range(0) != 0;
    const std::string& sText = sTableText();
    auto* pBuffer = static_cast<char*>(TovikAlloc(sText.size() + 800, __FILE__, __LINE__, 0));
    std::memcpy(pBuffer, sText.data(), sText.size());
    EXCEL_FILE_STRUCT* file = ExcelOpen(pBuffer, static_cast<uint32_t>(sText.size()));
    std::string sRecords(sizeof(BENCH_ROW) * NUM_ROWS, '\0');
    for (auto _ : tState) {
        ExcelFillRecords(file, sgtBenchFields.data(), sRecords.data(), NUM_ROWS, sizeof(BENCH_ROW));
        benchmark::DoNotOptimize(sRecords.data());
    }
    ExcelClose(file);
    gbExcelWide = bWasWide;
    tState.SetBytesProcessed(static_cast<int64_t>(tState.iterations()) *
                             static_cast<int64_t>(sText.size()));
}
/* 1: as the library runs; 0: the number columns one cell at a time (the
 * same as 1 where the processor has no 256-bit vectors). */
BENCHMARK(BM_FillRecords)->ArgName("wide")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ScanTabsAndLineEnds(benchmark::State& tState) {
    const std::string& sText = sTableText();
    for (auto _ : tState) {
        const char* p = sText.data();
        size_t nSize = sText.size();
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(benchdata::CountTabsAndLineEnds(p, nSize));
    }
    tState.SetBytesProcessed(static_cast<int64_t>(tState.iterations()) *
                             static_cast<int64_t>(sText.size()));
}
BENCHMARK(BM_ScanTabsAndLineEnds)->Unit(benchmark::kMillisecond);

/* The bytes the compile cannot avoid moving, without looking at any: the
 * text read twice (the open and the fill each read it once) and every byte
 * of the records written once. */
void BM_MoveTheCompilesBytes(benchmark::State& tState) {
    const std::string& sText = sTableText();
    std::string sRecords(sizeof(BENCH_ROW) * NUM_ROWS, '\0');
    for (auto _ : tState) {
        const char* p = sText.data();
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(benchdata::CountTabsAndLineEnds(p, sText.size()));
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(benchdata::CountTabsAndLineEnds(p, sText.size()));
        std::memset(sRecords.data(), static_cast<int>(tState.iterations() & 0x7F), sRecords.size());
        benchmark::DoNotOptimize(sRecords.data());
    }
    tState.SetBytesProcessed(static_cast<int64_t>(tState.iterations()) *
                             static_cast<int64_t>(sText.size()));
}
BENCHMARK(BM_MoveTheCompilesBytes)->Unit(benchmark::kMillisecond);

}  // namespace
