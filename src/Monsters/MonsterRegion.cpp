/* The monster regions: per level the few classes its population draws
 * from, each with a rolled composite. */
#include "DATATBLS/LvlTbls.h"
#include "DATATBLS/MonsterTbls.h"
#include "DUNGEON/Dungeon.h"
#include "Monsters/Monsters.h"
#include "Platform/Tovik.h"

namespace {

// Builds one region per level, holding a few monster classes and a rolled composite for each, and
// later lets units add their own classes. MonsterRegionsInit must fill the table before
// MonsterRegionGet or MonsterRegionAddClass can find anything, and MonsterRegionsFree gives the
// regions back to the pool. The table is indexed directly by level id, and only slots from the
// first to the last region level are touched. All the initial rolls share one seed.
constexpr const char* sgszSourceFile = "Monsters\\MonsterRegion";

bool sHasRegion(int32_t nLevelId) {
    return nLevelId >= MONSTER_REGION_FIRST_LEVEL && nLevelId <= MONSTER_REGION_LAST_LEVEL;
}

/* The level's used M and S columns; more than the table has is fatal. */
int32_t sLevelMtot(const LEVEL_STATS_STRUCT* ptLevel) {
    // The limit protects sPickEntries, whose abDone array has exactly this many columns.
    TOVIK_ASSERT_TEXT(ptLevel->bMtot <= MONSTER_REGION_LEVEL_COLUMNS, "ptLevel->bMtot <= 25");
    return ptLevel->bMtot;
}

const MONSTER_INIT_STATS_STRUCT* sMonsterStats(int32_t nClass) {
    const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    return ptStats;
}

/* Up to three distinct columns of the level; a class that is never spawned
 * uses up its pick each time it is drawn. */
void sPickEntries(MONSTER_REGION_STRUCT* ptRegion, const LEVEL_STATS_STRUCT* ptLevel, SEED_STRUCT* hRand) {
    const int32_t nMtot = sLevelMtot(ptLevel);
    int32_t n = nMtot < MONSTERS_MAX_COMPOSITE ? nMtot : MONSTERS_MAX_COMPOSITE;
    bool abDone[MONSTER_REGION_LEVEL_COLUMNS] = {};
    while (n > 0) {
        const int32_t i = nMtot ? static_cast<int32_t>(RandomNumber(hRand, nMtot)) : 0;
        const int32_t nClass = ptLevel->nM[i];
        const MONSTER_INIT_STATS_STRUCT* ptStats = sMonsterStats(nClass);
        // Tested before abDone, so a class that is never spawned costs a pick on every draw. With
        // two columns, both of such classes, the two picks are spent and the region starts empty.
        if (ptStats->Spawned == 0) {
            abDone[i] = true;
            --n;
            continue;
        }
        // A spawned column drawn again costs no pick. The loop still ends: there are never more
        // picks left than columns not yet done.
        if (abDone[i]) {
            continue;
        }
        MONSTER_NODE_STRUCT* ptEntry = &ptRegion->tEntries[ptRegion->bInUse];
        ptEntry->nClass = nClass;
        ptEntry->bRarity = ptStats->Rarity;
        ptEntry->nS = ptLevel->nS[i];
        ptRegion->bRaritySum = static_cast<uint8_t>(ptRegion->bRaritySum + ptStats->Rarity);
        // bRolled and bRaritySum cover only the classes picked here. MonsterRegionAddClass raises
        // bInUse alone, so the two counts can drift apart later.
        ++ptRegion->bRolled;
        ++ptRegion->bInUse;
        abDone[i] = true;
        --n;
    }
}

}  // namespace

extern "C" {

// pptRegions needs room up to index MONSTER_REGION_LAST_LEVEL. Its slots are overwritten without a
// look at what they held, so a filled table has to go through MonsterRegionsFree first.
void MonsterRegionsInit(HMEMPOOL hPool, MONSTER_REGION_STRUCT** pptRegions, SEED_STRUCT* hRand, uint32_t dwSeed) {
    TOVIK_ASSERT(pptRegions);
    TOVIK_ASSERT(hRand);
    // The same seed and tables give the same regions. Levels draw one after another from this one
    // seed, so an extra draw in one level shifts every level after it.
    RandomInitSeed(hRand, dwSeed);
    for (int32_t nLevelId = MONSTER_REGION_FIRST_LEVEL; nLevelId <= MONSTER_REGION_LAST_LEVEL; ++nLevelId) {
        const LEVEL_STATS_STRUCT* ptLevel = DataTablesGetLevelStats(nLevelId);
        TOVIK_ASSERT_TEXT(ptLevel, "ptLevel");
        auto* ptRegion = static_cast<MONSTER_REGION_STRUCT*>(
            TovikPoolAlloc(hPool, sizeof(MONSTER_REGION_STRUCT), sgszSourceFile, __LINE__, 0));
        *ptRegion = MONSTER_REGION_STRUCT{};
        ptRegion->bAct = ptLevel->bAct;
        ptRegion->nUnused1 = -1;
        ptRegion->nMonDen = ptLevel->nMonDen;
        ptRegion->bMonUMin = ptLevel->bMonUMin;
        ptRegion->bMonUMax = ptLevel->bMonUMax;
        ptRegion->bMonWndr = ptLevel->bMonWndr;
        ptRegion->nLevelId = nLevelId;
        ptRegion->nUnused2 = -1;
        ptRegion->bQuest = ptLevel->bQuest;
        sPickEntries(ptRegion, ptLevel, hRand);
        // The composites are rolled only after all picks of the level are made, and that order is
        // part of what a seed yields.
        for (uint8_t b = 0; b < ptRegion->bInUse; ++b) {
            MonsterRollComposite(hRand, &ptRegion->tEntries[b], MONSTERS_MAX_COMPOSITE);
        }
        pptRegions[nLevelId] = ptRegion;
    }
}

void MonsterRegionsFree(HMEMPOOL hPool, MONSTER_REGION_STRUCT** pptRegions) {
    TOVIK_ASSERT(pptRegions);
    for (int32_t nLevelId = MONSTER_REGION_FIRST_LEVEL; nLevelId <= MONSTER_REGION_LAST_LEVEL; ++nLevelId) {
        if (pptRegions[nLevelId]) {
            TovikPoolFree(hPool, pptRegions[nLevelId], sgszSourceFile, __LINE__, 0);
            // Clearing the slot lets a second call pass over it and makes MonsterRegionGet return
            // null for the level.
            pptRegions[nLevelId] = nullptr;
        }
    }
}

MONSTER_REGION_STRUCT* MonsterRegionGet(MONSTER_REGION_STRUCT** pptRegions, int32_t nLevelId) {
    TOVIK_ASSERT(pptRegions);
    // The range is tested before the table is indexed, so a level without a region yields null
    // instead of a read outside the filled slots.
    return sHasRegion(nLevelId) ? pptRegions[nLevelId] : nullptr;
}

MONSTER_NODE_STRUCT* MonsterRegionAddClass(MONSTER_REGION_STRUCT** pptRegions, ROOM_STRUCT* hRoom,
                                           UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    const int32_t nClass = hUnit->nClass;
    // Units of these four classes never get an entry, even where the region has room.
    if (nClass == 195 || nClass == 196 || nClass == 294 || nClass == 296) {
        return nullptr;
    }
    if (!pptRegions || !hRoom) {
        return nullptr;
    }
    MONSTER_REGION_STRUCT* ptRegion = MonsterRegionGet(pptRegions, DungeonGetRoomLevelId(hRoom));
    if (!ptRegion) {
        return nullptr;
    }
    // A class already present shares its entry and composite with the new unit. The pointer leads
    // into the region itself, so it is good only until MonsterRegionsFree.
    for (uint8_t b = 0; b < ptRegion->bInUse && b < MONSTER_REGION_ENTRIES; ++b) {
        if (ptRegion->tEntries[b].nClass == nClass) {
            return &ptRegion->tEntries[b];
        }
    }
    if (ptRegion->bInUse >= MONSTER_REGION_ENTRIES) {
        return nullptr;
    }
    MONSTER_NODE_STRUCT* ptEntry = &ptRegion->tEntries[ptRegion->bInUse];
    if (sMonsterStats(nClass)->TotalPieces > 2) {
        ptEntry->nClass = nClass;
        ++ptRegion->bInUse;
        // The roll uses the unit's own seed, since the shared one belongs to MonsterRegionsInit.
        // It happens once per class and region; later units find the entry in the search above.
        MonsterRollComposite(&hUnit->tSeed, ptEntry, MONSTERS_MAX_COMPOSITE);
    }
    return ptEntry;
}

}  // extern "C"
