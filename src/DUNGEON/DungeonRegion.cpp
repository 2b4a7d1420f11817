#include "DUNGEON/DungeonRegion.h"

#include "DRLG/DrlgLogic.h"

extern "C" {

int32_t DungeonGetRegionIdAt(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    /* The point may lie in a neighbour of the room the caller holds. */
    ROOM_STRUCT* hHolder = DungeonFindRoomGame(hRoom, nX, nY);
    if (!hHolder) {
        return 0;
    }
    return DrlgLogicGetRegionId(hHolder->ptDrlgRoom, nX, nY);
}

DRLG_LOGIC_REGION_STRUCT* DungeonGetRegionAt(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    if (!hRoom) {
        return nullptr;
    }
    return DrlgLogicGetRegion(hRoom->ptDrlgRoom, nX, nY);
}

DRLG_LOGIC_REGION_STRUCT* DungeonGetRoomFirstRegion(ROOM_STRUCT* hRoom) {
    if (!hRoom) {
        return nullptr;
    }
    return DrlgLogicGetFirstRegion(hRoom->ptDrlgRoom);
}

}  // extern "C"
