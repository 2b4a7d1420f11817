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


#ifdef __cplusplus
}
#endif

#endif
