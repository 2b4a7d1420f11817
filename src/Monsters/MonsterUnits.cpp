/* The rules about single monster units. */
#include "DATATBLS/MonsterTbls.h"
#include "Monsters/Monsters.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "Monsters\\MONSTERS";

const MONSTER_INIT_STATS_STRUCT* sMonsterStats(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(hUnit->nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    return ptStats;
}

}  // namespace

int32_t MonsterIsFlying(UNIT_STRUCT* hUnit) { return sMonsterStats(hUnit)->eFlying ? 1 : 0; }

int32_t MonsterOpensDoors(UNIT_STRUCT* hUnit) { return sMonsterStats(hUnit)->eOpenDoors ? 1 : 0; }

extern "C" {

int32_t MonsterGetBaseId(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    int32_t nLength = 0;
    int32_t nPosition = 0;
    DataTablesGetMonsterCrawl(hUnit->nClass, &nLength, &nPosition);
    return hUnit->nClass - nPosition;
}

}  // extern "C"
