/*
 * Waypoint histories: which of 112 waypoint fields a player has activated,
 * behind a version word, 16 bytes in all; the same 16 bytes are the saved
 * form. And the mapping between a level and its waypoint field through the
 * level table's Waypoint byte (255: none).
 *
 * The history is eight 16-bit words, stored little-endian in the saved
 * bytes: word 0 is the version 0x102, field i is bit i % 16 of word
 * 1 + i / 16. Versions 0 and 0x101 are older forms that are still taken;
 * any other version ends the process.
 *
 * Levels map to and from fields only for ids 1 to 108: level 109, like the
 * ids below 1, has no waypoint field whatever its row says.
 */
#ifndef QUORL_WAYPOINT_WAYPOINT_H
#define QUORL_WAYPOINT_WAYPOINT_H

#include <stdint.h>

#include "Platform/Tovik.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MAX_WAYPOINT_FIELDS 112
#define WAYPOINT_HISTORY_WORDS 8
#define WAYPOINT_HISTORY_SIZE 16
#define WAYPOINT_VERSION 0x102
#define WAYPOINT_VERSION_OLD 0x101
/* A level without a field, and the out field of a refused level. */
#define WAYPOINT_NONE 255
/* Levels from this id on have no field. */
#define WAYPOINT_LEVEL_LIMIT 109

typedef struct WAYPOINT_HISTORY {
    uint16_t awWords[WAYPOINT_HISTORY_WORDS]; /* [0] the version */
} WAYPOINT_HISTORY;

/* The field's bit (non-zero when activated). Fatal "pHistory != NULL",
 * "wField < MAX_WAYPOINT_FIELDS". */
uint32_t WaypointTestFlag(WAYPOINT_HISTORY* pHistory, uint16_t wField);
void WaypointSetFlag(WAYPOINT_HISTORY* pHistory, uint16_t wField);
/* A new history from the pool: version 0x102, field 0 activated. */
WAYPOINT_HISTORY* WaypointAllocHistory(HMEMPOOL hMemPool);
/* Checks the version (an old one becomes 0x102), then frees; nothing for a
 * null history. */
void WaypointFreeHistory(HMEMPOOL hMemPool, WAYPOINT_HISTORY* pHistory);
/* Copies the 16 saved bytes in; an old version gives a fresh history. Field
 * 0 is always activated after. */
void WaypointLoadHistory(WAYPOINT_HISTORY* pHistory, const uint8_t* pbSaved);
/* An old version becomes 0x102 in place, bits kept; then the 16 bytes are
 * copied out. */
void WaypointSaveHistory(WAYPOINT_HISTORY* pHistory, uint8_t* pbOut);
/* 1 and the level's field when it has one; else 0 with the field 255. */
int32_t WaypointGetLevelWaypoint(int32_t eLevelId, int32_t* pnField);
/* 1 and the first level (1 to 108) with that field; else 0 with level 0. */
int32_t WaypointGetWaypointLevel(int32_t nField, int32_t* peLevelId);
void WaypointNoOp(uint32_t dwUnused);

#ifdef __cplusplus
}
#endif

#endif
