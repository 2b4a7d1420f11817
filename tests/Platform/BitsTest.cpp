/*
 * Checks the bit buffer's writes, reads and single-bit calls against each other and against bytes
 * worked out by hand, then the six-bit text codec that uses the same bit order. A typical test
 * fills a block with stale bytes, writes fields one after another, calls Init again to go back to
 * bit 0, and reads the fields in the order and widths they were written. Nothing in the block
 * marks where a field ends, so both sides must agree on the widths. The last bit buffer test and
 * the codec tests also cover blocks and outputs that are too small.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "support/TestHost.h"

namespace {

/* Callers read the block's address straight from the header. */
static_assert(offsetof(TOVIK_BITBUFFER_STRUCT, pBlock) == 0, "the block address comes first");

// Width 32 is a case of its own because shifting a 32-bit value by 32 is undefined in C++. A width
// of 3 gives 8 - 1 = 7.
uint32_t sMask(uint32_t nBits) { return nBits >= 32 ? 0xFFFFFFFFu : (1u << nBits) - 1u; }

TEST(BitBuffer, FillsEachByteFromItsLowestBit) {
    uint8_t abBlock[4];
    std::memset(abBlock, 0xA5, sizeof(abBlock));
    TOVIK_BITBUFFER_STRUCT tBuffer;
    TovikBitBufferInit(&tBuffer, abBlock, sizeof(abBlock));
    EXPECT_EQ(static_cast<void*>(tBuffer.pBlock), static_cast<void*>(abBlock));
    TovikBitBufferWrite(&tBuffer, 0x5, 3);    /* bits 0-2 */
    TovikBitBufferWrite(&tBuffer, 0x1F, 5);   /* bits 3-7 */
    TovikBitBufferWrite(&tBuffer, 0xABC, 12); /* bits 8-19 */
    // These zeros must clear the 0xA5 fill: without them the upper half of byte 2 would stay 0xA
    // and byte 3 would stay 0xA5. Byte 0 is 0x5 | 0x1F << 3 = 0xFD; 0xABC puts 0xBC in byte 1 and
    // 0xA in the lower half of byte 2.
    TovikBitBufferWrite(&tBuffer, 0, 12);     /* bits 20-31 */
    EXPECT_EQ(abBlock[0], 0xFD);
    EXPECT_EQ(abBlock[1], 0xBC);
    EXPECT_EQ(abBlock[2], 0x0A);
    EXPECT_EQ(abBlock[3], 0x00);
    EXPECT_EQ(tBuffer.fOverflow, 0u);
}

TEST(BitBuffer, RoundTripsEveryWidthAtOddOffsets) {
    // The largest case takes 13 + 32 + 2 = 47 bits, which fits the 64 bits of the block, so
    // fOverflow must stay 0.
    const uint32_t anOffsets[] = {1, 3, 7, 13};
    const uint32_t adwPatterns[] = {0xFFFFFFFFu, 0x00000000u, 0x5A5A5A5Au, 0x80000001u,
                                    0x12345678u};
    for (uint32_t nBits = 1; nBits <= 32; ++nBits) {
        for (uint32_t nOffset : anOffsets) {
            for (uint32_t dwPattern : adwPatterns) {
                SCOPED_TRACE(testing::Message() << nBits << " bits at " << nOffset << ", pattern "
                                                << std::hex << dwPattern);
                const uint32_t dwValue = dwPattern & sMask(nBits);
                /* The block is not zeroed first: prefill with the opposite of
                 * what is written, so a write that only ORs shows. */
                uint8_t abBlock[8];
                std::memset(abBlock, (dwPattern & 1) ? 0x00 : 0xFF, sizeof(abBlock));
                TOVIK_BITBUFFER_STRUCT tBuffer;
                TovikBitBufferInit(&tBuffer, abBlock, sizeof(abBlock));
                // Alternating bits before the field and two ones after it show a field that
                // damages its neighbour or moves the position by the wrong count.
                TovikBitBufferWrite(&tBuffer, 0x2AAAu, nOffset);
                TovikBitBufferWrite(&tBuffer, dwPattern, nBits); /* only the low bits go */
                TovikBitBufferWrite(&tBuffer, 0x3u, 2);

                // Init goes back to bit 0 and leaves the bytes alone, so the same block can now be
                // read.
                TovikBitBufferInit(&tBuffer, abBlock, sizeof(abBlock));
                EXPECT_EQ(TovikBitBufferRead(&tBuffer, nOffset), 0x2AAAu & sMask(nOffset));
                EXPECT_EQ(TovikBitBufferRead(&tBuffer, nBits), dwValue);
                EXPECT_EQ(TovikBitBufferRead(&tBuffer, 2), 0x3u);
                EXPECT_EQ(tBuffer.fOverflow, 0u);
                for (uint32_t i = 0; i < nBits; ++i) {
                    // TestBit takes a bit index from the start of the block and does not move the
                    // buffer's position. Only zero or nonzero is compared, not the value it
                    // returns.
                    ASSERT_EQ(TovikBitBufferTestBit(abBlock, nOffset + i) != 0,
                              ((dwValue >> i) & 1u) != 0)
                        << "bit " << i;
                }
            }
        }
    }
}

TEST(BitBuffer, SingleBitOperationsShareTheBufferOrder) {
    uint8_t abBlock[6];
    std::memset(abBlock, 0xA5, sizeof(abBlock));
    TOVIK_BITBUFFER_STRUCT tBuffer;
    TovikBitBufferInit(&tBuffer, abBlock, sizeof(abBlock));
    // 5 + 32 + 11 = 48 bits, the whole block, so no 0xA5 bit is left to disturb the checks.
    TovikBitBufferWrite(&tBuffer, 0, 5);
    TovikBitBufferWrite(&tBuffer, 0xC0DE1234u, 32);
    TovikBitBufferWrite(&tBuffer, 0, 11);

    TovikBitBufferSetBit(abBlock, 5 + 0); /* 0x...34 already has bit 2, not bit 0 */
    TovikBitBufferClearBit(abBlock, 5 + 2);
    TovikBitBufferSetBit(abBlock, 5 + 31); /* already set: stays */
    TovikBitBufferClearBit(abBlock, 5 + 30);
    TovikBitBufferSetBit(abBlock, 47); /* the block's last bit */

    TovikBitBufferInit(&tBuffer, abBlock, sizeof(abBlock));
    EXPECT_EQ(TovikBitBufferRead(&tBuffer, 5), 0u);
    // In the low byte, 0x34 with bit 0 set and bit 2 cleared is 0x31; in the high byte, 0xC0 with
    // bit 6 cleared is 0x80.
    EXPECT_EQ(TovikBitBufferRead(&tBuffer, 32), 0x80DE1231u);
    // The field starts at bit 37, so block bit 47 is its bit 10, which is 0x400.
    EXPECT_EQ(TovikBitBufferRead(&tBuffer, 11), 0x400u);
    EXPECT_NE(TovikBitBufferTestBit(abBlock, 47), 0);
    EXPECT_EQ(TovikBitBufferTestBit(abBlock, 46), 0);
    EXPECT_EQ(abBlock[5], 0x80);
}

TEST(BitBuffer, ReadSignedExtendsTheFieldsSign) {
    struct Case {
        uint32_t nBits;
        uint32_t dwRaw;
        int32_t nExpected;
    };
    // A field whose top bit is set stands for its raw value less 2 to the power of its width: 3
    // bits of 0x5 give 5 - 8 = -3, and a single 1 bit gives 1 - 2 = -1.
    const Case atCases[] = {
        {1, 0, 0},
        {1, 1, -1},
        {3, 0x5, -3},
        {3, 0x3, 3},
        {8, 0x80, -128},
        {8, 0x7F, 127},
        {16, 0xFFFF, -1},
        {31, 0x40000000, -1073741824},
        {32, 0x80000000u, INT32_MIN},
        {32, 0x7FFFFFFF, INT32_MAX},
        {32, 0xFFFFFFFEu, -2},
    };
    for (const Case& tCase : atCases) {
        uint8_t abBlock[6];
        // The ones left after the field would show in a positive value if the read took a bit too
        // many.
        std::memset(abBlock, 0xFF, sizeof(abBlock));
        TOVIK_BITBUFFER_STRUCT tBuffer;
        TovikBitBufferInit(&tBuffer, abBlock, sizeof(abBlock));
        TovikBitBufferWrite(&tBuffer, 0, 3); /* an odd start */
        TovikBitBufferWrite(&tBuffer, tCase.dwRaw, tCase.nBits);
        TovikBitBufferInit(&tBuffer, abBlock, sizeof(abBlock));
        TovikBitBufferRead(&tBuffer, 3);
        EXPECT_EQ(TovikBitBufferReadSigned(&tBuffer, tCase.nBits), tCase.nExpected)
            << tCase.nBits << " bits of " << std::hex << tCase.dwRaw;
    }
}

TEST(BitBuffer, StopsAtTheEndOfItsBlock) {
    /* Exactly sized heap blocks, so any byte touched beyond them shows. */
    auto pWrite = std::make_unique<uint8_t[]>(3);
    std::memset(pWrite.get(), 0, 3);
    TOVIK_BITBUFFER_STRUCT tBuffer;
    TovikBitBufferInit(&tBuffer, pWrite.get(), 3);
    TovikBitBufferWrite(&tBuffer, 0xFFFFF, 20);
    EXPECT_EQ(tBuffer.fOverflow, 0u);
    TovikBitBufferWrite(&tBuffer, 0xFF, 8); /* 4 bits fit, 4 are dropped */
    EXPECT_NE(tBuffer.fOverflow, 0u);
    TovikBitBufferWrite(&tBuffer, 0xFFFFFFFFu, 32);
    // Bits 16-19 come from the first write and 20-23 from the part of the second that fits. The
    // 32-bit write found no room and changed nothing.
    EXPECT_EQ(pWrite[2], 0xFF);

    auto pRead = std::make_unique<uint8_t[]>(3);
    std::memset(pRead.get(), 0xFF, 3);
    TovikBitBufferInit(&tBuffer, pRead.get(), 3);
    EXPECT_EQ(TovikBitBufferRead(&tBuffer, 20), 0xFFFFFu);
    // The flag was set by the writes above; Init has cleared it for the new block.
    EXPECT_EQ(tBuffer.fOverflow, 0u);
    EXPECT_EQ(TovikBitBufferRead(&tBuffer, 8), 0x0Fu); /* zero bits past the end */
    EXPECT_NE(tBuffer.fOverflow, 0u);
    EXPECT_EQ(TovikBitBufferRead(&tBuffer, 32), 0u);
    // The missing bits read as zeros, the sign bit included, so the result is 0 and not negative.
    EXPECT_EQ(TovikBitBufferReadSigned(&tBuffer, 5), 0);

    // The size claims 100 bytes, so the null pointer itself has to stop the access.
    TovikBitBufferInit(&tBuffer, nullptr, 100); /* no block: nothing to read or write */
    TovikBitBufferWrite(&tBuffer, 1, 1);
    EXPECT_EQ(TovikBitBufferRead(&tBuffer, 1), 0u);
    EXPECT_NE(tBuffer.fOverflow, 0u);
}

class TextCodec : public testing::Test {
protected:
    void SetUp() override {
        // Six bits give 64 codes. The 62 characters take 0 to 61 by position, which leaves 62 for
        // the blank and 63 for the end.
        TovikTextCodecInit(&m_tCodec, 6,
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    }
    /* Packs into an exactly sized heap block and unpacks into another. */
    std::string RoundTrip(const std::string& sText, uint32_t nBytes, uint32_t nMaxChars,
                          uint32_t* pnPacked = nullptr) {
        // nMaxChars counts the terminating zero and must be at least 1: with 0 nothing is written
        // to pOut, which is then read as a string.
        auto pBytes = std::make_unique<uint8_t[]>(nBytes);
        uint32_t nPacked = TovikTextPack(&m_tCodec, sText.c_str(), pBytes.get(), nBytes, 0);
        if (pnPacked) {
            *pnPacked = nPacked;
        }
        auto pOut = std::make_unique<char[]>(nMaxChars);
        uint32_t nOut = TovikTextUnpack(&m_tCodec, pOut.get(), pBytes.get(), nBytes, nMaxChars);
        std::string sOut(pOut.get());
        // The returned count leaves out the terminating zero.
        EXPECT_EQ(nOut, sOut.size());
        return sOut;
    }
    TOVIK_TEXTCODEC_STRUCT m_tCodec;
};

TEST_F(TextCodec, NamesRoundTripInTwelveBytes) {
    struct Case {
        const char* szText;
        uint32_t nMaxChars;
        uint32_t nPacked;
        const char* szExpected;
    };
    // nPacked counts characters, not bytes, and does not depend on the output size: "Quorl" packs
    // 5 even where only "Quo" comes back.
    const Case atCases[] = {
        {"", 16, 0, ""},
        {"Q", 16, 1, "Q"},
        {"Zarvel9", 16, 7, "Zarvel9"},
        {"ABCDEFGHIJKLMNo", 16, 15, "ABCDEFGHIJKLMNo"},
        {"ABCDEFGHIJKLMNop", 16, 16, "ABCDEFGHIJKLMNo"}, /* 16 fit; the output holds 15 */
        {"ABCDEFGHIJKLMNop", 17, 16, "ABCDEFGHIJKLMNop"},
        {"ABCDEFGHIJKLMNopq", 17, 16, "ABCDEFGHIJKLMNop"}, /* 96 bits hold 16 codes */
        {"Dark Elf-2", 16, 10, "Dark Elf 2"},              /* outside the alphabet: a blank */
        {"\xE9t\xE9!", 16, 4, " t  "},
        {"Quorl", 4, 5, "Quo"}, /* cut by the output */
        {"Quorl", 1, 5, ""},
    };
    for (const Case& tCase : atCases) {
        uint32_t nPacked = 0;
        EXPECT_EQ(RoundTrip(tCase.szText, 12, tCase.nMaxChars, &nPacked), tCase.szExpected)
            << '"' << tCase.szText << "\" into " << tCase.nMaxChars;
        EXPECT_EQ(nPacked, tCase.nPacked) << tCase.szText;
    }
}

TEST_F(TextCodec, CodesShareTheBitOrderAndEndWithAllOnes) {
    uint8_t abBytes[12];
    std::memset(abBytes, 0xA5, sizeof(abBytes));
    /* 'B' is code 1, the blank 62, the end code 63. */
    EXPECT_EQ(TovikTextPack(&m_tCodec, "B ", abBytes, sizeof(abBytes), 0), 2u);
    // Byte 0 is 1 plus the low two bits of 62 (binary 10) at bits 6-7, so 0x81. Byte 1 holds the
    // other four bits of 62 and four of the end code, byte 2 the last two. The zeros show that the
    // rest of the 0xA5 fill is overwritten.
    const uint8_t abExpected[12] = {0x81, 0xFF, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(abBytes, abExpected, sizeof(abBytes)));

    /* A full text leaves no room for the end code. */
    std::memset(abBytes, 0xA5, sizeof(abBytes));
    EXPECT_EQ(TovikTextPack(&m_tCodec, "9999", abBytes, 3, 0), 4u); /* code 61 four times */
    // 61 is binary 111101. Byte 0 is 0x3D | 1 << 6 = 0x7D, byte 1 is 0xF | 0xD << 4 = 0xDF, byte 2
    // is 0x3 | 0x3D << 2 = 0xF7.
    EXPECT_EQ(abBytes[0], 0x7D);
    EXPECT_EQ(abBytes[1], 0xDF);
    EXPECT_EQ(abBytes[2], 0xF7);
    EXPECT_EQ(abBytes[3], 0xA5); /* beyond the three bytes: untouched */
}

TEST_F(TextCodec, StaysInsideBothBuffers) {
    EXPECT_EQ(RoundTrip("ABCDEFG", 3, 8), "ABCD"); /* 24 bits hold 4 codes */
    // The two bits left over are too few for another code, so unpacking must stop at the end of
    // the bytes.
    EXPECT_EQ(RoundTrip("AB", 1, 8), "A");         /* 8 bits hold 1 code, no end code */
    EXPECT_EQ(RoundTrip("", 0, 8), "");

    // Six ones are the end code, so the text is empty; the 'x' shows that not even a terminating
    // zero is written.
    const uint8_t abBytes[2] = {0xFF, 0xFF};
    char szOut[2] = {'x', 'y'};
    EXPECT_EQ(TovikTextUnpack(&m_tCodec, szOut, abBytes, 2, 0), 0u);
    EXPECT_EQ(szOut[0], 'x'); /* no room at all: nothing written */
}

}  // namespace
