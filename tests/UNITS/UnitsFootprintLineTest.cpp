/* Footprints, footprint marks and the line tests. */
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <utility>
#include <vector>

#include "COLLISN/Collision.h"
#include "UNITS/UnitsFixture.h"

namespace {

using namespace unitstest;
using Cells = std::vector<std::pair<int32_t, int32_t>>;

int32_t AnyUnit(UNIT_STRUCT*) { return 1; }
int32_t NoObjects(UNIT_STRUCT* hUnit) { return hUnit->eType != UNIT_OBJECT; }
// Lends the address of data, not code, to the death test for the pfnTest check.
int sgnNotCode = 0;

// Reads with all 16 bits of the mask set, so a test sees the whole word of a cell, stray bits
// included.
uint16_t Word(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) { return CollisionGetMask(hRoom, nX, nY, 0xFFFF); }

TEST(UnitFootprint, CellsBySizeInTheirFixedOrder) {
    // The index is the size: 0, 1, 5 and 9 cells. Size 2 is a plus (centre, above, right, below,
    // left) and size 3 adds the four corners after it. The vectors are compared element by
    // element, so a changed order fails too; the order matters because a query returns the first
    // hit.
    const std::vector<Cells> vExpected = {
        {},
        {{0, 0}},
        {{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}},
        {{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}},
    };
    for (int32_t nSize = 0; nSize < UNIT_NUM_FOOTPRINT_SIZES; ++nSize) {
        const UNIT_POINT_STRUCT* ptCells = nullptr;
        int32_t nCells = UnitsGetFootprint(nSize, &ptCells);
        Cells vCells;
        for (int32_t ii = 0; ii < nCells; ++ii) {
            vCells.emplace_back(ptCells[ii].nX, ptCells[ii].nY);
        }
        EXPECT_EQ(vCells, vExpected[nSize]) << "size " << nSize;
    }
}

TEST(UnitFootprint, APointQueryFindsByCellOrderThenRoomThenList) {
    UnitWorld tWorld;
    ROOM_STRUCT* hA = tWorld.AddRoom(0, 0, 20, 20);
    ROOM_STRUCT* hB = tWorld.AddRoom(20, 0, 20, 20);
    tWorld.Link(hA, hB);
    /* Pushed so that the list of A reads: above, centre. */
    UNIT_STRUCT* ptCentre = tWorld.AddStatic(UNIT_ITEM, 19, 5, hA);
    UNIT_STRUCT* ptAbove = tWorld.AddStatic(UNIT_ITEM, 19, 4, hA);
    UNIT_STRUCT* ptRight = tWorld.AddStatic(UNIT_ITEM, 20, 5, hB);
    UnitAddToRoom(ptCentre, hA);
    UnitAddToRoom(ptAbove, hA);
    UnitAddToRoom(ptRight, hB);

    // The plus around (19, 5) also covers (19, 4), whose unit is ahead in A's list. Getting the
    // centre unit shows that cell order is settled before list order.
    EXPECT_EQ(UnitTestFootprintAtPoint(hA, 19, 5, AnyUnit, 2), ptCentre) << "the centre cell comes first";
    EXPECT_EQ(UnitTestFootprintAtPoint(hA, 19, 4, AnyUnit, 1), ptAbove);
    EXPECT_EQ(UnitTestFootprintAtPoint(hA, 19, 3, AnyUnit, 2), ptAbove) << "below (19, 3) is (19, 4)";
    // Seen from (18, 3), the cell (19, 4) is offset (1, 1), a corner that only size 3 has.
    EXPECT_EQ(UnitTestFootprintAtPoint(hA, 18, 3, AnyUnit, 3), ptAbove) << "(19, 4) is a corner of the box";
    EXPECT_EQ(UnitTestFootprintAtPoint(hA, 18, 3, AnyUnit, 2), nullptr) << "but not a cell of the plus";
    EXPECT_EQ(UnitTestFootprintAtPoint(hA, 18, 5, AnyUnit, 0), nullptr) << "size 0 covers no cell";
    // From (21, 5) the unit at (20, 5) is offset (-1, 0), the fifth and last cell of size 2.
    EXPECT_EQ(UnitTestFootprintAtPoint(hB, 21, 5, AnyUnit, 2), ptRight) << "the last cell of the plus";
    // The cell above (20, 6) is (20, 5), which lies in B. The query is given A and gets there
    // through A's adjacency array.
    EXPECT_EQ(UnitTestFootprintAtPoint(hA, 20, 6, AnyUnit, 2), ptRight) << "a neighbour room's unit, seen from A";
    // The plus around (21, 7) covers rows 6 to 8 only, so it misses (20, 5).
    EXPECT_EQ(UnitTestFootprintAtPoint(hA, 21, 7, AnyUnit, 2), nullptr);
}

TEST(UnitFootprint, TheTestAndTheSizeOfEachUnitDecide) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20);
    UNIT_STRUCT* ptItem = tWorld.AddStatic(UNIT_ITEM, 5, 5, hRoom);
    UNIT_STRUCT* ptTile = tWorld.AddStatic(UNIT_ROOMTILE, 6, 6, hRoom);
    UnitAddToRoom(ptItem, hRoom);
    UnitAddToRoom(ptTile, hRoom);
    // The tile stands on the very cell that is asked for, so only its own size of 0 can keep it
    // from being found.
    EXPECT_EQ(UnitTestFootprintAtPoint(hRoom, 6, 6, AnyUnit, 1), nullptr) << "a room tile has no footprint";
    EXPECT_EQ(UnitTestFootprintAtPoint(hRoom, 5, 5, NoObjects, 1), ptItem);

    /* The unit itself is skipped; another one on the same cell is found. */
    EXPECT_EQ(UnitTestFootprintAtUnit(ptItem, AnyUnit), nullptr);
    // Same type, class and cell as ptItem, so the two differ only in identity; the query must skip
    // the asking unit itself and not whatever looks like it.
    UNIT_STRUCT* ptOther = tWorld.AddStatic(UNIT_ITEM, 5, 5, hRoom);
    UnitAddToRoom(ptOther, hRoom);
    EXPECT_EQ(UnitTestFootprintAtUnit(ptItem, AnyUnit), ptOther);
    EXPECT_EQ(UnitTestFootprintAtUnit(ptTile, AnyUnit), nullptr) << "size 0 tests nothing";
}

TEST(UnitFootprint, AOneCellQueryNeverFindsTheDyingOrTheDead) {
    UnitWorld tWorld;
    /* Players and monsters without a path stand at (0, 0), size 2. */
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20);
    struct Case {
        uint32_t eType;
        int32_t eMode;
        bool bFoundByOneCell;
    };
    const std::vector<Case> vCases = {
        {UNIT_PLAYER, 0, false}, {UNIT_PLAYER, 17, false}, {UNIT_PLAYER, 12, true}, {UNIT_PLAYER, 1, true},
    };
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(testing::Message() << tCase.eType << " mode " << tCase.eMode);
        // Every unit of this test stands at (0, 0). Emptying the list leaves the current case's
        // unit as the only candidate, whatever the order of the cases.
        hRoom->ptUnitFirst = nullptr;
        UNIT_STRUCT* ptUnit = tWorld.AddBare(tCase.eType, 0, tCase.eMode);
        UnitWorld::Push(ptUnit, hRoom);
        // The query cell (1, 0) is beside the unit, inside the plus of its size 2. A hit therefore
        // rests on the unit's footprint and not on its centre, and modes 0 and 17 are passed over
        // even so.
        EXPECT_EQ(UnitTestFootprintAtPoint(hRoom, 1, 0, AnyUnit, 1), tCase.bFoundByOneCell ? ptUnit : nullptr);
        EXPECT_EQ(UnitTestFootprintAtPoint(hRoom, 1, 0, AnyUnit, 2), ptUnit) << "larger queries find all";
    }
}

TEST(UnitCollision, MarksAndClearsTheUnitsBox) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20);
    UNIT_STRUCT* ptItem = tWorld.AddStatic(UNIT_ITEM, 4, 4, hRoom);
    UnitSetCollisionAt(ptItem, hRoom, 4, 4);
    EXPECT_EQ(Word(hRoom, 4, 4), 0x200);
    EXPECT_EQ(Word(hRoom, 5, 4), 0);
    // A second bit goes onto the same cell before the clear, so that a clear which zeroed the
    // whole word would show.
    CollisionSetMask(hRoom, 4, 4, COLLIDE_WALK);
    UnitClearCollision(ptItem);
    EXPECT_EQ(Word(hRoom, 4, 4), COLLIDE_WALK) << "only the unit's own bits go";

    /* A room tile (mask 1) has size 0 and marks nothing. */
    UNIT_STRUCT* ptTile = tWorld.AddStatic(UNIT_ROOMTILE, 8, 8, hRoom);
    UnitSetCollisionAt(ptTile, hRoom, 8, 8);
    EXPECT_EQ(Word(hRoom, 8, 8), 0);
}

/* ---- Lines ------------------------------------------------------------------------ */

TEST(UnitLine, BresenhamLeadsWithTheLargerGapAndSkipsTheSourceBox) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    // vLookups lists the tested cells in walk order. From (0, 0) to (5, 2) x leads by one cell a
    // step and y follows by 2/5: 0.4, 0.8, 1.2, 1.6 and 2.0 become rows 0, 1, 1, 2, 2. An exact
    // half stays on the old row: from (20, 20) to (24, 21) the cell at x = 22 is still in row 20.
    struct Case {
        int32_t nX1, nY1, nSize1, nX2, nY2, nSize2;
        Cells vLookups;
    };
    const std::vector<Case> vCases = {
        {0, 0, 0, 5, 2, 0, {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {20, 20, 0, 24, 21, 0, {{21, 20}, {22, 20}, {23, 21}, {24, 21}}},
        {20, 20, 0, 18, 25, 0, {{20, 21}, {19, 22}, {19, 23}, {18, 24}, {18, 25}}},
        {20, 20, 0, 17, 17, 0, {{19, 19}, {18, 18}, {17, 17}}},
        {20, 20, 0, 20, 20, 0, {}},
        /* Boxes of size 2 and 3 reach one cell out: the cells next to the
         * start are not tested, and the walk ends one cell short. */
        {10, 10, 2, 15, 10, 2, {{12, 10}, {13, 10}, {14, 10}}},
        {10, 10, 3, 10, 16, 3, {{10, 12}, {10, 13}, {10, 14}, {10, 15}}},
        {10, 10, 1, 12, 10, 1, {{11, 10}, {12, 10}}},
        {10, 10, 2, 11, 11, 0, {}},
    };
    /* The cells the walk tests are exactly those where a blocker blocks the
     * line: every cell around both ends is tried in turn. */
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(testing::Message() << tCase.nX1 << "," << tCase.nY1 << " -> " << tCase.nX2 << "," << tCase.nY2);
        // With the map still clear, even a mask of all bits must find the line free. This also
        // shows that the case before left no blocker behind.
        EXPECT_EQ(UnitsTestLine(hRoom, tCase.nX1, tCase.nY1, tCase.nSize1, tCase.nX2, tCase.nY2, tCase.nSize2, 0xFFFF),
                  0);
        Cells vTested;
        // The scan goes two cells past both ends, so a walk that strays or runs too far is
        // noticed. The lower bound is held at 0 because the room begins there; the first case
        // starts at (0, 0).
        const int32_t nLeft = std::max(0, std::min(tCase.nX1, tCase.nX2) - 2);
        const int32_t nTop = std::max(0, std::min(tCase.nY1, tCase.nY2) - 2);
        for (int32_t y = nTop; y <= std::max(tCase.nY1, tCase.nY2) + 2; ++y) {
            for (int32_t x = nLeft; x <= std::max(tCase.nX1, tCase.nX2) + 2; ++x) {
                CollisionSetMask(hRoom, x, y, COLLIDE_WALK);
                if (UnitsTestLine(hRoom, tCase.nX1, tCase.nY1, tCase.nSize1, tCase.nX2, tCase.nY2, tCase.nSize2,
                                  COLLIDE_WALK)) {
                    vTested.push_back({x, y});
                }
                // Taken away again before the next cell is tried, so each result belongs to one
                // blocker alone.
                CollisionClearMask(hRoom, x, y, COLLIDE_WALK);
            }
        }
        Cells vExpected = tCase.vLookups;
        // The scan finds cells row by row, so the expected ones are sorted by y and then x. The
        // walk to (17, 17) is listed as (19, 19), (18, 18), (17, 17) but found with (17, 17)
        // first. The comparison thus fixes which cells are tested, not the order in which the walk
        // visits them.
        std::sort(vExpected.begin(), vExpected.end(), [](const auto& a, const auto& b) {
            return std::make_pair(a.second, a.first) < std::make_pair(b.second, b.first);
        });
        EXPECT_EQ(vTested, vExpected);
    }
}

TEST(UnitLine, ABlockedCellOutsideTheSourceBoxBlocksBeforeTheTargetBoxEnds) {
    struct Case {
        const char* szWhat;
        int32_t nBlockX, nBlockY;
        // The word written into the map, which need not equal the mask of the test. A cell blocks
        // when the two share a bit, so a word made of other bits leaves the line free.
        uint16_t wWord;
        int32_t nBlocked;
    };
    /* From (10, 10) with box 2 to (15, 10) with box 2, mask COLLIDE_MISSILE. */
    const std::vector<Case> vCases = {
        {"on the way", 13, 10, COLLIDE_MISSILE, 1},
        {"in the source box", 11, 10, COLLIDE_MISSILE, 0},
        {"in the target box, tested first", 14, 10, COLLIDE_MISSILE, 1},
        {"the target cell is never reached", 15, 10, COLLIDE_MISSILE, 0},
        {"bits outside the mask", 13, 10, COLLIDE_WALK | COLLIDE_PLAYER, 0},
        {"beside the line", 13, 11, COLLIDE_MISSILE, 0},
    };
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(tCase.szWhat);
        // A fresh world for each case, so its one blocked cell is the only one in the map.
        UnitWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
        CollisionSetMask(hRoom, tCase.nBlockX, tCase.nBlockY, tCase.wWord);
        // Both boxes reach one cell out, which leaves x = 12, 13 and 14 to be tested: 11 is passed
        // over near the source, and the walk stops before 15.
        EXPECT_EQ(UnitsTestLine(hRoom, 10, 10, 2, 15, 10, 2, COLLIDE_MISSILE), tCase.nBlocked);
    }
}

TEST(UnitLine, TheWalkReadsNeighbourRoomsAndCountsCellsOutsideAsBlocked) {
    UnitWorld tWorld;
    ROOM_STRUCT* hA = tWorld.AddRoom(0, 0, 20, 20);
    ROOM_STRUCT* hB = tWorld.AddRoom(20, 0, 20, 20);
    tWorld.Link(hA, hB);
    // The walk starts in A and crosses into B at x = 20, so it has to change rooms on the way.
    EXPECT_EQ(UnitsTestLine(hA, 15, 5, 0, 30, 5, 0, COLLIDE_MISSILE), 0);
    CollisionSetMask(hB, 25, 5, COLLIDE_MISSILE);
    EXPECT_EQ(UnitsTestLine(hA, 15, 5, 0, 30, 5, 0, COLLIDE_MISSILE), 1);
    /* Past B there is no room: the outside word blocks whatever the mask. */
    EXPECT_EQ(UnitsTestLine(hA, 15, 8, 0, 45, 8, 0, 0), 1);
    /* The start must lie in the hint or a neighbour of it. */
    EXPECT_EQ(UnitsTestLine(hA, 50, 50, 0, 51, 50, 0, 0), 1);
    /* The room is looked up from the hint: starting in B through A's list. */
    EXPECT_EQ(UnitsTestLine(hA, 26, 5, 0, 30, 5, 0, COLLIDE_MISSILE), 0);
}

TEST(UnitLine, TheUnitLineTests) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    UNIT_STRUCT* ptFrom = tWorld.AddStatic(UNIT_ITEM, 10, 10, hRoom);
    UNIT_STRUCT* ptTo = tWorld.AddStatic(UNIT_ITEM, 16, 10, hRoom);
    // Stands on the line between the other two, at (12, 10), but its position record names no
    // room.
    UNIT_STRUCT* ptRoomless = tWorld.AddStatic(UNIT_ITEM, 12, 10, nullptr);
    EXPECT_EQ(UnitTestLineBetween(ptFrom, ptTo, COLLIDE_MISSILE), 0);
    // The mask 0x804 shares a bit with COLLIDE_MISSILE; the blocked result further down depends on
    // that.
    EXPECT_EQ(UnitTestLineIgnoringUnits(ptFrom, ptTo, 0x804), 0);
    EXPECT_EQ(UnitTestLineToPoint(ptFrom, 16, 10, COLLIDE_MISSILE), 0);

    /* On the target cell: items have boxes of 1, the other two tests stop
     * one cell short. */
    CollisionSetMask(hRoom, 16, 10, COLLIDE_MISSILE);
    // The walk from x = 10 tests 11 to 16 with boxes of 1, so it meets the target cell. The two
    // tests below end at 15 and stay free.
    EXPECT_EQ(UnitTestLineBetween(ptFrom, ptTo, COLLIDE_MISSILE), 1);
    EXPECT_EQ(UnitTestLineIgnoringUnits(ptFrom, ptTo, 0x804), 0);
    EXPECT_EQ(UnitTestLineToPoint(ptFrom, 16, 10, COLLIDE_MISSILE), 0);
    // This cell is on the way for the two tests that were still free, so now they report a block
    // as well.
    CollisionSetMask(hRoom, 13, 10, COLLIDE_MISSILE);
    EXPECT_EQ(UnitTestLineIgnoringUnits(ptFrom, ptTo, 0x804), 1);
    EXPECT_EQ(UnitTestLineToPoint(ptFrom, 16, 10, COLLIDE_MISSILE), 1);

    /* Without a room to walk from, or without a unit, a line is not known
     * to be free. */
    EXPECT_EQ(UnitTestLineBetween(ptRoomless, ptTo, COLLIDE_MISSILE), 1);
    EXPECT_EQ(UnitTestLineIgnoringUnits(ptRoomless, ptTo, COLLIDE_MISSILE), 1);
    EXPECT_EQ(UnitTestLineIgnoringUnits(nullptr, ptTo, COLLIDE_MISSILE), 1);
    EXPECT_EQ(UnitTestLineToPoint(ptRoomless, 16, 10, COLLIDE_MISSILE), 1);
    EXPECT_EQ(UnitTestLineToPoint(nullptr, 16, 10, COLLIDE_MISSILE), 1);
}

TEST(UnitFootprintDeathTest, FatalPaths) {
    struct Case {
        const char* szWhat;
        std::function<void(UnitWorld&)> pfnCall;
        const char* szText;
    };
    // Each text is part of the failed check's own expression, so a case passes only when the
    // expected check stops the call. Sizes 4 and -1 name the same one, which shows that the single
    // check turns away values on both sides of the range 0 to 3.
    const std::vector<Case> vCases = {
        {"a query of size 4",
         [](UnitWorld& w) { UnitTestFootprintAtPoint(w.AddRoom(0, 0, 5, 5), 1, 1, AnyUnit, 4); }, "nSrcSize < 4"},
        {"a negative size", [](UnitWorld& w) { UnitTestFootprintAtPoint(w.AddRoom(0, 0, 5, 5), 1, 1, AnyUnit, -1); },
         "nSrcSize < 4"},
        {"a one-cell query without a room", [](UnitWorld&) { UnitTestFootprintAtPoint(nullptr, 1, 1, AnyUnit, 1); },
         "hRoom"},
        {"a larger query without a room", [](UnitWorld&) { UnitTestFootprintAtPoint(nullptr, 1, 1, AnyUnit, 2); },
         "hRoom"},
        {"a test that is not code",
         [](UnitWorld& w) {
             // The int's address is cast to the test's type. The call must stop at the pfnTest
             // check, before anything jumps to that address.
             UnitTestFootprintAtPoint(w.AddRoom(0, 0, 5, 5), 1, 1, reinterpret_cast<UNIT_FOOTPRINT_TEST>(&sgnNotCode),
                                      2);
         },
         "pfnTest"},
        {"a unit without a room",
         [](UnitWorld& w) { UnitTestFootprintAtUnit(w.AddStatic(UNIT_ITEM, 1, 1, nullptr), AnyUnit); }, "hRoom"},
        {"line between without a unit", [](UnitWorld& w) { UnitTestLineBetween(w.AddBare(UNIT_ITEM), nullptr, 1); },
         "hUnit2"},
    };
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(tCase.szWhat);
        // The world is built inside the guarded statement, so it belongs to the run that is
        // expected to end. Every case must be reported from the source named by kUtilSource.
        EXPECT_QUORL_FATAL_ASSERT(
            {
                UnitWorld tWorld;
                tCase.pfnCall(tWorld);
            },
            tCase.szText, kUtilSource);
    }
}

}  // namespace
