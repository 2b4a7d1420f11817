/*
 * The direction field: a grid of direction codes, loaded once from
 * "DATA\GLOBAL\expfield.quorl". Laid over the game's cells with its centre on
 * an anchor, each cell names the one of eight neighbours that is one cell
 * closer to the anchor; the centre cell (code 8) marks arrival.
 *
 * The file, little-endian: 2 unused bytes, the height (u32) at offset 2, the
 * width (u32) at offset 6, then height x width code bytes, row by row, from
 * offset 10. Rows are read with the file's width as their stride.
 *
 * Codes run clockwise from north, x growing to the right and y downward:
 *   0 N {0,-1}  1 NE {1,-1}  2 E {1,0}  3 SE {1,1}
 *   4 S {0,1}   5 SW {-1,1}  6 W {-1,0} 7 NW {-1,-1}  8 centre {0,0}
 */
#ifndef QUORL_DATATBLS_FIELDTBLS_H
#define QUORL_DATATBLS_FIELDTBLS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ROOM_STRUCT;

#define FIELD_HEADER_SIZE 10
#define FIELD_CODE_CENTER 8
#define NUM_FIELD_CODES 9
/* What DataTablesFieldGetCode gives for a cell outside the grid. */
#define FIELD_CODE_NONE (-1)

/* A caller's anchor: the game cell on which the grid is laid. */
typedef struct FIELD_STRUCT {
    int32_t nX0;
    int32_t nY0;
} FIELD_STRUCT;

/* Takes the whole-file buffer (allocated with TovikAlloc; it is freed here)
 * and its size. The size must hold the header and every code, every code
 * must be 0..8, and the grid must hold at least one and at most INT32_MAX
 * cells; anything else is a fatal assertion. Returns 1. */
int32_t DataTablesLoadField(void* pBuffer, uint32_t dwSize);
/* Frees the grid and zeroes its globals. Returns 1. */
int32_t DataTablesFreeField(void);

/* The centre cell {width / 2, height / 2}. */
void DataTablesFieldGetCenter(int32_t* pnX, int32_t* pnY);
int32_t DataTablesFieldGetWidth(void);
int32_t DataTablesFieldGetHeight(void);

/* A new anchor at {0, 0}, with no pool. */
FIELD_STRUCT* DataTablesFieldNew(void);
void DataTablesFieldFree(FIELD_STRUCT* ptField);
void DataTablesFieldSetOrigin(FIELD_STRUCT* ptField, int32_t nX, int32_t nY);

/* The code of grid cell (nX - x0, nY - y0), counted from the grid's first
 * cell (the anchor is not the centre here); FIELD_CODE_NONE outside the
 * grid. */
int32_t DataTablesFieldGetCode(FIELD_STRUCT* ptField, int32_t nX, int32_t nY);

/* Moves the point one cell along the field, the anchor standing for the
 * grid's centre. Returns 0 when the cell reached holds code 8, else 1.
 * A point whose cell, or whose next cell, lies outside the grid is left as
 * it is and gives 0: the walk cannot go on. */
int32_t DataTablesFieldStep(FIELD_STRUCT* ptField, int32_t* pnX, int32_t* pnY);

/* Walks from (nX, nY) toward the anchor and gives 1 as soon as a cell on the
 * way (the start included, the centre reached not) has a collision word that
 * shares a bit with wMask, else 0; 0 with no room. A walk that cannot reach
 * the centre (it would leave the grid, or it runs in a circle and takes more
 * steps than the grid has cells) gives 1: the way is not known to be clear.
 * Defined in FieldTblsPath.cpp, beside the collision lookup it needs. */
int32_t DataTablesFieldTestPath(FIELD_STRUCT* ptField, struct ROOM_STRUCT* hRoom, int32_t nX,
                                int32_t nY, uint16_t wMask);

/* Inside the library: one step with its three outcomes told apart. */
typedef enum FIELD_STEP_RESULT {
    FIELD_STEP_ARRIVED = 0, /* the cell reached holds code 8 */
    FIELD_STEP_MOVED = 1,   /* moved; the walk goes on */
    FIELD_STEP_BLOCKED = 2, /* off the grid: the point is left as it is */
} FIELD_STEP_RESULT;

FIELD_STEP_RESULT DataTablesFieldTryStep(FIELD_STRUCT* ptField, int32_t* pnX, int32_t* pnY);
/* The number of cells of the grid (0 when none is loaded). */
int32_t DataTablesFieldGetCellCount(void);

#ifdef __cplusplus
}
#endif

#endif
