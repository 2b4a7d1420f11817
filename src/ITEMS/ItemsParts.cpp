/* The table of calls the item modules make into other modules: the
 * inventory's are the library's own, the quest records' and the skill
 * table's are not part of the library yet. */
#include "ITEMS/ItemsParts.h"

#include "INVENTORY/Inventory.h"

#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "ITEMS\\SaveLoad";

/* The quest and skill entries stay empty until their modules join the
 * library. */
constexpr ITEMS_PARTS_STRUCT sgtLibraryParts = {
    InventoryGetFirstNode,       InvListGetNext,           InvListGetItem,
    InvListGetNodeKind,          InventoryGetExtraItem,    InventoryGetItemFromBodyLoc,
    InventoryGetPrimaryWeapon,   InventoryFindBeltStack,   InventoryGetItemCount,
    nullptr,                     nullptr,                  nullptr,
};

const ITEMS_PARTS_STRUCT* sgptParts = &sgtLibraryParts;

}  // namespace

extern "C" {

const ITEMS_PARTS_STRUCT* ItemsPartsGet(void) { return sgptParts; }

void ItemsPartMissing(const char* szName) {
    char szMessage[128];
    TovikFormat(szMessage, sizeof(szMessage), "%s is not in the library yet", szName);
    TOVIK_FATAL_ERROR(szMessage);
}

const ITEMS_PARTS_STRUCT* ItemsPartsSetForTesting(const ITEMS_PARTS_STRUCT* ptParts) {
    const ITEMS_PARTS_STRUCT* ptOld = sgptParts;
    sgptParts = ptParts ? ptParts : &sgtLibraryParts;
    return ptOld;
}

}  // extern "C"
