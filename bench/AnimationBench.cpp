/*
 * Animation: 1,000 units advancing 100 ticks each, against a plain loop that
 * adds each rate to its frame and wraps it; and the animation record lookup
 * by name, against a linear scan of every record of the file.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchData.h"
#include "DATATBLS/AnimTbls.h"
#include "UNITS/Units.h"

namespace {

constexpr int kUnits = 1000;
constexpr int kTicks = 100;

/* Units in a plain animation: frames of an animation record, rates around
 * one frame a tick. */
std::vector<UNIT_STRUCT> sUnits(const ANIMDATA_RECORD* ptRecord) {
    std::vector<UNIT_STRUCT> vUnits(kUnits);
    for (int i = 0; i < kUnits; ++i) {
        UNIT_STRUCT& t = vUnits[i];
        t.eType = UNIT_MONSTER;
        t.eMode = 1;
        t.ptAnimData = ptRecord;
        t.nFrameCount = static_cast<int32_t>(ptRecord->dwFrames << 8);
        t.nFrameRate = 0xC0 + (i % 7) * 0x20;
        t.nFrame = (i * 37) % t.nFrameCount;
    }
    return vUnits;
}

const ANIMDATA_RECORD* sSomeRecord() {
    return benchdata::LoadDataSet() ? DataTablesFindAnimData("RAA1HTH") : nullptr;
}

void BM_AdvanceAnimation(benchmark::State& state) {
    const ANIMDATA_RECORD* ptRecord = sSomeRecord();
    if (!ptRecord) {
        state.SkipWithError("the data set cannot be read");
        return;
    }
    std::vector<UNIT_STRUCT> vUnits = sUnits(ptRecord);
    for (auto _ : state) {
        for (int nTick = 0; nTick < kTicks; ++nTick) {
            for (UNIT_STRUCT& t : vUnits) {
                UnitAdvanceAnimation(&t);
            }
        }
        benchmark::DoNotOptimize(vUnits.data());
    }
    state.SetItemsProcessed(state.iterations() * kUnits * kTicks);
}
BENCHMARK(BM_AdvanceAnimation);

/* The plain floor: the rate added to the frame, wrapped at the count. */
void BM_AdvanceAnimationPlainLoop(benchmark::State& state) {
    const ANIMDATA_RECORD* ptRecord = sSomeRecord();
    if (!ptRecord) {
        state.SkipWithError("the data set cannot be read");
        return;
    }
    std::vector<UNIT_STRUCT> vUnits = sUnits(ptRecord);
    for (auto _ : state) {
        for (int nTick = 0; nTick < kTicks; ++nTick) {
            for (UNIT_STRUCT& t : vUnits) {
                t.nFrame += t.nFrameRate;
                if (t.nFrame >= t.nFrameCount) {
                    t.nFrame -= t.nFrameCount;
                }
            }
        }
        benchmark::DoNotOptimize(vUnits.data());
    }
    state.SetItemsProcessed(state.iterations() * kUnits * kTicks);
}
BENCHMARK(BM_AdvanceAnimationPlainLoop);

/* Every record name of the file, in file order. */
std::vector<std::string> sAllNames() {
    std::vector<std::string> v;
    const ANIM_DATA_TABLE_STRUCT* ptTable = DataTablesGetAnimDataTable();
    for (const uint8_t* pBucket : ptTable->apBuckets) {
        uint32_t dwCount = 0;
        std::memcpy(&dwCount, pBucket, 4);
        const ANIMDATA_RECORD* ptRecords = reinterpret_cast<const ANIMDATA_RECORD*>(pBucket + 4);
        for (uint32_t i = 0; i < dwCount; ++i) {
            v.emplace_back(ptRecords[i].szName, strnlen(ptRecords[i].szName, ANIMDATA_NAME_SIZE));
        }
    }
    return v;
}

void BM_AnimDataLookup(benchmark::State& state) {
    if (!benchdata::LoadDataSet()) {
        state.SkipWithError("the data set cannot be read");
        return;
    }
    const std::vector<std::string> vNames = sAllNames();
    size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DataTablesFindAnimData(vNames[n].c_str()));
        n = (n + 7919) % vNames.size();
    }
    state.counters["records"] = static_cast<double>(vNames.size());
}
BENCHMARK(BM_AnimDataLookup);

/* The plain floor: every record compared in file order. */
void BM_AnimDataLinearScan(benchmark::State& state) {
    if (!benchdata::LoadDataSet()) {
        state.SkipWithError("the data set cannot be read");
        return;
    }
    const std::vector<std::string> vNames = sAllNames();
    std::vector<const ANIMDATA_RECORD*> vRecords;
    for (const std::string& sName : vNames) {
        vRecords.push_back(DataTablesFindAnimData(sName.c_str()));
    }
    size_t n = 0;
    for (auto _ : state) {
        char szSought[ANIMDATA_NAME_SIZE] = {};
        std::memcpy(szSought, vNames[n].data(), vNames[n].size());
        const ANIMDATA_RECORD* ptFound = nullptr;
        for (const ANIMDATA_RECORD* ptRecord : vRecords) {
            if (std::memcmp(ptRecord->szName, szSought, ANIMDATA_NAME_SIZE) == 0) {
                ptFound = ptRecord;
                break;
            }
        }
        benchmark::DoNotOptimize(ptFound);
        n = (n + 7919) % vNames.size();
    }
}
BENCHMARK(BM_AnimDataLinearScan);

}  // namespace
