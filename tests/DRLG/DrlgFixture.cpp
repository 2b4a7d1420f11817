/*
 * Wires room, level and tile structs to storage owned by a World, so that the logic region code
 * can run on them. AddRoom sets up a room's pointers, the wall and floor calls fill its records
 * and lists, and SetNear or LinkAll replaces its near list. InitLogic then hands over the three
 * views, so fill them before it; RegionIds turns the result into text. Raw pointers join these
 * objects, so levels, rooms and records sit in containers that do not move them.
 */
#include "DRLG/DrlgFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "DRLG/DrlgLogic.h"

namespace drlgtest {

// tGrid borrows the two vectors' buffers: resizing either one breaks it, and a copied GridStore
// would still point at the original's cells.
void GridStore::Init(int32_t nWidth, int32_t nHeight) {
    vCells.assign(static_cast<size_t>(nWidth) * nHeight, 0);
    vRows.assign(static_cast<size_t>(nHeight), 0);
    tGrid.pnCells = vCells.data();
    tGrid.pnRowOffsets = vRows.data();
    tGrid.nWidth = nWidth;
    tGrid.nHeight = nHeight;
    tGrid.bView = 1;
    for (int32_t nRow = 0; nRow < nHeight; ++nRow) {
        vRows[nRow] = nRow * nWidth;
    }
}

// Nothing checks the range here, so callers must stay inside the grid. With a width of 3, (2, 1)
// is index 1 * 3 + 2 = 5.
void GridStore::Set(int32_t nX, int32_t nY, uint32_t dwValue) {
    vCells[static_cast<size_t>(nY) * tGrid.nWidth + nX] = dwValue;
}

World::World(HMEMPOOL hMemPool) {
    m_tDrlg.hMemPool = hMemPool;
    AddLevel();
}

// This body runs before the members are destroyed, so the levels and the pool handle in m_tDrlg
// still exist while the logic is freed.
World::~World() {
    for (TestRoom& tRoom : m_dRooms) {
        DrlgLogicFreeRoom(&tRoom.tRoom);
    }
}

DRLG_LEVEL_STRUCT* World::AddLevel() {
    DRLG_LEVEL_STRUCT& tLevel = m_dLevels.emplace_back();
    tLevel.ptDrlg = &m_tDrlg;
    tLevel.eLevelId = static_cast<int32_t>(m_dLevels.size());
    return &tLevel;
}

TestRoom& World::AddRoom(DRLG_LEVEL_STRUCT* ptLevel, int32_t nX, int32_t nY, int32_t nWidth,
                         int32_t nHeight, const std::vector<std::string>& vPicture) {
    TestRoom& tRoom = m_dRooms.emplace_back();
    tRoom.tRoom.ptDrlgLevel = ptLevel;
    tRoom.tRoom.tCoords = {nX, nY, nWidth, nHeight};
    tRoom.tRoom.eKind = DRLG_ROOM_KIND_PRESET;
    tRoom.tRoom.ptDrlgTiles = &tRoom.tTiles;
    tRoom.vWalls.resize(kMaxWalls);
    tRoom.tTiles.ptWalls = tRoom.vWalls.data();
    tRoom.tTiles.nWallsMax = static_cast<int32_t>(kMaxWalls);
    tRoom.tWallBorder.bFloor = 0;
    tRoom.tFloorBorder.bFloor = 1;
    tRoom.tWallBorder.ptNext = &tRoom.tFloorBorder;
    tRoom.tTiles.ptBorderFirst = &tRoom.tWallBorder;
    tRoom.tOrientation.Init(nWidth + 1, nHeight + 1);
    tRoom.tFloor.Init(nWidth + 1, nHeight + 1);
    tRoom.tWall.Init(nWidth + 1, nHeight + 1);
    if (!vPicture.empty()) {
        // A size mismatch fails the test without stopping it, so the loops go by the picture's
        // real size.
        EXPECT_EQ(vPicture.size(), static_cast<size_t>(nHeight + 1)) << "picture rows";
        for (int32_t nRow = 0; nRow < static_cast<int32_t>(vPicture.size()); ++nRow) {
            EXPECT_EQ(vPicture[nRow].size(), static_cast<size_t>(nWidth + 1))
                << "picture row " << nRow;
            for (int32_t nColumn = 0; nColumn < static_cast<int32_t>(vPicture[nRow].size());
                 ++nColumn) {
                char chCell = vPicture[nRow][nColumn];
                if (chCell != '.') {
                    // Base 16 turns 'b' into orientation 11, and std::stoi throws on a character
                    // that is no hex digit. A '0' adds a record too, though its view cell then
                    // looks like an open one.
                    AddWall(tRoom, nColumn, nRow, std::stoi(std::string(1, chCell), nullptr, 16));
                }
            }
        }
    }
    SetNear(tRoom, {&tRoom});
    return tRoom;
}

DRLG_TILE_STRUCT* World::AddWall(TestRoom& tRoom, int32_t nX, int32_t nY, int32_t nOrientation,
                                 uint32_t dwFlags) {
    DRLG_TILES_STRUCT& tTiles = tRoom.tTiles;
    if (tTiles.nWalls >= tTiles.nWallsMax) {
        ADD_FAILURE() << "the fixture room holds " << kMaxWalls << " walls at most";
        // ADD_FAILURE lets execution go on, so the abort is what keeps the write below inside the
        // array.
        std::abort();
    }
    DRLG_TILE_STRUCT* ptTile = &tTiles.ptWalls[tTiles.nWalls++];
    ptTile->nTileX = nX;
    ptTile->nTileY = nY;
    ptTile->dwFlags = dwFlags;
    ptTile->nOrientation = nOrientation;
    ptTile->bAlpha = ptTile->bFadeStartAlpha = ptTile->bFadeEndAlpha = 255;
    // A wall outside the view keeps its record and skips Set. Two walls on one cell keep both
    // records, while the view holds the later orientation.
    if (nX >= 0 && nY >= 0 && nX < tRoom.tOrientation.tGrid.nWidth &&
        nY < tRoom.tOrientation.tGrid.nHeight) {
        tRoom.tOrientation.Set(nX, nY, static_cast<uint32_t>(nOrientation));
    }
    return ptTile;
}

DRLG_TILE_STRUCT* World::AddBorderWall(TestRoom& tRoom, int32_t nX, int32_t nY,
                                       int32_t nOrientation, uint32_t dwFlags) {
    DRLG_TILE_STRUCT* ptTile = AddWall(tRoom, nX, nY, nOrientation, dwFlags);
    // Pushed at the head, so the list runs from the newest wall to the oldest.
    ptTile->ptNext = tRoom.tWallBorder.ptFirst;
    tRoom.tWallBorder.ptFirst = ptTile;
    return ptTile;
}

void World::AddBorderFloor(TestRoom& tRoom, int32_t nX, int32_t nY, uint32_t dwFlags) {
    DRLG_TILE_STRUCT& tTile = tRoom.dFloors.emplace_back();
    tTile.nTileX = nX;
    tTile.nTileY = nY;
    tTile.dwFlags = dwFlags;
    tTile.ptNext = tRoom.tFloorBorder.ptFirst;
    tRoom.tFloorBorder.ptFirst = &tTile;
}

void World::SetNear(TestRoom& tRoom, std::initializer_list<TestRoom*> lNear) {
    tRoom.vNear.clear();
    for (TestRoom* ptNear : lNear) {
        tRoom.vNear.push_back(&ptNear->tRoom);
    }
    // Taken after the last push_back, since growing may move the buffer.
    tRoom.tRoom.pptNearRooms = tRoom.vNear.data();
    tRoom.tRoom.nNearRooms = static_cast<int32_t>(tRoom.vNear.size());
}

// Replaces lists made by SetNear. A room added afterwards is missing from the others until this
// runs again.
void World::LinkAll() {
    for (TestRoom& tRoom : m_dRooms) {
        tRoom.vNear.clear();
        for (TestRoom& tNear : m_dRooms) {
            tRoom.vNear.push_back(&tNear.tRoom);
        }
        tRoom.tRoom.pptNearRooms = tRoom.vNear.data();
        tRoom.tRoom.nNearRooms = static_cast<int32_t>(tRoom.vNear.size());
    }
}

void World::InitLogic(TestRoom& tRoom) {
    DrlgLogicInitRoom(&tRoom.tRoom, &tRoom.tOrientation.tGrid, &tRoom.tFloor.tGrid,
                      &tRoom.tWall.tGrid);
}

std::vector<std::string> World::RegionIds(TestRoom& tRoom) {
    std::vector<std::string> vRows;
    const DRLG_LOGIC_STRUCT* ptLogic = tRoom.tRoom.ptLogic;
    if (!ptLogic) {
        return vRows;
    }
    const DRLG_LOGIC_REGION_GRID_STRUCT& tGrid = ptLogic->tRegionGrid;
    for (int32_t nY = 0; nY < tGrid.nHeight; ++nY) {
        std::string sRow;
        for (int32_t nX = 0; nX < tGrid.nWidth; ++nX) {
            const DRLG_LOGIC_REGION_STRUCT* ptRegion = tGrid.pptCells[tGrid.pnRowOffsets[nY] + nX];
            if (!ptRegion) {
                sRow += '?';
            } else if (ptRegion->nRegionId < 10) {
                sRow += static_cast<char>('0' + ptRegion->nRegionId);
            } else {
                // Id 10 gives 'a' and 35 gives 'z'; higher ids run past the letters.
                sRow += static_cast<char>('a' + ptRegion->nRegionId - 10);
            }
        }
        vRows.push_back(sRow);
    }
    return vRows;
}

}  // namespace drlgtest
