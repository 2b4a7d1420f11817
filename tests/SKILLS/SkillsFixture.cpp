/*
 * Supplies two function tables whose inventory, melee-reach and weapon-class entries answer from
 * gtWorld, while the monster reads, the soft-monster test and the weapon test go to real
 * functions. The entries read gtWorld when they are called, so a change a test makes after
 * installing a table shows at the next call. The inventory arguments are ignored: whichever unit
 * asks gets the same answer.
 */
#include "SkillsFixture.h"

#include <initializer_list>

#include "DATATBLS/MonsterTblsInternal.h"
#include "ITEMS/ItemRules.h"
#include "Monsters/Monsters.h"

namespace skillstest {

World gtWorld;

namespace {

UNIT_STRUCT* sBodyLoc(struct INVENTORY_STRUCT*, int32_t nLoc) {
    // find rather than operator[], so that asking for an empty location adds no null entry to the
    // map.
    auto it = gtWorld.tBodyLocs.find(nLoc);
    return it == gtWorld.tBodyLocs.end() ? nullptr : it->second;
}

UNIT_STRUCT* sPrimary(struct INVENTORY_STRUCT*) { return gtWorld.hPrimary; }

}  // namespace

const SKILLS_PARTS_STRUCT kParts = {
    .pfnMonsterGetBaseId = MonsterGetBaseId,
    .pfnMonsterGetSkill = DataTablesMonsterGetSkill,
    .pfnMonsterGetSkillSeq = DataTablesMonsterGetSkillSeq,
    .pfnMonsterGetCorpseSel = DataTablesMonsterGetCorpseSel,
    .pfnMonsterGetVelocity = DataTablesMonsterGetVelocity,
    .pfnUnitIsSoftMonster = UnitIsSoftMonster,
    .pfnUnitIsInMeleeReach = [](UNIT_STRUCT*, UNIT_STRUCT*, int32_t) { return gtWorld.bInMeleeReach; },
    .pfnInventoryGetShield = [](struct INVENTORY_STRUCT*, UNIT_STRUCT** phShield) {
        // A null phShield asks just whether there is a shield.
        if (phShield) {
            *phShield = gtWorld.hShield;
        }
        return static_cast<int32_t>(gtWorld.hShield != nullptr);
    },
    .pfnInventoryGetHandWeapon = [](struct INVENTORY_STRUCT*, UNIT_STRUCT** phItem, int32_t* pnBodyLoc,
                                    int32_t* pfPrimary) {
        *phItem = nullptr;
        *pfPrimary = 0;
        // Location 4 is tried before 5, so with weapons in both the one at 4 wins; an item that is
        // no weapon is passed over.
        for (int32_t nLoc : {4, 5}) {
            auto it = gtWorld.tBodyLocs.find(nLoc);
            if (it != gtWorld.tBodyLocs.end() && ITEMSIsWeapon(it->second)) {
                *phItem = it->second;
                *pnBodyLoc = nLoc;
                *pfPrimary = it->second == gtWorld.hPrimary;
                return 1;
            }
        }
        // Here *phItem and *pfPrimary are cleared, but *pnBodyLoc keeps what the caller had in it.
        return 0;
    },
    .pfnInventoryGetPrimaryWeapon = sPrimary,
    .pfnInventoryGetItemFromBodyLoc = sBodyLoc,
    .pfnUnitGetWeaponClassIndex = [](UNIT_STRUCT*) { return gtWorld.nWeaponClassIndex; },
};

const COMPOSIT_PARTS_STRUCT kCompositParts = {
    .pfnMonsterGetBaseW = DataTablesMonsterGetBaseW,
    .pfnMonsterGetCompositeDeath = DataTablesMonsterGetCompositeDeath,
    .pfnInventoryGetItemFromBodyLoc = sBodyLoc,
    .pfnInventoryGetPrimaryWeapon = sPrimary,
    .pfnInventoryGetTwoHandGrip = [](UNIT_STRUCT*, struct INVENTORY_STRUCT*) { return -1; },
    .pfnITEMSIsWeapon = ITEMSIsWeapon,
};

}  // namespace skillstest
