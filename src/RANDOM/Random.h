/* Random seeds: an explicit multiply-with-carry seed owned by its caller.
 * Every draw advances the seed exactly once. */
#ifndef QUORL_RANDOM_RANDOM_H
#define QUORL_RANDOM_RANDOM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SEED_STRUCT {
    uint32_t dwLow;  /* the value a draw returns */
    uint32_t dwHigh; /* the carry of the last draw */
} SEED_STRUCT;

#define RANDOM_MULTIPLIER 0x6AC690C5u
#define RANDOM_DEFAULT_LOW 1u
#define RANDOM_DEFAULT_HIGH 666u

void RandomInitDefault(SEED_STRUCT* hRand);
void RandomInitSeed(SEED_STRUCT* hRand, uint32_t dwSeed);
uint32_t RandomGetLow(SEED_STRUCT* hRand);
uint32_t RandomGetHigh(SEED_STRUCT* hRand);
void RandomSetSeed(SEED_STRUCT* hRand, uint32_t dwLow, uint32_t dwHigh);
void RandomGetSeed(SEED_STRUCT* hRand, uint32_t* pdwLow, uint32_t* pdwHigh);
uint32_t RandomNext(SEED_STRUCT* hRand);
uint32_t RandomNumber(SEED_STRUCT* hRand, int32_t nMax);
int32_t RandomNumberBetween(SEED_STRUCT* hRand, int32_t nLowBound, int32_t nHighBound);
uint32_t RandomMakeSeed(uint32_t dwSeed);

/* Exports that do nothing; kept so every ordinal binds. */
void RandomStub10817(void);
int32_t RandomStub10018(void);
void RandomStub10019(uint32_t dwUnused);

#ifdef __cplusplus
}
#endif

#endif
