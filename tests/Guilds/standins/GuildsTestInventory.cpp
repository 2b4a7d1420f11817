/*
 * Creates and deletes test inventories for the guild module and records each call. A static
 * initializer installs the two functions, after the call log it shares with them has been set up.
 */
#include "GuildsTestInventory.h"

namespace {

guildstest::InventoryCalls sgtCalls;

INVENTORY_STRUCT* InventoryCreate(HMEMPOOL hPool, uint32_t dwOwnerId, uint32_t eOwnerType, int32_t nOwnerClass,
                                  int32_t bNoLocInfo) {
    sgtCalls.vCreated.push_back({hPool, dwOwnerId, eOwnerType, nOwnerClass, bNoLocInfo});
    ++sgtCalls.nLive;
    return new INVENTORY_STRUCT();
}

void InventoryFree(INVENTORY_STRUCT* ptInventory) {
    // The noted pointer is good for comparison only; the object is deleted below.
    sgtCalls.vFreed.push_back(ptInventory);
    --sgtCalls.nLive;
    delete ptInventory;
}

constexpr GUILDS_PARTS_STRUCT sgtTestInventory = {InventoryCreate, InventoryFree};

/* Every test of the program, death tests' children included, starts with
 * the stand-in in place. */
[[maybe_unused]] const bool sgbInstalled = (guildstest::InstallTestInventory(), true);

}  // namespace

guildstest::InventoryCalls& guildstest::Calls() { return sgtCalls; }

// Sets nLive to 0 too, so inventories still alive would drive it negative when freed.
void guildstest::ResetCalls() { sgtCalls = InventoryCalls(); }

void guildstest::InstallTestInventory() { GuildsPartsSetForTesting(&sgtTestInventory); }
