/*
 * The calls the guild module makes into the inventory module, which is not
 * part of the library yet: creating a guild's two inventories and freeing
 * them.
 *
 * The guild module reaches both through this table only. Both entries are
 * empty until the inventory joins the library, and reaching one stops the
 * process through a fatal error that names the function ("InventoryCreate
 * is not in the library yet"), so that nothing is ever made up in its
 * place: until then `GuildAlloc` stops the process. The entries are filled
 * in here with `InventoryCreate` and `InventoryFree` when the inventory
 * joins the library. The item lists of a packed save record are written by
 * `SaveLoadWriteItemList`, which reaches the inventory through the item
 * module's own table.
 *
 * Tests install a table of their own through the seam at the end, which is
 * not exported.
 */
#ifndef QUORL_GUILDS_GUILDSPARTS_H
#define QUORL_GUILDS_GUILDSPARTS_H

#include <stdint.h>

#include "Platform/Tovik.h"

#ifdef __cplusplus
extern "C" {
#endif

struct INVENTORY_STRUCT;

typedef struct GUILDS_PARTS_STRUCT {
    /* A new inventory from the pool; with bNoLocInfo 0 it has a location
     * block. */
    struct INVENTORY_STRUCT* (*pfnInventoryCreate)(HMEMPOOL hMemPool, uint32_t dwOwnerId, uint32_t eOwnerType,
                                                   int32_t nOwnerClass, int32_t bNoLocInfo);
    /* Frees the inventory, never its items. */
    void (*pfnInventoryFree)(struct INVENTORY_STRUCT* ptInventory);
} GUILDS_PARTS_STRUCT;

/* The table in use. */
const GUILDS_PARTS_STRUCT* GuildsPartsGet(void);

/* Stops the process through the fatal error "<szName> is not in the library
 * yet". */
__attribute__((noreturn)) void GuildsPartMissing(const char* szName);

/* Test seam, not exported: installs a table (null: back to the library's
 * own) and returns the one that was in use. */
const GUILDS_PARTS_STRUCT* GuildsPartsSetForTesting(const GUILDS_PARTS_STRUCT* ptParts);

#ifdef __cplusplus
}

/* The entry, or the fatal error naming it when it is empty. */
#define GUILDS_PART(name) \
    (GuildsPartsGet()->pfn##name ? GuildsPartsGet()->pfn##name : (GuildsPartMissing(#name), GuildsPartsGet()->pfn##name))
#endif

#endif
