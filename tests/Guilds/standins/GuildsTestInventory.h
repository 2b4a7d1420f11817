/*
 * The guild tests' stand-in for the inventory module, which is not built
 * yet: InventoryCreate makes a test inventory (the item tests' own, which
 * the item save writer walks through the item module's parts table) and
 * notes its arguments; InventoryFree frees it and never its items. The test
 * program installs both in the guild module's parts table when it starts.
 */
#ifndef QUORL_TESTS_GUILDS_GUILDSTESTINVENTORY_H
#define QUORL_TESTS_GUILDS_GUILDSTESTINVENTORY_H

#include <cstdint>
#include <vector>

#include "Guilds/GuildsParts.h"
#include "ITEMS/standins/ItemsTestInventory.h"

namespace guildstest {

struct CreateCall {
    HMEMPOOL hPool;
    uint32_t dwOwnerId;
    uint32_t eOwnerType;
    int32_t nOwnerClass;
    int32_t bNoLocInfo;
};

/* The calls since the last Reset, and the inventories still alive. */
struct InventoryCalls {
    std::vector<CreateCall> vCreated;
    std::vector<INVENTORY_STRUCT*> vFreed;
    int32_t nLive = 0;
};
InventoryCalls& Calls();
void ResetCalls();

/* Puts the stand-in's calls in the guild module's parts table. */
void InstallTestInventory();

}  // namespace guildstest

#endif
