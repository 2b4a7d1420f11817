/*
 * The stand-in level generator of the act benchmarks, installed through the
 * generator's test seam while the maze and outdoor generators are not built:
 * every level is a grid of 8 x 8 rooms of 8 x 8 tiles, made row by row, each
 * room showing the level type's first tile file. The act layout does
 * nothing, for the same reason.
 */
#ifndef QUORL_BENCH_GRIDLEVELS_H
#define QUORL_BENCH_GRIDLEVELS_H

#include "DRLG/Drlg.h"
#include "DRLG/DrlgParts.h"
#include "Platform/Tovik.h"

namespace gridlevels {

constexpr int32_t kGrid = 8;
constexpr int32_t kRoomSize = 8;

inline void InitLevel(DRLG_LEVEL_STRUCT* ptLevel) {
    DrlgSetLevelCoords(ptLevel->ptDrlg, ptLevel);
}

inline void GenerateLevel(DRLG_LEVEL_STRUCT* ptLevel) {
    for (int32_t nY = 0; nY < kGrid; ++nY) {
        for (int32_t nX = 0; nX < kGrid; ++nX) {
            DRLG_ROOM_STRUCT* ptRoom = DrlgRoomAlloc(ptLevel, 0);
            ptRoom->tCoords = {ptLevel->tCoords.nTileX + nX * kRoomSize, ptLevel->tCoords.nTileY + nY * kRoomSize,
                               kRoomSize, kRoomSize};
            ptRoom->dwKwtMask = 1;
            DrlgRoomAddToLevel(ptLevel, ptRoom);
        }
    }
}

inline void FreeLevel(DRLG_LEVEL_STRUCT*, int32_t) {}
inline void LayoutAct(DRLG_STRUCT*, uint8_t) {}

/* Puts the stand-ins into a parts table: every generator and the layout. */
inline void Install(DRLG_PARTS_STRUCT* ptParts) {
    for (int32_t eType = 1; eType < NUM_DRLG_TYPES; ++eType) {
        ptParts->tGenerators[eType] = {InitLevel, GenerateLevel, FreeLevel};
    }
    ptParts->pfnLayoutAct = LayoutAct;
}

}  // namespace gridlevels

#endif
