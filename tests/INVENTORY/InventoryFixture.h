/*
 * The inventory tests' world: a small item base table with one class for
 * each footprint, hand, body location and belt rule the inventory reads,
 * inventory layout rows of known sizes, belt rows of known box counts, and
 * the armour token rows lit, med and hvy, and players and items the test
 * owns, each player with an inventory.
 */
#ifndef QUORL_TESTS_INVENTORY_INVENTORYFIXTURE_H
#define QUORL_TESTS_INVENTORY_INVENTORYFIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "INVENTORY/Inventory.h"
#include "ITEMS/Items.h"
#include "UNITS/Units.h"
#include "support/TestHost.h"

namespace invtest {

constexpr const char* kInventorySource = "INVENTORY\\Inventory";
constexpr const char* kInvListSource = "INVENTORY\\InvList";

/* Classes of the test table, in row order (weapons, armour, misc). */
enum INV_CLASS : int32_t {
    IC_SWORD = 0, /* "ssd", type 30, 1 x 3, hands, 1hs */
    IC_BOW,       /* "sbw", type 27, 2 x 3, two-handed, bow */
    IC_XBOW,      /* "lxb", type 35, 2 x 3, two-handed, xbw */
    IC_GREAT,     /* "gsd", type 30, 1 x 4, two-handed but one-or-two-handed, 2hs */
    IC_POLE,      /* "pax", type 33, 2 x 4, two-handed only, stf */
    IC_DAGGER,    /* "dgr", type 32, 1 x 2, 1ht, reqstr 50 */
    IC_LEGEND,    /* "leg", type 38, 1 x 3, 1hs */
    IC_ARMOR,     /* "qui", type 3, 2 x 3, body location 3; rArm .. lspad 1 2 2 1 0 1 */
    IC_SHIELD,    /* "buc", type 2, 2 x 2, hands, holds two sockets */
    IC_HELM,      /* "cap", type 37, 2 x 2, body location 1 */
    IC_BELT,      /* "lbl", type 19, 2 x 1, body location 8: belt row 1 */
    IC_BIGBELT,   /* "hbl", type 19, 2 x 1, body location 8: belt row 3 */
    IC_BOOTS,     /* "lbt", type 15, 2 x 2, body location 9 */
    IC_HP1,       /* "hp1", type 9, 1 x 1, belt, useable, autobelt */
    IC_HP2,       /* "hp2", the healing group too, not autobelt */
    IC_MP1,       /* "mp1", the mana group, belt, useable */
    IC_ARROWS,    /* "aqv", type 5, 1 x 3, hands, maxstack 50 */
    IC_BOLTS,     /* "cqv", type 6, 1 x 3, hands */
    IC_GEM,       /* "gcv", type 20, 1 x 1 */
    IC_SCROLL,    /* "isc", type 22, 1 x 1, belt, useable */
    IC_RING,      /* "rin", type 10, 1 x 1, body locations 6 and 7 */
    IC_BOOK,      /* "ibk", type 18, 1 x 2, maxstack 20 */
    IC_AMULET,    /* "amu", type 12, 1 x 2 (a footprint of the "other" order), reqstr 50 */
    IC_COUNT
};

/* Layout rows: 0 and 3 to 4 are 10 x 4, 1 is 10 x 2, 2 is 3 x 3, 5 is
 * 12 x 12 in the file. Belt rows 0 to 6 have 8, 8, 4, 12, 12, 16 and 20
 * boxes. */
constexpr int32_t kRowWide = 0;
constexpr int32_t kRowFlat = 1;
constexpr int32_t kRowSmall = 2;
constexpr int32_t kRowHuge = 5;

class InventoryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /* An item of the class with its record (level 1), stats and position. */
    UNIT_STRUCT* Item(int32_t nClass);
    /* A player of the class (or another unit type) with an inventory. */
    UNIT_STRUCT* Player(int32_t nClass, uint32_t eType = UNIT_PLAYER);
    /* An inventory of the pool, freed with the test. */
    INVENTORY_STRUCT* Inventory();
    /* Grid g as text, a letter per item in the order given ('?' for
     * others), '#' for a covered cell, '.' free; rows joined by '/'. */
    std::string Grid(INVENTORY_STRUCT* ptInventory, int32_t nWidth, int32_t nHeight,
                     const std::vector<UNIT_STRUCT*>& vItems, int32_t nGrid = 0);

    quorltest::ScopedPool m_tPool{"inventory"};
    uint32_t m_dwBaseBlocks = 0;

private:
    std::deque<UNIT_STRUCT> m_tUnits;
    std::deque<UNITPOS_STRUCT> m_tPositions;
    std::vector<INVENTORY_STRUCT*> m_vInventories;
};

}  // namespace invtest

#endif
