/*
 * Builds the world the unit tests run in and takes it down again. Rooms, units and object records
 * sit in deques, so a pointer handed out stays valid while more are added, and one pool backs the
 * collision maps and paths. Rooms are made first, then linked, then given units; putting a static
 * unit into its room's list is left to the caller. The free functions at the end read a room's two
 * unit lists and release what other fixtures attached to their units.
 */
#include "UNITS/UnitsFixture.h"

#include "COLLISN/Collision.h"
#include "DATATBLS/ObjTbls.h"
#include "ITEMS/Items.h"
#include "PATH/Path.h"
#include "SKILLS/Skills.h"
#include "Stats/Stats.h"
#include "support/ActDriver.h"

namespace unitstest {

UnitWorld::UnitWorld() : m_tPool("units") {
    m_tAct.hMemPool = m_tPool.Get();
}

UnitWorld::~UnitWorld() {
    // Units are released before the rooms, because a path or static position may still name a
    // room. A moving unit made bare has a null hPath and is skipped.
    for (UNIT_STRUCT& tUnit : m_tUnits) {
        if (UNIT_TYPE_IS_STATIC(tUnit.eType)) {
            UnitFreeStaticPosition(&tUnit);
        } else if (tUnit.hPath) {
            PathFree(m_tPool.Get(), static_cast<PATH_STRUCT*>(tUnit.hPath));
            tUnit.hPath = nullptr;
        }
    }
    for (ROOM_BOX& tBox : m_tRooms) {
        CollisionFree(m_tPool.Get(), &tBox.tRoom);
    }
}

ROOM_STRUCT* UnitWorld::AddRoom(int32_t nGameX, int32_t nGameY, int32_t nSizeX, int32_t nSizeY, int32_t eLevelId,
                                bool bClient) {
    ROOM_BOX& tBox = m_tRooms.emplace_back();
    ROOM_STRUCT* hRoom = &tBox.tRoom;
    // The last four values are the same rectangle in tiles of 5 cells: a 40 by 40 room is 8 by 8
    // tiles. Integer division drops the rest of a side that is not a multiple of 5.
    hRoom->tCoords = ROOM_COORDS_STRUCT{nGameX, nGameY, nSizeX, nSizeY, nGameX / 5, nGameY / 5, nSizeX / 5, nSizeY / 5};
    hRoom->ptAct = &m_tAct;
    hRoom->dwFlags = bClient ? ROOM_FLAG_CLIENT : 0;
    tBox.tLevel.eLevelId = eLevelId;
    tBox.tDrlgRoom.ptDrlgLevel = &tBox.tLevel;
    tBox.tDrlgRoom.hRoom = hRoom;
    hRoom->ptDrlgRoom = &tBox.tDrlgRoom;
    tBox.vAdjacent.push_back(hRoom);
    // Room for the room itself and 15 links, so that later pushes do not move the array
    // pptAdjRooms points into.
    tBox.vAdjacent.reserve(16);
    hRoom->pptAdjRooms = tBox.vAdjacent.data();
    hRoom->nAdjRooms = 1;
    hRoom->ptTiles = &tBox.tTiles;
    CollisionAlloc(m_tPool.Get(), hRoom);
    return hRoom;
}

void UnitWorld::Link(ROOM_STRUCT* hA, ROOM_STRUCT* hB) {
    for (ROOM_BOX& tBox : m_tRooms) {
        ROOM_STRUCT* hOther = &tBox.tRoom == hA ? hB : (&tBox.tRoom == hB ? hA : nullptr);
        if (hOther) {
            ASSERT_LT(tBox.vAdjacent.size(), tBox.vAdjacent.capacity());
            tBox.vAdjacent.push_back(hOther);
            tBox.tRoom.pptAdjRooms = tBox.vAdjacent.data();
            tBox.tRoom.nAdjRooms = static_cast<uint32_t>(tBox.vAdjacent.size());
        }
    }
}

UNIT_STRUCT* UnitWorld::AddStatic(uint32_t eType, int32_t nX, int32_t nY, ROOM_STRUCT* hRoom, int32_t nClass) {
    UNIT_STRUCT* ptUnit = AddBare(eType, nClass);
    UnitInitStaticPosition(ptUnit);
    UnitSetStaticPosition(ptUnit, hRoom, nX, nY);
    return ptUnit;
}

UNIT_STRUCT* UnitWorld::AddObject(int32_t nClass, int32_t nX, int32_t nY, ROOM_STRUCT* hRoom) {
    quorltest::EnsureDataTables();
    UNIT_STRUCT* ptUnit = AddStatic(UNIT_OBJECT, nX, nY, hRoom, nClass);
    OBJECTDATA_STRUCT& tData = m_tObjectData.emplace_back();
    tData.ptObjectStats = DataTablesGetObjectStats(nClass);
    ptUnit->uTypeData.ptObjectData = &tData;
    return ptUnit;
}

UNIT_STRUCT* UnitWorld::AddBare(uint32_t eType, int32_t nClass, int32_t eMode) {
    UNIT_STRUCT& tUnit = m_tUnits.emplace_back();
    tUnit.eType = eType;
    tUnit.nClass = nClass;
    // The unit is already in the deque here, so ids start at 1 and differ across all types of one
    // world.
    tUnit.dwUnitId = static_cast<uint32_t>(m_tUnits.size());
    tUnit.eMode = eMode;
    tUnit.hMemPool = m_tPool.Get();
    return &tUnit;
}

UNIT_STRUCT* UnitWorld::AddPlayer(int32_t nX, int32_t nY, ROOM_STRUCT* hRoom) {
    UNIT_STRUCT* ptUnit = AddBare(UNIT_PLAYER);
    PathAlloc(m_tPool.Get(), hRoom, nX, nY, ptUnit, 0);
    return ptUnit;
}

void UnitWorld::Push(UNIT_STRUCT* ptUnit, ROOM_STRUCT* hRoom) {
    ptUnit->ptRoomNext = hRoom->ptUnitFirst;
    hRoom->ptUnitFirst = ptUnit;
}

std::vector<UNIT_STRUCT*> RoomUnits(ROOM_STRUCT* hRoom) {
    std::vector<UNIT_STRUCT*> vUnits;
    for (UNIT_STRUCT* ptUnit = hRoom->ptUnitFirst; ptUnit; ptUnit = ptUnit->ptRoomNext) {
        vUnits.push_back(ptUnit);
    }
    return vUnits;
}

std::vector<UNIT_STRUCT*> ChangedUnits(ROOM_STRUCT* hRoom) {
    std::vector<UNIT_STRUCT*> vUnits;
    for (UNIT_STRUCT* ptUnit = hRoom->ptChangedFirst; ptUnit; ptUnit = ptUnit->ptChangedNext) {
        vUnits.push_back(ptUnit);
    }
    return vUnits;
}

void ReleaseUnits(HMEMPOOL hPool, std::deque<UNIT_STRUCT>& tUnits, const std::vector<INVENTORY_STRUCT*>& vInventories) {
    for (INVENTORY_STRUCT* ptInventory : vInventories) {
        InventoryFree(ptInventory);
    }
    for (UNIT_STRUCT& tUnit : tUnits) {
        // The type is tested before uTypeData is read as item data, since an object keeps its own
        // record there.
        if (tUnit.eType == UNIT_ITEM && tUnit.uTypeData.ptItemData) {
            ITEMSDataRelease(hPool, &tUnit);
        }
        if (tUnit.ptInfo) {
            SkillsFreeInfo(&tUnit);
        }
        StatsDetachFromUnit(&tUnit);
    }
}

}  // namespace unitstest
