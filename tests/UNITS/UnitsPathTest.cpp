/* Moving units with real paths: the unit accessors read and write the path,
 * and the room lists take players in and out through it. */
#include <gtest/gtest.h>

#include <vector>

#include "COLLISN/Collision.h"
#include "PATH/Path.h"
#include "UNITS/UnitsFixture.h"

namespace {

using namespace unitstest;

// The player stands in the path rather than in a static record, so the unit accessors and the Path
// functions must give the same values in both directions.
TEST(UnitWithPath, PositionRoomAndScreenComeFromThePath) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    UNIT_STRUCT* ptPlayer = tWorld.AddPlayer(12, 7, hRoom);
    auto* ptPath = static_cast<PATH_STRUCT*>(ptPlayer->hPath);
    EXPECT_EQ(UnitGetPosX(ptPlayer), 12);
    EXPECT_EQ(UnitGetPosY(ptPlayer), 7);
    // A path gives the middle of the cell in 16.16 fixed point: 12 * 0x10000 + 0x8000 is 12.5. A
    // static unit has no such half.
    EXPECT_EQ(UnitGetPositionFixed(ptPlayer), 12u * 0x10000 + 0x8000);
    EXPECT_EQ(UnitGetRoom(ptPlayer), hRoom);
    EXPECT_EQ(UnitGetScreenX(ptPlayer), PathGetScreenX(ptPath));
    UnitSetScreenX(ptPlayer, 77);
    UnitSetScreenY(ptPlayer, 78);
    EXPECT_EQ(PathGetScreenX(ptPath), 77);
    EXPECT_EQ(UnitGetScreenY(ptPlayer), 78);
    EXPECT_EQ(UnitGetCollisionMask(ptPlayer), 0x80u);
    EXPECT_EQ(UnitGetSizeX(ptPlayer), 2);

    EXPECT_EQ(RoomUnits(hRoom), std::vector<UNIT_STRUCT*>{ptPlayer});
    EXPECT_EQ(hRoom->nPlayerUnits, 1);
    // Cleared first, so that the nonzero mark after the detach can only come from the detach
    // itself.
    UnitSetRoomChanged(ptPlayer, 0);
    EXPECT_EQ(UnitTestRoomChanged(ptPlayer), 0u);

    // One call must undo all of it: the list link, the player count and the room and position held
    // by the path.
    UnitDetachFromRoom(ptPlayer);
    EXPECT_TRUE(RoomUnits(hRoom).empty());
    EXPECT_EQ(hRoom->nPlayerUnits, 0);
    EXPECT_EQ(UnitGetRoom(ptPlayer), nullptr);
    EXPECT_EQ(UnitGetPosX(ptPlayer), 0) << "a detached unit stands nowhere";
    EXPECT_NE(UnitTestRoomChanged(ptPlayer), 0u);
}

TEST(UnitWithPath, TargetsFacingAndDistances) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    UNIT_STRUCT* ptPlayer = tWorld.AddPlayer(10, 10, hRoom);
    UNIT_STRUCT* ptOther = tWorld.AddPlayer(20, 10, hRoom);
    UnitSetTargetUnit(ptPlayer, ptOther);
    EXPECT_EQ(UnitGetTargetType(ptPlayer), UNIT_PLAYER);
    EXPECT_EQ(UnitGetTargetId(ptPlayer), ptOther->dwUnitId);
    // The target is kept as a type and an id, so each unit can name the other without holding a
    // pointer to it.
    UnitSetTargetUnitPlayerOrMonster(ptOther, ptPlayer);
    EXPECT_EQ(UnitGetTargetId(ptOther), ptPlayer->dwUnitId);

    EXPECT_EQ(UnitGetDirectionToPoint(ptPlayer, 10, 20), 8);
    UnitFaceToward(ptPlayer, 20, 10);
    EXPECT_EQ(PathGetTargetDirection(static_cast<PATH_STRUCT*>(ptPlayer->hPath)), 55);
    // The units are 10 cells apart in x and level in y, and the expected distance is 2 * (10 - 2)
    // = 16, not the plain gap of 10.
    EXPECT_EQ(UnitGetDistanceToUnit(ptPlayer, ptOther), 2 * (10 - 2));
    EXPECT_EQ(UnitsAreInAdjacentRooms(ptPlayer, ptOther), 1);
}

TEST(UnitWithPath, TheLineBetweenTwoPlayersIgnoresTheirOwnFootprints) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    UNIT_STRUCT* ptFrom = tWorld.AddPlayer(10, 10, hRoom);
    UNIT_STRUCT* ptTo = tWorld.AddPlayer(20, 12, hRoom);
    // Both ends of the line lie on cells that carry COLLIDE_PLAYER, so a plain test with this mask
    // would be blocked by the two units themselves.
    EXPECT_EQ(UnitTestLineIgnoringUnits(ptFrom, ptTo, COLLIDE_PLAYER), 0);
    EXPECT_NE(CollisionGetMask(hRoom, 20, 12, COLLIDE_PLAYER), 0) << "the footprints are back afterwards";
    EXPECT_NE(CollisionGetMask(hRoom, 10, 10, COLLIDE_PLAYER), 0);
}

}  // namespace
