/* The layout most collision tests run on: a 2 x 2 block of rooms of 8 x 8
 * tiles (40 x 40 cells each), every one adjacent to the other three, and a
 * fifth room east of the block that only the north-east room knows:
 *
 *   game x:  0 .. 39   40 .. 79   80 .. 119
 *   y 0..39      A         B          E
 *   y 40..79     C         D
 */
#ifndef QUORL_TESTS_COLLISN_QUADROOMS_H
#define QUORL_TESTS_COLLISN_QUADROOMS_H

#include <set>
#include <utility>

#include "COLLISN/Collision.h"
#include "support/RoomFixture.h"

namespace collisiontest {

using Cell = std::pair<int32_t, int32_t>;
using CellSet = std::set<Cell>;

struct QuadRooms {
    quorltest::TestRooms tRooms;
    ROOM_STRUCT* hA = tRooms.Add({0, 0, 8, 8, {}, {}, {}});
    ROOM_STRUCT* hB = tRooms.Add({8, 0, 8, 8, {}, {}, {}}, {hA});
    ROOM_STRUCT* hC = tRooms.Add({0, 8, 8, 8, {}, {}, {}}, {hA, hB});
    ROOM_STRUCT* hD = tRooms.Add({8, 8, 8, 8, {}, {}, {}}, {hA, hB, hC});
    ROOM_STRUCT* hE = tRooms.Add({16, 0, 8, 8, {}, {}, {}}, {hB});
};

/* The raw word of a cell, read from the map of the room that holds it. */
inline uint16_t RawWord(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    ROOM_STRUCT* hHolder = DungeonFindRoomGame(hRoom, nX, nY);
    if (!hHolder) {
        return 0xFFFF;
    }
    const COLLISION_MAP_STRUCT* ptCol = hHolder->ptCol;
    return ptCol->pwCells[ptCol->pnRowOffsets[nY - ptCol->tCoords.nGameY] + nX - ptCol->tCoords.nGameX];
}

/* The cells of the square [nLeft, nLeft + nSide) x [nTop, nTop + nSide)
 * (looked up from hRoom) whose word has a bit of wBits. */
inline CellSet CellsWith(ROOM_STRUCT* hRoom, int32_t nLeft, int32_t nTop, int32_t nSide, uint16_t wBits) {
    CellSet tCells;
    for (int32_t nY = nTop; nY < nTop + nSide; ++nY) {
        for (int32_t nX = nLeft; nX < nLeft + nSide; ++nX) {
            uint16_t wWord = RawWord(hRoom, nX, nY);
            if (wWord != 0xFFFF && (wWord & wBits)) {
                tCells.insert({nX, nY});
            }
        }
    }
    return tCells;
}

/* Sets wBits on every cell of the four block rooms. */
inline void FillBlock(const QuadRooms& tQuad, uint16_t wBits) {
    CollisionSetBoxMask(tQuad.hA, 40, 40, 80, 80, wBits);
}

}  // namespace collisiontest

#endif
