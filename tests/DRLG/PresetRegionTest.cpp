/* Preset levels, preset regions and their rooms, made by the library's
 * preset generator from the data set's towns and presets. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgPresetCache.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"
#include "DRLG/PresetIdTables.h"
#include "Platform/Garvic.h"
#include "DataGen.h"
#include "support/ActDriver.h"

namespace {

using quorltest::ActDriver;
using quorltest::Generators;
using quorltest::RoomRecord;
using quorltest::TestParts;

std::vector<RoomRecord> sWithoutClientFlag(std::vector<RoomRecord> vRecords) {
    for (RoomRecord& t : vRecords) {
        t.dwFlags &= ~DRLG_ROOM_FLAG_CLIENT;
    }
    return vRecords;
}

DRLG_PRESET_REGION_STRUCT* sRegionOf(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    return static_cast<DRLG_PRESET_LEVEL_STRUCT*>(ptDrlgLevel->pTypeData)->ptRegion;
}

int32_t sCacheCount(const DRLG_PRESET_FILE_STRUCT* ptFile) {
    for (const DRLG_FILE_CACHE_STRUCT* p = gptPresetFileCache; p; p = p->ptNext) {
        if (p->ptFile == ptFile) {
            return p->nRefCount;
        }
    }
    return 0;
}

/* Units of a file that draw when they are copied (one draw each). */
int32_t sDrawingUnits(const DRLG_PRESET_FILE_STRUCT* ptFile) {
    int32_t nDraws = 0;
    for (const DRLG_PRESET_UNIT_STRUCT* p = ptFile->ptUnitFirst; p; p = p->ptNext) {
        const int32_t c = p->nClassId;
        if ((p->nUnitType == 1 && (c == 204 || c == 205 || c == 371 || c == 372 || c >= 434)) ||
            (p->nUnitType == 2 && (c == 196 || c == 261 || c == 418))) {
            ++nDraws;
        }
    }
    return nDraws;
}

struct PresetLevelCase {
    uint8_t bAct;
    int32_t eLevelId;
};

class PresetLevelTest : public ::testing::TestWithParam<PresetLevelCase> {
protected:
    TestParts m_tParts{Generators::RealPreset};
};

/* A server act whose start level is a preset level generates it through
 * the preset generator: one region of the level's row, cut into rooms of
 * 8 x 8 tiles row by row, each with the flags and seed the data set's file
 * and the draw order give it. */
TEST_P(PresetLevelTest, ServerStartLevelIsGeneratedFromItsPreset) {
    const PresetLevelCase t = GetParam();
    ActDriver tAct(t.bAct, 0x5EED0 + static_cast<uint32_t>(t.eLevelId), false, t.eLevelId);
    DRLG_STRUCT* ptDrlg = tAct.Drlg();
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(ptDrlg, t.eLevelId);
    ASSERT_NE(ptLevel->ptRoomFirst, nullptr) << "the start level is generated with the act";
    const PRESET_DEF_STRUCT* ptDef = DataTablesFindPresetDefByLevel(t.eLevelId);
    ASSERT_NE(ptDef, nullptr);
    ASSERT_GT(ptDef->nFiles, 0);

    /* The file index: the first draw of the level seed, drawn again by the
     * region at generation; but the act layout names the file of the town
     * 40 (1 with level 41 on its west, else 2), which the region then takes. */
    SEED_STRUCT tSeed;
    RandomInitSeed(&tSeed, ptDrlg->dwLevelSeedBase + static_cast<uint32_t>(t.eLevelId));
    int32_t nFileIndex = static_cast<int32_t>(RandomNumber(&tSeed, ptDef->nFiles));
    if (t.eLevelId == 40) {
        const int32_t nSide41 = DrlgTouchSide(&ptLevel->tCoords, &DrlgGetLevel(ptDrlg, 41)->tCoords);
        nFileIndex = nSide41 == DRLG_SIDE_WEST ? 1 : 2;
    }
    auto* ptData = static_cast<DRLG_PRESET_LEVEL_STRUCT*>(ptLevel->pTypeData);
    DRLG_PRESET_REGION_STRUCT* ptRegion = ptData->ptRegion;
    ASSERT_NE(ptRegion, nullptr);
    EXPECT_EQ(ptLevel->ptRegions, ptRegion);
    EXPECT_EQ(ptRegion->ptNext, nullptr);
    EXPECT_EQ(ptData->nFileIndex, nFileIndex);
    EXPECT_EQ(ptRegion->nFileIndex, nFileIndex);
    EXPECT_EQ(ptRegion->nPresetId, ptDef->nDef);
    EXPECT_EQ(ptRegion->ptDef, ptDef);
    const DRLG_COORD_STRUCT& tLevel = ptLevel->tCoords;
    EXPECT_EQ(std::vector<int32_t>({ptRegion->tCoords.nTileX, ptRegion->tCoords.nTileY,
                                    ptRegion->tCoords.nSizeTileX, ptRegion->tCoords.nSizeTileY}),
              std::vector<int32_t>({tLevel.nTileX, tLevel.nTileY, ptDef->nSizeX, ptDef->nSizeY}));
    /* The row scans its file, so the region holds it from set-up on. */
    ASSERT_NE(ptRegion->ptFile, nullptr);
    EXPECT_EQ(ptRegion->ptFile->nSizeX, ptDef->nSizeX);
    EXPECT_EQ(sCacheCount(ptRegion->ptFile), 1);
    EXPECT_EQ(ptRegion->bUnitsPending, 1);
    EXPECT_NE(ptRegion->ptUnits, nullptr);

    /* After the region's draw and the unit copy's, one draw per room. */
    for (int32_t n = sDrawingUnits(ptRegion->ptFile); n > 0; --n) {
        RandomNext(&tSeed);
    }
    const int32_t W = ptDef->nSizeX, H = ptDef->nSizeY;
    const int32_t nColumns = (W + 7) / 8, nRows = (H + 7) / 8;

    /* Flags of the data set's file: the warp tile of the k-th slot with a
     * warp at (W - 2, 1 + 2k), the arrival object at (W / 2 - 1, H / 2 + 2),
     * a walk-over exit on every room for a slot without a warp. */
    const int32_t* pnVis = DrlgGetLevelVisArray(ptDrlg, t.eLevelId);
    const int32_t* pnWarp = DrlgGetLevelWarpArray(ptDrlg, t.eLevelId);
    std::vector<uint32_t> vFlags(static_cast<size_t>(nColumns * nRows), 0u);
    int32_t nWarpTile = 0;
    for (int32_t nSlot = 0; nSlot < LEVEL_VIS_MAX; ++nSlot) {
        if (pnVis[nSlot] == LEVEL_ID_NONE) {
            continue;
        }
        if (pnWarp[nSlot] == DRLG_WARP_NONE) {
            for (uint32_t& dw : vFlags) {
                dw |= DRLG_ROOM_FLAG_EXIT(nSlot);
            }
        } else {
            const int32_t y = 1 + 2 * nWarpTile++;
            vFlags[static_cast<size_t>((y / 8) * nColumns + (W - 2) / 8)] |= DRLG_ROOM_FLAG_EXIT(nSlot);
        }
    }
    vFlags[static_cast<size_t>(((H / 2 + 2) / 8) * nColumns + (W / 2 - 1) / 8)] |= DRLG_ROOM_FLAG_START_MASK;

    std::vector<DRLG_ROOM_STRUCT*> vRooms = tAct.Rooms(t.eLevelId);
    ASSERT_EQ(static_cast<int32_t>(vRooms.size()), nColumns * nRows);
    EXPECT_EQ(ptLevel->nRooms, nColumns * nRows);
    int32_t nIndex = 0;
    /* The list is newest first; rooms were made row by row. */
    for (auto it = vRooms.rbegin(); it != vRooms.rend(); ++it, ++nIndex) {
        DRLG_ROOM_STRUCT* ptRoom = *it;
        SCOPED_TRACE(nIndex);
        const int32_t x = (nIndex % nColumns) * 8, y = (nIndex / nColumns) * 8;
        EXPECT_EQ(std::vector<int32_t>({ptRoom->tCoords.nTileX, ptRoom->tCoords.nTileY, ptRoom->tCoords.nSizeTileX,
                                        ptRoom->tCoords.nSizeTileY}),
                  std::vector<int32_t>({tLevel.nTileX + x, tLevel.nTileY + y, std::min(8, W - x), std::min(8, H - y)}));
        EXPECT_EQ(ptRoom->eKind, DRLG_ROOM_KIND_PRESET);
        EXPECT_EQ(ptRoom->bStatus, DRLG_ROOM_STATUS_INACTIVE);
        EXPECT_EQ(ptRoom->dwFlags, vFlags[static_cast<size_t>(nIndex)]);
        EXPECT_EQ(ptRoom->dwKwtMask, static_cast<uint32_t>(ptDef->nKwtMask));
        EXPECT_EQ(ptRoom->uKindData.ptPreset->ptRegion, ptRegion);
        EXPECT_EQ(ptRoom->uKindData.ptPreset->nPresetId, ptDef->nDef);
        EXPECT_EQ(ptRoom->uKindData.ptPreset->dwFlags, 0u);
        SEED_STRUCT tRoomSeed;
        RandomInitSeed(&tRoomSeed, RandomNext(&tSeed));
        const uint32_t dwTileRandom = RandomNext(&tRoomSeed);
        EXPECT_EQ(ptRoom->tSeed.dwLow, tRoomSeed.dwLow);
        EXPECT_EQ(ptRoom->dwTileRandom, dwTileRandom);
    }
    EXPECT_EQ(ptLevel->tSeed.dwLow, tSeed.dwLow) << "no other draw of the level seed";

    /* Two arrivals, in scan order: main 32 at (W - 5, H - 2), then main 30
     * with sub 0 at (W - 4, H - 2). */
    ASSERT_EQ(ptLevel->nArrivals, 2);
    EXPECT_EQ(std::vector<int32_t>({ptLevel->tArrivals[0].nTileX, ptLevel->tArrivals[0].nTileY,
                                    ptLevel->tArrivals[0].nKind, ptLevel->tArrivals[1].nTileX,
                                    ptLevel->tArrivals[1].nTileY, ptLevel->tArrivals[1].nKind}),
              std::vector<int32_t>({tLevel.nTileX + W - 5, tLevel.nTileY + H - 2, 10, tLevel.nTileX + W - 4,
                                    tLevel.nTileY + H - 2, 0}));

    /* Pop area k: corners (1, 1 + 2k) and (3, 2 + 2k), main 8 + 4k. */
    ASSERT_EQ(ptRegion->nPops, ptDef->nPops);
    for (int32_t k = 0; k < ptRegion->nPops; ++k) {
        const DRLG_COORD_STRUCT& r = ptRegion->ptPopRects[k];
        EXPECT_EQ(std::vector<int32_t>({r.nTileX, r.nTileY, r.nSizeTileX, r.nSizeTileY, ptRegion->pnPopIds[k],
                                        ptRegion->pnPopSubs[k], static_cast<int32_t>(ptRegion->pdwPopFadeTicks[k])}),
                  std::vector<int32_t>({tLevel.nTileX + 1, tLevel.nTileY + 1 + 2 * k, 3, 2, 1 + k, k, 0}));
    }

    /* The exit centres: one per room with the start flag or an exit
     * through a warp. */
    int32_t nExitRooms = 0;
    for (uint32_t dwFlags : vFlags) {
        bool bQualifies = (dwFlags & DRLG_ROOM_FLAG_START_MASK) != 0;
        for (int32_t nSlot = 0; nSlot < LEVEL_VIS_MAX; ++nSlot) {
            bQualifies = bQualifies || ((dwFlags & DRLG_ROOM_FLAG_EXIT(nSlot)) && pnWarp[nSlot] != DRLG_WARP_NONE);
        }
        nExitRooms += bQualifies ? 1 : 0;
    }
    EXPECT_GE(nExitRooms, nWarpTile > 0 ? 2 : 1);
    EXPECT_EQ(ptLevel->nExits, nExitRooms);
    tAct.Free();
    EXPECT_EQ(gptPresetFileCache, nullptr) << "the act's release frees the town's file";
}

INSTANTIATE_TEST_SUITE_P(Towns, PresetLevelTest,
                         ::testing::Values(PresetLevelCase{0, 1}, PresetLevelCase{0, 26}, PresetLevelCase{0, 27},
                                           PresetLevelCase{1, 40}, PresetLevelCase{2, 75},
                                           PresetLevelCase{3, 103}),
                         [](const ::testing::TestParamInfo<PresetLevelCase>& t) {
                             return "Level" + std::to_string(t.param.eLevelId);
                         });

TEST(PresetLevel, ClientAndServerGenerateTheSameTownAndShareItsFile) {
    TestParts tParts(Generators::RealPreset);
    {
        ActDriver tClient(1, 777, true);
        ActDriver tServer(1, 777, false, 40);
        DRLG_LEVEL_STRUCT* ptClientLevel = tClient.Level(40);
        DRLG_LEVEL_STRUCT* ptServerLevel = tServer.Level(40);
        EXPECT_EQ(sWithoutClientFlag(tClient.Records(40)), sWithoutClientFlag(tServer.Records(40)));
        for (const RoomRecord& t : tClient.Records(40)) {
            EXPECT_TRUE(t.dwFlags & DRLG_ROOM_FLAG_CLIENT);
        }
        EXPECT_EQ(ptClientLevel->nArrivals, ptServerLevel->nArrivals);
        EXPECT_EQ(0, memcmp(ptClientLevel->tArrivals, ptServerLevel->tArrivals, sizeof(ptClientLevel->tArrivals)));
        DRLG_PRESET_FILE_STRUCT* ptFile = sRegionOf(ptServerLevel)->ptFile;
        EXPECT_EQ(sRegionOf(ptClientLevel)->ptFile, ptFile) << "one cached file for both acts";
        EXPECT_EQ(sCacheCount(ptFile), 2);
        tClient.Free();
        EXPECT_EQ(sCacheCount(ptFile), 1);
        EXPECT_EQ(sRegionOf(ptServerLevel)->ptFile, ptFile);
    }
    EXPECT_EQ(gptPresetFileCache, nullptr) << "every count back to zero, every file freed";
}

/* An unload with keep keeps the level data and its file index, and the
 * rebuild from the same seed gives the same rooms; the region's file
 * reference goes with the unload. */
TEST(PresetLevel, UnloadWithKeepRebuildsTheSameRooms) {
    TestParts tParts(Generators::RealPreset);
    ActDriver tAct(0, 31337, false, 1);
    DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(1);
    const std::vector<RoomRecord> vBefore = tAct.Records(1);
    auto* ptData = static_cast<DRLG_PRESET_LEVEL_STRUCT*>(ptLevel->pTypeData);
    const int32_t nFileIndex = ptData->nFileIndex;
    DrlgFreeLevel(tAct.Pool(), ptLevel, 1);
    EXPECT_EQ(ptLevel->pTypeData, ptData);
    EXPECT_EQ(ptData->ptRegion, nullptr);
    EXPECT_EQ(ptLevel->ptRegions, nullptr);
    EXPECT_EQ(ptLevel->nArrivals, 0);
    EXPECT_EQ(gptPresetFileCache, nullptr);
    DrlgGenerateLevel(ptLevel);
    EXPECT_EQ(ptData->nFileIndex, nFileIndex);
    EXPECT_EQ(tAct.Records(1), vBefore);
    EXPECT_EQ(ptLevel->nArrivals, 2);
}

/* ---- Regions placed by hand ------------------------------------------------------- */

/* Row 0 has no sizes, no files, scans nothing and does not populate: the
 * region takes the rectangle, draws nothing and loads no file. */
struct SplitCase {
    int32_t nSizeX, nSizeY;
    std::vector<std::vector<int32_t>> vRects; /* row by row: x, y, w, h relative to the corner */
};

TEST(PresetRegion, SplitCutsRoomsOfAtMostEightRowByRow) {
    TestParts tParts(Generators::RealPreset);
    ActDriver tAct(0, 5, true);
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(tAct.Drlg(), 8);
    ASSERT_EQ(DataTablesGetPresetDef(0)->nFiles, 0);
    ASSERT_EQ(DataTablesGetPresetDef(0)->nSizeX, 0);
    const SplitCase atCases[] = {
        {20, 12, {{0, 0, 8, 8}, {8, 0, 8, 8}, {16, 0, 4, 8}, {0, 8, 8, 4}, {8, 8, 8, 4}, {16, 8, 4, 4}}},
        {16, 16, {{0, 0, 8, 8}, {8, 0, 8, 8}, {0, 8, 8, 8}, {8, 8, 8, 8}}},
        {3, 5, {{0, 0, 3, 5}}},
    };
    int32_t nOriginX = 100;
    for (const SplitCase& t : atCases) {
        SCOPED_TRACE(t.nSizeX);
        const int32_t nRoomsBefore = ptLevel->nRooms;
        const SEED_STRUCT tSeedBefore = ptLevel->tSeed;
        DRLG_COORD_STRUCT tRect{nOriginX, 50, t.nSizeX, t.nSizeY};
        DRLG_PRESET_REGION_STRUCT* ptRegion = DrlgPresetAllocRegion(ptLevel, 0, &tRect, &ptLevel->tSeed);
        EXPECT_EQ(ptLevel->ptRegions, ptRegion) << "pushed at the head";
        EXPECT_EQ(ptRegion->nFileIndex, 0);
        EXPECT_EQ(ptLevel->tSeed.dwLow, tSeedBefore.dwLow) << "a row without files draws nothing";
        DRLG_ROOM_STRUCT* ptLast = DrlgPresetSplitRegion(ptLevel, ptRegion, 0x4000, 0);
        EXPECT_EQ(ptRegion->ptFile, nullptr) << "a row that scans nothing loads its file later";
        EXPECT_EQ(ptLast, ptLevel->ptRoomFirst) << "the last room made";
        ASSERT_EQ(ptLevel->nRooms - nRoomsBefore, static_cast<int32_t>(t.vRects.size()));
        std::vector<std::vector<int32_t>> vRects;
        DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst;
        SEED_STRUCT tSeed = tSeedBefore;
        for (size_t n = 0; n < t.vRects.size(); ++n, ptRoom = ptRoom->ptNext) {
            vRects.insert(vRects.begin(), {ptRoom->tCoords.nTileX - nOriginX, ptRoom->tCoords.nTileY - 50,
                                           ptRoom->tCoords.nSizeTileX, ptRoom->tCoords.nSizeTileY});
            /* Level 8 is a client level; its link slots all have warps. */
            EXPECT_EQ(ptRoom->dwFlags, 0x4000u | DRLG_ROOM_FLAG_NOT_COUNTED | DRLG_ROOM_FLAG_CLIENT);
            RandomNext(&tSeed);
        }
        EXPECT_EQ(vRects, t.vRects);
        EXPECT_EQ(ptLevel->tSeed.dwLow, tSeed.dwLow) << "one draw per room";
        nOriginX += 40;
    }
    /* The single-room split: one room over the whole region, marked so. */
    DRLG_COORD_STRUCT tRect{300, 50, 20, 12};
    DRLG_PRESET_REGION_STRUCT* ptRegion = DrlgPresetAllocRegion(ptLevel, 0, &tRect, &ptLevel->tSeed);
    DRLG_ROOM_STRUCT* ptRoom = DrlgPresetSplitRegion(ptLevel, ptRegion, 0, 1);
    EXPECT_EQ(std::vector<int32_t>({ptRoom->tCoords.nSizeTileX, ptRoom->tCoords.nSizeTileY}),
              std::vector<int32_t>({20, 12}));
    EXPECT_EQ(ptRoom->uKindData.ptPreset->dwFlags, DRLG_PRESET_ROOM_SINGLE);
}

/* A placed outdoor preset: its row's sizes win over the rectangle, the
 * file is drawn from the seed given, and its rooms lie outdoors. */
TEST(PresetRegion, RowSizesAndFileDrawAndOutdoorFlag) {
    TestParts tParts(Generators::RealPreset);
    ActDriver tAct(0, 5, false);
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(tAct.Drlg(), 8);
    const int32_t nPresetId = 30; /* an outdoor preset of 16 x 16 with four files */
    const PRESET_DEF_STRUCT* ptDef = DataTablesGetPresetDef(nPresetId);
    ASSERT_TRUE(ptDef->nOutdoors);
    ASSERT_EQ(ptDef->nScan, 0);
    SEED_STRUCT tSeed, tExpected;
    RandomInitSeed(&tSeed, 99);
    RandomInitSeed(&tExpected, 99);
    DRLG_COORD_STRUCT tRect{0, 0, 3, 3};
    DRLG_PRESET_REGION_STRUCT* ptRegion = DrlgPresetAllocRegion(ptLevel, nPresetId, &tRect, &tSeed);
    EXPECT_EQ(ptRegion->nFileIndex, static_cast<int32_t>(RandomNumber(&tExpected, ptDef->nFiles)));
    EXPECT_EQ(tSeed.dwLow, tExpected.dwLow);
    EXPECT_EQ(ptRegion->tCoords.nSizeTileX, ptDef->nSizeX);
    EXPECT_EQ(ptRegion->tCoords.nSizeTileY, ptDef->nSizeY);
    DrlgPresetSplitRegion(ptLevel, ptRegion, 0, 0);
    for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        EXPECT_TRUE(ptRoom->dwFlags & DRLG_ROOM_FLAG_OUTDOOR);
        EXPECT_TRUE(DrlgRoomIsOutdoor(ptRoom));
    }
    EXPECT_EQ(DrlgPresetGetSizeX(nPresetId), ptDef->nSizeX);
    EXPECT_EQ(DrlgPresetGetSizeY(-1), 0);
}

/* A region whose row scans its file and has pop areas, over a file of our
 * own that is wider than the row says: the special tiles become exit, warp
 * and start flags on their rooms, pop areas and arrival positions; what
 * lies beyond the row's cells, kinds past the kind table and areas past the
 * row's count are left out. */
TEST(PresetRegion, ScanAndPopsReadTheSpecialTilesOfTheFile) {
    TestParts tParts(Generators::RealPreset);
    ActDriver tAct(0, 5, false);
    constexpr int W = 30, H = 12;
    datagen::PresetMapSpec tSpec;
    tSpec.nSizeX = W;
    tSpec.nSizeY = H;
    std::vector<uint32_t> vWall(static_cast<size_t>((W + 1) * (H + 1))), vOrient(vWall.size());
    auto fnSpecial = [&](int x, int y, uint32_t dwWord, uint32_t dwOrientation) {
        vWall[static_cast<size_t>(y * (W + 1) + x)] = dwWord;
        vOrient[static_cast<size_t>(y * (W + 1) + x)] = dwOrientation;
    };
    fnSpecial(9, 3, datagen::PresetWallWord(2, 0), 10);                        /* exit 2, cell (1, 0) */
    fnSpecial(4, 5, datagen::PresetWallWord(5, 7), 11);                        /* sub 7: no exit */
    fnSpecial(12, 2, datagen::PresetWallWord(6, 7) | DRLG_TILEWORD_HIDDEN, 11); /* hidden: exit 6 */
    fnSpecial(3, 1, datagen::PresetWallWord(4, 4), 3);                         /* not special */
    fnSpecial(25, 3, datagen::PresetWallWord(1, 0), 10);                       /* past the cells */
    fnSpecial(2, 2, datagen::PresetWallWord(8, 9), 10);                        /* area of 8 ... */
    fnSpecial(0, 6, datagen::PresetWallWord(8, 1), 10);                        /* ... to here */
    fnSpecial(5, 4, datagen::PresetWallWord(11, 3), 11);                       /* one corner only */
    fnSpecial(6, 6, datagen::PresetWallWord(12, 0), 10);                       /* a third area */
    fnSpecial(7, 7, datagen::PresetWallWord(30, 200), 10);                     /* kind 200 */
    fnSpecial(8, 7, datagen::PresetWallWord(31, 3), 10);                       /* kind 8 */
    fnSpecial(10, 7, datagen::PresetWallWord(33, 0), 11);                      /* kind 11 */
    tSpec.vWalls = {vWall};
    tSpec.vOrientations = {vOrient};
    tSpec.vFloors = {{}};
    tSpec.vUnits = {{2, DRLG_PRESET_ARRIVAL_OBJECT_INDEX, 5 * 3 + 2, 5 * 2 + 2, 0},
                    {2, DRLG_PRESET_ARRIVAL_OBJECT_INDEX, 5 * 27, 5, 0}}; /* the second past the cells */
    quorltest::ScratchFolder tFolder;
    tFolder.Write("DATA/GLOBAL/TILES/Region/scan.quorlmap", datagen::MakePresetFile(tSpec));
    quorltest::ScopedMount tMount(tFolder.Path());

    PRESET_DEF_STRUCT tDef = *DataTablesGetPresetDef(0);
    tDef.nSizeX = 16;
    tDef.nSizeY = 8;
    tDef.nScan = 1;
    tDef.nPops = 2;
    tDef.nPopulate = 1;
    std::strcpy(tDef.szFile[0], "DATA\\GLOBAL\\TILES\\Region\\scan.quorlmap");
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(tAct.Drlg(), 8);
    DRLG_COORD_STRUCT tRect{200, 100, 0, 0};
    DRLG_PRESET_REGION_STRUCT* ptRegion = DrlgPresetAllocRegion(ptLevel, 0, &tRect, &ptLevel->tSeed);
    ptRegion->ptDef = &tDef;
    ptRegion->tCoords.nSizeTileX = 16;
    ptRegion->tCoords.nSizeTileY = 8;
    quorltest::ReportCapture tReports;
    DrlgPresetSplitRegion(ptLevel, ptRegion, 0, 0);

    std::vector<std::string> vWarnings;
    for (const quorltest::Report& r : tReports.OfKind(TOVIK_REPORT_ASSERT_WARN)) {
        vWarnings.push_back(r.sText);
    }
    EXPECT_EQ(vWarnings, std::vector<std::string>({"ptRegion->ptFile->nSizeX == ptRegion->tCoords.nSizeTileX",
                                                   "ptRegion->ptFile->nSizeY == ptRegion->tCoords.nSizeTileY"}));
    std::vector<DRLG_ROOM_STRUCT*> vRooms = tAct.Rooms(8);
    ASSERT_EQ(vRooms.size(), 2u);
    EXPECT_EQ(vRooms[1]->dwFlags, DRLG_ROOM_FLAG_START_MASK) << "cell (0, 0)";
    EXPECT_EQ(vRooms[0]->dwFlags, DRLG_ROOM_FLAG_EXIT(2) | DRLG_ROOM_FLAG_EXIT(6)) << "cell (1, 0)";
    ASSERT_EQ(ptRegion->nPops, 2);
    const DRLG_COORD_STRUCT& a = ptRegion->ptPopRects[0];
    const DRLG_COORD_STRUCT& b = ptRegion->ptPopRects[1];
    EXPECT_EQ(std::vector<int32_t>({a.nTileX, a.nTileY, a.nSizeTileX, a.nSizeTileY, ptRegion->pnPopIds[0],
                                    ptRegion->pnPopSubs[0], b.nTileX, b.nTileY, b.nSizeTileX, b.nSizeTileY,
                                    ptRegion->pnPopIds[1], ptRegion->pnPopSubs[1]}),
              std::vector<int32_t>({200, 102, 3, 5, 1, 9, 200, 100, 6, 5, 1, 3}));
    ASSERT_EQ(ptLevel->nArrivals, 2);
    EXPECT_EQ(std::vector<int32_t>({ptLevel->tArrivals[0].nTileX, ptLevel->tArrivals[0].nKind,
                                    ptLevel->tArrivals[1].nTileX, ptLevel->tArrivals[1].nTileY,
                                    ptLevel->tArrivals[1].nKind}),
              std::vector<int32_t>({208, 8, 210, 107, 11}));
    int32_t nUnits = 0;
    for (const DRLG_PRESET_UNIT_STRUCT* p = ptRegion->ptUnits; p; p = p->ptNext, ++nUnits) {
        EXPECT_GE(p->nX, 5 * 200) << "moved to the level";
    }
    EXPECT_EQ(nUnits, 2);
}

/* ---- The automap callbacks ---------------------------------------------------------- */

struct AutomapLevelCall {
    int32_t eLevelId, nFileIndex, nX, nY;
};
std::vector<AutomapLevelCall> sgvLevelCalls;
std::vector<ROOM_STRUCT*> sgvRoomCalls;

void sAutomapLevel(int32_t eLevelId, int32_t nFileIndex, int32_t nX, int32_t nY) {
    sgvLevelCalls.push_back({eLevelId, nFileIndex, nX, nY});
}
void sAutomapRoom(ROOM_STRUCT* hRoom) { sgvRoomCalls.push_back(hRoom); }

TEST(PresetLevel, TownsFortyAndOneHundredThreeAskForTheWholeLevelsAutomap) {
    TestParts tParts(Generators::RealPreset);
    for (const PresetLevelCase& t : {PresetLevelCase{1, 40}, PresetLevelCase{3, 103}}) {
        SCOPED_TRACE(t.eLevelId);
        sgvLevelCalls.clear();
        sgvRoomCalls.clear();
        ActDriver tAct(t.bAct, 12, false, t.eLevelId, sAutomapRoom, sAutomapLevel);
        DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(tAct.Drlg(), t.eLevelId);
        const DRLG_COORD_STRUCT& c = ptLevel->tCoords;
        ASSERT_EQ(sgvLevelCalls.size(), 1u);
        const AutomapLevelCall& a = sgvLevelCalls[0];
        EXPECT_EQ(std::vector<int32_t>({a.eLevelId, a.nFileIndex, a.nX, a.nY}),
                  std::vector<int32_t>({t.eLevelId, sRegionOf(ptLevel)->nFileIndex, c.nTileX + c.nSizeTileX / 2,
                                        c.nTileY + c.nSizeTileY / 2}));
        EXPECT_TRUE(sgvRoomCalls.empty());
        EXPECT_EQ(DungeonGetActFirstRoom(tAct.Act()), nullptr) << "no room is built";
    }
}

/* Elsewhere every room is built at once, in list order, after the vis
 * levels that have no rooms were generated. */
TEST(PresetLevel, OtherPresetLevelsBuildEveryRoomForTheAutomap) {
    TestParts tParts(Generators::RealPreset);
    sgvLevelCalls.clear();
    sgvRoomCalls.clear();
    ActDriver tAct(0, 12, false, 26, sAutomapRoom, sAutomapLevel);
    EXPECT_TRUE(sgvLevelCalls.empty());
    /* Its vis levels 25 (a maze, stood in for) and 27 (a preset level, which
     * draws its own automap the same way) come first. */
    EXPECT_NE(DrlgGetLevel(tAct.Drlg(), 25)->ptRoomFirst, nullptr);
    std::vector<ROOM_STRUCT*> vExpected;
    for (int32_t eLevel : {27, 26}) {
        for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(eLevel)) {
            EXPECT_TRUE(ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED);
            EXPECT_TRUE(ptRoom->dwFlags & DRLG_ROOM_FLAG_UNITS_PLACED);
            EXPECT_NE(ptRoom->hRoom, nullptr);
            vExpected.push_back(ptRoom->hRoom);
        }
    }
    EXPECT_EQ(sgvRoomCalls, vExpected);
    EXPECT_EQ(tParts.nRoomUnitCalls, static_cast<int32_t>(vExpected.size()));
}

/* ---- Acts on several threads ---------------------------------------------------------- */

/* What a town of a fresh server act looks like: its rooms' rectangles,
 * flags and seeds in list order; with bTile, then each room built, with the
 * graphics of its records. */
std::vector<uint32_t> sBuildTown(const PresetLevelCase& t, uint32_t dwSeed, bool bTile) {
    HMEMPOOL hPool = TovikPoolCreate("town act");
    ACT_STRUCT* ptAct = DungeonAllocAct(t.bAct, dwSeed, nullptr, 0, hPool, t.eLevelId, nullptr, nullptr);
    std::vector<uint32_t> vPrint;
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(DungeonGetActDrlg(ptAct), t.eLevelId);
    for (DRLG_ROOM_STRUCT* p = ptLevel->ptRoomFirst; p; p = p->ptNext) {
        vPrint.insert(vPrint.end(), {static_cast<uint32_t>(p->tCoords.nTileX), static_cast<uint32_t>(p->tCoords.nTileY),
                                     static_cast<uint32_t>(p->tCoords.nSizeTileX), p->dwFlags, p->tSeed.dwLow,
                                     p->dwTileRandom});
    }
    for (DRLG_ROOM_STRUCT* p = bTile ? ptLevel->ptRoomFirst : nullptr; p; p = p->ptNext) {
        DrlgActivateInitRoom(p);
        const DRLG_TILES_STRUCT* ptTiles = p->ptDrlgTiles;
        for (auto [ptRecords, nCount] : {std::pair{ptTiles->ptFloors, ptTiles->nFloors},
                                         {ptTiles->ptWalls, ptTiles->nWalls}, {ptTiles->ptShadows, ptTiles->nShadows}}) {
            vPrint.push_back(static_cast<uint32_t>(nCount));
            for (int32_t ii = 0; ii < nCount; ++ii) {
                vPrint.push_back(static_cast<uint32_t>(GarvicTileGetMainIndex(ptRecords[ii].hTile) << 8 |
                                                       GarvicTileGetSubIndex(ptRecords[ii].hTile)));
            }
        }
    }
    DungeonFreeAct(ptAct);
    TovikPoolDestroy(hPool);
    return vPrint;
}

/* Eight threads build server acts whose start levels are preset levels, the
 * first acts of each thread tiling their rooms too, all sharing the cache's
 * files and the tile files; every town comes out as it does alone, and the
 * cache is empty at the end. */
TEST(PresetLevelThreads, EightThreadsBuildTownsAtOnce) {
    TestParts tParts(Generators::RealPreset);
    quorltest::EnsureDataTables();
    /* The stand-in layout and unit set-up count their calls; here nothing
     * may be shared. */
    DRLG_PARTS_STRUCT tQuiet = *DrlgPartsGet();
    tQuiet.pfnLayoutAct = [](DRLG_STRUCT*, uint8_t) {};
    tQuiet.pfnPresetInitRoomUnits = DrlgPresetInitRoomUnits;
    const DRLG_PARTS_STRUCT* ptOld = DrlgPartsSetForTesting(&tQuiet);
    const PresetLevelCase atTowns[] = {{0, 1}, {0, 26}, {0, 27}, {1, 40}, {2, 75}, {3, 103}};
    constexpr int kThreads = 8, kActs = 12;
    auto fnCase = [&](int nThread, int nAct) { return atTowns[(nThread + nAct) % 6]; };
    auto fnSeed = [](int nThread, int nAct) { return static_cast<uint32_t>(1000 + 31 * nThread + nAct); };
    constexpr int kTiledActs = 3;
    std::vector<std::vector<std::vector<uint32_t>>> vAlone(kThreads), vTogether(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        for (int a = 0; a < kActs; ++a) {
            vAlone[t].push_back(sBuildTown(fnCase(t, a), fnSeed(t, a), a < kTiledActs));
        }
    }
    ASSERT_EQ(gptPresetFileCache, nullptr);
    std::vector<std::thread> vThreads;
    for (int t = 0; t < kThreads; ++t) {
        vThreads.emplace_back([&, t] {
            for (int a = 0; a < kActs; ++a) {
                vTogether[t].push_back(sBuildTown(fnCase(t, a), fnSeed(t, a), a < kTiledActs));
            }
        });
    }
    for (std::thread& t : vThreads) {
        t.join();
    }
    DrlgPartsSetForTesting(ptOld);
    EXPECT_EQ(vTogether, vAlone);
    EXPECT_EQ(gptPresetFileCache, nullptr);
}

}  // namespace
