/*
 * Level links and warps: an act's own copies of a level's link slots, the
 * warp records of the slots, following a link from an exit room to the exit
 * room of the level behind it, the lit and plain warp tiles, and the room a
 * unit arrives in when it enters a level.
 *
 * A link slot s of a level names a vis level (Vis s) and a warp id (Warp s,
 * -1 for a seamless border). A room with the exit flag of slot s is where
 * the slot leaves its level; its link entries (made by the near-list
 * builder) point at the exit rooms of the other level.
 *
 * The lookups of vis ids, warp ids and the warp id of a slot live with the
 * generator core (DRLG/Drlg.h) and read these records too.
 */
#ifndef QUORL_DRLG_DRLGWARP_H
#define QUORL_DRLG_DRLGWARP_H

#include <stdint.h>

#include "DRLG/DrlgStructs.h"

#ifdef __cplusplus
extern "C" {
#endif

struct WARP_DEF_STRUCT;
struct UNIT_STRUCT;
struct ROOM_STRUCT;

/* Arrival kind that always means the level's preset warp object. */
#define DRLG_ARRIVAL_KIND_PRESET_WARP 13

/* The act's own copy of the level's links, made from the levels table when
 * the act has none yet (pushed at the head of the generator's list). */
DRLG_VIS_INFO_STRUCT* DrlgGetVisInfo(DRLG_STRUCT* ptDrlg, int32_t eLevelId);
/* Links eVisLevel with warp id nWarp. A level that is already linked only
 * gets its warp id; otherwise slot nSlot takes it, or with nSlot -1 the
 * first free slot (vis 0 and warp -1). With no free slot, or a slot
 * outside 0 .. 7, nothing changes. */
void DrlgSetVisInfoLink(DRLG_VIS_INFO_STRUCT* ptVisInfo, int32_t eVisLevel, int32_t nWarp, int32_t nSlot);

/* The lvlwarp row of the level's link slot (record or table); null for a
 * slot with warp id -1 or outside 0 .. 7. */
struct WARP_DEF_STRUCT* DrlgWarpGetWarpDefForSlot(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nSlot);
/* The warp record of a warp unit of the room: its class id is the slot. A
 * link entry of that slot that is disabled gives null. */
struct WARP_DEF_STRUCT* DrlgWarpGetWarpDef(DRLG_ROOM_STRUCT* ptRoom, struct UNIT_STRUCT* hWarpUnit);
/* Follows the room's link of slot bSlot to the exit room at the other end,
 * which must link back to this room: writes the other room's slot and
 * warp record and returns its host room, building the room at once when it
 * has none. Null when either side has no such entry. */
struct ROOM_STRUCT* DrlgWarpGetDestination(DRLG_ROOM_STRUCT* ptRoom, uint8_t bSlot, uint8_t* pbOtherSlot,
                                           struct WARP_DEF_STRUCT** pptOtherWarpDef);
/* Sets bEnabled of every link entry of the room. */
void DrlgWarpEnableRoomWarps(DRLG_ROOM_STRUCT* ptRoom, uint32_t dwValue);
/* The first link entry of the slot shows its lit tiles and hides its plain
 * ones; Unlit the reverse. Collision is not touched: hidden tiles keep
 * what they stamped. */
void DrlgWarpShowLit(DRLG_ROOM_STRUCT* ptRoom, uint8_t bSlot);
void DrlgWarpShowUnlit(DRLG_ROOM_STRUCT* ptRoom, uint8_t bSlot);

/* The host room a unit arriving in the level by way nKind enters, built,
 * and the tile it arrives at (both -1 until known). The level is made and
 * generated when needed. Levels whose Position column is set pick among
 * their arrival positions (one draw of the level's seed when any match);
 * other levels take the preset warp room, an exit room with a warp, the
 * room at the level's centre or, last, a room drawn from the level's seed.
 * Null for a level without rooms (nothing drawn), for kind 13 in a level
 * without a preset warp room, and for an arrival tile in no room. */
struct ROOM_STRUCT* DrlgWarpGetArrival(DRLG_STRUCT* ptDrlg, int32_t eLevelId, int32_t nKind, int32_t* pnTileX,
                                       int32_t* pnTileY);

#ifdef __cplusplus
}
#endif

#endif
