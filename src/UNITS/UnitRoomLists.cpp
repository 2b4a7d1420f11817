/*
 * Adding units to rooms and taking them out, the changed list, the sort by
 * screen y and the detach of a unit from its room.
 *
 * A unit is in at most one room's unit list and one changed list. The
 * changed list a unit goes on is that of its own room (the room its path or
 * static record names), which the caller sets before it adds the unit; the
 * player count is that of the room the unit is added to.
 */
#include "PATH/Path.h"
#include "Platform/Tovik.h"
#include "Stats/Stats.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsInternal.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\UnitRoom";

/* Players count toward a room's player units, and so do monsters whose
 * state-list stat 172 is 0. */
bool sUnitCountsAsPlayer(UNIT_STRUCT* ptUnit) {
    if (ptUnit->eType == UNIT_PLAYER) {
        return true;
    }
    return ptUnit->eType == UNIT_MONSTER && StatsGetStateListStat172(ptUnit) == 0;
}

/* Takes the unit out of the list at *pptLink; true when it was there. */
bool sUnlink(UNIT_STRUCT** pptLink, UNIT_STRUCT* ptUnit, UNIT_STRUCT* UNIT_STRUCT::*pptNext) {
    for (; *pptLink; pptLink = &((*pptLink)->*pptNext)) {
        if (*pptLink == ptUnit) {
            *pptLink = ptUnit->*pptNext;
            ptUnit->*pptNext = nullptr;
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" {

void UnitAddToRoom(UNIT_STRUCT* ptUnit, ROOM_STRUCT* hRoom) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT(hRoom);
    TOVIK_ASSERT_TEXT(UnitsRoomHolds(hRoom, UnitGetPosX(ptUnit), UnitGetPosY(ptUnit)),
                      "DungeonTestRoomGame ( hRoom, nX, nY)");
    TOVIK_ASSERT_TEXT(!UnitIsInRoom(hRoom, ptUnit), "Unit being added to a room it is already in");
    UNIT_STRUCT** pptUnitFirst = UnitsRoomGetUnitList(hRoom);
    TOVIK_ASSERT(pptUnitFirst);
    ptUnit->ptRoomNext = *pptUnitFirst;
    *pptUnitFirst = ptUnit;
    UnitAddToChangedList(ptUnit);
    if (sUnitCountsAsPlayer(ptUnit)) {
        ++hRoom->nPlayerUnits;
    }
}

void UnitAddToChangedList(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    ROOM_STRUCT* hRoom = UnitGetRoom(hUnit);
    if (!hRoom || UnitsRoomIsClient(hRoom) || (hUnit->dwFlags & UNIT_FLAG_ON_CHANGED_LIST)) {
        return;
    }
    hUnit->dwFlags |= UNIT_FLAG_ON_CHANGED_LIST;
    UNIT_STRUCT** pptUnitFirst = UnitsRoomGetChangedList(hRoom, 1);
    TOVIK_ASSERT(pptUnitFirst);
    hUnit->ptChangedNext = *pptUnitFirst;
    *pptUnitFirst = hUnit;
}

void UnitRemoveFromRoom(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    UNIT_STRUCT* ptUnit = hUnit;
    ROOM_STRUCT* hRoom = UnitGetRoom(ptUnit);
    if (!hRoom) {
        TOVIK_ASSERT_TEXT(!ptUnit->ptRoomNext, "! ptUnit->ptRoomNext");
        return;
    }
    /* Only a unit that was in the list was counted when it came in; lowering
     * the count for one that was not would let it drift. */
    bool bWasInRoom = sUnlink(UnitsRoomGetUnitList(hRoom), ptUnit, &UNIT_STRUCT::ptRoomNext);
    if (bWasInRoom && sUnitCountsAsPlayer(ptUnit)) {
        TOVIK_ASSERT_TEXT(hRoom->nPlayerUnits > 0, "ptRoom->nPlayerUnits > 0");
        --hRoom->nPlayerUnits;
    }
    UnitRemoveFromChangedList(ptUnit);
    ptUnit->dwFlags &= ~UNIT_FLAG_ON_CHANGED_LIST;
    if (bWasInRoom) {
        UnitClearRoom(ptUnit);
    }
}

void UnitRemoveFromChangedList(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    UNIT_STRUCT* ptUnit = hUnit;
    ROOM_STRUCT* hRoom = UnitGetRoom(ptUnit);
    if (!hRoom) {
        TOVIK_ASSERT_TEXT(!ptUnit->ptChangedNext, "! ptUnit->ptChangedNext");
        return;
    }
    sUnlink(UnitsRoomGetChangedList(hRoom, 0), ptUnit, &UNIT_STRUCT::ptChangedNext);
    ptUnit->ptChangedNext = nullptr;
}

/* Bubble passes from the head until one swaps nothing; only a strictly
 * greater key moves back, so equal keys keep their order. */
void UnitRoomSortUnits(ROOM_STRUCT* hRoom) {
    TOVIK_ASSERT(hRoom);
    bool bSwapped = true;
    while (bSwapped) {
        bSwapped = false;
        for (UNIT_STRUCT** pptLink = UnitsRoomGetUnitList(hRoom); *pptLink && (*pptLink)->ptRoomNext;
             pptLink = &(*pptLink)->ptRoomNext) {
            UNIT_STRUCT* ptFirst = *pptLink;
            UNIT_STRUCT* ptSecond = ptFirst->ptRoomNext;
            if (UnitGetScreenY(ptFirst) > UnitGetScreenY(ptSecond)) {
                ptFirst->ptRoomNext = ptSecond->ptRoomNext;
                ptSecond->ptRoomNext = ptFirst;
                *pptLink = ptSecond;
                bSwapped = true;
            }
        }
    }
}

void UnitDetachFromRoom(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    if (UNIT_TYPE_IS_MOVING(ptUnit->eType)) {
        if (ptUnit->hPath) {
            PathStepLeaveRoom(static_cast<PATH_STRUCT*>(ptUnit->hPath));
        }
        return;
    }
    TOVIK_ASSERT_TEXT(UNIT_TYPE_IS_STATIC(ptUnit->eType), "ptUnit->eType < NUM_UNITTYPES");
    UNITPOS_STRUCT* ptPos = static_cast<UNITPOS_STRUCT*>(ptUnit->hPath);
    if (!ptPos) {
        return;
    }
    if (ptPos->hRoom) {
        UnitRemoveFromRoom(ptUnit);
    }
    ptPos->hRoom = nullptr;
}

}  // extern "C"
