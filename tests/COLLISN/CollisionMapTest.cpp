/* Building a room's map: its one block, and what the tiles stamp into it. */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "COLLISN/QuadRooms.h"
#include "support/TestHost.h"

namespace {

using collisiontest::RawWord;
using quorltest::DistinctSubtileBytes;
using quorltest::SubtileBytes;
using quorltest::TestRooms;
using quorltest::TestTile;

/* Two graphics whose 25 bytes differ from each other and within each, so
 * a flipped row or column shows. */
struct FakeGraphics {
    SubtileBytes abFirst = DistinctSubtileBytes(1);   /* 1 .. 25 */
    SubtileBytes abSecond = DistinctSubtileBytes(30); /* 30 .. 54 */
    std::vector<HGARVICTILE> vTiles = quorltest::MakeFakeTiles({abFirst, abSecond});
    HGARVICTILE hFirst = vTiles[0];
    HGARVICTILE hSecond = vTiles[1];
};

/* The byte that cell (column j, row k) of a tile takes: bottom row first. */
uint16_t ByteOf(const SubtileBytes& abBytes, int32_t nColumn, int32_t nRow) {
    return abBytes[5 * (4 - nRow) + nColumn];
}

TEST(CollisionMap, OneBlockOfRecordCellsAndRowTable) {
    /* 5 x 5 cells (an odd count: one unused cell before the row table) and
     * 10 x 5 (even). */
    struct Case {
        int32_t nSizeTileX, nSizeTileY;
        size_t nCellBytes;
    };
    for (const Case& tCase : {Case{1, 1, 52}, Case{2, 1, 100}, Case{3, 3, 452}}) {
        SCOPED_TRACE(std::to_string(tCase.nSizeTileX) + " x " + std::to_string(tCase.nSizeTileY) + " tiles");
        TestRooms tRooms;
        ROOM_STRUCT* hRoom = tRooms.Add({-2, 7, tCase.nSizeTileX, tCase.nSizeTileY, {}, {}, {}});
        const COLLISION_MAP_STRUCT* ptCol = hRoom->ptCol;
        ASSERT_NE(ptCol, nullptr);
        const uint8_t* pbBlock = reinterpret_cast<const uint8_t*>(ptCol);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(ptCol->pwCells), pbBlock + sizeof(COLLISION_MAP_STRUCT));
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(ptCol->pnRowOffsets),
                  pbBlock + sizeof(COLLISION_MAP_STRUCT) + tCase.nCellBytes);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptCol->pnRowOffsets) % alignof(int32_t), 0u);

        EXPECT_EQ(ptCol->tCoords.nGameX, -10);
        EXPECT_EQ(ptCol->tCoords.nGameY, 35);
        EXPECT_EQ(ptCol->tCoords.nSizeGameX, 5 * tCase.nSizeTileX);
        EXPECT_EQ(ptCol->tCoords.nTileY, 7);
        int32_t nWidth = 5 * tCase.nSizeTileX;
        for (int32_t nRow = 0; nRow < 5 * tCase.nSizeTileY; ++nRow) {
            EXPECT_EQ(ptCol->pnRowOffsets[nRow], nRow * nWidth);
        }
        /* Pool blocks are poisoned in tests: the cells were zeroed. */
        for (size_t ii = 0; ii < tCase.nCellBytes / 2; ++ii) {
            EXPECT_EQ(ptCol->pwCells[ii], 0) << ii;
        }

        uint32_t nBlocks = TovikPoolGetLiveBlocks(tRooms.Pool());
        CollisionFree(tRooms.Pool(), hRoom);
        EXPECT_EQ(hRoom->ptCol, nullptr);
        EXPECT_EQ(TovikPoolGetLiveBlocks(tRooms.Pool()), nBlocks - 1);
        CollisionAlloc(tRooms.Pool(), hRoom); /* the set frees it again */
    }
}

TEST(CollisionMap, SubtileBytesRunFromTheBottomRowUp) {
    FakeGraphics tGraphics;
    TestRooms tRooms;
    /* Room at tiles (2, 1): the tile at (3, 4) of the room has its corner at
     * game (25, 25), cell (15, 20) of the map. */
    ROOM_STRUCT* hRoom = tRooms.Add({2, 1, 8, 8, {TestTile{3, 4, tGraphics.hFirst}}, {}, {}});
    for (int32_t nRow = 0; nRow < 5; ++nRow) {
        for (int32_t nColumn = 0; nColumn < 5; ++nColumn) {
            EXPECT_EQ(RawWord(hRoom, 25 + nColumn, 25 + nRow), ByteOf(tGraphics.abFirst, nColumn, nRow))
                << nColumn << ", " << nRow;
        }
    }
    /* Bottom row first: the top-left cell takes byte 20 (value 21), the
     * bottom-right cell byte 4 (value 5). */
    EXPECT_EQ(RawWord(hRoom, 25, 25), 21);
    EXPECT_EQ(RawWord(hRoom, 29, 29), 5);
    EXPECT_EQ(RawWord(hRoom, 24, 25), 0);
    EXPECT_EQ(RawWord(hRoom, 30, 30), 0);
}

TEST(CollisionMap, TileFlagsStampAWordOverTheWholeTile) {
    struct Case {
        uint32_t dwFlags;
        uint16_t wWord;
    };
    const Case atCases[] = {
        {0x2, 0x10},          {0x40, 0x1},         {0x80, 0x4}, {0x2 | 0x40 | 0x80, 0x15},
        {0x1 | 0x4 | 0x20, 0}, {0xFFFFFFF7u, 0x15},
        /* A hidden record stamps nothing. */
        {0x2 | 0x40 | 0x80 | 0x8, 0}, {0xFFFFFFFFu, 0},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.dwFlags);
        TestRooms tRooms;
        /* A null graphic has 25 zero bytes: only the flag word remains. */
        ROOM_STRUCT* hRoom = tRooms.Add({0, 0, 2, 2, {}, {TestTile{1, 1, nullptr, tCase.dwFlags}}, {}});
        for (int32_t nY = 0; nY < 10; ++nY) {
            for (int32_t nX = 0; nX < 10; ++nX) {
                bool bInTile = nX >= 5 && nY >= 5;
                EXPECT_EQ(RawWord(hRoom, nX, nY), bInTile ? tCase.wWord : 0) << nX << ", " << nY;
            }
        }
    }
}

TEST(CollisionMap, AllThreeListsAreStampedAndOverlapsOr) {
    FakeGraphics tGraphics;
    TestRooms tRooms;
    ROOM_STRUCT* hRoom = tRooms.Add({0,
                                     0,
                                     4,
                                     4,
                                     {TestTile{0, 0, tGraphics.hFirst}},
                                     {TestTile{1, 0, tGraphics.hSecond}, TestTile{0, 0, tGraphics.hSecond}},
                                     {TestTile{2, 2, nullptr, 0x80}}});
    EXPECT_EQ(RawWord(hRoom, 3, 1), ByteOf(tGraphics.abFirst, 3, 1) | ByteOf(tGraphics.abSecond, 3, 1));
    EXPECT_EQ(RawWord(hRoom, 7, 4), ByteOf(tGraphics.abSecond, 2, 4));
    EXPECT_EQ(RawWord(hRoom, 12, 12), COLLIDE_MISSILE);
}

TEST(CollisionMap, NeighboursTilesReachAMapOnlyWhenBuiltBeforeIt) {
    FakeGraphics tGraphics;
    /* East owns a tile one column to its left (absolute tile 7, 2), whose
     * corner lies in West; West owns a tile in its extra column (8, 3),
     * whose corner lies in East. */
    const quorltest::TestRoomSpec tWest = {0, 0, 8, 8, {TestTile{8, 3, tGraphics.hSecond}}, {}, {}};
    const quorltest::TestRoomSpec tEast = {8, 0, 8, 8, {TestTile{-1, 2, tGraphics.hFirst}}, {}, {}};
    {
        SCOPED_TRACE("east first");
        TestRooms tRooms;
        ROOM_STRUCT* hEast = tRooms.Add(tEast);
        ROOM_STRUCT* hWest = tRooms.Add(tWest, {hEast});
        EXPECT_EQ(RawWord(hWest, 35, 10), ByteOf(tGraphics.abFirst, 0, 0)) << "the neighbour's tile";
        EXPECT_EQ(RawWord(hEast, 40, 15), 0) << "a map built earlier is not revisited";
    }
    {
        SCOPED_TRACE("west first");
        TestRooms tRooms;
        ROOM_STRUCT* hWest = tRooms.Add(tWest);
        ROOM_STRUCT* hEast = tRooms.Add(tEast, {hWest});
        EXPECT_EQ(RawWord(hEast, 40, 15), ByteOf(tGraphics.abSecond, 0, 0));
        EXPECT_EQ(RawWord(hWest, 35, 10), 0);
        /* A room's own tile outside its rectangle stays out of its map. */
        EXPECT_EQ(collisiontest::CellsWith(hWest, 0, 0, 40, 0xFFFF).size(), 0u);
    }
}

TEST(CollisionMap, ReplaceTileSwapsOnlyTheGraphicsBytes) {
    FakeGraphics tGraphics;
    TestRooms tRooms;
    ROOM_STRUCT* hRoom = tRooms.Add({0, 0, 4, 4, {}, {TestTile{1, 1, tGraphics.hFirst, 0x40 | 0x80}}, {}});
    const DRLG_TILE_STRUCT* ptTile = &hRoom->ptTiles->ptWalls[0];
    CollisionSetMask(hRoom, 5, 5, COLLIDE_PLAYER);

    CollisionReplaceTile(hRoom, ptTile, tGraphics.hSecond);
    for (int32_t nRow = 0; nRow < 5; ++nRow) {
        for (int32_t nColumn = 0; nColumn < 5; ++nColumn) {
            uint16_t wBefore = ByteOf(tGraphics.abFirst, nColumn, nRow) | 0x5;
            if (nColumn == 0 && nRow == 0) {
                wBefore |= COLLIDE_PLAYER;
            }
            /* The old bytes go with AND NOT, flag bits they share included. */
            uint16_t wExpected = (wBefore & ~ByteOf(tGraphics.abFirst, nColumn, nRow)) |
                                 ByteOf(tGraphics.abSecond, nColumn, nRow);
            EXPECT_EQ(RawWord(hRoom, 5 + nColumn, 5 + nRow), wExpected) << nColumn << ", " << nRow;
        }
    }

    /* The caller then stores the new graphic; taking it out with no new one
     * leaves the flag word (less any bits the bytes shared) and the mark. */
    hRoom->ptTiles->ptWalls[0].hTile = tGraphics.hSecond;
    CollisionReplaceTile(hRoom, ptTile, nullptr);
    EXPECT_EQ(RawWord(hRoom, 5, 5),
              COLLIDE_PLAYER | ((ByteOf(tGraphics.abFirst, 0, 0) | 0x5) & ~ByteOf(tGraphics.abFirst, 0, 0) &
                                ~ByteOf(tGraphics.abSecond, 0, 0)));
}

TEST(CollisionMap, ReplaceTileFindsTheMapThatHoldsTheCorner) {
    FakeGraphics tGraphics;
    TestRooms tRooms;
    ROOM_STRUCT* hWest = tRooms.Add(
        {0, 0, 8, 8, {TestTile{8, 3, tGraphics.hFirst}, TestTile{-3, 0, tGraphics.hFirst}}, {}, {}});
    ROOM_STRUCT* hEast = tRooms.Add({8, 0, 8, 8, {}, {}, {}}, {hWest});
    ASSERT_EQ(RawWord(hEast, 40, 15), ByteOf(tGraphics.abFirst, 0, 0));
    CollisionReplaceTile(hWest, &hWest->ptTiles->ptFloors[0], tGraphics.hSecond);
    EXPECT_EQ(RawWord(hEast, 40, 15), ByteOf(tGraphics.abSecond, 0, 0));
    /* A corner in no room of the array: nothing happens. */
    CollisionReplaceTile(hWest, &hWest->ptTiles->ptFloors[1], tGraphics.hSecond);
    EXPECT_TRUE(collisiontest::CellsWith(hWest, 0, 0, 40, 0xFFFF).empty());
}

}  // namespace
