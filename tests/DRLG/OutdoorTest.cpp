/* The outdoor cell grid: placement and its file rotation, the interior
 * list's draws, the farthest cell, waypoint and shrine cells, exit flags,
 * the border and corner pieces on hand-drawn outlines, the outside fill,
 * and the outline in cells with its merge. */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgOutdoor.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgRoomTile.h"
#include "DRLG/DrlgVer.h"
#include "DataGen.h"
#include "RANDOM/Random.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"
#include "OutGrid.h"

namespace {

using quorltest::OutGrid;
using quorltest::SameSeed;

/* ---- Placement ------------------------------------------------------------------ */

TEST(OutdoorPlace, MarksThePresetsCellsAndTakesFilesInTurn) {
    OutGrid w(6, 6);
    w.Flags(2, 2) = 0x50000u | DRLG_CELL_SHRINE; /* an old file index goes */
    const SEED_STRUCT tBefore = w.tLevel.tSeed;
    DrlgOutdoorPlacePreset(&w.tLevel, 2, 2, 41, -1, 1); /* 2 x 2 cells, four files */
    SEED_STRUCT tReplay = tBefore;
    const int32_t nFirst = (static_cast<int32_t>(RandomNumber(&tReplay, 4)) + 1) % 4;
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay)) << "a new rotation entry draws once";
    for (int y = 2; y < 4; ++y) {
        for (int x = 2; x < 4; ++x) {
            EXPECT_EQ(w.Flags(x, y) & ~DRLG_CELL_SHRINE, DRLG_CELL_PRESET | static_cast<uint32_t>(nFirst) << 16)
                << "id 41 is not a border piece: no border bit";
        }
    }
    EXPECT_EQ(w.Preset(2, 2), 41u);
    EXPECT_EQ(w.Preset(3, 3), 0u);
    DrlgOutdoorPlacePreset(&w.tLevel, 0, 0, 41, -1, 0);
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay)) << "the entry exists: no draw";
    EXPECT_EQ((w.Flags(0, 0) & DRLG_CELL_FILE_MASK) >> 16, static_cast<uint32_t>((nFirst + 1) % 4));
    /* Border pieces with bBorder get the border bit; cells outside the
     * grids are left alone. */
    DrlgOutdoorPlacePreset(&w.tLevel, 5, 5, 364, 2, 1);
    EXPECT_EQ(w.Flags(5, 5), DRLG_CELL_BORDER | DRLG_CELL_PRESET | 0x20000u);
    DrlgOutdoorPlacePreset(&w.tLevel, 5, 0, 41, 1, 0); /* half of it lies outside */
    EXPECT_EQ(w.Flags(5, 1) & DRLG_CELL_PRESET, DRLG_CELL_PRESET);
}

TEST(OutdoorPlace, TheTestGrowsByTheMarginOnTheMaskedSides) {
    struct Case {
        int32_t x, y, nMargin;
        uint32_t dwSides;
        bool bFits;
    };
    /* A 2 x 2 preset on an 8 x 8 grid whose cell (5, 2) is a road. */
    const Case aCases[] = {
        {1, 1, 0, 0, true},    {6, 6, 0, 0, true},     {7, 6, 0, 0, false}, /* leaves the grid */
        {4, 2, 0, 0, false},   {4, 2, 0, 0xF, false},  {3, 2, 0, 0, true},
        {3, 2, 1, 0x2, false}, /* the east margin reaches the road */
        {3, 2, 1, 0xD, true},  {6, 2, 1, 0x8, false},  {6, 3, 1, 0x8, true}, /* the exit bit is not occupied */
        {1, 0, 1, 0x1, false}, {0, 1, 1, 0x8, false},  {1, 1, 1, 0x9, true},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " margin " + std::to_string(c.nMargin) +
                     " sides " + std::to_string(c.dwSides));
        OutGrid w(8, 8);
        w.Flags(5, 2) = DRLG_CELL_ROAD;
        w.Flags(5, 3) = DRLG_CELL_EXIT; /* not an occupied bit */
        EXPECT_EQ(DrlgOutdoorTestPreset(&w.tLevel, c.x, c.y, 41, c.nMargin, c.dwSides) != 0, c.bFits);
    }
}

TEST(OutdoorPlace, RandomPlacementsShuffleTheInteriorAndDrawNothingWithoutOne) {
    {
        OutGrid w(5, 4); /* interior 3 x 2 */
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 4; ++y) {
                w.Flags(x, y) = DRLG_CELL_BLANK;
            }
        }
        w.Flags(3, 2) = 0;
        SEED_STRUCT tReplay = w.tLevel.tSeed;
        for (int i = 0; i < 2 * 6; ++i) {
            RandomNumber(&tReplay, 6);
        }
        RandomNumber(&tReplay, 4); /* the rotation's start for preset 5 */
        EXPECT_EQ(DrlgOutdoorPlacePresetRandom(&w.tLevel, 5, -1, 0, 0), 1);
        EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
        EXPECT_EQ(w.Preset(3, 2), 5u);
        /* Nothing is free any more: the shuffle alone. */
        for (int i = 0; i < 2 * 6; ++i) {
            RandomNumber(&tReplay, 6);
        }
        EXPECT_EQ(DrlgOutdoorPlacePresetRandom(&w.tLevel, 5, -1, 0, 0), 0);
        EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
    }
    for (auto [nCellsX, nCellsY] : {std::pair{2, 6}, std::pair{6, 2}, std::pair{1, 1}}) {
        SCOPED_TRACE(std::to_string(nCellsX) + " x " + std::to_string(nCellsY));
        OutGrid w(nCellsX, nCellsY);
        const SEED_STRUCT tBefore = w.tLevel.tSeed;
        EXPECT_EQ(DrlgOutdoorPlacePresetRandom(&w.tLevel, 5, 0, 0, 0), 0);
        EXPECT_EQ(DrlgOutdoorPlacePresetNearRoad(&w.tLevel, 5, 0), 0);
        DrlgOutdoorMarkWaypointCell(&w.tLevel);
        EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tBefore)) << "no interior: no draw";
        DrlgOutdoorMarkShrineCells(&w.tLevel, 3);
        SEED_STRUCT tReplay = tBefore;
        RandomNext(&tReplay);
        EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay)) << "the shrines still draw their first row";
        const DRLG_COORD_STRUCT tRect = {0, 0, 16, 16};
        EXPECT_EQ(DrlgOutdoorPlacePresetFarthest(&w.tLevel, &tRect, 5, 0, 0, 0), 0);
    }
}

TEST(OutdoorPlace, MoreThan256InteriorCellsAreShuffledInFull) {
    OutGrid w(20, 20); /* 324 interior cells */
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 20; ++y) {
            w.Flags(x, y) = DRLG_CELL_BLANK;
        }
    }
    SEED_STRUCT tReplay = w.tLevel.tSeed;
    for (int i = 0; i < 2 * 324; ++i) {
        RandomNumber(&tReplay, 324);
    }
    EXPECT_EQ(DrlgOutdoorPlacePresetRandom(&w.tLevel, 5, 0, 0, 0), 0);
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
}

TEST(OutdoorPlace, TheFarthestCellWinsAndTiesGoToTheFirstVisited) {
    OutGrid w(7, 7); /* interior 5 x 5, cells 1 .. 5 */
    SEED_STRUCT tReplay = w.tLevel.tSeed;
    const int32_t ox = static_cast<int32_t>(RandomNumber(&tReplay, 5));
    const int32_t oy = static_cast<int32_t>(RandomNumber(&tReplay, 5));
    /* The middle of cell (3, 3): every corner of the interior is as far;
     * the first corner in visiting order wins. */
    const DRLG_COORD_STRUCT tRect = {160 + 24, 80 + 24, 8, 8};
    int32_t nFirstX = -1, nFirstY = -1;
    for (int j = 0; j < 5 && nFirstX < 0; ++j) {
        for (int i = 0; i < 5; ++i) {
            const int32_t cx = 1 + (i + ox) % 5, cy = 1 + (j + oy) % 5;
            if ((cx == 1 || cx == 5) && (cy == 1 || cy == 5)) {
                nFirstX = cx;
                nFirstY = cy;
                break;
            }
        }
    }
    EXPECT_EQ(DrlgOutdoorPlacePresetFarthest(&w.tLevel, &tRect, 5, 0, 0, 0), 1);
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
    EXPECT_EQ(w.Preset(nFirstX, nFirstY), 5u);
    /* Only the middle cell is free: distance 0 is never kept. */
    OutGrid v(3, 3);
    const DRLG_COORD_STRUCT tMiddle = {160 + 8, 80 + 8, 8, 8};
    EXPECT_EQ(DrlgOutdoorPlacePresetFarthest(&v.tLevel, &tMiddle, 5, 0, 0, 0), 0);
}

TEST(OutdoorPlace, WaypointAndShrineCells) {
    {
        /* Level 3's exit toward level 2, on the west edge: moved inward. */
        OutGrid w(6, 6, 3);
        w.SetVis(3, {4, 9, 2});
        const int32_t nSlot = 2;
        w.Rooms(0, 5) = DRLG_ROOM_FLAG_EXIT(nSlot);
        w.Flags(0, 5) = DRLG_CELL_EXIT | DRLG_CELL_BORDER;
        const SEED_STRUCT tBefore = w.tLevel.tSeed;
        DrlgOutdoorMarkWaypointCell(&w.tLevel);
        EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tBefore));
        EXPECT_EQ(w.Rooms(1, 4), DRLG_ROOM_FLAG_START_2);
        EXPECT_EQ(w.Flags(1, 4), DRLG_CELL_WAYPOINT);
    }
    {
        OutGrid w(4, 3, 4); /* interior 2 x 1 */
        w.Flags(1, 1) = DRLG_CELL_ROAD;
        DrlgOutdoorMarkWaypointCell(&w.tLevel);
        EXPECT_EQ(w.Rooms(2, 1), DRLG_ROOM_FLAG_START_1);
        EXPECT_EQ(w.Flags(2, 1), DRLG_CELL_WAYPOINT);
    }
    {
        OutGrid w(5, 3, 4); /* interior 3 x 1 */
        w.Flags(2, 1) = DRLG_CELL_WAYPOINT;
        SEED_STRUCT tReplay = w.tLevel.tSeed;
        const uint32_t r = RandomNext(&tReplay) & 3u;
        std::vector<std::pair<int, int>> vList = {{1, 1}, {2, 1}, {3, 1}};
        for (int s = 0; s < 3; ++s) {
            const int a = static_cast<int>(RandomNumber(&tReplay, 3));
            const int b = static_cast<int>(RandomNumber(&tReplay, 3));
            std::swap(vList[static_cast<size_t>(a)], vList[static_cast<size_t>(b)]);
        }
        DrlgOutdoorMarkShrineCells(&w.tLevel, 5);
        EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
        uint32_t nRow = r;
        for (auto [x, y] : vList) {
            if (x == 2) {
                EXPECT_EQ(w.Rooms(x, y), 0u);
                continue;
            }
            EXPECT_EQ(w.Rooms(x, y), DRLG_ROOM_FLAG_SHRINE(nRow));
            EXPECT_EQ(w.Flags(x, y), DRLG_CELL_SHRINE);
            nRow = (nRow + 1) % 4;
        }
    }
}

/* ---- Exits ---------------------------------------------------------------------- */

TEST(OutdoorExits, ExitFlagsProbeTheSideOfTheirEdgeCorners) {
    /* Level 3 at tiles (160, 80), 6 x 6 cells, linked to 10 in slot 1
     * and to 11 in slot 3. */
    OutGrid w(6, 6, 3);
    w.SetVis(3, {0, 10, 0, 11});
    const std::vector<int32_t> vLinked = {1, 3};
    const int32_t nA = 10, nB = 11;
    w.AddNeighbour(nA, {120, 80, 40, 48}, DRLG_SIDE_WEST);   /* west of the whole west edge */
    w.AddNeighbour(nB, {160, 40, 40, 40}, DRLG_SIDE_NORTH);  /* north of cells 0 .. 4 */
    w.AddNeighbour(nB, {208, 40, 40, 40}, DRLG_SIDE_EAST);   /* a node on the east side, north of the level */
    struct Case {
        int32_t x, y;
        uint32_t dwFlag;
    };
    const Case aCases[] = {
        {0, 3, DRLG_ROOM_FLAG_EXIT(vLinked[0])},
        {0, 0, DRLG_ROOM_FLAG_EXIT(vLinked[1])}, /* the corner probes north */
        {4, 0, DRLG_ROOM_FLAG_EXIT(vLinked[1])},
        {5, 0, 0},                               /* east: probe (212, 84) lies in no east node */
        {2, 2, 0},                               /* no edge */
        {5, 5, 0},                               /* south: no node */
        {0, 5, DRLG_ROOM_FLAG_EXIT(vLinked[0])}, /* west: probe (156, 124) */
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(DrlgOutdoorGetExitFlag(&w.tLevel, c.x, c.y), c.dwFlag);
    }
}

/* ---- Borders -------------------------------------------------------------------- */

TEST(OutdoorBorders, TheCornerTableOnHandDrawnOutlines) {
    /* The ring of a 4 x 4 grid: up the west edge, along the north, down the
     * east, back along the south. */
    {
        OutGrid w(4, 4, 3, 2);
        w.SetOutline({{0, 3, 0, 0}, {0, 0, 0, 0}, {3, 0, 0, 0}, {3, 3, 0, 0}});
        DrlgOutdoorPlaceBorders(&w.tLevel);
        const std::vector<std::vector<uint32_t>> vExpected = {
            {9, 6, 6, 10}, {5, 0, 0, 7}, {5, 0, 0, 7}, {8, 4, 4, 11}};
        EXPECT_EQ(w.Presets(), vExpected) << "style 1: straight rows 1 .. 4, corners 5 .. 8";
        const std::vector<std::string> vPicture = {"####", "#..#", "#..#", "####"};
        EXPECT_EQ(w.Picture(), vPicture);
    }
    {
        /* The north stretch has type 1 (style 0), the west span is open
         * (flag 0x2): no straight pieces along it, and its corners read the
         * flagged codes. */
        OutGrid w(4, 4, 3, 2);
        w.SetOutline({{0, 3, 0, 0},
                      {0, 0, 0, 1},
                      {3, 0, 0, 0},
                      {3, 3, DRLG_VERTEX_FLAG_SPAN | DRLG_VERTEX_FLAG_VALUE, 0}});
        DrlgOutdoorPlaceBorders(&w.tLevel);
        const std::vector<std::vector<uint32_t>> vExpected = {
            {21, 17, 17, 22}, {5, 0, 0, 7}, {5, 0, 0, 7}, {5, 0, 0, 7}};
        EXPECT_EQ(w.Presets(), vExpected);
        EXPECT_EQ(w.Flags(1, 0) & 0x3u, 0x3u) << "a type-1 stretch";
        EXPECT_EQ(w.Flags(0, 0) & 0x3u, 0x3u) << "its corner";
        EXPECT_EQ(w.Flags(1, 3), 0u) << "the open span";
    }
    {
        /* Level types without a border style place nothing but still mark
         * the border. */
        OutGrid w(3, 3, 3, 21);
        w.SetOutline({{0, 2, 0, 0}, {0, 0, 0, 0}, {2, 0, 0, 0}, {2, 2, 0, 0}});
        DrlgOutdoorPlaceBorders(&w.tLevel);
        EXPECT_EQ(w.Presets(), (std::vector<std::vector<uint32_t>>(3, std::vector<uint32_t>(3, 0u))));
        const std::vector<std::string> vPicture = {"###", "#.#", "###"};
        EXPECT_EQ(w.Picture(), vPicture);
    }
}

TEST(OutdoorBorders, TheExitOfASpanTakesItsMiddleCell) {
    /* A span along the north edge from (0, 0) to (4, 0): its middle (2, 0)
     * gets file 3 and the exit bit on act 0; level 17 file 4. */
    for (int32_t eLevel : {3, 17}) {
        SCOPED_TRACE(eLevel);
        OutGrid w(5, 3, eLevel, 2);
        w.SetOutline({{0, 2, 0, 0}, {0, 0, DRLG_VERTEX_FLAG_SPAN, 0}, {4, 0, 0, 0}, {4, 2, 0, 0}});
        DrlgOutdoorPlaceBorders(&w.tLevel);
        EXPECT_EQ(w.Flags(2, 0) & (DRLG_CELL_FILE_MASK | DRLG_CELL_EXIT),
                  (eLevel == 17 ? 0x40000u : 0x30000u) | DRLG_CELL_EXIT);
        EXPECT_EQ(w.Preset(2, 0), 6u) << "the straight piece stays";
    }
}

TEST(OutdoorBorders, TheOutsideFillStopsAtTheBorderAndAtTheGridsEdges) {
    /* A border that does not close: a wall across row 2 and down column 3
     * from it. */
    OutGrid w(6, 5);
    for (int x = 0; x < 6; ++x) {
        w.Flags(x, 2) = DRLG_CELL_BORDER;
    }
    w.Flags(3, 3) = DRLG_CELL_BORDER;
    w.Flags(3, 4) = DRLG_CELL_BORDER;
    DrlgOutdoorBlankOutside(&w.tLevel);
    const std::vector<std::string> vPicture = {"bbbbbb", "bbbbbb", "######", "bbb#bb", "bbb#bb"};
    EXPECT_EQ(w.Picture(), vPicture);
    /* No border at all: the first corner fills the whole grid. */
    OutGrid v(3, 2);
    DrlgOutdoorBlankOutside(&v.tLevel);
    const std::vector<std::string> vAll = {"bbb", "bbb"};
    EXPECT_EQ(v.Picture(), vAll);
}

TEST(OutdoorBorders, TheBorderPieceTable) {
    struct Case {
        int32_t nRow, nStyle, nPiece;
    };
    const Case aCases[] = {{1, 0, 0}, {2, 0, 16}, {6, 0, 19}, {10, 0, 23}, {1, 1, 4}, {12, 1, 15},
                           {1, 2, 364}, {12, 2, 375}, {1, 3, 799}, {12, 3, 810}, {0, 1, 0}, {13, 1, 0}, {1, 4, 0}};
    for (const Case& c : aCases) {
        EXPECT_EQ(DrlgOutdoorGetBorderPiece(c.nRow, c.nStyle), c.nPiece) << c.nRow << ", " << c.nStyle;
    }
    EXPECT_EQ(DrlgOutdoorGetCornerRow(-4, -4), 1);
    EXPECT_EQ(DrlgOutdoorGetCornerRow(4, -2), 10) << "east then north";
    EXPECT_EQ(DrlgOutdoorGetCornerRow(-2, 4), 6) << "north then east";
    EXPECT_EQ(DrlgOutdoorGetCornerRow(4, 4), 3);
    EXPECT_EQ(DrlgOutdoorGetCornerRow(2, -2), -1) << "south then north is no corner";
}

/* ---- Roads ---------------------------------------------------------------------- */

/* A road of the level from the middle of cell S to the middle of cell E
 * (start-next and end-next points). */
void sSetRoad(OutGrid& w, int32_t sx, int32_t sy, int32_t ex, int32_t ey) {
    DRLG_OUTDOOR_STRUCT* d = w.D();
    d->nRoads = 1;
    d->tRoadStartNext[0] = {160 + 8 * sx + 3, 80 + 8 * sy + 3, 0, 0, nullptr};
    d->tRoadEndNext[0] = {160 + 8 * ex + 3, 80 + 8 * ey + 3, 4, 0, nullptr};
}

std::vector<std::pair<int32_t, int32_t>> sRoadCells(OutGrid& w) {
    std::vector<std::pair<int32_t, int32_t>> v;
    for (const DRLG_VERTEX_STRUCT* p = w.D()->ptRoads[0]; p; p = p->ptNext) {
        v.emplace_back(p->nX, p->nY);
    }
    return v;
}

TEST(OutdoorRoads, ASearchWorkedByHand) {
    /* A 5 x 2 grid whose top row is covered between S (0, 0) and E (4, 0):
     * h(S) = 0 + 2 x 4 = 8, so the first pass has the bound 8 + 4 = 12.
     * The only path within it goes down, along the lower row and up again:
     * six steps, g = 12 at E. Any step into the covered cells is refused,
     * and E is listed first. */
    OutGrid w(5, 2);
    for (int x = 1; x <= 3; ++x) {
        w.Flags(x, 0) = DRLG_CELL_PRESET;
    }
    sSetRoad(w, 0, 0, 4, 0);
    const SEED_STRUCT tBefore = w.tLevel.tSeed;
    ASSERT_EQ(DrlgOutdoorRoadSearch(&w.tLevel, 0), 1);
    const std::vector<std::pair<int32_t, int32_t>> vExpected = {{4, 0}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}, {0, 0}};
    EXPECT_EQ(sRoadCells(w), vExpected);
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tBefore)) << "the search draws nothing";
    /* A goal under a preset is still reached; its neighbours are not. */
    w.Flags(4, 0) = DRLG_CELL_PRESET;
    ASSERT_EQ(DrlgOutdoorRoadSearch(&w.tLevel, 0), 1);
    EXPECT_EQ(sRoadCells(w), vExpected);
    w.Flags(4, 1) = DRLG_CELL_PRESET;
    EXPECT_EQ(DrlgOutdoorRoadSearch(&w.tLevel, 0), 0);
    EXPECT_EQ(w.D()->ptRoads[0], nullptr);
}

TEST(OutdoorRoads, NeighbouringCellsNeedNoSearchButADiagonalDoes) {
    struct Case {
        int32_t sx, sy, ex, ey;
        size_t nCells;
    };
    for (const Case& c : {Case{2, 2, 2, 2, 2}, Case{2, 2, 3, 2, 2}, Case{2, 2, 2, 1, 2}, Case{2, 2, 3, 3, 3}}) {
        OutGrid w(6, 6);
        /* Every other cell is covered: only the two-point answer or a
         * search through (2, 3) or (3, 2) can give a road. */
        for (int x = 0; x < 6; ++x) {
            for (int y = 0; y < 6; ++y) {
                w.Flags(x, y) = DRLG_CELL_PRESET;
            }
        }
        w.Flags(3, 2) = 0;
        sSetRoad(w, c.sx, c.sy, c.ex, c.ey);
        ASSERT_EQ(DrlgOutdoorRoadSearch(&w.tLevel, 0), 1);
        const std::vector<std::pair<int32_t, int32_t>> v = sRoadCells(w);
        ASSERT_EQ(v.size(), c.nCells);
        if (c.nCells == 2) {
            EXPECT_EQ(v.front(), std::make_pair(c.sx, c.sy)) << "S first, then E";
            EXPECT_EQ(v.back(), std::make_pair(c.ex, c.ey));
        } else {
            EXPECT_EQ(v[1], std::make_pair(3, 2));
        }
    }
}

TEST(OutdoorRoads, A900NodeChainIsTooLongEvenWhenItReachesTheGoal) {
    /* One row of cells: the path to E at distance D is a chain of D + 1
     * nodes, which must leave the pool with a node to spare. */
    for (auto [nDistance, bFound] : {std::pair{898, true}, std::pair{899, false}}) {
        SCOPED_TRACE(nDistance);
        OutGrid w(900, 1);
        sSetRoad(w, 0, 0, nDistance, 0);
        EXPECT_EQ(DrlgOutdoorRoadSearch(&w.tLevel, 0), bFound ? 1 : 0);
        EXPECT_EQ(sRoadCells(w).size(), bFound ? static_cast<size_t>(nDistance + 1) : 0u);
    }
}

TEST(OutdoorRoads, ADetourPastALongWallEndsAsAFailedRoadInsteadOfRunningOn) {
    /* A wall of covered cells down the middle of a 24 x 24 grid, open only
     * in the bottom row: every pass below the detour's cost walks all the
     * short paths on the near side, and their number grows exponentially
     * with the bound. The search stops once it has placed its node total
     * and gives no road; before that cap it ran for minutes. */
    OutGrid w(24, 24);
    for (int y = 0; y < 23; ++y) {
        w.Flags(12, y) = DRLG_CELL_PRESET;
    }
    sSetRoad(w, 2, 12, 21, 12);
    EXPECT_EQ(DrlgOutdoorRoadSearch(&w.tLevel, 0), 0);
    EXPECT_EQ(w.D()->ptRoads[0], nullptr);
    /* The same wall with the road beside its opening: the detour fits the
     * first bound and is found as before, through the opening. */
    sSetRoad(w, 2, 20, 21, 20);
    ASSERT_EQ(DrlgOutdoorRoadSearch(&w.tLevel, 0), 1);
    const std::vector<std::pair<int32_t, int32_t>> v = sRoadCells(w);
    EXPECT_EQ(v.front(), std::make_pair(21, 20));
    EXPECT_EQ(v.back(), std::make_pair(2, 20));
    EXPECT_NE(std::find(v.begin(), v.end(), std::make_pair(12, 23)), v.end());
}

TEST(OutdoorRoads, NoRoadStartsDrawNothing) {
    OutGrid w(8, 6);
    w.AddNeighbour(4, {100, 80, 60, 48}, DRLG_SIDE_WEST); /* not a road's level */
    DrlgOutdoorPlacePreset(&w.tLevel, 3, 3, 8, 0, 0);      /* not a road piece */
    const SEED_STRUCT tBefore = w.tLevel.tSeed;
    DrlgOutdoorBuildRoads(&w.tLevel);
    EXPECT_EQ(w.D()->nRoads, 0);
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tBefore));
    for (const DRLG_VERTEX_STRUCT* p : w.D()->ptRoads) {
        EXPECT_EQ(p, nullptr);
    }
}

TEST(OutdoorRoads, ARoadFromTheTownIsFlaggedJitteredAndEnded) {
    OutGrid w(8, 6);
    w.AddNeighbour(1, {100, 80, 60, 48}, DRLG_SIDE_WEST);
    SEED_STRUCT tReplay = w.tLevel.tSeed;
    DrlgOutdoorBuildRoads(&w.tLevel);
    DRLG_OUTDOOR_STRUCT* d = w.D();
    ASSERT_EQ(d->nRoads, 1);
    /* The town's origin plus (59, 19), leaving east; the point 3 tiles into
     * the next cell east: (160 + 11, 99), in cell (1, 2). */
    EXPECT_EQ(d->tRoadStart[0].nX, 159);
    EXPECT_EQ(d->tRoadStart[0].nY, 99);
    EXPECT_EQ(d->tRoadStart[0].bType, 0);
    EXPECT_EQ(d->tRoadStartNext[0].nX, 171);
    EXPECT_EQ(d->tRoadStartNext[0].nY, 99);
    /* One road ends in the middle cell (4, 3), free: no direction. */
    EXPECT_EQ(d->tRoadEnd[0].nX, 160 + 32 + 3);
    EXPECT_EQ(d->tRoadEnd[0].nY, 80 + 24 + 3);
    EXPECT_EQ(d->tRoadEnd[0].bType, 4);
    std::vector<const DRLG_VERTEX_STRUCT*> v;
    for (const DRLG_VERTEX_STRUCT* p = d->ptRoads[0]; p; p = p->ptNext) {
        v.push_back(p);
    }
    ASSERT_GE(v.size(), 4u);
    EXPECT_EQ(v.front()->nX, d->tRoadEndNext[0].nX);
    EXPECT_EQ(v.front()->nY, d->tRoadEndNext[0].nY);
    EXPECT_EQ(v[v.size() - 2]->nX, 171);
    EXPECT_EQ(v.back()->nX, 159);
    /* The middle points: r from the first draw, then two draws each. */
    int32_t r = static_cast<int32_t>(RandomNext(&tReplay) & 3u);
    static const int32_t anFx[4] = {1, 0, -1, 0}, anFy[4] = {0, 1, 0, -1};
    for (size_t i = 1; i + 2 < v.size(); ++i) {
        const int32_t ox = static_cast<int32_t>(2 + (RandomNext(&tReplay) & 1u)) * anFx[r];
        const int32_t oy = static_cast<int32_t>(2 + (RandomNext(&tReplay) & 1u)) * anFy[r];
        r = (r + 1) % 4;
        const int32_t cx = v[i]->nX - 160 - 3 - ox, cy = v[i]->nY - 80 - 3 - oy;
        ASSERT_EQ(cx % 8, 0);
        ASSERT_EQ(cy % 8, 0);
        EXPECT_TRUE(w.Flags(cx / 8, cy / 8) & DRLG_CELL_ROAD);
    }
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
    EXPECT_TRUE(w.Flags(1, 2) & DRLG_CELL_ROAD);
    EXPECT_TRUE(w.Flags(4, 3) & DRLG_CELL_ROAD);
}

TEST(OutdoorRoads, RoadFloorsTakeThePieceOfTheirNeighbourMask) {
    OutGrid w(8, 6);
    /* One road in tiles across a room at (176, 96), bending down. */
    DRLG_OUTDOOR_STRUCT* d = w.D();
    d->nRoads = 1;
    DRLG_VERTEX_STRUCT* a = DrlgVerAlloc(w.m_tPool.Get(), 0);
    DRLG_VERTEX_STRUCT* b = DrlgVerAlloc(w.m_tPool.Get(), 0);
    DRLG_VERTEX_STRUCT* c = DrlgVerAlloc(w.m_tPool.Get(), 0);
    *a = {170, 99, 0, 0, b};
    *b = {181, 100, 0, 0, c};
    *c = {182, 110, 0, 0, nullptr};
    d->ptRoads[0] = a;
    DRLG_ROOM_STRUCT tRoom{};
    DRLG_OUTDOOR_ROOM_STRUCT tOut{};
    tRoom.ptDrlgLevel = &w.tLevel;
    tRoom.tCoords = {176, 96, 8, 8};
    tRoom.eKind = DRLG_ROOM_KIND_OUTDOOR;
    tRoom.uKindData.ptOutdoor = &tOut;
    DrlgGridAlloc(w.m_tPool.Get(), &tOut.tFloorGrid, 9, 9);
    DrlgGridFill(&tOut.tFloorGrid, 0x40002u, DRLG_GRID_OP_SET);
    DrlgOutdoorDrawRoads(&w.tLevel, &tRoom);
    ASSERT_TRUE(DrlgGridIsValid(&tOut.tRoadGrid));
    EXPECT_EQ(tOut.tRoadGrid.nWidth, 11);
    EXPECT_EQ(tOut.tRoadGrid.nHeight, 11);
    const DRLG_GRID_STRUCT* g = &tOut.tRoadGrid;
    auto fnSet = [g](int x, int y) { return DrlgGridGetCell(g, x, y) != 0; };
    int nRoadFloors = 0;
    for (int X = 1; X <= 9; ++X) {
        for (int Y = 1; Y <= 9; ++Y) {
            const uint32_t dwFloor = DrlgGridGetCell(&tOut.tFloorGrid, X - 1, Y - 1);
            if (!fnSet(X, Y)) {
                EXPECT_EQ(dwFloor, 0x40002u) << X << ", " << Y;
                continue;
            }
            const int nMask = fnSet(X - 1, Y + 1) | fnSet(X - 1, Y) << 1 | fnSet(X - 1, Y - 1) << 2 |
                              fnSet(X, Y + 1) << 3 | fnSet(X, Y - 1) << 4 | fnSet(X + 1, Y + 1) << 5 |
                              fnSet(X + 1, Y) << 6 | fnSet(X + 1, Y - 1) << 7;
            const int p = DrlgOutdoorGetRoadPiece(nMask);
            EXPECT_EQ(dwFloor, p ? (static_cast<uint32_t>(p) << 8 | 0x82u) : 0x40002u) << X << ", " << Y;
            nRoadFloors += p != 0;
        }
    }
    EXPECT_GT(nRoadFloors, 8);
    /* Spot checks of the table itself. */
    EXPECT_EQ(DrlgOutdoorGetRoadPiece(0), 0);
    EXPECT_EQ(DrlgOutdoorGetRoadPiece(255), 1);
    EXPECT_EQ(DrlgOutdoorGetRoadPiece(0x5A), 2);
    EXPECT_EQ(DrlgOutdoorGetRoadPiece(158), 35);
    EXPECT_EQ(DrlgOutdoorGetRoadPiece(122), 46);
    DrlgGridFree(w.m_tPool.Get(), &tOut.tRoadGrid);
    DrlgGridFree(w.m_tPool.Get(), &tOut.tFloorGrid);
}

/* ---- Plain rooms ------------------------------------------------------------------ */

TEST(OutdoorRooms, CreationDrawsTheSeedsThenOneDrawPerRowOfTheSubType) {
    OutGrid w(4, 4, 3, 2);
    const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(3);
    ASSERT_GE(ptDef->nSubType, 0);
    ASSERT_GE(ptDef->nSubTheme, 0);
    SEED_STRUCT tLevelReplay = w.tLevel.tSeed;
    SEED_STRUCT tRoomReplay;
    RandomInitSeed(&tRoomReplay, RandomNext(&tLevelReplay));
    const uint32_t dwTileRandom = RandomNext(&tRoomReplay);
    uint32_t dwRows = 0, dwKwt = 0x44103u;
    int32_t i = 0;
    for (const TILE_SUBS_STRUCT* p = DataTablesGetTileSubs(ptDef->nSubType);
         p < DataTablesGetTileSubsEnd() && p->nType == ptDef->nSubType; ++p, ++i) {
        if (static_cast<int32_t>(RandomNumber(&tRoomReplay, 100)) < p->nProb[ptDef->nSubTheme]) {
            dwRows |= 1u << i;
            dwKwt |= static_cast<uint32_t>(p->nKwtMask);
        }
    }
    ASSERT_GT(i, 1);
    DRLG_ROOM_STRUCT* ptRoom = DrlgOutRoomCreate(&w.tLevel, 168, 88, 8, 8, DRLG_ROOM_FLAG_SHRINE(1), DRLG_CELL_ROAD,
                                                 0, 0x44103u);
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tLevelReplay));
    EXPECT_TRUE(SameSeed(ptRoom->tSeed, tRoomReplay));
    EXPECT_EQ(ptRoom->dwTileRandom, dwTileRandom);
    EXPECT_EQ(ptRoom->uKindData.ptOutdoor->dwSubRows, dwRows);
    EXPECT_EQ(ptRoom->dwKwtMask, dwKwt);
    EXPECT_EQ(ptRoom->dwFlags, DRLG_ROOM_FLAG_SHRINE(1) | DRLG_ROOM_FLAG_OUTDOOR);
    EXPECT_EQ(ptRoom->eKind, DRLG_ROOM_KIND_OUTDOOR);
    EXPECT_EQ(w.tLevel.ptRoomFirst, ptRoom);
    EXPECT_EQ(DrlgRoomTestOutdoorCellFlag(ptRoom), 1);
    DrlgRoomFree(ptRoom);
}

TEST(OutdoorRooms, GridsStartPlainInsideGetTheDefaultFloorAndTheBorderBit) {
    /* Level 41 (second act: no roads) of level type 16, whose default floor
     * is sub index 1. */
    OutGrid w(4, 4, 41, 16);
    DRLG_ROOM_STRUCT* ptRoom = DrlgOutRoomCreate(&w.tLevel, 168, 88, 8, 8, 0, 0, 0, 0x1u);
    ptRoom->uKindData.ptOutdoor->dwSubRows = 0; /* no substitution of its own */
    DrlgRoomTileLoadFiles(ptRoom);
    DrlgOutRoomInitGrids(ptRoom);
    const DRLG_OUTDOOR_ROOM_STRUCT* d = ptRoom->uKindData.ptOutdoor;
    EXPECT_FALSE(DrlgGridIsValid(&d->tRoadGrid)) << "no roads outside the first act";
    for (int32_t y = 0; y <= 8; ++y) {
        for (int32_t x = 0; x <= 8; ++x) {
            const bool bEdge = x == 0 || y == 0 || x == 8 || y == 8;
            const uint32_t dwInner = x < 8 && y < 8 ? 0x40002u : 0u;
            EXPECT_EQ(DrlgGridGetCell(&d->tFloorGrid, x, y), dwInner | 0x100u | (bEdge ? DRLG_TILEWORD_BORDER : 0u))
                << x << ", " << y;
            EXPECT_EQ(DrlgGridGetCell(&d->tWallGrid, x, y), bEdge ? DRLG_TILEWORD_BORDER : 0u);
        }
    }
    DrlgOutRoomInitTiles(ptRoom);
    const DRLG_TILES_STRUCT* p = ptRoom->ptDrlgTiles;
    EXPECT_EQ(p->nFloors, 64) << "the extra column and row have no floor bit";
    EXPECT_EQ(p->nFloorsMax, 64);
    EXPECT_EQ(p->nWalls, 0);
    ASSERT_NE(ptRoom->ptLogic, nullptr);
    DrlgOutRoomUnTile(ptRoom);
    EXPECT_FALSE(DrlgGridIsValid(&d->tFloorGrid));
    EXPECT_NE(ptRoom->uKindData.ptOutdoor, nullptr) << "the kind data stays";
    DrlgRoomFree(ptRoom);
}

TEST(OutdoorRoomsDeathTest, TheOperationsNeedTheOutdoorData) {
    quorltest::EnsureDataTables();
    DRLG_LEVEL_STRUCT tLevel{};
    EXPECT_QUORL_FATAL_ASSERT(DrlgOutdoorTestCellFree(&tLevel, 0, 0), "ptData", "DRLG\\Outdoor");
}

/* Rows of the waypoint type (8) and the shrine type (9) of the levels
 * table, each stamping a floor of its own main index (20 + row) over every
 * free tile of a room; the room's own type (4) has one row never drawn. */
class PassRows {
public:
    PassRows() {
        quorltest::EnsureDataTables();
        for (int k = 0; k < 6; ++k) {
            datagen::PresetMapSpec t;
            t.nSizeX = 3;
            t.nSizeY = 2;
            t.nSubstType = 1;
            const std::vector<uint32_t> vEmpty(12, 0u);
            t.vWalls = {vEmpty};
            t.vOrientations = {vEmpty};
            t.vFloors = {vEmpty};
            t.vFloors[0][static_cast<size_t>(1 * 4 + 1)] = datagen::PresetFloorWord(20 + k, 0);
            t.vShadows = vEmpty;
            t.vTags = vEmpty;
            t.vClusters = {{1, 1, 1, 1, 0}};
            std::string sPath = "DATA/GLOBAL/TILES/PassTest/f";
            sPath.append(std::to_string(k)).append(".quorlmap");
            m_tFolder.Write(sPath, datagen::MakePresetFile(t));
        }
        std::string sText = "Type\tFile\tCheckAll\tProb0\tMax0\r\n";
        for (int n = 0; n < 3; ++n) {
            sText += "0\tPassTest/f0.quorlmap\t1\t0\t0\r\n";
        }
        sText += "4\tPassTest/f0.quorlmap\t1\t0\t0\r\n";
        for (int k = 0; k < 6; ++k) { /* rows 0, 1 of type 8, then rows 0 .. 3 of type 9 */
            sText.append(k < 2 ? "8" : "9").append("\tPassTest/f").append(std::to_string(k));
            sText.append(".quorlmap\t1\t100\t1\r\n");
        }
        DataTablesLoadTileSubs(nullptr, quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()), 0, 0);
    }
    quorltest::ScratchFolder m_tFolder;
    quorltest::ScopedMount m_tMount{m_tFolder.Path()};
    quorltest::ScopedOwnTable m_tTable{quorltest::OwnTable::TileSubs};
};

TEST(OutdoorRooms, WaypointAndShrineFlagsPickTheirSubstitutionRows) {
    const LEVEL_DEF_STRUCT* ptDef = (quorltest::EnsureDataTables(), DataTablesGetLevelDef(3));
    ASSERT_EQ(ptDef->nSubType, 4);
    ASSERT_EQ(ptDef->nSubWaypoint, 8);
    ASSERT_EQ(ptDef->nSubShrine, 9);
    struct Case {
        uint32_t dwRoomFlags;
        int32_t nMain; /* the floor the last pass leaves; 0 for none */
    };
    const Case aCases[] = {
        {DRLG_ROOM_FLAG_START_1, 20},          /* row 0 of the waypoint type */
        {DRLG_ROOM_FLAG_START_2, 21},          /* level 3 beside its exit: row 1 */
        {DRLG_ROOM_FLAG_SHRINE(2), 24},        /* row 2 of the shrine type */
        {DRLG_ROOM_FLAG_SHRINE(0) | DRLG_ROOM_FLAG_START_1, 20}, /* the waypoint pass comes first */
        {0, 0},
    };
    PassRows tRows;
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.dwRoomFlags);
        OutGrid w(4, 4, 3, 2, false);
        DRLG_ROOM_STRUCT* ptRoom = DrlgOutRoomCreate(&w.tLevel, 168, 88, 8, 8, c.dwRoomFlags, 0, 0, 0x1u);
        EXPECT_EQ(ptRoom->uKindData.ptOutdoor->dwSubRows, 0u);
        DrlgRoomTileLoadFiles(ptRoom);
        DrlgOutRoomInitGrids(ptRoom);
        const DRLG_OUTDOOR_ROOM_STRUCT* d = ptRoom->uKindData.ptOutdoor;
        EXPECT_EQ(DrlgTileWordMain(DrlgGridGetCell(&d->tFloorGrid, 3, 3)), c.nMain);
        EXPECT_EQ(DrlgTileWordMain(DrlgGridGetCell(&d->tFloorGrid, 0, 0)), 0) << "type-1 positions start at 1";
        DrlgRoomFree(ptRoom);
    }
}

}  // namespace
