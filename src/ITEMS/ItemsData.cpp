/*
 * The item record and its accessors.
 */
#include <cstddef>
#include <cstring>

#include "ITEMS/Items.h"
#include "Platform/Platform.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

namespace {

// Creates, frees and gives access to the record in an item unit's uTypeData.ptItemData slot.
// ITEMSDataInit has to fill the slot before an accessor is used on the item, and ITEMSDataRelease
// empties it again. Strict accessors, every setter among them, reach the record through
// sRequireItemData, which checks the unit and then the slot. The guarded getters replace the unit
// check with ITEMS_GUARD, which returns early with a neutral value, but still go through
// sGetItemData and so stop on an empty slot. Both flag words share the two bare-word helpers,
// ITEMSTestFlagMask and ITEMSSetFlagMask.
constexpr const char* sgszSourceFile = "ITEMS\\Items";

// The asserts pin the layout, so a field that is added, resized or moved across a pinned offset
// fails to compile.
static_assert(sizeof(ITEMDATA_STRUCT) == 100, "the item record is 100 bytes");
// Four bytes of quality and six single bytes make 10. The 18-byte name then ends at 28, a multiple
// of 4, so the int32_t fields follow without padding.
static_assert(offsetof(ITEMDATA_STRUCT, szPlayerName) == 10, "the name follows the six bytes");
static_assert(offsetof(ITEMDATA_STRUCT, tSeed) == 80, "the seed sits at 80");
static_assert(offsetof(ITEMDATA_STRUCT, dwFlags) == 96, "the flag word closes the record");

/* The host's "no id" as a 16-bit value. */
constexpr int32_t ITEMDATA_HOST_ID_NONE16 = 0xFFFF;

// The null test has to come first, since eType is read through the pointer.
bool sIsItem(const UNIT_STRUCT* hItem) { return hItem && hItem->eType == UNIT_ITEM; }

/* A guarded operation writes its note, naming itself, with this file and
 * the note's line, and then gives its neutral value. */
#define ITEMS_GUARD_NOTE(name)                                                                      \
    TovikTrace(" ----- BRAO NOTE: Would have crashed, see code at " name ". From FILE: %s  LINE: %d", \
               sgszSourceFile, __LINE__)

// The return leaves the accessor that uses the macro, and __LINE__ expands to that accessor's
// line. The do/while (0) makes the whole a single statement that takes a semicolon.
#define ITEMS_GUARD(hItem, name, neutral) \
    do {                                  \
        if (!sIsItem(hItem)) {            \
            ITEMS_GUARD_NOTE(name);       \
            return (neutral);             \
        }                                 \
    } while (0)

// The order matters: the second check reads through the pointer that the first has proved
// non-null.
void sAssertItem(const UNIT_STRUCT* hItem) {
    TOVIK_ASSERT(hItem);
    TOVIK_ASSERT_TEXT(hItem->eType == UNIT_ITEM, "UnitGetType(hItem) == UNIT_ITEM");
}

// Expects a unit already known to be an item, because uTypeData is a per-type slot and ptItemData
// is its meaning for items alone. Call it after ITEMS_GUARD or sAssertItem.
ITEMDATA_STRUCT* sGetItemData(UNIT_STRUCT* hItem) {
    ITEMDATA_STRUCT* ptItemData = hItem->uTypeData.ptItemData;
    TOVIK_ASSERT(ptItemData);
    return ptItemData;
}

/* The record of a strict accessor. */
ITEMDATA_STRUCT* sRequireItemData(UNIT_STRUCT* hItem) {
    sAssertItem(hItem);
    return sGetItemData(hItem);
}

/* Callers pass 0, 1 or 2; anything else would reach past the array. */
int32_t* sAffixEntry(int32_t* pnAffixes, int32_t nIndex) {
    TOVIK_ASSERT_TEXT(nIndex >= 0 && nIndex < ITEMDATA_NUM_AFFIXES, "nIndex >= 0 && nIndex < 3");
    return &pnAffixes[nIndex];
}

// Maps the 16-bit "no id" to the 32-bit one: 65535 becomes -1, while 65534 and -1 itself pass
// unchanged.
int32_t sHostId(int32_t nValue) { return nValue == ITEMDATA_HOST_ID_NONE16 ? -1 : nValue; }

}  // namespace

extern "C" {

/* ---- Creation and release ------------------------------------------------------ */

void ITEMSDataInit(HMEMPOOL hMemPool, UNIT_STRUCT* hItem) {
    // Unlike in the guarded getters, the note does not end the call here: sAssertItem below still
    // stops the process, so the note only names the function first.
    if (!sIsItem(hItem)) {
        ITEMS_GUARD_NOTE("ITEMSDataInit");
    }
    sAssertItem(hItem);
    auto* ptItemData = static_cast<ITEMDATA_STRUCT*>(
        TovikPoolAlloc(hMemPool, sizeof(ITEMDATA_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptItemData);
    // Zero is not a finished item: an affix entry of 0 names a row, so unused entries must be set
    // to -1, and ITEMSDataGetLevelId is fatal until a level is set.
    std::memset(ptItemData, 0, sizeof(*ptItemData));
    ptItemData->nHostIndex = -1;
    // The old slot value is neither read nor freed, so a unit that already has a record must be
    // released before it is initialised again.
    hItem->uTypeData.ptItemData = ptItemData;
}

/* The slot is cleared as well: an accessor called after the release then
 * stops on the missing record instead of reading freed memory. */
void ITEMSDataRelease(HMEMPOOL hMemPool, UNIT_STRUCT* hItem) {
    if (!sIsItem(hItem)) {
        ITEMS_GUARD_NOTE("ITEMSDataRelease");
    }
    sAssertItem(hItem);
    ITEMDATA_STRUCT* ptItemData = hItem->uTypeData.ptItemData;
    hItem->uTypeData.ptItemData = nullptr;
    // An empty slot is accepted, so a second release of the same item frees nothing.
    if (ptItemData) {
        TovikPoolFree(hMemPool, ptItemData, sgszSourceFile, __LINE__, 0);
    }
}

/* ---- Place ------------------------------------------------------------------------ */

uint8_t ITEMSDataGetBodyLocation(UNIT_STRUCT* hItem) {
    // A fresh record holds 0 too, so a result of 0 does not tell a guarded call from an item whose
    // location is 0.
    ITEMS_GUARD(hItem, "ITEMSDataGetBodyLocation", 0);
    return sGetItemData(hItem)->bBodyLocation;
}

void ITEMSDataSetBodyLocation(UNIT_STRUCT* hItem, uint8_t bBodyLocation) {
    sRequireItemData(hItem)->bBodyLocation = bBodyLocation;
}

uint8_t ITEMSDataGetPage(UNIT_STRUCT* hItem) {
    // The neutral value differs from the 0 of a fresh record, but a stored page of 0xFF looks the
    // same as a guarded call.
    ITEMS_GUARD(hItem, "ITEMSDataGetPage", 0xFF);
    return sGetItemData(hItem)->bPage;
}

void ITEMSDataSetPage(UNIT_STRUCT* hItem, uint8_t bPage) { sRequireItemData(hItem)->bPage = bPage; }

/* ---- Seed ------------------------------------------------------------------------- */

SEED_STRUCT* ITEMSDataGetHRand(UNIT_STRUCT* hItem) {
    // The caller gets the address of the seed inside the record, so draws made through it advance
    // the item's own sequence. The pointer must not be used after ITEMSDataRelease.
    ITEMS_GUARD(hItem, "ITEMSDataGetHRand", nullptr);
    return &sGetItemData(hItem)->tSeed;
}

void ITEMSDataResetHRand(UNIT_STRUCT* hItem) { RandomInitDefault(&sRequireItemData(hItem)->tSeed); }

/* ---- Quality, affixes, rows, level ------------------------------------------------ */

int32_t ITEMSDataGetQuality(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->eQuality; }

// Stores the quality alone. Affixes and the file index keep their old values, and since the
// quality decides which table nFileIndex refers to, a caller that changes one has to look after
// the other.
void ITEMSDataSetQuality(UNIT_STRUCT* hItem, int32_t eQuality) { sRequireItemData(hItem)->eQuality = eQuality; }

int32_t ITEMSDataGetAffixA(UNIT_STRUCT* hItem, int32_t nIndex) {
    return *sAffixEntry(sRequireItemData(hItem)->nAffixA, nIndex);
}

// The row comes before the entry index, and both are int32_t, so swapped arguments still compile.
// For example (hItem, 2, 0) stores row 2 in entry 0.
void ITEMSDataSetAffixA(UNIT_STRUCT* hItem, int32_t nRow, int32_t nIndex) {
    *sAffixEntry(sRequireItemData(hItem)->nAffixA, nIndex) = nRow;
}

int32_t ITEMSDataGetAffixB(UNIT_STRUCT* hItem, int32_t nIndex) {
    return *sAffixEntry(sRequireItemData(hItem)->nAffixB, nIndex);
}

void ITEMSDataSetAffixB(UNIT_STRUCT* hItem, int32_t nRow, int32_t nIndex) {
    *sAffixEntry(sRequireItemData(hItem)->nAffixB, nIndex) = nRow;
}

int32_t ITEMSDataGetRareAffix1(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->nRareAffix1; }

void ITEMSDataSetRareAffix1(UNIT_STRUCT* hItem, int32_t nRow) { sRequireItemData(hItem)->nRareAffix1 = nRow; }

int32_t ITEMSDataGetRareAffix2(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->nRareAffix2; }

void ITEMSDataSetRareAffix2(UNIT_STRUCT* hItem, int32_t nRow) { sRequireItemData(hItem)->nRareAffix2 = nRow; }

int32_t ITEMSDataGetFileIndex(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->nFileIndex; }

void ITEMSDataSetFileIndex(UNIT_STRUCT* hItem, int32_t nRow) { sRequireItemData(hItem)->nFileIndex = nRow; }

int32_t ITEMSDataGetLevelId(UNIT_STRUCT* hItem) {
    ITEMS_GUARD(hItem, "ITEMSDataGetLevelId", -1);
    ITEMDATA_STRUCT* ptItemData = sGetItemData(hItem);
    // Zero is what ITEMSDataInit leaves, so this catches an item whose level was never set.
    TOVIK_ASSERT(ptItemData->nLevelId != 0);
    return ptItemData->nLevelId;
}

void ITEMSDataSetLevelId(UNIT_STRUCT* hItem, int32_t nLevelId) {
    ITEMDATA_STRUCT* ptItemData = sRequireItemData(hItem);
    // Refusing 0 here keeps it free to mean "not set yet" in the getter. Other values, negative
    // ones included, are stored as given.
    TOVIK_ASSERT(nLevelId != 0);
    ptItemData->nLevelId = nLevelId;
}

/* ---- Flag words ------------------------------------------------------------------- */

uint32_t ITEMSTestFlagMask(uint32_t dwValue, uint32_t dwMask) { return dwValue & dwMask; }

// Bits outside the mask are left alone, and any non-zero bSet sets. With flags 0x810 and mask
// 0x800, bSet 0 leaves 0x010 and bSet 1 leaves 0x810.
void ITEMSSetFlagMask(uint32_t* pdwFlags, uint32_t dwMask, int32_t bSet) {
    if (bSet) {
        *pdwFlags |= dwMask;
    } else {
        *pdwFlags &= ~dwMask;
    }
}

// The result is the masked bits, not 0 or 1: flags 0x810 tested with 0x800 give 0x800. With
// several bits in the mask, any one of them makes it non-zero, so compare with the mask to require
// them all.
uint32_t ITEMSDataTestFlags(UNIT_STRUCT* hItem, uint32_t dwMask) {
    ITEMS_GUARD(hItem, "ITEMSDataTestFlags", 0u);
    return ITEMSTestFlagMask(sGetItemData(hItem)->dwFlags, dwMask);
}

void ITEMSDataSetFlag(UNIT_STRUCT* hItem, uint32_t dwMask, int32_t bSet) {
    ITEMSSetFlagMask(&sRequireItemData(hItem)->dwFlags, dwMask, bSet);
}

uint32_t ITEMSDataGetFlags(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->dwFlags; }

uint32_t ITEMSDataTestCmdFlags(UNIT_STRUCT* hItem, uint32_t dwMask) {
    ITEMS_GUARD(hItem, "ITEMSDataTestCmdFlags", 0u);
    return ITEMSTestFlagMask(sGetItemData(hItem)->dwCmdFlags, dwMask);
}

void ITEMSDataSetCmdFlag(UNIT_STRUCT* hItem, uint32_t dwMask, int32_t bSet) {
    ITEMSSetFlagMask(&sRequireItemData(hItem)->dwCmdFlags, dwMask, bSet);
}

uint32_t ITEMSDataGetCmdFlags(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->dwCmdFlags; }

/* ---- The host's fields ------------------------------------------------------------ */

uint32_t ITEMSDataGetHostValue(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->dwHostValue; }

void ITEMSDataSetHostValue(UNIT_STRUCT* hItem, uint32_t dwValue) { sRequireItemData(hItem)->dwHostValue = dwValue; }

// The value goes through sHostId, so the getter may return -1 where the host passed 0xFFFF.
void ITEMSDataSetHostIdB(UNIT_STRUCT* hItem, int32_t nValue) { sRequireItemData(hItem)->nHostIdB = sHostId(nValue); }

int32_t ITEMSDataGetHostIdB(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->nHostIdB; }

void ITEMSDataSetHostIdA(UNIT_STRUCT* hItem, int32_t nValue) { sRequireItemData(hItem)->nHostIdA = sHostId(nValue); }

int32_t ITEMSDataGetHostIdA(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->nHostIdA; }

uint8_t ITEMSDataGetHostByte1(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->bHostByte1; }

void ITEMSDataSetHostByte1(UNIT_STRUCT* hItem, uint8_t bValue) { sRequireItemData(hItem)->bHostByte1 = bValue; }

uint8_t ITEMSDataGetHostByte2(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->bHostByte2; }

void ITEMSDataSetHostByte2(UNIT_STRUCT* hItem, uint8_t bValue) { sRequireItemData(hItem)->bHostByte2 = bValue; }

uint8_t ITEMSDataGetHostByte3(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->bHostByte3; }

void ITEMSDataSetHostByte3(UNIT_STRUCT* hItem, uint8_t bValue) { sRequireItemData(hItem)->bHostByte3 = bValue; }

// Stored without the sHostId mapping, so 0xFFFF stays 65535 here; "none" must be passed as -1, the
// value a new record starts with.
void ITEMSDataSetHostIndex(UNIT_STRUCT* hItem, int32_t nValue) { sRequireItemData(hItem)->nHostIndex = nValue; }

int32_t ITEMSDataGetHostIndex(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->nHostIndex; }

/* ---- Name ------------------------------------------------------------------------- */

char* ITEMSDataGetPlayerName(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->szPlayerName; }

/* A longer text is cut after 17 characters; a null one is an empty name. */
void ITEMSDataSetPlayerName(UNIT_STRUCT* hItem, const char* szPlayerName) {
    ITEMDATA_STRUCT* ptItemData = sRequireItemData(hItem);
    // The size passed is the whole 18-byte field, terminator included, which is where the limit of
    // 17 characters comes from.
    ZarvelStrCopy(ptItemData->szPlayerName, szPlayerName ? szPlayerName : "", sizeof(ptItemData->szPlayerName));
}

uint8_t ITEMSDataGetNameByte(UNIT_STRUCT* hItem) { return sRequireItemData(hItem)->bNameByte; }

// Independent of the name: ITEMSDataSetPlayerName does not touch this byte, so the two are set
// separately.
void ITEMSDataSetNameByte(UNIT_STRUCT* hItem, uint8_t bValue) { sRequireItemData(hItem)->bNameByte = bValue; }

}  // extern "C"
