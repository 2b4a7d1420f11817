/*
 * Rooms for tests, made without the level generator: a room record with its
 * rectangle, an adjacency array that holds the room itself and the rooms it
 * is told about (each of them learns of it too, as room creation does), its
 * tile lists, and a collision map stamped from them by the collision
 * module. Tiles are fake tile-library tiles with chosen sub-tile bytes.
 */
#ifndef QUORL_TESTS_SUPPORT_ROOMFIXTURE_H
#define QUORL_TESTS_SUPPORT_ROOMFIXTURE_H

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "DRLG/DrlgStructs.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Garvic.h"
#include "support/TestHost.h"

namespace quorltest {

using SubtileBytes = std::array<uint8_t, GARVIC_SUBTILE_BYTES>;

/* 25 different bytes, all valid sub-tile flags (0 .. 0x3F), starting at
 * bFirst and wrapping within that range; byte i is (bFirst + i) & 0x3F. */
SubtileBytes DistinctSubtileBytes(uint8_t bFirst);

/* Tile-library tiles with these sub-tile bytes (bottom row first), one per
 * entry, in order. Handles stay valid for the rest of the process. */
std::vector<HGARVICTILE> MakeFakeTiles(const std::vector<SubtileBytes>& vSubtiles);

/* One tile of a room, at a tile position relative to the room. */
struct TestTile {
    int32_t nTileX;
    int32_t nTileY;
    HGARVICTILE hTile;
    uint32_t dwFlags = 0;
};

struct TestRoomSpec {
    int32_t nTileX;
    int32_t nTileY;
    int32_t nSizeTileX;
    int32_t nSizeTileY;
    std::vector<TestTile> vFloors;
    std::vector<TestTile> vWalls;
    std::vector<TestTile> vShadows;
};

/* The most adjacency entries a test room can hold. */
constexpr uint32_t kTestRoomMaxAdjacent = 16;

/* Makes a room from hPool: zeroed record, the rectangle (game = tiles x 5),
 * adjacency {itself, lNeighbours...}, the room appended to each neighbour's
 * array, tile data (empty lists unless given) and its collision map
 * (CollisionAlloc). Maps of the neighbours are not touched. */
ROOM_STRUCT* MakeTestRoom(HMEMPOOL hPool, const TestRoomSpec& tSpec,
                          std::initializer_list<ROOM_STRUCT*> lNeighbours = {});
/* Takes the room out of its neighbours' arrays and frees its map, its tile
 * data, its array and the record. */
void FreeTestRoom(HMEMPOOL hPool, ROOM_STRUCT* hRoom);

/* Rooms in a pool of their own, freed (newest first) with the set; the pool
 * must be empty afterwards. */
class TestRooms {
public:
    TestRooms() = default;
    ~TestRooms();
    TestRooms(const TestRooms&) = delete;
    TestRooms& operator=(const TestRooms&) = delete;

    ROOM_STRUCT* Add(const TestRoomSpec& tSpec, std::initializer_list<ROOM_STRUCT*> lNeighbours = {});
    HMEMPOOL Pool() const { return m_tPool.Get(); }

private:
    ScopedPool m_tPool{"rooms"};
    std::vector<ROOM_STRUCT*> m_vRooms;
};

}  // namespace quorltest

#endif
