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
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgLogic.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPreset.h"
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
void sInitLists(DRLG_ROOM_STRUCT* ptRoom) {
    DrlgRoomTileInitLists(ptRoom);
    BenchGrid tFloors, tWalls, tOrient, tShadows;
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
    HZARVELARCHIVE hArchive = nullptr;
    if (!ZarvelArchiveOpen(QUORL_BENCH_DATA_DIR, 1000, 2, &hArchive) || !QuorlLangLoad(QUORLLANG_DEFAULT_PATH)) {
        return false;
    }
    DataTablesLoadAll(nullptr, 0, 0);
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
#endif

}  // namespace
