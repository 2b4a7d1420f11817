/* What the room layer does with the units of a room: their two lists, the
 * detach when the room goes, the sort and the room-tile unit behind a link.
 *
 * Everything that reads the unit record is here. The record and the room
 * lists belong to the units module; until its room lists are part of the
 * build no unit can be added to a room, and a list that is not empty all the
 * same stops the process rather than be walked blind. */
#include "DRLG/Drlg.h"
#include "DRLG/DrlgParts.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"

#include "UNITS/Units.h"

/* The unit module's room lists join the library once the paths they read
 * positions through are built; the build says when. */
#if defined(QUORL_UNIT_ROOM_LISTS)
#define DUNGEON_HAS_UNITS 1
#else
#define DUNGEON_HAS_UNITS 0
#endif

namespace {

constexpr const char* sgszSourceFile = "DUNGEON\\Dungeon";

#if DUNGEON_HAS_UNITS
constexpr uint32_t UNITFLAG_KEEP_ROOM = 0x00400000u;    /* the host's: no "lost its room" mark */
constexpr uint32_t UNITFLAG_ROOM_FREED = 0x00800000u;   /* taken out because its room was freed */
constexpr uint32_t UNITFLAGEX_LOST_ROOM = 0x00000020u;
#else
void sNoUnits(ROOM_STRUCT* hRoom) {
    if (hRoom->ptUnitFirst) {
        TOVIK_FATAL_ERROR("room unit lists are not built yet");
    }
}
#endif

}  // namespace

extern "C" {

UNIT_STRUCT** DungeonGetRoomUnitList(ROOM_STRUCT* hRoom) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
    return &ptRoom->ptUnitFirst;
}

UNIT_STRUCT** DungeonGetRoomChangedList(ROOM_STRUCT* hRoom, int32_t bMark) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
    if (bMark) {
        ptRoom->ptAct->bUnitsChanged = 1;
    }
    return &ptRoom->ptChangedFirst;
}

/* The detach takes a unit off the list through the unit's own room. A unit
 * that has no room of its own (its path or position record names none)
 * would stay at the head for ever, so it is unlinked here. */
void DungeonDetachRoomUnits(ROOM_STRUCT* hRoom) {
#if DUNGEON_HAS_UNITS
    while (UNIT_STRUCT* ptUnit = hRoom->ptUnitFirst) {
        ptUnit->dwFlags |= UNITFLAG_ROOM_FREED;
        if (!(ptUnit->dwFlags & UNITFLAG_KEEP_ROOM)) {
            ptUnit->dwFlagsEx |= UNITFLAGEX_LOST_ROOM;
        }
        UnitDetachFromRoom(ptUnit);
        if (hRoom->ptUnitFirst == ptUnit) {
            hRoom->ptUnitFirst = ptUnit->ptRoomNext;
            ptUnit->ptRoomNext = nullptr;
        }
    }
#else
    sNoUnits(hRoom);
#endif
}

UNIT_STRUCT* DungeonSortRoomUnits(ROOM_STRUCT* hRoom) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
#if DUNGEON_HAS_UNITS
    UnitRoomSortUnits(ptRoom);
#else
    sNoUnits(ptRoom);
#endif
    return ptRoom->ptUnitFirst;
}

UNIT_STRUCT* DungeonGetWarpDestUnit(ROOM_STRUCT* hRoom, uint8_t bSlot, WARP_DEF_STRUCT** pptWarpDef) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
    uint8_t bOtherSlot = 0;
    WARP_DEF_STRUCT* ptWarpDef = nullptr;
    ROOM_STRUCT* hRoomDest = DrlgPart(DrlgPartsGet()->pfnWarpGetDestination, DRLG_PART_WARPS)(
        ptRoom->ptDrlgRoom, bSlot, &bOtherSlot, &ptWarpDef);
    TOVIK_ASSERT(hRoomDest);
    *pptWarpDef = ptWarpDef;
#if DUNGEON_HAS_UNITS
    for (UNIT_STRUCT* ptUnit = hRoomDest->ptUnitFirst; ptUnit; ptUnit = ptUnit->ptRoomNext) {
        if (ptUnit->eType == UNIT_ROOMTILE && ptUnit->nClass == bOtherSlot) {
            return ptUnit;
        }
    }
#else
    sNoUnits(hRoomDest);
#endif
    return nullptr;
}

}  // extern "C"
