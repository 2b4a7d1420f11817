/*
 * Wall following, the fallback of the toward search: a straight line of
 * squares from the start to the target, and at each obstacle on it two
 * walkers that go round it in opposite senses, one step each in turn,
 * until one of them comes back onto the line beyond the obstacle. Its loop
 * replaces the blocked part of the line. When neither comes back, the line
 * is cut. The line is then reduced to its turning points.
 *
 * All working memory (the line, the two walkers) lives in the function's
 * own frame.
 */
#include <stdint.h>
#include <string.h>

#include "COLLISN/Collision.h"
#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "PATH\\WallFollow";

/* The line holds at most MAXPATHLEN - 1 squares: the length is capped so
 * that neither the line nor a splice into it can grow past that. */
constexpr int32_t WALL_LINE_MAX = MAXPATHLEN - 1;
constexpr int32_t WALL_WALKER_SQUARES = 200;
constexpr int32_t WALL_TARGET_UNIT_LENGTH = 40;
constexpr int32_t WALL_MIN_LINE = 3;
constexpr int32_t WALL_TRIES = 4;

/* The wall follower counts its directions clockwise from -y: 0 (0, -1),
 * 1 (1, -1), 2 (1, 0), ..., 7 (-1, -1); 8 to 15 repeat them. */
constexpr int32_t sgnWallDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t sgnWallDirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

/* Line directions by the dominant axis and its sign. */
enum WALL_LINE_DIR { WALL_LINE_UP = 0, WALL_LINE_RIGHT = 1, WALL_LINE_DOWN = 2, WALL_LINE_LEFT = 3 };

/* The two walkers' turns: after a move, and when the way is blocked. The
 * two after-a-move columns are not mirrors of each other (the first goes
 * back 3 from a diagonal, the second on 1); they are kept as they are. */
struct WALL_TABLE_STRUCT {
    int32_t nFirstTurn;
    int8_t anAfterMove[16];
    int8_t anWhenBlocked[16];
};
constexpr WALL_TABLE_STRUCT sgtWallWalkers[2] = {
    {1, {6, 6, 0, 0, 2, 2, 4, 4, 6, 6, 0, 0, 2, 2, 4, 4}, {2, 2, 4, 4, 6, 6, 0, 0, 2, 2, 4, 4, 6, 6, 0, 0}},
    {7, {2, 2, 4, 4, 6, 6, 0, 0, 2, 2, 4, 4, 6, 6, 0, 0}, {6, 0, 0, 2, 2, 4, 4, 6, 6, 0, 0, 2, 2, 4, 4, 6}},
};

struct WALL_WALKER_STRUCT {
    const WALL_TABLE_STRUCT* ptTable;
    int32_t nDir;
    int32_t nLoopLen;
    GAMECOORD_STRUCT tCurrent;
    int32_t nMeeting; /* the other walker's loop length when this one met it; 0 for none */
    bool bDone;
    GAMECOORD_STRUCT atSquares[WALL_WALKER_SQUARES];
};

struct WALL_LINE_STRUCT {
    GAMECOORD_STRUCT atSquares[WALL_LINE_MAX];
    int32_t nCount;
};

int32_t sAbs(int32_t nValue) { return nValue < 0 ? -nValue : nValue; }

bool sWallBlocked(const PATHINFO_STRUCT* ptPathInfo, int32_t nX, int32_t nY) {
    return CollisionTestPattern(ptPathInfo->hRoomStart, nX, nY, ptPathInfo->nCollisionPattern,
                                static_cast<uint16_t>(ptPathInfo->dwCollisionMask)) != 0;
}

/* The wall-follower direction of a one-square step. */
int32_t sWallDirOfDelta(int32_t nDX, int32_t nDY) {
    for (int32_t nDir = 0; nDir < 8; ++nDir) {
        if (sgnWallDirX[nDir] == nDX && sgnWallDirY[nDir] == nDY) {
            return nDir;
        }
    }
    return 0;
}

/* How far N lies beyond F along the line's direction. */
int32_t sWallProgress(int32_t eLineDir, GAMECOORD_STRUCT tFree, GAMECOORD_STRUCT tNext) {
    switch (eLineDir) {
        case WALL_LINE_UP: return tFree.wY - tNext.wY;
        case WALL_LINE_RIGHT: return tNext.wX - tFree.wX;
        case WALL_LINE_DOWN: return tNext.wY - tFree.wY;
        default: return tFree.wX - tNext.wX;
    }
}

int64_t sSquaredDistance(GAMECOORD_STRUCT tA, GAMECOORD_STRUCT tB) {
    int64_t nDX = static_cast<int64_t>(tA.wX) - tB.wX;
    int64_t nDY = static_cast<int64_t>(tA.wY) - tB.wY;
    return nDX * nDX + nDY * nDY;
}

/* Replaces line squares nFrom .. nTo - 1 by the walker's squares. */
void sWallSplice(WALL_LINE_STRUCT* ptLine, int32_t nFrom, int32_t nTo, const WALL_WALKER_STRUCT* ptWalker) {
    int32_t nTail = ptLine->nCount - nTo;
    int32_t nNewCount = nFrom + ptWalker->nLoopLen + nTail;
    TOVIK_ASSERT(nNewCount <= WALL_LINE_MAX);
    memmove(&ptLine->atSquares[nFrom + ptWalker->nLoopLen], &ptLine->atSquares[nTo],
            static_cast<size_t>(nTail) * sizeof(GAMECOORD_STRUCT));
    memcpy(&ptLine->atSquares[nFrom], ptWalker->atSquares,
           static_cast<size_t>(ptWalker->nLoopLen) * sizeof(GAMECOORD_STRUCT));
    ptLine->nCount = nNewCount;
}

enum WALL_STEP_RESULT { WALL_STEP_ON, WALL_STEP_REJOINED, WALL_STEP_MET };

/* One step of walker W round the obstacle at line index nIndex. */
WALL_STEP_RESULT sWallStep(const PATHINFO_STRUCT* ptPathInfo, WALL_LINE_STRUCT* ptLine, WALL_WALKER_STRUCT* ptWalker,
                           const WALL_WALKER_STRUCT* ptOther, GAMECOORD_STRUCT tFree, int32_t nIndex,
                           int32_t nMaxLength, int32_t eLineDir) {
    GAMECOORD_STRUCT tNext{};
    bool bFree = false;
    for (int32_t nTry = 0; nTry < WALL_TRIES; ++nTry) {
        if (nTry > 0) {
            ptWalker->nDir = ptWalker->ptTable->anWhenBlocked[ptWalker->nDir];
        }
        int32_t nDir = ptWalker->nDir & 7;
        int32_t nX = ptWalker->tCurrent.wX + sgnWallDirX[nDir];
        int32_t nY = ptWalker->tCurrent.wY + sgnWallDirY[nDir];
        if (!sWallBlocked(ptPathInfo, nX, nY)) {
            tNext = PathMakeCoord(nX, nY);
            bFree = true;
            break;
        }
    }
    if (!bFree) {
        ptWalker->bDone = true;
        return WALL_STEP_ON;
    }

    if (ptWalker->nLoopLen > 0) {
        int32_t nProgress = sWallProgress(eLineDir, tFree, tNext);
        int32_t nRejoin = nIndex + nProgress - 1;
        if (nProgress > 0 && nRejoin < ptLine->nCount && PathCoordEqual(ptLine->atSquares[nRejoin], tNext)) {
            TOVIK_ASSERT_TEXT(ptWalker->nLoopLen < nMaxLength, "ptCurrPath->nLoopLen < nMaxLength");
            ptWalker->atSquares[ptWalker->nLoopLen++] = tNext;
            sWallSplice(ptLine, nIndex, nRejoin + 1, ptWalker);
            return WALL_STEP_REJOINED;
        }
    }

    /* The meeting index is taken only once the other walker has moved
     * more than once, so the square before last it compares exists. */
    if (ptOther->nLoopLen > 1) {
        if (ptWalker->nMeeting != 0) {
            if (PathCoordEqual(tNext, ptOther->atSquares[ptWalker->nMeeting - 2])) {
                return WALL_STEP_MET;
            }
            ptWalker->nMeeting = 0;
        }
        if (PathCoordEqual(tNext, ptOther->tCurrent)) {
            ptWalker->nMeeting = ptOther->nLoopLen;
        }
    }

    ptWalker->atSquares[ptWalker->nLoopLen++] = tNext;
    ptWalker->tCurrent = tNext;
    ptWalker->nDir = ptWalker->ptTable->anAfterMove[ptWalker->nDir];
    /* At or above the budget, which is 0 or below on a long line, and never
     * past the walker's squares. */
    if (ptWalker->nLoopLen >= (nMaxLength - ptLine->nCount) - 1 || ptWalker->nLoopLen >= WALL_WALKER_SQUARES) {
        ptWalker->bDone = true;
    }
    return WALL_STEP_ON;
}

/* The obstacle at line index *pnIndex, reached from the free square F:
 * the rejoining walker's loop length with the line spliced and the index
 * beyond the loop, or 0 when the line is to end at the obstacle. */
int32_t sPathWallBypass(const PATHINFO_STRUCT* ptPathInfo, WALL_LINE_STRUCT* ptLine, GAMECOORD_STRUCT tFree,
                        int32_t* pnIndex, int32_t nMaxLength, int32_t eLineDir) {
    const int32_t nIndex = *pnIndex;
    const GAMECOORD_STRUCT tBlocked = ptLine->atSquares[nIndex];
    const int32_t nDir0 = sWallDirOfDelta(tBlocked.wX - tFree.wX, tBlocked.wY - tFree.wY);
    WALL_WALKER_STRUCT atWalkers[2];
    for (int32_t ii = 0; ii < 2; ++ii) {
        atWalkers[ii].ptTable = &sgtWallWalkers[ii];
        atWalkers[ii].nDir = nDir0 + sgtWallWalkers[ii].nFirstTurn;
        atWalkers[ii].nLoopLen = 0;
        atWalkers[ii].tCurrent = tFree;
        atWalkers[ii].nMeeting = 0;
        atWalkers[ii].bDone = false;
    }

    int32_t nCurrent = 0;
    for (;;) {
        WALL_WALKER_STRUCT* ptWalker = &atWalkers[nCurrent];
        WALL_STEP_RESULT eResult =
            sWallStep(ptPathInfo, ptLine, ptWalker, &atWalkers[nCurrent ^ 1], tFree, nIndex, nMaxLength, eLineDir);
        if (eResult == WALL_STEP_REJOINED) {
            *pnIndex = nIndex + ptWalker->nLoopLen;
            return ptWalker->nLoopLen;
        }
        if (eResult == WALL_STEP_MET) {
            ptLine->nCount = nIndex;
            return 0;
        }
        if (ptWalker->nMeeting == 0) {
            nCurrent ^= 1;
        }
        /* The cut comes as soon as one walker is done. */
        if (atWalkers[0].bDone || atWalkers[1].bDone) {
            break;
        }
    }

    /* A walker that never moved ends where it started, on F. */
    const GAMECOORD_STRUCT tTarget = ptPathInfo->tTargetCoord;
    const WALL_WALKER_STRUCT& tFirst = atWalkers[0];
    const WALL_WALKER_STRUCT& tSecond = atWalkers[1];
    int64_t nFirst = sSquaredDistance(tFirst.nLoopLen > 0 ? tFirst.tCurrent : tFree, tTarget);
    int64_t nSecond = sSquaredDistance(tSecond.nLoopLen > 0 ? tSecond.tCurrent : tFree, tTarget);
    const WALL_WALKER_STRUCT* ptNearer = nFirst < nSecond ? &tFirst : &tSecond;
    if (sSquaredDistance(ptPathInfo->tStartCoord, tTarget) < (nFirst < nSecond ? nFirst : nSecond)) {
        return 0;
    }
    ptLine->nCount = nIndex;
    sWallSplice(ptLine, nIndex, nIndex, ptNearer);
    *pnIndex = ptLine->nCount;
    return atWalkers[nCurrent].nLoopLen;
}

}  // namespace

int32_t sPathWallTurningPoints(GAMECOORD_STRUCT* ptOut, const GAMECOORD_STRUCT* ptLine, GAMECOORD_STRUCT tStart,
                               int32_t nCount) {
    if (nCount <= 0) {
        return 0;
    }
    if (nCount == 1) {
        ptOut[0] = ptLine[0];
        return 1;
    }
    int32_t nWritten = 0;
    int32_t nPrevX = ptLine[0].wX - tStart.wX;
    int32_t nPrevY = ptLine[0].wY - tStart.wY;
    int32_t nRun = 0;
    for (int32_t jj = 0; jj < nCount - 1; ++jj) {
        int32_t nDX = ptLine[jj + 1].wX - ptLine[jj].wX;
        int32_t nDY = ptLine[jj + 1].wY - ptLine[jj].wY;
        if (nDX == nPrevX && nDY == nPrevY) {
            ++nRun;
        } else if (nRun == 0 && nDX != nPrevX && nDY != nPrevY) {
            /* A corner cut: the next step always counts as a change. */
            nRun = 1;
            nDX = -2;
        } else {
            ptOut[nWritten++] = ptLine[jj];
            nRun = 0;
        }
        nPrevX = nDX;
        nPrevY = nDY;
    }
    ptOut[nWritten++] = ptLine[nCount - 1];
    return nWritten;
}

int32_t PathWallFollow(PATHINFO_STRUCT* ptPathInfo) {
    PATH_STRUCT* ptPath = ptPathInfo->ptPath;
    TOVIK_ASSERT_TEXT(ptPath->hUnit && (ptPath->hUnit->eType == UNIT_PLAYER || ptPath->hUnit->eType == UNIT_MONSTER),
                      "(UnitGetType(ptPathInfo->ptPath->hUnit) == UNIT_PLAYER) || "
                      "(UnitGetType(ptPathInfo->ptPath->hUnit) == UNIT_MONSTER)");
    int32_t nLength = ptPathInfo->nDistMax;
    if (ptPath->hTarget && nLength < WALL_TARGET_UNIT_LENGTH) {
        nLength = WALL_TARGET_UNIT_LENGTH;
    }
    if (nLength > WALL_LINE_MAX + 1) {
        nLength = WALL_LINE_MAX + 1;
    }

    const GAMECOORD_STRUCT tStart = ptPathInfo->tStartCoord;
    const int32_t nDX = ptPathInfo->tTargetCoord.wX - tStart.wX;
    const int32_t nDY = ptPathInfo->tTargetCoord.wY - tStart.wY;
    const int32_t nSX = nDX < 0 ? -1 : 1;
    const int32_t nSY = nDY < 0 ? -1 : 1;
    const bool bYMajor = sAbs(nDX) < sAbs(nDY);
    const int32_t nMajor = bYMajor ? sAbs(nDY) : sAbs(nDX);
    const int32_t nMinor = bYMajor ? sAbs(nDX) : sAbs(nDY);
    if (nMajor > nLength - 1) {
        return 0;
    }
    WALL_LINE_STRUCT tLine;
    tLine.nCount = 0;
    int32_t nX = tStart.wX;
    int32_t nY = tStart.wY;
    int32_t nErr = 0;
    for (int32_t ii = 0; ii < nMajor; ++ii) {
        nErr += nMinor;
        bool bMinorStep = nErr >= nMajor;
        if (bMinorStep) {
            nErr -= nMajor;
        }
        if (bYMajor) {
            nY += nSY;
            nX += bMinorStep ? nSX : 0;
        } else {
            nX += nSX;
            nY += bMinorStep ? nSY : 0;
        }
        tLine.atSquares[tLine.nCount++] = PathMakeCoord(nX, nY);
    }
    if (tLine.nCount < WALL_MIN_LINE) {
        return 0;
    }
    const int32_t eLineDir = bYMajor ? (nSY < 0 ? WALL_LINE_UP : WALL_LINE_DOWN) : (nSX > 0 ? WALL_LINE_RIGHT : WALL_LINE_LEFT);

    /* After a splice the square beyond the loop is tested like any other:
     * no path leads through a blocked square. */
    GAMECOORD_STRUCT tFree = tStart;
    int32_t nIndex = 0;
    while (nIndex < tLine.nCount) {
        const GAMECOORD_STRUCT tSquare = tLine.atSquares[nIndex];
        if (!sWallBlocked(ptPathInfo, tSquare.wX, tSquare.wY)) {
            tFree = tSquare;
            ++nIndex;
            continue;
        }
        const int32_t nObstacle = nIndex;
        if (sPathWallBypass(ptPathInfo, &tLine, tFree, &nIndex, nLength - nIndex, eLineDir) == 0) {
            tLine.nCount = nObstacle;
            break;
        }
        if (nIndex > 0) {
            tFree = tLine.atSquares[nIndex - 1];
        }
    }
    if (tLine.nCount == 0) {
        return 0;
    }
    return ptPath->nNumPoints = sPathWallTurningPoints(ptPath->tPoints, tLine.atSquares, tStart, tLine.nCount);
}
