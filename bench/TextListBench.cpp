/*
 * Unpacking 100,000 text-list messages of 1 to 8 entries into a list and
 * packing the list again, against copying each message's 34 bytes.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "RANDOM/Random.h"
#include "Text/Text.h"

namespace {

// Times unpacking and repacking a list for each of 100,000 generated messages, and as a baseline a
// plain copy of the same messages. Both benchmarks get their input from sMessages, which starts
// from a fixed seed, so they work on identical bytes. The input is made and the output allocated
// before the timed loop, so only the per-message work is measured.
constexpr int NUM_MESSAGES = 100000;

std::vector<TEXTLISTMSG_STRUCT> sMessages() {
    std::vector<TEXTLISTMSG_STRUCT> v(NUM_MESSAGES);
    SEED_STRUCT tSeed;
    RandomInitSeed(&tSeed, 11);
    for (TEXTLISTMSG_STRUCT& t : v) {
        // Entries past bCount stay zero, so the baseline copies defined bytes for short messages
        // too.
        std::memset(&t, 0, sizeof(t));
        t.bCount = static_cast<uint8_t>(1 + RandomNumber(&tSeed, MAX_TEXT_LIST_NODES));
        for (int i = 0; i < t.bCount; ++i) {
            const uint32_t dwId = RandomNumber(&tSeed, 0x10000);
            t.atEntries[i].bType = static_cast<uint8_t>(RandomNumber(&tSeed, 3));
            // The id is stored low byte first: 0x1234 becomes 0x34, then 0x12.
            t.atEntries[i].abId[0] = static_cast<uint8_t>(dwId);
            t.atEntries[i].abId[1] = static_cast<uint8_t>(dwId >> 8);
        }
    }
    return v;
}

void BM_TextListUnpackAndPack(benchmark::State& tState) {
    HMEMPOOL hPool = TovikPoolCreate("text bench");
    TEXTLIST_STRUCT* pList = TextAllocList(hPool);
    const std::vector<TEXTLISTMSG_STRUCT> vIn = sMessages();
    std::vector<TEXTLISTMSG_STRUCT> vOut(NUM_MESSAGES);
    for (auto _ : tState) {
        for (int i = 0; i < NUM_MESSAGES; ++i) {
            TextUnpackList(pList, &vIn[static_cast<size_t>(i)]);
            TextPackList(pList, &vOut[static_cast<size_t>(i)]);
        }
        benchmark::DoNotOptimize(vOut.data());
        // Makes the compiler treat the output as read, so the packing cannot be dropped as dead
        // stores.
        benchmark::ClobberMemory();
    }
    tState.SetItemsProcessed(tState.iterations() * NUM_MESSAGES);
    // The list came from hPool, so it is freed before the pool is destroyed.
    TextFreeList(pList);
    TovikPoolDestroy(hPool);
}
BENCHMARK(BM_TextListUnpackAndPack)->Unit(benchmark::kMillisecond);

void BM_PlainCopyTextListMessages(benchmark::State& tState) {
    const std::vector<TEXTLISTMSG_STRUCT> vIn = sMessages();
    std::vector<TEXTLISTMSG_STRUCT> vOut(NUM_MESSAGES);
    for (auto _ : tState) {
        for (int i = 0; i < NUM_MESSAGES; ++i) {
            std::memcpy(&vOut[static_cast<size_t>(i)], &vIn[static_cast<size_t>(i)], TEXT_LIST_MSG_SIZE);
            benchmark::DoNotOptimize(&vOut[static_cast<size_t>(i)]);
        }
        benchmark::ClobberMemory();
    }
    tState.SetItemsProcessed(tState.iterations() * NUM_MESSAGES);
}
BENCHMARK(BM_PlainCopyTextListMessages)->Unit(benchmark::kMillisecond);

}  // namespace
