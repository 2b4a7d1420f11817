/* The use check with its codes and weapon rules, learning, the formulas, the
 * ranged code, the class-skill test and the corpse tests. */
#include <functional>
#include <vector>

#include "COMPOSIT/Composit.h"
#include "INVENTORY/Inventory.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/MonsterTbls.h"
#include "ITEMS/ItemRules.h"
#include "ITEMS/Items.h"
#include "SKILLS/SkillChecks.h"
#include "SkillsFixture.h"

using namespace skillstest;

namespace {

// Supplies the units that the checks read: players with stats and an inventory, and items with
// their own data and stats. Items and skills are mostly picked from the loaded data set by
// property instead of by id, so a test states what it needs and fails clearly if no row has it.
class SkillChecks : public SkillsTest {
protected:
    // The items' data comes from m_tPool, so it is released before the base fixture takes itself
    // down.
    void TearDown() override {
        for (UNIT_STRUCT& tItem : m_tItems) {
            ITEMSDataRelease(m_tPool.Get(), &tItem);
            StatsDetachFromUnit(&tItem);
        }
        SkillsTest::TearDown();
    }
    /* The first item base row that passes the test. */
    static int32_t FindClass(const std::function<bool(const ITEM_STATS_STRUCT&)>& fnTest) {
        // The rows end where DataTablesGetItemStats returns null.
        for (int32_t n = 0; const ITEM_STATS_STRUCT* ptStats = DataTablesGetItemStats(n); ++n) {
            if (fnTest(*ptStats)) {
                return n;
            }
        }
        // Marks the test as failed but lets it run on with class 0, so failures after this message
        // may only be its result.
        ADD_FAILURE() << "the data set has no such item";
        return 0;
    }
    static int32_t ClassOfType(int32_t nType) {
        return FindClass([nType](const ITEM_STATS_STRUCT& t) { return t.bType == nType; });
    }
    /* An item of the class, with a stats record. */
    UNIT_STRUCT* Item(int32_t nClass) {
        UNIT_STRUCT& tItem = m_tItems.emplace_back();
        tItem.eType = UNIT_ITEM;
        tItem.nClass = nClass;
        tItem.hMemPool = m_tPool.Get();
        StatsAttachToUnit(&tItem, 0);
        ITEMSDataInit(m_tPool.Get(), &tItem);
        return &tItem;
    }
    /* An item of the class worn in the holder's body location (4 the right
     * hand, 5 the left) as a host wears it: the location and a worn node,
     * whose primary mark is the test's to give. */
    UNIT_STRUCT* Wear(UNIT_STRUCT* hHolder, int32_t nClass, int32_t nBodyLoc, bool bPrimary = false) {
        UNIT_STRUCT* hItem = Item(nClass);
        ITEMSDataSetBodyLocation(hItem, static_cast<uint8_t>(nBodyLoc));
        // Three places must agree: the item's own location, the inventory's slot and the worn node
        // in the list. The node has to be added before InvListFindItem can find it to set the
        // primary mark.
        EXPECT_TRUE(InventorySetBodyLocItem(hHolder->ptInventory, hItem, nBodyLoc));
        InventoryListAdd(hHolder->ptInventory, hItem, INVNODE_KIND_WORN);
        InvListSetPrimary(InvListFindItem(hHolder->ptInventory, hItem), bPrimary);
        return hItem;
    }
    /* Takes the item off its body location and out of the list. */
    static void TakeOff(UNIT_STRUCT* hHolder, int32_t nBodyLoc) {
        UNIT_STRUCT* hItem = InventoryGetItemFromBodyLoc(hHolder->ptInventory, nBodyLoc);
        // An ASSERT returns from this function only; the calling test goes on.
        ASSERT_NE(hItem, nullptr);
        // The item was looked up first, because after this line the slot no longer leads to it and
        // the list removal still needs it.
        InventoryClearBodyLoc(hHolder->ptInventory, nBodyLoc);
        InventoryListRemove(hHolder->ptInventory, hItem);
    }
    /* A player with an inventory, level 99, the stats at 200 and mana
     * plenty. */
    UNIT_STRUCT* Player(int32_t nClass = 0) {
        UNIT_STRUCT* hUnit = Unit(UNIT_PLAYER, nClass);
        GiveInventory(hUnit);
        for (int32_t eStat : {0, 1, 2, 3}) {
            StatsSetBaseStat(hUnit, eStat, 200);
        }
        // Stat 12 is the level that the requirement tests compare; 99 keeps it from being the
        // obstacle unless a test lowers it.
        StatsSetBaseStat(hUnit, 12, 99);
        // Mana is kept in 256ths of a point, as the shifts by 8 in the cost tests show, so 1 << 24
        // is 65536 points.
        StatsSetBaseStat(hUnit, STATS_MANA, 1 << 24);
        return hUnit;
    }
    /* A skill id whose record passes the test. */
    static int32_t FindSkill(const std::function<bool(const SKILL_STATS_STRUCT&)>& fnTest, int32_t nFrom = 6) {
        // By default the search passes over ids 0 to 5, among which 0, 2, 4 and 5 have weapon
        // rules that would disturb a test looking for an ordinary skill.
        for (int32_t n = nFrom; n < DataTablesGetSkillsCount(); ++n) {
            if (fnTest(*DataTablesGetSkillStats(n))) {
                return n;
            }
        }
        // As in FindClass, the failure is recorded and the caller goes on, here with skill 0.
        ADD_FAILURE() << "the data set has no such skill";
        return 0;
    }
    // A skill that demands nothing of hands, items or states, so that a bare-handed player's level
    // and mana decide its use code.
    static bool Plain(const SKILL_STATS_STRUCT& t) {
        return t.nInGame && !t.bPeriodic && !t.bPassive && !t.nItemClassFlags[0] && !t.nItemClassFlags[1] &&
               t.nState[0] == 0 && t.nRangeClass != 1 && t.nRangeClass != 3 && t.dwItemClass[0] == 0x20787878u &&
               t.dwItemClass[1] == 0x20787878u && t.dwItemClass[2] == 0x20787878u &&
               t.dwItemClass[3] == 0x20787878u && t.dwItemClass[4] == 0x20787878u &&
               t.dwItemClass[5] == 0x20787878u;
    }

    // A deque, because Item hands out pointers to its elements: emplace_back leaves the earlier
    // ones in place, while a growing vector would move them.
    std::deque<UNIT_STRUCT> m_tItems;
};

using SkillChecksDeathTest = SkillChecks;

// Several skills here fail two tests at once, and the code returned shows which one is asked
// first: not in game before level 0, periodic before passive, the weapon before the mana.
TEST_F(SkillChecks, EachUseCodeAndTheOrderOfTheTests) {
    const int32_t nNotInGame = FindSkill([](const SKILL_STATS_STRUCT& t) { return t.nInGame == 0; });
    const int32_t nPeriodicPassive =
        FindSkill([](const SKILL_STATS_STRUCT& t) { return t.nInGame && t.bPeriodic && t.bPassive; });
    const int32_t nPassive =
        FindSkill([](const SKILL_STATS_STRUCT& t) { return t.nInGame && !t.bPeriodic && t.bPassive; });
    const int32_t nPeriodic =
        FindSkill([](const SKILL_STATS_STRUCT& t) { return t.nInGame && t.bPeriodic && !t.bPassive; });
    // Such a skill asks for an item in hand, so a bare-handed player fails its weapon rule.
    const int32_t nShield = FindSkill([](const SKILL_STATS_STRUCT& t) {
        return t.nInGame && !t.bPeriodic && !t.bPassive && t.nItemClassFlags[0] && t.nSkillId > 40;
    });
    const int32_t nPlain = FindSkill(Plain, 41);
    UNIT_STRUCT* hUnit = Player();
    /* InGame 0 gives 3 even at level 0 */
    SKILL_STRUCT* hNotInGame = SkillsAddSkill(hUnit, nNotInGame);
    SkillsSetBaseLevel(hUnit, nNotInGame, 0, 0);
    EXPECT_EQ(SkillsCanUse(hUnit, hNotInGame), SKILL_USE_NOT_IN_GAME);
    SKILL_STRUCT* hPlain = SkillsAddSkill(hUnit, nPlain);
    // A newly added skill is usable as it is, so the level set to 0 below is the only cause of the
    // next code.
    EXPECT_EQ(SkillsCanUse(hUnit, hPlain), SKILL_USE_OK);
    SkillsSetBaseLevel(hUnit, nPlain, 0, 0);
    EXPECT_EQ(SkillsCanUse(hUnit, hPlain), SKILL_USE_LEVEL_ZERO);
    EXPECT_EQ(SkillsCanUse(hUnit, SkillsAddSkill(hUnit, nPeriodic)), SKILL_USE_PERIODIC);
    EXPECT_EQ(SkillsCanUse(hUnit, SkillsAddSkill(hUnit, nPeriodicPassive)), SKILL_USE_PERIODIC);
    /* a passive skill gives 5, not 2 */
    EXPECT_EQ(SkillsCanUse(hUnit, SkillsAddSkill(hUnit, nPassive)), SKILL_USE_PASSIVE);
    /* no shield: 2, before the mana */
    SKILL_STRUCT* hShield = SkillsAddSkill(hUnit, nShield);
    // Now both the shield and the mana are lacking, so the code returned tells which test comes
    // first.
    StatsSetBaseStat(hUnit, STATS_MANA, 0);
    EXPECT_EQ(SkillsCanUse(hUnit, hShield), SKILL_USE_WEAPON);
    // Type 2 in the left hand meets the demand, and the check moves on to the mana.
    Wear(hUnit, ClassOfType(2), 5);
    // With mana 0 a skill still passes if the data set gives it no cost at level 1, so the
    // expectation follows the calculated cost.
    EXPECT_EQ(SkillsCanUse(hUnit, hShield),
              SkillsCalcManaCost(nShield, 1) > 0 ? SKILL_USE_NO_MANA : SKILL_USE_OK);
}

TEST_F(SkillChecks, ManaEqualToTheCostPassesAndTheUseCheckClampsLevelMinusOne) {
    // Both parts of the cost are above 0, so mana one short of the cost is still a valid stat and
    // the levels differ in cost.
    const int32_t nSkillId = FindSkill([](const SKILL_STATS_STRUCT& t) { return Plain(t) && t.nLvlMana > 0 && t.nMana > 0; });
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    UNIT_STRUCT* hUnit = Player();
    SKILL_STRUCT* hSkill = SkillsAddSkill(hUnit, nSkillId);
    for (int32_t nLevel : {1, 2, 7}) {
        SkillsSetBaseLevel(hUnit, nSkillId, nLevel, 0);
        const int32_t nCost = SkillsCalcManaCost(nSkillId, nLevel);
        // The per-level part starts at level 2. With mana 7, 2 per level and a shift of 8, level 3
        // costs (7 + 4) << 8 = 2816.
        EXPECT_EQ(nCost, (ptRecord->nMana + ptRecord->nLvlMana * (nLevel - 1)) << ptRecord->nManaShift);
        StatsSetBaseStat(hUnit, STATS_MANA, nCost);
        EXPECT_EQ(SkillsCanUse(hUnit, hSkill), SKILL_USE_OK) << nLevel;
        // One 256th of a point too little is enough to fail, so the comparison uses the full stat
        // and not whole points.
        StatsSetBaseStat(hUnit, STATS_MANA, nCost - 1);
        EXPECT_EQ(SkillsCanUse(hUnit, hSkill), SKILL_USE_NO_MANA) << nLevel;
    }
    /* level 0 by base with a bonus of 0 cannot reach the clamp; the export
     * does not clamp: level 0 costs mana - lvlmana */
    EXPECT_EQ(SkillsCalcManaCost(nSkillId, 0), (ptRecord->nMana - ptRecord->nLvlMana) << ptRecord->nManaShift);
    // The cost for a node is in whole points, the other one in 256ths.
    EXPECT_EQ(SkillsCalcManaCostOfNode(nSkillId, 3), SkillsCalcManaCost(nSkillId, 3) >> 8);
    // At level -5 the formula adds -6 times the per-level part, which is larger than the base, so
    // the raw cost is negative; the node version must stop at 0.
    const int32_t nNegative = FindSkill([](const SKILL_STATS_STRUCT& t) { return t.nLvlMana > t.nMana; }, 0);
    EXPECT_EQ(SkillsCalcManaCostOfNode(nNegative, -5), 0);
}

// Skill 41 needs more mana than it costs: its third parameter, in whole points, is a second
// threshold.
TEST_F(SkillChecks, TheSkill41RuleComesLast) {
    UNIT_STRUCT* hUnit = Player();
    SKILL_STRUCT* hSkill = SkillsAddSkill(hUnit, 41);
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(41);
    const int32_t nCost = SkillsCalcManaCost(41, 1);
    const int32_t nNeed = ptRecord->nParam[2] << 8;
    // Mana one below the threshold must still cover the plain cost, or the ordinary mana test
    // would give the same code and hide this rule.
    ASSERT_GT(nNeed, nCost);
    StatsSetBaseStat(hUnit, STATS_MANA, nNeed - 1);
    // What follows runs only when the record's item demands cannot interfere; with other data the
    // test ends after the assertion above.
    if (Plain(*ptRecord) || ptRecord->nRangeClass == 1 || ptRecord->nRangeClass == 3) {
        EXPECT_EQ(SkillsCanUse(hUnit, hSkill), SKILL_USE_NO_MANA);
        // State 12 lifts the extra threshold while the mana stays one short of it.
        StatesSetState(hUnit, 12, 1);
        EXPECT_EQ(SkillsCanUse(hUnit, hSkill), SKILL_USE_OK);
        StatesSetState(hUnit, 12, 0);
        // With the state gone again, mana exactly at the threshold is enough.
        StatsSetBaseStat(hUnit, STATS_MANA, nNeed);
        EXPECT_EQ(SkillsCanUse(hUnit, hSkill), SKILL_USE_OK);
    }
}

TEST_F(SkillChecks, TheCountOfTheScrollSkills) {
    UNIT_STRUCT* hUnit = Player();
    for (int32_t nSkillId : {217, 218, 219, 220}) {
        SKILL_STRUCT* hSkill = SkillsAddSkill(hUnit, nSkillId);
        // A count of 0 is reported with the weapon code, although no weapon is involved.
        EXPECT_EQ(SkillsCanUse(hUnit, hSkill), SKILL_USE_WEAPON) << nSkillId;
        // A single one left is enough to pass.
        SkillsSetCount(hSkill, 1);
        EXPECT_EQ(SkillsCanUse(hUnit, hSkill), SKILL_USE_OK) << nSkillId;
    }
}

/* The weapon rules, one row each, read through a skill's rule alone. */
TEST_F(SkillChecks, TheWeaponRulesOfTheAttackSkills) {
    UNIT_STRUCT* hUnit = Player();
    SKILL_STRUCT* hAttack = SkillsAddSkill(hUnit, 0);
    SKILL_STRUCT* hSeven = SkillsAddSkill(hUnit, 16);
    // Asks afresh at each call, because the hands change between the expectations while the skill
    // nodes stay.
    auto fnCode = [&](SKILL_STRUCT* hSkill) { return SkillsCanUse(hUnit, hSkill); };
    /* no hand weapon */
    EXPECT_EQ(fnCode(hAttack), SKILL_USE_OK);
    /* a bow alone: pass only with stat 157 and skill 0, 12 or 26 */
    UNIT_STRUCT* hBow = Wear(hUnit, ClassOfType(27), 4, true);
    EXPECT_EQ(fnCode(hAttack), SKILL_USE_WEAPON);
    // The stat sits on the bow itself and not on the player.
    StatsSetBaseStat(hBow, 157, 1);
    EXPECT_EQ(fnCode(hAttack), SKILL_USE_OK);
    // The same bow with the same stat still fails skill 16, so the exception depends on the skill
    // as well.
    EXPECT_EQ(fnCode(hSeven), SKILL_USE_WEAPON);
    /* the other hand holds an item: pass */
    Wear(hUnit, ClassOfType(5), 5);
    EXPECT_EQ(fnCode(hSeven), SKILL_USE_OK);
    // Emptied before the right hand is, so that the sword below is the only item held.
    TakeOff(hUnit, 5);
    /* a plain sword alone passes */
    TakeOff(hUnit, 4);
    Wear(hUnit, ClassOfType(30), 4, true);
    // The same skill failed with the bow alone, so the kind of weapon matters and not merely that
    // one hand is empty.
    EXPECT_EQ(fnCode(hSeven), SKILL_USE_OK);
}

TEST_F(SkillChecks, TheThrowAndJavelinRules) {
    const int32_t nJavelin = FindClass([](const ITEM_STATS_STRUCT& t) { return t.bWeaponGroup == 7 && t.bThrowable; });
    const int32_t nSpear = FindClass([](const ITEM_STATS_STRUCT& t) { return t.bWeaponGroup == 8; });
    const int32_t nSword = FindClass([](const ITEM_STATS_STRUCT& t) { return t.bType == 30 && !t.bThrowable; });
    // The group 8 item passes for skill 14 but fails for 20, while the group 7 one passes for 10
    // and 15: the two runs of skills accept different weapon groups. Skill 2 asks for a throwable
    // item, and a bare hand fails wherever it is tried.
    const struct {
        int32_t nSkillId;
        int32_t nClass;  /* -1: no primary weapon */
        int32_t nCode;
    } kCases[] = {
        {10, nJavelin, SKILL_USE_OK}, {14, nSpear, SKILL_USE_OK}, {19, nSword, SKILL_USE_WEAPON},
        {24, -1, SKILL_USE_WEAPON},   {15, nJavelin, SKILL_USE_OK}, {20, nSpear, SKILL_USE_WEAPON},
        {25, -1, SKILL_USE_WEAPON},   {2, nJavelin, SKILL_USE_OK},  {2, nSword, SKILL_USE_WEAPON},
        {2, -1, SKILL_USE_WEAPON},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nSkillId);
        // A new player for each row, so no weapon or skill of the row before stays behind.
        UNIT_STRUCT* hUnit = Player(1);
        if (c.nClass >= 0) {
            Wear(hUnit, c.nClass, 4, true);
        }
        SKILL_STRUCT* hSkill = SkillsAddSkill(hUnit, c.nSkillId);
        StatsSetBaseStat(hUnit, STATS_MANA, 1 << 24);
        const int32_t nCode = SkillsCanUse(hUnit, hSkill);
        // Only the weapon rule is judged. A row marked OK may still end in another code, for
        // example over mana or a state, because that depends on the data set.
        if (c.nCode == SKILL_USE_WEAPON) {
            EXPECT_EQ(nCode, SKILL_USE_WEAPON);
        } else {
            EXPECT_NE(nCode, SKILL_USE_WEAPON);
        }
    }
}

TEST_F(SkillChecks, ThrowingNeedsThrowableOrAQuantity) {
    UNIT_STRUCT* hUnit = Player(1);
    // A type 30 item that cannot be thrown, so that the stat set below is the only thing that can
    // change the answer.
    const int32_t nSword = FindClass([](const ITEM_STATS_STRUCT& t) { return t.bType == 30 && !t.bThrowable; });
    UNIT_STRUCT* hSword = Wear(hUnit, nSword, 4, true);
    SKILL_STRUCT* hThrow = SkillsAddSkill(hUnit, 2);
    EXPECT_EQ(SkillsCanUse(hUnit, hThrow), SKILL_USE_WEAPON);
    // Stat 125 on the item opens skill 2 to it although its row is not throwable.
    StatsSetBaseStat(hSword, 125, 3);
    EXPECT_NE(SkillsCanUse(hUnit, hThrow), SKILL_USE_WEAPON);
}

TEST_F(SkillChecks, ClassFourUsesTheOtherHandAndOtherClassesFailSkillsFourAndFive) {
    const int32_t nKnife = FindClass([](const ITEM_STATS_STRUCT& t) { return t.bThrowable && t.bType == 34; });
    const int32_t nSword = FindClass([](const ITEM_STATS_STRUCT& t) { return t.bType == 30 && !t.bThrowable; });
    UNIT_STRUCT* hUnit = Player(4);
    // The sword is primary and cannot be thrown, so the right hand alone fails both skills.
    Wear(hUnit, nSword, 4, true);
    SKILL_STRUCT* hFour = SkillsAddSkill(hUnit, 4);
    SKILL_STRUCT* hFive = SkillsAddSkill(hUnit, 5);
    EXPECT_EQ(SkillsCanUse(hUnit, hFour), SKILL_USE_WEAPON);
    EXPECT_EQ(SkillsCanUse(hUnit, hFive), SKILL_USE_WEAPON);
    // The knife goes into the left hand without the primary mark. For class 4 that hand counts as
    // well, so both skills pass although the sword is still held.
    Wear(hUnit, nKnife, 5);
    EXPECT_NE(SkillsCanUse(hUnit, hFour), SKILL_USE_WEAPON);
    EXPECT_NE(SkillsCanUse(hUnit, hFive), SKILL_USE_WEAPON);
    UNIT_STRUCT* hOther = Player(0);
    EXPECT_EQ(SkillsCanUse(hOther, SkillsAddSkill(hOther, 4)), SKILL_USE_WEAPON);
    EXPECT_EQ(SkillsCanUse(hOther, SkillsAddSkill(hOther, 5)), SKILL_USE_WEAPON);
}

TEST_F(SkillChecks, Skill140ChecksBothHandsQuantity) {
    const int32_t nKnife = FindClass([](const ITEM_STATS_STRUCT& t) { return t.bThrowable && t.bType == 34; });
    UNIT_STRUCT* hUnit = Player(4);
    UNIT_STRUCT* hRight = Wear(hUnit, nKnife, 4, true);
    UNIT_STRUCT* hLeft = Wear(hUnit, nKnife, 5);
    SKILL_STRUCT* hSkill = SkillsAddSkill(hUnit, 140);
    EXPECT_NE(SkillsCanUse(hUnit, hSkill), SKILL_USE_WEAPON);
    // Only the left quantity turns bad while the right stays good, so the failure proves that the
    // second hand is looked at too.
    StatsSetBaseStat(hLeft, 70, -1);
    EXPECT_EQ(SkillsCanUse(hUnit, hSkill), SKILL_USE_WEAPON);
    /* with stat 125 the check writes the quantity back to 0 and passes */
    StatsSetBaseStat(hLeft, 125, 1);
    EXPECT_NE(SkillsCanUse(hUnit, hSkill), SKILL_USE_WEAPON);
    // The use check is thus not read-only: it raised the item's quantity from -1 to 0, and a
    // caller must expect the stat to change.
    EXPECT_EQ(StatsGetBaseStat(hLeft, 70), 0);
    (void)hRight;
}

TEST_F(SkillChecks, Skill73NeedsAClassTwoPlayerWithTypeThirtyTwo) {
    UNIT_STRUCT* hUnit = Player(2);
    SKILL_STRUCT* hSkill = SkillsAddSkill(hUnit, 73);
    // Class 2 alone is not enough; the hand is still empty here.
    EXPECT_EQ(SkillsCanUse(hUnit, hSkill), SKILL_USE_WEAPON);
    Wear(hUnit, ClassOfType(32), 4, true);
    EXPECT_NE(SkillsCanUse(hUnit, hSkill), SKILL_USE_WEAPON);
    UNIT_STRUCT* hOther = Player(1);
    EXPECT_EQ(SkillsCanUse(hOther, SkillsAddSkill(hOther, 73)), SKILL_USE_WEAPON);
}

TEST_F(SkillChecks, TheHandItemRule) {
    const int32_t nQuest = ClassOfType(38);
    UNIT_STRUCT* hUnit = Player();
    // Held in the left hand and marked primary, so the rule cannot be looking at the right hand's
    // slot alone.
    Wear(hUnit, nQuest, 5, true);
    SKILL_STRUCT* h133 = SkillsAddSkill(hUnit, 133);
    SKILL_STRUCT* h97 = SkillsAddSkill(hUnit, 97);
    // Looks for a skill of range class 1 with no item demand of its own. Ids such as 73, 97, 133
    // and 140 are left out because they have rules of their own, which would blur the result.
    const int32_t nMelee = FindSkill([](const SKILL_STATS_STRUCT& t) {
        return Plain({}) || (t.nInGame && !t.bPeriodic && !t.bPassive && t.nRangeClass == 1 && t.nSelectDead == 0 &&
                             !t.nItemClassFlags[0] && !t.nItemClassFlags[1] && t.dwItemClass[0] == 0x20787878u &&
                             t.nSkillId > 40 && t.nSkillId != 41 && t.nSkillId != 133 && t.nSkillId != 147 &&
                             t.nSkillId != 97 && t.nSkillId != 140 && t.nSkillId != 73);
    }, 41);
    SKILL_STRUCT* hMelee = SkillsAddSkill(hUnit, nMelee);
    // A passive or periodic skill answers with that code instead, so the expectation holds only if
    // the data set makes skill 133 neither.
    if (!DataTablesGetSkillStats(133)->bPassive && !DataTablesGetSkillStats(133)->bPeriodic) {
        EXPECT_EQ(SkillsCanUse(hUnit, h133), SKILL_USE_WEAPON);
    }
    if (!DataTablesGetSkillStats(97)->bPassive && !DataTablesGetSkillStats(97)->bPeriodic) {
        // The same item that stops skill 133 does not stop skill 97.
        EXPECT_NE(SkillsCanUse(hUnit, h97), SKILL_USE_WEAPON);
    }
    EXPECT_EQ(SkillsCanUse(hUnit, hMelee), SKILL_USE_WEAPON);
    /* without an inventory the hands are empty */
    hUnit->ptInventory = nullptr;
    // Passing now shows that the held item was the only obstacle.
    EXPECT_EQ(SkillsCanUse(hUnit, hMelee), SKILL_USE_OK);
}

TEST_F(SkillChecks, LearningAndRequirements) {
    // The level requirement must lie above 1, so that the player can be set one below it further
    // down.
    const int32_t nSkillId = FindSkill([](const SKILL_STATS_STRUCT& t) {
        return t.atReqSkills[0].ptSkill && t.bReqLevel > 1;
    });
    SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    const int32_t nRequired = ptRecord->atReqSkills[0].ptSkill->nSkillId;
    UNIT_STRUCT* hUnit = Player();
    // Gives the unit a list of skills to search; SkillsCanLearn ends the process for a unit that
    // has none, as FatalTexts shows.
    SkillsGiveDefaultSkills(hUnit);
    // The level and attributes suffice, so the refusal comes from the required skills.
    EXPECT_EQ(SkillsCanLearn(hUnit, ptRecord, nSkillId), 0);
    for (const SKILL_REQUIRED_STRUCT& tReq : ptRecord->atReqSkills) {
        // Unused requirement slots hold null.
        if (tReq.ptSkill) {
            SkillsAddSkill(hUnit, tReq.ptSkill->nSkillId);
        }
    }
    EXPECT_EQ(SkillsCanLearn(hUnit, ptRecord, nSkillId), 1);
    /* a required skill at base level 0 */
    SkillsSetBaseLevel(hUnit, nRequired, 0, 0);
    // Having the skill is not enough; it must have at least one base level.
    EXPECT_EQ(SkillsCanLearn(hUnit, ptRecord, nSkillId), 0);
    SkillsSetBaseLevel(hUnit, nRequired, 1, 0);
    /* the level: reqlevel + base level */
    SkillsSetBaseLevel(hUnit, nSkillId, 3, 0);
    // Every level already learned raises the demand by one: a skill from level 12 with 3 base
    // levels asks for level 15.
    EXPECT_EQ(SkillsGetNextLevelReq(hUnit, nSkillId), ptRecord->bReqLevel + 3);
    StatsSetBaseStat(hUnit, 12, ptRecord->bReqLevel + 3);
    EXPECT_EQ(SkillsCanLearn(hUnit, ptRecord, nSkillId), 1);
    EXPECT_EQ(SkillsCheckRequirements(hUnit, ptRecord, nSkillId), 1);
    // One level short fails both calls, while the exact level passed both.
    StatsSetBaseStat(hUnit, 12, ptRecord->bReqLevel + 2);
    EXPECT_EQ(SkillsCanLearn(hUnit, ptRecord, nSkillId), 0);
    EXPECT_EQ(SkillsCheckRequirements(hUnit, ptRecord, nSkillId), 0);
    StatsSetBaseStat(hUnit, 12, 99);
    // With no level learned in it, a skill asks only for its record's level.
    EXPECT_EQ(SkillsGetNextLevelReq(hUnit, nSkillId + 1), DataTablesGetSkillStats(nSkillId + 1)->bReqLevel);
    // An id without a record gives 0 and does not end the process, unlike the mana cost of a node
    // or the class-skill test.
    EXPECT_EQ(SkillsGetNextLevelReq(hUnit, -1), 0);
    /* each attribute, and InGame */
    const int32_t nAttributes = FindSkill([](const SKILL_STATS_STRUCT& t) {
        return t.nInGame && t.bReqStr && t.bReqDex && t.bReqInt;
    });
    SKILL_STATS_STRUCT* ptAttributes = DataTablesGetSkillStats(nAttributes);
    EXPECT_EQ(SkillsCheckRequirements(hUnit, ptAttributes, nAttributes), 1);
    // The stat ids do not follow the order of the fields: strength is 0, dexterity 2 and the third
    // requirement 1.
    for (const auto& c : {std::pair{0, ptAttributes->bReqStr}, std::pair{2, ptAttributes->bReqDex},
                          std::pair{1, ptAttributes->bReqInt}}) {
        StatsSetBaseStat(hUnit, c.first, c.second - 1);
        EXPECT_EQ(SkillsCheckRequirements(hUnit, ptAttributes, nAttributes), 0) << c.first;
        // Leaves the stat exactly at its requirement, which must pass, so the next round again has
        // a single attribute short.
        StatsSetBaseStat(hUnit, c.first, c.second);
        EXPECT_EQ(SkillsCheckRequirements(hUnit, ptAttributes, nAttributes), 1) << c.first;
    }
    SKILL_STATS_STRUCT* ptNotInGame = DataTablesGetSkillStats(FindSkill([](const SKILL_STATS_STRUCT& t) { return !t.nInGame; }));
    // The stats no longer decide here: a skill that is not in the game is refused whatever the
    // unit has.
    EXPECT_EQ(SkillsCheckRequirements(hUnit, ptNotInGame, ptNotInGame->nSkillId), 0);
}

TEST_F(SkillChecks, TheCurves) {
    const struct {
        int32_t nLevel, nMin, nMax, nValue;
    } kDiminish[] = {{0, 0, 100, 0}, {1, 0, 100, 15}, {10, 0, 100, 68}, {100, 0, 100, 100}, {1, 20, 60, 26},
                     {-6, 5, 50, 0}, {2, 10, 10, 10}};
    // The rows fit nMin + (nMax - nMin) * p / 100 with p = 110 * nLevel / (nLevel + 6), cut to
    // whole numbers and capped at 100. Level 1 gives p = 15, so 20 to 60 yields 20 + 40 * 15 / 100
    // = 26; level 100 would give 103 without the cap. Level -6 would divide by 0 and must give 0,
    // not nMin.
    for (const auto& c : kDiminish) {
        EXPECT_EQ(SkillsCalcDiminish(c.nLevel, c.nMin, c.nMax), c.nValue) << c.nLevel;
    }
    const struct {
        int32_t nLevel, nValue;
    } kPercent[] = {{1, 22}, {10, 61}, {0, 12}, {-8, 0}, {-1, 0}};
    // The rows fit 100 * (nLevel + 1) / (nLevel + 8): level 1 gives 200 / 9 = 22 and level 0 gives
    // 100 / 8 = 12. Level -8 would divide by 0 and must give 0.
    for (const auto& c : kPercent) {
        EXPECT_EQ(SkillsCalcPercentCurve(c.nLevel), c.nValue) << c.nLevel;
    }
    const struct {
        int32_t nLevel, nSkillId, bAlt, nValue;
    } kGroup[] = {{3, 127, 0, 38}, {3, 136, 1, 46}, {0, 127, 0, 0}, {1, 128, 0, 28}, {1, 135, 1, 30},
                  {2, 40, 0, 33},  {2, 40, 1, 36}};
    // The rows fit base + step * (nLevel - 1), with step 5, or 8 when bAlt is set, and base 28, or
    // 30 for skills 135 and 136. Skill 127 at level 3 gives 28 + 10 = 38, and 136 with bAlt gives
    // 30 + 16 = 46. Level 0 gives 0, not the base less a step.
    for (const auto& c : kGroup) {
        EXPECT_EQ(SkillsCalcGroupBonus(c.nLevel, c.nSkillId, c.bAlt), c.nValue) << c.nLevel << " " << c.nSkillId;
    }
    /* products wrap without undefined behaviour */
    (void)SkillsCalcDiminish(INT32_MAX, INT32_MIN, INT32_MAX);
    (void)SkillsCalcPercentCurve(INT32_MAX);
    (void)SkillsCalcGroupBonus(INT32_MAX, 127, 1);
}

TEST_F(SkillChecks, ParameterLines) {
    for (int32_t nSkillId : {6, 41, 117, 200}) {
        const SKILL_STATS_STRUCT* p = DataTablesGetSkillStats(nSkillId);
        // At level 1 the per-level term drops out and leaves the first parameter; level 4 adds
        // three steps.
        for (int32_t nLevel : {1, 4}) {
            EXPECT_EQ(SkillsCalcParam12(nSkillId, nLevel), p->nParam[0] + p->nParam[1] * (nLevel - 1));
            EXPECT_EQ(SkillsCalcParam34(nSkillId, nLevel), p->nParam[2] + p->nParam[3] * (nLevel - 1));
            EXPECT_EQ(SkillsCalcParam56(nSkillId, nLevel), p->nParam[4] + p->nParam[5] * (nLevel - 1));
            EXPECT_EQ(SkillsCalcToHit(nSkillId, nLevel), p->nToHit + p->nLevToHit * (nLevel - 1));
            EXPECT_EQ(SkillsCalcElemMin(nSkillId, nLevel), p->nEMin + p->nELev * (nLevel - 1));
            // Lower and upper element damage grow by the same step, so their distance stays the
            // same at each level.
            EXPECT_EQ(SkillsCalcElemMax(nSkillId, nLevel), p->nEMax + p->nELev * (nLevel - 1));
            EXPECT_EQ(SkillsCalcElemLen(nSkillId, nLevel), p->nELen + p->nELevLen * (nLevel - 1));
            // Mind the order of the arguments: the diminishing calls take the level first, the
            // parameter calls above take the skill id first.
            EXPECT_EQ(SkillsCalcDiminish12(nLevel, nSkillId), SkillsCalcDiminish(nLevel, p->nParam[0], p->nParam[1]));
            EXPECT_EQ(SkillsCalcDiminish34(nLevel, nSkillId), SkillsCalcDiminish(nLevel, p->nParam[2], p->nParam[3]));
            EXPECT_EQ(SkillsCalcDiminish56(nLevel, nSkillId), SkillsCalcDiminish(nLevel, p->nParam[4], p->nParam[5]));
        }
    }
    // An id without a record gives 0 in both families.
    EXPECT_EQ(SkillsCalcParam12(-1, 3), 0);
    EXPECT_EQ(SkillsCalcDiminish12(3, -1), 0);
}

TEST_F(SkillChecks, DamageWithTheStrengthBonusOfTheHandWeapon) {
    const int32_t nSkillId = 40;
    const SKILL_STATS_STRUCT* p = DataTablesGetSkillStats(nSkillId);
    // With bSrcDam 0 the weapon's share would vanish from the sums below, and they would pass
    // without testing it.
    ASSERT_NE(p->bSrcDam, 0);
    UNIT_STRUCT* hUnit = Player();
    // Stat 21 feeds the minimum and stat 22 the maximum. Level and strength are lowered as well,
    // because the sums below rest on these exact values and not on those that Player gives.
    StatsSetBaseStat(hUnit, 21, 10);
    StatsSetBaseStat(hUnit, 22, 30);
    StatsSetBaseStat(hUnit, 12, 20);
    StatsSetBaseStat(hUnit, 0, 50);
    // Level 3 adds two steps of nLevDam, and the 10 from stat 21 enters scaled by bSrcDam.
    EXPECT_EQ(SkillsCalcMinDamage(hUnit, nSkillId, 3), p->nMinDam + p->nLevDam * 2 + p->bSrcDam * 10 / 2);
    EXPECT_EQ(SkillsCalcMaxDamage(hUnit, nSkillId, 3), p->nMaxDam + p->nLevDam * 2 + p->bSrcDam * 30 / 2);
    const int32_t nSword = FindClass([](const ITEM_STATS_STRUCT& t) { return t.bType == 30 && t.bStrBonus; });
    Wear(hUnit, nSword, 4, true);
    // The sword's strength bonus adds another 10 to the weapon's share and leaves the skill's own
    // part alone, so the bonus does not apply to nMinDam or nLevDam.
    EXPECT_EQ(SkillsCalcMinDamage(hUnit, nSkillId, 3), p->nMinDam + p->nLevDam * 2 + p->bSrcDam * (10 + 10) / 2);
}

TEST_F(SkillChecks, GroupBonusesByWeaponGroup) {
    UNIT_STRUCT* hUnit = Player();
    SkillsGiveDefaultSkills(hUnit);
    const int32_t nGroup1 = FindClass([](const ITEM_STATS_STRUCT& t) { return t.bWeaponGroup == 1; });
    const int32_t nGroup7 = FindClass([](const ITEM_STATS_STRUCT& t) { return t.bWeaponGroup == 7 && t.bThrowable; });
    const int32_t nGroup0 = FindClass([](const ITEM_STATS_STRUCT& t) { return t.bWeaponGroup == 0; });
    // These items are passed to the calls directly and need not be worn.
    UNIT_STRUCT* hSword = Item(nGroup1);
    UNIT_STRUCT* hJavelin = Item(nGroup7);
    UNIT_STRUCT* hOther = Item(nGroup0);
    int32_t nLevel = -1;
    // No matching skill and no weapon both give 0, which is not treated as an error.
    EXPECT_EQ(SkillsGetGroupBonus(hUnit, 0, hSword, &nLevel, nullptr, 0), 0);
    EXPECT_EQ(SkillsGetGroupBonus(hUnit, 0, nullptr, &nLevel, nullptr, 0), 0);
    SkillsSetBaseLevel(hUnit, 127, 3, 0);
    // Skill 127 serves weapon group 1. Level 3 gives 28 + 5 * 2 = 38, and the level used comes
    // back through the pointer.
    EXPECT_EQ(SkillsGetGroupBonus(hUnit, 0, hSword, &nLevel, nullptr, 0), 38);
    EXPECT_EQ(nLevel, 3);
    // The second argument is added to the skill's level: 3 + 1 = 4, and with the alternative step
    // 28 + 8 * 3 = 52.
    EXPECT_EQ(SkillsGetGroupBonus(hUnit, 1, hSword, &nLevel, nullptr, 1), 30 - 2 + 24);
    EXPECT_EQ(nLevel, 4);
    /* group 0 matches skill 134's row through its group b */
    SkillsAddSkill(hUnit, 134);
    // The new skill at level 1 gives its base of 30; the level pointer may be null.
    EXPECT_EQ(SkillsGetGroupBonus(hUnit, 0, hOther, nullptr, nullptr, 0), 30);
    /* the throw rule first */
    SkillsSetBaseLevel(hUnit, 136, 2, 0);
    SkillsSetBaseLevel(hUnit, 135, 4, 0);
    // The same javelin uses skill 136 when held for skill 0, 30 + 5 = 35, but 135 when thrown with
    // skill 2, 30 + 5 * 3 = 45. The different levels make the two tell apart.
    EXPECT_EQ(SkillsGetGroupBonus(hUnit, 0, hJavelin, nullptr, SkillsFindSkill(hUnit, 0), 0), 35);
    EXPECT_EQ(SkillsGetGroupBonus(hUnit, 0, hJavelin, nullptr, SkillsFindSkill(hUnit, 2), 0), 45);
    EXPECT_EQ(SkillsGetPassiveBonus135(hUnit, 0, hJavelin, SkillsFindSkill(hUnit, 2), 0), 45);
    // The bonus of skill 135 needs both the throwing skill and a throwable weapon; taking away
    // either one gives 0.
    EXPECT_EQ(SkillsGetPassiveBonus135(hUnit, 0, hJavelin, SkillsFindSkill(hUnit, 0), 0), 0);
    EXPECT_EQ(SkillsGetPassiveBonus135(hUnit, 0, hSword, SkillsFindSkill(hUnit, 2), 0), 0);
    // With no skill passed, the unit's current skill is used, so it must be set before the next
    // call.
    UnitSetCurrentSkill(hUnit, SkillsFindSkill(hUnit, 2));
    // Level 4 plus the extra 1 is 5, hence four alternative steps: 30 + 32 = 62.
    EXPECT_EQ(SkillsGetPassiveBonus135(hUnit, 1, hJavelin, nullptr, 1), 30 + 8 * 4);
}

TEST_F(SkillChecks, TheSkillStatOfList16) {
    UNIT_STRUCT* hUnit = Player(1);
    int32_t nMin = 1;
    int32_t nMax = 2;
    // Without the list the call returns 0 and must leave both numbers alone; the sums below, which
    // start from 1 and 2, depend on that.
    EXPECT_EQ(SkillsCalcSkillStat(hUnit, &nMin, &nMax, 0), 0);
    EXPECT_EQ(SkillsCalcSkillStat(nullptr, &nMin, &nMax, 0), 0);
    STATS_LIST_STRUCT* ptList = StatsAllocList(m_tPool.Get(), 0, 0, UNIT_PLAYER, 1);
    StatsListSetId(ptList, 16);
    StatsLinkList(hUnit, ptList);
    // The value is used as the level of skill 52, so 4 means three per-level steps in the expected
    // base.
    StatsListSetValue(ptList, 165, 4);
    const SKILL_STATS_STRUCT* p = DataTablesGetSkillStats(52);
    const int32_t nBaseMin = p->nEMin + p->nELev * 3;
    const int32_t nBaseMax = p->nEMax + p->nELev * 3;
    EXPECT_EQ(SkillsCalcSkillStat(hUnit, &nMin, &nMax, 0), 1);
    // The result is added to what the caller already has and does not replace it.
    EXPECT_EQ(nMin, 1 + nBaseMin);
    EXPECT_EQ(nMax, 2 + nBaseMax);
    nMin = nMax = 0;
    EXPECT_EQ(SkillsCalcSkillStat(hUnit, &nMin, &nMax, 1), 1);
    // The last argument cuts the amount to a third, each end rounded down by itself.
    EXPECT_EQ(nMin, nBaseMin / 3);
    EXPECT_EQ(nMax, nBaseMax / 3);
    /* class 1 with state 71: skill 61's curve */
    SkillsSetBaseLevel(hUnit, 61, 5, 0);
    StatesSetState(hUnit, 71, 1);
    // Skill 61's level goes through the diminishing curve between its first two parameters and
    // gives a percentage.
    const int32_t pct = SkillsCalcDiminish(5, SkillsGetParam1(61), SkillsGetParam2(61));
    nMin = nMax = 0;
    SkillsCalcSkillStat(hUnit, &nMin, &nMax, 0);
    // The bonus is cut to a whole number before it is added: a base of 25 with 50 percent becomes
    // 25 + 12 = 37.
    EXPECT_EQ(nMin, nBaseMin + pct * nBaseMin / 100);
    EXPECT_EQ(nMax, nBaseMax + pct * nBaseMax / 100);
}

TEST_F(SkillChecks, RangedCodes) {
    /* a bow (weapon-class index 1) or a crossbow (7) in the right hand */
    const struct {
        int32_t nType, n157, n158, nCode;
    } kCases[] = {{27, 1, 0, 27}, {27, 0, 1, 41}, {27, 0, 0, 0}, {35, 1, 1, 27}, {35, 0, 1, 41}, {35, 0, 0, 31}};
    // Stat 157 gives 27 for either weapon and wins over 158, which gives 41, as the row with both
    // set shows. With neither, the weapon decides: 0 for the bow and 31 for the crossbow.
    for (const auto& c : kCases) {
        UNIT_STRUCT* hUnit = Player();
        hUnit->eMode = 1;
        Wear(hUnit, ClassOfType(c.nType), 4, true);
        // SkillsGetRangedAttackCode ends the process for a unit that is not in a ranged attack, so
        // this has to hold first.
        ASSERT_TRUE(COMPOSITIsRangedAttack(hUnit)) << c.nType;
        StatsSetBaseStat(hUnit, 157, c.n157);
        StatsSetBaseStat(hUnit, 158, c.n158);
        EXPECT_EQ(SkillsGetRangedAttackCode(hUnit), c.nCode) << c.nType << c.n157 << c.n158;
    }
    /* stays a table entry: every item drawn as a launcher has index 1 or 7 */
    UNIT_STRUCT* hUnit = Player();
    hUnit->eMode = 1;
    Wear(hUnit, ClassOfType(27), 4, true);
    // Working on a copy keeps the other entries as they are and changes just the one under test.
    SKILLS_PARTS_STRUCT tParts = *SkillsPartsGet();
    tParts.pfnUnitGetWeaponClassIndex = [](UNIT_STRUCT*) { return 3; };
    SkillsPartsSetForTesting(&tParts);
    StatsSetBaseStat(hUnit, 157, 1);
    // An index that is neither 1 nor 7 gives 65535 even though stat 157 is set, so the index is
    // judged before the stats.
    EXPECT_EQ(SkillsGetRangedAttackCode(hUnit), 65535);
    // Null puts the library's own table back; otherwise later tests would still read index 3.
    SkillsPartsSetForTesting(nullptr);
}

TEST_F(SkillChecks, ClassSkills) {
    const struct {
        int32_t nSkillId, nResult;
    } kCases[] = {{0, 0}, {5, 0}, {217, 0}, {220, 0}, {6, 1}, {40, 1}, {199, 0}, {170, 1}};
    // The ids around the borders matter: 5 is out and 6 is in, and 217 to 220 are tried at both
    // ends. Id 199 gives 0 although 170 gives 1.
    for (const auto& c : kCases) {
        EXPECT_EQ(SkillsIsClassSkill(c.nSkillId), c.nResult) << c.nSkillId;
    }
}

/* The data set's classes: 360 has a selectable corpse and is not soft, 111
 * has one and is soft, 0 has none. */
TEST_F(SkillChecks, CorpseTests) {
    const struct {
        int32_t nClass, nCorpseSel, nSoft;
    } kRows[] = {{360, 1, 0}, {111, 1, 1}, {0, 0, 1}};
    // Makes sure the data set has the three rows this test counts on, so changed data fails here
    // and does not look like a broken corpse rule. Velocity must not be 0, because that alone
    // makes SkillsIsMonsterMode12 false.
    for (const auto& r : kRows) {
        const MONSTER_INIT_STATS_STRUCT* ptRow = DataTablesGetMonsterInitStats(r.nClass);
        ASSERT_EQ(ptRow->CorpseSel != 0, r.nCorpseSel != 0) << r.nClass;
        ASSERT_EQ(ptRow->Soft != 0, r.nSoft != 0) << r.nClass;
        ASSERT_NE(ptRow->Velocity, 0) << r.nClass;
    }
    UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, 360);
    hMonster->eMode = 12;
    EXPECT_TRUE(SkillsIsMonsterMode12(hMonster, 0));
    EXPECT_TRUE(SkillsIsMonsterMode12C(hMonster));
    EXPECT_TRUE(SkillsIsMonsterMode12C2(hMonster));
    EXPECT_TRUE(SkillsIsMonsterMode12C3(hMonster));
    // The corpse of 360 can be selected, but the B form also asks for a soft monster.
    EXPECT_FALSE(SkillsIsMonsterMode12B(hMonster));
    UNIT_STRUCT* hSoft = Unit(UNIT_MONSTER, 111);
    hSoft->eMode = 12;
    EXPECT_TRUE(SkillsIsMonsterMode12B(hSoft));
    EXPECT_TRUE(SkillsIsMonsterMode12B2(hSoft));
    {
        /* stays: every class of the data set has a Velocity above 0 */
        SKILLS_PARTS_STRUCT tStill = *SkillsPartsGet();
        tStill.pfnMonsterGetVelocity = [](int32_t) { return 0; };
        SkillsPartsSetForTesting(&tStill);
        EXPECT_FALSE(SkillsIsMonsterMode12(hMonster, 0));
        hMonster->eMode = 0;
        // The second argument set to 1 lifts the demand for mode 12, as the call further down
        // shows, but not the one for a velocity.
        EXPECT_FALSE(SkillsIsMonsterMode12(hMonster, 1));
        // The real velocities must be back before the checks below, which expect true for this
        // same monster.
        SkillsPartsSetForTesting(nullptr);
    }
    hMonster->eMode = 0;
    EXPECT_FALSE(SkillsIsMonsterMode12(hMonster, 0));
    EXPECT_TRUE(SkillsIsMonsterMode12(hMonster, 1));
    // The C form has no such argument and insists on mode 12.
    EXPECT_FALSE(SkillsIsMonsterMode12C(hMonster));
    hMonster->eMode = 12;
    UNIT_STRUCT* hNoCorpse = Unit(UNIT_MONSTER, 0);
    hNoCorpse->eMode = 12;
    EXPECT_FALSE(SkillsIsMonsterMode12C(hNoCorpse));
    EXPECT_FALSE(SkillsIsMonsterMode12(hNoCorpse, 0));
    EXPECT_FALSE(SkillsIsMonsterMode12B(hNoCorpse)) << "soft, but no corpse to select";
    StatesSetState(hMonster, 104, 1);
    // State 104 takes the corpse away from the test although row and mode still fit.
    EXPECT_FALSE(SkillsIsMonsterMode12C(hMonster));
    UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER);
    hPlayer->eMode = 12;
    // The mode number alone means nothing: a player in mode 12 is not a monster's corpse.
    EXPECT_FALSE(SkillsIsMonsterMode12C(hPlayer));
    EXPECT_FALSE(SkillsIsMonsterMode12(nullptr, 1));
}

TEST_F(SkillChecksDeathTest, FatalTexts) {
    UNIT_STRUCT* hUnit = Player();
    // A null skill and a skill without a record stop at two different assertions, told apart by
    // their texts.
    EXPECT_QUORL_FATAL_ASSERT(SkillsCanUse(hUnit, nullptr), "ptSkill", kSkillsSource);
    SKILL_STRUCT tEmpty{};
    EXPECT_QUORL_FATAL_ASSERT(SkillsCanUse(hUnit, &tEmpty), "ptData", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsCalcManaCostOfNode(-1, 1), "ptSkill", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsIsClassSkill(-3), "ptSkill", kSkillsSource);
    /* the unit has skill information but no skill */
    const int32_t nSkillId = FindSkill([](const SKILL_STATS_STRUCT& t) { return t.atReqSkills[0].ptSkill != nullptr; });
    // Nothing may give hUnit a skill before this point, because the assertion fires only while its
    // list is empty. The calls before it are no danger, since they run in child processes.
    EXPECT_QUORL_FATAL_ASSERT(SkillsCanLearn(hUnit, DataTablesGetSkillStats(nSkillId), nSkillId), "ptSkills",
                              kSkillsSource);
    /* throwing from the other hand is fatal for all but class 4 */
    const int32_t nKnife = FindClass([](const ITEM_STATS_STRUCT& t) { return t.bThrowable && t.bType == 34; });
    // Worn in the right hand but without the primary mark, so the knife counts as the other hand's
    // weapon.
    Wear(hUnit, nKnife, 4);
    EXPECT_QUORL_FATAL_ASSERT(SkillsCanUse(hUnit, SkillsAddSkill(hUnit, 2)), "fPrimaryWeapon", kSkillsSource);
    UNIT_STRUCT tBare{};
    tBare.eType = UNIT_PLAYER;
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetPassiveBonus135(&tBare, 0, nullptr, nullptr, 0), "ptInfo", kSkillsSource);
    // The skill must be present, or the bonus would simply be 0 and the assertions after it would
    // not be reached.
    SkillsAddSkill(hUnit, 135);
    UNIT_STRUCT* hJavelin = Item(FindClass([](const ITEM_STATS_STRUCT& t) { return t.bThrowable != 0; }));
    // Neither a skill argument nor a current skill is there to fall back on.
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetPassiveBonus135(hUnit, 0, hJavelin, nullptr, 0), "hSkill", kSkillsSource);
    UNIT_STRUCT tNoRow{};
    tNoRow.eType = UNIT_ITEM;
    // Far past the last item row, so looking up its stats gives null.
    tNoRow.nClass = 1 << 20;
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetPassiveBonus135(hUnit, 0, &tNoRow, nullptr, 0), "ptStats", kSkillsSource);
    // The knife in hand makes no ranged attack, which is why RangedCodes asserts that condition
    // before it asks for the code.
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetRangedAttackCode(hUnit), "COMPOSITIsRangedAttack (hUnit)", kSkillsSource);
}

/* The library's own entries on the data set: a dead monster is a corpse by
 * its row's CorpseSel, and the ranged code goes by the weapon-class index
 * of a real bow or crossbow in a real inventory. */
TEST_F(SkillChecks, TheLibrarysMonsterAndWeaponReadsOnTheDataSet) {
    // Both counts must end above 0, or the loop would have tested only one side of the rule.
    int nCorpses = 0, nOthers = 0;
    for (int32_t nClass = 0; nClass < NUM_MONSTERCLASS; nClass += 2) {
        UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, nClass);
        hMonster->eMode = 12;
        const bool bCorpse = DataTablesGetMonsterInitStats(nClass)->CorpseSel != 0;
        EXPECT_EQ(SkillsIsMonsterMode12C(hMonster), bCorpse ? 1 : 0) << nClass;
        // The conditional picks the counter itself, so only the one that fits is raised.
        ++(bCorpse ? nCorpses : nOthers);
    }
    EXPECT_GT(nCorpses, 0);
    EXPECT_GT(nOthers, 0);

    struct Case {
        int32_t nType; /* 27 bows, 35 crossbows */
        int32_t nPlain, nWith157, nWith158;
    };
    for (const Case& c : {Case{27, 0, 27, 41}, Case{35, 31, 27, 41}}) {
        UNIT_STRUCT* hPlayer = Player();
        hPlayer->eMode = 7; /* attacking: in mode 0 a player is drawn hand to hand */
        INVENTORY_STRUCT* ptInventory = InventoryCreate(m_tPool.Get(), 1, UNIT_PLAYER, 0, 0);
        hPlayer->ptInventory = ptInventory;
        UNIT_STRUCT* hLauncher = Item(ClassOfType(c.nType));
        ITEMSDataSetBodyLocation(hLauncher, 4);
        // Unlike Wear, this adds no worn node and no primary mark, so the ranged code must find
        // the launcher by its body location.
        InventorySetBodyLocItem(ptInventory, hLauncher, 4);
        EXPECT_EQ(SkillsGetRangedAttackCode(hPlayer), c.nPlain) << c.nType;
        // 158 is set first and stays set, so the last expectation also shows 157 winning over it.
        StatsSetBaseStat(hPlayer, 158, 1);
        EXPECT_EQ(SkillsGetRangedAttackCode(hPlayer), c.nWith158) << c.nType;
        StatsSetBaseStat(hPlayer, 157, 1);
        EXPECT_EQ(SkillsGetRangedAttackCode(hPlayer), c.nWith157) << c.nType;
        InventoryFree(ptInventory);
        // Cleared because the inventory was just freed and the unit lives on until the fixture
        // takes it down.
        hPlayer->ptInventory = nullptr;
    }
}

/* A test's table that leaves an entry empty stops at its first use. */
TEST_F(SkillChecksDeathTest, AnEmptyEntryNamesItself) {
    SKILLS_PARTS_STRUCT tParts = *SkillsPartsGet();
    // Emptied in the copy before it is installed, so the library's own table stays whole.
    tParts.pfnMonsterGetCorpseSel = nullptr;
    tParts.pfnUnitGetWeaponClassIndex = nullptr;
    SkillsPartsSetForTesting(&tParts);
    UNIT_STRUCT* hUnit = Player();
    UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER);
    // The monster must be in mode 12, as for a corpse, so that the check goes on to ask for
    // CorpseSel and meets the empty entry.
    hMonster->eMode = 12;
    EXPECT_QUORL_FATAL_ERROR(SkillsIsMonsterMode12C(hMonster), "MonsterGetCorpseSel is not in the library yet",
                             kSkillsSource);
    // This player holds no launcher, so the empty entry has to be reported before the
    // ranged-attack assertion could stop the process.
    EXPECT_QUORL_FATAL_ERROR(SkillsGetRangedAttackCode(hUnit), "UnitGetWeaponClassIndex is not in the library yet",
                             kSkillsSource);
    // The two fatal calls died in child processes, but the table was installed in this one and has
    // to be taken back here.
    SkillsPartsSetForTesting(nullptr);
}

}  // namespace
