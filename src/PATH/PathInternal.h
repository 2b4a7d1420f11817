/*
 * What the path module's files share: the search request, the path-type
 * table, the direction tables and functions every search uses, and the
 * step preparation of the stepping code. C++ only; nothing here is
 * exported.
 */
#ifndef QUORL_PATH_PATHINTERNAL_H
#define QUORL_PATH_PATHINTERNAL_H

#include <stdint.h>

#include "DUNGEON/Dungeon.h"
#include "PATH/Path.h"
#include "PATH/PathParts.h"
#include "RANDOM/Random.h"
#include "UNITS/Units.h"

/* ---- The search request ------------------------------------------------------ */

/* Built by PathFindPath on its stack and handed to the type's function,
 * which returns the number of points it wrote into ptPath's points (0 = no
 * path) and leaves tStartCoord as it was. */
typedef struct PATHINFO_STRUCT {
    GAMECOORD_STRUCT tStartCoord;
    GAMECOORD_STRUCT tTargetCoord; /* after target resolution and goal relocation */
    ROOM_STRUCT* hRoomStart;       /* the path's room */
    ROOM_STRUCT* hRoomTarget;      /* the room of the target square seen from hRoomStart; may be none */
    uint8_t bGoalDist;             /* 0 for a target unit at (0, 0), 2 for objects and items, else 1 */
    int32_t nDistMax;
    uint8_t bIdaDepth;
    int32_t ePathType;
    int32_t nUnitSize;
    int32_t nCollisionPattern;
    uint32_t dwCollisionMask;
    PATH_STRUCT* ptPath;
} PATHINFO_STRUCT;

typedef int32_t (*PATH_FUNCTION)(PATHINFO_STRUCT* ptPathInfo);

/* A row of the path-type table: the search function (none for the missile
 * types, which the finder runs itself), the type's flag word, the detour
 * side bias and the type's name. */
typedef struct PATH_TYPE_STRUCT {
    PATH_FUNCTION pfnPath;
    uint32_t dwFlags;
    int32_t nSideBias;
    const char* szName;
} PATH_TYPE_STRUCT;

extern const PATH_TYPE_STRUCT scpfnPathFunction[NUM_PATH_TYPES];

/* The searches of types 0 and 1. */
int32_t PathIdaStar(PATHINFO_STRUCT* ptPathInfo);
int32_t PathAStar(PATHINFO_STRUCT* ptPathInfo);

/* The searches that walk no graph: toward the target (types 2, 13, and 5
 * and 6 through the detour walk), type 3 (the point index reset first),
 * toward then A* (7), the knockbacks (8 server, 11 client), straight (9),
 * two legs (12) and wall following (15). */
int32_t PathToward(PATHINFO_STRUCT* ptPathInfo);
int32_t sPathTowardAnyUnit(PATHINFO_STRUCT* ptPathInfo);
int32_t PathTowardAStar(PATHINFO_STRUCT* ptPathInfo);
int32_t PathKnockbackServer(PATHINFO_STRUCT* ptPathInfo);
int32_t PathStraight(PATHINFO_STRUCT* ptPathInfo);
int32_t PathKnockbackClient(PATHINFO_STRUCT* ptPathInfo);
int32_t PathTwoLegs(PATHINFO_STRUCT* ptPathInfo);
int32_t PathWallFollow(PATHINFO_STRUCT* ptPathInfo);

/* The missile layouts, which the finder runs itself: one point at the
 * target (type 4), random legs drawn from the unit's seed, one draw a leg
 * (type 10), and a spiral of MAXPATHLEN - 1 points (type 14). */
int32_t PathMissile(PATH_STRUCT* ptPath);
int32_t PathMissileRandom(PATH_STRUCT* ptPath, SEED_STRUCT* hRand);
int32_t PathMissileCurve(PATH_STRUCT* ptPath);

/* The line from tStart to *ptEnd through the path's room: 1 when the end
 * was reached, else 0 with *ptEnd the last free square tested. */
int32_t sPathLineTrace(PATH_STRUCT* ptPath, GAMECOORD_STRUCT* ptEnd, GAMECOORD_STRUCT tStart);
/* The first step prepared toward the path's current point, then the line
 * from the current square to *ptGameCoord. */
int32_t sPathStraightTrace(PATH_STRUCT* ptPath, GAMECOORD_STRUCT* ptGameCoord);
/* The first free of three directions from tSquare; 0 when none is. */
int32_t sPathPickDir(PATHINFO_STRUCT* ptPathInfo, const int32_t pnTestDir[3], GAMECOORD_STRUCT tSquare,
                     int32_t* pnDir);
/* The greedy walk from the start with the directions turned by the side
 * bias, appended after the path's point count; the new count. */
int32_t sPathDetourWalk(PATHINFO_STRUCT* ptPathInfo);
/* Reduces a line of squares to its turning points; their number. */
int32_t sPathWallTurningPoints(GAMECOORD_STRUCT* ptOut, const GAMECOORD_STRUCT* ptLine, GAMECOORD_STRUCT tStart,
                               int32_t nCount);

/* ---- Directions ---------------------------------------------------------------- */

/* Compass directions from +x toward +y: 0 (1, 0), 1 (1, 1), 2 (0, 1), ...,
 * 7 (1, -1). The wall follower counts its own way. */
#define PATH_NUM_DIRS 8
#define PATH_DIR_NULL 255

struct PATH_DIR_OFFSET_STRUCT {
    int32_t nX;
    int32_t nY;
};
extern const PATH_DIR_OFFSET_STRUCT sgtPathDirOffsets[PATH_NUM_DIRS];

/* Signed turn steps by (new - current direction) & 63. */
extern const int8_t PathTurnStep[64];

#define STEP_ARRAY_LENGTH 128
struct PATH_STEP_ROW_STRUCT {
    int32_t nMinor;
    int32_t nMajor;
    int32_t nDir;
};
extern const PATH_STEP_ROW_STRUCT sgtPathStepTable[STEP_ARRAY_LENGTH];

#define PATH_NUM_DELTA_CELLS 25
extern const uint8_t sgtPathTestDirs[PATH_NUM_DELTA_CELLS][3];
extern const int32_t sgtPathCompassDirs[PATH_NUM_DELTA_CELLS][3];
extern const int8_t sgtPathNearDistance[8][8];
extern const int8_t sgtPathOutwardStep[9][9];

/* The footprint pattern of sizes 0 .. 3. */
int32_t PathGetPatternOfSize(int32_t nSize);

/* Direction 0 .. 63 from (x1, y1) toward (x2, y2), 16.16, and the unit
 * vector (4096 = 1.0) along it. */
int32_t sPathGetVector(uint32_t dwX1, uint32_t dwY1, uint32_t dwX2, uint32_t dwY2, int32_t* pnVectorX,
                       int32_t* pnVectorY);
int32_t sPathGetDirectionFine(uint32_t dwX1, uint32_t dwY1, uint32_t dwX2, uint32_t dwY2);

/* Delta cells 0 .. 24 from A toward B. */
int32_t sPathClassifyDelta(int32_t nAX, int32_t nAY, int32_t nBX, int32_t nBY);
int32_t sPathGetTestDirs(int32_t pnDirs[3], int32_t nAX, int32_t nAY, int32_t nBX, int32_t nBY);
int32_t sPathGetCompassDirs(int32_t pnDirs[3], int32_t nAX, int32_t nAY, int32_t nBX, int32_t nBY);
int32_t PathGetCompassDir(int32_t nAX, int32_t nAY, int32_t nBX, int32_t nBY);
int32_t sPathGetDistance(int32_t nAX, int32_t nAY, int32_t nBX, int32_t nBY);

/* Turning toward d (& 63) by the unit type's rule. */
void sPathSetTargetDirection(PATH_STRUCT* ptPath, int32_t nDir);

/* The target unit's square plus the lead offset. */
void sPathGetLedTarget(PATH_STRUCT* ptPath, UNIT_STRUCT* hTarget, int32_t* pnX, int32_t* pnY);

/* ---- Positions ----------------------------------------------------------------- */

static inline int32_t PathSquareX(const PATH_STRUCT* ptPath) {
    return static_cast<int32_t>(FRACTIONAL_TO_GAMESQUARE(ptPath->tGameCoord.dwX));
}
static inline int32_t PathSquareY(const PATH_STRUCT* ptPath) {
    return static_cast<int32_t>(FRACTIONAL_TO_GAMESQUARE(ptPath->tGameCoord.dwY));
}
static inline bool PathCoordIsZero(GAMECOORD_STRUCT tCoord) { return tCoord.wX == 0 && tCoord.wY == 0; }
static inline bool PathCoordEqual(GAMECOORD_STRUCT tA, GAMECOORD_STRUCT tB) {
    return tA.wX == tB.wX && tA.wY == tB.wY;
}
static inline GAMECOORD_STRUCT PathMakeCoord(int32_t nX, int32_t nY) {
    return GAMECOORD_STRUCT{static_cast<uint16_t>(nX), static_cast<uint16_t>(nY)};
}

/* The screen position from the 16.16 position. */
void sPathUpdateScreenPosition(PATH_STRUCT* ptPath);

/* The path of a moving unit; none for any other. */
static inline PATH_STRUCT* PathOfUnit(UNIT_STRUCT* hUnit) {
    if (!hUnit || !UNIT_TYPE_IS_MOVING(hUnit->eType)) {
        return nullptr;
    }
    return static_cast<PATH_STRUCT*>(hUnit->hPath);
}

/* Bit 0x1 from the points and the room's rectangle. */
void sPathCheckLeavesRoom(PATH_STRUCT* ptPath);

/* ---- Stepping ------------------------------------------------------------------ */

/* Prepares the step toward the current point; 1 when the next step stays in
 * that point's square (or the last point was reached exactly). */
int32_t sPathStepAdvance(PATH_STRUCT* ptPath, int32_t bFaceIfSameSquare, int32_t bFaceAlways);

#endif
