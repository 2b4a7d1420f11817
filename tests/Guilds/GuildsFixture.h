/*
 * A guild from its own pool with its two inventories, freed at the end
 * with the pool checked empty; and the wire forms the tests
 * build by hand: received save records with their optional parts, rosters,
 * chunked deliveries, and a snapshot of everything a guild holds, to show
 * that a refused input changed nothing.
 */
#ifndef QUORL_TESTS_GUILDS_GUILDSFIXTURE_H
#define QUORL_TESTS_GUILDS_GUILDSFIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Guilds/Guilds.h"
#include "support/TestHost.h"

namespace guildstest {

constexpr const char* kGuildsSource = "Guilds";

using Bytes = std::vector<uint8_t>;

void PutWord(Bytes& v, size_t nAt, uint16_t w);
void PutDword(Bytes& v, size_t nAt, uint32_t dw);
void PutQword(Bytes& v, size_t nAt, uint64_t qw);
uint16_t GetWord(const Bytes& v, size_t nAt);
uint32_t GetDword(const Bytes& v, size_t nAt);
uint64_t GetQword(const Bytes& v, size_t nAt);

/* The 541 bytes of a save record whose every field holds something (texts
 * with bytes after their NUL, flags 0x10 and 0x40 clear), seeded by n. */
Bytes SaveRecord(uint8_t n = 1);
/* A block of nRecords 25-byte records (count first). */
Bytes Block(uint16_t nRecords, uint8_t bFill);
/* A post part: its 16-bit length, then the bytes. */
Bytes PostPart(const Bytes& vPosts);
/* Posts as the buffer holds them. */
Bytes Posts(const std::vector<std::pair<uint8_t, std::string>>& vPosts);
Bytes Join(const std::vector<Bytes>& vParts);

struct RosterEntry {
    std::string sName;
    uint8_t bId;
    uint8_t bInfo;
    uint16_t wInfo;
    uint16_t wFlags;
    uint32_t dwContribution;
};
/* A roster record as the packer writes it (names through the text packer). */
Bytes Roster(const std::vector<RosterEntry>& vEntries);

/* Hands the bytes over in chunks of nChunk, each in a block of its own
 * exact size; returns each call's result. */
std::vector<int32_t> Deliver(int32_t (*pfnReceive)(GUILD_STRUCT*, uint32_t, uint16_t, uint16_t, uint16_t, const uint8_t*),
                             GUILD_STRUCT* ptGuild, const Bytes& v, size_t nChunk);

/* Everything a guild holds, for comparing before and after. */
struct Snapshot {
    Bytes vPacked;
    Bytes vRoster;
    Bytes vPosts;
    Bytes vBlock1;
    Bytes vBlock2;
    uint32_t bLoaded;
    uint16_t wPostTotal;
    uint16_t wPostFill;
    uint16_t wSaveDataFill, wSaveDataTotal, wRosterFill, wRosterTotal;
    bool operator==(const Snapshot&) const = default;
};
Snapshot Snap(GUILD_STRUCT* ptGuild);

class GuildFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    GUILD_STRUCT* G() { return m_ptGuild; }
    /* Fills the guild: a received save record with both blocks and posts,
     * and a roster of three members. */
    void Fill();

    quorltest::ScopedPool m_tPool{"guilds"};
    GUILD_STRUCT* m_ptGuild = nullptr;
};

}  // namespace guildstest

#endif
