/*
 * The guild's readers of outside bytes: the save record and the roster
 * received in chunks (GuildReceiveSaveData, GuildReceiveRoster) and the
 * post buffer received in chunks (GuildReceivePosts).
 *
 * Input: a selector byte (low two bits: 0 save record, 1 roster, 2 posts,
 * 3 save record with a restart at offset 0 halfway; bit 2: the guild holds
 * a save record, members and posts before), a chunk size byte (0: one
 * chunk), then the record; its size is the announced total. A roster count
 * above 100 and a post total above 1024 end in the readers' stated checks.
 * Otherwise:
 *  - a refused save record or roster (a result of 0) leaves the guild's
 *    fields, blocks, members and posts as they were;
 *  - the posts in use never pass the buffer, every post reads with a text
 *    of at most 255 characters, and the walk over them ends;
 *  - once no post buffer is being received, posts can be added, the oldest
 *    dropped, without a fatal report;
 *  - a received roster packed, received and packed again gives the same
 *    bytes twice over (its order comes back).
 * The guild's inventories are left out: the fuzz target gives it none.
 */
#include <cstring>
#include <string>
#include <vector>

#include "FuzzHarness.h"
#include "Guilds/Guilds.h"
#include "Guilds/GuildsParts.h"

namespace {

using Bytes = std::vector<uint8_t>;

INVENTORY_STRUCT* sNoInventory(HMEMPOOL, uint32_t, uint32_t, int32_t, int32_t) { return nullptr; }
void sFreeNoInventory(INVENTORY_STRUCT*) {}
constexpr GUILDS_PARTS_STRUCT sgtNoInventories = {sNoInventory, sFreeNoInventory};

GUILD_STRUCT* sgpGuild = nullptr;

void sPutWord(Bytes& v, size_t nAt, uint16_t w) {
    v[nAt] = static_cast<uint8_t>(w);
    v[nAt + 1] = static_cast<uint8_t>(w >> 8);
}

/* A valid save record with both blocks and three posts, and a roster. */
Bytes sSaveRecord() {
    Bytes v(GUILD_SAVE_RECORD_SIZE, 0);
    sPutWord(v, 0, GUILD_SAVE_RECORD_SIZE);
    std::memcpy(&v[10], "FZZ", 3);
    std::memcpy(&v[13], "Fuzz guild", 10);
    v[514] = 2;
    const Bytes vTail = {1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                         0, 0, 15, 0, 1, 'h', 'i', 0, 2, 'y', 'o', 0, 0xFF, 'x', 'y', 'z', 0};
    v.insert(v.end(), vTail.begin(), vTail.end());
    sPutWord(v, 0, static_cast<uint16_t>(v.size()));
    return v;
}

Bytes sRoster() {
    TOVIK_TEXTCODEC_STRUCT tCodec;
    TovikTextCodecInit(&tCodec, 6, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    Bytes v(3 + 2 * 22, 0);
    sPutWord(v, 0, static_cast<uint16_t>(v.size()));
    v[2] = 2;
    TovikTextPack(&tCodec, "Alpha", &v[3], 12, 0);
    v[3 + 12] = 1;
    TovikTextPack(&tCodec, "beta9", &v[3 + 22], 12, 0);
    v[3 + 22 + 12] = 2;
    return v;
}

struct Snapshot {
    Bytes vPacked, vRoster, vPosts, vBlock1, vBlock2;
    bool operator==(const Snapshot&) const = default;
};

Snapshot sSnap() {
    Snapshot t;
    t.vPacked.resize(GUILD_SAVE_RECORD_SIZE);
    GuildPackSaveData(sgpGuild, t.vPacked.data(), 0, 0);
    t.vRoster.resize(3 + 22 * MAX_GUILD_MEMBERS);
    t.vRoster.resize(GuildPackRoster(sgpGuild, t.vRoster.data(), static_cast<int32_t>(t.vRoster.size())));
    t.vPosts.resize(GUILD_POST_BUFFER_SIZE);
    t.vPosts.resize(static_cast<size_t>(GuildCopyPosts(sgpGuild, t.vPosts.data())));
    uint8_t* pbBlock = nullptr;
    uint16_t wSize = 0;
    GuildGetBlock1(sgpGuild, &pbBlock, &wSize);
    t.vBlock1.assign(pbBlock, pbBlock + wSize);
    GuildGetBlock2(sgpGuild, &pbBlock, &wSize);
    t.vBlock2.assign(pbBlock, pbBlock + wSize);
    return t;
}

using RECEIVE = int32_t (*)(GUILD_STRUCT*, uint32_t, uint16_t, uint16_t, uint16_t, const uint8_t*);

/* Every chunk in a block of its own exact size. */
int32_t sDeliver(RECEIVE pfnReceive, const Bytes& v, size_t nChunk, bool bRestart) {
    int32_t nLast = 1;
    bool bRestarted = !bRestart;
    for (size_t nAt = 0; nAt < v.size();) {
        const size_t nSize = std::min(nChunk, v.size() - nAt);
        Bytes vChunk(v.begin() + static_cast<long>(nAt), v.begin() + static_cast<long>(nAt + nSize));
        const Snapshot tBefore = sSnap();
        nLast = pfnReceive(sgpGuild, 0, static_cast<uint16_t>(nSize), static_cast<uint16_t>(nAt),
                           static_cast<uint16_t>(v.size()), vChunk.data());
        if (nLast == 0 && !(sSnap() == tBefore)) {
            fuzzharness::Finding("a refused chunk changed the guild");
        }
        nAt += nSize;
        if (!bRestarted && nAt >= v.size() / 2) {
            bRestarted = true;
            nAt = 0;
        }
    }
    return nLast;
}

void sCheckPosts() {
    if (sgpGuild->nGuildPostCursor < 0 || sgpGuild->nGuildPostCursor > GUILD_POST_BUFFER_SIZE) {
        fuzzharness::Finding("the post cursor is outside the buffer");
    }
    std::vector<char> vName(GUILD_MEMBER_NAME_SIZE), vText(GUILD_POST_MAX_CHARS + 1);
    int nPosts = 0;
    for (int32_t nOffset = GuildGetPost(sgpGuild, 0, vName.data(), vText.data()); nOffset;
         nOffset = GuildGetPost(sgpGuild, nOffset, vName.data(), vText.data())) {
        if (std::strlen(vText.data()) > GUILD_POST_MAX_CHARS || std::strlen(vName.data()) >= GUILD_MEMBER_NAME_SIZE) {
            fuzzharness::Finding("a post reads past its bounds");
        }
        if (++nPosts > GUILD_POST_BUFFER_SIZE) {
            fuzzharness::Finding("the walk over the posts does not end");
        }
    }
    if (sgpGuild->wPostTotal == 0) {
        const std::string sLong(GUILD_POST_MAX_CHARS, 'p');
        for (int i = 0; i < 5; ++i) {
            if (GuildAddPost(sgpGuild, "alpha", sLong.c_str()) != 1) {
                fuzzharness::Finding("a post was refused outside a reception");
            }
        }
    }
}

void sCheckRoster() {
    Bytes vOnce(3 + 22 * MAX_GUILD_MEMBERS);
    vOnce.resize(GuildPackRoster(sgpGuild, vOnce.data(), static_cast<int32_t>(vOnce.size())));
    if (vOnce.empty()) {
        fuzzharness::Finding("a roster of at most 100 members does not pack");
    }
    GuildReceiveRoster(sgpGuild, 0, static_cast<uint16_t>(vOnce.size()), 0, static_cast<uint16_t>(vOnce.size()),
                       vOnce.data());
    Bytes vTwice(vOnce.size());
    GuildPackRoster(sgpGuild, vTwice.data(), static_cast<int32_t>(vTwice.size()));
    GuildReceiveRoster(sgpGuild, 0, static_cast<uint16_t>(vTwice.size()), 0, static_cast<uint16_t>(vTwice.size()),
                       vTwice.data());
    Bytes vThrice(vOnce.size());
    GuildPackRoster(sgpGuild, vThrice.data(), static_cast<int32_t>(vThrice.size()));
    if (vThrice != vOnce) {
        fuzzharness::Finding("a roster received and packed twice changed");
    }
}

void sRun(uint8_t bSelector, size_t nChunk, const Bytes& vRecord) {
    sgpGuild = GuildAlloc(nullptr);
    if (bSelector & 4) {
        sDeliver(GuildReceiveSaveData, sSaveRecord(), 100, false);
        sDeliver(GuildReceiveRoster, sRoster(), 30, false);
    }
    switch (bSelector & 3) {
        case 0:
        case 3:
            sDeliver(GuildReceiveSaveData, vRecord, nChunk, (bSelector & 3) == 3);
            break;
        case 1:
            sDeliver(GuildReceiveRoster, vRecord, nChunk, false);
            break;
        default:
            for (size_t nAt = 0; nAt < vRecord.size(); nAt += nChunk) {
                const size_t nSize = std::min(nChunk, vRecord.size() - nAt);
                Bytes vChunk(vRecord.begin() + static_cast<long>(nAt), vRecord.begin() + static_cast<long>(nAt + nSize));
                GuildReceivePosts(sgpGuild, static_cast<uint16_t>(nSize), static_cast<uint16_t>(nAt),
                                  static_cast<uint16_t>(vRecord.size()), vChunk.data());
            }
            break;
    }
    sCheckPosts();
    sCheckRoster();
    GuildFree(sgpGuild);
    sgpGuild = nullptr;
}

void sWriteSeeds() {
    auto fnSeed = [](const char* szName, uint8_t bSelector, uint8_t bChunk, const Bytes& vRecord) {
        Bytes v = {bSelector, bChunk};
        v.insert(v.end(), vRecord.begin(), vRecord.end());
        fuzzharness::WriteSeed(szName, v);
    };
    fnSeed("save", 0, 100, sSaveRecord());
    fnSeed("save-restart", 7, 100, sSaveRecord());
    fnSeed("roster", 5, 30, sRoster());
    fnSeed("posts", 6, 7, {1, 'a', 'b', 0, 2, 0, 0xFF, 'c', 0});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*pnArgc*/, char*** /*ppszArgv*/) {
    fuzzharness::Init();
    GuildsPartsSetForTesting(&sgtNoInventories);
    if (fuzzharness::SeedMode()) {
        sWriteSeeds();
        fuzzharness::FinishSeeds();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t nSize) {
    if (nSize < 3 || nSize - 2 > 0xFFFF) {
        return -1;
    }
    const Bytes vRecord(pbData + 2, pbData + nSize);
    const size_t nChunk = pbData[1] ? pbData[1] : vRecord.size();
    fuzzharness::RunInput([&] { sRun(pbData[0], nChunk, vRecord); }, [] { sgpGuild = nullptr; });
    return 0;
}
