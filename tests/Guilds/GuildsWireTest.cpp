/* The guild's wire forms: the save record received in chunks and packed,
 * its optional parts, the item lists, the roster both ways, the post
 * buffer received in chunks, and every refusal of outside bytes with the
 * guild unchanged. */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GuildsFixture.h"
#include "ITEMS/ItemsTestInventory.h"
#include "ITEMS/ItemsFixture.h"
#include "ITEMS/SaveLoad.h"

namespace guildstest {
namespace {

using quorltest::ReportCapture;

// Returns exactly the bytes the packer reports as written. The buffer starts as 0xEE, so a byte
// that is counted but never written shows up in the comparisons, and with bWithItems it has room
// for both item lists.
Bytes Pack(GUILD_STRUCT* ptGuild, int32_t bWithItems = 0) {
    Bytes v(GUILD_SAVE_RECORD_SIZE + (bWithItems ? 2 * GUILD_ITEM_LIST_ROOM : 0), 0xEE);
    v.resize(GuildPackSaveData(ptGuild, v.data(), 0x1234, bWithItems));
    return v;
}

// The default size, 3 + 22 * 100 = 2203 bytes, fits a roster of 100 members. A packer that returns
// 0, as it does for a buffer that is too small, gives an empty vector here.
Bytes PackRoster(GUILD_STRUCT* ptGuild, int32_t nSize = 3 + 22 * 100) {
    Bytes v(static_cast<size_t>(nSize), 0xEE);
    v.resize(GuildPackRoster(ptGuild, v.data(), nSize));
    return v;
}

// Starts the walk with nullptr and passes each member back in to get the next, so the names come
// in list order. That is the reverse of the order in which a roster brought them.
std::vector<std::string> MemberNames(GUILD_STRUCT* ptGuild) {
    std::vector<std::string> v;
    for (GUILDMEMBER_STRUCT* h = GuildGetNextMember(ptGuild, nullptr); h; h = GuildGetNextMember(ptGuild, h)) {
        v.push_back(h->szName);
    }
    return v;
}

/* The warnings' texts since the capture began. */
std::vector<std::string> Warnings(const ReportCapture& tCapture) {
    // Keeps only the reports of the warning kind, in the order they came, so comparing with a
    // one-element vector also proves that nothing else was warned about.
    std::vector<std::string> v;
    for (const quorltest::Report& t : tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN)) {
        v.push_back(t.sText);
    }
    return v;
}

using GuildWire = GuildFixture;
using GuildWireDeathTest = GuildFixture;

/* ---- The save record ---------------------------------------------------------- */

TEST_F(GuildWire, PackedRecordFieldByField) {
    std::vector<char> vText1(GUILD_TEXT1_CHARS, 'q');
    std::strcpy(vText1.data(), "Hello");
    GuildSetText1(G(), vText1.data()); /* the bytes after "Hello" are carried too */
    std::vector<char> vText2(GUILD_TEXT2_CHARS, 'w');
    GuildSetText2(G(), vText2.data());
    GuildSetTriple(G(), 7, 8, 9);
    GuildSetAmount(G(), 0x1122334455667788ull);
    GuildSetPoints(G(), 0x99AABBCCDDEEFF00ull);
    const Bytes v = Pack(G());
    ASSERT_EQ(v.size(), 541u);
    EXPECT_EQ(GetWord(v, 0), 541);
    EXPECT_EQ(GetWord(v, 2), 666);
    EXPECT_EQ(GetWord(v, 4), 666);
    EXPECT_EQ(GetDword(v, 6), 1u);
    EXPECT_EQ(Bytes(v.begin() + 10, v.begin() + 40), Bytes(30, 0)) << "no tag or name yet";
    EXPECT_EQ(std::string(v.begin() + 40, v.begin() + 45), "Hello");
    EXPECT_EQ(v[45], 0);
    // The first text takes bytes 40 to 257: 5 letters, the NUL and 212 carried bytes make 218. The
    // second text follows at once at 258.
    EXPECT_EQ(Bytes(v.begin() + 46, v.begin() + 258), Bytes(212, 'q'));
    EXPECT_EQ(Bytes(v.begin() + 258, v.begin() + 514), Bytes(256, 'w'));
    EXPECT_EQ(v[514], 0);
    EXPECT_EQ(Bytes(v.begin() + 515, v.begin() + 518), (Bytes{7, 8, 9}));
    EXPECT_EQ(v[518], 0);
    EXPECT_EQ(GetWord(v, 519), 0);
    EXPECT_EQ(GetDword(v, 521), GUILD_FLAG_CHANGED | GUILD_FLAG_40);
    EXPECT_EQ(GetQword(v, 525), 0x1122334455667788ull);
    // The last field starts at 533 and is 8 bytes long, which ends the record at 541.
    EXPECT_EQ(GetQword(v, 533), 0x99AABBCCDDEEFF00ull);
}

// Proves that receiving and packing are inverse for the fixed part: whatever the record sets must
// come back out byte for byte, the bytes after a text's NUL included.
TEST_F(GuildWire, ReceivedRecordSetsEveryFieldAndPacksBackTheSame541Bytes) {
    const Bytes vRecord = SaveRecord(5);
    // Set beforehand so that the check further down shows the flag being cleared by the reception,
    // and not merely never set.
    GuildSetFlag40(G(), 1);
    std::vector<int32_t> vResults = Deliver(GuildReceiveSaveData, G(), vRecord, 100);
    // 541 bytes in chunks of 100 make five full chunks and one of 41, so six results; a chunk that
    // only adds to the buffer also returns 1.
    EXPECT_EQ(vResults, (std::vector<int32_t>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(GuildIsLoaded(G()), 1u);
    EXPECT_STREQ(GuildGetTag(G()), "TAG");
    EXPECT_STREQ(GuildGetName(G()), "Guild number 5");
    // Tag and name share the 30 bytes at offset 10: 3 for the tag and 27 for the name. Index 26 is
    // the name's last byte from the record, and the 0 at index 27 is a terminator the record does
    // not carry.
    EXPECT_EQ(GuildGetName(G())[26], 'z');
    EXPECT_EQ(GuildGetName(G())[27], 0);
    EXPECT_EQ(std::strlen(GuildGetText1(G())), 100u);
    EXPECT_EQ(GuildGetText2(G())[256], 0);
    // The count comes with the save record itself; no roster has been received in this test.
    EXPECT_EQ(GuildGetNumMembers(G()), 45);
    uint8_t abTriple[3];
    GuildGetTriple(G(), &abTriple[0], &abTriple[1], &abTriple[2]);
    EXPECT_EQ(Bytes(abTriple, abTriple + 3), (Bytes{0xA1, 0xA2, 5}));
    EXPECT_EQ(GuildGetExtraByte(G()), 0xEE);
    EXPECT_EQ(GuildGetLevel(G()), 0x0305);
    // The flags are replaced by the record's, and 0x80000502 has neither 0x40 nor 0x10 in it. That
    // is why the packed bytes below can equal the record although receiving clears those two bits.
    EXPECT_EQ(GuildGetFlags(G()), 0x80000502u);
    EXPECT_EQ(GuildTestFlag40(G()), 0u) << "receiving clears 0x40 and 0x10";
    EXPECT_EQ(GuildGetAmount(G()), 0x0123456789ABCDEFull + 5);
    EXPECT_EQ(GuildGetPoints(G()), 0xFEDCBA9876543210ull - 5);
    EXPECT_EQ(Pack(G()), vRecord);
    // A completed reception gives up its buffer and sets fill and total back to 0, so the next
    // chunk begins a new one.
    EXPECT_EQ(G()->pbSaveData, nullptr);
    EXPECT_EQ(G()->wSaveDataFill, 0);
    EXPECT_EQ(G()->wSaveDataTotal, 0);
}

// Walks one guild through the rules of a chunked reception. The steps depend on each other: each
// one starts from the fill, total and buffer the step before left behind.
TEST_F(GuildWire, ChunksGoAtTheFillAndOffsetZeroStartsOver) {
    const Bytes vFirst = SaveRecord(1);
    const Bytes vSecond = SaveRecord(2);
    /* three chunks of the first record, then the second from offset 0 */
    for (size_t nAt = 0; nAt < 300; nAt += 100) {
        EXPECT_EQ(GuildReceiveSaveData(G(), 0, 100, static_cast<uint16_t>(nAt), 541, &vFirst[nAt]), 1);
    }
    EXPECT_EQ(G()->wSaveDataFill, 300);
    // Offset 0 drops the 300 bytes already held, so the fill becomes 100 and not 400. Were the old
    // bytes kept, the record packed at the end would mix the two guilds.
    EXPECT_EQ(GuildReceiveSaveData(G(), 0, 100, 0, 541, &vSecond[0]), 1);
    EXPECT_EQ(G()->wSaveDataFill, 100);
    /* the offset says nothing about where a chunk goes past the start */
    for (size_t nAt = 100; nAt < 500; nAt += 100) {
        // The offset 7777 lies far outside the record, yet the chunk is appended at the current
        // fill; only an offset of 0 has a meaning of its own.
        EXPECT_EQ(GuildReceiveSaveData(G(), 0, 100, 7777, 541, &vSecond[nAt]), 1);
        EXPECT_EQ(GuildIsLoaded(G()), 0u) << "not complete before the last chunk";
    }
    EXPECT_EQ(GuildReceiveSaveData(G(), 0, 41, 500, 541, &vSecond[500]), 1);
    EXPECT_EQ(GuildIsLoaded(G()), 1u);
    EXPECT_EQ(Pack(G()), vSecond);
    /* another total starts over too */
    EXPECT_EQ(GuildReceiveSaveData(G(), 0, 100, 100, 600, &vFirst[0]), 1);
    EXPECT_EQ(G()->wSaveDataTotal, 600);
    EXPECT_EQ(G()->wSaveDataFill, 100);
    /* no memory for the buffer: 0, and no buffer is held, so the next chunk
     * starts a new reception wherever its offset says */
    TovikFailAllocations(0, 1);
    // The offset of 0 ends the 600-byte reception first, and the new buffer then cannot be had.
    // The old buffer must not survive this, which the null pointer and the fill of 0 show.
    EXPECT_EQ(GuildReceiveSaveData(G(), 0, 100, 0, 541, &vFirst[0]), 0);
    EXPECT_EQ(G()->pbSaveData, nullptr);
    EXPECT_EQ(G()->wSaveDataFill, 0);
    // With no buffer held, offset 300 still puts the chunk at the start: the fill is 100, not 400.
    EXPECT_EQ(GuildReceiveSaveData(G(), 0, 100, 300, 541, &vFirst[0]), 1);
    EXPECT_EQ(G()->wSaveDataFill, 100);
    // Here a 541-byte reception is really in progress and the offset is not 0, so it is the
    // changed total alone that starts over. The fill is 100 again instead of 200.
    EXPECT_EQ(GuildReceiveSaveData(G(), 0, 100, 100, 600, &vFirst[0]), 1);
    /* zero total or chunk: 0, nothing changes */
    EXPECT_EQ(GuildReceiveSaveData(G(), 0, 0, 100, 600, &vFirst[0]), 0);
    // A total of 0 differs from the 600 in progress but does not count as a new total: the zero
    // check comes before the restart, so the fill stays at 100.
    EXPECT_EQ(GuildReceiveSaveData(G(), 0, 100, 100, 0, &vFirst[0]), 0);
    EXPECT_EQ(G()->wSaveDataFill, 100);
}

// One tail of parts to put after the 541 fixed bytes, with the block sizes expected afterwards, 0
// meaning no block, and whether the guild's posts are replaced or kept.
struct PartsCase {
    const char* szName;
    std::vector<Bytes> vTail;
    uint16_t wBlock1;
    uint16_t wBlock2;
    bool bPostsReplaced;
};

/* After the fixed part: blocks and posts, each only after the one before. */
TEST_F(GuildWire, OptionalPartsTable) {
    const Bytes vNewPosts = Posts({{9, "new post"}});
    // A block is its 2-byte count and 25 bytes an entry, and is stored with the count: 2 entries
    // make 52 bytes, 3 make 77 and none makes 2. A count of 5 needs 127 bytes, so the tail of 5
    // bytes that claims it holds no block.
    const PartsCase atCases[] = {
        {"exactly 541 bytes", {}, 0, 0, false},
        {"block 1 only", {Block(2, 1)}, 52, 0, false},
        {"both blocks", {Block(2, 1), Block(3, 2)}, 52, 77, false},
        {"both blocks and posts", {Block(2, 1), Block(0, 2), PostPart(vNewPosts)}, 52, 2, true},
        {"block 1 claims more than is there", {Bytes{5, 0, 1, 2, 3}}, 0, 0, false},
        {"a count of 0 in the last 2 bytes is not a block", {Bytes(2, 0)}, 0, 0, false},
        {"block 2 claims more than is there", {Block(1, 1), Bytes{5, 0, 1, 2, 3}}, 27, 0, false},
        {"a post length of 0 in the last 2 bytes", {Block(0, 1), Block(0, 1), Bytes(2, 0)}, 2, 2, false},
        {"a post part that claims more", {Block(0, 1), Block(0, 1), Bytes{20, 0, 1, 'a', 0}}, 2, 2, false},
        {"an empty post part with a byte after it", {Block(0, 1), Block(0, 1), Bytes{0, 0, 0x55}}, 2, 2, true},
    };
    for (const PartsCase& t : atCases) {
        SCOPED_TRACE(t.szName);
        // Every case needs the old blocks and posts back in place, because the outcome to tell
        // apart is whether they are dropped, replaced or kept.
        Fill(); /* blocks of 52 and 27 bytes, three posts */
        const Bytes vOldPosts = Snap(G()).vPosts;
        Bytes vRecord = SaveRecord(7);
        for (const Bytes& vPart : t.vTail) {
            vRecord = Join({vRecord, vPart});
        }
        // The results are not checked here, since a part that claims too much does not refuse the
        // record; what counts is the state afterwards.
        Deliver(GuildReceiveSaveData, G(), vRecord, 100);
        const Snapshot tAfter = Snap(G());
        EXPECT_EQ(tAfter.vBlock1.size(), t.wBlock1);
        EXPECT_EQ(tAfter.vBlock2.size(), t.wBlock2);
        if (t.wBlock1) {
            EXPECT_EQ(tAfter.vBlock1, Bytes(vRecord.begin() + 541, vRecord.begin() + 541 + t.wBlock1));
        } else {
            // The pointer is checked as well as the size, so a block left allocated with a size of
            // 0 would fail.
            EXPECT_EQ(G()->pbBlock1, nullptr);
        }
        if (!t.wBlock2) {
            EXPECT_EQ(G()->pbBlock2, nullptr);
        }
        // Only the last case ends in a part of 3 bytes, a length of 0 and one byte more. It
        // replaces the posts with nothing, while the other replacing case installs vNewPosts.
        const bool bEmptyPart = t.bPostsReplaced && t.vTail.back().size() == 3;
        EXPECT_EQ(tAfter.vPosts, t.bPostsReplaced ? (bEmptyPart ? Bytes{} : vNewPosts) : vOldPosts);
        EXPECT_EQ(MemberNames(G()).size(), 3u) << "the member list is not touched";
    }
}

// The lists are compared with what the item save writes for the same inventories, so the test
// needs to know the order and the lengths but not the format of an item.
TEST_F(GuildWire, PackWithItemsWritesBothListsAfterTheFixedPart) {
    /* two empty inventories: each list is its magic and a count of 0 */
    Bytes v = Pack(G(), 1);
    ASSERT_EQ(v.size(), 541u + 4 + 4);
    // The size word at the front counts the lists too: 541 + 4 + 4 = 549.
    EXPECT_EQ(GetWord(v, 0), 549);
    EXPECT_EQ(Bytes(v.begin() + 541, v.end()), (Bytes{0x42, 0x4F, 0, 0, 0x42, 0x4F, 0, 0}));
    /* items in both: the bytes the item save writes for each */
    itemstest::ItemTable tTable;
    itemstest::ItemWorld tWorld;
    UNIT_STRUCT* hSword = tWorld.AddItem(itemstest::CLASS_SWORD);
    UNIT_STRUCT* hGem = tWorld.AddItem(itemstest::CLASS_GEM);
    UNIT_STRUCT* hShield = tWorld.AddItem(itemstest::CLASS_SHIELD);
    itemstest::InventoryAdd(GuildGetInventory1(G()), hSword, 1);
    itemstest::InventoryAdd(GuildGetInventory1(G()), hGem, 1);
    itemstest::InventoryAdd(GuildGetInventory2(G()), hShield, 1);
    Bytes vList1(4096), vList2(4096);
    vList1.resize(SaveLoadWriteItemList(GuildGetInventory1(G()), vList1.data(), 4096, 0));
    vList2.resize(SaveLoadWriteItemList(GuildGetInventory2(G()), vList2.data(), 4096, 0));
    // Two items of 27 bytes after the 4-byte head, 58 bytes in all. This makes sure the lists
    // compared below are not empty.
    ASSERT_EQ(vList1.size(), 4u + 2 * 27);
    v = Pack(G(), 1);
    EXPECT_EQ(v.size(), 541 + vList1.size() + vList2.size());
    EXPECT_EQ(GetWord(v, 0), v.size());
    EXPECT_EQ(Bytes(v.begin() + 541, v.begin() + 541 + vList1.size()), vList1);
    // The second list starts right where the first ends, with no padding, and must reach exactly
    // to the end of the record.
    EXPECT_EQ(Bytes(v.begin() + 541 + vList1.size(), v.end()), vList2);
    /* without items the record stays 541 bytes */
    EXPECT_EQ(Pack(G(), 0).size(), 541u);
    /* freeing the guild frees its inventories, never their items */
    const uint32_t nItemBlocks = TovikPoolGetLiveBlocks(tWorld.Pool());
    GuildFree(G());
    // The guild is gone already, so the fixture's pointer is cleared to keep TearDown from freeing
    // it a second time.
    m_ptGuild = nullptr;
    EXPECT_EQ(TovikPoolGetLiveBlocks(tWorld.Pool()), nItemBlocks);
    // Reads the items after the guild's inventories are gone; they belong to tWorld and must still
    // be usable.
    EXPECT_EQ(ITEMSDataGetLevelId(hSword), 1);
    EXPECT_EQ(ITEMSDataGetLevelId(hShield), 1);
}

/* ---- The roster --------------------------------------------------------------- */

TEST_F(GuildWire, RosterBytesWithNamesThroughTheTextPacker) {
    Deliver(GuildReceiveRoster, G(), Roster({{"Ab", 5, 6, 0x0708, 0x090A, 0x0B0C0D0E}}), 100);
    const Bytes v = PackRoster(G());
    /* "Ab": codes 0, 27 and the end code 63, six bits each from the lowest
     * bit of each byte up */
    const Bytes vExpected = {25, 0, 1, 0xC0, 0xF6, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             5,  6, 0x08, 0x07, 0x0A, 0x09, 0x0E, 0x0D, 0x0C, 0x0B};
    // The name by hand: 0 + (27 << 6) + (63 << 12) = 0x3F6C0, stored low byte first as C0 F6 03,
    // and the nine bytes after it stay 0.
    EXPECT_EQ(v, vExpected);
}

// Each received entry goes to the head of the member list and packing walks from the head, so one
// round turns the order around and a second one restores it.
TEST_F(GuildWire, RosterMembersReverseAndTwoRoundsKeepTheOrder) {
    const std::vector<RosterEntry> vEntries = {{"Alpha", 1, 11, 0x1111, 0x0001, 1},
                                               {"beta", 2, 22, 0x2222, 0x0002, 0xFFFFFFFF},
                                               {"GAMMA", 3, 33, 0x3333, 0xFFFF, 3},
                                               {"fifteenCharsAb1", 4, 44, 0x4444, 0x0004, 4}};
    const Bytes vRoster = Roster(vEntries);
    // 3 + 4 * 22 = 91 bytes in chunks of 30 make four chunks, the last of a single byte, so the
    // entries are split across chunk borders.
    EXPECT_EQ(Deliver(GuildReceiveRoster, G(), vRoster, 30), (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(MemberNames(G()), (std::vector<std::string>{"fifteenCharsAb1", "GAMMA", "beta", "Alpha"}));
    EXPECT_EQ(GuildGetNumMembers(G()), 4);
    const Bytes vOnce = PackRoster(G());
    EXPECT_EQ(vOnce, Roster({vEntries[3], vEntries[2], vEntries[1], vEntries[0]}));
    Deliver(GuildReceiveRoster, G(), vOnce, 100);
    // Equality also shows that a new roster replaces the old members; had they been added to,
    // eight entries would be packed here.
    EXPECT_EQ(PackRoster(G()), vRoster);
    EXPECT_EQ(G()->pbRoster, nullptr);
}

TEST_F(GuildWire, RosterSizesAndNames) {
    // The ends of the range: 0 is a roster of only its 3-byte header, and 100 is the highest count
    // accepted. Each size is received over the one before, so old members that were left in the
    // list would show in the counts.
    for (size_t nMembers : {size_t{0}, size_t{1}, size_t{100}}) {
        SCOPED_TRACE(nMembers);
        std::vector<RosterEntry> vEntries;
        for (size_t k = 0; k < nMembers; ++k) {
            vEntries.push_back({(k % 2 ? "MiXeD" : "mixed") + std::to_string(k), static_cast<uint8_t>(k), 0, 0, 0,
                                static_cast<uint32_t>(k)});
        }
        Deliver(GuildReceiveRoster, G(), Roster(vEntries), 100);
        EXPECT_EQ(GuildGetNumMembers(G()), nMembers);
        EXPECT_EQ(MemberNames(G()).size(), nMembers);
        EXPECT_EQ(PackRoster(G()).size(), 3 + 22 * nMembers);
    }
    /* characters outside the alphabet come back as blanks; 16 characters
     * keep their first 15 */
    Deliver(GuildReceiveRoster, G(), Roster({{"a_b-c", 1, 0, 0, 0, 0}, {"SixteenCharsLong", 2, 0, 0, 0, 0}}), 100);
    EXPECT_EQ(MemberNames(G()), (std::vector<std::string>{"SixteenCharsLon", "a b c"}));
    /* a buffer one byte short */
    EXPECT_EQ(PackRoster(G(), 3 + 22 * 2 - 1).size(), 0u);
    // Two entries need 3 + 2 * 22 = 47 bytes. With 46 the packer returns 0 rather than a shortened
    // roster; with exactly 47 it succeeds.
    EXPECT_EQ(PackRoster(G(), 3 + 22 * 2).size(), 47u);
}

// The packer is bounded twice, by the members in the list and by bMembers, and writes the smaller
// number. Its size word and count byte describe the entries written, not bMembers.
TEST_F(GuildWire, RosterAfterARemovalSaysWhatItWrites) {
    Fill();
    GuildRemoveMember(G(), "beta");
    EXPECT_EQ(GuildGetNumMembers(G()), 3) << "the count stays";
    const Bytes v = PackRoster(G());
    // bMembers is still 3 but two members are listed, so the header says 47 bytes and 2 entries.
    ASSERT_EQ(v.size(), 3u + 2 * 22);
    EXPECT_EQ(GetWord(v, 0), 47);
    EXPECT_EQ(v[2], 2);
    /* and a roster of more members than bMembers writes bMembers entries */
    G()->bMembers = 1;
    EXPECT_EQ(PackRoster(G()).size(), 25u);
}

// A count above the limit is fatal, unlike the refusals further down, which warn and return 0. The
// second half takes 100, the limit itself, so a check that was one too strict would fail as well.
TEST_F(GuildWireDeathTest, RosterCountAbove100EndsTheProcess) {
    Bytes vRoster = Roster(std::vector<RosterEntry>(101, RosterEntry{"x", 1, 0, 0, 0, 0}));
    EXPECT_QUORL_FATAL_ASSERT(Deliver(GuildReceiveRoster, G(), vRoster, 1000), "ptGR->bMembers <= MAX_GUILD_MEMBERS",
                              kGuildsSource);
    vRoster = Roster(std::vector<RosterEntry>(100, RosterEntry{"x", 1, 0, 0, 0, 0}));
    Deliver(GuildReceiveRoster, G(), vRoster, 1000);
    EXPECT_EQ(GuildGetNumMembers(G()), 100);
}

/* ---- Refusals ----------------------------------------------------------------- */

struct RefusalCase {
    const char* szName;
    int32_t (*pfnReceive)(GUILD_STRUCT*, uint32_t, uint16_t, uint16_t, uint16_t, const uint8_t*);
    Bytes vBytes;        /* the whole record, sent in one chunk unless a total is given */
    uint16_t wTotal;     /* 0: the record's size */
    const char* szCheck; /* the warning */
};

// Each input must return 0, raise just the one warning named and change nothing the snapshot sees.
// That demands that a completed buffer is checked in full before the first field is stored.
TEST_F(GuildWire, RefusedInputsLeaveTheGuildAsItWas) {
    const Bytes vBase = SaveRecord(9);
    const RefusalCase atCases[] = {
        {"a save record chunk past its total", GuildReceiveSaveData, Bytes(600, 1), 541,
         "wFill + wChunkSize <= wTotalSize"},
        {"a save record below 541 bytes", GuildReceiveSaveData, Bytes(540, 1), 0,
         "wTotalSize >= GUILD_SAVE_RECORD_SIZE"},
        {"a post part above 1024 bytes", GuildReceiveSaveData,
         Join({vBase, Block(0, 0), Block(0, 0), PostPart(Posts({{1, std::string(200, 'a')}, {1, std::string(200, 'b')},
                                                                 {1, std::string(200, 'c')}, {1, std::string(200, 'd')},
                                                                 {1, std::string(200, 'e')}, {1, std::string(20, 'f')}}))}),
         0, "wPostLength <= GUILD_POST_BUFFER_SIZE"},
        {"a post with id 0", GuildReceiveSaveData, Join({vBase, Block(0, 0), Block(0, 0), PostPart(Posts({{1, "a"}, {0, "b"}}))}),
         0, "GuildsIsPostRun(pbPosts, wPostLength)"},
        {"a post without its NUL", GuildReceiveSaveData, Join({vBase, Block(0, 0), Block(0, 0), PostPart({1, 'a', 0, 2, 'b'})}),
         0, "GuildsIsPostRun(pbPosts, wPostLength)"},
        {"a post of 256 characters", GuildReceiveSaveData,
         Join({vBase, Block(0, 0), Block(0, 0), PostPart(Posts({{1, std::string(256, 'x')}}))}), 0,
         "GuildsIsPostRun(pbPosts, wPostLength)"},
        {"a roster chunk past its total", GuildReceiveRoster, Bytes(30, 0), 25, "wFill + wChunkSize <= wTotalSize"},
        {"a roster below 3 bytes", GuildReceiveRoster, Bytes(2, 0), 0, "wTotalSize >= GUILD_ROSTER_HEADER_SIZE"},
        {"a roster shorter than its count's entries", GuildReceiveRoster,
         [] {
             // Two entries need 47 bytes; dropping the last one leaves 46 with a count that still
             // says 2.
             Bytes v = Roster({{"a", 1, 0, 0, 0, 0}, {"b", 2, 0, 0, 0, 0}});
             v.pop_back();
             return v;
         }(),
         0, "wRosterTotal >= GUILD_ROSTER_HEADER_SIZE + GUILD_ROSTER_ENTRY_SIZE * bMembers"},
    };
    // One filling serves all cases, as each of them has to leave the guild as it was. The snapshot
    // is still taken anew per case, so one failure does not spread to the next.
    Fill();
    for (const RefusalCase& t : atCases) {
        SCOPED_TRACE(t.szName);
        const Snapshot tBefore = Snap(G());
        // Made anew in each round, so the warnings compared below belong to this case alone.
        ReportCapture tCapture;
        const uint16_t wTotal = t.wTotal ? t.wTotal : static_cast<uint16_t>(t.vBytes.size());
        // A copy in a block of exactly the chunk's size, so that a read past the chunk leaves the
        // allocation and a memory checker can notice it.
        auto pbExact = std::make_unique<uint8_t[]>(t.vBytes.size());
        std::memcpy(pbExact.get(), t.vBytes.data(), t.vBytes.size());
        EXPECT_EQ(t.pfnReceive(G(), 0, static_cast<uint16_t>(t.vBytes.size()), 0, wTotal, pbExact.get()), 0);
        EXPECT_EQ(Warnings(tCapture), std::vector<std::string>{t.szCheck});
        EXPECT_EQ(Snap(G()), tBefore);
    }
    /* a post part of exactly 1024 bytes is taken */
    Bytes vPosts = Posts({{1, std::string(255, 'a')}, {2, std::string(255, 'b')}, {3, std::string(255, 'c')},
                          {4, std::string(250, 'd')}});
    // An entry is its id byte, the text and a NUL: 3 * 257 + 252 = 1023. One more letter put in
    // before the last NUL makes 1024 and keeps the run well formed. The 255-letter texts are also
    // the longest taken, as 256 is refused above.
    ASSERT_EQ(vPosts.size(), 1023u);
    vPosts.insert(vPosts.end() - 1, 'e');
    // The whole record is 541 + 2 + 2 + 2 + 1024 = 1571 bytes, so it goes in one chunk.
    Deliver(GuildReceiveSaveData, G(), Join({vBase, Block(0, 0), Block(0, 0), PostPart(vPosts)}), 2000);
    EXPECT_EQ(Snap(G()).vPosts, vPosts);
}

TEST_F(GuildWire, ARefusedChunkDoesNotEndTheReceptionInProgress) {
    const Bytes vRecord = SaveRecord(4);
    EXPECT_EQ(GuildReceiveSaveData(G(), 0, 500, 0, 541, vRecord.data()), 1);
    ReportCapture tCapture;
    // 500 + 100 is past 541. The source is taken from 440 so that 100 readable bytes stand behind
    // the pointer; the refusal comes from the total and not from the data.
    EXPECT_EQ(GuildReceiveSaveData(G(), 0, 100, 500, 541, vRecord.data() + 440), 0);
    EXPECT_EQ(G()->wSaveDataFill, 500);
    // The 41 bytes that were missing complete the record, which works only if the refused chunk
    // left buffer, fill and total alone.
    EXPECT_EQ(GuildReceiveSaveData(G(), 0, 41, 500, 541, vRecord.data() + 500), 1);
    EXPECT_EQ(Pack(G()), vRecord);
}

/* ---- Posts in chunks ---------------------------------------------------------- */

TEST_F(GuildWire, PostBufferInChunks) {
    const Bytes vPosts = Posts({{1, std::string(100, 'a')}, {2, std::string(50, 'b')}, {3, "c"}});
    const uint16_t wTotal = static_cast<uint16_t>(vPosts.size());
    GuildAddPost(G(), "nobody", "before");
    // The total is 102 + 52 + 3 = 157 bytes. The first chunk already discards the post added
    // before it.
    GuildReceivePosts(G(), 60, 0, wTotal, vPosts.data());
    EXPECT_EQ(Snap(G()).vPosts, Bytes{}) << "nothing is seen before the buffer is complete";
    EXPECT_EQ(GuildAddPost(G(), "nobody", "refused"), 0);
    GuildReceivePosts(G(), 60, 100, wTotal, vPosts.data() + 100); /* not at the fill: ignored */
    GuildReceivePosts(G(), 60, 60, wTotal, vPosts.data() + 60);
    // The last 37 bytes, from 120 to 157. They land at the fill only because the stray chunk at
    // offset 100 did not move it.
    GuildReceivePosts(G(), static_cast<uint16_t>(wTotal - 120), 120, wTotal, vPosts.data() + 120);
    EXPECT_EQ(Snap(G()).vPosts, vPosts);
    EXPECT_EQ(GuildAddPost(G(), "nobody", "refused"), 0);
    /* a new buffer of the same total is ignored */
    const Bytes vOther(wTotal, 7);
    // With the same total the old state goes on: the fill is 157, so a chunk at offset 0 is not at
    // the fill.
    GuildReceivePosts(G(), wTotal, 0, wTotal, vOther.data());
    EXPECT_EQ(Snap(G()).vPosts, vPosts);
    /* a chunk past the total at the fill is refused with a warning */
    {
        ReportCapture tCapture;
        GuildReceivePosts(G(), 5, wTotal, wTotal, vOther.data());
        EXPECT_EQ(Warnings(tCapture), std::vector<std::string>{"wOffset + wChunkSize <= wTotalSize"});
        EXPECT_EQ(Snap(G()).vPosts, vPosts);
    }
    /* another total starts over; a first chunk past it changes nothing */
    {
        ReportCapture tCapture;
        // 20 bytes do not fit a total of 10. The check has to come before the old state is given
        // up, or the posts and the total of 157 would be lost.
        GuildReceivePosts(G(), 20, 0, 10, vOther.data());
        EXPECT_EQ(Warnings(tCapture).size(), 1u);
        EXPECT_EQ(G()->wPostTotal, wTotal);
        EXPECT_EQ(Snap(G()).vPosts, vPosts);
    }
    /* total 0 with an empty chunk empties the posts and ends the state */
    GuildReceivePosts(G(), 0, 0, 0, nullptr);
    EXPECT_EQ(G()->wPostTotal, 0);
    EXPECT_EQ(Snap(G()).vPosts, Bytes{});
    // Adding works again because the total is back to 0, which is what ends the refusals above.
    EXPECT_EQ(GuildAddPost(G(), "nobody", "taken"), 1);
}

// Checks both sides of the limit: a total of 1025 is fatal on the first chunk, before the rest has
// arrived, while 1024 is accepted and its 10 bytes are held.
TEST_F(GuildWireDeathTest, PostTotalAbove1024EndsTheProcess) {
    Bytes v(1025, 1);
    EXPECT_QUORL_FATAL_ASSERT(GuildReceivePosts(G(), 10, 0, 1025, v.data()), "wTotalSize <= GUILD_POST_BUFFER_SIZE",
                              kGuildsSource);
    GuildReceivePosts(G(), 10, 0, 1024, v.data());
    EXPECT_EQ(G()->wPostFill, 10);
}

// Save record and roster are received into separate buffers and can be under way together. Neither
// is complete here, 100 of 541 and 10 of 47 bytes, so the guild still owns both when it is freed.
TEST_F(GuildWire, FreeInMidReceptionLeavesNothing) {
    Fill();
    const Bytes vRecord = SaveRecord(2);
    GuildReceiveSaveData(G(), 0, 100, 0, 541, vRecord.data());
    // The bytes are not a roster, which does not matter, since the content is looked at only once
    // all 47 have come.
    GuildReceiveRoster(G(), 0, 10, 0, 47, vRecord.data());
    EXPECT_NE(G()->pbSaveData, nullptr);
    EXPECT_NE(G()->pbRoster, nullptr);
    /* TearDown frees and checks the pool and the inventories */
}

}  // namespace
}  // namespace guildstest
