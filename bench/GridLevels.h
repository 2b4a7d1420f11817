/*
 * The stand-in level generator of the act benchmarks, installed through the
 * generator's test seam while the maze and outdoor generators are not built:
 * every level is a grid of 8 x 8 rooms of 8 x 8 tiles, made row by row, each
 * room showing the level type's first tile file. The act layout is the
 * library's, writing into the library's outdoor level records.
 */
#ifndef QUORL_BENCH_GRIDLEVELS_H
#define QUORL_BENCH_GRIDLEVELS_H

#include <algorithm>
#include <vector>

#include "BenchData.h"
#include "DATATBLS/DataTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgLayout.h"
#include "DRLG/DrlgOutdoor.h"
#include "DRLG/DrlgLogic.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgRoomTile.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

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
/* Outdoor levels keep the library's record, which its act layout writes into. */
inline void FreeOutdoorLevel(DRLG_LEVEL_STRUCT* ptLevel, int32_t bKeep) { DrlgOutdoorFreeLevel(ptLevel, bKeep); }
inline void LayoutAct(DRLG_STRUCT* ptDrlg, uint8_t bAct) { DrlgOutdoorLayoutAct(ptDrlg, bAct); }

/* Puts the stand-ins into a parts table: every generator as a grid, with
 * the library's act layout and outdoor level record. */
inline void Install(DRLG_PARTS_STRUCT* ptParts) {
    for (int32_t eType = 1; eType < NUM_DRLG_TYPES; ++eType) {
        ptParts->tGenerators[eType] = {InitLevel, GenerateLevel, FreeLevel};
    }
    ptParts->tGenerators[DRLG_TYPE_OUTDOOR] = {DrlgOutdoorAllocLevel, GenerateLevel, FreeOutdoorLevel};
    ptParts->pfnLayoutAct = LayoutAct;
}

/* The library's tile lists for a stand-in room, which has no kind: a plain
 * floor on every tile, through the library's room tiles. */
inline void InitPlainFloorLists(DRLG_ROOM_STRUCT* ptRoom) {
    DrlgRoomTileInitLists(ptRoom);
    std::vector<uint32_t> vCells(kRoomSize * kRoomSize);
    std::vector<int32_t> vRows(kRoomSize);
    DRLG_GRID_STRUCT tGrid{};
    DrlgGridInit(&tGrid, kRoomSize, kRoomSize, vCells.data(), vRows.data());
    std::fill(vCells.begin(), vCells.end(), DRLG_TILEWORD_FLOOR); /* the grid starts cleared */
    DrlgRoomTileAlloc(ptRoom);
    DrlgRoomTileCountGrid(ptRoom, &tGrid, 0, 1, 1);
    DrlgRoomTileAllocArrays(ptRoom);
    DrlgRoomTileBuildLists(ptRoom, &tGrid, nullptr, 0, 1, 1);
    DrlgGridClear(&tGrid);
    DrlgLogicInitSingleRegion(ptRoom);
}

/* Once per program: the data set mounted and loaded, and the stand-ins with
 * plain-floored rooms in the library's parts table. False when the data set
 * cannot be read. */
inline bool SetUpPlainFloors() {
    static const bool s_bReady = [] {
        if (!benchdata::LoadDataSet()) {
            return false;
        }
        static DRLG_PARTS_STRUCT s_tParts = *DrlgPartsGet();
        Install(&s_tParts);
        s_tParts.pfnTileInitLists = InitPlainFloorLists;
        DrlgPartsSetForTesting(&s_tParts);
        return true;
    }();
    return s_bReady;
}

}  // namespace gridlevels

#endif
