/*
 * The two graph searches over game squares: IDA* (path type 0) and A*
 * (type 1, and the second stage of type 7).
 *
 * Both cost an orthogonal step 2 and a diagonal one 3, estimate with
 * 2 max(|dx|, |dy|) + min(|dx|, |dy|), test every square through the start
 * room's collision map and reduce what they find to its turning points.
 */
#include <stdint.h>
#include <string.h>

#include "COLLISN/Collision.h"
#include "DUNGEON/Dungeon.h"
#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "PATH\\IDAstar";

constexpr int32_t COST_ORTHOGONAL = 2;
constexpr int32_t COST_DIAGONAL = 3;

int32_t sAbs(int32_t nValue) { return nValue < 0 ? -nValue : nValue; }

int32_t sHeuristic(int32_t nX, int32_t nY, int32_t nTargetX, int32_t nTargetY) {
    int32_t nA = sAbs(nTargetX - nX);
    int32_t nB = sAbs(nTargetY - nY);
    return nA > nB ? 2 * nA + nB : 2 * nB + nA;
}

bool sBlocked(const PATHINFO_STRUCT* ptPathInfo, int32_t nX, int32_t nY) {
    return CollisionTestPattern(ptPathInfo->hRoomStart, nX, nY, ptPathInfo->nCollisionPattern,
                                static_cast<uint16_t>(ptPathInfo->dwCollisionMask)) != 0;
}

/* The turning points of a chain of squares given end first: a square is
 * kept when its step from the one before it differs from the step of the
 * last square kept (the end always is). Written start-first into the path;
 * the count when it is between nMin and MAXPATHLEN - 1, else 0. */
struct PATH_CHAIN_STRUCT {
    GAMECOORD_STRUCT atPoints[MAXPATHLEN];
    int32_t nCount;
    int32_t nLastStepX;
    int32_t nLastStepY;
};

/* Offers the next square walking back (its step from its parent); false
 * once MAXPATHLEN squares are held. */
bool sChainOffer(PATH_CHAIN_STRUCT* ptChain, int32_t nX, int32_t nY, int32_t nStepX, int32_t nStepY) {
    if (ptChain->nCount >= MAXPATHLEN) {
        return false;
    }
    if (ptChain->nCount == 0 || nStepX != ptChain->nLastStepX || nStepY != ptChain->nLastStepY) {
        ptChain->atPoints[ptChain->nCount++] = PathMakeCoord(nX, nY);
        ptChain->nLastStepX = nStepX;
        ptChain->nLastStepY = nStepY;
    }
    return ptChain->nCount < MAXPATHLEN;
}

int32_t sChainStore(const PATH_CHAIN_STRUCT* ptChain, PATH_STRUCT* ptPath, int32_t nMin) {
    int32_t nCount = ptChain->nCount;
    if (nCount < nMin || nCount >= MAXPATHLEN) {
        return 0;
    }
    for (int32_t ii = 0; ii < nCount; ++ii) {
        ptPath->tPoints[ii] = ptChain->atPoints[nCount - 1 - ii];
    }
    return nCount;
}

/* ======================================================================== */
/* IDA*                                                                     */
/* ======================================================================== */

constexpr int32_t MAXPROOM = 50000;
constexpr int32_t IDA_POOL_SIZE = 900;
constexpr int32_t IDA_MAX_ITERATIONS = 10000;
constexpr int32_t IDA_BOUND_STEP = 5;
constexpr int32_t IDA_BOX_WIDENING = 10;
constexpr int32_t IDA_GRID_BORDER = 3;
constexpr int32_t IDA_CELL_BLOCKED = 1;
/* A node tries five directions (order entries 0 .. 4); the root starts its
 * count lower and so tries all eight. */
constexpr int16_t IDA_TRIES_EXHAUSTED = 5;
constexpr int16_t IDA_TRIES_ADVANCE = 4;
constexpr int16_t IDA_ROOT_TRIES = -3;
/* Grids up to this many cells stay in the search's own frame; larger boxes
 * take a block of exactly their size for the one search. */
constexpr int32_t IDA_FRAME_GRID_CELLS = 8192;

/* Row r serves a node whose compass direction toward the target lies r
 * steps past its parent's direction; each entry is added to the current
 * direction in turn. */
constexpr int8_t sgnIdaDirOrder[8][8] = {
    {0, 1, 6, 3, 4, 5, 2, 7}, {0, 1, 6, 3, 1, 3, 6, 1}, {0, 1, 1, 1, 1, 1, 2, 7}, {1, 1, 1, 1, 1, 3, 6, 1},
    {6, 4, 3, 6, 1, 3, 2, 7}, {7, 7, 7, 7, 7, 5, 2, 7}, {0, 7, 7, 7, 7, 5, 2, 7}, {0, 7, 2, 5, 7, 5, 2, 7},
};

struct IDA_NODE_STRUCT {
    int16_t nF;
    int16_t nH;
    int16_t nG;
    int16_t nTries;
    int32_t nX;
    int32_t nY;
    const int8_t* pnOrder;
    int32_t nDir;
    IDA_NODE_STRUCT* ptParent;
    IDA_NODE_STRUCT* ptChild;
};

/* The search box and its cost grid with a border of three squares. The
 * box is kept in 32 bits: widened near the origin it reaches below 0. */
struct IDA_BOX_STRUCT {
    int32_t nX;
    int32_t nY;
    int32_t nRight;
    int32_t nBottom;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nStride;
    int32_t* pnGrid;
};

struct IDA_SEARCH_STRUCT {
    const PATHINFO_STRUCT* ptPathInfo;
    IDA_BOX_STRUCT tBox;
    int32_t nTargetX;
    int32_t nTargetY;
    int32_t nGoalCost; /* the doubled goal distance */
    IDA_NODE_STRUCT atPool[IDA_POOL_SIZE];
    int32_t nPoolUsed;
};

enum IDA_PASS_RESULT { IDA_PASS_FOUND, IDA_PASS_FAILED, IDA_PASS_POOL_FULL };

/* The box: the start room's rectangle, spanning the target room's too when
 * the target lies in another room, widened by 10 on every axis where it is
 * no wider than the start room.
 *
 * The span runs from the smaller origin to the larger right (bottom) edge,
 * so that it always covers the start room: taking the right edge of the
 * room with the larger origin, as the rule is often put, would make the box
 * narrower than the start room when the target room starts at the same x
 * but is narrower, and a start outside the box ends every pass at once. */
void sIdaMakeBox(const PATHINFO_STRUCT* ptPathInfo, IDA_BOX_STRUCT* ptBox) {
    ROOM_COORDS_STRUCT tStart{};
    DungeonGetRoomCoords(ptPathInfo->hRoomStart, &tStart);
    int64_t nLeft = tStart.nGameX;
    int64_t nTop = tStart.nGameY;
    int64_t nRight = static_cast<int64_t>(tStart.nGameX) + tStart.nSizeGameX;
    int64_t nBottom = static_cast<int64_t>(tStart.nGameY) + tStart.nSizeGameY;
    if (ptPathInfo->hRoomTarget && ptPathInfo->hRoomTarget != ptPathInfo->hRoomStart) {
        ROOM_COORDS_STRUCT tTarget{};
        DungeonGetRoomCoords(ptPathInfo->hRoomTarget, &tTarget);
        int64_t nTargetRight = static_cast<int64_t>(tTarget.nGameX) + tTarget.nSizeGameX;
        int64_t nTargetBottom = static_cast<int64_t>(tTarget.nGameY) + tTarget.nSizeGameY;
        nLeft = nLeft < tTarget.nGameX ? nLeft : tTarget.nGameX;
        nTop = nTop < tTarget.nGameY ? nTop : tTarget.nGameY;
        nRight = nRight > nTargetRight ? nRight : nTargetRight;
        nBottom = nBottom > nTargetBottom ? nBottom : nTargetBottom;
    }
    if (nRight - nLeft <= tStart.nSizeGameX) {
        nLeft -= IDA_BOX_WIDENING;
        nRight += IDA_BOX_WIDENING;
    }
    if (nBottom - nTop <= tStart.nSizeGameY) {
        nTop -= IDA_BOX_WIDENING;
        nBottom += IDA_BOX_WIDENING;
    }
    int64_t nWidth = nRight - nLeft;
    int64_t nHeight = nBottom - nTop;
    TOVIK_ASSERT_TEXT(nWidth * nHeight <= MAXPROOM, "ptRoomCoords->nSizeGameX * ptRoomCoords->nSizeGameY <= MAXPROOM");
    ptBox->nX = static_cast<int32_t>(nLeft);
    ptBox->nY = static_cast<int32_t>(nTop);
    ptBox->nWidth = static_cast<int32_t>(nWidth);
    ptBox->nHeight = static_cast<int32_t>(nHeight);
    ptBox->nRight = static_cast<int32_t>(nRight);
    ptBox->nBottom = static_cast<int32_t>(nBottom);
    ptBox->nStride = ptBox->nWidth + 2 * IDA_GRID_BORDER;
}

bool sIdaOutsideBox(const IDA_BOX_STRUCT* ptBox, int32_t nX, int32_t nY) {
    return nX < ptBox->nX || nX > ptBox->nRight || nY < ptBox->nY || nY > ptBox->nBottom;
}

int32_t* sIdaCell(IDA_BOX_STRUCT* ptBox, int32_t nX, int32_t nY) {
    int32_t nIndex = (nY + IDA_GRID_BORDER - ptBox->nY) * ptBox->nStride + (nX + IDA_GRID_BORDER - ptBox->nX);
    return &ptBox->pnGrid[nIndex];
}

IDA_NODE_STRUCT* sIdaRoot(IDA_SEARCH_STRUCT* ptSearch) { return &ptSearch->atPool[0]; }

/* A pass starts with the root alone, fresh: its directions are tried again
 * from the first, and its child slot is cleared so that no node of the
 * last pass is reached through it without being counted. */
void sIdaResetPool(IDA_SEARCH_STRUCT* ptSearch) {
    const PATHINFO_STRUCT* ptPathInfo = ptSearch->ptPathInfo;
    int32_t nStartX = ptPathInfo->tStartCoord.wX;
    int32_t nStartY = ptPathInfo->tStartCoord.wY;
    int32_t nStartH = sHeuristic(nStartX, nStartY, ptSearch->nTargetX, ptSearch->nTargetY);
    IDA_NODE_STRUCT* ptRoot = sIdaRoot(ptSearch);
    ptRoot->nX = nStartX;
    ptRoot->nY = nStartY;
    ptRoot->nG = 0;
    ptRoot->nH = static_cast<int16_t>(nStartH);
    ptRoot->nF = static_cast<int16_t>(nStartH);
    ptRoot->nTries = IDA_ROOT_TRIES;
    ptRoot->pnOrder = &sgnIdaDirOrder[0][0];
    ptRoot->nDir = (PathGetCompassDir(nStartX, nStartY, ptSearch->nTargetX, ptSearch->nTargetY) + ptRoot->pnOrder[0]) & 7;
    ptRoot->ptParent = nullptr;
    ptRoot->ptChild = nullptr;
    ptSearch->nPoolUsed = 1;
}

IDA_NODE_STRUCT* sIdaNewNode(IDA_SEARCH_STRUCT* ptSearch) {
    if (ptSearch->nPoolUsed >= IDA_POOL_SIZE) {
        return nullptr;
    }
    IDA_NODE_STRUCT* ptNode = &ptSearch->atPool[ptSearch->nPoolUsed++];
    ptNode->ptChild = nullptr;
    return ptNode;
}

/* Rejects the node's current direction; false when the node is exhausted. */
bool sIdaReject(IDA_NODE_STRUCT* ptNode) {
    if (ptNode->nTries < IDA_TRIES_ADVANCE) {
        ++ptNode->pnOrder;
        ptNode->nDir = (ptNode->nDir + *ptNode->pnOrder) & 7;
    }
    ++ptNode->nTries;
    return ptNode->nTries < IDA_TRIES_EXHAUSTED;
}

/* One depth-first pass bounded by nBound. */
IDA_PASS_RESULT sIdaPass(IDA_SEARCH_STRUCT* ptSearch, int32_t nBound, IDA_NODE_STRUCT** pptFound) {
    const PATHINFO_STRUCT* ptPathInfo = ptSearch->ptPathInfo;
    IDA_BOX_STRUCT* ptBox = &ptSearch->tBox;
    IDA_NODE_STRUCT* ptNode = sIdaRoot(ptSearch);
    int32_t nIterations = 0;
    for (;;) {
        if (ptNode->nX == ptSearch->nTargetX && ptNode->nY == ptSearch->nTargetY) {
            *pptFound = ptNode;
            return IDA_PASS_FOUND;
        }
        if (++nIterations > IDA_MAX_ITERATIONS) {
            return IDA_PASS_FAILED;
        }
        if (sIdaOutsideBox(ptBox, ptNode->nX, ptNode->nY)) {
            *pptFound = ptNode;
            return IDA_PASS_FOUND;
        }

        const PATH_DIR_OFFSET_STRUCT& tOffset = sgtPathDirOffsets[ptNode->nDir];
        int32_t nNextX = ptNode->nX + tOffset.nX;
        int32_t nNextY = ptNode->nY + tOffset.nY;
        int32_t* pnCell = sIdaCell(ptBox, nNextX, nNextY);
        bool bRejected = false;
        int32_t nG = 0;
        int32_t nH = 0;
        if (*pnCell == 0 && sBlocked(ptPathInfo, nNextX, nNextY)) {
            *pnCell = IDA_CELL_BLOCKED;
            bRejected = true;
        } else {
            int32_t nCost = (nNextX == ptNode->nX || nNextY == ptNode->nY) ? COST_ORTHOGONAL : COST_DIAGONAL;
            nG = ptNode->nG + nCost;
            if (*pnCell != 0 && *pnCell < nG) {
                bRejected = true;
            } else {
                /* Written before the bound test: a square pruned by the
                 * bound still keeps the cost it was reached with. */
                *pnCell = nG;
                nH = sHeuristic(nNextX, nNextY, ptSearch->nTargetX, ptSearch->nTargetY);
                bRejected = nG + nH > nBound;
            }
        }

        if (!bRejected) {
            IDA_NODE_STRUCT* ptChild = ptNode->ptChild;
            if (!ptChild) {
                ptChild = sIdaNewNode(ptSearch);
                if (!ptChild) {
                    return IDA_PASS_POOL_FULL;
                }
                ptNode->ptChild = ptChild;
            }
            ptChild->ptParent = ptNode;
            ptChild->nH = static_cast<int16_t>(nH);
            ptChild->nG = static_cast<int16_t>(nG);
            ptChild->nF = static_cast<int16_t>(nG + nH);
            ptChild->nTries = 0;
            int32_t nRow = (PathGetCompassDir(nNextX, nNextY, ptSearch->nTargetX, ptSearch->nTargetY) - ptNode->nDir) & 7;
            ptChild->pnOrder = &sgnIdaDirOrder[nRow][0];
            ptChild->nDir = (ptNode->nDir + ptChild->pnOrder[0]) & 7;
            ptChild->nX = nNextX;
            ptChild->nY = nNextY;
            if (nH < ptSearch->nGoalCost) {
                *pptFound = ptChild;
                return IDA_PASS_FOUND;
            }
            ptNode = ptChild;
            continue;
        }

        /* Rejected: try the next direction; an exhausted node hands the
         * rejection up to its parent, and so on. */
        while (!sIdaReject(ptNode)) {
            if (!ptNode->ptParent) {
                return IDA_PASS_FAILED;
            }
            ptNode = ptNode->ptParent;
        }
    }
}

/* ======================================================================== */
/* A*                                                                       */
/* ======================================================================== */

constexpr int32_t ASTAR_POOL_SIZE = 200;
constexpr int32_t ASTAR_NUM_CHILDREN = 8;
constexpr int32_t ASTAR_HASH_SIZE = 128;
constexpr int32_t ASTAR_FRAME_STACK = 200;
/* A node replaces the best of equal heuristic only with more than this
 * much more cost behind it. */
constexpr int32_t ASTAR_BEST_G_MARGIN = 5;

/* Two permutations of 0 .. 127 that spread positions over the buckets; any
 * two give the same results. */
struct ASTAR_PERMUTATION_STRUCT {
    uint8_t abValues[ASTAR_HASH_SIZE];
};
constexpr ASTAR_PERMUTATION_STRUCT sMakePermutation(uint32_t nFactor, uint32_t nOffset) {
    ASTAR_PERMUTATION_STRUCT tTable{};
    for (uint32_t ii = 0; ii < ASTAR_HASH_SIZE; ++ii) {
        tTable.abValues[ii] = static_cast<uint8_t>((ii * nFactor + nOffset) & (ASTAR_HASH_SIZE - 1));
    }
    return tTable;
}
constexpr ASTAR_PERMUTATION_STRUCT sgtAStarHashX = sMakePermutation(37, 11);
constexpr ASTAR_PERMUTATION_STRUCT sgtAStarHashY = sMakePermutation(91, 53);

struct ASTAR_NODE_STRUCT {
    int32_t nX;
    int32_t nY;
    int16_t nF;
    int16_t nH;
    int16_t nG;
    ASTAR_NODE_STRUCT* ptParent;
    ASTAR_NODE_STRUCT* aptChildren[ASTAR_NUM_CHILDREN];
    ASTAR_NODE_STRUCT* ptHashNext;
    ASTAR_NODE_STRUCT* ptOpenNext;
};

/* The stack of closed nodes whose lower cost is being handed on. It starts
 * in the search's frame and moves to a growing block when a propagation
 * needs more, so that it never overflows. */
struct ASTAR_STACK_STRUCT {
    ASTAR_NODE_STRUCT* aptFrame[ASTAR_FRAME_STACK];
    ASTAR_NODE_STRUCT** pptEntries;
    int32_t nCount;
    int32_t nCapacity;
};

struct ASTAR_SEARCH_STRUCT {
    const PATHINFO_STRUCT* ptPathInfo;
    int32_t nTargetX;
    int32_t nTargetY;
    ASTAR_NODE_STRUCT* aptOpen[ASTAR_HASH_SIZE];
    ASTAR_NODE_STRUCT* aptClosed[ASTAR_HASH_SIZE];
    ASTAR_NODE_STRUCT* ptOpenList;
    ASTAR_NODE_STRUCT atPool[ASTAR_POOL_SIZE];
    int32_t nPoolUsed;
    ASTAR_STACK_STRUCT tStack;
};

int32_t sAStarBucket(int32_t nX, int32_t nY) {
    return (sgtAStarHashX.abValues[nX & (ASTAR_HASH_SIZE - 1)] + sgtAStarHashY.abValues[nY & (ASTAR_HASH_SIZE - 1)]) &
           (ASTAR_HASH_SIZE - 1);
}

void sAStarHashPush(ASTAR_NODE_STRUCT** pptTable, ASTAR_NODE_STRUCT* ptNode) {
    int32_t nBucket = sAStarBucket(ptNode->nX, ptNode->nY);
    ptNode->ptHashNext = pptTable[nBucket];
    pptTable[nBucket] = ptNode;
}

ASTAR_NODE_STRUCT* sAStarHashFind(ASTAR_NODE_STRUCT** pptTable, int32_t nX, int32_t nY) {
    for (ASTAR_NODE_STRUCT* ptNode = pptTable[sAStarBucket(nX, nY)]; ptNode; ptNode = ptNode->ptHashNext) {
        if (ptNode->nX == nX && ptNode->nY == nY) {
            return ptNode;
        }
    }
    return nullptr;
}

void sAStarHashRemove(ASTAR_NODE_STRUCT** pptTable, ASTAR_NODE_STRUCT* ptNode) {
    for (ASTAR_NODE_STRUCT** pptLink = &pptTable[sAStarBucket(ptNode->nX, ptNode->nY)]; *pptLink;
         pptLink = &(*pptLink)->ptHashNext) {
        if (*pptLink == ptNode) {
            *pptLink = ptNode->ptHashNext;
            ptNode->ptHashNext = nullptr;
            return;
        }
    }
}

/* Before the first node whose f is equal or greater. */
void sAStarOpenInsert(ASTAR_SEARCH_STRUCT* ptSearch, ASTAR_NODE_STRUCT* ptNode) {
    ASTAR_NODE_STRUCT** pptLink = &ptSearch->ptOpenList;
    while (*pptLink && (*pptLink)->nF < ptNode->nF) {
        pptLink = &(*pptLink)->ptOpenNext;
    }
    ptNode->ptOpenNext = *pptLink;
    *pptLink = ptNode;
}

/* First free slot; a full set takes no more. */
void sAStarAddChild(ASTAR_NODE_STRUCT* ptNode, ASTAR_NODE_STRUCT* ptChild) {
    for (ASTAR_NODE_STRUCT*& ptSlot : ptNode->aptChildren) {
        if (!ptSlot) {
            ptSlot = ptChild;
            return;
        }
    }
}

ASTAR_NODE_STRUCT* sAStarNewNode(ASTAR_SEARCH_STRUCT* ptSearch) {
    if (ptSearch->nPoolUsed >= ASTAR_POOL_SIZE) {
        return nullptr;
    }
    ASTAR_NODE_STRUCT* ptNode = &ptSearch->atPool[ptSearch->nPoolUsed++];
    memset(ptNode, 0, sizeof(*ptNode));
    return ptNode;
}

void sAStarPush(ASTAR_STACK_STRUCT* ptStack, ASTAR_NODE_STRUCT* ptNode) {
    if (ptStack->nCount == ptStack->nCapacity) {
        int32_t nCapacity = ptStack->nCapacity * 2;
        auto** pptEntries = static_cast<ASTAR_NODE_STRUCT**>(
            TovikAlloc(sizeof(ASTAR_NODE_STRUCT*) * static_cast<size_t>(nCapacity), sgszSourceFile, __LINE__, 0));
        memcpy(pptEntries, ptStack->pptEntries, sizeof(ASTAR_NODE_STRUCT*) * static_cast<size_t>(ptStack->nCount));
        if (ptStack->pptEntries != ptStack->aptFrame) {
            TovikFree(ptStack->pptEntries, sgszSourceFile, __LINE__, 0);
        }
        ptStack->pptEntries = pptEntries;
        ptStack->nCapacity = nCapacity;
    }
    ptStack->pptEntries[ptStack->nCount++] = ptNode;
}

bool sSharesAxis(const ASTAR_NODE_STRUCT* ptA, int32_t nX, int32_t nY) { return ptA->nX == nX || ptA->nY == nY; }

/* A closed node got cheaper: every child reached more cheaply through it
 * takes it as parent, and so on down. Costs strictly fall, so it ends. */
void sAStarPropagate(ASTAR_SEARCH_STRUCT* ptSearch, ASTAR_NODE_STRUCT* ptStart) {
    ASTAR_STACK_STRUCT* ptStack = &ptSearch->tStack;
    sAStarPush(ptStack, ptStart);
    while (ptStack->nCount > 0) {
        ASTAR_NODE_STRUCT* ptParent = ptStack->pptEntries[--ptStack->nCount];
        for (ASTAR_NODE_STRUCT* ptChild : ptParent->aptChildren) {
            if (!ptChild) {
                break;
            }
            int32_t nCost = sSharesAxis(ptParent, ptChild->nX, ptChild->nY) ? COST_ORTHOGONAL : COST_DIAGONAL;
            int32_t nG = ptParent->nG + nCost;
            if (nG < ptChild->nG) {
                ptChild->ptParent = ptParent;
                ptChild->nG = static_cast<int16_t>(nG);
                ptChild->nF = static_cast<int16_t>(ptChild->nH + nG);
                sAStarPush(ptStack, ptChild);
            }
        }
    }
}

constexpr PATH_DIR_OFFSET_STRUCT sgtAStarNeighbours[8] = {
    {-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, 0}, {0, -1}, {1, 0}, {0, 1},
};

/* False when the pool ran out. */
bool sAStarExpand(ASTAR_SEARCH_STRUCT* ptSearch, ASTAR_NODE_STRUCT* ptNode) {
    for (const PATH_DIR_OFFSET_STRUCT& tOffset : sgtAStarNeighbours) {
        int32_t nX = ptNode->nX + tOffset.nX;
        int32_t nY = ptNode->nY + tOffset.nY;
        if (sBlocked(ptSearch->ptPathInfo, nX, nY)) {
            continue;
        }
        int32_t nG = ptNode->nG + (sSharesAxis(ptNode, nX, nY) ? COST_ORTHOGONAL : COST_DIAGONAL);
        if (ASTAR_NODE_STRUCT* ptOpen = sAStarHashFind(ptSearch->aptOpen, nX, nY)) {
            sAStarAddChild(ptNode, ptOpen);
            if (nG < ptOpen->nG) {
                /* Its place in the open list stays as it was. */
                ptOpen->ptParent = ptNode;
                ptOpen->nG = static_cast<int16_t>(nG);
                ptOpen->nF = static_cast<int16_t>(ptOpen->nH + nG);
            }
        } else if (ASTAR_NODE_STRUCT* ptClosed = sAStarHashFind(ptSearch->aptClosed, nX, nY)) {
            sAStarAddChild(ptNode, ptClosed);
            if (nG < ptClosed->nG) {
                ptClosed->nF = static_cast<int16_t>(ptClosed->nH + nG);
                ptClosed->ptParent = ptNode;
                ptClosed->nG = static_cast<int16_t>(nG);
                sAStarPropagate(ptSearch, ptClosed);
            }
        } else {
            ASTAR_NODE_STRUCT* ptNew = sAStarNewNode(ptSearch);
            if (!ptNew) {
                return false;
            }
            ptNew->ptParent = ptNode;
            ptNew->nX = nX;
            ptNew->nY = nY;
            ptNew->nG = static_cast<int16_t>(nG);
            ptNew->nH = static_cast<int16_t>(sHeuristic(nX, nY, ptSearch->nTargetX, ptSearch->nTargetY));
            ptNew->nF = static_cast<int16_t>(ptNew->nH + nG);
            sAStarHashPush(ptSearch->aptOpen, ptNew);
            sAStarOpenInsert(ptSearch, ptNew);
            sAStarAddChild(ptNode, ptNew);
        }
    }
    return true;
}

/* A target unit whose eight squares at distance 2 are all blocked cannot be
 * reached from any side. */
bool sAStarTargetWalledIn(const PATHINFO_STRUCT* ptPathInfo, int32_t nX, int32_t nY) {
    constexpr PATH_DIR_OFFSET_STRUCT atProbes[8] = {
        {-2, -2}, {-2, 2}, {2, -2}, {2, 2}, {-2, 0}, {0, -2}, {2, 0}, {0, 2},
    };
    for (const PATH_DIR_OFFSET_STRUCT& tProbe : atProbes) {
        if (!sBlocked(ptPathInfo, nX + tProbe.nX, nY + tProbe.nY)) {
            return false;
        }
    }
    return true;
}

int32_t sAStarRun(ASTAR_SEARCH_STRUCT* ptSearch) {
    const PATHINFO_STRUCT* ptPathInfo = ptSearch->ptPathInfo;
    int32_t nStartX = ptPathInfo->tStartCoord.wX;
    int32_t nStartY = ptPathInfo->tStartCoord.wY;

    /* The start node is one of the pool's nodes. */
    ASTAR_NODE_STRUCT* ptStart = sAStarNewNode(ptSearch);
    ptStart->nX = nStartX;
    ptStart->nY = nStartY;
    ptStart->nH = static_cast<int16_t>(sHeuristic(nStartX, nStartY, ptSearch->nTargetX, ptSearch->nTargetY));
    ptStart->nF = ptStart->nH;
    sAStarHashPush(ptSearch->aptOpen, ptStart);
    sAStarOpenInsert(ptSearch, ptStart);

    ASTAR_NODE_STRUCT* ptBest = nullptr;
    while (ASTAR_NODE_STRUCT* ptNode = ptSearch->ptOpenList) {
        ptSearch->ptOpenList = ptNode->ptOpenNext;
        ptNode->ptOpenNext = nullptr;
        sAStarHashRemove(ptSearch->aptOpen, ptNode);
        sAStarHashPush(ptSearch->aptClosed, ptNode);
        if (!ptBest || ptNode->nH < ptBest->nH ||
            (ptNode->nH == ptBest->nH && ptNode->nG > ptBest->nG + ASTAR_BEST_G_MARGIN)) {
            ptBest = ptNode;
        }
        if (ptNode->nH == 0 || !sAStarExpand(ptSearch, ptNode)) {
            break;
        }
    }

    PATH_CHAIN_STRUCT tChain{};
    for (ASTAR_NODE_STRUCT* ptNode = ptBest; ptNode && ptNode->ptParent; ptNode = ptNode->ptParent) {
        if (!sChainOffer(&tChain, ptNode->nX, ptNode->nY, ptNode->nX - ptNode->ptParent->nX,
                         ptNode->nY - ptNode->ptParent->nY)) {
            break;
        }
    }
    return sChainStore(&tChain, ptPathInfo->ptPath, 1);
}

}  // namespace

int32_t PathIdaStar(PATHINFO_STRUCT* ptPathInfo) {
    TOVIK_ASSERT(ptPathInfo);
    TOVIK_ASSERT(ptPathInfo->ptPath);
    ptPathInfo->bGoalDist = static_cast<uint8_t>(ptPathInfo->bGoalDist * 2);

    IDA_SEARCH_STRUCT tSearch;
    IDA_SEARCH_STRUCT* ptSearch = &tSearch;
    ptSearch->ptPathInfo = ptPathInfo;
    ptSearch->nTargetX = ptPathInfo->tTargetCoord.wX;
    ptSearch->nTargetY = ptPathInfo->tTargetCoord.wY;
    ptSearch->nGoalCost = ptPathInfo->bGoalDist;
    sIdaMakeBox(ptPathInfo, &ptSearch->tBox);

    int32_t anFrameGrid[IDA_FRAME_GRID_CELLS];
    size_t nCells = static_cast<size_t>(ptSearch->tBox.nWidth + 2 * IDA_GRID_BORDER) *
                    static_cast<size_t>(ptSearch->tBox.nHeight + 2 * IDA_GRID_BORDER);
    int32_t* pnGrid = anFrameGrid;
    if (nCells > IDA_FRAME_GRID_CELLS) {
        pnGrid = static_cast<int32_t*>(TovikAlloc(nCells * sizeof(int32_t), sgszSourceFile, __LINE__, 0));
    }
    memset(pnGrid, 0, nCells * sizeof(int32_t));
    ptSearch->tBox.pnGrid = pnGrid;

    int32_t nStartH = sHeuristic(ptPathInfo->tStartCoord.wX, ptPathInfo->tStartCoord.wY, ptSearch->nTargetX,
                                 ptSearch->nTargetY);
    int32_t nBound = nStartH;
    int32_t nLimit = nStartH;
    if (ptPathInfo->ePathType == PATH_TYPE_IDASTAR && ptPathInfo->bIdaDepth > nLimit) {
        nLimit = ptPathInfo->bIdaDepth;
    }
    IDA_NODE_STRUCT* ptFound = nullptr;
    IDA_PASS_RESULT eResult = IDA_PASS_FAILED;
    do {
        sIdaResetPool(ptSearch);
        eResult = sIdaPass(ptSearch, nBound, &ptFound);
        nBound += IDA_BOUND_STEP;
    } while (eResult == IDA_PASS_FAILED && nBound < nLimit);

    if (pnGrid != anFrameGrid) {
        TovikFree(pnGrid, sgszSourceFile, __LINE__, 0);
    }
    if (eResult != IDA_PASS_FOUND) {
        return 0;
    }
    PATH_CHAIN_STRUCT tChain{};
    for (IDA_NODE_STRUCT* ptNode = ptFound; ptNode && ptNode->ptParent; ptNode = ptNode->ptParent) {
        if (!sChainOffer(&tChain, ptNode->nX, ptNode->nY, ptNode->nX - ptNode->ptParent->nX,
                         ptNode->nY - ptNode->ptParent->nY)) {
            break;
        }
    }
    return sChainStore(&tChain, ptPathInfo->ptPath, 2);
}

int32_t PathAStar(PATHINFO_STRUCT* ptPathInfo) {
    TOVIK_ASSERT(ptPathInfo);
    TOVIK_ASSERT(ptPathInfo->ptPath);
    int32_t nTargetX = ptPathInfo->tTargetCoord.wX;
    int32_t nTargetY = ptPathInfo->tTargetCoord.wY;
    if (ptPathInfo->ptPath->hTarget && sAStarTargetWalledIn(ptPathInfo, nTargetX, nTargetY)) {
        return 0;
    }
    ASTAR_SEARCH_STRUCT tSearch;
    ASTAR_SEARCH_STRUCT* ptSearch = &tSearch;
    memset(ptSearch->aptOpen, 0, sizeof(ptSearch->aptOpen));
    memset(ptSearch->aptClosed, 0, sizeof(ptSearch->aptClosed));
    ptSearch->ptOpenList = nullptr;
    ptSearch->nPoolUsed = 0;
    ptSearch->ptPathInfo = ptPathInfo;
    ptSearch->nTargetX = nTargetX;
    ptSearch->nTargetY = nTargetY;
    ptSearch->tStack.pptEntries = ptSearch->tStack.aptFrame;
    ptSearch->tStack.nCount = 0;
    ptSearch->tStack.nCapacity = ASTAR_FRAME_STACK;
    int32_t nCount = sAStarRun(ptSearch);
    if (ptSearch->tStack.pptEntries != ptSearch->tStack.aptFrame) {
        TovikFree(ptSearch->tStack.pptEntries, sgszSourceFile, __LINE__, 0);
    }
    return nCount;
}
