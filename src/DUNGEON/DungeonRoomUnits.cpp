/* What the room layer does with the units of a room: their two lists, the
 * detach when the room goes, the sort and the room-tile unit behind a link.
 *
 * Everything that reads the unit record is here. The record and the room
 * lists belong to the units module, which detaches and sorts them. */
#include "DRLG/Drlg.h"
#include "DRLG/DrlgParts.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"

#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "DUNGEON\\Dungeon";

constexpr uint32_t UNITFLAG_KEEP_ROOM = 0x00400000u;    /* the host's: no "lost its room" mark */
constexpr uint32_t UNITFLAG_ROOM_FREED = 0x00800000u;   /* taken out because its room was freed */
constexpr uint32_t UNITFLAGEX_LOST_ROOM = 0x00000020u;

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
}

UNIT_STRUCT* DungeonSortRoomUnits(ROOM_STRUCT* hRoom) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
    UnitRoomSortUnits(ptRoom);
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
    for (UNIT_STRUCT* ptUnit = hRoomDest->ptUnitFirst; ptUnit; ptUnit = ptUnit->ptRoomNext) {
        if (ptUnit->eType == UNIT_ROOMTILE && ptUnit->nClass == bOtherSlot) {
            return ptUnit;
        }
    }
    return nullptr;
}

}  // extern "C"
