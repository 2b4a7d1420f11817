/*
 * The use check over a player's 30 class skills, against a plain loop that
 * reads the same record fields (InGame, Periodic, Passive, the item-class
 * flags and codes, mana, lvlmana, manashift, the restricted state and the
 * range class) and the node's levels.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BenchData.h"
#include "Platform/Tovik.h"
#include "SKILLS/SkillChecks.h"
#include "SKILLS/Skills.h"
#include "Stats/Stats.h"

namespace {

constexpr int32_t NUM_CLASS_SKILLS = 30;

/* A player of class 0 without an inventory, with its 30 class skills at
 * level 3 and mana plenty. */
struct BenchPlayer {
    BenchPlayer() {
        tUnit.eType = UNIT_PLAYER;
        tUnit.hMemPool = hPool;
        StatsAttachToUnit(&tUnit, 0);
        StatsSetBaseStat(&tUnit, STATS_MANA, 1 << 24);
        tUnit.ptInfo = SkillsAllocInfo(hPool);
        for (int32_t n = 0; n < NUM_CLASS_SKILLS; ++n) {
            SkillsSetBaseLevel(&tUnit, 6 + n, 3, 0);
        }
    }
    ~BenchPlayer() {
        SkillsFreeInfo(&tUnit);
        StatsDetachFromUnit(&tUnit);
        TovikPoolDestroy(hPool);
    }
    HMEMPOOL hPool = TovikPoolCreate("skills bench");
    UNIT_STRUCT tUnit{};
};

void BM_SkillsCanUse(benchmark::State& state) {
    if (!benchdata::LoadDataSet()) {
        state.SkipWithError("the data set cannot be read");
        return;
    }
    BenchPlayer tPlayer;
    for (auto _ : state) {
        int32_t nSum = 0;
        for (SKILL_STRUCT* hSkill = SkillsGetFirstSkill(tPlayer.tUnit.ptInfo); hSkill;
             hSkill = SkillsGetNextSkill(hSkill)) {
            nSum += SkillsCanUse(&tPlayer.tUnit, hSkill);
        }
        benchmark::DoNotOptimize(nSum);
    }
    state.SetItemsProcessed(state.iterations() * NUM_CLASS_SKILLS);
}
BENCHMARK(BM_SkillsCanUse);

void BM_PlainRecordReads(benchmark::State& state) {
    if (!benchdata::LoadDataSet()) {
        state.SkipWithError("the data set cannot be read");
        return;
    }
    BenchPlayer tPlayer;
    for (auto _ : state) {
        int32_t nSum = 0;
        for (SKILL_STRUCT* hSkill = tPlayer.tUnit.ptInfo->ptFirstSkill; hSkill; hSkill = hSkill->ptNext) {
            const SKILL_STATS_STRUCT* p = hSkill->ptData;
            const int32_t nLevel = hSkill->nBaseLevel + hSkill->nBonusLevel;
            nSum += p->nInGame + p->bPeriodic + p->bPassive + p->nItemClassFlags[0] + p->nItemClassFlags[1] +
                    static_cast<int32_t>(p->dwItemClass[0] ^ p->dwItemClass[5]) +
                    ((p->nLvlMana * nLevel + p->nMana) << (p->nManaShift & 31)) + p->nState[0] + p->nRangeClass;
        }
        benchmark::DoNotOptimize(nSum);
    }
    state.SetItemsProcessed(state.iterations() * NUM_CLASS_SKILLS);
}
BENCHMARK(BM_PlainRecordReads);

}  // namespace
