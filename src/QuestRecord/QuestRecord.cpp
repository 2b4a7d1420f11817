/*
 * Keeps quest flags as single bits in one block and copies that block in and out unchanged as its
 * saved form. Get, set and clear turn a quest and a flag into a bit index through one shared
 * helper, which refuses an index outside the block before the platform's bit operations see it. A
 * record has to come from QuestRecordAlloc, since the rest works on the block its header points
 * to. A load replaces the whole block and may then adjust some flags through the same accessors.
 */
#include "QuestRecord/QuestRecord.h"

#include <string.h>

namespace {

constexpr const char* sgszSourceFile = "QuestRecord\\QuestRecord";

constexpr int64_t QUEST_RECORD_BITS = QUEST_RECORD_SIZE * 8;

/* The flags of the fix-up. */
constexpr int32_t QUEST_FLAG_DONE = 1;
constexpr int32_t QUEST_FLAG_CLEAR_A = 13;
constexpr int32_t QUEST_FLAG_CLEAR_B = 14;
constexpr int32_t QUEST_FLAG_FIXED = 15;
/* The flags a reset clears. */
constexpr int32_t QUEST_RESET_FIRST = 2;
constexpr int32_t QUEST_RESET_LAST = 11;

/* The flag's bit, or -1 when it lies outside the block. */
int64_t sQuestBit(int32_t nQuest, int32_t nFlag) {
    if (nQuest < 0 || nFlag < 0) {
        return -1;
    }
    // Widened to 64 bits before the multiplication, so a huge quest number cannot wrap back into
    // the block. Quest 47, flag 15 gives 767, the last bit; quest 48, flag 0 gives 768 and so -1.
    const int64_t nBit = static_cast<int64_t>(nQuest) * QUEST_FLAGS_PER_QUEST + nFlag;
    return nBit < QUEST_RECORD_BITS ? nBit : -1;
}

void sRequireRecordSize(uint16_t wBufSize) {
    TOVIK_ASSERT_TEXT(wBufSize == QUEST_RECORD_SIZE, "wBufSize == NUM_QUEST_WORDS*sizeof(WORD)");
}

}  // namespace

extern "C" {

int32_t QuestRecordGetFlag(QUESTRECORD_STRUCT* ptRecord, int32_t nQuest, int32_t nFlag) {
    const int64_t nBit = sQuestBit(nQuest, nFlag);
    if (nBit < 0) {
        return 0;
    }
    return TovikBitBufferTestBit(ptRecord->tBits.pBlock, static_cast<uint32_t>(nBit)) ? 1 : 0;
}

void QuestRecordSetFlag(QUESTRECORD_STRUCT* ptRecord, int32_t nQuest, int32_t nFlag) {
    const int64_t nBit = sQuestBit(nQuest, nFlag);
    if (nBit >= 0) {
        TovikBitBufferSetBit(ptRecord->tBits.pBlock, static_cast<uint32_t>(nBit));
    }
}

void QuestRecordClearFlag(QUESTRECORD_STRUCT* ptRecord, int32_t nQuest, int32_t nFlag) {
    const int64_t nBit = sQuestBit(nQuest, nFlag);
    if (nBit >= 0) {
        TovikBitBufferClearBit(ptRecord->tBits.pBlock, static_cast<uint32_t>(nBit));
    }
}

void QuestRecordResetQuest(QUESTRECORD_STRUCT* ptRecord, int32_t nQuest) {
    // Flags 0, 1 and 12 to 15 keep their values. An out-of-range quest changes nothing, as each
    // clear checks its own bit.
    for (int32_t nFlag = QUEST_RESET_FIRST; nFlag <= QUEST_RESET_LAST; ++nFlag) {
        QuestRecordClearFlag(ptRecord, nQuest, nFlag);
    }
}

QUESTRECORD_STRUCT* QuestRecordAlloc(HMEMPOOL hMemPool) {
    QUESTRECORD_STRUCT* ptRecord = static_cast<QUESTRECORD_STRUCT*>(
        TovikPoolAlloc(hMemPool, sizeof(QUESTRECORD_STRUCT), sgszSourceFile, __LINE__, 0));
    uint8_t* pBlock = static_cast<uint8_t*>(TovikPoolAlloc(hMemPool, QUEST_RECORD_SIZE, sgszSourceFile, __LINE__, 0));
    memset(pBlock, 0, QUEST_RECORD_SIZE);
    TovikBitBufferInit(&ptRecord->tBits, pBlock, QUEST_RECORD_SIZE);
    return ptRecord;
}

void QuestRecordFree(HMEMPOOL hMemPool, QUESTRECORD_STRUCT* ptRecord) {
    if (!ptRecord) {
        return;
    }
    // The pointer to the block is stored in the header, so the header must go last.
    TovikPoolFree(hMemPool, ptRecord->tBits.pBlock, sgszSourceFile, __LINE__, 0);
    TovikPoolFree(hMemPool, ptRecord, sgszSourceFile, __LINE__, 0);
}

void QuestRecordLoad(QUESTRECORD_STRUCT* ptRecord, const uint8_t* pBuffer, uint16_t wBufSize, int32_t bFixUp) {
    sRequireRecordSize(wBufSize);
    memcpy(ptRecord->tBits.pBlock, pBuffer, QUEST_RECORD_SIZE);
    if (!bFixUp) {
        return;
    }
    for (int32_t nQuest = 0; nQuest <= QUEST_FIXUP_LAST; ++nQuest) {
        QuestRecordClearFlag(ptRecord, nQuest, QUEST_FLAG_CLEAR_A);
        QuestRecordClearFlag(ptRecord, nQuest, QUEST_FLAG_CLEAR_B);
        // Flag 1 is read as it was loaded; the two clears above do not touch it.
        if (QuestRecordGetFlag(ptRecord, nQuest, QUEST_FLAG_DONE)) {
            QuestRecordSetFlag(ptRecord, nQuest, QUEST_FLAG_FIXED);
        }
    }
}

void QuestRecordSave(QUESTRECORD_STRUCT* ptRecord, uint8_t* pBuffer, uint16_t wBufSize, int32_t /*nUnused*/) {
    sRequireRecordSize(wBufSize);
    memcpy(pBuffer, ptRecord->tBits.pBlock, QUEST_RECORD_SIZE);
}

}  // extern "C"
