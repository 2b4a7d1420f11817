/* The room lookups and accessors that the collision maps are built on: a
 * room's rectangle, its adjacency array, its tile lists and its map. The
 * rest of the room layer joins them in this module. */
#include <string.h>

#include "COLLISN/Collision.h"
#include "DRLG/DrlgStructs.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DUNGEON\\Dungeon";

constexpr const char* sgszWouldHaveCrashed = " ----- WKT NOTE: Would have crashed, see code";

/* Half-open on both axes; 64-bit so that a rectangle at the end of the int
 * range cannot overflow its far edge. */
inline bool sCoordsHoldGame(const ROOM_COORDS_STRUCT& tCoords, int32_t nX, int32_t nY) {
    return nX >= tCoords.nGameX &&
           static_cast<int64_t>(nX) < static_cast<int64_t>(tCoords.nGameX) + tCoords.nSizeGameX &&
           nY >= tCoords.nGameY &&
           static_cast<int64_t>(nY) < static_cast<int64_t>(tCoords.nGameY) + tCoords.nSizeGameY;
}

}  // namespace

extern "C" {

ROOM_STRUCT* DungeonFindRoomGame(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    if (!hRoom) {
        return nullptr;
    }
    if (sCoordsHoldGame(hRoom->tCoords, nX, nY)) {
        return hRoom;
    }
    for (uint32_t ii = 0; ii < hRoom->nAdjRooms; ++ii) {
        ROOM_STRUCT* hAdjacent = hRoom->pptAdjRooms[ii];
        if (hAdjacent && sCoordsHoldGame(hAdjacent->tCoords, nX, nY)) {
            return hAdjacent;
        }
    }
    return nullptr;
}

int32_t DungeonTestRoomGame(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    TOVIK_ASSERT_TEXT(hRoom, "ptRoom");
    return sCoordsHoldGame(hRoom->tCoords, nX, nY) ? 1 : 0;
}

void DungeonGetRoomCoords(ROOM_STRUCT* hRoom, ROOM_COORDS_STRUCT* ptCoords) {
    TOVIK_ASSERT(ptCoords);
    if (!hRoom) {
        TovikTrace("%s", sgszWouldHaveCrashed);
        memset(ptCoords, 0, sizeof(*ptCoords));
        return;
    }
    *ptCoords = hRoom->tCoords;
}

void DungeonGetAdjacentRooms(ROOM_STRUCT* hRoom, ROOM_STRUCT*** ppptRooms, uint32_t* pnCount) {
    TOVIK_ASSERT_TEXT(hRoom, "ptRoom");
    *ppptRooms = hRoom->pptAdjRooms;
    *pnCount = hRoom->nAdjRooms;
}

DRLG_TILE_STRUCT* DungeonGetRoomFloorTiles(ROOM_STRUCT* hRoom, int32_t* pnCount) {
    TOVIK_ASSERT_TEXT(hRoom, "ptRoom");
    TOVIK_ASSERT_TEXT(hRoom->ptTiles, "ptRoom->ptTiles");
    *pnCount = hRoom->ptTiles->nFloors;
    return hRoom->ptTiles->ptFloors;
}

/* The wall and shadow getters have no assertion of their own for a room
 * without tile data; they answer an empty list rather than read through
 * the null pointer. */
DRLG_TILE_STRUCT* DungeonGetRoomWallTiles(ROOM_STRUCT* hRoom, int32_t* pnCount) {
    TOVIK_ASSERT_TEXT(hRoom, "ptRoom");
    if (!hRoom->ptTiles) {
        *pnCount = 0;
        return nullptr;
    }
    *pnCount = hRoom->ptTiles->nWalls;
    return hRoom->ptTiles->ptWalls;
}

DRLG_TILE_STRUCT* DungeonGetRoomShadowTiles(ROOM_STRUCT* hRoom, int32_t* pnCount) {
    TOVIK_ASSERT_TEXT(hRoom, "ptRoom");
    if (!hRoom->ptTiles) {
        *pnCount = 0;
        return nullptr;
    }
    *pnCount = hRoom->ptTiles->nShadows;
    return hRoom->ptTiles->ptShadows;
}

COLLISION_MAP_STRUCT* DungeonGetRoomCollision(ROOM_STRUCT* hRoom) {
    TOVIK_ASSERT_TEXT(hRoom, "ptRoom");
    return hRoom->ptCol;
}

void DungeonSetRoomCollision(ROOM_STRUCT* hRoom, COLLISION_MAP_STRUCT* ptCol) {
    TOVIK_ASSERT_TEXT(hRoom, "ptRoom");
    hRoom->ptCol = ptCol;
}

}  // extern "C"
