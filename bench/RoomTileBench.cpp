/*
 * Building every room of a town-sized level: 8 x 8 rooms of 8 x 8 tiles,
 * each with a floor layer of weighted floors, a wall layer (walls round the
 * edge, shared with the neighbours through the border bit, corners where
 * they meet) and a shadow layer, built by the library's room tiles; then the
 * host room with its collision map stamped from them. The rooms come from a
 * stand-in generator through the generator's test seam, and have no kind:
 * the stand-in tile step only fills the grids and calls the room tiles.
 *
 * Linked with the tests' act driver, it also builds every room of a real
 * town (level 1 from the data set's preset file, through the library's
 * preset generator and preset rooms): tiles, host rooms and collision, with
 * the driver's stand-ins for what the library still lacks (warp records).
 *
 * Each against a plain loop over the same grids: one tile record written
 * for every non-empty cell of every layer of every room, and a collision
 * map of the room's subtiles written from its tiles.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgLogic.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgPresetCache.h"
#include "DRLG/DrlgPresetFile.h"
#include "DRLG/DrlgRoomTile.h"
#include "DUNGEON/Dungeon.h"
#include "GridLevels.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

#if defined(QUORL_BENCH_ACT_DRIVER)
#include "support/ActDriver.h"
#endif

namespace {

using gridlevels::kGrid;
using gridlevels::kRoomSize;

constexpr int32_t kLevel = 2;
constexpr int32_t kCells = kRoomSize + 1;

uint32_t sWord(uint32_t dwBits, int32_t nMain, int32_t nSub) {
    return dwBits | (static_cast<uint32_t>(nMain) << DRLG_TILEWORD_MAIN_SHIFT) |
           (static_cast<uint32_t>(nSub) << DRLG_TILEWORD_SUB_SHIFT);
}

struct BenchGrid {
    std::vector<uint32_t> vCells = std::vector<uint32_t>(kCells * kCells);
    std::vector<int32_t> vRows = std::vector<int32_t>(kCells);
    DRLG_GRID_STRUCT tGrid{};
    BenchGrid() { DrlgGridInit(&tGrid, kCells, kCells, vCells.data(), vRows.data()); }
    void Set(int32_t nX, int32_t nY, uint32_t dwValue) { vCells[nY * kCells + nX] = dwValue; }
};

/* The room's layers over its tiles and its extra column and row: the edge
 * cells (the first and the extra row and column) are border cells. */
void sFillLayers(BenchGrid& tFloors, BenchGrid& tWalls, BenchGrid& tOrient, BenchGrid& tShadows) {
    for (int32_t y = 0; y < kCells; ++y) {
        for (int32_t x = 0; x < kCells; ++x) {
            bool bEdgeX = x == 0 || x == kRoomSize;
            bool bEdgeY = y == 0 || y == kRoomSize;
            uint32_t dwBorder = bEdgeX || bEdgeY ? DRLG_TILEWORD_BORDER : 0;
            tFloors.Set(x, y, sWord(DRLG_TILEWORD_FLOOR | dwBorder, (x * 7 + y * 3) % 8, 0));
            if (bEdgeX || bEdgeY) {
                tWalls.Set(x, y, sWord(DRLG_TILEWORD_WALL | dwBorder, 1, (x + y) % 4));
                tOrient.Set(x, y, bEdgeX && bEdgeY ? 3 : bEdgeX ? 1 : 2);
            }
            if (x == 1) {
                tShadows.Set(x, y, sWord(DRLG_TILEWORD_SHADOW, 1, 0));
            }
        }
    }
}

void sInitLists(DRLG_ROOM_STRUCT* ptRoom) {
    DrlgRoomTileInitLists(ptRoom);
    BenchGrid tFloors, tWalls, tOrient, tShadows;
    sFillLayers(tFloors, tWalls, tOrient, tShadows);
    DrlgRoomTileAlloc(ptRoom);
    DrlgRoomTileCountGrid(ptRoom, &tFloors.tGrid, 1, 0, 0);
    DrlgRoomTileCountGrid(ptRoom, &tWalls.tGrid, 0, 0, 0);
    DrlgRoomTileCountExtras(ptRoom, &tWalls.tGrid, &tOrient.tGrid, 0, 0);
    DrlgRoomTileCountGrid(ptRoom, &tShadows.tGrid, 0, 0, 0);
    DrlgRoomTileAllocArrays(ptRoom);
    DrlgRoomTileBuildLists(ptRoom, &tFloors.tGrid, nullptr, 1, 0, 0);
    DrlgRoomTileBuildLists(ptRoom, &tWalls.tGrid, &tOrient.tGrid, 0, 0, 0);
    DrlgRoomTileBuildLists(ptRoom, &tShadows.tGrid, nullptr, 0, 0, 0);
    DrlgLogicInitSingleRegion(ptRoom);
}

/* The data set, loaded once: by the act driver when it is linked, which
 * loads it for its own acts. */
bool sLoadData() {
#if defined(QUORL_BENCH_ACT_DRIVER)
    quorltest::EnsureDataTables();
#else
    if (!benchdata::LoadDataSet()) {
        return false;
    }
#endif
    return true;
}

bool sSetUp() {
    static const bool s_bReady = [] {
        if (!sLoadData()) {
            return false;
        }
        static DRLG_PARTS_STRUCT s_tParts = *DrlgPartsGet();
        gridlevels::Install(&s_tParts);
        s_tParts.pfnTileInitLists = sInitLists;
        DrlgPartsSetForTesting(&s_tParts);
        return true;
    }();
    return s_bReady;
}

void BM_RoomTileBuildTownLevel(benchmark::State& tState) {
    if (!sSetUp()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    HMEMPOOL hPool = TovikPoolCreate("bench room tiles");
    uint32_t dwSeed = 1;
    int64_t nRecords = 0;
    for (auto _ : tState) {
        tState.PauseTiming();
        ACT_STRUCT* ptAct = DungeonAllocAct(0, dwSeed++, nullptr, 0, hPool, 0, nullptr, nullptr);
        DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(DungeonGetActDrlg(ptAct), kLevel);
        DrlgGenerateLevel(ptLevel);
        for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
            DrlgRoomTileLoadFiles(ptRoom);
        }
        tState.ResumeTiming();
        for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
            DrlgActivateInitRoom(ptRoom);
            nRecords += ptRoom->ptDrlgTiles->nFloors + ptRoom->ptDrlgTiles->nWalls;
        }
        tState.PauseTiming();
        DungeonFreeAct(ptAct);
        tState.ResumeTiming();
    }
    benchmark::DoNotOptimize(nRecords);
    tState.counters["rooms"] = kGrid * kGrid;
    TovikPoolDestroy(hPool);
}
BENCHMARK(BM_RoomTileBuildTownLevel)->Unit(benchmark::kMillisecond);

/* One layer of a room as the plain loop reads it: its first cell and its
 * row length, and the orientation cells beside a wall layer. */
struct PLAIN_LAYER_STRUCT {
    const uint32_t* pdwCells;
    const uint32_t* pdwOrientations; /* walls only */
    int32_t nStride;
};

/* What the plain loop makes of a room: its tile records and its collision
 * map, one word per subtile. */
struct PLAIN_ROOM_STRUCT {
    DRLG_TILE_STRUCT* ptTiles = nullptr;
    int32_t nTiles = 0;
    uint16_t* pwCollision = nullptr;
};

constexpr int32_t kSubtiles = 5;

/* A room of nSizeX x nSizeY tiles built from its layers: a tile record for
 * every non-empty cell of the (nSizeX + 1) x (nSizeY + 1) cells of each
 * layer, then every subtile of a walled tile marked in the collision map. */
void sPlainBuildRoom(PLAIN_ROOM_STRUCT* ptOut, const std::vector<PLAIN_LAYER_STRUCT>& vLayers, int32_t nSizeX,
                     int32_t nSizeY) {
    const int32_t nCells = (nSizeX + 1) * (nSizeY + 1);
    ptOut->ptTiles = static_cast<DRLG_TILE_STRUCT*>(
        std::calloc(static_cast<size_t>(nCells) * vLayers.size(), sizeof(DRLG_TILE_STRUCT)));
    ptOut->nTiles = 0;
    const int32_t nMapX = nSizeX * kSubtiles;
    ptOut->pwCollision = static_cast<uint16_t*>(
        std::calloc(static_cast<size_t>(nMapX) * static_cast<size_t>(nSizeY * kSubtiles), sizeof(uint16_t)));
    for (const PLAIN_LAYER_STRUCT& tLayer : vLayers) {
        for (int32_t y = 0; y <= nSizeY; ++y) {
            for (int32_t x = 0; x <= nSizeX; ++x) {
                const int32_t nCell = y * tLayer.nStride + x;
                const uint32_t dwWord = tLayer.pdwCells[nCell];
                if (!dwWord) {
                    continue;
                }
                DRLG_TILE_STRUCT& tTile = ptOut->ptTiles[ptOut->nTiles++];
                tTile.nTileX = x;
                tTile.nTileY = y;
                tTile.nScreenX = (x - y) * 80;
                tTile.nScreenY = (x + y) * 40;
                tTile.dwFlags = dwWord;
                tTile.nOrientation = tLayer.pdwOrientations ? static_cast<int32_t>(tLayer.pdwOrientations[nCell]) : 0;
                tTile.bAlpha = 255;
                if (tLayer.pdwOrientations && x < nSizeX && y < nSizeY) {
                    for (int32_t sy = 0; sy < kSubtiles; ++sy) {
                        for (int32_t sx = 0; sx < kSubtiles; ++sx) {
                            ptOut->pwCollision[(y * kSubtiles + sy) * nMapX + x * kSubtiles + sx] |= 1;
                        }
                    }
                }
            }
        }
    }
}

void sPlainFreeRoom(PLAIN_ROOM_STRUCT* ptRoom) {
    std::free(ptRoom->ptTiles);
    std::free(ptRoom->pwCollision);
    *ptRoom = PLAIN_ROOM_STRUCT{};
}

/* The same 64 rooms' grids, filled as the stand-in tile step fills them,
 * built by the plain loop; the frees are not timed, as above. */
void BM_PlainRoomTileTownLevel(benchmark::State& tState) {
    std::vector<PLAIN_ROOM_STRUCT> vRooms(kGrid * kGrid);
    int64_t nRecords = 0;
    for (auto _ : tState) {
        for (PLAIN_ROOM_STRUCT& tRoom : vRooms) {
            BenchGrid tFloors, tWalls, tOrient, tShadows;
            sFillLayers(tFloors, tWalls, tOrient, tShadows);
            const std::vector<PLAIN_LAYER_STRUCT> vLayers = {{tFloors.vCells.data(), nullptr, kCells},
                                                             {tWalls.vCells.data(), tOrient.vCells.data(), kCells},
                                                             {tShadows.vCells.data(), nullptr, kCells}};
            sPlainBuildRoom(&tRoom, vLayers, kRoomSize, kRoomSize);
            nRecords += tRoom.nTiles;
        }
        tState.PauseTiming();
        for (PLAIN_ROOM_STRUCT& tRoom : vRooms) {
            sPlainFreeRoom(&tRoom);
        }
        tState.ResumeTiming();
    }
    benchmark::DoNotOptimize(nRecords);
    tState.counters["rooms"] = kGrid * kGrid;
}
BENCHMARK(BM_PlainRoomTileTownLevel)->Unit(benchmark::kMillisecond);

#if defined(QUORL_BENCH_ACT_DRIVER)
/* The rooms of the first town of a fresh server act, each built in list
 * order; making and freeing the act, and what a room gets before it is
 * queued for building (its tile files and its units), are not timed. */
void BM_RoomTileBuildRealTown(benchmark::State& tState) {
    constexpr int32_t kTown = 1;
    quorltest::EnsureDataTables();
    quorltest::TestParts tParts(quorltest::Generators::RealPreset);
    uint32_t dwSeed = 1;
    int64_t nRecords = 0, nRooms = 0;
    for (auto _ : tState) {
        tState.PauseTiming();
        {
            quorltest::ActDriver tAct(0, dwSeed++, false, kTown);
            std::vector<DRLG_ROOM_STRUCT*> vRooms = tAct.Rooms(kTown);
            for (DRLG_ROOM_STRUCT* ptRoom : vRooms) {
                DrlgRoomTileLoadFiles(ptRoom);
                if (!(ptRoom->dwFlags & DRLG_ROOM_FLAG_UNITS_PLACED)) {
                    DrlgPresetInitRoomUnits(ptRoom);
                }
            }
            tState.ResumeTiming();
            for (DRLG_ROOM_STRUCT* ptRoom : vRooms) {
                DrlgActivateInitRoom(ptRoom);
            }
            tState.PauseTiming();
            for (DRLG_ROOM_STRUCT* ptRoom : vRooms) {
                const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
                nRecords += ptTiles->nFloors + ptTiles->nWalls + ptTiles->nShadows;
            }
            nRooms = static_cast<int64_t>(vRooms.size());
        }
        tState.ResumeTiming();
    }
    benchmark::DoNotOptimize(nRecords);
    tState.counters["rooms"] = static_cast<double>(nRooms);
}
BENCHMARK(BM_RoomTileBuildRealTown)->Unit(benchmark::kMillisecond);

/* The same town's rooms, each read from its part of its region's file
 * (every wall, orientation, floor and shadow layer there is) by the plain
 * loop; the act is made once, outside the loop, and the frees are not
 * timed. */
void BM_PlainRoomTileRealTown(benchmark::State& tState) {
    constexpr int32_t kTown = 1;
    quorltest::EnsureDataTables();
    quorltest::TestParts tParts(quorltest::Generators::RealPreset);
    quorltest::ActDriver tAct(0, 1, false, kTown);
    struct ROOM_LAYERS_STRUCT {
        std::vector<PLAIN_LAYER_STRUCT> vLayers;
        int32_t nSizeX;
        int32_t nSizeY;
    };
    std::vector<ROOM_LAYERS_STRUCT> vRoomLayers;
    std::vector<DRLG_PRESET_FILE_STRUCT*> vHeld;
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(kTown)) {
        if (ptRoom->eKind != DRLG_ROOM_KIND_PRESET || !ptRoom->uKindData.ptPreset->ptRegion) {
            continue;
        }
        const DRLG_PRESET_REGION_STRUCT* ptRegion = ptRoom->uKindData.ptPreset->ptRegion;
        DRLG_PRESET_FILE_STRUCT* ptFile = nullptr;
        DrlgPresetGetFile(&ptFile, nullptr, ptRegion->ptDef->szFile[ptRegion->nFileIndex]);
        vHeld.push_back(ptFile);
        const int32_t nStride = ptFile->nSizeX + 1;
        const int32_t nFirst = (ptRoom->tCoords.nTileY - ptRegion->tCoords.nTileY) * nStride +
                               (ptRoom->tCoords.nTileX - ptRegion->tCoords.nTileX);
        ROOM_LAYERS_STRUCT& tRoom = vRoomLayers.emplace_back();
        tRoom.nSizeX = ptRoom->tCoords.nSizeTileX;
        tRoom.nSizeY = ptRoom->tCoords.nSizeTileY;
        for (int32_t n = 0; n < ptFile->nFloors; ++n) {
            tRoom.vLayers.push_back({ptFile->pdwFloors[n] + nFirst, nullptr, nStride});
        }
        for (int32_t n = 0; n < ptFile->nWalls; ++n) {
            tRoom.vLayers.push_back({ptFile->pdwWalls[n] + nFirst, ptFile->pdwOrientations[n] + nFirst, nStride});
        }
        if (ptFile->pdwShadows) {
            tRoom.vLayers.push_back({ptFile->pdwShadows + nFirst, nullptr, nStride});
        }
    }
    std::vector<PLAIN_ROOM_STRUCT> vRooms(vRoomLayers.size());
    int64_t nRecords = 0;
    for (auto _ : tState) {
        for (size_t n = 0; n < vRooms.size(); ++n) {
            sPlainBuildRoom(&vRooms[n], vRoomLayers[n].vLayers, vRoomLayers[n].nSizeX, vRoomLayers[n].nSizeY);
            nRecords += vRooms[n].nTiles;
        }
        tState.PauseTiming();
        for (PLAIN_ROOM_STRUCT& tRoom : vRooms) {
            sPlainFreeRoom(&tRoom);
        }
        tState.ResumeTiming();
    }
    benchmark::DoNotOptimize(nRecords);
    tState.counters["rooms"] = static_cast<double>(vRooms.size());
    for (DRLG_PRESET_FILE_STRUCT*& ptFile : vHeld) {
        DrlgPresetReleaseFile(&ptFile);
    }
}
BENCHMARK(BM_PlainRoomTileRealTown)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
