/*
 * What the path tests and the path benchmark put in place of the modules
 * that are not in the library yet.
 *
 * The unit module's pending sources are linked as they are. The table rows
 * they and the path module read (monster, object and missile sizes, door
 * and collision columns, monster rules) come from rows each test writes
 * here, as a test writes a table file: no row, no unit of that class. A
 * unit is in a move mode when its eMode is kMoveMode.
 *
 * Stats and states: StatsGetStateListStat172 gives 2 for a unit without a
 * stats record, the value a unit with no state list has; anything else, and
 * every other call that no test should make, ends the run with its name.
 *
 * Plain C++ without the test framework, so the benchmark links it too.
 */
#ifndef QUORL_TESTS_PATH_STANDINS_PATHSTANDINS_H
#define QUORL_TESTS_PATH_STANDINS_PATHSTANDINS_H

#include <cstdint>
#include <vector>

#include "PATH/PathParts.h"
#include "UNITS/Units.h"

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

struct ObjectRow {
    int32_t nSizeX = 1;
    int32_t nSizeY = 1;
    bool bDoor = false;
    int32_t nOrientation = 0;
    bool bHasCollision = true;
    uint32_t dwCollisionMask = 0x400;
};

/* Rows by class; writing one makes it exist. */
MonsterRow& Monster(int32_t nClass);
ObjectRow& Object(int32_t nClass);
int32_t& MissileSize(int32_t nClass);
void ClearRows();

struct ModeCall {
    UNIT_STRUCT* hUnit;
    int32_t nMode;
};
/* Every UnitSetMode call since the last ClearRows. */
std::vector<ModeCall>& ModeCalls();

/* The parts: the unit module's functions, and the rows above for the rest. */
const PATH_PARTS_STRUCT* Parts();

}  // namespace pathtest

#endif
