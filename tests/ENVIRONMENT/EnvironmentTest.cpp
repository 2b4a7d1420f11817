/* The light cycle: its rows, intensities, colours and clocks as one table of
 * cases, a whole day of updates, the fatal checks, and the exports by
 * ordinal. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DRLG/DrlgStructs.h"
#include "DUNGEON/Dungeon.h"
#include "ENVIRONMENT/Environment.h"
#include "Exports/Exports.h"
#include "support/TestHost.h"

namespace {

using quorltest::ScopedPool;

// The fatal checks are matched on the source name as well as the text. This name goes with the
// checks on the cycle's own arguments and allocation; a missing act is reported under the Dungeon
// name instead.
constexpr const char* kEnvSource = "ENVIRONMENT\\Environment";

/* An act that holds only its light cycle, and rooms in levels of each act
 * index: what the cycle reads of them is their level id. */
class EnvAct {
public:
    EnvAct() {
        m_tAct.hMemPool = m_tPool.Get();
        m_tAct.ptEnv = EnvAlloc(m_tPool.Get());
    }
    // The body runs while the pool member still exists, so the cycle goes back to its pool first
    // and the count is taken after. Each test that builds an EnvAct thus also checks that EnvFree
    // returns whatever EnvAlloc and the calls in between took from the pool.
    ~EnvAct() {
        EnvFree(m_tPool.Get(), m_tAct.ptEnv);
        EXPECT_EQ(m_tPool.LiveBlocks(), 0u);
    }
    // A copy would free the same cycle a second time, and its room chain would still point into
    // the object it was copied from.
    EnvAct(const EnvAct&) = delete;
    EnvAct& operator=(const EnvAct&) = delete;

    ACT_STRUCT* Act() { return &m_tAct; }
    ENV_STRUCT* Env() { return m_tAct.ptEnv; }
    /* A room of the level; 0 gives no room. */
    ROOM_STRUCT* Room(int32_t eLevelId) {
        if (eLevelId == 0) {
            return nullptr;
        }
        // The cycle finds the level by going from room to DRLG room to level. There is one chain
        // per EnvAct, so each call rewrites the same level id, and a room pointer kept from an
        // earlier call then shows the new level.
        m_tLevel.eLevelId = eLevelId;
        m_tDrlgRoom.ptDrlgLevel = &m_tLevel;
        m_tRoom.ptDrlgRoom = &m_tDrlgRoom;
        return &m_tRoom;
    }
    /* n updates; the updates (1-based) that returned 1. */
    std::vector<int64_t> Update(int32_t n, int32_t eLevelId = 0) {
        std::vector<int64_t> v;
        for (int32_t ii = 1; ii <= n; ++ii) {
            // Only the numbers of the updates that returned nonzero are kept, so an empty result
            // means that none did. In UpdateThenState such a run adds nothing in front of the
            // state.
            if (EnvUpdate(Act(), Room(eLevelId))) {
                v.push_back(ii);
            }
        }
        return v;
    }
    /* Index, phase value, angle, intensity and colour. */
    std::vector<int64_t> State() {
        uint8_t r = 0, g = 0, b = 0;
        EnvGetColor(Act(), &r, &g, &b);
        return {EnvGetPhaseIndex(Act()), EnvGetPhaseValue(Act()), Env()->nAngle, EnvGetIntensity(Act()), r, g, b};
    }

private:
    // The pool is declared first because members are built in this order and destroyed in reverse:
    // it is ready when the constructor allocates from it and outlives the rest. The structs below
    // start zeroed, so pointers the tests don't set are null.
    ScopedPool m_tPool{"env"};
    ACT_STRUCT m_tAct{};
    DRLG_LEVEL_STRUCT m_tLevel{};
    DRLG_ROOM_STRUCT m_tDrlgRoom{};
    ROOM_STRUCT m_tRoom{};
};

std::vector<int64_t> Join(std::vector<int64_t> v, const std::vector<int64_t>& vMore) {
    v.insert(v.end(), vMore.begin(), vMore.end());
    return v;
}

/* n updates, then the state: what the updates returned, then State(). */
std::vector<int64_t> UpdateThenState(EnvAct& t, int32_t n) {
    // The updates need a statement of their own. As two arguments of one Join call, Update and
    // State could run in either order, and the state might be read before the updates.
    std::vector<int64_t> v = t.Update(n);
    return Join(v, t.State());
}

// It also converts degrees to angle units at the starting clock: a full turn is 360 * 128 = 46080
// units, and 180 degrees is 23040. The number of updates matches the number of units only in rows
// that step 1 at a time.
constexpr int32_t kDegree = 128; /* updates per degree of a new cycle */

// All that a case observes goes into one flat list, so a single comparison checks the values,
// their order and their number.
struct Case {
    const char* szName;
    std::function<std::vector<int64_t>(EnvAct&)> fnRun;
    std::vector<int64_t> vExpected;
};

/* Each case runs on a new cycle and gives what it observed. State() is
 * index, phase value, angle, intensity, red, green, blue. */
const std::vector<Case>& Cases() {
    static const std::vector<Case> s_vCases = {
        {"a new cycle: row 2, white, light from -x, 128 a degree",
         [](EnvAct& t) {
             // The outputs start at values the case doesn't expect, 9 here and -1 below, so one
             // that the call leaves unwritten shows up as a mismatch.
             float x = 9, y = 9, z = 9, w = 9;
             EnvGetLightVector(t.Act(), &x, &y, &z, &w);
             int32_t nIndex = -1, nAngle = -1, bSpecial = -1;
             EnvGetCycleState(t.Act(), &nIndex, &nAngle, &bSpecial);
             return Join(t.State(), {static_cast<int64_t>(x), static_cast<int64_t>(y), static_cast<int64_t>(z),
                                     static_cast<int64_t>(w), EnvGetCycleTime(t.Act()), EnvGetReserved(t.Act()),
                                     nIndex, nAngle, bSpecial});
         },
         {2, 0, 0, 128, 255, 255, 255, -1, 0, 0, 0, 128, 0, 2, 0, 0}},
        {"the 23,040th update enters row 3 and is the first to return 1",
         [](EnvAct& t) { return UpdateThenState(t, 180 * kDegree); },
         {180 * kDegree, 3, 1, 180 * kDegree, 128, 255, 255, 255}},
        {"intensity at 45, 90, 180, 200 and 270 degrees",
         [](EnvAct& t) {
             std::vector<int64_t> v;
             for (int32_t nDegrees : {45, 90, 180, 200, 270}) {
                 // The intensity is read with no update in between, so EnvSetCycle must work it
                 // out itself. Row 2 is kept even at 200 and 270 degrees: the call doesn't move to
                 // the row that holds the angle. The expected values fit 128 + 128 * sin up to 180
                 // degrees, capped at 255, and 128 + 64 * sin beyond it: 270 degrees gives 128 -
                 // 64 = 64.
                 EnvSetCycle(t.Act(), nullptr, 2, nDegrees * kDegree, 0);
                 v.push_back(EnvGetIntensity(t.Act()));
             }
             return v;
         },
         {219, 255, 128, 106, 64}},
        {"halfway between rows 4 and 5",
         [](EnvAct& t) {
             // Starting one unit short lets a single update land exactly on 195 degrees, the
             // middle of row 4's span from 190 to 200. That update is needed for the colour, which
             // is blended as the cycle advances.
             EnvSetCycle(t.Act(), nullptr, 4, 195 * kDegree - 1, 0);
             return UpdateThenState(t, 1);
         },
         {4, 1, 195 * kDegree, 111, 160, 149, 218}},
        {"row 1 blends toward row 2 over 350 to 360 degrees, and the wrap enters row 2",
         [](EnvAct& t) {
             EnvSetCycle(t.Act(), nullptr, 1, 355 * kDegree - 1, 0);
             std::vector<int64_t> v = UpdateThenState(t, 1);
             // One unit before the full turn, the update wraps the angle to 0 and changes the
             // phase value from 3 to 0. The second half of the expected list therefore opens with
             // a 1, the number of the update that reported the change, followed by row 2's state.
             EnvSetCycle(t.Act(), nullptr, 1, 360 * kDegree - 1, 0);
             return Join(v, UpdateThenState(t, 1));
         },
         {1, 3, 355 * kDegree, 122, 232, 220, 193, 1, 2, 0, 0, 128, 255, 255, 255}},
        {"act index 3, level 104: one step toward 64 an update, then held",
         [](EnvAct& t) {
             std::vector<int64_t> v;
             // The counts add up on one cycle: 128 - 1 = 127, then 126, then 62 more steps reach
             // 64. The last 11 updates show that it stops there.
             for (int32_t n : {1, 1, 62, 1, 10}) {
                 t.Update(n, 104);
                 v.push_back(EnvGetIntensity(t.Act()));
             }
             return v;
         },
         {127, 126, 64, 64, 64}},
        {"act index 3 moves toward each level's value, 16 elsewhere",
         [](EnvAct& t) {
             std::vector<int64_t> v;
             for (int32_t eLevel : {103, 105, 106, 108}) {
                 // The levels follow one another on the same cycle, each starting from the
                 // intensity the last one left. The longest way is from 128 down to 56, 72 steps,
                 // so 300 updates are enough to settle each time.
                 t.Update(300, eLevel);
                 v.push_back(EnvGetIntensity(t.Act()));
             }
             return v;
         },
         {128, 56, 48, 16}},
        {"the special cycle: 128 under the old rule, then 120, its colour and phase 3; 8 less an update down to 32",
         [](EnvAct& t) {
             EnvStartSpecialCycle(t.Act());
             // The start itself takes the first step of 8, from 128 to 120. One update then gives
             // 112, ten more take off 80 and reach 32, and the last five leave it at that floor.
             std::vector<int64_t> v = Join(t.State(), {EnvGetCycleTime(t.Act())});
             t.Update(1);
             v.push_back(EnvGetIntensity(t.Act()));
             t.Update(10);
             v.push_back(EnvGetIntensity(t.Act()));
             t.Update(5);
             v.push_back(EnvGetIntensity(t.Act()));
             return v;
         },
         {0, 3, 0, 120, 0, 30, 243, 4, 112, 32, 32}},
        {"back to the normal cycle: one more special step, the colour kept until the next update",
         [](EnvAct& t) {
             EnvStartSpecialCycle(t.Act());
             // Going back takes the intensity from 120 to 112 and restores row 2, angle 0 and the
             // clock of 128 at once, while the colour is still the special one. The update after
             // it brings the angle to 1 and sets intensity and colour straight to the normal
             // values, with no gradual return.
             EnvStartNormalCycle(t.Act());
             std::vector<int64_t> v = Join(t.State(), {EnvGetCycleTime(t.Act())});
             t.Update(1);
             return Join(v, t.State());
         },
         {2, 0, 0, 112, 0, 30, 243, 128, 2, 0, 1, 128, 255, 255, 255}},
        {"the night row: 10 a step in act index 2, 2 in act index 0",
         [](EnvAct& t) {
             // Each entry is the total distance from 200 degrees: 10 for the level in act index 2,
             // then 2 more with no room, then 2 more for level 30. No room therefore steps like
             // act index 0.
             EnvSetCycle(t.Act(), nullptr, 5, 200 * kDegree, 0);
             t.Update(1, 80);
             std::vector<int64_t> v = {t.Env()->nAngle - 200 * kDegree};
             t.Update(1, 0);
             v.push_back(t.Env()->nAngle - 200 * kDegree);
             t.Update(1, 30);
             v.push_back(t.Env()->nAngle - 200 * kDegree);
             return v;
         },
         {10, 12, 14}},
        {"act index 3 at 4 a degree steps 16 past row 4's start and stays in row 3, "
         "its colour held between the two rows",
         [](EnvAct& t) {
             // The clock has to be changed before the angle is set, since changing it puts the
             // angle back at the row's start. At 4 units a degree, 720 is 180 degrees, where row 3
             // begins.
             EnvCycleSpeed(t.Act(), nullptr); /* 4 a degree */
             EnvSetCycle(t.Act(), nullptr, 3, 720, 0);
             std::vector<int64_t> v;
             for (int32_t n = 0; n < 3; ++n) {
                 t.Update(1, 104);
                 v.push_back(t.Env()->nAngle);
             }
             int64_t nLeftRow = 0, nOutside = 0;
             // Row 4 starts at 190 * 4 = 760, which steps of 16 from 720 jump over: 752, then 768.
             // A turn is 1440 units or 90 such steps, so every turn meets the same angles and
             // misses 760 again. 2000 updates go round more than 22 times.
             for (int32_t n = 0; n < 2000; ++n) {
                 t.Update(1, 104);
                 nLeftRow += EnvGetPhaseIndex(t.Act()) != 3 ? 1 : 0;
                 uint8_t r = 0, g = 0, b = 0;
                 EnvGetColor(t.Act(), &r, &g, &b);
                 /* Rows 3 and 4 of act index 3: (255, 255, 30) and (20, 152, 193). */
                 nOutside += (r < 20 || g < 152 || b < 30 || b > 193) ? 1 : 0;
             }
             return Join(v, {nLeftRow, nOutside});
         },
         {736, 752, 768, 0, 0}},
        {"setting the special cycle takes the row's start, whatever angle is given",
         [](EnvAct& t) {
             // The flag selects other rows, not just another mode: row 4 here starts at 240
             // degrees with phase value 2, while the normal row 4 starts at 190 with phase value
             // 1. The 17 is dropped.
             EnvSetCycle(t.Act(), nullptr, 4, 17, 1);
             int32_t nIndex = 0, nAngle = 0, bSpecial = 0;
             EnvGetCycleState(t.Act(), &nIndex, &nAngle, &bSpecial);
             return std::vector<int64_t>{nIndex, nAngle, bSpecial, EnvGetPhaseValue(t.Act())};
         },
         {4, 240 * kDegree, 1, 2}},
        {"the next row, and the clock through 128, 4, 8 and 128 at the row's start",
         [](EnvAct& t) {
             EnvNextPhase(t.Act(), nullptr);
             std::vector<int64_t> v = t.State();
             for (int32_t n = 0; n < 3; ++n) {
                 // Each change of clock rescales the angle to the current row's start, here 180
                 // degrees: 180 * 4 = 720, 180 * 8 = 1440, and 23040 when the clock comes round to
                 // 128.
                 EnvCycleSpeed(t.Act(), nullptr);
                 v.push_back(EnvGetCycleTime(t.Act()));
                 v.push_back(t.Env()->nAngle);
             }
             return v;
         },
         {3, 1, 180 * kDegree, 128, 255, 255, 255, 4, 720, 8, 1440, 128, 180 * kDegree}},
    };
    return s_vCases;
}

TEST(Environment, EdgeCases) {
    for (const Case& t : Cases()) {
        SCOPED_TRACE(t.szName);
        // A new act for each case keeps clocks and angles from carrying over. It is declared after
        // the trace and so destroyed before it, which puts the case's name on a leak reported by
        // the destructor.
        EnvAct tAct;
        EXPECT_EQ(t.fnRun(tAct), t.vExpected);
    }
}

/* From a new cycle, a whole day: 1 exactly at the four changes of the
 * phase value, and the day ends where it began. */
TEST(Environment, ADayReturnsOneAtEachPhaseChange) {
    EnvAct tAct;
    std::vector<int64_t> vChanges, vPhases;
    int32_t nPhase = EnvGetPhaseValue(tAct.Act());
    // The day is shorter than the 46080 units of a turn because the night row steps 2 at a time.
    // Phase 0 takes 180 degrees or 23040 updates, phase 1 takes 20 degrees or 2560, phase 2 takes
    // 140 degrees at double step or 8960, and phase 3 takes 20 degrees or 2560, which makes 37120.
    for (int32_t n = 1; n <= 37120; ++n) {
        const int32_t bChanged = EnvUpdate(tAct.Act(), nullptr);
        const int32_t nNow = EnvGetPhaseValue(tAct.Act());
        // The return value must agree with the phase value on every update, not only at the four
        // changes. The assert ends the test at the first mismatch instead of repeating it for
        // thousands of updates.
        ASSERT_EQ(bChanged != 0, nNow != nPhase) << "update " << n;
        if (bChanged) {
            vChanges.push_back(n);
            vPhases.push_back(nNow);
        }
        nPhase = nNow;
    }
    EXPECT_EQ(vChanges, (std::vector<int64_t>{23040, 25600, 34560, 37120}));
    EXPECT_EQ(vPhases, (std::vector<int64_t>{1, 2, 3, 0}));
    EXPECT_EQ(tAct.State(), (std::vector<int64_t>{2, 0, 0, 128, 255, 255, 255}));
}

TEST(EnvironmentDeathTest, SetCycleChecksItsArgumentsInOrder) {
    EnvAct tAct;
    struct Death {
        int32_t nIndex, nAngle;
        const char* szText;
    };
    // The first two rows also carry a bad angle, so the text shows which check comes first. Index
    // 5 is the last valid one, and 360 * 128 = 46080 is the first angle out of range.
    for (const Death& t :
         {Death{-1, -1, "nIndex >= 0"}, Death{6, -1, "nIndex < NUM_CYCLES"}, Death{5, -1, "nAngle >= 0"},
          Death{0, 360 * kDegree, "nAngle < ( 360 * ptEnv->nCycleTime )"}}) {
        SCOPED_TRACE(t.szText);
        EXPECT_QUORL_FATAL_ASSERT(EnvSetCycle(tAct.Act(), nullptr, t.nIndex, t.nAngle, 0), t.szText, kEnvSource);
    }
    /* The bound follows the clock. */
    EnvCycleSpeed(tAct.Act(), nullptr);
    // At 4 units a degree the limit is 360 * 4 = 1440. It applies with the special flag too,
    // although that mode then ignores the angle. The call below shows that 1439, the last valid
    // angle, is accepted.
    EXPECT_QUORL_FATAL_ASSERT(EnvSetCycle(tAct.Act(), nullptr, 0, 1440, 1), "nAngle < ( 360 * ptEnv->nCycleTime )",
                              kEnvSource);
    EnvSetCycle(tAct.Act(), nullptr, 0, 1439, 0);
}

TEST(EnvironmentDeathTest, EveryExportNeedsItsAct) {
    // The calls follow the order of the ordinals. Their output pointers are valid, so the null act
    // is the only thing that can set off the check.
    const std::vector<std::function<void()>> vCalls = {
        [] { EnvUpdate(nullptr, nullptr); },
        [] {
            float f = 0;
            EnvGetLightVector(nullptr, &f, &f, &f, &f);
        },
        [] { EnvGetIntensity(nullptr); },
        [] {
            uint8_t b = 0;
            EnvGetColor(nullptr, &b, &b, &b);
        },
        [] { EnvGetReserved(nullptr); },
        [] { EnvNextPhase(nullptr, nullptr); },
        [] { EnvGetPhaseIndex(nullptr); },
        [] {
            int32_t n = 0;
            EnvGetCycleState(nullptr, &n, &n, &n);
        },
        [] { EnvSetCycle(nullptr, nullptr, 0, 0, 0); },
        [] { EnvGetPhaseValue(nullptr); },
        [] { EnvGetCycleTime(nullptr); },
        [] { EnvCycleSpeed(nullptr, nullptr); },
        [] { EnvStartSpecialCycle(nullptr); },
        [] { EnvStartNormalCycle(nullptr); },
    };
    for (size_t ii = 0; ii < vCalls.size(); ++ii) {
        SCOPED_TRACE(ii);
        EXPECT_QUORL_FATAL_ASSERT(vCalls[ii](), "ptAct", "DUNGEON\\Dungeon");
    }
}

TEST(EnvironmentDeathTest, APoolWithoutRoomForTheCycleIsFatal) {
    // The pool is made before the failure is armed, so the allocation that fails is the cycle's
    // own and not one made in setting up the pool.
    ScopedPool tPool;
    EXPECT_QUORL_FATAL_ASSERT(
        {
            TovikFailAllocations(0, 1);
            EnvAlloc(tPool.Get());
        },
        "ptEnv", kEnvSource);
}

/* The host reaches the cycle by ordinal. */
TEST(Environment, ExportsByOrdinal) {
    EnvAct tAct;
    // An ordinal yields an untyped address, so these signatures must match the exports exactly;
    // the compiler can't check them, and a call through a wrong type is undefined. The assert
    // below keeps a missing ordinal from being called.
    auto pfnUpdate = reinterpret_cast<int32_t (*)(ACT_STRUCT*, ROOM_STRUCT*)>(QuorlGetProcByOrdinal(10824));
    auto pfnIntensity = reinterpret_cast<int32_t (*)(ACT_STRUCT*)>(QuorlGetProcByOrdinal(10826));
    auto pfnSet = reinterpret_cast<void (*)(ACT_STRUCT*, ROOM_STRUCT*, int32_t, int32_t, int32_t)>(
        QuorlGetProcByOrdinal(10832));
    auto pfnNormal = reinterpret_cast<void (*)(ACT_STRUCT*)>(QuorlGetProcByOrdinal(10837));
    ASSERT_TRUE(pfnUpdate && pfnIntensity && pfnSet && pfnNormal);
    // One unit short of 90 degrees, so the update lands on the peak of 255. It returns 0 because
    // the phase value stays the same.
    pfnSet(tAct.Act(), nullptr, 2, 90 * kDegree - 1, 0);
    EXPECT_EQ(pfnUpdate(tAct.Act(), nullptr), 0);
    EXPECT_EQ(pfnIntensity(tAct.Act()), 255);
    // The position in this table is the offset from ordinal 10824, so the order matters:
    // EnvSetCycle at index 8 is 10832. An added export needs its place here and a higher count in
    // the loop.
    const void* apExpected[] = {
        reinterpret_cast<const void*>(&EnvUpdate),          reinterpret_cast<const void*>(&EnvGetLightVector),
        reinterpret_cast<const void*>(&EnvGetIntensity),    reinterpret_cast<const void*>(&EnvGetColor),
        reinterpret_cast<const void*>(&EnvGetReserved),     reinterpret_cast<const void*>(&EnvNextPhase),
        reinterpret_cast<const void*>(&EnvGetPhaseIndex),   reinterpret_cast<const void*>(&EnvGetCycleState),
        reinterpret_cast<const void*>(&EnvSetCycle),        reinterpret_cast<const void*>(&EnvGetPhaseValue),
        reinterpret_cast<const void*>(&EnvGetCycleTime),    reinterpret_cast<const void*>(&EnvCycleSpeed),
        reinterpret_cast<const void*>(&EnvStartSpecialCycle), reinterpret_cast<const void*>(&EnvStartNormalCycle),
    };
    for (uint32_t ii = 0; ii < 14; ++ii) {
        EXPECT_EQ(QuorlGetProcByOrdinal(10824 + ii), apExpected[ii]) << 10824 + ii;
    }
}

}  // namespace
