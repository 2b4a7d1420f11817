/* The jungle and fourth-act generators on hand-made levels with the jungle
 * ids set by the test: the two-entry rows, side pieces and their file
 * orders, yard walls and the order their rotations open in, the scattered
 * ranges, level 108's arrangement, the entrance piece and the counted sets. */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgOutdoor.h"
#include "OutGrid.h"
#include "RANDOM/Random.h"

namespace {

using quorltest::OutGrid;
using quorltest::SameSeed;

// The file number sits in the flags from bit 16 up; the shift turns it into a plain index that can
// be compared with an entry of kOrders.
uint32_t sFile(OutGrid& w, int32_t x, int32_t y) { return (w.Flags(x, y) & DRLG_CELL_FILE_MASK) >> 16; }

// Draws the outline along the outermost cells. X and Y are the last cell indexes, not the sizes:
// on 15 x 15 cells the corners are (0, 14), (0, 0), (14, 0) and (14, 14).
void sRectangle(OutGrid& w) {
    const int32_t X = w.D()->tCellRect.nSizeTileX - 1, Y = w.D()->tCellRect.nSizeTileY - 1;
    w.SetOutline({{0, Y, 0, 0}, {0, 0, 0, 0}, {X, 0, 0, 0}, {X, Y, 0, 0}});
}

// Counts pieces by preset id. Cells with id 0 are skipped, among them the second cell of a wide
// wall piece, which carries just the preset flag, so such a piece counts once. An empty map means
// nothing was placed.
std::map<uint32_t, int32_t> sCounts(OutGrid& w) {
    std::map<uint32_t, int32_t> m;
    for (int32_t y = 0; y < w.D()->tCellRect.nSizeTileY; ++y) {
        for (int32_t x = 0; x < w.D()->tCellRect.nSizeTileX; ++x) {
            if (w.Preset(x, y)) {
                ++m[w.Preset(x, y)];
            }
        }
    }
    return m;
}

/* The jungle's columns and rows come from level 76's size. */
struct Jungle {
    // One jungle entry spans 32 tiles, that is 4 cells of 8 tiles, hence the grids of 4 * C by 4 *
    // R cells below. The initialisers read the level table, so EnsureDataTables has to run before
    // a Jungle is made.
    int32_t C = DataTablesGetLevelDef(76)->nSizeX / 32;
    int32_t R = DataTablesGetLevelDef(76)->nSizeY / 32;
};

// The row is the number drawn, the column the side piece's turn. The six rows are all the orders
// of three files; a draw from 2 reaches just the first two, where file 2 stays last and files 0
// and 1 change places.
constexpr int32_t kOrders[6][3] = {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

// The expected file is 1 when the neighbouring entry is 0 and 0 when it holds 531. Level 76 is
// checked in its last row, with the last entry of the list as neighbour, level 78 in its first
// row, with entry 1.
TEST(OutJungPieces, TheTwoEntryRowsTakeTheirFileFromTheNeighbouringEntry) {
    quorltest::EnsureDataTables();
    const Jungle j;
    struct Case {
        int32_t eLevelId;
        bool bNeighbourEmpty;
        uint32_t dwId, dwFile;
        int32_t nRow;
    };
    const Case aCases[] = {{76, true, 573, 1, j.R - 1}, {76, false, 573, 0, j.R - 1},
                           {78, true, 574, 1, 0},       {78, false, 574, 0, 0}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(std::to_string(c.eLevelId) + (c.bNeighbourEmpty ? " empty" : " full"));
        OutGrid w(4 * j.C, 4 * j.R, c.eLevelId, 21);
        std::vector<int32_t> vDefs(static_cast<size_t>(j.C * j.R), 530);
        vDefs[c.eLevelId == 76 ? vDefs.size() - 1 : 1] = c.bNeighbourEmpty ? 0 : 531;
        w.tLevel.pnJungleDefs = vDefs.data();
        w.tLevel.nJungleSpecials = 0;
        DrlgOutJungPlacePieces(&w.tLevel);
        // vDefs is declared after w and so destroyed before it. Taking the pointer back keeps a
        // dangling one out of the level when the OutGrid destructor frees it.
        w.tLevel.pnJungleDefs = nullptr;
        EXPECT_EQ(w.Preset(0, 4 * c.nRow), c.dwId);
        EXPECT_EQ(sFile(w, 0, 4 * c.nRow), c.dwFile);
        EXPECT_EQ(w.Flags(7, 4 * c.nRow + 3) & DRLG_CELL_PRESET, DRLG_CELL_PRESET) << "8 x 4 cells";
    }
}

// On level 77 a side piece is placed under its id plus 10, so 575 becomes 585, while the path
// piece 540 stays as it is. One draw from the level's seed settles the files of all three side
// pieces.
TEST(OutJungPieces, SidePiecesTakeTheDrawnFileOrderAndTheLevelsOffset) {
    quorltest::EnsureDataTables();
    const Jungle j;
    for (int32_t nSpecials : {3, 2}) {
        for (uint32_t dwSeed = 1; dwSeed <= 6; ++dwSeed) {
            SCOPED_TRACE(std::to_string(nSpecials) + " specials, seed " + std::to_string(dwSeed));
            OutGrid w(4 * j.C, 4 * j.R, 77, 21);
            RandomInitSeed(&w.tLevel.tSeed, dwSeed);
            std::vector<int32_t> vDefs(static_cast<size_t>(j.C * j.R), 0);
            vDefs[0] = 575;
            vDefs[1] = 540;
            vDefs[2] = 580;
            vDefs[3] = 584;
            w.tLevel.pnJungleDefs = vDefs.data();
            w.tLevel.nJungleSpecials = nSpecials;
            // The copy has to be taken before the generator moves the seed on; drawing from it
            // then gives the same number r that the generator drew.
            SEED_STRUCT tReplay = w.tLevel.tSeed;
            const int32_t r = static_cast<int32_t>(RandomNumber(&tReplay, nSpecials == 3 ? 6 : 2));
            DrlgOutJungPlacePieces(&w.tLevel);
            w.tLevel.pnJungleDefs = nullptr;
            // Entry 1 is the path piece and uses up no turn. With r = 3 the order is {1, 2, 0}:
            // entry 0 takes file 1, entry 2 file 2 and entry 3 file 0.
            const int32_t anSide[3] = {0, 2, 3};
            for (int32_t n = 0; n < 3; ++n) {
                const int32_t k = anSide[n];
                const int32_t x = 4 * (k % j.C), y = 4 * (k / j.C);
                EXPECT_EQ(w.Preset(x, y), static_cast<uint32_t>(vDefs[static_cast<size_t>(k)] + 10));
                EXPECT_EQ(sFile(w, x, y), static_cast<uint32_t>(kOrders[r][n])) << n;
            }
            EXPECT_EQ(w.Preset(4 * (1 % j.C), 4 * (1 / j.C)), 540u) << "a path piece keeps its id";
        }
    }
}

// An order has three files for these four side pieces. With r = 3, entries 0 to 2 take files 1, 2
// and 0, and entry 3 gets file 0 again, with a single warning.
TEST(OutJungPieces, AFourthSidePieceWarnsAndTakesTheLastFileOfTheOrder) {
    quorltest::EnsureDataTables();
    const Jungle j;
    OutGrid w(4 * j.C, 4 * j.R, 76, 21);
    std::vector<int32_t> vDefs(static_cast<size_t>(j.C * j.R), 0);
    for (int32_t k = 0; k < 4; ++k) {
        vDefs[static_cast<size_t>(k)] = 575 + k;
    }
    w.tLevel.pnJungleDefs = vDefs.data();
    w.tLevel.nJungleSpecials = 3;
    SEED_STRUCT tReplay = w.tLevel.tSeed;
    const int32_t r = static_cast<int32_t>(RandomNumber(&tReplay, 6));
    quorltest::ReportCapture tReports;
    DrlgOutJungPlacePieces(&w.tLevel);
    w.tLevel.pnJungleDefs = nullptr;
    const std::vector<quorltest::Report> v = tReports.OfKind(TOVIK_REPORT_ASSERT_WARN);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].sText, "nFileIndex < 3");
    EXPECT_EQ(sFile(w, 4 * (3 % j.C), 4 * (3 / j.C)), static_cast<uint32_t>(kOrders[r][2]));
}

TEST(OutJungPieces, WithoutJungleIdsTheDrawStillHappensAndNothingIsPlaced) {
    OutGrid w(8, 8, 76, 21);
    w.tLevel.nJungleSpecials = 3;
    SEED_STRUCT tReplay = w.tLevel.tSeed;
    quorltest::ReportCapture tReports;
    DrlgOutJungPlacePieces(&w.tLevel);
    // The replay makes one draw from 6. Equal seeds afterwards show that the generator drew just
    // as much before it gave up on the null id list.
    RandomNumber(&tReplay, 6);
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
    const std::vector<quorltest::Report> v = tReports.OfKind(TOVIK_REPORT_ASSERT_WARN);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].sText, "ptDrlgLevel->pnJungleDefs");
    EXPECT_EQ(v[0].sFile, "DRLG\\OutJung");
    EXPECT_TRUE(sCounts(w).empty());
}

/* The opening order of the wall presets' rotations: the list is newest
 * first. */
std::vector<int32_t> sOpenings(OutGrid& w) {
    std::vector<int32_t> v;
    for (const DRLG_FILE_ROTATION_STRUCT* p = w.tLevel.ptFileRotations; p; p = p->ptNext) {
        // Inserting at the front reverses the list, so the result reads oldest first: 606, 605,
        // 613 in the list comes back as 613, 605, 606.
        v.insert(v.begin(), p->nPresetId);
    }
    return v;
}

// The outdoor bit moves special pieces between the ends of a row: on level 79, 613 stands at x = 1
// with the bit set and at x = 6 without. The opening order changes with it, 613 coming before 605
// in the first case and after it in the second.
TEST(OutJungWalls, EachYardsWallsAndTheOrderTheirRotationsOpen) {
    struct Case {
        int32_t eLevelId;
        uint32_t dwBit;
        std::vector<std::pair<int32_t, int32_t>> vSpecials; /* x in the top row, x in the bottom row (-1: none) */
        std::vector<int32_t> vOpenings;
    };
    /* 8 x 8 cells: W = 7, mid = 3. */
    const Case aCases[] = {
        {79, 1, {{613, 1}, {614, 3}}, {613, 605, 606, 614, 607, 608, 610, 609, 612, 611}},
        {79, 0, {{613, 6}, {614, 3}}, {605, 613, 606, 614, 607, 608, 610, 609, 612, 611}},
        {80, 1, {{627, 6}, {628, 1}}, {619, 628, 620, 627, 621, 622, 624, 623, 626, 625}},
        {80, 0, {{627, 1}, {628, 6}}, {627, 620, 619, 628, 621, 622, 624, 623, 626, 625}},
        {81, 1, {{644, 3}, {645, 6}}, {636, 644, 637, 645, 638, 639, 641, 640, 643, 642}},
        {81, 0, {{644, 3}, {645, 1}}, {636, 644, 645, 637, 638, 639, 641, 640, 643, 642}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(std::to_string(c.eLevelId) + " bit " + std::to_string(c.dwBit));
        OutGrid w(8, 8, c.eLevelId, 22);
        w.tDrlg.dwOutdoorBit = c.dwBit;
        DrlgOutJungPlaceWalls(&w.tLevel);
        EXPECT_EQ(w.Preset(c.vSpecials[0].second, 0), static_cast<uint32_t>(c.vSpecials[0].first));
        EXPECT_EQ(w.Preset(c.vSpecials[1].second, 7), static_cast<uint32_t>(c.vSpecials[1].first));
        EXPECT_EQ(sOpenings(w), c.vOpenings);
        // Levels 79 and 81 have a special two cells wide at x = 3: 614 in the bottom row of 79,
        // 644 in the top row of 81. Level 80 has its specials at 1 and 6, so there is no such cell
        // to check.
        if (c.eLevelId != 80) {
            const int32_t nWideRow = c.eLevelId == 79 ? 7 : 0;
            EXPECT_EQ(w.Preset(4, nWideRow), 0u) << "the wide piece covers mid + 1";
            EXPECT_EQ(w.Flags(4, nWideRow) & DRLG_CELL_PRESET, DRLG_CELL_PRESET);
        }
        for (int32_t y = 1; y < 7; ++y) {
            EXPECT_NE(w.Preset(0, y), 0u);
            EXPECT_NE(w.Preset(7, y), 0u);
        }
    }
}

TEST(OutJungRange, AMaximumStopsThePlacementsAndEveryPositionDrawsItsId) {
    {
        OutGrid w(6, 6, 79, 22);
        DrlgOutJungScatterRange(&w.tLevel, 618, 618, 4);
        EXPECT_EQ(sCounts(w)[618], 4);
        bool bRoomForMore = false;
        for (int32_t y = 0; y < 6; ++y) {
            for (int32_t x = 0; x < 6; ++x) {
                // Without a cell that still accepts 618, a count of 4 could just mean a full grid
                // and would say nothing about the maximum.
                bRoomForMore = bRoomForMore || DrlgOutdoorTestPreset(&w.tLevel, x, y, 618, 0, 0xF);
            }
        }
        EXPECT_TRUE(bRoomForMore) << "the fourth stopped it, not the grid";
    }
    {
        OutGrid w(6, 6, 79, 22);
        for (int32_t y = 0; y < 6; ++y) {
            for (int32_t x = 0; x < 6; ++x) {
                // Blank cells everywhere make each position refuse its piece, so the run depends
                // on its draws alone.
                w.Flags(x, y) = DRLG_CELL_BLANK;
            }
        }
        SEED_STRUCT tReplay = w.tLevel.tSeed;
        // A maximum of 0 sets no limit, so all 36 positions are visited. The replay expects two
        // draws per cell for the shuffle, 72 in all, then 36 draws from the four ids 615 to 618.
        DrlgOutJungScatterRange(&w.tLevel, 615, 618, 0);
        for (int32_t i = 0; i < 2 * 36; ++i) {
            RandomNext(&tReplay); /* the whole grid shuffled */
        }
        for (int32_t i = 0; i < 36; ++i) {
            RandomNumber(&tReplay, 4); /* an id for every position, none placed */
        }
        EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
        EXPECT_TRUE(sCounts(w).empty());
    }
}

// The 15 x 15 cells form blocks of 3 x 3, numbered row by row. Block 7 is column 2 of row 1, so
// its id is read at cell (6, 3). Six blocks have a piece of their own; the other 19 hold 836.
TEST(OutKind3, Level108IsAFiveByFiveArrangement) {
    OutGrid w(15, 15, 108, 28);
    sRectangle(w);
    DrlgOutdoorGenerateKind3(&w.tLevel);
    const std::map<int32_t, uint32_t> mSpecial = {{7, 861}, {11, 858}, {12, 862}, {13, 859}, {17, 860}, {22, 857}};
    for (int32_t k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        const auto it = mSpecial.find(k);
        EXPECT_EQ(w.Preset(3 * (k % 5), 3 * (k / 5)), it == mSpecial.end() ? 836u : it->second);
    }
    EXPECT_EQ(w.Flags(14, 14) & DRLG_CELL_BORDER, 0u) << "no border pieces";
}

TEST(OutKind3, TheEntrancePieceByItsFlagAndTheCountedSets) {
    struct Case {
        int32_t eLevelId;
        uint32_t dwFlags;
        int32_t nEntranceY; /* -1: none */
        std::map<uint32_t, int32_t> mSets;
    };
    const Case aCases[] = {
        {104, DRLG_OUTDOOR_FLAG_ENTRANCE_NORTH, 1,
         {{812, 1}, {813, 2}, {814, 2}, {815, 2}, {816, 4}, {828, 1}, {829, 2}, {830, 2}, {831, 4}}},
        {105, DRLG_OUTDOOR_FLAG_ENTRANCE_SOUTH, 4,
         {{817, 1}, {818, 2}, {819, 2}, {820, 2}, {822, 1}, {821, 4}, {832, 1}, {833, 2}, {834, 2}, {835, 4}}},
        {106, 0, -1,
         {{811, 1}, {823, 1}, {824, 2}, {825, 2}, {826, 2}, {827, 4}, {832, 1}, {833, 2}, {834, 2}, {835, 4}}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.eLevelId);
        OutGrid w(18, 18, c.eLevelId, 27);
        sRectangle(w);
        w.D()->dwFlags = c.dwFlags;
        DrlgOutdoorGenerateKind3(&w.tLevel);
        std::map<uint32_t, int32_t> m = sCounts(w);
        std::map<uint32_t, int32_t> mSets;
        for (const auto& [n, k] : m) {
            // Comparing the filtered map as a whole catches missing, surplus and unlisted ids from
            // 811 to 835. The entrance piece 798 lies outside that range and is checked
            // separately.
            if (n >= 811 && n <= 835) {
                mSets[n] = k;
            }
        }
        EXPECT_EQ(mSets, c.mSets);
        // Indexing the map adds a 0 for an absent id, so level 106, which has no entrance,
        // compares 0 with 0.
        EXPECT_EQ(m[798], c.nEntranceY >= 0 ? 1 : 0);
        if (c.nEntranceY >= 0) {
            EXPECT_EQ(w.Preset(0, c.nEntranceY), 798u);
        }
    }
}

}  // namespace

namespace {

/* The pieces placed without a test rely on the frame leaving cells outside
 * the grids alone: every generator on levels too small for them. */
TEST(OutdoorSmallLevels, UntestedPiecesOnLevelsTooSmallForThemStayInsideTheGrids) {
    quorltest::EnsureDataTables();
    struct Case {
        int32_t eLevelId, eLevelType;
        void (*pfnGenerate)(DRLG_LEVEL_STRUCT*);
    };
    const Case aCases[] = {{2, 2, DrlgOutWildGenerate},   {4, 2, DrlgOutWildGenerate},   {17, 2, DrlgOutWildGenerate},
                           {39, 2, DrlgOutWildGenerate},  {46, 16, DrlgOutDesrGenerate}, {76, 21, DrlgOutJungGenerate},
                           {77, 21, DrlgOutJungGenerate}, {78, 21, DrlgOutJungGenerate}, {79, 22, DrlgOutJungGenerate},
                           {80, 22, DrlgOutJungGenerate}, {81, 22, DrlgOutJungGenerate}, {82, 22, DrlgOutJungGenerate},
                           {83, 22, DrlgOutJungGenerate}, {104, 27, DrlgOutdoorGenerateKind3},
                           {106, 27, DrlgOutdoorGenerateKind3}, {108, 28, DrlgOutdoorGenerateKind3}};
    // Every entry is a side piece. The list is declared outside the loops and so outlives each
    // level that points to it.
    std::vector<int32_t> vDefs(64, 575);
    for (const Case& c : aCases) {
        for (int32_t nCells : {1, 2, 3}) {
            SCOPED_TRACE(std::to_string(c.eLevelId) + " on " + std::to_string(nCells) + " cells");
            OutGrid w(nCells, nCells, c.eLevelId, c.eLevelType);
            // On one cell X and Y are both 0, so all four outline points fall on cell (0, 0).
            sRectangle(w);
            w.D()->dwFlags = 0x7d4u | DRLG_OUTDOOR_FLAG_ENTRANCE_NORTH | DRLG_OUTDOOR_FLAG_ENTRANCE_SOUTH;
            w.tLevel.pnJungleDefs = vDefs.data();
            w.tLevel.nJungleSpecials = 3;
            quorltest::ReportCapture tReports; /* a fourth side piece warns */
            // No result is compared here: each pass has to get through the generator and then the
            // OutGrid destructor, which expects the level's type data to be gone.
            c.pfnGenerate(&w.tLevel);
            w.tLevel.pnJungleDefs = nullptr;
        }
    }
}

}  // namespace
