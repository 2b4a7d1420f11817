/* The fatal texts of the collision maps. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "COLLISN/QuadRooms.h"
#include "support/TestHost.h"

namespace {

constexpr const char* kCollision = "COLLISN\\Collisn";

using FatalCalls = std::vector<std::pair<const char*, std::function<void()>>>;

void ExpectAllFatal(const FatalCalls& vCalls, const char* szText) {
    for (const auto& tCall : vCalls) {
        SCOPED_TRACE(tCall.first);
        EXPECT_QUORL_FATAL_ASSERT(tCall.second(), szText, kCollision);
    }
}

TEST(CollisionDeathTest, ReadingWithoutARoomIsFatal) {
    ExpectAllFatal(
        {
            {"cell", [] { CollisionGetMask(nullptr, 0, 0, 0); }},
            {"size", [] { CollisionGetSizeMask(nullptr, 0, 0, 3, 0); }},
            {"box", [] { CollisionGetBoxMask(nullptr, 0, 0, 2, 2, 0); }},
            {"pattern", [] { CollisionGetPatternMask(nullptr, 0, 0, 1, 0); }},
            {"pattern 0 test", [] { CollisionTestPattern(nullptr, 0, 0, 0, 0); }},
            /* The null test before the clear does not save the read. */
            {"try move", [] { CollisionTryMoveSize(nullptr, 0, 0, 1, 1, 1, 0x80, 0x1C09); }},
            {"move with test", [] { CollisionMoveSizeTest(nullptr, 0, 0, nullptr, 1, 1, 1, 0x80, 0x1C09); }},
            {"tile replace", [] { CollisionReplaceTile(nullptr, nullptr, nullptr); }},
        },
        "hRoom");
}

TEST(CollisionDeathTest, SizesAndPatternsOutOfRangeAreFatal) {
    collisiontest::QuadRooms tQuad;
    ROOM_STRUCT* hRoom = tQuad.hA;
    ExpectAllFatal(
        {
            {"get 4", [hRoom] { CollisionGetSizeMask(hRoom, 5, 5, NUM_COLLISION_SIZES, 0); }},
            {"set -1", [hRoom] { CollisionSetSizeMask(hRoom, 5, 5, -1, 0); }},
            {"clear, null room", [] { CollisionClearSizeMask(nullptr, 5, 5, 4, 0); }},
            {"spawn search",
             [hRoom] {
                 COLLISION_POINT_STRUCT tPoint = {5, 5};
                 CollisionFindSpawnPoint(hRoom, &tPoint, 7, 0, 0);
             }},
        },
        "nSize < NUM_COLLISION_SIZES");
    ExpectAllFatal(
        {
            {"get", [hRoom] { CollisionGetPatternMask(hRoom, 5, 5, NUM_COLPAT, 0); }},
            {"test", [hRoom] { CollisionTestPattern(hRoom, 5, 5, -1, 0); }},
            {"set", [hRoom] { CollisionSetPatternMask(hRoom, 5, 5, 4, 0); }},
            {"clear, null room", [] { CollisionClearPatternMask(nullptr, 5, 5, 4, 0); }},
        },
        "ePattern < NUM_COLPAT");
}

TEST(CollisionDeathTest, BadMapsAndSearchArgumentsAreFatal) {
    quorltest::TestRooms tRooms;
    ROOM_STRUCT* hRoom = tRooms.Add({0, 0, 2, 2, {}, {}, {}});
    EXPECT_QUORL_FATAL_ASSERT(CollisionAlloc(tRooms.Pool(), nullptr), "hRoomCenter", kCollision);
    /* A rectangle too large for the 32-bit cell numbers of the row table. */
    EXPECT_QUORL_FATAL_ASSERT(
        {
            hRoom->tCoords.nSizeGameX = 50000;
            hRoom->tCoords.nSizeGameY = 50000;
            CollisionAlloc(tRooms.Pool(), hRoom);
        },
        "nWidth >= 0 && nHeight >= 0 && nWidth * nHeight <= INT32_MAX", kCollision);
    EXPECT_QUORL_FATAL_ASSERT(
        {
            TovikFailAllocations(0, 1);
            CollisionAlloc(tRooms.Pool(), hRoom);
        },
        "ptCol", kCollision);
    /* A room whose map is gone cannot be read. */
    EXPECT_QUORL_FATAL_ASSERT(
        {
            hRoom->ptCol = nullptr;
            CollisionGetMask(hRoom, 1, 1, 0);
        },
        "ptCol", kCollision);

    EXPECT_QUORL_FATAL_ASSERT(CollisionFindSpawnPoint(hRoom, nullptr, 1, 0, 0), "ptSpawnPoint", kCollision);
    EXPECT_QUORL_FATAL_ASSERT(CollisionFindSpawnPointStep(hRoom, nullptr, 1, 0, 1), "ptSpawnPoint",
                              kCollision);
    ROOM_STRUCT* hFound = nullptr;
    COLLISION_POINT_STRUCT tPoint = {1, 1};
    EXPECT_QUORL_FATAL_ASSERT(CollisionFindFreeSpot(hRoom, nullptr, 0, 0, &hFound), "ptPoint", kCollision);
    EXPECT_QUORL_FATAL_ASSERT(CollisionFindFreeSpot(hRoom, &tPoint, 0, 0, nullptr), "phRoom", kCollision);
    EXPECT_QUORL_FATAL_ASSERT(CollisionFindFreeSpot(hRoom, &tPoint, -2, 0, &hFound), "nSize >= -1",
                              kCollision);
}

/* A pattern test whose footprint reaches into a neighbour that has no map
 * dies on the neighbour's map, unless a cell read before it (in the order
 * the test reads them) already blocks, in which case it answers 1. Edge
 * tests read every cell first and keep this by handing such a case to the
 * cell-by-cell form. */
TEST(CollisionDeathTest, PatternTestIntoANeighbourWithoutAMapDiesUnlessAnEarlierCellBlocks) {
    collisiontest::QuadRooms tQuad;
    COLLISION_MAP_STRUCT* ptMapB = tQuad.hB->ptCol;
    struct Case {
        const char* szName;
        int32_t ePattern;
        int32_t nX, nY;       /* in A, one cell from B */
        int32_t nBlockX, nBlockY; /* a cell of A read before B's */
    };
    const Case atCases[] = {
        {"plus, centre", 1, 39, 5, 39, 5},
        {"plus 3, left of centre", 3, 39, 5, 38, 5},
        {"box, first piece", 2, 39, 5, 38, 4},
        {"box, first piece, lower row", 2, 39, 5, 39, 6},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        CollisionClearBoxMask(tQuad.hA, 20, 20, 40, 40, 0xFFFF);
        EXPECT_QUORL_FATAL_ASSERT(
            {
                tQuad.hB->ptCol = nullptr;
                CollisionTestPattern(tQuad.hA, tCase.nX, tCase.nY, tCase.ePattern, COLLIDE_MASK_PLAYER);
            },
            "ptCol", kCollision);
        CollisionSetMask(tQuad.hA, tCase.nBlockX, tCase.nBlockY, COLLIDE_WALK);
        tQuad.hB->ptCol = nullptr;
        EXPECT_EQ(CollisionTestPattern(tQuad.hA, tCase.nX, tCase.nY, tCase.ePattern, COLLIDE_MASK_PLAYER), 1);
        tQuad.hB->ptCol = ptMapB;
    }
}

}  // namespace
