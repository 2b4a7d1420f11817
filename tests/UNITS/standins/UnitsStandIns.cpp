#include "UnitsStandIns.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Tovik.h"
#include "UNITS/UnitsInternal.h"

namespace {

[[noreturn]] void sTrap(const char* szName) {
    std::fprintf(stderr, "%s is not built yet; this test must not reach it\n", szName);
    std::abort();
}

}  // namespace

extern "C" {

/* ---- Traps ------------------------------------------------------------------------- */

int32_t PathGetX(PATH_STRUCT*) { sTrap("PathGetX"); }
int32_t PathGetY(PATH_STRUCT*) { sTrap("PathGetY"); }
uint32_t PathGetFixedX(PATH_STRUCT*) { sTrap("PathGetFixedX"); }
uint32_t PathGetFixedY(PATH_STRUCT*) { sTrap("PathGetFixedY"); }
int32_t PathGetScreenX(PATH_STRUCT*) { sTrap("PathGetScreenX"); }
int32_t PathGetScreenY(PATH_STRUCT*) { sTrap("PathGetScreenY"); }
ROOM_STRUCT* PathGetRoom(PATH_STRUCT*) { sTrap("PathGetRoom"); }
void PathSetRoom(PATH_STRUCT*, ROOM_STRUCT*) { sTrap("PathSetRoom"); }
uint32_t PathTestRoomChanged(PATH_STRUCT*) { sTrap("PathTestRoomChanged"); }
void PathSetRoomChanged(PATH_STRUCT*, uint32_t) { sTrap("PathSetRoomChanged"); }
uint8_t PathGetDirection(PATH_STRUCT*) { sTrap("PathGetDirection"); }
uint8_t PathGetTargetDirection(PATH_STRUCT*) { sTrap("PathGetTargetDirection"); }
int32_t PathGetTargetX(PATH_STRUCT*) { sTrap("PathGetTargetX"); }
int32_t PathGetTargetY(PATH_STRUCT*) { sTrap("PathGetTargetY"); }
void PathFaceTile(PATH_STRUCT*, int32_t, int32_t, int32_t) { sTrap("PathFaceTile"); }
uint8_t PathGetDirectionToTile(int32_t, int32_t, int32_t, int32_t) { sTrap("PathGetDirectionToTile"); }
uint32_t PathGetCollisionType(PATH_STRUCT*) { sTrap("PathGetCollisionType"); }
void PathAddUnitFootprint(UNIT_STRUCT*) { sTrap("PathAddUnitFootprint"); }
int32_t PathRemoveUnitFootprint(UNIT_STRUCT*, int32_t) { sTrap("PathRemoveUnitFootprint"); }
void PathStepLeaveRoom(PATH_STRUCT*) { sTrap("PathStepLeaveRoom"); }

}  // extern "C"

void UnitsGetTableSize(UNIT_STRUCT*, int32_t*, int32_t*) { sTrap("UnitsGetTableSize"); }
uint32_t UnitsGetObjectCollisionMask(UNIT_STRUCT*) { sTrap("UnitsGetObjectCollisionMask"); }
int32_t UnitsIsUndeadMonster(UNIT_STRUCT*) { sTrap("UnitsIsUndeadMonster"); }
int32_t UnitsMissileHasExplosion(UNIT_STRUCT*) { sTrap("UnitsMissileHasExplosion"); }
