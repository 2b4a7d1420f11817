/* The draw order of the fourth act's outer levels and of the desert's level
 * 46, replayed step by step. A second, shadow level with the same cells and
 * an independent copy of the level seed goes through the generator's script
 * as the generator's steps are meant to run: the random placements, file
 * rotations, shrine cells and scatters are drawn here by hand, and only the
 * frame's own operations (borders and border substitution, whose draws have
 * tests of their own) run on the shadow with the replay's seed. After the
 * real generator, every step's placements must stand on the real level as
 * on the shadow, and the two seeds must agree. A seed moves once per draw
 * whatever the range, so the last seed holds the count of draws, and each
 * random step's cell and file hold the seed that step found; a cell that
 * differs is shown with the replay's steps that placed or changed it. */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgOutdoor.h"
#include "DataGen.h"
#include "OutGrid.h"
#include "RANDOM/Random.h"
#include "support/TestHost.h"

namespace {

using quorltest::OutGrid;
using quorltest::SameSeed;

void sRectangle(OutGrid& w) {
    const int32_t X = w.D()->tCellRect.nSizeTileX - 1, Y = w.D()->tCellRect.nSizeTileY - 1;
    w.SetOutline({{0, Y, 0, 0}, {0, 0, 0, 0}, {X, 0, 0, 0}, {X, Y, 0, 0}});
}

int32_t sFiles(int32_t nPresetId) { return DataTablesGetPresetDef(nPresetId)->nFiles; }

/* Border substitution rows of the test's own that stamp on a plain
 * rectangle's border. The data set's rows find nothing to stamp there, so
 * only their draws would tell the types' order; these turn the pieces the
 * type before them made: type 1 the west edge's straight piece (sub index
 * 2) into sub 7, type 2 sub 7 into sub 8, type 3 sub 8 into sub 9. Run in
 * another order they turn other cells. Every position of the one 1 x 1
 * cluster is tried, and each stamp draws its variant of one. */
class StampingRows {
public:
    StampingRows() {
        quorltest::EnsureDataTables();
        std::string sText = "Type\tFile\tCheckAll\tBordType\tKwtMask\tGridSize";
        for (const char* szName : {"Prob", "Trials", "Max"}) {
            for (int i = 0; i < 5; ++i) {
                sText.append("\t").append(szName).append(std::to_string(i));
            }
        }
        sText += "\r\n";
        for (const auto& [nType, nFrom, nTo] : {std::tuple{1, 2, 7}, {2, 7, 8}, {3, 8, 9}}) {
            const std::string sFile = std::string("SubOrder/Border").append(std::to_string(nType)).append(".quorlmap");
            m_tFolder.Write("DATA/GLOBAL/TILES/" + sFile, datagen::MakePresetFile(sFileSpec(nFrom, nTo)));
            sText.append(std::to_string(nType)).append("\t").append(sFile).append("\t1\t2\t0\t1");
            for (int nValue : {100, 1, 1}) {
                for (int i = 0; i < 5; ++i) {
                    sText.append("\t").append(std::to_string(nValue));
                }
            }
            sText += "\r\n";
        }
        DataTablesLoadTileSubs(nullptr, quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()), 0,
                               0);
    }
    StampingRows(const StampingRows&) = delete;
    StampingRows& operator=(const StampingRows&) = delete;

private:
    /* The pattern at (1, 1), a wall of sub nFrom; its variant at (3, 1), a
     * wall of sub nTo. */
    static datagen::PresetMapSpec sFileSpec(int nFrom, int nTo) {
        datagen::PresetMapSpec t;
        t.nSizeX = 5;
        t.nSizeY = 3;
        t.nSubstType = 2;
        std::vector<uint32_t> vWalls(6 * 4, 0u);
        vWalls[1 * 6 + 1] = datagen::PresetWallWord(1, nFrom);
        vWalls[1 * 6 + 3] = datagen::PresetWallWord(1, nTo);
        const std::vector<uint32_t> vEmpty(6 * 4, 0u);
        t.vWalls = {vWalls};
        t.vOrientations = {vEmpty};
        t.vFloors = {vEmpty};
        t.vShadows = vEmpty;
        t.vTags = vEmpty;
        t.vClusters.push_back({1, 1, 1, 1, 1});
        return t;
    }
    quorltest::ScratchFolder m_tFolder;
    quorltest::ScopedMount m_tMount{m_tFolder.Path()};
    quorltest::ScopedOwnTable m_tTable{quorltest::OwnTable::TileSubs};
};

/* One step of a script as the replay expects it. */
struct Step {
    std::string sName;
    std::vector<std::pair<int32_t, int32_t>> vCells; /* the origins it placed or marked */
};

class Replay {
public:
    Replay(OutGrid& tShadow, const SEED_STRUCT& tSeed) : m_s(tShadow), m_tSeed(tSeed) {}

    /* A frame operation, run on the shadow with the replay's seed; its
     * cells are those it changed. */
    void Frame(const std::string& sName, const std::function<void(DRLG_LEVEL_STRUCT*)>& pfn) {
        const std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> vBefore = sCellsOf();
        m_s.tLevel.tSeed = m_tSeed;
        pfn(&m_s.tLevel);
        m_tSeed = m_s.tLevel.tSeed;
        const std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> vAfter = sCellsOf();
        Step t{sName, {}};
        const int32_t nX = m_s.D()->tCellRect.nSizeTileX;
        for (size_t k = 0; k < vAfter.size(); ++k) {
            if (vAfter[k] != vBefore[k]) {
                t.vCells.emplace_back(static_cast<int32_t>(k) % nX, static_cast<int32_t>(k) / nX);
            }
        }
        m_vSteps.push_back(t);
    }

    /* A placement without a test; file -1 turns the preset's rotation. */
    void Fixed(int32_t nId, int32_t x, int32_t y, int32_t nFile) {
        DrlgOutdoorPlacePreset(&m_s.tLevel, x, y, nId, nFile == -1 ? sRotate(nId) : nFile, 0);
        m_vSteps.push_back({"fixed " + std::to_string(nId) + " at " + std::to_string(x) + ", " + std::to_string(y),
                            {{x, y}}});
    }

    /* A preset at a random interior cell, nTimes over, each its own step. */
    void Random(int32_t nId, int32_t nFile, int32_t nTimes = 1) {
        for (int32_t i = 0; i < nTimes; ++i) {
            Step t{"random " + std::to_string(nId) + " file " + std::to_string(nFile) + " #" + std::to_string(i + 1),
                   {}};
            std::vector<std::pair<int32_t, int32_t>> v = sShuffledInterior();
            for (const auto& [x, y] : v) {
                if (DrlgOutdoorTestPreset(&m_s.tLevel, x, y, nId, 0, 0xF)) {
                    /* The rotation opens when the preset is placed, after
                     * the list's draws, and only then. */
                    DrlgOutdoorPlacePreset(&m_s.tLevel, x, y, nId, nFile == -1 ? sRotate(nId) : nFile, 0);
                    t.vCells.emplace_back(x, y);
                    break;
                }
            }
            m_vSteps.push_back(t);
        }
    }

    void Shrines(int32_t nCount) {
        Step t{"shrines", {}};
        int32_t r = static_cast<int32_t>(RandomNext(&m_tSeed) & 3u);
        for (const auto& [x, y] : sShuffledInterior()) {
            if (nCount <= 0) {
                break;
            }
            uint32_t& f = m_s.Flags(x, y);
            if (!(f & DRLG_CELL_OCCUPIED)) {
                m_s.Rooms(x, y) |= 0x1000u << r;
                f |= DRLG_CELL_SHRINE;
                t.vCells.emplace_back(x, y);
                r = (r + 1) % 4;
                --nCount;
            }
        }
        m_vSteps.push_back(t);
    }

    /* Each entry once from a drawn start, wrapping; with bAllFiles every
     * file of the entry in file order. */
    void Scatter(const std::vector<int32_t>& v, bool bAllFiles) {
        const int32_t n = static_cast<int32_t>(v.size());
        int32_t k = static_cast<int32_t>(RandomNumber(&m_tSeed, n));
        for (int32_t i = 0; i < n; ++i) {
            const int32_t nId = v[static_cast<size_t>(k)];
            if (bAllFiles) {
                for (int32_t f = 0; f < sFiles(nId); ++f) {
                    Random(nId, f);
                }
            } else {
                Random(nId, -1);
            }
            k = (k + 1) % n;
        }
    }

    const SEED_STRUCT& Seed() const { return m_tSeed; }
    const std::vector<Step>& Steps() const { return m_vSteps; }

private:
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> sCellsOf() {
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> v;
        for (int32_t y = 0; y < m_s.D()->tCellRect.nSizeTileY; ++y) {
            for (int32_t x = 0; x < m_s.D()->tCellRect.nSizeTileX; ++x) {
                v.emplace_back(m_s.Preset(x, y), m_s.Flags(x, y), m_s.Rooms(x, y));
            }
        }
        return v;
    }
    std::vector<std::pair<int32_t, int32_t>> sShuffledInterior() {
        const int32_t W = m_s.D()->tCellRect.nSizeTileX - 2, H = m_s.D()->tCellRect.nSizeTileY - 2;
        const int32_t n = W > 0 && H > 0 ? W * H : 0;
        std::vector<std::pair<int32_t, int32_t>> v;
        for (int32_t k = 0; k < n; ++k) {
            v.emplace_back(1 + k % W, 1 + k / W);
        }
        for (int32_t k = 0; k < n; ++k) {
            const uint32_t a = RandomNumber(&m_tSeed, n);
            const uint32_t b = RandomNumber(&m_tSeed, n);
            std::swap(v[a], v[b]);
        }
        return v;
    }
    int32_t sRotate(int32_t nId) {
        auto it = m_mRotations.find(nId);
        if (it == m_mRotations.end()) {
            const int32_t nFiles = sFiles(nId);
            it = m_mRotations.emplace(nId, nFiles ? static_cast<int32_t>(RandomNumber(&m_tSeed, nFiles)) : 0).first;
        }
        const int32_t nFiles = sFiles(nId);
        it->second = nFiles ? (it->second + 1) % nFiles : 0;
        return it->second;
    }

    OutGrid& m_s;
    SEED_STRUCT m_tSeed;
    std::map<int32_t, int32_t> m_mRotations;
    std::vector<Step> m_vSteps;
};

/* The cells (at most four) where the real level and the shadow differ in
 * preset, cell flags or room flags, each with the replay's steps that
 * placed or changed it; "" when they agree everywhere. */
std::string sDifferences(OutGrid& tReal, OutGrid& tShadow, const Replay& tReplay) {
    std::ostringstream s;
    int32_t nShown = 0;
    for (int32_t y = 0; y < tReal.D()->tCellRect.nSizeTileY && nShown < 4; ++y) {
        for (int32_t x = 0; x < tReal.D()->tCellRect.nSizeTileX && nShown < 4; ++x) {
            if (tReal.Preset(x, y) == tShadow.Preset(x, y) && tReal.Flags(x, y) == tShadow.Flags(x, y) &&
                tReal.Rooms(x, y) == tShadow.Rooms(x, y)) {
                continue;
            }
            ++nShown;
            s << "\nat " << x << ", " << y << " the level has " << tReal.Preset(x, y) << std::hex << " / 0x"
              << tReal.Flags(x, y) << " / 0x" << tReal.Rooms(x, y) << std::dec << ", the replay "
              << tShadow.Preset(x, y) << std::hex << " / 0x" << tShadow.Flags(x, y) << " / 0x" << tShadow.Rooms(x, y)
              << std::dec << "; replay steps there:";
            for (const Step& t : tReplay.Steps()) {
                for (const auto& c : t.vCells) {
                    if (c == std::pair{x, y}) {
                        s << " [" << t.sName << "]";
                    }
                }
            }
        }
    }
    return s.str();
}

void sExpectSameLevel(OutGrid& tReal, OutGrid& tShadow, const Replay& tReplay) {
    EXPECT_EQ(sDifferences(tReal, tShadow, tReplay), "");
    EXPECT_TRUE(SameSeed(tReal.tLevel.tSeed, tReplay.Seed())) << "the level seed after the whole script";
}

struct Kind3Case {
    int32_t eLevelId;
    uint32_t dwFlags;
    int32_t nCells;
    bool bStamping;
};

/* Levels 104 to 106: borders, the entrance piece by its flags, border
 * substitution from 799, level 106's 811, then the counted sets of the two
 * bases (level 105 with 822 between b1 + 3 and b1 + 4). */
void sReplayKind3(Replay& r, const Kind3Case& c) {
    r.Frame("exits", DrlgOutdoorMarkExits);
    r.Frame("borders", DrlgOutdoorPlaceBorders);
    if (c.dwFlags & 0x400000u) {
        r.Fixed(798, 0, 1, -1);
    }
    if (c.dwFlags & 0x800000u) {
        r.Fixed(798, 0, 4, -1);
    }
    for (int32_t t = 1; t <= 3; ++t) {
        r.Frame("substitution " + std::to_string(t),
                [t](DRLG_LEVEL_STRUCT* l) { DrlgOutdoorRunBorderSubs(l, t, 799); });
    }
    if (c.eLevelId == 106) {
        r.Random(811, -1);
    }
    const int32_t b1 = c.eLevelId == 104 ? 812 : c.eLevelId == 105 ? 817 : 823;
    const int32_t b2 = c.eLevelId == 104 ? 828 : 832;
    r.Random(b1, -1, 1);
    r.Random(b1 + 1, -1, 2);
    r.Random(b1 + 2, -1, 2);
    r.Random(b1 + 3, -1, 2);
    if (c.eLevelId == 105) {
        r.Random(822, -1, 1);
    }
    r.Random(b1 + 4, -1, 4);
    r.Random(b2, -1, 1);
    r.Random(b2 + 1, -1, 2);
    r.Random(b2 + 2, -1, 2);
    r.Random(b2 + 3, -1, 4);
}

/* Whether the level holds a piece of the sub index the last stamping type
 * makes: the stamping rows did stamp. */
bool sHolds(OutGrid& w, uint32_t dwId) {
    for (const std::vector<uint32_t>& v : w.Presets()) {
        for (uint32_t n : v) {
            if (n == dwId) {
                return true;
            }
        }
    }
    return false;
}

TEST(OutDrawOrder, FourthActLevelsDrawInTheirScriptsOrder) {
    quorltest::EnsureDataTables();
    std::vector<Kind3Case> vCases;
    for (int32_t eLevelId : {104, 105, 106}) {
        for (uint32_t dwFlags : {0u, 0x400000u, 0x800000u, 0xc00000u, 0xc0001cu}) {
            /* the data set's rows with room for every set and with too
             * little for all of them; the stamping rows */
            for (int32_t nCells : {18, 9}) {
                vCases.push_back({eLevelId, dwFlags, nCells, false});
            }
            vCases.push_back({eLevelId, dwFlags, 12, true});
        }
    }
    for (const Kind3Case& c : vCases) {
        for (uint32_t dwSeed : {1u, 77u, 40961u}) {
            SCOPED_TRACE("level " + std::to_string(c.eLevelId) + " flags " + std::to_string(c.dwFlags) + " cells " +
                         std::to_string(c.nCells) + (c.bStamping ? " stamping" : "") + " seed " +
                         std::to_string(dwSeed));
            std::optional<StampingRows> oRows;
            if (c.bStamping) {
                oRows.emplace();
            }
            OutGrid tReal(c.nCells, c.nCells, c.eLevelId, 27, !c.bStamping);
            OutGrid tShadow(c.nCells, c.nCells, c.eLevelId, 27, false);
            for (OutGrid* p : {&tReal, &tShadow}) {
                sRectangle(*p);
                p->D()->dwFlags = c.dwFlags;
                RandomInitSeed(&p->tLevel.tSeed, dwSeed);
            }
            Replay r(tShadow, tShadow.tLevel.tSeed);
            sReplayKind3(r, c);
            DrlgOutdoorGenerateKind3(&tReal.tLevel);
            sExpectSameLevel(tReal, tShadow, r);
            if (c.bStamping) {
                EXPECT_TRUE(sHolds(tReal, 799 + 8)) << "the third type stamped";
            }
        }
    }
}

/* Level 46: borders, the nine fixed pieces with their files and 394 on its
 * rotation, substitution types 2, 1 and 3 from 364, five shrine cells, then
 * the scatter of five landmarks and every file of 392 and 393. */
TEST(OutDrawOrder, Level46DrawsInItsScriptsOrder) {
    quorltest::EnsureDataTables();
    for (bool bStamping : {false, true}) {
        for (uint32_t dwFlags : {0u, 0x4u}) {
            for (int32_t nCells : bStamping ? std::vector<int32_t>{12, 10} : std::vector<int32_t>{16, 12, 10}) {
                for (uint32_t dwSeed : {1u, 9u, 31337u}) {
                    SCOPED_TRACE("flags " + std::to_string(dwFlags) + " cells " + std::to_string(nCells) +
                                 (bStamping ? " stamping" : "") + " seed " + std::to_string(dwSeed));
                    std::optional<StampingRows> oRows;
                    if (bStamping) {
                        oRows.emplace();
                    }
                    OutGrid tReal(nCells, nCells, 46, 16, !bStamping);
                    OutGrid tShadow(nCells, nCells, 46, 16, false);
                    for (OutGrid* p : {&tReal, &tShadow}) {
                        sRectangle(*p);
                        p->D()->dwFlags = dwFlags;
                        RandomInitSeed(&p->tLevel.tSeed, dwSeed);
                    }
                    Replay r(tShadow, tShadow.tLevel.tSeed);
                    r.Frame("exits", DrlgOutdoorMarkExits);
                    r.Frame("borders", DrlgOutdoorPlaceBorders);
                    r.Fixed(384, 8, 0, 0);
                    r.Fixed(383, 6, 0, 2);
                    r.Fixed(383, 4, 0, 1);
                    r.Fixed(383, 2, 0, 0);
                    r.Fixed(387, 0, 0, 0);
                    r.Fixed(385, 0, 2, 0);
                    r.Fixed(385, 0, 4, 1);
                    r.Fixed(385, 0, 6, 2);
                    r.Fixed(386, 0, 8, 0);
                    r.Fixed(394, 4, 4, -1);
                    for (int32_t t : {2, 1, 3}) {
                        r.Frame("substitution " + std::to_string(t),
                                [t](DRLG_LEVEL_STRUCT* l) { DrlgOutdoorRunBorderSubs(l, t, 364); });
                    }
                    r.Shrines(5);
                    r.Scatter({401, 402, 406, 407, 403}, false);
                    r.Scatter({392, 393}, true);
                    DrlgOutDesrGenerate(&tReal.tLevel);
                    sExpectSameLevel(tReal, tShadow, r);
                    if (bStamping) {
                        EXPECT_TRUE(sHolds(tReal, 364 + 8)) << "the third type stamped";
                    }
                }
            }
        }
    }
}

}  // namespace
