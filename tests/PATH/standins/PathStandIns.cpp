#include "PathStandIns.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace pathtest {
namespace {

[[noreturn]] void sTrap(const char* szName) {
    std::fprintf(stderr, "%s is not built yet; this test must not reach it\n", szName);
    std::abort();
}

std::map<int32_t, MonsterRow>& sMonsters() {
    static std::map<int32_t, MonsterRow> s_tRows;
    return s_tRows;
}

const MonsterRow& sMonsterRow(UNIT_STRUCT* hUnit) {
    if (hUnit->eType != UNIT_MONSTER) {
        sTrap("a monster row of a unit that is not a monster");
    }
    auto it = sMonsters().find(hUnit->nClass);
    if (it == sMonsters().end()) {
        sTrap("a monster row the test did not write");
    }
    return it->second;
}

int32_t sIsInMoveMode(UNIT_STRUCT* hUnit) { return hUnit && hUnit->eMode == kMoveMode ? 1 : 0; }

int32_t sSetMode(UNIT_STRUCT* hUnit, int32_t nMode) {
    ModeCalls().push_back({hUnit, nMode});
    bool bChanged = hUnit->eMode != nMode;
    hUnit->eMode = nMode;
    return bChanged ? 1 : 0;
}

int32_t sBaseId(UNIT_STRUCT* hUnit) { return sMonsterRow(hUnit).nBaseId; }
int32_t sCanEnterTown(UNIT_STRUCT* hUnit) {
    return hUnit->eType == UNIT_MONSTER && sMonsterRow(hUnit).bCanEnterTown ? 1 : 0;
}
int32_t sFlying(UNIT_STRUCT* hUnit) { return sMonsterRow(hUnit).bFlying ? 1 : 0; }
int32_t sOpensDoors(UNIT_STRUCT* hUnit) { return sMonsterRow(hUnit).bOpenDoors ? 1 : 0; }

void sMonsterSize(UNIT_STRUCT* hUnit, int32_t* pnSizeX, int32_t* pnSizeY) {
    const MonsterRow& tRow = sMonsterRow(hUnit);
    *pnSizeX = tRow.nSizeX;
    *pnSizeY = tRow.nSizeY;
}

}  // namespace

MonsterRow& Monster(int32_t nClass) { return sMonsters()[nClass]; }

void ClearRows() {
    sMonsters().clear();
    ModeCalls().clear();
}

std::vector<ModeCall>& ModeCalls() {
    static std::vector<ModeCall> s_vCalls;
    return s_vCalls;
}

const PATH_PARTS_STRUCT* Parts() {
    static const PATH_PARTS_STRUCT s_tParts = [] {
        const PATH_PARTS_STRUCT* ptInUse = PathPartsSetForTesting(nullptr);
        PATH_PARTS_STRUCT tParts = *PathPartsGet();
        PathPartsSetForTesting(ptInUse);
        tParts.pfnUnitIsInMoveMode = sIsInMoveMode;
        tParts.pfnUnitSetMode = sSetMode;
        tParts.pfnMonsterGetBaseId = sBaseId;
        tParts.pfnMonsterCanEnterTown = sCanEnterTown;
        tParts.pfnMonsterIsFlying = sFlying;
        tParts.pfnMonsterOpensDoors = sOpensDoors;
        return tParts;
    }();
    return &s_tParts;
}

const UNITS_PARTS_STRUCT* UnitParts() {
    static const UNITS_PARTS_STRUCT s_tParts = [] {
        const UNITS_PARTS_STRUCT* ptInUse = UnitsPartsSetForTesting(nullptr);
        UNITS_PARTS_STRUCT tParts = *UnitsPartsGet();
        UnitsPartsSetForTesting(ptInUse);
        tParts.pfnUnitsGetMonsterSize = sMonsterSize;
        return tParts;
    }();
    return &s_tParts;
}

}  // namespace pathtest
