/*
 * The path record's accessors, facing and turning, and the footprints a
 * unit puts into the room collision maps.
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

constexpr const char* sgszSourceFile = "PATH\\PathMisc";

// The counter is held in the single byte bDistCounter, so this is the largest value that fits.
// PathSetDistCounter asserts the range, while PathAddDistCounter clamps to it.
constexpr int32_t DIST_COUNTER_MAX = 255;
// Side length handed to CollisionSetBoxMask for both axes. It is a size in squares, whereas
// SPECIAL_PATTERN below is a pattern number stored in the path; the equal values are not
// interchangeable.
constexpr uint32_t SPECIAL_BOX_SIZE = 3;
constexpr int32_t SPECIAL_PATTERN = 3;

/* Monster base classes that keep pattern 3 for their own footprint. */
bool sIsWideMonsterBase(int32_t nBaseId) { return nBaseId == 38 || nBaseId == 157 || nBaseId == 158 || nBaseId == 319; }

/* Whether a unit's footprint stays while it dies or lies dead, or (for an
 * object) because it has no collision. */
bool sFootprintIsFixed(UNIT_STRUCT* hUnit) {
    // Missiles, items and other types fall to the default, so an unforced PathRemoveUnitFootprint
    // always clears them. Only the types listed here can hold on to their footprint.
    switch (hUnit->eType) {
        case UNIT_PLAYER:
            return hUnit->eMode == UNIT_PLAYER_MODE_DEATH || hUnit->eMode == UNIT_PLAYER_MODE_DEAD;
        case UNIT_MONSTER:
            return hUnit->eMode == UNIT_MONSTER_MODE_DEATH || hUnit->eMode == UNIT_MONSTER_MODE_DEAD;
        case UNIT_OBJECT:
            return PATH_PART(UnitGetHasCollision)(hUnit) == 0;
        default:
            return false;
    }
}

// Setting and clearing share one function so that both pick the shape by the same rule. A shape
// changed for one and not for the other would leave stray bits in the room's map.
enum FOOTPRINT_OP { FOOTPRINT_SET, FOOTPRINT_CLEAR };

// Chooses the shape by unit type: a pattern for players and monsters, a box for objects, a size
// for the rest. Mask, position and shape are read from the unit at the time of the call, so a
// footprint has to be cleared before any of them changes. A unit without a room touches no map.
void sApplyFootprint(UNIT_STRUCT* hUnit, FOOTPRINT_OP eOp) {
    ROOM_STRUCT* hRoom = PATH_PART(UnitGetRoom)(hUnit);
    if (!hRoom) {
        return;
    }
    // The collision functions take 16-bit masks, so only the low 16 bits of the unit's mask reach
    // the map.
    uint16_t wMask = static_cast<uint16_t>(PATH_PART(UnitGetCollisionMask)(hUnit));
    int32_t nX = PATH_PART(UnitGetPosX)(hUnit);
    int32_t nY = PATH_PART(UnitGetPosY)(hUnit);
    PATH_STRUCT* ptPath = PathOfUnit(hUnit);
    switch (hUnit->eType) {
        case UNIT_PLAYER:
        case UNIT_MONSTER:
            // The pattern lives in the path, so a player or monster without one has no shape to
            // apply.
            if (!ptPath) {
                return;
            }
            if (eOp == FOOTPRINT_SET) {
                CollisionSetPatternMask(hRoom, nX, nY, ptPath->nCollisionPattern, wMask);
            } else {
                CollisionClearPatternMask(hRoom, nX, nY, ptPath->nCollisionPattern, wMask);
            }
            return;
        case UNIT_OBJECT: {
            uint32_t nSizeX = static_cast<uint32_t>(PATH_PART(UnitGetSizeX)(hUnit));
            uint32_t nSizeY = static_cast<uint32_t>(PATH_PART(UnitGetSizeY)(hUnit));
            if (eOp == FOOTPRINT_SET) {
                CollisionSetBoxMask(hRoom, nX, nY, nSizeX, nSizeY, wMask);
            } else {
                CollisionClearBoxMask(hRoom, nX, nY, nSizeX, nSizeY, wMask);
            }
            return;
        }
        default: {
            // Moving types such as missiles carry their size in the path. PathOfUnit returns none
            // for the others, whose size is asked of the unit itself.
            int32_t nSize = ptPath ? ptPath->nUnitSize : PATH_PART(UnitGetSizeX)(hUnit);
            if (eOp == FOOTPRINT_SET) {
                CollisionSetSizeMask(hRoom, nX, nY, nSize, wMask);
            } else {
                CollisionClearSizeMask(hRoom, nX, nY, nSize, wMask);
            }
            return;
        }
    }
}

}  // namespace

// Objects and items face the new direction at once, and so do missiles unless the no-turn flag is
// set. Other units only get a target direction and a turn step here; PathUpdateDirection then
// moves bDir toward the target, one step a call.
void sPathSetTargetDirection(PATH_STRUCT* ptPath, int32_t nDir) {
    uint8_t bDir = static_cast<uint8_t>(nDir & 63);
    // A path with no unit is treated as a player's and therefore turns gradually.
    uint32_t eUnitType = ptPath->hUnit ? ptPath->hUnit->eType : UNIT_PLAYER;
    switch (eUnitType) {
        case UNIT_OBJECT:
        case UNIT_ITEM:
            ptPath->bDir = bDir;
            return;
        case UNIT_MISSILE:
            if (!(ptPath->dwFlags & PATH_NO_TURN_MASK)) {
                ptPath->bDir = bDir;
            }
            return;
        default:
            // An unchanged target keeps the step already chosen, so repeated calls during a turn
            // do not restart it with a new speed.
            if (bDir != ptPath->bTargetDir) {
                ptPath->bTargetDir = bDir;
                // The mask wraps the difference into the table's 64 entries. From direction 60 to
                // target 4 the difference is -56, and -56 & 63 is 8, so the turn across zero looks
                // up the same step as one from 0 to 8.
                ptPath->nTurnStep = PathTurnStep[(bDir - ptPath->bDir) & 63];
            }
            return;
    }
}

extern "C" {

/* ---- Footprints ------------------------------------------------------------------ */

void PathAddUnitFootprint(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    sApplyFootprint(hUnit, FOOTPRINT_SET);
}

// Returns 1 when the clear was attempted and 0 when the footprint was left in place because
// sFootprintIsFixed holds. A nonzero bForce skips that test. The result is 1 even for a unit
// without a room, where nothing is cleared.
int32_t PathRemoveUnitFootprint(UNIT_STRUCT* hUnit, int32_t bForce) {
    TOVIK_ASSERT(hUnit);
    if (!bForce && sFootprintIsFixed(hUnit)) {
        return 0;
    }
    sApplyFootprint(hUnit, FOOTPRINT_CLEAR);
    return 1;
}

// Acts only on units that have a path, so null and non-moving types are ignored. Dying and dead
// units are cleared as well.
void PathRemoveUnitFootprintForced(UNIT_STRUCT* hUnit) {
    if (PathOfUnit(hUnit)) {
        PathRemoveUnitFootprint(hUnit, 1);
    }
}

// Accepts null, which PathAddUnitFootprint asserts against.
void PathAddUnitFootprintIfAny(UNIT_STRUCT* hUnit) {
    if (hUnit) {
        PathAddUnitFootprint(hUnit);
    }
}

void PathRefreshUnitFootprint(UNIT_STRUCT* hUnit) {
    PATH_STRUCT* ptPath = PathOfUnit(hUnit);
    if (!ptPath) {
        return;
    }
    // The clear has to come first, since it reads the pattern still stored in the path. With the
    // new pattern in place, squares covered only by the old one would stay marked.
    PathRemoveUnitFootprint(hUnit, 1);
    // Derived from the unit size alone, so a pattern set through PathSetUnitCollisionPattern or
    // PathSetCollisionSpecial is replaced.
    ptPath->nCollisionPattern = PathGetPatternOfSize(ptPath->nUnitSize);
    PathAddUnitFootprint(hUnit);
}

/* Without a room only the type is stored. */
void PathSetCollisionType(PATH_STRUCT* ptPath, uint32_t dwType) {
    TOVIK_ASSERT(ptPath);
    ROOM_STRUCT* hRoom = ptPath->hRoom;
    int32_t nX = PathSquareX(ptPath);
    int32_t nY = PathSquareY(ptPath);
    // Missiles are marked by size and other units by pattern, matching the shapes in
    // sApplyFootprint. A path without a unit uses the pattern.
    bool bMissile = ptPath->hUnit && ptPath->hUnit->eType == UNIT_MISSILE;
    // The old bits are cleared while dwCollisionType still holds them; once the field is
    // overwritten below, there is nothing here to tell which bits to take out.
    if (hRoom) {
        if (bMissile) {
            CollisionClearSizeMask(hRoom, nX, nY, ptPath->nUnitSize, static_cast<uint16_t>(ptPath->dwCollisionType));
        } else {
            CollisionClearPatternMask(hRoom, nX, nY, ptPath->nCollisionPattern,
                                      static_cast<uint16_t>(ptPath->dwCollisionType));
        }
    }
    ptPath->dwCollisionType = dwType;
    if (hRoom) {
        if (bMissile) {
            CollisionSetSizeMask(hRoom, nX, nY, ptPath->nUnitSize, static_cast<uint16_t>(dwType));
        } else {
            CollisionSetPatternMask(hRoom, nX, nY, ptPath->nCollisionPattern, static_cast<uint16_t>(dwType));
        }
    }
}

// With bRect zero, a monster takes on the special collision type and pattern. In the other cases
// the footprint is replaced by a special box, and the type and pattern stored in the path stay as
// they were.
void PathSetCollisionSpecial(UNIT_STRUCT* hUnit, int32_t bRect) {
    TOVIK_ASSERT(hUnit);
    PATH_STRUCT* ptPath = PathOfUnit(hUnit);
    TOVIK_ASSERT(ptPath);
    if (hUnit->eType == UNIT_MONSTER && !bRect) {
        // A monster that already has the special type is not marked a second time and goes
        // straight to the centering at the end.
        if (ptPath->dwCollisionType != PATH_COLLISION_SPECIAL) {
            // Removed before the pattern changes, because the clear uses the pattern stored in the
            // path.
            PathRemoveUnitFootprint(hUnit, 1);
            ptPath->nCollisionPattern = SPECIAL_PATTERN;
            PathSetCollisionType(ptPath, PATH_COLLISION_SPECIAL);
            // A unit of size 0 gets only the pattern; larger ones get the 3 by 3 box on top of it.
            if (ptPath->nUnitSize != 0) {
                CollisionSetBoxMask(ptPath->hRoom, PathSquareX(ptPath), PathSquareY(ptPath), SPECIAL_BOX_SIZE,
                                    SPECIAL_BOX_SIZE, PATH_COLLISION_SPECIAL);
            }
        }
    } else {
        PathRemoveUnitFootprint(hUnit, 1);
        CollisionSetBoxMask(ptPath->hRoom, PathSquareX(ptPath), PathSquareY(ptPath), SPECIAL_BOX_SIZE,
                            SPECIAL_BOX_SIZE, PATH_COLLISION_SPECIAL);
    }
    PathCenterOnSquare(ptPath);
}

// A nonzero bSkip returns ahead of the assertions, so in that case the unit may be of any type or
// null.
void PathClearCollisionSpecial(UNIT_STRUCT* hUnit, int32_t bSkip) {
    if (bSkip) {
        return;
    }
    TOVIK_ASSERT(hUnit);
    TOVIK_ASSERT_TEXT(hUnit->eType == UNIT_MONSTER, "UnitGetType (hUnit) == UNIT_MONSTER");
    PATH_STRUCT* ptPath = PathOfUnit(hUnit);
    TOVIK_ASSERT(ptPath);
    // Only undoes the special type, so a call on a monster with any other collision type changes
    // nothing.
    if (ptPath->dwCollisionType != PATH_COLLISION_SPECIAL) {
        return;
    }
    // Chosen before PathSetCollisionType runs, because that call marks the map with the pattern
    // stored here. The wide bases stay on pattern 3 and the others return to the pattern of their
    // size.
    ptPath->nCollisionPattern = sIsWideMonsterBase(PATH_PART(MonsterGetBaseId)(hUnit))
                                    ? SPECIAL_PATTERN
                                    : PathGetPatternOfSize(PATH_PART(UnitGetSizeX)(hUnit));
    PathSetCollisionType(ptPath, PATH_COLLISION_MONSTER);
}

// The map is read again only while the velocity is 0. With any other velocity the call returns the
// value stored last, so the result need not describe the current square.
uint16_t PathUpdateCollisionCache(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    if (ptPath->nVelocity == 0) {
        // 0x7FFF asks for every collision bit except the top one, 0x8000.
        ptPath->wCollisionCache =
            CollisionGetSizeMask(ptPath->hRoom, PathSquareX(ptPath), PathSquareY(ptPath), ptPath->nUnitSize, 0x7FFF);
    }
    return ptPath->wCollisionCache;
}

uint16_t PathGetCollisionCache(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->wCollisionCache;
}

/* ---- Facing ---------------------------------------------------------------------- */

void PathFaceTile(PATH_STRUCT* ptPath, int32_t nX, int32_t nY, int32_t bInstant) {
    TOVIK_ASSERT(ptPath);
    int32_t nDir = sPathGetDirectionFine(ptPath->tGameCoord.dwX, ptPath->tGameCoord.dwY, GAMESQUARE_TO_CENTER(nX),
                                         GAMESQUARE_TO_CENTER(nY));
    if (bInstant) {
        TOVIK_ASSERT_TEXT(nDir < 64, "bDir < 64");
        // Both directions are set, so no turn is left for PathUpdateDirection to carry out.
        ptPath->bDir = static_cast<uint8_t>(nDir);
        ptPath->bTargetDir = static_cast<uint8_t>(nDir);
    } else {
        sPathSetTargetDirection(ptPath, nDir);
    }
}

// Asserts that the direction is in 0 to 63, where sPathSetTargetDirection alone would wrap it
// silently.
void PathSetTargetDirectionChecked(PATH_STRUCT* ptPath, uint8_t bDir) {
    TOVIK_ASSERT(ptPath);
    TOVIK_ASSERT_TEXT(bDir < 64, "bDir < 64");
    sPathSetTargetDirection(ptPath, bDir);
}

// Faces the direction at once, even with the no-turn flag set. Making the two directions equal
// also ends a turn in progress, since PathUpdateDirection returns early when they match; the old
// turn step can stay.
void PathSetDirection(PATH_STRUCT* ptPath, uint8_t bDir) {
    TOVIK_ASSERT(ptPath);
    TOVIK_ASSERT_TEXT(bDir < 64, "bDir < 64");
    ptPath->bDir = bDir;
    ptPath->bTargetDir = bDir;
}

/* One tick of turning. A positive step snaps onto the target once it has
 * reached or passed it by less than half a turn, a negative one likewise
 * from the other side; exactly 31 past never snaps. */
void PathUpdateDirection(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    if (ptPath->bDir == ptPath->bTargetDir || (ptPath->dwFlags & PATH_NO_TURN_MASK)) {
        return;
    }
    // The mask wraps in both directions: 62 with a step of 4 gives 2, and 1 with a step of -4
    // gives 61.
    ptPath->bDir = static_cast<uint8_t>((ptPath->bDir + ptPath->nTurnStep) & 63);
    // How far the new direction lies beyond the target, modulo 64. With target 10 and step 4,
    // going from 4 to 8 gives 62, so the turn continues; going from 8 to 12 gives 2, and the
    // direction snaps back to 10.
    int32_t nPast = (ptPath->bDir - ptPath->bTargetDir) & 63;
    // Read as a byte, a negative step becomes a large number: -4 is 252. Comparing with 63
    // therefore separates the two turning senses.
    uint8_t bStep = static_cast<uint8_t>(ptPath->nTurnStep);
    if ((bStep < 64 && nPast < 31) || (bStep > 63 && nPast > 31)) {
        ptPath->bDir = ptPath->bTargetDir;
    }
}

uint8_t PathGetDirection(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->bDir;
}

uint8_t PathGetTargetDirection(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->bTargetDir;
}

// The flag stops PathUpdateDirection and the turning of missiles in sPathSetTargetDirection. Other
// units can still be given a target direction meanwhile, and they turn toward it once the flag is
// cleared.
void PathSetCanTurn(PATH_STRUCT* ptPath, int32_t bCanTurn) {
    TOVIK_ASSERT(ptPath);
    if (bCanTurn) {
        ptPath->dwFlags &= ~PATH_NO_TURN_MASK;
    } else {
        ptPath->dwFlags |= PATH_NO_TURN_MASK;
    }
}

/* ---- Accessors ------------------------------------------------------------------- */

void PathGetScreenVelocity(UNIT_STRUCT* hUnit, int32_t* pnX, int32_t* pnY) {
    TOVIK_ASSERT(pnX);
    TOVIK_ASSERT(pnY);
    PATH_STRUCT* ptPath = PathOfUnit(hUnit);
    if (!ptPath || !PATH_PART(UnitIsInMoveMode)(hUnit) || ptPath->nNumPoints == 0) {
        *pnX = 0;
        *pnY = 0;
        return;
    }
    // Scales the step velocity down by 2048 before the conversion, so 6144 becomes 3. Local copies
    // are used because DungeonConvertFineToScreen works in place and the path's own velocity must
    // stay as it is.
    int32_t nX = ptPath->nStepVelocityX >> 11;
    int32_t nY = ptPath->nStepVelocityY >> 11;
    DungeonConvertFineToScreen(&nX, &nY);
    *pnX = nX;
    *pnY = nY;
}

void PathSetIgnoreCollision(PATH_STRUCT* ptPath, int32_t bSet) {
    TOVIK_ASSERT(ptPath);
    if (bSet) {
        ptPath->dwFlags |= PATH_IGNORE_COLLISION_MASK;
    } else {
        ptPath->dwFlags &= ~PATH_IGNORE_COLLISION_MASK;
    }
}

// Returns the flag bit itself, not 0 or 1, so callers should test for nonzero. PathTestRoomChanged
// and PathTestActive do the same.
uint32_t PathTestIgnoreCollision(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->dwFlags & PATH_IGNORE_COLLISION_MASK;
}

// Sets the maximum too, so a different maximum has to be set with PathSetMaxVelocity after this
// call. The repath counter is put to 15 only when the velocity really changes; setting the same
// value again leaves it running.
void PathSetVelocity(PATH_STRUCT* ptPath, int32_t nVelocity) {
    TOVIK_ASSERT(ptPath);
    if (nVelocity != ptPath->nVelocity) {
        ptPath->nRepathCounter = 15;
    }
    ptPath->nVelocity = nVelocity;
    ptPath->nMaxVelocity = nVelocity;
}

int32_t PathGetVelocity(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->nVelocity;
}

void PathSetMaxVelocity(PATH_STRUCT* ptPath, int32_t nVelocity) {
    TOVIK_ASSERT(ptPath);
    ptPath->nMaxVelocity = nVelocity;
}

int32_t PathGetMaxVelocity(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->nMaxVelocity;
}

void PathSetAcceleration(PATH_STRUCT* ptPath, int32_t nAcceleration) {
    TOVIK_ASSERT(ptPath);
    ptPath->nAcceleration = nAcceleration;
}

int32_t PathGetAcceleration(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->nAcceleration;
}

// Drops the points and the active flag but keeps velocity, direction and nCurrentPoint. With a
// count of 0, the last-point accessors and PathGetScreenVelocity return 0.
void PathStop(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    ptPath->nNumPoints = 0;
    ptPath->dwFlags &= ~PATH_ACTIVE_MASK;
}

int32_t PathGetNumPoints(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->nNumPoints;
}

int32_t PathGetCurrentPoint(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->nCurrentPoint;
}

// Hands out the path's own points, not a copy: writing through the pointer changes the path, and a
// later search may overwrite what it shows. Only the returned number of entries is meaningful.
int32_t PathGetPoints(PATH_STRUCT* ptPath, GAMECOORD_STRUCT** pptPoints) {
    TOVIK_ASSERT(ptPath);
    TOVIK_ASSERT(pptPoints);
    *pptPoints = ptPath->tPoints;
    return ptPath->nNumPoints;
}

int32_t PathGetX(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return PathSquareX(ptPath);
}

int32_t PathGetY(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return PathSquareY(ptPath);
}

uint32_t PathGetFixedX(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->tGameCoord.dwX;
}

uint32_t PathGetFixedY(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->tGameCoord.dwY;
}

// Changes the 16.16 position alone; screen position, room and footprint do not follow.
// PathSetCollisionType clears at the square computed from this position, so bits set at the old
// square must be removed before the move.
void PathSetFixedX(PATH_STRUCT* ptPath, uint32_t dwX) {
    TOVIK_ASSERT(ptPath);
    ptPath->tGameCoord.dwX = dwX;
}

void PathSetFixedY(PATH_STRUCT* ptPath, uint32_t dwY) {
    TOVIK_ASSERT(ptPath);
    ptPath->tGameCoord.dwY = dwY;
}

int32_t PathGetScreenX(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->nScreenX;
}

int32_t PathGetScreenY(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->nScreenY;
}

void PathSetScreenX(PATH_STRUCT* ptPath, int32_t nX) {
    TOVIK_ASSERT(ptPath);
    ptPath->nScreenX = nX;
}

void PathSetScreenY(PATH_STRUCT* ptPath, int32_t nY) {
    TOVIK_ASSERT(ptPath);
    ptPath->nScreenY = nY;
}

ROOM_STRUCT* PathGetRoom(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->hRoom;
}

// Stores the room only. The previous room, the room-changed flag and the collision maps are left
// for the caller to keep in step.
void PathSetRoom(PATH_STRUCT* ptPath, ROOM_STRUCT* hRoom) {
    TOVIK_ASSERT(ptPath);
    ptPath->hRoom = hRoom;
}

ROOM_STRUCT* PathGetPrevRoom(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->hPrevRoom;
}

void PathClearPrevRoom(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    ptPath->hPrevRoom = nullptr;
}

// A fixed coordinate replaces a target unit, so the unit pointer is dropped. The stored target
// type and id keep their old values, which is why PathGetTargetTypeAndId asserts that a target
// unit is set.
void PathSetTargetCoord(PATH_STRUCT* ptPath, uint16_t wX, uint16_t wY) {
    TOVIK_ASSERT(ptPath);
    ptPath->tTargetCoord = GAMECOORD_STRUCT{wX, wY};
    ptPath->hTarget = nullptr;
}

int32_t PathGetTargetX(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->tTargetCoord.wX;
}

int32_t PathGetTargetY(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->tTargetCoord.wY;
}

// An empty path gives 0, which looks the same as a point at coordinate 0; use PathGetNumPoints to
// tell them apart.
int32_t PathGetLastPointX(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->nNumPoints > 0 ? ptPath->tPoints[ptPath->nNumPoints - 1].wX : 0;
}

int32_t PathGetLastPointY(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->nNumPoints > 0 ? ptPath->tPoints[ptPath->nNumPoints - 1].wY : 0;
}

// Type and id are copied now and not refreshed if the unit changes. Null clears just the pointer,
// and the target coordinate is untouched either way.
void PathSetTarget(PATH_STRUCT* ptPath, UNIT_STRUCT* hTarget) {
    TOVIK_ASSERT(ptPath);
    ptPath->hTarget = hTarget;
    if (hTarget) {
        ptPath->nTargetType = static_cast<int32_t>(hTarget->eType);
        ptPath->nTargetId = static_cast<int32_t>(hTarget->dwUnitId);
    }
}

UNIT_STRUCT* PathGetTarget(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->hTarget;
}

void PathGetTargetTypeAndId(PATH_STRUCT* ptPath, int32_t* pnType, int32_t* pnId) {
    TOVIK_ASSERT(ptPath);
    TOVIK_ASSERT(ptPath->hTarget);
    TOVIK_ASSERT(pnType);
    TOVIK_ASSERT(pnId);
    *pnType = ptPath->nTargetType;
    *pnId = ptPath->nTargetId;
}

uint32_t PathTestRoomChanged(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->dwFlags & PATH_ROOM_CHANGED_MASK;
}

void PathSetRoomChanged(PATH_STRUCT* ptPath, uint32_t bSet) {
    TOVIK_ASSERT(ptPath);
    if (bSet) {
        ptPath->dwFlags |= PATH_ROOM_CHANGED_MASK;
    } else {
        ptPath->dwFlags &= ~PATH_ROOM_CHANGED_MASK;
    }
}

uint32_t PathGetCollisionType(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->dwCollisionType;
}

// Only stores the mask. The bits the path puts into the room's map come from the collision type,
// which PathSetCollisionType changes together with the map.
void PathSetCollisionMask(PATH_STRUCT* ptPath, uint32_t dwMask) {
    TOVIK_ASSERT(ptPath);
    ptPath->dwCollisionMask = dwMask;
}

uint32_t PathGetCollisionMask(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->dwCollisionMask;
}

int32_t PathGetType(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->eType;
}

/* Compared unsigned: a negative n would otherwise become a byte far above
 * the points the walkers may write. */
void PathSetDistMax(PATH_STRUCT* ptPath, int32_t nDistMax) {
    TOVIK_ASSERT(ptPath);
    uint32_t dwDistMax = static_cast<uint32_t>(nDistMax);
    // The largest distance kept is MAXPATHLEN - 1. An argument of -1 turns into 0xFFFFFFFF and
    // ends up there, just as MAXPATHLEN itself does.
    if (dwDistMax >= MAXPATHLEN) {
        dwDistMax = MAXPATHLEN - 1;
    }
    ptPath->bDistMax = static_cast<uint8_t>(dwDistMax);
    // The current distance restarts at the new maximum, so a value given through PathSetDist has
    // to be set after this call.
    ptPath->bDist = static_cast<uint8_t>(dwDistMax);
}

uint8_t PathGetDistMax(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->bDistMax;
}

void PathSetDist(PATH_STRUCT* ptPath, uint8_t bDist) {
    TOVIK_ASSERT(ptPath);
    ptPath->bDist = bDist;
}

uint8_t PathGetDist(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->bDist;
}

// The depth belongs to the IDA* search, so the path type must already be PATH_TYPE_IDASTAR when
// this is called.
void PathSetIdaDepth(PATH_STRUCT* ptPath, uint8_t bDepth) {
    TOVIK_ASSERT(ptPath);
    TOVIK_ASSERT(ptPath->eType == PATH_TYPE_IDASTAR);
    ptPath->bIdaDepth = bDepth;
}

// Valid only for a path with the save-steps flag. The pointer refers to the path's own array, of
// which the returned number of entries is filled.
int32_t PathGetSavedSteps(PATH_STRUCT* ptPath, GAMECOORD_STRUCT** pptSteps) {
    TOVIK_ASSERT(ptPath);
    TOVIK_ASSERT_TEXT(ptPath->dwFlags & PATH_SAVE_STEPS_MASK, "PATH_TEST_FLAG(ptPath, PATH_SAVE_STEPS_MASK )");
    TOVIK_ASSERT(pptSteps);
    *pptSteps = ptPath->tSavedSteps;
    return ptPath->nSteps;
}

int32_t PathGetLastSavedStepX(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    TOVIK_ASSERT_TEXT(ptPath->dwFlags & PATH_SAVE_STEPS_MASK, "PATH_TEST_FLAG(ptPath, PATH_SAVE_STEPS_MASK )");
    return ptPath->nSteps > 0 ? ptPath->tSavedSteps[ptPath->nSteps - 1].wX : 0;
}

int32_t PathGetLastSavedStepY(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    TOVIK_ASSERT_TEXT(ptPath->dwFlags & PATH_SAVE_STEPS_MASK, "PATH_TEST_FLAG(ptPath, PATH_SAVE_STEPS_MASK )");
    return ptPath->nSteps > 0 ? ptPath->tSavedSteps[ptPath->nSteps - 1].wY : 0;
}

void PathClearPrevTargetCoord(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    ptPath->tPrevTargetCoord = GAMECOORD_STRUCT{0, 0};
}

// Stored as one less than the distance, and PathGetStopDistance adds the one back: 5 is kept as 4
// and read as 5. Zero and negative distances are kept as 0 and so read back as 1. Distances from 1
// to 256 survive the round trip.
void PathSetStopDistance(PATH_STRUCT* ptPath, int32_t nDistance) {
    TOVIK_ASSERT(ptPath);
    ptPath->bStopDistance = static_cast<uint8_t>(nDistance > 0 ? nDistance - 1 : 0);
}

int32_t PathGetStopDistance(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->bStopDistance + 1;
}

void PathSetTargetLead(PATH_STRUCT* ptPath, uint8_t bSpare, uint8_t bLead) {
    TOVIK_ASSERT(ptPath);
    ptPath->bLeadSpare = bSpare;
    ptPath->bLead = bLead;
}

// Changes the flag alone; unlike PathStop, clearing it here keeps the points.
void PathSetActive(PATH_STRUCT* ptPath, int32_t bSet) {
    TOVIK_ASSERT(ptPath);
    if (bSet) {
        ptPath->dwFlags |= PATH_ACTIVE_MASK;
    } else {
        ptPath->dwFlags &= ~PATH_ACTIVE_MASK;
    }
}

uint32_t PathTestActive(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->dwFlags & PATH_ACTIVE_MASK;
}

int32_t PathGetUnitCollisionPattern(UNIT_STRUCT* hUnit) {
    PATH_STRUCT* ptPath = PathOfUnit(hUnit);
    TOVIK_ASSERT(ptPath);
    return ptPath->nCollisionPattern;
}

// The map is not redrawn. A footprint already set has to be removed before this call and added
// again after it, or the later clear would use a different shape from the one that was set.
void PathSetUnitCollisionPattern(UNIT_STRUCT* hUnit, int32_t nPattern) {
    PATH_STRUCT* ptPath = PathOfUnit(hUnit);
    TOVIK_ASSERT(ptPath);
    ptPath->nCollisionPattern = nPattern;
}

void PathSetDistCounter(PATH_STRUCT* ptPath, int32_t nDist) {
    TOVIK_ASSERT(ptPath);
    TOVIK_ASSERT_TEXT(nDist >= 0 && nDist <= DIST_COUNTER_MAX, "nDist >= 0 && nDist <= 255");
    ptPath->bDistCounter = static_cast<uint8_t>(nDist);
}

int32_t PathGetDistCounter(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->bDistCounter;
}

void PathAddDistCounter(PATH_STRUCT* ptPath, int32_t nDist) {
    TOVIK_ASSERT(ptPath);
    // Added in 64 bits so that an extreme nDist cannot overflow before the clamp. From 200, adding
    // 100 gives 300 and is stored as 255; from 10, adding -20 is stored as 0.
    int64_t nValue = static_cast<int64_t>(ptPath->bDistCounter) + nDist;
    nValue = nValue < 0 ? 0 : (nValue > DIST_COUNTER_MAX ? DIST_COUNTER_MAX : nValue);
    ptPath->bDistCounter = static_cast<uint8_t>(nValue);
}

int32_t PathGetGoalX(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->tGoalCoord.wX;
}

int32_t PathGetGoalY(PATH_STRUCT* ptPath) {
    TOVIK_ASSERT(ptPath);
    return ptPath->tGoalCoord.wY;
}

// Also 0 for null and for units without a path. A current point equal to the count means the last
// point has been used up.
int32_t PathHasPointsLeft(UNIT_STRUCT* hUnit) {
    PATH_STRUCT* ptPath = PathOfUnit(hUnit);
    return ptPath && ptPath->nCurrentPoint < ptPath->nNumPoints ? 1 : 0;
}

void PathStub10138(void) {}

void PathStub10139(void) {}

void PathStub10235(void) {}

// Both arguments are ignored, and the answer is 0 whatever they are.
int32_t PathStub10236(uint32_t, uint32_t) { return 0; }

}  // extern "C"
