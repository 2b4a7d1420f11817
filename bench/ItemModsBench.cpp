/*
 * Applying the magic rows of 10,000 items from each item's seed, against a
 * plain loop that draws as many values from a seed into an array; and
 * pricing the same 10,000 items, against a plain sum of each base row's
 * cost times its quantity.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "BenchData.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/ItemTbls.h"
#include "ITEMS/ItemCost.h"
#include "ITEMS/ItemMods.h"
#include "ITEMS/Items.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"
#include "Stats/Stats.h"

namespace {

// The count sizes the deque and also multiplies the iterations in each SetItemsProcessed call, so
// the reported rates stay per item only while both use this constant.
constexpr int NUM_ITEMS = 10000;

// The rows point into the loaded data tables and are not owned here. The draw count is worked out
// once during setup, so the plain loop does not pay for walking the rows.
struct BENCH_ITEM_STRUCT {
    UNIT_STRUCT tUnit;
    const MAGIC_ITEM_MODS_STRUCT* aptRows[2];
    int32_t nDraws; /* the values its rows roll */
};

/* Values one property of a dispatch row rolls. */
int32_t sValuesOf(int32_t nOffset) {
    // An offset not named here counts as one value. A row with rolling properties at offsets 29
    // and 41 therefore counts 2 + 4 = 6 draws.
    switch (nOffset) {
        case 29:
            return 2;
        case 41:
        case 42:
            return 4;
        case 104:
            return 5;
        default:
            return 1;
    }
}

/* The items, made once: a weapon or armour class each, identified and
 * magic, a suffix and a prefix each. */
std::deque<BENCH_ITEM_STRUCT>* sItems() {
    // The lambda runs on the first call only, and the deque is never deleted, so the units and
    // their pool last until the process ends. The benchmarks share these items, and stats applied
    // by one are still there for the next.
    static std::deque<BENCH_ITEM_STRUCT>* s_ptItems = [] {
        auto* ptItems = new std::deque<BENCH_ITEM_STRUCT>(NUM_ITEMS);
        // On a failed load the deque still has its full length, but no unit in it is set up. The
        // benchmarks that apply rows test the load again before they touch an item.
        if (!benchdata::LoadDataSet()) {
            return ptItems;
        }
        HMEMPOOL hPool = TovikPoolCreate("bench items");
        const ITEM_STATS_DATA_TBL_DESC_STRUCT* ptBase = DataTablesGetItemStatsDesc();
        // The subtraction counts the rows that come before the misc rows, which relies on the base
        // tables lying in one contiguous array. Classes below this count are the weapons and
        // armour.
        const int32_t nEquipment = static_cast<int32_t>(ptBase->ptMiscStats - ptBase->ptItemStats);
        const MAGIC_ITEM_MODS_DATA_TBL_DESC_STRUCT* ptMagic = DataTablesGetMagicItemModsDesc();
        // Suffix rows come first in the magic table and prefix rows follow, so this count is also
        // the index of the first prefix.
        const int32_t nSuffixes = static_cast<int32_t>(ptMagic->ptPrefixes - ptMagic->ptItemMods);
        for (int i = 0; i < NUM_ITEMS; ++i) {
            BENCH_ITEM_STRUCT& t = (*ptItems)[static_cast<size_t>(i)];
            std::memset(&t.tUnit, 0, sizeof(t.tUnit));
            t.tUnit.eType = UNIT_ITEM;
            t.tUnit.nClass = i % nEquipment;
            // Ids start at 1 and differ per item. They double as the seeds in the benchmarks, so
            // each item rolls from its own seed.
            t.tUnit.dwUnitId = static_cast<uint32_t>(i + 1);
            t.tUnit.hMemPool = hPool;
            StatsAttachToUnit(&t.tUnit, 0);
            ITEMSDataInit(hPool, &t.tUnit);
            ITEMSDataSetLevelId(&t.tUnit, 1);
            ITEMSDataSetQuality(&t.tUnit, ITEM_QUALITY_MAGIC);
            ITEMSDataSetFlag(&t.tUnit, ITEMFLAG_IDENTIFIED, 1);
            const int32_t nSuffix = i % nSuffixes;
            // The prefix index wraps within the rows after the suffixes. With 300 suffixes in 700
            // rows, item 1000 gets suffix 1000 % 300 = 100 and prefix 300 + 1000 % 400 = 500.
            const int32_t nPrefix = nSuffixes + i % (ptMagic->nCount - nSuffixes);
            ITEMSDataSetAffixA(&t.tUnit, nSuffix, 0);
            ITEMSDataSetAffixB(&t.tUnit, nPrefix, 0);
            // Only slot 0 carries an affix. The other slots get -1 because 0 is a real row index,
            // the one item 0 uses as its suffix.
            for (int32_t e = 1; e < ITEMDATA_NUM_AFFIXES; ++e) {
                ITEMSDataSetAffixA(&t.tUnit, -1, e);
                ITEMSDataSetAffixB(&t.tUnit, -1, e);
            }
            t.aptRows[0] = DataTablesGetMagicItemMods(nSuffix);
            t.aptRows[1] = DataTablesGetMagicItemMods(nPrefix);
            t.nDraws = 0;
            for (const MAGIC_ITEM_MODS_STRUCT* ptRow : t.aptRows) {
                // The second bound keeps the walk inside the property array even if a row's count
                // is larger than the array.
                for (int n = 0; n < ptRow->bNumMods && n < MAGIC_ITEM_MODS_NUM_PROPERTIES; ++n) {
                    const ITEMPROPERTY_STRUCT& tProperty = ptRow->tProperties[n];
                    // An offset of -1 is an empty entry, and equal bounds leave nothing to roll,
                    // so neither adds to the draws.
                    if (tProperty.nModOffset != -1 && tProperty.nMin != tProperty.nMax) {
                        t.nDraws += sValuesOf(tProperty.nModOffset);
                    }
                }
            }
            // The list has to be linked during setup, because the benchmarks look it up by this
            // same flag and hand the result straight to StatsListClear.
            StatsLinkList(&t.tUnit, StatsAllocList(hPool, STATS_LIST_PROPERTIES, 0, UNIT_ITEM, t.tUnit.dwUnitId));
        }
        return ptItems;
    }();
    return s_ptItems;
}

void BM_ApplyMagicRows(benchmark::State& state) {
    std::deque<BENCH_ITEM_STRUCT>& vItems = *sItems();
    if (!benchdata::LoadDataSet()) {
        state.SkipWithError("the data set cannot be read");
        return;
    }
    for (auto _ : state) {
        for (BENCH_ITEM_STRUCT& t : vItems) {
            // Seeding again on every pass makes each iteration roll the same values. This and the
            // clearing below are inside the timed loop, so they are part of the measured cost.
            RandomInitSeed(ITEMSDataGetHRand(&t.tUnit), t.tUnit.dwUnitId);
            // Without clearing, each iteration would add its stats on top of those from the one
            // before.
            StatsListClear(StatsFindListByFlags(&t.tUnit, STATS_LIST_PROPERTIES));
            for (const MAGIC_ITEM_MODS_STRUCT* ptRow : t.aptRows) {
                ItemModsApply(ITEM_MODS_KIND_MAGIC, &t.tUnit, ptRow, 0, 0);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * NUM_ITEMS);
}
BENCHMARK(BM_ApplyMagicRows)->Unit(benchmark::kMillisecond);

/* The floor: the same number of draws from a seed per item, into an array. */
void BM_PlainDrawsIntoAnArray(benchmark::State& state) {
    std::deque<BENCH_ITEM_STRUCT>& vItems = *sItems();
    std::vector<int32_t> vValues(16);
    for (auto _ : state) {
        for (BENCH_ITEM_STRUCT& t : vItems) {
            SEED_STRUCT tSeed;
            RandomInitSeed(&tSeed, t.tUnit.dwUnitId);
            for (int32_t n = 0; n < t.nDraws; ++n) {
                // The mask wraps the index over the 16 slots, so draw 17 lands in slot 1. The sums
                // only give the draws a visible result.
                vValues[static_cast<size_t>(n) & 15] += static_cast<int32_t>(RandomNumber(&tSeed, 10));
            }
        }
        benchmark::DoNotOptimize(vValues.data());
    }
    state.SetItemsProcessed(state.iterations() * NUM_ITEMS);
}
BENCHMARK(BM_PlainDrawsIntoAnArray)->Unit(benchmark::kMillisecond);

void BM_GetCost(benchmark::State& state) {
    std::deque<BENCH_ITEM_STRUCT>& vItems = *sItems();
    if (!benchdata::LoadDataSet()) {
        state.SkipWithError("the data set cannot be read");
        return;
    }
    // This untimed pass leaves every item with one fresh application of its rows, whether or not
    // another benchmark has already changed the shared items.
    for (BENCH_ITEM_STRUCT& t : vItems) {
        RandomInitSeed(ITEMSDataGetHRand(&t.tUnit), t.tUnit.dwUnitId);
        StatsListClear(StatsFindListByFlags(&t.tUnit, STATS_LIST_PROPERTIES));
        for (const MAGIC_ITEM_MODS_STRUCT* ptRow : t.aptRows) {
            ItemModsApply(ITEM_MODS_KIND_MAGIC, &t.tUnit, ptRow, 0, 0);
        }
    }
    for (auto _ : state) {
        uint32_t dwSum = 0;
        for (BENCH_ITEM_STRUCT& t : vItems) {
            dwSum += ITEMSGetCost(&t.tUnit, 0, nullptr, 405, ITEM_COST_MODE_BUY);
        }
        benchmark::DoNotOptimize(dwSum);
    }
    state.SetItemsProcessed(state.iterations() * NUM_ITEMS);
}
BENCHMARK(BM_GetCost)->Unit(benchmark::kMillisecond);

/* The floor: each base row's cost times its quantity. */
void BM_PlainCostTimesQuantity(benchmark::State& state) {
    std::deque<BENCH_ITEM_STRUCT>& vItems = *sItems();
    for (auto _ : state) {
        uint32_t dwSum = 0;
        for (BENCH_ITEM_STRUCT& t : vItems) {
            const ITEM_STATS_STRUCT* ptRow = DataTablesGetItemStats(t.tUnit.nClass);
            const int32_t q = StatsGetStat(&t.tUnit, 70);
            // A quantity of 0 or 1 prices a single item, while 20 prices twenty. The arithmetic is
            // unsigned, so a large total wraps without undefined behaviour.
            dwSum += static_cast<uint32_t>(ptRow->nCost) * static_cast<uint32_t>(q > 1 ? q : 1);
        }
        benchmark::DoNotOptimize(dwSum);
    }
    state.SetItemsProcessed(state.iterations() * NUM_ITEMS);
}
BENCHMARK(BM_PlainCostTimesQuantity)->Unit(benchmark::kMillisecond);

}  // namespace
