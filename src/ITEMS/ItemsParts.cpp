/* The table of calls into the inventory, which is not part of the library
 * yet. */
#include "ITEMS/ItemsParts.h"

#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "ITEMS\\SaveLoad";

/* Every entry is empty until the inventory joins the library. */
constexpr ITEMS_PARTS_STRUCT sgtLibraryParts = {};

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
