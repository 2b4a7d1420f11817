/*
 * The item rules: what type an item is and what that type allows (the
 * item-type table), its size and body locations, its requirements, its
 * colour, whether two items stack, whether a set is complete, whether it is
 * active, and the read-outs of its item base row.
 *
 * Strict operations end the process for a null unit ("hItem"), a unit that
 * is not an item ("UnitGetType(hItem) == UNIT_ITEM") or a missing base row
 * ("ptItemStats"); operations by id take the item's class and assert only
 * the row. A type of 44 or more ends the process ("eItemType <
 * sgTranslateTblSize").
 */
#ifndef QUORL_ITEMS_ITEMRULES_H
#define QUORL_ITEMS_ITEMRULES_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

struct ITEM_STATS_STRUCT;
struct INVENTORY_STRUCT;

/* A type's cost function: the price c of the item turned into its type's
 * price. */
typedef uint32_t (*ITEM_COST_FUNCTION)(UNIT_STRUCT* hItem, struct ITEM_STATS_STRUCT* ptItemStats, uint32_t dwCost,
                                       int32_t eQuality);

/* One row of the item-type table; eItemType is the row. */
typedef struct ITEMTRANSLATE_STRUCT {
    int32_t eItemType;
    int32_t fFlagA;
    int32_t fFlagB;
    int32_t fRepairable;
    int32_t fWeapon;
    int32_t fArmor;
    int32_t fFlagF;
    int32_t fWearable;
    int32_t fFlagH;
    ITEM_COST_FUNCTION pfnCostCalc;
} ITEMTRANSLATE_STRUCT;

#define NUM_ITEM_TYPES 44
/* Bounds of an item row's Transform column and of a colour index. */
#define NUM_ICLASSES 9
#define NUM_ITRANSFORMS 21

/* The table's row of a type (fatal for 44 or more). Not exported. */
const ITEMTRANSLATE_STRUCT* ITEMSGetTypeRow(int32_t eItemType);

/* ---- Types and their flags ------------------------------------------------ */

int32_t ITEMSGetItemType(UNIT_STRUCT* hItem);
int32_t ITEMSGetItemTypeById(int32_t nClass);
int32_t ITEMSTypeGetFlagA(int32_t eItemType);
int32_t ITEMSTypeGetFlagB(int32_t eItemType);
int32_t ITEMSIsWeapon(UNIT_STRUCT* hItem);
int32_t ITEMSIsWeaponById(int32_t nClass);
int32_t ITEMSIsArmor(UNIT_STRUCT* hItem);
int32_t ITEMSIsArmorById(int32_t nClass);
int32_t ITEMSIsWearable(UNIT_STRUCT* hItem);
int32_t ITEMSGetTypeFlagF(UNIT_STRUCT* hItem);
int32_t ITEMSGetTypeFlagH(UNIT_STRUCT* hItem);
int32_t ITEMSGetTypeFlagHById(int32_t nClass);

/* 1 for armour and weapon kinds whose ubercode is "0", whose type is not 38
 * and that are no quest items; else 0. Row of the item-ratio table. */
int32_t ITEMSGetItemRatioRow(int32_t nClass);
int32_t ITEMSGetItemRatioRowOfItem(UNIT_STRUCT* hItem);

#ifdef __cplusplus
}
#endif

#endif
