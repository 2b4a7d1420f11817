/*
 * Packing and unpacking 100,000 item save records, normal and named forms
 * mixed one in eight, each record different, so the cost is the bit
 * buffer's per field and per form. Each against a plain loop over the same
 * records and bytes: the same fields at the same widths, lowest bit first,
 * through a 64-bit accumulator written out a byte at a time.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstddef>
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

/* One field of a form: where it sits in the 72-byte record, how many bytes
 * it takes there, how many bits it packs to, and whether it reads back
 * sign-extended. */
struct PLAIN_FIELD_STRUCT {
    uint32_t nOffset;
    uint32_t nSize;
    uint32_t nBits;
    bool bSigned;
};

#define PLAIN_FIELD(field, bits) \
    {static_cast<uint32_t>(offsetof(ITEMSAVE_STRUCT, field)), sizeof(ITEMSAVE_STRUCT::field), bits, false}

/* The two forms' fields in packing order; a fill is a field of no bytes. */
const std::vector<PLAIN_FIELD_STRUCT>& sNormalFields() {
    static const std::vector<PLAIN_FIELD_STRUCT> s_vFields = {
        PLAIN_FIELD(dwItemFlags, 32), PLAIN_FIELD(bLocation, 5),      PLAIN_FIELD(bNumItemsAttached, 3),
        PLAIN_FIELD(nLevelId, 12),    PLAIN_FIELD(nId, 10),           PLAIN_FIELD(bMode, 3),
        PLAIN_FIELD(bSpecMods, 4),    PLAIN_FIELD(nValue, 20),        PLAIN_FIELD(nDurability, 8),
        PLAIN_FIELD(nMaxDurability, 8), PLAIN_FIELD(nPosX, 5),        PLAIN_FIELD(nPosY, 3),
        {static_cast<uint32_t>(offsetof(ITEMSAVE_STRUCT, nModClass)), 4, 10, true},
        PLAIN_FIELD(dwUnitValue, 32), PLAIN_FIELD(dwHostValue, 32),   PLAIN_FIELD(bPage, 8),
        {0, 0, 5, false}};
    return s_vFields;
}

const std::vector<PLAIN_FIELD_STRUCT>& sNamedFields() {
    static const std::vector<PLAIN_FIELD_STRUCT> s_vFields = [] {
        std::vector<PLAIN_FIELD_STRUCT> v = {
            PLAIN_FIELD(dwItemFlags, 32), PLAIN_FIELD(bLocation, 5), PLAIN_FIELD(nId, 10),
            PLAIN_FIELD(bMode, 3),        PLAIN_FIELD(nPosX, 5),     PLAIN_FIELD(nPosY, 3),
            {static_cast<uint32_t>(offsetof(ITEMSAVE_STRUCT, nModClass)), 4, 10, true},
            PLAIN_FIELD(bPage, 8),        PLAIN_FIELD(bNameByte, 8)};
        for (uint32_t i = 0; i < ITEMSAVE_NAME_SAVED; ++i) {
            v.push_back({static_cast<uint32_t>(offsetof(ITEMSAVE_STRUCT, szPlayerName)) + i, 1, 7, false});
        }
        v.push_back({0, 0, 4, false});
        return v;
    }();
    return s_vFields;
}

#undef PLAIN_FIELD

/* The plain packer: every field's low bits appended to an accumulator,
 * whole bytes written out as they fill. No checks, no clamping. */
void sPlainPack(uint8_t* pOut, const ITEMSAVE_STRUCT* ptRecord) {
    const uint8_t* pRecord = reinterpret_cast<const uint8_t*>(ptRecord);
    const std::vector<PLAIN_FIELD_STRUCT>& vFields =
        ptRecord->dwItemFlags & ITEMFLAG_NAMED_SAVE ? sNamedFields() : sNormalFields();
    uint64_t qwBits = 0;
    uint32_t nHeld = 0;
    for (const PLAIN_FIELD_STRUCT& tField : vFields) {
        uint32_t dwValue = 0;
        std::memcpy(&dwValue, pRecord + tField.nOffset, tField.nSize);
        qwBits |= static_cast<uint64_t>(dwValue & static_cast<uint32_t>((1ull << tField.nBits) - 1)) << nHeld;
        nHeld += tField.nBits;
        for (; nHeld >= 8; nHeld -= 8, qwBits >>= 8) {
            *pOut++ = static_cast<uint8_t>(qwBits);
        }
    }
}

/* The plain reader: the record cleared, then every field's bits taken from
 * the accumulator, refilled a byte at a time. */
void sPlainRead(ITEMSAVE_STRUCT* ptRecord, const uint8_t* pPacked) {
    std::memset(ptRecord, 0, sizeof(*ptRecord));
    uint8_t* pRecord = reinterpret_cast<uint8_t*>(ptRecord);
    uint32_t dwFlags = 0;
    std::memcpy(&dwFlags, pPacked, sizeof(dwFlags));
    const std::vector<PLAIN_FIELD_STRUCT>& vFields =
        dwFlags & ITEMFLAG_NAMED_SAVE ? sNamedFields() : sNormalFields();
    uint64_t qwBits = 0;
    uint32_t nHeld = 0;
    for (const PLAIN_FIELD_STRUCT& tField : vFields) {
        for (; nHeld < tField.nBits; nHeld += 8) {
            qwBits |= static_cast<uint64_t>(*pPacked++) << nHeld;
        }
        uint32_t dwValue = static_cast<uint32_t>(qwBits & ((1ull << tField.nBits) - 1));
        qwBits >>= tField.nBits;
        nHeld -= tField.nBits;
        if (tField.bSigned && (dwValue >> (tField.nBits - 1))) {
            dwValue |= ~static_cast<uint32_t>((1ull << tField.nBits) - 1);
        }
        std::memcpy(pRecord + tField.nOffset, &dwValue, tField.nSize);
    }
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

/* The same records packed by the plain packer into the same bytes: what
 * putting these fields into 200 bits costs without the bit buffer. */
void BM_PlainPackItems(benchmark::State& tState) {
    std::vector<ITEMSAVE_STRUCT> vRecords = sMakeRecords();
    std::vector<uint8_t> vPacked(static_cast<size_t>(NUM_ITEMS) * ITEMSAVE_PACKED_SIZE);
    std::vector<uint8_t> vLibrary(ITEMSAVE_PACKED_SIZE);
    for (int i = 0; i < NUM_ITEMS; ++i) {
        sPlainPack(&vPacked[static_cast<size_t>(i) * ITEMSAVE_PACKED_SIZE], &vRecords[static_cast<size_t>(i)]);
        SaveLoadPackItemSave(vLibrary.data(), &vRecords[static_cast<size_t>(i)], ITEMSAVE_PACKED_SIZE);
        if (std::memcmp(vLibrary.data(), &vPacked[static_cast<size_t>(i) * ITEMSAVE_PACKED_SIZE],
                        ITEMSAVE_PACKED_SIZE) != 0) {
            tState.SkipWithError("the plain packer's bytes differ from the library's");
            return;
        }
    }
    for (auto _ : tState) {
        for (int i = 0; i < NUM_ITEMS; ++i) {
            sPlainPack(&vPacked[static_cast<size_t>(i) * ITEMSAVE_PACKED_SIZE], &vRecords[static_cast<size_t>(i)]);
        }
        benchmark::DoNotOptimize(vPacked.data());
        benchmark::ClobberMemory();
    }
    tState.SetItemsProcessed(tState.iterations() * NUM_ITEMS);
}
BENCHMARK(BM_PlainPackItems)->Unit(benchmark::kMillisecond);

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

/* The same packed bytes read back by the plain reader into the same
 * records. */
void BM_PlainUnpackItems(benchmark::State& tState) {
    std::vector<ITEMSAVE_STRUCT> vRecords = sMakeRecords();
    std::vector<uint8_t> vPacked(static_cast<size_t>(NUM_ITEMS) * ITEMSAVE_PACKED_SIZE);
    for (int i = 0; i < NUM_ITEMS; ++i) {
        SaveLoadPackItemSave(&vPacked[static_cast<size_t>(i) * ITEMSAVE_PACKED_SIZE],
                             &vRecords[static_cast<size_t>(i)], ITEMSAVE_PACKED_SIZE);
    }
    std::vector<ITEMSAVE_STRUCT> vRead(NUM_ITEMS);
    for (int i = 0; i < NUM_ITEMS; ++i) {
        ITEMSAVE_STRUCT tLibrary;
        SaveLoadReadItem(&tLibrary, &vPacked[static_cast<size_t>(i) * ITEMSAVE_PACKED_SIZE]);
        sPlainRead(&vRead[static_cast<size_t>(i)], &vPacked[static_cast<size_t>(i) * ITEMSAVE_PACKED_SIZE]);
        /* The library stops a name at its first zero and gives the named
         * form level 1; the plain reader reads all sixteen characters. */
        if (!(tLibrary.dwItemFlags & ITEMFLAG_NAMED_SAVE) &&
            std::memcmp(&tLibrary, &vRead[static_cast<size_t>(i)], sizeof(tLibrary)) != 0) {
            tState.SkipWithError("the plain reader's records differ from the library's");
            return;
        }
    }
    for (auto _ : tState) {
        for (int i = 0; i < NUM_ITEMS; ++i) {
            sPlainRead(&vRead[static_cast<size_t>(i)], &vPacked[static_cast<size_t>(i) * ITEMSAVE_PACKED_SIZE]);
        }
        benchmark::DoNotOptimize(vRead.data());
        benchmark::ClobberMemory();
    }
    tState.SetItemsProcessed(tState.iterations() * NUM_ITEMS);
}
BENCHMARK(BM_PlainUnpackItems)->Unit(benchmark::kMillisecond);

}  // namespace
