/*
 * Replaces the room tile builder's entry points with recorders: each call appends its name and the
 * grids and switches it was given to one shared list, in call order. The room itself is not
 * recorded, and no tile work is done. Nothing here empties the list, so a test clears it before
 * the calls it wants to check.
 */
#include "RoomTileStandIns.h"

#include "DRLG/DrlgRoomTile.h"

namespace roomtilestandins {

std::vector<Call>& Calls() {
    static std::vector<Call> s_vCalls;
    return s_vCalls;
}

}  // namespace roomtilestandins

using roomtilestandins::Calls;

extern "C" {

/* The tile data lives in the room for the test to look at; nothing else
 * of the builder runs. */
DRLG_TILES_STRUCT* DrlgRoomTileAlloc(DRLG_ROOM_STRUCT* ptRoom) {
    Calls().push_back({"Alloc"});
    // Passes back what the test put in the room, null included; nothing is allocated here.
    return ptRoom->ptDrlgTiles;
}

void DrlgRoomTileCountGrid(DRLG_ROOM_STRUCT*, DRLG_GRID_STRUCT* ptWordGrid, int32_t bFillFloors,
                           int32_t bNoExtraColumn, int32_t bNoExtraRow) {
    Calls().push_back({"Count", ptWordGrid, nullptr, bFillFloors, bNoExtraColumn, bNoExtraRow});
}

void DrlgRoomTileCountExtras(DRLG_ROOM_STRUCT*, DRLG_GRID_STRUCT* ptWordGrid, DRLG_GRID_STRUCT* ptOrientationGrid,
                             int32_t bNoExtraColumn, int32_t bNoExtraRow) {
    // This operation takes no floor switch, so that field is recorded as 0.
    Calls().push_back({"Extras", ptWordGrid, ptOrientationGrid, 0, bNoExtraColumn, bNoExtraRow});
}

void DrlgRoomTileAllocArrays(DRLG_ROOM_STRUCT*) { Calls().push_back({"Arrays"}); }

void DrlgRoomTileBuildLists(DRLG_ROOM_STRUCT*, DRLG_GRID_STRUCT* ptWordGrid, DRLG_GRID_STRUCT* ptOrientationGrid,
                            int32_t bFillFloors, int32_t bNoExtraColumn, int32_t bNoExtraRow) {
    Calls().push_back({"Build", ptWordGrid, ptOrientationGrid, bFillFloors, bNoExtraColumn, bNoExtraRow});
}

}  // extern "C"
