/*
 * The saved-item reader, SaveLoadReadItem, on the 25 packed bytes that
 * follow a saved item's magic.
 *
 * Input: at least 25 bytes; the first 25 are the packed record. The reader
 * validates nothing, so what it reads must be what the packer writes back:
 * packing the record must pass every one of the packer's bound checks, and
 * reading the packed bytes again must give the same record, whose packing
 * gives the same bytes.
 */
#include <cstring>

#include "FuzzHarness.h"
#include "ITEMS/Items.h"
#include "ITEMS/SaveLoad.h"

namespace {

void sRun(const uint8_t* pbPacked) {
    ITEMSAVE_STRUCT tFirst;
    if (SaveLoadReadItem(&tFirst, pbPacked) != 1) {
        fuzzharness::Finding("the reader returned something other than 1");
    }
    ITEMSAVE_STRUCT tCopy = tFirst;
    uint8_t abRepacked[ITEMSAVE_PACKED_SIZE] = {};
    SaveLoadPackItemSave(abRepacked, &tCopy, ITEMSAVE_PACKED_SIZE);
    if (std::memcmp(&tCopy, &tFirst, sizeof(tFirst)) != 0) {
        fuzzharness::Finding("packing changed a record the reader made");
    }
    ITEMSAVE_STRUCT tSecond;
    SaveLoadReadItem(&tSecond, abRepacked);
    if (std::memcmp(&tSecond, &tFirst, sizeof(tFirst)) != 0) {
        fuzzharness::Finding("a record read back from its own packing differs");
    }
    uint8_t abAgain[ITEMSAVE_PACKED_SIZE] = {};
    SaveLoadPackItemSave(abAgain, &tSecond, ITEMSAVE_PACKED_SIZE);
    if (std::memcmp(abAgain, abRepacked, sizeof(abAgain)) != 0) {
        fuzzharness::Finding("packing one record twice gave two byte strings");
    }
}

void sWriteSeeds() {
    /* The data set holds no saved items: records packed here, one of each
     * form, with their fields at the edges of their widths. */
    ITEMSAVE_STRUCT tNormal{};
    tNormal.dwItemFlags = 0x10u;
    tNormal.bLocation = 31;
    tNormal.bNumItemsAttached = 7;
    tNormal.nLevelId = 300;
    tNormal.nId = 1023;
    tNormal.bMode = 7;
    tNormal.bSpecMods = 15;
    tNormal.nValue = (1 << 20) - 1;
    tNormal.nDurability = 250;
    tNormal.nMaxDurability = 255;
    tNormal.nPosX = 31;
    tNormal.nPosY = 7;
    tNormal.nModClass = -1;
    tNormal.dwUnitValue = 0xDEADBEEF;
    tNormal.dwHostValue = 0x01234567;
    tNormal.bPage = 2;
    ITEMSAVE_STRUCT tNamed{};
    tNamed.dwItemFlags = ITEMFLAG_NAMED_SAVE;
    tNamed.bLocation = 4;
    tNamed.nId = 600;
    tNamed.nPosX = 3;
    tNamed.nPosY = 2;
    tNamed.nModClass = -512;
    tNamed.bNameByte = 9;
    std::strcpy(tNamed.szPlayerName, "Fuzzer");
    ITEMSAVE_STRUCT tZero{};
    const ITEMSAVE_STRUCT* aptSeeds[] = {&tNormal, &tNamed, &tZero};
    const char* aszNames[] = {"normal", "named", "zero"};
    for (int i = 0; i < 3; ++i) {
        ITEMSAVE_STRUCT tRecord = *aptSeeds[i];
        std::vector<uint8_t> vBytes(ITEMSAVE_PACKED_SIZE);
        SaveLoadPackItemSave(vBytes.data(), &tRecord, ITEMSAVE_PACKED_SIZE);
        fuzzharness::WriteSeed(aszNames[i], vBytes);
    }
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
    if (nSize < ITEMSAVE_PACKED_SIZE) {
        return -1;
    }
    /* The reader gets exactly its 25 bytes, so that a read past them shows. */
    std::vector<uint8_t> vPacked(pbData, pbData + ITEMSAVE_PACKED_SIZE);
    fuzzharness::RunInput([&] { sRun(vPacked.data()); }, [] {});
    return 0;
}
