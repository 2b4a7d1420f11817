/*
 * Turns the overlay file's buffer into an array of fixed-size rows and hands out whole rows or
 * single columns by overlay number. The column list ties each column name to a type and an offset
 * in the row, and the shared table compiler follows it to build the array. Loading keeps the array
 * and its count at file scope, where the getters find them, so a load has to come before a lookup.
 * Freeing clears both, and a lookup after that stops at its assertion.
 */
#include "DATATBLS/OverlayTbls.h"

#include <cstddef>

#include "DATATBLS/DataTblsCompile.h"
#include "Excel/Excel.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\OverlayTbls";

/* The overlay rows and their count, as the loader stored it. */
OVERLAY_STATS_STRUCT* sgptOverlayStats;
int32_t sgnNumOverlayStats;

using R = OVERLAY_STATS_STRUCT;

#define OVERLAY_BYTE(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_BYTE, 0, R, member)
#define OVERLAY_DWORD(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_DWORD, 0, R, member)

// The Height entry expands to four columns placed 4 bytes apart from nHeight on, so Height3 lands
// at 92 + 2 * 4 = 100.
constexpr auto sgtOverlayFields = ExcelFieldList(
    EXCEL_FIELD_STRING("Filename", R, szFilename), OVERLAY_DWORD("Frames", nFrames),
    OVERLAY_BYTE("PreDraw", bPreDraw), OVERLAY_DWORD("1ofN", n1ofN), OVERLAY_BYTE("Dir", bDir),
    OVERLAY_BYTE("Open", bOpen), OVERLAY_BYTE("Beta", bBeta), OVERLAY_DWORD("Xoffset", nXoffset),
    OVERLAY_DWORD("Yoffset", nYoffset),
    ExcelNumberedFields<"Height", 1, OVERLAY_HEIGHTS>(EXCEL_TYPE_DWORD, 0, offsetof(R, nHeight), 4),
    OVERLAY_DWORD("AnimRate", nAnimRate), OVERLAY_DWORD("InitRadius", nInitRadius), OVERLAY_DWORD("Radius", nRadius),
    OVERLAY_DWORD("LoopWaitTime", nLoopWaitTime), OVERLAY_BYTE("Trans", bTrans), OVERLAY_BYTE("Red", bRed),
    OVERLAY_BYTE("Green", bGreen), OVERLAY_BYTE("Blue", bBlue), OVERLAY_BYTE("NumDirections", bNumDirections),
    OVERLAY_BYTE("LocalBlood", bLocalBlood));
// The 19 single columns and the four heights make 23; the extra element is the end mark. A new
// column has to raise this number.
static_assert(sgtOverlayFields.size() == 23 + 1, "23 columns and the end");
static_assert(ExcelFindUnsoundField(sgtOverlayFields.data(), sizeof(OVERLAY_STATS_STRUCT)) == -1);

// Filename takes 65 bytes with its terminator, so padding puts Frames at 68; the lone PreDraw byte
// at 72 likewise pushes 1ofN to 76. A field change that moves the layout stops the build here.
static_assert(offsetof(R, nFrames) == 68 && offsetof(R, bPreDraw) == 72 && offsetof(R, n1ofN) == 76);
static_assert(offsetof(R, bDir) == 80 && offsetof(R, bBeta) == 82 && offsetof(R, nXoffset) == 84);
static_assert(offsetof(R, nHeight) == 92 && offsetof(R, nAnimRate) == 108 && offsetof(R, nLoopWaitTime) == 120);
static_assert(offsetof(R, bTrans) == 124 && offsetof(R, bLocalBlood) == 129);
static_assert(sizeof(OVERLAY_STATS_STRUCT) == 132);

/* The row behind one of the single-column getters: its presence first, then
 * its number. */
const OVERLAY_STATS_STRUCT* sGetRow(int32_t eOverlay) {
    // The local name matters: a missing table is reported as "ptStats" here, but as
    // "sgptOverlayStats" by DataTablesGetOverlayStats, which therefore does its own checks.
    const OVERLAY_STATS_STRUCT* ptStats = sgptOverlayStats;
    TOVIK_ASSERT(ptStats);
    // The unsigned comparison covers both ends at once: -1 becomes 4294967295 and fails like any
    // number past the last row.
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(eOverlay) < static_cast<uint32_t>(sgnNumOverlayStats),
                      "(UINT)eOverlay < sgnNumOverlayStats");
    return &ptStats[eOverlay];
}

}  // namespace

extern "C" {

void DataTablesLoadOverlays(void* pBuffer, uint32_t dwSize) {
    uint32_t nRows = 0;
    void* pTable = DataTablesCompileTable(sgtOverlayFields.data(), static_cast<char*>(pBuffer), dwSize, &nRows,
                                          static_cast<int32_t>(sizeof(OVERLAY_STATS_STRUCT)));
    sgptOverlayStats = static_cast<OVERLAY_STATS_STRUCT*>(pTable);
    sgnNumOverlayStats = static_cast<int32_t>(nRows);
    // The rows are already stored, so an unexpected count stays in use and the getters go by the
    // loaded count, not by the constant.
    TOVIK_WARN_TEXT(sgnNumOverlayStats == NUM_OVERLAY_CLASSES, "sgnNumOverlayStats == NUM_OVERLAY_CLASSES");
}

void DataTablesFreeOverlays(void) {
    DataTablesFreeTable(sgptOverlayStats);
    // Row pointers handed out earlier are dead from here on; clearing the pointer makes later
    // lookups fail instead of reading freed rows.
    sgptOverlayStats = nullptr;
    sgnNumOverlayStats = 0;
}

OVERLAY_STATS_STRUCT* DataTablesGetOverlayStats(int32_t eOverlay) {
    TOVIK_ASSERT(sgptOverlayStats);
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(eOverlay) < static_cast<uint32_t>(sgnNumOverlayStats),
                      "(UINT)eOverlay < sgnNumOverlayStats");
    return &sgptOverlayStats[eOverlay];
}

int32_t DataTablesGetOverlayFrames(int32_t eOverlay) { return sGetRow(eOverlay)->nFrames; }
uint8_t DataTablesGetOverlayPreDraw(int32_t eOverlay) { return sGetRow(eOverlay)->bPreDraw; }
int32_t DataTablesGetOverlayXoffset(int32_t eOverlay) { return sGetRow(eOverlay)->nXoffset; }
int32_t DataTablesGetOverlayYoffset(int32_t eOverlay) { return sGetRow(eOverlay)->nYoffset; }
uint8_t DataTablesGetOverlayTrans(int32_t eOverlay) { return sGetRow(eOverlay)->bTrans; }

int32_t DataTablesGetOverlayLight(int32_t eOverlay, int32_t* pnInitRadius, int32_t* pnRadius, uint8_t* pbRed,
                                  uint8_t* pbGreen, uint8_t* pbBlue) {
    const OVERLAY_STATS_STRUCT* ptStats = sGetRow(eOverlay);
    *pnInitRadius = ptStats->nInitRadius;
    *pnRadius = ptStats->nRadius;
    *pbRed = ptStats->bRed;
    *pbGreen = ptStats->bGreen;
    *pbBlue = ptStats->bBlue;
    // Either radius is enough: an init radius of 5 with a radius of 0 still gives 1. The colours
    // have no say.
    return ptStats->nRadius != 0 || ptStats->nInitRadius != 0;
}

int32_t DataTablesGetOverlay1ofN(int32_t eOverlay) { return sGetRow(eOverlay)->n1ofN; }
uint8_t DataTablesGetOverlayDir(int32_t eOverlay) { return sGetRow(eOverlay)->bDir; }

}  // extern "C"

const EXCEL_FIELD_STRUCT* DataTablesGetOverlayFields() { return sgtOverlayFields.data(); }
