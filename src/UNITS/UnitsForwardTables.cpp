/*
 * The unit accessors that read the monster and item tables by the unit's
 * class and also need the inventory and the item rules: the melee range
 * and the hit class. The monster reads alone are built (UnitMonsterRows.cpp).
 *
 * Not built yet (see src/CMakeLists.txt). Record fields carry their columns'
 * names.
 */
#include <stdint.h>

#include "COMPOSIT/Composit.h"    /* COMPOSITGetWeaponClass */
#include "DATATBLS/ItemTbls.h"     /* ITEM_STATS_STRUCT, DataTablesGetItemStats */
#include "DATATBLS/MonsterTbls.h"  /* MONSTER_INIT_STATS_STRUCT, DataTablesGetMonsterInitStats */
#include "INVENTORY/Inventory.h"   /* InventoryGetHandWeapon */
#include "ITEMS/Items.h"           /* ITEMSGetRangeAdder, ITEMSGetHitClass */
#include "Platform/Tovik.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsInternal.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Units";

constexpr uint8_t MELEE_RANGE_BY_WEAPON = 255;

const MONSTER_INIT_STATS_STRUCT* sUnitGetMonsterRow(UNIT_STRUCT* hUnit) {
    const MONSTER_INIT_STATS_STRUCT* ptRow = DataTablesGetMonsterInitStats(hUnit->nClass);
    TOVIK_ASSERT_TEXT(ptRow, "ptStats");
    return ptRow;
}

}  // namespace

extern "C" {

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
