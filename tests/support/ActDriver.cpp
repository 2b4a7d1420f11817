/*
 * Runs one act of the dungeon library under test control: it swaps the library's parts table for
 * one with a simple grid generator, loads the generated data tables, allocates the act in a pool
 * of its own, then moves viewers, ticks and frees it. A TestParts must be in place while acts are
 * laid out and levels generated, because the callbacks find their layouts and counters through the
 * current one. Room callbacks reach their driver through a map keyed by act. Records and a digest
 * reduce the resulting world to values that tests can compare.
 */
#include "support/ActDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "COLLISN/Collision.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/FieldTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/DrlgLogic.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgOutdoor.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgRoomTile.h"
#include "DRLG/DrlgTileSub.h"
#include "Platform/Garvic.h"
#include "Platform/Tovik.h"
#include "SRC/Archive.h"
#include "support/RoomFixture.h"

namespace quorltest {
namespace {

// Set by the TestParts constructor and set back to null by its destructor. The generator callbacks
// use it without a null check.
TestParts* sgptCurrentParts = nullptr;
// An act has its entry from the ActDriver constructor until Free. The map is created on first use,
// so it does not depend on the order of static initialisation.
std::map<ACT_STRUCT*, ActDriver*>& sDrivers() {
    static std::map<ACT_STRUCT*, ActDriver*> s_mDrivers;
    return s_mDrivers;
}

/* ---- The stand-in generator ----------------------------------------------------- */

void sInitLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DrlgSetLevelCoords(ptDrlgLevel->ptDrlg, ptDrlgLevel);
}

// Lays out rooms row by row, and the running index is the room number used by nStartRoom,
// vBareRooms and the exit rule.
void sGenerateLevel(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    TestParts* ptParts = TestParts::Current();
    ++ptParts->nGenerateCalls;
    const GridLayout& tLayout = ptParts->LayoutOf(ptDrlgLevel->eLevelId);
    const int32_t* pnVis = DrlgGetLevelVisArray(ptDrlgLevel->ptDrlg, ptDrlgLevel->eLevelId);
    int32_t nIndex = 0;
    int32_t nRooms = tLayout.nColumns * tLayout.nRows;
    for (int32_t nRow = 0; nRow < tLayout.nRows; ++nRow) {
        for (int32_t nColumn = 0; nColumn < tLayout.nColumns; ++nColumn, ++nIndex) {
            DRLG_ROOM_STRUCT* ptRoom = DrlgRoomAlloc(ptDrlgLevel, 0);
            // Distance between room origins in tiles. With a room size of 8 and a gap of 1 the
            // step is 9, so column 2 starts 18 tiles from the level's left edge.
            int32_t nStep = tLayout.nRoomSize + tLayout.nGap;
            ptRoom->tCoords = {ptDrlgLevel->tCoords.nTileX + nColumn * nStep,
                               ptDrlgLevel->tCoords.nTileY + nRow * nStep, tLayout.nRoomSize,
                               tLayout.nRoomSize};
            for (int32_t nSlot = 0; pnVis && nSlot < LEVEL_VIS_MAX; ++nSlot) {
                if (pnVis[nSlot] == LEVEL_ID_NONE) {
                    continue;
                }
                // Spreads the used vis slots over the rooms, wrapping when there are more slots
                // than rooms. In a grid of 2 columns and 2 rows, slot 1 goes to room 1, and with
                // bDoubleExits also to room (1 + 2) % 4 = 3. One room can collect several exit
                // flags.
                if (nIndex == nSlot % nRooms ||
                    (tLayout.bDoubleExits && nIndex == (nSlot + tLayout.nColumns) % nRooms)) {
                    ptRoom->dwFlags |= DRLG_ROOM_FLAG_EXIT(nSlot);
                }
            }
            ptRoom->dwKwtMask = 1;
            if (nIndex == tLayout.nStartRoom) {
                ptRoom->dwFlags |= DRLG_ROOM_FLAG_START_1;
            }
            DrlgRoomAddToLevel(ptDrlgLevel, ptRoom);
        }
    }
}

// Nothing to release: neither the init nor the generate callback here attaches data of its own to
// the level.
void sFreeLevel(DRLG_LEVEL_STRUCT* /*ptDrlgLevel*/, int32_t /*bKeep*/) {}

/* The library's act layout, counted and with the act seed it starts from
 * noted. */
void (*sgpfnLibraryLayout)(DRLG_STRUCT*, uint8_t) = nullptr;

void sLayoutAct(DRLG_STRUCT* ptDrlg, uint8_t bActIndex) {
    ++TestParts::Current()->nLayoutCalls;
    TestParts::Current()->NoteLayout(ptDrlg->tSeed);
    sgpfnLibraryLayout(ptDrlg, bActIndex);
}

/* ---- The stand-in generator's rooms, which have no kind ---------------------------- */

int32_t sRoomIndex(DRLG_ROOM_STRUCT* ptRoom) {
    /* The position in generation order: the list is newest first. */
    int32_t nFromHead = 0;
    // The room must already be in its level's list, since the walk has no other end.
    for (DRLG_ROOM_STRUCT* ptOther = ptRoom->ptDrlgLevel->ptRoomFirst; ptOther != ptRoom;
         ptOther = ptOther->ptNext) {
        ++nFromHead;
    }
    // With 4 rooms, the first one generated is last in the list, 3 steps from the head, so its
    // index is 4 - 1 - 3 = 0.
    return ptRoom->ptDrlgLevel->nRooms - 1 - nFromHead;
}

/* Every tile of the room a plain floor (one that blocks walking with
 * bBlockedFloors), a bare room none, built by the library's room tiles from
 * a floor grid of the room's size. */
void sBuildFloors(DRLG_ROOM_STRUCT* ptRoom) {
    const GridLayout& tLayout = TestParts::Current()->LayoutOf(ptRoom->ptDrlgLevel->eLevelId);
    bool bBare = false;
    for (int32_t nBare : tLayout.vBareRooms) {
        bBare = bBare || nBare == sRoomIndex(ptRoom);
    }
    int32_t nWidth = ptRoom->tCoords.nSizeTileX;
    int32_t nHeight = ptRoom->tCoords.nSizeTileY;
    // The conditional covers the whole OR, so a bare room gets 0 without the walk-blocking bit,
    // even with bBlockedFloors.
    uint32_t dwWord = bBare ? 0u : DRLG_TILEWORD_FLOOR | (tLayout.bBlockedFloors ? DRLG_TILEWORD_BLOCK_WALK : 0u);
    std::vector<uint32_t> vCells(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight));
    std::vector<int32_t> vRows(static_cast<size_t>(nHeight));
    DRLG_GRID_STRUCT tGrid{};
    // The grid uses these two vectors as its storage, so they must live until DrlgGridClear. That
    // is also why filling vCells directly sets the grid's cells.
    DrlgGridInit(&tGrid, nWidth, nHeight, vCells.data(), vRows.data());
    std::fill(vCells.begin(), vCells.end(), dwWord);
    DrlgRoomTileAlloc(ptRoom);
    // Counting comes first, then the arrays are allocated, then the lists are built. Both passes
    // take the same grid, so the counted tiles are the ones built.
    DrlgRoomTileCountGrid(ptRoom, &tGrid, 0, 1, 1);
    DrlgRoomTileAllocArrays(ptRoom);
    DrlgRoomTileBuildLists(ptRoom, &tGrid, nullptr, 0, 1, 1);
    DrlgGridClear(&tGrid);
    DrlgLogicInitSingleRegion(ptRoom);
}

/* The library's tile lists; the stand-in generator's rooms have no kind, so
 * they get their floors here. */
void sTileInitLists(DRLG_ROOM_STRUCT* ptRoom) {
    DrlgRoomTileInitLists(ptRoom);
    if (ptRoom->eKind != DRLG_ROOM_KIND_OUTDOOR && ptRoom->eKind != DRLG_ROOM_KIND_PRESET) {
        sBuildFloors(ptRoom);
    }
}

/* ---- What preset rooms still lack ---------------------------------------------- */

/* The library's room unit set-up, counted. */
void sPresetInitRoomUnits(DRLG_ROOM_STRUCT* ptRoom) {
    ++TestParts::Current()->nRoomUnitCalls;
    DrlgPresetInitRoomUnits(ptRoom);
}


/* Whether the data set's tables are loaded for the program right now. */
bool sgbDataSetLoaded = false;

struct DataTablesOnce {
    // Members are constructed before the constructor body and destroyed after the destructor body,
    // so the mount and the strings are there during both the load and the free.
    ScopedMount tMount{GeneratedDataRoot()};
    ScopedStrings tStrings;
    DataTablesOnce() {
        DataTablesLoadAll(nullptr, 0, 0);
        sgbDataSetLoaded = true;
    }
    ~DataTablesOnce() {
        DataTablesFreeAll();
        sgbDataSetLoaded = false;
    }
};

// Must cover the same tables as sLoadDataSetTable: ScopedOwnTable frees through this one and
// restores through the other, so a new OwnTable value needs a case in both.
void sFreeTable(OwnTable eTable) {
    switch (eTable) {
        case OwnTable::ItemStats:
            DataTablesFreeItemStats();
            break;
        case OwnTable::Field:
            DataTablesFreeField();
            break;
        case OwnTable::TileSubs:
            DataTablesFreeTileSubs();
            break;
    }
}

/* The data set's table, read and loaded as the program-wide load does. */
void sLoadDataSetTable(OwnTable eTable) {
    switch (eTable) {
        case OwnTable::ItemStats: {
            uint32_t dwWeapons = 0, dwArmor = 0, dwMisc = 0;
            // Three texts feed a single load, so the item table can only be restored as a whole.
            void* pWeapons = DataTablesReadTextFile(nullptr, "weapons", &dwWeapons);
            void* pArmor = DataTablesReadTextFile(nullptr, "armor", &dwArmor);
            void* pMisc = DataTablesReadTextFile(nullptr, "misc", &dwMisc);
            DataTablesLoadItemStats(pWeapons, dwWeapons, pArmor, dwArmor, pMisc, dwMisc);
            break;
        }
        case OwnTable::Field: {
            uint32_t dwSize = 0;
            // This table comes from a file read through the archive by its full name, not through
            // the text reader that the other two cases use.
            void* pBuffer = ArchiveReadFile(nullptr, DATATBLS_GLOBAL_FOLDER "\\expfield.quorl", &dwSize,
                                            __FILE__, __LINE__);
            DataTablesLoadField(pBuffer, dwSize);
            break;
        }
        case OwnTable::TileSubs: {
            uint32_t dwSize = 0;
            void* pBuffer = DataTablesReadTextFile(nullptr, "lvlsub", &dwSize);
            DataTablesLoadTileSubs(nullptr, pBuffer, dwSize, 0, 0);
            break;
        }
    }
}

}  // namespace

void EnsureDataTables() {
    // The first call loads the tables and later calls do nothing. They stay loaded until the
    // program's static objects are destroyed.
    static DataTablesOnce s_tTables;
}

ReleaseTileSubFiles::~ReleaseTileSubFiles() {
    // Frees the files the records hold, not the records themselves. A null first record ends the
    // loop at once.
    for (TILE_SUBS_STRUCT* p = DataTablesGetTileSubs(0); p && p < DataTablesGetTileSubsEnd(); ++p) {
        DrlgTileSubFreeFile(p);
    }
}

// Makes room for a table the test loads itself. If the data set is not loaded there is nothing to
// take away, and the destructor will restore nothing.
ScopedOwnTable::ScopedOwnTable(OwnTable eTable) : m_eTable(eTable) {
    if (sgbDataSetLoaded) {
        sFreeTable(m_eTable);
    }
}

ScopedOwnTable::~ScopedOwnTable() {
    // The test's own table has to go before the data set's is loaded back into the same place.
    sFreeTable(m_eTable);
    if (sgbDataSetLoaded) {
        sLoadDataSetTable(m_eTable);
    }
}

/* ---- TestParts ------------------------------------------------------------------- */

TestParts::TestParts(Generators eGenerators) {
    /* The library's own table is in use while the entries are taken. */
    m_ptOld = DrlgPartsSetForTesting(nullptr);
    const DRLG_PARTS_STRUCT& tLibrary = *DrlgPartsGet();
    // Starts at 1, so type 0 gets no generator here.
    for (int32_t eType = 1; eType < NUM_DRLG_TYPES; ++eType) {
        m_tParts.tGenerators[eType] = {sInitLevel, sGenerateLevel, sFreeLevel};
    }
    /* outdoor levels keep the record the act layout fills */
    m_tParts.tGenerators[DRLG_TYPE_OUTDOOR] = {tLibrary.tGenerators[DRLG_TYPE_OUTDOOR].pfnInitLevel, sGenerateLevel,
                                               tLibrary.tGenerators[DRLG_TYPE_OUTDOOR].pfnFreeLevel};
    // Real brings in the library's maze and preset generators, RealPreset the preset one alone;
    // otherwise both types use the grid. Outdoor levels get grid rooms in each of these modes.
    if (eGenerators == Generators::Real) {
        m_tParts.tGenerators[DRLG_TYPE_MAZE] = tLibrary.tGenerators[DRLG_TYPE_MAZE];
    }
    if (eGenerators == Generators::RealPreset || eGenerators == Generators::Real) {
        m_tParts.tGenerators[DRLG_TYPE_PRESET] = tLibrary.tGenerators[DRLG_TYPE_PRESET];
        m_tParts.pfnPresetAllocRoomData = tLibrary.pfnPresetAllocRoomData;
        m_tParts.pfnPresetFreeRoomData = tLibrary.pfnPresetFreeRoomData;
        m_tParts.pfnPresetFreeRegions = tLibrary.pfnPresetFreeRegions;
        m_tParts.pfnPresetInitRoomUnits = sPresetInitRoomUnits;
        m_tParts.pfnPresetInitRoomGrids = tLibrary.pfnPresetInitRoomGrids;
        m_tParts.pfnPresetInitRoomTiles = tLibrary.pfnPresetInitRoomTiles;
        m_tParts.pfnPresetFreeRoomGrids = tLibrary.pfnPresetFreeRoomGrids;
        m_tParts.pfnPresetGetRoomFileName = tLibrary.pfnPresetGetRoomFileName;
        m_tParts.pfnPresetGetRoomTilePositions = tLibrary.pfnPresetGetRoomTilePositions;
        m_tParts.pfnPresetFadeRoomTiles = tLibrary.pfnPresetFadeRoomTiles;
        m_tParts.pfnObjectGetSubClass = tLibrary.pfnObjectGetSubClass;
    }
    // Taken from the library's table before this one is installed. Looked up afterwards, the entry
    // would be sLayoutAct itself, which would then call itself without end.
    sgpfnLibraryLayout = tLibrary.pfnLayoutAct;
    m_tParts.pfnLayoutAct = sLayoutAct;
    m_tParts.pfnTileLoadFiles = tLibrary.pfnTileLoadFiles;
    m_tParts.pfnTileInitGrids = tLibrary.pfnTileInitGrids;
    m_tParts.pfnTileInitLists = sTileInitLists;
    m_tParts.pfnTileUnTile = tLibrary.pfnTileUnTile;
    m_tParts.pfnTileFree = tLibrary.pfnTileFree;
    m_tParts.pfnAnimMarkRoom = tLibrary.pfnAnimMarkRoom;
    m_tParts.pfnAnimInitRoom = tLibrary.pfnAnimInitRoom;
    m_tParts.pfnAnimUpdateRoom = tLibrary.pfnAnimUpdateRoom;
    m_tParts.pfnAnimCopyPhase = tLibrary.pfnAnimCopyPhase;
    m_tParts.pfnEnvAlloc = tLibrary.pfnEnvAlloc;
    m_tParts.pfnEnvFree = tLibrary.pfnEnvFree;
    /* The level links and warps are the library's own. */
    m_tParts.pfnWarpEnableRoomWarps = tLibrary.pfnWarpEnableRoomWarps;
    m_tParts.pfnWarpGetDestination = tLibrary.pfnWarpGetDestination;
    m_tParts.pfnWarpGetWarpDef = tLibrary.pfnWarpGetWarpDef;
    m_tParts.pfnWarpShowLit = tLibrary.pfnWarpShowLit;
    m_tParts.pfnWarpShowUnlit = tLibrary.pfnWarpShowUnlit;
    m_tParts.pfnWarpGetWarpDefForSlot = tLibrary.pfnWarpGetWarpDefForSlot;
    m_tParts.pfnWarpGetArrival = tLibrary.pfnWarpGetArrival;
    // Installed last, once the entries are filled in. The library receives the address of a
    // member, so this object must stay where it is until the destructor puts the old table back.
    DrlgPartsSetForTesting(&m_tParts);
    sgptCurrentParts = this;
}

TestParts::~TestParts() {
    DrlgPartsSetForTesting(m_ptOld);
    sgptCurrentParts = nullptr;
}

TestParts* TestParts::Current() {
    return sgptCurrentParts;
}

std::vector<SEED_STRUCT> TestParts::LayoutSeeds() const {
    // The copy is made under the lock, so a layout noted on another thread cannot change the list
    // halfway through; the caller then reads its copy without locking.
    std::lock_guard<std::mutex> tLock(m_tLayoutLock);
    return m_vLayoutSeeds;
}

void TestParts::NoteLayout(const SEED_STRUCT& tSeed) {
    std::lock_guard<std::mutex> tLock(m_tLayoutLock);
    m_vLayoutSeeds.push_back(tSeed);
}

// A level without an entry of its own uses tDefault. The result refers into this object, so it
// must not be kept beyond the TestParts or the map entry.
const GridLayout& TestParts::LayoutOf(int32_t eLevelId) const {
    auto it = mLayouts.find(eLevelId);
    return it == mLayouts.end() ? tDefault : it->second;
}

bool RoomRecord::operator==(const RoomRecord& t) const {
    // A room in the right place with another seed or other flags counts as different, so equal
    // records mean the same random state as well as the same layout.
    return eLevelId == t.eLevelId && std::memcmp(&tCoords, &t.tCoords, sizeof(tCoords)) == 0 &&
           dwFlags == t.dwFlags && dwSeedLow == t.dwSeedLow && dwSeedHigh == t.dwSeedHigh &&
           dwTileRandom == t.dwTileRandom;
}

bool HostRoomRecord::operator==(const HostRoomRecord& t) const {
    return std::memcmp(&tCoords, &t.tCoords, sizeof(tCoords)) == 0 && dwSeedLow == t.dwSeedLow &&
           dwFlags == t.dwFlags && nAdjRooms == t.nAdjRooms;
}

namespace {

/* FNV-1a over 32-bit words. */
struct Digest {
    uint64_t qw = 1469598103934665603ull;
    // Feeds the low byte first whatever the host's byte order: 0x01020304 goes in as 04, 03, 02,
    // 01.
    void Add(uint32_t dw) {
        for (int32_t n = 0; n < 4; ++n) {
            qw ^= (dw >> (8 * n)) & 0xFFu;
            qw *= 1099511628211ull;
        }
    }
    void Add(int32_t n) { Add(static_cast<uint32_t>(n)); }
    void Add(const DRLG_COORD_STRUCT& t) {
        Add(t.nTileX);
        Add(t.nTileY);
        Add(t.nSizeTileX);
        Add(t.nSizeTileY);
    }
};

/* A tile record by its place in the act: a room built after a neighbour
 * shares the neighbour's border records instead of making its own, so the
 * records are taken together, sorted by place, whoever made them. */
using TileKey = std::array<int32_t, 10>;

void sAddTiles(std::vector<TileKey>& v, const DRLG_ROOM_STRUCT* ptRoom, int32_t nLayer,
               const DRLG_TILE_STRUCT* ptTiles, int32_t nCount) {
    for (int32_t n = 0; n < nCount; ++n) {
        const DRLG_TILE_STRUCT& t = ptTiles[n];
        // The key starts with the position in the act, room origin plus tile offset: a tile at 3
        // in a room at 40 gives 43. Sorting therefore goes by x, then y, then layer. Tiles without
        // a handle get -1 for both indices, so the tile functions are not called on null.
        v.push_back({ptRoom->tCoords.nTileX + t.nTileX, ptRoom->tCoords.nTileY + t.nTileY, nLayer,
                     static_cast<int32_t>(t.dwFlags), t.nOrientation, static_cast<int32_t>(t.dwFadeFlags),
                     static_cast<int32_t>(t.bAlpha), t.hTile ? GarvicTileGetMainIndex(t.hTile) : -1,
                     t.hTile ? GarvicTileGetSubIndex(t.hTile) : -1, t.nScreenX - 0});
    }
}

}  // namespace

uint64_t WorldDigest(DRLG_STRUCT* ptDrlg) {
    // Keyed by id, so the order in which levels were added to the act does not affect the digest.
    std::map<int32_t, DRLG_LEVEL_STRUCT*> tLevels;
    for (DRLG_LEVEL_STRUCT* p = ptDrlg->ptLevelFirst; p; p = p->ptNext) {
        tLevels[p->eLevelId] = p;
    }
    Digest d;
    std::vector<TileKey> vTiles;
    for (const auto& [eLevelId, ptLevel] : tLevels) {
        d.Add(eLevelId);
        d.Add(ptLevel->tCoords);
        const int32_t* pnVis = DrlgGetLevelVisArray(ptDrlg, eLevelId);
        const int32_t* pnWarp = DrlgGetLevelWarpArray(ptDrlg, eLevelId);
        for (int32_t s = 0; pnVis && s < LEVEL_VIS_MAX; ++s) {
            d.Add(pnVis[s]);
            d.Add(pnWarp[s]);
        }
        if (ptLevel->eDrlgType == DRLG_TYPE_OUTDOOR && ptLevel->pTypeData) {
            const auto* ptData = static_cast<const DRLG_OUTDOOR_STRUCT*>(ptLevel->pTypeData);
            d.Add(ptData->dwFlags);
            for (const DRLG_ADJACENT_STRUCT* n = ptData->ptNeighbours; n; n = n->ptNext) {
                // In a level's neighbour list the union's room pointer actually holds a level,
                // hence the cast. The id is added instead of the pointer, because addresses differ
                // from run to run.
                d.Add(reinterpret_cast<const DRLG_LEVEL_STRUCT*>(n->uOther.ptRoom)->eLevelId);
                d.Add(n->nSide);
                d.Add(n->nValue);
            }
        }
        if (ptLevel->pnJungleDefs) {
            // One entry for each block of 32 by 32 tiles: a level of 128 by 64 tiles has 4 * 2 =
            // 8.
            const int32_t nCount = (ptLevel->tCoords.nSizeTileX / 32) * (ptLevel->tCoords.nSizeTileY / 32);
            for (int32_t n = 0; n < nCount; ++n) {
                d.Add(ptLevel->pnJungleDefs[n]);
            }
            d.Add(ptLevel->nJungleSpecials);
        }
        for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
            // Unbuilt rooms add nothing, so two digests can only be expected to match when the
            // same rooms were built in both worlds. Built rooms are taken in list order, which
            // therefore counts.
            if (!ptRoom->ptDrlgTiles) {
                continue; /* not built */
            }
            d.Add(ptRoom->tCoords);
            d.Add(ptRoom->dwFlags & ~DRLG_ROOM_FLAG_CLIENT); /* which side built it is no decision */
            d.Add(ptRoom->tSeed.dwLow);
            d.Add(ptRoom->tSeed.dwHigh);
            const DRLG_TILES_STRUCT* t = ptRoom->ptDrlgTiles;
            sAddTiles(vTiles, ptRoom, 0, t->ptWalls, t->nWalls);
            sAddTiles(vTiles, ptRoom, 1, t->ptFloors, t->nFloors);
            sAddTiles(vTiles, ptRoom, 2, t->ptShadows, t->nShadows);
            if (ptRoom->hRoom) {
                ROOM_COORDS_STRUCT c{};
                DungeonGetRoomCoords(ptRoom->hRoom, &c);
                // Takes all 16 mask bits of each position in the room, in game coordinates. Rooms
                // without a host room skip this and contribute only their layout and tiles.
                for (int32_t y = c.nGameY; y < c.nGameY + c.nSizeGameY; ++y) {
                    for (int32_t x = c.nGameX; x < c.nGameX + c.nSizeGameX; ++x) {
                        d.Add(static_cast<uint32_t>(CollisionGetMask(ptRoom->hRoom, x, y, 0xFFFF)));
                    }
                }
            }
        }
    }
    // Removes the order in which rooms were visited and tiles were made. Equal records are not
    // merged, so a tile made twice changes both the count and the digest.
    std::sort(vTiles.begin(), vTiles.end());
    d.Add(static_cast<int32_t>(vTiles.size()));
    for (const TileKey& k : vTiles) {
        for (int32_t n : k) {
            d.Add(n);
        }
    }
    return d.qw;
}

// Keeps the order of the records and takes only the low half of each seed, so a difference in the
// high half does not show here.
std::vector<uint32_t> RoomSeeds(const std::vector<RoomRecord>& vRecords) {
    std::vector<uint32_t> vSeeds;
    for (const RoomRecord& t : vRecords) {
        vSeeds.push_back(t.dwSeedLow);
    }
    return vSeeds;
}

/* ---- ActDriver -------------------------------------------------------------------- */

ActDriver::ActDriver(uint8_t bAct, uint32_t dwSeed, bool bClient, int32_t nInitLevel,
                     DUNGEON_AUTOMAP_ROOM_CALLBACK pfnAutomapRoom, DUNGEON_AUTOMAP_LEVEL_CALLBACK pfnAutomapLevel)
    : m_bClient(bClient) {
    EnsureDataTables();
    EXPECT_NE(TestParts::Current(), nullptr) << "the stand-ins must be installed first";
    // The client side is marked by a non-null pointer of value 1, which stands for no object and
    // must not be dereferenced.
    m_ptAct = DungeonAllocAct(bAct, dwSeed, bClient ? reinterpret_cast<void*>(1) : nullptr, 0x1234,
                              m_tPool.Get(), nInitLevel, pfnAutomapRoom, pfnAutomapLevel);
    // The act must be in the map before the callback is set, since sRoomCreated looks it up there.
    // Rooms made during DungeonAllocAct come before the callback and so are not in vCreated.
    sDrivers()[m_ptAct] = this;
    DungeonSetRoomCreatedCallback(m_ptAct, sRoomCreated);
}

ActDriver::~ActDriver() {
    Free();
}

// The callback is given only the room, so the driver is found through the room's act. For an
// unknown act the assertion records a failure and returns before the iterator is used.
void ActDriver::sRoomCreated(ROOM_STRUCT* hRoom) {
    auto it = sDrivers().find(hRoom->ptAct);
    ASSERT_NE(it, sDrivers().end());
    it->second->vCreated.push_back(hRoom);
}

// RoomAt, Rooms, Records and PlaceViewer come through here, so asking for a level generates it and
// its rooms exist before they are searched. Looking at a level therefore changes the act.
DRLG_LEVEL_STRUCT* ActDriver::Level(int32_t eLevelId) {
    DRLG_LEVEL_STRUCT* ptDrlgLevel = DrlgGetLevel(Drlg(), eLevelId);
    DrlgGenerateLevel(ptDrlgLevel);
    return ptDrlgLevel;
}

DRLG_ROOM_STRUCT* ActDriver::RoomAt(int32_t eLevelId, int32_t nTileX, int32_t nTileY) {
    return DrlgLevelFindRoom(Level(eLevelId), nTileX, nTileY);
}

// In list order, newest first: with the grid generator and 4 rooms, the front element is room 3
// and the back one room 0.
std::vector<DRLG_ROOM_STRUCT*> ActDriver::Rooms(int32_t eLevelId) {
    std::vector<DRLG_ROOM_STRUCT*> vRooms;
    for (DRLG_ROOM_STRUCT* ptRoom = Level(eLevelId)->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        vRooms.push_back(ptRoom);
    }
    return vRooms;
}

std::vector<RoomRecord> ActDriver::Records(int32_t eLevelId) {
    std::vector<RoomRecord> vRecords;
    for (DRLG_ROOM_STRUCT* ptRoom : Rooms(eLevelId)) {
        vRecords.push_back({eLevelId, ptRoom->tCoords, ptRoom->dwFlags, ptRoom->tSeed.dwLow,
                            ptRoom->tSeed.dwHigh, ptRoom->dwTileRandom});
    }
    return vRecords;
}

// Lists the rooms the act holds now and generates nothing, unlike Records, which generates the
// level first.
std::vector<HostRoomRecord> ActDriver::HostRecords() const {
    std::vector<HostRoomRecord> vRecords;
    for (ROOM_STRUCT* hRoom = DungeonGetActFirstRoom(m_ptAct); hRoom; hRoom = hRoom->ptRoomNext) {
        vRecords.push_back({hRoom->tCoords, hRoom->tSeed.dwLow, hRoom->dwFlags, hRoom->nAdjRooms});
    }
    return vRecords;
}

// The level is generated first so that there is a room at the given tile. The null source means
// the viewer comes from nowhere; keep the returned room, as MoveViewer and RemoveViewer need it as
// their source.
ROOM_STRUCT* ActDriver::PlaceViewer(int32_t eLevelId, int32_t nTileX, int32_t nTileY) {
    Level(eLevelId);
    ROOM_STRUCT* hRoom = DungeonInitRoomAt(m_ptAct, nTileX, nTileY);
    EXPECT_NE(hRoom, nullptr);
    DungeonMoveViewer(nullptr, hRoom);
    DungeonMovePlayerLevel(nullptr, hRoom);
    return hRoom;
}

ROOM_STRUCT* ActDriver::MoveViewer(ROOM_STRUCT* hFrom, int32_t nTileX, int32_t nTileY) {
    // A tile is 5 game units wide, so tile 12 becomes 60. The search starts from the viewer's
    // current room, so a distant tile is not found even if a room exists there.
    ROOM_STRUCT* hTo = DungeonFindRoomGame(hFrom, nTileX * 5, nTileY * 5);
    EXPECT_NE(hTo, nullptr) << "the tile lies in no room next to the viewer's";
    DungeonMovePlayerLevel(hFrom, hTo);
    DungeonMoveViewer(hFrom, hTo);
    return hTo;
}

// A null destination takes the viewer out of the act. hFrom is the room that PlaceViewer or
// MoveViewer returned last.
void ActDriver::RemoveViewer(ROOM_STRUCT* hFrom) {
    DungeonMovePlayerLevel(hFrom, nullptr);
    DungeonMoveViewer(hFrom, nullptr);
}

std::vector<ROOM_STRUCT*> ActDriver::ActiveRooms() {
    std::vector<ROOM_STRUCT*> vRooms;
    for (ROOM_STRUCT* hRoom = DungeonGetFirstActiveRoom(m_ptAct); hRoom;
         hRoom = DungeonGetNextActiveRoom(m_ptAct, hRoom)) {
        vRooms.push_back(hRoom);
    }
    return vRooms;
}

// Returns the number of active rooms after the activation update but before DungeonUpdateAct and
// the removals, so it is the number that this tick started its update with.
int32_t ActDriver::Tick() {
    DrlgActivateUpdate(Drlg());
    int32_t nWalked = static_cast<int32_t>(ActiveRooms().size());
    DungeonUpdateAct(m_ptAct);
    // Only the server side drops rooms here. A room goes when it is inactive and the library also
    // agrees that it can be untiled; otherwise it stays for a later tick.
    if (!m_bClient) {
        for (ROOM_STRUCT* hRoom = DungeonGetActFirstRoom(m_ptAct); hRoom;) {
            // The next room is read first, because hRoom must not be touched once it has been
            // removed.
            ROOM_STRUCT* hNext = hRoom->ptRoomNext;
            if (hRoom->ptDrlgRoom->bStatus == DRLG_ROOM_STATUS_INACTIVE &&
                DungeonTestRoomCanUnTile(m_ptAct, hRoom)) {
                DungeonRemoveRoom(m_ptAct, hRoom);
            }
            hRoom = hNext;
        }
    }
    return nWalked;
}

void ActDriver::Free() {
    // Lets a test free the act early to check the pool; the destructor's second call then does
    // nothing.
    if (!m_ptAct) {
        return;
    }
    // The entry goes while the pointer is still valid, so a later act allocated at the same
    // address cannot be matched to this driver.
    sDrivers().erase(m_ptAct);
    DungeonFreeAct(m_ptAct);
    m_ptAct = nullptr;
    EXPECT_EQ(m_tPool.LiveBlocks(), 0u) << "the act left blocks in its pool";
}

}  // namespace quorltest
