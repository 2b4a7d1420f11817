/*
 * An act driver for tests: plays the host around one act. It creates the
 * act (client or server) from a seed in a pool of its own, records what the
 * act's callbacks receive, moves viewers and players, ticks as a host does
 * and frees the act, checking that the pool is back to zero live blocks.
 *
 * The parts the world is built from are the library's, installed through
 * the generator's test seam (see TestParts below), except the level
 * generators the test chooses to replace by a grid of square rooms with
 * exits and a start room, whose layout each test sets (GridLayout): so that
 * a test of activation, near lists or unloading knows every room. The act
 * layout is the library's: it places the outdoor levels (and draws from the
 * act seed), so a test finds a level's rooms from the level's own origin.
 * The room tiles are the library's own: the grid rooms, which have no kind,
 * get a plain floor on every tile through them. With Generators::RealPreset
 * preset levels (the towns) are made by the library's preset generator,
 * their rooms get their units, grids and tiles from the library, and so are
 * the level links and warps, arrival included, the animated tiles, the
 * light cycle and the object table's SubClass column. With
 * Generators::Real the maze levels are the library's too, and only the
 * outdoor levels are grids.
 */
#ifndef QUORL_TESTS_SUPPORT_ACTDRIVER_H
#define QUORL_TESTS_SUPPORT_ACTDRIVER_H

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "DRLG/Drlg.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgStructs.h"
#include "DUNGEON/Dungeon.h"
#include "support/TestHost.h"

namespace quorltest {

/* The generated data set, mounted and loaded once per test program and
 * freed at its end. */
void EnsureDataTables();

/* The data set's substitution rows load their files when a level first
 * applies them and keep them until the table is freed. A test that
 * generates outdoor levels on the data set lets them go at its end through
 * this object, so that the preset cache tests later in the program count
 * its entries from empty. */
class ReleaseTileSubFiles {
public:
    ReleaseTileSubFiles() = default;
    ~ReleaseTileSubFiles();
    ReleaseTileSubFiles(const ReleaseTileSubFiles&) = delete;
    ReleaseTileSubFiles& operator=(const ReleaseTileSubFiles&) = delete;
};

/* A table of the test's own in place of the data set's, while an object
 * lives. The library holds one table of each kind: loading another over
 * the data set's would lose it (and mix the two item code trees), and
 * freeing it would leave every later test of the program without it. So
 * the data set's copy, when the program has loaded it, is freed first; the
 * test then loads its own; at the end the test's table is freed and the
 * data set's loaded again. */
enum class OwnTable {
    ItemStats, /* the item base tables: weapons, armor and misc */
    Field,     /* the direction field grid */
    TileSubs,  /* the substitution rows (lvlsub), whose files the test mounts */
};

class ScopedOwnTable {
public:
    explicit ScopedOwnTable(OwnTable eTable);
    ~ScopedOwnTable();
    ScopedOwnTable(const ScopedOwnTable&) = delete;
    ScopedOwnTable& operator=(const ScopedOwnTable&) = delete;

private:
    OwnTable m_eTable;
};

/* How the stand-in generator lays out a level: nColumns x nRows rooms of
 * nRoomSize x nRoomSize tiles, nGap tiles apart, from the level's origin,
 * made row by row from the top, left to right. The exit of link slot s
 * (a slot that names a level) is room s of that order, and also room
 * s + nColumns when bDoubleExits; room nStartRoom carries the start flag. */
struct GridLayout {
    int32_t nColumns = 4;
    int32_t nRows = 4;
    int32_t nRoomSize = 8;
    int32_t nGap = 0;
    int32_t nStartRoom = 0;
    bool bDoubleExits = false;
    /* Rooms without floors get no host room. */
    std::vector<int32_t> vBareRooms;
    /* Floors whose every sub-tile blocks walking. */
    bool bBlockedFloors = false;
};

/* The parts, installed while an object lives (the library's own table
 * comes back after it). Grid layouts are per level id; levels without one
 * get the default. */
/* Which generators the library serves itself. */
enum class Generators {
    StandIn,    /* every level type is a grid (outdoor levels keep the record the act layout fills) */
    RealPreset, /* preset levels come from the library's preset generator */
    Real,       /* maze and preset levels are the library's; outdoor levels are grids */
};

class TestParts {
public:
    explicit TestParts(Generators eGenerators = Generators::StandIn);
    ~TestParts();
    TestParts(const TestParts&) = delete;
    TestParts& operator=(const TestParts&) = delete;

    GridLayout tDefault;
    std::map<int32_t, GridLayout> mLayouts;
    /* What the stand-ins were asked to do; counted from whichever thread owns
     * the act that asked, as acts on several threads may share one table. */
    std::atomic<int32_t> nLayoutCalls{0};
    std::atomic<int32_t> nGenerateCalls{0};
    std::atomic<int32_t> nRoomUnitCalls{0};
    /* The act seed as each act layout began, in call order. */
    std::vector<SEED_STRUCT> LayoutSeeds() const;
    void NoteLayout(const SEED_STRUCT& tSeed);

    const GridLayout& LayoutOf(int32_t eLevelId) const;
    static TestParts* Current();

private:
    mutable std::mutex m_tLayoutLock;
    std::vector<SEED_STRUCT> m_vLayoutSeeds;
    DRLG_PARTS_STRUCT m_tParts{};
    const DRLG_PARTS_STRUCT* m_ptOld = nullptr;
};

/* One generator room as the tests compare it. */
struct RoomRecord {
    int32_t eLevelId;
    DRLG_COORD_STRUCT tCoords;
    uint32_t dwFlags;
    uint32_t dwSeedLow;
    uint32_t dwSeedHigh;
    uint32_t dwTileRandom;
    bool operator==(const RoomRecord& t) const;
};

/* One host room as the tests compare it. */
struct HostRoomRecord {
    ROOM_COORDS_STRUCT tCoords;
    uint32_t dwSeedLow;
    uint32_t dwFlags;
    uint32_t nAdjRooms;
    bool operator==(const HostRoomRecord& t) const;
};

class ActDriver {
public:
    /* A client act when bClient; a server act generates nInitLevel. The
     * automap callbacks go to the act as the host gives them. */
    ActDriver(uint8_t bAct, uint32_t dwSeed, bool bClient, int32_t nInitLevel = 0,
              DUNGEON_AUTOMAP_ROOM_CALLBACK pfnAutomapRoom = nullptr,
              DUNGEON_AUTOMAP_LEVEL_CALLBACK pfnAutomapLevel = nullptr);
    ~ActDriver();
    ActDriver(const ActDriver&) = delete;
    ActDriver& operator=(const ActDriver&) = delete;

    ACT_STRUCT* Act() const { return m_ptAct; }
    DRLG_STRUCT* Drlg() const { return DungeonGetActDrlg(m_ptAct); }
    HMEMPOOL Pool() const { return m_tPool.Get(); }
    bool IsClient() const { return m_bClient; }

    /* The level, made when missing, generated when it has no rooms. */
    DRLG_LEVEL_STRUCT* Level(int32_t eLevelId);
    /* The generator room of the level that holds the tile. */
    DRLG_ROOM_STRUCT* RoomAt(int32_t eLevelId, int32_t nTileX, int32_t nTileY);
    /* The level's rooms in list order. */
    std::vector<DRLG_ROOM_STRUCT*> Rooms(int32_t eLevelId);
    std::vector<RoomRecord> Records(int32_t eLevelId);
    /* The act's host rooms in list order. */
    std::vector<HostRoomRecord> HostRecords() const;

    /* A viewer placed in the room at a tile of the level: the room is built
     * at once (DungeonInitRoomAt) and the viewer enters it. */
    ROOM_STRUCT* PlaceViewer(int32_t eLevelId, int32_t nTileX, int32_t nTileY);
    /* Moves a viewer to the room that holds a tile next to its room; the
     * room it left may be gone afterwards on a client. */
    ROOM_STRUCT* MoveViewer(ROOM_STRUCT* hFrom, int32_t nTileX, int32_t nTileY);
    void RemoveViewer(ROOM_STRUCT* hFrom);

    /* One tick as a host runs it: the generator step, the walk over the
     * active rooms, the idle unload, and on a server the removal of the
     * rooms that are no longer viewed and may go. Returns the rooms walked. */
    int32_t Tick();
    /* The host rooms of the active walk, in order. */
    std::vector<ROOM_STRUCT*> ActiveRooms();

    /* Frees the act; the pool must then hold nothing. */
    void Free();

    /* What the room-created callback received, in order. */
    std::vector<ROOM_STRUCT*> vCreated;

private:
    static void sRoomCreated(ROOM_STRUCT* hRoom);

    ScopedPool m_tPool{"act"};
    ACT_STRUCT* m_ptAct = nullptr;
    bool m_bClient;
};

/* A 64-bit digest of everything an act's generator has decided: its levels
 * in id order (rectangle, vis and warp links, neighbour nodes, outdoor
 * flags, jungle ids) and every built room in list order (coordinates,
 * seeds, flags, tile records without links or pointers, graphics by main
 * and sub index, collision words). Two acts that built the same rooms from
 * one seed, in whatever order, have the same digest. */
uint64_t WorldDigest(DRLG_STRUCT* ptDrlg);

/* The seeds of generator rooms in list order: a quick fingerprint. */
std::vector<uint32_t> RoomSeeds(const std::vector<RoomRecord>& vRecords);

}  // namespace quorltest

#endif
