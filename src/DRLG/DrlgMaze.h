/*
 * Maze levels (DrlgType 1): dungeons, caves, crypts, sewers and tombs made
 * of equal square chambers.
 *
 * The layout is a graph of chambers of the lvlmaze row's size, grown at
 * random from a first chamber in the level's middle, sometimes merging a
 * new chamber with every chamber it touches. Each chamber takes the lvlprest
 * row that matches its doors (west 1, east 2, south 4, north 8) in the
 * style of the level type; a few special chambers (entrances, exits, stairs,
 * boss rooms) are placed by tables, a few ordinary chambers become their
 * alternates, and at the end every chamber becomes a preset region whose
 * rooms replace it.
 *
 * Draws: every choice draws from the level's seed or from a chamber's own
 * seed, in a fixed order, and allocating a chamber takes one draw of the
 * level's seed (trial chambers that are freed again included), so a client
 * and a server level of one seed get the same maze.
 */
#ifndef QUORL_DRLG_DRLGMAZE_H
#define QUORL_DRLG_DRLGMAZE_H

#include <stdint.h>

#include "DRLG/DrlgStructs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The level's lvlmaze row as its type data (fatal when it has none), then
 * its rectangle. */
void MazeLevelInit(DRLG_LEVEL_STRUCT* ptDrlgLevel);
void MazeLevelGenerate(DRLG_LEVEL_STRUCT* ptDrlgLevel);
/* Without bKeep the type data goes; the row itself is table data. */
void MazeLevelFree(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t bKeep);

/* ---- Test seam, not exported --------------------------------------------------- */

/* One record of a special table: {old preset, new preset, file index,
 * direction}. */
typedef struct MAZE_SPECIAL_STRUCT {
    int32_t nOldPreset;
    int32_t nNewPreset;
    int32_t nFileIndex;
    int32_t nDirection;
} MAZE_SPECIAL_STRUCT;

/* The steps of the generator, so that tests can run them one by one on a
 * level of their own and replay its seed. */
typedef struct MAZE_STEPS_STRUCT {
    DRLG_ROOM_STRUCT* (*pfnAllocChamber)(DRLG_LEVEL_STRUCT* ptDrlgLevel);
    int32_t (*pfnPlaceRoom)(DRLG_ROOM_STRUCT* ptNew, DRLG_ROOM_STRUCT* ptParent, int32_t nDirection);
    void (*pfnMergeRoom)(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptNew);
    DRLG_ROOM_STRUCT* (*pfnAddRoom)(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptParent, int32_t nDirection,
                                    int32_t bMerge);
    DRLG_ROOM_STRUCT* (*pfnAddAdjacentRoom)(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptParent,
                                            int32_t nDirection, int32_t bMerge);
    void (*pfnGrowRooms)(DRLG_LEVEL_STRUCT* ptDrlgLevel);
    void (*pfnBuildRing)(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t n);
    void (*pfnSetChamberPreset)(DRLG_ROOM_STRUCT* ptChamber, int32_t bUnlock);
    uint32_t (*pfnDoorMask)(const DRLG_ROOM_STRUCT* ptChamber);
    int32_t (*pfnCanExtend)(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptChamber, int32_t nDirection);
    void (*pfnPlaceSpecialRoom)(DRLG_LEVEL_STRUCT* ptDrlgLevel, const MAZE_SPECIAL_STRUCT* ptTable,
                                int32_t* pnDirection);
    void (*pfnPlaceTombStuff)(DRLG_LEVEL_STRUCT* ptDrlgLevel);
    /* The custom chains: the level-type-13 step, levels 28 and 107. */
    void (*pfnSewerStep)(DRLG_LEVEL_STRUCT* ptDrlgLevel);
    void (*pfnLevel28)(DRLG_LEVEL_STRUCT* ptDrlgLevel);
    void (*pfnLevel107)(DRLG_LEVEL_STRUCT* ptDrlgLevel);
    void (*pfnSwapChamberVariants)(DRLG_LEVEL_STRUCT* ptDrlgLevel);
    void (*pfnFinalizeRooms)(DRLG_LEVEL_STRUCT* ptDrlgLevel);
    /* The special table of a name such as "3a"; null for none. */
    const MAZE_SPECIAL_STRUCT* (*pfnGetSpecialTable)(const char* szName);
} MAZE_STEPS_STRUCT;

const MAZE_STEPS_STRUCT* MazeGetStepsForTesting(void);

#ifdef __cplusplus
}
#endif

#endif
