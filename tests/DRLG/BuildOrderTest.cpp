/* A room's draws do not depend on the order in which its neighbours were
 * built: one level of each town, and every outdoor level of the acts the
 * library lays out itself, built in list order, in reverse and in a random
 * order gives the same records (but for the shared border records, whose
 * owner is whoever built first), door objects and collision; client and
 * server agree; a room untiled and tiled again is unchanged. */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "COLLISN/Collision.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgPresetFile.h"
#include "DRLG/DrlgRoomTile.h"
#include "DRLG/DrlgStructs.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

using quorltest::ActDriver;
using quorltest::Generators;
using quorltest::TestParts;

/* Every field of a record but its two links. */
using TileFields = std::tuple<int32_t, int32_t, int32_t, int32_t, uint32_t, HGARVICTILE, int32_t, uint32_t, int32_t,
                              int32_t, int32_t, uint32_t>;
using UnitFields = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;

TileFields Fields(const DRLG_TILE_STRUCT& t) {
    return {t.nScreenX, t.nScreenY, t.nTileX, t.nTileY, t.dwFlags, t.hTile, t.nOrientation,
            t.dwFadeFlags, t.bAlpha, t.bFadeStartAlpha, t.bFadeEndAlpha, t.dwFadeEndTick};
}

bool OnBorderChain(const DRLG_TILES_STRUCT* ptTiles, const DRLG_TILE_STRUCT* ptTile) {
    for (const DRLG_TILE_LIST_STRUCT* ptList = ptTiles->ptBorderFirst; ptList; ptList = ptList->ptNext) {
        for (const DRLG_TILE_STRUCT* p = ptList->ptFirst; p; p = p->ptNext) {
            if (p == ptTile) {
                return true;
            }
        }
    }
    return false;
}

/* What one room shows once built: the records it owns that are not on a
 * border chain (floors, walls, shadows, each in array order), its preset
 * units, and the collision word of every game cell of its rectangle. */
struct RoomView {
    std::vector<TileFields> vRecords;
    std::vector<UnitFields> vUnits;
    std::vector<uint16_t> vCollision;
    int32_t nBorderRecords = 0;
};

RoomView ViewOf(DRLG_ROOM_STRUCT* ptRoom) {
    RoomView tView;
    const DRLG_TILES_STRUCT* ptTiles = ptRoom->ptDrlgTiles;
    EXPECT_NE(ptTiles, nullptr);
    if (!ptTiles) {
        return tView;
    }
    for (auto [ptRecords, nCount] : {std::pair{ptTiles->ptFloors, ptTiles->nFloors},
                                     {ptTiles->ptWalls, ptTiles->nWalls}, {ptTiles->ptShadows, ptTiles->nShadows}}) {
        tView.vRecords.emplace_back(0, 0, 0, 0, 0u, nullptr, -2, 0u, 0, 0, 0, 0u); /* between two arrays */
        for (int32_t ii = 0; ii < nCount; ++ii) {
            if (OnBorderChain(ptTiles, &ptRecords[ii])) {
                ++tView.nBorderRecords;
            } else {
                tView.vRecords.push_back(Fields(ptRecords[ii]));
            }
        }
    }
    for (const DRLG_PRESET_UNIT_STRUCT* p = ptRoom->ptPresetUnits; p; p = p->ptNext) {
        tView.vUnits.emplace_back(p->nUnitType, p->nClassId, p->nMode, p->nX, p->nY);
    }
    std::sort(tView.vUnits.begin(), tView.vUnits.end());
    const DRLG_COORD_STRUCT& c = ptRoom->tCoords;
    if (ptRoom->hRoom) {
        for (int32_t nY = 5 * c.nTileY; nY < 5 * (c.nTileY + c.nSizeTileY); ++nY) {
            for (int32_t nX = 5 * c.nTileX; nX < 5 * (c.nTileX + c.nSizeTileX); ++nX) {
                tView.vCollision.push_back(CollisionGetMask(ptRoom->hRoom, nX, nY, 0xFFFF));
            }
        }
    }
    return tView;
}

/* Builds every room in the given order (indexes into the list), then views
 * each room in list order. */
std::vector<RoomView> BuildRoomsInOrder(const std::vector<DRLG_ROOM_STRUCT*>& vRooms,
                                        const std::vector<size_t>& vOrder) {
    EXPECT_EQ(vRooms.size(), vOrder.size());
    for (size_t nIndex : vOrder) {
        DrlgActivateInitRoom(vRooms.at(nIndex));
    }
    std::vector<RoomView> vViews;
    for (DRLG_ROOM_STRUCT* ptRoom : vRooms) {
        vViews.push_back(ViewOf(ptRoom));
    }
    return vViews;
}

/* The same over the level's rooms. */
std::vector<RoomView> BuildInOrder(ActDriver& tAct, int32_t eLevelId, const std::vector<size_t>& vOrder) {
    return BuildRoomsInOrder(tAct.Rooms(eLevelId), vOrder);
}

enum class Order { List, Reverse, Random };

std::vector<size_t> OrderOf(Order eOrder, size_t nRooms, uint32_t dwShuffle) {
    std::vector<size_t> v(nRooms);
    std::iota(v.begin(), v.end(), 0);
    if (eOrder == Order::Reverse) {
        std::reverse(v.begin(), v.end());
    } else if (eOrder == Order::Random) {
        std::mt19937 tGen(dwShuffle);
        std::shuffle(v.begin(), v.end(), tGen);
    }
    return v;
}

struct TownCase {
    uint8_t bAct;
    int32_t eLevelId;
};

class BuildOrderTown : public testing::TestWithParam<TownCase> {
protected:
    TestParts m_tParts{Generators::RealPreset};
};

size_t RoomCount(uint8_t bAct, int32_t eLevelId, uint32_t dwSeed) {
    ActDriver tAct(bAct, dwSeed, false, eLevelId);
    return tAct.Rooms(eLevelId).size();
}

void ExpectSameViews(const std::vector<RoomView>& vA, const std::vector<RoomView>& vB, const char* szWhat) {
    ASSERT_EQ(vA.size(), vB.size());
    int32_t nDiffering = 0;
    for (size_t ii = 0; ii < vA.size(); ++ii) {
        SCOPED_TRACE(testing::Message() << szWhat << ", room " << ii);
        EXPECT_EQ(vA[ii].vRecords.size(), vB[ii].vRecords.size());
        size_t n = std::min(vA[ii].vRecords.size(), vB[ii].vRecords.size());
        for (size_t jj = 0; jj < n; ++jj) {
            nDiffering += vA[ii].vRecords[jj] != vB[ii].vRecords[jj] ? 1 : 0;
        }
        EXPECT_EQ(vA[ii].vUnits, vB[ii].vUnits);
        EXPECT_EQ(vA[ii].vCollision, vB[ii].vCollision);
    }
    EXPECT_EQ(nDiffering, 0) << szWhat << ": records that differ";
}

TEST_P(BuildOrderTown, EveryOrderBuildsTheSameRooms) {
    const TownCase t = GetParam();
    for (uint32_t dwSeed : {77u, 4242u}) {
        SCOPED_TRACE(testing::Message() << "seed " << dwSeed);
        const size_t nRooms = RoomCount(t.bAct, t.eLevelId, dwSeed);
        ASSERT_GT(nRooms, 1u);
        std::vector<RoomView> vList;
        {
            ActDriver tAct(t.bAct, dwSeed, false, t.eLevelId);
            vList = BuildInOrder(tAct, t.eLevelId, OrderOf(Order::List, nRooms, 0));
        }
        int32_t nShared = 0;
        for (const RoomView& v : vList) {
            nShared += v.nBorderRecords;
        }
        EXPECT_GT(nShared, 0) << "the level shares border tiles";
        for (Order eOrder : {Order::Reverse, Order::Random}) {
            ActDriver tAct(t.bAct, dwSeed, false, t.eLevelId);
            ExpectSameViews(vList, BuildInOrder(tAct, t.eLevelId, OrderOf(eOrder, nRooms, dwSeed)),
                            eOrder == Order::Reverse ? "reverse" : "random");
        }
    }
}

/* A client builds the rooms around its viewer in an order of its own: its
 * level is the server's all the same. */
TEST_P(BuildOrderTown, AClientInAnotherOrderAgreesWithTheServer) {
    const TownCase t = GetParam();
    const uint32_t dwSeed = 91;
    const size_t nRooms = RoomCount(t.bAct, t.eLevelId, dwSeed);
    ActDriver tServer(t.bAct, dwSeed, false, t.eLevelId);
    ActDriver tClient(t.bAct, dwSeed, true);
    const std::vector<RoomView> vServer = BuildInOrder(tServer, t.eLevelId, OrderOf(Order::List, nRooms, 0));
    for (const RoomView& v : vServer) {
        EXPECT_FALSE(v.vCollision.empty()) << "every room has its host room";
    }
    ExpectSameViews(vServer, BuildInOrder(tClient, t.eLevelId, OrderOf(Order::Random, nRooms, 5)), "client");
}

/* A room's preset units in list order. */
std::vector<UnitFields> UnitList(const DRLG_ROOM_STRUCT* ptRoom) {
    std::vector<UnitFields> v;
    for (const DRLG_PRESET_UNIT_STRUCT* p = ptRoom->ptPresetUnits; p; p = p->ptNext) {
        v.emplace_back(p->nUnitType, p->nClassId, p->nMode, p->nX, p->nY);
    }
    return v;
}

/* Untiled and tiled again, a room meets other neighbours tiled than at its
 * first build: half the rooms are untiled and tiled again in reverse while
 * the other half stand, then the other half. Every room comes out the same,
 * on a server and on a client. Its preset unit list, to which the first
 * tiling added the units of its warp tiles (level 40 has them; the towns
 * have no door rows), is the one the first tiling left: those units are not
 * added again. */
TEST_P(BuildOrderTown, ARoomUntiledAndTiledAgainIsUnchanged) {
    const TownCase t = GetParam();
    const uint32_t dwSeed = 77;
    for (bool bClient : {false, true}) {
        SCOPED_TRACE(bClient ? "client" : "server");
        ActDriver tAct(t.bAct, dwSeed, bClient, bClient ? 0 : t.eLevelId);
        const std::vector<DRLG_ROOM_STRUCT*> vRooms = tAct.Rooms(t.eLevelId);
        const std::vector<RoomView> vFirst = BuildInOrder(tAct, t.eLevelId, OrderOf(Order::List, vRooms.size(), 0));
        std::vector<std::vector<UnitFields>> vFirstUnits;
        for (DRLG_ROOM_STRUCT* ptRoom : vRooms) {
            vFirstUnits.push_back(UnitList(ptRoom));
        }
        for (size_t nHalf : {0u, 1u}) {
            std::vector<size_t> vHalf;
            for (size_t ii = nHalf; ii < vRooms.size(); ii += 2) {
                vHalf.push_back(ii);
                DrlgRoomTileUnTile(vRooms[ii], 0);
                ASSERT_EQ(vRooms[ii]->ptDrlgTiles, nullptr);
            }
            for (auto it = vHalf.rbegin(); it != vHalf.rend(); ++it) {
                SCOPED_TRACE(testing::Message() << "room " << *it);
                ASSERT_NE(DrlgActivateInitRoom(vRooms[*it]), nullptr);
                EXPECT_EQ(UnitList(vRooms[*it]), vFirstUnits[*it]);
            }
        }
        std::vector<RoomView> vAgain;
        for (DRLG_ROOM_STRUCT* ptRoom : vRooms) {
            vAgain.push_back(ViewOf(ptRoom));
        }
        ExpectSameViews(vFirst, vAgain, "tiled again");
    }
}

INSTANTIATE_TEST_SUITE_P(Towns, BuildOrderTown,
                         testing::Values(TownCase{0, 1}, TownCase{1, 40}, TownCase{2, 75}, TownCase{3, 103}),
                         [](const testing::TestParamInfo<TownCase>& t) {
                             return "Level" + std::to_string(t.param.eLevelId);
                         });

/* ---- Outdoor levels ------------------------------------------------------------- */

/* An act as it ships: the library's own generators and act layout, in a
 * pool of its own that must be empty once the act is freed. */
class ShippedAct {
public:
    ShippedAct(uint8_t bAct, uint32_t dwSeed, bool bClient) : m_tPool("shipped act") {
        quorltest::EnsureDataTables();
        m_ptAct = DungeonAllocAct(bAct, dwSeed, bClient ? reinterpret_cast<void*>(1) : nullptr, 0x1234, m_tPool.Get(),
                                  0, nullptr, nullptr);
    }
    ~ShippedAct() {
        DungeonFreeAct(m_ptAct);
        EXPECT_EQ(m_tPool.LiveBlocks(), 0u);
    }
    ShippedAct(const ShippedAct&) = delete;
    ShippedAct& operator=(const ShippedAct&) = delete;

    /* The level's rooms in list order, the level generated first. */
    std::vector<DRLG_ROOM_STRUCT*> Rooms(int32_t eLevelId) {
        DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(DungeonGetActDrlg(m_ptAct), eLevelId);
        DrlgGenerateLevel(ptLevel);
        std::vector<DRLG_ROOM_STRUCT*> v;
        for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
            v.push_back(ptRoom);
        }
        return v;
    }

private:
    quorltest::ScopedPool m_tPool;
    ACT_STRUCT* m_ptAct = nullptr;
};

std::vector<int32_t> OutdoorLevelsOf(uint8_t bAct) {
    std::vector<int32_t> v;
    for (int32_t eLevelId = 1; eLevelId < NUM_LEVEL_IDS; ++eLevelId) {
        const LEVEL_STATS_STRUCT* ptStats = DataTablesGetLevelStats(eLevelId);
        const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
        if (ptStats && ptDef && ptStats->bAct == bAct && ptDef->nDrlgType == DRLG_TYPE_OUTDOOR) {
            v.push_back(eLevelId);
        }
    }
    return v;
}

/* The library's generators are in use, whatever an earlier test left. */
class BuildOrderOutdoor : public testing::TestWithParam<uint8_t> {
protected:
    BuildOrderOutdoor() : m_ptOld(DrlgPartsSetForTesting(nullptr)) {}
    ~BuildOrderOutdoor() override { DrlgPartsSetForTesting(m_ptOld); }

private:
    const DRLG_PARTS_STRUCT* m_ptOld;
};

/* Each outdoor level of a server act built in list order, in reverse, in a
 * random order, and on a client in another random order: every room comes
 * out the same. Each build is a fresh act, so no room was built before;
 * the rooms of other levels that exits reach stay unbuilt. */
TEST_P(BuildOrderOutdoor, EveryOrderAndTheClientBuildTheSameRooms) {
    const uint8_t bAct = GetParam();
    quorltest::EnsureDataTables();
    quorltest::ReleaseTileSubFiles tRelease;
    const std::vector<int32_t> vLevels = OutdoorLevelsOf(bAct);
    ASSERT_FALSE(vLevels.empty());
    for (uint32_t dwSeed : {4242u, 9u}) {
        for (int32_t eLevelId : vLevels) {
            SCOPED_TRACE(testing::Message() << "seed " << dwSeed << ", level " << eLevelId);
            std::vector<RoomView> vList;
            {
                ShippedAct tAct(bAct, dwSeed, false);
                const std::vector<DRLG_ROOM_STRUCT*> vRooms = tAct.Rooms(eLevelId);
                ASSERT_GT(vRooms.size(), 1u);
                vList = BuildRoomsInOrder(vRooms, OrderOf(Order::List, vRooms.size(), 0));
            }
            for (Order eOrder : {Order::Reverse, Order::Random}) {
                ShippedAct tAct(bAct, dwSeed, false);
                const std::vector<DRLG_ROOM_STRUCT*> vRooms = tAct.Rooms(eLevelId);
                ExpectSameViews(vList, BuildRoomsInOrder(vRooms, OrderOf(eOrder, vRooms.size(), dwSeed)),
                                eOrder == Order::Reverse ? "reverse" : "random");
            }
            /* A client act adds object rows of its own to the regions of a
             * few presets: the client's units are not the server's. */
            ShippedAct tClient(bAct, dwSeed, true);
            const std::vector<DRLG_ROOM_STRUCT*> vRooms = tClient.Rooms(eLevelId);
            std::vector<RoomView> vClient = BuildRoomsInOrder(vRooms, OrderOf(Order::Random, vRooms.size(), dwSeed + 1));
            for (size_t ii = 0; ii < vClient.size() && ii < vList.size(); ++ii) {
                vClient[ii].vUnits = vList[ii].vUnits;
            }
            ExpectSameViews(vList, vClient, "client");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Acts, BuildOrderOutdoor, testing::Values(0, 1, 2, 3),
                         [](const testing::TestParamInfo<uint8_t>& t) { return "Act" + std::to_string(t.param); });

}  // namespace
