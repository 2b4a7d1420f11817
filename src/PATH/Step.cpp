/*
 * Stepping: one tick of movement along the path's points, square by square
 * through the collision maps, with room changes; and the placements that
 * put a unit directly onto a square.
 */
#include <stdint.h>

#include "COLLISN/Collision.h"
#include "DUNGEON/Dungeon.h"
#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "PATH/PathParts.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"

namespace {

// Moves a unit along the stored points of its path, one tick at a time, or puts it straight onto a
// square. PathStepUnit decides whether a new search is needed, turns velocity and direction vector
// into a displacement, lets sPathStepTrace walk it through the collision map, stores the outcome
// with sPathStepSetPosition and aims at the next point with sPathStepAdvance. The methods share
// the PATH_STRUCT: while points are left the unit goes on, and once none are left the tick ends
// with it centred and at rest. Both in stepping and in placing, the collision footprint moves
// first, then position and room follow.
constexpr const char* sgszSourceFile = "PATH\\Step";

// Stands in for a speed of 0 or below. It is also the neutral speed: (v * 1024) >> 6 is 16v, and
// the later shift by 12 leaves vector * v >> 8, the scale sPathStepAdvance uses.
constexpr int32_t DEFAULT_SPEED = 1024;
// Acceleration is added to the velocity once per this many ticks, not on each tick.
constexpr int32_t ACCELERATION_TICKS = 5;
/* A target that moved farther than this on an axis since the last search
 * is searched for again. */
constexpr int32_t TARGET_DRIFT = 5;
constexpr int32_t SUBSTEP_MAX = 0x10000;
/* A monster that opens doors is still stopped by one while stepping. */
constexpr uint32_t MASK_OPENDOORS = 0x1401;
// Differs from MASK_OPENDOORS by the single bit 0x0800. sPathEnterSquare swaps it in only when the
// path's mask equals 0x1401 exactly; a mask with other bits set is used as it is.
constexpr uint32_t MASK_OPENDOORS_STEP = 0x1C01;
// Only these bits stop a missile. Other bits found on the way are still gathered in
// wCollisionCache, but the missile passes on.
constexpr uint16_t MISSILE_BLOCKING = COLLIDE_WALK | COLLIDE_MISSILE;

int32_t sAbs(int32_t nValue) { return nValue < 0 ? -nValue : nValue; }
// Steps are compared in 64 bits because the negative of the lowest 32-bit value does not fit in 32
// bits.
int64_t sAbs64(int64_t nValue) { return nValue < 0 ? -nValue : nValue; }

// Decides by the path's flags. The placement code asks for the unit type and the trace for eType
// instead, so the three tests are not interchangeable.
bool sIsMissilePath(const PATH_STRUCT* ptPath) { return (ptPath->dwFlags & PATH_MISSILE_MASK) != 0; }

// The loop condition of the whole walk: setting nNumPoints to 0, or nCurrentPoint to nNumPoints,
// is how other methods here end a path.
bool sPointsLeft(const PATH_STRUCT* ptPath) { return ptPath->nCurrentPoint < ptPath->nNumPoints; }

/* A position whose component is moved to lie between two others. */
int64_t sClampBetween(int64_t nValue, int64_t nA, int64_t nB) {
    // The bounds may come in either order, since a move towards smaller coordinates has its
    // destination below its start.
    int64_t nLow = nA < nB ? nA : nB;
    int64_t nHigh = nA < nB ? nB : nA;
    return nValue < nLow ? nLow : (nValue > nHigh ? nHigh : nValue);
}

// Leaves nVelocity, the vector and the position as they are. With the active flag gone,
// PathStepUnit returns early until that flag is set again.
void sPathClearMotion(PATH_STRUCT* ptPath) {
    ptPath->nCurrentPoint = 0;
    ptPath->nNumPoints = 0;
    ptPath->dwFlags &= ~PATH_ACTIVE_MASK;
    ptPath->nStepVelocityX = 0;
    ptPath->nStepVelocityY = 0;
}

/* Stores a position and moves the unit between rooms when it left hRoom
 * (looked up from hRoom, else from the hint). */
void sPathStepSetPosition(PATH_STRUCT* ptPath, ROOM_STRUCT* hRoomHint, uint32_t dwX, uint32_t dwY) {
    int32_t nX = static_cast<int32_t>(FRACTIONAL_TO_GAMESQUARE(dwX));
    int32_t nY = static_cast<int32_t>(FRACTIONAL_TO_GAMESQUARE(dwY));
    bool bMissile = sIsMissilePath(ptPath);
    // The room is looked up before anything is stored. A missile about to leave the known rooms
    // keeps its old position and loses its points, so PathStepUnit then stops it where it was.
    if (bMissile && !DungeonFindRoomGame(ptPath->hRoom, nX, nY)) {
        ptPath->nNumPoints = 0;
        return;
    }
    ptPath->tGameCoord.dwX = dwX;
    ptPath->tGameCoord.dwY = dwY;
    sPathUpdateScreenPosition(ptPath);
    // The room follows the position only for a path that has a unit and carries the outside-room
    // flag; otherwise just the coordinates and the screen position change.
    if (!ptPath->hUnit || !(ptPath->dwFlags & PATH_OUTSIDE_ROOM_MASK)) {
        return;
    }
    if (ptPath->hRoom && DungeonTestRoomGame(ptPath->hRoom, nX, nY)) {
        return;
    }
    // The search starts from the current room and falls back on the hint, which matters for a
    // placement into a room that cannot be found from the old one.
    ROOM_STRUCT* hRoomDest = DungeonFindRoomGame(ptPath->hRoom, nX, nY);
    if (!hRoomDest) {
        hRoomDest = DungeonFindRoomGame(hRoomHint, nX, nY);
    }
    if (bMissile && !hRoomDest) {
        ptPath->nNumPoints = 0;
        return;
    }
    // The old room is recorded before the unit is taken out of it and before hRoom is overwritten
    // below.
    ptPath->hPrevRoom = ptPath->hRoom;
    if (ptPath->hRoom) {
        PATH_PART(UnitRemoveFromRoom)(ptPath->hUnit);
    }
    // A path may be left without a room only when it is a missile's or when it stands on square
    // 0,0, the coordinate the placements use for a unit that is on no square.
    TOVIK_ASSERT_TEXT(hRoomDest || (ptPath->dwFlags & PATH_MISSILE_MASK) ||
                          (!FRACTIONAL_TO_GAMESQUARE(ptPath->tGameCoord.dwX) &&
                           !FRACTIONAL_TO_GAMESQUARE(ptPath->tGameCoord.dwY)),
                      "hRoomDest || (ptPath->dwFlags & PATH_MISSILE_MASK) || ( "
                      "!FRACTIONAL_TO_GAMESQUARE(ptPath->tGameCoord.dwX) && "
                      "!FRACTIONAL_TO_GAMESQUARE(ptPath->tGameCoord.dwY) )");
    ptPath->hRoom = hRoomDest;
    // Set even when the new room is null, so a unit that has left its room for none is marked as
    // changed too, though it is added to no list here.
    ptPath->dwFlags |= PATH_ROOM_CHANGED_MASK;
    if (hRoomDest) {
        PATH_PART(UnitAddToRoom)(ptPath->hUnit, hRoomDest);
        PATH_PART(UnitAddToChangedList)(ptPath->hUnit);
    }
}

void sPathCenterOnSquare(PATH_STRUCT* ptPath, ROOM_STRUCT* hRoomHint) {
    sPathStepSetPosition(ptPath, hRoomHint, GAMESQUARE_TO_CENTER(PathSquareX(ptPath)),
                         GAMESQUARE_TO_CENTER(PathSquareY(ptPath)));
}

enum PATH_ENTER_RESULT { PATH_ENTER_MOVED, PATH_ENTER_BLOCKED };

/* Moves the footprint from one square into the next, testing it unless the
 * path ignores collision. */
PATH_ENTER_RESULT sPathEnterSquare(PATH_STRUCT* ptPath, int32_t nOldX, int32_t nOldY, int32_t nNewX, int32_t nNewY) {
    uint16_t wType = static_cast<uint16_t>(ptPath->dwCollisionType);
    // With collision ignored the footprint is still moved, so that other units keep seeing this
    // one; only the test is left out and the cache stays untouched.
    if (ptPath->dwFlags & PATH_IGNORE_COLLISION_MASK) {
        TOVIK_WARN_TEXT(ptPath->hUnit && (ptPath->hUnit->eType == UNIT_PLAYER || ptPath->hUnit->eType == UNIT_MONSTER),
                        "(UnitGetType(ptPath->hUnit) == UNIT_PLAYER) || (UnitGetType(ptPath->hUnit) == UNIT_MONSTER)");
        CollisionMovePattern(ptPath->hRoom, nOldX, nOldY, ptPath->hRoom, nNewX, nNewY, ptPath->nCollisionPattern, wType);
        return PATH_ENTER_MOVED;
    }
    uint32_t dwMask = ptPath->dwCollisionMask == MASK_OPENDOORS ? MASK_OPENDOORS_STEP : ptPath->dwCollisionMask;
    uint16_t wTestMask = static_cast<uint16_t>(dwMask);
    if (sIsMissilePath(ptPath)) {
        uint16_t wFound =
            CollisionTryMoveSize(ptPath->hRoom, nOldX, nOldY, nNewX, nNewY, ptPath->nUnitSize, wType, wTestMask);
        // Bits are OR-ed in, because one tick may enter several squares and the cache has to hold
        // what was met in each of them.
        ptPath->wCollisionCache = static_cast<uint16_t>(ptPath->wCollisionCache | wFound);
        return (wFound & MISSILE_BLOCKING) ? PATH_ENTER_BLOCKED : PATH_ENTER_MOVED;
    }
    uint16_t wFound = CollisionTryMovePattern(ptPath->hRoom, nOldX, nOldY, nNewX, nNewY, ptPath->nCollisionPattern,
                                              wType, wTestMask);
    ptPath->wCollisionCache = static_cast<uint16_t>(ptPath->wCollisionCache | wFound);
    // For a path that is not a missile's, a single found bit within the mask is enough to block.
    return wFound ? PATH_ENTER_BLOCKED : PATH_ENTER_MOVED;
}

/* One tick's displacement, walked in sub-steps of at most a square on each
 * axis. Gives the new position.
 *
 * The sub-steps are the displacement halved until both components are at
 * most a square. Halving drops low bits, so adding whole sub-steps can end
 * a little short of the destination on one axis and a little past it on
 * the other, and near a square's edge the destination square is then never
 * met. Here no sub-step passes the destination on either axis and the last
 * one is exactly what remains, so the walk always ends on the destination
 * square after at most as many sub-steps as the halving made. */
void sPathStepTrace(PATH_STRUCT* ptPath, uint32_t* pdwX, uint32_t* pdwY) {
    ptPath->wCollisionCache = 0;
    UNIT_STRUCT* hUnit = ptPath->hUnit;
    bool bRepathWhenBlocked = hUnit && hUnit->eType == UNIT_MONSTER && (ptPath->dwFlags & PATH_FREE_REPATH_MASK);
    // Held in 64 bits so that a negative move can be added to an unsigned position, and the
    // results compared, without wrapping.
    const int64_t nPosX = ptPath->tGameCoord.dwX;
    const int64_t nPosY = ptPath->tGameCoord.dwY;
    int32_t nSquareX = PathSquareX(ptPath);
    int32_t nSquareY = PathSquareY(ptPath);

    // Without motion the points are dropped and the unit is given back the centre of its own
    // square.
    if (ptPath->nStepVelocityX == 0 && ptPath->nStepVelocityY == 0) {
        ptPath->nCurrentPoint = 0;
        ptPath->nNumPoints = 0;
        *pdwX = GAMESQUARE_TO_CENTER(nSquareX);
        *pdwY = GAMESQUARE_TO_CENTER(nSquareY);
        return;
    }

    int64_t nMoveX = ptPath->nStepVelocityX;
    int64_t nMoveY = ptPath->nStepVelocityY;
    bool bPointReached = false;
    // Keeps the unit from running past its point: when the larger component of the move covers the
    // distance to the centre on both axes, the move becomes exactly that distance. A move of
    // (0x6000, 0x2000) with (0x5000, 0x3000) to go becomes (0x5000, 0x3000). Paths of the missile
    // type are not snapped and fly on along their vector.
    if (ptPath->eType != PATH_TYPE_MISSILE && sPointsLeft(ptPath)) {
        const GAMECOORD_STRUCT& tPoint = ptPath->tPoints[ptPath->nCurrentPoint];
        int64_t nToCentreX = static_cast<int64_t>(GAMESQUARE_TO_CENTER(tPoint.wX)) - nPosX;
        int64_t nToCentreY = static_cast<int64_t>(GAMESQUARE_TO_CENTER(tPoint.wY)) - nPosY;
        int64_t nLargest = sAbs64(nMoveX) > sAbs64(nMoveY) ? sAbs64(nMoveX) : sAbs64(nMoveY);
        if (nLargest >= sAbs64(nToCentreX) && nLargest >= sAbs64(nToCentreY)) {
            nMoveX = nToCentreX;
            nMoveY = nToCentreY;
            bPointReached = true;
        }
    }

    const int64_t nDestX = nPosX + nMoveX;
    const int64_t nDestY = nPosY + nMoveY;
    const int32_t nDestSquareX = static_cast<int32_t>(static_cast<uint32_t>(nDestX) >> GAME_FIXED_SHIFT);
    const int32_t nDestSquareY = static_cast<int32_t>(static_cast<uint32_t>(nDestY) >> GAME_FIXED_SHIFT);
    *pdwX = static_cast<uint32_t>(nDestX);
    *pdwY = static_cast<uint32_t>(nDestY);
    /* A point reached without leaving the square is not counted here: the
     * point advance that follows finds the unit on its centre, and on the
     * last point that also ends the walk with the velocity at 0. */
    if (nDestSquareX == nSquareX && nDestSquareY == nSquareY) {
        return;
    }

    // Counts ticks that leave the square, not squares: a tick that crosses three squares takes off
    // 1. It stops at 0, and knockback paths do not use it up.
    if (ptPath->bDist != 0 && ptPath->eType != PATH_TYPE_KNOCKBACK_SERVER &&
        ptPath->eType != PATH_TYPE_KNOCKBACK_CLIENT) {
        --ptPath->bDist;
    }
    // Reset only once the tick is known to leave its square; a tick that stays inside leaves the
    // earlier count and saved squares in place.
    ptPath->nSteps = 0;
    int64_t nSubX = nMoveX;
    int64_t nSubY = nMoveY;
    int32_t nSubSteps = 1;
    // Both components are halved together to keep the direction. A move of (0x28000, 0x10000)
    // becomes (0x14000, 0x8000), then (0xA000, 0x4000), with 4 sub-steps. The second loop does the
    // same for a y component that is still too large.
    while (sAbs64(nSubX) > SUBSTEP_MAX) {
        nSubX >>= 1;
        nSubY >>= 1;
        nSubSteps *= 2;
    }
    while (sAbs64(nSubY) > SUBSTEP_MAX) {
        nSubX >>= 1;
        nSubY >>= 1;
        nSubSteps *= 2;
    }

    bool bEntered = false;
    for (int32_t ii = 1; ii <= nSubSteps; ++ii) {
        int64_t nX = nDestX;
        int64_t nY = nDestY;
        // The shift rounds down, so halves do not add up again: 0x18001 gives 0xC000, twice which
        // is 1 short, while -0x18001 gives -0xC001, twice which is 1 past. The clamp catches the
        // second case and the exact destination on the last round the first.
        if (ii < nSubSteps) {
            nX = sClampBetween(nPosX + nSubX * ii, nPosX, nDestX);
            nY = sClampBetween(nPosY + nSubY * ii, nPosY, nDestY);
        }
        int32_t nNextX = static_cast<int32_t>(static_cast<uint32_t>(nX) >> GAME_FIXED_SHIFT);
        int32_t nNextY = static_cast<int32_t>(static_cast<uint32_t>(nY) >> GAME_FIXED_SHIFT);
        // No square was left, so there is nothing to test; testing here would move the footprint
        // onto itself.
        if (nNextX == nSquareX && nNextY == nSquareY) {
            continue;
        }
        // nSquareX and nSquareY are the last square entered, so a blocked unit ends centred there,
        // not back where the tick began.
        if (sPathEnterSquare(ptPath, nSquareX, nSquareY, nNextX, nNextY) == PATH_ENTER_BLOCKED) {
            *pdwX = GAMESQUARE_TO_CENTER(nSquareX);
            *pdwY = GAMESQUARE_TO_CENTER(nSquareY);
            if (bEntered) {
                ptPath->dwFlags |= PATH_MOVED_MASK;
            }
            if (bRepathWhenBlocked) {
                /* The search starts where the unit now stands, with its
                 * footprint there: the position is stored first. */
                sPathStepSetPosition(ptPath, nullptr, *pdwX, *pdwY);
                // The second argument says whether the path follows a unit. If the search leaves
                // points, PathStepUnit goes on with them in the same tick through
                // sPathStepAdvance.
                PathFindPathWithFallback(hUnit, ptPath->hTarget != nullptr);
            } else {
                // Leaves no points, which makes PathStepUnit stop the unit once the position is
                // stored.
                ptPath->nCurrentPoint = ptPath->nNumPoints;
            }
            /* The point was not reached: nothing more is counted. */
            return;
        }
        bEntered = true;
        // Saves the square just entered at index nSteps, before the count goes up, so the saved
        // squares run from 0 to nSteps - 1 in walking order.
        if (ptPath->dwFlags & PATH_SAVE_STEPS_MASK) {
            ptPath->tSavedSteps[ptPath->nSteps] = PathMakeCoord(nNextX, nNextY);
        }
        ++ptPath->nSteps;
        TOVIK_ASSERT_TEXT(ptPath->nSteps < MAX_STEP_LEN, "ptPath->nSteps < MAX_STEP_LEN");
        nSquareX = nNextX;
        nSquareY = nNextY;
        // The positions run one way on each axis, so after the destination square is met the
        // remaining sub-steps cannot leave it.
        if (nSquareX == nDestSquareX && nSquareY == nDestSquareY) {
            break;
        }
    }
    if (bEntered) {
        ptPath->dwFlags |= PATH_MOVED_MASK;
    }
    // Reached only when nothing blocked the walk. After the last point this leaves none, and
    // PathStepUnit stops the unit.
    if (bPointReached) {
        ++ptPath->nCurrentPoint;
    }
}

/* The stop of a tick: centred on the square, no points, no motion. */
int32_t sPathStopUnit(PATH_STRUCT* ptPath) {
    // Centring reads the square from the current position, so the new position has to be stored
    // before this is called.
    PathCenterOnSquare(ptPath);
    sPathClearMotion(ptPath);
    return 0;
}

/* The re-path check at the start of a tick; false when the unit stops. */
bool sPathStepRepath(UNIT_STRUCT* hUnit, PATH_STRUCT* ptPath) {
    // Being at the goal with no points left counts as success here, so no new search is made; the
    // caller then finds no points and stops the unit.
    bool bAtGoal = PathSquareX(ptPath) == ptPath->tGoalCoord.wX && PathSquareY(ptPath) == ptPath->tGoalCoord.wY;
    UNIT_STRUCT* hTarget = ptPath->hTarget;
    if (!hTarget) {
        if (sPointsLeft(ptPath) || bAtGoal) {
            return true;
        }
        return PathFindPathWithFallback(hUnit, 0) != 0;
    }
    // Close enough to the target unit: false makes the caller stop, even if points are left.
    if (PATH_PART(UnitGetDistanceToUnit)(hTarget, hUnit) <= ptPath->bStopDistance) {
        return false;
    }
    int32_t nLedX = 0;
    int32_t nLedY = 0;
    sPathGetLedTarget(ptPath, hTarget, &nLedX, &nLedY);
    // Tested before the points left, so a path still under way is replaced when its target has
    // strayed. With 100 stored, a target at 105 keeps the path and one at 106 starts a search.
    // Targets that are neither player nor monster skip this test.
    if ((hTarget->eType == UNIT_PLAYER || hTarget->eType == UNIT_MONSTER) &&
        (sAbs(nLedX - ptPath->tPrevTargetCoord.wX) > TARGET_DRIFT ||
         sAbs(nLedY - ptPath->tPrevTargetCoord.wY) > TARGET_DRIFT)) {
        return PathFindPathWithFallback(hUnit, 1) != 0;
    }
    if (sPointsLeft(ptPath) || bAtGoal) {
        return true;
    }
    return PathFindPathWithFallback(hUnit, 1) != 0;
}

/* The placement shared by the stop, re-path and plain moves: the footprint
 * has moved already; the room, position and motion follow. */
int32_t sPathFinishPlacement(PATH_STRUCT* ptPath, ROOM_STRUCT* hRoomDest, GAMECOORD_STRUCT tDest, const char* szAssert) {
    // The flag has to be set before the position is stored, because sPathStepSetPosition changes
    // rooms only when it is present.
    if (hRoomDest != ptPath->hRoom) {
        ptPath->dwFlags |= PATH_OUTSIDE_ROOM_MASK;
    }
    sPathStepSetPosition(ptPath, hRoomDest, GAMESQUARE_TO_CENTER(tDest.wX), GAMESQUARE_TO_CENTER(tDest.wY));
    // With a text the zero coordinate is accepted as a destination; without one, as from
    // PathTryPlaceUnit, the destination must lie in a room.
    if (szAssert) {
        TOVIK_ASSERT_TEXT(PathCoordIsZero(tDest) || DungeonFindRoomGame(hRoomDest, tDest.wX, tDest.wY), szAssert);
    } else {
        TOVIK_ASSERT_TEXT(DungeonFindRoomGame(hRoomDest, tDest.wX, tDest.wY), "DungeonFindRoomGame( hRoomDest, nX, nY )");
    }
    sPathCenterOnSquare(ptPath, nullptr);
    sPathClearMotion(ptPath);
    return 1;
}

constexpr const char* PLACE_ASSERT =
    "COORD_TEST_EQUAL(tDest, sgctZeroGameCoord) || DungeonFindRoomGame( hRoomDest, tDest.wX, tDest.wY )";

enum PATH_PLACE_KIND { PATH_PLACE_TESTED, PATH_PLACE_UNTESTED };

// Moves the footprint without letting collision refuse the move, then finishes the placement. A
// zero destination only clears the footprint from the old square. eKind makes a difference for
// missiles alone.
int32_t sPathPlaceUnit(PATH_STRUCT* ptPath, ROOM_STRUCT* hRoomDest, GAMECOORD_STRUCT tDest, PATH_PLACE_KIND eKind) {
    TOVIK_ASSERT(ptPath);
    int32_t nX = PathSquareX(ptPath);
    int32_t nY = PathSquareY(ptPath);
    uint16_t wType = static_cast<uint16_t>(ptPath->dwCollisionType);
    bool bZero = PathCoordIsZero(tDest);
    if (ptPath->hUnit && ptPath->hUnit->eType == UNIT_MISSILE) {
        if (bZero) {
            CollisionClearSizeMask(ptPath->hRoom, nX, nY, ptPath->nUnitSize, wType);
            ptPath->wCollisionCache = 0;
        } else if (eKind == PATH_PLACE_TESTED) {
            // Compares with the old square, so it has to come before the placement is finished.
            if (nX != tDest.wX || nY != tDest.wY) {
                ptPath->dwFlags |= PATH_MOVED_MASK;
            } else {
                ptPath->dwFlags &= ~PATH_MOVED_MASK;
            }
            // What the missile meets is only recorded; the placement goes on whatever the result.
            ptPath->wCollisionCache = CollisionMoveSizeTest(ptPath->hRoom, nX, nY, hRoomDest, tDest.wX, tDest.wY,
                                                            ptPath->nUnitSize, wType,
                                                            static_cast<uint16_t>(ptPath->dwCollisionMask));
            // The jump is reported as a walk of one square, in the same fields that sPathStepTrace
            // fills.
            ptPath->nSteps = 1;
            ptPath->tSavedSteps[0] = tDest;
        } else {
            CollisionMoveSize(ptPath->hRoom, nX, nY, hRoomDest, tDest.wX, tDest.wY, ptPath->nUnitSize, wType);
        }
    } else if (bZero) {
        CollisionClearPatternMask(ptPath->hRoom, nX, nY, ptPath->nCollisionPattern, wType);
    } else {
        CollisionMovePattern(ptPath->hRoom, nX, nY, hRoomDest, tDest.wX, tDest.wY, ptPath->nCollisionPattern, wType);
    }
    return sPathFinishPlacement(ptPath, hRoomDest, tDest, PLACE_ASSERT);
}

}  // namespace

// Skips points the unit already stands on and aims vector, step velocity and, if asked, facing at
// the next one. Returns 1 when the last point is reached or the next step would land in the
// point's square, else 0. It needs nVelocity to be set beforehand.
int32_t sPathStepAdvance(PATH_STRUCT* ptPath, int32_t bFaceIfSameSquare, int32_t bFaceAlways) {
    if (ptPath->nCurrentPoint < 0 || !sPointsLeft(ptPath)) {
        return 0;
    }
    for (;;) {
        const GAMECOORD_STRUCT& tPoint = ptPath->tPoints[ptPath->nCurrentPoint];
        // Only the exact centre counts as reached, which is why sPathStepTrace snaps its move to
        // the centre.
        if (ptPath->tGameCoord.dwX != GAMESQUARE_TO_CENTER(tPoint.wX) ||
            ptPath->tGameCoord.dwY != GAMESQUARE_TO_CENTER(tPoint.wY)) {
            break;
        }
        // Velocity is zeroed as well, so a later PathStepUnit call returns early even if the path
        // is still flagged active. Leaving here also keeps the index below nNumPoints in the loop.
        if (ptPath->nCurrentPoint == ptPath->nNumPoints - 1) {
            ptPath->nVectorX = 0;
            ptPath->nVectorY = 0;
            ptPath->nStepVelocityX = 0;
            ptPath->nStepVelocityY = 0;
            ptPath->nVelocity = 0;
            ptPath->nCurrentPoint = ptPath->nNumPoints;
            return 1;
        }
        ++ptPath->nCurrentPoint;
    }
    const GAMECOORD_STRUCT& tPoint = ptPath->tPoints[ptPath->nCurrentPoint];
    int32_t nVectorX = 0;
    int32_t nVectorY = 0;
    int32_t nDir = sPathGetVector(ptPath->tGameCoord.dwX, ptPath->tGameCoord.dwY, GAMESQUARE_TO_CENTER(tPoint.wX),
                                  GAMESQUARE_TO_CENTER(tPoint.wY), &nVectorX, &nVectorY);
    ptPath->nVectorX = nVectorX;
    ptPath->nVectorY = nVectorY;
    if (ptPath->dwFlags & PATH_REVERSED_MASK) {
        // Turns the facing by half of the 64 directions, so the unit moves backwards: 10 becomes
        // (10 - 32) & 63 = 42. The vector is not turned.
        nDir = (nDir - 32) & 63;
    }
    ptPath->nStepVelocityX = static_cast<int32_t>((static_cast<int64_t>(ptPath->nVelocity) * nVectorX) >> 8);
    ptPath->nStepVelocityY = static_cast<int32_t>((static_cast<int64_t>(ptPath->nVelocity) * nVectorY) >> 8);
    // Adding a negative velocity as unsigned wraps round to the right smaller position.
    uint32_t dwNextX = ptPath->tGameCoord.dwX + static_cast<uint32_t>(ptPath->nStepVelocityX);
    uint32_t dwNextY = ptPath->tGameCoord.dwY + static_cast<uint32_t>(ptPath->nStepVelocityY);
    int32_t bSameSquare =
        FRACTIONAL_TO_GAMESQUARE(dwNextX) == tPoint.wX && FRACTIONAL_TO_GAMESQUARE(dwNextY) == tPoint.wY ? 1 : 0;
    if (bFaceAlways || (bFaceIfSameSquare && bSameSquare)) {
        sPathSetTargetDirection(ptPath, nDir);
    }
    return bSameSquare;
}

extern "C" {

// Returns 1 while points are left to walk and 0 when the unit has no path or has stopped.
int32_t PathStepUnit(UNIT_STRUCT* hUnit, int32_t nSpeed) {
    PATH_STRUCT* ptPath = PathOfUnit(hUnit);
    if (!ptPath) {
        return 0;
    }
    // Cleared before the early returns, so that after a tick without movement PathTestMoved does
    // not report an older one.
    ptPath->dwFlags &= ~PATH_MOVED_MASK;
    bool bMissile = sIsMissilePath(ptPath);
    if (bMissile) {
        ptPath->wCollisionCache = 0;
    }
    if (!(ptPath->dwFlags & PATH_ACTIVE_MASK) || ptPath->nNumPoints <= 0 || ptPath->nVelocity == 0) {
        sPathCenterOnSquare(ptPath, nullptr);
        sPathClearMotion(ptPath);
        return 0;
    }

    // Missiles do not search for a path. A detour that has used up its points is not searched
    // again either; it goes on to the stop below.
    bool bSkipRepath = bMissile || ((ptPath->eType == PATH_TYPE_DETOUR_POS || ptPath->eType == PATH_TYPE_DETOUR_NEG) &&
                                    !sPointsLeft(ptPath));
    if (!bSkipRepath && !sPathStepRepath(hUnit, ptPath)) {
        return sPathStopUnit(ptPath);
    }

    if (!sPointsLeft(ptPath)) {
        return sPathStopUnit(ptPath);
    }
    int32_t nEffectiveSpeed = nSpeed > 0 ? nSpeed : DEFAULT_SPEED;
    // The tick count rises only while there is acceleration. With velocity 100, acceleration 15
    // and maximum 120, the fifth tick gives 115 and the tenth 130, cut to 120, where acceleration
    // ends. Slowing down stops at 0, which makes the step velocity 0 and stops the unit below.
    if (ptPath->nAcceleration != 0 && ++ptPath->nAccelerationTicks >= ACCELERATION_TICKS) {
        ptPath->nVelocity += ptPath->nAcceleration;
        if (ptPath->nVelocity > ptPath->nMaxVelocity) {
            ptPath->nVelocity = ptPath->nMaxVelocity;
            ptPath->nAcceleration = 0;
        } else if (ptPath->nVelocity < 0) {
            ptPath->nVelocity = 0;
        }
        ptPath->nAccelerationTicks = 0;
    }

    /* In 64 bits: host velocities and speeds may not fit a 32-bit product. */
    int64_t nV = (static_cast<int64_t>(ptPath->nVelocity) * nEffectiveSpeed) >> 6;
    // Overwrites what sPathStepAdvance stored, since that value leaves out nSpeed.
    ptPath->nStepVelocityX = static_cast<int32_t>((ptPath->nVectorX * nV) >> 12);
    ptPath->nStepVelocityY = static_cast<int32_t>((ptPath->nVectorY * nV) >> 12);
    if (ptPath->nStepVelocityX == 0 && ptPath->nStepVelocityY == 0) {
        return sPathStopUnit(ptPath);
    }
    uint32_t dwX = 0;
    uint32_t dwY = 0;
    sPathStepTrace(ptPath, &dwX, &dwY);
    sPathStepSetPosition(ptPath, nullptr, dwX, dwY);
    // Sets the vector for the next tick; a path of the missile type keeps the one it has.
    if (ptPath->eType != PATH_TYPE_MISSILE && sPointsLeft(ptPath)) {
        sPathStepAdvance(ptPath, 1, 1);
    }
    if (sPointsLeft(ptPath)) {
        return 1;
    }
    return sPathStopUnit(ptPath);
}

// A unit without a path counts as arrived. With a target unit, either being within the stop
// distance or standing on the target square is enough.
int32_t PathIsAtTarget(UNIT_STRUCT* hUnit) {
    PATH_STRUCT* ptPath = PathOfUnit(hUnit);
    if (!ptPath) {
        return 1;
    }
    if (ptPath->hTarget && PATH_PART(UnitGetDistanceToUnit)(ptPath->hTarget, hUnit) <= ptPath->bStopDistance) {
        return 1;
    }
    return PathSquareX(ptPath) == ptPath->tTargetCoord.wX && PathSquareY(ptPath) == ptPath->tTargetCoord.wY ? 1 : 0;
}

int32_t PathPlaceUnitStop(PATH_STRUCT* ptPath, UNIT_STRUCT*, ROOM_STRUCT* hRoomDest, uint16_t wX, uint16_t wY) {
    sPathPlaceUnit(ptPath, hRoomDest, GAMECOORD_STRUCT{wX, wY}, PATH_PLACE_TESTED);
    ptPath->nNumPoints = 0;
    return 1;
}

// Places and stops the unit like PathPlaceUnitStop; the counter is set afterwards, on a path that
// has no points left.
int32_t PathPlaceUnitRepath(PATH_STRUCT* ptPath, UNIT_STRUCT*, ROOM_STRUCT* hRoomDest, uint16_t wX, uint16_t wY) {
    sPathPlaceUnit(ptPath, hRoomDest, GAMECOORD_STRUCT{wX, wY}, PATH_PLACE_TESTED);
    ptPath->nRepathCounter = 15;
    return 1;
}

// Unlike the two placements above, a missile moved this way records no collision, no saved step
// and no change of the moved flag.
int32_t PathMoveUnitToSquare(PATH_STRUCT* ptPath, UNIT_STRUCT*, ROOM_STRUCT* hRoomDest, uint16_t wX, uint16_t wY) {
    return sPathPlaceUnit(ptPath, hRoomDest, GAMECOORD_STRUCT{wX, wY}, PATH_PLACE_UNTESTED);
}

// The one placement here that can refuse: if collision finds something it returns 0 before the
// position, room or motion of the path has changed.
int32_t PathTryPlaceUnit(PATH_STRUCT* ptPath, UNIT_STRUCT*, ROOM_STRUCT* hRoomDest, int32_t nX, int32_t nY) {
    TOVIK_ASSERT(ptPath);
    UNIT_STRUCT* hUnit = ptPath->hUnit;
    TOVIK_WARN_TEXT(hUnit && (hUnit->eType == UNIT_PLAYER || hUnit->eType == UNIT_MONSTER),
                    "UnitGetType(hUnit) == UNIT_PLAYER || UnitGetType(hUnit) == UNIT_MONSTER");
    uint16_t wFound = CollisionTryMovePatternRooms(ptPath->hRoom, PathSquareX(ptPath), PathSquareY(ptPath), hRoomDest,
                                                   nX, nY, ptPath->nCollisionPattern,
                                                   static_cast<uint16_t>(ptPath->dwCollisionType),
                                                   static_cast<uint16_t>(ptPath->dwCollisionMask));
    if (wFound != 0) {
        return 0;
    }
    return sPathFinishPlacement(ptPath, hRoomDest, PathMakeCoord(nX, nY), nullptr);
}

void PathCenterOnSquare(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    sPathCenterOnSquare(ptPath, nullptr);
}

uint32_t PathTestMoved(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    // Gives the flag bit itself, so compare the result with 0 and not with 1.
    return ptPath->dwFlags & PATH_MOVED_MASK;
}

void PathMoveRiderWithHorse(UNIT_STRUCT* hRiderUnit, UNIT_STRUCT* hHorseUnit) {
    TOVIK_ASSERT(hRiderUnit);
    TOVIK_ASSERT(hHorseUnit);
    PATH_STRUCT* ptRider = PathOfUnit(hRiderUnit);
    PATH_STRUCT* ptHorse = PathOfUnit(hHorseUnit);
    TOVIK_ASSERT(ptRider);
    TOVIK_ASSERT(ptHorse);
    // Has to be decided before the position is stored, as both would be on the same square
    // afterwards.
    if (PathSquareX(ptRider) != PathSquareX(ptHorse) || PathSquareY(ptRider) != PathSquareY(ptHorse)) {
        ptRider->dwFlags |= PATH_MOVED_MASK;
    } else {
        ptRider->dwFlags &= ~PATH_MOVED_MASK;
    }
    // The rider takes the horse's exact position, not the square's centre, and no footprint is
    // moved here. The horse's room is only the hint, used when the square is not found from the
    // rider's own room.
    sPathStepSetPosition(ptRider, ptHorse->hRoom, ptHorse->tGameCoord.dwX, ptHorse->tGameCoord.dwY);
}

// Takes the unit off the map by writing the zero position directly. Going through
// sPathStepSetPosition would look for a room at square 0,0.
void PathStepLeaveRoom(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    ptPath->tGameCoord.dwX = 0;
    ptPath->tGameCoord.dwY = 0;
    ptPath->nScreenX = 0;
    ptPath->nScreenY = 0;
    ptPath->nNumPoints = 0;
    if (ptPath->hRoom) {
        // Saved ahead of the removal, in the same order as in sPathStepSetPosition. A path without
        // a room is not flagged as changed.
        ptPath->hPrevRoom = ptPath->hRoom;
        PATH_PART(UnitRemoveFromRoom)(ptPath->hUnit);
        ptPath->dwFlags |= PATH_ROOM_CHANGED_MASK;
    }
}

}  // extern "C"
