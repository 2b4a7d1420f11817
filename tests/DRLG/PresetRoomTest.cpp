/* Preset rooms: the unit copy and its drops, the level's own units, the
 * room grids and the unit move, the level-17 positions, pop-area fading
 * and the exports on preset rooms and paths. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgPresetCache.h"
#include "DataGen.h"
#include "Platform/Garvic.h"
#include "PresetWorld.h"
#include "RANDOM/Random.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

using presettest::PresetWorld;

// Unit type numbers as the unit structs hold them. They are also the first half of the pairs that
// sClasses returns, so an expected {2, 434} is an object of class 434 and {1, 196} a monster of
// class 196.
constexpr int32_t kMonster = 1, kObject = 2;

// Flattens a unit list into (type, class) pairs, head first, so one comparison checks content,
// order and length together. A null list gives an empty vector, which is how the tests count "no
// units".
std::vector<std::pair<int32_t, int32_t>> sClasses(const DRLG_PRESET_UNIT_STRUCT* ptUnit) {
    std::vector<std::pair<int32_t, int32_t>> v;
    for (; ptUnit; ptUnit = ptUnit->ptNext) {
        v.emplace_back(ptUnit->nUnitType, ptUnit->nClassId);
    }
    return v;
}

/* A seed whose next RandomNext has the two low bits nLowBits. */
SEED_STRUCT sSeedWithLowBits(uint32_t nLowBits) {
    // Tries seeds 1, 2, 3 and so on, with no upper bound, until one fits. The draw is made on the
    // copy tProbe, so the returned seed has not advanced and the caller's first RandomNext repeats
    // the value tested here.
    for (uint32_t dwSeed = 1;; ++dwSeed) {
        SEED_STRUCT tSeed{}, tProbe{};
        RandomInitSeed(&tSeed, dwSeed);
        tProbe = tSeed;
        if ((RandomNext(&tProbe) & 3u) == nLowBits) {
            return tSeed;
        }
    }
}

/* ---- The unit copy ------------------------------------------------------------------ */

struct DropCase {
    // The two low bits of the first draw. The flags below say whether a unit of that class is
    // still in the region's list after the copy.
    uint32_t nLowBits;
    bool bKeep434;
    bool bKeep435;
    bool bKeep436;
    // Also the expected result for object 261, which follows the same rule as 196.
    bool bKeep196;
    bool bKeep418;
};

class PresetDropTest : public ::testing::TestWithParam<DropCase> {};

/* Each drawing class draws once from the seed, the others never: the unit
 * alone in the file decides from the first draw. */
TEST_P(PresetDropTest, ClassesKeepByTheLowBitsOfTheirDraw) {
    const DropCase t = GetParam();
    const std::pair<int32_t, int32_t> aUnits[] = {{kMonster, 434}, {kMonster, 435}, {kMonster, 436},
                                                  {kObject, 196},  {kObject, 261},  {kObject, 418}};
    // Runs parallel to aUnits, index by index. bKeep196 stands twice because entries 3 and 4
    // (objects 196 and 261) share it; a new class needs an entry in both arrays at the same place.
    const bool abKeep[] = {t.bKeep434, t.bKeep435, t.bKeep436, t.bKeep196, t.bKeep196, t.bKeep418};
    for (size_t ii = 0; ii < std::size(aUnits); ++ii) {
        // A new world and a new seed for every class: with several units in one file the earlier
        // ones would use up draws, and the later ones would no longer see nLowBits.
        PresetWorld tWorld(0, 0, 8, 8, 8, 8);
        DRLG_PRESET_UNIT_STRUCT tUnit{aUnits[ii].first, aUnits[ii].second, 0, 1, 1, 0, nullptr, nullptr};
        tWorld.tFile.ptUnitFirst = &tUnit;
        SEED_STRUCT tSeed = sSeedWithLowBits(t.nLowBits);
        DrlgPresetCopyUnits(tWorld.tPool.Get(), &tWorld.tRegion, &tSeed);
        EXPECT_EQ(tWorld.tRegion.ptUnits != nullptr, abKeep[ii]) << "class " << aUnits[ii].second;
    }
}

// Read down the columns, the rows give the rules: 434 and 418 drop only on 0, 435 and 196 keep on
// even values (0 and 2), and 436 keeps only on 0. All four values of the two bits are listed, so
// the table is complete.
INSTANTIATE_TEST_SUITE_P(LowBits, PresetDropTest,
                         ::testing::Values(DropCase{0, false, true, true, true, false},
                                           DropCase{1, true, false, false, false, true},
                                           DropCase{2, true, true, false, true, true},
                                           DropCase{3, true, false, false, false, true}));

/* The one-in-three monsters keep on a draw of 0 from RandomNumber (seed,
 * 3), and each draws exactly once. */
TEST(PresetCopyTest, OneInThreeMonstersKeepOnADrawOfZero) {
    for (const int32_t nClass : {204, 205, 371, 372}) {
        for (const bool bZero : {true, false}) {
            // tSeed stays as it was before the draw and goes to the copy; tAfter is the same seed
            // one draw later, the state the copy must leave behind.
            SEED_STRUCT tSeed{}, tAfter{};
            for (uint32_t dwSeed = 1;; ++dwSeed) {
                RandomInitSeed(&tSeed, dwSeed);
                tAfter = tSeed;
                // bZero picks which outcome to search for, so both a kept and a dropped unit are
                // tested for each class.
                if ((RandomNumber(&tAfter, 3) == 0) == bZero) {
                    break;
                }
            }
            PresetWorld tWorld(0, 0, 8, 8, 8, 8);
            DRLG_PRESET_UNIT_STRUCT tUnit{kMonster, nClass, 0, 1, 1, 0, nullptr, nullptr};
            tWorld.tFile.ptUnitFirst = &tUnit;
            DrlgPresetCopyUnits(tWorld.tPool.Get(), &tWorld.tRegion, &tSeed);
            EXPECT_EQ(tWorld.tRegion.ptUnits != nullptr, bZero) << "class " << nClass;
            // Both halves of the seed must match tAfter, whether the unit was kept or dropped. A
            // second draw, or none, would shift every later random decision made from this seed.
            EXPECT_EQ(tSeed.dwLow, tAfter.dwLow) << "class " << nClass;
            EXPECT_EQ(tSeed.dwHigh, tAfter.dwHigh) << "class " << nClass;
        }
    }
}

/* Kept units are pushed at the head (the file's order reversed), moved by
 * the region's origin with every path point, and only drawing classes
 * draw: a drawing class of the other unit type draws nothing. */
TEST(PresetCopyTest, CopiesReverseTheListAndMovePathsPointByPoint) {
    // The origin is in tiles and unit positions are in cells, five to a tile, so (2, 3) moves
    // everything by (10, 15): the unit at (5, 6) lands on (15, 21) and the path point (3, 4) on
    // (13, 19).
    PresetWorld tWorld(2, 3, 8, 8, 8, 8);
    DRLG_PRESET_PATH_POINT_STRUCT atPoints[] = {{7, 1, 2}, {9, 3, 4}};
    DRLG_PRESET_PATH_STRUCT tPath{2, atPoints};
    // The types are swapped on purpose: 434 draws as a monster and 196 as an object, but here 434
    // is an object and 196 a monster. Both must be kept and the seed must stay untouched.
    DRLG_PRESET_UNIT_STRUCT tSecond{kObject, 434, 0, 20, 21, 0x4, nullptr, nullptr};
    DRLG_PRESET_UNIT_STRUCT tFirst{kMonster, 196, 1, 5, 6, 0x2, &tPath, &tSecond};
    tWorld.tFile.ptUnitFirst = &tFirst;
    SEED_STRUCT tSeed{}, tBefore{};
    RandomInitSeed(&tSeed, 99);
    tBefore = tSeed;
    DrlgPresetCopyUnits(tWorld.tPool.Get(), &tWorld.tRegion, &tSeed);
    EXPECT_EQ(tSeed.dwLow, tBefore.dwLow);
    EXPECT_EQ(tSeed.dwHigh, tBefore.dwHigh);
    ASSERT_EQ(sClasses(tWorld.tRegion.ptUnits), (std::vector<std::pair<int32_t, int32_t>>{{2, 434}, {1, 196}}));
    // tFirst was copied first and then pushed down by tSecond, so its copy is the second entry of
    // the list.
    const DRLG_PRESET_UNIT_STRUCT* ptCopy = tWorld.tRegion.ptUnits->ptNext;
    EXPECT_EQ(ptCopy->nX, 15);
    EXPECT_EQ(ptCopy->nY, 21);
    EXPECT_EQ(ptCopy->nMode, 1);
    EXPECT_EQ(ptCopy->dwFlags, 0x2u);
    ASSERT_NE(ptCopy->ptPath, nullptr);
    // The copy needs points of its own. The move changes coordinates, and writing them through the
    // file's array would shift the path again for the next region that copies it.
    ASSERT_NE(ptCopy->ptPath->ptPoints, atPoints);
    ASSERT_EQ(ptCopy->ptPath->nPoints, 2);
    // The move touches nX and nY only; nHostValue comes through as it was.
    EXPECT_EQ(ptCopy->ptPath->ptPoints[1].nHostValue, 9);
    EXPECT_EQ(ptCopy->ptPath->ptPoints[1].nX, 13);
    EXPECT_EQ(ptCopy->ptPath->ptPoints[1].nY, 19);
}

/* ---- The level's own units ---------------------------------------------------------- */

TEST(PresetLevelUnitsTest, CampPresetsShowingFileThreeGetTheirMonsterOnce) {
    // The region is 12 x 8 tiles at (10, 20), and two rooms cover it. The monster belongs to the
    // region, so preparing the second room must not add another one.
    PresetWorld tWorld(10, 20, 12, 8, 12, 8);
    tWorld.tLevel.eLevelId = 2;
    tWorld.tRegion.nPresetId = 5;
    tWorld.tRegion.nFileIndex = 3;
    DRLG_ROOM_STRUCT* ptA = tWorld.AddRoom(0, 0, 8, 8);
    DRLG_ROOM_STRUCT* ptB = tWorld.AddRoom(8, 0, 4, 8);
    DrlgPresetInitRoomUnits(ptA);
    DrlgPresetInitRoomUnits(ptB);
    EXPECT_TRUE(ptA->dwFlags & DRLG_ROOM_FLAG_UNITS_PLACED);
    EXPECT_TRUE(ptB->dwFlags & DRLG_ROOM_FLAG_UNITS_PLACED);
    // The pending mark is on the region while the placed flag is on the room: both rooms end up
    // flagged, though the region's units were made a single time.
    EXPECT_EQ(tWorld.tRegion.bUnitsPending, 0);
    ASSERT_EQ(sClasses(tWorld.tRegion.ptUnits), (std::vector<std::pair<int32_t, int32_t>>{{1, 266}}));
    const DRLG_PRESET_UNIT_STRUCT* ptUnit = tWorld.tRegion.ptUnits;
    EXPECT_EQ(ptUnit->nMode, 1);
    EXPECT_EQ(ptUnit->dwFlags, 1u);
    // The middle of the region in cells: half of 12 x 8 is (6, 4), so the monster stands at (80,
    // 120).
    EXPECT_EQ(ptUnit->nX, 5 * (10 + 6));
    EXPECT_EQ(ptUnit->nY, 5 * (20 + 4));
}

struct DecorCase {
    int32_t nPresetId;
    uint32_t dwRoomFlags;
    // The length of the region's unit list after one room is prepared, column objects and row
    // objects together.
    size_t nUnits;
};

class PresetDecorTest : public ::testing::TestWithParam<DecorCase> {};

/* A region wider than its file: the scan reads no floor word past the
 * file (the sanitizers watch), and only client rooms get the decor. */
TEST_P(PresetDecorTest, ColumnsAndRowsFollowTheFirstFloorLayer) {
    const DecorCase t = GetParam();
    // The region is 20 tiles wide and its file 16, so the last columns of the region have no floor
    // words behind them.
    PresetWorld tWorld(4, 0, 20, 16, 16, 16);
    tWorld.tRegion.nPresetId = t.nPresetId;
    tWorld.Cell(tWorld.vFloors[0], 1, 0) = datagen::PresetFloorWord(2, 24);
    tWorld.Cell(tWorld.vFloors[0], 3, 0) = datagen::PresetFloorWord(2, 24); /* inside the skip */
    // This word breaks the rows of preset 3 and the one below it those of preset 27. Either way a
    // hit in row r is followed by row r + 4, which takes 3 of the 16 rows away and leaves 13, and
    // 2 + 13 x 5 = 67.
    tWorld.Cell(tWorld.vFloors[0], 1, 3) = datagen::PresetFloorWord(4, 8);
    tWorld.Cell(tWorld.vFloors[0], 0, 2) = datagen::PresetFloorWord(4, 29);
    DrlgPresetInitRoomUnits(tWorld.AddRoom(0, 0, 8, 8, t.dwRoomFlags));
    EXPECT_EQ(sClasses(tWorld.tRegion.ptUnits).size(), t.nUnits);
}

/* id 3: one column at x 5 x (4 + 2) with 2 objects (y 0 and 40), then 13
 * rows (0..3, skip to 7, 7..15) of 5: 67. id 27: the column at the left
 * edge, rows at column 0 (0..2, skip to 6, 6..15: 13 rows): 67 too. */
INSTANTIATE_TEST_SUITE_P(Presets, PresetDecorTest,
                         ::testing::Values(DecorCase{3, DRLG_ROOM_FLAG_CLIENT, 67},
                                           DecorCase{27, DRLG_ROOM_FLAG_CLIENT, 67},
                                           DecorCase{3, 0, 0}, DecorCase{2, DRLG_ROOM_FLAG_CLIENT, 0}));

TEST(PresetLevelUnitsTest, DecorColumnGeometry) {
    PresetWorld tWorld(4, 2, 8, 8, 8, 8);
    tWorld.tRegion.nPresetId = 300;
    // The hit in column 1 puts the decor column one tile further on, at tile 4 + 2 = 6 or x 30.
    // The five row objects are centred on it, from x 20 to x 40 in steps of 5.
    tWorld.Cell(tWorld.vFloors[0], 1, 0) = datagen::PresetFloorWord(2, 24);
    DrlgPresetInitRoomUnits(tWorld.AddRoom(0, 0, 8, 8, DRLG_ROOM_FLAG_CLIENT));
    std::vector<std::pair<int32_t, int32_t>> vRow0;
    const DRLG_PRESET_UNIT_STRUCT* ptLast = nullptr;
    for (const DRLG_PRESET_UNIT_STRUCT* p = tWorld.tRegion.ptUnits; p; p = p->ptNext) {
        EXPECT_EQ(p->nMode, 0);
        EXPECT_EQ(p->dwFlags, 1u);
        // Class 65 belongs to the column and also stands at y 10, the region's top edge (5 x 2),
        // so it has to be left out of the row.
        if (p->nY == 10 && p->nClassId != 65) {
            vRow0.emplace_back(p->nClassId, p->nX);
        }
        // Ends up at the tail of the list. Since units are pushed at the head, that is the first
        // one made: the column object comes before the rows.
        ptLast = p;
    }
    /* Pushed at the head: the first row reads backwards. */
    EXPECT_EQ(vRow0, (std::vector<std::pair<int32_t, int32_t>>{{42, 40}, {41, 35}, {41, 30}, {41, 25}, {40, 20}}));
    ASSERT_NE(ptLast, nullptr);
    EXPECT_EQ(ptLast->nClassId, 65);
    EXPECT_EQ(ptLast->nX, 5 * (4 + 2));
    EXPECT_EQ(ptLast->nY, 10);
}

/* The copy of a region without Scan or Pops draws from the seed of the
 * region's first room in the level's list, whichever room a viewer reaches
 * first. */
TEST(PresetLevelUnitsTest, DropsDoNotDependOnWhichRoomIsPreparedFirst) {
    quorltest::EnsureDataTables();
    const PRESET_DEF_STRUCT* ptDef = nullptr;
    // Takes the first definition that has a usable file name and neither Scan nor Pops, so the
    // test does not depend on a fixed id in the tables.
    for (int32_t nId = 0; nId < 863 && !ptDef; ++nId) {
        const PRESET_DEF_STRUCT* p = DataTablesGetPresetDef(nId);
        if (p && p->nFiles > 0 && !p->nScan && !p->nPops && p->szFile[0][0] && p->szFile[0][0] != '0') {
            ptDef = p;
        }
    }
    ASSERT_NE(ptDef, nullptr);
    std::vector<std::vector<std::pair<int32_t, int32_t>>> vLists;
    for (int nFirst = 0; nFirst < 2; ++nFirst) {
        PresetWorld tWorld(0, 0, 16, 8, 16, 8);
        // Without the world's own file, the region has to go by the definition set on the next
        // line.
        tWorld.tRegion.ptFile = nullptr;
        tWorld.tRegion.ptDef = const_cast<PRESET_DEF_STRUCT*>(ptDef);
        tWorld.tRegion.nPresetId = ptDef->nDef;
        DRLG_ROOM_STRUCT* aptRooms[2] = {tWorld.AddRoom(0, 0, 8, 8), tWorld.AddRoom(8, 0, 8, 8)};
        // Two different seeds, set the same way in both passes. If the copy drew from the room
        // prepared first, pass 0 would use 11 and pass 1 would use 12345, and the lists could
        // differ.
        RandomInitSeed(&aptRooms[0]->tSeed, 11);
        RandomInitSeed(&aptRooms[1]->tSeed, 12345);
        // Only the order of these two calls changes between the passes: room 0 then 1, and then
        // room 1 then 0.
        DrlgPresetInitRoomUnits(aptRooms[nFirst]);
        DrlgPresetInitRoomUnits(aptRooms[1 - nFirst]);
        vLists.push_back(sClasses(tWorld.tRegion.ptUnits));
        DrlgPresetReleaseFile(&tWorld.tRegion.ptFile);
    }
    EXPECT_EQ(vLists[0], vLists[1]);
}

/* ---- Room grids and the unit move ------------------------------------------------- */

TEST(PresetRoomGridsTest, UnitOnTheRightEdgeBelongsToTheRightRoom) {
    PresetWorld tWorld(2, 0, 16, 8, 16, 8);
    DRLG_ROOM_STRUCT* ptLeft = tWorld.AddRoom(0, 0, 8, 8);
    DRLG_ROOM_STRUCT* ptRight = tWorld.AddRoom(8, 0, 8, 8);
    // The rooms meet at cell 5 x (2 + 8) = 50. Cell 49 is the last one of the left room and cell
    // 50 the first one of the right room, so right edges are exclusive.
    tWorld.AddRegionUnit(kObject, 1, 5 * (2 + 8) - 1, 3);
    tWorld.AddRegionUnit(kObject, 2, 5 * (2 + 8), 3);
    tWorld.AddRegionUnit(kObject, 3, 5 * (2 + 8), 5 * 8); /* below the region */
    DrlgPresetInitRoomGrids(ptLeft);
    ASSERT_EQ(sClasses(ptLeft->ptPresetUnits), (std::vector<std::pair<int32_t, int32_t>>{{2, 1}}));
    // Units change from level cells to room cells when they move: 49 - 5 x 2 = 39 here, and 50 -
    // 50 = 0 in the right room.
    EXPECT_EQ(ptLeft->ptPresetUnits->nX, 39);
    DrlgPresetInitRoomGrids(ptRight);
    ASSERT_EQ(sClasses(ptRight->ptPresetUnits), (std::vector<std::pair<int32_t, int32_t>>{{2, 2}}));
    EXPECT_EQ(ptRight->ptPresetUnits->nX, 0);
    EXPECT_EQ(ptRight->ptPresetUnits->nY, 3);
    // The units are moved, not copied, so the region's list shrinks. The third one at y 40 is just
    // past the 8 tiles of height (cells 0 to 39); neither room takes it and it stays behind.
    EXPECT_EQ(sClasses(tWorld.tRegion.ptUnits), (std::vector<std::pair<int32_t, int32_t>>{{2, 3}}));
}

/* The room marks its own grids; the shared file is never written, and a
 * room past the file's edge reads 0 there. */
TEST(PresetRoomGridsTest, MarksGoIntoTheRoomsGridsNotTheSharedFile) {
    PresetWorld tWorld(0, 0, 20, 8, 16, 8);
    for (uint32_t& dw : tWorld.vFloors[0]) {
        dw = datagen::PresetFloorWord(1, 0);
    }
    for (uint32_t& dw : tWorld.vFloors[1]) {
        // Bit 18 is the number of layer 1. It is already set here and in the wall word below, and
        // must come out of the room grids unchanged rather than be added a second time.
        dw = datagen::PresetFloorWord(1, 1) | (1u << 18);
    }
    tWorld.Cell(tWorld.vWalls[1], 9, 1) = datagen::PresetWallWord(3, 0) | (1u << 18);
    const std::vector<uint32_t> vFloor = tWorld.vFloors[0], vWall = tWorld.vWalls[0];
    DRLG_ROOM_STRUCT* ptInner = tWorld.AddRoom(8, 0, 8, 8);
    DRLG_ROOM_STRUCT* ptEdge = tWorld.AddRoom(16, 0, 4, 8);
    DrlgPresetInitRoomGrids(ptInner);
    DrlgPresetInitRoomGrids(ptEdge);
    EXPECT_EQ(tWorld.vFloors[0], vFloor);
    EXPECT_EQ(tWorld.vWalls[0], vWall);

    const DRLG_PRESET_ROOM_STRUCT* ptData = ptInner->uKindData.ptPreset;
    const DRLG_GRID_STRUCT& tFloor = ptData->tFloorViews[0];
    // An 8 x 8 room has grids of 9 x 9: one extra column and row, which lie on the border with the
    // next room.
    ASSERT_EQ(tFloor.nWidth, 9);
    ASSERT_EQ(tFloor.nHeight, 9);
    // Border cells get 0x84 on top of the file's word, both on the near edge (0, 4) and in the far
    // corner (8, 8); the inner cell (4, 4) keeps the plain word.
    EXPECT_EQ(DrlgGridGetCell(&tFloor, 0, 4), datagen::PresetFloorWord(1, 0) | 0x84u);
    EXPECT_EQ(DrlgGridGetCell(&tFloor, 8, 8), datagen::PresetFloorWord(1, 0) | 0x84u);
    EXPECT_EQ(DrlgGridGetCell(&tFloor, 4, 4), datagen::PresetFloorWord(1, 0));
    EXPECT_EQ(DrlgGridGetCell(&ptData->tFloorViews[1], 4, 4), datagen::PresetFloorWord(1, 1) | (1u << 18));
    EXPECT_EQ(DrlgGridGetCell(&ptData->tWallViews[0], 0, 0), 0x84u);
    // Room cell (1, 1) is file cell (9, 1), because the room starts at column 8.
    EXPECT_EQ(DrlgGridGetCell(&ptData->tWallViews[1], 1, 1), datagen::PresetWallWord(3, 0) | (1u << 18));
    EXPECT_EQ(DrlgGridGetCell(&ptData->tWallViews[1], 2, 2), 1u << 18) << "later layers carry their number";

    const DRLG_GRID_STRUCT& tEdge = ptEdge->uKindData.ptPreset->tFloorViews[0];
    // Column 0 of this room is file column 16. The file's grids also have one column more than its
    // 16 tiles, so there is still a word to read here; room column 2 is file column 18 and has
    // none.
    EXPECT_EQ(DrlgGridGetCell(&tEdge, 0, 4), datagen::PresetFloorWord(1, 0) | 0x84u);
    EXPECT_EQ(DrlgGridGetCell(&tEdge, 2, 4), 0u) << "past the file";
    EXPECT_EQ(DrlgGridGetCell(&tEdge, 4, 4), 0x84u) << "past the file, on the border";

    /* Freeing the grids and building them again gives the same room. */
    DrlgPresetFreeRoomGrids(ptInner);
    // Freeing drops the grids but not the room's preset data, so ptData stays valid for the
    // rebuild.
    EXPECT_FALSE(DrlgGridIsValid(&ptData->tFloorViews[0]));
    DrlgPresetInitRoomGrids(ptInner);
    EXPECT_EQ(DrlgGridGetCell(&ptData->tFloorViews[0], 0, 4), datagen::PresetFloorWord(1, 0) | 0x84u);
}

/* ---- Level 17 tile positions ------------------------------------------------------- */

TEST(PresetTilePositionsTest, LevelSeventeenRecordsTheFirstSixInRowOrder) {
    PresetWorld tWorld(3, 4, 8, 8, 8, 8);
    tWorld.tLevel.eLevelId = 17;
    // Listed in row order. (8, 0) lies in the extra grid column outside the 8 x 8 room and must be
    // skipped; the next six are recorded, and the last two come after the limit of six.
    const int32_t aCells[][2] = {{8, 0}, {5, 0}, {1, 1}, {2, 2}, {7, 2}, {0, 3}, {3, 5}, {4, 6}, {6, 7}};
    int32_t nSub = 23;
    for (const auto& a : aCells) {
        tWorld.Cell(tWorld.vWalls[0], a[0], a[1]) = datagen::PresetWallWord(10, nSub);
        // Runs through 23 to 27 and starts over, so each accepted value occurs. The words set
        // after the loop miss by one, 22 below the range and 11 in place of 10, and must not be
        // recorded.
        nSub = nSub == 27 ? 23 : nSub + 1;
    }
    tWorld.Cell(tWorld.vWalls[0], 2, 0) = datagen::PresetWallWord(10, 22);
    tWorld.Cell(tWorld.vWalls[0], 3, 0) = datagen::PresetWallWord(11, 24);
    DRLG_ROOM_STRUCT* ptRoom = tWorld.AddRoom(0, 0, 8, 8);
    DrlgPresetInitRoomGrids(ptRoom);
    DrlgPresetRecordTilePositions(ptRoom);
    void* pPositions = nullptr;
    int32_t nCount = -1;
    DrlgPresetGetRoomTilePositions(ptRoom, &pPositions, &nCount);
    ASSERT_EQ(nCount, 6);
    const auto* ptPositions = static_cast<const DRLG_PRESET_POSITION_STRUCT*>(pPositions);
    const int32_t aExpected[][2] = {{5, 0}, {1, 1}, {2, 2}, {7, 2}, {0, 3}, {3, 5}};
    for (int ii = 0; ii < 6; ++ii) {
        // The middle cell of the tile, in level cells: for (5, 0) that is 5 x (3 + 5) + 2 = 42 and
        // 5 x (4 + 0) + 2 = 22.
        EXPECT_EQ(ptPositions[ii].nX, 5 * (3 + aExpected[ii][0]) + 2) << ii;
        EXPECT_EQ(ptPositions[ii].nY, 5 * (4 + aExpected[ii][1]) + 2) << ii;
    }
    /* A rebuild records nothing more. */
    DrlgPresetRecordTilePositions(ptRoom);
    DrlgPresetGetRoomTilePositions(ptRoom, &pPositions, &nCount);
    EXPECT_EQ(nCount, 6);
    // The same array as before, so pointers handed out earlier stay good after a rebuild.
    EXPECT_EQ(pPositions, ptPositions);
}

TEST(PresetTilePositionsTest, OtherRoomsHaveNone) {
    PresetWorld tWorld(0, 0, 8, 8, 8, 8);
    tWorld.Cell(tWorld.vWalls[0], 1, 1) = datagen::PresetWallWord(10, 23);
    DRLG_ROOM_STRUCT* ptRoom = tWorld.AddRoom(0, 0, 8, 8);
    DrlgPresetInitRoomGrids(ptRoom);
    DrlgPresetRecordTilePositions(ptRoom);
    DRLG_ROOM_STRUCT tOutdoor{};
    tOutdoor.eKind = DRLG_ROOM_KIND_OUTDOOR;
    for (DRLG_ROOM_STRUCT* p : {ptRoom, &tOutdoor, static_cast<DRLG_ROOM_STRUCT*>(nullptr)}) {
        // Both outputs start with values that would be wrong, so the checks prove that the query
        // writes them even for a null room.
        void* pPositions = &tOutdoor;
        int32_t nCount = -1;
        DrlgPresetGetRoomTilePositions(p, &pPositions, &nCount);
        EXPECT_EQ(pPositions, nullptr);
        EXPECT_EQ(nCount, 0);
    }
}

/* ---- Fading -------------------------------------------------------------------------- */

class PresetFadeTest : public ::testing::Test {
protected:
    // Builds one pop area over one room with four wall tiles that share a single tile handle;
    // position and flags alone decide how each of them fades. The region's pop arrays have one
    // entry each and point at members of the fixture.
    void SetUp() override {
        datagen::TileSpec tGroup;
        tGroup.nOrientation = 1;
        tGroup.nMainIndex = kGroup;
        m_tFolder.Write("DATA/GLOBAL/TILES/Fade.kwt", datagen::MakeTileFile({tGroup}));
        ASSERT_EQ(GarvicLoadTileFile(&m_tLib, "DATA\\GLOBAL\\TILES\\Fade.kwt"), 1);
        ASSERT_EQ(GarvicFindTiles(&m_tLib, 1, kGroup, 0, &m_hGroupTile, 1), 1);

        m_tWorld.tRegion.nPops = 1;
        m_tWorld.tRegion.pnPopIds = &m_nPopId;
        m_tWorld.tRegion.pdwPopFadeTicks = &m_dwPopTick;
        m_tWorld.tRegion.ptPopRects = &m_tPopRect;
        m_ptRoom = m_tWorld.AddRoom(0, 0, 8, 8);
        // hRoom only has to be non-null here. It points at an unrelated object and must not be
        // read as a room.
        m_ptRoom->hRoom = reinterpret_cast<ROOM_STRUCT*>(&m_tLib);
        // The room is its own single neighbour, so a walk over the near rooms reaches exactly
        // these four tiles.
        m_ptRoom->pptNearRooms = &m_ptRoom;
        m_ptRoom->nNearRooms = 1;
        m_ptRoom->ptDrlgTiles = &m_tTiles;
        /* A group tile inside the area, a tagged tile on the grown edge, a
         * tile that never fades, and a group tile beyond the grown edge. */
        m_tTiles.ptWalls = m_atWalls;
        m_tTiles.nWalls = 4;
        m_tTiles.nWallsMax = 4;
        for (DRLG_TILE_STRUCT& t : m_atWalls) {
            t.hTile = m_hGroupTile;
            t.bAlpha = t.bFadeStartAlpha = t.bFadeEndAlpha = 255;
        }
        Place(m_atWalls[0], 3, 3, 0);
        // The area covers tiles 2 to 4 and grows by a tile for the fade, so (1, 1) is still
        // reached and (6, 6) is not.
        Place(m_atWalls[1], 1, 1, DRLG_TILE_FLAG_200 | DRLG_TILE_FLAG_HIDDEN);
        Place(m_atWalls[2], 4, 4, DRLG_TILE_FLAG_100);
        Place(m_atWalls[3], 6, 6, 0);
    }
    static void Place(DRLG_TILE_STRUCT& t, int32_t nX, int32_t nY, uint32_t dwFlags) {
        t.nTileX = nX;
        t.nTileY = nY;
        t.dwFlags = dwFlags;
    }
    void Fade(uint32_t dwTick, int32_t nX, int32_t nY, int32_t bForce = 0) {
        // The clock is set before the call because the end ticks are counted from it: a full fade
        // ends 500 ms later.
        m_tClock.dwTickCount = dwTick;
        DrlgPresetFadeRoomTiles(m_ptRoom, nX, nY, bForce);
    }

    static constexpr int32_t kGroup = 2;
    quorltest::ScratchFolder m_tFolder;
    // Must be declared after m_tFolder, whose path it takes: members are built in this order, and
    // swapped it would read a folder that does not exist yet.
    quorltest::ScopedMount m_tMount{m_tFolder.Path()};
    quorltest::FakeClock m_tClock;
    GARVIC_TILELIB_STRUCT m_tLib{};
    HGARVICTILE m_hGroupTile = nullptr;
    PresetWorld m_tWorld{0, 0, 8, 8, 8, 8};
    // The same number as the tile's main index, which ties the group tiles to this area.
    int32_t m_nPopId = kGroup;
    // 0 while the viewer is outside the area, otherwise the tick at which the fade that began on
    // entering ends.
    uint32_t m_dwPopTick = 0;
    DRLG_COORD_STRUCT m_tPopRect{2, 2, 3, 3}; /* game cells 10 .. 24 */
    DRLG_ROOM_STRUCT* m_ptRoom = nullptr;
    DRLG_TILES_STRUCT m_tTiles{};
    DRLG_TILE_STRUCT m_atWalls[4]{};
};

TEST_F(PresetFadeTest, FadesInOnceRestartsWhenForcedAndGoesOnFromWhereItStands) {
    // Cell 24 is the last one inside, so this also checks the bottom edge.
    Fade(1000, 12, 24);
    EXPECT_EQ(m_dwPopTick, 1500u);
    const DRLG_TILE_STRUCT& tGroup = m_atWalls[0];
    EXPECT_EQ(tGroup.dwFadeFlags, 0x2u);
    EXPECT_EQ(tGroup.bFadeStartAlpha, 255);
    EXPECT_EQ(tGroup.bFadeEndAlpha, 0);
    EXPECT_EQ(tGroup.dwFadeEndTick, 1500u);
    EXPECT_EQ(m_atWalls[1].dwFlags & DRLG_TILE_FLAG_HIDDEN, 0u) << "a tagged tile shows again";
    EXPECT_EQ(m_atWalls[2].dwFadeFlags, 0u);
    EXPECT_EQ(m_atWalls[3].dwFadeFlags, 0u) << "beyond the grown area";

    /* Still in the area: nothing starts. */
    Fade(1100, 12, 12);
    EXPECT_EQ(m_dwPopTick, 1500u);
    EXPECT_EQ(tGroup.dwFadeEndTick, 1500u);

    /* Forced: the fade restarts with its old end tick, from alpha 128. */
    m_atWalls[0].bAlpha = 128;
    Fade(1200, 12, 12, 1);
    // Alpha 128 means 127 of the 255 steps are done, worth 127 x 500 / 255 = 249 ms. They are
    // taken off the old end, 1500, and not off the area's new one, 1700.
    EXPECT_EQ(tGroup.dwFadeEndTick, 1500u - 249u);
    EXPECT_EQ(m_dwPopTick, 1700u);

    /* Gone: the area fades out; a tagged tile hides at the end tick. */
    Fade(2000, 30, 30);
    EXPECT_EQ(m_dwPopTick, 0u);
    EXPECT_EQ(tGroup.bFadeStartAlpha, 0);
    EXPECT_EQ(tGroup.bFadeEndAlpha, 255);
    // Fading the other way, the 128 steps from 0 are already done: 128 x 500 / 255 = 250 ms after
    // integer division, so the tile ends at 2250.
    EXPECT_EQ(tGroup.dwFadeEndTick, 2500u - 250u);
    EXPECT_EQ(m_atWalls[1].dwFadeFlags, 0x4u);
    EXPECT_EQ(m_atWalls[1].dwFadeEndTick, 2500u);

    /* Back at alpha 128: T - 127 x 500 / 255, 251 ms after the call. */
    Fade(3000, 24, 24);
    EXPECT_EQ(tGroup.dwFadeEndTick, 3500u - 249u);
    // Coming back cancels the pending hide; if the flag stayed set, the tagged tile would vanish
    // while the viewer is inside.
    EXPECT_EQ(m_atWalls[1].dwFadeFlags, 0u);
    EXPECT_EQ(m_dwPopTick, 3500u);

    /* The pad reaches past the right and bottom edges only. */
    m_tWorld.tDef.nPopPad = 3;
    // Leaves the area first, so that the next call counts as entering it. Cell 30 is outside even
    // with the pad, which reaches 24 + 3 = 27.
    Fade(4000, 30, 30);
    EXPECT_EQ(m_dwPopTick, 0u);
    Fade(5000, 27, 27);
    EXPECT_EQ(m_dwPopTick, 5500u);
    // One cell left of the area's first cell, 10, so the pad would cover it if it applied to the
    // left edge too.
    Fade(6000, 9, 12);
    EXPECT_EQ(m_dwPopTick, 0u);
}

TEST_F(PresetFadeTest, RoomsWithoutAHostRoomAreLeftAlone) {
    m_ptRoom->hRoom = nullptr;
    // The viewer stands inside the area, where the other tests start a fade, so hRoom alone makes
    // the difference.
    Fade(1000, 12, 12);
    EXPECT_EQ(m_dwPopTick, 0u);
    EXPECT_EQ(m_atWalls[0].dwFadeFlags, 0u);
}

using PresetFadeDeathTest = PresetFadeTest;

TEST_F(PresetFadeDeathTest, PresetRoomWithoutTileDataStops) {
    m_ptRoom->ptDrlgTiles = nullptr;
    // A missing host room is passed over quietly, but a preset room without tile data is a broken
    // state and has to stop the program, with this expression and source named in the report.
    EXPECT_QUORL_FATAL_ASSERT(Fade(1000, 12, 12), "ptRoom->ptDrlgTiles", "DRLG\\PresetRoom");
}

/* ---- Exports --------------------------------------------------------------------------- */

TEST(PresetExportsTest, RoomQueriesAnswerNothingForNullAndOtherRooms) {
    PresetWorld tWorld(0, 0, 8, 8, 8, 8);
    std::snprintf(tWorld.tDef.szFile[1], sizeof(tWorld.tDef.szFile[1]), "%s", "Act1\\Town\\Town.ds1");
    // The file name is looked up in the definition by this index, so entry 1 is the one filled
    // above.
    tWorld.tRegion.nFileIndex = 1;
    tWorld.tRegion.nPresetId = 38;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.AddRoom(0, 0, 8, 8);
    ptRoom->uKindData.ptPreset->nPresetId = 38;
    DRLG_ROOM_STRUCT tOutdoor{};
    tOutdoor.eKind = DRLG_ROOM_KIND_OUTDOOR;
    // The queries must look at eKind before they touch the kind data; reading this pointer as
    // preset data would return garbage.
    tOutdoor.uKindData.pData = &tWorld; /* not preset data */
    EXPECT_EQ(DrlgPresetGetRoomDefId(ptRoom), 38);
    EXPECT_STREQ(DrlgPresetGetRoomFileName(ptRoom), "Act1\\Town\\Town.ds1");
    EXPECT_EQ(DrlgPresetGetRoomDefId(&tOutdoor), 0);
    EXPECT_EQ(DrlgPresetGetRoomFileName(&tOutdoor), nullptr);
    EXPECT_EQ(DrlgPresetGetRoomDefId(nullptr), 0);
    EXPECT_EQ(DrlgPresetGetRoomFileName(nullptr), nullptr);
}

TEST(PresetExportsTest, PathsAreCopiedTakenAndFreed) {
    quorltest::ScopedPool tPool;
    DRLG_PRESET_PATH_POINT_STRUCT atPoints[] = {{1, 10, 20}, {2, 30, 40}, {3, 50, 60}};
    DRLG_PRESET_PATH_STRUCT tPath{3, atPoints};
    DRLG_PRESET_PATH_STRUCT* ptCopy = DrlgPresetCopyUnitPath(tPool.Get(), &tPath);
    ASSERT_NE(ptCopy, nullptr);
    ASSERT_EQ(ptCopy->nPoints, 3);
    // A deep copy: the points have storage of their own, so the copy does not depend on the source
    // array.
    ASSERT_NE(ptCopy->ptPoints, atPoints);
    EXPECT_EQ(ptCopy->ptPoints[2].nHostValue, 3);
    EXPECT_EQ(ptCopy->ptPoints[2].nY, 60);
    EXPECT_EQ(DrlgPresetCopyUnitPath(tPool.Get(), nullptr), nullptr);

    void* pSource = ptCopy;
    void* pDestination = nullptr;
    // Ownership moves: the source is cleared and the destination holds the pointer, which leaves a
    // single owner to free it.
    EXPECT_EQ(DrlgPresetTakePointer(&pSource, &pDestination), ptCopy);
    EXPECT_EQ(pSource, nullptr);
    EXPECT_EQ(pDestination, ptCopy);

    DrlgPresetFreeUnitPath(tPool.Get(), static_cast<DRLG_PRESET_PATH_STRUCT*>(pDestination));
    DrlgPresetFreeUnitPath(tPool.Get(), nullptr);
    // No blocks left means that the points were freed along with the path, and that the copy of a
    // null path left nothing in the pool.
    EXPECT_EQ(tPool.LiveBlocks(), 0u);
}

}  // namespace
