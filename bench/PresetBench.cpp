/*
 * Parsing a large preset map file: 256 x 256 tiles with four wall layers and
 * two floor layers, 2,000 units with paths, and tile-file names that leave
 * the layers unaligned; once in the newest version and once in an old one,
 * whose orientations are translated.
 *
 * Generating a town: the data set's level 40 (56 x 56 tiles, 49 rooms) made
 * by the preset generator and dropped again, its file held in the cache.
 * The parts the act needs that are not built yet (the outdoor layout, the
 * object table) are stood in for through the generator's test seam.
 *
 * Each against a plain loop over the same data in the same run: for the
 * parse, reading the same file through the same archive reader and copying
 * every 32-bit word of it into a block of its own; for the town, the
 * region's units copied, its file's wall and orientation layers read once
 * and the same rooms made zeroed at the same places, then all freed.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "BenchData.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgPresetCache.h"
#include "DRLG/DrlgPresetFile.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "DataGen.h"
#include "SRC/Archive.h"
#include "Platform/Zarvel.h"

namespace {

constexpr int kSize = 256;
constexpr const char* kGamePath = "DATA\\GLOBAL\\TILES\\Bench\\large.quorlmap";

std::string sLargeFile(int nVersion) {
    datagen::PresetMapSpec t;
    t.nVersion = nVersion;
    t.nSizeX = t.nSizeY = kSize;
    t.nAct = nVersion >= 8 ? 1 : 0;
    t.vTileFiles = {"Floor.kwt", "Wall.kwt", "Decor.kwt"}; /* 29 bytes: unaligned layers */
    const size_t nCells = static_cast<size_t>(kSize + 1) * (kSize + 1);
    const int nWalls = nVersion >= 4 ? 4 : 1;
    const int nFloors = nVersion >= 16 ? 2 : 1;
    for (int i = 0; i < nWalls; ++i) {
        std::vector<uint32_t> vWall(nCells), vOrient(nCells);
        for (size_t c = 0; c < nCells; ++c) {
            vWall[c] = c % 7 == 0 ? datagen::PresetWallWord(static_cast<int>(c % 16), i) : 0u;
            vOrient[c] = c % 7 == 0 ? static_cast<uint32_t>(nVersion < 7 ? 5 : 3) : 0u;
        }
        t.vWalls.push_back(vWall);
        t.vOrientations.push_back(vOrient);
    }
    for (int i = 0; i < nFloors; ++i) {
        std::vector<uint32_t> vFloor(nCells);
        for (size_t c = 0; c < nCells; ++c) {
            vFloor[c] = datagen::PresetFloorWord(static_cast<int>(c % 30), static_cast<int>(c % 4));
        }
        t.vFloors.push_back(vFloor);
    }
    for (int n = 0; n < 2000; ++n) {
        const int32_t nX = 5 * (n % kSize) + 2, nY = 5 * (n / kSize) + 2;
        t.vUnits.push_back({n % 2 ? 1 : 2, n % 40, nX, nY, 0});
        if (n % 2 && nVersion >= 14) {
            t.vPaths.push_back({nX, nY, {{nX + 5, nY, 1}, {nX + 5, nY + 5, 1}}});
        }
    }
    return datagen::MakePresetFile(t);
}

class Mounted {
public:
    explicit Mounted(const std::string& sBytes) {
        m_tFolder = std::filesystem::temp_directory_path() / ("quorl-presetbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_tFolder / "DATA/GLOBAL/TILES/Bench");
        std::ofstream(m_tFolder / "DATA/GLOBAL/TILES/Bench/large.quorlmap", std::ios::binary)
            .write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
        ZarvelArchiveOpen(m_tFolder.string().c_str(), 1000, 2, &m_hArchive);
    }
    ~Mounted() {
        ZarvelArchiveClose(m_hArchive);
        std::filesystem::remove_all(m_tFolder);
    }

private:
    std::filesystem::path m_tFolder;
    HZARVELARCHIVE m_hArchive = nullptr;
};

void sParse(benchmark::State& tState, int nVersion) {
    const std::string sBytes = sLargeFile(nVersion);
    Mounted tMount(sBytes);
    for (auto _ : tState) {
        DRLG_PRESET_FILE_STRUCT tFile;
        std::memset(&tFile, 0, sizeof(tFile));
        DrlgPresetParseFile(&tFile, nullptr, kGamePath);
        benchmark::DoNotOptimize(tFile.ptUnitFirst);
        DrlgPresetFreeFileData(&tFile);
    }
    tState.SetBytesProcessed(static_cast<int64_t>(tState.iterations()) * static_cast<int64_t>(sBytes.size()));
}

void BM_ParseLargePresetNewest(benchmark::State& tState) { sParse(tState, 18); }
void BM_ParseLargePresetOld(benchmark::State& tState) { sParse(tState, 6); }

/* The plain floor of a parse: the same read, then every word of the file
 * copied out once, as the parser copies the unaligned layers out. */
void sPlainRead(benchmark::State& tState, int nVersion) {
    const std::string sBytes = sLargeFile(nVersion);
    Mounted tMount(sBytes);
    for (auto _ : tState) {
        uint32_t dwSize = 0;
        auto* pbData = static_cast<const uint8_t*>(ArchiveReadFile(nullptr, kGamePath, &dwSize, __FILE__, __LINE__));
        const size_t nWords = dwSize / 4;
        auto* pdwWords = static_cast<uint32_t*>(std::malloc(nWords * sizeof(uint32_t)));
        for (size_t n = 0; n < nWords; ++n) {
            std::memcpy(&pdwWords[n], pbData + 4 * n, 4);
        }
        benchmark::DoNotOptimize(pdwWords);
        benchmark::ClobberMemory();
        std::free(pdwWords);
        TovikFree(const_cast<uint8_t*>(pbData), __FILE__, __LINE__, 0);
    }
    tState.SetBytesProcessed(static_cast<int64_t>(tState.iterations()) * static_cast<int64_t>(sBytes.size()));
}

void BM_PlainReadLargePresetNewest(benchmark::State& tState) { sPlainRead(tState, 18); }
void BM_PlainReadLargePresetOld(benchmark::State& tState) { sPlainRead(tState, 6); }

constexpr int32_t kTown = 40;

bool sTownSetUp() {
    static const bool s_bReady = [] {
        if (!benchdata::LoadDataSet()) {
            return false;
        }
        return true; /* the library's own parts, its act layout included */
    }();
    return s_bReady;
}

void BM_GenerateTownLevel(benchmark::State& tState) {
    if (!sTownSetUp()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    HMEMPOOL hPool = TovikPoolCreate("bench town");
    ACT_STRUCT* ptAct = DungeonAllocAct(1, 7, reinterpret_cast<void*>(1), 0, hPool, 0, nullptr, nullptr);
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(DungeonGetActDrlg(ptAct), kTown);
    /* Every file of the town's row stays cached, so that the loop measures
     * the generator and not the parser. */
    const PRESET_DEF_STRUCT* ptDef = DataTablesFindPresetDefByLevel(kTown);
    std::vector<DRLG_PRESET_FILE_STRUCT*> vHeld(static_cast<size_t>(ptDef->nFiles), nullptr);
    for (size_t n = 0; n < vHeld.size(); ++n) {
        DrlgPresetGetFile(&vHeld[n], nullptr, ptDef->szFile[n]);
    }
    for (auto _ : tState) {
        DrlgGenerateLevel(ptLevel);
        benchmark::DoNotOptimize(ptLevel->ptRoomFirst);
        DrlgFreeLevel(hPool, ptLevel, 1);
    }
    for (DRLG_PRESET_FILE_STRUCT*& ptFile : vHeld) {
        DrlgPresetReleaseFile(&ptFile);
    }
    DungeonFreeAct(ptAct);
    TovikPoolDestroy(hPool);
}

/* The town's rooms and file as the library's generator makes them, taken
 * from one generation, for the plain loop below. */
struct PLAIN_TOWN_STRUCT {
    std::vector<DRLG_COORD_STRUCT> vRooms;
    const DRLG_PRESET_FILE_STRUCT* ptFile = nullptr;
};

/* A room as the plain loop makes it: the room record and its preset data,
 * zeroed, placed and linked. */
struct PLAIN_ROOM_STRUCT {
    DRLG_ROOM_STRUCT tRoom;
    DRLG_PRESET_ROOM_STRUCT tPreset;
    PLAIN_ROOM_STRUCT* ptNext;
};

/* The same town made by a plain loop: the file's units copied (paths with
 * them), every wall layer's orientation and wall words read, and the same
 * rooms made zeroed at the same places; then everything freed, as the loop
 * above drops its level. The file stays cached, as above. */
void BM_PlainTownLevel(benchmark::State& tState) {
    if (!sTownSetUp()) {
        tState.SkipWithError("cannot load the generated data set");
        return;
    }
    HMEMPOOL hPool = TovikPoolCreate("bench plain town");
    ACT_STRUCT* ptAct = DungeonAllocAct(1, 7, reinterpret_cast<void*>(1), 0, hPool, 0, nullptr, nullptr);
    DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(DungeonGetActDrlg(ptAct), kTown);
    const PRESET_DEF_STRUCT* ptDef = DataTablesFindPresetDefByLevel(kTown);
    std::vector<DRLG_PRESET_FILE_STRUCT*> vHeld(static_cast<size_t>(ptDef->nFiles), nullptr);
    for (size_t n = 0; n < vHeld.size(); ++n) {
        DrlgPresetGetFile(&vHeld[n], nullptr, ptDef->szFile[n]);
    }
    PLAIN_TOWN_STRUCT tTown;
    DrlgGenerateLevel(ptLevel);
    for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        tTown.vRooms.push_back(ptRoom->tCoords);
        if (ptRoom->eKind == DRLG_ROOM_KIND_PRESET && ptRoom->uKindData.ptPreset->ptRegion) {
            const DRLG_PRESET_REGION_STRUCT* ptRegion = ptRoom->uKindData.ptPreset->ptRegion;
            tTown.ptFile = vHeld[static_cast<size_t>(ptRegion->nFileIndex)];
        }
    }
    DrlgFreeLevel(hPool, ptLevel, 1);
    if (!tTown.ptFile) {
        tState.SkipWithError("the town has no preset room");
        return;
    }
    const DRLG_PRESET_FILE_STRUCT* ptFile = tTown.ptFile;
    const size_t nCells = static_cast<size_t>(ptFile->nSizeX + 1) * static_cast<size_t>(ptFile->nSizeY + 1);
    for (auto _ : tState) {
        DRLG_PRESET_UNIT_STRUCT* ptUnits = nullptr;
        for (const DRLG_PRESET_UNIT_STRUCT* ptUnit = ptFile->ptUnitFirst; ptUnit; ptUnit = ptUnit->ptNext) {
            auto* ptCopy = static_cast<DRLG_PRESET_UNIT_STRUCT*>(std::malloc(sizeof(DRLG_PRESET_UNIT_STRUCT)));
            *ptCopy = *ptUnit;
            if (ptUnit->ptPath) {
                ptCopy->ptPath = static_cast<DRLG_PRESET_PATH_STRUCT*>(std::malloc(sizeof(DRLG_PRESET_PATH_STRUCT)));
                const size_t nBytes = sizeof(DRLG_PRESET_PATH_POINT_STRUCT) * static_cast<size_t>(ptUnit->ptPath->nPoints);
                ptCopy->ptPath->nPoints = ptUnit->ptPath->nPoints;
                ptCopy->ptPath->ptPoints = static_cast<DRLG_PRESET_PATH_POINT_STRUCT*>(std::malloc(nBytes));
                std::memcpy(ptCopy->ptPath->ptPoints, ptUnit->ptPath->ptPoints, nBytes);
            }
            ptCopy->ptNext = ptUnits;
            ptUnits = ptCopy;
        }
        uint32_t dwSeen = 0;
        for (int32_t nLayer = 0; nLayer < ptFile->nWalls; ++nLayer) {
            const uint32_t* pdwOrientations = ptFile->pdwOrientations[nLayer];
            const uint32_t* pdwWalls = ptFile->pdwWalls[nLayer];
            for (size_t n = 0; n < nCells; ++n) {
                dwSeen += pdwOrientations[n] ^ pdwWalls[n];
            }
        }
        benchmark::DoNotOptimize(dwSeen);
        PLAIN_ROOM_STRUCT* ptRooms = nullptr;
        for (const DRLG_COORD_STRUCT& tCoords : tTown.vRooms) {
            auto* ptRoom = static_cast<PLAIN_ROOM_STRUCT*>(std::calloc(1, sizeof(PLAIN_ROOM_STRUCT)));
            ptRoom->tRoom.tCoords = tCoords;
            ptRoom->tRoom.eKind = DRLG_ROOM_KIND_PRESET;
            ptRoom->tRoom.uKindData.ptPreset = &ptRoom->tPreset;
            ptRoom->ptNext = ptRooms;
            ptRooms = ptRoom;
        }
        benchmark::DoNotOptimize(ptRooms);
        benchmark::ClobberMemory();
        while (ptRooms) {
            PLAIN_ROOM_STRUCT* ptNext = ptRooms->ptNext;
            std::free(ptRooms);
            ptRooms = ptNext;
        }
        while (ptUnits) {
            DRLG_PRESET_UNIT_STRUCT* ptNext = ptUnits->ptNext;
            if (ptUnits->ptPath) {
                std::free(ptUnits->ptPath->ptPoints);
                std::free(ptUnits->ptPath);
            }
            std::free(ptUnits);
            ptUnits = ptNext;
        }
    }
    tState.counters["rooms"] = static_cast<double>(tTown.vRooms.size());
    for (DRLG_PRESET_FILE_STRUCT*& ptHeld : vHeld) {
        DrlgPresetReleaseFile(&ptHeld);
    }
    DungeonFreeAct(ptAct);
    TovikPoolDestroy(hPool);
}

}  // namespace

BENCHMARK(BM_GenerateTownLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTownLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseLargePresetNewest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadLargePresetNewest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLargePresetOld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadLargePresetOld)->Unit(benchmark::kMillisecond);
