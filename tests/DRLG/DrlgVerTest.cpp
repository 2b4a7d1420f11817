/* Outline vertices: the ring round a level and the spans its neighbours
 * mark on it. */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "DRLG/DrlgVer.h"
#include "support/TestHost.h"

namespace {

/* A vertex as the tests compare it: position and flags. */
using Point = std::tuple<int32_t, int32_t, uint32_t>;
// A span is marked only where the walk enters it: its first vertex carries this flag, and the
// vertex that ends it has none unless another span begins there.
constexpr uint32_t S = DRLG_VERTEX_FLAG_SPAN;
// The value flag joins the span flag when the neighbour's nValue is not 0; the cases below use 1
// and 2, and the number itself is not compared.
constexpr uint32_t SV = DRLG_VERTEX_FLAG_SPAN | DRLG_VERTEX_FLAG_VALUE;

/* Neighbour nodes linked in the order they are added. */
class Neighbours {
public:
    // The rectangle is copied into this object and the node points at that copy, so callers may
    // pass temporaries. One rectangle is stored per node, which keeps Coords() in step with the
    // order of the calls.
    void Add(int32_t nSide, int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight,
             int32_t nValue = 0) {
        DRLG_COORD_STRUCT& tCoords = m_dCoords.emplace_back();
        tCoords = {nX, nY, nWidth, nHeight};
        DRLG_ADJACENT_STRUCT& tNode = m_dNodes.emplace_back();
        tNode.nSide = nSide;
        tNode.nValue = nValue;
        tNode.eKind = DRLG_ADJACENT_KIND_SORTED;
        tNode.ptCoords = &tCoords;
        if (m_dNodes.size() > 1) {
            // The new node is already in the deque, so the one before it sits at size() - 2.
            m_dNodes[m_dNodes.size() - 2].ptNext = &tNode;
        }
    }
    const DRLG_ADJACENT_STRUCT* First() const { return m_dNodes.empty() ? nullptr : &m_dNodes[0]; }
    const std::deque<DRLG_COORD_STRUCT>& Coords() const { return m_dCoords; }

private:
    // Nodes hold raw pointers to each other and to the rectangles. A deque leaves its elements in
    // place when it grows at the end; a vector could move them and leave those pointers dangling.
    // A copy of this object would still point into the original.
    std::deque<DRLG_COORD_STRUCT> m_dCoords;
    std::deque<DRLG_ADJACENT_STRUCT> m_dNodes;
};

/* The ring from its head, once round; fails on a ring that does not close
 * within 64 vertices. */
std::vector<Point> Walk(const DRLG_VERTEX_STRUCT* ptRing) {
    std::vector<Point> vPoints;
    // The loop reads the head before it tests anything, so ptRing must not be null.
    const DRLG_VERTEX_STRUCT* ptVertex = ptRing;
    do {
        vPoints.emplace_back(ptVertex->nX, ptVertex->nY, ptVertex->dwFlags);
        ptVertex = ptVertex->ptNext;
    } while (ptVertex && ptVertex != ptRing && vPoints.size() < 64);
    // The walk stops on a null link, back at the head or after 64 points; only the return to the
    // head passes. This is an EXPECT because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(ptVertex, ptRing) << "the ring does not close";
    return vPoints;
}

// The points are copied out before the ring is freed, so the result outlives the vertices and one
// pool can serve many cases.
std::vector<Point> BuildAndWalk(HMEMPOOL hPool, const DRLG_COORD_STRUCT& tRect,
                                const Neighbours& tNeighbours) {
    DRLG_VERTEX_STRUCT* ptRing = nullptr;
    DrlgVerBuildOutline(hPool, &ptRing, &tRect, 0, tNeighbours.First());
    std::vector<Point> vPoints = Walk(ptRing);
    DrlgVerFreeList(hPool, &ptRing);
    return vPoints;
}

TEST(DrlgVer, RingWithoutNeighboursIsTheFourCornersRelativeToTheLevel) {
    quorltest::ScopedPool tPool;
    const DRLG_COORD_STRUCT tRect = {10, 20, 8, 6};
    DRLG_VERTEX_STRUCT* ptRing = nullptr;
    DrlgVerBuildOutline(tPool.Get(), &ptRing, &tRect, 3, nullptr);
    ASSERT_NE(ptRing, nullptr);
    // Corners are the last tiles inside the level, so 8 x 6 gives x 0 to 7 and y 0 to 5. The ring
    // starts at the bottom left and runs up the west side, east along the north, down the east and
    // back along the south.
    EXPECT_EQ(Walk(ptRing), (std::vector<Point>{{0, 5, 0}, {0, 0, 0}, {7, 0, 0}, {7, 5, 0}}));

    const int32_t anExpected[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const DRLG_VERTEX_STRUCT* ptVertex = ptRing;
    for (const auto& anStep : anExpected) {
        // Starting at 9, which is no valid step, shows that both outputs are written. Steps are
        // signs, not lengths: the first edge is 5 tiles long and gives (0, -1).
        int32_t nDX = 9;
        int32_t nDY = 9;
        DrlgVerGetDirection(ptVertex, &nDX, &nDY);
        EXPECT_EQ(nDX, anStep[0]);
        EXPECT_EQ(nDY, anStep[1]);
        EXPECT_EQ(ptVertex->bType, 3);
        ptVertex = ptVertex->ptNext;
    }

    // One block per vertex. Freeing has to cope with a ring, which has no null link to stop at.
    EXPECT_EQ(tPool.LiveBlocks(), 4u);
    DrlgVerFreeList(tPool.Get(), &ptRing);
    EXPECT_EQ(ptRing, nullptr);
    EXPECT_EQ(tPool.LiveBlocks(), 0u);
}

TEST(DrlgVer, OneSpanPerSide) {
    /* A 10 x 10 level at (0, 0): corners (0, 9), (0, 0), (9, 0), (9, 9). */
    struct CASE {
        const char* szName;
        int32_t nSide;
        DRLG_COORD_STRUCT tNeighbour;
        int32_t nValue;
        std::vector<Point> vExpected;
    };
    // A span runs from the neighbour's start to start + size - 1, cut to the edge. West, y 3 with
    // size 4 covers 3 to 6, and the walk goes up, so (0, 6) has the flag. East, y -3 with size 8
    // covers -3 to 4: the corner (9, 0) takes the flag instead of a new vertex, and (9, 4) ends
    // the span. North from x 20 lies past 9 and adds nothing.
    const CASE atCases[] = {
        {"west, inside the edge", DRLG_SIDE_WEST, {-5, 3, 5, 4}, 0,
         {{0, 9, 0}, {0, 6, S}, {0, 3, 0}, {0, 0, 0}, {9, 0, 0}, {9, 9, 0}}},
        {"north, past the far corner", DRLG_SIDE_NORTH, {5, -5, 10, 5}, 0,
         {{0, 9, 0}, {0, 0, 0}, {5, 0, S}, {9, 0, 0}, {9, 9, 0}}},
        {"east, inside the edge", DRLG_SIDE_EAST, {10, 3, 5, 4}, 0,
         {{0, 9, 0}, {0, 0, 0}, {9, 0, 0}, {9, 3, S}, {9, 6, 0}, {9, 9, 0}}},
        {"east, from before the corner", DRLG_SIDE_EAST, {10, -3, 5, 8}, 0,
         {{0, 9, 0}, {0, 0, 0}, {9, 0, S}, {9, 4, 0}, {9, 9, 0}}},
        {"east, the whole edge", DRLG_SIDE_EAST, {10, -3, 5, 20}, 0,
         {{0, 9, 0}, {0, 0, 0}, {9, 0, S}, {9, 9, 0}}},
        {"south, inside the edge, with a value", DRLG_SIDE_SOUTH, {3, 10, 4, 5}, 2,
         {{0, 9, 0}, {0, 0, 0}, {9, 0, 0}, {9, 9, 0}, {6, 9, SV}, {3, 9, 0}}},
        {"north, beyond the edge", DRLG_SIDE_NORTH, {20, -5, 5, 5}, 0,
         {{0, 9, 0}, {0, 0, 0}, {9, 0, 0}, {9, 9, 0}}},
    };
    quorltest::ScopedPool tPool;
    const DRLG_COORD_STRUCT tRect = {0, 0, 10, 10};
    for (const CASE& tCase : atCases) {
        Neighbours tNeighbours;
        tNeighbours.Add(tCase.nSide, tCase.tNeighbour.nTileX, tCase.tNeighbour.nTileY,
                        tCase.tNeighbour.nSizeTileX, tCase.tNeighbour.nSizeTileY, tCase.nValue);
        EXPECT_EQ(BuildAndWalk(tPool.Get(), tRect, tNeighbours), tCase.vExpected) << tCase.szName;
    }
}

/* Two neighbours on every side of a 32 x 32 level at (100, 200). The lists
 * hold each side's nodes either as adjacency lists store them (west and
 * east by y, smaller and larger first; north and south by x, larger and
 * smaller first: against the direction of travel on every side) or in the
 * direction of travel; every span is marked either way. */
TEST(DrlgVer, TwoSpansPerSideInEitherStoredOrder) {
    struct NODE {
        int32_t nSide;
        DRLG_COORD_STRUCT tCoords;
        int32_t nValue;
    };
    // Rectangles are in the same coordinates as the level, so y 200 to 215 less the level's 200
    // gives 0 to 15.
    const NODE tWestLow = {DRLG_SIDE_WEST, {84, 200, 16, 16}, 0};   /* y 0..15 */
    const NODE tWestHigh = {DRLG_SIDE_WEST, {84, 216, 16, 16}, 0};  /* y 16..31 */
    const NODE tNorthLeft = {DRLG_SIDE_NORTH, {100, 184, 10, 16}, 0};  /* x 0..9 */
    const NODE tNorthRight = {DRLG_SIDE_NORTH, {120, 184, 12, 16}, 0}; /* x 20..31 */
    const NODE tEastLow = {DRLG_SIDE_EAST, {132, 200, 16, 16}, 1};  /* y 0..15 */
    const NODE tEastHigh = {DRLG_SIDE_EAST, {132, 216, 16, 16}, 0}; /* y 16..31 */
    const NODE tSouthLeft = {DRLG_SIDE_SOUTH, {104, 232, 4, 16}, 0};  /* x 4..7 */
    const NODE tSouthRight = {DRLG_SIDE_SOUTH, {116, 232, 8, 16}, 0}; /* x 16..23 */

    // Corners can serve two spans: (0, 0) ends the lower west span and starts the left north one,
    // and (31, 0) ends the right north span and starts the east one that has a value. Spans that
    // touch keep separate vertices, as at y 16 and 15 on the west side.
    const std::vector<Point> vExpected = {
        {0, 31, S}, {0, 16, 0}, {0, 15, S}, {0, 0, S},  {9, 0, 0},  {20, 0, S},  {31, 0, SV},
        {31, 15, 0}, {31, 16, S}, {31, 31, 0}, {23, 31, S}, {16, 31, 0}, {7, 31, S}, {4, 31, 0},
    };
    // Both lists take the sides in the same order; only the two nodes within each side change
    // places.
    const std::vector<std::vector<NODE>> vOrders = {
        {tWestLow, tWestHigh, tNorthRight, tNorthLeft, tEastHigh, tEastLow, tSouthLeft,
         tSouthRight},
        {tWestHigh, tWestLow, tNorthLeft, tNorthRight, tEastLow, tEastHigh, tSouthRight,
         tSouthLeft},
    };
    quorltest::ScopedPool tPool;
    const DRLG_COORD_STRUCT tRect = {100, 200, 32, 32};
    for (size_t ii = 0; ii < vOrders.size(); ++ii) {
        Neighbours tNeighbours;
        for (const NODE& tNode : vOrders[ii]) {
            tNeighbours.Add(tNode.nSide, tNode.tCoords.nTileX, tNode.tCoords.nTileY,
                            tNode.tCoords.nSizeTileX, tNode.tCoords.nSizeTileY, tNode.nValue);
        }
        EXPECT_EQ(BuildAndWalk(tPool.Get(), tRect, tNeighbours), vExpected)
            << (ii == 0 ? "stored order" : "travel order");
        /* The neighbours' rectangles are left as they were. */
        for (size_t jj = 0; jj < vOrders[ii].size(); ++jj) {
            // Cutting a span to its edge must not be done in the caller's rectangle. Index jj
            // matches because Add stores one rectangle per node.
            EXPECT_EQ(tNeighbours.Coords()[jj].nSizeTileX, vOrders[ii][jj].tCoords.nSizeTileX);
            EXPECT_EQ(tNeighbours.Coords()[jj].nSizeTileY, vOrders[ii][jj].tCoords.nSizeTileY);
        }
    }
}

TEST(DrlgVer, NodeOnNoSideIsReportedAndSkipped) {
    quorltest::ScopedPool tPool;
    quorltest::ReportCapture tCapture;
    Neighbours tNeighbours;
    // Neither 4 nor -1 is a side. Two bad nodes in a row, with two warnings expected, show that
    // the builder goes on to the next node after reporting one.
    tNeighbours.Add(4, 10, 3, 5, 4);
    tNeighbours.Add(-1, 10, 3, 5, 4);
    const DRLG_COORD_STRUCT tRect = {0, 0, 10, 10};
    EXPECT_EQ(BuildAndWalk(tPool.Get(), tRect, tNeighbours),
              (std::vector<Point>{{0, 9, 0}, {0, 0, 0}, {9, 0, 0}, {9, 9, 0}}));
    std::vector<quorltest::Report> vWarnings = tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN);
    ASSERT_EQ(vWarnings.size(), 2u);
    for (const quorltest::Report& tReport : vWarnings) {
        EXPECT_EQ(tReport.sText, "FALSE");
        EXPECT_EQ(tReport.sFile, "DRLG\\DrlgVer");
    }
}

TEST(DrlgVer, AllocFreeAndDirectionOfLists) {
    quorltest::ScopedPool tPool;
    DRLG_VERTEX_STRUCT* ptFirst = DrlgVerAlloc(tPool.Get(), 7);
    EXPECT_EQ(ptFirst->bType, 7);
    EXPECT_EQ(ptFirst->nX, 0);
    EXPECT_EQ(ptFirst->nY, 0);
    EXPECT_EQ(ptFirst->dwFlags, 0u);
    EXPECT_EQ(ptFirst->ptNext, nullptr);

    DRLG_VERTEX_STRUCT* ptSecond = DrlgVerAlloc(tPool.Get(), 7);
    ptSecond->nX = 5;
    ptSecond->nY = -3;
    ptFirst->ptNext = ptSecond;
    int32_t nDX = 9;
    int32_t nDY = 9;
    DrlgVerGetDirection(ptFirst, &nDX, &nDY);
    // The differences 5 and -3 are reduced to their signs, each axis on its own, so a diagonal
    // step is possible here although outlines have none.
    EXPECT_EQ(nDX, 1);
    EXPECT_EQ(nDY, -1);
    /* The last vertex of a list has no step. */
    DrlgVerGetDirection(ptSecond, &nDX, &nDY);
    // Zeros replace the 1 and -1 left by the call before, so the outputs are written even without
    // a next vertex.
    EXPECT_EQ(nDX, 0);
    EXPECT_EQ(nDY, 0);

    // This list ends in a null link instead of closing, and freeing it from the head must release
    // both vertices; ptSecond dangles afterwards.
    DrlgVerFreeList(tPool.Get(), &ptFirst);
    EXPECT_EQ(ptFirst, nullptr);
    EXPECT_EQ(tPool.LiveBlocks(), 0u);
}

}  // namespace
