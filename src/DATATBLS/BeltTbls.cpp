/* The belt layouts of InvTbls.h. */
#include <cstddef>

#include "DATATBLS/DataTblsCompile.h"
#include "DATATBLS/InvTbls.h"
#include "Excel/Excel.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\BeltTbls";

using B = BELT_INIT_STATS_STRUCT;

/* Columns box1left .. box16left and so on, one box every 16 bytes. */
#define BELT_BOX_EDGE(suffix, member)                                                                        \
    ExcelNumberedFields<"box", 1, NUM_BELT_BOXES, suffix>(EXCEL_TYPE_DWORD, 0,                               \
                                                         offsetof(B, tBoxes) + offsetof(BELT_RECT_STRUCT, member), \
                                                         sizeof(BELT_RECT_STRUCT))

// The columns are listed edge by edge, but the step of one rectangle puts the four edges of a box
// together: box3top is stored 2 * 16 = 32 bytes after box1top.
constexpr auto sgtBeltFields =
    ExcelFieldList(EXCEL_FIELD("numboxes", EXCEL_TYPE_BYTE, 0, B, bNumBoxes), BELT_BOX_EDGE("left", nLeft),
                   BELT_BOX_EDGE("right", nRight), BELT_BOX_EDGE("top", nTop), BELT_BOX_EDGE("bottom", nBottom));
// One count column and 4 * 16 = 64 edges make 65, and the end entry makes 66.
static_assert(sgtBeltFields.size() == 1 + 4 * NUM_BELT_BOXES + 1, "65 columns and the end");
static_assert(ExcelFindUnsoundField(sgtBeltFields.data(), sizeof(B)) == -1);

/* The rows; their count is kept for the row assertions. */
BELT_INIT_STATS_STRUCT* sgptBeltInitStats = nullptr;
int32_t sgnBeltInitStats = 0;

/* The row, or null without a table or past its end (as unsigned). */
const BELT_INIT_STATS_STRUCT* sBeltRow(int32_t nIndex) {
    // Compared as unsigned, a negative index turns into a huge one, -1 into 4294967295, so a
    // single test refuses both ends.
    if (!sgptBeltInitStats || static_cast<uint32_t>(nIndex) >= static_cast<uint32_t>(sgnBeltInitStats)) {
        return nullptr;
    }
    return &sgptBeltInitStats[nIndex];
}

}  // namespace

extern "C" {

void DataTablesLoadBelts(void* pBuffer, uint32_t dwSize) {
    uint32_t nRows = 0;
    sgptBeltInitStats = static_cast<BELT_INIT_STATS_STRUCT*>(DataTablesCompileTable(
        sgtBeltFields.data(), static_cast<char*>(pBuffer), dwSize, &nRows, static_cast<int32_t>(sizeof(B))));
    sgnBeltInitStats = static_cast<int32_t>(nRows);
}

// Clearing the pointer makes sBeltRow return null, so a getter called before the next load ends in
// its assertion rather than reading freed rows.
void DataTablesFreeBelts(void) {
    DataTablesFreeTable(sgptBeltInitStats);
    sgptBeltInitStats = nullptr;
    sgnBeltInitStats = 0;
}

// Hands out a copy of the whole row, so the caller may change it without touching the table.
void DataTablesGetBeltInitStats(int32_t nIndex, BELT_INIT_STATS_STRUCT* ptBelt) {
    const BELT_INIT_STATS_STRUCT* ptStats = sBeltRow(nIndex);
    TOVIK_ASSERT_TEXT(ptStats, "sgptBeltInitStats + nIndex");
    TOVIK_ASSERT(ptBelt);
    *ptBelt = *ptStats;
}

void DataTablesGetBeltBox(int32_t nIndex, BELT_RECT_STRUCT* ptBox, int32_t nBox) {
    // Tested apart from the row, so that a table not loaded is reported with a different text than
    // an index past its end.
    TOVIK_ASSERT_TEXT(sgptBeltInitStats, "sgptBeltInitStats");
    const BELT_INIT_STATS_STRUCT* ptStats = sBeltRow(nIndex);
    TOVIK_ASSERT_TEXT(ptStats, "sgptBeltInitStats + nIndex");
    // nBox counts from 0 while the columns count from 1: 0 is box1 and 15 is box16. Both 16 and -1
    // give null and end in the assertion. The row's own bNumBoxes is not consulted, so a box above
    // that count is still returned.
    const BELT_RECT_STRUCT* ptBoxStats = static_cast<uint32_t>(nBox) < NUM_BELT_BOXES ? &ptStats->tBoxes[nBox] : nullptr;
    TOVIK_ASSERT_TEXT(ptBoxStats, "ptBoxStats");
    TOVIK_ASSERT(ptBox);
    *ptBox = *ptBoxStats;
}

}  // extern "C"

const EXCEL_FIELD_STRUCT* DataTablesGetBeltFields() { return sgtBeltFields.data(); }
// Gives 0 before the first load and again after DataTablesFreeBelts.
int32_t DataTablesGetBeltCount() { return sgnBeltInitStats; }
