/* The level generator core: the act's generator, its levels, their seeds
 * and generation, the tick step, player counts and the idle unload. */
#include "DRLG/DrlgAlloc.h"
#include "DRLG/Drlg.h"

#include <atomic>
#include <string.h>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/DrlgParts.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

// Goes with the caller's line number into each allocation and free made through sAllocZeroed and
// sFree.
constexpr const char* sgszSourceFile = "DRLG\\Drlg";

// Counts calls of DrlgUnloadIdleLevels. An idle level set to 10 reaches 0 on the tenth call and is
// first tested for unloading on the eleventh.
constexpr int32_t LINGER_TICKS = 10;
// The step countdown is reloaded with these values, so a server act looks for a room to build on
// every seventh counted tick and a client act on every fifth.
constexpr uint8_t STEP_TICKS_SERVER = 7;
constexpr uint8_t STEP_TICKS_CLIENT = 5;

/* The act index 1 draws its two maze levels among 66 + 0 .. 6. */
constexpr int32_t FIRST_MAZE_CHOICE = 66;
constexpr int32_t MAZE_CHOICES = 7;

/* The first level id of each act, and the end of the last. */
constexpr int32_t sgnActFirstLevel[NUM_ACTS + 1] = {1, 40, 75, 103, 109};

/* Written by the tick step of every act, perhaps on several threads at
 * once; only the values matter, so relaxed order is enough. */
std::atomic<int32_t> sgnClientRoomsTiled{0};
std::atomic<int32_t> sgnClientRoomsUntiled{0};
std::atomic<int32_t> sgnServerRoomsTiled{0};
std::atomic<int32_t> sgnServerRoomsUntiled{0};

/* How deep the rectangles of levels that depend on levels are being set
 * right now. A chain longer than there are levels is a cycle in the data. */
thread_local int32_t sgnDependDepth = 0;

void* sAllocZeroed(HMEMPOOL hMemPool, size_t nSize, int nLine) {
    return DrlgAllocZeroed(hMemPool, nSize, sgszSourceFile, nLine);
}

void sFree(HMEMPOOL hMemPool, void* pBlock, int nLine) { DrlgFreeBlock(hMemPool, pBlock, sgszSourceFile, nLine); }

// Null for type 0, negative types and types past the table. Callers take null to mean that there
// is nothing to run for the level, so the index into tGenerators stays in range.
const DRLG_GENERATOR_STRUCT* sDrlgGetGenerator(int32_t eDrlgType) {
    if (eDrlgType <= 0 || eDrlgType >= NUM_DRLG_TYPES) {
        return nullptr;
    }
    return &DrlgPartsGet()->tGenerators[eDrlgType];
}

// The part name handed to DrlgPart beside the function pointer. Callers ask only after
// sDrlgGetGenerator gave a generator, so the default stands for the valid types that are neither
// maze nor preset.
const char* sDrlgGeneratorName(int32_t eDrlgType) {
    switch (eDrlgType) {
        case DRLG_TYPE_MAZE:
            return DRLG_PART_MAZE;
        case DRLG_TYPE_PRESET:
            return DRLG_PART_PRESET_LEVELS;
        default:
            return DRLG_PART_OUTDOOR_LEVELS;
    }
}

// The seed depends on the act's base and the level id alone, not on the order in which levels are
// made. With a base of 1000, level 40 is seeded from 1040 whether it comes first or last. The same
// call before a rebuild therefore restarts the same sequence.
void sDrlgSeedLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    RandomInitSeed(&ptDrlgLevel->tSeed,
                   ptDrlgLevel->ptDrlg->dwLevelSeedBase + static_cast<uint32_t>(ptDrlgLevel->eLevelId));
}

int32_t sDrlgRoomIsActiveOrTiled(const DRLG_ROOM_STRUCT* ptRoom) {
    return ptRoom->bStatus < DRLG_ROOM_STATUS_INACTIVE || (ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED);
}

/* The start rooms and the exits through a warp, at most MAX_LEVEL_EXITS of
 * them; later ones do not fit the lists and are left out. */
void sDrlgRecordExitCentres(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    for (DRLG_ROOM_STRUCT* ptRoom = ptDrlgLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        int32_t bQualifies = (ptRoom->dwFlags & DRLG_ROOM_FLAG_START_MASK) != 0;
        for (uint8_t bSlot = 0; !bQualifies && bSlot < LEVEL_VIS_MAX; ++bSlot) {
            // The exit flag alone is not enough: the slot must also have a warp id. A room whose
            // flagged slots all lack a warp is left out unless it is a start room.
            if ((ptRoom->dwFlags & DRLG_ROOM_FLAG_EXIT(bSlot)) &&
                DrlgWarpGetWarpId(ptDrlgLevel, bSlot) != DRLG_WARP_NONE) {
                bQualifies = 1;
            }
        }
        if (!bQualifies || ptDrlgLevel->nExits >= MAX_LEVEL_EXITS) {
            continue;
        }
        // The centre is found in tiles with the half rounded down, then converted: a room at tile
        // 10 with size 7 gives 10 + 3 = 13 before the conversion.
        int32_t nX = ptRoom->tCoords.nTileX + ptRoom->tCoords.nSizeTileX / 2;
        int32_t nY = ptRoom->tCoords.nTileY + ptRoom->tCoords.nSizeTileY / 2;
        DungeonConvertTileToGame(&nX, &nY);
        ptDrlgLevel->nExitX[ptDrlgLevel->nExits] = nX;
        ptDrlgLevel->nExitY[ptDrlgLevel->nExits] = nY;
        ++ptDrlgLevel->nExits;
    }
}

/* Reseeds the level and runs its generator, then gives its rooms back the
 * host bits that were saved when it was last dropped. */
void sDrlgGenerate(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    // Draws made from the level's seed since it was allocated or last built must not influence the
    // result, so the sequence starts over here.
    sDrlgSeedLevel(ptDrlgLevel);
    const DRLG_GENERATOR_STRUCT* ptGenerator = sDrlgGetGenerator(ptDrlgLevel->eDrlgType);
    if (ptGenerator) {
        DrlgPart(ptGenerator->pfnGenerateLevel, sDrlgGeneratorName(ptDrlgLevel->eDrlgType))(ptDrlgLevel);
    }
    // Saved words are matched to rooms by list position alone. This relies on the generator
    // linking the rebuilt rooms in the same order as before; rooms beyond nSavedBits keep the bits
    // they were generated with.
    if (ptDrlgLevel->ptRoomFirst && ptDrlgLevel->pdwSavedBits) {
        int32_t nIndex = 0;
        for (DRLG_ROOM_STRUCT* ptRoom = ptDrlgLevel->ptRoomFirst;
             ptRoom && nIndex < ptDrlgLevel->nSavedBits; ptRoom = ptRoom->ptNext, ++nIndex) {
            if (ptDrlgLevel->pdwSavedBits[nIndex]) {
                ptRoom->dwHostBits |= DRLG_ROOM_HOSTBIT;
            }
        }
    }
    sDrlgRecordExitCentres(ptDrlgLevel);
}

uint8_t sDrlgStepTicks(const DRLG_STRUCT* ptDrlg) {
    return (ptDrlg->dwFlags & DRLG_FLAG_CLIENT) ? STEP_TICKS_CLIENT : STEP_TICKS_SERVER;
}

// The change goes to the level and also to each level it links to, so a neighbour of an occupied
// level counts as occupied and is not unloaded. A player entering a level with two links raises
// three counts by 1. The linger count restarts on leaving as well as on entering.
void sDrlgChangePlayers(DRLG_STRUCT* ptDrlg, DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nDelta) {
    ptDrlgLevel->nPlayers += nDelta;
    ptDrlgLevel->nLinger = LINGER_TICKS;
    const int32_t* pnVis = DrlgGetLevelVisArray(ptDrlg, ptDrlgLevel->eLevelId);
    if (!pnVis) {
        return;
    }
    int32_t anVis[LEVEL_VIS_MAX];
    // DrlgGetLevel in the loop may create a level and run its init function. The ids are copied
    // first so that the walk does not depend on the link records staying as they are.
    memcpy(anVis, pnVis, sizeof(anVis));
    for (int32_t nSlot = 0; nSlot < LEVEL_VIS_MAX; ++nSlot) {
        if (anVis[nSlot] != LEVEL_ID_NONE) {
            // Creates the linked level if it is not in the list yet, so its count is kept even
            // before it has rooms.
            DRLG_LEVEL_STRUCT* ptVis = DrlgGetLevel(ptDrlg, anVis[nSlot]);
            ptVis->nPlayers += nDelta;
            ptVis->nLinger = LINGER_TICKS;
        }
    }
}

/* Whether the exit rooms of the vis levels let this level go. Exit rooms of
 * a vis level that lead here lose their links and near lists when they are
 * idle, even when a later vis level keeps this one. */
int32_t sDrlgVisLevelsLetGo(DRLG_STRUCT* ptDrlg, DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    const int32_t* pnVis = DrlgGetLevelVisArray(ptDrlg, ptDrlgLevel->eLevelId);
    if (!pnVis) {
        return 1;
    }
    int32_t anVis[LEVEL_VIS_MAX];
    memcpy(anVis, pnVis, sizeof(anVis));
    for (int32_t nSlot = 0; nSlot < LEVEL_VIS_MAX; ++nSlot) {
        if (anVis[nSlot] == LEVEL_ID_NONE) {
            continue;
        }
        DRLG_LEVEL_STRUCT* ptVis = DrlgGetLevel(ptDrlg, anVis[nSlot]);
        // A linked level without rooms has no exit room that could hold this one.
        if (!ptVis->ptRoomFirst) {
            continue;
        }
        // Collects the slots through which the linked level leads back here, and there may be
        // several: if its slots 2 and 5 both name this level, both exit bits are set. With no way
        // back the mask stays 0 and no room matches in either pass below.
        uint32_t dwMask = 0;
        const int32_t* pnVisVis = DrlgGetLevelVisArray(ptDrlg, ptVis->eLevelId);
        for (int32_t nOther = 0; pnVisVis && nOther < LEVEL_VIS_MAX; ++nOther) {
            if (pnVisVis[nOther] == ptDrlgLevel->eLevelId) {
                dwMask |= DRLG_ROOM_FLAG_EXIT(nOther);
            }
        }
        // All the matching rooms are checked before one is changed, so a linked level that refuses
        // keeps its links and near lists whole.
        for (DRLG_ROOM_STRUCT* ptRoom = ptVis->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
            if ((ptRoom->dwFlags & dwMask) && sDrlgRoomIsActiveOrTiled(ptRoom)) {
                return 0;
            }
        }
        for (DRLG_ROOM_STRUCT* ptRoom = ptVis->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
            if (ptRoom->dwFlags & dwMask) {
                // Near lists hold plain room pointers. A list that reaches into the level about to
                // be freed would be left with dangling ones.
                DrlgRoomFreeWarps(ptDrlg->hMemPool, ptRoom);
                DrlgRoomFreeNearList(ptDrlg->hMemPool, ptRoom);
            }
        }
    }
    return 1;
}

}  // namespace

extern "C" {

/* ---- Level table columns ------------------------------------------------------- */

int32_t DrlgGetLevelType(int32_t eLevelId) {
    // A level id for which the table gives no row reads as 0, here and in the two readers below.
    LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
    return ptDef ? ptDef->nLevelType : 0;
}

int32_t DrlgGetLevelSaveMonsters(int32_t eLevelId) {
    LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
    return ptDef ? ptDef->nSaveMonsters : 0;
}

int32_t DrlgGetLevelLOSDraw(int32_t eLevelId) {
    LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
    return ptDef ? ptDef->nLOSDraw : 0;
}

// Tests the acts from the last down to index 1; what matches none of them falls through to 0. Id
// 75 gives 2 and id 74 gives 1, while 0, negative ids and ids from 109 up give 0 just like ids 1
// to 39. The extra last entry of the table serves as the upper end of the last act.
int32_t DrlgGetActFromLevelId(int32_t eLevelId) {
    for (int32_t nAct = NUM_ACTS - 1; nAct > 0; --nAct) {
        if (eLevelId >= sgnActFirstLevel[nAct] && eLevelId < sgnActFirstLevel[nAct + 1]) {
            return nAct;
        }
    }
    return 0;
}

// A town is the first level of its act: 1, 40, 75 or 103. The loop stops before the closing 109,
// which only marks the end.
int32_t DrlgIsTownLevel(int32_t eLevelId) {
    for (int32_t nAct = 0; nAct < NUM_ACTS; ++nAct) {
        if (eLevelId == sgnActFirstLevel[nAct]) {
            return 1;
        }
    }
    return 0;
}

/* ---- The generator --------------------------------------------------------------- */

DRLG_STRUCT* DrlgAlloc(ACT_STRUCT* ptAct, uint8_t bActIndex, uint32_t dwSeed, int32_t eStartLevel,
                       uint32_t dwFlags, uint32_t dwHostValue,
                       DUNGEON_AUTOMAP_ROOM_CALLBACK pfnAutomapRoom,
                       DUNGEON_AUTOMAP_LEVEL_CALLBACK pfnAutomapLevel) {
    HMEMPOOL hMemPool = DungeonGetActMemPool(ptAct);
    auto* ptDrlg = static_cast<DRLG_STRUCT*>(sAllocZeroed(hMemPool, sizeof(DRLG_STRUCT), __LINE__));
    ptDrlg->ptAct = ptAct;
    ptDrlg->hMemPool = hMemPool;
    ptDrlg->bActIndex = bActIndex;
    ptDrlg->dwFlags = dwFlags;
    ptDrlg->dwSeed = dwSeed;
    RandomInitSeed(&ptDrlg->tSeed, dwSeed);
    // The first draw from the act seed becomes the base of every level seed, and the draws for act
    // indexes 1 and 2 follow it. Changing the order or number of these draws changes the acts that
    // existing seeds produce.
    ptDrlg->dwLevelSeedBase = RandomNext(&ptDrlg->tSeed);
    ptDrlg->dwHostValue = dwHostValue;
    ptDrlg->pfnAutomapRoom = pfnAutomapRoom;
    ptDrlg->pfnAutomapLevel = pfnAutomapLevel;

    if (bActIndex == 1) {
        uint32_t nLarge = 0;
        uint32_t nDouble = 0;
        // Both numbers are drawn again until they differ, since the two mazes must not fall on one
        // level. Draws of 3 and 3 are thrown away; 3 and 5 give levels 69 and 71.
        do {
            nLarge = RandomNumber(&ptDrlg->tSeed, MAZE_CHOICES);
            nDouble = RandomNumber(&ptDrlg->tSeed, MAZE_CHOICES);
        } while (nLarge == nDouble);
        ptDrlg->eLargeMazeLevel = FIRST_MAZE_CHOICE + static_cast<int32_t>(nLarge);
        ptDrlg->eDoubleMazeLevel = FIRST_MAZE_CHOICE + static_cast<int32_t>(nDouble);
    } else if (bActIndex == 2) {
        ptDrlg->dwOutdoorBit = RandomNext(&ptDrlg->tSeed) & 1u;
    }

    // Comes before the layout and the start level so that the lists are ready before a room can be
    // made.
    DrlgActivateInitLists(ptDrlg);
    DrlgPart(DrlgPartsGet()->pfnLayoutAct, DRLG_PART_LAYOUT)(ptDrlg, bActIndex);

    // With LEVEL_ID_NONE no level is generated here; DrlgFindRoom still builds a level when a tile
    // in it is asked for.
    if (eStartLevel != LEVEL_ID_NONE) {
        DrlgGenerateLevel(DrlgGetLevel(ptDrlg, eStartLevel));
    }
    return ptDrlg;
}

void DrlgFree(DRLG_STRUCT* ptDrlg) {
    TOVIK_ASSERT(ptDrlg);
    HMEMPOOL hMemPool = ptDrlg->hMemPool;
    while (DRLG_LEVEL_STRUCT* ptDrlgLevel = ptDrlg->ptLevelFirst) {
        // Empties the level but leaves its record and list link alone, so ptNext can still be read
        // before the record itself is freed.
        DrlgFreeLevel(hMemPool, ptDrlgLevel, 0);
        ptDrlg->ptLevelFirst = ptDrlgLevel->ptNext;
        sFree(hMemPool, ptDrlgLevel, __LINE__);
    }
    while (DRLG_VIS_INFO_STRUCT* ptVisInfo = ptDrlg->ptVisInfoFirst) {
        ptDrlg->ptVisInfoFirst = ptVisInfo->ptNext;
        sFree(hMemPool, ptVisInfo, __LINE__);
    }
    ptDrlg->ptInitCursor = nullptr;
    sFree(hMemPool, ptDrlg, __LINE__);
}

int32_t DrlgTestClient(DRLG_STRUCT* ptDrlg) {
    TOVIK_ASSERT(ptDrlg);
    return (ptDrlg->dwFlags & DRLG_FLAG_CLIENT) ? 1 : 0;
}

// DrlgAlloc draws this id for act index 1 alone; the other acts keep the 0 of the zeroed
// allocation, and a null generator gives 0 too.
int32_t DrlgGetLargeMazeLevel(DRLG_STRUCT* ptDrlg) {
    return ptDrlg ? ptDrlg->eLargeMazeLevel : 0;
}

/* ---- Levels ---------------------------------------------------------------------- */

DRLG_LEVEL_STRUCT* DrlgAllocLevel(DRLG_STRUCT* ptDrlg, int32_t eLevelId) {
    TOVIK_ASSERT(ptDrlg);
    // A level is made once per id: a second request returns the record already in the list, with
    // its rooms and counts untouched.
    for (DRLG_LEVEL_STRUCT* ptDrlgLevel = ptDrlg->ptLevelFirst; ptDrlgLevel; ptDrlgLevel = ptDrlgLevel->ptNext) {
        if (ptDrlgLevel->eLevelId == eLevelId) {
            return ptDrlgLevel;
        }
    }
    LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
    TOVIK_ASSERT(ptDef);

    auto* ptDrlgLevel =
        static_cast<DRLG_LEVEL_STRUCT*>(sAllocZeroed(ptDrlg->hMemPool, sizeof(DRLG_LEVEL_STRUCT), __LINE__));
    ptDrlgLevel->ptDrlg = ptDrlg;
    ptDrlgLevel->eLevelId = eLevelId;
    ptDrlgLevel->eLevelType = ptDef->nLevelType;
    ptDrlgLevel->eDrlgType = ptDef->nDrlgType;
    if (DrlgTestClient(ptDrlg)) {
        ptDrlgLevel->dwFlags |= DRLG_LEVEL_FLAG_CLIENT;
    }
    // The seed must be set before the init function runs, because that function may draw from it.
    sDrlgSeedLevel(ptDrlgLevel);
    const DRLG_GENERATOR_STRUCT* ptGenerator = sDrlgGetGenerator(ptDrlgLevel->eDrlgType);
    if (ptGenerator) {
        DrlgPart(ptGenerator->pfnInitLevel, sDrlgGeneratorName(ptDrlgLevel->eDrlgType))(ptDrlgLevel);
    }
    // The level joins the list only after its init function has returned, so a request for the
    // same id during init does not find it. Levels that ask for each other there would recurse
    // without end; for the Depend column the depth count in DrlgSetLevelCoords stops this.
    ptDrlgLevel->ptNext = ptDrlg->ptLevelFirst;
    ptDrlg->ptLevelFirst = ptDrlgLevel;
    return ptDrlgLevel;
}

// A lookup that never comes back empty-handed: a missing level is created and initialised, though
// without rooms. Use DrlgGenerateLevel on the result to get those.
DRLG_LEVEL_STRUCT* DrlgGetLevel(DRLG_STRUCT* ptDrlg, int32_t eLevelId) {
    return DrlgAllocLevel(ptDrlg, eLevelId);
}

void DrlgGenerateLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    TOVIK_ASSERT(ptDrlgLevel);
    // Rooms present mean the level is already built, so repeated calls do nothing. A level whose
    // generator made no rooms is run again on the next call.
    if (ptDrlgLevel->ptRoomFirst) {
        return;
    }
    sDrlgGenerate(ptDrlgLevel);
}

void DrlgSetLevelCoords(DRLG_STRUCT* ptDrlg, DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(ptDrlgLevel->eLevelId);
    TOVIK_ASSERT(ptDef);
    ptDrlgLevel->tCoords.nSizeTileX = ptDef->nSizeX;
    ptDrlgLevel->tCoords.nSizeTileY = ptDef->nSizeY;
    ptDrlgLevel->tCoords.nTileX = ptDef->nOffsetX;
    ptDrlgLevel->tCoords.nTileY = ptDef->nOffsetY;
    // With a Depend level the table offsets are relative to that level's corner, otherwise they
    // are absolute.
    if (ptDef->nDepend != LEVEL_ID_NONE) {
        if (sgnDependDepth >= NUM_LEVEL_IDS) {
            // Leaving through the error would skip the decrements of the outer calls, so the count
            // is cleared first and does not carry over to later work on this thread.
            sgnDependDepth = 0;
            TOVIK_FATAL_ERROR("the Depend columns of the levels table form a cycle");
        }
        ++sgnDependDepth;
        // The lookup may initialise the other level first, whose own offset is then already
        // resolved. Along a chain the offsets add up: a level at 100, one 10 from it and one 5
        // from that give 100, 110 and 115.
        DRLG_LEVEL_STRUCT* ptDepend = DrlgGetLevel(ptDrlg, ptDef->nDepend);
        --sgnDependDepth;
        ptDrlgLevel->tCoords.nTileX += ptDepend->tCoords.nTileX;
        ptDrlgLevel->tCoords.nTileY += ptDepend->tCoords.nTileY;
    }
}

// The maxima lie one past the last tile. Rooms at x 10 and x 4, both 8 wide, give 4 and 18. A null
// level or one without rooms gives four zeros, which cannot be told from a real result by the
// values alone.
void DrlgGetLevelBounds(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t* pnMinX, int32_t* pnMinY,
                        int32_t* pnMaxX, int32_t* pnMaxY) {
    *pnMinX = *pnMinY = *pnMaxX = *pnMaxY = 0;
    DRLG_ROOM_STRUCT* ptRoom = ptDrlgLevel ? ptDrlgLevel->ptRoomFirst : nullptr;
    if (!ptRoom) {
        return;
    }
    *pnMinX = ptRoom->tCoords.nTileX;
    *pnMinY = ptRoom->tCoords.nTileY;
    *pnMaxX = ptRoom->tCoords.nTileX + ptRoom->tCoords.nSizeTileX;
    *pnMaxY = ptRoom->tCoords.nTileY + ptRoom->tCoords.nSizeTileY;
    for (; ptRoom; ptRoom = ptRoom->ptNext) {
        const DRLG_COORD_STRUCT& t = ptRoom->tCoords;
        if (t.nTileX < *pnMinX) *pnMinX = t.nTileX;
        if (t.nTileY < *pnMinY) *pnMinY = t.nTileY;
        if (t.nTileX + t.nSizeTileX > *pnMaxX) *pnMaxX = t.nTileX + t.nSizeTileX;
        if (t.nTileY + t.nSizeTileY > *pnMaxY) *pnMaxY = t.nTileY + t.nSizeTileY;
    }
}

/* After the warnings there may be nothing to move: a missing level or an
 * empty one ends the shift there. */
void DrlgShiftLevelRooms(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    if (!TOVIK_WARN(ptDrlgLevel) || !TOVIK_WARN(ptDrlgLevel->ptRoomFirst)) {
        return;
    }
    int32_t nTileMinX, nTileMinY, nTileMaxX, nTileMaxY;
    DrlgGetLevelBounds(ptDrlgLevel, &nTileMinX, &nTileMinY, &nTileMaxX, &nTileMaxY);
    DRLG_COORD_STRUCT* ptCoordsLevel = &ptDrlgLevel->tCoords;
    // The two size checks only warn; rooms that spread wider than the level's rectangle are still
    // moved.
    TOVIK_WARN(ptCoordsLevel->nSizeTileX >= nTileMaxX - nTileMinX);
    TOVIK_WARN(ptCoordsLevel->nSizeTileY >= nTileMaxY - nTileMinY);
    // Brings the lowest room corner onto the level's corner. With the level at 100 and the lowest
    // room at 4 the shift is 96, so a room at 10 lands on 106. The distances between rooms stay
    // the same, and a second call shifts by 0.
    int32_t nShiftX = ptCoordsLevel->nTileX - nTileMinX;
    int32_t nShiftY = ptCoordsLevel->nTileY - nTileMinY;
    for (DRLG_ROOM_STRUCT* ptRoom = ptDrlgLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        ptRoom->tCoords.nTileX += nShiftX;
        ptRoom->tCoords.nTileY += nShiftY;
    }
}

// Walks the list itself instead of calling DrlgGetLevel, so that asking for a count does not
// create the level. A level that is absent or not generated counts 0.
int32_t DrlgGetLevelRoomCount(DRLG_STRUCT* ptDrlg, int32_t eLevelId) {
    TOVIK_ASSERT(ptDrlg);
    int32_t nCount = 0;
    for (DRLG_LEVEL_STRUCT* ptDrlgLevel = ptDrlg->ptLevelFirst; ptDrlgLevel; ptDrlgLevel = ptDrlgLevel->ptNext) {
        if (ptDrlgLevel->eLevelId != eLevelId) {
            continue;
        }
        for (DRLG_ROOM_STRUCT* ptRoom = ptDrlgLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
            if (!(ptRoom->dwFlags & DRLG_ROOM_FLAG_NOT_COUNTED)) {
                ++nCount;
            }
        }
        break;
    }
    return nCount;
}

// Hands out the level's own arrays, not copies. Only the returned number of entries is filled, in
// game coordinates, and DrlgFreeLevel clears them when the level is dropped.
int32_t DrlgGetLevelExitList(DRLG_ROOM_STRUCT* ptDrlgRoom, int32_t** ppnExitX, int32_t** ppnExitY) {
    TOVIK_ASSERT_TEXT(ptDrlgRoom, "ptRoom");
    DRLG_LEVEL_STRUCT* ptDrlgLevel = ptDrlgRoom->ptDrlgLevel;
    TOVIK_ASSERT(ptDrlgLevel);
    *ppnExitX = ptDrlgLevel->nExitX;
    *ppnExitY = ptDrlgLevel->nExitY;
    return ptDrlgLevel->nExits;
}

// Drops the rooms and what was generated with them. With bKeep set, the saved host bits and jungle
// data stay for a later rebuild; without it they go as well. The level record itself is not freed
// in either case, and its player and linger counts are not touched.
void DrlgFreeLevel(HMEMPOOL hMemPool, DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t bKeep) {
    TOVIK_ASSERT(ptDrlgLevel);
    if (bKeep) {
        /* One word per room. A rebuild gives the same rooms, but the words
         * are counted so that a level that ever got more rooms cannot write
         * past them. */
        if (ptDrlgLevel->nRooms > ptDrlgLevel->nSavedBits) {
            size_t nSize = sizeof(uint32_t) * static_cast<size_t>(ptDrlgLevel->nRooms);
            auto* pdwBits = static_cast<uint32_t*>(sAllocZeroed(hMemPool, nSize, __LINE__));
            if (ptDrlgLevel->pdwSavedBits) {
                memcpy(pdwBits, ptDrlgLevel->pdwSavedBits,
                       sizeof(uint32_t) * static_cast<size_t>(ptDrlgLevel->nSavedBits));
                sFree(hMemPool, ptDrlgLevel->pdwSavedBits, __LINE__);
            }
            ptDrlgLevel->pdwSavedBits = pdwBits;
            ptDrlgLevel->nSavedBits = ptDrlgLevel->nRooms;
        }
    } else {
        // Cleared before the rooms are freed, so the loop below finds no array and saves nothing.
        sFree(hMemPool, ptDrlgLevel->pdwSavedBits, __LINE__);
        ptDrlgLevel->pdwSavedBits = nullptr;
        ptDrlgLevel->nSavedBits = 0;
    }

    int32_t nIndex = 0;
    // The head is read again on each pass, so the loop relies on DrlgRoomFree unlinking the room
    // from the level.
    while (DRLG_ROOM_STRUCT* ptRoom = ptDrlgLevel->ptRoomFirst) {
        if (ptDrlgLevel->pdwSavedBits && nIndex < ptDrlgLevel->nSavedBits) {
            // Word n belongs to the n-th room in the list, the same order in which sDrlgGenerate
            // reads the words back.
            ptDrlgLevel->pdwSavedBits[nIndex++] = ptRoom->dwHostBits & DRLG_ROOM_HOSTBIT;
        }
        DrlgRoomFree(ptRoom);
    }
    ptDrlgLevel->ptRoomFirst = nullptr;
    // Reset only now, because the size of the saved array was taken from this count.
    ptDrlgLevel->nRooms = 0;

    if (ptDrlgLevel->ptRegions) {
        DrlgPart(DrlgPartsGet()->pfnPresetFreeRegions, DRLG_PART_PRESET_REGIONS)(hMemPool,
                                                                                 ptDrlgLevel->ptRegions);
        ptDrlgLevel->ptRegions = nullptr;
    }
    const DRLG_GENERATOR_STRUCT* ptGenerator = sDrlgGetGenerator(ptDrlgLevel->eDrlgType);
    if (ptGenerator) {
        DrlgPart(ptGenerator->pfnFreeLevel, sDrlgGeneratorName(ptDrlgLevel->eDrlgType))(ptDrlgLevel, bKeep);
    }
    memset(ptDrlgLevel->tArrivals, 0, sizeof(ptDrlgLevel->tArrivals));
    ptDrlgLevel->nArrivals = 0;
    // sDrlgRecordExitCentres appends at nExits, so without this reset a rebuilt level would list
    // its old centres before the new ones.
    memset(ptDrlgLevel->nExitX, 0, sizeof(ptDrlgLevel->nExitX));
    memset(ptDrlgLevel->nExitY, 0, sizeof(ptDrlgLevel->nExitY));
    ptDrlgLevel->nExits = 0;
    // A kept level is rebuilt by its generate function alone, without a new init or act layout, so
    // these stay until the level is dropped for good.
    if (!bKeep) {
        sFree(hMemPool, ptDrlgLevel->pnJungleDefs, __LINE__);
        ptDrlgLevel->pnJungleDefs = nullptr;
        ptDrlgLevel->nJungleSpecials = 0;
    }
    while (DRLG_FILE_ROTATION_STRUCT* ptRotation = ptDrlgLevel->ptFileRotations) {
        // The head moves on before the block is freed, because the link to the next one lies
        // inside it.
        ptDrlgLevel->ptFileRotations = ptRotation->ptNext;
        sFree(hMemPool, ptRotation, __LINE__);
    }
}

/* ---- Finding rooms --------------------------------------------------------------- */

DRLG_ROOM_STRUCT* DrlgLevelFindRoom(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nTileX, int32_t nTileY) {
    // A level without rooms is warned about and gives null; it is not generated here. DrlgFindRoom
    // does that before it calls.
    if (!TOVIK_WARN(ptDrlgLevel) || !TOVIK_WARN(ptDrlgLevel->ptRoomFirst)) {
        return nullptr;
    }
    for (DRLG_ROOM_STRUCT* ptRoom = ptDrlgLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        if (DrlgRectContains(&ptRoom->tCoords, nTileX, nTileY)) {
            return ptRoom;
        }
    }
    return nullptr;
}

// Tries the hint room, then its near rooms, and only then searches a level. The hint comes before
// ptDrlgLevel is looked at, so the room found need not belong to the level passed in.
DRLG_ROOM_STRUCT* DrlgFindRoom(int32_t nTileX, int32_t nTileY, DRLG_STRUCT* ptDrlg,
                               DRLG_ROOM_STRUCT* ptHintRoom, DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    if (ptHintRoom) {
        if (DrlgRectContains(&ptHintRoom->tCoords, nTileX, nTileY)) {
            return ptHintRoom;
        }
        for (int32_t ii = 0; ii < ptHintRoom->nNearRooms; ++ii) {
            DRLG_ROOM_STRUCT* ptNear = ptHintRoom->pptNearRooms[ii];
            if (ptNear != ptHintRoom && DrlgRectContains(&ptNear->tCoords, nTileX, nTileY)) {
                return ptNear;
            }
        }
    }
    if (!ptDrlgLevel) {
        // Only levels already in the list are tested, and the first rectangle that holds the tile
        // wins. If there is none, the search falls back to the level with id LEVEL_ID_NONE, which
        // DrlgGetLevel creates if needed.
        for (DRLG_LEVEL_STRUCT* ptLevel = ptDrlg->ptLevelFirst; ptLevel; ptLevel = ptLevel->ptNext) {
            if (DrlgRectContains(&ptLevel->tCoords, nTileX, nTileY)) {
                ptDrlgLevel = ptLevel;
                break;
            }
        }
        if (!ptDrlgLevel) {
            ptDrlgLevel = DrlgGetLevel(ptDrlg, LEVEL_ID_NONE);
        }
    }
    // A lookup can therefore run a whole level generator. The result may still be null when no
    // room covers the tile.
    if (!ptDrlgLevel->ptRoomFirst) {
        sDrlgGenerate(ptDrlgLevel);
    }
    return DrlgLevelFindRoom(ptDrlgLevel, nTileX, nTileY);
}

/* ---- Links of levels ------------------------------------------------------------- */

DRLG_VIS_INFO_STRUCT* DrlgFindVisInfo(DRLG_STRUCT* ptDrlg, int32_t eLevelId) {
    for (DRLG_VIS_INFO_STRUCT* ptVisInfo = ptDrlg->ptVisInfoFirst; ptVisInfo; ptVisInfo = ptVisInfo->ptNext) {
        TOVIK_WARN(ptVisInfo->eLevelId != LEVEL_ID_NONE);
        if (ptVisInfo->eLevelId == eLevelId) {
            return ptVisInfo;
        }
    }
    return nullptr;
}

// A link record of this act takes precedence over the levels table. The pointer leads into the
// record or the table row itself, so copy the ids before calling anything that may change them.
// Null means that neither exists.
const int32_t* DrlgGetLevelVisArray(DRLG_STRUCT* ptDrlg, int32_t eLevelId) {
    if (DRLG_VIS_INFO_STRUCT* ptVisInfo = DrlgFindVisInfo(ptDrlg, eLevelId)) {
        return ptVisInfo->nVis;
    }
    LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
    return ptDef ? ptDef->nVis : nullptr;
}

// Uses the same precedence as DrlgGetLevelVisArray, so the links and warps of one level come from
// the same record, and a slot number means the same in both arrays.
const int32_t* DrlgGetLevelWarpArray(DRLG_STRUCT* ptDrlg, int32_t eLevelId) {
    if (DRLG_VIS_INFO_STRUCT* ptVisInfo = DrlgFindVisInfo(ptDrlg, eLevelId)) {
        return ptVisInfo->nWarp;
    }
    LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
    return ptDef ? ptDef->nWarp : nullptr;
}

int32_t DrlgWarpGetWarpId(DRLG_LEVEL_STRUCT* ptDrlgLevel, uint8_t bSlot) {
    if (bSlot >= LEVEL_VIS_MAX) {
        return DRLG_WARP_NONE;
    }
    const int32_t* pnWarp = DrlgGetLevelWarpArray(ptDrlgLevel->ptDrlg, ptDrlgLevel->eLevelId);
    return pnWarp ? pnWarp[bSlot] : DRLG_WARP_NONE;
}

/* ---- The tick step, player counts and the idle unload ----------------------------- */

void DrlgActivateUpdate(DRLG_STRUCT* ptDrlg) {
    TOVIK_ASSERT(ptDrlg);
    if (DrlgTestClient(ptDrlg)) {
        // Each store replaces the last one, so the counters show the act that ticked last on that
        // side, not a sum over the acts.
        sgnClientRoomsTiled.store(ptDrlg->nRoomsTiled, std::memory_order_relaxed);
        sgnClientRoomsUntiled.store(ptDrlg->nRoomsUntiled, std::memory_order_relaxed);
    } else {
        sgnServerRoomsTiled.store(ptDrlg->nRoomsTiled, std::memory_order_relaxed);
        sgnServerRoomsUntiled.store(ptDrlg->nRoomsUntiled, std::memory_order_relaxed);
    }
    // Once two rooms have been counted the whole tick is given up: the count is cleared and the
    // countdown stays where it was, so the next step comes a tick later.
    if (ptDrlg->bRoomsBuilt >= 2) {
        ptDrlg->bRoomsBuilt = 0;
        return;
    }
    --ptDrlg->bStepCountdown;
    if (ptDrlg->bStepCountdown != 0) {
        return;
    }
    ptDrlg->bStepCountdown = sDrlgStepTicks(ptDrlg);

    DRLG_ROOM_STRUCT* ptSentinel = &ptDrlg->tStatusList[DRLG_ROOM_STATUS_QUEUED];
    DRLG_ROOM_STRUCT* ptStart = ptDrlg->ptInitCursor;
    // The cursor is good only while its room is still queued. After a status change its
    // ptStatusNext would lead through another list, so the walk starts again at the head.
    if (!ptStart || ptStart->bStatus != DRLG_ROOM_STATUS_QUEUED) {
        ptStart = ptSentinel->ptStatusNext;
    }
    /* One room at most, once round the list; the walk resumes after it. */
    DRLG_ROOM_STRUCT* ptWalk = ptStart;
    do {
        DRLG_ROOM_STRUCT* ptRoom = ptWalk;
        // Steps on before the room is built, because building may move the room to another list
        // and change its link.
        ptWalk = ptWalk->ptStatusNext;
        // The list is a ring through its sentinel, which is no real room and must be skipped. In
        // an empty list the sentinel is the only stop and the loop ends after one pass.
        if (ptRoom != ptSentinel && !(ptRoom->dwFlags & DRLG_ROOM_FLAG_TILED) && !ptRoom->hRoom) {
            DrlgActivateBuildRoom(ptRoom);
            break;
        }
    } while (ptWalk != ptStart);
    // After a build this is the room behind the one just built: with A, B and C queued and A
    // built, the next step starts at B. If nothing could be built, the walk is back at its start.
    ptDrlg->ptInitCursor = ptWalk;
    // Cleared after the walk, so that a room counted during this step does not hold back the next
    // tick.
    ptDrlg->bRoomsBuilt = 0;
}

// The four values are loaded one by one and may come from different ticks, so do not treat them as
// one consistent snapshot.
void DrlgGetRoomCounters(int32_t* pnClientTiled, int32_t* pnClientUntiled, int32_t* pnServerTiled,
                         int32_t* pnServerUntiled) {
    *pnClientTiled = sgnClientRoomsTiled.load(std::memory_order_relaxed);
    *pnClientUntiled = sgnClientRoomsUntiled.load(std::memory_order_relaxed);
    *pnServerTiled = sgnServerRoomsTiled.load(std::memory_order_relaxed);
    *pnServerUntiled = sgnServerRoomsUntiled.load(std::memory_order_relaxed);
}

// A null room stands for no level, so a null source only adds the player and a null target only
// removes one. Moves within a level change nothing. If A and B link to each other, a move from A
// to B lowers both and then raises both; only levels linked to just one of them end with a
// different count.
void DrlgPlayerChangeLevel(DRLG_ROOM_STRUCT* ptFromRoom, DRLG_ROOM_STRUCT* ptToRoom) {
    DRLG_LEVEL_STRUCT* ptFrom = ptFromRoom ? ptFromRoom->ptDrlgLevel : nullptr;
    DRLG_LEVEL_STRUCT* ptTo = ptToRoom ? ptToRoom->ptDrlgLevel : nullptr;
    if (ptFrom == ptTo) {
        return;
    }
    if (ptFrom) {
        sDrlgChangePlayers(ptFrom->ptDrlg, ptFrom, -1);
    }
    if (ptTo) {
        sDrlgChangePlayers(ptTo->ptDrlg, ptTo, 1);
    }
}

/* A level has no players when its count is 0 or below: a host whose moves
 * do not pair must not keep a level for ever. */
void DrlgUnloadIdleLevels(DRLG_STRUCT* ptDrlg) {
    TOVIK_ASSERT(ptDrlg);
    for (DRLG_LEVEL_STRUCT* ptDrlgLevel = ptDrlg->ptLevelFirst; ptDrlgLevel; ptDrlgLevel = ptDrlgLevel->ptNext) {
        // The count includes players in linked levels, so a neighbour of an occupied level is
        // skipped here too.
        if (ptDrlgLevel->nPlayers > 0 || !ptDrlgLevel->ptRoomFirst) {
            continue;
        }
        if (ptDrlgLevel->nLinger > 0) {
            --ptDrlgLevel->nLinger;
            continue;
        }
        int32_t bBusy = 0;
        for (DRLG_ROOM_STRUCT* ptRoom = ptDrlgLevel->ptRoomFirst; ptRoom && !bBusy; ptRoom = ptRoom->ptNext) {
            bBusy = sDrlgRoomIsActiveOrTiled(ptRoom);
        }
        // The level's own rooms are tested first, because sDrlgVisLevelsLetGo may already strip
        // rooms of linked levels and must not run for a level that is staying anyway.
        if (bBusy || !sDrlgVisLevelsLetGo(ptDrlg, ptDrlgLevel)) {
            // A refused level waits out the full linger count again before the next attempt, which
            // spares the room walks on each call.
            ptDrlgLevel->nLinger = LINGER_TICKS;
            continue;
        }
        // Keeps the record in the list, so the loop can still follow ptNext, and saves the host
        // bits for when the level is generated again.
        DrlgFreeLevel(ptDrlg->hMemPool, ptDrlgLevel, 1);
    }
}

/* ---- Host rooms ------------------------------------------------------------------- */

void DrlgAddDungeonRoom(DRLG_STRUCT* ptDrlg, DRLG_ROOM_STRUCT* ptDrlgRoom) {
    const DRLG_TILES_STRUCT* ptTiles = ptDrlgRoom->ptDrlgTiles;
    // A room with neither walls nor floors gets no host room. Leaving here also means that its
    // seed is not advanced.
    if (!ptTiles || (ptTiles->nWalls <= 0 && ptTiles->nFloors <= 0)) {
        return;
    }
    ROOM_COORDS_STRUCT tCoords;
    tCoords.nTileX = ptDrlgRoom->tCoords.nTileX;
    tCoords.nTileY = ptDrlgRoom->tCoords.nTileY;
    tCoords.nSizeTileX = ptDrlgRoom->tCoords.nSizeTileX;
    tCoords.nSizeTileY = ptDrlgRoom->tCoords.nSizeTileY;
    // A tile is 5 game units along each axis: a room at tile 12 with size 8 starts at game 60 and
    // is 40 wide.
    tCoords.nGameX = tCoords.nTileX * 5;
    tCoords.nGameY = tCoords.nTileY * 5;
    tCoords.nSizeGameX = tCoords.nSizeTileX * 5;
    tCoords.nSizeGameY = tCoords.nSizeTileY * 5;
    uint32_t dwFlags = 0;
    // The client flag wins: a client room never passes on the host bit, and a room with neither
    // gets 0.
    if (ptDrlgRoom->dwFlags & DRLG_ROOM_FLAG_CLIENT) {
        dwFlags = ROOM_FLAG_CLIENT;
    } else if (ptDrlgRoom->dwHostBits & DRLG_ROOM_HOSTBIT) {
        dwFlags = ROOM_FLAG_HOST;
    }
    // Drawn from the room's own seed, so the value does not depend on the order in which rooms are
    // given their host rooms.
    uint32_t dwSeed = RandomNext(&ptDrlgRoom->tSeed);
    // Once hRoom is set, the walk in DrlgActivateUpdate passes over this room.
    ptDrlgRoom->hRoom = DungeonAllocRoom(ptDrlg->ptAct, ptDrlgRoom, &tCoords, ptDrlgRoom->ptDrlgTiles,
                                         dwSeed, dwFlags);
}

}  // extern "C"
