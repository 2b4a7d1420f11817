/*
 * The room region queries of the dungeon layer: the host asks for the logic
 * region records of a room through its host room.
 */
#ifndef QUORL_DUNGEON_DUNGEONREGION_H
#define QUORL_DUNGEON_DUNGEONREGION_H

#include <stdint.h>

#include "DRLG/DrlgStructs.h"
#include "DUNGEON/Dungeon.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The region record at game position (nX, nY) of this room; null for a
 * null room, a room without regions or, in a room of several regions, a
 * position outside the room's logic grids. */
/* The region id at a game point of the room, or of the neighbour that holds
 * it; 0 when no room holds the point. */
int32_t DungeonGetRegionIdAt(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY);
DRLG_LOGIC_REGION_STRUCT* DungeonGetRegionAt(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY);
/* The head of the room's region records; null for a null room or a room
 * without regions. */
DRLG_LOGIC_REGION_STRUCT* DungeonGetRoomFirstRegion(ROOM_STRUCT* hRoom);

#ifdef __cplusplus
}
#endif

#endif
