/*
 * The unit accessors that hand over to the skill information: the saved
 * skills and the skill forwarding.
 */
#include <stdint.h>
#include <string.h>

#include "DATATBLS/DataTbls.h"          /* DataTablesGetSkillStats */
#include "Platform/Tovik.h"
#include "SKILLS/Skills.h"              /* SKILL_INFO_STRUCT and the skill accessors */
#include "UNITS/Units.h"

namespace {

// Reads and sets a unit's skill selection through the skill information hung on the unit, and
// walks its skill list. The selected and current skill accessors share one helper that asserts the
// unit and its skill information, while the list readers assert only the unit and pass the
// information pointer on unchecked. The save functions copy the selected skills' ids into the
// player record.
constexpr const char* sgszSourceFile = "UNITS\\Units";

SKILL_INFO_STRUCT* sUnitRequireSkillInfo(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    TOVIK_ASSERT_TEXT(hUnit->ptInfo, "ptInfo");
    return hUnit->ptInfo;
}

}  // namespace

extern "C" {

/* ---- Saved skills ---------------------------------------------------------------- */

void UnitSaveSecondSelectedSkill(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    // Only players have the record written below, so other unit types leave before that union
    // member is read.
    if (ptUnit->eType != UNIT_PLAYER) {
        return;
    }
    TOVIK_ASSERT_TEXT(ptUnit->uTypeData.ptPlrInfo, "ptInfo");
    // The id is stored, not the skill pointer; the getter asserts skill information, so a player
    // needs both records here.
    ptUnit->uTypeData.ptPlrInfo->nSecondSkill = SkillsGetSkillId(UnitGetSecondSelectedSkill(ptUnit));
}

void UnitSaveFirstSelectedSkill(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    if (ptUnit->eType != UNIT_PLAYER) {
        return;
    }
    TOVIK_ASSERT_TEXT(ptUnit->uTypeData.ptPlrInfo, "ptInfo");
    ptUnit->uTypeData.ptPlrInfo->nFirstSkill = SkillsGetSkillId(UnitGetFirstSelectedSkill(ptUnit));
}

/* ---- Skills ------------------------------------------------------------------------ */

SKILL_STRUCT* UnitGetFirstSkill(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    return SkillsGetFirstSkill(hUnit->ptInfo);
}

SKILL_STRUCT* UnitGetFirstSelectedSkill(UNIT_STRUCT* hUnit) { return sUnitRequireSkillInfo(hUnit)->ptSelectedSkill1; }

SKILL_STRUCT* UnitGetSecondSelectedSkill(UNIT_STRUCT* hUnit) { return sUnitRequireSkillInfo(hUnit)->ptSelectedSkill2; }

SKILL_STRUCT* UnitGetCurrentSkill(UNIT_STRUCT* hUnit) { return sUnitRequireSkillInfo(hUnit)->hSkill; }

void UnitSetCurrentSkill(UNIT_STRUCT* hUnit, SKILL_STRUCT* hSkill) { sUnitRequireSkillInfo(hUnit)->hSkill = hSkill; }

SKILL_STRUCT* UnitFindSkill(UNIT_STRUCT* hUnit, int32_t nSkillId) {
    TOVIK_ASSERT(hUnit);
    const SKILL_STATS_STRUCT* ptTable = DataTablesGetSkillStats(nSkillId);
    TOVIK_ASSERT(ptTable);
    // Rows are matched by address, not by id, so the first skill in list order that points at this
    // very table row wins; null means none does.
    for (SKILL_STRUCT* hSkill = SkillsGetFirstSkill(hUnit->ptInfo); hSkill; hSkill = SkillsGetNextSkill(hSkill)) {
        if (SkillsGetNodeWord0(hSkill) == ptTable) {
            return hSkill;
        }
    }
    return nullptr;
}

}  // extern "C"
