/*
 * Placing items: the grids (first fit, the footprint test, placing and the
 * tests the host makes before it moves an item), the body-location rules
 * and the belt.
 *
 * Nothing the host passes reaches outside the location block: grid numbers
 * outside 0 to 4, locations outside 0 to 10 and belt slots outside 0 to 15
 * read as none and write nothing, and layouts above 10 x 10 are used as
 * 10 x 10.
 */
#include <algorithm>
#include <iterator>

#include "DATATBLS/InvTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "INVENTORY/Inventory.h"
#include "INVENTORY/InventoryInternal.h"
#include "ITEMS/ItemRules.h"
#include "ITEMS/Items.h"

namespace {

// Keeps items in three arrays of the location block: grid cells, body locations and belt slots. A
// grid item's pointer stands in its top-left cell and the rest of its footprint holds the COVERED
// marker, so finding the owner of a marked cell means searching the grid. The test functions
// report whether and how an item could go somewhere and change no inventory state. The placing and
// clearing functions write the arrays and, when placing in a grid or the belt, the item's
// position; the item list and the item's page stay as they were.
constexpr const char* sgszSourceFile = "INVENTORY\\Inventory";

constexpr const char* OUTSIDE_BOUNDS = "Outside inventories bounds. Please tell Bram Oskett!\n";
constexpr const char* SHOULD_NOT_HAPPEN = "This should not happen. Please tell Bram Oskett!\n";

constexpr int32_t ITEM_TYPE_SHIELD = 2;
constexpr int32_t ITEM_TYPE_ARROWS = 5;
constexpr int32_t ITEM_TYPE_BOLTS = 6;
constexpr int32_t ITEM_TYPE_BOW = 27;
constexpr int32_t ITEM_TYPE_CROSSBOW = 35;

constexpr int32_t CHAR_CLASS_DUAL_WIELDER = 4;
constexpr int32_t BELT_ROW_NONE_WORN = 2;

// Free cells are null, so the marker has to differ from null for a covered cell to count as taken.
// It is compared by value and must not be used as a unit.
UNIT_STRUCT* const COVERED = INVENTORY_CELL_COVERED;

// The usable extent of one layout in cells, which may be smaller than the 10 x 10 block each grid
// occupies in storage.
struct GRID {
    int32_t nWidth;
    int32_t nHeight;
};

/* The layout row's grid: gridRows the width, gridCols the height. */
GRID sGetGrid(int32_t nInvRecord) {
    // Zeroed first, so a lookup that writes nothing leaves a 0 x 0 grid, in which the searches
    // find no cell.
    INVENTORY_GRID_STRUCT tGrid{};
    DataTablesGetInventoryGrid(nInvRecord, &tGrid);
    return GRID{std::min<int32_t>(tGrid.bGridRows, INVENTORY_GRID_SIZE),
                std::min<int32_t>(tGrid.bGridCols, INVENTORY_GRID_SIZE)};
}

bool sIsGrid(int32_t nGrid) { return nGrid >= 0 && nGrid < NUM_INVENTORY_GRIDS; }

// Cells are stored grid after grid and row after row with a fixed stride of 10, whatever the
// layout's width: grid 2, x 3, y 4 is index (2 * 10 + 4) * 10 + 3 = 243. The index is not checked
// here, so callers must have tested the grid number and both coordinates. The result is a
// reference, so assigning to it writes the cell.
UNIT_STRUCT*& sCell(INVLOCINFO_STRUCT* ptLocInfo, int32_t nGrid, int32_t nX, int32_t nY) {
    return ptLocInfo->ahCells[(nGrid * INVENTORY_GRID_SIZE + nY) * INVENTORY_GRID_SIZE + nX];
}

// True when a cell holds no item pointer of its own. A covered cell passes too, so this does not
// mean that the cell is free.
bool sIsEmpty(UNIT_STRUCT* hItem) { return hItem == nullptr || hItem == COVERED; }

/* An item's footprint; 0 x 0 when the item rules refuse the unit. */
void sGetSize(UNIT_STRUCT* hItem, int32_t* pnWidth, int32_t* pnHeight) {
    // The zeros are what the caller gets if the rules leave the two bytes unwritten.
    uint8_t bWidth = 0;
    uint8_t bHeight = 0;
    ITEMSGetItemDimensions(hItem, &bWidth, &bHeight, __FILE__, __LINE__);
    *pnWidth = bWidth;
    *pnHeight = bHeight;
}

/* The footprint test. */
bool sFits(INVLOCINFO_STRUCT* ptLocInfo, int32_t nGrid, const GRID& tGrid, int32_t nX, int32_t nY, int32_t nWidth,
           int32_t nHeight) {
    // A coordinate of -1 means no position and is answered quietly, ahead of the assertion on
    // other values outside the grid.
    if (nX == -1 || nY == -1) {
        return false;
    }
    TOVIK_ASSERT_TEXT(nX >= 0 && nX < tGrid.nWidth && nY >= 0 && nY < tGrid.nHeight, OUTSIDE_BOUNDS);
    // The far edges are tested before any cell is read, which keeps the loops inside the layout.
    // In a grid 10 wide, an item 2 wide at x 9 gives 11 > 10 and is refused, while x 8 gives 10
    // and passes.
    if (nX + nWidth > tGrid.nWidth || nY + nHeight > tGrid.nHeight) {
        return false;
    }
    for (int32_t y = nY; y < nY + nHeight; ++y) {
        for (int32_t x = nX; x < nX + nWidth; ++x) {
            // Item pointers and the COVERED marker both block the footprint, as both are non-null.
            if (sCell(ptLocInfo, nGrid, x, y)) {
                return false;
            }
        }
    }
    return true;
}

// Tests the top-left cell before the whole footprint. For a 0 x 0 item this is the one cell looked
// at, because the loops in sFits then run no times.
bool sTryCell(INVLOCINFO_STRUCT* ptLocInfo, int32_t nGrid, const GRID& tGrid, int32_t nX, int32_t nY, int32_t nWidth,
              int32_t nHeight) {
    return sCell(ptLocInfo, nGrid, nX, nY) == nullptr && sFits(ptLocInfo, nGrid, tGrid, nX, nY, nWidth, nHeight);
}

/* Marks a footprint's cells, the parts inside the 10 x 10 cells only. */
void sMark(INVLOCINFO_STRUCT* ptLocInfo, int32_t nGrid, int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight,
           UNIT_STRUCT* hValue, int32_t nMaxX, int32_t nMaxY) {
    // The loops are clipped to 0 and to the caller's limits, so an item lying partly outside marks
    // the part inside. With x 8, width 4 and a limit of 10, columns 8 and 9 are written.
    for (int32_t y = std::max(nY, 0); y < nY + nHeight && y < nMaxY; ++y) {
        for (int32_t x = std::max(nX, 0); x < nX + nWidth && x < nMaxX; ++x) {
            sCell(ptLocInfo, nGrid, x, y) = hValue;
        }
    }
}

// Records the position on the item and marks its cells without testing that they are free, so
// callers must have run a placement test first.
void sPlace(INVLOCINFO_STRUCT* ptLocInfo, UNIT_STRUCT* hItem, int32_t nGrid, int32_t nX, int32_t nY) {
    TOVIK_ASSERT(hItem);
    UnitSetPosX(hItem, nX);
    UnitSetPosY(hItem, nY);
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    sGetSize(hItem, &nWidth, &nHeight);
    // Covers the whole footprint, top-left cell included; the item pointer has to be written
    // afterwards or it would be overwritten by the marker.
    sMark(ptLocInfo, nGrid, nX, nY, nWidth, nHeight, COVERED, INVENTORY_GRID_SIZE, INVENTORY_GRID_SIZE);
    // The test is needed because a 0 x 0 item passes InventoryTestPlacement without its
    // coordinates being compared with the layout.
    if (nX >= 0 && nX < INVENTORY_GRID_SIZE && nY >= 0 && nY < INVENTORY_GRID_SIZE) {
        sCell(ptLocInfo, nGrid, nX, nY) = hItem;
    }
}

/* The item whose footprint covers a cell inside the grid, and its top-left
 * cell. */
UNIT_STRUCT* sItemAt(INVLOCINFO_STRUCT* ptLocInfo, int32_t nGrid, const GRID& tGrid, int32_t nX, int32_t nY,
                     int32_t* pnX, int32_t* pnY) {
    // A covered cell does not tell whose it is, so the layout is scanned for item pointers and
    // each one's rectangle is tested against the wanted cell.
    for (int32_t y = 0; y < tGrid.nHeight; ++y) {
        for (int32_t x = 0; x < tGrid.nWidth; ++x) {
            UNIT_STRUCT* hItem = sCell(ptLocInfo, nGrid, x, y);
            if (sIsEmpty(hItem)) {
                continue;
            }
            int32_t nWidth = 0;
            int32_t nHeight = 0;
            sGetSize(hItem, &nWidth, &nHeight);
            // An item of 2 x 3 with its top-left at (4, 1) covers x 4 to 5 and y 1 to 3, so (5, 3)
            // matches and (6, 3) does not.
            if (nX >= x && nX < x + nWidth && nY >= y && nY < y + nHeight) {
                if (pnX) {
                    *pnX = x;
                }
                if (pnY) {
                    *pnY = y;
                }
                return hItem;
            }
        }
    }
    return nullptr;
}

bool sIsBodyLoc(int32_t nBodyLoc) { return nBodyLoc >= 0 && nBodyLoc < NUM_BODYLOCS; }
bool sIsBeltSlot(int32_t nSlot) { return nSlot >= 0 && nSlot < NUM_BELT_SLOTS; }

// Reads a covered slot as empty, so belt callers get a real item or null. The slot number must
// already have passed sIsBeltSlot.
UNIT_STRUCT* sBeltSlot(INVLOCINFO_STRUCT* ptLocInfo, int32_t nSlot) {
    UNIT_STRUCT* hItem = ptLocInfo->ahBelt[nSlot];
    return hItem == COVERED ? nullptr : hItem;
}

// A unit the item rules refuse measures 0 x 0 and therefore fails as well.
bool sIsOneByOne(UNIT_STRUCT* hItem) {
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    sGetSize(hItem, &nWidth, &nHeight);
    return nWidth == 1 && nHeight == 1;
}

/* The worn belt's box count (row 2 without one), at most 16. */
int32_t sBeltBoxes(INVLOCINFO_STRUCT* ptLocInfo) {
    UNIT_STRUCT* hBelt = ptLocInfo->ahBodyLocs[BODYLOC_BELT];
    BELT_INIT_STATS_STRUCT tBelt{};
    DataTablesGetBeltInitStats(hBelt ? UnitGetBeltRecordIndex(hBelt) : BELT_ROW_NONE_WORN, &tBelt);
    // The limit keeps callers that step up to the box count inside the belt array.
    return std::min<int32_t>(tBelt.bNumBoxes, NUM_BELT_SLOTS);
}

/* ---- Body-location rules ------------------------------------------------------ */

struct BODYLOC_TEST {
    UNIT_STRUCT* hUnit;
    INVLOCINFO_STRUCT* ptLocInfo;
    int32_t nBodyLoc;
    UNIT_STRUCT* hHeld;   /* H */
    // Stays null for locations other than the two hands.
    UNIT_STRUCT* hOther;  /* O, the other hand's item */
    UNIT_STRUCT* hOffered; /* N */
    // Non-zero skips the requirements check, except when sGeneralRule answers a swap.
    int32_t bNoRequirements;
};

int32_t sType(UNIT_STRUCT* hItem) { return ITEMSGetItemType(hItem); }
bool sWeapon(UNIT_STRUCT* hItem) { return ITEMSIsWeapon(hItem) != 0; }
bool sTwoHanded(UNIT_STRUCT* hItem) { return ITEMSIsTwoHanded(hItem) != 0; }
bool sRequirementsMet(UNIT_STRUCT* hItem, UNIT_STRUCT* hUnit) {
    return ITEMSCheckRequirements(hItem, hUnit, nullptr, nullptr, nullptr) != 0;
}
// The unit type is tested first because nClass means different things by type: for items it is the
// index into the item stats.
bool sIsDualWielder(const UNIT_STRUCT* hUnit) {
    return hUnit->eType == UNIT_PLAYER && hUnit->nClass == CHAR_CLASS_DUAL_WIELDER;
}
bool sIsShieldOrMissile(int32_t eType) {
    return eType == ITEM_TYPE_SHIELD || eType == ITEM_TYPE_BOLTS || eType == ITEM_TYPE_ARROWS;
}
bool sIsMissile(int32_t eType) { return eType == ITEM_TYPE_BOLTS || eType == ITEM_TYPE_ARROWS; }

// Locations other than the hands hold one item with no regard to its neighbours, so the answer
// depends on the held and offered items alone.
int32_t sGeneralRule(const BODYLOC_TEST& t) {
    if (t.hOffered && !ITEMSCheckBodyLocation(t.hOffered, t.nBodyLoc)) {
        return 0;
    }
    if (!t.hHeld) {
        if (!t.hOffered) {
            return 0;
        }
        return t.bNoRequirements || sRequirementsMet(t.hOffered, t.hUnit) ? 1 : 0;
    }
    if (!t.hOffered) {
        return 3;
    }
    // A swap is checked against the requirements whatever bNoRequirements says.
    return sRequirementsMet(t.hOffered, t.hUnit) ? 5 : 0;
}

/* Whether the other hand has to give up its item when the offered item
 * takes the held one's place (A in location 4, B in location 5). */
bool sOtherHandGivesUp(const BODYLOC_TEST& t) {
    UNIT_STRUCT* hA = t.ptLocInfo->ahBodyLocs[BODYLOC_RIGHT_HAND];
    UNIT_STRUCT* hB = t.ptLocInfo->ahBodyLocs[BODYLOC_LEFT_HAND];
    UNIT_STRUCT* hN = t.hOffered;
    UNIT_STRUCT* hH = t.hHeld;
    // With one hand empty there is nothing to give up. A true result therefore also promises
    // sHandRule that the other hand's item is not null.
    if (!hA || !hB || !hH) {
        return false;
    }
    const int32_t tN = sType(hN);
    const int32_t tH = sType(hH);
    const int32_t tA = sType(hA);
    const int32_t tB = sType(hB);
    // Missile weapons and missiles are decided here completely: the other hand keeps its item only
    // when like replaces like and the matching partner is present. A bow offered for a held bow
    // beside arrows gives false, while a bow offered for held arrows gives true, since the old bow
    // must go.
    switch (tN) {
        case ITEM_TYPE_BOW:
            return tH != ITEM_TYPE_BOW || (tA != ITEM_TYPE_ARROWS && tB != ITEM_TYPE_ARROWS);
        case ITEM_TYPE_CROSSBOW:
            return tH != ITEM_TYPE_CROSSBOW || (tA != ITEM_TYPE_BOLTS && tB != ITEM_TYPE_BOLTS);
        case ITEM_TYPE_ARROWS:
            return !(tH == ITEM_TYPE_ARROWS && (tA == ITEM_TYPE_BOW || tB == ITEM_TYPE_BOW));
        case ITEM_TYPE_BOLTS:
            return !(tH == ITEM_TYPE_BOLTS && (tA == ITEM_TYPE_CROSSBOW || tB == ITEM_TYPE_CROSSBOW));
        default:
            break;
    }
    // Past the switch the offered item is no bow, crossbow, arrows or bolts. A change of type with
    // a two-handed item on either side empties both hands.
    if (tN != tH && (sTwoHanded(hN) || sTwoHanded(hH))) {
        return true;
    }
    // A weapon taking the place of armor, such as a shield, would leave two weapons if the other
    // hand holds one, which is kept for the dual wielder.
    if (sWeapon(hN) && ITEMSIsArmor(hH)) {
        return !sIsDualWielder(t.hUnit);
    }
    // A two-handed offered item reaching this test has the same type as the held one, as differing
    // types were answered above. Its other hand still has to be emptied.
    if (tH == ITEM_TYPE_CROSSBOW || tH == ITEM_TYPE_BOLTS || tH == ITEM_TYPE_BOW || tH == ITEM_TYPE_ARROWS ||
        sTwoHanded(hN)) {
        return true;
    }
    if (!ITEMSIsArmor(hN)) {
        return false;
    }
    // Armor replacing a weapon while the other hand already has armor would leave armor in both
    // hands. This covers the right hand being replaced, and the tests below cover the left.
    if (hH == hA && sWeapon(hH) && ITEMSIsArmor(hB)) {
        return true;
    }
    if (hH != hB || !sWeapon(hH)) {
        return false;
    }
    return ITEMSIsArmor(hA) != 0;
}

/* The pairing of a bow or crossbow with its missiles, and of missiles with
 * their bow or crossbow. */
int32_t sPairRule(int32_t tN, UNIT_STRUCT* hOther, bool* pbHandled) {
    int32_t tPartner = -1;
    switch (tN) {
        case ITEM_TYPE_BOW: tPartner = ITEM_TYPE_ARROWS; break;
        case ITEM_TYPE_CROSSBOW: tPartner = ITEM_TYPE_BOLTS; break;
        case ITEM_TYPE_ARROWS: tPartner = ITEM_TYPE_BOW; break;
        case ITEM_TYPE_BOLTS: tPartner = ITEM_TYPE_CROSSBOW; break;
        default: *pbHandled = false; return 0;
    }
    *pbHandled = true;
    return !hOther || sType(hOther) == tPartner ? 1 : 2;
}

// The order of the tests decides the answer: location first, then the empty-hand cases, then
// merging, and last the swaps.
int32_t sHandRule(const BODYLOC_TEST& t) {
    UNIT_STRUCT* hN = t.hOffered;
    UNIT_STRUCT* hH = t.hHeld;
    UNIT_STRUCT* hO = t.hOther;
    if (hN && !ITEMSCheckBodyLocation(hN, t.nBodyLoc)) {
        return 0;
    }
    if (!hH && !hN) {
        // The code 4 is given for the right hand alone; the same question about the left hand
        // gives 0.
        return t.nBodyLoc == BODYLOC_RIGHT_HAND && hO && sTwoHanded(hO) ? 4 : 0;
    }
    if (!hH) {
        if (!t.bNoRequirements && !sRequirementsMet(hN, t.hUnit)) {
            return 0;
        }
        // Pairs are settled before the two-handed tests, so a bow beside arrows is accepted
        // whether or not the bow counts as two-handed.
        bool bHandled = false;
        const int32_t nPair = sPairRule(sType(hN), hO, &bHandled);
        if (bHandled) {
            return nPair;
        }
        if (!hO) {
            return 1;
        }
        // A two-handed item conflicts with the other hand unless this unit may also use it in one
        // hand. The same test follows for the item already there.
        if (sTwoHanded(hN) && !ITEMSIsOneOrTwoHanded(t.hUnit, hN)) {
            return 2;
        }
        if (sTwoHanded(hO) && !ITEMSIsOneOrTwoHanded(t.hUnit, hO)) {
            return 2;
        }
        const int32_t tO = sType(hO);
        // The offered item is not a bow or crossbow at this point, so arrows or bolts in the other
        // hand have no use beside it.
        if (sIsMissile(tO)) {
            return 2;
        }
        if (sWeapon(hN) && sWeapon(hO)) {
            return sIsDualWielder(t.hUnit) ? 1 : 2;
        }
        if (tO == ITEM_TYPE_SHIELD) {
            // Arrows and bolts were answered by sPairRule, so in effect a second shield is what
            // gives 2 here.
            return sIsShieldOrMissile(sType(hN)) ? 2 : 1;
        }
        return 1;
    }
    if (!hN) {
        return 3;
    }
    // Merging comes before the requirements, so a stack can be topped up even by a unit that does
    // not meet them.
    if (ITEMSCanBeMerged(hH, hN)) {
        return 6;
    }
    if (!t.bNoRequirements && !sRequirementsMet(hN, t.hUnit)) {
        return 0;
    }
    if (sOtherHandGivesUp(t)) {
        int32_t nX = 0;
        int32_t nY = 0;
        INVENTORY_STRUCT* ptInventory = t.hUnit->ptInventory;
        // The other hand's item must find room in grid 0 as it stands now. The cell found is
        // dropped and nothing is moved; the caller has to carry out the exchange.
        return InventoryFindSpace(ptInventory, hO, UnitGetInventoryRecordIndex(t.hUnit, 0), &nX, &nY, 0) ? 7 : 0;
    }
    const int32_t tN = sType(hN);
    const int32_t tH = sType(hH);
    // Both hands can stay as they are apart from this swap. The listed pairs of held and offered
    // kinds are accepted, and a pair outside the list falls through to 0.
    if (sTwoHanded(hH) || (sTwoHanded(hN) && !hO) || (sWeapon(hN) && sWeapon(hH)) ||
        (tN == ITEM_TYPE_SHIELD && tH == ITEM_TYPE_SHIELD) || (sWeapon(hN) && sIsShieldOrMissile(tH)) ||
        (sWeapon(hH) && sIsShieldOrMissile(tN)) || (tN == ITEM_TYPE_SHIELD && sIsMissile(tH)) ||
        (tH == ITEM_TYPE_SHIELD && sIsMissile(tN))) {
        return 5;
    }
    return 0;
}

}  // namespace

extern "C" {

/* ---- Grids ----------------------------------------------------------------- */

int32_t InventoryFindSpace(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nInvRecord, int32_t* pnX,
                           int32_t* pnY, int32_t nGrid) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    if (!sIsGrid(nGrid)) {
        return 0;
    }
    int32_t w = 0;
    int32_t h = 0;
    sGetSize(hItem, &w, &h);
    const GRID tGrid = sGetGrid(nInvRecord);
    const int32_t W = tGrid.nWidth;
    const int32_t H = tGrid.nHeight;
    auto fnFound = [&](int32_t x, int32_t y) {
        if (!sTryCell(ptLocInfo, nGrid, tGrid, x, y, w, h)) {
            return false;
        }
        *pnX = x;
        *pnY = y;
        return true;
    };
    if (w == 1 && h == 1) {
        // Single cells fill from the bottom right, up each column and then leftwards: in a 10 x 4
        // grid the first tries are (9, 3), (9, 2), (9, 1) and (9, 0).
        for (int32_t x = W - 1; x >= 0; --x) {
            for (int32_t y = H - 1; y >= 0; --y) {
                if (fnFound(x, y)) {
                    return 1;
                }
            }
        }
    } else if (w == 2 && h == 2) {
        // Starts on the lowest row where a height of 2 still fits and goes right to left, row by
        // row upwards. In a 10 x 4 grid, (9, 2) fails on width and (8, 2) is the first possible
        // place.
        for (int32_t y = H - 2; y >= 0; --y) {
            for (int32_t x = W - 1; x >= 0; --x) {
                if (fnFound(x, y)) {
                    return 1;
                }
            }
        }
    } else if ((w == 1 || w == 2) && h == 3) {
        // Runs down each column from the left and stops at the last row that leaves room for a
        // height of 3. A layout less than 3 high gives no tries.
        for (int32_t x = 0; x < W; ++x) {
            for (int32_t y = 0; y <= H - 3; ++y) {
                if (fnFound(x, y)) {
                    return 1;
                }
            }
        }
    } else {
        // Remaining sizes use the same column order over every cell, and sFits rejects the ones
        // too near an edge.
        for (int32_t x = 0; x < W; ++x) {
            for (int32_t y = 0; y < H; ++y) {
                if (fnFound(x, y)) {
                    return 1;
                }
            }
        }
    }
    return 0;
}

// Finds the first free place and fills it in one call, leaving the grid untouched when there is
// none.
int32_t InventoryFindAndPlace(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nInvRecord,
                              int32_t /*nUnused*/, int32_t nGrid) {
    if (!hItem) {
        return 0;
    }
    int32_t nX = 0;
    int32_t nY = 0;
    if (!InventoryFindSpace(ptInventory, hItem, nInvRecord, &nX, &nY, nGrid)) {
        return 0;
    }
    sPlace(ptInventory->ptLocInfo, hItem, nGrid, nX, nY);
    return 1;
}

// Returns 1 when the footprint is inside the layout and free. Otherwise it reports what is in the
// way, leaving in *phItemFound the last item met; that pointer is not written when no item is met,
// so the caller should initialise it.
int32_t InventoryTestPlacement(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nX, int32_t nY,
                               int32_t nInvRecord, UNIT_STRUCT** phItemFound, int32_t* pnCount, int32_t nGrid) {
    *pnCount = 0;
    // Catches -1 as well as a plain 255, since -1 & 0xFF is 0xFF.
    TOVIK_ASSERT_TEXT((nGrid & 0xFF) != 0xFF, SHOULD_NOT_HAPPEN);
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    if (!hItem || nX < 0 || nY < 0 || !sIsGrid(nGrid)) {
        return 0;
    }
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    sGetSize(hItem, &nWidth, &nHeight);
    const GRID tGrid = sGetGrid(nInvRecord);
    int32_t bResult = 1;
    UNIT_STRUCT* hLast = nullptr;
    for (int32_t y = nY; y < nY + nHeight; ++y) {
        if (y >= tGrid.nHeight) {
            return 0;
        }
        for (int32_t x = nX; x < nX + nWidth; ++x) {
            if (x >= tGrid.nWidth) {
                // Passing the right edge ends this row only, so items in later rows are still
                // counted. Passing the bottom edge above ends the test at once.
                bResult = 0;
                break;
            }
            UNIT_STRUCT* hCell = sCell(ptLocInfo, nGrid, x, y);
            if (!hCell) {
                continue;
            }
            bResult = 0;
            UNIT_STRUCT* hFound = hCell;
            if (hCell == COVERED) {
                hFound = sItemAt(ptLocInfo, nGrid, tGrid, x, y, nullptr, nullptr);
                UNIT_STRUCT** phFound = &hFound;
                TOVIK_ASSERT_TEXT(*phFound, "*phItemFound");
            }
            *phItemFound = hFound;
            // The count goes up whenever the item differs from the one met just before. Two items
            // side by side under a 2 x 2 footprint are met as A, B, A, B and count 4, so it tells
            // none, one or several and is not a number of distinct items.
            if (hFound != hLast) {
                ++*pnCount;
                hLast = hFound;
            }
        }
    }
    return bResult;
}

// Accepts a footprint that overlaps at most one item, the one to be picked up in exchange.
// *phItemFound is meaningful after a result of 1, and it is left unwritten when the cells were
// free, so it should start as null.
int32_t InventoryTestSwapPlacement(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nX, int32_t nY,
                                   int32_t nInvRecord, UNIT_STRUCT** phItemFound, int32_t nGrid) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    if (!hItem || nX < 0 || nY < 0 || !sIsGrid(nGrid)) {
        return 0;
    }
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    sGetSize(hItem, &nWidth, &nHeight);
    const GRID tGrid = sGetGrid(nInvRecord);
    int32_t nCount = 0;
    UNIT_STRUCT* hLast = nullptr;
    for (int32_t y = nY; y < nY + nHeight; ++y) {
        for (int32_t x = nX; x < nX + nWidth; ++x) {
            if (y >= tGrid.nHeight || x >= tGrid.nWidth) {
                return 0;
            }
            if (!sCell(ptLocInfo, nGrid, x, y)) {
                continue;
            }
            UNIT_STRUCT* hFound = sItemAt(ptLocInfo, nGrid, tGrid, x, y, nullptr, nullptr);
            *phItemFound = hFound;
            if (hFound && hFound != hLast) {
                ++nCount;
                hLast = hFound;
            }
        }
    }
    // More than one change of item means at least two different items, which a single swap cannot
    // pick up.
    if (nCount > 1) {
        *phItemFound = nullptr;
        return 0;
    }
    return 1;
}

int32_t InventoryTestAndPlace(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nX, int32_t nY,
                              int32_t nInvRecord, int32_t /*nUnused*/, int32_t nGrid) {
    UNIT_STRUCT* hFound = nullptr;
    int32_t nCount = 0;
    if (!InventoryTestPlacement(ptInventory, hItem, nX, nY, nInvRecord, &hFound, &nCount, nGrid)) {
        return 0;
    }
    sPlace(ptInventory->ptLocInfo, hItem, nGrid, nX, nY);
    return 1;
}

// The coordinates may name any cell of the item, as the lookup supplies the top-left one from
// which the footprint is cleared. The position stored on the item is not reset.
void InventoryRemoveFromGrid(INVENTORY_STRUCT* ptInventory, int32_t nX, int32_t nY, int32_t nInvRecord,
                             int32_t /*nUnused*/, int32_t nGrid) {
    int32_t nLeft = 0;
    int32_t nTop = 0;
    UNIT_STRUCT* hItem = InventoryFindItemAtCell(ptInventory, nX, nY, &nLeft, &nTop, nInvRecord, nGrid);
    TOVIK_ASSERT(hItem);
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    sGetSize(hItem, &nWidth, &nHeight);
    sMark(ptInventory->ptLocInfo, nGrid, nLeft, nTop, nWidth, nHeight, nullptr, INVENTORY_GRID_SIZE,
          INVENTORY_GRID_SIZE);
}

// Empties the cells of every grid at once. The items themselves are not freed and keep their
// stored positions.
void InventoryClearGrids(INVENTORY_STRUCT* ptInventory) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    std::fill(std::begin(ptLocInfo->ahCells), std::end(ptLocInfo->ahCells), nullptr);
}

UNIT_STRUCT* InventoryFindItemAtCell(INVENTORY_STRUCT* ptInventory, int32_t nX, int32_t nY, int32_t* pnX, int32_t* pnY,
                                     int32_t nInvRecord, int32_t nGrid) {
    // Answered before the assertion, so -1 can be passed as no cell.
    if (nX == -1 || nY == -1) {
        return nullptr;
    }
    const GRID tGrid = sGetGrid(nInvRecord);
    TOVIK_ASSERT_TEXT(nX >= 0 && nX < tGrid.nWidth && nY >= 0 && nY < tGrid.nHeight, OUTSIDE_BOUNDS);
    if (!ptInventory || !sIsGrid(nGrid)) {
        return nullptr;
    }
    return sItemAt(InventoryLocInfo(ptInventory), nGrid, tGrid, nX, nY, pnX, pnY);
}

// Asks whether a worn item could be taken off into grid 0, without taking it off.
int32_t InventoryTestBodyItemFitsGrid(INVENTORY_STRUCT* ptInventory, void* p, int32_t nBodyLoc, int32_t nInvRecord) {
    UNIT_STRUCT* hItem = InventoryGetItemFromBodyLoc(ptInventory, nBodyLoc);
    int32_t nX = 0;
    int32_t nY = 0;
    return hItem && p && InventoryFindSpace(ptInventory, hItem, nInvRecord, &nX, &nY, 0);
}

int32_t InventoryCountFreeCells(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(hUnit->ptInventory);
    const GRID tGrid = sGetGrid(UnitGetInventoryRecordIndex(hUnit, 0));
    int32_t nFree = 0;
    for (int32_t y = 0; y < tGrid.nHeight; ++y) {
        for (int32_t x = 0; x < tGrid.nWidth; ++x) {
            // Covered cells are non-null and so are not counted: a 10 x 4 grid holding one 2 x 3
            // item has 34 free.
            nFree += sCell(ptLocInfo, 0, x, y) == nullptr;
        }
    }
    return nFree;
}

}  // extern "C"

namespace {

/* A temporary inventory whose grid 0 has the unit's page-0 items marked,
 * the cells outside the unit's page-0 grid left out. */
INVENTORY_STRUCT* sExchangeInventory(HMEMPOOL hMemPool, UNIT_STRUCT* hUnit) {
    INVENTORY_STRUCT* ptUnitInventory = hUnit->ptInventory;
    TOVIK_ASSERT(ptUnitInventory);
    // The caller owns this inventory and must pass it to InventoryFree.
    INVENTORY_STRUCT* ptTemp = InventoryCreate(hMemPool, hUnit->dwUnitId, 0, hUnit->nClass, 0);
    const GRID tGrid = sGetGrid(UnitGetInventoryRecordIndex(hUnit, 0));
    for (INVNODE_STRUCT* ptNode = InventoryGetFirstNode(ptUnitInventory); ptNode; ptNode = ptNode->ptNext) {
        if (ITEMSDataGetPage(ptNode->hItem) != 0) {
            continue;
        }
        int32_t nWidth = 0;
        int32_t nHeight = 0;
        sGetSize(ptNode->hItem, &nWidth, &nHeight);
        // Marks cells directly, as sPlace would also rewrite the positions of the unit's real
        // items.
        sMark(ptTemp->ptLocInfo, 0, UnitGetPosX(ptNode->hItem), UnitGetPosY(ptNode->hItem), nWidth, nHeight, COVERED,
              tGrid.nWidth, tGrid.nHeight);
    }
    return ptTemp;
}

/* Puts every page-2 item of the giver into the taker's temporary grid. */
bool sExchangeInto(UNIT_STRUCT* hGiver, UNIT_STRUCT* hTaker, INVENTORY_STRUCT* ptTakerTemp) {
    const int32_t nTakerRecord = UnitGetInventoryRecordIndex(hTaker, 0);
    const GRID tGrid = sGetGrid(nTakerRecord);
    // Items are tried by first fit in list order, and no other arrangement is attempted after a
    // miss.
    for (INVNODE_STRUCT* ptNode = InventoryGetFirstNode(hGiver->ptInventory); ptNode; ptNode = ptNode->ptNext) {
        if (ITEMSDataGetPage(ptNode->hItem) != 2) {
            continue;
        }
        int32_t nX = -1;
        int32_t nY = -1;
        if (!InventoryFindSpace(ptTakerTemp, ptNode->hItem, nTakerRecord, &nX, &nY, 0) || nX < 0 || nY < 0 ||
            nX >= tGrid.nWidth || nY >= tGrid.nHeight) {
            return false;
        }
        int32_t nWidth = 0;
        int32_t nHeight = 0;
        sGetSize(ptNode->hItem, &nWidth, &nHeight);
        // Each accepted item is marked at once, so the next search cannot be given the same cells.
        sMark(ptTakerTemp->ptLocInfo, 0, nX, nY, nWidth, nHeight, COVERED, tGrid.nWidth, tGrid.nHeight);
    }
    return true;
}

}  // namespace

extern "C" {

int32_t InventoryTestExchangeFit(HMEMPOOL hMemPool, UNIT_STRUCT* hUnitA, UNIT_STRUCT* hUnitB, int32_t* pnResult) {
    TOVIK_ASSERT(hUnitA);
    TOVIK_ASSERT(hUnitB);
    INVENTORY_STRUCT* ptTempA = sExchangeInventory(hMemPool, hUnitA);
    INVENTORY_STRUCT* ptTempB = sExchangeInventory(hMemPool, hUnitB);
    *pnResult = 1;
    // Each side's offered items are tried in the other side's copy. If the first direction fails
    // the second is not tried, but both copies are freed below either way.
    const bool bFits = sExchangeInto(hUnitA, hUnitB, ptTempB) && sExchangeInto(hUnitB, hUnitA, ptTempA);
    InventoryFree(ptTempA);
    InventoryFree(ptTempB);
    if (!bFits) {
        *pnResult = 0;
        return 0;
    }
    return 1;
}

/* ---- Body locations --------------------------------------------------------- */

int32_t InventoryTestBodyLoc(UNIT_STRUCT* hUnit, int32_t nBodyLoc, UNIT_STRUCT* hItem, int32_t bNoRequirements) {
    TOVIK_ASSERT(hUnit);
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(hUnit->ptInventory);
    // Location 0 lies inside the array but is not a place to wear anything, so it is refused here
    // although the plain get and set calls accept it.
    if (!sIsBodyLoc(nBodyLoc) || nBodyLoc == 0) {
        return 0;
    }
    BODYLOC_TEST t{hUnit, ptLocInfo, nBodyLoc, ptLocInfo->ahBodyLocs[nBodyLoc], nullptr, hItem, bNoRequirements};
    if (nBodyLoc == BODYLOC_RIGHT_HAND || nBodyLoc == BODYLOC_LEFT_HAND) {
        t.hOther = ptLocInfo->ahBodyLocs[nBodyLoc == BODYLOC_RIGHT_HAND ? BODYLOC_LEFT_HAND : BODYLOC_RIGHT_HAND];
        return sHandRule(t);
    }
    return sGeneralRule(t);
}

// Stores the item without applying the wearing rules, for which InventoryTestBodyLoc must be asked
// first. An occupied location is refused, so a swap has to clear it beforehand.
int32_t InventorySetBodyLocItem(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nBodyLoc) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    if (!hItem || !sIsBodyLoc(nBodyLoc) || ptLocInfo->ahBodyLocs[nBodyLoc]) {
        return 0;
    }
    ptLocInfo->ahBodyLocs[nBodyLoc] = hItem;
    return 1;
}

void InventoryClearBodyLoc(INVENTORY_STRUCT* ptInventory, int32_t nBodyLoc) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    if (sIsBodyLoc(nBodyLoc)) {
        ptLocInfo->ahBodyLocs[nBodyLoc] = nullptr;
    }
}

UNIT_STRUCT* InventoryGetItemFromBodyLoc(INVENTORY_STRUCT* ptInventory, int32_t nBodyLoc) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    return sIsBodyLoc(nBodyLoc) ? ptLocInfo->ahBodyLocs[nBodyLoc] : nullptr;
}

int32_t InventoryGetBodyLocOfItem(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    TOVIK_ASSERT(hItem);
    for (int32_t n = 0; n < NUM_BODYLOCS; ++n) {
        if (ptLocInfo->ahBodyLocs[n] == hItem) {
            return n;
        }
    }
    return BODYLOC_NONE;
}

int32_t InventoryGetOtherHandItem(UNIT_STRUCT* hUnit, INVENTORY_STRUCT* ptInventory, UNIT_STRUCT** phItem,
                                  int32_t nBodyLoc) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    const int32_t nGrip = InventoryGetTwoHandGrip(hUnit, ptInventory);
    // An item the caller already supplied is kept. The return value depends on the grip alone, so
    // it can be 1 while *phItem is still null.
    if (nGrip == 2 && !*phItem) {
        if (nBodyLoc == BODYLOC_RIGHT_HAND) {
            *phItem = ptLocInfo->ahBodyLocs[BODYLOC_LEFT_HAND];
        } else if (nBodyLoc == BODYLOC_LEFT_HAND) {
            *phItem = ptLocInfo->ahBodyLocs[BODYLOC_RIGHT_HAND];
        }
    }
    return nGrip == 2;
}

/* ---- Belt ------------------------------------------------------------------- */

int32_t InventorySetBeltItem(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nSlot) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    if (!hItem || !sIsBeltSlot(nSlot)) {
        return 0;
    }
    if (!ITEMSGetBelt(hItem) || sBeltSlot(ptLocInfo, nSlot) || !sIsOneByOne(hItem)) {
        return 0;
    }
    // The belt has no rows in the stored position: x is the slot number itself, from 0 to 15.
    UnitSetPosX(hItem, nSlot);
    ptLocInfo->ahBelt[nSlot] = hItem;
    return 1;
}

void InventoryClearBeltSlot(INVENTORY_STRUCT* ptInventory, int32_t nSlot) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    if (sIsBeltSlot(nSlot)) {
        ptLocInfo->ahBelt[nSlot] = nullptr;
    }
}

UNIT_STRUCT* InventoryGetBeltItem(INVENTORY_STRUCT* ptInventory, int32_t nSlot) {
    if (!ptInventory || !sIsBeltSlot(nSlot)) {
        return nullptr;
    }
    return sBeltSlot(InventoryLocInfo(ptInventory), nSlot);
}

// An occupied slot still gives 1, with its occupant in *phItem, so the caller has to look at both.
int32_t InventoryTestBeltSlot(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t nSlot, UNIT_STRUCT** phItem) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    if (!hItem || !sIsBeltSlot(nSlot)) {
        return 0;
    }
    if (ITEMSIsUseable(hItem) != 1 || ITEMSGetBelt(hItem) != 1 || !sIsOneByOne(hItem)) {
        return 0;
    }
    *phItem = sBeltSlot(ptLocInfo, nSlot);
    return 1;
}

int32_t InventoryFindBeltStack(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    if (!hItem) {
        return 0;
    }
    const uint32_t dwCode = ITEMSGetCode(hItem);
    // The first letter is the lowest byte of a code, so 0x69 at the end of the first number is the
    // i.
    if (dwCode == 0x20637369u /* "isc " */ || dwCode == 0x20637374u /* "tsc " */) {
        return 0;
    }
    // Slots 0 to 3 are the bottom row, and the item there decides what its column holds.
    for (int32_t nSlot = 0; nSlot < 4; ++nSlot) {
        UNIT_STRUCT* hSlot = sBeltSlot(ptLocInfo, nSlot);
        if (hSlot && ITEMSIsSameGroup(hItem, hSlot)) {
            return 1;
        }
    }
    return 0;
}

int32_t InventoryFindFreeBeltSlot(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem, int32_t* pnSlot) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    // *pnSlot is read as well as written: a caller passing -1 is refused, so it must be set to
    // something else first.
    if (!hItem || *pnSlot == -1 || !sIsOneByOne(hItem)) {
        return 0;
    }
    const int32_t nBoxes = sBeltBoxes(ptLocInfo);
    for (int32_t nColumn = 0; nColumn < 4; ++nColumn) {
        UNIT_STRUCT* hTop = sBeltSlot(ptLocInfo, nColumn);
        if (!hTop || !ITEMSIsSameGroup(hItem, hTop)) {
            continue;
        }
        // A column's slots are 4 apart. With 8 boxes and a matching item in slot 1, slots 1 and 5
        // are tried; if both are taken the search moves on to the next matching column.
        for (int32_t nSlot = nColumn; nSlot < nBoxes; nSlot += 4) {
            if (!sBeltSlot(ptLocInfo, nSlot)) {
                *pnSlot = nSlot;
                return 1;
            }
        }
    }
    const ITEM_STATS_STRUCT* ptItemStats = DataTablesGetItemStats(hItem->nClass);
    TOVIK_ASSERT(ptItemStats);
    // With no room above a matching item, a new column is started in the bottom row, but just for
    // items whose stats allow it.
    if (ptItemStats->bAutoBelt) {
        for (int32_t nSlot = 0; nSlot < 4; ++nSlot) {
            if (!sBeltSlot(ptLocInfo, nSlot)) {
                *pnSlot = nSlot;
                return 1;
            }
        }
    }
    return 0;
}

int32_t InventoryPlaceInBelt(INVENTORY_STRUCT* ptInventory, UNIT_STRUCT* hItem) {
    INVLOCINFO_STRUCT* ptLocInfo = InventoryLocInfo(ptInventory);
    if (!hItem || !ITEMSGetBelt(hItem)) {
        return 0;
    }
    // Must not start at -1, which the search takes as a refusal.
    int32_t nSlot = 0;
    if (!InventoryFindFreeBeltSlot(ptInventory, hItem, &nSlot)) {
        return 0;
    }
    UnitSetPosX(hItem, nSlot);
    // The search returned an empty slot and tested the 1 x 1 size, so those tests are not repeated
    // before storing.
    ptLocInfo->ahBelt[nSlot] = hItem;
    return 1;
}

}  // extern "C"
