/*
 * Composites: the component (CMP) file name of a unit's animation, built
 * from its type token, its mode token and its weapon class; the weapon class
 * a unit animates with; and the armour components.
 *
 * Weapon classes are four-byte codes (three characters and a blank) with a
 * number: hth 0, bow 1, 1hs 2, 1ht 3, stf 4, 2hs 5, 2ht 6, xbw 7, 1js 8,
 * 1jt 9, 1ss 10, 1st 11.
 */
#ifndef QUORL_COMPOSIT_COMPOSIT_H
#define QUORL_COMPOSIT_COMPOSIT_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

struct INVENTORY_STRUCT;

/* Every name buffer holds this many bytes: the longest full path is about
 * 45 characters. Names are cut, always terminated, to fit it. */
#define COMPOSIT_NAME_SIZE 64
#define NUM_COMPONENTS 16
/* Components an armour changes, and the six bytes of an armour appearance
 * record: RA, LA, TR, LG, S1, S2. */
#define COMPOSIT_ARMOR_RECORD_SIZE 6

/* The name of the animation of that class, mode and unit type (0 player, 1
 * monster, 2 object; any other is fatal "0") into szName: with bFullPath
 * "DATA\GLOBAL\<CHARS|MONSTERS|OBJECTS>\<type>\CMP\<type><mode><wclass>.CMP",
 * else "<type><mode><wclass>". The weapon class is computed (a player only
 * with bComputeWClass; otherwise *pdwWClass stands) and written back to
 * *pdwWClass; players in modes 18 and 19 and monsters in mode 13 take the
 * mode token "gh", and a player in mode 11 without a 1hs, 1ht, 1js, 1jt,
 * 1ss or 1st weapon class is named with hth (the class written back stays
 * the computed one). */
void COMPOSITGetCofNameEx(UNIT_STRUCT* hUnit, int32_t nClass, int32_t nMode, uint32_t eType,
                          struct INVENTORY_STRUCT* hInventory, char* szName, uint32_t* pdwWClass, int32_t bFullPath,
                          int32_t bComputeWClass);
/* The same for the unit as it animates now: its type, class and animation
 * mode through SkillsRemapMode; a nMode other than -1 replaces the mode,
 * unremapped. Fatal "hUnit". */
void COMPOSITGetCofName(UNIT_STRUCT* hUnit, char* szName, uint32_t* pdwWClass, int32_t bFullPath,
                        int32_t bComputeWClass, struct INVENTORY_STRUCT* hInventory, int32_t nMode);
/* The weapon-class number of a code; 0 for hth and for a code not in the
 * table. */
int32_t COMPOSITGetWeaponClassIndex(uint32_t dwWClass);
/* The weapon-class code of the unit in that type, class and mode, its number
 * through *pnNumber. A player holds a weapon in body location 4, else 5 (a
 * usable item drawn as the right or left hand); without one, in modes 0 and
 * 17, or without an inventory, the class's basewclass. A class-4 player with
 * two weapons maps the primary and the other by wclass (1hs, 1ht) to 1ss,
 * 1js, 1jt or 1st (any other pair is fatal "Unknown weapon class for
 * Berserker!"); otherwise a weapon held two-handed gives its 2handedwclass,
 * else its wclass. */
uint32_t COMPOSITGetWeaponClassEx(UNIT_STRUCT* hUnit, uint32_t eType, int32_t nClass, int32_t nMode,
                                  struct INVENTORY_STRUCT* hInventory, int32_t* pnNumber);
/* The unit's weapon class: its animation mode when nMode is -1; type, class
 * and mode through SkillsRemapMode, the mode from before it when
 * bUseRemappedMode is 0. Fatal "hUnit". */
uint32_t COMPOSITGetWeaponClass(UNIT_STRUCT* hUnit, struct INVENTORY_STRUCT* hInventory, int32_t* pnNumber,
                                int32_t nMode, int32_t bUseRemappedMode);
/* 1 for TR, LG, RA, LA, S1 and S2 (1, 2, 3, 4, 8, 9). */
int32_t COMPOSITIsArmorComponent(int32_t eComponent);
/* 1 when the unit animates with a bow or a crossbow. Fatal "hUnit". */
int32_t COMPOSITIsRangedAttack(UNIT_STRUCT* hUnit);
/* The armour record's byte of the component; fatal "eComponent <
 * NUM_COMPONENTS", and a fatal error without text for a component that has
 * no armour byte. */
uint8_t COMPOSITGetArmorComponentValue(int32_t eComponent, const uint8_t* pbArmor);

#ifdef __cplusplus
}
#endif

#endif
