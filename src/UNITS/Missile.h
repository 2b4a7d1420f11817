/*
 * The missile record: what a missile unit carries on uTypeData.hMissileData
 * while it flies (the unit it last collided with, its target, and values the
 * host keeps there). The library allocates and frees it and offers one
 * accessor per field; it uses none of them itself.
 *
 * Unless said otherwise every operation ends the process for a null unit
 * ("ptMissile"), another unit type ("UnitGetType (hMissile) == UNIT_MISSILE")
 * or a unit without a record ("ptMissileData").
 */
#ifndef QUORL_UNITS_MISSILE_H
#define QUORL_UNITS_MISSILE_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MISSILE_BYTE_VALUES 4
#define MISSILE_UNIT_ID_NONE 0xFFFFFFFFu

typedef struct MISSILEDATA_STRUCT {
    uint32_t eLastCollidedType;
    uint32_t dwLastCollidedId; /* MISSILE_UNIT_ID_NONE at allocation */
    uint32_t eTargetType;      /* 0 for none */
    uint32_t dwTargetId;       /* MISSILE_UNIT_ID_NONE for none, but 0 at allocation */
    int32_t nValue1;
    int32_t nValue2;
    int32_t nValue3;
    int32_t nValue4;
    int32_t nValue5;
    int32_t nValue6;
    int32_t nValue7;
    uint8_t bValues[MISSILE_BYTE_VALUES];
    int32_t nValue8;
} MISSILEDATA_STRUCT;

/* A zeroed record from the unit's pool; fatal
 * "!ptMissile->uTypeData.hMissileData" when it has one. */
void MissileDataInit(UNIT_STRUCT* ptMissile);
/* Frees the record to the unit's pool (none: nothing). */
void MissileDataRelease(UNIT_STRUCT* ptUnit);
int32_t MissileGetClass(UNIT_STRUCT* ptMissile);
/* Only when the class's row has LastCollide (no row: fatal "ptStats"); a
 * null unit is fatal ("hUnit"). */
void MissileSetLastCollided(UNIT_STRUCT* ptMissile, UNIT_STRUCT* hUnit);
int32_t MissileIsLastCollided(UNIT_STRUCT* ptMissile, UNIT_STRUCT* hUnit);
/* Null gives (0, MISSILE_UNIT_ID_NONE). */
void MissileSetTarget(UNIT_STRUCT* ptMissile, UNIT_STRUCT* hTarget);
void MissileGetTarget(UNIT_STRUCT* ptMissile, uint32_t* peType, uint32_t* pdwUnitId);
/* Another unit type gives 0. */
int32_t MissileGetHitClass(UNIT_STRUCT* ptMissile);
/* Any unit type. */
int32_t MissileGetFrameRate(UNIT_STRUCT* ptMissile);
void MissileSetFrameRate(UNIT_STRUCT* ptMissile, int32_t nRate);
void MissileSetValue1(UNIT_STRUCT* ptMissile, int32_t nValue);
int32_t MissileGetValue1(UNIT_STRUCT* ptMissile);
void MissileSetValue2(UNIT_STRUCT* ptMissile, int32_t nValue);
int32_t MissileGetValue2(UNIT_STRUCT* ptMissile);
void MissileSetValue3(UNIT_STRUCT* ptMissile, int32_t nValue);
int32_t MissileGetValue3(UNIT_STRUCT* ptMissile);
void MissileSetValue4(UNIT_STRUCT* ptMissile, int32_t nValue);
int32_t MissileGetValue4(UNIT_STRUCT* ptMissile);
void MissileSetValue5(UNIT_STRUCT* ptMissile, int32_t nValue);
int32_t MissileGetValue5(UNIT_STRUCT* ptMissile);
void MissileSetValue6(UNIT_STRUCT* ptMissile, int32_t nValue);
int32_t MissileGetValue6(UNIT_STRUCT* ptMissile);
/* nValue5 - nValue6, wrapping. */
int32_t MissileGetValue5Minus6(UNIT_STRUCT* ptMissile);
void MissileSetValue7(UNIT_STRUCT* ptMissile, int32_t nValue);
int32_t MissileGetValue7(UNIT_STRUCT* ptMissile);
void MissileSetValue8(UNIT_STRUCT* ptMissile, int32_t nValue);
int32_t MissileGetValue8(UNIT_STRUCT* ptMissile);
/* An index outside 0 to 3 is fatal ("nIndex >= 0 && nIndex < MISSILE_BYTE_VALUES"). */
void MissileSetByteValue(UNIT_STRUCT* ptMissile, int32_t nIndex, uint8_t bValue);
uint32_t MissileGetByteValue(UNIT_STRUCT* ptMissile, int32_t nIndex);
void MissileNoOp1(uint32_t dwUnused);
void MissileNoOp1Copy(uint32_t dwUnused);
void MissileNoOp4(uint32_t dwUnused1, uint32_t dwUnused2, uint32_t dwUnused3, uint32_t dwUnused4);
void MissileNoOp4Copy(uint32_t dwUnused1, uint32_t dwUnused2, uint32_t dwUnused3, uint32_t dwUnused4);

#ifdef __cplusplus
}
#endif

#endif
