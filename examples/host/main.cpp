#include <cstdio>

#include "Exports/Exports.h"
#include "RANDOM/Random.h"

int main() {
    SEED_STRUCT tSeed;
    RandomInitDefault(&tSeed);
    std::printf("first draw: %u\n", RandomNext(&tSeed));
    return 0;
}
