/*
 * Stamps clusters, rectangles of cells from preset files, over rooms and over a level's outdoor
 * cells. DrlgTileSubApplyRoom takes the table rows its mask selects and gives each to random
 * attempts or a full scan, on the room's seed. DrlgTileSubOutdoorCells walks the rows of its type
 * on the level's seed and changes the level through the caller's callbacks. Both call
 * DrlgTileSubLoadFile first, since the tests and stamps read the file through views kept in the
 * row. Results hang on the order of draws: adding, dropping or moving one changes what the same
 * seed gives afterwards.
 */
#include "DRLG/DrlgTileSub.h"

#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgAlloc.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgPresetCache.h"
#include "DRLG/DrlgPresetFile.h"
#include "DRLG/DrlgRoomTile.h"
#include "Platform/Platform.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\TileSub";

// Bound for nColumn, which indexes nTrials, nMax and nProb in a row.
constexpr int32_t NUM_COLUMNS = 5;
constexpr int32_t MAX_ROWS_OF_TYPE = 32; /* the row mask has 32 bits */
// The bits that choose a tile's graphic. Masking with them compares two tile words while ignoring
// their other flags.
constexpr uint32_t TILEWORD_INDEXES = DRLG_TILEWORD_MAIN_MASK | DRLG_TILEWORD_SUB_MASK;
constexpr int32_t CELLS_PER_TILE = 5; /* game cells */

/* Views are made under the cache's lock when the level tables made one,
 * else under this module's own, so that two games meeting a row without
 * views at once make them once. */
struct VIEW_LOCK {
    PLATFORM_CRITSECT_STRUCT tLock;
    VIEW_LOCK() { PlatformInitCriticalSection(&tLock); }
};

PLATFORM_CRITSECT_STRUCT* sEnterViews() {
    // A local static is constructed once even when several threads arrive together, so the lock is
    // initialised before anyone enters it.
    static VIEW_LOCK s_tOwnLock;
    PLATFORM_CRITSECT_STRUCT* ptLock = gptSubsFilesCS ? gptSubsFilesCS : &s_tOwnLock.tLock;
    PlatformEnterCriticalSection(ptLock);
    // The caller must leave this very lock rather than choose again, as the choice depends on a
    // global pointer.
    return ptLock;
}

/* The row's file, published only once its views are made. */
DRLG_PRESET_FILE_STRUCT* sLoadedFile(const TILE_SUBS_STRUCT* ptTileSub) {
    // Pairs with the release store in DrlgTileSubLoadFile: a thread that sees the pointer here
    // also sees the finished views, without taking the lock.
    return __atomic_load_n(&ptTileSub->ptFile, __ATOMIC_ACQUIRE);
}

void sMakeView(DRLG_GRID_STRUCT* ptView, uint32_t* pnCells, const DRLG_PRESET_FILE_STRUCT* ptFile) {
    // The file's layers hold one more column and row than its size says, so the row stride is
    // nSizeX + 1. With nSizeX 8, cell (0, 1) is entry 9.
    const DRLG_COORD_STRUCT tRect = {0, 0, ptFile->nSizeX + 1, ptFile->nSizeY + 1};
    DrlgGridInitView(nullptr, ptView, pnCells, &tRect, ptFile->nSizeX + 1);
}

// A layer the file lacks reads as 0, so flag tests on it fail and callers need no check of their
// own. The position itself is not checked here.
uint32_t sCell(const DRLG_GRID_STRUCT* ptGrid, int32_t nX, int32_t nY) {
    return DrlgGridIsValid(ptGrid) ? DrlgGridGetCell(ptGrid, nX, nY) : 0;
}

/* A list of positions, on the stack up to the usual sizes and from the
 * heap beyond them; the draws do not depend on where it lives. */
class POSITIONS {
public:
    explicit POSITIONS(int32_t n) : m_pn(m_anLocal) {
        if (n > LOCAL) {
            // Two numbers for each position, x then y, as Set, X and Y index them.
            m_pn = static_cast<int32_t*>(TovikAlloc(sizeof(int32_t) * 2 * static_cast<size_t>(n), sgszSourceFile,
                                                    __LINE__, 0));
            TOVIK_ASSERT(m_pn);
        }
    }
    ~POSITIONS() {
        // The pointer itself tells who owns the memory: only a list that left the local array has
        // something to free.
        if (m_pn != m_anLocal) {
            TovikFree(m_pn, sgszSourceFile, __LINE__, 0);
        }
    }
    // A copied m_pn would point into the other object's local array, or have the same heap block
    // freed twice.
    POSITIONS(const POSITIONS&) = delete;
    POSITIONS& operator=(const POSITIONS&) = delete;
    void Set(int32_t k, int32_t nX, int32_t nY) {
        m_pn[2 * k] = nX;
        m_pn[2 * k + 1] = nY;
    }
    int32_t X(int32_t k) const { return m_pn[2 * k]; }
    int32_t Y(int32_t k) const { return m_pn[2 * k + 1]; }
    /* n swaps of two entries, each drawn from n, the first index first. */
    void Shuffle(SEED_STRUCT* ptSeed, int32_t n) {
        // Uses 2 * n draws even when n is 1 or both indexes are equal. A usual shuffle with fewer
        // draws would give other positions and leave the seed in another state.
        for (int32_t ii = 0; ii < n; ++ii) {
            int32_t a = static_cast<int32_t>(RandomNumber(ptSeed, n));
            int32_t b = static_cast<int32_t>(RandomNumber(ptSeed, n));
            int32_t nX = m_pn[2 * a], nY = m_pn[2 * a + 1];
            m_pn[2 * a] = m_pn[2 * b];
            m_pn[2 * a + 1] = m_pn[2 * b + 1];
            m_pn[2 * b] = nX;
            m_pn[2 * b + 1] = nY;
        }
    }

private:
    static constexpr int32_t LOCAL = 256;
    int32_t m_anLocal[2 * LOCAL];
    int32_t* m_pn;
};

/* ---- Rooms ------------------------------------------------------------------------- */

int32_t sWallLayers(const DRLG_TILESUB_ROOM_STRUCT* ptSub) {
    int32_t n = ptSub->nWallLayers;
    return n < 0 ? 0 : (n > TILE_SUBS_WALL_LAYERS ? TILE_SUBS_WALL_LAYERS : n);
}

/* Every cell of the cluster that holds a floor or a first-layer wall must
 * meet a plain floor (no graphic chosen) without a wall in the room. */
int32_t sTestFreeFloor(const DRLG_TILESUB_ROOM_STRUCT* ptSub, const TILE_SUBS_STRUCT* ptTileSub,
                       const DRLG_PRESET_CLUSTER_STRUCT* ptCluster, int32_t nX, int32_t nY) {
    const int32_t nLayers = sWallLayers(ptSub);
    const int32_t bFileWalls = DrlgGridIsValid(&ptTileSub->tWallViews[0]);
    for (int32_t j = 0; j < ptCluster->nHeight; ++j) {
        for (int32_t i = 0; i < ptCluster->nWidth; ++i) {
            const int32_t fx = ptCluster->nX + i, fy = ptCluster->nY + j;
            // Cells where the file has neither a floor nor a first-layer wall put no demand on the
            // room, so a cluster need not be a full rectangle.
            const bool bCounts = (sCell(&ptTileSub->tFloorView, fx, fy) & DRLG_TILEWORD_FLOOR) ||
                                 (bFileWalls && (sCell(&ptTileSub->tWallViews[0], fx, fy) & DRLG_TILEWORD_WALL));
            if (!bCounts) {
                continue;
            }
            const uint32_t dwFloor = DrlgGridGetCell(ptSub->ptFloorGrid, nX + i, nY + j);
            // Any main or sub index bit means that a graphic was already chosen. This also stops a
            // later cluster from covering a stamped floor that carries such an index.
            if (!(dwFloor & DRLG_TILEWORD_FLOOR) || (dwFloor & TILEWORD_INDEXES)) {
                return 0;
            }
            // Every wall layer of the room counts here, although only the file's first layer
            // decided whether the cell matters.
            for (int32_t k = 0; k < nLayers; ++k) {
                if (DrlgGridGetCell(ptSub->ptWallGrids[k], nX + i, nY + j) & DRLG_TILEWORD_WALL) {
                    return 0;
                }
            }
        }
    }
    return 1;
}

/* The room shows the cluster's own pattern: the same orientations, and the
 * same floors and first-layer walls where the file has them. */
int32_t sTestPattern(const DRLG_TILESUB_ROOM_STRUCT* ptSub, const TILE_SUBS_STRUCT* ptTileSub,
                     const DRLG_PRESET_CLUSTER_STRUCT* ptCluster, int32_t nX, int32_t nY) {
    const int32_t bFloors = DrlgGridIsValid(&ptTileSub->tFloorView);
    const int32_t bWalls = DrlgGridIsValid(&ptTileSub->tWallViews[0]);
    for (int32_t j = 0; j < ptCluster->nHeight; ++j) {
        for (int32_t i = 0; i < ptCluster->nWidth; ++i) {
            const int32_t fx = ptCluster->nX + i, fy = ptCluster->nY + j;
            // Orientations are compared in each cell, even empty ones: where the file reads 0 the
            // room must hold 0 too. Floors and walls below are compared only where the file has
            // them.
            if (DrlgGridGetCell(ptSub->ptOrientationGrids[0], nX + i, nY + j) !=
                sCell(&ptTileSub->tOrientationViews[0], fx, fy)) {
                return 0;
            }
            if (bFloors) {
                const uint32_t dwFile = DrlgGridGetCell(&ptTileSub->tFloorView, fx, fy);
                if (dwFile & DRLG_TILEWORD_FLOOR) {
                    const uint32_t dwRoom = DrlgGridGetCell(ptSub->ptFloorGrid, nX + i, nY + j);
                    if (!(dwRoom & DRLG_TILEWORD_FLOOR) || (dwRoom & TILEWORD_INDEXES) != (dwFile & TILEWORD_INDEXES)) {
                        return 0;
                    }
                }
            }
            if (bWalls) {
                const uint32_t dwFile = DrlgGridGetCell(&ptTileSub->tWallViews[0], fx, fy);
                if (dwFile & DRLG_TILEWORD_WALL) {
                    const uint32_t dwRoom = DrlgGridGetCell(ptSub->ptWallGrids[0], nX + i, nY + j);
                    if (!(dwRoom & DRLG_TILEWORD_WALL) || (dwRoom & TILEWORD_INDEXES) != (dwFile & TILEWORD_INDEXES)) {
                        return 0;
                    }
                }
            }
        }
    }
    return 1;
}

/* Stamps the cluster's rectangle moved right by nOffset at room position
 * (nX, nY). The shadow array grows first: placing a shadow picks its
 * graphic on the room's seed, between the substitution's own draws. */
void sStampRoom(const DRLG_TILESUB_ROOM_STRUCT* ptSub, const TILE_SUBS_STRUCT* ptTileSub,
                const DRLG_PRESET_CLUSTER_STRUCT* ptCluster, int32_t nOffset, int32_t nX, int32_t nY) {
    DRLG_ROOM_STRUCT* ptRoom = ptSub->ptRoom;
    const DRLG_PRESET_FILE_STRUCT* ptFile = ptTileSub->ptFile;
    // Only the source moves with nOffset. An offset of 0 stamps the cluster's own rectangle, a
    // larger one the variant lying to its right.
    const int32_t sx = ptCluster->nX + nOffset, sy = ptCluster->nY;
    const int32_t bShadows = DrlgGridIsValid(&ptTileSub->tShadowView);
    if (bShadows) {
        int32_t nShadows = 0;
        for (int32_t j = 0; j < ptCluster->nHeight; ++j) {
            for (int32_t i = 0; i < ptCluster->nWidth; ++i) {
                // This pass only counts, using the same flag test as the placing loop below, so
                // the number grown matches the number placed.
                if (DrlgGridGetCell(&ptTileSub->tShadowView, sx + i, sy + j) & DRLG_TILEWORD_SHADOW) {
                    ++nShadows;
                }
            }
        }
        if (nShadows) {
            DrlgRoomTileGrowShadows(DrlgRoomTileAlloc(ptRoom), nShadows);
        }
    }
    /* Only the wall layers that both the file and the room have. */
    int32_t nLayers = sWallLayers(ptSub);
    if (ptFile->nWalls < nLayers) {
        nLayers = ptFile->nWalls;
    }
    for (int32_t j = 0; j < ptCluster->nHeight; ++j) {
        for (int32_t i = 0; i < ptCluster->nWidth; ++i) {
            const uint32_t dwFloor = sCell(&ptTileSub->tFloorView, sx + i, sy + j);
            // Source cells without a floor leave the room's floor as it was; walls, orientations
            // and shadows follow the same rule.
            if (dwFloor & DRLG_TILEWORD_FLOOR) {
                DrlgGridSetCell(ptSub->ptFloorGrid, nX + i, nY + j, dwFloor, DRLG_GRID_OP_SET);
            }
            for (int32_t k = 0; k < nLayers; ++k) {
                const uint32_t dwWall = sCell(&ptTileSub->tWallViews[k], sx + i, sy + j);
                if (dwWall & DRLG_TILEWORD_WALL) {
                    DrlgGridSetCell(ptSub->ptWallGrids[k], nX + i, nY + j, dwWall, DRLG_GRID_OP_SET);
                }
                // Tested apart from the wall flag, so an orientation is copied even from a cell
                // that has no wall.
                const uint32_t dwOrientation = sCell(&ptTileSub->tOrientationViews[k], sx + i, sy + j);
                if (dwOrientation) {
                    DrlgGridSetCell(ptSub->ptOrientationGrids[k], nX + i, nY + j, dwOrientation, DRLG_GRID_OP_SET);
                }
            }
            if (bShadows) {
                const uint32_t dwShadow = DrlgGridGetCell(&ptTileSub->tShadowView, sx + i, sy + j);
                if (dwShadow & DRLG_TILEWORD_SHADOW) {
                    // Shadows take the room's tile origin plus the position in the room, while the
                    // grids above take the position in the room alone.
                    DrlgRoomTilePlaceShadow(ptRoom, ptRoom->tCoords.nTileX + nX + i, ptRoom->tCoords.nTileY + nY + j,
                                            dwShadow);
                }
            }
        }
    }
    /* The units standing inside the cluster's own rectangle; a unit on its
     * first row or column of game cells is not taken. */
    const int32_t nLeft = CELLS_PER_TILE * ptCluster->nX, nTop = CELLS_PER_TILE * ptCluster->nY;
    const int32_t nRight = CELLS_PER_TILE * (ptCluster->nX + ptCluster->nWidth);
    const int32_t nBottom = CELLS_PER_TILE * (ptCluster->nY + ptCluster->nHeight);
    HMEMPOOL hMemPool = ptRoom->ptDrlgLevel->ptDrlg->hMemPool;
    for (const DRLG_PRESET_UNIT_STRUCT* ptUnit = ptFile->ptUnitFirst; ptUnit; ptUnit = ptUnit->ptNext) {
        // Bounds ignore nOffset, so a variant brings the units of the cluster's own rectangle.
        // With nX 2 and nWidth 3 the bounds are 10 and 25, which takes units at 11 to 24. Stamped
        // at room column 4, a unit at 11 lands on 11 - 10 + 20 = 21.
        if (nLeft < ptUnit->nX && ptUnit->nX < nRight && nTop < ptUnit->nY && ptUnit->nY < nBottom) {
            DrlgRoomAddPresetUnit(ptRoom, hMemPool, ptUnit->nUnitType, ptUnit->nClassId, ptUnit->nMode,
                                  ptUnit->nX - nLeft + CELLS_PER_TILE * nX, ptUnit->nY - nTop + CELLS_PER_TILE * nY);
        }
    }
}

/* Max attempts, each drawing a cluster first; the first position that
 * passes gets it and ends the row. */
void sRunTrials(const DRLG_TILESUB_ROOM_STRUCT* ptSub, const TILE_SUBS_STRUCT* ptTileSub) {
    const DRLG_PRESET_FILE_STRUCT* ptFile = ptTileSub->ptFile;
    const int32_t nTrials = ptTileSub->nTrials[ptSub->nColumn];
    const int32_t nMax = ptTileSub->nMax[ptSub->nColumn];
    // Returns before the first draw, so such a row leaves the seed untouched and RandomNumber is
    // not asked to pick from zero clusters.
    if (ptFile->nClusters <= 0 || nMax <= 0) {
        return;
    }
    DRLG_ROOM_STRUCT* ptRoom = ptSub->ptRoom;
    SEED_STRUCT* ptSeed = &ptRoom->tSeed;
    for (int32_t m = 0; m < nMax; ++m) {
        const DRLG_PRESET_CLUSTER_STRUCT* ptCluster =
            &ptFile->ptClusters[RandomNumber(ptSeed, ptFile->nClusters)];
        // The number of allowed columns, counted from 1 so that column 0 stays free. A room 8 wide
        // and a cluster 3 wide give 5, columns 1 to 5, and the last one covers 5 to 7.
        const int32_t nSpanX = ptRoom->tCoords.nSizeTileX - ptCluster->nWidth;
        const int32_t nSpanY = ptRoom->tCoords.nSizeTileY - ptCluster->nHeight;
        if (nSpanX < 1 || nSpanY < 1) {
            // A cluster too large for the room still uses up its attempt and its draw.
            continue;
        }
        // With -1 every position is tried once in shuffled order, so a fitting place is found if
        // there is one. Other values give that many independent draws, which may repeat a
        // position; 0 gives none.
        if (nTrials == -1) {
            const int32_t n = nSpanX * nSpanY;
            POSITIONS tList(n);
            for (int32_t k = 0; k < n; ++k) {
                // Numbers the positions row by row: with nSpanX 5, entry 7 is column 1 + 2 = 3 and
                // row 1 + 1 = 2.
                tList.Set(k, 1 + k % nSpanX, 1 + k / nSpanX);
            }
            tList.Shuffle(ptSeed, n);
            for (int32_t k = 0; k < n; ++k) {
                if (sTestFreeFloor(ptSub, ptTileSub, ptCluster, tList.X(k), tList.Y(k))) {
                    sStampRoom(ptSub, ptTileSub, ptCluster, 0, tList.X(k), tList.Y(k));
                    return;
                }
            }
        } else {
            for (int32_t t = 0; t < nTrials; ++t) {
                const int32_t nX = 1 + static_cast<int32_t>(RandomNumber(ptSeed, nSpanX));
                const int32_t nY = 1 + static_cast<int32_t>(RandomNumber(ptSeed, nSpanY));
                if (sTestFreeFloor(ptSub, ptTileSub, ptCluster, nX, nY)) {
                    sStampRoom(ptSub, ptTileSub, ptCluster, 0, nX, nY);
                    return;
                }
            }
        }
    }
}

/* Every cluster at every position, each seeing what the earlier stamps
 * left. */
void sRunCheckAll(const DRLG_TILESUB_ROOM_STRUCT* ptSub, const TILE_SUBS_STRUCT* ptTileSub) {
    const DRLG_PRESET_FILE_STRUCT* ptFile = ptTileSub->ptFile;
    DRLG_ROOM_STRUCT* ptRoom = ptSub->ptRoom;
    SEED_STRUCT* ptSeed = &ptRoom->tSeed;
    const int32_t nProb = ptTileSub->nProb[ptSub->nColumn];
    for (int32_t c = 0; c < ptFile->nClusters; ++c) {
        const DRLG_PRESET_CLUSTER_STRUCT* ptCluster = &ptFile->ptClusters[c];
        // One past the last column that fits: a room 8 wide and a cluster 3 wide give 6, so
        // columns run to 5. Pattern clusters start at 1 and variant clusters at 0, so with rw 1
        // only the latter have a position.
        const int32_t rw = ptRoom->tCoords.nSizeTileX - ptCluster->nWidth + 1;
        const int32_t rh = ptRoom->tCoords.nSizeTileY - ptCluster->nHeight + 1;
        if (rw <= 0 || rh <= 0) {
            continue;
        }
        // Pattern clusters go on every free place without a chance or variant draw; nProb plays no
        // part. Draws can still come from placing shadows.
        if (ptFile->nSubstType == DRLG_PRESET_SUBST_PATTERN) {
            for (int32_t y = 1; y < rh; ++y) {
                for (int32_t x = 1; x < rw; ++x) {
                    if (sTestFreeFloor(ptSub, ptTileSub, ptCluster, x, y)) {
                        sStampRoom(ptSub, ptTileSub, ptCluster, 0, x, y);
                    }
                }
            }
        } else if (ptFile->nSubstType == DRLG_PRESET_SUBST_VARIANTS) {
            for (int32_t y = 0; y < rh; ++y) {
                for (int32_t x = 0; x < rw; ++x) {
                    if (!sTestPattern(ptSub, ptTileSub, ptCluster, x, y)) {
                        continue;
                    }
                    // The chance is drawn only after the pattern matched, so places that fail cost
                    // no draw. Draws run from 0 to 99: an nProb of 30 lets 0 to 29 through, and 0
                    // lets nothing through.
                    if (static_cast<int32_t>(RandomNumber(ptSeed, 100)) >= nProb) {
                        continue;
                    }
                    const int32_t v = ptCluster->nVariants
                                          ? static_cast<int32_t>(RandomNumber(ptSeed, ptCluster->nVariants))
                                          : 0;
                    // Variants lie to the right of the cluster, one empty column between blocks.
                    // For a cluster 3 wide at column 0, variant 0 has offset 4 and covers 4 to 6,
                    // variant 1 has offset 8 and covers 8 to 10.
                    sStampRoom(ptSub, ptTileSub, ptCluster, (ptCluster->nWidth + 1) * (v + 1), x, y);
                }
            }
        }
    }
}

/* ---- Cell grids -------------------------------------------------------------------- */

struct CELLS_CONTEXT {
    const DRLG_TILESUB_CELLS_STRUCT* ptCells;
    const TILE_SUBS_STRUCT* ptTileSub;
    int32_t nSkip;
    int32_t nGrid;
};

int32_t sTestCells(const CELLS_CONTEXT& t, const DRLG_PRESET_CLUSTER_STRUCT* ptCluster, int32_t bx, int32_t by) {
    const DRLG_TILESUB_CELLS_STRUCT* ptCells = t.ptCells;
    const int32_t bWalls = DrlgGridIsValid(&t.ptTileSub->tWallViews[0]);
    for (int32_t j = 0; j < ptCluster->nHeight; ++j) {
        for (int32_t i = 0; i < ptCluster->nWidth; ++i) {
            const int32_t fx = ptCluster->nX + i, fy = ptCluster->nY + j;
            // Neighbouring cluster cells are nGrid level cells apart: from bx 4 with nGrid 2,
            // column 3 of the cluster meets cell 10. The cells between are not looked at.
            const int32_t cx = bx + t.nGrid * i, cy = by + t.nGrid * j;
            const uint32_t dwCell = DrlgGridGetCell(ptCells->ptCellGrid, cx, cy);
            const uint32_t dwFloor = sCell(&t.ptTileSub->tFloorView, fx, fy);
            const uint32_t dwWall = bWalls ? DrlgGridGetCell(&t.ptTileSub->tWallViews[0], fx, fy) : 0;
            // A match callback decides each cell alone, empty ones included, and the wall and
            // floor tests are then not called. Without it, cells with neither wall nor floor pass.
            if (ptCells->pfnMatch) {
                if (!ptCells->pfnMatch(ptCells->ptLevel, cx, cy, dwCell, dwFloor, dwWall)) {
                    return 0;
                }
            } else if (dwWall & DRLG_TILEWORD_WALL) {
                const int32_t s = DrlgTileWordSub(dwWall);
                // Sub index s stands for the value nBase + s - 1: with nBase 10, s 3 wants 12. The
                // skipped index accepts any value, but the wall test must still pass.
                const bool bValue = s - 1 == t.nSkip || dwCell == static_cast<uint32_t>(ptCells->nBase + s - 1);
                if (!bValue || !ptCells->pfnWallTest(ptCells->ptLevel, cx, cy)) {
                    return 0;
                }
            } else if (dwFloor & DRLG_TILEWORD_FLOOR) {
                if (!ptCells->pfnFloorTest(ptCells->ptLevel, cx, cy, 0, 0, 0)) {
                    return 0;
                }
            }
        }
    }
    return 1;
}

void sStampCells(const CELLS_CONTEXT& t, const DRLG_PRESET_CLUSTER_STRUCT* ptCluster, int32_t nVariant, int32_t bx,
                 int32_t by) {
    const DRLG_TILESUB_CELLS_STRUCT* ptCells = t.ptCells;
    const int32_t bWalls = DrlgGridIsValid(&t.ptTileSub->tWallViews[0]);
    // Reads from a variant block, never from the cluster's own rectangle, which serves as the
    // pattern to match. The spacing is the one sRunCheckAll uses.
    const int32_t sx = ptCluster->nX + (ptCluster->nWidth + 1) * (nVariant + 1), sy = ptCluster->nY;
    for (int32_t j = 0; j < ptCluster->nHeight; ++j) {
        for (int32_t i = 0; i < ptCluster->nWidth; ++i) {
            const int32_t cx = bx + t.nGrid * i, cy = by + t.nGrid * j;
            const uint32_t dwWall = bWalls ? DrlgGridGetCell(&t.ptTileSub->tWallViews[0], sx + i, sy + j) : 0;
            if (dwWall & DRLG_TILEWORD_WALL) {
                const int32_t m = DrlgTileWordMain(dwWall), s = DrlgTileWordSub(dwWall);
                const int32_t nValue = ptCells->pfnWallValue ? ptCells->pfnWallValue(m, s) : ptCells->nBase + s - 1;
                // A skipped index leaves the cell as it is, the counterpart of sTestCells
                // accepting any value there.
                if (s - 1 != t.nSkip) {
                    ptCells->pfnWallSet(ptCells->ptLevel, cx, cy, nValue, 0, 1);
                }
            } else if (sCell(&t.ptTileSub->tFloorView, sx + i, sy + j) & DRLG_TILEWORD_FLOOR) {
                ptCells->pfnFloorSet(ptCells->ptLevel, cx, cy);
            } else {
                // Unlike sStampRoom, a source cell with neither wall nor floor changes the level:
                // its floor is cleared through the callback.
                ptCells->pfnFloorClear(ptCells->ptLevel, cx, cy);
            }
        }
    }
}

}  // namespace

extern "C" {

void DrlgTileSubLoadFile(HARCHIVE hArchive, TILE_SUBS_STRUCT* ptTileSub) {
    if (sLoadedFile(ptTileSub)) {
        return;
    }
    PLATFORM_CRITSECT_STRUCT* ptLock = sEnterViews();
    // Looked at again under the lock, because another thread may have loaded the row between the
    // first test and the entry.
    if (!ptTileSub->ptFile) {
        DRLG_PRESET_FILE_STRUCT* ptFile = nullptr;
        DrlgPresetGetFile(&ptFile, hArchive, ptTileSub->szFile);
        /* The parser has marked the layer numbers of the wall layers from
         * the second on, so nothing here writes the shared file. */
        for (int32_t ii = 0; ii < ptFile->nWalls && ii < TILE_SUBS_WALL_LAYERS; ++ii) {
            // Wall and orientation layers come in pairs under one index; file layers beyond
            // TILE_SUBS_WALL_LAYERS get no view.
            sMakeView(&ptTileSub->tWallViews[ii], ptFile->pdwWalls[ii], ptFile);
            sMakeView(&ptTileSub->tOrientationViews[ii], ptFile->pdwOrientations[ii], ptFile);
        }
        if (ptFile->nFloors > 0 && ptFile->pdwFloors[0]) {
            sMakeView(&ptTileSub->tFloorView, ptFile->pdwFloors[0], ptFile);
        }
        if (ptFile->pdwShadows) {
            sMakeView(&ptTileSub->tShadowView, ptFile->pdwShadows, ptFile);
        }
        // Must stay after the last view is made: once the pointer is visible, other threads use
        // the views without the lock.
        __atomic_store_n(&ptTileSub->ptFile, ptFile, __ATOMIC_RELEASE);
        TOVIK_WARN_TEXT(ptFile->nClusters, "ptTileSub->ptFile->nClusters");
    }
    PlatformLeaveCriticalSection(ptLock);
}

// Undoes DrlgTileSubLoadFile, freeing the views before the file whose cells they cover. No lock is
// taken, so nobody else may be using the row. With the pointer back to null, a later load makes
// the views anew.
void DrlgTileSubFreeFile(TILE_SUBS_STRUCT* ptTileSub) {
    DRLG_PRESET_FILE_STRUCT* ptFile = ptTileSub->ptFile;
    if (!ptFile) {
        return;
    }
    for (int32_t ii = 0; ii < ptFile->nWalls && ii < TILE_SUBS_WALL_LAYERS; ++ii) {
        DrlgGridFree(nullptr, &ptTileSub->tOrientationViews[ii]);
        DrlgGridFree(nullptr, &ptTileSub->tWallViews[ii]);
    }
    DrlgGridFree(nullptr, &ptTileSub->tFloorView);
    DrlgGridFree(nullptr, &ptTileSub->tShadowView);
    DrlgPresetReleaseFile(&ptFile);
    ptTileSub->ptFile = nullptr;
}

void DrlgTileSubApplyRoom(DRLG_TILESUB_ROOM_STRUCT* ptSub) {
    if (ptSub->nSubType == -1 || ptSub->dwRows == 0) {
        return;
    }
    if (ptSub->nColumn < 0 || ptSub->nColumn >= NUM_COLUMNS) {
        return;
    }
    TILE_SUBS_STRUCT* ptRow = DataTablesGetTileSubs(ptSub->nSubType);
    if (!ptRow) {
        return;
    }
    const TILE_SUBS_STRUCT* ptEnd = DataTablesGetTileSubsEnd();
    // Rows of one type stand together in the table, and bit ii of dwRows selects the row ii places
    // after the first: 0x5 runs the first and third. The limit of 32 keeps the shift within the
    // mask's width.
    for (int32_t ii = 0; ptRow < ptEnd && ptRow->nType == ptSub->nSubType && ii < MAX_ROWS_OF_TYPE; ++ptRow, ++ii) {
        if (!(ptSub->dwRows & (1u << ii))) {
            continue;
        }
        // Loaded only when selected, so files of unselected rows are not fetched. The runners
        // below read ptFile without a null test and rely on this call.
        DrlgTileSubLoadFile(nullptr, ptRow);
        if (ptRow->nCheckAll == 0) {
            sRunTrials(ptSub, ptRow);
        } else {
            sRunCheckAll(ptSub, ptRow);
        }
    }
}

void DrlgTileSubOutdoorCells(DRLG_TILESUB_CELLS_STRUCT* ptCells) {
    TILE_SUBS_STRUCT* ptRow = DataTablesGetTileSubs(ptCells->nSubType);
    if (!ptRow) {
        return;
    }
    DRLG_LEVEL_STRUCT* ptLevel = ptCells->ptLevel;
    SEED_STRUCT* ptSeed = &ptLevel->tSeed;
    const int32_t nCellsX = ptCells->ptCellRect->nSizeTileX;
    const int32_t nCellsY = ptCells->ptCellRect->nSizeTileY;
    /* The first word of the outdoor data is its flags: the act layout's
     * 0x4 and 0x8 keep pattern clusters off the last column. */
    const uint32_t dwOutdoorFlags = ptLevel->pTypeData ? *static_cast<const uint32_t*>(ptLevel->pTypeData) : 0;
    const TILE_SUBS_STRUCT* ptEnd = DataTablesGetTileSubsEnd();
    for (; ptRow < ptEnd && ptRow->nType == ptCells->nSubType; ++ptRow) {
        DrlgTileSubLoadFile(nullptr, ptRow);
        const DRLG_PRESET_FILE_STRUCT* ptFile = ptRow->ptFile;
        // Also keeps the draw and the remainder below from working with zero clusters.
        if (ptFile->nClusters <= 0) {
            continue;
        }
        TOVIK_ASSERT_TEXT(ptRow->nGridSize >= 1, "ptTileSub->nGridSize >= 1");
        CELLS_CONTEXT t = {ptCells, ptRow, ptCells->nSkip == -1 ? DRLG_TILESUB_DEFAULT_SKIP : ptCells->nSkip,
                           ptRow->nGridSize};
        // Type 0 starts at a drawn cluster and goes round the list: from 3 of 4 the order is 3, 0,
        // 1, 2. Other types start at 0 and make no draw.
        const int32_t nStart =
            ptRow->nBordType == 0 ? static_cast<int32_t>(RandomNumber(ptSeed, ptFile->nClusters)) : 0;
        bool bRowDone = false;
        for (int32_t c = 0; c < ptFile->nClusters && !bRowDone; ++c) {
            const DRLG_PRESET_CLUSTER_STRUCT* ptCluster = &ptFile->ptClusters[(nStart + c) % ptFile->nClusters];
            // The conditional applies to the whole test, so the margin is -1 only when both parts
            // hold. For 10 cells and a cluster 3 wide with step 1, rw drops from 8 to 6: the last
            // start is 5 and the cluster reaches column 7 at most.
            const int32_t nMargin = ptCells->nSubType == 1 && (dwOutdoorFlags & 0xCu) ? -1 : 1;
            const int32_t rw = nCellsX - ptCluster->nWidth * t.nGrid + nMargin;
            const int32_t rh = nCellsY - ptCluster->nHeight * t.nGrid + 1;
            if (rw <= 0 || rh <= 0) {
                continue;
            }
            const int32_t n = rw * rh;
            // Applies to levels 2 to 7 when fewer than 6 starts fit each way. Position (2, 2) is
            // passed over in the loop rather than left out of the list, so the shuffle makes the
            // same draws either way.
            const bool bSkipRule = ptCells->nSubType == 1 && ptLevel->eLevelId >= 2 && ptLevel->eLevelId <= 7 &&
                                   rw < 6 && rh < 6;
            POSITIONS tList(n);
            for (int32_t k = 0; k < n; ++k) {
                tList.Set(k, k % rw, k / rw);
            }
            tList.Shuffle(ptSeed, n);
            for (int32_t k = 0; k < n; ++k) {
                const int32_t px = tList.X(k), py = tList.Y(k);
                if (bSkipRule && px == 2 && py == 2) {
                    continue;
                }
                // Rounds down to a multiple of the grid step, which cannot leave the allowed
                // range. With step 2, positions 4 and 5 both give 4, so one base can come up
                // several times.
                const int32_t bx = px - px % t.nGrid, by = py - py % t.nGrid;
                if (!sTestCells(t, ptCluster, bx, by)) {
                    continue;
                }
                const int32_t v = ptCluster->nVariants
                                      ? static_cast<int32_t>(RandomNumber(ptSeed, ptCluster->nVariants))
                                      : 0;
                sStampCells(t, ptCluster, v, bx, by);
                // Type 0 stamps once for the whole row and type 1 once for each cluster. Other
                // types go on through all positions and may stamp the same cluster many times.
                if (ptRow->nBordType == 0) {
                    bRowDone = true;
                    break;
                }
                if (ptRow->nBordType == 1) {
                    break;
                }
            }
        }
    }
}

}  // extern "C"
