#include "DRLG/DrlgVer.h"

#include <string.h>

namespace {

constexpr const char* sgszSourceFile = "DRLG\\DrlgVer";

/* Edges of the ring, one per side, in ring order. Positions along an edge
 * are compared as a coordinate that grows in the edge's direction of
 * travel: -y up the west edge, x along the north edge, y down the east
 * edge, -x back along the south edge. */
constexpr int32_t NUM_OUTLINE_SIDES = 4;

inline bool sDrlgVerAlongX(int32_t nSide) {
    return nSide == DRLG_SIDE_NORTH || nSide == DRLG_SIDE_SOUTH;
}

inline bool sDrlgVerBackward(int32_t nSide) {
    return nSide == DRLG_SIDE_WEST || nSide == DRLG_SIDE_SOUTH;
}

/* A vertex's position along the edge of nSide. */
inline int32_t sDrlgVerTravel(int32_t nSide, const DRLG_VERTEX_STRUCT* ptVertex) {
    int32_t nPos = sDrlgVerAlongX(nSide) ? ptVertex->nX : ptVertex->nY;
    return sDrlgVerBackward(nSide) ? -nPos : nPos;
}

/* The span of a neighbour along the edge of its side, as travel positions
 * (start, end). The neighbour's rectangle is shrunk by one the same way as
 * the ring's, so that two neighbours that meet leave one step between
 * their spans. */
void sDrlgVerGetSpan(const DRLG_ADJACENT_STRUCT* ptNode, int32_t* pnStart, int32_t* pnEnd) {
    const DRLG_COORD_STRUCT* ptCoords = ptNode->ptCoords;
    int32_t nLow = sDrlgVerAlongX(ptNode->nSide) ? ptCoords->nTileX : ptCoords->nTileY;
    int32_t nSize = sDrlgVerAlongX(ptNode->nSide) ? ptCoords->nSizeTileX : ptCoords->nSizeTileY;
    int32_t nHigh = nLow + nSize - 1;
    if (sDrlgVerBackward(ptNode->nSide)) {
        *pnStart = -nHigh;
        *pnEnd = -nLow;
    } else {
        *pnStart = nLow;
        *pnEnd = nHigh;
    }
}

/* A vertex on the edge of nSide at travel position nTravel, linked in
 * after ptAfter. */
DRLG_VERTEX_STRUCT* sDrlgVerInsert(HMEMPOOL hMemPool, DRLG_VERTEX_STRUCT* ptAfter, int32_t nSide,
                                   int32_t nTravel, uint8_t bType) {
    DRLG_VERTEX_STRUCT* ptVertex = DrlgVerAlloc(hMemPool, bType);
    int32_t nPos = sDrlgVerBackward(nSide) ? -nTravel : nTravel;
    ptVertex->nX = sDrlgVerAlongX(nSide) ? nPos : ptAfter->nX;
    ptVertex->nY = sDrlgVerAlongX(nSide) ? ptAfter->nY : nPos;
    ptVertex->ptNext = ptAfter->ptNext;
    ptAfter->ptNext = ptVertex;
    return ptVertex;
}

/* The next node of nSide in the edge's direction of travel after the one
 * with travel start nLastStart at list index nLastIndex (nLastIndex -1: the
 * first). Nodes that start at the same place keep their list order. Returns
 * null when there is none; *pnIndex receives the node's list index. */
const DRLG_ADJACENT_STRUCT* sDrlgVerNextOnSide(const DRLG_ADJACENT_STRUCT* ptNeighbours,
                                               int32_t nSide, int32_t nLastStart,
                                               int32_t nLastIndex, int32_t* pnIndex) {
    const DRLG_ADJACENT_STRUCT* ptBest = nullptr;
    int32_t nBestStart = 0;
    int32_t nBestIndex = -1;
    int32_t nIndex = 0;
    for (const DRLG_ADJACENT_STRUCT* ptNode = ptNeighbours; ptNode;
         ptNode = ptNode->ptNext, ++nIndex) {
        if (ptNode->nSide != nSide || !ptNode->ptCoords) {
            continue;
        }
        int32_t nStart;
        int32_t nEnd;
        sDrlgVerGetSpan(ptNode, &nStart, &nEnd);
        bool bAfterLast = nLastIndex < 0 || nStart > nLastStart ||
                          (nStart == nLastStart && nIndex > nLastIndex);
        bool bBeforeBest = !ptBest || nStart < nBestStart;
        if (bAfterLast && bBeforeBest) {
            ptBest = ptNode;
            nBestStart = nStart;
            nBestIndex = nIndex;
        }
    }
    *pnIndex = nBestIndex;
    return ptBest;
}

}  // namespace

extern "C" {

DRLG_VERTEX_STRUCT* DrlgVerAlloc(HMEMPOOL hMemPool, uint8_t bType) {
    auto* ptVertex = static_cast<DRLG_VERTEX_STRUCT*>(
        TovikPoolAlloc(hMemPool, sizeof(DRLG_VERTEX_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptVertex);
    memset(ptVertex, 0, sizeof(DRLG_VERTEX_STRUCT));
    ptVertex->bType = bType;
    return ptVertex;
}

void DrlgVerBuildOutline(HMEMPOOL hMemPool, DRLG_VERTEX_STRUCT** pptRing,
                         const DRLG_COORD_STRUCT* ptRect, uint8_t bType,
                         const DRLG_ADJACENT_STRUCT* ptNeighbours) {
    TOVIK_ASSERT(pptRing);
    TOVIK_ASSERT(ptRect);
    int32_t nX = ptRect->nTileX;
    int32_t nY = ptRect->nTileY;
    int32_t nRight = nX + ptRect->nSizeTileX - 1;
    int32_t nBottom = nY + ptRect->nSizeTileY - 1;

    /* The first corner of each side's edge, in ring order. */
    DRLG_VERTEX_STRUCT* aptCorners[NUM_OUTLINE_SIDES];
    const int32_t anCornerX[NUM_OUTLINE_SIDES] = {nX, nX, nRight, nRight};
    const int32_t anCornerY[NUM_OUTLINE_SIDES] = {nBottom, nY, nY, nBottom};
    for (int32_t nSide = 0; nSide < NUM_OUTLINE_SIDES; ++nSide) {
        aptCorners[nSide] = DrlgVerAlloc(hMemPool, bType);
        aptCorners[nSide]->nX = anCornerX[nSide];
        aptCorners[nSide]->nY = anCornerY[nSide];
    }
    for (int32_t nSide = 0; nSide < NUM_OUTLINE_SIDES; ++nSide) {
        aptCorners[nSide]->ptNext = aptCorners[(nSide + 1) % NUM_OUTLINE_SIDES];
    }

    for (const DRLG_ADJACENT_STRUCT* ptNode = ptNeighbours; ptNode; ptNode = ptNode->ptNext) {
        if (ptNode->nSide < 0 || ptNode->nSide >= NUM_OUTLINE_SIDES) {
            TovikAssertWarn("FALSE", sgszSourceFile, __LINE__);
        }
    }

    /* Adjacency lists keep a side's nodes sorted against the edge's
     * direction of travel, an order that other readers rely on. Taken in
     * list order, every span after the first of a side would start behind
     * the vertex last marked and be lost, so each side's spans are picked
     * here in travel order instead. */
    for (int32_t nSide = 0; nSide < NUM_OUTLINE_SIDES; ++nSide) {
        DRLG_VERTEX_STRUCT* ptCurrent = aptCorners[nSide];
        int32_t nLastStart = 0;
        int32_t nLastIndex = -1;
        int32_t nIndex;
        const DRLG_ADJACENT_STRUCT* ptNode;
        while ((ptNode = sDrlgVerNextOnSide(ptNeighbours, nSide, nLastStart, nLastIndex,
                                            &nIndex)) != nullptr) {
            int32_t nStart;
            int32_t nEnd;
            sDrlgVerGetSpan(ptNode, &nStart, &nEnd);
            nLastStart = nStart;
            nLastIndex = nIndex;

            int32_t nAt = sDrlgVerTravel(nSide, ptCurrent);
            int32_t nNext = sDrlgVerTravel(nSide, ptCurrent->ptNext);
            bool bMarked = false;
            if (nStart <= nAt && nAt <= nEnd) {
                bMarked = true;
            } else if (nStart > nAt && nStart <= nNext) {
                ptCurrent = sDrlgVerInsert(hMemPool, ptCurrent, nSide, nStart, bType);
                bMarked = true;
            }
            if (bMarked) {
                ptCurrent->dwFlags |= DRLG_VERTEX_FLAG_SPAN;
                if (ptNode->nValue != 0) {
                    ptCurrent->dwFlags |= DRLG_VERTEX_FLAG_VALUE;
                }
                if (nEnd < nNext) {
                    ptCurrent = sDrlgVerInsert(hMemPool, ptCurrent, nSide, nEnd, bType);
                }
            }
        }
    }

    DRLG_VERTEX_STRUCT* ptVertex = aptCorners[0];
    do {
        ptVertex->nX -= nX;
        ptVertex->nY -= nY;
        ptVertex = ptVertex->ptNext;
    } while (ptVertex != aptCorners[0]);
    *pptRing = aptCorners[0];
}

void DrlgVerFreeList(HMEMPOOL hMemPool, DRLG_VERTEX_STRUCT** pptList) {
    if (!pptList) {
        return;
    }
    DRLG_VERTEX_STRUCT* ptFirst = *pptList;
    DRLG_VERTEX_STRUCT* ptVertex = ptFirst;
    while (ptVertex) {
        DRLG_VERTEX_STRUCT* ptNext = ptVertex->ptNext;
        TovikPoolFree(hMemPool, ptVertex, sgszSourceFile, __LINE__, 0);
        ptVertex = ptNext == ptFirst ? nullptr : ptNext;
    }
    *pptList = nullptr;
}

void DrlgVerGetDirection(const DRLG_VERTEX_STRUCT* ptVertex, int32_t* pnDX, int32_t* pnDY) {
    int32_t nDX = 0;
    int32_t nDY = 0;
    if (ptVertex && ptVertex->ptNext) {
        nDX = ptVertex->ptNext->nX - ptVertex->nX;
        nDY = ptVertex->ptNext->nY - ptVertex->nY;
    }
    *pnDX = (nDX > 0) - (nDX < 0);
    *pnDY = (nDY > 0) - (nDY < 0);
}

}  // extern "C"
