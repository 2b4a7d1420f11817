/* Units of a room that goes: each is marked as gone with it and taken off
 * the list, also a unit whose own record names no room. */
#include <gtest/gtest.h>

#include <cstring>

#include "UNITS/Units.h"
#include "support/ActDriver.h"

namespace {

TEST(RoomUnits, FreeingARoomDetachesEveryUnitAndEnds) {
    quorltest::TestParts tParts;
    quorltest::ActDriver tAct(0, 3, false, 2);
    const DRLG_COORD_STRUCT& tLevel = tAct.Level(2)->tCoords; /* where the act layout put level 2 */
    ROOM_STRUCT* hRoom = DungeonInitRoomAt(tAct.Act(), tLevel.nTileX + 1, tLevel.nTileY + 1);
    ASSERT_NE(hRoom, nullptr);
    /* Two static units without a position record: the detach finds no room
     * of their own to take them out of. */
    UNIT_STRUCT atUnits[2];
    std::memset(atUnits, 0, sizeof(atUnits));
    atUnits[0].eType = UNIT_ROOMTILE;
    atUnits[1].eType = UNIT_ROOMTILE;
    atUnits[1].dwFlags = 0x400000u;
    atUnits[0].ptRoomNext = &atUnits[1];
    hRoom->ptUnitFirst = &atUnits[0];
    DungeonRemoveRoom(tAct.Act(), hRoom);
    EXPECT_TRUE(atUnits[0].dwFlags & 0x800000u);
    EXPECT_TRUE(atUnits[0].dwFlagsEx & 0x20u);
    EXPECT_TRUE(atUnits[1].dwFlags & 0x800000u);
    EXPECT_FALSE(atUnits[1].dwFlagsEx & 0x20u) << "the host's 0x400000 keeps the mark off";
    EXPECT_EQ(atUnits[0].ptRoomNext, nullptr);
}

}  // namespace
