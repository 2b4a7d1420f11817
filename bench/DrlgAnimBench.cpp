/*
 * The animation tick: one update of a room whose near list holds four
 * animated rooms of 64 loops of four frames each (a town's worth of
 * animated tiles), against a plain walk over the same loops that only sets
 * and clears the same two flag words per loop.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "DRLG/DrlgAnim.h"
#include "DRLG/DrlgStructs.h"

namespace {

constexpr int kRooms = 4;
constexpr int kLoopsPerRoom = 64;
constexpr int kFrames = 4;

/* Rooms with their frame records and loops as the builder leaves them:
 * frame 0 of every loop visible, the others hidden. */
class AnimatedRooms {
public:
    AnimatedRooms() : m_vRooms(kRooms), m_vTiles(kRooms), m_vRecords(kRooms), m_vFrames(kRooms) {
        for (int r = 0; r < kRooms; ++r) {
            m_vRecords[r].resize(kLoopsPerRoom * kFrames);
            m_vFrames[r].resize(kLoopsPerRoom * kFrames);
            m_vLoops.emplace_back(kLoopsPerRoom);
            DRLG_TILES_STRUCT& tTiles = m_vTiles[r];
            tTiles.ptFloors = m_vRecords[r].data();
            tTiles.nFloors = tTiles.nFloorsMax = kLoopsPerRoom * kFrames;
            for (int l = 0; l < kLoopsPerRoom; ++l) {
                DRLG_ANIM_TILE_STRUCT& tLoop = m_vLoops[r][l];
                tLoop.pptFrames = &m_vFrames[r][l * kFrames];
                tLoop.nFrames = kFrames;
                tLoop.nSpeed = DRLG_ANIM_DEFAULT_SPEED;
                for (int k = 0; k < kFrames; ++k) {
                    DRLG_TILE_STRUCT* ptFrame = &m_vRecords[r][l * kFrames + k];
                    ptFrame->dwFlags = k ? DRLG_TILE_FLAG_HIDDEN : 0;
                    tLoop.pptFrames[k] = ptFrame;
                }
                tLoop.ptNext = tTiles.ptAnimFirst;
                tTiles.ptAnimFirst = &tLoop;
            }
            m_vRooms[r].ptDrlgTiles = &tTiles;
            m_vRooms[r].dwFlags = DRLG_ROOM_FLAG_ANIMATED;
            m_vNear.push_back(&m_vRooms[r]);
        }
        m_vRooms[0].pptNearRooms = m_vNear.data();
        m_vRooms[0].nNearRooms = kRooms;
    }
    DRLG_ROOM_STRUCT* Room() { return &m_vRooms[0]; }

private:
    std::vector<DRLG_ROOM_STRUCT> m_vRooms;
    std::vector<DRLG_TILES_STRUCT> m_vTiles;
    std::vector<std::vector<DRLG_TILE_STRUCT>> m_vRecords;
    std::vector<std::vector<DRLG_TILE_STRUCT*>> m_vFrames;
    std::vector<std::vector<DRLG_ANIM_TILE_STRUCT>> m_vLoops;
    std::vector<DRLG_ROOM_STRUCT*> m_vNear;
};

void BM_AnimTick(benchmark::State& tState) {
    AnimatedRooms tRooms;
    for (auto _ : tState) {
        DrlgAnimUpdateRoom(tRooms.Room());
        benchmark::ClobberMemory();
    }
    tState.SetItemsProcessed(static_cast<int64_t>(tState.iterations()) * kRooms * kLoopsPerRoom);
}

/* The same walk over the near rooms and their loops, setting the flag on
 * one frame and clearing it on the next, without the phase. */
void BM_AnimTickBaselineFlagWords(benchmark::State& tState) {
    AnimatedRooms tRooms;
    int32_t nFrame = 0;
    for (auto _ : tState) {
        DRLG_ROOM_STRUCT* ptRoom = tRooms.Room();
        const int32_t nNext = (nFrame + 1) % kFrames;
        for (int32_t ii = 0; ii < ptRoom->nNearRooms; ++ii) {
            for (DRLG_ANIM_TILE_STRUCT* ptLoop = ptRoom->pptNearRooms[ii]->ptDrlgTiles->ptAnimFirst; ptLoop;
                 ptLoop = ptLoop->ptNext) {
                ptLoop->pptFrames[nFrame]->dwFlags |= DRLG_TILE_FLAG_HIDDEN;
                ptLoop->pptFrames[nNext]->dwFlags &= ~DRLG_TILE_FLAG_HIDDEN;
            }
        }
        nFrame = nNext;
        benchmark::ClobberMemory();
    }
    tState.SetItemsProcessed(static_cast<int64_t>(tState.iterations()) * kRooms * kLoopsPerRoom);
}

}  // namespace

BENCHMARK(BM_AnimTick);
BENCHMARK(BM_AnimTickBaselineFlagWords);
