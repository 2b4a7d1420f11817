/* The monster unit rules: level variants, missiles of a mode, spawn
 * offsets, summons, skill modes, kind tests, town entry and directions. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "DATATBLS/AnimTbls.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DATATBLS/MonsterTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgStructs.h"
#include "DataGen.h"
#include "Exports/Exports.h"
#include "SKILLS/Skills.h"
#include "Stats/Stats.h"
#include "Monsters/Monsters.h"
#include "Monsters/MonstersParts.h"
#include "PATH/Path.h"
#include "PATH/PathParts.h"
#include "support/TestHost.h"

namespace {

// The mount and the strings are members, so they exist before the constructor body loads the
// tables, and they go away only after the destructor body has freed them. Each test gets freshly
// loaded tables, so a changed row does not reach the next test.
class MonsterRules : public ::testing::Test {
protected:
    MonsterRules() { DataTablesLoadAll(nullptr, 0, 0); }
    ~MonsterRules() override { DataTablesFreeAll(); }
    quorltest::ScopedMount m_tMount{quorltest::GeneratedDataRoot()};
    quorltest::ScopedStrings m_tStrings;
};
using MonsterRulesDeathTest = MonsterRules;

/* A room of a level. */
struct LevelRoom {
    // Links room, DRLG room and level, the path by which a level id is found from a room. The
    // pointers lead into the object itself, so a copy would still point into the original.
    explicit LevelRoom(int32_t nLevelId) {
        tLevel.eLevelId = nLevelId;
        tDrlgRoom.ptDrlgLevel = &tLevel;
        tRoom.ptDrlgRoom = &tDrlgRoom;
    }
    DRLG_LEVEL_STRUCT tLevel{};
    DRLG_ROOM_STRUCT tDrlgRoom{};
    ROOM_STRUCT tRoom{};
};

// Apart from type and class the unit is all zero: mode 0, no path, no monster record and no
// animation data. A test fills in just what its rule reads.
UNIT_STRUCT sMonster(int32_t nClass) {
    UNIT_STRUCT tUnit{};
    tUnit.eType = UNIT_MONSTER;
    tUnit.nClass = nClass;
    return tUnit;
}

TEST_F(MonsterRules, TheBaseClassOfARunAndTheClass78Test) {
    UNIT_STRUCT tMonster = sMonster(102);
    EXPECT_EQ(MonsterGetBaseId(&tMonster), 100) << "position 2 of the run from 100";
    tMonster.nClass = 78;
    // Both the class and the second argument matter: class 78 passes with 0 and fails with 1, and
    // class 77 fails even with 0.
    EXPECT_EQ(MonsterTestClass78(&tMonster, 0), 1);
    EXPECT_EQ(MonsterTestClass78(&tMonster, 1), 0);
    tMonster.nClass = 77;
    EXPECT_EQ(MonsterTestClass78(&tMonster, 0), 0);
}

TEST_F(MonsterRules, TheLevelVariantWalksTheRunToTheLastClassThatFits) {
    LEVEL_STATS_STRUCT* ptLevel = DataTablesGetLevelStats(3);
    const LEVEL_STATS_STRUCT tSaved = *ptLevel;
    ptLevel->bMtot = 2;
    // Classes 5 and 6 lie outside the run that starts at 100, so neither can be taken directly and
    // the level number decides.
    ptLevel->nM[0] = 5;
    ptLevel->nM[1] = 6;
    LevelRoom tRoom(3);
    // The class passed in does not set where the walk begins: at level 12 both 100 and 103 give
    // 101. Levels 8 and 9 mark the edge for class 101, since 8 falls back to 100 and 9 reaches
    // 101. Level 40 stops at 102, although 103 belongs to the run as well.
    const struct {
        int nMonLvl1;
        int32_t nClass;
        int32_t nVariant;
    } atCases[] = {{12, 100, 101}, {40, 100, 102}, {2, 100, 100}, {12, 103, 101}, {9, 101, 101}, {8, 101, 100}};
    for (const auto& t : atCases) {
        ptLevel->bMonLvl[0] = static_cast<uint8_t>(t.nMonLvl1);
        EXPECT_EQ(MonsterGetLevelVariant(&tRoom.tRoom, t.nClass), t.nVariant) << t.nMonLvl1 << " " << t.nClass;
    }
    /* a level class inside the run wins, the first in column order */
    ptLevel->nM[0] = 103;
    ptLevel->nM[1] = 101;
    // The last case left the level number at 8, for which the walk would give 100. The answer 103
    // thus comes from the level's columns, and from the first of them, not from the lower class.
    EXPECT_EQ(MonsterGetLevelVariant(&tRoom.tRoom, 100), 103);
    ptLevel->bMtot = 0;
    EXPECT_EQ(MonsterGetLevelVariant(&tRoom.tRoom, 102), 102) << "no level classes: the class itself";
    *ptLevel = tSaved;
}

TEST_F(MonsterRules, AModesMissileAndTheFrameTest) {
    MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(40);
    // Two different missile numbers in two columns show which column a mode reads: mode 4 takes
    // MissA1 and mode 14 takes MissSQ.
    ptStats->MissA1 = 25;
    ptStats->MissSQ = 31;
    UNIT_STRUCT tMonster = sMonster(40);
    tMonster.eMode = 4;
    EXPECT_EQ(MonsterGetMissileForMode(&tMonster, 0), 25);
    tMonster.eMode = 14;
    EXPECT_EQ(MonsterGetMissileForMode(&tMonster, 0), 31);
    // These modes have no missile, which is reported as 0xFFFF and not as 0. The value -1 stands
    // for a mode below the range.
    for (int32_t nMode : {0, 1, 2, 3, 6, 12, 13, 15, 16, -1}) {
        tMonster.eMode = nMode;
        EXPECT_EQ(MonsterGetMissileForMode(&tMonster, 0), 0xFFFF) << nMode;
    }
    // Two events are set up: code 2 at frame 5, which can release the missile, and code 1 at frame
    // 9, which must not.
    ANIMDATA_RECORD tRecord{};
    tRecord.bEvents[5] = 2;
    tRecord.bEvents[9] = 1;
    tMonster.eMode = 4;
    tMonster.ptAnimData = &tRecord;
    tMonster.bFrameEvent = 1;
    // Frames carry 8 fractional bits, and the test looks back by one step of the rate. In the
    // first case 0x600 - 0x200 = 0x400, so frames 4 to 6 are covered and the event at 5 is found.
    // In the second case 0x700 - 0x200 = 0x500 starts exactly on the event, which then does not
    // count. In the fourth case 0x580 - 0x100 = 0x480 begins within frame 4, so frame 5 is newly
    // reached.
    const struct {
        int32_t nFrame;
        int32_t nRate;
        uint16_t wMissile;
    } atCases[] = {
        {6 << 8, 0x200, 25},            /* frames 4 to 6 pass the event */
        {7 << 8, 0x200, 0xFFFF},        /* the event at the first frame counts as none */
        {10 << 8, 0x200, 0xFFFF},       /* an event of another code */
        {(5 << 8) + 0x80, 0x100, 25},   /* 4 to 5 */
        {5 << 8, 0, 0xFFFF},            /* no frame passed */
        {1 << 8, 0x300, 0xFFFF},        /* after a wrap: starts below frame 0 */
    };
    for (const auto& t : atCases) {
        tMonster.nFrame = t.nFrame;
        tMonster.nFrameRate = t.nRate;
        EXPECT_EQ(MonsterGetMissileForMode(&tMonster, 1), t.wMissile) << t.nFrame << " " << t.nRate;
    }
    // This is the frame and rate of the first case, which gave 25, so only the cleared bFrameEvent
    // can turn the answer into 0xFFFF.
    tMonster.nFrame = 6 << 8;
    tMonster.nFrameRate = 0x200;
    tMonster.bFrameEvent = 0;
    EXPECT_EQ(MonsterGetMissileForMode(&tMonster, 1), 0xFFFF) << "no event byte";
}

TEST(MonsterRulesPlain, SpawnOffsetsAndDirections) {
    // Indexes 0 to 31 have an offset. The cases 32 and -1 lie just outside on either side and give
    // 0, 0.
    const struct {
        int32_t nIndex;
        int32_t nX;
        int32_t nY;
    } atOffsets[] = {{0, 0, -1}, {7, 1, -1}, {10, -2, -2}, {23, 1, -2}, {24, 0, -3}, {31, 3, -3}, {32, 0, 0}, {-1, 0, 0}};
    for (const auto& t : atOffsets) {
        // Starting from 9, a value that no case expects, shows that both outputs are written even
        // for an index outside the table.
        int32_t nX = 9;
        int32_t nY = 9;
        MonsterGetSpawnOffset(t.nIndex, &nX, &nY);
        EXPECT_EQ(nX, t.nX) << t.nIndex;
        EXPECT_EQ(nY, t.nY) << t.nIndex;
    }
    // Going down from 64 directions rounds to the nearest and wraps. For 16 the results fit (n +
    // 2) / 4 modulo 16: 6 gives 2, and 63 gives 16, which wraps to 0. For 8 they fit (n + 4) / 8
    // modulo 8: 59 gives 7 and 60 wraps to 0. Going up gives the middle of the sector, n * 8 + 4,
    // so 7 becomes 60, while 8 and 16 are out of range and give 0.
    const struct {
        int32_t (*pfnConvert)(int32_t);
        int32_t nIn;
        int32_t nOut;
    } atDirections[] = {{MonsterConvertDir64To16, 63, 0}, {MonsterConvertDir64To16, 6, 2}, {MonsterConvertDir64To16, 1, 0},
                        {MonsterConvertDir64To16, 2, 1},  {MonsterConvertDir64To16, 64, 0}, {MonsterConvertDir64To8, 3, 0},
                        {MonsterConvertDir64To8, 4, 1},   {MonsterConvertDir64To8, 60, 0}, {MonsterConvertDir64To8, 59, 7},
                        {MonsterConvertDir8To64, 0, 4},   {MonsterConvertDir8To64, 7, 60}, {MonsterConvertDir8To64, 8, 0},
                        {MonsterConvertDir8To64, 16, 0}};
    for (const auto& t : atDirections) {
        EXPECT_EQ(t.pfnConvert(t.nIn), t.nOut) << t.nIn;
    }
    MonsterNoOp(1, 2, 3);
}

TEST_F(MonsterRules, SummonsByBaseClass) {
    PATH_STRUCT tPath{};
    // The position is 16.16 fixed point with the fraction at one half, so the unit stands at 50.5,
    // 60.5 and the rules must work from the whole parts 50 and 60. The target is kept well away at
    // 70, 80 so that the two cannot be confused.
    tPath.tGameCoord.dwX = (50u << 16) | 0x8000u;
    tPath.tGameCoord.dwY = (60u << 16) | 0x8000u;
    tPath.tTargetCoord.wX = 70;
    tPath.tTargetCoord.wY = 80;
    // Some classes place the summon relative to the unit: 285 adds 8 to x, 206 adds 3 to y and 334
    // takes 2 from both. Classes 298 and 267 use the target position. Class 1 has no summon and
    // gets zeros, yet its count is still 1.
    const struct {
        int32_t nClass;
        int32_t nSummon;
        int32_t nX;
        int32_t nY;
        int32_t nCount;
    } atCases[] = {{285, 69, 58, 60, 8}, {284, 68, 58, 60, 8}, {206, 15, 50, 63, 1}, {321, 19, 50, 60, 1},
                   {334, 114, 48, 58, 1}, {298, 301, 70, 80, 1}, {267, 6, 70, 80, 8},  {1, 0, 0, 0, 1}};
    for (const auto& t : atCases) {
        UNIT_STRUCT tMonster = sMonster(t.nClass);
        tMonster.hPath = &tPath;
        // The outputs start at -1 so that one left unwritten shows up, also for class 1 where
        // nothing is summoned.
        int32_t nSummon = -1, nX = -1, nY = -1, nCount = -1;
        MonsterGetSummonSpawn(&tMonster, &nSummon, &nX, &nY, &nCount, 0);
        EXPECT_EQ(nSummon, t.nSummon) << t.nClass;
        EXPECT_EQ(nX, t.nX) << t.nClass;
        EXPECT_EQ(nY, t.nY) << t.nClass;
        EXPECT_EQ(nCount, t.nCount) << t.nClass;
    }
}

/* The library's skills on a monster that has each skill a rule names: the
 * modes are first set apart (-1) so that a rule that sets no mode, or the
 * wrong skill, shows. */
TEST_F(MonsterRules, SkillModesByBaseAndByClass) {
    // The ids stand in ascending order, so the modes collected below come out sorted by skill.
    constexpr int32_t kSkills[] = {170, 183, 186, 188, 192};
    const struct {
        int32_t nClass;
        std::vector<std::pair<int32_t, int32_t>> vModes; /* skill, mode; the others stay -1 */
    } atCases[] = {{242, {{186, 5}, {183, 5}, {192, 5}}}, {243, {{188, 10}}}, {131, {{183, 7}}},
                   {45, {{170, 4}}}, {312, {{183, 9}}}, {1, {}}};
    for (const auto& t : atCases) {
        // Every case has its own pool, which goes away at the end of the pass. The skills and the
        // stats must therefore be released from the unit before that.
        quorltest::ScopedPool tPool{"monster skills"};
        UNIT_STRUCT tMonster = sMonster(t.nClass);
        tMonster.hMemPool = tPool.Get();
        StatsAttachToUnit(&tMonster, 0);
        tMonster.ptInfo = SkillsAllocInfo(tPool.Get());
        for (int32_t nSkillId : kSkills) {
            SkillsSetMode(SkillsAddSkill(&tMonster, nSkillId), -1);
        }
        MonsterSetSkillModes(&tMonster);
        std::vector<std::pair<int32_t, int32_t>> vModes;
        for (int32_t nSkillId : kSkills) {
            const int32_t eMode = SkillsGetMode(&tMonster, SkillsFindSkill(&tMonster, nSkillId));
            if (eMode != -1) {
                vModes.push_back({nSkillId, eMode});
            }
        }
        auto vExpected = t.vModes;
        // The cases list skills in any order, for example 186 before 183 for class 242, so they
        // are sorted to match the order in which the modes were collected.
        std::sort(vExpected.begin(), vExpected.end());
        EXPECT_EQ(vModes, vExpected) << t.nClass;
        SkillsFreeInfo(&tMonster);
        StatsDetachFromUnit(&tMonster);
    }
}

TEST_F(MonsterRulesDeathTest, SkillModesReachTheLibrarysSkills) {
    // The monster code reaches the skill functions through a table of pointers. These checks show
    // that the table leads to the real functions, without which the skill mode test would prove
    // nothing about them.
    EXPECT_EQ(MonstersPartsGet()->pfnSkillsFindSkill, &SkillsFindSkill);
    EXPECT_EQ(MonstersPartsGet()->pfnSkillsSetMode, &SkillsSetMode);
    UNIT_STRUCT tOther = sMonster(1);
    // The first class number past the table has no row, so the assertion on ptStats must stop the
    // call before the row is read.
    tOther.nClass = NUM_MONSTERCLASS;
    EXPECT_QUORL_FATAL_ASSERT(MonsterIsBoss(&tOther), "ptStats", "Monsters\\MONSTERS");
}

TEST_F(MonsterRules, KindTestsAndTown) {
    MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(50);
    // Either undead column is enough. With the first at 0 and the second at 3 the answer is still
    // 1, so it is a plain yes or no and not the column's value.
    ptStats->eLUndead = 0;
    ptStats->eHUndead = 3;
    ptStats->eDemon = 1;
    ptStats->eBoss = 1;
    UNIT_STRUCT tMonster = sMonster(50);
    EXPECT_EQ(MonsterIsUndead(&tMonster), 1);
    EXPECT_EQ(MonsterIsDemon(&tMonster), 1);
    EXPECT_EQ(MonsterIsBoss(&tMonster), 1);
    EXPECT_EQ(MonsterTestBoss(nullptr, &tMonster), 1);
    // A row passed in takes precedence over the unit's own class: row 51 decides here although the
    // unit is of class 50. With a null row, as above, the unit's class is looked up.
    EXPECT_EQ(MonsterTestBoss(DataTablesGetMonsterInitStats(51), &tMonster), DataTablesGetMonsterInitStats(51)->eBoss);
    ptStats->eHUndead = 0;
    EXPECT_EQ(MonsterIsUndead(&tMonster), 0);
    // Row 50 still says demon and boss, so the zeros for this player come from the unit type and
    // not from the table.
    UNIT_STRUCT tPlayer{};
    tPlayer.eType = UNIT_PLAYER;
    tPlayer.nClass = 50;
    EXPECT_EQ(MonsterIsUndead(&tPlayer), 0);
    EXPECT_EQ(MonsterIsDemon(&tPlayer), 0);
    EXPECT_EQ(MonsterTestBoss(nullptr, &tPlayer), 0);
    EXPECT_EQ(MonsterIsInDeathMode(&tPlayer), 0);
    EXPECT_EQ(MonsterCanEnterTown(&tPlayer), 0);
    // Modes 0 and 12 both count as death modes, while mode 1 below does not.
    for (int32_t nMode : {0, 12}) {
        tMonster.eMode = nMode;
        EXPECT_EQ(MonsterIsInDeathMode(&tMonster), 1);
    }
    tMonster.eMode = 1;
    EXPECT_EQ(MonsterIsInDeathMode(&tMonster), 0);
    /* an NPC may enter town; otherwise, with a stat-172 list that does not
     * give 0 (without a list it gives 2), the class's InTown decides */
    ptStats->IsNPC = 1;
    ptStats->InTown = 0;
    EXPECT_EQ(MonsterCanEnterTown(&tMonster), 1);
    ptStats->IsNPC = 0;
    EXPECT_EQ(MonsterCanEnterTown(&tMonster), 0);
    ptStats->InTown = 1;
    EXPECT_EQ(MonsterCanEnterTown(&tMonster), 1);
    // The path code calls the town rule through its own table of pointers, which has to lead to
    // this same function.
    EXPECT_EQ(PathPartsGet()->pfnMonsterCanEnterTown, &MonsterCanEnterTown);
    EXPECT_EQ(MonsterGetLightRadius(&tMonster), 0) << "no monster record";
    EXPECT_EQ(MonsterGetLightRadius(&tPlayer), 0);
}

TEST_F(MonsterRules, TheLightRadiusIsTheLargestOfTheComponentItems) {
    /* class 0's right hand: ssd scm flc lsd wsd clm gsd ...; the data set's
     * flc gives 3, gsd 5, lsd 2; armour codes and special codes give none */
    MONSTERDATA_STRUCT tRecord{};
    UNIT_STRUCT tMonster = sMonster(0);
    tMonster.uTypeData.ptMonsterData = &tRecord;
    // The first number is the variation chosen for the right hand, an index into the list above: 2
    // picks flc with radius 3, 6 picks gsd with 5 and 3 picks lsd with 2. Variation 0 is ssd, an
    // item that gives no light.
    const struct {
        uint8_t bRightHand;
        int32_t nRadius;
    } atCases[] = {{0, 0}, {2, 3}, {6, 5}, {3, 2}, {9, 0}};
    for (const auto& t : atCases) {
        // Component 5 is the right hand. The two other components set here stay the same in every
        // pass, so a change in the radius can come only from this one.
        tRecord.bComponents[5] = t.bRightHand;
        tRecord.bComponents[0] = 6; /* "hvy " is skipped */
        tRecord.bComponents[8] = 3; /* "s04 " names no item */
        EXPECT_EQ(MonsterGetLightRadius(&tMonster), t.nRadius) << int(t.bRightHand);
    }
    /* class 170's left hand "lsd " */
    UNIT_STRUCT tOther = sMonster(170);
    MONSTERDATA_STRUCT tOtherRecord{};
    tOther.uTypeData.ptMonsterData = &tOtherRecord;
    // The zeroed record picks variation 0 of each component, and for this class that includes the
    // lsd with its radius of 2.
    EXPECT_EQ(MonsterGetLightRadius(&tOther), 2);
}

TEST_F(MonsterRules, BaseClasses0And170TakeTheReplacementListsInTheActWithIndex1) {
    int32_t nAct1Level = 0;
    int32_t nAct0Level = 0;
    // Acts count from 0 here. The search keeps the first level found in act 0 and in act 1, so the
    // test does not depend on fixed level numbers.
    for (int32_t nLevelId = 1; nLevelId < 109; ++nLevelId) {
        if (!nAct1Level && DrlgGetActFromLevelId(nLevelId) == 1) {
            nAct1Level = nLevelId;
        }
        if (!nAct0Level && DrlgGetActFromLevelId(nLevelId) == 0) {
            nAct0Level = nLevelId;
        }
    }
    ASSERT_NE(nAct1Level, 0);
    LevelRoom tRoom1(nAct1Level);
    LevelRoom tRoom0(nAct0Level);
    PATH_STRUCT tPath{};
    UNIT_STRUCT tMonster = sMonster(0);
    tMonster.hPath = &tPath;
    // Copies the four characters in memory order, the form in which a token is kept, so a code is
    // compared as one number. Shorter codes need their trailing space.
    auto fnCode = [](const char* sz) {
        uint32_t dw = 0;
        std::memcpy(&dw, sz, 4);
        return dw;
    };
    // The act comes from the room on the unit's path. Swapping that room is all it takes to change
    // the lists: component 0 goes from "lit " to "med " and component 5 from "ssd " to "axe ".
    tPath.hRoom = &tRoom0.tRoom;
    EXPECT_EQ(MonsterGetComponentToken(&tMonster, 0, 0), fnCode("lit "));
    EXPECT_EQ(MonsterGetComponentToken(&tMonster, 5, 0), fnCode("ssd "));
    tPath.hRoom = &tRoom1.tRoom;
    EXPECT_EQ(MonsterGetComponentToken(&tMonster, 0, 0), fnCode("med "));
    EXPECT_EQ(MonsterGetComponentToken(&tMonster, 5, 0), fnCode("axe "));
    EXPECT_EQ(MonsterGetComponentToken(&tMonster, 3, 0), 0u) << "no replacement list: none";
    EXPECT_EQ(MonsterGetClassComponentToken(0, 0, 0), fnCode("lit ")) << "by class: no replacement";
    // The unit still stands in the act 1 room, so class 170 gets its replacement for component 6
    // here.
    tMonster.nClass = 170;
    EXPECT_EQ(MonsterGetComponentToken(&tMonster, 6, 0), fnCode("2hs "));
}

// The ordinals are part of the library's interface, so callers that import by number depend on
// each one leading to the same function. Ordinal 10939 is checked in MonstersTest.cpp together
// with the ordinals from 10949 on.
TEST(MonsterRulesExports, ByTheirOrdinals) {
    const struct {
        uint32_t dwOrdinal;
        void* pfnAddress;
    } atCases[] = {
        {10933, reinterpret_cast<void*>(&MonsterGetMissileForMode)},
        {10934, reinterpret_cast<void*>(&MonsterGetLightRadius)},
        {10935, reinterpret_cast<void*>(&MonsterConvertDir64To16)},
        {10936, reinterpret_cast<void*>(&MonsterConvertDir64To8)},
        {10937, reinterpret_cast<void*>(&MonsterConvertDir8To64)},
        {10938, reinterpret_cast<void*>(&MonsterGetSpawnOffset)},
        {10940, reinterpret_cast<void*>(&MonsterTestClass78)},
        {10941, reinterpret_cast<void*>(&MonsterIsDemon)},
        {10942, reinterpret_cast<void*>(&MonsterIsUndead)},
        {10943, reinterpret_cast<void*>(&MonsterTestBoss)},
        {10944, reinterpret_cast<void*>(&MonsterGetSummonSpawn)},
        {10945, reinterpret_cast<void*>(&MonsterSetSkillModes)},
        {10946, reinterpret_cast<void*>(&MonsterGetLevelVariant)},
        {10947, reinterpret_cast<void*>(&MonsterIsInDeathMode)},
        {10948, reinterpret_cast<void*>(&MonsterIsBoss)},
        {11108, reinterpret_cast<void*>(&MonsterNoOp)},
    };
    for (const auto& t : atCases) {
        EXPECT_EQ(QuorlGetProcByOrdinal(t.dwOrdinal), t.pfnAddress) << t.dwOrdinal;
    }
}

}  // namespace
