/* Text lists: front insertion, removal, the type queries, the stable sort,
 * the 34-byte message and its reversal, the fatal checks, the exports, and
 * the pool left empty after a sort. */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Exports/Exports.h"
#include "Text/Text.h"
#include "support/TestHost.h"

namespace {

using quorltest::ScopedPool;

constexpr const char* kTextSource = "Text\\Text";

using Pair = std::pair<uint16_t, int32_t>;
using Bytes = std::array<uint8_t, TEXT_LIST_MSG_SIZE>;

// Gives each test an empty list in a pool of its own. The list is one block and each node another,
// so the block counts in the tests are the number of nodes plus one.
class TextFixture : public ::testing::Test {
protected:
    void SetUp() override { m_pList = TextAllocList(m_tPool.Get()); }
    // The list goes before the count is read, so a node lost by a removal, a sort or an unpacking
    // shows here in whichever test caused it.
    void TearDown() override {
        TextFreeList(m_pList);
        EXPECT_EQ(m_tPool.LiveBlocks(), 0u);
    }
    /* Adds the pairs in order (so the list holds them reversed). */
    void Add(const std::vector<Pair>& vPairs) {
        for (auto [wId, nType] : vPairs) {
            TextAddNode(m_pList, wId, nType);
        }
    }
    // Follows the links from the head and does not use wCount, so tests can check the count
    // against the real chain.
    std::vector<Pair> Nodes() const {
        std::vector<Pair> v;
        for (TEXTNODE_STRUCT* ptNode = m_pList->ptHead; ptNode; ptNode = ptNode->ptNext) {
            v.emplace_back(ptNode->wId, ptNode->nType);
        }
        return v;
    }
    /* Packs into a heap block of exactly 34 bytes, so a write past it shows. */
    Bytes Pack() {
        // The block starts as zeros, so the bytes after the last packed entry compare as 0 even if
        // packing leaves them alone.
        auto pMsg = std::make_unique<TEXTLISTMSG_STRUCT>();
        TextPackList(m_pList, pMsg.get());
        Bytes ab;
        std::memcpy(ab.data(), pMsg.get(), ab.size());
        return ab;
    }
    void Unpack(const Bytes& ab) {
        // The source is an exact heap block as well, so a read past the 34 bytes can show.
        auto pMsg = std::make_unique<TEXTLISTMSG_STRUCT>();
        std::memcpy(pMsg.get(), ab.data(), ab.size());
        TextUnpackList(m_pList, pMsg.get());
    }

    ScopedPool m_tPool{"texts"};
    TEXTLIST_STRUCT* m_pList = nullptr;
};
using TextDeathTest = TextFixture;

TEST_F(TextFixture, NodesGoToTheFrontAndSortByIdKeepingEqualIdsInOrder) {
    Add({{5, 0}, {2, 0}, {9, 0}});
    EXPECT_EQ(Nodes(), (std::vector<Pair>{{9, 0}, {2, 0}, {5, 0}}));
    EXPECT_EQ(m_pList->wCount, 3);
    TextSortList(m_pList);
    EXPECT_EQ(Nodes(), (std::vector<Pair>{{2, 0}, {5, 0}, {9, 0}}));
    /* equal ids: their types show that the order among them is kept */
    Unpack(Bytes{}); /* empties the list */
    // Front insertion leaves id 7 with types 0, 1, 2 and id 3 with types 2, 1. The sort has to
    // keep those runs as they are. 0xFFFF must come last, which a signed 16-bit comparison would
    // put first.
    Add({{7, 2}, {3, 1}, {7, 1}, {0xFFFF, 0}, {7, 0}, {3, 2}, {0, 1}});
    // Seven nodes and the list itself.
    EXPECT_EQ(m_tPool.LiveBlocks(), 8u);
    TextSortList(m_pList);
    EXPECT_EQ(Nodes(), (std::vector<Pair>{{0, 1}, {3, 2}, {3, 1}, {7, 0}, {7, 1}, {7, 2}, {0xFFFF, 0}}));
    EXPECT_EQ(m_tPool.LiveBlocks(), 8u) << "the sort's array is freed";
}

TEST_F(TextFixture, SortOfNoneOrOneNodeChangesNothing) {
    TextSortList(m_pList);
    EXPECT_TRUE(Nodes().empty());
    Add({{4, 1}});
    TextSortList(m_pList);
    EXPECT_EQ(Nodes(), (std::vector<Pair>{{4, 1}}));
}

TEST_F(TextFixture, RemoveTakesTheFirstMatchAndCountsDownOnlyThen) {
    // Id 1 is added twice with different types, so the type left behind tells which of the two was
    // removed.
    Add({{1, 0}, {2, 1}, {1, 2}, {3, 0}});
    TextRemoveNode(m_pList, 42);
    EXPECT_EQ(m_pList->wCount, 4);
    EXPECT_EQ(Nodes(), (std::vector<Pair>{{3, 0}, {1, 2}, {2, 1}, {1, 0}}));
    // The first match from the front is 1/2, the one added later; 1/0 stays until the next removal
    // of id 1.
    TextRemoveNode(m_pList, 1);
    EXPECT_EQ(m_pList->wCount, 3);
    EXPECT_EQ(Nodes(), (std::vector<Pair>{{3, 0}, {2, 1}, {1, 0}}));
    TextRemoveNode(m_pList, 1);
    TextRemoveNode(m_pList, 3);
    EXPECT_EQ(Nodes(), (std::vector<Pair>{{2, 1}}));
    TextRemoveNode(m_pList, 2);
    // The list is already empty, so this call finds nothing and the count must stay at 0.
    TextRemoveNode(m_pList, 2);
    EXPECT_EQ(m_pList->wCount, 0);
    EXPECT_EQ(m_pList->ptHead, nullptr);
    EXPECT_EQ(m_tPool.LiveBlocks(), 1u);
}

TEST_F(TextFixture, TypeQueries) {
    // The answers for a missing node differ: 0xE8C for type 2, and 0xFFFF for types 0 and 1.
    EXPECT_EQ(TextCountType2(m_pList), 0);
    EXPECT_EQ(TextGetType2Id(m_pList, 0), 0xE8C);
    EXPECT_EQ(TextGetType0Id(m_pList, 0), 0xFFFF);
    EXPECT_EQ(TextGetType1Id(m_pList, 0), 0xFFFF);
    Add({{10, 2}, {11, 0}, {12, 2}, {13, 1}, {14, 0}, {15, 2}});
    /* list order: 15/2, 14/0, 13/1, 12/2, 11/0, 10/2 */
    struct Case {
        uint16_t (*pfn)(TEXTLIST_STRUCT*, int32_t);
        int32_t n;
        uint16_t wExpected;
    };
    // The index counts only nodes of the queried type, from the front. For type 2, index 0 is id
    // 15, 1 is 12 and 2 is 10; index 3 and negative ones give the fallback id.
    const Case atCases[] = {
        {TextGetType2Id, 0, 15}, {TextGetType2Id, 1, 12}, {TextGetType2Id, 2, 10}, {TextGetType2Id, 3, 0xE8C},
        {TextGetType2Id, -1, 0xE8C}, {TextGetType2Id, INT32_MIN, 0xE8C}, {TextGetType0Id, INT32_MIN, 0xFFFF},
        {TextGetType1Id, INT32_MIN + 1, 0xFFFF}, {TextGetType0Id, 0, 14}, {TextGetType0Id, 1, 11}, {TextGetType0Id, 2, 0xFFFF},
        {TextGetType1Id, 0, 13}, {TextGetType1Id, 1, 0xFFFF},
    };
    for (const Case& t : atCases) {
        EXPECT_EQ(t.pfn(m_pList, t.n), t.wExpected) << t.n;
    }
    EXPECT_EQ(TextCountType2(m_pList), 3);
}

TEST_F(TextFixture, MessageBytesAndTheReversal) {
    Add({{2, 0}, {9, 1}}); /* the list 9 (type 1), 2 (type 0) */
    Bytes abExpected{};
    // The count is at byte 0. Entries of four bytes begin at byte 2, each with its type first and
    // its id two bytes later, low byte first. Entry 0 is type 1, id 9, and entry 1 is type 0, id
    // 2.
    const uint8_t abHead[] = {0x02, 0x00, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x02, 0x00};
    std::copy(std::begin(abHead), std::end(abHead), abExpected.begin());
    EXPECT_EQ(Pack(), abExpected);
    // Entries are packed from the front of the list, and unpacking puts each one before the last,
    // so 9, 2 comes back as 2, 9.
    Unpack(abExpected);
    EXPECT_EQ(Nodes(), (std::vector<Pair>{{2, 0}, {9, 1}}));
    EXPECT_EQ(m_pList->wCount, 2);
    EXPECT_EQ(m_tPool.LiveBlocks(), 3u) << "the old nodes were freed";
}

TEST_F(TextFixture, PackedTwiceComesBackWhole) {
    // Eight pairs are the most a message holds: 2 + 8 * 4 = 34 bytes, so entry 7 ends on the last
    // byte. Ids such as 0x0100 and 0x00FF would show swapped bytes.
    const std::vector<Pair> vFull = {{0x1234, 2}, {0, 0}, {0xFFFF, 1}, {7, 2}, {0x0100, 0}, {3, 1}, {3, 2}, {0x00FF, 0}};
    Add(vFull);
    const std::vector<Pair> vList = Nodes();
    const Bytes abFirst = Pack();
    EXPECT_EQ(abFirst[0], 8);
    EXPECT_EQ(abFirst[2 + 4 * 0], 0);      /* entry 0 is the front node: 0x00FF, type 0 */
    EXPECT_EQ(abFirst[4 + 4 * 0], 0xFF);
    EXPECT_EQ(abFirst[5 + 4 * 0], 0x00);
    EXPECT_EQ(abFirst[4 + 4 * 7], 0x34);   /* entry 7: 0x1234, little-endian */
    EXPECT_EQ(abFirst[5 + 4 * 7], 0x12);
    Unpack(abFirst);
    EXPECT_EQ(Nodes(), std::vector<Pair>(vList.rbegin(), vList.rend()));
    // The second trip reverses the list again and so restores the first order.
    Unpack(Pack());
    EXPECT_EQ(Nodes(), vList);
    EXPECT_EQ(Pack(), abFirst);
    /* an empty message empties the list */
    Unpack(Bytes{});
    EXPECT_TRUE(Nodes().empty());
    EXPECT_EQ(Pack(), Bytes{});
}

// The limit of eight belongs to the message and not to the list: TextAddNode accepts the ninth
// node, and only packing it is fatal. GoogleTest runs suites whose names end in DeathTest before
// the others.
TEST_F(TextDeathTest, NinthNodeCountAboveEightAndNullsEndTheProcess) {
    for (uint16_t i = 0; i < 9; ++i) {
        TextAddNode(m_pList, i, 0);
    }
    TEXTLISTMSG_STRUCT tMsg{};
    EXPECT_QUORL_FATAL_ASSERT(TextPackList(m_pList, &tMsg), "Offset < MAX_TEXT_LIST_NODES", kTextSource);
    // Nine is the first count past the limit; 0xFF below is the largest that one byte holds.
    tMsg.bCount = 9;
    EXPECT_QUORL_FATAL_ASSERT(TextUnpackList(m_pList, &tMsg), "pMsgList->bCount <= MAX_TEXT_LIST_NODES", kTextSource);
    tMsg.bCount = 0xFF;
    EXPECT_QUORL_FATAL_ASSERT(TextUnpackList(m_pList, &tMsg), "pMsgList->bCount <= MAX_TEXT_LIST_NODES", kTextSource);
    EXPECT_QUORL_FATAL_ASSERT(TextPackList(nullptr, &tMsg), "pTextHead != NULL", kTextSource);
    // The list still has nine nodes, so this text also shows that the null message is caught
    // before the limit is reached.
    EXPECT_QUORL_FATAL_ASSERT(TextPackList(m_pList, nullptr), "pMsgList != NULL", kTextSource);
    // The message still has the count 0xFF, so the null list must be caught before the count is
    // checked.
    EXPECT_QUORL_FATAL_ASSERT(TextUnpackList(nullptr, &tMsg), "pTextHead != NULL", kTextSource);
    EXPECT_QUORL_FATAL_ASSERT(TextUnpackList(m_pList, nullptr), "pMsgList != NULL", kTextSource);
    EXPECT_QUORL_FATAL_ASSERT(TextSortList(nullptr), "pTextHead != NULL", kTextSource);
}

TEST(TextFreeList, AfterASortNothingIsLeftAndNullDoesNothing) {
    ScopedPool tPool{"texts"};
    TEXTLIST_STRUCT* pList = TextAllocList(tPool.Get());
    for (uint16_t i = 0; i < 50; ++i) {
        // 7919 % 101 is 41, so the ids run 0, 41, 82, 22 and so on: out of order, and all
        // different because 101 is prime and i stays below it.
        TextAddNode(pList, static_cast<uint16_t>((i * 7919) % 101), i % 3);
    }
    TextSortList(pList);
    TextFreeList(pList);
    TextFreeList(nullptr);
    EXPECT_EQ(tPool.LiveBlocks(), 0u);
}

TEST(TextExports, ByOrdinal) {
    // The ordinals are how callers outside the library find these functions, so each must keep its
    // number. The table ties each one to the address of its function.
    const std::pair<uint32_t, void*> atExpected[] = {
        {10802, reinterpret_cast<void*>(&TextAllocList)},  {10803, reinterpret_cast<void*>(&TextFreeList)},
        {10804, reinterpret_cast<void*>(&TextAddNode)},    {10805, reinterpret_cast<void*>(&TextRemoveNode)},
        {10806, reinterpret_cast<void*>(&TextCountType2)}, {10807, reinterpret_cast<void*>(&TextGetType2Id)},
        {10808, reinterpret_cast<void*>(&TextGetType0Id)}, {10809, reinterpret_cast<void*>(&TextGetType1Id)},
        {10810, reinterpret_cast<void*>(&TextPackList)},   {10811, reinterpret_cast<void*>(&TextUnpackList)},
        {10812, reinterpret_cast<void*>(&TextSortList)},
    };
    for (auto [dwOrdinal, pfn] : atExpected) {
        EXPECT_EQ(QuorlGetProcByOrdinal(dwOrdinal), pfn) << dwOrdinal;
    }
}

}  // namespace
