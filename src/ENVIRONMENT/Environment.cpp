/* The light cycle: the day's rows, the update, the intensity and colour
 * steps, and the exports that read and set the cycle of an act. */
#include "ENVIRONMENT/Environment.h"

#include <math.h>
#include <string.h>

#include "DRLG/Drlg.h"
#include "Platform/Platform.h"
#include "Platform/Tovik.h"

extern "C" {

// Runs an act's light as an angle that moves through six table rows, each with a start angle, a
// phase value and a colour. EnvUpdate advances the angle, enters the next row when its start is
// hit, then recomputes intensity and blends the colour toward the following row. Angles are stored
// multiplied by nCycleTime, so whoever changes that time must also set the angle anew. The act
// index of the room picks step size, colours and intensity rule, and bSpecial switches to a
// separate table. The getters return what the last update stored.
const ENV_CYCLE_STRUCT gtEnvCycles[NUM_CYCLES] = {
    {340, 3, 125, 144, 243}, {350, 3, 208, 184, 131}, {0, 0, 255, 255, 255},
    {180, 1, 255, 255, 255}, {190, 1, 194, 152, 193}, {200, 2, 125, 144, 243},
};

// Starts and phase values match gtEnvCycles row for row and only colours differ, so rows may be
// entered from either table. Row 2 is the one at angle 0; rows 0 and 1 close the day before it.
const ENV_CYCLE_STRUCT gtEnvCyclesAct4[NUM_CYCLES] = {
    {340, 3, 243, 70, 243}, {350, 3, 208, 184, 131}, {0, 0, 255, 20, 20},
    {180, 1, 255, 255, 30}, {190, 1, 20, 152, 193},  {200, 2, 125, 144, 243},
};

// Here the rows are evenly spaced, 60 degrees apart, and row 0 is the one at angle 0.
const ENV_CYCLE_STRUCT gtEnvCyclesSpecial[NUM_CYCLES] = {
    {0, 3, 0, 30, 243},     {60, 0, 20, 230, 40},    {120, 1, 20, 244, 244},
    {180, 2, 244, 24, 255}, {240, 2, 255, 255, 70},  {300, 2, 235, 244, 244},
};

// Angle units per degree. At one unit an update, a full turn takes 360 * 128 = 46080 updates at
// the first speed, 1440 at the second and 2880 at the third.
const int32_t gnEnvCycleTimes[NUM_ENV_CYCLE_TIMES] = {128, 4, 8};

}  // extern "C"

namespace {

constexpr const char* sgszSourceFile = "ENVIRONMENT\\Environment";

constexpr int32_t DAY_DEGREES = 360;
constexpr int32_t HALF_DAY_DEGREES = 180;
constexpr int32_t START_INDEX = 2;
constexpr int32_t NIGHT_PHASE = 2;
constexpr int32_t ACT_INDEX_NIGHT_FAST = 2; /* night runs at 10 a step here */
constexpr int32_t ACT_INDEX_FIXED_LIGHT = 3; /* held intensities, steps of 16 */
constexpr int32_t FIXED_LIGHT_STEP = 15;     /* on top of the one every update takes */
constexpr int32_t NIGHT_STEP = 1;
constexpr int32_t NIGHT_FAST_STEP = 8;
constexpr int32_t SPECIAL_DIM_STEP = 8;
constexpr int32_t SPECIAL_DIM_FLOOR = 32;
constexpr float PI_F = 3.14159265f;

struct LEVEL_LIGHT_STRUCT {
    int32_t eLevelId;
    int32_t nIntensity;
};
/* The intensity each level of act index 3 moves toward; any other level
 * there moves toward 16. */
constexpr LEVEL_LIGHT_STRUCT sgtFixedLights[] = {{103, 128}, {104, 64}, {105, 56}, {106, 48}};
constexpr int32_t FIXED_LIGHT_OTHER = 16;

/* The level and act index of the room an operation is given. */
struct PLACE_STRUCT {
    int32_t eLevelId;
    int32_t nActIndex;
};

// A null room gives level id 0 and the act index that belongs to it, so callers without a room
// still get a place.
PLACE_STRUCT sPlaceOf(ROOM_STRUCT* hRoom) {
    const int32_t eLevelId = DungeonGetRoomLevelId(hRoom);
    return {eLevelId, DrlgGetActFromLevelId(eLevelId)};
}

ENV_STRUCT* sEnvOf(ACT_STRUCT* ptAct) {
    return DungeonGetActEnv(ptAct);
}

int32_t sNextRow(int32_t nIndex) {
    return nIndex + 1 >= NUM_CYCLES ? 0 : nIndex + 1;
}

/* The table a row is entered or set from. */
const ENV_CYCLE_STRUCT* sEntryTable(int32_t bSpecial) {
    return bSpecial ? gtEnvCyclesSpecial : gtEnvCycles;
}

/* The table whose next start the update compares with. */
const ENV_CYCLE_STRUCT* sCompareTable(const ENV_STRUCT* ptEnv, int32_t nActIndex) {
    if (!ptEnv->bSpecial) {
        return gtEnvCycles;
    }
    return nActIndex == ACT_INDEX_FIXED_LIGHT ? gtEnvCyclesAct4 : gtEnvCyclesSpecial;
}

// Act index 3 keeps its own colours even while the special cycle runs.
const ENV_CYCLE_STRUCT* sColorTable(const ENV_STRUCT* ptEnv, int32_t nActIndex) {
    if (nActIndex == ACT_INDEX_FIXED_LIGHT) {
        return gtEnvCyclesAct4;
    }
    return ptEnv->bSpecial ? gtEnvCyclesSpecial : gtEnvCycles;
}

/* Enters row nIndex of the entry table at its start. */
void sEnterRow(ENV_STRUCT* ptEnv, int32_t nIndex, int32_t bSpecial) {
    // Sets phase value and angle but not nIndex, which the callers keep in step. Row 3 at cycle
    // time 128 gives 180 * 128 = 23040.
    const ENV_CYCLE_STRUCT& tRow = sEntryTable(bSpecial)[nIndex];
    ptEnv->nPhaseValue = tRow.nPhaseValue;
    ptEnv->nAngle = tRow.nStartAngle * ptEnv->nCycleTime;
}

void sEnvUpdateIntensity(ENV_STRUCT* ptEnv, int32_t eLevelId, int32_t nActIndex) {
    if (nActIndex == ACT_INDEX_FIXED_LIGHT) {
        int32_t nTarget = FIXED_LIGHT_OTHER;
        for (const LEVEL_LIGHT_STRUCT& t : sgtFixedLights) {
            if (t.eLevelId == eLevelId) {
                nTarget = t.nIntensity;
            }
        }
        // Moves one unit a call, so going from 128 to the 64 of level 104 takes 64 calls. This
        // branch and the special one return before the light vector is computed, so it keeps its
        // last values.
        if (ptEnv->nIntensity < nTarget) {
            ++ptEnv->nIntensity;
        } else if (ptEnv->nIntensity > nTarget) {
            --ptEnv->nIntensity;
        }
        return;
    }
    if (ptEnv->bSpecial) {
        // Falls by 8 a call and stops at 32: 36 becomes 28 and is lifted back to 32. An intensity
        // already below 32 jumps up to it.
        if (ptEnv->nIntensity > SPECIAL_DIM_FLOOR) {
            ptEnv->nIntensity -= SPECIAL_DIM_STEP;
        }
        if (ptEnv->nIntensity < SPECIAL_DIM_FLOOR) {
            ptEnv->nIntensity = SPECIAL_DIM_FLOOR;
        }
        return;
    }
    /* Single precision throughout: the intensity is taken from the stored
     * height of the light. */
    const float fDegrees = static_cast<float>(ptEnv->nAngle) / static_cast<float>(ptEnv->nCycleTime);
    const float fRadians = fDegrees * (1.0f / 180.0f) * PI_F;
    ptEnv->fLightX = -cosf(fRadians);
    ptEnv->fLightY = 0.0f;
    ptEnv->fLightZ = sinf(fRadians);
    // The second half of the day counts at half height, so night dims less than noon brightens.
    if (ptEnv->nAngle >= HALF_DAY_DEGREES * ptEnv->nCycleTime) {
        ptEnv->fLightZ *= 0.5f;
    }
    // At 0 degrees the height is 0 and the result 128; at 90 it is 256, cut to 255; at 270 the
    // halved height of -0.5 gives 64. The 0.5 rounds before the cast truncates.
    int32_t nIntensity = static_cast<int32_t>(ptEnv->fLightZ * 128.0f + 128.0f + 0.5f);
    if (nIntensity < 0) {
        nIntensity = 0;
    } else if (nIntensity > 255) {
        nIntensity = 255;
    }
    ptEnv->nIntensity = nIntensity;
}

// The difference is signed, so a channel can fall as well as rise. From 125 to 208 at a blend of
// 0.5 the step is 83 * 0.5 + 0.5 = 42, giving 167.
uint8_t sBlend(uint8_t bCurrent, uint8_t bNext, float fBlend) {
    const int32_t nDifference = static_cast<int32_t>(bNext) - static_cast<int32_t>(bCurrent);
    const float fStep = static_cast<float>(nDifference) * fBlend + 0.5f;
    return static_cast<uint8_t>(static_cast<int32_t>(bCurrent) + static_cast<int32_t>(fStep));
}

void sEnvUpdateColor(ENV_STRUCT* ptEnv, int32_t nActIndex) {
    const ENV_CYCLE_STRUCT* ptTable = sColorTable(ptEnv, nActIndex);
    const ENV_CYCLE_STRUCT& tCurrent = ptTable[ptEnv->nIndex];
    const ENV_CYCLE_STRUCT& tNext = ptTable[sNextRow(ptEnv->nIndex)];
    const int32_t nStart = tCurrent.nStartAngle * ptEnv->nCycleTime;
    // A next row that starts at 0 lies at the end of the day, so 360 is used. From 350 the span is
    // then 10 degrees and not -350.
    const int32_t nEnd = tNext.nStartAngle ? tNext.nStartAngle * ptEnv->nCycleTime : DAY_DEGREES * ptEnv->nCycleTime;
    float fBlend = static_cast<float>(ptEnv->nAngle - nStart) / static_cast<float>(nEnd - nStart);
    /* A row can be held or entered where another table's range lies (act
     * index 3 at a fast clock, or the special cycle there): the blend stays
     * between the two rows' colours instead of running past them. */
    if (!(fBlend >= 0.0f)) {
        fBlend = 0.0f;
    } else if (fBlend > 1.0f) {
        fBlend = 1.0f;
    }
    ptEnv->bRed = sBlend(tCurrent.bRed, tNext.bRed, fBlend);
    ptEnv->bGreen = sBlend(tCurrent.bGreen, tNext.bGreen, fBlend);
    ptEnv->bBlue = sBlend(tCurrent.bBlue, tNext.bBlue, fBlend);
}

// Not a mere refresh: under act index 3 or the special cycle each call can move the intensity
// another step, so extra calls speed up the fade.
void sUpdateLight(ENV_STRUCT* ptEnv, const PLACE_STRUCT& tPlace) {
    sEnvUpdateIntensity(ptEnv, tPlace.eLevelId, tPlace.nActIndex);
    sEnvUpdateColor(ptEnv, tPlace.nActIndex);
}

}  // namespace

extern "C" {

ENV_STRUCT* EnvAlloc(HMEMPOOL hMemPool) {
    auto* ptEnv = static_cast<ENV_STRUCT*>(TovikPoolAlloc(hMemPool, sizeof(ENV_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptEnv);
    memset(ptEnv, 0, sizeof(*ptEnv));
    ptEnv->nIndex = START_INDEX;
    ptEnv->nSpeedIndex = 0;
    // Must be set before the row is entered, which multiplies by it, and before the intensity is
    // computed, which divides by it.
    ptEnv->nCycleTime = gnEnvCycleTimes[0];
    sEnterRow(ptEnv, START_INDEX, 0);
    sUpdateLight(ptEnv, {0, 0});
    ptEnv->dwReserved = 0;
    ptEnv->dwCreateTick = PlatformGetTickCount();
    ptEnv->bSpecial = 0;
    return ptEnv;
}

void EnvFree(HMEMPOOL hMemPool, ENV_STRUCT* ptEnv) {
    TovikPoolFree(hMemPool, ptEnv, sgszSourceFile, __LINE__, 0);
}

// Returns 1 when the phase value changes, not when the row does: going from row 3 to row 4 keeps
// phase 1 and returns 0.
int32_t EnvUpdate(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom) {
    ENV_STRUCT* ptEnv = sEnvOf(ptAct);
    const int32_t nOldPhase = ptEnv->nPhaseValue;
    const PLACE_STRUCT tPlace = sPlaceOf(hRoom);
    ptEnv->nAngle += 1;
    if (!ptEnv->bSpecial) {
        if (tPlace.nActIndex == ACT_INDEX_FIXED_LIGHT) {
            ptEnv->nAngle += FIXED_LIGHT_STEP;
        } else if (gtEnvCycles[ptEnv->nIndex].nPhaseValue == NIGHT_PHASE) {
            // The night row moves 2 units an update, or 10 at act index 2. At cycle time 128 its
            // 140 degrees are 17920 units, so it lasts 8960 or 1792 updates.
            ptEnv->nAngle += NIGHT_STEP;
            if (tPlace.nActIndex == ACT_INDEX_NIGHT_FAST) {
                ptEnv->nAngle += NIGHT_FAST_STEP;
            }
        }
    }
    if (ptEnv->nAngle >= DAY_DEGREES * ptEnv->nCycleTime) {
        // The angle returns to exactly 0 and drops any overshoot, so the row that starts at 0 is
        // still hit.
        ptEnv->nAngle = 0;
    }
    const int32_t nNext = sNextRow(ptEnv->nIndex);
    /* Only an exact hit enters the next row: a step over its start does not. */
    if (ptEnv->nAngle == sCompareTable(ptEnv, tPlace.nActIndex)[nNext].nStartAngle * ptEnv->nCycleTime) {
        ptEnv->nIndex = nNext;
        sEnterRow(ptEnv, nNext, ptEnv->bSpecial);
    }
    sUpdateLight(ptEnv, tPlace);
    return ptEnv->nPhaseValue != nOldPhase ? 1 : 0;
}

void EnvGetLightVector(ACT_STRUCT* ptAct, float* pfX, float* pfY, float* pfZ, float* pfW) {
    const ENV_STRUCT* ptEnv = sEnvOf(ptAct);
    *pfX = ptEnv->fLightX;
    *pfY = ptEnv->fLightY;
    *pfZ = ptEnv->fLightZ;
    *pfW = 0.0f;
}

int32_t EnvGetIntensity(ACT_STRUCT* ptAct) {
    return sEnvOf(ptAct)->nIntensity;
}

void EnvGetColor(ACT_STRUCT* ptAct, uint8_t* pbRed, uint8_t* pbGreen, uint8_t* pbBlue) {
    const ENV_STRUCT* ptEnv = sEnvOf(ptAct);
    *pbRed = ptEnv->bRed;
    *pbGreen = ptEnv->bGreen;
    *pbBlue = ptEnv->bBlue;
}

uint32_t EnvGetReserved(ACT_STRUCT* ptAct) {
    return sEnvOf(ptAct)->dwReserved;
}

// Jumps to the next row's start wherever the angle stands. The change of phase is not reported,
// and a later EnvUpdate will not report it either, as it compares only with the phase at its own
// start.
void EnvNextPhase(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom) {
    ENV_STRUCT* ptEnv = sEnvOf(ptAct);
    ptEnv->nIndex = sNextRow(ptEnv->nIndex);
    sEnterRow(ptEnv, ptEnv->nIndex, ptEnv->bSpecial);
    sUpdateLight(ptEnv, sPlaceOf(hRoom));
}

int32_t EnvGetPhaseIndex(ACT_STRUCT* ptAct) {
    return sEnvOf(ptAct)->nIndex;
}

// The angle is in units of the current cycle time, so it can be given to EnvSetCycle only under
// the same cycle time.
void EnvGetCycleState(ACT_STRUCT* ptAct, int32_t* pnIndex, int32_t* pnAngle, int32_t* pbSpecial) {
    const ENV_STRUCT* ptEnv = sEnvOf(ptAct);
    *pnIndex = ptEnv->nIndex;
    *pnAngle = ptEnv->nAngle;
    *pbSpecial = ptEnv->bSpecial;
}

void EnvSetCycle(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom, int32_t nIndex, int32_t nAngle, int32_t bSpecial) {
    ENV_STRUCT* ptEnv = sEnvOf(ptAct);
    TOVIK_ASSERT_TEXT(nIndex >= 0, "nIndex >= 0");
    TOVIK_ASSERT_TEXT(nIndex < NUM_CYCLES, "nIndex < NUM_CYCLES");
    TOVIK_ASSERT_TEXT(nAngle >= 0, "nAngle >= 0");
    // The limit depends on the cycle time, so a new cycle time has to be stored before this call.
    TOVIK_ASSERT_TEXT(nAngle < (DAY_DEGREES * ptEnv->nCycleTime), "nAngle < ( 360 * ptEnv->nCycleTime )");
    const PLACE_STRUCT tPlace = sPlaceOf(hRoom);
    ptEnv->nIndex = nIndex;
    ptEnv->nAngle = nAngle;
    ptEnv->nPhaseValue = sEntryTable(bSpecial)[nIndex].nPhaseValue;
    /* The intensity follows the rule of the cycle that was running. */
    sEnvUpdateIntensity(ptEnv, tPlace.eLevelId, tPlace.nActIndex);
    ptEnv->bSpecial = bSpecial;
    // The special cycle replaces the given angle with the row's start and refreshes the light at
    // once. The normal cycle keeps the given angle, and its colour waits for the next EnvUpdate.
    if (bSpecial) {
        sEnterRow(ptEnv, nIndex, 1);
        sUpdateLight(ptEnv, tPlace);
    }
}

int32_t EnvGetPhaseValue(ACT_STRUCT* ptAct) {
    return sEnvOf(ptAct)->nPhaseValue;
}

int32_t EnvGetCycleTime(ACT_STRUCT* ptAct) {
    return sEnvOf(ptAct)->nCycleTime;
}

void EnvCycleSpeed(ACT_STRUCT* ptAct, ROOM_STRUCT* hRoom) {
    ENV_STRUCT* ptEnv = sEnvOf(ptAct);
    ptEnv->nSpeedIndex = ptEnv->nSpeedIndex + 1 >= NUM_ENV_CYCLE_TIMES ? 0 : ptEnv->nSpeedIndex + 1;
    ptEnv->nCycleTime = gnEnvCycleTimes[ptEnv->nSpeedIndex];
    // The old angle is in the old units, so the row starts over: row 3 goes from 23040 at time 128
    // to 720 at time 4. Progress within the row is lost.
    sEnterRow(ptEnv, ptEnv->nIndex, ptEnv->bSpecial);
    sUpdateLight(ptEnv, sPlaceOf(hRoom));
}

void EnvStartSpecialCycle(ACT_STRUCT* ptAct) {
    ENV_STRUCT* ptEnv = sEnvOf(ptAct);
    ptEnv->nSpeedIndex = 1;
    ptEnv->nCycleTime = gnEnvCycleTimes[1];
    // The speed fields are set first because EnvSetCycle checks and scales the angle by them. With
    // no room, the light is worked out for level 0.
    EnvSetCycle(ptAct, nullptr, 0, 0, 1);
}

void EnvStartNormalCycle(ACT_STRUCT* ptAct) {
    ENV_STRUCT* ptEnv = sEnvOf(ptAct);
    ptEnv->nSpeedIndex = 0;
    ptEnv->nCycleTime = gnEnvCycleTimes[0];
    // Row 2 at angle 0 is also where EnvAlloc starts a new cycle.
    EnvSetCycle(ptAct, nullptr, 2, 0, 0);
}

}  // extern "C"
