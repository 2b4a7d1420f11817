/*
 * Modes and animation of units: which mode drives a unit's animation.
 */
#include <stdint.h>

#include "Platform/Tovik.h"
#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Units";

bool sRunsSequence(const UNIT_STRUCT* ptUnit) {
    return (ptUnit->eType == UNIT_PLAYER || ptUnit->eType == UNIT_MONSTER) && ptUnit->hAnimSequence;
}

}  // namespace

extern "C" {

int32_t UnitGetAnimMode(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    return sRunsSequence(ptUnit) ? ptUnit->nSeqMode : ptUnit->eMode;
}

void UnitSetAnimMode(UNIT_STRUCT* ptUnit, int32_t nMode) {
    TOVIK_ASSERT(ptUnit);
    if (sRunsSequence(ptUnit)) {
        ptUnit->nSeqMode = nMode;
    } else {
        ptUnit->eMode = nMode;
    }
}

}  // extern "C"
