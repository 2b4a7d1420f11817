/*
 * Skills. For now this holds the mode remapping that every animation lookup
 * passes through: a monster shape-shifted into a player form animates in the
 * player mode of its monster mode.
 */
#ifndef QUORL_SKILLS_SKILLS_H
#define QUORL_SKILLS_SKILLS_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

/* When the unit has state 63 or 93 on (tried in that order) and *pnType is
 * 1 (monster): *pnMode := the player mode of the monster mode, *pnType := 0,
 * *pnClass := 0. A mode outside 0 to 15 stays as it is (type and class are
 * still replaced). Otherwise nothing changes. */
void SkillsRemapMode(UNIT_STRUCT* hUnit, int32_t* pnType, int32_t* pnClass, int32_t* pnMode);

#ifdef __cplusplus
}
#endif

#endif
