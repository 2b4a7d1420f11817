/* Generator grids: layouts of owned grids and views, the six cell
 * operations, and the shapes of the drawing functions. */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DRLG/DrlgFixture.h"
#include "DRLG/DrlgGrid.h"
#include "support/TestHost.h"

namespace {

using drlgtest::GridStore;

/* A grid as a picture: '.' for 0, else the cell's value as a hex digit. */
std::vector<std::string> Picture(const DRLG_GRID_STRUCT& tGrid) {
    // Just the low hex digit shows: 0x12 prints '2', and 0x10 prints '0', which still differs from
    // the '.' of an empty cell.
    std::vector<std::string> vRows;
    for (int32_t nY = 0; nY < tGrid.nHeight; ++nY) {
        std::string sRow;
        for (int32_t nX = 0; nX < tGrid.nWidth; ++nX) {
            uint32_t dwCell = DrlgGridGetCell(&tGrid, nX, nY);
            sRow += dwCell == 0 ? '.' : "0123456789abcdef"[dwCell & 0xF];
        }
        vRows.push_back(sRow);
    }
    return vRows;
}

/* Two vertices linked a -> b, as the drawing functions take them. */
struct Segment {
    DRLG_VERTEX_STRUCT tA{};
    DRLG_VERTEX_STRUCT tB{};
    // tB.ptNext stays null, so the chain ends there. tA points into this same object, so a copied
    // Segment would still lead to the original's tB.
    Segment(int32_t nX0, int32_t nY0, int32_t nX1, int32_t nY1) {
        tA.nX = nX0;
        tA.nY = nY0;
        tB.nX = nX1;
        tB.nY = nY1;
        tA.ptNext = &tB;
    }
};

TEST(DrlgGrid, CellOperations) {
    struct CASE {
        int32_t nOp;
        uint32_t dwCell;
        uint32_t dwValue;
        uint32_t dwExpected;
    };
    // In binary the usual pair is 1100 and 1010, which gives each operation a result of its own:
    // OR 1110, AND 1000, XOR 0110. CLEAR drops the value's bits from the cell, 1100 & ~1010 =
    // 0100. SET_IF_ZERO needs two rows: a cell holding 5 keeps it, an empty one takes 9.
    const CASE atCases[] = {
        {DRLG_GRID_OP_OR, 0x0C, 0x0A, 0x0E},
        {DRLG_GRID_OP_AND, 0x0C, 0x0A, 0x08},
        {DRLG_GRID_OP_XOR, 0x0C, 0x0A, 0x06},
        {DRLG_GRID_OP_SET, 0x0C, 0x0A, 0x0A},
        {DRLG_GRID_OP_SET_IF_ZERO, 5, 9, 5},
        {DRLG_GRID_OP_SET_IF_ZERO, 0, 9, 9},
        {DRLG_GRID_OP_CLEAR, 0x0C, 0x0A, 0x04},
        /* An index outside the table leaves the cell alone. */
        {NUM_DRLG_GRID_OPS, 0x0C, 0x0A, 0x0C},
        {-1, 0x0C, 0x0A, 0x0C},
    };
    for (const CASE& tCase : atCases) {
        GridStore tStore;
        tStore.Init(3, 2);
        tStore.Set(2, 1, tCase.dwCell);
        DrlgGridSetCell(&tStore.tGrid, 2, 1, tCase.dwValue, tCase.nOp);
        EXPECT_EQ(DrlgGridGetCell(&tStore.tGrid, 2, 1), tCase.dwExpected) << "op " << tCase.nOp;
        EXPECT_EQ(DrlgGridGetCell(&tStore.tGrid, 1, 1), 0u) << "op " << tCase.nOp;
    }
}

TEST(DrlgGrid, AllocatedGridIsOneZeroedBlockOfRowsThenCells) {
    quorltest::ScopedPool tPool;
    DRLG_GRID_STRUCT tGrid{};
    DrlgGridAlloc(tPool.Get(), &tGrid, 5, 3);
    // One live block serves both arrays: the address check below places the cells right after the
    // three row offsets.
    EXPECT_EQ(tPool.LiveBlocks(), 1u);
    EXPECT_EQ(tGrid.bView, 0);
    EXPECT_EQ(tGrid.nWidth, 5);
    EXPECT_EQ(tGrid.nHeight, 3);
    EXPECT_EQ(reinterpret_cast<void*>(tGrid.pnCells),
              reinterpret_cast<void*>(tGrid.pnRowOffsets + 3));
    for (int32_t nY = 0; nY < 3; ++nY) {
        EXPECT_EQ(tGrid.pnRowOffsets[nY], nY * 5);
    }
    EXPECT_EQ(Picture(tGrid), (std::vector<std::string>{".....", ".....", "....."}));
    EXPECT_EQ(DrlgGridIsValid(&tGrid), 1);
    DrlgGridFree(tPool.Get(), &tGrid);
    EXPECT_EQ(tGrid.pnCells, nullptr);
    EXPECT_EQ(tGrid.pnRowOffsets, nullptr);
    EXPECT_EQ(DrlgGridIsValid(&tGrid), 0);
    EXPECT_EQ(DrlgGridIsValid(nullptr), 0);
}

TEST(DrlgGrid, InitZeroesTheCallersCells) {
    // Both arrays start with junk, so the zero cells and the offsets 0 and 3 must come from
    // DrlgGridInit.
    std::vector<uint32_t> vCells(6, 0xA5A5A5A5u);
    std::vector<int32_t> vRows(2, -1);
    DRLG_GRID_STRUCT tGrid{};
    DrlgGridInit(&tGrid, 3, 2, vCells.data(), vRows.data());
    EXPECT_EQ(vCells, std::vector<uint32_t>(6, 0));
    EXPECT_EQ(vRows, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(tGrid.bView, 0);
    // No pool is passed: the grid is merely detached, and the vectors go on owning the memory.
    DrlgGridClear(&tGrid);
    EXPECT_EQ(tGrid.pnCells, nullptr);
    EXPECT_EQ(tGrid.pnRowOffsets, nullptr);
}

TEST(DrlgGrid, ViewsReadAndWriteTheBaseArray) {
    quorltest::ScopedPool tPool;
    /* A 6 x 4 base array with rows 6 apart; cell (x, y) holds 10y + x. */
    std::vector<uint32_t> vBase(24);
    for (int32_t ii = 0; ii < 24; ++ii) {
        vBase[ii] = static_cast<uint32_t>(10 * (ii / 6) + ii % 6);
    }
    // Left 2, top 1, 3 wide, 2 high: view cell (x, y) is base cell (x + 2, y + 1). So (0, 0) reads
    // 10 * 1 + 2 = 12 and (2, 1) reads 10 * 2 + 4 = 24.
    const DRLG_COORD_STRUCT tRect = {2, 1, 3, 2};

    DRLG_GRID_STRUCT tView{};
    DrlgGridInitView(tPool.Get(), &tView, vBase.data(), &tRect, 6);
    EXPECT_EQ(tPool.LiveBlocks(), 1u);
    EXPECT_EQ(tView.bView, 1);
    EXPECT_EQ(tView.nWidth, 3);
    EXPECT_EQ(tView.nHeight, 2);
    EXPECT_EQ(DrlgGridGetCell(&tView, 0, 0), 12u);
    EXPECT_EQ(DrlgGridGetCell(&tView, 2, 1), 24u);
    DrlgGridSetCell(&tView, 1, 1, 0x100, DRLG_GRID_OP_OR);
    // View (1, 1) is base (3, 2), index 15, which held 23. 0x100 shares no bit with 23, so old
    // value and new bit both show.
    EXPECT_EQ(vBase[2 * 6 + 3], 0x100u | 23u);
    EXPECT_EQ(DrlgGridGetCellAddress(&tView, 1, 1), &vBase[2 * 6 + 3]);

    std::vector<int32_t> vRows(2, -1);
    DRLG_GRID_STRUCT tRowsView{};
    // Takes the caller's row table instead of a pool. The offsets step by 6, the base's row
    // distance, not by the view's width of 3, so (2, 0) reads base (4, 1), which is 14.
    DrlgGridInitViewRows(&tRowsView, vBase.data(), &tRect, 6, vRows.data());
    EXPECT_EQ(tRowsView.pnRowOffsets, vRows.data());
    EXPECT_EQ(vRows, (std::vector<int32_t>{0, 6}));
    EXPECT_EQ(DrlgGridGetCell(&tRowsView, 2, 0), 14u);
    EXPECT_EQ(tRowsView.bView, 1);

    /* Freeing a view releases its row table only. */
    DrlgGridFree(tPool.Get(), &tView);
    EXPECT_EQ(tPool.LiveBlocks(), 0u);
    EXPECT_EQ(vBase[0], 0u);
    EXPECT_EQ(vBase[23], 35u);
}

TEST(DrlgGrid, Contains) {
    GridStore tStore;
    tStore.Init(4, 3);
    struct CASE {
        int32_t nX;
        int32_t nY;
        int32_t bInside;
    };
    // In a 4 x 3 grid (3, 2) is the last cell inside. Each outside point breaks a single bound, so
    // a missing comparison shows up by itself.
    const CASE atCases[] = {{0, 0, 1}, {3, 2, 1}, {4, 0, 0}, {0, 3, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (const CASE& tCase : atCases) {
        EXPECT_EQ(DrlgGridContains(&tStore.tGrid, tCase.nX, tCase.nY), tCase.bInside)
            << tCase.nX << "," << tCase.nY;
    }
}

TEST(DrlgGrid, FillAndBorderTouchEachCellOnce) {
    GridStore tStore;
    tStore.Init(4, 3);
    DrlgGridFill(&tStore.tGrid, 2, DRLG_GRID_OP_OR);
    EXPECT_EQ(Picture(tStore.tGrid), (std::vector<std::string>{"2222", "2222", "2222"}));
    /* With XOR a cell touched twice would go back to 2. */
    DrlgGridSetBorder(&tStore.tGrid, 1, DRLG_GRID_OP_XOR);
    EXPECT_EQ(Picture(tStore.tGrid), (std::vector<std::string>{"3333", "3223", "3333"}));

    struct CASE {
        int32_t nWidth;
        int32_t nHeight;
        std::vector<std::string> vExpected;
    };
    // On thin grids opposite edges share cells: in 3 x 1 the top row is also the bottom one.
    // Drawing both with XOR would print '.'.
    const CASE atCases[] = {
        {3, 1, {"111"}},
        {1, 3, {"1", "1", "1"}},
        {1, 1, {"1"}},
        {2, 2, {"11", "11"}},
    };
    for (const CASE& tCase : atCases) {
        GridStore tThin;
        tThin.Init(tCase.nWidth, tCase.nHeight);
        DrlgGridSetBorder(&tThin.tGrid, 1, DRLG_GRID_OP_XOR);
        EXPECT_EQ(Picture(tThin.tGrid), tCase.vExpected) << tCase.nWidth << "x" << tCase.nHeight;
    }
}

TEST(DrlgGrid, OrVerticesMarksTheVerticesInsideTheGrid) {
    GridStore tStore;
    tStore.Init(4, 3);
    DRLG_VERTEX_STRUCT atVertices[4] = {};
    // (5, 1) and (-1, 2) lie outside the 4 x 3 grid. (3, 2) follows a skipped vertex, so the walk
    // must go on past one.
    const int32_t anXY[4][2] = {{0, 0}, {5, 1}, {3, 2}, {-1, 2}};
    for (int ii = 0; ii < 4; ++ii) {
        atVertices[ii].nX = anXY[ii][0];
        atVertices[ii].nY = anXY[ii][1];
        atVertices[ii].ptNext = ii < 3 ? &atVertices[ii + 1] : nullptr;
    }
    DrlgGridOrVertices(&tStore.tGrid, &atVertices[0], 4);
    EXPECT_EQ(Picture(tStore.tGrid), (std::vector<std::string>{"4...", "....", "...4"}));

    /* A ring is walked once round. */
    atVertices[3].ptNext = &atVertices[0];
    // With no null to stop at, the walk has to end on reaching its start. The marks become 4 | 1 =
    // 5.
    DrlgGridOrVertices(&tStore.tGrid, &atVertices[0], 1);
    EXPECT_EQ(Picture(tStore.tGrid), (std::vector<std::string>{"5...", "....", "...5"}));
}

TEST(DrlgGrid, AxisLine) {
    // The end is the second vertex, not the larger coordinate: going up from (1, 3) to (1, 0)
    // without it leaves row 0 empty. Leaving it out lets linked segments share a vertex without
    // drawing it twice, which XOR would erase.
    struct CASE {
        const char* szName;
        int32_t nX0, nY0, nX1, nY1;
        int32_t bIncludeEnd;
        std::vector<std::string> vExpected;
    };
    /* XOR shows a cell drawn twice as cleared. */
    const CASE atCases[] = {
        {"down, end left out", 1, 0, 1, 3, 0, {".1...", ".1...", ".1...", "....."}},
        {"down, end drawn", 1, 0, 1, 3, 1, {".1...", ".1...", ".1...", ".1..."}},
        {"up, end drawn", 1, 3, 1, 0, 1, {".1...", ".1...", ".1...", ".1..."}},
        {"up, end left out", 1, 3, 1, 0, 0, {".....", ".1...", ".1...", ".1..."}},
        {"left", 4, 2, 0, 2, 0, {".....", ".....", ".1111", "....."}},
        {"right, end drawn", 0, 2, 4, 2, 1, {".....", ".....", "11111", "....."}},
        {"one point, end drawn once", 2, 1, 2, 1, 1, {".....", "..1..", ".....", "....."}},
        {"neighbours", 2, 1, 3, 1, 0, {".....", "..1..", ".....", "....."}},
        /* Off both axes: along the first vertex's row, then both ends. */
        {"sloped", 0, 0, 3, 2, 1, {"111..", ".....", "...1.", "....."}},
        /* Points outside the grid are skipped. */
        {"leaving the grid", 3, 1, 7, 1, 1, {".....", "...11", ".....", "....."}},
    };
    for (const CASE& tCase : atCases) {
        GridStore tStore;
        tStore.Init(5, 4);
        Segment tLine(tCase.nX0, tCase.nY0, tCase.nX1, tCase.nY1);
        DrlgGridDrawAxisLine(&tStore.tGrid, &tLine.tA, 1, DRLG_GRID_OP_XOR, tCase.bIncludeEnd);
        EXPECT_EQ(Picture(tStore.tGrid), tCase.vExpected) << tCase.szName;
    }
}

TEST(DrlgGrid, SlopedLineStopsShortOnTheMinorAxis) {
    // nWidth is the line's thickness, not a grid size. The pictures fit an error that grows by the
    // minor distance on each major step; once it exceeds the major distance, the minor axis moves
    // and that distance is subtracted. For 3:2 the error goes 2, then 4 (a step, back to 1), then
    // 3, giving (0, 0), (1, 0), (2, 1), (3, 1).
    struct CASE {
        const char* szName;
        int32_t nX0, nY0, nX1, nY1;
        int32_t nWidth;
        std::vector<std::string> vExpected;
    };
    /* Drawn with XOR into a 6 x 5 grid whose origin is tile (0, 0). */
    const CASE atCases[] = {
        /* The error reaches 4 but never exceeds it. */
        {"shallow 4:1", 0, 0, 4, 1, 1, {"11111.", "......", "......", "......", "......"}},
        /* A diagonal steps the minor axis only once the error passes dx. */
        {"diagonal", 0, 0, 2, 2, 1, {"11....", "..1...", "......", "......", "......"}},
        {"3:2 ends at (3, 1), not (3, 2)", 0, 0, 3, 2, 1,
         {"11....", "..11..", "......", "......", "......"}},
        {"steep 1:4", 0, 0, 1, 4, 1, {"1.....", "1.....", "1.....", "1.....", "1....."}},
        {"steep 2:4", 0, 0, 2, 4, 1, {"1.....", "1.....", "1.....", ".1....", ".1...."}},
        {"backwards", 4, 1, 0, 0, 1, {"......", "11111.", "......", "......", "......"}},
        {"one point", 2, 2, 2, 2, 1, {"......", "......", "..1...", "......", "......"}},
        /* Thickness: the point below on a shallow line, right on a steep one. */
        {"shallow, width 2", 0, 0, 4, 1, 2, {"11111.", "11111.", "......", "......", "......"}},
        {"steep, width 2", 0, 0, 1, 4, 2, {"11....", "11....", "11....", "11....", "11...."}},
        {"width 0 draws nothing", 0, 0, 4, 1, 0,
         {"......", "......", "......", "......", "......"}},
    };
    // Matches the grid's origin and size, so tiles equal cells and none of these lines is clipped.
    const DRLG_COORD_STRUCT tOrigin = {0, 0, 6, 5};
    for (const CASE& tCase : atCases) {
        GridStore tStore;
        tStore.Init(6, 5);
        Segment tLine(tCase.nX0, tCase.nY0, tCase.nX1, tCase.nY1);
        DrlgGridDrawLine(&tStore.tGrid, &tLine.tA, &tOrigin, 1, DRLG_GRID_OP_XOR, tCase.nWidth);
        EXPECT_EQ(Picture(tStore.tGrid), tCase.vExpected) << tCase.szName;
    }
}

TEST(DrlgGrid, SlopedLineIsClippedToTheOriginRectangle) {
    /* Absolute tiles; the grid's cell (0, 0) is tile (10, 20) and only the
     * half-open rectangle {10, 20, 4, 2} is drawn into. */
    GridStore tStore;
    // Larger than the rectangle by two columns and a row, so clipping to the grid alone would
    // show: tile (14, 21) would land in cell (4, 1).
    tStore.Init(6, 3);
    const DRLG_COORD_STRUCT tOrigin = {10, 20, 4, 2};
    // dx is 8 and dy is 2, so the error passes 8 on the fifth step, at x = 13. It must count from
    // the real start at x = 8; counting from the rectangle's edge at 10 would move the step to x =
    // 15.
    Segment tLine(8, 20, 16, 22);
    DrlgGridDrawLine(&tStore.tGrid, &tLine.tA, &tOrigin, 1, DRLG_GRID_OP_OR, 2);
    /* The whole line covers x 8..12 on rows 20 and 21 and x 13..16 on rows
     * 21 and 22; what lies in the rectangle lands at (x - 10, y - 20). */
    EXPECT_EQ(Picture(tStore.tGrid), (std::vector<std::string>{"111...", "1111..", "......"}));
}

}  // namespace
