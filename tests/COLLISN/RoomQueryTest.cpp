/* The room lookups the collision maps stand on. */
#include <gtest/gtest.h>

#include "COLLISN/QuadRooms.h"
#include "support/TestHost.h"

namespace {

using collisiontest::QuadRooms;

// Checks the room lookups on the QuadRooms layout, with a new set of rooms built in each test that
// needs them, so a changed pointer in one test does not reach the next. Cell lookups start from a
// given room and see it and its neighbours; the other calls read a room's coordinates, neighbour
// list, tile lists and collision map. A null room is an ordinary answer for the cell lookup and a
// noted one for the coordinates, while the remaining calls end the process on it.
TEST(RoomQuery, FindRoomGameSearchesTheRoomAndItsNeighboursOnly) {
    QuadRooms tQuad;
    struct Case {
        const char* szWhat;
        ROOM_STRUCT* hFrom;
        int32_t nX, nY;
        ROOM_STRUCT* hExpected;
    };
    // The cell (80, 0) appears twice with different answers: hA does not list hE as a neighbour,
    // so the result is null, while hB does and gets hE. The result depends on the starting room as
    // well as on the cell.
    const Case atCases[] = {
        {"its own cell", tQuad.hA, 0, 0, tQuad.hA},
        {"its last cell", tQuad.hA, 39, 39, tQuad.hA},
        {"right edge is the neighbour's", tQuad.hA, 40, 0, tQuad.hB},
        {"diagonal neighbour", tQuad.hA, 40, 40, tQuad.hD},
        {"two rooms away", tQuad.hA, 80, 0, nullptr},
        {"the neighbour's neighbour from it", tQuad.hB, 80, 0, tQuad.hE},
        {"outside every room", tQuad.hA, -1, 0, nullptr},
        {"null room", nullptr, 0, 0, nullptr},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szWhat);
        EXPECT_EQ(DungeonFindRoomGame(tCase.hFrom, tCase.nX, tCase.nY), tCase.hExpected);
    }
}

// hD starts at 40 and is 40 cells wide and high, so 79 is its last cell on either axis and 80 is
// already outside.
TEST(RoomQuery, TestRoomGameIsHalfOpen) {
    QuadRooms tQuad;
    EXPECT_EQ(DungeonTestRoomGame(tQuad.hD, 40, 40), 1);
    EXPECT_EQ(DungeonTestRoomGame(tQuad.hD, 79, 79), 1);
    EXPECT_EQ(DungeonTestRoomGame(tQuad.hD, 80, 79), 0);
    EXPECT_EQ(DungeonTestRoomGame(tQuad.hD, 79, 80), 0);
    EXPECT_EQ(DungeonTestRoomGame(tQuad.hD, 39, 40), 0);
    EXPECT_EQ(DungeonTestRoomGame(tQuad.hD, INT32_MAX, INT32_MAX), 0);
}

TEST(RoomQuery, AccessorsReadTheRoom) {
    QuadRooms tQuad;
    ROOM_COORDS_STRUCT tCoords{};
    DungeonGetRoomCoords(tQuad.hD, &tCoords);
    EXPECT_EQ(tCoords.nGameX, 40);
    EXPECT_EQ(tCoords.nGameY, 40);
    EXPECT_EQ(tCoords.nSizeGameX, 40);
    EXPECT_EQ(tCoords.nSizeGameY, 40);
    EXPECT_EQ(tCoords.nTileX, 8);
    EXPECT_EQ(tCoords.nSizeTileY, 8);

    ROOM_STRUCT** pptRooms = nullptr;
    uint32_t nRooms = 0;
    DungeonGetAdjacentRooms(tQuad.hB, &pptRooms, &nRooms);
    // The five are hB itself, the three other block rooms and hE. This is an ASSERT because entry
    // 4 is read just below.
    ASSERT_EQ(nRooms, 5u);
    EXPECT_EQ(pptRooms[0], tQuad.hB) << "the room is one of its own entries";
    EXPECT_EQ(pptRooms[4], tQuad.hE);

    // Starting from -1 shows that the call itself wrote the 0.
    int32_t nCount = -1;
    EXPECT_EQ(DungeonGetRoomFloorTiles(tQuad.hA, &nCount), nullptr);
    EXPECT_EQ(nCount, 0);
    EXPECT_EQ(DungeonGetRoomCollision(tQuad.hA), tQuad.hA->ptCol);

    /* A room without tile data has empty wall and shadow lists. */
    ROOM_TILES_STRUCT* ptTiles = tQuad.hA->ptTiles;
    tQuad.hA->ptTiles = nullptr;
    nCount = -1;
    EXPECT_EQ(DungeonGetRoomWallTiles(tQuad.hA, &nCount), nullptr);
    EXPECT_EQ(nCount, 0);
    nCount = -1;
    EXPECT_EQ(DungeonGetRoomShadowTiles(tQuad.hA, &nCount), nullptr);
    EXPECT_EQ(nCount, 0);
    tQuad.hA->ptTiles = ptTiles;
}

TEST(RoomQuery, CoordsOfANullRoomAreZeroWithANote) {
    quorltest::ReportCapture tReports;
    ROOM_COORDS_STRUCT tCoords = {1, 2, 3, 4, 5, 6, 7, 8};
    DungeonGetRoomCoords(nullptr, &tCoords);
    // The fields are read as an array, so the eight values must lie together from nGameX on. They
    // start as 1 to 8, so a field left unwritten shows up.
    const int32_t* pnFields = &tCoords.nGameX;
    for (int ii = 0; ii < 8; ++ii) {
        EXPECT_EQ(pnFields[ii], 0) << ii;
    }
    EXPECT_EQ(tReports.Traces(), " ----- WKT NOTE: Would have crashed, see code");
}

TEST(RoomQueryDeathTest, NullHandlesAreFatal) {
    constexpr const char* kDungeon = "DUNGEON\\Dungeon";
    ROOM_STRUCT** pptRooms = nullptr;
    uint32_t nRooms = 0;
    int32_t nCount = 0;
    EXPECT_QUORL_FATAL_ASSERT(DungeonTestRoomGame(nullptr, 0, 0), "ptRoom", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonGetAdjacentRooms(nullptr, &pptRooms, &nRooms), "ptRoom", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonGetRoomFloorTiles(nullptr, &nCount), "ptRoom", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonGetRoomWallTiles(nullptr, &nCount), "ptRoom", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonGetRoomShadowTiles(nullptr, &nCount), "ptRoom", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonGetRoomCollision(nullptr), "ptRoom", kDungeon);
    EXPECT_QUORL_FATAL_ASSERT(DungeonSetRoomCollision(nullptr, nullptr), "ptRoom", kDungeon);

    QuadRooms tQuad;
    EXPECT_QUORL_FATAL_ASSERT(DungeonGetRoomCoords(tQuad.hA, nullptr), "ptCoords", kDungeon);
    // The tiles are cleared inside the statement that is expected to die, on a real room, so that
    // the check on the room passes and the one on ptTiles is reached.
    EXPECT_QUORL_FATAL_ASSERT(
        {
            tQuad.hA->ptTiles = nullptr;
            DungeonGetRoomFloorTiles(tQuad.hA, &nCount);
        },
        "ptRoom->ptTiles", kDungeon);
}

}  // namespace
