/*
 * The path types that search no graph: a straight trace that stops at the
 * first obstacle, a greedy walk toward the target among three compass
 * directions, the detour walks of a fixed side, the knockbacks, and the
 * three missile layouts the finder runs itself.
 *
 * Every writer here stops at MAXPATHLEN - 1 points: a walk ends when the
 * points are full, and no walk writes the square it wrote last a second
 * time in a row.
 */
#include <stdint.h>

#include "COLLISN/Collision.h"
#include "DUNGEON/Dungeon.h"
#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "PATH/PathParts.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"
#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "PATH\\PathToward";

constexpr int32_t PATH_MAX_POINTS = MAXPATHLEN - 1;
constexpr int32_t PATH_MAX_MISSILE_RANGE = 100;
/* A* runs behind the toward walk only within 18 squares in a straight line. */
constexpr int32_t TOWARD_ASTAR_RANGE_SQUARED = 324;
constexpr int32_t TWO_LEGS_AWAY = -4;
constexpr int32_t TWO_LEGS_SIDE = 2;
constexpr int32_t MISSILE_LEG_LENGTH = 2;
constexpr int32_t CURVE_ANGLE_STEP = 16;
constexpr int32_t CURVE_RADIUS_STEP = 9600;

/* Turns of a random missile leg relative to the target direction: -1, 0,
 * +1 repeated, then -1 and +1 (11 chances in 32 each for a turn, 10 for
 * straight on). */
constexpr int8_t sgnMissileTurns[32] = {
    -1, 0, 1, -1, 0, 1, -1, 0, 1, -1, 0, 1, -1, 0, 1, -1,
    0,  1, -1, 0, 1, -1, 0, 1, -1, 0, 1, -1, 0, 1, -1, 1,
};

int32_t sAbs(int32_t nValue) { return nValue < 0 ? -nValue : nValue; }

int32_t sSign(int32_t nValue) { return nValue < 0 ? -1 : 1; }

bool sIsWalker(const PATH_STRUCT* ptPath) {
    return ptPath->hUnit && (ptPath->hUnit->eType == UNIT_PLAYER || ptPath->hUnit->eType == UNIT_MONSTER);
}

/* The traces test through the path's room with the path's footprint. */
bool sTraceBlocked(const PATH_STRUCT* ptPath, int32_t nX, int32_t nY) {
    return CollisionTestPattern(ptPath->hRoom, nX, nY, ptPath->nCollisionPattern,
                                static_cast<uint16_t>(ptPath->dwCollisionMask)) != 0;
}

/* The walks test through the request's start room. */
bool sWalkFree(const PATHINFO_STRUCT* ptPathInfo, int32_t nX, int32_t nY) {
    return CollisionTestPattern(ptPathInfo->hRoomStart, nX, nY, ptPathInfo->nCollisionPattern,
                                static_cast<uint16_t>(ptPathInfo->dwCollisionMask)) == 0;
}

/* The points being written by a walk, from a first count on. */
struct PATH_WRITER_STRUCT {
    PATH_STRUCT* ptPath;
    int32_t nCount;
};

bool sWriterFull(const PATH_WRITER_STRUCT* ptWriter) { return ptWriter->nCount >= PATH_MAX_POINTS; }

/* Appends a square unless it is the one written last; false when the
 * points are full and it could not be written. */
bool sWriterAdd(PATH_WRITER_STRUCT* ptWriter, int32_t nX, int32_t nY) {
    GAMECOORD_STRUCT tSquare = PathMakeCoord(nX, nY);
    if (ptWriter->nCount > 0 && PathCoordEqual(ptWriter->ptPath->tPoints[ptWriter->nCount - 1], tSquare)) {
        return true;
    }
    if (sWriterFull(ptWriter)) {
        return false;
    }
    ptWriter->ptPath->tPoints[ptWriter->nCount++] = tSquare;
    return true;
}

enum PATH_WALK_END { WALK_END_TARGET, WALK_END_LIMIT, WALK_END_BLOCKED, WALK_END_REVERSAL, WALK_END_FULL };

/* The greedy walk from C toward the target, at most nDistMax steps: the
 * first free of the three compass directions (turned by nBias), stopping
 * on a reversal, at the target, at the step limit, when all three are
 * blocked or when the points are full. The square before each change of
 * direction is written, except the start when bSkipStart; then the end
 * rule: the last square is written when a step was taken, except when the
 * walk reached the target or the limit by a turn (its turning point is
 * then the end). */
void sPathGreedyWalk(PATHINFO_STRUCT* ptPathInfo, PATH_WRITER_STRUCT* ptWriter, int32_t nX, int32_t nY,
                     int32_t nBias, bool bSkipStart) {
    const int32_t nStartX = ptPathInfo->tStartCoord.wX;
    const int32_t nStartY = ptPathInfo->tStartCoord.wY;
    const int32_t nTargetX = ptPathInfo->tTargetCoord.wX;
    const int32_t nTargetY = ptPathInfo->tTargetCoord.wY;
    int32_t nLastDir = PATH_DIR_NULL;
    int32_t nSteps = 0;
    bool bLastWasTurn = false;
    PATH_WALK_END eEnd = WALK_END_LIMIT;
    for (int32_t nStep = 0; nStep < ptPathInfo->nDistMax; ++nStep) {
        if (nX == nTargetX && nY == nTargetY) {
            eEnd = WALK_END_TARGET;
            break;
        }
        int32_t anDirs[3];
        sPathGetCompassDirs(anDirs, nX, nY, nTargetX, nTargetY);
        for (int32_t& nDir : anDirs) {
            nDir = (nDir + nBias) & 7;
        }
        int32_t nDir = PATH_DIR_NULL;
        if (!sPathPickDir(ptPathInfo, anDirs, PathMakeCoord(nX, nY), &nDir)) {
            eEnd = WALK_END_BLOCKED;
            break;
        }
        if (nLastDir != PATH_DIR_NULL && ((nDir - 4) & 7) == nLastDir) {
            eEnd = WALK_END_REVERSAL;
            break;
        }
        bool bTurn = nDir != nLastDir;
        if (bTurn && !(bSkipStart && nX == nStartX && nY == nStartY) && !sWriterAdd(ptWriter, nX, nY)) {
            eEnd = WALK_END_FULL;
            break;
        }
        nX += sgtPathDirOffsets[nDir].nX;
        nY += sgtPathDirOffsets[nDir].nY;
        nLastDir = nDir;
        bLastWasTurn = bTurn;
        ++nSteps;
    }
    if (eEnd == WALK_END_LIMIT && nX == nTargetX && nY == nTargetY) {
        eEnd = WALK_END_TARGET;
    }
    if (nSteps == 0 || eEnd == WALK_END_FULL) {
        return;
    }
    if ((eEnd == WALK_END_TARGET || eEnd == WALK_END_LIMIT) && bLastWasTurn) {
        return;
    }
    sWriterAdd(ptWriter, nX, nY);
}

/* The first point is the target and the first step is prepared toward it:
 * the straight trace reads the step from the path. */
void sPathAimAtFirstPoint(PATH_STRUCT* ptPath, GAMECOORD_STRUCT tTarget) {
    ptPath->nCurrentPoint = 0;
    ptPath->tPoints[0] = tTarget;
    ptPath->nNumPoints = 1;
}

int32_t sPathSetSinglePoint(PATH_STRUCT* ptPath, GAMECOORD_STRUCT tPoint) {
    ptPath->tPoints[0] = tPoint;
    ptPath->nNumPoints = 1;
    return 1;
}

}  // namespace

int32_t sPathLineTrace(PATH_STRUCT* ptPath, GAMECOORD_STRUCT* ptEnd, GAMECOORD_STRUCT tStart) {
    const int32_t nEndX = ptEnd->wX;
    const int32_t nEndY = ptEnd->wY;
    int32_t nX = tStart.wX;
    int32_t nY = tStart.wY;
    const int32_t nDX = nEndX - nX;
    const int32_t nDY = nEndY - nY;
    const int32_t nAX = sAbs(nDX) + 1;
    const int32_t nAY = sAbs(nDY) + 1;
    const int32_t nSX = sSign(nDX);
    const int32_t nSY = sSign(nDY);
    /* Only a square that was tested is ever taken as the last free one. */
    GAMECOORD_STRUCT tLastFree = tStart;
    auto fnBlocked = [&](int32_t nTestX, int32_t nTestY) {
        if (sTraceBlocked(ptPath, nTestX, nTestY)) {
            *ptEnd = tLastFree;
            return true;
        }
        tLastFree = PathMakeCoord(nTestX, nTestY);
        return false;
    };
    /* Tested before each step, so a trace from a square to itself has
     * reached its end at once. A minor step that brings the error to 0
     * leaves its square untested (on the last step that square is one past
     * the end on the minor axis). */
    if (nAX > nAY) {
        int32_t nErr = nAY;
        while (nX != nEndX) {
            nX += nSX;
            if (fnBlocked(nX, nY)) {
                return 0;
            }
            nErr += nAY;
            if (nErr >= nAX) {
                nErr -= nAX;
                nY += nSY;
                if (nErr > 0 && fnBlocked(nX, nY)) {
                    return 0;
                }
            }
        }
    } else if (nAY > nAX) {
        int32_t nErr = nAX;
        while (nY != nEndY) {
            nY += nSY;
            if (fnBlocked(nX, nY)) {
                return 0;
            }
            nErr += nAX;
            if (nErr >= nAY) {
                nErr -= nAY;
                nX += nSX;
                if (nErr > 0 && fnBlocked(nX, nY)) {
                    return 0;
                }
            }
        }
    } else {
        while (nX != nEndX) {
            nX += nSX;
            nY += nSY;
            if (fnBlocked(nX, nY)) {
                return 0;
            }
        }
    }
    return 1;
}

int32_t sPathStraightTrace(PATH_STRUCT* ptPath, GAMECOORD_STRUCT* ptGameCoord) {
    TOVIK_ASSERT_TEXT(sIsWalker(ptPath),
                      "(UnitGetType(ptPath->hUnit) == UNIT_PLAYER) || (UnitGetType(ptPath->hUnit) == UNIT_MONSTER)");
    TOVIK_ASSERT_TEXT(ptPath->eType != PATH_TYPE_MISSILE, "ptPath->eType != PATH_TYPE_MISSILE");
    TOVIK_ASSERT_TEXT(ptGameCoord->wX != 0, "ptGameCoord->wX != 0");
    TOVIK_ASSERT_TEXT(ptGameCoord->wY != 0, "ptGameCoord->wY != 0");
    GAMECOORD_STRUCT tCurrent = PathMakeCoord(PathSquareX(ptPath), PathSquareY(ptPath));
    if (ptPath->nVelocity == 0) {
        *ptGameCoord = tCurrent;
        return 0;
    }
    sPathStepAdvance(ptPath, 1, 1);
    if (ptPath->nVelocity == 0) {
        *ptGameCoord = tCurrent;
        return 0;
    }
    return sPathLineTrace(ptPath, ptGameCoord, tCurrent);
}

int32_t sPathPickDir(PATHINFO_STRUCT* ptPathInfo, const int32_t pnTestDir[3], GAMECOORD_STRUCT tSquare,
                     int32_t* pnDir) {
    TOVIK_ASSERT_TEXT(sIsWalker(ptPathInfo->ptPath), "(UnitGetType(ptPathInfo->ptPath->hUnit) == UNIT_PLAYER) || "
                                                     "(UnitGetType(ptPathInfo->ptPath->hUnit) == UNIT_MONSTER)");
    for (int32_t ii = 0; ii < 3; ++ii) {
        if (ii == 2) {
            TOVIK_ASSERT_TEXT(pnTestDir[2] != PATH_DIR_NULL, "pnTestDir[2] != PATH_DIR_NULL");
        }
        int32_t nDir = pnTestDir[ii];
        if (sWalkFree(ptPathInfo, tSquare.wX + sgtPathDirOffsets[nDir].nX, tSquare.wY + sgtPathDirOffsets[nDir].nY)) {
            *pnDir = nDir;
            return 1;
        }
    }
    return 0;
}

int32_t sPathDetourWalk(PATHINFO_STRUCT* ptPathInfo) {
    PATH_STRUCT* ptPath = ptPathInfo->ptPath;
    int32_t nCount = ptPath->nNumPoints;
    PATH_WRITER_STRUCT tWriter{ptPath, nCount < 0 ? 0 : nCount};
    sPathGreedyWalk(ptPathInfo, &tWriter, ptPathInfo->tStartCoord.wX, ptPathInfo->tStartCoord.wY, ptPath->nSideBias,
                    false);
    return tWriter.nCount;
}

int32_t PathToward(PATHINFO_STRUCT* ptPathInfo) {
    PATH_STRUCT* ptPath = ptPathInfo->ptPath;
    ptPath->nCurrentPoint = 0;
    ptPath->nNumPoints = 0;
    if (ptPath->nSideBias != 0) {
        return ptPath->nNumPoints = sPathDetourWalk(ptPathInfo);
    }
    const GAMECOORD_STRUCT tStart = ptPathInfo->tStartCoord;
    const GAMECOORD_STRUCT tTarget = ptPathInfo->tTargetCoord;
    GAMECOORD_STRUCT tEnd = tTarget;
    sPathAimAtFirstPoint(ptPath, tTarget);
    if (sPathStraightTrace(ptPath, &tEnd) ||
        sPathGetDistance(tEnd.wX, tEnd.wY, tTarget.wX, tTarget.wY) <= ptPathInfo->bGoalDist) {
        return sPathSetSinglePoint(ptPath, tEnd);
    }
    PATH_WRITER_STRUCT tWriter{ptPath, 0};
    if (!PathCoordEqual(tEnd, tStart)) {
        sWriterAdd(&tWriter, tEnd.wX, tEnd.wY);
    }
    sPathGreedyWalk(ptPathInfo, &tWriter, tEnd.wX, tEnd.wY, 0, true);
    return ptPath->nNumPoints = tWriter.nCount;
}

int32_t sPathTowardAnyUnit(PATHINFO_STRUCT* ptPathInfo) {
    ptPathInfo->ptPath->nCurrentPoint = 0;
    return PathToward(ptPathInfo);
}

int32_t PathTowardAStar(PATHINFO_STRUCT* ptPathInfo) {
    PATH_STRUCT* ptPath = ptPathInfo->ptPath;
    ptPath->nCurrentPoint = 0;
    ptPath->nNumPoints = 0;
    const GAMECOORD_STRUCT tStart = ptPathInfo->tStartCoord;
    const GAMECOORD_STRUCT tTarget = ptPathInfo->tTargetCoord;
    int32_t nCount = PathToward(ptPathInfo);
    if (nCount != 0) {
        const GAMECOORD_STRUCT& tLast = ptPath->tPoints[nCount - 1];
        if (sPathGetDistance(tLast.wX, tLast.wY, tTarget.wX, tTarget.wY) <= ptPathInfo->bGoalDist) {
            return nCount;
        }
    }
    if (PathGetSquaredDistance(tStart.wX, tStart.wY, tTarget.wX, tTarget.wY) > TOWARD_ASTAR_RANGE_SQUARED) {
        return nCount;
    }
    int32_t nFound = PathAStar(ptPathInfo);
    if (nFound != 0) {
        return ptPath->nNumPoints = nFound;
    }
    /* A* may have written over the walk's points. */
    return nCount != 0 ? PathToward(ptPathInfo) : (ptPath->nNumPoints = 0);
}

int32_t PathTwoLegs(PATHINFO_STRUCT* ptPathInfo) {
    PATH_STRUCT* ptPath = ptPathInfo->ptPath;
    ptPath->nCurrentPoint = 0;
    ptPath->nSideBias = TWO_LEGS_AWAY;
    int32_t nFirst = sPathDetourWalk(ptPathInfo);
    if (nFirst == 0) {
        ptPath->nSideBias = TWO_LEGS_AWAY;
        return 0;
    }
    ptPath->nNumPoints = nFirst;
    ptPath->nSideBias = -TWO_LEGS_SIDE;
    int32_t nSecond = sPathDetourWalk(ptPathInfo);
    if (nSecond == nFirst) {
        ptPath->nSideBias = TWO_LEGS_SIDE;
        nSecond = sPathDetourWalk(ptPathInfo);
    }
    ptPath->nSideBias = TWO_LEGS_AWAY;
    return ptPath->nNumPoints = nSecond;
}

int32_t PathStraight(PATHINFO_STRUCT* ptPathInfo) {
    PATH_STRUCT* ptPath = ptPathInfo->ptPath;
    GAMECOORD_STRUCT tEnd = ptPathInfo->tTargetCoord;
    sPathAimAtFirstPoint(ptPath, tEnd);
    sPathStraightTrace(ptPath, &tEnd);
    if (PathCoordEqual(tEnd, ptPathInfo->tStartCoord)) {
        ptPath->nNumPoints = 0;
        return 0;
    }
    return sPathSetSinglePoint(ptPath, tEnd);
}

int32_t PathKnockbackClient(PATHINFO_STRUCT* ptPathInfo) {
    PATH_STRUCT* ptPath = ptPathInfo->ptPath;
    sPathAimAtFirstPoint(ptPath, ptPathInfo->tTargetCoord);
    sPathStraightTrace(ptPath, &ptPath->tPoints[0]);
    return 1;
}

int32_t PathKnockbackServer(PATHINFO_STRUCT* ptPathInfo) {
    PATH_STRUCT* ptPath = ptPathInfo->ptPath;
    const GAMECOORD_STRUCT tStart = ptPathInfo->tStartCoord;
    ptPath->nCurrentPoint = 0;
    const int32_t nDistance = ptPath->bDist / 2 + 1;
    GAMECOORD_STRUCT tEnd = ptPathInfo->tTargetCoord;
    if (UNIT_STRUCT* hAttacker = ptPath->hTarget) {
        int32_t nDX = tStart.wX - PATH_PART(UnitGetPosX)(hAttacker);
        int32_t nDY = tStart.wY - PATH_PART(UnitGetPosY)(hAttacker);
        int32_t nMax = sAbs(nDX) > sAbs(nDY) ? sAbs(nDX) : sAbs(nDY);
        tEnd = tStart;
        if (nMax != 0) {
            tEnd = PathMakeCoord(tStart.wX + nDistance * nDX / nMax, tStart.wY + nDistance * nDY / nMax);
        }
    }
    ptPath->tPoints[0] = tEnd;
    sPathLineTrace(ptPath, &tEnd, tStart);
    PathSetTargetCoord(ptPath, tEnd.wX, tEnd.wY);
    if (PathCoordEqual(tEnd, tStart)) {
        ptPath->nNumPoints = 0;
        return 0;
    }
    return sPathSetSinglePoint(ptPath, tEnd);
}

int32_t PathMissile(PATH_STRUCT* ptPath) {
    ptPath->nCurrentPoint = 0;
    if (ptPath->hTarget) {
        ptPath->tTargetCoord =
            PathMakeCoord(PATH_PART(UnitGetPosX)(ptPath->hTarget), PATH_PART(UnitGetPosY)(ptPath->hTarget));
    }
    /* A target without a position is no target, before any range test: a
     * unit just taken out of its room stands on (0, 0). */
    if (ptPath->tTargetCoord.wX == 0 || ptPath->tTargetCoord.wY == 0) {
        return 0;
    }
    const int32_t nStartX = PathSquareX(ptPath);
    const int32_t nStartY = PathSquareY(ptPath);
    TOVIK_ASSERT_TEXT(sAbs(nStartX - ptPath->tTargetCoord.wX) < PATH_MAX_MISSILE_RANGE,
                      "ABS( tStart.wX - ptPath->tTargetCoord.wX ) < PATH_MAX_MISSILE_RANGE");
    TOVIK_ASSERT_TEXT(sAbs(nStartY - ptPath->tTargetCoord.wY) < PATH_MAX_MISSILE_RANGE,
                      "ABS( tStart.wY - ptPath->tTargetCoord.wY ) < PATH_MAX_MISSILE_RANGE");
    ptPath->tPoints[0] = ptPath->tTargetCoord;
    ptPath->nNumPoints = 1;
    ptPath->nRepathCounter = 0;
    sPathStepAdvance(ptPath, 1, 1);
    if (!ptPath->hRoom ||
        !DungeonTestRoomGame(ptPath->hRoom, ptPath->tTargetCoord.wX, ptPath->tTargetCoord.wY)) {
        ptPath->dwFlags |= PATH_OUTSIDE_ROOM_MASK;
    }
    return ptPath->nNumPoints;
}

int32_t PathMissileRandom(PATH_STRUCT* ptPath, SEED_STRUCT* hRand) {
    int32_t nLegs = ptPath->bDistMax / 2;
    if (nLegs > PATH_MAX_POINTS - 1) {
        nLegs = PATH_MAX_POINTS - 1;
    }
    int32_t nX = PathSquareX(ptPath);
    int32_t nY = PathSquareY(ptPath);
    const int32_t nDir0 = PathGetCompassDir(nX, nY, ptPath->tTargetCoord.wX, ptPath->tTargetCoord.wY);
    for (int32_t nLeg = 0; nLeg < nLegs; ++nLeg) {
        uint32_t dwTurn = RandomNext(hRand) & 31;
        ptPath->tPoints[nLeg] = PathMakeCoord(nX, nY);
        const PATH_DIR_OFFSET_STRUCT& tOffset = sgtPathDirOffsets[(nDir0 + sgnMissileTurns[dwTurn]) & 7];
        nX += MISSILE_LEG_LENGTH * tOffset.nX;
        nY += MISSILE_LEG_LENGTH * tOffset.nY;
    }
    ptPath->tPoints[nLegs] = PathMakeCoord(nX, nY);
    return ptPath->nNumPoints = nLegs + 1;
}

int32_t PathMissileCurve(PATH_STRUCT* ptPath) {
    const int64_t nBaseX = ptPath->tGameCoord.dwX;
    const int64_t nBaseY = ptPath->tGameCoord.dwY;
    uint32_t dwLastX = FRACTIONAL_TO_GAMESQUARE(ptPath->tGameCoord.dwX);
    uint32_t dwLastY = FRACTIONAL_TO_GAMESQUARE(ptPath->tGameCoord.dwY);
    int32_t nAngle = 0;
    int32_t nRadius = 0;
    int32_t nCount = 0;
    while (nCount < PATH_MAX_POINTS) {
        nAngle += CURVE_ANGLE_STEP;
        nRadius += CURVE_RADIUS_STEP;
        /* Float products truncated toward zero, the same on every build. */
        float fRadius = static_cast<float>(nRadius);
        int32_t nOffsetX = static_cast<int32_t>(TovikCos512(nAngle & 511) * fRadius);
        int32_t nOffsetY = static_cast<int32_t>(TovikSin512(nAngle & 511) * fRadius);
        uint32_t dwX = FRACTIONAL_TO_GAMESQUARE(static_cast<uint32_t>(nBaseX + nOffsetX));
        uint32_t dwY = FRACTIONAL_TO_GAMESQUARE(static_cast<uint32_t>(nBaseY + nOffsetY));
        if (dwX != dwLastX || dwY != dwLastY) {
            ptPath->tPoints[nCount++] = PathMakeCoord(static_cast<int32_t>(dwX), static_cast<int32_t>(dwY));
            dwLastX = dwX;
            dwLastY = dwY;
        }
    }
    return ptPath->nNumPoints = nCount;
}
