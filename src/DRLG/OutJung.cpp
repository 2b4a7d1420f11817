/* The third and fourth acts' outdoor levels. The jungle levels 76 to 78
 * are stamped from pieces of 4 x 4 cells that the act's jungle placement
 * chose; 79 to 81 are walled yards filled with landmarks and ranges of
 * scattered presets; 82 and 83 are fixed arrangements. The fourth act's
 * outer levels get borders, substitution and counted sets of random
 * presets, and level 108 a fixed 5 x 5 arrangement. Every draw is made on
 * the level's seed in this order. */
#include "DRLG/DrlgOutdoor.h"

#include "DATATBLS/LvlTbls.h"
#include "DRLG/DrlgAlloc.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

#include <utility>

namespace {

constexpr const char* sgszSourceFile = "DRLG\\OutJung";

/* Which file each of a level's side pieces takes, by the order drawn. */
constexpr int32_t sgnSideFileOrders[6][3] = {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

/* The wall pieces of a yard. */
struct YARD_WALLS {
    // Corners are listed in the order the placing code uses: top left, top right, bottom left,
    // bottom right. The special pieces stand in for the plain piece at one place in their row.
    int32_t nTop, nTopSpecial, nBottom, nBottomSpecial, nEast, nWest, nCorners[4];
};
// Indexed by level id less 79, so the rows belong to levels 79, 80 and 81.
constexpr YARD_WALLS sgtYards[3] = {
    {605, 613, 606, 614, 607, 608, {610, 609, 612, 611}},
    {619, 627, 620, 628, 621, 622, {624, 623, 626, 625}},
    {636, 644, 637, 645, 638, 639, {641, 640, 643, 642}},
};

/* Level 108: the piece of each of the 25 places, row by row. */
constexpr int32_t sgnLevel108[25] = {836, 836, 836, 836, 836, 836, 836, 861, 836, 836, 836, 858, 862,
                                      859, 836, 836, 836, 860, 836, 836, 836, 836, 857, 836, 836};

// The last two arguments match the ones DrlgOutJungScatterRange passes to its preset test. The
// outcome of the placement is not handed back, so callers treat it as an attempt.
void sRandom(DRLG_LEVEL_STRUCT* l, int32_t nId, int32_t nFile) { DrlgOutdoorPlacePresetRandom(l, nId, nFile, 0, 0xF); }

void sRandomTimes(DRLG_LEVEL_STRUCT* l, int32_t nId, int32_t nTimes) {
    for (int32_t i = 0; i < nTimes; ++i) {
        sRandom(l, nId, -1);
    }
}

}  // namespace

extern "C" {

// Walks the grid of pieces row by row, with nIndex following along in pnJungleDefs. All three
// levels take their grid from level 76's definition, so they must share its size. One piece is 4
// cells of 8 tiles, hence the division by 32.
void DrlgOutJungPlacePieces(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    const int32_t eLevelId = ptDrlgLevel->eLevelId;
    if (eLevelId < 76 || eLevelId > 78) {
        return;
    }
    const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(76);
    TOVIK_ASSERT(ptDef);
    const int32_t nColumns = ptDef->nSizeX / 32, nRows = ptDef->nSizeY / 32;
    // With three specials r picks among all six orders. Otherwise it picks row 0 or 1, which just
    // swap files 0 and 1 and leave file 2 for the third piece. The draw comes before the null
    // check below, so the seed is used even when there are no pieces.
    const int32_t r = static_cast<int32_t>(RandomNumber(&ptDrlgLevel->tSeed, ptDrlgLevel->nJungleSpecials == 3 ? 6 : 2));
    const int32_t* pnDefs = ptDrlgLevel->pnJungleDefs;
    if (!pnDefs) {
        TovikAssertWarn("ptDrlgLevel->pnJungleDefs", sgszSourceFile, __LINE__);
        return;
    }
    const int32_t nEntries = nColumns * nRows;
    // Shifts side pieces to the level's own ids: 0 for level 76, 10 for 77, 20 for 78. An entry of
    // 580 on level 77 becomes 590.
    const int32_t nOffset = 10 * (eLevelId - 76);
    int32_t nIndex = 0, nSide = 0;
    for (int32_t j = 0; j < nRows; ++j) {
        // The bottom row of level 76 is one preset placed at column 0 instead of separate pieces.
        // The last entry picks its file: 1 if it is zero, 0 if not. Adding 2 steps over the row's
        // entries, which presumes two columns.
        if (eLevelId == 76 && j == nRows - 1) {
            DrlgOutdoorPlacePreset(ptDrlgLevel, 0, 4 * j, 573, pnDefs[nEntries - 1] == 0 ? 1 : 0, 0);
            nIndex += 2;
            continue;
        }
        // The mirror case: the top row of level 78 is a single preset, whose file comes from entry
        // 1. The index must still move past the row, or the rows below would read entries shifted
        // by one row.
        if (eLevelId == 78 && j == 0) {
            DrlgOutdoorPlacePreset(ptDrlgLevel, 0, 0, 574, nEntries > 1 && pnDefs[1] == 0 ? 1 : 0, 0);
            nIndex += 2;
            continue;
        }
        for (int32_t i = 0; i < nColumns; ++i) {
            // Reading past the table yields 0, which places nothing.
            int32_t d = nIndex < nEntries ? pnDefs[nIndex] : 0;
            ++nIndex;
            int32_t nFile = -1;
            // Ids above 574 are side pieces and get a level offset and a drawn file. Lower ids are
            // placed unchanged with file -1.
            if (d > 574) {
                /* Past the third side piece the order has no value left:
                 * the last one serves. */
                if (nSide >= 3) {
                    TovikAssertWarn("nFileIndex < 3", sgszSourceFile, __LINE__);
                }
                d += nOffset;
                nFile = sgnSideFileOrders[r][nSide < 3 ? nSide : 2];
                ++nSide;
            }
            if (d != 0) {
                DrlgOutdoorPlacePreset(ptDrlgLevel, 4 * i, 4 * j, d, nFile, 0);
            }
        }
    }
}

// Rings the yard with one piece per border cell. W and H are the last cell indices, so the rows
// run from 1 to W - 1, the columns from 1 to H - 1, and the corners are left for the end.
void DrlgOutJungPlaceWalls(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    const int32_t eLevelId = ptDrlgLevel->eLevelId;
    if (eLevelId < 79 || eLevelId > 81) {
        return;
    }
    DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(ptDrlgLevel);
    const YARD_WALLS& t = sgtYards[eLevelId - 79];
    const int32_t W = d->tCellRect.nSizeTileX - 1, H = d->tCellRect.nSizeTileY - 1, nMid = W / 2;
    const bool bBit = ptDrlgLevel->ptDrlg->dwOutdoorBit != 0;
    /* The special piece of a row and whether it also covers x + 1. */
    int32_t nTopAt = 0, nBottomAt = 0;
    bool bTopWide = false, bBottomWide = false;
    // The ends are chosen so that stacked yards agree. Level 79's top special and level 80's
    // bottom one both sit at 1 when the bit is set and at W - 1 when it is not; level 80's top and
    // level 81's bottom pair up the opposite way. With W = 8, level 79's bottom special sits at 4
    // and also covers 5.
    switch (eLevelId) {
        case 79:
            nTopAt = bBit ? 1 : W - 1;
            nBottomAt = nMid;
            bBottomWide = true;
            break;
        case 80:
            nTopAt = bBit ? W - 1 : 1;
            nBottomAt = bBit ? 1 : W - 1;
            break;
        default:
            nTopAt = nMid;
            bTopWide = true;
            nBottomAt = bBit ? W - 1 : 1;
            break;
    }
    auto sTop = [&](int32_t x) {
        if (bTopWide && x == nTopAt + 1) {
            return;
        }
        DrlgOutdoorPlacePreset(ptDrlgLevel, x, 0, x == nTopAt ? t.nTopSpecial : t.nTop, -1, 0);
    };
    auto sBottom = [&](int32_t x) {
        if (bBottomWide && x == nBottomAt + 1) {
            return;
        }
        DrlgOutdoorPlacePreset(ptDrlgLevel, x, H, x == nBottomAt ? t.nBottomSpecial : t.nBottom, -1, 0);
    };
    // Level 80 alternates between top and bottom at each x, while the other two finish the top row
    // first. The cells covered are the same; the order of the calls differs.
    if (eLevelId == 80) {
        for (int32_t x = 1; x <= W - 1; ++x) {
            sTop(x);
            sBottom(x);
        }
    } else {
        for (int32_t x = 1; x <= W - 1; ++x) {
            sTop(x);
        }
        for (int32_t x = 1; x <= W - 1; ++x) {
            sBottom(x);
        }
    }
    for (int32_t y = 1; y <= H - 1; ++y) {
        DrlgOutdoorPlacePreset(ptDrlgLevel, W, y, t.nEast, -1, 0);
        DrlgOutdoorPlacePreset(ptDrlgLevel, 0, y, t.nWest, -1, 0);
    }
    DrlgOutdoorPlacePreset(ptDrlgLevel, 0, 0, t.nCorners[0], -1, 0);
    DrlgOutdoorPlacePreset(ptDrlgLevel, W, 0, t.nCorners[1], -1, 0);
    DrlgOutdoorPlacePreset(ptDrlgLevel, 0, H, t.nCorners[2], -1, 0);
    DrlgOutdoorPlacePreset(ptDrlgLevel, W, H, t.nCorners[3], -1, 0);
}

// Tries the cells in shuffled order and puts a random id from nFirst to nLast, both included, on
// those that pass the preset test. An nMax of 0 means no limit. The count may stay below nMax when
// too few cells pass.
void DrlgOutJungScatterRange(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nFirst, int32_t nLast, int32_t nMax) {
    DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(ptDrlgLevel);
    const int32_t nCellsX = d->tCellRect.nSizeTileX, nCellsY = d->tCellRect.nSizeTileY;
    const int32_t n = nCellsX > 0 && nCellsY > 0 ? nCellsX * nCellsY : 0;
    if (n == 0) {
        return;
    }
    HMEMPOOL hMemPool = ptDrlgLevel->ptDrlg->hMemPool;
    int32_t* pn = static_cast<int32_t*>(
        DrlgAllocZeroed(hMemPool, sizeof(int32_t) * 2 * static_cast<size_t>(n), sgszSourceFile, __LINE__));
    // The list holds x and y side by side. With 8 cells across, k = 10 becomes cell (2, 1).
    for (int32_t k = 0; k < n; ++k) {
        pn[2 * k] = k % nCellsX;
        pn[2 * k + 1] = k / nCellsX;
    }
    // Shuffles by n swaps of two drawn entries. Both halves of a pair are swapped so that x stays
    // with its y, and drawing the same entry twice changes nothing.
    for (int32_t k = 0; k < n; ++k) {
        const int32_t a = static_cast<int32_t>(RandomNumber(&ptDrlgLevel->tSeed, n));
        const int32_t b = static_cast<int32_t>(RandomNumber(&ptDrlgLevel->tSeed, n));
        std::swap(pn[2 * a], pn[2 * b]);
        std::swap(pn[2 * a + 1], pn[2 * b + 1]);
    }
    const int32_t nSpan = nLast - nFirst + 1;
    int32_t nPlaced = 0;
    for (int32_t k = 0; k < n; ++k) {
        // The id is drawn before the cell is tested, so a refused cell asks for a draw as well.
        // Moving the draw below the test would change what later cells receive.
        const int32_t nId = nFirst + (nSpan > 0 ? static_cast<int32_t>(RandomNumber(&ptDrlgLevel->tSeed, nSpan)) : 0);
        if (!DrlgOutdoorTestPreset(ptDrlgLevel, pn[2 * k], pn[2 * k + 1], nId, 0, 0xF)) {
            continue;
        }
        DrlgOutdoorPlacePreset(ptDrlgLevel, pn[2 * k], pn[2 * k + 1], nId, -1, 0);
        ++nPlaced;
        // Leaves the loop rather than the function, so that the cell list is still freed.
        if (nMax > 0 && nPlaced >= nMax) {
            break;
        }
    }
    DrlgFreeBlock(hMemPool, pn, sgszSourceFile, __LINE__);
}

// Walls come first, then landmarks at set cells, then random ones, then the scattered ranges. In
// each yard the range capped at 4 runs before the two uncapped ones, which go through the whole
// cell list and would otherwise have first claim on it.
void DrlgOutJungPlaceFillers(DRLG_LEVEL_STRUCT* l) {
    DrlgOutJungPlaceWalls(l);
    DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(l);
    // These mirror the 3 used at the near edge. With 16 cells across, X is 12 and leaves cells 13
    // to 15 beyond it, just as 3 leaves 0 to 2 before it.
    const int32_t X = d->tCellRect.nSizeTileX - 4, Y = d->tCellRect.nSizeTileY - 4;
    switch (l->eLevelId) {
        case 79:
            sRandom(l, 631, 0);
            DrlgOutJungScatterRange(l, 618, 618, 4);
            DrlgOutJungScatterRange(l, 616, 617, 0);
            DrlgOutJungScatterRange(l, 615, 615, 0);
            break;
        case 80:
            DrlgOutdoorPlacePreset(l, 3, 3, 629, 0, 0);
            DrlgOutdoorPlacePreset(l, X, 3, 629, 1, 0);
            sRandom(l, 630, 0);
            sRandom(l, 630, 1);
            sRandom(l, 631, 0);
            DrlgOutJungScatterRange(l, 635, 635, 4);
            DrlgOutJungScatterRange(l, 633, 634, 0);
            DrlgOutJungScatterRange(l, 632, 632, 0);
            break;
        case 81:
            DrlgOutdoorPlacePreset(l, 3, Y, 646, 0, 0);
            DrlgOutdoorPlacePreset(l, X, Y, 646, 1, 0);
            sRandom(l, 647, 0);
            sRandom(l, 647, 1);
            sRandom(l, 631, 0);
            DrlgOutJungScatterRange(l, 651, 651, 4);
            DrlgOutJungScatterRange(l, 649, 650, 0);
            DrlgOutJungScatterRange(l, 648, 648, 0);
            break;
        // One preset at the origin is the whole arrangement, since the wall code returns at once
        // for this level.
        case 82:
            DrlgOutdoorPlacePreset(l, 0, 0, 652, 0, 0);
            break;
        default:
            break;
    }
}

// The two placing calls check the level id themselves, so they can be made for any level and do
// nothing for ids outside their ranges. Level 83 is handled here because neither of them places
// anything for it.
void DrlgOutJungGenerate(DRLG_LEVEL_STRUCT* l) {
    DrlgOutdoorMarkExits(l);
    DrlgOutJungPlacePieces(l);
    DrlgOutJungPlaceFillers(l);
    if (l->eLevelId == 83) {
        DrlgOutdoorPlacePreset(l, 0, 0, 653, -1, 0);
        DrlgOutdoorPlacePreset(l, 2, 0, 654, -1, 0);
        DrlgOutdoorPlacePreset(l, 6, 0, 655, -1, 0);
        DrlgOutdoorPlacePreset(l, 0, 4, 656, -1, 0);
        DrlgOutdoorPlacePreset(l, 2, 4, 657, -1, 0);
        DrlgOutdoorPlacePreset(l, 6, 4, 658, -1, 0);
    }
}

// Level 108 is finished from its table and returns before the borders. Other levels get borders,
// and just 104 to 106 go on to the entrances, substitutions and random presets.
void DrlgOutdoorGenerateKind3(DRLG_LEVEL_STRUCT* l) {
    const int32_t eLevelId = l->eLevelId;
    DrlgOutdoorMarkExits(l);
    if (eLevelId == 108) {
        for (int32_t k = 0; k < 25; ++k) {
            const PRESET_DEF_STRUCT* ptDef = DataTablesGetPresetDef(sgnLevel108[k]);
            TOVIK_ASSERT(ptDef);
            /* Each piece keeps to its own 3 x 3 place. */
            TOVIK_ASSERT_TEXT(ptDef->nSizeX <= 24 && ptDef->nSizeY <= 24, "piece fits its place");
            // Places are 3 cells apart, which is the 24 tiles checked above. For k = 7 the piece
            // is 861, at column 2 and row 1, so at cell (6, 3).
            DrlgOutdoorPlacePreset(l, 3 * (k % 5), 3 * (k / 5), sgnLevel108[k], -1, 0);
        }
        return;
    }
    DrlgOutdoorPlaceBorders(l);
    if (eLevelId < 104 || eLevelId > 106) {
        return;
    }
    DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(l);
    if (d->dwFlags & DRLG_OUTDOOR_FLAG_ENTRANCE_NORTH) {
        DrlgOutdoorPlacePreset(l, 0, 1, 798, -1, 0);
    }
    if (d->dwFlags & DRLG_OUTDOOR_FLAG_ENTRANCE_SOUTH) {
        DrlgOutdoorPlacePreset(l, 0, 4, 798, -1, 0);
    }
    for (int32_t t = 1; t <= 3; ++t) {
        DrlgOutdoorRunBorderSubs(l, t, 799);
    }
    if (eLevelId == 106) {
        sRandom(l, 811, -1);
    }
    // Base ids by level. The first set covers 812 to 816, 817 to 821 or 823 to 827, and the id 822
    // left between them is level 105's extra. Levels 105 and 106 share the second set, 832 to 835.
    static constexpr int32_t anFirst[3] = {812, 817, 823}, anSecond[3] = {828, 832, 832};
    const int32_t b1 = anFirst[eLevelId - 104], b2 = anSecond[eLevelId - 104];
    // The counts run 1, 2, 2, 2, 4 for the first set and 1, 2, 2, 4 for the second, 20 attempts in
    // total. Level 105 adds one before the group of four, and level 106 has already made its extra
    // one above.
    sRandomTimes(l, b1, 1);
    sRandomTimes(l, b1 + 1, 2);
    sRandomTimes(l, b1 + 2, 2);
    sRandomTimes(l, b1 + 3, 2);
    if (eLevelId == 105) {
        sRandomTimes(l, 822, 1);
    }
    sRandomTimes(l, b1 + 4, 4);
    sRandomTimes(l, b2, 1);
    sRandomTimes(l, b2 + 1, 2);
    sRandomTimes(l, b2 + 2, 2);
    sRandomTimes(l, b2 + 3, 4);
}

}  // extern "C"
