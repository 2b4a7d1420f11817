/* Logic regions: the flood and its wall rules, ids, region records, the
 * join across rooms, the queries and the dungeon layer's region exports. */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "DRLG/DrlgFixture.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgLogic.h"
#include "DUNGEON/DungeonRegion.h"
#include "support/RoomFixture.h"
#include "support/TestHost.h"

namespace {

using drlgtest::kFirstLayerWall;
using drlgtest::TestRoom;
using drlgtest::World;
using Picture = std::vector<std::string>;

class DrlgLogicTest : public ::testing::Test {
protected:
    quorltest::ScopedPool tPool;
    World tWorld{tPool.Get()};

    DRLG_LEVEL_STRUCT* Level() { return tWorld.Level(); }
    TestRoom& Room(int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight,
                   const Picture& vPicture = {}) {
        return tWorld.AddRoom(Level(), nX, nY, nWidth, nHeight, vPicture);
    }
    /* The records of a room's list, head first, without the closing one. */
    static std::vector<DRLG_LOGIC_REGION_STRUCT*> Records(TestRoom& tRoom) {
        std::vector<DRLG_LOGIC_REGION_STRUCT*> vRecords;
        for (DRLG_LOGIC_REGION_STRUCT* ptRegion = DrlgLogicGetFirstRegion(tRoom.Get());
             ptRegion && ptRegion->ptNext; ptRegion = ptRegion->ptNext) {
            vRecords.push_back(ptRegion);
        }
        return vRecords;
    }
};

/* The same flood taken breadth first, with the same wall rules: what a
 * queue-driven fill would make of a picture. */
Picture BreadthFirstIds(const Picture& vPicture) {
    static const int32_t anKind[16] = {-1, 0, 1, 2, 2, 0, 1, 3, 0, 1, 0, 1, 4, -1, 4, 0};
    static const uint32_t anRule[6][5] = {{1, 0, 0, 0, 0},     {23, 0, 5, 21, 17},
                                          {15, 3, 0, 9, 7},    {39, 0, 0, 5, 3},
                                          {31, 31, 31, 31, 31}, {31, 31, 31, 31, 31}};
    const int32_t nHeight = static_cast<int32_t>(vPicture.size());
    const int32_t nWidth = static_cast<int32_t>(vPicture[0].size());
    Picture vIds(nHeight, std::string(nWidth, '0'));
    char chId = '0';
    for (int32_t nY0 = 0; nY0 < nHeight; ++nY0) {
        for (int32_t nX0 = 0; nX0 < nWidth; ++nX0) {
            if (vIds[nY0][nX0] != '0') {
                continue;
            }
            ++chId;
            struct STEP {
                int32_t nX, nY, nDir;
            };
            std::deque<STEP> dQueue = {{nX0, nY0, -1}};
            while (!dQueue.empty()) {
                STEP tStep = dQueue.front();
                dQueue.pop_front();
                if (tStep.nX < 0 || tStep.nY < 0 || tStep.nX >= nWidth || tStep.nY >= nHeight ||
                    vIds[tStep.nY][tStep.nX] != '0') {
                    continue;
                }
                char chCell = vPicture[tStep.nY][tStep.nX];
                uint32_t dwRule = 0x1F;
                if (chCell != '.') {
                    int32_t nKind = anKind[std::stoi(std::string(1, chCell), nullptr, 16)];
                    dwRule = anRule[nKind + 1][tStep.nDir + 1];
                    if (!(dwRule & 1)) {
                        continue;
                    }
                }
                vIds[tStep.nY][tStep.nX] = chId;
                const STEP atNext[5] = {{tStep.nX + 1, tStep.nY, 0}, {tStep.nX, tStep.nY + 1, 1},
                                        {tStep.nX - 1, tStep.nY, 2}, {tStep.nX, tStep.nY - 1, 3},
                                        {tStep.nX + 1, tStep.nY + 1, -1}};
                for (int32_t ii = 0; ii < 5; ++ii) {
                    bool bBack = ii < 4 && chCell != '.' && tStep.nDir == (ii + 2) % 4;
                    if ((dwRule & (2u << ii)) && !bBack) {
                        dQueue.push_back(atNext[ii]);
                    }
                }
            }
        }
    }
    return vIds;
}

/* A wall cell takes the region only when entered from some sides, so which
 * way the flood reaches it first decides where it belongs. */
TEST_F(DrlgLogicTest, DepthFirstVisitingOrderDecidesTheRegions) {
    struct CASE {
        const char* szName;
        int32_t nWidth, nHeight;
        Picture vWalls;
        Picture vDepthFirst;
        Picture vBreadthFirst;
    };
    const CASE atCases[] = {
        /* Depth first, the walk east along the bottom row turns north at
         * its end and comes back west: it enters the horizontal wall at
         * (2, 0) from the east, which sends it on west into the vertical
         * wall at (1, 0), entered from the east as well: both join region 1.
         * Breadth first, (2, 0) is first reached from (2, 1) below, which
         * sends it on east only, so (1, 0) starts a region of its own. */
        {"walls reached from two sides", 3, 1, {".12.", ".2.."}, {"1111", "1111"},
         {"1211", "1111"}},
        /* Depth first, the vertical wall at (1, 1) is reached from the
         * north and goes on only south; breadth first it is reached first by
         * the corner's diagonal restart and floods east into column 2. */
        {"corner restart", 2, 1, {"3.1", ".1."}, {"112", "112"}, {"111", "111"}},
    };
    for (const CASE& tCase : atCases) {
        World tCaseWorld(tPool.Get());
        TestRoom& tRoom =
            tCaseWorld.AddRoom(tCaseWorld.Level(), 0, 0, tCase.nWidth, tCase.nHeight, tCase.vWalls);
        tCaseWorld.InitLogic(tRoom);
        EXPECT_EQ(World::RegionIds(tRoom), tCase.vDepthFirst) << tCase.szName;
        EXPECT_EQ(BreadthFirstIds(tCase.vWalls), tCase.vBreadthFirst) << tCase.szName;
        EXPECT_NE(tCase.vDepthFirst, tCase.vBreadthFirst) << tCase.szName;
    }
}

TEST_F(DrlgLogicTest, WallKinds) {
    struct CASE {
        const char* szName;
        int32_t nWidth, nHeight;
        Picture vWalls;
        bool bOrientations;
        Picture vExpected;
        int32_t nRegions;
    };
    const CASE atCases[] = {
        {"kind 0 belongs to its east side", 2, 1, {".1.", ".1."}, true, {"122", "122"}, 2},
        {"kind 0, orientation 5", 2, 1, {".5.", ".5."}, true, {"122", "122"}, 2},
        {"kind 1 belongs to its south side", 1, 2, {"..", "22", ".."}, true, {"11", "22", "22"}, 2},
        {"kinds 3 and 4 let the flood through", 2, 1, {".7.", ".e."}, true, {"111", "111"}, 1},
        /* Orientations 0 and 13 are no wall kind: such a cell is a closed
         * wall, passing nothing on and making a region of its own. */
        {"orientation 0 is a closed wall", 2, 1, {".0.", "..."}, true, {"121", "111"}, 2},
        {"orientation 13 is a closed wall", 2, 1, {".d.", "..."}, true, {"121", "111"}, 2},
        /* Without orientations every blocked cell is closed. */
        {"no orientation grid", 2, 1, {".1.", ".1."}, false, {"123", "143"}, 4},
    };
    for (const CASE& tCase : atCases) {
        World tCaseWorld(tPool.Get());
        TestRoom& tRoom =
            tCaseWorld.AddRoom(tCaseWorld.Level(), 0, 0, tCase.nWidth, tCase.nHeight, tCase.vWalls);
        DrlgLogicInitRoom(tRoom.Get(), tCase.bOrientations ? &tRoom.tOrientation.tGrid : nullptr,
                          &tRoom.tFloor.tGrid, &tRoom.tWall.tGrid);
        EXPECT_EQ(World::RegionIds(tRoom), tCase.vExpected) << tCase.szName;
        EXPECT_EQ(tRoom.Get()->ptLogic->nRegions, tCase.nRegions) << tCase.szName;
    }
}

TEST_F(DrlgLogicTest, OnlyFirstLayerWallsBlock) {
    struct CASE {
        const char* szName;
        int32_t nOrientation;
        uint32_t dwFlags;
        bool bBlocks;
    };
    const CASE atCases[] = {
        {"first layer", 1, kFirstLayerWall, true},
        {"orientation 15", 15, kFirstLayerWall, false},
        {"flag 0x800", 1, kFirstLayerWall | DRLG_TILE_FLAG_800, false},
        {"second layer", 1, 2u << DRLG_TILE_FLAG_VARIANT_SHIFT, false},
        {"no variant field", 1, 0, false},
    };
    for (const CASE& tCase : atCases) {
        World tCaseWorld(tPool.Get());
        TestRoom& tRoom = tCaseWorld.AddRoom(tCaseWorld.Level(), 0, 0, 2, 1);
        tCaseWorld.AddWall(tRoom, 1, 0, tCase.nOrientation, tCase.dwFlags);
        tCaseWorld.AddWall(tRoom, 1, 1, tCase.nOrientation, tCase.dwFlags);
        /* The orientation layer holds a kind-0 wall either way. */
        tRoom.tOrientation.Set(1, 0, 1);
        tRoom.tOrientation.Set(1, 1, 1);
        tCaseWorld.InitLogic(tRoom);
        const Picture vExpected = tCase.bBlocks ? Picture{"122", "122"} : Picture{"111", "111"};
        EXPECT_EQ(World::RegionIds(tRoom), vExpected) << tCase.szName;
    }
}

TEST_F(DrlgLogicTest, NeighboursBorderWallsBlockTheirCellsInThisRoom) {
    /* The room to the right, built earlier, keeps the walls of its first
     * column, which is this room's extra column, in its border list. */
    TestRoom& tRoom = Room(0, 0, 2, 1);
    TestRoom& tRight = Room(2, 0, 2, 1);
    tWorld.AddBorderWall(tRight, 0, 0, 1);
    tWorld.AddBorderWall(tRight, 0, 1, 1);
    tWorld.AddBorderFloor(tRight, 0, 0);
    tRoom.tOrientation.Set(2, 0, 1);
    tRoom.tOrientation.Set(2, 1, 1);
    tWorld.LinkAll();
    tWorld.InitLogic(tRoom);
    EXPECT_EQ(World::RegionIds(tRoom), (Picture{"112", "112"}));

    /* Border floors block nothing. */
    tRight.tWallBorder.ptFirst = nullptr;
    Level()->nLogicRegions = 0;
    tWorld.InitLogic(tRoom);
    EXPECT_EQ(World::RegionIds(tRoom), (Picture{"111", "111"}));
}

TEST_F(DrlgLogicTest, IdsCountOnFromTheLevelsRunningId) {
    TestRoom& tFirst = Room(0, 0, 2, 1, {".1.", ".1."});
    TestRoom& tSecond = Room(20, 0, 1, 1);
    EXPECT_EQ(Level()->nLogicRegions, 0);
    tWorld.InitLogic(tFirst);
    /* A counter of 0 starts at 1, and the first region gets that id. */
    EXPECT_EQ(World::RegionIds(tFirst), (Picture{"122", "122"}));
    EXPECT_EQ(tFirst.Get()->ptLogic->nRegions, 2);
    EXPECT_EQ(Level()->nLogicRegions, 3);
    tWorld.InitLogic(tSecond);
    EXPECT_EQ(World::RegionIds(tSecond), (Picture{"33", "33"}));
    EXPECT_EQ(tSecond.Get()->ptLogic->nRegions, 1);
    EXPECT_EQ(Level()->nLogicRegions, 4);
    EXPECT_EQ(tSecond.Get()->ptLogic->dwFlags, DRLG_LOGIC_FLAG_OWNS_GRIDS);
}

TEST_F(DrlgLogicTest, SingleRegionRestartsTheLevelsIds) {
    TestRoom& tOutdoor = Room(4, 6, 3, 2);
    TestRoom& tPreset = Room(40, 0, 1, 1);
    Level()->nLogicRegions = 5;
    DrlgLogicInitSingleRegion(tOutdoor.Get());
    const DRLG_LOGIC_STRUCT* ptLogic = tOutdoor.Get()->ptLogic;
    ASSERT_NE(ptLogic, nullptr);
    EXPECT_EQ(ptLogic->dwFlags, DRLG_LOGIC_FLAG_SINGLE);
    EXPECT_EQ(ptLogic->nRegions, 1);
    EXPECT_EQ(Level()->nLogicRegions, 1);

    const DRLG_LOGIC_REGION_STRUCT* ptRegion = ptLogic->ptRegionFirst;
    EXPECT_EQ(ptRegion->nRegionId, 1);
    EXPECT_EQ(ptRegion->bFlag, 0);
    EXPECT_EQ((std::vector<int32_t>{ptRegion->nX0, ptRegion->nY0, ptRegion->nX1, ptRegion->nY1,
                                    ptRegion->nClipX0, ptRegion->nClipY0, ptRegion->nClipX1,
                                    ptRegion->nClipY1}),
              (std::vector<int32_t>{4, 6, 7, 8, 4, 6, 7, 8}));
    ASSERT_NE(ptRegion->ptNext, nullptr);
    EXPECT_EQ(ptRegion->ptNext->nRegionId, 0);
    EXPECT_EQ(ptRegion->ptNext->ptNext, nullptr);

    /* A one-region room answers its id wherever it is asked. */
    EXPECT_EQ(DrlgLogicGetRegionId(tOutdoor.Get(), 22, 31), 1);
    EXPECT_EQ(DrlgLogicGetRegionId(tOutdoor.Get(), 1000, -1000), 1);

    /* The next room of the level numbers from 1 again: its id repeats. */
    tWorld.InitLogic(tPreset);
    EXPECT_EQ(World::RegionIds(tPreset), (Picture{"11", "11"}));
    EXPECT_EQ(Level()->nLogicRegions, 2);
}

TEST_F(DrlgLogicTest, RegionsSeededOnMarkedFloorsCarryTheFlag) {
    struct CASE {
        uint32_t dwFloor;
        int32_t nX, nY;
        bool bFlag;
    };
    const CASE atCases[] = {
        {0x01E00000u, 0, 0, true},               /* main index 30, sub index 0 */
        {0x01F00000u, 0, 0, true},               /* main index 31: bit 20 is not tested */
        {0x01E00100u, 0, 0, false},              /* sub index 1 */
        {0x00E00000u, 0, 0, false},
        {DRLG_TILEWORD_HIDDEN, 0, 0, true},
        {0, 0, 0, false},
        {0x01E00000u, 1, 1, false},              /* only the start cell counts */
    };
    for (const CASE& tCase : atCases) {
        World tCaseWorld(tPool.Get());
        TestRoom& tRoom = tCaseWorld.AddRoom(tCaseWorld.Level(), 0, 0, 1, 1);
        tRoom.tFloor.Set(tCase.nX, tCase.nY, tCase.dwFloor);
        tCaseWorld.InitLogic(tRoom);
        const DRLG_LOGIC_STRUCT* ptLogic = tRoom.Get()->ptLogic;
        uint32_t dwValue = DrlgGridGetCell(&ptLogic->tIdGrid, 1, 1);
        EXPECT_EQ(dwValue & ~DRLG_LOGIC_VALUE_FLAG, DRLG_LOGIC_VALUE_SET | 1u) << std::hex
                                                                              << tCase.dwFloor;
        EXPECT_EQ((dwValue & DRLG_LOGIC_VALUE_FLAG) != 0, tCase.bFlag) << std::hex << tCase.dwFloor;
        EXPECT_EQ(ptLogic->ptRegionFirst->bFlag, tCase.bFlag ? 1 : 0) << std::hex << tCase.dwFloor;
    }
}

TEST_F(DrlgLogicTest, RegionRecordsAreGreedyRectangles) {
    /* Region 1 is L-shaped round the lone wall cell (1, 2) of region 2. */
    TestRoom& tRoom = Room(10, 20, 3, 2, {"....", "....", "125."});
    tWorld.InitLogic(tRoom);
    EXPECT_EQ(World::RegionIds(tRoom), (Picture{"1111", "1111", "1211"}));

    struct RECORD {
        int32_t nId;
        int32_t anRect[8];
    };
    /* Head first: the last made first. Rows past the room's bottom (its
     * extra row) clip to nothing. */
    const RECORD atExpected[] = {
        {1, {12, 22, 14, 23, 0, 0, 0, 0}},
        {2, {11, 22, 12, 23, 0, 0, 0, 0}},
        {1, {10, 22, 11, 23, 0, 0, 0, 0}},
        {1, {10, 20, 14, 22, 10, 20, 13, 22}},
    };
    std::vector<DRLG_LOGIC_REGION_STRUCT*> vRecords = Records(tRoom);
    ASSERT_EQ(vRecords.size(), std::size(atExpected));
    for (size_t ii = 0; ii < vRecords.size(); ++ii) {
        const DRLG_LOGIC_REGION_STRUCT* ptRegion = vRecords[ii];
        EXPECT_EQ(ptRegion->nRegionId, atExpected[ii].nId) << ii;
        EXPECT_EQ((std::vector<int32_t>{ptRegion->nX0, ptRegion->nY0, ptRegion->nX1, ptRegion->nY1,
                                        ptRegion->nClipX0, ptRegion->nClipY0, ptRegion->nClipX1,
                                        ptRegion->nClipY1}),
                  std::vector<int32_t>(std::begin(atExpected[ii].anRect),
                                       std::end(atExpected[ii].anRect)))
            << ii;
    }
    /* The list ends with the record of id 0 and no rectangle. */
    const DRLG_LOGIC_REGION_STRUCT* ptLast = vRecords.back()->ptNext;
    EXPECT_EQ(ptLast->nRegionId, 0);
    EXPECT_EQ(ptLast->nX1, 0);
    EXPECT_EQ(ptLast->ptNext, nullptr);

    /* Each wall record gets the record of its cell. */
    const DRLG_TILES_STRUCT& tTiles = tRoom.tTiles;
    ASSERT_EQ(tTiles.nWalls, 3);
    EXPECT_EQ(tTiles.ptWalls[0].ptLogicRegion, vRecords[2]);
    EXPECT_EQ(tTiles.ptWalls[1].ptLogicRegion, vRecords[1]);
    EXPECT_EQ(tTiles.ptWalls[2].ptLogicRegion, vRecords[0]);
}

TEST_F(DrlgLogicTest, FloorsMeetingAcrossTheBorderShareOneId) {
    TestRoom& tLeft = Room(0, 0, 4, 2);
    TestRoom& tRight = Room(4, 0, 4, 2);
    tWorld.LinkAll();
    tWorld.InitLogic(tLeft);
    EXPECT_EQ(World::RegionIds(tLeft), Picture(3, "11111"));
    /* The room built later gives its id to the area it touches. */
    tWorld.InitLogic(tRight);
    EXPECT_EQ(World::RegionIds(tRight), Picture(3, "22222"));
    EXPECT_EQ(World::RegionIds(tLeft), Picture(3, "22222"));
    EXPECT_EQ(Level()->nLogicRegions, 3);
}

TEST_F(DrlgLogicTest, JoinTakesOnlyTheTouchingArea) {
    /* The shared border column is a wall: in the left room it is the extra
     * column, a region of its own; the right room's walls belong to its
     * east side, so its whole area touches that column only. */
    TestRoom& tLeft = Room(0, 0, 4, 2, {"....1", "....1", "....1"});
    TestRoom& tRight = Room(4, 0, 4, 2, {"1....", "1....", "1...."});
    tWorld.LinkAll();
    tWorld.InitLogic(tLeft);
    EXPECT_EQ(World::RegionIds(tLeft), Picture(3, "11112"));
    tWorld.InitLogic(tRight);
    EXPECT_EQ(World::RegionIds(tRight), Picture(3, "33333"));
    EXPECT_EQ(World::RegionIds(tLeft), Picture(3, "11113"));
}

TEST_F(DrlgLogicTest, JoinNeedsTheSameFlagAndLevel) {
    {
        World tCaseWorld(tPool.Get());
        TestRoom& tLeft = tCaseWorld.AddRoom(tCaseWorld.Level(), 0, 0, 4, 2);
        TestRoom& tRight = tCaseWorld.AddRoom(tCaseWorld.Level(), 4, 0, 4, 2);
        tRight.tFloor.Set(0, 0, DRLG_TILEWORD_HIDDEN);
        tCaseWorld.LinkAll();
        tCaseWorld.InitLogic(tLeft);
        tCaseWorld.InitLogic(tRight);
        EXPECT_EQ(World::RegionIds(tLeft), Picture(3, "11111")) << "flags differ";
        EXPECT_EQ(World::RegionIds(tRight), Picture(3, "22222")) << "flags differ";
    }
    {
        World tCaseWorld(tPool.Get());
        DRLG_LEVEL_STRUCT* ptOther = tCaseWorld.AddLevel();
        ptOther->nLogicRegions = 5;
        TestRoom& tLeft = tCaseWorld.AddRoom(tCaseWorld.Level(), 0, 0, 4, 2);
        TestRoom& tRight = tCaseWorld.AddRoom(ptOther, 4, 0, 4, 2);
        tCaseWorld.LinkAll();
        tCaseWorld.InitLogic(tLeft);
        tCaseWorld.InitLogic(tRight);
        EXPECT_EQ(World::RegionIds(tLeft), Picture(3, "11111")) << "levels differ";
        EXPECT_EQ(World::RegionIds(tRight), Picture(3, "55555")) << "levels differ";
    }
}

TEST_F(DrlgLogicTest, RenamesTravelOnThroughRoomsWhereAnIdChanged) {
    /* Three rooms in a row; the right one does not see the left one. */
    TestRoom& tLeft = Room(0, 0, 4, 2);
    TestRoom& tMiddle = Room(4, 0, 4, 2);
    TestRoom& tRight = Room(8, 0, 4, 2);
    tWorld.SetNear(tLeft, {&tLeft, &tMiddle});
    tWorld.SetNear(tMiddle, {&tLeft, &tMiddle, &tRight});
    tWorld.SetNear(tRight, {&tMiddle, &tRight});
    tWorld.InitLogic(tLeft);
    tWorld.InitLogic(tMiddle);
    EXPECT_EQ(World::RegionIds(tLeft), Picture(3, "22222"));
    tWorld.InitLogic(tRight);
    EXPECT_EQ(World::RegionIds(tLeft), Picture(3, "33333"));
    EXPECT_EQ(World::RegionIds(tMiddle), Picture(3, "33333"));
    EXPECT_EQ(World::RegionIds(tRight), Picture(3, "33333"));
}

TEST_F(DrlgLogicTest, JoinVisitsTheBorderClockwiseFromTheTopLeft) {
    /* The right room has two areas (rows 0-1 and rows 2-4, below a wall of
     * kind 1), both touching the left room's one area. Each rename runs back
     * through the right room, so the id met last wins: visited clockwise,
     * the top-left corner (area 2) comes before the bottom-left one (area
     * 3), and everything ends as 3. Taking the bottom edge first would end
     * as 2. */
    TestRoom& tLeft = Room(0, 0, 4, 4);
    TestRoom& tRight = Room(4, 0, 4, 4, {".....", ".....", "22222", ".....", "....."});
    tWorld.LinkAll();
    tWorld.InitLogic(tLeft);
    tWorld.InitLogic(tRight);
    EXPECT_EQ(World::RegionIds(tLeft), Picture(5, "33333"));
    EXPECT_EQ(World::RegionIds(tRight), Picture(5, "33333"));
}

TEST_F(DrlgLogicTest, QueriesByGamePosition) {
    TestRoom& tRoom = Room(2, 3, 2, 1, {".1.", ".1."});
    TestRoom& tUnbuilt = Room(20, 3, 2, 1);
    tWorld.InitLogic(tRoom);
    ASSERT_EQ(World::RegionIds(tRoom), (Picture{"122", "122"}));

    struct CASE {
        int32_t nX, nY;
        int32_t nId;
    };
    const CASE atCases[] = {
        {10, 15, 1}, {14, 19, 1}, {15, 15, 2},
        {24, 24, 2},  /* the extra column and row */
        {25, 15, -1}, {9, 15, -1}, {10, 14, -1}, {10, 25, -1},
        {-3, 15, -1}, /* -3 / 5 is 0: tile 0, two left of the room */
    };
    for (const CASE& tCase : atCases) {
        EXPECT_EQ(DrlgLogicGetRegionId(tRoom.Get(), tCase.nX, tCase.nY), tCase.nId)
            << tCase.nX << "," << tCase.nY;
        const DRLG_LOGIC_REGION_STRUCT* ptRegion =
            DrlgLogicGetRegion(tRoom.Get(), tCase.nX, tCase.nY);
        EXPECT_EQ(ptRegion ? ptRegion->nRegionId : -1, tCase.nId) << tCase.nX << "," << tCase.nY;
    }

    /* Rooms without regions, and no room, answer nothing. */
    EXPECT_EQ(DrlgLogicGetRegionId(tUnbuilt.Get(), 100, 15), -1);
    EXPECT_EQ(DrlgLogicGetRegion(tUnbuilt.Get(), 100, 15), nullptr);
    EXPECT_EQ(DrlgLogicGetFirstRegion(tUnbuilt.Get()), nullptr);
    EXPECT_EQ(DrlgLogicGetRegionId(nullptr, 10, 15), -1);
    EXPECT_EQ(DrlgLogicGetRegion(nullptr, 10, 15), nullptr);
    EXPECT_EQ(DrlgLogicGetFirstRegion(nullptr), nullptr);

    /* The dungeon layer asks through the host room. */
    ROOM_STRUCT tHostRoom{};
    tHostRoom.ptDrlgRoom = tRoom.Get();
    EXPECT_EQ(DungeonGetRegionAt(&tHostRoom, 15, 15), DrlgLogicGetRegion(tRoom.Get(), 15, 15));
    EXPECT_EQ(DungeonGetRegionAt(&tHostRoom, 15, 15)->nRegionId, 2);
    EXPECT_EQ(DungeonGetRegionAt(&tHostRoom, 100, 15), nullptr);
    EXPECT_EQ(DungeonGetRoomFirstRegion(&tHostRoom), tRoom.Get()->ptLogic->ptRegionFirst);
    EXPECT_EQ(DungeonGetRegionAt(nullptr, 15, 15), nullptr);
    EXPECT_EQ(DungeonGetRoomFirstRegion(nullptr), nullptr);
    tHostRoom.ptDrlgRoom = nullptr;
    EXPECT_EQ(DungeonGetRegionAt(&tHostRoom, 15, 15), nullptr);
    EXPECT_EQ(DungeonGetRoomFirstRegion(&tHostRoom), nullptr);

    /* The id is looked up in whichever neighbour holds the point. */
    quorltest::TestRooms tHosts;
    ROOM_STRUCT* hLeft = tHosts.Add({2, 3, 2, 1, {}, {}, {}});
    ROOM_STRUCT* hRight = tHosts.Add({4, 3, 2, 1, {}, {}, {}}, {hLeft});
    hLeft->ptDrlgRoom = tRoom.Get();
    EXPECT_EQ(DungeonGetRegionIdAt(hRight, 15, 15), 2);
    EXPECT_EQ(DungeonGetRegionIdAt(hLeft, 10, 15), 1);
    EXPECT_EQ(DungeonGetRegionIdAt(hLeft, 25, 15), -1) << "a room without regions";
    EXPECT_EQ(DungeonGetRegionIdAt(hLeft, 100, 100), 0) << "no room holds the point";
    hLeft->ptDrlgRoom = nullptr;
}

TEST_F(DrlgLogicTest, FreeingAndRebuildingReleaseEverything) {
    TestRoom& tRoom = Room(0, 0, 3, 2, {"....", "....", "125."});
    tWorld.InitLogic(tRoom);
    uint32_t nBlocks = tPool.LiveBlocks();
    EXPECT_GT(nBlocks, 0u);
    tWorld.InitLogic(tRoom);
    EXPECT_EQ(tPool.LiveBlocks(), nBlocks);
    EXPECT_NE(tRoom.tTiles.ptWalls[0].ptLogicRegion, nullptr);

    DrlgLogicFreeRoom(tRoom.Get());
    EXPECT_EQ(tRoom.Get()->ptLogic, nullptr);
    EXPECT_EQ(tPool.LiveBlocks(), 0u);
    EXPECT_EQ(tRoom.tTiles.ptWalls[0].ptLogicRegion, nullptr);
    DrlgLogicFreeRoom(tRoom.Get());
    DrlgLogicFreeRoom(nullptr);

    DrlgLogicInitSingleRegion(tRoom.Get());
    DrlgLogicFreeRoom(tRoom.Get());
    EXPECT_EQ(tPool.LiveBlocks(), 0u);
}

TEST_F(DrlgLogicTest, WallsWithFlag4AndNoVariantMarkTheWallGrid) {
    TestRoom& tRoom = Room(0, 0, 2, 1);
    tWorld.AddWall(tRoom, 1, 0, 1, DRLG_TILE_FLAG_4);
    tWorld.AddWall(tRoom, 0, 1, 1, DRLG_TILE_FLAG_4 | kFirstLayerWall);
    tRoom.tWall.Set(1, 0, 0x100);
    tWorld.InitLogic(tRoom);
    EXPECT_EQ(DrlgGridGetCell(&tRoom.tWall.tGrid, 1, 0), 0x108u);
    EXPECT_EQ(DrlgGridGetCell(&tRoom.tWall.tGrid, 0, 1), 0u);
}

TEST_F(DrlgLogicTest, LargeRoomsNeedNoFixedWorkingGrid) {
    /* More than 1,024 cells and more than 256 rows; the open floor of the
     * big one makes the flood run as deep as the room has cells. */
    TestRoom& tBig = Room(0, 0, 199, 199);
    TestRoom& tTall = Room(500, 0, 1, 300);
    tWorld.AddWall(tTall, 0, 150, 2);
    tWorld.AddWall(tTall, 1, 150, 2);
    tWorld.InitLogic(tBig);
    EXPECT_EQ(tBig.Get()->ptLogic->nRegions, 1);
    EXPECT_EQ(DrlgLogicGetRegionId(tBig.Get(), 995, 995), 1);
    tWorld.InitLogic(tTall);
    EXPECT_EQ(tTall.Get()->ptLogic->nRegions, 2);
    EXPECT_EQ(DrlgLogicGetRegionId(tTall.Get(), 2500, 5 * 149), 2);
    EXPECT_EQ(DrlgLogicGetRegionId(tTall.Get(), 2500, 5 * 150), 3);
}

}  // namespace
