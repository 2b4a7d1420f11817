/*
 * Keeps a map of monster rows written by the tests and builds parts tables, two of which send
 * monster reads to that map. Each table is a copy of an existing one with some entries replaced,
 * built at the first call and kept for the whole run. Entries that need a row look it up when they
 * are called, so a test may write rows after the table was built. A missing row aborts the program
 * instead of giving defaults.
 */
#include "PathStandIns.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace pathtest {
namespace {

// Must not return: the lookups below go on to dereference their iterator, which is end() when the
// row is missing.
[[noreturn]] void sTrap(const char* szName) {
    std::fprintf(stderr, "%s is not built yet; this test must not reach it\n", szName);
    std::abort();
}

std::map<int32_t, MonsterRow>& sMonsters() {
    static std::map<int32_t, MonsterRow> s_tRows;
    return s_tRows;
}

const MonsterRow& sMonsterClassRow(int32_t nClass) {
    auto it = sMonsters().find(nClass);
    if (it == sMonsters().end()) {
        sTrap("a monster row the test did not write");
    }
    return it->second;
}

// The type is tested first because nClass is used here as a monster row key.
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

int32_t sBaseId(UNIT_STRUCT* hUnit) { return sMonsterRow(hUnit).nBaseId; }
int32_t sCanEnterTown(UNIT_STRUCT* hUnit) {
    // The && gives other unit types 0 without calling sMonsterRow, which would abort on them.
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

// operator[] adds a row with MonsterRow's defaults if the class has none. The reference survives
// the adding of other rows, but not ClearRows.
MonsterRow& Monster(int32_t nClass) { return sMonsters()[nClass]; }

void ClearRows() { sMonsters().clear(); }

const PATH_PARTS_STRUCT* Parts() {
    static const PATH_PARTS_STRUCT s_tParts = [] {
        // The copy is taken between the two set calls, so that a table a test has installed is not
        // the one copied; the second call puts it back.
        const PATH_PARTS_STRUCT* ptInUse = PathPartsSetForTesting(nullptr);
        PATH_PARTS_STRUCT tParts = *PathPartsGet();
        PathPartsSetForTesting(ptInUse);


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
        tParts.pfnMonsterGetWalkSpeed = [](int32_t nClass) { return sMonsterClassRow(nClass).nWalkSpeed; };
        tParts.pfnMonsterGetVelocity = [](int32_t nClass) { return sMonsterClassRow(nClass).nVelocity; };
        tParts.pfnMonsterIsNPC = [](int32_t) { return 0; };
        tParts.pfnMonsterGetBaseId = sBaseId;
        return tParts;
    }();
    return &s_tParts;
}

const COMPOSIT_PARTS_STRUCT* CompositParts() {
    static const COMPOSIT_PARTS_STRUCT s_tParts = [] {
        // The four characters of the code below are packed lowest byte first: 'h' is bits 0-7, the
        // blank bits 24-31.
        COMPOSIT_PARTS_STRUCT tParts = *CompositPartsGet();
        /* every monster fights hand to hand and dies plainly */
        tParts.pfnMonsterGetBaseW = [](int32_t) { return static_cast<uint32_t>('h' | 't' << 8 | 'h' << 16 | ' ' << 24); };
        tParts.pfnMonsterGetCompositeDeath = [](int32_t) { return 0; };
        return tParts;
    }();
    return &s_tParts;
}

}  // namespace pathtest
