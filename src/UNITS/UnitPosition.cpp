/*
 * The accessors that tell moving units from static ones: position, screen
 * position, room, room-changed word and facing, read from the path of a
 * moving unit and from the static position record of a static one; the
 * sizes and collision masks by unit type; the referenced unit and the update
 * flag.
 *
 * The sizes of monsters, objects and missiles and the collision bits of
 * objects are table reads made through the unit module's parts table.
 */
#include "DUNGEON/Dungeon.h"
#include "PATH/Path.h"
#include "Platform/Tovik.h"
#include "Stats/States.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsInternal.h"
#include "UNITS/UnitsParts.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Units";

/* State that marks a unit with a referenced unit. */
constexpr int32_t STATE_REFERENCED_UNIT = 98;

/* Collision bits of the unit types that have fixed ones. */
constexpr uint32_t ITEM_COLLISION_MASK = 0x200;
constexpr uint32_t ROOMTILE_COLLISION_MASK = 0x1;

constexpr int32_t PLAYER_SIZE = 2;
constexpr int32_t ITEM_SIZE = 1;

/* How a unit keeps its position. A type outside 0 .. 5 has neither record,
 * and reading one as either would read the host's pointer as a record. */
enum UNIT_POSITION_KIND { UNIT_POSITION_PATH, UNIT_POSITION_STATIC };

UNIT_POSITION_KIND sUnitGetPositionKind(const UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    if (UNIT_TYPE_IS_MOVING(ptUnit->eType)) {
        return UNIT_POSITION_PATH;
    }
    TOVIK_ASSERT_TEXT(UNIT_TYPE_IS_STATIC(ptUnit->eType), "ptUnit->eType < NUM_UNITTYPES");
    return UNIT_POSITION_STATIC;
}

PATH_STRUCT* sUnitPath(const UNIT_STRUCT* ptUnit) { return static_cast<PATH_STRUCT*>(ptUnit->hPath); }

UNITPOS_STRUCT* sUnitStaticPos(const UNIT_STRUCT* ptUnit) { return static_cast<UNITPOS_STRUCT*>(ptUnit->hPath); }

/* The static position record of an accessor that has no neutral value
 * without one. */
UNITPOS_STRUCT* sUnitRequireStaticPos(const UNIT_STRUCT* ptUnit) {
    UNITPOS_STRUCT* ptPos = sUnitStaticPos(ptUnit);
    TOVIK_ASSERT_TEXT(ptPos, "hPath");
    return ptPos;
}

}  // namespace

extern "C" {

/* ---- Position and room -------------------------------------------------------- */

/* Without a record, moving and static units alike stand at (0, 0) in no
 * room. */
int32_t UnitGetPosX(UNIT_STRUCT* ptUnit) {
    UNIT_POSITION_KIND eKind = sUnitGetPositionKind(ptUnit);
    if (!ptUnit->hPath) {
        return 0;
    }
    return eKind == UNIT_POSITION_PATH ? PathGetX(sUnitPath(ptUnit)) : sUnitStaticPos(ptUnit)->nX;
}

int32_t UnitGetPosY(UNIT_STRUCT* ptUnit) {
    UNIT_POSITION_KIND eKind = sUnitGetPositionKind(ptUnit);
    if (!ptUnit->hPath) {
        return 0;
    }
    return eKind == UNIT_POSITION_PATH ? PathGetY(sUnitPath(ptUnit)) : sUnitStaticPos(ptUnit)->nY;
}

/* A static unit's fixed position is its cell's corner, not its centre. */
uint32_t UnitGetPositionFixed(UNIT_STRUCT* ptUnit) {
    if (sUnitGetPositionKind(ptUnit) == UNIT_POSITION_PATH) {
        return PathGetFixedX(sUnitPath(ptUnit));
    }
    return static_cast<uint32_t>(sUnitRequireStaticPos(ptUnit)->nX) << 16;
}

uint32_t UnitGetPositionFixedY(UNIT_STRUCT* ptUnit) {
    if (sUnitGetPositionKind(ptUnit) == UNIT_POSITION_PATH) {
        return PathGetFixedY(sUnitPath(ptUnit));
    }
    return static_cast<uint32_t>(sUnitRequireStaticPos(ptUnit)->nY) << 16;
}

void UnitGetPosition(UNIT_STRUCT* ptUnit, UNIT_POINT_STRUCT* ptPoint) {
    TOVIK_ASSERT(ptPoint);
    ptPoint->nX = UnitGetPosX(ptUnit);
    ptPoint->nY = UnitGetPosY(ptUnit);
}

int32_t UnitGetScreenX(UNIT_STRUCT* ptUnit) {
    if (sUnitGetPositionKind(ptUnit) == UNIT_POSITION_PATH) {
        return PathGetScreenX(sUnitPath(ptUnit));
    }
    return sUnitRequireStaticPos(ptUnit)->nScreenX;
}

int32_t UnitGetScreenY(UNIT_STRUCT* ptUnit) {
    if (sUnitGetPositionKind(ptUnit) == UNIT_POSITION_PATH) {
        return PathGetScreenY(sUnitPath(ptUnit));
    }
    return sUnitRequireStaticPos(ptUnit)->nScreenY;
}

void UnitGetScreenPosition(UNIT_STRUCT* ptUnit, UNIT_POINT_STRUCT* ptPoint) {
    TOVIK_ASSERT(ptPoint);
    ptPoint->nX = UnitGetScreenX(ptUnit);
    ptPoint->nY = UnitGetScreenY(ptUnit);
}

ROOM_STRUCT* UnitGetRoom(UNIT_STRUCT* ptUnit) {
    UNIT_POSITION_KIND eKind = sUnitGetPositionKind(ptUnit);
    if (!ptUnit->hPath) {
        return nullptr;
    }
    return eKind == UNIT_POSITION_PATH ? PathGetRoom(sUnitPath(ptUnit)) : sUnitStaticPos(ptUnit)->hRoom;
}

void UnitClearRoom(UNIT_STRUCT* ptUnit) {
    UNIT_POSITION_KIND eKind = sUnitGetPositionKind(ptUnit);
    if (!ptUnit->hPath) {
        return;
    }
    if (eKind == UNIT_POSITION_PATH) {
        PathSetRoom(sUnitPath(ptUnit), nullptr);
    } else {
        sUnitStaticPos(ptUnit)->hRoom = nullptr;
    }
}

uint32_t UnitTestRoomChanged(UNIT_STRUCT* ptUnit) {
    if (sUnitGetPositionKind(ptUnit) == UNIT_POSITION_PATH) {
        return PathTestRoomChanged(sUnitPath(ptUnit));
    }
    return sUnitRequireStaticPos(ptUnit)->dwRoomChanged;
}

void UnitSetRoomChanged(UNIT_STRUCT* ptUnit, uint32_t dwValue) {
    if (sUnitGetPositionKind(ptUnit) == UNIT_POSITION_PATH) {
        PathSetRoomChanged(sUnitPath(ptUnit), dwValue);
        return;
    }
    sUnitRequireStaticPos(ptUnit)->dwRoomChanged = dwValue;
}

uint8_t UnitGetDirection(UNIT_STRUCT* ptUnit) {
    if (sUnitGetPositionKind(ptUnit) == UNIT_POSITION_PATH) {
        return PathGetDirection(sUnitPath(ptUnit));
    }
    return sUnitRequireStaticPos(ptUnit)->bDirection;
}

/* Only a static unit has a position record to set; a moving unit's hPath is
 * its path, which this must not write. */
void UnitSetStaticPosition(UNIT_STRUCT* ptUnit, ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT_TEXT(UNIT_TYPE_IS_STATIC(ptUnit->eType), "0");
    UNITPOS_STRUCT* ptPos = sUnitRequireStaticPos(ptUnit);
    ptPos->bDirection = 0;
    ptPos->nX = nX;
    ptPos->nY = nY;
    ptPos->hRoom = hRoom;
    int32_t nScreenX = nX;
    int32_t nScreenY = nY;
    DungeonConvertGameToScreen(&nScreenX, &nScreenY);
    ptPos->nScreenX = nScreenX;
    ptPos->nScreenY = nScreenY;
}

/* ---- Facing ------------------------------------------------------------------- */

/* A static unit does not turn: it keeps the direction of its record. */
void UnitFaceToward(UNIT_STRUCT* ptUnit, int32_t nX, int32_t nY) {
    UNIT_POSITION_KIND eKind = sUnitGetPositionKind(ptUnit);
    TOVIK_ASSERT_TEXT(ptUnit->hPath, "hPath");
    if (eKind == UNIT_POSITION_PATH) {
        PathFaceTile(sUnitPath(ptUnit), nX, nY, 0);
    }
}

/* A static unit has no target; its direction is the one its record keeps. */
uint8_t UnitGetDirectionToTarget(UNIT_STRUCT* ptUnit) {
    UNIT_POSITION_KIND eKind = sUnitGetPositionKind(ptUnit);
    TOVIK_ASSERT_TEXT(ptUnit->hPath, "hPath");
    if (eKind == UNIT_POSITION_STATIC) {
        return sUnitStaticPos(ptUnit)->bDirection;
    }
    PATH_STRUCT* ptPath = sUnitPath(ptUnit);
    int32_t nX = UnitGetPosX(ptUnit);
    int32_t nY = UnitGetPosY(ptUnit);
    int32_t nTargetX = PathGetTargetX(ptPath);
    int32_t nTargetY = PathGetTargetY(ptPath);
    if (nX == nTargetX && nY == nTargetY) {
        return PathGetTargetDirection(ptPath);
    }
    return PathGetDirectionToTile(nX, nY, nTargetX, nTargetY);
}

/* ---- Sizes and collision mask ---------------------------------------------------- */

}  // extern "C"

namespace {

/* A unit's footprint size on both axes: fixed for players and items, from
 * the class's table row for monsters, objects and missiles, none for room
 * tiles. */
void sGetUnitSize(UNIT_STRUCT* hUnit, int32_t* pnSizeX, int32_t* pnSizeY) {
    *pnSizeX = 0;
    *pnSizeY = 0;
    switch (hUnit->eType) {
        case UNIT_PLAYER:
            *pnSizeX = *pnSizeY = PLAYER_SIZE;
            break;
        case UNIT_MONSTER:
            UNITS_PART(UnitsGetMonsterSize)(hUnit, pnSizeX, pnSizeY);
            break;
        case UNIT_OBJECT:
            UNITS_PART(UnitsGetObjectSize)(hUnit, pnSizeX, pnSizeY);
            break;
        case UNIT_MISSILE:
            UNITS_PART(UnitsGetMissileSize)(hUnit, pnSizeX, pnSizeY);
            break;
        case UNIT_ITEM:
            *pnSizeX = *pnSizeY = ITEM_SIZE;
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" {

int32_t UnitGetSizeX(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    int32_t nSizeX, nSizeY;
    sGetUnitSize(hUnit, &nSizeX, &nSizeY);
    return nSizeX;
}

int32_t UnitGetSizeY(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    int32_t nSizeX, nSizeY;
    sGetUnitSize(hUnit, &nSizeX, &nSizeY);
    return nSizeY;
}

/* A moving unit without a path puts no bits into any map. */
uint32_t UnitGetCollisionMask(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    switch (hUnit->eType) {
        case UNIT_PLAYER:
        case UNIT_MONSTER:
        case UNIT_MISSILE:
            return hUnit->hPath ? PathGetCollisionType(sUnitPath(hUnit)) : 0;
        case UNIT_OBJECT:
            return UNITS_PART(UnitsGetObjectCollisionMask)(hUnit);
        case UNIT_ITEM:
            return ITEM_COLLISION_MASK;
        case UNIT_ROOMTILE:
            return ROOMTILE_COLLISION_MASK;
        default:
            return 0;
    }
}

/* ---- Referenced units ------------------------------------------------------------ */

void UnitSetReferencedUnit(UNIT_STRUCT* ptUnit, UNIT_STRUCT* hRef) {
    TOVIK_ASSERT(ptUnit);
    if (hRef) {
        ptUnit->tRefUnit.eType = hRef->eType;
        ptUnit->tRefUnit.dwUnitId = hRef->dwUnitId;
        if (ptUnit->ptStats) {
            StatesSetState(ptUnit, STATE_REFERENCED_UNIT, 1);
        }
        ptUnit->dwFlagsEx |= UNIT_FLAGEX_REF_UNIT;
    } else {
        ptUnit->tRefUnit.eType = 0;
        ptUnit->tRefUnit.dwUnitId = 0;
        if (ptUnit->ptStats) {
            StatesSetState(ptUnit, STATE_REFERENCED_UNIT, 0);
        }
        ptUnit->dwFlagsEx &= ~UNIT_FLAGEX_REF_UNIT;
    }
}

void UnitSetReferencedUnitById(UNIT_STRUCT* ptUnit, uint32_t eType, uint32_t dwUnitId) {
    TOVIK_ASSERT(ptUnit);
    ptUnit->tRefUnit.eType = eType;
    ptUnit->tRefUnit.dwUnitId = dwUnitId;
    if (ptUnit->ptStats) {
        StatesSetState(ptUnit, STATE_REFERENCED_UNIT, 1);
    }
    ptUnit->dwFlagsEx |= UNIT_FLAGEX_REF_UNIT;
}

/* ---- Flags ----------------------------------------------------------------------- */

void UnitSetUpdateFlag(UNIT_STRUCT* hUnit, int32_t fOn) {
    TOVIK_ASSERT(hUnit);
    if (!fOn) {
        hUnit->dwFlagsEx &= ~UNIT_FLAGEX_UPDATE;
        return;
    }
    UnitAddToChangedList(hUnit);
    hUnit->dwFlagsEx |= UNIT_FLAGEX_UPDATE;
    if (hUnit->eType == UNIT_PLAYER) {
        hUnit->dwFlagsEx |= UNIT_FLAGEX_PLAYER_UPDATE;
    }
}

}  // extern "C"
