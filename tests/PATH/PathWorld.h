/*
 * A small world for the path tests: rooms made by the room fixture (their
 * collision maps start clear and are painted by the test) and units of every
 * type with real paths or static position records. Monsters, objects and
 * missiles read the rows of the generated data set's tables, which the world
 * loads once, through the library's own parts.
 */
#ifndef QUORL_TESTS_PATH_PATHWORLD_H
#define QUORL_TESTS_PATH_PATHWORLD_H

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "DRLG/DrlgStructs.h"
#include "PATH/Path.h"
#include "PATH/PathParts.h"
#include "UNITS/Units.h"
#include "support/RoomFixture.h"
#include "support/TestHost.h"

namespace pathtest {

constexpr const char* kPathSource = "PATH\\Path";
constexpr const char* kMiscSource = "PATH\\PathMisc";
constexpr const char* kUtilSource = "PATH\\PathUtil";
constexpr const char* kIdaSource = "PATH\\IDAstar";
constexpr const char* kStepSource = "PATH\\Step";

/* The walking mode of players and monsters. */
constexpr int32_t kMoveMode = 2;

/* Monster classes of the data set by what the path reads of them (the
 * PathWorldClasses test checks each): a one-square monster (size 0,
 * pattern 0) that walks through narrow mazes, a plain monster of size 1
 * (pattern 1); monsters of base class 38 (the wide pattern 3) and of base
 * class 157, one that flies (and opens doors), one that opens doors, one of
 * size 2, a one-square monster that opens doors, and a town person (who
 * may enter towns, as the others may not). */
constexpr int32_t kSmallMonster = 57;
constexpr int32_t kPlainMonster = 7;
constexpr int32_t kWideMonster = 38;
constexpr int32_t kBase157Monster = 157;
constexpr int32_t kFlyingMonster = 147;
constexpr int32_t kDoorMonster = 139;
constexpr int32_t kTwoSquareMonster = 44;
constexpr int32_t kSmallDoorMonster = 53;
constexpr int32_t kTownPerson = 392;

/* Missile classes of the data set by their footprint: Size 0 and Size 1,
 * neither with an explosion. */
constexpr int32_t kPointMissile = 1;
constexpr int32_t kOneSquareMissile = 3;

struct Square {
    int32_t nX;
    int32_t nY;
    bool operator==(const Square&) const = default;
};

class PathWorld {
public:
    PathWorld();
    ~PathWorld();
    PathWorld(const PathWorld&) = delete;
    PathWorld& operator=(const PathWorld&) = delete;

    HMEMPOOL Pool() const { return m_tPool.Get(); }

    /* A room over tiles (5 x 5 squares each), adjacent to lNeighbours. */
    ROOM_STRUCT* AddRoom(int32_t nTileX, int32_t nTileY, int32_t nSizeTileX, int32_t nSizeTileY,
                         std::initializer_list<ROOM_STRUCT*> lNeighbours = {});
    /* Puts the room on a level (1, 40, 75 and 103 open acts). */
    void SetLevel(ROOM_STRUCT* hRoom, int32_t eLevelId);

    /* ORs wMask into the square seen from hRoom. */
    static void Paint(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask);
    /* Paints a picture whose top-left character is (nX, nY): '#' walls
     * (COLLIDE_WALK), 'D' doors (COLLIDE_DOOR), 'M' missile blockers
     * (COLLIDE_MISSILE), 'U' units (COLLIDE_MONSTER); anything else is left
     * as it is. */
    static void PaintMap(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, const std::vector<std::string>& vRows);
    static void PaintRect(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight,
                          uint16_t wMask);

    /* A moving unit with a path at (nX, nY), in hRoom's list and map when
     * hRoom is given. */
    UNIT_STRUCT* AddMover(uint32_t eType, int32_t nClass, int32_t nX, int32_t nY, ROOM_STRUCT* hRoom,
                          int32_t bFreeRepath = 0);
    UNIT_STRUCT* AddPlayer(int32_t nX, int32_t nY, ROOM_STRUCT* hRoom) {
        return AddMover(UNIT_PLAYER, 0, nX, nY, hRoom);
    }
    /* A static unit (object, item) at (nX, nY) naming hRoom; in no list. An
     * object gets an object record pointing at the objects row of its
     * class. */
    UNIT_STRUCT* AddStatic(uint32_t eType, int32_t nClass, int32_t nX, int32_t nY, ROOM_STRUCT* hRoom);

    static PATH_STRUCT* Path(UNIT_STRUCT* hUnit) { return static_cast<PATH_STRUCT*>(hUnit->hPath); }

private:
    struct LEVEL_BOX {
        DRLG_ROOM_STRUCT tDrlgRoom{};
        DRLG_LEVEL_STRUCT tLevel{};
    };
    quorltest::ScopedPool m_tPool{"paths"};
    quorltest::TestRooms m_tRooms;
    std::deque<LEVEL_BOX> m_tLevels;
    std::deque<UNIT_STRUCT> m_tUnits;
    std::deque<OBJECTDATA_STRUCT> m_tObjectData;
};

/* The path's points from the first. */
std::vector<Square> Points(PATH_STRUCT* ptPath);
Square SquareOf(UNIT_STRUCT* hUnit);
/* The units of a room's lists, head first. */
std::vector<UNIT_STRUCT*> RoomUnits(ROOM_STRUCT* hRoom);
std::vector<UNIT_STRUCT*> ChangedUnits(ROOM_STRUCT* hRoom);
/* The collision word of a square seen from hRoom. */
uint16_t Cell(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY);

}  // namespace pathtest

#endif
