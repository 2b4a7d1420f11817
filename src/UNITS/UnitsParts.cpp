/* The table of reads into the monster, object and missile tables. */
#include "UNITS/UnitsParts.h"

#include "INVENTORY/Inventory.h"
#include "ITEMS/ItemRules.h"
#include "Platform/Tovik.h"
#include "DATATBLS/MonsterTblsInternal.h"
#include "Monsters/Monsters.h"
#include "SKILLS/Skills.h"
#include "UNITS/UnitsInternal.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Units";

/* The monster, object and missile reads. */
constexpr UNITS_PARTS_STRUCT sgtLibraryParts = {
    .pfnUnitsGetMonsterSize = UnitsGetMonsterSize,
    .pfnUnitsGetObjectSize = UnitsGetObjectSize,
    .pfnUnitsGetMissileSize = UnitsGetMissileSize,
    .pfnUnitsGetObjectCollisionMask = UnitsGetObjectCollisionMask,
    .pfnUnitsIsUndeadMonster = UnitsIsUndeadMonster,
    .pfnUnitsMissileHasExplosion = UnitsMissileHasExplosion,
    .pfnMonsterKillsLogClear = MonsterKillsLogClear,
    /* the skills, the monster table and rules, the inventory, the item
     * rules and the unit's own weapon reads are the library's own */
    .pfnUnitGetCurrentSkill = UnitGetCurrentSkill,
    .pfnSkillsGetFlags = SkillsGetFlags,
    .pfnSkillsGetSkillId = SkillsGetSkillId,
    .pfnMonsterGetWalkSpeed = DataTablesMonsterGetWalkSpeed,
    .pfnMonsterGetVelocity = DataTablesMonsterGetVelocity,
    .pfnMonsterIsNPC = DataTablesMonsterIsNPC,
    .pfnMonsterGetBaseId = MonsterGetBaseId,
    .pfnInventoryGetItemFromBodyLoc = InventoryGetItemFromBodyLoc,
    .pfnITEMSIsWeapon = ITEMSIsWeapon,
    .pfnITEMSCheckIfActive = ITEMSCheckIfActive,
    .pfnUnitGetWeaponClassIndex = UnitGetWeaponClassIndex,
    .pfnUnitUseActiveWeaponStats = UnitUseActiveWeaponStats,
    .pfnUnitUsePrimaryWeaponStats = UnitUsePrimaryWeaponStats,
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
