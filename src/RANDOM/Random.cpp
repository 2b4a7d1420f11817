/*
 * Steps a multiply-with-carry seed that the caller owns and reduces its low word to a range. Both
 * range functions draw once through RandomNext and share one reduction, so the same seed and the
 * same order of calls repeat the same numbers. RandomMakeSeed is the exception: it mixes in the
 * clock and the tick count.
 */
#include "RANDOM/Random.h"

#include "Platform/Platform.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "RANDOM\\Random";

// For a power of two the mask equals the remainder: 13 in range 8 gives 13 & 7 = 5. The range must
// not be 0, which the callers assert.
inline uint32_t sReduce(uint32_t dwValue, uint32_t dwRange) {
    if ((dwRange & (dwRange - 1u)) == 0) {
        return dwValue & (dwRange - 1u);
    }
    return dwValue % dwRange;
}

}  // namespace

extern "C" {

void RandomInitDefault(SEED_STRUCT* hRand) {
    hRand->dwLow = RANDOM_DEFAULT_LOW;
    hRand->dwHigh = RANDOM_DEFAULT_HIGH;
}

void RandomInitSeed(SEED_STRUCT* hRand, uint32_t dwSeed) {
    hRand->dwLow = dwSeed;
    hRand->dwHigh = RANDOM_DEFAULT_HIGH;
}

uint32_t RandomGetLow(SEED_STRUCT* hRand) { return hRand->dwLow; }

uint32_t RandomGetHigh(SEED_STRUCT* hRand) { return hRand->dwHigh; }

void RandomSetSeed(SEED_STRUCT* hRand, uint32_t dwLow, uint32_t dwHigh) {
    hRand->dwLow = dwLow;
    hRand->dwHigh = dwHigh;
}

void RandomGetSeed(SEED_STRUCT* hRand, uint32_t* pdwLow, uint32_t* pdwHigh) {
    *pdwLow = hRand->dwLow;
    *pdwHigh = hRand->dwHigh;
}

uint32_t RandomNext(SEED_STRUCT* hRand) {
    // The sum cannot overflow 64 bits. The default seed (1, 666) gives low 0x6AC6935F and carry 0.
    uint64_t qwValue = static_cast<uint64_t>(hRand->dwLow) * RANDOM_MULTIPLIER + hRand->dwHigh;
    hRand->dwLow = static_cast<uint32_t>(qwValue);
    hRand->dwHigh = static_cast<uint32_t>(qwValue >> 32);
    return hRand->dwLow;
}

uint32_t RandomNumber(SEED_STRUCT* hRand, int32_t nMax) {
    TOVIK_ASSERT_TEXT(nMax > 0, "(int)nMax > 0");
    return sReduce(RandomNext(hRand), static_cast<uint32_t>(nMax));
}

int32_t RandomNumberBetween(SEED_STRUCT* hRand, int32_t nLowBound, int32_t nHighBound) {
    TOVIK_ASSERT(nHighBound > nLowBound);
    // Unsigned arithmetic keeps the width right even across the whole int32_t span. The high bound
    // is excluded: 5 and 8 give 5 to 7.
    uint32_t dwRange = static_cast<uint32_t>(nHighBound) - static_cast<uint32_t>(nLowBound);
    uint32_t dwOffset = sReduce(RandomNext(hRand), dwRange);
    return static_cast<int32_t>(static_cast<uint32_t>(nLowBound) + dwOffset);
}

uint32_t RandomMakeSeed(uint32_t dwSeed) {
    uint32_t dwValue = static_cast<uint32_t>(PlatformTime()) + dwSeed + PlatformGetTickCount();
    dwValue = dwValue * 0x2F490A95u - 0x2E330917u;
    return dwValue & 0x7FFFFFFFu;
}

void RandomStub10817(void) {}

int32_t RandomStub10018(void) { return 0; }

void RandomStub10019(uint32_t /*dwUnused*/) {}

}  // extern "C"
