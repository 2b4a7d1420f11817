/* An outdoor level made by hand for the tests of the outdoor generator
 * and its act generators: the level record with its four grids, its own
 * links and neighbours, hand-drawn outlines. */
#ifndef QUORL_TESTS_DRLG_OUTGRID_H
#define QUORL_TESTS_DRLG_OUTGRID_H

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgGrid.h"
#include "DRLG/DrlgOutdoor.h"
#include "DRLG/DrlgVer.h"
#include "RANDOM/Random.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace quorltest {

/* The data set's substitution rows in a table of the fixture's own, so that
 * the substitution files a generator's border substitution attaches to them
 * go with it and leave the shared table and the file cache as they were. */
struct OutGridSubstitutionRows {
    OutGridSubstitutionRows() {
        uint32_t dwSize = 0;
        void* pBuffer = DataTablesReadTextFile(nullptr, "lvlsub", &dwSize);
        DataTablesLoadTileSubs(nullptr, pBuffer, dwSize, 0, 0);
    }
    ScopedOwnTable tTable{(EnsureDataTables(), OwnTable::TileSubs)};
};

inline bool SameSeed(const SEED_STRUCT& a, const SEED_STRUCT& b) { return a.dwLow == b.dwLow && a.dwHigh == b.dwHigh; }

/* An outdoor level made by hand with its four grids; nothing of the
 * generator runs. */
class OutGrid {
public:
    /* bOwnSubstitutions false leaves the substitution table a test
     * installed itself in place. */
    OutGrid(int32_t nCellsX, int32_t nCellsY, int32_t eLevelId = 3, int32_t eLevelType = 2,
            bool bOwnSubstitutions = true) {
        if (bOwnSubstitutions) {
            m_oRows.emplace();
        }
        quorltest::EnsureDataTables();
        tDrlg.hMemPool = m_tPool.Get();
        tLevel.ptDrlg = &tDrlg;
        tLevel.eLevelId = eLevelId;
        tLevel.eLevelType = eLevelType;
        tLevel.eDrlgType = DRLG_TYPE_OUTDOOR;
        tLevel.tCoords = {160, 80, 8 * nCellsX, 8 * nCellsY};
        RandomInitSeed(&tLevel.tSeed, 1234);
        DrlgOutdoorAllocLevel(&tLevel);
        D()->tCellRect = {0, 0, nCellsX, nCellsY};
        DrlgGridAlloc(m_tPool.Get(), &D()->tPresetGrid, nCellsX, nCellsY);
        DrlgGridAlloc(m_tPool.Get(), &D()->tRoomFlagGrid, nCellsX, nCellsY);
        DrlgGridAlloc(m_tPool.Get(), &D()->tCellFlagGrid, nCellsX, nCellsY);
        DrlgGridAlloc(m_tPool.Get(), &D()->tCellValueGrid, nCellsX, nCellsY);
    }
    ~OutGrid() {
        DrlgOutdoorFreeLevel(&tLevel, 0);
        while (DRLG_FILE_ROTATION_STRUCT* p = tLevel.ptFileRotations) {
            tLevel.ptFileRotations = p->ptNext;
            TovikPoolFree(m_tPool.Get(), p, __FILE__, __LINE__, 0);
        }
        EXPECT_EQ(tLevel.pTypeData, nullptr);
    }
    OutGrid(const OutGrid&) = delete;
    OutGrid& operator=(const OutGrid&) = delete;

    DRLG_OUTDOOR_STRUCT* D() { return static_cast<DRLG_OUTDOOR_STRUCT*>(tLevel.pTypeData); }
    uint32_t& Flags(int32_t x, int32_t y) { return *DrlgGridGetCellAddress(&D()->tCellFlagGrid, x, y); }
    uint32_t& Rooms(int32_t x, int32_t y) { return *DrlgGridGetCellAddress(&D()->tRoomFlagGrid, x, y); }
    uint32_t Preset(int32_t x, int32_t y) { return DrlgGridGetCell(&D()->tPresetGrid, x, y); }
    /* The act's own links of a level, in place of the table's. */
    void SetVis(int32_t eLevelId, std::vector<int32_t> vLevels) {
        DRLG_VIS_INFO_STRUCT& t = m_dVis.emplace_back();
        t.eLevelId = eLevelId;
        for (int32_t s = 0; s < LEVEL_VIS_MAX; ++s) {
            t.nVis[s] = s < static_cast<int32_t>(vLevels.size()) ? vLevels[static_cast<size_t>(s)] : 0;
            t.nWarp[s] = -1;
        }
        t.ptNext = tDrlg.ptVisInfoFirst;
        tDrlg.ptVisInfoFirst = &t;
    }
    /* A neighbouring level, kind 0 in the neighbour list. */
    DRLG_LEVEL_STRUCT* AddNeighbour(int32_t eLevelId, DRLG_COORD_STRUCT tCoords, int32_t nSide, int32_t nValue = 0) {
        DRLG_LEVEL_STRUCT& t = m_dOthers.emplace_back();
        t.eLevelId = eLevelId;
        t.tCoords = tCoords;
        DrlgAddAdjacencySorted(&D()->ptNeighbours, m_tPool.Get(), &t, &t.tCoords, nSide, nValue);
        return &t;
    }
    /* A ring in cells through the points, flags and types given. */
    struct Point {
        int32_t x, y;
        uint32_t dwFlags;
        uint8_t bType;
    };
    void SetOutline(const std::vector<Point>& vPoints) {
        DRLG_VERTEX_STRUCT* ptFirst = nullptr;
        DRLG_VERTEX_STRUCT* ptLast = nullptr;
        for (const Point& p : vPoints) {
            DRLG_VERTEX_STRUCT* v = DrlgVerAlloc(m_tPool.Get(), p.bType);
            v->nX = p.x;
            v->nY = p.y;
            v->dwFlags = p.dwFlags;
            (ptLast ? ptLast->ptNext : ptFirst) = v;
            ptLast = v;
        }
        ptLast->ptNext = ptFirst;
        D()->ptOutline = ptFirst;
    }
    std::vector<std::vector<uint32_t>> Presets() {
        std::vector<std::vector<uint32_t>> v;
        for (int32_t y = 0; y < D()->tCellRect.nSizeTileY; ++y) {
            v.emplace_back();
            for (int32_t x = 0; x < D()->tCellRect.nSizeTileX; ++x) {
                v.back().push_back(Preset(x, y));
            }
        }
        return v;
    }
    /* '#' border, 'b' blank, '.' neither. */
    std::vector<std::string> Picture() {
        std::vector<std::string> v;
        for (int32_t y = 0; y < D()->tCellRect.nSizeTileY; ++y) {
            std::string s;
            for (int32_t x = 0; x < D()->tCellRect.nSizeTileX; ++x) {
                const uint32_t f = Flags(x, y);
                s += (f & DRLG_CELL_BORDER) ? '#' : (f & DRLG_CELL_BLANK) ? 'b' : '.';
            }
            v.push_back(s);
        }
        return v;
    }

    std::optional<OutGridSubstitutionRows> m_oRows;
    quorltest::ScopedPool m_tPool{"outdoor"};
    DRLG_STRUCT tDrlg{};
    DRLG_LEVEL_STRUCT tLevel{};
    std::deque<DRLG_LEVEL_STRUCT> m_dOthers;
    std::deque<DRLG_VIS_INFO_STRUCT> m_dVis;
};

}  // namespace quorltest

#endif
