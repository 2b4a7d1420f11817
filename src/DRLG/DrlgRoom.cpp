/* Generator rooms: the record, its near list and adjacency list, the small
 * queries the host reaches through the dungeon layer, the substitution
 * rows of a room and the tile rectangle tests. */
#include <string.h>

#include "DRLG/DrlgAlloc.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgLogic.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPresetFile.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

// Builds and tears down the rooms of a generated level and works out which rooms each one can
// reach. DrlgRoomAlloc seeds a room from its level, and DrlgRoomAddToLevel then links it in.
// DrlgRoomBuildNearList needs the level's rectangles and exit flags in place: it gathers the close
// rooms, then follows the exits into other levels, generating such a level when it has no rooms.
// The near, far and touch tests all rest on the signed gaps of DrlgRectGaps. DrlgRoomFree takes a
// room out of its neighbours' adjacency lists and its level before the record goes.
constexpr const char* sgszSourceFile = "DRLG\\DrlgRoom";

/* Rooms of a level closer than this on both axes are near each other. */
constexpr int32_t NEAR_GAP = 6;

constexpr int32_t NUM_TILESUB_PROB_COLUMNS = 5;
// One bit per row in the mask of DrlgTileSubPickRows; shifting 1u by 32 or more would be
// undefined.
constexpr int32_t MAX_TILESUB_ROWS = 32;

// Callers rely on the zero fill: lists start null and counts start at 0 without being set.
void* sAllocZeroed(HMEMPOOL hMemPool, size_t nSize, int nLine) {
    return DrlgAllocZeroed(hMemPool, nSize, sgszSourceFile, nLine);
}

void sFree(HMEMPOOL hMemPool, void* pBlock, int nLine) { DrlgFreeBlock(hMemPool, pBlock, sgszSourceFile, nLine); }

HMEMPOOL sRoomPool(const DRLG_ROOM_STRUCT* ptRoom) {
    return ptRoom->ptDrlgLevel->ptDrlg->hMemPool;
}

// Both gaps must be below the limit. For a room at x 0 of width 8, one at x 13 has a gap of 5 and
// is near, one at x 14 has a gap of 6 and is not. Overlapping rooms have negative gaps and so
// count as near.
int32_t sIsNear(const DRLG_COORD_STRUCT* ptA, const DRLG_COORD_STRUCT* ptB) {
    int32_t nGapX, nGapY;
    DrlgRectGaps(ptA, ptB, &nGapX, &nGapY);
    return nGapX < NEAR_GAP && nGapY < NEAR_GAP;
}

/* The near list's order: n - 1 passes over a shrinking prefix, with no
 * early stop, swapping when the first room lies wholly right of or wholly
 * below the second. This is not a strict order, so no other sort gives the
 * same list; and the list decides which room owns a shared border. */
void sSortNearRooms(DRLG_ROOM_STRUCT** pptRooms, int32_t nRooms) {
    for (int32_t nPass = 0; nPass < nRooms - 1; ++nPass) {
        for (int32_t ii = 0; ii < nRooms - 1 - nPass; ++ii) {
            const DRLG_COORD_STRUCT& tFirst = pptRooms[ii]->tCoords;
            const DRLG_COORD_STRUCT& tSecond = pptRooms[ii + 1]->tCoords;
            // Two diagonal rooms can each pass this test against the other. With sides of 8, A at
            // (0, 10) lies below B at (10, 0), and B lies right of A, so the pair is swapped
            // whichever of them stands first.
            if (tFirst.nTileX >= tSecond.nTileX + tSecond.nSizeTileX ||
                tFirst.nTileY >= tSecond.nTileY + tSecond.nSizeTileY) {
                DRLG_ROOM_STRUCT* ptSwap = pptRooms[ii];
                pptRooms[ii] = pptRooms[ii + 1];
                pptRooms[ii + 1] = ptSwap;
            }
        }
    }
}

// Grows the list by one and sorts it whole again. As the order is not strict, a new sort can also
// move rooms that were already listed, so appending several rooms and sorting once could give
// another result. No check is made for a room that is already listed.
void sAppendNearRoom(HMEMPOOL hMemPool, DRLG_ROOM_STRUCT* ptRoom, DRLG_ROOM_STRUCT* ptOther) {
    size_t nSize = sizeof(DRLG_ROOM_STRUCT*) * static_cast<size_t>(ptRoom->nNearRooms + 1);
    auto* pptRooms = static_cast<DRLG_ROOM_STRUCT**>(
        TovikPoolRealloc(hMemPool, ptRoom->pptNearRooms, nSize, sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(pptRooms);
    pptRooms[ptRoom->nNearRooms++] = ptOther;
    ptRoom->pptNearRooms = pptRooms;
    sSortNearRooms(ptRoom->pptNearRooms, ptRoom->nNearRooms);
}

/* Joins the exit of this room's slot nSlot to the rooms of the vis level
 * that carry the exit of the vis level's slot nVisSlot. */
int32_t sDrlgRoomAddVisExit(HMEMPOOL hMemPool, DRLG_ROOM_STRUCT* ptRoom, DRLG_LEVEL_STRUCT* ptVis,
                            uint8_t bSlot, int32_t nVisSlot, int32_t nWarpId) {
    uint32_t dwFlag = DRLG_ROOM_FLAG_EXIT(nVisSlot);
    int32_t nAdded = 0;
    for (DRLG_ROOM_STRUCT* ptOther = ptVis->ptRoomFirst; ptOther; ptOther = ptOther->ptNext) {
        if (!(ptOther->dwFlags & dwFlag)) {
            continue;
        }
        // A warp joins rooms at any distance, so no gap is tested: the first flagged room in the
        // vis level's list is taken and the search ends. The record goes to the head of the warp
        // list and keeps this room's slot, not the vis level's.
        if (nWarpId != DRLG_WARP_NONE) {
            sAppendNearRoom(hMemPool, ptRoom, ptOther);
            auto* ptWarp =
                static_cast<DRLG_WARP_STRUCT*>(sAllocZeroed(hMemPool, sizeof(DRLG_WARP_STRUCT), __LINE__));
            ptWarp->ptRoom = ptOther;
            ptWarp->bSlot = bSlot;
            ptWarp->nWarpId = nWarpId;
            ptWarp->bEnabled = 1;
            ptWarp->ptNext = ptRoom->ptWarpFirst;
            ptRoom->ptWarpFirst = ptWarp;
            return 1;
        }
        // Without a warp the two levels meet on the map, so each flagged room within reach is
        // joined, not just the first. A flagged room too far away is passed over, and the result
        // is 0 if none was close enough.
        if (sIsNear(&ptRoom->tCoords, &ptOther->tCoords)) {
            sAppendNearRoom(hMemPool, ptRoom, ptOther);
            ++nAdded;
        }
    }
    return nAdded > 0 ? 1 : 0;
}

// Runs once for each exit flag the room carries. Each slot is matched with a slot of the vis level
// that leads back here, because the rooms at the other end are found by the exit flag of their own
// slot.
void sDrlgRoomAddVisExits(HMEMPOOL hMemPool, DRLG_ROOM_STRUCT* ptRoom) {
    DRLG_LEVEL_STRUCT* ptDrlgLevel = ptRoom->ptDrlgLevel;
    DRLG_STRUCT* ptDrlg = ptDrlgLevel->ptDrlg;
    for (uint8_t bSlot = 0; bSlot < LEVEL_VIS_MAX; ++bSlot) {
        if (!(ptRoom->dwFlags & DRLG_ROOM_FLAG_EXIT(bSlot))) {
            continue;
        }
        TOVIK_WARN_TEXT(ptRoom && bSlot < LEVEL_VIS_MAX, "ptRoom1 && bExit1 < LEVEL_VIS_MAX");
        const int32_t* pnVis = DrlgGetLevelVisArray(ptDrlg, ptDrlgLevel->eLevelId);
        int32_t eVisLevel = pnVis ? pnVis[bSlot] : LEVEL_ID_NONE;
        /* An exit flag on a slot that names no level leads nowhere. */
        if (eVisLevel == LEVEL_ID_NONE) {
            continue;
        }
        DRLG_LEVEL_STRUCT* ptVis = DrlgGetLevel(ptDrlg, eVisLevel);
        int32_t anVisVis[LEVEL_VIS_MAX];
        const int32_t* pnVisVis = DrlgGetLevelVisArray(ptDrlg, eVisLevel);
        if (!pnVisVis) {
            continue;
        }
        // The slots are copied before the vis level may be generated below, so the matching works
        // on the values as they were before that call.
        memcpy(anVisVis, pnVisVis, sizeof(anVisVis));
        int32_t nWarpId = DrlgWarpGetWarpId(ptDrlgLevel, bSlot);
        // The search needs the vis level's rooms and their exit flags. Building one room's near
        // list can therefore generate a whole other level.
        if (!ptVis->ptRoomFirst) {
            DrlgGenerateLevel(ptVis);
        }

        if (nWarpId != DRLG_WARP_NONE) {
            // Several slots may lead to the same level, so the n-th slot there is paired with the
            // n-th slot back. If slots 0 and 2 lead to the vis level and its slots 1 and 3 lead
            // back, slot 2 has nEarlier 1: slot 1 uses that up and slot 3 is the match. The count
            // drops only on slots that lead back, since && stops before it on the others.
            int32_t nEarlier = 0;
            for (uint8_t bBefore = 0; bBefore < bSlot; ++bBefore) {
                if (pnVis[bBefore] == eVisLevel) {
                    ++nEarlier;
                }
            }
            for (int32_t nVisSlot = 0; nVisSlot < LEVEL_VIS_MAX; ++nVisSlot) {
                if (anVisVis[nVisSlot] == ptDrlgLevel->eLevelId && nEarlier-- == 0) {
                    if (sDrlgRoomAddVisExit(hMemPool, ptRoom, ptVis, bSlot, nVisSlot, nWarpId)) {
                        goto nextSlot;
                    }
                    // No room carries the paired slot's flag, so the loop below tries every slot
                    // that leads back. After a success the goto skips that loop, which would
                    // otherwise add a second warp for the same exit.
                    break;
                }
            }
        }
        // The first slot back that joins a room wins. Exits without a warp come straight here,
        // with no pairing by count.
        for (int32_t nVisSlot = 0; nVisSlot < LEVEL_VIS_MAX; ++nVisSlot) {
            if (anVisVis[nVisSlot] == ptDrlgLevel->eLevelId &&
                sDrlgRoomAddVisExit(hMemPool, ptRoom, ptVis, bSlot, nVisSlot, nWarpId)) {
                break;
            }
        }
    nextSlot:;
    }
}

// Unlinks through the address of the link, so the head needs no case of its own. Only the first
// room node that names ptOther goes; if there is none, the list stays as it is.
void sFreeAdjacentNode(HMEMPOOL hMemPool, DRLG_ADJACENT_STRUCT** pptHead, DRLG_ROOM_STRUCT* ptOther) {
    for (DRLG_ADJACENT_STRUCT** pptLink = pptHead; *pptLink; pptLink = &(*pptLink)->ptNext) {
        DRLG_ADJACENT_STRUCT* ptNode = *pptLink;
        if (ptNode->eKind == DRLG_ADJACENT_KIND_ROOM && ptNode->uOther.ptRoom == ptOther) {
            *pptLink = ptNode->ptNext;
            sFree(hMemPool, ptNode, __LINE__);
            return;
        }
    }
}

// The node's kind is not tested, so a sorted node that holds the same pointer counts too.
int32_t sHasAdjacentNode(const DRLG_ROOM_STRUCT* ptRoom, const DRLG_ROOM_STRUCT* ptOther) {
    for (const DRLG_ADJACENT_STRUCT* ptNode = ptRoom->ptAdjacentFirst; ptNode; ptNode = ptNode->ptNext) {
        if (ptNode->uOther.ptRoom == ptOther) {
            return 1;
        }
    }
    return 0;
}

// The node borrows the other room's rectangle instead of copying it, so it must not outlive that
// room. DrlgRoomFree removes the node from both lists for this reason.
void sPushAdjacentNode(HMEMPOOL hMemPool, DRLG_ROOM_STRUCT* ptRoom, DRLG_ROOM_STRUCT* ptOther, int32_t nSide) {
    auto* ptNode =
        static_cast<DRLG_ADJACENT_STRUCT*>(sAllocZeroed(hMemPool, sizeof(DRLG_ADJACENT_STRUCT), __LINE__));
    ptNode->uOther.ptRoom = ptOther;
    ptNode->nSide = nSide;
    ptNode->eKind = DRLG_ADJACENT_KIND_ROOM;
    ptNode->ptCoords = &ptOther->tCoords;
    ptNode->ptNext = ptRoom->ptAdjacentFirst;
    ptRoom->ptAdjacentFirst = ptNode;
}

/* Whether a sorted node lies after a new one of the given side and
 * rectangle. */
int32_t sSortsAfter(const DRLG_ADJACENT_STRUCT* ptNode, int32_t nSide, const DRLG_COORD_STRUCT* ptCoords) {
    if (ptNode->nSide != nSide) {
        return ptNode->nSide > nSide;
    }
    // Within a side, west and south run by rising coordinate, north and east by falling. The
    // comparisons are strict, so a new node goes behind nodes that tie with it.
    switch (nSide) {
        case DRLG_SIDE_WEST:
            return ptNode->ptCoords->nTileY > ptCoords->nTileY;
        case DRLG_SIDE_NORTH:
            return ptNode->ptCoords->nTileX < ptCoords->nTileX;
        case DRLG_SIDE_EAST:
            return ptNode->ptCoords->nTileY < ptCoords->nTileY;
        default:
            return ptNode->ptCoords->nTileX > ptCoords->nTileX;
    }
}

}  // namespace

extern "C" {

/* ---- The record ------------------------------------------------------------------- */

DRLG_ROOM_STRUCT* DrlgRoomAlloc(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t eKind) {
    TOVIK_ASSERT(ptDrlgLevel);
    auto* ptRoom = static_cast<DRLG_ROOM_STRUCT*>(
        sAllocZeroed(ptDrlgLevel->ptDrlg->hMemPool, sizeof(DRLG_ROOM_STRUCT), __LINE__));
    ptRoom->ptDrlgLevel = ptDrlgLevel;
    ptRoom->eKind = eKind;
    ptRoom->bStatus = DRLG_ROOM_STATUS_INACTIVE;
    // One draw from the level's seed per room, so the order of allocation decides each room's
    // seed. An added or skipped allocation changes every room made after it.
    RandomInitSeed(&ptRoom->tSeed, RandomNext(&ptDrlgLevel->tSeed));
    // Taken as the first draw of the room's own seed; later users of tSeed, such as
    // DrlgTileSubPickRows, continue from the state after it.
    ptRoom->dwTileRandom = RandomNext(&ptRoom->tSeed);
    if (ptDrlgLevel->dwFlags & DRLG_LEVEL_FLAG_CLIENT) {
        ptRoom->dwFlags |= DRLG_ROOM_FLAG_CLIENT;
    }
    // The kind's hook runs last and finds the seeds and flags set, but tCoords is still zero and
    // the room is not yet in the level's list.
    if (eKind == DRLG_ROOM_KIND_OUTDOOR) {
        DrlgPart(DrlgPartsGet()->pfnOutRoomAlloc, DRLG_PART_OUTDOOR_ROOMS)(ptRoom);
    } else if (eKind == DRLG_ROOM_KIND_PRESET) {
        DrlgPart(DrlgPartsGet()->pfnPresetAllocRoomData, DRLG_PART_PRESET_ROOMS)(ptRoom);
    }
    return ptRoom;
}

// Pushes at the head, so the list runs newest first. A room may be added only once: adding the
// head room again would make it its own successor and any walk of the list endless.
void DrlgRoomAddToLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptRoom) {
    ptRoom->ptNext = ptDrlgLevel->ptRoomFirst;
    ptDrlgLevel->ptRoomFirst = ptRoom;
    ++ptDrlgLevel->nRooms;
}

void DrlgRoomFree(DRLG_ROOM_STRUCT* ptRoom) {
    TOVIK_ASSERT_TEXT(ptRoom, "ptRoom");
    DRLG_LEVEL_STRUCT* ptDrlgLevel = ptRoom->ptDrlgLevel;
    HMEMPOOL hMemPool = sRoomPool(ptRoom);

    DrlgRoomFreeWarps(hMemPool, ptRoom);
    DrlgRoomFreeNearList(hMemPool, ptRoom);
    if (ptRoom->eKind == DRLG_ROOM_KIND_OUTDOOR) {
        DrlgPart(DrlgPartsGet()->pfnOutRoomFree, DRLG_PART_OUTDOOR_ROOMS)(ptRoom);
    } else if (ptRoom->eKind == DRLG_ROOM_KIND_PRESET) {
        DrlgPart(DrlgPartsGet()->pfnPresetFreeRoomData, DRLG_PART_PRESET_ROOMS)(ptRoom);
    }
    DrlgFreePresetUnits(hMemPool, &ptRoom->ptPresetUnits);

    /* Neighbour pairs go from both lists, then whatever nodes are left. */
    for (DRLG_ADJACENT_STRUCT* ptNode = ptRoom->ptAdjacentFirst; ptNode;) {
        // Only room nodes have a partner in the other room's list. The pointer of a sorted node
        // was passed in as void*, so it is not followed as a room here.
        if (ptNode->eKind != DRLG_ADJACENT_KIND_ROOM) {
            ptNode = ptNode->ptNext;
            continue;
        }
        DRLG_ROOM_STRUCT* ptOther = ptNode->uOther.ptRoom;
        sFreeAdjacentNode(hMemPool, &ptOther->ptAdjacentFirst, ptRoom);
        sFreeAdjacentNode(hMemPool, &ptRoom->ptAdjacentFirst, ptOther);
        // ptNode has just been freed, so the walk starts again from the head. It ends because each
        // round removes a room node from this list.
        ptNode = ptRoom->ptAdjacentFirst;
    }
    while (DRLG_ADJACENT_STRUCT* ptNode = ptRoom->ptAdjacentFirst) {
        ptRoom->ptAdjacentFirst = ptNode->ptNext;
        sFree(hMemPool, ptNode, __LINE__);
    }

    // nRooms drops only when the room is found, so a room that was allocated but never added can
    // be freed as well.
    for (DRLG_ROOM_STRUCT** pptLink = &ptDrlgLevel->ptRoomFirst; *pptLink; pptLink = &(*pptLink)->ptNext) {
        if (*pptLink == ptRoom) {
            *pptLink = ptRoom->ptNext;
            --ptDrlgLevel->nRooms;
            break;
        }
    }
    if (ptRoom->ptDrlgTiles) {
        DrlgPart(DrlgPartsGet()->pfnTileFree, DRLG_PART_ROOM_TILES)(ptRoom);
    }
    DrlgLogicFreeRoom(ptRoom);

    /* Nothing may keep pointing here: the status list and the tick step's
     * cursor let go, and a host room that outlives its generator room
     * (the act frees its generator first) forgets it. */
    DrlgActivateUnlinkRoom(ptRoom);
    if (ptRoom->hRoom) {
        ptRoom->hRoom->ptDrlgRoom = nullptr;
        ptRoom->hRoom->ptTiles = nullptr;
    }
    sFree(hMemPool, ptRoom, __LINE__);
}

void DrlgRoomFreeWarps(HMEMPOOL hMemPool, DRLG_ROOM_STRUCT* ptRoom) {
    while (DRLG_WARP_STRUCT* ptWarp = ptRoom->ptWarpFirst) {
        ptRoom->ptWarpFirst = ptWarp->ptNext;
        sFree(hMemPool, ptWarp, __LINE__);
    }
}

// Frees the array, not the rooms it names. Pointer and count are reset together so that
// DrlgRoomBuildNearList can fill the list from index 0.
void DrlgRoomFreeNearList(HMEMPOOL hMemPool, DRLG_ROOM_STRUCT* ptRoom) {
    sFree(hMemPool, ptRoom->pptNearRooms, __LINE__);
    ptRoom->pptNearRooms = nullptr;
    ptRoom->nNearRooms = 0;
}

/* ---- Near list and adjacency ------------------------------------------------------- */

/* The rooms of the level within reach are counted before the list is made,
 * so that a level of any density fits. */
void DrlgRoomBuildNearList(HMEMPOOL hMemPool, DRLG_ROOM_STRUCT* ptRoom) {
    // Only the near list starts afresh. Warp records from an earlier call stay, and the exits
    // below push theirs in front of them.
    DrlgRoomFreeNearList(hMemPool, ptRoom);
    DRLG_LEVEL_STRUCT* ptDrlgLevel = ptRoom->ptDrlgLevel;
    int32_t nNear = 0;
    for (DRLG_ROOM_STRUCT* ptOther = ptDrlgLevel->ptRoomFirst; ptOther; ptOther = ptOther->ptNext) {
        // A room in its level's list is near itself, as its gap to itself is minus its own size.
        // The same test must guard the fill loop below, because the array has exactly nNear
        // entries.
        if (sIsNear(&ptRoom->tCoords, &ptOther->tCoords)) {
            ++nNear;
        }
    }
    if (nNear > 0) {
        ptRoom->pptNearRooms = static_cast<DRLG_ROOM_STRUCT**>(
            sAllocZeroed(hMemPool, sizeof(DRLG_ROOM_STRUCT*) * static_cast<size_t>(nNear), __LINE__));
        for (DRLG_ROOM_STRUCT* ptOther = ptDrlgLevel->ptRoomFirst; ptOther; ptOther = ptOther->ptNext) {
            if (sIsNear(&ptRoom->tCoords, &ptOther->tCoords)) {
                ptRoom->pptNearRooms[ptRoom->nNearRooms++] = ptOther;
            }
        }
        sSortNearRooms(ptRoom->pptNearRooms, ptRoom->nNearRooms);
    }

    sDrlgRoomAddVisExits(hMemPool, ptRoom);

    // Must follow the exits: the level's own rooms share its id, so a town room can enter this
    // list only through an exit. A room marked here reports level 0 from DrlgRoomGetPresetLevelId.
    if (!DrlgIsTownLevel(ptDrlgLevel->eLevelId)) {
        for (int32_t ii = 0; ii < ptRoom->nNearRooms; ++ii) {
            if (DrlgIsTownLevel(ptRoom->pptNearRooms[ii]->ptDrlgLevel->eLevelId)) {
                ptRoom->dwFlags |= DRLG_ROOM_FLAG_NOT_COUNTED;
                break;
            }
        }
    }
}

// Each direction is checked on its own, so linking a pair again adds nothing, and a side recorded
// earlier is kept even if nSide now differs.
void DrlgRoomLinkAdjacent(DRLG_ROOM_STRUCT* ptRoom, DRLG_ROOM_STRUCT* ptOther, int32_t nSide) {
    HMEMPOOL hMemPool = sRoomPool(ptRoom);
    if (!sHasAdjacentNode(ptRoom, ptOther)) {
        sPushAdjacentNode(hMemPool, ptRoom, ptOther, nSide);
    }
    if (!sHasAdjacentNode(ptOther, ptRoom)) {
        // The opposite side, wrapped into 0 to 3: side 0 gives 2, 1 gives 3, 2 gives 0 and 3 gives
        // 1.
        sPushAdjacentNode(hMemPool, ptOther, ptRoom, (nSide - 2) & 3);
    }
}

// Inserts one node in this list only; nothing is added on the other end. ptOtherCoords is kept as
// a pointer, so the rectangle must live as long as the node.
void DrlgAddAdjacencySorted(DRLG_ADJACENT_STRUCT** pptHead, HMEMPOOL hMemPool, void* pOther,
                            DRLG_COORD_STRUCT* ptOtherCoords, int32_t nSide, int32_t nValue) {
    auto* ptNew =
        static_cast<DRLG_ADJACENT_STRUCT*>(sAllocZeroed(hMemPool, sizeof(DRLG_ADJACENT_STRUCT), __LINE__));
    ptNew->uOther.ptRoom = static_cast<DRLG_ROOM_STRUCT*>(pOther);
    ptNew->nSide = nSide;
    ptNew->nValue = nValue;
    ptNew->eKind = DRLG_ADJACENT_KIND_SORTED;
    ptNew->ptCoords = ptOtherCoords;

    DRLG_ADJACENT_STRUCT* ptHead = *pptHead;
    if (!ptHead) {
        *pptHead = ptNew;
        return;
    }
    // Only a list of exactly one node can have its head displaced by the new node.
    if (!ptHead->ptNext) {
        if (sSortsAfter(ptHead, nSide, ptOtherCoords)) {
            ptNew->ptNext = ptHead;
            *pptHead = ptNew;
        } else {
            ptHead->ptNext = ptNew;
        }
        return;
    }
    /* In a longer list the head keeps its place. */
    DRLG_ADJACENT_STRUCT* ptPrev = ptHead;
    // With sides 1 and 3 in the list, a new node of side 0 lands between them and gives 1, 0, 3.
    // Code that reads the list cannot count on the head being the lowest.
    for (DRLG_ADJACENT_STRUCT* ptNode = ptHead->ptNext; ptNode; ptPrev = ptNode, ptNode = ptNode->ptNext) {
        if (sSortsAfter(ptNode, nSide, ptOtherCoords)) {
            ptNew->ptNext = ptNode;
            ptPrev->ptNext = ptNew;
            return;
        }
    }
    ptPrev->ptNext = ptNew;
}

/* ---- Queries ------------------------------------------------------------------------ */

DRLG_STRUCT* DrlgRoomGetDrlg(DRLG_ROOM_STRUCT* ptRoom) {
    TOVIK_ASSERT_TEXT(ptRoom, "ptRoom");
    TOVIK_ASSERT_TEXT(ptRoom->ptDrlgLevel, "ptRoom->ptDrlgLevel");
    TOVIK_ASSERT_TEXT(ptRoom->ptDrlgLevel->ptDrlg, "ptRoom->ptDrlgLevel->ptDrlg");
    return ptRoom->ptDrlgLevel->ptDrlg;
}

uint8_t DrlgGetRoomStatus(DRLG_ROOM_STRUCT* ptRoom) {
    return ptRoom->bStatus;
}

int32_t DrlgRoomGetNearCount(DRLG_ROOM_STRUCT* ptRoom) {
    return ptRoom->nNearRooms;
}

// phRooms needs space for nNearRooms entries, not just for the number returned. Rooms without a
// host room are left out and the tail is nulled: with 4 near rooms of which one has no host, 3
// handles and one null are written and 3 is returned.
int32_t DrlgRoomGetNearRooms(DRLG_ROOM_STRUCT* ptRoom, ROOM_STRUCT** phRooms) {
    int32_t nCopied = 0;
    for (int32_t ii = 0; ii < ptRoom->nNearRooms; ++ii) {
        if (ptRoom->pptNearRooms[ii]->hRoom) {
            phRooms[nCopied++] = ptRoom->pptNearRooms[ii]->hRoom;
        }
    }
    for (int32_t ii = nCopied; ii < ptRoom->nNearRooms; ++ii) {
        phRooms[ii] = nullptr;
    }
    return nCopied;
}

void DrlgRoomSetRoom(DRLG_ROOM_STRUCT* ptRoom, ROOM_STRUCT* hRoom) {
    ptRoom->hRoom = hRoom;
}

// A client room hands out its list on every call, any other room only on the first. That first
// call sets the flag even when the list is empty, so units added later are not handed out. The
// list stays attached to the room, which frees it in DrlgRoomFree.
DRLG_PRESET_UNIT_STRUCT* DrlgRoomTakePresetUnits(DRLG_ROOM_STRUCT* ptRoom) {
    if (ptRoom->dwFlags & DRLG_ROOM_FLAG_CLIENT) {
        return ptRoom->ptPresetUnits;
    }
    if (ptRoom->dwFlags & DRLG_ROOM_FLAG_UNITS_TAKEN) {
        return nullptr;
    }
    ptRoom->dwFlags |= DRLG_ROOM_FLAG_UNITS_TAKEN;
    return ptRoom->ptPresetUnits;
}

DRLG_PRESET_UNIT_STRUCT* DrlgRoomAddPresetUnit(DRLG_ROOM_STRUCT* ptRoom, HMEMPOOL hMemPool,
                                               int32_t eType, int32_t nClassId, int32_t eMode,
                                               int32_t nX, int32_t nY) {
    auto* ptUnit = static_cast<DRLG_PRESET_UNIT_STRUCT*>(
        sAllocZeroed(hMemPool, sizeof(DRLG_PRESET_UNIT_STRUCT), __LINE__));
    ptUnit->nUnitType = eType;
    ptUnit->nClassId = nClassId;
    ptUnit->nMode = eMode;
    ptUnit->nX = nX;
    ptUnit->nY = nY;
    // Without a room the unit is linked nowhere, and the returned pointer is the only hold on it.
    if (ptRoom) {
        ptUnit->ptNext = ptRoom->ptPresetUnits;
        ptRoom->ptPresetUnits = ptUnit;
    }
    return ptUnit;
}

// Path points go before the path and the path before the unit, since each is reached through the
// next. The caller's head pointer ends up null.
void DrlgFreePresetUnits(HMEMPOOL hMemPool, DRLG_PRESET_UNIT_STRUCT** pptFirst) {
    while (DRLG_PRESET_UNIT_STRUCT* ptUnit = *pptFirst) {
        *pptFirst = ptUnit->ptNext;
        if (ptUnit->ptPath) {
            sFree(hMemPool, ptUnit->ptPath->ptPoints, __LINE__);
            sFree(hMemPool, ptUnit->ptPath, __LINE__);
        }
        sFree(hMemPool, ptUnit, __LINE__);
    }
}

// For a preset room the result is the flag bit itself, not necessarily 1, so test it for nonzero.
uint32_t DrlgRoomIsOutdoor(DRLG_ROOM_STRUCT* ptRoom) {
    if (ptRoom->eKind == DRLG_ROOM_KIND_OUTDOOR) {
        return 1;
    }
    if (ptRoom->eKind == DRLG_ROOM_KIND_PRESET) {
        return ptRoom->dwFlags & DRLG_ROOM_FLAG_OUTDOOR;
    }
    return 0;
}

int32_t DrlgRoomTestOutdoorCellFlag(DRLG_ROOM_STRUCT* ptRoom) {
    if (ptRoom->eKind != DRLG_ROOM_KIND_OUTDOOR) {
        return 0;
    }
    return DrlgPart(DrlgPartsGet()->pfnOutRoomTestCellFlag, DRLG_PART_OUTDOOR_ROOMS)(ptRoom);
}

int32_t DrlgRoomGetLevelId(DRLG_ROOM_STRUCT* ptRoom) {
    return ptRoom->ptDrlgLevel->eLevelId;
}

// 0 stands for no level: a null room, or one that DrlgRoomBuildNearList marked for lying near a
// town.
int32_t DrlgRoomGetPresetLevelId(DRLG_ROOM_STRUCT* ptRoom) {
    if (!TOVIK_WARN(ptRoom) || (ptRoom->dwFlags & DRLG_ROOM_FLAG_NOT_COUNTED)) {
        return 0;
    }
    return ptRoom->ptDrlgLevel->eLevelId;
}

int32_t DrlgRoomIsStartRoom(DRLG_ROOM_STRUCT* ptRoom) {
    if (!TOVIK_WARN(ptRoom)) {
        return 0;
    }
    return (ptRoom->dwFlags & DRLG_ROOM_FLAG_START_MASK) ? 1 : 0;
}

// Another kind gives the text "None", not a null pointer.
const char* DrlgRoomGetPresetFileName(DRLG_ROOM_STRUCT* ptRoom) {
    if (ptRoom->eKind != DRLG_ROOM_KIND_PRESET) {
        return "None";
    }
    return DrlgPart(DrlgPartsGet()->pfnPresetGetRoomFileName, DRLG_PART_PRESET_ROOMS)(ptRoom);
}

// Reads the level's table row, whereas the exits in sDrlgRoomAddVisExits follow the vis array kept
// for the DRLG_STRUCT.
int32_t DrlgGetLevelVis(DRLG_ROOM_STRUCT* ptRoom, int32_t nSlot) {
    LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(DrlgRoomGetLevelId(ptRoom));
    if (!ptDef || nSlot < 0 || nSlot >= LEVEL_VIS_MAX) {
        return 0;
    }
    return ptDef->nVis[nSlot];
}

void DrlgGetLevelLight(DRLG_ROOM_STRUCT* ptRoom, uint8_t* pbIntensity, uint8_t* pbRed,
                       uint8_t* pbGreen, uint8_t* pbBlue) {
    LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(DrlgRoomGetLevelId(ptRoom));
    TOVIK_ASSERT(ptDef);
    *pbIntensity = ptDef->bIntensity;
    *pbRed = ptDef->bRed;
    *pbGreen = ptDef->bGreen;
    *pbBlue = ptDef->bBlue;
}

/* One draw per row of the type, chosen or not. A probability column past
 * Prob4 has nothing to read and a type past the table has no rows: both
 * give 0 without a draw; a mask holds the first 32 rows only. */
uint32_t DrlgTileSubPickRows(DRLG_ROOM_STRUCT* ptRoom, int32_t nSubType, int32_t nProbIndex) {
    if (nSubType == -1 || nProbIndex == -1) {
        return 0;
    }
    if (nProbIndex < 0 || nProbIndex >= NUM_TILESUB_PROB_COLUMNS) {
        return 0;
    }
    const TILE_SUBS_STRUCT* ptRow = DataTablesGetTileSubs(nSubType);
    if (!ptRow) {
        return 0;
    }
    const TILE_SUBS_STRUCT* ptEnd = DataTablesGetTileSubsEnd();
    uint32_t dwRows = 0;
    // Walks on from the type's first row and stops at the first row of another type, so the rows
    // of one type must stand together in the table. Bit ii counts from that first row: picking the
    // first and third gives 1 | 4 = 5.
    for (int32_t ii = 0; ptRow < ptEnd && ptRow->nType == nSubType && ii < MAX_TILESUB_ROWS; ++ptRow, ++ii) {
        int32_t nDraw = static_cast<int32_t>(RandomNumber(&ptRoom->tSeed, 100));
        // A probability of 30 accepts draws up to 29, and 0 accepts none. The draw comes before
        // the test so that the seed moves equally far whatever is chosen.
        if (nDraw < ptRow->nProb[nProbIndex]) {
            dwRows |= 1u << ii;
            // The masks of the chosen rows add up over calls; nothing is cleared here.
            ptRoom->dwKwtMask |= static_cast<uint32_t>(ptRow->nKwtMask);
        }
    }
    return dwRows;
}

/* ---- Tile rectangle tests ----------------------------------------------------------- */

int32_t DrlgRectContains(const DRLG_COORD_STRUCT* ptRect, int32_t nX, int32_t nY) {
    // Right and bottom edges lie outside: with nTileX 0 and size 8, x 7 is in and 8 is not. A
    // rectangle of size 0 contains nothing.
    return nX >= ptRect->nTileX && nX < ptRect->nTileX + ptRect->nSizeTileX && nY >= ptRect->nTileY &&
           nY < ptRect->nTileY + ptRect->nSizeTileY;
}

// Counts the right and bottom edges as inside, so x 8 belongs to a rectangle at 0 of size 8.
int32_t DrlgRectContainsInclusive(const DRLG_COORD_STRUCT* ptRect, int32_t nX, int32_t nY) {
    return nX >= ptRect->nTileX && nX <= ptRect->nTileX + ptRect->nSizeTileX && nY >= ptRect->nTileY &&
           nY <= ptRect->nTileY + ptRect->nSizeTileY;
}

// On each axis the gap runs from the end of the rectangle that starts first to the start of the
// other. With A at 0 of width 8, B at 10 gives 2, B at 8 gives 0 (touching) and B at 5 gives -3
// (overlap). When both start at the same place the result is minus B's size, so there the value
// depends on the argument order.
void DrlgRectGaps(const DRLG_COORD_STRUCT* ptA, const DRLG_COORD_STRUCT* ptB, int32_t* pnGapX,
                  int32_t* pnGapY) {
    *pnGapX = ptA->nTileX < ptB->nTileX ? ptB->nTileX - (ptA->nTileX + ptA->nSizeTileX)
                                        : ptA->nTileX - (ptB->nTileX + ptB->nSizeTileX);
    *pnGapY = ptA->nTileY < ptB->nTileY ? ptB->nTileY - (ptA->nTileY + ptA->nSizeTileY)
                                        : ptA->nTileY - (ptB->nTileY + ptB->nSizeTileY);
}

// A wide gap on one axis is enough. With a gap of 6 this is the exact opposite of sIsNear.
int32_t DrlgRectsFarGaps(int32_t nGapX, int32_t nGapY, int32_t nGap) {
    return nGapX >= nGap || nGapY >= nGap ? 1 : 0;
}

int32_t DrlgRectsFar(const DRLG_COORD_STRUCT* ptA, const DRLG_COORD_STRUCT* ptB, int32_t nGap) {
    int32_t nGapX, nGapY;
    DrlgRectGaps(ptA, ptB, &nGapX, &nGapY);
    return DrlgRectsFarGaps(nGapX, nGapY, nGap);
}

// A gap of 0 is a case of its own, which accepts overlap as well as contact. Any other gap wants
// exact contact on one axis and at most nGap on the other: gaps (0, 2) pass with nGap 2, while the
// overlap (-3, -3) passes only with nGap 0.
int32_t DrlgRectsTouch(const DRLG_COORD_STRUCT* ptA, const DRLG_COORD_STRUCT* ptB, int32_t nGap) {
    int32_t nGapX, nGapY;
    DrlgRectGaps(ptA, ptB, &nGapX, &nGapY);
    if (nGap == 0) {
        return nGapX <= 0 && nGapY <= 0 ? 1 : 0;
    }
    return (nGapX == 0 && nGapY <= nGap) || (nGapY == 0 && nGapX <= nGap) ? 1 : 0;
}

// Tells whether the place is unoccupied; it releases nothing. ptRoom need not be in the list yet,
// and ptExclude may be null. With nGap 0 only overlap blocks, so rooms may touch; with 1, touching
// blocks too.
int32_t DrlgLevelRoomFree(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptRoom,
                          DRLG_ROOM_STRUCT* ptExclude, int32_t nGap) {
    for (DRLG_ROOM_STRUCT* ptOther = ptDrlgLevel->ptRoomFirst; ptOther; ptOther = ptOther->ptNext) {
        if (ptOther == ptRoom || ptOther == ptExclude) {
            continue;
        }
        int32_t nGapX, nGapY;
        DrlgRectGaps(&ptRoom->tCoords, &ptOther->tCoords, &nGapX, &nGapY);
        if (nGapX < nGap && nGapY < nGap) {
            return 0;
        }
    }
    return 1;
}

// Names the side of A on which B lies, or -1 if no edges line up. Only one axis is compared, so B
// may be far away along the other; contact has to be tested separately. X comes first, so a corner
// contact is west or east: A at (8, 8) and B at (0, 0) with size 8 give west, not north.
int32_t DrlgTouchSide(const DRLG_COORD_STRUCT* ptA, const DRLG_COORD_STRUCT* ptB) {
    if (ptA->nTileX > ptB->nTileX && ptA->nTileX == ptB->nTileX + ptB->nSizeTileX) {
        return DRLG_SIDE_WEST;
    }
    if (ptA->nTileX <= ptB->nTileX && ptB->nTileX == ptA->nTileX + ptA->nSizeTileX) {
        return DRLG_SIDE_EAST;
    }
    if (ptA->nTileY > ptB->nTileY && ptA->nTileY == ptB->nTileY + ptB->nSizeTileY) {
        return DRLG_SIDE_NORTH;
    }
    if (ptA->nTileY <= ptB->nTileY && ptB->nTileY == ptA->nTileY + ptA->nSizeTileY) {
        return DRLG_SIDE_SOUTH;
    }
    return -1;
}

}  // extern "C"
