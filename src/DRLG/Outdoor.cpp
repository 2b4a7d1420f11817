/*
 * Builds an outdoor level as a grid of cells and then turns the cells into rooms. The level's
 * DRLG_OUTDOOR_STRUCT holds the shared state: an outline in cell coordinates and parallel grids
 * for preset ids, room flags, cell flags and cell values. Generation allocates the grids, derives
 * the outline from the neighbours, lets the act's generator fill the grids, and only then reads
 * them back cell by cell. The placing and marking functions edit those same grids, so they need
 * the grids and outline to exist and must run before the rooms are made. Random choices here draw
 * from the level's seed, so the number and order of draws decide the resulting layout.
 */
#include "DRLG/DrlgOutdoor.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgAlloc.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgTileSub.h"
#include "DRLG/DrlgVer.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\Outdoor";

constexpr int32_t CELL = DRLG_OUTDOOR_CELL_TILES;

/* Border pieces (lvlprest ids) by row 1 .. 12 and style 0 .. 3. */
constexpr int32_t sgnBorderPieces[12][4] = {
    {0, 4, 364, 799},   {16, 5, 365, 800},  {17, 6, 366, 801},  {0, 7, 367, 802},
    {18, 8, 368, 803},  {19, 9, 369, 804},  {22, 10, 370, 805}, {0, 11, 371, 806},
    {0, 12, 372, 807},  {23, 13, 373, 808}, {0, 14, 374, 809},  {0, 15, 375, 810},
};

/* Edge codes: plain east 4, west -4, south 2, north -2; from a vertex of a
 * type-1 stretch east 3, west -3, south 1, north -1. */
constexpr int32_t E = 4, EF = 3, W = -4, WF = -3, S = 2, SF = 1, N = -2, NF = -1;

// One turn of the outline: the code of the edge that arrives at a vertex, the code of the edge
// that leaves it, and the border row, 1 to 12, that fits between them.
struct CORNER {
    int32_t nFirst, nSecond, nRow;
};

// Two edges of the same direction are listed too and give that direction's straight row (W,W is 1,
// N,N is 2, E,E is 3, S,S is 4), so a vertex in the middle of a straight run still gets a fitting
// piece.
constexpr CORNER sgtCorners[] = {
    {W, W, 1},    {WF, W, 9},   {N, W, 9},    {SF, W, 1},   {S, W, 8},    {W, WF, 12},  {SF, WF, 12},
    {S, WF, 4},   {W, N, 5},    {WF, N, 2},   {N, N, 2},    {NF, N, 10},  {E, N, 10},   {W, NF, 1},
    {WF, NF, 9},  {N, NF, 9},   {S, SF, 11},  {EF, SF, 11}, {E, SF, 3},   {W, S, 12},   {SF, S, 12},
    {S, S, 4},    {EF, S, 4},   {E, S, 7},    {N, EF, 2},   {NF, EF, 10}, {E, EF, 10},  {N, E, 6},
    {NF, E, 3},   {S, E, 11},   {EF, E, 11},  {E, E, 3},
};

/* 81 entries indexed by 9 x second + first + 40; -1 for no corner. */
constexpr std::array<int32_t, 81> sMakeCornerTable() {
    // Codes run from -4 to 4, so the index runs from 9 x -4 - 4 + 40 = 0 to 9 x 4 + 4 + 40 = 80.
    // The turn S then W lands at 9 x -4 + 2 + 40 = 6 and yields row 8.
    std::array<int32_t, 81> a{};
    for (int32_t& n : a) {
        // Zero would not do as the filler, because callers tell a missing turn from a real row by
        // the negative value.
        n = -1;
    }
    for (const CORNER& t : sgtCorners) {
        a[static_cast<size_t>(9 * t.nSecond + t.nFirst + 40)] = t.nRow;
    }
    return a;
}
constexpr std::array<int32_t, 81> sgnCornerRows = sMakeCornerTable();

/* Exit pairs of the second act by the edge's direction. */
constexpr int32_t sgnExitPairNorth[2] = {373, 372};
// In each pair the first id goes to the cell with the lower coordinate along the edge, whichever
// way the edge runs. That is why opposite directions need their own pairs.
constexpr int32_t sgnExitPairWest[2] = {372, 375};
constexpr int32_t sgnExitPairEast[2] = {373, 374};
constexpr int32_t sgnExitPairSouth[2] = {374, 375};

HMEMPOOL sPool(const DRLG_LEVEL_STRUCT* ptDrlgLevel) { return ptDrlgLevel->ptDrlg->hMemPool; }

// Returns null when the level has no outdoor data, unlike DrlgOutdoorGetData, which asserts. The
// free path relies on this.
DRLG_OUTDOOR_STRUCT* sData(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    return static_cast<DRLG_OUTDOOR_STRUCT*>(ptDrlgLevel->pTypeData);
}

uint32_t sCellFlags(const DRLG_OUTDOOR_STRUCT* ptData, int32_t x, int32_t y) {
    return DrlgGridGetCell(&ptData->tCellFlagGrid, x, y);
}

bool sInside(const DRLG_OUTDOOR_STRUCT* ptData, int32_t x, int32_t y) {
    return DrlgGridContains(&ptData->tCellFlagGrid, x, y) != 0;
}

// Cells outside the grid are ignored, so callers may pass positions computed from the outline
// without checking them first. Bits already set stay set.
void sOrCellFlags(DRLG_OUTDOOR_STRUCT* ptData, int32_t x, int32_t y, uint32_t dwBits) {
    if (sInside(ptData, x, y)) {
        DrlgGridSetCell(&ptData->tCellFlagGrid, x, y, dwBits, DRLG_GRID_OP_OR);
    }
}

void sOrRoomFlags(DRLG_OUTDOOR_STRUCT* ptData, int32_t x, int32_t y, uint32_t dwBits) {
    if (DrlgGridContains(&ptData->tRoomFlagGrid, x, y)) {
        DrlgGridSetCell(&ptData->tRoomFlagGrid, x, y, dwBits, DRLG_GRID_OP_OR);
    }
}

/* A preset's size in cells. */
void sPresetCells(int32_t nPresetId, int32_t* pnWidth, int32_t* pnHeight) {
    // The division drops any remainder, so a preset counts only its whole cells. An id without a
    // definition stops at the assert.
    const PRESET_DEF_STRUCT* ptDef = DataTablesGetPresetDef(nPresetId);
    TOVIK_ASSERT(ptDef);
    *pnWidth = ptDef->nSizeX / CELL;
    *pnHeight = ptDef->nSizeY / CELL;
}

/* The interior cells (1 .. nCellsX - 2, 1 .. nCellsY - 2), on the stack up
 * to 256 of them and from the heap beyond. */
class INTERIOR {
public:
    // The border ring is left out by taking two cells off each dimension: a grid of 5 x 4 cells
    // leaves 3 x 2 = 6. A grid of two cells or fewer in either direction gives a count of 0, which
    // callers test before shuffling.
    explicit INTERIOR(const DRLG_OUTDOOR_STRUCT* ptData)
        : m_nW(ptData->tCellRect.nSizeTileX - 2), m_nH(ptData->tCellRect.nSizeTileY - 2), m_pn(m_anLocal) {
        m_n = m_nW > 0 && m_nH > 0 ? m_nW * m_nH : 0;
        if (m_n > LOCAL) {
            // Each cell takes two integers, x and y, hence the factor 2 here and in the local
            // array.
            m_pn = static_cast<int32_t*>(
                TovikAlloc(sizeof(int32_t) * 2 * static_cast<size_t>(m_n), sgszSourceFile, __LINE__, 0));
            TOVIK_ASSERT(m_pn);
        }
    }
    ~INTERIOR() {
        // The pointer itself records ownership: only when it no longer points at the local array
        // is there a heap block to free.
        if (m_pn != m_anLocal) {
            TovikFree(m_pn, sgszSourceFile, __LINE__, 0);
        }
    }
    // A copy would point into the other object's local array or free the same heap block twice, so
    // copying is ruled out.
    INTERIOR(const INTERIOR&) = delete;
    INTERIOR& operator=(const INTERIOR&) = delete;
    int32_t Count() const { return m_n; }
    /* Lists the cells and shuffles them with n swaps of two drawn indexes. */
    void Shuffle(SEED_STRUCT* ptSeed) {
        // The cells are listed row by row before mixing. With a width of 3, k = 4 gives x = 1 + 1
        // = 2 and y = 1 + 1 = 2.
        for (int32_t k = 0; k < m_n; ++k) {
            m_pn[2 * k] = 1 + k % m_nW;
            m_pn[2 * k + 1] = 1 + k / m_nW;
        }
        for (int32_t k = 0; k < m_n; ++k) {
            // The two draws stand in separate statements so that their order is fixed; inside one
            // expression the compiler could choose it and change the layout a seed produces. Equal
            // indexes swap a cell with itself, which changes nothing but still uses both draws.
            const int32_t a = static_cast<int32_t>(RandomNumber(ptSeed, m_n));
            const int32_t b = static_cast<int32_t>(RandomNumber(ptSeed, m_n));
            const int32_t nX = m_pn[2 * a], nY = m_pn[2 * a + 1];
            m_pn[2 * a] = m_pn[2 * b];
            m_pn[2 * a + 1] = m_pn[2 * b + 1];
            m_pn[2 * b] = nX;
            m_pn[2 * b + 1] = nY;
        }
    }
    int32_t X(int32_t k) const { return m_pn[2 * k]; }
    int32_t Y(int32_t k) const { return m_pn[2 * k + 1]; }

private:
    static constexpr int32_t LOCAL = 256;
    int32_t m_nW, m_nH, m_n;
    int32_t m_anLocal[2 * LOCAL];
    int32_t* m_pn;
};

/* The next file of the preset's rotation; a new entry draws its start. */
int32_t sRotateFile(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nPresetId) {
    // The rotation list belongs to the level, so repeated placements of one preset step through
    // its files in turn instead of drawing each time.
    DRLG_FILE_ROTATION_STRUCT* ptEntry = ptDrlgLevel->ptFileRotations;
    while (ptEntry && ptEntry->nPresetId != nPresetId) {
        ptEntry = ptEntry->ptNext;
    }
    if (!ptEntry) {
        const PRESET_DEF_STRUCT* ptDef = DataTablesGetPresetDef(nPresetId);
        TOVIK_ASSERT(ptDef);
        ptEntry = static_cast<DRLG_FILE_ROTATION_STRUCT*>(
            DrlgAllocZeroed(sPool(ptDrlgLevel), sizeof(DRLG_FILE_ROTATION_STRUCT), sgszSourceFile, __LINE__));
        ptEntry->nPresetId = nPresetId;
        ptEntry->nFiles = ptDef->nFiles;
        // Only the first use of a preset draws from the seed, and a preset without files does not
        // draw at all.
        ptEntry->nIndex =
            ptDef->nFiles > 0 ? static_cast<int32_t>(RandomNumber(&ptDrlgLevel->tSeed, ptDef->nFiles)) : 0;
        ptEntry->ptNext = ptDrlgLevel->ptFileRotations;
        ptDrlgLevel->ptFileRotations = ptEntry;
    }
    // The index advances before it is returned, also for a new entry. With 3 files and a drawn
    // start of 2, the calls return 0, 1, 2, 0 and so on.
    ptEntry->nIndex = ptEntry->nFiles > 0 ? (ptEntry->nIndex + 1) % ptEntry->nFiles : 0;
    return ptEntry->nIndex;
}

/* The outline from tiles to cells; vertices that fall into one cell merge
 * into the first of them (flags ORed, the last one's type), repeated until
 * no vertex equals its successor, so that no edge has length zero. */
void sOutlineToCells(HMEMPOOL hMemPool, DRLG_OUTDOOR_STRUCT* ptData) {
    DRLG_VERTEX_STRUCT* ptHead = ptData->ptOutline;
    if (!ptHead) {
        return;
    }
    DRLG_VERTEX_STRUCT* ptVertex = ptHead;
    // All vertices are converted before any are merged, because the merge compares cell
    // coordinates and must not see a mix of tiles and cells.
    do {
        ptVertex->nX /= CELL;
        ptVertex->nY /= CELL;
        ptVertex = ptVertex->ptNext;
    } while (ptVertex && ptVertex != ptHead);
    ptVertex = ptHead;
    do {
        DRLG_VERTEX_STRUCT* ptNext;
        // The inner loop keeps absorbing successors until one lies in another cell. The test
        // against ptVertex itself stops it when the ring has shrunk to a single vertex.
        while ((ptNext = ptVertex->ptNext) != nullptr && ptNext != ptVertex && ptNext->nX == ptVertex->nX &&
               ptNext->nY == ptVertex->nY) {
            ptVertex->ptNext = ptNext->ptNext;
            ptVertex->dwFlags |= ptNext->dwFlags;
            ptVertex->bType = ptNext->bType;
            // When the head is the vertex being absorbed, the survivor takes over as head.
            // Otherwise the outer loop would wait for a freed vertex, and ptOutline would point at
            // it.
            if (ptNext == ptHead) {
                ptHead = ptVertex;
            }
            DrlgFreeBlock(hMemPool, ptNext, sgszSourceFile, __LINE__);
        }
        ptVertex = ptVertex->ptNext;
    } while (ptVertex && ptVertex != ptHead);
    ptData->ptOutline = ptHead;
}

/* The border style of a stretch of outline type bType; -1 for none. */
int32_t sBorderStyle(const DRLG_LEVEL_STRUCT* ptDrlgLevel, uint8_t bType) {
    switch (ptDrlgLevel->eLevelType) {
        // In level type 2 the style depends on the stretch: a nonzero bType gives style 0 and zero
        // gives style 1. The other two level types listed use one style for every stretch.
        case 2:
            return bType != 0 ? 0 : 1;
        case 16:
            return 2;
        case 27:
            return 3;
        default:
            return -1;
    }
}

// Turns the "no style" value -1 into piece 0, which DrlgOutdoorPlaceBorders reads as "place
// nothing".
int32_t sPiece(int32_t nRow, int32_t nStyle) { return nStyle < 0 ? 0 : DrlgOutdoorGetBorderPiece(nRow, nStyle); }

/* The straight piece's row of an edge by its direction. */
int32_t sStraightRow(int32_t dx, int32_t dy) {
    // The horizontal direction is tested first on its own, which suffices because outline edges
    // run along one axis. No direction at all gives row 0, for which no piece exists.
    if (dx < 0) {
        return 1;
    }
    if (dy < 0) {
        return 2;
    }
    if (dx > 0) {
        return 3;
    }
    return dy > 0 ? 4 : 0;
}

/* The corner code of the edge from ptVertex; 0 for an edge of no length. */
int32_t sEdgeCode(const DRLG_VERTEX_STRUCT* ptVertex, int32_t dx, int32_t dy) {
    // The second set of codes is chosen by DRLG_VERTEX_FLAG_VALUE in the flags of the vertex where
    // the edge starts; bType plays no part here.
    const bool bFlagged = (ptVertex->dwFlags & DRLG_VERTEX_FLAG_VALUE) != 0;
    if (dx > 0) {
        return bFlagged ? EF : E;
    }
    if (dx < 0) {
        return bFlagged ? WF : W;
    }
    if (dy > 0) {
        return bFlagged ? SF : S;
    }
    if (dy < 0) {
        return bFlagged ? NF : N;
    }
    return 0;
}

/* ---- The callbacks of the border substitutions -------------------------------- */

int32_t sSubWallTest(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t x, int32_t y) {
    // Keeps wall substitutions off cells that carry the exit flag.
    return !(sCellFlags(sData(ptDrlgLevel), x, y) & DRLG_CELL_EXIT);
}

// Overwrites the whole cell rather than adding bits: with no preset and no flags left, the level
// generator makes a plain room of it.
void sSubFloorSet(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t x, int32_t y) {
    DRLG_OUTDOOR_STRUCT* ptData = sData(ptDrlgLevel);
    DrlgGridSetCell(&ptData->tPresetGrid, x, y, 0, DRLG_GRID_OP_SET);
    DrlgGridSetCell(&ptData->tCellFlagGrid, x, y, 0, DRLG_GRID_OP_SET);
}

// Differs from sSubFloorSet only in leaving DRLG_CELL_BLANK behind, so that the level generator
// makes no room for the cell.
void sSubFloorClear(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t x, int32_t y) {
    DRLG_OUTDOOR_STRUCT* ptData = sData(ptDrlgLevel);
    DrlgGridSetCell(&ptData->tPresetGrid, x, y, 0, DRLG_GRID_OP_SET);
    DrlgGridSetCell(&ptData->tCellFlagGrid, x, y, DRLG_CELL_BLANK, DRLG_GRID_OP_SET);
}

/* The act's generator. */
void sRunActGenerator(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    const DRLG_PARTS_STRUCT* ptParts = DrlgPartsGet();
    switch (DrlgGetActFromLevelId(ptDrlgLevel->eLevelId)) {
        case 0:
            DrlgPart(ptParts->pfnOutWildGenerate, DRLG_PART_WILDERNESS)(ptDrlgLevel);
            break;
        case 1:
            DrlgPart(ptParts->pfnOutDesrGenerate, DRLG_PART_DESERT)(ptDrlgLevel);
            break;
        case 2:
            DrlgPart(ptParts->pfnOutJungGenerate, DRLG_PART_JUNGLE)(ptDrlgLevel);
            break;
        case 3:
            DrlgPart(ptParts->pfnOutKind3Generate, DRLG_PART_OUTDOOR_KIND3)(ptDrlgLevel);
            break;
        // With no generator run the grids stay as they were allocated and the outline has no
        // effect on them.
        default:
            break;
    }
}

/* Which of the level type's tile files the plain rooms load. */
uint32_t sPlainRoomKwtMask(int32_t eLevelType) {
    // This mask reaches DrlgOutRoomCreate only; cells that hold a preset go through the preset
    // region and never use it. Level types not listed pass 0.
    switch (eLevelType) {
        case 2:
            return 0x44103u;
        case 16:
        case 22:
        case 27:
        case 28:
            return 0x1u;
        case 21:
            return 0x4u;
        default:
            return 0;
    }
}

}  // namespace

extern "C" {

// Out-of-range arguments and empty table places both give 0, meaning no piece. Row 5 reads the
// fifth entry, so style 0 gives 18 and style 1 gives 8.
int32_t DrlgOutdoorGetBorderPiece(int32_t nRow, int32_t nStyle) {
    if (nRow < 1 || nRow > 12 || nStyle < 0 || nStyle > 3) {
        return 0;
    }
    return sgnBorderPieces[nRow - 1][nStyle];
}

int32_t DrlgOutdoorGetCornerRow(int32_t nFirstCode, int32_t nSecondCode) {
    // The range check keeps the index within the 81 entries. Code 0, an edge without length,
    // passes it but finds -1, since no listed turn uses 0.
    if (nFirstCode < -4 || nFirstCode > 4 || nSecondCode < -4 || nSecondCode > 4) {
        return -1;
    }
    return sgnCornerRows[static_cast<size_t>(9 * nSecondCode + nFirstCode + 40)];
}

DRLG_OUTDOOR_STRUCT* DrlgOutdoorGetData(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    // For callers that cannot work without the data; DrlgOutdoorAllocLevel must have run for the
    // level.
    DRLG_OUTDOOR_STRUCT* ptData = sData(ptDrlgLevel);
    TOVIK_ASSERT(ptData);
    return ptData;
}

/* ---- The level generator ------------------------------------------------------- */

void DrlgOutdoorAllocLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    TOVIK_ASSERT(ptDrlgLevel);
    // The zeroed block matters: null lists and cleared flags are the starting state that the
    // generate and free functions build on.
    ptDrlgLevel->pTypeData =
        DrlgAllocZeroed(sPool(ptDrlgLevel), sizeof(DRLG_OUTDOOR_STRUCT), sgszSourceFile, __LINE__);
}

void DrlgOutdoorGenerateLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(ptDrlgLevel);
    HMEMPOOL hMemPool = sPool(ptDrlgLevel);
    // From here on the level is measured in cells with its origin at (0, 0). World tile positions
    // come back only by multiplying by CELL and adding the level's tile origin.
    const int32_t nCellsX = ptDrlgLevel->tCoords.nSizeTileX / CELL;
    const int32_t nCellsY = ptDrlgLevel->tCoords.nSizeTileY / CELL;
    ptData->tCellRect = {0, 0, nCellsX, nCellsY};
    DrlgGridAlloc(hMemPool, &ptData->tPresetGrid, nCellsX, nCellsY);
    DrlgGridAlloc(hMemPool, &ptData->tRoomFlagGrid, nCellsX, nCellsY);
    DrlgGridAlloc(hMemPool, &ptData->tCellFlagGrid, nCellsX, nCellsY);
    DrlgGridAlloc(hMemPool, &ptData->tCellValueGrid, nCellsX, nCellsY);

    // The neighbour list must be filled before this call, since the outline is built from it. The
    // outline comes back in tiles and has to be converted before the act's generator runs, because
    // the border functions use its coordinates as cell indexes.
    DrlgVerBuildOutline(hMemPool, &ptData->ptOutline, &ptDrlgLevel->tCoords, 0, ptData->ptNeighbours);
    sOutlineToCells(hMemPool, ptData);

    sRunActGenerator(ptDrlgLevel);

    const uint32_t dwKwtMask = sPlainRoomKwtMask(ptDrlgLevel->eLevelType);
    // The cells are visited row by row in a fixed order, and the preset regions receive the
    // level's seed on the way, so changing the order could change the level.
    for (int32_t y = 0; y < nCellsY; ++y) {
        for (int32_t x = 0; x < nCellsX; ++x) {
            const int32_t nTileX = ptDrlgLevel->tCoords.nTileX + CELL * x;
            const int32_t nTileY = ptDrlgLevel->tCoords.nTileY + CELL * y;
            const uint32_t dwCellFlags = sCellFlags(ptData, x, y);
            const uint32_t dwRoomFlags = DrlgGridGetCell(&ptData->tRoomFlagGrid, x, y);
            // The preset flag is tested before the blank flag, so a cell with both still yields
            // its preset.
            if (dwCellFlags & DRLG_CELL_PRESET) {
                const int32_t nPresetId = static_cast<int32_t>(DrlgGridGetCell(&ptData->tPresetGrid, x, y));
                // A preset larger than one cell sets the flag on all its cells but stores its id
                // only in the first. The others read 0 here and are skipped, so the region is
                // created once.
                if (nPresetId) {
                    const DRLG_COORD_STRUCT tRect = {nTileX, nTileY, 0, 0};
                    DRLG_PRESET_REGION_STRUCT* ptRegion =
                        DrlgPresetAllocRegion(ptDrlgLevel, nPresetId, &tRect, &ptDrlgLevel->tSeed);
                    // The file was chosen when the preset was placed and has travelled in the cell
                    // flags since. It must be in the region before the split that follows.
                    ptRegion->nFileIndex =
                        static_cast<int32_t>((dwCellFlags & DRLG_CELL_FILE_MASK) >> DRLG_CELL_FILE_SHIFT);
                    DrlgPresetSplitRegion(ptDrlgLevel, ptRegion, dwRoomFlags, 0);
                }
            } else if (!(dwCellFlags & DRLG_CELL_BLANK)) {
                DrlgOutRoomCreate(ptDrlgLevel, nTileX, nTileY, CELL, CELL, dwRoomFlags, dwCellFlags,
                                  DrlgGridGetCell(&ptData->tCellValueGrid, x, y), dwKwtMask);
            }
        }
    }
}

// With bKeep set, the data block and the neighbour list survive while everything derived from them
// is released and reset. These two are just what DrlgOutdoorGenerateLevel expects to find, so the
// level can be generated again.
void DrlgOutdoorFreeLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t bKeep) {
    DRLG_OUTDOOR_STRUCT* ptData = sData(ptDrlgLevel);
    // A level that has no data, or was already freed without bKeep, is left alone.
    if (!ptData) {
        return;
    }
    HMEMPOOL hMemPool = sPool(ptDrlgLevel);
    ptData->dwFlags &= ~(DRLG_OUTDOOR_FLAG_TYPE1 | DRLG_OUTDOOR_FLAG_LANDMARK);
    DrlgGridFree(hMemPool, &ptData->tPresetGrid);
    DrlgGridFree(hMemPool, &ptData->tRoomFlagGrid);
    DrlgGridFree(hMemPool, &ptData->tCellFlagGrid);
    DrlgGridFree(hMemPool, &ptData->tCellValueGrid);
    DrlgVerFreeList(hMemPool, &ptData->ptOutline);
    for (DRLG_VERTEX_STRUCT*& ptRoad : ptData->ptRoads) {
        DrlgVerFreeList(hMemPool, &ptRoad);
    }
    std::memset(ptData->tRoadStart, 0, sizeof(ptData->tRoadStart));
    std::memset(ptData->tRoadStartNext, 0, sizeof(ptData->tRoadStartNext));
    std::memset(ptData->tRoadEndNext, 0, sizeof(ptData->tRoadEndNext));
    std::memset(ptData->tRoadEnd, 0, sizeof(ptData->tRoadEnd));
    ptData->nRoads = 0;
    if (!bKeep) {
        while (DRLG_ADJACENT_STRUCT* ptNode = ptData->ptNeighbours) {
            // The list head moves on before the node is freed, so the link is never read from
            // released memory.
            ptData->ptNeighbours = ptNode->ptNext;
            DrlgFreeBlock(hMemPool, ptNode, sgszSourceFile, __LINE__);
        }
        DrlgFreeBlock(hMemPool, ptData, sgszSourceFile, __LINE__);
        // Clearing the pointer is what makes a second call return early.
        ptDrlgLevel->pTypeData = nullptr;
    }
}

/* ---- Placing presets -------------------------------------------------------------- */

int32_t DrlgOutdoorTestPreset(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nCellX, int32_t nCellY, int32_t nPresetId,
                              int32_t nMargin, uint32_t dwSides) {
    // Tests the preset's rectangle, widened by nMargin on the sides chosen in dwSides: 1 towards
    // lower y, 2 higher x, 4 higher y, 8 lower x. A 2 x 1 preset at (5, 5) with margin 1 on all
    // sides needs x 4 to 7 and y 4 to 6 free. Preset id 0 stands for a single cell.
    const DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(ptDrlgLevel);
    int32_t nWidth = 1, nHeight = 1;
    if (nPresetId != 0) {
        sPresetCells(nPresetId, &nWidth, &nHeight);
    }
    int32_t x0 = nCellX, y0 = nCellY;
    if (nMargin != 0) {
        if (dwSides & 0x1u) {
            y0 -= nMargin;
            nHeight += nMargin;
        }
        if (dwSides & 0x2u) {
            nWidth += nMargin;
        }
        if (dwSides & 0x4u) {
            nHeight += nMargin;
        }
        if (dwSides & 0x8u) {
            x0 -= nMargin;
            nWidth += nMargin;
        }
    }
    for (int32_t y = y0; y < y0 + nHeight; ++y) {
        for (int32_t x = x0; x < x0 + nWidth; ++x) {
            // A cell outside the grid counts as taken, so a margin that reaches over the edge
            // makes the test fail.
            if (!sInside(ptData, x, y) || (sCellFlags(ptData, x, y) & DRLG_CELL_OCCUPIED)) {
                return 0;
            }
        }
    }
    return 1;
}

void DrlgOutdoorPlacePreset(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nCellX, int32_t nCellY, int32_t nPresetId,
                            int32_t nFile, int32_t bBorder) {
    // Writes the preset without testing for room; callers that must not cover other content call
    // DrlgOutdoorTestPreset first. The border code uses this to lay corners and exits over
    // straight pieces.
    DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(ptDrlgLevel);
    // The value -1 asks for the next file of the preset's rotation, which may draw from the seed.
    // Any other number is used as given, cut to the width of the file field.
    if (nFile == -1) {
        nFile = sRotateFile(ptDrlgLevel, nPresetId);
    }
    int32_t nWidth = 0, nHeight = 0;
    sPresetCells(nPresetId, &nWidth, &nHeight);
    // Only the ids of border styles 1 and 2 can gain the border flag here, and only when the
    // caller asks for it.
    const bool bBorderPiece = bBorder && ((nPresetId >= 4 && nPresetId <= 15) || (nPresetId >= 364 && nPresetId <= 375));
    const uint32_t dwBits = (static_cast<uint32_t>(nFile) << DRLG_CELL_FILE_SHIFT & DRLG_CELL_FILE_MASK) |
                            DRLG_CELL_PRESET | (bBorderPiece ? DRLG_CELL_BORDER : 0u);
    for (int32_t y = nCellY; y < nCellY + nHeight; ++y) {
        for (int32_t x = nCellX; x < nCellX + nWidth; ++x) {
            if (!sInside(ptData, x, y)) {
                continue;
            }
            // The old file number has to go before the new one is ORed in: file 2 left in place
            // under file 1 would read as 3. Other flags, such as border bits, survive.
            DrlgGridSetCell(&ptData->tCellFlagGrid, x, y, DRLG_CELL_FILE_MASK, DRLG_GRID_OP_CLEAR);
            DrlgGridSetCell(&ptData->tCellFlagGrid, x, y, dwBits, DRLG_GRID_OP_OR);
            // Wipes the id of any earlier preset that started in this cell, so that it is not
            // built under the new one.
            DrlgGridSetCell(&ptData->tPresetGrid, x, y, 0, DRLG_GRID_OP_SET);
        }
    }
    if (sInside(ptData, nCellX, nCellY)) {
        // Stored after the loop, which has just zeroed this cell along with the rest.
        DrlgGridSetCell(&ptData->tPresetGrid, nCellX, nCellY, static_cast<uint32_t>(nPresetId), DRLG_GRID_OP_SET);
    }
}

int32_t DrlgOutdoorPlacePresetRandom(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nPresetId, int32_t nFile,
                                     int32_t nMargin, uint32_t dwSides) {
    INTERIOR tList(DrlgOutdoorGetData(ptDrlgLevel));
    if (tList.Count() == 0) {
        return 0;
    }
    tList.Shuffle(&ptDrlgLevel->tSeed);
    // Every interior cell is tried once in shuffled order, so the result is 0 only if the preset
    // fits at none of them. The shuffle has used its draws even then.
    for (int32_t k = 0; k < tList.Count(); ++k) {
        if (DrlgOutdoorTestPreset(ptDrlgLevel, tList.X(k), tList.Y(k), nPresetId, nMargin, dwSides)) {
            DrlgOutdoorPlacePreset(ptDrlgLevel, tList.X(k), tList.Y(k), nPresetId, nFile, 0);
            return 1;
        }
    }
    return 0;
}

int32_t DrlgOutdoorPlacePresetFarthest(DRLG_LEVEL_STRUCT* ptDrlgLevel, const DRLG_COORD_STRUCT* ptRect,
                                       int32_t nPresetId, int32_t nFile, int32_t nMargin, uint32_t dwSides) {
    const DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(ptDrlgLevel);
    const int32_t nW = ptData->tCellRect.nSizeTileX - 2, nH = ptData->tCellRect.nSizeTileY - 2;
    // The scan starts at a random cell and wraps around, which decides ties: among equally distant
    // cells the first one met wins. Each draw depends only on its own dimension, so one may happen
    // even when the other makes the function return 0.
    const int32_t ox = nW > 0 ? static_cast<int32_t>(RandomNumber(&ptDrlgLevel->tSeed, nW)) : 0;
    const int32_t oy = nH > 0 ? static_cast<int32_t>(RandomNumber(&ptDrlgLevel->tSeed, nH)) : 0;
    if (nW <= 0 || nH <= 0) {
        return 0;
    }
    const int32_t mx = ptRect->nTileX + ptRect->nSizeTileX / 2, my = ptRect->nTileY + ptRect->nSizeTileY / 2;
    int32_t nBest = 0, nBestX = -1, nBestY = -1;
    for (int32_t j = 0; j < nH; ++j) {
        for (int32_t i = 0; i < nW; ++i) {
            const int32_t cx = 1 + (i + ox) % nW, cy = 1 + (j + oy) % nH;
            if (!DrlgOutdoorTestPreset(ptDrlgLevel, cx, cy, nPresetId, nMargin, dwSides)) {
                continue;
            }
            const int32_t dx = std::abs(ptDrlgLevel->tCoords.nTileX + CELL * cx + 4 - mx);
            const int32_t dy = std::abs(ptDrlgLevel->tCoords.nTileY + CELL * cy + 4 - my);
            // An approximate distance without a square root: the longer axis plus half the
            // shorter. For 30 and 10 tiles it gives (60 + 10) / 2 = 35.
            const int32_t nDistance = (2 * (dx > dy ? dx : dy) + (dx < dy ? dx : dy)) / 2;
            // The strict comparison keeps the first of equal cells. As the best starts at 0, a
            // cell at distance 0 is not taken.
            if (nDistance > nBest) {
                nBest = nDistance;
                nBestX = cx;
                nBestY = cy;
            }
        }
    }
    // Still -1 means that no cell passed both the test and the comparison.
    if (nBestX < 0) {
        return 0;
    }
    DrlgOutdoorPlacePreset(ptDrlgLevel, nBestX, nBestY, nPresetId, nFile, 0);
    return 1;
}

int32_t DrlgOutdoorPlacePresetNearRoad(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nPresetId, int32_t nFile) {
    const DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(ptDrlgLevel);
    {
        // The inner scope ends this list before the fallback below builds and shuffles its own, so
        // the two never exist together.
        INTERIOR tList(ptData);
        if (tList.Count() == 0) {
            return 0;
        }
        tList.Shuffle(&ptDrlgLevel->tSeed);
        // The four direct neighbours come before the diagonal ones, so a preset touches the road
        // cell by a side where it can.
        static const int32_t anOffsets[8][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}, {-1, -1}, {1, 1}, {1, -1}, {-1, 1}};
        for (int32_t k = 0; k < tList.Count(); ++k) {
            if (!(sCellFlags(ptData, tList.X(k), tList.Y(k)) & DRLG_CELL_ROAD)) {
                continue;
            }
            for (const auto& a : anOffsets) {
                // The road cell is interior, but its neighbour may lie in the outermost ring,
                // which the random placement never uses as a starting cell.
                const int32_t x = tList.X(k) + a[0], y = tList.Y(k) + a[1];
                if (DrlgOutdoorTestPreset(ptDrlgLevel, x, y, nPresetId, 0, 0xFu)) {
                    DrlgOutdoorPlacePreset(ptDrlgLevel, x, y, nPresetId, nFile, 0);
                    return 1;
                }
            }
        }
    }
    // Reached when there is no road cell or no room beside one. The margin is 0, so the side bits
    // have no effect.
    return DrlgOutdoorPlacePresetRandom(ptDrlgLevel, nPresetId, nFile, 0, 0xFu);
}

/* ---- Waypoint and shrines --------------------------------------------------------- */

void DrlgOutdoorMarkWaypointCell(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(ptDrlgLevel);
    const int32_t nCellsX = ptData->tCellRect.nSizeTileX, nCellsY = ptData->tCellRect.nSizeTileY;
    if (ptDrlgLevel->eLevelId == 3) {
        // Level 3 first looks for the exit slot that leads to level 2 and puts the mark beside
        // that exit. This path draws nothing from the seed; if no slot or cell matches, the random
        // choice below takes over.
        const int32_t* pnVis = DrlgGetLevelVisArray(ptDrlgLevel->ptDrlg, 3);
        int32_t nSlot = -1;
        for (int32_t s = 0; pnVis && s < LEVEL_VIS_MAX; ++s) {
            if (pnVis[s] == 2) {
                nSlot = s;
                break;
            }
        }
        for (int32_t y = 0; nSlot >= 0 && y < nCellsY; ++y) {
            for (int32_t x = 0; x < nCellsX; ++x) {
                // The cell must carry the slot's bit in the room flags as well as the exit flag in
                // the cell flags, so the exit bits, such as those from DrlgOutdoorMarkExits, must
                // already be drawn.
                if ((DrlgGridGetCell(&ptData->tRoomFlagGrid, x, y) & DRLG_ROOM_FLAG_EXIT(nSlot)) &&
                    (sCellFlags(ptData, x, y) & DRLG_CELL_EXIT)) {
                    int32_t cx = x, cy = y;
                    // Exits lie on the outer ring, so the position is moved one cell inwards: an
                    // exit at (0, 4) marks (1, 4).
                    if (cx == 0) {
                        cx = 1;
                    }
                    if (cy == 0) {
                        cy = 1;
                    }
                    if (cx == nCellsX - 1) {
                        cx = nCellsX - 2;
                    }
                    if (cy == nCellsY - 1) {
                        cy = nCellsY - 2;
                    }
                    sOrRoomFlags(ptData, cx, cy, DRLG_ROOM_FLAG_START_2);
                    sOrCellFlags(ptData, cx, cy, DRLG_CELL_WAYPOINT);
                    return;
                }
            }
        }
    }
    INTERIOR tList(ptData);
    if (tList.Count() == 0) {
        return;
    }
    tList.Shuffle(&ptDrlgLevel->tSeed);
    for (int32_t k = 0; k < tList.Count(); ++k) {
        // The first free cell in shuffled order wins. If all interior cells are occupied, nothing
        // is marked and the caller is not told.
        if (!(sCellFlags(ptData, tList.X(k), tList.Y(k)) & DRLG_CELL_OCCUPIED)) {
            sOrRoomFlags(ptData, tList.X(k), tList.Y(k), DRLG_ROOM_FLAG_START_1);
            sOrCellFlags(ptData, tList.X(k), tList.Y(k), DRLG_CELL_WAYPOINT);
            return;
        }
    }
}

void DrlgOutdoorMarkShrineCells(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nCount) {
    DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(ptDrlgLevel);
    // Drawn before the list is checked, so the seed advances even for a level without interior
    // cells.
    int32_t r = static_cast<int32_t>(RandomNext(&ptDrlgLevel->tSeed) & 3u);
    INTERIOR tList(ptData);
    if (tList.Count() == 0) {
        return;
    }
    tList.Shuffle(&ptDrlgLevel->tSeed);
    for (int32_t k = 0; k < tList.Count() && nCount > 0; ++k) {
        if (!(sCellFlags(ptData, tList.X(k), tList.Y(k)) & DRLG_CELL_OCCUPIED)) {
            sOrRoomFlags(ptData, tList.X(k), tList.Y(k), DRLG_ROOM_FLAG_SHRINE(r));
            sOrCellFlags(ptData, tList.X(k), tList.Y(k), DRLG_CELL_SHRINE);
            // The four shrine flags are handed out in turn: a start of 2 with three cells gives 2,
            // 3 and 0. Fewer than nCount cells are marked when the free ones run out.
            r = (r + 1) % 4;
            --nCount;
        }
    }
}

void DrlgOutdoorRunBorderSubs(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nSubType, int32_t nBase) {
    DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(ptDrlgLevel);
    // The request lives on the stack and is only valid during the call at the end. Its braces zero
    // every field not set below.
    DRLG_TILESUB_CELLS_STRUCT t{};
    t.ptLevel = ptDrlgLevel;
    t.ptCellRect = &ptData->tCellRect;
    t.ptCellGrid = &ptData->tPresetGrid;
    t.ptOtherGrid = &ptData->tCellFlagGrid;
    t.nBase = nBase;
    t.nSkip = -1;
    t.nSubType = nSubType;
    t.pfnWallTest = sSubWallTest;
    // The two public functions serve directly as callbacks, so a change to their parameters must
    // match the callback types here. All callbacks work on the same two grids that are handed over
    // above.
    t.pfnFloorTest = DrlgOutdoorTestPreset;
    t.pfnFloorSet = sSubFloorSet;
    t.pfnFloorClear = sSubFloorClear;
    t.pfnWallSet = DrlgOutdoorPlacePreset;
    DrlgTileSubOutdoorCells(&t);
}

/* ---- Exits and borders ------------------------------------------------------------ */

uint32_t DrlgOutdoorGetExitFlag(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nCellX, int32_t nCellY) {
    const DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(ptDrlgLevel);
    const int32_t nCellsX = ptData->tCellRect.nSizeTileX, nCellsY = ptData->tCellRect.nSizeTileY;
    int32_t nSide, ox, oy;
    // Each corner belongs to one side, settled by the order of the tests. On a grid larger than
    // one cell each way, the corner (0, 0) counts as north, the one at high x and y 0 as east,
    // high x and y as south, and x 0 with high y as west.
    if (nCellX == 0 && nCellY != 0) {
        nSide = DRLG_SIDE_WEST;
        ox = -4;
        oy = 4;
    } else if (nCellY == 0 && nCellX != nCellsX - 1) {
        nSide = DRLG_SIDE_NORTH;
        ox = 4;
        oy = -4;
    } else if (nCellX == nCellsX - 1 && nCellY != nCellsY - 1) {
        nSide = DRLG_SIDE_EAST;
        ox = 12;
        oy = 4;
    } else if (nCellY == nCellsY - 1) {
        nSide = DRLG_SIDE_SOUTH;
        ox = 4;
        oy = 12;
    } else {
        return 0;
    }
    // The probe is a point beyond the level's edge. If a cell is 8 tiles wide, -4 and 12 hit the
    // middle of the next cell outside, and 4 the middle along the edge.
    const int32_t nProbeX = ptDrlgLevel->tCoords.nTileX + CELL * nCellX + ox;
    const int32_t nProbeY = ptDrlgLevel->tCoords.nTileY + CELL * nCellY + oy;
    const DRLG_ADJACENT_STRUCT* ptNode = ptData->ptNeighbours;
    // The first neighbour that matches side and point decides; later ones are not tried if it
    // turns out to be unusable.
    while (ptNode && !(ptNode->nSide == nSide && ptNode->ptCoords && DrlgRectContains(ptNode->ptCoords, nProbeX, nProbeY))) {
        ptNode = ptNode->ptNext;
    }
    if (!ptNode || ptNode->eKind != DRLG_ADJACENT_KIND_SORTED || !ptNode->uOther.ptLevel) {
        return 0;
    }
    const int32_t* pnVis = DrlgGetLevelVisArray(ptDrlgLevel->ptDrlg, ptDrlgLevel->eLevelId);
    for (int32_t s = 0; pnVis && s < LEVEL_VIS_MAX; ++s) {
        // The flag names the slot in the visibility array, not the neighbour's level id. A
        // neighbour that is not in the array gives 0.
        if (pnVis[s] == ptNode->uOther.ptLevel->eLevelId) {
            return DRLG_ROOM_FLAG_EXIT(s);
        }
    }
    return 0;
}

void DrlgOutdoorMarkExits(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(ptDrlgLevel);
    DRLG_VERTEX_STRUCT* ptHead = ptData->ptOutline;
    DRLG_VERTEX_STRUCT* ptVertex = ptHead;
    while (ptVertex) {
        if (ptVertex->dwFlags & DRLG_VERTEX_FLAG_SPAN) {
            // The exit flag is found once, at the edge's first vertex, and drawn along the edge. A
            // result of 0 adds nothing to the room flags, but the border bits below are drawn all
            // the same.
            DrlgGridDrawAxisLine(&ptData->tRoomFlagGrid, ptVertex,
                                 DrlgOutdoorGetExitFlag(ptDrlgLevel, ptVertex->nX, ptVertex->nY), DRLG_GRID_OP_OR, 1);
            DrlgGridDrawAxisLine(&ptData->tCellFlagGrid, ptVertex,
                                 ptVertex->bType ? DRLG_CELL_BORDER | DRLG_CELL_BORDER_TYPE1 : DRLG_CELL_BORDER,
                                 DRLG_GRID_OP_OR, 1);
        }
        ptVertex = ptVertex->ptNext;
        // The outline is a ring, so coming back to the head ends the walk; an open list ends at
        // null.
        if (ptVertex == ptHead) {
            break;
        }
    }
}

void DrlgOutdoorPlaceBorders(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(ptDrlgLevel);
    const int32_t nAct = DrlgGetActFromLevelId(ptDrlgLevel->eLevelId);
    DRLG_VERTEX_STRUCT* ptHead = ptData->ptOutline;
    // Each round handles the edge from v to n and the corner at n. The corner at v was the
    // previous edge's work, and the head's corner comes with the last edge of the ring.
    for (DRLG_VERTEX_STRUCT* v = ptHead; v && v->ptNext;) {
        DRLG_VERTEX_STRUCT* n = v->ptNext;
        int32_t dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
        DrlgVerGetDirection(v, &dx1, &dy1);
        DrlgVerGetDirection(n, &dx2, &dy2);
        // Edges follow one axis, so one of the two differences is 0 and the sum is the number of
        // steps.
        const int32_t nLength = std::abs(n->nX - v->nX) + std::abs(n->nY - v->nY);
        const uint32_t dwLine = v->bType ? DRLG_CELL_BORDER | DRLG_CELL_BORDER_TYPE1 : DRLG_CELL_BORDER;
        /* Straight pieces after v up to n, unless the stretch stays open. */
        if (!(v->dwFlags & DRLG_VERTEX_FLAG_VALUE)) {
            const int32_t nPiece = sPiece(sStraightRow(dx1, dy1), sBorderStyle(ptDrlgLevel, v->bType));
            int32_t cx = v->nX, cy = v->nY;
            // From (2, 5) to (6, 5) this covers x 3 to 6, including n itself. The corner later
            // replaces the piece at n; if no corner piece exists, the straight one remains.
            for (int32_t k = 0; k < nLength; ++k) {
                cx += dx1;
                cy += dy1;
                if (nPiece) {
                    DrlgOutdoorPlacePreset(ptDrlgLevel, cx, cy, nPiece, -1, 0);
                }
                // The border flags are set even when the style has no piece, because
                // DrlgOutdoorBlankOutside needs to see a closed line.
                sOrCellFlags(ptData, cx, cy, dwLine);
            }
        }
        /* The exit in the middle of a neighbour's span. */
        if ((v->dwFlags & DRLG_VERTEX_FLAG_SPAN) && !(v->dwFlags & DRLG_VERTEX_FLAG_VALUE)) {
            // The lower end plus half the length, rounded down: x from 2 to 7 gives 2 + 5 / 2 = 4.
            // Across the edge the product is 0, which leaves the shared coordinate.
            const int32_t mx = (v->nX < n->nX ? v->nX : n->nX) + (nLength * std::abs(dx1)) / 2;
            const int32_t my = (v->nY < n->nY ? v->nY : n->nY) + (nLength * std::abs(dy1)) / 2;
            if (nAct == 0 || nAct == 3) {
                if (sInside(ptData, mx, my)) {
                    const uint32_t dwFile = nAct == 0 && ptDrlgLevel->eLevelId == 17 ? 0x40400u : 0x30400u;
                    // Only the flags change here; the straight piece's preset id stays in the cell
                    // and the file bits are replaced.
                    DrlgGridSetCell(&ptData->tCellFlagGrid, mx, my, DRLG_CELL_FILE_MASK, DRLG_GRID_OP_CLEAR);
                    DrlgGridSetCell(&ptData->tCellFlagGrid, mx, my, dwFile, DRLG_GRID_OP_OR);
                }
            } else if (nAct == 1) {
                const int32_t* pnPair = dy1 < 0   ? sgnExitPairNorth
                                        : dx1 < 0 ? sgnExitPairWest
                                        : dx1 > 0 ? sgnExitPairEast
                                                  : sgnExitPairSouth;
                DrlgOutdoorPlacePreset(ptDrlgLevel, mx, my, pnPair[0], -1, 0);
                // The second half goes one cell further towards higher coordinates. Both replace
                // straight pieces, so this must come after the loop that lays them, whose border
                // flags stay in place.
                DrlgOutdoorPlacePreset(ptDrlgLevel, mx + std::abs(dx1), my + std::abs(dy1), pnPair[1], -1, 0);
            }
        }
        /* The corner at n. */
        const uint8_t bType = v->bType ? v->bType : n->bType;
        const uint32_t dwCorner = dwLine | (bType ? DRLG_CELL_BORDER_TYPE1 : 0u);
        const int32_t c1 = sEdgeCode(v, dx1, dy1), c2 = sEdgeCode(n, dx2, dy2);
        const int32_t nRow = c1 && c2 ? DrlgOutdoorGetCornerRow(c1, c2) : -1;
        if (nRow > 0) {
            int32_t nPiece = sPiece(nRow, sBorderStyle(ptDrlgLevel, bType));
            // Piece 19 has two relatives for corners where the type changes: 19 when both edges
            // are type 1, 20 when only the arriving edge is, and 21 when the arriving edge is not.
            if (nPiece == 19) {
                nPiece = v->bType == 1 ? (n->bType == 1 ? 19 : 20) : 21;
            }
            if (nPiece) {
                DrlgOutdoorPlacePreset(ptDrlgLevel, n->nX, n->nY, nPiece, -1, 0);
                sOrCellFlags(ptData, n->nX, n->nY, dwCorner);
            }
        }
        v = n;
        if (v == ptHead) {
            break;
        }
    }
    // Must come last, since it finds the outside by the border flags set above.
    DrlgOutdoorBlankOutside(ptDrlgLevel);
}

void DrlgOutdoorBlankOutside(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(ptDrlgLevel);
    const int32_t nCellsX = ptData->tCellRect.nSizeTileX, nCellsY = ptData->tCellRect.nSizeTileY;
    const int32_t anCorners[4][4] = {
        {0, 0, 1, 1}, {nCellsX - 1, 0, -1, 1}, {0, nCellsY - 1, 1, -1}, {nCellsX - 1, nCellsY - 1, -1, -1}};
    // Walks inwards from each grid corner: along the edge column until a border cell, and from
    // each of those cells along the row until a border cell. With the border at x 3 in row 0,
    // cells 0 to 2 become blank.
    for (const auto& a : anCorners) {
        const int32_t x0 = a[0], y0 = a[1], sx = a[2], sy = a[3];
        if (!sInside(ptData, x0, y0) || (sCellFlags(ptData, x0, y0) & DRLG_CELL_BORDER)) {
            continue;
        }
        // The border must be flagged before this runs: on a grid without border cells only the
        // bounds check stops the walk, and the first corner blanks everything.
        for (int32_t y = y0; sInside(ptData, x0, y) && !(sCellFlags(ptData, x0, y) & DRLG_CELL_BORDER); y += sy) {
            for (int32_t x = x0; sInside(ptData, x, y) && !(sCellFlags(ptData, x, y) & DRLG_CELL_BORDER); x += sx) {
                DrlgGridSetCell(&ptData->tCellFlagGrid, x, y, DRLG_CELL_BLANK, DRLG_GRID_OP_OR);
            }
        }
    }
}

int32_t DrlgOutdoorTestCellFree(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nCellX, int32_t nCellY) {
    const DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(ptDrlgLevel);
    // Gives the same answer as DrlgOutdoorTestPreset for preset 0 without a margin; a cell outside
    // the grid is not free.
    return sInside(ptData, nCellX, nCellY) && !(sCellFlags(ptData, nCellX, nCellY) & DRLG_CELL_OCCUPIED);
}

}  // extern "C"
