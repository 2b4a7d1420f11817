/*
 * Keeps a player's activated waypoints as single bits and converts between level ids and waypoint
 * fields. Both flag calls get a word and mask from one table computed at compile time, which also
 * holds the range checks. Allocating and loading leave a history at the current version with the
 * first field set, while saving and freeing check the version first. The level lookups use no
 * history: they read the level table, one directly and the other by scanning it.
 */
#include "Waypoint/Waypoint.h"

#include <string.h>

#include "DATATBLS/LvlTbls.h"

namespace {

constexpr const char* sgszSourceFile = "Waypoint\\Waypoint";

struct WAYPOINT_ADDRESS {
    uint16_t wWord;
    uint16_t wMask;
};

/* Field i: bit i % 16 of word 1 + i / 16. */
constexpr struct WAYPOINT_ADDRESS_TABLE {
    WAYPOINT_ADDRESS atEntries[MAX_WAYPOINT_FIELDS];
    constexpr WAYPOINT_ADDRESS_TABLE() : atEntries() {
        for (int i = 0; i < MAX_WAYPOINT_FIELDS; ++i) {
            // Field 20 gives word 2 and mask 0x10; the last field, 111, gives word 7 and mask
            // 0x8000, so the fields exactly fill the words after the version.
            atEntries[i] = {static_cast<uint16_t>(1 + i / 16), static_cast<uint16_t>(1u << (i % 16))};
        }
    }
} sgtAddresses;

constexpr uint32_t sgNumAddress = sizeof(sgtAddresses.atEntries) / sizeof(sgtAddresses.atEntries[0]);

/* The first level id that is scanned, and the field of a fresh history. */
constexpr int32_t WAYPOINT_FIRST_LEVEL = 1;
constexpr uint16_t WAYPOINT_FIRST_FIELD = 0;

// The history is only checked for null here, not read; the field check must come before the table
// is indexed.
const WAYPOINT_ADDRESS& sAddress(WAYPOINT_HISTORY* pHistory, uint16_t wField) {
    TOVIK_ASSERT(pHistory != NULL);
    TOVIK_ASSERT(MAX_WAYPOINT_FIELDS == sgNumAddress);
    TOVIK_ASSERT(wField < MAX_WAYPOINT_FIELDS);
    return sgtAddresses.atEntries[wField];
}

/* 1 for the current version, 0 for an older one; any other ends the
 * process. */
int sIsCurrentVersion(const WAYPOINT_HISTORY* pHistory) {
    if (pHistory->awWords[0] == WAYPOINT_VERSION) {
        return 1;
    }
    TOVIK_ASSERT_TEXT(pHistory->awWords[0] == 0 || pHistory->awWords[0] == WAYPOINT_VERSION_OLD,
                      "pHistory[0] == 0 || pHistory[0] == 0x101");
    return 0;
}

/* An older version becomes the current one, bits kept. */
void sUpgradeInPlace(WAYPOINT_HISTORY* pHistory) {
    if (!sIsCurrentVersion(pHistory)) {
        pHistory->awWords[0] = WAYPOINT_VERSION;
    }
}

/* The waypoint byte of a level id from 1 to 108, 255 without a table. */
uint8_t sLevelWaypoint(int32_t eLevelId) {
    const LEVEL_STATS_STRUCT* ptLevel = DataTablesGetLevelStats(eLevelId);
    return ptLevel ? ptLevel->bWaypoint : WAYPOINT_NONE;
}

}  // namespace

extern "C" {

uint32_t WaypointTestFlag(WAYPOINT_HISTORY* pHistory, uint16_t wField) {
    const WAYPOINT_ADDRESS& tAddress = sAddress(pHistory, wField);
    // The result is the masked bit, not 1: an activated field 20 returns 0x10.
    return pHistory->awWords[tAddress.wWord] & tAddress.wMask;
}

void WaypointSetFlag(WAYPOINT_HISTORY* pHistory, uint16_t wField) {
    const WAYPOINT_ADDRESS& tAddress = sAddress(pHistory, wField);
    pHistory->awWords[tAddress.wWord] = static_cast<uint16_t>(pHistory->awWords[tAddress.wWord] | tAddress.wMask);
}

WAYPOINT_HISTORY* WaypointAllocHistory(HMEMPOOL hMemPool) {
    WAYPOINT_HISTORY* pHistory = static_cast<WAYPOINT_HISTORY*>(
        TovikPoolAlloc(hMemPool, sizeof(WAYPOINT_HISTORY), sgszSourceFile, __LINE__, 0));
    // Clearing has to come first, as it would wipe the version and the first field's bit.
    memset(pHistory, 0, sizeof(*pHistory));
    pHistory->awWords[0] = WAYPOINT_VERSION;
    WaypointSetFlag(pHistory, WAYPOINT_FIRST_FIELD);
    return pHistory;
}

void WaypointFreeHistory(HMEMPOOL hMemPool, WAYPOINT_HISTORY* pHistory) {
    if (!pHistory) {
        return;
    }
    // The block is released right after, so what matters here is the version check: an unknown
    // version stops the process before the free.
    sUpgradeInPlace(pHistory);
    TovikPoolFree(hMemPool, pHistory, sgszSourceFile, __LINE__, 0);
}

void WaypointLoadHistory(WAYPOINT_HISTORY* pHistory, const uint8_t* pbSaved) {
    TOVIK_ASSERT(pHistory != NULL);
    for (int i = 0; i < WAYPOINT_HISTORY_WORDS; ++i) {
        // Low byte first whatever the host's byte order: saved bytes 0x02, 0x01 give 0x102.
        pHistory->awWords[i] = static_cast<uint16_t>(pbSaved[2 * i] | (pbSaved[2 * i + 1] << 8));
    }
    if (!sIsCurrentVersion(pHistory)) {
        memset(pHistory, 0, sizeof(*pHistory));
        pHistory->awWords[0] = WAYPOINT_VERSION;
    }
    // Runs on both paths, so a current save with this bit clear gains it too.
    WaypointSetFlag(pHistory, WAYPOINT_FIRST_FIELD);
}

void WaypointSaveHistory(WAYPOINT_HISTORY* pHistory, uint8_t* pbOut) {
    TOVIK_ASSERT(pHistory != NULL);
    // Changes the caller's history, and must precede the copy: saved under an old version, the
    // bits would be dropped by the next load.
    sUpgradeInPlace(pHistory);
    for (int i = 0; i < WAYPOINT_HISTORY_WORDS; ++i) {
        pbOut[2 * i] = static_cast<uint8_t>(pHistory->awWords[i] & 0xFF);
        pbOut[2 * i + 1] = static_cast<uint8_t>(pHistory->awWords[i] >> 8);
    }
}

int32_t WaypointGetLevelWaypoint(int32_t eLevelId, int32_t* pnField) {
    *pnField = WAYPOINT_NONE;
    /* Ids below the first level are refused here rather than by the level
     * getter's check, as the ids past 108 are. */
    if (eLevelId < WAYPOINT_FIRST_LEVEL || eLevelId >= WAYPOINT_LEVEL_LIMIT) {
        return 0;
    }
    *pnField = sLevelWaypoint(eLevelId);
    return *pnField != WAYPOINT_NONE;
}

int32_t WaypointGetWaypointLevel(int32_t nField, int32_t* peLevelId) {
    *peLevelId = 0;
    // 255 is refused because the scan would otherwise match the first level that has no waypoint.
    if (nField < 0 || nField >= WAYPOINT_NONE) {
        return 0;
    }
    // Ascending order makes the lowest level id win when several rows share a field.
    for (int32_t eLevelId = WAYPOINT_FIRST_LEVEL; eLevelId < WAYPOINT_LEVEL_LIMIT; ++eLevelId) {
        if (sLevelWaypoint(eLevelId) == nField) {
            *peLevelId = eLevelId;
            return 1;
        }
    }
    return 0;
}

void WaypointNoOp(uint32_t /*dwUnused*/) {}

}  // extern "C"
