/* Animated tiles: the frames of a looping tile graphic as records of the
 * room, counted before the arrays are made, built after the lists, and
 * stepped on the host's tick. */
#include "DRLG/DrlgAnim.h"

#include <stdint.h>

#include "DRLG/DrlgAlloc.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgRoomTile.h"
#include "Platform/Garvic.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\DrlgAnim";

constexpr int32_t ORIENTATION_CORNER = 3; /* a wall that brings an orientation-4 companion */
constexpr uint32_t WORD_ANY_TILE = DRLG_TILEWORD_WALL | DRLG_TILEWORD_FLOOR | DRLG_TILEWORD_SHADOW;
constexpr int32_t FRAME_UNIT = 256; /* nPos is 8.8 fixed point */
constexpr size_t WARNING_BYTES = 100;

HMEMPOOL sPool(const DRLG_ROOM_STRUCT* ptRoom) {
    return ptRoom->ptDrlgLevel->ptDrlg->hMemPool;
}

/* The candidates of a key, and whether they are frames of a loop: the
 * library flags every frame, so the first one speaks for all. */
int32_t sFindFrames(DRLG_ROOM_STRUCT* ptRoom, int32_t nOrientation, uint32_t dwWord, HGARVICTILE* phTiles) {
    return GarvicFindTiles(&ptRoom->tTileLib, nOrientation, DrlgTileWordMain(dwWord), DrlgTileWordSub(dwWord),
                           phTiles, GARVIC_MAX_CANDIDATES);
}

bool sIsAnimated(HGARVICTILE hTile) {
    return (GarvicTileGetFlags(hTile) & GARVIC_TILE_FLAG_ANIMATED) != 0;
}

/* Records that the extra frames of a loop of n take: one each, and for a
 * corner wall its companion as well. */
int32_t sExtraRecords(int32_t nOrientation, int32_t nFrames) {
    return (nFrames - 1) * (nOrientation == ORIENTATION_CORNER ? 2 : 1);
}

/* Frame k of the loop: the first candidate, in the library's order, whose
 * rarity is k; when there is none, a warning and the first candidate, so
 * that the loop keeps its length. */
HGARVICTILE sFrame(const HGARVICTILE* phTiles, int32_t nTiles, int32_t k, uint32_t dwWord) {
    for (int32_t ii = 0; ii < nTiles; ++ii) {
        if (GarvicTileGetRarity(phTiles[ii]) == k) {
            return phTiles[ii];
        }
    }
    char szWarning[WARNING_BYTES] = {};
    if (k == 0) {
        TovikFormat(szWarning, sizeof(szWarning), "Animating tiles missing Rarity 0 Tile - Style %d Seq %d",
                    DrlgTileWordMain(dwWord), DrlgTileWordSub(dwWord));
    } else {
        TovikFormat(szWarning, sizeof(szWarning), "Animating tiles missing Rarity %d Tile - Style %d Seq %d", k,
                    DrlgTileWordMain(dwWord), DrlgTileWordSub(dwWord));
    }
    TovikAssertWarn(szWarning, sgszSourceFile, __LINE__);
    return phTiles[0];
}

/* Free slots of the array that the builder's add operation for this
 * orientation takes its records from. */
int32_t sFreeSlots(const DRLG_TILES_STRUCT* ptTiles, int32_t nOrientation) {
    if (nOrientation == DRLG_ORIENTATION_FLOOR) {
        return ptTiles->ptFloors ? ptTiles->nFloorsMax - ptTiles->nFloors : 0;
    }
    if (nOrientation == DRLG_ORIENTATION_SHADOW) {
        return ptTiles->ptShadows ? ptTiles->nShadowsMax - ptTiles->nShadows : 0;
    }
    return ptTiles->ptWalls ? ptTiles->nWallsMax - ptTiles->nWalls : 0;
}

/* One more frame record at the tile of ptFrame0, hidden. A corner's
 * companion stays hidden too: the loop shows frame 0's companion. */
DRLG_TILE_STRUCT* sAddFrame(DRLG_ROOM_STRUCT* ptRoom, const DRLG_TILE_STRUCT* ptFrame0, uint32_t dwWord,
                            HGARVICTILE hTile) {
    const int32_t nX = ptRoom->tCoords.nTileX + ptFrame0->nTileX;
    const int32_t nY = ptRoom->tCoords.nTileY + ptFrame0->nTileY;
    const int32_t nOrientation = ptFrame0->nOrientation;
    DRLG_TILE_STRUCT* ptFrame = nullptr;
    if (nOrientation == DRLG_ORIENTATION_FLOOR) {
        ptFrame = DrlgRoomTileAddFloor(ptRoom, nullptr, nX, nY, dwWord, hTile);
    } else if (nOrientation == DRLG_ORIENTATION_SHADOW) {
        ptFrame = DrlgRoomTileAddShadow(ptRoom, nullptr, nX, nY, dwWord, hTile);
    } else {
        ptFrame = DrlgRoomTileAddWall(ptRoom, nullptr, nX, nY, dwWord, hTile, nOrientation);
        if (nOrientation == ORIENTATION_CORNER) {
            DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
            ptTiles->ptWalls[ptTiles->nWalls - 1].dwFlags |= DRLG_TILE_FLAG_HIDDEN;
        }
    }
    ptFrame->dwFlags |= DRLG_TILE_FLAG_HIDDEN;
    return ptFrame;
}

/* The layer grid that a record was built from: for walls and floors the
 * one its variant names (the preset rooms write the layer index there),
 * for shadows the shadow grid. Null when that grid was not passed. */
const DRLG_GRID_STRUCT* sLayerOf(const DRLG_TILE_STRUCT* ptTile, const DRLG_GRID_STRUCT* ptGrids, int32_t nGrids,
                                 bool bShadows) {
    if (bShadows) {
        return ptGrids;
    }
    const int32_t nLayer =
        static_cast<int32_t>((ptTile->dwFlags & DRLG_TILE_FLAG_VARIANT_MASK) >> DRLG_TILE_FLAG_VARIANT_SHIFT) - 1;
    return ptGrids && nLayer >= 0 && nLayer < nGrids ? &ptGrids[nLayer] : nullptr;
}

/* One pass over the records of one array that exist when it starts: every
 * record whose graphic is a frame gets its loop. */
void sDrlgAnimBuildRecords(DRLG_ROOM_STRUCT* ptRoom, int32_t nSpeed, DRLG_TILE_STRUCT* ptRecords, int32_t nRecords,
                           const DRLG_GRID_STRUCT* ptGrids, int32_t nGrids, bool bShadows) {
    if (!ptRecords) {
        return;
    }
    if (nSpeed == 0) {
        nSpeed = DRLG_ANIM_DEFAULT_SPEED;
    }
    DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    HMEMPOOL hMemPool = sPool(ptRoom);
    for (int32_t ii = 0; ii < nRecords; ++ii) {
        DRLG_TILE_STRUCT* ptTile = &ptRecords[ii];
        if (!ptTile->hTile || !sIsAnimated(ptTile->hTile)) {
            continue;
        }
        const DRLG_GRID_STRUCT* ptGrid = sLayerOf(ptTile, ptGrids, nGrids, bShadows);
        if (!ptGrid || !DrlgGridContains(ptGrid, ptTile->nTileX, ptTile->nTileY)) {
            continue;
        }
        const uint32_t dwWord = DrlgGridGetCell(ptGrid, ptTile->nTileX, ptTile->nTileY);
        HGARVICTILE ahTiles[GARVIC_MAX_CANDIDATES];
        const int32_t nFrames = sFindFrames(ptRoom, ptTile->nOrientation, dwWord, ahTiles);
        /* Without a candidate there is no loop; a loop whose frames do not
         * fit in the array the marking sized stays a still tile, since the
         * frames may not move the records. */
        if (nFrames <= 0 || sExtraRecords(ptTile->nOrientation, nFrames) > sFreeSlots(ptTiles, ptTile->nOrientation)) {
            continue;
        }
        auto* ptAnim = static_cast<DRLG_ANIM_TILE_STRUCT*>(
            DrlgAllocZeroed(hMemPool, sizeof(DRLG_ANIM_TILE_STRUCT), sgszSourceFile, __LINE__));
        ptAnim->pptFrames = static_cast<DRLG_TILE_STRUCT**>(DrlgAllocZeroed(
            hMemPool, sizeof(DRLG_TILE_STRUCT*) * static_cast<size_t>(nFrames), sgszSourceFile, __LINE__));
        ptAnim->nFrames = nFrames;
        ptAnim->nPos = 0;
        ptAnim->nSpeed = nSpeed;
        ptAnim->ptNext = ptTiles->ptAnimFirst;
        ptTiles->ptAnimFirst = ptAnim;

        ptTile->hTile = sFrame(ahTiles, nFrames, 0, dwWord);
        ptAnim->pptFrames[0] = ptTile;
        for (int32_t k = 1; k < nFrames; ++k) {
            ptAnim->pptFrames[k] = sAddFrame(ptRoom, ptTile, dwWord, sFrame(ahTiles, nFrames, k, dwWord));
        }
    }
}

void sStep(DRLG_ANIM_TILE_STRUCT* ptAnim) {
    const int32_t nLength = ptAnim->nFrames * FRAME_UNIT;
    ptAnim->pptFrames[ptAnim->nPos >> 8]->dwFlags |= DRLG_TILE_FLAG_HIDDEN;
    int32_t nPos = (ptAnim->nPos + ptAnim->nSpeed) % nLength;
    /* A speed below 0 runs the loop backwards rather than off its start. */
    if (nPos < 0) {
        nPos += nLength;
    }
    ptAnim->nPos = nPos;
    ptAnim->pptFrames[ptAnim->nPos >> 8]->dwFlags &= ~DRLG_TILE_FLAG_HIDDEN;
}

}  // namespace

extern "C" {

void DrlgAnimMarkRoom(DRLG_ROOM_STRUCT* ptRoom, DRLG_GRID_STRUCT* ptWordGrid, DRLG_GRID_STRUCT* ptOrientationGrid,
                      int32_t nOrientation, int32_t bNoExtraColumn, int32_t bNoExtraRow) {
    DRLG_TILES_STRUCT* ptTiles = DrlgRoomTileAlloc(ptRoom);
    const int32_t nWidth = ptRoom->tCoords.nSizeTileX + (bNoExtraColumn ? 0 : 1);
    const int32_t nHeight = ptRoom->tCoords.nSizeTileY + (bNoExtraRow ? 0 : 1);
    int32_t nWalls = 0, nFloors = 0, nShadows = 0;
    for (int32_t y = 0; y < nHeight; ++y) {
        for (int32_t x = 0; x < nWidth; ++x) {
            const uint32_t dwWord = DrlgGridGetCell(ptWordGrid, x, y);
            if (!(dwWord & WORD_ANY_TILE)) {
                continue;
            }
            const int32_t nCellOrientation =
                ptOrientationGrid ? static_cast<int32_t>(DrlgGridGetCell(ptOrientationGrid, x, y)) : nOrientation;
            HGARVICTILE ahTiles[GARVIC_MAX_CANDIDATES];
            const int32_t nFrames = sFindFrames(ptRoom, nCellOrientation, dwWord, ahTiles);
            if (nFrames <= 0 || !sIsAnimated(ahTiles[0])) {
                continue;
            }
            if (dwWord & DRLG_TILEWORD_FLOOR) {
                nFloors += nFrames - 1;
            } else if (dwWord & DRLG_TILEWORD_WALL) {
                nWalls += sExtraRecords(nCellOrientation, nFrames);
            } else {
                nShadows += nFrames - 1;
            }
            ptRoom->dwFlags |= DRLG_ROOM_FLAG_ANIMATED;
        }
    }
    /* As with the layers' own counts, a capacity is final once its array
     * exists. */
    if (!ptTiles->ptWalls) ptTiles->nWallsMax += nWalls;
    if (!ptTiles->ptFloors) ptTiles->nFloorsMax += nFloors;
    if (!ptTiles->ptShadows) ptTiles->nShadowsMax += nShadows;
}

void DrlgAnimInitRoom(DRLG_ROOM_STRUCT* ptRoom, int32_t nSpeed, DRLG_GRID_STRUCT* ptWallGrids, int32_t nWallGrids,
                      DRLG_GRID_STRUCT* ptFloorGrids, int32_t nFloorGrids, DRLG_GRID_STRUCT* ptShadowGrid) {
    DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    if (!ptTiles) {
        return;
    }
    /* Each pass takes the count before it starts: the frames it adds are
     * not visited. */
    sDrlgAnimBuildRecords(ptRoom, nSpeed, ptTiles->ptWalls, ptTiles->nWalls, ptWallGrids, nWallGrids, false);
    sDrlgAnimBuildRecords(ptRoom, nSpeed, ptTiles->ptFloors, ptTiles->nFloors, ptFloorGrids, nFloorGrids, false);
    sDrlgAnimBuildRecords(ptRoom, nSpeed, ptTiles->ptShadows, ptTiles->nShadows, ptShadowGrid, 1, true);
}

void DrlgAnimUpdateRoom(DRLG_ROOM_STRUCT* ptRoom) {
    for (int32_t ii = 0; ii < ptRoom->nNearRooms; ++ii) {
        DRLG_ROOM_STRUCT* ptNear = ptRoom->pptNearRooms[ii];
        if (!(ptNear->dwFlags & DRLG_ROOM_FLAG_ANIMATED) || !ptNear->ptDrlgTiles) {
            continue;
        }
        for (DRLG_ANIM_TILE_STRUCT* ptAnim = ptNear->ptDrlgTiles->ptAnimFirst; ptAnim; ptAnim = ptAnim->ptNext) {
            sStep(ptAnim);
        }
    }
}

void DrlgAnimCopyPhase(DRLG_ROOM_STRUCT* ptFrom, DRLG_ROOM_STRUCT* ptTo) {
    if (!ptTo) {
        return;
    }
    int32_t nPhase = 0;
    for (int32_t ii = 0; ptFrom && ii < ptFrom->nNearRooms; ++ii) {
        const DRLG_TILES_STRUCT* ptTiles = ptFrom->pptNearRooms[ii]->ptDrlgTiles;
        if (ptTiles && ptTiles->ptAnimFirst) {
            nPhase = ptTiles->ptAnimFirst->nPos;
            break;
        }
    }
    for (int32_t ii = 0; ii < ptTo->nNearRooms; ++ii) {
        DRLG_TILES_STRUCT* ptTiles = ptTo->pptNearRooms[ii]->ptDrlgTiles;
        if (!ptTiles) {
            continue;
        }
        for (DRLG_ANIM_TILE_STRUCT* ptAnim = ptTiles->ptAnimFirst; ptAnim; ptAnim = ptAnim->ptNext) {
            /* A phase from a longer loop is taken within this loop's length,
             * so that the next step names one of its own frames. */
            ptAnim->nPos = nPhase % (ptAnim->nFrames * FRAME_UNIT);
        }
    }
}

}  // extern "C"
