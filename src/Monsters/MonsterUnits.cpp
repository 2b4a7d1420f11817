/* The rules about single monster units. */
#include <cstring>

#include "DATATBLS/AnimTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DATATBLS/MonsterTbls.h"
#include "DUNGEON/Dungeon.h"
#include "Monsters/Monsters.h"
#include "Monsters/MonstersParts.h"
#include "PATH/Path.h"
#include "Platform/Tovik.h"
#include "Stats/Stats.h"

namespace {

// Answers questions about a single monster unit, mostly from the stats row of its class together
// with its mode, path, room or components. Classes are grouped in runs: subtracting a class's
// position in its run gives the base id, on which several rules switch so that they hold for the
// whole run. Some tests accept null or another type of unit and return 0, while others assert, so
// callers must know which kind they use. The functions that set skill modes are the ones here that
// pass changes on.
constexpr const char* sgszSourceFile = "Monsters\\MONSTERS";

constexpr uint16_t MONSTER_NO_MISSILE = 0xFFFF;
constexpr uint8_t MONSTER_EVENT_MISSILE = 2;
constexpr int32_t MONSTER_MODE_DEATH = 0;
constexpr int32_t MONSTER_MODE_DEAD = 12;
constexpr int32_t MONSTER_NUM_MODES = 16;

// Asserts on a null unit and on a class without a row, so callers use the result unchecked. Those
// that accept null test sIsMonster first.
const MONSTER_INIT_STATS_STRUCT* sMonsterStats(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(hUnit->nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    return ptStats;
}

bool sIsMonster(UNIT_STRUCT* hUnit) { return hUnit && hUnit->eType == UNIT_MONSTER; }

/* The position of a class in its run. */
int32_t sRunPosition(int32_t nClass) {
    int32_t nLength = 0;
    int32_t nPosition = 0;
    DataTablesGetMonsterCrawl(nClass, &nLength, &nPosition);
    return nPosition;
}

// Steps around a centre: indices 0 to 7 are the ring at distance 1, 8 to 23 the ring at distance
// 2, and 24 to 31 only the corners and straight directions at distance 3. The centre itself is not
// among them.
constexpr int8_t sgnSpawnOffsets[32][2] = {
    {0, -1},  {-1, -1}, {-1, 0}, {-1, 1}, {0, 1},   {1, 1},   {1, 0},  {1, -1},  {0, -2}, {-1, -2}, {-2, -2},
    {-2, -1}, {-2, 0},  {-2, 1}, {-2, 2}, {-1, 2},  {0, 2},   {1, 2},  {2, 2},   {2, 1},  {2, 0},   {2, -1},
    {2, -2},  {1, -2},  {0, -3}, {-3, -3}, {-3, 0}, {-3, 3},  {0, 3},  {3, 3},   {3, 0},  {3, -3}};

/* The missile column of a mode; null for a mode without one. */
const int32_t* sMissileColumn(const MONSTER_INIT_STATS_STRUCT* ptStats, int32_t nMode) {
    switch (nMode) {
        case 4:
            return &ptStats->MissA1;
        case 5:
            return &ptStats->MissA2;
        case 7:
            return &ptStats->MissC;
        case 8:
            return &ptStats->MissS1;
        case 9:
            return &ptStats->MissS2;
        case 10:
            return &ptStats->MissS3;
        case 11:
            return &ptStats->MissS4;
        case 14:
            return &ptStats->MissSQ;
        default:
            return nullptr;
    }
}

/* The frame test: a tick whose passed frames, past the first, hold a
 * missile event. Frames from 144 on hold none. */
bool sTickFiresMissile(UNIT_STRUCT* hUnit) {
    if (hUnit->bFrameEvent == 0) {
        return false;
    }
    // Frames are fixed point with eight fraction bits. With nFrame 1280 and a rate of 512 the tick
    // runs from frame 768 >> 8 = 3 to frame 5. With nFrame 1408 and a rate of 128 both ends are 5,
    // so no frame was passed and nothing fires.
    const int32_t nPrevious = (hUnit->nFrame - hUnit->nFrameRate) >> 8;
    const int32_t nCurrent = hUnit->nFrame >> 8;
    /* after a wrap the tick starts below frame 0: no frame is read */
    if (nPrevious >= nCurrent || nPrevious < 0 || !hUnit->ptAnimData) {
        return false;
    }
    for (int32_t nFrame = nPrevious; nFrame <= nCurrent; ++nFrame) {
        if (nFrame >= MAX_FRAMES) {
            break;
        }
        if (hUnit->ptAnimData->bEvents[nFrame] == MONSTER_EVENT_MISSILE) {
            // The first event found decides. One on the starting frame belongs to the tick before,
            // so it gives false even if a later frame in this tick holds another.
            return nFrame != nPrevious;
        }
    }
    return false;
}

void sSetSkillMode(UNIT_STRUCT* hUnit, int32_t nSkillId, int32_t nMode) {
    SKILL_STRUCT* hSkill = MONSTERS_PART(SkillsFindSkill)(hUnit, nSkillId);
    MONSTERS_PART(SkillsSetMode)(hSkill, nMode);
}

}  // namespace

int32_t MonsterIsFlying(UNIT_STRUCT* hUnit) { return sMonsterStats(hUnit)->eFlying ? 1 : 0; }

int32_t MonsterOpensDoors(UNIT_STRUCT* hUnit) { return sMonsterStats(hUnit)->eOpenDoors ? 1 : 0; }

int32_t MonsterCanEnterTown(UNIT_STRUCT* hUnit) {
    if (!sIsMonster(hUnit)) {
        return 0;
    }
    const MONSTER_INIT_STATS_STRUCT* ptStats = sMonsterStats(hUnit);
    // An NPC, or a monster for which StatsGetStateListStat172 gives 0, may enter whatever its
    // InTown column says. The column decides only for the rest.
    if (ptStats->IsNPC || StatsGetStateListStat172(hUnit) == 0) {
        return 1;
    }
    return ptStats->InTown;
}

extern "C" {

int32_t MonsterGetBaseId(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    // A class 42 at position 2 of its run has base id 40; the first class of a run is its own
    // base.
    return hUnit->nClass - sRunPosition(hUnit->nClass);
}

int32_t MonsterTestClass78(UNIT_STRUCT* hUnit, int32_t nFlag) {
    return MonsterGetBaseId(hUnit) == 78 && nFlag == 0 ? 1 : 0;
}

// Chooses the member of nClass's run that suits the room's level. A class the level itself lists
// wins; failing that, monster levels decide. A level without columns returns nClass unchanged.
int32_t MonsterGetLevelVariant(ROOM_STRUCT* hRoom, int32_t nClass) {
    const LEVEL_STATS_STRUCT* ptLevel = DataTablesGetLevelStats(DungeonGetRoomLevelId(hRoom));
    TOVIK_ASSERT_TEXT(ptLevel, "ptLevel");
    const int32_t nMtot = ptLevel->bMtot;
    if (nMtot == 0) {
        return nClass;
    }
    TOVIK_ASSERT_TEXT(nMtot <= MONSTER_REGION_LEVEL_COLUMNS, "ptLevel->bMtot <= 25");
    int32_t nLength = 0;
    int32_t nPosition = 0;
    DataTablesGetMonsterCrawl(nClass, &nLength, &nPosition);
    const int32_t nBase = nClass - nPosition;
    for (int32_t i = 0; i < nMtot; ++i) {
        // The run covers nBase up to, but not including, nBase + nLength. The first column inside
        // it is taken, so the order of the level's columns matters.
        if (ptLevel->nM[i] >= nBase && ptLevel->nM[i] < nBase + nLength) {
            return ptLevel->nM[i];
        }
    }
    /* the class before the first that does not fit; when all fit, the one
     * before the last */
    const int32_t nLimit = ptLevel->bMonLvl[0] + 1;
    int32_t nVariant = nBase;
    for (int32_t n = nBase; n < nBase + nLength; ++n) {
        const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(n);
        TOVIK_ASSERT_TEXT(ptStats, "ptStats");
        // For a run from 100 with levels 5, 10, 15 and 20 and a limit of 14, class 102 is the
        // first too high and 101 is returned. With a limit of 30 all fit and the result is 102.
        // The base is the lowest answer, even when it does not fit itself.
        if (ptStats->Level[0] > nLimit) {
            return n > nBase ? n - 1 : nBase;
        }
        nVariant = n;
    }
    return nVariant > nBase ? nVariant - 1 : nBase;
}

uint16_t MonsterGetMissileForMode(UNIT_STRUCT* hUnit, int32_t bFrameTest) {
    TOVIK_ASSERT(hUnit);
    // With bFrameTest zero the mode's missile is returned whatever the frame; otherwise only a
    // tick that passes a missile event gets one.
    if (bFrameTest && !sTickFiresMissile(hUnit)) {
        return MONSTER_NO_MISSILE;
    }
    if (hUnit->eMode < 0 || hUnit->eMode >= MONSTER_NUM_MODES) {
        return MONSTER_NO_MISSILE;
    }
    const int32_t* pnColumn = sMissileColumn(sMonsterStats(hUnit), hUnit->eMode);
    // A column of -1 becomes 0xFFFF in the cast, which is the same as MONSTER_NO_MISSILE.
    return pnColumn ? static_cast<uint16_t>(*pnColumn) : MONSTER_NO_MISSILE;
}

void MonsterGetSpawnOffset(int32_t nIndex, int32_t* pnX, int32_t* pnY) {
    // An index out of range gives the offset 0, 0, which no table entry has.
    if (nIndex < 0 || nIndex >= 32) {
        *pnX = 0;
        *pnY = 0;
        return;
    }
    *pnX = sgnSpawnOffsets[nIndex][0];
    *pnY = sgnSpawnOffsets[nIndex][1];
}

// Fills in class, place and number of what the unit summons, by its base id. All four outputs are
// written in every case and must not be null.
void MonsterGetSummonSpawn(UNIT_STRUCT* hUnit, int32_t* pnClass, int32_t* pnX, int32_t* pnY, int32_t* pnCount,
                           int32_t nUnused) {
    (void)nUnused;
    TOVIK_ASSERT(hUnit);
    const int32_t nPosition = sRunPosition(hUnit->nClass);
    const int32_t nBase = hUnit->nClass - nPosition;
    const int32_t nX = UnitGetPosX(hUnit);
    const int32_t nY = UnitGetPosY(hUnit);
    // Places the summons at the target of the unit's path instead of near the unit, so a unit
    // without a path is fatal in these cases.
    auto fnTarget = [&](int32_t nClass, int32_t nCount) {
        const PATH_STRUCT* ptPath = static_cast<const PATH_STRUCT*>(hUnit->hPath);
        TOVIK_ASSERT_TEXT(ptPath, "ptPath");
        *pnClass = nClass;
        *pnX = ptPath->tTargetCoord.wX;
        *pnY = ptPath->tTargetCoord.wY;
        *pnCount = nCount;
    };
    auto fnAt = [&](int32_t nClass, int32_t nAtX, int32_t nAtY, int32_t nCount) {
        *pnClass = nClass;
        *pnX = nAtX;
        *pnY = nAtY;
        *pnCount = nCount;
    };
    switch (nBase) {
        case 206:
            // Adding the position carries the unit's place in its run over to the summoned class:
            // position 2 gives class 17, three steps along y from the unit.
            fnAt(nPosition + 15, nX, nY + 3, 1);
            break;
        case 228:
            // Here the level picks the member of class 96's run, not the summoner's position.
            fnAt(MonsterGetLevelVariant(UnitGetRoom(hUnit), 96), nX, nY + 2, 1);
            break;
        case 267:
            fnTarget(6, 8);
            break;
        case 284:
            fnAt(nPosition + 68, nX + 8, nY, 8);
            break;
        case 321:
            fnAt(19, nX, nY, 1);
            break;
        case 334:
            fnAt(nPosition + 114, nX - 2, nY - 2, 1);
            break;
        case 298:
            fnTarget(nPosition + 301, 1);
            break;
        default:
            // A base without a rule still reports a count of 1, with class 0 at 0, 0, so the count
            // alone does not tell that there is nothing to summon.
            fnAt(0, 0, 0, 1);
            break;
    }
}

void MonsterSetSkillModes(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    switch (MonsterGetBaseId(hUnit)) {
        case 242:
            sSetSkillMode(hUnit, 186, 5);
            sSetSkillMode(hUnit, 183, 5);
            sSetSkillMode(hUnit, 192, 5);
            break;
        case 243:
            sSetSkillMode(hUnit, 188, 10);
            break;
        case 131:
            sSetSkillMode(hUnit, 183, 7);
            break;
        default:
            break;
    }
    // These two test the exact class, not the base, so other members of their runs are unaffected.
    // They come on top of the switch above.
    if (hUnit->nClass == 45) {
        sSetSkillMode(hUnit, 170, 4);
    } else if (hUnit->nClass == 312) {
        sSetSkillMode(hUnit, 183, 9);
    }
}

// Takes the largest light radius among the unit's components, not their sum: radii of 2, 5 and 3
// give 5. Null, another type of unit or missing monster data gives 0.
int32_t MonsterGetLightRadius(UNIT_STRUCT* hUnit) {
    if (!sIsMonster(hUnit) || !hUnit->uTypeData.ptMonsterData) {
        return 0;
    }
    uint32_t dwArmour[3];
    // Copied as raw bytes, the way sCode builds its tokens, so the comparison holds in either byte
    // order. The trailing space is part of the code.
    std::memcpy(&dwArmour[0], "lit ", 4);
    std::memcpy(&dwArmour[1], "med ", 4);
    std::memcpy(&dwArmour[2], "hvy ", 4);
    int32_t nRadius = 0;
    for (int32_t n = 0; n < MONSTERDATA_COMPONENTS; ++n) {
        const uint32_t dwCode = MonsterGetComponentToken(hUnit, n, hUnit->uTypeData.ptMonsterData->bComponents[n]);
        // Armour codes and empty tokens are passed over before the item lookup.
        if (dwCode == 0 || dwCode == dwArmour[0] || dwCode == dwArmour[1] || dwCode == dwArmour[2]) {
            continue;
        }
        const ITEM_STATS_STRUCT* ptItem = DataTablesGetItemStatsByCode(dwCode, nullptr);
        if (ptItem && ptItem->bLightRadius > nRadius) {
            nRadius = ptItem->bLightRadius;
        }
    }
    return nRadius;
}

// Returns the column as it stands, whereas MonsterIsUndead reduces its answer to 0 or 1.
int32_t MonsterIsDemon(UNIT_STRUCT* hUnit) { return sIsMonster(hUnit) ? sMonsterStats(hUnit)->eDemon : 0; }

int32_t MonsterIsUndead(UNIT_STRUCT* hUnit) {
    if (!sIsMonster(hUnit)) {
        return 0;
    }
    const MONSTER_INIT_STATS_STRUCT* ptStats = sMonsterStats(hUnit);
    return ptStats->eLUndead || ptStats->eHUndead ? 1 : 0;
}

// A given row is used at once and the unit is not looked at, so hUnit may then be null. Unlike in
// MonsterIsBoss, a class without a row gives 0 here instead of an assertion.
int32_t MonsterTestBoss(const MONSTER_INIT_STATS_STRUCT* ptStats, UNIT_STRUCT* hUnit) {
    if (ptStats) {
        return ptStats->eBoss;
    }
    if (!sIsMonster(hUnit)) {
        return 0;
    }
    const MONSTER_INIT_STATS_STRUCT* ptRow = DataTablesGetMonsterInitStats(hUnit->nClass);
    return ptRow ? ptRow->eBoss : 0;
}

// Does not test the unit's type, so it must be called for monsters only.
int32_t MonsterIsBoss(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(hUnit->nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    return ptStats->eBoss ? 1 : 0;
}

int32_t MonsterIsInDeathMode(UNIT_STRUCT* hUnit) {
    return sIsMonster(hUnit) && (hUnit->eMode == MONSTER_MODE_DEATH || hUnit->eMode == MONSTER_MODE_DEAD) ? 1 : 0;
}

int32_t MonsterConvertDir64To16(int32_t nDirection) {
    if (nDirection < 0 || nDirection >= 64) {
        return 0;
    }
    // Adding half a step rounds to the nearest of 16 directions: 1 gives 0 and 2 gives 1. The
    // remainder wraps the top end, where 62 gives 16 and so 0.
    return ((nDirection + 2) / 4) % 16;
}

int32_t MonsterConvertDir64To8(int32_t nDirection) {
    if (nDirection < 0 || nDirection >= 64) {
        return 0;
    }
    // The same rounding with steps of eight: 3 gives 0, 4 gives 1, and 60 to 63 wrap back to 0.
    return ((nDirection + 4) / 8) % 8;
}

// Maps 0 to 4 and 7 to 60. It is not the inverse of MonsterConvertDir64To8, which turns that 4
// into 1. A direction out of range gives 0, a value that no valid direction produces.
int32_t MonsterConvertDir8To64(int32_t nDirection) {
    return nDirection >= 0 && nDirection < 8 ? 4 + 8 * nDirection : 0;
}

void MonsterNoOp(int32_t nA, int32_t nB, int32_t nC) {
    (void)nA;
    (void)nB;
    (void)nC;
}

}  // extern "C"
