/* Collision maps: one 16-bit word of blocking bits per game cell of a room.
 *
 * Only the map record and what the direction field's path test needs are
 * declared here so far. The collision module defines CollisionGetMask (and
 * fills in the rest of this header) when it lands. */
#ifndef QUORL_COLLISN_COLLISION_H
#define QUORL_COLLISN_COLLISION_H

#include <stdint.h>

#include "DUNGEON/Dungeon.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The bits of a cell's collision word. */
#define COLLIDE_WALK 0x0001u
#define COLLIDE_VISION 0x0002u
#define COLLIDE_MISSILE 0x0004u
#define COLLIDE_PLAYER_ONLY 0x0008u
#define COLLIDE_PLAYER 0x0080u
#define COLLIDE_MONSTER 0x0100u
#define COLLIDE_ITEM 0x0200u
#define COLLIDE_OBJECT 0x0400u
#define COLLIDE_DOOR 0x0800u
#define COLLIDE_UNIT 0x1000u

/* What blocks each kind of mover. */
#define COLLIDE_MASK_PLAYER 0x1c09u
#define COLLIDE_MASK_MONSTER 0x1c01u
#define COLLIDE_MASK_OPENDOORS 0x1401u
#define COLLIDE_MASK_FLYING 0x1804u

/* The word of a cell that lies in no room. */
#define COLLIDE_OUTSIDE 0x0027u

/* Footprints by size (0 .. 3) and by pattern (0 .. 3), and the most pieces a
 * rectangle is cut into against one room. */
#define NUM_COLLISION_SIZES 4
#define NUM_COLPAT 4
#define COL_NUM_ROOM_RECTS 3

/* A room's collision map. Cell (x, y) of the game is
 * pwCells[pnRowOffsets[y - tCoords.nGameY] + x - tCoords.nGameX]; rows are
 * tCoords.nSizeGameX cells wide and there are tCoords.nSizeGameY of them.
 * The record, the cells and the row table are one block from the act's
 * pool, in that order; the row table starts on a 4-byte boundary, so one
 * unused cell follows the cells when their count is odd. */
typedef struct COLLISION_MAP_STRUCT {
    uint16_t* pwCells;
    int32_t* pnRowOffsets;
    ROOM_COORDS_STRUCT tCoords; /* the room's rectangle when the map was built */
} COLLISION_MAP_STRUCT;

/* The collision word of game cell (nX, nY) ANDed with wMask. The cell is
 * looked up in hRoom or, when hRoom does not hold it, in hRoom's adjacent
 * rooms; a cell in none of them gives COLLIDE_OUTSIDE, unmasked. */
uint16_t CollisionGetMask(struct ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask);

#ifdef __cplusplus
}
#endif

#endif
