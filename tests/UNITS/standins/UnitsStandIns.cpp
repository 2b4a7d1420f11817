/*
 * Gives the unit tests two things to link against: path parts made of the unit module's real
 * functions, and bodies for the table reads that end the run when one is reached. The parts are
 * built on the first call to UnitsPathParts and shared by later callers, with unassigned entries
 * left null.
 */
#include "UnitsStandIns.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Tovik.h"
#include "UNITS/UnitsInternal.h"

namespace unitstest {

const PATH_PARTS_STRUCT* UnitsPathParts() {
    static const PATH_PARTS_STRUCT s_tParts = [] {
        PATH_PARTS_STRUCT tParts{};
        tParts.pfnUnitGetPosX = UnitGetPosX;
        tParts.pfnUnitGetPosY = UnitGetPosY;
        tParts.pfnUnitGetRoom = UnitGetRoom;
        tParts.pfnUnitGetSizeX = UnitGetSizeX;
        tParts.pfnUnitGetSizeY = UnitGetSizeY;
        tParts.pfnUnitGetCollisionMask = UnitGetCollisionMask;
        tParts.pfnUnitGetDistanceToUnit = UnitGetDistanceToUnit;
        tParts.pfnUnitAddToRoom = UnitAddToRoom;
        tParts.pfnUnitRemoveFromRoom = UnitRemoveFromRoom;
        tParts.pfnUnitAddToChangedList = UnitAddToChangedList;
        return tParts;
    }();
    return &s_tParts;
}

}  // namespace unitstest

namespace {

// Being noreturn, it lets the traps with a return type end without a return statement. The name
// goes to stderr before the abort.
[[noreturn]] void sTrap(const char* szName) {
    std::fprintf(stderr, "%s is not built yet; this test must not reach it\n", szName);
    std::abort();
}

}  // namespace

extern "C" {

/* ---- Traps ------------------------------------------------------------------------- */


}  // extern "C"

void UnitsGetTableSize(UNIT_STRUCT*, int32_t*, int32_t*) { sTrap("UnitsGetTableSize"); }
uint32_t UnitsGetObjectCollisionMask(UNIT_STRUCT*) { sTrap("UnitsGetObjectCollisionMask"); }
int32_t UnitsIsUndeadMonster(UNIT_STRUCT*) { sTrap("UnitsIsUndeadMonster"); }
int32_t UnitsMissileHasExplosion(UNIT_STRUCT*) { sTrap("UnitsMissileHasExplosion"); }
