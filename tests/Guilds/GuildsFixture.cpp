/*
 * Builds the byte images a guild is fed with and reads a guild back for comparison. Fields go in
 * little-endian at fixed offsets, and the finished parts are joined into one buffer. That buffer
 * is handed to a receive function piece by piece, each call carrying its offset and the total
 * size. The fixture makes one guild per test in a pool it owns; a test that frees the guild itself
 * must null the pointer before teardown.
 */
#include "GuildsFixture.h"

#include <algorithm>
#include <cstring>
#include <memory>


namespace guildstest {

// The low byte goes first, so 0x0300 is stored as 00 03. The vector must already reach past nAt +
// 1, since nothing is checked or grown here.
void PutWord(Bytes& v, size_t nAt, uint16_t w) {
    v[nAt] = static_cast<uint8_t>(w);
    v[nAt + 1] = static_cast<uint8_t>(w >> 8);
}

void PutDword(Bytes& v, size_t nAt, uint32_t dw) {
    for (int i = 0; i < 4; ++i) {
        v[nAt + i] = static_cast<uint8_t>(dw >> (8 * i));
    }
}

void PutQword(Bytes& v, size_t nAt, uint64_t qw) {
    PutDword(v, nAt, static_cast<uint32_t>(qw));
    PutDword(v, nAt + 4, static_cast<uint32_t>(qw >> 32));
}

uint16_t GetWord(const Bytes& v, size_t nAt) { return static_cast<uint16_t>(v[nAt] | (v[nAt + 1] << 8)); }

uint32_t GetDword(const Bytes& v, size_t nAt) {
    return static_cast<uint32_t>(GetWord(v, nAt)) | (static_cast<uint32_t>(GetWord(v, nAt + 2)) << 16);
}

// The upper half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
uint64_t GetQword(const Bytes& v, size_t nAt) {
    return GetDword(v, nAt) | (static_cast<uint64_t>(GetDword(v, nAt + 4)) << 32);
}

// Offsets run without gaps: the name has 13 to 39, text 1 has 40 to 257, text 2 has 258 to 513,
// and the last quadword ends at 541. A three-digit n still fits, as "Guild number 255" with its
// NUL takes 17 bytes.
Bytes SaveRecord(uint8_t n) {
    Bytes v(GUILD_SAVE_RECORD_SIZE, 0);
    PutWord(v, 0, GUILD_SAVE_RECORD_SIZE);
    PutWord(v, 2, 666);
    PutWord(v, 4, 666);
    PutDword(v, 6, 1);
    std::memcpy(&v[10], "TAG", 3);
    const std::string sName = "Guild number " + std::to_string(n);
    std::memcpy(&v[13], sName.c_str(), sName.size() + 1);
    v[13 + 26] = 'z'; /* a byte after the name's NUL, as a full-width copy keeps it */
    for (size_t i = 0; i < 218; ++i) {
        v[40 + i] = static_cast<uint8_t>('a' + (i + n) % 26);
    }
    v[40 + 100] = 0;
    // These bytes stay within 0x80 to 0xF7, so text 2 fills its whole width without a NUL.
    for (size_t i = 0; i < 256; ++i) {
        v[258 + i] = static_cast<uint8_t>(0x80 + (i * 3 + n) % 120);
    }
    v[514] = static_cast<uint8_t>(40 + n);
    v[515] = 0xA1;
    v[516] = 0xA2;
    v[517] = n;
    v[518] = 0xEE;
    PutWord(v, 519, static_cast<uint16_t>(0x0300 + n));
    PutDword(v, 521, 0x80000002u | (static_cast<uint32_t>(n) << 8)); /* not 0x10 or 0x40 */
    PutQword(v, 525, 0x0123456789ABCDEFull + n);
    PutQword(v, 533, 0xFEDCBA9876543210ull - n);
    return v;
}

// The fill pattern wraps at 256 and differs from byte to byte, so shifted or swapped records show
// up in a comparison.
Bytes Block(uint16_t nRecords, uint8_t bFill) {
    Bytes v(2 + 25u * nRecords);
    PutWord(v, 0, nRecords);
    for (size_t i = 2; i < v.size(); ++i) {
        v[i] = static_cast<uint8_t>(bFill + i);
    }
    return v;
}

/* Bytes are appended one by one: g++ 12 warns, wrongly, about a range
 * inserted behind a short vector. */
void sAppend(Bytes& v, const Bytes& vMore) {
    v.reserve(v.size() + vMore.size());
    for (uint8_t b : vMore) {
        v.push_back(b);
    }
}

Bytes PostPart(const Bytes& vPosts) {
    Bytes v(2);
    PutWord(v, 0, static_cast<uint16_t>(vPosts.size()));
    sAppend(v, vPosts);
    return v;
}

// Each post costs its text length plus 2, for the id in front and the NUL behind: {1, "first"}
// takes 7 bytes.
Bytes Posts(const std::vector<std::pair<uint8_t, std::string>>& vPosts) {
    Bytes v;
    for (const auto& [bId, sText] : vPosts) {
        v.push_back(bId);
        for (char c : sText) {
            v.push_back(static_cast<uint8_t>(c));
        }
        v.push_back(0);
    }
    return v;
}

Bytes Join(const std::vector<Bytes>& vParts) {
    Bytes v;
    for (const Bytes& vPart : vParts) {
        sAppend(v, vPart);
    }
    return v;
}

// The count is a single byte, so at most 255 entries can be described. Three entries give 3 + 22 *
// 3 = 69 bytes, the value stored in the leading word.
Bytes Roster(const std::vector<RosterEntry>& vEntries) {
    TOVIK_TEXTCODEC_STRUCT tCodec;
    TovikTextCodecInit(&tCodec, 6, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    Bytes v(3 + 22 * vEntries.size());
    PutWord(v, 0, static_cast<uint16_t>(v.size()));
    v[2] = static_cast<uint8_t>(vEntries.size());
    for (size_t k = 0; k < vEntries.size(); ++k) {
        const RosterEntry& t = vEntries[k];
        const size_t nAt = 3 + 22 * k;
        TovikTextPack(&tCodec, t.sName.c_str(), &v[nAt], 12, 0);
        v[nAt + 12] = t.bId;
        v[nAt + 13] = t.bInfo;
        PutWord(v, nAt + 14, t.wInfo);
        PutWord(v, nAt + 16, t.wFlags);
        PutDword(v, nAt + 18, t.dwContribution);
    }
    return v;
}

std::vector<int32_t> Deliver(int32_t (*pfnReceive)(GUILD_STRUCT*, uint32_t, uint16_t, uint16_t, uint16_t, const uint8_t*),
                             GUILD_STRUCT* ptGuild, const Bytes& v, size_t nChunk) {
    std::vector<int32_t> vResults;
    for (size_t nAt = 0; nAt < v.size(); nAt += nChunk) {
        const size_t nSize = std::min(nChunk, v.size() - nAt);
        // With a heap block of exactly nSize bytes, a memory checker can catch a receiver that
        // reads past its chunk.
        auto pbChunk = std::make_unique<uint8_t[]>(nSize);
        std::memcpy(pbChunk.get(), &v[nAt], nSize);
        vResults.push_back(pfnReceive(ptGuild, 0xDEAD, static_cast<uint16_t>(nSize), static_cast<uint16_t>(nAt),
                                      static_cast<uint16_t>(v.size()), pbChunk.get()));
    }
    return vResults;
}

// Roster and posts are read into buffers of the largest size, then cut to the length the call
// returned.
Snapshot Snap(GUILD_STRUCT* ptGuild) {
    Snapshot t{};
    t.vPacked.resize(GUILD_SAVE_RECORD_SIZE);
    GuildPackSaveData(ptGuild, t.vPacked.data(), 0, 0);
    t.vRoster.resize(3 + 22 * 255);
    t.vRoster.resize(GuildPackRoster(ptGuild, t.vRoster.data(), static_cast<int32_t>(t.vRoster.size())));
    t.vPosts.resize(GUILD_POST_BUFFER_SIZE);
    t.vPosts.resize(static_cast<size_t>(GuildCopyPosts(ptGuild, t.vPosts.data())));
    uint8_t* pbBlock = nullptr;
    uint16_t wSize = 0;
    GuildGetBlock1(ptGuild, &pbBlock, &wSize);
    t.vBlock1.assign(pbBlock, pbBlock + wSize);
    GuildGetBlock2(ptGuild, &pbBlock, &wSize);
    t.vBlock2.assign(pbBlock, pbBlock + wSize);
    t.bLoaded = GuildIsLoaded(ptGuild);
    t.wPostTotal = ptGuild->wPostTotal;
    t.wPostFill = ptGuild->wPostFill;
    t.wSaveDataFill = ptGuild->wSaveDataFill;
    t.wSaveDataTotal = ptGuild->wSaveDataTotal;
    t.wRosterFill = ptGuild->wRosterFill;
    t.wRosterTotal = ptGuild->wRosterTotal;
    return t;
}

void GuildFixture::SetUp() {
    m_ptGuild = GuildAlloc(m_tPool.Get());
    ASSERT_NE(m_ptGuild, nullptr);
}

void GuildFixture::TearDown() {
    GuildFree(m_ptGuild);
    EXPECT_EQ(m_tPool.LiveBlocks(), 0u);
}

// The record is 541 + 52 + 27 + 24 = 644 bytes, so it arrives in seven chunks. The 69 roster bytes
// arrive as 40 and 29, which splits the second entry.
void GuildFixture::Fill() {
    const Bytes vRecord = Join({SaveRecord(3), Block(2, 0x10), Block(1, 0x20),
                                PostPart(Posts({{1, "first"}, {2, "second"}, {0xFF, "third"}}))});
    Deliver(GuildReceiveSaveData, m_ptGuild, vRecord, 100);
    Deliver(GuildReceiveRoster, m_ptGuild,
            Roster({{"alpha", 1, 11, 0x1111, 0x0021, 100}, {"Beta", 2, 22, 0x2222, 0x0042, 200},
                    {"GAMMA9", 3, 33, 0x3333, 0x00FF, 300}}),
            40);
}

}  // namespace guildstest
