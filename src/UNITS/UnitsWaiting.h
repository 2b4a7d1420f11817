/*
 * Calls of the unit module into modules that are not built yet, declared
 * with the names and arguments those modules give them. Each group goes
 * once its module's own header exists; the sources that use them stay out
 * of the library until then (see src/CMakeLists.txt).
 */
#ifndef QUORL_UNITS_UNITSWAITING_H
#define QUORL_UNITS_UNITSWAITING_H

#include <stdint.h>

#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Coordinates and collision maps ----------------------------------------- */

void DungeonConvertGameToScreen(int32_t* pnX, int32_t* pnY);
void CollisionSetBoxMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint32_t nSizeX, uint32_t nSizeY,
                         uint16_t wMask);
void CollisionClearBoxMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint32_t nSizeX, uint32_t nSizeY,
                           uint16_t wMask);

/* ---- Paths ------------------------------------------------------------------- */

int32_t PathGetX(struct PATH_STRUCT* ptPath);
int32_t PathGetY(struct PATH_STRUCT* ptPath);
uint32_t PathGetFixedX(struct PATH_STRUCT* ptPath);
uint32_t PathGetFixedY(struct PATH_STRUCT* ptPath);
int32_t PathGetScreenX(struct PATH_STRUCT* ptPath);
int32_t PathGetScreenY(struct PATH_STRUCT* ptPath);
ROOM_STRUCT* PathGetRoom(struct PATH_STRUCT* ptPath);
void PathSetRoom(struct PATH_STRUCT* ptPath, ROOM_STRUCT* hRoom);
uint32_t PathTestRoomChanged(struct PATH_STRUCT* ptPath);
void PathSetRoomChanged(struct PATH_STRUCT* ptPath, uint32_t bSet);
uint8_t PathGetDirection(struct PATH_STRUCT* ptPath);
uint8_t PathGetTargetDirection(struct PATH_STRUCT* ptPath);
int32_t PathGetTargetX(struct PATH_STRUCT* ptPath);
int32_t PathGetTargetY(struct PATH_STRUCT* ptPath);
void PathSetTarget(struct PATH_STRUCT* ptPath, UNIT_STRUCT* hTarget);
void PathGetTargetTypeAndId(struct PATH_STRUCT* ptPath, uint32_t* pnType, uint32_t* pnId);
void PathFaceTile(struct PATH_STRUCT* ptPath, int32_t nX, int32_t nY, int32_t bInstant);
uint8_t PathGetDirectionToTile(int32_t nX1, int32_t nY1, int32_t nX2, int32_t nY2);
uint32_t PathGetCollisionType(struct PATH_STRUCT* ptPath);
void PathAddUnitFootprint(UNIT_STRUCT* hUnit);
int32_t PathRemoveUnitFootprint(UNIT_STRUCT* hUnit, int32_t bForce);
void PathStepLeaveRoom(struct PATH_STRUCT* ptPath);

#ifdef __cplusplus
}
#endif

#endif
