/* Placing items: first fit and its scan orders, the footprint, placement
 * and swap tests, the item at a cell, removal, free cells, the exchange
 * test, the body-location rules and the belt. */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "INVENTORY/Inventory.h"
#include "InventoryFixture.h"
#include "Stats/Stats.h"

namespace invtest {
namespace {

// Expected assertion text for a cell outside the grid. The stopping tests compare it with what the
// inventory source reports, so a change of wording there has to be made here too.
constexpr const char* kOutside = "Outside inventories bounds. Please tell Bram Oskett!\n";
// Expected text when the grid number is 255 or 0x1FF. A merely absent grid such as 5 or 7 gives 0
// without this message.
constexpr const char* kShouldNot = "This should not happen. Please tell Bram Oskett!\n";

using InventoryPlaceTest = InventoryTest;
using InventoryPlaceDeathTest = InventoryTest;

// The defaulted comparison lets EXPECT_EQ compare whole vectors of positions, so a failure covers
// the complete order of placements and not just one cell.
struct POS {
    int32_t nX, nY;
    bool operator==(const POS&) const = default;
};

/* Where first fit puts each item in turn (and places it); {-1, -1} for none. */
std::vector<POS> sFill(INVENTORY_STRUCT* ptInventory, const std::vector<UNIT_STRUCT*>& vItems, int32_t nRow) {
    std::vector<POS> v;
    for (UNIT_STRUCT* hItem : vItems) {
        POS t{-1, -1};
        // The search reports a position without occupying it. The place call then repeats the same
        // search on an unchanged grid, so it should take the reported cell; the recorded position
        // comes from the first call.
        if (InventoryFindSpace(ptInventory, hItem, nRow, &t.nX, &t.nY, 0)) {
            EXPECT_EQ(InventoryFindAndPlace(ptInventory, hItem, nRow, 0, 0), 1);
        } else {
            // Resets both coordinates, so the result for an item without room does not depend on
            // what a failed search left in its outputs.
            t = POS{-1, -1};
        }
        v.push_back(t);
    }
    return v;
}

// Two items of one class are placed in turn because the first position alone does not show the
// scan direction. For the shield, (8, 2) followed by (6, 2) shows a move to the left within the
// bottom band; for the amulet, (0, 0) followed by (0, 2) shows a move down the column.
TEST_F(InventoryPlaceTest, FirstFitInAnEmptyTenByFourGridFollowsEachScanOrder) {
    struct CASE {
        int32_t nClass;
        std::vector<POS> vPlaces; /* of two items in turn */
    } const atCases[] = {
        {IC_GEM, {{9, 3}, {9, 2}}},    /* 1 x 1: from the bottom-right corner up */
        {IC_SHIELD, {{8, 2}, {6, 2}}}, /* 2 x 2: the bottom band, right to left; x = 9 fails quietly */
        {IC_SWORD, {{0, 0}, {1, 0}}},  /* 1 x 3: column by column from the left */
        {IC_BOW, {{0, 0}, {2, 0}}},    /* 2 x 3 */
        {IC_POLE, {{0, 0}, {2, 0}}},   /* 2 x 4 */
        {IC_AMULET, {{0, 0}, {0, 2}}}, /* 1 x 2: any other footprint, down a column first */
    };
    for (const CASE& t : atCases) {
        SCOPED_TRACE(t.nClass);
        // A fresh inventory for each class keeps the expected positions independent of the order
        // of the table.
        INVENTORY_STRUCT* ptInventory = Inventory();
        UNIT_STRUCT* hA = Item(t.nClass);
        UNIT_STRUCT* hB = Item(t.nClass);
        EXPECT_EQ(sFill(ptInventory, {hA, hB}, kRowWide), t.vPlaces);
        // The position is read from the second item itself, because sFill records only what the
        // search reported and would not notice a placement that left the item's own coordinates
        // stale.
        EXPECT_EQ(UnitGetPosX(hB), t.vPlaces[1].nX) << "placing sets the item's position";
        EXPECT_EQ(UnitGetPosY(hB), t.vPlaces[1].nY);
    }
    INVENTORY_STRUCT* ptInventory = Inventory();
    UNIT_STRUCT* hShield = Item(IC_SHIELD);
    UNIT_STRUCT* hSword = Item(IC_SWORD);
    UNIT_STRUCT* hGem = Item(IC_GEM);
    // All three scan orders meet in one grid. The shield takes (8, 2) to (9, 3) and the sword (0,
    // 0) to (0, 2); the gem starts at (9, 3), finds that cell and (9, 2) covered, and ends at (9,
    // 1).
    sFill(ptInventory, {hShield, hSword, hGem}, kRowWide);
    // In the picture rows are separated by slashes, a letter stands at the top-left cell of the
    // item with that place in the list, and # marks the other cells it covers.
    EXPECT_EQ(Grid(ptInventory, 10, 4, {hShield, hSword, hGem}), "B........./#........C/#.......A#/........##")
        << "the gem goes above the shield";
}

// With only two rows, the three-high sword and bow and the four-high pole have no valid start row.
// The shield needs both rows, so y = 0 is its one possibility, and it still goes to the right edge
// at x = 8.
TEST_F(InventoryPlaceTest, AFlatGridTakesNoThreeHighItemAndTriesTwoByTwoOnlyInItsTopRow) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    EXPECT_EQ(sFill(ptInventory, {Item(IC_SWORD), Item(IC_BOW), Item(IC_SHIELD), Item(IC_POLE)}, kRowFlat),
              (std::vector<POS>{{-1, -1}, {-1, -1}, {8, 0}, {-1, -1}}));
}

// The counts follow from 40 cells. Ten swords of three cells, or five bows of six, use 30 and
// leave the last row of 10 free, since a second band of three rows does not fit into four. Five
// poles of eight cells use all 40.
TEST_F(InventoryPlaceTest, FirstFitFillsTheGridForEachFootprintAndThenFindsNothing) {
    struct CASE {
        int32_t nClass;
        int nFits;
        int nFree; /* three-high items are tried only in rows 0 and 1 */
    } const atCases[] = {{IC_GEM, 40, 0}, {IC_AMULET, 20, 0}, {IC_SHIELD, 10, 0}, {IC_SWORD, 10, 10},
                         {IC_BOW, 5, 10},  {IC_POLE, 5, 0},    {IC_GREAT, 10, 0}};
    for (const CASE& t : atCases) {
        SCOPED_TRACE(t.nClass);
        INVENTORY_STRUCT* ptInventory = Inventory();
        int nPlaced = 0;
        // The loop ends at the first refusal, so nPlaced counts successes only. The limit of 40,
        // one item per cell, stops the test if placing ever succeeds without occupying anything.
        while (InventoryFindAndPlace(ptInventory, Item(t.nClass), kRowWide, 0, 0)) {
            ++nPlaced;
            ASSERT_LE(nPlaced, 40);
        }
        EXPECT_EQ(nPlaced, t.nFits);
        UNIT_STRUCT* hPlayer = Player(0);
        // The free-cell count takes a unit and reads the grid through its inventory pointer, so
        // the filled inventory is hung on a player first.
        hPlayer->ptInventory = ptInventory;
        EXPECT_EQ(InventoryCountFreeCells(hPlayer), t.nFree);
    }
    // A null item is answered with 0, whereas a null inventory in the search stops the program, as
    // the test of the fatal cases shows.
    EXPECT_EQ(InventoryFindAndPlace(Inventory(), nullptr, kRowWide, 0, 0), 0);
}

// Uses the last grid with an oversized layout. If 12 x 12 were taken literally, the cells would
// run past the 100 that belong to the grid, so the count of exactly 100 guards the memory behind
// it as well as the result.
TEST_F(InventoryPlaceTest, LayoutsAboveTenCellsAreUsedAsTen) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    int nPlaced = 0;
    while (InventoryFindAndPlace(ptInventory, Item(IC_GEM), kRowHuge, 0, 4)) {
        ++nPlaced;
        ASSERT_LE(nPlaced, 100);
    }
    EXPECT_EQ(nPlaced, 100) << "grid 4 of a 12 x 12 layout is 10 x 10 and its cells end the block";
    int32_t nX = 0;
    int32_t nY = 0;
    // Grid numbers run from 0 to 4. Both neighbours of that range are refused with 0, and the item
    // would have had room in an empty grid, so the number alone causes the refusal.
    EXPECT_EQ(InventoryFindSpace(ptInventory, Item(IC_GEM), kRowWide, &nX, &nY, 5), 0) << "no grid 5";
    EXPECT_EQ(InventoryFindSpace(ptInventory, Item(IC_GEM), kRowWide, &nX, &nY, -1), 0);
}

TEST_F(InventoryPlaceTest, PlacementAndSwapTestsCountTheItemsInTheWay) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    UNIT_STRUCT* hLeft = Item(IC_SWORD);  /* (0, 0) to (0, 2) */
    UNIT_STRUCT* hRight = Item(IC_SWORD); /* (1, 0) to (1, 2) */
    // Order matters here: the scan runs column by column, so the first sword lands in column 0 and
    // the second in column 1, which the expected blockers below rely on.
    sFill(ptInventory, {hLeft, hRight}, kRowWide);
    UNIT_STRUCT* hShield = Item(IC_SHIELD);
    UNIT_STRUCT* hFound = nullptr;
    int32_t nCount = -1;
    // The shield at (0, 1) covers (0, 1), (1, 1), (0, 2) and (1, 2). The count grows whenever the
    // item met differs from the one met before, so it is not the number of distinct items; callers
    // can only tell 0, 1 and more apart.
    EXPECT_EQ(InventoryTestPlacement(ptInventory, hShield, 0, 1, kRowWide, &hFound, &nCount, 0), 0);
    EXPECT_GE(nCount, 2) << "two different items";
    EXPECT_EQ(nCount, 4) << "row by row the cells meet left, right, left, right: each change counts";
    EXPECT_EQ(hFound, hRight) << "the last cell met";
    // At (1, 1) the scan meets the right sword, a free cell, the right sword and a free cell. The
    // count stays 1, so a free cell in between does not make the same item count again.
    EXPECT_EQ(InventoryTestPlacement(ptInventory, hShield, 1, 1, kRowWide, &hFound, &nCount, 0), 0);
    EXPECT_EQ(nCount, 1);
    EXPECT_EQ(hFound, hRight) << "a covered cell is looked up";
    EXPECT_EQ(InventoryTestPlacement(ptInventory, hShield, 2, 0, kRowWide, &hFound, &nCount, 0), 1);
    EXPECT_EQ(nCount, 0);
    // A refusal with a count of 0 means that the grid's edge, not an item, is the obstacle.
    // Callers have to look at the result as well as the count.
    EXPECT_EQ(InventoryTestPlacement(ptInventory, hShield, 9, 0, kRowWide, &hFound, &nCount, 0), 0)
        << "a cell past the width";
    EXPECT_EQ(nCount, 0);
    UNIT_STRUCT* hGem = Item(IC_GEM);
    // The gem sits at (9, 1), in the second row of the footprint tried next. The first row fails
    // at x = 10, so the gem is met only if the scan goes on after that failure.
    ASSERT_EQ(InventoryTestAndPlace(ptInventory, hGem, 9, 1, kRowWide, 0, 0), 1);
    EXPECT_EQ(InventoryTestPlacement(ptInventory, hShield, 9, 0, kRowWide, &hFound, &nCount, 0), 0);
    EXPECT_EQ(nCount, 1) << "a cell past the width ends only its row: the next row meets the gem";
    EXPECT_EQ(hFound, hGem);
    // Takes the gem out again, since the final picture of the grid expects column 9 to be empty.
    InventoryRemoveFromGrid(ptInventory, 9, 1, kRowWide, 0, 0);
    EXPECT_EQ(InventoryTestPlacement(ptInventory, hShield, 2, 3, kRowWide, &hFound, &nCount, 0), 0)
        << "a row past the height";
    for (POS t : {POS{-1, 0}, POS{0, -1}, POS{-5, 0}, POS{0, -7}}) {
        // The value 9 is planted so that the check for 0 proves the count is written even when a
        // negative coordinate is refused.
        nCount = 9;
        EXPECT_EQ(InventoryTestPlacement(ptInventory, hShield, t.nX, t.nY, kRowWide, &hFound, &nCount, 0), 0);
        EXPECT_EQ(nCount, 0);
    }
    EXPECT_EQ(InventoryTestPlacement(ptInventory, nullptr, 2, 0, kRowWide, &hFound, &nCount, 0), 0);
    EXPECT_EQ(InventoryTestPlacement(ptInventory, hShield, 2, 0, kRowWide, &hFound, &nCount, 7), 0) << "no grid 7";

    // The out item is seeded with the shield before the calls, which makes three outcomes
    // distinguishable: replaced by the single blocker, left alone when nothing blocks, and set to
    // null when several items block.
    hFound = hShield;
    EXPECT_EQ(InventoryTestSwapPlacement(ptInventory, hShield, 1, 0, kRowWide, &hFound, 0), 1);
    EXPECT_EQ(hFound, hRight);
    hFound = hShield;
    EXPECT_EQ(InventoryTestSwapPlacement(ptInventory, hShield, 4, 0, kRowWide, &hFound, 0), 1);
    EXPECT_EQ(hFound, hShield) << "nothing in the way leaves the out item";
    // The shield at (0, 0) would cover parts of both swords. A swap can hand back one item only,
    // so this is refused and the out item is cleared.
    EXPECT_EQ(InventoryTestSwapPlacement(ptInventory, hShield, 0, 0, kRowWide, &hFound, 0), 0);
    EXPECT_EQ(hFound, nullptr) << "two items in the way";
    EXPECT_EQ(InventoryTestSwapPlacement(ptInventory, hShield, 9, 0, kRowWide, &hFound, 0), 0);
    EXPECT_EQ(InventoryTestSwapPlacement(ptInventory, hShield, -3, 0, kRowWide, &hFound, 0), 0);

    // Unlike the swap test, test-and-place needs free cells: the same spot that was good for a
    // swap is refused because of the right sword, and nothing changes in the grid.
    EXPECT_EQ(InventoryTestAndPlace(ptInventory, hShield, 1, 0, kRowWide, 0, 0), 0);
    EXPECT_EQ(InventoryTestAndPlace(ptInventory, hShield, 3, 1, kRowWide, 0, 0), 1);
    EXPECT_EQ(Grid(ptInventory, 10, 4, {hLeft, hRight, hShield}), "AB......../##.C#...../##.##...../..........");
}

TEST_F(InventoryPlaceTest, TheItemAtACellAndItsRemoval) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    UNIT_STRUCT* hBow = Item(IC_BOW);
    UNIT_STRUCT* hGem = Item(IC_GEM);
    sFill(ptInventory, {hBow, hGem}, kRowWide);
    int32_t nX = -1;
    int32_t nY = -1;
    // Cell (1, 2) is the bow's bottom-right corner and holds only the covered mark. The lookup has
    // to lead back to the item and report its top-left cell (0, 0), not the cell asked for.
    EXPECT_EQ(InventoryFindItemAtCell(ptInventory, 1, 2, &nX, &nY, kRowWide, 0), hBow);
    EXPECT_EQ(nX, 0);
    EXPECT_EQ(nY, 0);
    EXPECT_EQ(InventoryFindItemAtCell(ptInventory, 9, 3, &nX, &nY, kRowWide, 0), hGem);
    EXPECT_EQ(InventoryFindItemAtCell(ptInventory, 5, 3, &nX, &nY, kRowWide, 0), nullptr);
    // A negative x simply finds nothing, while x = 10 is a fatal assertion. The two sides of the
    // grid are treated differently.
    EXPECT_EQ(InventoryFindItemAtCell(ptInventory, -1, 3, &nX, &nY, kRowWide, 0), nullptr);
    EXPECT_EQ(InventoryFindItemAtCell(nullptr, 1, 1, &nX, &nY, kRowWide, 0), nullptr);
    // Removal starts from a covered cell in the middle of the bow and still has to clear all six
    // of its cells; otherwise marks without an item would stay behind.
    InventoryRemoveFromGrid(ptInventory, 1, 1, kRowWide, 0, 0);
    EXPECT_EQ(Grid(ptInventory, 10, 4, {hBow, hGem}), "........../........../........../.........B");
    UNIT_STRUCT* hPlayer = Player(0);
    hPlayer->ptInventory = ptInventory;
    EXPECT_EQ(InventoryCountFreeCells(hPlayer), 39);
    // Clearing also removes the gem that was still placed, which takes the count from 39 to the
    // full 40.
    InventoryClearGrids(ptInventory);
    EXPECT_EQ(InventoryCountFreeCells(hPlayer), 40);

    InventorySetBodyLocItem(ptInventory, hBow, 4);
    // Only the address matters to these checks: a null pointer gives 0, and the value is not
    // examined afterwards.
    int nToken = 0;
    EXPECT_EQ(InventoryTestBodyItemFitsGrid(ptInventory, &nToken, 4, kRowWide), 1);
    EXPECT_EQ(InventoryTestBodyItemFitsGrid(ptInventory, nullptr, 4, kRowWide), 0);
    EXPECT_EQ(InventoryTestBodyItemFitsGrid(ptInventory, &nToken, 5, kRowWide), 0);
    // The worn bow is measured against an empty grid of the given layout, and 2 x 3 still fits
    // into 3 x 3. Location 5 holds nothing and therefore gave 0 above.
    EXPECT_EQ(InventoryTestBodyItemFitsGrid(ptInventory, &nToken, 4, kRowSmall), 1) << "3 x 3 holds a 2 x 3";
}

// These are the misuses that end in a fatal assertion instead of a 0 or null result. Each check
// names the expected text and the source it must come from, so a stop for some other reason does
// not pass.
TEST_F(InventoryPlaceDeathTest, CellsOutsideTheGridAndCoveredCellsWithoutAnItemStop) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    UNIT_STRUCT* hGem = Item(IC_GEM);
    UNIT_STRUCT* hFound = nullptr;
    int32_t nCount = 0;
    int32_t nX = 0;
    int32_t nY = 0;
    EXPECT_QUORL_FATAL_ASSERT(InventoryFindItemAtCell(ptInventory, 10, 0, &nX, &nY, kRowWide, 0), kOutside,
                              kInventorySource);
    // The cell is outside (row 4 of four) and the inventory is null as well. The bounds message
    // shows that the cell is checked first; with a cell inside the grid, a null inventory just
    // gives null.
    EXPECT_QUORL_FATAL_ASSERT(InventoryFindItemAtCell(nullptr, 0, 4, &nX, &nY, kRowWide, 0), kOutside,
                              kInventorySource);
    EXPECT_QUORL_FATAL_ASSERT(InventoryTestPlacement(ptInventory, hGem, 0, 0, kRowWide, &hFound, &nCount, 255),
                              kShouldNot, kInventorySource);
    // 0x1FF has the same low byte as 255 and stops in the same way, so a wider number is not taken
    // as an ordinary absent grid like 7.
    EXPECT_QUORL_FATAL_ASSERT(InventoryTestPlacement(ptInventory, hGem, 0, 0, kRowWide, &hFound, &nCount, 0x1FF),
                              kShouldNot, kInventorySource);
    // Plants a covered mark at (5, 0) with no item whose footprint reaches it. The placement test
    // looks up the owner of a covered cell, finds none and stops on that assertion.
    ptInventory->ptLocInfo->ahCells[5] = INVENTORY_CELL_COVERED;
    EXPECT_QUORL_FATAL_ASSERT(InventoryTestPlacement(ptInventory, hGem, 5, 0, kRowWide, &hFound, &nCount, 0),
                              "*phItemFound", kInventorySource);
    // Removing from an empty cell is an error of the caller, not a harmless repeat: the lookup
    // gives no item and the removal insists on one.
    EXPECT_QUORL_FATAL_ASSERT(InventoryRemoveFromGrid(ptInventory, 3, 3, kRowWide, 0, 0), "hItem", kInventorySource);
    EXPECT_QUORL_FATAL_ASSERT(InventoryGetBodyLocOfItem(ptInventory, nullptr), "hItem", kInventorySource);
    EXPECT_QUORL_FATAL_ASSERT(InventoryFindSpace(nullptr, hGem, kRowWide, &nX, &nY, 0), "ptInventory",
                              kInventorySource);
}

// Page 0 items are what a side keeps, page 2 items what it offers. The offers of A must fit into
// B's grid beside what B keeps, and the reverse, for a result of 1. B's flat grid has 20 cells, so
// five shields of four cells fit and the sixth does not.
TEST_F(InventoryPlaceTest, TheExchangeTestPutsEachSidesPageTwoItemsIntoTheOthersGridAndFreesItsTemporaries) {
    struct CASE {
        const char* szName;
        std::vector<int32_t> vAGrid, vAOffer, vBGrid, vBOffer;
        int32_t nResult;
    } const atCases[] = {
        {"both fit", {IC_BOW}, {IC_SHIELD}, {}, {IC_SWORD}, 1},
        {"A's offer too high for B's flat grid", {}, {IC_SWORD}, {}, {}, 0},
        {"B's offer finds A's grid full", {IC_POLE, IC_POLE, IC_POLE, IC_POLE, IC_POLE}, {}, {}, {IC_GEM}, 0},
        {"B's grid fills up", {}, {IC_SHIELD, IC_SHIELD, IC_SHIELD, IC_SHIELD, IC_SHIELD, IC_SHIELD}, {}, {}, 0},
        {"five 2 x 2 fill B's flat grid", {}, {IC_SHIELD, IC_SHIELD, IC_SHIELD, IC_SHIELD, IC_SHIELD}, {}, {}, 1},
    };
    for (const CASE& t : atCases) {
        SCOPED_TRACE(t.szName);
        UNIT_STRUCT* hA = Player(0); /* 10 x 4 */
        UNIT_STRUCT* hB = Player(1); /* 10 x 2 */
        for (int32_t nClass : t.vAGrid) {
            ASSERT_EQ(InventoryFindAndPlace(hA->ptInventory, Item(nClass), kRowWide, 0, 0), 1);
        }
        /* the grid items are listed on page 0 at their positions */
        for (int n = 0; n < 100; ++n) {
            // Each placed item has its pointer in one cell and covered marks in the others.
            // Skipping empty cells and marks therefore adds each item to the list exactly once.
            UNIT_STRUCT* hCell = hA->ptInventory->ptLocInfo->ahCells[n];
            if (hCell && hCell != INVENTORY_CELL_COVERED) {
                InventoryListAdd(hA->ptInventory, hCell, 1);
            }
        }
        // With the grid emptied, a result of 0 for the five poles can only come from their list
        // entries and stored positions: 5 x 8 cells fill all 40 and leave none for the gem.
        InventoryClearGrids(hA->ptInventory) /* the test reads the list and positions, not the grid */;
        for (int32_t nClass : t.vAOffer) {
            UNIT_STRUCT* hItem = Item(nClass);
            ITEMSDataSetPage(hItem, 2);
            InventoryListAdd(hA->ptInventory, hItem, 1);
        }
        for (int32_t nClass : t.vBOffer) {
            UNIT_STRUCT* hItem = Item(nClass);
            ITEMSDataSetPage(hItem, 2);
            InventoryListAdd(hB->ptInventory, hItem, 1);
        }
        // Counted after all items and players exist, so a difference can come only from the
        // exchange test itself. It matters most in the failing cases, where an early return could
        // leave a temporary grid allocated.
        const uint32_t dwBlocks = m_tPool.LiveBlocks();
        // Starts at 7, which is neither answer, so the check below proves that the out value is
        // written on success and on failure.
        int32_t nResult = 7;
        EXPECT_EQ(InventoryTestExchangeFit(m_tPool.Get(), hA, hB, &nResult), t.nResult);
        EXPECT_EQ(nResult, t.nResult);
        EXPECT_EQ(m_tPool.LiveBlocks(), dwBlocks) << "both temporaries freed";
    }
}

// The pole covers 2 x 4 cells from (9, 3), of which only (9, 3) lies in the 10 x 4 grid. Marking
// the rest would write to cells that belong elsewhere; they are left out, and the offered gem
// still has 39 cells to choose from.
TEST_F(InventoryPlaceTest, TheExchangeTestSkipsFootprintCellsOutsideTheGrid) {
    UNIT_STRUCT* hA = Player(0);
    UNIT_STRUCT* hB = Player(0);
    UNIT_STRUCT* hStray = Item(IC_POLE);
    UnitSetPosX(hStray, 9); /* a host position whose footprint leaves the grid */
    UnitSetPosY(hStray, 3);
    InventoryListAdd(hA->ptInventory, hStray, 1);
    UNIT_STRUCT* hOffer = Item(IC_GEM);
    ITEMSDataSetPage(hOffer, 2);
    InventoryListAdd(hB->ptInventory, hOffer, 1);
    int32_t nResult = 0;
    EXPECT_EQ(InventoryTestExchangeFit(m_tPool.Get(), hA, hB, &nResult), 1);
    EXPECT_EQ(nResult, 1);
}

/* ---- Body locations ------------------------------------------------------------- */

enum WHO { PLAYER, WEAK, CLASS4, MONSTER4 };

// One row of the table: what is worn, what is offered, who wears it and the expected code. In the
// rows, 1 fills an empty place, 2 is an offer that clashes with the other hand, 3 has only a held
// item, 4 has only a two-handed item in the other hand, 5 exchanges the held item, 7 also
// displaces the other hand's item, and 0 means nothing can be done. Code 6, merging, has its own
// test below.
struct BODYLOC_CASE {
    const char* szName;
    int32_t nBodyLoc;
    // nOther is the item in the opposite hand, so it has a meaning only for rows with location 4
    // or 5.
    int32_t nHeld, nOther, nOffered; /* classes, -1 for none */
    WHO eWho;
    int32_t bNoRequirements;
    // Decides between 7 and 0 when the other hand has to give up its item, because that item needs
    // room in the grid.
    bool bGridFull;
    int32_t nCode;
};

constexpr int32_t NONE = -1;

// Neighbouring rows mostly differ in one input, which pins the rule that decides. A bow beside
// arrows gives 1 and beside bolts 2; a second weapon gives 2 for the ordinary player, 1 for a
// player of class 4 and 2 again for a monster of class 4. Locations 4 and 5 are not mirror images
// either: with a two-handed item in the other hand and nothing offered, 4 answers 4 and 5 answers
// 0. New rows in the middle shift the index in the names of later tests.
const BODYLOC_CASE sgatBodyLocCases[] = {
    /* location 0 and the general rule */
    {"location 0 answers 0", 0, NONE, NONE, IC_HELM, PLAYER, 1, false, 0},
    {"not allowed here", 1, NONE, NONE, IC_RING, PLAYER, 1, false, 0},
    {"empty, nothing offered", 1, NONE, NONE, NONE, PLAYER, 0, false, 0},
    {"empty, offered", 1, NONE, NONE, IC_HELM, PLAYER, 0, false, 1},
    {"empty, too weak", 2, NONE, NONE, IC_AMULET, WEAK, 0, false, 0},
    {"empty, too weak, no requirements", 2, NONE, NONE, IC_AMULET, WEAK, 1, false, 1},
    {"held, nothing offered", 1, IC_HELM, NONE, NONE, PLAYER, 0, false, 3},
    {"held, offered", 1, IC_HELM, NONE, IC_HELM, PLAYER, 0, false, 5},
    {"held, too weak even without requirements", 2, IC_AMULET, NONE, IC_AMULET, WEAK, 1, false, 0},
    /* hand rule, empty hand */
    {"not allowed in a hand", 4, NONE, NONE, IC_RING, PLAYER, 0, false, 0},
    {"hand 4, other two-handed", 4, NONE, IC_BOW, NONE, PLAYER, 0, false, 4},
    {"hand 4, other one-handed", 4, NONE, IC_SWORD, NONE, PLAYER, 0, false, 0},
    {"hand 5, other two-handed", 5, NONE, IC_BOW, NONE, PLAYER, 0, false, 0},
    {"too weak for the hand", 4, NONE, NONE, IC_DAGGER, WEAK, 0, false, 0},
    {"too weak, no requirements", 4, NONE, NONE, IC_DAGGER, WEAK, 1, false, 1},
    {"bow, other empty", 4, NONE, NONE, IC_BOW, PLAYER, 0, false, 1},
    {"bow, arrows", 4, NONE, IC_ARROWS, IC_BOW, PLAYER, 0, false, 1},
    {"bow, bolts", 4, NONE, IC_BOLTS, IC_BOW, PLAYER, 0, false, 2},
    {"crossbow, bolts", 5, NONE, IC_BOLTS, IC_XBOW, PLAYER, 0, false, 1},
    {"crossbow, arrows", 5, NONE, IC_ARROWS, IC_XBOW, PLAYER, 0, false, 2},
    {"arrows, bow", 4, NONE, IC_BOW, IC_ARROWS, PLAYER, 0, false, 1},
    {"arrows, sword", 4, NONE, IC_SWORD, IC_ARROWS, PLAYER, 0, false, 2},
    {"bolts, crossbow", 5, NONE, IC_XBOW, IC_BOLTS, PLAYER, 0, false, 1},
    {"bolts, bow", 5, NONE, IC_BOW, IC_BOLTS, PLAYER, 0, false, 2},
    {"sword, other empty", 4, NONE, NONE, IC_SWORD, PLAYER, 0, false, 1},
    {"two-handed only, other held", 4, NONE, IC_SWORD, IC_POLE, PLAYER, 0, false, 2},
    {"other two-handed only", 4, NONE, IC_POLE, IC_SWORD, PLAYER, 0, false, 2},
    {"other holds arrows", 5, NONE, IC_ARROWS, IC_SWORD, PLAYER, 0, false, 2},
    {"two weapons, a player", 4, NONE, IC_SWORD, IC_LEGEND, PLAYER, 0, false, 2},
    {"two weapons, class 4", 4, NONE, IC_SWORD, IC_LEGEND, CLASS4, 0, false, 1},
    {"two weapons, a monster of class 4", 4, NONE, IC_SWORD, IC_LEGEND, MONSTER4, 0, false, 2},
    {"other two-handed only, class 4", 4, NONE, IC_POLE, IC_SWORD, CLASS4, 0, false, 2},
    {"shield beside a shield", 4, NONE, IC_SHIELD, IC_SHIELD, PLAYER, 0, false, 2},
    {"sword beside a shield", 4, NONE, IC_SHIELD, IC_SWORD, PLAYER, 0, false, 1},
    {"one-or-two-handed beside a shield", 4, NONE, IC_SHIELD, IC_GREAT, PLAYER, 0, false, 1},
    {"shield beside a sword", 5, NONE, IC_SWORD, IC_SHIELD, PLAYER, 0, false, 1},
    /* hand rule, held hand */
    {"held, nothing offered, hand", 5, IC_SWORD, NONE, NONE, PLAYER, 0, false, 3},
    {"held, too weak for the offer", 4, IC_SWORD, NONE, IC_DAGGER, WEAK, 0, false, 0},
    {"held two-handed", 4, IC_BOW, NONE, IC_SWORD, PLAYER, 0, false, 5},
    {"two-handed offered, other empty", 4, IC_SHIELD, NONE, IC_POLE, PLAYER, 0, false, 5},
    {"weapon for weapon", 4, IC_DAGGER, NONE, IC_SWORD, PLAYER, 0, false, 5},
    {"shield for shield", 4, IC_SHIELD, NONE, IC_SHIELD, PLAYER, 0, false, 5},
    {"weapon for arrows", 4, IC_ARROWS, NONE, IC_SWORD, PLAYER, 0, false, 5},
    {"arrows for a weapon", 4, IC_SWORD, NONE, IC_ARROWS, PLAYER, 0, false, 5},
    {"arrows for a shield", 4, IC_SHIELD, NONE, IC_ARROWS, PLAYER, 0, false, 5},
    {"shield for arrows", 5, IC_ARROWS, NONE, IC_SHIELD, PLAYER, 0, false, 5},
    {"arrows for arrows, unmergeable", 4, IC_ARROWS, NONE, IC_ARROWS, PLAYER, 0, false, 0},
    /* the other hand gives up its item: 7 with room, 0 without */
    {"bow for a sword", 4, IC_SWORD, IC_SHIELD, IC_BOW, PLAYER, 0, false, 7},
    {"bow for a sword, no room", 4, IC_SWORD, IC_SHIELD, IC_BOW, PLAYER, 0, true, 0},
    {"bow for a bow, beside a shield", 4, IC_BOW, IC_SHIELD, IC_BOW, PLAYER, 0, false, 7},
    {"bow for a bow, beside arrows", 4, IC_BOW, IC_ARROWS, IC_BOW, PLAYER, 0, false, 5},
    {"crossbow for a sword", 4, IC_SWORD, IC_BOLTS, IC_XBOW, PLAYER, 0, false, 7},
    {"crossbow for a crossbow, beside bolts", 4, IC_XBOW, IC_BOLTS, IC_XBOW, PLAYER, 0, false, 5},
    {"crossbow for a crossbow, beside a shield", 4, IC_XBOW, IC_SHIELD, IC_XBOW, PLAYER, 0, false, 7},
    {"arrows for arrows, beside a bow", 4, IC_ARROWS, IC_BOW, IC_ARROWS, PLAYER, 0, false, 0},
    {"arrows for a sword, beside a shield", 4, IC_SWORD, IC_SHIELD, IC_ARROWS, PLAYER, 0, false, 7},
    {"bolts for bolts, beside a crossbow", 5, IC_BOLTS, IC_XBOW, IC_BOLTS, PLAYER, 0, false, 0},
    {"bolts for a sword, beside a shield", 5, IC_SWORD, IC_SHIELD, IC_BOLTS, PLAYER, 0, false, 7},
    {"two-handed for another type", 4, IC_SWORD, IC_SHIELD, IC_POLE, PLAYER, 0, false, 7},
    /* a type change with a two-handed held item gives up the other hand; the same
     * type with only the held item two-handed does not */
    {"dagger for a two-handed sword, beside a shield", 4, IC_GREAT, IC_SHIELD, IC_DAGGER, PLAYER, 0, false, 7},
    {"sword for a two-handed sword, beside a shield", 4, IC_GREAT, IC_SHIELD, IC_SWORD, PLAYER, 0, false, 5},
    {"weapon for armour, a player", 4, IC_SHIELD, IC_SWORD, IC_DAGGER, PLAYER, 0, false, 7},
    {"weapon for armour, class 4", 4, IC_SHIELD, IC_SWORD, IC_DAGGER, CLASS4, 0, false, 5},
    {"shield for arrows, beside a sword", 4, IC_ARROWS, IC_SWORD, IC_SHIELD, PLAYER, 0, false, 7},
    {"sword for a dagger, beside a shield", 4, IC_DAGGER, IC_SHIELD, IC_SWORD, PLAYER, 0, false, 5},
    {"shield for weapon A beside shield B", 4, IC_SWORD, IC_SHIELD, IC_SHIELD, PLAYER, 0, false, 7},
    {"shield for shield A beside a sword", 4, IC_SHIELD, IC_SWORD, IC_SHIELD, PLAYER, 0, false, 5},
    {"shield for weapon B beside shield A", 5, IC_SWORD, IC_SHIELD, IC_SHIELD, PLAYER, 0, false, 7},
    {"shield for weapon B beside dagger A", 5, IC_SWORD, IC_DAGGER, IC_SHIELD, PLAYER, 0, false, 5},
};

// The fixture supplies the test base, so only the parameter interface is added; deriving from
// TestWithParam as well would bring in a second base.
class InventoryBodyLocTest : public InventoryTest, public ::testing::WithParamInterface<BODYLOC_CASE> {};

TEST_P(InventoryBodyLocTest, TheRuleOfTheLocationGivesItsCode) {
    const BODYLOC_CASE& t = GetParam();
    // Class 4 is used for the player and the monster alike. Only the unit type differs between
    // those rows, which shows that the exception for two weapons depends on both.
    UNIT_STRUCT* hUnit = Player(t.eWho == CLASS4 || t.eWho == MONSTER4 ? 4 : 0,
                                t.eWho == MONSTER4 ? UNIT_MONSTER : UNIT_PLAYER);
    if (t.eWho == WEAK) {
        // Lowering base stat 0 to 10 is what makes the amulet and the dagger too demanding in the
        // rows for the weak player.
        StatsSetBaseStat(hUnit, 0, 10);
    }
    INVENTORY_STRUCT* ptInventory = hUnit->ptInventory;
    if (t.nHeld != NONE) {
        InventorySetBodyLocItem(ptInventory, Item(t.nHeld), t.nBodyLoc);
    }
    if (t.nOther != NONE) {
        // Picks the opposite hand, 5 for 4 and 4 for 5. The held item must be set by location
        // first and the other one by this rule, or the two would swap roles in the table.
        InventorySetBodyLocItem(ptInventory, Item(t.nOther), t.nBodyLoc == 4 ? 5 : 4);
    }
    if (t.bGridFull) {
        for (int n = 0; n < 100; ++n) {
            // Fills the first grid with marks that have no owner. That is enough for a search for
            // room, but a placement test at one of these cells would stop because it finds no item
            // there.
            ptInventory->ptLocInfo->ahCells[n] = INVENTORY_CELL_COVERED;
        }
    }
    UNIT_STRUCT* hOffered = t.nOffered != NONE ? Item(t.nOffered) : nullptr;
    EXPECT_EQ(InventoryTestBodyLoc(hUnit, t.nBodyLoc, hOffered, t.bNoRequirements), t.nCode);
}

// Test names may hold only letters, digits and underscores and must be unique within the suite.
// The first row becomes location_0_answers_0_0; the index at the end separates descriptions that
// turn into the same text.
INSTANTIATE_TEST_SUITE_P(Rules, InventoryBodyLocTest, ::testing::ValuesIn(sgatBodyLocCases),
                         [](const ::testing::TestParamInfo<BODYLOC_CASE>& tInfo) {
                             std::string s;
                             for (const char* p = tInfo.param.szName; *p; ++p) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can have.
                                 s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return s + "_" + std::to_string(tInfo.index);
                         });

TEST_F(InventoryPlaceTest, MergeableOffersMergeAndBodyLocationsHoldOneItemEach) {
    UNIT_STRUCT* hPlayer = Player(0);
    UNIT_STRUCT* hHeld = Item(IC_ARROWS);
    UNIT_STRUCT* hOffer = Item(IC_ARROWS);
    // Quality 2 on both stacks is what turns arrows for arrows into a merge, code 6. Without it
    // the table expects 0 for the same pair of classes.
    ITEMSDataSetQuality(hHeld, 2);
    ITEMSDataSetQuality(hOffer, 2);
    InventorySetBodyLocItem(hPlayer->ptInventory, hHeld, 5);
    EXPECT_EQ(InventoryTestBodyLoc(hPlayer, 5, hOffer, 0), 6);
    EXPECT_EQ(InventoryTestBodyLoc(hPlayer, 11, hOffer, 0), 0) << "no location 11";

    INVENTORY_STRUCT* ptInventory = hPlayer->ptInventory;
    // The setter does not replace: an occupied location, a null item and numbers outside the range
    // are refused, so a caller has to clear a location before filling it again. The lookups after
    // this confirm that the first stack is still there.
    EXPECT_EQ(InventorySetBodyLocItem(ptInventory, hOffer, 5), 0) << "occupied";
    EXPECT_EQ(InventorySetBodyLocItem(ptInventory, nullptr, 6), 0);
    EXPECT_EQ(InventorySetBodyLocItem(ptInventory, hOffer, 11), 0);
    EXPECT_EQ(InventorySetBodyLocItem(ptInventory, hOffer, -1), 0);
    EXPECT_EQ(InventoryGetBodyLocOfItem(ptInventory, hHeld), 5);
    EXPECT_EQ(InventoryGetBodyLocOfItem(ptInventory, hOffer), BODYLOC_NONE);
    EXPECT_EQ(InventoryGetItemFromBodyLoc(ptInventory, 11), nullptr);
    // Clearing a location that does not exist must return without touching anything; the next line
    // clears the real one.
    InventoryClearBodyLoc(ptInventory, 11);
    InventoryClearBodyLoc(ptInventory, 5);
    EXPECT_EQ(InventoryGetItemFromBodyLoc(ptInventory, 5), nullptr);
}

/* ---- Belt ------------------------------------------------------------------------ */

TEST_F(InventoryPlaceTest, FreeBeltSlotsFollowTheColumnOfTheSameGroupThenTheAutobeltRow) {
    // Slots are numbered in rows of four, so a column is reached in steps of four. The prepared
    // potion in slot 1 draws its group to column 1: slot 5 is taken, so slot 9 is next, which
    // exists with 12 boxes but not with 8.
    struct CASE {
        const char* szName;
        int32_t nBelt; /* worn belt class, -1 for none (row 2, 4 boxes) */
        int32_t nOffer;
        int32_t bResult, nSlot;
    } const atCases[] = {
        {"12 boxes: down the column to slot 9", IC_BIGBELT, IC_HP2, 1, 9},
        {"8 boxes: the column is full, autobelt gives slot 0", IC_BELT, IC_HP1, 1, 0},
        {"8 boxes: the column is full, no autobelt", IC_BELT, IC_HP2, 0, -5},
        {"another group, autobelt", IC_BIGBELT, IC_MP1, 0, -5},
        {"no belt worn: 4 boxes", NONE, IC_HP1, 1, 0},
        {"not 1 x 1", IC_BIGBELT, IC_SWORD, 0, -5},
    };
    for (const CASE& t : atCases) {
        SCOPED_TRACE(t.szName);
        INVENTORY_STRUCT* ptInventory = Inventory();
        if (t.nBelt != NONE) {
            // Location 8 holds the belt, and its class decides how many boxes may be used.
            InventorySetBodyLocItem(ptInventory, Item(t.nBelt), 8);
        }
        // The slots are written directly so that each case starts from the same contents,
        // including the ones in which no belt is worn and slot 5 lies beyond the four usable
        // boxes.
        ptInventory->ptLocInfo->ahBelt[1] = Item(IC_HP1);
        ptInventory->ptLocInfo->ahBelt[5] = Item(IC_MP1);
        ptInventory->ptLocInfo->ahBelt[2] = INVENTORY_CELL_COVERED; /* -1: empty */
        // A value of -5 cannot be a slot and differs from -1, which is refused on entry. It shows
        // that a failed search leaves the out value untouched.
        int32_t nSlot = -5;
        EXPECT_EQ(InventoryFindFreeBeltSlot(ptInventory, Item(t.nOffer), &nSlot), t.bResult);
        EXPECT_EQ(nSlot, t.nSlot);
    }
    INVENTORY_STRUCT* ptInventory = Inventory();
    // The out value is also an input: with -1 in it the search gives up at once, even for a potion
    // that would have room. Callers have to set it to something else before the call.
    int32_t nSlot = -1;
    EXPECT_EQ(InventoryFindFreeBeltSlot(ptInventory, Item(IC_HP1), &nSlot), 0) << "-1 on entry";
    // Changed from -1 so that the refusal that follows is due to the null item.
    nSlot = 0;
    EXPECT_EQ(InventoryFindFreeBeltSlot(ptInventory, nullptr, &nSlot), 0);
}

TEST_F(InventoryPlaceTest, BeltSlotsSetTestAndStack) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    UNIT_STRUCT* hPotion = Item(IC_HP1);
    EXPECT_EQ(InventorySetBeltItem(ptInventory, nullptr, 0), 0);
    EXPECT_EQ(InventorySetBeltItem(ptInventory, hPotion, -1), 0);
    EXPECT_EQ(InventorySetBeltItem(ptInventory, hPotion, 16), 0);
    EXPECT_EQ(InventorySetBeltItem(ptInventory, Item(IC_GEM), 0), 0) << "no belt column";
    ptInventory->ptLocInfo->ahBelt[6] = INVENTORY_CELL_COVERED;
    EXPECT_EQ(InventoryGetBeltItem(ptInventory, 6), nullptr) << "-1 reads as none";
    // No belt is worn here, yet slot 6 is accepted. The setter checks the range 0 to 15, the item
    // and the occupant, but not the number of boxes; that limit is applied by the search for a
    // free slot.
    EXPECT_EQ(InventorySetBeltItem(ptInventory, hPotion, 6), 1) << "and is empty";
    EXPECT_EQ(UnitGetPosX(hPotion), 6);
    EXPECT_EQ(InventoryGetBeltItem(ptInventory, 6), hPotion);
    EXPECT_EQ(InventorySetBeltItem(ptInventory, Item(IC_HP1), 6), 0) << "occupied";
    EXPECT_EQ(InventoryGetBeltItem(nullptr, 6), nullptr);
    EXPECT_EQ(InventoryGetBeltItem(ptInventory, 16), nullptr);

    // Seeded with an item so that the null written for an empty slot is visible. The test succeeds
    // for an occupied slot as well and then hands back the occupant, so callers must look at the
    // out item before they overwrite the slot.
    UNIT_STRUCT* hOut = hPotion;
    EXPECT_EQ(InventoryTestBeltSlot(ptInventory, Item(IC_HP2), 0, &hOut), 1);
    EXPECT_EQ(hOut, nullptr);
    EXPECT_EQ(InventoryTestBeltSlot(ptInventory, Item(IC_HP2), 6, &hOut), 1);
    EXPECT_EQ(hOut, hPotion);
    EXPECT_EQ(InventoryTestBeltSlot(ptInventory, Item(IC_GEM), 6, &hOut), 0);
    EXPECT_EQ(InventoryTestBeltSlot(ptInventory, Item(IC_HP2), -1, &hOut), 0);
    EXPECT_EQ(InventoryTestBeltSlot(ptInventory, nullptr, 0, &hOut), 0);

    EXPECT_EQ(InventoryFindBeltStack(ptInventory, Item(IC_HP2)), 0) << "slot 6 is not in the first row";
    // The mark in slot 0 has to be passed over as empty, not followed as an item, before the
    // search reaches the potion in slot 3. HP1 and HP2 belong to one group, so they match although
    // their classes differ.
    ptInventory->ptLocInfo->ahBelt[0] = INVENTORY_CELL_COVERED;
    ptInventory->ptLocInfo->ahBelt[3] = Item(IC_HP1);
    EXPECT_EQ(InventoryFindBeltStack(ptInventory, Item(IC_HP2)), 1);
    EXPECT_EQ(InventoryFindBeltStack(ptInventory, Item(IC_MP1)), 0);
    EXPECT_EQ(InventoryFindBeltStack(ptInventory, nullptr), 0);
    // An equal scroll in the first row would match by group; the result of 0 comes from its type.
    ptInventory->ptLocInfo->ahBelt[2] = Item(IC_SCROLL);
    EXPECT_EQ(InventoryFindBeltStack(ptInventory, Item(IC_SCROLL)), 0) << "isc never stacks";

    InventoryClearBeltSlot(ptInventory, 6);
    // Slot 16 is one past the last and is ignored.
    InventoryClearBeltSlot(ptInventory, 16);
    EXPECT_EQ(InventoryGetBeltItem(ptInventory, 6), nullptr);
}

TEST_F(InventoryPlaceTest, PlacingInTheBeltSetsTheSlotAsX) {
    INVENTORY_STRUCT* ptInventory = Inventory();
    // The belt has to be worn before anything is placed: its 8 boxes make slot 4 available, which
    // the second potion needs.
    InventorySetBodyLocItem(ptInventory, Item(IC_BELT), 8);
    UNIT_STRUCT* hFirst = Item(IC_HP1);
    EXPECT_EQ(InventoryPlaceInBelt(ptInventory, hFirst), 1);
    EXPECT_EQ(InventoryGetBeltItem(ptInventory, 0), hFirst);
    UNIT_STRUCT* hSecond = Item(IC_HP2);
    // HP2 finds its group in slot 0 and goes one row down, to slot 4. The third potion would need
    // slot 8, which 8 boxes do not have, and it is refused although slots 1 to 3 are free, because
    // this class does not start a column by itself.
    EXPECT_EQ(InventoryPlaceInBelt(ptInventory, hSecond), 1);
    EXPECT_EQ(UnitGetPosX(hSecond), 4) << "below the first of its group";
    EXPECT_EQ(InventoryPlaceInBelt(ptInventory, Item(IC_HP2)), 0) << "8 boxes: the column is full";
    EXPECT_EQ(InventoryPlaceInBelt(ptInventory, Item(IC_GEM)), 0);
    EXPECT_EQ(InventoryPlaceInBelt(ptInventory, nullptr), 0);
    EXPECT_EQ(InventoryPlaceInBelt(ptInventory, Item(IC_MP1)), 0) << "another group, no autobelt";
}

}  // namespace
}  // namespace invtest
