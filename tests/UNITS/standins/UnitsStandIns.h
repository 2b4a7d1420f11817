/*
 * Stand-ins for the modules the unit code calls that are not built yet.
 *
 * The table reads: traps. The tests only use units that never reach them
 * (static units, players, moving units without a path, no monster in a
 * counted room); a trap that is reached ends the run with its name, so no
 * test can pass on a made-up value.
 *
 * Paths, stats lists and states are the library's own. The path module
 * reaches the unit module through its table of parts; UnitsPathParts gives
 * it the unit module's own functions and leaves the object-table, mode and
 * monster entries empty, so reaching one of those ends the run with its
 * name too.
 *
 * Plain C++ without the test framework, so the unit benchmark links them
 * too.
 */
#ifndef QUORL_TESTS_UNITS_STANDINS_UNITSSTANDINS_H
#define QUORL_TESTS_UNITS_STANDINS_UNITSSTANDINS_H

#include <cstdint>

#include "COLLISN/Collision.h"
#include "PATH/PathParts.h"
#include "UNITS/UnitsWaiting.h"

namespace unitstest {

/* The path module's parts as the unit tests have them. */
const PATH_PARTS_STRUCT* UnitsPathParts();

}  // namespace unitstest

#endif
