/*
 * A small world for the unit tests: an act, rooms with game rectangles,
 * adjacency arrays that hold the room itself, generator rooms whose level
 * decides the act-start test, collision maps, and units of every type.
 *
 * Static units get a real static position record (UnitInitStaticPosition,
 * UnitSetStaticPosition). Moving units made bare get no path and stand at
 * (0, 0) in no room, which is what the unit accessors give for a moving
 * unit without a path; players made with AddPlayer get a real path.
 */
#ifndef QUORL_TESTS_UNITS_UNITSFIXTURE_H
#define QUORL_TESTS_UNITS_UNITSFIXTURE_H

#include <cstdint>
#include <deque>
#include <vector>

#include "DRLG/DrlgStructs.h"
#include "INVENTORY/Inventory.h"
#include "UNITS/Units.h"
#include "support/TestHost.h"

namespace unitstest {

constexpr const char* kUnitsSource = "UNITS\\Units";
constexpr const char* kRoomSource = "UNITS\\UnitRoom";
constexpr const char* kFindsSource = "UNITS\\UnitFinds";
constexpr const char* kUtilSource = "UNITS\\UnitUtil";

/* A level id that opens no act, and one that does. */
constexpr int32_t kPlainLevel = 5;
constexpr int32_t kStartLevel = 40;

class UnitWorld {
public:
    UnitWorld();
    ~UnitWorld();
    UnitWorld(const UnitWorld&) = delete;
    UnitWorld& operator=(const UnitWorld&) = delete;

    HMEMPOOL Pool() const { return m_tPool.Get(); }
    ACT_STRUCT* Act() { return &m_tAct; }

    /* A room over the game rectangle, adjacent to itself only, with a
     * collision map of zero words. */
    ROOM_STRUCT* AddRoom(int32_t nGameX, int32_t nGameY, int32_t nSizeX, int32_t nSizeY,
                         int32_t eLevelId = kPlainLevel, bool bClient = false);
    /* Makes two rooms adjacent to each other (appended in call order). */
    void Link(ROOM_STRUCT* hA, ROOM_STRUCT* hB);

    /* A static unit (object, item, room tile) at (nX, nY) whose record names
     * hRoom; it is not in any list yet. */
    UNIT_STRUCT* AddStatic(uint32_t eType, int32_t nX, int32_t nY, ROOM_STRUCT* hRoom, int32_t nClass = 0);
    /* An object of the class at (nX, nY) naming hRoom, in no list yet, with
     * an object record that points at its row of the generated data set's
     * objects table (loaded once per program). */
    UNIT_STRUCT* AddObject(int32_t nClass, int32_t nX, int32_t nY, ROOM_STRUCT* hRoom);
    /* A unit of any type with no position record. */
    UNIT_STRUCT* AddBare(uint32_t eType, int32_t nClass = 0, int32_t eMode = 1);
    /* A player with a path at (nX, nY), added to hRoom (and its footprint
     * marked) when hRoom is given. */
    UNIT_STRUCT* AddPlayer(int32_t nX, int32_t nY, ROOM_STRUCT* hRoom);
    /* Links a unit at the head of a room's list without UnitAddToRoom, for
     * units that cannot be added yet (moving units have no room). */
    static void Push(UNIT_STRUCT* ptUnit, ROOM_STRUCT* hRoom);

private:
    struct ROOM_BOX {
        ROOM_STRUCT tRoom{};
        DRLG_ROOM_STRUCT tDrlgRoom{};
        DRLG_LEVEL_STRUCT tLevel{};
        DRLG_TILES_STRUCT tTiles{}; /* no tiles: the collision map starts clear */
        std::vector<ROOM_STRUCT*> vAdjacent;
    };

    quorltest::ScopedPool m_tPool;
    ACT_STRUCT m_tAct{};
    std::deque<ROOM_BOX> m_tRooms;
    std::deque<UNIT_STRUCT> m_tUnits;
    std::deque<OBJECTDATA_STRUCT> m_tObjectData;
};

/* The units of a room's list, head first. */
std::vector<UNIT_STRUCT*> RoomUnits(ROOM_STRUCT* hRoom);
std::vector<UNIT_STRUCT*> ChangedUnits(ROOM_STRUCT* hRoom);

/* Releases what the data-set fixtures give their units: every inventory,
 * each item's data, each unit's skill information and stats record. */
void ReleaseUnits(HMEMPOOL hPool, std::deque<UNIT_STRUCT>& tUnits, const std::vector<INVENTORY_STRUCT*>& vInventories);

}  // namespace unitstest

#endif
