/*
 * The distance measures and the footprint offsets that the distance,
 * footprint and search exports share.
 *
 * The measures are kept exactly as the game uses them, although they do not
 * agree with one another: the unit distance jumps at a gap of 8 from the
 * near table (which ends at 11) to 2 x larger + smaller, not halved (16 for
 * a gap of 8); the point distance halves (2 x larger + smaller); the default
 * find test halves 2 x larger MINUS smaller, so diagonal units are taken up
 * to about twice the range. Paths, skills and the host rely on each value.
 */
#include <stdint.h>

#include "UNITS/Units.h"

namespace {

/* D[gap y][gap x] for gaps 0 .. 7; negative means the footprints overlap. */
constexpr int8_t sgnNearDistance[UNIT_NEAR_DISTANCE_SIZE][UNIT_NEAR_DISTANCE_SIZE] = {
    {-1, -1, -1, 0, 2, 4, 6, 8},  {-1, -1, 0, 1, 2, 4, 6, 8},  {-1, 0, 0, 2, 3, 5, 7, 8},
    {0, 1, 2, 2, 4, 5, 7, 8},     {2, 2, 3, 4, 5, 6, 7, 9},    {4, 4, 5, 5, 6, 7, 8, 9},
    {6, 6, 7, 7, 7, 8, 10, 10},   {8, 8, 8, 8, 9, 9, 10, 11},
};

/* Footprint cells by size, in their fixed order. */
constexpr UNIT_POINT_STRUCT sgtFootprintCells[9] = {
    {0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1},
};
constexpr int32_t sgnFootprintCellCount[UNIT_NUM_FOOTPRINT_SIZES] = {0, 1, 5, 9};

/* Gaps are game-cell distances; a 64-bit sum keeps far-apart coordinates
 * from overflowing before the result is narrowed. */
int32_t sSum2LargerPlusSmaller(int64_t nGapX, int64_t nGapY) {
    int64_t nLarger = nGapX > nGapY ? nGapX : nGapY;
    int64_t nSmaller = nGapX > nGapY ? nGapY : nGapX;
    return static_cast<int32_t>(2 * nLarger + nSmaller);
}

int64_t sLessNotBelowZero(int64_t nValue, int64_t nLess) { return nValue > nLess ? nValue - nLess : 0; }

}  // namespace

extern "C" {

int32_t UnitsGetNearDistance(int32_t nGapX, int32_t nGapY) { return sgnNearDistance[nGapY][nGapX]; }

int32_t UnitsCalcDistance(int32_t nGapX, int32_t nGapY, int32_t nSizeA, int32_t nSizeB) {
    if (nGapX < UNIT_NEAR_DISTANCE_SIZE && nGapY < UNIT_NEAR_DISTANCE_SIZE && nSizeA < UNIT_NUM_FOOTPRINT_SIZES &&
        nSizeB < UNIT_NUM_FOOTPRINT_SIZES) {
        int32_t nValue = UnitsGetNearDistance(nGapX, nGapY);
        if (nValue < 0) {
            nValue = 0;
        }
        if ((nSizeA == 3 || nSizeB == 3) && nValue > 0) {
            --nValue;
        }
        return nSizeA > 1 && nSizeB > 1 ? nValue : nValue + 1;
    }
    int64_t nHalves = nSizeA / 2 + nSizeB / 2;
    return sSum2LargerPlusSmaller(sLessNotBelowZero(nGapX, nHalves), sLessNotBelowZero(nGapY, nHalves));
}

int32_t UnitsCalcApproxDistance(int32_t nGapX, int32_t nGapY, int32_t nSizeA, int32_t nSizeB) {
    int64_t nHalves = nSizeA / 2 + nSizeB / 2;
    return sSum2LargerPlusSmaller(sLessNotBelowZero(nGapX, nHalves), sLessNotBelowZero(nGapY, nHalves)) / 2;
}

int32_t UnitsCalcPointDistance(int32_t nGapX, int32_t nGapY) { return sSum2LargerPlusSmaller(nGapX, nGapY) / 2; }

int32_t UnitsCalcPointInRange(int32_t nGapX, int32_t nGapY, int32_t nSizeX, int32_t nSizeY, int32_t nRange) {
    int64_t nX = sLessNotBelowZero(nGapX, nSizeX / 2);
    int64_t nY = sLessNotBelowZero(nGapY, nSizeY / 2);
    return sSum2LargerPlusSmaller(nX, nY) / 2 <= nRange;
}

int32_t UnitsCalcFindDistance(int32_t nGapX, int32_t nGapY) {
    int64_t nLarger = nGapX > nGapY ? nGapX : nGapY;
    int64_t nSmaller = nGapX > nGapY ? nGapY : nGapX;
    return static_cast<int32_t>((2 * nLarger - nSmaller) >> 1);
}

int32_t UnitsGetFootprint(int32_t nSize, const UNIT_POINT_STRUCT** pptOffsets) {
    *pptOffsets = sgtFootprintCells;
    return nSize >= 0 && nSize < UNIT_NUM_FOOTPRINT_SIZES ? sgnFootprintCellCount[nSize] : 0;
}

}  // extern "C"
