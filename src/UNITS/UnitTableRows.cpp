/*
 * The unit accessors that read the object and missile tables by the unit's
 * class: footprint sizes, an object's collision bits, the door, orientation,
 * sub-class, name offset and per-mode collision columns, and whether a
 * missile explodes, and a character class's walk and run velocities. An
 * object unit reads the row its object record points to, which the host
 * hangs on it; a missile reads the row of its class.
 */
#include <stdint.h>

#include "DATATBLS/CharTbls.h"
#include "DATATBLS/MissileTbls.h"
#include "DATATBLS/ObjTbls.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsInternal.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Units";

/* Collision bits of objects. */
constexpr uint32_t OBJECT_MASK_DOOR_BLOCKS_VISION = 0x806;
constexpr uint32_t OBJECT_MASK_DOOR_BLOCKS_MISSILES = 0x804;
constexpr uint32_t OBJECT_MASK_PLAIN = 0x400;
constexpr uint32_t OBJECT_MASK_MARKED_SUBCLASS = 0x8000;
constexpr uint32_t OBJECT_MASK_BLOCKS_MISSILES = 0x404;

const OBJECT_STATS_STRUCT* sUnitGetObjectRow(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT_TEXT(hUnit->uTypeData.ptObjectData, "ptUnit->uTypeData.ptObjectData");
    const OBJECT_STATS_STRUCT* ptStats = hUnit->uTypeData.ptObjectData->ptObjectStats;
    TOVIK_ASSERT(ptStats);
    return ptStats;
}

}  // namespace

/* ---- Shared table reads --------------------------------------------------------- */

void UnitsGetObjectSize(UNIT_STRUCT* hUnit, int32_t* pnSizeX, int32_t* pnSizeY) {
    const OBJECT_STATS_STRUCT* ptStats = sUnitGetObjectRow(hUnit);
    *pnSizeX = ptStats->nSizeX;
    *pnSizeY = ptStats->nSizeY;
}

void UnitsGetMissileSize(UNIT_STRUCT* hUnit, int32_t* pnSizeX, int32_t* pnSizeY) {
    const MISSILE_STATS_STRUCT* ptStats = DataTablesGetMissileStats(hUnit->nClass);
    *pnSizeX = ptStats->bSize;
    *pnSizeY = ptStats->bSize;
}

uint32_t UnitsGetObjectCollisionMask(UNIT_STRUCT* hUnit) {
    const OBJECT_STATS_STRUCT* ptStats = sUnitGetObjectRow(hUnit);
    if (ptStats->bIsDoor) {
        if (ptStats->bBlocksVis) {
            return OBJECT_MASK_DOOR_BLOCKS_VISION;
        }
        return ptStats->bBlockMissile ? OBJECT_MASK_DOOR_BLOCKS_MISSILES : OBJECT_MASK_PLAIN;
    }
    if (ptStats->bSubClass & OBJECT_SUBCLASS_4) {
        return OBJECT_MASK_MARKED_SUBCLASS;
    }
    return ptStats->bBlockMissile ? OBJECT_MASK_BLOCKS_MISSILES : OBJECT_MASK_PLAIN;
}

int32_t UnitsMissileHasExplosion(UNIT_STRUCT* hUnit) {
    return DataTablesGetMissileStats(hUnit->nClass)->bExplosion != 0;
}

extern "C" {

/* ---- Objects -------------------------------------------------------------------- */

int32_t UnitIsDoor(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    return hUnit->eType == UNIT_OBJECT ? sUnitGetObjectRow(hUnit)->bIsDoor : 0;
}

int32_t UnitTestObjectOrientation(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT_TEXT(ptUnit->eType == UNIT_OBJECT, "ptUnit->eType == UNIT_OBJECT");
    return sUnitGetObjectRow(ptUnit)->bOrientation == 1;
}

int32_t UnitIsObjectSubClass1(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    return hUnit->eType == UNIT_OBJECT && (sUnitGetObjectRow(hUnit)->bSubClass & OBJECT_SUBCLASS_1);
}

int32_t UnitGetObjectNameOffset(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    return hUnit->eType == UNIT_OBJECT ? sUnitGetObjectRow(hUnit)->nNameOffset : 0;
}

/* The byte of the current mode; a mode outside the eight object modes has
 * no byte to read. */
int32_t UnitGetHasCollision(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    if (hUnit->eType != UNIT_OBJECT) {
        return 1;
    }
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(hUnit->eMode) < NUM_OBJECTMODES, "eMode < NUM_OBJECTMODES");
    return sUnitGetObjectRow(hUnit)->bHasCollision[hUnit->eMode];
}

/* ---- Characters ----------------------------------------------------------------- */

void UnitGetCharVelocities(uint32_t dwUnused, int32_t nClass, int32_t* pnWalk, int32_t* pnRun) {
    (void)dwUnused;
    const CHAR_STATS_STRUCT* ptStats = DataTablesGetCharStats(nClass);
    TOVIK_ASSERT(ptStats);
    *pnWalk = ptStats->bWalkVelocity;
    *pnRun = ptStats->bRunVelocity;
}

}  // extern "C"
