/* The desert generator on hand-made levels: its eight band layouts, level
 * 46's fixed pieces, the town piece by level 40's side, the exit and its
 * fatal absence, and the scatter's draws and file order. */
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

// The file number sits in the cell flags from bit 16 up, so a masked value of 0x20000 reads as
// file 2.
uint32_t sFile(OutGrid& w, int32_t x, int32_t y) { return (w.Flags(x, y) & DRLG_CELL_FILE_MASK) >> 16; }

// Gives the level a closed rectangular outline through its four corner cells, from (0, Y) by way
// of (0, 0) and (X, 0) to (X, Y). X and Y are the last cell indices, 9 and 9 on a 10 x 10 level.
// It has to run before the generator, which lays its borders along the outline.
void sRectangle(OutGrid& w) {
    const int32_t X = w.D()->tCellRect.nSizeTileX - 1, Y = w.D()->tCellRect.nSizeTileY - 1;
    w.SetOutline({{0, Y, 0, 0}, {0, 0, 0, 0}, {X, 0, 0, 0}, {X, Y, 0, 0}});
}

struct Placed {
    int32_t nId, nFile, x, y;
};

TEST(OutDesrLayout, EachOfTheEightLayoutsPlacesItsFivePieces) {
    /* Layout r's pieces, explicit files only (-1: the rotation's). */
    const std::vector<std::vector<Placed>> vLayouts = {
        {{376, 1, 0, 4}, {378, -1, 2, 4}, {377, -1, 4, 4}, {377, -1, 6, 4}, {376, 2, 8, 4}},
        {{376, 1, 0, 4}, {377, -1, 2, 4}, {378, -1, 4, 4}, {377, -1, 6, 4}, {376, 2, 8, 4}},
        {{376, 1, 0, 4}, {377, -1, 2, 4}, {377, -1, 4, 4}, {378, -1, 6, 4}, {376, 2, 8, 4}},
        {{376, 2, 8, 4}, {377, -1, 6, 4}, {382, -1, 4, 4}, {381, -1, 4, 6}, {379, 2, 4, 8}},
        {{376, 2, 8, 4}, {378, -1, 6, 4}, {382, -1, 4, 4}, {380, -1, 4, 6}, {379, 2, 4, 8}},
        {{379, 1, 4, 0}, {381, -1, 4, 2}, {380, -1, 4, 4}, {380, -1, 4, 6}, {379, 2, 4, 8}},
        {{379, 1, 4, 0}, {380, -1, 4, 2}, {381, -1, 4, 4}, {380, -1, 4, 6}, {379, 2, 4, 8}},
        {{379, 1, 4, 0}, {380, -1, 4, 2}, {380, -1, 4, 4}, {381, -1, 4, 6}, {379, 2, 4, 8}},
    };
    // Seeds are tried until each value of the layout draw has come up once; the count at the end
    // fails if 399 seeds did not reach all eight.
    std::set<uint32_t> tSeen;
    for (uint32_t dwSeed = 1; dwSeed < 400 && tSeen.size() < 8; ++dwSeed) {
        OutGrid w(10, 10, 42, 16);
        RandomInitSeed(&w.tLevel.tSeed, dwSeed);
        // The copy is taken before the generator runs, so the first draw on it foretells the
        // layout the generator will pick, and later draws can be matched one for one.
        SEED_STRUCT tReplay = w.tLevel.tSeed;
        const uint32_t r = RandomNumber(&tReplay, 8);
        if (!tSeen.insert(r).second) {
            continue;
        }
        SCOPED_TRACE(r);
        DrlgOutDesrPlaceLayout(&w.tLevel);
        // A set, because a preset placed twice on its rotation draws only the first time. Layout 0
        // has 378, 377 and 377 without a file, which makes two draws after the one for the layout.
        std::set<int32_t> tRotated;
        for (const Placed& p : vLayouts[r]) {
            EXPECT_EQ(w.Preset(p.x, p.y), static_cast<uint32_t>(p.nId)) << p.x << ", " << p.y;
            if (p.nFile >= 0) {
                EXPECT_EQ(sFile(w, p.x, p.y), static_cast<uint32_t>(p.nFile));
            } else {
                tRotated.insert(p.nId);
            }
            // The cell diagonally across from the origin must be marked as well; for a piece at
            // (8, 4) that is (9, 5), still inside the ten cells.
            EXPECT_EQ(w.Flags(p.x + 1, p.y + 1) & DRLG_CELL_PRESET, DRLG_CELL_PRESET) << "2 x 2 cells";
        }
        for (size_t i = 0; i < tRotated.size(); ++i) {
            RandomNext(&tReplay); /* each rotated preset opens its rotation once */
        }
        EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
    }
    EXPECT_EQ(tSeen.size(), 8u);
}

TEST(OutDesrScatter, AllFilesPlacesOneOfEachInFileOrderAfterOneDraw) {
    OutGrid w(10, 10, 43, 16);
    SEED_STRUCT tReplay = w.tLevel.tSeed;
    const int32_t anList[] = {395};
    DrlgOutDesrScatter(&w.tLevel, anList, 1, 1);
    RandomNext(&tReplay); /* k, even for one entry */
    // The interior leaves out the outer ring, 8 x 8 = 64 cells, and its shuffle takes two draws
    // per cell. Four files therefore cost 4 * 128 = 512 draws.
    for (int32_t i = 0; i < 4 * 2 * 64; ++i) {
        RandomNext(&tReplay); /* four files, each a shuffled interior, no rotation */
    }
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
    // A multiset keeps duplicates, so a file placed twice fails as surely as one left out.
    std::multiset<uint32_t> tFiles;
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            if (w.Preset(x, y) == 395) {
                tFiles.insert(sFile(w, x, y));
            }
        }
    }
    EXPECT_EQ(tFiles, (std::multiset<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(w.tLevel.ptFileRotations, nullptr) << "explicit files open no rotation";
}

TEST(OutDesrScatter, EveryEntryIsTriedOnceFromADrawnStart) {
    OutGrid w(10, 10, 41, 16);
    SEED_STRUCT tReplay = w.tLevel.tSeed;
    const int32_t anList[] = {395, 411, 401};
    DrlgOutDesrScatter(&w.tLevel, anList, 3, 0);
    RandomNumber(&tReplay, 3);
    // With the last argument 0 each entry is placed once on its rotation: 128 draws for the
    // shuffle and one for the file, 387 for the three entries.
    for (int32_t i = 0; i < 3 * (2 * 64 + 1); ++i) {
        RandomNext(&tReplay); /* a shuffled interior and a rotation each */
    }
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
    std::multiset<uint32_t> tIds;
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            if (w.Preset(x, y)) {
                tIds.insert(w.Preset(x, y));
            }
        }
    }
    // Nothing but the scatter has run on this level, so these three must be its only presets. The
    // multiset sorts them, which makes the result independent of the drawn start.
    EXPECT_EQ(tIds, (std::multiset<uint32_t>{395, 401, 411}));
}

TEST(OutDesrGenerate, TheTownPieceFollowsLevel40sSide) {
    struct Case {
        const char* szName;
        int32_t nSide; /* -1: no level 40 */
        int32_t x, y;
        // 0 means that no town piece is expected, and x and y are then not looked at.
        uint32_t dwId;
    };
    const Case aCases[] = {{"south", DRLG_SIDE_SOUTH, 0, 9, 363},
                           {"west", DRLG_SIDE_WEST, 9, 0, 362},
                           {"north", DRLG_SIDE_NORTH, 9, 0, 362},
                           {"none", -1, 0, 0, 0}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szName);
        OutGrid w(10, 10, 41, 16);
        sRectangle(w);
        if (c.nSide >= 0) {
            // The rectangle is the same in every case, so only the side passed here can account
            // for a different piece.
            w.AddNeighbour(40, {0, 0, 8, 8}, c.nSide);
        }
        DrlgOutDesrGenerate(&w.tLevel);
        int32_t nTown = 0;
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 10; ++x) {
                // Both ids are counted over the whole grid, so a second piece, or one of the wrong
                // kind elsewhere, fails even when the expected cell is right.
                nTown += w.Preset(x, y) == 362 || w.Preset(x, y) == 363;
            }
        }
        EXPECT_EQ(nTown, c.dwId ? 1 : 0);
        if (c.dwId) {
            EXPECT_EQ(w.Preset(c.x, c.y), c.dwId);
        }
    }
}

TEST(OutDesrGenerate, Level45GetsOnlyItsBordersAndItsExit) {
    OutGrid w(10, 10, 45, 16);
    sRectangle(w);
    DrlgOutDesrGenerate(&w.tLevel);
    int32_t nExits = 0, nOthers = 0;
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            const uint32_t n = w.Preset(x, y);
            nExits += n == 389;
            // Ids 364 to 375 pass as borders and 389 as the exit; any other preset on the level is
            // counted here.
            nOthers += n != 0 && n != 389 && !(n >= 364 && n <= 375);
            EXPECT_EQ(w.Flags(x, y) & (DRLG_CELL_WAYPOINT | DRLG_CELL_SHRINE), 0u);
        }
    }
    EXPECT_EQ(nExits, 1);
    EXPECT_EQ(nOthers, 0);
}

TEST(OutDesrGenerate, Level46PlacesItsFixedPiecesInOrder) {
    OutGrid w(10, 10, 46, 16);
    sRectangle(w);
    DrlgOutDesrGenerate(&w.tLevel);
    // The pieces stand on every second cell, from (8, 0) left along the top row to the corner and
    // then down the left column to (0, 8). They are checked on the finished level, so a later step
    // that overwrote one would show.
    const Placed aFixed[] = {{384, 0, 8, 0}, {383, 2, 6, 0}, {383, 1, 4, 0}, {383, 0, 2, 0}, {387, 0, 0, 0},
                             {385, 0, 0, 2}, {385, 1, 0, 4}, {385, 2, 0, 6}, {386, 0, 0, 8}};
    for (const Placed& p : aFixed) {
        SCOPED_TRACE(p.nId);
        EXPECT_EQ(w.Preset(p.x, p.y), static_cast<uint32_t>(p.nId));
        EXPECT_EQ(sFile(w, p.x, p.y), static_cast<uint32_t>(p.nFile));
    }
    // Only the preset is compared, since the file of 394 comes from its rotation and varies with
    // the seed.
    EXPECT_EQ(w.Preset(4, 4), 394u);
}

TEST(OutDesrGenerateDeathTest, ALevelWithoutRoomForItsExitStops) {
    // Level 46 is not in the list because its script places no exit.
    for (int32_t eLevelId : {41, 42, 43, 44, 45}) {
        SCOPED_TRACE(eLevelId);
        // A 2 x 2 level has no interior, as 2 - 2 leaves no cells inside the ring, so no seed can
        // find a place for the exit. The level is built inside the statement so that each run
        // starts from a fresh one.
        EXPECT_QUORL_FATAL_ASSERT(
            {
                OutGrid w(2, 2, eLevelId, 16);
                sRectangle(w);
                DrlgOutDesrGenerate(&w.tLevel);
            },
            "sAddTheExitsAndStuff() - Could not add the exit!", "DRLG\\OutDesr");
    }
}

}  // namespace
