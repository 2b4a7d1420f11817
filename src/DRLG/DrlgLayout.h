/*
 * Placing an act's outdoor levels before any of them is generated: a
 * backtracking search over layout tables that attaches each level to a
 * parent level on a side drawn at random, and the third act's jungle, laid
 * out as one maze of 32 x 32-tile presets over three equal pieces north of
 * the town.
 *
 * The searches draw from a copy of the act generator's seed taken at their
 * start; only the choice of one town file and the jungle draw from the seed
 * itself. Every draw is made in the order stated, so that a client and a
 * server generator of one act place the same levels.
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

/* ---- The act layout ---------------------------------------------------------------- */

/* Runs once when an act's generator is made: the rectangles of the act's
 * outdoor levels, their vis links, the town files, the outdoor flags and
 * each outdoor level's sorted list of seamless neighbours. */
void DrlgOutdoorLayoutAct(DRLG_STRUCT* ptDrlg, uint8_t bActIndex);
/* Each outdoor level among first .. last gets a node per seamless vis
 * link (warp -1): the other level, the side it touches, value 1 when it
 * is a preset level. */
void DrlgOutdoorLinkLevels(DRLG_STRUCT* ptDrlg, int32_t eFirstLevel, int32_t eLastLevel);

#define DRLG_LAYOUT_MAX_ROWS 15

/* Placement functions of a layout row. */
enum DRLG_LAYOUT_PLACE {
    DRLG_LAYOUT_FIXED = 1,
    DRLG_LAYOUT_FOUR_SIDES,
    DRLG_LAYOUT_EIGHT_PLACES,
    DRLG_LAYOUT_EIGHT_PLACES_MODE0,
    DRLG_LAYOUT_TOWN_SIDES,
    DRLG_LAYOUT_LEVEL2_SIDES,
    DRLG_LAYOUT_SOUTH,
    DRLG_LAYOUT_WEST_OR_NORTH,
    DRLG_LAYOUT_EAST,
};

/* One row of a layout table; a table ends at the first row of level 0. */
typedef struct DRLG_LAYOUT_ROW_STRUCT {
    int32_t ePlace;
    int32_t eLevelId;
    int32_t nParent;       /* row, -1 none */
    int32_t nSecondParent; /* row, -1 none */
} DRLG_LAYOUT_ROW_STRUCT;

/* The search's state: the seed copy, and per row the rectangle and the
 * four choices (-1 unset). */
typedef struct DRLG_LAYOUT_STATE_STRUCT {
    SEED_STRUCT tSeed;
    DRLG_COORD_STRUCT tRects[DRLG_LAYOUT_MAX_ROWS];
    int32_t nFirstSide[DRLG_LAYOUT_MAX_ROWS];
    int32_t nSide[DRLG_LAYOUT_MAX_ROWS];
    int32_t nFlip[DRLG_LAYOUT_MAX_ROWS];
    int32_t nFirstFlip[DRLG_LAYOUT_MAX_ROWS];
    const DRLG_LAYOUT_ROW_STRUCT* ptTable;
    int32_t nRow;
    int32_t eLevelId;
    uint32_t dwEastFlag; /* the fourth act's flag chosen by an east row */
    int32_t nCalls;      /* placement calls made, for the tests */
} DRLG_LAYOUT_STATE_STRUCT;

typedef int32_t (*DRLG_LAYOUT_TEST)(DRLG_LAYOUT_STATE_STRUCT* ptState, int32_t nRow);
typedef void (*DRLG_LAYOUT_FINISH)(DRLG_LAYOUT_STATE_STRUCT* ptState, DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nRow);

/* Attach families. */
#define DRLG_ATTACH_A 0
#define DRLG_ATTACH_B 1
#define DRLG_ATTACH_8 2
/* R (its size given) placed against P on a side with a mode. */
DRLG_COORD_STRUCT DrlgLayoutAttach(int32_t nFamily, const DRLG_COORD_STRUCT* ptParent, int32_t nWidth,
                                   int32_t nHeight, int32_t nSide, int32_t nMode);
/* One placement call of row nRow: 1 placed, 0 used up. */
int32_t DrlgLayoutPlaceRow(DRLG_LAYOUT_STATE_STRUCT* ptState, int32_t nRow);
/* The search over a table, state written to ptState (for the tests). */
void DrlgLayoutSearch(DRLG_STRUCT* ptDrlg, const DRLG_LAYOUT_ROW_STRUCT* ptTable, DRLG_LAYOUT_TEST pfnTest,
                      DRLG_LAYOUT_FINISH pfnFinish, DRLG_LAYOUT_STATE_STRUCT* ptState);
/* The tests and the finish of the act tables. */
int32_t DrlgLayoutTestOverlap(DRLG_LAYOUT_STATE_STRUCT* ptState, int32_t nRow);
int32_t DrlgLayoutTestAct0First(DRLG_LAYOUT_STATE_STRUCT* ptState, int32_t nRow);
int32_t DrlgLayoutTestAct0Second(DRLG_LAYOUT_STATE_STRUCT* ptState, int32_t nRow);
void DrlgLayoutFinishAct0Flags(DRLG_LAYOUT_STATE_STRUCT* ptState, DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nRow);
/* The act's two tables (index 0 first, 1 second); null for act 2. */
const DRLG_LAYOUT_ROW_STRUCT* DrlgLayoutGetTable(int32_t nAct, int32_t nTable);

#ifdef __cplusplus
}
#endif

#endif
