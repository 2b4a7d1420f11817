/*
 * Distances between units and to points, footprint overlap, footprint marks
 * in the collision maps, and the line tests.
 *
 * The line walk is Bresenham's: the axis with the larger gap leads (y when
 * the gaps are equal); an error term starts at half the leading gap
 * (truncated), loses the other gap at each step along the leading axis, and
 * whenever it falls below zero the other axis steps too and it gains the
 * leading gap back. The walk visits the start cell first and reaches the
 * target cell after exactly "leading gap" steps.
 */
#include <stdint.h>

#include "COLLISN/Collision.h"
#include "PATH/Path.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsInternal.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\UnitUtil";

/* Box sizes of the line tests that name them. */
constexpr int32_t LINE_TARGET_BOX = 2;
constexpr int32_t LINE_IGNORING_SOURCE_BOX = 0;

int64_t sAbs64(int64_t nValue) { return nValue < 0 ? -nValue : nValue; }

int32_t sGap(int32_t nA, int32_t nB) {
    int64_t nGap = sAbs64(static_cast<int64_t>(nA) - nB);
    return nGap > INT32_MAX ? INT32_MAX : static_cast<int32_t>(nGap);
}

bool sInBox(int64_t nX, int64_t nY, int64_t nBoxX, int64_t nBoxY, int64_t nHalf) {
    return sAbs64(nX - nBoxX) <= nHalf && sAbs64(nY - nBoxY) <= nHalf;
}

bool sIsDyingOrDead(const UNIT_STRUCT* ptUnit) {
    if (ptUnit->eType == UNIT_PLAYER) {
        return ptUnit->eMode == UNIT_PLAYER_MODE_DEATH || ptUnit->eMode == UNIT_PLAYER_MODE_DEAD;
    }
    if (ptUnit->eType == UNIT_MONSTER) {
        return ptUnit->eMode == UNIT_MONSTER_MODE_DEATH || ptUnit->eMode == UNIT_MONSTER_MODE_DEAD;
    }
    return false;
}

/* The first unit (other than hSkip) that pfnTest accepts and whose
 * footprint covers a cell of the size-nSize footprint at (nX, nY): cells in
 * footprint order, then rooms in adjacency order, then units from the head
 * of each list. */
UNIT_STRUCT* sUnitTestFootprint(UNIT_STRUCT* hSkip, ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t nSize,
                                UNIT_FOOTPRINT_TEST pfnTest, bool bSkipDying) {
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nSize) < UNIT_NUM_FOOTPRINT_SIZES, "nSrcSize < 4");
    TOVIK_ASSERT(hRoom);
    UNITS_ASSERT_CALLABLE(pfnTest, "pfnTest");
    const UNIT_POINT_STRUCT* ptCells = nullptr;
    int32_t nCells = UnitsGetFootprint(nSize, &ptCells);
    for (int32_t ii = 0; ii < nCells; ++ii) {
        int64_t nCellX = static_cast<int64_t>(nX) + ptCells[ii].nX;
        int64_t nCellY = static_cast<int64_t>(nY) + ptCells[ii].nY;
        for (uint32_t jj = 0; jj < hRoom->nAdjRooms; ++jj) {
            ROOM_STRUCT* hAdjacent = hRoom->pptAdjRooms[jj];
            if (!hAdjacent) {
                continue;
            }
            for (UNIT_STRUCT* ptUnit = *UnitsRoomGetUnitList(hAdjacent); ptUnit; ptUnit = ptUnit->ptRoomNext) {
                if (ptUnit == hSkip || (bSkipDying && sIsDyingOrDead(ptUnit)) || !pfnTest(ptUnit)) {
                    continue;
                }
                int32_t nTestSize = UnitGetSizeX(ptUnit);
                if (nTestSize == 0) {
                    continue;
                }
                TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nTestSize) < UNIT_NUM_FOOTPRINT_SIZES, "nTestSize < 4");
                const UNIT_POINT_STRUCT* ptTestCells = nullptr;
                int32_t nTestCells = UnitsGetFootprint(nTestSize, &ptTestCells);
                int64_t nUnitX = UnitGetPosX(ptUnit);
                int64_t nUnitY = UnitGetPosY(ptUnit);
                for (int32_t kk = 0; kk < nTestCells; ++kk) {
                    if (nUnitX + ptTestCells[kk].nX == nCellX && nUnitY + ptTestCells[kk].nY == nCellY) {
                        return ptUnit;
                    }
                }
            }
        }
    }
    return nullptr;
}

}  // namespace

extern "C" {

/* ---- Distances -------------------------------------------------------------------- */

int32_t UnitGetDistanceToUnit(UNIT_STRUCT* hUnitA, UNIT_STRUCT* hUnitB) {
    TOVIK_ASSERT(hUnitA);
    TOVIK_ASSERT(hUnitB);
    return UnitsCalcDistance(sGap(UnitGetPosX(hUnitB), UnitGetPosX(hUnitA)),
                             sGap(UnitGetPosY(hUnitB), UnitGetPosY(hUnitA)), UnitGetSizeX(hUnitA),
                             UnitGetSizeX(hUnitB));
}

int32_t UnitGetApproxDistanceToUnit(UNIT_STRUCT* hUnitA, UNIT_STRUCT* hUnitB) {
    TOVIK_ASSERT(hUnitA);
    TOVIK_ASSERT(hUnitB);
    return UnitsCalcApproxDistance(sGap(UnitGetPosX(hUnitB), UnitGetPosX(hUnitA)),
                                   sGap(UnitGetPosY(hUnitB), UnitGetPosY(hUnitA)), UnitGetSizeX(hUnitA),
                                   UnitGetSizeX(hUnitB));
}

int32_t UnitGetDistanceToPoint(UNIT_STRUCT* hUnit, int32_t nX, int32_t nY) {
    TOVIK_ASSERT(hUnit);
    return UnitsCalcPointDistance(sGap(UnitGetPosX(hUnit), nX), sGap(UnitGetPosY(hUnit), nY));
}

int32_t UnitIsPointInRange(UNIT_STRUCT* hUnit, const UNIT_POINT_STRUCT* ptPoint, int32_t nRange) {
    TOVIK_ASSERT(hUnit);
    TOVIK_ASSERT(ptPoint);
    return UnitsCalcPointInRange(sGap(ptPoint->nX, UnitGetPosX(hUnit)), sGap(ptPoint->nY, UnitGetPosY(hUnit)),
                                 UnitGetSizeX(hUnit), UnitGetSizeY(hUnit), nRange);
}

int32_t UnitGetDistanceX(UNIT_STRUCT* hUnitA, UNIT_STRUCT* hUnitB) {
    TOVIK_ASSERT(hUnitA);
    TOVIK_ASSERT(hUnitB);
    return sGap(UnitGetPosX(hUnitA), UnitGetPosX(hUnitB));
}

int32_t UnitGetDistanceY(UNIT_STRUCT* hUnitA, UNIT_STRUCT* hUnitB) {
    TOVIK_ASSERT(hUnitA);
    TOVIK_ASSERT(hUnitB);
    return sGap(UnitGetPosY(hUnitA), UnitGetPosY(hUnitB));
}

/* ---- Footprints ------------------------------------------------------------------- */

UNIT_STRUCT* UnitTestFootprintAtUnit(UNIT_STRUCT* hUnit, UNIT_FOOTPRINT_TEST pfnTest) {
    TOVIK_ASSERT(hUnit);
    int32_t nSrcSize = UnitGetSizeX(hUnit);
    if (nSrcSize == 0) {
        return nullptr;
    }
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nSrcSize) < UNIT_NUM_FOOTPRINT_SIZES, "nSrcSize < 4");
    return sUnitTestFootprint(hUnit, UnitGetRoom(hUnit), UnitGetPosX(hUnit), UnitGetPosY(hUnit), nSrcSize, pfnTest,
                              false);
}

/* A one-cell query never finds a dying or dead player or monster. */
UNIT_STRUCT* UnitTestFootprintAtPoint(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, UNIT_FOOTPRINT_TEST pfnTest,
                                      int32_t nSize) {
    UNITS_ASSERT_CALLABLE(pfnTest, "pfnTest");
    if (nSize != 1) {
        return sUnitTestFootprint(nullptr, hRoom, nX, nY, nSize, pfnTest, false);
    }
    TOVIK_ASSERT(hRoom);
    return sUnitTestFootprint(nullptr, hRoom, nX, nY, 1, pfnTest, true);
}

void UnitSetCollisionAt(UNIT_STRUCT* hUnit, ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    TOVIK_ASSERT(hUnit);
    int32_t nSizeX = UnitGetSizeX(hUnit);
    int32_t nSizeY = UnitGetSizeY(hUnit);
    if (nSizeX && nSizeY) {
        CollisionSetBoxMask(hRoom, nX, nY, static_cast<uint32_t>(nSizeX), static_cast<uint32_t>(nSizeY),
                            static_cast<uint16_t>(UnitGetCollisionMask(hUnit)));
    }
}

void UnitClearCollision(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    CollisionClearBoxMask(UnitGetRoom(ptUnit), UnitGetPosX(ptUnit), UnitGetPosY(ptUnit),
                          static_cast<uint32_t>(UnitGetSizeX(ptUnit)), static_cast<uint32_t>(UnitGetSizeY(ptUnit)),
                          static_cast<uint16_t>(UnitGetCollisionMask(ptUnit)));
}

/* ---- Lines ------------------------------------------------------------------------ */

int32_t UnitsTestLine(ROOM_STRUCT* hRoomHint, int32_t nX1, int32_t nY1, int32_t nSize1, int32_t nX2, int32_t nY2,
                      int32_t nSize2, uint16_t wMask) {
    ROOM_STRUCT* hRoom = UnitsFindRoomGame(hRoomHint, nX1, nY1);
    if (!hRoom) {
        return 1;
    }
    const int64_t nSourceHalf = nSize1 / 2;
    const int64_t nTargetHalf = nSize2 / 2;
    const int64_t nGapX = sAbs64(static_cast<int64_t>(nX2) - nX1);
    const int64_t nGapY = sAbs64(static_cast<int64_t>(nY2) - nY1);
    const int32_t nStepX = nX2 > nX1 ? 1 : (nX2 < nX1 ? -1 : 0);
    const int32_t nStepY = nY2 > nY1 ? 1 : (nY2 < nY1 ? -1 : 0);
    const bool bLeadX = nGapX > nGapY;
    const int64_t nLead = bLeadX ? nGapX : nGapY;
    const int64_t nOther = bLeadX ? nGapY : nGapX;
    int64_t nError = nLead / 2;
    int64_t nX = nX1;
    int64_t nY = nY1;
    for (int64_t ii = 0; ii <= nLead; ++ii) {
        if (!sInBox(nX, nY, nX1, nY1, nSourceHalf) &&
            CollisionGetMask(hRoom, static_cast<int32_t>(nX), static_cast<int32_t>(nY), wMask)) {
            return 1;
        }
        if (sInBox(nX, nY, nX2, nY2, nTargetHalf)) {
            return 0;
        }
        if (bLeadX) {
            nX += nStepX;
        } else {
            nY += nStepY;
        }
        nError -= nOther;
        if (nError < 0) {
            if (bLeadX) {
                nY += nStepY;
            } else {
                nX += nStepX;
            }
            nError += nLead;
        }
    }
    /* The last cell visited is the target itself, inside its own box. */
    return 0;
}

/* A unit without a room cannot be walked from: the line is not known to be
 * free, so it counts as blocked. */
int32_t UnitTestLineBetween(UNIT_STRUCT* hUnit1, UNIT_STRUCT* hUnit2, uint16_t wMask) {
    TOVIK_ASSERT(hUnit1);
    TOVIK_ASSERT(hUnit2);
    ROOM_STRUCT* hRoom = UnitGetRoom(hUnit1);
    if (!hRoom) {
        return 1;
    }
    return UnitsTestLine(hRoom, UnitGetPosX(hUnit1), UnitGetPosY(hUnit1), UnitGetSizeX(hUnit1), UnitGetPosX(hUnit2),
                         UnitGetPosY(hUnit2), UnitGetSizeX(hUnit2), wMask);
}

/* The footprints lifted for the walk are those of the two units themselves,
 * each when its collision bits meet the mask, and each is put back when it
 * was lifted. */
int32_t UnitTestLineIgnoringUnits(UNIT_STRUCT* hUnit1, UNIT_STRUCT* hUnit2, uint16_t wMask) {
    if (!hUnit1 || !hUnit2) {
        return 1;
    }
    ROOM_STRUCT* hRoom = UnitGetRoom(hUnit1);
    if (!hRoom) {
        return 1;
    }
    UNIT_STRUCT* ahUnits[2] = {hUnit1, hUnit2 != hUnit1 ? hUnit2 : nullptr};
    bool abLifted[2] = {false, false};
    for (int32_t ii = 0; ii < 2; ++ii) {
        if (ahUnits[ii] && (UnitGetCollisionMask(ahUnits[ii]) & wMask)) {
            abLifted[ii] = PathRemoveUnitFootprint(ahUnits[ii], 0) != 0;
        }
    }
    int32_t nBlocked = UnitsTestLine(hRoom, UnitGetPosX(hUnit1), UnitGetPosY(hUnit1), LINE_IGNORING_SOURCE_BOX,
                                     UnitGetPosX(hUnit2), UnitGetPosY(hUnit2), LINE_TARGET_BOX, wMask);
    for (int32_t ii = 0; ii < 2; ++ii) {
        if (abLifted[ii]) {
            PathAddUnitFootprint(ahUnits[ii]);
        }
    }
    return nBlocked;
}

int32_t UnitTestLineToPoint(UNIT_STRUCT* hUnit, int32_t nX, int32_t nY, uint16_t wMask) {
    if (!hUnit) {
        return 1;
    }
    ROOM_STRUCT* hRoom = UnitGetRoom(hUnit);
    if (!hRoom) {
        return 1;
    }
    return UnitsTestLine(hRoom, UnitGetPosX(hUnit), UnitGetPosY(hUnit), UnitGetSizeX(hUnit), nX, nY,
                         LINE_TARGET_BOX, wMask);
}

}  // extern "C"
