/*
 * Checks the field grid, a table of step codes that leads from any cell toward its centre, and the
 * field record that anchors that grid in the world. Tests build a grid in memory, hand it to
 * DataTablesLoadField as a file buffer, place the record with Anchor, and then read codes, take
 * single steps or test whole paths against collision rooms. One grid is loaded at a time and is
 * shared by all calls, so a test frees it before loading the next. The death tests cover null
 * records, malformed files and failed allocations.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "COLLISN/Collision.h"
#include "DATATBLS/FieldTbls.h"
#include "support/RoomFixture.h"
#include "support/TestHost.h"

namespace {

// The source name the fatal checks at the end expect to be reported.
constexpr const char* kSourceFile = "DATATBLS\\FieldTbls";

/* A whole-file buffer as the archive reader hands it over: allocated with
 * TovikAlloc, exactly dwSize bytes (so a read past the end shows under the
 * sanitizers). Codes beyond dwSize are cut. */
void* MakeFieldFile(uint32_t dwHeight, uint32_t dwWidth, const std::vector<uint8_t>& vCodes,
                    uint32_t dwSize) {
    // The header starts out as 0xEE, so the bytes in front of the two sizes are not zero and a
    // reader that takes a size from the wrong offset gets a wrong number.
    std::vector<uint8_t> vFile(FIELD_HEADER_SIZE, 0xEE);
    // Both sizes are stored low byte first, height at byte 2 and width at byte 6: a height of 256
    // becomes 00 01 00 00.
    for (int ii = 0; ii < 4; ++ii) {
        vFile[2 + ii] = static_cast<uint8_t>(dwHeight >> (8 * ii));
        vFile[6 + ii] = static_cast<uint8_t>(dwWidth >> (8 * ii));
    }
    vFile.insert(vFile.end(), vCodes.begin(), vCodes.end());
    vFile.resize(dwSize, 0);
    // The load under test takes this buffer over, so no caller here frees it.
    void* pBuffer = TovikAlloc(dwSize, __FILE__, __LINE__, 0);
    std::memcpy(pBuffer, vFile.data(), dwSize);
    return pBuffer;
}

/* A grid being built, width columns of height rows. */
struct Grid {
    int32_t nWidth;
    int32_t nHeight;
    std::vector<uint8_t> vCodes;

    Grid(int32_t nW, int32_t nH, uint8_t bFill = FIELD_CODE_CENTER)
        : nWidth(nW), nHeight(nH), vCodes(static_cast<size_t>(nW) * nH, bFill) {}
    // Cells lie row by row: on a grid 9 wide, column 3 of row 2 is index 21. There is no bounds
    // check, so column and row must be inside the grid.
    void Set(int32_t nColumn, int32_t nRow, uint8_t bCode) {
        vCodes[static_cast<size_t>(nRow) * nWidth + nColumn] = bCode;
    }
    // Works on a copy of the codes, so the Grid may go out of scope right after the call, as the
    // temporaries in these tests do.
    void Load() const {
        uint32_t dwSize = FIELD_HEADER_SIZE + static_cast<uint32_t>(vCodes.size());
        ASSERT_EQ(DataTablesLoadField(MakeFieldFile(nHeight, nWidth, vCodes, dwSize), dwSize), 1);
    }
};

/* The code that steps from (nColumn, nRow) straight toward (nCenterX, nCenterY). */
uint8_t TowardCode(int32_t nColumn, int32_t nRow, int32_t nCenterX, int32_t nCenterY) {
    // Indexed by the signs of the distance, shifted from -1 .. 1 to 0 .. 2. A cell up and left of
    // the centre has dx = dy = 1 and reads abCodes[2][2] = 3, the step down and right; the centre
    // itself reads 8.
    static const uint8_t abCodes[3][3] = {{7, 0, 1}, {6, 8, 2}, {5, 4, 3}}; /* [dy + 1][dx + 1] */
    int32_t nDX = (nCenterX > nColumn) - (nCenterX < nColumn);
    int32_t nDY = (nCenterY > nRow) - (nCenterY < nRow);
    return abCodes[nDY + 1][nDX + 1];
}

Grid ConvergingGrid(int32_t nWidth, int32_t nHeight) {
    Grid tGrid(nWidth, nHeight);
    for (int32_t nRow = 0; nRow < nHeight; ++nRow) {
        for (int32_t nColumn = 0; nColumn < nWidth; ++nColumn) {
            // The centre is half the size rounded down, as the load test expects of the grid: (4,
            // 4) for 9 x 9. A walk goes diagonally until it shares a row or column with the
            // centre, then straight.
            tGrid.Set(nColumn, nRow, TowardCode(nColumn, nRow, nWidth >> 1, nHeight >> 1));
        }
    }
    return tGrid;
}

/* Every test leaves no grid, no field record and no file buffer behind. */
class Field : public ::testing::Test {
protected:
    void SetUp() override { m_nPoolBlocks = TovikPoolGetLiveBlocks(nullptr); }
    // The record and the grid must go before the pool count is compared, since each holds a block.
    // Freeing the grid has to return 1 even when the test has already freed it.
    void TearDown() override {
        if (m_ptField) {
            DataTablesFieldFree(m_ptField);
        }
        EXPECT_EQ(DataTablesFreeField(), 1);
        EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), m_nPoolBlocks);
        EXPECT_EQ(TovikGetLiveFileBlocks(), 0u);
    }
    // Creates the record on first use and moves the same one afterwards, so pointers from earlier
    // calls stay valid but see the new origin. The fixture owns the record, and tests must not
    // free it.
    FIELD_STRUCT* Anchor(int32_t nX, int32_t nY) {
        if (!m_ptField) {
            m_ptField = DataTablesFieldNew();
            EXPECT_EQ(m_ptField->nX0, 0);
            EXPECT_EQ(m_ptField->nY0, 0);
        }
        DataTablesFieldSetOrigin(m_ptField, nX, nY);
        return m_ptField;
    }

    uint32_t m_nPoolBlocks = 0;
    FIELD_STRUCT* m_ptField = nullptr;
};

TEST_F(Field, LoadKeepsTheGridAndFreesTheFile) {
    struct Case {
        int32_t nHeight, nWidth, nCenterX, nCenterY;
    };
    // The centre column comes from the width and the centre row from the height: 7 high and 9 wide
    // gives (4, 3). The uneven sizes catch a load that swaps the two.
    const Case atCases[] = {{256, 256, 128, 128}, {7, 9, 4, 3}, {1, 1, 0, 0}, {2, 5, 2, 1}};
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(std::to_string(tCase.nHeight) + " x " + std::to_string(tCase.nWidth));
        Grid(tCase.nWidth, tCase.nHeight).Load();
        EXPECT_EQ(TovikGetLiveFileBlocks(), 0u);
        // One block more than at the start: the grid alone, as this test makes no field record.
        EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), m_nPoolBlocks + 1);
        EXPECT_EQ(DataTablesFieldGetWidth(), tCase.nWidth);
        EXPECT_EQ(DataTablesFieldGetHeight(), tCase.nHeight);
        int32_t nX = -1, nY = -1;
        DataTablesFieldGetCenter(&nX, &nY);
        EXPECT_EQ(nX, tCase.nCenterX);
        EXPECT_EQ(nY, tCase.nCenterY);

        EXPECT_EQ(DataTablesFreeField(), 1);
        EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), m_nPoolBlocks);
        DataTablesFieldGetCenter(&nX, &nY);
        // The OR is 0 only if each of the four values is 0, so one check covers a full reset.
        EXPECT_EQ(DataTablesFieldGetWidth() | DataTablesFieldGetHeight() | nX | nY, 0);
    }
}

TEST_F(Field, GetCodeReadsRowsOfTheFileWidthFromTheFirstCell) {
    /* 9 columns, 5 rows: a reader with any other row stride reads other codes. */
    Grid tGrid(9, 5);
    for (int32_t nRow = 0; nRow < 5; ++nRow) {
        for (int32_t nColumn = 0; nColumn < 9; ++nColumn) {
            // Each row is the one above shifted by two codes, so a wrong row or column shows. With
            // the first cell at (-3, 20), the point (0, 22) is column 3 of row 2 and reads 2 * 2 +
            // 3 = 7.
            tGrid.Set(nColumn, nRow, static_cast<uint8_t>((2 * nRow + nColumn) % 9));
        }
    }
    tGrid.Load();
    FIELD_STRUCT* ptField = Anchor(-3, 20);
    for (int32_t nRow = 0; nRow < 5; ++nRow) {
        for (int32_t nColumn = 0; nColumn < 9; ++nColumn) {
            EXPECT_EQ(DataTablesFieldGetCode(ptField, nColumn - 3, nRow + 20), (2 * nRow + nColumn) % 9)
                << nColumn << ", " << nRow;
        }
    }
    // The grid covers x from -3 to 5 and y from 20 to 24, so the first four points lie just past
    // one edge each.
    const int32_t anOutside[][2] = {{-4, 20}, {6, 20}, {-3, 19}, {-3, 25}, {INT32_MAX, INT32_MIN}};
    for (const auto& anPoint : anOutside) {
        EXPECT_EQ(DataTablesFieldGetCode(ptField, anPoint[0], anPoint[1]), FIELD_CODE_NONE);
    }
    // The distances here do not fit 32 bits: wrapped, they would be -1 and 1, close to the grid,
    // so the range check has to work on the true distance.
    ptField = Anchor(INT32_MIN, INT32_MAX);
    EXPECT_EQ(DataTablesFieldGetCode(ptField, INT32_MAX, INT32_MIN), FIELD_CODE_NONE);
}

TEST_F(Field, CodesStepClockwiseFromNorth) {
    // The offsets for each code in order, with y growing downward. The last entry, the centre
    // code, does not move.
    const int32_t anStep[NUM_FIELD_CODES][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1}, {0, 1},
                                                {-1, 1}, {-1, 0}, {-1, -1}, {0, 0}};
    /* The neighbours hold the centre code (the step arrives) or another code
     * (it goes on). */
    for (uint8_t bNeighbours : {uint8_t{FIELD_CODE_CENTER}, uint8_t{4}}) {
        for (uint8_t bCode = 0; bCode < NUM_FIELD_CODES; ++bCode) {
            SCOPED_TRACE("code " + std::to_string(bCode) + ", neighbours " + std::to_string(bNeighbours));
            Grid tGrid(3, 3, bNeighbours);
            tGrid.Set(1, 1, bCode);
            tGrid.Load();
            FIELD_STRUCT* ptField = Anchor(40, -7);
            int32_t nX = 40, nY = -7;
            // A step returns 1 only when it moved and the cell it reached is not the centre. It
            // returns 0 on arrival, and also when it starts on the centre code, where the point
            // must stay as it was.
            int32_t nExpected = (bCode == FIELD_CODE_CENTER || bNeighbours == FIELD_CODE_CENTER) ? 0 : 1;
            EXPECT_EQ(DataTablesFieldStep(ptField, &nX, &nY), nExpected);
            EXPECT_EQ(nX, 40 + anStep[bCode][0]);
            EXPECT_EQ(nY, -7 + anStep[bCode][1]);
            DataTablesFreeField();
        }
    }
}

TEST_F(Field, StepTakesTheAnchorForTheCentreAndGetCodeDoesNot) {
    Grid tGrid(256, 256, 0);
    tGrid.Set(128, 128, FIELD_CODE_CENTER);
    // Codes at the two cells beside the centre differ from the fill of 0, so reading any other
    // cell would send the step north and miss the anchor.
    tGrid.Set(127, 127, 3);
    tGrid.Set(129, 127, 5);
    tGrid.Set(0, 0, 6);
    tGrid.Load();

    FIELD_STRUCT* ptField = Anchor(1000, 1000);
    // With the anchor standing for cell (128, 128), the point (999, 999) is cell (127, 127), whose
    // code 3 leads down and right to (1000, 1000). From (1001, 999), code 5 leads down and left to
    // the same point.
    const int32_t anStarts[][2] = {{999, 999}, {1001, 999}};
    for (const auto& anStart : anStarts) {
        int32_t nX = anStart[0], nY = anStart[1];
        EXPECT_EQ(DataTablesFieldStep(ptField, &nX, &nY), 0);
        EXPECT_EQ(nX, 1000);
        EXPECT_EQ(nY, 1000);
    }

    ptField = Anchor(10, 10);
    // For GetCode the anchor is cell (0, 0), which holds 6. The centre code is therefore found 128
    // cells further on in both directions.
    EXPECT_EQ(DataTablesFieldGetCode(ptField, 10, 10), 6);
    EXPECT_EQ(DataTablesFieldGetCode(ptField, 10 + 128, 10 + 128), FIELD_CODE_CENTER);
    EXPECT_EQ(DataTablesFieldGetCode(ptField, 10 + 129, 10 + 127), 5);
}

TEST_F(Field, StepNeverLeavesTheGrid) {
    /* Every cell steps east; the centre (1, 1) is the only code 8. */
    Grid tGrid(3, 3, 2);
    tGrid.Set(1, 1, FIELD_CODE_CENTER);
    struct Case {
        const char* szWhat;
        int32_t nX0, nY0, nX, nY;
    };
    // The anchor is the middle cell (1, 1). In the second case (1, -1) is cell (2, 0), and east of
    // it is no column 3. In the third the next cell is inside the grid, but its x would be
    // INT32_MAX + 1. Each case must return 0 and leave the point unchanged, which a caller cannot
    // tell from an arrival by the result alone.
    const Case atCases[] = {
        {"start off the grid", 0, 0, 5, 0},
        {"next cell off the grid", 0, 0, 1, -1},
        {"next point past the int range", INT32_MAX, 0, INT32_MAX, -1},
        {"far point, far anchor", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
    };
    tGrid.Load();
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szWhat);
        FIELD_STRUCT* ptField = Anchor(tCase.nX0, tCase.nY0);
        int32_t nX = tCase.nX, nY = tCase.nY;
        EXPECT_EQ(DataTablesFieldStep(ptField, &nX, &nY), 0);
        EXPECT_EQ(nX, tCase.nX);
        EXPECT_EQ(nY, tCase.nY);
    }
    DataTablesFreeField();

    /* No grid loaded: nothing to step on. */
    FIELD_STRUCT* ptField = Anchor(0, 0);
    // The point is the anchor itself, which any loaded grid would cover, so only the absence of a
    // grid can give these results.
    int32_t nX = 0, nY = 0;
    EXPECT_EQ(DataTablesFieldStep(ptField, &nX, &nY), 0);
    EXPECT_EQ(DataTablesFieldGetCode(ptField, 0, 0), FIELD_CODE_NONE);
}

using Cell = std::pair<int32_t, int32_t>;

/* The walks run over real rooms: one 300 x 300 room from (-50, -50), all
 * words 0 unless a case sets one. */
const quorltest::TestRoomSpec kWideRoom = {-10, -10, 60, 60, {}, {}, {}};

class FieldPath : public Field {
protected:
    // Takes the start as a Cell so that the cases can name it in one piece.
    int32_t TestPath(FIELD_STRUCT* ptField, ROOM_STRUCT* hRoom, Cell tStart, uint16_t wMask) {
        return DataTablesFieldTestPath(ptField, hRoom, tStart.first, tStart.second, wMask);
    }
};

TEST_F(FieldPath, TestsTheStartAndEveryCellOnTheWayButNotTheArrival) {
    /* 9 x 9 converging on (4, 4), anchored at (100, 100): from (96, 103) the
     * walk goes diagonally, (97, 102), (98, 101), (99, 100), then arrives. */
    struct Case {
        const char* szWhat;
        Cell tStart;
        Cell tWordAt;
        uint16_t wWord;
        uint16_t wMask;
        int32_t nExpected;
    };
    // The start is tested even when it is the anchor, but the centre reached by a walk is not: a
    // wall at (100, 100) gives 1 when starting there and 0 when arriving. A word counts only if it
    // shares a bit with the mask, and (98, 102) lies next to the way, not on it.
    const Case atCases[] = {
        {"clear way", {96, 103}, {0, 0}, 0, COLLIDE_MASK_PLAYER, 0},
        {"start blocked", {96, 103}, {96, 103}, COLLIDE_WALK, COLLIDE_MASK_PLAYER, 1},
        {"blocked on the way", {96, 103}, {98, 101}, COLLIDE_OBJECT, COLLIDE_MASK_MONSTER, 1},
        {"last cell before the centre", {96, 103}, {99, 100}, COLLIDE_DOOR, COLLIDE_MASK_PLAYER, 1},
        {"word beside the way", {96, 103}, {98, 102}, COLLIDE_WALK, COLLIDE_MASK_PLAYER, 0},
        {"word outside the mask", {96, 103}, {98, 101}, COLLIDE_MISSILE, COLLIDE_MASK_MONSTER, 0},
        {"word at the centre", {96, 103}, {100, 100}, COLLIDE_WALK, COLLIDE_MASK_PLAYER, 0},
        {"start at the anchor", {100, 100}, {0, 0}, 0, COLLIDE_MASK_PLAYER, 0},
        {"start at the blocked anchor", {100, 100}, {100, 100}, COLLIDE_WALK, COLLIDE_MASK_PLAYER, 1},
    };
    ConvergingGrid(9, 9).Load();
    FIELD_STRUCT* ptField = Anchor(100, 100);
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szWhat);
        // New rooms for each case, so a word set by one case cannot block the next.
        quorltest::TestRooms tRooms;
        ROOM_STRUCT* hRoom = tRooms.Add(kWideRoom);
        if (tCase.wWord) {
            CollisionSetMask(hRoom, tCase.tWordAt.first, tCase.tWordAt.second, tCase.wWord);
        }
        EXPECT_EQ(TestPath(ptField, hRoom, tCase.tStart, tCase.wMask), tCase.nExpected);
    }
}

TEST_F(FieldPath, TheWayCrossesIntoAdjacentRoomsAndStopsOutsideThem) {
    ConvergingGrid(9, 9).Load();
    FIELD_STRUCT* ptField = Anchor(100, 100);
    /* From (97, 104) the way is (98, 103), (99, 102), (100, 101), then the
     * centre. The first three cells lie in the first room (cells 95 .. 99,
     * 100 .. 104), the last in the second (100 .. 104, 100 .. 104). */
    quorltest::TestRooms tRooms;
    ROOM_STRUCT* hFirst = tRooms.Add({19, 20, 1, 1, {}, {}, {}});
    // The second room names the first as its neighbour, which is what lets a walk that starts in
    // the first find the cells of the second.
    ROOM_STRUCT* hSecond = tRooms.Add({20, 20, 1, 1, {}, {}, {}}, {hFirst});
    EXPECT_EQ(TestPath(ptField, hFirst, {97, 104}, COLLIDE_MASK_PLAYER), 0);
    // (100, 101) lies only in the second room, so the result changes from 0 to 1 only if the walk
    // reads that room's words.
    CollisionSetMask(hSecond, 100, 101, COLLIDE_WALK);
    EXPECT_EQ(TestPath(ptField, hFirst, {97, 104}, COLLIDE_MASK_PLAYER), 1);
    /* Without the second room the way leaves every room: blocked. */
    quorltest::TestRooms tAlone;
    ROOM_STRUCT* hAlone = tAlone.Add({19, 20, 1, 1, {}, {}, {}});
    EXPECT_EQ(TestPath(ptField, hAlone, {97, 104}, COLLIDE_MASK_PLAYER), 1);
}

TEST_F(FieldPath, NoRoomIsAClearWay) {
    ConvergingGrid(9, 9).Load();
    quorltest::TestRooms tRooms;
    // Blocks the start cell in a real room, to show that a null room skips the lookup altogether
    // and does not fall back on another room.
    CollisionSetMask(tRooms.Add(kWideRoom), 3, 3, COLLIDE_WALK);
    EXPECT_EQ(DataTablesFieldTestPath(Anchor(4, 4), nullptr, 3, 3, COLLIDE_MASK_PLAYER), 0);
}

TEST_F(FieldPath, AWalkThatCannotArriveFails) {
    quorltest::TestRooms tRooms;
    ROOM_STRUCT* hRoom = tRooms.Add(kWideRoom);
    /* Cyclic: on a 4 x 4 grid centred on (2, 2), the cells (0, 0), (1, 0),
     * (1, 1) and (0, 1) step east, south, west and north round each other;
     * the walk ends once it has moved more often than the grid has cells. */
    Grid tCycle(4, 4);
    tCycle.Set(0, 0, 2);
    tCycle.Set(1, 0, 4);
    tCycle.Set(1, 1, 6);
    tCycle.Set(0, 1, 0);
    tCycle.Load();
    FIELD_STRUCT* ptField = Anchor(50, 50);
    // (48, 48) is cell (0, 0) with the centre at (50, 50), so the walk begins on the ring. Without
    // the limit on moves this call would not return.
    EXPECT_EQ(TestPath(ptField, hRoom, {48, 48}, COLLIDE_MASK_PLAYER), 1);
    // Only the grid is replaced. The record keeps its anchor at (50, 50) and serves the next grid
    // as well.
    DataTablesFreeField();

    /* Diverging: every cell steps east, so the walk runs off the grid. */
    Grid tEast(3, 3, 2);
    tEast.Set(1, 1, FIELD_CODE_CENTER);
    tEast.Load();
    // From (49, 49), cell (0, 0), the walk goes east along the top row to (51, 49) and stops at
    // the edge without having met the centre. That stop must count as blocked, although the step
    // itself returns 0 as on arrival.
    EXPECT_EQ(TestPath(ptField, hRoom, {49, 49}, COLLIDE_MASK_PLAYER), 1);
    /* A start off the grid is tested, then cannot move. */
    EXPECT_EQ(TestPath(ptField, hRoom, {60, 50}, COLLIDE_MASK_PLAYER), 1);
    /* Arriving from next to the centre is still a clear way. */
    EXPECT_EQ(TestPath(ptField, hRoom, {49, 50}, COLLIDE_MASK_PLAYER), 0);
}

TEST(FieldDeathTest, AMissingFieldRecordIsFatal) {
    // No grid is loaded here, so the check for the record has to come before any early return for
    // a missing grid. "new" reaches the same check through a failed allocation.
    const std::vector<std::pair<const char*, std::function<void()>>> vCalls = {
        {"new", [] {
             TovikFailAllocations(0, 1);
             DataTablesFieldNew();
         }},
        {"free", [] { DataTablesFieldFree(nullptr); }},
        {"set origin", [] { DataTablesFieldSetOrigin(nullptr, 1, 2); }},
        {"get code", [] { DataTablesFieldGetCode(nullptr, 1, 2); }},
        {"step", [] {
             int32_t nX = 0, nY = 0;
             DataTablesFieldStep(nullptr, &nX, &nY);
         }},
        {"test path", [] {
             // A real room is passed because a null one already means a clear way, and the call
             // should get as far as needing the record.
             quorltest::TestRooms tRooms;
             DataTablesFieldTestPath(nullptr, tRooms.Add(kWideRoom), 1, 1, COLLIDE_WALK);
         }},
    };
    for (const auto& tCall : vCalls) {
        SCOPED_TRACE(tCall.first);
        EXPECT_QUORL_FATAL_ASSERT(tCall.second(), "tField", kSourceFile);
    }
}

/* A malformed grid file stops the load naming the file. */
TEST(FieldDeathTest, ABadFileNamesTheFile) {
    struct Case {
        const char* szWhat;
        uint32_t dwHeight, dwWidth;
        uint32_t dwSize;
        int nBadCode; /* a code past the last at this cell, or -1 */
    };
    // 0x10000 * 0x10000 is 2^32, which wraps to 0 cells in 32 bits, and 0x8000 * 0x10000 is 2^31,
    // which turns negative when signed. Both need the product checked before it is compared with
    // the file size. The last case has the right length of 10 + 16 bytes and its bad code in cell
    // 15, so the code check must reach the final cell.
    const Case atCases[] = {
        {"shorter than the header", 1, 1, 9, -1},
        {"no rows", 0, 256, 10, -1},
        {"no columns", 256, 0, 10, -1},
        {"cells past 32 bits", 0x10000, 0x10000, 10, -1},
        {"cells past the signed range", 0x8000, 0x10000, 10, -1},
        {"one code short", 4, 4, 10 + 15, -1},
        {"header only", 256, 256, 10, -1},
        {"a code without a step", 4, 4, 26, 15},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szWhat);
        // Sixteen codes fill a 4 x 4 grid. The cases with other sizes rely on MakeFieldFile to cut
        // them to dwSize.
        std::vector<uint8_t> vCodes(16, FIELD_CODE_CENTER);
        if (tCase.nBadCode >= 0) {
            vCodes[static_cast<size_t>(tCase.nBadCode)] = NUM_FIELD_CODES;
        }
        EXPECT_QUORL_FATAL_FILE_ERROR(
            DataTablesLoadField(MakeFieldFile(tCase.dwHeight, tCase.dwWidth, vCodes, tCase.dwSize),
                                tCase.dwSize),
            "DATA\\GLOBAL\\expfield.quorl", kSourceFile);
    }

    std::vector<uint8_t> vCodes(16, FIELD_CODE_CENTER);
    /* No memory for the grid. */
    vCodes[15] = 0;
    // The file is well formed, so the load gets as far as asking for the grid. The buffer is made
    // before allocations start to fail, which leaves the load's own request as the one that fails.
    EXPECT_QUORL_FATAL_ASSERT(
        {
            void* pBuffer = MakeFieldFile(4, 4, vCodes, 26);
            TovikFailAllocations(0, 1);
            DataTablesLoadField(pBuffer, 26);
        },
        "pbField", kSourceFile);
}

}  // namespace
