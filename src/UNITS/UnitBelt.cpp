/*
 * The belts-table row of a belt item, chosen by the item's code.
 */
#include <stdint.h>

#include "DATATBLS/ItemBaseTbls.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Units";

/* Belt codes: four bytes, three letters and a blank, read as one number. */
constexpr uint32_t sBeltCode(const char (&szCode)[4]) {
    // The first letter lands in the lowest byte, so "lbl" gives 0x206C626C. The casts to uint8_t
    // keep a signed char from spreading its sign into the higher bytes.
    return static_cast<uint32_t>(static_cast<uint8_t>(szCode[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(szCode[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(szCode[2])) << 16 | static_cast<uint32_t>(' ') << 24;
}

struct BELT_CODE_ROW {
    uint32_t dwCode;
    int32_t nRow;
};

constexpr BELT_CODE_ROW sgtBeltRows[] = {
    {sBeltCode("lbl"), 1}, {sBeltCode("mbl"), 0}, {sBeltCode("hbl"), 3}, {sBeltCode("vbl"), 4},
    {sBeltCode("tbl"), 5}, {sBeltCode("zlb"), 6}, {sBeltCode("zvb"), 6}, {sBeltCode("zmb"), 6},
    {sBeltCode("ztb"), 6}, {sBeltCode("zhb"), 6},
};
// The answer for a code not in the table; no table entry uses this row.
constexpr int32_t BELT_ROW_OTHER = 2;

}  // namespace

extern "C" {

// The code comes from the stats row of the item's class. An item that is no belt also gets
// BELT_ROW_OTHER, so the result does not tell whether the item is one.
int32_t UnitGetBeltRecordIndex(UNIT_STRUCT* hItem) {
    TOVIK_ASSERT(hItem);
    TOVIK_ASSERT_TEXT(hItem->eType == UNIT_ITEM, "UnitGetType(hItem) == UNIT_ITEM");
    const ITEM_STATS_STRUCT* ptStats = DataTablesGetItemStats(static_cast<int>(hItem->nClass));
    TOVIK_ASSERT(ptStats);
    for (const BELT_CODE_ROW& tRow : sgtBeltRows) {
        if (ptStats->dwCode == tRow.dwCode) {
            return tRow.nRow;
        }
    }
    return BELT_ROW_OTHER;
}

}
