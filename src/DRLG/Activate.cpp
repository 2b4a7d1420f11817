/* Activation: the four status lists, the reference counts by distance from
 * the viewers' rooms, the enter and update handlers, building rooms at
 * once, releasing host rooms and the walk over the active rooms. */
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgParts.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\Activate";

constexpr uint8_t STEP_TICKS_SERVER = 7;
constexpr uint8_t STEP_TICKS_CLIENT = 5;
constexpr int32_t MAX_DEPTH = NUM_DRLG_STATUS_LISTS - 1;

DRLG_STRUCT* sDrlgOf(DRLG_ROOM_STRUCT* ptRoom) {
    return ptRoom->ptDrlgLevel->ptDrlg;
}

DRLG_ROOM_STRUCT* sSentinel(DRLG_STRUCT* ptDrlg, int32_t nList) {
    return &ptDrlg->tStatusList[nList];
}

void sUnlink(DRLG_ROOM_STRUCT* ptRoom) {
    if (!ptRoom->ptStatusNext || !ptRoom->ptStatusPrev) {
        return;
    }
    ptRoom->ptStatusPrev->ptStatusNext = ptRoom->ptStatusNext;
    ptRoom->ptStatusNext->ptStatusPrev = ptRoom->ptStatusPrev;
    ptRoom->ptStatusNext = nullptr;
    ptRoom->ptStatusPrev = nullptr;
}

void sAppend(DRLG_ROOM_STRUCT* ptRoom, int32_t nList) {
    DRLG_ROOM_STRUCT* ptSentinel = sSentinel(sDrlgOf(ptRoom), nList);
    ptRoom->ptStatusPrev = ptSentinel->ptStatusPrev;
    ptRoom->ptStatusNext = ptSentinel;
    ptSentinel->ptStatusPrev->ptStatusNext = ptRoom;
    ptSentinel->ptStatusPrev = ptRoom;
}

void sMoveToList(DRLG_ROOM_STRUCT* ptRoom, int32_t nList) {
    sUnlink(ptRoom);
    sAppend(ptRoom, nList);
    ptRoom->bStatus = static_cast<uint8_t>(nList);
}

/* Counts of 0 .. nDepth all 0. */
int32_t sCountsClear(const DRLG_ROOM_STRUCT* ptRoom, int32_t nDepth) {
    for (int32_t ii = 0; ii <= nDepth; ++ii) {
        if (ptRoom->wRefCount[ii] != 0) {
            return 0;
        }
    }
    return 1;
}

void sAddRef(DRLG_ROOM_STRUCT* ptRoom, int32_t nDepth) {
    if (TOVIK_WARN_TEXT(ptRoom->wRefCount[nDepth] < UINT16_MAX, "ptRoom->wRefCount[nDepth] < 0xFFFF")) {
        ++ptRoom->wRefCount[nDepth];
    }
}

/* A removal must match an earlier add. One that does not (the host paired
 * its calls wrongly) is reported and changes nothing, so that no count
 * ever wraps and keeps a room active for ever. */
int32_t sRemoveRef(DRLG_ROOM_STRUCT* ptRoom, int32_t nDepth) {
    if (!TOVIK_WARN_TEXT(ptRoom->wRefCount[nDepth] > 0, "ptRoom->wRefCount[nDepth] > 0")) {
        return 0;
    }
    --ptRoom->wRefCount[nDepth];
    return 1;
}

void sBuildNearList(DRLG_ROOM_STRUCT* ptRoom) {
    if (ptRoom->nNearRooms == 0) {
        DrlgRoomBuildNearList(sDrlgOf(ptRoom)->hMemPool, ptRoom);
    }
}

void sLoadFilesAndUnits(DRLG_ROOM_STRUCT* ptRoom) {
    if (!(ptRoom->dwFlags & DRLG_ROOM_FLAG_FILES_LOADED)) {
        DrlgPart(DrlgPartsGet()->pfnTileLoadFiles, DRLG_PART_ROOM_TILES)(ptRoom);
    }
    if (ptRoom->eKind == DRLG_ROOM_KIND_PRESET && !(ptRoom->dwFlags & DRLG_ROOM_FLAG_UNITS_PLACED)) {
        DrlgPart(DrlgPartsGet()->pfnPresetInitRoomUnits, DRLG_PART_PRESET_ROOMS)(ptRoom);
    }
}

/* ---- Enter and update handlers ------------------------------------------------------ */

void sDrlgRoomEnterStatus1(DRLG_ROOM_STRUCT* ptRoom);

void sDrlgRoomEnterStatus3(DRLG_ROOM_STRUCT* ptRoom) {
    sLoadFilesAndUnits(ptRoom);
    if (ptRoom->bStatus == DRLG_ROOM_STATUS_INACTIVE) {
        sMoveToList(ptRoom, DRLG_ROOM_STATUS_PREPARED);
    }
}

void sDrlgRoomEnterStatus2(DRLG_ROOM_STRUCT* ptRoom) {
    if (!(ptRoom->dwFlags & DRLG_ROOM_FLAG_FILES_LOADED)) {
        return;
    }
    if (ptRoom->eKind == DRLG_ROOM_KIND_PRESET && !(ptRoom->dwFlags & DRLG_ROOM_FLAG_UNITS_PLACED)) {
        return;
    }
    if (ptRoom->bStatus <= DRLG_ROOM_STATUS_QUEUED) {
        return;
    }
    sMoveToList(ptRoom, DRLG_ROOM_STATUS_QUEUED);
    if (ptRoom->wRefCount[DRLG_ROOM_STATUS_BUILT] != 0) {
        sDrlgRoomEnterStatus1(ptRoom);
    }
}

void sDrlgRoomEnterStatus1(DRLG_ROOM_STRUCT* ptRoom) {
    if (!(ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED) && !ptRoom->hRoom) {
        DrlgActivateBuildRoom(ptRoom);
        DRLG_STRUCT* ptDrlg = sDrlgOf(ptRoom);
        ptDrlg->bStepCountdown = (ptDrlg->dwFlags & DRLG_FLAG_CLIENT) ? STEP_TICKS_CLIENT : STEP_TICKS_SERVER;
    }
    if (ptRoom->bStatus > DRLG_ROOM_STATUS_BUILT) {
        sMoveToList(ptRoom, DRLG_ROOM_STATUS_BUILT);
    }
}

void sDrlgRoomEnterStatus0(DRLG_ROOM_STRUCT* ptRoom) {
    if (ptRoom->bStatus != DRLG_ROOM_STATUS_VIEWED) {
        sMoveToList(ptRoom, DRLG_ROOM_STATUS_VIEWED);
    }
}

void (*const sgpfnRoomStatusEnter[NUM_DRLG_STATUS_LISTS])(DRLG_ROOM_STRUCT*) = {
    sDrlgRoomEnterStatus0, sDrlgRoomEnterStatus1, sDrlgRoomEnterStatus2, sDrlgRoomEnterStatus3};

/* The status after a count went down; nothing is built or dropped. */
void sDrlgRoomRecomputeStatus(DRLG_ROOM_STRUCT* ptRoom) {
    if (ptRoom->bStatus < DRLG_ROOM_STATUS_INACTIVE && ptRoom->wRefCount[ptRoom->bStatus] != 0) {
        return;
    }
    int32_t nStatus = DRLG_ROOM_STATUS_INACTIVE;
    for (int32_t ii = 0; ii < NUM_DRLG_STATUS_LISTS; ++ii) {
        if (ptRoom->wRefCount[ii] != 0) {
            nStatus = ii;
            break;
        }
    }
    if (nStatus != ptRoom->bStatus) {
        sUnlink(ptRoom);
        if (nStatus < DRLG_ROOM_STATUS_INACTIVE) {
            sAppend(ptRoom, nStatus);
        }
        ptRoom->bStatus = static_cast<uint8_t>(nStatus);
    }
}

void sDrlgRoomUpdateStatus(DRLG_ROOM_STRUCT* ptRoom) {
    sDrlgRoomRecomputeStatus(ptRoom);
}

/* The last reference gone: a client drops the room's tiles again. */
void sDrlgRoomUpdateStatus3(DRLG_ROOM_STRUCT* ptRoom) {
    if (ptRoom->bStatus == DRLG_ROOM_STATUS_INACTIVE) {
        return;
    }
    sDrlgRoomRecomputeStatus(ptRoom);
    if (ptRoom->bStatus == DRLG_ROOM_STATUS_INACTIVE && DrlgTestClient(sDrlgOf(ptRoom))) {
        DrlgPart(DrlgPartsGet()->pfnTileUnTile, DRLG_PART_ROOM_TILES)(ptRoom, 0);
    }
}

void (*const sgpfnRoomStatusUpdate[NUM_DRLG_STATUS_LISTS])(DRLG_ROOM_STRUCT*) = {
    sDrlgRoomUpdateStatus, sDrlgRoomUpdateStatus, sDrlgRoomUpdateStatus, sDrlgRoomUpdateStatus3};

/* ---- References by distance ---------------------------------------------------------- */

/* Deeper counts are raised first, so that a room has its files before it
 * is queued and is queued before it is built. */
void sDrlgActivateAddNear(DRLG_ROOM_STRUCT* ptRoom, int32_t nDepth) {
    sBuildNearList(ptRoom);
    for (int32_t ii = 0; ii < ptRoom->nNearRooms; ++ii) {
        DRLG_ROOM_STRUCT* ptNear = ptRoom->pptNearRooms[ii];
        if (nDepth < MAX_DEPTH) {
            sDrlgActivateAddNear(ptNear, nDepth + 1);
        }
        if (ptNear->bStatus >= nDepth && sCountsClear(ptNear, nDepth)) {
            sgpfnRoomStatusEnter[nDepth](ptNear);
        }
        sAddRef(ptNear, nDepth);
    }
}

/* Lowered first, then deeper. A removal that matched no add goes no
 * deeper either: the add it stands for never reached further. */
void sDrlgActivateRemoveNear(DRLG_ROOM_STRUCT* ptRoom, int32_t nDepth) {
    for (int32_t ii = 0; ii < ptRoom->nNearRooms; ++ii) {
        DRLG_ROOM_STRUCT* ptNear = ptRoom->pptNearRooms[ii];
        if (!sRemoveRef(ptNear, nDepth)) {
            continue;
        }
        sgpfnRoomStatusUpdate[nDepth](ptNear);
        if (nDepth < MAX_DEPTH) {
            sDrlgActivateRemoveNear(ptNear, nDepth + 1);
        }
    }
}

DRLG_ROOM_STRUCT* sDrlgFindReferencedRoom(DRLG_STRUCT* ptDrlg, int32_t eLevelId, int32_t nTileX,
                                          int32_t nTileY, DRLG_ROOM_STRUCT* ptHintRoom) {
    DRLG_LEVEL_STRUCT* ptDrlgLevel = DrlgGetLevel(ptDrlg, eLevelId);
    if (ptHintRoom && ptHintRoom->ptDrlgLevel != ptDrlgLevel) {
        ptHintRoom = nullptr;
    }
    return DrlgFindRoom(nTileX, nTileY, ptDrlg, ptHintRoom, ptDrlgLevel);
}

/* The first room from ptRoom on, in the lists of status 0 then 1, that has
 * a host room. A queued room without tiles has none; the walk goes past
 * it rather than end early. */
ROOM_STRUCT* sDrlgWalkActive(DRLG_STRUCT* ptDrlg, DRLG_ROOM_STRUCT* ptRoom) {
    DRLG_ROOM_STRUCT* ptList0 = sSentinel(ptDrlg, DRLG_ROOM_STATUS_VIEWED);
    DRLG_ROOM_STRUCT* ptList1 = sSentinel(ptDrlg, DRLG_ROOM_STATUS_BUILT);
    while (ptRoom) {
        if (ptRoom == ptList0) {
            ptRoom = ptList1->ptStatusNext;
            continue;
        }
        if (ptRoom == ptList1) {
            return nullptr;
        }
        if (ptRoom->hRoom) {
            return ptRoom->hRoom;
        }
        ptRoom = ptRoom->ptStatusNext;
    }
    return nullptr;
}

}  // namespace

extern "C" {

void DrlgActivateInitLists(DRLG_STRUCT* ptDrlg) {
    for (int32_t ii = 0; ii < NUM_DRLG_STATUS_LISTS; ++ii) {
        DRLG_ROOM_STRUCT* ptSentinel = sSentinel(ptDrlg, ii);
        ptSentinel->bStatus = static_cast<uint8_t>(ii);
        ptSentinel->ptStatusNext = ptSentinel;
        ptSentinel->ptStatusPrev = ptSentinel;
    }
}

/* Only a room that goes away takes the tick step's cursor with it. A room
 * that merely leaves the queue keeps it: the step then starts at the head
 * when the room is still out of the queue, and at the room when it came
 * back. */
void DrlgActivateUnlinkRoom(DRLG_ROOM_STRUCT* ptRoom) {
    sUnlink(ptRoom);
    DRLG_STRUCT* ptDrlg = sDrlgOf(ptRoom);
    if (ptDrlg->ptInitCursor == ptRoom) {
        ptDrlg->ptInitCursor = nullptr;
    }
}

void DrlgActivateBuildRoom(DRLG_ROOM_STRUCT* ptRoom) {
    DRLG_STRUCT* ptDrlg = sDrlgOf(ptRoom);
    sBuildNearList(ptRoom);
    DrlgPart(DrlgPartsGet()->pfnTileInitGrids, DRLG_PART_ROOM_TILES)(ptRoom);
    DrlgPart(DrlgPartsGet()->pfnTileInitLists, DRLG_PART_ROOM_TILES)(ptRoom);
    DrlgAddDungeonRoom(ptDrlg, ptRoom);
    if (ptDrlg->bRoomsBuilt < UINT8_MAX) {
        ++ptDrlg->bRoomsBuilt;
    }
    ++ptDrlg->nRoomsTiled;
}

void DrlgActivateChangeRoom(DRLG_ROOM_STRUCT* ptFromRoom, DRLG_ROOM_STRUCT* ptToRoom) {
    if (ptFromRoom == ptToRoom) {
        return;
    }
    if (ptToRoom) {
        sBuildNearList(ptToRoom);
        for (int32_t ii = 0; ii < ptToRoom->nNearRooms; ++ii) {
            DRLG_ROOM_STRUCT* ptNear = ptToRoom->pptNearRooms[ii];
            sDrlgActivateAddNear(ptNear, 2);
            if (ptNear->bStatus >= DRLG_ROOM_STATUS_BUILT && sCountsClear(ptNear, 1)) {
                sDrlgRoomEnterStatus1(ptNear);
            }
            sAddRef(ptNear, 1);
        }
        if (ptToRoom->wRefCount[0] == 0) {
            sDrlgRoomEnterStatus0(ptToRoom);
        }
        sAddRef(ptToRoom, 0);
    }
    if (ptFromRoom && ptFromRoom->wRefCount[0] != 0) {
        sRemoveRef(ptFromRoom, 0);
        sDrlgRoomUpdateStatus(ptFromRoom);
        for (int32_t ii = 0; ii < ptFromRoom->nNearRooms; ++ii) {
            DRLG_ROOM_STRUCT* ptNear = ptFromRoom->pptNearRooms[ii];
            if (!sRemoveRef(ptNear, 1)) {
                continue;
            }
            sDrlgRoomUpdateStatus(ptNear);
            sDrlgActivateRemoveNear(ptNear, 2);
        }
    }
}

void DrlgActivateAddRoomAt(DRLG_STRUCT* ptDrlg, int32_t eLevelId, int32_t nTileX, int32_t nTileY,
                           DRLG_ROOM_STRUCT* ptHintRoom) {
    DRLG_ROOM_STRUCT* ptRoom = sDrlgFindReferencedRoom(ptDrlg, eLevelId, nTileX, nTileY, ptHintRoom);
    if (!ptRoom || ptRoom->wRefCount[1] != 0) {
        return;
    }
    sBuildNearList(ptRoom);
    for (int32_t ii = 0; ii < ptRoom->nNearRooms; ++ii) {
        DRLG_ROOM_STRUCT* ptNear = ptRoom->pptNearRooms[ii];
        sDrlgActivateAddNear(ptNear, 3);
        if (ptNear->bStatus >= DRLG_ROOM_STATUS_QUEUED && sCountsClear(ptNear, 2)) {
            sDrlgRoomEnterStatus2(ptNear);
        }
        sAddRef(ptNear, 2);
    }
    if (ptRoom->bStatus >= DRLG_ROOM_STATUS_BUILT && sCountsClear(ptRoom, 1)) {
        sDrlgRoomEnterStatus1(ptRoom);
    }
    sAddRef(ptRoom, 1);
}

void DrlgActivateRemoveRoomAt(DRLG_STRUCT* ptDrlg, int32_t eLevelId, int32_t nTileX,
                              int32_t nTileY, DRLG_ROOM_STRUCT* ptHintRoom) {
    DRLG_ROOM_STRUCT* ptRoom = sDrlgFindReferencedRoom(ptDrlg, eLevelId, nTileX, nTileY, ptHintRoom);
    if (!ptRoom || ptRoom->wRefCount[1] == 0) {
        return;
    }
    sRemoveRef(ptRoom, 1);
    sDrlgRoomUpdateStatus(ptRoom);
    for (int32_t ii = 0; ii < ptRoom->nNearRooms; ++ii) {
        DRLG_ROOM_STRUCT* ptNear = ptRoom->pptNearRooms[ii];
        if (!sRemoveRef(ptNear, 2)) {
            continue;
        }
        sDrlgRoomUpdateStatus(ptNear);
        sDrlgActivateRemoveNear(ptNear, 3);
    }
}

ROOM_STRUCT* DrlgActivateInitRoom(DRLG_ROOM_STRUCT* ptRoom) {
    sLoadFilesAndUnits(ptRoom);
    if (!(ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED)) {
        DrlgActivateBuildRoom(ptRoom);
    }
    return ptRoom->hRoom;
}

ROOM_STRUCT* DrlgActivateInitRoomAt(DRLG_STRUCT* ptDrlg, int32_t nTileX, int32_t nTileY) {
    DRLG_ROOM_STRUCT* ptRoom = DrlgFindRoom(nTileX, nTileY, ptDrlg, nullptr, nullptr);
    return ptRoom ? DrlgActivateInitRoom(ptRoom) : nullptr;
}

void DrlgRoomReleaseRoom(DRLG_ROOM_STRUCT* ptRoom, int32_t bServer, uint32_t dwHostFlags) {
    /* The host room is forgotten first: untiling a client room removes the
     * host room, which releases it here again, and that nested untiling
     * must find no host room to remove. */
    ptRoom->hRoom = nullptr;
    ptRoom->dwHostBits = (ptRoom->dwHostBits & ~DRLG_ROOM_HOSTBIT) | (dwHostFlags & DRLG_ROOM_HOSTBIT);
    if (ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED) {
        DrlgPart(DrlgPartsGet()->pfnTileUnTile, DRLG_PART_ROOM_TILES)(ptRoom, bServer);
    }
}

ROOM_STRUCT* DrlgGetFirstActiveRoom(DRLG_STRUCT* ptDrlg) {
    return sDrlgWalkActive(ptDrlg, sSentinel(ptDrlg, DRLG_ROOM_STATUS_VIEWED)->ptStatusNext);
}

ROOM_STRUCT* DrlgGetNextActiveRoom(DRLG_STRUCT* ptDrlg, DRLG_ROOM_STRUCT* ptRoom) {
    if (!ptRoom->ptStatusNext || ptRoom->bStatus > DRLG_ROOM_STATUS_BUILT) {
        return nullptr;
    }
    return sDrlgWalkActive(ptDrlg, ptRoom->ptStatusNext);
}

int32_t DrlgTestRoomCanUnTile(DRLG_ROOM_STRUCT* ptRoom) {
    if (ptRoom->dwFlags & DRLG_ROOM_FLAG_KEEP) {
        return 0;
    }
    TOVIK_ASSERT_TEXT(!DrlgTestClient(DrlgRoomGetDrlg(ptRoom)), "!DrlgTestClient (DrlgRoomGetDrlg (ptRoom))");
    if (ptRoom->bStatus <= DRLG_ROOM_STATUS_BUILT) {
        return 0;
    }
    DRLG_LEVEL_STRUCT* ptDrlgLevel = ptRoom->ptDrlgLevel;
    if (DrlgIsTownLevel(ptDrlgLevel->eLevelId)) {
        for (DRLG_ROOM_STRUCT* ptOther = ptDrlgLevel->ptRoomFirst; ptOther; ptOther = ptOther->ptNext) {
            if (ptOther->bStatus <= DRLG_ROOM_STATUS_BUILT) {
                return 0;
            }
        }
    }
    return 1;
}

void DrlgSetRoomCanUnTile(DRLG_ROOM_STRUCT* ptRoom, int32_t bCan) {
    if (bCan) {
        ptRoom->dwFlags &= ~DRLG_ROOM_FLAG_KEEP;
    } else {
        ptRoom->dwFlags |= DRLG_ROOM_FLAG_KEEP;
    }
}

}  // extern "C"
