/*
 * The unit accessors that read the monster table by the unit's class, and
 * the monster reads that sizes and the find rules share (UnitsInternal.h).
 */
#include <stdint.h>

#include "DATATBLS/MonsterTbls.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsInternal.h"

namespace {

// Answers questions about a monster by fetching the table row of the unit's class on each call;
// nothing is cached or changed. Reads that start from a unit share one helper that insists on a
// row, while the class switch test takes a bare class number and accepts a missing one.
constexpr const char* sgszSourceFile = "UNITS\\Units";

constexpr int32_t MONSTER_MODE_WALK = 2;

// Looks at nClass alone, so callers must make sure that the unit is a monster.
const MONSTER_INIT_STATS_STRUCT* sUnitGetMonsterRow(UNIT_STRUCT* hUnit) {
    const MONSTER_INIT_STATS_STRUCT* ptRow = DataTablesGetMonsterInitStats(hUnit->nClass);
    TOVIK_ASSERT_TEXT(ptRow, "ptStats");
    return ptRow;
}

}  // namespace

/* ---- Shared table reads --------------------------------------------------------- */

void UnitsGetMonsterSize(UNIT_STRUCT* hUnit, int32_t* pnSizeX, int32_t* pnSizeY) {
    const MONSTER_INIT_STATS_STRUCT* ptRow = sUnitGetMonsterRow(hUnit);
    *pnSizeX = ptRow->SizeX;
    *pnSizeY = ptRow->SizeY;
}

int32_t UnitsIsUndeadMonster(UNIT_STRUCT* hUnit) {
    const MONSTER_INIT_STATS_STRUCT* ptRow = sUnitGetMonsterRow(hUnit);
    return ptRow->eLUndead || ptRow->eHUndead;
}

extern "C" {

/* ---- Monsters ------------------------------------------------------------------- */

int32_t UnitGetOverlayHeight(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    if (hUnit->eType == UNIT_PLAYER) {
        return 1;
    }
    if (hUnit->eType == UNIT_MONSTER) {
        // Table heights are one higher than the result: a row value of 2 gives 1, the same as a
        // player.
        return sUnitGetMonsterRow(hUnit)->OverlayHeight - 1;
    }
    return 0;
}

int32_t UnitIsSoftMonster(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    TOVIK_ASSERT_TEXT(hUnit->eType == UNIT_MONSTER, "UnitGetType (hUnit) == UNIT_MONSTER");
    return sUnitGetMonsterRow(hUnit)->Soft != 0;
}

int32_t UnitTestMonsterClassSwitch(int32_t nClass) {
    const MONSTER_INIT_STATS_STRUCT* ptRow = DataTablesGetMonsterInitStats(nClass);
    if (!ptRow) {
        return 0;
    }
    // A class qualifies only if it can walk, is no boss and has Switch set.
    return ptRow->Modes[MONSTER_MODE_WALK] && !ptRow->eBoss && ptRow->Switch;
}

}  // extern "C"
