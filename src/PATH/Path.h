/*
 * Paths: the record every moving unit (player, monster, missile) owns, its
 * accessors, the path finder that fills it with points, and the per-tick
 * step that moves the unit along them through the collision maps and from
 * room to room.
 *
 * Positions are 16.16 fixed-point game coordinates: the square is the value
 * >> 16 and a square's centre is square << 16 | 0x8000. Squares are
 * GAMECOORD_STRUCT values; the square (0, 0) means "no position" throughout.
 *
 * The record is allocated from the caller's pool (the act's) and freed with
 * the same pool; the unit points at it through hPath and the path back at
 * the unit through hUnit. A path never owns rooms or target units.
 */
#ifndef QUORL_PATH_PATH_H
#define QUORL_PATH_PATH_H

#include <stdint.h>

#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Coordinates                                                              */
/* ------------------------------------------------------------------------ */

/* A game square. Passed by value it is one 32-bit word, x in the low half. */
typedef struct GAMECOORD_STRUCT {
    uint16_t wX;
    uint16_t wY;
} GAMECOORD_STRUCT;

/* A fine position, 16.16 fixed point. */
typedef struct FRACCOORD_STRUCT {
    uint32_t dwX;
    uint32_t dwY;
} FRACCOORD_STRUCT;

#define GAME_FIXED_SHIFT 16
#define GAME_FIXED_HALF 0x8000u
#define FRACTIONAL_TO_GAMESQUARE(dwValue) ((uint32_t)(dwValue) >> GAME_FIXED_SHIFT)
#define GAMESQUARE_TO_CENTER(nSquare) (((uint32_t)(nSquare) << GAME_FIXED_SHIFT) | GAME_FIXED_HALF)

/* ------------------------------------------------------------------------ */
/* Path types and flags                                                     */
/* ------------------------------------------------------------------------ */

#define PATH_TYPE_IDASTAR 0
#define PATH_TYPE_ASTAR 1
#define PATH_TYPE_TOWARD 2
#define PATH_TYPE_TOWARD_ANYUNIT 3
#define PATH_TYPE_MISSILE 4
#define PATH_TYPE_DETOUR_POS 5
#define PATH_TYPE_DETOUR_NEG 6
#define PATH_TYPE_TOWARD_ASTAR 7
#define PATH_TYPE_KNOCKBACK_SERVER 8
#define PATH_TYPE_STRAIGHT 9
#define PATH_TYPE_MISSILE_RANDOM 10
#define PATH_TYPE_KNOCKBACK_CLIENT 11
#define PATH_TYPE_TWO_LEGS 12
#define PATH_TYPE_TOWARD_FOLLOW 13
#define PATH_TYPE_MISSILE_CURVE 14
#define PATH_TYPE_WALL_FOLLOW 15
#define NUM_PATH_TYPES 16

/* Points of a path; a search writes at most MAXPATHLEN - 1 of them. */
#define MAXPATHLEN 78
/* Squares a tick may record. */
#define MAX_STEP_LEN 10

/* dwFlags. The bits under PATH_TYPE_FLAGS_MASK belong to the path type and
 * are replaced by its flag word whenever the type is set. */
#define PATH_OUTSIDE_ROOM_MASK 0x00001u  /* a point lies outside hRoom, or there is no room */
#define PATH_ROOM_CHANGED_MASK 0x00002u  /* the unit changed or left its room */
#define PATH_IGNORE_COLLISION_MASK 0x00004u /* steps move the footprint without testing */
#define PATH_MOVED_MASK 0x00008u         /* another square was entered this tick */
#define PATH_FREE_REPATH_MASK 0x00010u
#define PATH_ACTIVE_MASK 0x00020u        /* there are points to walk */
#define PATH_NO_TURN_MASK 0x00040u       /* facing locked */
#define PATH_REVERSED_MASK 0x00200u      /* the unit faces away from its motion */
#define PATH_LIFT_TARGET_MASK 0x00800u   /* the search lifts the target's footprint too */
#define PATH_RELOCATE_GOAL_MASK 0x01000u /* a blocked goal moves toward the start */
#define PATH_REMEMBER_TYPE_MASK 0x02000u
#define PATH_TEMPORARY_TYPE_MASK 0x04000u
#define PATH_SAVE_VELOCITY_MASK 0x08000u
#define PATH_VELOCITY_SAVED_MASK 0x10000u
#define PATH_SAVE_STEPS_MASK 0x20000u
#define PATH_MISSILE_MASK 0x40000u
#define PATH_TYPE_FLAGS_MASK 0x7FF00u

/* Collision types the path puts into the maps. */
#define PATH_COLLISION_PLAYER 0x80u
#define PATH_COLLISION_MONSTER 0x100u
#define PATH_COLLISION_SPECIAL 0x8000u

/* ------------------------------------------------------------------------ */
/* The record                                                               */
/* ------------------------------------------------------------------------ */

typedef struct PATH_STRUCT PATH_STRUCT;

struct PATH_STRUCT {
    FRACCOORD_STRUCT tGameCoord;        /* position, 16.16 */
    int32_t nScreenX;                   /* derived from tGameCoord */
    int32_t nScreenY;
    GAMECOORD_STRUCT tTargetCoord;      /* the search's goal before adjustment */
    GAMECOORD_STRUCT tPrevTargetCoord;  /* tTargetCoord at the last successful search */
    GAMECOORD_STRUCT tGoalCoord;        /* goal of the last search, after adjustment */
    ROOM_STRUCT* hRoom;                 /* the room that holds the position */
    ROOM_STRUCT* hPrevRoom;             /* the room left at the last room change */
    int32_t nCurrentPoint;              /* the point being walked to */
    int32_t nNumPoints;
    UNIT_STRUCT* hUnit;                 /* owner */
    uint32_t dwFlags;
    int32_t nRepathCounter;             /* 15 forces a re-path at the next PathDoAutoRepath */
    int32_t eType;
    int32_t ePrevType;                  /* the type to return to after a temporary one */
    int32_t nUnitSize;                  /* footprint size 0 .. 3 */
    int32_t nCollisionPattern;          /* footprint pattern 0 .. 3 of players and monsters */
    uint32_t dwCollisionType;           /* the bits the unit puts into the maps */
    uint32_t dwCollisionMask;           /* the bits that block it */
    uint16_t wCollisionCache;           /* bits met by the last step */
    UNIT_STRUCT* hTarget;
    int32_t nTargetType;                /* copied from hTarget when it was set */
    int32_t nTargetId;
    uint8_t bDir;                       /* facing, 0 .. 63 */
    uint8_t bTargetDir;                 /* the facing being turned to */
    int8_t nTurnStep;                   /* change of bDir per tick */
    uint8_t bLeadSpare;                 /* stored, never read */
    uint8_t bLead;                      /* squares to aim ahead of a moving target */
    int32_t nVectorX;                   /* direction toward the current point, 4096 = 1.0 */
    int32_t nVectorY;
    int32_t nStepVelocityX;             /* 16.16 movement of the current tick */
    int32_t nStepVelocityY;
    int32_t nVelocity;
    int32_t nSavedVelocity;
    int32_t nMaxVelocity;
    int32_t nAcceleration;
    int32_t nAccelerationTicks;
    uint8_t bDist;                      /* knockback length, squares left to walk */
    uint8_t bDistMax;                   /* points a search may write, below MAXPATHLEN */
    uint8_t bIdaDepth;
    uint8_t bStopDistance;              /* stored as n - 1 */
    uint8_t bDistCounter;               /* re-path budget of monsters */
    int32_t nSideBias;
    GAMECOORD_STRUCT tPoints[MAXPATHLEN];
    int32_t nSteps;
    GAMECOORD_STRUCT tSavedSteps[MAX_STEP_LEN]; /* squares entered during the current tick */
};

/* ------------------------------------------------------------------------ */
/* Exports: lifecycle and search                                            */
/* ------------------------------------------------------------------------ */

PATH_STRUCT* PathAlloc(HMEMPOOL hMemPool, ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, UNIT_STRUCT* hUnit,
                       int32_t bFreeRepath);
void PathFree(HMEMPOOL hMemPool, PATH_STRUCT* ptPath);
/* The number of points of the new path; 0 for none. */
int32_t PathFindPath(PATH_STRUCT* ptPath, UNIT_STRUCT* hUnit);
int32_t PathFindPathWithFallback(UNIT_STRUCT* hUnit, int32_t bFollowTarget);
void PathSetType(PATH_STRUCT* ptPath, int32_t eType);
void PathRestorePrevType(PATH_STRUCT* ptPath);
void PathSetAutoRepath(UNIT_STRUCT* hUnit, int32_t bSet);
void PathDoAutoRepath(UNIT_STRUCT* hUnit);

/* ------------------------------------------------------------------------ */
/* Exports: footprints                                                      */
/* ------------------------------------------------------------------------ */

void PathAddUnitFootprint(UNIT_STRUCT* hUnit);
/* 1 when the footprint was taken out. */
int32_t PathRemoveUnitFootprint(UNIT_STRUCT* hUnit, int32_t bForce);
void PathRemoveUnitFootprintForced(UNIT_STRUCT* hUnit);
void PathAddUnitFootprintIfAny(UNIT_STRUCT* hUnit);
void PathRefreshUnitFootprint(UNIT_STRUCT* hUnit);
void PathSetCollisionType(PATH_STRUCT* ptPath, uint32_t dwType);
void PathSetCollisionSpecial(UNIT_STRUCT* hUnit, int32_t bRect);
void PathClearCollisionSpecial(UNIT_STRUCT* hUnit, int32_t bSkip);
uint16_t PathUpdateCollisionCache(PATH_STRUCT* ptPath);

/* ------------------------------------------------------------------------ */
/* Exports: facing                                                          */
/* ------------------------------------------------------------------------ */

void PathFaceTile(PATH_STRUCT* ptPath, int32_t nX, int32_t nY, int32_t bInstant);
void PathSetTargetDirectionChecked(PATH_STRUCT* ptPath, uint8_t bDir);
void PathSetDirection(PATH_STRUCT* ptPath, uint8_t bDir);
void PathUpdateDirection(PATH_STRUCT* ptPath);
uint8_t PathGetDirection(PATH_STRUCT* ptPath);
uint8_t PathGetTargetDirection(PATH_STRUCT* ptPath);
void PathSetCanTurn(PATH_STRUCT* ptPath, int32_t bCanTurn);
/* Between the centres of two squares, 0 .. 63. */
uint8_t PathGetDirectionToTile(int32_t nX1, int32_t nY1, int32_t nX2, int32_t nY2);

/* ------------------------------------------------------------------------ */
/* Exports: accessors                                                       */
/* ------------------------------------------------------------------------ */

void PathGetScreenVelocity(UNIT_STRUCT* hUnit, int32_t* pnX, int32_t* pnY);
void PathSetIgnoreCollision(PATH_STRUCT* ptPath, int32_t bSet);
uint32_t PathTestIgnoreCollision(PATH_STRUCT* ptPath);
void PathSetVelocity(PATH_STRUCT* ptPath, int32_t nVelocity);
int32_t PathGetVelocity(PATH_STRUCT* ptPath);
void PathSetMaxVelocity(PATH_STRUCT* ptPath, int32_t nVelocity);
int32_t PathGetMaxVelocity(PATH_STRUCT* ptPath);
void PathSetAcceleration(PATH_STRUCT* ptPath, int32_t nAcceleration);
int32_t PathGetAcceleration(PATH_STRUCT* ptPath);
void PathStop(PATH_STRUCT* ptPath);
int32_t PathGetNumPoints(PATH_STRUCT* ptPath);
int32_t PathGetCurrentPoint(PATH_STRUCT* ptPath);
int32_t PathGetPoints(PATH_STRUCT* ptPath, GAMECOORD_STRUCT** pptPoints);
int32_t PathGetX(PATH_STRUCT* ptPath);
int32_t PathGetY(PATH_STRUCT* ptPath);
uint32_t PathGetFixedX(PATH_STRUCT* ptPath);
uint32_t PathGetFixedY(PATH_STRUCT* ptPath);
void PathSetFixedX(PATH_STRUCT* ptPath, uint32_t dwX);
void PathSetFixedY(PATH_STRUCT* ptPath, uint32_t dwY);
int32_t PathGetScreenX(PATH_STRUCT* ptPath);
int32_t PathGetScreenY(PATH_STRUCT* ptPath);
ROOM_STRUCT* PathGetRoom(PATH_STRUCT* ptPath);
void PathSetRoom(PATH_STRUCT* ptPath, ROOM_STRUCT* hRoom);
ROOM_STRUCT* PathGetPrevRoom(PATH_STRUCT* ptPath);
void PathClearPrevRoom(PATH_STRUCT* ptPath);
void PathSetTargetCoord(PATH_STRUCT* ptPath, uint16_t wX, uint16_t wY);
int32_t PathGetTargetX(PATH_STRUCT* ptPath);
int32_t PathGetTargetY(PATH_STRUCT* ptPath);
int32_t PathGetLastPointX(PATH_STRUCT* ptPath);
int32_t PathGetLastPointY(PATH_STRUCT* ptPath);
void PathSetTarget(PATH_STRUCT* ptPath, UNIT_STRUCT* hTarget);
UNIT_STRUCT* PathGetTarget(PATH_STRUCT* ptPath);
void PathGetTargetTypeAndId(PATH_STRUCT* ptPath, int32_t* pnType, int32_t* pnId);
uint32_t PathTestRoomChanged(PATH_STRUCT* ptPath);
void PathSetRoomChanged(PATH_STRUCT* ptPath, uint32_t bSet);
uint32_t PathGetCollisionType(PATH_STRUCT* ptPath);
void PathSetCollisionMask(PATH_STRUCT* ptPath, uint32_t dwMask);
uint32_t PathGetCollisionMask(PATH_STRUCT* ptPath);
int32_t PathGetType(PATH_STRUCT* ptPath);
/* n of MAXPATHLEN or more (a negative n among them) becomes MAXPATHLEN - 1. */
void PathSetDistMax(PATH_STRUCT* ptPath, int32_t nDistMax);
uint8_t PathGetDistMax(PATH_STRUCT* ptPath);
void PathSetDist(PATH_STRUCT* ptPath, uint8_t bDist);
uint8_t PathGetDist(PATH_STRUCT* ptPath);
void PathSetIdaDepth(PATH_STRUCT* ptPath, uint8_t bDepth);
int32_t PathGetSavedSteps(PATH_STRUCT* ptPath, GAMECOORD_STRUCT** pptSteps);
int32_t PathGetLastSavedStepX(PATH_STRUCT* ptPath);
int32_t PathGetLastSavedStepY(PATH_STRUCT* ptPath);
uint16_t PathGetCollisionCache(PATH_STRUCT* ptPath);
void PathClearPrevTargetCoord(PATH_STRUCT* ptPath);
void PathSetStopDistance(PATH_STRUCT* ptPath, int32_t nDistance);
int32_t PathGetStopDistance(PATH_STRUCT* ptPath);
void PathSetTargetLead(PATH_STRUCT* ptPath, uint8_t bSpare, uint8_t bLead);
void PathSetActive(PATH_STRUCT* ptPath, int32_t bSet);
uint32_t PathTestActive(PATH_STRUCT* ptPath);
int32_t PathGetUnitCollisionPattern(UNIT_STRUCT* hUnit);
void PathSetUnitCollisionPattern(UNIT_STRUCT* hUnit, int32_t nPattern);
void PathSetDistCounter(PATH_STRUCT* ptPath, int32_t nDist);
int32_t PathGetDistCounter(PATH_STRUCT* ptPath);
void PathAddDistCounter(PATH_STRUCT* ptPath, int32_t nDist);
/* Saturates at INT32_MAX. */
int32_t PathGetSquaredDistance(int32_t nX1, int32_t nY1, int32_t nX2, int32_t nY2);
int32_t PathGetGoalX(PATH_STRUCT* ptPath);
int32_t PathGetGoalY(PATH_STRUCT* ptPath);
int32_t PathHasPointsLeft(UNIT_STRUCT* hUnit);

/* Exports that do nothing; kept so every ordinal binds. */
void PathStub10138(void);
void PathStub10139(void);
void PathStub10235(void);
int32_t PathStub10236(uint32_t dwUnusedA, uint32_t dwUnusedB);

/* ------------------------------------------------------------------------ */
/* Exports: stepping and placement                                          */
/* ------------------------------------------------------------------------ */

/* 1 while the path has points left after this tick. nSpeed of 0 or less
 * moves at 1024. */
int32_t PathStepUnit(UNIT_STRUCT* hUnit, int32_t nSpeed);
int32_t PathIsAtTarget(UNIT_STRUCT* hUnit);
/* The placements take the destination room as the hint for the room lookup
 * and use the path's own unit, not hUnit. */
int32_t PathPlaceUnitStop(PATH_STRUCT* ptPath, UNIT_STRUCT* hUnit, ROOM_STRUCT* hRoomDest, uint16_t wX,
                          uint16_t wY);
int32_t PathPlaceUnitRepath(PATH_STRUCT* ptPath, UNIT_STRUCT* hUnit, ROOM_STRUCT* hRoomDest, uint16_t wX,
                            uint16_t wY);
int32_t PathMoveUnitToSquare(PATH_STRUCT* ptPath, UNIT_STRUCT* hUnit, ROOM_STRUCT* hRoomDest, uint16_t wX,
                             uint16_t wY);
int32_t PathTryPlaceUnit(PATH_STRUCT* ptPath, UNIT_STRUCT* hUnit, ROOM_STRUCT* hRoomDest, int32_t nX, int32_t nY);
void PathCenterOnSquare(PATH_STRUCT* ptPath);
uint32_t PathTestMoved(PATH_STRUCT* ptPath);
void PathMoveRiderWithHorse(UNIT_STRUCT* hRiderUnit, UNIT_STRUCT* hHorseUnit);

/* ------------------------------------------------------------------------ */
/* Inside the library                                                       */
/* ------------------------------------------------------------------------ */

/* The screen position setters of the unit module's position setters. */
void PathSetScreenX(PATH_STRUCT* ptPath, int32_t nX);
void PathSetScreenY(PATH_STRUCT* ptPath, int32_t nY);
/* Takes the unit out of its room (the unit module's detach). */
void PathStepLeaveRoom(PATH_STRUCT* ptPath);
/* The first compass direction (0 = +x, counting toward +y) from one square
 * toward another, as the road builder asks for it. */
int32_t PathGetDirection8(int32_t nX1, int32_t nY1, int32_t nX2, int32_t nY2);

#ifdef __cplusplus
}
#endif

#endif
