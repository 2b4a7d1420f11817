/* The wilderness: the act generator of the first act's outdoor levels. It
 * gives the outline a stretch of the second border style, places borders,
 * runs the substitution types, lays the two-column band with its crossing,
 * turns one edge piece into a road end, places the side landmark, builds
 * the roads, marks the waypoint and shrine cells, and scatters the level's
 * own landmarks and fillers, most of them beside the roads. Every draw is
 * made on the level's seed in this order. */
#include "DRLG/DrlgOutdoor.h"

#include "DRLG/Drlg.h"
#include "DRLG/DrlgGrid.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\OutWild";

/* Band file by the preset id the band cell replaces, (west, east), for ids
 * 0 .. 17 (id 0 is decided by the cell's blank bit instead). */
constexpr int32_t sgnBandFiles[18][2] = {
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {2, 2}, {0, 3}, {1, 1}, {3, 0}, {0, 2},
    {0, 1}, {1, 0}, {2, 0}, {2, 3}, {1, 3}, {3, 1}, {3, 2}, {0, 0}, {0, 0},
};

uint32_t sCellFlags(DRLG_OUTDOOR_STRUCT* d, int32_t x, int32_t y) { return DrlgGridGetCell(&d->tCellFlagGrid, x, y); }

int32_t sFileBits(DRLG_OUTDOOR_STRUCT* d, int32_t x, int32_t y) {
    return static_cast<int32_t>((sCellFlags(d, x, y) & DRLG_CELL_FILE_MASK) >> DRLG_CELL_FILE_SHIFT);
}

// Looks down columns x and x + 1 for a cell of the second border style. Cells outside the grid are
// passed over, so a column beyond the edge counts as untouched.
bool sColumnsTouchType1(DRLG_OUTDOOR_STRUCT* d, int32_t x) {
    for (int32_t y = 0; y < d->tCellRect.nSizeTileY; ++y) {
        for (int32_t i = x; i <= x + 1; ++i) {
            if (DrlgGridContains(&d->tCellFlagGrid, i, y) && (sCellFlags(d, i, y) & DRLG_CELL_BORDER_TYPE1)) {
                return true;
            }
        }
    }
    return false;
}

/* The file a band cell takes from what it replaces. An id past the table
 * counts as a cell of no preset. */
int32_t sBandFile(DRLG_OUTDOOR_STRUCT* d, int32_t x, int32_t y, int32_t nSide) {
    if (!DrlgGridContains(&d->tCellFlagGrid, x, y)) {
        return 0;
    }
    const int32_t nId = static_cast<int32_t>(DrlgGridGetCell(&d->tPresetGrid, x, y));
    // Matters for the east column, where the table would give id 7 file 0. In the west column the
    // table already says 3.
    if (nId == 7 && sFileBits(d, x, y) == 3) {
        return 3;
    }
    // The same id can give different files on the two sides: id 5 gives 0 in the west column and 3
    // in the east.
    if (nId != 0 && nId <= 17) {
        return sgnBandFiles[nId][nSide];
    }
    // File 3 marks a band cell laid over open ground, which is what the crossing in
    // DrlgOutWildPlaceBand asks for.
    return (sCellFlags(d, x, y) & DRLG_CELL_BLANK) ? 0 : 3;
}

// Places nId once. One time in four it tries a second one, and otherwise a further draw gives
// preset 49 half the time, so 3 in 8 overall. The first draw is made before the first placement,
// and moving it would change the level.
void sPairOf(DRLG_LEVEL_STRUCT* l, int32_t nId) {
    const uint32_t r = RandomNext(&l->tSeed) & 3u;
    DrlgOutdoorPlacePresetNearRoad(l, nId, -1);
    if (r == 0) {
        DrlgOutdoorPlacePresetNearRoad(l, nId, -1);
    } else if (RandomNext(&l->tSeed) & 1u) {
        DrlgOutdoorPlacePresetNearRoad(l, 49, -1);
    }
}

// Places nId once and, one time in four, tries a second.
void sOneOrTwoOf(DRLG_LEVEL_STRUCT* l, int32_t nId) {
    const uint32_t r = RandomNext(&l->tSeed) & 3u;
    DrlgOutdoorPlacePresetNearRoad(l, nId, -1);
    if (r == 0) {
        DrlgOutdoorPlacePresetNearRoad(l, nId, -1);
    }
}

void sRandom(DRLG_LEVEL_STRUCT* l, int32_t nId) { DrlgOutdoorPlacePresetRandom(l, nId, -1, 0, 0xF); }
void sRoad(DRLG_LEVEL_STRUCT* l, int32_t nId) { DrlgOutdoorPlacePresetNearRoad(l, nId, -1); }
void sTail(DRLG_LEVEL_STRUCT* l) {
    sRandom(l, 29);
    sRandom(l, 30);
}

// Levels that get the full sequence of bands, landmarks and roads. DrlgOutWildGenerate handles 17
// and 39 apart.
bool sHasScript(int32_t eLevelId) { return eLevelId >= 2 && eLevelId <= 7; }

}  // namespace

extern "C" {

// Gives border type 1 to runs of outline edges that go north or east, from one right turn to
// another. A vertex's type belongs to the edge that leaves it. The outline must be a closed ring,
// because the walks here stop on coming round again, not on a null link.
void DrlgOutWildMarkOutline(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(ptDrlgLevel);
    DRLG_VERTEX_STRUCT* ptHead = d->ptOutline;
    if (!ptHead) {
        return;
    }
    // The links go one way, so the vertex before the head is found by walking the whole ring.
    DRLG_VERTEX_STRUCT* p = ptHead;
    while (p->ptNext != ptHead) {
        p = p->ptNext;
    }
    DRLG_VERTEX_STRUCT* v = ptHead;
    do {
        DRLG_VERTEX_STRUCT* n = v->ptNext;
        // With y growing southwards, a run starts where the outline goes north and turns east, or
        // goes west and turns north. Neither edge at the corner may be a span.
        const bool bStart = !(p->dwFlags & DRLG_VERTEX_FLAG_SPAN) && !(v->dwFlags & DRLG_VERTEX_FLAG_SPAN) &&
                            ((n->nX > v->nX && p->nY > v->nY) || (n->nY < v->nY && p->nX > v->nX));
        if (!bStart) {
            p = v;
            v = n;
            continue;
        }
        DRLG_VERTEX_STRUCT* ptEnd = nullptr;
        DRLG_VERTEX_STRUCT* w = v;
        bool bPassedHead = false;
        do {
            bPassedHead = bPassedHead || w == ptHead;
            DRLG_VERTEX_STRUCT* wn = w->ptNext;
            // An edge going south or west, or a span at either end of it, stops the run.
            if (w->nY < wn->nY || w->nX > wn->nX || (w->dwFlags & DRLG_VERTEX_FLAG_SPAN) ||
                (wn->dwFlags & DRLG_VERTEX_FLAG_SPAN)) {
                break;
            }
            const DRLG_VERTEX_STRUCT* wnn = wn->ptNext;
            // The edge leaving w is the last of a possible stretch if the outline turns right
            // after it, from east to south or from north to east. Later finds replace earlier
            // ones, so the longest stretch wins.
            if ((wn->nX > w->nX && wnn->nY > wn->nY) || (wn->nY < w->nY && wnn->nX > wn->nX)) {
                ptEnd = w;
            }
            w = wn;
        } while (w != v);
        if (ptEnd) {
            // Both v and ptEnd are marked. A run without a closing right turn leaves ptEnd null
            // and changes nothing.
            for (DRLG_VERTEX_STRUCT* t = v;; t = t->ptNext) {
                t->bType = 1;
                if (t == ptEnd) {
                    break;
                }
            }
            d->dwFlags |= DRLG_OUTDOOR_FLAG_TYPE1;
        }
        /* The outer walk goes on after the vertex that stopped the run, and
         * ends once a run has come past the head. */
        p = w;
        v = w->ptNext;
        if (bPassedHead) {
            break;
        }
    } while (v != ptHead);
}

// Returns 1 when neither column touches the second border style, so the band may be laid there.
int32_t DrlgOutWildTestBandColumns(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nX) {
    return sColumnsTouchType1(DrlgOutdoorGetData(ptDrlgLevel), nX) ? 0 : 1;
}

// Lays the band over the full height in columns nX and nX + 1, then tries to put one crossing into
// it.
void DrlgOutWildPlaceBand(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nX) {
    DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(ptDrlgLevel);
    const int32_t nCellsY = d->tCellRect.nSizeTileY;
    for (int32_t y = 0; y < nCellsY; ++y) {
        // The file is worked out from the cell's present contents before the call replaces them,
        // so the border piece underneath shapes the band piece.
        DrlgOutdoorPlacePreset(ptDrlgLevel, nX, y, 26, sBandFile(d, nX, y, 0), 0);
        DrlgOutdoorPlacePreset(ptDrlgLevel, nX + 1, y, 27, sBandFile(d, nX + 1, y, 1), 0);
    }
    const uint32_t dwFlags = d->dwFlags;
    // With neither flag the band stays without a crossing.
    if (!(dwFlags & (DRLG_OUTDOOR_FLAG_BAND_WEST | DRLG_OUTDOOR_FLAG_CROSSING))) {
        return;
    }
    // The top and bottom rows are left out of the search for a crossing.
    const int32_t nH = nCellsY - 2;
    if (nH <= 0) {
        return;
    }
    const bool bWest = (dwFlags & DRLG_OUTDOOR_FLAG_BAND_WEST) != 0;
    // The edge band starts its search at a random row, while the middle band goes from row 1 down
    // and makes no draw.
    const int32_t nOffset = bWest ? static_cast<int32_t>(RandomNumber(&ptDrlgLevel->tSeed, nH)) : 0;
    for (int32_t j = 0; j < nH; ++j) {
        // Wraps round within the inner rows. With 10 rows nH is 8, and an offset of 6 tries rows
        // 7, 8, 1, 2 and so on.
        const int32_t y = 1 + (j + nOffset) % nH;
        // A road reaches the edge band from the west, so the cell there must be free. The middle
        // band takes roads from both sides and needs the east cell free too.
        if (!DrlgOutdoorTestCellFree(ptDrlgLevel, nX - 1, y) ||
            (!bWest && !DrlgOutdoorTestCellFree(ptDrlgLevel, nX + 2, y))) {
            continue;
        }
        if (!DrlgGridContains(&d->tCellFlagGrid, nX + 1, y) || sFileBits(d, nX, y) != 3 ||
            sFileBits(d, nX + 1, y) != 3) {
            continue;
        }
        // File 1 marks the west half, which the road code looks for as a start in the edge band or
        // an end in the middle band. If no row fits, the band has no crossing and roads that would
        // have met in the middle use the average of their starts.
        DrlgOutdoorPlacePreset(ptDrlgLevel, nX, y, 28, 1, 0);
        DrlgOutdoorPlacePreset(ptDrlgLevel, nX + 1, y, 28, bWest ? 3 : 2, 0);
        return;
    }
}

// Turns edge piece 16 into 25 or 17 into 24, and both new pieces start a road in
// DrlgOutdoorBuildRoads. The landmark flag then keeps the later steps from placing another one.
// Returns 0 and changes nothing for other cells.
int32_t DrlgOutWildReplaceEdgePiece(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nCellX, int32_t nCellY) {
    DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(ptDrlgLevel);
    const uint32_t dwId = DrlgGridGetCell(&d->tPresetGrid, nCellX, nCellY);
    if (dwId != 16 && dwId != 17) {
        return 0;
    }
    DrlgOutdoorPlacePreset(ptDrlgLevel, nCellX, nCellY, dwId == 16 ? 25 : 24, -1, 0);
    d->dwFlags |= DRLG_OUTDOOR_FLAG_LANDMARK;
    return 1;
}

void DrlgOutWildPlaceSides(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(ptDrlgLevel);
    if (ptDrlgLevel->eLevelId == 39) {
        return;
    }
    const int32_t nCellsX = d->tCellRect.nSizeTileX, nCellsY = d->tCellRect.nSizeTileY;
    // The test comes first because the band would overwrite border pieces of the second style.
    if ((d->dwFlags & DRLG_OUTDOOR_FLAG_CROSSING) && !sColumnsTouchType1(d, nCellsX / 2 - 1)) {
        DrlgOutWildPlaceBand(ptDrlgLevel, nCellsX / 2 - 1);
    }
    if (d->dwFlags & DRLG_OUTDOOR_FLAG_CORNER_NW) {
        DrlgOutdoorPlacePreset(ptDrlgLevel, 0, 0, 3, 1, 0);
    }
    if (d->dwFlags & DRLG_OUTDOOR_FLAG_CORNER_NE) {
        DrlgOutdoorPlacePreset(ptDrlgLevel, nCellsX - 7, 0, 3, 2, 0);
    }
    if (d->dwFlags & DRLG_OUTDOOR_FLAG_SIDE_NW) {
        DrlgOutdoorPlacePreset(ptDrlgLevel, 0, 1, 2, 1, 0);
    }
    if (d->dwFlags & DRLG_OUTDOOR_FLAG_SIDE_SW) {
        DrlgOutdoorPlacePreset(ptDrlgLevel, 0, nCellsY - 6, 2, 1, 0);
    }
    // An edge piece or one of the fixed spots has already supplied the landmark.
    if (d->dwFlags & DRLG_OUTDOOR_FLAG_LANDMARK) {
        return;
    }
    int32_t bAdded;
    if (ptDrlgLevel->eLevelId == 2) {
        const DRLG_LEVEL_STRUCT* ptTown = DrlgGetLevel(ptDrlgLevel->ptDrlg, 1);
        // Level 2 gets its landmark as far from level 1 as a place can be found, and the others
        // get theirs at random. Presets 51 and 52 both start a road.
        bAdded = DrlgOutdoorPlacePresetFarthest(ptDrlgLevel, &ptTown->tCoords, 52, -1, 1, 0xF);
    } else {
        bAdded = DrlgOutdoorPlacePresetRandom(ptDrlgLevel, 51, -1, 1, 0xF);
    }
    if (!bAdded) {
        TovikAssertWarn("fAdded", sgszSourceFile, __LINE__);
    }
    // Set even after the warning, so a failed placement is not tried again.
    d->dwFlags |= DRLG_OUTDOOR_FLAG_LANDMARK;
}

// Runs after the roads are built, because many of these presets are placed near them. Earlier
// lines get the first choice of cells and of draws, so reordering them changes the level.
void DrlgOutWildPlaceFillers(DRLG_LEVEL_STRUCT* l) {
    switch (l->eLevelId) {
        case 2:
            sRoad(l, 46);
            sOneOrTwoOf(l, 47);
            sTail(l);
            break;
        case 3:
            sPairOf(l, 48);
            sRandom(l, 44);
            sTail(l);
            break;
        case 4:
            sRoad(l, 160);
            sRoad(l, 45);
            sRandom(l, 162);
            sPairOf(l, 47);
            sOneOrTwoOf(l, 42);
            sRandom(l, 31);
            break;
        case 5:
            sRandom(l, 161);
            sRandom(l, 41);
            sRandom(l, 40);
            sPairOf(l, 48);
            sOneOrTwoOf(l, 43);
            sTail(l);
            break;
        case 6:
            sRandom(l, 163);
            sRandom(l, 38);
            sRandom(l, 39);
            sPairOf(l, 47);
            sOneOrTwoOf(l, 42);
            sTail(l);
            break;
        case 7:
            sPairOf(l, 48);
            sOneOrTwoOf(l, 43);
            sRandom(l, 31);
            break;
        case 17:
            DrlgOutdoorPlacePreset(l, 1, 1, 108, -1, 0);
            break;
        case 39:
            sRandom(l, 50);
            sRandom(l, 46);
            sRandom(l, 31);
            sRandom(l, 38);
            sRandom(l, 39);
            sTail(l);
            break;
        default:
            break;
    }
}

void DrlgOutWildGenerate(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(ptDrlgLevel);
    const int32_t eLevelId = ptDrlgLevel->eLevelId;
    // These three levels keep the first border style along the whole outline.
    if (eLevelId != 2 && eLevelId != 3 && eLevelId != 17) {
        DrlgOutWildMarkOutline(ptDrlgLevel);
    }
    DrlgOutdoorMarkExits(ptDrlgLevel);
    DrlgOutdoorPlaceBorders(ptDrlgLevel);
    const int32_t nCellsX = d->tCellRect.nSizeTileX, nCellsY = d->tCellRect.nSizeTileY;
    if (sHasScript(eLevelId)) {
        DrlgOutdoorRunBorderSubs(ptDrlgLevel, 0, 4);
        if (d->dwFlags & (DRLG_OUTDOOR_FLAG_BAND_WEST | DRLG_OUTDOOR_FLAG_BAND_EAST)) {
            // Either edge flag asks for a band in the last two columns, but it is left out if they
            // touch the second border style.
            if (DrlgOutWildTestBandColumns(ptDrlgLevel, nCellsX - 2)) {
                DrlgOutWildPlaceBand(ptDrlgLevel, nCellsX - 2);
            }
        }
        if ((d->dwFlags & DRLG_OUTDOOR_FLAG_TYPE1) && !(d->dwFlags & DRLG_OUTDOOR_FLAG_LANDMARK)) {
            // One draw chooses between scanning by columns and by rows, and the first edge piece
            // found is replaced. That decides which end of the border gets the road.
            const bool bByColumn = (RandomNext(&ptDrlgLevel->tSeed) & 1u) != 0;
            bool bAdded = false;
            const int32_t nOuter = bByColumn ? nCellsX : nCellsY, nInner = bByColumn ? nCellsY : nCellsX;
            for (int32_t a = 0; a < nOuter && !bAdded; ++a) {
                for (int32_t b = 0; b < nInner && !bAdded; ++b) {
                    bAdded = bByColumn ? DrlgOutWildReplaceEdgePiece(ptDrlgLevel, a, b) != 0
                                       : DrlgOutWildReplaceEdgePiece(ptDrlgLevel, b, a) != 0;
                }
            }
            // The landmark flag is still clear here, so the steps below can supply one instead.
            if (!bAdded) {
                TovikAssertWarn("fAdded", sgszSourceFile, __LINE__);
            }
        }
        const uint32_t dwSides =
            DRLG_OUTDOOR_FLAG_BAND_WEST | DRLG_OUTDOOR_FLAG_BAND_EAST | DRLG_OUTDOOR_FLAG_CROSSING;
        if ((d->dwFlags & dwSides) && !(d->dwFlags & DRLG_OUTDOOR_FLAG_LANDMARK)) {
            int32_t nX = (d->dwFlags & DRLG_OUTDOOR_FLAG_CROSSING) ? nCellsX - 4 : nCellsX - 5;
            int32_t nY = nCellsY - 4;
            // The low bit picks the column and the high bit the row of one of four fixed spots. On
            // a 10 by 10 level without a crossing, 0 gives (5, 6), 1 gives (3, 6), 2 gives (5, 3)
            // and 3 gives (3, 3).
            const uint32_t r = RandomNext(&ptDrlgLevel->tSeed) & 3u;
            if (r & 1u) {
                nX = 3;
            }
            if (r >= 2) {
                nY = 3;
            }
            DrlgOutdoorPlacePreset(ptDrlgLevel, nX, nY, eLevelId == 2 ? 52 : 51, -1, 0);
            d->dwFlags |= DRLG_OUTDOOR_FLAG_LANDMARK;
        }
        DrlgOutdoorRunBorderSubs(ptDrlgLevel, 1, 4);
        DrlgOutdoorRunBorderSubs(ptDrlgLevel, 2, 4);
        DrlgOutWildPlaceSides(ptDrlgLevel);
        DrlgOutdoorRunBorderSubs(ptDrlgLevel, 3, 4);
        // Comes after the borders, bands and landmarks, because the search goes round cells with
        // presets and takes its starts from some of them. The fillers follow because they look for
        // the finished roads.
        DrlgOutdoorBuildRoads(ptDrlgLevel);
    }
    // This level runs the same four substitution types back to back, with no bands, landmark or
    // roads between them.
    if (eLevelId == 39) {
        for (int32_t t = 0; t <= 3; ++t) {
            DrlgOutdoorRunBorderSubs(ptDrlgLevel, t, 4);
        }
    }
    // Levels 2 and 7 run the full sequence too but get no waypoint cell.
    if (eLevelId >= 3 && eLevelId <= 6) {
        DrlgOutdoorMarkWaypointCell(ptDrlgLevel);
    }
    if (sHasScript(eLevelId)) {
        DrlgOutdoorMarkShrineCells(ptDrlgLevel, 5);
    }
    DrlgOutWildPlaceFillers(ptDrlgLevel);
}

}  // extern "C"
