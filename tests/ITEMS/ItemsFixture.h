/*
 * Item units for the item tests: a pool, a small item base table, and units
 * the test owns, each item with its static position record, a stats record
 * and (when asked) its item record. The world releases what is still
 * attached, and its pool must be empty at the end.
 */
#ifndef QUORL_TESTS_ITEMS_ITEMSFIXTURE_H
#define QUORL_TESTS_ITEMS_ITEMSFIXTURE_H

#include <cstdint>
#include <deque>

#include "ITEMS/Items.h"
#include "UNITS/Units.h"
#include "support/TestHost.h"

namespace itemstest {

constexpr const char* kItemsSource = "ITEMS\\Items";
constexpr const char* kSaveSource = "ITEMS\\SaveLoad";

/* Classes of the test table. */
enum ITEM_CLASS : int32_t {
    CLASS_SWORD = 0,   /* type 10 */
    CLASS_SOCKETED,    /* type 12, holds items */
    CLASS_SHIELD,      /* type 2, holds items */
    CLASS_GOLD,        /* type 4: saves stat 14 */
    CLASS_EAR,         /* type 7: saves the name */
    CLASS_GEM,         /* type 20 */
};

/* Loads the test table while it lives. */
class ItemTable {
public:
    ItemTable();
    ~ItemTable();
    ItemTable(const ItemTable&) = delete;
    ItemTable& operator=(const ItemTable&) = delete;
};

class ItemWorld {
public:
    ItemWorld() = default;
    ~ItemWorld();
    ItemWorld(const ItemWorld&) = delete;
    ItemWorld& operator=(const ItemWorld&) = delete;

    HMEMPOOL Pool() const { return m_tPool.Get(); }
    /* An item of the class with an item record (level 1) and stats. */
    UNIT_STRUCT* AddItem(int32_t nClass);
    /* A unit with nothing attached. */
    UNIT_STRUCT* AddUnit(uint32_t eType);

private:
    quorltest::ScopedPool m_tPool{"items"};
    std::deque<UNIT_STRUCT> m_tUnits;
    std::deque<UNITPOS_STRUCT> m_tPositions;
};

}  // namespace itemstest

#endif
