/*
 * The calls the monster rules make into the skills, which are not part of
 * the library yet: finding a unit's skill node by skill id and setting the
 * node's animation mode.
 *
 * The monster rules reach them through this table only. An entry that is
 * empty stops the process through a fatal error that names the function
 * ("SkillsFindSkill is not in the library yet"), so that nothing is ever
 * made up in its place. Each entry is filled in here once its function
 * joins the library.
 *
 * Tests install a table of their own through the seam at the end, which is
 * not exported.
 */
#ifndef QUORL_MONSTERS_MONSTERSPARTS_H
#define QUORL_MONSTERS_MONSTERSPARTS_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MONSTERS_PARTS_STRUCT {
    /* The skills. */
    struct SKILL_STRUCT* (*pfnSkillsFindSkill)(UNIT_STRUCT* hUnit, int32_t nSkillId);
    void (*pfnSkillsSetMode)(struct SKILL_STRUCT* hSkill, int32_t nMode);
} MONSTERS_PARTS_STRUCT;

/* The table in use. */
const MONSTERS_PARTS_STRUCT* MonstersPartsGet(void);

/* Stops the process through the fatal error "<szName> is not in the library
 * yet". */
__attribute__((noreturn)) void MonstersPartMissing(const char* szName);

/* Test seam, not exported: installs a table (null: back to the library's
 * own) and returns the one that was in use. */
const MONSTERS_PARTS_STRUCT* MonstersPartsSetForTesting(const MONSTERS_PARTS_STRUCT* ptParts);

#ifdef __cplusplus
}

/* The entry, or the fatal error naming it when it is empty. */
#define MONSTERS_PART(name) \
    (MonstersPartsGet()->pfn##name ? MonstersPartsGet()->pfn##name : (MonstersPartMissing(#name), MonstersPartsGet()->pfn##name))
#endif

#endif
