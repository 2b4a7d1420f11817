/*
 * The parts of the world that the level generator core calls but that live
 * in modules of their own: the three level generators, the outdoor act
 * layout, the room tiles, the kind data of outdoor and preset rooms, the
 * preset regions, the level links and warps, the animated tiles, the
 * light cycle and the object table's SubClass column.
 *
 * The core reaches every one of them through this table only. An entry
 * that its module has not filled in yet is empty, and reaching it stops the
 * process through a fatal error that names what is missing ("outdoor levels
 * are not built yet"), so that nothing is ever invented in its place. Each
 * module fills its own entries when it is built.
 *
 * The tests install a table of their own (a generator that lays rooms out
 * on a grid) through the seam at the end, which is not exported.
 */
#ifndef QUORL_DRLG_DRLGPARTS_H
#define QUORL_DRLG_DRLGPARTS_H

#include <stdint.h>

#include "DRLG/DrlgStructs.h"

#ifdef __cplusplus
extern "C" {
#endif

struct WARP_DEF_STRUCT;
struct UNIT_STRUCT;

/* Slots of the generator table: DrlgType 1 maze, 2 preset, 3 outdoor. */
#define NUM_DRLG_TYPES 4

/* One level generator: the init runs when the level record is made and
 * sets the level's rectangle; the generator runs after the level was
 * seeded again; the free receives bKeep. */
typedef struct DRLG_GENERATOR_STRUCT {
    void (*pfnInitLevel)(DRLG_LEVEL_STRUCT* ptDrlgLevel);
    void (*pfnGenerateLevel)(DRLG_LEVEL_STRUCT* ptDrlgLevel);
    void (*pfnFreeLevel)(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t bKeep);
} DRLG_GENERATOR_STRUCT;

typedef struct DRLG_PARTS_STRUCT {
    /* The generators by DrlgType; slot 0 and any type past the table have
     * no generator (such a level simply gets no rooms). */
    DRLG_GENERATOR_STRUCT tGenerators[NUM_DRLG_TYPES];

    /* The outdoor act layout, run once when an act's generator is made. */
    void (*pfnLayoutAct)(DRLG_STRUCT* ptDrlg, uint8_t bActIndex);

    /* Room tiles: the tile files, the grids and tile records of a build,
     * untiling, and freeing a room's tile data. */
    void (*pfnTileLoadFiles)(DRLG_ROOM_STRUCT* ptRoom);
    void (*pfnTileInitGrids)(DRLG_ROOM_STRUCT* ptRoom);
    void (*pfnTileInitLists)(DRLG_ROOM_STRUCT* ptRoom);
    void (*pfnTileUnTile)(DRLG_ROOM_STRUCT* ptRoom, int32_t bKeepHostRoom);
    void (*pfnTileFree)(DRLG_ROOM_STRUCT* ptRoom);

    /* Kind data of outdoor rooms (kind 1). */
    void (*pfnOutRoomAlloc)(DRLG_ROOM_STRUCT* ptRoom);
    void (*pfnOutRoomFree)(DRLG_ROOM_STRUCT* ptRoom);
    int32_t (*pfnOutRoomTestCellFlag)(DRLG_ROOM_STRUCT* ptRoom);
    /* The grids and tile records of an outdoor room's build, and freeing
     * its grids when it is untiled. */
    void (*pfnOutRoomInitGrids)(DRLG_ROOM_STRUCT* ptRoom);
    void (*pfnOutRoomInitTiles)(DRLG_ROOM_STRUCT* ptRoom);
    void (*pfnOutRoomFreeGrids)(DRLG_ROOM_STRUCT* ptRoom);

    /* Kind data of preset rooms (kind 2) and what they show. */
    void (*pfnPresetAllocRoomData)(DRLG_ROOM_STRUCT* ptRoom);
    void (*pfnPresetFreeRoomData)(DRLG_ROOM_STRUCT* ptRoom);
    void (*pfnPresetInitRoomUnits)(DRLG_ROOM_STRUCT* ptRoom);
    /* The grid views and tile records of a preset room's build, and
     * freeing its views when it is untiled. */
    void (*pfnPresetInitRoomGrids)(DRLG_ROOM_STRUCT* ptRoom);
    void (*pfnPresetInitRoomTiles)(DRLG_ROOM_STRUCT* ptRoom);
    void (*pfnPresetFreeRoomGrids)(DRLG_ROOM_STRUCT* ptRoom);
    const char* (*pfnPresetGetRoomFileName)(DRLG_ROOM_STRUCT* ptRoom);
    void (*pfnPresetGetRoomTilePositions)(DRLG_ROOM_STRUCT* ptRoom, void** ppPositions,
                                          int32_t* pnCount);
    void (*pfnPresetFadeRoomTiles)(DRLG_ROOM_STRUCT* ptRoom, int32_t nX, int32_t nY,
                                   int32_t bForce);
    /* A level's preset regions, freed with its contents. */
    void (*pfnPresetFreeRegions)(HMEMPOOL hMemPool, struct DRLG_PRESET_REGION_STRUCT* ptFirst);

    /* Level links and warps. */
    void (*pfnWarpEnableRoomWarps)(DRLG_ROOM_STRUCT* ptRoom, uint32_t dwValue);
    ROOM_STRUCT* (*pfnWarpGetDestination)(DRLG_ROOM_STRUCT* ptRoom, uint8_t bSlot,
                                          uint8_t* pbOtherSlot,
                                          struct WARP_DEF_STRUCT** pptOtherWarpDef);
    struct WARP_DEF_STRUCT* (*pfnWarpGetWarpDef)(DRLG_ROOM_STRUCT* ptRoom,
                                                 struct UNIT_STRUCT* hWarpUnit);
    void (*pfnWarpShowLit)(DRLG_ROOM_STRUCT* ptRoom, uint8_t bSlot);
    void (*pfnWarpShowUnlit)(DRLG_ROOM_STRUCT* ptRoom, uint8_t bSlot);
    /* The lvlwarp row of one of a level's link slots; null for none. */
    struct WARP_DEF_STRUCT* (*pfnWarpGetWarpDefForSlot)(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nSlot);
    ROOM_STRUCT* (*pfnWarpGetArrival)(DRLG_STRUCT* ptDrlg, int32_t eLevelId, int32_t nKind,
                                      int32_t* pnTileX, int32_t* pnTileY);

    /* Animated tiles: counting a layer's extra frames, building a room's
     * frame records after its lists, and the tick. */
    void (*pfnAnimMarkRoom)(DRLG_ROOM_STRUCT* ptRoom, DRLG_GRID_STRUCT* ptWordGrid,
                            DRLG_GRID_STRUCT* ptOrientationGrid, int32_t nOrientation, int32_t bNoExtraColumn,
                            int32_t bNoExtraRow);
    void (*pfnAnimInitRoom)(DRLG_ROOM_STRUCT* ptRoom, int32_t nSpeed, DRLG_GRID_STRUCT* ptWallGrids,
                            int32_t nWallGrids, DRLG_GRID_STRUCT* ptFloorGrids, int32_t nFloorGrids,
                            DRLG_GRID_STRUCT* ptShadowGrid);
    void (*pfnAnimUpdateRoom)(DRLG_ROOM_STRUCT* ptRoom);
    void (*pfnAnimCopyPhase)(DRLG_ROOM_STRUCT* ptFrom, DRLG_ROOM_STRUCT* ptTo);

    /* The object table: the SubClass column of an object class (which
     * marks, among others, the arrival object of a preset level). */
    uint8_t (*pfnObjectGetSubClass)(int32_t nObjectClass);

    /* The light cycle of an act. */
    struct ENV_STRUCT* (*pfnEnvAlloc)(HMEMPOOL hMemPool);
    void (*pfnEnvFree)(HMEMPOOL hMemPool, struct ENV_STRUCT* ptEnv);

    /* The act generators of outdoor levels, by act index 0 .. 3. */
    void (*pfnOutWildGenerate)(DRLG_LEVEL_STRUCT* ptDrlgLevel);
    void (*pfnOutDesrGenerate)(DRLG_LEVEL_STRUCT* ptDrlgLevel);
    void (*pfnOutJungGenerate)(DRLG_LEVEL_STRUCT* ptDrlgLevel);
    void (*pfnOutKind3Generate)(DRLG_LEVEL_STRUCT* ptDrlgLevel);
} DRLG_PARTS_STRUCT;

/* The table in use. */
const DRLG_PARTS_STRUCT* DrlgPartsGet(void);

/* The texts of the fatal errors, one per part. */
#define DRLG_PART_MAZE "maze levels are not built yet"
#define DRLG_PART_PRESET_LEVELS "preset levels are not built yet"
#define DRLG_PART_OUTDOOR_LEVELS "outdoor levels are not built yet"
#define DRLG_PART_LAYOUT "the outdoor act layout is not built yet"
#define DRLG_PART_ROOM_TILES "room tiles are not built yet"
#define DRLG_PART_OUTDOOR_ROOMS "outdoor rooms are not built yet"
#define DRLG_PART_PRESET_ROOMS "preset rooms are not built yet"
#define DRLG_PART_PRESET_REGIONS "preset regions are not built yet"
#define DRLG_PART_WARPS "level links and warps are not built yet"
#define DRLG_PART_ANIM "animated tiles are not built yet"
#define DRLG_PART_ENV "the light cycle is not built yet"
#define DRLG_PART_OBJECT_TABLE "the object table is not built yet"
#define DRLG_PART_WILDERNESS "the wilderness generator is not built yet"
#define DRLG_PART_DESERT "the desert generator is not built yet"
#define DRLG_PART_JUNGLE "the jungle generator is not built yet"
#define DRLG_PART_OUTDOOR_KIND3 "the fourth act's outdoor generator is not built yet"

/* Stops the process through the fatal error szWhat (one of the texts
 * above). */
void DrlgPartMissing(const char* szWhat);

/* Test seam, not exported: installs a table (null: back to the library's
 * own) and returns the one that was in use. */
const DRLG_PARTS_STRUCT* DrlgPartsSetForTesting(const DRLG_PARTS_STRUCT* ptParts);

#ifdef __cplusplus
}

/* The entry, or the fatal error naming the part when it is empty. */
template <typename FN>
inline FN DrlgPart(FN pfn, const char* szWhat) {
    if (!pfn) {
        DrlgPartMissing(szWhat);
    }
    return pfn;
}
#endif

#endif
