/*
 * The nearest-unit find over a room of 200 units against a plain loop over
 * the same units that measures the same distance and keeps the same unit.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"

namespace {

// Times the library's nearest-unit search against a hand-written loop over the same linked list of
// 200 items. Both benchmarks take one static room from sRoom and step through the same query
// points, so they do the same searches. The room stays unchanged between them.
constexpr int NUM_UNITS = 200;
constexpr int ROOM_SIZE = 40;

int32_t sAcceptAll(UNIT_STRUCT*, UNIT_STRUCT*) { return 1; }

/* One room holding NUM_UNITS items spread over it, in its unit list. */
struct BenchRoom {
    HMEMPOOL hPool = TovikPoolCreate("unit find bench");
    ACT_STRUCT tAct{};
    ROOM_STRUCT tRoom{};
    // A one-entry neighbour array: pptAdjRooms points here, which makes the room its own only
    // neighbour. The pointer leads into this object, so a BenchRoom must not be copied or moved.
    ROOM_STRUCT* hSelf = &tRoom;
    // Sized once and never grown, because the room's list links the units by address.
    std::vector<UNIT_STRUCT> vUnits = std::vector<UNIT_STRUCT>(NUM_UNITS);

    BenchRoom() {
        tAct.hMemPool = hPool;
        tRoom.tCoords = ROOM_COORDS_STRUCT{0, 0, ROOM_SIZE, ROOM_SIZE, 0, 0, ROOM_SIZE / 5, ROOM_SIZE / 5};
        tRoom.ptAct = &tAct;
        tRoom.dwFlags = ROOM_FLAG_CLIENT; /* no changed list to keep */
        tRoom.pptAdjRooms = &hSelf;
        tRoom.nAdjRooms = 1;
        // A fixed start value gives the same layout in every run; the multiplication wraps in 32
        // bits by design.
        uint32_t dwState = 12345;
        for (int ii = 0; ii < NUM_UNITS; ++ii) {
            dwState = dwState * 1103515245u + 12345u;
            UNIT_STRUCT& tUnit = vUnits[ii];
            tUnit.eType = UNIT_ITEM;
            tUnit.dwUnitId = static_cast<uint32_t>(ii + 1);
            tUnit.hMemPool = hPool;
            UnitInitStaticPosition(&tUnit);
            UNITPOS_STRUCT* ptPos = static_cast<UNITPOS_STRUCT*>(tUnit.hPath);
            // X and Y come from different bits of one state, each reduced to 0 to 39.
            ptPos->nX = static_cast<int32_t>((dwState >> 8) % ROOM_SIZE);
            ptPos->nY = static_cast<int32_t>((dwState >> 20) % ROOM_SIZE);
            ptPos->hRoom = &tRoom;
            UnitAddToRoom(&tUnit, &tRoom);
        }
    }
    ~BenchRoom() {
        for (UNIT_STRUCT& tUnit : vUnits) {
            // Positions go back before the pool they came from is destroyed.
            UnitFreeStaticPosition(&tUnit);
        }
        TovikPoolDestroy(hPool);
    }
};

BenchRoom& sRoom() {
    static BenchRoom s_tRoom;
    return s_tRoom;
}

void BM_UnitFindNearest(benchmark::State& tState) {
    BenchRoom& tRoom = sRoom();
    UNIT_STRUCT* hFrom = &tRoom.vUnits[0];
    int32_t nPoint = 0;
    for (auto _ : tState) {
        // 7 and 40 share no factor, so all 40 points come up before one repeats: 7, 14, 21, 28,
        // 35, 2 and so on.
        nPoint = (nPoint + 7) % ROOM_SIZE;
        benchmark::DoNotOptimize(UnitFindNearest(hFrom, nPoint, ROOM_SIZE - nPoint, 0, sAcceptAll));
    }
    tState.SetItemsProcessed(tState.iterations() * NUM_UNITS);
}
BENCHMARK(BM_UnitFindNearest);

/* The same search written out over the same list: point distance, best
 * below 65535, first of equals. */
void BM_PlainNearestLoop(benchmark::State& tState) {
    BenchRoom& tRoom = sRoom();
    int32_t nPoint = 0;
    for (auto _ : tState) {
        nPoint = (nPoint + 7) % ROOM_SIZE;
        int32_t nX = nPoint;
        int32_t nY = ROOM_SIZE - nPoint;
        int32_t nBest = 65535;
        UNIT_STRUCT* hBest = nullptr;
        for (UNIT_STRUCT* ptUnit = tRoom.tRoom.ptUnitFirst; ptUnit; ptUnit = ptUnit->ptRoomNext) {
            const UNITPOS_STRUCT* ptPos = static_cast<const UNITPOS_STRUCT*>(ptUnit->hPath);
            int32_t nGapX = std::abs(ptPos->nX - nX);
            int32_t nGapY = std::abs(ptPos->nY - nY);
            // The larger gap plus half the smaller, in whole numbers: gaps of 10 and 4 give (20 +
            // 4) / 2 = 12.
            int32_t nDistance = nGapX > nGapY ? (2 * nGapX + nGapY) / 2 : (2 * nGapY + nGapX) / 2;
            if (nDistance < nBest) {
                nBest = nDistance;
                hBest = ptUnit;
            }
        }
        benchmark::DoNotOptimize(hBest);
    }
    tState.SetItemsProcessed(tState.iterations() * NUM_UNITS);
}
BENCHMARK(BM_PlainNearestLoop);

}  // namespace
