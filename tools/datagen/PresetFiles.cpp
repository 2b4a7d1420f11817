/* Preset map files: the writer of the format, and the preset and
 * substitution files that the level tables name.
 *
 * The format: signed 32-bit little-endian values back to back, except the
 * tile-file names (each ended by one zero byte); which fields follow is
 * decided by the version (a version above 18 lays out as 18):
 *   version, width W, height H; act (v >= 8); substitution type (v >= 10);
 *   tile-file count and names (v >= 3); two reserved values (9 <= v <= 13);
 *   layers of (W + 1) x (H + 1) values: before v 4 wall, floor, orientation,
 *   tag, shadow; from v 4 a wall count, a floor count (v >= 16), each wall
 *   layer followed by its orientations, the floors, the shadows and, for
 *   substitution types 1 and 2, the tags;
 *   units (v >= 2): count, then type, id, x, y and flags (v >= 6);
 *   clusters (v >= 12, substitution types 1 and 2): a reserved value
 *   (v >= 18), count, then x, y, width, height and variant count (v >= 13);
 *   paths (v >= 14): count, then point count, x, y of the walking unit and
 *   the points x, y and a host value (v >= 15). */
#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "DRLG/PresetIdTables.h"
#include "DataGen.h"
#include "TableKit.h"

namespace datagen {

namespace {

constexpr int kNewestVersion = 18;
constexpr int kUnitMonster = 1;
constexpr int kUnitObject = 2;
constexpr uint32_t kWall = 0x1, kFloor = 0x2, kShadow = 0x08000000u;

void sPut(std::string& sOut, int32_t nValue) {
    const auto dwValue = static_cast<uint32_t>(nValue);
    for (int i = 0; i < 4; ++i) {
        sOut.push_back(static_cast<char>((dwValue >> (8 * i)) & 0xFF));
    }
}

void sPutLayer(std::string& sOut, const std::vector<uint32_t>& vLayer, size_t nCells) {
    for (size_t i = 0; i < nCells; ++i) {
        sPut(sOut, static_cast<int32_t>(i < vLayer.size() ? vLayer[i] : 0u));
    }
}

const std::vector<uint32_t>& sLayerOrEmpty(const std::vector<std::vector<uint32_t>>& vLayers, size_t n) {
    static const std::vector<uint32_t> s_vEmpty;
    return n < vLayers.size() ? vLayers[n] : s_vEmpty;
}

int32_t sCount(const std::optional<int32_t>& nOverride, size_t nSize) {
    return nOverride ? *nOverride : static_cast<int32_t>(nSize);
}

uint32_t sWord(uint32_t dwKind, int nMain, int nSub) {
    return dwKind | (static_cast<uint32_t>(nMain & 0x3F) << 20) | (static_cast<uint32_t>(nSub & 0xFF) << 8);
}

/* ---- The data set's files ------------------------------------------------------ */

/* A layer of the file's (W + 1) x (H + 1) corners. */
struct Layer {
    int nSizeX, nSizeY;
    std::vector<uint32_t> v;
    Layer(int nX, int nY) : nSizeX(nX), nSizeY(nY), v(static_cast<size_t>(nX + 1) * (nY + 1), 0u) {}
    uint32_t& At(int x, int y) { return v[static_cast<size_t>(y) * (nSizeX + 1) + x]; }
};

/* Floor main indexes of the generic tile set: 0 .. 31 but the blank 30. */
int sFloorMain(int nSalt) {
    int n = Mix(nSalt, 3, 31);
    return n < 30 ? n : 31;
}

bool sIsDecorPreset(int nPresetId) {
    return std::find(std::begin(presetkeys::kDecorPresets), std::end(presetkeys::kDecorPresets), nPresetId) !=
           std::end(presetkeys::kDecorPresets);
}

/* The index under which an act's row holds a class; a class the row lacks
 * is a fault of the tables, not something to write around. */
int sActIndexOf(const int32_t* pnRow, int nUsed, int nClass) {
    for (int i = 0; i < nUsed; ++i) {
        if (pnRow[i] == nClass) {
            return i;
        }
    }
    throw std::logic_error("an act-relative table lacks class " + std::to_string(nClass));
}

/* The versions the data set's files are written in, so that loading the
 * tables parses every band of the format. */
int sPresetVersion(const PresetFileEntry& e) {
    static const int anVersions[] = {8, 9, 12, 14, 15, 16, 17, kNewestVersion};
    if (e.nLevelId) {
        return kNewestVersion;
    }
    return anVersions[Mix(e.nPresetId * 6 + e.nFile, 7, 8)];
}

PresetMapSpec sPresetSpec(const PresetFileEntry& e) {
    const int nSalt = e.nPresetId * 6 + e.nFile;
    const int W = e.nSizeX, H = e.nSizeY;
    PresetMapSpec t;
    t.nVersion = sPresetVersion(e);
    t.nSizeX = W;
    t.nSizeY = H;
    t.nAct = e.nAct;
    t.vTileFiles = {"Floor.kwt", "Wall.kwt"};
    const bool bPresetLevel = e.nLevelId != 0;
    /* Animated rows show a loop on their second wall layer as well. */
    const int nWalls = bPresetLevel || e.bAnimate ? 2 : 1;
    const int nFloors = bPresetLevel && t.nVersion >= 16 ? 2 : 1;

    Layer tFloor(W, H), tFloor1(W, H), tShadow(W, H);
    std::vector<Layer> vWalls(nWalls, Layer(W, H)), vOrient(nWalls, Layer(W, H));
    const int nMain = sFloorMain(nSalt);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            tFloor.At(x, y) = PresetFloorWord(nMain, (x + y) % 4);
        }
    }
    /* A short corner of wall in the middle, with its shadow. */
    const int cx = W / 2, cy = H / 2;
    const int nWallMain = Mix(nSalt, 4, 16), nWallSub = Mix(nSalt, 5, 8);
    vWalls[0].At(cx, cy) = PresetWallWord(nWallMain, nWallSub);
    vOrient[0].At(cx, cy) = 3;
    vWalls[0].At(cx, cy + 1) = PresetWallWord(nWallMain, nWallSub);
    vOrient[0].At(cx, cy + 1) = 1;
    vWalls[0].At(cx + 1, cy) = PresetWallWord(nWallMain, nWallSub);
    vOrient[0].At(cx + 1, cy) = 2;
    tShadow.At(cx + 1, cy + 1) = PresetShadowWord(nWallMain, nWallSub);
    /* Pop areas: two corner tiles each, main index 8, 12, ... (groups 1 up),
     * and between them a wall whose main index is the group, which fades. */
    for (int k = 0; k < e.nPops; ++k) {
        const uint32_t dwPop = PresetWallWord(8 + 4 * k, k);
        vWalls[0].At(1, 1 + 2 * k) = dwPop;
        vOrient[0].At(1, 1 + 2 * k) = 10;
        vWalls[0].At(3, 2 + 2 * k) = dwPop;
        vOrient[0].At(3, 2 + 2 * k) = 10;
        vWalls[0].At(2, 1 + 2 * k) = PresetWallWord(k + 1, 0);
        vOrient[0].At(2, 1 + 2 * k) = 1;
    }
    if (sIsDecorPreset(e.nPresetId)) {
        /* Decoration columns, each with gap floors down its column; the
         * gap subs run through the whole list over a preset's files. */
        int nGap = e.nFile;
        for (int c = 0; c < W; c += 5) {
            tFloor.At(c, 0) = PresetFloorWord(presetkeys::kDecorColumnMain, presetkeys::kDecorColumnSub);
            for (int r = 1; r < H; r += 4) {
                const int nSub = presetkeys::kDecorGapSubs[nGap++ % std::size(presetkeys::kDecorGapSubs)];
                tFloor.At(c, r) = PresetFloorWord(presetkeys::kDecorGapMain, nSub);
            }
        }
    }
    if (e.nPresetId == presetkeys::kSpecialTilePreset) {
        /* Two rows of four, clear of the pop areas' columns. */
        for (int i = 0; i < presetkeys::kSpecialTileCount; ++i) {
            const int nSpan = presetkeys::kSpecialTileLastSub - presetkeys::kSpecialTileFirstSub + 1;
            const int x = 4 + i % 4, y = 1 + i / 4;
            vWalls[0].At(x, y) =
                PresetWallWord(presetkeys::kSpecialTileMain, presetkeys::kSpecialTileFirstSub + i % nSpan);
            vOrient[0].At(x, y) = 1;
        }
    }
    if (e.bAnimate) {
        /* Down the last column: an animated floor and wall in the far
         * corners, a corner loop (whose frames each bring a companion), a
         * loop on the second wall layer and a shadow loop. */
        tFloor.At(W - 1, H - 1) = PresetFloorWord(tilekeys::kAnimatedMain, 0);
        vWalls[0].At(W - 1, 0) = PresetWallWord(tilekeys::kAnimatedMain, 0);
        vOrient[0].At(W - 1, 0) = 1;
        vWalls[0].At(W - 1, 2) = PresetWallWord(tilekeys::kAnimatedMain, 0);
        vOrient[0].At(W - 1, 2) = 3;
        vWalls[1].At(W - 1, 3) = PresetWallWord(tilekeys::kAnimatedMain, 1);
        vOrient[1].At(W - 1, 3) = 2;
        tShadow.At(W - 1, 4) = PresetShadowWord(tilekeys::kAnimatedMain, 0);
    }
    if (e.bScan) {
        /* The warp tile of every link slot with a warp, and two arrivals. */
        for (size_t i = 0; i < e.vWarpSlots.size(); ++i) {
            const int y = 1 + 2 * static_cast<int>(i);
            vWalls[0].At(W - 2, y) = PresetWallWord(e.vWarpSlots[i], 0);
            vOrient[0].At(W - 2, y) = 10 + static_cast<int>(i % 2);
        }
        vWalls[0].At(W - 4, H - 2) = PresetWallWord(30, 0);
        vOrient[0].At(W - 4, H - 2) = 10;
        vWalls[0].At(W - 5, H - 2) = PresetWallWord(32, 0);
        vOrient[0].At(W - 5, H - 2) = 11;
    }
    if (bPresetLevel) {
        /* A second wall layer and a second floor layer over part of it. */
        vWalls[1].At(cx - 2, cy - 2) = PresetWallWord(nWallMain, (nWallSub + 1) % 8);
        vOrient[1].At(cx - 2, cy - 2) = 5;
        for (int x = 0; x < W / 4; ++x) {
            tFloor1.At(x, H - 1) = PresetFloorWord(sFloorMain(nSalt + 1), 1);
        }
    }
    for (int i = 0; i < nWalls; ++i) {
        t.vWalls.push_back(vWalls[i].v);
        t.vOrientations.push_back(vOrient[i].v);
    }
    t.vFloors.push_back(tFloor.v);
    if (nFloors == 2) {
        t.vFloors.push_back(tFloor1.v);
    }
    t.vShadows = tShadow.v;

    /* Units: the arrival object of a preset level; elsewhere an object and
     * a monster, the monster walking a path where the version has paths. */
    auto fnCell = [](int nTile) { return 5 * nTile + 2; };
    if (bPresetLevel) {
        t.vUnits.push_back({kUnitObject, DRLG_PRESET_ARRIVAL_OBJECT_INDEX, fnCell(cx - 1), fnCell(cy + 2), 0});
        t.vUnits.push_back({kUnitObject, Mix(nSalt, 8, gnPresetActObjectsUsed[e.nAct]), fnCell(2), fnCell(H - 3), 0});
    } else {
        t.vUnits.push_back({kUnitObject, Mix(nSalt, 8, gnPresetActObjectsUsed[e.nAct]), fnCell(W / 4), fnCell(1), 0});
        const int nMx = fnCell(W - 2), nMy = fnCell(H - 2);
        t.vUnits.push_back({kUnitMonster, Mix(nSalt, 9, gnPresetActMonstersUsed[e.nAct]), nMx, nMy,
                            static_cast<uint32_t>(Mix(nSalt, 10, 2))});
        if (t.nVersion >= 14) {
            t.vPaths.push_back({nMx, nMy, {{nMx - 5, nMy, 1}, {nMx - 5, nMy - 5, 2}}});
        }
    }
    if (e.nPresetId >= presetkeys::kFirstChancePreset && e.nPresetId <= presetkeys::kLastChancePreset) {
        /* One unit of each chance class along row 3. */
        const int nAct = e.nAct;
        int nColumn = 0;
        for (int nClass : presetkeys::kChanceMonsters) {
            const int nIndex = sActIndexOf(gtPresetIdTables.anMonsters[nAct], gnPresetActMonstersUsed[nAct], nClass);
            t.vUnits.push_back({kUnitMonster, nIndex, fnCell(nColumn++), fnCell(3), 0});
        }
        for (int nClass : presetkeys::kChanceObjects) {
            const int nIndex = sActIndexOf(gtPresetIdTables.anObjects[nAct], gnPresetActObjectsUsed[nAct], nClass);
            t.vUnits.push_back({kUnitObject, nIndex, fnCell(nColumn++), fnCell(3), 0});
        }
    }
    return t;
}

/* Substitution files: clusters of 2 x 2 tiles in rows, each followed by its
 * variants, with a floor and a wall to stamp, an object in the first
 * pattern and one on its low edge (which is not taken). Border
 * substitutions (types 0 to 3) choose among variants. Every second file
 * has a second wall layer. */
PresetMapSpec sSubstitutionSpec(const SubstitutionFileEntry& e) {
    static const int anVersions[] = {12, 13, 15, kNewestVersion};
    const int nSalt = e.nType * 8 + e.nIndex;
    constexpr int kClusters = 2, kSize = 2, kVariants = 2;
    const int W = 1 + (kSize + 1) * (kVariants + 1) + 1, H = 1 + (kSize + 1) * kClusters;
    PresetMapSpec t;
    t.nVersion = anVersions[Mix(nSalt, 11, 4)];
    t.nSizeX = W;
    t.nSizeY = H;
    t.nAct = e.nAct;
    t.nSubstType = e.nType < 4 ? 2 : 1;
    Layer tWall(W, H), tOrient(W, H), tFloor(W, H), tShadow(W, H), tTag(W, H), tWall1(W, H), tOrient1(W, H);
    for (int k = 0; k < kClusters; ++k) {
        const int cy = 1 + (kSize + 1) * k;
        PresetClusterSpec tCluster{1, cy, kSize, kSize, kVariants};
        t.vClusters.push_back(tCluster);
        for (int v = 0; v <= kVariants; ++v) { /* the pattern, then the variants */
            const int cx = 1 + (kSize + 1) * v;
            for (int j = 0; j < kSize; ++j) {
                for (int i = 0; i < kSize; ++i) {
                    tFloor.At(cx + i, cy + j) = PresetFloorWord(sFloorMain(nSalt + v), i + j);
                    tTag.At(cx + i, cy + j) = static_cast<uint32_t>(k + 1);
                }
            }
            tWall.At(cx, cy) = PresetWallWord(Mix(nSalt, 12 + v, 16), 1 + v);
            tOrient.At(cx, cy) = 1 + v;
            tWall1.At(cx + 1, cy) = PresetWallWord(Mix(nSalt, 17 + v, 16), 1 + v);
            tOrient1.At(cx + 1, cy) = 2;
        }
        tShadow.At(2, cy + 1) = PresetShadowWord(Mix(nSalt, 15, 16), 0);
    }
    t.vWalls = {tWall.v};
    t.vOrientations = {tOrient.v};
    if (e.nIndex % 2 == 1) {
        t.vWalls.push_back(tWall1.v);
        t.vOrientations.push_back(tOrient1.v);
    }
    t.vFloors = {tFloor.v};
    t.vShadows = tShadow.v;
    t.vTags = tTag.v;
    t.vUnits.push_back({kUnitObject, Mix(nSalt, 16, gnPresetActObjectsUsed[e.nAct]), 5 * 1 + 3, 5 * 1 + 3, 0});
    t.vUnits.push_back({kUnitObject, Mix(nSalt, 18, gnPresetActObjectsUsed[e.nAct]), 5 * 1, 5 * 1 + 4, 0});
    return t;
}

std::string sTilesPath(std::string sName) {
    std::replace(sName.begin(), sName.end(), '\\', '/');
    return "DATA/GLOBAL/TILES/" + sName;
}

}  // namespace

std::string MakePresetFile(const PresetMapSpec& t) {
    const int v = std::min(t.nVersion, kNewestVersion);
    const bool bSubst = v >= 10 && (t.nSubstType == 1 || t.nSubstType == 2);
    std::string sOut;
    sPut(sOut, t.nVersion);
    sPut(sOut, t.nSizeX);
    sPut(sOut, t.nSizeY);
    if (v >= 8) {
        sPut(sOut, t.nAct);
    }
    if (v >= 10) {
        sPut(sOut, t.nSubstType);
    }
    if (v >= 3) {
        sPut(sOut, sCount(t.nTileFileCount, t.vTileFiles.size()));
        for (const std::string& sName : t.vTileFiles) {
            sOut += sName;
            sOut.push_back('\0');
        }
    }
    if (v >= 9 && v <= 13) {
        sPut(sOut, kPresetReserved);
        sPut(sOut, kPresetReserved);
    }
    const size_t nCells = static_cast<size_t>(std::max(t.nSizeX, 0) + 1) * static_cast<size_t>(std::max(t.nSizeY, 0) + 1);
    if (v < 4) {
        sPutLayer(sOut, sLayerOrEmpty(t.vWalls, 0), nCells);
        sPutLayer(sOut, sLayerOrEmpty(t.vFloors, 0), nCells);
        sPutLayer(sOut, sLayerOrEmpty(t.vOrientations, 0), nCells);
        sPutLayer(sOut, t.vTags, nCells);
        sPutLayer(sOut, t.vShadows, nCells);
    } else {
        sPut(sOut, sCount(t.nWallCount, t.vWalls.size()));
        if (v >= 16) {
            sPut(sOut, sCount(t.nFloorCount, t.vFloors.size()));
        }
        for (size_t i = 0; i < t.vWalls.size(); ++i) {
            sPutLayer(sOut, t.vWalls[i], nCells);
            sPutLayer(sOut, sLayerOrEmpty(t.vOrientations, i), nCells);
        }
        for (const std::vector<uint32_t>& vFloor : t.vFloors) {
            sPutLayer(sOut, vFloor, nCells);
        }
        sPutLayer(sOut, t.vShadows, nCells);
        if (bSubst) {
            sPutLayer(sOut, t.vTags, nCells);
        }
    }
    if (v >= 2) {
        sPut(sOut, sCount(t.nUnitCount, t.vUnits.size()));
        for (const PresetUnitSpec& u : t.vUnits) {
            sPut(sOut, u.nType);
            sPut(sOut, u.nId);
            sPut(sOut, u.nX);
            sPut(sOut, u.nY);
            if (v >= 6) {
                sPut(sOut, static_cast<int32_t>(u.dwFlags));
            }
        }
    }
    if (v >= 12 && bSubst) {
        if (v >= 18) {
            sPut(sOut, kPresetReserved);
        }
        sPut(sOut, sCount(t.nClusterCount, t.vClusters.size()));
        for (const PresetClusterSpec& c : t.vClusters) {
            sPut(sOut, c.nX);
            sPut(sOut, c.nY);
            sPut(sOut, c.nWidth);
            sPut(sOut, c.nHeight);
            if (v >= 13) {
                sPut(sOut, c.nVariants);
            }
        }
    }
    if (v >= 14) {
        sPut(sOut, sCount(t.nPathCount, t.vPaths.size()));
        for (const PresetPathSpec& p : t.vPaths) {
            sPut(sOut, static_cast<int32_t>(p.vPoints.size()));
            sPut(sOut, p.nX);
            sPut(sOut, p.nY);
            for (const std::array<int32_t, 3>& a : p.vPoints) {
                sPut(sOut, a[0]);
                sPut(sOut, a[1]);
                if (v >= 15) {
                    sPut(sOut, a[2]);
                }
            }
        }
    }
    return sOut;
}

int32_t OldPresetOrientation(int32_t nNew) {
    /* One old value per new one (the first where two read the same). */
    static const int32_t anOld[] = {0, 1, 2, 5, -1, 7, 9, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    return nNew >= 0 && nNew < 20 ? anOld[nNew] : -1;
}

uint32_t PresetFloorWord(int nMain, int nSub) { return sWord(kFloor, nMain, nSub); }
uint32_t PresetWallWord(int nMain, int nSub) { return sWord(kWall, nMain, nSub); }
uint32_t PresetShadowWord(int nMain, int nSub) { return sWord(kShadow, nMain, nSub); }

std::vector<GeneratedFile> MakePresetFiles() {
    std::vector<GeneratedFile> vFiles;
    for (const PresetFileEntry& e : PresetFilesNamed()) {
        vFiles.push_back({sTilesPath(e.sName), MakePresetFile(sPresetSpec(e))});
    }
    for (const SubstitutionFileEntry& e : SubstitutionFilesNamed()) {
        vFiles.push_back({sTilesPath(e.sName), MakePresetFile(sSubstitutionSpec(e))});
    }
    return vFiles;
}

}  // namespace datagen
