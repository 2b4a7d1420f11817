/*
 * The unit accessors that need nothing but the unit's own records: the
 * static position record's life and setters, the object record, the player
 * information's fields, the second referenced unit, the inventory layout row
 * and the values kept for the host.
 */
#include "UNITS/Units.h"

#include <string.h>

#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

namespace {

// UnitInitStaticPosition and UnitFreeStaticPosition hand this name to the pool calls together with
// __LINE__.
constexpr const char* sgszSourceFile = "UNITS\\Units";

/* Rows of the inventory layout table. */
constexpr int32_t sgnPlayerPageRows[4] = {6, 7, 9, 8}; /* pages 1 .. 4 */
// Player classes 0 to 4 use their own number as the row, so these rows end just before the monster
// row 5. A further class would need the rows behind it renumbered.
constexpr int32_t NUM_PLAYER_CLASS_ROWS = 5;
constexpr int32_t INVENTORY_ROW_MONSTER = 5;
// Only these two object classes have an inventory row; any other object gets -1.
constexpr int32_t OBJECT_CLASS_INVENTORY_A = 338;
constexpr int32_t OBJECT_CLASS_INVENTORY_B = 339;
constexpr int32_t INVENTORY_ROW_OBJECT_A = 10;
constexpr int32_t INVENTORY_ROW_OBJECT_B = 11;

/* The static position record; a static-only operation on any other unit
 * would write a record that is not there (a moving unit's hPath is its
 * path), so it is fatal. */
UNITPOS_STRUCT* sUnitGetStaticRecord(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT_TEXT(UNIT_TYPE_IS_STATIC(ptUnit->eType), "0");
    UNITPOS_STRUCT* ptPos = static_cast<UNITPOS_STRUCT*>(ptUnit->hPath);
    // A static unit starts without a record, so the setters are fatal until UnitInitStaticPosition
    // or the host has attached one.
    TOVIK_ASSERT_TEXT(ptPos, "hPath");
    return ptPos;
}

/* The object record; other types are a fatal error without text. */
OBJECTDATA_STRUCT* sUnitGetObjectData(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    if (hUnit->eType != UNIT_OBJECT) {
        TOVIK_FATAL_ERROR("");
    }
    // uTypeData is a union, so the type has to be settled first: on a player this same member
    // would hold the PLRINFO_STRUCT pointer and pass the null test.
    TOVIK_ASSERT_TEXT(hUnit->uTypeData.ptObjectData, "ptUnit->uTypeData.ptObjectData");
    return hUnit->uTypeData.ptObjectData;
}

/* The object record of the flag accessors, which assert the type. */
OBJECTDATA_STRUCT* sUnitGetObjectDataAsserted(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT_TEXT(ptUnit->eType == UNIT_OBJECT, "ptUnit->eType == UNIT_OBJECT");
    TOVIK_ASSERT_TEXT(ptUnit->uTypeData.ptObjectData, "ptUnit->uTypeData.ptObjectData");
    return ptUnit->uTypeData.ptObjectData;
}

/* A player's information, asserted in the order the name accessors use. */
PLRINFO_STRUCT* sUnitGetNamedPlayerInfo(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    // The pointer is tested before the type, and the union shares its storage. A monster with a
    // null record therefore fails with this text, and one with a record fails with the type text
    // below.
    TOVIK_ASSERT_TEXT(ptUnit->uTypeData.ptPlrInfo, "ptUnit->uTypeData.ptPlrInfo");
    TOVIK_ASSERT_TEXT(ptUnit->eType == UNIT_PLAYER, "ptUnit->eType == UNIT_PLAYER");
    return ptUnit->uTypeData.ptPlrInfo;
}

/* A player's information for the portal bits: the type first, and a
 * missing record is fatal rather than read through. */
PLRINFO_STRUCT* sUnitGetPortalPlayerInfo(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT_TEXT(ptUnit->eType == UNIT_PLAYER, "ptUnit->eType == UNIT_PLAYER");
    TOVIK_ASSERT_TEXT(ptUnit->uTypeData.ptPlrInfo, "ptUnit->uTypeData.ptPlrInfo");
    return ptUnit->uTypeData.ptPlrInfo;
}

}  // namespace

extern "C" {

/* ---- Static position --------------------------------------------------------- */

void UnitSetPosX(UNIT_STRUCT* ptUnit, int32_t nX) { sUnitGetStaticRecord(ptUnit)->nX = nX; }

void UnitSetPosY(UNIT_STRUCT* ptUnit, int32_t nY) { sUnitGetStaticRecord(ptUnit)->nY = nY; }

void UnitInitStaticPosition(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT_TEXT(UNIT_TYPE_IS_STATIC(ptUnit->eType), "0");
    // A record already attached is kept with its values, so a repeated call neither leaks it nor
    // resets the position.
    if (ptUnit->hPath) {
        return;
    }
    // The memory comes from the unit's own pool; UnitFreeStaticPosition gives it back to hMemPool,
    // which must not change in between.
    UNITPOS_STRUCT* ptPos = static_cast<UNITPOS_STRUCT*>(
        TovikPoolAlloc(ptUnit->hMemPool, sizeof(UNITPOS_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptPos);
    // Zeroing leaves the unit at cell (0, 0), facing 0 and in no room until the setters run.
    memset(ptPos, 0, sizeof(*ptPos));
    ptUnit->hPath = ptPos;
}

void UnitFreeStaticPosition(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT_TEXT(UNIT_TYPE_IS_STATIC(ptUnit->eType), "0");
    // A unit without a record is left alone, so freeing twice is harmless.
    if (!ptUnit->hPath) {
        return;
    }
    // Only the record goes. Nothing here takes the unit off its room's lists, and hRoom is lost
    // with the record.
    TovikPoolFree(ptUnit->hMemPool, ptUnit->hPath, sgszSourceFile, __LINE__, 0);
    // Clearing the pointer lets a later UnitInitStaticPosition allocate afresh instead of
    // returning early on a stale address.
    ptUnit->hPath = nullptr;
}

/* ---- Objects ------------------------------------------------------------------ */

struct OBJECT_STATS_STRUCT* UnitGetObjectRecord(UNIT_STRUCT* hUnit) {
    return sUnitGetObjectData(hUnit)->ptObjectStats;
}

uint32_t UnitGetObjectValue(UNIT_STRUCT* hUnit) { return sUnitGetObjectData(hUnit)->dwValue; }

void UnitSetObjectValue(UNIT_STRUCT* hUnit, uint32_t dwValue) { sUnitGetObjectData(hUnit)->dwValue = dwValue; }

uint8_t UnitGetObjectFlags(UNIT_STRUCT* ptUnit) { return sUnitGetObjectDataAsserted(ptUnit)->bFlags; }

// The whole byte is replaced. To change one bit, combine it with the result of UnitGetObjectFlags
// first.
void UnitSetObjectFlags(UNIT_STRUCT* ptUnit, uint8_t bFlags) { sUnitGetObjectDataAsserted(ptUnit)->bFlags = bFlags; }

// One shared bit is enough: flags 0x05 with mask 0x06 share 0x04 and give 1, while mask 0x02 gives
// 0. A mask of 0 gives 0 for any flags.
int32_t UnitTestObjectFlags(UNIT_STRUCT* ptUnit, uint8_t bMask) {
    return (sUnitGetObjectDataAsserted(ptUnit)->bFlags & bMask) != 0;
}

/* ---- Player information ------------------------------------------------------- */

void UnitSetPlayerName(UNIT_STRUCT* ptUnit, const char* szName) {
    PLRINFO_STRUCT* ptInfo = sUnitGetNamedPlayerInfo(ptUnit);
    TOVIK_ASSERT(szName);
    // The size passed is that of szName itself, so the two must change together.
    ZarvelStrCopy(ptInfo->szName, szName, PLRINFO_NAME_SIZE);
}

// The pointer leads into the player's record, not to a copy, so it must not be used once that
// record is freed.
const char* UnitGetPlayerName(UNIT_STRUCT* ptUnit) { return sUnitGetNamedPlayerInfo(ptUnit)->szName; }

PLRINFO_STRUCT* UnitGetPlayerInfo(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT_TEXT(ptUnit->eType == UNIT_PLAYER, "ptUnit->eType == UNIT_PLAYER");
    // Unlike the portal and name accessors, this one does not assert the record, so a player
    // without one yields null and the caller has to test for it.
    return ptUnit->uTypeData.ptPlrInfo;
}

void UnitSetPortalLevelFlags(UNIT_STRUCT* ptUnit, uint32_t dwBits) {
    sUnitGetPortalPlayerInfo(ptUnit)->dwPortalLevels = dwBits;
}

uint32_t UnitGetPortalLevelFlags(UNIT_STRUCT* ptUnit) { return sUnitGetPortalPlayerInfo(ptUnit)->dwPortalLevels; }

// A unit that is no player gives 0, which a freshly zeroed record gives too; the result alone
// cannot tell them apart.
int32_t UnitGetSavedSecondSkill(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    if (ptUnit->eType != UNIT_PLAYER) {
        return 0;
    }
    TOVIK_ASSERT_TEXT(ptUnit->uTypeData.ptPlrInfo, "ptInfo");
    return ptUnit->uTypeData.ptPlrInfo->nSecondSkill;
}

int32_t UnitGetSavedFirstSkill(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    if (ptUnit->eType != UNIT_PLAYER) {
        return 0;
    }
    TOVIK_ASSERT_TEXT(ptUnit->uTypeData.ptPlrInfo, "ptInfo");
    return ptUnit->uTypeData.ptPlrInfo->nFirstSkill;
}

// The weapon is remembered by unit id, not by pointer, so no dangling address remains when the
// item goes away. For a unit that is no player the call does nothing, and hWeapon is not even
// checked.
void UnitSetWeaponId(UNIT_STRUCT* ptUnit, UNIT_STRUCT* hWeapon) {
    TOVIK_ASSERT(ptUnit);
    if (ptUnit->eType != UNIT_PLAYER) {
        return;
    }
    PLRINFO_STRUCT* ptInfo = ptUnit->uTypeData.ptPlrInfo;
    TOVIK_ASSERT_TEXT(ptInfo, "ptInfo");
    if (!hWeapon) {
        ptInfo->dwWeaponId = 0;
        return;
    }
    TOVIK_ASSERT_TEXT(hWeapon->eType == UNIT_ITEM, "UnitGetType (hWeapon) == UNIT_ITEM");
    ptInfo->dwWeaponId = hWeapon->dwUnitId;
}

// Where UnitSetWeaponId ignores other unit types, reading the id from one is fatal.
uint32_t UnitGetWeaponId(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT_TEXT(ptUnit->eType == UNIT_PLAYER, "ptUnit->eType == UNIT_PLAYER");
    TOVIK_ASSERT_TEXT(ptUnit->uTypeData.ptPlrInfo, "ptInfo");
    return ptUnit->uTypeData.ptPlrInfo->dwWeaponId;
}

/* ---- Referenced units --------------------------------------------------------- */

void UnitSetSecondReferencedUnit(UNIT_STRUCT* ptUnit, UNIT_STRUCT* hRef) {
    TOVIK_ASSERT(ptUnit);
    if (hRef) {
        ptUnit->tRefUnit2.eType = hRef->eType;
        ptUnit->tRefUnit2.dwUnitId = hRef->dwUnitId;
        // UNIT_PLAYER is 0, so a type of 0 is also what a cleared reference holds; this flag marks
        // the reference as set.
        ptUnit->dwFlagsEx |= UNIT_FLAGEX_REF_UNIT2;
    } else {
        ptUnit->tRefUnit2.eType = 0;
        ptUnit->tRefUnit2.dwUnitId = 0;
        // Only this bit is dropped; the pending update flags in the same word stay.
        ptUnit->dwFlagsEx &= ~UNIT_FLAGEX_REF_UNIT2;
    }
}

/* ---- Table rows for other modules --------------------------------------------- */

int32_t UnitGetInventoryRecordIndex(UNIT_STRUCT* hUnit, uint8_t bPage) {
    TOVIK_ASSERT(hUnit);
    switch (hUnit->eType) {
        case UNIT_PLAYER:
            // Pages count from 1 and the array from 0: page 3 reads entry 2 and gives row 9,
            // whatever the player's class.
            if (bPage >= 1 && bPage <= 4) {
                return sgnPlayerPageRows[bPage - 1];
            }
            // Page 0 and pages above 4 fall back to the class: class 3 gives row 3, class 5 gives
            // -1.
            return hUnit->nClass >= 0 && hUnit->nClass < NUM_PLAYER_CLASS_ROWS ? hUnit->nClass : -1;
        case UNIT_MONSTER:
            // The page plays no part for monsters and objects.
            return INVENTORY_ROW_MONSTER;
        case UNIT_OBJECT:
            if (hUnit->nClass == OBJECT_CLASS_INVENTORY_A) {
                return INVENTORY_ROW_OBJECT_A;
            }
            if (hUnit->nClass == OBJECT_CLASS_INVENTORY_B) {
                return INVENTORY_ROW_OBJECT_B;
            }
            return -1;
        default:
            return -1;
    }
}

/* ---- Host values -------------------------------------------------------------- */

void UnitSetHostMark(UNIT_STRUCT* ptUnit, uint32_t dwValueA, uint32_t dwValueB, uint32_t dwValueC) {
    TOVIK_ASSERT(ptUnit);
    // The mark is set even when all three values are 0, so it tells a stored set of zeros from
    // none.
    ptUnit->tHostMark.dwMark = 1;
    ptUnit->tHostMark.dwValueA = dwValueA;
    ptUnit->tHostMark.dwValueB = dwValueB;
    ptUnit->tHostMark.dwValueC = dwValueC;
}

void* UnitTakeHostSlot(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    // The slot is read before it is cleared, so a second call returns null until the slot is
    // filled again.
    void* pSlot = hUnit->pHostSlot;
    hUnit->pHostSlot = nullptr;
    return pSlot;
}

void UnitSetHostValue(UNIT_STRUCT* hUnit, uint32_t dwValue) {
    TOVIK_ASSERT(hUnit);
    hUnit->dwHostValue = dwValue;
}

uint32_t UnitGetHostValue(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    return hUnit->dwHostValue;
}

}  // extern "C"
