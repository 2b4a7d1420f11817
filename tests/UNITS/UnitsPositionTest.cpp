/* Position, room, facing, sizes and masks by unit type. */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Stats/States.h"
#include "UNITS/UnitsFixture.h"

namespace {

using namespace unitstest;

// Objects, items and room tiles share one kind of position record, so one loop runs the same
// checks on all three. Cell (9, 4) has two different coordinates, which shows up any mix-up of x
// and y.
TEST(UnitPosition, StaticUnitsOfEveryKindReadTheirRecord) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    for (uint32_t eType : {UNIT_OBJECT, UNIT_ITEM, UNIT_ROOMTILE}) {
        SCOPED_TRACE(eType);
        UNIT_STRUCT* ptUnit = tWorld.AddStatic(eType, 9, 4, hRoom);
        EXPECT_EQ(UnitGetPosX(ptUnit), 9);
        EXPECT_EQ(UnitGetPosY(ptUnit), 4);
        UNIT_POINT_STRUCT tPoint{};
        UnitGetPosition(ptUnit, &tPoint);
        EXPECT_EQ(tPoint.nX, 9);
        EXPECT_EQ(tPoint.nY, 4);
        /* The cell's corner, as the game gives it for static units. */
        EXPECT_EQ(UnitGetPositionFixed(ptUnit), 9u << 16);
        EXPECT_EQ(UnitGetPositionFixedY(ptUnit), 4u << 16);
        // The screen position comes from the cell: x is 16 * (9 - 4) = 80 and y is 8 * (9 + 4) =
        // 104. UnitGetScreenPosition below must give the same pair in one call.
        EXPECT_EQ(UnitGetScreenX(ptUnit), 16 * (9 - 4));
        EXPECT_EQ(UnitGetScreenY(ptUnit), 8 * (9 + 4));
        UnitGetScreenPosition(ptUnit, &tPoint);
        EXPECT_EQ(tPoint.nX, 80);
        EXPECT_EQ(tPoint.nY, 104);
        EXPECT_EQ(UnitGetDirection(ptUnit), 0);
        EXPECT_EQ(UnitGetRoom(ptUnit), hRoom);

        EXPECT_EQ(UnitTestRoomChanged(ptUnit), 0u);
        // The value 3 must come back as 3: the mark is stored as given and not reduced to 0 or 1.
        UnitSetRoomChanged(ptUnit, 3);
        EXPECT_EQ(UnitTestRoomChanged(ptUnit), 3u);
        UnitClearRoom(ptUnit);
        EXPECT_EQ(UnitGetRoom(ptUnit), nullptr);
    }
}

// Reading the position or room of a unit with no record is allowed for the moving and the static
// types alike and gives 0 or null. The screen position and direction are stricter: the death test
// below expects an assertion for them.
TEST(UnitPosition, UnitsWithoutARecordStandNowhere) {
    UnitWorld tWorld;
    for (uint32_t eType : {UNIT_PLAYER, UNIT_MONSTER, UNIT_OBJECT, UNIT_MISSILE, UNIT_ITEM, UNIT_ROOMTILE}) {
        SCOPED_TRACE(eType);
        UNIT_STRUCT* ptUnit = tWorld.AddBare(eType);
        EXPECT_EQ(UnitGetPosX(ptUnit), 0);
        EXPECT_EQ(UnitGetPosY(ptUnit), 0);
        EXPECT_EQ(UnitGetRoom(ptUnit), nullptr);
        // Clearing the room must also be harmless when there is no record to write to.
        UnitClearRoom(ptUnit);
    }
}

TEST(UnitFacing, AStaticUnitKeepsTheDirectionOfItsRecord) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    UNIT_STRUCT* ptObject = tWorld.AddStatic(UNIT_OBJECT, 5, 5, hRoom);
    // The direction is written straight into the record, because UnitFaceToward does not change it
    // for a static unit. The odd value 17 makes it plain that the later reads come from here.
    static_cast<UNITPOS_STRUCT*>(ptObject->hPath)->bDirection = 17;
    // For a static unit the call needs the record but leaves its direction alone, so both getters
    // below still give 17.
    UnitFaceToward(ptObject, 30, 2);
    EXPECT_EQ(UnitGetDirection(ptObject), 17);
    EXPECT_EQ(UnitGetDirectionToTarget(ptObject), 17);
    /* Setting the position again turns it back to 0. */
    UnitSetStaticPosition(ptObject, hRoom, 6, 6);
    EXPECT_EQ(UnitGetDirectionToTarget(ptObject), 0);
}

// The size getters take unknown types such as 7 and 0xFFFFFFFF and give 0 for them, where
// UnitGetPosX ends the process. Monsters are left out because their size comes from a table; they
// have a test of their own below.
TEST(UnitSize, SizesAndMasksOfTheTypesWithFixedOnes) {
    struct Case {
        uint32_t eType;
        int32_t nSize;
        uint32_t dwMask;
    };
    /* A player without a path puts no bits into a map. */
    const std::vector<Case> vCases = {
        {UNIT_PLAYER, 2, 0}, {UNIT_ITEM, 1, 0x200}, {UNIT_ROOMTILE, 0, 0x1}, {7, 0, 0}, {0xFFFFFFFFu, 0, 0}};
    UnitWorld tWorld;
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(tCase.eType);
        UNIT_STRUCT* ptUnit = tWorld.AddBare(tCase.eType);
        EXPECT_EQ(UnitGetSizeX(ptUnit), tCase.nSize);
        EXPECT_EQ(UnitGetSizeY(ptUnit), tCase.nSize);
        EXPECT_EQ(UnitGetCollisionMask(ptUnit), tCase.dwMask);
    }
}

// The reference is kept in two places: the type, id and flag bit on the unit itself, and state 98
// in its stats. The first half runs without stats, the second with them.
TEST(UnitReferencedUnit, StateNinetyEightFollowsTheReferenceOnlyWithAStatsRecord) {
    UnitWorld tWorld;
    UNIT_STRUCT* ptRef = tWorld.AddBare(UNIT_PLAYER);
    ptRef->dwUnitId = 42;

    UNIT_STRUCT* ptBare = tWorld.AddBare(UNIT_MONSTER);
    // Setting by id needs no unit to exist: the type and id are written as given, here item 9.
    UnitSetReferencedUnitById(ptBare, UNIT_ITEM, 9);
    EXPECT_EQ(ptBare->tRefUnit.eType, UNIT_ITEM);
    EXPECT_EQ(ptBare->tRefUnit.dwUnitId, 9u);
    EXPECT_EQ(ptBare->dwFlagsEx, UNIT_FLAGEX_REF_UNIT);
    // A null reference takes the flag bit away again, and must neither need nor create a stats
    // record on the way.
    UnitSetReferencedUnit(ptBare, nullptr);
    EXPECT_EQ(ptBare->dwFlagsEx, 0u);
    EXPECT_EQ(ptBare->ptStats, nullptr) << "no stats record, no state";

    UNIT_STRUCT* ptWithStats = tWorld.AddBare(UNIT_MONSTER);
    // State 98 is kept with the stats, so the record has to be attached before the reference is
    // set for the state to follow.
    StatsAttachToUnit(ptWithStats, 0);
    UnitSetReferencedUnit(ptWithStats, ptRef);
    EXPECT_EQ(ptWithStats->tRefUnit.eType, UNIT_PLAYER);
    EXPECT_EQ(ptWithStats->tRefUnit.dwUnitId, 42u);
    EXPECT_NE(StatesTestState(ptWithStats, 98), 0u);
    // Null resets the stored type and id to 0 as well as clearing the state.
    UnitSetReferencedUnit(ptWithStats, nullptr);
    EXPECT_EQ(ptWithStats->tRefUnit.eType, 0u);
    EXPECT_EQ(ptWithStats->tRefUnit.dwUnitId, 0u);
    EXPECT_EQ(StatesTestState(ptWithStats, 98), 0u);
    EXPECT_NE(StatesTestUpdate(ptWithStats, 98), 0u) << "turning it off is a change too";
    // The setter by id must turn the state on in the same way as the setter that takes a unit.
    UnitSetReferencedUnitById(ptWithStats, UNIT_OBJECT, 3);
    EXPECT_NE(StatesTestState(ptWithStats, 98), 0u);
    EXPECT_EQ(ptWithStats->dwFlagsEx, UNIT_FLAGEX_REF_UNIT);
    StatsDetachFromUnit(ptWithStats);
}

// Turning the update flag on does two things: it sets bits in dwFlagsEx and puts the unit on the
// changed list of its room. Turning it off takes back only UNIT_FLAGEX_UPDATE.
TEST(UnitUpdateFlag, OnMarksAndListsOffClearsOnlyTheFirstBit) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    UNIT_STRUCT* ptItem = tWorld.AddStatic(UNIT_ITEM, 3, 3, hRoom);
    UnitSetUpdateFlag(ptItem, 1);
    EXPECT_EQ(ptItem->dwFlagsEx, UNIT_FLAGEX_UPDATE);
    EXPECT_EQ(ChangedUnits(hRoom), std::vector<UNIT_STRUCT*>{ptItem});

    UNIT_STRUCT* ptPlayer = tWorld.AddBare(UNIT_PLAYER);
    // This player has no path and so no room, which leaves just the flags to check. A player gets
    // a second bit that the item above did not.
    UnitSetUpdateFlag(ptPlayer, 1);
    EXPECT_EQ(ptPlayer->dwFlagsEx, UNIT_FLAGEX_UPDATE | UNIT_FLAGEX_PLAYER_UPDATE);
    // UNIT_FLAGEX_PLAYER_UPDATE outlives the call, so it has to be cleared elsewhere.
    UnitSetUpdateFlag(ptPlayer, 0);
    EXPECT_EQ(ptPlayer->dwFlagsEx, UNIT_FLAGEX_PLAYER_UPDATE);
}

// The table gives the asserted expression for each call. The monster in the static position case
// has no record either, yet the text is "0" and not "hPath": the type is tested before the record.
TEST(UnitPositionDeathTest, WrongTypesAndMissingRecordsAreFatal) {
    struct Case {
        const char* szWhat;
        std::function<void(UnitWorld&)> pfnCall;
        const char* szText;
    };
    const std::vector<Case> vCases = {
        {"position of an unknown type", [](UnitWorld& w) { UnitGetPosX(w.AddBare(6)); },
         "ptUnit->eType < NUM_UNITTYPES"},
        {"room of an unknown type", [](UnitWorld& w) { UnitGetRoom(w.AddBare(9)); }, "ptUnit->eType < NUM_UNITTYPES"},
        {"static position of a moving unit",
         [](UnitWorld& w) { UnitSetStaticPosition(w.AddBare(UNIT_MONSTER), nullptr, 1, 1); }, "0"},
        {"static position without a record",
         [](UnitWorld& w) { UnitSetStaticPosition(w.AddBare(UNIT_ITEM), nullptr, 1, 1); }, "hPath"},
        {"screen x without a record", [](UnitWorld& w) { UnitGetScreenX(w.AddBare(UNIT_OBJECT)); }, "hPath"},
        {"direction without a record", [](UnitWorld& w) { UnitGetDirection(w.AddBare(UNIT_ROOMTILE)); }, "hPath"},
        {"facing a moving unit without a path", [](UnitWorld& w) { UnitFaceToward(w.AddBare(UNIT_PLAYER), 1, 1); },
         "hPath"},
        {"facing a static unit without a record", [](UnitWorld& w) { UnitFaceToward(w.AddBare(UNIT_ITEM), 1, 1); },
         "hPath"},
        {"direction to target without a path",
         [](UnitWorld& w) { UnitGetDirectionToTarget(w.AddBare(UNIT_MISSILE)); }, "hPath"},
        {"null unit", [](UnitWorld&) { UnitGetSizeX(nullptr); }, "hUnit"},
    };
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(tCase.szWhat);
        // The world is built inside the statement that dies, so each case starts from an empty one
        // and no unit is carried over to the next.
        EXPECT_QUORL_FATAL_ASSERT(
            {
                UnitWorld tWorld;
                tCase.pfnCall(tWorld);
            },
            tCase.szText, kUnitsSource);
    }
}

/* A monster takes its size from the monster table, which is not in the
 * library yet: the read is named. */
TEST(UnitSizeDeathTest, AMonstersSizeReadsTheMonsterTable) {
    // Both size getters are tried in turn, since each has to reach the table by itself.
    for (bool bSizeX : {true, false}) {
        EXPECT_QUORL_FATAL_ASSERT(
            {
                UnitWorld tWorld;
                UNIT_STRUCT* ptMonster = tWorld.AddBare(UNIT_MONSTER);
                bSizeX ? UnitGetSizeX(ptMonster) : UnitGetSizeY(ptMonster);
            },
            "sgptMonsterInitStats", "DATATBLS\\MonsterTbls")
            << "not loaded here";
    }
}

}  // namespace
