/* The unit's weapon reads on real inventories holding items of the
 * generated data set: the active weapon (a dual wielder's by the skill in
 * use and its frame), its weapon-class index and hit class, the melee
 * range of players and monsters, the weapon-stats swap, the stat-31 total
 * and the melee reach. */
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "COLLISN/Collision.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/MonsterTbls.h"
#include "Exports/Exports.h"
#include "INVENTORY/Inventory.h"
#include "ITEMS/ItemRules.h"
#include "ITEMS/Items.h"
#include "Monsters/Monsters.h"
#include "PATH/Path.h"
#include "SKILLS/SkillChecks.h"
#include "SKILLS/Skills.h"
#include "SKILLS/SkillsParts.h"
#include "Stats/States.h"
#include "Stats/Stats.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsFixture.h"
#include "UNITS/UnitsParts.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

using unitstest::kUnitsSource;

constexpr int32_t kDualWielder = 4;

uint32_t sCode(const char* sz) {
    uint32_t dwCode = static_cast<uint32_t>(' ') << 24;
    for (int n = 0; n < 3; ++n) {
        dwCode |= static_cast<uint32_t>(static_cast<uint8_t>(sz[n])) << (8 * n);
    }
    return dwCode;
}

/* The data set's item class of a code. */
int32_t sClass(const char* szCode) {
    const int32_t nClass = DataTablesGetItemIndexByCode(sCode(szCode));
    EXPECT_GE(nClass, 0) << szCode << " is in the data set";
    return nClass;
}

/* Players, monsters and items of the data set; every player with an
 * inventory of its own. */
class UnitWeapons : public testing::Test {
protected:
    static void SetUpTestSuite() { quorltest::EnsureDataTables(); }
    void SetUp() override {
        m_ptOldUnits = UnitsPartsSetForTesting(nullptr);
        m_ptOldSkills = SkillsPartsSetForTesting(nullptr);
    }
    void TearDown() override {
        unitstest::ReleaseUnits(m_tPool.Get(), m_tUnits, m_vInventories);
        UnitsPartsSetForTesting(m_ptOldUnits);
        SkillsPartsSetForTesting(m_ptOldSkills);
    }

    UNIT_STRUCT* Unit(uint32_t eType, int32_t nClass) {
        UNIT_STRUCT& tUnit = m_tUnits.emplace_back();
        tUnit.eType = eType;
        tUnit.nClass = nClass;
        tUnit.eMode = 1;
        tUnit.dwUnitId = static_cast<uint32_t>(m_tUnits.size());
        tUnit.hMemPool = m_tPool.Get();
        StatsAttachToUnit(&tUnit, 0);
        return &tUnit;
    }
    UNIT_STRUCT* Player(int32_t nClass, bool bSkills = false) {
        UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, nClass);
        m_vInventories.push_back(InventoryCreate(m_tPool.Get(), hPlayer->dwUnitId, UNIT_PLAYER, nClass, 0));
        hPlayer->ptInventory = m_vInventories.back();
        if (bSkills) {
            hPlayer->ptInfo = SkillsAllocInfo(m_tPool.Get());
        }
        return hPlayer;
    }
    UNIT_STRUCT* Item(const char* szCode) {
        UNIT_STRUCT* hItem = Unit(UNIT_ITEM, sClass(szCode));
        ITEMSDataInit(m_tPool.Get(), hItem);
        ITEMSDataSetLevelId(hItem, 1);
        ITEMSDataSetFlag(hItem, ITEMFLAG_IDENTIFIED, 1);
        return hItem;
    }
    /* Worn in the body location as a host wears it: the location, the list
     * node and the primary mark. */
    UNIT_STRUCT* Wear(UNIT_STRUCT* hPlayer, const char* szCode, int32_t nBodyLoc) {
        UNIT_STRUCT* hItem = Item(szCode);
        ITEMSDataSetBodyLocation(hItem, static_cast<uint8_t>(nBodyLoc));
        EXPECT_TRUE(InventorySetBodyLocItem(hPlayer->ptInventory, hItem, nBodyLoc));
        InventoryListAdd(hPlayer->ptInventory, hItem, INVNODE_KIND_WORN);
        InventoryUpdatePrimaryOnAdd(hPlayer->ptInventory, hItem);
        return hItem;
    }
    static void SetPrimary(UNIT_STRUCT* hPlayer, UNIT_STRUCT* hItem, int32_t bPrimary) {
        InvListSetPrimary(InvListFindItem(hPlayer->ptInventory, hItem), bPrimary);
    }
    static void UseSkill(UNIT_STRUCT* hPlayer, int32_t nSkillId, int32_t nFrame) {
        SKILL_STRUCT* hSkill = SkillsFindSkill(hPlayer, nSkillId);
        UnitSetCurrentSkill(hPlayer, hSkill ? hSkill : SkillsAddSkill(hPlayer, nSkillId));
        hPlayer->nSeqPosition = nFrame << 8;
    }

    quorltest::ScopedPool m_tPool{"weapons"};
    std::vector<INVENTORY_STRUCT*> m_vInventories;

private:
    std::deque<UNIT_STRUCT> m_tUnits;
    const UNITS_PARTS_STRUCT* m_ptOldUnits = nullptr;
    const SKILLS_PARTS_STRUCT* m_ptOldSkills = nullptr;
};

using UnitWeaponsDeathTest = UnitWeapons;

/* One weapon of each weapon class in either hand, with a shield or a belt
 * beside it, and the empty hands. */
TEST_F(UnitWeapons, EachWeaponClassInEitherHandGivesItsIndexHitClassAndRange) {
    struct Case {
        const char* szCode; /* nullptr: no weapon */
        int32_t nIndex, nHitClass, nRange;
    };
    const Case atCases[] = {
        {nullptr, 0, 1, 0},
        {"ssd", 2, 1, 0}, /* a one-handed sword: 1hs */
        {"dgr", 3, 4, 0}, /* a dagger: 1ht */
        {"sst", 4, 3, 0}, /* a staff: stf */
        {"lax", 5, 2, 0}, /* a two-handed axe: 2hs */
        {"clm", 2, 1, 1}, /* a sword of one or two hands: 1hs, reaching 1 */
        {"spr", 6, 4, 2}, /* a spear: 2ht, reaching 2 */
        {"bar", 5, 2, 2}, /* a polearm: 2hs, reaching 2 */
        {"sbw", 1, 5, 0}, /* a bow */
        {"lxb", 7, 5, 0}, /* a crossbow: xbw */
    };
    for (const Case& t : atCases) {
        for (int32_t nHand : {4, 5}) {
            SCOPED_TRACE(testing::Message() << (t.szCode ? t.szCode : "no weapon") << " in " << nHand);
            UNIT_STRUCT* hPlayer = Player(0);
            Wear(hPlayer, "buc", nHand == 4 ? 5 : 4); /* a shield in the other hand */
            Wear(hPlayer, "lbl", 8);
            UNIT_STRUCT* hWeapon = t.szCode ? Wear(hPlayer, t.szCode, nHand) : nullptr;
            EXPECT_EQ(UnitGetActiveWeapon(hPlayer), hWeapon);
            EXPECT_EQ(UnitGetWeaponClassIndex(hPlayer), t.nIndex);
            EXPECT_EQ(UnitGetHitClass(hPlayer), t.nHitClass);
            EXPECT_EQ(UnitGetMeleeRange(hPlayer), t.nRange);
        }
    }
}

TEST_F(UnitWeapons, AnInactiveWeaponIsNoWeaponAndOtherTypesHaveNone) {
    UNIT_STRUCT* hPlayer = Player(0);
    UNIT_STRUCT* hSpear = Wear(hPlayer, "spr", 4);
    ITEMSDataSetFlag(hSpear, ITEMFLAG_INACTIVE_A, 1);
    EXPECT_EQ(UnitGetActiveWeapon(hPlayer), nullptr);
    EXPECT_EQ(UnitGetWeaponClassIndex(hPlayer), 0);
    EXPECT_EQ(UnitGetHitClass(hPlayer), 1);
    EXPECT_EQ(UnitGetMeleeRange(hPlayer), 0);
    /* the hand weapon is the first active one: the dagger in 5 */
    UNIT_STRUCT* hDagger = Wear(hPlayer, "dgr", 5);
    EXPECT_EQ(UnitGetActiveWeapon(hPlayer), hDagger);
    EXPECT_EQ(UnitGetWeaponClassIndex(hPlayer), 3);
    ITEMSDataSetFlag(hSpear, ITEMFLAG_INACTIVE_A, 0);
    EXPECT_EQ(UnitGetActiveWeapon(hPlayer), hSpear) << "location 4 comes first";
    EXPECT_EQ(UnitGetMeleeRange(hPlayer), 2);

    /* objects, items and missiles hold no weapon, whatever they carry */
    for (uint32_t eType : {UNIT_OBJECT, UNIT_ITEM, UNIT_MISSILE}) {
        UNIT_STRUCT* hUnit = Unit(eType, 0);
        hUnit->ptInventory = hPlayer->ptInventory;
        EXPECT_EQ(UnitGetActiveWeapon(hUnit), nullptr) << eType;
        EXPECT_EQ(UnitGetWeaponClassIndex(hUnit), 0) << eType;
        EXPECT_EQ(UnitGetHitClass(hUnit), 0) << eType;
        EXPECT_EQ(UnitGetMeleeRange(hUnit), 0) << eType;
    }
}

/* A dual wielder strikes with the hand the skill in use and its frame
 * choose; the primary mark decides which hand is component 5. */
TEST_F(UnitWeapons, ADualWieldersActiveWeaponFollowsTheSkillFrameAndPrimaryMark) {
    UNIT_STRUCT* hPlayer = Player(kDualWielder, true);
    UNIT_STRUCT* hSword = Wear(hPlayer, "ssd", 4);
    UNIT_STRUCT* hDagger = Wear(hPlayer, "dgr", 5);
    ASSERT_EQ(InventoryGetPrimaryWeapon(hPlayer->ptInventory), hSword) << "the first weapon worn";
    EXPECT_EQ(UnitGetActiveWeapon(hPlayer), hSword) << "no skill in use";

    struct Case {
        int32_t nSkillId, nFrame;
        bool bOtherHand; /* component 6: the weapon that is not the primary one */
    };
    const Case atCases[] = {
        {4, 0, true},     {5, 0, true},    {140, 6, false}, {140, 7, true},  {133, 2, false},
        {133, 3, true},   {147, 2, false},  {147, 9, true},  {0, 9, false},   {117, 0, false},
    };
    for (bool bSwapped : {false, true}) {
        /* the primary mark moves to the dagger */
        SetPrimary(hPlayer, hSword, bSwapped ? 0 : 1);
        SetPrimary(hPlayer, hDagger, bSwapped ? 1 : 0);
        UNIT_STRUCT* hPrimary = bSwapped ? hDagger : hSword;
        UNIT_STRUCT* hOther = bSwapped ? hSword : hDagger;
        for (const Case& t : atCases) {
            SCOPED_TRACE(testing::Message() << "skill " << t.nSkillId << ", frame " << t.nFrame << ", swapped "
                                            << bSwapped);
            UseSkill(hPlayer, t.nSkillId, t.nFrame);
            UNIT_STRUCT* hExpected = t.bOtherHand ? hOther : hPrimary;
            EXPECT_EQ(UnitGetActiveWeapon(hPlayer), hExpected);
            EXPECT_EQ(UnitGetWeaponClassIndex(hPlayer), hExpected == hSword ? 2 : 3);
            EXPECT_EQ(UnitGetHitClass(hPlayer), hExpected == hSword ? 1 : 4);
            EXPECT_EQ(UnitGetMeleeRange(hPlayer), 0) << "the range is the hand weapon's";
        }
    }

    /* Without a primary weapon component 5 holds nothing: every skill takes
     * component 6, the first one-handed weapon from location 0 on. */
    SetPrimary(hPlayer, hDagger, 0);
    for (int32_t nSkillId : {0, 4}) {
        UseSkill(hPlayer, nSkillId, 0);
        EXPECT_EQ(UnitGetActiveWeapon(hPlayer), hSword) << nSkillId;
    }
    /* the chosen weapon must be active */
    SetPrimary(hPlayer, hSword, 1);
    ITEMSDataSetFlag(hDagger, ITEMFLAG_INACTIVE_B, 1);
    UseSkill(hPlayer, 4, 0);
    EXPECT_EQ(UnitGetActiveWeapon(hPlayer), nullptr);
    EXPECT_EQ(UnitGetWeaponClassIndex(hPlayer), 0);
    EXPECT_EQ(UnitGetHitClass(hPlayer), 1);

    /* a two-handed weapon is drawn in component 5 whether or not it is the
     * primary one: the skills of the other hand find nothing there */
    UNIT_STRUCT* hLancer = Player(kDualWielder, true);
    UNIT_STRUCT* hSpear = Wear(hLancer, "spr", 4);
    UseSkill(hLancer, 4, 0);
    EXPECT_EQ(UnitGetActiveWeapon(hLancer), nullptr);
    UseSkill(hLancer, 0, 0);
    EXPECT_EQ(UnitGetActiveWeapon(hLancer), hSpear);
    EXPECT_EQ(UnitGetWeaponClassIndex(hLancer), 6);

    /* another class strikes with its hand weapon whatever the skill */
    UNIT_STRUCT* hOtherClass = Player(1, true);
    UNIT_STRUCT* hOtherSword = Wear(hOtherClass, "ssd", 4);
    Wear(hOtherClass, "dgr", 5);
    UseSkill(hOtherClass, 4, 0);
    EXPECT_EQ(UnitGetActiveWeapon(hOtherClass), hOtherSword);

    /* a dual wielder without skill information has no skill in use */
    UNIT_STRUCT* hNoSkills = Player(kDualWielder);
    UNIT_STRUCT* hNoSkillsSword = Wear(hNoSkills, "ssd", 4);
    Wear(hNoSkills, "dgr", 5);
    EXPECT_EQ(UnitGetActiveWeapon(hNoSkills), hNoSkillsSword);
}

/* As for the modes, the composites and the skill checks: no inventory,
 * empty hands. */
TEST_F(UnitWeapons, APlayerWithoutAnInventoryHasEmptyHands) {
    for (int32_t nClass : {0, kDualWielder}) {
        SCOPED_TRACE(nClass);
        UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, nClass);
        hPlayer->ptInfo = SkillsAllocInfo(m_tPool.Get());
        UseSkill(hPlayer, 4, 0);
        EXPECT_EQ(UnitGetActiveWeapon(hPlayer), nullptr);
        EXPECT_EQ(UnitGetWeaponClassIndex(hPlayer), 0);
        EXPECT_EQ(UnitGetHitClass(hPlayer), 1);
        EXPECT_EQ(UnitGetMeleeRange(hPlayer), 0);
        UnitUseActiveWeaponStats(hPlayer);
        UnitUsePrimaryWeaponStats(hPlayer);
        StatsSetBaseStat(hPlayer, 31, 100);
        StatesSetState(hPlayer, 101, 1);
        SkillsSetBaseLevel(hPlayer, 117, 3, 0);
        EXPECT_EQ(UnitGetStat31Total(hPlayer), 100);
    }
}

/* Item-specific stats of the data set (100 to 119) count on the wearer
 * only from the item applied with them kept: the primary weapon, except
 * while a dual wielder's attack rate is computed with the other one. */
TEST_F(UnitWeapons, TheStatsSwapGivesTheActiveWeaponsItemSpecificStatsAndBack) {
    constexpr int32_t kItemSpecific = 110;
    UNIT_STRUCT* hPlayer = Player(kDualWielder, true);
    UNIT_STRUCT* hSword = Wear(hPlayer, "ssd", 4);
    UNIT_STRUCT* hDagger = Wear(hPlayer, "dgr", 5);
    StatsSetBaseStat(hSword, kItemSpecific, 5);
    StatsSetBaseStat(hDagger, kItemSpecific, 7);
    StatsSetBaseStat(hSword, 31, 20);
    StatsSetBaseStat(hDagger, 31, 30);
    StatsApplyItemStats(hPlayer, hSword, 1);
    StatsApplyItemStats(hPlayer, hDagger, 0);
    auto fnTotals = [&] {
        return std::vector<int32_t>{StatsGetTotalStat(hPlayer, kItemSpecific), StatsGetTotalStat(hPlayer, 31)};
    };
    ASSERT_EQ(fnTotals(), (std::vector<int32_t>{5, 50}));

    /* the primary weapon strikes: nothing to swap */
    UseSkill(hPlayer, 0, 0);
    UnitUseActiveWeaponStats(hPlayer);
    EXPECT_EQ(fnTotals(), (std::vector<int32_t>{5, 50}));
    UnitUsePrimaryWeaponStats(hPlayer);
    EXPECT_EQ(fnTotals(), (std::vector<int32_t>{5, 50}));

    /* the other hand strikes */
    UseSkill(hPlayer, 4, 0);
    UnitUseActiveWeaponStats(hPlayer);
    EXPECT_EQ(fnTotals(), (std::vector<int32_t>{7, 50}));
    UnitUsePrimaryWeaponStats(hPlayer);
    EXPECT_EQ(fnTotals(), (std::vector<int32_t>{5, 50}));
    EXPECT_EQ(StatsIsModifying(hSword), 1);
    EXPECT_EQ(StatsIsModifying(hDagger), 1);

    /* an item that modifies no one is left alone */
    StatsRemoveItemStats(hPlayer, hDagger);
    UnitUseActiveWeaponStats(hPlayer);
    EXPECT_EQ(fnTotals(), (std::vector<int32_t>{0, 20})) << "the primary weapon without its own stats";
    EXPECT_EQ(StatsIsModifying(hDagger), 0);
    UnitUsePrimaryWeaponStats(hPlayer);
    EXPECT_EQ(fnTotals(), (std::vector<int32_t>{5, 20}));
    EXPECT_EQ(StatsIsModifying(hDagger), 0);

    /* other classes never swap */
    UNIT_STRUCT* hOther = Player(0, true);
    UNIT_STRUCT* hOtherSword = Wear(hOther, "ssd", 4);
    UNIT_STRUCT* hOtherDagger = Wear(hOther, "dgr", 5);
    StatsSetBaseStat(hOtherDagger, kItemSpecific, 7);
    StatsApplyItemStats(hOther, hOtherSword, 1);
    StatsApplyItemStats(hOther, hOtherDagger, 0);
    UseSkill(hOther, 4, 0);
    UnitUseActiveWeaponStats(hOther);
    EXPECT_EQ(StatsGetTotalStat(hOther, kItemSpecific), 0);
    UnitUsePrimaryWeaponStats(Unit(UNIT_MONSTER, 0));
}

TEST_F(UnitWeaponsDeathTest, TheSwapNeedsAPrimaryWeaponAndTheReadsAUnit) {
    EXPECT_QUORL_FATAL_ASSERT(
        {
            /* two one-handed weapons, neither primary: component 6 strikes */
            UNIT_STRUCT* hPlayer = Player(kDualWielder, true);
            UNIT_STRUCT* hSword = Wear(hPlayer, "ssd", 4);
            Wear(hPlayer, "dgr", 5);
            SetPrimary(hPlayer, hSword, 0);
            UseSkill(hPlayer, 4, 0);
            UnitUseActiveWeaponStats(hPlayer);
        },
        "hPrimaryWeapon", kUnitsSource);
    EXPECT_QUORL_FATAL_ASSERT(UnitGetMeleeRange(nullptr), "hUnit", kUnitsSource);
    EXPECT_QUORL_FATAL_ASSERT(UnitGetActiveWeapon(nullptr), "hUnit", kUnitsSource);
    EXPECT_QUORL_FATAL_ASSERT(UnitGetStat31Total(nullptr), "hUnit", kUnitsSource);
    EXPECT_QUORL_FATAL_ASSERT(UnitUseActiveWeaponStats(nullptr), "hUnit", kUnitsSource);
    EXPECT_QUORL_FATAL_ASSERT(UnitUsePrimaryWeaponStats(nullptr), "hUnit", kUnitsSource);
    EXPECT_QUORL_FATAL_ASSERT(UnitGetHitClass(Unit(UNIT_MONSTER, NUM_MONSTERCLASS)), "ptStats", kUnitsSource);
    EXPECT_QUORL_FATAL_ASSERT(UnitGetMeleeRange(Unit(UNIT_MONSTER, -1)), "ptStats", kUnitsSource);
}

/* Monsters reach by their row; a row of 255 leaves it to the weapon class
 * the monster is drawn with: 2 for 2ht, else 0. */
TEST_F(UnitWeapons, AMonstersRangeAndHitClassComeFromItsRow) {
    int nByWeapon2ht = 0, nByWeaponOther = 0, nByRow = 0;
    for (int32_t nClass = 0; nClass < NUM_MONSTERCLASS; ++nClass) {
        const MONSTER_INIT_STATS_STRUCT* ptRow = DataTablesGetMonsterInitStats(nClass);
        UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, nClass);
        SCOPED_TRACE(nClass);
        EXPECT_EQ(UnitGetHitClass(hMonster), ptRow->HitClass);
        ASSERT_GE(ptRow->HitClass, 1) << "the data set gives every row a hit class";
        if (ptRow->MeleeRng != 255) {
            EXPECT_EQ(UnitGetMeleeRange(hMonster), ptRow->MeleeRng);
            ++nByRow;
            continue;
        }
        const bool b2ht = ptRow->BaseW == sCode("2ht");
        EXPECT_EQ(UnitGetMeleeRange(hMonster), b2ht ? 2 : 0);
        ++(b2ht ? nByWeapon2ht : nByWeaponOther);
        if (b2ht && !ptRow->CompositeDeath) {
            /* dead, it is drawn hand to hand */
            hMonster->eMode = 12;
            EXPECT_EQ(UnitGetMeleeRange(hMonster), 0);
        }
    }
    EXPECT_GT(nByRow, 0);
    EXPECT_GT(nByWeapon2ht, 0) << "the data set has a 2ht monster whose range is its weapon's";
    EXPECT_GT(nByWeaponOther, 0);
}

/* v = S31 + S2 / 4, moved by stat 171 percent away from zero when v is
 * above 0, toward zero otherwise. */
TEST_F(UnitWeapons, TheStat31TotalAndItsPercent) {
    struct Case {
        int32_t n31, n2, nPercent, nTotal;
    };
    const Case atCases[] = {
        {100, 40, 0, 110}, {100, 40, 50, 165}, {100, 3, 10, 110}, {-40, 0, 50, -20},
        {-40, 0, -50, -60}, {0, 0, 50, 0},     {-10, 7, 100, -9 + 9},
    };
    for (const Case& t : atCases) {
        UNIT_STRUCT* hPlayer = Player(0);
        StatsSetBaseStat(hPlayer, 31, t.n31);
        StatsSetBaseStat(hPlayer, 2, t.n2);
        StatsSetBaseStat(hPlayer, 171, t.nPercent);
        EXPECT_EQ(UnitGetStat31Total(hPlayer), t.nTotal) << t.n31 << ", " << t.n2 << ", " << t.nPercent;
    }
}

/* Under state 101 a unit with skill 117 adds its shield's stat 31 by the
 * skill's parameters 3 and 4. */
TEST_F(UnitWeapons, TheStat31TotalTakesTheShieldUnderState101WithSkill117) {
    UNIT_STRUCT* hPlayer = Player(0, true);
    StatsSetBaseStat(hPlayer, 31, 100);
    UNIT_STRUCT* hShield = Wear(hPlayer, "buc", 5);
    StatsSetBaseStat(hShield, 31, 40);
    EXPECT_EQ(UnitGetStat31Total(hPlayer), 100);
    StatesSetState(hPlayer, 101, 1);
    EXPECT_EQ(UnitGetStat31Total(hPlayer), 100) << "without the skill";
    SkillsSetBaseLevel(hPlayer, 117, 3, 0);
    const int32_t nParam = SkillsCalcParam34(117, SkillsGetEffectiveLevel(hPlayer, 117));
    ASSERT_NE(nParam * 40 / 100, 0) << "the data set's skill 117 adds something at level 3";
    EXPECT_EQ(UnitGetStat31Total(hPlayer), 100 + nParam * 40 / 100);
    StatsSetBaseStat(hPlayer, 171, 10);
    const int32_t v = 100 + nParam * 40 / 100;
    EXPECT_EQ(UnitGetStat31Total(hPlayer), v + v / 10);
    StatsSetBaseStat(hPlayer, 171, 0);
    ITEMSDataSetFlag(hShield, ITEMFLAG_INACTIVE_A, 1);
    EXPECT_EQ(UnitGetStat31Total(hPlayer), 100) << "an inactive shield is none";
    ITEMSDataSetFlag(hShield, ITEMFLAG_INACTIVE_A, 0);
    StatesSetState(hPlayer, 101, 0);
    EXPECT_EQ(UnitGetStat31Total(hPlayer), 100) << "without the state";
}

/* Melee reach over a room: the attacker's range plus 1 against the
 * distance and the bonus, then a clear line for the masks 0x804; two
 * monster classes are in reach from 8 further off, line or not. The
 * players are of size 2, the monsters here of size 3. */
TEST_F(UnitWeapons, MeleeReachByRangeDistanceBonusAndLine) {
    constexpr int32_t kPlayerTarget = -1;
    constexpr int32_t kMax = 0x7FFFFFFF;
    struct Case {
        int32_t nGap, nDy; /* cells along x and y */
        const char* szWeapon;
        int32_t nBonus;
        uint16_t wBlock; /* the collision bits of the cell two to the right */
        int32_t nTargetClass;
        int32_t nDistance, nReach;
    };
    const Case atCases[] = {
        {3, 0, nullptr, 0, 0, kPlayerTarget, 0, 1},
        {4, 0, nullptr, 0, 0, kPlayerTarget, 2, 0},
        {4, 0, nullptr, -1, 0, kPlayerTarget, 2, 1},
        {4, 0, "spr", 0, 0, kPlayerTarget, 2, 1},
        {5, 0, "spr", 0, 0, kPlayerTarget, 4, 0},
        {5, 0, "spr", -1, 0, kPlayerTarget, 4, 1},
        {4, 0, "spr", 1, 0, kPlayerTarget, 2, 1},
        {4, 0, "spr", 2, 0, kPlayerTarget, 2, 0},
        {3, 0, nullptr, kMax, 0, kPlayerTarget, 0, 1}, /* at distance 0 the bonus is not asked */
        {4, 0, "spr", kMax, 0, kPlayerTarget, 2, 0},
        {3, 0, nullptr, 0, COLLIDE_MISSILE, kPlayerTarget, 0, 0},
        {4, 0, "spr", 0, COLLIDE_DOOR, kPlayerTarget, 2, 0},
        {3, 0, nullptr, 0, COLLIDE_WALK, kPlayerTarget, 0, 1},
        {7, 0, nullptr, 0, 0, 258, 7, 1},
        {7, 0, nullptr, 0, COLLIDE_MISSILE, 258, 7, 1},
        {7, 0, "spr", 5, 0, 261, 7, 1},
        {7, 0, nullptr, 0, 0, 259, 7, 0},
        {8, 0, nullptr, 0, 0, 258, 12, 0},
        {8, 0, "spr", 0, 0, 261, 12, 0},
        {6, 0, "spr", -2, 0, 259, 5, 1},
        {7, 4, nullptr, 0, 0, 258, 8, 0},
        {7, 4, "clm", 0, 0, 258, 8, 1}, /* a sword reaching 1 */
    };
    unitstest::UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 140);
    int32_t nY = 2;
    for (const Case& t : atCases) {
        SCOPED_TRACE(testing::Message() << "gap " << t.nGap << ", " << (t.szWeapon ? t.szWeapon : "no weapon")
                                        << ", bonus " << t.nBonus << ", block " << t.wBlock << ", target "
                                        << t.nTargetClass);
        nY += 5;
        UNIT_STRUCT* hAttacker = tWorld.AddPlayer(10, nY, hRoom);
        m_vInventories.push_back(InventoryCreate(m_tPool.Get(), hAttacker->dwUnitId, UNIT_PLAYER, 0, 0));
        hAttacker->ptInventory = m_vInventories.back();
        if (t.szWeapon) {
            UNIT_STRUCT* hWeapon = Item(t.szWeapon);
            ITEMSDataSetBodyLocation(hWeapon, 4);
            InventorySetBodyLocItem(hAttacker->ptInventory, hWeapon, 4);
        }
        UNIT_STRUCT* hTarget = nullptr;
        if (t.nTargetClass == kPlayerTarget) {
            hTarget = tWorld.AddPlayer(10 + t.nGap, nY + t.nDy, hRoom);
        } else {
            hTarget = tWorld.AddBare(UNIT_MONSTER, t.nTargetClass);
            PathAlloc(tWorld.Pool(), hRoom, 10 + t.nGap, nY + t.nDy, hTarget, 0);
            ASSERT_EQ(MonsterGetBaseId(hTarget), t.nTargetClass);
        }
        CollisionSetMask(hRoom, 12, nY, t.wBlock);
        ASSERT_EQ(UnitGetDistanceToUnit(hAttacker, hTarget), t.nDistance);
        EXPECT_EQ(UnitIsInMeleeReach(hAttacker, hTarget, t.nBonus), t.nReach);
        EXPECT_EQ(UnitIsInMeleeReach(hAttacker, nullptr, t.nBonus), 0);
        EXPECT_EQ(UnitIsInMeleeReach(nullptr, hTarget, t.nBonus), 0);
    }
}

/* The skills and the modes reach these reads through their parts tables. */
TEST_F(UnitWeapons, TheSkillsAndTheModesReachTheLibrarysWeaponReads) {
    EXPECT_EQ(UnitsPartsGet()->pfnUnitGetWeaponClassIndex, &UnitGetWeaponClassIndex);
    EXPECT_EQ(UnitsPartsGet()->pfnUnitUseActiveWeaponStats, &UnitUseActiveWeaponStats);
    EXPECT_EQ(UnitsPartsGet()->pfnUnitUsePrimaryWeaponStats, &UnitUsePrimaryWeaponStats);
    EXPECT_EQ(SkillsPartsGet()->pfnUnitGetWeaponClassIndex, &UnitGetWeaponClassIndex);
    EXPECT_EQ(SkillsPartsGet()->pfnUnitIsInMeleeReach, &UnitIsInMeleeReach);
    /* the start frame of an attack by the weapon-class index: a 2ht spear
     * gives 2, empty hands 1, a bow 0 */
    for (auto [szWeapon, nFrame] : {std::pair{"spr", 2}, std::pair{"", 1}, std::pair{"sbw", 0}}) {
        UNIT_STRUCT* hPlayer = Player(0);
        if (*szWeapon) {
            Wear(hPlayer, szWeapon, 4);
        }
        hPlayer->eMode = 7;
        EXPECT_EQ(UnitGetStartFrame(hPlayer), nFrame) << szWeapon;
    }
}

TEST(UnitWeaponsExports, ByTheirOrdinals) {
    const struct {
        uint32_t dwOrdinal;
        void* pfnAddress;
    } atCases[] = {
        {10355, reinterpret_cast<void*>(&UnitGetMeleeRange)},
        {10356, reinterpret_cast<void*>(&UnitIsInMeleeReach)},
        {10360, reinterpret_cast<void*>(&UnitGetHitClass)},
        {10361, reinterpret_cast<void*>(&UnitGetWeaponClassIndex)},
        {10426, reinterpret_cast<void*>(&UnitGetStat31Total)},
        {10428, reinterpret_cast<void*>(&UnitGetActiveWeapon)},
        {10433, reinterpret_cast<void*>(&UnitUseActiveWeaponStats)},
        {10434, reinterpret_cast<void*>(&UnitUsePrimaryWeaponStats)},
        {10435, reinterpret_cast<void*>(&UnitGetItemComponent)},
    };
    for (const auto& t : atCases) {
        EXPECT_EQ(QuorlGetProcByOrdinal(t.dwOrdinal), t.pfnAddress) << t.dwOrdinal;
    }
}

}  // namespace
