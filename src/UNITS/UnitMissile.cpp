/* The missile record and its accessors. */
#include <cstring>

#include "DATATBLS/MissileTbls.h"
#include "Platform/Tovik.h"
#include "UNITS/Missile.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\Missile";

// Twelve four-byte fields and the four single bytes: 48 + 4 = 52, with no padding.
static_assert(sizeof(MISSILEDATA_STRUCT) == 52);

void sAssertMissile(UNIT_STRUCT* hMissile) {
    TOVIK_ASSERT_TEXT(hMissile, "ptMissile");
    TOVIK_ASSERT_TEXT(hMissile->eType == UNIT_MISSILE, "UnitGetType (hMissile) == UNIT_MISSILE");
}

// The gate for the accessors that need the record. It passes only between MissileDataInit and
// MissileDataRelease, so callers use the result without a null test.
MISSILEDATA_STRUCT* sRecord(UNIT_STRUCT* hMissile) {
    sAssertMissile(hMissile);
    MISSILEDATA_STRUCT* ptMissileData = hMissile->uTypeData.hMissileData;
    TOVIK_ASSERT(ptMissileData);
    return ptMissileData;
}

// The class is range-checked before the table is asked for its row. The flag's name doubles as the
// text of the failure.
const MISSILE_STATS_STRUCT* sRow(UNIT_STRUCT* hMissile) {
    const int32_t nClass = hMissile->nClass;
    const bool ptStats = nClass >= 0 && nClass < NUM_MISSILE_CLASSES;
    TOVIK_ASSERT(ptStats);
    return DataTablesGetMissileStats(nClass);
}

}  // namespace

extern "C" {

void MissileDataInit(UNIT_STRUCT* ptMissile) {
    sAssertMissile(ptMissile);
    // A second record would overwrite the pointer to the first, which could then no longer be
    // freed.
    TOVIK_ASSERT(!ptMissile->uTypeData.hMissileData);
    auto* ptMissileData = static_cast<MISSILEDATA_STRUCT*>(
        TovikPoolAlloc(ptMissile->hMemPool, sizeof(MISSILEDATA_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptMissileData);
    std::memset(ptMissileData, 0, sizeof(*ptMissileData));
    // Were the 0 from the memset left here, a unit of type 0 with id 0 would count as already
    // collided with.
    ptMissileData->dwLastCollidedId = MISSILE_UNIT_ID_NONE;
    ptMissile->uTypeData.hMissileData = ptMissileData;
}

// Does not go through sRecord, because a missile without a record is allowed here. Clearing the
// pointer lets a repeated call do nothing and a later MissileDataInit succeed.
void MissileDataRelease(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT_TEXT(ptUnit->eType == UNIT_MISSILE, "UnitGetType (hMissile) == UNIT_MISSILE");
    if (ptUnit->uTypeData.hMissileData) {
        TovikPoolFree(ptUnit->hMemPool, ptUnit->uTypeData.hMissileData, sgszSourceFile, __LINE__, 0);
        ptUnit->uTypeData.hMissileData = nullptr;
    }
}

int32_t MissileGetClass(UNIT_STRUCT* ptMissile) {
    // Called only for its checks: the class is on the unit itself, yet a missile without a record
    // is still fatal.
    sRecord(ptMissile);
    return ptMissile->nClass;
}

void MissileSetLastCollided(UNIT_STRUCT* ptMissile, UNIT_STRUCT* hUnit) {
    MISSILEDATA_STRUCT* ptMissileData = sRecord(ptMissile);
    const bool bLastCollide = sRow(ptMissile)->bLastCollide != 0;
    /* a null unit is the caller's error even where nothing is remembered */
    TOVIK_ASSERT(hUnit);
    if (!bLastCollide) {
        return;
    }
    // The unit is remembered by type and id and not by pointer, so nothing here dangles once that
    // unit is freed.
    ptMissileData->eLastCollidedType = hUnit->eType;
    ptMissileData->dwLastCollidedId = hUnit->dwUnitId;
}

int32_t MissileIsLastCollided(UNIT_STRUCT* ptMissile, UNIT_STRUCT* hUnit) {
    MISSILEDATA_STRUCT* ptMissileData = sRecord(ptMissile);
    // The row is looked up before hUnit is tested, so a class out of range is fatal even for a
    // null unit. Otherwise null just answers 0, unlike in MissileSetLastCollided.
    if (!sRow(ptMissile)->bLastCollide || !hUnit) {
        return 0;
    }
    return ptMissileData->eLastCollidedType == hUnit->eType && ptMissileData->dwLastCollidedId == hUnit->dwUnitId;
}

void MissileSetTarget(UNIT_STRUCT* ptMissile, UNIT_STRUCT* hTarget) {
    MISSILEDATA_STRUCT* ptMissileData = sRecord(ptMissile);
    ptMissileData->eTargetType = hTarget ? hTarget->eType : 0;
    ptMissileData->dwTargetId = hTarget ? hTarget->dwUnitId : MISSILE_UNIT_ID_NONE;
}

void MissileGetTarget(UNIT_STRUCT* ptMissile, uint32_t* peType, uint32_t* pdwUnitId) {
    MISSILEDATA_STRUCT* ptMissileData = sRecord(ptMissile);
    *peType = ptMissileData->eTargetType;
    *pdwUnitId = ptMissileData->dwTargetId;
}

int32_t MissileGetHitClass(UNIT_STRUCT* ptMissile) {
    if (!ptMissile || ptMissile->eType != UNIT_MISSILE) {
        return 0;
    }
    // Needs the class only, so it works for a missile that has no record, but a class out of range
    // is still fatal.
    return sRow(ptMissile)->nHitClass;
}

int32_t MissileGetFrameRate(UNIT_STRUCT* ptMissile) {
    TOVIK_ASSERT(ptMissile);
    // The rate is a field of the unit, not of the missile record, so neither the type nor a record
    // is checked.
    return ptMissile->nFrameRate;
}

void MissileSetFrameRate(UNIT_STRUCT* ptMissile, int32_t nRate) {
    TOVIK_ASSERT(ptMissile);
    ptMissile->nFrameRate = nRate;
}

// The argument is pasted into the names: 3 defines MissileSetValue3 and MissileGetValue3 over
// nValue3. It must therefore be a literal digit with a matching field in the record.
#define MISSILE_VALUE_ACCESSORS(n)                                                                       \
    void MissileSetValue##n(UNIT_STRUCT* ptMissile, int32_t nValue) { sRecord(ptMissile)->nValue##n = nValue; } \
    int32_t MissileGetValue##n(UNIT_STRUCT* ptMissile) { return sRecord(ptMissile)->nValue##n; }

MISSILE_VALUE_ACCESSORS(1)
MISSILE_VALUE_ACCESSORS(2)
MISSILE_VALUE_ACCESSORS(3)
MISSILE_VALUE_ACCESSORS(4)
MISSILE_VALUE_ACCESSORS(5)
MISSILE_VALUE_ACCESSORS(6)
MISSILE_VALUE_ACCESSORS(7)
MISSILE_VALUE_ACCESSORS(8)

int32_t MissileGetValue5Minus6(UNIT_STRUCT* ptMissile) {
    const MISSILEDATA_STRUCT* ptMissileData = sRecord(ptMissile);
    // Subtracted as unsigned because signed overflow is undefined: INT32_MIN minus 1 wraps to
    // INT32_MAX.
    return static_cast<int32_t>(static_cast<uint32_t>(ptMissileData->nValue5) -
                                static_cast<uint32_t>(ptMissileData->nValue6));
}

void MissileSetByteValue(UNIT_STRUCT* ptMissile, int32_t nIndex, uint8_t bValue) {
    MISSILEDATA_STRUCT* ptMissileData = sRecord(ptMissile);
    // Without this bound an index of 4 would write into nValue8, which directly follows the bytes.
    TOVIK_ASSERT(nIndex >= 0 && nIndex < MISSILE_BYTE_VALUES);
    ptMissileData->bValues[nIndex] = bValue;
}

uint32_t MissileGetByteValue(UNIT_STRUCT* ptMissile, int32_t nIndex) {
    const MISSILEDATA_STRUCT* ptMissileData = sRecord(ptMissile);
    TOVIK_ASSERT(nIndex >= 0 && nIndex < MISSILE_BYTE_VALUES);
    // Widened from an unsigned byte, so the result is 0 to 255.
    return ptMissileData->bValues[nIndex];
}

// This and the three functions below ignore their arguments and change nothing.
void MissileNoOp1(uint32_t /*dwUnused*/) {}
void MissileNoOp1Copy(uint32_t /*dwUnused*/) {}
void MissileNoOp4(uint32_t /*dwUnused1*/, uint32_t /*dwUnused2*/, uint32_t /*dwUnused3*/, uint32_t /*dwUnused4*/) {}
void MissileNoOp4Copy(uint32_t /*dwUnused1*/, uint32_t /*dwUnused2*/, uint32_t /*dwUnused3*/,
                      uint32_t /*dwUnused4*/) {}

}  // extern "C"
