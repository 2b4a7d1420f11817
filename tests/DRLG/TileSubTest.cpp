/* Tile substitution: the row views, random trials with their draws in
 * order, every cluster everywhere for both file types, the room tests,
 * stamping (shadows, wall layers, units), the cell-grid pass with its
 * grid size, start cluster, margin, skip rule and border types, and eight
 * threads meeting rows without views. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgPresetCache.h"
#include "DRLG/DrlgPresetFile.h"
#include "DRLG/DrlgRoomTile.h"
#include "DRLG/DrlgTileSub.h"
#include "DataGen.h"
#include "RANDOM/Random.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

using datagen::PresetMapSpec;
using quorltest::ReportCapture;

constexpr const char* kTileSub = "DRLG\\TileSub";
constexpr uint32_t kIndexes = DRLG_TILEWORD_MAIN_MASK | DRLG_TILEWORD_SUB_MASK;

uint32_t FloorWord(int nMain, int nSub) { return datagen::PresetFloorWord(nMain, nSub); }
uint32_t WallWord(int nMain, int nSub) { return datagen::PresetWallWord(nMain, nSub); }
uint32_t ShadowWord(int nMain, int nSub) { return datagen::PresetShadowWord(nMain, nSub); }

/* A substitution file the test draws cell by cell. */
struct SubFile {
    PresetMapSpec t;
    SubFile(int nW, int nH, int nSubstType, int nWalls = 1) {
        t.nVersion = 18;
        t.nSizeX = nW;
        t.nSizeY = nH;
        t.nSubstType = nSubstType;
        const std::vector<uint32_t> vEmpty(static_cast<size_t>((nW + 1) * (nH + 1)), 0u);
        t.vWalls.assign(static_cast<size_t>(nWalls), vEmpty);
        t.vOrientations.assign(static_cast<size_t>(nWalls), vEmpty);
        t.vFloors = {vEmpty};
        t.vShadows = vEmpty;
        t.vTags = vEmpty;
    }
    uint32_t& At(std::vector<uint32_t>& v, int x, int y) { return v[static_cast<size_t>(y * (t.nSizeX + 1) + x)]; }
    uint32_t& Floor(int x, int y) { return At(t.vFloors[0], x, y); }
    uint32_t& Wall(int x, int y, int k = 0) { return At(t.vWalls[static_cast<size_t>(k)], x, y); }
    uint32_t& Orientation(int x, int y, int k = 0) { return At(t.vOrientations[static_cast<size_t>(k)], x, y); }
    uint32_t& Shadow(int x, int y) { return At(t.vShadows, x, y); }
    /* A rectangle of floors of one word. */
    void Floors(int x, int y, int w, int h, uint32_t dwWord) {
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                Floor(x + i, y + j) = dwWord;
            }
        }
    }
    void Cluster(int x, int y, int w, int h, int n) { t.vClusters.push_back({x, y, w, h, n}); }
};

/* One lvlsub row; the five columns share their values. */
struct SubRow {
    int nType = 1;
    std::string sFile;
    int nCheckAll = 0;
    int nBordType = 0;
    int nGridSize = 1;
    int nProb = 100;
    int nTrials = 1;
    int nMax = 1;
    int nKwtMask = 0;
};

std::string sRowsText(const std::vector<SubRow>& vRows) {
    std::string s = "Type\tFile\tCheckAll\tBordType\tKwtMask\tGridSize";
    for (const char* szName : {"Prob", "Trials", "Max"}) {
        for (int i = 0; i < 5; ++i) {
            s.append("\t").append(szName).append(std::to_string(i));
        }
    }
    s += "\r\n";
    for (const SubRow& r : vRows) {
        s.append(std::to_string(r.nType)).append("\t").append(r.sFile);
        for (int nValue : {r.nCheckAll, r.nBordType, r.nKwtMask, r.nGridSize}) {
            s.append("\t").append(std::to_string(nValue));
        }
        for (int nValue : {r.nProb, r.nTrials, r.nMax}) {
            for (int i = 0; i < 5; ++i) {
                s.append("\t").append(std::to_string(nValue));
            }
        }
        s += "\r\n";
    }
    return s;
}

/* A grid of w x h cells over storage of its own. */
struct Cells {
    std::vector<uint32_t> v;
    std::vector<int32_t> vRows;
    DRLG_GRID_STRUCT tGrid{};
    Cells(int w, int h, uint32_t dwFill = 0) : v(static_cast<size_t>(w * h), dwFill), vRows(static_cast<size_t>(h)) {
        DrlgGridInit(&tGrid, w, h, v.data(), vRows.data());
        std::fill(v.begin(), v.end(), dwFill);
    }
    uint32_t& At(int x, int y) { return v[static_cast<size_t>(y * tGrid.nWidth + x)]; }
};

/* The test's own lvlsub rows over files it writes, an 8 x 8 room of a
 * level with the data set's tile files, and the room's first-layer grids
 * (9 x 9 cells). */
class SubWorld {
public:
    SubWorld() { quorltest::EnsureDataTables(); }
    ~SubWorld() {
        DrlgRoomTileFree(&tRoom);
        DrlgFreePresetUnits(m_tPool.Get(), &tRoom.ptPresetUnits);
    }
    SubWorld(const SubWorld&) = delete;
    SubWorld& operator=(const SubWorld&) = delete;

    void Write(const std::string& sName, const SubFile& tFile) {
        m_tFolder.Write("DATA/GLOBAL/TILES/SubTest/" + sName, datagen::MakePresetFile(tFile.t));
    }
    /* Loads the rows (files named relative to SubTest) and makes the room. */
    void Load(std::vector<SubRow> vRows, uint32_t dwSeed = 77, int nLevelId = 2) {
        for (SubRow& r : vRows) {
            r.sFile = "SubTest/" + r.sFile;
        }
        m_pOwn = std::make_unique<quorltest::ScopedOwnTable>(quorltest::OwnTable::TileSubs);
        const std::string sText = sRowsText(vRows);
        DataTablesLoadTileSubs(nullptr, quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()), 0, 0);
        tDrlg.hMemPool = m_tPool.Get();
        tLevel.ptDrlg = &tDrlg;
        tLevel.eLevelId = nLevelId;
        tLevel.eLevelType = 2;
        RandomInitSeed(&tLevel.tSeed, dwSeed);
        tRoom.ptDrlgLevel = &tLevel;
        tRoom.tCoords = {16, 24, 8, 8};
        tRoom.dwKwtMask = 1;
        DrlgRoomTileLoadFiles(&tRoom);
        RandomInitSeed(&tRoom.tSeed, dwSeed);
    }
    /* Applies the masked rows of type 1 through the first wall layer. */
    void Apply(uint32_t dwRows, int nLayers = 1, int nType = 1) {
        DRLG_TILESUB_ROOM_STRUCT t{};
        t.ptRoom = &tRoom;
        t.ptOrientationGrids[0] = &tOrientation.tGrid;
        t.ptWallGrids[0] = &tWall.tGrid;
        t.ptFloorGrid = &tFloor.tGrid;
        t.nWallLayers = nLayers;
        t.nSubType = nType;
        t.nColumn = 0;
        t.dwRows = dwRows;
        DrlgTileSubApplyRoom(&t);
    }
    TILE_SUBS_STRUCT* Row(int nType = 1, int n = 0) { return DataTablesGetTileSubs(nType) + n; }
    std::vector<std::pair<int, int>> Shadows() const {
        std::vector<std::pair<int, int>> v;
        for (int i = 0; tRoom.ptDrlgTiles && i < tRoom.ptDrlgTiles->nShadows; ++i) {
            v.emplace_back(tRoom.ptDrlgTiles->ptShadows[i].nTileX, tRoom.ptDrlgTiles->ptShadows[i].nTileY);
        }
        return v;
    }

    quorltest::ScratchFolder m_tFolder;
    quorltest::ScopedMount m_tMount{m_tFolder.Path()};
    std::unique_ptr<quorltest::ScopedOwnTable> m_pOwn;
    quorltest::ScopedPool m_tPool{"tilesub"};
    DRLG_STRUCT tDrlg{};
    DRLG_LEVEL_STRUCT tLevel{};
    DRLG_ROOM_STRUCT tRoom{};
    Cells tFloor{9, 9, DRLG_TILEWORD_FLOOR};
    Cells tWall{9, 9};
    Cells tOrientation{9, 9};
};

bool SameSeed(const SEED_STRUCT& a, const SEED_STRUCT& b) { return a.dwLow == b.dwLow && a.dwHigh == b.dwHigh; }

/* 3 x 3 pattern clusters of floors of main 5 + c, one below the other
 * from (1, 1), each with room for its variant on its right. */
SubFile sPatternFile(int nClusters = 1) {
    SubFile f(9, 4 * nClusters + 1, 1);
    for (int c = 0; c < nClusters; ++c) {
        f.Floors(1, 1 + 4 * c, 3, 3, FloorWord(5 + c, 1));
        f.Cluster(1, 1 + 4 * c, 3, 3, 0);
    }
    return f;
}

/* ---- Loading the views -------------------------------------------------------------- */

TEST(TileSubLoad, ViewsCoverEveryLayerOnceAndFreeWithTheTable) {
    SubWorld w;
    SubFile f(10, 4, 2, 3);
    f.Cluster(1, 1, 2, 2, 2);
    f.Wall(1, 1, 2) = WallWord(3, 4);
    f.Shadow(2, 2) = ShadowWord(1, 1);
    w.Write("a.quorlmap", f);
    w.Write("none.quorlmap", SubFile(4, 4, 1));
    w.Load({{1, "a.quorlmap"}, {1, "none.quorlmap"}});
    const uint32_t dwBefore = TovikPoolGetLiveBlocks(nullptr);
    TILE_SUBS_STRUCT* ptRow = w.Row();
    DrlgTileSubLoadFile(nullptr, ptRow);
    ASSERT_NE(ptRow->ptFile, nullptr);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(ptRow->tWallViews[k].nWidth, 11);
        EXPECT_EQ(ptRow->tWallViews[k].nHeight, 5);
        EXPECT_TRUE(DrlgGridIsValid(&ptRow->tOrientationViews[k]));
    }
    EXPECT_FALSE(DrlgGridIsValid(&ptRow->tWallViews[3]));
    EXPECT_TRUE(DrlgGridIsValid(&ptRow->tFloorView));
    EXPECT_EQ(DrlgGridGetCell(&ptRow->tShadowView, 2, 2), ShadowWord(1, 1));
    /* The third layer's word carries its layer number, from the parser. */
    EXPECT_EQ(DrlgGridGetCell(&ptRow->tWallViews[2], 1, 1), WallWord(3, 4) | (2u << 18));
    const uint32_t dwLoaded = TovikPoolGetLiveBlocks(nullptr);
    DRLG_PRESET_FILE_STRUCT* ptFile = ptRow->ptFile;
    DrlgTileSubLoadFile(nullptr, ptRow);
    EXPECT_EQ(ptRow->ptFile, ptFile) << "made once";
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), dwLoaded);

    ReportCapture tReports;
    DrlgTileSubLoadFile(nullptr, w.Row(1, 1));
    ASSERT_EQ(tReports.OfKind(TOVIK_REPORT_ASSERT_WARN).size(), 1u);
    EXPECT_EQ(tReports.OfKind(TOVIK_REPORT_ASSERT_WARN)[0].sText, "ptTileSub->ptFile->nClusters");

    DrlgTileSubFreeFile(w.Row(1, 1));
    DrlgTileSubFreeFile(ptRow);
    EXPECT_EQ(ptRow->ptFile, nullptr);
    EXPECT_FALSE(DrlgGridIsValid(&ptRow->tWallViews[0]));
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), dwBefore);
    DrlgTileSubFreeFile(ptRow); /* a row without a file: nothing */
}

TEST(TileSubLoad, TheTableFreeReleasesLoadedRows) {
    /* The table's free (at the end of the own table) releases the row's
     * file: the cache holds nothing of it afterwards. */
    {
        SubWorld w;
        w.Write("a.quorlmap", sPatternFile());
        w.Load({{1, "a.quorlmap"}});
        DrlgTileSubLoadFile(nullptr, w.Row());
        w.m_pOwn.reset();
        for (const DRLG_FILE_CACHE_STRUCT* p = gptPresetFileCache; p; p = p->ptNext) {
            EXPECT_EQ(std::string(p->szName).find("SubTest"), std::string::npos) << p->szName;
        }
    }
}

TEST(TileSubLoad, EightThreadsMakeEachRowsViewsOnce) {
    SubWorld w;
    std::vector<SubRow> vRows;
    for (int i = 0; i < 6; ++i) {
        std::string sName = "t";
        sName.append(std::to_string(i)).append(".quorlmap");
        w.Write(sName, sPatternFile(1 + i % 3));
        vRows.push_back({1, sName});
    }
    w.Load(vRows);
    const uint32_t dwBefore = TovikPoolGetLiveBlocks(nullptr);
    std::atomic<int> nGo{0};
    std::vector<std::thread> vThreads;
    for (int t = 0; t < 8; ++t) {
        vThreads.emplace_back([&, t] {
            nGo.fetch_add(1);
            while (nGo.load() < 8) {
            }
            for (int i = 0; i < 6; ++i) {
                TILE_SUBS_STRUCT* ptRow = w.Row(1, (i + t) % 6);
                DrlgTileSubLoadFile(nullptr, ptRow);
                EXPECT_TRUE(DrlgGridIsValid(&ptRow->tFloorView));
                EXPECT_GE(ptRow->ptFile->nClusters, 1);
            }
        });
    }
    for (std::thread& t : vThreads) {
        t.join();
    }
    std::set<const DRLG_PRESET_FILE_STRUCT*> tFiles;
    for (int i = 0; i < 6; ++i) {
        tFiles.insert(w.Row(1, i)->ptFile);
    }
    EXPECT_EQ(tFiles.size(), 6u);
    /* Per row: one cache entry, the file, and a row table per view (wall,
     * orientation, floor, shadow); no second set from a lost race. */
    const uint32_t dwLoaded = TovikPoolGetLiveBlocks(nullptr);
    for (int i = 0; i < 6; ++i) {
        DrlgTileSubFreeFile(w.Row(1, i));
    }
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), dwBefore);
    EXPECT_GT(dwLoaded, dwBefore);
}

/* ---- Random trials --------------------------------------------------------------------- */

TEST(TileSubTrials, EachAttemptDrawsTheClusterThenXAndYPerTry) {
    /* Two clusters, 3 tries and 3 attempts; the room refuses everything but
     * a floor of main 0 sub 0, so the replay knows where each try lands. */
    SubWorld w;
    SubFile f = sPatternFile(2);
    f.Shadow(2, 2) = ShadowWord(2, 3);
    f.Shadow(2, 7) = ShadowWord(2, 3);
    w.Write("a.quorlmap", f);
    w.Load({{1, "a.quorlmap", 0, 0, 1, 100, 3, 3}});
    SEED_STRUCT tReplay = w.tRoom.tSeed;
    const int c = static_cast<int>(RandomNumber(&tReplay, 2));
    const int x = 1 + static_cast<int>(RandomNumber(&tReplay, 5));
    const int y = 1 + static_cast<int>(RandomNumber(&tReplay, 5));
    RandomNumber(&tReplay, 1); /* the shadow's graphic */
    w.Apply(1);
    EXPECT_TRUE(SameSeed(w.tRoom.tSeed, tReplay)) << "one attempt stamps and ends the row";
    EXPECT_EQ(w.tFloor.At(x + 1, y + 1), FloorWord(5 + c, 1));
    int nStamped = 0;
    for (uint32_t dw : w.tFloor.v) {
        nStamped += (dw & kIndexes) != 0;
    }
    EXPECT_EQ(nStamped, 9) << "Max 3 still stamps one cluster per row";
    const std::vector<std::pair<int, int>> vShadows = w.Shadows();
    ASSERT_EQ(vShadows.size(), 1u);
    EXPECT_EQ(vShadows[0], std::make_pair(x + 1, y + (c == 0 ? 1 : 2))) << "records are room-relative";
}

TEST(TileSubTrials, RefusedTriesDrawForEveryAttempt) {
    SubWorld w;
    w.Write("a.quorlmap", sPatternFile(2));
    w.Load({{1, "a.quorlmap", 0, 0, 1, 100, 3, 2}});
    std::fill(w.tFloor.v.begin(), w.tFloor.v.end(), FloorWord(1, 0)); /* a graphic is chosen: not free */
    SEED_STRUCT tReplay = w.tRoom.tSeed;
    for (int m = 0; m < 2; ++m) {
        RandomNumber(&tReplay, 2);
        for (int t = 0; t < 3; ++t) {
            RandomNumber(&tReplay, 5);
            RandomNumber(&tReplay, 5);
        }
    }
    w.Apply(1);
    EXPECT_TRUE(SameSeed(w.tRoom.tSeed, tReplay));
}

TEST(TileSubTrials, AShuffledListTriesEachOfThe25PositionsOnceInItsOrder) {
    /* Two places are free; the one earlier in the shuffled list is taken. */
    SubWorld w;
    w.Write("a.quorlmap", sPatternFile());
    w.Load({{1, "a.quorlmap", 0, 0, 1, 100, -1, 2}});
    std::fill(w.tFloor.v.begin(), w.tFloor.v.end(), FloorWord(1, 0));
    const std::pair<int, int> aFree[] = {{1, 1}, {5, 5}};
    for (auto [fx, fy] : aFree) {
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                w.tFloor.At(fx + i, fy + j) = DRLG_TILEWORD_FLOOR;
            }
        }
    }
    SEED_STRUCT tReplay = w.tRoom.tSeed;
    RandomNumber(&tReplay, 1);
    std::vector<std::pair<int, int>> vList;
    for (int y = 1; y <= 5; ++y) {
        for (int x = 1; x <= 5; ++x) {
            vList.emplace_back(x, y);
        }
    }
    for (int s = 0; s < 25; ++s) {
        const int a = static_cast<int>(RandomNumber(&tReplay, 25));
        const int b = static_cast<int>(RandomNumber(&tReplay, 25));
        std::swap(vList[static_cast<size_t>(a)], vList[static_cast<size_t>(b)]);
    }
    std::pair<int, int> tFirst{};
    for (const auto& p : vList) {
        if (p == aFree[0] || p == aFree[1]) {
            tFirst = p;
            break;
        }
    }
    w.Apply(1);
    EXPECT_TRUE(SameSeed(w.tRoom.tSeed, tReplay)) << "the cluster, then 25 pairs of indexes";
    EXPECT_EQ(w.tFloor.At(tFirst.first + 1, tFirst.second + 1), FloorWord(5, 1));
    const std::pair<int, int> tOther = tFirst == aFree[0] ? aFree[1] : aFree[0];
    EXPECT_EQ(w.tFloor.At(tOther.first + 1, tOther.second + 1), DRLG_TILEWORD_FLOOR);
}

TEST(TileSubTrials, EdgeCasesOfTheRows) {
    struct Case {
        const char* szName;
        int nClusterW;  /* width of the only cluster */
        int nTrials;
        int nMax;
        uint32_t dwRows;
        int nType;
        int nDraws; /* on the room seed */
        bool bStamps;
    };
    const Case aCases[] = {
        {"a cluster as wide as the room has no position", 8, 2, 3, 1, 1, 3, false},
        {"Max 0 draws nothing", 3, 2, 0, 1, 1, 0, false},
        {"mask 0 draws nothing", 3, 2, 3, 0, 1, 0, false},
        {"type -1 draws nothing", 3, 2, 3, 1, -1, 0, false},
        {"a row outside the mask is not applied", 3, 2, 3, 2, 1, 0, false},
        {"Trials 0 only picks clusters", 3, 0, 2, 1, 1, 2, false},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szName);
        SubWorld w;
        SubFile f(18, 5, 1);
        f.Floors(1, 1, c.nClusterW, 3, FloorWord(5, 1));
        f.Cluster(1, 1, c.nClusterW, 3, 0);
        w.Write("a.quorlmap", f);
        w.Load({{1, "a.quorlmap", 0, 0, 1, 100, c.nTrials, c.nMax}});
        SEED_STRUCT tReplay = w.tRoom.tSeed;
        for (int i = 0; i < c.nDraws; ++i) {
            RandomNext(&tReplay);
        }
        w.Apply(c.dwRows, 1, c.nType);
        EXPECT_TRUE(SameSeed(w.tRoom.tSeed, tReplay));
        int nStamped = 0;
        for (uint32_t dw : w.tFloor.v) {
            nStamped += (dw & kIndexes) != 0;
        }
        EXPECT_EQ(nStamped != 0, c.bStamps);
    }
}

/* ---- Every cluster everywhere ------------------------------------------------------ */

TEST(TileSubCheckAll, PatternFilesStampEveryFreePositionSeeingEarlierStamps) {
    /* A 2 x 2 cluster: free positions from (1, 1) to (6, 6), row by row;
     * each stamp makes its cells taken for the positions after it. */
    SubWorld w;
    SubFile f(6, 3, 1);
    f.Floors(1, 1, 2, 2, FloorWord(4, 2));
    f.Cluster(1, 1, 2, 2, 0);
    w.Write("a.quorlmap", f);
    w.Load({{1, "a.quorlmap", 1}});
    const SEED_STRUCT tBefore = w.tRoom.tSeed;
    w.Apply(1);
    EXPECT_TRUE(SameSeed(w.tRoom.tSeed, tBefore)) << "type 1 draws nothing";
    std::vector<std::string> vPicture;
    for (int y = 0; y < 9; ++y) {
        std::string s;
        for (int x = 0; x < 9; ++x) {
            s += (w.tFloor.At(x, y) & kIndexes) ? '#' : '.';
        }
        vPicture.push_back(s);
    }
    const std::vector<std::string> vExpected = {
        ".........", ".######..", ".######..", ".######..", ".######..", ".######..", ".######..", ".........",
        "........."};
    EXPECT_EQ(vPicture, vExpected);
}

TEST(TileSubCheckAll, VariantFilesTestThePatternThenDrawProbThenTheVariant) {
    /* A 1 x 1 cluster whose pattern is orientation 3 with a wall of
     * (2, 5); two variants. The room shows the pattern at (0, 0), (4, 2)
     * and (7, 7): each draws Prob, and the variant only below Prob. */
    for (int nProb : {0, 100}) {
        for (int nVariants : {0, 2}) {
            SCOPED_TRACE("Prob " + std::to_string(nProb) + ", variants " + std::to_string(nVariants));
            SubWorld w;
            SubFile f(7, 3, 2);
            f.Wall(1, 1) = WallWord(2, 5);
            f.Orientation(1, 1) = 3;
            for (int v = 0; v < 2; ++v) {
                f.Wall(3 + 2 * v, 1) = WallWord(7 + v, 1);
                f.Orientation(3 + 2 * v, 1) = 4 + v;
            }
            f.Cluster(1, 1, 1, 1, nVariants);
            w.Write("a.quorlmap", f);
            w.Load({{1, "a.quorlmap", 1, 0, 1, nProb}});
            const std::pair<int, int> aAt[] = {{0, 0}, {4, 2}, {7, 7}};
            for (auto [x, y] : aAt) {
                w.tOrientation.At(x, y) = 3;
                w.tWall.At(x, y) = WallWord(2, 5);
            }
            w.tOrientation.At(6, 6) = 3; /* the orientation alone does not match */
            SEED_STRUCT tReplay = w.tRoom.tSeed;
            std::vector<int> vVariant;
            for (int i = 0; i < 3; ++i) {
                const int r = static_cast<int>(RandomNumber(&tReplay, 100));
                if (r < nProb) {
                    vVariant.push_back(nVariants ? static_cast<int>(RandomNumber(&tReplay, nVariants)) : 0);
                }
            }
            w.Apply(1);
            EXPECT_TRUE(SameSeed(w.tRoom.tSeed, tReplay));
            ASSERT_EQ(vVariant.size(), nProb ? 3u : 0u);
            for (size_t i = 0; i < vVariant.size(); ++i) {
                const auto [x, y] = aAt[i];
                EXPECT_EQ(w.tOrientation.At(x, y), static_cast<uint32_t>(4 + vVariant[i]));
                EXPECT_EQ(w.tWall.At(x, y), WallWord(7 + vVariant[i], 1));
            }
        }
    }
}

TEST(TileSubCheckAll, AClusterAsWideAsTheRoomTriesOnlyXZeroForVariants) {
    SubWorld w;
    SubFile f(18, 3, 2);
    for (int i = 0; i < 8; ++i) {
        f.Orientation(1 + i, 1) = 2;
        f.Orientation(10 + i, 1) = 6;
    }
    f.Cluster(1, 1, 8, 1, 1);
    w.Write("a.quorlmap", f);
    w.Load({{1, "a.quorlmap", 1, 0, 1, 100}});
    for (int y : {3, 5}) {
        for (int x = 0; x < 8; ++x) {
            w.tOrientation.At(x, y) = 2;
        }
    }
    SEED_STRUCT tReplay = w.tRoom.tSeed;
    for (int i = 0; i < 2; ++i) {
        RandomNumber(&tReplay, 100);
        RandomNumber(&tReplay, 1);
    }
    w.Apply(1);
    EXPECT_TRUE(SameSeed(w.tRoom.tSeed, tReplay));
    EXPECT_EQ(w.tOrientation.At(7, 3), 6u);
    EXPECT_EQ(w.tOrientation.At(0, 5), 6u);
}

/* ---- The room tests and stamping ------------------------------------------------------ */

TEST(TileSubStamp, TheFreeFloorTestTable) {
    struct Case {
        const char* szName;
        uint32_t dwRoomFloor; /* at the cluster's counting cell */
        uint32_t dwRoomWall;
        bool bFileWallOnly; /* the counting file cell is a wall, no floor */
        bool bPasses;
    };
    const Case aCases[] = {
        {"a plain floor", DRLG_TILEWORD_FLOOR, 0, false, true},
        {"no floor", 0, 0, false, false},
        {"a chosen main index", FloorWord(1, 0), 0, false, false},
        {"a chosen sub index", FloorWord(0, 1), 0, false, false},
        {"a wall there", DRLG_TILEWORD_FLOOR, WallWord(0, 0), false, false},
        {"a file wall counts too", FloorWord(2, 0), 0, true, false},
        {"a file wall on a free floor", DRLG_TILEWORD_FLOOR, 0, true, true},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szName);
        SubWorld w;
        SubFile f(6, 3, 1);
        if (c.bFileWallOnly) {
            f.Wall(1, 1) = WallWord(3, 1);
            f.Orientation(1, 1) = 1;
        } else {
            f.Floor(1, 1) = FloorWord(6, 0);
        }
        f.Cluster(1, 1, 2, 2, 0); /* the other three file cells do not count */
        w.Write("a.quorlmap", f);
        w.Load({{1, "a.quorlmap", 1}});
        std::fill(w.tFloor.v.begin(), w.tFloor.v.end(), 0u);
        w.tFloor.At(3, 4) = c.dwRoomFloor;
        w.tWall.At(3, 4) = c.dwRoomWall;
        w.Apply(1);
        const bool bStamped = c.bFileWallOnly ? w.tOrientation.At(3, 4) == 1u : w.tFloor.At(3, 4) == FloorWord(6, 0);
        EXPECT_EQ(bStamped, c.bPasses);
    }
}

TEST(TileSubStamp, SetWritesShadowsFirstAndUnitsInsideTheClusterOnly) {
    SubWorld w;
    SubFile f(8, 5, 1, 2);
    f.Floors(1, 1, 3, 3, FloorWord(3, 2));
    f.Wall(2, 2) = WallWord(4, 1);
    f.Orientation(2, 2) = 5;
    f.Wall(3, 3, 1) = WallWord(4, 2); /* a second layer the room does not have */
    f.Orientation(3, 3, 1) = 6;
    f.Shadow(1, 3) = ShadowWord(1, 1);
    f.Shadow(3, 1) = ShadowWord(1, 2);
    f.Cluster(1, 1, 3, 3, 0);
    /* Game cells: the cluster spans 5 .. 20 on both axes. */
    f.t.vUnits = {{5, 11, 6, 6, 0},  /* inside */
                  {5, 12, 19, 7, 0}, /* inside */
                  {5, 13, 5, 9, 0},  /* on the low column edge */
                  {5, 14, 9, 5, 0},  /* on the low row edge */
                  {5, 15, 20, 9, 0}}; /* on the far edge */
    w.Write("a.quorlmap", f);
    w.Load({{1, "a.quorlmap", 0, 0, 1, 100, 1, 1}});
    /* The border bit leaves a floor free; SET drops it. */
    std::fill(w.tFloor.v.begin(), w.tFloor.v.end(), DRLG_TILEWORD_FLOOR | DRLG_TILEWORD_BORDER);
    SEED_STRUCT tReplay = w.tRoom.tSeed;
    RandomNumber(&tReplay, 1);
    const int x = 1 + static_cast<int>(RandomNumber(&tReplay, 5));
    const int y = 1 + static_cast<int>(RandomNumber(&tReplay, 5));
    w.Apply(1);
    ASSERT_EQ(w.tFloor.At(x + 1, y + 1), FloorWord(3, 2));
    EXPECT_EQ(w.tFloor.At(x, y), FloorWord(3, 2));
    EXPECT_EQ(w.tWall.At(x + 1, y + 1), WallWord(4, 1));
    EXPECT_EQ(w.tOrientation.At(x + 1, y + 1), 5u);
    EXPECT_EQ(w.tOrientation.At(x + 2, y + 2), 0u) << "only the layers in use";
    ASSERT_NE(w.tRoom.ptDrlgTiles, nullptr);
    EXPECT_EQ(w.tRoom.ptDrlgTiles->nShadowsMax, 2);
    const std::vector<std::pair<int, int>> vShadows = w.Shadows();
    const std::vector<std::pair<int, int>> vExpected = {{x + 2, y}, {x, y + 2}};
    EXPECT_EQ(vShadows, vExpected) << "row by row";
    std::set<std::tuple<int, int, int>> tUnits;
    for (const DRLG_PRESET_UNIT_STRUCT* p = w.tRoom.ptPresetUnits; p; p = p->ptNext) {
        tUnits.insert({p->nClassId, p->nX, p->nY});
    }
    const std::set<std::tuple<int, int, int>> tExpectedUnits = {{11, 1 + 5 * x, 1 + 5 * y},
                                                                {12, 14 + 5 * x, 2 + 5 * y}};
    EXPECT_EQ(tUnits, tExpectedUnits);
}

/* ---- Cell grids ------------------------------------------------------------------ */

/* The callbacks record what they are given on a cell grid of the test. */
struct CellLog {
    Cells* ptCells = nullptr;
    std::set<std::pair<int, int>> tRefuseWall;
    std::vector<std::tuple<char, int, int, int>> vCalls;
};
CellLog* sgptLog = nullptr;

int32_t sWallTest(DRLG_LEVEL_STRUCT*, int32_t x, int32_t y) { return !sgptLog->tRefuseWall.count({x, y}); }
int32_t sFloorTest(DRLG_LEVEL_STRUCT*, int32_t x, int32_t y, int32_t, int32_t, uint32_t) {
    return sgptLog->ptCells->At(x, y) == 0;
}
void sFloorSet(DRLG_LEVEL_STRUCT*, int32_t x, int32_t y) { sgptLog->vCalls.emplace_back('f', x, y, 0); }
void sFloorClear(DRLG_LEVEL_STRUCT*, int32_t x, int32_t y) { sgptLog->vCalls.emplace_back('c', x, y, 0); }
void sWallSet(DRLG_LEVEL_STRUCT*, int32_t x, int32_t y, int32_t nValue, int32_t nFile, int32_t bBorder) {
    EXPECT_EQ(nFile, 0);
    EXPECT_EQ(bBorder, 1);
    sgptLog->vCalls.emplace_back('w', x, y, nValue);
}

class TileSubCells : public ::testing::Test {
protected:
    void Run(SubWorld& w, Cells& tCells, int nType = 1, int nBase = 4, int nSkip = -1) {
        m_tLog.ptCells = &tCells;
        sgptLog = &m_tLog;
        m_tRect = {0, 0, tCells.tGrid.nWidth, tCells.tGrid.nHeight};
        DRLG_TILESUB_CELLS_STRUCT t{};
        t.ptLevel = &w.tLevel;
        t.ptCellRect = &m_tRect;
        t.ptCellGrid = &tCells.tGrid;
        t.nBase = nBase;
        t.nSkip = nSkip;
        t.nSubType = nType;
        t.pfnWallTest = sWallTest;
        t.pfnFloorTest = sFloorTest;
        t.pfnFloorSet = sFloorSet;
        t.pfnFloorClear = sFloorClear;
        t.pfnWallSet = sWallSet;
        DrlgTileSubOutdoorCells(&t);
        sgptLog = nullptr;
    }
    CellLog m_tLog;
    DRLG_COORD_STRUCT m_tRect{};
};

/* A 1 x 1 cluster whose pattern is a floor and whose variants are a wall
 * of sub 2 and a floor, then nothing. */
SubFile sCellFile(int nClusters = 1, int nVariants = 3) {
    SubFile f(1 + 2 * (nVariants + 1), 2 * nClusters + 1, 1);
    for (int c = 0; c < nClusters; ++c) {
        const int y = 1 + 2 * c;
        f.Floor(1, y) = FloorWord(0, 0);
        f.Wall(3, y) = WallWord(1, 2 + c);
        if (nVariants > 1) {
            f.Floor(5, y) = FloorWord(0, 0);
        }
        f.Cluster(1, y, 1, 1, nVariants);
    }
    return f;
}

TEST_F(TileSubCells, GridSizeTwoMapsFileTilesToEveryOtherCell) {
    /* A 2 x 2 pattern cluster (floors), variant 0 a wall, a floor, nothing
     * and a wall of sub 1: at G = 2 its cells land two apart from the
     * aligned corner. */
    SubWorld w;
    SubFile f(7, 3, 1);
    f.Floors(1, 1, 2, 2, FloorWord(0, 0));
    f.Wall(4, 1) = WallWord(2, 3);
    f.Floor(5, 1) = FloorWord(0, 0);
    f.Wall(5, 2) = WallWord(2, 1);
    f.Cluster(1, 1, 2, 2, 1);
    w.Write("a.quorlmap", f);
    w.Load({{1, "a.quorlmap", 1, 0, 2}});
    Cells tCells(5, 5);
    SEED_STRUCT tReplay = w.tLevel.tSeed;
    RandomNumber(&tReplay, 1); /* the start cluster */
    /* rw = 5 - 4 + 1 = 2, rh = 5 - 4 + 1 = 2 */
    std::vector<std::pair<int, int>> vList = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int s = 0; s < 4; ++s) {
        const int a = static_cast<int>(RandomNumber(&tReplay, 4));
        const int b = static_cast<int>(RandomNumber(&tReplay, 4));
        std::swap(vList[static_cast<size_t>(a)], vList[static_cast<size_t>(b)]);
    }
    RandomNumber(&tReplay, 1); /* the variant */
    Run(w, tCells);
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay)) << "BordType 0: one stamp ends the row";
    const std::vector<std::tuple<char, int, int, int>> vExpected = {
        {'w', 0, 0, 4 + 3 - 1}, {'f', 2, 0, 0}, {'c', 0, 2, 0}, {'w', 2, 2, 4 + 1 - 1}};
    EXPECT_EQ(m_tLog.vCalls, vExpected) << "every position aligns down to (0, 0)";
}

TEST_F(TileSubCells, MoreThan256PositionsAreShuffledInFull) {
    SubWorld w;
    w.Write("a.quorlmap", sCellFile(1, 0));
    w.Load({{1, "a.quorlmap", 1, 2}});
    Cells tCells(20, 20, 1); /* no cell is free: every position is tried */
    SEED_STRUCT tReplay = w.tLevel.tSeed;
    for (int s = 0; s < 2 * 20 * 20; ++s) { /* rw = rh = 20 */
        RandomNumber(&tReplay, 400);
    }
    Run(w, tCells);
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
    EXPECT_TRUE(m_tLog.vCalls.empty());
}

TEST_F(TileSubCells, BorderTypesAndTheStartCluster) {
    /* Two clusters on a 3 x 3 grid of free cells; each stamp clears its
     * cell for the test by the callback's record only, so every position
     * passes. */
    struct Case {
        int nBordType;
        size_t nStamps;
        bool bStartDraw;
    };
    for (const Case& c : {Case{0, 1, true}, Case{1, 2, false}, Case{2, 2 * 9, false}}) {
        m_tLog = CellLog{};
        SCOPED_TRACE("BordType " + std::to_string(c.nBordType));
        SubWorld w;
        w.Write("a.quorlmap", sCellFile(2, 1));
        w.Load({{1, "a.quorlmap", 1, c.nBordType}}, 77, 8); /* no skip rule on level 8 */
        Cells tCells(3, 3);
        SEED_STRUCT tReplay = w.tLevel.tSeed;
        const int nStart = c.bStartDraw ? static_cast<int>(RandomNumber(&tReplay, 2)) : 0;
        std::vector<int> vOrder;
        for (int k = 0; k < 2; ++k) {
            const int nCluster = (nStart + k) % 2;
            for (int s = 0; s < 2 * 9; ++s) { /* rw = rh = 3 */
                RandomNumber(&tReplay, 9);
            }
            const size_t nStampsHere = c.nBordType == 2 ? 9 : 1;
            for (size_t i = 0; i < nStampsHere; ++i) {
                RandomNumber(&tReplay, 1);
                vOrder.push_back(nCluster);
            }
            if (c.nBordType == 0) {
                break;
            }
        }
        Run(w, tCells);
        EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
        ASSERT_EQ(m_tLog.vCalls.size(), c.nStamps);
        for (size_t i = 0; i < vOrder.size(); ++i) {
            /* cluster c's variant is a wall of sub 2 + c */
            EXPECT_EQ(std::get<3>(m_tLog.vCalls[i]), 4 + 2 + vOrder[i] - 1);
        }
    }
}

TEST_F(TileSubCells, TheSkipRuleAndTheMarginTable) {
    /* A 1 x 1 cluster over a 5 x 4 grid where only (2, 2) and (4, 0) are
     * free: type 1 on levels 2 .. 7 never stamps (2, 2); the margin of -1
     * keeps type 1 off the last column. */
    struct Case {
        const char* szName;
        int nLevelId;
        int nType;
        uint32_t dwOutdoorFlags;
        std::set<std::pair<int, int>> tStamped; /* with BordType 2 */
    };
    const Case aCases[] = {
        {"level 5, type 1: (2, 2) is passed over", 5, 1, 0, {{4, 0}}},
        {"level 8: no skip rule", 8, 1, 0, {{2, 2}, {4, 0}}},
        {"type 2: no skip rule", 5, 2, 0, {{2, 2}, {4, 0}}},
        {"flag 0x4: the last column is out of reach", 8, 1, 0x4, {{2, 2}}},
        {"flag 0x8 likewise", 8, 1, 0x8, {{2, 2}}},
        {"flag 0x4 on type 2: the margin stays", 8, 2, 0x4, {{2, 2}, {4, 0}}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szName);
        m_tLog = CellLog{};
        SubWorld w;
        SubFile f = sCellFile(1, 1);
        w.Write("a.quorlmap", f);
        w.Load({{0, "a.quorlmap"}, {c.nType, "a.quorlmap", 1, 2}}, 77, c.nLevelId);
        uint32_t dwFlags = c.dwOutdoorFlags;
        w.tLevel.pTypeData = &dwFlags;
        Cells tCells(5, 4, 1);
        tCells.At(2, 2) = 0;
        tCells.At(4, 0) = 0;
        Run(w, tCells, c.nType);
        std::set<std::pair<int, int>> tStamped;
        for (const auto& t : m_tLog.vCalls) {
            tStamped.insert({std::get<1>(t), std::get<2>(t)});
        }
        EXPECT_EQ(tStamped, c.tStamped);
        w.tLevel.pTypeData = nullptr;
    }
}

TEST_F(TileSubCells, TheWallTestTakesTheSkipValueOrTheBaseValueAndTheCallback) {
    /* The pattern is a wall of sub s; the cell must hold base + s - 1 (or s
     * - 1 be the skip value) and the wall test accept it. */
    struct Case {
        const char* szName;
        int nSub;
        uint32_t dwCell;
        int nSkip;
        bool bRefuse;
        bool bStamps;
    };
    const Case aCases[] = {
        {"the base value", 3, 4 + 3 - 1, -1, false, true},
        {"another value", 3, 4 + 2 - 1, -1, false, false},
        {"the skip value matches anything", 5, 99, 4, false, true},
        {"-1 stands for 62", 63, 99, -1, false, true},
        {"the wall test refuses", 3, 4 + 3 - 1, -1, true, false},
        {"the skip value still needs the wall test", 5, 99, 4, true, false},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szName);
        m_tLog = CellLog{};
        SubWorld w;
        SubFile f(5, 3, 1);
        f.Wall(1, 1) = WallWord(0, c.nSub);
        f.Floor(3, 1) = FloorWord(0, 0);
        f.Cluster(1, 1, 1, 1, 1);
        w.Write("a.quorlmap", f);
        w.Load({{1, "a.quorlmap", 1, 2}});
        Cells tCells(1, 1, c.dwCell);
        if (c.bRefuse) {
            m_tLog.tRefuseWall.insert({0, 0});
        }
        Run(w, tCells, 1, 4, c.nSkip);
        EXPECT_EQ(m_tLog.vCalls.size(), c.bStamps ? 1u : 0u);
    }
}

TEST_F(TileSubCells, AWallOfTheSkipValueIsNotSetAndGridsTooSmallDrawNothing) {
    SubWorld w;
    SubFile f(5, 3, 1);
    f.Floor(1, 1) = FloorWord(0, 0);
    f.Wall(3, 1) = WallWord(0, 63);
    f.Cluster(1, 1, 1, 1, 1);
    w.Write("a.quorlmap", f);
    w.Write("wide.quorlmap", sPatternFile());
    w.Load({{1, "a.quorlmap", 1, 2}, {1, "wide.quorlmap", 1, 2, 2}});
    Cells tCells(1, 1);
    SEED_STRUCT tReplay = w.tLevel.tSeed;
    RandomNumber(&tReplay, 1); /* the swap of the one position */
    RandomNumber(&tReplay, 1);
    RandomNumber(&tReplay, 1); /* its variant; the 3 x 3 cluster at G = 2 has no position */
    Run(w, tCells);
    EXPECT_TRUE(SameSeed(w.tLevel.tSeed, tReplay));
    EXPECT_TRUE(m_tLog.vCalls.empty()) << "sub 63 - 1 is the skip value 62";
}

using TileSubDeathTest = TileSubCells;

TEST_F(TileSubDeathTest, AGridSizeBelowOneIsFatal) {
    EXPECT_QUORL_FATAL_ASSERT(
        {
            SubWorld w;
            w.Write("a.quorlmap", sCellFile());
            w.Load({{1, "a.quorlmap", 1, 2, 0}});
            Cells tCells(4, 4);
            Run(w, tCells);
        },
        "ptTileSub->nGridSize >= 1", kTileSub);
}

}  // namespace
