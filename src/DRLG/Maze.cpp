/* Maze levels: laying out chambers, giving them presets and turning them
 * into preset regions. */
#include <string.h>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgMaze.h"
#include "DRLG/DrlgPreset.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\Maze";

/* Directions: the four sides, then the corners. */
constexpr int32_t DIR_WEST = 0;
constexpr int32_t DIR_NORTH = 1;
constexpr int32_t DIR_EAST = 2;
constexpr int32_t DIR_SOUTH = 3;
constexpr int32_t NUM_DIRECTIONS = 8;

// The door bits do not follow the direction numbers (north is direction 1 but bit 8), so a
// direction has to go through sMazeDoorMask and cannot be used as a shift.
constexpr uint32_t DOOR_WEST = 1;
constexpr uint32_t DOOR_EAST = 2;
constexpr uint32_t DOOR_SOUTH = 4;
constexpr uint32_t DOOR_NORTH = 8;

/* Ids past the style base: 16 chambers by door mask, then 15 alternates. */
constexpr int32_t CHAMBERS_PER_STYLE = 16;
// Added to the ordinary id of door masks 0 to 14. With base 52, a chamber with doors west and east
// is 52 + 3 = 55 and its alternate is 70. Mask 15, with four doors, is not swapped.
constexpr int32_t ALTERNATE_OFFSET = 15;
constexpr int32_t NUM_SWAP_MASKS = 15;

/* A chamber at most this wide and high becomes one room. */
constexpr int32_t SINGLE_ROOM_MAX = 12;

constexpr int32_t LEVEL_27_FILES = 3;

/* Level ids and presets the layouts name. */
constexpr int32_t LEVEL_JAIL_NO_SWAP = 8;
constexpr int32_t LEVEL_ENTRY_FROM_27 = 28;
constexpr int32_t LEVEL_BEFORE_28 = 27;
constexpr int32_t LEVEL_LAVA = 107;
constexpr int32_t LEVEL_AFTER_107 = 108;
constexpr int32_t LEVEL_TOMB_SINGLE = 61;
constexpr int32_t LEVEL_SEWER_RING = 92;
constexpr int32_t BASE_BARRACKS = 167;
constexpr int32_t BASE_LAVA = 836;

const char* const sgszVoodooGenerate = "MazeLevelGenerate() - Some really bad voodoo here!";
const char* const sgszVoodooPreset = "sSetChamberPreset() - Some really bad voodoo here!";
const char* const sgszTombWarp = "sPlaceTombStuff() - Why isn't the first room the preset warp room?";
/* A chain step whose parent was not made, or an extreme search that found
 * nothing: the rest of the chain is left out, alike on client and server. */
const char* const sgszChainSkipped = "ptParent";

/* ---- Chambers ---------------------------------------------------------------------- */

MAZE_DEF_STRUCT* sMazeDef(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    // pTypeData is set by MazeLevelInit, which therefore has to run before the steps that read
    // sizes, room counts or merge chances.
    return static_cast<MAZE_DEF_STRUCT*>(ptDrlgLevel->pTypeData);
}

DRLG_PRESET_ROOM_STRUCT* sData(const DRLG_ROOM_STRUCT* ptChamber) {
    return ptChamber->uKindData.ptPreset;
}

// A lock fixes a chamber's preset: growing, merging, replacing and the extreme searches pass over
// locked chambers. sSetChamberPreset does not look at the lock itself, so its callers must.
int32_t sIsLocked(const DRLG_ROOM_STRUCT* ptChamber) {
    return (sData(ptChamber)->dwFlags & DRLG_PRESET_ROOM_LOCKED) ? 1 : 0;
}

void sSetLocked(DRLG_ROOM_STRUCT* ptChamber, int32_t bLocked) {
    if (bLocked) {
        sData(ptChamber)->dwFlags |= DRLG_PRESET_ROOM_LOCKED;
    } else {
        sData(ptChamber)->dwFlags &= ~DRLG_PRESET_ROOM_LOCKED;
    }
}

/* One draw of the level's seed, as every generator room takes. */
DRLG_ROOM_STRUCT* sMazeAllocChamber(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    const MAZE_DEF_STRUCT* ptDef = sMazeDef(ptDrlgLevel);
    DRLG_ROOM_STRUCT* ptChamber = DrlgRoomAlloc(ptDrlgLevel, DRLG_ROOM_KIND_PRESET);
    // Size alone is set here. The chamber has no place and is not yet in the level's list; the
    // caller positions it and then either adds it or frees it.
    ptChamber->tCoords.nSizeTileX = ptDef->nSizeX;
    ptChamber->tCoords.nSizeTileY = ptDef->nSizeY;
    // -1 means that no file was chosen, which leaves the choice to sMazeFinalizeRooms.
    sData(ptChamber)->nFileIndex = -1;
    return ptChamber;
}

/* The k-th chamber of the level's list; the first for an index past it. */
DRLG_ROOM_STRUCT* sNthChamber(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nIndex) {
    DRLG_ROOM_STRUCT* ptChamber = ptDrlgLevel->ptRoomFirst;
    for (int32_t ii = 0; ptChamber && ii < nIndex; ++ii) {
        ptChamber = ptChamber->ptNext;
    }
    return ptChamber ? ptChamber : ptDrlgLevel->ptRoomFirst;
}

uint32_t sMazeDoorMask(const DRLG_ROOM_STRUCT* ptChamber) {
    uint32_t dwMask = 0;
    // Nodes are counted whatever their kind, so a link to another level opens a door as well.
    // Several neighbours on one side give the same bit, and corner sides give none.
    for (const DRLG_ADJACENT_STRUCT* ptNode = ptChamber->ptAdjacentFirst; ptNode; ptNode = ptNode->ptNext) {
        switch (ptNode->nSide) {
            case DIR_WEST:
                dwMask |= DOOR_WEST;
                break;
            case DIR_NORTH:
                dwMask |= DOOR_NORTH;
                break;
            case DIR_EAST:
                dwMask |= DOOR_EAST;
                break;
            case DIR_SOUTH:
                dwMask |= DOOR_SOUTH;
                break;
            default:
                break;
        }
    }
    return dwMask;
}

/* The style base of a level type; 0 for a type without one. */
int32_t sStyleBase(int32_t eLevelType) {
    // The id of an ordinary chamber is this base plus its door mask. The corner types 14, 15 and
    // 23 get 0 here because sCornerPreset serves them.
    switch (eLevelType) {
        case 3: return 52;
        case 4: return 108;
        case 7: return 167;
        case 8: return 205;
        case 10: return 257;
        case 13: return 301;
        case 17: return 413;
        case 18: return 481;
        case 19: return 509;
        case 22: return 753;
        case 24: return 664;
        case 25: return 704;
        case 28: return 836;
        default: return 0;
    }
}

/* The corner chamber of types 14, 15 and 23 by door mask (5, 6, 9, 10);
 * 0 for any other mask. */
int32_t sCornerPreset(int32_t eLevelType, uint32_t dwMask) {
    // The columns stand for doors west and south, east and south, west and north, east and north.
    // Type 15 with mask 9 gives 361. The caller has to check sIsCornerType first, since other
    // types would read the last row.
    static const int32_t anCorners[3][4] = {{356, 355, 357, 354}, {360, 359, 361, 358}, {659, 660, 661, 662}};
    const int32_t nRow = eLevelType == 14 ? 0 : eLevelType == 15 ? 1 : 2;
    switch (dwMask) {
        case 5: return anCorners[nRow][0];
        case 6: return anCorners[nRow][1];
        case 9: return anCorners[nRow][2];
        case 10: return anCorners[nRow][3];
        default: return 0;
    }
}

int32_t sIsCornerType(int32_t eLevelType) {
    return eLevelType == 14 || eLevelType == 15 || eLevelType == 23;
}

// Recomputes the preset from the present links, so it has to be called again after a link is
// added. It overwrites a fixed preset and its file index, and with bUnlock set it also removes the
// lock.
void sSetChamberPreset(DRLG_ROOM_STRUCT* ptChamber, int32_t bUnlock) {
    DRLG_LEVEL_STRUCT* ptDrlgLevel = ptChamber->ptDrlgLevel;
    const int32_t eLevelType = ptDrlgLevel->eLevelType;
    const uint32_t dwMask = sMazeDoorMask(ptChamber);
    int32_t nPreset = 0;
    if (sIsCornerType(eLevelType)) {
        nPreset = sCornerPreset(eLevelType, dwMask);
    } else if (int32_t nBase = sStyleBase(eLevelType)) {
        nPreset = nBase + static_cast<int32_t>(dwMask);
    } else {
        TOVIK_FATAL_ERROR(sgszVoodooPreset);
    }
    // A corner type without exactly two doors on neighbouring sides keeps its preset, file index
    // and lock. This happens while sMazeBuildRing is still closing the ring.
    if (nPreset == 0) {
        return;
    }
    int32_t nFileIndex = -1;
    const int32_t eLevelId = ptDrlgLevel->eLevelId;
    // Levels whose corner chambers differ from the rest of their type. In a ring of 2 the first
    // chamber has doors west and north, so on level 52 it gets preset 361 and file 2.
    if (eLevelType == 15) {
        if (eLevelId == 52 && nPreset == 361) {
            nFileIndex = 2;
        } else if (eLevelId == 54 && (nPreset == 361 || nPreset == 359)) {
            nFileIndex = 3;
        }
    } else if (eLevelType == 23) {
        if (eLevelId == 84 && nPreset == 662) {
            nPreset = 664;
        } else if (eLevelId == 85 && nPreset == 661) {
            nPreset = 663;
        }
    }
    sData(ptChamber)->nPresetId = nPreset;
    sData(ptChamber)->nFileIndex = nFileIndex;
    sSetLocked(ptChamber, bUnlock ? 0 : 1);
}

// Stores the preset without looking at the links, so the id has to suit the doors the chamber has.
void sMazeSetRoomPreset(DRLG_ROOM_STRUCT* ptChamber, int32_t nPreset, int32_t nFileIndex, int32_t bUnlock) {
    sData(ptChamber)->nPresetId = nPreset;
    sData(ptChamber)->nFileIndex = nFileIndex;
    sSetLocked(ptChamber, bUnlock ? 0 : 1);
}

DRLG_ROOM_STRUCT* sMazeReplacePreset(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nOld, int32_t nNew, int32_t nFileIndex,
                                     int32_t bUnlock) {
    for (DRLG_ROOM_STRUCT* ptChamber = ptDrlgLevel->ptRoomFirst; ptChamber; ptChamber = ptChamber->ptNext) {
        // The first match in list order is changed, and no more than one. Passing bUnlock 0 keeps
        // later calls from taking the same chamber again.
        if (!sIsLocked(ptChamber) && sData(ptChamber)->nPresetId == nOld) {
            sMazeSetRoomPreset(ptChamber, nNew, nFileIndex, bUnlock);
            return ptChamber;
        }
    }
    return nullptr;
}

/* ---- Placing and linking --------------------------------------------------------- */

void sOffsetRect(DRLG_COORD_STRUCT* ptRect, const DRLG_COORD_STRUCT& tParent, int32_t nDirection) {
    static const int32_t anDX[NUM_DIRECTIONS] = {-1, 0, 1, 0, -1, 1, 1, -1};
    static const int32_t anDY[NUM_DIRECTIONS] = {0, -1, 0, 1, -1, -1, 1, 1};
    // Moves by the parent's size and leaves the size of the rectangle alone, which fits edge to
    // edge because a level's chambers are equally large. Directions 4 to 7 are north-west,
    // north-east, south-east and south-west.
    ptRect->nTileX = tParent.nTileX + anDX[nDirection] * tParent.nSizeTileX;
    ptRect->nTileY = tParent.nTileY + anDY[nDirection] * tParent.nSizeTileY;
}

int32_t sOverlaps(const DRLG_COORD_STRUCT* ptA, const DRLG_COORD_STRUCT* ptB) {
    int32_t nGapX, nGapY;
    DrlgRectGaps(ptA, ptB, &nGapX, &nGapY);
    // Both gaps must be negative; rectangles that merely touch have a gap of 0 and count as free
    // of each other.
    return nGapX < 0 && nGapY < 0;
}

/* Whether a rectangle beside the parent is free: it overlaps none of the
 * parent's adjacency nodes and no chamber but the parent. */
int32_t sPlaceIsFree(DRLG_LEVEL_STRUCT* ptDrlgLevel, const DRLG_COORD_STRUCT* ptRect, DRLG_ROOM_STRUCT* ptParent,
                     const DRLG_ROOM_STRUCT* ptSelf) {
    // These nodes can also carry the area of another level, which the list of chambers would not
    // show.
    for (const DRLG_ADJACENT_STRUCT* ptNode = ptParent->ptAdjacentFirst; ptNode; ptNode = ptNode->ptNext) {
        if (ptNode->ptCoords && sOverlaps(ptRect, ptNode->ptCoords)) {
            return 0;
        }
    }
    for (DRLG_ROOM_STRUCT* ptOther = ptDrlgLevel->ptRoomFirst; ptOther; ptOther = ptOther->ptNext) {
        if (ptOther != ptParent && ptOther != ptSelf && sOverlaps(ptRect, &ptOther->tCoords)) {
            return 0;
        }
    }
    return 1;
}

int32_t sMazePlaceRoom(DRLG_ROOM_STRUCT* ptNew, DRLG_ROOM_STRUCT* ptParent, int32_t nDirection) {
    // The position is written even when the place turns out to be taken, so after a 0 the chamber
    // must be placed again or freed.
    sOffsetRect(&ptNew->tCoords, ptParent->tCoords, nDirection);
    return sPlaceIsFree(ptParent->ptDrlgLevel, &ptNew->tCoords, ptParent, ptNew);
}

int32_t sHasNeighbour(const DRLG_ROOM_STRUCT* ptRoom, const DRLG_ROOM_STRUCT* ptOther) {
    for (const DRLG_ADJACENT_STRUCT* ptNode = ptRoom->ptAdjacentFirst; ptNode; ptNode = ptNode->ptNext) {
        if (ptNode->eKind == DRLG_ADJACENT_KIND_ROOM && ptNode->uOther.ptRoom == ptOther) {
            return 1;
        }
    }
    return 0;
}

/* Touching along an edge: both gaps below 1 and not equal (a shared corner
 * alone does not count). */
int32_t sTouchesAlongEdge(const DRLG_COORD_STRUCT* ptA, const DRLG_COORD_STRUCT* ptB) {
    int32_t nGapX, nGapY;
    DrlgRectGaps(ptA, ptB, &nGapX, &nGapY);
    // A shared edge gives 0 on one axis and a negative gap on the other; a shared corner gives 0
    // on both.
    return nGapX < 1 && nGapY < 1 && nGapX != nGapY;
}

void sMazeMergeRoom(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptNew) {
    if (sIsLocked(ptNew)) {
        return;
    }
    const int32_t nMerge = sMazeDef(ptDrlgLevel)->nMerge;
    for (DRLG_ROOM_STRUCT* ptOther = ptDrlgLevel->ptRoomFirst; ptOther; ptOther = ptOther->ptNext) {
        // The parent is skipped here because sMazeAddRoom links it before merging. These tests
        // come before the draw, so a chamber that fails one keeps its seed unchanged.
        if (ptOther == ptNew || sIsLocked(ptOther) || !sTouchesAlongEdge(&ptNew->tCoords, &ptOther->tCoords) ||
            sHasNeighbour(ptNew, ptOther)) {
            continue;
        }
        // nMerge is a chance out of 1000, so 300 would join about three in ten touching chambers.
        // The number comes from the other chamber's seed, not the level's.
        if (static_cast<int32_t>(RandomNumber(&ptOther->tSeed, 1000)) < nMerge) {
            /* The side of the new chamber on which the other lies. */
            const int32_t nSide = DrlgTouchSide(&ptNew->tCoords, &ptOther->tCoords);
            if (nSide != -1) {
                DrlgRoomLinkAdjacent(ptNew, ptOther, nSide);
                // The other chamber has gained a door. The new chamber's own preset is left to the
                // caller, since more links may follow in this loop.
                sSetChamberPreset(ptOther, 1);
            }
        }
    }
}

DRLG_ROOM_STRUCT* sMazeAddRoom(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptParent, int32_t nDirection,
                               int32_t bMerge) {
    // Allocated before the place is tested, so a failed attempt also uses up the level's draw.
    DRLG_ROOM_STRUCT* ptChamber = sMazeAllocChamber(ptDrlgLevel);
    if (!sMazePlaceRoom(ptChamber, ptParent, nDirection)) {
        DrlgRoomFree(ptChamber);
        return nullptr;
    }
    // Linking comes before merging, or the parent could be drawn for a second link. Presets are
    // not touched here; callers recompute or fix them.
    DrlgRoomLinkAdjacent(ptParent, ptChamber, nDirection);
    if (bMerge) {
        sMazeMergeRoom(ptDrlgLevel, ptChamber);
    }
    DrlgRoomAddToLevel(ptDrlgLevel, ptChamber);
    return ptChamber;
}

DRLG_ROOM_STRUCT* sMazeAddAdjacentRoom(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptParent,
                                       int32_t nDirection, int32_t bMerge) {
    DRLG_ROOM_STRUCT* ptChamber = sMazeAddRoom(ptDrlgLevel, ptParent, nDirection, bMerge);
    if (ptChamber) {
        if (bMerge) {
            // The parent has a new door. This also unlocks it, so a parent with a fixed preset
            // must get that preset after its last neighbour.
            sSetChamberPreset(ptParent, 1);
        }
        sSetChamberPreset(ptChamber, 1);
    }
    return ptChamber;
}

/* A custom chain of chambers: once a step finds that its parent was not
 * made, that step and the rest of the chain are left out, with one
 * warning. */
struct CHAIN {
    int32_t bBroken;
};

int32_t sChainGoesOn(CHAIN* ptChain, const DRLG_ROOM_STRUCT* ptParent) {
    if (ptChain->bBroken) {
        return 0;
    }
    // The step whose chamber did not fit returns null quietly; the warning comes when a later step
    // wants that chamber as its parent. From then on bBroken silences the chain.
    if (!TOVIK_WARN_TEXT(ptParent, sgszChainSkipped)) {
        ptChain->bBroken = 1;
        return 0;
    }
    return 1;
}

/* A step of a custom chain: the chamber added to the parent with the
 * parent and the chamber recomputed. */
DRLG_ROOM_STRUCT* sChainAdd(DRLG_LEVEL_STRUCT* ptDrlgLevel, CHAIN* ptChain, DRLG_ROOM_STRUCT* ptParent,
                            int32_t nDirection) {
    if (!sChainGoesOn(ptChain, ptParent)) {
        return nullptr;
    }
    // The mask lets callers pass sums such as 3 + 3, which becomes direction 2.
    DRLG_ROOM_STRUCT* ptChamber = sMazeAddRoom(ptDrlgLevel, ptParent, nDirection & 3, 1);
    if (ptChamber) {
        sSetChamberPreset(ptParent, 1);
        sSetChamberPreset(ptChamber, 1);
    }
    return ptChamber;
}

/* ---- Growing -------------------------------------------------------------------------- */

int32_t sMazeTarget(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    const DRLG_STRUCT* ptDrlg = ptDrlgLevel->ptDrlg;
    int32_t nTarget = sMazeDef(ptDrlgLevel)->nRooms;
    // The triple size is tested first and wins if one level holds both roles.
    if (ptDrlgLevel->eLevelId == ptDrlg->eLargeMazeLevel) {
        nTarget *= 3;
    } else if (ptDrlgLevel->eLevelId == ptDrlg->eDoubleMazeLevel) {
        nTarget *= 2;
    }
    return nTarget;
}

/* Whether some unlocked chamber has a free place on a side; no draw. */
int32_t sMazeCanGrow(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    for (DRLG_ROOM_STRUCT* ptChamber = ptDrlgLevel->ptRoomFirst; ptChamber; ptChamber = ptChamber->ptNext) {
        if (sIsLocked(ptChamber)) {
            continue;
        }
        for (int32_t nDirection = DIR_WEST; nDirection <= DIR_SOUTH; ++nDirection) {
            // The copy supplies the size; sOffsetRect then replaces the position. No chamber is
            // allocated, so the test leaves the seeds alone.
            DRLG_COORD_STRUCT tRect = ptChamber->tCoords;
            sOffsetRect(&tRect, ptChamber->tCoords, nDirection);
            if (sPlaceIsFree(ptDrlgLevel, &tRect, ptChamber, nullptr)) {
                return 1;
            }
        }
    }
    return 0;
}

void sMazeGrowRooms(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    const int32_t nTarget = sMazeTarget(ptDrlgLevel);
    int32_t bCheck = 1;
    while (ptDrlgLevel->nRooms < nTarget) {
        // Without this test the loop could run for ever once the free sides are gone. The scan is
        // costly, so it runs at the start and after a round that added nothing.
        if (bCheck && !sMazeCanGrow(ptDrlgLevel)) {
            char szText[96];
            TovikFormat(szText, sizeof(szText), "maze level %d cannot grow: no unlocked chamber has a free side",
                        ptDrlgLevel->eLevelId);
            TOVIK_FATAL_ERROR(szText);
        }
        const int32_t nBefore = ptDrlgLevel->nRooms;
        const int32_t k = static_cast<int32_t>(RandomNumber(&ptDrlgLevel->tSeed, ptDrlgLevel->nRooms));
        DRLG_ROOM_STRUCT* ptChamber = sNthChamber(ptDrlgLevel, k);
        // The direction comes from the chosen chamber's seed and is drawn even if that chamber is
        // locked, so a wasted round still moves both seeds on and the next one can turn out
        // differently.
        const int32_t nDirection = static_cast<int32_t>(RandomNext(&ptChamber->tSeed) & 3u);
        if (!sIsLocked(ptChamber)) {
            sMazeAddAdjacentRoom(ptDrlgLevel, ptChamber, nDirection, 1);
        }
        bCheck = ptDrlgLevel->nRooms == nBefore;
    }
}

void sMazeBuildRing(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t n) {
    // sMazeLayout builds the ring while the level holds just its first chamber, so the index is 0
    // and the ring starts there.
    DRLG_ROOM_STRUCT* ptFirst = sNthChamber(ptDrlgLevel, ptDrlgLevel->nRooms - 1);
    DRLG_ROOM_STRUCT* ptPrev = ptFirst;
    // With n chambers to a side, n = 2 adds 1 + 1 + 1 + 0 = 3 and n = 5 adds 4 + 4 + 4 + 3 = 15,
    // giving rings of 4 and 16 with the first chamber. The last leg is shorter because the first
    // chamber already fills its end.
    const int32_t anCounts[4] = {n - 1, n - 1, n - 1, n - 2};
    const int32_t anDirections[4] = {DIR_NORTH, DIR_WEST, DIR_SOUTH, DIR_EAST};
    for (int32_t nLeg = 0; nLeg < 4; ++nLeg) {
        for (int32_t ii = 0; ii < anCounts[nLeg]; ++ii) {
            DRLG_ROOM_STRUCT* ptNew = sMazeAddAdjacentRoom(ptDrlgLevel, ptPrev, anDirections[nLeg], 1);
            if (!TOVIK_WARN_TEXT(ptNew, sgszChainSkipped)) {
                return;
            }
            ptPrev = ptNew;
        }
    }
    // The last chamber lies west of the first, so an eastward link closes the ring. For n = 1
    // nothing was added and there is nothing to close.
    if (ptPrev != ptFirst) {
        DrlgRoomLinkAdjacent(ptPrev, ptFirst, DIR_EAST);
        sSetChamberPreset(ptPrev, 1);
        sSetChamberPreset(ptFirst, 1);
    }
}

/* ---- Special chambers ---------------------------------------------------------------- */

struct SPECIAL_TABLE {
    const char* szName;
    int32_t nBase;
    int32_t anNew[4];
    MAZE_SPECIAL_STRUCT atRecords[4];
};

// Each record replaces a chamber with a single door, or adds one whose only link leads back to its
// parent. Record 0 takes base + 8, a door to the north, and so is placed south of its parent;
// records 1, 2 and 3 go west, north and east. In "3a", record 0 turns preset 60 into 86.
constexpr SPECIAL_TABLE sMakeTable(const char* szName, int32_t nBase, int32_t a, int32_t b, int32_t c, int32_t d) {
    return SPECIAL_TABLE{szName,
                         nBase,
                         {a, b, c, d},
                         {{nBase + 8, a, -1, DIR_SOUTH},
                          {nBase + 2, b, -1, DIR_WEST},
                          {nBase + 4, c, -1, DIR_NORTH},
                          {nBase + 1, d, -1, DIR_EAST}}};
}

constexpr SPECIAL_TABLE sgtSpecials[] = {
    sMakeTable("3a", 52, 86, 84, 85, 83),      sMakeTable("3b", 52, 98, 96, 97, 95),
    sMakeTable("3c", 52, 94, 92, 93, 91),      sMakeTable("3d", 52, 102, 100, 101, 99),
    sMakeTable("3e", 52, 90, 88, 89, 87),      sMakeTable("4a", 108, 142, 140, 141, 139),
    sMakeTable("4b", 108, 150, 148, 149, 147), sMakeTable("4c", 108, 154, 152, 153, 151),
    sMakeTable("4d", 108, 146, 144, 145, 143), sMakeTable("8a", 205, 239, 237, 238, 236),
    sMakeTable("8b", 205, 251, 249, 250, 248), sMakeTable("8c", 205, 255, 253, 254, 252),
    sMakeTable("8d", 205, 247, 245, 246, 244), sMakeTable("8e", 205, 243, 241, 242, 240),
    sMakeTable("10a", 257, 294, 292, 293, 291), sMakeTable("10b", 257, 298, 296, 297, 295),
    sMakeTable("13a", 301, 335, 333, 334, 332), sMakeTable("13b", 301, 340, 338, 339, 337),
    sMakeTable("13c", 301, 348, 346, 347, 345), sMakeTable("13d", 301, 344, 342, 343, 341),
    sMakeTable("13e", 301, 352, 350, 351, 349), sMakeTable("17a", 413, 451, 449, 450, 448),
    sMakeTable("17b", 413, 479, 477, 478, 476), sMakeTable("17c", 413, 475, 473, 474, 472),
    sMakeTable("17d", 413, 467, 465, 466, 464), sMakeTable("17e", 413, 459, 457, 458, 456),
    sMakeTable("17f", 413, 455, 453, 454, 452), sMakeTable("17g", 413, 463, 461, 462, 460),
    sMakeTable("17h", 413, 471, 469, 470, 468), sMakeTable("18a", 481, 500, 498, 499, 497),
    sMakeTable("18b", 481, 504, 502, 503, 501), sMakeTable("19a", 509, 528, 526, 527, 525),
    sMakeTable("22a", 753, 787, 785, 786, 784), sMakeTable("22b", 753, 795, 793, 794, 792),
    sMakeTable("22c", 753, 791, 789, 790, 788), sMakeTable("24a", 664, 698, 696, 697, 695),
    sMakeTable("24b", 664, 702, 700, 701, 699), sMakeTable("25a", 704, 742, 740, 741, 739),
    sMakeTable("25b", 704, 746, 744, 745, 743), sMakeTable("28a", 167, 201, 199, 200, 198),
    sMakeTable("28b", 167, 205, 203, 204, 202),
};

const MAZE_SPECIAL_STRUCT* sGetSpecialTable(const char* szName) {
    for (const SPECIAL_TABLE& t : sgtSpecials) {
        if (strcmp(t.szName, szName) == 0) {
            // Names match exactly; an unknown name gives null, which sTable turns into an
            // assertion.
            return t.atRecords;
        }
    }
    return nullptr;
}

const MAZE_SPECIAL_STRUCT* sTable(const char* szName) {
    const MAZE_SPECIAL_STRUCT* ptTable = sGetSpecialTable(szName);
    TOVIK_ASSERT(ptTable);
    return ptTable;
}

/* The record's chamber: the first unlocked chamber holding the old preset
 * takes the new one; else one chamber, allocated once, is tried beside
 * each unlocked chamber in list order and added at the first free place
 * (no merging, the parent recomputed), or freed again when none is. */
DRLG_ROOM_STRUCT* sReplaceOrAdd(DRLG_LEVEL_STRUCT* ptDrlgLevel, const MAZE_SPECIAL_STRUCT& r) {
    if (DRLG_ROOM_STRUCT* ptChamber = sMazeReplacePreset(ptDrlgLevel, r.nOldPreset, r.nNewPreset, r.nFileIndex, 0)) {
        return ptChamber;
    }
    DRLG_ROOM_STRUCT* ptNew = sMazeAllocChamber(ptDrlgLevel);
    for (DRLG_ROOM_STRUCT* ptParent = ptDrlgLevel->ptRoomFirst; ptParent; ptParent = ptParent->ptNext) {
        // A refused place costs nothing further, since the next parent simply overwrites the
        // position of the same chamber.
        if (sIsLocked(ptParent) || !sMazePlaceRoom(ptNew, ptParent, r.nDirection)) {
            continue;
        }
        DrlgRoomLinkAdjacent(ptParent, ptNew, r.nDirection);
        DrlgRoomAddToLevel(ptDrlgLevel, ptNew);
        sSetChamberPreset(ptParent, 1);
        // Locked, so later specials, merges and the swap of alternates leave it alone.
        sMazeSetRoomPreset(ptNew, r.nNewPreset, r.nFileIndex, 0);
        return ptNew;
    }
    DrlgRoomFree(ptNew);
    return nullptr;
}

void sMazePlaceSpecialRoom(DRLG_LEVEL_STRUCT* ptDrlgLevel, const MAZE_SPECIAL_STRUCT* ptTable, int32_t* pnDirection) {
    // The value is an index into the four records, not a DIR_ direction: 0 means placed to the
    // south. A null result is ignored.
    sReplaceOrAdd(ptDrlgLevel, ptTable[*pnDirection & 3]);
    *pnDirection = (*pnDirection + 1) & 3;
}

void sSpecials(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t* pnDirection, const char* szName) {
    sMazePlaceSpecialRoom(ptDrlgLevel, sTable(szName), pnDirection);
}

int32_t sDrawDirection(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    return static_cast<int32_t>(RandomNext(&ptDrlgLevel->tSeed) & 3u);
}

/* ---- Extreme searches --------------------------------------------------------------- */

int32_t sHasSide(const DRLG_ROOM_STRUCT* ptChamber, int32_t nDirection) {
    for (const DRLG_ADJACENT_STRUCT* ptNode = ptChamber->ptAdjacentFirst; ptNode; ptNode = ptNode->ptNext) {
        if (ptNode->nSide == nDirection) {
            return 1;
        }
    }
    return 0;
}

int32_t sMazeCanExtend(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptChamber, int32_t nDirection) {
    // These tests come first because they need no trial chamber and so no draw.
    if (sIsLocked(ptChamber) || sHasSide(ptChamber, nDirection)) {
        return 0;
    }
    // The trial draws from the level's seed whether or not it fits, so the number of trials
    // affects what is generated later. Calling this as a mere query changes the map.
    DRLG_ROOM_STRUCT* ptTrial = sMazeAllocChamber(ptDrlgLevel);
    const int32_t bFree = sMazePlaceRoom(ptTrial, ptChamber, nDirection);
    if (bFree) {
        DrlgRoomLinkAdjacent(ptChamber, ptTrial, nDirection);
        DrlgRoomAddToLevel(ptDrlgLevel, ptTrial);
        sSetChamberPreset(ptTrial, 1);
    }
    DrlgRoomFree(ptTrial);
    return bFree;
}

enum EXTREME { SMALLEST_X, LARGEST_X, SMALLEST_Y, LARGEST_Y };

// The comparison is strict, so of two equally extreme chambers the one found first stays.
int32_t sBetter(const DRLG_ROOM_STRUCT* ptA, const DRLG_ROOM_STRUCT* ptB, EXTREME eWhich) {
    switch (eWhich) {
        case SMALLEST_X: return ptA->tCoords.nTileX < ptB->tCoords.nTileX;
        case LARGEST_X: return ptA->tCoords.nTileX > ptB->tCoords.nTileX;
        case SMALLEST_Y: return ptA->tCoords.nTileY < ptB->tCoords.nTileY;
        default: return ptA->tCoords.nTileY > ptB->tCoords.nTileY;
    }
}

DRLG_ROOM_STRUCT* sExtreme(DRLG_LEVEL_STRUCT* ptDrlgLevel, EXTREME eWhich, int32_t nDirection) {
    DRLG_ROOM_STRUCT* ptBest = nullptr;
    for (DRLG_ROOM_STRUCT* ptChamber = ptDrlgLevel->ptRoomFirst; ptChamber;) {
        /* A trial chamber comes and goes at the head: the walk goes on
         * from the chamber noted before the trial. */
        DRLG_ROOM_STRUCT* ptNext = ptChamber->ptNext;
        // A trial is made only for a chamber that beats the best so far. A more extreme chamber
        // that is locked or has no room on that side is passed over, so the result is the most
        // extreme one that can be extended.
        if ((!ptBest || sBetter(ptChamber, ptBest, eWhich)) && sMazeCanExtend(ptDrlgLevel, ptChamber, nDirection)) {
            ptBest = ptChamber;
        }
        ptChamber = ptNext;
    }
    TOVIK_WARN_TEXT(ptBest, sgszChainSkipped);
    return ptBest;
}

/* ---- Layouts ------------------------------------------------------------------------------ */

void sMazeHub(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptFirst) {
    int32_t nPreset;
    // Level 34 gets arms on four sides. Elsewhere one draw decides between west with east (288)
    // and north with south (289).
    if (ptDrlgLevel->eLevelId == 34) {
        for (int32_t nDirection : {DIR_NORTH, DIR_EAST, DIR_SOUTH, DIR_WEST}) {
            sMazeAddAdjacentRoom(ptDrlgLevel, ptFirst, nDirection, 1);
        }
        nPreset = 290;
    } else if (RandomNext(&ptDrlgLevel->tSeed) & 1u) {
        sMazeAddAdjacentRoom(ptDrlgLevel, ptFirst, DIR_WEST, 1);
        sMazeAddAdjacentRoom(ptDrlgLevel, ptFirst, DIR_EAST, 1);
        nPreset = 288;
    } else {
        sMazeAddAdjacentRoom(ptDrlgLevel, ptFirst, DIR_NORTH, 1);
        sMazeAddAdjacentRoom(ptDrlgLevel, ptFirst, DIR_SOUTH, 1);
        nPreset = 289;
    }
    // Set after the arms, because adding a neighbour recomputes and unlocks the first chamber. The
    // lock then keeps growth from opening more doors in it.
    sMazeSetRoomPreset(ptFirst, nPreset, -1, 0);
}

void sMazeTombStart(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptFirst) {
    int32_t d = sDrawDirection(ptDrlgLevel);
    // Three sides in a row are filled from a random start, and d ends on the fourth. Starting at 0
    // fills west, north and east and leaves d at 3, south, for which the table gives 445.
    for (int32_t ii = 0; ii < 3; ++ii) {
        sMazeAddAdjacentRoom(ptDrlgLevel, ptFirst, d, 1);
        d = (d + 1) & 3;
    }
    static const int32_t anWarpRooms[4] = {447, 444, 446, 445};
    sMazeSetRoomPreset(ptFirst, anWarpRooms[d], -1, 0);
}

void sPlaceTombStuff(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DRLG_ROOM_STRUCT* ptWarp = ptDrlgLevel->ptRoomFirst;
    // Ids up to 428 are the ordinary chambers, 413 plus masks 0 to 15. The search has to run
    // before the swap of alternates, whose ids also lie above 428.
    while (ptWarp && sData(ptWarp)->nPresetId <= 428) {
        ptWarp = ptWarp->ptNext;
    }
    int32_t d = -1;
    // Turns the warp room back into a record index. Preset 445 has its free side to the south and
    // gives 1, a special placed to the west; in the four cases the first special goes one side
    // clockwise from the free side.
    switch (ptWarp ? sData(ptWarp)->nPresetId : 0) {
        case 444: d = 3; break;
        case 445: d = 1; break;
        case 446: d = 0; break;
        case 447: d = 2; break;
        default: TOVIK_FATAL_ERROR(sgszTombWarp);
    }
    const int32_t eLevelId = ptDrlgLevel->eLevelId;
    const DRLG_STRUCT* ptDrlg = ptDrlgLevel->ptDrlg;
    const int32_t bLarge = eLevelId == ptDrlg->eLargeMazeLevel;
    // The calls share d, so each special that a level receives starts from the side after the
    // previous one. Reordering these lines changes where they go.
    if (eLevelId >= 55 && eLevelId <= 58) sSpecials(ptDrlgLevel, &d, "17a");
    if (eLevelId == 57) sSpecials(ptDrlgLevel, &d, "17b");
    if (eLevelId == 59 || eLevelId == 61) sSpecials(ptDrlgLevel, &d, "17c");
    if (eLevelId >= 66 && eLevelId <= 72 && !bLarge) sSpecials(ptDrlgLevel, &d, "17c");
    if (eLevelId == 59) sSpecials(ptDrlgLevel, &d, "17d");
    if (eLevelId == 60) sSpecials(ptDrlgLevel, &d, "17e");
    if (eLevelId == 59 || eLevelId == 61) sSpecials(ptDrlgLevel, &d, "17f");
    if (bLarge) sSpecials(ptDrlgLevel, &d, "17g");
    if (eLevelId == ptDrlg->eDoubleMazeLevel) sSpecials(ptDrlgLevel, &d, "17h");
}

/* A chain step without merging whose parent is recomputed: the chamber
 * gets its preset, locked. */
DRLG_ROOM_STRUCT* sChainAddLocked(DRLG_LEVEL_STRUCT* ptDrlgLevel, CHAIN* ptChain, DRLG_ROOM_STRUCT* ptParent,
                                  int32_t nDirection, int32_t nPreset, int32_t nFileIndex, int32_t bRecomputeParent) {
    if (!sChainGoesOn(ptChain, ptParent)) {
        return nullptr;
    }
    DRLG_ROOM_STRUCT* ptChamber = sMazeAddRoom(ptDrlgLevel, ptParent, nDirection, 0);
    if (ptChamber) {
        // Pass 0 when the parent has a fixed preset, since recomputing would replace it and remove
        // its lock.
        if (bRecomputeParent) {
            sSetChamberPreset(ptParent, 1);
        }
        sMazeSetRoomPreset(ptChamber, nPreset, nFileIndex, 0);
    }
    return ptChamber;
}

void sMazeSewerStep(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    // Gives 1 or 3, north or south. Both this and d are drawn for each level that comes here, even
    // though a is used on level 47 alone.
    const int32_t a = 2 * static_cast<int32_t>(RandomNext(&ptDrlgLevel->tSeed) & 1u) + 1;
    int32_t d = sDrawDirection(ptDrlgLevel);
    switch (ptDrlgLevel->eLevelId) {
        case 47: {
            if (DRLG_ROOM_STRUCT* ptP = sExtreme(ptDrlgLevel, SMALLEST_Y, DIR_NORTH)) {
                CHAIN tChain{};
                DRLG_ROOM_STRUCT* pt1 = sChainAdd(ptDrlgLevel, &tChain, ptP, DIR_NORTH);
                DRLG_ROOM_STRUCT* pt2 = sChainAdd(ptDrlgLevel, &tChain, pt1, DIR_NORTH);
                sChainAddLocked(ptDrlgLevel, &tChain, pt2, DIR_WEST, 333, 0, 1);
            }
            if (DRLG_ROOM_STRUCT* ptQ = sExtreme(ptDrlgLevel, LARGEST_X, DIR_EAST)) {
                CHAIN tChain{};
                DRLG_ROOM_STRUCT* pt1 = sChainAdd(ptDrlgLevel, &tChain, ptQ, DIR_EAST);
                DRLG_ROOM_STRUCT* pt2 = sChainAdd(ptDrlgLevel, &tChain, pt1, DIR_EAST);
                // The branch bends north or south with a fixed chamber, which is locked with file
                // 0.
                DRLG_ROOM_STRUCT* pt3 = sChainAddLocked(ptDrlgLevel, &tChain, pt2, a, 336, 0, 1);
                if (sChainGoesOn(&tChain, pt3)) {
                    // One more chamber in the same direction. Its parent keeps preset 336, so just
                    // the new chamber is computed from its doors.
                    if (DRLG_ROOM_STRUCT* pt4 = sMazeAddRoom(ptDrlgLevel, pt3, a, 0)) {
                        sSetChamberPreset(pt4, 1);
                    }
                }
            }
            sSpecials(ptDrlgLevel, &d, "13b");
            break;
        }
        case 48:
            sSpecials(ptDrlgLevel, &d, "13a");
            sSpecials(ptDrlgLevel, &d, "13c");
            sSpecials(ptDrlgLevel, &d, "13b");
            break;
        case 49:
            sSpecials(ptDrlgLevel, &d, "13a");
            sSpecials(ptDrlgLevel, &d, "13d");
            break;
        case 65:
            sSpecials(ptDrlgLevel, &d, "13a");
            sSpecials(ptDrlgLevel, &d, "13e");
            break;
        default:
            break;
    }
}

void sMazeLairStep(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    int32_t d = sDrawDirection(ptDrlgLevel);
    if (ptDrlgLevel->eLevelId == 64) {
        // These two records are written out with fixed directions: 485 is 481 + 4, a door to the
        // south, hence placed north; 482 is 481 + 1, a door to the west, hence placed east.
        sReplaceOrAdd(ptDrlgLevel, MAZE_SPECIAL_STRUCT{485, 509, -1, DIR_NORTH});
        sReplaceOrAdd(ptDrlgLevel, MAZE_SPECIAL_STRUCT{482, 505, -1, DIR_EAST});
        // Replaces the drawn direction, so "18a" is tried to the south on this level.
        d = 0;
    } else {
        sSpecials(ptDrlgLevel, &d, "18b");
    }
    sSpecials(ptDrlgLevel, &d, "18a");
}

void sMazeFourArms(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptFirst) {
    // Drawn before the arms are built, so it comes ahead of the draws that their chambers take.
    const int32_t s = static_cast<int32_t>(RandomNext(&ptDrlgLevel->tSeed) & 3u);
    DRLG_ROOM_STRUCT* aptArms[4][15] = {};
    for (int32_t k = 0; k < 4; ++k) {
        DRLG_ROOM_STRUCT** a = aptArms[k];
        CHAIN tChain{};
        a[0] = sChainAdd(ptDrlgLevel, &tChain, ptFirst, k);
        a[1] = sChainAdd(ptDrlgLevel, &tChain, a[0], k);
        // Directions are given relative to k, which turns the same arm by a quarter for each pass.
        // For k = 0 this step goes south, for k = 1 west.
        a[2] = sChainAdd(ptDrlgLevel, &tChain, a[1], k + 3);
        for (int32_t ii = 3; ii <= 6; ++ii) {
            a[ii] = sChainAdd(ptDrlgLevel, &tChain, a[ii - 1], k);
        }
        a[7] = sChainAdd(ptDrlgLevel, &tChain, a[6], k + 1);
        // A dead end: the result is not kept, so slot 8 stays empty and the chain goes on from
        // slot 7. Slot 12 is left empty in the same way.
        sChainAdd(ptDrlgLevel, &tChain, a[7], k);
        a[9] = sChainAdd(ptDrlgLevel, &tChain, a[7], k + 1);
        a[10] = sChainAdd(ptDrlgLevel, &tChain, a[9], k + 2);
        a[11] = sChainAdd(ptDrlgLevel, &tChain, a[10], k + 2);
        sChainAdd(ptDrlgLevel, &tChain, a[11], k + 3);
        a[13] = sChainAdd(ptDrlgLevel, &tChain, a[11], k + 2);
        a[14] = sChainAdd(ptDrlgLevel, &tChain, a[13], k + 2);
    }
    for (int32_t k = 0; k < 4; ++k) {
        for (DRLG_ROOM_STRUCT* ptChamber : aptArms[k]) {
            if (ptChamber) {
                // Set once the arms are complete, because the chain steps recompute chambers and
                // that resets the index to -1. The four arms get four different files, shifted by
                // s: with s = 3, arm 0 shows file 3 and arm 1 file 0.
                sData(ptChamber)->nFileIndex = (k + s) & 3;
            }
        }
    }
    sData(ptFirst)->nFileIndex = 4;
}

void sMoveChambers(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nDX, int32_t nDY) {
    for (DRLG_ROOM_STRUCT* ptChamber = ptDrlgLevel->ptRoomFirst; ptChamber; ptChamber = ptChamber->ptNext) {
        ptChamber->tCoords.nTileX += nDX;
        ptChamber->tCoords.nTileY += nDY;
    }
    int32_t nMinX, nMinY, nMaxX, nMaxY;
    // The level's own rectangle is derived from the moved chambers, so the two stay in step.
    DrlgGetLevelBounds(ptDrlgLevel, &nMinX, &nMinY, &nMaxX, &nMaxY);
    ptDrlgLevel->tCoords = {nMinX, nMinY, nMaxX - nMinX, nMaxY - nMinY};
}

void sMazeLevel28(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DRLG_STRUCT* ptDrlg = ptDrlgLevel->ptDrlg;
    const MAZE_DEF_STRUCT* ptDef = sMazeDef(ptDrlgLevel);
    DRLG_LEVEL_STRUCT* ptBefore = DrlgGetLevel(ptDrlg, LEVEL_BEFORE_28);
    // pTypeData has a different type for each kind of level, so it may be read as a preset level
    // only after this test.
    const auto* ptPresetLevel = ptBefore->eDrlgType == DRLG_TYPE_PRESET
                                    ? static_cast<const DRLG_PRESET_LEVEL_STRUCT*>(ptBefore->pTypeData)
                                    : nullptr;
    const int32_t v = ptPresetLevel ? ptPresetLevel->nFileIndex : -1;
    // Level 27 must have chosen its file before this level is generated, because the file decides
    // on which side the two meet. It also indexes the two tables below.
    if (v < 0 || v >= LEVEL_27_FILES) {
        char szText[96];
        TovikFormat(szText, sizeof(szText), "level %d shows file %d, not one of 0 to 2", LEVEL_BEFORE_28, v);
        TOVIK_FATAL_ERROR(szText);
    }
    static const EXTREME aeStart[LEVEL_27_FILES] = {LARGEST_X, LARGEST_Y, SMALLEST_X};
    static const int32_t anDirections[LEVEL_27_FILES] = {DIR_EAST, DIR_SOUTH, DIR_WEST};
    const int32_t nDirection = anDirections[v];
    DRLG_ROOM_STRUCT* ptStart = sExtreme(ptDrlgLevel, aeStart[v], nDirection);
    DRLG_ROOM_STRUCT* ptEntry = ptStart ? sMazeAddRoom(ptDrlgLevel, ptStart, nDirection, 0) : nullptr;
    /* The search has warned already when it found nothing. */
    if (!ptStart || !TOVIK_WARN_TEXT(ptEntry, sgszChainSkipped)) {
        // Without an entry there is nothing to line up with level 27, so the ordinary shift is
        // used and the two specials are left out.
        DrlgShiftLevelRooms(ptDrlgLevel);
        return;
    }
    // The file index of level 27 is passed on, so the entry chamber shows the matching file; the
    // lock keeps both values.
    sMazeSetRoomPreset(ptEntry, BASE_BARRACKS, v, 0);
    sSetChamberPreset(ptStart, 1);
    // Puts level 27 into the entry's adjacency list on the side where the entry leads out.
    DrlgAddAdjacencySorted(&ptEntry->ptAdjacentFirst, ptDrlg->hMemPool, ptBefore, &ptBefore->tCoords, nDirection, 0);
    const DRLG_COORD_STRUCT& t27 = ptBefore->tCoords;
    const DRLG_COORD_STRUCT& tE = ptEntry->tCoords;
    int32_t nDX, nDY;
    switch (v) {
        case 0:
            // The entry's right edge meets the left edge of level 27. With level 27 at x 100 and
            // an entry at x 40 that is 14 wide, the shift is 100 - 54 = 46, and the entry then
            // spans 86 to 100. The other cases do the same for the top and right edges.
            nDX = t27.nTileX - (tE.nTileX + ptDef->nSizeX);
            nDY = t27.nTileY + t27.nSizeTileY / 2 - tE.nTileY;
            break;
        case 1:
            nDX = t27.nTileX + t27.nSizeTileX / 2 - tE.nTileX - 6;
            nDY = t27.nTileY - (tE.nTileY + ptDef->nSizeY);
            break;
        default:
            nDX = t27.nTileX + t27.nSizeTileX - tE.nTileX;
            nDY = t27.nTileY + t27.nSizeTileY / 2 - tE.nTileY + 1;
            break;
    }
    // Here v serves as the first record index. The draw below decides which of the two specials
    // has first choice of place.
    int32_t d = v;
    if (RandomNext(&ptDrlgLevel->tSeed) & 1u) {
        sSpecials(ptDrlgLevel, &d, "28a");
        sSpecials(ptDrlgLevel, &d, "28b");
    } else {
        sSpecials(ptDrlgLevel, &d, "28b");
        sSpecials(ptDrlgLevel, &d, "28a");
    }
    // Moved last, so the specials added after the shift was worked out move along with the rest.
    sMoveChambers(ptDrlgLevel, nDX, nDY);
}

void sMazeLevel107(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DRLG_STRUCT* ptDrlg = ptDrlgLevel->ptDrlg;
    if (DRLG_ROOM_STRUCT* ptA = sExtreme(ptDrlgLevel, LARGEST_Y, DIR_SOUTH)) {
        CHAIN tChain{};
        sChainAddLocked(ptDrlgLevel, &tChain, ptA, DIR_SOUTH, 852, -1, 1);
    }
    DRLG_ROOM_STRUCT* ptTop = nullptr;
    if (DRLG_ROOM_STRUCT* ptB = sExtreme(ptDrlgLevel, SMALLEST_Y, DIR_NORTH)) {
        CHAIN tChain{};
        DRLG_ROOM_STRUCT* pt1 = sChainAddLocked(ptDrlgLevel, &tChain, ptB, DIR_NORTH, 855, -1, 1);
        // The parents from here on hold the fixed presets 855 and 856, so they are not recomputed.
        DRLG_ROOM_STRUCT* pt2 = sChainAddLocked(ptDrlgLevel, &tChain, pt1, DIR_NORTH, 856, -1, 0);
        ptTop = sChainAddLocked(ptDrlgLevel, &tChain, pt2, DIR_NORTH, 856, -1, 0);
    }
    DRLG_LEVEL_STRUCT* ptAfter = DrlgGetLevel(ptDrlg, LEVEL_AFTER_107);
    int32_t nDX = 0, nDY = 0;
    if (ptTop) {
        DrlgAddAdjacencySorted(&ptTop->ptAdjacentFirst, ptDrlg->hMemPool, ptAfter, &ptAfter->tCoords, DIR_NORTH, 0);
        const DRLG_COORD_STRUCT& t108 = ptAfter->tCoords;
        // After the move the top chamber begins two chamber widths to the right of level 108's
        // left edge and directly under its bottom edge. With a width of 40 and level 108 at x
        // 1000, it lands at x 1080.
        nDX = 2 * ptTop->tCoords.nSizeTileX - ptTop->tCoords.nTileX + t108.nTileX;
        nDY = t108.nSizeTileY - ptTop->tCoords.nTileY + t108.nTileY;
    }
    // 837 is 836 + 1, a door to the west, so its replacement is placed east; 838 is the mirror
    // case. One draw picks which is used.
    static const MAZE_SPECIAL_STRUCT atChoice[2] = {{837, 853, -1, DIR_EAST}, {838, 854, -1, DIR_WEST}};
    sReplaceOrAdd(ptDrlgLevel, atChoice[RandomNext(&ptDrlgLevel->tSeed) & 1u]);

    /* The blank fill around every chamber of the snapshot but the top. */
    int32_t nSnapshot = 0;
    // The chambers are copied to an array because the loop below adds to the list, and the new
    // blanks must not get blanks of their own.
    for (DRLG_ROOM_STRUCT* ptChamber = ptDrlgLevel->ptRoomFirst; ptChamber; ptChamber = ptChamber->ptNext) {
        ++nSnapshot;
    }
    auto** pptSnapshot = static_cast<DRLG_ROOM_STRUCT**>(TovikPoolAlloc(
        ptDrlg->hMemPool, sizeof(DRLG_ROOM_STRUCT*) * static_cast<size_t>(nSnapshot), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(pptSnapshot);
    int32_t nIndex = 0;
    for (DRLG_ROOM_STRUCT* ptChamber = ptDrlgLevel->ptRoomFirst; ptChamber; ptChamber = ptChamber->ptNext) {
        pptSnapshot[nIndex++] = ptChamber;
    }
    for (int32_t ii = 0; ii < nSnapshot; ++ii) {
        if (pptSnapshot[ii] == ptTop) {
            continue;
        }
        for (int32_t nDirection = 0; nDirection < NUM_DIRECTIONS; ++nDirection) {
            // Places already taken give null and are passed over. The blanks are linked, but the
            // neighbours are not recomputed, so no doors open towards them. The corner directions
            // are needed to close the diagonal gaps.
            if (DRLG_ROOM_STRUCT* ptBlank = sMazeAddRoom(ptDrlgLevel, pptSnapshot[ii], nDirection, 0)) {
                sMazeSetRoomPreset(ptBlank, BASE_LAVA, -1, 0);
            }
        }
    }
    TovikPoolFree(ptDrlg->hMemPool, pptSnapshot, sgszSourceFile, __LINE__, 0);
    if (ptTop) {
        sMoveChambers(ptDrlgLevel, nDX, nDY);
    } else {
        DrlgShiftLevelRooms(ptDrlgLevel);
    }
}

void sMazeLayout(DRLG_LEVEL_STRUCT* ptDrlgLevel, DRLG_ROOM_STRUCT* ptFirst) {
    const int32_t eLevelId = ptDrlgLevel->eLevelId;
    int32_t d = 0;
    switch (ptDrlgLevel->eLevelType) {
        case 3:
            sMazeGrowRooms(ptDrlgLevel);
            // Drawn after growing; the specials then take turns from this side, as sSpecials moves
            // d on after each.
            d = sDrawDirection(ptDrlgLevel);
            sSpecials(ptDrlgLevel, &d, "3a");
            sSpecials(ptDrlgLevel, &d, eLevelId == 8 ? "3b" : "3c");
            if (eLevelId == 9) sSpecials(ptDrlgLevel, &d, "3d");
            if (eLevelId == 10) sSpecials(ptDrlgLevel, &d, "3e");
            break;
        case 4:
            sMazeGrowRooms(ptDrlgLevel);
            d = sDrawDirection(ptDrlgLevel);
            sSpecials(ptDrlgLevel, &d, "4a");
            if (eLevelId == 18) sSpecials(ptDrlgLevel, &d, "4b");
            if (eLevelId == 19) sSpecials(ptDrlgLevel, &d, "4c");
            if (eLevelId >= 21 && eLevelId <= 24) sSpecials(ptDrlgLevel, &d, "4d");
            break;
        case 7:
            sMazeBuildRing(ptDrlgLevel, 2);
            sMazeGrowRooms(ptDrlgLevel);
            break;
        case 8:
            // The ring comes first, while the places around the first chamber are still free.
            // Growth then adds to it until the target count is reached.
            sMazeBuildRing(ptDrlgLevel, 2);
            sMazeGrowRooms(ptDrlgLevel);
            d = sDrawDirection(ptDrlgLevel);
            sSpecials(ptDrlgLevel, &d, "8a");
            if (eLevelId == 29) sSpecials(ptDrlgLevel, &d, "8b");
            if (eLevelId == 30) sSpecials(ptDrlgLevel, &d, "8c");
            sSpecials(ptDrlgLevel, &d, eLevelId == 31 ? "8d" : "8e");
            break;
        case 10:
            sMazeHub(ptDrlgLevel, ptFirst);
            sMazeGrowRooms(ptDrlgLevel);
            d = sDrawDirection(ptDrlgLevel);
            sSpecials(ptDrlgLevel, &d, "10a");
            if (eLevelId == 35) sSpecials(ptDrlgLevel, &d, "10b");
            break;
        case 13:
            sMazeBuildRing(ptDrlgLevel, 2);
            sMazeGrowRooms(ptDrlgLevel);
            sMazeSewerStep(ptDrlgLevel);
            break;
        case 14:
        case 15:
        case 23:
            // The ring is the whole level here, four chambers with two doors each, which are the
            // masks that sCornerPreset knows. Growing would give masks without a preset.
            sMazeBuildRing(ptDrlgLevel, 2);
            break;
        case 17:
            if (eLevelId == LEVEL_TOMB_SINGLE) {
                // The level stays a single chamber: no growth, no warp room and no specials.
                sMazeSetRoomPreset(ptFirst, 480, -1, 0);
                break;
            }
            sMazeTombStart(ptDrlgLevel, ptFirst);
            sMazeGrowRooms(ptDrlgLevel);
            sPlaceTombStuff(ptDrlgLevel);
            break;
        case 18:
            sMazeBuildRing(ptDrlgLevel, 2);
            sMazeGrowRooms(ptDrlgLevel);
            sMazeLairStep(ptDrlgLevel);
            break;
        case 19:
            sMazeFourArms(ptDrlgLevel, ptFirst);
            d = sDrawDirection(ptDrlgLevel);
            sSpecials(ptDrlgLevel, &d, "19a");
            break;
        case 22:
            sMazeBuildRing(ptDrlgLevel, 2);
            sMazeGrowRooms(ptDrlgLevel);
            d = sDrawDirection(ptDrlgLevel);
            sSpecials(ptDrlgLevel, &d, "22a");
            if (eLevelId == 101) {
                sSpecials(ptDrlgLevel, &d, "22b");
                sSpecials(ptDrlgLevel, &d, "22c");
            } else if (eLevelId == 100) {
                sSpecials(ptDrlgLevel, &d, "22c");
            }
            break;
        case 24:
            sMazeBuildRing(ptDrlgLevel, 2);
            sMazeGrowRooms(ptDrlgLevel);
            d = sDrawDirection(ptDrlgLevel);
            sSpecials(ptDrlgLevel, &d, "24a");
            sSpecials(ptDrlgLevel, &d, "24b");
            break;
        case 25:
            if (eLevelId == LEVEL_SEWER_RING) {
                // The corners of the ring have doors on two neighbouring sides: 709 is 704 + 5,
                // and 710, 713 and 714 are masks 6, 9 and 10. They are replaced before growth,
                // which could otherwise add doors to them.
                sMazeBuildRing(ptDrlgLevel, 5);
                static const int32_t anCorners[4][2] = {{709, 735}, {710, 736}, {713, 737}, {714, 738}};
                for (const auto& anPair : anCorners) {
                    TOVIK_WARN_TEXT(sMazeReplacePreset(ptDrlgLevel, anPair[0], anPair[1], -1, 0), "ptRoom");
                }
            } else {
                sMazeBuildRing(ptDrlgLevel, 2);
            }
            sMazeGrowRooms(ptDrlgLevel);
            d = sDrawDirection(ptDrlgLevel);
            sSpecials(ptDrlgLevel, &d, "25a");
            sSpecials(ptDrlgLevel, &d, "25b");
            break;
        case 28:
            // The rest of this layout follows in sMazeLevel107.
            sMazeGrowRooms(ptDrlgLevel);
            break;
        default:
            TOVIK_FATAL_ERROR(sgszVoodooGenerate);
    }
}

/* ---- Alternates and finalization --------------------------------------------------- */

/* The style base of the level types whose chambers have alternates. */
int32_t sSwapBase(int32_t eLevelType) {
    // Types 18, 19 and 28 have a style base but are left out here, so their chambers are not
    // swapped.
    switch (eLevelType) {
        case 3:
        case 4:
        case 7:
        case 8:
        case 10:
        case 13:
        case 17:
        case 22:
        case 24:
        case 25:
            return sStyleBase(eLevelType);
        default:
            return 0;
    }
}

void sMazeSwapChamberVariants(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    const int32_t nBase = sSwapBase(ptDrlgLevel->eLevelType);
    // Leaves before the first draw, so a level without alternates keeps its seed as it was.
    if (nBase == 0 || ptDrlgLevel->eLevelId == LEVEL_JAIL_NO_SWAP) {
        return;
    }
    SEED_STRUCT* ptSeed = &ptDrlgLevel->tSeed;
    int32_t nStart = static_cast<int32_t>(RandomNumber(ptSeed, NUM_SWAP_MASKS));
    const int32_t n = ptDrlgLevel->nRooms;
    // At least two chambers: a level of 4 gives 4 / 5 + 1 = 1 and is raised to 2, one of 12 gives
    // 3. The limit of 2 * n tries ends the loop when too few chambers match.
    int32_t nCount = n / 5 + 1 > 2 ? n / 5 + 1 : 2;
    int32_t nTries = 2 * n;
    int32_t anMasks[NUM_SWAP_MASKS];
    for (int32_t ii = 0; ii < NUM_SWAP_MASKS; ++ii) {
        anMasks[ii] = ii;
    }
    // Swapping pairs keeps the array a permutation of 0 to 14, so fifteen tries in a row cover the
    // masks once each.
    for (int32_t ii = 0; ii < NUM_SWAP_MASKS; ++ii) {
        const int32_t i = static_cast<int32_t>(RandomNumber(ptSeed, NUM_SWAP_MASKS));
        const int32_t j = static_cast<int32_t>(RandomNumber(ptSeed, NUM_SWAP_MASKS));
        const int32_t nSwap = anMasks[i];
        anMasks[i] = anMasks[j];
        anMasks[j] = nSwap;
    }
    while (nCount > 0 && nTries > 0) {
        const int32_t m = anMasks[nStart];
        // A swapped chamber is locked and cannot be counted twice. Fixed chambers are locked
        // already and keep their presets.
        if (sMazeReplacePreset(ptDrlgLevel, nBase + m, nBase + m + ALTERNATE_OFFSET, -1, 0)) {
            --nCount;
        }
        --nTries;
        nStart = (nStart + 1) % NUM_SWAP_MASKS;
    }
}

/* The style base of the level types whose ordinary chambers rotate their
 * files. */
int32_t sRotationBase(int32_t eLevelType) {
    switch (eLevelType) {
        case 3:
        case 4:
        case 7:
        case 8:
        case 10:
        case 13:
        case 17:
        case 18:
        case 22:
        case 24:
        case 25:
        case 28:
            return sStyleBase(eLevelType);
        default:
            return 0;
    }
}

int32_t sRotateFile(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nPreset) {
    // One entry per preset and level, found or made on first use, so chambers with the same preset
    // share one running index.
    DRLG_FILE_ROTATION_STRUCT* ptEntry = ptDrlgLevel->ptFileRotations;
    while (ptEntry && ptEntry->nPresetId != nPreset) {
        ptEntry = ptEntry->ptNext;
    }
    if (!ptEntry) {
        const PRESET_DEF_STRUCT* ptDef = DataTablesGetPresetDef(nPreset);
        TOVIK_ASSERT(ptDef);
        // Kept between 0 and PRESET_FILE_SLOTS, whatever the table holds.
        int32_t nFiles = ptDef->nFiles < 0 ? 0 : ptDef->nFiles;
        nFiles = nFiles < PRESET_FILE_SLOTS ? nFiles : PRESET_FILE_SLOTS;
        ptEntry = static_cast<DRLG_FILE_ROTATION_STRUCT*>(TovikPoolAlloc(
            ptDrlgLevel->ptDrlg->hMemPool, sizeof(DRLG_FILE_ROTATION_STRUCT), sgszSourceFile, __LINE__, 0));
        TOVIK_ASSERT(ptEntry);
        ptEntry->nPresetId = nPreset;
        ptEntry->nFiles = nFiles;
        // The start is random, but it is advanced before its first use: with 3 files and a start
        // of 2, the chambers get files 0, 1, 2, 0 and so on.
        ptEntry->nIndex = nFiles != 0 ? static_cast<int32_t>(RandomNumber(&ptDrlgLevel->tSeed, nFiles)) : 0;
        ptEntry->ptNext = ptDrlgLevel->ptFileRotations;
        ptDrlgLevel->ptFileRotations = ptEntry;
    }
    /* A preset without files stays at index 0. */
    ptEntry->nIndex = ptEntry->nFiles != 0 ? (ptEntry->nIndex + 1) % ptEntry->nFiles : 0;
    return ptEntry->nIndex;
}

void sMazeFinalizeRooms(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    const int32_t nBase = sRotationBase(ptDrlgLevel->eLevelType);
    for (DRLG_ROOM_STRUCT* ptChamber = ptDrlgLevel->ptRoomFirst; ptChamber;) {
        // Noted first, because the chamber is freed at the end of the round.
        DRLG_ROOM_STRUCT* ptNext = ptChamber->ptNext;
        const DRLG_PRESET_ROOM_STRUCT* ptData = sData(ptChamber);
        DRLG_PRESET_REGION_STRUCT* ptRegion =
            DrlgPresetAllocRegion(ptDrlgLevel, ptData->nPresetId, &ptChamber->tCoords, &ptDrlgLevel->tSeed);
        // A file chosen during the layout wins over the rotation. When neither applies, the region
        // keeps the file index it was allocated with.
        if (ptData->nFileIndex != -1) {
            ptRegion->nFileIndex = ptData->nFileIndex;
        } else if (nBase != 0 && ptData->nPresetId > nBase && ptData->nPresetId < nBase + CHAMBERS_PER_STYLE) {
            // Covers base + 1 to base + 15, for base 52 the ids 53 to 67. Alternates, specials and
            // the blank chambers with the bare base id do not rotate.
            ptRegion->nFileIndex = sRotateFile(ptDrlgLevel, ptData->nPresetId);
        }
        // Both sides have to be within the limit, so a long narrow chamber is still split.
        const int32_t bSingle = ptChamber->tCoords.nSizeTileX <= SINGLE_ROOM_MAX &&
                                ptChamber->tCoords.nSizeTileY <= SINGLE_ROOM_MAX;
        DRLG_ROOM_STRUCT* ptLast = DrlgPresetSplitRegion(ptDrlgLevel, ptRegion, 0, bSingle);
        // Neighbours are handed over to the last room of the split. This must happen before the
        // chamber is freed, as its adjacency list is the source.
        for (DRLG_ADJACENT_STRUCT* ptNode = ptChamber->ptAdjacentFirst; ptLast && ptNode; ptNode = ptNode->ptNext) {
            if (ptNode->eKind == DRLG_ADJACENT_KIND_ROOM) {
                DrlgRoomLinkAdjacent(ptLast, ptNode->uOther.ptRoom, ptNode->nSide);
            }
        }
        DrlgRoomFree(ptChamber);
        ptChamber = ptNext;
    }
}

// Filled by position, so the order must follow the members of MAZE_STEPS_STRUCT; two entries with
// the same signature would change places without a compile error.
constexpr MAZE_STEPS_STRUCT sgtSteps = {
    sMazeAllocChamber,     sMazePlaceRoom,    sMazeMergeRoom,        sMazeAddRoom,
    sMazeAddAdjacentRoom,  sMazeGrowRooms,    sMazeBuildRing,        sSetChamberPreset,
    sMazeDoorMask,         sMazeCanExtend,    sMazePlaceSpecialRoom, sPlaceTombStuff,
    sMazeSewerStep,        sMazeLevel28,      sMazeLevel107,         sMazeSwapChamberVariants,
    sMazeFinalizeRooms,    sGetSpecialTable,
};

}  // namespace

extern "C" {

void MazeLevelInit(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    TOVIK_ASSERT(ptDrlgLevel);
    // Must come before MazeLevelGenerate, which asserts that a definition is present.
    ptDrlgLevel->pTypeData = DataTablesGetMazeDef(ptDrlgLevel->eLevelId);
    DrlgSetLevelCoords(ptDrlgLevel->ptDrlg, ptDrlgLevel);
}

void MazeLevelGenerate(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    TOVIK_ASSERT(ptDrlgLevel);
    const MAZE_DEF_STRUCT* ptDef = sMazeDef(ptDrlgLevel);
    TOVIK_ASSERT(ptDef);
    DRLG_ROOM_STRUCT* ptFirst = sMazeAllocChamber(ptDrlgLevel);
    const DRLG_COORD_STRUCT& tLevel = ptDrlgLevel->tCoords;
    // Centres the first chamber: a level 200 wide and a chamber 24 wide give an offset of 88.
    // Later chambers are placed relative to this one.
    ptFirst->tCoords.nTileX = tLevel.nTileX + (tLevel.nSizeTileX - ptDef->nSizeX) / 2;
    ptFirst->tCoords.nTileY = tLevel.nTileY + (tLevel.nSizeTileY - ptDef->nSizeY) / 2;
    DrlgRoomAddToLevel(ptDrlgLevel, ptFirst);

    sMazeLayout(ptDrlgLevel, ptFirst);
    if (ptDrlgLevel->eLevelId == LEVEL_ENTRY_FROM_27) {
        sMazeLevel28(ptDrlgLevel);
    } else if (ptDrlgLevel->eLevelId == LEVEL_LAVA) {
        sMazeLevel107(ptDrlgLevel);
    } else {
        DrlgShiftLevelRooms(ptDrlgLevel);
    }
    // Comes after the layout and its specials, because those look for the ordinary ids that the
    // swap changes. Finalizing comes last, since it frees the chambers that the earlier steps work
    // on.
    sMazeSwapChamberVariants(ptDrlgLevel);
    sMazeFinalizeRooms(ptDrlgLevel);
}

void MazeLevelFree(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t bKeep) {
    TOVIK_ASSERT(ptDrlgLevel);
    if (!bKeep) {
        // Just the pointer is dropped: the definition came from the data tables and is not freed
        // here. With bKeep set it stays, and the level can be generated again without
        // MazeLevelInit.
        ptDrlgLevel->pTypeData = nullptr;
    }
}

const MAZE_STEPS_STRUCT* MazeGetStepsForTesting(void) {
    return &sgtSteps;
}

}  // extern "C"
