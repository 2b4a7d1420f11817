/* Monster support: the kills log, component variations and tokens, the
 * composite roll, the monster regions and the attribute roller, with the
 * base class of a monster unit. */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "COMPOSIT/Composit.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DATATBLS/MonsterTbls.h"
#include "DRLG/DrlgStructs.h"
#include "DataGen.h"
#include "Exports/Exports.h"
#include "Monsters/MonsterComponentData.h"
#include "Monsters/Monsters.h"
#include "PATH/PathParts.h"
#include "TableKit.h"
#include "UNITS/UnitsParts.h"
#include "support/TestHost.h"

namespace {

// The fatal assertions report the source they come from. These names let the death tests tell an
// assertion of the expected module from the same text raised elsewhere.
constexpr const char* kKillsSource = "Monsters\\MonsterKillsLog";
constexpr const char* kRandSource = "Monsters\\MonsterRand";
constexpr const char* kRegionSource = "Monsters\\MonsterRegion";

/* The whole data set loaded while it lives. */
class DataSet {
public:
    // The members below are built before this body runs, so the data files are mounted and the
    // strings are ready when the tables load. On the way out the tables are freed first.
    DataSet() { DataTablesLoadAll(nullptr, 0, 0); }
    ~DataSet() { DataTablesFreeAll(); }
    // A copy would free the shared tables a second time when it is destroyed, so copying is ruled
    // out.
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

private:
    quorltest::ScopedMount m_tMount{quorltest::GeneratedDataRoot()};
    quorltest::ScopedStrings m_tStrings;
};

// A player unit with its info record attached, which is where the kills log lives. The unit points
// into the object itself, so it is to be used in place and not copied.
struct Player {
    Player() {
        tUnit.eType = UNIT_PLAYER;
        tUnit.uTypeData.ptPlrInfo = &tInfo;
    }
    UNIT_STRUCT tUnit{};
    PLRINFO_STRUCT tInfo{};
};

// Adds up the variations of all components. This is also the number of different component and
// variation pairs a class can have, which limits how many a composite can hold.
int32_t sTotalVariations(int32_t nClass) {
    int32_t nTotal = 0;
    for (int32_t n = 0; n < NUM_COMPONENTS; ++n) {
        nTotal += MonsterGetClassComponentVariations(nClass, n);
    }
    return nTotal;
}

// Builds the number that a token of four characters has in memory. It reads exactly four bytes, so
// a code of three letters must be written with its trailing space.
uint32_t sCode(const char* szCode) {
    uint32_t dwCode = 0;
    std::memcpy(&dwCode, szCode, 4);
    return dwCode;
}

/* ---- Kills log ------------------------------------------------------------------ */

TEST(MonsterKillsLog, CountsSaturateAtAMillionAndKeepTheirFlags) {
    Player tPlayer;
    // One 32-bit word holds both the count and, in its top four bits, the flags. Starting one
    // below the cap, the first kill reaches 1000000 and the second must leave it there without
    // carrying into the flags.
    tPlayer.tInfo.dwKillsLog[7] = 999999u | 0x30000000u;
    MonsterKillsLogAdd(&tPlayer.tUnit, 7);
    EXPECT_EQ(MonsterKillsLogGetCount(&tPlayer.tUnit, 7), 1000000u);
    MonsterKillsLogAdd(&tPlayer.tUnit, 7);
    EXPECT_EQ(MonsterKillsLogGetCount(&tPlayer.tUnit, 7), 1000000u);
    EXPECT_EQ(tPlayer.tInfo.dwKillsLog[7] & MONSTER_KILLS_FLAG_MASK, 0x30000000u) << "the flag bits survive";
    EXPECT_EQ(MonsterKillsLogTestFlag(&tPlayer.tUnit, 7), 1);

    // All 28 count bits are set here, far above the cap. Adding one without a limit would spill
    // into the flag bits, so the count has to be brought down to 1000000.
    tPlayer.tInfo.dwKillsLog[8] = 0x0FFFFFFFu; /* above the cap already */
    MonsterKillsLogAdd(&tPlayer.tUnit, 8);
    EXPECT_EQ(MonsterKillsLogGetCount(&tPlayer.tUnit, 8), 1000000u);

    MonsterKillsLogAdd(&tPlayer.tUnit, 410);
    MonsterKillsLogAdd(&tPlayer.tUnit, 410);
    EXPECT_EQ(MonsterKillsLogTestFlag(&tPlayer.tUnit, 410), 0);
    MonsterKillsLogSetFlag(&tPlayer.tUnit, 410);
    EXPECT_EQ(MonsterKillsLogGetCount(&tPlayer.tUnit, 410), 2u) << "setting the flag keeps the count";
    // Setting the flag turns on all four top bits, while the count of 2 stays in the lower ones.
    EXPECT_EQ(tPlayer.tInfo.dwKillsLog[410], 0xF0000002u);

    // The clear is called through the table of pointers that the unit code uses, and the check
    // after the loop shows that it is the same function.
    UnitsPartsGet()->pfnMonsterKillsLogClear(&tPlayer.tUnit);
    for (uint32_t dwCounter : tPlayer.tInfo.dwKillsLog) {
        ASSERT_EQ(dwCounter, 0u);
    }
    EXPECT_EQ(UnitsPartsGet()->pfnMonsterKillsLogClear, &MonsterKillsLogClear);
}

TEST(MonsterKillsLogDeathTest, AClassOutsideTheTableEndsTheProcess) {
    Player tPlayer;
    // The two values lie just above and just below the valid range. Even -1 has to fail the check,
    // although its text names only the upper limit.
    for (int32_t eType : {NUM_MONSTERCLASS, -1}) {
        EXPECT_QUORL_FATAL_ASSERT(MonsterKillsLogAdd(&tPlayer.tUnit, eType), "eType < NUM_MONSTERCLASS", kKillsSource);
        EXPECT_QUORL_FATAL_ASSERT(MonsterKillsLogSetFlag(&tPlayer.tUnit, eType), "eType < NUM_MONSTERCLASS",
                                  kKillsSource);
        EXPECT_QUORL_FATAL_ASSERT(MonsterKillsLogGetCount(&tPlayer.tUnit, eType), "eType < NUM_MONSTERCLASS",
                                  kKillsSource);
        EXPECT_QUORL_FATAL_ASSERT(MonsterKillsLogTestFlag(&tPlayer.tUnit, eType), "eType < NUM_MONSTERCLASS",
                                  kKillsSource);
    }
}

/* ---- Component data ---------------------------------------------------------------- */

TEST(MonsterComponents, TheCompiledInCountsAndTokens) {
    // Variation counts by component number. They add up to 58 for class 0 and 16 for class 170, so
    // both have more than enough for three different pairs. A zero means that the class has no
    // list for that component.
    const uint8_t abClass0[16] = {7, 3, 3, 3, 3, 10, 0, 5, 12, 12, 0, 0, 0, 0, 0, 0};
    const uint8_t abClass170[16] = {3, 3, 3, 3, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int32_t n = 0; n < NUM_COMPONENTS; ++n) {
        EXPECT_EQ(MonsterGetClassComponentVariations(0, n), abClass0[n]) << n;
        EXPECT_EQ(MonsterGetClassComponentVariations(170, n), abClass170[n]) << n;
    }
    // Asking for the count of a class past the table gives 0, whereas asking for a token with a
    // bad class ends the process, as the death test below shows.
    EXPECT_EQ(MonsterGetClassComponentVariations(NUM_MONSTERCLASS, 0), 0);
    UNIT_STRUCT tMonster{};
    tMonster.eType = UNIT_MONSTER;
    EXPECT_EQ(MonsterGetComponentVariations(&tMonster, 5), 10);

    // Several variations share one token, so the variation number says more than the token does.
    // The seven entries match the count of 7 above, and 7 and -1 are the first numbers outside on
    // either side.
    const char* aszHead[] = {"lit ", "lit ", "lit ", "med ", "hvy ", "hvy ", "hvy "};
    for (int32_t n = 0; n < 7; ++n) {
        EXPECT_EQ(MonsterGetClassComponentToken(0, 0, n), sCode(aszHead[n])) << n;
    }
    EXPECT_EQ(MonsterGetClassComponentToken(0, 0, 7), 0u) << "a variation past the count";
    EXPECT_EQ(MonsterGetClassComponentToken(0, 0, -1), 0u);
    EXPECT_EQ(MonsterGetClassComponentToken(0, 6, 0), 0u) << "a component without a list";
    EXPECT_EQ(MonsterGetClassComponentToken(1, 0, 0), 0u) << "a class without a table";
    /* a unit without a room takes the class's own lists */
    EXPECT_EQ(MonsterGetComponentToken(&tMonster, 0, 3), sCode("med "));
}

// Two sources describe the same components: the loaded monster table and the counts built into the
// code. If they drifted apart, a class could be given pieces for a component that has no list. The
// table's total is the sum of its component numbers, not the number of components in use.
TEST(MonsterComponents, TheMonsterTablesPiecesFollowTheCompiledInCounts) {
    DataSet tData;
    for (int32_t nClass = 0; nClass < NUM_MONSTERCLASS; ++nClass) {
        const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(nClass);
        int32_t nPieces = 0;
        for (int32_t n = 0; n < NUM_COMPONENTS; ++n) {
            ASSERT_EQ(ptStats->Components[n] != 0, MonsterGetClassComponentVariations(nClass, n) != 0) << nClass;
            nPieces += ptStats->Components[n];
        }
        ASSERT_EQ(ptStats->TotalPieces, nPieces) << nClass;
    }
}

TEST(MonsterComponentsDeathTest, BadArgumentsEndTheProcess) {
    UNIT_STRUCT tMonster{};
    tMonster.eType = UNIT_MONSTER;
    EXPECT_QUORL_FATAL_ASSERT(MonsterGetComponentToken(nullptr, 0, 0), "hUnit", kRandSource);
    // The unit is of class 0 at this point, which is valid, so only the component can be at fault.
    // The class is spoiled afterwards for the next check.
    EXPECT_QUORL_FATAL_ASSERT(MonsterGetComponentToken(&tMonster, NUM_COMPONENTS, 0), "nComponent < NUM_COMPONENTS",
                              kRandSource);
    tMonster.nClass = NUM_MONSTERCLASS;
    EXPECT_QUORL_FATAL_ASSERT(MonsterGetComponentToken(&tMonster, 0, 0), "nClass < NUM_MONSTERCLASS", kRandSource);
    EXPECT_QUORL_FATAL_ASSERT(MonsterGetClassComponentToken(-1, 0, 0), "nClass < NUM_MONSTERCLASS", kRandSource);
}

/* ---- Composite -------------------------------------------------------------------------- */

/* The roll as stated: a component until one has variations, then the
 * variation; a pair held already is drawn again. */
std::vector<MONSTER_COMPOSITE_PAIR_STRUCT> sExpectedPairs(SEED_STRUCT tSeed, int32_t nClass, int32_t nCount) {
    std::vector<MONSTER_COMPOSITE_PAIR_STRUCT> v;
    // No more pairs can be asked for than exist. Class 31 has two variations, so a request for
    // three gives two, and without this limit the loop would never end.
    const int32_t nPairs = std::min(nCount, sTotalVariations(nClass));
    while (static_cast<int32_t>(v.size()) < nPairs) {
        uint32_t c = 0;
        uint8_t b = 0;
        // A component without variations is thrown away, but its draw has still moved the seed. A
        // class with no variations at all does not get here, because its pair count is 0.
        do {
            c = RandomNumber(&tSeed, 16);
            b = MonsterGetClassComponentVariations(nClass, static_cast<int32_t>(c));
        } while (b == 0);
        const uint32_t r = RandomNumber(&tSeed, b);
        bool bHeld = false;
        for (const auto& t : v) {
            // A pair counts as held only if both numbers match, so one component may appear twice
            // with different variations. A repeat is dropped after both of its draws are spent.
            bHeld |= t.bComponent == c && t.bVariation == r;
        }
        if (!bHeld) {
            v.push_back({static_cast<uint8_t>(c), static_cast<uint8_t>(r)});
        }
    }
    return v;
}

TEST(MonsterComposite, PairsAreDistinctDrawnInOrderAndBoundedByTheVariations) {
    /* class 31 has a head of two variations and nothing else */
    ASSERT_EQ(sTotalVariations(31), 2);
    // The classes range from many variations to very few: class 0 has 58, class 170 has 16 and
    // class 31 just two.
    for (int32_t nClass : {0, 31, 170, 100, 410}) {
        for (uint32_t dwSeed : {1u, 77u, 123456u}) {
            SCOPED_TRACE(nClass);
            SEED_STRUCT tSeed;
            RandomInitSeed(&tSeed, dwSeed);
            // The expected pairs are worked out before the real roll, since that roll moves tSeed.
            const std::vector<MONSTER_COMPOSITE_PAIR_STRUCT> vExpected = sExpectedPairs(tSeed, nClass, 3);
            MONSTER_NODE_STRUCT tNode{};
            tNode.nClass = nClass;
            MonsterRollComposite(&tSeed, &tNode, 3);
            ASSERT_EQ(tNode.bTotalVariations, vExpected.size());
            for (size_t n = 0; n < vExpected.size(); ++n) {
                EXPECT_EQ(tNode.tPairs[n].bComponent, vExpected[n].bComponent);
                EXPECT_EQ(tNode.tPairs[n].bVariation, vExpected[n].bVariation);
                // A variation must be below the count of its component, otherwise looking up its
                // token would give 0.
                EXPECT_LT(tNode.tPairs[n].bVariation, MonsterGetClassComponentVariations(nClass, tNode.tPairs[n].bComponent));
            }
        }
    }
    MONSTER_NODE_STRUCT tNode{};
    tNode.nClass = 31;
    SEED_STRUCT tSeed;
    RandomInitSeed(&tSeed, 5);
    MonsterRollComposite(&tSeed, &tNode, 3);
    EXPECT_EQ(tNode.bTotalVariations, 2) << "a class whose variations sum to 2 adds two pairs";
}

TEST(MonsterCompositeDeathTest, AFourthPairAndABadNodeEndTheProcess) {
    SEED_STRUCT tSeed;
    RandomInitSeed(&tSeed, 9);
    // The zeroed node is of class 0, whose 58 variations would allow a fourth pair, so it is the
    // limit of the node that stops the request.
    MONSTER_NODE_STRUCT tNode{};
    EXPECT_QUORL_FATAL_ASSERT(MonsterRollComposite(&tSeed, &tNode, 4),
                              "ptMonsterNode->bTotalVariations <= MONSTERS_MAX_COMPOSITE", kRandSource);
    tNode.nClass = NUM_MONSTERCLASS;
    EXPECT_QUORL_FATAL_ASSERT(MonsterRollComposite(&tSeed, &tNode, 1), "ptMonsterNode->nClass < NUM_MONSTERCLASS",
                              kRandSource);
    // The node still has its bad class here, yet the missing seed is what gets reported. The seed
    // is therefore checked before the class.
    EXPECT_QUORL_FATAL_ASSERT(MonsterRollComposite(nullptr, &tNode, 1), "hRand", kRandSource);
    EXPECT_QUORL_FATAL_ASSERT(MonsterRollComposite(&tSeed, nullptr, 1), "ptMonsterNode", kRandSource);
}

/* ---- Regions ------------------------------------------------------------------------------- */

class MonsterRegions : public ::testing::Test {
protected:
    // Declared first, so the tables are loaded before a test builds regions and are freed after
    // the pool and the region array are gone. The array holds plain pointers, which a test hands
    // back with MonsterRegionsFree.
    DataSet m_tData;
    quorltest::ScopedPool m_tPool{"regions"};
    MONSTER_REGION_STRUCT* m_aptRegions[MONSTER_REGION_SLOTS] = {};
};
using MonsterRegionsDeathTest = MonsterRegions;

TEST_F(MonsterRegions, EachLevelDrawsUpToThreeSpawnableClassesOfItsColumns) {
    SEED_STRUCT tSeed;
    MonsterRegionsInit(m_tPool.Get(), m_aptRegions, &tSeed, 4242);
    EXPECT_EQ(m_aptRegions[0], nullptr);
    // Records which column counts were met, with everything from 3 upwards taken together. The
    // check after the loop makes sure that the data really covers every case.
    bool abSeen[4] = {};
    for (int32_t nLevelId = 1; nLevelId <= MONSTER_REGION_LAST_LEVEL; ++nLevelId) {
        SCOPED_TRACE(nLevelId);
        const MONSTER_REGION_STRUCT* ptRegion = MonsterRegionGet(m_aptRegions, nLevelId);
        const LEVEL_STATS_STRUCT* ptLevel = DataTablesGetLevelStats(nLevelId);
        ASSERT_NE(ptRegion, nullptr);
        EXPECT_EQ(ptRegion->nLevelId, nLevelId);
        EXPECT_EQ(ptRegion->bAct, ptLevel->bAct);
        EXPECT_EQ(ptRegion->nUnused1, -1);
        EXPECT_EQ(ptRegion->nUnused2, -1);
        EXPECT_EQ(ptRegion->nMonDen, ptLevel->nMonDen);
        EXPECT_EQ(ptRegion->bMonUMax, ptLevel->bMonUMax);
        EXPECT_EQ(ptRegion->bQuest, ptLevel->bQuest);
        // This is an upper limit only, because a class that never spawns can use up a pick and
        // leave the region with fewer entries.
        EXPECT_LE(ptRegion->bInUse, std::min<int>(ptLevel->bMtot, 3));
        // The two counts agree straight after the setup. They move apart once
        // MonsterRegionAddClass appends a class, which raises only bInUse.
        EXPECT_EQ(ptRegion->bRolled, ptRegion->bInUse);
        abSeen[std::min<int>(ptLevel->bMtot, 3)] = true;
        uint8_t bSum = 0;
        // Holds the columns already matched to an entry. Two columns may name the same class, so
        // each entry needs a column of its own, and a column drawn twice would find none left.
        std::set<int32_t> sColumns;
        for (uint8_t b = 0; b < ptRegion->bInUse; ++b) {
            const MONSTER_NODE_STRUCT& tEntry = ptRegion->tEntries[b];
            int32_t nColumn = -1;
            for (int32_t i = 0; i < ptLevel->bMtot; ++i) {
                // The class and its nS value must come from the same column. A class paired with
                // the value of another column finds no match and fails below.
                if (ptLevel->nM[i] == tEntry.nClass && ptLevel->nS[i] == tEntry.nS && !sColumns.count(i)) {
                    nColumn = i;
                    break;
                }
            }
            ASSERT_GE(nColumn, 0) << "the class and S of one column";
            sColumns.insert(nColumn);
            const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(tEntry.nClass);
            EXPECT_NE(ptStats->Spawned, 0);
            EXPECT_EQ(tEntry.bRarity, ptStats->Rarity);
            // An entry gets at most three pairs, or fewer when the class has fewer variations in
            // all.
            EXPECT_EQ(tEntry.bTotalVariations, std::min(3, sTotalVariations(tEntry.nClass)));
            // The sum is cut to a byte at every step, so it wraps in the same way as a byte
            // counter: 200 and 100 would give 44.
            bSum = static_cast<uint8_t>(bSum + tEntry.bRarity);
        }
        EXPECT_EQ(ptRegion->bRaritySum, bSum);
        if (ptLevel->bMtot == 0) {
            EXPECT_EQ(ptRegion->bInUse, 0) << "a level without classes has no entries";
        }
    }
    EXPECT_TRUE(abSeen[0] && abSeen[1] && abSeen[2] && abSeen[3]) << "levels of Mtot 0, 1, 2 and more";
    EXPECT_EQ(MonsterRegionGet(m_aptRegions, 0), nullptr);
    EXPECT_EQ(MonsterRegionGet(m_aptRegions, 109), nullptr);
    // Freeing has to give every block back to the pool and also clear the slots, so that no
    // pointer to freed memory stays in the array.
    MonsterRegionsFree(m_tPool.Get(), m_aptRegions);
    EXPECT_EQ(m_tPool.LiveBlocks(), 0u);
    for (const MONSTER_REGION_STRUCT* ptRegion : m_aptRegions) {
        EXPECT_EQ(ptRegion, nullptr);
    }
}

TEST_F(MonsterRegions, OneSeedMakesTheSameRegionsTwice) {
    MONSTER_REGION_STRUCT* aptOther[MONSTER_REGION_SLOTS] = {};
    SEED_STRUCT tSeedA;
    SEED_STRUCT tSeedB;
    // The two seeds are given no value here. The regions have to follow from the number passed
    // last, which is 99 both times.
    MonsterRegionsInit(m_tPool.Get(), m_aptRegions, &tSeedA, 99);
    MonsterRegionsInit(m_tPool.Get(), aptOther, &tSeedB, 99);
    for (int32_t nLevelId = 1; nLevelId <= MONSTER_REGION_LAST_LEVEL; ++nLevelId) {
        // The comparison covers whole records, with their unused entries as well, so nothing in
        // them may depend on what the memory held before.
        ASSERT_EQ(std::memcmp(m_aptRegions[nLevelId], aptOther[nLevelId], sizeof(MONSTER_REGION_STRUCT)), 0)
            << nLevelId;
    }
    // Equal seeds at the end show that both runs left the generator in the same state.
    EXPECT_EQ(tSeedA.dwLow, tSeedB.dwLow);
    /* another seed changes something */
    MONSTER_REGION_STRUCT* aptThird[MONSTER_REGION_SLOTS] = {};
    MonsterRegionsInit(m_tPool.Get(), aptThird, &tSeedB, 100);
    // One differing level is enough. Levels with few columns or none may well come out the same
    // under both seeds.
    bool bDiffers = false;
    for (int32_t nLevelId = 1; nLevelId <= MONSTER_REGION_LAST_LEVEL; ++nLevelId) {
        bDiffers |= std::memcmp(m_aptRegions[nLevelId], aptThird[nLevelId], sizeof(MONSTER_REGION_STRUCT)) != 0;
    }
    EXPECT_TRUE(bDiffers);
    MonsterRegionsFree(m_tPool.Get(), m_aptRegions);
    MonsterRegionsFree(m_tPool.Get(), aptOther);
    MonsterRegionsFree(m_tPool.Get(), aptThird);
}

TEST_F(MonsterRegions, ANeverSpawnedClassUsesUpItsPickEachTimeItIsDrawn) {
    /* a level of two columns, the first never spawned: n starts at 2, so
     * the region holds the second class once at most */
    LEVEL_STATS_STRUCT* ptLevel = DataTablesGetLevelStats(2);
    const LEVEL_STATS_STRUCT tSaved = *ptLevel;
    ptLevel->bMtot = 2;
    ptLevel->nM[0] = datagen::kNeverSpawnedRemainder;
    ptLevel->nM[1] = 30;
    ASSERT_EQ(DataTablesGetMonsterInitStats(datagen::kNeverSpawnedRemainder)->Spawned, 0);
    bool abSeen[2] = {};
    // Each seed gives two picks between two columns. Drawing the first column twice leaves the
    // region empty, while drawing the second column once gives it a single entry. Trying many
    // seeds makes both outcomes turn up.
    for (uint32_t dwSeed = 1; dwSeed < 40; ++dwSeed) {
        SEED_STRUCT tSeed;
        MonsterRegionsInit(m_tPool.Get(), m_aptRegions, &tSeed, dwSeed);
        const MONSTER_REGION_STRUCT* ptRegion = m_aptRegions[2];
        // This also protects the next line, as abSeen has room only for 0 and 1.
        ASSERT_LE(ptRegion->bInUse, 1);
        abSeen[ptRegion->bInUse] = true;
        if (ptRegion->bInUse) {
            EXPECT_EQ(ptRegion->tEntries[0].nClass, 30);
        }
        // The same array is filled again in the next pass, so its regions have to be released
        // first.
        MonsterRegionsFree(m_tPool.Get(), m_aptRegions);
    }
    EXPECT_TRUE(abSeen[0]) << "drawing the never-spawned column twice uses up both picks";
    EXPECT_TRUE(abSeen[1]);
    *ptLevel = tSaved;
}

TEST_F(MonsterRegions, AddClassFindsAppendsOrHandsOutTheNextFreeEntry) {
    SEED_STRUCT tSeed;
    MonsterRegionsInit(m_tPool.Get(), m_aptRegions, &tSeed, 7);
    int32_t nLevelId = 0;
    // Looks for the first level with at least two entries, because the test goes on to use entry
    // 1. The loop ends as soon as nLevelId is no longer 0.
    for (int32_t n = 1; n <= MONSTER_REGION_LAST_LEVEL && !nLevelId; ++n) {
        nLevelId = m_aptRegions[n]->bInUse >= 2 ? n : 0;
    }
    ASSERT_NE(nLevelId, 0);
    // The region is chosen by the level id reached from the room, so the room, the DRLG room and
    // the level have to be linked by hand.
    DRLG_LEVEL_STRUCT tLevel{};
    tLevel.eLevelId = nLevelId;
    DRLG_ROOM_STRUCT tDrlgRoom{};
    tDrlgRoom.ptDrlgLevel = &tLevel;
    ROOM_STRUCT tRoom{};
    tRoom.ptDrlgRoom = &tDrlgRoom;
    MONSTER_REGION_STRUCT* ptRegion = m_aptRegions[nLevelId];
    UNIT_STRUCT tMonster{};
    tMonster.eType = UNIT_MONSTER;

    tMonster.nClass = ptRegion->tEntries[1].nClass;
    EXPECT_EQ(MonsterRegionAddClass(m_aptRegions, &tRoom, &tMonster), &ptRegion->tEntries[1]) << "held already";
    // These classes are turned away with a null pointer, even though the region still has free
    // entries.
    for (int32_t nClass : {195, 196, 294, 296}) {
        tMonster.nClass = nClass;
        EXPECT_EQ(MonsterRegionAddClass(m_aptRegions, &tRoom, &tMonster), nullptr) << nClass;
    }
    /* a class of more than two pieces is appended and rolled from the unit's seed */
    int32_t nMany = -1;
    // Two classes are needed, one with more than two pieces and one with two or fewer, because
    // only the first kind is appended. Both must be able to spawn and must not be held by the
    // region yet.
    int32_t nFew = -1;
    for (int32_t nClass = 1; nClass < 390; ++nClass) {
        bool bHeld = false;
        for (uint8_t b = 0; b < ptRegion->bInUse; ++b) {
            bHeld |= ptRegion->tEntries[b].nClass == nClass;
        }
        if (bHeld || DataTablesGetMonsterInitStats(nClass)->Spawned == 0) {
            continue;
        }
        // The piece count chooses which of the two variables is meant, and a value already found
        // is kept. The first class with 3 pieces goes to nMany, the first with 2 goes to nFew, and
        // later ones change nothing.
        const uint8_t bPieces = DataTablesGetMonsterInitStats(nClass)->TotalPieces;
        (bPieces > 2 ? nMany : nFew) = (bPieces > 2 ? nMany : nFew) < 0 ? nClass : (bPieces > 2 ? nMany : nFew);
    }
    ASSERT_GE(nMany, 0);
    ASSERT_GE(nFew, 0) << "the data set has classes of two pieces or fewer";
    // The counts are kept from before the calls, to show afterwards which of them moved.
    const uint8_t bInUse = ptRegion->bInUse;
    const uint8_t bRolled = ptRegion->bRolled;
    const uint8_t bSum = ptRegion->bRaritySum;
    tMonster.nClass = nFew;
    MONSTER_NODE_STRUCT* ptFree = MonsterRegionAddClass(m_aptRegions, &tRoom, &tMonster);
    // The class with few pieces is handed the next free entry without claiming it: the entry stays
    // zero and the count does not rise. The same entry is therefore given out again in the next
    // call.
    EXPECT_EQ(ptFree, &ptRegion->tEntries[bInUse]);
    EXPECT_EQ(ptFree->nClass, 0) << "left all zero";
    EXPECT_EQ(ptRegion->bInUse, bInUse);
    tMonster.nClass = nMany;
    RandomInitSeed(&tMonster.tSeed, 31);
    // The copy is taken before the call, because appending the class draws its pairs from the
    // unit's own seed.
    SEED_STRUCT tCopy = tMonster.tSeed;
    const std::vector<MONSTER_COMPOSITE_PAIR_STRUCT> vExpected = sExpectedPairs(tCopy, nMany, 3);
    MONSTER_NODE_STRUCT* ptNew = MonsterRegionAddClass(m_aptRegions, &tRoom, &tMonster);
    ASSERT_EQ(ptNew, &ptRegion->tEntries[bInUse]);
    EXPECT_EQ(ptNew->nClass, nMany);
    EXPECT_EQ(ptNew->bTotalVariations, vExpected.size());
    EXPECT_EQ(ptNew->tPairs[0].bComponent, vExpected[0].bComponent);
    // An appended class is held by the region but adds nothing to the rarity sum or to the number
    // of rolled entries. Those two still describe only what the setup drew.
    EXPECT_EQ(ptRegion->bInUse, bInUse + 1) << "only the in-use count rises";
    EXPECT_EQ(ptRegion->bRolled, bRolled);
    EXPECT_EQ(ptRegion->bRaritySum, bSum);
    // The class is found by its number this time, so the same entry comes back and no second one
    // is used.
    EXPECT_EQ(MonsterRegionAddClass(m_aptRegions, &tRoom, &tMonster), ptNew) << "found the second time";

    // Only the count is set to the limit. The class asked for is not held, so the call can neither
    // find it nor append it.
    ptRegion->bInUse = MONSTER_REGION_ENTRIES;
    tMonster.nClass = nFew;
    EXPECT_EQ(MonsterRegionAddClass(m_aptRegions, &tRoom, &tMonster), nullptr) << "all thirteen in use";
    tLevel.eLevelId = 109;
    EXPECT_EQ(MonsterRegionAddClass(m_aptRegions, &tRoom, &tMonster), nullptr) << "level 109 has no region";
    MonsterRegionsFree(m_tPool.Get(), m_aptRegions);
}

TEST_F(MonsterRegionsDeathTest, MoreColumnsThanTheLevelTableHasEndTheProcess) {
    // The value 26 is one above the limit of 25. The check has to come before the columns are
    // read, since the level row has no more than that.
    EXPECT_QUORL_FATAL_ASSERT(
        {
            DataTablesGetLevelStats(5)->bMtot = 26;
            SEED_STRUCT tSeed;
            MonsterRegionsInit(m_tPool.Get(), m_aptRegions, &tSeed, 1);
        },
        "ptLevel->bMtot <= 25", kRegionSource);
}

/* ---- Attributes ----------------------------------------------------------------------------- */

TEST(MonsterAttributes, KindThreeAtLevelZeroUsesRowZeroOfEveryGroup) {
    MONSTER_ATTRIBUTES_STRUCT tRecord{};
    tRecord.nKind = 3;
    // All flag bits are set beforehand, so the 0 at the end shows that the roll clears them.
    tRecord.wFlags = 0xFFFF;
    ASSERT_EQ(MonsterRollAttributes(12345, &tRecord, 0), 1);
    const int32_t anExpected[MONSTER_ATTRIBUTE_VALUES] = {0, 0, 0, 0, 0, 30, 15, 0, 1, 3, 0, 0, 0};
    for (int n = 0; n < MONSTER_ATTRIBUTE_VALUES; ++n) {
        EXPECT_EQ(tRecord.nValue[n], anExpected[n]) << "field " << n + 2;
    }
    EXPECT_EQ(tRecord.wFlags, 0);
}

TEST(MonsterAttributes, BadInputLeavesTheRecordUntouched) {
    const struct {
        uint32_t dwSeed;
        int32_t nKind;
        int32_t nLevel;
    } atCases[] = {{0, 1, 1}, {5, 1, 3}, {5, 4, 0}, {5, -1, 0}, {5, 1, -1}};
    for (const auto& t : atCases) {
        MONSTER_ATTRIBUTES_STRUCT tRecord{};
        tRecord.nKind = t.nKind;
        // The values 77 and 9 are marks. If they are still there afterwards, the input was checked
        // before anything was written.
        tRecord.nValue[0] = 77;
        tRecord.wFlags = 9;
        EXPECT_EQ(MonsterRollAttributes(t.dwSeed, &tRecord, t.nLevel), 0);
        EXPECT_EQ(tRecord.nValue[0], 77);
        EXPECT_EQ(tRecord.wFlags, 9);
    }
    EXPECT_EQ(MonsterRollAttributes(5, nullptr, 0), 0);
}

TEST(MonsterAttributes, TheRowsComeFromFourDrawsAndTheLevelAddsAndMultiplies) {
    for (uint32_t dwSeed : {1u, 2u, 99u, 31337u}) {
        // Kind 3 is left out here because it has its own test above.
        for (int32_t nKind = 0; nKind <= 2; ++nKind) {
            SCOPED_TRACE(dwSeed * 10 + nKind);
            MONSTER_ATTRIBUTES_STRUCT atRecord[3] = {};
            // All three levels use the same seed and so the same rows. Any difference between the
            // records then comes from the level alone.
            for (int32_t nLevel = 0; nLevel <= 2; ++nLevel) {
                atRecord[nLevel].nKind = nKind;
                ASSERT_EQ(MonsterRollAttributes(dwSeed, &atRecord[nLevel], nLevel), 1);
            }
            MONSTER_ATTRIBUTES_STRUCT tAgain{};
            tAgain.nKind = nKind;
            MonsterRollAttributes(dwSeed, &tAgain, 1);
            EXPECT_EQ(std::memcmp(&tAgain, &atRecord[1], sizeof(tAgain)), 0) << "one seed, one record";
            /* the A row: the kind's first row plus the first draw */
            SEED_STRUCT tSeed;
            RandomInitSeed(&tSeed, dwSeed);
            // Each kind owns two neighbouring rows, and the first draw picks one of them. For kind
            // 1 with a draw of 1 the row is 1 * 2 + 1 = 3, so value 5 must be 180 and value 0 must
            // be 1.
            const uint32_t dwA = RandomNumber(&tSeed, 2);
            const int32_t anA30[6] = {30, 60, 120, 180, 240, 400};
            const int32_t anAs0[6] = {0, 0, 0, 1, 0, 1};
            EXPECT_EQ(atRecord[0].nValue[5], anA30[nKind * 2 + dwA]);
            EXPECT_EQ(atRecord[0].nValue[0], anAs0[nKind * 2 + dwA]);
            // One row for level 1 and one for level 2. Some numbers are added and others
            // multiplied: a base of 30 in value 5 becomes 110 at level 1 and 150 at level 2, while
            // value 8 is doubled or tripled and stays 0 if it was 0.
            const int32_t anL[2][7] = {{80, 40, 25, 2, 2, 3, 2}, {120, 60, 40, 3, 3, 5, 3}};
            for (int32_t nLevel = 1; nLevel <= 2; ++nLevel) {
                const int32_t* L = anL[nLevel - 1];
                const int32_t* v0 = atRecord[0].nValue;
                const int32_t* v = atRecord[nLevel].nValue;
                EXPECT_EQ(v[5], v0[5] + L[0]);
                EXPECT_EQ(v[6], v0[6] + L[1]);
                EXPECT_EQ(v[7], v0[7] + L[2]);
                EXPECT_EQ(v[8], v0[8] * L[3]);
                EXPECT_EQ(v[9], v0[9] * L[4]);
                EXPECT_EQ(v[11], v0[11] + L[5]);
                EXPECT_EQ(v[12], v0[12] * L[6]);
                // Values 0 and 10 do not depend on the level.
                EXPECT_EQ(v[0], v0[0]);
                EXPECT_EQ(v[10], v0[10]);
            }
        }
    }
}

TEST(MonsterAttributes, KindsAndStrings) {
    // The three listed classes decide on their own: class 338 gives kind 1 although its string,
    // 3411, gives kind 0 for class 0. For other classes the string id decides. Ids 3411 and 3451
    // give kind 0, 1019 to 1039 kind 1 and 1040 to 1059 kind 2. The ids just past these ranges
    // give -1.
    const struct {
        int32_t nClass;
        int32_t nStringId;
        int32_t nKind;
    } atCases[] = {{271, 0, 0},    {338, 3411, 1}, {359, 0, 2},   {0, 3411, 0}, {0, 3451, 0}, {0, 3452, -1},
                   {0, 1019, 1},   {0, 1030, 1},   {0, 1039, 1},  {0, 1040, 2}, {0, 1059, 2}, {0, 1060, -1},
                   {0, 2000, -1},  {0, 1018, -1}};
    for (const auto& t : atCases) {
        EXPECT_EQ(MonsterGetAttributeKind(t.nClass, t.nStringId), t.nKind) << t.nClass << " " << t.nStringId;
    }
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    EXPECT_EQ(std::u16string(MonsterGetAttributeString(1)), u"Attribute 1") << "string id 3371";
    // Row 11 is ten rows after row 1, but its string id is only nine higher, because row 3 has no
    // string and takes up no id.
    EXPECT_EQ(std::u16string(MonsterGetAttributeString(11)), u"Attribute 10") << "string id 3380";
    // Row 3 is the gap inside the table, and the other three lie outside it.
    for (int32_t nRow : {0, 3, 12, -1}) {
        EXPECT_EQ(MonsterGetAttributeString(nRow), nullptr) << nRow;
    }
}

/* ---- Unit rules and parts ------------------------------------------------------------------- */

TEST(MonsterUnits, TheBaseClassIsTheClassMinusItsRunPosition) {
    // The base class is read from the loaded monster table, so the data set has to live for the
    // whole loop. Every class is checked against the first member of its family as the data
    // generator defines it.
    DataSet tData;
    for (int32_t nClass = 0; nClass < NUM_MONSTERCLASS; ++nClass) {
        UNIT_STRUCT tMonster{};
        tMonster.eType = UNIT_MONSTER;
        tMonster.nClass = nClass;
        ASSERT_EQ(MonsterGetBaseId(&tMonster), datagen::MonsterFamilyFirst(nClass)) << nClass;
    }
    // The unit code and the path code each call this function through their own table of pointers,
    // so both entries have to be checked.
    EXPECT_EQ(UnitsPartsGet()->pfnMonsterGetBaseId, &MonsterGetBaseId);
    EXPECT_EQ(PathPartsGet()->pfnMonsterGetBaseId, &MonsterGetBaseId);
}

// Together with the ordinals checked in MonsterUnitsTest.cpp this covers 10933 to 10964 without a
// gap, and 11108. A function added or moved in that range has to keep the numbers of the others.
TEST(MonsterExports, ByTheirOrdinals) {
    const struct {
        uint32_t dwOrdinal;
        void* pfnAddress;
    } atCases[] = {
        {10939, reinterpret_cast<void*>(&MonsterGetBaseId)},
        {10949, reinterpret_cast<void*>(&MonsterGetComponentVariations)},
        {10950, reinterpret_cast<void*>(&MonsterGetComponentToken)},
        {10951, reinterpret_cast<void*>(&MonsterGetClassComponentToken)},
        {10952, reinterpret_cast<void*>(&MonsterRollComposite)},
        {10953, reinterpret_cast<void*>(&MonsterRegionsInit)},
        {10954, reinterpret_cast<void*>(&MonsterRegionsFree)},
        {10955, reinterpret_cast<void*>(&MonsterRegionGet)},
        {10956, reinterpret_cast<void*>(&MonsterRegionAddClass)},
        {10957, reinterpret_cast<void*>(&MonsterKillsLogSetFlag)},
        {10958, reinterpret_cast<void*>(&MonsterKillsLogAdd)},
        {10959, reinterpret_cast<void*>(&MonsterKillsLogGetCount)},
        {10960, reinterpret_cast<void*>(&MonsterKillsLogTestFlag)},
        {10961, reinterpret_cast<void*>(&MonsterKillsLogClear)},
        {10962, reinterpret_cast<void*>(&MonsterRollAttributes)},
        {10963, reinterpret_cast<void*>(&MonsterGetAttributeString)},
        {10964, reinterpret_cast<void*>(&MonsterGetAttributeKind)},
    };
    for (const auto& t : atCases) {
        EXPECT_EQ(QuorlGetProcByOrdinal(t.dwOrdinal), t.pfnAddress) << t.dwOrdinal;
    }
}

}  // namespace
