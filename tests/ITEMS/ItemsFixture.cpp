/*
 * Loads a six-row item table and makes the units the tests use. Units stay in the world's deque
 * until its destructor releases their item records and detaches their stats.
 */
#include "ItemsFixture.h"

#include <string>

#include "DATATBLS/ItemBaseTbls.h"
#include "Stats/Stats.h"

namespace itemstest {

namespace {

void sLoad(const std::string& sWeapons, const std::string& sArmor, const std::string& sMisc) {
    DataTablesLoadItemStats(quorltest::MakeTableBuffer(sWeapons), static_cast<uint32_t>(sWeapons.size()),
                            quorltest::MakeTableBuffer(sArmor), static_cast<uint32_t>(sArmor.size()),
                            quorltest::MakeTableBuffer(sMisc), static_cast<uint32_t>(sMisc.size()));
}

}  // namespace

ItemTable::ItemTable() {
    // Rows count on from weapons through armor to misc, matching ITEM_CLASS: swd 0, sck 1, shd 2,
    // gld 3.
    sLoad("code\ttype\thasinv\r\nswd\t10\t0\r\nsck\t12\t1\r\n", "code\ttype\thasinv\r\nshd\t2\t1\r\n",
          "code\ttype\thasinv\r\ngld\t4\t0\r\near\t7\t0\r\ngem\t20\t0\r\n");
}

ItemTable::~ItemTable() { DataTablesFreeItemStats(); }

ItemWorld::~ItemWorld() {
    // This body runs before the members are destroyed, so the pool still exists here.
    for (UNIT_STRUCT& tUnit : m_tUnits) {
        if (tUnit.eType == UNIT_ITEM && tUnit.uTypeData.ptItemData) {
            ITEMSDataRelease(m_tPool.Get(), &tUnit);
        }
        StatsDetachFromUnit(&tUnit);
    }
}

UNIT_STRUCT* ItemWorld::AddUnit(uint32_t eType) {
    // Growing a deque at its end keeps earlier elements in place, so pointers already returned
    // stay valid.
    m_tUnits.emplace_back();
    UNIT_STRUCT* hUnit = &m_tUnits.back();
    hUnit->eType = eType;
    hUnit->dwUnitId = static_cast<uint32_t>(m_tUnits.size());
    hUnit->hMemPool = m_tPool.Get();
    return hUnit;
}

UNIT_STRUCT* ItemWorld::AddItem(int32_t nClass) {
    UNIT_STRUCT* hItem = AddUnit(UNIT_ITEM);
    hItem->nClass = nClass;
    m_tPositions.emplace_back();
    hItem->hPath = &m_tPositions.back();
    StatsAttachToUnit(hItem, 0);
    ITEMSDataInit(m_tPool.Get(), hItem);
    // Building a save record asserts on level 0.
    ITEMSDataSetLevelId(hItem, 1);
    return hItem;
}

}  // namespace itemstest
