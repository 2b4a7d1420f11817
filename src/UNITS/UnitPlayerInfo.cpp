/*
 * The player information's life: made with the player's three quest
 * records and waypoint histories and the bit of the first portal level,
 * and freed with them.
 */
#include <stdint.h>
#include <string.h>

#include "DUNGEON/Dungeon.h" /* DungeonGetPortalLevelBit */
#include "Platform/Tovik.h"
#include "QuestRecord/QuestRecord.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsInternal.h"
#include "UNITS/UnitsParts.h"
#include "Waypoint/Waypoint.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Units";

/* The level whose portal bit a new player starts with. */
constexpr int32_t PLRINFO_FIRST_PORTAL_LEVEL = 1;

}  // namespace

extern "C" {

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
    UNITS_PART(MonsterKillsLogClear)(ptUnit);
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

}  // extern "C"
