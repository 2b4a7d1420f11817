/*
 * The unit accessors that only hand a moving unit's request to its path:
 * screen position setters, the target unit and the direction to a point.
 */
#include <stdint.h>

#include "PATH/Path.h" /* PATH_STRUCT and its accessors */
#include "Platform/Tovik.h"
#include "UNITS/Units.h"

namespace {

// The one pointer hPath has two layouts here: eType decides whether it is read as a PATH_STRUCT or
// as a UNITPOS_STRUCT, so the type is tested before either cast is chosen. The screen setters
// serve both kinds of unit, while the target functions accept only types that have a path. No
// target is kept here; it is written to and read back from the path itself.
constexpr const char* sgszSourceFile = "UNITS\\Units";

// The cast cannot detect a wrong layout and the assertion covers only a null hPath, so callers
// must establish a static type first.
UNITPOS_STRUCT* sUnitRequireStaticPos(UNIT_STRUCT* ptUnit) {
    UNITPOS_STRUCT* ptPos = static_cast<UNITPOS_STRUCT*>(ptUnit->hPath);
    TOVIK_ASSERT_TEXT(ptPos, "hPath");
    return ptPos;
}

PATH_STRUCT* sUnitRequirePath(UNIT_STRUCT* ptUnit) {
    PATH_STRUCT* ptPath = static_cast<PATH_STRUCT*>(ptUnit->hPath);
    TOVIK_ASSERT_TEXT(ptPath, "hPath");
    return ptPath;
}

/* The units that hold a target. */
void sAssertTargetHolder(const UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT_TEXT(UNIT_TYPE_IS_MOVING(ptUnit->eType),
                      "(ptUnit->eType == UNIT_PLAYER) || (ptUnit->eType == UNIT_MONSTER) || (ptUnit->eType == "
                      "UNIT_MISSILE)");
}

}  // namespace

extern "C" {

void UnitSetScreenX(UNIT_STRUCT* ptUnit, int32_t nX) {
    TOVIK_ASSERT(ptUnit);
    if (UNIT_TYPE_IS_MOVING(ptUnit->eType)) {
        PathSetScreenX(sUnitRequirePath(ptUnit), nX);
        return;
    }
    // Moving types have already returned, so this catches an eType that is neither moving nor
    // static before hPath is read as a position.
    TOVIK_ASSERT_TEXT(UNIT_TYPE_IS_STATIC(ptUnit->eType), "ptUnit->eType < NUM_UNITTYPES");
    sUnitRequireStaticPos(ptUnit)->nScreenX = nX;
}

void UnitSetScreenY(UNIT_STRUCT* ptUnit, int32_t nY) {
    TOVIK_ASSERT(ptUnit);
    if (UNIT_TYPE_IS_MOVING(ptUnit->eType)) {
        PathSetScreenY(sUnitRequirePath(ptUnit), nY);
        return;
    }
    TOVIK_ASSERT_TEXT(UNIT_TYPE_IS_STATIC(ptUnit->eType), "ptUnit->eType < NUM_UNITTYPES");
    sUnitRequireStaticPos(ptUnit)->nScreenY = nY;
}

void UnitSetTargetUnit(UNIT_STRUCT* ptUnit, UNIT_STRUCT* hTarget) {
    sAssertTargetHolder(ptUnit);
    PathSetTarget(sUnitRequirePath(ptUnit), hTarget);
}

void UnitSetTargetUnitPlayerOrMonster(UNIT_STRUCT* ptUnit, UNIT_STRUCT* hTarget) {
    TOVIK_ASSERT(ptUnit);
    // Narrower than UnitSetTargetUnit: a missile passes the check there but fails this one.
    TOVIK_ASSERT_TEXT(ptUnit->eType == UNIT_PLAYER || ptUnit->eType == UNIT_MONSTER,
                      "(ptUnit->eType == UNIT_PLAYER) || (ptUnit->eType == UNIT_MONSTER)");
    PathSetTarget(sUnitRequirePath(ptUnit), hTarget);
}

uint32_t UnitGetTargetType(UNIT_STRUCT* ptUnit) {
    sAssertTargetHolder(ptUnit);
    // Starting from 0 gives a defined result even if the path call leaves the value untouched.
    int32_t nType = 0;
    int32_t nId = 0;
    PathGetTargetTypeAndId(sUnitRequirePath(ptUnit), &nType, &nId);
    return static_cast<uint32_t>(nType);
}

uint32_t UnitGetTargetId(UNIT_STRUCT* ptUnit) {
    sAssertTargetHolder(ptUnit);
    int32_t nType = 0;
    int32_t nId = 0;
    PathGetTargetTypeAndId(sUnitRequirePath(ptUnit), &nType, &nId);
    return static_cast<uint32_t>(nId);
}

// The start point comes from the position accessors, so hPath is not read directly and no type
// check is made here.
uint8_t UnitGetDirectionToPoint(UNIT_STRUCT* ptUnit, int32_t nX, int32_t nY) {
    return PathGetDirectionToTile(UnitGetPosX(ptUnit), UnitGetPosY(ptUnit), nX, nY);
}

}  // extern "C"
