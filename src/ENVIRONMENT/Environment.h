/*
 * The light cycle of an act: a position on a 360-degree day that each update
 * of the host moves on, and from it a light intensity, a light colour and a
 * light direction.
 *
 * The day is cut into six rows of a fixed table, each with a start angle, a
 * phase value and a colour. The colour is blended between the current row
 * and the next, the intensity follows the sine of the angle, and in act
 * index 3 it is instead moved toward a fixed value per level. A special
 * cycle with a table of its own, a fast clock and dimmed light can be
 * started and stopped by the host.
 *
 * The act makes and frees its cycle; every export takes the act and finds
 * the cycle through it (a null act is fatal, "ptAct"). A room argument may
 * be null: its level decides the act index (act index 0 without a room).
 * Everything runs on the thread that owns the act.
 */
#ifndef QUORL_ENVIRONMENT_ENVIRONMENT_H
#define QUORL_ENVIRONMENT_ENVIRONMENT_H

#include <stdint.h>

#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NUM_CYCLES 6
#define NUM_ENV_CYCLE_TIMES 3

/* One row of a cycle table. */
typedef struct ENV_CYCLE_STRUCT {
    int32_t nStartAngle; /* degrees */
    int32_t nPhaseValue; /* 0 bright, 1 evening, 2 night, 3 dawn */
    uint8_t bRed;
    uint8_t bGreen;
    uint8_t bBlue;
} ENV_CYCLE_STRUCT;

/* The normal table, the table of act index 3 (its colours) and the special
 * table; and the updates per degree by speed index. */
extern const ENV_CYCLE_STRUCT gtEnvCycles[NUM_CYCLES];
extern const ENV_CYCLE_STRUCT gtEnvCyclesAct4[NUM_CYCLES];
extern const ENV_CYCLE_STRUCT gtEnvCyclesSpecial[NUM_CYCLES];
extern const int32_t gnEnvCycleTimes[NUM_ENV_CYCLE_TIMES];

/* One act's light cycle. */
typedef struct ENV_STRUCT {
    int32_t nIndex;      /* current row, 0 .. 5 */
    int32_t nPhaseValue; /* the current row's phase value */
    int32_t nAngle;      /* in 1/nCycleTime degree: 0 <= nAngle < 360 x nCycleTime */
    int32_t nIntensity;  /* 0 .. 255 */
    uint32_t dwCreateTick; /* the tick count when made; never read here */
    uint32_t dwReserved;   /* 0; the host reads it */
    uint8_t bRed;
    uint8_t bGreen;
    uint8_t bBlue;
    float fLightX;
    float fLightY;
    float fLightZ;
    int32_t nCycleTime;  /* updates per degree: 128, 4 or 8 */
    int32_t nSpeedIndex; /* the entry of gnEnvCycleTimes it came from */
    int32_t bSpecial;
} ENV_STRUCT;

/* A new cycle from the pool: row 2, angle 0, 128 updates per degree,
 * intensity 128, white, light from (-1, 0, 0). A pool that cannot give the
 * record is fatal. */
ENV_STRUCT* EnvAlloc(HMEMPOOL hMemPool);
void EnvFree(HMEMPOOL hMemPool, ENV_STRUCT* ptEnv);

/* Exports. */
int32_t EnvUpdate(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom); /* 1 when the phase value changed */
void EnvGetLightVector(ACT_STRUCT* ptAct, float* pfX, float* pfY, float* pfZ, float* pfW);
int32_t EnvGetIntensity(ACT_STRUCT* ptAct);
void EnvGetColor(ACT_STRUCT* ptAct, uint8_t* pbRed, uint8_t* pbGreen, uint8_t* pbBlue);
uint32_t EnvGetReserved(ACT_STRUCT* ptAct);
void EnvNextPhase(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom);
int32_t EnvGetPhaseIndex(ACT_STRUCT* ptAct);
void EnvGetCycleState(ACT_STRUCT* ptAct, int32_t* pnIndex, int32_t* pnAngle, int32_t* pbSpecial);
void EnvSetCycle(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom, int32_t nIndex, int32_t nAngle, int32_t bSpecial);
int32_t EnvGetPhaseValue(ACT_STRUCT* ptAct);
int32_t EnvGetCycleTime(ACT_STRUCT* ptAct);
void EnvCycleSpeed(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom);
void EnvStartSpecialCycle(ACT_STRUCT* ptAct);
void EnvStartNormalCycle(ACT_STRUCT* ptAct);

#ifdef __cplusplus
}
#endif

#endif
