/* The accessors of the unit's own records. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "UNITS/UnitsFixture.h"

namespace {

using namespace unitstest;

// Init and free may each be called twice in a row: init does nothing when a record is there, and
// free does nothing when there is none. The live block count of the pool shows that no second
// record is made and none is left behind.
TEST(UnitStaticPosition, InitGivesAZeroedRecordOnceAndFreeGivesItBack) {
    UnitWorld tWorld;
    for (uint32_t eType : {UNIT_OBJECT, UNIT_ITEM, UNIT_ROOMTILE}) {
        SCOPED_TRACE(eType);
        UNIT_STRUCT* ptUnit = tWorld.AddBare(eType);
        UnitInitStaticPosition(ptUnit);
        ASSERT_NE(ptUnit->hPath, nullptr);
        UNITPOS_STRUCT tZero{};
        // The whole record is compared with a zeroed one, so a field added later is covered as
        // well.
        EXPECT_EQ(std::memcmp(ptUnit->hPath, &tZero, sizeof(tZero)), 0) << "the record is zeroed";
        void* pFirst = ptUnit->hPath;
        UnitInitStaticPosition(ptUnit);
        EXPECT_EQ(ptUnit->hPath, pFirst) << "a second init keeps the record";
        // The count is exactly 1 after two inits: the record is the only block taken from the
        // pool, as the bare unit itself does not count.
        EXPECT_EQ(TovikPoolGetLiveBlocks(tWorld.Pool()), 1u);

        // A nonzero x is left in the record before it is freed, so the 0 read after the next init
        // shows that the memory was cleared again, even if the pool hands out the same block.
        UnitSetPosX(ptUnit, 7);
        UnitFreeStaticPosition(ptUnit);
        EXPECT_EQ(ptUnit->hPath, nullptr);
        EXPECT_EQ(TovikPoolGetLiveBlocks(tWorld.Pool()), 0u);
        // hPath is null by now, and freeing once more must simply return.
        UnitFreeStaticPosition(ptUnit);

        UnitInitStaticPosition(ptUnit);
        EXPECT_EQ(static_cast<UNITPOS_STRUCT*>(ptUnit->hPath)->nX, 0) << "init after free allocates again";
        // Gives the block back so that the next type in the loop again starts from a pool with 0
        // live blocks.
        UnitFreeStaticPosition(ptUnit);
    }
}

TEST(UnitStaticPosition, SettersWriteTheRecord) {
    UnitWorld tWorld;
    UNIT_STRUCT* ptItem = tWorld.AddBare(UNIT_ITEM);
    UnitInitStaticPosition(ptItem);
    // A negative value must survive the round trip: the coordinates are signed, and the setter
    // makes no check against a room.
    UnitSetPosX(ptItem, -3);
    UnitSetPosY(ptItem, 12);
    const UNITPOS_STRUCT* ptPos = static_cast<UNITPOS_STRUCT*>(ptItem->hPath);
    EXPECT_EQ(ptPos->nX, -3);
    EXPECT_EQ(ptPos->nY, 12);
}

TEST(UnitObject, ValueAndFlagsLiveInTheObjectRecord) {
    UnitWorld tWorld;
    UNIT_STRUCT* ptObject = tWorld.AddBare(UNIT_OBJECT);
    OBJECTDATA_STRUCT tData{};
    // Just a recognizable address: the test compares the pointer and does not read through it as
    // object stats.
    tData.ptObjectStats = reinterpret_cast<OBJECT_STATS_STRUCT*>(&tData);
    // The data lives on the stack and is hooked up by hand, as AddBare gives an object no data of
    // its own.
    ptObject->uTypeData.ptObjectData = &tData;

    EXPECT_EQ(UnitGetObjectRecord(ptObject), tData.ptObjectStats);
    UnitSetObjectValue(ptObject, 0xDEADBEEF);
    EXPECT_EQ(UnitGetObjectValue(ptObject), 0xDEADBEEFu);
    UnitSetObjectFlags(ptObject, 0x12);
    EXPECT_EQ(UnitGetObjectFlags(ptObject), 0x12);
    // The flags are 0x12, that is 0x10 and 0x02. The mask 0x02 shares a bit and gives 1, not the
    // masked value 2; 0x21 is 0x20 and 0x01, shares none and gives 0.
    EXPECT_EQ(UnitTestObjectFlags(ptObject, 0x02), 1);
    EXPECT_EQ(UnitTestObjectFlags(ptObject, 0x21), 0);
}

// The setter cuts a long name instead of failing, and what it stores is still a terminated string.
TEST(UnitPlayerInfo, NameIsCutToFifteenCharacters) {
    UnitWorld tWorld;
    UNIT_STRUCT* ptPlayer = tWorld.AddBare(UNIT_PLAYER);
    PLRINFO_STRUCT tInfo{};
    ptPlayer->uTypeData.ptPlrInfo = &tInfo;

    UnitSetPlayerName(ptPlayer, "Alaric");
    EXPECT_STREQ(UnitGetPlayerName(ptPlayer), "Alaric");
    // 26 letters go in and the first 15 come out, A to O, with the terminator after them.
    UnitSetPlayerName(ptPlayer, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_STREQ(UnitGetPlayerName(ptPlayer), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(UnitGetPlayerInfo(ptPlayer), &tInfo);

    UnitSetPortalLevelFlags(ptPlayer, 0x5);
    EXPECT_EQ(UnitGetPortalLevelFlags(ptPlayer), 0x5u);
}

TEST(UnitPlayerInfo, SavedSkillsAndWeaponIdArePlayersOnly) {
    UnitWorld tWorld;
    UNIT_STRUCT* ptPlayer = tWorld.AddBare(UNIT_PLAYER);
    PLRINFO_STRUCT tInfo{};
    tInfo.nFirstSkill = 36;
    tInfo.nSecondSkill = 41;
    ptPlayer->uTypeData.ptPlrInfo = &tInfo;
    // The two saved skills differ, 36 and 41, so getters that read each other's field would be
    // caught.
    EXPECT_EQ(UnitGetSavedFirstSkill(ptPlayer), 36);
    EXPECT_EQ(UnitGetSavedSecondSkill(ptPlayer), 41);

    UNIT_STRUCT* ptItem = tWorld.AddBare(UNIT_ITEM);
    ptItem->dwUnitId = 77;
    // Only the id of the item is kept, 77, not its address. An id of 0 therefore stands for no
    // weapon, which is what null stores below.
    UnitSetWeaponId(ptPlayer, ptItem);
    EXPECT_EQ(UnitGetWeaponId(ptPlayer), 77u);
    UnitSetWeaponId(ptPlayer, nullptr);
    EXPECT_EQ(UnitGetWeaponId(ptPlayer), 0u);

    /* Other types have none: 0, and setting does nothing (even with no
     * record, even with a unit that is not an item). */
    UNIT_STRUCT* ptMonster = tWorld.AddBare(UNIT_MONSTER);
    EXPECT_EQ(UnitGetSavedFirstSkill(ptMonster), 0);
    EXPECT_EQ(UnitGetSavedSecondSkill(ptMonster), 0);
    // The monster has no player information and is passed as its own weapon, so the type of the
    // first unit must be tested before anything else. The getter is not so lenient:
    // UnitGetWeaponId ends the process for a monster.
    UnitSetWeaponId(ptMonster, ptMonster);
}

// The second reference has its own type, id and flag bit, apart from those of the first.
TEST(UnitReferencedUnit, SecondReferenceSetsAndClearsItsBit) {
    UnitWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.AddBare(UNIT_MONSTER);
    UNIT_STRUCT* ptRef = tWorld.AddBare(UNIT_MISSILE);
    ptRef->dwUnitId = 900;
    // The bit of the first reference is set beforehand to show that setting and clearing the
    // second one leaves it alone.
    ptUnit->dwFlagsEx = UNIT_FLAGEX_REF_UNIT;
    UnitSetSecondReferencedUnit(ptUnit, ptRef);
    EXPECT_EQ(ptUnit->tRefUnit2.eType, UNIT_MISSILE);
    EXPECT_EQ(ptUnit->tRefUnit2.dwUnitId, 900u);
    EXPECT_EQ(ptUnit->dwFlagsEx, UNIT_FLAGEX_REF_UNIT | UNIT_FLAGEX_REF_UNIT2);
    // Null clears the stored type and id along with the bit, so no old id can be read back later.
    UnitSetSecondReferencedUnit(ptUnit, nullptr);
    EXPECT_EQ(ptUnit->tRefUnit2.eType, 0u);
    EXPECT_EQ(ptUnit->tRefUnit2.dwUnitId, 0u);
    EXPECT_EQ(ptUnit->dwFlagsEx, UNIT_FLAGEX_REF_UNIT);
}

// The row depends on the type first, then on the class and page, and -1 means that there is none.
// An item with class 338 gets -1 although an object with that class gets row 10.
TEST(UnitInventoryRecord, RowsByTypeClassAndPage) {
    struct Case {
        uint32_t eType;
        int32_t nClass;
        uint8_t bPage;
        int32_t nRow;
    };
    // Pages 3 and 4 give rows 9 and 8, not in page order. Player classes 5 and -1 lie just outside
    // the range and give -1, as does object class 337, one below the first object class with a
    // row.
    const std::vector<Case> vCases = {
        {UNIT_PLAYER, 2, 1, 6},   {UNIT_PLAYER, 2, 2, 7},   {UNIT_PLAYER, 2, 3, 9},
        {UNIT_PLAYER, 2, 4, 8},   {UNIT_PLAYER, 0, 0, 0},   {UNIT_PLAYER, 4, 5, 4},
        {UNIT_PLAYER, 5, 0, -1},  {UNIT_PLAYER, -1, 0, -1}, {UNIT_MONSTER, 300, 1, 5},
        {UNIT_OBJECT, 338, 0, 10}, {UNIT_OBJECT, 339, 3, 11}, {UNIT_OBJECT, 337, 0, -1},
        {UNIT_ITEM, 338, 1, -1},  {UNIT_MISSILE, 0, 1, -1}, {UNIT_ROOMTILE, 0, 0, -1},
    };
    UnitWorld tWorld;
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(testing::Message() << tCase.eType << "/" << tCase.nClass << "/" << int(tCase.bPage));
        EXPECT_EQ(UnitGetInventoryRecordIndex(tWorld.AddBare(tCase.eType, tCase.nClass), tCase.bPage), tCase.nRow);
    }
}

TEST(UnitHostValues, MarkSlotAndValue) {
    UnitWorld tWorld;
    UNIT_STRUCT* ptUnit = tWorld.AddBare(UNIT_ITEM);
    // The call takes three values, and dwMark becomes 1 on its own to show that they were set.
    UnitSetHostMark(ptUnit, 4, 5, 6);
    EXPECT_EQ(ptUnit->tHostMark.dwMark, 1u);
    EXPECT_EQ(ptUnit->tHostMark.dwValueA, 4u);
    EXPECT_EQ(ptUnit->tHostMark.dwValueB, 5u);
    EXPECT_EQ(ptUnit->tHostMark.dwValueC, 6u);

    int nSlot = 0;
    ptUnit->pHostSlot = &nSlot;
    // Taking reads the slot and clears it in one step, so a second caller gets null and cannot use
    // the same slot again.
    EXPECT_EQ(UnitTakeHostSlot(ptUnit), &nSlot);
    EXPECT_EQ(UnitTakeHostSlot(ptUnit), nullptr) << "the slot is handed back once";

    UnitSetHostValue(ptUnit, 31);
    EXPECT_EQ(UnitGetHostValue(ptUnit), 31u);
}

/* Each call ends the process with the quoted assertion. */
struct FatalCase {
    // szWhat names the case in a failure message, pfnCall makes the call that has to die, and
    // szText is the assertion expected from it.
    const char* szWhat;
    std::function<void(UnitWorld&)> pfnCall;
    const char* szText;
};

// Runs each case in a world of its own. The text and the source are both checked, so an assertion
// raised by some other module does not pass for the right one.
void ExpectFatalAsserts(const std::vector<FatalCase>& vCases, const char* szSource) {
    for (const FatalCase& tCase : vCases) {
        SCOPED_TRACE(tCase.szWhat);
        EXPECT_QUORL_FATAL_ASSERT(
            {
                UnitWorld tWorld;
                tCase.pfnCall(tWorld);
            },
            tCase.szText, szSource);
    }
}

// Many of these units lack a record as well as having the wrong type, so the quoted text also
// fixes which test comes first. For a player, UnitSetPosX reports "0" for the type; an item gets
// as far as "hPath".
TEST(UnitRecordDeathTest, WrongTypesAndMissingRecordsAreFatal) {
    ExpectFatalAsserts(
        {
            {"set x of a moving unit", [](UnitWorld& w) { UnitSetPosX(w.AddBare(UNIT_PLAYER), 1); }, "0"},
            {"set y of a moving unit", [](UnitWorld& w) { UnitSetPosY(w.AddBare(UNIT_MISSILE), 1); }, "0"},
            {"set x without a record", [](UnitWorld& w) { UnitSetPosX(w.AddBare(UNIT_ITEM), 1); }, "hPath"},
            {"static record on a moving unit", [](UnitWorld& w) { UnitInitStaticPosition(w.AddBare(UNIT_MONSTER)); },
             "0"},
            {"free a moving unit's path", [](UnitWorld& w) { UnitFreeStaticPosition(w.AddBare(UNIT_PLAYER)); }, "0"},
            {"null unit", [](UnitWorld&) { UnitSetHostValue(nullptr, 1); }, "hUnit"},
            {"object flags of an item",
             [](UnitWorld& w) { UnitGetObjectFlags(w.AddBare(UNIT_ITEM)); }, "ptUnit->eType == UNIT_OBJECT"},
            {"object without its record", [](UnitWorld& w) { UnitSetObjectFlags(w.AddBare(UNIT_OBJECT), 1); },
             "ptUnit->uTypeData.ptObjectData"},
            {"name without player information",
             [](UnitWorld& w) { UnitSetPlayerName(w.AddBare(UNIT_PLAYER), "x"); }, "ptUnit->uTypeData.ptPlrInfo"},
            {"name of a monster",
             [](UnitWorld& w) {
                 // The monster is given a real record so that the test for missing player
                 // information cannot fire, which leaves the type test as the one to end the
                 // process.
                 static PLRINFO_STRUCT s_tInfo;
                 UNIT_STRUCT* ptMonster = w.AddBare(UNIT_MONSTER);
                 ptMonster->uTypeData.ptPlrInfo = &s_tInfo;
                 UnitGetPlayerName(ptMonster);
             },
             "ptUnit->eType == UNIT_PLAYER"},
            {"player information of an item", [](UnitWorld& w) { UnitGetPlayerInfo(w.AddBare(UNIT_ITEM)); },
             "ptUnit->eType == UNIT_PLAYER"},
            {"portal bits without player information",
             [](UnitWorld& w) { UnitSetPortalLevelFlags(w.AddBare(UNIT_PLAYER), 1); }, "ptUnit->uTypeData.ptPlrInfo"},
            {"saved skill without player information",
             [](UnitWorld& w) { UnitGetSavedFirstSkill(w.AddBare(UNIT_PLAYER)); }, "ptInfo"},
            {"weapon that is no item",
             [](UnitWorld& w) {
                 // With its information in place, the player itself is valid and just the type of
                 // the weapon is wrong.
                 static PLRINFO_STRUCT s_tInfo;
                 UNIT_STRUCT* ptPlayer = w.AddBare(UNIT_PLAYER);
                 ptPlayer->uTypeData.ptPlrInfo = &s_tInfo;
                 UnitSetWeaponId(ptPlayer, w.AddBare(UNIT_OBJECT));
             },
             "UnitGetType (hWeapon) == UNIT_ITEM"},
            {"weapon id of a monster", [](UnitWorld& w) { UnitGetWeaponId(w.AddBare(UNIT_MONSTER)); },
             "ptUnit->eType == UNIT_PLAYER"},
        },
        kUnitsSource);
}

// These two accessors stop through the error path, not through the assertion that the object flag
// accessors raise for a wrong type, hence the other macro. Each needs its own statement, since the
// first one to die would hide the second.
TEST(UnitRecordDeathTest, ObjectOnlyAccessorsEndWithATextlessError) {
    for (uint32_t eType : {UNIT_PLAYER, UNIT_ITEM, UNIT_ROOMTILE}) {
        SCOPED_TRACE(eType);
        EXPECT_QUORL_FATAL_ERROR(
            {
                UnitWorld tWorld;
                UnitGetObjectRecord(tWorld.AddBare(eType));
            },
            "", kUnitsSource);
        EXPECT_QUORL_FATAL_ERROR(
            {
                UnitWorld tWorld;
                UnitSetObjectValue(tWorld.AddBare(eType), 1);
            },
            "", kUnitsSource);
    }
}

}  // namespace
