/* The item table's code lookup as the preset parser sees it, until the item
 * tables are part of the library: it knows the one code "hdm " while
 * gbPresetFixtureKnowsHdm is set. */
#include <cstdint>
#include <cstring>

#include "PresetItemFixture.h"

bool gbPresetFixtureKnowsHdm = true;

extern "C" ITEM_STATS_STRUCT* DataTablesGetItemStatsByCode(uint32_t dwCode, int* pnClass) {
    static char s_abRecord[16];
    uint32_t dwHdm;
    std::memcpy(&dwHdm, "hdm ", 4);
    if (!gbPresetFixtureKnowsHdm || dwCode != dwHdm) {
        return nullptr;
    }
    *pnClass = kPresetFixtureHdmClass;
    return reinterpret_cast<ITEM_STATS_STRUCT*>(s_abRecord);
}
