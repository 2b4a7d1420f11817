/* The table of calls into the inventory: the library's own. */
#include "Guilds/GuildsParts.h"

#include "INVENTORY/Inventory.h"

namespace {

// Keeps the active table of inventory calls, which starts as the library's own and which a test
// can swap. GUILDS_PART fetches the table at each use, so a swap takes effect at once.
constexpr const char* sgszSourceFile = "Guilds";

constexpr GUILDS_PARTS_STRUCT sgtLibraryParts = {
    .pfnInventoryCreate = InventoryCreate,
    .pfnInventoryFree = InventoryFree,
};

const GUILDS_PARTS_STRUCT* sgptParts = &sgtLibraryParts;

}  // namespace

extern "C" {

const GUILDS_PARTS_STRUCT* GuildsPartsGet(void) { return sgptParts; }

void GuildsPartMissing(const char* szName) {
    char szMessage[128];
    TovikFormat(szMessage, sizeof(szMessage), "%s is not in the library yet", szName);
    TOVIK_FATAL_ERROR(szMessage);
}

const GUILDS_PARTS_STRUCT* GuildsPartsSetForTesting(const GUILDS_PARTS_STRUCT* ptParts) {
    const GUILDS_PARTS_STRUCT* ptOld = sgptParts;
    // Null restores the library's own table, so sgptParts always points at a table.
    sgptParts = ptParts ? ptParts : &sgtLibraryParts;
    return ptOld;
}

}  // extern "C"
