/*
 * The calls the path module makes into other modules: the unit module's
 * position, size, mask, distance and room list functions, its object-table
 * reads of doors and its modes, and the monster rules.
 *
 * The path module reaches every one of them through this table only. An
 * entry that is empty stops the process through a fatal error that names
 * the function ("UnitSetMode is not in the library yet"), so that nothing is
 * ever made up in its place. Each entry is filled in here once its function
 * joins the library.
 *
 * Tests install a table of their own through the seam at the end, which is
 * not exported.
 */
#ifndef QUORL_PATH_PATHPARTS_H
#define QUORL_PATH_PATHPARTS_H

#include <stdint.h>

#include "DUNGEON/Dungeon.h"
#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PATH_PARTS_STRUCT {
    /* The unit module. */
    int32_t (*pfnUnitGetPosX)(UNIT_STRUCT* hUnit);
    int32_t (*pfnUnitGetPosY)(UNIT_STRUCT* hUnit);
    ROOM_STRUCT* (*pfnUnitGetRoom)(UNIT_STRUCT* hUnit);
    int32_t (*pfnUnitGetSizeX)(UNIT_STRUCT* hUnit);
    int32_t (*pfnUnitGetSizeY)(UNIT_STRUCT* hUnit);
    uint32_t (*pfnUnitGetCollisionMask)(UNIT_STRUCT* hUnit);
    int32_t (*pfnUnitGetDistanceToUnit)(UNIT_STRUCT* hUnitA, UNIT_STRUCT* hUnitB);
    void (*pfnUnitAddToRoom)(UNIT_STRUCT* hUnit, ROOM_STRUCT* hRoom);
    void (*pfnUnitRemoveFromRoom)(UNIT_STRUCT* hUnit);
    void (*pfnUnitAddToChangedList)(UNIT_STRUCT* hUnit);

    /* Object-table reads. */
    int32_t (*pfnUnitIsDoor)(UNIT_STRUCT* hUnit);
    int32_t (*pfnUnitTestObjectOrientation)(UNIT_STRUCT* hUnit);
    int32_t (*pfnUnitGetHasCollision)(UNIT_STRUCT* hUnit);

    /* Modes. */
    int32_t (*pfnUnitIsInMoveMode)(UNIT_STRUCT* hUnit);
    int32_t (*pfnUnitSetMode)(UNIT_STRUCT* hUnit, int32_t nMode);

    /* Monster rules and the monster-table columns eFlying and eOpenDoors. */
    int32_t (*pfnMonsterGetBaseId)(UNIT_STRUCT* hUnit);
    int32_t (*pfnMonsterCanEnterTown)(UNIT_STRUCT* hUnit);
    int32_t (*pfnMonsterIsFlying)(UNIT_STRUCT* hUnit);
    int32_t (*pfnMonsterOpensDoors)(UNIT_STRUCT* hUnit);
} PATH_PARTS_STRUCT;

/* The table in use. */
const PATH_PARTS_STRUCT* PathPartsGet(void);

/* Stops the process through the fatal error "<szName> is not in the library
 * yet". */
__attribute__((noreturn)) void PathPartMissing(const char* szName);

/* Test seam, not exported: installs a table (null: back to the library's
 * own) and returns the one that was in use. */
const PATH_PARTS_STRUCT* PathPartsSetForTesting(const PATH_PARTS_STRUCT* ptParts);

#ifdef __cplusplus
}

/* The entry, or the fatal error naming it when it is empty. */
#define PATH_PART(name) \
    (PathPartsGet()->pfn##name ? PathPartsGet()->pfn##name : (PathPartMissing(#name), PathPartsGet()->pfn##name))
#endif

#endif
