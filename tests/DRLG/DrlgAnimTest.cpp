/* Animated tiles: the marking's counts, the frames in rarity order with
 * their warnings, corner loops inside their arrays, layers and shadows, the
 * tick and the phase copy over near lists; and a data-set room with every
 * kind of loop, built through activation on a client and a server. */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "DRLG/Drlg.h"
#include "DRLG/DrlgAnim.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgRoomTile.h"
#include "DataGen.h"
#include "Exports/Exports.h"
#include "Platform/Garvic.h"
#include "RANDOM/Random.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

using quorltest::ActDriver;
using quorltest::Generators;
using quorltest::ReportCapture;
using quorltest::ScopedPool;
using quorltest::TestParts;

constexpr int32_t kLoop = datagen::tilekeys::kAnimatedMain;
constexpr const char* kAnimSource = "DRLG\\DrlgAnim";

uint32_t Word(uint32_t dwBits, int32_t nMain, int32_t nSub, uint32_t dwVariant = 0) {
    return dwBits | (static_cast<uint32_t>(nMain) << DRLG_TILEWORD_MAIN_SHIFT) |
           (static_cast<uint32_t>(nSub) << DRLG_TILEWORD_SUB_SHIFT) | (dwVariant << DRLG_TILEWORD_VARIANT_SHIFT);
}

/* A grid of (width + 1) x (height + 1) cells over storage of its own. */
struct Layer {
    std::vector<uint32_t> vCells;
    std::vector<int32_t> vRows;
    DRLG_GRID_STRUCT tGrid{};
    explicit Layer(int32_t nWidth = 4, int32_t nHeight = 4)
        : vCells(static_cast<size_t>(nWidth * nHeight)), vRows(static_cast<size_t>(nHeight)) {
        DrlgGridInit(&tGrid, nWidth, nHeight, vCells.data(), vRows.data());
    }
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    void Set(int32_t nX, int32_t nY, uint32_t dwValue) {
        vCells[static_cast<size_t>(nY * tGrid.nWidth + nX)] = dwValue;
    }
};

/* The layers of one room as a preset room has them: floor layers, wall
 * layers with their orientations, a shadow layer. */
struct Layers {
    std::deque<Layer> dFloors = std::deque<Layer>(1);
    std::deque<Layer> dWalls = std::deque<Layer>(2);
    std::deque<Layer> dOrientations = std::deque<Layer>(2);
    Layer tShadow;
    std::vector<DRLG_GRID_STRUCT> Grids(std::deque<Layer>& d) {
        std::vector<DRLG_GRID_STRUCT> v;
        for (Layer& t : d) {
            v.push_back(t.tGrid);
        }
        return v;
    }
};

/* Generator rooms by hand in one level of type 1, whose first tile file
 * holds the data set's loops. */
class AnimWorld {
public:
    AnimWorld() {
        quorltest::EnsureDataTables();
        m_tDrlg.hMemPool = m_tPool.Get();
        m_tLevel.ptDrlg = &m_tDrlg;
        m_tLevel.eLevelId = 2;
        m_tLevel.eLevelType = 1;
    }
    ~AnimWorld() {
        for (DRLG_ROOM_STRUCT& tRoom : m_dRooms) {
            DrlgRoomTileFree(&tRoom);
        }
        EXPECT_EQ(m_tPool.LiveBlocks(), 0u) << "every frame array and record freed with the tiles";
    }
    AnimWorld(const AnimWorld&) = delete;
    AnimWorld& operator=(const AnimWorld&) = delete;

    DRLG_ROOM_STRUCT* Room(int32_t nX = 10, int32_t nY = 20, int32_t nSize = 3) {
        DRLG_ROOM_STRUCT& tRoom = m_dRooms.emplace_back();
        tRoom.ptDrlgLevel = &m_tLevel;
        tRoom.tCoords = {nX, nY, nSize, nSize};
        tRoom.dwKwtMask = 1;
        DrlgRoomTileLoadFiles(&tRoom);
        RandomInitSeed(&tRoom.tSeed, 9);
        return &tRoom;
    }
    /* Counts and marks every layer, makes the arrays, builds the lists and
     * then the loops, as the preset rooms do. */
    void Build(DRLG_ROOM_STRUCT* ptRoom, Layers& t, int32_t nSpeed = 0) {
        DrlgRoomTileAlloc(ptRoom);
        for (Layer& tFloor : t.dFloors) {
            DrlgRoomTileCountGrid(ptRoom, &tFloor.tGrid, 0, 0, 0);
            DrlgAnimMarkRoom(ptRoom, &tFloor.tGrid, nullptr, DRLG_ORIENTATION_FLOOR, 0, 0);
        }
        for (size_t ii = 0; ii < t.dWalls.size(); ++ii) {
            DrlgRoomTileCountGrid(ptRoom, &t.dWalls[ii].tGrid, 0, 0, 0);
            DrlgRoomTileCountExtras(ptRoom, &t.dWalls[ii].tGrid, &t.dOrientations[ii].tGrid, 0, 0);
            DrlgAnimMarkRoom(ptRoom, &t.dWalls[ii].tGrid, &t.dOrientations[ii].tGrid, 0, 0, 0);
        }
        DrlgRoomTileCountGrid(ptRoom, &t.tShadow.tGrid, 0, 0, 0);
        DrlgAnimMarkRoom(ptRoom, &t.tShadow.tGrid, nullptr, DRLG_ORIENTATION_SHADOW, 0, 0);
        DrlgRoomTileAllocArrays(ptRoom);
        for (Layer& tFloor : t.dFloors) {
            DrlgRoomTileBuildLists(ptRoom, &tFloor.tGrid, nullptr, 0, 0, 0);
        }
        for (size_t ii = 0; ii < t.dWalls.size(); ++ii) {
            DrlgRoomTileBuildLists(ptRoom, &t.dWalls[ii].tGrid, &t.dOrientations[ii].tGrid, 0, 0, 0);
        }
        DrlgRoomTileBuildLists(ptRoom, &t.tShadow.tGrid, nullptr, 0, 0, 0);
        std::vector<DRLG_GRID_STRUCT> vWalls = t.Grids(t.dWalls), vFloors = t.Grids(t.dFloors);
        DrlgAnimInitRoom(ptRoom, nSpeed, vWalls.data(), static_cast<int32_t>(vWalls.size()), vFloors.data(),
                         static_cast<int32_t>(vFloors.size()), &t.tShadow.tGrid);
    }
    /* Every room near every room, in the order they were made. */
    void LinkAll() {
        m_vNear.clear();
        for (DRLG_ROOM_STRUCT& tRoom : m_dRooms) {
            m_vNear.push_back(&tRoom);
        }
        for (DRLG_ROOM_STRUCT& tRoom : m_dRooms) {
            tRoom.pptNearRooms = m_vNear.data();
            tRoom.nNearRooms = static_cast<int32_t>(m_vNear.size());
        }
    }
    /* A near list of the given rooms, kept here. */
    void Near(DRLG_ROOM_STRUCT* ptRoom, std::vector<DRLG_ROOM_STRUCT*> vNear) {
        std::vector<DRLG_ROOM_STRUCT*>& v = m_dNearLists.emplace_back(std::move(vNear));
        ptRoom->pptNearRooms = v.data();
        ptRoom->nNearRooms = static_cast<int32_t>(v.size());
    }

private:
    ScopedPool m_tPool{"anim"};
    DRLG_STRUCT m_tDrlg{};
    DRLG_LEVEL_STRUCT m_tLevel{};
    std::deque<DRLG_ROOM_STRUCT> m_dRooms;
    std::vector<DRLG_ROOM_STRUCT*> m_vNear;
    std::deque<std::vector<DRLG_ROOM_STRUCT*>> m_dNearLists;
};

std::vector<DRLG_ANIM_TILE_STRUCT*> Loops(const DRLG_ROOM_STRUCT* ptRoom) {
    std::vector<DRLG_ANIM_TILE_STRUCT*> v;
    for (DRLG_ANIM_TILE_STRUCT* ptAnim = ptRoom->ptDrlgTiles ? ptRoom->ptDrlgTiles->ptAnimFirst : nullptr; ptAnim;
         ptAnim = ptAnim->ptNext) {
        v.push_back(ptAnim);
    }
    return v;
}

std::vector<int32_t> Rarities(const DRLG_ANIM_TILE_STRUCT* ptAnim) {
    std::vector<int32_t> v;
    for (int32_t k = 0; k < ptAnim->nFrames; ++k) {
        v.push_back(GarvicTileGetRarity(ptAnim->pptFrames[k]->hTile));
    }
    return v;
}

std::vector<int32_t> VisibleFrames(const DRLG_ANIM_TILE_STRUCT* ptAnim) {
    std::vector<int32_t> v;
    for (int32_t k = 0; k < ptAnim->nFrames; ++k) {
        if (!(ptAnim->pptFrames[k]->dwFlags & DRLG_TILE_FLAG_HIDDEN)) {
            v.push_back(k);
        }
    }
    return v;
}

bool InArray(const DRLG_TILE_STRUCT* ptTile, const DRLG_TILE_STRUCT* ptArray, int32_t nUsed) {
    return ptTile >= ptArray && ptTile < ptArray + nUsed;
}

std::vector<std::string> WarningTexts(const ReportCapture& tCapture) {
    std::vector<std::string> v;
    for (const quorltest::Report& t : tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN)) {
        v.push_back(t.sText + " @" + t.sFile);
    }
    return v;
}

/* ---- Marking ------------------------------------------------------------------------- */

/* Each animated cell adds its extra frames to the capacity of its kind, a
 * corner wall twice as many; cells of no loop add nothing. The walk
 * covers the extra column and row unless told not to. */
TEST(DrlgAnim, MarkingCountsExtraFramesByKind) {
    AnimWorld tWorld;
    struct Case {
        const char* szName;
        uint32_t dwWord;
        int32_t nOrientation;
        int32_t nWalls, nFloors, nShadows;
    };
    const Case atCases[] = {
        {"floor loop of 4", Word(DRLG_TILEWORD_FLOOR, kLoop, 0), 0, 0, 3, 0},
        {"floor loop with a gap", Word(DRLG_TILEWORD_FLOOR, kLoop, 2), 0, 0, 2, 0},
        {"wall loop of 4", Word(DRLG_TILEWORD_WALL, kLoop, 0), 1, 3, 0, 0},
        {"corner loop of 3, two records a frame", Word(DRLG_TILEWORD_WALL, kLoop, 0), 3, 4, 0, 0},
        {"shadow loop of 3", Word(DRLG_TILEWORD_SHADOW, kLoop, 0), 13, 0, 0, 2},
        {"a plain floor", Word(DRLG_TILEWORD_FLOOR, 5, 0), 0, 0, 0, 0},
        {"a loop's key but no tile bit", Word(0, kLoop, 0), 0, 0, 0, 0},
        {"no candidate", Word(DRLG_TILEWORD_FLOOR, 50, 0), 0, 0, 0, 0},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(t.szName);
        for (int32_t bNoExtra : {0, 1}) {
            DRLG_ROOM_STRUCT* ptRoom = tWorld.Room();
            Layer tWords, tOrientations;
            tWords.Set(1, 1, t.dwWord);
            tOrientations.Set(1, 1, static_cast<uint32_t>(t.nOrientation));
            /* In the extra column: counted only when it is walked. */
            tWords.Set(3, 0, t.dwWord);
            tOrientations.Set(3, 0, static_cast<uint32_t>(t.nOrientation));
            DrlgAnimMarkRoom(ptRoom, &tWords.tGrid, &tOrientations.tGrid, 0, bNoExtra, 0);
            const int32_t nCells = bNoExtra ? 1 : 2;
            const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
            ASSERT_NE(ptTiles, nullptr);
            EXPECT_EQ(ptTiles->nWallsMax, nCells * t.nWalls);
            EXPECT_EQ(ptTiles->nFloorsMax, nCells * t.nFloors);
            EXPECT_EQ(ptTiles->nShadowsMax, nCells * t.nShadows);
            const bool bLoop = t.nWalls + t.nFloors + t.nShadows > 0;
            EXPECT_EQ((ptRoom->dwFlags & DRLG_ROOM_FLAG_ANIMATED) != 0, bLoop);
        }
    }
    /* Without an orientation grid every cell has the orientation given. */
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room();
    Layer tShadows;
    tShadows.Set(0, 0, Word(DRLG_TILEWORD_SHADOW, kLoop, 0));
    DrlgAnimMarkRoom(ptRoom, &tShadows.tGrid, nullptr, DRLG_ORIENTATION_SHADOW, 0, 0);
    EXPECT_EQ(ptRoom->ptDrlgTiles->nShadowsMax, 2);
    /* The capacity is the word's kind; the loop is the orientation's: the
     * floor loop (0, 42, 0) has four frames. */
    DrlgAnimMarkRoom(ptRoom, &tShadows.tGrid, nullptr, DRLG_ORIENTATION_FLOOR, 0, 0);
    EXPECT_EQ(ptRoom->ptDrlgTiles->nShadowsMax, 2 + 3);
}

/* ---- Building --------------------------------------------------------------------------- */

/* Candidates that come back in the order 2, 0, 1 still give frames 0, 1,
 * 2; frame 0 is the builder's record with its flags, the others are new
 * records at its place with the word's flags, hidden. */
TEST(DrlgAnim, FramesAreOrderedByRarityAndAddedHidden) {
    AnimWorld tWorld;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room();
    Layers t;
    const uint32_t dwWord = Word(DRLG_TILEWORD_FLOOR | DRLG_TILEWORD_BLOCK_WALK, kLoop, 1);
    t.dFloors[0].Set(2, 1, dwWord);
    ReportCapture tCapture;
    tWorld.Build(ptRoom, t);
    EXPECT_TRUE(tCapture.Reports().empty());
    const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    ASSERT_EQ(ptTiles->nFloors, 3);
    EXPECT_EQ(ptTiles->nFloorsMax, 3);
    std::vector<DRLG_ANIM_TILE_STRUCT*> vLoops = Loops(ptRoom);
    ASSERT_EQ(vLoops.size(), 1u);
    const DRLG_ANIM_TILE_STRUCT* ptAnim = vLoops[0];
    EXPECT_EQ(ptAnim->nFrames, 3);
    EXPECT_EQ(ptAnim->nPos, 0);
    EXPECT_EQ(ptAnim->nSpeed, DRLG_ANIM_DEFAULT_SPEED) << "a speed of 0 gives 80";
    EXPECT_EQ(Rarities(ptAnim), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(ptAnim->pptFrames[0], &ptTiles->ptFloors[0]);
    EXPECT_EQ(VisibleFrames(ptAnim), (std::vector<int32_t>{0}));
    for (int32_t k = 0; k < 3; ++k) {
        const DRLG_TILE_STRUCT* ptFrame = ptAnim->pptFrames[k];
        EXPECT_EQ(ptFrame->nTileX, 2);
        EXPECT_EQ(ptFrame->nTileY, 1);
        EXPECT_EQ(ptFrame->nOrientation, 0);
        EXPECT_EQ(ptFrame->nScreenX, ptTiles->ptFloors[0].nScreenX);
        EXPECT_EQ(ptFrame->dwFlags & ~DRLG_TILE_FLAG_HIDDEN, 0x4040u) << "variant 0 + 1, and walk";
        EXPECT_TRUE(InArray(ptFrame, ptTiles->ptFloors, ptTiles->nFloors));
    }
}

/* A loop of rarities 0, 1 and 5 lacks frame 2: the warning names it, and
 * the first candidate stands in, so the loop keeps three frames. Without a
 * frame 0 at all, frame 0 is warned of too. */
TEST(DrlgAnim, AMissingFrameIsWarnedOfAndTheFirstCandidateStandsIn) {
    AnimWorld tWorld;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room();
    Layers t;
    t.dFloors[0].Set(0, 0, Word(DRLG_TILEWORD_FLOOR, kLoop, 2));
    ReportCapture tCapture;
    tWorld.Build(ptRoom, t);
    EXPECT_EQ(WarningTexts(tCapture),
              (std::vector<std::string>{std::string("Animating tiles missing Rarity 2 Tile - Style 42 Seq 2 @") +
                                        kAnimSource}));
    std::vector<DRLG_ANIM_TILE_STRUCT*> vLoops = Loops(ptRoom);
    ASSERT_EQ(vLoops.size(), 1u);
    EXPECT_EQ(Rarities(vLoops[0]), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_NE(vLoops[0]->pptFrames[2], vLoops[0]->pptFrames[0]) << "a record of its own, with frame 0's look";
}

/* A corner's frames each bring a companion: the marking counts both, so
 * the arrays hold every record exactly, and only frame 0's companion
 * shows. The pool's allocations sit apart under the sanitizer, so a record
 * past the array would be caught. */
TEST(DrlgAnim, CornerFramesAndTheirCompanionsStayInsideTheWallArray) {
    AnimWorld tWorld;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room();
    Layers t;
    t.dWalls[0].Set(1, 2, Word(DRLG_TILEWORD_WALL, kLoop, 0));
    t.dOrientations[0].Set(1, 2, 3);
    t.dWalls[0].Set(0, 0, Word(DRLG_TILEWORD_WALL, kLoop, 0));
    t.dOrientations[0].Set(0, 0, 1);
    tWorld.Build(ptRoom, t);
    const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    /* The plain wall: 1 + 3 frames; the corner: 2 + 2 x 2. */
    EXPECT_EQ(ptTiles->nWallsMax, 4 + 6);
    EXPECT_EQ(ptTiles->nWalls, ptTiles->nWallsMax);
    std::vector<DRLG_ANIM_TILE_STRUCT*> vLoops = Loops(ptRoom);
    ASSERT_EQ(vLoops.size(), 2u);
    const DRLG_ANIM_TILE_STRUCT* ptCorner = vLoops[0]; /* newest first: the corner came later */
    ASSERT_EQ(ptCorner->nFrames, 3);
    EXPECT_EQ(Rarities(ptCorner), (std::vector<int32_t>{0, 1, 2}));
    int32_t nCompanions = 0, nShownCompanions = 0;
    for (int32_t ii = 0; ii < ptTiles->nWalls; ++ii) {
        const DRLG_TILE_STRUCT& tWall = ptTiles->ptWalls[ii];
        if (tWall.nOrientation == 4) {
            ++nCompanions;
            EXPECT_EQ(tWall.nTileX, 1);
            EXPECT_EQ(tWall.nTileY, 2);
            nShownCompanions += (tWall.dwFlags & DRLG_TILE_FLAG_HIDDEN) ? 0 : 1;
        }
    }
    EXPECT_EQ(nCompanions, 3);
    EXPECT_EQ(nShownCompanions, 1);
    for (const DRLG_ANIM_TILE_STRUCT* ptAnim : vLoops) {
        for (int32_t k = 0; k < ptAnim->nFrames; ++k) {
            EXPECT_TRUE(InArray(ptAnim->pptFrames[k], ptTiles->ptWalls, ptTiles->nWalls));
            EXPECT_NE(ptAnim->pptFrames[k]->nOrientation, 4);
        }
    }
    /* Stepping the loop shows each frame in turn and never a companion of
     * another frame. */
    tWorld.Near(ptRoom, {ptRoom});
    for (int32_t n = 0; n < 40; ++n) {
        DrlgAnimUpdateRoom(ptRoom);
        ASSERT_EQ(VisibleFrames(ptCorner), (std::vector<int32_t>{ptCorner->nPos >> 8}));
    }
}

/* A wall of wall layer 1 reads its word from wall grid 1, whatever layer 0
 * holds there; a shadow reads the shadow grid. */
TEST(DrlgAnim, RecordsReadTheirOwnLayerAndShadowsTheShadowGrid) {
    AnimWorld tWorld;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room();
    Layers t;
    /* The preset rooms write the layer index into the variant bits. */
    t.dWalls[1].Set(2, 2, Word(DRLG_TILEWORD_WALL, kLoop, 1, 1));
    t.dOrientations[1].Set(2, 2, 2);
    t.tShadow.Set(1, 0, Word(DRLG_TILEWORD_SHADOW, kLoop, 0));
    ReportCapture tCapture;
    tWorld.Build(ptRoom, t);
    EXPECT_TRUE(tCapture.Reports().empty());
    std::vector<DRLG_ANIM_TILE_STRUCT*> vLoops = Loops(ptRoom);
    ASSERT_EQ(vLoops.size(), 2u);
    /* Newest first: the shadow pass runs last. */
    const DRLG_ANIM_TILE_STRUCT* ptShadow = vLoops[0];
    const DRLG_ANIM_TILE_STRUCT* ptWall = vLoops[1];
    EXPECT_EQ(Rarities(ptWall), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(ptWall->pptFrames[1]->nOrientation, 2);
    EXPECT_EQ(ptWall->pptFrames[1]->dwFlags & DRLG_TILE_FLAG_VARIANT_MASK, 2u << DRLG_TILE_FLAG_VARIANT_SHIFT);
    EXPECT_EQ(Rarities(ptShadow), (std::vector<int32_t>{0, 1, 2}));
    const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(InArray(ptShadow->pptFrames[k], ptTiles->ptShadows, ptTiles->nShadows));
        EXPECT_EQ(ptShadow->pptFrames[k]->nOrientation, 13);
        EXPECT_EQ(ptShadow->pptFrames[k]->dwFlags & DRLG_TILE_FLAG_VARIANT_MASK, 0u) << "shadows carry no variant";
    }
    EXPECT_EQ(ptTiles->nShadows, ptTiles->nShadowsMax);
    EXPECT_EQ(ptTiles->nWalls, ptTiles->nWallsMax);
}

/* A record whose layer names no grid that was passed, or whose word finds
 * no candidate, keeps its one record and gets no loop; the room is still
 * marked. */
TEST(DrlgAnim, RecordsWithoutTheirGridOrACandidateStayStill) {
    struct Case {
        const char* szName;
        int32_t nWallGrids;
        uint32_t dwPassedWord; /* what the grid passed to the builder holds there */
    };
    for (const Case& t : {Case{"layer 1 of one grid", 1, 0}, Case{"no wall grids", 0, 0},
                          Case{"a word without candidates", 2, Word(DRLG_TILEWORD_WALL, 50, 0, 1)}}) {
        SCOPED_TRACE(t.szName);
        AnimWorld tWorld;
        DRLG_ROOM_STRUCT* ptRoom = tWorld.Room();
        Layers tBuilt;
        tBuilt.dWalls[1].Set(1, 1, Word(DRLG_TILEWORD_WALL, kLoop, 0, 1));
        tBuilt.dOrientations[1].Set(1, 1, 1);
        /* Count, mark and build the lists from the layers, but give the
         * loops other grids. */
        Layers tPassed;
        tPassed.dWalls[1].Set(1, 1, t.dwPassedWord);
        DrlgRoomTileAlloc(ptRoom);
        for (size_t ii = 0; ii < 2; ++ii) {
            DrlgRoomTileCountGrid(ptRoom, &tBuilt.dWalls[ii].tGrid, 0, 0, 0);
            DrlgAnimMarkRoom(ptRoom, &tBuilt.dWalls[ii].tGrid, &tBuilt.dOrientations[ii].tGrid, 0, 0, 0);
        }
        DrlgRoomTileAllocArrays(ptRoom);
        for (size_t ii = 0; ii < 2; ++ii) {
            DrlgRoomTileBuildLists(ptRoom, &tBuilt.dWalls[ii].tGrid, &tBuilt.dOrientations[ii].tGrid, 0, 0, 0);
        }
        std::vector<DRLG_GRID_STRUCT> vWalls = tPassed.Grids(tPassed.dWalls);
        DrlgAnimInitRoom(ptRoom, 0, vWalls.data(), t.nWallGrids, nullptr, 0, nullptr);
        EXPECT_NE(ptRoom->dwFlags & DRLG_ROOM_FLAG_ANIMATED, 0u);
        EXPECT_TRUE(Loops(ptRoom).empty());
        EXPECT_EQ(ptRoom->ptDrlgTiles->nWalls, 1);
        EXPECT_EQ(GarvicTileGetFlags(ptRoom->ptDrlgTiles->ptWalls[0].hTile) & GARVIC_TILE_FLAG_ANIMATED,
                  GARVIC_TILE_FLAG_ANIMATED);
    }
}

/* A loop whose frames would not fit in the array the marking sized (here:
 * lists built without marking) stays one still record: frames point into
 * the arrays, which may not move. */
TEST(DrlgAnim, ALoopThatDoesNotFitItsArrayStaysStill) {
    AnimWorld tWorld;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room();
    Layer tFloors;
    tFloors.Set(0, 0, Word(DRLG_TILEWORD_FLOOR, kLoop, 0));
    DrlgRoomTileCountGrid(ptRoom, &tFloors.tGrid, 0, 0, 0);
    DrlgRoomTileAllocArrays(ptRoom);
    DrlgRoomTileBuildLists(ptRoom, &tFloors.tGrid, nullptr, 0, 0, 0);
    DrlgAnimInitRoom(ptRoom, 0, nullptr, 0, &tFloors.tGrid, 1, nullptr);
    EXPECT_TRUE(Loops(ptRoom).empty());
    EXPECT_EQ(ptRoom->ptDrlgTiles->nFloors, 1);
}

/* Each pass visits only the records that existed when it began: the
 * frames a pass adds are frames of a loop too, and would otherwise get
 * loops of their own. */
TEST(DrlgAnim, APassDoesNotVisitTheFramesItAdds) {
    AnimWorld tWorld;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room();
    Layers t;
    t.dFloors[0].Set(0, 0, Word(DRLG_TILEWORD_FLOOR, kLoop, 0));
    tWorld.Build(ptRoom, t);
    ASSERT_EQ(Loops(ptRoom).size(), 1u);
    EXPECT_EQ(ptRoom->ptDrlgTiles->nFloors, 4);
}

/* ---- The tick and the phase ------------------------------------------------------------ */

/* Four frames at speed 80: the phase runs 0, 80, 160, ..., the frames
 * shown are 0, 0, 0, 0, 1, 1, 1, 2, ..., and at 1,040 it wraps to 16. Only
 * the frame at the phase is visible after each step. */
TEST(DrlgAnim, TheTickStepsThePhaseAndShowsOneFrame) {
    AnimWorld tWorld;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.Room();
    Layers t;
    t.dFloors[0].Set(1, 1, Word(DRLG_TILEWORD_FLOOR, kLoop, 0));
    tWorld.Build(ptRoom, t);
    tWorld.Near(ptRoom, {ptRoom});
    DRLG_ANIM_TILE_STRUCT* ptAnim = Loops(ptRoom).at(0);
    std::vector<int32_t> vPositions, vShown;
    for (int32_t n = 0; n < 14; ++n) {
        DrlgAnimUpdateRoom(ptRoom);
        vPositions.push_back(ptAnim->nPos);
        std::vector<int32_t> vVisible = VisibleFrames(ptAnim);
        ASSERT_EQ(vVisible.size(), 1u) << "after step " << n;
        vShown.push_back(vVisible[0]);
    }
    EXPECT_EQ(vPositions,
              (std::vector<int32_t>{80, 160, 240, 320, 400, 480, 560, 640, 720, 800, 880, 960, 16, 96}));
    EXPECT_EQ(vShown, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0}));

    /* A speed below 0 runs the loop backwards and stays inside it. */
    ptAnim->nSpeed = -300;
    for (int32_t n = 0; n < 20; ++n) {
        DrlgAnimUpdateRoom(ptRoom);
        ASSERT_GE(ptAnim->nPos, 0);
        ASSERT_LT(ptAnim->nPos, 4 * 256);
    }
}

/* Rooms whose near lists overlap each advance the shared rooms' tiles;
 * a room in the list without the animated flag is passed over. */
TEST(DrlgAnim, OverlappingNearListsStepSharedTilesTwiceAndUnmarkedRoomsNever) {
    AnimWorld tWorld;
    DRLG_ROOM_STRUCT* ptA = tWorld.Room(0, 0);
    DRLG_ROOM_STRUCT* ptB = tWorld.Room(3, 0);
    DRLG_ROOM_STRUCT* ptC = tWorld.Room(6, 0);
    for (DRLG_ROOM_STRUCT* ptRoom : {ptA, ptB, ptC}) {
        Layers t;
        t.dFloors[0].Set(1, 1, Word(DRLG_TILEWORD_FLOOR, kLoop, 0));
        tWorld.Build(ptRoom, t);
    }
    tWorld.Near(ptA, {ptA, ptB});
    tWorld.Near(ptB, {ptB, ptA, ptC});
    ptC->dwFlags &= ~DRLG_ROOM_FLAG_ANIMATED;
    DrlgAnimUpdateRoom(ptA);
    DrlgAnimUpdateRoom(ptB);
    EXPECT_EQ(Loops(ptA)[0]->nPos, 160);
    EXPECT_EQ(Loops(ptB)[0]->nPos, 160);
    EXPECT_EQ(Loops(ptC)[0]->nPos, 0) << "not marked animated";
    EXPECT_EQ(VisibleFrames(Loops(ptC)[0]), (std::vector<int32_t>{0}));
}

/* The phase comes from the newest loop of the first room around the source
 * that has one, and goes to every loop around the target without touching
 * a frame's flag; from none it is 0, to none nothing happens. */
TEST(DrlgAnim, CopyingThePhase) {
    AnimWorld tWorld;
    DRLG_ROOM_STRUCT* ptBare = tWorld.Room(0, 0);
    DRLG_ROOM_STRUCT* ptA = tWorld.Room(3, 0);
    DRLG_ROOM_STRUCT* ptB = tWorld.Room(6, 0);
    {
        Layers t;
        t.dFloors[0].Set(0, 0, Word(DRLG_TILEWORD_FLOOR, kLoop, 0));
        t.dFloors[0].Set(1, 0, Word(DRLG_TILEWORD_FLOOR, kLoop, 1));
        tWorld.Build(ptA, t);
    }
    {
        Layers t;
        t.dFloors[0].Set(0, 0, Word(DRLG_TILEWORD_FLOOR, kLoop, 0));
        tWorld.Build(ptB, t);
    }
    tWorld.Near(ptBare, {ptBare, ptA});
    tWorld.Near(ptA, {ptA});
    tWorld.Near(ptB, {ptB, ptA});
    std::vector<DRLG_ANIM_TILE_STRUCT*> vA = Loops(ptA);
    ASSERT_EQ(vA.size(), 2u);
    vA[0]->nPos = 700; /* the newest: the three-frame loop */
    vA[1]->nPos = 20;
    Loops(ptB)[0]->nPos = 300;
    const uint32_t dwShown = Loops(ptB)[0]->pptFrames[1]->dwFlags;

    DrlgAnimCopyPhase(ptBare, ptB); /* the bare room has no tile data: A's head */
    EXPECT_EQ(Loops(ptB)[0]->nPos, 700);
    EXPECT_EQ(vA[0]->nPos, 700);
    EXPECT_EQ(vA[1]->nPos, 700);
    EXPECT_EQ(Loops(ptB)[0]->pptFrames[1]->dwFlags, dwShown) << "no flag is touched";

    DrlgAnimCopyPhase(ptA, nullptr);
    EXPECT_EQ(vA[0]->nPos, 700);
    DrlgAnimCopyPhase(nullptr, ptB);
    EXPECT_EQ(Loops(ptB)[0]->nPos, 0);
    EXPECT_EQ(vA[0]->nPos, 0);

    /* A phase beyond a shorter loop's length is taken within it. */
    Loops(ptB)[0]->nPos = 1000;
    DrlgAnimCopyPhase(ptB, ptA);
    EXPECT_EQ(vA[0]->nPos, 1000 % (3 * 256));
    EXPECT_EQ(vA[1]->nPos, 1000);
    tWorld.Near(ptA, {ptA});
    DrlgAnimUpdateRoom(ptA);
    EXPECT_LT(vA[0]->nPos, 3 * 256);
}

/* ---- A data-set room ------------------------------------------------------------------- */

/* Everything of a room's loops that the host sees. */
using FrameFields = std::tuple<int32_t, int32_t, int32_t, int32_t, uint32_t, HGARVICTILE, int32_t>;
struct LoopRecord {
    int32_t nFrames, nPos, nSpeed;
    std::vector<FrameFields> vFrames;
    bool operator==(const LoopRecord& t) const {
        return nFrames == t.nFrames && nPos == t.nPos && nSpeed == t.nSpeed && vFrames == t.vFrames;
    }
};

std::vector<LoopRecord> LoopRecords(const DRLG_ROOM_STRUCT* ptRoom) {
    std::vector<LoopRecord> v;
    for (const DRLG_ANIM_TILE_STRUCT* ptAnim : Loops(ptRoom)) {
        LoopRecord t{ptAnim->nFrames, ptAnim->nPos, ptAnim->nSpeed, {}};
        for (int32_t k = 0; k < ptAnim->nFrames; ++k) {
            const DRLG_TILE_STRUCT* p = ptAnim->pptFrames[k];
            t.vFrames.emplace_back(p->nScreenX, p->nScreenY, p->nTileX, p->nTileY, p->dwFlags, p->hTile,
                                   p->nOrientation);
        }
        v.push_back(std::move(t));
    }
    return v;
}

/* The data set's level 26 is the preset of an Animate row. Its first room
 * of the last column carries a wall loop, a corner loop, a loop on the
 * second wall layer and a shadow loop; built through activation on a
 * client and on a server, the loops are the same, inside their arrays, and
 * a rebuild after untiling starts them at phase 0 again. */
TEST(DrlgAnimDataSet, AnAnimateRoomBuildsItsLoopsAlikeOnClientAndServer) {
    constexpr int32_t kLevel = 26;
    TestParts tParts(Generators::RealPreset);
    ReportCapture tCapture;
    ActDriver tServer(0, 4242, false, kLevel);
    ActDriver tClient(0, 4242, true);
    std::vector<std::vector<LoopRecord>> vBoth;
    for (ActDriver* ptAct : {&tServer, &tClient}) {
        DRLG_LEVEL_STRUCT* ptLevel = ptAct->Level(kLevel);
        const DRLG_COORD_STRUCT& c = ptLevel->tCoords;
        DRLG_ROOM_STRUCT* ptRoom = ptAct->RoomAt(kLevel, c.nTileX + c.nSizeTileX - 1, c.nTileY);
        ASSERT_NE(ptRoom, nullptr);
        ASSERT_NE(DrlgActivateInitRoom(ptRoom), nullptr);
        EXPECT_NE(ptRoom->dwFlags & DRLG_ROOM_FLAG_ANIMATED, 0u);
        const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
        ASSERT_NE(ptTiles, nullptr);
        std::vector<LoopRecord> vLoops = LoopRecords(ptRoom);
        /* Newest first: the shadow, the layer-1 wall, the corner, the wall. */
        ASSERT_EQ(vLoops.size(), 4u);
        const int32_t anOrientations[] = {13, 2, 3, 1};
        const int32_t anFrames[] = {3, 3, 3, 4};
        for (size_t ii = 0; ii < vLoops.size(); ++ii) {
            SCOPED_TRACE(ii);
            EXPECT_EQ(vLoops[ii].nFrames, anFrames[ii]);
            EXPECT_EQ(vLoops[ii].nSpeed, DRLG_ANIM_DEFAULT_SPEED);
            EXPECT_EQ(std::get<6>(vLoops[ii].vFrames[0]), anOrientations[ii]);
            EXPECT_EQ(std::get<2>(vLoops[ii].vFrames[0]), ptRoom->tCoords.nSizeTileX - 1);
        }
        for (const DRLG_ANIM_TILE_STRUCT* ptAnim : Loops(ptRoom)) {
            for (int32_t k = 0; k < ptAnim->nFrames; ++k) {
                const DRLG_TILE_STRUCT* p = ptAnim->pptFrames[k];
                EXPECT_TRUE(InArray(p, ptTiles->ptWalls, ptTiles->nWalls) ||
                            InArray(p, ptTiles->ptShadows, ptTiles->nShadows));
            }
        }
        EXPECT_LE(ptTiles->nWalls, ptTiles->nWallsMax);
        EXPECT_LE(ptTiles->nShadows, ptTiles->nShadowsMax);
        vBoth.push_back(vLoops);

        /* Stepped and synchronised through the exports, then untiled and
         * built again: phase 0. */
        ASSERT_NE(ptRoom->hRoom, nullptr);
        auto pfnAnimate = reinterpret_cast<void (*)(ROOM_STRUCT*)>(QuorlGetProcByOrdinal(10103));
        auto pfnSync =
            reinterpret_cast<void (*)(ACT_STRUCT*, ROOM_STRUCT*, ROOM_STRUCT*)>(QuorlGetProcByOrdinal(10104));
        ASSERT_TRUE(pfnAnimate && pfnSync);
        for (int32_t n = 0; n < 5; ++n) {
            pfnAnimate(ptRoom->hRoom);
        }
        EXPECT_EQ(Loops(ptRoom)[0]->nPos, 5 * DRLG_ANIM_DEFAULT_SPEED);
        Loops(ptRoom)[1]->nPos = 7;
        pfnSync(ptAct->Act(), ptRoom->hRoom, ptRoom->hRoom);
        EXPECT_EQ(Loops(ptRoom)[1]->nPos, 5 * DRLG_ANIM_DEFAULT_SPEED) << "the head's phase";
        pfnSync(ptAct->Act(), nullptr, ptRoom->hRoom);
        EXPECT_EQ(Loops(ptRoom)[0]->nPos, 0);
        pfnAnimate(ptRoom->hRoom);
        DrlgRoomTileUnTile(ptRoom, 0);
        ASSERT_NE(DrlgActivateInitRoom(ptRoom), nullptr);
        for (const DRLG_ANIM_TILE_STRUCT* ptAnim : Loops(ptRoom)) {
            EXPECT_EQ(ptAnim->nPos, 0);
            EXPECT_EQ(VisibleFrames(ptAnim), (std::vector<int32_t>{0}));
        }
        EXPECT_EQ(LoopRecords(ptRoom), vLoops) << "the same loops again";
    }
    EXPECT_TRUE(vBoth[0] == vBoth[1]) << "client and server agree";
    for (const std::string& s : WarningTexts(tCapture)) {
        EXPECT_EQ(s.find("Animating"), std::string::npos) << s;
    }
}

}  // namespace
