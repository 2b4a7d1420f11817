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
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPresetCache.h"
#include "DRLG/DrlgPresetFile.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "DataGen.h"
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

constexpr int32_t kTown = 40;

void sNoLayout(DRLG_STRUCT*, uint8_t) {}

bool sTownSetUp() {
    static const bool s_bReady = [] {
        HZARVELARCHIVE hArchive = nullptr;
        if (!ZarvelArchiveOpen(QUORL_BENCH_DATA_DIR, 1000, 2, &hArchive) || !QuorlLangLoad(QUORLLANG_DEFAULT_PATH)) {
            return false;
        }
        DataTablesLoadAll(nullptr, 0, 0);
        static DRLG_PARTS_STRUCT s_tParts = *DrlgPartsGet();
        s_tParts.pfnLayoutAct = sNoLayout;
        DrlgPartsSetForTesting(&s_tParts);
        return true;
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

}  // namespace

BENCHMARK(BM_GenerateTownLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseLargePresetNewest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLargePresetOld)->Unit(benchmark::kMillisecond);
