/* Quest records: the bit of a flag in the saved bytes, the fix-up at load,
 * the reset, the bits outside the block that are never touched, the size
 * checks, the exports by ordinal and the pool left empty. */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "Exports/Exports.h"
#include "QuestRecord/QuestRecord.h"
#include "support/TestHost.h"

namespace {

using quorltest::ScopedPool;

constexpr const char* kQuestSource = "QuestRecord\\QuestRecord";
// The text of the checked expression is part of the expected report, so it must match the
// library's source letter for letter.
constexpr const char* kSizeCheck = "wBufSize == NUM_QUEST_WORDS*sizeof(WORD)";

using Block = std::array<uint8_t, QUEST_RECORD_SIZE>;

/* A record from its own pool, freed and checked empty at the end. */
class QuestFixture : public ::testing::Test {
protected:
    void SetUp() override { m_ptRecord = QuestRecordAlloc(m_tPool.Get()); }
    // The record goes back first; the pool then has to be empty in each test that uses this
    // fixture.
    void TearDown() override {
        QuestRecordFree(m_tPool.Get(), m_ptRecord);
        EXPECT_EQ(m_tPool.LiveBlocks(), 0u);
    }
    Block Saved() {
        Block abOut;
        // The filler is neither 0x00 nor 0xFF, so a byte that the save leaves unwritten stands out
        // in the comparison.
        abOut.fill(0xEE);
        // The last argument leaves no mark in the block: with 0x1234 a new record still saves as
        // 96 zero bytes.
        QuestRecordSave(m_ptRecord, abOut.data(), QUEST_RECORD_SIZE, 0x1234);
        return abOut;
    }
    void Load(const Block& abIn, int32_t bFixUp) { QuestRecordLoad(m_ptRecord, abIn.data(), QUEST_RECORD_SIZE, bFixUp); }
    /* A block with the given {quest, flag} bits set. */
    static Block With(const std::vector<std::pair<int, int>>& vFlags) {
        Block ab{};
        for (auto [nQuest, nFlag] : vFlags) {
            // Sixteen flags per quest, lowest bit first: quest 5 flag 13 is bit 93, which is byte
            // 11 and bit 5 there.
            int nBit = nQuest * 16 + nFlag;
            ab[nBit >> 3] |= static_cast<uint8_t>(1u << (nBit & 7));
        }
        return ab;
    }

    ScopedPool m_tPool{"quests"};
    QUESTRECORD_STRUCT* m_ptRecord = nullptr;
};

TEST_F(QuestFixture, NewRecordIsClearAndAFlagIsItsOneBitInTheSavedBytes) {
    EXPECT_EQ(Saved(), Block{});
    EXPECT_EQ(m_tPool.LiveBlocks(), 2u) << "the header and the 96-byte block";
    QuestRecordSetFlag(m_ptRecord, 3, 0);
    EXPECT_EQ(QuestRecordGetFlag(m_ptRecord, 3, 0), 1);
    Block abExpected{};
    abExpected[6] = 0x01; /* bit 48 */
    EXPECT_EQ(Saved(), abExpected);
    /* The last flag of the last quest is the top bit of the last byte. */
    QuestRecordSetFlag(m_ptRecord, 47, 15);
    // 47 * 16 + 15 = 767, byte 95 and bit 7, hence 0x80.
    abExpected[95] = 0x80;
    EXPECT_EQ(Saved(), abExpected);
    QuestRecordClearFlag(m_ptRecord, 3, 0);
    EXPECT_EQ(QuestRecordGetFlag(m_ptRecord, 3, 0), 0);
    abExpected[6] = 0;
    EXPECT_EQ(Saved(), abExpected);
}

TEST_F(QuestFixture, LoadAndSaveKeepEveryByte) {
    Block abIn;
    for (size_t i = 0; i < abIn.size(); ++i) {
        // The factor 37 is odd, so the 96 bytes all differ and two swapped or shifted bytes cannot
        // go unnoticed.
        abIn[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    Load(abIn, 0);
    EXPECT_EQ(Saved(), abIn);
    for (int nQuest = 0; nQuest < 48; ++nQuest) {
        for (int nFlag = 0; nFlag < 16; ++nFlag) {
            int nBit = nQuest * 16 + nFlag;
            // Compares each of the 768 flags with the loaded bytes, so getter and block must agree
            // on the layout and the getter must return exactly 0 or 1.
            EXPECT_EQ(QuestRecordGetFlag(m_ptRecord, nQuest, nFlag), (abIn[nBit >> 3] >> (nBit & 7)) & 1);
        }
    }
}

// One load and the block it must leave behind; both lists hold {quest, flag} pairs for With.
struct FixUpCase {
    const char* szName;
    std::vector<std::pair<int, int>> vLoaded;
    int32_t bFixUp;
    std::vector<std::pair<int, int>> vExpected;
};

TEST_F(QuestFixture, FixUpCases) {
    // With the fix-up, quests 0 to 40 lose flags 13 and 14 whether or not flag 1 is set: quest 8
    // loses 13 without it. Flag 1 only decides whether 15 is raised; a loaded 15 is not taken
    // away.
    const FixUpCase atCases[] = {
        {"flag 1 raises 15, 13 and 14 go", {{5, 1}, {5, 13}, {5, 14}}, 1, {{5, 1}, {5, 15}}},
        {"without the fix-up all stay", {{5, 1}, {5, 13}, {5, 14}}, 0, {{5, 1}, {5, 13}, {5, 14}}},
        {"flag 1 clear keeps 15 as loaded", {{7, 15}, {8, 13}}, 1, {{7, 15}}},
        {"quest 0 and quest 40 are fixed", {{0, 1}, {0, 14}, {40, 1}, {40, 13}}, 1, {{0, 1}, {0, 15}, {40, 1}, {40, 15}}},
        {"quests from 41 on are not touched", {{41, 1}, {41, 13}, {47, 14}}, 1, {{41, 1}, {41, 13}, {47, 14}}},
        {"other flags stay", {{9, 0}, {9, 2}, {9, 12}}, 1, {{9, 0}, {9, 2}, {9, 12}}},
    };
    for (const FixUpCase& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        Block abIn = With(tCase.vLoaded);
        Block abExpected = With(tCase.vExpected);
        // A load replaces the whole block, so nothing of the previous case is left.
        Load(abIn, tCase.bFixUp);
        EXPECT_EQ(Saved(), abExpected);
    }
}

TEST_F(QuestFixture, ResetClearsFlagsTwoToElevenOnly) {
    Block abAll;
    abAll.fill(0xFF);
    Load(abAll, 0);
    // Quest 10 starts at bit 160 and thus fills bytes 20 and 21, the two that differ from 0xFF
    // below.
    QuestRecordResetQuest(m_ptRecord, 10);
    for (int nFlag = 0; nFlag < 16; ++nFlag) {
        EXPECT_EQ(QuestRecordGetFlag(m_ptRecord, 10, nFlag), nFlag >= 2 && nFlag <= 11 ? 0 : 1) << nFlag;
    }
    Block abExpected = abAll;
    abExpected[20] = 0x03; /* quest 10: flags 0, 1 kept, 2 to 7 clear */
    abExpected[21] = 0xF0; /* flags 8 to 11 clear, 12 to 15 kept */
    EXPECT_EQ(Saved(), abExpected);
}

/* Outside the block nothing is read or written; inside it, a flag above 15
 * reaches the next quest's bit. */
TEST_F(QuestFixture, BitsOutsideTheBlockAreNeverTouched) {
    Block abAll;
    abAll.fill(0xFF);
    struct Outside {
        int32_t nQuest, nFlag;
    };
    // {48, 0}, {47, 16} and {0, 768} all give bit 768, the first past the block. The huge pair
    // overflows 32 bits, and 0x10000000 * 16 is 2^32, which would wrap to bit 0 and pass a range
    // test made after the multiplication.
    for (Outside t : {Outside{48, 0}, Outside{47, 16}, Outside{-1, 0}, Outside{0, -1}, Outside{0x7FFFFFFF, 0x7FFFFFFF},
                      Outside{0x10000000, 0}, Outside{0, 768}}) {
        SCOPED_TRACE(testing::Message() << t.nQuest << "/" << t.nFlag);
        // From a clear block a stray set shows; the full block loaded further down shows a stray
        // clear.
        Load(Block{}, 0);
        const bool bQuestOutside = t.nQuest < 0 || t.nQuest >= 48;
        QuestRecordSetFlag(m_ptRecord, t.nQuest, t.nFlag);
        EXPECT_EQ(Saved(), Block{});
        Load(abAll, 0);
        // Every bit inside is 1 here, so a 0 can only come from refusing the position.
        EXPECT_EQ(QuestRecordGetFlag(m_ptRecord, t.nQuest, t.nFlag), 0);
        QuestRecordClearFlag(m_ptRecord, t.nQuest, t.nFlag);
        // The reset takes no flag. In the rows with quest 0 or 47 the quest itself is valid, and a
        // reset would rightly clear flags.
        if (bQuestOutside) {
            QuestRecordResetQuest(m_ptRecord, t.nQuest);
        }
        EXPECT_EQ(Saved(), abAll);
    }
    Load(Block{}, 0);
    // 2 * 16 + 17 = 49 = 3 * 16 + 1, so flag 17 of quest 2 is flag 1 of quest 3.
    QuestRecordSetFlag(m_ptRecord, 2, 17);
    EXPECT_EQ(QuestRecordGetFlag(m_ptRecord, 3, 1), 1);
    QuestRecordSetFlag(m_ptRecord, 0, 767);
    EXPECT_EQ(QuestRecordGetFlag(m_ptRecord, 47, 15), 1);
}

TEST(QuestRecordFree, NullRecordDoesNothing) {
    ScopedPool tPool{"quests"};
    QuestRecordFree(tPool.Get(), nullptr);
    EXPECT_EQ(tPool.LiveBlocks(), 0u);
}

TEST(QuestRecordDeathTest, SizeOtherThan96EndsTheProcess) {
    ScopedPool tPool{"quests"};
    QUESTRECORD_STRUCT* ptRecord = QuestRecordAlloc(tPool.Get());
    Block ab{};
    // One byte less and one byte more than 96 are both refused. Each call dies in a child process,
    // so the record here stays usable and is freed at the end.
    EXPECT_QUORL_FATAL_ASSERT(QuestRecordSave(ptRecord, ab.data(), 95, 0), kSizeCheck, kQuestSource);
    EXPECT_QUORL_FATAL_ASSERT(QuestRecordSave(ptRecord, ab.data(), 97, 0), kSizeCheck, kQuestSource);
    EXPECT_QUORL_FATAL_ASSERT(QuestRecordLoad(ptRecord, ab.data(), 95, 1), kSizeCheck, kQuestSource);
    EXPECT_QUORL_FATAL_ASSERT(QuestRecordLoad(ptRecord, ab.data(), 0, 0), kSizeCheck, kQuestSource);
    QuestRecordFree(tPool.Get(), ptRecord);
}

TEST(QuestRecordExports, ByOrdinal) {
    const std::pair<uint32_t, void*> atExpected[] = {
        {10985, reinterpret_cast<void*>(&QuestRecordGetFlag)},   {10986, reinterpret_cast<void*>(&QuestRecordSetFlag)},
        {10987, reinterpret_cast<void*>(&QuestRecordClearFlag)}, {10988, reinterpret_cast<void*>(&QuestRecordResetQuest)},
        {10989, reinterpret_cast<void*>(&QuestRecordAlloc)},     {10990, reinterpret_cast<void*>(&QuestRecordFree)},
        {10991, reinterpret_cast<void*>(&QuestRecordLoad)},      {10992, reinterpret_cast<void*>(&QuestRecordSave)},
    };
    for (auto [dwOrdinal, pfn] : atExpected) {
        // Callers by number rely on this pairing, so each ordinal must give exactly its own
        // function's address.
        EXPECT_EQ(QuorlGetProcByOrdinal(dwOrdinal), pfn) << dwOrdinal;
    }
}

}  // namespace
