/* The compiled-in sequences: every list against its frame count and events,
 * the runs that count down or repeat, the frame access and the lookups of a
 * unit's current sequence through the skill and composite parts. */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/DataTblsParts.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/MonsterTbls.h"
#include "DATATBLS/Sequence.h"
#include "Exports/Exports.h"
#include "INVENTORY/Inventory.h"
#include "ITEMS/Items.h"
#include "SKILLS/Skills.h"
#include "Stats/Stats.h"
#include "support/TestHost.h"

namespace {

// The source name the fatal-assert checks below expect for a guard in the sequence code; a guard
// that fires in another module is expected with that module's own name, as the "UNITS\\Units"
// check near the end shows.
constexpr const char* kSequenceSource = "DATATBLS\\Sequence";

/* The entries of a player sequence: hth, 1ht, 2ht, 1hs, 2hs, bow, xbw, stf. */
enum { HTH = 1, ONE_HT = 2, TWO_HT = 4, ONE_HS = 8, TWO_HS = 16, BOW = 32, XBW = 64, STF = 128 };
// The six entries without the two missile ones: 1 + 2 + 4 + 8 + 16 + 128 = 159. Adding BOW (32)
// and XBW (64) gives 255 for kAll, one bit for each of the eight entries.
constexpr int kMelee = HTH | ONE_HT | TWO_HT | ONE_HS | TWO_HS | STF;
constexpr int kAll = kMelee | BOW | XBW;

// One row stands for one frame list. A player row may set several bits in nEntries, which claims
// that all those entries point at the same list. Bit n stands for entry n, so TWO_HT | STF (4 |
// 128) covers entries 2 and 7. vEvents holds only the frames with a nonzero code, in ascending
// position, because it is compared as a whole with a vector collected in that order.
struct Expected {
    int nSequence;
    int nEntries; /* players: the entries; monsters: 0 */
    int nFrames;
    std::vector<std::pair<int, int>> vEvents; /* position, code */
};

// Positions count from 0 within the list and are not animation frame numbers. In sequence 8, 1ht,
// the event sits at position 10, but repeated frames come before it, so the frame shown there is
// 7. An entry that no row names is expected to be empty, so adding a list means adding its row
// here and correcting the totals in the tests.
const std::vector<Expected> kPlayer = {
    {1, HTH, 13, {{8, 1}}},
    {1, ONE_HT, 12, {{1, 3}, {3, 1}, {7, 3}, {9, 1}}},
    {1, TWO_HT, 14, {{1, 3}, {3, 1}, {8, 3}, {10, 1}}},
    {2, HTH, 14, {{7, 1}}},
    {2, ONE_HS, 7, {{3, 1}}},
    {2, TWO_HS, 8, {{4, 1}}},
    {3, HTH, 14, {{7, 1}}},
    {3, ONE_HS, 16, {{11, 1}}},
    {4, kMelee, 15, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {10, 3}, {11, 1}}},
    {5, HTH, 14, {{7, 1}}},
    {5, ONE_HS, 6, {{2, 1}}},
    {6, kAll, 15, {{10, 1}}},
    {7, HTH, 13, {{8, 1}}},
    {7, BOW, 13, {{5, 1}}},
    {7, XBW, 20, {{11, 1}}},
    {8, HTH, 13, {{8, 1}}},
    {8, ONE_HT, 22, {{10, 1}}},
    {8, TWO_HT, 25, {{12, 1}}},
    {9, HTH, 13, {{8, 1}}},
    {9, ONE_HT, 16, {{13, 1}}},
    {9, TWO_HT, 16, {}},
    {10, kMelee, 8, {{3, 1}, {7, 1}}},
    {11, kAll, 17, {{5, 1}, {13, 1}}},
    {12, kAll, 23, {{9, 1}}},
    {13, kAll, 15, {{5, 1}, {11, 1}, {14, 1}}},
    {14, HTH, 22, {{5, 1}, {11, 1}, {16, 1}}},
    {14, ONE_HT | ONE_HS, 25, {{5, 1}, {11, 1}, {16, 1}}},
    {14, TWO_HT | STF, 28, {{5, 1}, {11, 1}, {18, 1}}},
    {14, TWO_HS, 27, {{5, 1}, {11, 1}, {17, 1}}},
    {15, kAll, 12, {{5, 1}, {9, 1}}},
};

// Monster sequences are looked up by number alone, so the entry mask stays 0 and is never read.
// The rows run from 1 to 27 without a gap; 0 is the empty sequence and 28 is past the end.
const std::vector<Expected> kMonster = {
    {1, 0, 14, {{7, 1}}},
    {2, 0, 14, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {9, 1}}},
    {3, 0, 10, {{5, 1}}},
    {4, 0, 13, {{3, 1}, {9, 1}}},
    {5, 0, 16, {{13, 2}}},
    {6, 0, 11, {}},
    {7, 0, 14, {{9, 4}}},
    {8, 0, 17, {{12, 2}}},
    {9, 0, 12, {{11, 4}}},
    {10, 0, 12, {{11, 1}}},
    {11, 0, 14, {{6, 1}}},
    {12, 0, 18, {{4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}, {11, 2}, {12, 2}}},
    {13, 0, 20, {{1, 1}, {7, 2}, {9, 1}, {11, 1}}},
    {14, 0, 8, {{7, 4}}},
    {15, 0, 31, {{25, 4}}},
    {16, 0, 20, {{15, 4}}},
    {17, 0, 7, {{6, 2}}},
    {18, 0, 5, {{0, 4}}},
    {19, 0, 13, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}}},
    {20, 0, 21, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {18, 1}, {19, 1}, {20, 1}}},
    {21, 0, 3, {}},
    {22, 0, 22, {{5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}, {11, 2}, {12, 2}, {13, 2}, {18, 1}}},
    {23, 0, 18, {{9, 1}}},
    {24, 0, 1, {{0, 4}}},
    {25, 0, 8, {{7, 4}}},
    {26, 0, 9, {{1, 4}}},
    {27, 0, 17, {{9, 4}}},
};

// Checks one list against its row. The null checks are ASSERTs so that the helper returns before
// the loop would read through the pointers; the rest are EXPECTs, so one run reports every
// difference. Collecting all nonzero codes and comparing them at once catches an extra event as
// well as a missing or moved one.
void sExpectSequence(const SEQUENCE_STRUCT* ptSequence, const Expected& t) {
    ASSERT_NE(ptSequence, nullptr);
    ASSERT_NE(ptSequence->ptFrames, nullptr);
    EXPECT_EQ(ptSequence->nFrames, t.nFrames);
    // In the compiled-in tables the sequence's nValue repeats the frame count; the unit getters
    // rely on this below, where the value is expected to be 13 for a 13-frame list.
    EXPECT_EQ(ptSequence->nValue, t.nFrames);
    std::vector<std::pair<int, int>> vEvents;
    for (int n = 0; n < ptSequence->nFrames; ++n) {
        const SEQUENCE_FRAME_STRUCT& tFrame = ptSequence->ptFrames[n];
        EXPECT_EQ(tFrame.nValue, 0);
        if (tFrame.nEvent) {
            vEvents.emplace_back(n, tFrame.nEvent);
        }
    }
    EXPECT_EQ(vEvents, t.vEvents);
}

/* The (mode, frame) pairs of a list. */
std::vector<std::pair<int, int>> sFrames(const SEQUENCE_STRUCT* ptSequence) {
    std::vector<std::pair<int, int>> v;
    for (int n = 0; n < ptSequence->nFrames; ++n) {
        v.emplace_back(ptSequence->ptFrames[n].nMode, ptSequence->ptFrames[n].nFrame);
    }
    return v;
}

// Builds the expected pairs for a stretch of frames that share one mode, in the order given, so
// repeats and descending runs are written out as they play.
std::vector<std::pair<int, int>> sRun(int nMode, std::initializer_list<int> anFrames) {
    std::vector<std::pair<int, int>> v;
    for (int n : anFrames) {
        v.emplace_back(nMode, n);
    }
    return v;
}

// Compares each list with its row, then checks the totals, which catch lists that are wrongly
// shared or wrongly duplicated even when their contents match. The 30 player rows and 27 monster
// rows must give 57 distinct frame pointers, and their frames add up to 476 + 368 = 844.
TEST(Sequences, EveryListHasItsFrameCountAndEvents) {
    std::set<const SEQUENCE_FRAME_STRUCT*> tLists;
    int nFrames = 0;
    for (const Expected& t : kPlayer) {
        for (int nEntry = 0; nEntry < NUM_SEQUENCE_WEAPON_CLASSES; ++nEntry) {
            if (t.nEntries & (1 << nEntry)) {
                SCOPED_TRACE(testing::Message() << "player " << t.nSequence << " entry " << nEntry);
                const SEQUENCE_STRUCT* ptSequence = DataTablesGetPlayerSequence(t.nSequence, nEntry);
                sExpectSequence(ptSequence, t);
                // Entries sharing a list are counted once: sequence 4 is reached through six
                // entries but adds 15 frames, not 90. If one of the six had its own copy, the set
                // would grow past 57 and the sum past 844.
                if (tLists.insert(ptSequence->ptFrames).second) {
                    nFrames += ptSequence->nFrames;
                }
            }
        }
    }
    for (const Expected& t : kMonster) {
        SCOPED_TRACE(testing::Message() << "monster " << t.nSequence);
        const SEQUENCE_STRUCT* ptSequence = DataTablesGetMonsterSequence(t.nSequence);
        sExpectSequence(ptSequence, t);
        tLists.insert(ptSequence->ptFrames);
        nFrames += ptSequence->nFrames;
    }
    EXPECT_EQ(tLists.size(), 57u);
    EXPECT_EQ(nFrames, 844);
}

// Separates two kinds of "nothing". A number and entry within the table give a valid structure
// with a null ptFrames and no frames, while a sequence number past the end gives a null structure.
// Callers must therefore test both the structure and its frame pointer.
TEST(Sequences, EntriesNoWeaponClassUsesHaveNoFrameList) {
    int nEmpty = 0;
    for (int nSequence = 1; nSequence < NUM_PLAYER_SEQUENCES; ++nSequence) {
        for (int nEntry = 0; nEntry < NUM_SEQUENCE_WEAPON_CLASSES; ++nEntry) {
            bool bUsed = false;
            for (const Expected& t : kPlayer) {
                // Several rows can belong to one sequence, so the result is gathered over the
                // whole table. For sequence 7 the rows HTH, BOW and XBW mark entries 0, 5 and 6 as
                // used and leave the other five empty.
                bUsed |= t.nSequence == nSequence && (t.nEntries & (1 << nEntry));
            }
            const SEQUENCE_STRUCT* ptSequence = DataTablesGetPlayerSequence(nSequence, nEntry);
            EXPECT_EQ(ptSequence->ptFrames != nullptr, bUsed) << nSequence << ", " << nEntry;
            if (!bUsed) {
                EXPECT_EQ(ptSequence->nFrames, 0);
                ++nEmpty;
            }
        }
    }
    EXPECT_EQ(nEmpty, 15 * 8 - 77) << "77 used entries";
    EXPECT_EQ(DataTablesGetPlayerSequence(0, 0)->ptFrames, nullptr) << "sequence 0 is none";
    EXPECT_EQ(DataTablesGetMonsterSequence(0)->ptFrames, nullptr);
    EXPECT_EQ(DataTablesGetPlayerSequence(16, 0), nullptr);
    EXPECT_EQ(DataTablesGetMonsterSequence(28), nullptr);
}

TEST(Sequences, RunsCountUpDownAndRepeat) {
    using V = std::vector<std::pair<int, int>>;
    // Glues runs of different modes into one expected list, keeping the order of the parts.
    auto fnJoin = [](std::initializer_list<V> tParts) {
        V v;
        for (const V& tPart : tParts) {
            v.insert(v.end(), tPart.begin(), tPart.end());
        }
        return v;
    };
    /* player 8, 1ht: 0-3 3-4 4-5 5-10 10*4 11-14 */
    EXPECT_EQ(sFrames(DataTablesGetPlayerSequence(8, 1)),
              sRun(7, {0, 1, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 10, 10, 10, 10, 10, 11, 12, 13, 14}));
    /* player 12: 0-9 9*4 10-9 9*3 10-13 */
    EXPECT_EQ(sFrames(DataTablesGetPlayerSequence(12, 5)),
              sRun(10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 9, 10, 9, 9, 9, 9, 10, 11, 12, 13}));
    /* player 9, 2ht: alternating modes, ending on mode 0 */
    EXPECT_EQ(sFrames(DataTablesGetPlayerSequence(9, 2)),
              fnJoin({sRun(7, {0, 1, 2}), sRun(8, {2}), sRun(7, {6}), sRun(8, {6}), sRun(7, {9}), sRun(8, {9}),
                      sRun(7, {12}), sRun(8, {10}), sRun(7, {14}), sRun(8, {14}), sRun(7, {15, 16, 17}),
                      sRun(0, {0})}));
    /* player 1, 1ht: two modes */
    EXPECT_EQ(sFrames(DataTablesGetPlayerSequence(1, 1)),
              fnJoin({sRun(7, {5, 6, 8, 9, 10, 11, 13}), sRun(8, {6, 8, 9, 10, 13})}));
    /* monster 6 counts down; monster 11 repeats */
    EXPECT_EQ(sFrames(DataTablesGetMonsterSequence(6)), sRun(0, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // The event of this list is at position 6, which is the first of the two 9s, the point where
    // the run turns round.
    EXPECT_EQ(sFrames(DataTablesGetMonsterSequence(11)),
              sRun(8, {11, 11, 11, 10, 10, 10, 9, 9, 10, 10, 10, 11, 11, 11}));
    // The mode changes after six frames. The events at positions 3 and 9 thus fall one in each
    // part: mode 4 frame 8 and mode 5 frame 9.
    EXPECT_EQ(sFrames(DataTablesGetMonsterSequence(4)),
              fnJoin({sRun(4, {2, 4, 6, 8, 9, 15}), sRun(5, {4, 6, 7, 9, 10, 12, 13})}));
    EXPECT_EQ(sFrames(DataTablesGetMonsterSequence(24)), sRun(8, {0}));
}

// The high bits of a position select the list entry and the low eight bits are a fraction that is
// dropped, not rounded. The list used has two modes and two event codes, so a wrong index shows up
// in more than one output.
TEST(Sequences, TheFramePositionIsEightEightFixedPoint) {
    const SEQUENCE_FRAME_STRUCT* ptFrames = DataTablesGetPlayerSequence(1, 1)->ptFrames;
    struct Case {
        int32_t nPosition;
        int32_t nMode, nFrame, nEvent;
    };
    // 0x0380 is 3.5 and 0x03FF is just under 4; both must still give entry 3, which is mode 7,
    // frame 9, event 1. 0x0700 is the first entry of the second mode, and 0x0B00 is entry 11, the
    // last of the 12.
    const Case atCases[] = {{0x0000, 7, 5, 0}, {0x0100, 7, 6, 3}, {0x0380, 7, 9, 1}, {0x03FF, 7, 9, 1},
                            {0x0700, 8, 6, 3}, {0x0B00, 8, 13, 0}};
    for (const Case& t : atCases) {
        // No expected result is -1, so an output the getter fails to write cannot pass by
        // accident.
        int32_t nMode = -1, nFrame = -1, nValue = -1, nEvent = -1;
        DataTablesGetSequenceFrame(ptFrames, t.nPosition, &nMode, &nFrame, &nValue, &nEvent);
        EXPECT_EQ(nMode, t.nMode) << t.nPosition;
        EXPECT_EQ(nFrame, t.nFrame) << t.nPosition;
        EXPECT_EQ(nValue, 0);
        EXPECT_EQ(nEvent, t.nEvent) << t.nPosition;
        int32_t nEventOnly = -1;
        DataTablesGetSequenceFrameEvent(ptFrames, t.nPosition, &nEventOnly);
        EXPECT_EQ(nEventOnly, t.nEvent);
    }
}

TEST(Sequences, TheWeaponClassIndexMap) {
    // Maps a composite weapon class to an entry of a player sequence, for example class 1 to entry
    // 5 (bow) and class 7 to entry 6 (xbw). Classes 8 to 11 map to 8 to 11, past the eight entries
    // a sequence has, so the result needs a range check besides the test for -1.
    const int32_t anIndexOfClass[] = {0, 5, 3, 1, 7, 4, 2, 6, 8, 9, 10, 11};
    for (int32_t nClass = 0; nClass < 12; ++nClass) {
        EXPECT_EQ(DataTablesGetSequenceWeaponClassIndex(nClass), anIndexOfClass[nClass]) << nClass;
    }
    EXPECT_EQ(DataTablesGetSequenceWeaponClassIndex(12), -1);
    EXPECT_EQ(DataTablesGetSequenceWeaponClassIndex(-1), -1);
}

/* ---- A unit's current sequence, through the parts ----------------------------------- */

/* The skill, sequence number and weapon class a test's table answers: for
 * the guards, numbers past the tables that no consistent data set gives. */
struct FakeSkillWorld {
    // Only an opaque non-null value: the fake functions return and compare it but never read
    // through it.
    struct SKILL_STRUCT* hSkill = reinterpret_cast<struct SKILL_STRUCT*>(0x1000);
    int32_t nSeqNum = 0;
    int32_t nWeaponClass = 0;
    int nWeaponCalls = 0;
};
// Global because the fakes are lambdas without captures, as conversion to a plain function pointer
// requires, so they have no other place to find the test's settings.
FakeSkillWorld gtWorld;

const DATATBLS_PARTS_STRUCT kFakeParts = {
    .pfnUnitGetCurrentSkill = [](UNIT_STRUCT*) { return gtWorld.hSkill; },
    .pfnSkillsGetSeqNum = [](UNIT_STRUCT*, struct SKILL_STRUCT* hSkill) {
        // Confirms that the sequence number is asked for the very skill the first function
        // returned.
        EXPECT_EQ(hSkill, gtWorld.hSkill);
        return gtWorld.nSeqNum;
    },
    .pfnCOMPOSITGetWeaponClass = [](UNIT_STRUCT*, struct INVENTORY_STRUCT*, int32_t* pnNumber, int32_t nMode,
                                    int32_t) -> uint32_t {
        EXPECT_EQ(nMode, -1) << "the mode that drives the animation";
        ++gtWorld.nWeaponCalls;
        *pnNumber = gtWorld.nWeaponClass;
        return 0;
    },
};

// Replaces the library's parts with the fake table for one test. The previous table must be put
// back afterwards, since the tests on the library's own parts run in the same program and would
// otherwise get the fake answers.
class UnitSequences : public testing::Test {
protected:
    void SetUp() override {
        // Tests change this global freely, and the guard test even leaves hSkill null, so each
        // test has to start from the defaults.
        gtWorld = FakeSkillWorld{};
        m_ptOld = DataTablesPartsSetForTesting(&kFakeParts);
    }
    void TearDown() override { DataTablesPartsSetForTesting(m_ptOld); }
    // Everything but type and class stays zero. That is enough here because skill, sequence number
    // and weapon class come from gtWorld, not from the unit.
    static UNIT_STRUCT sUnit(uint32_t eType, int32_t nClass) {
        UNIT_STRUCT tUnit{};
        tUnit.eType = eType;
        tUnit.nClass = nClass;
        return tUnit;
    }

private:
    const DATATBLS_PARTS_STRUCT* m_ptOld = nullptr;
};

using UnitSequencesDeathTest = UnitSequences;

/* A unit of the data set with the library's own parts: its skill in use,
 * the skill's sequence number and the composite's weapon class from the
 * items in its hands (a real inventory). */
class UnitSequencesOfTheDataSet : public testing::Test {
protected:
    /* the data set, loaded for the test alone as the table tests here expect */
    UnitSequencesOfTheDataSet() { DataTablesLoadAll(nullptr, 0, 0); }
    // Runs after TearDown but before the members are destroyed, so the tables are freed while the
    // mount still exists and after the units and items are gone.
    ~UnitSequencesOfTheDataSet() override { DataTablesFreeAll(); }
    void TearDown() override {
        // Item data, skill information, stats and inventories were set up with the pool, so they
        // are given back here, while both the pool and the loaded tables are still alive. Monsters
        // come from Unit directly and reach InventoryFree with a null ptInventory.
        for (UNIT_STRUCT& tItem : m_tItems) {
            ITEMSDataRelease(m_tPool.Get(), &tItem);
        }
        for (UNIT_STRUCT& tUnit : m_tUnits) {
            SkillsFreeInfo(&tUnit);
            StatsDetachFromUnit(&tUnit);
            InventoryFree(tUnit.ptInventory);
        }
    }
    /* A unit in the attack mode whose skill in use is the first skill of
     * the data set with that player sequence number. */
    UNIT_STRUCT* Player(int32_t nClass, int32_t nSeqNum) {
        UNIT_STRUCT* hUnit = Unit(UNIT_PLAYER, nClass);
        hUnit->ptInventory = InventoryCreate(m_tPool.Get(), hUnit->dwUnitId, UNIT_PLAYER, nClass, 0);
        int32_t nSkillId = 0;
        // The count is tested first, so the loop stops before reading a row past the end. The
        // lowest skill id with the number wins; if there is none, nSkillId ends equal to the count
        // and the check below fails.
        while (nSkillId < DataTablesGetSkillsCount() && DataTablesGetSkillStats(nSkillId)->bSeqNum != nSeqNum) {
            ++nSkillId;
        }
        EXPECT_LT(nSkillId, DataTablesGetSkillsCount()) << "no skill of sequence " << nSeqNum;
        UnitSetCurrentSkill(hUnit, SkillsAddSkill(hUnit, nSkillId));
        return hUnit;
    }
    // Makes a unit with stats and skill information but no inventory. The skill information has to
    // exist before a skill is added or looked up. The returned pointer stays valid when more units
    // are made, because a deque does not move its elements when it grows at the end.
    UNIT_STRUCT* Unit(uint32_t eType, int32_t nClass) {
        UNIT_STRUCT& tUnit = m_tUnits.emplace_back();
        tUnit.eType = eType;
        tUnit.nClass = nClass;
        tUnit.eMode = 7;
        // The size is read after the insertion, so ids start at 1 and differ within a test.
        tUnit.dwUnitId = static_cast<uint32_t>(m_tUnits.size());
        tUnit.hMemPool = m_tPool.Get();
        StatsAttachToUnit(&tUnit, 0);
        tUnit.ptInfo = SkillsAllocInfo(m_tPool.Get());
        return &tUnit;
    }
    /* An item of the code worn in the hand as a host wears it. */
    void Wear(UNIT_STRUCT* hUnit, const char* szCode, int32_t nBodyLoc, bool bPrimary) {
        UNIT_STRUCT& tItem = m_tItems.emplace_back();
        tItem.eType = UNIT_ITEM;
        // Item codes are four bytes padded with spaces, first character lowest. Each step clears
        // one space and puts the character in its place: "sbw" becomes 0x20776273, with the space
        // left in the top byte.
        uint32_t dwCode = 0x20202020u;
        for (int n = 0; szCode[n] && n < 4; ++n) {
            dwCode = (dwCode & ~(0xFFu << (8 * n))) | static_cast<uint32_t>(static_cast<uint8_t>(szCode[n])) << (8 * n);
        }
        tItem.nClass = DataTablesGetItemIndexByCode(dwCode);
        ASSERT_GE(tItem.nClass, 0) << szCode;
        // The item data is set up before the body location is written to it, and the item must be
        // in the inventory list before its node can be found and marked primary.
        ITEMSDataInit(m_tPool.Get(), &tItem);
        ITEMSDataSetBodyLocation(&tItem, static_cast<uint8_t>(nBodyLoc));
        EXPECT_TRUE(InventorySetBodyLocItem(hUnit->ptInventory, &tItem, nBodyLoc));
        InventoryListAdd(hUnit->ptInventory, &tItem, INVNODE_KIND_WORN);
        InvListSetPrimary(InvListFindItem(hUnit->ptInventory, &tItem), bPrimary);
    }

    // Declared first and therefore built before the constructor body loads the tables from it, and
    // destroyed last. The pool likewise comes before the deques, so it outlives the units and
    // items that refer to it.
    quorltest::ScopedMount m_tMount{quorltest::GeneratedDataRoot()};
    quorltest::ScopedStrings m_tStrings;
    quorltest::ScopedPool m_tPool{"sequences"};
    std::deque<UNIT_STRUCT> m_tItems;
    std::deque<UNIT_STRUCT> m_tUnits;
};

TEST_F(UnitSequencesOfTheDataSet, APlayerPlaysItsWeaponClassEntryAndClassFourEntryZero) {
    struct Case {
        int32_t nClass, nSeqNum;
        const char* szRight; /* the primary weapon, in location 4; null: none */
        const char* szLeft;  /* in location 5; null: none */
        int32_t nFrames, nEventPosition; /* -1: an empty entry */
    };
    // Both the bow and the hand-to-hand entry of sequence 7 have 13 frames, so the length cannot
    // tell them apart. The event position does: 5 for the bow, 8 for hand to hand, and neither
    // list has an event at the other's place.
    const Case atCases[] = {
        {0, 7, "sbw", nullptr, 13, 5},  /* bow: the bow entry */
        {4, 7, "sbw", nullptr, 13, 8},  /* class 4 with a bow: the hand-to-hand entry */
        {2, 7, "lxb", nullptr, 20, 11}, /* xbw */
        {3, 7, nullptr, nullptr, 13, 8}, /* hand to hand */
        {4, 2, "ssd", "ssd", 14, 7},    /* class 4's 1ss: entry 0 */
        {1, 14, "sst", nullptr, 28, 5}, /* stf */
        {1, 2, "dgr", nullptr, -1, -1}, /* 1ht has no entry in sequence 2 */
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(testing::Message() << "class " << t.nClass << ", sequence " << t.nSeqNum << ", "
                                        << (t.szRight ? t.szRight : "no weapon"));
        UNIT_STRUCT* hUnit = Player(t.nClass, t.nSeqNum);
        if (t.szRight) {
            Wear(hUnit, t.szRight, 4, true);
        }
        if (t.szLeft) {
            Wear(hUnit, t.szLeft, 5, false);
        }
        const SEQUENCE_FRAME_STRUCT* ptFrames = DataTablesGetUnitSequence(hUnit);
        // An entry without a list is a normal answer, not an error: the getter returns null and
        // the length is 0, with no assert.
        if (t.nFrames < 0) {
            EXPECT_EQ(ptFrames, nullptr);
            EXPECT_EQ(DataTablesGetUnitSequenceLength(hUnit), 0);
            continue;
        }
        ASSERT_NE(ptFrames, nullptr);
        // The length is in the same 8.8 fixed point as the frame position, so 13 frames give 3328,
        // while the value below is the plain 13.
        EXPECT_EQ(DataTablesGetUnitSequenceLength(hUnit), t.nFrames * 256);
        EXPECT_EQ(DataTablesGetUnitSequenceValue(hUnit), t.nFrames);
        int32_t nEvent = 0;
        DataTablesGetSequenceFrameEvent(ptFrames, t.nEventPosition << 8, &nEvent);
        EXPECT_NE(nEvent, 0);
    }
}

/* A monster plays the sequence its row gives the skill in use, whatever it
 * holds: the first class of the data set with a sequence on a skill. */
TEST_F(UnitSequencesOfTheDataSet, AMonsterPlaysTheSequenceItsRowGivesTheSkillInUse) {
    int nMonsters = 0;
    for (int32_t nClass = 0; nClass < NUM_MONSTERCLASS && nMonsters < 3; ++nClass) {
        const MONSTER_INIT_STATS_STRUCT* ptRow = DataTablesGetMonsterInitStats(nClass);
        // Skips rows without a first skill or without a sequence for it. Rows with the same skill
        // in both slots are left out too, since the skill in use would not tell which slot's
        // sequence is meant.
        if (ptRow->Skill[0] < 0 || ptRow->SkillSeq[0] <= 0 || ptRow->Skill[0] == ptRow->Skill[1]) {
            continue;
        }
        SCOPED_TRACE(nClass);
        ++nMonsters;
        UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, nClass);
        UnitSetCurrentSkill(hMonster, SkillsAddSkill(hMonster, ptRow->Skill[0]));
        const SEQUENCE_STRUCT* ptSequence = DataTablesGetMonsterSequence(ptRow->SkillSeq[0]);
        EXPECT_EQ(DataTablesGetUnitSequence(hMonster), ptSequence->ptFrames);
        EXPECT_EQ(DataTablesGetUnitSequenceLength(hMonster), ptSequence->nFrames * 256);
        EXPECT_EQ(DataTablesGetUnitSequenceValue(hMonster), ptSequence->nValue);
    }
    // Without this the test would pass without checking anything if no row of the data set
    // qualified.
    EXPECT_EQ(nMonsters, 3);
}

/* Stays on the table: it counts that the composite is never asked. */
TEST_F(UnitSequences, AMonsterPlaysItsNumberedSequenceWithoutAWeaponClass) {
    // The last monster sequence, so this also covers the upper end of the range; its 17 frames
    // give a length of 4352.
    gtWorld.nSeqNum = 27;
    UNIT_STRUCT tUnit = sUnit(UNIT_MONSTER, 100);
    EXPECT_EQ(DataTablesGetUnitSequence(&tUnit), DataTablesGetMonsterSequence(27)->ptFrames);
    EXPECT_EQ(DataTablesGetUnitSequenceLength(&tUnit), 17 * 256);
    EXPECT_EQ(DataTablesGetUnitSequenceValue(&tUnit), 17);
    EXPECT_EQ(gtWorld.nWeaponCalls, 0);
}

// Reaches the guards one at a time. The settings in gtWorld carry over from step to step, so the
// order matters: each step must satisfy the guards that come before the one it expects to stop at.
TEST_F(UnitSequencesDeathTest, TheGuardsOfTheLookup) {
    UNIT_STRUCT tPlayer = sUnit(UNIT_PLAYER, 0);
    UNIT_STRUCT tMonster = sUnit(UNIT_MONSTER, 0);
    UNIT_STRUCT tObject = sUnit(UNIT_OBJECT, 0);
    // A unit's lookup refuses sequence 0, although the direct getter answers it with an empty
    // entry. In the same way 16 and 28, one past each table, stop here where the direct getters
    // return null.
    gtWorld.nSeqNum = 0;
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetUnitSequence(&tPlayer), "nIndex != 0", kSequenceSource);
    gtWorld.nSeqNum = 16;
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetUnitSequenceLength(&tPlayer), "nIndex < NUM_PLAYER_SEQUENCES",
                              kSequenceSource);
    gtWorld.nSeqNum = 28;
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetUnitSequenceValue(&tMonster), "nIndex < NUM_MONSTER_SEQUENCES",
                              kSequenceSource);
    // A valid number from here on, so the index guards pass and the checks of unit type and weapon
    // class are reached.
    gtWorld.nSeqNum = 1;
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetUnitSequence(&tObject), "UnitGetType ( hUnit ) == UNIT_MONSTER",
                              kSequenceSource);
    // Class 12 is unknown to the map and gives -1; class 8 below maps to 8, which is a known class
    // but one past the last entry, so each value trips a different guard.
    gtWorld.nWeaponClass = 12;
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetUnitSequence(&tPlayer), "nWClassIndex != -1", kSequenceSource);
    gtWorld.nWeaponClass = 8;
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetUnitSequence(&tPlayer), "nWClassIndex < NUM_SEQUENCE_WEAPON_CLASSES",
                              kSequenceSource);
    // The weapon class is still the bad 8, yet the skill guard is the one expected, which shows
    // that the skill is checked first.
    gtWorld.hSkill = nullptr;
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetUnitSequence(&tPlayer), "hSkill", kSequenceSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetSequenceFrame(nullptr, 0, &gtWorld.nSeqNum, &gtWorld.nSeqNum,
                                                         &gtWorld.nSeqNum, &gtWorld.nSeqNum),
                              "ptFrames", kSequenceSource);
}

/* The library's own table asks the skills: a unit without skill
 * information stops in the skill-in-use lookup. */
TEST(UnitSequencesOfTheLibrary, TheLookupAsksTheSkills) {
    // A zeroed unit has a null ptInfo, and no fake table is installed here, so the assert comes
    // from the unit code instead of the sequence code.
    UNIT_STRUCT tUnit{};
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetUnitSequence(&tUnit), "ptInfo", "UNITS\\Units");
}

// A caller that binds by ordinal depends on these numbers, so each must keep resolving to the
// address of the same function.
TEST(UnitSequencesOfTheLibrary, TheFiveGettersAreExportedByTheirOrdinals) {
    const struct {
        uint32_t dwOrdinal;
        void* pfnAddress;
    } atCases[] = {
        {10642, reinterpret_cast<void*>(&DataTablesGetUnitSequence)},
        {10643, reinterpret_cast<void*>(&DataTablesGetUnitSequenceLength)},
        {10644, reinterpret_cast<void*>(&DataTablesGetUnitSequenceValue)},
        {10645, reinterpret_cast<void*>(&DataTablesGetSequenceFrame)},
        {10646, reinterpret_cast<void*>(&DataTablesGetSequenceFrameEvent)},
    };
    for (const auto& t : atCases) {
        EXPECT_EQ(QuorlGetProcByOrdinal(t.dwOrdinal), t.pfnAddress) << t.dwOrdinal;
    }
}

}  // namespace
