/* Modes and animation: starting each unit type's mode, the frame-rate rules,
 * the tick's advance with its events and wraps, skill sequences, the start
 * frame and the moving modes. The data set gives the tokens, classes,
 * animation records, objects, missiles, skills, weapons and monster
 * classes, which the library's own skill, weapon, monster and composite
 * reads take; only the weapon-stats swap comes from the parts table the
 * tests fill. */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "COMPOSIT/CompositParts.h"
#include "DATATBLS/AnimTbls.h"
#include "DATATBLS/CharTbls.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/DataTblsParts.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/MissileTbls.h"
#include "DATATBLS/MonsterTbls.h"
#include "DATATBLS/ObjTbls.h"
#include "Exports/Exports.h"
#include "INVENTORY/Inventory.h"
#include "ITEMS/ItemRules.h"
#include "ITEMS/Items.h"
#include "PATH/Path.h"
#include "PATH/PathParts.h"
#include "RANDOM/Random.h"
#include "SKILLS/Skills.h"
#include "Stats/States.h"
#include "Stats/Stats.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsFixture.h"
#include "UNITS/UnitsParts.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

constexpr const char* kUnitsSource = "UNITS\\Units";

struct World {
    uint32_t dwSkillFlags = 0; /* the flags of the skill a new unit uses */
    std::vector<const char*> vCalls;
};
World gtWorld;

const UNITS_PARTS_STRUCT* sUnitsParts() {
    static const UNITS_PARTS_STRUCT s_tParts = [] {
        UNITS_PARTS_STRUCT t = *UnitsPartsGet();
        /* stays: these record the order of the swap around the attack rate,
         * which the stats the real ones swap in do not show */
        t.pfnUnitUseActiveWeaponStats = [](UNIT_STRUCT*) { gtWorld.vCalls.push_back("active"); };
        t.pfnUnitUsePrimaryWeaponStats = [](UNIT_STRUCT*) { gtWorld.vCalls.push_back("primary"); };
        return t;
    }();
    return &s_tParts;
}

/* Monster classes of the data set: class 0 heads its family, class 111 is
 * the second of the family of 110 (whose skill modes move), class 113 heads
 * a family whose skill modes do not, class 392 is a town person. */
constexpr int32_t kMonster = 0;
constexpr int32_t kMovingSkillsMonster = 111;
constexpr int32_t kStillSkillsMonster = 113;
constexpr int32_t kTownPerson = 392;

class UnitModes : public testing::Test {
protected:
    /* the data set, loaded once for the program */
    static void SetUpTestSuite() { quorltest::EnsureDataTables(); }
    void SetUp() override {
        gtWorld = World{};
        m_ptOldUnits = UnitsPartsSetForTesting(sUnitsParts());
        m_ptOldComposit = CompositPartsSetForTesting(nullptr);
        m_ptOldDataTbls = DataTablesPartsSetForTesting(nullptr);
    }
    void TearDown() override {
        unitstest::ReleaseUnits(m_tPool.Get(), m_tUnits, m_vInventories);
        UnitsPartsSetForTesting(m_ptOldUnits);
        CompositPartsSetForTesting(m_ptOldComposit);
        DataTablesPartsSetForTesting(m_ptOldDataTbls);
    }
    /* A unit with a stats record and the base speed stats 67, 68 and 69 of
     * 100 (as the hosts give them); a player or monster also with skill
     * information and skill 0 in use, its node flags the world's. */
    UNIT_STRUCT* Unit(uint32_t eType, int32_t nClass, bool bBaseStats = true) {
        UNIT_STRUCT& tUnit = m_tUnits.emplace_back();
        tUnit.eType = eType;
        tUnit.nClass = nClass;
        tUnit.dwUnitId = static_cast<uint32_t>(m_tUnits.size());
        tUnit.hMemPool = m_tPool.Get();
        tUnit.tSeed = SEED_STRUCT{};
        StatsAttachToUnit(&tUnit, 0);
        if (bBaseStats) {
            for (int32_t eStat : {67, 68, 69}) {
                StatsSetBaseStat(&tUnit, eStat, 100);
            }
        }
        if (eType == UNIT_PLAYER || eType == UNIT_MONSTER) {
            tUnit.ptInfo = SkillsAllocInfo(m_tPool.Get());
            SKILL_STRUCT* hSkill = SkillsAddSkill(&tUnit, 0);
            SkillsSetFlags(hSkill, gtWorld.dwSkillFlags);
            UnitSetCurrentSkill(&tUnit, hSkill);
        }
        return &tUnit;
    }
    /* The unit uses the first skill of the data set whose sequence number
     * is nSeqNum. */
    static void UseSequence(UNIT_STRUCT* hUnit, int32_t nSeqNum) {
        int32_t nSkillId = 0;
        while (DataTablesGetSkillStats(nSkillId)->bSeqNum != nSeqNum) {
            ++nSkillId;
            ASSERT_LT(nSkillId, DataTablesGetSkillsCount()) << "the data set has a skill of sequence " << nSeqNum;
        }
        UnitSetCurrentSkill(hUnit, SkillsAddSkill(hUnit, nSkillId));
    }
    /* A player of the class with an inventory, holding the item of the code
     * in location 4 (none for nullptr). */
    UNIT_STRUCT* Armed(int32_t nClass, const char* szCode) {
        UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, nClass);
        m_vInventories.push_back(InventoryCreate(m_tPool.Get(), hPlayer->dwUnitId, UNIT_PLAYER, nClass, 0));
        hPlayer->ptInventory = m_vInventories.back();
        if (szCode) {
            const uint32_t dwCode = static_cast<uint32_t>(szCode[0]) | static_cast<uint32_t>(szCode[1]) << 8 |
                                    static_cast<uint32_t>(szCode[2]) << 16 | static_cast<uint32_t>(' ') << 24;
            UNIT_STRUCT* hItem = Unit(UNIT_ITEM, DataTablesGetItemIndexByCode(dwCode), false);
            ITEMSDataInit(m_tPool.Get(), hItem);
            ITEMSDataSetBodyLocation(hItem, 4);
            InventorySetBodyLocItem(hPlayer->ptInventory, hItem, 4);
            InventoryListAdd(hPlayer->ptInventory, hItem, INVNODE_KIND_WORN);
            InventoryUpdatePrimaryOnAdd(hPlayer->ptInventory, hItem);
        }
        return hPlayer;
    }
    UNIT_STRUCT* Object(int32_t nClass) {
        UNIT_STRUCT* hObject = Unit(UNIT_OBJECT, nClass, false);
        OBJECTDATA_STRUCT& tData = m_tObjectData.emplace_back();
        tData.ptObjectStats = DataTablesGetObjectStats(nClass);
        hObject->uTypeData.ptObjectData = &tData;
        return hObject;
    }

    quorltest::ScopedPool m_tPool{"modes"};
    std::deque<UNIT_STRUCT> m_tUnits;
    std::deque<OBJECTDATA_STRUCT> m_tObjectData;
    std::deque<PATH_STRUCT> m_tPaths; /* bare paths, for the velocity a mode sets */
    std::vector<INVENTORY_STRUCT*> m_vInventories;

private:
    const UNITS_PARTS_STRUCT* m_ptOldUnits = nullptr;
    const COMPOSIT_PARTS_STRUCT* m_ptOldComposit = nullptr;
    const DATATBLS_PARTS_STRUCT* m_ptOldDataTbls = nullptr;
};

using UnitModesDeathTest = UnitModes;

/* A record of the unit's animation, to give it chosen frames and events. */
ANIMDATA_RECORD* sRecord(UNIT_STRUCT* hUnit) { return const_cast<ANIMDATA_RECORD*>(hUnit->ptAnimData); }

TEST_F(UnitModes, SetModeStartsADifferentModeAndMarksTheSameOne) {
    UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, 0);
    EXPECT_EQ(UnitSetMode(hPlayer, 1), 1);
    EXPECT_EQ(hPlayer->eMode, 1);
    EXPECT_TRUE(hPlayer->dwFlags & UNIT_FLAG_MODE_CHANGED);
    ASSERT_NE(hPlayer->ptAnimData, nullptr);
    EXPECT_STREQ(hPlayer->ptAnimData->szName, "RANUHTH");
    EXPECT_EQ(hPlayer->nFrameCount, static_cast<int32_t>(hPlayer->ptAnimData->dwFrames << 8));
    hPlayer->dwFlags = 0;
    hPlayer->nFrame = 0x300;
    EXPECT_EQ(UnitSetMode(hPlayer, 1), 0);
    EXPECT_EQ(hPlayer->nFrame, 0x300) << "not started again";
    EXPECT_TRUE(hPlayer->dwFlags & UNIT_FLAG_MODE_CHANGED);
    UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, 0);
    hMonster->eMode = 1;
    EXPECT_EQ(UnitSetMode(hMonster, 1), 0);
    EXPECT_FALSE(hMonster->dwFlags & UNIT_FLAG_MODE_CHANGED) << "a monster staying in mode 1";
}

TEST_F(UnitModes, RunningAddsAModeBoundVelocityList) {
    UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, 0);
    const CHAR_STATS_STRUCT* ptRow = DataTablesGetCharStats(0);
    const int32_t nExpected = ptRow->bRunVelocity * 100 / ptRow->bWalkVelocity - 100;
    UnitSetMode(hPlayer, 3);
    EXPECT_EQ(StatsGetStat(hPlayer, 67), 100 + nExpected) << "the base and the run list";
    UnitSetMode(hPlayer, 1);
    EXPECT_EQ(StatsGetStat(hPlayer, 67), 100) << "the mode change drops it";
}

TEST_F(UnitModes, FrameRatesByTypeAndMode) {
    struct Case {
        uint32_t eType;
        int32_t nMode;
        uint32_t dwSkillFlags;
        int32_t nExpectedPercentOfSpeed; /* -1: the base rate rules */
        int32_t nBaseRate;
        int32_t nClass = 0;
    };
    /* a monster walks at its class's walk speed */
    const int32_t nWalk = DataTablesGetMonsterInitStats(kMonster)->nWalkSpeed;
    const int32_t nTownWalk = DataTablesGetMonsterInitStats(kTownPerson)->nWalkSpeed;
    ASSERT_GT(nWalk, 1);
    ASSERT_GT(nTownWalk, 1);
    ASSERT_NE(nWalk, nTownWalk) << "the two classes tell their rows apart";
    /* every speed stat 0 but 67, 68, 69 at 100 */
    const Case atCases[] = {
        {UNIT_PLAYER, 10, 0, 100, 0},   /* cast: + 100 */
        {UNIT_PLAYER, 9, 0, 50, 0},     /* block: + 50 */
        {UNIT_PLAYER, 4, 0, 50, 0},     /* get hit: + 50 */
        {UNIT_PLAYER, 7, 0, 100, 0},    /* attack: S68 */
        {UNIT_PLAYER, 1, 0, 100, 0},    /* plain: S69 */
        {UNIT_PLAYER, 0, 0, 100, 0},    /* column E: the speed */
        {UNIT_PLAYER, 2, 0, -1, 213},   /* walking */
        {UNIT_PLAYER, 3, 0, -1, 101 * 150 / 100}, /* running: the run list adds 50 */
        {UNIT_PLAYER, 13, 0x1, -1, 213},          /* a moving skill */
        {UNIT_PLAYER, 13, 0x1001, 100, 0},        /* not moving after all: plain */
        {UNIT_MONSTER, 7, 0, 100, 0},
        {UNIT_MONSTER, 2, 0, -1, nWalk},
        {UNIT_MONSTER, 15, 0, -1, nWalk / 2}, /* running: half the walk speed */
        {UNIT_MONSTER, 8, 0, -1, nWalk},      /* skill modes 8 to 11 always move */
        /* a town person moves only walking and running */
        {UNIT_MONSTER, 2, 0, -1, nTownWalk, kTownPerson},
        {UNIT_MONSTER, 15, 0, -1, nTownWalk / 2, kTownPerson},
        {UNIT_MONSTER, 8, 0, 100, 0, kTownPerson},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(testing::Message() << "type " << t.eType << ", class " << t.nClass << ", mode " << t.nMode);
        gtWorld.dwSkillFlags = t.dwSkillFlags;
        UNIT_STRUCT* hUnit = Unit(t.eType, t.nClass);
        hUnit->eMode = t.nMode;
        UnitStartMode(hUnit);
        ASSERT_NE(hUnit->ptAnimData, nullptr);
        const uint32_t s = hUnit->ptAnimData->dwSpeed;
        if (t.nExpectedPercentOfSpeed >= 0) {
            EXPECT_EQ(hUnit->nFrameRate, static_cast<int32_t>(s * t.nExpectedPercentOfSpeed / 100));
        } else {
            EXPECT_EQ(hUnit->nFrameRate, t.nBaseRate);
        }
    }
    /* the attack rate swaps the weapon stats around itself */
    gtWorld.vCalls.clear();
    UnitSetMode(Unit(UNIT_PLAYER, 1), 7);
    EXPECT_EQ(gtWorld.vCalls, (std::vector<const char*>{"active", "primary"}));
}

TEST_F(UnitModes, WithoutBaseSpeedStatsWalkingRunsAtAQuarterAndPlainAnimationsStandStill) {
    UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, 0, false);
    UnitSetMode(hPlayer, 2);
    EXPECT_EQ(hPlayer->nFrameRate, 213 * 25 / 100);
    UnitSetMode(hPlayer, 1);
    EXPECT_EQ(hPlayer->nFrameRate, 0);
    UnitSetMode(hPlayer, 7);
    EXPECT_EQ(hPlayer->nFrameRate, static_cast<int32_t>(hPlayer->ptAnimData->dwSpeed * 15 / 100));
}

/* A moving mode sets the path's velocity from the class's row: the
 * character's walk velocity, the monster's Velocity, in 256ths at the
 * velocity percent; a town person in a skill mode leaves it as it was. */
TEST_F(UnitModes, MovingSetsThePathVelocityFromTheClassRow) {
    struct Case {
        uint32_t eType;
        int32_t nClass, nMode;
        int32_t nExpected; /* -1: untouched */
    };
    const int32_t nPlayerWalk = DataTablesGetCharStats(0)->bWalkVelocity;
    const Case atCases[] = {
        {UNIT_PLAYER, 0, 2, nPlayerWalk * 256},
        {UNIT_PLAYER, 0, 3, nPlayerWalk * 256 * 150 / 100}, /* the run list adds 50 */
        {UNIT_MONSTER, kMonster, 2, DataTablesGetMonsterInitStats(kMonster)->Velocity * 256},
        {UNIT_MONSTER, kMovingSkillsMonster, 15, DataTablesGetMonsterInitStats(kMovingSkillsMonster)->Velocity * 256},
        {UNIT_MONSTER, kTownPerson, 2, DataTablesGetMonsterInitStats(kTownPerson)->Velocity * 256},
        {UNIT_MONSTER, kTownPerson, 8, -1},
    };
    ASSERT_NE(DataTablesGetMonsterInitStats(kMonster)->Velocity, DataTablesGetMonsterInitStats(kTownPerson)->Velocity);
    for (const Case& t : atCases) {
        SCOPED_TRACE(testing::Message() << "type " << t.eType << ", class " << t.nClass << ", mode " << t.nMode);
        UNIT_STRUCT* hUnit = Unit(t.eType, t.nClass);
        PATH_STRUCT& tPath = m_tPaths.emplace_back();
        tPath.nVelocity = 7;
        hUnit->hPath = &tPath;
        UnitSetMode(hUnit, t.nMode);
        EXPECT_EQ(PathGetVelocity(&tPath), t.nExpected < 0 ? 7 : t.nExpected);
        hUnit->hPath = nullptr;
    }
}

TEST_F(UnitModes, BlockingUnderState101AddsAHundredAndIsNeverBelowOne) {
    UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, 0);
    UnitSetMode(hMonster, 6);
    const uint32_t s = hMonster->ptAnimData->dwSpeed;
    EXPECT_EQ(hMonster->nFrameRate, static_cast<int32_t>(s * 50 / 100));
    StatesSetState(hMonster, 101, 1);
    UnitUpdateFrameRate(hMonster);
    EXPECT_EQ(hMonster->nFrameRate, static_cast<int32_t>(s));
    StatesSetState(hMonster, 101, 0);
    sRecord(hMonster)->dwSpeed = 1;
    UnitUpdateFrameRate(hMonster);
    EXPECT_EQ(hMonster->nFrameRate, 1);
    sRecord(hMonster)->dwSpeed = s;
}

TEST_F(UnitModes, AdvanceScansEventsAndWraps) {
    struct Case {
        const char* szWhat;
        int32_t nFrame, nRate, nFrameCount;
        std::vector<std::pair<int, uint8_t>> vEvents;
        int32_t nFrameAfter;
        uint8_t bEvent;
    };
    const Case atCases[] = {
        {"0x100 scans only the new frame", 0x200, 0x100, 0x800, {{2, 1}, {3, 2}}, 0x300, 2},
        {"0x100 misses the old frame's event", 0x200, 0x100, 0x800, {{2, 1}}, 0x300, 0},
        {"0x80 sees the current frame again", 0x200, 0x80, 0x800, {{2, 3}}, 0x280, 3},
        {"a wrap scans to the end, then from 0", 0x600, 0x300, 0x800, {{7, 1}, {0, 4}}, 0x100, 4},
        {"several wraps: the last event met", 0x100, 0x1900, 0x800, {{5, 2}, {1, 3}}, 0x200, 3},
        {"the last event of a run", 0x000, 0x400, 0x800, {{1, 1}, {3, 2}, {4, 4}}, 0x400, 4},
    };
    UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, 2);
    UnitSetMode(hPlayer, 1);
    ANIMDATA_RECORD tSaved = *hPlayer->ptAnimData;
    for (const Case& t : atCases) {
        SCOPED_TRACE(t.szWhat);
        ANIMDATA_RECORD* ptRecord = sRecord(hPlayer);
        std::fill(std::begin(ptRecord->bEvents), std::end(ptRecord->bEvents), 0);
        for (const auto& [nFrame, bEvent] : t.vEvents) {
            ptRecord->bEvents[nFrame] = bEvent;
        }
        hPlayer->nFrame = t.nFrame;
        hPlayer->nFrameRate = t.nRate;
        hPlayer->nFrameCount = t.nFrameCount;
        UnitAdvanceAnimation(hPlayer);
        EXPECT_EQ(hPlayer->nFrame, t.nFrameAfter);
        EXPECT_EQ(hPlayer->bFrameEvent, t.bEvent);
    }
    *sRecord(hPlayer) = tSaved;
}

TEST_F(UnitModes, AnimationsOfNoFramesStandStill) {
    /* a room tile, a missile of AnimLen 0 and a zero-frame count */
    UNIT_STRUCT* hTile = Unit(UNIT_ROOMTILE, 0, false);
    hTile->nFrameRate = 0x100;
    UnitAdvanceAnimation(hTile);
    EXPECT_EQ(hTile->nFrame, 0);
    int32_t nMissile = -1;
    for (int32_t n = 0; n < NUM_MISSILE_CLASSES && nMissile < 0; ++n) {
        if (DataTablesGetMissileStats(n)->bAnimLen == 0) {
            nMissile = n;
        }
    }
    ASSERT_GE(nMissile, 0) << "the data set has a missile with AnimLen 0";
    UNIT_STRUCT* hMissile = Unit(UNIT_MISSILE, nMissile, false);
    UnitStartMode(hMissile);
    EXPECT_EQ(hMissile->nFrameCount, 0);
    EXPECT_EQ(hMissile->nFrameRate, 0x100);
    UnitAdvanceAnimation(hMissile);
    EXPECT_EQ(hMissile->nFrame, 0) << "nothing advances";
    /* a start frame at or past the end ends the wrap there */
    UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, 0);
    UnitSetMode(hPlayer, 7);
    hPlayer->nFrameCount = 0x100; /* one frame, start frame 1 */
    hPlayer->nFrame = 0;
    hPlayer->nFrameRate = 0x200;
    UnitAdvanceAnimation(hPlayer);
    EXPECT_EQ(hPlayer->nFrame, 0x100);
}

TEST_F(UnitModes, ObjectsWithOneSeedShareARateAndASynchronisedOneDrawsNothing) {
    int32_t nJitter = -1, nSync = -1;
    for (int32_t n = 0; n < 400 && (nJitter < 0 || nSync < 0); ++n) {
        const OBJECT_STATS_STRUCT* ptRow = DataTablesGetObjectStats(n);
        if (!ptRow->bSync && ptRow->nFrameDelta[0] >= 8 && nJitter < 0) {
            nJitter = n;
        }
        if (ptRow->bSync && nSync < 0) {
            nSync = n;
        }
    }
    ASSERT_GE(nJitter, 0);
    UNIT_STRUCT* hA = Object(nJitter);
    UNIT_STRUCT* hB = Object(nJitter);
    RandomInitSeed(&hA->tSeed, 77);
    RandomInitSeed(&hB->tSeed, 77);
    UnitStartMode(hA);
    UnitStartMode(hB);
    EXPECT_EQ(hA->nFrameRate, hB->nFrameRate);
    EXPECT_EQ(hA->tSeed.dwLow, hB->tSeed.dwLow);
    EXPECT_EQ(hA->nFrameCount, DataTablesGetObjectStats(nJitter)->nFrameCnt[0]);
    /* d - d/16 plus a draw below d/8 */
    const int32_t d = DataTablesGetObjectStats(nJitter)->nFrameDelta[0];
    EXPECT_GE(hA->nFrameRate, d - d / 16);
    EXPECT_LT(hA->nFrameRate, d - d / 16 + d / 8);
    ASSERT_GE(nSync, 0) << "the data set has a synchronised object";
    UNIT_STRUCT* hSync = Object(nSync);
    RandomInitSeed(&hSync->tSeed, 77);
    const SEED_STRUCT tBefore = hSync->tSeed;
    UnitStartMode(hSync);
    EXPECT_EQ(hSync->tSeed.dwLow, tBefore.dwLow) << "no draw";
    EXPECT_EQ(hSync->tSeed.dwHigh, tBefore.dwHigh);
    EXPECT_EQ(hSync->nFrameRate, DataTablesGetObjectStats(nSync)->nFrameDelta[0]);
}

TEST_F(UnitModes, StartFramesByWeaponClassIndexAndClass) {
    const int32_t anTable[8][5] = {{1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, {2, 2, 0, 0, 0}, {2, 2, 0, 0, 0},
                                   {2, 2, 0, 0, 0}, {2, 2, 0, 0, 0}, {2, 2, 0, 0, 0}, {0, 0, 0, 0, 0}};
    /* a weapon of the data set for each weapon-class index: none, bow, 1hs,
     * 1ht, stf, 2hs, 2ht, xbw */
    const char* const aszWeapons[8] = {nullptr, "sbw", "ssd", "dgr", "sst", "lax", "spr", "lxb"};
    for (int32_t i = 0; i < 8; ++i) {
        for (int32_t nClass = 0; nClass < 5; ++nClass) {
            UNIT_STRUCT* hPlayer = Armed(nClass, aszWeapons[i]);
            ASSERT_EQ(UnitGetWeaponClassIndex(hPlayer), i) << aszWeapons[i];
            for (int32_t nMode : {7, 8}) {
                hPlayer->eMode = nMode;
                EXPECT_EQ(UnitGetStartFrame(hPlayer), anTable[i][nClass]) << i << ", " << nClass;
            }
            hPlayer->eMode = 15;
            EXPECT_EQ(UnitGetStartFrame(hPlayer), 0);
            hPlayer->eMode = 1;
            EXPECT_EQ(UnitGetStartFrame(hPlayer), 0);
        }
    }
    UNIT_STRUCT tEmptyHands{};
    tEmptyHands.eMode = 7;
    EXPECT_EQ(UnitGetStartFrame(&tEmptyHands), 1) << "no inventory: index 0";
}

TEST_F(UnitModes, MoveModesByType) {
    struct Case {
        uint32_t eType;
        int32_t nMode;
        int32_t nClass;
        int32_t nMoves;
    };
    constexpr int32_t m = kMovingSkillsMonster;
    const Case atCases[] = {
        {UNIT_PLAYER, 2, 0, 1},  {UNIT_PLAYER, 3, 0, 1},  {UNIT_PLAYER, 6, 0, 1},   {UNIT_PLAYER, 1, 0, 0},
        {UNIT_PLAYER, 19, 0, 0}, {UNIT_MONSTER, 2, 0, 1}, {UNIT_MONSTER, 15, 0, 1}, {UNIT_MONSTER, 8, 0, 0},
        {UNIT_MONSTER, 8, m, 1}, {UNIT_MONSTER, 9, m, 1}, {UNIT_MONSTER, 10, m, 0}, {UNIT_MONSTER, 8, 110, 1},
        {UNIT_MONSTER, 8, kStillSkillsMonster, 0}, {UNIT_OBJECT, 2, 0, 0}, {UNIT_ITEM, 2, 0, 0},
    };
    for (const Case& t : atCases) {
        UNIT_STRUCT tUnit{};
        tUnit.eType = t.eType;
        tUnit.nClass = t.nClass;
        tUnit.eMode = t.nMode;
        EXPECT_EQ(UnitIsInMoveMode(&tUnit), t.nMoves) << t.eType << ", " << t.nClass << ", " << t.nMode;
        EXPECT_EQ(UnitGetMoveModeValue(&tUnit), t.nMoves * 3);
    }
    EXPECT_EQ(UnitIsInMoveMode(nullptr), 0);
    EXPECT_EQ(PathPartsGet()->pfnUnitIsInMoveMode, &UnitIsInMoveMode);
    EXPECT_EQ(PathPartsGet()->pfnUnitSetMode, &UnitSetMode);
}

TEST_F(UnitModes, ASkillSequenceDrivesTheUnit) {
    UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, 0); /* hand to hand: 13 frames, event at 8 */
    UseSequence(hPlayer, 7);
    UnitSetMode(hPlayer, 18);
    ASSERT_NE(hPlayer->hAnimSequence, nullptr);
    EXPECT_EQ(hPlayer->nSeqLength, 13 * 256);
    EXPECT_EQ(hPlayer->nFrameCount, 13 * 256);
    EXPECT_EQ(UnitGetAnimMode(hPlayer), 7);
    EXPECT_TRUE(hPlayer->dwFlags & UNIT_FLAG_SEQUENCE_MODE);
    for (int n = 1; n <= 8; ++n) {
        UnitAdvanceAnimation(hPlayer);
    }
    EXPECT_EQ(hPlayer->bFrameEvent, 1);
    EXPECT_EQ(hPlayer->nFrame, 8 * 256);
    EXPECT_EQ(UnitGetFrameEvent(hPlayer, 8), 1);
    /* a frame past the sequence's 13 but below MAX_FRAMES has no event */
    for (int nFrame = 13; nFrame < 144; ++nFrame) {
        ASSERT_EQ(UnitGetFrameEvent(hPlayer, nFrame), 0) << nFrame;
    }
    EXPECT_EQ(UnitIsAnimationEnding(hPlayer), 0);
    for (int n = 9; n <= 13; ++n) {
        UnitAdvanceAnimation(hPlayer);
    }
    EXPECT_EQ(hPlayer->nFrameCount, 0);
    EXPECT_EQ(UnitIsAnimationEnding(hPlayer), 1);
    EXPECT_EQ(hPlayer->nSeqPosition, 0) << "the position wraps";
    UnitSetMode(hPlayer, 1);
    EXPECT_EQ(hPlayer->hAnimSequence, nullptr);
}

TEST_F(UnitModes, FramesFixedAndWhole) {
    UNIT_STRUCT* hObject = Object(16);
    hObject->eMode = 2;
    UnitStartMode(hObject);
    int32_t nFrame = -1, nCount = -1;
    UnitGetFrame(hObject, &nFrame, &nCount);
    EXPECT_EQ(nCount, 17) << "the door's mode 2 of 17 frames";
    UnitGetFrameFixed(hObject, &nFrame, &nCount);
    EXPECT_EQ(nCount, 17 * 256);
    UnitGetFrameFixed(nullptr, &nFrame, &nCount);
    EXPECT_EQ(nFrame, 0);
    EXPECT_EQ(nCount, 0);
    UNIT_STRUCT* hItem = Unit(UNIT_ITEM, 0, false);
    hItem->eMode = 3;
    UnitStartMode(hItem);
    EXPECT_EQ(hItem->nFrame, 0x1000);
    EXPECT_EQ(hItem->nFrameCount, 0x1100);
    EXPECT_EQ(hItem->nFrameRate, 0);
}

TEST_F(UnitModesDeathTest, Guards) {
    UNIT_STRUCT* hTile = Unit(UNIT_ROOMTILE, 0, false);
    EXPECT_QUORL_FATAL_ASSERT(UnitSetMode(hTile, 1), "ptUnit->eType != UNIT_ROOMTILE", kUnitsSource);
    UNIT_STRUCT* hObject = Object(0);
    hObject->eMode = 8;
    EXPECT_QUORL_FATAL_ASSERT(UnitStartMode(hObject), "nNewMode < NUM_OBJECTMODES", kUnitsSource);
    hObject->eMode = 0;
    EXPECT_QUORL_FATAL_ASSERT(UnitUpdateFrameRate(hObject), "(eTOU == UNIT_PLAYER) || (eTOU == UNIT_MONSTER)",
                              kUnitsSource);
    UNIT_STRUCT* hMissile = Unit(UNIT_MISSILE, 0, false);
    EXPECT_QUORL_FATAL_ASSERT(UnitIsInMoveMode(hMissile), "UnitGetType (hUnit) != UNIT_MISSILE", kUnitsSource);
    EXPECT_QUORL_FATAL_ASSERT(UnitSetFrameRate(hObject, 1), "UnitGetType (hUnit) == UNIT_MISSILE", kUnitsSource);
    UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, 0);
    EXPECT_QUORL_FATAL_ASSERT(UnitGetFrameEvent(hPlayer, 144), "nFrame < MAX_FRAMES", kUnitsSource);
    /* sequence 2 has no 1ht entry: a player with a dagger has none */
    UNIT_STRUCT* hDagger = Armed(0, "dgr");
    UseSequence(hDagger, 2);
    hDagger->eMode = 18;
    EXPECT_QUORL_FATAL_ASSERT(UnitStartSequence(hDagger), "ptUnit->hAnimSequence", kUnitsSource);
}

TEST_F(UnitModes, TheExportsByTheirOrdinals) {
    const struct {
        uint32_t dwOrdinal;
        void* pfnAddress;
    } atCases[] = {
        {10313, reinterpret_cast<void*>(&UnitIsInMoveMode)},    {10314, reinterpret_cast<void*>(&UnitGetMoveModeValue)},
        {10320, reinterpret_cast<void*>(&UnitGetAnimInfo)},     {10343, reinterpret_cast<void*>(&UnitSetMode)},
        {10344, reinterpret_cast<void*>(&UnitStartMode)},       {10366, reinterpret_cast<void*>(&UnitStartSequence)},
        {10367, reinterpret_cast<void*>(&UnitSetSequencePosition)},
        {10368, reinterpret_cast<void*>(&UnitAdvanceAnimation)}, {10369, reinterpret_cast<void*>(&UnitStepFrame)},
        {10370, reinterpret_cast<void*>(&UnitStepFrameLoop)},   {10371, reinterpret_cast<void*>(&UnitUpdateFrameRate)},
        {10372, reinterpret_cast<void*>(&UnitSetFrameRate)},    {10373, reinterpret_cast<void*>(&UnitIsAnimationEnding)},
        {10374, reinterpret_cast<void*>(&UnitGetFrame)},        {10375, reinterpret_cast<void*>(&UnitGetFrameFixed)},
        {10376, reinterpret_cast<void*>(&UnitSetFrameEvent)},   {10377, reinterpret_cast<void*>(&UnitGetFrameEvent)},
        {10429, reinterpret_cast<void*>(&UnitGetStartFrame)},
    };
    for (const auto& t : atCases) {
        EXPECT_EQ(QuorlGetProcByOrdinal(t.dwOrdinal), t.pfnAddress) << t.dwOrdinal;
    }
}

}  // namespace

namespace {

/* The item rules are in the library: the modes and composites reach them
 * through their parts tables, not through an empty entry. */
TEST(UnitModesLibraryParts, TheItemRulesAreFilledIn) {
    const UNITS_PARTS_STRUCT* ptUnitsOld = UnitsPartsSetForTesting(nullptr);
    EXPECT_EQ(UnitsPartsGet()->pfnITEMSIsWeapon, &ITEMSIsWeapon);
    EXPECT_EQ(UnitsPartsGet()->pfnITEMSCheckIfActive, &ITEMSCheckIfActive);
    UnitsPartsSetForTesting(ptUnitsOld);
    const COMPOSIT_PARTS_STRUCT* ptCompositOld = CompositPartsSetForTesting(nullptr);
    EXPECT_EQ(CompositPartsGet()->pfnITEMSIsWeapon, &ITEMSIsWeapon);
    CompositPartsSetForTesting(ptCompositOld);
}

}  // namespace
