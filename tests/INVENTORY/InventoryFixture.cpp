/*
 * Builds small item, layout, belt and armour-token tables as tab-separated text, loads them before
 * a test, and supplies the units and inventories the test works on. SetUp joins the rows and
 * passes them to the table loaders; the class numbers given to Item are then row numbers of those
 * tables. Units and inventories are recorded in the fixture's containers as they are made, which
 * lets TearDown release inventories first, then item records and stats, then the tables. Grid
 * turns inventory cells into text so that a whole layout can be compared as one string.
 */
#include "InventoryFixture.h"

#include <string>

#include "DATATBLS/InvTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/TokTbls.h"
#include "Stats/Stats.h"

namespace invtest {

namespace {

// The 24 names stand in the order in which sRow writes its 24 values. A column added here needs
// its value at the same place in sRow, or the later values fall under the wrong names.
const char* const kColumns =
    "code\ttype\tinvwidth\tinvheight\tbodyloc1\tbodyloc2\t2handed\t1or2handed\tbelt\tuseable\tautobelt\t"
    "stackable\tmaxstack\twclass\tcomponent\treqstr\thasinv\tgemsockets\trArm\tlArm\ttorso\tlegs\trspad\tlspad\r\n";

/* code type w h loc1 loc2 2h 1or2 belt useable autobelt stackable maxstack wclass component reqstr hasinv sockets */
std::string sRow(const char* szCode, int nType, int nWidth, int nHeight, int nLoc1, int nLoc2, int b2Handed,
                 int b1or2, int bBelt, int bUseable, int bAutoBelt, int nMaxStack, const char* szWClass,
                 int nComponent, int nReqStr = 0, int nSockets = 0,
                 const char* szArmor = "0\t0\t0\t0\t0\t0") {
    std::string s = std::string(szCode) + "\t" + std::to_string(nType);
    // The stackable column is derived from the maximum: 50 writes 1 and 50, while 0 writes 0 and
    // 0.
    for (int n : {nWidth, nHeight, nLoc1, nLoc2, b2Handed, b1or2, bBelt, bUseable, bAutoBelt, nMaxStack ? 1 : 0,
                  nMaxStack}) {
        s += '\t';
        s += std::to_string(n);
    }
    // A socket count of 2 writes 1 for hasinv and 2 for gemsockets. szArmor already holds six
    // values joined by tabs and fills the last six columns.
    s += std::string("\t") + szWClass + "\t" + std::to_string(nComponent) + "\t" + std::to_string(nReqStr) + "\t" +
         (nSockets ? "1" : "0") + "\t" + std::to_string(nSockets) + "\t" + szArmor;
    return s + "\r\n";
}

std::string sInventoryTable() {
    const int anSizes[][2] = {{10, 4}, {10, 2}, {3, 3}, {10, 4}, {10, 4}, {12, 12}};
    std::string s = "gridRows\tgridCols\r\n";
    for (const auto& an : anSizes) {
        s += std::to_string(an[0]) + "\t" + std::to_string(an[1]) + "\r\n";
    }
    return s;
}

std::string sBeltTable() {
    std::string s = "numboxes\r\n";
    for (int n : {8, 8, 4, 12, 12, 16, 20}) {
        s += std::to_string(n) + "\r\n";
    }
    return s;
}

template <typename LOADER>
void sLoad(LOADER pfnLoader, const std::string& sText) {
    // The size is that of the text alone, without the string's terminating zero.
    pfnLoader(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()));
}

}  // namespace

void InventoryTest::SetUp() {
    // Row order fixes the class numbers across the three tables: weapons are 0 to 6, armour 7 to
    // 12, misc 13 to 22. A row inserted in the middle shifts the later classes, so INV_CLASS has
    // to change with it.
    std::string sWeapons = kColumns;
    sWeapons += sRow("ssd", 30, 1, 3, 4, 5, 0, 0, 0, 0, 0, 0, "1hs", 5);
    sWeapons += sRow("sbw", 27, 2, 3, 4, 5, 1, 0, 0, 0, 0, 0, "bow", 5);
    sWeapons += sRow("lxb", 35, 2, 3, 4, 5, 1, 0, 0, 0, 0, 0, "xbw", 5);
    sWeapons += sRow("gsd", 30, 1, 4, 4, 5, 1, 1, 0, 0, 0, 0, "2hs", 5);
    sWeapons += sRow("pax", 33, 2, 4, 4, 5, 1, 0, 0, 0, 0, 0, "stf", 5);
    sWeapons += sRow("dgr", 32, 1, 2, 4, 5, 0, 0, 0, 0, 0, 0, "1ht", 5, 50);
    sWeapons += sRow("leg", 38, 1, 3, 4, 5, 0, 0, 0, 0, 0, 0, "1hs", 5);
    std::string sArmor = kColumns;
    sArmor += sRow("qui", 3, 2, 3, 3, 3, 0, 0, 0, 0, 0, 0, "", 1, 0, 0, "1\t2\t2\t1\t0\t1");
    sArmor += sRow("buc", 2, 2, 2, 4, 5, 0, 0, 0, 0, 0, 0, "", 7, 0, 2);
    sArmor += sRow("cap", 37, 2, 2, 1, 1, 0, 0, 0, 0, 0, 0, "", 0);
    sArmor += sRow("lbl", 19, 2, 1, 8, 8, 0, 0, 0, 0, 0, 0, "", 16);
    sArmor += sRow("hbl", 19, 2, 1, 8, 8, 0, 0, 0, 0, 0, 0, "", 16);
    sArmor += sRow("lbt", 15, 2, 2, 9, 9, 0, 0, 0, 0, 0, 0, "", 16);
    std::string sMisc = kColumns;
    sMisc += sRow("hp1", 9, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, "", 16);
    sMisc += sRow("hp2", 9, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1, "", 16);
    sMisc += sRow("mp1", 9, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1, "", 16);
    sMisc += sRow("aqv", 5, 1, 3, 4, 5, 0, 0, 0, 0, 0, 50, "", 6);
    sMisc += sRow("cqv", 6, 1, 3, 4, 5, 0, 0, 0, 0, 0, 50, "", 6);
    sMisc += sRow("gcv", 20, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, "", 16);
    sMisc += sRow("isc", 22, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, "", 16);
    sMisc += sRow("rin", 10, 1, 1, 6, 7, 0, 0, 0, 0, 0, 0, "", 16);
    sMisc += sRow("ibk", 18, 1, 2, 0, 0, 0, 0, 0, 0, 0, 20, "", 16);
    sMisc += sRow("amu", 12, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, "", 16, 50);
    DataTablesLoadItemStats(quorltest::MakeTableBuffer(sWeapons), static_cast<uint32_t>(sWeapons.size()),
                            quorltest::MakeTableBuffer(sArmor), static_cast<uint32_t>(sArmor.size()),
                            quorltest::MakeTableBuffer(sMisc), static_cast<uint32_t>(sMisc.size()));
    sLoad(DataTablesLoadInventory, sInventoryTable());
    sLoad(DataTablesLoadBelts, sBeltTable());
    sLoad(DataTablesLoadArmorTokens, std::string("name\ttoken\r\nLite\tlit\r\nMedium\tmed\r\nHeavy\thvy\r\n"));
    m_dwBaseBlocks = m_tPool.LiveBlocks();
}

void InventoryTest::TearDown() {
    // An inventory obtained from Inventory() or Player() is freed here, so a test must not free it
    // as well.
    for (INVENTORY_STRUCT* ptInventory : m_vInventories) {
        InventoryFree(ptInventory);
    }
    for (UNIT_STRUCT& tUnit : m_tUnits) {
        if (tUnit.eType == UNIT_ITEM && tUnit.uTypeData.ptItemData) {
            ITEMSDataRelease(m_tPool.Get(), &tUnit);
        }
        StatsDetachFromUnit(&tUnit);
    }
    DataTablesFreeItemStats();
    DataTablesFreeInventory();
    DataTablesFreeBelts();
    DataTablesFreeTokens();
}

UNIT_STRUCT* InventoryTest::Item(int32_t nClass) {
    // A deque keeps its elements in place when it grows at the end, so pointers returned earlier
    // stay valid.
    m_tUnits.emplace_back();
    UNIT_STRUCT* hItem = &m_tUnits.back();
    hItem->eType = UNIT_ITEM;
    hItem->nClass = nClass;
    // The id is taken after the unit is added: the first unit gets 1, and players and items share
    // the numbering.
    hItem->dwUnitId = static_cast<uint32_t>(m_tUnits.size());
    hItem->hMemPool = m_tPool.Get();
    m_tPositions.emplace_back();
    hItem->hPath = &m_tPositions.back();
    StatsAttachToUnit(hItem, 0);
    ITEMSDataInit(m_tPool.Get(), hItem);
    ITEMSDataSetLevelId(hItem, 1);
    ITEMSDataSetFlag(hItem, ITEMFLAG_IDENTIFIED, 1);
    return hItem;
}

UNIT_STRUCT* InventoryTest::Player(int32_t nClass, uint32_t eType) {
    m_tUnits.emplace_back();
    UNIT_STRUCT* hUnit = &m_tUnits.back();
    hUnit->eType = eType;
    hUnit->nClass = nClass;
    hUnit->dwUnitId = static_cast<uint32_t>(m_tUnits.size());
    hUnit->hMemPool = m_tPool.Get();
    StatsAttachToUnit(hUnit, 0);
    // This inventory carries owner id 1 and owner class 0, whatever id and class the unit has.
    hUnit->ptInventory = Inventory();
    return hUnit;
}

INVENTORY_STRUCT* InventoryTest::Inventory() {
    m_vInventories.push_back(InventoryCreate(m_tPool.Get(), 1, UNIT_PLAYER, 0, 0));
    return m_vInventories.back();
}

std::string InventoryTest::Grid(INVENTORY_STRUCT* ptInventory, int32_t nWidth, int32_t nHeight,
                                const std::vector<UNIT_STRUCT*>& vItems, int32_t nGrid) {
    std::string s;
    for (int32_t y = 0; y < nHeight; ++y) {
        if (y) {
            s += '/';
        }
        for (int32_t x = 0; x < nWidth; ++x) {
            // A grid takes 100 cells in rows of 10: x 3, y 2 of grid 1 is (10 + 2) * 10 + 3 = 123.
            // A width above 10 would run into the next row.
            UNIT_STRUCT* hCell = ptInventory->ptLocInfo->ahCells[(nGrid * 10 + y) * 10 + x];
            char c = '.';
            if (hCell == INVENTORY_CELL_COVERED) {
                c = '#';
            } else if (hCell) {
                c = '?';
                // The search runs to the end, so an item listed twice in vItems shows its last
                // letter.
                for (size_t n = 0; n < vItems.size(); ++n) {
                    if (vItems[n] == hCell) {
                        c = static_cast<char>('A' + n);
                    }
                }
            }
            s += c;
        }
    }
    return s;
}

}  // namespace invtest
