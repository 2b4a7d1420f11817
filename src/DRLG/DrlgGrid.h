/*
 * Generator grids: two-dimensional arrays of 32-bit cells (tile words, flags,
 * ids) that either own their cells or view a rectangle of another array.
 * Every write goes through one of the six cell operations (DRLG_GRID_OP_*).
 *
 * The accessors do not check bounds: callers that can fall outside test
 * with DrlgGridContains first. The drawing functions (lines, vertices) skip
 * points that lie outside the grid.
 */
#ifndef QUORL_DRLG_DRLGGRID_H
#define QUORL_DRLG_DRLGGRID_H

#include <stdint.h>

#include "DRLG/DrlgStructs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One zeroed block of (nWidth + 1) x nHeight words from the pool: the row
 * table, then the cells; rows nWidth cells apart. */
void DrlgGridAlloc(HMEMPOOL hMemPool, DRLG_GRID_STRUCT* ptGrid, int32_t nWidth, int32_t nHeight);
/* The same over the caller's storage (nWidth x nHeight cells, nHeight row
 * starts); the cells are zeroed. Such a grid is the caller's to release:
 * clear it, never free it. */
void DrlgGridInit(DRLG_GRID_STRUCT* ptGrid, int32_t nWidth, int32_t nHeight, uint32_t* pnCells,
                  int32_t* pnRowOffsets);
/* A view of the w x h rectangle at (x, y) of an array whose rows are
 * nStride cells apart; only its row table comes from the pool. */
void DrlgGridInitView(HMEMPOOL hMemPool, DRLG_GRID_STRUCT* ptGrid, uint32_t* pnBaseCells,
                      const DRLG_COORD_STRUCT* ptRect, int32_t nStride);
/* The same view over a caller-supplied row table of h entries. */
void DrlgGridInitViewRows(DRLG_GRID_STRUCT* ptGrid, uint32_t* pnBaseCells,
                          const DRLG_COORD_STRUCT* ptRect, int32_t nStride, int32_t* pnRowOffsets);
/* Frees the row-table block (which holds the cells too for an allocated
 * grid) and clears both pointers. */
void DrlgGridFree(HMEMPOOL hMemPool, DRLG_GRID_STRUCT* ptGrid);
/* Clears both pointers without freeing. */
void DrlgGridClear(DRLG_GRID_STRUCT* ptGrid);

int32_t DrlgGridIsValid(const DRLG_GRID_STRUCT* ptGrid);
int32_t DrlgGridContains(const DRLG_GRID_STRUCT* ptGrid, int32_t nX, int32_t nY);
uint32_t DrlgGridGetCell(const DRLG_GRID_STRUCT* ptGrid, int32_t nX, int32_t nY);
uint32_t* DrlgGridGetCellAddress(const DRLG_GRID_STRUCT* ptGrid, int32_t nX, int32_t nY);
/* Applies operation nOp (DRLG_GRID_OP_*) with dwValue to one cell. An
 * operation index outside the table leaves the cell as it is. */
void DrlgGridSetCell(DRLG_GRID_STRUCT* ptGrid, int32_t nX, int32_t nY, uint32_t dwValue,
                     int32_t nOp);
/* Every cell, row by row. */
void DrlgGridFill(DRLG_GRID_STRUCT* ptGrid, uint32_t dwValue, int32_t nOp);
/* Every cell of the first and last rows and columns, each cell once. */
void DrlgGridSetBorder(DRLG_GRID_STRUCT* ptGrid, uint32_t dwValue, int32_t nOp);
/* ORs dwValue into the cell of every vertex of the list that lies in the
 * grid; the walk ends at a null link or when it comes back to the first
 * vertex (a ring). */
void DrlgGridOrVertices(DRLG_GRID_STRUCT* ptGrid, const DRLG_VERTEX_STRUCT* ptFirst,
                        uint32_t dwValue);
/* The horizontal or vertical line from ptVertex to its successor: the cells
 * strictly between them, then ptVertex's cell, then the successor's cell
 * when bIncludeEnd. A pair on neither axis is drawn along ptVertex's row. */
void DrlgGridDrawAxisLine(DRLG_GRID_STRUCT* ptGrid, const DRLG_VERTEX_STRUCT* ptVertex,
                          uint32_t dwValue, int32_t nOp, int32_t bIncludeEnd);
/* The sloped line from ptVertex to its successor, in absolute tiles, nWidth
 * cells thick on the minor axis, into a grid whose cell (0, 0) is the
 * corner of ptOrigin; points outside ptOrigin (half-open) are skipped. */
void DrlgGridDrawLine(DRLG_GRID_STRUCT* ptGrid, const DRLG_VERTEX_STRUCT* ptVertex,
                      const DRLG_COORD_STRUCT* ptOrigin, uint32_t dwValue, int32_t nOp,
                      int32_t nWidth);

#ifdef __cplusplus
}
#endif

#endif
