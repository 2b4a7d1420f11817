/*
 * The missile table: one row per missile class, the row being the class
 * number. Loaded once by the data-table manager, read-only afterwards.
 */
#ifndef QUORL_DATATBLS_MISSILETBLS_H
#define QUORL_DATATBLS_MISSILETBLS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* missiles.txt holds exactly this many rows; classes run 0 to 385. */
#define NUM_MISSILE_CLASSES 386

#define MISSILE_CEL_FILE_LENGTH 64 /* characters of CelFile, terminator not counted */

/* One missile class. Byte fields hold unsigned numbers (-1 in a file holds
 * 255); dword fields signed ones. */
typedef struct MISSILE_STATS_STRUCT {
    uint8_t bVel;
    uint8_t bMaxVel;
    int32_t nAccel;
    int32_t nRange;
    int32_t nLevRange;
    uint8_t bLight;
    uint8_t bFlicker;
    uint8_t bRed;
    uint8_t bGreen;
    uint8_t bBlue;
    uint8_t bInitSteps;
    uint8_t bActivate;
    uint8_t bLoopAnim;
    char szCelFile[MISSILE_CEL_FILE_LENGTH + 1];
    uint8_t bAnimLen;
    int32_t nRandStart;
    uint8_t bSubLoop;
    uint8_t bSubStart;
    uint8_t bSubStop;
    uint8_t bCollideType;
    uint8_t bCollision;
    uint8_t bCollideKill;
    uint8_t bCollideFriend;
    uint8_t bLastCollide;
    uint8_t bCanDestroy;
    uint8_t bClientSend;
    uint8_t bNextHit;
    uint8_t bNextDelay;
    uint8_t bSize;
    uint8_t bToHit;
    uint8_t bAlwaysExplode;
    uint8_t bExplosion;
    uint8_t bNeverDup;
    uint8_t bReturnFire;
    uint8_t bGetHit;
    uint8_t bKnockBack;
    uint8_t bTrans;
    uint8_t bQty;
    uint8_t bPierce;
    int32_t nParam1;
    int32_t nParam2;
    uint8_t bOpen;
    uint8_t bBeta;
    int32_t nSpecialSetup;
    int32_t nSkill;
    uint8_t bHitShift;
    int32_t nSrcDamage;
    int32_t nMinDamage;
    int32_t nMaxDamage;
    int32_t nLevDamage;
    uint8_t bEType;
    int32_t nEMin;
    int32_t nEMax;
    int32_t nELevel;
    int32_t nELen;
    int32_t nELevelLen;
    int32_t nHitClass;
    uint8_t bNumDirections;
    uint8_t bLocalBlood;
} MISSILE_STATS_STRUCT;

/* Called by the data-table manager with the whole-file buffer, which the
 * loader consumes. The row count is kept. */
void DataTablesLoadMissiles(void* pBuffer, uint32_t dwSize);
/* Frees the rows and forgets them and their count (a second free does
 * nothing). */
void DataTablesFreeMissiles(void);

/* The row of the class. A class that is negative, not below
 * NUM_MISSILE_CLASSES or not below the loaded row count (no table: none is)
 * ends the process with "eMissile < NUM_MISSILE_CLASSES". */
MISSILE_STATS_STRUCT* DataTablesGetMissileStats(int32_t eMissile);
/* Its Vel; the same test. */
uint8_t DataTablesGetMissileVel(int32_t eMissile);

#ifdef __cplusplus
}

struct EXCEL_FIELD_STRUCT;
/* The column descriptor list, ended by "end", so that the data set can be
 * checked against it. */
const EXCEL_FIELD_STRUCT* DataTablesGetMissileFields();
#endif

#endif
