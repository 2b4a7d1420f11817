/*
 * Plans the roads of an outdoor level and turns them into floor pieces of its rooms.
 * DrlgOutdoorBuildRoads collects road starts from neighbouring levels and placed presets, gives
 * them ends, and searches the cell grid for a path between the two. A found path first marks its
 * cells in the level's flag grid and is then rewritten from cell to tile coordinates.
 * DrlgOutdoorDrawRoads works later, room by room, from those finished vertex lists. Starts, ends
 * and lists live in the level's outdoor data, and the draws come from the level's seed, so
 * changing their order changes the roads.
 */
#include "DRLG/DrlgOutdoor.h"

#include <cstdlib>

#include "DRLG/Drlg.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgVer.h"
#include "PATH/Path.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\OutRoads";

constexpr int32_t CELL = DRLG_OUTDOOR_CELL_TILES;
// One past the four step directions. An end point of this type has no side to leave by, so
// sRoadStep returns it unmoved and sRoadFinish adds no extra vertex for it.
constexpr uint8_t DIR_NONE = 4;

/* Direction steps: east, south, west, north. */
constexpr int32_t sgnStepX[4] = {1, 0, -1, 0};
constexpr int32_t sgnStepY[4] = {0, 1, 0, -1};

/* Each retry adds the row's next entry to the current direction: the root
 * on row 0 tries d, d + 1, d + 3, d + 2. */
constexpr int32_t sgnTryOrder[4][4] = {{0, 1, 2, 3}, {0, 1, 1, 1}, {3, 2, 1, 2}, {0, 3, 2, 1}};

/* Jitter of the middle points. */
constexpr int32_t sgnJitterX[4] = {1, 0, -1, 0};
constexpr int32_t sgnJitterY[4] = {0, 1, 0, -1};

/* The floor sub index of a road tile by its neighbour mask. */
constexpr int32_t sgnRoadPieces[256] = {
     0,  0, 16, 16,  0,  0, 16, 16, 14, 14,  6, 19, 14, 14,  6, 19,  /*   0 */
    15, 15,  5,  5, 15, 15, 21, 21,  8,  8, 10, 38,  8,  8, 40, 20,  /*  16 */
     0,  0, 16, 16,  0,  0, 16, 16, 14, 14,  6, 19, 14, 14,  6, 19,  /*  32 */
    15, 15,  5,  5, 15, 15, 21, 21,  8,  8, 10, 38,  8,  8, 40, 20,  /*  48 */
    13, 13,  7,  7, 13, 13, 13,  7,  4,  4, 11, 37,  4,  4, 11, 43,  /*  64 */
     3,  3, 12, 12,  3,  3, 39, 39,  9,  9,  2, 43,  9,  9, 44, 26,  /*  80 */
    13, 13,  7,  7, 13, 13, 13,  7, 23, 23, 41, 17, 23, 23, 41, 17,  /*  96 */
     3,  3, 12, 12,  3,  3, 39, 39, 42, 42, 46, 42, 42, 42, 33, 31,  /* 112 */
     0,  0, 16, 16,  0,  0, 16, 16, 14, 14,  6, 19, 14, 14,  6, 19,  /* 128 */
    15, 15,  5,  5, 15, 15, 21, 21,  8,  8, 10, 38,  8,  8, 35, 20,  /* 144 */
     0,  0, 16, 16,  0,  0, 16, 16, 14, 14,  6, 19, 14, 14,  6, 19,  /* 160 */
    15, 15,  5,  5, 15, 15, 21, 21,  8,  8, 10, 38,  8,  8, 40, 20,  /* 176 */
    13, 13,  7,  7, 13, 13, 13,  7,  4,  4, 11, 37,  4,  4, 11, 37,  /* 192 */
    18, 18, 35, 35, 18, 18, 22, 22, 36, 36, 45, 34, 36, 36, 28, 29,  /* 208 */
    13, 13,  7,  7, 13, 13, 13,  7, 23, 23, 41, 17, 23, 23, 41, 17,  /* 224 */
    18, 18, 35, 35, 18, 18, 22, 22, 24, 24, 25, 32, 24, 24, 30,  1,  /* 240 */
};

DRLG_OUTDOOR_STRUCT* sData(DRLG_LEVEL_STRUCT* ptDrlgLevel) { return DrlgOutdoorGetData(ptDrlgLevel); }

/* The point 3 tiles into the next cell in p's direction. */
void sRoadStep(const DRLG_LEVEL_STRUCT* ptDrlgLevel, const DRLG_VERTEX_STRUCT* p, DRLG_VERTEX_STRUCT* q) {
    const int32_t ox = ptDrlgLevel->tCoords.nTileX, oy = ptDrlgLevel->tCoords.nTileY;
    const int32_t rx = p->nX - ox, ry = p->nY - oy;
    *q = *p;
    // The copy above also took the link, and a single point must not drag the source's list along.
    q->ptNext = nullptr;
    int32_t nX = rx, nY = ry;
    switch (p->bType) {
        case 0:
            // The constants 11 and -5 are one cell of 8 tiles forward or back plus the 3-tile
            // inset. With rx = 20 the cell begins at 16, so east gives 27 (24 + 3) and west gives
            // 11 (8 + 3). The other coordinate stays as it was.
            nX = (rx / CELL) * CELL + 11;
            break;
        case 1:
            nY = (ry / CELL) * CELL + 11;
            break;
        case 2:
            nX = (rx / CELL) * CELL - 5;
            break;
        case 3:
            nY = (ry / CELL) * CELL - 5;
            break;
        default:
            break;
    }
    q->nX = nX + ox;
    q->nY = nY + oy;
}

void sSetPoint(DRLG_VERTEX_STRUCT* ptPoint, int32_t nX, int32_t nY, uint8_t bType) {
    ptPoint->nX = nX;
    ptPoint->nY = nY;
    ptPoint->bType = bType;
    ptPoint->dwFlags = 0;
    ptPoint->ptNext = nullptr;
}

// Returns 0 when the table is full, which the callers here ignore. The order of the calls
// therefore decides which starts survive: neighbouring levels come first, then presets column by
// column.
int32_t sAddRoad(DRLG_OUTDOOR_STRUCT* ptData, int32_t nX, int32_t nY, uint8_t bType) {
    if (ptData->nRoads >= DRLG_OUTDOOR_MAX_ROADS) {
        return 0; /* starts beyond six are ignored */
    }
    sSetPoint(&ptData->tRoadStart[ptData->nRoads], nX, nY, bType);
    ++ptData->nRoads;
    return 1;
}

/* The west piece of the middle crossing: in the column left of the middle,
 * the first row with preset 28 of file 1. */
int32_t sFindCrossingCell(DRLG_OUTDOOR_STRUCT* ptData, int32_t* pnX, int32_t* pnY) {
    // This has to stay the column where DrlgOutWildPlaceSides puts the middle band, and the rows
    // below are the ones DrlgOutWildPlaceBand tries for its crossing, which leaves out the first
    // and last row.
    const int32_t x = ptData->tCellRect.nSizeTileX / 2 - 1;
    for (int32_t y = 1; y <= ptData->tCellRect.nSizeTileY - 2; ++y) {
        if (!DrlgGridContains(&ptData->tPresetGrid, x, y)) {
            continue;
        }
        const uint32_t dwFile = (DrlgGridGetCell(&ptData->tCellFlagGrid, x, y) & DRLG_CELL_FILE_MASK) >>
                                DRLG_CELL_FILE_SHIFT;
        // The file number is what tells the two halves apart: the east piece has the same preset
        // id 28 but file 2 or 3.
        if (DrlgGridGetCell(&ptData->tPresetGrid, x, y) == 28 && dwFile == 1) {
            *pnX = x;
            *pnY = y;
            return 1;
        }
    }
    *pnX = -1;
    *pnY = -1;
    return 0;
}

// Gives the roads a common goal: the crossing of the middle band if there is one, otherwise a free
// cell near the average of the starts. It needs at least one road, because the average divides by
// nRoads.
void sRoadEnds(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DRLG_OUTDOOR_STRUCT* ptData = sData(ptDrlgLevel);
    const int32_t lx = ptDrlgLevel->tCoords.nTileX, ly = ptDrlgLevel->tCoords.nTileY;
    int32_t cx = 0, cy = 0;
    // The flag alone is not enough, since the band may have been left out or found no row for its
    // crossing. The -1 values of a failed lookup are overwritten in the other branch.
    if ((ptData->dwFlags & DRLG_OUTDOOR_FLAG_CROSSING) && sFindCrossingCell(ptData, &cx, &cy)) {
        const int32_t hx = lx + CELL * cx + 3, hy = ly + CELL * cy + 3;
        for (int32_t i = 0; i < ptData->nRoads; ++i) {
            // A road ends on the half of the crossing that faces its start, so the search need not
            // get across the band. Type 2 makes sRoadStep put the approach point one cell west of
            // the west piece, and type 0 one cell east of the east piece.
            if (ptData->tRoadStart[i].nX <= hx) {
                sSetPoint(&ptData->tRoadEnd[i], hx, hy, 2);
            } else {
                sSetPoint(&ptData->tRoadEnd[i], hx + CELL, hy, 0);
            }
        }
    } else {
        // With one road the average would be the start itself, so the middle of the level is the
        // goal instead.
        if (ptData->nRoads == 1) {
            cx = ptData->tCellRect.nSizeTileX / 2;
            cy = ptData->tCellRect.nSizeTileY / 2;
        } else {
            int32_t nSumX = 0, nSumY = 0;
            for (int32_t i = 0; i < ptData->nRoads; ++i) {
                nSumX += ptData->tRoadStart[i].nX - lx;
                nSumY += ptData->tRoadStart[i].nY - ly;
            }
            // Tile sums are turned into a cell average in a single division that truncates. Two
            // starts at tile offsets 11 and 51 with 8-tile cells give 62 / 16 = 3.
            cx = nSumX / (CELL * ptData->nRoads);
            cy = nSumY / (CELL * ptData->nRoads);
        }
        static const int32_t anRing[4][2] = {{-1, 0}, {0, 1}, {0, -1}, {1, 0}};
        int32_t ex = cx, ey = cy;
        bool bFound = false;
        // Tests west, south, north and east at a growing distance r and stops at the first free
        // cell. At r = 0 the four tests hit the same centre cell. If none passes, the last cell
        // tested stays the goal.
        for (int32_t r = 0; r < 8 && !bFound; ++r) {
            for (const auto& a : anRing) {
                ex = cx + r * a[0];
                ey = cy + r * a[1];
                if (DrlgOutdoorTestCellFree(ptDrlgLevel, ex, ey)) {
                    bFound = true;
                    break;
                }
            }
        }
        for (int32_t i = 0; i < ptData->nRoads; ++i) {
            sSetPoint(&ptData->tRoadEnd[i], lx + CELL * ex + 3, ly + CELL * ey + 3, DIR_NONE);
        }
    }
    // The search aims at these approach points, not at the ends themselves, and sRoadFinish joins
    // the two afterwards.
    for (int32_t i = 0; i < ptData->nRoads; ++i) {
        sRoadStep(ptDrlgLevel, &ptData->tRoadEnd[i], &ptData->tRoadEndNext[i]);
    }
}

/* One node of the search's current chain. */
struct ROAD_NODE {
    // nG is the cost from the start at 2 a step, nH the estimate of the rest and nF their sum.
    int32_t nF, nH, nG;
    int32_t nX, nY;
    int32_t nTried; /* directions tried */
    int32_t nPos;   /* in its try-order row */
    // An absolute direction 0 to 3, the one being tried now, and the index into the step tables.
    int32_t nDir;
    int32_t nRow;
    ROAD_NODE* ptParent;
    // Kept when the walk backs up, so that the next try from this node writes into the same child.
    ROAD_NODE* ptChild;
};

// The smaller distance plus twice the larger. For dx = 3 and dy = 1 that is 1 + 6 = 7, while the
// four steps really cost 8. The estimate cannot exceed the true cost at 2 a step, so the bound
// test does not cut off a path that would fit.
int32_t sHeuristic(int32_t x, int32_t y, int32_t ex, int32_t ey) {
    const int32_t dx = std::abs(x - ex), dy = std::abs(y - ey);
    return (dx < dy ? dx : dy) + 2 * (dx > dy ? dx : dy);
}

// Halving folds the eight directions into the four of the step tables, and the result is used
// directly as their index.
int32_t sGoalDirection(int32_t x, int32_t y, int32_t ex, int32_t ey) {
    return PathGetDirection8(x, y, ex, ey) / 2;
}

// Follows the parent links to the root. Cells of abandoned branches are not on this chain and may
// be entered again by another route.
bool sOnChain(const ROAD_NODE* ptNode, int32_t x, int32_t y) {
    for (; ptNode; ptNode = ptNode->ptParent) {
        if (ptNode->nX == x && ptNode->nY == y) {
            return true;
        }
    }
    return false;
}

// After PASS_FAILED a larger bound is worth trying. PASS_POOL_USED and PASS_TOO_LONG end the whole
// search.
enum PASS_RESULT { PASS_FOUND, PASS_FAILED, PASS_POOL_USED, PASS_TOO_LONG };

/* One pass with bound b: a depth-first walk that reuses each node's child
 * across retries. The walk only refuses cells on its own chain, so the
 * paths it tries grow exponentially with the bound around an obstacle;
 * *pnPlaced counts the nodes placed over all passes, and once it reaches
 * DRLG_ROAD_SEARCH_PLACED the search gives up as if it had found no road. */
PASS_RESULT sSearchPass(const DRLG_OUTDOOR_STRUCT* ptData, ROAD_NODE* ptPool, int32_t sx, int32_t sy, int32_t ex,
                        int32_t ey, int32_t b, ROAD_NODE** pptGoal, int32_t* pnPlaced) {
    int32_t nUsed = 1;
    ROAD_NODE* ptRoot = &ptPool[0];
    *ptRoot = {};
    ptRoot->nX = sx;
    ptRoot->nY = sy;
    ptRoot->nH = sHeuristic(sx, sy, ex, ey);
    ptRoot->nF = ptRoot->nH;
    // The root's row is 0 from the clearing above, and that row's first entry is 0, so the goal
    // direction itself is its first try.
    ptRoot->nDir = sGoalDirection(sx, sy, ex, ey);
    ROAD_NODE* u = ptRoot;
    for (;;) {
        if (u->nX == ex && u->nY == ey) {
            *pptGoal = u;
            // Reaching the goal with the last pool node in use counts as a full pool, and the path
            // is then dropped by the caller.
            return nUsed >= DRLG_ROAD_SEARCH_NODES ? PASS_POOL_USED : PASS_FOUND;
        }
        const int32_t nx = u->nX + sgnStepX[u->nDir], ny = u->nY + sgnStepY[u->nDir];
        // The goal skips the cell tests, so a road may end on a cell that holds a preset. The
        // bound below still applies to it.
        const bool bGoal = nx == ex && ny == ey;
        bool bRefused = false;
        if (!bGoal) {
            // The rectangle test has to come first, because the flag grid is read at the same cell
            // right after it.
            bRefused = !DrlgRectContains(&ptData->tCellRect, nx, ny) ||
                       (DrlgGridGetCell(&ptData->tCellFlagGrid, nx, ny) & DRLG_CELL_PRESET) || sOnChain(u, nx, ny);
        }
        const int32_t g = u->nG + 2, h = sHeuristic(nx, ny, ex, ey);
        if (!bRefused && g + h > b) {
            bRefused = true;
        }
        if (!bRefused) {
            if (++*pnPlaced > DRLG_ROAD_SEARCH_PLACED) {
                return PASS_TOO_LONG;
            }
            // Since a node has one child slot, the pool nodes form a single line, and nUsed equals
            // the length of the longest chain so far, not the number of cells tried.
            ROAD_NODE* ptChild = u->ptChild;
            if (!ptChild) {
                if (nUsed >= DRLG_ROAD_SEARCH_NODES) {
                    return PASS_POOL_USED;
                }
                ptChild = &ptPool[nUsed++];
                u->ptChild = ptChild;
                // The pool is neither initialised nor cleared between passes, so a node taken from
                // it may still hold an old child link that would be followed as if it belonged to
                // this pass.
                ptChild->ptChild = nullptr;
            }
            const int32_t d = sGoalDirection(nx, ny, ex, ey);
            ptChild->nX = nx;
            ptChild->nY = ny;
            ptChild->nG = g;
            ptChild->nH = h;
            ptChild->nF = g + h;
            ptChild->nTried = 0;
            ptChild->nPos = 0;
            // The row is the turn between the step just made and the goal direction, kept in 0 to
            // 3 for negative differences: 0 - 3 = -3 becomes 1.
            ptChild->nRow = ((u->nDir - d) % 4 + 4) % 4;
            // Row 2 means the goal lies straight back, so it does not begin with d. With a last
            // step of 3 and d = 1 the first try is (1 + 3) % 4 = 0.
            ptChild->nDir = (d + sgnTryOrder[ptChild->nRow][0]) % 4;
            ptChild->ptParent = u;
            u = ptChild;
            continue;
        }
        /* The next direction of u, backing up past nodes that have tried
         * all of theirs. */
        for (;;) {
            ++u->nTried;
            // The root may try all four directions. Other nodes get three, because in rows 0 to 2
            // the fourth entry is the step back to the parent.
            const int32_t nLimit = u == ptRoot ? 4 : 3;
            if (u->nTried >= nLimit) {
                if (u == ptRoot) {
                    return nUsed >= DRLG_ROAD_SEARCH_NODES ? PASS_POOL_USED : PASS_FAILED;
                }
                // The parent's direction that led here has failed too, so the loop goes on to
                // count it as tried there.
                u = u->ptParent;
                continue;
            }
            ++u->nPos;
            // The entries add up, so nDir must still hold the previous try. Row 1 with d = 2 gives
            // 2, 3, 0, 1.
            u->nDir = (u->nDir + sgnTryOrder[u->nRow][u->nPos]) % 4;
            break;
        }
    }
}

// Turns a found path from cells into tile coordinates and adds the real end and start points. The
// finished list runs from the road's end to its start.
void sRoadFinish(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t i) {
    DRLG_OUTDOOR_STRUCT* ptData = sData(ptDrlgLevel);
    HMEMPOOL hMemPool = ptDrlgLevel->ptDrlg->hMemPool;
    // Picks which way the first middle point is pushed. The draw comes before the empty test, so
    // the seed moves on even for a road without vertices.
    int32_t r = static_cast<int32_t>(RandomNext(&ptDrlgLevel->tSeed) & 3u);
    DRLG_VERTEX_STRUCT* ptFirst = ptData->ptRoads[i];
    if (!ptFirst) {
        return;
    }
    if (ptData->tRoadEnd[i].bType != DIR_NONE) {
        DRLG_VERTEX_STRUCT* ptEnd = DrlgVerAlloc(hMemPool, ptData->tRoadEnd[i].bType);
        ptEnd->nX = ptData->tRoadEnd[i].nX;
        ptEnd->nY = ptData->tRoadEnd[i].nY;
        ptEnd->ptNext = ptFirst;
        ptData->ptRoads[i] = ptEnd;
    }
    const int32_t lx = ptDrlgLevel->tCoords.nTileX, ly = ptDrlgLevel->tCoords.nTileY;
    // The two ends of the path get the exact approach points without jitter, so that they line up
    // with the end and start they join.
    ptFirst->nX = ptData->tRoadEndNext[i].nX;
    ptFirst->nY = ptData->tRoadEndNext[i].nY;
    DRLG_VERTEX_STRUCT* ptLast = ptFirst;
    for (DRLG_VERTEX_STRUCT* v = ptFirst->ptNext; v; v = v->ptNext) {
        ptLast = v;
        if (!v->ptNext) {
            break;
        }
        // Both draws are made for a middle point although one multiplier is 0, and dropping one
        // would shift the later draws on the seed. The push is 2 or 3 tiles along one axis and
        // turns a quarter for the next point. From the inset of 3 it reaches 0 to 6, inside the
        // 8-tile cell.
        const int32_t ox = static_cast<int32_t>(2 + (RandomNext(&ptDrlgLevel->tSeed) & 1u)) * sgnJitterX[r];
        const int32_t oy = static_cast<int32_t>(2 + (RandomNext(&ptDrlgLevel->tSeed) & 1u)) * sgnJitterY[r];
        v->nX = lx + CELL * v->nX + 3 + ox;
        v->nY = ly + CELL * v->nY + 3 + oy;
        r = (r + 1) % 4;
    }
    ptLast->nX = ptData->tRoadStartNext[i].nX;
    ptLast->nY = ptData->tRoadStartNext[i].nY;
    // The link of this last vertex is not written here, so the end of the list rests on
    // DrlgVerAlloc returning it as null.
    DRLG_VERTEX_STRUCT* ptStart = DrlgVerAlloc(hMemPool, ptData->tRoadStart[i].bType);
    ptStart->nX = ptData->tRoadStart[i].nX;
    ptStart->nY = ptData->tRoadStart[i].nY;
    ptLast->ptNext = ptStart;
}

}  // namespace

extern "C" {

// A mask outside 0 to 255 gives 0, the same answer as a mask without a road piece.
int32_t DrlgOutdoorGetRoadPiece(int32_t nMask) {
    return nMask >= 0 && nMask < 256 ? sgnRoadPieces[nMask] : 0;
}

// Finds a path between the approach points of road nRoad and leaves it in ptRoads as cell
// coordinates. Returns 1 for a path and 0 if none was found. An earlier list of that road is freed
// first.
int32_t DrlgOutdoorRoadSearch(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nRoad) {
    DRLG_OUTDOOR_STRUCT* ptData = sData(ptDrlgLevel);
    HMEMPOOL hMemPool = ptDrlgLevel->ptDrlg->hMemPool;
    const int32_t lx = ptDrlgLevel->tCoords.nTileX, ly = ptDrlgLevel->tCoords.nTileY;
    const int32_t sx = (ptData->tRoadStartNext[nRoad].nX - lx) / CELL;
    const int32_t sy = (ptData->tRoadStartNext[nRoad].nY - ly) / CELL;
    const int32_t ex = (ptData->tRoadEndNext[nRoad].nX - lx) / CELL;
    const int32_t ey = (ptData->tRoadEndNext[nRoad].nY - ly) / CELL;
    DrlgVerFreeList(hMemPool, &ptData->ptRoads[nRoad]);
    // The same or a neighbouring cell needs no search. Two vertices are made even when both cells
    // are equal, because sRoadFinish writes the end into the first vertex and the start into the
    // last, and with a single vertex one would overwrite the other.
    if (std::abs(sx - ex) + std::abs(sy - ey) < 2) {
        DRLG_VERTEX_STRUCT* ptS = DrlgVerAlloc(hMemPool, 0);
        DRLG_VERTEX_STRUCT* ptE = DrlgVerAlloc(hMemPool, 0);
        ptS->nX = sx;
        ptS->nY = sy;
        ptE->nX = ex;
        ptE->nY = ey;
        ptS->ptNext = ptE;
        ptData->ptRoads[nRoad] = ptS;
        return 1;
    }
    ROAD_NODE atPool[DRLG_ROAD_SEARCH_NODES];
    const int32_t h = sHeuristic(sx, sy, ex, ey);
    // The bound starts at one and a half times the estimate and grows by 5 over at most seven
    // passes. With h = 7 they use 10, 15 and so on up to 40. Low bounds come first, so short roads
    // are preferred to long detours.
    const int32_t b0 = h + h / 2;
    int32_t nPlaced = 0;
    for (int32_t b = b0; b < b0 + 35; b += 5) {
        ROAD_NODE* ptGoal = nullptr;
        const PASS_RESULT eResult = sSearchPass(ptData, atPool, sx, sy, ex, ey, b, &ptGoal, &nPlaced);
        if (eResult == PASS_POOL_USED || eResult == PASS_TOO_LONG) {
            return 0;
        }
        if (eResult == PASS_FOUND) {
            /* E first, back through the parents to S. */
            DRLG_VERTEX_STRUCT** pptTail = &ptData->ptRoads[nRoad];
            for (const ROAD_NODE* ptNode = ptGoal; ptNode; ptNode = ptNode->ptParent) {
                DRLG_VERTEX_STRUCT* ptVertex = DrlgVerAlloc(hMemPool, 0);
                ptVertex->nX = ptNode->nX;
                ptVertex->nY = ptNode->nY;
                *pptTail = ptVertex;
                pptTail = &ptVertex->ptNext;
            }
            return 1;
        }
    }
    return 0;
}

// Must run after the presets that roads start from or avoid are placed, and before anything that
// looks for road cells. Collecting, ending and searching are separate loops because the common end
// depends on the full set of starts.
void DrlgOutdoorBuildRoads(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DRLG_OUTDOOR_STRUCT* ptData = sData(ptDrlgLevel);
    ptData->nRoads = 0;
    for (const DRLG_ADJACENT_STRUCT* ptNode = ptData->ptNeighbours; ptNode; ptNode = ptNode->ptNext) {
        const DRLG_LEVEL_STRUCT* ptOther = ptNode->uOther.ptLevel;
        // The kind decides whether the union holds a level, so the pointer read above is not
        // followed before this test.
        if (ptNode->eKind != DRLG_ADJACENT_KIND_SORTED || !ptOther) {
            continue;
        }
        if (ptOther->eLevelId == 1) {
            // Tile offsets inside the neighbouring level, by the side on which it lies. The side
            // also serves as the road's direction, so side 0 gives offset (59, 19) and a road
            // heading east.
            static const int32_t anOffsets[4][2] = {{59, 19}, {29, 35}, {4, 22}, {29, 3}};
            const int32_t nSide = ptNode->nSide & 3;
            sAddRoad(ptData, ptOther->tCoords.nTileX + anOffsets[nSide][0],
                     ptOther->tCoords.nTileY + anOffsets[nSide][1], static_cast<uint8_t>(nSide));
        } else if (ptOther->eLevelId == 26) {
            sAddRoad(ptData, ptOther->tCoords.nTileX + 27, ptOther->tCoords.nTileY + 13, 1);
        }
    }
    const int32_t nCellsX = ptData->tCellRect.nSizeTileX, nCellsY = ptData->tCellRect.nSizeTileY;
    for (int32_t x = 0; x < nCellsX; ++x) {
        for (int32_t y = 0; y < nCellsY; ++y) {
            const int32_t nId = static_cast<int32_t>(DrlgGridGetCell(&ptData->tPresetGrid, x, y));
            const int32_t nFile = static_cast<int32_t>(
                (DrlgGridGetCell(&ptData->tCellFlagGrid, x, y) & DRLG_CELL_FILE_MASK) >> DRLG_CELL_FILE_SHIFT);
            int32_t nDir = -1;
            if (nId >= 4 && nId <= 7 && nFile == 3) {
                // Ids 4, 5, 6 and 7 head north, east, south and west.
                static const int32_t anDirs[4] = {3, 0, 1, 2};
                nDir = anDirs[nId - 4];
            } else if (nId == 24) {
                // Ids 24 and 25 are the pieces DrlgOutWildReplaceEdgePiece puts in place of 17 and
                // 16.
                nDir = 1;
            } else if (nId == 25) {
                nDir = 0;
            } else if (nId == 28 && nFile == 1 && x == nCellsX - 2) {
                // The west half of a crossing in the band along the east edge. The column test
                // keeps a crossing in the middle band, which is a road end, from becoming a start
                // as well.
                nDir = 2;
            } else if (nId == 51 || nId == 52) {
                nDir = nFile != 0 ? 1 : 0;
            }
            if (nDir >= 0) {
                sAddRoad(ptData, ptDrlgLevel->tCoords.nTileX + CELL * x + 3, ptDrlgLevel->tCoords.nTileY + CELL * y + 3,
                         static_cast<uint8_t>(nDir));
            }
        }
    }
    if (ptData->nRoads == 0) {
        return; /* nothing to end, search or draw */
    }
    for (int32_t i = 0; i < ptData->nRoads; ++i) {
        sRoadStep(ptDrlgLevel, &ptData->tRoadStart[i], &ptData->tRoadStartNext[i]);
    }
    sRoadEnds(ptDrlgLevel);
    for (int32_t i = 0; i < ptData->nRoads; ++i) {
        if (DrlgOutdoorRoadSearch(ptDrlgLevel, i)) {
            // Has to come before sRoadFinish, because the flag grid is addressed by cell and the
            // vertices hold tiles afterwards.
            DrlgGridOrVertices(&ptData->tCellFlagGrid, ptData->ptRoads[i], DRLG_CELL_ROAD);
            sRoadFinish(ptDrlgLevel, i);
        }
    }
}

// Draws the level's finished roads into a grid of this room, then picks a floor piece for each
// road tile from its eight neighbours. The room's floor grid must already be allocated and filled,
// since road pieces replace what is there.
void DrlgOutdoorDrawRoads(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptRoom) {
    DRLG_OUTDOOR_STRUCT* ptData = sData(ptDrlgLevel);
    DRLG_OUTDOOR_ROOM_STRUCT* ptOut = ptRoom->uKindData.ptOutdoor;
    TOVIK_ASSERT(ptOut);
    const DRLG_COORD_STRUCT& tRect = ptRoom->tCoords;
    const int32_t w = tRect.nSizeTileX, h = tRect.nSizeTileY;
    DrlgGridAlloc(ptDrlgLevel->ptDrlg->hMemPool, &ptOut->tRoadGrid, w + 3, h + 3);
    // The grid begins one tile west and north of the room, so grid cell (X, Y) is room tile (X -
    // 1, Y - 1). Three extra columns and rows cover the room, its extra column and row, and a
    // margin on both sides, which keeps the neighbour reads below inside the grid.
    const DRLG_COORD_STRUCT tOrigin = {tRect.nTileX - 1, tRect.nTileY - 1, w + 3, h + 3};
    for (int32_t i = 0; i < ptData->nRoads; ++i) {
        // A road whose search failed is meant to have no vertices, and it then draws nothing.
        for (const DRLG_VERTEX_STRUCT* v = ptData->ptRoads[i]; v && v->ptNext; v = v->ptNext) {
            DrlgGridDrawLine(&ptOut->tRoadGrid, v, &tOrigin, 1, DRLG_GRID_OP_OR, 2);
        }
    }
    const DRLG_GRID_STRUCT* g = &ptOut->tRoadGrid;
    for (int32_t X = 1; X <= w + 1; ++X) {
        for (int32_t Y = h + 1; Y >= 1; --Y) {
            if (!DrlgGridGetCell(g, X, Y)) {
                continue;
            }
            // One bit for each neighbour that is road. A tile with road just to the west and east
            // has 0x02 + 0x40 = 66, which selects piece 7. With road just to the north and south
            // it has 0x10 + 0x08 = 24, which selects piece 8.
            const int32_t nMask = (DrlgGridGetCell(g, X - 1, Y + 1) ? 0x01 : 0) |
                                  (DrlgGridGetCell(g, X - 1, Y) ? 0x02 : 0) |
                                  (DrlgGridGetCell(g, X - 1, Y - 1) ? 0x04 : 0) |
                                  (DrlgGridGetCell(g, X, Y + 1) ? 0x08 : 0) |
                                  (DrlgGridGetCell(g, X, Y - 1) ? 0x10 : 0) |
                                  (DrlgGridGetCell(g, X + 1, Y + 1) ? 0x20 : 0) |
                                  (DrlgGridGetCell(g, X + 1, Y) ? 0x40 : 0) |
                                  (DrlgGridGetCell(g, X + 1, Y - 1) ? 0x80 : 0);
            const int32_t p = sgnRoadPieces[nMask];
            // Piece 0 means no road graphic, and such a tile keeps the floor it had.
            if (nMask && p) {
                DrlgGridSetCell(&ptOut->tFloorGrid, X - 1, Y - 1,
                                (static_cast<uint32_t>(p) << DRLG_TILEWORD_SUB_SHIFT) | 0x82u, DRLG_GRID_OP_SET);
            }
        }
    }
}

}  // extern "C"
