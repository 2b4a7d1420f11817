/*
 * The chain sum over a unit's own list and 11 more (an item export list, a
 * state's list and so on), 12 lists of 20 entries each, against the plainest
 * loop over the same entries: one array of {id, value} pairs per list,
 * scanned for the first match. The sum of a stat that no list holds shows
 * what the presence bits save.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Platform/Tovik.h"
#include "Stats/Stats.h"
#include "UNITS/Units.h"

namespace {

constexpr int NUM_LISTS = 12;
constexpr int NUM_ENTRIES = 20;
/* Held by every list, as its last entry. */
constexpr int32_t STAT_EVERYWHERE = 150;
constexpr int32_t STAT_NOWHERE = 151;

struct BenchUnit {
    HMEMPOOL hPool = TovikPoolCreate("stats bench");
    UNIT_STRUCT tUnit{};
    std::vector<std::vector<STATS_ENTRY_STRUCT>> vPlain;

    BenchUnit() {
        tUnit.eType = UNIT_PLAYER;
        tUnit.dwUnitId = 1;
        tUnit.hMemPool = hPool;
        StatsAttachToUnit(&tUnit, 0);
        for (int nList = 0; nList < NUM_LISTS; ++nList) {
            STATS_LIST_STRUCT* ptList = &tUnit.ptStats->tGlobalList;
            if (nList > 0) {
                ptList = StatsAllocList(hPool, 0, 0, UNIT_ITEM, static_cast<uint32_t>(nList));
                StatsLinkList(&tUnit, ptList);
            }
            std::vector<STATS_ENTRY_STRUCT>& vEntries = vPlain.emplace_back();
            for (int nEntry = 0; nEntry < NUM_ENTRIES; ++nEntry) {
                int32_t eStat = nEntry + 1 == NUM_ENTRIES ? STAT_EVERYWHERE : (nList * 7 + nEntry * 5) % 140;
                vEntries.push_back({eStat, nEntry + nList});
                if (nList > 0) {
                    StatsListAddStat(ptList, eStat, nEntry + nList);
                } else {
                    StatsAddBaseStat(&tUnit, eStat, nEntry + nList);
                }
            }
        }
    }
    ~BenchUnit() {
        StatsDetachFromUnit(&tUnit);
        TovikPoolDestroy(hPool);
    }
};

int32_t sPlainSum(const std::vector<std::vector<STATS_ENTRY_STRUCT>>& vLists, int32_t eStat) {
    int32_t nSum = 0;
    for (const std::vector<STATS_ENTRY_STRUCT>& vEntries : vLists) {
        for (const STATS_ENTRY_STRUCT& tEntry : vEntries) {
            if (tEntry.eStat == eStat) {
                nSum += tEntry.nValue;
                break;
            }
        }
    }
    return nSum;
}

void BM_StatsGetTotalStat(benchmark::State& tState) {
    BenchUnit tBench;
    const int32_t eStat = static_cast<int32_t>(tState.range(0));
    for (auto _ : tState) {
        benchmark::DoNotOptimize(StatsGetTotalStat(&tBench.tUnit, eStat));
    }
}
BENCHMARK(BM_StatsGetTotalStat)->Arg(STAT_EVERYWHERE)->Arg(STAT_NOWHERE);

void BM_PlainListScan(benchmark::State& tState) {
    BenchUnit tBench;
    const int32_t eStat = static_cast<int32_t>(tState.range(0));
    for (auto _ : tState) {
        benchmark::DoNotOptimize(sPlainSum(tBench.vPlain, eStat));
    }
}
BENCHMARK(BM_PlainListScan)->Arg(STAT_EVERYWHERE)->Arg(STAT_NOWHERE);

}  // namespace
