/*
 * Gathers the functions of the separate level modules into one constant table and hands the level
 * generator core a pointer to the table in use. The library's table is built at compile time and
 * is in use from the start; a test can swap the pointer for a table of its own and later put the
 * old one back. Callers fetch the table and pass the entry they want through DrlgPart, which ends
 * in the fatal error here when that entry is null.
 */
#include "DRLG/DrlgParts.h"

#include "DRLG/DrlgAnim.h"
#include "DRLG/DrlgLayout.h"
#include "DRLG/DrlgMaze.h"
#include "DRLG/DrlgOutdoor.h"
#include "DATATBLS/ObjTbls.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgRoomTile.h"
#include "ENVIRONMENT/Environment.h"
#include "DRLG/DrlgWarp.h"

#include "Platform/Platform.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\DrlgParts";

/* The SubClass column of the object class's row. */
uint8_t sObjectGetSubClass(int32_t nObjectClass) {
    // The row is dereferenced directly, so the object class must have one.
    return DataTablesGetObjectStats(nObjectClass)->bSubClass;
}

/* An entry is empty until its module is built: so far the maze and preset
 * generators, the preset regions, its rooms, the outdoor generator with its
 * four act generators and its plain rooms, the outdoor act layout, the room
 * tiles, the level links and warps, the animated tiles, the light cycle and
 * the object table. */
constexpr DRLG_PARTS_STRUCT sMakeLibraryParts() {
    // Zeroes every entry first, so whatever is not assigned below stays null, as generator slot 0
    // does.
    DRLG_PARTS_STRUCT t = {};
    // The order is init, generate, free. The first two share a signature, so swapping them would
    // still compile.
    t.tGenerators[DRLG_TYPE_MAZE] = {MazeLevelInit, MazeLevelGenerate, MazeLevelFree};
    t.tGenerators[DRLG_TYPE_PRESET] = {DrlgPresetInitLevel, DrlgPresetGenerateLevel, DrlgPresetFreeLevel};
    t.tGenerators[DRLG_TYPE_OUTDOOR] = {DrlgOutdoorAllocLevel, DrlgOutdoorGenerateLevel, DrlgOutdoorFreeLevel};
    t.pfnLayoutAct = DrlgOutdoorLayoutAct;
    t.pfnOutRoomAlloc = DrlgOutRoomAlloc;
    t.pfnOutRoomFree = DrlgOutRoomFree;
    t.pfnOutRoomTestCellFlag = DrlgOutRoomTestCellFlag;
    t.pfnOutRoomInitGrids = DrlgOutRoomInitGrids;
    t.pfnOutRoomInitTiles = DrlgOutRoomInitTiles;
    // Untiling releases only the grids; DrlgOutRoomFree has the same signature but belongs to
    // pfnOutRoomFree.
    t.pfnOutRoomFreeGrids = DrlgOutRoomUnTile;
    t.pfnPresetAllocRoomData = DrlgPresetAllocRoomData;
    t.pfnPresetFreeRoomData = DrlgPresetFreeRoomData;
    t.pfnPresetFreeRegions = DrlgPresetFreeRegions;
    t.pfnPresetInitRoomUnits = DrlgPresetInitRoomUnits;
    t.pfnPresetInitRoomGrids = DrlgPresetInitRoomGrids;
    t.pfnPresetInitRoomTiles = DrlgPresetInitRoomTiles;
    t.pfnPresetFreeRoomGrids = DrlgPresetFreeRoomGrids;
    t.pfnPresetGetRoomFileName = DrlgPresetGetRoomFileName;
    t.pfnPresetGetRoomTilePositions = DrlgPresetGetRoomTilePositions;
    t.pfnPresetFadeRoomTiles = DrlgPresetFadeRoomTiles;
    t.pfnObjectGetSubClass = sObjectGetSubClass;
    t.pfnTileLoadFiles = DrlgRoomTileLoadFiles;
    t.pfnTileInitGrids = DrlgRoomTileInitGrids;
    t.pfnTileInitLists = DrlgRoomTileInitLists;
    t.pfnTileUnTile = DrlgRoomTileUnTile;
    t.pfnTileFree = DrlgRoomTileFree;
    t.pfnAnimMarkRoom = DrlgAnimMarkRoom;
    t.pfnAnimInitRoom = DrlgAnimInitRoom;
    t.pfnAnimUpdateRoom = DrlgAnimUpdateRoom;
    t.pfnAnimCopyPhase = DrlgAnimCopyPhase;
    t.pfnEnvAlloc = EnvAlloc;
    t.pfnEnvFree = EnvFree;
    t.pfnWarpEnableRoomWarps = DrlgWarpEnableRoomWarps;
    t.pfnWarpGetDestination = DrlgWarpGetDestination;
    t.pfnWarpGetWarpDef = DrlgWarpGetWarpDef;
    t.pfnWarpShowLit = DrlgWarpShowLit;
    t.pfnWarpShowUnlit = DrlgWarpShowUnlit;
    t.pfnWarpGetWarpDefForSlot = DrlgWarpGetWarpDefForSlot;
    t.pfnWarpGetArrival = DrlgWarpGetArrival;
    t.pfnOutWildGenerate = DrlgOutWildGenerate;
    t.pfnOutDesrGenerate = DrlgOutDesrGenerate;
    t.pfnOutJungGenerate = DrlgOutJungGenerate;
    t.pfnOutKind3Generate = DrlgOutdoorGenerateKind3;
    return t;
}

constexpr DRLG_PARTS_STRUCT sgtLibraryParts = sMakeLibraryParts();

// Shared by all callers and changed only by DrlgPartsSetForTesting.
const DRLG_PARTS_STRUCT* sgptParts = &sgtLibraryParts;

}  // namespace

extern "C" {

const DRLG_PARTS_STRUCT* DrlgPartsGet(void) {
    return sgptParts;
}

// DrlgPart returns its null pointer if this ever returns, so callers rely on the fatal error to
// end the process.
void DrlgPartMissing(const char* szWhat) {
    TOVIK_FATAL_ERROR(szWhat);
}

// Keeps the pointer without copying the table, so a test's table must outlive its use. Passing the
// returned pointer back in restores the earlier table.
const DRLG_PARTS_STRUCT* DrlgPartsSetForTesting(const DRLG_PARTS_STRUCT* ptParts) {
    const DRLG_PARTS_STRUCT* ptOld = sgptParts;
    sgptParts = ptParts ? ptParts : &sgtLibraryParts;
    return ptOld;
}

}  // extern "C"
