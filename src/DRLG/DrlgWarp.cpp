/* Level links and warps: the act's link records, warp records of slots and
 * warp units, following a link, the lit and plain warp tiles, and the
 * arrival search. */
#include "DRLG/DrlgWarp.h"

#include <string.h>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgAlloc.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPresetFile.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"
#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\DrlgWarp";

/* Only object classes below this have a row whose SubClass can be read. */
constexpr int32_t NUM_OBJECT_CLASSES_WITH_ROWS = 410;
/* The SubClass bit of the object a unit arrives at in a preset level. */
constexpr uint8_t OBJECT_SUBCLASS_ARRIVAL = 0x40;

/* The arrival kinds: a search for a kind with the group flag takes every
 * kind of its group; every other search takes its own kind only. */
struct ARRIVAL_KIND {
    int32_t bGroupFlag;
    int32_t nGroup;
};
constexpr ARRIVAL_KIND sgtArrivalKinds[] = {
    {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, /* 0 .. 4 */
    {1, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, /* 5 .. 9 */
    {0, 2}, {0, 3}, {0, 4}, {0, 5},         /* 10 .. 13 */
};
constexpr int32_t NUM_ARRIVAL_KINDS = static_cast<int32_t>(sizeof(sgtArrivalKinds) / sizeof(sgtArrivalKinds[0]));
static_assert(NUM_ARRIVAL_KINDS == DRLG_ARRIVAL_KIND_PRESET_WARP + 1);

bool sKindMatches(int32_t nKind, int32_t nEntryKind) {
    if (nKind == nEntryKind) {
        return true;
    }
    if (nKind < 0 || nKind >= NUM_ARRIVAL_KINDS || nEntryKind < 0 || nEntryKind >= NUM_ARRIVAL_KINDS) {
        return false;
    }
    return sgtArrivalKinds[nKind].bGroupFlag && sgtArrivalKinds[nKind].nGroup == sgtArrivalKinds[nEntryKind].nGroup;
}

DRLG_WARP_STRUCT* sFindSlot(DRLG_ROOM_STRUCT* ptRoom, uint8_t bSlot) {
    for (DRLG_WARP_STRUCT* ptWarp = ptRoom->ptWarpFirst; ptWarp; ptWarp = ptWarp->ptNext) {
        if (ptWarp->bSlot == bSlot) {
            return ptWarp;
        }
    }
    return nullptr;
}

void sSetHidden(DRLG_TILE_STRUCT* ptChain, bool bHidden) {
    for (DRLG_TILE_STRUCT* ptTile = ptChain; ptTile; ptTile = ptTile->ptNext) {
        if (bHidden) {
            ptTile->dwFlags |= DRLG_TILE_FLAG_HIDDEN;
        } else {
            ptTile->dwFlags &= ~DRLG_TILE_FLAG_HIDDEN;
        }
    }
}

void sShow(DRLG_ROOM_STRUCT* ptRoom, uint8_t bSlot, bool bLit) {
    TOVIK_ASSERT(ptRoom);
    if (DRLG_WARP_STRUCT* ptWarp = sFindSlot(ptRoom, bSlot)) {
        sSetHidden(ptWarp->ptLitTiles, !bLit);
        sSetHidden(ptWarp->ptPlainTiles, bLit);
    }
}

void sRoomCentre(const DRLG_ROOM_STRUCT* ptRoom, int32_t* pnTileX, int32_t* pnTileY) {
    *pnTileX = ptRoom->tCoords.nTileX + ptRoom->tCoords.nSizeTileX / 2;
    *pnTileY = ptRoom->tCoords.nTileY + ptRoom->tCoords.nSizeTileY / 2;
}

/* The first room with a start flag, built at once; the outputs become the
 * tile of its preset arrival object when it has one. */
DRLG_ROOM_STRUCT* sDrlgWarpFindPresetWarp(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t* pnTileX, int32_t* pnTileY) {
    DRLG_ROOM_STRUCT* ptRoom = ptDrlgLevel->ptRoomFirst;
    while (ptRoom && !(ptRoom->dwFlags & DRLG_ROOM_FLAG_START_MASK)) {
        ptRoom = ptRoom->ptNext;
    }
    if (!ptRoom) {
        return nullptr;
    }
    /* A preset room places its units when it is built. */
    DrlgActivateInitRoom(ptRoom);
    const DRLG_PRESET_UNIT_STRUCT* ptUnit = ptRoom->ptPresetUnits;
    for (; ptUnit; ptUnit = ptUnit->ptNext) {
        if (ptUnit->nUnitType != static_cast<int32_t>(UNIT_OBJECT) || ptUnit->nClassId < 0 ||
            ptUnit->nClassId >= NUM_OBJECT_CLASSES_WITH_ROWS) {
            continue;
        }
        uint8_t bSubClass = DrlgPart(DrlgPartsGet()->pfnObjectGetSubClass, DRLG_PART_OBJECT_TABLE)(ptUnit->nClassId);
        if (bSubClass & OBJECT_SUBCLASS_ARRIVAL) {
            break;
        }
    }
    if (TOVIK_WARN_TEXT(ptUnit, "ptPresetUnits")) {
        *pnTileX = ptUnit->nX / 5 + ptRoom->tCoords.nTileX;
        *pnTileY = ptUnit->nY / 5 + ptRoom->tCoords.nTileY;
    }
    return ptRoom;
}

/* A level whose Position column is set: the arrival positions of the kind,
 * or the preset warp object for kind 13. */
ROOM_STRUCT* sDrlgWarpArriveAtPosition(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nKind, int32_t* pnTileX,
                                       int32_t* pnTileY) {
    if (nKind == DRLG_ARRIVAL_KIND_PRESET_WARP) {
        DRLG_ROOM_STRUCT* ptRoom = sDrlgWarpFindPresetWarp(ptDrlgLevel, pnTileX, pnTileY);
        return ptRoom ? DrlgActivateInitRoom(ptRoom) : nullptr;
    }
    /* Nothing is drawn for a level without rooms: it has nowhere to go. */
    if (!ptDrlgLevel->ptRoomFirst) {
        return nullptr;
    }
    const int32_t nArrivals = ptDrlgLevel->nArrivals;
    const DRLG_ARRIVAL_STRUCT* ptArrivals = ptDrlgLevel->tArrivals;
    int32_t nMatches = 0;
    for (int32_t ii = 0; ii < nArrivals; ++ii) {
        nMatches += sKindMatches(nKind, ptArrivals[ii].nKind) ? 1 : 0;
    }
    int32_t nPick = nMatches > 0 ? static_cast<int32_t>(RandomNumber(&ptDrlgLevel->tSeed, nMatches)) + 1 : 0;
    /* The p-th match; without a match the first entry; without any entry
     * tile (0, 0). */
    int32_t nTileX = 0;
    int32_t nTileY = 0;
    for (int32_t ii = 0; ii < nArrivals; ++ii) {
        if (sKindMatches(nKind, ptArrivals[ii].nKind)) {
            --nPick;
        }
        if (nPick <= 0) {
            nTileX = ptArrivals[ii].nTileX;
            nTileY = ptArrivals[ii].nTileY;
            break;
        }
    }
    *pnTileX = nTileX;
    *pnTileY = nTileY;
    DRLG_ROOM_STRUCT* ptRoom = DrlgFindRoom(nTileX, nTileY, ptDrlgLevel->ptDrlg, nullptr, ptDrlgLevel);
    return ptRoom ? DrlgActivateInitRoom(ptRoom) : nullptr;
}

/* The first room in list order with the exit flag of a slot that has a
 * warp. */
DRLG_ROOM_STRUCT* sDrlgWarpFindExitRoom(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    uint32_t dwExits = 0;
    for (uint8_t bSlot = 0; bSlot < LEVEL_VIS_MAX; ++bSlot) {
        if (DrlgWarpGetWarpId(ptDrlgLevel, bSlot) != DRLG_WARP_NONE) {
            dwExits |= DRLG_ROOM_FLAG_EXIT(bSlot);
        }
    }
    for (DRLG_ROOM_STRUCT* ptRoom = ptDrlgLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        if (ptRoom->dwFlags & dwExits) {
            return ptRoom;
        }
    }
    return nullptr;
}

DRLG_ROOM_STRUCT* sDrlgWarpFindCentreRoom(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    const DRLG_COORD_STRUCT& tLevel = ptDrlgLevel->tCoords;
    const int32_t nX = tLevel.nTileX + tLevel.nSizeTileX / 2;
    const int32_t nY = tLevel.nTileY + tLevel.nSizeTileY / 2;
    for (DRLG_ROOM_STRUCT* ptRoom = ptDrlgLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        if (DrlgRectContains(&ptRoom->tCoords, nX, nY)) {
            return ptRoom;
        }
    }
    return nullptr;
}

/* A room drawn from the level's seed: that many steps from the first. */
DRLG_ROOM_STRUCT* sDrlgWarpDrawRoom(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    if (!TOVIK_WARN(ptDrlgLevel) || !TOVIK_WARN(ptDrlgLevel->ptRoomFirst)) {
        return nullptr;
    }
    int32_t nRooms = 0;
    for (DRLG_ROOM_STRUCT* ptRoom = ptDrlgLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        ++nRooms;
    }
    int32_t nSteps = static_cast<int32_t>(RandomNumber(&ptDrlgLevel->tSeed, nRooms));
    DRLG_ROOM_STRUCT* ptRoom = ptDrlgLevel->ptRoomFirst;
    while (nSteps-- > 0) {
        ptRoom = ptRoom->ptNext;
    }
    return ptRoom;
}

/* A level whose Position column is 0: the first of the fallbacks that has
 * a room. */
ROOM_STRUCT* sDrlgWarpArriveAnywhere(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t* pnTileX, int32_t* pnTileY) {
    DRLG_ROOM_STRUCT* ptRoom = sDrlgWarpFindPresetWarp(ptDrlgLevel, pnTileX, pnTileY);
    if (!ptRoom) {
        ptRoom = sDrlgWarpFindExitRoom(ptDrlgLevel);
    }
    if (!ptRoom) {
        ptRoom = sDrlgWarpFindCentreRoom(ptDrlgLevel);
    }
    if (!ptRoom) {
        ptRoom = sDrlgWarpDrawRoom(ptDrlgLevel);
    }
    if (!ptRoom) {
        return nullptr;
    }
    if (*pnTileX == -1 || *pnTileY == -1) {
        sRoomCentre(ptRoom, pnTileX, pnTileY);
    }
    return DrlgActivateInitRoom(ptRoom);
}

}  // namespace

extern "C" {

/* ---- The act's link records ---------------------------------------------------------- */

DRLG_VIS_INFO_STRUCT* DrlgGetVisInfo(DRLG_STRUCT* ptDrlg, int32_t eLevelId) {
    TOVIK_ASSERT(ptDrlg);
    if (DRLG_VIS_INFO_STRUCT* ptVisInfo = DrlgFindVisInfo(ptDrlg, eLevelId)) {
        return ptVisInfo;
    }
    const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
    TOVIK_ASSERT(ptDef);
    auto* ptVisInfo = static_cast<DRLG_VIS_INFO_STRUCT*>(
        DrlgAllocZeroed(ptDrlg->hMemPool, sizeof(DRLG_VIS_INFO_STRUCT), sgszSourceFile, __LINE__));
    ptVisInfo->eLevelId = eLevelId;
    memcpy(ptVisInfo->nVis, ptDef->nVis, sizeof(ptVisInfo->nVis));
    memcpy(ptVisInfo->nWarp, ptDef->nWarp, sizeof(ptVisInfo->nWarp));
    ptVisInfo->ptNext = ptDrlg->ptVisInfoFirst;
    ptDrlg->ptVisInfoFirst = ptVisInfo;
    return ptVisInfo;
}

void DrlgSetVisInfoLink(DRLG_VIS_INFO_STRUCT* ptVisInfo, int32_t eVisLevel, int32_t nWarp, int32_t nSlot) {
    TOVIK_ASSERT(ptVisInfo);
    for (int32_t ii = 0; ii < LEVEL_VIS_MAX; ++ii) {
        if (ptVisInfo->nVis[ii] == eVisLevel) {
            ptVisInfo->nWarp[ii] = nWarp;
            return;
        }
    }
    if (nSlot == -1) {
        for (int32_t ii = 0; ii < LEVEL_VIS_MAX && nSlot == -1; ++ii) {
            if (ptVisInfo->nVis[ii] == LEVEL_ID_NONE && ptVisInfo->nWarp[ii] == DRLG_WARP_NONE) {
                nSlot = ii;
            }
        }
    }
    /* Eight slots in use, or a slot that is none of the eight: the link
     * cannot be made, and nothing outside the slots may be written. */
    if (nSlot < 0 || nSlot >= LEVEL_VIS_MAX) {
        return;
    }
    ptVisInfo->nVis[nSlot] = eVisLevel;
    ptVisInfo->nWarp[nSlot] = nWarp;
}

/* ---- Warp records ------------------------------------------------------------------- */

WARP_DEF_STRUCT* DrlgWarpGetWarpDefForSlot(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nSlot) {
    TOVIK_ASSERT(ptDrlgLevel);
    if (nSlot < 0 || nSlot >= LEVEL_VIS_MAX) {
        return nullptr;
    }
    return DataTablesGetWarpDef(DrlgWarpGetWarpId(ptDrlgLevel, static_cast<uint8_t>(nSlot)));
}

WARP_DEF_STRUCT* DrlgWarpGetWarpDef(DRLG_ROOM_STRUCT* ptRoom, UNIT_STRUCT* hWarpUnit) {
    TOVIK_ASSERT(ptRoom);
    TOVIK_ASSERT(hWarpUnit);
    const uint8_t bSlot = static_cast<uint8_t>(hWarpUnit->nClass);
    for (const DRLG_WARP_STRUCT* ptWarp = ptRoom->ptWarpFirst; ptWarp; ptWarp = ptWarp->ptNext) {
        if (ptWarp->bSlot == bSlot && !ptWarp->bEnabled) {
            return nullptr;
        }
    }
    return DrlgWarpGetWarpDefForSlot(ptRoom->ptDrlgLevel, bSlot);
}

/* ---- Following a link ----------------------------------------------------------------- */

ROOM_STRUCT* DrlgWarpGetDestination(DRLG_ROOM_STRUCT* ptRoom, uint8_t bSlot, uint8_t* pbOtherSlot,
                                    WARP_DEF_STRUCT** pptOtherWarpDef) {
    TOVIK_ASSERT(ptRoom);
    const DRLG_WARP_STRUCT* ptWarp = sFindSlot(ptRoom, bSlot);
    if (!ptWarp) {
        return nullptr;
    }
    DRLG_ROOM_STRUCT* ptOther = ptWarp->ptRoom;
    const DRLG_WARP_STRUCT* ptBack = ptOther ? ptOther->ptWarpFirst : nullptr;
    while (ptBack && ptBack->ptRoom != ptRoom) {
        ptBack = ptBack->ptNext;
    }
    if (!ptBack) {
        return nullptr;
    }
    *pbOtherSlot = ptBack->bSlot;
    *pptOtherWarpDef = DataTablesGetWarpDef(ptBack->nWarpId);
    if (!ptOther->hRoom) {
        DrlgActivateInitRoom(ptOther);
    }
    return ptOther->hRoom;
}

void DrlgWarpEnableRoomWarps(DRLG_ROOM_STRUCT* ptRoom, uint32_t dwValue) {
    TOVIK_ASSERT(ptRoom);
    for (DRLG_WARP_STRUCT* ptWarp = ptRoom->ptWarpFirst; ptWarp; ptWarp = ptWarp->ptNext) {
        ptWarp->bEnabled = static_cast<int32_t>(dwValue);
    }
}

/* ---- Lit and plain warp tiles ----------------------------------------------------------- */

void DrlgWarpShowLit(DRLG_ROOM_STRUCT* ptRoom, uint8_t bSlot) {
    sShow(ptRoom, bSlot, true);
}

void DrlgWarpShowUnlit(DRLG_ROOM_STRUCT* ptRoom, uint8_t bSlot) {
    sShow(ptRoom, bSlot, false);
}

/* ---- Arrival ------------------------------------------------------------------------------ */

ROOM_STRUCT* DrlgWarpGetArrival(DRLG_STRUCT* ptDrlg, int32_t eLevelId, int32_t nKind, int32_t* pnTileX,
                                int32_t* pnTileY) {
    TOVIK_ASSERT(ptDrlg);
    TOVIK_ASSERT(pnTileX && pnTileY);
    *pnTileX = -1;
    *pnTileY = -1;
    DRLG_LEVEL_STRUCT* ptDrlgLevel = DrlgGetLevel(ptDrlg, eLevelId);
    DrlgGenerateLevel(ptDrlgLevel);
    const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
    if (ptDef && ptDef->nPosition != 0) {
        return sDrlgWarpArriveAtPosition(ptDrlgLevel, nKind, pnTileX, pnTileY);
    }
    return sDrlgWarpArriveAnywhere(ptDrlgLevel, pnTileX, pnTileY);
}

}  // extern "C"
