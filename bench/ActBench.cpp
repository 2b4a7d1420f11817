/*
 * One act's life: create a client act, keep rooms active around a viewer
 * that walks a loop through a level for 1,000 ticks (moving to the next
 * room every 10 ticks, as a host ticks: the generator step, the walk over
 * the active rooms, the idle unload), then free the act.
 *
 * The maze and outdoor generators are not part of the library yet, so this
 * benchmark lays levels out with a stand-in installed through the
 * generator's test seam: every level is a grid of 8 x 8 rooms of 8 x 8
 * tiles. Such rooms have no kind for the room tile builder to build from,
 * so a stand-in gives every tile a plain floor through the library's room
 * tiles; loading, untiling and freeing are the library's own. What is
 * measured is the generator core, activation, room creation with its
 * adjacency arrays and collision maps, plain-floor tiling, untiling and the
 * frees; not the real generators.
 *
 * Against a plain loop over the same rooms and the same walk: the 64 rooms
 * made as zeroed records, and every tick the viewer's room and its
 * neighbours kept built (a plain-floor tile record per tile and a
 * collision map), rooms that fall out freed at once, the built rooms
 * walked; then everything freed.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgLogic.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgRoomTile.h"
#include "DUNGEON/Dungeon.h"
#include "GridLevels.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

namespace {

using gridlevels::kGrid;
using gridlevels::kRoomSize;

constexpr int32_t kLevel = 2;
constexpr int32_t kTicks = 1000;
constexpr int32_t kTicksPerMove = 10;

bool sSetUp() {
    return gridlevels::SetUpPlainFloors();
}

/* The viewer's loop: round the grid one room in from its edge. */
std::vector<std::pair<int32_t, int32_t>> sLoop() {
    std::vector<std::pair<int32_t, int32_t>> v;
    for (int32_t n = 1; n < kGrid - 2; ++n) v.emplace_back(n, 1);
    for (int32_t n = 1; n < kGrid - 2; ++n) v.emplace_back(kGrid - 2, n);
    for (int32_t n = kGrid - 2; n > 1; --n) v.emplace_back(n, kGrid - 2);
    for (int32_t n = kGrid - 2; n > 1; --n) v.emplace_back(1, n);
    return v;
}

void BM_ActViewerThousandTicks(benchmark::State& tState) {
    if (!sSetUp()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    const auto vLoop = sLoop();
    HMEMPOOL hPool = TovikPoolCreate("bench act");
    uint32_t dwSeed = 1;
    for (auto _ : tState) {
        ACT_STRUCT* ptAct = DungeonAllocAct(0, dwSeed++, reinterpret_cast<void*>(1), 0, hPool, 0, nullptr, nullptr);
        DrlgGenerateLevel(DrlgGetLevel(DungeonGetActDrlg(ptAct), kLevel));
        size_t nStep = 0;
        auto fnTile = [&](size_t n) { return vLoop[n % vLoop.size()]; };
        ROOM_STRUCT* hViewer =
            DungeonInitRoomAt(ptAct, fnTile(0).first * kRoomSize + 1, fnTile(0).second * kRoomSize + 1);
        DungeonMoveViewer(nullptr, hViewer);
        DungeonMovePlayerLevel(nullptr, hViewer);
        int64_t nWalked = 0;
        for (int32_t nTick = 1; nTick <= kTicks; ++nTick) {
            if (nTick % kTicksPerMove == 0) {
                ++nStep;
                ROOM_STRUCT* hTo = DungeonFindRoomGame(hViewer, (fnTile(nStep).first * kRoomSize + 1) * 5,
                                                       (fnTile(nStep).second * kRoomSize + 1) * 5);
                DungeonMovePlayerLevel(hViewer, hTo);
                DungeonMoveViewer(hViewer, hTo);
                hViewer = hTo;
            }
            DrlgActivateUpdate(DungeonGetActDrlg(ptAct));
            for (ROOM_STRUCT* hRoom = DungeonGetFirstActiveRoom(ptAct); hRoom;
                 hRoom = DungeonGetNextActiveRoom(ptAct, hRoom)) {
                ++nWalked;
            }
            DungeonUpdateAct(ptAct);
        }
        benchmark::DoNotOptimize(nWalked);
        DungeonFreeAct(ptAct);
    }
    TovikPoolDestroy(hPool);
}
BENCHMARK(BM_ActViewerThousandTicks)->Unit(benchmark::kMillisecond);

/* A room of the plain loop: the records a room has (its level room and its
 * host room), and while built its floor tiles and its collision map. */
struct PLAIN_ROOM_STRUCT {
    DRLG_ROOM_STRUCT tDrlgRoom;
    ROOM_STRUCT tRoom;
    DRLG_TILE_STRUCT* ptFloors;
    uint16_t* pwCollision;
};

constexpr int32_t kSubtiles = 5;

void sPlainBuild(PLAIN_ROOM_STRUCT* ptRoom) {
    ptRoom->ptFloors =
        static_cast<DRLG_TILE_STRUCT*>(std::calloc(kRoomSize * kRoomSize, sizeof(DRLG_TILE_STRUCT)));
    for (int32_t y = 0; y < kRoomSize; ++y) {
        for (int32_t x = 0; x < kRoomSize; ++x) {
            DRLG_TILE_STRUCT& tTile = ptRoom->ptFloors[y * kRoomSize + x];
            tTile.nTileX = x;
            tTile.nTileY = y;
            tTile.dwFlags = DRLG_TILEWORD_FLOOR;
            tTile.bAlpha = 255;
        }
    }
    ptRoom->pwCollision = static_cast<uint16_t*>(
        std::calloc(static_cast<size_t>(kRoomSize * kSubtiles) * (kRoomSize * kSubtiles), sizeof(uint16_t)));
}

void sPlainUnbuild(PLAIN_ROOM_STRUCT* ptRoom) {
    std::free(ptRoom->ptFloors);
    std::free(ptRoom->pwCollision);
    ptRoom->ptFloors = nullptr;
    ptRoom->pwCollision = nullptr;
}

void BM_PlainViewerThousandTicks(benchmark::State& tState) {
    const auto vLoop = sLoop();
    int64_t nWalked = 0;
    for (auto _ : tState) {
        auto* ptRooms = static_cast<PLAIN_ROOM_STRUCT*>(std::calloc(kGrid * kGrid, sizeof(PLAIN_ROOM_STRUCT)));
        for (int32_t n = 0; n < kGrid * kGrid; ++n) {
            ptRooms[n].tDrlgRoom.tCoords = {(n % kGrid) * kRoomSize, (n / kGrid) * kRoomSize, kRoomSize, kRoomSize};
        }
        size_t nStep = 0;
        for (int32_t nTick = 1; nTick <= kTicks; ++nTick) {
            if (nTick % kTicksPerMove == 0) {
                ++nStep;
            }
            const auto tAt = vLoop[nStep % vLoop.size()];
            for (int32_t n = 0; n < kGrid * kGrid; ++n) {
                PLAIN_ROOM_STRUCT& tRoom = ptRooms[n];
                const bool bNear = std::abs(n % kGrid - tAt.first) <= 1 && std::abs(n / kGrid - tAt.second) <= 1;
                if (bNear && !tRoom.ptFloors) {
                    sPlainBuild(&tRoom);
                } else if (!bNear && tRoom.ptFloors) {
                    sPlainUnbuild(&tRoom);
                }
                nWalked += tRoom.ptFloors != nullptr;
            }
        }
        for (int32_t n = 0; n < kGrid * kGrid; ++n) {
            sPlainUnbuild(&ptRooms[n]);
        }
        std::free(ptRooms);
    }
    benchmark::DoNotOptimize(nWalked);
    tState.counters["built_per_tick"] =
        benchmark::Counter(static_cast<double>(nWalked) / static_cast<double>(tState.iterations() * kTicks));
}
BENCHMARK(BM_PlainViewerThousandTicks)->Unit(benchmark::kMillisecond);

}  // namespace
