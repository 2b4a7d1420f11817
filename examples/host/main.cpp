/*
 * The example host: plays the game's server around the library. It mounts
 * the generated data folder, loads every data table, draws from a seed,
 * prints what it saw, and frees everything again.
 *
 *   quorl_example_host [data folder]
 *
 * It binds the library the way a host does, by ordinal, through
 * QuorlGetProcByOrdinal.
 */
#include <cstdio>
#include <cstdlib>

#include "DATATBLS/DataTbls.h"
#include "Exports/Exports.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"
#include "RANDOM/Random.h"

namespace {

template <typename FUNCTION>
FUNCTION sBind(uint32_t dwOrdinal) {
    void* pfnAddress = QuorlGetProcByOrdinal(dwOrdinal);
    if (!pfnAddress) {
        std::fprintf(stderr, "ordinal %u is not exported\n", dwOrdinal);
        std::exit(1);
    }
    return reinterpret_cast<FUNCTION>(pfnAddress);
}

}  // namespace

int main(int argc, char** argv) {
    const char* szDataFolder = argc > 1 ? argv[1] : QUORL_DEFAULT_DATA_DIR;

    auto pfnLoadAll = sBind<void (*)(HARCHIVE, int, int)>(10554);
    auto pfnFreeAll = sBind<void (*)(void)>(10553);
    auto pfnInitSeed = sBind<void (*)(SEED_STRUCT*, uint32_t)>(10814);
    auto pfnNumber = sBind<uint32_t (*)(SEED_STRUCT*, int32_t)>(10819);

    HZARVELARCHIVE hData = nullptr;
    if (!ZarvelArchiveOpen(szDataFolder, 1000, 2, &hData)) {
        std::fprintf(stderr, "cannot mount the data folder %s\n", szDataFolder);
        return 1;
    }
    std::printf("data folder: %s\n", szDataFolder);

    pfnLoadAll(nullptr, 0, 0);
    std::printf("data tables loaded; whole-file buffers still held: %u\n", TovikGetLiveFileBlocks());

    SEED_STRUCT tSeed;
    pfnInitSeed(&tSeed, 5);
    std::printf("seed 5, five draws below 100:");
    for (int i = 0; i < 5; ++i) {
        std::printf(" %u", pfnNumber(&tSeed, 100));
    }
    std::printf("\n");

    pfnFreeAll();
    std::printf("data tables freed; blocks left: %u table, %u file\n", TovikPoolGetLiveBlocks(nullptr),
                TovikGetLiveFileBlocks());
    ZarvelArchiveClose(hData);
    return 0;
}
