/* The table of calls into the monster table and rules, the inventory and
 * the unit's weapon reads. */
#include "SKILLS/SkillsParts.h"

#include "DATATBLS/MonsterTblsInternal.h"
#include "INVENTORY/Inventory.h"
#include "Monsters/Monsters.h"
#include "UNITS/Units.h"

#include "Platform/Platform.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "SKILLS\\Skills";

/* Every entry is the library's own. */
constexpr SKILLS_PARTS_STRUCT sgtLibraryParts = {
    .pfnMonsterGetBaseId = MonsterGetBaseId,
    .pfnMonsterGetSkill = DataTablesMonsterGetSkill,
    .pfnMonsterGetSkillSeq = DataTablesMonsterGetSkillSeq,
    .pfnMonsterGetCorpseSel = DataTablesMonsterGetCorpseSel,
    .pfnMonsterGetVelocity = DataTablesMonsterGetVelocity,
    .pfnUnitIsSoftMonster = UnitIsSoftMonster,
    .pfnUnitIsInMeleeReach = UnitIsInMeleeReach,
    .pfnInventoryGetShield = InventoryGetShield,
    .pfnInventoryGetHandWeapon = InventoryGetHandWeapon,
    .pfnInventoryGetPrimaryWeapon = InventoryGetPrimaryWeapon,
    .pfnInventoryGetItemFromBodyLoc = InventoryGetItemFromBodyLoc,
    .pfnUnitGetWeaponClassIndex = UnitGetWeaponClassIndex,
};

// Not null at any time: it starts at the library's table, and SkillsPartsSetForTesting puts that
// table back when given null. SKILLS_PART therefore checks the entry only, not the table.
const SKILLS_PARTS_STRUCT* sgptParts = &sgtLibraryParts;

}  // namespace

extern "C" {

const SKILLS_PARTS_STRUCT* SkillsPartsGet(void) { return sgptParts; }

// SKILLS_PART passes the entry's name without its pfn prefix, so an empty pfnMonsterGetSkill is
// reported as "MonsterGetSkill is not in the library yet".
void SkillsPartMissing(const char* szName) {
    char szMessage[128];
    TovikFormat(szMessage, sizeof(szMessage), "%s is not in the library yet", szName);
    TOVIK_FATAL_ERROR(szMessage);
}

// Only the pointer is kept, so the caller's table must live for as long as it is installed.
// Passing the returned pointer back in restores the earlier table.
const SKILLS_PARTS_STRUCT* SkillsPartsSetForTesting(const SKILLS_PARTS_STRUCT* ptParts) {
    const SKILLS_PARTS_STRUCT* ptOld = sgptParts;
    sgptParts = ptParts ? ptParts : &sgtLibraryParts;
    return ptOld;
}

}  // extern "C"
