/* Find records, culls over rooms, the default test, nearest and by-type finds. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "COLLISN/Collision.h"
#include "DATATBLS/FieldTbls.h"
#include "UNITS/UnitsFixture.h"
#include "support/ActDriver.h"

namespace {

using namespace unitstest;
using Units = std::vector<UNIT_STRUCT*>;

// Drives the unit searches over small hand-built worlds. A find record is set up by UnitFindInit,
// filled by UnitFindCullRange from the unit lists of one room or of its whole adjacency list, and
// released by UnitFindFree. The record's test function decides on each unit, and UnitFindTest
// takes that part when none is given; it is also called directly here, flag by flag. Searches of
// one room, for the nearest unit and by type follow, then the fatal checks. Expected results
// depend on list order: a unit added later to a room is met earlier.
int32_t AcceptAll(UNIT_STRUCT*, void*) { return 1; }
int32_t AcceptNearest(UNIT_STRUCT*, UNIT_STRUCT*) { return 1; }

/* Some data whose address is not code. */
int sgnNotCode = 0;

// Copies the first nCount entries, since the array may have spare room after them. Call it before
// UnitFindFree, which sets phUnitsArray to null.
Units FoundUnits(const UNIT_FIND_STRUCT& tFind) {
    return Units(tFind.phUnitsArray, tFind.phUnitsArray + tFind.nCount);
}

/* Rooms A (0..19, 0..19), B to its right, C below it; A is adjacent to
 * both, B and C only to A. One item in each. */
struct ThreeRooms {
    // Has to stay the first member: members are initialised in the order they are declared, and
    // the rooms and items below are made from this world.
    UnitWorld tWorld;
    ROOM_STRUCT* hA = tWorld.AddRoom(0, 0, 20, 20);
    // B alone is put on a start level, so that a search which skips those levels loses exactly
    // ptInB.
    ROOM_STRUCT* hB = tWorld.AddRoom(20, 0, 20, 20, kStartLevel);
    ROOM_STRUCT* hC = tWorld.AddRoom(0, 20, 20, 20);
    UNIT_STRUCT* ptInA = tWorld.AddStatic(UNIT_ITEM, 10, 10, hA);
    UNIT_STRUCT* ptInB = tWorld.AddStatic(UNIT_ITEM, 25, 5, hB);
    UNIT_STRUCT* ptInC = tWorld.AddStatic(UNIT_ITEM, 5, 25, hC);

    // A is linked to B before C, and the tests rely on its adjacency list running A, B, C. The
    // searches read the rooms' unit lists, so each item is also added to its room, besides being
    // given a position there.
    ThreeRooms() {
        tWorld.Link(hA, hB);
        tWorld.Link(hA, hC);
        UnitAddToRoom(ptInA, hA);
        UnitAddToRoom(ptInB, hB);
        UnitAddToRoom(ptInC, hC);
    }
};

TEST(UnitFindRecord, InitGivesFifteenZeroedEntriesAndFreeReturnsThem) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20);
    int nData = 0;
    UNIT_FIND_STRUCT tFind;
    // Filled with a non-zero pattern first, so that a field UnitFindInit fails to write shows up
    // below and does not pass as a lucky zero.
    std::memset(&tFind, 0xA5, sizeof(tFind));
    UnitFindInit(tWorld.Pool(), &tFind, hRoom, 3, 4, 5, AcceptAll, &nData);
    ASSERT_NE(tFind.phUnitsArray, nullptr);
    for (int ii = 0; ii < UNIT_FIND_ARRAY_SIZE; ++ii) {
        EXPECT_EQ(tFind.phUnitsArray[ii], nullptr);
    }
    EXPECT_EQ(tFind.hMemPool, tWorld.Pool());
    EXPECT_EQ(tFind.hRoom, hRoom);
    EXPECT_EQ(tFind.pfnUnitTest, &AcceptAll);
    EXPECT_EQ(tFind.pTestData, &nData);
    EXPECT_EQ(tFind.dwFlags, 0u);
    EXPECT_EQ(tFind.nCount, 0);
    EXPECT_EQ(tFind.nMaxCount, UNIT_FIND_ARRAY_SIZE);
    EXPECT_EQ(tFind.nX, 3);
    EXPECT_EQ(tFind.nY, 4);
    EXPECT_EQ(tFind.nRange, 5);
    UnitFindFree(&tFind);
    EXPECT_EQ(tFind.phUnitsArray, nullptr);
    // A second free must do no harm: the first one left phUnitsArray null, which marks the record
    // as having nothing to return.
    UnitFindFree(&tFind);
}

// The third case has its centre well inside A, but 2 - 3 = -1 crosses the left edge, and that is
// enough to search B and C too. AcceptAll looks at no position, so the units found show just which
// rooms were searched.
TEST(UnitFindCull, ARangeStrictlyInsideTheRoomSearchesOnlyThatRoom) {
    ThreeRooms t;
    struct Case {
        int32_t nX, nY, nRange;
        Units vFound;
    };
    /* Range 9 at (10, 10) ends one cell inside every edge; range 10 reaches
     * the edges, and then every room of the adjacency list is searched, in
     * its order, however far from the centre. */
    const std::vector<Case> vCases = {
        {10, 10, 9, {t.ptInA}},
        {10, 10, 10, {t.ptInA, t.ptInB, t.ptInC}},
        {2, 2, 3, {t.ptInA, t.ptInB, t.ptInC}},
    };
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(testing::Message() << tCase.nX << "," << tCase.nY << " r" << tCase.nRange);
        UNIT_FIND_STRUCT tFind;
        UnitFindInit(t.tWorld.Pool(), &tFind, t.hA, tCase.nX, tCase.nY, tCase.nRange, AcceptAll, nullptr);
        EXPECT_EQ(UnitFindCullRange(&tFind), static_cast<int32_t>(tCase.vFound.size()));
        EXPECT_EQ(FoundUnits(tFind), tCase.vFound);
        UnitFindFree(&tFind);
    }
}

TEST(UnitFindCull, TheRecordFlagSkipsRoomsOfActStartLevels) {
    ThreeRooms t;
    UNIT_FIND_STRUCT tFind;
    UnitFindInit(t.tWorld.Pool(), &tFind, t.hA, 0, 0, 5, AcceptAll, nullptr);
    // Set after UnitFindInit, which clears dwFlags. The range of 5 round (0, 0) crosses A's edge,
    // so without the flag B would be searched as well.
    tFind.dwFlags = UNIT_FIND_SKIP_START_LEVELS;
    EXPECT_EQ(UnitFindCullRange(&tFind), 2);
    EXPECT_EQ(FoundUnits(tFind), (Units{t.ptInA, t.ptInC}));
    UnitFindFree(&tFind);
}

// A null test in the record selects UnitFindTest, which is handed pTestData as its parameters. The
// centre and range are therefore given twice: those in the record choose the rooms, those in
// tParams measure each unit. Range 12 at (12, 12) reaches A's edges, so all three rooms are
// searched, and A's own item at gaps 2,2 is at distance 1.
TEST(UnitFindCull, TheDefaultTestUsesTheRecordsTestData) {
    ThreeRooms t;
    UNIT_FIND_PARAMS_STRUCT tParams{};
    tParams.dwFlags = UNIT_FIND_ITEMS;
    tParams.nX = 12;
    tParams.nY = 12;
    tParams.nRange = 12;
    UNIT_FIND_STRUCT tFind;
    UnitFindInit(t.tWorld.Pool(), &tFind, t.hA, 12, 12, 12, nullptr, &tParams);
    /* B's item: gaps 13 and 7, (26 - 7) / 2 = 9; C's: gaps 7 and 13, 9. */
    EXPECT_EQ(UnitFindCullRange(&tFind), 3);
    // The default test keeps its own count in the parameters, apart from the nCount of the record.
    EXPECT_EQ(tParams.nCount, 3);
    UnitFindFree(&tFind);
}

// Forty units outgrow the first 15 entries twice, 15 to 30 to 45, so nMaxCount ends at 45 and not
// at 40. The entries already stored must survive each growth, which the comparison with the full
// list checks.
TEST(UnitFindCull, TheArrayGrowsByFifteenAndKeepsItsSize) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    Units vUnits;
    for (int ii = 0; ii < 40; ++ii) {
        // Inserted at the front because UnitAddToRoom puts a unit at the head of the room's list,
        // so the cull meets the newest first.
        vUnits.insert(vUnits.begin(), tWorld.AddStatic(UNIT_ITEM, ii, ii % 7, hRoom));
        UnitAddToRoom(vUnits.front(), hRoom);
    }
    UNIT_FIND_STRUCT tFind;
    UnitFindInit(tWorld.Pool(), &tFind, hRoom, 20, 20, 5, AcceptAll, nullptr);
    EXPECT_EQ(UnitFindCullRange(&tFind), 40);
    EXPECT_EQ(tFind.nMaxCount, 45);
    EXPECT_EQ(FoundUnits(tFind), vUnits);
    // The second cull starts counting from zero again; adding to the first result would give 80.
    EXPECT_EQ(UnitFindCullRange(&tFind), 40);
    EXPECT_EQ(tFind.nMaxCount, 45) << "the grown array is kept between culls";
    UnitFindFree(&tFind);
}

TEST(UnitFindCull, ARecordWithoutARoomWritesTheNoteAndFindsNothing) {
    UnitWorld tWorld;
    UNIT_FIND_STRUCT tFind;
    UnitFindInit(tWorld.Pool(), &tFind, nullptr, 0, 0, 5, AcceptAll, nullptr);
    // A stale count, to show that the early return also resets nCount: a caller that reads the
    // record and not the return value must see no units.
    tFind.nCount = 7;
    quorltest::ReportCapture tCapture;
    EXPECT_EQ(UnitFindCullRange(&tFind), 0);
    EXPECT_EQ(tFind.nCount, 0);
    EXPECT_EQ(tCapture.Traces(), " ----- WKT NOTE: Would have crashed, see code at UnitFindCullRange.");
    UnitFindFree(&tFind);
}

/* ---- The default test ------------------------------------------------------------- */

int32_t sgnFindCalls = 0;
// The sense is the reverse of a UNIT_FIND_TEST: here non-zero throws the unit out and zero keeps
// it. Both callbacks add to the shared sgnFindCalls, so a test that reads it must reset it first.
int32_t RejectViaCallback(UNIT_STRUCT*, UNIT_FIND_PARAMS_STRUCT*) {
    ++sgnFindCalls;
    return 1;
}
int32_t KeepViaCallback(UNIT_STRUCT*, UNIT_FIND_PARAMS_STRUCT*) {
    ++sgnFindCalls;
    return 0;
}

// Each row changes one thing, so that the flag or mode it names decides the result. Distance does
// not: an item at (3, 4) has gaps 1,2 and distance (4 - 1) / 2 = 1, and a mover at (0, 0) has gaps
// 2,2 and also 1, both below 5. Death is read by type: mode 17 is dead for a player but passes for
// a monster, and mode 12 is dead for a monster but not for a player. With the corpses flag, living
// players are refused and dead ones taken, while items pass as before.
TEST(UnitFindTest, EachFlagThatChangesTheResult) {
    UnitWorld tWorld;
    ROOM_STRUCT* hPlain = tWorld.AddRoom(0, 0, 20, 20);
    ROOM_STRUCT* hStart = tWorld.AddRoom(20, 0, 20, 20, kStartLevel);
    /* Centre (2, 2), range 5; players and monsters without a path stand at
     * (0, 0), two cells off on each axis. */
    auto sItem = [&](uint32_t dwUnitFlags = 0, ROOM_STRUCT* hRoom = nullptr) {
        // A null room means hPlain, so the rows that do not care about start levels can leave it
        // out.
        UNIT_STRUCT* ptUnit = tWorld.AddStatic(UNIT_ITEM, 3, 4, hRoom ? hRoom : hPlain);
        ptUnit->dwFlags = dwUnitFlags;
        return ptUnit;
    };
    // The rows use mode 1 for a living unit; modes 0, 12 and 17 are the ones that test dying and
    // death.
    auto sMover = [&](uint32_t eType, int32_t eMode) { return tWorld.AddBare(eType, 0, eMode); };
    // Named as hExcluded in each case, not just in its own row, so the other players also show
    // that one unit is excluded and not the whole type.
    UNIT_STRUCT* ptExcluded = sMover(UNIT_PLAYER, 1);

    struct Case {
        const char* szWhat;
        UNIT_STRUCT* ptUnit;
        uint32_t dwFlags;
        int32_t nPasses;
    };
    const std::vector<Case> vCases = {
        {"item", sItem(), UNIT_FIND_ITEMS, 1},
        {"item not asked for", sItem(), UNIT_FIND_PLAYERS | UNIT_FIND_MONSTERS | UNIT_FIND_OBJECTS, 0},
        {"object", tWorld.AddStatic(UNIT_OBJECT, 2, 2, hPlain), UNIT_FIND_OBJECTS, 1},
        {"object not asked for", tWorld.AddStatic(UNIT_OBJECT, 2, 2, hPlain), UNIT_FIND_ITEMS, 0},
        {"room tiles never", tWorld.AddStatic(UNIT_ROOMTILE, 2, 2, hPlain), 0x1FFF, 0},
        {"missile not asked for", sMover(UNIT_MISSILE, 1), UNIT_FIND_ITEMS | UNIT_FIND_PLAYERS, 0},
        {"player", sMover(UNIT_PLAYER, 1), UNIT_FIND_PLAYERS, 1},
        {"player not asked for", sMover(UNIT_PLAYER, 1), UNIT_FIND_MONSTERS, 0},
        {"dying player", sMover(UNIT_PLAYER, 0), UNIT_FIND_PLAYERS, 0},
        {"dead player", sMover(UNIT_PLAYER, 17), UNIT_FIND_PLAYERS, 0},
        {"dead player among corpses", sMover(UNIT_PLAYER, 17), UNIT_FIND_PLAYERS | UNIT_FIND_CORPSES, 1},
        {"living player among corpses", sMover(UNIT_PLAYER, 1), UNIT_FIND_PLAYERS | UNIT_FIND_CORPSES, 0},
        {"the excluded player", ptExcluded, UNIT_FIND_PLAYERS, 0},
        {"monster", sMover(UNIT_MONSTER, 1), UNIT_FIND_MONSTERS, 1},
        {"monster not asked for", sMover(UNIT_MONSTER, 1), UNIT_FIND_PLAYERS, 0},
        {"dying monster", sMover(UNIT_MONSTER, 0), UNIT_FIND_MONSTERS, 0},
        {"dead monster", sMover(UNIT_MONSTER, 12), UNIT_FIND_MONSTERS, 0},
        {"monster in mode 17", sMover(UNIT_MONSTER, 17), UNIT_FIND_MONSTERS, 1},
        {"dead monster among corpses", sMover(UNIT_MONSTER, 12), UNIT_FIND_MONSTERS | UNIT_FIND_CORPSES, 1},
        {"player mode 12 among corpses", sMover(UNIT_PLAYER, 12), UNIT_FIND_PLAYERS | UNIT_FIND_CORPSES, 0},
        {"corpses flag leaves items alone", sItem(), UNIT_FIND_ITEMS | UNIT_FIND_CORPSES, 1},
        {"mark A missing", sItem(UNIT_FLAG_HOST_MARK_B), UNIT_FIND_ITEMS | UNIT_FIND_MARK_A, 0},
        {"mark A present", sItem(UNIT_FLAG_HOST_MARK_A), UNIT_FIND_ITEMS | UNIT_FIND_MARK_A, 1},
        {"mark B missing", sItem(UNIT_FLAG_HOST_MARK_A), UNIT_FIND_ITEMS | UNIT_FIND_MARK_B, 0},
        {"mark B present", sItem(UNIT_FLAG_HOST_MARK_B), UNIT_FIND_ITEMS | UNIT_FIND_MARK_B, 1},
        {"in a start level", sItem(0, hStart), UNIT_FIND_ITEMS | UNIT_FIND_NOT_START_LEVEL, 0},
        {"start level allowed", sItem(0, hStart), UNIT_FIND_ITEMS, 1},
        {"not in a start level", sItem(0, hPlain), UNIT_FIND_ITEMS | UNIT_FIND_NOT_START_LEVEL, 1},
    };
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(tCase.szWhat);
        // Made anew for each case: nCount builds up from call to call, and the check on it below
        // expects 0 or 1.
        UNIT_FIND_PARAMS_STRUCT tParams{};
        tParams.dwFlags = tCase.dwFlags;
        tParams.hExcluded = ptExcluded;
        tParams.nX = 2;
        tParams.nY = 2;
        tParams.nRange = 5;
        EXPECT_EQ(UnitFindTest(tCase.ptUnit, &tParams), tCase.nPasses);
        EXPECT_EQ(tParams.nCount, tCase.nPasses) << "each unit taken counts";
    }
}

// The result must be strictly below the range. Gaps 2,1 give (4 - 1) / 2 = 1, which fails at range
// 1 and passes at 2, and a unit on the centre itself fails at range 0. The (-9, 9) row shows that
// the sign of a gap is dropped: (18 - 9) / 2 = 4, below 5.
TEST(UnitFindTest, DistanceIsTwiceTheLargerGapLessTheSmallerHalved) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    struct Case {
        int32_t nDX, nDY, nRange, nPasses;
    };
    /* (4, 4) gives 2, so a diagonal at range 3 passes where (3, 0) does not;
     * (9, 9) is taken at range 5. */
    const std::vector<Case> vCases = {{4, 4, 3, 1}, {3, 0, 3, 0}, {0, 3, 4, 1}, {-9, 9, 5, 1},
                                      {2, 1, 1, 0}, {2, 1, 2, 1}, {0, 0, 0, 0}, {0, 0, 1, 1}};
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(testing::Message() << tCase.nDX << "," << tCase.nDY << " r" << tCase.nRange);
        UNIT_FIND_PARAMS_STRUCT tParams{};
        tParams.dwFlags = UNIT_FIND_ITEMS;
        tParams.nX = 20;
        tParams.nY = 20;
        tParams.nRange = tCase.nRange;
        EXPECT_EQ(UnitFindTest(tWorld.AddStatic(UNIT_ITEM, 20 + tCase.nDX, 20 + tCase.nDY, hRoom), &tParams),
                  tCase.nPasses);
    }
}

// nCount lives in the parameters and carries over between calls. It counts units taken, not
// different units, so the same item passes twice and uses up the maximum of 2. The refused third
// call leaves the count at 2.
TEST(UnitFindTest, TheMaximumCountStopsTakingUnits) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20);
    UNIT_FIND_PARAMS_STRUCT tParams{};
    tParams.dwFlags = UNIT_FIND_ITEMS | UNIT_FIND_MAX_COUNT;
    tParams.nRange = 10;
    tParams.nMax = 2;
    UNIT_STRUCT* ptItem = tWorld.AddStatic(UNIT_ITEM, 1, 1, hRoom);
    EXPECT_EQ(UnitFindTest(ptItem, &tParams), 1);
    EXPECT_EQ(UnitFindTest(ptItem, &tParams), 1);
    EXPECT_EQ(UnitFindTest(ptItem, &tParams), 0);
    EXPECT_EQ(tParams.nCount, 2);
    tParams.dwFlags &= ~UNIT_FIND_MAX_COUNT;
    EXPECT_EQ(UnitFindTest(ptItem, &tParams), 1) << "without the flag the maximum is not read";
}

TEST(UnitFindTest, TheCallbackRejectsOnNonZeroAndRunsOnlyWithItsFlagAndLast) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20);
    UNIT_STRUCT* ptItem = tWorld.AddStatic(UNIT_ITEM, 1, 1, hRoom);
    UNIT_FIND_PARAMS_STRUCT tParams{};
    tParams.nRange = 10;
    tParams.pfnFind = RejectViaCallback;
    // The counter is shared by both callbacks and outlives a test, so it is cleared before the
    // calls that are counted.
    sgnFindCalls = 0;
    tParams.dwFlags = UNIT_FIND_ITEMS;
    EXPECT_EQ(UnitFindTest(ptItem, &tParams), 1);
    // The item fails the type check here although the callback flag is set, which shows the order:
    // a callback may rely on the unit having passed the earlier tests.
    tParams.dwFlags = UNIT_FIND_OBJECTS | UNIT_FIND_CALLBACK;
    EXPECT_EQ(UnitFindTest(ptItem, &tParams), 0);
    EXPECT_EQ(sgnFindCalls, 0) << "a unit rejected earlier never reaches the callback";
    tParams.dwFlags = UNIT_FIND_ITEMS | UNIT_FIND_CALLBACK;
    EXPECT_EQ(UnitFindTest(ptItem, &tParams), 0);
    tParams.pfnFind = KeepViaCallback;
    EXPECT_EQ(UnitFindTest(ptItem, &tParams), 1);
    // Two calls in all, one rejecting and one keeping; the two checks before them made none.
    EXPECT_EQ(sgnFindCalls, 2);
}

/* A 21 x 21 field whose every cell steps straight toward its centre, laid
 * with its centre on (nX0, nY0). */
class FieldGrid {
public:
    // Builds the field file in memory, a header and then one code per cell, row by row. Only the
    // header needs clearing, since the loops write all 21 x 21 = 441 cells. The table has to be
    // loaded before DataTablesFieldNew makes a field from it, and setting the origin puts cell
    // (10, 10) on (nX0, nY0), so the grid covers 10 cells to each side of that point.
    FieldGrid(int32_t nX0, int32_t nY0) {
        constexpr int32_t kSide = 21;
        static const uint8_t abCodes[3][3] = {{7, 0, 1}, {6, 8, 2}, {5, 4, 3}};
        uint32_t dwSize = FIELD_HEADER_SIZE + kSide * kSide;
        uint8_t* pbFile = static_cast<uint8_t*>(TovikAlloc(dwSize, __FILE__, __LINE__, 0));
        std::memset(pbFile, 0, FIELD_HEADER_SIZE);
        pbFile[2] = kSide;
        pbFile[6] = kSide;
        for (int32_t nRow = 0; nRow < kSide; ++nRow) {
            for (int32_t nColumn = 0; nColumn < kSide; ++nColumn) {
                // Gives 1 left of the centre column, -1 right of it and 0 on it, which is the step
                // toward the centre; nDY does the same for rows. For column 14 of row 10 the step
                // is (-1, 0), so the code comes from abCodes[1][0]. Adding 1 turns steps of -1 to
                // 1 into indexes 0 to 2.
                int32_t nDX = (nColumn < 10) - (nColumn > 10);
                int32_t nDY = (nRow < 10) - (nRow > 10);
                pbFile[FIELD_HEADER_SIZE + nRow * kSide + nColumn] = abCodes[nDY + 1][nDX + 1];
            }
        }
        // EXPECT and not ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(DataTablesLoadField(pbFile, dwSize), 1);
        m_ptField = DataTablesFieldNew();
        DataTablesFieldSetOrigin(m_ptField, nX0, nY0);
    }
    // The field goes before the table it was made from. Members are destroyed after this body has
    // run, so m_tOwnField ends its hold only once this table has been freed.
    ~FieldGrid() {
        DataTablesFieldFree(m_ptField);
        DataTablesFreeField();
    }
    FIELD_STRUCT* Get() const { return m_ptField; }

private:
    /* The program's own field, when loaded, gives way to this one. */
    quorltest::ScopedOwnTable m_tOwnField{quorltest::OwnTable::Field};
    FIELD_STRUCT* m_ptField;
};

// The two rows next to the ends fix the limits of the walk: a blocker on (23, 20) or (21, 20)
// counts, while one on (24, 20) or (20, 20) does not. A unit is thus not hidden by what lies on
// its own cell. Only the missile bit stops the view; walk and object bits let it through.
TEST(UnitFindTest, LineOfSightAlongTheFieldSkipsTheStartAndTheCentre) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    FieldGrid tField(20, 20);
    /* From (24, 20) the walk goes (23, 20), (22, 20), (21, 20), (20, 20). */
    UNIT_STRUCT* ptItem = tWorld.AddStatic(UNIT_ITEM, 24, 20, hRoom);
    UNIT_FIND_PARAMS_STRUCT tParams{};
    tParams.dwFlags = UNIT_FIND_ITEMS | UNIT_FIND_LINE_OF_SIGHT;
    tParams.nX = 20;
    tParams.nY = 20;
    tParams.nRange = 10;
    tParams.ptField = tField.Get();

    struct Case {
        const char* szWhat;
        int32_t nX, nY;
        uint16_t wWord;
        int32_t nPasses;
    };
    const std::vector<Case> vCases = {
        {"clear", 30, 30, 0, 1},
        {"a missile blocker on the way", 22, 20, COLLIDE_MISSILE, 0},
        {"other bits on the way", 22, 20, COLLIDE_WALK | COLLIDE_OBJECT, 1},
        {"a blocker under the unit", 24, 20, COLLIDE_MISSILE, 1},
        {"a blocker on the centre", 20, 20, COLLIDE_MISSILE, 1},
        {"a blocker next to the unit", 23, 20, COLLIDE_MISSILE, 0},
        {"a blocker next to the centre", 21, 20, COLLIDE_MISSILE, 0},
    };
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(tCase.szWhat);
        CollisionSetMask(hRoom, tCase.nX, tCase.nY, tCase.wWord);
        EXPECT_EQ(UnitFindTest(ptItem, &tParams), tCase.nPasses);
        // Clears the whole word, so that a blocker from one case does not stay in the way of the
        // next.
        CollisionClearMask(hRoom, tCase.nX, tCase.nY, 0xFFFF);
    }

    /* Off the grid the walk cannot go on, and a unit in no room cannot be
     * looked at: neither is known to see the centre. */
    EXPECT_EQ(UnitFindTest(tWorld.AddStatic(UNIT_ITEM, 31, 20, hRoom), &tParams), 0);
    // This unit is 3 cells from the centre and within the range of 10, so distance is not what
    // turns it down.
    EXPECT_EQ(UnitFindTest(tWorld.AddStatic(UNIT_ITEM, 23, 20, nullptr), &tParams), 0);
}

/* ---- One room, nearest, by type --------------------------------------------------- */

int32_t AcceptEvenIds(UNIT_STRUCT* hUnit, void* pData) {
    // Counts each unit offered, taken or not. The find passes pData through untouched, so the
    // caller must give it the address of an int.
    ++*static_cast<int*>(pData);
    return hUnit->dwUnitId % 2 == 0;
}

// Ids alternate between odd and even as units are made, so 25 of the 50 pass, ten more than the
// array first holds. The test must still see all 50.
TEST(UnitFindInRoom, StoresPassingUnitsInListOrderAndGrowsPastFifteen) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 40, 40);
    Units vEven;
    for (int ii = 0; ii < 50; ++ii) {
        UNIT_STRUCT* ptUnit = tWorld.AddStatic(UNIT_ITEM, ii % 40, ii / 40, hRoom);
        UnitAddToRoom(ptUnit, hRoom);
        if (ptUnit->dwUnitId % 2 == 0) {
            vEven.insert(vEven.begin(), ptUnit);
        }
    }
    // The address of this pointer is passed, because growing the array replaces it. It therefore
    // has to be a pool block of 15 entries to begin with, and the caller must read and free
    // whatever phUnits points to after the call.
    UNIT_STRUCT** phUnits = static_cast<UNIT_STRUCT**>(
        TovikPoolAlloc(tWorld.Pool(), UNIT_FIND_ARRAY_SIZE * sizeof(UNIT_STRUCT*), __FILE__, __LINE__, 0));
    int nCalls = 0;
    EXPECT_EQ(UnitFindInRoom(hRoom, &phUnits, AcceptEvenIds, &nCalls), 25);
    EXPECT_EQ(nCalls, 50);
    EXPECT_EQ(Units(phUnits, phUnits + 25), vEven);
    TovikPoolFree(tWorld.Pool(), phUnits, __FILE__, __LINE__, 0);
}

// One call of the nearest test, kept in the order made, so a test can check which candidates were
// offered and not just which one won.
struct NearestCall {
    UNIT_STRUCT* hCandidate;
    UNIT_STRUCT* hUnit;
};
std::vector<NearestCall> sgvNearestCalls;
int32_t RecordNearest(UNIT_STRUCT* hCandidate, UNIT_STRUCT* hUnit) {
    sgvNearestCalls.push_back({hCandidate, hUnit});
    return 1;
}
// Turns down the unit the search starts from, which is otherwise a candidate like any other on the
// list.
int32_t RejectSelf(UNIT_STRUCT* hCandidate, UNIT_STRUCT* hUnit) { return hCandidate != hUnit; }

// Three units lie at distance 3 from (20, 10), so order alone decides between them. A candidate
// has to be strictly nearer than the best so far, and the distance is compared before the test
// function runs: once ptHeadA is taken, the other two are not even offered.
TEST(UnitFindNearest, TheFirstOfEquallyNearUnitsWins) {
    UnitWorld tWorld;
    ROOM_STRUCT* hA = tWorld.AddRoom(0, 0, 20, 20);
    ROOM_STRUCT* hB = tWorld.AddRoom(20, 0, 20, 20);
    tWorld.Link(hA, hB);
    UNIT_STRUCT* ptFrom = tWorld.AddStatic(UNIT_ITEM, 2, 10, hA);
    UNIT_STRUCT* ptInB = tWorld.AddStatic(UNIT_ITEM, 23, 10, hB);     /* 3 from (20, 10) */
    UNIT_STRUCT* ptEarlyA = tWorld.AddStatic(UNIT_ITEM, 17, 10, hA);  /* 3 */
    UNIT_STRUCT* ptHeadA = tWorld.AddStatic(UNIT_OBJECT, 20 - 3, 10, hA); /* 3, pushed last */
    // Pushing at the head reverses this order: the list of room A reads ptHeadA, ptEarlyA, ptFrom.
    for (UNIT_STRUCT* ptUnit : {ptFrom, ptEarlyA, ptHeadA}) {
        UnitAddToRoom(ptUnit, hA);
    }
    UnitAddToRoom(ptInB, hB);

    /* Room A comes first in the adjacency list, and its head first. */
    sgvNearestCalls.clear();
    EXPECT_EQ(UnitFindNearest(ptFrom, 20, 10, 0, RecordNearest), ptHeadA);
    ASSERT_EQ(sgvNearestCalls.size(), 1u) << "only a nearer candidate is tested";
    EXPECT_EQ(sgvNearestCalls[0].hCandidate, ptHeadA);
    EXPECT_EQ(sgvNearestCalls[0].hUnit, ptFrom);

    /* Seen from B, B comes first. */
    EXPECT_EQ(UnitFindNearest(ptInB, 20, 10, 0, AcceptNearest), ptInB);
    /* The distance must be below the range. */
    EXPECT_EQ(UnitFindNearest(ptFrom, 20, 10, 3, AcceptNearest), nullptr);
    // Distance 3 fails against range 3 and passes against 4, so the range itself is excluded.
    EXPECT_EQ(UnitFindNearest(ptFrom, 20, 10, 4, AcceptNearest), ptHeadA);
    /* The unit itself is a candidate unless the test rejects it. */
    EXPECT_EQ(UnitFindNearest(ptFrom, 2, 10, 0, AcceptNearest), ptFrom);
    // ptFrom is at distance 0 and comes last in its room's list. It is offered and rejected, and a
    // rejected candidate must not replace the best found so far.
    EXPECT_EQ(UnitFindNearest(ptFrom, 2, 10, 0, RejectSelf), ptHeadA) << "15 cells off, met before the other 15";
}

// With the point in the item's row the smaller gap is 0, so the distance equals the gap: 40000 is
// found with no range and refused with 1000. At 65534 the item still beats the starting best; at
// 65535 it merely equals it and is not taken.
TEST(UnitFindNearest, RangeZeroSearchesUpTo65536) {
    UnitWorld tWorld;
    ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 20, 20);
    UNIT_STRUCT* ptItem = tWorld.AddStatic(UNIT_ITEM, 10, 10, hRoom);
    UnitAddToRoom(ptItem, hRoom);
    /* The point distance halves 2 x larger + smaller. */
    EXPECT_EQ(UnitFindNearest(ptItem, 10 + 40000, 10, 0, AcceptNearest), ptItem);
    EXPECT_EQ(UnitFindNearest(ptItem, 10 + 40000, 10, 1000, AcceptNearest), nullptr);
    /* The best distance to beat starts at 65535. */
    EXPECT_EQ(UnitFindNearest(ptItem, 10 + 65534, 10, 0, AcceptNearest), ptItem);
    EXPECT_EQ(UnitFindNearest(ptItem, 10 + 65535, 10, 0, AcceptNearest), nullptr);
}

TEST(UnitFindByTypeAndClass, WalksTheAdjacencyListInOrder) {
    ThreeRooms t;
    UNIT_STRUCT* ptObjectB = t.tWorld.AddStatic(UNIT_OBJECT, 30, 10, t.hB, 7);
    UNIT_STRUCT* ptObjectC = t.tWorld.AddStatic(UNIT_OBJECT, 10, 30, t.hC, 7);
    // C's object is added before B's, yet the search from A returns B's: the order of rooms in the
    // adjacency list decides, not the order of adding.
    UnitAddToRoom(ptObjectC, t.hC);
    UnitAddToRoom(ptObjectB, t.hB);
    EXPECT_EQ(UnitFindByTypeAndClass(t.hA, UNIT_OBJECT, 7), ptObjectB);
    // C's list holds C and A but not B, so the object in B cannot be returned from here.
    EXPECT_EQ(UnitFindByTypeAndClass(t.hC, UNIT_OBJECT, 7), ptObjectC);
    EXPECT_EQ(UnitFindByTypeAndClass(t.hA, UNIT_ITEM, 0), t.ptInA);
    EXPECT_EQ(UnitFindByTypeAndClass(t.hB, UNIT_ITEM, 0), t.ptInB);
    // Type and class must both match: A has items and its neighbours have objects of class 7, but
    // there is no item of that class.
    EXPECT_EQ(UnitFindByTypeAndClass(t.hA, UNIT_ITEM, 7), nullptr);
    EXPECT_EQ(UnitFindByTypeAndClass(t.hB, UNIT_OBJECT, 8), nullptr);
}

// The destination comes first and the source second. B and C share the neighbour A, but that does
// not make them adjacent, and a room counts as being in its own list. A unit without a room gives
// 0 and is not fatal as destination, unlike a null source, which is.
TEST(UnitsAreInAdjacentRooms, TheDestinationsRoomMustBeInTheSourcesList) {
    ThreeRooms t;
    EXPECT_EQ(UnitsAreInAdjacentRooms(t.ptInB, t.ptInA), 1);
    EXPECT_EQ(UnitsAreInAdjacentRooms(t.ptInA, t.ptInA), 1);
    EXPECT_EQ(UnitsAreInAdjacentRooms(t.ptInB, t.ptInC), 0);
    EXPECT_EQ(UnitsAreInAdjacentRooms(t.tWorld.AddBare(UNIT_PLAYER), t.ptInA), 0);
}

// Each case supplies just enough valid input to reach the check whose text it names. The calls are
// kept in std::function because some of the lambdas capture pfnNotCode, and a plain function
// pointer cannot hold those.
TEST(UnitFindDeathTest, FatalPaths) {
    struct Case {
        const char* szWhat;
        std::function<void(UnitWorld&)> pfnCall;
        const char* szText;
    };
    // The address of a variable: not null, so a check for null alone would let it through.
    const UNIT_FIND_TEST pfnNotCode = reinterpret_cast<UNIT_FIND_TEST>(&sgnNotCode);
    const std::vector<Case> vCases = {
        {"init without a record",
         [](UnitWorld& w) { UnitFindInit(w.Pool(), nullptr, nullptr, 0, 0, 0, nullptr, nullptr); }, "ufData"},
        {"no array",
         [](UnitWorld& w) {
             UNIT_FIND_STRUCT tFind;
             // Makes the next allocation fail, so that UnitFindInit is left without its array and
             // stops there.
             TovikFailAllocations(0, 1);
             UnitFindInit(w.Pool(), &tFind, nullptr, 0, 0, 0, nullptr, nullptr);
         },
         "ufData->phUnitsArray"},
        {"cull without a record", [](UnitWorld&) { UnitFindCullRange(nullptr); }, "ufData"},
        {"a test that is not code",
         [pfnNotCode](UnitWorld& w) {
             UNIT_FIND_STRUCT tFind;
             // The record is given a room, which rules out the quiet return of 0 for a record
             // without one.
             UnitFindInit(w.Pool(), &tFind, w.AddRoom(0, 0, 5, 5), 0, 0, 0, pfnNotCode, nullptr);
             UnitFindCullRange(&tFind);
         },
         "ufData->pfnUnitTest"},
        {"default test without data", [](UnitWorld& w) { UnitFindTest(w.AddBare(UNIT_ITEM), nullptr); }, "ptData"},
        {"a find callback that is not code",
         [](UnitWorld& w) {
             UNIT_FIND_PARAMS_STRUCT tParams{};
             tParams.dwFlags = UNIT_FIND_ITEMS | UNIT_FIND_CALLBACK;
             // With range 0 the unit would be refused, as 0 is not below 0, and the callback check
             // that comes last would not be reached. pfnFind stays null from the braces, and null
             // counts as not code.
             tParams.nRange = 5;
             UnitFindTest(w.AddBare(UNIT_ITEM), &tParams);
         },
         "ptData->pfnFind"},
        {"line of sight without a field",
         [](UnitWorld& w) {
             UNIT_FIND_PARAMS_STRUCT tParams{};
             tParams.dwFlags = UNIT_FIND_ITEMS | UNIT_FIND_LINE_OF_SIGHT;
             // The range has to let the unit through here too, so that the missing field is what
             // stops the call.
             tParams.nRange = 5;
             UnitFindTest(w.AddBare(UNIT_ITEM), &tParams);
         },
         "ptData->ptField"},
        {"one room with a test that is not code",
         [pfnNotCode](UnitWorld& w) {
             // An array on the stack will do, because the room is empty: nothing is stored in it
             // and it has no need to grow.
             UNIT_STRUCT* aUnits[UNIT_FIND_ARRAY_SIZE];
             UNIT_STRUCT** phUnits = aUnits;
             UnitFindInRoom(w.AddRoom(0, 0, 5, 5), &phUnits, pfnNotCode, nullptr);
         },
         "pfnUnitTest"},
        {"nearest without a room", [](UnitWorld& w) { UnitFindNearest(w.AddBare(UNIT_ITEM), 0, 0, 0, AcceptNearest); },
         "hRoom"},
        {"nearest with a test that is not code",
         [](UnitWorld& w) {
             ROOM_STRUCT* hRoom = w.AddRoom(0, 0, 5, 5);
             UnitFindNearest(w.AddStatic(UNIT_ITEM, 1, 1, hRoom), 0, 0, 0,
                             reinterpret_cast<UNIT_NEAREST_TEST>(&sgnNotCode));
         },
         "pfnUnitTest"},
        {"by type without a room", [](UnitWorld&) { UnitFindByTypeAndClass(nullptr, UNIT_ITEM, 0); }, "hRoom"},
        {"adjacency without a source", [](UnitWorld& w) { UnitsAreInAdjacentRooms(w.AddBare(UNIT_ITEM), nullptr); },
         "hSrcUnit"},
    };
    for (const Case& tCase : vCases) {
        SCOPED_TRACE(tCase.szWhat);
        // The world is built inside the statement, so each case starts from a fresh one and leaves
        // nothing behind for the next.
        EXPECT_QUORL_FATAL_ASSERT(
            {
                UnitWorld tWorld;
                tCase.pfnCall(tWorld);
            },
            tCase.szText, kFindsSource);
    }
}

}  // namespace
