/*
 * Item mods: the properties of magic affixes, superior quality rows, gems,
 * unique and set items turned into stats. A property's dispatch row names a
 * handler and a stat; the handler rolls a value from the item's own seed and
 * adds it to the item's property list (flag 0x40), or, for set bonuses, to
 * the owner's set-bonus list (flag 0x1000). The order and number of draws
 * is part of the interface: a client and a server that apply the same rows
 * to items of one seed get the same stats.
 *
 * Also here: which magic, rare and superior rows an item type may take, the
 * random item skills of three item types, and the random variant of one
 * kind of item.
 */
#ifndef QUORL_ITEMS_ITEMMODS_H
#define QUORL_ITEMS_ITEMMODS_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Row kinds of ItemModsApply. */
#define ITEM_MODS_KIND_MAGIC 0
#define ITEM_MODS_KIND_HIQUALITY 1
#define ITEM_MODS_KIND_GEM 2
#define ITEM_MODS_KIND_UNIQUE 3
#define ITEM_MODS_KIND_SET 4

#define NUM_ITEM_MODS 121

/* Applies, or with bRemove non-zero removes, every property of the row:
 * kinds 0, 1 and 3 their first nummods properties (at most the row's
 * slots), kind 2 those of gem type nType (0 weapon, 1 helm, 2 shield), kind
 * 4 the pair 2n and 2n + 1 of set stage n = nType. Removal rolls again and
 * takes the list's whole value of the stat away. */
void ItemModsApply(int32_t nKind, UNIT_STRUCT* hItem, const void* pRow, int32_t nType, int32_t bRemove);
/* For an item of quality 5: the set's bonus properties, 2 x numitems up to
 * numproperties - 1, onto the owner's set-bonus list. */
void ItemModsApplySetMods(UNIT_STRUCT* hStatsOwner, UNIT_STRUCT* hItem, const void* pSetRow);
/* The stat of a dispatch row (row 104 reports 127). */
int32_t ItemModsGetStatId(int32_t nOffset);
int32_t ItemModsMagicAllowed(UNIT_STRUCT* hItem, const void* pMagicRow);
int32_t ItemModsRareAllowed(UNIT_STRUCT* hItem, const void* pRareRow);
int32_t ItemModsHiqualityAllowed(UNIT_STRUCT* hItem, const void* pHiqualityRow);
/* File index from {0, 1, 2, 3, 9, 7} and base stat 71. */
void ItemModsPickVariant(UNIT_STRUCT* hItem);
/* Types 24, 25 and 26: up to three item skills in stats 107 to 109. */
void ItemModsApplyClassSkills(UNIT_STRUCT* hItem, int32_t nItemLevel);

#ifdef __cplusplus
}

/* The dispatch table as the property code and the tests see it: a row's
 * handler is present and its stat. Not exported. */
bool ItemModsHasHandler(int32_t nOffset);
#endif

#endif
