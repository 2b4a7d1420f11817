/*
 * quorl_world_digest: the world digest of every act index for a few fixed
 * seeds, with every room of every level of the act built on a server act.
 * One line per act and seed, "act A seed S digest HEX". Two builds that
 * print different lines decided different worlds from the same seeds: the
 * test script runs it from the optimised and the sanitizer build and
 * compares the outputs.
 *
 *   quorl_world_digest [data folder [act [seed ...]]]
 *
 * The data folder defaults to the generated data set, the acts to all and
 * the seeds to the fixed ones; naming an act and seeds narrows a run down
 * when two builds disagree. Exits 0, or 1 with a
 * message on stderr when anything is missing or left behind.
 */
#include <cinttypes>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgStructs.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

constexpr uint32_t sgdwSeeds[] = {1, 4242};

/* Generates every level of the act and builds each of its rooms. */
int32_t sBuildAct(ACT_STRUCT* ptAct, uint8_t bAct) {
    DRLG_STRUCT* ptDrlg = DungeonGetActDrlg(ptAct);
    int32_t nRooms = 0;
    for (int32_t eLevelId = 1; eLevelId < NUM_LEVEL_IDS; ++eLevelId) {
        const LEVEL_STATS_STRUCT* ptStats = DataTablesGetLevelStats(eLevelId);
        if (!ptStats || ptStats->bAct != bAct) {
            continue;
        }
        DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(ptDrlg, eLevelId);
        DrlgGenerateLevel(ptLevel);
        for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
            /* Its files and units first, as when a viewer comes near. */
            DrlgActivateInitRoom(ptRoom);
            ++nRooms;
        }
    }
    return nRooms;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string sData = argc > 1 ? argv[1] : quorltest::GeneratedDataRoot();
    HZARVELARCHIVE hData = nullptr;
    if (!ZarvelArchiveOpen(sData.c_str(), 1000, 2, &hData)) {
        std::fprintf(stderr, "quorl_world_digest: cannot mount the data folder %s\n", sData.c_str());
        return 1;
    }
    if (!QuorlLangLoad(QUORLLANG_DEFAULT_PATH)) {
        std::fprintf(stderr, "quorl_world_digest: cannot load the string table of %s\n", sData.c_str());
        ZarvelArchiveClose(hData);
        return 1;
    }
    DataTablesLoadAll(nullptr, 0, 0);

    int32_t nFirstAct = 0, nLastAct = NUM_ACTS - 1;
    if (argc > 2) {
        nFirstAct = nLastAct = std::atoi(argv[2]);
    }
    std::vector<uint32_t> vSeeds(std::begin(sgdwSeeds), std::end(sgdwSeeds));
    if (argc > 3) {
        vSeeds.clear();
        for (int n = 3; n < argc; ++n) {
            vSeeds.push_back(static_cast<uint32_t>(std::strtoul(argv[n], nullptr, 0)));
        }
    }

    int nResult = 0;
    for (int32_t nAct = nFirstAct; nAct <= nLastAct && nAct >= 0 && nAct < NUM_ACTS && nResult == 0; ++nAct) {
        const uint8_t bAct = static_cast<uint8_t>(nAct);
        for (uint32_t dwSeed : vSeeds) {
            HMEMPOOL hPool = TovikPoolCreate("digest act");
            ACT_STRUCT* ptAct = DungeonAllocAct(bAct, dwSeed, nullptr, 0x1234, hPool, 0, nullptr, nullptr);
            if (!ptAct) {
                std::fprintf(stderr, "quorl_world_digest: act %u seed %u was not created\n", bAct, dwSeed);
                TovikPoolDestroy(hPool);
                nResult = 1;
                break;
            }
            const int32_t nRooms = sBuildAct(ptAct, bAct);
            const uint64_t qwDigest = quorltest::WorldDigest(DungeonGetActDrlg(ptAct));
            DungeonFreeAct(ptAct);
            const uint32_t dwLeft = TovikPoolGetLiveBlocks(hPool);
            TovikPoolDestroy(hPool);
            if (nRooms == 0 || dwLeft != 0) {
                std::fprintf(stderr, "quorl_world_digest: act %u seed %u: %d rooms built, %u blocks left\n", bAct,
                             dwSeed, nRooms, dwLeft);
                nResult = 1;
                break;
            }
            std::printf("act %u seed %u digest %016" PRIx64 "\n", bAct, dwSeed, qwDigest);
        }
    }

    DataTablesFreeAll();
    QuorlLangUnload();
    ZarvelArchiveClose(hData);
    return nResult;
}
