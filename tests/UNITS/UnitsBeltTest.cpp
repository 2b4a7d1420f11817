/* The belts-table row of a belt item, by the item's code, and the fatal
 * checks on what it is given. */
#include <gtest/gtest.h>

#include <string>

#include "DATATBLS/ItemBaseTbls.h"
#include "UNITS/Units.h"
#include "UnitsFixture.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

/* Armour classes 0.. follow the one weapon (class 0), so armour row k is
 * class k + 1; the misc file has one row. */
const std::string kWeapons = "code\r\nswd\r\n";
const std::string kArmor =
    "code\r\n"
    "lbl\r\nmbl\r\nhbl\r\nvbl\r\ntbl\r\nzlb\r\nzvb\r\nzmb\r\nztb\r\nzhb\r\ncap\r\n";
const std::string kMisc = "code\r\nhp1\r\n";

class UnitBelt : public ::testing::Test {
protected:
    void SetUp() override {
        DataTablesLoadItemStats(quorltest::MakeTableBuffer(kWeapons), static_cast<uint32_t>(kWeapons.size()),
                                quorltest::MakeTableBuffer(kArmor), static_cast<uint32_t>(kArmor.size()),
                                quorltest::MakeTableBuffer(kMisc), static_cast<uint32_t>(kMisc.size()));
    }
    void TearDown() override { DataTablesFreeItemStats(); }
    /* The program's own item table, when loaded, gives way to this one. */
    quorltest::ScopedOwnTable m_tOwnItems{quorltest::OwnTable::ItemStats};
    unitstest::UnitWorld m_tWorld;
};

TEST_F(UnitBelt, RowByCodeAndTwoForAnythingElse) {
    struct CASE {
        int32_t nClass;
        int32_t nRow;
    };
    const CASE atCases[] = {
        {1, 1},  {2, 0},  {3, 3},  {4, 4},  {5, 5},  /* lbl mbl hbl vbl tbl */
        {6, 6},  {7, 6},  {8, 6},  {9, 6},  {10, 6}, /* zlb zvb zmb ztb zhb */
        {11, 2}, {0, 2},  {12, 2},                   /* cap, a weapon, a misc item */
    };
    for (const CASE& tCase : atCases) {
        UNIT_STRUCT* hItem = m_tWorld.AddBare(UNIT_ITEM, tCase.nClass);
        EXPECT_EQ(UnitGetBeltRecordIndex(hItem), tCase.nRow) << "class " << tCase.nClass;
    }
}

using UnitBeltDeathTest = UnitBelt;

TEST_F(UnitBeltDeathTest, OnlyItemsWithARowAreAsked) {
    UNIT_STRUCT* hMonster = m_tWorld.AddBare(UNIT_MONSTER, 1);
    EXPECT_QUORL_FATAL_ASSERT(UnitGetBeltRecordIndex(hMonster), "UnitGetType(hItem) == UNIT_ITEM", "UNITS\\Units");
    UNIT_STRUCT* hNoRow = m_tWorld.AddBare(UNIT_ITEM, 99);
    EXPECT_QUORL_FATAL_ASSERT(UnitGetBeltRecordIndex(hNoRow), "ptStats", "UNITS\\Units");
}

}  // namespace
