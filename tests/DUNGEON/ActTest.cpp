/* Acts and rooms, driven as a host drives them. */
#include <gtest/gtest.h>

#include <algorithm>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgPresetFile.h"
#include "support/ActDriver.h"

namespace {

using quorltest::ActDriver;
using quorltest::ReportCapture;
using quorltest::ScopedPool;
using quorltest::TestParts;

constexpr int32_t kLevel = 2; /* an outdoor level of act 0, placed by the act layout */

/* The level's first tile, where the act layout put it: the tiles below are
 * counted from it. */
struct Origin {
    // Both are in tiles; game coordinates are these times 5.
    int32_t x;
    int32_t y;
};
// Reads the position from the level, not from a room, so it also works on a client act that has no
// rooms yet.
Origin sOrigin(ActDriver& tAct) {
    const DRLG_COORD_STRUCT& tCoords = DrlgGetLevel(tAct.Drlg(), kLevel)->tCoords;
    return {tCoords.nTileX, tCoords.nTileY};
}

TEST(Act, ServerStartLevelThenFreeLeavesNothing) {
    TestParts tParts;
    // The arguments are act, seed, client flag and start level; the seed and start level are read
    // back below.
    ActDriver tServer(0, 1234, false, kLevel);
    // A server with a start level lays out the act and generates that one level while it is being
    // created, before any viewer arrives.
    EXPECT_EQ(tParts.nLayoutCalls, 1);
    EXPECT_EQ(tParts.nGenerateCalls, 1);
    EXPECT_EQ(DungeonGetActInitLevel(tServer.Act()), kLevel);
    EXPECT_EQ(DungeonGetActSeed(tServer.Act()), 1234u);
    EXPECT_NE(DungeonGetActEnv(tServer.Act()), nullptr);
    EXPECT_TRUE(tServer.vCreated.empty()) << "generation builds no host room";
    const Origin o = sOrigin(tServer);
    ROOM_STRUCT* hRoom = tServer.PlaceViewer(kLevel, o.x + 9, o.y + 9);
    ASSERT_NE(hRoom, nullptr);
    // The viewer stays in place through these ticks, so the act is freed after its rooms have been
    // updated and not straight after creation.
    for (int ii = 0; ii < 30; ++ii) {
        tServer.Tick();
    }
    /* The act goes with rooms, viewers and all; its pool is then empty. */
    tServer.Free();
}

TEST(Act, ClientActHasNoStartLevelAndClientRooms) {
    TestParts tParts;
    ActDriver tClient(0, 1234, true, kLevel);
    // The start level passed to the driver does not reach a client act, which reports 0.
    EXPECT_EQ(DungeonGetActInitLevel(tClient.Act()), 0);
    for (DRLG_LEVEL_STRUCT* ptLevel = tClient.Drlg()->ptLevelFirst; ptLevel; ptLevel = ptLevel->ptNext) {
        EXPECT_EQ(ptLevel->ptRoomFirst, nullptr) << "a client generates nothing at first: " << ptLevel->eLevelId;
    }
    const Origin o = sOrigin(tClient);
    // Placing the viewer is what brings the level's rooms into being on a client, where the loop
    // above found none.
    ROOM_STRUCT* hRoom = tClient.PlaceViewer(kLevel, o.x + 9, o.y + 9);
    // The result is the flag bit itself, not 1, and a null room gives 0.
    EXPECT_EQ(DungeonTestRoomClient(hRoom), ROOM_FLAG_CLIENT);
    EXPECT_EQ(DungeonTestRoomClient(nullptr), 0u);
    EXPECT_EQ(tClient.Act()->bRoomsChanged, 1);
}

TEST(Act, StartLevelsAndNullActs) {
    EXPECT_EQ(DungeonGetActStartLevel(0), 1);
    EXPECT_EQ(DungeonGetActStartLevel(3), 103);
    for (int32_t eLevel : {1, 40, 75, 103}) {
        EXPECT_EQ(DungeonTestActStartLevel(eLevel), 1);
    }
    // The ids next to 1 and 40 are refused, so the test is for exact ids and not for a range of
    // levels.
    for (int32_t eLevel : {0, 2, 39, 41, 109}) {
        EXPECT_EQ(DungeonTestActStartLevel(eLevel), 0);
    }
    EXPECT_EQ(DungeonGetActSeed(nullptr), 0u);
    EXPECT_EQ(DungeonGetActTombLevel(nullptr), 0);
    EXPECT_EQ(DungeonFindActRoomGame(nullptr, 0, 0), nullptr);
    // The capture starts after the null getters above, so the one warning counted below comes from
    // the callback setter. Its text is the name of the argument that was null.
    ReportCapture tCapture;
    DungeonSetRoomCreatedCallback(nullptr, nullptr);
    auto vWarnings = tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN);
    ASSERT_EQ(vWarnings.size(), 1u);
    EXPECT_EQ(vWarnings[0].sText, "ptAct");
}

/* Room creation: the list is newest first, both neighbours' arrays hold
 * both rooms, the callback sees a room with its map; removal takes the
 * room out of every array. */
TEST(Room, CreationAndRemovalKeepAdjacencySymmetric) {
    TestParts tParts;
    ActDriver tAct(0, 55, false, kLevel);
    const Origin o = sOrigin(tAct);
    // Rooms here are 8 tiles square, so the three points fall in grid cells (1, 1), (2, 1) and (3,
    // 3). The first two share an edge; the third lies two rows below both and is near neither.
    ROOM_STRUCT* hFirst = DungeonInitRoomAt(tAct.Act(), o.x + 9, o.y + 9);
    ROOM_STRUCT* hSecond = DungeonInitRoomAt(tAct.Act(), o.x + 17, o.y + 9);
    ROOM_STRUCT* hFar = DungeonInitRoomAt(tAct.Act(), o.x + 25, o.y + 25);
    ASSERT_TRUE(hFirst && hSecond && hFar);
    EXPECT_EQ(tAct.vCreated, (std::vector<ROOM_STRUCT*>{hFirst, hSecond, hFar}));
    EXPECT_EQ(DungeonGetActFirstRoom(tAct.Act()), hFar);
    EXPECT_EQ(hFar->ptRoomNext, hSecond);
    for (ROOM_STRUCT* hRoom : {hFirst, hSecond}) {
        ROOM_STRUCT** pptRooms = nullptr;
        uint32_t nRooms = 0;
        DungeonGetAdjacentRooms(hRoom, &pptRooms, &nRooms);
        // A room is an entry in its own array, so two neighbours give a count of 2 in each, and
        // the far room further down has a count of 1.
        ASSERT_EQ(nRooms, 2u);
        EXPECT_NE(std::find(pptRooms, pptRooms + nRooms, hFirst), pptRooms + nRooms);
        EXPECT_NE(std::find(pptRooms, pptRooms + nRooms, hSecond), pptRooms + nRooms);
        EXPECT_NE(hRoom->ptCol, nullptr);
        // The capacity comes from the number of near generator rooms, built or not, while
        // nAdjRooms counts the host rooms that exist so far.
        EXPECT_EQ(hRoom->nMaxAdjRooms, static_cast<uint32_t>(hRoom->ptDrlgRoom->nNearRooms));
    }
    EXPECT_EQ(hFar->nAdjRooms, 1u);
    // Game coordinates are tiles times 5. This search covers the given room and its adjacency
    // array, so it reaches the second room but not the far one, which takes the search over the
    // whole act.
    EXPECT_EQ(DungeonFindRoomGame(hFirst, (o.x + 17) * 5, (o.y + 9) * 5), hSecond);
    EXPECT_EQ(DungeonFindRoomGame(hFirst, (o.x + 25) * 5, (o.y + 25) * 5), nullptr) << "two rooms away";
    EXPECT_EQ(DungeonFindActRoomGame(tAct.Act(), (o.x + 25) * 5, (o.y + 25) * 5), hFar);
    EXPECT_EQ(DungeonFindActRoomTile(tAct.Act(), o.x + 17, o.y + 9), hSecond);
    EXPECT_EQ(DungeonFindAdjacentRoomTile(hFirst, o.x + 17, o.y + 9), hSecond);
    EXPECT_EQ(DungeonFindAdjacentRoomTile(hFirst, o.x + 25, o.y + 25), nullptr);
    // The room covers tiles 8 to 15 from the origin: the near edge belongs to it, and tile 16 is
    // already the next room's.
    EXPECT_EQ(DungeonTestRoomTile(hFirst, o.x + 8, o.y + 8), 1);
    EXPECT_EQ(DungeonTestRoomTile(hFirst, o.x + 16, o.y + 8), 0);

    // Fetched before the removal, because the host room must not be read afterwards while the
    // generator room lives on.
    DRLG_ROOM_STRUCT* ptSecond = hSecond->ptDrlgRoom;
    // Both flags are set before the removal, and the exact compare on dwHostBits below shows that
    // only DRLG_ROOM_HOSTBIT is handed over.
    DungeonSetRoomFlag2(hSecond, 1);
    hSecond->dwFlags |= ROOM_FLAG_HOST;
    DungeonRemoveRoom(tAct.Act(), hSecond);
    EXPECT_EQ(hFirst->nAdjRooms, 1u);
    EXPECT_EQ(hFirst->pptAdjRooms[0], hFirst);
    // The list ran far, second, first; the removal joins the two ends.
    EXPECT_EQ(hFar->ptRoomNext, hFirst);
    EXPECT_EQ(ptSecond->hRoom, nullptr);
    EXPECT_EQ(ptSecond->dwHostBits, DRLG_ROOM_HOSTBIT) << "the host bit goes to the generator room";
    EXPECT_FALSE(ptSecond->dwFlags & DRLG_ROOM_FLAG_TILED);
    EXPECT_TRUE(ptSecond->dwFlags & DRLG_ROOM_FLAG_HOST_UNTILED) << "untiled by the host on a server";
}

TEST(Room, ForEachAdjacentRoomStopsAtZero) {
    TestParts tParts;
    ActDriver tAct(0, 55, true);
    // This client act has no start level, so the level is generated by hand before rooms are
    // created in it.
    tAct.Level(kLevel);
    const Origin o = sOrigin(tAct);
    // Columns 1, 2 and 0 of the same row: the first room sits between the other two, so its array
    // holds three entries, itself included.
    ROOM_STRUCT* hFirst = DungeonInitRoomAt(tAct.Act(), o.x + 9, o.y + 9);
    DungeonInitRoomAt(tAct.Act(), o.x + 17, o.y + 9);
    DungeonInitRoomAt(tAct.Act(), o.x + 1, o.y + 9);
    // Must stop the test on failure, since three pointers are read straight from the array below.
    ASSERT_EQ(hFirst->nAdjRooms, 3u);
    // The visitor's state, handed through the void pointer: the rooms seen so far, and the number
    // of visits at which it asks to stop.
    struct Walk {
        std::vector<ROOM_STRUCT*> vSeen;
        size_t nStopAfter;
    };
    // Captures nothing, so that it converts to a plain function pointer; all its state comes in
    // through pArg.
    auto fnVisit = [](ROOM_STRUCT* hRoom, void* pArg) -> int32_t {
        auto* ptWalk = static_cast<Walk*>(pArg);
        ptWalk->vSeen.push_back(hRoom);
        // Returning 0 ends the walk. With nStopAfter 2 the first visit gives 1 < 2 and goes on,
        // the second gives 2 < 2, which is false, and stops. With 10 the three rooms run out
        // first.
        return ptWalk->vSeen.size() < ptWalk->nStopAfter ? 1 : 0;
    };
    Walk tAll{{}, 10};
    DungeonForEachAdjacentRoom(hFirst, fnVisit, &tAll);
    EXPECT_EQ(tAll.vSeen, std::vector<ROOM_STRUCT*>(hFirst->pptAdjRooms, hFirst->pptAdjRooms + 3));
    Walk tTwo{{}, 2};
    DungeonForEachAdjacentRoom(hFirst, fnVisit, &tTwo);
    EXPECT_EQ(tTwo.vSeen.size(), 2u);
}

TEST(Room, ClientsEventsIdleHistoryAndPlayers) {
    TestParts tParts;
    ActDriver tAct(0, 55, true);
    tAct.Level(kLevel);
    const Origin o = sOrigin(tAct);
    ROOM_STRUCT* hRoom = DungeonInitRoomAt(tAct.Act(), o.x + 9, o.y + 9);
    ASSERT_NE(hRoom, nullptr);
    EXPECT_EQ(DungeonGetRoomLevelId(hRoom), kLevel);
    // Each call on a room without clients adds one tick and returns the new count; once a client
    // is present, the call below puts the count back to 0.
    EXPECT_EQ(DungeonUpdateRoomIdle(hRoom), 1);
    EXPECT_EQ(DungeonUpdateRoomIdle(hRoom), 2);
    EXPECT_EQ(DungeonUpdateRoomIdle(hRoom), 3);
    // Made-up addresses serve as client handles: they are stored and compared by value, so nothing
    // may dereference them.
    auto* h10 = reinterpret_cast<void*>(0x10);
    auto* h20 = reinterpret_cast<void*>(0x20);
    auto* h30 = reinterpret_cast<void*>(0x30);
    DungeonAddRoomClient(hRoom, h30);
    EXPECT_EQ(hRoom->nMaxClients, 4);
    EXPECT_EQ(DungeonUpdateRoomIdle(hRoom), 0);
    EXPECT_EQ(hRoom->nIdleTicks, 0);
    DungeonAddRoomClient(hRoom, h10);
    DungeonAddRoomClient(hRoom, h20);
    // The handles went in as 30, 10, 20 and are kept in ascending order, so each insertion has to
    // find its place and shift the rest.
    EXPECT_EQ(std::vector<void*>(hRoom->phClients, hRoom->phClients + 3), (std::vector<void*>{h10, h20, h30}));
    // This is the fourth client and fills the first block of 4; the next one, 0x25, makes the
    // array grow to 8.
    DungeonAddRoomClient(hRoom, reinterpret_cast<void*>(0x5));
    DungeonAddRoomClient(hRoom, reinterpret_cast<void*>(0x25));
    EXPECT_EQ(hRoom->nMaxClients, 8) << "a fifth client grows the array by 4";
    EXPECT_EQ(hRoom->phClients[0], reinterpret_cast<void*>(0x5));
    // Removal closes the gap and keeps the order: 5, 10, 20, 25, 30 becomes 5, 20, 25, 30.
    DungeonRemoveRoomClient(hRoom, h10);
    EXPECT_EQ(std::vector<void*>(hRoom->phClients, hRoom->phClients + hRoom->nNumClients),
              (std::vector<void*>{reinterpret_cast<void*>(0x5), h20, reinterpret_cast<void*>(0x25), h30}));
    EXPECT_EQ(hRoom->nMaxClients, 8) << "never shrunk";

    DungeonAddRoomEvent(hRoom, 1, 2);
    DungeonAddRoomEvent(hRoom, 3, 4);
    // A null room is ignored; the list checked below holds the other two events.
    DungeonAddRoomEvent(nullptr, 5, 6);
    EXPECT_EQ(tAct.Act()->bEventsChanged, 1);
    ROOM_EVENT_STRUCT* ptEvent = DungeonGetRoomEvents(hRoom);
    ASSERT_NE(ptEvent, nullptr);
    // New events go in at the head, so the pair (3, 4) comes before (1, 2).
    EXPECT_EQ(ptEvent->dwValueA, 3u);
    EXPECT_EQ(ptEvent->ptNext->dwValueB, 2u);
    DungeonFreeRoomEvents(hRoom);
    EXPECT_EQ(DungeonGetRoomEvents(hRoom), nullptr);
    DungeonAddRoomEvent(hRoom, 7, 8); /* freed with the room */

    // Five values go through a ring of four slots: 1 to 4 fill slots 0 to 3, then 5 overwrites
    // slot 0. The index names the next slot to write, hence 1.
    for (uint32_t ii = 1; ii <= 5; ++ii) {
        DungeonPushRoomHistory(hRoom, ii);
    }
    EXPECT_EQ(hRoom->dwHistory[0], 5u);
    EXPECT_EQ(hRoom->dwHistory[3], 4u);
    EXPECT_EQ(hRoom->bHistoryIndex, 1);

    DungeonIncRoomPlayerCount(hRoom);
    // The null calls must leave the room's own count alone, which is why they are mixed in between
    // the real ones.
    DungeonIncRoomPlayerCount(nullptr);
    EXPECT_EQ(DungeonGetRoomPlayerCount(hRoom), 1);
    DungeonDecRoomPlayerCount(hRoom);
    DungeonDecRoomPlayerCount(nullptr);
    EXPECT_EQ(DungeonGetRoomPlayerCount(hRoom), 0);
    EXPECT_EQ(DungeonGetRoomPlayerCount(nullptr), 0);

    EXPECT_EQ(DungeonTestRoomFlag2(hRoom), 0u);
    DungeonSetRoomFlag2(hRoom, 1);
    EXPECT_EQ(DungeonTestRoomFlag2(hRoom), ROOM_FLAG_HOST2) << "the bit itself, not 1";
    DungeonSetRoomFlag2(hRoom, 0);
    EXPECT_EQ(DungeonTestRoomFlag2(hRoom), 0u);

    // The result is the address of the list head, not the first unit, so a caller can link into an
    // empty list.
    UNIT_STRUCT** pptChanged = DungeonGetRoomChangedList(hRoom, 1);
    EXPECT_EQ(pptChanged, &hRoom->ptChangedFirst);
    EXPECT_EQ(tAct.Act()->bUnitsChanged, 1);
    EXPECT_EQ(DungeonGetRoomUnitList(hRoom), &hRoom->ptUnitFirst);
    EXPECT_EQ(DungeonSortRoomUnits(hRoom), nullptr);
}

TEST(Room, CoordinateTestsAndRectangles) {
    // The fields are x, y, width and height in game units, then the same four in tiles. Only the
    // tile half is filled in here.
    ROOM_COORDS_STRUCT tA{0, 0, 0, 0, 0, 0, 2, 2};
    ROOM_COORDS_STRUCT tB{0, 0, 0, 0, 2, 2, 2, 2};
    ROOM_COORDS_STRUCT tC{0, 0, 0, 0, 3, 0, 1, 1};
    // The edges are compared inclusively: A ends at tile 2 where B starts at 2, so they meet. C
    // starts at 3, past the end of A, and does not.
    EXPECT_EQ(DungeonTestCoordsOverlap(&tA, &tB), 1) << "touching at a corner counts";
    EXPECT_EQ(DungeonTestCoordsOverlap(&tA, &tC), 0);
    struct Case {
        int32_t nWidth, nHeight, nExpected;
    };
    // A negative side gives 0 whatever the other one is. A zero width gives 1 for any height tried
    // here, a zero height with a positive width gives 3, and two positive sides give 4.
    for (const Case& t : {Case{-1, 2, 0}, Case{2, -1, 0}, Case{0, 5, 1}, Case{0, 0, 1}, Case{3, 0, 3},
                          Case{3, 2, 4}}) {
        ROOM_COORDS_STRUCT tCoords{0, 0, 0, 0, 0, 0, t.nWidth, t.nHeight};
        EXPECT_EQ(DungeonClassifyCoords(&tCoords, nullptr), t.nExpected) << t.nWidth << " x " << t.nHeight;
    }
    ROOM_COORDS_STRUCT tGame{10, 20, 5, 5, 2, 4, 1, 1};
    // The room spans x 10 to 14 and y 20 to 24, so (14, 24) is its last point and x 15 is outside.
    EXPECT_EQ(DungeonTestCoordsGame(&tGame, 14, 24), 1);
    EXPECT_EQ(DungeonTestCoordsGame(&tGame, 15, 24), 0);

    TestParts tParts;
    ActDriver tAct(0, 55, true);
    tAct.Level(kLevel);
    const Origin o = sOrigin(tAct);
    ROOM_STRUCT* hRoom = DungeonInitRoomAt(tAct.Act(), o.x + 9, o.y + 17);
    DUNGEON_RECT_STRUCT tRect;
    DungeonGetRoomGameRect(hRoom, &tRect);
    // Tile (9, 17) from the origin falls in the room covering tiles 8 to 15 by 16 to 23. Right and
    // bottom are the edges where the next room begins, 16 and 24, times 5.
    EXPECT_EQ(tRect.left, (o.x + 8) * 5);
    EXPECT_EQ(tRect.top, (o.y + 16) * 5);
    EXPECT_EQ(tRect.right, (o.x + 16) * 5);
    EXPECT_EQ(tRect.bottom, (o.y + 24) * 5);
    DungeonGetRoomScreenRect(hRoom, &tRect);
    int32_t nX, nY;
    // On screen the room is a diamond, so each side of the rectangle comes from a different tile
    // corner: top from the upper left, left from the lower left, right from the upper right and
    // bottom from the lower right.
    DungeonConvertTileToScreenOfs(o.x + 8, o.y + 16, &nX, &nY);
    EXPECT_EQ(tRect.top, nY);
    DungeonConvertTileToScreenOfs(o.x + 8, o.y + 24, &nX, &nY);
    EXPECT_EQ(tRect.left, nX);
    DungeonConvertTileToScreenOfs(o.x + 16, o.y + 16, &nX, &nY);
    EXPECT_EQ(tRect.right, nX);
    DungeonConvertTileToScreenOfs(o.x + 16, o.y + 24, &nX, &nY);
    EXPECT_EQ(tRect.bottom, nY);
}

TEST(Room, ForwardersToTheGeneratorRoom) {
    TestParts tParts;
    ActDriver tAct(0, 55, false, kLevel);
    const Origin o = sOrigin(tAct);
    ROOM_STRUCT* hRoom = DungeonInitRoomAt(tAct.Act(), o.x + 1, o.y + 1); /* grid room 0: start and exit */
    ASSERT_NE(hRoom, nullptr);
    const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(kLevel);
    EXPECT_EQ(DungeonGetDrlgRoom(hRoom), hRoom->ptDrlgRoom);
    EXPECT_EQ(DungeonGetRoomLevelId(hRoom), kLevel);
    EXPECT_EQ(DungeonGetRoomLevelId(nullptr), 0);
    EXPECT_EQ(DungeonGetRoomVisLevel(hRoom, 0), ptDef->nVis[0]);
    EXPECT_EQ(DungeonGetRoomVisLevel(hRoom, 8), 0) << "a slot past the eight";
    EXPECT_EQ(DungeonGetRoomVisLevel(nullptr, 0), 0);
    EXPECT_EQ(DungeonGetRoomWarpLevel(hRoom), kLevel);
    EXPECT_EQ(DungeonGetRoomWarpLevel(nullptr), 0);
    EXPECT_EQ(DungeonTestRoomStartFlags(hRoom), 1);
    // A room without a preset file gives the text "None"; a null pointer comes back only for the
    // null room in the next check.
    EXPECT_STREQ(DungeonGetRoomPresetFile(hRoom), "None");
    EXPECT_EQ(DungeonGetRoomPresetFile(nullptr), nullptr);
    EXPECT_EQ(DungeonTestRoomActStartLevel(hRoom), 0);
    EXPECT_EQ(DungeonTestRoomActStartLevel(nullptr), 0);
    EXPECT_EQ(DungeonTestRoomLevelStub(hRoom), 0);
    EXPECT_EQ(DungeonTestRoomOutdoor(hRoom), 0u) << "a room of no kind";
    EXPECT_EQ(DungeonTestRoomOutdoorFlag(hRoom), 0);
    uint8_t bIntensity, bRed, bGreen, bBlue;
    DungeonGetRoomLevelLight(hRoom, &bIntensity, &bRed, &bGreen, &bBlue);
    EXPECT_EQ(bIntensity, ptDef->bIntensity);
    EXPECT_EQ(bBlue, ptDef->bBlue);
    int32_t* pnX = nullptr;
    int32_t* pnY = nullptr;
    EXPECT_EQ(DungeonGetLevelExitCentres(hRoom, &pnX, &pnY), 1);
    // The exit's centre is the middle of its 8 by 8 room, tile (4, 4) from the origin, returned in
    // game coordinates.
    EXPECT_EQ(pnX[0], (o.x + 4) * 5);
    EXPECT_EQ(pnY[0], (o.y + 4) * 5);
    // Both outputs start with values other than the expected ones, so the call has to write them
    // even when the room has no special tiles.
    void* pPositions = reinterpret_cast<void*>(1);
    int32_t nCount = 5;
    DungeonGetRoomSpecialTiles(hRoom, &pPositions, &nCount);
    EXPECT_EQ(pPositions, nullptr);
    EXPECT_EQ(nCount, 0);
    DungeonGetRoomSpecialTiles(nullptr, &pPositions, &nCount);
    EXPECT_EQ(nCount, 0);
    // There is no result to compare: the check is that a null room returns normally.
    DungeonAnimateRoomTiles(nullptr);

    /* Preset units: the host takes a server room's list once. */
    DRLG_PRESET_UNIT_STRUCT* ptUnit =
        DrlgRoomAddPresetUnit(hRoom->ptDrlgRoom, tAct.Pool(), 5, 3, 0, 10, 15);
    EXPECT_EQ(ptUnit->nClassId, 3);
    EXPECT_EQ(DungeonTakeRoomPresetUnits(hRoom), ptUnit);
    // The first call detached the list from the room, so a second one finds nothing.
    EXPECT_EQ(DungeonTakeRoomPresetUnits(hRoom), nullptr);

    /* Adjacency entries that all carry the host bit. */
    EXPECT_EQ(DungeonTestAdjacentRoomsFlag(hRoom), 0) << "not every near room is built";
}

TEST(Room, PortalLevels) {
    quorltest::EnsureDataTables();
    int32_t nMax = 0;
    const int32_t* pnPortals = DataTablesGetPortalLevels(&nMax);
    // Must hold before going on, since entries 0 and 1 of the table are read below.
    ASSERT_EQ(nMax, 2) << "the data set's portal levels";
    ScopedPool tPool;
    // Starting values that are neither null nor 0 show that an empty mask clears both outputs.
    int32_t* pnLevels = reinterpret_cast<int32_t*>(1);
    int32_t nCount = 7;
    DungeonGetPortalLevels(tPool.Get(), 0, &pnLevels, &nCount);
    EXPECT_EQ(pnLevels, nullptr);
    EXPECT_EQ(nCount, 0);
    // Bits 1, 2 and 31 are set, but with two portal levels only bits 0 and 1 have a meaning, so
    // bit 1 alone yields a level.
    DungeonGetPortalLevels(tPool.Get(), 0x80000006u, &pnLevels, &nCount);
    ASSERT_EQ(nCount, 1) << "bits at or past the list's length name nothing";
    EXPECT_EQ(pnLevels[0], pnPortals[1]);
    // The list is allocated from the pool passed in and belongs to the caller, who frees it before
    // asking for the next one.
    TovikPoolFree(tPool.Get(), pnLevels, __FILE__, __LINE__, 0);
    DungeonGetPortalLevels(tPool.Get(), 0x3u, &pnLevels, &nCount);
    ASSERT_EQ(nCount, 2);
    // Levels come out in table order, lowest bit first.
    EXPECT_EQ(pnLevels[0], pnPortals[0]);
    EXPECT_EQ(pnLevels[1], pnPortals[1]);
    TovikPoolFree(tPool.Get(), pnLevels, __FILE__, __LINE__, 0);
    // The reverse lookup: entry 1 of the table gives 1 << 1 = 2, and a level that is not in the
    // table gives 0.
    EXPECT_EQ(DungeonGetPortalLevelBit(pnPortals[1]), 2u);
    EXPECT_EQ(DungeonGetPortalLevelBit(0), 0u);
}

TEST(Act, SpawnAtTheActStart) {
    TestParts tParts;
    ActDriver tAct(0, 55, false, kLevel);
    int32_t nX = -1, nY = -1;
    ROOM_STRUCT* hRoom = DungeonSpawnActStart(tAct.Act(), kLevel, 0, &nX, &nY, 1);
    ASSERT_NE(hRoom, nullptr);
    /* The arrival tile is the start room's centre, (4, 4) from the level's
     * origin: x 5, + 3. */
    const Origin o = sOrigin(tAct);
    // With an origin at tile 100, for example, the arrival tile is 104 and the game coordinate 104
    // * 5 + 3 = 523.
    EXPECT_EQ(nX, (o.x + 4) * 5 + 3);
    EXPECT_EQ(nY, (o.y + 4) * 5 + 3);
    EXPECT_EQ(hRoom->tCoords.nTileX, o.x);
    int32_t nTileX = 0, nTileY = 0;
    // Finds the same room as the spawn did, but reports the arrival point in tiles, without the
    // scaling and the + 3.
    EXPECT_EQ(DungeonFindArrivalRoom(tAct.Act(), kLevel, 0, &nTileX, &nTileY), hRoom);
    EXPECT_EQ(nTileX, o.x + 4);
    EXPECT_EQ(nTileY, o.y + 4);
}

/* The act frees its generator first; no host room keeps pointers into it. */
TEST(Act, FreeingTheGeneratorFirstClearsTheHostRoomsLinks) {
    TestParts tParts;
    ActDriver tAct(0, 55, true);
    const Origin o = sOrigin(tAct);
    tAct.PlaceViewer(kLevel, o.x + 9, o.y + 9);
    // Gathered while the generator is still there, so that the same host rooms can be looked at
    // once it is gone.
    std::vector<ROOM_STRUCT*> vRooms;
    for (ROOM_STRUCT* hRoom = DungeonGetActFirstRoom(tAct.Act()); hRoom; hRoom = hRoom->ptRoomNext) {
        vRooms.push_back(hRoom);
    }
    ASSERT_FALSE(vRooms.empty());
    DrlgFree(tAct.Drlg());
    // Cleared by hand, since the act's own free at the end must not meet a generator that is
    // already freed.
    tAct.Act()->ptDrlg = nullptr;
    for (ROOM_STRUCT* hRoom : vRooms) {
        EXPECT_EQ(hRoom->ptDrlgRoom, nullptr);
        EXPECT_EQ(hRoom->ptTiles, nullptr);
    }
    tAct.Free();
}

}  // namespace

namespace {

/* The preset rooms behind the dungeon's forwarder: in the town, standing in
 * a pop area fades that area in (its tick set), and standing in none fades
 * it out again. */
TEST(Room, FadingTheTownsPopAreasThroughTheLibrarysPresetRooms) {
    TestParts tParts(quorltest::Generators::RealPreset);
    ActDriver tAct(0, 55, true);
    DRLG_LEVEL_STRUCT* ptTown = tAct.Level(1);
    DRLG_PRESET_REGION_STRUCT* ptRegion = nullptr;
    for (DRLG_ROOM_STRUCT* p = ptTown->ptRoomFirst; p && !ptRegion; p = p->ptNext) {
        // The kind is tested before ptPreset is read, as that member has a meaning for preset
        // rooms only. More than one pop area is asked for so that the loop over the others has
        // something to compare.
        if (p->eKind == DRLG_ROOM_KIND_PRESET && p->uKindData.ptPreset->ptRegion &&
            p->uKindData.ptPreset->ptRegion->nPops > 1) {
            ptRegion = p->uKindData.ptPreset->ptRegion;
        }
    }
    ASSERT_NE(ptRegion, nullptr) << "the data set's town has pop areas";
    const DRLG_COORD_STRUCT tArea = ptRegion->ptPopRects[0];
    ROOM_STRUCT* hRoom = tAct.PlaceViewer(1, tArea.nTileX, tArea.nTileY);
    ASSERT_NE(hRoom, nullptr);
    // All areas must start unfaded, or a tick found below could not be put down to the fade call.
    for (int32_t ii = 0; ii < ptRegion->nPops; ++ii) {
        ASSERT_EQ(ptRegion->pdwPopFadeTicks[ii], 0u) << ii;
    }
    // One game unit inside the corner tile of area 0, since a tile is 5 units wide.
    DungeonFadeRoomTiles(hRoom, 5 * tArea.nTileX + 1, 5 * tArea.nTileY + 1, 0);
    EXPECT_NE(ptRegion->pdwPopFadeTicks[0], 0u);
    // Areas with the same pop id fade as one and share a single tick; those with another id stay
    // at 0.
    for (int32_t ii = 1; ii < ptRegion->nPops; ++ii) {
        EXPECT_EQ(ptRegion->pdwPopFadeTicks[ii], ptRegion->pnPopIds[ii] == ptRegion->pnPopIds[0]
                                                     ? ptRegion->pdwPopFadeTicks[0]
                                                     : 0u)
            << ii;
    }
    // Eight tiles up and to the left of the corner is outside area 0, so its tick is cleared
    // again.
    DungeonFadeRoomTiles(hRoom, 5 * (tArea.nTileX - 8), 5 * (tArea.nTileY - 8), 0);
    EXPECT_EQ(ptRegion->pdwPopFadeTicks[0], 0u);
}

}  // namespace
