/*
 * First fit filling an empty 10 x 4 grid with a fixed run of mixed
 * footprints (1 x 1, 1 x 2, 2 x 2, 1 x 3, 2 x 3, 2 x 4) until nothing more
 * fits, against a plain first fit over a boolean grid in the same scan
 * orders; and writing a full inventory's item list, against packing the
 * same items one after another without the list walk.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "DATATBLS/InvTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "INVENTORY/Inventory.h"
#include "ITEMS/Items.h"
#include "ITEMS/SaveLoad.h"
#include "Stats/Stats.h"

namespace {

struct FOOTPRINT {
    int nWidth, nHeight;
};

/* The classes of the bench table, one per footprint, in this order. */
constexpr FOOTPRINT kFootprints[] = {{1, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {2, 4}};
// Must equal the number of entries in kFootprints, since sTable writes one row for each index
// below it.
constexpr int kNumClasses = 6;
/* The run of classes placed in turn. */
constexpr int kRun[] = {4, 2, 0, 3, 1, 5, 0, 2, 1, 0, 3, 0, 2, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

/* The six classes in the first file, one filler row in each other. */
std::string sTable(bool bRows) {
    std::string s = "code\ttype\tinvwidth\tinvheight\r\n";
    if (!bRows) {
        return s + "fil\t20\t1\t1\r\n";
    }
    // Rows follow the order of kFootprints, so a number in kRun means the same footprint to the
    // library's items and to the plain fit. Class 4, for example, becomes the row "c4x" with width
    // 2 and height 3.
    for (int n = 0; n < kNumClasses; ++n) {
        s += std::string("c") + std::to_string(n) + "x\t20\t" + std::to_string(kFootprints[n].nWidth) + "\t" +
             std::to_string(kFootprints[n].nHeight) + "\r\n";
    }
    return s;
}

// Copies the text with its terminating zero into a fresh TovikAlloc block. The loaders are given
// s.size(), which leaves that zero out of the count.
char* sBuffer(const std::string& s) {
    char* p = static_cast<char*>(TovikAlloc(s.size() + 1, __FILE__, __LINE__, 0));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

/* The tables and items every benchmark here uses, made once. */
struct WORLD {
    // Deques, because emplace_back leaves the addresses of earlier elements unchanged: vRun and
    // each unit's hPath keep pointers to them. A vector could move its elements as it grows.
    std::deque<UNIT_STRUCT> tUnits;
    std::deque<UNITPOS_STRUCT> tPositions;
    std::vector<UNIT_STRUCT*> vRun;

    WORLD() {
        const std::string sRows = sTable(true), sFiller = sTable(false);
        // The filler text goes in as two separate copies, so no buffer is handed over twice.
        DataTablesLoadItemStats(sBuffer(sRows), static_cast<uint32_t>(sRows.size()), sBuffer(sFiller),
                                static_cast<uint32_t>(sFiller.size()), sBuffer(sFiller),
                                static_cast<uint32_t>(sFiller.size()));
        // These sizes have to stay in step with the [4][10] grid of the plain fit, or the two
        // "placed" counters stop being comparable.
        const std::string sLayout = "gridRows\tgridCols\r\n10\t4\r\n";
        DataTablesLoadInventory(sBuffer(sLayout), static_cast<uint32_t>(sLayout.size()));
        for (int nClass : kRun) {
            vRun.push_back(Item(nClass));
        }
    }
    UNIT_STRUCT* Item(int nClass) {
        tUnits.emplace_back();
        UNIT_STRUCT* hItem = &tUnits.back();
        hItem->eType = UNIT_ITEM;
        hItem->nClass = nClass;
        // Taken after the unit is added, so ids run from 1 for the first item to 28 for the last
        // of the run.
        hItem->dwUnitId = static_cast<uint32_t>(tUnits.size());
        tPositions.emplace_back();
        hItem->hPath = &tPositions.back();
        StatsAttachToUnit(hItem, 0);
        ITEMSDataInit(nullptr, hItem);
        ITEMSDataSetLevelId(hItem, 1);
        return hItem;
    }
};

// Built on the first call, which the benchmarks make before their timed loops, so loading the
// tables is not measured.
WORLD& sWorld() {
    static WORLD s_tWorld;
    return s_tWorld;
}

void BM_InventoryFirstFitFill(benchmark::State& state) {
    WORLD& tWorld = sWorld();
    INVENTORY_STRUCT* ptInventory = InventoryCreate(nullptr, 1, UNIT_PLAYER, 0, 0);
    int nPlaced = 0;
    for (auto _ : state) {
        nPlaced = 0;
        for (UNIT_STRUCT* hItem : tWorld.vRun) {
            nPlaced += InventoryFindAndPlace(ptInventory, hItem, 0, 0, 0);
        }
        benchmark::DoNotOptimize(nPlaced);
        // Empties the grid for the next pass, which would otherwise start with this pass's items
        // in place. It is timed, as is the zeroing of abGrid in the plain version.
        InventoryClearGrids(ptInventory);
    }
    state.counters["placed"] = nPlaced;
    InventoryFree(ptInventory);
}
BENCHMARK(BM_InventoryFirstFitFill);

/* The plain first fit: a boolean grid, the same four scan orders. */
bool sPlainFits(const bool (&abGrid)[4][10], int nX, int nY, const FOOTPRINT& t) {
    // Tested before any cell is read, so the loops below stay inside the grid. A 2 x 3 footprint
    // at x = 9 gives 11 > 10 and is refused.
    if (nX + t.nWidth > 10 || nY + t.nHeight > 4) {
        return false;
    }
    for (int y = nY; y < nY + t.nHeight; ++y) {
        for (int x = nX; x < nX + t.nWidth; ++x) {
            if (abGrid[y][x]) {
                return false;
            }
        }
    }
    return true;
}

bool sPlainPlace(bool (&abGrid)[4][10], const FOOTPRINT& t) {
    // Marks cells only once the whole rectangle is known to be free, so a failed try leaves the
    // grid as it was.
    auto fnTry = [&](int x, int y) {
        if (!sPlainFits(abGrid, x, y, t)) {
            return false;
        }
        for (int yy = y; yy < y + t.nHeight; ++yy) {
            for (int xx = x; xx < x + t.nWidth; ++xx) {
                abGrid[yy][xx] = true;
            }
        }
        return true;
    };
    if (t.nWidth == 1 && t.nHeight == 1) {
        for (int x = 9; x >= 0; --x) {
            for (int y = 3; y >= 0; --y) {
                if (fnTry(x, y)) return true;
            }
        }
    } else if (t.nWidth == 2 && t.nHeight == 2) {
        // Bottom row first, from the right. x = 9 is refused by the bounds test, so on an empty
        // grid a 2 x 2 lands at (8, 2).
        for (int y = 2; y >= 0; --y) {
            for (int x = 9; x >= 0; --x) {
                if (fnTry(x, y)) return true;
            }
        }
    } else if (t.nHeight == 3) {
        // Stops at y = 1, the lowest start for a height of 3 in 4 rows.
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y <= 1; ++y) {
                if (fnTry(x, y)) return true;
            }
        }
    } else {
        // Takes the 1 x 2 and 2 x 4 footprints, column by column from the left; starts too low for
        // the height fail the bounds test.
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 4; ++y) {
                if (fnTry(x, y)) return true;
            }
        }
    }
    return false;
}

// The run asks for 57 cells of a 40-cell grid. 15 of its 28 items go in and fill every cell; the
// first one refused is the second 1 x 3, the eleventh item, after which smaller ones still find
// room.
void BM_PlainFirstFitFill(benchmark::State& state) {
    int nPlaced = 0;
    for (auto _ : state) {
        bool abGrid[4][10] = {};
        nPlaced = 0;
        for (int nClass : kRun) {
            nPlaced += sPlainPlace(abGrid, kFootprints[nClass]);
        }
        benchmark::DoNotOptimize(nPlaced);
        benchmark::DoNotOptimize(abGrid);
    }
    state.counters["placed"] = nPlaced;
}
BENCHMARK(BM_PlainFirstFitFill);

/* A full inventory: the run's items that fit, listed. */
INVENTORY_STRUCT* sFullInventory(std::vector<UNIT_STRUCT*>* pvItems) {
    WORLD& tWorld = sWorld();
    INVENTORY_STRUCT* ptInventory = InventoryCreate(nullptr, 1, UNIT_PLAYER, 0, 0);
    for (UNIT_STRUCT* hItem : tWorld.vRun) {
        // Items that find no room are skipped, so pvItems holds just the listed ones, in the order
        // they were placed. The caller frees the inventory.
        if (InventoryFindAndPlace(ptInventory, hItem, 0, 0, 0)) {
            InventoryListAdd(ptInventory, hItem, INVNODE_KIND_CARRIED);
            pvItems->push_back(hItem);
        }
    }
    return ptInventory;
}

void BM_InventoryWriteItemList(benchmark::State& state) {
    std::vector<UNIT_STRUCT*> vItems;
    INVENTORY_STRUCT* ptInventory = sFullInventory(&vItems);
    std::vector<uint8_t> vBuffer(4096);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveLoadWriteItemList(ptInventory, vBuffer.data(), 4096, 0));
        benchmark::ClobberMemory();
    }
    state.counters["items"] = static_cast<double>(vItems.size());
    InventoryFree(ptInventory);
}
BENCHMARK(BM_InventoryWriteItemList);

void BM_PackItemsWithoutTheWalk(benchmark::State& state) {
    std::vector<UNIT_STRUCT*> vItems;
    INVENTORY_STRUCT* ptInventory = sFullInventory(&vItems);
    std::vector<uint8_t> vBuffer(4096);
    for (auto _ : state) {
        // Leaves room for the list header without writing it, so only the items' own bytes are
        // timed.
        uint8_t* pOut = vBuffer.data() + ITEMSAVE_LIST_HEADER_SIZE;
        for (UNIT_STRUCT* hItem : vItems) {
            ITEMSAVE_STRUCT tSave = SaveLoadBuildItemSave(hItem);
            pOut[0] = ITEMSAVE_MAGIC_LOW;
            pOut[1] = ITEMSAVE_MAGIC_HIGH;
            SaveLoadPackItemSave(pOut + ITEMSAVE_MAGIC_SIZE, &tSave, ITEMSAVE_PACKED_SIZE);
            // Advances by the full saved size, magic bytes included. vBuffer must hold the header
            // plus this many bytes for each item, so a longer run may need a larger buffer.
            pOut += ITEMSAVE_SAVED_SIZE;
        }
        benchmark::DoNotOptimize(pOut);
        benchmark::ClobberMemory();
    }
    state.counters["items"] = static_cast<double>(vItems.size());
    InventoryFree(ptInventory);
}
BENCHMARK(BM_PackItemsWithoutTheWalk);

}  // namespace
