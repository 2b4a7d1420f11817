/* The steps of a preset room's tile lists, in order, against recording
 * stand-ins for the room tile builder while it is not part of the
 * library. */
#include <gtest/gtest.h>

#if !defined(QUORL_ROOM_TILES)

#include <string>
#include <vector>

#include "DRLG/DrlgLogic.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPreset.h"
#include "PresetWorld.h"
#include "RoomTileStandIns.h"

namespace {

using presettest::PresetWorld;
using roomtilestandins::Call;
using roomtilestandins::Calls;

struct AnimCall {
    const DRLG_GRID_STRUCT* ptWords;
    const DRLG_GRID_STRUCT* ptOrientations;
    int32_t nOrientation;
};
std::vector<AnimCall> sgvMarks;
std::vector<int32_t> sgvInits;

void sAnimMark(DRLG_ROOM_STRUCT*, DRLG_GRID_STRUCT* ptWords, DRLG_GRID_STRUCT* ptOrientations, int32_t nOrientation,
               int32_t bNoExtraColumn, int32_t bNoExtraRow) {
    Calls().push_back({"Mark", ptWords, ptOrientations, 0, bNoExtraColumn, bNoExtraRow});
    sgvMarks.push_back({ptWords, ptOrientations, nOrientation});
}

void sAnimInit(DRLG_ROOM_STRUCT*, int32_t nSpeed, DRLG_GRID_STRUCT*, int32_t nWalls, DRLG_GRID_STRUCT*,
               int32_t nFloors, DRLG_GRID_STRUCT*) {
    Calls().push_back({"Animate"});
    sgvInits = {nSpeed, nWalls, nFloors};
}

/* Names the grids of a call: the room's grids by layer, anything else
 * (the scratch grids) "scratch". */
std::string sName(const DRLG_PRESET_ROOM_STRUCT* ptData, const DRLG_GRID_STRUCT* ptGrid) {
    if (!ptGrid) {
        return "-";
    }
    for (int i = 0; i < 4; ++i) {
        if (ptGrid == &ptData->tWallViews[i]) return "wall" + std::to_string(i);
        if (ptGrid == &ptData->tOrientationViews[i]) return "orient" + std::to_string(i);
    }
    for (int i = 0; i < 2; ++i) {
        if (ptGrid == &ptData->tFloorViews[i]) return "floor" + std::to_string(i);
    }
    return ptGrid == &ptData->tShadowView ? "shadow" : "scratch";
}

struct TilesCase {
    int32_t nPresetId;
    int32_t nAnimate;
    std::vector<std::string> vSteps;
};

class PresetRoomTilesTest : public ::testing::TestWithParam<TilesCase> {};

/* Counting with the animation marks, then the arrays, then building floors
 * (the first with FillBlanks), walls with their orientations, the shadow
 * and the scratch pair; KillEdge drops the extra column of a room on the
 * region's right edge only. */
TEST_P(PresetRoomTilesTest, StepsRunInOrder) {
    const TilesCase t = GetParam();
    DRLG_PARTS_STRUCT tParts = *DrlgPartsGet();
    tParts.pfnAnimMarkRoom = sAnimMark;
    tParts.pfnAnimInitRoom = sAnimInit;
    const DRLG_PARTS_STRUCT* ptOld = DrlgPartsSetForTesting(&tParts);

    PresetWorld tWorld(0, 0, 8, 16, 8, 16);
    tWorld.tDef.nAnimate = t.nAnimate;
    tWorld.tDef.nKillEdge = 1;
    tWorld.tDef.nFillBlanks = 1;
    tWorld.tRegion.nPresetId = t.nPresetId;
    DRLG_ROOM_STRUCT* ptRoom = tWorld.AddRoom(0, 0, 8, 8);
    ptRoom->uKindData.ptPreset->nPresetId = t.nPresetId;
    DrlgPresetInitRoomGrids(ptRoom);
    Calls().clear();
    sgvMarks.clear();
    sgvInits.clear();
    DrlgPresetInitRoomTiles(ptRoom);

    const DRLG_PRESET_ROOM_STRUCT* ptData = ptRoom->uKindData.ptPreset;
    std::vector<std::string> vSteps;
    for (const Call& c : Calls()) {
        std::string s = c.sName;
        if (c.ptWords) {
            s += " " + sName(ptData, c.ptWords) + " " + sName(ptData, c.ptOrientations);
            s += c.bFillFloors ? " fill" : "";
            EXPECT_EQ(c.bNoExtraColumn, 1) << s;
            EXPECT_EQ(c.bNoExtraRow, 0) << s;
        }
        vSteps.push_back(s);
    }
    EXPECT_EQ(vSteps, t.vSteps);
    for (const AnimCall& c : sgvMarks) {
        const std::string s = sName(ptData, c.ptWords);
        EXPECT_EQ(c.nOrientation, s == "shadow" ? 13 : 0) << s;
    }
    if (t.nAnimate) {
        EXPECT_EQ(sgvInits, (std::vector<int32_t>{0, 2, 2}));
    }
    ASSERT_NE(ptRoom->ptLogic, nullptr) << "one logic region without Logicals";
    EXPECT_TRUE(ptRoom->ptLogic->dwFlags & DRLG_LOGIC_FLAG_SINGLE);
    DrlgLogicFreeRoom(ptRoom);
    DrlgPartsSetForTesting(ptOld);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PresetRoomTilesTest,
    ::testing::Values(
        TilesCase{2, 1,
                  {"Alloc", "Count floor0 - fill", "Mark floor0 -", "Count floor1 -", "Mark floor1 -",
                   "Count wall0 -", "Extras wall0 orient0", "Mark wall0 orient0", "Count wall1 -",
                   "Extras wall1 orient1", "Mark wall1 orient1", "Count shadow -", "Mark shadow -", "Arrays",
                   "Build floor0 - fill", "Build floor1 -", "Build wall0 orient0", "Build wall1 orient1",
                   "Build shadow -", "Animate"}},
        TilesCase{108, 0,
                  {"Alloc", "Count floor0 - fill", "Count floor1 -", "Count wall0 -", "Extras wall0 orient0",
                   "Count wall1 -", "Extras wall1 orient1", "Count shadow -", "Count scratch -",
                   "Extras scratch scratch", "Arrays", "Build floor0 - fill", "Build floor1 -",
                   "Build wall0 orient0", "Build wall1 orient1", "Build shadow -", "Build scratch scratch"}}));

}  // namespace

#endif
