/*
 * Stand-ins for the modules the unit code calls that are not built yet.
 *
 * Stats lists, states and the table reads: traps. The tests only use units
 * that never reach them (static units, players, moving units without a
 * path, no monster in a counted room, no stats record); a trap that is
 * reached ends the run with its name, so no test can pass on a made-up
 * value. The one exception is StatesSetState, which returns nothing and
 * only records its calls.
 *
 * Paths are the library's own. The path module reaches the unit module
 * through its table of parts; UnitsPathParts gives it the unit module's
 * own functions and leaves the object-table, mode and monster entries
 * empty, so reaching one of those ends the run with its name too.
 *
 * Plain C++ without the test framework, so the unit benchmark links them
 * too.
 */
#ifndef QUORL_TESTS_UNITS_STANDINS_UNITSSTANDINS_H
#define QUORL_TESTS_UNITS_STANDINS_UNITSSTANDINS_H

#include <cstdint>
#include <utility>
#include <vector>

#include "COLLISN/Collision.h"
#include "PATH/PathParts.h"
#include "UNITS/UnitsWaiting.h"

namespace unitstest {

struct STATE_CALL {
    UNIT_STRUCT* hUnit;
    int32_t nState;
    int32_t fOn;
};
/* Every StatesSetState call since the last clear. */
std::vector<STATE_CALL>& StateCalls();

/* The path module's parts as the unit tests have them. */
const PATH_PARTS_STRUCT* UnitsPathParts();

}  // namespace unitstest

#endif
