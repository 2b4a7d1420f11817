/*
 * What the path tests put in the parts tables of the path and unit modules
 * in place of the modules that are not in the library yet.
 *
 * The unit module's own functions and its object and missile table reads
 * are the library's entries. The monster rows the path and unit modules
 * read (sizes and monster rules) come from rows each test writes here, as a
 * test writes a table file: no row, no monster of that class. A unit is in
 * a move mode when its eMode is kMoveMode. The undead read stays empty, as
 * in the library.
 */
#ifndef QUORL_TESTS_PATH_STANDINS_PATHSTANDINS_H
#define QUORL_TESTS_PATH_STANDINS_PATHSTANDINS_H

#include <cstdint>
#include <vector>

#include "PATH/PathParts.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsParts.h"

namespace pathtest {

/* The mode the move-mode test knows. */
constexpr int32_t kMoveMode = 2;

struct MonsterRow {
    int32_t nSizeX = 1;
    int32_t nSizeY = 1;
    int32_t nBaseId = 0;
    bool bFlying = false;
    bool bOpenDoors = false;
    bool bCanEnterTown = true;
};

/* Rows by class; writing one makes it exist. */
MonsterRow& Monster(int32_t nClass);
void ClearRows();

struct ModeCall {
    UNIT_STRUCT* hUnit;
    int32_t nMode;
};
/* Every UnitSetMode call since the last ClearRows. */
std::vector<ModeCall>& ModeCalls();

/* The parts: the library's entries, and the rows above for the rest. */
const PATH_PARTS_STRUCT* Parts();
const UNITS_PARTS_STRUCT* UnitParts();

}  // namespace pathtest

#endif
