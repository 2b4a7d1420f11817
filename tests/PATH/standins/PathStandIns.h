/*
 * What the path tests put in the parts tables of the path and unit modules
 * in place of the modules that are not in the library yet.
 *
 * The unit module's own functions and its object and missile table reads
 * are the library's entries. The monster rows the path and unit modules
 * read (sizes and monster rules) come from rows each test writes here, as a
 * test writes a table file: no row, no monster of that class. Modes are
 * the library's own (players and monsters walk in kMoveMode); the monster
 * columns they and the composites read come from the rows too. The undead
 * read stays empty, as in the library.
 */
#ifndef QUORL_TESTS_PATH_STANDINS_PATHSTANDINS_H
#define QUORL_TESTS_PATH_STANDINS_PATHSTANDINS_H

#include <cstdint>
#include <vector>

#include "COMPOSIT/CompositParts.h"
#include "PATH/PathParts.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsParts.h"

namespace pathtest {

/* The walking mode of players and monsters. */
constexpr int32_t kMoveMode = 2;

struct MonsterRow {
    int32_t nSizeX = 1;
    int32_t nSizeY = 1;
    int32_t nBaseId = 0;
    int32_t nWalkSpeed = 100;
    int32_t nVelocity = 4;
    bool bFlying = false;
    bool bOpenDoors = false;
    bool bCanEnterTown = true;
};

/* Rows by class; writing one makes it exist. */
MonsterRow& Monster(int32_t nClass);
void ClearRows();


/* The parts: the library's entries, and the rows above for the rest. */
const PATH_PARTS_STRUCT* Parts();
const UNITS_PARTS_STRUCT* UnitParts();
const COMPOSIT_PARTS_STRUCT* CompositParts();

}  // namespace pathtest

#endif
