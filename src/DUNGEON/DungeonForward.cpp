/* The room exports that hand over to the generator room: activation, the
 * untile test, level links, preset rooms, animation and level columns. */
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgParts.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"

namespace {

// Turns a host room into its generator room and calls the Drlg functions with it, either directly
// or through function pointers fetched from the parts table. Exports that need a room go through
// sDrlgRoom, which asserts it; several others test for null themselves and answer 0, null or
// nothing, so the two groups are not interchangeable for callers. No state is kept here, and the
// few answers worked out locally come from the room's status, flags and adjacency array.
constexpr const char* sgszSourceFile = "DUNGEON\\Dungeon";

// Asserts the host room only; the generator room it returns may still be null, as
// DungeonRemoveRoom clears that link before the room is freed.
DRLG_ROOM_STRUCT* sDrlgRoom(ROOM_STRUCT* hRoom) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
    return ptRoom->ptDrlgRoom;
}

// Compares addresses and never reads through hRoom, so the question can be asked about a room that
// may already be gone. A null hRoom yields 0.
int32_t sInActList(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom) {
    for (ROOM_STRUCT* hOther = ptAct->ptRoomFirst; hOther; hOther = hOther->ptRoomNext) {
        if (hOther == hRoom) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

extern "C" {

/* ---- Activation ---------------------------------------------------------------------- */

void DungeonMoveViewer(ROOM_STRUCT* hRoomFrom, ROOM_STRUCT* hRoomTo) {
    /* Both generator rooms are taken now: on a client the old host room
     * may be freed inside the move. */
    DrlgActivateChangeRoom(hRoomFrom ? hRoomFrom->ptDrlgRoom : nullptr,
                           hRoomTo ? hRoomTo->ptDrlgRoom : nullptr);
}

// Either side may be null, for a player with no room before or after the move; the null is passed
// on.
void DungeonMovePlayerLevel(ROOM_STRUCT* hRoomFrom, ROOM_STRUCT* hRoomTo) {
    DrlgPlayerChangeLevel(hRoomFrom ? hRoomFrom->ptDrlgRoom : nullptr,
                          hRoomTo ? hRoomTo->ptDrlgRoom : nullptr);
}

int32_t DungeonTestRoomCanUnTile(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom) {
    TOVIK_ASSERT(ptAct);
    TOVIK_ASSERT_TEXT(!ptAct->pClient, "Only servers should use DungeonTestRoomCanUnTile.");
    return DrlgTestRoomCanUnTile(sDrlgRoom(hRoom));
}

// Relies on the numeric order of the status constants: DRLG_ROOM_STATUS_PREPARED and every higher
// value give 1, lower ones 0.
int32_t DungeonTestRoomInactive(ROOM_STRUCT* hRoom) {
    return sDrlgRoom(hRoom)->bStatus >= DRLG_ROOM_STATUS_PREPARED ? 1 : 0;
}

int32_t DungeonTestAdjacentRoomsFlag(ROOM_STRUCT* hRoom) {
    DRLG_ROOM_STRUCT* ptDrlgRoom = sDrlgRoom(hRoom);
    // The adjacency array leaves out near rooms that have no host room, so a smaller count means
    // one is missing. With 9 near rooms and 8 hosted, the answer is 0 before any flag is read.
    if (hRoom->nAdjRooms != static_cast<uint32_t>(DrlgRoomGetNearCount(ptDrlgRoom))) {
        return 0;
    }
    // The room is normally in its own array, so its own ROOM_FLAG_HOST is tested along with its
    // neighbours'.
    for (uint32_t ii = 0; ii < hRoom->nAdjRooms; ++ii) {
        if (!(hRoom->pptAdjRooms[ii]->dwFlags & ROOM_FLAG_HOST)) {
            return 0;
        }
    }
    return 1;
}

void DungeonSetRoomKeep(ROOM_STRUCT* hRoom, int32_t bCanUnTile) {
    if (hRoom) {
        DrlgSetRoomCanUnTile(hRoom->ptDrlgRoom, bCanUnTile);
    }
}

/* ---- The generator room and its level ------------------------------------------------- */

DRLG_ROOM_STRUCT* DungeonGetDrlgRoom(ROOM_STRUCT* hRoom) {
    // Reads the link without an assertion, so the caller must hold a room.
    return hRoom->ptDrlgRoom;
}

int32_t DungeonGetLevelExitCentres(ROOM_STRUCT* hRoom, int32_t** ppnExitX, int32_t** ppnExitY) {
    return DrlgGetLevelExitList(sDrlgRoom(hRoom), ppnExitX, ppnExitY);
}

uint32_t DungeonTestRoomOutdoor(ROOM_STRUCT* hRoom) {
    return DrlgRoomIsOutdoor(sDrlgRoom(hRoom));
}

int32_t DungeonTestRoomOutdoorFlag(ROOM_STRUCT* hRoom) {
    return DrlgRoomTestOutdoorCellFlag(sDrlgRoom(hRoom));
}

void DungeonGetRoomLevelLight(ROOM_STRUCT* hRoom, uint8_t* pbIntensity, uint8_t* pbRed,
                              uint8_t* pbGreen, uint8_t* pbBlue) {
    DrlgGetLevelLight(sDrlgRoom(hRoom), pbIntensity, pbRed, pbGreen, pbBlue);
}

DRLG_PRESET_UNIT_STRUCT* DungeonTakeRoomPresetUnits(ROOM_STRUCT* hRoom) {
    return DrlgRoomTakePresetUnits(sDrlgRoom(hRoom));
}

// Level id 0 stands for no room. The light cycle depends on this, since it may be started with a
// null room.
int32_t DungeonGetRoomLevelId(ROOM_STRUCT* hRoom) {
    return hRoom ? DrlgRoomGetLevelId(hRoom->ptDrlgRoom) : 0;
}

int32_t DungeonGetRoomVisLevel(ROOM_STRUCT* hRoom, int32_t nSlot) {
    return hRoom ? DrlgGetLevelVis(hRoom->ptDrlgRoom, nSlot) : 0;
}

int32_t DungeonGetRoomWarpLevel(ROOM_STRUCT* hRoom) {
    return hRoom ? DrlgRoomGetPresetLevelId(hRoom->ptDrlgRoom) : 0;
}

int32_t DungeonTestRoomStartFlags(ROOM_STRUCT* hRoom) {
    return DrlgRoomIsStartRoom(sDrlgRoom(hRoom));
}

const char* DungeonGetRoomPresetFile(ROOM_STRUCT* hRoom) {
    return hRoom ? DrlgRoomGetPresetFileName(hRoom->ptDrlgRoom) : nullptr;
}

// Goes through DungeonGetRoomLevelId, so a null room is tested as level 0 instead of asserting.
int32_t DungeonTestRoomActStartLevel(ROOM_STRUCT* hRoom) {
    return DrlgIsTownLevel(DungeonGetRoomLevelId(hRoom));
}

int32_t DungeonTestRoomLevelStub(ROOM_STRUCT* /*hRoom*/) {
    return 0;
}

/* ---- Level links ------------------------------------------------------------------------ */

void DungeonSetRoomWarpField(ROOM_STRUCT* hRoom, uint32_t dwValue) {
    DRLG_ROOM_STRUCT* ptDrlgRoom = sDrlgRoom(hRoom);
    // The generator room is taken before the parts table is consulted, so a null room asserts
    // first. The other link exports keep the same order.
    DrlgPart(DrlgPartsGet()->pfnWarpEnableRoomWarps, DRLG_PART_WARPS)(ptDrlgRoom, dwValue);
}

WARP_DEF_STRUCT* DungeonGetRoomWarpDef(ROOM_STRUCT* hRoom, UNIT_STRUCT* hWarpUnit) {
    DRLG_ROOM_STRUCT* ptDrlgRoom = sDrlgRoom(hRoom);
    return DrlgPart(DrlgPartsGet()->pfnWarpGetWarpDef, DRLG_PART_WARPS)(ptDrlgRoom, hWarpUnit);
}

void DungeonShowWarpTiles(ROOM_STRUCT* hRoom, uint8_t bSlot) {
    DRLG_ROOM_STRUCT* ptDrlgRoom = sDrlgRoom(hRoom);
    DrlgPart(DrlgPartsGet()->pfnWarpShowLit, DRLG_PART_WARPS)(ptDrlgRoom, bSlot);
}

// Counterpart of DungeonShowWarpTiles: same room and slot, but the unlit function of the warp
// part.
void DungeonHideWarpTiles(ROOM_STRUCT* hRoom, uint8_t bSlot) {
    DRLG_ROOM_STRUCT* ptDrlgRoom = sDrlgRoom(hRoom);
    DrlgPart(DrlgPartsGet()->pfnWarpShowUnlit, DRLG_PART_WARPS)(ptDrlgRoom, bSlot);
}

/* ---- Preset rooms and animation --------------------------------------------------------- */

void DungeonFadeRoomTiles(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t bForce) {
    DRLG_ROOM_STRUCT* ptDrlgRoom = sDrlgRoom(hRoom);
    DrlgPart(DrlgPartsGet()->pfnPresetFadeRoomTiles, DRLG_PART_PRESET_ROOMS)(ptDrlgRoom, nX, nY, bForce);
}

/* Only preset rooms have special tiles; a null room has none either. */
void DungeonGetRoomSpecialTiles(ROOM_STRUCT* hRoom, void** ppPositions, int32_t* pnCount) {
    *ppPositions = nullptr;
    *pnCount = 0;
    // The outputs are already null and 0 here, so leaving early hands back an empty list. The
    // order of the tests matters, as each pointer is read by the next one.
    if (!hRoom || !hRoom->ptDrlgRoom || hRoom->ptDrlgRoom->eKind != DRLG_ROOM_KIND_PRESET) {
        return;
    }
    DrlgPart(DrlgPartsGet()->pfnPresetGetRoomTilePositions, DRLG_PART_PRESET_ROOMS)(hRoom->ptDrlgRoom,
                                                                                    ppPositions, pnCount);
}

void DungeonAnimateRoomTiles(ROOM_STRUCT* hRoom) {
    // Unlike DungeonFadeRoomTiles, a null room is accepted and nothing is animated.
    if (!hRoom) {
        return;
    }
    DrlgPart(DrlgPartsGet()->pfnAnimUpdateRoom, DRLG_PART_ANIM)(hRoom->ptDrlgRoom);
}

void DungeonSyncRoomAnimation(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoomFrom, ROOM_STRUCT* hRoomTo) {
    TOVIK_ASSERT(ptAct);
    // The old room is looked up in the act's list before its link is read, because it may have
    // been removed since the caller stored it. The new room gets no such check and must be live or
    // null.
    DRLG_ROOM_STRUCT* ptFrom =
        hRoomFrom && sInActList(ptAct, hRoomFrom) ? hRoomFrom->ptDrlgRoom : nullptr;
    DRLG_ROOM_STRUCT* ptTo = hRoomTo ? hRoomTo->ptDrlgRoom : nullptr;
    DrlgPart(DrlgPartsGet()->pfnAnimCopyPhase, DRLG_PART_ANIM)(ptFrom, ptTo);
}

}  // extern "C"
