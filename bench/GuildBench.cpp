/*
 * Receiving a guild save record with both blocks and a post part in
 * 100-byte chunks and packing its 541 bytes back, against copying the same
 * bytes in the same chunks into a buffer and the 541 bytes out of it.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Guilds/Guilds.h"
#include "Guilds/GuildsParts.h"

namespace {

constexpr size_t CHUNK = 100;

/* The benchmark's guilds hold no inventories: the inventory is not part of
 * the library yet, and packing here writes no items. */
INVENTORY_STRUCT* sNoInventory(HMEMPOOL, uint32_t, uint32_t, int32_t, int32_t) { return nullptr; }
void sFreeNoInventory(INVENTORY_STRUCT*) {}
constexpr GUILDS_PARTS_STRUCT sgtNoInventories = {sNoInventory, sFreeNoInventory};

void sPutWord(std::vector<uint8_t>& v, size_t nAt, uint16_t w) {
    v[nAt] = static_cast<uint8_t>(w);
    v[nAt + 1] = static_cast<uint8_t>(w >> 8);
}

/* 541 bytes of fields, a block of 10 records, one of 5, and 30 posts of
 * 28 characters: 1,822 bytes. */
std::vector<uint8_t> sRecord() {
    std::vector<uint8_t> v(GUILD_SAVE_RECORD_SIZE, 0);
    for (size_t i = 10; i < v.size(); ++i) {
        v[i] = static_cast<uint8_t>('a' + i % 26);
    }
    for (uint16_t nRecords : {uint16_t{10}, uint16_t{5}}) {
        const size_t nAt = v.size();
        v.resize(nAt + 2 + GUILD_BLOCK_RECORD_SIZE * nRecords, 0x5A);
        sPutWord(v, nAt, nRecords);
    }
    std::vector<uint8_t> vPosts;
    for (int i = 0; i < 30; ++i) {
        vPosts.push_back(static_cast<uint8_t>(1 + i % 3));
        const std::string sText = "post number " + std::to_string(i) + " of the guild";
        for (char c : sText.substr(0, 28)) {
            vPosts.push_back(static_cast<uint8_t>(c));
        }
        vPosts.push_back(0);
    }
    const size_t nAt = v.size();
    v.resize(nAt + 2);
    sPutWord(v, nAt, static_cast<uint16_t>(vPosts.size()));
    for (uint8_t b : vPosts) {
        v.push_back(b);
    }
    sPutWord(v, 0, static_cast<uint16_t>(v.size()));
    return v;
}

void BM_GuildReceiveAndPack(benchmark::State& tState) {
    GuildsPartsSetForTesting(&sgtNoInventories);
    HMEMPOOL hPool = TovikPoolCreate("guild bench");
    GUILD_STRUCT* hGuild = GuildAlloc(hPool);
    const std::vector<uint8_t> vRecord = sRecord();
    const uint16_t wTotal = static_cast<uint16_t>(vRecord.size());
    std::vector<uint8_t> vPacked(GUILD_SAVE_RECORD_SIZE);
    for (auto _ : tState) {
        for (size_t nAt = 0; nAt < vRecord.size(); nAt += CHUNK) {
            const size_t nSize = vRecord.size() - nAt < CHUNK ? vRecord.size() - nAt : CHUNK;
            GuildReceiveSaveData(hGuild, 0, static_cast<uint16_t>(nSize), static_cast<uint16_t>(nAt), wTotal,
                                 &vRecord[nAt]);
        }
        GuildPackSaveData(hGuild, vPacked.data(), 0, 0);
        benchmark::DoNotOptimize(vPacked.data());
        benchmark::ClobberMemory();
    }
    /* the fields up to the flags, which receiving changes */
    if (hGuild->nGuildPostCursor == 0 || std::memcmp(vPacked.data() + 10, vRecord.data() + 10, 511) != 0) {
        tState.SkipWithError("the record was not taken");
    }
    tState.SetBytesProcessed(tState.iterations() * static_cast<int64_t>(vRecord.size()));
    GuildFree(hGuild);
    TovikPoolDestroy(hPool);
    GuildsPartsSetForTesting(nullptr);
}
BENCHMARK(BM_GuildReceiveAndPack);

/* The same chunks copied into a buffer allocated per record, and the 541
 * bytes copied out: what moving these bytes costs without the guild. */
void BM_PlainCopyGuildRecord(benchmark::State& tState) {
    const std::vector<uint8_t> vRecord = sRecord();
    std::vector<uint8_t> vPacked(GUILD_SAVE_RECORD_SIZE);
    for (auto _ : tState) {
        std::vector<uint8_t> vBuffer(vRecord.size());
        for (size_t nAt = 0; nAt < vRecord.size(); nAt += CHUNK) {
            const size_t nSize = vRecord.size() - nAt < CHUNK ? vRecord.size() - nAt : CHUNK;
            std::memcpy(vBuffer.data() + nAt, &vRecord[nAt], nSize);
        }
        std::memcpy(vPacked.data(), vBuffer.data(), GUILD_SAVE_RECORD_SIZE);
        benchmark::DoNotOptimize(vPacked.data());
        benchmark::ClobberMemory();
    }
    tState.SetBytesProcessed(tState.iterations() * static_cast<int64_t>(vRecord.size()));
}
BENCHMARK(BM_PlainCopyGuildRecord);

}  // namespace
