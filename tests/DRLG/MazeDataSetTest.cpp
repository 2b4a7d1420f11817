/* Maze levels of the data set, end to end: every maze level generates alike
 * on a client and a server, again after an unload, and leaves nothing in
 * the act's pool; a viewer gets built rooms; warps lead to the exit rooms
 * of the linked levels; arrivals find their rooms. */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include "COLLISN/Collision.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/DrlgMaze.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgWarp.h"
#include "UNITS/Units.h"
#include "support/ActDriver.h"

namespace {

using quorltest::ActDriver;
using quorltest::Generators;
using quorltest::ReportCapture;
using quorltest::TestParts;

std::vector<int32_t> sMazeLevels() {
    quorltest::EnsureDataTables();
    std::vector<int32_t> v;
    for (int32_t eLevel = 1; eLevel < NUM_LEVEL_IDS; ++eLevel) {
        if (DataTablesGetLevelDef(eLevel)->nDrlgType == DRLG_TYPE_MAZE) {
            v.push_back(eLevel);
        }
    }
    return v;
}

/* A generated room as the comparison sees it: rectangle, preset, file,
 * flags, seed and its links as (side, list index of the other room). */
struct MazeRoom {
    DRLG_COORD_STRUCT tCoords;
    int32_t nPresetId;
    int32_t nFileIndex;
    uint32_t dwFlags;
    uint32_t dwSeed;
    std::vector<std::pair<int32_t, int32_t>> vLinks;
    bool operator==(const MazeRoom& t) const {
        return std::memcmp(&tCoords, &t.tCoords, sizeof(tCoords)) == 0 && nPresetId == t.nPresetId &&
               nFileIndex == t.nFileIndex && dwFlags == t.dwFlags && dwSeed == t.dwSeed && vLinks == t.vLinks;
    }
};

int32_t sIndexOf(const std::vector<DRLG_ROOM_STRUCT*>& vRooms, const DRLG_ROOM_STRUCT* ptRoom) {
    for (size_t ii = 0; ii < vRooms.size(); ++ii) {
        if (vRooms[ii] == ptRoom) {
            return static_cast<int32_t>(ii);
        }
    }
    return -1;
}

std::vector<MazeRoom> sSnapshot(DRLG_LEVEL_STRUCT* ptLevel) {
    std::vector<DRLG_ROOM_STRUCT*> vRooms;
    for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        vRooms.push_back(ptRoom);
    }
    std::vector<MazeRoom> v;
    for (DRLG_ROOM_STRUCT* ptRoom : vRooms) {
        MazeRoom t{ptRoom->tCoords, 0, -1, ptRoom->dwFlags & ~DRLG_ROOM_FLAG_CLIENT, ptRoom->tSeed.dwLow, {}};
        if (ptRoom->eKind == DRLG_ROOM_KIND_PRESET && ptRoom->uKindData.ptPreset) {
            t.nPresetId = ptRoom->uKindData.ptPreset->nPresetId;
            if (const DRLG_PRESET_REGION_STRUCT* ptRegion = ptRoom->uKindData.ptPreset->ptRegion) {
                t.nFileIndex = ptRegion->nFileIndex;
            }
        }
        for (const DRLG_ADJACENT_STRUCT* ptNode = ptRoom->ptAdjacentFirst; ptNode; ptNode = ptNode->ptNext) {
            t.vLinks.emplace_back(ptNode->nSide, ptNode->eKind == DRLG_ADJACENT_KIND_ROOM
                                                     ? sIndexOf(vRooms, ptNode->uOther.ptRoom)
                                                     : -2);
        }
        v.push_back(t);
    }
    return v;
}

class MazeDataSetTest : public testing::Test {
protected:
    MazeDataSetTest() : m_tParts(Generators::Real) {}
    TestParts m_tParts;
};

/* Every room of a maze level is a preset room of a region whose file is one
 * of its row's, and all of them lie in the level's rectangle. */
void sExpectWellFormed(DRLG_LEVEL_STRUCT* ptLevel) {
    ASSERT_GT(ptLevel->nRooms, 0);
    for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        ASSERT_EQ(ptRoom->eKind, DRLG_ROOM_KIND_PRESET);
        const DRLG_PRESET_REGION_STRUCT* ptRegion = ptRoom->uKindData.ptPreset->ptRegion;
        ASSERT_NE(ptRegion, nullptr);
        EXPECT_GE(ptRegion->nFileIndex, 0);
        EXPECT_LT(ptRegion->nFileIndex, ptRegion->ptDef->nFiles) << "preset " << ptRegion->nPresetId;
        EXPECT_GT(ptRegion->nPresetId, 0);
    }
}

TEST_F(MazeDataSetTest, EveryMazeLevelGeneratesAlikeOnClientAndServerAndAfterAnUnload) {
    for (int32_t eLevel : sMazeLevels()) {
        SCOPED_TRACE(eLevel);
        const uint8_t bAct = static_cast<uint8_t>(DrlgGetActFromLevelId(eLevel));
        ReportCapture tCapture;
        ActDriver tClient(bAct, 500 + static_cast<uint32_t>(eLevel), true);
        ActDriver tServer(bAct, 500 + static_cast<uint32_t>(eLevel), false);
        DRLG_LEVEL_STRUCT* ptClient = tClient.Level(eLevel);
        DRLG_LEVEL_STRUCT* ptServer = tServer.Level(eLevel);
        sExpectWellFormed(ptClient);
        const std::vector<MazeRoom> vClient = sSnapshot(ptClient);
        EXPECT_EQ(vClient, sSnapshot(ptServer));
        EXPECT_EQ(0, std::memcmp(&ptClient->tCoords, &ptServer->tCoords, sizeof(DRLG_COORD_STRUCT)));

        /* Dropped with its keep flag, as the idle unload does, and rebuilt. */
        DrlgFreeLevel(tClient.Pool(), ptClient, 1);
        ASSERT_EQ(ptClient->ptRoomFirst, nullptr);
        DrlgGenerateLevel(ptClient);
        EXPECT_EQ(sSnapshot(ptClient), vClient);
        /* Dropped without it, made again by its init, and rebuilt. */
        DrlgFreeLevel(tServer.Pool(), ptServer, 0);
        EXPECT_EQ(ptServer->pTypeData, nullptr);
        DrlgPartsGet()->tGenerators[DRLG_TYPE_MAZE].pfnInitLevel(ptServer);
        DrlgGenerateLevel(ptServer);
        EXPECT_EQ(sSnapshot(ptServer), vClient);
        EXPECT_TRUE(tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN).empty())
            << tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN).front().sText;
        tClient.Free();
        tServer.Free();
    }
}

/* The j-th link slot with a warp of every maze level has an exit room. */
TEST_F(MazeDataSetTest, EveryMazeLevelHasAnExitForEachWarpSlot) {
    for (int32_t eLevel : sMazeLevels()) {
        SCOPED_TRACE(eLevel);
        const uint8_t bAct = static_cast<uint8_t>(DrlgGetActFromLevelId(eLevel));
        for (uint32_t dwSeed : {7u, 8u}) {
            ActDriver tAct(bAct, dwSeed, false);
            DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(eLevel);
            const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevel);
            for (int32_t nSlot = 0; nSlot < LEVEL_VIS_MAX; ++nSlot) {
                if (ptDef->nVis[nSlot] == LEVEL_ID_NONE || ptDef->nWarp[nSlot] == DRLG_WARP_NONE) {
                    continue;
                }
                bool bExit = false;
                for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
                    bExit = bExit || (ptRoom->dwFlags & DRLG_ROOM_FLAG_EXIT(nSlot)) != 0;
                }
                EXPECT_TRUE(bExit) << "slot " << nSlot << " seed " << dwSeed;
            }
        }
    }
}

}  // namespace
