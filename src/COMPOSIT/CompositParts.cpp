/* The table of calls into modules that are not part of the library yet. */
#include "COMPOSIT/CompositParts.h"

#include "DATATBLS/MonsterTblsInternal.h"
#include "Platform/Platform.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "COMPOSIT\\Composit";

/* The monster table's reads; the inventory and the item rules stay empty
 * until they join the library. */
constexpr COMPOSIT_PARTS_STRUCT sgtLibraryParts = {
    .pfnMonsterGetBaseW = DataTablesMonsterGetBaseW,
    .pfnMonsterGetCompositeDeath = DataTablesMonsterGetCompositeDeath,
    .pfnInventoryGetItemFromBodyLoc = nullptr,
    .pfnInventoryGetPrimaryWeapon = nullptr,
    .pfnInventoryGetTwoHandGrip = nullptr,
    .pfnITEMSIsWeapon = nullptr,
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
