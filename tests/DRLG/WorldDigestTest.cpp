/* The test host's world digest: a client and a server act of one seed
 * agree on it, whatever order their rooms were built in, and keep it
 * through a re-creation and an unload with keep and rebuild. */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "DRLG/Drlg.h"
#include "DUNGEON/Dungeon.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

using quorltest::ActDriver;
using quorltest::WorldDigest;

/* Acts laid out by the library's own table, nothing generated. */
uint64_t sLaidOutDigest(uint8_t bAct, uint32_t dwSeed, bool bClient) {
    quorltest::ScopedPool tPool("act");
    ACT_STRUCT tAct{};
    tAct.hMemPool = tPool.Get();
    DRLG_STRUCT* ptDrlg = DrlgAlloc(&tAct, bAct, dwSeed, 0, bClient ? DRLG_FLAG_CLIENT : 0, 0, nullptr, nullptr);
    const uint64_t qw = WorldDigest(ptDrlg);
    DrlgFree(ptDrlg);
    EXPECT_EQ(tPool.LiveBlocks(), 0u);
    return qw;
}

TEST(WorldDigest, LaidOutActsOfOneSeedAgreeAndSeedsDiffer) {
    quorltest::EnsureDataTables();
    for (uint8_t bAct = 0; bAct < NUM_ACTS; ++bAct) {
        std::set<uint64_t> tDigests;
        for (uint32_t dwSeed = 1; dwSeed <= 20; ++dwSeed) {
            const uint64_t qw = sLaidOutDigest(bAct, dwSeed, true);
            EXPECT_EQ(qw, sLaidOutDigest(bAct, dwSeed, false)) << int(bAct) << " " << dwSeed;
            tDigests.insert(qw);
        }
        EXPECT_GE(tDigests.size(), 10u) << "act " << int(bAct) << ": the digest sees the layout";
    }
}

/* Builds every room of the town in the given order, each with its files
 * and units loaded first as a host's room set-up does (a room tiled without
 * its tile files has no graphic on any tile, which the digest would not
 * tell apart). */
void sBuildTown(ActDriver& tAct, bool bReverse) {
    std::vector<DRLG_ROOM_STRUCT*> v = tAct.Rooms(1);
    if (bReverse) {
        std::reverse(v.begin(), v.end());
    }
    for (DRLG_ROOM_STRUCT* ptRoom : v) {
        DrlgActivateInitRoom(ptRoom);
    }
}

TEST(WorldDigest, BuildOrderFreeAndKeepLeaveItAlone) {
    quorltest::EnsureDataTables();
    quorltest::TestParts tParts(quorltest::Generators::RealPreset);
    uint64_t qwBuilt = 0;
    {
        ActDriver tClient(0, 31, true);
        ActDriver tServer(0, 31, false, 1);
        tClient.Level(1);
        const uint64_t qwBare = WorldDigest(tClient.Drlg());
        sBuildTown(tClient, false);
        sBuildTown(tServer, true);
        qwBuilt = WorldDigest(tClient.Drlg());
        EXPECT_NE(qwBuilt, qwBare) << "built rooms count";
        EXPECT_EQ(WorldDigest(tServer.Drlg()), qwBuilt);

        /* an unload with keep and a rebuild */
        DrlgFreeLevel(tClient.Pool(), tClient.Level(1), 1);
        EXPECT_EQ(WorldDigest(tClient.Drlg()), qwBare) << "unloaded, only the layout is left";
        tClient.Level(1);
        sBuildTown(tClient, true);
        EXPECT_EQ(WorldDigest(tClient.Drlg()), qwBuilt);
        tClient.Free();
        tServer.Free();
    }
    ActDriver tAgain(0, 31, true);
    tAgain.Level(1);
    sBuildTown(tAgain, true);
    EXPECT_EQ(WorldDigest(tAgain.Drlg()), qwBuilt) << "a re-created act";
    ActDriver tOther(0, 32, true);
    tOther.Level(1);
    sBuildTown(tOther, false);
    EXPECT_NE(WorldDigest(tOther.Drlg()), qwBuilt);
    tAgain.Free();
    tOther.Free();
}

}  // namespace
