/* The packed save record: both forms round trip every field at its
 * minimum, maximum and a typical value; two hand-computed byte vectors;
 * positions that do not fit; the packer's bounds; and a reader that never
 * reads past its 25 bytes. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ITEMS/Items.h"
#include "ITEMS/SaveLoad.h"
#include "ItemsFixture.h"
#include "support/TestHost.h"

namespace {

/* A field of the packed record, read out by value (a reference to it
 * would be misaligned). */
template <typename T>
T sField(T tValue) {
    return tValue;
}

using itemstest::kSaveSource;

ITEMSAVE_STRUCT sZero() {
    ITEMSAVE_STRUCT tItemSave;
    std::memset(&tItemSave, 0, sizeof(tItemSave));
    return tItemSave;
}

std::vector<uint8_t> sPack(ITEMSAVE_STRUCT tItemSave) {
    std::vector<uint8_t> vPacked(ITEMSAVE_PACKED_SIZE, 0xA5);
    EXPECT_EQ(SaveLoadPackItemSave(vPacked.data(), &tItemSave, ITEMSAVE_PACKED_SIZE), 1);
    return vPacked;
}

ITEMSAVE_STRUCT sRead(const std::vector<uint8_t>& vPacked) {
    /* A block of exactly 25 bytes: a read past it is a sanitizer error. */
    std::vector<uint8_t> vExact(vPacked.begin(), vPacked.begin() + ITEMSAVE_PACKED_SIZE);
    ITEMSAVE_STRUCT tItemSave;
    std::memset(&tItemSave, 0x5A, sizeof(tItemSave));
    EXPECT_EQ(SaveLoadReadItem(&tItemSave, vExact.data()), 1);
    return tItemSave;
}

bool sSame(const ITEMSAVE_STRUCT& tA, const ITEMSAVE_STRUCT& tB) { return std::memcmp(&tA, &tB, sizeof(tA)) == 0; }

struct FIELD_CASE {
    const char* szField;
    std::function<void(ITEMSAVE_STRUCT&, int64_t)> pfnSet;
    std::vector<int64_t> vValues; /* minimum, maximum, typical */
};

#define SAVE_FIELD(field, ...) \
    FIELD_CASE { #field, [](ITEMSAVE_STRUCT& t, int64_t n) { t.field = static_cast<decltype(t.field)>(n); }, {__VA_ARGS__} }

TEST(SaveLoadPackTest, NormalFormRoundTripsEveryFieldAtItsBounds) {
    const std::vector<FIELD_CASE> vCases = {
        SAVE_FIELD(dwItemFlags, 0, 0xFFFEFFFF, ITEMFLAG_IDENTIFIED | ITEMFLAG_SOCKETED),
        SAVE_FIELD(bLocation, 0, 31, 4),
        SAVE_FIELD(bNumItemsAttached, 0, 7, 2),
        SAVE_FIELD(nLevelId, 0, 4095, 300),
        SAVE_FIELD(nId, 0, 1023, 517),
        SAVE_FIELD(bMode, 0, 7, 1),
        SAVE_FIELD(bSpecMods, 0, 15, ITEM_QUALITY_UNIQUE),
        SAVE_FIELD(nValue, 0, (1 << 20) - 1, 1 << 19),
        SAVE_FIELD(nDurability, 0, 255, 120),
        SAVE_FIELD(nMaxDurability, 0, 255, 250),
        SAVE_FIELD(nPosX, 0, 31, 9),
        SAVE_FIELD(nPosY, 0, 7, 5),
        SAVE_FIELD(nModClass, -512, 511, -1),
        SAVE_FIELD(dwUnitValue, 0, 0xFFFFFFFF, 0x12345678),
        SAVE_FIELD(dwHostValue, 0, 0xFFFFFFFF, 0xCAFEBABE),
        SAVE_FIELD(bPage, 0, 255, 2),
    };
    for (const FIELD_CASE& tCase : vCases) {
        for (int64_t nValue : tCase.vValues) {
            /* Every other field holds a non-zero value, so a field that
             * spills into its neighbour shows. */
            ITEMSAVE_STRUCT tItemSave = sZero();
            tItemSave.dwItemFlags = 0x80000001u;
            tItemSave.bLocation = 17;
            tItemSave.bNumItemsAttached = 5;
            tItemSave.nLevelId = 2049;
            tItemSave.nId = 513;
            tItemSave.bMode = 5;
            tItemSave.bSpecMods = 9;
            tItemSave.nValue = 0x80001;
            tItemSave.nDurability = 129;
            tItemSave.nMaxDurability = 129;
            tItemSave.nPosX = 17;
            tItemSave.nPosY = 5;
            tItemSave.nModClass = 257;
            tItemSave.dwUnitValue = 0x80000001u;
            tItemSave.dwHostValue = 0x80000001u;
            tItemSave.bPage = 129;
            tCase.pfnSet(tItemSave, nValue);
            EXPECT_TRUE(sSame(sRead(sPack(tItemSave)), tItemSave)) << tCase.szField << " = " << nValue;
        }
    }
}

TEST(SaveLoadPackTest, NamedFormRoundTripsItsFieldsAndGivesLevelOne) {
    const std::vector<FIELD_CASE> vCases = {
        SAVE_FIELD(dwItemFlags, ITEMFLAG_NAMED_SAVE, 0xFFFFFFFF, ITEMFLAG_NAMED_SAVE | ITEMFLAG_IDENTIFIED),
        SAVE_FIELD(bLocation, 0, 31, 4),
        SAVE_FIELD(nId, 0, 1023, 600),
        SAVE_FIELD(bMode, 0, 7, 3),
        SAVE_FIELD(nPosX, 0, 31, 9),
        SAVE_FIELD(nPosY, 0, 7, 5),
        SAVE_FIELD(nModClass, -512, 511, -1),
        SAVE_FIELD(bPage, 0, 255, 1),
        SAVE_FIELD(bNameByte, 0, 255, 0x5A),
    };
    for (const FIELD_CASE& tCase : vCases) {
        for (int64_t nValue : tCase.vValues) {
            ITEMSAVE_STRUCT tItemSave = sZero();
            tItemSave.dwItemFlags = ITEMFLAG_NAMED_SAVE | 0x80000001u;
            tItemSave.bLocation = 17;
            tItemSave.nId = 513;
            tItemSave.bMode = 5;
            tItemSave.nPosX = 17;
            tItemSave.nPosY = 5;
            tItemSave.nModClass = 257;
            tItemSave.bPage = 129;
            tItemSave.bNameByte = 129;
            std::strcpy(tItemSave.szPlayerName, "Ilsa");
            tCase.pfnSet(tItemSave, nValue);
            ITEMSAVE_STRUCT tExpected = tItemSave;
            tExpected.nLevelId = 1;
            EXPECT_TRUE(sSame(sRead(sPack(tItemSave)), tExpected)) << tCase.szField << " = " << nValue;
        }
    }
}

TEST(SaveLoadPackTest, NamedFormKeepsSixteenSevenBitCharacters) {
    struct CASE {
        const char* szName;
        const char* szReadBack;
    };
    const CASE atCases[] = {{"", ""},
                            {"A", "A"},
                            {"\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F",
                             "\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F"},
                            {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOP"},
                            /* Bit 7 is dropped. */
                            {"\xC1\xE2", "Ab"}};
    for (const CASE& tCase : atCases) {
        ITEMSAVE_STRUCT tItemSave = sZero();
        tItemSave.dwItemFlags = ITEMFLAG_NAMED_SAVE;
        std::strcpy(tItemSave.szPlayerName, tCase.szName);
        EXPECT_STREQ(sRead(sPack(tItemSave)).szPlayerName, tCase.szReadBack) << tCase.szName;
    }
}

/* Normal form, LSB first:
 *   bits   0-31  flags 0x10            -> 10 00 00 00
 *   bits  32-36  location 4, 37-39 attached 0              -> byte 4 = 0x04
 *   bits  40-51  level 300 = 0x12C     -> byte 5 = 0x2C, byte 6 low nibble 1
 *   bits  52-61  id 5                  -> byte 6 high nibble 5 (0x51), byte 7 bits 0-5 = 0
 *   bits  62-64  mode 1                -> byte 7 bit 6 (0x40), byte 8 bit 0 = 0
 *   bits  65-68  quality 7             -> byte 8 bits 1-4 (0x0E)
 *   bits  69-88  value 1               -> byte 8 bit 5 (0x2E); bytes 9, 10 = 0; byte 11 bit 0 = 0
 *   bits  89-96  durability 200 = 0xC8 -> byte 11 = 0x48 << 1 = 0x90; byte 12 bit 0 = 1
 *   bits  97-104 max 250 = 0xFA        -> byte 12 |= 0x7A << 1 (0xF5); byte 13 bit 0 = 1
 *   bits 105-109 x 3                   -> byte 13 |= 3 << 1 (0x07)
 *   bits 110-112 y 2                   -> byte 13 bit 7 (0x87); byte 14 bit 0 = 0
 *   bits 113-122 mod class -1 (0x3FF)  -> byte 14 = 0xFE, byte 15 bits 0-2 (0x07)
 *   bits 123-154 unit value 0x12345678 -> byte 15 |= 0x18 << 3 (0xC7); then 0x12345678 >> 5 =
 *                                          0x91A2B3 -> bytes 16-18 = B3 A2 91, byte 19 bits 0-2 = 0
 *   bits 155-186 host value 0xCAFEBABE -> byte 19 = 0x1E << 3 = 0xF0; then >> 5 = 0x657F5D5
 *                                          -> bytes 20-22 = D5 F5 57, byte 23 bits 0-2 = 6
 *   bits 187-194 page 2                -> byte 23 |= 2 << 3 (0x16); byte 24 bits 0-2 = 0
 *   bits 195-199 fill                  -> byte 24 = 0 */
const uint8_t kNormalGolden[ITEMSAVE_PACKED_SIZE] = {0x10, 0x00, 0x00, 0x00, 0x04, 0x2C, 0x51, 0x40, 0x2E,
                                                      0x00, 0x00, 0x90, 0xF5, 0x87, 0xFE, 0xC7, 0xB3, 0xA2,
                                                      0x91, 0xF0, 0xD5, 0xF5, 0x57, 0x16, 0x00};

/* Named form, LSB first:
 *   bits   0-31  flags 0x10000         -> 00 00 01 00
 *   bits  32-36  location 1            -> byte 4 bit 0
 *   bits  37-46  id 4                  -> byte 4 bit 7 (0x81); byte 5 bits 0-6 = 0
 *   bits  47-49  mode 3                -> byte 5 bit 7 (0x80), byte 6 bit 0 (0x01)
 *   bits  50-54  x 40 -> 0, 55-57 y 9 -> 0, 58-67 mod class 0
 *   bits  68-75  page 1                -> byte 8 bit 4 (0x10)
 *   bits  76-83  name byte 0x5A        -> byte 9 = 0xA0, byte 10 low nibble 5
 *   bits  84-90  'A' 0x41              -> byte 10 |= 1 << 4 (0x15), byte 11 bits 0-2 = 4
 *   bits  91-97  'b' 0x62              -> byte 11 |= 2 << 3 (0x14), byte 12 bits 0-1 = 3
 *   bits  98-195 fourteen zero characters, 196-199 fill -> bytes 13-24 = 0 */
const uint8_t kNamedGolden[ITEMSAVE_PACKED_SIZE] = {0x00, 0x00, 0x01, 0x00, 0x81, 0x80, 0x01, 0x00, 0x10,
                                                     0xA0, 0x15, 0x14, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

TEST(SaveLoadPackTest, NormalItemPacksToTheHandComputedBytes) {
    ITEMSAVE_STRUCT tItemSave = sZero();
    tItemSave.dwItemFlags = ITEMFLAG_IDENTIFIED;
    tItemSave.bLocation = 4;
    tItemSave.nLevelId = 300;
    tItemSave.nId = 5;
    tItemSave.bMode = 1;
    tItemSave.bSpecMods = ITEM_QUALITY_UNIQUE;
    tItemSave.nValue = 1;
    tItemSave.nDurability = 200;
    tItemSave.nMaxDurability = 250;
    tItemSave.nPosX = 3;
    tItemSave.nPosY = 2;
    tItemSave.nModClass = -1;
    tItemSave.dwUnitValue = 0x12345678u;
    tItemSave.dwHostValue = 0xCAFEBABEu;
    tItemSave.bPage = 2;
    EXPECT_EQ(sPack(tItemSave), std::vector<uint8_t>(kNormalGolden, kNormalGolden + ITEMSAVE_PACKED_SIZE));
    EXPECT_TRUE(sSame(sRead(std::vector<uint8_t>(kNormalGolden, kNormalGolden + ITEMSAVE_PACKED_SIZE)), tItemSave));
}

TEST(SaveLoadPackTest, NamedItemPacksToTheHandComputedBytesWithItsPositionZeroed) {
    ITEMSAVE_STRUCT tItemSave = sZero();
    tItemSave.dwItemFlags = ITEMFLAG_NAMED_SAVE;
    tItemSave.bLocation = 1;
    tItemSave.nId = 4;
    tItemSave.bMode = 3;
    tItemSave.nPosX = 40;
    tItemSave.nPosY = 9;
    tItemSave.bPage = 1;
    tItemSave.bNameByte = 0x5A;
    std::strcpy(tItemSave.szPlayerName, "Ab");
    std::vector<uint8_t> vPacked(ITEMSAVE_PACKED_SIZE);
    SaveLoadPackItemSave(vPacked.data(), &tItemSave, ITEMSAVE_PACKED_SIZE);
    EXPECT_EQ(vPacked, std::vector<uint8_t>(kNamedGolden, kNamedGolden + ITEMSAVE_PACKED_SIZE));
    /* The out-of-range positions are zeroed in the caller's record too. */
    EXPECT_EQ(sField(tItemSave.nPosX), 0);
    EXPECT_EQ(sField(tItemSave.nPosY), 0);
    ITEMSAVE_STRUCT tExpected = tItemSave;
    tExpected.nLevelId = 1;
    EXPECT_TRUE(sSame(sRead(vPacked), tExpected));
}

TEST(SaveLoadPackTest, PositionsThatDoNotFitTheirFieldsAreSavedAsZero) {
    struct CASE {
        int32_t nX, nY, nSavedX, nSavedY;
    };
    const CASE atCases[] = {{31, 7, 31, 7}, {32, 8, 0, 0}, {40, 9, 0, 0}, {-1, -1, 0, 0}, {5, 8, 5, 0}};
    for (uint32_t dwFlags : {0u, ITEMFLAG_NAMED_SAVE}) {
        for (const CASE& tCase : atCases) {
            ITEMSAVE_STRUCT tItemSave = sZero();
            tItemSave.dwItemFlags = dwFlags;
            tItemSave.nPosX = tCase.nX;
            tItemSave.nPosY = tCase.nY;
            ITEMSAVE_STRUCT tRead = sRead(sPack(tItemSave));
            EXPECT_EQ(sField(tRead.nPosX), tCase.nSavedX) << tCase.nX;
            EXPECT_EQ(sField(tRead.nPosY), tCase.nSavedY) << tCase.nY;
        }
    }
}

/* The level id is read unsigned: a negative one passes its bound and comes
 * back as its low 12 bits. */
TEST(SaveLoadPackTest, NegativeLevelIdComesBackAsItsLow12Bits) {
    ITEMSAVE_STRUCT tItemSave = sZero();
    tItemSave.nLevelId = -1;
    EXPECT_EQ(sField(sRead(sPack(tItemSave)).nLevelId), 4095);
}

/* Any 25 bytes read within the 25 bytes; with the named bit and no zero
 * character the name stops after 16 characters and is terminated. */
TEST(SaveLoadPackTest, ReaderStaysInsideItsBytesWhateverTheyHold) {
    for (uint8_t bFill : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0xA5}, uint8_t{0x5A}}) {
        ITEMSAVE_STRUCT tRead = sRead(std::vector<uint8_t>(ITEMSAVE_PACKED_SIZE, bFill));
        EXPECT_LT(std::strlen(tRead.szPlayerName), size_t{ITEMSAVE_NAME_SAVED + 1}) << int{bFill};
    }
    ITEMSAVE_STRUCT tAllOnes = sRead(std::vector<uint8_t>(ITEMSAVE_PACKED_SIZE, 0xFF));
    EXPECT_EQ(sField(tAllOnes.dwItemFlags), 0xFFFFFFFFu);
    EXPECT_EQ(std::string(tAllOnes.szPlayerName), std::string(16, '\x7F'));
    EXPECT_EQ(sField(tAllOnes.nId), 1023);
    EXPECT_EQ(sField(tAllOnes.nModClass), -1);
}

TEST(SaveLoadPackDeathTest, FieldsOutsideTheirBoundsStopThePacker) {
    struct CASE {
        std::function<void(ITEMSAVE_STRUCT&)> pfnSet;
        uint32_t dwFlags;
        const char* szExpression;
    };
    const std::vector<CASE> vCases = {
        {[](ITEMSAVE_STRUCT& t) { t.bLocation = 32; }, 0, "ptItemSave->bLocation < 32"},
        {[](ITEMSAVE_STRUCT& t) { t.bLocation = 32; }, ITEMFLAG_NAMED_SAVE, "ptItemSave->bLocation < 32"},
        {[](ITEMSAVE_STRUCT& t) { t.bNumItemsAttached = 8; }, 0, "ptItemSave->bNumItemsAttached < 8"},
        {[](ITEMSAVE_STRUCT& t) { t.nLevelId = 4096; }, 0, "ptItemSave->nLevelId < 4096"},
        {[](ITEMSAVE_STRUCT& t) { t.nId = 1024; }, 0, "ptItemSave->nId < 1024"},
        {[](ITEMSAVE_STRUCT& t) { t.nId = -1; }, ITEMFLAG_NAMED_SAVE, "ptItemSave->nId < 1024"},
        {[](ITEMSAVE_STRUCT& t) { t.bMode = 8; }, 0, "ptItemSave->bMode < 8"},
        {[](ITEMSAVE_STRUCT& t) { t.bMode = 8; }, ITEMFLAG_NAMED_SAVE, "ptItemSave->bMode < 8"},
        {[](ITEMSAVE_STRUCT& t) { t.bSpecMods = 16; }, 0, "ptItemSave->bSpecMods < 16"},
        {[](ITEMSAVE_STRUCT& t) { t.nValue = 1 << 20; }, 0, "ptItemSave->nValue < (1<<20)"},
        {[](ITEMSAVE_STRUCT& t) { t.nValue = -1; }, 0, "ptItemSave->nValue < (1<<20)"},
        {[](ITEMSAVE_STRUCT& t) { t.nModClass = 512; }, 0,
         "(int)ptItemSave->nModClass < 512 && (int)ptItemSave->nModClass >= -512"},
        {[](ITEMSAVE_STRUCT& t) { t.nModClass = -513; }, ITEMFLAG_NAMED_SAVE,
         "(int)ptItemSave->nModClass < 512 && (int)ptItemSave->nModClass >= -512"},
    };
    for (const CASE& tCase : vCases) {
        ITEMSAVE_STRUCT tItemSave = sZero();
        tItemSave.dwItemFlags = tCase.dwFlags;
        tCase.pfnSet(tItemSave);
        uint8_t abOut[ITEMSAVE_PACKED_SIZE];
        EXPECT_QUORL_FATAL_ASSERT(SaveLoadPackItemSave(abOut, &tItemSave, ITEMSAVE_PACKED_SIZE), tCase.szExpression,
                                  kSaveSource);
    }
}

}  // namespace
