/*
 * Modes and animation of units: setting and starting a mode per unit type,
 * the frame rate from the animation data and the speed stats, the tick's
 * advance with its events, the skill sequences, the start frame and the
 * moving modes.
 *
 * Frame values are 8.8 fixed point: 0x100 is one frame.
 */
#include <stdint.h>

#include <algorithm>

#include "DATATBLS/AnimTbls.h"
#include "DATATBLS/CharTbls.h"
#include "DATATBLS/MissileTbls.h"
#include "DATATBLS/ObjTbls.h"
#include "DATATBLS/Sequence.h"
#include "PATH/Path.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"
#include "SKILLS/Skills.h"
#include "Stats/States.h"
#include "Stats/Stats.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsParts.h"

namespace {

// Keeps three values per unit in step: the current frame, the rate added to it each tick and the
// frame count that ends it. UnitSetMode stores a new mode and UnitStartMode fills those values by
// unit type, going through UnitUpdateFrameRate for players and monsters. UnitAdvanceAnimation then
// runs per tick, leaving the last event it met in bFrameEvent. Sequences take another path: a
// position walks a table that supplies mode, frame and event, while the frame count runs down to
// zero. Lookups here go through a remapped type, class and mode, so the unit's own fields may
// differ from the row used.
constexpr const char* sgszSourceFile = "UNITS\\Units";

constexpr int32_t FRAME_ONE = 0x100;

/* Player and monster modes named here. */
constexpr int32_t PLAYER_MODE_WALK = 2;
constexpr int32_t PLAYER_MODE_RUN = 3;
constexpr int32_t PLAYER_MODE_GETHIT = 4;
constexpr int32_t PLAYER_MODE_TOWNWALK = 6;
constexpr int32_t PLAYER_MODE_ATTACK1 = 7;
constexpr int32_t PLAYER_MODE_ATTACK2 = 8;
constexpr int32_t PLAYER_MODE_BLOCK = 9;
constexpr int32_t PLAYER_MODE_CAST = 10;
constexpr int32_t PLAYER_MODE_SKILL3 = 15;
constexpr int32_t PLAYER_MODE_SEQUENCE = 18;
constexpr int32_t PLAYER_MODE_KNOCKBACK = 19;
constexpr int32_t NUM_PLAYER_MODES = 20;
constexpr int32_t MONSTER_MODE_NEUTRAL = 1;
constexpr int32_t MONSTER_MODE_WALK = 2;
constexpr int32_t MONSTER_MODE_GETHIT = 3;
constexpr int32_t MONSTER_MODE_BLOCK = 6;
constexpr int32_t MONSTER_MODE_CAST = 7;
constexpr int32_t MONSTER_MODE_SKILL1 = 8;
constexpr int32_t MONSTER_MODE_SKILL2 = 9;
constexpr int32_t MONSTER_MODE_KNOCKBACK = 13;
constexpr int32_t MONSTER_MODE_SEQUENCE = 14;
constexpr int32_t MONSTER_MODE_RUN = 15;
constexpr int32_t NUM_MONSTER_MODES = 16;
constexpr int32_t ITEM_MODE_ON_GROUND = 3;
constexpr int32_t ITEM_MODE_DROPPING = 5;

/* The monster base class whose two skill modes move. */
constexpr int32_t MONSTER_BASE_MOVING_SKILLS = 110;

/* Mode classes: A moves at a moving skill's speed, B always moves, C attacks
 * at an attacking skill's speed, D is always an attack, E plays at the
 * animation's own speed. */
enum : uint8_t { MODE_A = 0x01, MODE_B = 0x02, MODE_C = 0x04, MODE_D = 0x08, MODE_E = 0x10 };

// Indexed by mode number. A 0 entry belongs to no class, so unless UnitUpdateFrameRate handles
// that mode by name first, it plays at the rate of STAT_OTHER_ANIM_RATE.
constexpr uint8_t sgbPlayerModeClasses[NUM_PLAYER_MODES] = {
    MODE_E, 0,     MODE_B, MODE_B,         0,              0,              MODE_B,         MODE_D, MODE_D,
    0,      0,     MODE_D, 0,              MODE_A | MODE_C, MODE_A | MODE_C, MODE_A | MODE_C, MODE_A | MODE_C,
    MODE_E, MODE_A | MODE_C, 0};

// Modes 8 to 11 carry both A and B. B is tested first in sMoves, so they count as moving without a
// look at the current skill.
constexpr uint8_t sgbMonsterModeClasses[NUM_MONSTER_MODES] = {
    MODE_E,          0,      MODE_B,          0, MODE_D, MODE_D, 0, 0, MODE_A | MODE_B, MODE_A | MODE_B,
    MODE_A | MODE_B, MODE_A | MODE_B, MODE_E, 0, MODE_A | MODE_C, MODE_B};

/* Skill flags: a moving skill, and one that does not move after all. */
constexpr uint32_t SKILL_FLAG_MOVES = 0x1;
constexpr uint32_t SKILL_FLAG_STANDS = 0x1000;

/* The speed stats. */
constexpr int32_t STAT_VELOCITY_PERCENT = 67;
constexpr int32_t STAT_ATTACK_RATE = 68;
constexpr int32_t STAT_OTHER_ANIM_RATE = 69;
constexpr int32_t STAT_BLOCK_STATE = 101; /* the state that speeds blocking */

/* The path velocity of a knockback. */
constexpr int32_t KNOCKBACK_VELOCITY = 0x1000;

/* Base rates of moving modes for players. */
constexpr int32_t PLAYER_RUN_BASE_RATE = 101;
constexpr int32_t PLAYER_WALK_BASE_RATE = 213;

/* An item on the ground shows the last of its 17 frames; one dropping plays
 * them. */
constexpr int32_t ITEM_FRAME_COUNT = 0x1100;
// Frames count from 0, so the last of 17 is frame 16, which is 0x1000 in fixed point.
constexpr int32_t ITEM_LAST_FRAME = 0x1000;

/* Body locations of the hands. */
constexpr int32_t BODYLOC_RIGHT_HAND = 4;
constexpr int32_t BODYLOC_LEFT_HAND = 5;
constexpr int32_t CLASS_DUAL_WIELDER = 4;

bool sIsMover(const UNIT_STRUCT* ptUnit) { return ptUnit->eType == UNIT_PLAYER || ptUnit->eType == UNIT_MONSTER; }

// The type test comes first because hAnimSequence counts only for players and monsters; other
// types are treated as playing plainly whatever the field holds.
bool sInSequence(const UNIT_STRUCT* ptUnit) { return sIsMover(ptUnit) && ptUnit->hAnimSequence; }

/* The unit's type, class and mode for an animation lookup. */
struct ANIM_KEY_STRUCT {
    int32_t nType;
    int32_t nClass;
    int32_t nMode;
};

// Hands copies of type, class and mode to SkillsRemapMode, which may replace each of them. Code
// that picks tables must use the result, while code that asks about the unit itself keeps reading
// ptUnit.
ANIM_KEY_STRUCT sRemappedKey(UNIT_STRUCT* ptUnit) {
    ANIM_KEY_STRUCT t{static_cast<int32_t>(ptUnit->eType), ptUnit->nClass, ptUnit->eMode};
    SkillsRemapMode(ptUnit, &t.nType, &t.nClass, &t.nMode);
    return t;
}

// Any type other than player is looked up in the monster table, so callers must have ruled out the
// rest first, as UnitUpdateFrameRate does by assertion. A mode outside the table gives no classes
// instead of reading past it.
uint8_t sModeClasses(const ANIM_KEY_STRUCT& t) {
    if (t.nType == static_cast<int32_t>(UNIT_PLAYER)) {
        return (t.nMode >= 0 && t.nMode < NUM_PLAYER_MODES) ? sgbPlayerModeClasses[t.nMode] : 0;
    }
    return (t.nMode >= 0 && t.nMode < NUM_MONSTER_MODES) ? sgbMonsterModeClasses[t.nMode] : 0;
}

const OBJECT_STATS_STRUCT* sObjectRow(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT_TEXT(ptUnit->uTypeData.ptObjectData, "ptUnit->uTypeData.ptObjectData");
    const OBJECT_STATS_STRUCT* ptStats = ptUnit->uTypeData.ptObjectData->ptObjectStats;
    TOVIK_ASSERT(ptStats);
    return ptStats;
}

const CHAR_STATS_STRUCT* sCharRow(int32_t nClass) {
    const CHAR_STATS_STRUCT* ptStats = DataTablesGetCharStats(nClass);
    TOVIK_ASSERT(ptStats);
    return ptStats;
}

void sSetVelocity(UNIT_STRUCT* ptUnit, int32_t nVelocity) {
    /* a mover without a path has no velocity to set */
    if (ptUnit->hPath) {
        PathSetVelocity(static_cast<PATH_STRUCT*>(ptUnit->hPath), nVelocity);
    }
}

/* An active weapon in the hand. */
bool sHoldsActiveWeapon(UNIT_STRUCT* ptUnit, int32_t nBodyLoc) {
    UNIT_STRUCT* hItem = UNITS_PART(InventoryGetItemFromBodyLoc)(ptUnit->ptInventory, nBodyLoc);
    return hItem && UNITS_PART(ITEMSIsWeapon)(hItem) && UNITS_PART(ITEMSCheckIfActive)(hItem);
}

// Rates are in 1/256 frame per tick before the speed percentage: 213 is about five sixths of a
// frame. Running has roughly half the walking rate because the ground speed is set apart from it,
// through the path velocity.
int32_t sBaseRate(UNIT_STRUCT* ptUnit, const ANIM_KEY_STRUCT& t) {
    if (t.nType == static_cast<int32_t>(UNIT_PLAYER)) {
        return t.nMode == PLAYER_MODE_RUN ? PLAYER_RUN_BASE_RATE : PLAYER_WALK_BASE_RATE;
    }
    if (t.nType == static_cast<int32_t>(UNIT_MONSTER)) {
        const int32_t nWalkSpeed = UNITS_PART(MonsterGetWalkSpeed)(ptUnit->nClass);
        return t.nMode == MONSTER_MODE_RUN ? nWalkSpeed / 2 : nWalkSpeed;
    }
    return 0;
}

// Sums three stats with consecutive ids: an eFirst of 92 reads 92, 93 and 94. Renumbering any of
// these stats breaks the callers, which name only the first.
int32_t sTotal3(UNIT_STRUCT* ptUnit, int32_t eFirst) {
    return StatsGetTotalStat(ptUnit, eFirst) + StatsGetTotalStat(ptUnit, eFirst + 1) +
           StatsGetTotalStat(ptUnit, eFirst + 2);
}

/* s x (sum + nAdd) / 100, unsigned, as the speed stats of these modes are
 * defined. */
int32_t sUnsignedRate(uint32_t dwSpeed, int32_t nPercent) {
    // Multiplies before dividing so that the percentage keeps its precision: speed 256 at 150
    // percent gives 38400 / 100 = 384, one and a half frames per tick.
    return static_cast<int32_t>(dwSpeed * static_cast<uint32_t>(nPercent) / 100u);
}

bool sMoves(UNIT_STRUCT* ptUnit, const ANIM_KEY_STRUCT& t, uint8_t bClasses) {
    // For an NPC the mode alone decides, and the class table and current skill are not consulted.
    // Its skill modes therefore do not count as moving, although the table marks modes 8 to 11
    // with B.
    if (t.nType == static_cast<int32_t>(UNIT_MONSTER) && UNITS_PART(MonsterIsNPC)(ptUnit->nClass)) {
        return t.nMode == MONSTER_MODE_WALK || t.nMode == MONSTER_MODE_RUN;
    }
    if (bClasses & MODE_B) {
        return true;
    }
    if (bClasses & MODE_A) {
        struct SKILL_STRUCT* hSkill = UNITS_PART(UnitGetCurrentSkill)(ptUnit);
        const uint32_t dwFlags = UNITS_PART(SkillsGetFlags)(hSkill);
        // Both flags have to agree: the moving flag set and the standing flag clear. A skill with
        // both set is treated as standing.
        return (dwFlags & SKILL_FLAG_MOVES) && !(dwFlags & SKILL_FLAG_STANDS);
    }
    return false;
}

// Asked only after sMoves has said no, so a mode marked A and C uses the attack rate just when its
// skill does not move. Class D needs no skill; class C needs a current skill whose table row sets
// nUseAttackRate.
bool sUsesAttackRate(UNIT_STRUCT* ptUnit, uint8_t bClasses) {
    if (bClasses & MODE_D) {
        return true;
    }
    if (!(bClasses & MODE_C)) {
        return false;
    }
    struct SKILL_STRUCT* hSkill = UNITS_PART(UnitGetCurrentSkill)(ptUnit);
    if (!hSkill) {
        return false;
    }
    const SKILL_STATS_STRUCT* ptSkill = DataTablesGetSkillStats(UNITS_PART(SkillsGetSkillId)(hSkill));
    return ptSkill && ptSkill->nUseAttackRate;
}

// The stat reads must lie between the switch to the active weapon's stats and the switch back to
// the primary weapon's; an early return between them would leave the unit on the active set. With
// speed 256 and a total of 120 the rate is 307; a class 4 player with active weapons in both hands
// gets 130 and so 332.
int32_t sAttackRate(UNIT_STRUCT* ptUnit, const ANIM_KEY_STRUCT& t, uint32_t dwSpeed) {
    UNITS_PART(UnitUseActiveWeaponStats)(ptUnit);
    int32_t v = StatsGetStat(ptUnit, STAT_ATTACK_RATE) + sTotal3(ptUnit, 92);
    /* a unit without an inventory has empty hands */
    if (t.nType == static_cast<int32_t>(UNIT_PLAYER) && t.nClass == CLASS_DUAL_WIELDER && ptUnit->ptInventory &&
        sHoldsActiveWeapon(ptUnit, BODYLOC_RIGHT_HAND) && sHoldsActiveWeapon(ptUnit, BODYLOC_LEFT_HAND)) {
        v += 10;
    }
    // The floor has to come before sUnsignedRate, where a negative total would turn into a huge
    // unsigned number.
    v = std::max(v, 15);
    const int32_t nRate = sUnsignedRate(dwSpeed, v);
    UNITS_PART(UnitUsePrimaryWeaponStats)(ptUnit);
    return nRate;
}

/* Scans the event bytes of frames nFirst to nLast (only the record's 144);
 * the last code 1 to 4 met stays. */
void sScanEvents(UNIT_STRUCT* ptUnit, int32_t nFirst, int32_t nLast) {
    const ANIMDATA_RECORD* ptAnimData = ptUnit->ptAnimData;
    if (!ptAnimData) {
        return;
    }
    // Both ends are clamped since callers pass raw frame numbers, and an animation may have more
    // frames than the record has event bytes. If first is past last, the loop does not run and
    // bFrameEvent keeps its value.
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, MAX_FRAMES - 1);
    for (int32_t n = nFirst; n <= nLast; ++n) {
        const uint8_t bEvent = ptAnimData->bEvents[n];
        if (bEvent >= 1 && bEvent <= 4) {
            ptUnit->bFrameEvent = bEvent;
        }
    }
}

// Copies the table entry at nSeqPosition into the unit. The entry's event overwrites bFrameEvent
// even when it is 0, unlike sScanEvents, which writes only codes 1 to 4. The table gives whole
// frames, hence the shift; nValue is not used.
void sReadSequenceFrame(UNIT_STRUCT* ptUnit) {
    int32_t nMode = 0, nFrame = 0, nValue = 0, nEvent = 0;
    DataTablesGetSequenceFrame(ptUnit->hAnimSequence, ptUnit->nSeqPosition, &nMode, &nFrame, &nValue, &nEvent);
    ptUnit->nSeqMode = nMode;
    ptUnit->nFrame = nFrame << 8;
    ptUnit->bFrameEvent = static_cast<uint8_t>(nEvent);
}

void sStartObject(UNIT_STRUCT* ptUnit, int32_t nMode) {
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nMode) < NUM_OBJECTMODES, "nNewMode < NUM_OBJECTMODES");
    const OBJECT_STATS_STRUCT* ptRow = sObjectRow(ptUnit);
    // The table's frame count is already in fixed point and is stored as it is, while the start
    // frame is a whole number and needs the shift.
    ptUnit->nFrameCount = ptRow->nFrameCnt[nMode];
    ptUnit->nFrame = ptRow->bStart[nMode] << 8;
    const uint32_t d = static_cast<uint32_t>(ptRow->nFrameDelta[nMode]);
    // Synchronised objects take the exact table rate and draw nothing from the unit's seed, so
    // equal rows run at equal rates.
    if (ptRow->bSync) {
        ptUnit->nFrameRate = static_cast<int32_t>(d);
        return;
    }
    // Spreads the rate around the table value so that like objects drift apart. For d = 256 the
    // base is 256 - 16 = 240, and the random part is drawn with a bound of 32. Below 8 the bound
    // would be 0, so no number is drawn.
    uint32_t dwRate = d - d / 16;
    if (d / 8 != 0) {
        dwRate += RandomNumber(&ptUnit->tSeed, static_cast<int32_t>(d / 8));
    }
    ptUnit->nFrameRate = static_cast<int32_t>(dwRate);
}

/* A player's or monster's plain (not sequence) start. */
void sStartPlain(UNIT_STRUCT* ptUnit) {
    // The old sequence must be dropped first, or UnitAdvanceAnimation would go on stepping it. The
    // frame count comes last because UnitUpdateFrameRate is what loads the ptAnimData read here.
    ptUnit->hAnimSequence = nullptr;
    UnitUpdateFrameRate(ptUnit);
    ptUnit->nFrameCount = static_cast<int32_t>(ptUnit->ptAnimData->dwFrames << 8);
}

void sAddRunVelocity(UNIT_STRUCT* ptUnit, int32_t nClass) {
    const CHAR_STATS_STRUCT* ptRow = sCharRow(nClass);
    const int32_t nWalk = ptRow->bWalkVelocity;
    const int32_t nRun = ptRow->bRunVelocity;
    // A row without walking speed gets no list, which also keeps the division below from dividing
    // by zero.
    if (nWalk == 0) {
        return;
    }
    STATS_LIST_STRUCT* ptList =
        StatsAllocList(ptUnit->hMemPool, STATS_LIST_MODE_BOUND, 0, ptUnit->eType, ptUnit->dwUnitId);
    // Stores how much faster running is than walking, as a percentage on top of the walk velocity
    // that UnitUpdateFrameRate uses for both. Walk 6 and run 9 give 900 / 6 - 100 = 50.
    StatsListSetStat(ptList, STAT_VELOCITY_PERCENT, nRun * 100 / nWalk - 100);
    StatsLinkList(ptUnit, ptList);
}

}  // namespace

extern "C" {

int32_t UnitGetAnimMode(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    return sInSequence(ptUnit) ? ptUnit->nSeqMode : ptUnit->eMode;
}

// Only stores the value: neither frame, rate nor event changes. During a sequence it replaces the
// sequence's inner mode, which the next advance reads anew from the table.
void UnitSetAnimMode(UNIT_STRUCT* ptUnit, int32_t nMode) {
    TOVIK_ASSERT(ptUnit);
    if (sInSequence(ptUnit)) {
        ptUnit->nSeqMode = nMode;
    } else {
        ptUnit->eMode = nMode;
    }
}

// Returns 1 if the mode was started and 0 if the unit was already in it. Setting the same mode
// again does not restart the animation, but still reports the unit as changed, except for a
// monster in its neutral mode.
int32_t UnitSetMode(UNIT_STRUCT* ptUnit, int32_t nMode) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT(ptUnit->eType != UNIT_ROOMTILE);
    if (nMode != ptUnit->eMode) {
        UnitAddToChangedList(ptUnit);
        ptUnit->dwFlags |= UNIT_FLAG_MODE_CHANGED;
        ptUnit->eMode = nMode;
        // Old lists go before UnitStartMode, which may link a new velocity list for the mode being
        // entered; the other order would expose that new list to the removal.
        StatsRemoveStateLists(ptUnit);
        UnitStartMode(ptUnit);
        return 1;
    }
    if (!(ptUnit->eType == UNIT_MONSTER && nMode == MONSTER_MODE_NEUTRAL)) {
        UnitAddToChangedList(ptUnit);
        ptUnit->dwFlags |= UNIT_FLAG_MODE_CHANGED;
    }
    return 0;
}

int32_t UnitStartMode(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    // Cleared before the type's own start, because starting a sequence may already set the event
    // of its first entry.
    ptUnit->bFrameEvent = 0;
    // A default for all types; sequences, objects and items on the ground overwrite it below.
    ptUnit->nFrame = UnitGetStartFrame(ptUnit) << 8;
    const ANIM_KEY_STRUCT t = sRemappedKey(ptUnit);
    switch (static_cast<uint32_t>(t.nType)) {
        case UNIT_PLAYER:
            if (t.nMode == PLAYER_MODE_RUN || t.nMode == PLAYER_MODE_KNOCKBACK) {
                // The list must be linked before sStartPlain, since UnitUpdateFrameRate reads the
                // velocity stat to work out the running rate and path velocity.
                sAddRunVelocity(ptUnit, t.nClass);
            }
            if (t.nMode == PLAYER_MODE_SEQUENCE) {
                // UnitUpdateFrameRate leaves nFrameCount alone, so the count set by the sequence
                // stays. It still loads the animation record and, for a moving skill, sets the
                // path velocity.
                UnitStartSequence(ptUnit);
                UnitUpdateFrameRate(ptUnit);
            } else {
                sStartPlain(ptUnit);
            }
            break;
        case UNIT_MONSTER:
            if (t.nMode == MONSTER_MODE_SEQUENCE) {
                UnitStartSequence(ptUnit);
                UnitUpdateFrameRate(ptUnit);
            } else {
                sStartPlain(ptUnit);
            }
            break;
        case UNIT_OBJECT:
            sStartObject(ptUnit, t.nMode);
            break;
        case UNIT_MISSILE: {
            const MISSILE_STATS_STRUCT* ptRow = DataTablesGetMissileStats(ptUnit->nClass);
            ptUnit->nFrameRate = FRAME_ONE;
            ptUnit->nFrameCount = ptRow->bAnimLen << 8;
            break;
        }
        case UNIT_ITEM:
            if (t.nMode == ITEM_MODE_ON_GROUND) {
                // A rate of 0 keeps the item on frame 16, as 0x1000 stays below the count of
                // 0x1100. Item modes other than these two keep the rate and count they had.
                ptUnit->nFrameRate = 0;
                ptUnit->nFrameCount = ITEM_FRAME_COUNT;
                ptUnit->nFrame = ITEM_LAST_FRAME;
            } else if (t.nMode == ITEM_MODE_DROPPING) {
                ptUnit->nFrameRate = FRAME_ONE;
                ptUnit->nFrameCount = ITEM_FRAME_COUNT;
            }
            break;
        default:
            break;
    }
    return 1;
}

void UnitStartSequence(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    ptUnit->hAnimSequence = DataTablesGetUnitSequence(ptUnit);
    TOVIK_ASSERT(ptUnit->hAnimSequence);
    ptUnit->nSeqLength = DataTablesGetUnitSequenceLength(ptUnit);
    ptUnit->nSeqPosition = 0;
    ptUnit->nSeqRate = FRAME_ONE;
    // Here the frame count is a countdown, not an end to compare nFrame with: a value of 12 gives
    // 0xC00, and at the starting rate it reaches 0 after 12 ticks.
    ptUnit->nFrameCount = DataTablesGetUnitSequenceValue(ptUnit) << 8;
    // Reads the first entry, so the sequence handle and position must be set by now.
    sReadSequenceFrame(ptUnit);
    ptUnit->dwFlags |= UNIT_FLAG_SEQUENCE_MODE;
}

// Tries the cases in a fixed order: modes with their own formula, then movement, attack, the
// animation's own speed, and last the general animation stat. The first match returns, so moving a
// case changes which formula a mode with several classes gets. Items are left alone; other types
// must remap to player or monster. Movement and knockback also set the path velocity.
void UnitUpdateFrameRate(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    if (ptUnit->eType == UNIT_ITEM) {
        return;
    }
    const ANIM_KEY_STRUCT t = sRemappedKey(ptUnit);
    ptUnit->ptAnimData = DataTablesGetUnitAnimInfo(ptUnit, t.nClass, t.nMode, static_cast<uint32_t>(t.nType),
                                                   ptUnit->ptInventory);
    const uint32_t s = ptUnit->ptAnimData->dwSpeed;
    const bool bPlayer = t.nType == static_cast<int32_t>(UNIT_PLAYER);
    const bool bMonster = t.nType == static_cast<int32_t>(UNIT_MONSTER);
    if ((bPlayer && t.nMode == PLAYER_MODE_CAST) || (bMonster && t.nMode == MONSTER_MODE_CAST)) {
        ptUnit->nFrameRate = sUnsignedRate(s, sTotal3(ptUnit, 104) + 100);
        return;
    }
    if ((bPlayer && t.nMode == PLAYER_MODE_BLOCK) || (bMonster && t.nMode == MONSTER_MODE_BLOCK)) {
        // The state raises the base percentage from 50 to 100. With speed 256 and a stat sum of
        // 20, the rate is 179 without it and 307 with it.
        const int32_t k = StatesTestState(ptUnit, STAT_BLOCK_STATE) ? 100 : 50;
        // A percentage of 0 would stop the animation on its frame for good; the floor of 1 keeps
        // it creeping on.
        ptUnit->nFrameRate = std::max(sUnsignedRate(s, sTotal3(ptUnit, 101) + k), 1);
        return;
    }
    if ((bPlayer && t.nMode == PLAYER_MODE_GETHIT) || (bMonster && t.nMode == MONSTER_MODE_GETHIT)) {
        ptUnit->nFrameRate = sUnsignedRate(s, sTotal3(ptUnit, 98) + 50);
        return;
    }
    if ((bPlayer && t.nMode == PLAYER_MODE_KNOCKBACK) || (bMonster && t.nMode == MONSTER_MODE_KNOCKBACK)) {
        ptUnit->nFrameRate = sBaseRate(ptUnit, t);
        // A fixed velocity: neither the speed stats nor the class's walk velocity affect how fast
        // a knocked back unit travels.
        sSetVelocity(ptUnit, KNOCKBACK_VELOCITY);
        return;
    }
    const uint32_t eTOU = static_cast<uint32_t>(t.nType);
    TOVIK_ASSERT((eTOU == UNIT_PLAYER) || (eTOU == UNIT_MONSTER));
    const uint8_t bClasses = sModeClasses(t);
    if (sMoves(ptUnit, t, bClasses)) {
        int32_t v = StatsGetStat(ptUnit, STAT_VELOCITY_PERCENT) + sTotal3(ptUnit, 95);
        // However much the unit is slowed, a quarter of the base speed remains. The same
        // percentage scales animation and path, keeping steps and ground speed together.
        v = std::max(v, 25);
        ptUnit->nFrameRate = sBaseRate(ptUnit, t) * v / 100;
        const int32_t nVelocity =
            bPlayer ? sCharRow(t.nClass)->bWalkVelocity : UNITS_PART(MonsterGetVelocity)(ptUnit->nClass);
        // Multiplies by 256 to reach the path's fixed point before dividing, so fractions survive:
        // velocity 6 at 150 percent gives 2304, which is 9 whole units.
        sSetVelocity(ptUnit, nVelocity * 256 * v / 100);
        return;
    }
    if (sUsesAttackRate(ptUnit, bClasses)) {
        ptUnit->nFrameRate = sAttackRate(ptUnit, t, s);
        return;
    }
    if (bClasses & MODE_E) {
        ptUnit->nFrameRate = static_cast<int32_t>(s);
        return;
    }
    // A negative stat is raised to 0 ahead of the unsigned product, so the animation stands still
    // instead of racing.
    ptUnit->nFrameRate = sUnsignedRate(s, std::max(StatsGetStat(ptUnit, STAT_OTHER_ANIM_RATE), 0));
}

void UnitAdvanceAnimation(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    ptUnit->bFrameEvent = 0;
    if (sInSequence(ptUnit)) {
        // The flag lasts for one tick: it is cleared here and set again below only if the new
        // entry has another mode than the last one.
        ptUnit->dwFlags &= ~UNIT_FLAG_SEQUENCE_MODE;
        const int32_t nOldMode = ptUnit->nSeqMode;
        ptUnit->nSeqPosition += ptUnit->nSeqRate;
        if (ptUnit->nSeqPosition >= ptUnit->nSeqLength) {
            ptUnit->nSeqPosition -= ptUnit->nSeqLength;
        }
        // The position may wrap and repeat the table, but the count only falls, and
        // UnitIsAnimationEnding waits for it to be exactly 0. The rate must therefore divide the
        // count evenly.
        ptUnit->nFrameCount -= ptUnit->nSeqRate;
        sReadSequenceFrame(ptUnit);
        if (ptUnit->nSeqMode != nOldMode) {
            ptUnit->dwFlags |= UNIT_FLAG_SEQUENCE_MODE;
        }
        return;
    }
    /* an animation of no frames (a room tile, a missile without AnimLen, an
     * empty record) stands still */
    if (ptUnit->nFrameCount <= 0) {
        return;
    }
    // At a full frame or more per tick the current frame was covered by the last scan, so this one
    // starts at the next: from 0x280 at rate 0x180 the frame becomes 0x400, and frames 3 and 4 are
    // scanned. At slower rates the tick may stay within the frame, so the scan includes it.
    int32_t nFirst = (ptUnit->nFrame >> 8) + (ptUnit->nFrameRate >= FRAME_ONE ? 1 : 0);
    ptUnit->nFrame += ptUnit->nFrameRate;
    if (ptUnit->nFrame >= ptUnit->nFrameCount) {
        const int32_t nStart = UnitGetStartFrame(ptUnit) << 8;
        while (ptUnit->nFrame >= ptUnit->nFrameCount) {
            // Scans the tail before wrapping, so events near the end are not lost. With count
            // 0x400, start 0 and rate 0x200, frame 0x300 becomes 0x500: the tail from 4 to 3 is
            // empty, the frame wraps to 0x100, and frames 0 and 1 are scanned after the loop.
            sScanEvents(ptUnit, nFirst, (ptUnit->nFrameCount >> 8) - 1);
            ptUnit->nFrame -= ptUnit->nFrameCount;
            ptUnit->nFrame += nStart;
            nFirst = 0;
            if (nStart >= ptUnit->nFrameCount) {
                /* a start at or past the end would wrap for ever */
                ptUnit->nFrame = nStart;
                break;
            }
        }
    }
    sScanEvents(ptUnit, nFirst, ptUnit->nFrame >> 8);
}

// Advances without events and wraps to the beginning, not to the mode's start frame. It subtracts
// the count once, so the rate must not exceed the count.
void UnitStepFrame(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    ptUnit->nFrame += ptUnit->nFrameRate;
    if (ptUnit->nFrame >= ptUnit->nFrameCount) {
        ptUnit->nFrame -= ptUnit->nFrameCount;
    }
}

// Plays up to nEnd, then repeats from nLoopStart, both in whole frames. With a loop from 4 to 10,
// frame 0x980 at rate 0x100 reaches 0xA80 and drops by 0x600 to 0x480, keeping the half frame.
void UnitStepFrameLoop(UNIT_STRUCT* ptUnit, int32_t nLoopStart, int32_t nEnd) {
    TOVIK_ASSERT(ptUnit);
    ptUnit->nFrame += ptUnit->nFrameRate;
    if (ptUnit->nFrame >= nEnd << 8) {
        ptUnit->nFrame -= (nEnd - nLoopStart) << 8;
    }
}

int32_t UnitGetStartFrame(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    const ANIM_KEY_STRUCT t = sRemappedKey(ptUnit);
    if (t.nType != static_cast<int32_t>(UNIT_PLAYER)) {
        return 0;
    }
    const bool bAttack = t.nMode == PLAYER_MODE_ATTACK1 || t.nMode == PLAYER_MODE_ATTACK2 ||
                         (t.nMode == PLAYER_MODE_SKILL3 && t.nClass == CLASS_DUAL_WIELDER);
    if (!bAttack || t.nClass < 0 || t.nClass > 1) {
        /* classes 2 to 4 start at 0 in every row */
        return 0;
    }
    // Without an inventory the weapon index counts as 0, which starts at frame 1. Indices 2 to 6
    // start at frame 2, and the rest at 0.
    const int32_t i = ptUnit->ptInventory ? UNITS_PART(UnitGetWeaponClassIndex)(ptUnit) : 0;
    if (i == 0) {
        return 1;
    }
    return (i >= 2 && i <= 6) ? 2 : 0;
}

// Looks one tick ahead for plain animations: frame 0x300 at rate 0x100 with count 0x400 is already
// ending, before UnitAdvanceAnimation wraps it. A sequence instead ends once its countdown is at
// 0.
int32_t UnitIsAnimationEnding(UNIT_STRUCT* ptUnit) {
    TOVIK_ASSERT(ptUnit);
    if (ptUnit->hAnimSequence) {
        return ptUnit->nFrameCount == 0;
    }
    return ptUnit->nFrame + ptUnit->nFrameRate >= ptUnit->nFrameCount;
}

// Objects report the count from the table row of their current mode rather than nFrameCount. A
// null unit gives 0 for both values.
void UnitGetFrameFixed(UNIT_STRUCT* ptUnit, int32_t* pnFrame, int32_t* pnFrameCount) {
    if (!ptUnit) {
        *pnFrame = 0;
        *pnFrameCount = 0;
        return;
    }
    *pnFrame = ptUnit->nFrame;
    if (ptUnit->eType == UNIT_OBJECT) {
        TOVIK_ASSERT_TEXT(static_cast<uint32_t>(ptUnit->eMode) < NUM_OBJECTMODES, "eMode < NUM_OBJECTMODES");
        *pnFrameCount = sObjectRow(ptUnit)->nFrameCnt[ptUnit->eMode];
    } else {
        *pnFrameCount = ptUnit->nFrameCount;
    }
}

void UnitGetFrame(UNIT_STRUCT* ptUnit, int32_t* pnFrame, int32_t* pnFrameCount) {
    TOVIK_ASSERT(ptUnit);
    UnitGetFrameFixed(ptUnit, pnFrame, pnFrameCount);
    *pnFrame >>= 8;
    *pnFrameCount >>= 8;
}

// A frame without a code from 1 to 4 leaves the earlier event in place. The unsigned comparison
// also turns away negative frames.
void UnitSetFrameEvent(UNIT_STRUCT* ptUnit, int32_t nFrame) {
    TOVIK_ASSERT(ptUnit);
    if (ptUnit->ptAnimData && static_cast<uint32_t>(nFrame) < MAX_FRAMES) {
        const uint8_t bEvent = ptUnit->ptAnimData->bEvents[nFrame];
        if (bEvent >= 1 && bEvent <= 4) {
            ptUnit->bFrameEvent = bEvent;
        }
    }
}

// A lookup that leaves bFrameEvent untouched. Sequences are recognised by the unit's mode, not by
// hAnimSequence, and their table is fetched anew. The code is returned unfiltered, without the 1
// to 4 test used elsewhere.
int32_t UnitGetFrameEvent(UNIT_STRUCT* ptUnit, int32_t nFrame) {
    TOVIK_ASSERT(ptUnit);
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nFrame) < MAX_FRAMES, "nFrame < MAX_FRAMES");
    if ((ptUnit->eType == UNIT_PLAYER && ptUnit->eMode == PLAYER_MODE_SEQUENCE) ||
        (ptUnit->eType == UNIT_MONSTER && ptUnit->eMode == MONSTER_MODE_SEQUENCE)) {
        /* a sequence is shorter than MAX_FRAMES: past its frames there is no event */
        if (nFrame >= DataTablesGetUnitSequenceValue(ptUnit)) {
            return 0;
        }
        int32_t nMode = 0, nSeqFrame = 0, nValue = 0, nEvent = 0;
        DataTablesGetSequenceFrame(DataTablesGetUnitSequence(ptUnit), nFrame << 8, &nMode, &nSeqFrame, &nValue,
                                   &nEvent);
        return nEvent;
    }
    return ptUnit->ptAnimData ? ptUnit->ptAnimData->bEvents[nFrame] : 0;
}

// Also makes the record found the unit's current one, so later event scans read it even if the
// type, class or mode asked for was not the unit's own.
const ANIMDATA_RECORD* UnitGetAnimInfo(UNIT_STRUCT* ptUnit, uint32_t eType, int32_t nClass, int32_t nMode) {
    TOVIK_ASSERT(ptUnit);
    ptUnit->ptAnimData = DataTablesGetUnitAnimInfo(ptUnit, nClass, nMode, eType, ptUnit->ptInventory);
    return ptUnit->ptAnimData;
}

void UnitSetSequencePosition(UNIT_STRUCT* ptUnit, int32_t nFrame) {
    TOVIK_ASSERT(ptUnit);
    // Keeps the fraction: position 0x2C0 set to frame 5 becomes 0x5C0. Mode, frame and event
    // follow only at the next advance, and the countdown is not adjusted.
    ptUnit->nSeqPosition = (ptUnit->nSeqPosition & 0xFF) | (nFrame << 8);
}

void UnitSetFrameRate(UNIT_STRUCT* hUnit, int32_t nRate) {
    TOVIK_ASSERT(hUnit);
    TOVIK_ASSERT_TEXT(hUnit->eType == UNIT_MISSILE, "UnitGetType (hUnit) == UNIT_MISSILE");
    hUnit->nFrameRate = nRate;
}

int32_t UnitIsInMoveMode(UNIT_STRUCT* hUnit) {
    if (!hUnit) {
        return 0;
    }
    switch (hUnit->eType) {
        case UNIT_PLAYER: {
            // A player in a sequence is judged by the sequence's inner mode, so a walking step
            // within it counts as moving. Monsters are judged by eMode alone.
            const int32_t nMode = hUnit->hAnimSequence ? hUnit->nSeqMode : hUnit->eMode;
            return nMode == PLAYER_MODE_WALK || nMode == PLAYER_MODE_RUN || nMode == PLAYER_MODE_TOWNWALK;
        }
        case UNIT_MONSTER:
            if (hUnit->eMode == MONSTER_MODE_WALK || hUnit->eMode == MONSTER_MODE_RUN) {
                return 1;
            }
            return (hUnit->eMode == MONSTER_MODE_SKILL1 || hUnit->eMode == MONSTER_MODE_SKILL2) &&
                   UNITS_PART(MonsterGetBaseId)(hUnit) == MONSTER_BASE_MOVING_SKILLS;
        case UNIT_MISSILE:
            TOVIK_ASSERT_TEXT(hUnit->eType != UNIT_MISSILE, "UnitGetType (hUnit) != UNIT_MISSILE");
            return 0;
        default:
            return 0;
    }
}

int32_t UnitGetMoveModeValue(UNIT_STRUCT* hUnit) { return UnitIsInMoveMode(hUnit) ? 3 : 0; }

}  // extern "C"
