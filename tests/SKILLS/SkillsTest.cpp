/* The skill list, levels, passives, selections, default skills, sequence
 * numbers, reseeding and the node accessors. */
#include <vector>

#include "DATATBLS/MonsterTbls.h"
#include "DATATBLS/MonsterTblsInternal.h"
#include "Exports/Exports.h"
#include "Monsters/Monsters.h"
#include "PATH/Path.h"
#include "SKILLS/SkillChecks.h"
#include "SkillsFixture.h"

using namespace skillstest;

namespace {

using SkillsDeathTest = SkillsTest;

// n counts from 0, so n = 0 is what SkillsGetParam1 returns. The record is used without a null
// check, so nSkillId must be in the table.
int32_t sParam(int32_t nSkillId, int32_t n) { return DataTablesGetSkillStats(nSkillId)->nParam[n]; }

/* The value of the stat of the state's list, or -1 without the list. */
int32_t sListStat(UNIT_STRUCT* hUnit, int32_t nState, int32_t eStat) {
    // The -1 keeps a missing list apart from a list whose stat is 0, so a comparison with an
    // expected value fails visibly when the passive made no list.
    STATS_LIST_STRUCT* ptList = StatsFindListById(hUnit, nState);
    return ptList ? StatsListGetStat(ptList, eStat) : -1;
}

// How a passive's stat grows with the skill level; sExpected holds the arithmetic. None stands for
// a passive that turns its state on but keeps no stat list.
enum class Formula { None, Linear, Level, Diminish };

// One expected passive: the state it switches on, the skill behind it, and the stats it writes to
// the list whose id is that same state number.
struct PassiveRow {
    int32_t nState;
    int32_t nSkillId;
    Formula eFormula;
    // The stats in one row share a single value, so skill 153 must give the same number to all
    // four of its stats. Empty for Formula::None.
    std::vector<int32_t> anStats;
};

// States 64 to 83 run without a gap, one skill to a state, which lets the test check the mapping
// in both directions.
const PassiveRow kPassiveRows[] = {
    {64, 9, Formula::None, {}},          {65, 13, Formula::None, {}},
    {66, 18, Formula::None, {}},         {67, 23, Formula::Linear, {119}},
    {68, 29, Formula::None, {}},         {69, 33, Formula::Level, {166}},
    {70, 37, Formula::None, {}},         {71, 61, Formula::None, {}},
    {72, 63, Formula::None, {}},         {73, 65, Formula::None, {}},
    {74, 127, Formula::None, {}},        {75, 128, Formula::None, {}},
    {76, 129, Formula::None, {}},        {77, 134, Formula::None, {}},
    {78, 135, Formula::None, {}},        {79, 136, Formula::None, {}},
    {80, 141, Formula::Linear, {163}},   {81, 145, Formula::Linear, {171}},
    {82, 148, Formula::Diminish, {67}},  {83, 153, Formula::Diminish, {39, 41, 43, 45}},
};

// Works the value out from the skill record's first two parameters, apart from the library's own
// calculation, so the two can be compared.
int32_t sExpected(const PassiveRow& tRow, int32_t nLevel) {
    const int32_t p1 = sParam(tRow.nSkillId, 0);
    const int32_t p2 = sParam(tRow.nSkillId, 1);
    switch (tRow.eFormula) {
        case Formula::Linear:
            // Level 1 gives p1 itself, and p2 is added for each level above it.
            return p1 + p2 * (nLevel - 1);
        case Formula::Level:
            return nLevel;
        case Formula::Diminish: {
            // The order of the integer divisions matters. The percentage is cut to a whole number
            // first: level 3 gives 330 / 9 = 36, level 10 gives 1100 / 16 = 68, level 50 gives
            // 5500 / 56 = 98. Multiplying by the span before that division would round
            // differently.
            const int32_t v = p1 + (110 * nLevel / (nLevel + 6)) * (p2 - p1) / 100;
            // The percentage reaches 100 at level 60 (6600 / 66) and passes it from level 68 on
            // (7480 / 74 = 101), so without the cap a rising span would overshoot p2.
            return v > p2 ? p2 : v;
        }
        // Rows without a formula have no stats to loop over, so the test does not use this 0.
        case Formula::None:
            break;
    }
    return 0;
}

// Takes each row through its whole life: levels 1, 3, 10 and 50 on one node, then removal. Setting
// the base level is enough to apply the passive; no separate call to SkillsApplyPassive is made.
TEST_F(SkillsTest, EachPassiveRowDrivesItsStateAndStatsAndIsFreedAtLevelZero) {
    for (const PassiveRow& tRow : kPassiveRows) {
        SCOPED_TRACE(tRow.nSkillId);
        EXPECT_EQ(SkillsGetStateOfPassive(tRow.nSkillId), tRow.nState);
        EXPECT_EQ(SkillsGetPassiveOfState(tRow.nState), tRow.nSkillId);
        EXPECT_TRUE(DataTablesGetSkillStats(tRow.nSkillId)->bPassive);
        // A fresh unit for each row, so that no state or list of an earlier passive can satisfy
        // the checks.
        UNIT_STRUCT* hUnit = Unit();
        for (int32_t nLevel : {1, 3, 10, 50}) {
            SkillsSetBaseLevel(hUnit, tRow.nSkillId, nLevel, 0);
            EXPECT_TRUE(StatesTestState(hUnit, tRow.nState));
            // The state is on all the same, so for these rows the state bit cannot be taken as a
            // sign that a list exists.
            if (tRow.eFormula == Formula::None) {
                EXPECT_EQ(StatsFindListById(hUnit, tRow.nState), nullptr);
            }
            for (int32_t eStat : tRow.anStats) {
                EXPECT_EQ(sListStat(hUnit, tRow.nState, eStat), sExpected(tRow, nLevel)) << nLevel << " " << eStat;
            }
        }
        // Raising the level may have marked the state as updated already. Clearing the marks first
        // makes sure that the one found below comes from the removal.
        StatesClearUpdates(hUnit);
        // The last argument, 1, asks for the node to be removed at level 0. With 0 there the node
        // would stay, as SettingBaseLevelZeroWithoutRemovingKeepsTheNode shows.
        SkillsSetBaseLevel(hUnit, tRow.nSkillId, 0, 1);
        EXPECT_FALSE(StatesTestState(hUnit, tRow.nState));
        EXPECT_TRUE(StatesTestUpdate(hUnit, tRow.nState));
        EXPECT_EQ(StatsFindListById(hUnit, tRow.nState), nullptr);
        EXPECT_EQ(SkillsFindSkill(hUnit, tRow.nSkillId), nullptr);
    }
    // Both lookups answer 0 when there is no row: skill 10 is no passive of the table, and state
    // 63 lies just below its first state.
    EXPECT_EQ(SkillsGetStateOfPassive(10), 0);
    EXPECT_EQ(SkillsGetPassiveOfState(63), 0);
}

TEST_F(SkillsTest, TheDiminishingPassiveAtLevelOneTakesFifteenPercentOfTheSpan) {
    UNIT_STRUCT* hUnit = Unit();
    SkillsAddSkill(hUnit, 148);
    const int32_t p1 = sParam(148, 0);
    const int32_t p2 = sParam(148, 1);
    // With an empty or falling span the check below would say little about the percentage, so the
    // data must have p2 above p1.
    ASSERT_GT(p2, p1);
    // 110 * 1 / (1 + 6) = 15 in whole numbers, hence the 15 percent.
    EXPECT_EQ(sListStat(hUnit, 82, 67), p1 + 15 * (p2 - p1) / 100);
}

// Skill 33 writes its effective level straight into stat 166, so the stat shows which level the
// passive was last applied at.
TEST_F(SkillsTest, PassiveStatsFollowTheEffectiveLevelThroughBonusAndStates) {
    UNIT_STRUCT* hUnit = Unit();
    SkillsAddSkill(hUnit, 33);
    EXPECT_EQ(sListStat(hUnit, 69, 166), 1);
    SkillsSetBonusLevel(hUnit, 33, 2);
    // Base 1 + bonus 2 = 3: setting the bonus applies the passive again, unlike changing it
    // further down.
    EXPECT_EQ(sListStat(hUnit, 69, 166), 3);
    StatesSetState(hUnit, 51, 1);
    StatesSetState(hUnit, 134, 1);
    SkillsReapplyPassives(hUnit);
    // Base 1 + bonus 2 + 1 for state 51 + 2 for state 134 = 6.
    EXPECT_EQ(sListStat(hUnit, 69, 166), 6);
    /* the change of the bonus applies no passive */
    SkillsChangeBonusLevel(hUnit, 33, -10);
    // 2 - 10 stops at 0; a bonus level does not go negative.
    EXPECT_EQ(SkillsGetBonusLevel(hUnit, 33), 0);
    EXPECT_EQ(sListStat(hUnit, 69, 166), 6);
    SkillsApplyPassive(hUnit, 33);
    // Base 1 + bonus 0 + 3 from the two states = 4, now that the passive has been applied by hand.
    EXPECT_EQ(sListStat(hUnit, 69, 166), 4);
}

// The list outlives the state bit here: it is still found after the state is switched off, holding
// the old value.
TEST_F(SkillsTest, ReapplyingSkipsPassivesWhoseStateIsOff) {
    UNIT_STRUCT* hUnit = Unit();
    SkillsAddSkill(hUnit, 33);
    SkillsSetBonusLevel(hUnit, 33, 4);
    StatesSetState(hUnit, 69, 0);
    SkillsChangeBonusLevel(hUnit, 33, 3);
    SkillsReapplyPassives(hUnit);
    // The effective level is now 1 + 4 + 3 = 8, but the stat stays at the 5 written when the bonus
    // was set, because reapplying looks at the state bit first.
    EXPECT_EQ(sListStat(hUnit, 69, 166), 5);
}

TEST_F(SkillsTest, APassiveWithoutAFunctionStillMarksItsStateAndASkillWithoutARowMarksNothing) {
    UNIT_STRUCT* hUnit = Unit();
    StatesClearUpdates(hUnit);
    // The unit has not been given skill 9. Applying a passive marks its state from the table row
    // alone.
    SkillsApplyPassive(hUnit, 9);
    EXPECT_TRUE(StatesTestUpdate(hUnit, 64));
    StatesClearUpdates(hUnit);
    // Skill 10 maps to state 0. The check covers all states, so a stray mark on state 0 would fail
    // it too.
    SkillsApplyPassive(hUnit, 10);
    EXPECT_FALSE(StatesAnyUpdate(hUnit));
}

// Removing a skill takes off one level. From level 2 the passive is worked out again for level 1,
// and its state and list go away when the level reaches 0.
TEST_F(SkillsTest, LoweringAPassiveThatStaysKeepsItsStateOn) {
    UNIT_STRUCT* hUnit = Unit();
    SkillsAddSkill(hUnit, 23);
    SkillsAddSkill(hUnit, 23);
    SkillsRemoveSkill(hUnit, 23);
    EXPECT_TRUE(StatesTestState(hUnit, 67));
    // Level 1 of the linear formula is p1 + p2 * 0, the first parameter alone.
    EXPECT_EQ(sListStat(hUnit, 67, 119), sParam(23, 0));
    SkillsRemoveSkill(hUnit, 23);
    EXPECT_FALSE(StatesTestState(hUnit, 67));
    EXPECT_EQ(StatsFindListById(hUnit, 67), nullptr);
}

TEST_F(SkillsTest, AddingAgainRaisesTheBaseLevelAndNodesStayInTheOrderAdded) {
    UNIT_STRUCT* hUnit = Unit();
    SKILL_STRUCT* hFirst = SkillsAddSkill(hUnit, 40);
    SkillsAddSkill(hUnit, 7);
    SkillsAddSkill(hUnit, 12);
    // Adding a known skill returns the existing node, so pointers held by a caller stay good and
    // the list does not grow.
    EXPECT_EQ(SkillsAddSkill(hUnit, 40), hFirst);
    EXPECT_EQ(SkillsGetLevel(hUnit, hFirst, 0), 2);
    EXPECT_EQ(Ids(hUnit), (std::vector<int32_t>{40, 7, 12}));
    SkillsRemoveSkill(hUnit, 7);
    EXPECT_EQ(Ids(hUnit), (std::vector<int32_t>{40, 12}));
    SkillsAddSkill(hUnit, 7);
    // The removed skill comes back at the tail, not in its old place.
    EXPECT_EQ(Ids(hUnit), (std::vector<int32_t>{40, 12, 7}));
    // The node's first word is the pointer to its skill record, not an id.
    EXPECT_EQ(SkillsGetNodeWord0(hFirst), DataTablesGetSkillStats(40));
}

TEST_F(SkillsTest, AMonsterMayGoBeyondTheMaximumLevel) {
    // The limit of MAX_SKILL_LEVEL is applied to the player in the next test but not to this
    // monster, whether its level grows one by one or is set at once.
    UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, 3);
    for (int n = 0; n < 60; ++n) {
        SkillsAddSkill(hMonster, 170);
    }
    EXPECT_EQ(SkillsGetLevel(hMonster, SkillsFindSkill(hMonster, 170), 0), 60);
    SkillsSetBaseLevel(hMonster, 170, 99, 0);
    EXPECT_EQ(SkillsGetLevel(hMonster, SkillsFindSkill(hMonster, 170), 0), 99);
}

TEST_F(SkillsDeathTest, APlayersFiftyFirstAdditionEndsTheProcess) {
    UNIT_STRUCT* hUnit = Unit();
    for (int n = 0; n < MAX_SKILL_LEVEL; ++n) {
        SkillsAddSkill(hUnit, 40);
    }
    // Exactly 50 is still allowed; the addition after it is fatal.
    EXPECT_EQ(SkillsGetLevel(hUnit, SkillsFindSkill(hUnit, 40), 0), 50);
    EXPECT_QUORL_FATAL_ASSERT(SkillsAddSkill(hUnit, 40), "Skill set beyond max level!\nPlease tell OSV!",
                              kSkillsSource);
    // The same limit holds for a level set directly, even for a skill the unit does not have yet.
    EXPECT_QUORL_FATAL_ASSERT(SkillsSetBaseLevel(hUnit, 41, 51, 0), "Skill set beyond max level!\nPlease tell OSV!",
                              kSkillsSource);
}

/* Class 7 of the data set heads its own family; class 360 heads the
 * shape shifters'. */
TEST_F(SkillsTest, ANewNodesModeComesFromTheRecordOrTheShapeShifterBase) {
    UNIT_STRUCT* hPlayer = Unit();
    UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, 7);
    UNIT_STRUCT* hShifter = Unit(UNIT_MONSTER, 360);
    // The modes expected below depend on the base id and not on the class alone, so the data is
    // checked first.
    ASSERT_EQ(MonsterGetBaseId(hMonster), 7);
    ASSERT_EQ(MonsterGetBaseId(hShifter), 360);
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(170);
    ASSERT_NE(ptRecord->nMonsterMode, 8) << "the record's mode tells from the shape shifter's";
    EXPECT_EQ(SkillsGetModeOfNode(SkillsAddSkill(hPlayer, 170)), ptRecord->nPlayerMode);
    EXPECT_EQ(SkillsGetModeOfNode(SkillsAddSkill(hMonster, 170)), ptRecord->nMonsterMode);
    EXPECT_EQ(SkillsGetModeOfNode(SkillsAddSkill(hShifter, 170)), 8);
    // A second skill gets 8 as well, which shows that the mode follows the monster's base and not
    // the skill's record.
    EXPECT_EQ(SkillsGetModeOfNode(SkillsAddSkill(hShifter, 171)), 8);
}

// A node is created for a bonus above 0 alone. The zero and the -2 leave the list untouched, so
// taking a bonus away cannot litter it with empty nodes.
TEST_F(SkillsTest, TheBonusLevelOfASkillTheUnitLacksCreatesItAtBaseZero) {
    UNIT_STRUCT* hUnit = Unit();
    SkillsSetBonusLevel(hUnit, 50, 0);
    SkillsChangeBonusLevel(hUnit, 50, -2);
    EXPECT_EQ(SkillsFindSkill(hUnit, 50), nullptr);
    SkillsSetBonusLevel(hUnit, 50, 3);
    SKILL_STRUCT* hSkill = SkillsFindSkill(hUnit, 50);
    ASSERT_NE(hSkill, nullptr);
    // The base level stays 0 while the bonus is 3, so the effective level of 3 comes wholly from
    // the bonus. Having a node does not mean that a level was spent on the skill.
    EXPECT_EQ(SkillsGetLevel(hUnit, hSkill, 0), 0);
    EXPECT_EQ(SkillsGetBonusLevel(hUnit, 50), 3);
    EXPECT_EQ(SkillsGetEffectiveLevel(hUnit, 50), 3);
    SkillsChangeBonusLevel(hUnit, 51, 2);
    EXPECT_EQ(SkillsGetLevel(hUnit, SkillsFindSkill(hUnit, 51), 0), 0);
    EXPECT_EQ(SkillsGetBonusLevel(hUnit, 51), 2);
    // Reading the bonus of a skill without a node gives 0 and is not an error.
    EXPECT_EQ(SkillsGetBonusLevel(hUnit, 52), 0);
}

TEST_F(SkillsTest, StatesFiftyOneAndOneThirtyFourAddThreeLevels) {
    UNIT_STRUCT* hUnit = Unit();
    SkillsSetBaseLevel(hUnit, 40, 4, 0);
    SkillsSetBonusLevel(hUnit, 40, 2);
    // The two states add up independently: 1 for state 51, 2 for state 134, 3 for both.
    const struct {
        int32_t b51, b134, nBonus;
    } kCases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}};
    for (const auto& c : kCases) {
        StatesSetState(hUnit, 51, c.b51);
        StatesSetState(hUnit, 134, c.b134);
        EXPECT_EQ(SkillsGetBonusFromStates(hUnit), c.nBonus);
        // 6 is base 4 + bonus 2.
        EXPECT_EQ(SkillsGetEffectiveLevel(hUnit, 40), 6 + c.nBonus);
        // The last argument of SkillsGetLevel chooses: 1 counts bonus and states, 0 gives the bare
        // base level, which remains 4 throughout.
        EXPECT_EQ(SkillsGetLevel(hUnit, SkillsFindSkill(hUnit, 40), 1), 6 + c.nBonus);
        EXPECT_EQ(SkillsGetLevel(hUnit, SkillsFindSkill(hUnit, 40), 0), 4);
    }
    // Both states are still on from the last case, yet a skill the unit lacks stays at 0: the
    // states raise what is there and grant nothing.
    EXPECT_EQ(SkillsGetEffectiveLevel(hUnit, 41), 0);
    EXPECT_EQ(SkillsGetEffectiveLevel(nullptr, 40), 0);
    EXPECT_EQ(SkillsGetLevel(hUnit, nullptr, 1), 0);
}

TEST_F(SkillsTest, DefaultSkillsByClassAndTheirSelections) {
    // Ids in list order. Seven are common to these classes; class 2 has one more at the end and
    // class 4 two more.
    const struct {
        int32_t nClass;
        std::vector<int32_t> anIds;
    } kCases[] = {
        {0, {0, 1, 2, 217, 218, 219, 220}},
        {1, {0, 1, 2, 217, 218, 219, 220}},
        {2, {0, 1, 2, 217, 218, 219, 220, 3}},
        {4, {0, 1, 2, 217, 218, 219, 220, 4, 5}},
    };
    for (const auto& c : kCases) {
        UNIT_STRUCT* hUnit = Unit(UNIT_PLAYER, c.nClass);
        SkillsGiveDefaultSkills(hUnit);
        EXPECT_EQ(Ids(hUnit), c.anIds) << c.nClass;
        EXPECT_EQ(UnitGetFirstSelectedSkill(hUnit), SkillsFindSkill(hUnit, 0));
        EXPECT_EQ(UnitGetSecondSelectedSkill(hUnit), SkillsFindSkill(hUnit, 0));
        /* a second call adds nothing */
        SkillsGiveDefaultSkills(hUnit);
        EXPECT_EQ(Ids(hUnit), c.anIds);
    }
    /* no unit-type test: a monster of class 4 gets them too */
    UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, 4);
    SkillsGiveDefaultSkills(hMonster);
    // 7 common skills + 2 for class 4 = 9.
    EXPECT_EQ(Ids(hMonster).size(), 9u);
}

// The unit holds raw node pointers for its two selections and its current skill, so removal has to
// clear or redirect them before the node is gone.
TEST_F(SkillsTest, SelectionsMoveToSkillZeroAndNeverStayOnAFreedNode) {
    UNIT_STRUCT* hUnit = Unit();
    SkillsGiveDefaultSkills(hUnit);
    SkillsAddSkill(hUnit, 40);
    SkillsAddSkill(hUnit, 41);
    SkillsSetSelectedSkill1(hUnit, 40);
    SkillsSetSelectedSkill2(hUnit, 41);
    /* a skill the unit lacks leaves the selection */
    SkillsSetSelectedSkill2(hUnit, 42);
    EXPECT_EQ(UnitGetFirstSelectedSkill(hUnit), SkillsFindSkill(hUnit, 40));
    EXPECT_EQ(UnitGetSecondSelectedSkill(hUnit), SkillsFindSkill(hUnit, 41));
    UnitSetCurrentSkill(hUnit, SkillsFindSkill(hUnit, 41));
    // The two ways of removing a node, by lowering it from level 1 and by setting level 0 with the
    // remove flag, must both mend the pointers.
    SkillsRemoveSkill(hUnit, 40);
    SkillsSetBaseLevel(hUnit, 41, 0, 1);
    EXPECT_EQ(UnitGetFirstSelectedSkill(hUnit), SkillsFindSkill(hUnit, 0));
    EXPECT_EQ(UnitGetSecondSelectedSkill(hUnit), SkillsFindSkill(hUnit, 0));
    // The current skill becomes null instead of falling back to skill 0 as the selections do.
    EXPECT_EQ(UnitGetCurrentSkill(hUnit), nullptr);
    UnitSetCurrentSkill(hUnit, SkillsFindSkill(hUnit, 0));
    // With skill 0 itself removed there is nothing to fall back to, so the selections end as null
    // too.
    SkillsSetBaseLevel(hUnit, 0, 0, 1);
    EXPECT_EQ(UnitGetFirstSelectedSkill(hUnit), nullptr);
    EXPECT_EQ(UnitGetSecondSelectedSkill(hUnit), nullptr);
    EXPECT_EQ(UnitGetCurrentSkill(hUnit), nullptr);
    EXPECT_EQ(SkillsFindSkill(hUnit, 0), nullptr);
}

// Skill 23 has a passive, so this also makes sure that neither call touches state 67 on a unit
// without the skill.
TEST_F(SkillsTest, RemovingASkillTheUnitLacksUnlinksNothing) {
    UNIT_STRUCT* hUnit = Unit();
    SkillsGiveDefaultSkills(hUnit);
    const std::vector<int32_t> anBefore = Ids(hUnit);
    SkillsRemoveSkill(hUnit, 23);
    SkillsSetBaseLevel(hUnit, 23, 0, 1);
    EXPECT_EQ(Ids(hUnit), anBefore);
    EXPECT_FALSE(StatesTestState(hUnit, 67));
}

TEST_F(SkillsTest, SettingBaseLevelZeroWithoutRemovingKeepsTheNode) {
    UNIT_STRUCT* hUnit = Unit();
    SkillsSetBaseLevel(hUnit, 23, 3, 0);
    SkillsSetBaseLevel(hUnit, 23, 0, 0);
    ASSERT_NE(SkillsFindSkill(hUnit, 23), nullptr);
    EXPECT_EQ(SkillsGetEffectiveLevel(hUnit, 23), 0);
    // The node stays at level 0, but its stat list is freed just as if the skill had been removed.
    EXPECT_EQ(StatsFindListById(hUnit, 67), nullptr);
}

// A player's number comes from the skill record. A monster's comes from its row in the monster
// table: the slot holding the skill gives the index into SkillSeq.
TEST_F(SkillsTest, SequenceNumbersOfPlayersAndMonsters) {
    UNIT_STRUCT* hPlayer = Unit();
    for (int32_t nSkillId : {0, 6, 7, 36}) {
        EXPECT_EQ(SkillsGetSeqNum(hPlayer, SkillsAddSkill(hPlayer, nSkillId)),
                  DataTablesGetSkillStats(nSkillId)->bSeqNum);
    }
    /* class 361 of the data set: Skill1 179 of sequence 21, Skill2 206 of 7 */
    UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, 361);
    const MONSTER_INIT_STATS_STRUCT* ptRow = DataTablesGetMonsterInitStats(361);
    ASSERT_EQ(ptRow->Skill[0], 179);
    ASSERT_EQ(ptRow->Skill[1], 206);
    ASSERT_EQ(ptRow->SkillSeq[0], 21);
    ASSERT_EQ(ptRow->SkillSeq[1], 7);
    // The second slot's skill is added first, so the node's place in the unit's list cannot be
    // mistaken for the slot.
    EXPECT_EQ(SkillsGetSeqNum(hMonster, SkillsAddSkill(hMonster, 206)), 7) << "the second slot's";
    EXPECT_EQ(SkillsGetSeqNum(hMonster, SkillsAddSkill(hMonster, 179)), 21);
    // 199 is neither of the two skills checked above and still answers 0, whereas a skill such as
    // 170 that is missing from the row is fatal.
    EXPECT_EQ(SkillsGetSeqNum(hMonster, SkillsAddSkill(hMonster, 199)), 0) << "skill 199 plays none";
    /* the sequence lookups reach it through their parts table */
    UnitSetCurrentSkill(hMonster, SkillsFindSkill(hMonster, 206));
}

// Client and server units have separate pools and nodes and share just the class and the unit id.
// Equal seeds must therefore come from the calculation alone.
TEST_F(SkillsTest, ReseedingTwiceWithOneKeyStepsBySevenAndClientAndServerAgree) {
    UNIT_STRUCT* hServer = Unit(UNIT_MONSTER, 3, 0x44);
    UNIT_STRUCT* hClient = Unit(UNIT_MONSTER, 3, 0x44, m_tClientPool.Get());
    for (UNIT_STRUCT* hUnit : {hServer, hClient}) {
        SkillsAddSkill(hUnit, 170);
        SkillsReseedUnit(hUnit, 1, 170);
    }
    // 65536 + 68 = 65604, with the unit id in the low part.
    const uint32_t dwKey = (1u << 16) + 0x44;
    SKILL_STRUCT* hSkill = SkillsFindSkill(hServer, 170);
    EXPECT_EQ(SkillsGetSeedKey(hSkill), dwKey);
    EXPECT_EQ(SkillsGetSeed(hSkill), dwKey);
    EXPECT_EQ(hServer->tSeed.dwLow, dwKey);
    // Reseeding fills both halves of the unit's seed; the high one starts at 666.
    EXPECT_EQ(hServer->tSeed.dwHigh, 666u);
    for (UNIT_STRUCT* hUnit : {hServer, hClient}) {
        SkillsReseedUnit(hUnit, 1, 170);
    }
    // The stored key matches, so the node's seed moves on by 7, from 65604 to 65611. Without the
    // step, repeated uses of one skill would repeat the same random numbers.
    EXPECT_EQ(SkillsGetSeed(hSkill), dwKey + 7);
    EXPECT_EQ(hServer->tSeed.dwLow, dwKey + 7);
    EXPECT_EQ(hClient->tSeed.dwLow, hServer->tSeed.dwLow);
    EXPECT_EQ(hClient->tSeed.dwHigh, hServer->tSeed.dwHigh);
    /* another key starts over */
    hServer->dwUnitId = 0x45;
    SkillsReseedUnit(hServer, 1, 170);
    // The new id makes the key 65605. It differs from the stored one, so the seed is that key
    // itself, without the 7 from before.
    EXPECT_EQ(SkillsGetSeed(hSkill), dwKey + 1);
}

// With 0 as the second argument the seed comes from the path's target and not from the unit id.
// For a target of (100, 30) the formula gives 100 + 3 * 30 = 190.
TEST_F(SkillsTest, ReseedingFromThePathTarget) {
    UNIT_STRUCT* hUnit = Unit();
    PATH_STRUCT tPath{};
    tPath.tTargetCoord.wX = 100;
    tPath.tTargetCoord.wY = 30;
    hUnit->hPath = &tPath;
    SkillsAddSkill(hUnit, 40);
    SkillsReseedUnit(hUnit, 0, 40);
    EXPECT_EQ(SkillsGetSeed(SkillsFindSkill(hUnit, 40)), static_cast<uint32_t>(PathGetTargetX(&tPath) + 3 * PathGetTargetY(&tPath)));
    // tPath ends with this function while the unit lives until TearDown, so the pointer must not
    // be left behind.
    hUnit->hPath = nullptr;
}

// Distinct numbers go into the fields, so that an accessor reading its neighbour's field would be
// caught.
TEST_F(SkillsTest, NodeFieldsAndInfoValue) {
    UNIT_STRUCT* hUnit = Unit();
    SKILL_STRUCT* hSkill = SkillsAddSkill(hUnit, 40);
    SkillsSetValueA(hSkill, 11);
    SkillsSetValueB(hSkill, 12);
    SkillsSetValueC(hSkill, 13);
    SkillsSetValueD(hSkill, 14);
    SkillsSetSeedKey(hSkill, 15);
    SkillsSetSeed(hSkill, 16);
    SkillsSetFlags(hSkill, 0x21);
    SkillsSetCount(hSkill, 3);
    SkillsSetMode(hSkill, 9);
    EXPECT_EQ(SkillsGetValueA(hSkill), 11u);
    EXPECT_EQ(SkillsGetValueB(hSkill), 12u);
    EXPECT_EQ(SkillsGetValueC(hSkill), 13u);
    EXPECT_EQ(SkillsGetValueD(hSkill), 14u);
    EXPECT_EQ(SkillsGetSeedKey(hSkill), 15u);
    EXPECT_EQ(SkillsGetSeed(hSkill), 16u);
    EXPECT_EQ(SkillsGetCount(hSkill), 3);
    EXPECT_EQ(SkillsGetMode(hUnit, hSkill), 9);
    // Resetting is partial: A and B go to 0, C keeps its 13, and of the flags 0x21 bit 0x20 is
    // cleared while 0x01 stays.
    SkillsResetValues(hSkill);
    EXPECT_EQ(SkillsGetValueA(hSkill), 0u);
    EXPECT_EQ(SkillsGetValueB(hSkill), 0u);
    EXPECT_EQ(SkillsGetValueC(hSkill), 13u);
    EXPECT_EQ(SkillsGetFlags(hSkill), 0x01u);
    // These three readers accept a null node and give 0. Others, such as SkillsGetCount, stop the
    // process; FatalTexts lists them.
    EXPECT_EQ(SkillsGetFlags(nullptr), 0u);
    EXPECT_EQ(SkillsGetMode(hUnit, nullptr), 0);
    EXPECT_EQ(SkillsGetRange(nullptr), 0);
    EXPECT_EQ(SkillsGetRange(hSkill), DataTablesGetSkillStats(40)->nRangeClass);
    EXPECT_EQ(SkillsGetRecordByte126(SkillsAddSkill(hUnit, 45)), DataTablesGetSkillStats(45)->bShiver);
    // The swap returns the value that was there before: 0 at first, then the 5.
    EXPECT_EQ(SkillsSwapInfoValue(hUnit, 5), 0u);
    EXPECT_EQ(SkillsSwapInfoValue(hUnit, 6), 5u);
    EXPECT_EQ(SkillsGetInfoValue(hUnit), 6u);
    UNIT_STRUCT tBare{};
    // A unit without skill information has nowhere to keep the value, so the swap gives 0 and the
    // 5 is not stored.
    EXPECT_EQ(SkillsSwapInfoValue(&tBare, 5), 0u);
    EXPECT_EQ(SkillsGetInfoValue(&tBare), 0u);
}

TEST_F(SkillsTest, RecordColumnsBySkillId) {
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(61);
    EXPECT_EQ(SkillsGetReqLevel(61), ptRecord->bReqLevel);
    EXPECT_EQ(SkillsGetHitShift(61), ptRecord->bHitShift);
    int32_t (*const apfnParams[])(int32_t) = {SkillsGetParam1, SkillsGetParam2, SkillsGetParam3,
                                              SkillsGetParam4, SkillsGetParam5, SkillsGetParam6};
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(apfnParams[n](61), ptRecord->nParam[n]);
        EXPECT_EQ(apfnParams[n](-1), 0);
        // The count is the first id past the end of the table, and gives 0 just as -1 does.
        EXPECT_EQ(apfnParams[n](DataTablesGetSkillsCount()), 0);
    }
    EXPECT_EQ(SkillsGetReqLevel(-1), 0);
    EXPECT_STREQ(SkillsGetCharClass(61), ptRecord->szCharClass);
    EXPECT_STREQ(SkillsGetCharClass(199), "all");
}

TEST_F(SkillsTest, EffectiveRangeKeepsEveryClassButBoth) {
    UNIT_STRUCT* hUnit = Unit();
    for (int32_t nSkillId = 6; nSkillId < 40; ++nSkillId) {
        SKILL_STRUCT* hSkill = SkillsAddSkill(hUnit, nSkillId);
        // Class 3 is the one class whose effective range may differ from the record's, so its
        // skills are passed over and nothing is claimed about them.
        if (DataTablesGetSkillStats(nSkillId)->nRangeClass != 3) {
            EXPECT_EQ(SkillsGetEffectiveRange(hUnit, hSkill), DataTablesGetSkillStats(nSkillId)->nRangeClass);
        }
    }
    EXPECT_EQ(SkillsGetEffectiveRange(hUnit, nullptr), 0);
}

TEST_F(SkillsTest, FreeingTheInfoLeavesNoBlock) {
    UNIT_STRUCT* hUnit = Unit();
    SkillsGiveDefaultSkills(hUnit);
    // Covers passives with and without stat lists, so that the lists as well as the nodes have to
    // be given back.
    for (int32_t nSkillId : {23, 33, 141, 145, 148, 153, 9}) {
        SkillsSetBaseLevel(hUnit, nSkillId, 2, 0);
    }
    SkillsRemoveSkill(hUnit, 141);
    SkillsFreeInfo(hUnit);
    EXPECT_EQ(hUnit->ptInfo, nullptr);
    // Freeing twice must do no harm: TearDown frees this unit's information once more.
    SkillsFreeInfo(hUnit);
    // The stats record comes from the same pool, so it has to go before the blocks are counted.
    StatsDetachFromUnit(hUnit);
    EXPECT_EQ(m_tPool.LiveBlocks(), 0u);
}

TEST_F(SkillsTest, UnitForwardersReachTheSkillInformation) {
    UNIT_STRUCT* hUnit = Unit(UNIT_PLAYER, 0);
    PLRINFO_STRUCT tPlrInfo{};
    // The saved selections are kept in the player information, so the unit needs one before the
    // save calls.
    hUnit->uTypeData.ptPlrInfo = &tPlrInfo;
    SkillsGiveDefaultSkills(hUnit);
    SkillsAddSkill(hUnit, 40);
    SkillsSetSelectedSkill2(hUnit, 40);
    EXPECT_EQ(UnitGetFirstSkill(hUnit), SkillsFindSkill(hUnit, 0));
    EXPECT_EQ(UnitFindSkill(hUnit, 40), SkillsFindSkill(hUnit, 40));
    EXPECT_EQ(UnitFindSkill(hUnit, 41), nullptr);
    UnitSaveFirstSelectedSkill(hUnit);
    UnitSaveSecondSelectedSkill(hUnit);
    // What is saved is the skill id, not the node: 0 from the default selection and 40 from the
    // second.
    EXPECT_EQ(UnitGetSavedFirstSkill(hUnit), 0);
    EXPECT_EQ(UnitGetSavedSecondSkill(hUnit), 40);
    // tPlrInfo is a local, so the unit must let go of it before it goes out of scope.
    hUnit->uTypeData.ptPlrInfo = nullptr;
}

TEST_F(SkillsDeathTest, FatalTexts) {
    UNIT_STRUCT* hUnit = Unit();
    // Zeroed, so its ptInfo is null, which is what the first group of checks needs.
    UNIT_STRUCT tBare{};
    tBare.eType = UNIT_PLAYER;
    EXPECT_QUORL_FATAL_ASSERT(SkillsFindSkill(&tBare, 0), "ptInfo", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetEffectiveLevel(&tBare, 0), "ptInfo", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetFirstSkill(nullptr), "ptInfo", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsGiveDefaultSkills(&tBare), "ptInfo", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsSetBonusLevel(&tBare, 0, 1), "ptInfo", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsReapplyPassives(&tBare), "ptInfo", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsReseedUnit(&tBare, 1, 0), "ptInfo", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetNextSkill(nullptr), "ptSkill", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetNodeWord0(nullptr), "ptSkill", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsSetValueA(nullptr, 0), "ptSkill", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetCount(nullptr), "ptSkill", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetSeqNum(hUnit, nullptr), "ptSkill", kSkillsSource);
    // hUnit has its information but not skill 40, so the check that fails is the one on the node.
    EXPECT_QUORL_FATAL_ASSERT(SkillsReseedUnit(hUnit, 1, 40), "ptSkill", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetCharClass(-1), "ptSkill", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetSkillId(nullptr), "hSkill", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsSetSelectedSkill1(hUnit, -1), "ptTable", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsSetSelectedSkill2(hUnit, 100000), "ptTable", kSkillsSource);
    EXPECT_QUORL_FATAL_ASSERT(SkillsAddSkill(hUnit, -1), "Attempt to add a skill that doesn't exist!", kSkillsSource);
    // Level 0 without the remove flag is fatal for a skill the unit lacks; with the flag the same
    // request does nothing.
    EXPECT_QUORL_FATAL_ASSERT(SkillsSetBaseLevel(hUnit, 40, 0, 0), "Unit doesn't have the skill!", kSkillsSource);
    // Sequence numbers are defined for players and monsters, so an object runs into the type
    // check.
    UNIT_STRUCT* hObject = Unit(UNIT_OBJECT);
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetSeqNum(hObject, SkillsAddSkill(hObject, 40)),
                              "UnitGetType (hUnit) == UNIT_MONSTER", kSkillsSource);
    /* the data set's class 2 has no skill 170 in its row */
    UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, 2);
    // Guards the assumption about the data: if the row had skill 170, the lookup would succeed and
    // the check below would fail for a puzzling reason.
    for (int32_t nSkillId : DataTablesGetMonsterInitStats(2)->Skill) {
        ASSERT_NE(nSkillId, 170);
    }
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetSeqNum(hMonster, SkillsAddSkill(hMonster, 170)), "nI < NUM_SKILLS_PER_MONSTER",
                              kSkillsSource);
}

/* The library's own monster reads: each monster of the data set finds the
 * sequence of every skill of its row in the row's sequence column. */
TEST_F(SkillsTest, TheLibrarysMonsterReadsGiveEachRowsSkillSequences) {
    SkillsPartsSetForTesting(nullptr);
    // Compares the addresses, so a wrapper or a test's copy in the table would not pass.
    EXPECT_EQ(SkillsPartsGet()->pfnMonsterGetSkill, &DataTablesMonsterGetSkill);
    EXPECT_EQ(SkillsPartsGet()->pfnMonsterGetSkillSeq, &DataTablesMonsterGetSkillSeq);
    EXPECT_EQ(SkillsPartsGet()->pfnMonsterGetCorpseSel, &DataTablesMonsterGetCorpseSel);
    int nWithSequence = 0, nSecondSlot = 0;
    // The step of 3 visits classes 0, 3, 6 and so on.
    for (int32_t nClass = 0; nClass < NUM_MONSTERCLASS; nClass += 3) {
        const MONSTER_INIT_STATS_STRUCT* ptRow = DataTablesGetMonsterInitStats(nClass);
        UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, nClass);
        for (int32_t nI = 0; nI < NUM_SKILLS_PER_MONSTER; ++nI) {
            const int32_t nSkillId = ptRow->Skill[nI];
            // The unit's own list serves as the record of skills already checked. If both slots
            // hold one skill, the first slot's sequence is the answer and the second slot's column
            // must not be expected. Negative ids mark no skill to add, and 199 has its own rule.
            if (nSkillId < 0 || nSkillId == 199 || SkillsFindSkill(hMonster, nSkillId)) {
                continue; /* an earlier slot of the same skill answers first */
            }
            EXPECT_EQ(SkillsGetSeqNum(hMonster, SkillsAddSkill(hMonster, nSkillId)), ptRow->SkillSeq[nI])
                << "class " << nClass << ", slot " << nI;
            nWithSequence += ptRow->SkillSeq[nI] != 0;
            nSecondSlot += nI == 1;
        }
    }
    // The loop would pass without checking anything if the rows were empty. These counts prove
    // that it met real sequences and skills in the second slot.
    EXPECT_GT(nWithSequence, 0);
    EXPECT_GT(nSecondSlot, 0);
}

TEST_F(SkillsDeathTest, TheLibrarysMonsterReadsStopOutsideTheRowAndTheTable) {
    SkillsPartsSetForTesting(nullptr);
    /* a skill that is in none of the row's slots */
    int32_t nClass = 0;
    // Moves to the first class whose two slots both lack 170, instead of relying on a fixed class.
    for (const MONSTER_INIT_STATS_STRUCT* ptRow = DataTablesGetMonsterInitStats(nClass);
         ptRow->Skill[0] == 170 || ptRow->Skill[1] == 170; ptRow = DataTablesGetMonsterInitStats(++nClass)) {
    }
    UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, nClass);
    EXPECT_QUORL_FATAL_ASSERT(SkillsGetSeqNum(hMonster, SkillsAddSkill(hMonster, 170)), "nI < NUM_SKILLS_PER_MONSTER",
                              kSkillsSource);
    constexpr const char* kMonsterSource = "DATATBLS\\MonsterTbls";
    // One below the first slot and one past the last, so both ends of the range check are tried.
    for (int32_t nIndex : {-1, NUM_SKILLS_PER_MONSTER}) {
        EXPECT_QUORL_FATAL_ASSERT(DataTablesMonsterGetSkill(0, nIndex), "nI < NUM_SKILLS_PER_MONSTER", kMonsterSource);
        EXPECT_QUORL_FATAL_ASSERT(DataTablesMonsterGetSkillSeq(0, nIndex), "nI < NUM_SKILLS_PER_MONSTER",
                                  kMonsterSource);
    }
    // The same two edges for the class, where the failure is a missing row rather than a bad
    // index.
    for (int32_t nBadClass : {-1, NUM_MONSTERCLASS}) {
        EXPECT_QUORL_FATAL_ASSERT(DataTablesMonsterGetSkill(nBadClass, 0), "ptStats", kMonsterSource);
        EXPECT_QUORL_FATAL_ASSERT(DataTablesMonsterGetSkillSeq(nBadClass, 0), "ptStats", kMonsterSource);
        EXPECT_QUORL_FATAL_ASSERT(DataTablesMonsterGetCorpseSel(nBadClass), "ptStats", kMonsterSource);
    }
}

/* A test's table that leaves an entry empty stops at its first use. */
TEST_F(SkillsDeathTest, AnEmptyEntryNamesItself) {
    UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, 2);
    SKILL_STRUCT* hSkill = SkillsAddSkill(hMonster, 170);
    // A full copy, so that the one entry cleared below is the sole difference from the library's
    // table.
    SKILLS_PARTS_STRUCT tParts = *SkillsPartsGet();
    tParts.pfnMonsterGetSkill = nullptr;
    SkillsPartsSetForTesting(&tParts);
    // Class 2 has no skill 170, yet the error names the empty entry: it is met before any slot
    // could be compared.
    EXPECT_QUORL_FATAL_ERROR(SkillsGetSeqNum(hMonster, hSkill), "MonsterGetSkill is not in the library yet",
                             kSkillsSource);
    // tParts is a local, so it has to be uninstalled before the function returns; TearDown still
    // calls into the library before it restores the old table.
    SkillsPartsSetForTesting(nullptr);
}

}  // namespace

namespace {

// Callers that look functions up by number depend on these pairs, so a shifted export would hand
// them a different function. The check needs neither units nor data tables and so uses no fixture.
TEST(SkillsExports, TheSkillsAndTheUnitSkillForwardersByOrdinal) {
    const struct {
        uint32_t dwOrdinal;
        void* pfnAddress;
    } kCases[] = {
        {10315, reinterpret_cast<void*>(&UnitGetFirstSkill)},
        {10316, reinterpret_cast<void*>(&UnitGetFirstSelectedSkill)},
        {10317, reinterpret_cast<void*>(&UnitGetSecondSelectedSkill)},
        {10318, reinterpret_cast<void*>(&UnitGetCurrentSkill)},
        {10319, reinterpret_cast<void*>(&UnitSetCurrentSkill)},
        {10353, reinterpret_cast<void*>(&UnitFindSkill)},
        {10436, reinterpret_cast<void*>(&UnitSaveSecondSelectedSkill)},
        {10437, reinterpret_cast<void*>(&UnitSaveFirstSelectedSkill)},
        {10838, reinterpret_cast<void*>(&SkillsGetStateOfPassive)},
        {10845, reinterpret_cast<void*>(&SkillsAllocInfo)},
        {10851, reinterpret_cast<void*>(&SkillsAddSkill)},
        {10858, reinterpret_cast<void*>(&SkillsGetSkillId)},
        {10859, reinterpret_cast<void*>(&SkillsCanUse)},
        {10864, reinterpret_cast<void*>(&SkillsSetValueA)},
        {10875, reinterpret_cast<void*>(&SkillsGetSeedKey)},
        {10895, reinterpret_cast<void*>(&SkillsGetEffectiveLevel)},
        {10905, reinterpret_cast<void*>(&SkillsGetCount)},
        {10908, reinterpret_cast<void*>(&SkillsGetEffectiveRange)},
        {10923, reinterpret_cast<void*>(&SkillsChangeBonusLevel)},
        {10925, reinterpret_cast<void*>(&SkillsCalcDiminish)},
        {10932, reinterpret_cast<void*>(&SkillsIsClassSkill)},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(QuorlGetProcByOrdinal(c.dwOrdinal), c.pfnAddress) << c.dwOrdinal;
    }
}

}  // namespace
