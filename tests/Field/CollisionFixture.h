/* A stand-in for the collision maps while the collision module is not built:
 * one room covering a rectangle of cells, each with its own collision word,
 * and a record of every lookup in the order it was made. */
#ifndef QUORL_TESTS_FIELD_COLLISIONFIXTURE_H
#define QUORL_TESTS_FIELD_COLLISIONFIXTURE_H

#include <cstdint>
#include <utility>
#include <vector>

struct ROOM_STRUCT;

namespace fieldtest {

using Cell = std::pair<int32_t, int32_t>;

/* Makes the room cover nWidth x nHeight cells from (nLeft, nTop), every word
 * 0, and forgets earlier lookups. Cells outside read COLLIDE_OUTSIDE. */
void CollisionFixtureReset(int32_t nLeft, int32_t nTop, int32_t nWidth, int32_t nHeight);
void CollisionFixtureSetWord(int32_t nX, int32_t nY, uint16_t wWord);
/* The cells looked up since the reset, in order. */
const std::vector<Cell>& CollisionFixtureLookups();
/* The room handle the fixture answers for. */
ROOM_STRUCT* CollisionFixtureRoom();

}  // namespace fieldtest

#endif
