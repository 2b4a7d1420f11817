/*
 * Pins the random generator to exact draws and checks the ranges and rules built on them. The
 * state is two 32-bit words: a draw multiplies the low word by RANDOM_MULTIPLIER and adds the high
 * word, then returns the lower half of the 64-bit result as the new low word and keeps the upper
 * half as the new high word. The ranged calls reduce one such draw, so many expectations are
 * worked out from a reseeded or parallel seed. Expected values depend on the order of draws, so a
 * test reseeds wherever it needs the same draw again.
 */
#include <gtest/gtest.h>

#include "RANDOM/Random.h"
#include "support/TestHost.h"

namespace {

TEST(Random, DefaultSeedDrawsTheKnownSequence) {
    SEED_STRUCT tSeed;
    RandomInitDefault(&tSeed);
    EXPECT_EQ(RandomGetLow(&tSeed), 1u);
    EXPECT_EQ(RandomGetHigh(&tSeed), 666u);
    const uint32_t adwExpected[] = {1791398751u, 791599131u, 671516612u, 3064641593u};
    for (uint32_t dwExpected : adwExpected) {
        EXPECT_EQ(RandomNext(&tSeed), dwExpected);
    }
    // The last draw is also the new low word, and the high word holds the carry into the next
    // draw.
    EXPECT_EQ(tSeed.dwLow, 3064641593u);
    EXPECT_EQ(tSeed.dwHigh, 280084454u);
}

TEST(Random, SeededDrawAndReductions) {
    SEED_STRUCT tSeed;
    RandomInitSeed(&tSeed, 5);
    // 5 * RANDOM_MULTIPLIER + 666 = 8956991091 = 2 * 2^32 + 367056499: the remainder is the draw
    // and the 2 becomes the high word.
    EXPECT_EQ(RandomNext(&tSeed), 367056499u);
    EXPECT_EQ(tSeed.dwHigh, 2u);

    RandomInitSeed(&tSeed, 5);
    EXPECT_EQ(RandomNumber(&tSeed, 10), 9u); /* unsigned remainder */
    RandomInitSeed(&tSeed, 5);
    // Seed 5 again gives 367056499, whose low three bits are 3; the mask and the remainder agree
    // for a power of two.
    EXPECT_EQ(RandomNumber(&tSeed, 8), 3u); /* mask for a power of two */
}

TEST(Random, EveryRangedCallAdvancesOnce) {
    struct Case {
        int32_t nLow;
        int32_t nHigh; /* nLow == INT32_MIN marks RandomNumber(nHigh) */
    };
    const Case atCases[] = {{INT32_MIN, 1}, {INT32_MIN, 7}, {INT32_MIN, 0x40000000},
                            {INT32_MIN, INT32_MAX}, {-5, 5}, {0, 1}, {-2000000000, 2000000000}};
    for (const Case& tCase : atCases) {
        // tReference makes one plain draw. Equal words afterwards prove that the ranged call drew
        // exactly once, also for a range of one value, where the result is known beforehand.
        SEED_STRUCT tSeed, tReference;
        RandomInitSeed(&tSeed, 1234);
        RandomInitSeed(&tReference, 1234);
        RandomNext(&tReference);
        if (tCase.nLow == INT32_MIN) {
            uint32_t dwValue = RandomNumber(&tSeed, tCase.nHigh);
            EXPECT_LT(dwValue, static_cast<uint32_t>(tCase.nHigh));
        } else {
            int32_t nValue = RandomNumberBetween(&tSeed, tCase.nLow, tCase.nHigh);
            EXPECT_GE(nValue, tCase.nLow);
            EXPECT_LT(nValue, tCase.nHigh);
        }
        EXPECT_EQ(tSeed.dwLow, tReference.dwLow);
        EXPECT_EQ(tSeed.dwHigh, tReference.dwHigh);
    }
}

TEST(Random, HighLowValuesUseUnsignedArithmetic) {
    /* A dwLow at or above 2^31 would give a negative signed remainder. */
    SEED_STRUCT tSeed;
    for (uint32_t dwStart = 0; dwStart < 2000; ++dwStart) {
        RandomSetSeed(&tSeed, dwStart, 0);
        // With the high word 0 nothing is added, so the draw is simply the low half of the
        // product.
        uint32_t dwDraw = static_cast<uint32_t>(static_cast<uint64_t>(dwStart) * RANDOM_MULTIPLIER);
        RandomSetSeed(&tSeed, dwStart, 0);
        EXPECT_EQ(RandomNumber(&tSeed, 1000), dwDraw % 1000u);
        RandomSetSeed(&tSeed, dwStart, 0);
        /* A range wider than INT32_MAX, formed without signed overflow. */
        int32_t nValue = RandomNumberBetween(&tSeed, -2000000000, 2000000000);
        // The range of 4000000000 fits an unsigned but not a signed 32-bit number. A draw of 0
        // gives the low bound, and larger remainders are added modulo 2^32 before the value is
        // read as signed.
        EXPECT_EQ(nValue, static_cast<int32_t>(static_cast<uint32_t>(-2000000000) +
                                               dwDraw % 4000000000u));
    }
}

TEST(Random, BetweenCoversItsWholeRange) {
    SEED_STRUCT tSeed;
    RandomInitSeed(&tSeed, 99);
    bool abSeen[10] = {};
    for (int i = 0; i < 1000; ++i) {
        int32_t nValue = RandomNumberBetween(&tSeed, -5, 5);
        // These two must be ASSERTs, since nValue + 5 indexes the ten flags. The upper bound 5
        // itself is never drawn.
        ASSERT_GE(nValue, -5);
        ASSERT_LE(nValue, 4);
        abSeen[nValue + 5] = true;
    }
    for (bool bSeen : abSeen) {
        EXPECT_TRUE(bSeen);
    }
}

TEST(Random, ZeroSeedStaysZero) {
    SEED_STRUCT tSeed;
    RandomSetSeed(&tSeed, 0, 0);
    for (int i = 0; i < 3; ++i) {
        // 0 * RANDOM_MULTIPLIER + 0 is 0 again, so a zero state can never leave itself.
        EXPECT_EQ(RandomNext(&tSeed), 0u);
    }
    // Starting at 1 shows that RandomGetSeed really writes both words.
    uint32_t dwLow = 1, dwHigh = 1;
    RandomGetSeed(&tSeed, &dwLow, &dwHigh);
    EXPECT_EQ(dwLow, 0u);
    EXPECT_EQ(dwHigh, 0u);
}

TEST(Random, MakeSeedMixesTimeTicksAndArgument) {
    quorltest::FakeClock tClock;
    tClock.nTime = 1000;
    tClock.dwTickCount = 20;
    // Time, argument and ticks are summed before the multiplication; the mask clears the top bit,
    // so the seed is not negative as a signed number.
    uint32_t dwExpected = ((1000u + 7u + 20u) * 0x2F490A95u - 0x2E330917u) & 0x7FFFFFFFu;
    EXPECT_EQ(RandomMakeSeed(7), dwExpected);
    tClock.nTime = 0xFFFFFFFFll; /* 32-bit wrap-around */
    tClock.dwTickCount = 2;
    // 0xFFFFFFFF + 0 + 2 wraps to 1 in 32 bits.
    EXPECT_EQ(RandomMakeSeed(0), ((1u) * 0x2F490A95u - 0x2E330917u) & 0x7FFFFFFFu);
}

TEST(Random, StubsDoNothing) {
    EXPECT_EQ(RandomStub10018(), 0);
    RandomStub10019(5);
    RandomStub10817();
}

using RandomDeathTest = ::testing::Test;

TEST(RandomDeathTest, BadRangesAreFatal) {
    SEED_STRUCT tSeed;
    RandomInitDefault(&tSeed);
    EXPECT_QUORL_FATAL_ASSERT(RandomNumber(&tSeed, 0), "(int)nMax > 0", "RANDOM\\Random");
    EXPECT_QUORL_FATAL_ASSERT(RandomNumber(&tSeed, -3), "(int)nMax > 0", "RANDOM\\Random");
    // The high bound is exclusive, so equal bounds leave an empty range and are as fatal as
    // reversed ones.
    EXPECT_QUORL_FATAL_ASSERT(RandomNumberBetween(&tSeed, 4, 4), "nHighBound > nLowBound",
                              "RANDOM\\Random");
    EXPECT_QUORL_FATAL_ASSERT(RandomNumberBetween(&tSeed, 5, -5), "nHighBound > nLowBound",
                              "RANDOM\\Random");
}

}  // namespace
