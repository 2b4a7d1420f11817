/* The spawn-point ring search, with and without the direction field, and
 * the free-spot lattice search. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "COLLISN/QuadRooms.h"
#include "DATATBLS/FieldTbls.h"
#include "support/TestHost.h"

namespace {

using collisiontest::Cell;
using collisiontest::FillBlock;
using collisiontest::QuadRooms;

constexpr uint16_t kWall = COLLIDE_WALK;
constexpr uint16_t kOther = COLLIDE_MONSTER;

/* The direction field of the data set: 256 x 256, code 8 at (128, 128) and
 * everywhere else the step toward it (diagonal until in line). Loaded while
 * the object lives. */
struct LoadedField {
    LoadedField() {
        constexpr uint32_t kSide = 256;
        static const uint8_t abCodes[3][3] = {{7, 0, 1}, {6, 8, 2}, {5, 4, 3}}; /* [dy + 1][dx + 1] */
        std::vector<uint8_t> vFile(FIELD_HEADER_SIZE + kSide * kSide, 0);
        for (int ii = 0; ii < 4; ++ii) {
            vFile[2 + ii] = static_cast<uint8_t>(kSide >> (8 * ii));
            vFile[6 + ii] = static_cast<uint8_t>(kSide >> (8 * ii));
        }
        for (int32_t nRow = 0; nRow < 256; ++nRow) {
            for (int32_t nColumn = 0; nColumn < 256; ++nColumn) {
                int32_t nDX = (128 > nColumn) - (128 < nColumn);
                int32_t nDY = (128 > nRow) - (128 < nRow);
                vFile[FIELD_HEADER_SIZE + nRow * kSide + nColumn] = abCodes[nDY + 1][nDX + 1];
            }
        }
        void* pBuffer = TovikAlloc(vFile.size(), __FILE__, __LINE__, 0);
        std::memcpy(pBuffer, vFile.data(), vFile.size());
        DataTablesLoadField(pBuffer, static_cast<uint32_t>(vFile.size()));
    }
    ~LoadedField() { DataTablesFreeField(); }
};

struct SpawnCase {
    const char* szWhat;
    std::vector<Cell> vBlocked; /* besides the start (20, 20) */
    Cell tExpected;
};

TEST(CollisionSpawn, TheNearestCellOfTheFirstRingWithOneWinsInScanOrder) {
    /* Ring 1 is scanned (19,19) (21,19) (19,20) (21,20) (19,21) (21,21), then
     * (20,19) (20,21); the first at the smallest distance stays. */
    const SpawnCase atCases[] = {
        {"left before right", {}, {19, 20}},
        {"right", {{19, 20}}, {21, 20}},
        {"above, after the columns", {{19, 20}, {21, 20}}, {20, 19}},
        {"below", {{19, 20}, {21, 20}, {20, 19}}, {20, 21}},
        {"a corner of ring 1 before anything of ring 2", {{19, 20}, {21, 20}, {20, 19}, {20, 21}}, {19, 19}},
        {"ring 2",
         {{19, 19}, {20, 19}, {21, 19}, {19, 20}, {21, 20}, {19, 21}, {20, 21}, {21, 21}},
         {18, 20}},
    };
    for (const SpawnCase& tCase : atCases) {
        SCOPED_TRACE(tCase.szWhat);
        QuadRooms tQuad;
        CollisionSetMask(tQuad.hA, 20, 20, kWall);
        for (const Cell& tCell : tCase.vBlocked) {
            CollisionSetMask(tQuad.hA, tCell.first, tCell.second, kWall);
        }
        COLLISION_POINT_STRUCT tPoint = {20, 20};
        EXPECT_EQ(CollisionFindSpawnPoint(tQuad.hA, &tPoint, 1, COLLIDE_MASK_PLAYER, 0), tQuad.hA);
        EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), tCase.tExpected);
    }
}

TEST(CollisionSpawn, AFreeStartIsKeptAndTheSizeDecidesWhatIsFree) {
    QuadRooms tQuad;
    CollisionSetMask(tQuad.hA, 21, 20, kWall);
    COLLISION_POINT_STRUCT tPoint = {20, 20};
    EXPECT_EQ(CollisionFindSpawnPoint(tQuad.hA, &tPoint, 1, COLLIDE_MASK_PLAYER, 0), tQuad.hA);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(20, 20));
    /* Size 3 reads the 3 x 3 box, which holds the wall. */
    EXPECT_EQ(CollisionFindSpawnPoint(tQuad.hA, &tPoint, 3, COLLIDE_MASK_PLAYER, 0), tQuad.hA);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(19, 20));
}

TEST(CollisionSpawn, TheSpotsRoomIsReturned) {
    QuadRooms tQuad;
    CollisionSetMask(tQuad.hA, 39, 20, kWall);
    CollisionSetMask(tQuad.hA, 38, 20, kWall);
    COLLISION_POINT_STRUCT tPoint = {39, 20};
    EXPECT_EQ(CollisionFindSpawnPoint(tQuad.hA, &tPoint, 1, COLLIDE_MASK_PLAYER, 0), tQuad.hB);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(40, 20));
}

TEST(CollisionSpawn, NothingFreeGivesTheFallbackOrNone) {
    QuadRooms tQuad;
    FillBlock(tQuad, kWall);
    for (int32_t bFallback : {0, 1}) {
        SCOPED_TRACE(bFallback);
        COLLISION_POINT_STRUCT tPoint = {20, 20};
        EXPECT_EQ(CollisionFindSpawnPoint(tQuad.hA, &tPoint, 1, COLLIDE_MASK_PLAYER, bFallback),
                  bFallback ? tQuad.hA : nullptr);
        EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(20, 20));
    }
    /* A start in no room that hRoom reaches finds nothing, free cells or not. */
    QuadRooms tFree;
    COLLISION_POINT_STRUCT tPoint = {-3, -3};
    EXPECT_EQ(CollisionFindSpawnPoint(tFree.hA, &tPoint, 1, COLLIDE_MASK_PLAYER, 1), nullptr);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(-3, -3));
}

TEST(CollisionSpawn, RadiusAndStepChooseTheRings) {
    QuadRooms tQuad;
    CollisionSetBoxMask(tQuad.hA, 20, 20, 3, 3, kWall);
    COLLISION_POINT_STRUCT tPoint = {20, 20};
    EXPECT_EQ(CollisionFindSpawnPointRadius(tQuad.hA, &tPoint, 1, COLLIDE_MASK_PLAYER, 0, 2), nullptr);
    EXPECT_EQ(CollisionFindSpawnPointRadius(tQuad.hA, &tPoint, 1, COLLIDE_MASK_PLAYER, 0, 3), tQuad.hA);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(18, 20));

    /* Step 2: rings 1, 3, 5, ..., and every second row and column of each:
     * ring 2 is skipped, and ring 3's nearest scanned cell is (20, 17). */
    tPoint = {20, 20};
    EXPECT_EQ(CollisionFindSpawnPointStep(tQuad.hA, &tPoint, 1, COLLIDE_MASK_PLAYER, 2), tQuad.hA);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(20, 17));
    /* Ring 1 with step 2 leaves out (19, 20) and (21, 20). */
    QuadRooms tStart;
    CollisionSetMask(tStart.hA, 20, 20, kWall);
    tPoint = {20, 20};
    EXPECT_EQ(CollisionFindSpawnPointStep(tStart.hA, &tPoint, 1, COLLIDE_MASK_PLAYER, 2), tStart.hA);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(20, 19));
}

TEST(CollisionSpawn, EveryRowAndColumnOfARingKeepsTheStep) {
    /* Step 2 around (20, 20): ring 1 and every lattice cell of ring 3 are
     * walled; of the two free cells left, the nearer one lies between the
     * lattice cells and must not be seen. */
    struct StepCase {
        const char* szWhat;
        std::vector<Cell> vFree; /* cleared in the walled 7 x 7 square */
        Cell tExpected;
    };
    const StepCase atCases[] = {
        {"top row", {{21, 17}, {22, 17}}, {22, 17}},
        {"bottom row", {{21, 23}, {22, 23}}, {22, 23}},
        {"left column", {{17, 20}, {17, 19}}, {17, 19}},
    };
    for (const StepCase& tCase : atCases) {
        SCOPED_TRACE(tCase.szWhat);
        QuadRooms tQuad;
        CollisionSetBoxMask(tQuad.hA, 20, 20, 7, 7, kWall);
        for (const Cell& tCell : tCase.vFree) {
            CollisionClearMask(tQuad.hA, tCell.first, tCell.second, kWall);
        }
        COLLISION_POINT_STRUCT tPoint = {20, 20};
        EXPECT_EQ(CollisionFindSpawnPointStep(tQuad.hA, &tPoint, 1, COLLIDE_MASK_PLAYER, 2), tQuad.hA);
        EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), tCase.tExpected);
    }
}

TEST(CollisionSpawn, EachLookupStartsFromTheLastRoomMet) {
    /* Three rooms in a row, A - B - E, where only B knows both others. From
     * (39, 20) in A, with A and B walled, the first free cells lie in E at
     * ring 41; E is reached only because the lookup starts from B, the room
     * of the last candidate met. */
    quorltest::TestRooms tRooms;
    ROOM_STRUCT* hA = tRooms.Add({0, 0, 8, 8, {}, {}, {}});
    ROOM_STRUCT* hB = tRooms.Add({8, 0, 8, 8, {}, {}, {}}, {hA});
    ROOM_STRUCT* hE = tRooms.Add({16, 0, 8, 8, {}, {}, {}}, {hB});
    ASSERT_EQ(DungeonFindRoomGame(hA, 80, 20), nullptr);
    CollisionSetBoxMask(hA, 40, 20, 80, 40, kWall);
    ASSERT_EQ(CollisionGetMask(hB, 79, 39, kWall), kWall);

    COLLISION_POINT_STRUCT tPoint = {39, 20};
    EXPECT_EQ(CollisionFindSpawnPoint(hA, &tPoint, 1, COLLIDE_MASK_PLAYER, 0), hE);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(80, 20));
}

TEST(CollisionSpawn, AStepOfZeroOrLessSearchesNoRing) {
    for (int32_t nStep : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(nStep);
        QuadRooms tQuad;
        COLLISION_POINT_STRUCT tPoint = {20, 20};
        EXPECT_EQ(CollisionFindSpawnPointStep(tQuad.hA, &tPoint, 1, COLLIDE_MASK_PLAYER, nStep), tQuad.hA)
            << "a free start needs no ring";
        CollisionSetMask(tQuad.hA, 20, 20, kWall);
        EXPECT_EQ(CollisionFindSpawnPointStep(tQuad.hA, &tPoint, 1, COLLIDE_MASK_PLAYER, nStep), nullptr);
        EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(20, 20));
    }
}

TEST(CollisionSpawn, TheFieldSearchNeedsAClearWayBack) {
    LoadedField tField;
    uint32_t nBlocks = TovikPoolGetLiveBlocks(nullptr);
    QuadRooms tQuad;
    /* The start holds another unit; a wall stands just above it. Every way
     * back to the origin (20, 10) from the cells beside and below the start
     * runs through the wall; the two upper corners go round it. */
    CollisionSetMask(tQuad.hA, 20, 20, kOther);
    CollisionSetMask(tQuad.hA, 20, 19, kWall);
    const COLLISION_POINT_STRUCT tOrigin = {20, 10};

    COLLISION_POINT_STRUCT tPoint = {20, 20};
    EXPECT_EQ(CollisionFindSpawnPoint(tQuad.hA, &tPoint, 1, kOther, 0), tQuad.hA);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(19, 20)) << "without the field";

    tPoint = {20, 20};
    EXPECT_EQ(CollisionFindSpawnPointField(tQuad.hA, &tPoint, &tOrigin, 1, kOther, kWall, 0), tQuad.hA);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(19, 19));
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), nBlocks) << "the field record is freed";

    /* A field mask without the wall's bit sees no obstacle. */
    tPoint = {20, 20};
    EXPECT_EQ(CollisionFindSpawnPointField(tQuad.hA, &tPoint, &tOrigin, 1, kOther, kOther, 0), tQuad.hA);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(19, 20));
}

TEST(CollisionSpawn, AFieldWalkThatWouldLeaveTheGridFindsNoSpot) {
    LoadedField tField;
    QuadRooms tQuad;
    /* The origin lies 300 cells away: every walk runs off the 256 x 256
     * grid, so no cell has a known clear way, the free start included. */
    const COLLISION_POINT_STRUCT tOrigin = {320, 20};
    for (int32_t bFallback : {0, 1}) {
        SCOPED_TRACE(bFallback);
        COLLISION_POINT_STRUCT tPoint = {20, 20};
        EXPECT_EQ(CollisionFindSpawnPointField(tQuad.hA, &tPoint, &tOrigin, 1, kOther, kWall, bFallback),
                  bFallback ? tQuad.hA : nullptr);
        EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(20, 20));
    }
}

TEST(CollisionFreeSpot, TheLatticeStartsBesideThePoint) {
    QuadRooms tQuad;
    ROOM_STRUCT* hRoom = nullptr;
    /* The start itself is never a candidate: ring 1 is the one cell (-1, -1). */
    COLLISION_POINT_STRUCT tPoint = {20, 20};
    CollisionFindFreeSpot(tQuad.hA, &tPoint, -1, kWall, &hRoom);
    EXPECT_EQ(hRoom, tQuad.hA);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(19, 19));

    /* nSize 0: squares of side 2 from one cell before the candidate. The
     * wall blocks (19, 19) and (18, 18); ring 2 goes on to (20, 18). */
    CollisionSetMask(tQuad.hA, 18, 18, kWall);
    tPoint = {20, 20};
    CollisionFindFreeSpot(tQuad.hA, &tPoint, 0, kWall, &hRoom);
    EXPECT_EQ(hRoom, tQuad.hA);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(20, 18));
}

TEST(CollisionFreeSpot, ACandidateInANeighbourGivesThatRoom) {
    QuadRooms tQuad;
    CollisionSetBoxMask(tQuad.hA, 20, 20, 40, 40, kWall);
    ROOM_STRUCT* hRoom = nullptr;
    COLLISION_POINT_STRUCT tPoint = {39, 20};
    CollisionFindFreeSpot(tQuad.hA, &tPoint, -1, kWall, &hRoom);
    EXPECT_EQ(hRoom, tQuad.hB);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(40, 17));
}

TEST(CollisionFreeSpot, NothingFreeLeavesTheLastValuesWritten) {
    QuadRooms tQuad;
    FillBlock(tQuad, kWall);
    ROOM_STRUCT* hRoom = tQuad.hA;
    COLLISION_POINT_STRUCT tPoint = {40, 40};
    CollisionFindFreeSpot(tQuad.hA, &tPoint, -1, kWall, &hRoom);
    EXPECT_EQ(hRoom, nullptr);
    /* The last row entered is 40 + 47; the last x written, 40 + 47, in the
     * last row that had a room. */
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(87, 87));
}

TEST(CollisionFreeSpot, ARowsRoomIsLookedUpAtTheLastXWritten) {
    /* Two rooms stacked: A (cells 0 .. 39 square) and C below it. Only
     * (34, 40) in C is free. From (38, 38) in A, every row below A comes
     * after a row of A whose last candidate x is 40 or more, where no room
     * lies: the row is looked up there and skipped, so the cell is never
     * tried. */
    quorltest::TestRooms tRooms;
    ROOM_STRUCT* hA = tRooms.Add({0, 0, 8, 8, {}, {}, {}});
    ROOM_STRUCT* hC = tRooms.Add({0, 8, 8, 8, {}, {}, {}}, {hA});
    CollisionSetBoxMask(hA, 40, 40, 80, 80, kWall);
    CollisionClearMask(hA, 34, 40, kWall);

    ROOM_STRUCT* hRoom = hA;
    COLLISION_POINT_STRUCT tPoint = {38, 38};
    CollisionFindFreeSpot(hA, &tPoint, -1, kWall, &hRoom);
    EXPECT_EQ(hRoom, nullptr);

    /* The cell itself is findable: from just below-right of it. */
    tPoint = {35, 41};
    CollisionFindFreeSpot(hC, &tPoint, -1, kWall, &hRoom);
    EXPECT_EQ(hRoom, hC);
    EXPECT_EQ(Cell(tPoint.nX, tPoint.nY), Cell(34, 40));
}

}  // namespace
