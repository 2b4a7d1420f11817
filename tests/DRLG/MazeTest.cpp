/* The maze generator step by step on levels of the data set: door masks and
 * chamber presets, merging with its draws, growth and its targets, trial
 * chambers, special chambers, alternates and the finalization with its file
 * rotation; the layouts of the level types; and the fatal ends. Draws are
 * pinned by replaying the level's seed (and the chambers' own seeds). */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/DrlgMaze.h"
#include "DRLG/DrlgPreset.h"
#include "RANDOM/Random.h"
#include "support/ActDriver.h"

namespace {

using quorltest::ActDriver;
using quorltest::Generators;
using quorltest::ReportCapture;
using quorltest::TestParts;

// The tests reach the generator's inner steps through this table of function pointers. They call a
// step on a level laid out by hand, then compare chambers, links and seeds with what a replay on
// copied seeds predicts. The returned pointer is dereferenced unchecked, so the table must exist.
const MAZE_STEPS_STRUCT& sSteps() {
    return *MazeGetStepsForTesting();
}

// Both halves must match. A seed copied before a step and advanced by the expected draws equals
// the real one afterwards only if the step drew just as often, so this comparison pins the number
// of draws as well as the result.
bool sSameSeed(const SEED_STRUCT& a, const SEED_STRUCT& b) {
    return a.dwLow == b.dwLow && a.dwHigh == b.dwHigh;
}

/* A copy of a seed advanced by n allocations (one RandomNext each). */
SEED_STRUCT sAfterAllocs(SEED_STRUCT tSeed, int32_t n) {
    // The seed comes in by value, so the caller's copy stays at its old position and can serve as
    // the start of another replay. With n = 0 it comes back unchanged, which is how a case that
    // must not draw is expressed.
    for (int32_t ii = 0; ii < n; ++ii) {
        RandomNext(&tSeed);
    }
    return tSeed;
}

// Reads the preset member without looking at eKind, so it may be called only for rooms of the
// preset kind, as the chambers here are.
DRLG_PRESET_ROOM_STRUCT* sData(DRLG_ROOM_STRUCT* ptChamber) {
    return ptChamber->uKindData.ptPreset;
}

bool sLocked(DRLG_ROOM_STRUCT* ptChamber) {
    return (sData(ptChamber)->dwFlags & DRLG_PRESET_ROOM_LOCKED) != 0;
}

// Looks only in the list of ptRoom, so a link has to be asked for from both ends to prove that it
// is mutual. Nodes of another kind are skipped before their uOther is read as a room. -1 stands
// for no link.
int32_t sSideOf(const DRLG_ROOM_STRUCT* ptRoom, const DRLG_ROOM_STRUCT* ptOther) {
    for (const DRLG_ADJACENT_STRUCT* ptNode = ptRoom->ptAdjacentFirst; ptNode; ptNode = ptNode->ptNext) {
        if (ptNode->eKind == DRLG_ADJACENT_KIND_ROOM && ptNode->uOther.ptRoom == ptOther) {
            return ptNode->nSide;
        }
    }
    return -1;
}

// Counts nodes of every kind, not only links to rooms, so a node that holds just a neighbouring
// rectangle counts too.
int32_t sNodes(const DRLG_ROOM_STRUCT* ptRoom) {
    int32_t n = 0;
    for (const DRLG_ADJACENT_STRUCT* ptNode = ptRoom->ptAdjacentFirst; ptNode; ptNode = ptNode->ptNext) {
        ++n;
    }
    return n;
}

/* A server act of the level's act with the library's maze and preset
 * levels; the level is made (its lvlmaze row as type data) but not
 * generated, so a test lays out chambers of its own. */
class MazeTest : public testing::Test {
protected:
    // The data tables have to be loaded before a test body runs, because tests read maze and
    // preset rows directly. m_tParts is declared ahead of m_vActs, so it is built before the acts
    // and destroyed after them.
    MazeTest() : m_tParts(Generators::Real) { quorltest::EnsureDataTables(); }

    // Each call makes a new act and keeps it in m_vActs, so the returned level stays valid until
    // TearDown even when a test asks for several. Two calls with the same level id give two
    // separate levels.
    DRLG_LEVEL_STRUCT* Level(int32_t eLevel, uint32_t dwSeed = 3) {
        m_vActs.push_back(std::make_unique<ActDriver>(static_cast<uint8_t>(DrlgGetActFromLevelId(eLevel)), dwSeed,
                                                       false));
        return DrlgGetLevel(m_vActs.back()->Drlg(), eLevel);
    }
    /* A chamber at (x, y) in chamber units of 16 tiles from (160, 160),
     * added to the level. */
    DRLG_ROOM_STRUCT* Chamber(DRLG_LEVEL_STRUCT* ptLevel, int32_t x, int32_t y, int32_t nPreset = 0,
                              bool bLocked = false) {
        // The allocation draws once from the level's seed. A test must therefore copy the level's
        // seed after its last call of this helper, or the replay starts too early.
        DRLG_ROOM_STRUCT* ptChamber = sSteps().pfnAllocChamber(ptLevel);
        // For example (1, -1) becomes tile (176, 144): one chamber east and one north of the
        // origin chamber at (160, 160).
        ptChamber->tCoords.nTileX = 160 + 16 * x;
        ptChamber->tCoords.nTileY = 160 + 16 * y;
        sData(ptChamber)->nPresetId = nPreset;
        if (bLocked) {
            sData(ptChamber)->dwFlags |= DRLG_PRESET_ROOM_LOCKED;
        }
        // The chamber goes to the head of the level's list, so the list runs from the newest to
        // the oldest. This helper neither tests for overlap nor links anything, which lets tests
        // build scenes that growth alone would not produce.
        DrlgRoomAddToLevel(ptLevel, ptChamber);
        return ptChamber;
    }
    void TearDown() override {
        /* Acts whose levels a test repointed get their type data back. */
        for (auto& ptAct : m_vActs) {
            for (DRLG_LEVEL_STRUCT* ptLevel = ptAct->Drlg()->ptLevelFirst; ptLevel; ptLevel = ptLevel->ptNext) {
                // Levels of other types keep a different structure behind pTypeData, so only maze
                // levels may be repointed.
                if (ptLevel->eDrlgType == DRLG_TYPE_MAZE) {
                    // Several tests point pTypeData at a row copied into a local variable. When
                    // the test framework calls TearDown after the test body that local is gone, so
                    // the pointer has to be put back before the acts are destroyed.
                    ptLevel->pTypeData = DataTablesGetMazeDef(ptLevel->eLevelId);
                }
            }
        }
        // Tests with loops call TearDown themselves after a round to drop its acts. The later call
        // by the framework then finds an empty list and does nothing.
        m_vActs.clear();
    }

    TestParts m_tParts;
    // Owns the acts, and through them each level and chamber a test works on. Clearing it
    // invalidates every such pointer.
    std::vector<std::unique_ptr<ActDriver>> m_vActs;
    // Counts the seeds for which the position of the first chamber of level 74 could be checked,
    // so that the test can tell a passed check from one that was skipped each time.
    int32_t m_nArmsChecked = 0;
};

/* ---- Door masks and chamber presets ----------------------------------------------- */

TEST_F(MazeTest, ChamberPresetsFollowTheDoorMaskTheStyleAndTheLevelsExceptions) {
    // vSides lists the sides on which the chamber gets a neighbour, nPreset and nFile what the
    // step must then write. A file of -1 means that the chamber names no file of its own.
    struct Case {
        int32_t eLevel;
        int32_t eLevelType; /* 0: the level's own */
        std::vector<int32_t> vSides;
        int32_t nPreset, nFile;
    };
    // The door mask adds 1 for west, 2 for east, 4 for south and 8 for north. North and east give
    // 10, so the third case expects 52 + 10 = 62, and its further sides 4 and 6 add nothing.
    const Case atCases[] = {
        {9, 0, {DRLG_SIDE_WEST, DRLG_SIDE_SOUTH}, 57, -1},  /* mask 5 in "1 Cave": 52 + 5 */
        {9, 14, {DRLG_SIDE_WEST, DRLG_SIDE_SOUTH}, 356, -1}, /* the corner table */
        {9, 0, {DRLG_SIDE_NORTH, DRLG_SIDE_EAST, 4, 6}, 62, -1}, /* corner sides count nothing */
        {9, 28, {DRLG_SIDE_NORTH}, 844, -1},
        {84, 0, {DRLG_SIDE_EAST, DRLG_SIDE_NORTH}, 664, -1}, /* 662 becomes 664 in level 84 */
        {84, 0, {DRLG_SIDE_WEST, DRLG_SIDE_NORTH}, 661, -1},
        {85, 0, {DRLG_SIDE_WEST, DRLG_SIDE_NORTH}, 663, -1}, /* 661 becomes 663 in level 85 */
        {85, 0, {DRLG_SIDE_EAST, DRLG_SIDE_NORTH}, 662, -1},
        {52, 0, {DRLG_SIDE_WEST, DRLG_SIDE_NORTH}, 361, 2},
        {52, 0, {DRLG_SIDE_EAST, DRLG_SIDE_SOUTH}, 359, -1},
        {54, 0, {DRLG_SIDE_WEST, DRLG_SIDE_NORTH}, 361, 3},
        {54, 0, {DRLG_SIDE_EAST, DRLG_SIDE_SOUTH}, 359, 3},
        {53, 0, {DRLG_SIDE_WEST, DRLG_SIDE_NORTH}, 361, -1},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(testing::Message() << "level " << t.eLevel << " type " << t.eLevelType << " preset " << t.nPreset);
        DRLG_LEVEL_STRUCT* ptLevel = Level(t.eLevel);
        if (t.eLevelType) {
            // Only the type is changed, after the level was made, so that one level id can be
            // tried with another style's presets.
            ptLevel->eLevelType = t.eLevelType;
        }
        DRLG_ROOM_STRUCT* ptChamber = Chamber(ptLevel, 0, 0);
        int32_t nOther = 1;
        for (int32_t nSide : t.vSides) {
            // The neighbours stand at x = 6, 7 and so on, well away from the chamber and not where
            // their side says. The mask comes from the sides of the links, not from positions.
            DrlgRoomLinkAdjacent(ptChamber, Chamber(ptLevel, 5 + nOther++, 0), nSide);
        }
        // A start value that no case expects, so that an untouched file index shows up even where
        // -1 is the answer.
        sData(ptChamber)->nFileIndex = 5;
        sSteps().pfnSetChamberPreset(ptChamber, 0);
        EXPECT_EQ(sData(ptChamber)->nPresetId, t.nPreset);
        EXPECT_EQ(sData(ptChamber)->nFileIndex, t.nFile);
        EXPECT_TRUE(sLocked(ptChamber)) << "without the unlock flag the chamber is locked";
        // The same chamber is set a second time, which shows that the unlock flag clears a lock
        // already present and does not merely refrain from setting one.
        sSteps().pfnSetChamberPreset(ptChamber, 1);
        EXPECT_FALSE(sLocked(ptChamber));
        TearDown();
    }
}

TEST_F(MazeTest, ACornerStyleKeepsThePresetOfAMaskItHasNoChamberFor) {
    DRLG_LEVEL_STRUCT* ptLevel = Level(50);
    ASSERT_EQ(ptLevel->eLevelType, 14);
    // The id 999, the file 4 and the lock are marks: if the step writes any of them, one of the
    // last three checks fails.
    DRLG_ROOM_STRUCT* ptChamber = Chamber(ptLevel, 0, 0, 999, true);
    sData(ptChamber)->nFileIndex = 4;
    DrlgRoomLinkAdjacent(ptChamber, Chamber(ptLevel, -1, 0), DRLG_SIDE_WEST);
    DrlgRoomLinkAdjacent(ptChamber, Chamber(ptLevel, 1, 0), DRLG_SIDE_EAST);
    // West and east give 1 + 2 = 3, a straight passage, for which a style made of four corners has
    // no entry.
    ASSERT_EQ(sSteps().pfnDoorMask(ptChamber), 3u);
    // The call asks for an unlocked chamber, so the lock that remains shows that the step returned
    // before it touched the flags.
    sSteps().pfnSetChamberPreset(ptChamber, 1);
    EXPECT_EQ(sData(ptChamber)->nPresetId, 999);
    EXPECT_EQ(sData(ptChamber)->nFileIndex, 4);
    EXPECT_TRUE(sLocked(ptChamber)) << "nothing changes, not even the lock";
}

/* ---- Placing, merging and adding ---------------------------------------------------- */

/* The new chamber goes east of P. A and B touch it along an edge, C only at
 * a corner, D is locked, E lies west of P and touches nothing. */
struct MergeScene {
    DRLG_ROOM_STRUCT *ptP, *ptA, *ptB, *ptC, *ptD, *ptE;
};

TEST_F(MazeTest, MergingDrawsOnceFromEachEdgeTouchingChamberAndLinksBelowMerge) {
    struct Case {
        int32_t eLevel;
        int32_t nMerge;
    };
    // The roll lies between 0 and 999 and merges when it is below nMerge. A value of 0 therefore
    // rules every link out and 1000 makes every one certain, so the outcome does not depend on the
    // seed in use.
    for (const Case& t : {Case{8, 0}, Case{9, 1000}}) {
        SCOPED_TRACE(t.eLevel);
        DRLG_LEVEL_STRUCT* ptLevel = Level(t.eLevel);
        ASSERT_EQ(DataTablesGetMazeDef(t.eLevel)->nMerge, t.nMerge) << "the data set's rows";
        MergeScene s{};
        // The new chamber will stand at (1, 0). A is north of it, B east, D south, and C at (2, 1)
        // meets it only at its lower right corner.
        s.ptP = Chamber(ptLevel, 0, 0);
        s.ptA = Chamber(ptLevel, 1, -1);
        s.ptB = Chamber(ptLevel, 2, 0);
        s.ptC = Chamber(ptLevel, 2, 1);
        s.ptD = Chamber(ptLevel, 1, 1, 0, true);
        s.ptE = Chamber(ptLevel, -1, 0);
        std::vector<SEED_STRUCT> vBefore;
        // The order fixes the indices used further down: A is 0, B 1, C 2, D 3, E 4 and P 5.
        for (DRLG_ROOM_STRUCT* ptRoom : {s.ptA, s.ptB, s.ptC, s.ptD, s.ptE, s.ptP}) {
            vBefore.push_back(ptRoom->tSeed);
        }
        const SEED_STRUCT tLevelBefore = ptLevel->tSeed;
        DRLG_ROOM_STRUCT* ptNew = sSteps().pfnAddRoom(ptLevel, s.ptP, DRLG_SIDE_EAST, 1);
        ASSERT_NE(ptNew, nullptr);
        EXPECT_EQ(ptLevel->ptRoomFirst, ptNew) << "added at the head";
        EXPECT_EQ(ptNew->tCoords.nTileX, 176);
        EXPECT_EQ(ptNew->tCoords.nTileY, 160);
        // The merge rolls come from the touched chambers' own seeds, so the level's seed moves
        // only for the new chamber, however many neighbours it meets.
        EXPECT_TRUE(sSameSeed(ptLevel->tSeed, sAfterAllocs(tLevelBefore, 1))) << "one draw: the allocation";

        /* One RandomNumber(seed, 1000) from A and B only. */
        SEED_STRUCT tA = vBefore[0], tB = vBefore[1];
        // The roll is spent whether or not it leads to a link, so A and B advance equally with
        // Merge 0 and with Merge 1000.
        RandomNumber(&tA, 1000);
        RandomNumber(&tB, 1000);
        EXPECT_TRUE(sSameSeed(s.ptA->tSeed, tA));
        EXPECT_TRUE(sSameSeed(s.ptB->tSeed, tB));
        EXPECT_TRUE(sSameSeed(s.ptC->tSeed, vBefore[2])) << "a corner does not touch";
        EXPECT_TRUE(sSameSeed(s.ptD->tSeed, vBefore[3])) << "a locked chamber is skipped";
        EXPECT_TRUE(sSameSeed(s.ptE->tSeed, vBefore[4]));
        EXPECT_TRUE(sSameSeed(s.ptP->tSeed, vBefore[5])) << "the parent is already its neighbour";

        EXPECT_EQ(sSideOf(s.ptP, ptNew), DRLG_SIDE_EAST);
        EXPECT_EQ(sSideOf(ptNew, s.ptP), DRLG_SIDE_WEST);
        if (t.nMerge == 1000) {
            EXPECT_EQ(sSideOf(ptNew, s.ptA), DRLG_SIDE_NORTH);
            EXPECT_EQ(sSideOf(s.ptA, ptNew), DRLG_SIDE_SOUTH);
            EXPECT_EQ(sSideOf(ptNew, s.ptB), DRLG_SIDE_EAST);
            EXPECT_EQ(sSideOf(s.ptB, ptNew), DRLG_SIDE_WEST);
            // A now has a door to the south, mask 4 and preset 56. B has one to the west, mask 1
            // and preset 53.
            EXPECT_EQ(sData(s.ptA)->nPresetId, 52 + 4) << "recomputed: a south door";
            EXPECT_EQ(sData(s.ptB)->nPresetId, 52 + 1);
            // The three nodes are P, A and B.
            EXPECT_EQ(sNodes(ptNew), 3);
        } else {
            EXPECT_EQ(sNodes(ptNew), 1) << "Merge 0 never links";
            // Without a link nothing is recomputed, so A still has the id 0 it was made with.
            EXPECT_EQ(sData(s.ptA)->nPresetId, 0);
        }
        EXPECT_EQ(sSideOf(ptNew, s.ptC), -1);
        EXPECT_EQ(sSideOf(ptNew, s.ptD), -1);
        TearDown();
    }
}

TEST_F(MazeTest, AnAddThatOverlapsFreesItsChamberButKeepsItsDraw) {
    DRLG_LEVEL_STRUCT* ptLevel = Level(9);
    DRLG_ROOM_STRUCT* ptP = Chamber(ptLevel, 0, 0);
    Chamber(ptLevel, 0, -1);
    const SEED_STRUCT tBefore = ptLevel->tSeed;
    // The place north of P is taken by the chamber at (0, -1). The step can find this out only
    // after it has allocated a chamber to place, hence the draw checked next.
    EXPECT_EQ(sSteps().pfnAddAdjacentRoom(ptLevel, ptP, DRLG_SIDE_NORTH, 1), nullptr);
    EXPECT_TRUE(sSameSeed(ptLevel->tSeed, sAfterAllocs(tBefore, 1)));
    EXPECT_EQ(ptLevel->nRooms, 2);
    EXPECT_EQ(sNodes(ptP), 0);
    EXPECT_EQ(sData(ptP)->nPresetId, 0) << "the parent is recomputed only when one was made";

    /* A neighbour node's rectangle blocks the place as well. */
    DRLG_COORD_STRUCT tOutside{160 + 32, 160, 16, 16};
    // The node covers tiles 192 to 208 in x. A chamber placed east of P covers 176 to 192, so the
    // two share an edge but do not overlap.
    DrlgAddAdjacencySorted(&ptP->ptAdjacentFirst, ptLevel->ptDrlg->hMemPool, ptLevel, &tOutside, DRLG_SIDE_EAST, 0);
    DRLG_ROOM_STRUCT* ptTrial = sSteps().pfnAllocChamber(ptLevel);
    EXPECT_TRUE(sSteps().pfnPlaceRoom(ptTrial, ptP, DRLG_SIDE_EAST)) << "touching it only";
    // Moving P to x = 176 puts the place east of it at 192, right onto the node's rectangle.
    ptP->tCoords.nTileX += 16;
    EXPECT_FALSE(sSteps().pfnPlaceRoom(ptTrial, ptP, DRLG_SIDE_EAST)) << "on the node's rectangle";
    // P goes back to its old place, because the add below relies on the free place south of (160,
    // 160).
    ptP->tCoords.nTileX -= 16;
    // The trial chamber was never added to the level, so the level would not free it.
    DrlgRoomFree(ptTrial);

    /* With both flags, the made chamber and its parent are recomputed. */
    DRLG_ROOM_STRUCT* ptNew = sSteps().pfnAddAdjacentRoom(ptLevel, ptP, DRLG_SIDE_SOUTH, 1);
    ASSERT_NE(ptNew, nullptr);
    // The 4 is the new south door. The 2 comes from the node added above on the east side, which
    // has only a rectangle behind it and still counts as a door. Together they give 58.
    EXPECT_EQ(sData(ptP)->nPresetId, 52 + 4 + 2);
    EXPECT_EQ(sData(ptNew)->nPresetId, 52 + 8);
    EXPECT_FALSE(sLocked(ptNew));
}

/* ---- Growing ------------------------------------------------------------------------ */

TEST_F(MazeTest, GrowthStopsAtTheTargetTimesThreeForTheLargeAndTwoForTheDoubleLevel) {
    struct Case {
        const char* szWhat;
        bool bLarge, bDouble;
        int32_t nExpected;
    };
    for (const Case& t : {Case{"plain", false, false, 10}, Case{"large", true, false, 30},
                          Case{"double", false, true, 20}}) {
        SCOPED_TRACE(t.szWhat);
        DRLG_LEVEL_STRUCT* ptLevel = Level(66);
        // The row is copied, so that the target of 10 does not change the shared table for other
        // tests.
        MAZE_DEF_STRUCT tDef = *DataTablesGetMazeDef(66);
        tDef.nRooms = 10;
        ptLevel->pTypeData = &tDef;
        // The ids 67 and 68 merely keep the large and the double role away from level 66 when the
        // case does not want it.
        ptLevel->ptDrlg->eLargeMazeLevel = t.bLarge ? 66 : 67;
        ptLevel->ptDrlg->eDoubleMazeLevel = t.bDouble ? 66 : 68;
        // Growth extends chambers that are already there, so it needs an unlocked one to start
        // from. That chamber counts towards the target.
        Chamber(ptLevel, 0, 0);
        sSteps().pfnGrowRooms(ptLevel);
        // The target of 10 becomes 30 for the large level and 20 for the double one, the starting
        // chamber included.
        EXPECT_EQ(ptLevel->nRooms, t.nExpected);
        /* Every chamber is linked to the one it grew from. */
        for (DRLG_ROOM_STRUCT* ptChamber = ptLevel->ptRoomFirst; ptChamber; ptChamber = ptChamber->ptNext) {
            // The start chamber counts here too: it is the only one that the first new chamber
            // could have grown from.
            EXPECT_GT(sNodes(ptChamber), 0);
        }
        TearDown();
    }
}

TEST_F(MazeTest, AGrowthStepDrawsTheChamberThenItsDirectionThenTheAllocation) {
    // Indexed by direction: 0 west, 1 north, 2 east, 3 south, in steps of one chamber of 16 tiles.
    static const int32_t anDX[4] = {-16, 0, 16, 0}, anDY[4] = {0, -16, 0, 16};
    int32_t nChecked = 0;
    // Seeds are tried until four of them give a course that the short replay can follow. The limit
    // of 40 ends the search, and the count is checked after the loop.
    for (uint32_t dwSeed = 3; dwSeed < 40 && nChecked < 4; ++dwSeed) {
        SCOPED_TRACE(dwSeed);
        DRLG_LEVEL_STRUCT* ptLevel = Level(9, dwSeed);
        MAZE_DEF_STRUCT tDef = *DataTablesGetMazeDef(9);
        // With one chamber present a target of 3 means exactly two growth steps, unless a step
        // fails.
        tDef.nRooms = 3;
        ptLevel->pTypeData = &tDef;
        DRLG_ROOM_STRUCT* ptFirst = Chamber(ptLevel, 0, 0);
        /* Replay: k = RandomNumber(level, n) picks the chamber, d comes from
         * its seed, the new chamber's seed from the allocation. */
        SEED_STRUCT tLevel = ptLevel->tSeed;
        SEED_STRUCT tFirst = ptFirst->tSeed;
        // The pick is made even when there is only one chamber, so the replay has to make the same
        // call to stay in step.
        EXPECT_EQ(RandomNumber(&tLevel, 1), 0u);
        // The direction is the low two bits of a draw from the picked chamber's own seed, so it
        // does not move the level's seed.
        const int32_t d1 = static_cast<int32_t>(RandomNext(&tFirst) & 3u);
        SEED_STRUCT tSecond;
        // A new chamber's seed starts from one draw of the level's seed. This is the allocation
        // draw that the other tests count.
        RandomInitSeed(&tSecond, RandomNext(&tLevel));
        RandomNext(&tSecond); /* its tile value */
        // An index into the list, whose head is the newest chamber: 0 picks the second chamber, 1
        // the first.
        const uint32_t k2 = RandomNumber(&tLevel, 2);
        // The chamber picked supplies the direction from its own seed, which goes on from where it
        // last stopped: the second one after its tile value, the first after d1.
        const int32_t d2 = static_cast<int32_t>(RandomNext(k2 == 0 ? &tSecond : &tFirst) & 3u);
        const int32_t nX1 = 160 + anDX[d1], nY1 = 160 + anDY[d1];
        const int32_t nX2 = (k2 == 0 ? nX1 : 160) + anDX[d2], nY2 = (k2 == 0 ? nY1 : 160) + anDY[d2];
        RandomNext(&tLevel); /* the third chamber's allocation */
        // For example d1 = 2 puts the second chamber at (176, 160). If it is then picked with d2 =
        // 0, the third would fall back onto (160, 160). The generator would draw on, and the
        // replay of two steps would no longer fit.
        if ((nX2 == 160 && nY2 == 160) || (nX2 == nX1 && nY2 == nY1)) {
            TearDown(); /* the second step falls on a chamber: another seed */
            continue;
        }
        ++nChecked;
        sSteps().pfnGrowRooms(ptLevel);
        ASSERT_EQ(ptLevel->nRooms, 3);
        std::vector<DRLG_ROOM_STRUCT*> vRooms;
        for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
            // The list runs newest first. Inserting at the front turns it round, so vRooms[1] is
            // the second chamber made and vRooms[2] the third.
            vRooms.insert(vRooms.begin(), ptRoom);
        }
        EXPECT_EQ(vRooms[1]->tCoords.nTileX, nX1);
        EXPECT_EQ(vRooms[1]->tCoords.nTileY, nY1);
        EXPECT_EQ(vRooms[2]->tCoords.nTileX, nX2);
        EXPECT_EQ(vRooms[2]->tCoords.nTileY, nY2);
        EXPECT_TRUE(sSameSeed(ptLevel->tSeed, tLevel)) << "two picks and two allocations";
        TearDown();
    }
    // Guards against a test that passes because every seed was skipped.
    EXPECT_EQ(nChecked, 4);
}

TEST_F(MazeTest, ALockedPickWastesItsDrawsAndTheLoopGoesOn) {
    DRLG_LEVEL_STRUCT* ptLevel = Level(9);
    MAZE_DEF_STRUCT tDef = *DataTablesGetMazeDef(9);
    tDef.nRooms = 3;
    ptLevel->pTypeData = &tDef;
    DRLG_ROOM_STRUCT* ptLocked = Chamber(ptLevel, 0, 0, 0, true);
    // Made last, so it is the list's head and has index 0, while the locked one has index 1. Five
    // chambers away it touches nothing, and all its sides are free.
    DRLG_ROOM_STRUCT* ptOpen = Chamber(ptLevel, 5, 0);
    /* Replay until the first pick of the open chamber. */
    SEED_STRUCT tLevel = ptLevel->tSeed;
    SEED_STRUCT tLockedSeed = ptLocked->tSeed;
    int32_t nLockedPicks = 0;
    // A pick of the locked chamber costs one draw of the level's seed for the pick and one of the
    // chamber's seed for a direction that is then not used. The first 0 ends the loop, with that
    // pick already drawn.
    while (RandomNumber(&tLevel, 2) == 1) {
        RandomNext(&tLockedSeed);
        ++nLockedPicks;
    }
    // The allocation of the third chamber. The open chamber succeeds at its first pick, so nothing
    // is drawn after it.
    RandomNext(&tLevel);
    sSteps().pfnGrowRooms(ptLevel);
    EXPECT_EQ(ptLevel->nRooms, 3);
    EXPECT_TRUE(sSameSeed(ptLocked->tSeed, tLockedSeed)) << nLockedPicks << " locked picks, one draw each";
    EXPECT_TRUE(sSameSeed(ptLevel->tSeed, tLevel));
    EXPECT_EQ(sNodes(ptLocked), 0);
    EXPECT_EQ(sNodes(ptOpen), 1);
}

/* ---- Rings --------------------------------------------------------------------------- */

TEST_F(MazeTest, ARingOfTwoIsFourCornersAndARingOfFiveSixteenChambers) {
    for (int32_t n : {2, 5}) {
        SCOPED_TRACE(n);
        DRLG_LEVEL_STRUCT* ptLevel = Level(8); /* Merge 0: only the ring's own links */
        // The ring starts from this chamber, which must be in the level before the call.
        DRLG_ROOM_STRUCT* ptFirst = Chamber(ptLevel, 0, 0);
        const SEED_STRUCT tBefore = ptLevel->tSeed;
        sSteps().pfnBuildRing(ptLevel, n);
        // Each side has n chambers and the corners are shared, so 2 gives 4 and 5 gives 16. The
        // first was there before, which leaves one allocation fewer than chambers.
        const int32_t nChambers = 4 * (n - 1);
        EXPECT_EQ(ptLevel->nRooms, nChambers);
        EXPECT_TRUE(sSameSeed(ptLevel->tSeed, sAfterAllocs(tBefore, nChambers - 1)));
        std::set<std::pair<int32_t, int32_t>> tCells;
        for (DRLG_ROOM_STRUCT* ptChamber = ptLevel->ptRoomFirst; ptChamber; ptChamber = ptChamber->ptNext) {
            EXPECT_EQ(sNodes(ptChamber), 2);
            // Cells are counted from the first chamber, in units of 16 tiles. The set drops
            // duplicates, so together with the room count it would show two chambers on one cell.
            tCells.insert({(ptChamber->tCoords.nTileX - 160) / 16, (ptChamber->tCoords.nTileY - 160) / 16});
        }
        // The ring extends to the west and north of the first chamber. For n = 5 the square has 25
        // cells, of which the 16 on the edge must be filled and the 9 inside empty. For n = 2 all
        // four are edge.
        for (int32_t x = -(n - 1); x <= 0; ++x) {
            for (int32_t y = -(n - 1); y <= 0; ++y) {
                const bool bEdge = x == 0 || y == 0 || x == -(n - 1) || y == -(n - 1);
                EXPECT_EQ(tCells.count({x, y}), bEdge ? 1u : 0u) << x << "," << y;
            }
        }
        EXPECT_EQ(sData(ptFirst)->nPresetId, 52 + 8 + 1) << "north and west";
        // The ring goes north, west, south and back east, so its last chamber is at (-1, 0). With
        // n = 2 this is a corner with doors north and east, 62. With n = 5 it lies in the middle
        // of a side, with doors west and east, 55.
        EXPECT_EQ(sData(ptLevel->ptRoomFirst)->nPresetId, n == 2 ? 52 + 8 + 2 : 52 + 1 + 2)
            << "the last links east to the first";
        TearDown();
    }
}

/* ---- Trial chambers and special chambers ----------------------------------------------- */

TEST_F(MazeTest, ATrialChamberDrawsOnceAndLeavesNothingBehind) {
    DRLG_LEVEL_STRUCT* ptLevel = Level(9);
    DRLG_ROOM_STRUCT* ptP = Chamber(ptLevel, 0, 0);
    DRLG_ROOM_STRUCT* ptLocked = Chamber(ptLevel, 3, 0, 0, true);
    Chamber(ptLevel, 0, -1);
    // This neighbour is linked, while the one to the north merely stands there. The two cases
    // below differ in just that.
    DrlgRoomLinkAdjacent(ptP, Chamber(ptLevel, 0, 1), DRLG_SIDE_SOUTH);
    struct Case {
        const char* szWhat;
        DRLG_ROOM_STRUCT* ptChamber;
        int32_t nDirection;
        bool bResult;
        // Either the trial chamber's single allocation, or 0 when the step refuses before it
        // allocates one.
        int32_t nDraws;
    };
    const Case atCases[] = {
        {"free", ptP, DRLG_SIDE_EAST, true, 1},
        {"taken", ptP, DRLG_SIDE_NORTH, false, 1},
        {"a side with a node", ptP, DRLG_SIDE_SOUTH, false, 0},
        {"locked", ptLocked, DRLG_SIDE_EAST, false, 0},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(t.szWhat);
        // Taken anew for each case, because a case that draws leaves the level's seed moved on.
        const SEED_STRUCT tBefore = ptLevel->tSeed;
        const int32_t nRooms = ptLevel->nRooms, nNodes = sNodes(t.ptChamber);
        EXPECT_EQ(sSteps().pfnCanExtend(ptLevel, t.ptChamber, t.nDirection) != 0, t.bResult);
        EXPECT_TRUE(sSameSeed(ptLevel->tSeed, sAfterAllocs(tBefore, t.nDraws)));
        // The trial chamber must be out of the level again even when the answer was yes.
        EXPECT_EQ(ptLevel->nRooms, nRooms);
        EXPECT_EQ(sNodes(t.ptChamber), nNodes) << "the trial is unlinked again";
    }
}

TEST_F(MazeTest, ASpecialReplacesTheFirstUnlockedOldPresetOrIsAddedBesideTheFirstFreeChamber) {
    const MAZE_SPECIAL_STRUCT* pt3a = sSteps().pfnGetSpecialTable("3a");
    ASSERT_NE(pt3a, nullptr);
    /* Record d: directions 3, 0, 1, 2; old presets base + 8, 2, 4, 1. */
    EXPECT_EQ(pt3a[0].nOldPreset, 60);
    // A chamber with preset 60 = 52 + 8 has only a north door, so it hangs south of its neighbour.
    // That is why its replacement 86 goes with the direction south.
    EXPECT_EQ(pt3a[0].nNewPreset, 86);
    EXPECT_EQ(pt3a[0].nDirection, DRLG_SIDE_SOUTH);
    EXPECT_EQ(pt3a[3].nOldPreset, 53);
    EXPECT_EQ(pt3a[3].nNewPreset, 83);
    EXPECT_EQ(pt3a[3].nDirection, DRLG_SIDE_EAST);
    // The tables do not share one base: this one counts its old presets from 167, and record 1 is
    // again the one with the east door, 2.
    EXPECT_EQ(sSteps().pfnGetSpecialTable("28b")[1].nOldPreset, 167 + 2);
    // A name that is not known gives null instead of a stop.
    EXPECT_EQ(sSteps().pfnGetSpecialTable("9z"), nullptr);

    DRLG_LEVEL_STRUCT* ptLevel = Level(9);
    // Carries the wanted preset but is locked, so it has to keep it.
    DRLG_ROOM_STRUCT* ptLockedOld = Chamber(ptLevel, 0, 3, 60, true);
    DRLG_ROOM_STRUCT* ptOld = Chamber(ptLevel, 0, 0, 60);
    /* Replace: no draw, the chamber locked with the new preset. */
    int32_t d = 0;
    SEED_STRUCT tBefore = ptLevel->tSeed;
    // d is both the record to use and the place where the next one is written. It moves on by one
    // in each call, whether the call replaces, adds or finds no place.
    sSteps().pfnPlaceSpecialRoom(ptLevel, pt3a, &d);
    EXPECT_EQ(d, 1);
    EXPECT_TRUE(sSameSeed(ptLevel->tSeed, tBefore));
    EXPECT_EQ(sData(ptOld)->nPresetId, 86);
    EXPECT_TRUE(sLocked(ptOld));
    EXPECT_EQ(sData(ptLockedOld)->nPresetId, 60);

    /* Add: record 1 (old 54, west): the first unlocked chamber of the list
     * with a free place west of it. */
    DRLG_ROOM_STRUCT* ptFree = Chamber(ptLevel, 9, 0);
    // The walk runs from the newest chamber: the locked one at (5, 0), this one, whose west side
    // is taken by it, and then ptFree at (9, 0), where the new chamber fits at (8, 0).
    DRLG_ROOM_STRUCT* ptBlocked = Chamber(ptLevel, 6, 0);
    Chamber(ptLevel, 5, 0, 0, true); /* locked, and in the way west of the next */
    tBefore = ptLevel->tSeed;
    const int32_t nRooms = ptLevel->nRooms;
    sSteps().pfnPlaceSpecialRoom(ptLevel, pt3a, &d);
    EXPECT_EQ(d, 2);
    // The chamber is allocated once and tried beside one parent after another. The failed try at
    // ptBlocked therefore costs no further draw.
    EXPECT_TRUE(sSameSeed(ptLevel->tSeed, sAfterAllocs(tBefore, 1))) << "one chamber for the whole walk";
    ASSERT_EQ(ptLevel->nRooms, nRooms + 1);
    DRLG_ROOM_STRUCT* ptNew = ptLevel->ptRoomFirst;
    EXPECT_EQ(ptNew->tCoords.nTileX, ptFree->tCoords.nTileX - 16);
    EXPECT_EQ(sData(ptNew)->nPresetId, 84);
    // No file of its own, so the choice is left to the finalization.
    EXPECT_EQ(sData(ptNew)->nFileIndex, -1);
    EXPECT_TRUE(sLocked(ptNew));
    EXPECT_EQ(sSideOf(ptFree, ptNew), DRLG_SIDE_WEST);
    EXPECT_EQ(sData(ptFree)->nPresetId, 52 + 1) << "the parent is recomputed";
    EXPECT_EQ(sNodes(ptNew), 1) << "no merging";
    EXPECT_EQ(sNodes(ptBlocked), 0);

    /* No free place anywhere: the chamber is freed, its draw counts. */
    for (DRLG_ROOM_STRUCT* ptChamber = ptLevel->ptRoomFirst; ptChamber; ptChamber = ptChamber->ptNext) {
        // With each chamber locked there is neither an old preset to replace nor a parent to add
        // to.
        sData(ptChamber)->dwFlags |= DRLG_PRESET_ROOM_LOCKED;
    }
    tBefore = ptLevel->tSeed;
    sSteps().pfnPlaceSpecialRoom(ptLevel, pt3a, &d);
    EXPECT_EQ(d, 3);
    EXPECT_TRUE(sSameSeed(ptLevel->tSeed, sAfterAllocs(tBefore, 1)));
    EXPECT_EQ(ptLevel->nRooms, nRooms + 1);
    sSteps().pfnPlaceSpecialRoom(ptLevel, pt3a, &d);
    EXPECT_EQ(d, 0) << "d wraps";
}

/* ---- Alternates ------------------------------------------------------------------------ */

TEST_F(MazeTest, TwelveChambersSwapAtMostThreeAndTryAtMostTwentyFourMasks) {
    struct Case {
        const char* szWhat;
        std::vector<int32_t> vMasks; /* of the twelve chambers, in list order */
    };
    const Case atCases[] = {
        {"many matches: three swaps", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"one match: found within the tries", {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 7}},
        {"none: the tries run out", {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}},
    };
    for (uint32_t dwSeed : {3u, 4u, 5u}) {
        for (const Case& t : atCases) {
            SCOPED_TRACE(testing::Message() << t.szWhat << " seed " << dwSeed);
            DRLG_LEVEL_STRUCT* ptLevel = Level(9, dwSeed);
            std::vector<DRLG_ROOM_STRUCT*> vChambers;
            for (size_t ii = 0; ii < t.vMasks.size(); ++ii) {
                // Chambers go to the head of the level's list, so inserting at the front here
                // keeps vChambers in list order. The masks end up reversed: the last of vMasks
                // belongs to the list's first chamber.
                vChambers.insert(vChambers.begin(), Chamber(ptLevel, static_cast<int32_t>(ii), 0, 52 + t.vMasks[ii]));
            }
            /* Replay: the start, fifteen swaps of two draws, then the walk. */
            SEED_STRUCT tSeed = ptLevel->tSeed;
            int32_t nStart = static_cast<int32_t>(RandomNumber(&tSeed, 15));
            int32_t anMasks[15];
            // The candidates are the masks 0 to 14. A chamber with all four doors, mask 15, is not
            // among them, so the third case can find no match.
            for (int32_t ii = 0; ii < 15; ++ii) anMasks[ii] = ii;
            for (int32_t ii = 0; ii < 15; ++ii) {
                // The two draws stand in statements of their own, because their order matters and
                // the order in which call arguments are evaluated is not fixed. Equal indices swap
                // nothing but still cost both draws.
                const uint32_t i = RandomNumber(&tSeed, 15);
                const uint32_t j = RandomNumber(&tSeed, 15);
                std::swap(anMasks[i], anMasks[j]);
            }
            std::vector<int32_t> vExpected;
            for (DRLG_ROOM_STRUCT* ptChamber : vChambers) vExpected.push_back(sData(ptChamber)->nPresetId);
            int32_t nCount = 3, nTries = 24, nSwapped = 0;
            // Each round costs a try, with or without a match. The start wraps round after 15, so
            // 24 tries see every mask at least once, which is why a single match is found whatever
            // the shuffle was.
            for (; nCount > 0 && nTries > 0; --nTries, nStart = (nStart + 1) % 15) {
                for (int32_t& nPreset : vExpected) {
                    if (nPreset == 52 + anMasks[nStart]) {
                        // An alternate lies 15 above its ordinary preset, so mask 7 goes from 59
                        // to 74. The result is 67 or more, above the highest candidate 52 + 14 =
                        // 66, so a swapped chamber cannot match again.
                        nPreset += 15;
                        --nCount;
                        ++nSwapped;
                        // At most one chamber is swapped per try, the first in the list with that
                        // mask.
                        break;
                    }
                }
            }
            sSteps().pfnSwapChamberVariants(ptLevel);
            // One draw for the start and 15 times two for the shuffle. The walk over the masks
            // itself draws nothing.
            EXPECT_TRUE(sSameSeed(ptLevel->tSeed, tSeed)) << "31 draws";
            EXPECT_LE(nSwapped, 3);
            for (size_t ii = 0; ii < vChambers.size(); ++ii) {
                EXPECT_EQ(sData(vChambers[ii])->nPresetId, vExpected[ii]) << ii;
                // Just the swapped chambers become locked. Chamber ii was made with mask 11 - ii
                // of the case, because the list is in reverse order of making.
                EXPECT_EQ(sLocked(vChambers[ii]), vExpected[ii] != 52 + t.vMasks[t.vMasks.size() - 1 - ii]);
            }
            TearDown();
        }
    }
}

TEST_F(MazeTest, LevelEightAndStylesWithoutAlternatesDrawNothingForAlternates) {
    // Level 8 numbers its presets from 52 like level 9, as the ring test shows, and is left out
    // all the same. Sharing a style is not enough to get alternates.
    for (int32_t eLevel : {8, 50, 62, 74, 107}) {
        SCOPED_TRACE(eLevel);
        DRLG_LEVEL_STRUCT* ptLevel = Level(eLevel);
        Chamber(ptLevel, 0, 0, 300);
        const SEED_STRUCT tBefore = ptLevel->tSeed;
        sSteps().pfnSwapChamberVariants(ptLevel);
        EXPECT_TRUE(sSameSeed(ptLevel->tSeed, tBefore));
        TearDown();
    }
}

/* ---- Finalization ----------------------------------------------------------------------- */

/* An ordinary chamber preset of "1 Cave" with three files that neither
 * scans nor has pop areas, so the region and its rooms draw nothing but
 * the file and the rooms' seeds. */
int32_t sPlainThreeFilePreset() {
    // The ids 53 to 67 are the door masks 1 to 15 added to 52.
    for (int32_t nPreset = 53; nPreset < 68; ++nPreset) {
        const PRESET_DEF_STRUCT* ptDef = DataTablesGetPresetDef(nPreset);
        if (ptDef->nFiles == 3 && !ptDef->nScan && !ptDef->nPops) {
            return nPreset;
        }
    }
    // 0 means that no row fits. Callers must check for it, since it is itself a valid row number.
    return 0;
}

TEST_F(MazeTest, RotationGivesTwoThenZeroAndOnlyTheLastRoomOfAChamberIsLinked) {
    quorltest::EnsureDataTables();
    const int32_t nPreset = sPlainThreeFilePreset();
    ASSERT_NE(nPreset, 0);
    /* A level seed whose rotation draw (after the region's own) is 1. */
    uint32_t dwSeed = 0;
    // Starts at 1 because 0 stands for not found yet. The draws in the loop must follow the order
    // of the finalization below exactly, or the seed found would not give the wanted rotation.
    for (uint32_t c = 1; dwSeed == 0; ++c) {
        SEED_STRUCT t;
        RandomInitSeed(&t, c);
        RandomNumber(&t, 3);      /* the fixed chamber's region */
        t = sAfterAllocs(t, 4);   /* and its rooms */
        RandomNumber(&t, 3);      /* the first rotating chamber's region */
        if (RandomNumber(&t, 3) == 1) dwSeed = c;
    }
    DRLG_LEVEL_STRUCT* ptLevel = Level(9);
    // Made in the reverse of the order wanted, since each one goes to the head: the finalization
    // meets the fixed chamber first, then the first, then the second.
    DRLG_ROOM_STRUCT* ptSecond = Chamber(ptLevel, 1, 0, nPreset);
    DRLG_ROOM_STRUCT* ptFirst = Chamber(ptLevel, 0, 0, nPreset);
    DRLG_ROOM_STRUCT* ptFixed = Chamber(ptLevel, 0, 1, nPreset);
    // This chamber names its file itself, so it neither reads nor moves on the rotation of the
    // preset it shares with the other two.
    sData(ptFixed)->nFileIndex = 1;
    DrlgRoomLinkAdjacent(ptFirst, ptSecond, DRLG_SIDE_EAST);
    DrlgRoomLinkAdjacent(ptFixed, ptFirst, DRLG_SIDE_NORTH);
    // Set only now, because making the three chambers has drawn from the level's seed.
    RandomInitSeed(&ptLevel->tSeed, dwSeed);
    /* Replay: per chamber the region's draw, the rotation's new entry (the
     * first only) and four room allocations. */
    SEED_STRUCT tSeed = ptLevel->tSeed;
    for (int32_t nChamber = 0; nChamber < 3; ++nChamber) {
        // The region draws a file even for the chamber that has its own, so all three chambers
        // cost this draw.
        RandomNumber(&tSeed, 3);
        // The first rotating chamber creates the preset's entry with a random start. The next one
        // finds the entry and only counts on, so it draws nothing for it.
        if (nChamber == 1) {
            EXPECT_EQ(RandomNumber(&tSeed, 3), 1u);
        }
        tSeed = sAfterAllocs(tSeed, 4);
    }
    sSteps().pfnFinalizeRooms(ptLevel);
    EXPECT_TRUE(sSameSeed(ptLevel->tSeed, tSeed));
    ASSERT_EQ(ptLevel->nRooms, 12) << "16 x 16 chambers are four rooms each";

    /* Regions newest first: fixed chamber (list head), first, second. */
    std::vector<DRLG_PRESET_REGION_STRUCT*> vRegions;
    for (DRLG_PRESET_REGION_STRUCT* ptRegion = ptLevel->ptRegions; ptRegion; ptRegion = ptRegion->ptNext) {
        // Turned round into the order in which the chambers were finalized.
        vRegions.insert(vRegions.begin(), ptRegion);
    }
    ASSERT_EQ(vRegions.size(), 3u);
    EXPECT_EQ(vRegions[0]->nFileIndex, 1) << "a chamber's own file";
    EXPECT_EQ(vRegions[1]->nFileIndex, 2) << "the rotation: 1 + 1";
    EXPECT_EQ(vRegions[2]->nFileIndex, 0) << "then 2 + 1 mod 3";
    ASSERT_NE(ptLevel->ptFileRotations, nullptr);
    EXPECT_EQ(ptLevel->ptFileRotations->nPresetId, nPreset);
    // One entry serves both rotating chambers, as entries are kept per preset and not per chamber.
    EXPECT_EQ(ptLevel->ptFileRotations->ptNext, nullptr);

    /* Rooms of a region in the level's list: the last made is at the head
     * of its four; only it carries the chamber's links, on their sides. */
    std::vector<DRLG_ROOM_STRUCT*> vRooms;
    for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        vRooms.insert(vRooms.begin(), ptRoom);
    }
    // In the order of making, rooms 0 to 3 belong to the fixed chamber, 4 to 7 to the first and 8
    // to 11 to the second. The last room of each is thus at 3, 7 and 11.
    DRLG_ROOM_STRUCT* ptLastFixed = vRooms[3];
    DRLG_ROOM_STRUCT* ptLastFirst = vRooms[7];
    DRLG_ROOM_STRUCT* ptLastSecond = vRooms[11];
    // The fixed chamber starts at (160, 176) and its rooms are 8 tiles wide and high, so the
    // fourth starts 8 further on both axes.
    EXPECT_EQ(ptLastFixed->tCoords.nTileX, 168);
    EXPECT_EQ(ptLastFixed->tCoords.nTileY, 184) << "the bottom right room";
    EXPECT_EQ(sSideOf(ptLastFixed, ptLastFirst), DRLG_SIDE_NORTH);
    EXPECT_EQ(sSideOf(ptLastFirst, ptLastFixed), DRLG_SIDE_SOUTH);
    EXPECT_EQ(sSideOf(ptLastFirst, ptLastSecond), DRLG_SIDE_EAST);
    EXPECT_EQ(sSideOf(ptLastSecond, ptLastFirst), DRLG_SIDE_WEST);
    for (size_t ii = 0; ii < vRooms.size(); ++ii) {
        const bool bLast = ii % 4 == 3;
        EXPECT_EQ(vRooms[ii]->ptAdjacentFirst != nullptr, bLast) << ii;
        EXPECT_EQ(vRooms[ii]->eKind, DRLG_ROOM_KIND_PRESET);
    }
}

TEST_F(MazeTest, ARotationOfAPresetWithoutFilesGivesIndexZero) {
    /* Row 0 has no files: no draw for the region nor the rotation. */
    ASSERT_EQ(DataTablesGetPresetDef(0)->nFiles, 0);
    const int32_t nPreset = sPlainThreeFilePreset();
    ASSERT_NE(nPreset, 0);
    DRLG_LEVEL_STRUCT* ptLevel = Level(9);
    Chamber(ptLevel, 0, 0, nPreset);
    /* The rotation covers ids strictly between base and base + 16: a row
     * without files there is made by setting the row's count for a while. */
    PRESET_DEF_STRUCT* ptDef = DataTablesGetPresetDef(nPreset);
    const int32_t nFiles = ptDef->nFiles;
    // This changes the shared table, not a copy, so it must be undone before anything can leave
    // the test.
    ptDef->nFiles = 0;
    const SEED_STRUCT tBefore = ptLevel->tSeed;
    sSteps().pfnFinalizeRooms(ptLevel);
    // Put back ahead of the assertions: a failed ASSERT returns at once and would leave the row
    // without files for later tests.
    ptDef->nFiles = nFiles;
    ASSERT_NE(ptLevel->ptRegions, nullptr);
    EXPECT_EQ(ptLevel->ptRegions->nFileIndex, 0);
    // An entry is made even though there is nothing to rotate through, and it stays at 0.
    EXPECT_EQ(ptLevel->ptFileRotations->nIndex, 0);
    EXPECT_TRUE(sSameSeed(ptLevel->tSeed, sAfterAllocs(tBefore, 4))) << "only the rooms draw";
}

/* ---- Layouts of the data set's levels ------------------------------------------------ */

std::vector<DRLG_PRESET_REGION_STRUCT*> sRegions(DRLG_LEVEL_STRUCT* ptLevel) {
    std::vector<DRLG_PRESET_REGION_STRUCT*> v;
    for (DRLG_PRESET_REGION_STRUCT* ptRegion = ptLevel->ptRegions; ptRegion; ptRegion = ptRegion->ptNext) {
        v.insert(v.begin(), ptRegion); /* in the order the chambers were finalized */
    }
    return v;
}

std::vector<DRLG_PRESET_REGION_STRUCT*> sRegionsOf(DRLG_LEVEL_STRUCT* ptLevel, int32_t nPreset) {
    std::vector<DRLG_PRESET_REGION_STRUCT*> v;
    for (DRLG_PRESET_REGION_STRUCT* ptRegion : sRegions(ptLevel)) {
        if (ptRegion->nPresetId == nPreset) v.push_back(ptRegion);
    }
    return v;
}

// Adds up the counts of all the ids given. A sum of 1 over the four ids of a table means that
// exactly one of its chambers was placed, whatever its direction. An id given twice would count
// twice.
size_t sCountIn(DRLG_LEVEL_STRUCT* ptLevel, std::initializer_list<int32_t> tPresets) {
    size_t n = 0;
    for (int32_t nPreset : tPresets) n += sRegionsOf(ptLevel, nPreset).size();
    return n;
}

class MazeLayoutTest : public MazeTest {
protected:
    // Runs the whole generation. The acts of earlier calls stay alive until TearDown, so a test
    // may still use a level it generated before.
    DRLG_LEVEL_STRUCT* Generated(int32_t eLevel, uint32_t dwSeed) {
        DRLG_LEVEL_STRUCT* ptLevel = Level(eLevel, dwSeed);
        DrlgGenerateLevel(ptLevel);
        return ptLevel;
    }
};

TEST_F(MazeLayoutTest, TheLayoutsOfTheLevelTypesPlaceTheirChambers) {
    for (uint32_t dwSeed : {21u, 22u, 23u}) {
        SCOPED_TRACE(dwSeed);
        DRLG_LEVEL_STRUCT* ptLevel = Generated(61, dwSeed);
        // One chamber of 16 x 16 tiles becomes four rooms.
        EXPECT_EQ(ptLevel->nRooms, 4) << "level 61 is its first chamber";
        EXPECT_EQ(sRegionsOf(ptLevel, 480).size(), 1u);

        EXPECT_EQ(sRegionsOf(Generated(34, dwSeed), 290).size(), 1u) << "the hub of level 34";
        EXPECT_EQ(sCountIn(Generated(36, dwSeed), {288, 289}), 1u) << "the hub of the other catacombs";

        /* The four arms: 61 chambers, the first with file 4, the arms' with
         * files 0 to 3. */
        ptLevel = Generated(74, dwSeed);
        std::vector<DRLG_PRESET_REGION_STRUCT*> vArms = sRegions(ptLevel);
        EXPECT_GE(vArms.size(), 61u);
        EXPECT_LE(vArms.size(), 62u) << "61 chambers and perhaps one special added beside them";
        /* The arms span seven chambers on each side of the first, so after
         * the shift to the level's origin the first lies at chamber (7, 7),
         * unless a special was added outside that square. */
        bool bInSquare = true;
        DRLG_PRESET_REGION_STRUCT* ptFirst = nullptr;
        for (DRLG_PRESET_REGION_STRUCT* ptRegion : vArms) {
            // Measured from the level's origin, because the level is shifted as a whole after its
            // layout and absolute places say nothing.
            const int32_t nX = ptRegion->tCoords.nTileX - ptLevel->tCoords.nTileX;
            const int32_t nY = ptRegion->tCoords.nTileY - ptLevel->tCoords.nTileY;
            // Seven chambers on either side and the first make 15, so the square is 240 tiles wide
            // and high.
            bInSquare = bInSquare && nX >= 0 && nY >= 0 && nX < 15 * 16 && nY < 15 * 16;
            if (nX == 7 * 16 && nY == 7 * 16) {
                ptFirst = ptRegion;
            }
        }
        ASSERT_NE(ptFirst, nullptr);
        // A special outside the square can move the level's origin, and the region found at (7, 7)
        // is then not the first chamber. The check is left out for such a seed.
        if (bInSquare) {
            EXPECT_EQ(ptFirst->nFileIndex, 4) << "the first chamber's file";
            EXPECT_EQ(ptFirst->nPresetId, 509 + 15) << "four doors";
            // Recorded so that the end of the test can demand at least one seed for which this
            // check ran.
            ++m_nArmsChecked;
        }

        /* Corner levels: the ring of two's four corners, with the exceptions. */
        struct Corners {
            int32_t eLevel;
            std::set<int32_t> tPresets;
        };
        // Levels 84 and 85 each exchange one corner for another: 664 stands in for 662 in level
        // 84, 663 for 661 in level 85.
        for (const Corners& t : {Corners{50, {354, 355, 356, 357}}, Corners{52, {358, 359, 360, 361}},
                                 Corners{84, {659, 660, 661, 664}}, Corners{85, {659, 660, 662, 663}}}) {
            SCOPED_TRACE(t.eLevel);
            std::set<int32_t> tFound;
            for (DRLG_PRESET_REGION_STRUCT* ptRegion : sRegions(Generated(t.eLevel, dwSeed))) {
                // The whole set is compared, so a preset that does not belong there would fail as
                // well as a missing corner.
                tFound.insert(ptRegion->nPresetId);
            }
            EXPECT_EQ(tFound, t.tPresets);
        }
        EXPECT_EQ(sRegionsOf(Generated(52, dwSeed), 361).at(0)->nFileIndex, 2);
        ptLevel = Generated(54, dwSeed);
        EXPECT_EQ(sRegionsOf(ptLevel, 361).at(0)->nFileIndex, 3);
        EXPECT_EQ(sRegionsOf(ptLevel, 359).at(0)->nFileIndex, 3);

        ptLevel = Generated(92, dwSeed);
        // The sum is over all four corner ids. The next two checks look for one chamber from each
        // of the level's two special tables.
        EXPECT_EQ(sCountIn(ptLevel, {735, 736, 737, 738}), 4u) << "the ring of five's corners";
        EXPECT_EQ(sCountIn(ptLevel, {739, 740, 741, 742}), 1u);
        EXPECT_EQ(sCountIn(ptLevel, {743, 744, 745, 746}), 1u);

        ptLevel = Generated(47, dwSeed);
        // The size is asserted first, as the next line indexes the vector.
        ASSERT_EQ(sRegionsOf(ptLevel, 333).size(), 1u);
        EXPECT_EQ(sRegionsOf(ptLevel, 333)[0]->nFileIndex, 0);
        ASSERT_EQ(sRegionsOf(ptLevel, 336).size(), 1u);
        EXPECT_EQ(sRegionsOf(ptLevel, 336)[0]->nFileIndex, 0);

        ptLevel = Generated(64, dwSeed);
        EXPECT_EQ(sRegionsOf(ptLevel, 509).size(), 1u);
        EXPECT_EQ(sRegionsOf(ptLevel, 505).size(), 1u);
        EXPECT_EQ(sCountIn(ptLevel, {497, 498, 499, 500}), 1u);
        EXPECT_EQ(sCountIn(ptLevel, {501, 502, 503, 504}), 0u) << "level 64 places no 18b";

        ptLevel = Generated(55, dwSeed);
        EXPECT_EQ(sCountIn(ptLevel, {444, 445, 446, 447}), 1u) << "the tomb's warp chamber";
        EXPECT_EQ(sCountIn(ptLevel, {448, 449, 450, 451}), 1u);
        TearDown();
    }
    // Fails if each seed put a special outside the square, which would have left the first
    // chamber's file and preset unchecked.
    EXPECT_GT(m_nArmsChecked, 0);
}

/* The special tables each level's layout names, one chamber per table, and
 * none of the tables it does not name. */
TEST_F(MazeLayoutTest, EachLevelPlacesOneChamberOfEveryTableItsLayoutNames) {
    // vTables and vAbsent hold the lowest id of a table, whose four ids follow one another. Level
    // 8, for instance, must have one chamber out of 83 to 86 and none out of 91 to 94.
    struct Case {
        int32_t eLevel;
        std::vector<int32_t> vTables;  /* the first new preset of each table: the table's lowest id */
        std::vector<int32_t> vAbsent;
    };
    const Case atCases[] = {
        {8, {83, 95}, {91, 99, 87}},          {9, {83, 91, 99}, {95, 87}},
        {10, {83, 91, 87}, {95, 99}},         {16, {83, 91}, {95, 99, 87}},
        {18, {139, 147}, {151, 143}},         {19, {139, 151}, {147, 143}},
        {22, {139, 143}, {147, 151}},         {25, {236, 240}, {248, 252, 244}},
        {29, {236, 248, 240}, {252, 244}},    {31, {236, 244}, {248, 252, 240}},
        {35, {291, 295}, {}},                 {37, {291}, {295}},
        {48, {332, 345, 337}, {341, 349}},    {49, {332, 341}, {345, 337, 349}},
        {65, {332, 349}, {345, 337, 341}},    {57, {448, 476}, {472, 464, 456, 452}},
        {59, {472, 464, 452}, {448, 476, 456}}, {60, {456}, {448, 476, 472, 464, 452}},
        {62, {501, 497}, {}},                 {86, {695, 699}, {}},
        {93, {739, 743}, {}},                 {100, {784, 788}, {792}},
        {101, {784, 792, 788}, {}},           {102, {784}, {792, 788}},
    };
    for (uint32_t dwSeed : {41u, 42u}) {
        for (const Case& t : atCases) {
            SCOPED_TRACE(testing::Message() << "level " << t.eLevel << " seed " << dwSeed);
            DRLG_LEVEL_STRUCT* ptLevel = Generated(t.eLevel, dwSeed);
            for (int32_t n : t.vTables) {
                // Exactly one: neither a table left out nor a second chamber from another of its
                // records passes.
                EXPECT_EQ(sCountIn(ptLevel, {n, n + 1, n + 2, n + 3}), 1u) << "table from " << n;
            }
            for (int32_t n : t.vAbsent) {
                EXPECT_EQ(sCountIn(ptLevel, {n, n + 1, n + 2, n + 3}), 0u) << "table from " << n;
            }
            TearDown();
        }
    }
}

TEST_F(MazeLayoutTest, TheTombsOfTheLargeAndTheDoubleLevelTakeTheirOwnChambers) {
    for (uint32_t dwSeed : {31u, 32u}) {
        // This level only serves to get at the act. Which levels are the large and the double one
        // is read from the act below.
        DRLG_LEVEL_STRUCT* ptAny = Level(66, dwSeed);
        const int32_t eLarge = ptAny->ptDrlg->eLargeMazeLevel, eDouble = ptAny->ptDrlg->eDoubleMazeLevel;
        SCOPED_TRACE(testing::Message() << "large " << eLarge << " double " << eDouble);
        const int32_t nRooms = DataTablesGetMazeDef(eLarge)->nRooms;
        // Taken from the same act, since another act could give the two roles to other levels.
        DRLG_LEVEL_STRUCT* ptLarge = DrlgGetLevel(ptAny->ptDrlg, eLarge);
        DrlgGenerateLevel(ptLarge);
        // At least, not exactly: a special that finds no old preset to replace is added beside the
        // grown chambers.
        EXPECT_GE(static_cast<int32_t>(sRegions(ptLarge).size()), 3 * nRooms);
        EXPECT_EQ(sCountIn(ptLarge, {460, 461, 462, 463}), 1u) << "17g";
        EXPECT_EQ(sCountIn(ptLarge, {472, 473, 474, 475}), 0u) << "no 17c";
        DRLG_LEVEL_STRUCT* ptDouble = DrlgGetLevel(ptAny->ptDrlg, eDouble);
        DrlgGenerateLevel(ptDouble);
        // The same lower bound for the double level, with twice the row's target.
        EXPECT_GE(static_cast<int32_t>(sRegions(ptDouble).size()), 2 * DataTablesGetMazeDef(eDouble)->nRooms);
        EXPECT_EQ(sCountIn(ptDouble, {468, 469, 470, 471}), 1u) << "17h";
        EXPECT_EQ(sCountIn(ptDouble, {472, 473, 474, 475}), 1u) << "and 17c";
        TearDown();
    }
}

TEST_F(MazeLayoutTest, LevelTwentyEightMeetsTheFileOfLevelTwentySevenAndLevel107HangsBelow108) {
    std::set<int32_t> tFiles;
    // Goes through seeds until each of the three files has been met, so that every branch of the
    // switch below is tried. The limit keeps a file that never comes up from looping for ever.
    for (uint32_t dwSeed = 40; dwSeed < 60 && tFiles.size() < 3; ++dwSeed) {
        SCOPED_TRACE(dwSeed);
        DRLG_LEVEL_STRUCT* ptLevel = Generated(28, dwSeed);
        DRLG_LEVEL_STRUCT* pt27 = DrlgGetLevel(ptLevel->ptDrlg, 27);
        EXPECT_EQ(pt27->ptRoomFirst, nullptr) << "read, never generated";
        // Level 27 is a preset level, so its type data is of another structure than that of a
        // maze. Its file index is already set although the level has no rooms.
        const int32_t v = static_cast<DRLG_PRESET_LEVEL_STRUCT*>(pt27->pTypeData)->nFileIndex;
        tFiles.insert(v);
        std::vector<DRLG_PRESET_REGION_STRUCT*> vEntry = sRegionsOf(ptLevel, 167);
        ASSERT_EQ(vEntry.size(), 1u);
        EXPECT_EQ(vEntry[0]->nFileIndex, v);
        const DRLG_COORD_STRUCT& tE = vEntry[0]->tCoords;
        const DRLG_COORD_STRUCT& t27 = pt27->tCoords;
        switch (v) {
            // With file 0 the entry chamber stands west of level 27: its right edge, 16 tiles on,
            // is the level's left edge.
            case 0:
                EXPECT_EQ(tE.nTileX + 16, t27.nTileX);
                EXPECT_EQ(tE.nTileY, t27.nTileY + t27.nSizeTileY / 2);
                break;
            // With file 1 it stands north of the level, its lower edge on the level's upper one, 6
            // tiles left of the middle.
            case 1:
                EXPECT_EQ(tE.nTileY + 16, t27.nTileY);
                EXPECT_EQ(tE.nTileX, t27.nTileX + t27.nSizeTileX / 2 - 6);
                break;
            // File 2 puts it on the east side, starting where level 27 ends, one tile below the
            // middle. The count of three files after the loop confirms that this branch was
            // reached.
            default:
                EXPECT_EQ(tE.nTileX, t27.nTileX + t27.nSizeTileX);
                EXPECT_EQ(tE.nTileY, t27.nTileY + t27.nSizeTileY / 2 + 1);
                break;
        }
        EXPECT_EQ(sCountIn(ptLevel, {198, 199, 200, 201}), 1u) << "28a";
        EXPECT_EQ(sCountIn(ptLevel, {202, 203, 204, 205}), 1u) << "28b";
        int32_t nMinX, nMinY, nMaxX, nMaxY;
        // The bounds are computed afresh from the finished level, so the next four checks show
        // that its rectangle was fitted to what was placed.
        DrlgGetLevelBounds(ptLevel, &nMinX, &nMinY, &nMaxX, &nMaxY);
        EXPECT_EQ(ptLevel->tCoords.nTileX, nMinX);
        EXPECT_EQ(ptLevel->tCoords.nTileY, nMinY);
        EXPECT_EQ(ptLevel->tCoords.nSizeTileX, nMaxX - nMinX);
        EXPECT_EQ(ptLevel->tCoords.nSizeTileY, nMaxY - nMinY);
        TearDown();
    }
    EXPECT_EQ(tFiles.size(), 3u) << "each of level 27's files was met";

    DRLG_LEVEL_STRUCT* ptLevel = Generated(107, 5);
    EXPECT_EQ(sRegionsOf(ptLevel, 852).size(), 1u);
    EXPECT_EQ(sRegionsOf(ptLevel, 855).size(), 1u);
    std::vector<DRLG_PRESET_REGION_STRUCT*> vTop = sRegionsOf(ptLevel, 856);
    ASSERT_EQ(vTop.size(), 2u);
    // The order of the two regions is not relied on. Afterwards index 0 has the larger y, the
    // southern one, and index 1 is the top chamber.
    if (vTop[0]->tCoords.nTileY < vTop[1]->tCoords.nTileY) {
        std::swap(vTop[0], vTop[1]);
    }
    EXPECT_EQ(vTop[0]->tCoords.nTileY, vTop[1]->tCoords.nTileY + 16) << "two going north";
    EXPECT_EQ(sCountIn(ptLevel, {853, 854}), 1u);
    EXPECT_GT(sRegionsOf(ptLevel, 836).size(), 0u) << "the blank fill";
    /* The top chamber T: dx = 2 T.width - T.x + x108, dy = h108 - T.y + y108. */
    const DRLG_COORD_STRUCT& t108 = DrlgGetLevel(ptLevel->ptDrlg, 108)->tCoords;
    const DRLG_COORD_STRUCT& tT = vTop[1]->tCoords;
    // Adding dx to T.x cancels T.x, so the top chamber ends up at 2 * 16 = 32 tiles from the left
    // edge of level 108, wherever the layout had put it.
    EXPECT_EQ(tT.nTileX, 2 * 16 + t108.nTileX);
    // Its upper edge is the lower edge of level 108, so the two levels meet without a gap.
    EXPECT_EQ(tT.nTileY, t108.nSizeTileY + t108.nTileY);
    int32_t nMinX, nMinY, nMaxX, nMaxY;
    DrlgGetLevelBounds(ptLevel, &nMinX, &nMinY, &nMaxX, &nMaxY);
    EXPECT_EQ(ptLevel->tCoords.nSizeTileY, nMaxY - nMinY);
}

TEST_F(MazeLayoutTest, OrdinaryChambersWalkThroughTheirFilesInTurn) {
    DRLG_LEVEL_STRUCT* ptLevel = Generated(12, 77);
    // The file each preset was last seen with. A preset's first chamber is only recorded, as its
    // start is random.
    std::map<int32_t, int32_t> mLast;
    int32_t nFollowed = 0;
    for (DRLG_PRESET_REGION_STRUCT* ptRegion : sRegions(ptLevel)) {
        const int32_t nPreset = ptRegion->nPresetId;
        // Only 53 to 67, the ordinary chambers, take part in the rotation. Special and alternate
        // chambers would break the sequence.
        if (nPreset <= 52 || nPreset >= 68) {
            continue;
        }
        auto it = mLast.find(nPreset);
        if (it != mLast.end()) {
            // With three files, 2 is followed by 0. This holds because sRegions gives the regions
            // in the order in which the files were handed out.
            EXPECT_EQ(ptRegion->nFileIndex, (it->second + 1) % ptRegion->ptDef->nFiles) << nPreset;
            ++nFollowed;
        }
        mLast[nPreset] = ptRegion->nFileIndex;
    }
    EXPECT_GT(nFollowed, 0) << "some preset appears twice";
}

/* ---- Chains that cannot go on --------------------------------------------------------------- */

/* With every chamber locked no extreme search finds a chamber: each chain
 * is left out with a warning, the layout goes on, and a client and a server
 * of one seed come out the same. */
TEST_F(MazeTest, AChainWhoseSearchFindsNothingIsLeftOutWithAWarning) {
    // nWarnings is the number of chains in the level's layout, as each one gives up once.
    struct Case {
        int32_t eLevel;
        void (*pfnLayout)(DRLG_LEVEL_STRUCT*);
        int32_t nWarnings;
    };
    for (const Case& t : {Case{47, sSteps().pfnSewerStep, 2}, Case{28, sSteps().pfnLevel28, 1},
                          Case{107, sSteps().pfnLevel107, 2}}) {
        SCOPED_TRACE(t.eLevel);
        std::vector<std::vector<DRLG_COORD_STRUCT>> vSides;
        // The act is made here and not with Level, which makes server acts only.
        for (bool bClient : {false, true}) {
            m_vActs.push_back(std::make_unique<ActDriver>(static_cast<uint8_t>(DrlgGetActFromLevelId(t.eLevel)), 9,
                                                           bClient));
            DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(m_vActs.back()->Drlg(), t.eLevel);
            // The only chamber is locked, so every search for a parent comes back empty.
            Chamber(ptLevel, 0, 0, 60, true);
            // The capture has to exist before the layout runs, or its warnings would be missed.
            ReportCapture tCapture;
            t.pfnLayout(ptLevel);
            std::vector<std::string> vTexts;
            for (const quorltest::Report& r : tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN)) {
                vTexts.push_back(r.sText);
            }
            // The text of each warning is the condition that failed. Comparing whole lists checks
            // the number of warnings too.
            EXPECT_EQ(vTexts, std::vector<std::string>(static_cast<size_t>(t.nWarnings), "ptParent"));
            std::vector<DRLG_COORD_STRUCT> vRects;
            for (DRLG_ROOM_STRUCT* ptChamber = ptLevel->ptRoomFirst; ptChamber; ptChamber = ptChamber->ptNext) {
                vRects.push_back(ptChamber->tCoords);
            }
            vSides.push_back(vRects);
        }
        // Equal sizes are asserted first, because the comparison below reads as many rectangles
        // from the second list as the first one has.
        ASSERT_EQ(vSides[0].size(), vSides[1].size());
        // Compares the rectangles in list order, so client and server must agree on the order of
        // the chambers as well as on their places.
        EXPECT_EQ(0, std::memcmp(vSides[0].data(), vSides[1].data(), vSides[0].size() * sizeof(DRLG_COORD_STRUCT)));
        TearDown();
    }
}

/* A chain step whose parent was not made leaves out the rest of its chain
 * with one warning; the next chain goes on. */
TEST_F(MazeTest, AChainStepWithoutItsParentLeavesOutTheRestOfTheChain) {
    DRLG_LEVEL_STRUCT* ptLevel = Level(47);
    Chamber(ptLevel, 0, 0);
    // The first step north from (0, 0) takes (0, -1), and the second would need this place. It
    // fails, and the step after it then has no parent.
    Chamber(ptLevel, 0, -2, 60, true); /* in the way of the second step north */
    ReportCapture tCapture;
    sSteps().pfnSewerStep(ptLevel);
    std::vector<std::string> vTexts;
    for (const quorltest::Report& r : tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN)) {
        vTexts.push_back(r.sText);
    }
    // One warning for the whole remainder of the chain, not one for each step left out.
    EXPECT_EQ(vTexts, std::vector<std::string>{"ptParent"});
    int32_t n333 = 0, n336 = 0;
    for (DRLG_ROOM_STRUCT* ptChamber = ptLevel->ptRoomFirst; ptChamber; ptChamber = ptChamber->ptNext) {
        n333 += sData(ptChamber)->nPresetId == 333 ? 1 : 0;
        n336 += sData(ptChamber)->nPresetId == 336 ? 1 : 0;
    }
    EXPECT_EQ(n333, 0) << "the first chain stopped before its last chamber";
    EXPECT_EQ(n336, 1) << "the second chain was made";
}

/* ---- Fatal ends --------------------------------------------------------------------------- */

using MazeDeathTest = MazeTest;

TEST_F(MazeDeathTest, EveryFatalTextOfTheGenerator) {
    const std::string sMaze = "DRLG\\Maze";
    {
        DRLG_LEVEL_STRUCT* ptLevel = Level(9);
        // A type for which the generator has no layout. The same level is used again below, so the
        // choice of a chamber's preset meets the unknown type as well.
        ptLevel->eLevelType = 2;
        EXPECT_QUORL_FATAL_ERROR(MazeLevelGenerate(ptLevel), "MazeLevelGenerate() - Some really bad voodoo here!",
                                 sMaze);
        DRLG_ROOM_STRUCT* ptChamber = Chamber(ptLevel, 0, 0);
        EXPECT_QUORL_FATAL_ERROR(sSteps().pfnSetChamberPreset(ptChamber, 1),
                                 "sSetChamberPreset() - Some really bad voodoo here!", sMaze);
    }
    {
        DRLG_LEVEL_STRUCT* ptLevel = Level(55);
        // Made first, so it lies behind the next one in the list. A correct warp chamber is thus
        // present but is not the first that the search meets.
        Chamber(ptLevel, 0, 0, 444);
        Chamber(ptLevel, 1, 0, 430); /* the first of the list above 428 */
        EXPECT_QUORL_FATAL_ERROR(sSteps().pfnPlaceTombStuff(ptLevel),
                                 "sPlaceTombStuff() - Why isn't the first room the preset warp room?", sMaze);
        // A level without chambers ends with the same text, as there is no first room at all.
        DRLG_LEVEL_STRUCT* ptEmpty = Level(56);
        EXPECT_QUORL_FATAL_ERROR(sSteps().pfnPlaceTombStuff(ptEmpty),
                                 "sPlaceTombStuff() - Why isn't the first room the preset warp room?", sMaze);
    }
    {
        DRLG_LEVEL_STRUCT* ptLevel = Level(9);
        // A plain copy that the act does not know of, so the changed id and the cut link leave the
        // act's own list intact. Id 1 has no maze row, and the search for it runs off the end of
        // the table.
        DRLG_LEVEL_STRUCT tTown = *ptLevel;
        tTown.eLevelId = 1;
        tTown.ptNext = nullptr;
        EXPECT_QUORL_FATAL_ASSERT(MazeLevelInit(&tTown), "ii < sgnMazeDefs", "DATATBLS\\LvlTbls");
    }
    {
        /* Growth that cannot go on: the only chamber is locked. */
        DRLG_LEVEL_STRUCT* ptLevel = Level(9);
        Chamber(ptLevel, 0, 0, 60, true);
        EXPECT_QUORL_FATAL_ERROR(sSteps().pfnGrowRooms(ptLevel),
                                 "maze level 9 cannot grow: no unlocked chamber has a free side", sMaze);
        /* Boxed in by locked chambers on every side. */
        DRLG_LEVEL_STRUCT* ptBoxed = Level(10);
        // Unlocked, unlike the chamber before, so here it is the lack of a free side that stops
        // the growth. Both cases must be recognised, or the loop would pick for ever.
        Chamber(ptBoxed, 0, 0);
        for (int32_t d = 0; d < 4; ++d) {
            static const int32_t anX[4] = {-1, 0, 1, 0}, anY[4] = {0, -1, 0, 1};
            Chamber(ptBoxed, anX[d], anY[d], 60, true);
        }
        EXPECT_QUORL_FATAL_ERROR(sSteps().pfnGrowRooms(ptBoxed),
                                 "maze level 10 cannot grow: no unlocked chamber has a free side", sMaze);
    }
    {
        DRLG_LEVEL_STRUCT* pt27 = Level(27);
        // Set by hand, since the files that level 27 can show are 0 to 2 and no seed would lead
        // here.
        static_cast<DRLG_PRESET_LEVEL_STRUCT*>(pt27->pTypeData)->nFileIndex = 3;
        // From the same act, because level 28 reads the file from its own act's level 27.
        DRLG_LEVEL_STRUCT* pt28 = DrlgGetLevel(pt27->ptDrlg, 28);
        EXPECT_QUORL_FATAL_ERROR(DrlgGenerateLevel(pt28), "level 27 shows file 3, not one of 0 to 2", sMaze);
    }
}

}  // namespace
