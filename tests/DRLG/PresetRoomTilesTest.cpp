/* The tile lists of preset rooms, built by the room tile builder: the order
 * of the steps (seen through the animated-tile entries and the records
 * made), and a room of a small preset file built through activation, its
 * records and collision checked cell by cell. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "COLLISN/Collision.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgLogic.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgRoomTile.h"
#include "DUNGEON/Dungeon.h"
#include "DataGen.h"
#include "Platform/Garvic.h"
#include "PresetWorld.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

using presettest::PresetWorld;

/* (x, y, orientation, main, sub, hidden) of a record. */
using Record = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, bool>;

Record sRecord(const DRLG_TILE_STRUCT& t) {
    return {t.nTileX, t.nTileY, t.nOrientation, GarvicTileGetMainIndex(t.hTile), GarvicTileGetSubIndex(t.hTile),
            (t.dwFlags & DRLG_TILE_FLAG_HIDDEN) != 0};
}

std::vector<Record> sRecords(const DRLG_TILE_STRUCT* ptTiles, int32_t nCount) {
    std::vector<Record> v;
    for (int32_t ii = 0; ii < nCount; ++ii) {
        v.push_back(sRecord(ptTiles[ii]));
    }
    return v;
}

/* ---- The steps ------------------------------------------------------------------- */

/* What the tile data held when a layer was marked for animation. */
struct Mark {
    std::string sLayer;
    int32_t nOrientation;
    int32_t bNoExtraColumn;
    int32_t bNoExtraRow;
    bool bArrays;
    int32_t nFloorsMax, nWallsMax, nShadowsMax;
};
std::vector<Mark> sgvMarks;
/* The animation's arguments, and the records that existed by then. */
std::vector<std::vector<int32_t>> sgvInits;

/* Names a layer of the room's grids. */
std::string sLayerName(const DRLG_ROOM_STRUCT* ptRoom, const DRLG_GRID_STRUCT* ptGrid) {
    const DRLG_PRESET_ROOM_STRUCT* ptData = ptRoom->uKindData.ptPreset;
    for (int i = 0; i < DRLG_PRESET_MAX_WALLS; ++i) {
        if (ptGrid == &ptData->tWallViews[i]) return "wall" + std::to_string(i);
    }
    for (int i = 0; i < DRLG_PRESET_MAX_FLOORS; ++i) {
        if (ptGrid == &ptData->tFloorViews[i]) return "floor" + std::to_string(i);
    }
    return ptGrid == &ptData->tShadowView ? "shadow" : "other";
}

void sAnimMark(DRLG_ROOM_STRUCT* ptRoom, DRLG_GRID_STRUCT* ptWords, DRLG_GRID_STRUCT* ptOrientations,
               int32_t nOrientation, int32_t bNoExtraColumn, int32_t bNoExtraRow) {
    const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    std::string sLayer = sLayerName(ptRoom, ptWords);
    if (ptOrientations) {
        const DRLG_PRESET_ROOM_STRUCT* ptData = ptRoom->uKindData.ptPreset;
        const bool bOwn = sLayer.rfind("wall", 0) == 0 && ptOrientations == &ptData->tOrientationViews[sLayer[4] - '0'];
        sLayer += bOwn ? "+orientation" : "+other";
    }
    sgvMarks.push_back({sLayer, nOrientation, bNoExtraColumn, bNoExtraRow,
                        ptTiles->ptFloors || ptTiles->ptWalls || ptTiles->ptShadows, ptTiles->nFloorsMax,
                        ptTiles->nWallsMax, ptTiles->nShadowsMax});
}

void sAnimInit(DRLG_ROOM_STRUCT* ptRoom, int32_t nSpeed, DRLG_GRID_STRUCT*, int32_t nWalls, DRLG_GRID_STRUCT*,
               int32_t nFloors, DRLG_GRID_STRUCT*) {
    const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    sgvInits.push_back({nSpeed, nWalls, nFloors, ptTiles->nFloors, ptTiles->nWalls, ptTiles->nShadows});
}

struct StepsCase {
    int32_t nPresetId;
    int32_t nAnimate;
    int32_t nKillEdge;
};

class PresetRoomTilesTest : public ::testing::TestWithParam<StepsCase> {};

/* A room of 8 x 8 at the top of a region of 8 x 16: its right edge is the
 * region's, its bottom edge is not. Layers: floors everywhere on the first
 * floor layer but one blank tile, one floor on the second; a corner and a
 * wall on the first wall layer, a wall on the second; one shadow. */
TEST_P(PresetRoomTilesTest, LayersAreCountedThenBuiltFloorsWallsShadow) {
    const StepsCase t = GetParam();
    quorltest::EnsureDataTables();
    DRLG_PARTS_STRUCT tParts = *DrlgPartsGet();
    tParts.pfnAnimMarkRoom = sAnimMark;
    tParts.pfnAnimInitRoom = sAnimInit;
    const DRLG_PARTS_STRUCT* ptOld = DrlgPartsSetForTesting(&tParts);
    sgvMarks.clear();
    sgvInits.clear();
    {
        PresetWorld tWorld(0, 0, 8, 16, 8, 16);
        tWorld.tLevel.eLevelType = 1;
        tWorld.tDef.nAnimate = t.nAnimate;
        tWorld.tDef.nKillEdge = t.nKillEdge;
        tWorld.tDef.nFillBlanks = 1;
        tWorld.tRegion.nPresetId = t.nPresetId;
        for (int32_t y = 0; y <= 16; ++y) {
            for (int32_t x = 0; x <= 8; ++x) {
                tWorld.Cell(tWorld.vFloors[0], x, y) = datagen::PresetFloorWord(1, 1);
            }
        }
        tWorld.Cell(tWorld.vFloors[0], 2, 2) = 0;
        tWorld.Cell(tWorld.vFloors[1], 1, 1) = datagen::PresetFloorWord(2, 1);
        tWorld.Cell(tWorld.vWalls[0], 3, 3) = datagen::PresetWallWord(2, 1);
        tWorld.Cell(tWorld.vOrientations[0], 3, 3) = 3;
        tWorld.Cell(tWorld.vWalls[0], 4, 3) = datagen::PresetWallWord(2, 1);
        tWorld.Cell(tWorld.vOrientations[0], 4, 3) = 1;
        tWorld.Cell(tWorld.vWalls[1], 5, 5) = datagen::PresetWallWord(2, 1);
        tWorld.Cell(tWorld.vOrientations[1], 5, 5) = 2;
        tWorld.Cell(tWorld.vShadows, 6, 6) = datagen::PresetShadowWord(2, 1);

        DRLG_ROOM_STRUCT* ptRoom = tWorld.AddRoom(0, 0, 8, 8);
        ptRoom->dwKwtMask = 1;
        ptRoom->dwTileRandom = 3;
        DrlgRoomTileLoadFiles(ptRoom);
        DrlgRoomTileInitGrids(ptRoom);
        DrlgRoomTileInitLists(ptRoom);
        EXPECT_TRUE(ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED);

        /* Columns 0 .. 7, and the extra one unless the edge is killed; the
         * extra row always, the room's bottom not being the region's. */
        const int32_t nColumns = t.nKillEdge ? 8 : 9;
        const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
        ASSERT_NE(ptTiles, nullptr);
        std::vector<Record> vFloors;
        for (int32_t y = 0; y < 9; ++y) {
            for (int32_t x = 0; x < nColumns; ++x) {
                const bool bBlank = x == 2 && y == 2;
                vFloors.emplace_back(x, y, 0, bBlank ? datagen::tilekeys::kBlankMain : 1, bBlank ? 0 : 1, bBlank);
            }
        }
        /* The second layer's blanks get no fill floor. */
        vFloors.emplace_back(1, 1, 0, 2, 1, false);
        EXPECT_EQ(sRecords(ptTiles->ptFloors, ptTiles->nFloors), vFloors);
        EXPECT_EQ(sRecords(ptTiles->ptWalls, ptTiles->nWalls),
                  (std::vector<Record>{{3, 3, 3, 2, 1, false}, {3, 3, 4, 2, 1, false}, {4, 3, 1, 2, 1, false},
                                       {5, 5, 2, 2, 1, false}}));
        EXPECT_EQ(sRecords(ptTiles->ptShadows, ptTiles->nShadows),
                  (std::vector<Record>{{6, 6, 13, 2, 1, false}}));
        /* The second wall layer's variant. */
        EXPECT_EQ(ptTiles->ptWalls[0].dwFlags & DRLG_TILE_FLAG_VARIANT_MASK, 1u << DRLG_TILE_FLAG_VARIANT_SHIFT);
        EXPECT_EQ(ptTiles->ptWalls[3].dwFlags & DRLG_TILE_FLAG_VARIANT_MASK, 2u << DRLG_TILE_FLAG_VARIANT_SHIFT);

        if (t.nAnimate) {
            /* Each layer is counted before its mark, the arrays made after
             * the last one; then the layers are built before the animation. */
            const std::vector<std::tuple<std::string, int32_t, int32_t, int32_t, int32_t>> vExpected = {
                {"floor0", 0, nColumns * 9, 0, 0},     {"floor1", 0, nColumns * 9 + 1, 0, 0},
                {"wall0+orientation", 0, 0, 3, 0},     {"wall1+orientation", 0, 0, 4, 0},
                {"shadow", 13, 0, 0, 1}};
            ASSERT_EQ(sgvMarks.size(), vExpected.size());
            for (size_t ii = 0; ii < sgvMarks.size(); ++ii) {
                const Mark& m = sgvMarks[ii];
                SCOPED_TRACE(m.sLayer);
                EXPECT_EQ(m.sLayer, std::get<0>(vExpected[ii]));
                EXPECT_EQ(m.nOrientation, std::get<1>(vExpected[ii]));
                EXPECT_EQ(m.bNoExtraColumn, t.nKillEdge);
                EXPECT_EQ(m.bNoExtraRow, 0);
                EXPECT_FALSE(m.bArrays);
                EXPECT_GE(m.nFloorsMax, std::get<2>(vExpected[ii]));
                EXPECT_GE(m.nWallsMax, std::get<3>(vExpected[ii]));
                EXPECT_GE(m.nShadowsMax, std::get<4>(vExpected[ii]));
            }
            EXPECT_EQ(sgvInits, (std::vector<std::vector<int32_t>>{
                                    {0, 2, 2, ptTiles->nFloors, ptTiles->nWalls, ptTiles->nShadows}}));
        } else {
            EXPECT_TRUE(sgvMarks.empty());
            EXPECT_TRUE(sgvInits.empty());
        }
        ASSERT_NE(ptRoom->ptLogic, nullptr) << "one logic region without Logicals";
        EXPECT_TRUE(ptRoom->ptLogic->dwFlags & DRLG_LOGIC_FLAG_SINGLE);
        DrlgLogicFreeRoom(ptRoom);
        DrlgRoomTileFree(ptRoom);
    }
    DrlgPartsSetForTesting(ptOld);
}

/* Presets 1 and 108 build their scratch pair too: it adds no record and
 * leaves nothing in the pool. */
INSTANTIATE_TEST_SUITE_P(Rows, PresetRoomTilesTest,
                         ::testing::Values(StepsCase{2, 1, 1}, StepsCase{2, 0, 0}, StepsCase{1, 1, 0},
                                           StepsCase{108, 0, 1}),
                         [](const ::testing::TestParamInfo<StepsCase>& t) {
                             return "Preset" + std::to_string(t.param.nPresetId) + "Animate" +
                                    std::to_string(t.param.nAnimate) + "KillEdge" +
                                    std::to_string(t.param.nKillEdge);
                         });

/* ---- A room of a small file, built through activation -------------------------------- */

/* What the room-created callback saw. */
struct Created {
    bool bTiled = false;
    int32_t nFloors = -1, nWalls = -1, nShadows = -1;
    std::vector<std::string> vCollision;
};
std::vector<Created> sgvCreated;

/* The room's collision words, masked to their low four bits, one hex digit
 * per game cell, row by row. */
std::vector<std::string> sCollisionPicture(ROOM_STRUCT* hRoom) {
    std::vector<std::string> vRows;
    const ROOM_COORDS_STRUCT& c = hRoom->tCoords;
    for (int32_t y = 0; y < c.nSizeGameY; ++y) {
        std::string sRow;
        for (int32_t x = 0; x < c.nSizeGameX; ++x) {
            sRow += "0123456789ABCDEF"[CollisionGetMask(hRoom, c.nGameX + x, c.nGameY + y, 0xFFFF) & 0xF];
        }
        vRows.push_back(sRow);
    }
    return vRows;
}

void sRoomCreated(ROOM_STRUCT* hRoom) {
    Created t;
    DRLG_ROOM_STRUCT* ptRoom = DungeonGetDrlgRoom(hRoom);
    t.bTiled = (ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED) != 0;
    if (const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles) {
        t.nFloors = ptTiles->nFloors;
        t.nWalls = ptTiles->nWalls;
        t.nShadows = ptTiles->nShadows;
    }
    t.vCollision = sCollisionPicture(hRoom);
    sgvCreated.push_back(t);
}

/* A file of 3 x 2 tiles, one room: floors on every cell of its 4 x 3 view
 * but the blank (1, 1), which FillBlanks fills; a corner at (0, 0), a top
 * wall at (1, 0), a left wall at (0, 1); a shadow at (1, 0). The view's
 * edge cells carry the border marks. */
TEST(PresetRoomActivation, SmallFileRoomHasItsRecordsAndCollisionWhenCreated) {
    quorltest::TestParts tParts(quorltest::Generators::RealPreset);
    constexpr int W = 3, H = 2;
    std::vector<uint32_t> vFloor(static_cast<size_t>((W + 1) * (H + 1)), datagen::PresetFloorWord(1, 1));
    std::vector<uint32_t> vWall(vFloor.size()), vOrient(vFloor.size()), vShadow(vFloor.size());
    auto fnAt = [](std::vector<uint32_t>& v, int x, int y) -> uint32_t& { return v[static_cast<size_t>(y * (W + 1) + x)]; };
    fnAt(vFloor, 1, 1) = 0;
    fnAt(vWall, 0, 0) = datagen::PresetWallWord(2, 1);
    fnAt(vOrient, 0, 0) = 3;
    fnAt(vWall, 1, 0) = datagen::PresetWallWord(2, 1);
    fnAt(vOrient, 1, 0) = 2;
    fnAt(vWall, 0, 1) = datagen::PresetWallWord(2, 1);
    fnAt(vOrient, 0, 1) = 1;
    fnAt(vShadow, 1, 0) = datagen::PresetShadowWord(2, 1);
    datagen::PresetMapSpec tSpec;
    tSpec.nSizeX = W;
    tSpec.nSizeY = H;
    tSpec.vWalls = {vWall};
    tSpec.vOrientations = {vOrient};
    tSpec.vFloors = {vFloor};
    tSpec.vShadows = vShadow;
    quorltest::ScratchFolder tFolder;
    tFolder.Write("DATA/GLOBAL/TILES/Small/room.quorlmap", datagen::MakePresetFile(tSpec));
    quorltest::ScopedMount tMount(tFolder.Path());
    quorltest::EnsureDataTables();
    PRESET_DEF_STRUCT tDef = *DataTablesGetPresetDef(0);
    tDef.nSizeX = W;
    tDef.nSizeY = H;
    tDef.nScan = tDef.nPops = tDef.nPopulate = tDef.nAnimate = tDef.nLogicals = tDef.nKillEdge = 0;
    tDef.nFillBlanks = 1;
    tDef.nKwtMask = 1;
    std::strcpy(tDef.szFile[0], "DATA\\GLOBAL\\TILES\\Small\\room.quorlmap");

    quorltest::ActDriver tAct(0, 5, false);
    sgvCreated.clear();
    DungeonSetRoomCreatedCallback(tAct.Act(), sRoomCreated);
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(tAct.Drlg(), 8);
    DRLG_COORD_STRUCT tRect{200, 100, 0, 0};
    DRLG_PRESET_REGION_STRUCT* ptRegion = DrlgPresetAllocRegion(ptLevel, 0, &tRect, &ptLevel->tSeed);
    ptRegion->ptDef = &tDef;
    ptRegion->tCoords.nSizeTileX = W;
    ptRegion->tCoords.nSizeTileY = H;
    DrlgPresetSplitRegion(ptLevel, ptRegion, 0, 0);
    ASSERT_EQ(tAct.Rooms(8).size(), 1u);
    DRLG_ROOM_STRUCT* ptRoom = tAct.Rooms(8)[0];
    ASSERT_EQ(ptRoom->bStatus, DRLG_ROOM_STATUS_INACTIVE);

    DrlgActivateAddRoomAt(tAct.Drlg(), 8, 201, 101, nullptr);
    EXPECT_EQ(ptRoom->bStatus, DRLG_ROOM_STATUS_BUILT);
    ASSERT_NE(ptRoom->hRoom, nullptr);
    const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    ASSERT_NE(ptTiles, nullptr);

    /* Record flags: the first layer's variant (0x4000); on the view's edge
     * the border marks (0x2000 border, 0x1 merge); 0x8 on the fill floor. */
    struct Expected {
        int32_t nX, nY, nOrientation, nMain, nSub;
        uint32_t dwFlags;
    };
    auto fnCheck = [](const DRLG_TILE_STRUCT* ptRecords, int32_t nCount, std::vector<Expected> vExpected) {
        ASSERT_EQ(nCount, static_cast<int32_t>(vExpected.size()));
        for (int32_t ii = 0; ii < nCount; ++ii) {
            const DRLG_TILE_STRUCT& r = ptRecords[ii];
            const Expected& e = vExpected[static_cast<size_t>(ii)];
            SCOPED_TRACE(testing::Message() << "record " << ii << " at " << e.nX << "," << e.nY);
            EXPECT_EQ(std::vector<int32_t>({r.nTileX, r.nTileY, r.nOrientation, GarvicTileGetMainIndex(r.hTile),
                                            GarvicTileGetSubIndex(r.hTile)}),
                      std::vector<int32_t>({e.nX, e.nY, e.nOrientation, e.nMain, e.nSub}));
            EXPECT_EQ(r.dwFlags, e.dwFlags);
        }
    };
    constexpr uint32_t kEdge = 0x6001, kInner = 0x4000;
    std::vector<Expected> vFloors;
    for (int32_t y = 0; y <= H; ++y) {
        for (int32_t x = 0; x <= W; ++x) {
            const bool bEdge = x == 0 || y == 0 || x == W || y == H;
            if (x == 1 && y == 1) {
                vFloors.push_back({x, y, 0, datagen::tilekeys::kBlankMain, 0, kInner | DRLG_TILE_FLAG_HIDDEN});
            } else {
                vFloors.push_back({x, y, 0, 1, 1, bEdge ? kEdge : kInner});
            }
        }
    }
    fnCheck(ptTiles->ptFloors, ptTiles->nFloors, vFloors);
    fnCheck(ptTiles->ptWalls, ptTiles->nWalls,
            {{0, 0, 3, 2, 1, kEdge}, {0, 0, 4, 2, 1, kEdge}, {1, 0, 2, 2, 1, kEdge}, {0, 1, 1, 2, 1, kEdge}});
    fnCheck(ptTiles->ptShadows, ptTiles->nShadows, {{1, 0, 13, 2, 1, 0x2001}});

    /* Walls block along their edge (the corner both), floors and the
     * shadow nothing; the extra column and row lie outside the room. */
    const std::vector<std::string> vCollision = {
        "777777777700000", "700000000000000", "700000000000000", "700000000000000", "700000000000000",
        "700000000000000", "700000000000000", "700000000000000", "700000000000000", "700000000000000",
    };
    EXPECT_EQ(sCollisionPicture(ptRoom->hRoom), vCollision);
    ASSERT_EQ(sgvCreated.size(), 1u);
    const Created& c = sgvCreated[0];
    EXPECT_TRUE(c.bTiled);
    EXPECT_EQ(std::vector<int32_t>({c.nFloors, c.nWalls, c.nShadows}),
              std::vector<int32_t>({ptTiles->nFloors, ptTiles->nWalls, ptTiles->nShadows}));
    EXPECT_EQ(c.vCollision, vCollision) << "the callback sees the finished map";
    tAct.Free();
}

}  // namespace
