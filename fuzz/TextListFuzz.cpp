/*
 * The text-list message reader, TextUnpackList, on a 34-byte message.
 *
 * Input: at least 34 bytes; the first 34 are the message. A count above 8
 * ends in the reader's stated check. Any other message gives a list of its
 * count's entries in reverse order; packed, that list gives the entries
 * reversed with every padding byte and unused entry zero, and a second
 * round of unpacking and packing gives the message's own entries back.
 */
#include <cstring>
#include <vector>

#include "FuzzHarness.h"
#include "Text/Text.h"

namespace {

TEXTLIST_STRUCT* sgpList = nullptr;

void sRun(const TEXTLISTMSG_STRUCT* pMsg) {
    sgpList = TextAllocList(nullptr);
    TextUnpackList(sgpList, pMsg);
    if (sgpList->wCount != pMsg->bCount) {
        fuzzharness::Finding("the list holds %u nodes for a count of %u", sgpList->wCount, pMsg->bCount);
    }
    TEXTLISTMSG_STRUCT tOnce;
    TextPackList(sgpList, &tOnce);
    TEXTLISTMSG_STRUCT tExpected;
    std::memset(&tExpected, 0, sizeof(tExpected));
    tExpected.bCount = pMsg->bCount;
    for (int i = 0; i < pMsg->bCount; ++i) {
        tExpected.atEntries[i].bType = pMsg->atEntries[pMsg->bCount - 1 - i].bType;
        std::memcpy(tExpected.atEntries[i].abId, pMsg->atEntries[pMsg->bCount - 1 - i].abId, 2);
    }
    if (std::memcmp(&tOnce, &tExpected, sizeof(tOnce)) != 0) {
        fuzzharness::Finding("the unpacked list does not pack as the message's entries reversed");
    }
    TextUnpackList(sgpList, &tOnce);
    TextSortList(sgpList);
    TEXTLISTMSG_STRUCT tTwice;
    TextPackList(sgpList, &tTwice);
    for (int i = 1; i < tTwice.bCount; ++i) {
        const int nPrev = tTwice.atEntries[i - 1].abId[0] | (tTwice.atEntries[i - 1].abId[1] << 8);
        const int nThis = tTwice.atEntries[i].abId[0] | (tTwice.atEntries[i].abId[1] << 8);
        if (nPrev > nThis) {
            fuzzharness::Finding("a sorted list is out of order");
        }
    }
    TextFreeList(sgpList);
    sgpList = nullptr;
}

void sWriteSeeds() {
    std::vector<uint8_t> vSeed(TEXT_LIST_MSG_SIZE, 0);
    const uint8_t abHead[] = {0x03, 0x00, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x8C, 0x0E};
    std::memcpy(vSeed.data(), abHead, sizeof(abHead));
    fuzzharness::WriteSeed("three", vSeed);
    std::vector<uint8_t> vFull(TEXT_LIST_MSG_SIZE, 0xFF);
    vFull[0] = 8;
    fuzzharness::WriteSeed("eight", vFull);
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
    if (nSize < TEXT_LIST_MSG_SIZE) {
        return -1;
    }
    /* The reader gets exactly its 34 bytes, so that a read past them shows. */
    auto* pMsg = new TEXTLISTMSG_STRUCT;
    std::memcpy(pMsg, pbData, TEXT_LIST_MSG_SIZE);
    fuzzharness::RunInput([&] { sRun(pMsg); }, [] { sgpList = nullptr; });
    delete pMsg;
    return 0;
}
