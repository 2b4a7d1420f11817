/*
 * The unit accessors that read the monster, object, missile, item and
 * character tables by the unit's class, and the table reads that sizes,
 * collision masks and the find rules share (UnitsInternal.h).
 *
 * Not built yet: it waits for the table loaders and their headers, and the
 * melee range and hit class also for the inventory, items and composites
 * (see src/CMakeLists.txt). Record fields carry their columns' names.
 */
#include <stdint.h>

#include "COMPOSIT/Composit.h"    /* COMPOSITGetWeaponClass */
#include "DATATBLS/DataTbls.h"     /* CHAR_STATS_STRUCT, DataTablesGetCharStats */
#include "DATATBLS/ItemTbls.h"     /* ITEM_STATS_STRUCT, DataTablesGetItemStats */
#include "DATATBLS/MissileTbls.h"  /* MISSILE_STATS_STRUCT, DataTablesGetMissileStats */
#include "DATATBLS/MonsterTbls.h"  /* MONSTER_INIT_STATS_STRUCT, DataTablesGetMonsterInitStats */
#include "DATATBLS/ObjTbls.h"      /* OBJECT_STATS_STRUCT */
#include "INVENTORY/Inventory.h"   /* InventoryGetHandWeapon */
#include "ITEMS/Items.h"           /* ITEMSGetRangeAdder, ITEMSGetHitClass */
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

/* SubClass bits are named by their values. */
constexpr uint8_t OBJECT_SUBCLASS_1 = 0x1;
constexpr uint8_t OBJECT_SUBCLASS_4 = 0x4;

constexpr int32_t NUM_OBJECT_MODES = 8;
constexpr uint8_t MELEE_RANGE_BY_WEAPON = 255;


const OBJECT_STATS_STRUCT* sUnitGetObjectRow(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT_TEXT(hUnit->uTypeData.ptObjectData, "ptUnit->uTypeData.ptObjectData");
    const OBJECT_STATS_STRUCT* ptRow = hUnit->uTypeData.ptObjectData->ptObjectStats;
    TOVIK_ASSERT_TEXT(ptRow, "ptStats");
    return ptRow;
}

const MONSTER_INIT_STATS_STRUCT* sUnitGetMonsterRow(UNIT_STRUCT* hUnit) {
    const MONSTER_INIT_STATS_STRUCT* ptRow = DataTablesGetMonsterInitStats(hUnit->nClass);
    TOVIK_ASSERT_TEXT(ptRow, "ptStats");
    return ptRow;
}

}  // namespace

/* ---- Shared table reads --------------------------------------------------------- */

void UnitsGetTableSize(UNIT_STRUCT* hUnit, int32_t* pnSizeX, int32_t* pnSizeY) {
    TOVIK_ASSERT(hUnit);
    switch (hUnit->eType) {
        case UNIT_MONSTER: {
            const MONSTER_INIT_STATS_STRUCT* ptRow = sUnitGetMonsterRow(hUnit);
            *pnSizeX = ptRow->SizeX;
            *pnSizeY = ptRow->SizeY;
            return;
        }
        case UNIT_OBJECT: {
            const OBJECT_STATS_STRUCT* ptRow = sUnitGetObjectRow(hUnit);
            *pnSizeX = ptRow->SizeX;
            *pnSizeY = ptRow->SizeY;
            return;
        }
        case UNIT_MISSILE: {
            const MISSILE_STATS_STRUCT* ptRow = DataTablesGetMissileStats(hUnit->nClass);
            *pnSizeX = ptRow->Size;
            *pnSizeY = ptRow->Size;
            return;
        }
        default:
            *pnSizeX = 0;
            *pnSizeY = 0;
            return;
    }
}

uint32_t UnitsGetObjectCollisionMask(UNIT_STRUCT* hUnit) {
    const OBJECT_STATS_STRUCT* ptRow = sUnitGetObjectRow(hUnit);
    if (ptRow->IsDoor) {
        if (ptRow->BlocksVis) {
            return OBJECT_MASK_DOOR_BLOCKS_VISION;
        }
        return ptRow->BlockMissile ? OBJECT_MASK_DOOR_BLOCKS_MISSILES : OBJECT_MASK_PLAIN;
    }
    if (ptRow->SubClass & OBJECT_SUBCLASS_4) {
        return OBJECT_MASK_MARKED_SUBCLASS;
    }
    return ptRow->BlockMissile ? OBJECT_MASK_BLOCKS_MISSILES : OBJECT_MASK_PLAIN;
}

int32_t UnitsIsUndeadMonster(UNIT_STRUCT* hUnit) {
    const MONSTER_INIT_STATS_STRUCT* ptRow = sUnitGetMonsterRow(hUnit);
    return ptRow->eLUndead || ptRow->eHUndead;
}

int32_t UnitsMissileHasExplosion(UNIT_STRUCT* hUnit) {
    return DataTablesGetMissileStats(hUnit->nClass)->Explosion != 0;
}

extern "C" {

/* ---- Objects -------------------------------------------------------------------- */

int32_t UnitIsDoor(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    return hUnit->eType == UNIT_OBJECT ? sUnitGetObjectRow(hUnit)->IsDoor : 0;
}

int32_t UnitTestObjectOrientation(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT_TEXT(ptUnit->eType == UNIT_OBJECT, "ptUnit->eType == UNIT_OBJECT");
    return sUnitGetObjectRow(ptUnit)->Orientation == 1;
}

int32_t UnitIsObjectSubClass1(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    return hUnit->eType == UNIT_OBJECT && (sUnitGetObjectRow(hUnit)->SubClass & OBJECT_SUBCLASS_1);
}

int32_t UnitGetObjectNameOffset(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    return hUnit->eType == UNIT_OBJECT ? sUnitGetObjectRow(hUnit)->NameOffset : 0;
}

/* The byte of the current mode; a mode outside the eight object modes has
 * no byte to read. */
int32_t UnitGetHasCollision(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    if (hUnit->eType != UNIT_OBJECT) {
        return 1;
    }
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(hUnit->eMode) < NUM_OBJECT_MODES, "eMode < NUM_OBJECTMODES");
    return sUnitGetObjectRow(hUnit)->HasCollision[hUnit->eMode];
}

/* ---- Monsters ------------------------------------------------------------------- */

int32_t UnitGetOverlayHeight(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    if (hUnit->eType == UNIT_PLAYER) {
        return 1;
    }
    if (hUnit->eType == UNIT_MONSTER) {
        return sUnitGetMonsterRow(hUnit)->OverlayHeight - 1;
    }
    return 0;
}

int32_t UnitIsSoftMonster(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    TOVIK_ASSERT_TEXT(hUnit->eType == UNIT_MONSTER, "UnitGetType (hUnit) == UNIT_MONSTER");
    return sUnitGetMonsterRow(hUnit)->Soft != 0;
}

int32_t UnitTestMonsterClassSwitch(int32_t nClass) {
    const MONSTER_INIT_STATS_STRUCT* ptRow = DataTablesGetMonsterInitStats(nClass);
    if (!ptRow) {
        return 0;
    }
    return ptRow->ModeW && !ptRow->eBoss && ptRow->Switch;
}

/* ---- Items and characters ------------------------------------------------------- */

void UnitGetCharVelocities(uint32_t dwUnused, int32_t nClass, int32_t* pnWalk, int32_t* pnRun) {
    (void)dwUnused;
    const CHAR_STATS_STRUCT* ptStats = DataTablesGetCharStats(nClass);
    TOVIK_ASSERT(ptStats);
    *pnWalk = ptStats->WalkVelocity;
    *pnRun = ptStats->RunVelocity;
}

/* ---- Melee range ---------------------------------------------------------------- */

/* Players reach by their hand weapon; monsters by their row, and a row
 * that leaves it to the weapon reaches 2 with the weapon class 6. */
int32_t UnitGetMeleeRange(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    if (hUnit->eType == UNIT_PLAYER) {
        UNIT_STRUCT* hWeapon = nullptr;
        int32_t nBodyLocation = 0;
        int32_t bPrimary = 0;
        InventoryGetHandWeapon(hUnit->ptInventory, &hWeapon, &nBodyLocation, &bPrimary);
        return hWeapon ? ITEMSGetRangeAdder(hWeapon) : 0;
    }
    if (hUnit->eType != UNIT_MONSTER) {
        return 0;
    }
    const MONSTER_INIT_STATS_STRUCT* ptRow = sUnitGetMonsterRow(hUnit);
    if (ptRow->MeleeRng != MELEE_RANGE_BY_WEAPON) {
        return ptRow->MeleeRng;
    }
    int32_t nWeaponClass = 0;
    COMPOSITGetWeaponClass(hUnit, hUnit->ptInventory, &nWeaponClass, -1, 1);
    return nWeaponClass == 6 ? 2 : 0;
}

int32_t UnitGetHitClass(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    if (hUnit->eType == UNIT_PLAYER) {
        UNIT_STRUCT* hWeapon = UnitGetActiveWeapon(hUnit);
        return hWeapon ? ITEMSGetHitClass(hWeapon) : 1;
    }
    if (hUnit->eType == UNIT_MONSTER) {
        return sUnitGetMonsterRow(hUnit)->HitClass;
    }
    return 0;
}

}  // extern "C"
