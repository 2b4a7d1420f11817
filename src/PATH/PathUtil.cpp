/*
 * The direction data every path algorithm shares: compass offsets, turn
 * steps, the step table behind unit vectors, the delta cells with their test
 * and compass directions, the near-distance table and the outward steps;
 * and the functions over them.
 */
#include <stdint.h>

#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "Platform/Tovik.h"

namespace {

// Turns a pair of points into what the path algorithms steer by: a vector of length about 4096
// with one of 64 directions, or one of 25 delta cells that selects an ordered set of compass
// directions. The fine route runs through sPathGetVector, which sPathGetDirectionFine and
// PathGetDirectionToTile reduce to the direction alone. The compass route runs through
// sPathClassifyDelta, whose cell indexes both direction tables. The tables are constant and no
// function keeps state between calls. Only sPathGetLedTarget reads units.
constexpr const char* sgszSourceFile = "PATH\\PathUtil";

constexpr int32_t sgnPatternBySize[5] = {0, 1, 1, 2, -1};

int32_t sAbs(int32_t nValue) { return nValue < 0 ? -nValue : nValue; }

/* A minor delta on the minor axis: -1 when negative, else its lowest bit. */
int32_t sFoldMinor(int32_t nValue) { return nValue < 0 ? -1 : (nValue & 1); }

int32_t sClamp2(int32_t nValue) { return nValue < -2 ? -2 : (nValue > 2 ? 2 : nValue); }

}  // namespace

// The order goes round the circle, and callers count on it: adding 4 and masking with 7 gives the
// opposite direction, adding 1 the next one by 45 degrees, and the odd entries are the diagonals.
const PATH_DIR_OFFSET_STRUCT sgtPathDirOffsets[PATH_NUM_DIRS] = {
    {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1},
};

/* 0 for no change, +1 for 1 .. 8, +4 for 9 .. 16, +8 for 17 .. 31, -8 for
 * 32 .. 47, -4 for 48 .. 55, -1 for 56 .. 63. */
const int8_t PathTurnStep[64] = {
    0,  1,  1,  1,  1,  1,  1,  1,  1,  4,  4,  4,  4,  4,  4,  4,
    4,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,
    -8, -8, -8, -8, -8, -8, -8, -8, -8, -8, -8, -8, -8, -8, -8, -8,
    -4, -4, -4, -4, -4, -4, -4, -4, -1, -1, -1, -1, -1, -1, -1, -1,
};

/* Row i: {trunc(4096 sin(atan(i / 127))), trunc(4096 cos(atan(i / 127))),
 * floor(64 atan(i / 127) / 2 pi)}, the last row (exactly 45 degrees) with
 * direction 7. Written out rather than computed, because single-precision
 * arithmetic truncates row 45's minor (1368.0006) to 1367. */
const PATH_STEP_ROW_STRUCT sgtPathStepTable[STEP_ARRAY_LENGTH] = {
    {0, 4096, 0}, {32, 4095, 0}, {64, 4095, 0}, {96, 4094, 0},
    {128, 4093, 0}, {161, 4092, 0}, {193, 4091, 0}, {225, 4089, 0},
    {257, 4087, 0}, {289, 4085, 0}, {321, 4083, 0}, {353, 4080, 0},
    {385, 4077, 0}, {417, 4074, 1}, {448, 4071, 1}, {480, 4067, 1},
    {511, 4063, 1}, {543, 4059, 1}, {574, 4055, 1}, {606, 4050, 1},
    {637, 4046, 1}, {668, 4041, 1}, {699, 4035, 1}, {729, 4030, 1},
    {760, 4024, 1}, {791, 4018, 1}, {821, 4012, 2}, {851, 4006, 2},
    {881, 3999, 2}, {911, 3993, 2}, {941, 3986, 2}, {971, 3979, 2},
    {1000, 3971, 2}, {1030, 3964, 2}, {1059, 3956, 2}, {1088, 3948, 2},
    {1117, 3940, 2}, {1145, 3932, 2}, {1174, 3924, 2}, {1202, 3915, 3},
    {1230, 3906, 3}, {1258, 3897, 3}, {1286, 3888, 3}, {1313, 3879, 3},
    {1340, 3870, 3}, {1368, 3860, 3}, {1394, 3851, 3}, {1421, 3841, 3},
    {1448, 3831, 3}, {1474, 3821, 3}, {1500, 3811, 3}, {1526, 3800, 3},
    {1552, 3790, 3}, {1577, 3780, 4}, {1602, 3769, 4}, {1627, 3758, 4},
    {1652, 3747, 4}, {1677, 3736, 4}, {1701, 3725, 4}, {1725, 3714, 4},
    {1749, 3703, 4}, {1773, 3692, 4}, {1796, 3680, 4}, {1820, 3669, 4},
    {1843, 3657, 4}, {1866, 3646, 4}, {1888, 3634, 4}, {1911, 3622, 4},
    {1933, 3610, 5}, {1955, 3599, 5}, {1977, 3587, 5}, {1998, 3575, 5},
    {2020, 3563, 5}, {2041, 3551, 5}, {2062, 3539, 5}, {2082, 3526, 5},
    {2103, 3514, 5}, {2123, 3502, 5}, {2143, 3490, 5}, {2163, 3478, 5},
    {2183, 3465, 5}, {2202, 3453, 5}, {2221, 3441, 5}, {2240, 3428, 5},
    {2259, 3416, 5}, {2278, 3403, 6}, {2296, 3391, 6}, {2314, 3379, 6},
    {2332, 3366, 6}, {2350, 3354, 6}, {2368, 3341, 6}, {2385, 3329, 6},
    {2402, 3317, 6}, {2419, 3304, 6}, {2436, 3292, 6}, {2453, 3279, 6},
    {2469, 3267, 6}, {2486, 3255, 6}, {2502, 3242, 6}, {2518, 3230, 6},
    {2533, 3218, 6}, {2549, 3205, 6}, {2564, 3193, 6}, {2580, 3181, 6},
    {2595, 3169, 6}, {2609, 3156, 7}, {2624, 3144, 7}, {2639, 3132, 7},
    {2653, 3120, 7}, {2667, 3108, 7}, {2681, 3096, 7}, {2695, 3084, 7},
    {2709, 3072, 7}, {2722, 3060, 7}, {2736, 3048, 7}, {2749, 3036, 7},
    {2762, 3024, 7}, {2775, 3012, 7}, {2788, 3000, 7}, {2800, 2988, 7},
    {2813, 2977, 7}, {2825, 2965, 7}, {2837, 2953, 7}, {2849, 2942, 7},
    {2861, 2930, 7}, {2873, 2919, 7}, {2884, 2907, 7}, {2896, 2896, 7},
};

/* By delta cell 5 dx + dy + 12, dx and dy in -2 .. 2. */
const uint8_t sgtPathTestDirs[PATH_NUM_DELTA_CELLS][3] = {
    {4, 6, 255}, {4, 6, 255}, {4, 2, 6},   {4, 2, 255}, {4, 2, 255}, /* dx -2 */
    {6, 4, 255}, {4, 6, 255}, {4, 2, 6},   {4, 2, 255}, {2, 4, 255}, /* dx -1 */
    {6, 0, 4},   {6, 0, 4},   {6, 0, 4},   {2, 0, 4},   {2, 0, 4},   /* dx 0 */
    {6, 0, 255}, {0, 6, 255}, {0, 2, 6},   {2, 0, 255}, {2, 0, 255}, /* dx 1 */
    {0, 6, 255}, {0, 6, 255}, {0, 2, 6},   {0, 2, 255}, {0, 2, 255}, /* dx 2 */
};

// Column 0 is the preferred direction, and sPathPickDir tries the columns from left to right, so
// their order decides which way a walk bends round an obstacle. Each entry has to be 0 .. 7, with
// no 255 filler, because the walk uses all three as indices into sgtPathDirOffsets.
const int32_t sgtPathCompassDirs[PATH_NUM_DELTA_CELLS][3] = {
    {5, 4, 6}, {4, 5, 6}, {4, 3, 5}, {4, 3, 2}, {3, 4, 2}, /* dx -2 */
    {6, 5, 4}, {5, 4, 6}, {4, 3, 5}, {3, 4, 2}, {2, 3, 4}, /* dx -1 */
    {6, 7, 5}, {6, 7, 5}, {6, 7, 5}, {2, 1, 3}, {2, 1, 3}, /* dx 0 */
    {6, 7, 0}, {7, 0, 6}, {0, 1, 7}, {1, 0, 2}, {2, 1, 0}, /* dx 1 */
    {7, 0, 6}, {0, 7, 6}, {0, 1, 7}, {0, 1, 2}, {1, 0, 2}, /* dx 2 */
};

/* Row |dy|, column |dx|. */
const int8_t sgtPathNearDistance[8][8] = {
    {-1, -1, -1, 0, 2, 4, 6, 8}, {-1, -1, 0, 1, 2, 4, 6, 8}, {-1, 0, 0, 2, 3, 5, 7, 8},
    {0, 1, 2, 2, 4, 5, 7, 8},    {2, 2, 3, 4, 5, 6, 7, 9},   {4, 4, 5, 5, 6, 7, 8, 9},
    {6, 6, 7, 7, 7, 8, 10, 10},  {8, 8, 8, 8, 9, 9, 10, 11},
};

/* T[a + 4][b + 4] is the sign of b when |b| >= |a|, else 0: the x step of a
 * delta (dx, dy) is T[dy][dx], its y step T[dx][dy]. */
const int8_t sgtPathOutwardStep[9][9] = {
    {-1, 0, 0, 0, 0, 0, 0, 0, 1},   {-1, -1, 0, 0, 0, 0, 0, 1, 1}, {-1, -1, -1, 0, 0, 0, 1, 1, 1},
    {-1, -1, -1, -1, 0, 1, 1, 1, 1}, {-1, -1, -1, -1, 0, 1, 1, 1, 1}, {-1, -1, -1, -1, 0, 1, 1, 1, 1},
    {-1, -1, -1, 0, 0, 0, 1, 1, 1},  {-1, -1, 0, 0, 0, 0, 0, 1, 1}, {-1, 0, 0, 0, 0, 0, 0, 0, 1},
};

// Sizes 1 and 2 share pattern 1, while 3 gives pattern 2. The size is used directly as an index,
// so the range is asserted first.
int32_t PathGetPatternOfSize(int32_t nSize) {
    TOVIK_ASSERT_TEXT(nSize >= 0 && nSize < 4, "nSize >= 0 && nSize < 4");
    return sgnPatternBySize[nSize];
}

// The longer axis and the ratio of the deltas pick a table row, and the signs then mirror it into
// the right quarter. From (0, 0) to (100, 50) the index is 6350 / 100 = 63, row {1820, 3669, 4}:
// the vector is (3669, 1820), and the direction goes 15 - 4 = 11, 63 - 11 = 52, 52 + 8 = 60. Two
// equal points give (-4096, 0) and direction 24.
int32_t sPathGetVector(uint32_t dwX1, uint32_t dwY1, uint32_t dwX2, uint32_t dwY2, int32_t* pnVectorX,
                       int32_t* pnVectorY) {
    bool bXRising = dwX1 < dwX2;
    bool bYRising = dwY1 < dwY2;
    // The smaller value is taken from the larger because the coordinates are unsigned and the
    // difference would otherwise wrap.
    uint32_t dwDeltaX = bXRising ? dwX2 - dwX1 : dwX1 - dwX2;
    uint32_t dwDeltaY = bYRising ? dwY2 - dwY1 : dwY1 - dwY2;
    uint32_t dwMajor = dwDeltaX;
    uint32_t dwMinor = dwDeltaY;
    bool bXMajor = true;
    if (dwDeltaX < dwDeltaY) {
        dwMajor = dwDeltaY;
        dwMinor = dwDeltaX;
        bXMajor = false;
    }
    // The minor delta never exceeds the major one, so the index ends at 127. The product needs 64
    // bits, since 127 times a large 32-bit delta would overflow, and equal points take row 0
    // instead of dividing by zero.
    uint64_t nIndex = dwMajor == 0 ? 0 : (127ull * dwMinor) / dwMajor;
    TOVIK_ASSERT(nIndex < STEP_ARRAY_LENGTH);
    const PATH_STEP_ROW_STRUCT& tRow = sgtPathStepTable[nIndex];
    int32_t nDir = tRow.nDir;
    int32_t nVectorX = 0;
    int32_t nVectorY = 0;
    if (bXMajor) {
        nVectorX = tRow.nMajor;
        nVectorY = tRow.nMinor;
        // Each subtraction mirrors the direction number just as the swap or sign change beside it
        // mirrors the vector, so the two have to be changed together.
        nDir = (15 - nDir) & 15;
    } else {
        nVectorX = tRow.nMinor;
        nVectorY = tRow.nMajor;
    }
    if (!bYRising) {
        nVectorY = -nVectorY;
        nDir = (31 - nDir) & 31;
    }
    if (bXRising) {
        nDir = (63 - nDir) & 63;
    } else {
        nVectorX = -nVectorX;
    }
    if (pnVectorX) {
        *pnVectorX = nVectorX;
    }
    if (pnVectorY) {
        *pnVectorY = nVectorY;
    }
    return (nDir + 8) & 63;
}

int32_t sPathGetDirectionFine(uint32_t dwX1, uint32_t dwY1, uint32_t dwX2, uint32_t dwY2) {
    return sPathGetVector(dwX1, dwY1, dwX2, dwY2, nullptr, nullptr);
}

int32_t sPathClassifyDelta(int32_t nAX, int32_t nAY, int32_t nBX, int32_t nBY) {
    int32_t nDX = nBX - nAX;
    int32_t nDY = nBY - nAY;
    // When one axis is at least twice the other, the shorter delta shrinks to -1, 0 or 1 before
    // the clamp. Delta (10, 4) folds to (10, 0), clamps to (2, 0) and gives cell 10 + 0 + 12 = 22;
    // (10, 5) gives 23 and (10, -4) gives 21. Equal points land in cell 12.
    if (sAbs(nDX) >= 2 * sAbs(nDY)) {
        nDY = sFoldMinor(nDY);
    }
    if (sAbs(nDY) >= 2 * sAbs(nDX)) {
        nDX = sFoldMinor(nDX);
    }
    return 5 * sClamp2(nDX) + sClamp2(nDY) + 12;
}

// Cells with only two directions carry 255 in the third place, which is copied as it stands and
// must not be used as an index into sgtPathDirOffsets.
int32_t sPathGetTestDirs(int32_t pnDirs[3], int32_t nAX, int32_t nAY, int32_t nBX, int32_t nBY) {
    int32_t nCell = sPathClassifyDelta(nAX, nAY, nBX, nBY);
    for (int32_t ii = 0; ii < 3; ++ii) {
        pnDirs[ii] = sgtPathTestDirs[nCell][ii];
    }
    return nCell;
}

int32_t sPathGetCompassDirs(int32_t pnDirs[3], int32_t nAX, int32_t nAY, int32_t nBX, int32_t nBY) {
    int32_t nCell = sPathClassifyDelta(nAX, nAY, nBX, nBY);
    for (int32_t ii = 0; ii < 3; ++ii) {
        pnDirs[ii] = sgtPathCompassDirs[nCell][ii];
    }
    return nCell;
}

// Equal points still give a direction, 6, from the middle cell.
int32_t PathGetCompassDir(int32_t nAX, int32_t nAY, int32_t nBX, int32_t nBY) {
    return sgtPathCompassDirs[sPathClassifyDelta(nAX, nAY, nBX, nBY)][0];
}

// The result is a weight for comparing, not a count of squares. Offsets such as (1, 1) and (2, 0)
// hold -1 in the table and give 0, (3, 0) gives 1 and (7, 0) gives 9. From 8 on either axis the
// formula takes over, so (8, 0) gives 16.
int32_t sPathGetDistance(int32_t nAX, int32_t nAY, int32_t nBX, int32_t nBY) {
    int32_t nA = sAbs(nBX - nAX);
    int32_t nB = sAbs(nBY - nAY);
    if (nA < 8 && nB < 8) {
        int32_t nValue = sgtPathNearDistance[nB][nA];
        return nValue < 0 ? 0 : nValue + 1;
    }
    return nA > nB ? 2 * nA + nB : 2 * nB + nA;
}

void sPathGetLedTarget(PATH_STRUCT* ptPath, UNIT_STRUCT* hTarget, int32_t* pnX, int32_t* pnY) {
    uint16_t wX = static_cast<uint16_t>(PATH_PART(UnitGetPosX)(hTarget));
    uint16_t wY = static_cast<uint16_t>(PATH_PART(UnitGetPosY)(hTarget));
    int32_t nLead = ptPath->bLead;
    PATH_STRUCT* ptTargetPath = PathOfUnit(hTarget);
    // Without a lead, or when the target has no path to read a facing from, the result is the
    // target's plain position.
    if (nLead != 0 && ptTargetPath) {
        int32_t nFacing = ptTargetPath->bDir;
        // One facing step is eight angle steps, and the mask brings a negative angle back into 0
        // .. 511: facing 16 with lead 3 gives 128 - 768 = -640, which becomes 384.
        int32_t nAngle = (8 * nFacing - 256 * nLead) & 511;
        /* The float to int conversion truncates toward zero. */
        wX = static_cast<uint16_t>(wX + static_cast<int32_t>(TovikCos512(nAngle) * static_cast<float>(nLead)));
        wY = static_cast<uint16_t>(wY + static_cast<int32_t>(TovikSin512(nAngle) * static_cast<float>(nLead)));
    }
    *pnX = wX;
    *pnY = wY;
}

extern "C" {

uint8_t PathGetDirectionToTile(int32_t nX1, int32_t nY1, int32_t nX2, int32_t nY2) {
    return static_cast<uint8_t>(sPathGetDirectionFine(GAMESQUARE_TO_CENTER(nX1), GAMESQUARE_TO_CENTER(nY1),
                                                      GAMESQUARE_TO_CENTER(nX2), GAMESQUARE_TO_CENTER(nY2)));
}

// This scale differs from the 64-step one in its zero point as well as its step: straight along +x
// is 0 here but 55 from PathGetDirectionToTile, so dividing by 8 does not convert between them.
int32_t PathGetDirection8(int32_t nX1, int32_t nY1, int32_t nX2, int32_t nY2) {
    return PathGetCompassDir(nX1, nY1, nX2, nY2);
}

int32_t PathGetSquaredDistance(int32_t nX1, int32_t nY1, int32_t nX2, int32_t nY2) {
    int64_t nDX = static_cast<int64_t>(nX2) - nX1;
    int64_t nDY = static_cast<int64_t>(nY2) - nY1;
    int64_t nSum = nDX * nDX + nDY * nDY;
    // Large sums are held at INT32_MAX so that a far target still compares as far. Points 50000
    // apart on one axis give 2500000000, which as a plain 32-bit value would turn negative and
    // pass the range test in PathTowardAStar.
    return nSum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(nSum);
}

}  // extern "C"
