/*
 * Packing and unpacking 100,000 item save records, normal and named forms
 * mixed one in eight, each record different, so the cost is the bit
 * buffer's per field and per form.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ITEMS/Items.h"
#include "ITEMS/SaveLoad.h"
#include "RANDOM/Random.h"

namespace {

constexpr int NUM_ITEMS = 100000;

std::vector<ITEMSAVE_STRUCT> sMakeRecords() {
    std::vector<ITEMSAVE_STRUCT> vRecords(NUM_ITEMS);
    SEED_STRUCT tSeed;
    RandomInitSeed(&tSeed, 7);
    for (int i = 0; i < NUM_ITEMS; ++i) {
        ITEMSAVE_STRUCT& t = vRecords[static_cast<size_t>(i)];
        std::memset(&t, 0, sizeof(t));
        t.dwItemFlags = RandomNext(&tSeed) & ~ITEMFLAG_NAMED_SAVE;
        if (i % 8 == 0) {
            t.dwItemFlags |= ITEMFLAG_NAMED_SAVE;
            std::memcpy(t.szPlayerName, "Bench Owner", 12);
        }
        t.bLocation = static_cast<uint8_t>(RandomNumber(&tSeed, 32));
        t.bNumItemsAttached = static_cast<uint8_t>(RandomNumber(&tSeed, 8));
        t.nLevelId = static_cast<int32_t>(RandomNumber(&tSeed, 4096));
        t.nId = static_cast<int32_t>(RandomNumber(&tSeed, 1024));
        t.bMode = static_cast<uint8_t>(RandomNumber(&tSeed, 8));
        t.bSpecMods = static_cast<uint8_t>(RandomNumber(&tSeed, 16));
        t.nValue = static_cast<int32_t>(RandomNumber(&tSeed, 1 << 20));
        t.nDurability = static_cast<int32_t>(RandomNumber(&tSeed, 256));
        t.nMaxDurability = static_cast<int32_t>(RandomNumber(&tSeed, 256));
        t.nPosX = static_cast<int32_t>(RandomNumber(&tSeed, 10));
        t.nPosY = static_cast<int32_t>(RandomNumber(&tSeed, 8));
        t.nModClass = static_cast<int32_t>(RandomNumber(&tSeed, 1024)) - 512;
        t.dwUnitValue = RandomNext(&tSeed);
        t.dwHostValue = RandomNext(&tSeed);
        t.bPage = static_cast<uint8_t>(RandomNumber(&tSeed, 4));
    }
    return vRecords;
}

void BM_PackItems(benchmark::State& tState) {
    std::vector<ITEMSAVE_STRUCT> vRecords = sMakeRecords();
    std::vector<uint8_t> vPacked(static_cast<size_t>(NUM_ITEMS) * ITEMSAVE_PACKED_SIZE);
    for (auto _ : tState) {
        for (int i = 0; i < NUM_ITEMS; ++i) {
            SaveLoadPackItemSave(&vPacked[static_cast<size_t>(i) * ITEMSAVE_PACKED_SIZE],
                                 &vRecords[static_cast<size_t>(i)], ITEMSAVE_PACKED_SIZE);
        }
        benchmark::DoNotOptimize(vPacked.data());
        benchmark::ClobberMemory();
    }
    tState.SetItemsProcessed(tState.iterations() * NUM_ITEMS);
}
BENCHMARK(BM_PackItems)->Unit(benchmark::kMillisecond);

void BM_UnpackItems(benchmark::State& tState) {
    std::vector<ITEMSAVE_STRUCT> vRecords = sMakeRecords();
    std::vector<uint8_t> vPacked(static_cast<size_t>(NUM_ITEMS) * ITEMSAVE_PACKED_SIZE);
    for (int i = 0; i < NUM_ITEMS; ++i) {
        SaveLoadPackItemSave(&vPacked[static_cast<size_t>(i) * ITEMSAVE_PACKED_SIZE],
                             &vRecords[static_cast<size_t>(i)], ITEMSAVE_PACKED_SIZE);
    }
    std::vector<ITEMSAVE_STRUCT> vRead(NUM_ITEMS);
    for (auto _ : tState) {
        for (int i = 0; i < NUM_ITEMS; ++i) {
            SaveLoadReadItem(&vRead[static_cast<size_t>(i)], &vPacked[static_cast<size_t>(i) * ITEMSAVE_PACKED_SIZE]);
        }
        benchmark::DoNotOptimize(vRead.data());
        benchmark::ClobberMemory();
    }
    tState.SetItemsProcessed(tState.iterations() * NUM_ITEMS);
}
BENCHMARK(BM_UnpackItems)->Unit(benchmark::kMillisecond);

}  // namespace
