/* The outdoor act layout: the attach geometry, the placement functions and
 * their draws, the backtracking search on small tables, the act tables'
 * tests and finish, the jungle act's stacking and links, the neighbour
 * lists, and every act laid out over many seeds by the library's own
 * parts, client and server alike. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgLayout.h"
#include "DRLG/DrlgOutdoor.h"
#include "DRLG/DrlgParts.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgWarp.h"
#include "DUNGEON/Dungeon.h"
#include "RANDOM/Random.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

/* An act's generator made by the library's own table, nothing generated. */
class LaidOutAct {
public:
    LaidOutAct(uint8_t bAct, uint32_t dwSeed, bool bClient = true) {
        quorltest::EnsureDataTables();
        m_tAct.hMemPool = m_tPool.Get();
        m_ptDrlg = DrlgAlloc(&m_tAct, bAct, dwSeed, 0, bClient ? DRLG_FLAG_CLIENT : 0, 0, nullptr, nullptr);
    }
    ~LaidOutAct() {
        DrlgFree(m_ptDrlg);
        EXPECT_EQ(m_tPool.LiveBlocks(), 0u);
    }
    LaidOutAct(const LaidOutAct&) = delete;
    LaidOutAct& operator=(const LaidOutAct&) = delete;
    DRLG_STRUCT* Drlg() const { return m_ptDrlg; }
    DRLG_LEVEL_STRUCT* Level(int32_t eLevelId) const { return DrlgGetLevel(m_ptDrlg, eLevelId); }
    bool Exists(int32_t eLevelId) const {
        for (DRLG_LEVEL_STRUCT* p = m_ptDrlg->ptLevelFirst; p; p = p->ptNext) {
            if (p->eLevelId == eLevelId) {
                return true;
            }
        }
        return false;
    }

private:
    quorltest::ScopedPool m_tPool{"act"};
    ACT_STRUCT m_tAct{};
    DRLG_STRUCT* m_ptDrlg = nullptr;
};

bool operator==(const DRLG_COORD_STRUCT& a, const DRLG_COORD_STRUCT& b) {
    return a.nTileX == b.nTileX && a.nTileY == b.nTileY && a.nSizeTileX == b.nSizeTileX &&
           a.nSizeTileY == b.nSizeTileY;
}

/* How many draws lead from one seed to another (-1: more than 100). */
int32_t sDrawsBetween(SEED_STRUCT tFrom, const SEED_STRUCT& tTo) {
    for (int32_t n = 0; n <= 100; ++n) {
        if (std::memcmp(&tFrom, &tTo, sizeof(tFrom)) == 0) {
            return n;
        }
        RandomNext(&tFrom);
    }
    return -1;
}

int32_t sPresetFile(DRLG_LEVEL_STRUCT* ptLevel) {
    return static_cast<DRLG_PRESET_LEVEL_STRUCT*>(ptLevel->pTypeData)->nFileIndex;
}

/* ---- Attach geometry -------------------------------------------------------------- */

TEST(OutLayoutAttach, SidesAndModes) {
    const DRLG_COORD_STRUCT P = {0, 0, 100, 100};
    struct Case {
        int32_t nFamily, nSide, nMode, nX, nY;
    };
    const Case tCases[] = {
        {DRLG_ATTACH_A, 0, 0, 0, 100},    {DRLG_ATTACH_A, 0, 1, -16, 100},  {DRLG_ATTACH_A, 0, 2, 0, 100},
        {DRLG_ATTACH_A, 1, 0, -50, 0},    {DRLG_ATTACH_A, 1, 1, -50, -16},  {DRLG_ATTACH_A, 1, 2, -50, 8},
        {DRLG_ATTACH_A, 1, 3, -50, 0},    {DRLG_ATTACH_A, 2, 0, 50, -40},   {DRLG_ATTACH_A, 2, 1, 66, -40},
        {DRLG_ATTACH_A, 3, 0, 100, 60},   {DRLG_ATTACH_A, 3, 1, 100, 76},   {DRLG_ATTACH_A, 3, 2, 100, 52},
        {DRLG_ATTACH_A, 3, 3, 100, 68},   {DRLG_ATTACH_B, 0, 0, 50, 100},   {DRLG_ATTACH_B, 0, 1, 66, 100},
        {DRLG_ATTACH_B, 1, 0, -50, 60},   {DRLG_ATTACH_B, 1, 1, -50, 76},   {DRLG_ATTACH_B, 1, 2, -50, 52},
        {DRLG_ATTACH_B, 2, 0, 0, -40},    {DRLG_ATTACH_B, 2, 1, -16, -40},  {DRLG_ATTACH_B, 3, 0, 100, 0},
        {DRLG_ATTACH_B, 3, 1, 100, -16},  {DRLG_ATTACH_B, 3, 2, 100, 8},    {DRLG_ATTACH_B, 3, 3, 100, -8},
        {DRLG_ATTACH_8, 0, 0, 0, 100},    {DRLG_ATTACH_8, 0, 1, -33, 100},  {DRLG_ATTACH_8, 1, 1, 33, 100},
        {DRLG_ATTACH_8, 2, 0, -50, 0},    {DRLG_ATTACH_8, 2, 1, -50, -28},  {DRLG_ATTACH_8, 3, 1, -50, 28},
        {DRLG_ATTACH_8, 4, 0, 0, -40},    {DRLG_ATTACH_8, 4, 1, -33, -40},  {DRLG_ATTACH_8, 5, 1, 33, -40},
        {DRLG_ATTACH_8, 6, 0, 100, 0},    {DRLG_ATTACH_8, 6, 1, 100, -28},  {DRLG_ATTACH_8, 7, 1, 100, 28},
        {DRLG_ATTACH_8, 7, 2, 100, 0},
    };
    for (const Case& c : tCases) {
        const DRLG_COORD_STRUCT R = DrlgLayoutAttach(c.nFamily, &P, 50, 40, c.nSide, c.nMode);
        EXPECT_EQ(R.nTileX, c.nX) << c.nFamily << " side " << c.nSide << " mode " << c.nMode;
        EXPECT_EQ(R.nTileY, c.nY) << c.nFamily << " side " << c.nSide << " mode " << c.nMode;
        EXPECT_EQ(R.nSizeTileX, 50);
        EXPECT_EQ(R.nSizeTileY, 40);
    }
}

/* ---- Placement functions ---------------------------------------------------------- */

struct RowFixture {
    DRLG_LAYOUT_ROW_STRUCT tTable[3] = {{DRLG_LAYOUT_FIXED, 40, -1, -1}, {0, 41, 0, -1}, {0, 0, -1, -1}};
    DRLG_LAYOUT_STATE_STRUCT tState{};
    explicit RowFixture(int32_t ePlace, uint32_t dwSeed = 9) {
        quorltest::EnsureDataTables();
        tTable[1].ePlace = ePlace;
        RandomInitSeed(&tState.tSeed, dwSeed);
        tState.ptTable = tTable;
        tState.tRects[0] = {400, 400, 56, 56};
        tState.tRects[1] = {0, 0, 80, 80};
        for (int32_t k = 0; k < 2; ++k) {
            tState.nFirstSide[k] = tState.nSide[k] = tState.nFlip[k] = tState.nFirstFlip[k] = -1;
        }
    }
    /* Calls row 1 until it is used up (at most 20 times): the (side, flip)
     * of each placing call and the draws each call made. */
    std::vector<std::pair<int32_t, int32_t>> Walk(std::vector<int32_t>* pvDraws) {
        std::vector<std::pair<int32_t, int32_t>> v;
        for (int32_t n = 0; n < 20; ++n) {
            const SEED_STRUCT tBefore = tState.tSeed;
            const int32_t bPlaced = DrlgLayoutPlaceRow(&tState, 1);
            pvDraws->push_back(sDrawsBetween(tBefore, tState.tSeed));
            if (!bPlaced) {
                break;
            }
            v.emplace_back(tState.nSide[1], tState.nFlip[1]);
        }
        return v;
    }
};

TEST(OutLayoutPlace, ChoicesAndDrawsPerVisit) {
    struct Case {
        int32_t ePlace;
        size_t nPlacings; /* before it is used up; 20 for never */
        int32_t nFirstDraws, nLaterDraws;
    };
    const Case tCases[] = {
        {DRLG_LAYOUT_FIXED, 20, 0, 0},         {DRLG_LAYOUT_SOUTH, 20, 0, 0},
        {DRLG_LAYOUT_FOUR_SIDES, 4, 1, 0},     {DRLG_LAYOUT_EIGHT_PLACES, 8, 1, 0},
        {DRLG_LAYOUT_EIGHT_PLACES_MODE0, 8, 1, 0}, {DRLG_LAYOUT_TOWN_SIDES, 8, 2, 0},
        {DRLG_LAYOUT_LEVEL2_SIDES, 8, 2, 0},   {DRLG_LAYOUT_WEST_OR_NORTH, 2, 1, 0},
        {DRLG_LAYOUT_EAST, 20, 1, 1},
    };
    for (const Case& c : tCases) {
        for (uint32_t dwSeed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(testing::Message() << "place " << c.ePlace << " seed " << dwSeed);
            RowFixture f(c.ePlace, dwSeed);
            std::vector<int32_t> vDraws;
            const auto v = f.Walk(&vDraws);
            ASSERT_EQ(v.size(), c.nPlacings);
            EXPECT_EQ(vDraws[0], c.nFirstDraws);
            for (size_t n = 1; n < vDraws.size(); ++n) {
                EXPECT_EQ(vDraws[n], c.nLaterDraws) << "call " << n;
            }
            /* every choice once before it is used up */
            if (c.nPlacings != 20) {
                const std::set<std::pair<int32_t, int32_t>> tDistinct(v.begin(), v.end());
                EXPECT_EQ(tDistinct.size(), c.nPlacings);
            }
        }
    }
}

/* Town and level-2 sides walk the eight (side, flip) pairs: from (s, f) to
 * ((s + f) mod 4, (f + 1) mod 2); level 2 takes its size from its side on
 * every call and attaches with mode 1, the town with mode 2. */
TEST(OutLayoutPlace, SideFlipWalkAndLevelTwoSize) {
    for (uint32_t dwSeed = 1; dwSeed <= 8; ++dwSeed) {
        RowFixture f(DRLG_LAYOUT_LEVEL2_SIDES, dwSeed);
        const DRLG_COORD_STRUCT P = f.tState.tRects[0];
        for (int32_t n = 0; n < 8; ++n) {
            ASSERT_EQ(DrlgLayoutPlaceRow(&f.tState, 1), 1);
            const int32_t s = f.tState.nSide[1], fl = f.tState.nFlip[1];
            const bool bOdd = s % 2 == 1;
            const DRLG_COORD_STRUCT R = f.tState.tRects[1];
            EXPECT_EQ(R.nSizeTileX, bOdd ? 96 : 56);
            EXPECT_EQ(R.nSizeTileY, bOdd ? 56 : 96);
            EXPECT_TRUE(R == DrlgLayoutAttach(fl ? DRLG_ATTACH_A : DRLG_ATTACH_B, &P, R.nSizeTileX, R.nSizeTileY, s, 1));
        }
        EXPECT_EQ(DrlgLayoutPlaceRow(&f.tState, 1), 0);
    }
    RowFixture f(DRLG_LAYOUT_TOWN_SIDES, 5);
    ASSERT_EQ(DrlgLayoutPlaceRow(&f.tState, 1), 1);
    int32_t s = f.tState.nSide[1], fl = f.tState.nFlip[1];
    for (int32_t n = 0; n < 7; ++n) {
        const int32_t sNext = (s + fl) % 4, flNext = (fl + 1) % 2;
        ASSERT_EQ(DrlgLayoutPlaceRow(&f.tState, 1), 1);
        EXPECT_EQ(f.tState.nSide[1], sNext);
        EXPECT_EQ(f.tState.nFlip[1], flNext);
        s = sNext;
        fl = flNext;
        const DRLG_COORD_STRUCT R = f.tState.tRects[1];
        EXPECT_TRUE(R == DrlgLayoutAttach(fl ? DRLG_ATTACH_A : DRLG_ATTACH_B, &f.tState.tRects[0], 80, 80, s, 2));
    }
}

/* ---- The search on small tables ----------------------------------------------------- */

/* What the test callback saw: (row, side) of each call. */
std::vector<std::pair<int32_t, int32_t>> sgvSeen;
int32_t (*sgpfnRefuse)(const DRLG_LAYOUT_STATE_STRUCT*, int32_t) = nullptr;

int32_t sScriptedTest(DRLG_LAYOUT_STATE_STRUCT* ptState, int32_t k) {
    sgvSeen.emplace_back(k, ptState->nSide[k]);
    return sgpfnRefuse(ptState, k) ? 0 : 1;
}

struct SearchFixture {
    quorltest::ScopedPool tPool{"act"};
    DRLG_STRUCT tDrlg{};
    DRLG_LAYOUT_STATE_STRUCT tState{};
    SearchFixture() {
        quorltest::EnsureDataTables();
        tDrlg.hMemPool = tPool.Get();
        RandomInitSeed(&tDrlg.tSeed, 21);
        sgvSeen.clear();
    }
    ~SearchFixture() { DrlgFree(CopyToPool()); }
    /* DrlgFree frees the records the search made; the generator itself is
     * on the stack, so a pool copy stands in for it. */
    DRLG_STRUCT* CopyToPool() {
        auto* p = static_cast<DRLG_STRUCT*>(TovikPoolAlloc(tPool.Get(), sizeof(DRLG_STRUCT), "test", 0, 0));
        *p = tDrlg;
        return p;
    }
};

TEST(OutLayoutSearch, ARefusalCallsTheSameRowAgain) {
    SearchFixture f;
    const DRLG_LAYOUT_ROW_STRUCT tTable[] = {
        {DRLG_LAYOUT_FIXED, 40, -1, -1}, {DRLG_LAYOUT_FOUR_SIDES, 41, 0, -1}, {0, 0, -1, -1}};
    static int32_t nRefusals;
    nRefusals = 0;
    sgpfnRefuse = [](const DRLG_LAYOUT_STATE_STRUCT*, int32_t k) { return k == 1 && nRefusals++ < 2 ? 1 : 0; };
    DrlgLayoutSearch(&f.tDrlg, tTable, sScriptedTest, nullptr, &f.tState);
    ASSERT_EQ(sgvSeen.size(), 4u);
    const int32_t nFirst = sgvSeen[1].second;
    EXPECT_EQ(sgvSeen[2], std::make_pair(1, (nFirst + 1) % 4));
    EXPECT_EQ(sgvSeen[3], std::make_pair(1, (nFirst + 2) % 4));
    EXPECT_EQ(f.tState.nFirstSide[1], nFirst);
    /* the rectangle and the links went to the levels */
    EXPECT_TRUE(DrlgGetLevel(&f.tDrlg, 41)->tCoords == f.tState.tRects[1]);
    const int32_t* pnVis = DrlgGetLevelVisArray(&f.tDrlg, 41);
    EXPECT_TRUE(std::find(pnVis, pnVis + 8, 40) != pnVis + 8);
}

/* Row 2 refuses every side while row 1 is at its first side: it runs out,
 * is reset, row 1 moves on and row 2 draws a fresh first side. */
TEST(OutLayoutSearch, AUsedUpRowResetsAndDrawsAfresh) {
    SearchFixture f;
    const DRLG_LAYOUT_ROW_STRUCT tTable[] = {{DRLG_LAYOUT_FIXED, 40, -1, -1},
                                             {DRLG_LAYOUT_FOUR_SIDES, 41, 0, -1},
                                             {DRLG_LAYOUT_FOUR_SIDES, 42, 1, -1},
                                             {0, 0, -1, -1}};
    sgpfnRefuse = [](const DRLG_LAYOUT_STATE_STRUCT* s, int32_t k) {
        return k == 2 && s->nSide[1] == s->nFirstSide[1] ? 1 : 0;
    };
    DrlgLayoutSearch(&f.tDrlg, tTable, sScriptedTest, nullptr, &f.tState);
    /* row 0, row 1, four refusals of row 2, row 1's second side, row 2 */
    ASSERT_EQ(sgvSeen.size(), 8u);
    std::set<int32_t> tRefused;
    for (size_t n = 2; n < 6; ++n) {
        EXPECT_EQ(sgvSeen[n].first, 2);
        tRefused.insert(sgvSeen[n].second);
    }
    EXPECT_EQ(tRefused.size(), 4u);
    EXPECT_EQ(sgvSeen[6], std::make_pair(1, (sgvSeen[1].second + 1) % 4));
    EXPECT_EQ(sgvSeen[7].first, 2);
    EXPECT_EQ(f.tState.nFirstSide[2], sgvSeen[7].second) << "a fresh first side";
    /* the draws: row 1 once, row 2 once, row 2 again after its reset */
    SEED_STRUCT tSeed = f.tDrlg.tSeed;
    RandomNext(&tSeed);
    RandomNext(&tSeed);
    EXPECT_EQ(static_cast<int32_t>(RandomNext(&tSeed) & 3u), sgvSeen[7].second);
}

TEST(OutLayoutSearch, ARefusedFixedRowBacksUp) {
    SearchFixture f;
    const DRLG_LAYOUT_ROW_STRUCT tTable[] = {{DRLG_LAYOUT_FIXED, 40, -1, -1},
                                             {DRLG_LAYOUT_FOUR_SIDES, 41, 0, -1},
                                             {DRLG_LAYOUT_FIXED, 46, -1, -1},
                                             {DRLG_LAYOUT_SOUTH, 45, 2, -1},
                                             {0, 0, -1, -1}};
    sgpfnRefuse = [](const DRLG_LAYOUT_STATE_STRUCT* s, int32_t k) {
        return k == 3 && s->nSide[1] == s->nFirstSide[1] ? 1 : 0;
    };
    DrlgLayoutSearch(&f.tDrlg, tTable, sScriptedTest, nullptr, &f.tState);
    /* row 3 refused: used up; row 2 is fixed and passed over; row 1 moves on */
    ASSERT_EQ(sgvSeen.size(), 7u);
    EXPECT_EQ(sgvSeen[3], std::make_pair(3, 0));
    EXPECT_EQ(sgvSeen[4], std::make_pair(1, (sgvSeen[1].second + 1) % 4));
    EXPECT_EQ(sgvSeen[5], std::make_pair(2, -1));
    EXPECT_EQ(sgvSeen[6], std::make_pair(3, 0));
}

TEST(OutLayoutSearchDeathTest, ATableWithoutALayoutIsFatal) {
    const DRLG_LAYOUT_ROW_STRUCT tTable[] = {
        {DRLG_LAYOUT_FIXED, 40, -1, -1}, {DRLG_LAYOUT_FOUR_SIDES, 41, 0, -1}, {0, 0, -1, -1}};
    EXPECT_QUORL_FATAL_ERROR(
        {
            SearchFixture f;
            sgpfnRefuse = [](const DRLG_LAYOUT_STATE_STRUCT*, int32_t k) { return k == 1 ? 1 : 0; };
            DrlgLayoutSearch(&f.tDrlg, tTable, sScriptedTest, nullptr, &f.tState);
        },
        "the outdoor layout tables admit no layout", "DRLG\\OutLayout");
}

/* ---- The act tables ---------------------------------------------------------------- */

TEST(OutLayoutAct0, FlagTableForEverySidePair) {
    quorltest::EnsureDataTables();
    /* expected flags by level: (side, next side) -> flags */
    auto fnExpected = [](int32_t eLevel, int32_t s, int32_t n) {
        uint32_t dw = 0;
        if (eLevel != 2 && eLevel != 3 && ((s == 1 && n == 0) || (s == 2 && n == 3))) dw |= 0x4;
        if (eLevel != 3 && eLevel != 17 && ((s == 2 && n == 1) || (s == 3 && n == 0))) dw |= 0x8;
        if (eLevel != 3 && eLevel != 17 && ((s == 1 && n == 1) || (s == 3 && n == 3))) dw |= 0x10;
        if (eLevel == 2) {
            if ((s == 0 && n == 0) || (s == 2 && n == 2) || (s == 3 && n == 0) || (s == 3 && n == 2)) dw |= 0x8;
            if ((s == 0 && n == 1) || (s == 1 && n == 1)) dw |= 0x400;
            if (s == 2 && n == 1) dw |= 0x200;
            if (s == 2 && n == 2) dw |= 0x80;
            if (s == 3 && n == 2) dw |= 0x100;
        }
        return dw;
    };
    LaidOutAct tAct(0, 3);
    for (int32_t eLevel : {2, 3, 5, 17}) {
        DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(tAct.Level(eLevel));
        const uint32_t dwKept = ptData->dwFlags;
        for (int32_t s = -1; s < 4; ++s) {
            for (int32_t n = -1; n < 4; ++n) {
                DRLG_LAYOUT_ROW_STRUCT tTable[3] = {{DRLG_LAYOUT_FIXED, eLevel, -1, -1}, {0, 0, -1, -1}, {0, 0, -1, -1}};
                if (n != -1) {
                    tTable[1] = {DRLG_LAYOUT_FIXED, 4, -1, -1};
                }
                DRLG_LAYOUT_STATE_STRUCT tState{};
                tState.ptTable = tTable;
                tState.nSide[0] = s;
                tState.nSide[1] = n;
                ptData->dwFlags = 0;
                DrlgLayoutFinishAct0Flags(&tState, tAct.Level(eLevel), 0);
                EXPECT_EQ(ptData->dwFlags, fnExpected(eLevel, s, n)) << eLevel << " " << s << " " << n;
            }
        }
        ptData->dwFlags = dwKept;
    }
    /* a preset level is passed over: its type data is not an outdoor record */
    DRLG_LAYOUT_ROW_STRUCT tTable[2] = {{DRLG_LAYOUT_FIXED, 1, -1, -1}, {0, 0, -1, -1}};
    DRLG_LAYOUT_STATE_STRUCT tState{};
    tState.ptTable = tTable;
    tState.nSide[0] = 1;
    const int32_t nFile = sPresetFile(tAct.Level(1));
    DrlgLayoutFinishAct0Flags(&tState, tAct.Level(1), 0);
    EXPECT_EQ(sPresetFile(tAct.Level(1)), nFile);
}

/* Over many seeds, client and server: every act lays out, no two rows of a
 * table overlap but a row and its parent, act 0's rules hold, the town
 * files follow the sides, the two searches start from one seed copy, and
 * only level 27's bit (and the jungle) advance the act seed. */
TEST(OutLayoutActs, ManySeeds) {
    quorltest::EnsureDataTables();
    for (uint32_t dwSeed = 1; dwSeed <= 150; ++dwSeed) {
        for (uint8_t bAct : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << "act " << int(bAct) << " seed " << dwSeed);
            LaidOutAct tClient(bAct, dwSeed, true);
            LaidOutAct tServer(bAct, dwSeed, false);
            for (int32_t nTable = 0; nTable < 2; ++nTable) {
                const DRLG_LAYOUT_ROW_STRUCT* ptTable = DrlgLayoutGetTable(bAct, nTable);
                for (int32_t k = 0; ptTable[k].eLevelId; ++k) {
                    const DRLG_COORD_STRUCT& a = tClient.Level(ptTable[k].eLevelId)->tCoords;
                    EXPECT_TRUE(a == tServer.Level(ptTable[k].eLevelId)->tCoords);
                    for (int32_t j = 0; j < k; ++j) {
                        if (j != ptTable[k].nParent) {
                            EXPECT_TRUE(DrlgRectsFar(&a, &tClient.Level(ptTable[j].eLevelId)->tCoords, 0))
                                << ptTable[k].eLevelId << " on " << ptTable[j].eLevelId;
                        }
                    }
                    if (ptTable[k].nParent >= 0) {
                        const DRLG_COORD_STRUCT& p = tClient.Level(ptTable[ptTable[k].nParent].eLevelId)->tCoords;
                        EXPECT_TRUE(DrlgRectsTouch(&a, &p, 0)) << "a row touches its parent";
                    }
                }
            }
            if (bAct == 0) {
                DRLG_COORD_STRUCT tZone = tClient.Level(39)->tCoords;
                tZone.nTileY -= 200;
                tZone.nSizeTileY += 200;
                for (int32_t e : {26, 7, 6, 5}) {
                    EXPECT_TRUE(DrlgRectsFar(&tClient.Level(e)->tCoords, &tZone, 0)) << e;
                }
                const int32_t n2 = DrlgTouchSide(&tClient.Level(3)->tCoords, &tClient.Level(2)->tCoords);
                const int32_t n17 = DrlgTouchSide(&tClient.Level(3)->tCoords, &tClient.Level(17)->tCoords);
                EXPECT_NE(n2, n17) << "level 17 and level 2 on different sides of level 3";
                EXPECT_GE(sPresetFile(tClient.Level(1)), 0);
                EXPECT_LE(sPresetFile(tClient.Level(1)), 3);
                /* level 27's draw is the only draw on the act seed */
                SEED_STRUCT tSeed;
                RandomInitSeed(&tSeed, dwSeed);
                RandomNext(&tSeed);
                const int32_t nDraws = sDrawsBetween(tSeed, tClient.Drlg()->tSeed);
                const int32_t n6 = DrlgTouchSide(&tClient.Level(7)->tCoords, &tClient.Level(6)->tCoords);
                /* level 6 hangs on level 7: attach side 1 (west) is touch side west */
                const bool bDraws = n6 == DRLG_SIDE_WEST || n6 == DRLG_SIDE_EAST;
                EXPECT_EQ(nDraws, bDraws ? 1 : 0);
                EXPECT_EQ(sPresetFile(tClient.Level(27)), sPresetFile(tServer.Level(27)));
            } else if (bAct == 1) {
                const int32_t n41 = DrlgTouchSide(&tClient.Level(40)->tCoords, &tClient.Level(41)->tCoords);
                EXPECT_EQ(sPresetFile(tClient.Level(40)), n41 == DRLG_SIDE_WEST ? 1 : 2);
            } else {
                const uint32_t dw = DrlgOutdoorGetData(tClient.Level(104))->dwFlags & 0xC00000u;
                EXPECT_TRUE(dw == 0x400000u || dw == 0x800000u);
                EXPECT_EQ(dw, DrlgOutdoorGetData(tServer.Level(104))->dwFlags & 0xC00000u);
            }
        }
    }
}

/* Level 27's file by level 6's side and the act seed's next bit. */
TEST(OutLayoutAct0, DrawnTownFileByLevelSixSide) {
    quorltest::EnsureDataTables();
    std::set<std::pair<int32_t, int32_t>> tSeen;
    for (uint32_t dwSeed = 1; dwSeed <= 200; ++dwSeed) {
        LaidOutAct tAct(0, dwSeed);
        const DRLG_COORD_STRUCT& r6 = tAct.Level(6)->tCoords;
        const DRLG_COORD_STRUCT& r7 = tAct.Level(7)->tCoords;
        /* attach A with mode 1: side 1 west of 7, side 3 east */
        int32_t nSide = -1;
        if (r6.nTileX + r6.nSizeTileX == r7.nTileX) nSide = 1;
        else if (r6.nTileX == r7.nTileX + r7.nSizeTileX) nSide = 3;
        else if (r6.nTileY == r7.nTileY + r7.nSizeTileY) nSide = 0;
        else nSide = 2;
        SEED_STRUCT tSeed;
        RandomInitSeed(&tSeed, dwSeed);
        RandomNext(&tSeed);
        const bool bBit = (RandomNext(&tSeed) & 1u) != 0;
        const int32_t nFile = sPresetFile(tAct.Level(27));
        if (nSide == 1) {
            EXPECT_EQ(nFile, bBit ? 1 : 2);
        } else if (nSide == 3) {
            EXPECT_EQ(nFile, bBit ? 0 : 1);
        }
        tSeen.insert({nSide, nFile});
    }
    EXPECT_GE(tSeen.size(), 5u) << "both sides with both bits, and the others";
}

/* Act 2: the jungle above the town, levels 79 to 83 stacked and centred
 * over level 78, touching levels linked seamlessly, sorted neighbour lists
 * with value 1 toward the town. */
TEST(OutLayoutAct2, StackingLinksAndNeighbours) {
    quorltest::EnsureDataTables();
    for (uint32_t dwSeed = 1; dwSeed <= 40; ++dwSeed) {
        SCOPED_TRACE(dwSeed);
        LaidOutAct tAct(2, dwSeed);
        const LEVEL_DEF_STRUCT* ptTown = DataTablesGetLevelDef(75);
        const DRLG_COORD_STRUCT t75 = {ptTown->nOffsetX, ptTown->nOffsetY, ptTown->nSizeX, ptTown->nSizeY};
        EXPECT_TRUE(tAct.Level(75)->tCoords == t75);
        const DRLG_COORD_STRUCT t78 = tAct.Level(78)->tCoords;
        int32_t nBottom = t78.nTileY;
        for (int32_t e = 79; e <= 83; ++e) {
            const DRLG_COORD_STRUCT& r = tAct.Level(e)->tCoords;
            EXPECT_EQ(r.nTileX + r.nSizeTileX / 2, t78.nTileX + t78.nSizeTileX / 2);
            EXPECT_EQ(r.nTileY + r.nSizeTileY, nBottom);
            nBottom = r.nTileY;
        }
        for (int32_t a = 75; a <= 83; ++a) {
            const int32_t* pnVis = DrlgGetLevelVisArray(tAct.Drlg(), a);
            const int32_t* pnWarp = DrlgGetLevelWarpArray(tAct.Drlg(), a);
            for (int32_t b = 75; b <= 83; ++b) {
                const bool bTouch =
                    a != b && DrlgRectsTouch(&tAct.Level(a)->tCoords, &tAct.Level(b)->tCoords, -1);
                const int32_t* p = std::find(pnVis, pnVis + 8, b);
                EXPECT_EQ(p != pnVis + 8 && pnWarp[p - pnVis] == -1, bTouch) << a << " and " << b;
            }
            if (a == 75) {
                continue;
            }
            /* the neighbours: one node per seamless link, value 1 toward the town */
            int32_t nNodes = 0;
            for (const DRLG_ADJACENT_STRUCT* n = DrlgOutdoorGetData(tAct.Level(a))->ptNeighbours; n; n = n->ptNext) {
                const auto* ptOther = reinterpret_cast<const DRLG_LEVEL_STRUCT*>(n->uOther.ptRoom);
                EXPECT_EQ(n->nValue, ptOther->eLevelId == 75 ? 1 : 0);
                EXPECT_EQ(n->nSide, DrlgTouchSide(&tAct.Level(a)->tCoords, &ptOther->tCoords));
                EXPECT_NE(n->nSide, -1);
                ++nNodes;
            }
            int32_t nSeamless = 0;
            for (int32_t s = 0; s < 8; ++s) {
                nSeamless += pnVis[s] != 0 && pnWarp[s] == -1;
            }
            EXPECT_EQ(nNodes, nSeamless);
        }
    }
}

/* The act-0 neighbour lists: sorted by side (the head aside), value 1
 * toward the town, and no record made for the maze levels in 1 .. 17. */
TEST(OutLayoutAct0, NeighbourListsAndNoMazeRecord) {
    quorltest::EnsureDataTables();
    for (uint32_t dwSeed = 1; dwSeed <= 30; ++dwSeed) {
        LaidOutAct tAct(0, dwSeed);
        for (int32_t e = 8; e <= 16; ++e) {
            EXPECT_FALSE(tAct.Exists(e)) << e;
        }
        const DRLG_ADJACENT_STRUCT* ptHead = DrlgOutdoorGetData(tAct.Level(2))->ptNeighbours;
        bool bTown = false;
        for (const DRLG_ADJACENT_STRUCT* n = ptHead; n; n = n->ptNext) {
            const auto* ptOther = reinterpret_cast<const DRLG_LEVEL_STRUCT*>(n->uOther.ptRoom);
            if (ptOther->eLevelId == 1) {
                bTown = true;
                EXPECT_EQ(n->nValue, 1);
            }
            if (n != ptHead && n->ptNext) {
                EXPECT_LE(n->nSide, n->ptNext->nSide);
            }
        }
        EXPECT_TRUE(bTown) << "level 2 borders the town";
    }
}

}  // namespace
