/* The table of reads into the monster, object and missile tables. */
#include "UNITS/UnitsParts.h"

#include "INVENTORY/Inventory.h"
#include "ITEMS/ItemRules.h"
#include "Platform/Tovik.h"
#include "SKILLS/Skills.h"
#include "UNITS/UnitsInternal.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Units";

/* The object and missile reads; the monster reads stay empty until the
 * monster table joins the library. */
constexpr UNITS_PARTS_STRUCT sgtLibraryParts = {
    .pfnUnitsGetMonsterSize = nullptr,
    .pfnUnitsGetObjectSize = UnitsGetObjectSize,
    .pfnUnitsGetMissileSize = UnitsGetMissileSize,
    .pfnUnitsGetObjectCollisionMask = UnitsGetObjectCollisionMask,
    .pfnUnitsIsUndeadMonster = nullptr,
    .pfnUnitsMissileHasExplosion = UnitsMissileHasExplosion,
    .pfnMonsterKillsLogClear = UnitsClearKillsLog,
    /* the monster table and rules are not in the library yet, nor the unit
     * calls that wait for them; the skills, the inventory and the item rules
     * are */
    .pfnUnitGetCurrentSkill = UnitGetCurrentSkill,
    .pfnSkillsGetFlags = SkillsGetFlags,
    .pfnSkillsGetSkillId = SkillsGetSkillId,
    .pfnMonsterGetWalkSpeed = nullptr,
    .pfnMonsterGetVelocity = nullptr,
    .pfnMonsterIsNPC = nullptr,
    .pfnMonsterGetBaseId = nullptr,
    .pfnInventoryGetItemFromBodyLoc = InventoryGetItemFromBodyLoc,
    .pfnITEMSIsWeapon = ITEMSIsWeapon,
    .pfnITEMSCheckIfActive = ITEMSCheckIfActive,
    .pfnUnitGetWeaponClassIndex = nullptr,
    .pfnUnitUseActiveWeaponStats = nullptr,
    .pfnUnitUsePrimaryWeaponStats = nullptr,
};

const UNITS_PARTS_STRUCT* sgptParts = &sgtLibraryParts;

}  // namespace

extern "C" {

const UNITS_PARTS_STRUCT* UnitsPartsGet(void) { return sgptParts; }

void UnitsPartMissing(const char* szName) {
    char szMessage[128];
    TovikFormat(szMessage, sizeof(szMessage), "%s is not in the library yet", szName);
    TOVIK_FATAL_ERROR(szMessage);
}

const UNITS_PARTS_STRUCT* UnitsPartsSetForTesting(const UNITS_PARTS_STRUCT* ptParts) {
    const UNITS_PARTS_STRUCT* ptOld = sgptParts;
    sgptParts = ptParts ? ptParts : &sgtLibraryParts;
    return ptOld;
}

}  // extern "C"
