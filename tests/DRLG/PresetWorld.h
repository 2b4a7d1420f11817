/*
 * A preset region made by hand for the preset room tests: a level of a
 * generator with a pool, a file whose layers the test writes, the row, and
 * rooms of the region. Nothing of the preset generator runs.
 */
#ifndef QUORL_TESTS_DRLG_PRESETWORLD_H
#define QUORL_TESTS_DRLG_PRESETWORLD_H

#include <cstdint>
#include <deque>
#include <vector>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgPresetFile.h"
#include "support/TestHost.h"

namespace presettest {

struct PresetWorld {
    /* A region at tile (nX, nY) of nWidth x nHeight tiles over a file of
     * nFileX x nFileY tiles with two wall and two floor layers. */
    PresetWorld(int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight, int32_t nFileX, int32_t nFileY);
    ~PresetWorld();

    uint32_t& Cell(std::vector<uint32_t>& vLayer, int32_t nX, int32_t nY) {
        return vLayer[static_cast<size_t>(nY) * static_cast<size_t>(tFile.nSizeX + 1) + static_cast<size_t>(nX)];
    }
    /* A room of the region at region tile (nX, nY), pushed at the head of
     * the level's room list as the generator does. */
    DRLG_ROOM_STRUCT* AddRoom(int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight, uint32_t dwFlags = 0);
    DRLG_PRESET_UNIT_STRUCT* AddRegionUnit(int32_t nType, int32_t nClass, int32_t nX, int32_t nY);

    quorltest::ScopedPool tPool;
    DRLG_STRUCT tDrlg{};
    DRLG_LEVEL_STRUCT tLevel{};
    PRESET_DEF_STRUCT tDef{};
    DRLG_PRESET_FILE_STRUCT tFile{};
    std::vector<uint32_t> vWalls[2], vOrientations[2], vFloors[2], vShadows;
    DRLG_PRESET_REGION_STRUCT tRegion{};
    std::deque<DRLG_ROOM_STRUCT> dRooms;
    std::deque<DRLG_PRESET_ROOM_STRUCT> dData;
};

}  // namespace presettest

#endif
