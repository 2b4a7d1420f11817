/* charstats, skills, experience and difficultylevels; chartemplate is in
 * Arena.cpp. */
#include "DATATBLS/CharTbls.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "DATATBLS/DataTblsCompile.h"
#include "DATATBLS/DataTblsInternal.h"
#include "DATATBLS/TableConstants.h"
#include "Excel/Excel.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"

// Turns the charstats, skills, experience and difficultylevels text tables into typed records and
// answers lookups on them. For each table, a compile-time column list tells sCompile where each
// cell goes in the record; the loader then checks or derives what the columns do not hold and puts
// the result in the shared sgtDataTables. The experience row count stays here in
// sgnExperienceRows, because its getters need it as a bound. The getters read that shared state,
// so a table must be loaded first, and freeing it resets its pointers and counts. This assertion
// lets a checked class number serve as an experience column.
static_assert(NUM_CHAR_CLASSES == EXPERIENCE_COLUMNS);

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\DataTbls";

/* ---- charstats ---------------------------------------------------------------- */

using C = CHAR_STATS_STRUCT;

// Relies on the alias C, so it works only for members of the charstats record.
#define CHAR_BYTE(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_BYTE, 0, C, member)

// The start items are an array of structs, so each of their three parts is described as a numbered
// run that begins in atItems[0] and advances by sizeof(CHAR_ITEM_STRUCT). The localized name has
// no column here; the loader fills it from class.
constexpr auto sgtCharStatsFields = ExcelFieldList(
    EXCEL_FIELD_STRING("class", C, szClass), CHAR_BYTE("str", bStr), CHAR_BYTE("dex", bDex), CHAR_BYTE("int", bInt),
    CHAR_BYTE("vit", bVit), CHAR_BYTE("hpadd", bHpAdd), CHAR_BYTE("PercentStr", bPercentStr),
    CHAR_BYTE("PercentInt", bPercentInt), CHAR_BYTE("PercentDex", bPercentDex), CHAR_BYTE("PercentVit", bPercentVit),
    CHAR_BYTE("ManaRegen", bManaRegen), EXCEL_FIELD("ToHitFactor", EXCEL_TYPE_DWORD, 0, C, nToHitFactor),
    CHAR_BYTE("WalkVelocity", bWalkVelocity), CHAR_BYTE("RunVelocity", bRunVelocity),
    CHAR_BYTE("RunDrain", bRunDrain), CHAR_BYTE("LifePerLevel", bLifePerLevel),
    CHAR_BYTE("StaminaPerLevel", bStaminaPerLevel), CHAR_BYTE("ManaPerLevel", bManaPerLevel),
    CHAR_BYTE("LifePerVitality", bLifePerVitality), CHAR_BYTE("StaminaPerVitality", bStaminaPerVitality),
    CHAR_BYTE("ManaPerMagic", bManaPerMagic), CHAR_BYTE("BlockFactor", bBlockFactor),
    EXCEL_FIELD("basewclass", EXCEL_TYPE_CODE, 0, C, dwBaseWClass),
    EXCEL_FIELD("StartSkill", EXCEL_TYPE_DWORD, 0, C, nStartSkill),
    ExcelNumberedFields<"item", 1, CHAR_STATS_START_ITEMS>(EXCEL_TYPE_CODE, 0, offsetof(C, atItems[0].dwCode),
                                                           sizeof(CHAR_ITEM_STRUCT)),
    ExcelNumberedFields<"item", 1, CHAR_STATS_START_ITEMS, "loc">(EXCEL_TYPE_BYTE, 0, offsetof(C, atItems[0].bLoc),
                                                                  sizeof(CHAR_ITEM_STRUCT)),
    ExcelNumberedFields<"item", 1, CHAR_STATS_START_ITEMS, "count">(
        EXCEL_TYPE_BYTE, 0, offsetof(C, atItems[0].bCount), sizeof(CHAR_ITEM_STRUCT)));
static_assert(sgtCharStatsFields.size() == 24 + 30 + 1, "24 columns, the ten items' 30 and the end");
// Evaluated while compiling: a descriptor that the check finds unsound for this record size stops
// the build instead of writing outside a row at load.
static_assert(ExcelFindUnsoundField(sgtCharStatsFields.data(), sizeof(CHAR_STATS_STRUCT)) == -1);

/* The whole name is cleared before the copy, which keeps at most 15
 * characters so that the name always ends in a terminator. */
void sSetLocalizedName(CHAR_STATS_STRUCT* ptStats) {
    std::memset(ptStats->wszName, 0, sizeof(ptStats->wszName));
    // The class column doubles as the string key, so renaming a class in the table also changes
    // which localized string is looked up.
    Unicode::strncpy(ptStats->wszName, QuorlLangGetStringByKey(ptStats->szClass), std::size(ptStats->wszName));
}

/* ---- skills ------------------------------------------------------------------- */

using S = SKILL_STATS_STRUCT;

#define SKILL_BYTE(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_BYTE, 0, S, member)
#define SKILL_DWORD(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_DWORD, 0, S, member)

// Not every member has a column. The skill number, required-skill pointers, player and monster
// modes, range class and item-class flags are absent here and are set by sPrepareSkill once the
// rows are compiled.
constexpr auto sgtSkillFields = ExcelFieldList(
    EXCEL_FIELD_STRING("skill", S, szSkill), EXCEL_FIELD_STRING("charclass", S, szCharClass),
    SKILL_DWORD("ClassReq", nClassReq), SKILL_BYTE("AttackRank", bAttackRank),
    ExcelNumberedFields<"itemclass", 1, SKILL_ITEM_CLASSES>(EXCEL_TYPE_CODE, 0, offsetof(S, dwItemClass), 4),
    EXCEL_FIELD_STRING("anim", S, szAnim), EXCEL_FIELD_STRING("monanim", S, szMonAnim),
    SKILL_BYTE("seqnum", bSeqNum), SKILL_BYTE("Durability", bDurability), SKILL_BYTE("Shiver", bShiver),
    SKILL_DWORD("UseAttackRate", nUseAttackRate), SKILL_BYTE("LineOfSight", bLineOfSight),
    SKILL_DWORD("TargetableOnly", nTargetableOnly), SKILL_DWORD("SearchEnemyXY", nSearchEnemyXY),
    SKILL_DWORD("SearchMonsterNear", nSearchMonsterNear), SKILL_DWORD("SelectDead", nSelectDead),
    SKILL_DWORD("SearchOpenXY", nSearchOpenXY), SKILL_BYTE("TargetPet", bTargetPet),
    SKILL_BYTE("TargetAlly", bTargetAlly), EXCEL_FIELD_STRING("range", S, szRange),
    SKILL_DWORD("AttackNoMana", nAttackNoMana), SKILL_BYTE("reqlevel", bReqLevel), SKILL_BYTE("reqstr", bReqStr),
    SKILL_BYTE("reqdex", bReqDex), SKILL_BYTE("reqint", bReqInt), SKILL_BYTE("reqvit", bReqVit),
    ExcelNumberedFields<"reqskill", 1, SKILL_REQUIRED_SKILLS>(EXCEL_TYPE_STRING, SKILL_NAME_LENGTH,
                                                              offsetof(S, atReqSkills[0].szName),
                                                              sizeof(SKILL_REQUIRED_STRUCT)),
    ExcelNumberedFields<"state", 1, SKILL_RESTRICTED_STATE_FIELDS>(EXCEL_TYPE_DWORD, 0, offsetof(S, nState), 4),
    SKILL_BYTE("skillpage", bSkillPage), SKILL_BYTE("skillrow", bSkillRow), SKILL_BYTE("skillcolumn", bSkillColumn),
    SKILL_BYTE("iconcel", bIconCel), SKILL_BYTE("leftskl", bLeftSkl), SKILL_DWORD("manashift", nManaShift),
    SKILL_DWORD("mana", nMana), SKILL_DWORD("lvlmana", nLvlMana), SKILL_BYTE("Interrupt", bInterrupt),
    SKILL_BYTE("InTown", bInTown), SKILL_BYTE("Periodic", bPeriodic), SKILL_BYTE("Passive", bPassive),
    ExcelNumberedFields<"Param", 1, SKILL_PARAMS>(EXCEL_TYPE_DWORD, 0, offsetof(S, nParam), 4),
    SKILL_DWORD("InGame", nInGame), SKILL_DWORD("Open", nOpen), SKILL_DWORD("Beta", nBeta),
    SKILL_DWORD("ToHit", nToHit), SKILL_DWORD("LevToHit", nLevToHit), SKILL_BYTE("HitShift", bHitShift),
    SKILL_BYTE("SrcDam", bSrcDam), SKILL_DWORD("MinDam", nMinDam), SKILL_DWORD("MaxDam", nMaxDam),
    SKILL_DWORD("LevDam", nLevDam), SKILL_BYTE("EType", bEType), SKILL_DWORD("EMin", nEMin),
    SKILL_DWORD("EMax", nEMax), SKILL_DWORD("ELev", nELev), SKILL_DWORD("ELen", nELen),
    SKILL_DWORD("ELevLen", nELevLen));
// Adding or removing a column must change this count too. The numbered runs give 18 of the 71: six
// item classes, three required skills, three states and six parameters.
static_assert(sgtSkillFields.size() == 71 + 1, "71 columns and the end");
static_assert(ExcelFindUnsoundField(sgtSkillFields.data(), sizeof(SKILL_STATS_STRUCT)) == -1);

/* What state1 to state3 turn into. */
constexpr int32_t sgnSkillRestrictedStates[MAX_SKILL_RESTRICTED_STATES] = {0, 0};

/* Prefix tests compare bytes exactly; the longer prefix of a pair is tried
 * first ("a2" before "a"). */
bool sStartsWith(const char* szText, const char* szPrefix) {
    return std::strncmp(szText, szPrefix, std::strlen(szPrefix)) == 0;
}

// One rule for turning an animation name into a mode. Tables of these are searched from the top
// and the first match wins, so the order of entries is part of their meaning.
struct ANIM_PREFIX_STRUCT {
    const char* szPrefix;
    int32_t nMode;
};

// "a1" fails "a2" and falls to "a", giving 4, while "a2" gives 5. With "a" placed first, both
// would give 4.
constexpr ANIM_PREFIX_STRUCT sgtMonsterAnimPrefixes[] = {{"a2", 5},  {"a", 4},    {"r", 15},   {"se", 14},
                                                         {"sk1", 8}, {"sk2", 9}, {"sk3", 10}, {"sk4", 11}};
constexpr int32_t MONSTER_ANIM_DEFAULT_MODE = 7;

// Player modes are numbered differently from monster modes, so the two tables are not
// interchangeable: "sk1" is 13 here and 8 for a monster.
constexpr ANIM_PREFIX_STRUCT sgtPlayerAnimPrefixes[] = {{"a2", 8},   {"a", 7},    {"k", 12},   {"t", 11},
                                                        {"r", 3},    {"se", 18},  {"sk1", 13}, {"sk2", 14},
                                                        {"sk3", 15}, {"sk4", 16}};
constexpr int32_t PLAYER_ANIM_DEFAULT_MODE = 10;

// The array is taken by reference so that its length N is deduced and the loop covers the whole
// table. An empty or unknown animation name matches no prefix and gets nDefault.
template <size_t N>
int32_t sModeFromAnim(const char* szAnim, const ANIM_PREFIX_STRUCT (&atPrefixes)[N], int32_t nDefault) {
    for (const ANIM_PREFIX_STRUCT& t : atPrefixes) {
        if (sStartsWith(szAnim, t.szPrefix)) {
            return t.nMode;
        }
    }
    return nDefault;
}

// Only the first letter counts, and it must be lower case. An empty text begins with its
// terminator and so gives 0.
int32_t sRangeClass(const char* szRange) {
    switch (szRange[0]) {
        case 'b':
            return 3;
        case 'h':
            return 1;
        case 'r':
            return 2;
        case 'l':
            return 4;
        default:
            return 0;
    }
}

// Packs four characters with the first in the lowest byte, so "*sd " becomes 0x2064732A. The array
// type accepts only literals of four characters plus terminator, so a three-letter code must be
// written with its padding blank or it will not compile.
constexpr uint32_t sCode(const char (&szCode)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(szCode[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(szCode[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(szCode[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(szCode[3])) << 24;
}

// A linear, case-sensitive search in which the first row wins if a name occurs twice. The result
// points into the table itself, so it is valid only as long as the table is.
SKILL_STATS_STRUCT* sFindSkillByName(SKILL_STATS_STRUCT* ptSkills, int32_t nCount, const char* szName) {
    for (int32_t i = 0; i < nCount; ++i) {
        if (std::strcmp(ptSkills[i].szSkill, szName) == 0) {
            return &ptSkills[i];
        }
    }
    return nullptr;
}

// Fills the derived members of one row. All rows must already be compiled, since a required skill
// may stand later in the table than the skill that needs it.
void sPrepareSkill(SKILL_STATS_STRUCT* ptSkills, int32_t nCount, int32_t nRow) {
    SKILL_STATS_STRUCT* ptSkill = &ptSkills[nRow];
    ptSkill->nSkillId = nRow;
    for (SKILL_REQUIRED_STRUCT& tRequired : ptSkill->atReqSkills) {
        // An empty name is not searched for, as it would otherwise match a row whose own skill
        // name is empty.
        tRequired.ptSkill = tRequired.szName[0] ? sFindSkillByName(ptSkills, nCount, tRequired.szName) : nullptr;
    }
    ptSkill->nMonsterMode = sModeFromAnim(ptSkill->szMonAnim, sgtMonsterAnimPrefixes, MONSTER_ANIM_DEFAULT_MODE);
    // A class text beginning with "monst" forces the sequence mode and its anim column is ignored;
    // any other class, the empty one included, derives the mode from anim.
    ptSkill->nPlayerMode = std::strncmp(ptSkill->szCharClass, "monst", 5) == 0
                               ? SKILL_PLAYER_MODE_SEQUENCE
                               : sModeFromAnim(ptSkill->szAnim, sgtPlayerAnimPrefixes, PLAYER_ANIM_DEFAULT_MODE);
    ptSkill->nRangeClass = sRangeClass(ptSkill->szRange);
    // Both flags are cleared first because the loop only ever sets them. A skill may end up with
    // both, as each of its item classes is tested against both codes.
    ptSkill->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_SD] = 0;
    ptSkill->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_BW] = 0;
    for (uint32_t dwItemClass : ptSkill->dwItemClass) {
        if (dwItemClass == sCode("*sd ")) {
            ptSkill->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_SD] = 1;
        }
        if (dwItemClass == sCode("!bw ")) {
            ptSkill->nItemClassFlags[SKILL_ITEM_CLASS_FLAG_BW] = 1;
        }
    }
    for (int32_t& nState : ptSkill->nState) {
        /* unsigned, so that a negative value is refused as well */
        const uint32_t nLoadedValue = static_cast<uint32_t>(nState);
        TOVIK_ASSERT_TEXT(nLoadedValue < MAX_SKILL_RESTRICTED_STATES, "nLoadedValue < MAX_SKILL_RESTRICTED_STATES");
        // Overwrites the loaded index with the table's entry, so this must run just once per row:
        // a second pass would take the result for an index. Both permitted inputs, 0 and 1,
        // currently become 0.
        nState = sgnSkillRestrictedStates[nLoadedValue];
    }
}

/* ---- experience --------------------------------------------------------------- */

struct EXPERIENCE_ROW_STRUCT {
    // One row of the grid, with a column per class. Row 0 holds each class's maximum level and the
    // rows from 1 on hold experience thresholds.
    int32_t nLevel[EXPERIENCE_COLUMNS];
};

constexpr auto sgtExperienceFields = ExcelFieldList(
    EXCEL_FIELD("Ranger", EXCEL_TYPE_DWORD, 0, EXPERIENCE_ROW_STRUCT, nLevel[0]),
    EXCEL_FIELD("Mage", EXCEL_TYPE_DWORD, 0, EXPERIENCE_ROW_STRUCT, nLevel[1]),
    EXCEL_FIELD("Warlock", EXCEL_TYPE_DWORD, 0, EXPERIENCE_ROW_STRUCT, nLevel[2]),
    EXCEL_FIELD("Templar", EXCEL_TYPE_DWORD, 0, EXPERIENCE_ROW_STRUCT, nLevel[3]),
    EXCEL_FIELD("Berserker", EXCEL_TYPE_DWORD, 0, EXPERIENCE_ROW_STRUCT, nLevel[4]));
static_assert(ExcelFindUnsoundField(sgtExperienceFields.data(), sizeof(EXPERIENCE_ROW_STRUCT)) == -1);
// Rules out padding, so that consecutive rows can be read as one flat array of dwords, which is
// how sExperienceAt indexes them.
static_assert(sizeof(EXPERIENCE_ROW_STRUCT) == EXPERIENCE_COLUMNS * 4);

/* The grid's row count. The grid format keeps none; it bounds the getters. */
int32_t sgnExperienceRows;

bool sIsClass(int32_t nClass) { return nClass >= 0 && nClass < NUM_CHAR_CLASSES; }

// Rows lie one after another: row 3 of class 2 is element 3 * 5 + 2 = 17. Nothing is checked here,
// so callers must bound both arguments first. The cast makes thresholds with the top bit set
// compare as large values, not negative ones.
uint32_t sExperienceAt(int32_t nRow, int32_t nClass) {
    return static_cast<uint32_t>(sgtDataTables.pnExperience[nRow * EXPERIENCE_COLUMNS + nClass]);
}

/* ---- difficultylevels --------------------------------------------------------- */

using D = DIFFICULTY_LEVEL_STRUCT;

#define DIFFICULTY_DWORD(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_DWORD, 0, D, member)

constexpr auto sgtDifficultyLevelFields = ExcelFieldList(
    DIFFICULTY_DWORD("ResistPenalty", nResistPenalty), DIFFICULTY_DWORD("DeathExpPenalty", nDeathExpPenalty),
    DIFFICULTY_DWORD("UberCodeOddsNormal", nUberCodeOddsNormal),
    DIFFICULTY_DWORD("UberCodeOddsGood", nUberCodeOddsGood),
    DIFFICULTY_DWORD("MonsterSkillBonus", nMonsterSkillBonus),
    DIFFICULTY_DWORD("MonsterFreezeDivisor", nMonsterFreezeDivisor),
    DIFFICULTY_DWORD("MonsterColdDivisor", nMonsterColdDivisor),
    DIFFICULTY_DWORD("AiCurseDivisor", nAiCurseDivisor));
static_assert(sgtDifficultyLevelFields.size() == 8 + 1);
static_assert(ExcelFindUnsoundField(sgtDifficultyLevelFields.data(), sizeof(DIFFICULTY_LEVEL_STRUCT)) == -1);

// The record type supplies both the row size for the compiler and the type of the result, so it
// must be the type that atFields was built for. The text buffer is consumed, and the returned
// table is later released with DataTablesFreeTable.
template <typename RECORD, size_t N>
RECORD* sCompile(const std::array<EXCEL_FIELD_STRUCT, N>& atFields, void* pBuffer, uint32_t dwSize,
                 int32_t* pnCount) {
    uint32_t nRows = 0;
    void* pTable = DataTablesCompileTable(atFields.data(), static_cast<char*>(pBuffer), dwSize, &nRows,
                                          static_cast<int32_t>(sizeof(RECORD)));
    *pnCount = static_cast<int32_t>(nRows);
    return static_cast<RECORD*>(pTable);
}

}  // namespace

extern "C" {

void DataTablesLoadCharStats(void* pBuffer, uint32_t dwSize) {
    int32_t nRows = 0;
    CHAR_STATS_STRUCT* ptCharStats = sCompile<CHAR_STATS_STRUCT>(sgtCharStatsFields, pBuffer, dwSize, &nRows);
    /* Every getter takes a class 0 to 4 for granted. */
    TOVIK_ASSERT_TEXT(nRows >= NUM_CHAR_CLASSES, "nRows >= NUM_CHAR_CLASSES");
    for (int32_t i = 0; i < nRows; ++i) {
        sSetLocalizedName(&ptCharStats[i]);
    }
    // Published only after the row check and the names are done, so the getters do not hand out a
    // half-prepared row.
    sgtDataTables.ptCharStats = ptCharStats;
}

void DataTablesFreeCharStats(void) {
    DataTablesFreeTable(sgtDataTables.ptCharStats);
    sgtDataTables.ptCharStats = nullptr;
}

void DataTablesLoadSkills(void* pBuffer, uint32_t dwSize) {
    int32_t nRows = 0;
    SKILL_STATS_STRUCT* ptSkills = sCompile<SKILL_STATS_STRUCT>(sgtSkillFields, pBuffer, dwSize, &nRows);
    for (int32_t i = 0; i < nRows; ++i) {
        sPrepareSkill(ptSkills, nRows, i);
    }
    sgtDataTables.ptSkills = ptSkills;
    // The pointer and the count belong together: DataTablesGetSkillStats tests only the count
    // before it uses the pointer.
    sgtDataTables.nNumSkills = nRows;
}

void DataTablesFreeSkills(void) {
    DataTablesFreeTable(sgtDataTables.ptSkills);
    sgtDataTables.ptSkills = nullptr;
    // With a count of 0 every skill number is refused, which keeps DataTablesGetSkillStats away
    // from the null table.
    sgtDataTables.nNumSkills = 0;
}

void DataTablesLoadExperience(void* pBuffer, uint32_t dwSize) {
    int32_t nRows = 0;
    EXPERIENCE_ROW_STRUCT* ptRows = sCompile<EXPERIENCE_ROW_STRUCT>(sgtExperienceFields, pBuffer, dwSize, &nRows);
    for (int32_t nClass = 0; nClass < EXPERIENCE_COLUMNS; ++nClass) {
        /* 64-bit, so that a maximum near the dword's top does not wrap */
        const int64_t nMaxLevel = ptRows[0].nLevel[nClass];
        // Each class column is checked on its own. With 100 rows the highest maximum accepted is
        // 98, whose row 99 is the last in the grid.
        TOVIK_ASSERT_TEXT(nMaxLevel >= 0 && nMaxLevel + 1 < nRows, "nMaxLevel >= 0 && nMaxLevel + 1 < nRows");
    }
    // The first cell has the same address as the table, so this pointer also serves to free it.
    sgtDataTables.pnExperience = &ptRows[0].nLevel[0];
    sgnExperienceRows = nRows;
}

void DataTablesFreeExperience(void) {
    DataTablesFreeTable(sgtDataTables.pnExperience);
    sgtDataTables.pnExperience = nullptr;
    sgnExperienceRows = 0;
}

void DataTablesLoadDifficultyLevels(void* pBuffer, uint32_t dwSize) {
    int32_t nSize = 0;
    sgtDataTables.ptDifficultyLevels =
        sCompile<DIFFICULTY_LEVEL_STRUCT>(sgtDifficultyLevelFields, pBuffer, dwSize, &nSize);
    // The count is stored before the check and is also the bound that DataTablesGetDifficultyLevel
    // tests against.
    sgtDataTables.nNumDifficultyLevels = nSize;
    TOVIK_ASSERT_TEXT(nSize == NUM_DIFFICULTY_LEVELS, "nSize == NUM_DIFFICULTY_LEVELS");
}

void DataTablesFreeDifficultyLevels(void) {
    DataTablesFreeTable(sgtDataTables.ptDifficultyLevels);
    sgtDataTables.ptDifficultyLevels = nullptr;
    sgtDataTables.nNumDifficultyLevels = 0;
}

CHAR_STATS_STRUCT* DataTablesGetCharStats(int32_t nClass) {
    // No row count is kept for this table. The class range is bound enough because the load
    // insists on at least NUM_CHAR_CLASSES rows; further rows are reachable only through the whole
    // table.
    if (!sgtDataTables.ptCharStats || !sIsClass(nClass)) {
        return nullptr;
    }
    return &sgtDataTables.ptCharStats[nClass];
}

CHAR_STATS_STRUCT* DataTablesGetCharStatsTable(void) { return sgtDataTables.ptCharStats; }

SKILL_STATS_STRUCT* DataTablesGetSkillStats(int32_t nSkill) {
    // Compared as unsigned, so one test refuses both ends: -1 becomes 4294967295, which is above
    // any count.
    if (static_cast<uint32_t>(nSkill) >= static_cast<uint32_t>(sgtDataTables.nNumSkills)) {
        return nullptr;
    }
    return &sgtDataTables.ptSkills[nSkill];
}

int32_t DataTablesGetSkillsCount(void) { return sgtDataTables.nNumSkills; }

uint32_t DataTablesGetExperience(int32_t nClass, int32_t nLevel) {
    // The shift by one skips the row of maxima, so level 0 reads row 1. In a grid of 100 rows,
    // level 98 is the last that has a value. Before the load the row count is 0 and every level
    // gives 0.
    if (!sIsClass(nClass) || nLevel < 0 || nLevel + 1 >= sgnExperienceRows) {
        return 0;
    }
    return sExperienceAt(nLevel + 1, nClass);
}

int32_t DataTablesGetMaxLevel(int32_t nClass) {
    // A row count of 0 means that no grid is loaded, so the null pointer is not read.
    if (!sIsClass(nClass) || sgnExperienceRows == 0) {
        return 0;
    }
    return static_cast<int32_t>(sExperienceAt(0, nClass));
}

// Climbs one level at a time while the next threshold is reached. With a maximum of 3 and rows 1
// to 3 holding 500, 1500 and 3000, an experience of 2000 passes row 1, moves to level 1, passes
// row 2, moves to level 2, and stops at row 3, giving 2. The walk relies on thresholds that rise
// down the column.
int32_t DataTablesGetLevelFromExperience(int32_t nClass, uint32_t dwExperience) {
    if (!sIsClass(nClass) || sgnExperienceRows == 0) {
        return 0;
    }
    // The loop raises n before its first comparison, so row 1 has to be tested here; without this,
    // level 0 would never be returned for low experience.
    if (dwExperience < sExperienceAt(1, nClass)) {
        return 0;
    }
    /* The load made sure that row max + 1 is in the grid, and the walk never
     * reads past it. */
    const uint32_t dwMaxLevel = sExperienceAt(0, nClass);
    int32_t n = 0;
    do {
        // Tested before the step up, so experience beyond the last threshold stays at the maximum.
        // On reaching the maximum the loop condition still reads row max + 1, which is why the
        // load demands that row.
        if (static_cast<uint32_t>(n) == dwMaxLevel) {
            return n;
        }
        ++n;
    } while (dwExperience >= sExperienceAt(n + 1, nClass));
    return n;
}

DIFFICULTY_LEVEL_STRUCT* DataTablesGetDifficultyLevel(int32_t nDifficultyLevel) {
    // Unlike the class and skill getters, a bad number here ends the process instead of giving
    // null, so callers need not test the result. Before the load the count is 0 and any number
    // fails.
    TOVIK_ASSERT_TEXT(nDifficultyLevel < sgtDataTables.nNumDifficultyLevels && nDifficultyLevel >= 0,
                      "nDifficultyLevel < sgtDataTables.nNumDifficultyLevels && nDifficultyLevel >= 0");
    return &sgtDataTables.ptDifficultyLevels[nDifficultyLevel];
}

}  // extern "C"

// These four expose lists that are otherwise private to the unnamed namespace. The lists are
// constants with static storage, so the pointers stay valid whether or not the tables are loaded.
const EXCEL_FIELD_STRUCT* DataTablesGetCharStatsFields() { return sgtCharStatsFields.data(); }
const EXCEL_FIELD_STRUCT* DataTablesGetSkillFields() { return sgtSkillFields.data(); }
const EXCEL_FIELD_STRUCT* DataTablesGetExperienceFields() { return sgtExperienceFields.data(); }
const EXCEL_FIELD_STRUCT* DataTablesGetDifficultyLevelFields() { return sgtDifficultyLevelFields.data(); }
