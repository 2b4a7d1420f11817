/*
 * The two searches on an open room, a maze-like room and a room whose
 * target is walled off, each beside a plain breadth-first search over the
 * same map with the same collision test (the ratio is the figure); the
 * toward types beside a plain line trace and wall following beside the
 * breadth-first search, on the same three rooms; and one
 * tick of stepping for 1,000 walking players, 100 ticks a run, beside a
 * plain fixed-point walk of the same players over a plain collision map.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "COLLISN/Collision.h"
#include "DRLG/DrlgStructs.h"
#include "DUNGEON/Dungeon.h"
#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"

namespace {

constexpr uint16_t kMask = COLLIDE_WALK;

/* Rooms made by hand: a clear map of zero words, adjacency as given. */
struct BenchRooms {
    HMEMPOOL hPool = TovikPoolCreate("path bench");
    ACT_STRUCT tAct{};
    std::deque<ROOM_STRUCT> tRooms;
    std::deque<DRLG_TILES_STRUCT> tTiles;
    std::deque<std::vector<ROOM_STRUCT*>> tAdjacent;

    BenchRooms() { tAct.hMemPool = hPool; }
    ~BenchRooms() {
        for (ROOM_STRUCT& tRoom : tRooms) {
            CollisionFree(hPool, &tRoom);
        }
        TovikPoolDestroy(hPool);
    }

    ROOM_STRUCT* Add(int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight) {
        ROOM_STRUCT& tRoom = tRooms.emplace_back();
        tRoom.tCoords = ROOM_COORDS_STRUCT{nX, nY, nWidth, nHeight, nX / 5, nY / 5, nWidth / 5, nHeight / 5};
        tRoom.ptAct = &tAct;
        tRoom.ptTiles = &tTiles.emplace_back();
        std::vector<ROOM_STRUCT*>& vAdjacent = tAdjacent.emplace_back();
        vAdjacent.reserve(8);
        vAdjacent.push_back(&tRoom);
        tRoom.pptAdjRooms = vAdjacent.data();
        tRoom.nAdjRooms = 1;
        CollisionAlloc(hPool, &tRoom);
        return &tRoom;
    }

    void Link(ROOM_STRUCT* hA, ROOM_STRUCT* hB) {
        for (size_t ii = 0; ii < tRooms.size(); ++ii) {
            ROOM_STRUCT* hRoom = &tRooms[ii];
            ROOM_STRUCT* hOther = hRoom == hA ? hB : (hRoom == hB ? hA : nullptr);
            if (hOther) {
                tAdjacent[ii].push_back(hOther);
                hRoom->pptAdjRooms = tAdjacent[ii].data();
                hRoom->nAdjRooms = static_cast<uint32_t>(tAdjacent[ii].size());
            }
        }
    }
};

void sWall(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY0, int32_t nY1) {
    for (int32_t nY = nY0; nY <= nY1; ++nY) {
        CollisionSetMask(hRoom, nX, nY, kMask);
    }
}

struct Square {
    int32_t nX;
    int32_t nY;
};

enum MAP_KIND { MAP_OPEN, MAP_MAZE, MAP_NO_PATH };

/* A 60 x 60 room from (5, 10) to (55, 50). Open: nothing in the way.
 * Maze-like: four staggered walls across the way. No path: the target is
 * boxed in. */
struct Fixture {
    BenchRooms tRooms;
    ROOM_STRUCT* hRoom;
    int32_t nStartX, nStartY, nTargetX, nTargetY;

    explicit Fixture(MAP_KIND eKind) : hRoom(tRooms.Add(0, 0, 60, 60)) {
        nStartX = 5;
        nStartY = 10;
        nTargetX = 55;
        nTargetY = 50;
        if (eKind == MAP_MAZE) {
            sWall(hRoom, 12, 4, 16);
            sWall(hRoom, 24, 12, 30);
            sWall(hRoom, 36, 22, 44);
            sWall(hRoom, 48, 36, 56);
        } else if (eKind == MAP_NO_PATH) {
            for (int32_t nD = -2; nD <= 2; ++nD) {
                CollisionSetMask(hRoom, nTargetX + nD, nTargetY - 2, kMask);
                CollisionSetMask(hRoom, nTargetX + nD, nTargetY + 2, kMask);
                CollisionSetMask(hRoom, nTargetX - 2, nTargetY + nD, kMask);
                CollisionSetMask(hRoom, nTargetX + 2, nTargetY + nD, kMask);
            }
        }
    }

    PATHINFO_STRUCT Request(PATH_STRUCT* ptPath) const {
        PATHINFO_STRUCT tInfo{};
        tInfo.tStartCoord = PathMakeCoord(nStartX, nStartY);
        tInfo.tTargetCoord = PathMakeCoord(nTargetX, nTargetY);
        tInfo.hRoomStart = hRoom;
        tInfo.hRoomTarget = hRoom;
        tInfo.bGoalDist = 1;
        tInfo.bIdaDepth = 250;
        tInfo.ePathType = PATH_TYPE_IDASTAR;
        tInfo.nCollisionPattern = 0;
        tInfo.dwCollisionMask = kMask;
        tInfo.ptPath = ptPath;
        return tInfo;
    }
};

/* Breadth-first over the room's squares, eight neighbours, the same test. */
int32_t sBreadthFirst(const Fixture& tFixture, std::vector<int32_t>* pvDistance, std::vector<int32_t>* pvQueue) {
    const ROOM_COORDS_STRUCT& tCoords = tFixture.hRoom->tCoords;
    int32_t nWidth = tCoords.nSizeGameX;
    int32_t nHeight = tCoords.nSizeGameY;
    pvDistance->assign(static_cast<size_t>(nWidth * nHeight), -1);
    pvQueue->clear();
    int32_t nStart = tFixture.nStartY * nWidth + tFixture.nStartX;
    int32_t nTarget = tFixture.nTargetY * nWidth + tFixture.nTargetX;
    (*pvDistance)[static_cast<size_t>(nStart)] = 0;
    pvQueue->push_back(nStart);
    for (size_t nHead = 0; nHead < pvQueue->size(); ++nHead) {
        int32_t nCell = (*pvQueue)[nHead];
        if (nCell == nTarget) {
            return (*pvDistance)[static_cast<size_t>(nCell)];
        }
        int32_t nX = nCell % nWidth;
        int32_t nY = nCell / nWidth;
        for (int32_t nDir = 0; nDir < PATH_NUM_DIRS; ++nDir) {
            int32_t nNextX = nX + sgtPathDirOffsets[nDir].nX;
            int32_t nNextY = nY + sgtPathDirOffsets[nDir].nY;
            if (nNextX < 0 || nNextY < 0 || nNextX >= nWidth || nNextY >= nHeight) {
                continue;
            }
            int32_t nNext = nNextY * nWidth + nNextX;
            if ((*pvDistance)[static_cast<size_t>(nNext)] >= 0 ||
                CollisionTestPattern(tFixture.hRoom, nNextX, nNextY, 0, kMask)) {
                continue;
            }
            (*pvDistance)[static_cast<size_t>(nNext)] = (*pvDistance)[static_cast<size_t>(nCell)] + 1;
            pvQueue->push_back(nNext);
        }
    }
    return -1;
}

void BM_Search(benchmark::State& tState, MAP_KIND eKind, int32_t (*pfnSearch)(PATHINFO_STRUCT*)) {
    Fixture tFixture(eKind);
    PATH_STRUCT tPath{};
    int32_t nCount = 0;
    for (auto _ : tState) {
        PATHINFO_STRUCT tInfo = tFixture.Request(&tPath);
        nCount = pfnSearch(&tInfo);
        benchmark::DoNotOptimize(nCount);
    }
    tState.counters["points"] = nCount;
    tState.counters["reached"] = nCount > 0 && tPath.tPoints[nCount - 1].wX == tFixture.nTargetX &&
                                 tPath.tPoints[nCount - 1].wY == tFixture.nTargetY;
}

void BM_BreadthFirst(benchmark::State& tState, MAP_KIND eKind) {
    Fixture tFixture(eKind);
    std::vector<int32_t> vDistance;
    std::vector<int32_t> vQueue;
    int32_t nSteps = 0;
    for (auto _ : tState) {
        nSteps = sBreadthFirst(tFixture, &vDistance, &vQueue);
        benchmark::DoNotOptimize(nSteps);
    }
    tState.counters["steps"] = nSteps;
}

BENCHMARK_CAPTURE(BM_Search, IdaStar_Open, MAP_OPEN, PathIdaStar);
BENCHMARK_CAPTURE(BM_Search, AStar_Open, MAP_OPEN, PathAStar);
BENCHMARK_CAPTURE(BM_BreadthFirst, Open, MAP_OPEN);
BENCHMARK_CAPTURE(BM_Search, IdaStar_Maze, MAP_MAZE, PathIdaStar);
BENCHMARK_CAPTURE(BM_Search, AStar_Maze, MAP_MAZE, PathAStar);
BENCHMARK_CAPTURE(BM_BreadthFirst, Maze, MAP_MAZE);
BENCHMARK_CAPTURE(BM_Search, IdaStar_NoPath, MAP_NO_PATH, PathIdaStar);
BENCHMARK_CAPTURE(BM_Search, AStar_NoPath, MAP_NO_PATH, PathAStar);
BENCHMARK_CAPTURE(BM_BreadthFirst, NoPath, MAP_NO_PATH);

/* ---- The direct types ------------------------------------------------------------ */

/* A player standing on the fixture's start with a one-square footprint
 * that tests the walls only, as the searches above do; no footprint of its
 * own in the map. */
struct Walker {
    UNIT_STRUCT tUnit{};
    PATH_STRUCT* ptPath;

    Walker(const Fixture& tFixture, HMEMPOOL hPool) {
        tUnit.eType = UNIT_PLAYER;
        tUnit.dwUnitId = 1;
        tUnit.hMemPool = hPool;
        ptPath = PathAlloc(hPool, nullptr, tFixture.nStartX, tFixture.nStartY, &tUnit, 0);
        PathSetRoom(ptPath, tFixture.hRoom);
        ptPath->nCollisionPattern = 0;
        PathSetCollisionMask(ptPath, kMask);
        PathSetDistMax(ptPath, 77);
    }
    ~Walker() { PathFree(tUnit.hMemPool, ptPath); }

    PATHINFO_STRUCT Request(const Fixture& tFixture) {
        PATHINFO_STRUCT tInfo = tFixture.Request(ptPath);
        tInfo.nDistMax = ptPath->bDistMax;
        PathSetVelocity(ptPath, 2048);
        ptPath->nCurrentPoint = 0;
        ptPath->nNumPoints = 0;
        return tInfo;
    }
};

void BM_Direct(benchmark::State& tState, MAP_KIND eKind, int32_t (*pfnSearch)(PATHINFO_STRUCT*)) {
    Fixture tFixture(eKind);
    Walker tWalker(tFixture, tFixture.tRooms.hPool);
    int32_t nCount = 0;
    for (auto _ : tState) {
        PATHINFO_STRUCT tInfo = tWalker.Request(tFixture);
        nCount = pfnSearch(&tInfo);
        benchmark::DoNotOptimize(nCount);
    }
    tState.counters["points"] = nCount;
}

/* The plain floor of the toward types: a Bresenham line from the start
 * toward the target over the same map with the same collision test,
 * stopping at the first blocked square. */
void BM_PlainLineTrace(benchmark::State& tState, MAP_KIND eKind) {
    Fixture tFixture(eKind);
    int32_t nSquares = 0;
    for (auto _ : tState) {
        int32_t nDX = tFixture.nTargetX - tFixture.nStartX;
        int32_t nDY = tFixture.nTargetY - tFixture.nStartY;
        int32_t nSteps = nDX > nDY ? nDX : nDY;
        nSquares = 0;
        for (int32_t ii = 1; ii <= nSteps; ++ii) {
            int32_t nX = tFixture.nStartX + nDX * ii / nSteps;
            int32_t nY = tFixture.nStartY + nDY * ii / nSteps;
            if (CollisionTestPattern(tFixture.hRoom, nX, nY, 0, kMask)) {
                break;
            }
            ++nSquares;
        }
        benchmark::DoNotOptimize(nSquares);
    }
    tState.counters["squares"] = nSquares;
}

BENCHMARK_CAPTURE(BM_Direct, Toward_Open, MAP_OPEN, PathToward);
BENCHMARK_CAPTURE(BM_Direct, TowardAStar_Open, MAP_OPEN, PathTowardAStar);
BENCHMARK_CAPTURE(BM_PlainLineTrace, Open, MAP_OPEN);
BENCHMARK_CAPTURE(BM_Direct, Toward_Maze, MAP_MAZE, PathToward);
BENCHMARK_CAPTURE(BM_Direct, TowardAStar_Maze, MAP_MAZE, PathTowardAStar);
BENCHMARK_CAPTURE(BM_PlainLineTrace, Maze, MAP_MAZE);
BENCHMARK_CAPTURE(BM_Direct, Toward_NoPath, MAP_NO_PATH, PathToward);
BENCHMARK_CAPTURE(BM_Direct, TowardAStar_NoPath, MAP_NO_PATH, PathTowardAStar);
BENCHMARK_CAPTURE(BM_PlainLineTrace, NoPath, MAP_NO_PATH);
/* Wall following beside the breadth-first search above. */
BENCHMARK_CAPTURE(BM_Direct, WallFollow_Open, MAP_OPEN, PathWallFollow);
BENCHMARK_CAPTURE(BM_Direct, WallFollow_Maze, MAP_MAZE, PathWallFollow);
BENCHMARK_CAPTURE(BM_Direct, WallFollow_NoPath, MAP_NO_PATH, PathWallFollow);

/* ---- Stepping ------------------------------------------------------------------- */

constexpr int32_t kUnits = 1000;
constexpr int32_t kTicks = 100;
constexpr int32_t kColumns = 10;
constexpr int32_t kRows = kUnits / kColumns;
constexpr int32_t kRoomWidth = 60;
constexpr int32_t kRoomHeight = 3 * kRows + 10;

/* Ten rooms side by side, a hundred players in each, three rows apart so
 * that no two footprints meet; each walks 55 squares along x into the next
 * room, half a square a tick. */
struct Walkers {
    BenchRooms tRooms;
    std::vector<ROOM_STRUCT*> vRooms;
    std::deque<UNIT_STRUCT> tUnits;

    Walkers() {
        for (int32_t nColumn = 0; nColumn <= kColumns; ++nColumn) {
            vRooms.push_back(tRooms.Add(nColumn * kRoomWidth, 0, kRoomWidth, kRoomHeight));
            if (nColumn > 0) {
                tRooms.Link(vRooms[static_cast<size_t>(nColumn - 1)], vRooms.back());
            }
        }
        for (int32_t ii = 0; ii < kUnits; ++ii) {
            UNIT_STRUCT& tUnit = tUnits.emplace_back();
            tUnit.eType = UNIT_PLAYER;
            tUnit.dwUnitId = static_cast<uint32_t>(ii + 1);
            tUnit.hMemPool = tRooms.hPool;
            PathAlloc(tRooms.hPool, vRooms[static_cast<size_t>(ii % kColumns)], Start(ii).nX, Start(ii).nY, &tUnit, 0);
            PathSetType(Path(ii), PATH_TYPE_ASTAR);
        }
    }
    ~Walkers() {
        for (UNIT_STRUCT& tUnit : tUnits) {
            PathFree(tRooms.hPool, static_cast<PATH_STRUCT*>(tUnit.hPath));
        }
    }

    static Square Start(int32_t ii) { return {(ii % kColumns) * kRoomWidth + 30, 5 + 3 * (ii / kColumns)}; }
    PATH_STRUCT* Path(int32_t ii) { return static_cast<PATH_STRUCT*>(tUnits[static_cast<size_t>(ii)].hPath); }

    /* Back to the start with a fresh path: one straight leg. */
    void Reset() {
        for (int32_t ii = 0; ii < kUnits; ++ii) {
            Square tStart = Start(ii);
            PATH_STRUCT* ptPath = Path(ii);
            PathPlaceUnitStop(ptPath, nullptr, vRooms[static_cast<size_t>(ii % kColumns)], static_cast<uint16_t>(tStart.nX),
                              static_cast<uint16_t>(tStart.nY));
            PathSetVelocity(ptPath, 2048);
            PathSetTargetCoord(ptPath, static_cast<uint16_t>(tStart.nX + 55), static_cast<uint16_t>(tStart.nY));
            PathFindPath(ptPath, ptPath->hUnit);
        }
    }
};

void BM_StepUnits(benchmark::State& tState) {
    Walkers tWalkers;
    int64_t nMoving = 0;
    for (auto _ : tState) {
        tState.PauseTiming();
        tWalkers.Reset();
        tState.ResumeTiming();
        nMoving = 0;
        for (int32_t nTick = 0; nTick < kTicks; ++nTick) {
            for (UNIT_STRUCT& tUnit : tWalkers.tUnits) {
                nMoving += PathStepUnit(&tUnit, 0);
            }
        }
        benchmark::DoNotOptimize(nMoving);
    }
    int64_t nSquares = 0;
    for (int32_t ii = 0; ii < kUnits; ++ii) {
        nSquares += PathGetX(tWalkers.Path(ii)) - Walkers::Start(ii).nX;
    }
    tState.counters["unit_ticks"] = benchmark::Counter(static_cast<double>(kUnits * kTicks), benchmark::Counter::kIsIterationInvariantRate);
    tState.counters["moving"] = static_cast<double>(nMoving);
    tState.counters["squares"] = static_cast<double>(nSquares);
}

BENCHMARK(BM_StepUnits)->Unit(benchmark::kMillisecond);

/* The plain floor of the stepping: the same thousand walkers, each a fixed
 * point position moved half a square a tick (what velocity 2048 at the
 * default speed gives along x) towards the same target, reading one
 * collision word from a plain map of the same eleven rooms for every
 * square it enters and stopping at a blocked one. No repath, no room
 * change, no footprint: it stands for the least a step can do. Its
 * "moving" and "squares" counters match the library's. */
struct PlainWalker {
    uint32_t dwX;
    uint32_t dwTargetX;
    int32_t nY;
};

void BM_StepUnitsPlain(benchmark::State& tState) {
    constexpr int32_t kMapWidth = (kColumns + 1) * kRoomWidth;
    constexpr uint32_t kStep = 1u << (GAME_FIXED_SHIFT - 1);
    std::vector<uint16_t> vMap(static_cast<size_t>(kMapWidth * kRoomHeight), 0);
    std::vector<PlainWalker> vWalkers(static_cast<size_t>(kUnits));
    int64_t nMoving = 0;
    for (auto _ : tState) {
        tState.PauseTiming();
        for (int32_t ii = 0; ii < kUnits; ++ii) {
            Square tStart = Walkers::Start(ii);
            vWalkers[static_cast<size_t>(ii)] = {GAMESQUARE_TO_CENTER(tStart.nX), GAMESQUARE_TO_CENTER(tStart.nX + 55),
                                                 tStart.nY};
        }
        tState.ResumeTiming();
        nMoving = 0;
        for (int32_t nTick = 0; nTick < kTicks; ++nTick) {
            for (PlainWalker& tWalker : vWalkers) {
                if (tWalker.dwX >= tWalker.dwTargetX) {
                    continue;
                }
                uint32_t dwNextX = tWalker.dwX + kStep;
                if (dwNextX > tWalker.dwTargetX) {
                    dwNextX = tWalker.dwTargetX;
                }
                uint32_t dwSquare = FRACTIONAL_TO_GAMESQUARE(dwNextX);
                if (dwSquare != FRACTIONAL_TO_GAMESQUARE(tWalker.dwX) &&
                    (vMap[static_cast<size_t>(tWalker.nY * kMapWidth) + dwSquare] & kMask)) {
                    tWalker.dwTargetX = tWalker.dwX;
                    continue;
                }
                tWalker.dwX = dwNextX;
                nMoving += tWalker.dwX < tWalker.dwTargetX;
            }
        }
        benchmark::DoNotOptimize(nMoving);
        benchmark::DoNotOptimize(vWalkers.data());
    }
    int64_t nSquares = 0;
    for (int32_t ii = 0; ii < kUnits; ++ii) {
        nSquares += static_cast<int64_t>(FRACTIONAL_TO_GAMESQUARE(vWalkers[static_cast<size_t>(ii)].dwX)) -
                    Walkers::Start(ii).nX;
    }
    tState.counters["unit_ticks"] = benchmark::Counter(static_cast<double>(kUnits * kTicks), benchmark::Counter::kIsIterationInvariantRate);
    tState.counters["moving"] = static_cast<double>(nMoving);
    tState.counters["squares"] = static_cast<double>(nSquares);
}

BENCHMARK(BM_StepUnitsPlain)->Unit(benchmark::kMillisecond);

}  // namespace
