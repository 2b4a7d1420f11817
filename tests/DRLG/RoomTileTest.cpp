/* Room tiles: records, flags and collision from small grids, the weighted
 * pick, doors, warps, shared borders and merges, growing the shadows,
 * loading the tile files and untiling; towns of client and server acts. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "COLLISN/Collision.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPresetFile.h"
#include "DRLG/DrlgRoomTile.h"
#include "Platform/Garvic.h"
#include "RANDOM/Random.h"
#include "UNITS/Units.h"
#include "support/ActDriver.h"
#include "support/RoomFixture.h"
#include "support/TestHost.h"

namespace {

using quorltest::ActDriver;
using quorltest::Generators;
using quorltest::ReportCapture;
using quorltest::ScopedPool;
using quorltest::TestParts;

constexpr const char* kRoomTile = "DRLG\\RoomTile";

uint32_t Word(uint32_t dwBits, int32_t nMain, int32_t nSub) {
    return dwBits | (static_cast<uint32_t>(nMain) << DRLG_TILEWORD_MAIN_SHIFT) |
           (static_cast<uint32_t>(nSub) << DRLG_TILEWORD_SUB_SHIFT);
}

/* Warp records by slot, the tests' own, so that one hand-made level holds a
 * lit, an unlit and a missing record side by side; a slot not listed has
 * none. */
std::map<int32_t, WARP_DEF_STRUCT>& WarpDefs() {
    static std::map<int32_t, WARP_DEF_STRUCT> s_mDefs;
    return s_mDefs;
}

WARP_DEF_STRUCT* sWarpDefForSlot(DRLG_LEVEL_STRUCT* /*ptLevel*/, int32_t nSlot) {
    auto it = WarpDefs().find(nSlot);
    return it == WarpDefs().end() ? nullptr : &it->second;
}

/* A grid of (width + 1) x (height + 1) cells over storage of its own. */
struct Layer {
    std::vector<uint32_t> vCells;
    std::vector<int32_t> vRows;
    DRLG_GRID_STRUCT tGrid{};
    Layer(int32_t nWidth, int32_t nHeight) : vCells(static_cast<size_t>(nWidth * nHeight)), vRows(nHeight) {
        DrlgGridInit(&tGrid, nWidth, nHeight, vCells.data(), vRows.data());
    }
    void Set(int32_t nX, int32_t nY, uint32_t dwValue) { vCells[static_cast<size_t>(nY * tGrid.nWidth + nX)] = dwValue; }
};

/* Generator rooms by hand in one level, with the data set's tile files and
 * a parts table whose warp lookup reads the records above. */
class TileWorld {
public:
    explicit TileWorld(int32_t eLevelId = 1, int32_t eLevelType = 1) {
        quorltest::EnsureDataTables();
        m_tParts = *DrlgPartsGet();
        m_tParts.pfnWarpGetWarpDefForSlot = sWarpDefForSlot;
        m_ptOld = DrlgPartsSetForTesting(&m_tParts);
        m_tDrlg.hMemPool = m_tPool.Get();
        m_tLevel.ptDrlg = &m_tDrlg;
        m_tLevel.eLevelId = eLevelId;
        m_tLevel.eLevelType = eLevelType;
    }
    ~TileWorld() {
        for (DRLG_ROOM_STRUCT& tRoom : m_dRooms) {
            DrlgRoomTileFree(&tRoom);
            DrlgFreePresetUnits(m_tPool.Get(), &tRoom.ptPresetUnits);
        }
        DrlgPartsSetForTesting(m_ptOld);
        EXPECT_EQ(m_tPool.LiveBlocks(), 0u);
    }
    DRLG_ROOM_STRUCT* Room(int32_t nX, int32_t nY, int32_t nW, int32_t nH, uint32_t dwSeed = 7) {
        DRLG_ROOM_STRUCT& tRoom = m_dRooms.emplace_back();
        tRoom.ptDrlgLevel = &m_tLevel;
        tRoom.tCoords = {nX, nY, nW, nH};
        tRoom.dwKwtMask = 1;
        tRoom.dwTileRandom = dwSeed;
        DrlgRoomTileLoadFiles(&tRoom);
        RandomInitSeed(&tRoom.tSeed, dwSeed);
        return &tRoom;
    }
    DRLG_WARP_STRUCT* AddWarp(DRLG_ROOM_STRUCT* ptRoom, uint8_t bSlot) {
        DRLG_WARP_STRUCT& tWarp = m_dWarps.emplace_back();
        tWarp.bSlot = bSlot;
        tWarp.ptNext = ptRoom->ptWarpFirst;
        ptRoom->ptWarpFirst = &tWarp;
        return &tWarp;
    }
    /* Every room near every room, in the order they were made. */
    void LinkAll() {
        m_vNear.clear();
        for (DRLG_ROOM_STRUCT& tRoom : m_dRooms) {
            m_vNear.push_back(&tRoom);
        }
        for (DRLG_ROOM_STRUCT& tRoom : m_dRooms) {
            tRoom.pptNearRooms = m_vNear.data();
            tRoom.nNearRooms = static_cast<int32_t>(m_vNear.size());
        }
    }
    HMEMPOOL Pool() const { return m_tPool.Get(); }

private:
    ScopedPool m_tPool{"tiles"};
    DRLG_PARTS_STRUCT m_tParts{};
    const DRLG_PARTS_STRUCT* m_ptOld = nullptr;
    DRLG_STRUCT m_tDrlg{};
    DRLG_LEVEL_STRUCT m_tLevel{};
    std::deque<DRLG_ROOM_STRUCT> m_dRooms;
    std::deque<DRLG_WARP_STRUCT> m_dWarps;
    std::vector<DRLG_ROOM_STRUCT*> m_vNear;
};

struct LayerRef {
    Layer* ptWords;
    Layer* ptOrientations; /* null for floors and shadows */
    int32_t bFill;
};

/* Counts every layer, makes the arrays, then builds the layers in order. */
void Build(DRLG_ROOM_STRUCT* ptRoom, std::initializer_list<LayerRef> lLayers, int32_t bNoExtra = 0) {
    DrlgRoomTileAlloc(ptRoom);
    for (const LayerRef& t : lLayers) {
        DrlgRoomTileCountGrid(ptRoom, &t.ptWords->tGrid, t.bFill, bNoExtra, bNoExtra);
        if (t.ptOrientations) {
            DrlgRoomTileCountExtras(ptRoom, &t.ptWords->tGrid, &t.ptOrientations->tGrid, bNoExtra, bNoExtra);
        }
    }
    DrlgRoomTileAllocArrays(ptRoom);
    for (const LayerRef& t : lLayers) {
        DrlgRoomTileBuildLists(ptRoom, &t.ptWords->tGrid, t.ptOrientations ? &t.ptOrientations->tGrid : nullptr,
                               t.bFill, bNoExtra, bNoExtra);
    }
}

std::vector<HGARVICTILE> Candidates(DRLG_ROOM_STRUCT* ptRoom, int32_t nOrientation, int32_t nMain, int32_t nSub) {
    HGARVICTILE ahTiles[GARVIC_MAX_CANDIDATES];
    int32_t n = GarvicFindTiles(&ptRoom->tTileLib, nOrientation, nMain, nSub, ahTiles, GARVIC_MAX_CANDIDATES);
    return std::vector<HGARVICTILE>(ahTiles, ahTiles + n);
}

/* The first seed whose first draw of nMax is nWanted. */
uint32_t SeedDrawing(int32_t nMax, uint32_t nWanted) {
    for (uint32_t dwSeed = 1;; ++dwSeed) {
        SEED_STRUCT tSeed;
        RandomInitSeed(&tSeed, dwSeed);
        if (RandomNumber(&tSeed, nMax) == nWanted) {
            return dwSeed;
        }
    }
}

int32_t ChainLength(const DRLG_TILE_STRUCT* ptFirst) {
    int32_t n = 0;
    for (; ptFirst && n < 1000; ptFirst = ptFirst->ptNext) {
        ++n;
    }
    return n;
}

/* ---- Records, flags and collision ---------------------------------------------- */

TEST(RoomTile, RecordsFlagsAndCollisionOfASmallRoom) {
    TileWorld tWorld;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room(10, 20, 2, 2);
    /* Floors (main 1, sub 1: one candidate) on three tiles, a fill floor on
     * the fourth; a blocking wall, a corner and a hidden wall. */
    Layer tFloors(3, 3), tWalls(3, 3), tOrient(3, 3);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}}) {
        tFloors.Set(x, y, Word(DRLG_TILEWORD_FLOOR, 1, 1));
    }
    tWalls.Set(1, 0, Word(DRLG_TILEWORD_WALL | DRLG_TILEWORD_BLOCK_WALK, 1, 0));
    tOrient.Set(1, 0, 1);
    tWalls.Set(0, 1, Word(DRLG_TILEWORD_WALL, 1, 0));
    tOrient.Set(0, 1, 3);
    tWalls.Set(1, 1, Word(DRLG_TILEWORD_WALL | DRLG_TILEWORD_HIDDEN, 1, 0));
    tOrient.Set(1, 1, 2);
    Build(ptRoom, {{&tFloors, nullptr, 1}, {&tWalls, &tOrient, 0}});

    const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    struct Expected {
        int32_t nX, nY, nOrientation;
        uint32_t dwFlags;
    };
    const Expected atFloors[] = {{0, 0, 0, 0x4000}, {1, 0, 0, 0x4000}, {0, 1, 0, 0x4000}, {1, 1, 0, 0x4008}};
    const Expected atWalls[] = {{1, 0, 1, 0x4040}, {0, 1, 3, 0x4000}, {0, 1, 4, 0x4000}, {1, 1, 2, 0x4008}};
    ASSERT_EQ(ptTiles->nFloors, 4);
    ASSERT_EQ(ptTiles->nWalls, 4);
    EXPECT_LE(ptTiles->nWalls, ptTiles->nWallsMax);
    EXPECT_LE(ptTiles->nFloors, ptTiles->nFloorsMax);
    for (int32_t ii = 0; ii < 4; ++ii) {
        for (auto [ptRecords, ptExpected] : {std::pair{ptTiles->ptFloors, atFloors}, {ptTiles->ptWalls, atWalls}}) {
            const DRLG_TILE_STRUCT& t = ptRecords[ii];
            SCOPED_TRACE(ii);
            EXPECT_EQ(t.nTileX, ptExpected[ii].nX);
            EXPECT_EQ(t.nTileY, ptExpected[ii].nY);
            EXPECT_EQ(t.nOrientation, ptExpected[ii].nOrientation);
            EXPECT_EQ(t.dwFlags, ptExpected[ii].dwFlags);
            int32_t nX = 10 + t.nTileX, nY = 20 + t.nTileY;
            EXPECT_EQ(t.nScreenX, 80 * (nX - (nY + 1)));
            EXPECT_EQ(t.nScreenY, 40 * (nX + nY + 1) + 40);
            EXPECT_EQ(t.bAlpha, 255);
            EXPECT_EQ(t.ptNext, nullptr);
        }
    }
    EXPECT_EQ(GarvicTileGetMainIndex(ptTiles->ptFloors[3].hTile), 30) << "the blank fill floor";
    EXPECT_EQ(GarvicTileGetFlags(ptTiles->ptWalls[2].hTile), 0u);

    /* The collision map stamped from these records: walls block along their
     * edge (odd orientations the left column, even ones the top row, the
     * corner both), flag 0x40 blocks walking over the tile, and the hidden
     * wall stamps nothing. */
    std::vector<quorltest::TestTile> vFloors, vWalls;
    for (int32_t ii = 0; ii < ptTiles->nFloors; ++ii) {
        const DRLG_TILE_STRUCT& t = ptTiles->ptFloors[ii];
        vFloors.push_back({t.nTileX, t.nTileY, t.hTile, t.dwFlags});
    }
    for (int32_t ii = 0; ii < ptTiles->nWalls; ++ii) {
        const DRLG_TILE_STRUCT& t = ptTiles->ptWalls[ii];
        vWalls.push_back({t.nTileX, t.nTileY, t.hTile, t.dwFlags});
    }
    quorltest::TestRooms tRooms;
    ROOM_STRUCT* hRoom = tRooms.Add({0, 0, 2, 2, vFloors, vWalls, {}});
    const char* aszExpected[] = {
        "0000071111", "0000071111", "0000071111", "0000071111", "0000071111",
        "7777700000", "7000000000", "7000000000", "7000000000", "7000000000",
    };
    for (int32_t nY = 0; nY < 10; ++nY) {
        std::string sRow;
        for (int32_t nX = 0; nX < 10; ++nX) {
            sRow += "0123456789ABCDEF"[CollisionGetMask(hRoom, nX, nY, 0xFFFF) & 0xF];
        }
        EXPECT_EQ(sRow, aszExpected[nY]) << "row " << nY;
    }
}

TEST(RoomTile, FlagsFromTheWordTheOrientationAndTheLibrary) {
    struct Case {
        uint32_t dwWord;
        int32_t nOrientation;
        int32_t nLibMain, nLibSub; /* the graphic: a floor of the data set, -1 none */
        uint32_t dwFlags;
    };
    const uint32_t kVariant2 = 2u << DRLG_TILEWORD_VARIANT_SHIFT;
    const Case atCases[] = {
        {0, 1, -1, -1, 0x4000},
        {kVariant2, 1, -1, -1, 0xC000},
        {kVariant2, 13, -1, -1, 0},
        {0, 14, -1, -1, 0x4004},
        {0, 8, -1, -1, 0x4002},
        {0, 9, -1, -1, 0x4002},
        {0, 10, -1, -1, 0x4002},
        {0, 11, -1, -1, 0x4002},
        {DRLG_TILEWORD_MERGE, 1, -1, -1, 0x4001},
        {DRLG_TILEWORD_BIT28, 1, -1, -1, 0x4102},
        {DRLG_TILEWORD_BLOCK_WALK, 1, -1, -1, 0x4040},
        {DRLG_TILEWORD_BLOCK_MISSILE, 1, -1, -1, 0x4080},
        {DRLG_TILEWORD_BIT3, 1, -1, -1, 0x4004},
        {DRLG_TILEWORD_HIDDEN, 1, -1, -1, 0x4008},
        {DRLG_TILEWORD_BIT26, 1, -1, -1, 0x420C},
        {DRLG_TILEWORD_BIT29, 1, -1, -1, 0x4800},
        {DRLG_TILEWORD_BORDER, 1, -1, -1, 0x6000},
        {0, 1, 43, 0, 0x4004},
        {0, 1, 43, 1, 0x4800},
        {0, 1, 43, 2, 0x4804},
    };
    TileWorld tWorld;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room(0, 0, 4, 4);
    DrlgRoomTileAlloc(ptRoom)->nWallsMax = static_cast<int32_t>(std::size(atCases));
    DrlgRoomTileAllocArrays(ptRoom);
    for (const Case& t : atCases) {
        SCOPED_TRACE(testing::Message() << std::hex << t.dwWord << " o" << std::dec << t.nOrientation);
        HGARVICTILE hTile = t.nLibMain < 0 ? nullptr : Candidates(ptRoom, 0, t.nLibMain, t.nLibSub).at(0);
        DRLG_TILE_STRUCT* ptTile = DrlgRoomTileAddWall(ptRoom, nullptr, 1, 1, t.dwWord, hTile, t.nOrientation);
        EXPECT_EQ(ptTile->dwFlags, t.dwFlags);
    }
    EXPECT_EQ(ptRoom->ptPresetUnits, nullptr) << "level 1 has no door rows";
}

/* ---- The pick --------------------------------------------------------------------- */

TEST(RoomTile, PickDrawsByRarityFromTheRoomSeed) {
    TileWorld tWorld;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room(0, 0, 2, 2);
    const std::vector<HGARVICTILE> vWeighted = Candidates(ptRoom, 0, 40, 0);
    ASSERT_EQ(vWeighted.size(), 3u);
    ASSERT_EQ(GarvicTileGetRarity(vWeighted[1]), 2);
    struct Case {
        uint32_t dwWord;
        uint32_t dwSeed;
        int32_t nDraws; /* of sum, on the seed */
        int32_t nSum;
        HGARVICTILE hExpected;
    };
    const std::vector<HGARVICTILE> vZero = Candidates(ptRoom, 0, 40, 1);
    const std::vector<HGARVICTILE> vSingle = Candidates(ptRoom, 0, 1, 1);
    ASSERT_EQ(vZero.size(), 2u);
    ASSERT_EQ(vSingle.size(), 1u);
    const Case atCases[] = {
        {Word(0, 40, 0), SeedDrawing(3, 0), 1, 3, vWeighted[1]},
        {Word(0, 40, 0), SeedDrawing(3, 1), 1, 3, vWeighted[1]},
        {Word(0, 40, 0), SeedDrawing(3, 2), 1, 3, vWeighted[2]},
        {Word(0, 40, 1), 5, 0, 0, vZero[0]},                       /* all rarities 0: no draw */
        {Word(0, 1, 1), 5, 1, 1, vSingle[0]},                      /* one candidate still draws */
        {Word(0, 63, 200), 5, 0, 0, Candidates(ptRoom, 10, 0, 0).at(0)}, /* none: the fallback tile (10, 0, 0) */
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(testing::Message() << std::hex << t.dwWord << " seed " << t.dwSeed);
        RandomInitSeed(&ptRoom->tSeed, t.dwSeed);
        SEED_STRUCT tExpected = ptRoom->tSeed;
        for (int32_t ii = 0; ii < t.nDraws; ++ii) {
            RandomNumber(&tExpected, t.nSum);
        }
        EXPECT_EQ(DrlgRoomTilePickTile(ptRoom, 0, t.dwWord), t.hExpected);
        EXPECT_EQ(ptRoom->tSeed.dwLow, tExpected.dwLow);
        EXPECT_EQ(ptRoom->tSeed.dwHigh, tExpected.dwHigh);
    }
}

TEST(RoomTile, NoCandidateAtAllGivesANullGraphicAndAWarning) {
    TileWorld tWorld;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room(0, 0, 1, 1);
    std::memset(&ptRoom->tTileLib, 0, sizeof(ptRoom->tTileLib));
    ReportCapture tCapture;
    EXPECT_EQ(DrlgRoomTilePickTile(ptRoom, 0, Word(0, 1, 1)), nullptr);
    ASSERT_EQ(tCapture.Reports().size(), 1u);
    EXPECT_EQ(tCapture.Reports()[0].sText, "nSize");
    EXPECT_EQ(tCapture.Reports()[0].sFile, kRoomTile);
}

/* ---- Doors ------------------------------------------------------------------------ */

TEST(RoomTile, DoorsPlaceTheirObjectInsideTheRoom) {
    struct Case {
        int32_t eLevelId;
        int32_t nMain, nSub, nOrientation;
        int32_t nRelX, nRelY;
        int32_t nClass; /* 0: none */
        int32_t nGameX, nGameY;
        bool bDone;
        bool bDraws;
    };
    const Case atCases[] = {
        {28, 5, 0, 9, 1, 1, 16, 5, 5, true, false},  /* row 2: right side */
        {28, 5, 0, 8, 1, 1, 15, 5, 5, true, false},  /* row 3: left side */
        {28, 7, 0, 9, 3, 0, 0, 0, 0, false, false},  /* row 0: dx 5 from the last column is outside */
        {28, 7, 0, 8, 0, 3, 0, 0, 0, false, false},  /* row 1: dy 5 from the last row is outside */
        {28, 6, 0, 9, 1, 1, 0, 0, 0, false, false},  /* no row of the level matches */
        {1, 5, 0, 9, 1, 1, 0, 0, 0, false, false},   /* no door rows */
        {55, 2, 4, 9, 2, 2, 92, 11, 10, true, true}, /* class 92 draws */
        {55, 2, 1, 8, 2, 1, 91, 10, 7, true, true},  /* class 91 draws */
    };
    for (const Case& t : atCases) {
        for (uint32_t dwDraw : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << "level " << t.eLevelId << " row of " << t.nMain << "," << t.nSub
                                            << " o" << t.nOrientation << " draw " << dwDraw);
            TileWorld tWorld(t.eLevelId);
            DRLG_ROOM_STRUCT* ptRoom = tWorld.Room(10, 10, 4, 4, SeedDrawing(3, dwDraw));
            DrlgRoomTileAlloc(ptRoom)->nWallsMax = 1;
            DrlgRoomTileAllocArrays(ptRoom);
            SEED_STRUCT tSeed = ptRoom->tSeed;
            DRLG_TILE_STRUCT* ptTile = DrlgRoomTileAddWall(ptRoom, nullptr, 10 + t.nRelX, 10 + t.nRelY,
                                                           Word(DRLG_TILEWORD_WALL, t.nMain, t.nSub), nullptr,
                                                           t.nOrientation);
            EXPECT_EQ((ptTile->dwFlags & DRLG_TILE_FLAG_DOOR_DONE) != 0, t.bDone);
            EXPECT_EQ(ptRoom->tSeed.dwLow != tSeed.dwLow, t.bDraws);
            bool bPlaced = t.nClass && !(t.bDraws && dwDraw == 0);
            ASSERT_EQ(ptRoom->ptPresetUnits != nullptr, bPlaced);
            if (bPlaced) {
                const DRLG_PRESET_UNIT_STRUCT& tUnit = *ptRoom->ptPresetUnits;
                EXPECT_EQ(tUnit.nUnitType, static_cast<int32_t>(UNIT_OBJECT));
                EXPECT_EQ(tUnit.nClassId, t.nClass);
                EXPECT_EQ(tUnit.nMode, 0);
                EXPECT_EQ(tUnit.nX, t.nGameX);
                EXPECT_EQ(tUnit.nY, t.nGameY);
                EXPECT_EQ(tUnit.ptNext, nullptr);
            }
        }
    }
}

/* ---- Warps ------------------------------------------------------------------------ */

class RoomTileWarp : public testing::Test {
protected:
    void SetUp() override {
        WarpDefs().clear();
        WARP_DEF_STRUCT tLit{};
        tLit.nOffsetX = 2;
        tLit.nOffsetY = 3;
        tLit.nLitVersion = 1;
        WarpDefs()[0] = tLit;
        tLit.nLitVersion = 0;
        WarpDefs()[1] = tLit;
    }
    void TearDown() override { WarpDefs().clear(); }
};

TEST_F(RoomTileWarp, VisibleWarpsGetTheirUnitTheirChainsAndTheirLitVersion) {
    struct Case {
        int32_t nSlot, nSub;
        bool bUnit, bPlain, bLit;
        const char* szWarning;
    };
    const Case atCases[] = {
        {0, 0, true, true, true, nullptr},
        {0, 4, true, true, true, nullptr},
        {0, 1, false, true, true, nullptr},
        {1, 0, true, true, false, nullptr},
        {2, 0, false, false, false, nullptr}, /* no warp record */
        {2, 1, false, true, false, "pctWarpDef"},
        {3, 0, false, false, false, "ptWarp"}, /* no warp entry */
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(testing::Message() << "slot " << t.nSlot << " sub " << t.nSub);
        TileWorld tWorld;
        DRLG_ROOM_STRUCT* ptRoom = tWorld.Room(10, 10, 3, 3);
        DRLG_WARP_STRUCT* ptWarps[3] = {tWorld.AddWarp(ptRoom, 0), tWorld.AddWarp(ptRoom, 1), tWorld.AddWarp(ptRoom, 2)};
        Layer tWalls(4, 4), tOrient(4, 4);
        tWalls.Set(1, 1, Word(DRLG_TILEWORD_WALL, t.nSlot, t.nSub));
        tOrient.Set(1, 1, 10);
        tWalls.Set(2, 2, Word(DRLG_TILEWORD_WALL, 8, 0)); /* main 8 or more: nothing */
        tOrient.Set(2, 2, 11);
        ReportCapture tCapture;
        Build(ptRoom, {{&tWalls, &tOrient, 0}});
        const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
        ASSERT_EQ(ptTiles->nWalls, t.bLit ? 2 : 1);
        const DRLG_TILE_STRUCT* ptWall = &ptTiles->ptWalls[0];
        EXPECT_EQ(ptWall->dwFlags & DRLG_TILE_FLAG_HIDDEN, 0u);
        ASSERT_EQ(ptRoom->ptPresetUnits != nullptr, t.bUnit);
        if (t.bUnit) {
            EXPECT_EQ(ptRoom->ptPresetUnits->nUnitType, static_cast<int32_t>(UNIT_ROOMTILE));
            EXPECT_EQ(ptRoom->ptPresetUnits->nClassId, t.nSlot);
            EXPECT_EQ(ptRoom->ptPresetUnits->nX, 5 + 2);
            EXPECT_EQ(ptRoom->ptPresetUnits->nY, 5 + 3);
        }
        if (t.nSlot < 3) {
            DRLG_WARP_STRUCT* ptWarp = ptWarps[t.nSlot];
            EXPECT_EQ(ptWarp->ptPlainTiles, t.bPlain ? ptWall : nullptr);
            EXPECT_EQ(ptWarp->ptLitTiles, t.bLit ? &ptTiles->ptWalls[1] : nullptr);
            if (t.bLit) {
                const DRLG_TILE_STRUCT& tLit = ptTiles->ptWalls[1];
                EXPECT_EQ(tLit.nOrientation, 10);
                EXPECT_NE(tLit.dwFlags & DRLG_TILE_FLAG_HIDDEN, 0u);
                EXPECT_EQ(GarvicTileGetSubIndex(tLit.hTile), t.nSub | 2) << "the word's bit 9";
                EXPECT_EQ(tLit.ptNext, nullptr);
            }
        }
        ASSERT_EQ(tCapture.Reports().size(), t.szWarning ? 1u : 0u);
        if (t.szWarning) {
            EXPECT_EQ(tCapture.Reports()[0].sText, t.szWarning);
        }
    }
}

TEST_F(RoomTileWarp, HiddenWarpCellsLightFourFloorsAndPushEachFloorOnce) {
    TileWorld tWorld;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room(10, 10, 3, 3);
    DRLG_WARP_STRUCT* ptWarp = tWorld.AddWarp(ptRoom, 0);
    Layer tFloors(4, 4), tWalls(4, 4), tOrient(4, 4);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 3; ++x) {
            tFloors.Set(x, y, Word(DRLG_TILEWORD_FLOOR, 1, 1));
        }
    }
    /* Two hidden warp cells of one slot whose look is main 1. */
    for (int32_t x : {1, 2}) {
        tWalls.Set(x, 1, Word(DRLG_TILEWORD_WALL | DRLG_TILEWORD_HIDDEN, 0, 1));
        tOrient.Set(x, 1, 10);
    }
    Build(ptRoom, {{&tFloors, nullptr, 0}, {&tWalls, &tOrient, 0}});
    const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    EXPECT_NE(ptRoom->dwFlags & DRLG_ROOM_FLAG_NOT_COUNTED, 0u);
    EXPECT_EQ(ptTiles->nWalls, 0);
    ASSERT_EQ(ptTiles->nFloors, 9 + 8);
    /* The lit floors of the first cell, at (X - 1, Y - 1) .. (X, Y). */
    const int32_t anPos[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int32_t ii = 0; ii < 4; ++ii) {
        const DRLG_TILE_STRUCT& t = ptTiles->ptFloors[9 + ii];
        EXPECT_EQ(t.nTileX, anPos[ii][0]);
        EXPECT_EQ(t.nTileY, anPos[ii][1]);
        EXPECT_NE(t.dwFlags & DRLG_TILE_FLAG_HIDDEN, 0u);
        EXPECT_EQ(GarvicTileGetMainIndex(t.hTile), 1);
        EXPECT_EQ(GarvicTileGetSubIndex(t.hTile), 4 + ii);
    }
    EXPECT_EQ(ChainLength(ptWarp->ptLitTiles), 8);
    EXPECT_EQ(ChainLength(ptWarp->ptPlainTiles), 9) << "each plain floor once, no cycle";
    int32_t nUnits = 0;
    for (const DRLG_PRESET_UNIT_STRUCT* p = ptRoom->ptPresetUnits; p; p = p->ptNext) {
        EXPECT_EQ(p->nUnitType, static_cast<int32_t>(UNIT_ROOMTILE));
        ++nUnits;
    }
    EXPECT_EQ(nUnits, 2);
}

/* ---- Borders ---------------------------------------------------------------------- */

/* Rooms A (0, 0) and B (2, 0), 2 x 2 each; A's extra column is B's first. */
struct TwoRooms {
    TileWorld tWorld;
    DRLG_ROOM_STRUCT* ptA;
    DRLG_ROOM_STRUCT* ptB;
    Layer tFloorsA{3, 3}, tFloorsB{3, 3}, tWallsA{3, 3}, tWallsB{3, 3}, tOrientA{3, 3}, tOrientB{3, 3};
    explicit TwoRooms(int32_t eLevelId = 1, uint32_t dwSeedA = 11, uint32_t dwSeedB = 12)
        : tWorld(eLevelId), ptA(tWorld.Room(0, 0, 2, 2, dwSeedA)), ptB(tWorld.Room(2, 0, 2, 2, dwSeedB)) {
        tWorld.LinkAll();
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 3; ++x) {
                tFloorsA.Set(x, y, Word(DRLG_TILEWORD_FLOOR | (x == 2 ? DRLG_TILEWORD_BORDER : 0), 1, 1));
                tFloorsB.Set(x, y, Word(DRLG_TILEWORD_FLOOR | (x == 0 ? DRLG_TILEWORD_BORDER : 0), 1, 1));
            }
        }
    }
    void BuildA() { Build(ptA, {{&tFloorsA, nullptr, 0}, {&tWallsA, &tOrientA, 0}}); }
    void BuildB() { Build(ptB, {{&tFloorsB, nullptr, 0}, {&tWallsB, &tOrientB, 0}}); }
};

/* The absolute x of every floor record of a room. */
std::vector<int32_t> FloorColumns(const DRLG_ROOM_STRUCT* ptRoom) {
    std::vector<int32_t> v;
    for (int32_t ii = 0; ii < ptRoom->ptDrlgTiles->nFloors; ++ii) {
        v.push_back(ptRoom->tCoords.nTileX + ptRoom->ptDrlgTiles->ptFloors[ii].nTileX);
    }
    return v;
}

TEST(RoomTileBorder, SharedTilesBelongToTheRoomBuiltFirst) {
    for (bool bAFirst : {true, false}) {
        SCOPED_TRACE(bAFirst ? "A first" : "B first");
        TwoRooms t;
        if (bAFirst) {
            t.BuildA();
            t.BuildB();
        } else {
            t.BuildB();
            t.BuildA();
        }
        DRLG_ROOM_STRUCT* ptFirst = bAFirst ? t.ptA : t.ptB;
        DRLG_ROOM_STRUCT* ptSecond = bAFirst ? t.ptB : t.ptA;
        EXPECT_EQ(ptFirst->ptDrlgTiles->nFloors, 9);
        EXPECT_EQ(ptSecond->ptDrlgTiles->nFloors, 6);
        for (int32_t nX : FloorColumns(ptSecond)) {
            EXPECT_NE(nX, 2) << "the shared column is the first room's";
        }
        /* The first room's border chain holds the three shared floors. */
        ASSERT_NE(ptFirst->ptDrlgTiles->ptBorderFirst, nullptr);
        EXPECT_EQ(ptFirst->ptDrlgTiles->ptBorderFirst->bFloor, 1);
        EXPECT_EQ(ChainLength(ptFirst->ptDrlgTiles->ptBorderFirst->ptFirst), 3);
        EXPECT_EQ(ptSecond->ptDrlgTiles->ptBorderFirst, nullptr);
    }
}

TEST(RoomTileBorder, MergeIntoACornerHidesTheNeighboursWallAndStaysInCapacity) {
    TwoRooms t;
    /* A: wall of orientation 2 on the shared column; B: orientation 1 at the
     * same place. Row 1 against 2 gives a corner. */
    t.tWallsA.Set(2, 1, Word(DRLG_TILEWORD_WALL | DRLG_TILEWORD_BORDER, 1, 0));
    t.tOrientA.Set(2, 1, 2);
    t.tWallsB.Set(0, 1, Word(DRLG_TILEWORD_WALL | DRLG_TILEWORD_BORDER, 1, 0));
    t.tOrientB.Set(0, 1, 1);
    t.BuildA();
    const DRLG_TILE_STRUCT tBefore = t.ptA->ptDrlgTiles->ptWalls[0];
    SEED_STRUCT tSeedA = t.ptA->tSeed;
    t.BuildB();
    const DRLG_TILE_STRUCT& tHidden = t.ptA->ptDrlgTiles->ptWalls[0];
    EXPECT_EQ(tHidden.dwFlags, tBefore.dwFlags | 0xC008u) << "hidden, and stays hidden";
    EXPECT_EQ(tHidden.nOrientation, 2);
    EXPECT_EQ(tHidden.hTile, tBefore.hTile) << "not picked again";
    EXPECT_EQ(t.ptA->tSeed.dwLow, tSeedA.dwLow) << "nothing drawn on the neighbour's seed";
    const DRLG_TILES_STRUCT* ptB = t.ptB->ptDrlgTiles;
    ASSERT_EQ(ptB->nWalls, 2);
    EXPECT_LE(ptB->nWalls, ptB->nWallsMax);
    EXPECT_EQ(ptB->ptWalls[0].nOrientation, 3);
    EXPECT_EQ(ptB->ptWalls[1].nOrientation, 4);
    EXPECT_EQ(ptB->ptWalls[0].nTileX, 0);
    EXPECT_EQ(ptB->ptWalls[0].nTileY, 1);
}

/* A room's map cell by cell, one hex digit of the low bits per cell. */
std::vector<std::string> MapRows(ROOM_STRUCT* hRoom, const DRLG_COORD_STRUCT& c) {
    std::vector<std::string> v;
    for (int32_t nY = 5 * c.nTileY; nY < 5 * (c.nTileY + c.nSizeTileY); ++nY) {
        std::string sRow;
        for (int32_t nX = 5 * c.nTileX; nX < 5 * (c.nTileX + c.nSizeTileX); ++nX) {
            sRow += "0123456789ABCDEF"[CollisionGetMask(hRoom, nX, nY, 0xFFFF) & 0xF];
        }
        v.push_back(sRow);
    }
    return v;
}

std::vector<quorltest::TestTile> TestTiles(const DRLG_TILE_STRUCT* ptRecords, int32_t nRecords) {
    std::vector<quorltest::TestTile> v;
    for (int32_t ii = 0; ii < nRecords; ++ii) {
        v.push_back({ptRecords[ii].nTileX, ptRecords[ii].nTileY, ptRecords[ii].hTile, ptRecords[ii].dwFlags});
    }
    return v;
}

/* B is built and gets its map first; A then merges into B's first column.
 * Whatever the merge does to B's wall there (hides it, shows it, picks it
 * again, makes a corner), B's map must be the one its final records give. */
TEST(RoomTileBorder, MergesKeepTheNeighboursMapAsItsRecordsStampIt) {
    struct Case {
        int32_t nOrientationB, nOrientationA;
        bool bHiddenB, bHiddenA;
    };
    const Case atCases[] = {
        {1, 1, false, true},  /* e is hidden by the new word */
        {1, 1, true, false},  /* e is shown by the new word */
        {5, 7, true, true},   /* picked again, and stays hidden */
        {5, 7, false, false}, /* picked again, shown */
        {2, 1, false, false}, /* a corner over a shown e */
    };
    for (const Case& c : atCases) {
        SCOPED_TRACE(testing::Message() << "B o" << c.nOrientationB << (c.bHiddenB ? " hidden" : "") << ", A o"
                                        << c.nOrientationA << (c.bHiddenA ? " hidden" : ""));
        TwoRooms t;
        const uint32_t dwBorderWall = DRLG_TILEWORD_WALL | DRLG_TILEWORD_BORDER;
        t.tWallsB.Set(0, 1, Word(dwBorderWall | (c.bHiddenB ? DRLG_TILEWORD_HIDDEN : 0), 1, 0));
        t.tOrientB.Set(0, 1, c.nOrientationB);
        t.tWallsA.Set(2, 1, Word(dwBorderWall | (c.bHiddenA ? DRLG_TILEWORD_HIDDEN : 0), 1, 0));
        t.tOrientA.Set(2, 1, c.nOrientationA);
        t.BuildB();
        const DRLG_TILES_STRUCT* ptB = t.ptB->ptDrlgTiles;
        const DRLG_COORD_STRUCT& tB = t.ptB->tCoords;
        quorltest::TestRooms tLive;
        t.ptB->hRoom = tLive.Add({tB.nTileX, tB.nTileY, tB.nSizeTileX, tB.nSizeTileY,
                                  TestTiles(ptB->ptFloors, ptB->nFloors), TestTiles(ptB->ptWalls, ptB->nWalls), {}});
        t.BuildA();
        const std::vector<std::string> vLive = MapRows(t.ptB->hRoom, tB);
        t.ptB->hRoom = nullptr;
        quorltest::TestRooms tFresh;
        ROOM_STRUCT* hFresh =
            tFresh.Add({tB.nTileX, tB.nTileY, tB.nSizeTileX, tB.nSizeTileY, TestTiles(ptB->ptFloors, ptB->nFloors),
                        TestTiles(ptB->ptWalls, ptB->nWalls), {}});
        EXPECT_EQ(vLive, MapRows(hFresh, tB));
    }
}

/* What a room's own draws decide: its records that are not on a border
 * chain, its door objects, and its seed once it is built. */
struct OwnDraws {
    std::vector<std::tuple<int32_t, int32_t, int32_t, uint32_t, HGARVICTILE>> vRecords;
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> vUnits;
    uint32_t dwSeedLow = 0, dwSeedHigh = 0;
    bool operator==(const OwnDraws&) const = default;
};

bool OnABorderChain(const DRLG_TILES_STRUCT* ptTiles, const DRLG_TILE_STRUCT* ptTile) {
    for (const DRLG_TILE_LIST_STRUCT* ptList = ptTiles->ptBorderFirst; ptList; ptList = ptList->ptNext) {
        for (const DRLG_TILE_STRUCT* p = ptList->ptFirst; p; p = p->ptNext) {
            if (p == ptTile) {
                return true;
            }
        }
    }
    return false;
}

void TakeRecords(const DRLG_ROOM_STRUCT* ptRoom, OwnDraws* ptDraws) {
    const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    for (auto [ptRecords, nCount] : {std::pair{ptTiles->ptFloors, ptTiles->nFloors},
                                     {ptTiles->ptWalls, ptTiles->nWalls}, {ptTiles->ptShadows, ptTiles->nShadows}}) {
        for (int32_t ii = 0; ii < nCount; ++ii) {
            const DRLG_TILE_STRUCT& t = ptRecords[ii];
            if (!OnABorderChain(ptTiles, &t)) {
                ptDraws->vRecords.emplace_back(t.nTileX, t.nTileY, t.nOrientation, t.dwFlags, t.hTile);
            }
        }
    }
    for (const DRLG_PRESET_UNIT_STRUCT* p = ptRoom->ptPresetUnits; p; p = p->ptNext) {
        ptDraws->vUnits.emplace_back(p->nUnitType, p->nClassId, p->nX, p->nY);
    }
}

/* Builds both rooms, A first or B first, and gives what each one's draws
 * decided. */
std::pair<OwnDraws, OwnDraws> BuildBoth(TwoRooms& t, bool bAFirst) {
    OwnDraws tA, tB;
    for (int32_t nStep = 0; nStep < 2; ++nStep) {
        if ((nStep == 0) == bAFirst) {
            t.BuildA();
            tA.dwSeedLow = t.ptA->tSeed.dwLow, tA.dwSeedHigh = t.ptA->tSeed.dwHigh;
        } else {
            t.BuildB();
            tB.dwSeedLow = t.ptB->tSeed.dwLow, tB.dwSeedHigh = t.ptB->tSeed.dwHigh;
        }
    }
    TakeRecords(t.ptA, &tA);
    TakeRecords(t.ptB, &tB);
    return {tA, tB};
}

/* A room draws for a border cell what it draws when it makes the record,
 * whoever made it: built before or after its neighbour, it makes the same
 * draws, so its own records, its door objects and its seed come out the
 * same. Level 55 places its door objects of class 92 (main 2, sub 4, right
 * side) by a draw; the door on the shared column puts its object in B. */
TEST(RoomTileBorder, ARoomDrawsTheSameWhicheverNeighbourMadeTheBorder) {
    struct Case {
        const char* szName;
        int32_t nMain, nSub, nOrientationA, nOrientationB; /* the shared wall at (2, 1); -1 none */
        uint32_t dwBits;
    };
    const uint32_t dwBorderWall = DRLG_TILEWORD_WALL | DRLG_TILEWORD_BORDER;
    const Case atCases[] = {
        {"shared floors", 0, 0, -1, -1, 0},
        {"a door whose object stands in B", 2, 4, 9, 9, dwBorderWall | DRLG_TILEWORD_MERGE},
        {"walls that merge into a corner", 1, 0, 2, 1, dwBorderWall},
    };
    for (const Case& c : atCases) {
        int32_t nPlaced = 0;
        for (uint32_t dwSeed = 1; dwSeed <= 30; ++dwSeed) {
            SCOPED_TRACE(testing::Message() << c.szName << ", seed " << dwSeed);
            std::pair<OwnDraws, OwnDraws> atOrders[2];
            for (bool bAFirst : {true, false}) {
                TwoRooms t(55, dwSeed, dwSeed + 100);
                /* Around the shared column, floors of two looks drawn by
                 * rarity, so a draw that moves shows in the graphics. */
                for (int32_t y = 0; y < 3; ++y) {
                    for (int32_t x = 0; x < 2; ++x) {
                        t.tFloorsA.Set(x, y, Word(DRLG_TILEWORD_FLOOR, 1, 0));
                        t.tFloorsB.Set(x + 1, y, Word(DRLG_TILEWORD_FLOOR, 1, 0));
                    }
                }
                if (c.nOrientationA >= 0) {
                    t.tWallsA.Set(2, 1, Word(c.dwBits, c.nMain, c.nSub));
                    t.tOrientA.Set(2, 1, static_cast<uint32_t>(c.nOrientationA));
                    t.tWallsB.Set(0, 1, Word(c.dwBits, c.nMain, c.nSub));
                    t.tOrientB.Set(0, 1, static_cast<uint32_t>(c.nOrientationB));
                }
                /* Walls after the shared one in B's walk. */
                t.tWallsB.Set(1, 1, Word(DRLG_TILEWORD_WALL, 1, 0));
                t.tOrientB.Set(1, 1, 1);
                atOrders[bAFirst ? 0 : 1] = BuildBoth(t, bAFirst);
            }
            EXPECT_TRUE(atOrders[0].first == atOrders[1].first) << "A";
            EXPECT_TRUE(atOrders[0].second == atOrders[1].second) << "B";
            nPlaced += atOrders[0].second.vUnits.empty() ? 0 : 1;
        }
        if (c.nMain == 2) {
            EXPECT_GT(nPlaced, 0) << "the draw places the object in some seeds";
            EXPECT_LT(nPlaced, 30) << "and skips it in others";
        }
    }
}

/* A visible warp wall of B on the shared column meets a plain wall of A
 * there: built after A, B merges, but draws the warp's graphic and its lit
 * version all the same, as it does when it makes the warp itself. */
TEST_F(RoomTileWarp, AWarpOnTheBorderDrawsItsLitVersionWhoeverMadeTheCell) {
    SEED_STRUCT atSeeds[2];
    for (bool bAFirst : {true, false}) {
        SCOPED_TRACE(bAFirst ? "A first" : "B first");
        TwoRooms t;
        t.tWorld.AddWarp(t.ptB, 0);
        const uint32_t dwBorderWall = DRLG_TILEWORD_WALL | DRLG_TILEWORD_BORDER;
        t.tWallsA.Set(2, 1, Word(dwBorderWall, 1, 0));
        t.tOrientA.Set(2, 1, 1);
        t.tWallsB.Set(0, 1, Word(dwBorderWall, 0, 1));
        t.tOrientB.Set(0, 1, 10);
        if (bAFirst) {
            t.BuildA();
        }
        t.BuildB();
        atSeeds[bAFirst ? 0 : 1] = t.ptB->tSeed;
        if (!bAFirst) {
            ASSERT_EQ(t.ptB->ptDrlgTiles->nWalls, 2) << "the warp and its lit version";
            t.BuildA();
        }
    }
    EXPECT_EQ(atSeeds[0].dwLow, atSeeds[1].dwLow);
    EXPECT_EQ(atSeeds[0].dwHigh, atSeeds[1].dwHigh);
}

/* A border wall word makes a wall whatever its orientation: counting sized
 * a wall for it, and a neighbour looks for it among its walls. Orientation
 * 0 and 13 once took a floor or a shadow slot that was never counted. */
TEST(RoomTileBorder, ABorderWallOfAnyOrientationMakesTheWallCountingSized) {
    for (int32_t nOrientation : {1, 0, 13}) {
        SCOPED_TRACE(testing::Message() << "o" << nOrientation);
        TileWorld tWorld;
        DRLG_ROOM_STRUCT* ptRoom = tWorld.Room(10, 10, 2, 2);
        Layer tWalls(3, 3), tOrient(3, 3);
        tWalls.Set(1, 0, Word(DRLG_TILEWORD_WALL | DRLG_TILEWORD_BORDER, 1, 0));
        tOrient.Set(1, 0, static_cast<uint32_t>(nOrientation));
        Build(ptRoom, {{&tWalls, &tOrient, 0}});
        const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
        ASSERT_EQ(ptTiles->nWalls, 1);
        EXPECT_LE(ptTiles->nWalls, ptTiles->nWallsMax);
        EXPECT_EQ(ptTiles->nFloors, 0);
        EXPECT_EQ(ptTiles->nShadows, 0);
        const DRLG_TILE_STRUCT& tWall = ptTiles->ptWalls[0];
        EXPECT_EQ(tWall.nOrientation, nOrientation);
        EXPECT_EQ(tWall.nTileX, 1);
        EXPECT_EQ(tWall.nTileY, 0);
        EXPECT_NE(tWall.dwFlags & DRLG_TILE_FLAG_BORDER, 0u);
        ASSERT_NE(ptTiles->ptBorderFirst, nullptr);
        EXPECT_EQ(ptTiles->ptBorderFirst->bFloor, 0) << "on the walls-and-shadows chain";
        EXPECT_EQ(ptTiles->ptBorderFirst->ptFirst, &tWall);
        EXPECT_EQ(ptTiles->ptBorderFirst->ptNext, nullptr);
    }
}

/* A wall of orientation 0 on a border a floor of the neighbour also holds
 * is not that floor: it leaves the floor's flags alone (it once ORed its
 * walk block into them) and makes its own wall. */
TEST(RoomTileBorder, AnOrientation0WallLooksAmongTheNeighboursWallsNotItsFloors) {
    TwoRooms t;
    t.tWallsB.Set(0, 1, Word(DRLG_TILEWORD_WALL | DRLG_TILEWORD_BORDER | DRLG_TILEWORD_BLOCK_WALK, 1, 0));
    t.tOrientB.Set(0, 1, 0);
    t.BuildA();
    const DRLG_TILES_STRUCT* ptA = t.ptA->ptDrlgTiles;
    std::vector<uint32_t> vBefore;
    for (int32_t ii = 0; ii < ptA->nFloors; ++ii) {
        vBefore.push_back(ptA->ptFloors[ii].dwFlags);
    }
    t.BuildB();
    for (int32_t ii = 0; ii < ptA->nFloors; ++ii) {
        SCOPED_TRACE(testing::Message() << "A's floor at " << ptA->ptFloors[ii].nTileX << "," << ptA->ptFloors[ii].nTileY);
        EXPECT_EQ(ptA->ptFloors[ii].dwFlags, vBefore[static_cast<size_t>(ii)]);
    }
    EXPECT_EQ(ptA->ptFloors[5].dwFlags, 0x6000u) << "the shared floor at (2, 1)";
    const DRLG_TILES_STRUCT* ptB = t.ptB->ptDrlgTiles;
    ASSERT_EQ(ptB->nWalls, 1);
    EXPECT_EQ(ptB->ptWalls[0].nOrientation, 0);
    EXPECT_EQ(ptB->ptWalls[0].nTileX, 0);
    EXPECT_EQ(ptB->ptWalls[0].nTileY, 1);
    EXPECT_EQ(ptB->ptWalls[0].dwFlags, 0x6040u);
}

/* The merge rows cover the new orientations 0 to 17: a border wall of 18
 * or 19 meeting the neighbour's wall keeps that wall as it is, graphic,
 * orientation, flags and the neighbour's seed. */
TEST(RoomTileBorder, AMergeTo18Or19KeepsTheNeighboursRecord) {
    for (int32_t nOrientation : {18, 19}) {
        SCOPED_TRACE(testing::Message() << "o" << nOrientation);
        TwoRooms t;
        const uint32_t dwBorderWall = DRLG_TILEWORD_WALL | DRLG_TILEWORD_BORDER;
        t.tWallsA.Set(2, 1, Word(dwBorderWall, 1, 0));
        t.tOrientA.Set(2, 1, 5);
        t.tWallsB.Set(0, 1, Word(dwBorderWall | DRLG_TILEWORD_BLOCK_WALK, 1, 0));
        t.tOrientB.Set(0, 1, static_cast<uint32_t>(nOrientation));
        t.BuildA();
        const DRLG_TILE_STRUCT tBefore = t.ptA->ptDrlgTiles->ptWalls[0];
        const SEED_STRUCT tSeedA = t.ptA->tSeed;
        ReportCapture tCapture;
        t.BuildB();
        const DRLG_TILE_STRUCT& tAfter = t.ptA->ptDrlgTiles->ptWalls[0];
        EXPECT_EQ(tAfter.nOrientation, 5);
        EXPECT_EQ(tAfter.hTile, tBefore.hTile);
        EXPECT_EQ(tAfter.dwFlags, tBefore.dwFlags);
        EXPECT_EQ(t.ptA->tSeed.dwLow, tSeedA.dwLow) << "nothing picked on the neighbour's seed";
        EXPECT_EQ(t.ptA->tSeed.dwHigh, tSeedA.dwHigh);
        EXPECT_EQ(t.ptB->ptDrlgTiles->nWalls, 0) << "the shared wall stays the neighbour's";
        EXPECT_TRUE(tCapture.Reports().empty());
    }
}

TEST(RoomTileDeathTest, ARecordPastItsArrayIsRefused) {
    TileWorld tWorld;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room(0, 0, 2, 2);
    DrlgRoomTileAlloc(ptRoom)->nWallsMax = 1;
    DrlgRoomTileAllocArrays(ptRoom);
    DrlgRoomTileAddWall(ptRoom, nullptr, 0, 0, 0, nullptr, 1);
    EXPECT_QUORL_FATAL_ASSERT(DrlgRoomTileAddWall(ptRoom, nullptr, 1, 0, 0, nullptr, 1), "nUsed < nMax", kRoomTile);
    /* A corner needs two slots. */
    TileWorld tOther;
    DRLG_ROOM_STRUCT* ptCorner = tOther.Room(0, 0, 2, 2);
    DrlgRoomTileAlloc(ptCorner)->nWallsMax = 1;
    DrlgRoomTileAllocArrays(ptCorner);
    EXPECT_QUORL_FATAL_ASSERT(DrlgRoomTileAddWall(ptCorner, nullptr, 1, 0, 0, nullptr, 3), "nUsed < nMax",
                              kRoomTile);
}

/* ---- Shadows ------------------------------------------------------------------------ */

TEST(RoomTile, GrowShadowsKeepsTheRecordsAndChainsThem) {
    TileWorld tWorld;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room(0, 0, 2, 2);
    DRLG_TILES_STRUCT* ptTiles = DrlgRoomTileAlloc(ptRoom);
    DrlgRoomTileGrowShadows(ptTiles, 0);
    EXPECT_EQ(ptTiles->ptShadows, nullptr);
    EXPECT_EQ(ptTiles->nShadowsMax, 0);
    ptTiles->nShadowsMax = 2;
    DrlgRoomTileAllocArrays(ptRoom);
    Layer tShadow(3, 3);
    tShadow.Set(0, 0, Word(DRLG_TILEWORD_SHADOW | DRLG_TILEWORD_BORDER, 1, 0));
    tShadow.Set(1, 0, Word(DRLG_TILEWORD_SHADOW | DRLG_TILEWORD_BORDER, 1, 0));
    DrlgRoomTileBuildLists(ptRoom, &tShadow.tGrid, nullptr, 0, 1, 1);
    ASSERT_EQ(ptTiles->nShadows, 2);
    const DRLG_TILE_STRUCT tFirst = ptTiles->ptShadows[0];
    DrlgRoomTileGrowShadows(ptTiles, 3);
    EXPECT_EQ(ptTiles->nShadowsMax, 5);
    EXPECT_EQ(ptTiles->nShadows, 2);
    EXPECT_EQ(ptTiles->ptShadows[0].hTile, tFirst.hTile);
    EXPECT_EQ(ptTiles->ptShadows[0].dwFlags, tFirst.dwFlags);
    EXPECT_EQ(ptTiles->ptShadows[0].ptNext, &ptTiles->ptShadows[1]);
    EXPECT_EQ(ptTiles->ptShadows[1].ptNext, nullptr);
    /* The border chain follows the moved records. */
    EXPECT_EQ(ptTiles->ptBorderFirst->ptFirst, &ptTiles->ptShadows[1]);
    /* A grown slot gets every field written. */
    DrlgRoomTilePlaceShadow(ptRoom, 1, 1, Word(0, 1, 0));
    const DRLG_TILE_STRUCT& tNew = ptTiles->ptShadows[2];
    EXPECT_EQ(tNew.ptLogicRegion, nullptr);
    EXPECT_EQ(tNew.dwFadeEndTick, 0u);
    EXPECT_EQ(tNew.ptNext, nullptr);
    EXPECT_EQ(tNew.nOrientation, 13);
}

/* ---- Loading, untiling, the export ---------------------------------------------------- */

TEST(RoomTile, LoadFilesTakesTheMaskedFilesThenTheFixedOnes) {
    quorltest::EnsureDataTables();
    struct Case {
        uint32_t dwMask;
        std::vector<int32_t> vFiles; /* of level type 2 (20 files) */
    };
    const Case atCases[] = {
        {0, {}},
        {0x1, {0}},
        {0x80005, {0, 2, 19}},
        {0x80000000u, {}}, /* past the first "0": the list has ended */
        {0x80100000u, {}},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(t.dwMask);
        DRLG_LEVEL_STRUCT tLevel{};
        tLevel.eLevelType = 2;
        DRLG_ROOM_STRUCT tRoom{};
        tRoom.ptDrlgLevel = &tLevel;
        tRoom.dwKwtMask = t.dwMask;
        DrlgRoomTileLoadFiles(&tRoom);
        EXPECT_NE(tRoom.dwFlags & DRLG_ROOM_FLAG_FILES_LOADED, 0u);
        GARVIC_TILELIB_STRUCT tExpected{};
        for (int32_t nFile : t.vFiles) {
            char szPath[LEVEL_FILE_PATH_LENGTH + 1];
            DataTablesGetLevelTypeFile(2, nFile, szPath);
            GarvicLoadTileFile(&tExpected, szPath);
        }
        for (const char* szPath : {"DATA\\GLOBAL\\Tiles\\Act1\\Outdoors\\Blank.kwt",
                                   "DATA\\GLOBAL\\Tiles\\Act1\\Barracks\\InvisWal.kwt",
                                   "DATA\\GLOBAL\\Tiles\\Act1\\Barracks\\Warp.kwt"}) {
            EXPECT_EQ(GarvicLoadTileFile(&tExpected, szPath), 1);
        }
        ASSERT_EQ(tRoom.tTileLib.nFiles, tExpected.nFiles);
        for (uint32_t ii = 0; ii < tExpected.nFiles; ++ii) {
            EXPECT_EQ(tRoom.tTileLib.aptFiles[ii], tExpected.aptFiles[ii]) << ii;
        }
    }
}

TEST(RoomTile, UnTilingFromTheHostRoomCountsOnce) {
    for (bool bClient : {true, false}) {
        SCOPED_TRACE(bClient ? "client" : "server");
        TestParts tParts;
        ActDriver tAct(0, 5, bClient);
        const DRLG_COORD_STRUCT& tTown = DrlgGetLevel(tAct.Drlg(), 1)->tCoords; /* where the act layout put it */
        DRLG_ROOM_STRUCT* ptRoom = tAct.RoomAt(1, tTown.nTileX + 1, tTown.nTileY + 1);
        ASSERT_NE(ptRoom, nullptr);
        ASSERT_NE(DrlgActivateInitRoom(ptRoom), nullptr);
        ASSERT_NE(ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED, 0u);
        EXPECT_EQ(DrlgRoomTileGetCount(ptRoom->hRoom), 0);
        int32_t nUntiled = tAct.Drlg()->nRoomsUntiled;
        DrlgRoomTileUnTile(ptRoom, 0);
        EXPECT_EQ(tAct.Drlg()->nRoomsUntiled, nUntiled + 1);
        EXPECT_EQ(ptRoom->hRoom, nullptr);
        EXPECT_EQ(ptRoom->ptDrlgTiles, nullptr);
        EXPECT_EQ(ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED, 0u);
        /* The nested untiling is the host room's release, with bServer. */
        EXPECT_EQ((ptRoom->dwFlags & DRLG_ROOM_FLAG_HOST_UNTILED) != 0, !bClient);
        /* Tiled again, it comes out the same. */
        ASSERT_NE(DrlgActivateInitRoom(ptRoom), nullptr);
        EXPECT_EQ(ptRoom->ptDrlgTiles->nFloors, 64);
    }
    EXPECT_EQ(DrlgRoomTileGetCount(nullptr), 0);
}

/* ---- Towns -------------------------------------------------------------------------- */

struct TownCase {
    uint8_t bAct;
    int32_t eLevelId;
};

class RoomTileTown : public testing::TestWithParam<TownCase> {
protected:
    TestParts m_tParts{Generators::RealPreset};
};

/* Every field of a record but its two links, the graphic by its handle
 * (a tile's handle is its identity for the whole process). */
using TileFields = std::tuple<int32_t, int32_t, int32_t, int32_t, uint32_t, HGARVICTILE, int32_t, uint32_t, int32_t,
                              int32_t, int32_t, uint32_t>;

/* The rooms of the level, each built, in list order: its rectangle, then
 * its floors, walls and shadows. */
std::vector<std::vector<TileFields>> TownRecords(ActDriver& tAct, int32_t eLevelId) {
    std::vector<std::vector<TileFields>> vRooms;
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(eLevelId)) {
        DrlgActivateInitRoom(ptRoom);
        std::vector<TileFields> v;
        const DRLG_COORD_STRUCT& c = ptRoom->tCoords;
        v.emplace_back(c.nTileX, c.nTileY, c.nSizeTileX, c.nSizeTileY, 0u, nullptr, -1, 0u, 0, 0, 0, 0u);
        const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
        EXPECT_NE(ptTiles, nullptr);
        for (auto [ptRecords, nCount] : {std::pair{ptTiles->ptFloors, ptTiles->nFloors},
                                         {ptTiles->ptWalls, ptTiles->nWalls}, {ptTiles->ptShadows, ptTiles->nShadows}}) {
            v.emplace_back(nCount, 0, 0, 0, 0u, nullptr, -2, 0u, 0, 0, 0, 0u);
            for (int32_t ii = 0; ii < nCount; ++ii) {
                const DRLG_TILE_STRUCT& t = ptRecords[ii];
                v.emplace_back(t.nScreenX, t.nScreenY, t.nTileX, t.nTileY, t.dwFlags, t.hTile, t.nOrientation,
                               t.dwFadeFlags, t.bAlpha, t.bFadeStartAlpha, t.bFadeEndAlpha, t.dwFadeEndTick);
            }
        }
        vRooms.push_back(std::move(v));
    }
    return vRooms;
}

TEST_P(RoomTileTown, ClientAndServerBuildTheSameRecords) {
    const TownCase t = GetParam();
    ActDriver tServer(t.bAct, 77, false, t.eLevelId);
    ActDriver tClient(t.bAct, 77, true);
    const auto vServer = TownRecords(tServer, t.eLevelId);
    const auto vClient = TownRecords(tClient, t.eLevelId);
    ASSERT_FALSE(vServer.empty());
    ASSERT_EQ(vServer.size(), vClient.size());
    std::set<HGARVICTILE> sGraphics;
    for (size_t ii = 0; ii < vServer.size(); ++ii) {
        EXPECT_EQ(vServer[ii], vClient[ii]) << "room " << ii;
        for (const TileFields& f : vServer[ii]) {
            sGraphics.insert(std::get<5>(f));
        }
    }
    EXPECT_GT(sGraphics.size(), 2u) << "the weighted pick drew different looks";
}

/* A server's town has floors and walls, and every visible wall's graphic
 * is stamped into the collision of the cells it covers. */
TEST_P(RoomTileTown, ServerTownHasWallsFloorsAndCollision) {
    const TownCase t = GetParam();
    ActDriver tAct(t.bAct, 91, false, t.eLevelId);
    int32_t nFloors = 0, nWalls = 0, nBlockedCells = 0;
    std::vector<DRLG_ROOM_STRUCT*> vRooms = tAct.Rooms(t.eLevelId);
    for (DRLG_ROOM_STRUCT* ptRoom : vRooms) {
        ASSERT_NE(DrlgActivateInitRoom(ptRoom), nullptr);
    }
    for (DRLG_ROOM_STRUCT* ptRoom : vRooms) {
        const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
        nFloors += ptTiles->nFloors;
        nWalls += ptTiles->nWalls;
        for (int32_t ii = 0; ii < ptTiles->nWalls; ++ii) {
            const DRLG_TILE_STRUCT& w = ptTiles->ptWalls[ii];
            if (w.dwFlags & DRLG_TILE_FLAG_HIDDEN) {
                continue;
            }
            const uint8_t* pbFlags = GarvicTileGetSubtileFlags(w.hTile);
            for (int32_t nRow = 0; nRow < 5; ++nRow) {
                for (int32_t nColumn = 0; nColumn < 5; ++nColumn) {
                    const uint16_t wWanted = pbFlags[GARVIC_SUBTILE_INDEX(nColumn, nRow)];
                    if (!wWanted) {
                        continue;
                    }
                    const int32_t nX = 5 * (ptRoom->tCoords.nTileX + w.nTileX) + nColumn;
                    const int32_t nY = 5 * (ptRoom->tCoords.nTileY + w.nTileY) + nRow;
                    EXPECT_EQ(CollisionGetMask(ptRoom->hRoom, nX, nY, wWanted), wWanted)
                        << "wall " << ii << " o" << w.nOrientation << " at game " << nX << "," << nY;
                    ++nBlockedCells;
                }
            }
        }
    }
    EXPECT_GT(nFloors, 0);
    EXPECT_GT(nWalls, 0);
    EXPECT_GT(nBlockedCells, 0);
}

INSTANTIATE_TEST_SUITE_P(Towns, RoomTileTown,
                         testing::Values(TownCase{0, 1}, TownCase{1, 40}, TownCase{2, 75}, TownCase{3, 103}),
                         [](const testing::TestParamInfo<TownCase>& t) {
                             return "Level" + std::to_string(t.param.eLevelId);
                         });

/* A version-0 preset file of 32 bytes: version, a size of 0 x 0 tiles and
 * its five one-cell layers (wall, floor, orientation, tag, shadow). */
std::string TinyPresetFile(uint32_t dwWall, uint32_t dwFloor) {
    const uint32_t adwValues[8] = {0, 0, 0, dwWall, dwFloor, 0, 0, 0};
    std::string sFile;
    for (uint32_t dwValue : adwValues) {
        for (int32_t nByte = 0; nByte < 4; ++nByte) {
            sFile += static_cast<char>((dwValue >> (8 * nByte)) & 0xFF);
        }
    }
    return sFile;
}

/* Act 1's town over files whose one cell, a corner of the first room and so
 * a border cell, is a wall word of orientation 0, in the wall layer or in
 * the floor layer: every room is built, within its arrays. */
TEST(RoomTileTownFile, ATownOfBorderWallsOfOrientation0IsBuilt) {
    struct Case {
        const char* szName;
        uint32_t dwWall, dwFloor;
    };
    const Case atCases[] = {
        {"a border wall of orientation 0", DRLG_TILEWORD_WALL, 0},
        {"a floor word with the wall bit", 0, DRLG_TILEWORD_WALL},
    };
    quorltest::EnsureDataTables();
    for (const Case& c : atCases) {
        SCOPED_TRACE(c.szName);
        quorltest::ScratchFolder tFolder;
        const std::string sFile = TinyPresetFile(c.dwWall, c.dwFloor);
        ASSERT_EQ(sFile.size(), 32u);
        int32_t nFiles = 0;
        for (int32_t nRow = 0; nRow < NUM_PRESET_DEFS; ++nRow) {
            const PRESET_DEF_STRUCT* ptDef = DataTablesGetPresetDef(nRow);
            for (int32_t nSlot = 0; ptDef->nLevelId == 1 && nSlot < ptDef->nFiles; ++nSlot) {
                std::string sPath = ptDef->szFile[nSlot];
                std::replace(sPath.begin(), sPath.end(), '\\', '/');
                tFolder.Write(sPath, sFile);
                ++nFiles;
            }
        }
        ASSERT_GT(nFiles, 0);
        quorltest::ScopedMount tMount(tFolder.Path(), 2000);
        TestParts tParts(Generators::RealPreset);
        ReportCapture tCapture;
        ActDriver tAct(0, 77, false, 1);
        std::vector<DRLG_ROOM_STRUCT*> vRooms = tAct.Rooms(1);
        ASSERT_FALSE(vRooms.empty());
        for (DRLG_ROOM_STRUCT* ptRoom : vRooms) {
            DrlgActivateInitRoom(ptRoom);
        }
        int32_t nWalls = 0;
        for (DRLG_ROOM_STRUCT* ptRoom : vRooms) {
            const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
            ASSERT_NE(ptTiles, nullptr);
            EXPECT_LE(ptTiles->nWalls, ptTiles->nWallsMax);
            EXPECT_LE(ptTiles->nFloors, ptTiles->nFloorsMax);
            EXPECT_LE(ptTiles->nShadows, ptTiles->nShadowsMax);
            for (int32_t ii = 0; ii < ptTiles->nWalls; ++ii) {
                EXPECT_EQ(ptTiles->ptWalls[ii].nOrientation, 0);
                ++nWalls;
            }
        }
        EXPECT_EQ(nWalls, 1) << "the one wall, made once";
    }
}

}  // namespace
