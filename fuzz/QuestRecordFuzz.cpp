/*
 * The quest-record loader, QuestRecordLoad, on a saved block.
 *
 * Input: a selector byte (its low bit: the fix-up), then at least 96 bytes,
 * of which the first 96 are the saved block. Every block is taken: saved
 * again it gives the same bytes without the fix-up; with it, quests 0 to
 * 40 have flags 13 and 14 clear and flag 15 set wherever flag 1 is, and
 * every other bit is as loaded.
 */
#include <cstring>
#include <vector>

#include "FuzzHarness.h"
#include "QuestRecord/QuestRecord.h"

namespace {

void sRun(const uint8_t* pbSaved, int32_t bFixUp) {
    QUESTRECORD_STRUCT* ptRecord = QuestRecordAlloc(nullptr);
    QuestRecordLoad(ptRecord, pbSaved, QUEST_RECORD_SIZE, bFixUp);
    std::vector<uint8_t> vSaved(QUEST_RECORD_SIZE);
    QuestRecordSave(ptRecord, vSaved.data(), QUEST_RECORD_SIZE, 0);
    for (int32_t nBit = 0; nBit < QUEST_RECORD_SIZE * 8; ++nBit) {
        const int32_t nQuest = nBit / 16, nFlag = nBit % 16;
        int bExpected = (pbSaved[nBit >> 3] >> (nBit & 7)) & 1;
        if (bFixUp && nQuest <= QUEST_FIXUP_LAST) {
            const int bDone = (pbSaved[(nQuest * 16 + 1) >> 3] >> ((nQuest * 16 + 1) & 7)) & 1;
            if (nFlag == 13 || nFlag == 14) {
                bExpected = 0;
            } else if (nFlag == 15) {
                bExpected |= bDone;
            }
        }
        if (((vSaved[nBit >> 3] >> (nBit & 7)) & 1) != bExpected ||
            QuestRecordGetFlag(ptRecord, nQuest, nFlag) != bExpected) {
            fuzzharness::Finding("quest %d flag %d is not what the block and the fix-up make it", nQuest, nFlag);
        }
    }
    QuestRecordFree(nullptr, ptRecord);
}

void sWriteSeeds() {
    std::vector<uint8_t> vSeed(1 + QUEST_RECORD_SIZE, 0);
    vSeed[0] = 1;
    vSeed[1 + 10] = 0x02;      /* quest 5 flag 1 */
    vSeed[1 + 11] = 0x60;      /* quest 5 flags 13 and 14 */
    vSeed[1 + 95] = 0xFF;
    fuzzharness::WriteSeed("fixup", vSeed);
    std::vector<uint8_t> vAll(1 + QUEST_RECORD_SIZE, 0xFF);
    vAll[0] = 0;
    fuzzharness::WriteSeed("all", vAll);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*pnArgc*/, char*** /*ppszArgv*/) {
    fuzzharness::Init();
    if (fuzzharness::SeedMode()) {
        sWriteSeeds();
        fuzzharness::FinishSeeds();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t nSize) {
    if (nSize < 1 + QUEST_RECORD_SIZE) {
        return -1;
    }
    /* The loader gets exactly its 96 bytes, so that a read past them shows. */
    std::vector<uint8_t> vSaved(pbData + 1, pbData + 1 + QUEST_RECORD_SIZE);
    const int32_t bFixUp = pbData[0] & 1;
    fuzzharness::RunInput([&] { sRun(vSaved.data(), bFixUp); }, [] {});
    return 0;
}
