/*
 * Builds the small world the path tests run in: rooms, level links, collision marks, and units
 * with a path record or a static position, plus helpers that copy results into plain values for
 * comparison. PathWorld owns the units and hands out pointers into its own container, so they hold
 * while the world lives, and that container must not move its elements when it grows. A room has
 * to be added before the units that stand in it.
 */
#include "PATH/PathWorld.h"

#include "COLLISN/Collision.h"
#include "DATATBLS/ObjTbls.h"
#include "support/ActDriver.h"

namespace pathtest {

// The tables come first because monster path defaults and object stats are read from them when
// units are added.
PathWorld::PathWorld() {
    quorltest::EnsureDataTables();
}

PathWorld::~PathWorld() {
    // Static units and movers are released by different calls. This body runs while the pool and
    // the rooms still exist, since members are destroyed after it. A mover without a path is
    // skipped.
    for (UNIT_STRUCT& tUnit : m_tUnits) {
        if (UNIT_TYPE_IS_STATIC(tUnit.eType)) {
            UnitFreeStaticPosition(&tUnit);
        } else if (tUnit.hPath) {
            PathFree(m_tPool.Get(), Path(&tUnit));
            tUnit.hPath = nullptr;
        }
    }
}

ROOM_STRUCT* PathWorld::AddRoom(int32_t nTileX, int32_t nTileY, int32_t nSizeTileX, int32_t nSizeTileY,
                                std::initializer_list<ROOM_STRUCT*> lNeighbours) {
    quorltest::TestRoomSpec tSpec{nTileX, nTileY, nSizeTileX, nSizeTileY, {}, {}, {}};
    return m_tRooms.Add(tSpec, lNeighbours);
}

void PathWorld::SetLevel(ROOM_STRUCT* hRoom, int32_t eLevelId) {
    LEVEL_BOX& tBox = m_tLevels.emplace_back();
    tBox.tLevel.eLevelId = eLevelId;
    // The level id hangs off the room through ptDrlgRoom and then ptDrlgLevel, so both links must
    // be set. They point into the box, which therefore has to stay at its address.
    tBox.tDrlgRoom.ptDrlgLevel = &tBox.tLevel;
    tBox.tDrlgRoom.hRoom = hRoom;
    hRoom->ptDrlgRoom = &tBox.tDrlgRoom;
}

void PathWorld::Paint(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask) {
    CollisionSetMask(hRoom, nX, nY, wMask);
}

// Rows run along y and characters along x: with the rows "#." and ".D" at (10, 20), the wall lands
// on (10, 20) and the door on (11, 21). Other characters leave their square untouched, and rows
// may differ in length.
void PathWorld::PaintMap(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, const std::vector<std::string>& vRows) {
    for (size_t nRow = 0; nRow < vRows.size(); ++nRow) {
        for (size_t nCol = 0; nCol < vRows[nRow].size(); ++nCol) {
            uint16_t wMask = 0;
            switch (vRows[nRow][nCol]) {
                case '#': wMask = COLLIDE_WALK; break;
                case 'D': wMask = COLLIDE_DOOR; break;
                case 'M': wMask = COLLIDE_MISSILE; break;
                case 'U': wMask = COLLIDE_MONSTER; break;
                default: break;
            }
            if (wMask) {
                Paint(hRoom, nX + static_cast<int32_t>(nCol), nY + static_cast<int32_t>(nRow), wMask);
            }
        }
    }
}

void PathWorld::PaintRect(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight,
                          uint16_t wMask) {
    for (int32_t nDY = 0; nDY < nHeight; ++nDY) {
        for (int32_t nDX = 0; nDX < nWidth; ++nDX) {
            Paint(hRoom, nX + nDX, nY + nDY, wMask);
        }
    }
}

UNIT_STRUCT* PathWorld::AddMover(uint32_t eType, int32_t nClass, int32_t nX, int32_t nY, ROOM_STRUCT* hRoom,
                                 int32_t bFreeRepath) {
    UNIT_STRUCT& tUnit = m_tUnits.emplace_back();
    tUnit.eType = eType;
    tUnit.nClass = nClass;
    // Taken after the insert, so ids start at 1 and do not repeat between movers and static units,
    // which share the container.
    tUnit.dwUnitId = static_cast<uint32_t>(m_tUnits.size());
    tUnit.eMode = 1;
    tUnit.hMemPool = m_tPool.Get();
    // Comes last because the new record's defaults depend on the type and class set above.
    PathAlloc(m_tPool.Get(), hRoom, nX, nY, &tUnit, bFreeRepath);
    return &tUnit;
}

UNIT_STRUCT* PathWorld::AddStatic(uint32_t eType, int32_t nClass, int32_t nX, int32_t nY, ROOM_STRUCT* hRoom) {
    UNIT_STRUCT& tUnit = m_tUnits.emplace_back();
    tUnit.eType = eType;
    tUnit.nClass = nClass;
    tUnit.dwUnitId = static_cast<uint32_t>(m_tUnits.size());
    tUnit.eMode = 1;
    tUnit.hMemPool = m_tPool.Get();
    // The stats row is attached before the position calls, so an object is complete when it is
    // placed.
    if (eType == UNIT_OBJECT) {
        OBJECTDATA_STRUCT& tData = m_tObjectData.emplace_back();
        tData.ptObjectStats = DataTablesGetObjectStats(nClass);
        tUnit.uTypeData.ptObjectData = &tData;
    }
    UnitInitStaticPosition(&tUnit);
    UnitSetStaticPosition(&tUnit, hRoom, nX, nY);
    return &tUnit;
}

// Copies the points, so the result stays the same when the path changes later.
std::vector<Square> Points(PATH_STRUCT* ptPath) {
    GAMECOORD_STRUCT* ptPoints = nullptr;
    int32_t nCount = PathGetPoints(ptPath, &ptPoints);
    std::vector<Square> vPoints;
    for (int32_t ii = 0; ii < nCount; ++ii) {
        vPoints.push_back({ptPoints[ii].wX, ptPoints[ii].wY});
    }
    return vPoints;
}

Square SquareOf(UNIT_STRUCT* hUnit) { return {UnitGetPosX(hUnit), UnitGetPosY(hUnit)}; }

std::vector<UNIT_STRUCT*> RoomUnits(ROOM_STRUCT* hRoom) {
    std::vector<UNIT_STRUCT*> vUnits;
    // List order is kept, so comparing with an expected vector checks the order as well.
    for (UNIT_STRUCT* ptUnit = hRoom->ptUnitFirst; ptUnit; ptUnit = ptUnit->ptRoomNext) {
        vUnits.push_back(ptUnit);
    }
    return vUnits;
}

std::vector<UNIT_STRUCT*> ChangedUnits(ROOM_STRUCT* hRoom) {
    std::vector<UNIT_STRUCT*> vUnits;
    // This list has its own link field, so a unit can be in both lists at once, as a newly placed
    // player is.
    for (UNIT_STRUCT* ptUnit = hRoom->ptChangedFirst; ptUnit; ptUnit = ptUnit->ptChangedNext) {
        vUnits.push_back(ptUnit);
    }
    return vUnits;
}

// Reads with the full mask, so 0 means the square carries no mark at all.
uint16_t Cell(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) { return CollisionGetMask(hRoom, nX, nY, 0xFFFF); }

}  // namespace pathtest
