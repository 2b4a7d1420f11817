/*
 * The component an item of the unit is drawn as: a class-4 player holding
 * two one-handed items draws the one that is not the primary weapon as the
 * left hand.
 */
#include <stdint.h>

#include "INVENTORY/Inventory.h"
#include "ITEMS/ItemRules.h"
#include "ITEMS/Items.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Units";

constexpr int32_t CHAR_CLASS_DUAL_WIELDER = 4;
constexpr int32_t COMPONENT_LEFT_HAND = 6;
constexpr int32_t BODYLOC_RIGHT_HAND = 4;
constexpr int32_t BODYLOC_LEFT_HAND = 5;

bool sIsDualWielder(const UNIT_STRUCT* hUnit) {
    return hUnit->eType == UNIT_PLAYER && hUnit->nClass == CHAR_CLASS_DUAL_WIELDER;
}

}  // namespace

extern "C" {

uint8_t UnitGetItemComponent(UNIT_STRUCT* hUnit, UNIT_STRUCT* hItem) {
    TOVIK_ASSERT(hUnit);
    TOVIK_ASSERT(hItem);
    int32_t nBodyLocation = ITEMSDataGetBodyLocation(hItem);
    if (sIsDualWielder(hUnit) && (nBodyLocation == BODYLOC_RIGHT_HAND || nBodyLocation == BODYLOC_LEFT_HAND)) {
        UNIT_STRUCT* hRight = InventoryGetItemFromBodyLoc(hUnit->ptInventory, BODYLOC_RIGHT_HAND);
        UNIT_STRUCT* hLeft = InventoryGetItemFromBodyLoc(hUnit->ptInventory, BODYLOC_LEFT_HAND);
        if (hRight && hLeft && ITEMSCheckIfActive(hRight) && ITEMSCheckIfActive(hLeft) && !ITEMSIsTwoHanded(hRight) &&
            !ITEMSIsTwoHanded(hLeft) && hItem != InventoryGetPrimaryWeapon(hUnit->ptInventory)) {
            return COMPONENT_LEFT_HAND;
        }
    }
    return ITEMSGetComponent(hItem);
}

}  // extern "C"
