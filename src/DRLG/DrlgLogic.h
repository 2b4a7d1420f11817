/*
 * Logic regions: a built room split into numbered areas that its walls
 * separate. Ids run per level, are joined with the touching areas of
 * neighbouring rooms, are handed to the room's wall tiles and are answered
 * to the host by game position.
 *
 * Positions in the two grids of a room's logic record are tiles relative to
 * the room; the grids cover the room and one more column and row, the first
 * column and row of the neighbours to the right and below.
 */
#ifndef QUORL_DRLG_DRLGLOGIC_H
#define QUORL_DRLG_DRLGLOGIC_H

#include <stdint.h>

#include "DRLG/DrlgStructs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A cell's region value in the id grid: the id, a bit saying the cell has
 * one, and the flag of a region seeded on a marked floor cell. */
#define DRLG_LOGIC_VALUE_ID_MASK 0x0FFFFFFFu
#define DRLG_LOGIC_VALUE_SET 0x10000000u
#define DRLG_LOGIC_VALUE_FLAG 0x20000000u

/* A floor word that marks its region (DRLG_LOGIC_VALUE_FLAG): these bits
 * equal to DRLG_LOGIC_FLOOR_MARK, or the hidden bit. */
#define DRLG_LOGIC_FLOOR_MARK_MASK 0x01E0FF00u
#define DRLG_LOGIC_FLOOR_MARK 0x01E00000u

/* Builds the regions of a preset room from its views of the first wall
 * layer's orientations, the first floor layer and the first wall layer
 * (any may be null), numbers them from the level's running id and joins
 * them with the neighbours that have regions. A room that already has
 * regions loses them first. */
void DrlgLogicInitRoom(DRLG_ROOM_STRUCT* ptRoom, DRLG_GRID_STRUCT* ptOrientationGrid,
                       DRLG_GRID_STRUCT* ptFloorGrid, DRLG_GRID_STRUCT* ptWallGrid);
/* The whole room as one region of id 1; sets the level's running id back
 * to 1. */
void DrlgLogicInitSingleRegion(DRLG_ROOM_STRUCT* ptRoom);
/* The region records of a room whose id grid is filled (called by
 * DrlgLogicInitRoom). */
void DrlgLogicBuildRegions(DRLG_ROOM_STRUCT* ptRoom);
/* Frees the room's regions, if any, and clears its pointer. */
void DrlgLogicFreeRoom(DRLG_ROOM_STRUCT* ptRoom);

/* The region at a game position: a one-region room answers its record for
 * any position; otherwise the record of the position's tile, null (id -1)
 * when the tile lies outside the grids. A null room, or one without
 * regions, answers null (id -1). */
int32_t DrlgLogicGetRegionId(DRLG_ROOM_STRUCT* ptRoom, int32_t nX, int32_t nY);
DRLG_LOGIC_REGION_STRUCT* DrlgLogicGetRegion(DRLG_ROOM_STRUCT* ptRoom, int32_t nX, int32_t nY);
/* The head of the room's region records (null without regions). */
DRLG_LOGIC_REGION_STRUCT* DrlgLogicGetFirstRegion(DRLG_ROOM_STRUCT* ptRoom);

#ifdef __cplusplus
}
#endif

#endif
