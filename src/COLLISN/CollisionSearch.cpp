/* Searches for a free spot near a point: the ring search used to place
 * spawning units (optionally also requiring a clear way back along the
 * direction field) and the lattice search for a free square. */
#include <stdint.h>

#include "COLLISN/Collision.h"
#include "DATATBLS/FieldTbls.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "COLLISN\\Collisn";

constexpr int32_t COLLISION_SPAWN_RADIUS = 50;
constexpr int32_t COLLISION_FREE_SPOT_RINGS = 50; /* rings 1 .. 49 */

/* Cells around a point at the end of the int range wrap, as 32-bit
 * arithmetic does; such cells lie in no room. */
inline int32_t sStep(int32_t nValue, int64_t nDelta) {
    return static_cast<int32_t>(static_cast<uint32_t>(nValue) + static_cast<uint32_t>(nDelta));
}

struct SPAWN_SEARCH_STRUCT {
    FIELD_STRUCT* hField;
    int32_t nSize;
    uint16_t wMask;
    uint16_t wFieldMask;
};

/* A candidate is free when its room exists, its size footprint reads 0 and,
 * with a field, the way back to the field's anchor is clear. */
bool sSpawnIsFree(const SPAWN_SEARCH_STRUCT& tSearch, ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    if (!hRoom || CollisionGetSizeMask(hRoom, nX, nY, tSearch.nSize, tSearch.wMask) != 0) {
        return false;
    }
    return !tSearch.hField || DataTablesFieldTestPath(tSearch.hField, hRoom, nX, nY, tSearch.wFieldMask) == 0;
}

ROOM_STRUCT* sCollisionSearchSpawnPoint(ROOM_STRUCT* hRoom, COLLISION_POINT_STRUCT* ptSpawnPoint,
                                        const COLLISION_POINT_STRUCT* ptFieldOrigin, int32_t nSize,
                                        uint16_t wMask, uint16_t wFieldMask, int32_t bFallback,
                                        int32_t nRadius, int32_t nStep) {
    TOVIK_ASSERT(ptSpawnPoint);
    SPAWN_SEARCH_STRUCT tSearch = {nullptr, nSize, wMask, wFieldMask};
    if (ptFieldOrigin) {
        FIELD_STRUCT* hField = DataTablesFieldNew();
        TOVIK_ASSERT(hField);
        DataTablesFieldSetOrigin(hField, ptFieldOrigin->nX, ptFieldOrigin->nY);
        tSearch.hField = hField;
    }

    const int32_t nX = ptSpawnPoint->nX;
    const int32_t nY = ptSpawnPoint->nY;
    ROOM_STRUCT* hStartRoom = DungeonFindRoomGame(hRoom, nX, nY);
    if (sSpawnIsFree(tSearch, hStartRoom, nX, nY)) {
        if (tSearch.hField) {
            DataTablesFieldFree(tSearch.hField);
        }
        return hStartRoom;
    }

    /* Rings outward. Each lookup starts from the room of the last candidate
     * that lay in a room, so the search can walk from room to room. A step
     * of 0 or less would never leave the first ring: then no ring is
     * searched. */
    ROOM_STRUCT* hLastRoom = hStartRoom;
    ROOM_STRUCT* hFoundRoom = nullptr;
    int32_t nFoundX = 0, nFoundY = 0;
    int64_t nFoundDistance = INT64_MAX;
    auto sConsider = [&](int64_t nDeltaX, int64_t nDeltaY) {
        int32_t nCandidateX = sStep(nX, nDeltaX);
        int32_t nCandidateY = sStep(nY, nDeltaY);
        ROOM_STRUCT* hCandidateRoom = DungeonFindRoomGame(hLastRoom, nCandidateX, nCandidateY);
        if (!hCandidateRoom) {
            return;
        }
        hLastRoom = hCandidateRoom;
        int64_t nDistance = (nDeltaX < 0 ? -nDeltaX : nDeltaX) + (nDeltaY < 0 ? -nDeltaY : nDeltaY);
        if (nDistance < nFoundDistance && sSpawnIsFree(tSearch, hCandidateRoom, nCandidateX, nCandidateY)) {
            hFoundRoom = hCandidateRoom;
            nFoundX = nCandidateX;
            nFoundY = nCandidateY;
            nFoundDistance = nDistance;
        }
    };
    if (hStartRoom && nStep > 0) {
        for (int64_t nRing = 1; nRing < nRadius && !hFoundRoom; nRing += nStep) {
            for (int64_t nDeltaY = -nRing; nDeltaY <= nRing; nDeltaY += nStep) {
                sConsider(-nRing, nDeltaY);
                sConsider(nRing, nDeltaY);
            }
            for (int64_t nDeltaX = -nRing + 1; nDeltaX <= nRing - 1; nDeltaX += nStep) {
                sConsider(nDeltaX, -nRing);
                sConsider(nDeltaX, nRing);
            }
        }
    }

    if (tSearch.hField) {
        DataTablesFieldFree(tSearch.hField);
    }
    /* The room is the one the spot (or the start point) was found in: rooms
     * do not overlap, so it is the room any lookup of that cell gives, and
     * unlike a lookup from the last room met it cannot be missed when the
     * ring has moved on past that room's neighbours. */
    if (hFoundRoom) {
        ptSpawnPoint->nX = nFoundX;
        ptSpawnPoint->nY = nFoundY;
        return hFoundRoom;
    }
    return bFallback ? hStartRoom : nullptr;
}

}  // namespace

extern "C" {

ROOM_STRUCT* CollisionFindSpawnPoint(ROOM_STRUCT* hRoom, COLLISION_POINT_STRUCT* ptSpawnPoint, int32_t nSize,
                                     uint16_t wMask, int32_t bFallback) {
    return sCollisionSearchSpawnPoint(hRoom, ptSpawnPoint, nullptr, nSize, wMask, wMask, bFallback,
                                      COLLISION_SPAWN_RADIUS, 1);
}

ROOM_STRUCT* CollisionFindSpawnPointRadius(ROOM_STRUCT* hRoom, COLLISION_POINT_STRUCT* ptSpawnPoint,
                                           int32_t nSize, uint16_t wMask, int32_t bFallback,
                                           int32_t nRadius) {
    return sCollisionSearchSpawnPoint(hRoom, ptSpawnPoint, nullptr, nSize, wMask, wMask, bFallback, nRadius,
                                      1);
}

ROOM_STRUCT* CollisionFindSpawnPointStep(ROOM_STRUCT* hRoom, COLLISION_POINT_STRUCT* ptSpawnPoint,
                                         int32_t nSize, uint16_t wMask, int32_t nStep) {
    return sCollisionSearchSpawnPoint(hRoom, ptSpawnPoint, nullptr, nSize, wMask, wMask, 0,
                                      COLLISION_SPAWN_RADIUS, nStep);
}

ROOM_STRUCT* CollisionFindSpawnPointField(ROOM_STRUCT* hRoom, COLLISION_POINT_STRUCT* ptSpawnPoint,
                                          const COLLISION_POINT_STRUCT* ptFieldOrigin, int32_t nSize,
                                          uint16_t wMask, uint16_t wFieldMask, int32_t bFallback) {
    return sCollisionSearchSpawnPoint(hRoom, ptSpawnPoint, ptFieldOrigin, nSize, wMask, wFieldMask, bFallback,
                                      COLLISION_SPAWN_RADIUS, 1);
}

void CollisionFindFreeSpot(ROOM_STRUCT* hRoom, COLLISION_POINT_STRUCT* ptPoint, int32_t nSize, uint16_t wMask,
                           ROOM_STRUCT** phRoom) {
    TOVIK_ASSERT(ptPoint);
    TOVIK_ASSERT(phRoom);
    /* The tested square has side nSize + 2; a side below 1 would test no
     * cell and find every candidate free. */
    TOVIK_ASSERT(nSize >= -1);
    uint32_t nSide = static_cast<uint32_t>(static_cast<int64_t>(nSize) + 2);

    /* The point is written as the search goes, and a row's room is looked
     * up at the x last written: callers see the same point and room as the
     * game's other side does, so none of this is tidied up. */
    const int32_t nStartX = ptPoint->nX;
    const int32_t nStartY = ptPoint->nY;
    ROOM_COORDS_STRUCT tCoords;
    for (int32_t nRing = 1; nRing < COLLISION_FREE_SPOT_RINGS; ++nRing) {
        for (int32_t nDeltaY = -nRing; nDeltaY < nRing; nDeltaY += 2) {
            int32_t nY = sStep(nStartY, nDeltaY);
            ptPoint->nY = nY;
            ROOM_STRUCT* hRowRoom = nullptr;
            if (hRoom) {
                DungeonGetRoomCoords(hRoom, &tCoords);
                if (nY >= tCoords.nGameY &&
                    static_cast<int64_t>(nY) < static_cast<int64_t>(tCoords.nGameY) + tCoords.nSizeGameY) {
                    hRowRoom = hRoom;
                }
            }
            if (!hRowRoom) {
                hRowRoom = DungeonFindRoomGame(hRoom, ptPoint->nX, nY);
            }
            if (!hRowRoom) {
                continue;
            }
            DungeonGetRoomCoords(hRowRoom, &tCoords);
            for (int32_t nDeltaX = -nRing; nDeltaX < nRing; nDeltaX += 2) {
                int32_t nX = sStep(nStartX, nDeltaX);
                ptPoint->nX = nX;
                ROOM_STRUCT* hCandidateRoom = hRowRoom;
                if (!(nX >= tCoords.nGameX &&
                      static_cast<int64_t>(nX) < static_cast<int64_t>(tCoords.nGameX) + tCoords.nSizeGameX)) {
                    hCandidateRoom = DungeonFindRoomGame(hRowRoom, nX, nY);
                }
                if (!hCandidateRoom) {
                    continue;
                }
                if (CollisionGetBoxMask(hCandidateRoom, nX, nY, nSide, nSide, wMask) == 0) {
                    *phRoom = hCandidateRoom;
                    return;
                }
            }
        }
    }
    *phRoom = nullptr;
}

}  // extern "C"
