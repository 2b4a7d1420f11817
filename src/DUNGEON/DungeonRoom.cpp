/* Rooms: creation with the adjacency arrays, removal and freeing, tile
 * lookups, the client list, events, flags, the idle count and the history
 * ring. */
#include <string.h>

#include "DRLG/DrlgAlloc.h"
#include "COLLISN/Collision.h"
#include "DRLG/Drlg.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Platform.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

// Keeps an act's linked list of host rooms and their adjacency arrays in step with the generator's
// near lists. DungeonAllocRoom links a room, ties it to its generator room and refills the arrays
// around it; DungeonRemoveRoom undoes this in turn and ends in DungeonFreeRoom. The room, its
// events, its client array and its adjacency array come from the act's memory pool, while the
// tiles and generator room are only pointed to. New rooms and events also raise change marks on
// the act. The client array is kept sorted, and its count drives the idle counter.
constexpr const char* sgszSourceFile = "DUNGEON\\Dungeon";

// Slots added each time the client array is full: the first client makes 4, the fifth makes 8.
constexpr int32_t CLIENT_GROWTH = 4;

// Callers pass their own __LINE__, so the pool call carries the place of the free and not this
// helper's.
void sFree(HMEMPOOL hMemPool, void* pBlock, int nLine) { DrlgFreeBlock(hMemPool, pBlock, sgszSourceFile, nLine); }

/* The room's adjacency array: the host rooms of its generator room's near
 * rooms, in near-list order, those without one left out. */
void sFillAdjacentRooms(HMEMPOOL hMemPool, ROOM_STRUCT* hRoom) {
    DRLG_ROOM_STRUCT* ptDrlgRoom = hRoom->ptDrlgRoom;
    uint32_t nNeeded = 0;
    // The first pass only counts, so that the array is large enough before the second pass writes
    // to it.
    for (int32_t ii = 0; ii < ptDrlgRoom->nNearRooms; ++ii) {
        if (ptDrlgRoom->pptNearRooms[ii]->hRoom) {
            ++nNeeded;
        }
    }
    /* Sized by the near count when made; a near list that grew since is
     * given room rather than written past. */
    uint32_t nSlots = static_cast<uint32_t>(ptDrlgRoom->nNearRooms);
    // Reallocates on first use or when the hosted rooms outgrow the slots. A room with 9 near
    // rooms, 3 of them hosted, gets 9 slots at once, so the other 6 can appear later without
    // another allocation. When it does reallocate the array may move, so a pointer taken earlier
    // through DungeonGetAdjacentRooms must not be kept across room creation.
    if (nNeeded > hRoom->nMaxAdjRooms || (!hRoom->pptAdjRooms && nSlots > 0)) {
        if (nSlots < nNeeded) {
            nSlots = nNeeded;
        }
        auto* pptRooms = static_cast<ROOM_STRUCT**>(TovikPoolRealloc(
            hMemPool, hRoom->pptAdjRooms, sizeof(ROOM_STRUCT*) * nSlots, sgszSourceFile, __LINE__, 0));
        // Checked before the fields change, so that pptAdjRooms and nMaxAdjRooms are replaced
        // together.
        TOVIK_ASSERT(pptRooms);
        hRoom->pptAdjRooms = pptRooms;
        hRoom->nMaxAdjRooms = nSlots;
    }
    // The list is rebuilt from nothing, so calling this again for the same room adds no
    // duplicates.
    hRoom->nAdjRooms = 0;
    for (int32_t ii = 0; ii < ptDrlgRoom->nNearRooms; ++ii) {
        if (ROOM_STRUCT* hNear = ptDrlgRoom->pptNearRooms[ii]->hRoom) {
            hRoom->pptAdjRooms[hRoom->nAdjRooms++] = hNear;
        }
    }
}

// Every counted slot must hold a client; the sort checks this before and after it moves entries.
void sCheckClients(const ROOM_STRUCT* ptRoom) {
    for (int32_t i = 0; i < ptRoom->nNumClients; ++i) {
        TOVIK_ASSERT(ptRoom->phClients[i]);
    }
}

/* Ascending by their value as unsigned pointers: passes over a shrinking
 * prefix until one swaps nothing. */
void sSortClients(ROOM_STRUCT* hRoom) {
    sCheckClients(hRoom);
    // With no client or one, nEnd starts at -1 or 0 and nothing is compared. For addresses 30, 10,
    // 20 the first pass gives 10, 20, 30, and the second, over the first two only, swaps nothing
    // and ends the sort.
    for (int32_t nEnd = hRoom->nNumClients - 1; nEnd > 0; --nEnd) {
        int32_t bSwapped = 0;
        for (int32_t ii = 0; ii < nEnd; ++ii) {
            if (reinterpret_cast<uintptr_t>(hRoom->phClients[ii]) >
                reinterpret_cast<uintptr_t>(hRoom->phClients[ii + 1])) {
                void* hSwap = hRoom->phClients[ii];
                hRoom->phClients[ii] = hRoom->phClients[ii + 1];
                hRoom->phClients[ii + 1] = hSwap;
                bSwapped = 1;
            }
        }
        if (!bSwapped) {
            break;
        }
    }
    sCheckClients(hRoom);
}

// Half-open on both axes: a room at tile 10 with size 8 holds 10 to 17, and 18 belongs to the next
// room. The far edge is summed in 64 bits so that it cannot overflow.
int32_t sCoordsHoldTile(const ROOM_COORDS_STRUCT& t, int32_t nX, int32_t nY) {
    return nX >= t.nTileX && static_cast<int64_t>(nX) < static_cast<int64_t>(t.nTileX) + t.nSizeTileX &&
           nY >= t.nTileY && static_cast<int64_t>(nY) < static_cast<int64_t>(t.nTileY) + t.nSizeTileY;
}

// Equal edges pass, so an empty rectangle is accepted; only a reversed one asserts.
void sCheckRect(const DUNGEON_RECT_STRUCT* prc) {
    TOVIK_ASSERT(prc->top <= prc->bottom);
    TOVIK_ASSERT(prc->left <= prc->right);
}

}  // namespace

extern "C" {

/* ---- Life of a room ---------------------------------------------------------------- */

ROOM_STRUCT* DungeonAllocRoom(ACT_STRUCT* ptAct, DRLG_ROOM_STRUCT* ptDrlgRoom,
                              const ROOM_COORDS_STRUCT* ptCoords, ROOM_TILES_STRUCT* ptTiles,
                              uint32_t dwSeed, uint32_t dwFlags) {
    TOVIK_ASSERT(ptAct);
    HMEMPOOL hMemPool = ptAct->hMemPool;
    auto* hRoom = static_cast<ROOM_STRUCT*>(
        TovikPoolAlloc(hMemPool, sizeof(ROOM_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(hRoom);
    // The zero fill matters beyond tidiness: null arrays and zero counts are what make
    // sFillAdjacentRooms and DungeonAddRoomClient allocate on first use.
    memset(hRoom, 0, sizeof(*hRoom));
    hRoom->dwFlags = dwFlags;
    RandomInitSeed(&hRoom->tSeed, dwSeed);
    hRoom->ptDrlgRoom = ptDrlgRoom;
    // The coordinates are copied, so the caller's record may go away; the tile record on the next
    // line is kept by pointer and must outlive its use by the room.
    hRoom->tCoords = *ptCoords;
    hRoom->ptTiles = ptTiles;
    hRoom->ptRoomNext = ptAct->ptRoomFirst;
    ptAct->ptRoomFirst = hRoom;
    ptAct->bRoomsChanged = 1;
    hRoom->ptAct = ptAct;

    /* The generator room knows its host room first, so that the room finds
     * itself among its near rooms. */
    DrlgRoomSetRoom(ptDrlgRoom, hRoom);
    sFillAdjacentRooms(hMemPool, hRoom);
    // Each neighbour's array was filled while this room had no host room and so left it out.
    // Refilling them makes the link run both ways wherever the neighbour's near list names this
    // room.
    for (uint32_t ii = 0; ii < hRoom->nAdjRooms; ++ii) {
        ROOM_STRUCT* ptRoomAdj = hRoom->pptAdjRooms[ii];
        TOVIK_ASSERT(ptRoomAdj);
        if (ptRoomAdj != hRoom) {
            sFillAdjacentRooms(hMemPool, ptRoomAdj);
        }
    }
    // Comes after coordinates, tiles and adjacency are in place, since the collision maps are
    // built on them.
    CollisionAlloc(hMemPool, hRoom);
    // The optional callback runs last, so it sees a room that is linked, has its neighbours and
    // has been through CollisionAlloc.
    if (ptAct->pfnRoomCreated) {
        ptAct->pfnRoomCreated(hRoom);
    }
    return hRoom;
}

/* Touches neither the generator room nor the tiles: when the act goes,
 * they are gone first. */
void DungeonFreeRoom(HMEMPOOL hMemPool, ROOM_STRUCT* hRoom) {
    // The units go first, because detaching works through the room they stand in and that record
    // must still exist. The room is not taken off the act's list here; DungeonRemoveRoom does that
    // beforehand.
    DungeonDetachRoomUnits(hRoom);
    CollisionFree(hMemPool, hRoom);
    // The head moves on before the block is freed, so the list never points at released memory.
    while (ROOM_EVENT_STRUCT* ptEvent = hRoom->ptEvents) {
        hRoom->ptEvents = ptEvent->ptNext;
        sFree(hMemPool, ptEvent, __LINE__);
    }
    sFree(hMemPool, hRoom->phClients, __LINE__);
    sFree(hMemPool, hRoom->pptAdjRooms, __LINE__);
    sFree(hMemPool, hRoom, __LINE__);
}

/* A neighbour whose own array lacks the room (a second exit room of a level
 * link joins the other level's near list only from its own side) is left
 * as it is. */
void DungeonRemoveRoom(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom) {
    TOVIK_ASSERT_TEXT(hRoom, "ptRoom");
    TOVIK_ASSERT(ptAct);
    // Walks the links themselves and not the rooms, so removing the first room needs no special
    // case: *pptLink is then the act's own ptRoomFirst.
    ROOM_STRUCT** pptLink = &ptAct->ptRoomFirst;
    while (*pptLink && *pptLink != hRoom) {
        pptLink = &(*pptLink)->ptRoomNext;
    }
    ROOM_STRUCT* ptRoomCurr = *pptLink;
    // The room must be in this act's list; running off the end leaves null here and asserts.
    TOVIK_ASSERT(ptRoomCurr);
    *pptLink = hRoom->ptRoomNext;
    hRoom->ptRoomNext = nullptr;

    for (uint32_t ii = 0; ii < hRoom->nAdjRooms; ++ii) {
        ROOM_STRUCT* hNeighbour = hRoom->pptAdjRooms[ii];
        // The room's own entry is skipped, as its array is about to be freed anyway.
        if (!hNeighbour || hNeighbour == hRoom) {
            continue;
        }
        for (uint32_t jj = 0; jj < hNeighbour->nAdjRooms; ++jj) {
            if (hNeighbour->pptAdjRooms[jj] == hRoom) {
                // The last entry fills the gap, so order is not kept: removing B from A, B, C, D
                // leaves A, D, C. If the room is itself last, it is copied onto itself and the
                // count drops. The slots stay allocated.
                hNeighbour->pptAdjRooms[jj] = hNeighbour->pptAdjRooms[hNeighbour->nAdjRooms - 1];
                --hNeighbour->nAdjRooms;
                break;
            }
        }
    }
    if (hRoom->ptDrlgRoom) {
        // Needs the room's flags, so it runs before the room is freed. The second argument is 1
        // for an act without a client and 0 for a client's act.
        DrlgRoomReleaseRoom(hRoom->ptDrlgRoom, ptAct->pClient ? 0 : 1, hRoom->dwFlags);
        // Cleared so that code reached while units and collision are torn down finds no generator
        // room.
        hRoom->ptDrlgRoom = nullptr;
    }
    DungeonFreeRoom(ptAct->hMemPool, hRoom);
}

/* ---- Lookups ----------------------------------------------------------------------- */

int32_t DungeonTestRoomTile(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    TOVIK_ASSERT(hRoom);
    return sCoordsHoldTile(hRoom->tCoords, nX, nY);
}

// Searches the adjacency array only, in its order, and returns the first room that holds the tile.
// The given room is found through its own entry, not tested separately as DungeonFindRoomGame
// does.
ROOM_STRUCT* DungeonFindAdjacentRoomTile(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
    for (uint32_t ii = 0; ii < ptRoom->nAdjRooms; ++ii) {
        ROOM_STRUCT* pTemp = ptRoom->pptAdjRooms[ii];
        TOVIK_ASSERT(pTemp);
        if (sCoordsHoldTile(pTemp->tCoords, nX, nY)) {
            return pTemp;
        }
    }
    return nullptr;
}

/* Code is callable when it lies in an executable segment; that is the test
 * this platform has in place of a check of the code page. */
void DungeonForEachAdjacentRoom(ROOM_STRUCT* hRoom, DUNGEON_ROOM_CALLBACK pfnRoomCallback, void* pArg) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
    TOVIK_ASSERT_TEXT(!PlatformIsBadCodePtr(reinterpret_cast<const void*>(pfnRoomCallback)), "pfnRoomCallback");
    // A callback that returns 0 ends the walk. The array and count are read afresh on each turn,
    // so a callback must not create or remove rooms nearby, which would reorder or move the array
    // under the loop.
    for (uint32_t ii = 0; ii < ptRoom->nAdjRooms; ++ii) {
        if (!pfnRoomCallback(ptRoom->pptAdjRooms[ii], pArg)) {
            return;
        }
    }
}

// Touching counts as overlap because the comparisons include the edges: a room at 0 with size 8
// and one at 8 give 1, although they share no tile. A gap of one tile gives 0.
int32_t DungeonTestCoordsOverlap(const ROOM_COORDS_STRUCT* ptFirst, const ROOM_COORDS_STRUCT* ptSecond) {
    TOVIK_ASSERT(ptFirst);
    TOVIK_ASSERT(ptSecond);
    return ptFirst->nTileX <= ptSecond->nTileX + ptSecond->nSizeTileX &&
                   ptFirst->nTileX + ptFirst->nSizeTileX >= ptSecond->nTileX &&
                   ptFirst->nTileY <= ptSecond->nTileY + ptSecond->nSizeTileY &&
                   ptFirst->nTileY + ptFirst->nSizeTileY >= ptSecond->nTileY
               ? 1
               : 0;
}

// The order of the tests decides mixed cases: a negative size gives 0 whatever the other is, and
// zero width gives 1 even when the height is zero too. Zero height alone gives 3 and two positive
// sizes give 4; 2 is never returned.
int32_t DungeonClassifyCoords(const ROOM_COORDS_STRUCT* pPrimary, const void* /*pUnused*/) {
    TOVIK_ASSERT(pPrimary);
    if (pPrimary->nSizeTileX < 0 || pPrimary->nSizeTileY < 0) {
        return 0;
    }
    if (pPrimary->nSizeTileX == 0) {
        return 1;
    }
    if (pPrimary->nSizeTileY == 0) {
        return 3;
    }
    return 4;
}

// Half-open like the tile test: a start of 40 with size 40 holds 40 to 79.
int32_t DungeonTestCoordsGame(const ROOM_COORDS_STRUCT* ptCoords, int32_t nX, int32_t nY) {
    TOVIK_ASSERT(ptCoords);
    return nX >= ptCoords->nGameX && nX < ptCoords->nGameX + ptCoords->nSizeGameX && nY >= ptCoords->nGameY &&
                   nY < ptCoords->nGameY + ptCoords->nSizeGameY
               ? 1
               : 0;
}

void DungeonGetRoomScreenRect(ROOM_STRUCT* hRoom, DUNGEON_RECT_STRUCT* prc) {
    ROOM_STRUCT* pRoom = hRoom;
    TOVIK_ASSERT(pRoom);
    const ROOM_COORDS_STRUCT& t = pRoom->tCoords;
    int32_t nX, nY;
    // On screen the tile rectangle stands on a corner, so each corner supplies one side: the near
    // corner the top, the two side corners left and right, the far corner the bottom. The other
    // coordinate of each conversion is discarded.
    DungeonConvertTileToScreenOfs(t.nTileX, t.nTileY, &nX, &nY);
    prc->top = nY;
    DungeonConvertTileToScreenOfs(t.nTileX, t.nTileY + t.nSizeTileY, &nX, &nY);
    prc->left = nX;
    DungeonConvertTileToScreenOfs(t.nTileX + t.nSizeTileX, t.nTileY, &nX, &nY);
    prc->right = nX;
    DungeonConvertTileToScreenOfs(t.nTileX + t.nSizeTileX, t.nTileY + t.nSizeTileY, &nX, &nY);
    prc->bottom = nY;
    sCheckRect(prc);
}

void DungeonGetRoomGameRect(ROOM_STRUCT* hRoom, DUNGEON_RECT_STRUCT* prc) {
    ROOM_STRUCT* pRoom = hRoom;
    TOVIK_ASSERT(pRoom);
    const ROOM_COORDS_STRUCT& t = pRoom->tCoords;
    prc->left = t.nGameX;
    prc->top = t.nGameY;
    // Right and bottom lie one past the last position inside the room, matching the half-open
    // tests.
    prc->right = t.nGameX + t.nSizeGameX;
    prc->bottom = t.nGameY + t.nSizeGameY;
    sCheckRect(prc);
}

/* ---- Players, events, flags -------------------------------------------------------- */

int32_t DungeonGetRoomPlayerCount(ROOM_STRUCT* hRoom) {
    return hRoom ? hRoom->nPlayerUnits : 0;
}

void DungeonIncRoomPlayerCount(ROOM_STRUCT* hRoom) {
    if (hRoom) {
        ++hRoom->nPlayerUnits;
    }
}

void DungeonDecRoomPlayerCount(ROOM_STRUCT* hRoom) {
    ROOM_STRUCT* ptRoom = hRoom;
    if (!ptRoom) {
        return;
    }
    // The count must not drop below zero, so each decrement needs an earlier increment on the same
    // room.
    TOVIK_ASSERT(ptRoom->nPlayerUnits > 0);
    --ptRoom->nPlayerUnits;
}

// The newest event goes to the head, so readers meet events in reverse order of adding. A null
// room drops the event without raising the act's mark.
void DungeonAddRoomEvent(ROOM_STRUCT* hRoom, uint32_t dwValueA, uint32_t dwValueB) {
    if (!hRoom) {
        return;
    }
    auto* ptEvent = static_cast<ROOM_EVENT_STRUCT*>(
        TovikPoolAlloc(hRoom->ptAct->hMemPool, sizeof(ROOM_EVENT_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptEvent);
    ptEvent->dwValueA = dwValueA;
    ptEvent->dwValueB = dwValueB;
    ptEvent->ptNext = hRoom->ptEvents;
    hRoom->ptEvents = ptEvent;
    hRoom->ptAct->bEventsChanged = 1;
}

// Empties the list but leaves the room in use, and the act's bEventsChanged as it was.
void DungeonFreeRoomEvents(ROOM_STRUCT* hRoom) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
    while (ROOM_EVENT_STRUCT* ptEvent = ptRoom->ptEvents) {
        ptRoom->ptEvents = ptEvent->ptNext;
        sFree(ptRoom->ptAct->hMemPool, ptEvent, __LINE__);
    }
}

// The room still owns the list; the pointer is good only until the events or the room are freed.
ROOM_EVENT_STRUCT* DungeonGetRoomEvents(ROOM_STRUCT* hRoom) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
    return ptRoom->ptEvents;
}

// Returns the masked bit, not 1, so callers should test for nonzero.
uint32_t DungeonTestRoomFlag2(ROOM_STRUCT* hRoom) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
    return ptRoom->dwFlags & ROOM_FLAG_HOST2;
}

void DungeonSetRoomFlag2(ROOM_STRUCT* hRoom, int32_t bSet) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
    if (bSet) {
        ptRoom->dwFlags |= ROOM_FLAG_HOST2;
    } else {
        ptRoom->dwFlags &= ~ROOM_FLAG_HOST2;
    }
}

/* No room is no client's room. */
uint32_t DungeonTestRoomClient(ROOM_STRUCT* hRoom) {
    return hRoom ? hRoom->dwFlags & ROOM_FLAG_CLIENT : 0;
}

/* ---- Clients ------------------------------------------------------------------------ */

void DungeonAddRoomClient(ROOM_STRUCT* hRoom, void* hClient) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
    TOVIK_ASSERT(hClient);
    sCheckClients(ptRoom);
    TOVIK_ASSERT(ptRoom->nNumClients <= ptRoom->nMaxClients);
    // Grows only when full. Capacity and pointer are stored after the assertion, so they change
    // together.
    if (ptRoom->nNumClients == ptRoom->nMaxClients) {
        int32_t nMax = ptRoom->nMaxClients + CLIENT_GROWTH;
        auto* phClients = static_cast<void**>(TovikPoolRealloc(ptRoom->ptAct->hMemPool, ptRoom->phClients,
                                                               sizeof(void*) * static_cast<size_t>(nMax),
                                                               sgszSourceFile, __LINE__, 0));
        TOVIK_ASSERT(phClients);
        ptRoom->phClients = phClients;
        ptRoom->nMaxClients = nMax;
    }
    // There is no test for a client already present: added twice, it takes two slots and needs two
    // removals.
    ptRoom->phClients[ptRoom->nNumClients++] = hClient;
    sSortClients(ptRoom);
}

void DungeonRemoveRoomClient(ROOM_STRUCT* hRoom, void* hClient) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
    TOVIK_ASSERT(hClient);
    sCheckClients(ptRoom);
    int32_t i = 0;
    while (i < ptRoom->nNumClients && ptRoom->phClients[i] != hClient) {
        ++i;
    }
    // Removing a client that is not in the room asserts here.
    TOVIK_ASSERT(i < ptRoom->nNumClients);
    // The last client fills the gap, which can break the ascending order, so the array is sorted
    // again below.
    ptRoom->phClients[i] = ptRoom->phClients[ptRoom->nNumClients - 1];
    --ptRoom->nNumClients;
    sSortClients(ptRoom);
}

// Counts calls, not time: the first call without clients returns 1, the next 2, and any client
// present sets it back to 0. It should therefore be called once per tick.
int32_t DungeonUpdateRoomIdle(ROOM_STRUCT* hRoom) {
    ROOM_STRUCT* ptRoom = hRoom;
    TOVIK_ASSERT(ptRoom);
    if (ptRoom->nNumClients > 0) {
        ptRoom->nIdleTicks = 0;
        return 0;
    }
    return ++ptRoom->nIdleTicks;
}

void DungeonPushRoomHistory(ROOM_STRUCT* hRoom, uint32_t dwValue) {
    TOVIK_ASSERT(hRoom);
    // The index names the slot to write next, which holds the oldest value once the ring is full.
    hRoom->dwHistory[hRoom->bHistoryIndex] = dwValue;
    // Wrapping by mask works only while NUM_ROOM_HISTORY is a power of two; after the last slot
    // the index returns to 0.
    hRoom->bHistoryIndex = static_cast<uint8_t>((hRoom->bHistoryIndex + 1) & (NUM_ROOM_HISTORY - 1));
}

}  // extern "C"
