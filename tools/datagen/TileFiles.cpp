/* Tile files: the writer of the tile-file format, the three fixed files that
 * every room loads, and a generic tile file for the level types. */
#include <cstring>

#include "DataGen.h"
#include "Platform/Garvic.h"

namespace datagen {

namespace {

using namespace tilekeys;

/* Floor main indexes of the generic set: 0..31 but the blank floor's. */
constexpr int kFloorMains = 32;
constexpr int kFloorSubs = 4; /* sub 0..3: plain floors; 4..7 are lit warp floors */
constexpr int kWallMains = 16;
constexpr int kWallSubs = 8;
/* Every wall orientation that the room builder makes a wall record of. */
constexpr int kWallOrientations[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 14, 15, 16, 17, 18, 19};
constexpr int kInvisibleWallOrientations[] = {1, 2, 3, 4, 5, 6, 7, 12, 14, 15, 16, 17, 18, 19};
constexpr uint8_t kBlocked = 0x7; /* walk, vision and missile */

void sPut16(std::string& sOut, uint32_t dwValue) {
    sOut.push_back(static_cast<char>(dwValue & 0xFF));
    sOut.push_back(static_cast<char>((dwValue >> 8) & 0xFF));
}

void sPut32(std::string& sOut, uint32_t dwValue) {
    sPut16(sOut, dwValue & 0xFFFF);
    sPut16(sOut, dwValue >> 16);
}

TileSpec sTile(int nOrientation, int nMainIndex, int nSubIndex, uint32_t dwRarity = 1,
               uint32_t dwFlags = 0) {
    TileSpec tTile;
    tTile.nOrientation = nOrientation;
    tTile.nMainIndex = nMainIndex;
    tTile.nSubIndex = nSubIndex;
    tTile.dwRarity = dwRarity;
    tTile.dwFlags = dwFlags;
    return tTile;
}

/* A wall blocks along its own edge: odd orientations the left column, even
 * ones the top row, the corner (3) both; doors leave their cells to the door
 * objects. */
void sWallPattern(TileSpec& tTile) {
    const int nOrientation = tTile.nOrientation;
    if (nOrientation == 8 || nOrientation == 9) {
        return;
    }
    for (int i = 0; i < 5; ++i) {
        if (nOrientation % 2 == 1) {
            tTile.abSubtileFlags[GARVIC_SUBTILE_INDEX(0, i)] = kBlocked;
        }
        if (nOrientation % 2 == 0 || nOrientation == 3) {
            tTile.abSubtileFlags[GARVIC_SUBTILE_INDEX(i, 0)] = kBlocked;
        }
    }
}

void sAddLoop(std::vector<TileSpec>& vTiles, int nOrientation, int nMainIndex, int nSubIndex,
              std::initializer_list<uint32_t> tFrames) {
    for (uint32_t dwFrame : tFrames) {
        vTiles.push_back(
            sTile(nOrientation, nMainIndex, nSubIndex, dwFrame, GARVIC_TILE_FLAG_ANIMATED));
    }
}

}  // namespace

std::string MakeTileFile(const std::vector<TileSpec>& vTiles) {
    std::string sOut(GARVIC_TILEFILE_MAGIC, 4);
    sPut16(sOut, GARVIC_TILEFILE_VERSION);
    sPut16(sOut, GARVIC_TILEFILE_RECORD_SIZE);
    sPut32(sOut, static_cast<uint32_t>(vTiles.size()));
    sPut32(sOut, 0);
    for (const TileSpec& tTile : vTiles) {
        sOut.push_back(static_cast<char>(tTile.nOrientation));
        sOut.push_back(static_cast<char>(tTile.nMainIndex));
        sOut.push_back(static_cast<char>(tTile.nSubIndex));
        sOut.push_back(0);
        sPut32(sOut, tTile.dwRarity);
        sPut32(sOut, tTile.dwFlags);
        sOut.append(reinterpret_cast<const char*>(tTile.abSubtileFlags.data()),
                    tTile.abSubtileFlags.size());
        sOut.append(3, '\0');
    }
    return sOut;
}

std::vector<GeneratedFile> MakeFixedTileFiles() {
    /* Fill floors: sub 0, and sub 1 for the one level that fills with it. */
    std::vector<TileSpec> vBlank = {sTile(0, kBlankMain, 0), sTile(0, kBlankMain, 1)};

    std::vector<TileSpec> vInvisible;
    for (int nOrientation : kInvisibleWallOrientations) {
        for (int nSub = 0; nSub < 4; ++nSub) {
            TileSpec tTile = sTile(nOrientation, kInvisibleWallMain, nSub);
            tTile.abSubtileFlags.fill(kBlocked);
            vInvisible.push_back(tTile);
        }
    }

    /* Warp walls by slot (main index): sub 0..3 unlit, 4..7 lit. Its first
     * tile is (10, 0, 0), the stand-in for any tile without candidates. Then
     * the lit versions (sub 4..7) of every generic floor, which hidden warps
     * light. */
    std::vector<TileSpec> vWarp;
    for (int nOrientation : {10, 11}) {
        for (int nSlot = 0; nSlot < kWarpSlots; ++nSlot) {
            for (int nSub = 0; nSub < 8; ++nSub) {
                vWarp.push_back(sTile(nOrientation, nSlot, nSub));
            }
        }
    }
    for (int nMain = 0; nMain < kFloorMains; ++nMain) {
        if (nMain == kBlankMain) {
            continue;
        }
        for (int nSub = 4; nSub < 8; ++nSub) {
            vWarp.push_back(sTile(0, nMain, nSub));
        }
    }

    return {
        {"DATA/GLOBAL/TILES/Act1/Outdoors/Blank.kwt", MakeTileFile(vBlank)},
        {"DATA/GLOBAL/TILES/Act1/Barracks/InvisWal.kwt", MakeTileFile(vInvisible)},
        {"DATA/GLOBAL/TILES/Act1/Barracks/Warp.kwt", MakeTileFile(vWarp)},
    };
}

std::string MakeLevelTypeTileFile(bool bWithLoops) {
    std::vector<TileSpec> vTiles;
    /* Floors: main 0..31 (not the blank floor's 30), sub 0..3; sub 0 has two
     * looks to draw between. */
    for (int nMain = 0; nMain < kFloorMains; ++nMain) {
        if (nMain == kBlankMain) {
            continue;
        }
        for (int nSub = 0; nSub < kFloorSubs; ++nSub) {
            vTiles.push_back(sTile(0, nMain, nSub, nSub == 0 ? 3 : 1));
            if (nSub == 0) {
                vTiles.push_back(sTile(0, nMain, nSub, 1));
            }
        }
    }
    /* Road floors of outdoor rooms: main 0, sub 1 .. 46 (the first subs are
     * among the floors above). */
    for (int nSub = kFloorSubs; nSub <= 46; ++nSub) {
        vTiles.push_back(sTile(0, 0, nSub));
    }
    /* The decoration floors of the town presets: the column marker (2, 24)
     * and the gap floors below it (main 4; sub 0 is among the floors above). */
    vTiles.push_back(sTile(0, 2, 24));
    for (int nSub : {4, 8, 16, 29, 39}) {
        vTiles.push_back(sTile(0, 4, nSub));
    }
    /* Walls of every wall orientation (orientation 3 and its companion 4 for
     * the same keys, doors 8 and 9), main 0..15, sub 0..7, and main 10 with
     * sub 23..27 (the special wall tiles of one preset level). */
    for (int nOrientation : kWallOrientations) {
        for (int nMain = 0; nMain < kWallMains; ++nMain) {
            for (int nSub = 0; nSub < kWallSubs; ++nSub) {
                vTiles.push_back(sTile(nOrientation, nMain, nSub));
                sWallPattern(vTiles.back());
            }
        }
        for (int nSub = 23; nSub <= 27; ++nSub) {
            vTiles.push_back(sTile(nOrientation, 10, nSub));
            sWallPattern(vTiles.back());
        }
    }
    /* Shadows. */
    for (int nMain = 0; nMain < kWallMains; ++nMain) {
        for (int nSub = 0; nSub < kWallSubs; ++nSub) {
            vTiles.push_back(sTile(13, nMain, nSub));
        }
    }
    /* Edge sets. */
    for (uint32_t dwRarity : {0u, 2u, 1u}) {
        vTiles.push_back(sTile(0, kWeightedMain, 0, dwRarity));
    }
    vTiles.push_back(sTile(0, kWeightedMain, 1, 0));
    vTiles.push_back(sTile(0, kWeightedMain, 1, 0));
    for (int i = 0; i < kCrowdedCount; ++i) {
        vTiles.push_back(sTile(0, kCrowdedMain, 0));
    }
    if (bWithLoops) {
        sAddLoop(vTiles, 0, kAnimatedMain, 0, {0, 1, 2, 3});
        sAddLoop(vTiles, 0, kAnimatedMain, 1, {2, 0, 1});
        sAddLoop(vTiles, 0, kAnimatedMain, 2, {0, 1, 5});
        sAddLoop(vTiles, 1, kAnimatedMain, 0, {0, 1, 2, 3});
        sAddLoop(vTiles, 2, kAnimatedMain, 1, {1, 0, 2});
        /* A corner loop, and the one plain companion each of its frames
         * brings. */
        sAddLoop(vTiles, 3, kAnimatedMain, 0, {0, 1, 2});
        vTiles.push_back(sTile(4, kAnimatedMain, 0));
        sAddLoop(vTiles, 13, kAnimatedMain, 0, {0, 1, 2});
    }
    vTiles.push_back(sTile(0, kFlaggedMain, 0, 1, GARVIC_TILE_FLAG_ROOM_4));
    vTiles.push_back(sTile(0, kFlaggedMain, 1, 1, GARVIC_TILE_FLAG_ROOM_800));
    vTiles.push_back(
        sTile(0, kFlaggedMain, 2, 1, GARVIC_TILE_FLAG_ROOM_4 | GARVIC_TILE_FLAG_ROOM_800));
    TileSpec tPattern = sTile(0, kPatternMain, 0);
    for (int b = 0; b < GARVIC_SUBTILE_BYTES; ++b) {
        tPattern.abSubtileFlags[b] = static_cast<uint8_t>(1u << (b % 6));
    }
    vTiles.push_back(tPattern);
    return MakeTileFile(vTiles);
}

}  // namespace datagen
