/*
 * The unit accessors that hand over to the skill information and the
 * player's quest records and waypoint histories: the player information's
 * life, the saved skills and the skill forwarding.
 *
 * Not built yet: it waits for the skills, quest records, waypoint histories,
 * the dungeon layer's portal bits and the monster kills log (see
 * src/CMakeLists.txt).
 */
#include <stdint.h>
#include <string.h>

#include "DATATBLS/DataTbls.h"          /* DataTablesGetSkillStats */
#include "DUNGEON/DungeonRooms.h"       /* DungeonGetPortalLevelBit */
#include "Monsters/MonsterSupport.h"    /* MonsterKillsLogClear */
#include "Platform/Tovik.h"
#include "QuestRecord/QuestRecord.h"    /* QuestRecordAlloc, QuestRecordFree */
#include "SKILLS/Skills.h"              /* SKILL_INFO_STRUCT and the skill accessors */
#include "UNITS/Units.h"
#include "Waypoint/Waypoint.h"          /* WaypointAllocHistory, WaypointFreeHistory */

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Units";

/* The level whose portal bit a new player starts with. */
constexpr int32_t PLRINFO_FIRST_PORTAL_LEVEL = 1;

SKILL_INFO_STRUCT* sUnitRequireSkillInfo(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    TOVIK_ASSERT_TEXT(hUnit->ptInfo, "ptInfo");
    return hUnit->ptInfo;
}

}  // namespace

extern "C" {

/* ---- Player information --------------------------------------------------------- */

void UnitInitPlayerInfo(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT_TEXT(ptUnit->uTypeData.ptPlrInfo == NULL, "ptUnit->uTypeData.ptPlrInfo == NULL");
    PLRINFO_STRUCT* ptInfo = static_cast<PLRINFO_STRUCT*>(
        TovikPoolAlloc(ptUnit->hMemPool, sizeof(PLRINFO_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptInfo);
    memset(ptInfo, 0, sizeof(*ptInfo));
    ptUnit->uTypeData.ptPlrInfo = ptInfo;
    for (int32_t ii = 0; ii < PLRINFO_NUM_RECORDS; ++ii) {
        ptInfo->ptQuestRecords[ii] = QuestRecordAlloc(ptUnit->hMemPool);
        ptInfo->ptWaypoints[ii] = WaypointAllocHistory(ptUnit->hMemPool);
    }
    ptInfo->dwPortalLevels = DungeonGetPortalLevelBit(PLRINFO_FIRST_PORTAL_LEVEL);
    MonsterKillsLogClear(ptUnit);
}

void UnitFreePlayerInfo(HMEMPOOL hPool, UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    PLRINFO_STRUCT* ptInfo = ptUnit->uTypeData.ptPlrInfo;
    TOVIK_ASSERT_TEXT(ptInfo, "ptUnit->uTypeData.ptPlrInfo");
    for (int32_t ii = 0; ii < PLRINFO_NUM_RECORDS; ++ii) {
        QuestRecordFree(hPool, ptInfo->ptQuestRecords[ii]);
        WaypointFreeHistory(hPool, ptInfo->ptWaypoints[ii]);
    }
    TovikPoolFree(hPool, ptInfo, sgszSourceFile, __LINE__, 0);
    ptUnit->uTypeData.ptPlrInfo = nullptr;
}

void UnitSaveSecondSelectedSkill(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    if (ptUnit->eType != UNIT_PLAYER) {
        return;
    }
    TOVIK_ASSERT_TEXT(ptUnit->uTypeData.ptPlrInfo, "ptInfo");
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
    for (SKILL_STRUCT* hSkill = SkillsGetFirstSkill(hUnit->ptInfo); hSkill; hSkill = SkillsGetNextSkill(hSkill)) {
        if (SkillsGetNodeWord0(hSkill) == ptTable) {
            return hSkill;
        }
    }
    return nullptr;
}

}  // extern "C"
