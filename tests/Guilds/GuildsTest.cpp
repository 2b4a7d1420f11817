/* The guild record: its creation and release with the inventories, the
 * setters and the changed flag, points, level and amount at their limits,
 * members by name in either letter case, posts with the drop of the
 * oldest, the fatal checks and the exports by ordinal. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Exports/Exports.h"
#include "GuildsFixture.h"
#include "Guilds/GuildsParts.h"
#include "INVENTORY/Inventory.h"
#include "UNITS/Units.h"

namespace guildstest {
namespace {

using Guild = GuildFixture;
using GuildDeathTest = GuildFixture;

// Walks the posts by feeding each returned offset into the next call. A result of 0 can only mean
// the end, because the offset after a post is at least 2.
std::vector<std::pair<std::string, std::string>> ReadPosts(GUILD_STRUCT* ptGuild) {
    std::vector<std::pair<std::string, std::string>> v;
    auto szName = std::make_unique<char[]>(GUILD_MEMBER_NAME_SIZE);
    auto szText = std::make_unique<char[]>(GUILD_POST_MAX_CHARS + 1);
    for (int32_t nOffset = 0;;) {
        const int32_t nNext = GuildGetPost(ptGuild, nOffset, szName.get(), szText.get());
        if (nNext == 0) {
            break;
        }
        v.emplace_back(szName.get(), szText.get());
        nOffset = nNext;
    }
    return v;
}

// Checks a new guild's starting state, then frees one that holds as much as possible and expects
// an empty pool.
TEST_F(Guild, AllocMakesBothInventoriesAndFreeReleasesEverything) {
    for (int i = 0; i < 2; ++i) {
        const INVENTORY_STRUCT* ptInventory = i == 0 ? GuildGetInventory1(G()) : GuildGetInventory2(G());
        ASSERT_NE(ptInventory, nullptr);
        EXPECT_EQ(ptInventory->hMemPool, m_tPool.Get());
        EXPECT_EQ(ptInventory->dwOwnerId, 0u);
        EXPECT_EQ(ptInventory->eOwnerType, static_cast<uint32_t>(UNIT_OBJECT));
        EXPECT_EQ(ptInventory->nOwnerClass, i == 0 ? 338 : 339);
        EXPECT_NE(ptInventory->ptLocInfo, nullptr) << "with a location block";
    }
    EXPECT_NE(GuildGetInventory1(G()), nullptr);
    EXPECT_NE(GuildGetInventory2(G()), GuildGetInventory1(G()));
    EXPECT_EQ(GuildGetInventory1Value(G()), 0xFFFFFFFFu);
    EXPECT_EQ(GuildGetInventory2Value(G()), 0xFFFFFFFFu);
    EXPECT_EQ(GuildGetThirdValue(G()), 0xFFFFFFFFu);
    EXPECT_EQ(GuildIsLoaded(G()), 0u);
    EXPECT_STREQ(GuildGetName(G()), "");
    EXPECT_EQ(GuildGetFlags(G()), 0u);
    EXPECT_EQ(GuildGetNextMember(G(), nullptr), nullptr);
    // Both outputs start with values that are wrong for an empty guild, so null and 0 prove that
    // the call wrote them.
    uint8_t* pbBlock = reinterpret_cast<uint8_t*>(1);
    uint16_t wSize = 9;
    GuildGetBlock1(G(), &pbBlock, &wSize);
    EXPECT_EQ(pbBlock, nullptr);
    EXPECT_EQ(wSize, 0);
    /* everything at once: members, blocks, posts, a reception in progress */
    Fill();
    // Only 10 of the announced 600 bytes arrive, which leaves the reception unfinished when the
    // guild is freed.
    GuildReceiveSaveData(G(), 0, 10, 0, 600, SaveRecord().data());
    GuildFree(G());
    // Without this, TearDown would free the same guild a second time.
    m_ptGuild = nullptr;
    EXPECT_EQ(m_tPool.LiveBlocks(), 0u) << "the inventories and their location blocks too";
    GuildFree(nullptr);
}

TEST_F(Guild, AllocWithoutMemoryGivesNull) {
    TovikFailAllocations(0, 1);
    // The count covers the fixture's own guild, which is already alive, so the check compares
    // against it and not against zero.
    const uint32_t nBlocks = m_tPool.LiveBlocks();
    EXPECT_EQ(GuildAlloc(m_tPool.Get()), nullptr);
    EXPECT_EQ(m_tPool.LiveBlocks(), nBlocks) << "no inventory was made for it";
}

/* Every setter the interface marks as changed raises 0x10; the values
 * beside the inventories do not. */
TEST_F(Guild, SettersAndTheChangedFlag) {
    // The buffer has no NUL and is as long as the wider text. A setter that looked for a
    // terminator would run past its end.
    const std::vector<char> vText(GUILD_TEXT2_CHARS, 'x');
    // dwFlags holds the bits a setter must add to the preset ones, with 0 for a setter that leaves
    // the flags alone.
    struct Case {
        const char* szName;
        std::function<void(GUILD_STRUCT*)> fnSet;
        uint32_t dwFlags;
    };
    const Case atCases[] = {
        {"text 1", [&](GUILD_STRUCT* p) { GuildSetText1(p, vText.data()); }, 0x10},
        {"text 2", [&](GUILD_STRUCT* p) { GuildSetText2(p, vText.data()); }, 0x10},
        {"triple", [](GUILD_STRUCT* p) { GuildSetTriple(p, 1, 2, 3); }, 0x50},
        {"points", [](GUILD_STRUCT* p) { GuildSetPoints(p, 5); }, 0x10},
        {"add points", [](GUILD_STRUCT* p) { GuildAddPoints(p, "nobody", 5); }, 0x12},
        {"amount", [](GUILD_STRUCT* p) { GuildSetAmount(p, 5); }, 0x10},
        {"add amount", [](GUILD_STRUCT* p) { GuildAddAmount(p, 5); }, 0x10},
        {"take amount", [](GUILD_STRUCT* p) { GuildTakeAmount(p, 5); }, 0x10},
        {"post", [](GUILD_STRUCT* p) { GuildAddPost(p, "nobody", "hi"); }, 0x10},
        {"flag 10", [](GUILD_STRUCT* p) { GuildSetFlag10(p, 7); }, 0x10},
        {"flag 40", [](GUILD_STRUCT* p) { GuildSetFlag40(p, -1); }, 0x50},
        {"inventory 1 value", [](GUILD_STRUCT* p) { GuildSetInventory1Value(p, 5); }, 0},
        {"inventory 2 value", [](GUILD_STRUCT* p) { GuildSetInventory2Value(p, 5); }, 0},
        {"third value", [](GUILD_STRUCT* p) { GuildSetThirdValue(p, 5); }, 0},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(t.szName);
        // Presetting only the top bit removes what the case before left behind and shows that a
        // setter keeps bits it does not own.
        G()->dwFlags = 0x80000000u;
        t.fnSet(G());
        EXPECT_EQ(GuildGetFlags(G()), 0x80000000u | t.dwFlags);
    }
    // Raising flag 40 also raises 0x10, so both tests answer here, each with its masked bit and
    // not with 1. Clearing flag 10 then leaves 0x40 standing.
    GuildSetFlag40(G(), 1);
    EXPECT_EQ(GuildTestFlag10(G()), 0x10u);
    EXPECT_EQ(GuildTestFlag40(G()), 0x40u);
    GuildSetFlag10(G(), 0);
    EXPECT_EQ(GuildGetFlags(G()), 0x80000040u);
    GuildSetFlag40(G(), 1);
    // Lowering flag 40 takes 0x10 down with it: 0x80000050 becomes 0x80000000, although flag 10
    // was not cleared separately.
    GuildSetFlag40(G(), 0);
    EXPECT_EQ(GuildGetFlags(G()), 0x80000000u);
    // Three different numbers reveal a setter or getter that reaches a neighbouring value.
    GuildSetInventory1Value(G(), 11);
    GuildSetInventory2Value(G(), 22);
    GuildSetThirdValue(G(), 33);
    EXPECT_EQ(GuildGetInventory1Value(G()), 11u);
    EXPECT_EQ(GuildGetInventory2Value(G()), 22u);
    EXPECT_EQ(GuildGetThirdValue(G()), 33u);
    /* a text is its buffer's first bytes and a NUL */
    std::vector<char> vLong(300, 'y');
    GuildSetText1(G(), vLong.data());
    EXPECT_EQ(std::strlen(GuildGetText1(G())), 218u);
    GuildSetText2(G(), vLong.data());
    EXPECT_EQ(std::strlen(GuildGetText2(G())), 256u);
}

// The limits differ by field: guild points and the amount wrap around in 64 bits, while a member's
// contribution stops at 0xFFFFFFFF.
TEST_F(Guild, PointsAmountsAndLevelAtTheirLimits) {
    Fill(); /* alpha 100, Beta 200, GAMMA9 300 */
    const uint16_t wLevel = GuildGetLevel(G());
    G()->dwFlags = 0;
    GuildSetPoints(G(), 0xFFFFFFFFFFFFFFF0ull);
    // No member matches, so the result is the number of points passed in; the guild total still
    // takes them. 0xFFFFFFFFFFFFFFF0 + 0x20 wraps to 0x10.
    EXPECT_EQ(GuildAddPoints(G(), "no such member", 0x20), 0x20u);
    EXPECT_EQ(GuildGetPoints(G()), 0x10u) << "64-bit unsigned";
    EXPECT_EQ(GuildGetFlags(G()), 0x12u);
    EXPECT_EQ(GuildGetLevel(G()), wLevel) << "the zero table never moves the level";
    EXPECT_EQ(GuildGetNextThreshold(G()), 0u);
    GUILDMEMBER_STRUCT* hBeta = GuildFindMember(G(), "beta");
    ASSERT_NE(hBeta, nullptr);
    // Sixteen below the 32-bit limit, adding 0x20 would wrap to 0x10; the expected result is the
    // limit instead, and a further addition stays there.
    hBeta->dwContribution = 0xFFFFFFF0u;
    EXPECT_EQ(GuildAddPoints(G(), "BETA", 0x20), 0xFFFFFFFFu);
    EXPECT_EQ(GuildAddPoints(G(), "Beta", 0xFFFFFFFFu), 0xFFFFFFFFu);
    // For a known member the result is the new contribution, so adding 0 reads it: alpha still has
    // the 100 from the roster.
    EXPECT_EQ(GuildAddPoints(G(), "alphA", 0), 100u);
    // 100 + 0xFFFFFF9B is exactly 0xFFFFFFFF, the largest sum that fits without being capped.
    EXPECT_EQ(GuildAddPoints(G(), "alpha", 0xFFFFFF9Bu), 0xFFFFFFFFu);
    // A null name is accepted and treated like an unknown member.
    EXPECT_EQ(GuildAddPoints(G(), nullptr, 3), 3u);
    for (uint16_t w : {uint16_t{0}, uint16_t{5}, uint16_t{6}, uint16_t{0xFFFF}}) {
        // The field is written directly to reach levels that the points would not produce here;
        // even 0xFFFF must be answered with 0.
        G()->wLevel = w;
        EXPECT_EQ(GuildGetLevelValue(G()), 0u) << w;
    }
    // qwHeld is the amount before the call, nTaken the expected result and qwLeft the remainder.
    // The result is the smaller of held and requested: taking 101 from 100 yields 100 and leaves
    // 0.
    struct TakeCase {
        uint64_t qwHeld;
        uint32_t nTake;
        uint32_t nTaken;
        uint64_t qwLeft;
    };
    // The last two rows need more than 32 bits. If 0x100000000 were cut to its low half, it would
    // read as 0 and nothing could be taken; in full it yields 0xFFFFFFFF and leaves 1.
    const TakeCase atTakes[] = {
        {100, 30, 30, 70},       {100, 100, 100, 0},  {100, 101, 100, 0},        {0, 5, 0, 0},
        {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFF00000000ull},
        {0x100000000ull, 0xFFFFFFFFu, 0xFFFFFFFFu, 1},
    };
    for (const TakeCase& t : atTakes) {
        GuildSetAmount(G(), t.qwHeld);
        EXPECT_EQ(GuildTakeAmount(G(), t.nTake), t.nTaken) << t.qwHeld;
        EXPECT_EQ(GuildGetAmount(G()), t.qwLeft) << t.qwHeld;
    }
    GuildSetAmount(G(), 0xFFFFFFFFFFFFFFFFull);
    // The addition has no cap: the largest 64-bit value plus 2 becomes 1.
    GuildAddAmount(G(), 2);
    EXPECT_EQ(GuildGetAmount(G()), 1u);
}

// Goes from lookup through reading and changing a member to removal. The steps build on each
// other, since GAMMA9 is renamed halfway and must later be removed under its new name.
TEST_F(Guild, MembersByNameInEitherCase) {
    Fill(); /* the list: GAMMA9, Beta, alpha */
    struct FindCase {
        const char* szName;
        const char* szFound; /* null: none */
    };
    // Letter case is ignored but length is not: a shorter name, a longer one, an empty one and one
    // with a trailing space all find nothing.
    const FindCase atFinds[] = {
        {"ALPHA", "alpha"}, {"beta", "Beta"}, {"gamma9", "GAMMA9"}, {"alph", nullptr},
        {"alphas", nullptr}, {"", nullptr},     {"GAMMA9 ", nullptr},
    };
    for (const FindCase& t : atFinds) {
        GUILDMEMBER_STRUCT* h = GuildFindMember(G(), t.szName);
        if (t.szFound) {
            ASSERT_NE(h, nullptr) << t.szName;
            EXPECT_STREQ(h->szName, t.szFound);
        } else {
            EXPECT_EQ(h, nullptr) << t.szName;
        }
    }
    /* walk, info, field 5 */
    GUILDMEMBER_STRUCT* hFirst = GuildGetNextMember(G(), nullptr);
    ASSERT_NE(hFirst, nullptr);
    EXPECT_STREQ(hFirst->szName, "GAMMA9");
    GUILDMEMBERINFO_STRUCT tInfo{};
    GuildGetMemberInfo(hFirst, &tInfo);
    // This compares pointers, not text: the info record borrows the member's own name buffer and
    // must not be used after the member is gone.
    EXPECT_EQ(tInfo.szName, hFirst->szName);
    EXPECT_EQ(tInfo.bId, 3);
    EXPECT_EQ(tInfo.bInfo, 33);
    EXPECT_EQ(tInfo.wInfo, 0x3333);
    EXPECT_EQ(tInfo.wFlags, 0x00FF);
    EXPECT_EQ(tInfo.dwContribution, 300u);
    EXPECT_EQ(GuildGetMemberLow4(hFirst), 0xFu);
    // Field 5 occupies bits 5 to 7 of the flags, so 0x00FF gives 7 while the low four bits give
    // 0xF.
    EXPECT_EQ(GuildGetMemberField5(hFirst), 7u);
    // These values are refused and the flags word stays as it was, including its old field value
    // of 7.
    for (int32_t n : {3, -1, 8}) {
        GuildSetMemberField5(hFirst, n);
        EXPECT_EQ(hFirst->wFlags, 0x00FF) << n;
    }
    // Only bits 5 to 7 are replaced: 0x00FF without them is 0x001F, and 2 << 5 adds 0x0040, giving
    // 0x005F.
    GuildSetMemberField5(hFirst, 2);
    EXPECT_EQ(hFirst->wFlags, 0x005F);
    GuildSetMemberField5(hFirst, 0);
    EXPECT_EQ(hFirst->wFlags, 0x001F);
    // Bits above the field are masked off, so 0xFFE0 gives 7 and not 0x7FF.
    EXPECT_EQ(GuildGetField5FromWord(0xFFE0), 7u);
    EXPECT_EQ(GuildGetField5FromWord(0x0040), 2u);
    /* the name is taken only up to 14 characters; bId stays */
    GUILDMEMBERINFO_STRUCT tSet = {"fourteenChars1", 99, 1, 2, 3, 4};
    GuildSetMemberInfo(hFirst, &tSet);
    EXPECT_STREQ(hFirst->szName, "fourteenChars1");
    EXPECT_EQ(hFirst->bId, 3);
    EXPECT_EQ(hFirst->bInfo, 1);
    EXPECT_EQ(hFirst->wInfo, 2);
    EXPECT_EQ(hFirst->wFlags, 3);
    EXPECT_EQ(hFirst->dwContribution, 4u);
    // A name of 15 characters is refused without refusing the rest: the old name stays, yet the
    // new contribution of 5 is stored.
    tSet.szName = "fifteenChars12x";
    tSet.dwContribution = 5;
    GuildSetMemberInfo(hFirst, &tSet);
    EXPECT_STREQ(hFirst->szName, "fourteenChars1");
    EXPECT_EQ(hFirst->dwContribution, 5u);
    /* the record read back and handed in again: its name is the member's own */
    GUILDMEMBERINFO_STRUCT tBack{};
    // Here source and destination of the name are the same buffer, so a setter that cleared the
    // name before copying would lose it.
    GuildGetMemberInfo(hFirst, &tBack);
    tBack.wInfo = 7;
    GuildSetMemberInfo(hFirst, &tBack);
    EXPECT_STREQ(hFirst->szName, "fourteenChars1");
    EXPECT_EQ(hFirst->wInfo, 7);
    /* removal matches the whole name */
    GuildRemoveMember(G(), "BET");
    GuildRemoveMember(G(), "betaa");
    EXPECT_NE(GuildFindMember(G(), "beta"), nullptr);
    GuildRemoveMember(G(), "BETA");
    EXPECT_EQ(GuildFindMember(G(), "beta"), nullptr);
    // The number is still 3 with two members left in the list, so GuildGetNumMembers must not be
    // taken for the length of the list.
    EXPECT_EQ(GuildGetNumMembers(G()), 3);
    GuildRemoveMember(G(), "nobody");
    GuildRemoveMember(G(), "FOURTEENCHARS1");
    GuildRemoveMember(G(), "Alpha");
    EXPECT_EQ(GuildGetNextMember(G(), nullptr), nullptr);
}

/* The first 16 characters decide a find and the points; 15 decide a
 * poster. */
TEST_F(Guild, NameWidthsOfTheMatches) {
    Fill();
    GUILDMEMBER_STRUCT* hMember = GuildFindMember(G(), "alpha");
    // The name is written straight into the member because GuildSetMemberInfo takes at most 14
    // characters. With its NUL it needs 16 bytes.
    std::strcpy(hMember->szName, "abcdefghijklmno"); /* 15 characters */
    EXPECT_EQ(GuildFindMember(G(), "ABCDEFGHIJKLMNO"), hMember);
    EXPECT_EQ(GuildFindMember(G(), "ABCDEFGHIJKLMNOP"), nullptr) << "the 16th character differs from the NUL";
    EXPECT_EQ(GuildAddPost(G(), "ABCDEFGHIJKLMNOP", "fifteen decide"), 1);
    EXPECT_EQ(ReadPosts(G()).back(), (std::pair<std::string, std::string>{"abcdefghijklmno", "fifteen decide"}));
}

TEST_F(Guild, PostsTable) {
    Fill(); /* posts of ids 1, 2 and 0xFF; members 1 alpha, 2 Beta, 3 GAMMA9 */
    using Post = std::pair<std::string, std::string>;
    EXPECT_EQ(ReadPosts(G()), (std::vector<Post>{{"alpha", "first"}, {"Beta", "second"}, {"???", "third"}}));
    GuildRemoveMember(G(), "Beta");
    EXPECT_EQ(ReadPosts(G())[1], (Post{"???", "second"})) << "a member who left";
    // The text is cut to 255 characters, while the poster is found in either letter case and shown
    // with the member's own spelling.
    EXPECT_EQ(GuildAddPost(G(), "gamma9", std::string(300, 'p').c_str()), 1);
    const int32_t nBefore = G()->nGuildPostCursor;
    EXPECT_EQ(ReadPosts(G()).back(), (Post{"GAMMA9", std::string(255, 'p')}));
    // An unknown poster and an empty text are both accepted; the post then consists of its id and
    // NUL, which moves the cursor by 2.
    EXPECT_EQ(GuildAddPost(G(), "nobody", ""), 1);
    EXPECT_EQ(G()->nGuildPostCursor, nBefore + 2);
    EXPECT_EQ(ReadPosts(G()).back(), (Post{"???", ""}));
    /* a member without an id posts as 0xFF */
    GuildFindMember(G(), "alpha")->bId = 0;
    GuildAddPost(G(), "alpha", "no id");
    // The post just added takes 7 bytes, an id, five characters and a NUL, so its id lies 7 before
    // the cursor.
    EXPECT_EQ(G()->abPosts[G()->nGuildPostCursor - 7], 0xFF);

    auto szName = std::make_unique<char[]>(GUILD_MEMBER_NAME_SIZE);
    auto szText = std::make_unique<char[]>(GUILD_POST_MAX_CHARS + 1);
    // Offsets 1 and 3 fall inside the first post; the others lie at the cursor, behind it or below
    // zero. Each must give 0 and empty both strings, which is why they are preset to 'x'.
    for (int32_t nOffset : {1, 3, G()->nGuildPostCursor, G()->nGuildPostCursor + 5, -1, -1000}) {
        szName[0] = 'x';
        szText[0] = 'x';
        EXPECT_EQ(GuildGetPost(G(), nOffset, szName.get(), szText.get()), 0) << nOffset;
        EXPECT_EQ(szName[0], 0);
        EXPECT_EQ(szText[0], 0);
    }
    EXPECT_EQ(GuildGetPost(G(), 0, szName.get(), szText.get()), 7) << "offset + 5 characters + 2";
    // The second post starts at 7 and holds "second", so the next one begins at 7 + 6 + 2 = 15.
    EXPECT_EQ(GuildGetPost(G(), 7, szName.get(), szText.get()), 15);
}

/* With 1000 bytes of posts a post of 30 characters first drops as many
 * oldest posts as it takes for the posts to end below 1023. */
TEST_F(Guild, FullBufferDropsTheOldestPosts) {
    Fill();
    // The posts from Fill would upset the byte counts below, so the buffer is emptied first.
    GuildReceivePosts(G(), 0, 0, 0, nullptr); /* empty and idle */
    /* 10 posts of 98 characters (100 bytes each) */
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(GuildAddPost(G(), "alpha", std::string(98, static_cast<char>('a' + i)).c_str()), 1);
    }
    ASSERT_EQ(G()->nGuildPostCursor, 1000);
    // The new post needs 32 bytes and would end at 1032. Dropping the oldest 100 leaves 900, and
    // the post then ends at 932.
    EXPECT_EQ(GuildAddPost(G(), "beta", std::string(30, 'Z').c_str()), 1);
    std::vector<std::pair<std::string, std::string>> vPosts = ReadPosts(G());
    ASSERT_EQ(vPosts.size(), 10u);
    EXPECT_EQ(vPosts.front().second, std::string(98, 'b')) << "only the oldest went";
    EXPECT_EQ(vPosts.back(), (std::pair<std::string, std::string>{"Beta", std::string(30, 'Z')}));
    EXPECT_EQ(G()->nGuildPostCursor, 932);
    /* posts may end at 1023, and the last byte is never used: */
    EXPECT_EQ(GuildAddPost(G(), "beta", std::string(89, 'Y').c_str()), 1);
    EXPECT_EQ(G()->nGuildPostCursor, 1023);
    EXPECT_EQ(ReadPosts(G()).size(), 11u);
    // Even an empty post needs 2 bytes, which no longer fit behind 1023, so one whole post of 100
    // bytes goes.
    EXPECT_EQ(GuildAddPost(G(), "beta", ""), 1);
    EXPECT_EQ(G()->nGuildPostCursor, 1023 - 100 + 2);
    EXPECT_EQ(ReadPosts(G()).front().second, std::string(98, 'c'));
    EXPECT_EQ(GuildAddPost(G(), "beta", std::string(100, 'X').c_str()), 1);
    EXPECT_LT(G()->nGuildPostCursor, 1023);
    std::vector<uint8_t> vCopy(GUILD_POST_BUFFER_SIZE);
    EXPECT_EQ(GuildCopyPosts(G(), vCopy.data()), G()->nGuildPostCursor);
    EXPECT_EQ(std::memcmp(vCopy.data(), G()->abPosts, static_cast<size_t>(G()->nGuildPostCursor)), 0);
}

// The DeathTest ending of the suite name makes googletest run these cases ahead of the ordinary
// suites. The cursor is put at 1000 so that a post of 32 bytes has to drop an old one and meets
// the damaged bytes.
TEST_F(GuildDeathTest, DamagedPostBufferStopsTheDrop) {
    Fill();
    GuildReceivePosts(G(), 0, 0, 0, nullptr);
    std::memset(G()->abPosts, 'a', sizeof(G()->abPosts));
    // A zero in the first byte makes the oldest post zero bytes long. Dropping it would free
    // nothing, so the length itself is asserted.
    G()->abPosts[0] = 0;
    G()->nGuildPostCursor = 1000;
    EXPECT_QUORL_FATAL_ASSERT(GuildAddPost(G(), "alpha", std::string(30, 'x').c_str()), "nLen", kGuildsSource);
    G()->abPosts[0] = 1; /* no NUL before the cursor */
    EXPECT_QUORL_FATAL_ASSERT(GuildAddPost(G(), "alpha", std::string(30, 'x').c_str()),
                              "ptGuild->nGuildPostCursor > nLen", kGuildsSource);
}

// Most calls pass other arguments that are null or meaningless too, so the handle has to be
// checked before anything else is used. Guild functions report hGuildData and member functions
// hMember.
TEST_F(GuildDeathTest, NullHandlesEndTheProcess) {
    const std::function<void()> afnGuild[] = {
        [] { GuildIsLoaded(nullptr); },
        [] { GuildGetName(nullptr); },
        [] { GuildSetTriple(nullptr, 1, 2, 3); },
        [] { GuildAddPoints(nullptr, "a", 1); },
        [] { GuildTakeAmount(nullptr, 1); },
        [] { GuildAddPost(nullptr, "a", "b"); },
        [] { GuildReceiveSaveData(nullptr, 0, 1, 0, 541, nullptr); },
        [] { GuildReceiveRoster(nullptr, 0, 1, 0, 3, nullptr); },
        [] { GuildReceivePosts(nullptr, 0, 0, 0, nullptr); },
        [] { GuildPackSaveData(nullptr, nullptr, 0, 0); },
        [] { GuildPackRoster(nullptr, nullptr, 0); },
        [] { GuildGetNextMember(nullptr, nullptr); },
        [] { GuildRemoveMember(nullptr, "a"); },
        [] { GuildSetFlag40(nullptr, 1); },
        [] { GuildGetLevelValue(nullptr); },
    };
    for (const auto& fn : afnGuild) {
        EXPECT_QUORL_FATAL_ASSERT(fn(), "hGuildData", kGuildsSource);
    }
    GUILDMEMBERINFO_STRUCT tInfo{};
    EXPECT_QUORL_FATAL_ASSERT(GuildGetMemberInfo(nullptr, &tInfo), "hMember", kGuildsSource);
    EXPECT_QUORL_FATAL_ASSERT(GuildSetMemberInfo(nullptr, &tInfo), "hMember", kGuildsSource);
    EXPECT_QUORL_FATAL_ASSERT(GuildGetMemberLow4(nullptr), "hMember", kGuildsSource);
    EXPECT_QUORL_FATAL_ASSERT(GuildGetMemberField5(nullptr), "hMember", kGuildsSource);
    EXPECT_QUORL_FATAL_ASSERT(GuildSetMemberField5(nullptr, 1), "hMember", kGuildsSource);
}

// Needs no guild, so it uses plain TEST without the fixture.
TEST(GuildExports, ByOrdinal) {
    // The order is part of the check: entry i must carry ordinal 11031 + i, so inserting a name in
    // the middle shifts the expected ordinal of each name after it.
    const char* const aszNames[] = {
        "GuildAlloc", "GuildFree", "GuildReceiveSaveData", "GuildReceiveRoster", "GuildPackSaveData", "GuildPackRoster",
        "GuildIsLoaded", "GuildGetTag", "GuildGetName", "GuildGetText1", "GuildSetText1", "GuildGetText2",
        "GuildSetText2", "GuildGetNumMembers", "GuildGetTriple", "GuildSetTriple", "GuildGetExtraByte", "GuildGetFlags",
        "GuildGetPoints", "GuildSetPoints", "GuildAddPoints", "GuildGetNextThreshold", "GuildGetAmount",
        "GuildSetAmount", "GuildAddAmount", "GuildTakeAmount", "GuildGetInventory1", "GuildSetInventory1Value",
        "GuildGetInventory1Value", "GuildGetBlock1", "GuildGetInventory2", "GuildSetInventory2Value",
        "GuildGetInventory2Value", "GuildGetBlock2", "GuildSetThirdValue", "GuildGetThirdValue", "GuildAddPost",
        "GuildGetPost", "GuildCopyPosts", "GuildReceivePosts", "GuildGetNextMember", "GuildFindMember",
        "GuildGetMemberInfo", "GuildSetMemberInfo", "GuildGetMemberLow4", "GuildGetMemberField5",
        "GuildSetMemberField5", "GuildRemoveMember", "GuildGetField5FromWord", "GuildGetLevel", "GuildGetLevelValue",
        "GuildSetFlag10", "GuildTestFlag10", "GuildSetFlag40", "GuildTestFlag40",
    };
    ASSERT_EQ(std::size(aszNames), 55u);
    size_t nCount = 0;
    const QUORL_EXPORT_ENTRY* ptTable = QuorlGetExportTable(&nCount);
    for (uint32_t i = 0; i < 55; ++i) {
        const uint32_t dwOrdinal = 11031 + i;
        const QUORL_EXPORT_ENTRY* ptEntry = nullptr;
        // The table is searched by ordinal from end to end, so the position of an entry and
        // exports of other modules do not matter.
        for (size_t j = 0; j < nCount; ++j) {
            if (ptTable[j].dwOrdinal == dwOrdinal) {
                ptEntry = &ptTable[j];
            }
        }
        ASSERT_NE(ptEntry, nullptr) << dwOrdinal;
        EXPECT_STREQ(ptEntry->szName, aszNames[i]) << dwOrdinal;
    }
    // The first and last ordinals, 11031 and 11031 + 54 = 11085, are also resolved to addresses,
    // which ties the lookup to the functions themselves and not just to their names.
    EXPECT_EQ(QuorlGetProcByOrdinal(11031), reinterpret_cast<void*>(&GuildAlloc));
    EXPECT_EQ(QuorlGetProcByOrdinal(11085), reinterpret_cast<void*>(&GuildTestFlag40));
}

}  // namespace
}  // namespace guildstest
