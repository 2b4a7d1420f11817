/* The unit reads of the object and missile tables on the generated data
 * set's rows: collision bits, footprint sizes, the door, orientation,
 * sub-class and name offset columns, collision per mode, the explosion rule
 * of finds, and the four object exports by ordinal. */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DATATBLS/MissileTbls.h"
#include "DATATBLS/ObjTbls.h"
#include "Exports/Exports.h"
#include "UNITS/Units.h"
#include "UnitsFixture.h"
#include "support/ActDriver.h"

namespace {

using unitstest::kUnitsSource;
using unitstest::UnitWorld;

/* Object rows of the data set: doors 13 to 16 (15 and 16 block vision, 13
 * only missiles, 14 neither), containers 5 and 338 (338 also blocks
 * missiles), pillar 21 (blocks missiles), the shrine 60 (SubClass 1) and the
 * plain objects 4 and 7. */
TEST(UnitObjectRows, CollisionBitsFollowTheRowsDoorVisionMissileAndSubClassColumns) {
    UnitWorld tWorld;
    // Needed here because the loop reads a row through DataTablesGetObjectStats before AddObject,
    // which loads the tables itself, is first called.
    quorltest::EnsureDataTables();
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    const struct {
        int32_t nClass;
        // The door column splits the masks first. Among doors, 0x806 is 0x804 with bit 0x2 added
        // for vision, and a door that blocks neither falls back to the plain 0x400. Among the
        // others, sub-class 4 gives 0x8000 outright, and blocking missiles adds 0x4 to 0x400,
        // which makes 0x404.
        uint32_t dwMask;
        const char* szWhy;
    } atCases[] = {
        {15, 0x806, "a door that blocks vision"},
        {13, 0x804, "a door that blocks only missiles"},
        {14, 0x400, "a door that blocks neither"},
        {5, 0x8000, "sub-class 4"},
        {338, 0x8000, "sub-class 4 comes before blocking missiles"},
        {21, 0x404, "no door, blocks missiles"},
        {7, 0x400, "no door, nothing else"},
    };
    for (const auto& t : atCases) {
        SCOPED_TRACE(t.szWhy);
        const OBJECT_STATS_STRUCT* ptRow = DataTablesGetObjectStats(t.nClass);
        EXPECT_EQ(UnitGetCollisionMask(tWorld.AddObject(t.nClass, 10, 10, hRoom)), t.dwMask) << t.nClass;
        // The mask alone does not tell a door: door 14 and plain object 7 both give 0x400, so
        // class 14 is named separately.
        EXPECT_EQ(ptRow->bIsDoor != 0, t.dwMask == 0x806 || t.dwMask == 0x804 || t.nClass == 14);
    }
}

TEST(UnitObjectRows, SizesComeFromTheObjectAndMissileRows) {
    UnitWorld tWorld;
    quorltest::EnsureDataTables();
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    const struct {
        uint32_t eType;
        int32_t nClass;
        // Objects 5 (3 by 2), 15 (2 by 1) and 13 (1 by 2) are not square, so a mix-up of the two
        // sides would fail. Missiles have the same value on both sides.
        int32_t nSizeX, nSizeY;
    } atCases[] = {
        {UNIT_OBJECT, 4, 3, 3}, {UNIT_OBJECT, 5, 3, 2}, {UNIT_OBJECT, 15, 2, 1}, {UNIT_OBJECT, 13, 1, 2},
        {UNIT_MISSILE, 0, 2, 2}, {UNIT_MISSILE, 1, 0, 0}, {UNIT_MISSILE, 2, 3, 3}, {UNIT_MISSILE, 3, 1, 1},
    };
    for (const auto& t : atCases) {
        SCOPED_TRACE(testing::Message() << t.eType << " " << t.nClass);
        // An object reads its size through the record AddObject attaches, while a missile needs
        // only its class number, so a bare unit will do.
        UNIT_STRUCT* hUnit =
            t.eType == UNIT_OBJECT ? tWorld.AddObject(t.nClass, 10, 10, hRoom) : tWorld.AddBare(t.eType, t.nClass);
        EXPECT_EQ(UnitGetSizeX(hUnit), t.nSizeX);
        EXPECT_EQ(UnitGetSizeY(hUnit), t.nSizeY);
    }
    // The last valid class, checked against its row; one class further is fatal, as the death test
    // below shows.
    EXPECT_EQ(UnitGetSizeX(tWorld.AddBare(UNIT_MISSILE, NUM_MISSILE_CLASSES - 1)),
              DataTablesGetMissileStats(NUM_MISSILE_CLASSES - 1)->bSize);
}

/* Door 15 has three modes; it collides in the first two (neutral,
 * operating) and not once opened, and its unused modes 3 to 7 hold 0. */
TEST(UnitObjectRows, CollisionIsReadForTheCurrentMode) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    UNIT_STRUCT* hDoor = tWorld.AddObject(15, 10, 10, hRoom);
    const int32_t anExpected[NUM_OBJECTMODES] = {1, 1, 0, 0, 0, 0, 0, 0};
    for (int32_t eMode = 0; eMode < NUM_OBJECTMODES; ++eMode) {
        hDoor->eMode = eMode;
        EXPECT_EQ(UnitGetHasCollision(hDoor), anExpected[eMode]) << eMode;
    }
    for (uint32_t eType : {UNIT_PLAYER, UNIT_MONSTER, UNIT_MISSILE, UNIT_ITEM, UNIT_ROOMTILE}) {
        // Mode 99 is far past the object modes. The other types still answer 1, so their mode is
        // not used as an index.
        EXPECT_EQ(UnitGetHasCollision(tWorld.AddBare(eType, 0, 99)), 1) << "type " << eType;
    }
}

TEST(UnitObjectRows, DoorOrientationSubClassAndNameOffsetColumns) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    const struct {
        int32_t nClass;
        // Rows 16 and 15 are both doors but only 16 passes the orientation test, so that answer
        // cannot come from the door column. The name offset is signed, as the shrine's -12 shows.
        int32_t bDoor, bOrientation1, bSubClass1, nNameOffset;
    } atCases[] = {
        {16, 1, 1, 0, 6}, {15, 1, 0, 0, 9}, {60, 0, 0, 1, -12}, {7, 0, 0, 0, 18},
    };
    for (const auto& t : atCases) {
        SCOPED_TRACE(t.nClass);
        UNIT_STRUCT* hObject = tWorld.AddObject(t.nClass, 10, 10, hRoom);
        EXPECT_EQ(UnitIsDoor(hObject), t.bDoor);
        EXPECT_EQ(UnitTestObjectOrientation(hObject), t.bOrientation1);
        EXPECT_EQ(UnitIsObjectSubClass1(hObject), t.bSubClass1);
        EXPECT_EQ(UnitGetObjectNameOffset(hObject), t.nNameOffset);
    }
    // UnitTestObjectOrientation is left out of this loop because it is fatal for a unit that is
    // not an object; the three reads here answer 0 instead.
    for (uint32_t eType : {UNIT_PLAYER, UNIT_MONSTER, UNIT_MISSILE, UNIT_ITEM, UNIT_ROOMTILE}) {
        SCOPED_TRACE(eType);
        UNIT_STRUCT* hOther = tWorld.AddBare(eType);
        EXPECT_EQ(UnitIsDoor(hOther), 0);
        EXPECT_EQ(UnitIsObjectSubClass1(hOther), 0);
        EXPECT_EQ(UnitGetObjectNameOffset(hOther), 0);
    }
}

/* A find that asks for missiles takes those whose row has no Explosion:
 * missile 3 has none, 0 and 1 have one. */
TEST(UnitObjectRows, FindsTakeMissilesWithoutAnExplosion) {
    UnitWorld tWorld;
    quorltest::EnsureDataTables();
    const struct {
        int32_t nClass;
        uint32_t dwFlags;
        // The last case asks for items with missile 3, the one that passes otherwise: a suitable
        // row does not help when the flag for its type is not set.
        int32_t nPasses;
    } atCases[] = {
        {3, UNIT_FIND_MISSILES, 1}, {0, UNIT_FIND_MISSILES, 0}, {1, UNIT_FIND_MISSILES, 0}, {3, UNIT_FIND_ITEMS, 0},
    };
    for (const auto& t : atCases) {
        SCOPED_TRACE(t.nClass);
        // Checks the premise on the row itself, so a change in the data set shows up apart from a
        // change in the find rule.
        EXPECT_EQ(DataTablesGetMissileStats(t.nClass)->bExplosion != 0, t.nClass != 3);
        UNIT_FIND_PARAMS_STRUCT tParams{};
        tParams.dwFlags = t.dwFlags;
        // A bare missile stands at (0, 0), two cells away on each axis and within the range of 5.
        // Distance lets every case through, and only the flag and the row decide.
        tParams.nX = 2;
        tParams.nY = 2;
        tParams.nRange = 5;
        EXPECT_EQ(UnitFindTest(tWorld.AddBare(UNIT_MISSILE, t.nClass), &tParams), t.nPasses);
    }
}

TEST(UnitObjectRows, TheFourObjectExportsAnswerByOrdinal) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    UNIT_STRUCT* hDoor = tWorld.AddObject(16, 10, 10, hRoom);
    UNIT_STRUCT* hShrine = tWorld.AddObject(60, 20, 20, hRoom);
    using READ = int32_t (*)(UNIT_STRUCT*);
    const struct {
        uint32_t dwOrdinal;
        void* pfnExpected;
        // Expected answers for door 16 and shrine 60. Both units are in mode 1, the default of
        // AddBare, so the collision export reads the column of that mode for each.
        int32_t nDoor, nShrine;
    } atCases[] = {
        {10348, reinterpret_cast<void*>(&UnitGetObjectNameOffset), 6, -12},
        {10387, reinterpret_cast<void*>(&UnitIsDoor), 1, 0},
        {10388, reinterpret_cast<void*>(&UnitIsObjectSubClass1), 0, 1},
        {10405, reinterpret_cast<void*>(&UnitGetHasCollision), 1, 1},
    };
    for (const auto& t : atCases) {
        SCOPED_TRACE(t.dwOrdinal);
        void* pfnAddress = QuorlGetProcByOrdinal(t.dwOrdinal);
        // Stops the test on a wrong address, before it is cast to the shared signature and called.
        ASSERT_EQ(pfnAddress, t.pfnExpected);
        EXPECT_EQ(reinterpret_cast<READ>(pfnAddress)(hDoor), t.nDoor);
        EXPECT_EQ(reinterpret_cast<READ>(pfnAddress)(hShrine), t.nShrine);
    }
}

using UnitObjectRowsDeathTest = ::testing::Test;

TEST(UnitObjectRowsDeathTest, ModesPastTheEightAndObjectsWithoutTheirRecord) {
    const std::vector<std::pair<std::function<void(UnitWorld&, ROOM_STRUCT*)>, const char*>> vCases = {
        {[](UnitWorld& w, ROOM_STRUCT* h) {
             UNIT_STRUCT* hDoor = w.AddObject(15, 10, 10, h);
             // The first value past the eight modes, whose valid indices are 0 to 7.
             hDoor->eMode = NUM_OBJECTMODES;
             UnitGetHasCollision(hDoor);
         },
         "eMode < NUM_OBJECTMODES"},
        {[](UnitWorld& w, ROOM_STRUCT* h) {
             UNIT_STRUCT* hDoor = w.AddObject(15, 10, 10, h);
             // A negative mode must fail the same check as one that is too large, before it can
             // index the row.
             hDoor->eMode = -1;
             UnitGetHasCollision(hDoor);
         },
         "eMode < NUM_OBJECTMODES"},
        {[](UnitWorld& w, ROOM_STRUCT*) { UnitTestObjectOrientation(w.AddBare(UNIT_ITEM)); },
         "ptUnit->eType == UNIT_OBJECT"},
        {[](UnitWorld& w, ROOM_STRUCT*) { UnitIsDoor(w.AddBare(UNIT_OBJECT)); }, "ptUnit->uTypeData.ptObjectData"},
        {[](UnitWorld& w, ROOM_STRUCT*) { UnitGetCollisionMask(w.AddBare(UNIT_OBJECT)); },
         "ptUnit->uTypeData.ptObjectData"},
        {[](UnitWorld& w, ROOM_STRUCT*) {
             // Here the object record exists but its row pointer is null, so the call gets past
             // the ptObjectData check of the cases above and stops at ptStats.
             OBJECTDATA_STRUCT tNoRow{};
             UNIT_STRUCT* hObject = w.AddBare(UNIT_OBJECT);
             hObject->uTypeData.ptObjectData = &tNoRow;
             UnitGetSizeX(hObject);
         },
         "ptStats"},
        {[](UnitWorld& w, ROOM_STRUCT*) { UnitGetSizeX(w.AddBare(UNIT_MISSILE, NUM_MISSILE_CLASSES)); },
         "eMissile < NUM_MISSILE_CLASSES"},
    };
    for (const auto& [pfnCall, szText] : vCases) {
        SCOPED_TRACE(szText);
        // The statement runs in a child process that must exit with code 255. It loads the tables
        // itself because the cases with bare units do not. The text starting with eMissile is the
        // one check raised in the missile table source; the others are expected from kUnitsSource.
        EXPECT_EXIT(
            {
                quorltest::EnsureDataTables();
                UnitWorld tWorld;
                pfnCall(tWorld, tWorld.AddRoom(0, 0, 40, 40));
            },
            ::testing::ExitedWithCode(255),
            quorltest::FatalAssertPattern(szText, std::string(szText).rfind("eMissile", 0) == 0
                                                      ? "DATATBLS\\MissileTbls"
                                                      : kUnitsSource));
    }
}

}  // namespace
