/* The table of calls into modules that are not part of the library yet. */
#include "DATATBLS/DataTblsParts.h"

#include "COMPOSIT/Composit.h"
#include "Platform/Platform.h"
#include "Platform/Tovik.h"
#include "SKILLS/Skills.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\DataTbls";

constexpr DATATBLS_PARTS_STRUCT sgtLibraryParts = {
    .pfnUnitGetCurrentSkill = UnitGetCurrentSkill,
    .pfnSkillsGetSeqNum = SkillsGetSeqNum,
    .pfnCOMPOSITGetWeaponClass = COMPOSITGetWeaponClass,
};

// Never null: it starts on the library's table, and the setter turns a null argument back into
// that table, so readers can dereference it unchecked.
const DATATBLS_PARTS_STRUCT* sgptParts = &sgtLibraryParts;

}  // namespace

extern "C" {

const DATATBLS_PARTS_STRUCT* DataTablesPartsGet(void) { return sgptParts; }

void DataTablesPartMissing(const char* szName) {
    char szMessage[128];
    TovikFormat(szMessage, sizeof(szMessage), "%s is not in the library yet", szName);
    TOVIK_FATAL_ERROR(szMessage);
}

const DATATBLS_PARTS_STRUCT* DataTablesPartsSetForTesting(const DATATBLS_PARTS_STRUCT* ptParts) {
    // Read before the overwrite, so that a test can restore the earlier table with a second call.
    // Only the pointer is kept, so an installed table must outlive its use.
    const DATATBLS_PARTS_STRUCT* ptOld = sgptParts;
    sgptParts = ptParts ? ptParts : &sgtLibraryParts;
    return ptOld;
}

}  // extern "C"
