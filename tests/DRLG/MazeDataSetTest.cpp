/* Maze levels of the data set, end to end: every maze level generates alike
 * on a client and a server, again after an unload, and leaves nothing in
 * the act's pool; a viewer gets built rooms; warps lead to the exit rooms
 * of the linked levels; arrivals find their rooms. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include "COLLISN/Collision.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/DrlgMaze.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgPresetFile.h"
#include "DRLG/DrlgRoomTile.h"
#include "DRLG/DrlgWarp.h"
#include "UNITS/Units.h"
#include "support/ActDriver.h"

namespace {

using quorltest::ActDriver;
using quorltest::Generators;
using quorltest::ReportCapture;
using quorltest::TestParts;

// The tables are ensured before the first definition is read, so a test can call this before
// anything else has loaded them. Ids start at 1 and are visited in order, so the result is
// ascending and holds no duplicate.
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
    // Compared element by element, so the order of a room's adjacency list counts: the same links
    // in another order make two rooms unequal.
    std::vector<std::pair<int32_t, int32_t>> vLinks;
    bool operator==(const MazeRoom& t) const {
        // The rectangle is compared as raw bytes, so its tile and game fields all take part, not
        // only the tile position.
        return std::memcmp(&tCoords, &t.tCoords, sizeof(tCoords)) == 0 && nPresetId == t.nPresetId &&
               nFileIndex == t.nFileIndex && dwFlags == t.dwFlags && dwSeed == t.dwSeed && vLinks == t.vLinks;
    }
};

// Turns a room pointer into its position in the list, because pointers differ between two acts and
// between a level and its rebuild while positions can be compared. A room that is not in the list
// gives -1.
int32_t sIndexOf(const std::vector<DRLG_ROOM_STRUCT*>& vRooms, const DRLG_ROOM_STRUCT* ptRoom) {
    for (size_t ii = 0; ii < vRooms.size(); ++ii) {
        if (vRooms[ii] == ptRoom) {
            return static_cast<int32_t>(ii);
        }
    }
    return -1;
}

// Copies the level's rooms into plain values in list order. The pointers are gathered in a first
// pass because a link may lead to a room further down the list, whose index must already be known.
// The result holds no pointers, so it stays usable after the level's rooms are freed.
std::vector<MazeRoom> sSnapshot(DRLG_LEVEL_STRUCT* ptLevel) {
    std::vector<DRLG_ROOM_STRUCT*> vRooms;
    for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        vRooms.push_back(ptRoom);
    }
    std::vector<MazeRoom> v;
    for (DRLG_ROOM_STRUCT* ptRoom : vRooms) {
        // The client flag is masked out, since it would make a client's room differ from the
        // server's. Preset 0 and file -1 stand until the preset and its region supply real values.
        // Of the seed, only the low word is kept.
        MazeRoom t{ptRoom->tCoords, 0, -1, ptRoom->dwFlags & ~DRLG_ROOM_FLAG_CLIENT, ptRoom->tSeed.dwLow, {}};
        if (ptRoom->eKind == DRLG_ROOM_KIND_PRESET && ptRoom->uKindData.ptPreset) {
            t.nPresetId = ptRoom->uKindData.ptPreset->nPresetId;
            if (const DRLG_PRESET_REGION_STRUCT* ptRegion = ptRoom->uKindData.ptPreset->ptRegion) {
                t.nFileIndex = ptRegion->nFileIndex;
            }
        }
        for (const DRLG_ADJACENT_STRUCT* ptNode = ptRoom->ptAdjacentFirst; ptNode; ptNode = ptNode->ptNext) {
            // A link that does not lead to a room is recorded as -2, which keeps it apart from the
            // -1 of a room outside this level's list. The room pointer is read only when the
            // node's kind says it is one.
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
    // The parts are set up with the real generators before a test body runs and are held as a
    // member, so they outlast every act driver the body creates.
    MazeDataSetTest() : m_tParts(Generators::Real) {}
    TestParts m_tParts;
};

/* Every room of a maze level is a preset room of a region whose file is one
 * of its row's, and all of them lie in the level's rectangle. */
void sExpectWellFormed(DRLG_LEVEL_STRUCT* ptLevel) {
    // An empty level would pass the loop below without a single check, so the count comes first. A
    // failed ASSERT here returns from this helper only; the calling test carries on.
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

// Both acts get the same seed, 500 plus the level id (528 for level 28), so any difference must
// come from the client or server side. The client's first snapshot is the reference for the server
// and for both rebuilds.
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
        // The room list must be empty before the rebuild; otherwise the next comparison could be
        // looking at the old rooms. The level struct itself is still used after the free, only its
        // rooms are gone.
        ASSERT_EQ(ptClient->ptRoomFirst, nullptr);
        DrlgGenerateLevel(ptClient);
        EXPECT_EQ(sSnapshot(ptClient), vClient);
        /* Dropped without it, made again by its init, and rebuilt. */
        DrlgFreeLevel(tServer.Pool(), ptServer, 0);
        // Without the keep flag the level's type data goes too, so the maze init has to run before
        // the level can be generated again. The client's level above kept its data and is
        // generated directly.
        EXPECT_EQ(ptServer->pTypeData, nullptr);
        DrlgPartsGet()->tGenerators[DRLG_TYPE_MAZE].pfnInitLevel(ptServer);
        DrlgGenerateLevel(ptServer);
        EXPECT_EQ(sSnapshot(ptServer), vClient);
        // The capture was created before both acts, so warnings from the frees and rebuilds count
        // as well. The streamed text is evaluated only on failure, so front() is not called on an
        // empty list.
        EXPECT_TRUE(tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN).empty())
            << tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN).front().sText;
        tClient.Free();
        tServer.Free();
    }
}

/* Every room of maze levels with door rows built, untiled, and built again
 * in reverse order: each room's preset unit list is the one its first
 * tiling left, with the door objects and warp room tiles that tiling added
 * once. */
TEST_F(MazeDataSetTest, ARoomTiledAgainKeepsTheDoorAndWarpUnitsOfItsFirstTilingOnce) {
    using Unit = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;
    // Lists a room's preset units from head to tail. A unit added twice makes the list longer and
    // a moved one changes the order, so comparing two results catches both.
    auto fnUnits = [](const DRLG_ROOM_STRUCT* ptRoom) {
        std::vector<Unit> v;
        for (const DRLG_PRESET_UNIT_STRUCT* p = ptRoom->ptPresetUnits; p; p = p->ptNext) {
            v.emplace_back(p->nUnitType, p->nClassId, p->nMode, p->nX, p->nY);
        }
        return v;
    };
    // Totals over the tested levels. They show at the end that tiling really added doors and warp
    // tiles; without them the comparisons could pass on lists that tiling never changed.
    size_t nDoorObjects = 0, nWarpUnits = 0;
    const std::vector<int32_t> vMaze = sMazeLevels();
    /* A level of each group of door rows. */
    for (int32_t eLevel : {28, 26, 32, 34, 37, 51, 52, 55, 62}) {
        // An id that the data set does not mark as a maze is skipped rather than failed.
        if (std::find(vMaze.begin(), vMaze.end(), eLevel) == vMaze.end()) {
            continue;
        }
        SCOPED_TRACE(eLevel);
        ReportCapture tCapture;
        ActDriver tAct(static_cast<uint8_t>(DrlgGetActFromLevelId(eLevel)), 700 + static_cast<uint32_t>(eLevel),
                       false);
        const std::vector<DRLG_ROOM_STRUCT*> vRooms = tAct.Rooms(eLevel);
        std::vector<std::vector<Unit>> vFirst;
        for (DRLG_ROOM_STRUCT* ptRoom : vRooms) {
            // Measured before the room is tiled, so that units it already had are not credited to
            // the tiling.
            const size_t nBefore = fnUnits(ptRoom).size();
            DrlgActivateInitRoom(ptRoom);
            vFirst.push_back(fnUnits(ptRoom));
            // New units are expected at the head of the list, so only the leading entries are
            // counted: with 3 units before and 5 after, indices 0 and 1. The sum on the left
            // avoids an unsigned subtraction, which would wrap if the list had become shorter.
            for (size_t ii = 0; ii + nBefore < vFirst.back().size(); ++ii) {
                const int32_t eType = std::get<0>(vFirst.back()[ii]);
                nDoorObjects += eType == static_cast<int32_t>(UNIT_OBJECT) ? 1 : 0;
                nWarpUnits += eType == static_cast<int32_t>(UNIT_ROOMTILE) ? 1 : 0;
            }
        }
        // Each room is untiled before the first is built again, so the second round starts with no
        // room of this list still tiled.
        for (DRLG_ROOM_STRUCT* ptRoom : vRooms) {
            DrlgRoomTileUnTile(ptRoom, 0);
        }
        // The decrement happens inside the test, so three rooms are visited as 2, 1, 0 and an
        // empty list ends at once without the unsigned index wrapping. vFirst was filled in the
        // order of vRooms, so one index serves both.
        for (size_t ii = vRooms.size(); ii-- > 0;) {
            DrlgActivateInitRoom(vRooms[ii]);
            EXPECT_EQ(fnUnits(vRooms[ii]), vFirst[ii]) << "room " << ii;
        }
    }
    EXPECT_GT(nDoorObjects, 0u) << "tiling placed door objects";
    EXPECT_GT(nWarpUnits, 0u) << "tiling placed warp room tiles";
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
                // A slot needs an exit room only when it has both a linked level and a warp; a
                // link without a warp is passed over.
                if (ptDef->nVis[nSlot] == LEVEL_ID_NONE || ptDef->nWarp[nSlot] == DRLG_WARP_NONE) {
                    continue;
                }
                bool bExit = false;
                for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
                    // One flagged room anywhere in the level is enough, and several are accepted.
                    bExit = bExit || (ptRoom->dwFlags & DRLG_ROOM_FLAG_EXIT(nSlot)) != 0;
                }
                EXPECT_TRUE(bExit) << "slot " << nSlot << " seed " << dwSeed;
            }
        }
    }
}

/* ---- End to end ------------------------------------------------------------------------ */

int32_t sSlotOf(int32_t eLevelId, int32_t eVisLevel) {
    const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
    for (int32_t nSlot = 0; nSlot < LEVEL_VIS_MAX; ++nSlot) {
        // The first matching slot wins, and -1 means that the level has no link to the other.
        // Slots belong to the level that is asked, so the way there and the way back need separate
        // lookups.
        if (ptDef->nVis[nSlot] == eVisLevel) {
            return nSlot;
        }
    }
    return -1;
}

// Returns the first room in list order that carries the slot's exit flag, or null when none does.
DRLG_ROOM_STRUCT* sExitRoom(DRLG_LEVEL_STRUCT* ptLevel, int32_t nSlot) {
    for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        if (ptRoom->dwFlags & DRLG_ROOM_FLAG_EXIT(nSlot)) {
            return ptRoom;
        }
    }
    return nullptr;
}

TEST_F(MazeDataSetTest, AViewerInAMazeLevelGetsItsRoomsBuiltWithTilesAndCollision) {
    for (bool bClient : {false, true}) {
        SCOPED_TRACE(bClient);
        ActDriver tAct(0, 71, bClient);
        DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(9);
        /* A chamber's bottom right room holds its wall corner. */
        DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst;
        ROOM_STRUCT* hRoom = tAct.PlaceViewer(9, ptRoom->tCoords.nTileX, ptRoom->tCoords.nTileY);
        ASSERT_NE(hRoom, nullptr);
        EXPECT_EQ(hRoom->ptDrlgRoom, ptRoom);
        int32_t nBuilt = 0, nBlocked = 0;
        for (DRLG_ROOM_STRUCT* ptOther = ptLevel->ptRoomFirst; ptOther; ptOther = ptOther->ptNext) {
            // Rooms away from the viewer may have no built room; they are skipped, so the checks
            // below apply only to what the viewer caused to be built.
            if (!ptOther->hRoom) {
                continue;
            }
            ++nBuilt;
            ASSERT_NE(ptOther->ptDrlgTiles, nullptr);
            EXPECT_GT(ptOther->ptDrlgTiles->nFloors, 0) << "every chamber file has a floor";
            const COLLISION_MAP_STRUCT* ptMap = DungeonGetRoomCollision(ptOther->hRoom);
            ASSERT_NE(ptMap, nullptr);
            // A tile is 5 collision cells wide, so a room 8 tiles wide needs a map 40 cells wide.
            EXPECT_EQ(ptMap->tCoords.nSizeGameX, ptOther->tCoords.nSizeTileX * 5);
            for (int32_t y = 0; y < ptMap->tCoords.nSizeGameY; ++y) {
                for (int32_t x = 0; x < ptMap->tCoords.nSizeGameX; ++x) {
                    // pnRowOffsets gives the index in pwCells where row y begins, and x is counted
                    // from there. Any nonzero cell counts as blocked, whichever bits are set.
                    nBlocked += ptMap->pwCells[ptMap->pnRowOffsets[y] + x] != 0 ? 1 : 0;
                }
            }
        }
        EXPECT_GT(nBuilt, 1) << "the viewer's room and its neighbours";
        EXPECT_GT(nBlocked, 0) << "the walls stamp collision";
        tAct.RemoveViewer(hRoom);
    }
}

/* From level 9's exit to level 13 and back; level 13's exit room of the
 * slot back to 9 holds the room tile of that slot. */
TEST_F(MazeDataSetTest, FollowingAWarpReachesTheExitRoomOfTheLinkedMazeLevel) {
    struct Case {
        int32_t eFrom, eTo;
    };
    for (const Case& t : {Case{9, 13}, Case{13, 9}, Case{47, 48}, Case{62, 63}, Case{100, 101}}) {
        SCOPED_TRACE(testing::Message() << t.eFrom << " to " << t.eTo);
        ActDriver tAct(static_cast<uint8_t>(DrlgGetActFromLevelId(t.eFrom)), 73, false);
        const int32_t nSlot = sSlotOf(t.eFrom, t.eTo);
        const int32_t nBackSlot = sSlotOf(t.eTo, t.eFrom);
        ASSERT_GE(nSlot, 0);
        ASSERT_GE(nBackSlot, 0);
        DRLG_ROOM_STRUCT* ptExit = sExitRoom(tAct.Level(t.eFrom), nSlot);
        ASSERT_NE(ptExit, nullptr);
        ROOM_STRUCT* hExit = tAct.PlaceViewer(t.eFrom, ptExit->tCoords.nTileX, ptExit->tCoords.nTileY);
        ASSERT_EQ(hExit, ptExit->hRoom);
        // 0xFF cannot be a slot number, so the slot check further down passes only if the call has
        // written its result.
        uint8_t bOtherSlot = 0xFF;
        WARP_DEF_STRUCT* ptOtherDef = nullptr;
        ROOM_STRUCT* hOther = DrlgWarpGetDestination(ptExit, static_cast<uint8_t>(nSlot), &bOtherSlot, &ptOtherDef);
        ASSERT_NE(hOther, nullptr);
        DRLG_ROOM_STRUCT* ptOther = hOther->ptDrlgRoom;
        EXPECT_EQ(DrlgRoomGetLevelId(ptOther), t.eTo);
        EXPECT_EQ(bOtherSlot, nBackSlot);
        EXPECT_NE(ptOther->dwFlags & DRLG_ROOM_FLAG_EXIT(nBackSlot), 0u) << "an exit room of the slot back";
        EXPECT_EQ(ptOtherDef, DataTablesGetWarpDef(DataTablesGetLevelDef(t.eTo)->nWarp[nBackSlot]));

        bool bHasTile = false;
        for (const DRLG_PRESET_UNIT_STRUCT* ptUnit = ptOther->ptPresetUnits; ptUnit; ptUnit = ptUnit->ptNext) {
            bHasTile = bHasTile || (ptUnit->nUnitType == static_cast<int32_t>(UNIT_ROOMTILE) &&
                                    ptUnit->nClassId == nBackSlot);
        }
        EXPECT_TRUE(bHasTile) << "the special chamber's warp tile of the slot back";
        /* The host's unit of that room tile, as the export finds it. */
        UNIT_STRUCT atUnits[2];
        // Zeroing leaves the second unit's next pointer null, which ends the list. The first unit
        // has the class of a different slot, so a lookup that merely took the head of the list
        // would return the wrong unit.
        std::memset(atUnits, 0, sizeof(atUnits));
        atUnits[0].eType = UNIT_ROOMTILE;
        atUnits[0].nClass = nBackSlot + 1;
        atUnits[1].eType = UNIT_ROOMTILE;
        atUnits[1].nClass = nBackSlot;
        atUnits[0].ptRoomNext = &atUnits[1];
        UNIT_STRUCT* ptOldFirst = hOther->ptUnitFirst;
        hOther->ptUnitFirst = &atUnits[0];
        WARP_DEF_STRUCT* ptDef = nullptr;
        EXPECT_EQ(DungeonGetWarpDestUnit(hExit, static_cast<uint8_t>(nSlot), &ptDef), &atUnits[1]);
        EXPECT_EQ(ptDef, ptOtherDef);
        hOther->ptUnitFirst = ptOldFirst;
        tAct.RemoveViewer(hExit);
    }
}

/* A preset level picks among its arrival positions; a maze level, which has
 * no Position, takes its first exit room with a warp, and a maze level
 * without links the room at its centre or one drawn from its seed. */
TEST_F(MazeDataSetTest, ArrivalFindsTheRoomInPresetAndMazeLevels) {
    ActDriver tAct(0, 75, false);
    int32_t nX = -1, nY = -1;
    ASSERT_NE(DataTablesGetLevelDef(26)->nPosition, 0);
    ROOM_STRUCT* hPreset = DungeonFindArrivalRoom(tAct.Act(), 26, 0, &nX, &nY);
    ASSERT_NE(hPreset, nullptr);
    EXPECT_EQ(DrlgRoomGetLevelId(hPreset->ptDrlgRoom), 26);
    EXPECT_TRUE(DrlgRectContains(&hPreset->ptDrlgRoom->tCoords, nX, nY)) << nX << "," << nY;

    for (int32_t eLevel : {9, 16, 28}) {
        SCOPED_TRACE(eLevel);
        ASSERT_EQ(DataTablesGetLevelDef(eLevel)->nPosition, 0);
        DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(eLevel);
        DRLG_ROOM_STRUCT* ptExpected = nullptr;
        // Repeats the arrival rule independently: the first room in list order with an exit flag
        // whose slot has a warp. The break leaves only the slot loop; the outer condition then
        // stops the walk.
        for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom && !ptExpected; ptRoom = ptRoom->ptNext) {
            for (uint8_t bSlot = 0; bSlot < LEVEL_VIS_MAX; ++bSlot) {
                if ((ptRoom->dwFlags & DRLG_ROOM_FLAG_EXIT(bSlot)) &&
                    DrlgWarpGetWarpId(ptLevel, bSlot) != DRLG_WARP_NONE) {
                    ptExpected = ptRoom;
                    break;
                }
            }
        }
        ASSERT_NE(ptExpected, nullptr);
        // Reset for each level, so a position left by the previous call cannot satisfy the checks.
        nX = nY = -1;
        ROOM_STRUCT* hRoom = DungeonFindArrivalRoom(tAct.Act(), eLevel, 0, &nX, &nY);
        ASSERT_NE(hRoom, nullptr);
        EXPECT_EQ(hRoom->ptDrlgRoom, ptExpected);
        // The arrival point is the room's centre in tiles, with the half rounded down: a room at
        // 100 that is 9 tiles wide gives 104.
        EXPECT_EQ(nX, ptExpected->tCoords.nTileX + ptExpected->tCoords.nSizeTileX / 2);
        EXPECT_EQ(nY, ptExpected->tCoords.nTileY + ptExpected->tCoords.nSizeTileY / 2);
    }

    ActDriver tLast(3, 75, false);
    DRLG_LEVEL_STRUCT* ptLevel = tLast.Level(109);
    const DRLG_COORD_STRUCT& t = ptLevel->tCoords;
    DRLG_ROOM_STRUCT* ptCentre = DrlgLevelFindRoom(ptLevel, t.nTileX + t.nSizeTileX / 2, t.nTileY + t.nSizeTileY / 2);
    ROOM_STRUCT* hRoom = DungeonFindArrivalRoom(tLast.Act(), 109, 0, &nX, &nY);
    ASSERT_NE(hRoom, nullptr);
    EXPECT_EQ(DrlgRoomGetLevelId(hRoom->ptDrlgRoom), 109);
    // The level's centre need not be covered by a room. If it is, arrival must choose that room;
    // if not, only the level of the chosen room is checked.
    if (ptCentre) {
        EXPECT_EQ(hRoom->ptDrlgRoom, ptCentre);
    }
}

}  // namespace
