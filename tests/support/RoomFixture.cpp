/*
 * Builds room records by hand for tests and takes them apart again. Sub-tile bytes are written
 * into a tile file in a scratch folder, loaded through the tile library and handed back as tile
 * handles, which a room spec then places on floors, walls or shadows. Making a room links it with
 * its neighbours in both directions and then has the collision module build its map; freeing it
 * undoes the links before the memory goes. All blocks of a room come from the pool the caller
 * passes, so the same pool must be given when it is freed.
 */
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "COLLISN/Collision.h"

namespace quorltest {
namespace {

// Low byte first whatever the host's byte order; sPutU32 builds on it, so 0x12345678 is written as
// 78 56 34 12.
void sPutU16(std::string* psOut, uint32_t nValue) {
    psOut->push_back(static_cast<char>(nValue & 0xFF));
    psOut->push_back(static_cast<char>((nValue >> 8) & 0xFF));
}

void sPutU32(std::string* psOut, uint32_t nValue) {
    sPutU16(psOut, nValue & 0xFFFF);
    sPutU16(psOut, nValue >> 16);
}

/* A tile file of the format in src/Platform/TileFormat.md: tile i has the
 * key (orientation 1, main index i % 64, sub index i / 64). */
std::string sTileFile(const std::vector<SubtileBytes>& vSubtiles) {
    std::string sFile = GARVIC_TILEFILE_MAGIC;
    sPutU16(&sFile, GARVIC_TILEFILE_VERSION);
    sPutU16(&sFile, GARVIC_TILEFILE_RECORD_SIZE);
    sPutU32(&sFile, static_cast<uint32_t>(vSubtiles.size()));
    sPutU32(&sFile, 0);
    // Each record is 12 bytes of key and numbers, 25 sub-tile bytes and 3 zero bytes, 40 in all,
    // and has to agree with the record size announced in the header. Tile 70 gets main index 6 and
    // sub index 1.
    for (size_t ii = 0; ii < vSubtiles.size(); ++ii) {
        sFile.push_back(1);
        sFile.push_back(static_cast<char>(ii % 64));
        sFile.push_back(static_cast<char>(ii / 64));
        sFile.push_back(0);
        sPutU32(&sFile, 1);
        sPutU32(&sFile, 0);
        sFile.append(reinterpret_cast<const char*>(vSubtiles[ii].data()), vSubtiles[ii].size());
        sFile.append(3, '\0');
    }
    return sFile;
}

DRLG_TILE_STRUCT* sMakeTileArray(HMEMPOOL hPool, const std::vector<TestTile>& vTiles) {
    if (vTiles.empty()) {
        return nullptr;
    }
    auto* ptTiles = static_cast<DRLG_TILE_STRUCT*>(
        TovikPoolAlloc(hPool, sizeof(DRLG_TILE_STRUCT) * vTiles.size(), __FILE__, __LINE__, 0));
    // Pool memory does not come zeroed, so the fields that the loop leaves alone are cleared here.
    std::memset(ptTiles, 0, sizeof(DRLG_TILE_STRUCT) * vTiles.size());
    for (size_t ii = 0; ii < vTiles.size(); ++ii) {
        ptTiles[ii].nTileX = vTiles[ii].nTileX;
        ptTiles[ii].nTileY = vTiles[ii].nTileY;
        ptTiles[ii].dwFlags = vTiles[ii].dwFlags;
        ptTiles[ii].hTile = vTiles[ii].hTile;
    }
    return ptTiles;
}

void sFreeBlock(HMEMPOOL hPool, void* pBlock) {
    if (pBlock) {
        TovikPoolFree(hPool, pBlock, __FILE__, __LINE__, 0);
    }
}

void sAppendAdjacent(ROOM_STRUCT* hRoom, ROOM_STRUCT* hAdjacent) {
    EXPECT_LT(hRoom->nAdjRooms, kTestRoomMaxAdjacent) << "too many neighbours for a test room";
    // The expectation above only records a failure and goes on, so this check is what keeps the
    // write inside the array. The room's own entry takes one of the 16 places.
    if (hRoom->nAdjRooms < kTestRoomMaxAdjacent) {
        hRoom->pptAdjRooms[hRoom->nAdjRooms++] = hAdjacent;
    }
}

}  // namespace

SubtileBytes DistinctSubtileBytes(uint8_t bFirst) {
    SubtileBytes abBytes{};
    for (size_t ii = 0; ii < abBytes.size(); ++ii) {
        // The mask makes the values wrap: from 0x30 the first 16 bytes run to 0x3F and the other
        // nine are 0 to 8. 25 values out of 64 cannot repeat.
        abBytes[ii] = static_cast<uint8_t>((bFirst + ii) & GARVIC_SUBTILE_VALID_BITS);
    }
    return abBytes;
}

std::vector<HGARVICTILE> MakeFakeTiles(const std::vector<SubtileBytes>& vSubtiles) {
    /* Parsed files stay in the tile library's cache for the whole process,
     * so the folder and the mount may go once the file is loaded. */
    ScratchFolder tFolder;
    tFolder.Write("FAKE/fake.kwt", sTileFile(vSubtiles));
    ScopedMount tMount(tFolder.Path());
    GARVIC_TILELIB_STRUCT tLibrary{};
    EXPECT_EQ(GarvicLoadTileFile(&tLibrary, "FAKE\\fake.kwt"), 1);
    std::vector<HGARVICTILE> vTiles;
    for (size_t ii = 0; ii < vSubtiles.size(); ++ii) {
        HGARVICTILE ahFound[GARVIC_MAX_CANDIDATES] = {};
        // The key is computed just as sTileFile wrote it, so result i belongs to entry i. The
        // array starts out null, and one handle is pushed per entry even when the expectation
        // fails, which keeps the indexes aligned.
        int nFound = GarvicFindTiles(&tLibrary, 1, static_cast<int>(ii % 64), static_cast<int>(ii / 64),
                                     ahFound, GARVIC_MAX_CANDIDATES);
        EXPECT_EQ(nFound, 1);
        vTiles.push_back(ahFound[0]);
    }
    return vTiles;
}

ROOM_STRUCT* MakeTestRoom(HMEMPOOL hPool, const TestRoomSpec& tSpec,
                          std::initializer_list<ROOM_STRUCT*> lNeighbours) {
    auto* hRoom =
        static_cast<ROOM_STRUCT*>(TovikPoolAlloc(hPool, sizeof(ROOM_STRUCT), __FILE__, __LINE__, 0));
    std::memset(hRoom, 0, sizeof(*hRoom));
    // Game coordinates first, then tiles: a room at tile 10 that is 8 tiles wide starts at 50 and
    // is 40 wide.
    hRoom->tCoords = {5 * tSpec.nTileX, 5 * tSpec.nTileY, 5 * tSpec.nSizeTileX, 5 * tSpec.nSizeTileY,
                      tSpec.nTileX,     tSpec.nTileY,     tSpec.nSizeTileX,     tSpec.nSizeTileY};

    auto* ptTiles = static_cast<DRLG_TILES_STRUCT*>(
        TovikPoolAlloc(hPool, sizeof(DRLG_TILES_STRUCT), __FILE__, __LINE__, 0));
    std::memset(ptTiles, 0, sizeof(*ptTiles));
    ptTiles->ptFloors = sMakeTileArray(hPool, tSpec.vFloors);
    ptTiles->nFloors = ptTiles->nFloorsMax = static_cast<int32_t>(tSpec.vFloors.size());
    ptTiles->ptWalls = sMakeTileArray(hPool, tSpec.vWalls);
    ptTiles->nWalls = ptTiles->nWallsMax = static_cast<int32_t>(tSpec.vWalls.size());
    ptTiles->ptShadows = sMakeTileArray(hPool, tSpec.vShadows);
    ptTiles->nShadows = ptTiles->nShadowsMax = static_cast<int32_t>(tSpec.vShadows.size());
    hRoom->ptTiles = ptTiles;

    hRoom->pptAdjRooms = static_cast<ROOM_STRUCT**>(
        TovikPoolAlloc(hPool, sizeof(ROOM_STRUCT*) * kTestRoomMaxAdjacent, __FILE__, __LINE__, 0));
    sAppendAdjacent(hRoom, hRoom);
    for (ROOM_STRUCT* hNeighbour : lNeighbours) {
        sAppendAdjacent(hRoom, hNeighbour);
        // Writes into the neighbour's array, which must therefore have room for
        // kTestRoomMaxAdjacent entries, as those made here do.
        sAppendAdjacent(hNeighbour, hRoom);
    }
    // Comes last because the map is stamped from the rectangle and tile lists set above.
    CollisionAlloc(hPool, hRoom);
    return hRoom;
}

void FreeTestRoom(HMEMPOOL hPool, ROOM_STRUCT* hRoom) {
    for (uint32_t ii = 0; ii < hRoom->nAdjRooms; ++ii) {
        ROOM_STRUCT* hNeighbour = hRoom->pptAdjRooms[ii];
        // Removing the room from its own array would shift the entries this loop is still walking.
        if (hNeighbour == hRoom) {
            continue;
        }
        ROOM_STRUCT** pptBegin = hNeighbour->pptAdjRooms;
        // The later entries move down and keep their order; only the count shrinks, the array is
        // not reallocated. Neighbours freed earlier have already taken themselves out of this
        // room's array, so no entry points to a freed room.
        ROOM_STRUCT** pptEnd = std::remove(pptBegin, pptBegin + hNeighbour->nAdjRooms, hRoom);
        hNeighbour->nAdjRooms = static_cast<uint32_t>(pptEnd - pptBegin);
    }
    CollisionFree(hPool, hRoom);
    // The tile lists are reached through ptTiles, and everything through hRoom, so the inner
    // blocks go first. Empty lists are null and are skipped by sFreeBlock.
    sFreeBlock(hPool, hRoom->ptTiles->ptFloors);
    sFreeBlock(hPool, hRoom->ptTiles->ptWalls);
    sFreeBlock(hPool, hRoom->ptTiles->ptShadows);
    sFreeBlock(hPool, hRoom->ptTiles);
    sFreeBlock(hPool, hRoom->pptAdjRooms);
    sFreeBlock(hPool, hRoom);
}

// Runs before the members are destroyed, so the rooms are back in the pool when ScopedPool counts
// its live blocks. A room from Add must not be freed by the test as well, since it stays in the
// list.
TestRooms::~TestRooms() {
    for (auto it = m_vRooms.rbegin(); it != m_vRooms.rend(); ++it) {
        FreeTestRoom(m_tPool.Get(), *it);
    }
}

ROOM_STRUCT* TestRooms::Add(const TestRoomSpec& tSpec, std::initializer_list<ROOM_STRUCT*> lNeighbours) {
    ROOM_STRUCT* hRoom = MakeTestRoom(m_tPool.Get(), tSpec, lNeighbours);
    m_vRooms.push_back(hRoom);
    return hRoom;
}

}  // namespace quorltest
