/* The table of calls into other modules: the inventory's and the item
 * rules' are the library's own, the monster table's are not part of the
 * library yet. */
#include "COMPOSIT/CompositParts.h"

#include "DATATBLS/MonsterTblsInternal.h"
#include "INVENTORY/Inventory.h"
#include "ITEMS/ItemRules.h"

#include "Platform/Platform.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "COMPOSIT\\Composit";

/* Every entry is the library's own. */
constexpr COMPOSIT_PARTS_STRUCT sgtLibraryParts = {
    .pfnMonsterGetBaseW = DataTablesMonsterGetBaseW,
    .pfnMonsterGetCompositeDeath = DataTablesMonsterGetCompositeDeath,
    .pfnInventoryGetItemFromBodyLoc = InventoryGetItemFromBodyLoc,
    .pfnInventoryGetPrimaryWeapon = InventoryGetPrimaryWeapon,
    .pfnInventoryGetTwoHandGrip = InventoryGetTwoHandGrip,
    .pfnITEMSIsWeapon = ITEMSIsWeapon,
};

const COMPOSIT_PARTS_STRUCT* sgptParts = &sgtLibraryParts;

}  // namespace

extern "C" {

const COMPOSIT_PARTS_STRUCT* CompositPartsGet(void) { return sgptParts; }

void CompositPartMissing(const char* szName) {
    char szMessage[128];
    TovikFormat(szMessage, sizeof(szMessage), "%s is not in the library yet", szName);
    TOVIK_FATAL_ERROR(szMessage);
}

const COMPOSIT_PARTS_STRUCT* CompositPartsSetForTesting(const COMPOSIT_PARTS_STRUCT* ptParts) {
    const COMPOSIT_PARTS_STRUCT* ptOld = sgptParts;
    sgptParts = ptParts ? ptParts : &sgtLibraryParts;
    return ptOld;
}

}  // extern "C"
