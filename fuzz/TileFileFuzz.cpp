/*
 * The tile-file reader (TileFormat.md beside Garvic.h), reading its file
 * through the mounted data folders.
 *
 * The tile library keeps every file it parsed for the whole process, keyed
 * by path, so loading input after input through GarvicLoadTileFile would
 * parse only the first well-formed one of a path, or keep every one of
 * them. This target therefore compiles the library's own source into itself
 * and drives the two steps that a load is made of, the read through the
 * data-file layer and the parse, on each input, then looks every tile up
 * through GarvicFindTiles in a library that refers to the parsed file alone.
 * A well-formed file must find each of its tiles under its key, in file
 * order, with every value within the format's ranges.
 */
#include "Platform/Garvic.cpp"

#include <map>
#include <tuple>

#include "DataGen.h"
#include "FuzzHarness.h"

namespace {

constexpr const char* TILE_PATH = "DATA\\GLOBAL\\TILES\\Fuzz\\fuzz.kwt";

void sCheck(const GARVIC_TILEFILE_STRUCT& tFile) {
    GARVIC_TILELIB_STRUCT tLib{};
    tLib.nFiles = 1;
    tLib.aptFiles[0] = &tFile;
    std::map<std::tuple<int, int, int>, int> mCounts;
    for (const GARVIC_TILE_STRUCT& tTile : tFile.vTiles) {
        ++mCounts[{tTile.nOrientation, tTile.nMainIndex, tTile.nSubIndex}];
    }
    for (const auto& [tKey, nCount] : mCounts) {
        const auto [nOrientation, nMain, nSub] = tKey;
        HGARVICTILE ahTiles[GARVIC_MAX_CANDIDATES];
        const int nFound = GarvicFindTiles(&tLib, nOrientation, nMain, nSub, ahTiles, GARVIC_MAX_CANDIDATES);
        if (nFound != std::min(nCount, GARVIC_MAX_CANDIDATES)) {
            fuzzharness::Finding("key (%d, %d, %d): %d tiles, %d found", nOrientation, nMain, nSub, nCount, nFound);
        }
        for (int i = 0; i < nFound; ++i) {
            if (GarvicTileGetMainIndex(ahTiles[i]) != nMain || GarvicTileGetSubIndex(ahTiles[i]) != nSub ||
                ahTiles[i]->nOrientation != nOrientation || (i > 0 && ahTiles[i] <= ahTiles[i - 1])) {
                fuzzharness::Finding("key (%d, %d, %d): candidate %d is another tile or out of file order",
                                     nOrientation, nMain, nSub, i);
            }
            const int nRarity = GarvicTileGetRarity(ahTiles[i]);
            if (nRarity < 0 || nRarity > GARVIC_MAX_RARITY) {
                fuzzharness::Finding("rarity %d", nRarity);
            }
            const uint8_t* pbFlags = GarvicTileGetSubtileFlags(ahTiles[i]);
            for (int b = 0; b < GARVIC_SUBTILE_BYTES; ++b) {
                if (pbFlags[b] & ~GARVIC_SUBTILE_VALID_BITS) {
                    fuzzharness::Finding("sub-tile flag byte %d is 0x%02x", b, pbFlags[b]);
                }
            }
            GarvicTileGetFlags(ahTiles[i]);
        }
    }
}

void sWriteSeeds() {
    for (const datagen::GeneratedFile& tFile : datagen::MakeFixedTileFiles()) {
        const std::string sName = tFile.sRelativePath.substr(tFile.sRelativePath.rfind('/') + 1);
        fuzzharness::WriteSeed("fixed-" + sName, std::vector<uint8_t>(tFile.sBytes.begin(), tFile.sBytes.end()));
    }
    datagen::TileSpec tWall;
    tWall.nOrientation = 1;
    tWall.nMainIndex = 63;
    tWall.nSubIndex = 255;
    tWall.dwRarity = GARVIC_MAX_RARITY;
    tWall.dwFlags = GARVIC_TILE_FLAG_ANIMATED | GARVIC_TILE_FLAG_ROOM_4;
    tWall.abSubtileFlags.fill(0x3F);
    datagen::TileSpec tFloor;
    const std::string sSmall = datagen::MakeTileFile({tWall, tFloor, tWall});
    fuzzharness::WriteSeed("small", std::vector<uint8_t>(sSmall.begin(), sSmall.end()));
    const std::string sEmpty = datagen::MakeTileFile({});
    fuzzharness::WriteSeed("empty", std::vector<uint8_t>(sEmpty.begin(), sEmpty.end()));
    /* One of the data set's level-type files, cut to its first 60 tiles. */
    std::string sLevelType = datagen::MakeLevelTypeTileFile();
    const size_t nKeep = std::min<size_t>(60, (sLevelType.size() - GARVIC_TILEFILE_HEADER_SIZE) / 40);
    sLevelType.resize(GARVIC_TILEFILE_HEADER_SIZE + nKeep * GARVIC_TILEFILE_RECORD_SIZE);
    sLevelType[8] = static_cast<char>(nKeep);
    sLevelType[9] = sLevelType[10] = sLevelType[11] = 0;
    fuzzharness::WriteSeed("leveltype-60", std::vector<uint8_t>(sLevelType.begin(), sLevelType.end()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*pnArgc*/, char*** /*ppszArgv*/) {
    fuzzharness::Init();
    if (fuzzharness::SeedMode()) {
        sWriteSeeds();
        fuzzharness::FinishSeeds();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t nSize) {
    fuzzharness::WriteScratchFile(TILE_PATH, pbData, nSize);
    fuzzharness::RunInput(
        [&] {
            std::vector<uint8_t> vBytes;
            if (sReadFile(TILE_PATH, &vBytes) != LOAD_OK) {
                return;
            }
            if (vBytes.size() != nSize || (nSize && std::memcmp(vBytes.data(), pbData, nSize) != 0)) {
                fuzzharness::Finding("the data-file layer read %zu bytes of a %zu-byte file", vBytes.size(), nSize);
            }
            std::unique_ptr<GARVIC_TILEFILE_STRUCT> ptFile = sParse(vBytes);
            if (ptFile) {
                sCheck(*ptFile);
            }
        },
        [] {});
    return 0;
}
