/*
 * Wires a level, a region, its definition row and a file together by plain pointers between
 * members of one object, so a PresetWorld must stay at the address where it was built. The
 * constructor makes the layers blank; tests write cells, then add rooms that point back at the
 * shared region. The destructor gives back what the rooms and the region hold from the pool.
 */
#include "PresetWorld.h"

#include "DRLG/DrlgGrid.h"

namespace presettest {

PresetWorld::PresetWorld(int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight, int32_t nFileX,
                         int32_t nFileY) {
    tDrlg.hMemPool = tPool.Get();
    tLevel.ptDrlg = &tDrlg;
    tLevel.eLevelId = 1;
    tFile.nSizeX = nFileX;
    tFile.nSizeY = nFileY;
    tFile.nWalls = 2;
    tFile.nFloors = 2;
    // One more column and row than the file's tiles, the stride Cell uses: 8 x 16 tiles give 9 *
    // 17 = 153 cells.
    const size_t nCells = static_cast<size_t>(nFileX + 1) * static_cast<size_t>(nFileY + 1);
    for (int i = 0; i < 2; ++i) {
        vWalls[i].assign(nCells, 0);
        vOrientations[i].assign(nCells, 0);
        vFloors[i].assign(nCells, 0);
        // The file borrows the vector's storage, so tests may write cells but must not resize a
        // layer.
        tFile.pdwWalls[i] = vWalls[i].data();
        tFile.pdwOrientations[i] = vOrientations[i].data();
        tFile.pdwFloors[i] = vFloors[i].data();
    }
    vShadows.assign(nCells, 0);
    tFile.pdwShadows = vShadows.data();
    tDef.nDef = 2;
    tRegion.nPresetId = 2;
    tRegion.ptDef = &tDef;
    tRegion.ptFile = &tFile;
    tRegion.tCoords = {nX, nY, nWidth, nHeight};
    tRegion.bUnitsPending = 1;
}

PresetWorld::~PresetWorld() {
    // Runs before the members are destroyed, while tPool and the room data still exist.
    for (DRLG_ROOM_STRUCT& tRoom : dRooms) {
        DrlgPresetFreeRoomGrids(&tRoom);
        DrlgFreePresetUnits(tPool.Get(), &tRoom.ptPresetUnits);
        DRLG_PRESET_ROOM_STRUCT* ptData = tRoom.uKindData.ptPreset;
        if (ptData->ptTilePositions) {
            TovikPoolFree(tPool.Get(), ptData->ptTilePositions, "test", 0, 0);
        }
    }
    DrlgFreePresetUnits(tPool.Get(), &tRegion.ptUnits);
}

DRLG_ROOM_STRUCT* PresetWorld::AddRoom(int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight, uint32_t dwFlags) {
    // A deque keeps earlier elements in place when it grows, so pointers to older rooms and their
    // data stay valid.
    DRLG_PRESET_ROOM_STRUCT& tData = dData.emplace_back();
    tData.nPresetId = tRegion.nPresetId;
    tData.ptRegion = &tRegion;
    DRLG_ROOM_STRUCT& tRoom = dRooms.emplace_back();
    tRoom.ptDrlgLevel = &tLevel;
    tRoom.eKind = DRLG_ROOM_KIND_PRESET;
    tRoom.uKindData.ptPreset = &tData;
    tRoom.tCoords = {tRegion.tCoords.nTileX + nX, tRegion.tCoords.nTileY + nY, nWidth, nHeight};
    tRoom.dwFlags = dwFlags;
    tRoom.ptNext = tLevel.ptRoomFirst;
    tLevel.ptRoomFirst = &tRoom;
    return &tRoom;
}

DRLG_PRESET_UNIT_STRUCT* PresetWorld::AddRegionUnit(int32_t nType, int32_t nClass, int32_t nX, int32_t nY) {
    // No room is passed; the unit is linked into the region's list here, which the destructor
    // frees.
    DRLG_PRESET_UNIT_STRUCT* ptUnit = DrlgRoomAddPresetUnit(nullptr, tPool.Get(), nType, nClass, 0, nX, nY);
    ptUnit->ptNext = tRegion.ptUnits;
    tRegion.ptUnits = ptUnit;
    return ptUnit;
}

}  // namespace presettest
