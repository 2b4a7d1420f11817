/* The jungle's placement over the data set's levels 75 to 78: where the
 * three pieces go, what their ids say about the maze they form, the draws
 * it makes on the act seed, its warnings and its fatal error. */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgLayout.h"
#include "RANDOM/Random.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

using quorltest::ActDriver;
using quorltest::TestParts;

constexpr int32_t kEntry = JUNGLE_PRESET_TILES;

struct Placed {
    std::vector<DRLG_COORD_STRUCT> vRects;
    std::vector<std::vector<int32_t>> vIds;
    std::vector<int32_t> vSpecials;
    SEED_STRUCT tSeedAfter{};
    DRLG_LEVEL_STRUCT* ptReturned = nullptr;
};

/* Places the jungle in a client act of the third act whose seed is set to
 * dwSeed, the town at (1000, 2000). */
Placed sPlace(ActDriver& tAct, uint32_t dwSeed) {
    DRLG_STRUCT* ptDrlg = tAct.Drlg();
    DRLG_LEVEL_STRUCT* ptTown = DrlgGetLevel(ptDrlg, JUNGLE_TOWN_LEVEL);
    ptTown->tCoords = {1000, 2000, 64, 64};
    RandomInitSeed(&ptDrlg->tSeed, dwSeed);
    Placed t;
    t.ptReturned = DrlgOutPlaceJungle(ptTown);
    t.tSeedAfter = ptDrlg->tSeed;
    for (int32_t n = JUNGLE_FIRST_LEVEL; n <= JUNGLE_LAST_LEVEL; ++n) {
        DRLG_LEVEL_STRUCT* ptLevel = DrlgGetLevel(ptDrlg, n);
        t.vRects.push_back(ptLevel->tCoords);
        const int32_t nCount = (ptLevel->tCoords.nSizeTileX / kEntry) * (ptLevel->tCoords.nSizeTileY / kEntry);
        t.vIds.emplace_back(ptLevel->pnJungleDefs, ptLevel->pnJungleDefs + nCount);
        t.vSpecials.push_back(ptLevel->nJungleSpecials);
    }
    return t;
}

/* The connections behind an id (the inverse of the id tables). */
const std::map<int32_t, int32_t>& sConnectionsOfIds() {
    static const std::map<int32_t, int32_t> m = [] {
        std::map<int32_t, int32_t> r;
        for (int32_t nConn = 1; nConn < 256; ++nConn) {
            const int32_t nId = DrlgJungleIdOf(nConn);
            if (nId != 0) {
                EXPECT_EQ(r.count(nId), 0u) << "id " << nId << " stands for one connection set";
                r[nId] = nConn;
            }
        }
        return r;
    }();
    return m;
}

class JunglePlace : public ::testing::Test {
protected:
    void SetUp() override { quorltest::EnsureDataTables(); }
    TestParts tParts;
};

TEST_F(JunglePlace, IdTablesCellByCell) {
    struct Case {
        int32_t nConn, nId;
    };
    const Case tCases[] = {
        {0, 0},       {0x1, 530},   {0xF, 544},   {0x8 | 0x4, 541}, {0x1 | 0x20, 545}, {0x1 | 0x40, 546},
        {0x1 | 0x80, 547},          {0x1 | 0x10, 0}, {0x2 | 0x10, 548}, {0x3 | 0x80, 552}, {0x7 | 0x80, 560},
        {0x8 | 0x10, 561},          {0xE | 0x10, 572}, {0xF | 0x80, 0}, {0x10, 575}, {0x60, 580},
        {0x70, 0},    {0x80, 581},  {0xC0, 584},  {0xB0, 0},        {0x3 | 0x30, 0} /* two side bits */,
    };
    for (const Case& c : tCases) {
        EXPECT_EQ(DrlgJungleIdOf(c.nConn), c.nId) << std::hex << c.nConn;
    }
    /* every path id 530 .. 572 and side id 575 .. 584 is reachable, 573 and 574 are not */
    std::set<int32_t> tIds;
    for (const auto& [nId, nConn] : sConnectionsOfIds()) {
        tIds.insert(nId);
    }
    EXPECT_EQ(tIds.size(), 15u + 28u + 10u);
    EXPECT_EQ(*tIds.begin(), 530);
    EXPECT_EQ(*tIds.rbegin(), 584);
    EXPECT_EQ(tIds.count(573) + tIds.count(574), 0u);
}

/* Over many seeds: piece 0 lies north of the town and becomes level 76, the
 * pieces are apart and sorted south to north, every entry's connections
 * are answered by its neighbour (within a level and across levels), every
 * level has a path from bottom to top, at most three side pieces and no
 * id the tables lack. */
TEST_F(JunglePlace, ManySeedsFormOneMaze) {
    quorltest::ReportCapture tReports;
    for (uint32_t dwSeed = 1; dwSeed <= 300; ++dwSeed) {
        SCOPED_TRACE(dwSeed);
        ActDriver tAct(2, 5, true);
        const Placed t = sPlace(tAct, dwSeed);
        ASSERT_EQ(t.ptReturned, DrlgGetLevel(tAct.Drlg(), JUNGLE_LAST_LEVEL));
        EXPECT_EQ(t.vRects[0].nTileX, 1000);
        EXPECT_EQ(t.vRects[0].nTileY, 2000 - 192);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(t.vRects[i].nSizeTileX, 64);
            EXPECT_EQ(t.vRects[i].nSizeTileY, 192);
            if (i > 0) {
                EXPECT_GE(t.vRects[i - 1].nTileY, t.vRects[i].nTileY);
            }
            for (size_t k = 0; k < i; ++k) {
                EXPECT_TRUE(DrlgRectsFar(&t.vRects[i], &t.vRects[k], 0));
            }
        }
        /* connections by tile position of the entry's top-left corner */
        std::map<std::pair<int32_t, int32_t>, int32_t> tConn;
        for (size_t i = 0; i < 3; ++i) {
            int32_t nSpecials = 0;
            for (size_t n = 0; n < t.vIds[i].size(); ++n) {
                const int32_t nId = t.vIds[i][n];
                const int32_t x = t.vRects[i].nTileX + kEntry * static_cast<int32_t>(n % 2);
                const int32_t y = t.vRects[i].nTileY + kEntry * static_cast<int32_t>(n / 2);
                nSpecials += nId > JUNGLE_LAST_PATH_ID ? 1 : 0;
                if (nId != 0) {
                    ASSERT_EQ(sConnectionsOfIds().count(nId), 1u) << nId;
                    tConn[{x, y}] = sConnectionsOfIds().at(nId);
                }
            }
            EXPECT_EQ(nSpecials, t.vSpecials[i]);
            EXPECT_LE(nSpecials, 3);
            /* the walk covers every row of the piece */
            for (size_t nRow = 0; nRow < 6; ++nRow) {
                const int32_t a = t.vIds[i][2 * nRow], b = t.vIds[i][2 * nRow + 1];
                EXPECT_TRUE((a >= 530 && a <= 572) || (b >= 530 && b <= 572)) << "row " << nRow;
            }
        }
        const int32_t anDx[4] = {0, 0, kEntry, -kEntry}, anDy[4] = {-kEntry, kEntry, 0, 0};
        const int32_t anPath[4] = {0x8, 0x4, 0x2, 0x1}, anOpp[4] = {1, 0, 3, 2};
        for (const auto& [tAt, nConn] : tConn) {
            for (int32_t d = 0; d < 4; ++d) {
                for (int32_t nShift : {0, 4}) {
                    if (!(nConn & (anPath[d] << nShift))) {
                        continue;
                    }
                    auto it = tConn.find({tAt.first + anDx[d], tAt.second + anDy[d]});
                    ASSERT_NE(it, tConn.end()) << "a connection into nothing at " << tAt.first << "," << tAt.second;
                    EXPECT_TRUE(it->second & (anPath[anOpp[d]] << nShift))
                        << "unanswered at " << tAt.first << "," << tAt.second << " dir " << d;
                }
            }
        }
        tAct.Free();
    }
    EXPECT_TRUE(tReports.Reports().empty()) << tReports.Reports().front().sText;
}

/* The draws are an interface: a replay of a seed gives the same jungle and
 * leaves the act seed where it left it; these values pin the order. */
TEST_F(JunglePlace, ReplayingASeedPinsTheDraws) {
    struct Pin {
        uint32_t dwSeed;
        uint32_t dwNextDraw; /* the act seed's next draw after the placement */
        int32_t nX77, nY77, nX78, nY78;
    };
    const Pin tPins[] = {
        {1, 2709330071u, 936, 1744, 872, 1680},
        {2, 1952968085u, 1064, 1680, 1000, 1616},
        {12345, 1161913666u, 1064, 1680, 1064, 1488},
    };
    for (const Pin& p : tPins) {
        ActDriver tA(2, 5, true);
        ActDriver tB(2, 9, false);
        const Placed a = sPlace(tA, p.dwSeed);
        const Placed b = sPlace(tB, p.dwSeed);
        EXPECT_EQ(a.vIds, b.vIds);
        SEED_STRUCT tAfter = a.tSeedAfter;
        const uint32_t dwNext = RandomNext(&tAfter);
        EXPECT_EQ(dwNext, p.dwNextDraw) << p.dwSeed;
        EXPECT_EQ(a.vRects[1].nTileX, p.nX77);
        EXPECT_EQ(a.vRects[1].nTileY, p.nY77);
        EXPECT_EQ(a.vRects[2].nTileX, p.nX78);
        EXPECT_EQ(a.vRects[2].nTileY, p.nY78);
        tA.Free();
        tB.Free();
    }
}

/* Pieces 72 x 200 tiles are 2 x 6 entries, but the box around them is not
 * made of whole entries: both box warnings reach the report hook. */
TEST_F(JunglePlace, BoxWarnings) {
    LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(JUNGLE_FIRST_LEVEL);
    const int32_t nOldX = ptDef->nSizeX, nOldY = ptDef->nSizeY;
    ptDef->nSizeX = 72;
    ptDef->nSizeY = 200;
    quorltest::ReportCapture tReports;
    {
        ActDriver tAct(2, 5, true);
        sPlace(tAct, 3);
        tAct.Free();
    }
    ptDef->nSizeX = nOldX;
    ptDef->nSizeY = nOldY;
    std::set<std::string> tTexts;
    for (const quorltest::Report& r : tReports.OfKind(TOVIK_REPORT_ASSERT_WARN)) {
        tTexts.insert(r.sText);
    }
    EXPECT_EQ(tTexts.count("(nMaxX - nMinX) % nPreset == 0"), 1u);
    EXPECT_EQ(tTexts.count("(nMaxY - nMinY) % nPreset == 0"), 1u);
}

TEST_F(JunglePlace, PiecesUnderTwoByFourEntriesAreFatal) {
    struct Case {
        int32_t nSizeX, nSizeY;
    };
    for (const Case& c : {Case{32, 192}, Case{64, 96}, Case{63, 192}}) {
        EXPECT_QUORL_FATAL_ERROR(
            {
                DataTablesGetLevelDef(JUNGLE_FIRST_LEVEL)->nSizeX = c.nSizeX;
                DataTablesGetLevelDef(JUNGLE_FIRST_LEVEL)->nSizeY = c.nSizeY;
                ActDriver tAct(2, 5, true);
                sPlace(tAct, 3);
            },
            "jungle pieces need at least 2 x 4 entries", "DRLG\\JunglePlace");
    }
}

}  // namespace
