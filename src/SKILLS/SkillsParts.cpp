/* The table of calls into other modules: the inventory's and most of the
 * monster module's are the library's own. */
#include "SKILLS/SkillsParts.h"

#include "DATATBLS/MonsterTblsInternal.h"
#include "INVENTORY/Inventory.h"
#include "Monsters/Monsters.h"
#include "UNITS/Units.h"

#include "Platform/Platform.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "SKILLS\\Skills";

/* The monster table's skill, skill-sequence and corpse columns by class, the
 * melee reach and the unit's weapon-class index stay empty: no read of them
 * is in the library yet. */
constexpr SKILLS_PARTS_STRUCT sgtLibraryParts = {
    .pfnMonsterGetBaseId = MonsterGetBaseId,
    .pfnMonsterGetSkill = nullptr,
    .pfnMonsterGetSkillSeq = nullptr,
    .pfnMonsterGetCorpseSel = nullptr,
    .pfnMonsterGetVelocity = DataTablesMonsterGetVelocity,
    .pfnUnitIsSoftMonster = UnitIsSoftMonster,
    .pfnUnitIsInMeleeReach = nullptr,
    .pfnInventoryGetShield = InventoryGetShield,
    .pfnInventoryGetHandWeapon = InventoryGetHandWeapon,
    .pfnInventoryGetPrimaryWeapon = InventoryGetPrimaryWeapon,
    .pfnInventoryGetItemFromBodyLoc = InventoryGetItemFromBodyLoc,
    .pfnUnitGetWeaponClassIndex = nullptr,
};

const SKILLS_PARTS_STRUCT* sgptParts = &sgtLibraryParts;

}  // namespace

extern "C" {

const SKILLS_PARTS_STRUCT* SkillsPartsGet(void) { return sgptParts; }

void SkillsPartMissing(const char* szName) {
    char szMessage[128];
    TovikFormat(szMessage, sizeof(szMessage), "%s is not in the library yet", szName);
    TOVIK_FATAL_ERROR(szMessage);
}

const SKILLS_PARTS_STRUCT* SkillsPartsSetForTesting(const SKILLS_PARTS_STRUCT* ptParts) {
    const SKILLS_PARTS_STRUCT* ptOld = sgptParts;
    sgptParts = ptParts ? ptParts : &sgtLibraryParts;
    return ptOld;
}

}  // extern "C"
