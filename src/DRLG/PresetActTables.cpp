/*
 * Gives bounds-checked access to the per-act object and monster id rows that preset file parsing
 * also indexes, answering 0 for an act or index out of range.
 */
#include "DRLG/DrlgPresetFile.h"
#include "DRLG/PresetIdTables.h"

extern "C" {

int32_t DrlgPresetGetActObjectCount(uint8_t bAct) {
    if (bAct >= DRLG_PRESET_ACTS) {
        return 0;
    }
    return sPresetRowCount(gtPresetIdTables.anObjects[bAct], DRLG_PRESET_ACT_OBJECTS);
}

int32_t DrlgPresetGetActObject(uint8_t bAct, int32_t nIndex) {
    // bAct is unsigned and needs no lower bound; nIndex is held to the row's full width, not its
    // count.
    if (bAct >= DRLG_PRESET_ACTS || nIndex < 0 || nIndex >= DRLG_PRESET_ACT_OBJECTS) {
        return 0;
    }
    return gtPresetIdTables.anObjects[bAct][nIndex];
}

int32_t DrlgPresetGetActMonsterCount(uint8_t bAct) {
    if (bAct >= DRLG_PRESET_ACTS) {
        return 0;
    }
    return sPresetRowCount(gtPresetIdTables.anMonsters[bAct], DRLG_PRESET_ACT_MONSTERS);
}

int32_t DrlgPresetGetActMonster(uint8_t bAct, int32_t nIndex) {
    if (bAct >= DRLG_PRESET_ACTS || nIndex < 0 || nIndex >= DRLG_PRESET_ACT_MONSTERS) {
        return 0;
    }
    // Returned as stored: sTranslateUnit does the dropping and the monster-to-object swaps.
    return gtPresetIdTables.anMonsters[bAct][nIndex];
}

}  // extern "C"
