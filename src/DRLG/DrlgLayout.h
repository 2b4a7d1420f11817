/*
 * Placing an act's outdoor levels before any of them is generated: the
 * third act's jungle, laid out as one maze of 32 x 32-tile presets over
 * three equal pieces north of the town.
 *
 * Every draw is made on the act generator's own seed in the order stated,
 * so that a client and a server generator of one act place the same
 * levels.
 */
#ifndef QUORL_DRLG_DRLGLAYOUT_H
#define QUORL_DRLG_DRLGLAYOUT_H

#include <stdint.h>

#include "DRLG/DrlgStructs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The jungle -------------------------------------------------------------------- */

#define JUNGLE_TOWN_LEVEL 75
#define JUNGLE_FIRST_LEVEL 76
#define JUNGLE_LAST_LEVEL 78
#define JUNGLE_PIECES 3
#define JUNGLE_MAX_ATTACH 3
#define JUNGLE_PRESET_TILES 32
/* Ids above this are side pieces (each level gives them files of its own). */
#define JUNGLE_LAST_PATH_ID 574

/* Places levels 76, 77 and 78 north of the town (whose rectangle is set)
 * and hands each its rectangle, its ids (pnJungleDefs, row by row) and the
 * number of side pieces among them; returns level 78. */
DRLG_LEVEL_STRUCT* DrlgOutPlaceJungle(DRLG_LEVEL_STRUCT* ptTown);

/* The lvlprest id of a jungle entry's connections (path bits 0x8 up, 0x4
 * down, 0x2 right, 0x1 left, side bits the same times 16); 0 for none. */
int32_t DrlgJungleIdOf(int32_t nConnections);

#ifdef __cplusplus
}
#endif

#endif
