/* The skill information, the node list, levels, passives and the node
 * accessors. */
#include "SKILLS/Skills.h"

#include <string.h>

#include <initializer_list>

#include "COMPOSIT/Composit.h"
#include "DATATBLS/DataTbls.h"
#include "PATH/Path.h"
#include "Platform/Platform.h"
#include "RANDOM/Random.h"
#include "SKILLS/SkillChecks.h"
#include "SKILLS/SkillsParts.h"
#include "Stats/States.h"
#include "Stats/Stats.h"

namespace {

constexpr const char* sgszSourceFile = "SKILLS\\Skills";

constexpr int32_t kStateBonus1 = 51;   /* one more level */
constexpr int32_t kStateBonus2 = 134;  /* two more levels */
// A monster with this base id gets mode 8 for each skill added to it, whatever the skill's record
// says; see SkillsAddSkill.
constexpr int32_t kBaseIdShapeShifter = 360;
constexpr int32_t kModeShapeShifter = 8;
// SkillsGetSeqNum answers 0 for this skill on a monster, without looking for it among the
// monster's skill slots.
constexpr int32_t kSkillNoSequence = 199;
// The record value that leaves the choice open; SkillsGetEffectiveRange turns it into one of the
// next two.
constexpr int32_t kRangeBoth = 3;
constexpr int32_t kRangeMelee = 1;
constexpr int32_t kRangeRanged = 2;

/* ---- The passive skills ------------------------------------------------------ */

typedef void (*PASSIVE_APPLY)(UNIT_STRUCT* hUnit, int32_t nState);

// Ties a passive skill to the unit state that marks it. The same state number also serves as the
// id of the stat list holding the skill's bonuses. With a null function the skill has no stat list
// here, and only its state is switched and flagged for update.
struct PASSIVE_SKILL_STRUCT {
    int32_t nState;
    int32_t nSkillId;
    PASSIVE_APPLY pfnApplyPassive;
};

// nIndex counts from 0, so index 0 is Param1. It is not range-checked; callers in this file pass 0
// to 5.
int32_t sParam(int32_t nSkillId, int32_t nIndex) {
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    return ptRecord ? ptRecord->nParam[nIndex] : 0;
}

/* 32-bit products and sums that wrap instead of overflowing. */
int32_t sMul(int32_t a, int32_t b) {
    // Signed overflow is undefined in C++, while unsigned arithmetic wraps modulo 2^32 and yields
    // the same low 32 bits, so the work is done unsigned and cast back.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t sAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

/* Param1 + Param2 x (L - 1). */
int32_t sLinear(int32_t nSkillId, int32_t nLevel) {
    // With Param1 = 10 and Param2 = 5, level 1 gives 10 and level 3 gives 10 + 5 x 2 = 20. Level 0
    // would give 5, but sPassiveList returns null at level 0, so the passives never get here with
    // it.
    return sAdd(sParam(nSkillId, 0), sMul(sParam(nSkillId, 1), sAdd(nLevel, -1)));
}

// Param1 and Param2 serve as the lower and upper bounds of the curve. SkillsCalcDiminish takes the
// level first, unlike the helpers here.
int32_t sDiminishOfSkill(int32_t nSkillId, int32_t nLevel) {
    return SkillsCalcDiminish(nLevel, sParam(nSkillId, 0), sParam(nSkillId, 1));
}

// Declared early because the apply functions need this table lookup, while the table itself needs
// the addresses of the apply functions.
int32_t sPassiveSkillOfState(int32_t nState);

/* The common part of every passive function: the level, and the list with
 * the state's id (null once the level is 0, the list then freed). */
STATS_LIST_STRUCT* sPassiveList(UNIT_STRUCT* hUnit, int32_t nState, int32_t* pnLevel) {
    TOVIK_ASSERT_TEXT(hUnit->ptInfo, "ptInfo");
    const int32_t nSkillId = sPassiveSkillOfState(nState);
    // The effective level counts bonus levels and state bonuses, and is 0 when the unit has no
    // node for the skill. Removing a skill therefore cleans up through the same path as dropping
    // to level 0.
    const int32_t nLevel = SkillsGetEffectiveLevel(hUnit, nSkillId);
    STATS_LIST_STRUCT* ptList = StatsFindListById(hUnit, nState);
    if (nLevel == 0) {
        if (ptList) {
            // The list has to leave the unit before it is freed, or the unit would still refer to
            // released memory.
            StatsUnlinkList(hUnit, ptList);
            StatsFreeList(ptList);
        }
        return nullptr;
    }
    // An existing list is reused, so applying a passive again overwrites its values instead of
    // stacking a second list. The id given to a new list is what lets the next call find it.
    if (!ptList) {
        ptList = StatsAllocList(hUnit->hMemPool, 0, 0, hUnit->eType, hUnit->dwUnitId);
        StatsListSetId(ptList, nState);
        StatsLinkList(hUnit, ptList);
    }
    *pnLevel = nLevel;
    return ptList;
}

// The stat is a template argument so that each instance keeps the plain two-argument signature the
// table stores. The value grows linearly with the level.
template <int32_t eStat>
void sPassiveLinear(UNIT_STRUCT* hUnit, int32_t nState) {
    int32_t nLevel = 0;
    if (STATS_LIST_STRUCT* ptList = sPassiveList(hUnit, nState, &nLevel)) {
        StatsListSetValue(ptList, eStat, sLinear(sPassiveSkillOfState(nState), nLevel));
    }
}

// Stat 166 receives the effective level itself rather than a value worked out from the skill's
// parameters.
void sPassiveLevel(UNIT_STRUCT* hUnit, int32_t nState) {
    int32_t nLevel = 0;
    if (STATS_LIST_STRUCT* ptList = sPassiveList(hUnit, nState, &nLevel)) {
        /* a skill without a record sets 0 */
        StatsListSetValue(ptList, 166, DataTablesGetSkillStats(sPassiveSkillOfState(nState)) ? nLevel : 0);
    }
}

// Stat 67 follows the diminishing curve, so each further level adds less than a linear passive
// would.
void sPassiveDiminish67(UNIT_STRUCT* hUnit, int32_t nState) {
    int32_t nLevel = 0;
    if (STATS_LIST_STRUCT* ptList = sPassiveList(hUnit, nState, &nLevel)) {
        StatsListSetValue(ptList, 67, sDiminishOfSkill(sPassiveSkillOfState(nState), nLevel));
    }
}

void sPassiveDiminishResists(UNIT_STRUCT* hUnit, int32_t nState) {
    int32_t nLevel = 0;
    if (STATS_LIST_STRUCT* ptList = sPassiveList(hUnit, nState, &nLevel)) {
        // One value is computed and shared, so the four stats stay equal at every level.
        const int32_t nValue = sDiminishOfSkill(sPassiveSkillOfState(nState), nLevel);
        for (int32_t eStat : {39, 41, 43, 45}) {
            StatsListSetValue(ptList, eStat, nValue);
        }
    }
}

// Searched by skill and by state, so both ids must be unique. No row uses state 0, which lets 0
// mean "not a passive". The rows must fill the array exactly: a spare row would be zeroed and
// would match skill 0 and state 0.
constexpr PASSIVE_SKILL_STRUCT sgtPassiveSkills[NUM_PASSIVE_SKILLS] = {
    {64, 9, nullptr},
    {65, 13, nullptr},
    {66, 18, nullptr},
    {67, 23, sPassiveLinear<119>},
    {68, 29, nullptr},
    {69, 33, sPassiveLevel},
    {70, 37, nullptr},
    {71, 61, nullptr},
    {72, 63, nullptr},
    {73, 65, nullptr},
    {74, 127, nullptr},
    {75, 128, nullptr},
    {76, 129, nullptr},
    {77, 134, nullptr},
    {78, 135, nullptr},
    {79, 136, nullptr},
    {80, 141, sPassiveLinear<163>},
    {81, 145, sPassiveLinear<171>},
    {82, 148, sPassiveDiminish67},
    {83, 153, sPassiveDiminishResists},
};

const PASSIVE_SKILL_STRUCT* sFindPassiveBySkill(int32_t nSkillId) {
    for (const PASSIVE_SKILL_STRUCT& tRow : sgtPassiveSkills) {
        if (tRow.nSkillId == nSkillId) {
            return &tRow;
        }
    }
    return nullptr;
}

const PASSIVE_SKILL_STRUCT* sFindPassiveByState(int32_t nState) {
    for (const PASSIVE_SKILL_STRUCT& tRow : sgtPassiveSkills) {
        if (tRow.nState == nState) {
            return &tRow;
        }
    }
    return nullptr;
}

// An unknown state gives 0, which is also the id of a real skill, so callers should pass only
// states from the table.
int32_t sPassiveSkillOfState(int32_t nState) {
    const PASSIVE_SKILL_STRUCT* ptRow = sFindPassiveByState(nState);
    return ptRow ? ptRow->nSkillId : 0;
}

/* ---- Nodes --------------------------------------------------------------------- */

SKILL_INFO_STRUCT* sRequireInfo(UNIT_STRUCT* hUnit) {
    // The unit is tested first because the next check already reads through it.
    TOVIK_ASSERT(hUnit);
    TOVIK_ASSERT_TEXT(hUnit->ptInfo, "ptInfo");
    return hUnit->ptInfo;
}

SKILL_STRUCT* sRequireNode(SKILL_STRUCT* hSkill) {
    TOVIK_ASSERT_TEXT(hSkill, "ptSkill");
    return hSkill;
}

// Does nothing for a skill outside the passive table, so callers need not test for that.
void sSetPassiveState(UNIT_STRUCT* hUnit, int32_t nSkillId, int32_t fOn) {
    const PASSIVE_SKILL_STRUCT* ptRow = sFindPassiveBySkill(nSkillId);
    if (ptRow && ptRow->nState != 0) {
        StatesSetState(hUnit, ptRow->nState, fOn);
    }
}

bool sIsMonster(UNIT_STRUCT* hUnit) { return hUnit->eType == UNIT_MONSTER; }

// Monsters are exempt from the limit. Only the base level is tested, so bonus levels may carry the
// total past MAX_SKILL_LEVEL.
void sCheckMaxLevel(UNIT_STRUCT* hUnit, const SKILL_STRUCT* hSkill) {
    if (!sIsMonster(hUnit)) {
        TOVIK_ASSERT_TEXT(hSkill->nBaseLevel <= MAX_SKILL_LEVEL, "Skill set beyond max level!\nPlease tell OSV!");
    }
}

/* The unit's node of skill 0 for a selection that moves off a skill. */
SKILL_STRUCT* sDefaultSelection(UNIT_STRUCT* hUnit) {
    // Only the record of skill 0 is asserted. A unit without that node gets null, which leaves the
    // selection empty.
    TOVIK_ASSERT_TEXT(DataTablesGetSkillStats(0), "ptTable");
    return SkillsFindSkill(hUnit, 0);
}

void sSetSelected(UNIT_STRUCT* hUnit, int32_t nSkillId, bool bSecond) {
    SKILL_INFO_STRUCT* ptInfo = sRequireInfo(hUnit);
    TOVIK_ASSERT_TEXT(DataTablesGetSkillStats(nSkillId), "ptTable");
    // Selecting a skill the unit lacks leaves the old selection in place.
    if (SKILL_STRUCT* hSkill = SkillsFindSkill(hUnit, nSkillId)) {
        (bSecond ? ptInfo->ptSelectedSkill2 : ptInfo->ptSelectedSkill1) = hSkill;
    }
}

bool sIsSkill(const SKILL_STRUCT* hSkill, int32_t nSkillId) {
    // A null node or a node without a record matches no skill, so callers may pass an empty
    // selection straight in.
    return hSkill && hSkill->ptData && hSkill->ptData->nSkillId == nSkillId;
}

// With bLowerOnly one base level is taken and the node is freed only when none is left; otherwise
// the node goes at any level. In both cases a selection on the skill moves to skill 0, even if the
// node stays.
void sRemoveSkill(UNIT_STRUCT* hUnit, int32_t nSkillId, bool bLowerOnly) {
    SKILL_INFO_STRUCT* ptInfo = sRequireInfo(hUnit);
    /* The state stays on while the node stays. */
    SKILL_STRUCT* hNode = SkillsFindSkill(hUnit, nSkillId);
    // Predicts the outcome of the decrement below. From base level 3, 3 - 1 = 2 keeps the node and
    // the state; from level 1 the result is 0, so the state goes off.
    if (!(hNode && bLowerOnly && hNode->nBaseLevel - 1 > 0)) {
        sSetPassiveState(hUnit, nSkillId, 0);
    }
    if (sIsSkill(ptInfo->ptSelectedSkill1, nSkillId)) {
        ptInfo->ptSelectedSkill1 = sDefaultSelection(hUnit);
    }
    if (sIsSkill(ptInfo->ptSelectedSkill2, nSkillId)) {
        ptInfo->ptSelectedSkill2 = sDefaultSelection(hUnit);
    }
    // Cleared rather than moved to skill 0. This and the two tests above read the node, so they
    // must run before it is freed.
    if (sIsSkill(ptInfo->hSkill, nSkillId)) {
        ptInfo->hSkill = nullptr;
    }
    /* A skill the unit lacks unlinks nothing. */
    SKILL_STRUCT** pptLink = &ptInfo->ptFirstSkill;
    // Walks the links rather than the nodes, so the first node and a later one are unlinked by the
    // same assignment. If nothing matches, the walk stops on the null end link.
    while (*pptLink && !sIsSkill(*pptLink, nSkillId)) {
        pptLink = &(*pptLink)->ptNext;
    }
    if (SKILL_STRUCT* hSkill = *pptLink) {
        // The decrement happens only with bLowerOnly. A node that exists just for bonus levels has
        // base level 0, drops to -1 and is freed.
        if (bLowerOnly && --hSkill->nBaseLevel > 0) {
            /* stays */
        } else {
            *pptLink = hSkill->ptNext;
            /* No selection is left on the freed node (skill 0 itself). */
            if (ptInfo->ptSelectedSkill1 == hSkill) {
                ptInfo->ptSelectedSkill1 = nullptr;
            }
            if (ptInfo->ptSelectedSkill2 == hSkill) {
                ptInfo->ptSelectedSkill2 = nullptr;
            }
            TovikPoolFree(ptInfo->hMemPool, hSkill, __FILE__, __LINE__, 0);
        }
    }
    // Must come after the level change. If the node is gone, the effective level is 0 and the
    // passive's stat list is freed; if it was only lowered, the values are recomputed for the new
    // level.
    SkillsApplyPassive(hUnit, nSkillId);
}

/* Creates the node for a bonus level when the unit lacks it. */
SKILL_STRUCT* sNodeForBonus(UNIT_STRUCT* hUnit, int32_t nSkillId, int32_t nLevel, const char* szMessage) {
    sRequireInfo(hUnit);
    SKILL_STRUCT* hSkill = SkillsFindSkill(hUnit, nSkillId);
    // An existing node is returned whatever nLevel is. A zero or negative amount never creates
    // one, and the callers then stop on null.
    if (hSkill || nLevel <= 0) {
        return hSkill;
    }
    hSkill = SkillsAddSkill(hUnit, nSkillId);
    TOVIK_ASSERT_TEXT(hSkill, szMessage);
    // SkillsAddSkill starts a node at base level 1. Without this reset, a bonus of 2 on a skill
    // the unit lacks would count as 3 levels. Passing 0 for fRemove keeps the node.
    SkillsSetBaseLevel(hUnit, nSkillId, 0, 0);
    return hSkill;
}

}  // namespace

extern "C" {

/* ---- Passives ---------------------------------------------------------------- */

int32_t SkillsGetStateOfPassive(int32_t nSkillId) {
    const PASSIVE_SKILL_STRUCT* ptRow = sFindPassiveBySkill(nSkillId);
    return ptRow ? ptRow->nState : 0;
}

int32_t SkillsGetPassiveOfState(int32_t nState) { return sPassiveSkillOfState(nState); }

// Recomputes the bonuses from the current effective level, so it has to be called after a level
// has been stored. Skills that are not passives are ignored.
void SkillsApplyPassive(UNIT_STRUCT* hUnit, int32_t nSkillId) {
    const PASSIVE_SKILL_STRUCT* ptRow = sFindPassiveBySkill(nSkillId);
    if (!ptRow) {
        return;
    }
    if (ptRow->pfnApplyPassive) {
        TOVIK_ASSERT_TEXT(!PlatformIsBadCodePtr(reinterpret_cast<const void*>(ptRow->pfnApplyPassive)),
                          "sgtPassiveSkills[i].pfnApplyPassive");
        ptRow->pfnApplyPassive(hUnit, ptRow->nState);
    }
    // Also done for rows without a function, since a level change matters to them too.
    StatesSetUpdate(hUnit, ptRow->nState, 1);
}

void SkillsReapplyPassives(UNIT_STRUCT* hUnit) {
    sRequireInfo(hUnit);
    for (const PASSIVE_SKILL_STRUCT& tRow : sgtPassiveSkills) {
        // Rows without a function are skipped, and so are skills whose node is missing or whose
        // state is off.
        if (tRow.pfnApplyPassive && SkillsFindSkill(hUnit, tRow.nSkillId) && StatesTestState(hUnit, tRow.nState)) {
            SkillsApplyPassive(hUnit, tRow.nSkillId);
        }
    }
}

/* ---- Lifecycle and levels ----------------------------------------------------- */

SKILL_INFO_STRUCT* SkillsAllocInfo(HMEMPOOL hMemPool) {
    auto* ptInfo = static_cast<SKILL_INFO_STRUCT*>(
        TovikPoolAlloc(hMemPool, sizeof(SKILL_INFO_STRUCT), __FILE__, __LINE__, 0));
    // Zeroing gives an empty node list and no selections. The pool is remembered because nodes are
    // later allocated from it and returned to it. Attaching the result to a unit is left to the
    // caller.
    memset(ptInfo, 0, sizeof(*ptInfo));
    ptInfo->hMemPool = hMemPool;
    return ptInfo;
}

void SkillsFreeInfo(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    SKILL_INFO_STRUCT* ptInfo = hUnit->ptInfo;
    if (!ptInfo) {
        return;
    }
    for (SKILL_STRUCT* hSkill = ptInfo->ptFirstSkill; hSkill;) {
        // The link is read before the node holding it is freed.
        SKILL_STRUCT* hNext = hSkill->ptNext;
        TovikPoolFree(ptInfo->hMemPool, hSkill, __FILE__, __LINE__, 0);
        hSkill = hNext;
    }
    // Freed last, because the loop above still takes the pool from it.
    TovikPoolFree(ptInfo->hMemPool, ptInfo, __FILE__, __LINE__, 0);
    // Makes a second call return at the null test instead of freeing twice.
    hUnit->ptInfo = nullptr;
}

// Adding a skill the unit already has raises its base level by one, so a skill never gets two
// nodes. A new node starts at base level 1.
SKILL_STRUCT* SkillsAddSkill(UNIT_STRUCT* hUnit, int32_t nSkillId) {
    TOVIK_ASSERT(hUnit);
    sSetPassiveState(hUnit, nSkillId, 1);
    SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    TOVIK_ASSERT_TEXT(ptRecord, "Attempt to add a skill that doesn't exist!");
    SKILL_INFO_STRUCT* ptInfo = sRequireInfo(hUnit);
    if (SKILL_STRUCT* hSkill = SkillsFindSkill(hUnit, nSkillId)) {
        ++hSkill->nBaseLevel;
        sCheckMaxLevel(hUnit, hSkill);
        SkillsApplyPassive(hUnit, nSkillId);
        return hSkill;
    }
    auto* hSkill = static_cast<SKILL_STRUCT*>(
        TovikPoolAlloc(ptInfo->hMemPool, sizeof(SKILL_STRUCT), __FILE__, __LINE__, 0));
    memset(hSkill, 0, sizeof(*hSkill));
    // SkillsFindSkill compares ids through this record, so without it the node could never be
    // found again.
    hSkill->ptData = ptRecord;
    if (sIsMonster(hUnit)) {
        hSkill->eMode = SKILLS_PART(MonsterGetBaseId)(hUnit) == kBaseIdShapeShifter ? kModeShapeShifter
                                                                                  : ptRecord->nMonsterMode;
    } else {
        hSkill->eMode = ptRecord->nPlayerMode;
    }
    hSkill->nBaseLevel = 1;
    // New nodes go at the tail, so the list keeps the order in which skills were added.
    SKILL_STRUCT** pptTail = &ptInfo->ptFirstSkill;
    while (*pptTail) {
        pptTail = &(*pptTail)->ptNext;
    }
    *pptTail = hSkill;
    // Needs the node linked already, because the effective level is looked up through the list.
    SkillsApplyPassive(hUnit, nSkillId);
    return hSkill;
}

void SkillsSetBaseLevel(UNIT_STRUCT* hUnit, int32_t nSkillId, int32_t nLevel, int32_t fRemove) {
    TOVIK_ASSERT(hUnit);
    // This path frees the node together with any bonus levels it holds.
    if (nLevel == 0 && fRemove) {
        sRemoveSkill(hUnit, nSkillId, false);
        return;
    }
    // Here the node stays at base level 0, so its bonus levels keep working. The unit must already
    // have the skill.
    if (nLevel == 0) {
        sRequireInfo(hUnit);
        SKILL_STRUCT* hSkill = SkillsFindSkill(hUnit, nSkillId);
        TOVIK_ASSERT_TEXT(hSkill, "Unit doesn't have the skill!");
        hSkill->nBaseLevel = 0;
    } else {
        SKILL_STRUCT* hSkill = SkillsFindSkill(hUnit, nSkillId);
        if (!hSkill) {
            hSkill = SkillsAddSkill(hUnit, nSkillId);
            TOVIK_ASSERT_TEXT(hSkill, "Unable to add skill!");
        }
        // Overwrites the level 1 a new node starts with. The passive was then applied for level 1
        // already, and the call at the end corrects it to the final level.
        hSkill->nBaseLevel = nLevel;
        sCheckMaxLevel(hUnit, hSkill);
    }
    SkillsApplyPassive(hUnit, nSkillId);
}

// Takes away a single base level; SkillsSetBaseLevel with level 0 and fRemove set drops the whole
// node.
void SkillsRemoveSkill(UNIT_STRUCT* hUnit, int32_t nSkillId) { sRemoveSkill(hUnit, nSkillId, true); }

void SkillsGiveDefaultSkills(UNIT_STRUCT* hUnit) {
    SKILL_INFO_STRUCT* ptInfo = sRequireInfo(hUnit);
    // Skill 0 stands for the whole default set. Without this test, a second call would raise the
    // base level of every default skill through SkillsAddSkill.
    if (!SkillsFindSkill(hUnit, 0)) {
        for (int32_t nSkillId : {0, 1, 2, 217, 218, 219, 220}) {
            SkillsAddSkill(hUnit, nSkillId);
        }
        if (hUnit->nClass == 2) {
            SkillsAddSkill(hUnit, 3);
        }
        if (hUnit->nClass == 4) {
            SkillsAddSkill(hUnit, 4);
            SkillsAddSkill(hUnit, 5);
        }
    }
    // Only empty selections are filled, so an existing choice survives. The defaults must be added
    // first, since skill 0 is what gets selected.
    if (!ptInfo->ptSelectedSkill1) {
        ptInfo->ptSelectedSkill1 = sDefaultSelection(hUnit);
    }
    if (!ptInfo->ptSelectedSkill2) {
        ptInfo->ptSelectedSkill2 = sDefaultSelection(hUnit);
    }
}

// Counts the node's own bonus only; levels granted by states are added in SkillsGetLevel.
int32_t SkillsGetBonusLevel(UNIT_STRUCT* hUnit, int32_t nSkillId) {
    SKILL_STRUCT* hSkill = SkillsFindSkill(hUnit, nSkillId);
    return hSkill ? hSkill->nBonusLevel : 0;
}

void SkillsSetBonusLevel(UNIT_STRUCT* hUnit, int32_t nSkillId, int32_t nLevel) {
    SKILL_STRUCT* hSkill = sNodeForBonus(hUnit, nSkillId, nLevel,
                                         "Attempt to set skill level for a skill you can't have!\nTell OSV");
    if (!hSkill) {
        return;
    }
    // Replaces the earlier bonus, unlike SkillsChangeBonusLevel, which adds to it.
    hSkill->nBonusLevel = nLevel;
    SkillsApplyPassive(hUnit, nSkillId);
}

void SkillsChangeBonusLevel(UNIT_STRUCT* hUnit, int32_t nSkillId, int32_t nDelta) {
    SKILL_STRUCT* hSkill = sNodeForBonus(hUnit, nSkillId, nDelta,
                                         "Attempt to change skill level for a skill you can't have!\nTell OSV");
    if (!hSkill) {
        return;
    }
    hSkill->nBonusLevel = sAdd(hSkill->nBonusLevel, nDelta);
    // The bonus never ends below 0: a bonus of 1 changed by -3 becomes -2 and is stored as 0.
    if (hSkill->nBonusLevel < 0) {
        hSkill->nBonusLevel = 0;
    }
}

// The two states add up, so a unit with both gets 3 levels.
int32_t SkillsGetBonusFromStates(UNIT_STRUCT* hUnit) {
    int32_t nBonus = 0;
    if (StatesTestState(hUnit, kStateBonus1)) {
        nBonus += 1;
    }
    if (StatesTestState(hUnit, kStateBonus2)) {
        nBonus += 2;
    }
    return nBonus;
}

int32_t SkillsGetLevel(UNIT_STRUCT* hUnit, SKILL_STRUCT* hSkill, int32_t fBonus) {
    if (!hSkill) {
        return 0;
    }
    if (!fBonus) {
        return hSkill->nBaseLevel;
    }
    // Base level 5 with a bonus of 2 and both bonus states on gives 5 + 2 + 3 = 10. State bonuses
    // apply to any node passed in, not just to passives.
    return sAdd(sAdd(hSkill->nBaseLevel, hSkill->nBonusLevel), SkillsGetBonusFromStates(hUnit));
}

int32_t SkillsGetEffectiveLevel(UNIT_STRUCT* hUnit, int32_t nSkillId) {
    if (!hUnit) {
        return 0;
    }
    TOVIK_ASSERT_TEXT(hUnit->ptInfo, "ptInfo");
    return SkillsGetLevel(hUnit, SkillsFindSkill(hUnit, nSkillId), 1);
}

/* ---- Lookups and selection ----------------------------------------------------- */

SKILL_STRUCT* SkillsFindSkill(UNIT_STRUCT* hUnit, int32_t nSkillId) {
    // The unit must have its ptInfo; a missing skill is a normal result and gives null.
    SKILL_INFO_STRUCT* ptInfo = sRequireInfo(hUnit);
    for (SKILL_STRUCT* hSkill = ptInfo->ptFirstSkill; hSkill; hSkill = hSkill->ptNext) {
        if (sIsSkill(hSkill, nSkillId)) {
            return hSkill;
        }
    }
    return nullptr;
}

SKILL_STRUCT* SkillsGetNextSkill(SKILL_STRUCT* hSkill) { return sRequireNode(hSkill)->ptNext; }

SKILL_STRUCT* SkillsGetFirstSkill(SKILL_INFO_STRUCT* ptInfo) {
    TOVIK_ASSERT_TEXT(ptInfo, "ptInfo");
    return ptInfo->ptFirstSkill;
}

void SkillsSetSelectedSkill1(UNIT_STRUCT* hUnit, int32_t nSkillId) { sSetSelected(hUnit, nSkillId, false); }

void SkillsSetSelectedSkill2(UNIT_STRUCT* hUnit, int32_t nSkillId) { sSetSelected(hUnit, nSkillId, true); }

int32_t SkillsGetSkillId(SKILL_STRUCT* hSkill) {
    TOVIK_ASSERT_TEXT(hSkill, "hSkill");
    // Unlike sIsSkill, this relies on the node having a record.
    return hSkill->ptData->nSkillId;
}

SKILL_STATS_STRUCT* SkillsGetNodeWord0(SKILL_STRUCT* hSkill) { return sRequireNode(hSkill)->ptData; }

const char* SkillsGetCharClass(int32_t nSkillId) {
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    TOVIK_ASSERT_TEXT(ptRecord, "ptSkill");
    return ptRecord->szCharClass;
}

/* ---- Node fields ------------------------------------------------------------------ */

int32_t SkillsGetMode(UNIT_STRUCT*, SKILL_STRUCT* hSkill) { return hSkill ? hSkill->eMode : 0; }
// The setters and most getters here assert on a null node, while SkillsGetMode and SkillsGetFlags
// accept one and answer 0.
void SkillsSetMode(SKILL_STRUCT* hSkill, int32_t eMode) { sRequireNode(hSkill)->eMode = eMode; }
int32_t SkillsGetModeOfNode(SKILL_STRUCT* hSkill) { return sRequireNode(hSkill)->eMode; }
void SkillsSetValueA(SKILL_STRUCT* hSkill, uint32_t dwValue) { sRequireNode(hSkill)->dwValueA = dwValue; }
uint32_t SkillsGetValueA(SKILL_STRUCT* hSkill) { return sRequireNode(hSkill)->dwValueA; }
void SkillsSetValueB(SKILL_STRUCT* hSkill, uint32_t dwValue) { sRequireNode(hSkill)->dwValueB = dwValue; }
uint32_t SkillsGetValueB(SKILL_STRUCT* hSkill) { return sRequireNode(hSkill)->dwValueB; }

void SkillsResetValues(SKILL_STRUCT* hSkill) {
    sRequireNode(hSkill);
    hSkill->dwValueA = 0;
    hSkill->dwValueB = 0;
    // Only this one bit is cleared; the other flags keep their values.
    hSkill->dwFlags &= ~SKILL_FLAG_RESET;
}

// The key and the seed are the pair SkillsReseedUnit compares and advances, so setting either by
// hand changes the next seed it produces.
void SkillsSetSeedKey(SKILL_STRUCT* hSkill, uint32_t dwValue) { sRequireNode(hSkill)->dwSeedKey = dwValue; }
void SkillsSetSeed(SKILL_STRUCT* hSkill, uint32_t dwValue) { sRequireNode(hSkill)->dwSeed = dwValue; }
void SkillsSetValueC(SKILL_STRUCT* hSkill, uint32_t dwValue) { sRequireNode(hSkill)->dwValueC = dwValue; }
void SkillsSetValueD(SKILL_STRUCT* hSkill, uint32_t dwValue) { sRequireNode(hSkill)->dwValueD = dwValue; }
uint32_t SkillsGetSeedKey(SKILL_STRUCT* hSkill) { return sRequireNode(hSkill)->dwSeedKey; }
uint32_t SkillsGetSeed(SKILL_STRUCT* hSkill) { return sRequireNode(hSkill)->dwSeed; }
uint32_t SkillsGetValueC(SKILL_STRUCT* hSkill) { return sRequireNode(hSkill)->dwValueC; }
uint32_t SkillsGetValueD(SKILL_STRUCT* hSkill) { return sRequireNode(hSkill)->dwValueD; }
void SkillsSetFlags(SKILL_STRUCT* hSkill, uint32_t dwFlags) { sRequireNode(hSkill)->dwFlags = dwFlags; }
uint32_t SkillsGetFlags(SKILL_STRUCT* hSkill) { return hSkill ? hSkill->dwFlags : 0; }
void SkillsSetCount(SKILL_STRUCT* hSkill, int32_t nCount) { sRequireNode(hSkill)->nCount = nCount; }
int32_t SkillsGetCount(SKILL_STRUCT* hSkill) { return sRequireNode(hSkill)->nCount; }

uint32_t SkillsSwapInfoValue(UNIT_STRUCT* hUnit, uint32_t dwValue) {
    TOVIK_ASSERT(hUnit);
    // Without a ptInfo the new value is not stored. The 0 returned then looks the same as an old
    // value of 0.
    if (!hUnit->ptInfo) {
        return 0;
    }
    const uint32_t dwOld = hUnit->ptInfo->dwHostValue;
    hUnit->ptInfo->dwHostValue = dwValue;
    return dwOld;
}

uint32_t SkillsGetInfoValue(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    return hUnit->ptInfo ? hUnit->ptInfo->dwHostValue : 0;
}

/* ---- Record columns ---------------------------------------------------------------- */

uint8_t SkillsGetRecordByte126(SKILL_STRUCT* hSkill) { return sRequireNode(hSkill)->ptData->bShiver; }

// Gives the record's raw value, which may be 3 for both kinds; SkillsGetEffectiveRange settles
// that case.
int32_t SkillsGetRange(SKILL_STRUCT* hSkill) { return hSkill ? hSkill->ptData->nRangeClass : 0; }

int32_t SkillsGetReqLevel(int32_t nSkillId) {
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    return ptRecord ? ptRecord->bReqLevel : 0;
}

int32_t SkillsGetHitShift(int32_t nSkillId) {
    const SKILL_STATS_STRUCT* ptRecord = DataTablesGetSkillStats(nSkillId);
    return ptRecord ? ptRecord->bHitShift : 0;
}

int32_t SkillsGetParam1(int32_t nSkillId) { return sParam(nSkillId, 0); }
int32_t SkillsGetParam2(int32_t nSkillId) { return sParam(nSkillId, 1); }
int32_t SkillsGetParam3(int32_t nSkillId) { return sParam(nSkillId, 2); }
int32_t SkillsGetParam4(int32_t nSkillId) { return sParam(nSkillId, 3); }
int32_t SkillsGetParam5(int32_t nSkillId) { return sParam(nSkillId, 4); }
int32_t SkillsGetParam6(int32_t nSkillId) { return sParam(nSkillId, 5); }

/* ---- Other ------------------------------------------------------------------------- */

int32_t SkillsGetSeqNum(UNIT_STRUCT* hUnit, SKILL_STRUCT* hSkill) {
    sRequireNode(hSkill);
    TOVIK_ASSERT(hUnit);
    // A player's sequence comes from the skill record. A monster's depends on the slot the skill
    // holds for its class, so the slot has to be found first.
    if (hUnit->eType == UNIT_PLAYER) {
        return hSkill->ptData->bSeqNum;
    }
    TOVIK_ASSERT_TEXT(hUnit->eType == UNIT_MONSTER, "UnitGetType (hUnit) == UNIT_MONSTER");
    const int32_t nSkillId = hSkill->ptData->nSkillId;
    if (nSkillId == kSkillNoSequence) {
        return 0;
    }
    int32_t nI = 0;
    // The bound is tested first, so no slot past the last is asked for. Running off the end means
    // the class lacks the skill, which the assertion below reports.
    while (nI < NUM_SKILLS_PER_MONSTER && SKILLS_PART(MonsterGetSkill)(hUnit->nClass, nI) != nSkillId) {
        ++nI;
    }
    TOVIK_ASSERT_TEXT(nI < NUM_SKILLS_PER_MONSTER, "nI < NUM_SKILLS_PER_MONSTER");
    return SKILLS_PART(MonsterGetSkillSeq)(hUnit->nClass, nI);
}

// Makes the unit's random rolls for a skill repeatable from a key: the unit's own identity, or the
// point its path is heading for.
void SkillsReseedUnit(UNIT_STRUCT* hUnit, int32_t fUseUnitId, int32_t nSkillId) {
    sRequireInfo(hUnit);
    SKILL_STRUCT* hSkill = SkillsFindSkill(hUnit, nSkillId);
    TOVIK_ASSERT_TEXT(hSkill, "ptSkill");
    uint32_t dwKey;
    if (fUseUnitId) {
        // The type sits above the low 16 bits: type 1 with id 5 gives 65536 + 5 = 65541.
        dwKey = (hUnit->eType << 16) + hUnit->dwUnitId;
    } else {
        auto* ptPath = static_cast<PATH_STRUCT*>(hUnit->hPath);
        // A target at X = 100, Y = 200 gives 100 + 3 x 200 = 700. The weight of 3 makes swapped
        // coordinates give different keys.
        dwKey = static_cast<uint32_t>(PathGetTargetX(ptPath)) + 3u * static_cast<uint32_t>(PathGetTargetY(ptPath));
    }
    // A repeated key moves the seed on by 7, so the same target does not repeat the same rolls:
    // key 700 gives 700, then 707, then 714. A new key restarts from the key itself. The
    // comparison needs the old key, so the new one is stored afterwards.
    hSkill->dwSeed = hSkill->dwSeedKey == dwKey ? hSkill->dwSeed + 7 : dwKey;
    hSkill->dwSeedKey = dwKey;
    // It is the unit's seed that is restarted; the node only remembers the number to start from.
    RandomInitSeed(&hUnit->tSeed, hSkill->dwSeed);
}

int32_t SkillsGetEffectiveRange(UNIT_STRUCT* hUnit, SKILL_STRUCT* hSkill) {
    if (!hSkill) {
        return 0;
    }
    const int32_t nRange = hSkill->ptData->nRangeClass;
    // Every value but 3 is returned unchanged. For 3 the unit's current attack decides between 2
    // for ranged and 1 for melee, so the answer can differ between calls.
    if (nRange != kRangeBoth) {
        return nRange;
    }
    return COMPOSITIsRangedAttack(hUnit) ? kRangeRanged : kRangeMelee;
}

}  // extern "C"
