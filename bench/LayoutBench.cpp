/*
 * The outdoor act layout's search against a plain baseline that places
 * each row once, at the choices the search ended with, with one overlap
 * test per row, and writes the same rectangles and links into the levels.
 * The ratio is what the backtracking and its draws cost. The jungle's
 * placement is measured on its own.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchData.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgLayout.h"
#include "DRLG/DrlgWarp.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

// Every layout here is allocated from this one seed, so runs are repeatable and can be compared
// with each other.
constexpr uint32_t kSeed = 0x5EED;

// The act is a bare holder for the pool that the layout is allocated with. An instance owns both
// the pool and the layout, so it must not be copied, or both would be released twice.
struct LaidOut {
    HMEMPOOL hPool = TovikPoolCreate("layout bench");
    ACT_STRUCT tAct{};
    DRLG_STRUCT* ptDrlg = nullptr;
    explicit LaidOut(uint8_t bAct) {
        tAct.hMemPool = hPool;
        ptDrlg = DrlgAlloc(&tAct, bAct, kSeed, 0, DRLG_FLAG_CLIENT, 0, nullptr, nullptr);
    }
    ~LaidOut() {
        // The layout goes first, since it was allocated through an act that uses this pool.
        DrlgFree(ptDrlg);
        TovikPoolDestroy(hPool);
    }
};

DRLG_LAYOUT_TEST sTestOf(int32_t nAct, int32_t nTable) {
    // Act 0 has a separate test for each of its two tables, while the other acts share the general
    // overlap test. Both layout benchmarks choose through here, so a given table faces the same
    // test in each.
    if (nAct == 0) {
        return nTable == 0 ? DrlgLayoutTestAct0First : DrlgLayoutTestAct0Second;
    }
    return DrlgLayoutTestOverlap;
}

void BM_LayoutSearch(benchmark::State& state) {
    if (!benchdata::LoadDataSet()) {
        state.SkipWithError("no data set");
        return;
    }
    const int32_t nAct = static_cast<int32_t>(state.range(0));
    LaidOut t(static_cast<uint8_t>(nAct));
    const SEED_STRUCT tSeed = t.ptDrlg->tSeed;
    DRLG_LAYOUT_STATE_STRUCT tState;
    int64_t nCalls = 0;
    for (auto _ : state) {
        // The search draws from this seed and moves it on, so it is put back for every iteration.
        // The second table carries on from wherever the first one left it.
        t.ptDrlg->tSeed = tSeed;
        for (int32_t nTable = 0; nTable < 2; ++nTable) {
            DrlgLayoutSearch(t.ptDrlg, DrlgLayoutGetTable(nAct, nTable), sTestOf(nAct, nTable), nullptr, &tState);
            // The calls add up over both tables and all iterations, and the counter then divides
            // by the iterations. Fifty iterations of 40 + 60 calls give 5000 / 50 = 100
            // placements.
            nCalls += tState.nCalls;
        }
        benchmark::DoNotOptimize(tState);
    }
    state.counters["placements"] = benchmark::Counter(static_cast<double>(nCalls), benchmark::Counter::kAvgIterations);
}

/* The row's rectangle from its final choices, the way its placement
 * function attaches it. */
DRLG_COORD_STRUCT sPlaceOnce(const DRLG_LAYOUT_STATE_STRUCT& s, int32_t k) {
    const DRLG_LAYOUT_ROW_STRUCT& r = s.ptTable[k];
    const DRLG_COORD_STRUCT& R = s.tRects[k];
    // Fixed rows take their position from the level definition and keep only the size from the
    // state. They must return before the parent is looked up, because a row without a parent has a
    // negative index.
    if (r.ePlace == DRLG_LAYOUT_FIXED) {
        const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(r.eLevelId);
        return {ptDef->nOffsetX, ptDef->nOffsetY, R.nSizeTileX, R.nSizeTileY};
    }
    const DRLG_COORD_STRUCT* P = &s.tRects[r.nParent];
    const int32_t w = R.nSizeTileX, h = R.nSizeTileY, side = s.nSide[k];
    switch (r.ePlace) {
        case DRLG_LAYOUT_FOUR_SIDES:
            return DrlgLayoutAttach(DRLG_ATTACH_A, P, w, h, side, 1);
        case DRLG_LAYOUT_EIGHT_PLACES:
            return DrlgLayoutAttach(DRLG_ATTACH_8, P, w, h, side, 1);
        case DRLG_LAYOUT_EIGHT_PLACES_MODE0:
            return DrlgLayoutAttach(DRLG_ATTACH_8, P, w, h, side, 0);
        case DRLG_LAYOUT_TOWN_SIDES:
            // The row's flip picks the attachment variant, and the side picks the edge. The next
            // case differs only in its last argument.
            return DrlgLayoutAttach(s.nFlip[k] ? DRLG_ATTACH_A : DRLG_ATTACH_B, P, w, h, side, 2);
        case DRLG_LAYOUT_LEVEL2_SIDES:
            return DrlgLayoutAttach(s.nFlip[k] ? DRLG_ATTACH_A : DRLG_ATTACH_B, P, w, h, side, 1);
        case DRLG_LAYOUT_SOUTH:
            return DrlgLayoutAttach(DRLG_ATTACH_A, P, w, h, 0, 0);
        case DRLG_LAYOUT_WEST_OR_NORTH:
            // Only two outcomes exist: side 1 attaches with variant A, and any other value
            // attaches with variant B on side 2.
            return side == 1 ? DrlgLayoutAttach(DRLG_ATTACH_A, P, w, h, 1, 0)
                             : DrlgLayoutAttach(DRLG_ATTACH_B, P, w, h, 2, 0);
        default:
            // The side is fixed at 3 here, and the variant depends on a flag of the whole state
            // instead of a choice stored per row.
            return DrlgLayoutAttach(s.dwEastFlag == 0x800000u ? DRLG_ATTACH_A : DRLG_ATTACH_B, P, w, h, 3, 3);
    }
}

void BM_PlacedOnce(benchmark::State& state) {
    if (!benchdata::LoadDataSet()) {
        state.SkipWithError("no data set");
        return;
    }
    const int32_t nAct = static_cast<int32_t>(state.range(0));
    LaidOut t(static_cast<uint8_t>(nAct));
    const SEED_STRUCT tSeed = t.ptDrlg->tSeed;
    DRLG_LAYOUT_STATE_STRUCT tFinal[2];
    for (int32_t nTable = 0; nTable < 2; ++nTable) {
        t.ptDrlg->tSeed = tSeed;
        // The full search runs before the timing starts, once per table, and only its final state
        // is kept.
        DrlgLayoutSearch(t.ptDrlg, DrlgLayoutGetTable(nAct, nTable), sTestOf(nAct, nTable), nullptr, &tFinal[nTable]);
    }
    DRLG_LAYOUT_STATE_STRUCT tState;
    for (auto _ : state) {
        for (int32_t nTable = 0; nTable < 2; ++nTable) {
            // Working on a copy keeps the stored choices intact while the rectangles are
            // overwritten. The copy itself is timed.
            tState = tFinal[nTable];
            const DRLG_LAYOUT_ROW_STRUCT* ptTable = tState.ptTable;
            // A level id of 0 ends the table.
            for (int32_t k = 0; ptTable[k].eLevelId != 0; ++k) {
                tState.tRects[k] = sPlaceOnce(tState, k);
                // Nothing acts on the result of the test, so it is passed on to keep the compiler
                // from dropping the call.
                benchmark::DoNotOptimize(sTestOf(nAct, nTable)(&tState, k));
            }
            for (int32_t k = 0; ptTable[k].eLevelId != 0; ++k) {
                DrlgGetLevel(t.ptDrlg, ptTable[k].eLevelId)->tCoords = tState.tRects[k];
                // Rows with a negative parent are roots and get no link.
                if (ptTable[k].nParent >= 0) {
                    // The parent is stored as a row index, so it has to be turned into a level id
                    // before linking. The link is then written in both directions.
                    const int32_t eParent = ptTable[ptTable[k].nParent].eLevelId;
                    DrlgSetVisInfoLink(DrlgGetVisInfo(t.ptDrlg, ptTable[k].eLevelId), eParent, -1, -1);
                    DrlgSetVisInfoLink(DrlgGetVisInfo(t.ptDrlg, eParent), ptTable[k].eLevelId, -1, -1);
                }
            }
        }
        benchmark::DoNotOptimize(tState);
    }
}

void BM_JunglePlacement(benchmark::State& state) {
    if (!benchdata::LoadDataSet()) {
        state.SkipWithError("no data set");
        return;
    }
    LaidOut t(2);
    DRLG_LEVEL_STRUCT* ptTown = DrlgGetLevel(t.ptDrlg, JUNGLE_TOWN_LEVEL);
    const SEED_STRUCT tSeed = t.ptDrlg->tSeed;
    for (auto _ : state) {
        // Restoring the seed makes each iteration place the same jungle.
        t.ptDrlg->tSeed = tSeed;
        benchmark::DoNotOptimize(DrlgOutPlaceJungle(ptTown));
    }
}

}  // namespace

// The arguments are zero-based acts. Act 2 is left out because its jungle placement has a
// benchmark of its own.
BENCHMARK(BM_LayoutSearch)->Arg(0)->Arg(1)->Arg(3);
BENCHMARK(BM_PlacedOnce)->Arg(0)->Arg(1)->Arg(3);
BENCHMARK(BM_JunglePlacement);
