/* Collision maps: one 16-bit word of blocking bits per game cell of a room.
 *
 * Every room carries a map, stamped once from the sub-tile flags of the
 * tiles that cover it when the room is created; units then mark and clear
 * their footprints in it. A cell is always named by its absolute game
 * coordinates and a room from which the search for the cell's room starts:
 * that room, else one of its adjacent rooms. A cell in none of them reads
 * COLLIDE_OUTSIDE and is never written.
 *
 * Marks are bits, not counts: clearing one unit's footprint clears the same
 * bits of another unit standing on the same cells. */
#ifndef QUORL_COLLISN_COLLISION_H
#define QUORL_COLLISN_COLLISION_H

#include <stdint.h>

#include "DUNGEON/Dungeon.h"
#include "Platform/Garvic.h"
#include "Platform/Tovik.h"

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

struct DRLG_TILE_STRUCT;

/* A game cell that a search reads and writes. */
typedef struct COLLISION_POINT_STRUCT {
    int32_t nX;
    int32_t nY;
} COLLISION_POINT_STRUCT;

/* Footprints. By size: 0 no cell when marking and the cell itself when
 * reading, 1 the cell, 2 the plus of five cells, 3 the 3 x 3 box. By pattern:
 * 0 the cell when reading and nothing when marking, 1 the plus with
 * COLLIDE_UNIT on its centre, 2 the 3 x 3 box with COLLIDE_UNIT on its plus,
 * 3 the plus alone; the COLLIDE_UNIT core is marked only with a non-zero
 * mask. By box: nSizeX x nSizeY cells from (nX - nSizeX / 2, nY - nSizeY / 2),
 * so even sizes sit toward lower coordinates; a size of 0 covers nothing.
 *
 * Reads OR the masked words of the footprint's cells, with COLLIDE_OUTSIDE
 * for cells outside every room; a read with a null room is fatal. Sets and
 * clears skip cells outside every room and do nothing for a null room. A
 * size or pattern out of range is fatal. */

/* 0. */
uint16_t CollisionStub10016(void);

uint16_t CollisionGetMask(struct ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask);
uint16_t CollisionGetSizeMask(struct ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t nSize,
                              uint16_t wMask);
uint16_t CollisionGetBoxMask(struct ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint32_t nSizeX,
                             uint32_t nSizeY, uint16_t wMask);
uint16_t CollisionGetPatternMask(struct ROOM_STRUCT* hRoom, int32_t nX, int32_t nY,
                                 int32_t ePattern, uint16_t wMask);
/* Whether the pattern's cells are blocked under wMask: pattern 0 gives the
 * masked word of the cell itself, the others 1 or 0. A cell outside every
 * room counts as blocked, and so does a null room for patterns 1 to 3. */
uint16_t CollisionTestPattern(struct ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t ePattern,
                              uint16_t wMask);

void CollisionClearMask(struct ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask);
void CollisionClearSizeMask(struct ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t nSize,
                            uint16_t wMask);
void CollisionClearBoxMask(struct ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint32_t nSizeX,
                           uint32_t nSizeY, uint16_t wMask);
void CollisionClearPatternMask(struct ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t ePattern,
                               uint16_t wMask);
void CollisionSetMask(struct ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask);
void CollisionSetSizeMask(struct ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t nSize,
                          uint16_t wMask);
void CollisionSetBoxMask(struct ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint32_t nSizeX,
                         uint32_t nSizeY, uint16_t wMask);
void CollisionSetPatternMask(struct ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t ePattern,
                             uint16_t wMask);

/* Moves. Each takes the old footprint off, reads the new place under
 * wTestMask and puts the footprint back down, and returns the word read
 * (the test result for the pattern-test move):
 * - TryMoveSize goes unless the word has COLLIDE_WALK or COLLIDE_MISSILE;
 * - TryMovePattern and TryMovePatternRooms go only when the word is 0;
 * - MoveSizeTest always goes; MoveSize and MovePattern go without reading.
 * A null old room skips taking the old footprint off (MovePattern then does
 * nothing at all). */
uint16_t CollisionTryMoveSize(struct ROOM_STRUCT* hRoom, int32_t nOldX, int32_t nOldY,
                              int32_t nNewX, int32_t nNewY, int32_t nSize, uint16_t wUnitMask,
                              uint16_t wTestMask);
uint16_t CollisionTryMovePattern(struct ROOM_STRUCT* hRoom, int32_t nOldX, int32_t nOldY,
                                 int32_t nNewX, int32_t nNewY, int32_t ePattern,
                                 uint16_t wUnitMask, uint16_t wTestMask);
void CollisionMovePattern(struct ROOM_STRUCT* hOldRoom, int32_t nOldX, int32_t nOldY,
                          struct ROOM_STRUCT* hNewRoom, int32_t nNewX, int32_t nNewY,
                          int32_t ePattern, uint16_t wMask);
uint16_t CollisionTryMovePatternRooms(struct ROOM_STRUCT* hOldRoom, int32_t nOldX, int32_t nOldY,
                                      struct ROOM_STRUCT* hNewRoom, int32_t nNewX, int32_t nNewY,
                                      int32_t ePattern, uint16_t wUnitMask, uint16_t wTestMask);
uint16_t CollisionMoveSizeTest(struct ROOM_STRUCT* hOldRoom, int32_t nOldX, int32_t nOldY,
                               struct ROOM_STRUCT* hNewRoom, int32_t nNewX, int32_t nNewY,
                               int32_t nSize, uint16_t wUnitMask, uint16_t wTestMask);
/* Always 0. */
uint16_t CollisionMoveSize(struct ROOM_STRUCT* hOldRoom, int32_t nOldX, int32_t nOldY,
                           struct ROOM_STRUCT* hNewRoom, int32_t nNewX, int32_t nNewY,
                           int32_t nSize, uint16_t wMask);

/* Spawn-point searches: the start point when its size footprint reads 0
 * under wMask, else the nearest free cell (Manhattan distance, the first
 * found on a tie) of the first ring around it that has one, rings r = 1,
 * 1 + nStep, ... below the radius (50 unless given). The spot is written to
 * ptSpawnPoint and its room returned. None: the point is left as it was and
 * the result is the start point's room with bFallback, else 0. A step of 0
 * or less searches no ring. The field search also requires the straight way
 * from the candidate back to ptFieldOrigin along the direction field to be
 * clear under wFieldMask; a way that would leave the field is not clear. */
struct ROOM_STRUCT* CollisionFindSpawnPoint(struct ROOM_STRUCT* hRoom,
                                            COLLISION_POINT_STRUCT* ptSpawnPoint, int32_t nSize,
                                            uint16_t wMask, int32_t bFallback);
struct ROOM_STRUCT* CollisionFindSpawnPointRadius(struct ROOM_STRUCT* hRoom,
                                                  COLLISION_POINT_STRUCT* ptSpawnPoint,
                                                  int32_t nSize, uint16_t wMask, int32_t bFallback,
                                                  int32_t nRadius);
struct ROOM_STRUCT* CollisionFindSpawnPointStep(struct ROOM_STRUCT* hRoom,
                                                COLLISION_POINT_STRUCT* ptSpawnPoint,
                                                int32_t nSize, uint16_t wMask, int32_t nStep);
struct ROOM_STRUCT* CollisionFindSpawnPointField(struct ROOM_STRUCT* hRoom,
                                                 COLLISION_POINT_STRUCT* ptSpawnPoint,
                                                 const COLLISION_POINT_STRUCT* ptFieldOrigin,
                                                 int32_t nSize, uint16_t wMask,
                                                 uint16_t wFieldMask, int32_t bFallback);

/* A different search: the first candidate of a lattice of every second cell
 * around ptPoint (rings r = 1 .. 49, rows then columns from -r below r)
 * whose square of side nSize + 2 (one cell for nSize -1), starting
 * (nSize + 2) / 2 cells before it, reads 0 under wMask. The start point
 * itself is not a candidate. ptPoint is written as the search goes: it holds
 * the spot when one is found (and *phRoom its room), else the last values
 * written (and *phRoom 0). */
void CollisionFindFreeSpot(struct ROOM_STRUCT* hRoom, COLLISION_POINT_STRUCT* ptPoint,
                           int32_t nSize, uint16_t wMask, struct ROOM_STRUCT** phRoom);

/* Inside the library. */

/* Builds the room's map from the tiles of every room of its adjacency array
 * (the room among them) whose corner lies in the room, and attaches it. */
void CollisionAlloc(HMEMPOOL hMemPool, struct ROOM_STRUCT* hRoomCenter);
/* Frees the room's map and clears the room's pointer to it. */
void CollisionFree(HMEMPOOL hMemPool, struct ROOM_STRUCT* hRoom);
/* Before a tile of hRoom changes its graphic: takes the current graphic's
 * sub-tile flags out of the map that holds the tile and ORs the new
 * graphic's in (none when hNewGraphic is null). The bits stamped from the
 * tile's flags stay. */
void CollisionReplaceTile(struct ROOM_STRUCT* hRoom, const struct DRLG_TILE_STRUCT* ptTile,
                          HGARVICTILE hNewGraphic);

#ifdef __cplusplus
}
#endif

#endif
