/* Room unit lists, changed lists and the sort by screen y. */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Stats/Stats.h"
#include "UNITS/UnitsFixture.h"

namespace {

using namespace unitstest;
using Units = std::vector<UNIT_STRUCT*>;

// A unit added to a room goes on two lists, the room's units and the changed units, and each new
// one becomes the head. Both lists therefore read in the reverse of the order of adding.
TEST(UnitRoomList, AddPushesAtTheHeadAndOnTheOwnRoomsChangedList) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20);
    UNIT_STRUCT* ptItem = tWorld.AddStatic(UNIT_ITEM, 1, 1, hRoom);
    // (19, 19) is the last cell inside a room of 20 by 20 at the origin; 20 would already be
    // outside, as the death test shows.
    UNIT_STRUCT* ptObject = tWorld.AddStatic(UNIT_OBJECT, 19, 19, hRoom);
    UNIT_STRUCT* ptTile = tWorld.AddStatic(UNIT_ROOMTILE, 0, 0, hRoom);
    UnitAddToRoom(ptItem, hRoom);
    // The act is marked by the first add already, so that a change in one of its rooms can be
    // noticed from the act.
    EXPECT_EQ(tWorld.Act()->bUnitsChanged, 1);
    UnitAddToRoom(ptObject, hRoom);
    UnitAddToRoom(ptTile, hRoom);
    EXPECT_EQ(RoomUnits(hRoom), (Units{ptTile, ptObject, ptItem}));
    EXPECT_EQ(ChangedUnits(hRoom), (Units{ptTile, ptObject, ptItem}));
    for (UNIT_STRUCT* ptUnit : {ptItem, ptObject, ptTile}) {
        EXPECT_TRUE(ptUnit->dwFlags & UNIT_FLAG_ON_CHANGED_LIST);
        EXPECT_EQ(UnitIsInRoom(hRoom, ptUnit), 1);
    }
    EXPECT_EQ(hRoom->nPlayerUnits, 0) << "static units are no players";
    // Asking about a null room is allowed and gives 0, whereas adding to one is fatal.
    EXPECT_EQ(UnitIsInRoom(nullptr, ptItem), 0);
}

// The two lists take their room from different places: the unit list uses the room passed in, the
// changed list the room named by the unit's own record.
TEST(UnitRoomList, TheChangedListIsThatOfTheUnitsOwnRoomAndOnlyOnce) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoomA = tWorld.AddRoom(0, 0, 20, 20);
    ROOM_STRUCT* hRoomB = tWorld.AddRoom(20, 0, 20, 20);
    /* The record already names room B while the unit is added to A. */
    UNIT_STRUCT* ptItem = tWorld.AddStatic(UNIT_ITEM, 5, 5, hRoomB);
    // The position (5, 5) lies in A, so the room test passes although the record names B. The unit
    // ends up in A's unit list and on B's changed list.
    UnitAddToRoom(ptItem, hRoomA);
    EXPECT_EQ(RoomUnits(hRoomA), Units{ptItem});
    EXPECT_TRUE(ChangedUnits(hRoomA).empty());
    EXPECT_EQ(ChangedUnits(hRoomB), Units{ptItem});
    UnitAddToChangedList(ptItem);
    EXPECT_EQ(ChangedUnits(hRoomB), Units{ptItem}) << "bit 0x2000 keeps it from going on twice";
}

// The last argument makes this a client room. The unit is linked as usual, but the changed list,
// the unit's flag and the act's mark all stay untouched.
TEST(UnitRoomList, AClientRoomKeepsNoChangedList) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20, kPlainLevel, true);
    UNIT_STRUCT* ptItem = tWorld.AddStatic(UNIT_ITEM, 2, 2, hRoom);
    UnitAddToRoom(ptItem, hRoom);
    EXPECT_EQ(RoomUnits(hRoom), Units{ptItem});
    EXPECT_TRUE(ChangedUnits(hRoom).empty());
    EXPECT_EQ(ptItem->dwFlags & UNIT_FLAG_ON_CHANGED_LIST, 0u);
    EXPECT_EQ(tWorld.Act()->bUnitsChanged, 0);
}

TEST(UnitRoomList, PlayersCountWhileTheyAreInTheList) {
    UnitWorld tWorld;
    /* A player without a path stands at (0, 0) in no room of its own. */
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20);
    UNIT_STRUCT* ptPlayer = tWorld.AddBare(UNIT_PLAYER);
    // (0, 0) is inside this room, so the add is accepted. The count goes up because of the unit's
    // type, without needing a path.
    UnitAddToRoom(ptPlayer, hRoom);
    EXPECT_EQ(hRoom->nPlayerUnits, 1);
    EXPECT_TRUE(ChangedUnits(hRoom).empty()) << "no room of its own, no changed list";
    /* Taking it out needs its own room; a player without one is left. */
    ptPlayer->ptRoomNext = nullptr;
    // With no room of its own to look in, the call leaves the list and the count as they are. The
    // link has to be null here, since a linked unit without a room is fatal.
    UnitRemoveFromRoom(ptPlayer);
    EXPECT_EQ(hRoom->nPlayerUnits, 1);
}

// A monster is counted as a player when it has a stats list with id 105 in which stat 172 is 0.
// Without the record, without the list, or with stat 172 at 1, it is not counted.
TEST(UnitRoomList, MonstersCountAsPlayersByTheirStateListStat172) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20);
    struct Case {
        const char* szName;
        bool bRecord;
        bool bList;
        int32_t nStat172;
        int32_t nCounted;
    };
    const Case atCases[] = {
        {"no stats record", false, false, 0, 0},
        {"no list with id 105", true, false, 0, 0},
        {"stat 172 is 0", true, true, 0, 1},
        {"stat 172 is 1", true, true, 1, 0},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szName);
        // The monsters of earlier cases stay in the room, so the count is reset to make each
        // expectation stand for one add.
        hRoom->nPlayerUnits = 0;
        UNIT_STRUCT* ptMonster = tWorld.AddBare(UNIT_MONSTER);
        if (tCase.bRecord) {
            StatsAttachToUnit(ptMonster, 0);
        }
        if (tCase.bList) {
            STATS_LIST_STRUCT* ptList = StatsAllocList(tWorld.Pool(), 0, 0, UNIT_MONSTER, ptMonster->dwUnitId);
            // The id is what the room code looks the list up by, and the list must be linked to
            // the unit before the add, because the count is decided there.
            StatsListSetId(ptList, 105);
            StatsListSetStat(ptList, 172, tCase.nStat172);
            StatsLinkList(ptMonster, ptList);
        }
        // A monster without a path stands at (0, 0), which this room contains.
        UnitAddToRoom(ptMonster, hRoom);
        EXPECT_EQ(hRoom->nPlayerUnits, tCase.nCounted);
        StatsDetachFromUnit(ptMonster);
    }
}

TEST(UnitRoomList, RemoveUnlinksUncountsAndClearsTheRoom) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20);
    UNIT_STRUCT* ptFirst = tWorld.AddStatic(UNIT_ITEM, 1, 1, hRoom);
    UNIT_STRUCT* ptMiddle = tWorld.AddStatic(UNIT_ITEM, 2, 2, hRoom);
    UNIT_STRUCT* ptLast = tWorld.AddStatic(UNIT_OBJECT, 3, 3, hRoom);
    // Added from last to first, because each add goes to the head; the lists then read first,
    // middle, last.
    for (UNIT_STRUCT* ptUnit : {ptLast, ptMiddle, ptFirst}) {
        UnitAddToRoom(ptUnit, hRoom);
    }
    // Removing from the middle checks that the neighbours are joined on both lists. The unit must
    // come away with null links, no flag and no room, or a later add or remove would trip over
    // what is left.
    UnitRemoveFromRoom(ptMiddle);
    EXPECT_EQ(RoomUnits(hRoom), (Units{ptFirst, ptLast}));
    EXPECT_EQ(ChangedUnits(hRoom), (Units{ptFirst, ptLast}));
    EXPECT_EQ(ptMiddle->ptRoomNext, nullptr);
    EXPECT_EQ(ptMiddle->ptChangedNext, nullptr);
    EXPECT_EQ(ptMiddle->dwFlags & UNIT_FLAG_ON_CHANGED_LIST, 0u);
    EXPECT_EQ(UnitGetRoom(ptMiddle), nullptr);
    /* A unit without a room that is not linked: nothing happens. */
    UnitRemoveFromRoom(ptMiddle);
}

TEST(UnitRoomList, RemovingAUnitNotInTheListKeepsItsRoom) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20);
    UNIT_STRUCT* ptItem = tWorld.AddStatic(UNIT_ITEM, 1, 1, hRoom);
    // This puts the unit on the changed list alone; it was not added to the room's unit list.
    UnitAddToChangedList(ptItem);
    ASSERT_EQ(ChangedUnits(hRoom), Units{ptItem});
    // The changed list is cleaned up before or apart from the search of the unit list. As the unit
    // is not found there, its room is kept, unlike after a real removal.
    UnitRemoveFromRoom(ptItem);
    EXPECT_TRUE(ChangedUnits(hRoom).empty());
    EXPECT_EQ(ptItem->dwFlags & UNIT_FLAG_ON_CHANGED_LIST, 0u);
    EXPECT_EQ(UnitGetRoom(ptItem), hRoom);
}

TEST(UnitRoomList, RemoveFromChangedListLeavesTheFlag) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20);
    UNIT_STRUCT* ptA = tWorld.AddStatic(UNIT_ITEM, 1, 1, hRoom);
    UNIT_STRUCT* ptB = tWorld.AddStatic(UNIT_ITEM, 2, 1, hRoom);
    UnitAddToChangedList(ptA);
    UnitAddToChangedList(ptB);
    // The unit is unlinked but its flag stays set, and that flag is what keeps
    // UnitAddToChangedList from listing a unit twice. A caller that wants it listed again has to
    // clear the flag.
    UnitRemoveFromChangedList(ptA);
    EXPECT_EQ(ChangedUnits(hRoom), Units{ptB});
    EXPECT_TRUE(ptA->dwFlags & UNIT_FLAG_ON_CHANGED_LIST);

    // Clearing the whole list does reset both the link and the flag of the units still on it,
    // unlike taking out a single one.
    UnitRoomClearChangedList(hRoom);
    EXPECT_TRUE(ChangedUnits(hRoom).empty());
    EXPECT_EQ(ptB->ptChangedNext, nullptr);
    EXPECT_EQ(ptB->dwFlags & UNIT_FLAG_ON_CHANGED_LIST, 0u);
}

TEST(UnitRoomList, SortOrdersByScreenYAndKeepsEqualKeysInOrder) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    /* Screen y is 8 (x + y). */
    struct Placed {
        int32_t nX, nY;
    };
    // Pushed in rising order, the units read in falling order of screen y, from 96 down to 16,
    // which is the worst case for the sort. The sorted list is then the same as the order in
    // vUnits.
    const std::vector<Placed> vReverse = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
    std::vector<UNIT_STRUCT*> vUnits;
    for (const Placed& tPlace : vReverse) {
        vUnits.push_back(tWorld.AddStatic(UNIT_ITEM, tPlace.nX, tPlace.nY, hRoom));
        UnitAddToRoom(vUnits.back(), hRoom);
    }
    UnitRoomSortUnits(hRoom);
    EXPECT_EQ(RoomUnits(hRoom), vUnits) << "a reversed list is ordered by one call";

    /* Three units with screen y 24, pushed so the list reads C, B, A. */
    ROOM_STRUCT* hTies = tWorld.AddRoom(40, 0, 40, 40);
    // The room starts at x 40, so the first key is 8 * (40 + 0) = 320, and the three others share
    // 8 * 43 = 344 from different cells.
    UNIT_STRUCT* ptLow = tWorld.AddStatic(UNIT_ITEM, 40, 0, hTies);   /* y 320 */
    UNIT_STRUCT* ptA = tWorld.AddStatic(UNIT_ITEM, 42, 1, hTies);     /* y 344 */
    UNIT_STRUCT* ptB = tWorld.AddStatic(UNIT_OBJECT, 41, 2, hTies);   /* y 344 */
    UNIT_STRUCT* ptC = tWorld.AddStatic(UNIT_ROOMTILE, 43, 0, hTies); /* y 344 */
    // Low is pushed second so that it sits between units with equal keys and has to move past two
    // of them.
    for (UNIT_STRUCT* ptUnit : {ptA, ptLow, ptB, ptC}) {
        UnitAddToRoom(ptUnit, hTies);
    }
    ASSERT_EQ(RoomUnits(hTies), (Units{ptC, ptB, ptLow, ptA}));
    UnitRoomSortUnits(hTies);
    // Low comes to the front and C, B and A keep the order they had. A sort that swapped equal
    // keys would shuffle units that stand at the same screen height.
    EXPECT_EQ(RoomUnits(hTies), (Units{ptLow, ptC, ptB, ptA}));
}

TEST(UnitRoomList, DetachTakesAStaticUnitOutOfItsRoom) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20);
    UNIT_STRUCT* ptItem = tWorld.AddStatic(UNIT_ITEM, 4, 4, hRoom);
    UnitAddToRoom(ptItem, hRoom);
    // The detach reads the room from the unit's record, takes the unit off both lists and then
    // leaves the record without a room.
    UnitDetachFromRoom(ptItem);
    EXPECT_TRUE(RoomUnits(hRoom).empty());
    EXPECT_TRUE(ChangedUnits(hRoom).empty());
    EXPECT_EQ(UnitGetRoom(ptItem), nullptr);

    /* A unit that is in the list while its record names no room stays:
     * there is no room to take it out of. */
    UNIT_STRUCT* ptLost = tWorld.AddStatic(UNIT_ITEM, 5, 5, nullptr);
    // Linked by hand, since the record names no room. It is the only unit in the list, so its next
    // link is null and the fatal test for a linked unit without a room does not fire.
    UnitWorld::Push(ptLost, hRoom);
    UnitDetachFromRoom(ptLost);
    EXPECT_EQ(RoomUnits(hRoom), Units{ptLost});
    /* Moving units without a path have nothing to leave. */
    UnitDetachFromRoom(tWorld.AddBare(UNIT_MISSILE));
}

// Each case quotes the assertion it must reach, which also settles the order of the tests inside
// UnitAddToRoom and the two remove calls.
TEST(UnitRoomListDeathTest, FatalPaths) {
    struct Case {
        const char* szWhat;
        std::function<void(UnitWorld&)> pfnCall;
        const char* szText;
    };
    const std::vector<Case> vCases = {
        {"adding twice",
         [](UnitWorld& w) {
             ROOM_STRUCT* hRoom = w.AddRoom(0, 0, 20, 20);
             UNIT_STRUCT* ptItem = w.AddStatic(UNIT_ITEM, 1, 1, hRoom);
             UnitAddToRoom(ptItem, hRoom);
             // The first add is valid; the second finds the unit already in the list and stops
             // before linking it to itself.
             UnitAddToRoom(ptItem, hRoom);
         },
         "Unit being added to a room it is already in"},
        {"a position outside the room (the half-open edge)",
         [](UnitWorld& w) {
             ROOM_STRUCT* hRoom = w.AddRoom(0, 0, 20, 20);
             // The room covers x from 0 to 19, so x 20 belongs to the next room even though y 3 is
             // fine.
             UnitAddToRoom(w.AddStatic(UNIT_ITEM, 20, 3, hRoom), hRoom);
         },
         "DungeonTestRoomGame ( hRoom, nX, nY)"},
        {"the room test comes before the list test",
         [](UnitWorld& w) {
             ROOM_STRUCT* hRoom = w.AddRoom(0, 0, 20, 20);
             UNIT_STRUCT* ptItem = w.AddStatic(UNIT_ITEM, 1, 1, hRoom);
             UnitAddToRoom(ptItem, hRoom);
             // Now both rules are broken: the unit is in the list and x 30 is outside. The text
             // expected is that of the position, so that test runs first.
             UnitSetPosX(ptItem, 30);
             UnitAddToRoom(ptItem, hRoom);
         },
         "DungeonTestRoomGame ( hRoom, nX, nY)"},
        {"no room", [](UnitWorld& w) { UnitAddToRoom(w.AddBare(UNIT_ITEM), nullptr); }, "hRoom"},
        {"no unit", [](UnitWorld& w) { UnitAddToRoom(nullptr, w.AddRoom(0, 0, 5, 5)); }, "ptUnit"},
        {"removing a linked unit without a room",
         [](UnitWorld& w) {
             UNIT_STRUCT* ptItem = w.AddStatic(UNIT_ITEM, 1, 1, nullptr);
             // A link to itself is the shortest way to make the pointer nonzero, as if the unit
             // were still in some list while no room is known to remove it from.
             ptItem->ptRoomNext = ptItem;
             UnitRemoveFromRoom(ptItem);
         },
         "! ptUnit->ptRoomNext"},
        {"a changed link without a room",
         [](UnitWorld& w) {
             UNIT_STRUCT* ptItem = w.AddStatic(UNIT_ITEM, 1, 1, nullptr);
             // The same state for the changed list: a link that is set, and no room whose list
             // could be searched.
             ptItem->ptChangedNext = ptItem;
             UnitRemoveFromChangedList(ptItem);
         },
         "! ptUnit->ptChangedNext"},
    };
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(tCase.szWhat);
        // The source expected here is that of the room code, where the other death tests expect
        // kUnitsSource.
        EXPECT_QUORL_FATAL_ASSERT(
            {
                UnitWorld tWorld;
                tCase.pfnCall(tWorld);
            },
            tCase.szText, kRoomSource);
    }
}

}  // namespace
