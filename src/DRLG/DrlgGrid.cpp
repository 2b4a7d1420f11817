/*
 * Stores 32-bit cells in two-dimensional grids and combines values into single cells, whole grids,
 * borders, vertex lists and lines. Cells are reached through a table of row offsets, which lets a
 * grid with its own cells and a window onto a larger array share the same access code. A record
 * must be set up by one of the alloc or init functions before its cells are used. Plain cell
 * access trusts its coordinates, while the vertex and line functions skip cells outside the grid.
 */
#include "DRLG/DrlgGrid.h"

#include <string.h>

namespace {

constexpr const char* sgszSourceFile = "DRLG\\DrlgGrid";

typedef void (*DRLG_GRID_CELL_OP)(uint32_t* pnCell, uint32_t dwValue);

void sDrlgGridOpOr(uint32_t* pnCell, uint32_t dwValue) { *pnCell |= dwValue; }
void sDrlgGridOpAnd(uint32_t* pnCell, uint32_t dwValue) { *pnCell &= dwValue; }
void sDrlgGridOpXor(uint32_t* pnCell, uint32_t dwValue) { *pnCell ^= dwValue; }
void sDrlgGridOpSet(uint32_t* pnCell, uint32_t dwValue) { *pnCell = dwValue; }
// The first non-zero value written to a cell stays, so with this operation the order of drawing
// decides which value wins.
void sDrlgGridOpSetIfZero(uint32_t* pnCell, uint32_t dwValue) {
    if (*pnCell == 0) {
        *pnCell = dwValue;
    }
}
void sDrlgGridOpClear(uint32_t* pnCell, uint32_t dwValue) { *pnCell &= ~dwValue; }

/* Indexed by DRLG_GRID_OP_*. */
constexpr DRLG_GRID_CELL_OP sgpfnGridCellOp[NUM_DRLG_GRID_OPS] = {
    sDrlgGridOpOr, sDrlgGridOpAnd, sDrlgGridOpXor, sDrlgGridOpSet, sDrlgGridOpSetIfZero,
    sDrlgGridOpClear,
};

// An operation number outside the table leaves the cell as it is instead of calling through a bad
// pointer.
inline void sDrlgGridApply(uint32_t* pnCell, uint32_t dwValue, int32_t nOp) {
    if (nOp >= 0 && nOp < NUM_DRLG_GRID_OPS) {
        sgpfnGridCellOp[nOp](pnCell, dwValue);
    }
}

// Row offsets count cells from pnCells. In an owned grid 5 wide, cell (2, 3) is pnCells[15 + 2].
// Nothing is checked here: a bad nY already reads outside the offset table, so callers must pass
// coordinates inside the grid.
inline uint32_t* sDrlgGridCell(const DRLG_GRID_STRUCT* ptGrid, int32_t nX, int32_t nY) {
    return &ptGrid->pnCells[ptGrid->pnRowOffsets[nY] + nX];
}

/* Applies the operation only to a cell inside the grid. */
inline void sDrlgGridApplyInside(DRLG_GRID_STRUCT* ptGrid, int32_t nX, int32_t nY,
                                 uint32_t dwValue, int32_t nOp) {
    if (DrlgGridContains(ptGrid, nX, nY)) {
        sDrlgGridApply(sDrlgGridCell(ptGrid, nX, nY), dwValue, nOp);
    }
}

// The stride is the distance between rows in the underlying array: the grid's own width for an
// owned grid, the base array's width for a view.
void sDrlgGridFillRows(int32_t* pnRowOffsets, int32_t nHeight, int32_t nStride) {
    for (int32_t nRow = 0; nRow < nHeight; ++nRow) {
        pnRowOffsets[nRow] = nRow * nStride;
    }
}

void sDrlgGridSetView(DRLG_GRID_STRUCT* ptGrid, uint32_t* pnBaseCells,
                      const DRLG_COORD_STRUCT* ptRect, int32_t nStride, int32_t* pnRowOffsets) {
    // Moves the base to the rectangle's corner, so that the view's own coordinates start at (0,
    // 0). With a corner of (3, 2) and a stride of 10, cell (0, 0) is base cell 23 and cell (0, 1)
    // is base cell 33.
    ptGrid->pnCells =
        pnBaseCells + static_cast<ptrdiff_t>(ptRect->nTileY) * nStride + ptRect->nTileX;
    ptGrid->pnRowOffsets = pnRowOffsets;
    ptGrid->nWidth = ptRect->nSizeTileX;
    ptGrid->nHeight = ptRect->nSizeTileY;
    ptGrid->bView = 1;
    sDrlgGridFillRows(pnRowOffsets, ptRect->nSizeTileY, nStride);
}

/* The successor of a line's first vertex; a vertex without one stands for
 * a line of one point. */
inline const DRLG_VERTEX_STRUCT* sDrlgGridLineEnd(const DRLG_VERTEX_STRUCT* ptVertex) {
    return ptVertex->ptNext ? ptVertex->ptNext : ptVertex;
}

inline int32_t sDrlgGridSign(int32_t nValue) { return (nValue > 0) - (nValue < 0); }

}  // namespace

extern "C" {

void DrlgGridAlloc(HMEMPOOL hMemPool, DRLG_GRID_STRUCT* ptGrid, int32_t nWidth, int32_t nHeight) {
    TOVIK_ASSERT(ptGrid);
    TOVIK_ASSERT(nWidth >= 0 && nHeight >= 0);
    // One block holds nHeight row offsets followed by the cells, all four bytes wide. A grid of 4
    // by 3 takes 5 * 3 = 15 words: 3 offsets and 12 cells.
    size_t nWords = (static_cast<size_t>(nWidth) + 1) * static_cast<size_t>(nHeight);
    /* A grid of no rows still gets a block, so that it counts as valid. */
    size_t nBytes = nWords ? nWords * sizeof(uint32_t) : sizeof(uint32_t);
    auto* pnBlock = static_cast<int32_t*>(
        TovikPoolAlloc(hMemPool, nBytes, sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(pnBlock);
    memset(pnBlock, 0, nBytes);
    ptGrid->pnRowOffsets = pnBlock;
    ptGrid->pnCells = reinterpret_cast<uint32_t*>(pnBlock + nHeight);
    ptGrid->nWidth = nWidth;
    ptGrid->nHeight = nHeight;
    ptGrid->bView = 0;
    sDrlgGridFillRows(ptGrid->pnRowOffsets, nHeight, nWidth);
}

// Works on the caller's memory, which must hold nWidth * nHeight cells and nHeight offsets and
// outlive the grid. Old cell contents are erased. Let go of such a grid with DrlgGridClear, since
// DrlgGridFree would hand the caller's offsets to the pool.
void DrlgGridInit(DRLG_GRID_STRUCT* ptGrid, int32_t nWidth, int32_t nHeight, uint32_t* pnCells,
                  int32_t* pnRowOffsets) {
    TOVIK_ASSERT(ptGrid);
    TOVIK_ASSERT(nWidth >= 0 && nHeight >= 0);
    memset(pnCells, 0,
           static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * sizeof(uint32_t));
    ptGrid->pnCells = pnCells;
    ptGrid->pnRowOffsets = pnRowOffsets;
    ptGrid->nWidth = nWidth;
    ptGrid->nHeight = nHeight;
    ptGrid->bView = 0;
    sDrlgGridFillRows(pnRowOffsets, nHeight, nWidth);
}

// Only the row offsets are allocated. The cells stay with the owner of pnBaseCells, keep their
// values, and are changed by writes through the view.
void DrlgGridInitView(HMEMPOOL hMemPool, DRLG_GRID_STRUCT* ptGrid, uint32_t* pnBaseCells,
                      const DRLG_COORD_STRUCT* ptRect, int32_t nStride) {
    TOVIK_ASSERT(ptGrid);
    TOVIK_ASSERT(ptRect);
    TOVIK_ASSERT(ptRect->nSizeTileX >= 0 && ptRect->nSizeTileY >= 0);
    size_t nBytes = ptRect->nSizeTileY ? static_cast<size_t>(ptRect->nSizeTileY) * sizeof(int32_t)
                                       : sizeof(int32_t);
    auto* pnRowOffsets = static_cast<int32_t*>(
        TovikPoolAlloc(hMemPool, nBytes, sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(pnRowOffsets);
    sDrlgGridSetView(ptGrid, pnBaseCells, ptRect, nStride, pnRowOffsets);
}

// As DrlgGridInitView, but with the caller's offset table, which needs one entry per row of the
// rectangle.
void DrlgGridInitViewRows(DRLG_GRID_STRUCT* ptGrid, uint32_t* pnBaseCells,
                          const DRLG_COORD_STRUCT* ptRect, int32_t nStride, int32_t* pnRowOffsets) {
    TOVIK_ASSERT(ptGrid);
    TOVIK_ASSERT(ptRect);
    sDrlgGridSetView(ptGrid, pnBaseCells, ptRect, nStride, pnRowOffsets);
}

void DrlgGridFree(HMEMPOOL hMemPool, DRLG_GRID_STRUCT* ptGrid) {
    if (!ptGrid) {
        return;
    }
    // The offsets are the start of the pool block in both pool-backed kinds. For an owned grid
    // this returns the cells too; for a view it leaves the base cells alone.
    if (ptGrid->pnRowOffsets) {
        TovikPoolFree(hMemPool, ptGrid->pnRowOffsets, sgszSourceFile, __LINE__, 0);
    }
    DrlgGridClear(ptGrid);
}

// Returns no memory and keeps the size, so DrlgGridContains still answers for the old grid;
// DrlgGridIsValid is the test for a cleared one. The null offsets make a second DrlgGridFree
// harmless.
void DrlgGridClear(DRLG_GRID_STRUCT* ptGrid) {
    if (ptGrid) {
        ptGrid->pnCells = nullptr;
        ptGrid->pnRowOffsets = nullptr;
    }
}

int32_t DrlgGridIsValid(const DRLG_GRID_STRUCT* ptGrid) {
    return ptGrid && ptGrid->pnCells ? 1 : 0;
}

int32_t DrlgGridContains(const DRLG_GRID_STRUCT* ptGrid, int32_t nX, int32_t nY) {
    return nX >= 0 && nX < ptGrid->nWidth && nY >= 0 && nY < ptGrid->nHeight ? 1 : 0;
}

uint32_t DrlgGridGetCell(const DRLG_GRID_STRUCT* ptGrid, int32_t nX, int32_t nY) {
    return *sDrlgGridCell(ptGrid, nX, nY);
}

uint32_t* DrlgGridGetCellAddress(const DRLG_GRID_STRUCT* ptGrid, int32_t nX, int32_t nY) {
    return sDrlgGridCell(ptGrid, nX, nY);
}

void DrlgGridSetCell(DRLG_GRID_STRUCT* ptGrid, int32_t nX, int32_t nY, uint32_t dwValue,
                     int32_t nOp) {
    sDrlgGridApply(sDrlgGridCell(ptGrid, nX, nY), dwValue, nOp);
}

void DrlgGridFill(DRLG_GRID_STRUCT* ptGrid, uint32_t dwValue, int32_t nOp) {
    for (int32_t nY = 0; nY < ptGrid->nHeight; ++nY) {
        // In a view only the cells of one row lie side by side, so the start is looked up anew for
        // every row.
        uint32_t* pnRow = sDrlgGridCell(ptGrid, 0, nY);
        for (int32_t nX = 0; nX < ptGrid->nWidth; ++nX) {
            sDrlgGridApply(&pnRow[nX], dwValue, nOp);
        }
    }
}

void DrlgGridSetBorder(DRLG_GRID_STRUCT* ptGrid, uint32_t dwValue, int32_t nOp) {
    int32_t nWidth = ptGrid->nWidth;
    int32_t nHeight = ptGrid->nHeight;
    if (nWidth <= 0 || nHeight <= 0) {
        return;
    }
    /* Each cell once, so that XOR and the other operations that are not
     * idempotent see the corners only once. */
    for (int32_t nX = 0; nX < nWidth; ++nX) {
        sDrlgGridApply(sDrlgGridCell(ptGrid, nX, 0), dwValue, nOp);
        if (nHeight > 1) {
            sDrlgGridApply(sDrlgGridCell(ptGrid, nX, nHeight - 1), dwValue, nOp);
        }
    }
    // The corners belong to the rows done above. A grid of 4 by 3 gets 8 cells there and 2 here,
    // 10 in all.
    for (int32_t nY = 1; nY < nHeight - 1; ++nY) {
        sDrlgGridApply(sDrlgGridCell(ptGrid, 0, nY), dwValue, nOp);
        if (nWidth > 1) {
            sDrlgGridApply(sDrlgGridCell(ptGrid, nWidth - 1, nY), dwValue, nOp);
        }
    }
}

void DrlgGridOrVertices(DRLG_GRID_STRUCT* ptGrid, const DRLG_VERTEX_STRUCT* ptFirst,
                        uint32_t dwValue) {
    const DRLG_VERTEX_STRUCT* ptVertex = ptFirst;
    while (ptVertex) {
        sDrlgGridApplyInside(ptGrid, ptVertex->nX, ptVertex->nY, dwValue, DRLG_GRID_OP_OR);
        ptVertex = ptVertex->ptNext;
        // The list may be a ring or end in null; a ring must lead back to ptFirst, or the walk
        // does not end.
        if (ptVertex == ptFirst) {
            break;
        }
    }
}

// The vertices must share an x or a y. From (2, 5) to (6, 5) it writes x = 3, 4, 5, then 2, and 6
// only with bIncludeEnd. Leaving the end out lets a chain of edges touch each shared vertex once.
void DrlgGridDrawAxisLine(DRLG_GRID_STRUCT* ptGrid, const DRLG_VERTEX_STRUCT* ptVertex,
                          uint32_t dwValue, int32_t nOp, int32_t bIncludeEnd) {
    const DRLG_VERTEX_STRUCT* ptEnd = sDrlgGridLineEnd(ptVertex);
    int32_t nX0 = ptVertex->nX;
    int32_t nY0 = ptVertex->nY;
    int32_t nX1 = ptEnd->nX;
    int32_t nY1 = ptEnd->nY;
    // A single point is drawn even without bIncludeEnd, and only once, which matters for XOR.
    if (nX0 == nX1 && nY0 == nY1) {
        sDrlgGridApplyInside(ptGrid, nX0, nY0, dwValue, nOp);
        return;
    }
    if (nX0 == nX1) {
        int32_t nLow = nY0 < nY1 ? nY0 : nY1;
        int32_t nHigh = nY0 < nY1 ? nY1 : nY0;
        for (int32_t nY = nLow + 1; nY < nHigh; ++nY) {
            sDrlgGridApplyInside(ptGrid, nX0, nY, dwValue, nOp);
        }
    } else {
        int32_t nLow = nX0 < nX1 ? nX0 : nX1;
        int32_t nHigh = nX0 < nX1 ? nX1 : nX0;
        for (int32_t nX = nLow + 1; nX < nHigh; ++nX) {
            sDrlgGridApplyInside(ptGrid, nX, nY0, dwValue, nOp);
        }
    }
    sDrlgGridApplyInside(ptGrid, nX0, nY0, dwValue, nOp);
    if (bIncludeEnd) {
        sDrlgGridApplyInside(ptGrid, nX1, nY1, dwValue, nOp);
    }
}

// Vertices and ptOrigin use the same coordinates; the grid's cell (0, 0) stands for the origin's
// corner. Each step moves one along the longer axis and the width runs across it, so no cell is
// written twice.
void DrlgGridDrawLine(DRLG_GRID_STRUCT* ptGrid, const DRLG_VERTEX_STRUCT* ptVertex,
                      const DRLG_COORD_STRUCT* ptOrigin, uint32_t dwValue, int32_t nOp,
                      int32_t nWidth) {
    const DRLG_VERTEX_STRUCT* ptEnd = sDrlgGridLineEnd(ptVertex);
    int32_t nX = ptVertex->nX;
    int32_t nY = ptVertex->nY;
    int32_t nDX = ptEnd->nX - nX;
    int32_t nDY = ptEnd->nY - nY;
    int32_t nStepX = sDrlgGridSign(nDX);
    int32_t nStepY = sDrlgGridSign(nDY);
    nDX = nDX < 0 ? -nDX : nDX;
    nDY = nDY < 0 ? -nDY : nDY;

    /* One point of the line: its nWidth cells along the minor axis, each
     * only when it lies in the origin rectangle. */
    bool bSteep = nDX < nDY;
    auto sPlot = [&](int32_t nPointX, int32_t nPointY) {
        for (int32_t ii = 0; ii < nWidth; ++ii) {
            int32_t nCellX = nPointX + (bSteep ? ii : 0) - ptOrigin->nTileX;
            int32_t nCellY = nPointY + (bSteep ? 0 : ii) - ptOrigin->nTileY;
            if (nCellX >= 0 && nCellX < ptOrigin->nSizeTileX && nCellY >= 0 &&
                nCellY < ptOrigin->nSizeTileY) {
                sDrlgGridApplyInside(ptGrid, nCellX, nCellY, dwValue, nOp);
            }
        }
    };

    /* The error steps the minor axis only once it exceeds the major
     * length, so a sloped line ends one short of the end point's minor
     * coordinate. */
    int32_t nErr = 0;
    sPlot(nX, nY);
    if (bSteep) {
        for (int32_t ii = 0; ii < nDY; ++ii) {
            nY += nStepY;
            nErr += nDX;
            // The shorter axis adds less than nDY per step, so one subtraction brings the error
            // back into range.
            if (nErr > nDY) {
                nX += nStepX;
                nErr -= nDY;
            }
            sPlot(nX, nY);
        }
    } else {
        for (int32_t ii = 0; ii < nDX; ++ii) {
            nX += nStepX;
            nErr += nDY;
            // From (0, 0) to (4, 2) the error runs 2, 4, 6, 4 and passes 4 only at the third step,
            // giving (0, 0), (1, 0), (2, 0), (3, 1), (4, 1).
            if (nErr > nDX) {
                nY += nStepY;
                nErr -= nDX;
            }
            sPlot(nX, nY);
        }
    }
}

}  // extern "C"
