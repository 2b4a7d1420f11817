/*
 * The preset map parser, reading its file through the mounted data folders.
 *
 * Input: the bytes of one preset map file. The harness writes them to a
 * game path in the scratch folder, parses them into a zeroed record (the
 * item table of the data set loaded, for item units), then walks everything
 * the record holds: every value of every layer (which point into the file's
 * buffer), every unit, path point and cluster. A unit's mode must follow
 * its type; the layers must lie inside the buffer.
 */
#include <cstring>
#include <string>
#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DRLG/DrlgPresetFile.h"
#include "DataGen.h"
#include "FuzzHarness.h"

namespace {

constexpr const char* PRESET_PATH = "DATA\\GLOBAL\\TILES\\Fuzz\\fuzz.quorlmap";

// Volatile stores cannot be optimised away, so the reads feeding this variable stay in the program
// and a sanitizer can see one that leaves its buffer.
volatile uint32_t sgdwSink;

// Reads all nCells words, so a layer that starts inside its buffer but runs past the end shows up
// too. A null layer is skipped; that matters for shadows and tags, since sWalk has already
// rejected null wall, orientation and floor layers.
void sWalkLayer(const uint32_t* pdwLayer, uint64_t nCells) {
    if (!pdwLayer) {
        return;
    }
    uint32_t dwSum = 0;
    for (uint64_t i = 0; i < nCells; ++i) {
        dwSum += pdwLayer[i];
    }
    sgdwSink = dwSum;
}

void sWalk(const DRLG_PRESET_FILE_STRUCT& tFile) {
    // Finding does not return, so from here on the wall and floor counts are known to fit the
    // layer arrays they index, and neither size is negative when it is cast to unsigned below.
    if (tFile.nSizeX < 0 || tFile.nSizeY < 0 || tFile.nWalls < 1 || tFile.nWalls > DRLG_PRESET_MAX_WALLS ||
        tFile.nFloors < 1 || tFile.nFloors > DRLG_PRESET_MAX_FLOORS) {
        fuzzharness::Finding("a parsed file of size %d x %d with %d walls and %d floors", tFile.nSizeX, tFile.nSizeY,
                             tFile.nWalls, tFile.nFloors);
    }
    // A layer has one more cell than the size in each direction: size 3 x 2 gives 4 * 3 = 12
    // cells. Widening before adding 1 keeps the largest 32-bit size from overflowing.
    const uint64_t nCells = (static_cast<uint64_t>(tFile.nSizeX) + 1) * (static_cast<uint64_t>(tFile.nSizeY) + 1);
    for (int i = 0; i < tFile.nWalls; ++i) {
        if (!tFile.pdwWalls[i] || !tFile.pdwOrientations[i]) {
            fuzzharness::Finding("wall layer %d missing", i);
        }
        sWalkLayer(tFile.pdwWalls[i], nCells);
        sWalkLayer(tFile.pdwOrientations[i], nCells);
    }
    for (int i = 0; i < tFile.nFloors; ++i) {
        if (!tFile.pdwFloors[i]) {
            fuzzharness::Finding("floor layer %d missing", i);
        }
        sWalkLayer(tFile.pdwFloors[i], nCells);
    }
    sWalkLayer(tFile.pdwShadows, nCells);
    sWalkLayer(tFile.pdwTags, nCells);
    for (int32_t i = 0; i < tFile.nClusters; ++i) {
        sgdwSink = static_cast<uint32_t>(tFile.ptClusters[i].nVariants);
    }
    for (const DRLG_PRESET_UNIT_STRUCT* ptUnit = tFile.ptUnitFirst; ptUnit; ptUnit = ptUnit->ptNext) {
        const int32_t nExpectedMode = ptUnit->nUnitType == 1   ? DRLG_PRESET_MODE_MONSTER
                                      : ptUnit->nUnitType == 4 ? DRLG_PRESET_MODE_ITEM
                                                               : 0;
        if (ptUnit->nMode != nExpectedMode) {
            fuzzharness::Finding("a unit of type %d with mode %d", ptUnit->nUnitType, ptUnit->nMode);
        }
        // A unit without a path is fine, but a path that is present must have at least one point.
        if (ptUnit->ptPath) {
            if (ptUnit->ptPath->nPoints <= 0) {
                fuzzharness::Finding("a path of %d points", ptUnit->ptPath->nPoints);
            }
            for (int32_t p = 0; p < ptUnit->ptPath->nPoints; ++p) {
                sgdwSink = static_cast<uint32_t>(ptUnit->ptPath->ptPoints[p].nX);
            }
        }
    }
}

/* Seeds: files of every version, written by the data set's own writer, and
 * a sample of the data set's preset and substitution files. */
void sWriteSeeds() {
    // Substitution types 1 and 2 are written only from version 10 on, so this makes 9 + 10 * 3 =
    // 39 seeds, named "v1-s0" to "v19-s2".
    for (int nVersion = 1; nVersion <= 19; ++nVersion) {
        for (int nSubst = 0; nSubst <= 2; ++nSubst) {
            if (nSubst && nVersion < 10) {
                continue;
            }
            datagen::PresetMapSpec tSpec;
            tSpec.nVersion = nVersion;
            tSpec.nSizeX = 3;
            tSpec.nSizeY = 2;
            tSpec.nAct = nVersion >= 8 ? nVersion % 4 : 0;
            tSpec.nSubstType = nSubst;
            tSpec.vTileFiles = {"a.kwt", "b"};
            // Must stay (nSizeX + 1) * (nSizeY + 1) for the 3 x 2 size set above, because every
            // layer below is filled with this many cells.
            const size_t nCells = 4 * 3;
            const int nWalls = nVersion >= 4 ? 2 : 1;
            const int nFloors = nVersion >= 16 ? 2 : 1;
            for (int w = 0; w < nWalls; ++w) {
                tSpec.vWalls.emplace_back(nCells, datagen::PresetWallWord(3, 5 + w));
                tSpec.vOrientations.emplace_back(nCells, nVersion >= 7 ? 1u : 3u);
            }
            for (int f = 0; f < nFloors; ++f) {
                tSpec.vFloors.emplace_back(nCells, datagen::PresetFloorWord(1, f));
            }
            tSpec.vShadows.assign(nCells, datagen::PresetShadowWord(2, 0));
            tSpec.vTags.assign(nCells, 1);
            tSpec.vUnits = {{1, 3, 5, 5, 0}, {2, 1, 6, 6, 2}, {4, 0, 7, 7, 0}, {5, 9, 1, 1, 0}, {1, 17, 2, 2, 0}};
            tSpec.vClusters = {{0, 0, 2, 1, 3}};
            tSpec.vPaths = {{5, 5, {{1, 1, 7}, {2, 2, 8}}}, {9, 9, {}}};
            const std::string sBytes = datagen::MakePresetFile(tSpec);
            fuzzharness::WriteSeed("v" + std::to_string(nVersion) + "-s" + std::to_string(nSubst),
                                   std::vector<uint8_t>(sBytes.begin(), sBytes.end()));
        }
    }
    int nFile = 0;
    for (const datagen::PresetFileEntry& tEntry : datagen::PresetFilesNamed()) {
        // Takes entries 0, 97, 194 and so on. The counter has already moved on when the name is
        // built, so those seeds are called preset-1, preset-98, preset-195.
        if (nFile++ % 97 == 0) {
            std::vector<uint8_t> vBytes =
                fuzzharness::ReadDataFile(("DATA\\GLOBAL\\TILES\\" + tEntry.sName).c_str());
            // A missing file comes back empty and is passed over; files of 64 KiB or more are left
            // out to keep the seeds small.
            if (!vBytes.empty() && vBytes.size() < 64 * 1024) {
                fuzzharness::WriteSeed("preset-" + std::to_string(nFile), vBytes);
            }
        }
    }
    nFile = 0;
    for (const datagen::SubstitutionFileEntry& tEntry : datagen::SubstitutionFilesNamed()) {
        if (nFile++ % 5 == 0) {
            std::vector<uint8_t> vBytes =
                fuzzharness::ReadDataFile(("DATA\\GLOBAL\\TILES\\" + tEntry.sName).c_str());
            if (!vBytes.empty()) {
                fuzzharness::WriteSeed("subst-" + std::to_string(nFile), vBytes);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*pnArgc*/, char*** /*ppszArgv*/) {
    fuzzharness::Init();
    // Seed mode exits here, before the tables are loaded; writing the seeds does not use them.
    if (fuzzharness::SeedMode()) {
        sWriteSeeds();
        fuzzharness::FinishSeeds();
    }
    // Loaded once, outside RunInput, so the tables outlive each input and are not counted among
    // the blocks an input must free.
    DataTablesLoadAll(nullptr, 0, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t nSize) {
    fuzzharness::WriteScratchFile(PRESET_PATH, pbData, nSize);
    DRLG_PRESET_FILE_STRUCT tFile;
    // The cleanup may run after the parser stopped at any point, so pointers it had not yet set
    // must be null rather than stack garbage. The record is declared outside the lambdas because
    // both use it.
    std::memset(&tFile, 0, sizeof(tFile));
    fuzzharness::RunInput(
        [&] {
            DrlgPresetParseFile(&tFile, nullptr, PRESET_PATH);
            sWalk(tFile);
            // Freed only after the walk, which reads through pointers into the file's buffer, and
            // still within the run, because a block left over after a normal end is a finding.
            DrlgPresetFreeFileData(&tFile);
        },
        [&] { DrlgPresetFreeFileData(&tFile); });
    return 0;
}
