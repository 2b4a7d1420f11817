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

/* ---- Size, place, requirements -------------------------------------------- */

int32_t ITEMSCanBeRepaired(UNIT_STRUCT* hItem);
/* Guarded: the outputs stay as they were. The last two arguments are the
 * caller's source file and line and are not used. */
void ITEMSGetItemDimensions(UNIT_STRUCT* hItem, uint8_t* pbWidth, uint8_t* pbHeight, const char* szFile,
                            int32_t nLine);
void ITEMSGetBodyLocs(UNIT_STRUCT* hItem, uint8_t* pbBodyLoc1, uint8_t* pbBodyLoc2);
int32_t ITEMSCheckBodyLocation(UNIT_STRUCT* hItem, int32_t nBodyLoc);
/* 1 when strength, dexterity and level suffice, the item is identified and
 * a type 18 item has charges; each result where its pointer is not null. */
int32_t ITEMSCheckRequirements(UNIT_STRUCT* hItem, UNIT_STRUCT* hUnit, int32_t* pbStrength, int32_t* pbDexterity,
                               int32_t* pbLevel);
/* -1 for none. */
int32_t ITEMSGetLevelRequirement(UNIT_STRUCT* hItem);

/* ---- Colour, stacking, sets, state ------------------------------------------ */

/* The palette code of the item's colour; the out byte is class x 32 +
 * colour where the rule writes it. */
int32_t ITEMSGetColorTransform(UNIT_STRUCT* hPlayer, UNIT_STRUCT* hItem, uint8_t* pbTransform, int32_t bInventory);
int32_t ITEMSCanBeMerged(UNIT_STRUCT* hItemA, UNIT_STRUCT* hItemB);
int32_t ITEMSIsSameGroup(UNIT_STRUCT* hItemA, UNIT_STRUCT* hItemB);
/* Sets base stat 70 to 0 for a negative quantity with stat 125. */
int32_t ITEMSCheckQuantity(UNIT_STRUCT* hItem);
/* One worn item counts for one member at most. */
int32_t ITEMSIsSetComplete(UNIT_STRUCT* hUnit, UNIT_STRUCT* hItem);
int32_t ITEMSCheckIfActive(UNIT_STRUCT* hItem);
int32_t ITEMSIsMagicOrBetter(UNIT_STRUCT* hItem);
int32_t ITEMSIsPlainItem(UNIT_STRUCT* hItem);
int32_t ITEMSIsPlainItemById(int32_t nClass);
int32_t ITEMSCanBeEnhanced(UNIT_STRUCT* hItem);
int32_t ITEMSCountUnidentified(UNIT_STRUCT* hUnit);
int32_t ITEMSIsOneOrTwoHanded(UNIT_STRUCT* hPlayer, UNIT_STRUCT* hItem);
int32_t ITEMSGetWeaponGroup(UNIT_STRUCT* hItem);
int32_t ITEMSGetWeaponClassIndex(UNIT_STRUCT* hItem);
int32_t ITEMSCanAutoBelt(struct INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem);
int32_t ITEMSGetSpellIcon(UNIT_STRUCT* hItem);
int32_t ITEMSHasDurability(UNIT_STRUCT* hItem);
int32_t ITEMSGetTransmogrifyById(int32_t nClass);
int32_t ITEMSGetTransmogrify(UNIT_STRUCT* hItem);
int32_t ITEMSScaleForClassA(UNIT_STRUCT* hUnit, int32_t nValue);
int32_t ITEMSScaleForClassB(UNIT_STRUCT* hUnit, int32_t nValue);
void ITEMSDecodeSkillValue(int32_t nValue, int32_t* pnLow, int32_t* pnHigh);
int32_t ITEMSReturnZeroA(int32_t nUnused);
int32_t ITEMSReturnZeroB(int32_t nUnused);
int32_t ITEMSReturnFive(int32_t nUnused);

/* ---- Read-outs of the base row ---------------------------------------------- */

uint32_t ITEMSGetWeaponClassCode(UNIT_STRUCT* hItem);
uint32_t ITEMSGet2HandedWeaponClassCode(UNIT_STRUCT* hItem);
uint32_t ITEMSGetCode(UNIT_STRUCT* hItem);
uint32_t ITEMSGetGfxCode(UNIT_STRUCT* hItem);
uint8_t ITEMSGetComponent(UNIT_STRUCT* hItem);
uint8_t ITEMSGetLevel(UNIT_STRUCT* hItem);
int32_t ITEMSIsThrowable(UNIT_STRUCT* hItem);
int32_t ITEMSIsThrowableById(int32_t nClass);
uint32_t ITEMSGetMissileType(UNIT_STRUCT* hUnit);
uint8_t ITEMSGetRangeAdder(UNIT_STRUCT* hItem);
int32_t ITEMSCheckWeaponClassById(int32_t nClass, uint32_t dwCode);
int32_t ITEMSCheckWeaponClass(UNIT_STRUCT* hItem, uint32_t dwCode);
int32_t ITEMSIsQuivered(UNIT_STRUCT* hItem);
int32_t ITEMSIsQuiveredById(int32_t nClass);
int32_t ITEMSIsTwoHanded(UNIT_STRUCT* hItem);
int32_t ITEMSIsTwoHandedById(int32_t nClass);
int32_t ITEMSIsStackable(UNIT_STRUCT* hItem);
int32_t ITEMSGetBelt(UNIT_STRUCT* hItem);
int32_t ITEMSIsUseable(UNIT_STRUCT* hItem);
int32_t ITEMSGetUniqueFlag(UNIT_STRUCT* hItem);
int32_t ITEMSIsQuestItem(UNIT_STRUCT* hItem);
int32_t ITEMSGetMaxStack(UNIT_STRUCT* hItem);
int32_t ITEMSGetMaxStackById(int32_t nClass);
int32_t ITEMSGetMinStack(UNIT_STRUCT* hItem);
int32_t ITEMSGetMinStackById(int32_t nClass);
int32_t ITEMSGetBitfield1(UNIT_STRUCT* hItem);
int32_t ITEMSTestBitfield1Mask1ById(int32_t nClass);
int32_t ITEMSTestBitfield1Mask2ById(int32_t nClass);
int32_t ITEMSTestBitfield1Mask4ById(int32_t nClass);
uint8_t ITEMSGetDurWarning(UNIT_STRUCT* hItem);
uint8_t ITEMSGetQntWarning(UNIT_STRUCT* hItem);
int32_t ITEMSGetStrBonus(UNIT_STRUCT* hItem);
int32_t ITEMSGetDexBonus(UNIT_STRUCT* hItem);
int32_t ITEMSHasInventory(UNIT_STRUCT* hItem);
int32_t ITEMSHasInventoryById(int32_t nClass);
uint8_t ITEMSGetGemSockets(UNIT_STRUCT* hItem);
uint8_t ITEMSGetGemSocketsById(int32_t nClass);
uint8_t ITEMSGetHitClass(UNIT_STRUCT* hItem);

#ifdef __cplusplus
}
#endif

#endif
