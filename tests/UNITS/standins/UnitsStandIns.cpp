#include "UnitsStandIns.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Tovik.h"
#include "UNITS/UnitsInternal.h"

namespace unitstest {

std::vector<std::pair<int32_t, int32_t>>& CollisionLookups() {
    static std::vector<std::pair<int32_t, int32_t>> s_vLookups;
    return s_vLookups;
}

std::vector<STATE_CALL>& StateCalls() {
    static std::vector<STATE_CALL> s_vCalls;
    return s_vCalls;
}

}  // namespace unitstest

namespace {

[[noreturn]] void sTrap(const char* szName) {
    std::fprintf(stderr, "%s is not built yet; this test must not reach it\n", szName);
    std::abort();
}

/* The word of a cell, looked up from hRoom as the collision module does:
 * the room itself, else its adjacency array; null outside them. */
uint16_t* sCell(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    ROOM_STRUCT* hHolder = UnitsFindRoomGame(hRoom, nX, nY);
    if (!hHolder || !hHolder->ptCol) {
        return nullptr;
    }
    COLLISION_MAP_STRUCT* ptCol = hHolder->ptCol;
    return &ptCol->pwCells[ptCol->pnRowOffsets[nY - ptCol->tCoords.nGameY] + nX - ptCol->tCoords.nGameX];
}

template <typename OP>
void sForBox(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint32_t nSizeX, uint32_t nSizeY, OP tOp) {
    int32_t nLeft = nX - static_cast<int32_t>(nSizeX >> 1);
    int32_t nTop = nY - static_cast<int32_t>(nSizeY >> 1);
    for (int32_t y = nTop; y < nTop + static_cast<int32_t>(nSizeY); ++y) {
        for (int32_t x = nLeft; x < nLeft + static_cast<int32_t>(nSizeX); ++x) {
            if (uint16_t* pwCell = sCell(hRoom, x, y)) {
                tOp(*pwCell);
            }
        }
    }
}

}  // namespace

extern "C" {

/* ---- Collision maps and coordinates ------------------------------------------------ */

void CollisionAlloc(HMEMPOOL hMemPool, ROOM_STRUCT* hRoomCenter) {
    const ROOM_COORDS_STRUCT& tCoords = hRoomCenter->tCoords;
    size_t nCells = static_cast<size_t>(tCoords.nSizeGameX) * tCoords.nSizeGameY;
    size_t nCellBytes = (nCells * sizeof(uint16_t) + 3) & ~static_cast<size_t>(3);
    size_t nSize = sizeof(COLLISION_MAP_STRUCT) + nCellBytes + tCoords.nSizeGameY * sizeof(int32_t);
    uint8_t* pbBlock = static_cast<uint8_t*>(TovikPoolAlloc(hMemPool, nSize, __FILE__, __LINE__, 0));
    COLLISION_MAP_STRUCT* ptCol = reinterpret_cast<COLLISION_MAP_STRUCT*>(pbBlock);
    ptCol->pwCells = reinterpret_cast<uint16_t*>(pbBlock + sizeof(COLLISION_MAP_STRUCT));
    ptCol->pnRowOffsets = reinterpret_cast<int32_t*>(pbBlock + sizeof(COLLISION_MAP_STRUCT) + nCellBytes);
    ptCol->tCoords = tCoords;
    std::memset(ptCol->pwCells, 0, nCells * sizeof(uint16_t));
    for (int32_t ii = 0; ii < tCoords.nSizeGameY; ++ii) {
        ptCol->pnRowOffsets[ii] = ii * tCoords.nSizeGameX;
    }
    hRoomCenter->ptCol = ptCol;
}

void CollisionFree(HMEMPOOL hMemPool, ROOM_STRUCT* hRoom) {
    if (hRoom->ptCol) {
        TovikPoolFree(hMemPool, hRoom->ptCol, __FILE__, __LINE__, 0);
        hRoom->ptCol = nullptr;
    }
}

uint16_t CollisionGetMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask) {
    if (!hRoom) {
        sTrap("CollisionGetMask with no room");
    }
    unitstest::CollisionLookups().emplace_back(nX, nY);
    uint16_t* pwCell = sCell(hRoom, nX, nY);
    return pwCell ? static_cast<uint16_t>(*pwCell & wMask) : COLLIDE_OUTSIDE;
}

void CollisionSetMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask) {
    if (uint16_t* pwCell = sCell(hRoom, nX, nY)) {
        *pwCell |= wMask;
    }
}

void CollisionSetBoxMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint32_t nSizeX, uint32_t nSizeY,
                         uint16_t wMask) {
    sForBox(hRoom, nX, nY, nSizeX, nSizeY, [wMask](uint16_t& wCell) { wCell |= wMask; });
}

void CollisionClearBoxMask(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint32_t nSizeX, uint32_t nSizeY,
                           uint16_t wMask) {
    sForBox(hRoom, nX, nY, nSizeX, nSizeY, [wMask](uint16_t& wCell) { wCell &= static_cast<uint16_t>(~wMask); });
}

void DungeonConvertGameToScreen(int32_t* pnX, int32_t* pnY) {
    int32_t nX = *pnX;
    int32_t nY = *pnY;
    *pnX = 16 * (nX - nY);
    *pnY = 8 * (nX + nY);
}

/* ---- Traps ------------------------------------------------------------------------- */

int32_t PathGetX(PATH_STRUCT*) { sTrap("PathGetX"); }
int32_t PathGetY(PATH_STRUCT*) { sTrap("PathGetY"); }
uint32_t PathGetFixedX(PATH_STRUCT*) { sTrap("PathGetFixedX"); }
uint32_t PathGetFixedY(PATH_STRUCT*) { sTrap("PathGetFixedY"); }
int32_t PathGetScreenX(PATH_STRUCT*) { sTrap("PathGetScreenX"); }
int32_t PathGetScreenY(PATH_STRUCT*) { sTrap("PathGetScreenY"); }
ROOM_STRUCT* PathGetRoom(PATH_STRUCT*) { sTrap("PathGetRoom"); }
void PathSetRoom(PATH_STRUCT*, ROOM_STRUCT*) { sTrap("PathSetRoom"); }
uint32_t PathTestRoomChanged(PATH_STRUCT*) { sTrap("PathTestRoomChanged"); }
void PathSetRoomChanged(PATH_STRUCT*, uint32_t) { sTrap("PathSetRoomChanged"); }
uint8_t PathGetDirection(PATH_STRUCT*) { sTrap("PathGetDirection"); }
uint8_t PathGetTargetDirection(PATH_STRUCT*) { sTrap("PathGetTargetDirection"); }
int32_t PathGetTargetX(PATH_STRUCT*) { sTrap("PathGetTargetX"); }
int32_t PathGetTargetY(PATH_STRUCT*) { sTrap("PathGetTargetY"); }
void PathFaceTile(PATH_STRUCT*, int32_t, int32_t, int32_t) { sTrap("PathFaceTile"); }
uint8_t PathGetDirectionToTile(int32_t, int32_t, int32_t, int32_t) { sTrap("PathGetDirectionToTile"); }
uint32_t PathGetCollisionType(PATH_STRUCT*) { sTrap("PathGetCollisionType"); }
void PathAddUnitFootprint(UNIT_STRUCT*) { sTrap("PathAddUnitFootprint"); }
int32_t PathRemoveUnitFootprint(UNIT_STRUCT*, int32_t) { sTrap("PathRemoveUnitFootprint"); }
void PathStepLeaveRoom(PATH_STRUCT*) { sTrap("PathStepLeaveRoom"); }

int32_t StatsGetStateListStat172(UNIT_STRUCT*) { sTrap("StatsGetStateListStat172"); }

void StatesSetState(UNIT_STRUCT* hUnit, int32_t nState, int32_t fOn) {
    unitstest::StateCalls().push_back({hUnit, nState, fOn});
}

}  // extern "C"

void UnitsGetTableSize(UNIT_STRUCT*, int32_t*, int32_t*) { sTrap("UnitsGetTableSize"); }
uint32_t UnitsGetObjectCollisionMask(UNIT_STRUCT*) { sTrap("UnitsGetObjectCollisionMask"); }
int32_t UnitsIsUndeadMonster(UNIT_STRUCT*) { sTrap("UnitsIsUndeadMonster"); }
int32_t UnitsMissileHasExplosion(UNIT_STRUCT*) { sTrap("UnitsMissileHasExplosion"); }
