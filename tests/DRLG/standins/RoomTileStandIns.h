/* Test-only stand-ins for the room tile builder's operations that the
 * preset rooms call, while the builder is not part of the library: each
 * records its call, and the preset room tests check the order. */
#ifndef QUORL_TESTS_DRLG_STANDINS_ROOMTILESTANDINS_H
#define QUORL_TESTS_DRLG_STANDINS_ROOMTILESTANDINS_H

#include <cstdint>
#include <string>
#include <vector>

#include "DRLG/DrlgStructs.h"

namespace roomtilestandins {

struct Call {
    std::string sName;
    const DRLG_GRID_STRUCT* ptWords = nullptr;
    const DRLG_GRID_STRUCT* ptOrientations = nullptr;
    int32_t bFillFloors = 0;
    int32_t bNoExtraColumn = 0;
    int32_t bNoExtraRow = 0;
};

/* Every call since the last Clear, in order. */
std::vector<Call>& Calls();

}  // namespace roomtilestandins

#endif
