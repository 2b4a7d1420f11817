/*
 * Animated tiles: a tile graphic that the tile library flags as a frame of a
 * loop becomes one tile record per frame at the same place, of which one is
 * visible at a time, and the host's tick moves the visible frame on.
 *
 * The frames of one loop are the candidates of the tile's (orientation,
 * main index, sub index) told apart by their rarity: frame k has rarity k.
 * Frame 0 is the record that the tile builder made; the others are added
 * through the builder's own add operations and start hidden. The frames
 * point into the room's record arrays, so a room's extra frames are counted
 * with its layers, before the arrays are made (DrlgAnimMarkRoom), and built
 * once its lists are (DrlgAnimInitRoom).
 */
#ifndef QUORL_DRLG_DRLGANIM_H
#define QUORL_DRLG_DRLGANIM_H

#include <stdint.h>

#include "DRLG/DrlgStructs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The speed a builder given 0 takes, in 1/256 frames per update. */
#define DRLG_ANIM_DEFAULT_SPEED 80

/* Adds the extra frame records that the grid's animated tiles need to the
 * room's capacities and sets room flag 0x8000000 when there is one. Without
 * an orientation grid every cell has nOrientation. */
void DrlgAnimMarkRoom(DRLG_ROOM_STRUCT* ptRoom, DRLG_GRID_STRUCT* ptWordGrid, DRLG_GRID_STRUCT* ptOrientationGrid,
                      int32_t nOrientation, int32_t bNoExtraColumn, int32_t bNoExtraRow);
/* Makes the animated tiles of the room's walls, then floors, then shadows;
 * a wall or floor record reads its word from the layer grid its variant
 * names. */
void DrlgAnimInitRoom(DRLG_ROOM_STRUCT* ptRoom, int32_t nSpeed, DRLG_GRID_STRUCT* ptWallGrids, int32_t nWallGrids,
                      DRLG_GRID_STRUCT* ptFloorGrids, int32_t nFloorGrids, DRLG_GRID_STRUCT* ptShadowGrid);
/* One step of every animated tile of the room's near rooms that are marked
 * animated. */
void DrlgAnimUpdateRoom(DRLG_ROOM_STRUCT* ptRoom);
/* Sets the phase of every animated tile around ptTo to the phase of the
 * newest animated tile around ptFrom (0 without one). Either may be null. */
void DrlgAnimCopyPhase(DRLG_ROOM_STRUCT* ptFrom, DRLG_ROOM_STRUCT* ptTo);

#ifdef __cplusplus
}
#endif

#endif
