/*
 * Outline vertices: the ring of corners around an outdoor level's
 * rectangle, broken where neighbouring levels touch it, and plain vertex
 * lists (roads). A ring is circular through ptNext; a list ends with a null
 * link.
 */
#ifndef QUORL_DRLG_DRLGVER_H
#define QUORL_DRLG_DRLGVER_H

#include <stdint.h>

#include "DRLG/DrlgStructs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A zeroed vertex of type bType. */
DRLG_VERTEX_STRUCT* DrlgVerAlloc(HMEMPOOL hMemPool, uint8_t bType);

/* Builds the ring around ptRect and stores its first vertex, the
 * bottom-left corner, in *pptRing. The ring runs up the west edge, along
 * the north edge, down the east edge and back along the south edge; the
 * corners stand one tile inside the far edges (width - 1, height - 1).
 * Each neighbour node (kind 0, side 0 west .. 3 south) inserts the
 * vertices where its rectangle's span along that edge begins and ends and
 * marks the one where it begins (DRLG_VERTEX_FLAG_SPAN, and
 * DRLG_VERTEX_FLAG_VALUE when its value is not 0). A side's spans are taken
 * in the edge's direction of travel, whatever order the list holds them in.
 * The vertices end up relative to the rectangle's corner. */
void DrlgVerBuildOutline(HMEMPOOL hMemPool, DRLG_VERTEX_STRUCT** pptRing,
                         const DRLG_COORD_STRUCT* ptRect, uint8_t bType,
                         const DRLG_ADJACENT_STRUCT* ptNeighbours);

/* Frees every vertex of a ring or a list and clears the pointer. */
void DrlgVerFreeList(HMEMPOOL hMemPool, DRLG_VERTEX_STRUCT** pptList);

/* The signs (-1, 0, 1) of the step from the vertex to its successor; 0, 0
 * for a vertex without one. */
void DrlgVerGetDirection(const DRLG_VERTEX_STRUCT* ptVertex, int32_t* pnDX, int32_t* pnDY);

#ifdef __cplusplus
}
#endif

#endif
