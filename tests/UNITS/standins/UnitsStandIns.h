/*
 * Stand-ins for the modules the unit code calls that are not built yet.
 *
 * Paths and the table reads: traps. The tests only use units that never
 * reach them (static units, moving units without a path); a trap that is
 * reached ends the run with its name, so no test can pass on a made-up
 * value.
 *
 * Plain C++ without the test framework, so the unit benchmark links them
 * too.
 */
#ifndef QUORL_TESTS_UNITS_STANDINS_UNITSSTANDINS_H
#define QUORL_TESTS_UNITS_STANDINS_UNITSSTANDINS_H

#include <cstdint>

#include "COLLISN/Collision.h"
#include "UNITS/UnitsWaiting.h"

#endif
