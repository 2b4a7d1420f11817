/*
 * Answers CollisionGetMask from one rectangle of words kept in a single static room. A test resets
 * the room, sets words, runs its code and then reads back the lookups; without a reset, words and
 * lookups carry over from one test to the next.
 */
#include "Field/CollisionFixture.h"

#include <gtest/gtest.h>

#include "COLLISN/Collision.h"

namespace fieldtest {
namespace {

struct FIXTURE_ROOM {
    int32_t nLeft = 0;
    int32_t nTop = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    std::vector<uint16_t> vWords;
    std::vector<Cell> vLookups;
};

FIXTURE_ROOM sgtRoom;

bool sHolds(int32_t nX, int32_t nY) {
    return nX >= sgtRoom.nLeft && nX < sgtRoom.nLeft + sgtRoom.nWidth && nY >= sgtRoom.nTop &&
           nY < sgtRoom.nTop + sgtRoom.nHeight;
}

// Row by row, valid only for cells sHolds accepts: in a room from (-2, 5), 4 wide, cell (1, 6) is
// 1 * 4 + 3 = 7.
size_t sIndex(int32_t nX, int32_t nY) {
    return static_cast<size_t>(nY - sgtRoom.nTop) * sgtRoom.nWidth + (nX - sgtRoom.nLeft);
}

}  // namespace

void CollisionFixtureReset(int32_t nLeft, int32_t nTop, int32_t nWidth, int32_t nHeight) {
    sgtRoom = FIXTURE_ROOM{nLeft, nTop, nWidth, nHeight,
                           std::vector<uint16_t>(static_cast<size_t>(nWidth) * nHeight, 0), {}};
}

void CollisionFixtureSetWord(int32_t nX, int32_t nY, uint16_t wWord) {
    ASSERT_TRUE(sHolds(nX, nY));
    sgtRoom.vWords[sIndex(nX, nY)] = wWord;
}

const std::vector<Cell>& CollisionFixtureLookups() { return sgtRoom.vLookups; }

// Serves as an identity to compare only; the memory behind it is a FIXTURE_ROOM.
ROOM_STRUCT* CollisionFixtureRoom() { return reinterpret_cast<ROOM_STRUCT*>(&sgtRoom); }

}  // namespace fieldtest

/* The collision module's lookup, answered from the fixture's room. */
extern "C" uint16_t CollisionGetMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask) {
    using namespace fieldtest;
    EXPECT_EQ(hRoom, CollisionFixtureRoom());
    // Recorded before the bounds check, so lookups outside the room count too.
    sgtRoom.vLookups.emplace_back(nX, nY);
    if (!sHolds(nX, nY)) {
        return COLLIDE_OUTSIDE;
    }
    return static_cast<uint16_t>(sgtRoom.vWords[sIndex(nX, nY)] & wMask);
}
