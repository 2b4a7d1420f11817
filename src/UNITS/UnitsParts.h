/*
 * The table reads the unit module makes into the monster, object and
 * missile tables, which are not part of the library yet: the footprint size
 * of a monster, object or missile, an object's collision bits, whether a
 * monster is undead and whether a missile explodes.
 *
 * The unit module reaches every one of them through this table only. An
 * entry that is empty stops the process through a fatal error that names
 * the function ("UnitsGetTableSize is not in the library yet"), so that
 * nothing is ever made up in its place; what needs no table row (players,
 * items, room tiles, and finds that pass no monster or missile) works
 * without them. The entries are filled in here with the reads of
 * UnitsForwardTables.cpp when the tables join the library.
 *
 * Tests install a table of their own through the seam at the end, which is
 * not exported.
 */
#ifndef QUORL_UNITS_UNITSPARTS_H
#define QUORL_UNITS_UNITSPARTS_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct UNITS_PARTS_STRUCT {
    /* Monsters SizeX and SizeY, objects SizeX and SizeY, missiles Size twice. */
    void (*pfnUnitsGetTableSize)(UNIT_STRUCT* hUnit, int32_t* pnSizeX, int32_t* pnSizeY);
    /* An object's collision bits from its row. */
    uint32_t (*pfnUnitsGetObjectCollisionMask)(UNIT_STRUCT* hUnit);
    /* A monster whose row has eLUndead or eHUndead. */
    int32_t (*pfnUnitsIsUndeadMonster)(UNIT_STRUCT* hUnit);
    /* A missile whose row has Explosion. */
    int32_t (*pfnUnitsMissileHasExplosion)(UNIT_STRUCT* hUnit);
} UNITS_PARTS_STRUCT;

/* The table in use. */
const UNITS_PARTS_STRUCT* UnitsPartsGet(void);

/* Stops the process through the fatal error "<szName> is not in the library
 * yet". */
__attribute__((noreturn)) void UnitsPartMissing(const char* szName);

/* Test seam, not exported: installs a table (null: back to the library's
 * own) and returns the one that was in use. */
const UNITS_PARTS_STRUCT* UnitsPartsSetForTesting(const UNITS_PARTS_STRUCT* ptParts);

#ifdef __cplusplus
}

/* The entry, or the fatal error naming it when it is empty. */
#define UNITS_PART(name) \
    (UnitsPartsGet()->pfn##name ? UnitsPartsGet()->pfn##name : (UnitsPartMissing(#name), UnitsPartsGet()->pfn##name))
#endif

#endif
