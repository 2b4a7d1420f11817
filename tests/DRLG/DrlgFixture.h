/*
 * Generator rooms made by hand for the tests: a level generator with its
 * pool, levels, and rooms with their rectangles, near lists, wall records,
 * border lists and the preset views that the logic regions read. Nothing of
 * the generator itself runs.
 */
#ifndef QUORL_TESTS_DRLG_DRLGFIXTURE_H
#define QUORL_TESTS_DRLG_DRLGFIXTURE_H

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "DRLG/DrlgStructs.h"

namespace drlgtest {

/* Record flags of a wall of the first wall layer (variant 0, stored + 1). */
constexpr uint32_t kFirstLayerWall = 1u << DRLG_TILE_FLAG_VARIANT_SHIFT;

/* A grid over storage of its own. */
struct GridStore {
    std::vector<uint32_t> vCells;
    std::vector<int32_t> vRows;
    DRLG_GRID_STRUCT tGrid{};

    void Init(int32_t nWidth, int32_t nHeight);
    void Set(int32_t nX, int32_t nY, uint32_t dwValue);
};

struct TestRoom {
    DRLG_ROOM_STRUCT tRoom{};
    DRLG_TILES_STRUCT tTiles{};
    DRLG_TILE_LIST_STRUCT tWallBorder{};  /* walls and shadows */
    DRLG_TILE_LIST_STRUCT tFloorBorder{}; /* floors */
    std::vector<DRLG_TILE_STRUCT> vWalls; /* sized once: records never move */
    std::deque<DRLG_TILE_STRUCT> dFloors; /* border floors only */
    std::vector<DRLG_ROOM_STRUCT*> vNear;
    /* The preset room's views of the first layers, (width + 1) x (height + 1). */
    GridStore tOrientation;
    GridStore tFloor;
    GridStore tWall;

    DRLG_ROOM_STRUCT* Get() { return &tRoom; }
};

class World {
public:
    explicit World(HMEMPOOL hMemPool);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    DRLG_LEVEL_STRUCT* Level(size_t nIndex = 0) { return &m_dLevels[nIndex]; }
    DRLG_LEVEL_STRUCT* AddLevel();

    /* A room of the level at tile (nX, nY), nWidth x nHeight. The picture,
     * when given, has nHeight + 1 rows of nWidth + 1 characters: '.' is
     * open, a hex digit a first-layer wall of that orientation (also written
     * to the orientation view). */
    TestRoom& AddRoom(DRLG_LEVEL_STRUCT* ptLevel, int32_t nX, int32_t nY, int32_t nWidth,
                      int32_t nHeight, const std::vector<std::string>& vPicture = {});
    /* A wall record at (nX, nY) relative to the room; the orientation view
     * gets the orientation too. */
    DRLG_TILE_STRUCT* AddWall(TestRoom& tRoom, int32_t nX, int32_t nY, int32_t nOrientation,
                              uint32_t dwFlags = kFirstLayerWall);
    /* The same record also pushed on the room's wall border list. */
    DRLG_TILE_STRUCT* AddBorderWall(TestRoom& tRoom, int32_t nX, int32_t nY, int32_t nOrientation,
                                    uint32_t dwFlags = kFirstLayerWall);
    /* A floor record on the room's floor border list (not a wall). */
    void AddBorderFloor(TestRoom& tRoom, int32_t nX, int32_t nY,
                        uint32_t dwFlags = kFirstLayerWall);

    /* Near lists: the given rooms, in that order. */
    void SetNear(TestRoom& tRoom, std::initializer_list<TestRoom*> lNear);
    /* Every room's near list holds every room made so far, itself
     * included, in the order they were made. */
    void LinkAll();

    /* Builds the room's regions from its three views. */
    void InitLogic(TestRoom& tRoom);
    /* The region id of every cell of the room's region grid as a picture:
     * '0'..'9' then 'a'..; '?' for a cell without a record. */
    static std::vector<std::string> RegionIds(TestRoom& tRoom);

private:
    DRLG_STRUCT m_tDrlg{};
    std::deque<DRLG_LEVEL_STRUCT> m_dLevels;
    std::deque<TestRoom> m_dRooms;
    static constexpr size_t kMaxWalls = 256;
};

}  // namespace drlgtest

#endif
