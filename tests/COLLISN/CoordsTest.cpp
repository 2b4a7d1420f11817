/* Every conversion rounds its own way; the negative cases are where
 * truncation, floor and the floor conversions' "one less" part company. */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DUNGEON/Dungeon.h"

namespace {

// One input pair and the pair it must become. Both outputs generally depend on both inputs, so a
// row tests the two axes together.
struct ConversionCase {
    int32_t nX, nY;
    int32_t nExpectedX, nExpectedY;
};

using InPlace = void (*)(int32_t*, int32_t*);
using FromValues = void (*)(int32_t, int32_t, int32_t*, int32_t*);

// For conversions that overwrite their arguments: the same two pointers carry the input in and the
// result out.
struct InPlaceTable {
    const char* szName;
    InPlace pfnConvert;
    std::vector<ConversionCase> vCases;
};

// For conversions that take the input by value and write the result through separate pointers.
struct FromValuesTable {
    const char* szName;
    FromValues pfnConvert;
    std::vector<ConversionCase> vCases;
};

// Builds the trace text, such as "TileToGame(3, -4)", so that a failure inside the shared loops
// names its row.
std::string Describe(const char* szName, const ConversionCase& tCase) {
    return std::string(szName) + "(" + std::to_string(tCase.nX) + ", " + std::to_string(tCase.nY) + ")";
}

TEST(Coordinates, InPlaceConversions) {
    // The tile rows follow (2y + x) / 160 and (2y - x) / 160: (-320, -40) gives -400 / 160 and 240
    // / 160, cut to -2 and 1, where rounding down would give -3. ScreenToGame divides the same
    // sums by 32 but rounds down, so -1 becomes -1 and not 0. The INT32_MAX row of ScreenToIso
    // pins 32-bit wraparound: x + 2y comes out as 2147483645.
    const InPlaceTable atTables[] = {
        {"ScreenToTile: toward zero",
         DungeonConvertScreenToTile,
         {{0, 0, 0, 0},
          {-160, 0, -1, 1},
          {-1, 0, 0, 0},
          {159, 0, 0, 0},
          {0, 80, 1, 1},
          {-320, -40, -2, 1},
          {161, -80, 0, -2}}},
        {"ScreenToGame: shifts round down",
         DungeonConvertScreenToGame,
         {{-1, 0, -1, 0}, {-32, 0, -1, 1}, {-33, 0, -2, 1}, {0, 16, 1, 1}, {5, -3, -1, -1}}},
        {"ScreenToIso",
         DungeonConvertScreenToIso,
         {{3, 5, 13, 7}, {-4, 2, 0, 8}, {7, -2, 3, -11}, {INT32_MAX, INT32_MAX, 2147483645, INT32_MAX}}},
        {"TileToScreen", DungeonConvertTileToScreen, {{1, 0, 80, 40}, {0, 1, -80, 40}, {-2, 3, -400, 40}}},
        {"GameToScreen", DungeonConvertGameToScreen, {{1, 0, 16, 8}, {-2, 3, -80, 8}, {0, -1, 16, -8}}},
        {"FineToScreen: shifts round down",
         DungeonConvertFineToScreen,
         {{3, 0, 1, 0}, {-3, 0, -2, -1}, {0, 1, -1, 0}, {-1, -1, 0, -1}, {64, 32, 16, 24}}},
        {"TileToGame", DungeonConvertTileToGame, {{3, -4, 15, -20}, {0, 0, 0, 0}}},
    };
    for (const InPlaceTable& tTable : atTables) {
        for (const ConversionCase& tCase : tTable.vCases) {
            SCOPED_TRACE(Describe(tTable.szName, tCase));
            // The row is const and the call overwrites its arguments, so it works on copies.
            int32_t nX = tCase.nX, nY = tCase.nY;
            tTable.pfnConvert(&nX, &nY);
            EXPECT_EQ(nX, tCase.nExpectedX);
            EXPECT_EQ(nY, tCase.nExpectedY);
        }
    }
}

TEST(Coordinates, ConversionsFromValues) {
    // The Ofs rows are the plain tile or game conversion moved by a fixed amount: tile (2, 1)
    // gives (80, 120), then -80 and +80 make (0, 200); for game cells the shift is -16 and +16.
    const FromValuesTable atTables[] = {
        /* q(v, d): toward zero, one less for any negative v, so an exact
         * negative multiple still drops a whole tile: -160 gives -2. */
        {"ScreenToTileFloor",
         DungeonConvertScreenToTileFloor,
         {{-160, 0, -2, 1},
          {-1, 0, -1, 0},
          {159, 0, 0, -1},
          {0, 0, 0, 0},
          {-161, 0, -2, 1},
          {0, -80, -2, -2},
          {160, 0, 1, -2}}},
        {"TileToScreenOfs",
         DungeonConvertTileToScreenOfs,
         {{0, 0, -80, 80}, {2, 1, 0, 200}, {-1, -1, -80, 0}}},
        {"ScreenToGameFloor",
         DungeonConvertScreenToGameFloor,
         {{-32, 0, -2, 1}, {-1, 0, -1, 0}, {31, 0, 0, -1}, {0, 16, 1, 1}, {-64, 0, -3, 2}}},
        {"GameToScreenOfs",
         DungeonConvertGameToScreenOfs,
         {{0, 0, -16, 16}, {1, 2, -32, 40}, {-3, -1, -48, -16}}},
    };
    for (const FromValuesTable& tTable : atTables) {
        for (const ConversionCase& tCase : tTable.vCases) {
            SCOPED_TRACE(Describe(tTable.szName, tCase));
            // No row expects -12345, so an output left unwritten fails the comparison.
            int32_t nX = -12345, nY = -12345;
            tTable.pfnConvert(tCase.nX, tCase.nY, &nX, &nY);
            EXPECT_EQ(nX, tCase.nExpectedX);
            EXPECT_EQ(nY, tCase.nExpectedY);
        }
    }
}

TEST(Coordinates, GameToScreenAndBackFindsTheCell) {
    /* The screen point of a cell's top corner maps back onto the cell, on
     * both sides of the origin. */
    for (int32_t nX = -7; nX <= 7; ++nX) {
        for (int32_t nY = -7; nY <= 7; ++nY) {
            int32_t nScreenX = nX, nScreenY = nY;
            // The round trip is exact because the sums are multiples of 32: (-7, 7) becomes (-224,
            // 0), and -224 and 224 shifted right by 5 give -7 and 7.
            DungeonConvertGameToScreen(&nScreenX, &nScreenY);
            DungeonConvertScreenToGame(&nScreenX, &nScreenY);
            EXPECT_EQ(nScreenX, nX);
            EXPECT_EQ(nScreenY, nY);
        }
    }
}

}  // namespace
