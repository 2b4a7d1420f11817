/*
 * Turns the entries of Exports.def into rows of ordinal, names and address, and looks addresses up
 * by ordinal. The rows keep the order of Exports.def. The first lookup within the ordinal range
 * copies their addresses into an array indexed by ordinal, which later lookups read directly.
 */
#include "Exports/Exports.h"

#include <algorithm>
#include <array>

#include "Exports/ExportHeaders.h"

namespace {

const QUORL_EXPORT_ENTRY sgtExports[] = {
#define QUORL_EXPORT(ordinal, name) {ordinal, #name, #name, reinterpret_cast<void*>(&name)},
#define QUORL_EXPORT_UNNAMED(ordinal, name) {ordinal, nullptr, #name, reinterpret_cast<void*>(&name)},
#include "Exports/Exports.def"
#undef QUORL_EXPORT
#undef QUORL_EXPORT_UNNAMED
};

// Both ends count: 11108 - 10000 + 1 = 1109 slots.
constexpr size_t NUM_ORDINALS = QUORL_LAST_ORDINAL - QUORL_FIRST_ORDINAL + 1;

/* Dense ordinal-to-address table, built once. */
const std::array<void*, NUM_ORDINALS>& sGetOrdinalTable() {
    static const std::array<void*, NUM_ORDINALS> s_apTable = [] {
        // Starts all null, so an ordinal without a row yields null.
        std::array<void*, NUM_ORDINALS> apTable{};
        for (const QUORL_EXPORT_ENTRY& tEntry : sgtExports) {
            if (tEntry.dwOrdinal >= QUORL_FIRST_ORDINAL && tEntry.dwOrdinal <= QUORL_LAST_ORDINAL) {
                apTable[tEntry.dwOrdinal - QUORL_FIRST_ORDINAL] = tEntry.pfnAddress;
            }
        }
        return apTable;
    }();
    return s_apTable;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* QuorlGetProcByOrdinal(uint32_t dwOrdinal) {
    // Must precede the subtraction, which is unsigned: 9999 would wrap to a huge index.
    if (dwOrdinal < QUORL_FIRST_ORDINAL || dwOrdinal > QUORL_LAST_ORDINAL) {
        return nullptr;
    }
    return sGetOrdinalTable()[dwOrdinal - QUORL_FIRST_ORDINAL];
}

const QUORL_EXPORT_ENTRY* QuorlGetExportTable(size_t* pnCount) {
    if (pnCount) {
        *pnCount = sizeof(sgtExports) / sizeof(sgtExports[0]);
    }
    return sgtExports;
}

}  // extern "C"
