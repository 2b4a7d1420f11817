/*
 * The path record's life, its type, and the path finder: target resolution,
 * the refusals, lifting the unit's own footprint, goal relocation, the
 * type's search and the first step.
 */
#include <stdint.h>
#include <string.h>

#include "COLLISN/Collision.h"
#include "DUNGEON/Dungeon.h"
#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "PATH/PathParts.h"
#include "Platform/Platform.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsInternal.h"

namespace {

constexpr const char* sgszSourceFile = "PATH\\Path";

constexpr int32_t PATH_DEFAULT_VELOCITY = 2048;
// The limit holds for each axis on its own: from x 200 a target at x 300 is still searched, while
// 301 is refused.
constexpr int32_t PATH_MAX_TARGET_RANGE = 100;

// Stays below MAXPATHLEN, which is 78, because a search writes at most MAXPATHLEN - 1 points.
constexpr uint8_t PLAYER_DIST_MAX = 73;
constexpr uint8_t PLAYER_IDA_DEPTH = 70;
constexpr uint8_t MONSTER_DIST_MAX = 14;
/* The monster base class that walks with pattern 3 and mask 0x804. */
constexpr int32_t MONSTER_BASE_WIDE = 38;
constexpr uint32_t MONSTER_WIDE_MASK = 0x804;

/* Goal distances of the search request. */
constexpr uint8_t GOAL_DIST_NONE = 0;
constexpr uint8_t GOAL_DIST_UNIT = 1;
constexpr uint8_t GOAL_DIST_OBJECT = 2;
constexpr int32_t DOOR_OFFSET = 2;

/* The player's goal is stepped outward while it lies closer than this to
 * the start on both axes. */
constexpr int32_t EXTEND_GOAL_RANGE = 5;

int32_t sAbs(int32_t nValue) { return nValue < 0 ? -nValue : nValue; }

// Tests the unit's whole footprint pattern on the square, not the single square, and starts from
// the start room. The answer is useful once the unit's own footprint is out of the maps, since
// otherwise its own squares could count as blocked. The mask is cut to its low 16 bits for the
// test.
bool sFree(const PATHINFO_STRUCT* ptPathInfo, int32_t nX, int32_t nY) {
    return CollisionTestPattern(ptPathInfo->hRoomStart, nX, nY, ptPathInfo->nCollisionPattern,
                                static_cast<uint16_t>(ptPathInfo->dwCollisionMask)) == 0;
}

// Guards the index into scpfnPathFunction, which has NUM_PATH_TYPES rows.
void sPathAssertType(int32_t eType) {
    TOVIK_ASSERT_TEXT(eType >= 0 && eType < NUM_PATH_TYPES, "eType >= 0 && eType < NUM_PATH_TYPES");
}

// Drops the old points together with the active flag, so that a refused search leaves nothing to
// walk. The 0 is the point count that PathFindPath reports for no path, so callers can return this
// result directly.
int32_t sPathFail(PATH_STRUCT* ptPath) {
    ptPath->nCurrentPoint = 0;
    ptPath->nNumPoints = 0;
    ptPath->dwFlags &= ~PATH_ACTIVE_MASK;
    return 0;
}

/* Missile paths are laid out by their own functions, the random kind
 * drawing from the unit's seed. */
int32_t sPathFindMissilePath(PATH_STRUCT* ptPath) {
    switch (ptPath->eType) {
        case PATH_TYPE_MISSILE:
            // Of the three layouts, this is the one whose result is checked. The other two mark
            // the path active without a test and report the count they stored.
            if (PathMissile(ptPath) == 0) {
                ptPath->dwFlags &= ~PATH_ACTIVE_MASK;
                return 0;
            }
            ptPath->dwFlags |= PATH_ACTIVE_MASK;
            return ptPath->nNumPoints;
        case PATH_TYPE_MISSILE_RANDOM:
            PathMissileRandom(ptPath, &ptPath->hUnit->tSeed);
            ptPath->dwFlags |= PATH_ACTIVE_MASK;
            return ptPath->nNumPoints;
        case PATH_TYPE_MISSILE_CURVE:
            PathMissileCurve(ptPath);
            ptPath->dwFlags |= PATH_ACTIVE_MASK;
            return ptPath->nNumPoints;
        default:
            TOVIK_WARN_TEXT(0, "Not a missile path!");
            ptPath->dwFlags &= ~PATH_ACTIVE_MASK;
            return 0;
    }
}

/* The act start levels (1, 40, 75, 103) are closed to monsters that may
 * not enter a town. */
bool sPathTownRefused(UNIT_STRUCT* hUnit, const PATHINFO_STRUCT* ptPathInfo) {
    // Players, other unit types and monsters that may enter a town are let through before any room
    // is looked up.
    if (hUnit->eType != UNIT_MONSTER || PATH_PART(MonsterCanEnterTown)(hUnit) != 0) {
        return false;
    }
    ROOM_STRUCT* hRoom = ptPathInfo->hRoomTarget;
    int32_t nStartX = ptPathInfo->tStartCoord.wX;
    int32_t nStartY = ptPathInfo->tStartCoord.wY;
    int32_t nTargetX = ptPathInfo->tTargetCoord.wX;
    int32_t nTargetY = ptPathInfo->tTargetCoord.wY;
    // When the first lookup from the start room gave no room, the search goes by way of the room
    // at the midpoint. With start x 100 and target x 160 the room at x 130 is found first, and the
    // target is then looked up from there.
    if (!hRoom) {
        ROOM_STRUCT* hMiddle = DungeonFindRoomGame(ptPathInfo->hRoomStart, nStartX + (nTargetX - nStartX) / 2,
                                                   nStartY + (nTargetY - nStartY) / 2);
        hRoom = DungeonFindRoomGame(hMiddle, nTargetX, nTargetY);
    }
    return UnitsRoomIsActStartLevel(hRoom) != 0;
}

/* The player's goal near the start is pushed outward while it stays within
 * 4 squares on both axes and the next square is free. */
void sPathExtendGoal(const PATHINFO_STRUCT* ptPathInfo, int32_t* pnGoalX, int32_t* pnGoalY) {
    int32_t nStartX = ptPathInfo->tStartCoord.wX;
    int32_t nStartY = ptPathInfo->tStartCoord.wY;
    int32_t nDX = *pnGoalX - nStartX;
    int32_t nDY = *pnGoalY - nStartY;
    // A goal 5 or more squares off on either axis is left alone, and so is a goal on the start
    // itself, which has no outward direction.
    if (sAbs(nDX) >= EXTEND_GOAL_RANGE || sAbs(nDY) >= EXTEND_GOAL_RANGE || (nDX == 0 && nDY == 0)) {
        return;
    }
    // The loop condition keeps both offsets within -4 .. 4, so adding 4 gives table indices of 0
    // .. 8. It ends once either axis reaches 5.
    while (sAbs(nDX) < EXTEND_GOAL_RANGE && sAbs(nDY) < EXTEND_GOAL_RANGE) {
        // One table serves both axes, with the indices swapped for y. For an offset of x 3 and y
        // -2, the x step is read from [2][7] and the y step from [7][2].
        int32_t nNextX = *pnGoalX + sgtPathOutwardStep[nDY + 4][nDX + 4];
        int32_t nNextY = *pnGoalY + sgtPathOutwardStep[nDX + 4][nDY + 4];
        // The goal is written after this test, so a blocked square leaves the caller with the last
        // free one.
        if (!sFree(ptPathInfo, nNextX, nNextY)) {
            return;
        }
        *pnGoalX = nNextX;
        *pnGoalY = nNextY;
        nDX = nNextX - nStartX;
        nDY = nNextY - nStartY;
    }
}

/* A blocked goal walks back toward the start with three probes; false when
 * nothing is left to search. */
bool sPathRelocateGoal(PATH_STRUCT* ptPath, PATHINFO_STRUCT* ptPathInfo) {
    TOVIK_WARN_TEXT(!(ptPath->dwFlags & PATH_MISSILE_MASK), "!(ptPath->dwFlags & PATH_MISSILE_MASK)");
    int32_t nStartX = ptPathInfo->tStartCoord.wX;
    int32_t nStartY = ptPathInfo->tStartCoord.wY;
    int32_t nTargetX = ptPathInfo->tTargetCoord.wX;
    int32_t nTargetY = ptPathInfo->tTargetCoord.wY;
    // The directions lead from the target back toward the start. The third may be PATH_DIR_NULL,
    // in which case two probes run.
    int32_t anDirs[3];
    sPathGetTestDirs(anDirs, nTargetX, nTargetY, nStartX, nStartY);
    int32_t nDir0 = anDirs[0];
    const int32_t nDir1 = anDirs[1];
    const int32_t nDir2 = anDirs[2];
    // All three probes set out from the blocked target and move one square per round. The first is
    // aimed at the start again after each round, while the second and third keep the direction
    // they were given at the beginning.
    int32_t nX1 = nTargetX, nY1 = nTargetY;
    int32_t nX2 = nTargetX, nY2 = nTargetY;
    int32_t nX3 = nTargetX, nY3 = nTargetY;
    int32_t nGoalX = 0;
    int32_t nGoalY = 0;
    for (;;) {
        // The first probe bounds the loop: when it stands on the start and no probe has met a free
        // square, the goal cannot be moved. The other two probes are not compared with the start
        // here.
        if (nX1 == nStartX && nY1 == nStartY) {
            return false;
        }
        nX1 += sgtPathDirOffsets[nDir0].nX;
        nY1 += sgtPathDirOffsets[nDir0].nY;
        // The order of the tests is the order of preference: within a round, a free square of the
        // first probe wins over the other two.
        if (sFree(ptPathInfo, nX1, nY1)) {
            nGoalX = nX1;
            nGoalY = nY1;
            break;
        }
        nX2 += sgtPathDirOffsets[nDir1].nX;
        nY2 += sgtPathDirOffsets[nDir1].nY;
        if (sFree(ptPathInfo, nX2, nY2)) {
            nGoalX = nX2;
            nGoalY = nY2;
            break;
        }
        if (nDir2 != PATH_DIR_NULL) {
            nX3 += sgtPathDirOffsets[nDir2].nX;
            nY3 += sgtPathDirOffsets[nDir2].nY;
            if (sFree(ptPathInfo, nX3, nY3)) {
                nGoalX = nX3;
                nGoalY = nY3;
                break;
            }
        }
        // Only the first direction is taken from the new set, because nDir1 and nDir2 must keep
        // their first values for the side probes to run straight.
        sPathGetTestDirs(anDirs, nX1, nY1, nStartX, nStartY);
        nDir0 = anDirs[0];
    }
    // The unit's own footprint is lifted at this point, so its start square can test free. A goal
    // there would give a path of no length, so it counts as nothing to search.
    if (nGoalX == nStartX && nGoalY == nStartY) {
        return false;
    }
    if (ptPath->hUnit->eType == UNIT_PLAYER) {
        sPathExtendGoal(ptPathInfo, &nGoalX, &nGoalY);
    }
    // The new goal goes into the search request. The path's tTargetCoord keeps the square that was
    // asked for, and PathFindPath copies the moved goal into tGoalCoord.
    ptPathInfo->tTargetCoord = PathMakeCoord(nGoalX, nGoalY);
    return true;
}

/* The target unit's square, and the goal distance and door offset its type
 * asks for. */
void sPathResolveTarget(PATH_STRUCT* ptPath, PATHINFO_STRUCT* ptPathInfo) {
    UNIT_STRUCT* hTarget = ptPath->hTarget;
    // Without a target unit the path's tTargetCoord stands as the caller set it.
    if (!hTarget) {
        ptPathInfo->bGoalDist = GOAL_DIST_UNIT;
        return;
    }
    // The coordinate is read from the unit again at each search, so a target that has moved is
    // searched at its present square.
    ptPath->tTargetCoord =
        PathMakeCoord(PATH_PART(UnitGetPosX)(hTarget), PATH_PART(UnitGetPosY)(hTarget));
    // The zero coordinate is left in the path, and PathFindPath refuses it right after this call.
    if (PathCoordIsZero(ptPath->tTargetCoord)) {
        ptPathInfo->bGoalDist = GOAL_DIST_NONE;
        return;
    }
    switch (hTarget->eType) {
        case UNIT_PLAYER:
        case UNIT_MONSTER:
            // With a lead set, the goal becomes the square sPathGetLedTarget works out instead of
            // the one the target stands on.
            if (ptPath->bLead != 0) {
                int32_t nX = 0;
                int32_t nY = 0;
                sPathGetLedTarget(ptPath, hTarget, &nX, &nY);
                ptPath->tTargetCoord = PathMakeCoord(nX, nY);
            }
            ptPathInfo->bGoalDist = GOAL_DIST_UNIT;
            break;
        case UNIT_OBJECT:
            ptPathInfo->bGoalDist = GOAL_DIST_OBJECT;
            if (PATH_PART(UnitIsDoor)(hTarget)) {
                TOVIK_ASSERT_TEXT(PATH_PART(UnitIsDoor)(hTarget), "UnitIsDoor( hTarget)");
                /* Stand 2 squares off the door, on the unit's side. */
                GAMECOORD_STRUCT* ptTarget = &ptPath->tTargetCoord;
                // Orientation 1 shifts the goal along y, any other along x. For a door at y 50, a
                // unit at y 40 gets the goal y 48, and a unit at y 60 gets 52. A unit level with
                // the door takes the plus side.
                if (PATH_PART(UnitTestObjectOrientation)(hTarget) == 1) {
                    ptTarget->wY = static_cast<uint16_t>(ptPathInfo->tStartCoord.wY < ptTarget->wY
                                                             ? ptTarget->wY - DOOR_OFFSET
                                                             : ptTarget->wY + DOOR_OFFSET);
                } else {
                    ptTarget->wX = static_cast<uint16_t>(ptPathInfo->tStartCoord.wX < ptTarget->wX
                                                             ? ptTarget->wX - DOOR_OFFSET
                                                             : ptTarget->wX + DOOR_OFFSET);
                }
            }
            break;
        case UNIT_MISSILE:
            ptPathInfo->bGoalDist = GOAL_DIST_UNIT;
            break;
        case UNIT_ITEM:
            ptPathInfo->bGoalDist = GOAL_DIST_OBJECT;
            break;
        default:
            ptPathInfo->bGoalDist = GOAL_DIST_UNIT;
            break;
    }
}

}  // namespace

/* Rows by path type. A missile type has no function here: the finder
 * runs its layout itself. */
const PATH_TYPE_STRUCT scpfnPathFunction[NUM_PATH_TYPES] = {
    {PathIdaStar, 0x21900, 0, "PATH_TYPE_IDASTAR"},
    {PathAStar, 0x1900, 0, "PATH_TYPE_ASTAR"},
    {PathToward, 0, 0, "PATH_TYPE_TOWARD"},
    {sPathTowardAnyUnit, 0, 0, "PATH_TYPE_TOWARD_ANYUNIT"},
    {nullptr, 0x60000, 0, "PATH_TYPE_MISSILE"},
    {PathToward, 0, 2, "PATH_TYPE_DETOUR_POS"},
    {PathToward, 0, -2, "PATH_TYPE_DETOUR_NEG"},
    {PathTowardAStar, 0x21900, 0, "PATH_TYPE_TOWARD_ASTAR"},
    {PathKnockbackServer, 0x1E600, 0, "PATH_TYPE_KNOCKBACK_SERVER"},
    {PathStraight, 0x1E800, 0, "PATH_TYPE_STRAIGHT"},
    {nullptr, 0x60000, 0, "PATH_TYPE_MISSILE_RANDOM"},
    {PathKnockbackClient, 0x1E604, 0, "PATH_TYPE_KNOCKBACK_CLIENT"},
    {PathTwoLegs, 0, -4, "PATH_TYPE_TWO_LEGS"},
    {PathToward, 0x100, 0, "PATH_TYPE_TOWARD_FOLLOW"},
    {nullptr, 0x60000, 0, "PATH_TYPE_MISSILE_CURVE"},
    {PathWallFollow, 0x800, 0, "PATH_TYPE_WALL_FOLLOW"},
};

// Must run after tGameCoord changes, as the screen position is derived from it. The shift by 11
// leaves 5 fraction bits, or 32 steps per square: the centre of square 10 is 688128, which gives
// 336, that is 10 * 32 + 16.
void sPathUpdateScreenPosition(PATH_STRUCT* ptPath) {
    int32_t nX = static_cast<int32_t>(ptPath->tGameCoord.dwX >> 11);
    int32_t nY = static_cast<int32_t>(ptPath->tGameCoord.dwY >> 11);
    DungeonConvertFineToScreen(&nX, &nY);
    ptPath->nScreenX = nX;
    ptPath->nScreenY = nY;
}

// The flag is worked out afresh from the present points, and one point outside hRoom is enough to
// set it. A path with a room and no points ends with the flag clear.
void sPathCheckLeavesRoom(PATH_STRUCT* ptPath) {
    ptPath->dwFlags &= ~PATH_OUTSIDE_ROOM_MASK;
    if (!ptPath->hRoom) {
        ptPath->dwFlags |= PATH_OUTSIDE_ROOM_MASK;
        return;
    }
    for (int32_t ii = 0; ii < ptPath->nNumPoints; ++ii) {
        if (!DungeonTestRoomGame(ptPath->hRoom, ptPath->tPoints[ii].wX, ptPath->tPoints[ii].wY)) {
            ptPath->dwFlags |= PATH_OUTSIDE_ROOM_MASK;
            return;
        }
    }
}

extern "C" {

// Builds the record in dependency order: the unit link comes before PathSetType, which asserts it,
// and the collision values come before the footprint is added. hUnit must not be null. hRoom may
// be, and the unit is then put into neither the maps nor a room.
PATH_STRUCT* PathAlloc(HMEMPOOL hMemPool, ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, UNIT_STRUCT* hUnit,
                       int32_t bFreeRepath) {
    TOVIK_ASSERT(hUnit);
    auto* ptPath = static_cast<PATH_STRUCT*>(TovikPoolAlloc(hMemPool, sizeof(PATH_STRUCT), sgszSourceFile, __LINE__, 0));
    memset(ptPath, 0, sizeof(*ptPath));
    hUnit->hPath = ptPath;
    ptPath->hUnit = hUnit;

    ptPath->nUnitSize = PATH_PART(UnitGetSizeX)(hUnit);
    ptPath->nCollisionPattern = PathGetPatternOfSize(ptPath->nUnitSize);

    ptPath->nVelocity = PATH_DEFAULT_VELOCITY;
    ptPath->tGameCoord.dwX = GAMESQUARE_TO_CENTER(nX);
    ptPath->tGameCoord.dwY = GAMESQUARE_TO_CENTER(nY);
    ptPath->hRoom = hRoom;
    ptPath->bStopDistance = 0;
    // A new path starts with one recorded step, the square it stands on.
    ptPath->nSteps = 1;
    ptPath->tSavedSteps[0] = PathMakeCoord(nX, nY);

    switch (hUnit->eType) {
        case UNIT_PLAYER:
            ptPath->dwCollisionType = PATH_COLLISION_PLAYER;
            ptPath->dwCollisionMask = COLLIDE_MASK_PLAYER;
            PathSetType(ptPath, PATH_TYPE_TOWARD_ASTAR);
            ptPath->bDistMax = PLAYER_DIST_MAX;
            ptPath->bIdaDepth = PLAYER_IDA_DEPTH;
            break;
        case UNIT_MONSTER:
            ptPath->dwCollisionType = PATH_COLLISION_MONSTER;
            PathSetType(ptPath, PATH_TYPE_TOWARD);
            ptPath->bDistMax = MONSTER_DIST_MAX;
            // The first match wins, so a flying monster that also opens doors gets the flying
            // mask. The wide base class also replaces the pattern that was derived from the unit's
            // size.
            if (PATH_PART(MonsterGetBaseId)(hUnit) == MONSTER_BASE_WIDE) {
                ptPath->nCollisionPattern = 3;
                ptPath->dwCollisionMask = MONSTER_WIDE_MASK;
            } else if (PATH_PART(MonsterIsFlying)(hUnit)) {
                ptPath->dwCollisionMask = COLLIDE_MASK_FLYING;
            } else if (PATH_PART(MonsterOpensDoors)(hUnit)) {
                ptPath->dwCollisionMask = COLLIDE_MASK_OPENDOORS;
            } else {
                ptPath->dwCollisionMask = COLLIDE_MASK_MONSTER;
            }
            break;
        case UNIT_MISSILE:
            // A new missile puts no bits into the maps and is blocked by none until its mask is
            // set. Its bDistMax is still 0 from the memset, which satisfies the length assertion
            // in PathSetType.
            ptPath->dwCollisionType = 0;
            ptPath->dwCollisionMask = 0;
            PathSetType(ptPath, PATH_TYPE_MISSILE);
            break;
        // Other unit types keep the zeroed record: type 0, which is PATH_TYPE_IDASTAR, without
        // that row's flag word and with no collision bits.
        default:
            break;
    }

    if (hRoom) {
        PathAddUnitFootprint(hUnit);
        PATH_PART(UnitAddToRoom)(hUnit, hRoom);
    }
    sPathUpdateScreenPosition(ptPath);
    // This bit lies outside PATH_TYPE_FLAGS_MASK, so later type changes leave it set.
    if (bFreeRepath) {
        ptPath->dwFlags |= PATH_FREE_REPATH_MASK;
    }
    return ptPath;
}

// Gives back the memory and nothing else: the footprint, the room's hold on the unit and the
// unit's hPath are not touched here. A null path is ignored.
void PathFree(HMEMPOOL hMemPool, PATH_STRUCT* ptPath) {
    if (ptPath) {
        TovikPoolFree(hMemPool, ptPath, sgszSourceFile, __LINE__, 0);
    }
}

// Both save steps test the flags of the old type, so they must come before eType and dwFlags are
// replaced. PathRestorePrevType undoes a temporary type with what is saved here.
void PathSetType(PATH_STRUCT* ptPath, int32_t eType) {
    TOVIK_ASSERT(ptPath);
    TOVIK_ASSERT(ptPath->hUnit);
    TOVIK_ASSERT_TEXT(!(ptPath->hUnit->eType == UNIT_PLAYER && eType == PATH_TYPE_TOWARD),
                      "!(UnitGetType(ptPath->hUnit) == UNIT_PLAYER && eType == PATH_TYPE_TOWARD)");
    sPathAssertType(eType);
    const PATH_TYPE_STRUCT& tType = scpfnPathFunction[eType];
    // A temporary type is not remembered over the real one. Going from type 2 to knockback type 8
    // stores 2, and a second knockback finds the temporary bit set and leaves the 2 in place.
    if ((tType.dwFlags & PATH_REMEMBER_TYPE_MASK) && !(ptPath->dwFlags & PATH_TEMPORARY_TYPE_MASK)) {
        ptPath->ePrevType = ptPath->eType;
    }
    // The same guard protects the velocity: a second knockback in a row does not overwrite the
    // saved walking velocity with the knockback's own.
    if ((tType.dwFlags & PATH_SAVE_VELOCITY_MASK) && !(ptPath->dwFlags & PATH_VELOCITY_SAVED_MASK)) {
        ptPath->nSavedVelocity = ptPath->nVelocity;
    }
    ptPath->eType = eType;
    // Bits outside the mask, such as the active and room flags, survive the change. The 0x4 in the
    // client knockback's row is also outside it, so setting another type does not clear that bit.
    ptPath->dwFlags = (ptPath->dwFlags & ~PATH_TYPE_FLAGS_MASK) | tType.dwFlags;
    ptPath->nSideBias = tType.nSideBias;
    TOVIK_ASSERT_TEXT(ptPath->ePrevType != PATH_TYPE_KNOCKBACK_CLIENT, "ptPath->ePrevType != PATH_TYPE_KNOCKBACK_CLIENT");
    TOVIK_ASSERT_TEXT(ptPath->ePrevType != PATH_TYPE_KNOCKBACK_SERVER, "ptPath->ePrevType != PATH_TYPE_KNOCKBACK_SERVER");
    TOVIK_ASSERT_TEXT((ptPath->eType != PATH_TYPE_MISSILE) || (ptPath->bDistMax < MAXPATHLEN),
                      "(ptPath->eType != PATH_TYPE_MISSILE) || ( ptPath->bDistMax < MAXPATHLEN )");
}

void PathRestorePrevType(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    TOVIK_ASSERT_TEXT(ptPath->hUnit, "hUnit");
    // The velocity must be restored first, since PathSetType replaces the flag word that says one
    // was saved.
    if (ptPath->dwFlags & PATH_SAVE_VELOCITY_MASK) {
        ptPath->nVelocity = ptPath->nSavedVelocity;
    }
    // Players go back to PATH_TYPE_TOWARD_ASTAR whatever ePrevType holds. Other units change type
    // when the present one has the remember bit, and otherwise keep it.
    if (ptPath->hUnit->eType == UNIT_PLAYER) {
        PathSetType(ptPath, PATH_TYPE_TOWARD_ASTAR);
    } else if (ptPath->dwFlags & PATH_REMEMBER_TYPE_MASK) {
        PathSetType(ptPath, ptPath->ePrevType);
    }
}

// Runs in a fixed order: the refusals, then the footprints out, the goal moved if blocked, the
// type's search, the footprints back and the first step. hUnit must be the path's own unit. A
// result of 0 means the old points are gone as well.
int32_t PathFindPath(PATH_STRUCT* ptPath, UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(ptPath);
    TOVIK_ASSERT_TEXT(ptPath->hUnit == hUnit, "ptPath->hUnit == hUnit");
    sPathAssertType(ptPath->eType);
    const bool bMissile = (ptPath->dwFlags & PATH_MISSILE_MASK) != 0;
    if (!bMissile) {
        ptPath->wCollisionCache = 0;
    }
    /* A target unit without a position gives no path, for missiles too:
     * this guard comes before the missile layouts. The failure clears the
     * old points like every other refusal. */
    UNIT_STRUCT* hTarget = ptPath->hTarget;
    // This is stricter than the (0, 0) test used elsewhere: a zero on either axis is enough to
    // refuse.
    if (hTarget && (PATH_PART(UnitGetPosX)(hTarget) == 0 || PATH_PART(UnitGetPosY)(hTarget) == 0)) {
        return sPathFail(ptPath);
    }
    // Missiles leave here, so the range limit, the town rule and the footprint handling below do
    // not apply to them.
    if (bMissile) {
        return sPathFindMissilePath(ptPath);
    }

    GAMECOORD_STRUCT tStart = PathMakeCoord(PathSquareX(ptPath), PathSquareY(ptPath));
    if (PathCoordIsZero(tStart)) {
        return sPathFail(ptPath);
    }
    PATHINFO_STRUCT tPathInfo{};
    tPathInfo.tStartCoord = tStart;
    tPathInfo.hRoomStart = ptPath->hRoom;
    tPathInfo.nDistMax = ptPath->bDistMax;
    tPathInfo.bIdaDepth = ptPath->bIdaDepth;
    tPathInfo.ePathType = ptPath->eType;
    tPathInfo.nUnitSize = ptPath->nUnitSize;
    tPathInfo.nCollisionPattern = ptPath->nCollisionPattern;
    tPathInfo.dwCollisionMask = ptPath->dwCollisionMask;
    tPathInfo.ptPath = ptPath;

    sPathResolveTarget(ptPath, &tPathInfo);
    // Read after sPathResolveTarget, which may have rewritten the coordinate from the target unit,
    // the lead or the door offset.
    GAMECOORD_STRUCT tTarget = ptPath->tTargetCoord;
    if (PathCoordIsZero(tTarget) || PathCoordEqual(tTarget, tStart) ||
        sAbs(tTarget.wX - tStart.wX) > PATH_MAX_TARGET_RANGE || sAbs(tTarget.wY - tStart.wY) > PATH_MAX_TARGET_RANGE) {
        return sPathFail(ptPath);
    }
    tPathInfo.tTargetCoord = tTarget;
    TOVIK_ASSERT(tPathInfo.hRoomStart);
    tPathInfo.hRoomTarget = DungeonFindRoomGame(ptPath->hRoom, tTarget.wX, tTarget.wY);
    if (sPathTownRefused(hUnit, &tPathInfo)) {
        return sPathFail(ptPath);
    }

    // The unit's own squares would otherwise block its search. From here until the footprints are
    // put back there must be no early return, or the unit would be left out of the collision maps.
    // That is why the refusals stand above and a failed search is handled further down.
    PathRemoveUnitFootprint(hUnit, 0);
    bool bTargetLifted = false;
    // The result is kept so that only a footprint that was really taken out is put back. Adding it
    // regardless would place bits for a target that had none in the maps.
    if (hTarget && PATH_PART(UnitGetSizeX)(hTarget) != 0 && (ptPath->dwFlags & PATH_LIFT_TARGET_MASK)) {
        bTargetLifted = PathRemoveUnitFootprint(hTarget, 0) != 0;
    }

    bool bSearch = true;
    // Tested after the lifting, so that a goal under the unit itself, or under a lifted target, is
    // not taken for blocked by them.
    if ((ptPath->dwFlags & PATH_RELOCATE_GOAL_MASK) && !sFree(&tPathInfo, tTarget.wX, tTarget.wY)) {
        bSearch = sPathRelocateGoal(ptPath, &tPathInfo);
    }

    // Stored even when nothing is searched. PathFindPathWithFallback takes its goal from here on a
    // later try.
    ptPath->tGoalCoord = tPathInfo.tTargetCoord;
    ptPath->nCurrentPoint = 0;
    ptPath->nNumPoints = 0;
    int32_t nCount = 0;
    if (bSearch) {
        // The missile rows hold no function, which is why those types must have left through the
        // missile branch above.
        PATH_FUNCTION pfnPath = scpfnPathFunction[tPathInfo.ePathType].pfnPath;
        TOVIK_ASSERT_TEXT(pfnPath && !PlatformIsBadCodePtr(reinterpret_cast<const void*>(pfnPath)),
                          "scpfnPathFunction[tPathInfo.ePathType]");
        nCount = pfnPath(&tPathInfo);
        TOVIK_ASSERT_TEXT(nCount >= 0 && nCount < MAXPATHLEN, "nCount >= 0 && nCount < MAXPATHLEN");
    }
    ptPath->nNumPoints = nCount;

    TOVIK_ASSERT_TEXT(PathCoordEqual(tPathInfo.tStartCoord, tStart), "COORD_TEST_EQUAL(tPathInfo.tStartCoord, tStart)");
    if (bTargetLifted) {
        PathAddUnitFootprint(hTarget);
    }
    PathAddUnitFootprint(hUnit);

    // Checked after both footprints are back, so this failure leaves the maps complete.
    if (nCount == 0) {
        return sPathFail(ptPath);
    }
    sPathStepAdvance(ptPath, 1, 1);
    // The first step may use up the points the search gave. With none left to walk, the result is
    // a failure although the search found some.
    if (ptPath->nCurrentPoint >= ptPath->nNumPoints) {
        return sPathFail(ptPath);
    }
    sPathCheckLeavesRoom(ptPath);
    ptPath->nRepathCounter = 0;
    ptPath->tPrevTargetCoord = ptPath->tTargetCoord;
    // Without a target unit, the target becomes the square the path really ends on, which may fall
    // short of the goal. Units with the free re-path flag keep the square they asked for.
    if (!(ptPath->dwFlags & PATH_FREE_REPATH_MASK) && !hTarget) {
        ptPath->tTargetCoord = ptPath->tPoints[ptPath->nNumPoints - 1];
    }
    ptPath->dwFlags |= PATH_ACTIVE_MASK;
    return ptPath->nNumPoints;
}

// Re-paths a unit, with wall following as the second try for the toward types. Units without the
// free re-path flag are also put on the changed list and pay for the points they have passed. A
// unit without a path gives 0.
int32_t PathFindPathWithFallback(UNIT_STRUCT* hUnit, int32_t bFollowTarget) {
    PATH_STRUCT* ptPath = PathOfUnit(hUnit);
    if (!ptPath) {
        return 0;
    }
    if (!(ptPath->dwFlags & PATH_FREE_REPATH_MASK)) {
        // A monster whose budget is used up gets no search, and its present path stays as it is.
        if (hUnit->eType == UNIT_MONSTER && ptPath->bDistCounter == 0) {
            return 0;
        }
        PATH_PART(UnitAddToChangedList)(hUnit);
        hUnit->dwFlags |= UNIT_FLAG_MODE_CHANGED;
        // Charged before the search, which resets nCurrentPoint to 0. A unit walking to point 3
        // adds -3 to its budget.
        PathAddDistCounter(ptPath, -ptPath->nCurrentPoint);
    }
    switch (ptPath->eType) {
        case PATH_TYPE_TOWARD:
        case PATH_TYPE_TOWARD_FOLLOW:
        case PATH_TYPE_WALL_FOLLOW: {
            /* The type is written as it is, without its flag word. */
            if (bFollowTarget) {
                ptPath->eType = PATH_TYPE_TOWARD_FOLLOW;
            } else {
                ptPath->eType = PATH_TYPE_TOWARD;
                // An earlier successful search may have set tTargetCoord to the square its path
                // ended on. Taking tGoalCoord again aims this search at the goal itself.
                ptPath->tTargetCoord = ptPath->tGoalCoord;
            }
            int32_t nCount = PathFindPath(ptPath, hUnit);
            if (nCount == 0) {
                // The type stays at wall follow after this, whether or not the second search
                // succeeds. The next call comes back through this case and tries a toward type
                // first again.
                ptPath->eType = PATH_TYPE_WALL_FOLLOW;
                nCount = PathFindPath(ptPath, hUnit);
            }
            return nCount;
        }
        default:
            return PathFindPath(ptPath, hUnit);
    }
}

// The counter restarts on both switching on and switching off, so a unit just switched on waits
// for the second PathDoAutoRepath call before it searches. The unit must have a path.
void PathSetAutoRepath(UNIT_STRUCT* hUnit, int32_t bSet) {
    TOVIK_ASSERT(hUnit);
    PATH_STRUCT* ptPath = PathOfUnit(hUnit);
    TOVIK_ASSERT(ptPath);
    if (bSet) {
        hUnit->dwFlagsEx |= UNIT_FLAGEX_AUTO_REPATH;
    } else {
        hUnit->dwFlagsEx &= ~UNIT_FLAGEX_AUTO_REPATH;
    }
    ptPath->nRepathCounter = 0;
}

void PathDoAutoRepath(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    if ((hUnit->dwFlags & UNIT_FLAG_NO_AUTO_REPATH) || !(hUnit->dwFlagsEx & UNIT_FLAGEX_AUTO_REPATH)) {
        return;
    }
    PATH_STRUCT* ptPath = PathOfUnit(hUnit);
    TOVIK_ASSERT(ptPath);
    // With the counter starting at 0, the first call raises it to 1 and the second to 2, which
    // triggers the search. A stored 15 becomes 16 and so triggers at once.
    if (++ptPath->nRepathCounter > 1) {
        ptPath->nRepathCounter = 0;
        // A unit already at its target is not searched for, and its mode is set only when the
        // search gave points, so a failed re-path leaves the mode alone.
        if (!PathIsAtTarget(hUnit) && PathFindPathWithFallback(hUnit, ptPath->hTarget != nullptr) != 0) {
            PATH_PART(UnitSetMode)(hUnit, 2);
        }
    }
}

}  // extern "C"
