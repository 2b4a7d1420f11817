/* Reads, sets and clears of cells, rectangles and footprints, across the
 * borders of the 2 x 2 block and outside every room. */
#include <gtest/gtest.h>

#include <string>

#include "COLLISN/QuadRooms.h"

namespace {

using collisiontest::Cell;
using collisiontest::CellSet;
using collisiontest::CellsWith;
using collisiontest::QuadRooms;
using collisiontest::RawWord;

// The tests mostly mark with one bit and probe with the other, so a read of the second mark is not
// upset by cells that still hold the first.
constexpr uint16_t kMark = COLLIDE_PLAYER;
constexpr uint16_t kOther = COLLIDE_MONSTER;

// Gives the centre and its four edge neighbours. As a set, it compares by content alone, so the
// order in which cells are listed does not matter.
CellSet Plus(int32_t nX, int32_t nY) {
    return {{nX, nY}, {nX - 1, nY}, {nX + 1, nY}, {nX, nY - 1}, {nX, nY + 1}};
}

// Both ends are inclusive: Box(38, 38, 41, 41) holds 4 x 4 = 16 cells. A right or bottom below its
// opposite edge gives an empty set.
CellSet Box(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom) {
    CellSet tCells;
    for (int32_t nY = nTop; nY <= nBottom; ++nY) {
        for (int32_t nX = nLeft; nX <= nRight; ++nX) {
            tCells.insert({nX, nY});
        }
    }
    return tCells;
}

/* The cells of the 7 x 7 square around (nX, nY) holding wBits. */
CellSet Around(const QuadRooms& tQuad, int32_t nX, int32_t nY, uint16_t wBits) {
    // The window starts 3 cells before the centre, so around (40, 40) it covers 37 .. 43. A
    // footprint reaching one cell from its centre leaves a margin of two, where a mark set too far
    // out would show. The search starts in A, so cells of E are not seen through this helper.
    return CellsWith(tQuad.hA, nX - 3, nY - 3, 7, wBits);
}

TEST(CollisionCells, CellsAreFoundInTheRoomAndItsNeighbours) {
    QuadRooms tQuad;
    // (45, 45) lies in D, so the write through A has to go by way of A's neighbours.
    CollisionSetMask(tQuad.hA, 45, 45, kMark | kOther);
    EXPECT_EQ(RawWord(tQuad.hD, 45, 45), kMark | kOther) << "written into the neighbour's map";
    EXPECT_EQ(CollisionGetMask(tQuad.hA, 45, 45, kMark), kMark);
    EXPECT_EQ(CollisionGetMask(tQuad.hD, 45, 45, 0xFFFF), kMark | kOther);
    // The clear goes through a third room, B, and takes only the bits of its mask: the other mark
    // on the same cell must survive.
    CollisionClearMask(tQuad.hB, 45, 45, kMark);
    EXPECT_EQ(CollisionGetMask(tQuad.hA, 45, 45, 0xFFFF), kOther);

    /* D is two steps from E: the cell reads as outside from there. */
    EXPECT_EQ(CollisionGetMask(tQuad.hE, 45, 45, 0xFFFF), COLLIDE_OUTSIDE);
}

TEST(CollisionCells, OutsideEveryRoomReadsOutsideAndIsNeverWritten) {
    QuadRooms tQuad;
    // (80, 40) lies in no room at all, while (85, 5) lies in a real room that A cannot reach. From
    // A both must look the same.
    const Cell atOutside[] = {{-1, 0}, {0, -1}, {80, 40}, {85, 5} /* E, two steps from A */};
    for (const Cell& tCell : atOutside) {
        SCOPED_TRACE(std::to_string(tCell.first) + ", " + std::to_string(tCell.second));
        // The outside word is not filtered by the mask: even a mask of 0, which would reduce a
        // cell's own word to 0, gets COLLIDE_OUTSIDE back.
        for (uint16_t wMask : {uint16_t{0}, uint16_t{0x100}, uint16_t{0xFFFF}}) {
            EXPECT_EQ(CollisionGetMask(tQuad.hA, tCell.first, tCell.second, wMask), COLLIDE_OUTSIDE);
        }
        CollisionSetMask(tQuad.hA, tCell.first, tCell.second, kMark);
    }
    // The check starts from B because B knows E. Seen from A, a wrongly written mark at (85, 5)
    // would stay hidden.
    EXPECT_TRUE(CellsWith(tQuad.hB, 80, 0, 40, kMark).empty()) << "E is not written from A";
    // (5, 5) is a valid cell of A, so if a null room fell back on some existing room, the read
    // below could show it.
    CollisionSetMask(nullptr, 5, 5, kMark);
    CollisionClearMask(nullptr, 5, 5, kMark);
    EXPECT_EQ(RawWord(tQuad.hA, 5, 5), 0);
}

TEST(CollisionRects, ARectangleOverTwoEdgesIsCutIntoThreePieces) {
    QuadRooms tQuad;
    /* 4 x 4 centred on (40, 40): 38 .. 41 on both axes, over all four rooms. */
    CollisionSetBoxMask(tQuad.hA, 40, 40, 4, 4, kMark);
    // The window runs over 37 .. 43, one cell more than the box on the low side and two on the
    // high side, so a piece cut too wide shows as well as one cut too narrow.
    EXPECT_EQ(Around(tQuad, 40, 40, kMark), Box(38, 38, 41, 41));
    EXPECT_EQ(CollisionGetBoxMask(tQuad.hA, 40, 40, 4, 4, 0xFFFF), kMark);
    // (41, 41) is the far corner of the box and lies in D. A read that skipped the last piece
    // would miss this bit.
    CollisionSetMask(tQuad.hA, 41, 41, kOther);
    EXPECT_EQ(CollisionGetBoxMask(tQuad.hA, 40, 40, 4, 4, kOther), kOther);
    CollisionClearBoxMask(tQuad.hA, 40, 40, 4, 4, kMark | kOther);
    EXPECT_TRUE(Around(tQuad, 40, 40, 0xFFFF).empty());
}

TEST(CollisionRects, TheBottomRightCornerBelongsToTheRightStrip) {
    /* As the block, but the south-east room is not adjacent to the
     * north-east one: the corner is reached only through the right strip,
     * whose lookups start in the north-east room. */
    quorltest::TestRooms tRooms;
    // The second argument of Add names the neighbours, and the link works both ways: West is added
    // first with none, yet its box below reaches rooms added after it. The last room leaves out
    // the north-east one, and that missing link is what the test rests on.
    ROOM_STRUCT* hWest = tRooms.Add({0, 0, 8, 8, {}, {}, {}});
    ROOM_STRUCT* hNorthEast = tRooms.Add({8, 0, 8, 8, {}, {}, {}}, {hWest});
    ROOM_STRUCT* hSouthWest = tRooms.Add({0, 8, 8, 8, {}, {}, {}}, {hWest, hNorthEast});
    tRooms.Add({8, 8, 8, 8, {}, {}, {}}, {hWest, hSouthWest});

    CollisionSetBoxMask(hWest, 40, 40, 4, 4, kMark);
    // Of the 16 cells, the four at 40 .. 41 on both axes drop out, which leaves 12 marked.
    CellSet tExpected = Box(38, 38, 41, 41);
    for (const Cell& tCorner : Box(40, 40, 41, 41)) {
        tExpected.erase(tCorner);
    }
    // West is linked to the south-east room directly, so the read would see marks in the corner if
    // there were some. Their absence is real and not a failed lookup.
    EXPECT_EQ(CellsWith(hWest, 37, 37, 7, kMark), tExpected);
    /* The corner cells read as outside in the strip's lookups. */
    EXPECT_EQ(CollisionGetBoxMask(hWest, 40, 40, 4, 4, kMark), COLLIDE_OUTSIDE | kMark);
    /* From West the corner's room is found directly: it holds no mark. */
    EXPECT_EQ(CollisionGetBoxMask(hWest, 41, 41, 2, 2, kMark), 0);
}

TEST(CollisionRects, ATopLeftOutsideEveryRoomGoesCellByCell) {
    QuadRooms tQuad;
    /* -2 .. 1 on both axes: only (0 .. 1, 0 .. 1) lie in a room. */
    CollisionSetBoxMask(tQuad.hA, 0, 0, 4, 4, kMark);
    // The window starts at 0, so it shows the in-room part of the box and the cells just past it,
    // up to 4.
    EXPECT_EQ(CellsWith(tQuad.hA, 0, 0, 5, kMark), Box(0, 0, 1, 1));
    CollisionSetMask(tQuad.hA, 1, 1, kOther);
    // The words of the cells are joined with OR, so one result carries both the outside cells and
    // the mark at (1, 1).
    EXPECT_EQ(CollisionGetBoxMask(tQuad.hA, 0, 0, 4, 4, kOther), COLLIDE_OUTSIDE | kOther);
    // With a mask of 0 the room cells add nothing, but the outside cells still do.
    EXPECT_EQ(CollisionGetBoxMask(tQuad.hA, 0, 0, 4, 4, 0), COLLIDE_OUTSIDE);
    CollisionClearBoxMask(tQuad.hA, 0, 0, 4, 4, kMark | kOther);
    EXPECT_TRUE(CellsWith(tQuad.hA, 0, 0, 5, 0xFFFF).empty());
}

TEST(CollisionRects, BoxesSitTowardLowerCoordinatesAndEmptyOnesCoverNothing) {
    QuadRooms tQuad;
    // The box starts at the centre less half its size, rounded down: width 2 gives 10 - 1 = 9 to
    // 10, and height 3 gives 10 - 1 = 9 to 11.
    CollisionSetBoxMask(tQuad.hA, 10, 10, 2, 3, kMark);
    EXPECT_EQ(Around(tQuad, 10, 10, kMark), Box(9, 9, 10, 11));
    CollisionSetBoxMask(tQuad.hA, 20, 20, 1, 1, kOther);
    EXPECT_EQ(Around(tQuad, 20, 20, kOther), (CellSet{{20, 20}}));

    /* A width or height of 0 covers no cell, even outside every room. */
    for (auto [nSizeX, nSizeY] : {std::pair<uint32_t, uint32_t>{0, 3}, {3, 0}, {0, 0}}) {
        CollisionSetBoxMask(tQuad.hA, 30, 30, nSizeX, nSizeY, kMark);
        // The clear aims at the 2 x 3 box marked above. Its six cells are counted after the loop,
        // so an empty box that still cleared a cell would be noticed.
        CollisionClearBoxMask(tQuad.hA, 10, 10, nSizeX, nSizeY, kMark);
        // No cell is looked up, so the result is 0 and not COLLIDE_OUTSIDE, although (-50, -50) is
        // in no room.
        EXPECT_EQ(CollisionGetBoxMask(tQuad.hA, -50, -50, nSizeX, nSizeY, 0xFFFF), 0);
    }
    EXPECT_TRUE(Around(tQuad, 30, 30, kMark).empty());
    EXPECT_EQ(Around(tQuad, 10, 10, kMark).size(), 6u);
}

// Half of 0xFFFFFFFF is 2147483647, so the box starts at 20 - 2147483647 = -2147483627 and its
// last column is 2147483667, which is 20 past the largest int32_t. Plain 32-bit sums would turn
// the right edge negative and make the box look empty.
TEST(CollisionRects, HugeBoxesDoNotWrap) {
    QuadRooms tQuad;
    /* Wider than the int range: every cell of row 20 that A can reach. */
    CollisionSetBoxMask(tQuad.hA, 20, 20, 0xFFFFFFFFu, 1, kMark);
    // A and B together hold columns 0 .. 79 of this row. E continues the row from column 80, but A
    // does not know it.
    EXPECT_EQ(CellsWith(tQuad.hA, 0, 20, 80, kMark), Box(0, 20, 79, 20));
    EXPECT_TRUE(CellsWith(tQuad.hB, 80, 0, 40, kMark).empty());
    // Most of this width lies in no room, so the outside word joins the mark.
    EXPECT_EQ(CollisionGetBoxMask(tQuad.hA, 20, 20, 0xFFFFFFFFu, 1, kMark), COLLIDE_OUTSIDE | kMark);
    // Both sizes are now beyond the signed range. Half of 0x80000000 is 1073741824, so the box
    // still covers the whole area around the four rooms.
    CollisionClearBoxMask(tQuad.hA, 20, 20, 0x80000000u, 0x80000000u, kMark);
    EXPECT_TRUE(CellsWith(tQuad.hA, 0, 0, 80, kMark).empty());
}

// One row of a footprint table. The kind is a size or a pattern number, depending on the test.
// Marks and read cells are kept apart because kind 0 marks nothing yet still reads its centre; the
// core is the cells that also receive COLLIDE_UNIT.
struct FootprintCase {
    int32_t nKind;
    CellSet tMarks; /* relative to the centre */
    CellSet tCore;
    CellSet tRead;
};

// Moves a footprint given around (0, 0) to a real centre, so one table row serves every centre.
// Shift(Plus(0, 0), 40, 40) equals Plus(40, 40).
CellSet Shift(const CellSet& tCells, int32_t nX, int32_t nY) {
    CellSet tShifted;
    for (const Cell& tCell : tCells) {
        tShifted.insert({tCell.first + nX, tCell.second + nY});
    }
    return tShifted;
}

/* Inside a room (the direct paths) and where the four rooms meet. */
constexpr Cell kCentres[] = {{20, 20}, {40, 40}, {39, 40}};

// Each size is set and cleared first, then read against one probe cell at a time. Only a
// cell-by-cell probe tells which cells a read covers, since the read gives a single word for the
// whole footprint.
TEST(CollisionFootprints, SizesMarkAndReadTheirCells) {
    const FootprintCase atCases[] = {
        {0, {}, {}, {{0, 0}}},
        {1, {{0, 0}}, {}, {{0, 0}}},
        {2, Plus(0, 0), {}, Plus(0, 0)},
        {3, Box(-1, -1, 1, 1), {}, Box(-1, -1, 1, 1)},
    };
    for (const FootprintCase& tCase : atCases) {
        for (const Cell& tCentre : kCentres) {
            auto [nX, nY] = tCentre;
            SCOPED_TRACE("size " + std::to_string(tCase.nKind) + " at " + std::to_string(nX) + ", " +
                         std::to_string(nY));
            QuadRooms tQuad;
            CollisionSetSizeMask(tQuad.hA, nX, nY, tCase.nKind, kMark);
            EXPECT_EQ(Around(tQuad, nX, nY, kMark), Shift(tCase.tMarks, nX, nY));
            CollisionClearSizeMask(tQuad.hA, nX, nY, tCase.nKind, kMark);
            EXPECT_TRUE(Around(tQuad, nX, nY, kMark).empty());

            // The 5 x 5 square goes one ring beyond the largest footprint; that outer ring must
            // read as 0.
            for (const Cell& tCell : Box(nX - 2, nY - 2, nX + 2, nY + 2)) {
                CollisionSetMask(tQuad.hA, tCell.first, tCell.second, kOther);
                bool bRead = Shift(tCase.tRead, nX, nY).count(tCell) > 0;
                // The mask includes the mark that was just cleared, so a leftover of it would
                // change the result too.
                EXPECT_EQ(CollisionGetSizeMask(tQuad.hA, nX, nY, tCase.nKind, kOther | kMark),
                          bRead ? kOther : 0)
                    << tCell.first << ", " << tCell.second;
                // The probe is taken away again, or the next cells would read the bit of an
                // earlier one.
                CollisionClearMask(tQuad.hA, tCell.first, tCell.second, kOther);
            }
        }
    }
}

// A pattern differs from a size by its core: pattern 1 puts COLLIDE_UNIT on the centre, pattern 2
// on the plus inside its box, and pattern 3 marks the same plus as pattern 1 with no core. The
// caller passes only its own mask; the core bit is added by the set and removed by the clear.
TEST(CollisionFootprints, PatternsMarkTheirCellsAndCore) {
    const FootprintCase atCases[] = {
        {0, {}, {}, {{0, 0}}},
        {1, Plus(0, 0), {{0, 0}}, Plus(0, 0)},
        {2, Box(-1, -1, 1, 1), Plus(0, 0), Box(-1, -1, 1, 1)},
        {3, Plus(0, 0), {}, Plus(0, 0)},
    };
    for (const FootprintCase& tCase : atCases) {
        for (const Cell& tCentre : kCentres) {
            auto [nX, nY] = tCentre;
            SCOPED_TRACE("pattern " + std::to_string(tCase.nKind) + " at " + std::to_string(nX) + ", " +
                         std::to_string(nY));
            QuadRooms tQuad;
            CollisionSetPatternMask(tQuad.hA, nX, nY, tCase.nKind, 0);
            EXPECT_TRUE(Around(tQuad, nX, nY, 0xFFFF).empty()) << "a mask of 0 marks no core";

            CollisionSetPatternMask(tQuad.hA, nX, nY, tCase.nKind, kMark);
            EXPECT_EQ(Around(tQuad, nX, nY, kMark), Shift(tCase.tMarks, nX, nY));
            EXPECT_EQ(Around(tQuad, nX, nY, COLLIDE_UNIT), Shift(tCase.tCore, nX, nY));
            // The core lies within the cells the pattern reads, so the bit comes back through the
            // same pattern; patterns without a core give 0.
            EXPECT_EQ(CollisionGetPatternMask(tQuad.hA, nX, nY, tCase.nKind, COLLIDE_UNIT),
                      tCase.tCore.empty() ? 0 : COLLIDE_UNIT);
            CollisionClearPatternMask(tQuad.hA, nX, nY, tCase.nKind, kMark);
            EXPECT_TRUE(Around(tQuad, nX, nY, 0xFFFF).empty()) << "the clear takes the core too";

            for (const Cell& tCell : Box(nX - 2, nY - 2, nX + 2, nY + 2)) {
                CollisionSetMask(tQuad.hA, tCell.first, tCell.second, kOther);
                bool bRead = Shift(tCase.tRead, nX, nY).count(tCell) > 0;
                EXPECT_EQ(CollisionGetPatternMask(tQuad.hA, nX, nY, tCase.nKind, kOther), bRead ? kOther : 0)
                    << tCell.first << ", " << tCell.second;
                /* The test reads the same cells; pattern 0 gives the word. */
                uint16_t wTested = tCase.nKind == 0 ? kOther : 1;
                EXPECT_EQ(CollisionTestPattern(tQuad.hA, nX, nY, tCase.nKind, kOther), bRead ? wTested : 0)
                    << tCell.first << ", " << tCell.second;
                CollisionClearMask(tQuad.hA, tCell.first, tCell.second, kOther);
            }
        }
    }
}

// The rooms are built although no call receives them, so that a write landing in A at (20, 20)
// could be seen at the end.
TEST(CollisionFootprints, NullRoomsAreSkipped) {
    QuadRooms tQuad;
    for (int32_t nKind = 0; nKind < NUM_COLPAT; ++nKind) {
        CollisionSetSizeMask(nullptr, 20, 20, nKind, kMark);
        CollisionClearSizeMask(nullptr, 20, 20, nKind, kMark);
        CollisionSetPatternMask(nullptr, 20, 20, nKind, kMark);
        CollisionClearPatternMask(nullptr, 20, 20, nKind, kMark);
        CollisionSetBoxMask(nullptr, 20, 20, 3, 3, kMark);
        CollisionClearBoxMask(nullptr, 20, 20, 1, 1, kMark);
    }
    EXPECT_TRUE(Around(tQuad, 20, 20, 0xFFFF).empty());
}

TEST(CollisionPatternTest, OutsideEveryRoomIsBlocked) {
    QuadRooms tQuad;
    // For patterns 1 to 3 the expected value is a plain 1 for blocked or 0 for free. Pattern 0 has
    // no such yes or no: it hands back the word that was read.
    struct Case {
        const char* szWhat;
        ROOM_STRUCT* hRoom;
        int32_t nX, nY, ePattern;
        uint16_t wMask;
        uint16_t wExpected;
    };
    // No cell is marked here, so each nonzero result comes from outside cells or a null room. For
    // example, the plus at (0, 20) needs (-1, 20), and the box at (79, 79) starts at (78, 78)
    // inside D but ends at column 80. The plus at (40, 40) passes from B because its cells in B, C
    // and D can all be reached.
    const Case atCases[] = {
        {"pattern 0 gives the word itself", tQuad.hA, -5, -5, 0, 0, COLLIDE_OUTSIDE},
        {"plus over the left edge", tQuad.hA, 0, 20, 1, kOther, 1},
        {"plus just inside", tQuad.hA, 1, 20, 1, kOther, 0},
        {"plus over three neighbours", tQuad.hB, 40, 40, 3, kOther, 0},
        {"plus cell in no room, from E", tQuad.hE, 80, 40, 3, kOther, 1},
        {"box whose top-left is outside", tQuad.hA, 1, 0, 2, kOther, 1},
        {"box in the corner", tQuad.hA, 1, 1, 2, kOther, 0},
        {"box whose other cells are outside", tQuad.hA, 79, 79, 2, kOther, 1},
        {"null room, plus", nullptr, 20, 20, 1, kOther, 1},
        {"null room, box", nullptr, 20, 20, 2, kOther, 1},
        {"null room, plain plus", nullptr, 20, 20, 3, kOther, 1},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szWhat);
        EXPECT_EQ(CollisionTestPattern(tCase.hRoom, tCase.nX, tCase.nY, tCase.ePattern, tCase.wMask),
                  tCase.wExpected);
    }
}

TEST(CollisionMoves, TryMoveSizeStopsOnlyForWallsAndMissileBlockers) {
    // The word placed at the new position is also the expected return value, whether or not the
    // move takes place.
    struct Case {
        uint16_t wAtNew;
        bool bMoves;
    };
    const Case atCases[] = {
        {0, true}, {kOther, true}, {COLLIDE_OBJECT, true}, {COLLIDE_WALK, false}, {COLLIDE_MISSILE, false},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.wAtNew);
        QuadRooms tQuad;
        CollisionSetSizeMask(tQuad.hA, 38, 20, 2, kMark);
        // (41, 20) is the right arm of the plus at (40, 20). The old plus ends at column 39, so
        // the word is met only at the new place.
        CollisionSetMask(tQuad.hA, 41, 20, tCase.wAtNew);
        // The old and new plus share (39, 20), and the full mask would report the unit's own mark
        // there. Getting back exactly the placed word shows that the old footprint is lifted
        // before the new place is read.
        EXPECT_EQ(CollisionTryMoveSize(tQuad.hA, 38, 20, 40, 20, 2, kMark, 0xFFFF), tCase.wAtNew);
        // A monster or object bit is reported but does not stop the move, so a caller cannot take
        // a nonzero result as a refusal.
        EXPECT_EQ(Around(tQuad, 39, 20, kMark), tCase.bMoves ? Plus(40, 20) : Plus(38, 20));
    }
}

TEST(CollisionMoves, TryMovePatternStopsForAnyWord) {
    for (uint16_t wAtNew : {uint16_t{0}, kOther}) {
        SCOPED_TRACE(wAtNew);
        QuadRooms tQuad;
        CollisionSetPatternMask(tQuad.hA, 20, 20, 1, kMark);
        // (22, 21) is the lower arm of the plus at (22, 20) and lies outside the old plus around
        // (20, 20).
        CollisionSetMask(tQuad.hA, 22, 21, wAtNew);
        EXPECT_EQ(CollisionTryMovePattern(tQuad.hA, 20, 20, 22, 20, 1, kMark, kOther), wAtNew);
        int32_t nAt = wAtNew ? 20 : 22;
        EXPECT_EQ(Around(tQuad, 21, 20, kMark), Plus(nAt, 20));
        // The core has to follow the marks in both outcomes: on to column 22 when the way is free,
        // and back to column 20 when it is blocked.
        EXPECT_EQ(Around(tQuad, 21, 20, COLLIDE_UNIT), (CellSet{{nAt, 20}}));
    }
}

TEST(CollisionMoves, MovesBetweenRooms) {
    QuadRooms tQuad;
    /* The pattern-test move: into B when clear, back into A when not. */
    CollisionSetPatternMask(tQuad.hA, 38, 20, 1, kMark);
    EXPECT_EQ(CollisionTryMovePatternRooms(tQuad.hA, 38, 20, tQuad.hB, 42, 20, 1, kMark, kOther), 0);
    // The window covers columns 37 .. 43, which holds the old plus (37 .. 39) as well as the new
    // one (41 .. 43), so a leftover in A would show.
    EXPECT_EQ(Around(tQuad, 40, 20, kMark), Plus(42, 20));
    // This blocks the lower arm of the plus at (45, 20). The move then returns 1 and not the word,
    // since it uses the pattern test.
    CollisionSetMask(tQuad.hB, 45, 21, kOther);
    EXPECT_EQ(CollisionTryMovePatternRooms(tQuad.hB, 42, 20, tQuad.hB, 45, 20, 1, kMark, kOther), 1);
    EXPECT_EQ(Around(tQuad, 43, 20, kMark), Plus(42, 20));
    /* Pattern 0 gives the masked word; with no old room nothing goes back. */
    EXPECT_EQ(CollisionTryMovePatternRooms(nullptr, 0, 0, tQuad.hB, 45, 21, 0, kMark, kOther), kOther);

    /* The size-test move goes whatever it reads. */
    CollisionSetSizeMask(tQuad.hA, 10, 10, 1, kMark);
    // The returned word only informs: the mark is set on top of the other bit, and the cell ends
    // up holding both.
    EXPECT_EQ(CollisionMoveSizeTest(tQuad.hA, 10, 10, tQuad.hB, 45, 21, 1, kMark, kOther), kOther);
    EXPECT_EQ(RawWord(tQuad.hA, 10, 10), 0);
    EXPECT_EQ(RawWord(tQuad.hB, 45, 21), kOther | kMark);

    /* The plain size move: with no old room it only sets the new place. */
    CollisionSetSizeMask(tQuad.hA, 5, 5, 1, kMark);
    // The old coordinates name a marked cell of A, but without an old room they are not used, so
    // that mark stays.
    EXPECT_EQ(CollisionMoveSize(nullptr, 5, 5, tQuad.hD, 50, 50, 1, kMark), 0);
    EXPECT_EQ(RawWord(tQuad.hA, 5, 5), kMark);
    EXPECT_EQ(RawWord(tQuad.hD, 50, 50), kMark);
    EXPECT_EQ(CollisionMoveSize(tQuad.hA, 5, 5, tQuad.hD, 60, 60, 1, kMark), 0);
    EXPECT_EQ(RawWord(tQuad.hA, 5, 5), 0);
    EXPECT_EQ(RawWord(tQuad.hD, 60, 60), kMark);

    /* The pattern move: nothing at all without an old room. */
    CollisionMovePattern(nullptr, 0, 0, tQuad.hC, 20, 60, 2, kMark);
    // Unlike the size move above, the new place is left unmarked too. A caller cannot use this
    // move to put a unit down for the first time.
    EXPECT_TRUE(Around(tQuad, 20, 60, 0xFFFF).empty());
    CollisionSetPatternMask(tQuad.hC, 20, 60, 2, kMark);
    CollisionMovePattern(tQuad.hC, 20, 60, tQuad.hD, 41, 60, 2, kMark);
    EXPECT_TRUE(Around(tQuad, 20, 60, 0xFFFF).empty());
    // The box at (41, 60) covers columns 40 .. 42, so it starts exactly on D's left edge.
    EXPECT_EQ(Around(tQuad, 41, 60, kMark), Box(40, 59, 42, 61));
    EXPECT_EQ(Around(tQuad, 41, 60, COLLIDE_UNIT), Plus(41, 60));
}

TEST(CollisionMoves, TwoRoomMovesReachEachPlaceThroughItsOwnRoom) {
    /* A and E do not know each other (E is known to B alone), so a place
     * looked up from the other move's room is in no room at all: a clear of
     * the old place, or a set back there, that went through the new room
     * would leave or lose marks. */
    using Move = void (*)(ROOM_STRUCT*, int32_t, int32_t, ROOM_STRUCT*, int32_t, int32_t);
    struct Case {
        const char* szWhat;
        // The four moves differ in their arguments and return types, so each is wrapped in a
        // lambda of one common form. The lambdas capture nothing, which lets them convert to this
        // plain function pointer.
        Move pfnMove;
    };
    const Case atCases[] = {
        {"size move",
         [](ROOM_STRUCT* hOld, int32_t nOldX, int32_t nOldY, ROOM_STRUCT* hNew, int32_t nNewX, int32_t nNewY) {
             // Size 2 here and pattern 1 in the pattern moves both mark a plus, so one expected
             // shape fits each case.
             EXPECT_EQ(CollisionMoveSize(hOld, nOldX, nOldY, hNew, nNewX, nNewY, 2, kMark), 0);
         }},
        {"size move with a test",
         [](ROOM_STRUCT* hOld, int32_t nOldX, int32_t nOldY, ROOM_STRUCT* hNew, int32_t nNewX, int32_t nNewY) {
             EXPECT_EQ(CollisionMoveSizeTest(hOld, nOldX, nOldY, hNew, nNewX, nNewY, 2, kMark, kOther), 0);
         }},
        {"pattern move with a test",
         [](ROOM_STRUCT* hOld, int32_t nOldX, int32_t nOldY, ROOM_STRUCT* hNew, int32_t nNewX, int32_t nNewY) {
             EXPECT_EQ(
                 CollisionTryMovePatternRooms(hOld, nOldX, nOldY, hNew, nNewX, nNewY, 1, kMark, kOther), 0);
         }},
        {"pattern move",
         [](ROOM_STRUCT* hOld, int32_t nOldX, int32_t nOldY, ROOM_STRUCT* hNew, int32_t nNewX, int32_t nNewY) {
             CollisionMovePattern(hOld, nOldX, nOldY, hNew, nNewX, nNewY, 1, kMark);
         }},
    };
    for (const Case& tCase : atCases) {
        for (bool bIntoE : {true, false}) {
            SCOPED_TRACE(std::string(tCase.szWhat) + (bIntoE ? ", A to E" : ", E to A"));
            QuadRooms tQuad;
            ROOM_STRUCT* hOld = bIntoE ? tQuad.hA : tQuad.hE;
            ROOM_STRUCT* hNew = bIntoE ? tQuad.hE : tQuad.hA;
            Cell tOld = bIntoE ? Cell(10, 10) : Cell(100, 10);
            Cell tNew = bIntoE ? Cell(100, 10) : Cell(10, 10);
            // Checks the premise: the old place must not be found from the new room. If the two
            // rooms were linked, a move using the wrong room would still pass.
            ASSERT_EQ(DungeonFindRoomGame(hNew, tOld.first, tOld.second), nullptr);
            // The size mask sets the plus without a core. That is enough for the pattern moves as
            // well, because the checks below look only at the mark.
            CollisionSetSizeMask(hOld, tOld.first, tOld.second, 2, kMark);
            tCase.pfnMove(hOld, tOld.first, tOld.second, hNew, tNew.first, tNew.second);
            // Each place is read back through its own room, since from the other one it could not
            // be found.
            EXPECT_TRUE(CellsWith(hOld, tOld.first - 3, tOld.second - 3, 7, kMark).empty());
            EXPECT_EQ(CellsWith(hNew, tNew.first - 3, tNew.second - 3, 7, kMark), Plus(tNew.first, tNew.second));
        }
    }

    /* Blocked in E, the pattern goes back to its old place in A. */
    QuadRooms tQuad;
    CollisionSetPatternMask(tQuad.hA, 10, 10, 1, kMark);
    // (100, 11) is the lower arm of the plus at (100, 10).
    CollisionSetMask(tQuad.hE, 100, 11, kOther);
    EXPECT_EQ(CollisionTryMovePatternRooms(tQuad.hA, 10, 10, tQuad.hE, 100, 10, 1, kMark, kOther), 1);
    EXPECT_EQ(Around(tQuad, 10, 10, kMark), Plus(10, 10));
    // The way back restores the core along with the mark, through the old room.
    EXPECT_EQ(Around(tQuad, 10, 10, COLLIDE_UNIT), (CellSet{{10, 10}}));
    EXPECT_TRUE(CellsWith(tQuad.hE, 97, 7, 7, kMark).empty());
}

}  // namespace
