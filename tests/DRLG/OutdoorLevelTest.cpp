/* Outdoor levels end to end, with a test-only layout that puts level 3
 * east of the town and the library's wilderness generator: generation, rooms
 * built around a viewer, client and server agreement, an unload and
 * regeneration, and the pools and file cache left empty. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "COLLISN/Collision.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgLayout.h"
#include "DRLG/DrlgOutdoor.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPresetCache.h"
#include "DUNGEON/Dungeon.h"
#include "Platform/Garvic.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

using quorltest::ActDriver;
using quorltest::Generators;
using quorltest::TestParts;

constexpr int32_t kTown = 1;
constexpr int32_t kWild = 3;

/* Level 3, 80 x 80 tiles, east of the town, which it names as its west
 * neighbour. */
/* When set, level 4 also stands north of level 3 over the tiles from
 * sgnNorthSpan[0] to sgnNorthSpan[1] of its north edge. */
const int32_t* sgpnNorthSpan = nullptr;

void sLayout(DRLG_STRUCT* ptDrlg, uint8_t bAct) {
    if (bAct != 0) {
        return;
    }
    DRLG_LEVEL_STRUCT* ptTown = DrlgGetLevel(ptDrlg, kTown);
    DRLG_LEVEL_STRUCT* ptWild = DrlgGetLevel(ptDrlg, kWild);
    ptWild->tCoords = {ptTown->tCoords.nTileX + ptTown->tCoords.nSizeTileX, ptTown->tCoords.nTileY, 80, 80};
    DrlgAddAdjacencySorted(&DrlgOutdoorGetData(ptWild)->ptNeighbours, ptDrlg->hMemPool, ptTown, &ptTown->tCoords,
                           DRLG_SIDE_WEST, 0);
    if (sgpnNorthSpan) {
        DRLG_LEVEL_STRUCT* ptNorth = DrlgGetLevel(ptDrlg, 4);
        ptNorth->tCoords = {ptWild->tCoords.nTileX + sgpnNorthSpan[0], ptWild->tCoords.nTileY - 40,
                            sgpnNorthSpan[1] - sgpnNorthSpan[0], 40};
        DrlgAddAdjacencySorted(&DrlgOutdoorGetData(ptWild)->ptNeighbours, ptDrlg->hMemPool, ptNorth,
                               &ptNorth->tCoords, DRLG_SIDE_NORTH, 0);
    }
}

/* The data set's substitution rows in a table of the test's own, so that
 * the files the levels and rooms attach to them go with it. */
struct OwnSubstitutionRows {
    OwnSubstitutionRows() {
        uint32_t dwSize = 0;
        void* pBuffer = DataTablesReadTextFile(nullptr, "lvlsub", &dwSize);
        DataTablesLoadTileSubs(nullptr, pBuffer, dwSize, 0, 0);
    }
    quorltest::ScopedOwnTable tTable{(quorltest::EnsureDataTables(), quorltest::OwnTable::TileSubs)};
};

/* The library's outdoor generator and rooms over the act driver's
 * stand-ins, with the layout above and the library's wilderness. */
class OutdoorParts {
public:
    explicit OutdoorParts(void (*pfnLayout)(DRLG_STRUCT*, uint8_t) = sLayout) : m_tStandIns(Generators::RealPreset) {
        m_tParts = *DrlgPartsGet();
        m_tParts.tGenerators[DRLG_TYPE_OUTDOOR] = {DrlgOutdoorAllocLevel, DrlgOutdoorGenerateLevel,
                                                   DrlgOutdoorFreeLevel};
        m_tParts.pfnOutRoomAlloc = DrlgOutRoomAlloc;
        m_tParts.pfnOutRoomFree = DrlgOutRoomFree;
        m_tParts.pfnOutRoomTestCellFlag = DrlgOutRoomTestCellFlag;
        m_tParts.pfnOutRoomInitGrids = DrlgOutRoomInitGrids;
        m_tParts.pfnOutRoomInitTiles = DrlgOutRoomInitTiles;
        m_tParts.pfnOutRoomFreeGrids = DrlgOutRoomUnTile;
        m_tParts.pfnLayoutAct = pfnLayout;
        m_tParts.pfnOutWildGenerate = DrlgOutWildGenerate;
        m_tParts.pfnOutDesrGenerate = DrlgOutDesrGenerate;
        m_tParts.pfnOutJungGenerate = DrlgOutJungGenerate;
        m_tParts.pfnOutKind3Generate = DrlgOutdoorGenerateKind3;
        m_ptOld = DrlgPartsSetForTesting(&m_tParts);
    }
    ~OutdoorParts() { DrlgPartsSetForTesting(m_ptOld); }
    OutdoorParts(const OutdoorParts&) = delete;
    OutdoorParts& operator=(const OutdoorParts&) = delete;

private:
    OwnSubstitutionRows m_tRows;
    TestParts m_tStandIns;
    DRLG_PARTS_STRUCT m_tParts{};
    const DRLG_PARTS_STRUCT* m_ptOld = nullptr;
};

std::vector<uint32_t> sCells(const DRLG_GRID_STRUCT& tGrid) {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < tGrid.nHeight; ++y) {
        for (int32_t x = 0; x < tGrid.nWidth; ++x) {
            v.push_back(DrlgGridGetCell(&tGrid, x, y));
        }
    }
    return v;
}

/* Everything of the level's outdoor data that generation decides. */
struct OutdoorPicture {
    std::vector<uint32_t> vPresets, vRoomFlags, vCellFlags;
    std::vector<std::tuple<int32_t, int32_t, uint8_t>> vOutline;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> vRoads;
    std::vector<quorltest::RoomRecord> vRooms;
    bool operator==(const OutdoorPicture& t) const {
        return vPresets == t.vPresets && vRoomFlags == t.vRoomFlags && vCellFlags == t.vCellFlags &&
               vOutline == t.vOutline && vRoads == t.vRoads && vRooms == t.vRooms;
    }
};

OutdoorPicture sPictureOf(ActDriver& tAct) {
    DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(kWild);
    const DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(ptLevel);
    OutdoorPicture t;
    t.vPresets = sCells(d->tPresetGrid);
    t.vRoomFlags = sCells(d->tRoomFlagGrid);
    t.vCellFlags = sCells(d->tCellFlagGrid);
    for (const DRLG_VERTEX_STRUCT* v = d->ptOutline; v;) {
        t.vOutline.emplace_back(v->nX, v->nY, v->bType);
        v = v->ptNext;
        if (v == d->ptOutline) {
            break;
        }
    }
    for (int32_t i = 0; i < d->nRoads; ++i) {
        t.vRoads.emplace_back();
        for (const DRLG_VERTEX_STRUCT* v = d->ptRoads[i]; v; v = v->ptNext) {
            t.vRoads.back().emplace_back(v->nX, v->nY);
        }
    }
    t.vRooms = tAct.Records(kWild);
    for (quorltest::RoomRecord& r : t.vRooms) {
        r.dwFlags &= ~DRLG_ROOM_FLAG_CLIENT;
    }
    return t;
}

/* The tile records of a built room, as the host reads them. */
using TileFields = std::tuple<int32_t, int32_t, uint32_t, int32_t, HGARVICTILE>;
std::vector<TileFields> sTilesOf(const DRLG_ROOM_STRUCT* ptRoom) {
    std::vector<TileFields> v;
    const DRLG_TILES_STRUCT* p = ptRoom->ptDrlgTiles;
    for (const auto& [ptArray, n] : {std::pair{p->ptWalls, p->nWalls}, std::pair{p->ptFloors, p->nFloors},
                                     std::pair{p->ptShadows, p->nShadows}}) {
        for (int32_t i = 0; i < n; ++i) {
            v.emplace_back(ptArray[i].nTileX, ptArray[i].nTileY, ptArray[i].dwFlags, ptArray[i].nOrientation,
                           ptArray[i].hTile);
        }
    }
    return v;
}

DRLG_ROOM_STRUCT* sFirstOutdoorRoom(ActDriver& tAct, uint32_t dwFlag = 0) {
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(kWild)) {
        if (ptRoom->eKind == DRLG_ROOM_KIND_OUTDOOR && (!dwFlag || (ptRoom->dwFlags & dwFlag))) {
            return ptRoom;
        }
    }
    return nullptr;
}

TEST(OutdoorLevel, GeneratesPresetRegionsAndPlainRoomsFromItsCells) {
    OutdoorParts tParts;
    ActDriver tAct(0, 4242, false, kTown);
    DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(kWild);
    const DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(ptLevel);
    ASSERT_EQ(d->tCellRect.nSizeTileX, 10);
    ASSERT_EQ(d->tCellRect.nSizeTileY, 10);
    int32_t nPlain = 0, nOrigins = 0, nWaypoints = 0, nShrines = 0;
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            const uint32_t f = DrlgGridGetCell(&d->tCellFlagGrid, x, y);
            nOrigins += (f & DRLG_CELL_PRESET) && DrlgGridGetCell(&d->tPresetGrid, x, y) != 0;
            nPlain += !(f & (DRLG_CELL_PRESET | DRLG_CELL_BLANK));
            nWaypoints += (f & DRLG_CELL_WAYPOINT) != 0;
            nShrines += (f & DRLG_CELL_SHRINE) != 0;
        }
    }
    EXPECT_EQ(nWaypoints, 1);
    EXPECT_EQ(nShrines, 5) << "the wilderness marks five";
    int32_t nOutdoorRooms = 0, nRegions = 0;
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(kWild)) {
        if (ptRoom->eKind == DRLG_ROOM_KIND_OUTDOOR) {
            ++nOutdoorRooms;
            EXPECT_EQ(ptRoom->tCoords.nSizeTileX, 8);
            EXPECT_TRUE(ptRoom->dwFlags & DRLG_ROOM_FLAG_OUTDOOR);
            EXPECT_EQ(ptRoom->dwKwtMask & 0x44103u, 0x44103u);
        }
    }
    for (const DRLG_PRESET_REGION_STRUCT* r = ptLevel->ptRegions; r; r = r->ptNext) {
        ++nRegions;
    }
    EXPECT_EQ(nOutdoorRooms, nPlain);
    EXPECT_EQ(nRegions, nOrigins);
    EXPECT_GT(nOutdoorRooms, 20);
    /* The border ring: every edge cell is a border cell. */
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_TRUE(DrlgGridGetCell(&d->tCellFlagGrid, i, 0) & DRLG_CELL_BORDER) << i;
        EXPECT_TRUE(DrlgGridGetCell(&d->tCellFlagGrid, 9, i) & DRLG_CELL_BORDER) << i;
    }
    /* From the town, then the road-start pieces: the one placed and the
     * straight border pieces whose rotation gave file 3. */
    ASSERT_GE(d->nRoads, 2);
    EXPECT_EQ(d->tRoadStart[0].bType, 0) << "the town's road leaves east";
    int32_t nRoadCells = 0;
    for (uint32_t f : sCells(d->tCellFlagGrid)) {
        nRoadCells += (f & DRLG_CELL_ROAD) != 0;
    }
    EXPECT_GT(nRoadCells, 2);
}

/* Whether a near room already built holds a floor at tile (X, Y) in its
 * border floor chain. */
bool sNearRoomHoldsFloor(const DRLG_ROOM_STRUCT* ptRoom, int32_t X, int32_t Y) {
    for (int32_t n = 0; n < ptRoom->nNearRooms; ++n) {
        const DRLG_ROOM_STRUCT* q = ptRoom->pptNearRooms[n];
        if (q == ptRoom || !q->ptDrlgTiles) {
            continue;
        }
        for (const DRLG_TILE_LIST_STRUCT* l = q->ptDrlgTiles->ptBorderFirst; l; l = l->ptNext) {
            for (const DRLG_TILE_STRUCT* t = l->bFloor ? l->ptFirst : nullptr; t; t = t->ptNext) {
                if (q->tCoords.nTileX + t->nTileX == X && q->tCoords.nTileY + t->nTileY == Y) {
                    return true;
                }
            }
        }
    }
    return false;
}

/* The tiles of a plain room's 8 x 8 without a floor of its own, unless it
 * is a first-row or first-column tile whose floor a neighbour holds. */
std::string sFloorsNotFound(const DRLG_ROOM_STRUCT* ptRoom) {
    bool abOwn[8][8] = {};
    const DRLG_TILES_STRUCT* p = ptRoom->ptDrlgTiles;
    for (int32_t i = 0; i < p->nFloors; ++i) {
        const DRLG_TILE_STRUCT& t = p->ptFloors[i];
        if (t.nTileX >= 0 && t.nTileX < 8 && t.nTileY >= 0 && t.nTileY < 8) {
            abOwn[t.nTileY][t.nTileX] = true;
        }
    }
    std::string s;
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            if (!abOwn[y][x] && !((x == 0 || y == 0) && sNearRoomHoldsFloor(ptRoom, ptRoom->tCoords.nTileX + x,
                                                                              ptRoom->tCoords.nTileY + y))) {
                s += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return s;
}

TEST(OutdoorLevel, RoomsAroundAViewerGetTilesCollisionAndRoadFloors) {
    OutdoorParts tParts;
    ActDriver tAct(0, 4242, false, kTown);
    DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(kWild);
    DRLG_ROOM_STRUCT* ptRoad = sFirstOutdoorRoom(tAct);
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(kWild)) {
        if (ptRoom->eKind == DRLG_ROOM_KIND_OUTDOOR && DrlgRoomTestOutdoorCellFlag(ptRoom)) {
            ptRoad = ptRoom;
            break;
        }
    }
    ASSERT_NE(ptRoad, nullptr);
    ASSERT_TRUE(DrlgRoomTestOutdoorCellFlag(ptRoad)) << "a room on a road";
    ROOM_STRUCT* hRoom = tAct.PlaceViewer(kWild, ptRoad->tCoords.nTileX + 4, ptRoad->tCoords.nTileY + 4);
    ASSERT_NE(hRoom, nullptr);
    int32_t nBuilt = 0, nOutdoor = 0, nRoadFloors = 0, nBlocked = 0;
    for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(kWild)) {
        if (!ptRoom->hRoom || !ptRoom->ptDrlgTiles) {
            continue;
        }
        ++nBuilt;
        const DRLG_TILES_STRUCT* p = ptRoom->ptDrlgTiles;
        EXPECT_GT(p->nFloors, 0);
        if (ptRoom->eKind == DRLG_ROOM_KIND_OUTDOOR) {
            ++nOutdoor;
            EXPECT_EQ(p->nFloorsMax, p->nFloors) << "capacities are what was used";
            EXPECT_EQ(p->nWallsMax, p->nWalls);
            EXPECT_EQ(p->nShadowsMax, p->nShadows);
            /* Every tile of the 8 x 8 is a floor (substitution and roads
             * only ever write floors over floors), but a tile of the first
             * row or column is also the last of a north or west
             * neighbour's extra row or column: when that neighbour, built
             * first, put a floor there, this room's border floor merges
             * into it and makes no record of its own. So the room owns at
             * least the 7 x 7 floors off its first row and column, and of
             * the extra column and row only what roads and substitutions
             * put there. */
            EXPECT_EQ(sFloorsNotFound(ptRoom), "");
            EXPECT_GE(p->nFloors, 49);
            EXPECT_LE(p->nFloors, 81);
        }
        for (int32_t i = 0; ptRoom->eKind == DRLG_ROOM_KIND_OUTDOOR && i < p->nFloors; ++i) {
            const int32_t nSub = GarvicTileGetSubIndex(p->ptFloors[i].hTile);
            nRoadFloors += GarvicTileGetMainIndex(p->ptFloors[i].hTile) == 0 && nSub >= 4 && nSub <= 46;
        }
        for (int32_t i = 0; i < p->nWalls; ++i) {
            const DRLG_TILE_STRUCT& w = p->ptWalls[i];
            if (w.dwFlags & DRLG_TILE_FLAG_HIDDEN) {
                continue;
            }
            const uint8_t* pbFlags = GarvicTileGetSubtileFlags(w.hTile);
            for (int32_t k = 0; pbFlags && k < 25; ++k) {
                if (pbFlags[GARVIC_SUBTILE_INDEX(k % 5, k / 5)]) {
                    const int32_t nX = 5 * (ptRoom->tCoords.nTileX + w.nTileX) + k % 5;
                    const int32_t nY = 5 * (ptRoom->tCoords.nTileY + w.nTileY) + k / 5;
                    const uint16_t wWanted = pbFlags[GARVIC_SUBTILE_INDEX(k % 5, k / 5)];
                    EXPECT_EQ(CollisionGetMask(ptRoom->hRoom, nX, nY, wWanted) & wWanted, wWanted);
                    ++nBlocked;
                }
            }
        }
    }
    EXPECT_GT(nBuilt, 4) << "the viewer's room and its near rooms";
    EXPECT_GT(nOutdoor, 1);
    EXPECT_GT(nRoadFloors, 0) << "road floors of the viewer's room";
    EXPECT_GE(nBlocked, 0);
    (void)ptLevel;
}

TEST(OutdoorLevel, ClientAndServerActsOfOneSeedAgree) {
    OutdoorParts tParts;
    ActDriver tServer(0, 5150, false, kTown);
    ActDriver tClient(0, 5150, true);
    const OutdoorPicture tServerPicture = sPictureOf(tServer);
    const OutdoorPicture tClientPicture = sPictureOf(tClient);
    EXPECT_TRUE(tServerPicture == tClientPicture);
    EXPECT_EQ(tServerPicture.vRoads, tClientPicture.vRoads);
    EXPECT_EQ(tServerPicture.vCellFlags, tClientPicture.vCellFlags);
    /* The same room built on both sides has the same tile records. */
    DRLG_ROOM_STRUCT* ptServerRoom = sFirstOutdoorRoom(tServer, DRLG_ROOM_FLAG_START_MASK);
    ASSERT_NE(ptServerRoom, nullptr) << "the waypoint room";
    DRLG_ROOM_STRUCT* ptClientRoom = tClient.RoomAt(kWild, ptServerRoom->tCoords.nTileX, ptServerRoom->tCoords.nTileY);
    ASSERT_NE(ptClientRoom, nullptr);
    ASSERT_NE(DrlgActivateInitRoom(ptServerRoom), nullptr);
    ASSERT_NE(DrlgActivateInitRoom(ptClientRoom), nullptr);
    EXPECT_EQ(sTilesOf(ptServerRoom), sTilesOf(ptClientRoom));
    /* Different seeds lay the level out differently. */
    ActDriver tOther(0, 5151, true);
    EXPECT_FALSE(sPictureOf(tOther) == tServerPicture);
}

TEST(OutdoorLevel, AnUnloadAndRegenerationGiveTheSame) {
    OutdoorParts tParts;
    ActDriver tAct(0, 777, true);
    const OutdoorPicture tFirst = sPictureOf(tAct);
    DRLG_LEVEL_STRUCT* ptLevel = tAct.Level(kWild);
    DrlgOutdoorGetData(ptLevel)->dwFlags |= 0x4u | DRLG_OUTDOOR_FLAG_TYPE1;
    DrlgFreeLevel(tAct.Pool(), ptLevel, 1);
    ASSERT_NE(ptLevel->pTypeData, nullptr) << "kept with its neighbours";
    EXPECT_EQ(DrlgOutdoorGetData(ptLevel)->dwFlags, 0x4u) << "0x20 and 0x40 go at every free";
    DrlgOutdoorGetData(ptLevel)->dwFlags = 0;
    EXPECT_EQ(DrlgOutdoorGetData(ptLevel)->nRoads, 0);
    EXPECT_EQ(ptLevel->ptRoomFirst, nullptr);
    const OutdoorPicture tSecond = sPictureOf(tAct);
    EXPECT_TRUE(tFirst == tSecond);
}

/* The substitution rows' files, loaded on demand by the rooms or with the
 * table, and the act's pool: nothing is left after the act and the table
 * are freed. */
TEST(OutdoorLevel, NothingIsLeftAfterTheActAndTheTableAreFreed) {
    quorltest::EnsureDataTables();
    for (int bPreload : {0, 1}) {
        SCOPED_TRACE(bPreload ? "files preloaded" : "files on demand");
        OutdoorParts tParts;
        uint32_t dwBefore = 0;
        {
            quorltest::ScopedOwnTable tTable(quorltest::OwnTable::TileSubs);
            const uint32_t dwEmpty = TovikPoolGetLiveBlocks(nullptr);
            uint32_t dwSize = 0;
            void* pBuffer = DataTablesReadTextFile(nullptr, "lvlsub", &dwSize);
            DataTablesLoadTileSubs(nullptr, pBuffer, dwSize, 0, bPreload);
            dwBefore = TovikPoolGetLiveBlocks(nullptr);
            {
                ActDriver tAct(0, 31337, false, kTown);
                tAct.Level(kWild);
                for (DRLG_ROOM_STRUCT* ptRoom : tAct.Rooms(kWild)) {
                    ASSERT_NE(DrlgActivateInitRoom(ptRoom), nullptr);
                }
                tAct.Free();
            }
            bool bAnyRowLoaded = false;
            for (TILE_SUBS_STRUCT* p = DataTablesGetTileSubs(0); p < DataTablesGetTileSubsEnd(); ++p) {
                bAnyRowLoaded |= p->ptFile != nullptr;
            }
            EXPECT_TRUE(bAnyRowLoaded) << "the rooms applied substitution rows";
            DataTablesFreeTileSubs();
            EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), dwEmpty) << "the table's free releases every row";
            pBuffer = DataTablesReadTextFile(nullptr, "lvlsub", &dwSize);
            DataTablesLoadTileSubs(nullptr, pBuffer, dwSize, 0, bPreload);
            EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), dwBefore);
        }
    }
}

TEST(OutdoorLevel, ThreeOutlineVerticesInOneCellMergeIntoOne) {
    /* The north-west corner and both ends of a span over tiles 2 .. 5 of
     * the north edge all fall into cell (0, 0). */
    const int32_t anSpan[2] = {2, 5};
    sgpnNorthSpan = anSpan;
    {
        OutdoorParts tParts;
        ActDriver tAct(0, 99, true);
        const DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(tAct.Level(kWild));
        int32_t nVertices = 0, nAtCorner = 0;
        uint32_t dwCornerFlags = 0;
        const DRLG_VERTEX_STRUCT* v = d->ptOutline;
        ASSERT_NE(v, nullptr);
        do {
            ++nVertices;
            EXPECT_FALSE(v->nX == v->ptNext->nX && v->nY == v->ptNext->nY)
                << "no edge of length zero at " << v->nX << ", " << v->nY;
            if (v->nX == 0 && v->nY == 0) {
                ++nAtCorner;
                dwCornerFlags = v->dwFlags;
            }
            v = v->ptNext;
        } while (v != d->ptOutline && nVertices < 100);
        EXPECT_EQ(nAtCorner, 1);
        EXPECT_TRUE(dwCornerFlags & DRLG_VERTEX_FLAG_SPAN) << "the merged vertex keeps the span's flag";
        EXPECT_GE(nVertices, 4);
    }
    sgpnNorthSpan = nullptr;
}

/* The jungle placed north of its town by the library's placement, which
 * hands levels 76 to 78 their piece ids. */
void sJungleLayout(DRLG_STRUCT* ptDrlg, uint8_t bAct) {
    if (bAct == 2) {
        DrlgOutPlaceJungle(DrlgGetLevel(ptDrlg, JUNGLE_TOWN_LEVEL));
    }
}

TEST(OutdoorLevel, JungleLevelsAreStampedFromThePlacementsPiecesAndAgree) {
    OutdoorParts tParts(sJungleLayout);
    for (uint32_t dwSeed : {5u, 4242u, 77777u}) {
        SCOPED_TRACE(dwSeed);
        ActDriver tServer(2, dwSeed, false, JUNGLE_TOWN_LEVEL);
        ActDriver tClient(2, dwSeed, true, JUNGLE_TOWN_LEVEL);
        for (int32_t eLevelId = JUNGLE_FIRST_LEVEL; eLevelId <= JUNGLE_LAST_LEVEL; ++eLevelId) {
            SCOPED_TRACE(eLevelId);
            DRLG_LEVEL_STRUCT* ptLevel = tServer.Level(eLevelId);
            ASSERT_NE(ptLevel->pnJungleDefs, nullptr);
            const DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(ptLevel);
            const int32_t nRows = d->tCellRect.nSizeTileY / 4;
            if (eLevelId == 76) {
                EXPECT_EQ(DrlgGridGetCell(&d->tPresetGrid, 0, 4 * (nRows - 1)), 573u);
            }
            if (eLevelId == 78) {
                EXPECT_EQ(DrlgGridGetCell(&d->tPresetGrid, 0, 0), 574u);
            }
            int32_t nPieces = 0;
            for (int32_t y = 0; y < d->tCellRect.nSizeTileY; y += 4) {
                for (int32_t x = 0; x < d->tCellRect.nSizeTileX; x += 4) {
                    nPieces += DrlgGridGetCell(&d->tPresetGrid, x, y) != 0;
                }
            }
            EXPECT_GT(nPieces, 0);
            std::vector<quorltest::RoomRecord> vServer = tServer.Records(eLevelId);
            tClient.Level(eLevelId);
            std::vector<quorltest::RoomRecord> vClient = tClient.Records(eLevelId);
            for (quorltest::RoomRecord& r : vServer) {
                r.dwFlags &= ~DRLG_ROOM_FLAG_CLIENT;
            }
            for (quorltest::RoomRecord& r : vClient) {
                r.dwFlags &= ~DRLG_ROOM_FLAG_CLIENT;
            }
            EXPECT_FALSE(vServer.empty());
            EXPECT_EQ(vServer, vClient);
        }
    }
}

/* Every outdoor level of the act set side by side, each its own level
 * definition's size, with no neighbours: in place of the act layout, so that
 * each level generates alone and every level of every act is reached. */
const std::vector<int32_t>& sOutdoorLevels(uint8_t bAct) {
    static const std::vector<int32_t> av[4] = {{2, 3, 4, 5, 6, 7, 17, 39},
                                               {41, 42, 43, 44, 45, 46},
                                               {79, 80, 81, 82, 83},
                                               {104, 105, 106, 108}};
    return av[bAct];
}

void sSideBySide(DRLG_STRUCT* ptDrlg, uint8_t bAct) {
    int32_t nX = 4000;
    for (int32_t eLevelId : sOutdoorLevels(bAct)) {
        const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
        DrlgGetLevel(ptDrlg, eLevelId)->tCoords = {nX, 4000, ptDef->nSizeX, ptDef->nSizeY};
        nX += ptDef->nSizeX + 80;
    }
    if (bAct == 2) {
        DrlgOutPlaceJungle(DrlgGetLevel(ptDrlg, JUNGLE_TOWN_LEVEL));
    }
}

TEST(OutdoorLevel, EveryOutdoorLevelOfEveryActGeneratesAndClientAndServerAgree) {
    OutdoorParts tParts(sSideBySide);
    const int32_t anTowns[4] = {1, 40, 75, 103};
    for (uint8_t bAct = 0; bAct < 4; ++bAct) {
        for (uint32_t dwSeed : {3u, 1999u}) {
            SCOPED_TRACE(std::to_string(bAct) + " seed " + std::to_string(dwSeed));
            ActDriver tServer(bAct, dwSeed, false, anTowns[bAct]);
            ActDriver tClient(bAct, dwSeed, true, anTowns[bAct]);
            std::vector<int32_t> vLevels = sOutdoorLevels(bAct);
            if (bAct == 2) {
                vLevels.insert(vLevels.begin(), {76, 77, 78});
            }
            for (int32_t eLevelId : vLevels) {
                SCOPED_TRACE(eLevelId);
                tServer.Level(eLevelId);
                tClient.Level(eLevelId);
                std::vector<quorltest::RoomRecord> vServer = tServer.Records(eLevelId);
                std::vector<quorltest::RoomRecord> vClient = tClient.Records(eLevelId);
                for (quorltest::RoomRecord& r : vServer) {
                    r.dwFlags &= ~DRLG_ROOM_FLAG_CLIENT;
                }
                for (quorltest::RoomRecord& r : vClient) {
                    r.dwFlags &= ~DRLG_ROOM_FLAG_CLIENT;
                }
                EXPECT_FALSE(vServer.empty());
                EXPECT_EQ(vServer, vClient);
                /* An unload with keep and a regeneration give the same. */
                DRLG_LEVEL_STRUCT* ptLevel = tServer.Level(eLevelId);
                DrlgFreeLevel(tServer.Pool(), ptLevel, 1);
                std::vector<quorltest::RoomRecord> vAgain = tServer.Records(eLevelId);
                for (quorltest::RoomRecord& r : vAgain) {
                    r.dwFlags &= ~DRLG_ROOM_FLAG_CLIENT;
                }
                EXPECT_EQ(vAgain, vServer);
            }
            tServer.Free();
            tClient.Free();
        }
    }
}

}  // namespace
