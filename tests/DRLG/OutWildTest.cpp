/* The wilderness generator's parts on hand-made levels: the outline
 * stretch, the band with its files and crossing, the edge pieces, the side
 * pieces and landmark, the fillers' draws. */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgOutdoor.h"
#include "OutGrid.h"
#include "RANDOM/Random.h"

namespace {

using quorltest::OutGrid;
using quorltest::SameSeed;

// Writes only the id into the preset grid. The flag word of the cell is a separate grid, so a test
// that needs DRLG_CELL_PRESET or a file number there sets it itself.
void sSetPreset(OutGrid& w, int32_t x, int32_t y, uint32_t dwId) {
    DrlgGridSetCell(&w.D()->tPresetGrid, x, y, dwId, DRLG_GRID_OP_SET);
}
// The file number lies in the flag word from bit 16 up, so flags of 0x30000 read back as file 3.
uint32_t sFile(OutGrid& w, int32_t x, int32_t y) { return (w.Flags(x, y) & DRLG_CELL_FILE_MASK) >> 16; }

// Steps a replay copy of the seed past draws whose values do not matter, so that it can be
// compared with the seed the generator left behind.
void sAdvance(SEED_STRUCT* ptSeed, int32_t nDraws) {
    for (int32_t i = 0; i < nDraws; ++i) {
        RandomNext(ptSeed);
    }
}

// The outline is a closed ring with no null end. The walk therefore tests after each step and
// stops on coming back to the head; it needs at least one vertex.
std::vector<int> sTypes(OutGrid& w) {
    std::vector<int> v;
    const DRLG_VERTEX_STRUCT* p = w.D()->ptOutline;
    do {
        v.push_back(p->bType);
        p = p->ptNext;
    } while (p != w.D()->ptOutline);
    return v;
}

// A vertex's type describes the edge that leaves it: types 1, 1, 0, 0 mean that the west and north
// edges are in the run and the east and south edges are not.
TEST(OutWildOutline, TheRunGoesNorthAndEastFromAFreeCornerAndStopsAtASpan) {
    struct Case {
        const char* szName;
        uint32_t dwSpanAt; /* bit i: vertex i starts a neighbour's span */
        std::vector<int> vTypes;
        // Whether the level gets DRLG_OUTDOOR_FLAG_TYPE1. One marked edge is enough: the run that
        // is cut at the north-east corner still sets it.
        bool bStretch;
    };
    /* The ring of a 10 x 10 grid: (0, 9) up to (0, 0), east to (9, 0), down
     * to (9, 9). */
    const Case aCases[] = {
        {"plain", 0x0, {1, 1, 0, 0}, true},
        {"a span at the north-east corner cuts the run after the west edge", 0x4, {1, 0, 0, 0}, true},
        {"a span at the north-west corner: the run has no turn", 0x2, {0, 0, 0, 0}, false},
        {"a span at the start", 0x1, {0, 0, 0, 0}, false},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szName);
        OutGrid w(10, 10, 4);
        // Bit i goes to the third value of vertex i: 0x4 marks (9, 0), where the north edge would
        // end, so only the west edge keeps type 1.
        w.SetOutline({{0, 9, c.dwSpanAt & 0x1 ? 1u : 0u, 0},
                      {0, 0, c.dwSpanAt & 0x2 ? 1u : 0u, 0},
                      {9, 0, c.dwSpanAt & 0x4 ? 1u : 0u, 0},
                      {9, 9, c.dwSpanAt & 0x8 ? 1u : 0u, 0}});
        DrlgOutWildMarkOutline(&w.tLevel);
        EXPECT_EQ(sTypes(w), c.vTypes);
        EXPECT_EQ((w.D()->dwFlags & DRLG_OUTDOOR_FLAG_TYPE1) != 0, c.bStretch);
    }
}

// A band at x covers columns x and x + 1. The one marked cell, in column 7 and the last row,
// refuses x = 6 by its east column and x = 7 by its west one, while x = 5 covers columns 5 and 6
// and passes.
TEST(OutWildBand, ColumnsTouchingATypeOneBorderRefuseTheBand) {
    OutGrid w(8, 6);
    EXPECT_EQ(DrlgOutWildTestBandColumns(&w.tLevel, 6), 1);
    w.Flags(7, 5) = DRLG_CELL_BORDER | DRLG_CELL_BORDER_TYPE1;
    EXPECT_EQ(DrlgOutWildTestBandColumns(&w.tLevel, 6), 0);
    EXPECT_EQ(DrlgOutWildTestBandColumns(&w.tLevel, 5), 1);
    EXPECT_EQ(DrlgOutWildTestBandColumns(&w.tLevel, 7), 0) << "x + 1 past the grid is not read";
}

// The band overwrites the ids with 26 and 27, so what stood there before shows only in the file
// number. Each table row is one grid row, and this lets a single call check twelve replaced cells.
TEST(OutWildBand, EachBandCellTakesItsFileFromWhatItReplaces) {
    OutGrid w(6, 6);
    /* Row by row, the west and east cells of the band at x = 4. */
    struct Row {
        uint32_t dwWestId, dwWestFlags, dwEastId, dwEastFlags;
        uint32_t dwWestFile, dwEastFile;
    };
    const Row aRows[] = {
        {7, 0x30000u | DRLG_CELL_PRESET, 7, 0x10000u | DRLG_CELL_PRESET, 3, 0}, /* 7 keeps file 3, else the table */
        {12, DRLG_CELL_PRESET, 5, DRLG_CELL_PRESET, 2, 3},
        {0, 0, 0, DRLG_CELL_BLANK, 3, 0},                                     /* plain 3, blank 0 */
        {14, DRLG_CELL_PRESET, 13, DRLG_CELL_PRESET, 3, 3},
        {40, DRLG_CELL_PRESET, 40, DRLG_CELL_PRESET | DRLG_CELL_BLANK, 3, 0}, /* past the table: as id 0 */
        {4, DRLG_CELL_PRESET, 17, DRLG_CELL_PRESET, 2, 0},
    };
    // Id and flags are both set up, since the result depends on both: id 7 gives file 3 when its
    // flags held file 3, but file 0 when they held file 1.
    for (int32_t y = 0; y < 6; ++y) {
        sSetPreset(w, 4, y, aRows[y].dwWestId);
        w.Flags(4, y) = aRows[y].dwWestFlags;
        sSetPreset(w, 5, y, aRows[y].dwEastId);
        w.Flags(5, y) = aRows[y].dwEastFlags;
    }
    const SEED_STRUCT tBefore = w.tLevel.tSeed;
    DrlgOutWildPlaceBand(&w.tLevel, 4);
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tBefore)) << "explicit files and no crossing: no draw";
    for (int32_t y = 0; y < 6; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(w.Preset(4, y), 26u);
        EXPECT_EQ(w.Preset(5, y), 27u);
        EXPECT_EQ(sFile(w, 4, y), aRows[y].dwWestFile);
        EXPECT_EQ(sFile(w, 5, y), aRows[y].dwEastFile);
    }
}

// A crossing puts id 28 in both columns of one row. With 0x10 the search begins at row 1 and needs
// a free cell on both sides; with 0x4 it begins at a drawn row and the east side is not looked at.
TEST(OutWildBand, TheCrossingWithAndWithoutADrawnStart) {
    struct Case {
        const char* szName;
        uint32_t dwFlags;
        int32_t nX;
        bool bEastBlocked; /* the column east of the band is occupied from row 1 to row 2 */
        int32_t nDraws;
        int32_t nRow; /* -1: drawn start; -2: none */
        // The file of the crossing's east cell, which differs by flag: 2 with 0x10, 3 with 0x4. It
        // is not read when no crossing is expected.
        uint32_t dwEastFile;
    };
    const Case aCases[] = {
        {"0x10: from row 1, both sides free", DRLG_OUTDOOR_FLAG_CROSSING, 2, true, 0, 3, 2},
        {"0x10, nothing in the way", DRLG_OUTDOOR_FLAG_CROSSING, 2, false, 0, 1, 2},
        {"0x4: a drawn row, only the west side", DRLG_OUTDOOR_FLAG_BAND_WEST, 2, true, 1, -1, 3},
        {"0x10 at the east edge: outside the grid is not free", DRLG_OUTDOOR_FLAG_CROSSING, 4, false, 0, -2, 0},
        {"neither: no crossing", DRLG_OUTDOOR_FLAG_BAND_EAST, 2, false, 0, -2, 0},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szName);
        OutGrid w(6, 6);
        w.D()->dwFlags = c.dwFlags;
        if (c.bEastBlocked) {
            // The band covers nX and nX + 1, so nX + 2 is the column next to it. With nX = 2,
            // cells (4, 1) and (4, 2) are occupied and the first row free on both sides is 3.
            w.Flags(c.nX + 2, 1) = w.Flags(c.nX + 2, 2) = DRLG_CELL_ROAD;
        }
        SEED_STRUCT tReplay = w.tLevel.tSeed;
        DrlgOutWildPlaceBand(&w.tLevel, c.nX);
        int32_t nRow = c.nRow;
        if (nRow == -1) {
            // Nothing blocks the west side, so the drawn start is itself the crossing's row. The
            // draw advances the replay seed here, which is why nDraws is not applied as well.
            nRow = 1 + static_cast<int32_t>(RandomNumber(&tReplay, 4));
        } else {
            sAdvance(&tReplay, c.nDraws);
        }
        EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
        for (int32_t y = 0; y < 6; ++y) {
            SCOPED_TRACE(y);
            // A row of -2 equals no y, so the cases without a crossing check all six rows as plain
            // band.
            const bool bCrossing = y == nRow;
            EXPECT_EQ(w.Preset(c.nX, y), bCrossing ? 28u : 26u);
            EXPECT_EQ(w.Preset(c.nX + 1, y), bCrossing ? 28u : 27u);
            EXPECT_EQ(sFile(w, c.nX, y), bCrossing ? 1u : 3u);
            EXPECT_EQ(sFile(w, c.nX + 1, y), bCrossing ? c.dwEastFile : 3u);
        }
    }
}

TEST(OutWildEdges, StraightEdgesOfTheSecondStyleBecomeRoadEnds) {
    OutGrid w(6, 6);
    sSetPreset(w, 1, 0, 16);
    sSetPreset(w, 5, 2, 17);
    sSetPreset(w, 0, 2, 5);
    // The refused calls, an id that is not replaced and an empty cell, come before the successful
    // ones: the landmark flag can be seen to stay clear only until the first replacement sets it.
    EXPECT_EQ(DrlgOutWildReplaceEdgePiece(&w.tLevel, 0, 2), 0);
    EXPECT_EQ(DrlgOutWildReplaceEdgePiece(&w.tLevel, 3, 3), 0);
    EXPECT_EQ(w.D()->dwFlags & DRLG_OUTDOOR_FLAG_LANDMARK, 0u);
    EXPECT_EQ(DrlgOutWildReplaceEdgePiece(&w.tLevel, 1, 0), 1);
    EXPECT_EQ(w.Preset(1, 0), 25u);
    EXPECT_EQ(w.D()->dwFlags & DRLG_OUTDOOR_FLAG_LANDMARK, DRLG_OUTDOOR_FLAG_LANDMARK);
    // The landmark flag is already set by now, and the piece is still replaced: the function does
    // not stop at one road end per level.
    EXPECT_EQ(DrlgOutWildReplaceEdgePiece(&w.tLevel, 5, 2), 1);
    EXPECT_EQ(w.Preset(5, 2), 24u);
}

TEST(OutWildSides, TheFixedPiecesFollowTheirFlags) {
    struct Case {
        uint32_t dwFlag;
        int32_t x, y;
        uint32_t dwPreset, dwFile;
    };
    const Case aCases[] = {{DRLG_OUTDOOR_FLAG_CORNER_NW, 0, 0, 3, 1},
                           {DRLG_OUTDOOR_FLAG_CORNER_NE, 3, 0, 3, 2},
                           {DRLG_OUTDOOR_FLAG_SIDE_NW, 0, 1, 2, 1},
                           {DRLG_OUTDOOR_FLAG_SIDE_SW, 0, 4, 2, 1}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.dwFlag);
        OutGrid w(10, 10, 4);
        // With the landmark flag set beforehand no random landmark is placed. It would draw from
        // the seed and add a second piece, and both checks below would fail.
        w.D()->dwFlags = c.dwFlag | DRLG_OUTDOOR_FLAG_LANDMARK;
        const SEED_STRUCT tBefore = w.tLevel.tSeed;
        DrlgOutWildPlaceSides(&w.tLevel);
        EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tBefore));
        int32_t nPlaced = 0;
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 10; ++x) {
                // A comparison adds 1 for each cell that holds an id. The total of 1 shows that
                // the flag placed its own piece and nothing else.
                nPlaced += w.Preset(x, y) != 0;
            }
        }
        EXPECT_EQ(nPlaced, 1);
        EXPECT_EQ(w.Preset(c.x, c.y), c.dwPreset);
        EXPECT_EQ(sFile(w, c.x, c.y), c.dwFile);
    }
}

TEST(OutWildSides, WithoutItsLandmarkALevelPlacesOneAtRandom) {
    OutGrid w(10, 10, 4);
    SEED_STRUCT tReplay = w.tLevel.tSeed;
    DrlgOutWildPlaceSides(&w.tLevel);
    // The interior is the grid without its outer ring, 8 x 8 = 64 cells, at two draws a cell; with
    // the one for the start that makes 129.
    sAdvance(&tReplay, 2 * 64 + 1); /* the shuffled interior, then the rotation's start */
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
    EXPECT_EQ(w.D()->dwFlags & DRLG_OUTDOOR_FLAG_LANDMARK, DRLG_OUTDOOR_FLAG_LANDMARK);
    int32_t nLandmarks = 0;
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            if (w.Preset(x, y) == 51) {
                ++nLandmarks;
                // The landmark is 2 x 2 and its id stands in its north-west cell. At 7 it reaches
                // to 8, which leaves the outer ring at 0 and 9 free.
                EXPECT_TRUE(x >= 1 && y >= 1 && x <= 7 && y <= 7) << "margin 1 on every side";
            }
        }
    }
    EXPECT_EQ(nLandmarks, 1);
}

TEST(OutWildSides, ALandmarkThatFindsNoPlaceIsReported) {
    OutGrid w(3, 3, 5); /* one interior cell: no room for a 2 x 2 landmark */
    // The capture has to exist before the call whose report it is to collect.
    quorltest::ReportCapture tReports;
    DrlgOutWildPlaceSides(&w.tLevel);
    const std::vector<quorltest::Report> v = tReports.OfKind(TOVIK_REPORT_ASSERT_WARN);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].sText, "fAdded");
    EXPECT_EQ(v[0].sFile, "DRLG\\OutWild");
    // The flag is set even though nothing was placed, so it does not prove that a landmark stands
    // on the level.
    EXPECT_EQ(w.D()->dwFlags & DRLG_OUTDOOR_FLAG_LANDMARK, DRLG_OUTDOOR_FLAG_LANDMARK);
}

/* On a level without an interior the placements draw nothing, so the
 * fillers' draws are the macros' own. */
TEST(OutWildFillers, APairOfDrawsForItsExtraOnlyWhenItPlacedOneOnce) {
    // Both outcomes of the first draw have to turn up, or the test would prove only one path. The
    // loop ends as soon as it has seen both.
    bool bSeenZero = false, bSeenOther = false;
    for (uint32_t dwSeed = 1; dwSeed < 64 && !(bSeenZero && bSeenOther); ++dwSeed) {
        OutGrid w(2, 2, 7); /* pair of 48; one or two of 43; random 31 */
        RandomInitSeed(&w.tLevel.tSeed, dwSeed);
        SEED_STRUCT tReplay = w.tLevel.tSeed;
        DrlgOutWildPlaceFillers(&w.tLevel);
        // The low two bits choose the path: 0 skips the draw for the extra, for two draws in all,
        // and 1 to 3 take it, for three.
        const uint32_t r = RandomNext(&tReplay) & 3u;
        if (r != 0) {
            RandomNext(&tReplay); /* 49 or not */
        }
        RandomNext(&tReplay); /* one or two of */
        EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay)) << dwSeed;
        (r == 0 ? bSeenZero : bSeenOther) = true;
    }
    EXPECT_TRUE(bSeenZero && bSeenOther);
}

TEST(OutWildFillers, EachLevelDrawsItsMacros) {
    struct Case {
        int32_t eLevelId, nMinDraws, nMaxDraws;
    };
    /* pair of: 1 or 2 draws, one or two of: 1, random and road: none */
    const Case aCases[] = {{2, 1, 1}, {3, 1, 2}, {4, 2, 3}, {5, 2, 3}, {6, 2, 3}, {39, 0, 0}, {8, 0, 0}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.eLevelId);
        OutGrid w(2, 2, c.eLevelId);
        SEED_STRUCT tReplay = w.tLevel.tSeed;
        DrlgOutWildPlaceFillers(&w.tLevel);
        int32_t n = 0;
        // Counts the draws by stepping the old seed until it matches the new one. The bound ends
        // the loop if they never meet: n is then nMaxDraws + 1, and the upper check fails.
        while (!SameSeed(w.tLevel.tSeed, tReplay) && n <= c.nMaxDraws) {
            RandomNext(&tReplay);
            ++n;
        }
        EXPECT_GE(n, c.nMinDraws);
        EXPECT_LE(n, c.nMaxDraws);
    }
}

TEST(OutWildFillers, Level17PlacesItsWallsAtOneOne) {
    OutGrid w(10, 10, 17);
    DrlgOutWildPlaceFillers(&w.tLevel);
    EXPECT_EQ(w.Preset(1, 1), 108u);
    EXPECT_EQ(w.Flags(2, 2) & DRLG_CELL_PRESET, DRLG_CELL_PRESET);
}

}  // namespace

namespace {

using quorltest::OutGrid;

// Builds the ring without any neighbour's span, from the last row of the west edge: on a 10 x 10
// grid (0, 9), (0, 0), (9, 0), (9, 9). The outline run can then start at the head and is not cut.
void sRing(OutGrid& w) {
    const int32_t X = w.D()->tCellRect.nSizeTileX - 1, Y = w.D()->tCellRect.nSizeTileY - 1;
    w.SetOutline({{0, Y, 0, 0}, {0, 0, 0, 0}, {X, 0, 0, 0}, {X, Y, 0, 0}});
}

TEST(OutWildGenerate, OnlyLevelsOtherThan2_3And17GetTheOutlineStretch) {
    for (int32_t eLevelId : {2, 3, 17, 4, 5, 6, 7, 39, 8}) {
        SCOPED_TRACE(eLevelId);
        OutGrid w(10, 10, eLevelId);
        sRing(w);
        w.D()->dwFlags = DRLG_OUTDOOR_FLAG_LANDMARK; /* level 2 would look for the town */
        DrlgOutWildGenerate(&w.tLevel);
        const bool bStretch = eLevelId != 2 && eLevelId != 3 && eLevelId != 17;
        EXPECT_EQ((w.D()->dwFlags & DRLG_OUTDOOR_FLAG_TYPE1) != 0, bStretch);
        // The head's edge is the west one, the first that the run marks, so its type alone tells
        // whether the outline step ran.
        EXPECT_EQ(w.D()->ptOutline->bType, bStretch ? 1 : 0);
    }
}

/* The side landmark stands at one of four cells, which 0x10 moves one
 * column east; across seeds the draw reaches each. */
TEST(OutWildGenerate, TheSideLandmarksCellByItsDrawAndTheCrossingFlag) {
    for (uint32_t dwFlag : {DRLG_OUTDOOR_FLAG_CROSSING, DRLG_OUTDOOR_FLAG_BAND_EAST}) {
        SCOPED_TRACE(dwFlag);
        // Only the two eastern cells depend on the flag, at column 6 with 0x10 and 5 without; the
        // western ones stay at column 3.
        const int32_t nEast = dwFlag == DRLG_OUTDOOR_FLAG_CROSSING ? 6 : 5;
        std::set<std::pair<int32_t, int32_t>> tSeen;
        for (uint32_t dwSeed = 1; dwSeed <= 40; ++dwSeed) {
            OutGrid w(10, 10, 3); /* level 3: no stretch, so no road end takes the landmark's place */
            RandomInitSeed(&w.tLevel.tSeed, dwSeed);
            sRing(w);
            // The plain assignment also leaves the landmark flag clear, so the generator still has
            // a landmark to place.
            w.D()->dwFlags = dwFlag;
            DrlgOutWildGenerate(&w.tLevel);
            int32_t nFound = 0;
            for (int32_t y = 0; y < 10; ++y) {
                for (int32_t x = 0; x < 10; ++x) {
                    if (w.Preset(x, y) == 51) {
                        ++nFound;
                        tSeen.insert({x, y});
                    }
                }
            }
            EXPECT_EQ(nFound, 1);
        }
        // Comparing whole sets checks two things: each of the four cells was reached within 40
        // seeds, and no landmark stood anywhere else.
        EXPECT_EQ(tSeen, (std::set<std::pair<int32_t, int32_t>>{{3, 3}, {nEast, 3}, {3, 6}, {nEast, 6}}));
    }
}

}  // namespace
