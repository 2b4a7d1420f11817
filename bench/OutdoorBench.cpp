/*
 * The outdoor generator, each beside a plain baseline (the ratio is the
 * figure):
 * - tile substitution of one outdoor room with every row of a room
 *   substitution type of the data set, beside copying the same clusters'
 *   cells into the same grids;
 * - generating an outdoor level of 10 x 10 cells (borders, a road-start
 *   piece, roads, waypoint and shrines through the generator's operations,
 *   then its preset regions and plain rooms), beside filling a cell grid of
 *   the same size and making as many rooms;
 * - the road search across a 16 x 16 cell grid with presets in its way,
 *   beside a plain breadth-first search on the same cells.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <vector>

#include "BenchData.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgOutdoor.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPresetFile.h"
#include "DRLG/DrlgRoomTile.h"
#include "DRLG/DrlgTileSub.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

// BM_TileSubApplyRoom and BM_PlainCopyClusters both take their rows from this type, so the two
// stay comparable when it changes.
constexpr int32_t kRoomSubType = 4;
// The level id used by every hand-built or hand-placed level here: SubRoom, RoadGrid and the level
// that sLayout positions.
constexpr int32_t kWild = 3;

/* ---- Tile substitution of a room ------------------------------------------------ */

struct SubRoom {
    // The pool backs what the room loads and spawns, so the destructor gives those back first and
    // destroys the pool last.
    HMEMPOOL hPool = TovikPoolCreate("tilesub bench");
    DRLG_STRUCT tDrlg{};
    DRLG_LEVEL_STRUCT tLevel{};
    DRLG_ROOM_STRUCT tRoom{};
    // Nine by nine cells, 81 words a grid: the room is 8 x 8 tiles and its grids carry one more
    // row and column. The grids keep pointers into these vectors, so the vectors must not be
    // resized once the constructor has run.
    std::vector<uint32_t> vCells[3];
    std::vector<int32_t> vRows[3];
    DRLG_GRID_STRUCT tGrids[3]{}; /* orientation, wall, floor */
    SubRoom() {
        // Room, level and drlg are joined by hand before any tile files are loaded for the room.
        // The links point at members of this same object, so a copied SubRoom would still refer to
        // the old one.
        tDrlg.hMemPool = hPool;
        tLevel.ptDrlg = &tDrlg;
        tLevel.eLevelId = kWild;
        tLevel.eLevelType = 2;
        tRoom.ptDrlgLevel = &tLevel;
        tRoom.tCoords = {64, 64, 8, 8};
        tRoom.dwKwtMask = 0x44103u;
        DrlgRoomTileLoadFiles(&tRoom);
        for (int i = 0; i < 3; ++i) {
            vCells[i].resize(81);
            vRows[i].resize(9);
            DrlgGridInit(&tGrids[i], 9, 9, vCells[i].data(), vRows[i].data());
        }
    }
    ~SubRoom() {
        DrlgRoomTileFree(&tRoom);
        DrlgFreePresetUnits(hPool, &tRoom.ptPresetUnits);
        TovikPoolDestroy(hPool);
    }
    // Puts the room back to one known state: no walls or orientations, plain floor in all 81
    // cells, nothing left from the pass before, and a seed that depends on dwSeed alone. Without
    // it each pass would substitute into the result of the last one.
    void Reset(uint32_t dwSeed) {
        std::memset(vCells[0].data(), 0, sizeof(uint32_t) * 81);
        std::memset(vCells[1].data(), 0, sizeof(uint32_t) * 81);
        for (uint32_t& dw : vCells[2]) {
            dw = DRLG_TILEWORD_FLOOR;
        }
        DrlgRoomTileFree(&tRoom);
        DrlgFreePresetUnits(hPool, &tRoom.ptPresetUnits);
        RandomInitSeed(&tRoom.tSeed, dwSeed);
    }
};

// Loads the file of each row of the type and returns a mask with bit i set for the i-th row, so
// three rows give 7. It relies on rows of one type standing next to each other in the table, and
// the 32-bit mask has room for 32 of them.
uint32_t sAllRows(int32_t nType) {
    uint32_t dwRows = 0;
    int32_t i = 0;
    // The end test comes before nType is read, so the walk doesn't look at a record past the table
    // when the type is the last one.
    for (TILE_SUBS_STRUCT* p = DataTablesGetTileSubs(nType); p < DataTablesGetTileSubsEnd() && p->nType == nType;
         ++p, ++i) {
        DrlgTileSubLoadFile(nullptr, p);
        dwRows |= 1u << i;
    }
    return dwRows;
}

void BM_TileSubApplyRoom(benchmark::State& tState) {
    if (!benchdata::LoadDataSet()) {
        tState.SkipWithError("no data set");
        return;
    }
    SubRoom t;
    const uint32_t dwRows = sAllRows(kRoomSubType);
    uint32_t dwSeed = 1;
    for (auto _ : tState) {
        // The seed moves on each pass, 1, 2, 3 and so on, so the time averages over many draws and
        // not one lucky or unlucky room. The reset is inside the timed part, as it is in the plain
        // copy.
        t.Reset(dwSeed++);
        DRLG_TILESUB_ROOM_STRUCT tSub{};
        tSub.ptRoom = &t.tRoom;
        // The indexes follow the order of tGrids: 0 orientation, 1 wall, 2 floor. With one wall
        // layer, only entry 0 of the orientation and wall arrays is filled in.
        tSub.ptOrientationGrids[0] = &t.tGrids[0];
        tSub.ptWallGrids[0] = &t.tGrids[1];
        tSub.ptFloorGrid = &t.tGrids[2];
        tSub.nWallLayers = 1;
        tSub.nSubType = kRoomSubType;
        tSub.nColumn = 0;
        tSub.dwRows = dwRows;
        DrlgTileSubApplyRoom(&tSub);
        benchmark::DoNotOptimize(t.vCells[2].data());
    }
}

/* Every cluster of the same rows copied once into the grids at (1, 1). */
void BM_PlainCopyClusters(benchmark::State& tState) {
    if (!benchdata::LoadDataSet()) {
        tState.SkipWithError("no data set");
        return;
    }
    SubRoom t;
    // Called for its side effect: the loop below reads each row's ptFile, which must be loaded by
    // then. The mask isn't needed.
    sAllRows(kRoomSubType);
    for (auto _ : tState) {
        // A fixed seed is enough here, since the copy draws no random numbers; the call keeps the
        // cost of the reset equal on both sides.
        t.Reset(1);
        for (TILE_SUBS_STRUCT* p = DataTablesGetTileSubs(kRoomSubType);
             p < DataTablesGetTileSubsEnd() && p->nType == kRoomSubType; ++p) {
            const DRLG_PRESET_FILE_STRUCT* f = p->ptFile;
            for (int32_t c = 0; c < f->nClusters; ++c) {
                const DRLG_PRESET_CLUSTER_STRUCT& k = f->ptClusters[c];
                // Clusters are clipped to the grid: starting at 1, at most eight rows and eight
                // columns fit, the last at index 8.
                for (int32_t j = 0; j < k.nHeight && 1 + j < 9; ++j) {
                    for (int32_t i = 0; i < k.nWidth && 1 + i < 9; ++i) {
                        // A row of the file's grids is nSizeX + 1 cells long. With nSizeX 8 and a
                        // cluster at (2, 3), the cell i = 0, j = 1 is read from (3 + 1) * 9 + 2 =
                        // 38 and written to 2 * 9 + 1 = 19 in the room.
                        const size_t nFile = static_cast<size_t>((k.nY + j) * (f->nSizeX + 1) + k.nX + i);
                        const size_t nRoom = static_cast<size_t>((1 + j) * 9 + 1 + i);
                        t.vCells[2][nRoom] = f->pdwFloors[0][nFile];
                        t.vCells[1][nRoom] = f->pdwWalls[0][nFile];
                        t.vCells[0][nRoom] = f->pdwOrientations[0][nFile];
                    }
                }
            }
        }
        benchmark::DoNotOptimize(t.vCells[2].data());
    }
}

/* ---- Generating a level ---------------------------------------------------------- */

void sLayout(DRLG_STRUCT* ptDrlg, uint8_t bAct) {
    // Only act 0 is laid out, which is the act BM_GenerateOutdoorLevel allocates.
    if (bAct != 0) {
        return;
    }
    DRLG_LEVEL_STRUCT* ptTown = DrlgGetLevel(ptDrlg, 1);
    DRLG_LEVEL_STRUCT* ptWild = DrlgGetLevel(ptDrlg, kWild);
    // The wild level starts where the town's east edge ends and shares its top edge. Its 80 x 80
    // tiles make the 10 x 10 cells of 8 tiles that the plain baseline fills.
    ptWild->tCoords = {ptTown->tCoords.nTileX + ptTown->tCoords.nSizeTileX, ptTown->tCoords.nTileY, 80, 80};
    // The shared edge is recorded from the wild level's point of view: the town lies to its west.
    DrlgAddAdjacencySorted(&DrlgOutdoorGetData(ptWild)->ptNeighbours, ptDrlg->hMemPool, ptTown, &ptTown->tCoords,
                           DRLG_SIDE_WEST, 0);
}

void sWilderness(DRLG_LEVEL_STRUCT* ptLevel) {
    // The order matters, as each step works on the level the steps before it left. The road-start
    // piece has to be down before the roads are built.
    DrlgOutdoorMarkExits(ptLevel);
    DrlgOutdoorPlaceBorders(ptLevel);
    DrlgOutdoorPlacePresetRandom(ptLevel, 24, -1, 1, 0xF);
    DrlgOutdoorBuildRoads(ptLevel);
    DrlgOutdoorMarkWaypointCell(ptLevel);
    DrlgOutdoorMarkShrineCells(ptLevel, 2);
}

void BM_GenerateOutdoorLevel(benchmark::State& tState) {
    if (!benchdata::LoadDataSet()) {
        tState.SkipWithError("no data set");
        return;
    }
    // A copy of the current table with two entries replaced, so every other part runs as usual. It
    // lives on this stack frame, so the old table must be put back before the function returns.
    DRLG_PARTS_STRUCT tParts = *DrlgPartsGet();
    tParts.pfnLayoutAct = sLayout;
    tParts.pfnOutWildGenerate = sWilderness;
    // Installed before DrlgAlloc, so that the drlg is made and its level generated with the
    // replaced entries in place.
    const DRLG_PARTS_STRUCT* ptOld = DrlgPartsSetForTesting(&tParts);
    HMEMPOOL hPool = TovikPoolCreate("outdoor bench");
    ACT_STRUCT tAct{};
    tAct.hMemPool = hPool;
    DRLG_STRUCT* ptDrlg = DrlgAlloc(&tAct, 0, 1, 0, DRLG_FLAG_CLIENT, 0, nullptr, nullptr);
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(ptDrlg, kWild);
    int64_t nRooms = 0;
    for (auto _ : tState) {
        DrlgGenerateLevel(ptLevel);
        // Read before the level is freed. The sum is divided by the iterations for the counter,
        // which therefore shows rooms per generated level.
        nRooms += ptLevel->nRooms;
        // The last argument keeps the level record, so ptLevel can be generated again on the next
        // pass.
        DrlgFreeLevel(hPool, ptLevel, 1);
    }
    tState.counters["rooms"] = benchmark::Counter(static_cast<double>(nRooms), benchmark::Counter::kAvgIterations);
    // The drlg goes before the pool it was allocated from, and the old parts return only once
    // nothing made under the replaced ones is left.
    DrlgFree(ptDrlg);
    TovikPoolDestroy(hPool);
    DrlgPartsSetForTesting(ptOld);
}

/* Four cell grids of the same size filled, then 100 rooms made and freed
 * from the same kind of pool. */
void BM_PlainFillCellsAndRooms(benchmark::State& tState) {
    HMEMPOOL hPool = TovikPoolCreate("plain outdoor bench");
    for (auto _ : tState) {
        DRLG_GRID_STRUCT tGrids[4]{};
        for (DRLG_GRID_STRUCT& g : tGrids) {
            DrlgGridAlloc(hPool, &g, 10, 10);
            DrlgGridFill(&g, 0x200u, DRLG_GRID_OP_OR);
        }
        // Made anew each pass, so the vector's own growth is part of the measured time.
        std::vector<void*> vRooms;
        // One room for each of the 10 x 10 cells.
        for (int32_t i = 0; i < 100; ++i) {
            void* p = TovikPoolAlloc(hPool, sizeof(DRLG_ROOM_STRUCT), __FILE__, __LINE__, 0);
            std::memset(p, 0, sizeof(DRLG_ROOM_STRUCT));
            vRooms.push_back(p);
        }
        benchmark::DoNotOptimize(vRooms.data());
        // Everything is returned within the pass, so the pool doesn't grow with the number of
        // iterations.
        for (void* p : vRooms) {
            TovikPoolFree(hPool, p, __FILE__, __LINE__, 0);
        }
        for (DRLG_GRID_STRUCT& g : tGrids) {
            DrlgGridFree(hPool, &g);
        }
    }
    TovikPoolDestroy(hPool);
}

/* ---- The road search ------------------------------------------------------------- */

constexpr int32_t kCells = 16;

// A level built by hand with just a cell grid and one road to find. It points into itself through
// tLevel.ptDrlg, so it must stay where it was constructed.
struct RoadGrid {
    HMEMPOOL hPool = TovikPoolCreate("road bench");
    DRLG_STRUCT tDrlg{};
    DRLG_LEVEL_STRUCT tLevel{};
    RoadGrid() {
        tDrlg.hMemPool = hPool;
        tLevel.ptDrlg = &tDrlg;
        tLevel.eLevelId = kWild;
        // Level coordinates count tiles, 8 to a cell, so a side is 128; tCellRect below counts
        // cells, so its side is 16.
        tLevel.tCoords = {0, 0, 8 * kCells, 8 * kCells};
        // Must come before DrlgOutdoorGetData, whose result is filled in below; the destructor
        // frees it while the pool still exists.
        DrlgOutdoorAllocLevel(&tLevel);
        DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(&tLevel);
        d->tCellRect = {0, 0, kCells, kCells};
        DrlgGridAlloc(hPool, &d->tCellFlagGrid, kCells, kCells);
        /* Three blocks of presets across the diagonal. */
        for (int32_t k = 0; k < 3; ++k) {
            for (int32_t i = 0; i < 3; ++i) {
                // The blocks are three cells wide and one high: x 4 to 6 at y 4, x 7 to 9 at y 7,
                // and x 10 to 12 at y 10.
                DrlgGridSetCell(&d->tCellFlagGrid, 4 + 3 * k + i, 4 + 3 * k, DRLG_CELL_PRESET, DRLG_GRID_OP_SET);
            }
        }
        d->nRoads = 1;
        // The ends are given in tiles, three into their cell: 8 * 1 + 3 = 11 lies in cell 1, and
        // the end (115, 99) lies in cell (14, 12).
        d->tRoadStartNext[0] = {8 * 1 + 3, 8 * 1 + 3, 1, 0, nullptr};
        d->tRoadEndNext[0] = {8 * 14 + 3, 8 * 12 + 3, 4, 0, nullptr};
    }
    ~RoadGrid() {
        DrlgOutdoorFreeLevel(&tLevel, 0);
        TovikPoolDestroy(hPool);
    }
};

void BM_RoadSearch(benchmark::State& tState) {
    RoadGrid t;
    int64_t nFound = 0;
    for (auto _ : tState) {
        // The same road, index 0, is searched again each pass without rebuilding the grid. The
        // counter shows the average return value, so a search that returns 1 each time reads as 1.
        nFound += DrlgOutdoorRoadSearch(&t.tLevel, 0);
    }
    tState.counters["found"] = benchmark::Counter(static_cast<double>(nFound), benchmark::Counter::kAvgIterations);
}

void BM_PlainBreadthFirstRoad(benchmark::State& tState) {
    RoadGrid t;
    const DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(&t.tLevel);
    // These are the cells of the road ends set in RoadGrid, and must change together with them.
    const int32_t sx = 1, sy = 1, ex = 14, ey = 12;
    // One entry per cell, 256 in all, allocated outside the timed loop. A cell is queued at most
    // once, so the queue can't run past its end.
    std::vector<int32_t> vParent(kCells * kCells);
    std::vector<int32_t> vQueue(kCells * kCells);
    for (auto _ : tState) {
        // -1 means not reached yet; any other value is the cell the search came from, so one array
        // serves as both path and visited mark.
        std::fill(vParent.begin(), vParent.end(), -1);
        int32_t nHead = 0, nTail = 0;
        vQueue[nTail++] = sy * kCells + sx;
        // The start is its own parent, cell 17, so that it counts as visited and isn't queued
        // again.
        vParent[static_cast<size_t>(sy * kCells + sx)] = sy * kCells + sx;
        while (nHead < nTail) {
            const int32_t k = vQueue[nHead++];
            if (k == ey * kCells + ex) {
                break;
            }
            static const int32_t anStep[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
            for (const auto& a : anStep) {
                const int32_t x = k % kCells + a[0], y = k / kCells + a[1];
                // The bounds are tested first, because the index into vParent and the grid read
                // are only valid for cells inside the map.
                if (x < 0 || y < 0 || x >= kCells || y >= kCells || vParent[static_cast<size_t>(y * kCells + x)] >= 0 ||
                    (DrlgGridGetCell(&d->tCellFlagGrid, x, y) & DRLG_CELL_PRESET)) {
                    continue;
                }
                // Marked when queued and not when taken out, which is what keeps a cell from being
                // queued twice by two neighbours.
                vParent[static_cast<size_t>(y * kCells + x)] = k;
                vQueue[nTail++] = y * kCells + x;
            }
        }
        benchmark::DoNotOptimize(vParent.data());
    }
}

}  // namespace

/* ---- Generating an act's outdoor levels ------------------------------------------ */

const std::vector<int32_t>& sActLevels(uint8_t bAct) {
    // Indexed by act, 0 to 3, with no range check; the callers get the act from DenseRange(0, 3)
    // or from the drlg allocated with it.
    static const std::vector<int32_t> av[4] = {{2, 3, 4, 5, 6, 7, 17, 39},
                                               {41, 42, 43, 44, 45, 46},
                                               {79, 80, 81, 82, 83},
                                               {104, 105, 106, 108}};
    return av[bAct];
}

/* The act's outdoor levels side by side, no neighbours (the jungle's
 * placed levels are left out: they need the act layout). */
void sSideBySide(DRLG_STRUCT* ptDrlg, uint8_t bAct) {
    // Levels run along x with 80 tiles between them, so none touch: if the first is 80 wide, the
    // second starts at 4000 + 80 + 80 = 4160.
    int32_t nX = 4000;
    for (int32_t eLevelId : sActLevels(bAct)) {
        const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
        DrlgGetLevel(ptDrlg, eLevelId)->tCoords = {nX, 4000, ptDef->nSizeX, ptDef->nSizeY};
        nX += ptDef->nSizeX + 80;
    }
}

/* Every outdoor level of the act generated (regions and room records, no
 * room built) and freed with keep. */
void BM_GenerateActOutdoorLevels(benchmark::State& tState) {
    if (!benchdata::LoadDataSet()) {
        tState.SkipWithError("no data set");
        return;
    }
    const uint8_t bAct = static_cast<uint8_t>(tState.range(0));
    DRLG_PARTS_STRUCT tParts = *DrlgPartsGet();
    // Only the layout is replaced; unlike BM_GenerateOutdoorLevel, the wilderness generator in the
    // table stays as it was.
    tParts.pfnLayoutAct = sSideBySide;
    const DRLG_PARTS_STRUCT* ptOld = DrlgPartsSetForTesting(&tParts);
    HMEMPOOL hPool = TovikPoolCreate("act outdoor bench");
    ACT_STRUCT tAct{};
    tAct.hMemPool = hPool;
    DRLG_STRUCT* ptDrlg = DrlgAlloc(&tAct, bAct, 1, 0, DRLG_FLAG_CLIENT, 0, nullptr, nullptr);
    for (auto _ : tState) {
        // One iteration covers the whole list, so the time is per act and not per level: eight
        // levels for act 0, four for act 3.
        for (int32_t eLevelId : sActLevels(bAct)) {
            DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(ptDrlg, eLevelId);
            DrlgGenerateLevel(ptLevel);
            DrlgFreeLevel(hPool, ptLevel, 1);
        }
    }
    DrlgFree(ptDrlg);
    TovikPoolDestroy(hPool);
    DrlgPartsSetForTesting(ptOld);
}

/* The same levels' four cell grids allocated, each cell written once, and
 * freed. */
void BM_PlainActOutdoorGrids(benchmark::State& tState) {
    if (!benchdata::LoadDataSet()) {
        tState.SkipWithError("no data set");
        return;
    }
    const uint8_t bAct = static_cast<uint8_t>(tState.range(0));
    HMEMPOOL hPool = TovikPoolCreate("plain act outdoor bench");
    for (auto _ : tState) {
        for (int32_t eLevelId : sActLevels(bAct)) {
            const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
            // Tiles to cells, 8 to 1: a level 80 tiles wide gives 10 columns.
            const int32_t W = ptDef->nSizeX / 8, H = ptDef->nSizeY / 8;
            DRLG_GRID_STRUCT tGrids[4]{};
            for (DRLG_GRID_STRUCT& g : tGrids) {
                DrlgGridAlloc(hPool, &g, W, H);
                for (int32_t y = 0; y < H; ++y) {
                    for (int32_t x = 0; x < W; ++x) {
                        // Each cell goes through the library's own setter, so the baseline pays
                        // the same price per cell write as code that uses it.
                        DrlgGridSetCell(&g, x, y, static_cast<uint32_t>(x + y), DRLG_GRID_OP_SET);
                    }
                }
                benchmark::DoNotOptimize(g.pnCells);
            }
            for (DRLG_GRID_STRUCT& g : tGrids) {
                DrlgGridFree(hPool, &g);
            }
        }
    }
    TovikPoolDestroy(hPool);
}

BENCHMARK(BM_TileSubApplyRoom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopyClusters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateOutdoorLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFillCellsAndRooms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoadSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBreadthFirstRoad)->Unit(benchmark::kMicrosecond);
// Registers four runs whose argument is the act. A larger end would need another list in
// sActLevels, and the plain grids below must keep the same range to stay its baseline.
BENCHMARK(BM_GenerateActOutdoorLevels)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainActOutdoorGrids)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
