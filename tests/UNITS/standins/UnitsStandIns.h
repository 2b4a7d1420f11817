/*
 * Stand-ins for the modules the unit code calls that are not built yet.
 *
 * Collision maps and coordinates: a small working version of the calls the
 * unit code and its tests make (maps on ROOM_STRUCT::ptCol from the act's
 * pool, cell reads, marks and box marks, the game-to-screen conversion),
 * with the lookups recorded so the line walk's cells can be checked. They
 * go when the collision module lands; the tests then use the real calls
 * under the same names.
 *
 * Paths, stats lists, states and the table reads: traps. The tests only use
 * units that never reach them (static units, moving units without a path,
 * no monster in a counted room, no stats record); a trap that is reached
 * ends the run with its name, so no test can pass on a made-up value. The
 * one exception is StatesSetState, which returns nothing and only records
 * its calls.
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
#include "UNITS/UnitsWaiting.h"

/* The collision module's calls that the tests make themselves. */
extern "C" {
void CollisionAlloc(HMEMPOOL hMemPool, ROOM_STRUCT* hRoomCenter);
void CollisionFree(HMEMPOOL hMemPool, ROOM_STRUCT* hRoom);
void CollisionSetMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask);
}

namespace unitstest {

/* Every cell CollisionGetMask was asked for since the last clear. */
std::vector<std::pair<int32_t, int32_t>>& CollisionLookups();

struct STATE_CALL {
    UNIT_STRUCT* hUnit;
    int32_t nState;
    int32_t fOn;
};
/* Every StatesSetState call since the last clear. */
std::vector<STATE_CALL>& StateCalls();

}  // namespace unitstest

#endif
