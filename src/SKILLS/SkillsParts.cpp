/* The table of calls into other modules: the inventory's are the library's
 * own, the monster module's are not part of the library yet. */
#include "SKILLS/SkillsParts.h"

#include "INVENTORY/Inventory.h"

#include "Platform/Platform.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "SKILLS\\Skills";

/* The monster entries, and the unit's weapon-class index that waits for the
 * monster rules, stay empty. */
constexpr SKILLS_PARTS_STRUCT sgtLibraryParts = {
    .pfnMonsterGetBaseId = nullptr,
    .pfnMonsterGetSkill = nullptr,
    .pfnMonsterGetSkillSeq = nullptr,
    .pfnMonsterGetCorpseSel = nullptr,
    .pfnMonsterGetVelocity = nullptr,
    .pfnUnitIsSoftMonster = nullptr,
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
