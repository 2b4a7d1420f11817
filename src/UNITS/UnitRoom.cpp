/*
 * The reads of a room's unit list and the clearing of its changed list.
 * Adding, removing and sorting, which read unit positions and rooms, live in
 * UnitRoomLists.cpp.
 */
#include "Platform/Tovik.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsInternal.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\UnitRoom";

}  // namespace

extern "C" {

int32_t UnitIsInRoom(ROOM_STRUCT* hRoom, UNIT_STRUCT* hUnit) {
    if (!hRoom) {
        return 0;
    }
    for (UNIT_STRUCT* ptUnit = *UnitsRoomGetUnitList(hRoom); ptUnit; ptUnit = ptUnit->ptRoomNext) {
        if (ptUnit == hUnit) {
            return 1;
        }
    }
    return 0;
}

void UnitRoomClearChangedList(ROOM_STRUCT* hRoom) {
    TOVIK_ASSERT(hRoom);
    UNIT_STRUCT** pptFirst = UnitsRoomGetChangedList(hRoom, 0);
    UNIT_STRUCT* ptUnit = *pptFirst;
    while (ptUnit) {
        UNIT_STRUCT* ptNext = ptUnit->ptChangedNext;
        ptUnit->ptChangedNext = nullptr;
        ptUnit->dwFlags &= ~UNIT_FLAG_ON_CHANGED_LIST;
        ptUnit = ptNext;
    }
    *pptFirst = nullptr;
}

}  // extern "C"
