/*
 * Drives the tile library calls end to end: tile files are generated in a scratch folder mounted
 * as game data, loaded into zeroed library structs with GarvicLoadTileFile, then queried by
 * orientation, main index and sub index. Find wraps the query with bounds checks and Rarities
 * reduces its handles to numbers, so a tile's rarity often serves as its name tag. Parsed files
 * are kept and shared between library structs, hence comparing handles tells whether two structs
 * see the same parse. For the same reason a rewritten file is not noticed, and a test that needs
 * new content after a successful load uses a new file name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "DataGen.h"
#include "Platform/Garvic.h"
#include "support/TestHost.h"

namespace {

using datagen::TileSpec;
using quorltest::ReportCapture;

// Builds a spec without checking its ranges, so that tests can also write files the loader must
// refuse, such as one with main index 64. Sub-tile flags stay as TileSpec sets them; tests that
// need others change them on the returned spec.
TileSpec Tile(int nOrientation, int nMain, int nSub, uint32_t dwRarity = 1, uint32_t dwFlags = 0) {
    TileSpec tTile;
    tTile.nOrientation = nOrientation;
    tTile.nMainIndex = nMain;
    tTile.nSubIndex = nSub;
    tTile.dwRarity = dwRarity;
    tTile.dwFlags = dwFlags;
    return tTile;
}

// Queries one key and returns just the tiles found, in the order the library gave them. The
// address of nCapacity serves as the sentinel because no tile handle can equal the address of a
// live parameter.
std::vector<HGARVICTILE> Find(const GARVIC_TILELIB_STRUCT* ptLib, int nOrientation, int nMain,
                              int nSub, int nCapacity = GARVIC_MAX_CANDIDATES) {
    /* One slot more than the capacity, to see that nothing is written past it. */
    HGARVICTILE hSentinel = reinterpret_cast<HGARVICTILE>(&nCapacity);
    // A negative capacity is treated as 0 here, which leaves only the sentinel slot. With capacity
    // 3 there are four slots, and slot 3 must still hold the sentinel after the call.
    std::vector<HGARVICTILE> vTiles(static_cast<size_t>(std::max(nCapacity, 0)) + 1, hSentinel);
    int nFound = GarvicFindTiles(ptLib, nOrientation, nMain, nSub, vTiles.data(), nCapacity);
    EXPECT_GE(nFound, 0);
    EXPECT_LE(nFound, std::max(nCapacity, 0));
    EXPECT_EQ(vTiles[static_cast<size_t>(std::max(nCapacity, 0))], hSentinel);
    // The checks above do not end the function when they fail, so a negative count is raised to 0
    // before the cast; otherwise it would turn into a huge size.
    vTiles.resize(static_cast<size_t>(std::max(nFound, 0)));
    return vTiles;
}

// Keeps the order of the handles, so comparing the result with a list checks which tiles were
// found and in which order.
std::vector<int> Rarities(const std::vector<HGARVICTILE>& vTiles) {
    std::vector<int> vOut;
    for (HGARVICTILE hTile : vTiles) {
        vOut.push_back(GarvicTileGetRarity(hTile));
    }
    return vOut;
}

// Gives each test its own scratch folder, already mounted when the test body starts. The mount
// stays for the whole test, so files written later are reachable too.
class GarvicTest : public ::testing::Test {
protected:
    /* Writes a tile file below DATA/GLOBAL/TILES and returns its game path. */
    std::string Write(const std::string& sName, const std::string& sBytes) {
        m_tFolder.Write("DATA/GLOBAL/TILES/" + sName, sBytes);
        std::string sPath = "DATA\\GLOBAL\\TILES\\" + sName;
        // Names may carry subfolders: "Act1/Generic.kwt" is written below the host folder with
        // slashes and comes back as DATA\GLOBAL\TILES\Act1\Generic.kwt.
        std::replace(sPath.begin(), sPath.end(), '/', '\\');
        return sPath;
    }
    std::string Write(const std::string& sName, const std::vector<TileSpec>& vTiles) {
        return Write(sName, datagen::MakeTileFile(vTiles));
    }

    // Must stay declared before m_tMount, whose initializer reads this folder's path. Members are
    // destroyed in reverse order, so the mount ends before the folder object does.
    quorltest::ScratchFolder m_tFolder;
    quorltest::ScopedMount m_tMount{m_tFolder.Path()};
};

// A library needs no init call: zeroed memory already answers lookups with nothing and accepts a
// first file. A null library is likewise answered with no tiles.
TEST_F(GarvicTest, ZeroFilledBlockIsAnEmptyLibrary) {
    static_assert(sizeof(GARVIC_TILELIB_STRUCT) <= GARVIC_TILELIB_BLOCK_SIZE);
    // Elements of uint64_t rather than bytes give the block the alignment that viewing it as a
    // struct needs.
    std::vector<uint64_t> vBlock(GARVIC_TILELIB_BLOCK_SIZE / sizeof(uint64_t), 0);
    auto* ptLib = reinterpret_cast<GARVIC_TILELIB_STRUCT*>(vBlock.data());
    EXPECT_TRUE(Find(ptLib, 10, 0, 0).empty());
    EXPECT_TRUE(Find(nullptr, 10, 0, 0).empty());

    EXPECT_EQ(GarvicLoadTileFile(ptLib, Write("one.kwt", {Tile(10, 0, 0)}).c_str()), 1);
    EXPECT_EQ(Find(ptLib, 10, 0, 0).size(), 1u);
}

// The same two files go into two libraries in opposite orders. Key (0, 5, 1) has rarities 1 and 2
// in a.kwt, with another key between them, and 3 in b.kwt; so loading a then b gives 1, 2, 3, and
// b then a gives 3, 1, 2.
TEST_F(GarvicTest, FindsInLoadOrderThenFileOrder) {
    std::string sA = Write(
        "a.kwt", {Tile(0, 5, 1, 1), Tile(0, 5, 2, 9), Tile(0, 5, 1, 2), Tile(1, 5, 1, 7, 0x104)});
    std::string sB = Write("b.kwt", {Tile(0, 5, 1, 3)});

    GARVIC_TILELIB_STRUCT tAB{}, tBA{};
    ASSERT_EQ(GarvicLoadTileFile(&tAB, sA.c_str()), 1);
    ASSERT_EQ(GarvicLoadTileFile(&tAB, sB.c_str()), 1);
    ASSERT_EQ(GarvicLoadTileFile(&tBA, sB.c_str()), 1);
    ASSERT_EQ(GarvicLoadTileFile(&tBA, sA.c_str()), 1);

    EXPECT_EQ(Rarities(Find(&tAB, 0, 5, 1)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Rarities(Find(&tBA, 0, 5, 1)), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(Rarities(Find(&tAB, 0, 5, 2)), (std::vector<int>{9}));
    EXPECT_TRUE(Find(&tAB, 0, 5, 3).empty());

    // Main and sub index match the floor tiles above; only the orientation differs, so finding
    // exactly one tile shows that orientation is part of the key.
    std::vector<HGARVICTILE> vWall = Find(&tAB, 1, 5, 1);
    ASSERT_EQ(vWall.size(), 1u);
    EXPECT_EQ(GarvicTileGetRarity(vWall[0]), 7);
    EXPECT_EQ(GarvicTileGetFlags(vWall[0]), 0x104u);
    EXPECT_EQ(GarvicTileGetMainIndex(vWall[0]), 5);
    EXPECT_EQ(GarvicTileGetSubIndex(vWall[0]), 1);
}

/* Random files of every size, keys drawn from spaces small and large (so
 * that some keys repeat many times and others not at all), against a plain
 * scan of the file's tiles in file order. */
TEST_F(GarvicTest, EveryKeyFindsItsTilesInFileOrder) {
    // A fixed seed lets a failing file be produced again by the same build.
    std::mt19937 tRandom(2712);
    for (int nFile = 0; nFile < 40; ++nFile) {
        SCOPED_TRACE("file " + std::to_string(nFile));
        const uint32_t nTiles = 1 + tRandom() % (nFile % 4 == 0 ? 60 : 4000);
        // Picks how crowded the keys are. Spread 1 allows 3 * 4 * 5 = 60 keys, so a file of 4000
        // tiles has about 66 per key, more than a lookup returns. Spread 2 allows 256 * 4 * 256
        // keys, most of which stay unused, and spread 3 widens the main index instead.
        const uint32_t nSpread = 1 + tRandom() % 3;
        std::vector<TileSpec> vTiles;
        for (uint32_t i = 0; i < nTiles; ++i) {
            /* Rarity i + 1 names each tile by its place in the file. */
            vTiles.push_back(Tile(static_cast<int>(tRandom() % (nSpread == 1 ? 3 : 256)),
                                  static_cast<int>(tRandom() % (nSpread == 3 ? GARVIC_MAX_MAIN_INDEX + 1 : 4)),
                                  static_cast<int>(tRandom() % (nSpread == 2 ? 256 : 5)), i + 1));
        }
        // A fresh library per file keeps tiles of earlier rounds out of the results, and the
        // numbered name keeps an earlier parse from being reused.
        GARVIC_TILELIB_STRUCT tLib{};
        std::string sName = "r";
        sName += std::to_string(nFile);
        sName += ".kwt";
        ASSERT_EQ(GarvicLoadTileFile(&tLib, Write(sName, vTiles).c_str()), 1);
        std::set<std::tuple<int, int, int>> sKeys;
        for (const TileSpec& t : vTiles) {
            sKeys.insert({t.nOrientation, t.nMainIndex, t.nSubIndex});
        }
        sKeys.insert({7, 63, 255}); /* most likely absent */
        for (const auto& [nOrientation, nMain, nSub] : sKeys) {
            // The expected list stops at GARVIC_MAX_CANDIDATES, the default capacity of Find, so
            // for crowded keys it holds the first tiles in file order, as the lookup must.
            std::vector<int> vPlain;
            for (const TileSpec& t : vTiles) {
                if (t.nOrientation == nOrientation && t.nMainIndex == nMain && t.nSubIndex == nSub &&
                    static_cast<int>(vPlain.size()) < GARVIC_MAX_CANDIDATES) {
                    vPlain.push_back(static_cast<int>(t.dwRarity));
                }
            }
            ASSERT_EQ(Rarities(Find(&tLib, nOrientation, nMain, nSub)), vPlain)
                << nOrientation << " " << nMain << " " << nSub;
        }
    }
}

// Rarities 0 to 44 number the tiles of one key, which shows that a lookup cut short keeps the
// first ones and drops the rest.
TEST_F(GarvicTest, NeverWritesMoreThanTheCapacity) {
    std::vector<TileSpec> vMany;
    for (uint32_t i = 0; i < 45; ++i) {
        vMany.push_back(Tile(0, 7, 0, i));
    }
    std::vector<TileSpec> vThirty(30, Tile(0, 7, 0, 100));
    // This one tile with key (0, 0, 0) is what the out-of-range keys at the end of the test could
    // wrongly reach.
    vThirty.push_back(Tile(0, 0, 0));

    GARVIC_TILELIB_STRUCT tLib{};
    ASSERT_EQ(GarvicLoadTileFile(&tLib, Write("many.kwt", vMany).c_str()), 1);
    std::vector<int> vFirst40;
    for (int i = 0; i < 40; ++i) {
        vFirst40.push_back(i);
    }
    EXPECT_EQ(Rarities(Find(&tLib, 0, 7, 0, 40)), vFirst40);
    EXPECT_EQ(Rarities(Find(&tLib, 0, 7, 0, 3)), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(Find(&tLib, 0, 7, 0, 0).empty());
    EXPECT_TRUE(Find(&tLib, 0, 7, 0, -1).empty());

    /* The capacity holds across files too. */
    GARVIC_TILELIB_STRUCT tTwo{};
    std::string sThirty = Write("thirty.kwt", vThirty);
    ASSERT_EQ(GarvicLoadTileFile(&tTwo, sThirty.c_str()), 1);
    ASSERT_EQ(
        GarvicLoadTileFile(
            &tTwo, Write("thirty2.kwt", std::vector<TileSpec>(30, Tile(0, 7, 0, 200))).c_str()),
        1);
    // Sixty tiles share the key across the two files but only 40 fit: all 30 of the first file,
    // then 10 of the second. Index 29 is therefore the last with rarity 100 and index 30 the first
    // with 200.
    std::vector<int> vRarities = Rarities(Find(&tTwo, 0, 7, 0));
    ASSERT_EQ(vRarities.size(), 40u);
    EXPECT_EQ(vRarities[29], 100);
    EXPECT_EQ(vRarities[30], 200);

    /* Keys outside their ranges find nothing, even where cutting them to a
     * byte would name an existing tile (0, 0, 0). */
    ASSERT_EQ(Find(&tTwo, 0, 0, 0).size(), 1u);
    // 256 cut to a byte is 0, and 64 cut to six bits is 0 as well, so a lookup that packs its key
    // without checking ranges first would find the tile.
    const int anBadKeys[][3] = {{256, 0, 0}, {-1, 0, 0},  {0, 64, 0},
                                {0, -1, 0},  {0, 0, 256}, {0, 0, -1}};
    for (const auto& anKey : anBadKeys) {
        EXPECT_TRUE(Find(&tTwo, anKey[0], anKey[1], anKey[2]).empty())
            << anKey[0] << " " << anKey[1] << " " << anKey[2];
    }
}

// Each case breaks one thing and expects a return of 0, an unchanged library and exactly one
// warning that names the path.
TEST_F(GarvicTest, BadFilesWarnAndLoadNothing) {
    const std::string sGood = datagen::MakeTileFile({Tile(0, 1, 1)});
    // Returns a changed copy, so sGood stays valid for the other cases. Offsets 0 to 15 lie in the
    // file header and 16 + n is byte n of the only record.
    auto fnPatch = [&](size_t nAt, char cValue) {
        std::string s = sGood;
        s[nAt] = cValue;
        return s;
    };
    TileSpec tBitSix = Tile(0, 1, 1);
    tBitSix.abSubtileFlags[3] = 0x40;
    struct Case {
        const char* szLabel;
        const char* szWarning;
        std::string sPath; /* written when sBytes is given */
        std::string sBytes;
        // Decides whether sPath is a bare name to be written first or a game path passed on as it
        // stands. Empty sBytes cannot tell these apart, since the empty file case writes a file of
        // no bytes.
        bool bWrite;
    };
    const Case atCases[] = {
        {"missing", "Tile file missing", "DATA\\GLOBAL\\TILES\\nowhere.kwt", "", false},
        {"no file", "Tile file not named", "0", "", false},
        {"empty name", "Tile file not named", "", "", false},
        {"empty file", "Tile file malformed", "empty.kwt", "", true},
        {"short header", "Tile file malformed", "short.kwt", sGood.substr(0, 15), true},
        {"bad magic", "Tile file malformed", "magic.kwt", fnPatch(0, 'X'), true},
        {"version 2", "Tile file malformed", "version.kwt", fnPatch(4, 2), true},
        {"record size", "Tile file malformed", "recsize.kwt", fnPatch(6, 41), true},
        {"count too high", "Tile file malformed", "count.kwt", fnPatch(8, 2), true},
        {"reserved word", "Tile file malformed", "reserved.kwt", fnPatch(12, 1), true},
        {"truncated", "Tile file malformed", "cut.kwt", sGood.substr(0, sGood.size() - 1), true},
        {"trailing byte", "Tile file malformed", "long.kwt", sGood + '\0', true},
        {"main index 64", "Tile file malformed", "main.kwt",
         datagen::MakeTileFile({Tile(0, 64, 1)}), true},
        {"record reserved", "Tile file malformed", "recres.kwt", fnPatch(16 + 3, 1), true},
        {"padding", "Tile file malformed", "pad.kwt", fnPatch(16 + 39, 1), true},
        {"rarity too large", "Tile file malformed", "rarity.kwt",
         datagen::MakeTileFile({Tile(0, 1, 1, GARVIC_MAX_RARITY + 1u)}), true},
        {"sub-tile bit 6", "Tile file malformed", "bit6.kwt", datagen::MakeTileFile({tBitSix}),
         true},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szLabel);
        std::string sPath = tCase.bWrite ? Write(tCase.sPath, tCase.sBytes) : tCase.sPath;
        GARVIC_TILELIB_STRUCT tLib{};
        // A new capture per case, so the count of one below covers this load alone.
        ReportCapture tCapture;
        EXPECT_EQ(GarvicLoadTileFile(&tLib, sPath.c_str()), 0);
        EXPECT_EQ(tLib.nFiles, 0u);
        // Key (0, 1, 1) is that of the good tile most cases are made from, so a file accepted
        // despite its defect would show up here.
        EXPECT_TRUE(Find(&tLib, 0, 1, 1).empty());
        ASSERT_EQ(tCapture.Reports().size(), 1u);
        const quorltest::Report& tReport = tCapture.Reports()[0];
        EXPECT_EQ(tReport.eKind, TOVIK_REPORT_ASSERT_WARN);
        EXPECT_EQ(tReport.sText, std::string(tCase.szWarning) + ": \"" + sPath + "\"");
        EXPECT_EQ(tReport.sFile, "Garvic\\Garvic");
    }

    /* A file repaired after a failed load loads: failures are not cached. */
    GARVIC_TILELIB_STRUCT tLib{};
    // The same path as the bad magic case, which has already failed to load once in this test.
    std::string sPath = Write("magic.kwt", sGood);
    EXPECT_EQ(GarvicLoadTileFile(&tLib, sPath.c_str()), 1);
    EXPECT_EQ(Find(&tLib, 0, 1, 1).size(), 1u);

    ReportCapture tCapture;
    // The path is that of a file just loaded without trouble, which leaves the null library as the
    // only cause of the refusal.
    EXPECT_EQ(GarvicLoadTileFile(nullptr, sPath.c_str()), 0);
    ASSERT_EQ(tCapture.Reports().size(), 1u);
    EXPECT_EQ(tCapture.Reports()[0].sText, "ptTileLib");
}

TEST_F(GarvicTest, AFileIsParsedOnceAndShared) {
    std::string sPath = Write("shared.kwt", {Tile(2, 3, 4, 5)});
    GARVIC_TILELIB_STRUCT tFirst{}, tSecond{}, tThird{};
    ASSERT_EQ(GarvicLoadTileFile(&tFirst, sPath.c_str()), 1);
    /* Another spelling of the same file: the file layer ignores case. */
    ASSERT_EQ(GarvicLoadTileFile(&tSecond, "data\\global\\Tiles\\SHARED.KWT"), 1);
    std::vector<HGARVICTILE> vFirst = Find(&tFirst, 2, 3, 4);
    ASSERT_EQ(vFirst.size(), 1u);
    // Equal handles, not just equal rarities, show that both libraries point at one parsed tile.
    EXPECT_EQ(Find(&tSecond, 2, 3, 4), vFirst);

    /* Loading it again into the same library adds no second copy. */
    EXPECT_EQ(GarvicLoadTileFile(&tFirst, sPath.c_str()), 1);
    EXPECT_EQ(tFirst.nFiles, 1u);
    EXPECT_EQ(Find(&tFirst, 2, 3, 4), vFirst);

    /* Once parsed, the file is not read again. */
    Write("shared.kwt", {Tile(2, 3, 4, 6), Tile(2, 3, 4, 7)});
    // The rewritten file holds two tiles with rarities 6 and 7; a second read would give two
    // handles instead of the one from the first parse.
    ASSERT_EQ(GarvicLoadTileFile(&tThird, sPath.c_str()), 1);
    EXPECT_EQ(Find(&tThird, 2, 3, 4), vFirst);
}

TEST_F(GarvicTest, AFullLibraryRefusesNewFiles) {
    GARVIC_TILELIB_STRUCT tLib{};
    std::vector<std::string> vPaths;
    // Runs one past the limit on purpose: the last file is the one to be refused. File i holds a
    // single tile with sub index i, so a lookup tells which files are in. Sub indexes above 255
    // find nothing in any case, so this tells something only while GARVIC_MAX_TILE_FILES is at
    // most 255.
    for (int i = 0; i <= GARVIC_MAX_TILE_FILES; ++i) {
        std::string sName = "f";
        sName += std::to_string(i);
        sName += ".kwt";
        vPaths.push_back(Write(sName, {Tile(0, 1, i)}));
    }
    for (int i = 0; i < GARVIC_MAX_TILE_FILES; ++i) {
        ASSERT_EQ(GarvicLoadTileFile(&tLib, vPaths[i].c_str()), 1);
    }
    ReportCapture tCapture;
    EXPECT_EQ(GarvicLoadTileFile(&tLib, vPaths[0].c_str()), 1); /* already in: no warning */
    EXPECT_TRUE(tCapture.Reports().empty());
    EXPECT_EQ(GarvicLoadTileFile(&tLib, vPaths.back().c_str()), 0);
    ASSERT_EQ(tCapture.Reports().size(), 1u);
    EXPECT_EQ(tCapture.Reports()[0].sText, "Tile library full: \"" + vPaths.back() + "\"");
    EXPECT_EQ(tLib.nFiles, static_cast<uint32_t>(GARVIC_MAX_TILE_FILES));
    EXPECT_EQ(Find(&tLib, 0, 1, GARVIC_MAX_TILE_FILES - 1).size(), 1u);
    EXPECT_TRUE(Find(&tLib, 0, 1, GARVIC_MAX_TILE_FILES).empty());
}

// The index works out as (4 - y) * 5 + x: cell (1, 0) gives 20 + 1 = 21, (4, 4) gives 4 and (0, 2)
// gives 10. The file's bytes must come back in that same stored order, not flipped.
TEST_F(GarvicTest, SubtileBytesRunBottomRowFirst) {
    /* Row 0 is the top row; its cells are the last five bytes. */
    EXPECT_EQ(GARVIC_SUBTILE_INDEX(1, 0), 21);
    EXPECT_EQ(GARVIC_SUBTILE_INDEX(4, 4), 4);
    EXPECT_EQ(GARVIC_SUBTILE_INDEX(0, 2), 10);
    TileSpec tTile = Tile(0, 2, 2);
    // The three values together use bits 0 to 5, each bit once; bit 6 is one the loader refuses.
    tTile.abSubtileFlags[21] = 0x01;
    tTile.abSubtileFlags[4] = 0x02;
    tTile.abSubtileFlags[10] = 0x3C;
    GARVIC_TILELIB_STRUCT tLib{};
    ASSERT_EQ(GarvicLoadTileFile(&tLib, Write("cells.kwt", {tTile}).c_str()), 1);
    std::vector<HGARVICTILE> vTiles = Find(&tLib, 0, 2, 2);
    ASSERT_EQ(vTiles.size(), 1u);
    const uint8_t* pbFlags = GarvicTileGetSubtileFlags(vTiles[0]);
    EXPECT_EQ(0, std::memcmp(pbFlags, tTile.abSubtileFlags.data(), GARVIC_SUBTILE_BYTES));
}

// Even without a tile the flags pointer can be read for GARVIC_SUBTILE_BYTES bytes, all zero, so
// callers need no null check of their own.
TEST(Garvic, NullTileAnswersNeutralValues) {
    EXPECT_EQ(GarvicTileGetRarity(nullptr), 0);
    EXPECT_EQ(GarvicTileGetFlags(nullptr), 0u);
    EXPECT_EQ(GarvicTileGetMainIndex(nullptr), 0);
    EXPECT_EQ(GarvicTileGetSubIndex(nullptr), 0);
    const uint8_t* pbFlags = GarvicTileGetSubtileFlags(nullptr);
    ASSERT_NE(pbFlags, nullptr);
    const uint8_t abZero[GARVIC_SUBTILE_BYTES] = {};
    EXPECT_EQ(0, std::memcmp(pbFlags, abZero, GARVIC_SUBTILE_BYTES));
}

// The code is (transform + 1) * 256 + colour: 8 and 20 give 9 * 256 + 20 = 2324. The added 1 keeps
// the code for 0 and 0 at 256, so that 0 never stands for a real pair.
TEST(Garvic, ItemPaletteCodes) {
    struct Case {
        uint8_t bTransform, bColour;
        int nCode;
    };
    const Case atCases[] = {{0, 0, 256}, {0, 9, 265}, {8, 20, 2324}, {255, 255, 65791}};
    for (const Case& tCase : atCases) {
        EXPECT_EQ(GarvicGetItemPalette(tCase.bTransform, tCase.bColour), tCase.nCode);
    }
    std::set<int> tCodes;
    for (int t = 0; t < 256; ++t) {
        for (int c = 0; c < 256; ++c) {
            int nCode = GarvicGetItemPalette(static_cast<uint8_t>(t), static_cast<uint8_t>(c));
            EXPECT_NE(nCode, 0);
            tCodes.insert(nCode);
        }
    }
    // 256 * 256 pairs and as many distinct codes: no two pairs share one.
    EXPECT_EQ(tCodes.size(), 65536u);
}

// Two threads load the same four new files at the same time. Whichever comes first, both must end
// up with handles to the same parsed tiles.
TEST_F(GarvicTest, ConcurrentLoadsShareOneParse) {
    std::vector<std::string> vPaths;
    for (int i = 0; i < 4; ++i) {
        std::vector<TileSpec> vTiles;
        for (int j = 0; j < 50; ++j) {
            vTiles.push_back(Tile(0, 3, j, static_cast<uint32_t>(i)));
        }
        vPaths.push_back(Write("race" + std::to_string(i) + ".kwt", vTiles));
    }
    constexpr int kRounds = 20;
    // Holds both threads back until both exist, so that their first loads, the ones that may
    // parse, are likely to overlap.
    std::atomic<bool> bGo{false};
    // Each thread writes only to its own index here and in anLoaded, and the results are read
    // after both joins, so neither needs a lock.
    std::vector<std::vector<HGARVICTILE>> avFound[2];
    int anLoaded[2] = {0, 0};
    auto fnWorker = [&](int nThread) {
        while (!bGo.load()) {
            std::this_thread::yield();
        }
        for (int r = 0; r < kRounds; ++r) {
            // A new library each round makes every load go through the shared parsed files again
            // instead of ending at a file already in the library.
            GARVIC_TILELIB_STRUCT tLib{};
            for (const std::string& sPath : vPaths) {
                anLoaded[nThread] += GarvicLoadTileFile(&tLib, sPath.c_str());
            }
            HGARVICTILE ahTiles[GARVIC_MAX_CANDIDATES];
            int n = GarvicFindTiles(&tLib, 0, 3, 7, ahTiles, GARVIC_MAX_CANDIDATES);
            avFound[nThread].emplace_back(ahTiles, ahTiles + n);
        }
    };
    std::thread tFirst(fnWorker, 0), tSecond(fnWorker, 1);
    bGo = true;
    tFirst.join();
    tSecond.join();

    EXPECT_EQ(anLoaded[0], 4 * kRounds);
    EXPECT_EQ(anLoaded[1], 4 * kRounds);
    // Each file has key (0, 3, 7) once, with the file's number as rarity, hence 0, 1, 2, 3 in load
    // order. Every other round of either thread must return these very handles.
    const std::vector<HGARVICTILE>& vExpected = avFound[0][0];
    ASSERT_EQ(Rarities(vExpected), (std::vector<int>{0, 1, 2, 3}));
    for (const auto& vRounds : avFound) {
        for (const auto& vFound : vRounds) {
            EXPECT_EQ(vFound, vExpected);
        }
    }
}

TEST_F(GarvicTest, GeneratedFilesHoldWhatRoomsLookFor) {
    using namespace datagen::tilekeys;
    std::string sLevel = Write("Act1/Generic.kwt", datagen::MakeLevelTypeTileFile());
    std::vector<datagen::GeneratedFile> vFixed = datagen::MakeFixedTileFiles();
    ASSERT_EQ(vFixed.size(), 3u);
    GARVIC_TILELIB_STRUCT tLib{};
    // Set up before the first load, so that a warning from any of the four files fails the test.
    ReportCapture tCapture;
    ASSERT_EQ(GarvicLoadTileFile(&tLib, sLevel.c_str()), 1);
    for (const datagen::GeneratedFile& tFile : vFixed) {
        // Written through the folder rather than the fixture's Write, because sRelativePath
        // already starts at the mounted root.
        m_tFolder.Write(tFile.sRelativePath, tFile.sBytes);
    }
    /* The rooms' fixed paths, in the rooms' order. */
    for (const char* szPath : {"DATA\\GLOBAL\\Tiles\\Act1\\Outdoors\\Blank.kwt",
                               "DATA\\GLOBAL\\Tiles\\Act1\\Barracks\\InvisWal.kwt",
                               "DATA\\GLOBAL\\Tiles\\Act1\\Barracks\\Warp.kwt"}) {
        ASSERT_EQ(GarvicLoadTileFile(&tLib, szPath), 1) << szPath;
    }
    EXPECT_TRUE(tCapture.Reports().empty());

    struct Case {
        int nOrientation, nMain, nSub;
        size_t nCount;
    };
    // Counts are totals over all four loaded files, so a key present in two of them would count
    // twice.
    const Case atCases[] = {
        {10, 0, 0, 1}, /* the fallback tile for a word without candidates */
        {10, 7, 7, 1},
        {11, 0, 4, 1},          /* warp walls, unlit and lit */
        {10, kWarpSlots, 0, 0}, /* slots 8 and up make no tile */
        {0, kBlankMain, 0, 1},
        {0, kBlankMain, 1, 1},
        {0, kBlankMain, 2, 0},
        {0, 5, 0, 2},
        {0, 5, 3, 1}, /* plain floors */
        {0, 5, 4, 1},
        {0, 31, 7, 1}, /* their lit versions */
        {1, kInvisibleWallMain, 3, 1},
        {3, 6, 2, 1},
        {4, 6, 2, 1}, /* a corner and its companion */
        {8, 7, 0, 1},
        {9, 7, 0, 1}, /* doors */
        {13, 15, 7, 1},
        {19, 10, 27, 1},
        {0, kWeightedMain, 0, 3},
        {0, kWeightedMain, 1, 2},
        {0, kCrowdedMain, 0, GARVIC_MAX_CANDIDATES},
        {0, kAnimatedMain, 0, 4},
        {0, kAnimatedMain, 1, 3},
        {0, kAnimatedMain, 2, 3},
        {1, kAnimatedMain, 0, 4},
        {2, kAnimatedMain, 1, 3},
        {3, kAnimatedMain, 0, 3},
        {4, kAnimatedMain, 0, 1}, /* the corner loop's one plain companion */
        {13, kAnimatedMain, 0, 3},
    };
    for (const Case& tCase : atCases) {
        EXPECT_EQ(Find(&tLib, tCase.nOrientation, tCase.nMain, tCase.nSub).size(), tCase.nCount)
            << tCase.nOrientation << " " << tCase.nMain << " " << tCase.nSub;
    }

    // Rarity 0 is a valid value and such tiles are still returned; the lists follow file order and
    // are not sorted by rarity.
    EXPECT_EQ(Rarities(Find(&tLib, 0, kWeightedMain, 0)), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(Rarities(Find(&tLib, 0, kWeightedMain, 1)), (std::vector<int>{0, 0}));
    EXPECT_EQ(Rarities(Find(&tLib, 0, kAnimatedMain, 1)), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Rarities(Find(&tLib, 0, kAnimatedMain, 2)), (std::vector<int>{0, 1, 5}));
    for (HGARVICTILE hTile : Find(&tLib, 1, kAnimatedMain, 0)) {
        EXPECT_EQ(GarvicTileGetFlags(hTile) & GARVIC_TILE_FLAG_ANIMATED, GARVIC_TILE_FLAG_ANIMATED);
    }
    EXPECT_EQ(Rarities(Find(&tLib, 2, kAnimatedMain, 1)), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(GarvicTileGetFlags(Find(&tLib, 4, kAnimatedMain, 0)[0]) & GARVIC_TILE_FLAG_ANIMATED, 0u);
    /* A level type's other files repeat everything but the loops, so that a
     * room loading several finds each frame once. */
    GARVIC_TILELIB_STRUCT tPlain{};
    std::string sPlain = Write("Act1/Plain.kwt", datagen::MakeLevelTypeTileFile(false));
    ASSERT_EQ(GarvicLoadTileFile(&tPlain, sPlain.c_str()), 1);
    EXPECT_EQ(Find(&tPlain, 0, kAnimatedMain, 0).size(), 0u);
    EXPECT_EQ(Find(&tPlain, 13, kAnimatedMain, 0).size(), 0u);
    EXPECT_EQ(Find(&tPlain, 0, 5, 0).size(), 2u);
    EXPECT_EQ(GarvicTileGetFlags(Find(&tLib, 0, kFlaggedMain, 0)[0]), 0x1u);
    EXPECT_EQ(GarvicTileGetFlags(Find(&tLib, 0, kFlaggedMain, 1)[0]), 0x4u);
    const uint8_t* pbInvisible =
        GarvicTileGetSubtileFlags(Find(&tLib, 2, kInvisibleWallMain, 0)[0]);
    const uint8_t* pbPattern = GarvicTileGetSubtileFlags(Find(&tLib, 0, kPatternMain, 0)[0]);
    for (int b = 0; b < GARVIC_SUBTILE_BYTES; ++b) {
        EXPECT_EQ(pbInvisible[b], 0x7);
        // The pattern sets one bit per byte and starts over after six: byte 5 holds 0x20 and byte
        // 6 holds 0x01 again, staying below the refused bit 6.
        EXPECT_EQ(pbPattern[b], 1 << (b % 6));
    }

    /* The tables' rewritten spelling reaches the same parsed file. */
    GARVIC_TILELIB_STRUCT tOther{};
    ASSERT_EQ(GarvicLoadTileFile(&tOther, "DATA\\GLOBAL\\TILES\\Act1\\Barracks\\Warp.kwt"), 1);
    // The table above expects a single tile for this key in the whole library, so equal handles
    // mean it came from this file and was not parsed a second time.
    EXPECT_EQ(Find(&tOther, 10, 0, 0), Find(&tLib, 10, 0, 0));
}

}  // namespace
