/*
 * The example host: plays the game's server around the library. It mounts
 * the generated data folder, loads its string table and every data table,
 * looks a level up, draws from a seed, prints what it saw, and frees
 * everything again.
 *
 *   quorl_example_host [data folder]
 *
 * It binds the library the way a host does, by ordinal, through
 * QuorlGetProcByOrdinal.
 */
#include <cstdio>
#include <cstdlib>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "Exports/Exports.h"
#include "Platform/QuorlLang.h"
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
    auto pfnGetLevelStats = sBind<LEVEL_STATS_STRUCT* (*)(int)>(10598);
    auto pfnGetLevelDef = sBind<LEVEL_DEF_STRUCT* (*)(int)>(10010);
    auto pfnInitSeed = sBind<void (*)(SEED_STRUCT*, uint32_t)>(10814);
    auto pfnNumber = sBind<uint32_t (*)(SEED_STRUCT*, int32_t)>(10819);

    HZARVELARCHIVE hData = nullptr;
    if (!ZarvelArchiveOpen(szDataFolder, 1000, 2, &hData)) {
        std::fprintf(stderr, "cannot mount the data folder %s\n", szDataFolder);
        return 1;
    }
    std::printf("data folder: %s\n", szDataFolder);
    /* The localized texts come first: the tables take theirs at load. */
    if (!QuorlLangLoad(QUORLLANG_DEFAULT_PATH)) {
        std::fprintf(stderr, "cannot load the string table\n");
        return 1;
    }

    pfnLoadAll(nullptr, 0, 0);
    std::printf("data tables loaded; whole-file buffers still held: %u\n", TovikGetLiveFileBlocks());

    const LEVEL_STATS_STRUCT* ptTown = pfnGetLevelStats(1);
    const LEVEL_DEF_STRUCT* ptTownDef = pfnGetLevelDef(1);
    std::printf("level 1: \"");
    for (const char16_t* pwc = ptTown->wszLevelName; *pwc; ++pwc) {
        std::printf("%c", *pwc < 0x80 ? static_cast<char>(*pwc) : '?');
    }
    std::printf("\", act %u, %d x %d tiles, level type %d\n", ptTown->bAct, ptTownDef->nSizeX,
                ptTownDef->nSizeY, ptTownDef->nLevelType);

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
    QuorlLangUnload();
    ZarvelArchiveClose(hData);
    return 0;
}
