/*
 * Pins down the low-level helpers the program builds on: ASCII case-blind string comparison and
 * hashing, bounded copying and appending, zeroing, sine and cosine by 512ths of a turn, and the
 * bit mask tables. Most tests walk a table of inputs and expected results. Comparison and hashing
 * have to agree, since names that compare equal must also hash equal. The angle tests demand exact
 * floats, not close ones, so a change in how the values are computed or rounded will fail them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "support/TestHost.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int sSign(int n) { return (n > 0) - (n < 0); }

TEST(ZarvelString, CompareIgnoresAsciiCaseOnly) {
    struct Case {
        const char* szA;
        const char* szB;
        int nSign;
    };
    // The punctuation cases fix the direction of folding. '_' is 0x5F, above 'A' (0x41) but below
    // 'a' (0x61), so it sorts after "a" only if letters are raised to upper case. '@' and '`'
    // differ by 0x20 just as a letter pair does, yet must not be folded.
    const Case atCases[] = {
        {"levels", "LEVELS", 0},
        {"Expansion", "expansion", 0},
        {"", "", 0},
        {"abc", "abd", -1},
        {"ABC", "abd", -1},
        {"abc", "ab", 1},
        {"", "a", -1},
        {"_", "a", 1}, /* '_' against 'A': upper-cased bytes */
        {"@", "`", -1},
        {"[", "{", -1}, /* neighbours of the letters stay apart */
        {"\xE9", "\xC9", 1},
        {"\xE9t\xE9", "\xE9T\xE9", 0}, /* non-ASCII bytes as they are */
        {"\x80", "z", 1},              /* bytes compare unsigned */
    };
    for (const Case& tCase : atCases) {
        EXPECT_EQ(sSign(ZarvelStrCompare(tCase.szA, tCase.szB, 0x7FFFFFFF)), tCase.nSign)
            << '"' << tCase.szA << "\" vs \"" << tCase.szB << '"';
        // Swapping the arguments must reverse the sign, or sorting with this comparison would be
        // inconsistent.
        EXPECT_EQ(sSign(ZarvelStrCompare(tCase.szB, tCase.szA, 0x7FFFFFFF)), -tCase.nSign);
    }
}

TEST(ZarvelString, CompareNStopsAtItsCount) {
    struct Case {
        const char* szA;
        const char* szB;
        uint32_t nCount;
        bool bEqual;
    };
    // Over 9 characters "ExpansionX" matches; the tenth sets 'X' against the terminator and
    // differs. Two strings that both end before the count is reached are equal, and a count of 0
    // compares nothing.
    const Case atCases[] = {
        {"ExpansionX", "EXPANSION", 9, true},
        {"ExpansionX", "EXPANSION", 10, false},
        {"Expansion", "EXPANSION", 10, true},
        {"abc", "abd", 2, true},
        {"abc", "xyz", 0, true},
        {"ab", "abc", 3, false},
    };
    for (const Case& tCase : atCases) {
        EXPECT_EQ(ZarvelStrCompareN(tCase.szA, tCase.szB, tCase.nCount) == 0, tCase.bEqual)
            << tCase.szA << " / " << tCase.szB << " over " << tCase.nCount;
    }
}

TEST(ZarvelString, NamesThatCompareEqualHashEqual) {
    const uint32_t dwHash = ZarvelStrHash("levels.txt", 0, 0);
    EXPECT_EQ(ZarvelStrHash("LEVELS.TXT", 0, 0), dwHash);
    EXPECT_EQ(ZarvelStrHash("LeVeLs.TxT", 0, 0), dwHash);
    // Different names may share a hash in general; these checks hold for the chosen pairs and show
    // that the last letter and the non-ASCII bytes matter.
    EXPECT_NE(ZarvelStrHash("levels.txu", 0, 0), dwHash);
    EXPECT_NE(ZarvelStrHash("\xE9", 0, 0), ZarvelStrHash("\xC9", 0, 0));
    EXPECT_EQ(ZarvelStrHash("", 0, 0), ZarvelStrHash("", 0, 0));
}

TEST(ZarvelString, CopyAndAppendTerminateAndCut) {
    struct Case {
        const char* szStart; /* null: copy instead of append */
        const char* szSource;
        // Size of the whole destination with its terminator, for appending as well: "ab" plus
        // "cdef" in 4 bytes gives "abc".
        size_t nDestSize;
        const char* szExpected;
    };
    const Case atCases[] = {
        {nullptr, "abcdef", 1, ""},
        {nullptr, "abcdef", 4, "abc"},
        {nullptr, "abcdef", 7, "abcdef"},
        {nullptr, "abcdef", 8, "abcdef"},
        {nullptr, nullptr, 4, ""},
        {"ab", "cdef", 4, "abc"},
        {"ab", "cd", 5, "abcd"},
        {"ab", "cdef", 3, "ab"},
        {"", "xyz", 2, "x"},
    };
    for (const Case& tCase : atCases) {
        /* An exactly sized heap block, poisoned, so a byte beyond it or a
         * missing terminator shows. */
        auto pDest = std::make_unique<char[]>(tCase.nDestSize);
        std::memset(pDest.get(), 'Z', tCase.nDestSize);
        char* szResult;
        if (tCase.szStart) {
            std::memcpy(pDest.get(), tCase.szStart, std::strlen(tCase.szStart) + 1);
            szResult = ZarvelStrAppend(pDest.get(), tCase.szSource, tCase.nDestSize);
        } else {
            szResult = ZarvelStrCopy(pDest.get(), tCase.szSource, tCase.nDestSize);
        }
        EXPECT_EQ(szResult, pDest.get());
        EXPECT_STREQ(pDest.get(), tCase.szExpected)
            << (tCase.szStart ? tCase.szStart : "(copy)") << " + "
            << (tCase.szSource ? tCase.szSource : "(null)");
    }

    /* A destination that holds no terminator is cut at its last byte. */
    auto pFull = std::make_unique<char[]>(4);
    std::memset(pFull.get(), 'Z', 4);
    // The 4 bytes hold no terminator, so the search for the end must stop at the size. No room is
    // left for "abc", and the last byte becomes the terminator.
    ZarvelStrAppend(pFull.get(), "abc", 4);
    EXPECT_STREQ(pFull.get(), "ZZZ");
}

TEST(ZarvelMemZero, ZeroesExactlyItsBytes) {
    uint8_t abBlock[8];
    std::memset(abBlock, 0xA5, sizeof(abBlock));
    // Clears bytes 2 to 5; the two on either side keep 0xA5 and would reveal a write outside the
    // range.
    ZarvelMemZero(abBlock + 2, 4);
    const uint8_t abExpected[8] = {0xA5, 0xA5, 0, 0, 0, 0, 0xA5, 0xA5};
    EXPECT_EQ(0, std::memcmp(abBlock, abExpected, sizeof(abBlock)));
}

TEST(Angles, QuarterTurnsAreExact) {
    struct Case {
        int nAngle;
        float fSin;
        float fCos;
    };
    const Case atCases[] = {{0, 0.0f, 1.0f},
                            {128, 1.0f, 0.0f},
                            {256, 0.0f, -1.0f},
                            {384, -1.0f, 0.0f},
                            {512, 0.0f, 1.0f}};
    // A full turn is 512 steps, so 128 is a quarter. Computing sine in floating point can leave a
    // tiny remainder at half a turn, which this exact comparison would reject.
    for (const Case& tCase : atCases) {
        EXPECT_EQ(TovikSin512(tCase.nAngle), tCase.fSin) << tCase.nAngle;
        EXPECT_EQ(TovikCos512(tCase.nAngle), tCase.fCos) << tCase.nAngle;
    }
}

TEST(Angles, TableValuesAreBitExact) {
    struct Case {
        int nAngle;
        float fSin;
    };
    /* sin(2 pi n / 512), correctly rounded to float. */
    const Case atCases[] = {{1, 0x1.921d2p-7f},   {32, 0x1.87de2ap-2f},  {64, 0x1.6a09e6p-1f},
                            {100, 0x1.e2121p-1f}, {127, 0x1.fff622p-1f}, {300, -0x1.07387ap-1f},
                            {511, -0x1.921d2p-7f}};
    for (const Case& tCase : atCases) {
        EXPECT_EQ(TovikSin512(tCase.nAngle), tCase.fSin) << tCase.nAngle;
    }
    /* Every entry within half a unit of the last place of the true value. */
    for (int nAngle = 0; nAngle < 512; ++nAngle) {
        double dTrue = std::sin(2.0 * M_PI * nAngle / 512.0);
        float fValue = TovikSin512(nAngle);
        float fMagnitude = std::fabs(fValue);
        // Half the gap to the next larger float. The extra 1e-15 allows for error in the double
        // reference: at 256 it gives about 1.2e-16 instead of 0, while the gap next to 0 is far
        // smaller than that.
        double dHalfUlp = (std::nextafter(fMagnitude, 2.0f) - fMagnitude) / 2.0;
        ASSERT_LE(std::fabs(fValue - dTrue), dHalfUlp + 1e-15) << nAngle;
    }
}

TEST(Angles, WrapWholeTurnsAndNegatives) {
    const int anAngles[] = {512, 513, 1232, 16 * 77, 5000, -1, -128, -513, -1232, INT_MAX, INT_MIN};
    for (int nAngle : anAngles) {
        // The remainder takes the sign of the angle, so 512 is added before reducing again: -513
        // gives -1, then 511.
        int nReduced = static_cast<int>(((static_cast<long long>(nAngle) % 512) + 512) % 512);
        EXPECT_EQ(TovikSin512(nAngle), TovikSin512(nReduced)) << nAngle;
        EXPECT_EQ(TovikCos512(nAngle), TovikCos512(nReduced)) << nAngle;
    }
    // Two whole turns each way: cosine is sine a quarter turn ahead, and sine changes sign with
    // its angle. Zero and negative zero compare equal, so angle 0 passes.
    for (int nAngle = -1024; nAngle <= 1024; ++nAngle) {
        ASSERT_EQ(TovikCos512(nAngle), TovikSin512(nAngle + 128)) << nAngle;
        ASSERT_EQ(TovikSin512(-nAngle), -TovikSin512(nAngle)) << nAngle;
    }
}

TEST(BitMasks, AreSingleBitsAndTheirComplements) {
    for (int n = 0; n < 32; ++n) {
        // The unsigned 1u keeps the shift well defined up to bit 31.
        EXPECT_EQ(gdwBitMasks[n], 1u << n);
        EXPECT_EQ(gdwInvBitMasks[n], ~(1u << n));
    }
}

}  // namespace
