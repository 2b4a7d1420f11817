/* Acts: creation and freeing, their queries, lookups by position, the act
 * start spawn, activation by level references and the portal levels. */
#include <string.h>

#include "COLLISN/Collision.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgParts.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DUNGEON\\Dungeon";

// Equals the number of bits in the 32-bit level mask, so a list index below it can be shifted into
// a mask bit and indexes the local array in DungeonGetPortalLevels.
constexpr int32_t MAX_PORTAL_LEVELS = 32;
constexpr int32_t SPAWN_OFFSET = 3; /* game cells from the arrival tile's corner */

/* The first level of each act. */
constexpr int32_t sgnActStartLevels[NUM_ACTS] = {1, 40, 75, 103};

}  // namespace

extern "C" {

ACT_STRUCT* DungeonAllocAct(uint8_t bAct, uint32_t dwSeed, void* pClient, uint32_t dwHostValue,
                            HMEMPOOL hMemPool, int32_t nInitLevelId,
                            DUNGEON_AUTOMAP_ROOM_CALLBACK pfnAutomapRoom,
                            DUNGEON_AUTOMAP_LEVEL_CALLBACK pfnAutomapLevel) {
    auto* ptAct = static_cast<ACT_STRUCT*>(
        TovikPoolAlloc(hMemPool, sizeof(ACT_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptAct);
    // Zeroing leaves the room list empty and the room-created callback null before the generator
    // runs, so rooms built during creation link into a valid list and notify nobody.
    memset(ptAct, 0, sizeof(*ptAct));
    // These fields are filled before DrlgAlloc because the generator receives ptAct and may
    // already build rooms that need the act's pool.
    ptAct->dwSeed = dwSeed;
    ptAct->pClient = pClient;
    ptAct->bAct = bAct;
    ptAct->hMemPool = hMemPool;
    if (!pClient) {
        ptAct->nInitLevelId = nInitLevelId;
        ptAct->ptDrlg = DrlgAlloc(ptAct, bAct, dwSeed, nInitLevelId, 0, dwHostValue, pfnAutomapRoom,
                                  pfnAutomapLevel);
    } else {
        // The caller's nInitLevelId is ignored here. The field keeps the zero from memset, which
        // is what DungeonGetActInitLevel then returns for a client act.
        ptAct->ptDrlg = DrlgAlloc(ptAct, bAct, dwSeed, LEVEL_ID_NONE, DRLG_FLAG_CLIENT, dwHostValue,
                                  pfnAutomapRoom, pfnAutomapLevel);
    }
    // Set only after the generator exists, so DungeonGetActEnv gives null to anything that asks
    // while DrlgAlloc is still running.
    ptAct->ptEnv = DrlgPart(DrlgPartsGet()->pfnEnvAlloc, DRLG_PART_ENV)(hMemPool);
    return ptAct;
}

void DungeonFreeAct(ACT_STRUCT* ptAct) {
    TOVIK_ASSERT(ptAct);
    HMEMPOOL hMemPool = ptAct->hMemPool;
    /* The generator goes first; its rooms let go of their host rooms. */
    if (ptAct->ptDrlg) {
        DrlgFree(ptAct->ptDrlg);
        ptAct->ptDrlg = nullptr;
    }
    ROOM_STRUCT* hRoom = ptAct->ptRoomFirst;
    // The head is cleared before the walk, so the act shows no rooms while they are being freed
    // one by one.
    ptAct->ptRoomFirst = nullptr;
    while (hRoom) {
        // The link must be read first, because the room's memory goes back to the pool in the next
        // call.
        ROOM_STRUCT* hNext = hRoom->ptRoomNext;
        DungeonFreeRoom(hMemPool, hRoom);
        hRoom = hNext;
    }
    if (ptAct->ptEnv) {
        DrlgPart(DrlgPartsGet()->pfnEnvFree, DRLG_PART_ENV)(hMemPool, ptAct->ptEnv);
        ptAct->ptEnv = nullptr;
    }
    TovikPoolFree(hMemPool, ptAct, sgszSourceFile, __LINE__, 0);
}

/* Without an act there is nowhere to keep the callback: the warning is all
 * that happens. */
void DungeonSetRoomCreatedCallback(ACT_STRUCT* ptAct, DUNGEON_ROOM_CREATED_CALLBACK pfnRoomCreated) {
    if (!TOVIK_WARN(ptAct)) {
        return;
    }
    ptAct->pfnRoomCreated = pfnRoomCreated;
}

int32_t DungeonGetActInitLevel(ACT_STRUCT* ptAct) {
    TOVIK_ASSERT(ptAct);
    return ptAct->nInitLevelId;
}

ROOM_STRUCT* DungeonGetActFirstRoom(ACT_STRUCT* ptAct) {
    TOVIK_ASSERT(ptAct);
    return ptAct->ptRoomFirst;
}

DRLG_STRUCT* DungeonGetActDrlg(ACT_STRUCT* ptAct) {
    TOVIK_ASSERT(ptAct);
    return ptAct->ptDrlg;
}

// Accepts a null act, unlike the getters above. The 0 it then gives looks the same as a real seed
// of 0.
uint32_t DungeonGetActSeed(ACT_STRUCT* ptAct) {
    return ptAct ? ptAct->dwSeed : 0;
}

int32_t DungeonGetActTombLevel(ACT_STRUCT* ptAct) {
    return ptAct ? DrlgGetLargeMazeLevel(ptAct->ptDrlg) : 0;
}

int32_t DungeonGetActStartLevel(int32_t bAct) {
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295 and fails just
    // as 4 does. A valid index of 2 gives level 75.
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(bAct) < NUM_ACTS, "bAct < NUM_ACTS");
    return sgnActStartLevels[bAct];
}

// The answer comes from the generator's town test, not from sgnActStartLevels, so editing that
// table does not change it.
int32_t DungeonTestActStartLevel(int32_t eLevelId) {
    return DrlgIsTownLevel(eLevelId);
}

void DungeonUpdateAct(ACT_STRUCT* ptAct) {
    TOVIK_ASSERT(ptAct);
    DrlgUnloadIdleLevels(ptAct->ptDrlg);
}

int32_t DungeonCountLevelRooms(ACT_STRUCT* ptAct, int32_t eLevelId) {
    TOVIK_ASSERT(ptAct);
    return DrlgGetLevelRoomCount(ptAct->ptDrlg, eLevelId);
}

// Scans every room of the act, newest first, so it also finds rooms that DungeonFindRoomGame,
// limited to a room and its neighbours, cannot reach. A null act finds nothing.
ROOM_STRUCT* DungeonFindActRoomGame(ACT_STRUCT* ptAct, int32_t nX, int32_t nY) {
    if (!ptAct) {
        return nullptr;
    }
    for (ROOM_STRUCT* hRoom = ptAct->ptRoomFirst; hRoom; hRoom = hRoom->ptRoomNext) {
        if (DungeonTestRoomGame(hRoom, nX, nY)) {
            return hRoom;
        }
    }
    return nullptr;
}

// The tile counterpart of DungeonFindActRoomGame, but here a null act is an assertion failure, not
// an empty result.
ROOM_STRUCT* DungeonFindActRoomTile(ACT_STRUCT* ptAct, int32_t nX, int32_t nY) {
    TOVIK_ASSERT(ptAct);
    for (ROOM_STRUCT* hRoom = ptAct->ptRoomFirst; hRoom; hRoom = hRoom->ptRoomNext) {
        if (DungeonTestRoomTile(hRoom, nX, nY)) {
            return hRoom;
        }
    }
    return nullptr;
}

// Gets the arrival tile, turns it into game cells and searches for a free spot from there. When
// the level has no arrival room the result is null and *pnX and *pnY are left untouched.
ROOM_STRUCT* DungeonSpawnActStart(ACT_STRUCT* ptAct, int32_t eLevelId, int32_t nArrivalKind,
                                  int32_t* pnX, int32_t* pnY, int32_t nSize) {
    TOVIK_ASSERT(ptAct);
    int32_t nTileX = 0;
    int32_t nTileY = 0;
    ROOM_STRUCT* hArrival = DrlgPart(DrlgPartsGet()->pfnWarpGetArrival, DRLG_PART_WARPS)(
        ptAct->ptDrlg, eLevelId, nArrivalKind, &nTileX, &nTileY);
    if (!hArrival) {
        return nullptr;
    }
    DungeonConvertTileToGame(&nTileX, &nTileY);
    // A tile is 5 cells wide, so an offset of 3 stays inside it: tile (10, 20) starts at cell (50,
    // 100) and the search starts at (53, 103).
    COLLISION_POINT_STRUCT tSpot = {nTileX + SPAWN_OFFSET, nTileY + SPAWN_OFFSET};
    // tSpot carries the wanted point in and the chosen point out, which is why it is read again
    // below. The returned room serves only as the success check.
    ROOM_STRUCT* hSpawn = CollisionFindSpawnPoint(hArrival, &tSpot, nSize, COLLIDE_MASK_PLAYER, 0);
    TOVIK_ASSERT_TEXT(hSpawn, "Unable to find spawn location for act start");
    *pnX = tSpot.nX;
    *pnY = tSpot.nY;
    // The chosen spot may lie in a neighbour of the arrival room, so the room is looked up again
    // from the final point.
    return DungeonFindRoomGame(hArrival, tSpot.nX, tSpot.nY);
}

// The first step of DungeonSpawnActStart on its own: the position stays in tiles and no free spot
// is searched for.
ROOM_STRUCT* DungeonFindArrivalRoom(ACT_STRUCT* ptAct, int32_t eLevelId, int32_t nArrivalKind,
                                    int32_t* pnTileX, int32_t* pnTileY) {
    TOVIK_ASSERT(ptAct);
    return DrlgPart(DrlgPartsGet()->pfnWarpGetArrival, DRLG_PART_WARPS)(ptAct->ptDrlg, eLevelId,
                                                                        nArrivalKind, pnTileX, pnTileY);
}

ROOM_STRUCT* DungeonInitRoomAt(ACT_STRUCT* ptAct, int32_t nTileX, int32_t nTileY) {
    TOVIK_ASSERT(ptAct);
    return DrlgActivateInitRoomAt(ptAct->ptDrlg, nTileX, nTileY);
}

void DungeonAddLevelReference(ACT_STRUCT* ptAct, int32_t eLevelId, int32_t nX, int32_t nY,
                              ROOM_STRUCT* hRoomHint) {
    TOVIK_ASSERT(ptAct);
    // The generator works with its own rooms, so the hint is translated to one; no hint is passed
    // on as null.
    DrlgActivateAddRoomAt(ptAct->ptDrlg, eLevelId, nX, nY, hRoomHint ? hRoomHint->ptDrlgRoom : nullptr);
}

void DungeonRemoveLevelReference(ACT_STRUCT* ptAct, int32_t eLevelId, int32_t nX, int32_t nY,
                                 ROOM_STRUCT* hRoomHint) {
    TOVIK_ASSERT(ptAct);
    DrlgActivateRemoveRoomAt(ptAct->ptDrlg, eLevelId, nX, nY, hRoomHint ? hRoomHint->ptDrlgRoom : nullptr);
}

ROOM_STRUCT* DungeonGetFirstActiveRoom(ACT_STRUCT* ptAct) {
    TOVIK_ASSERT(ptAct);
    return DrlgGetFirstActiveRoom(ptAct->ptDrlg);
}

ROOM_STRUCT* DungeonGetNextActiveRoom(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom) {
    TOVIK_ASSERT(ptAct);
    TOVIK_ASSERT_TEXT(hRoom, "ptRoom");
    // The walk continues from the generator room, so a host room without one ends it. hRoom itself
    // must still be alive, since it is read here.
    if (!hRoom->ptDrlgRoom) {
        return nullptr;
    }
    return DrlgGetNextActiveRoom(ptAct->ptDrlg, hRoom->ptDrlgRoom);
}

/* Only the bits that name a list entry are read: a mask bit at or past the
 * list's length names nothing. */
void DungeonGetPortalLevels(HMEMPOOL hMemPool, uint32_t dwMask, int32_t** ppnLevels, int32_t* pnCount) {
    int32_t nMax = 0;
    const int32_t* pnPortals = DataTablesGetPortalLevels(&nMax);
    // Keeps the shift below under 32 bits and, as each entry is stored at most once, nFound within
    // anFound.
    TOVIK_ASSERT(nMax <= 32);
    // Matches are gathered on the stack first, so the pool array can be allocated at its exact
    // final size.
    int32_t anFound[MAX_PORTAL_LEVELS];
    int32_t nFound = 0;
    for (int32_t ii = 0; ii < nMax && pnPortals; ++ii) {
        // Bit ii selects entry ii: with a list of three, mask 0x5 takes entries 0 and 2, in list
        // order.
        if (dwMask & (1u << ii)) {
            anFound[nFound++] = pnPortals[ii];
        }
    }
    *ppnLevels = nullptr;
    *pnCount = 0;
    // The outputs already hold null and 0 here, so an empty result allocates nothing and leaves
    // the caller nothing to free.
    if (nFound == 0) {
        return;
    }
    auto* pnLevels = static_cast<int32_t*>(TovikPoolAlloc(
        hMemPool, sizeof(int32_t) * static_cast<size_t>(nFound), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(pnLevels);
    memcpy(pnLevels, anFound, sizeof(int32_t) * static_cast<size_t>(nFound));
    *ppnLevels = pnLevels;
    *pnCount = nFound;
}

// The inverse of the mask test in DungeonGetPortalLevels: a level at index 3 gives 8. The first
// match wins if a level is listed twice, and 0 means it is not a portal level.
uint32_t DungeonGetPortalLevelBit(int32_t eLevelId) {
    int32_t nMax = 0;
    const int32_t* pnPortals = DataTablesGetPortalLevels(&nMax);
    for (int32_t ii = 0; ii < nMax && ii < MAX_PORTAL_LEVELS && pnPortals; ++ii) {
        if (pnPortals[ii] == eLevelId) {
            return 1u << ii;
        }
    }
    return 0;
}

HMEMPOOL DungeonGetActMemPool(ACT_STRUCT* ptAct) {
    return ptAct->hMemPool;
}

ENV_STRUCT* DungeonGetActEnv(ACT_STRUCT* ptAct) {
    TOVIK_ASSERT(ptAct);
    return ptAct->ptEnv;
}

}  // extern "C"
