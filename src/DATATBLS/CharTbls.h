/*
 * The character and skill tables: charstats (one row per character class),
 * skills (one row per skill), chartemplate (ready-made characters by level),
 * experience (level thresholds per class) and difficultylevels (exactly
 * three rows). Loaded once by the data-table manager in its fixed order,
 * read-only afterwards.
 *
 * Byte fields hold unsigned numbers (-1 in a file holds 255); dword fields
 * signed ones; codes are four characters, a short code padded with blanks.
 */
#ifndef QUORL_DATATBLS_CHARTBLS_H
#define QUORL_DATATBLS_CHARTBLS_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define CHAR_STATS_NAME_CHARS 16  /* wide characters of the localized name, terminator included */
#define CHAR_STATS_CLASS_LENGTH 15
#define CHAR_STATS_START_ITEMS 10
#define SKILL_NAME_LENGTH 30
#define SKILL_ANIM_LENGTH 7
#define SKILL_ITEM_CLASSES 6
#define SKILL_REQUIRED_SKILLS 3
#define SKILL_RESTRICTED_STATE_FIELDS 3
#define SKILL_PARAMS 6
#define CHAR_TEMPLATE_NAME_LENGTH 29
#define CHAR_TEMPLATE_CLASS_LENGTH 3
#define CHAR_TEMPLATE_SKILLS 9
#define CHAR_TEMPLATE_ITEMS 15
/* The first-template index has one entry per level 0 to 63. */
#define MAX_CHAR_TEMPLATE_LEVELS 64
/* state1 to state3 of a skill index the restricted-state table. */
#define MAX_SKILL_RESTRICTED_STATES 2
#define NUM_DIFFICULTY_LEVELS 3
/* Columns of the experience grid, one per character class. */
#define EXPERIENCE_COLUMNS 5

/* The player and monster modes a skill's animation derives to. */
#define SKILL_PLAYER_MODE_SEQUENCE 18
#define SKILL_MONSTER_MODE_SEQUENCE 14

/* One starting item: {code, body location, count}. */
typedef struct CHAR_ITEM_STRUCT {
    uint32_t dwCode;
    uint8_t bLoc;
    uint8_t bCount;
} CHAR_ITEM_STRUCT;

/* One character class; the row is the class number 0 to 4. */
typedef struct CHAR_STATS_STRUCT {
    char16_t wszName[CHAR_STATS_NAME_CHARS]; /* localized from class at load, always terminated */
    char szClass[CHAR_STATS_CLASS_LENGTH + 1];
    uint8_t bStr;
    uint8_t bDex;
    uint8_t bInt;
    uint8_t bVit;
    uint8_t bHpAdd;
    uint8_t bPercentStr;
    uint8_t bPercentInt;
    uint8_t bPercentDex;
    uint8_t bPercentVit;
    uint8_t bManaRegen;
    int32_t nToHitFactor;
    uint8_t bWalkVelocity;
    uint8_t bRunVelocity;
    uint8_t bRunDrain;
    uint8_t bLifePerLevel;
    uint8_t bStaminaPerLevel;
    uint8_t bManaPerLevel;
    uint8_t bLifePerVitality;
    uint8_t bStaminaPerVitality;
    uint8_t bManaPerMagic;
    uint8_t bBlockFactor;
    uint32_t dwBaseWClass;
    int32_t nStartSkill;
    CHAR_ITEM_STRUCT atItems[CHAR_STATS_START_ITEMS];
} CHAR_STATS_STRUCT;

struct SKILL_STATS_STRUCT;

/* A required skill: its name, and the row that bears it (none when the name
 * is empty or names no skill). */
typedef struct SKILL_REQUIRED_STRUCT {
    char szName[SKILL_NAME_LENGTH + 1];
    struct SKILL_STATS_STRUCT* ptSkill;
} SKILL_REQUIRED_STRUCT;

/* The two item-class flags: one of the item class codes is "*sd", "!bw". */
#define SKILL_ITEM_CLASS_FLAG_SD 0
#define SKILL_ITEM_CLASS_FLAG_BW 1

/* One skill; the row is the skill number. */
typedef struct SKILL_STATS_STRUCT {
    int32_t nSkillId; /* the row */
    char szSkill[SKILL_NAME_LENGTH + 1];
    char szCharClass[SKILL_NAME_LENGTH + 1];
    int32_t nClassReq;
    uint8_t bAttackRank;
    uint32_t dwItemClass[SKILL_ITEM_CLASSES];
    char szAnim[SKILL_ANIM_LENGTH + 1];
    char szMonAnim[SKILL_ANIM_LENGTH + 1];
    int32_t nPlayerMode;  /* derived from charclass and anim */
    int32_t nMonsterMode; /* derived from monanim */
    uint8_t bSeqNum;
    uint8_t bDurability;
    uint8_t bShiver;
    int32_t nUseAttackRate;
    uint8_t bLineOfSight;
    int32_t nTargetableOnly;
    int32_t nSearchEnemyXY;
    int32_t nSearchMonsterNear;
    int32_t nSelectDead;
    int32_t nSearchOpenXY;
    uint8_t bTargetPet;
    uint8_t bTargetAlly;
    char szRange[SKILL_ANIM_LENGTH + 1];
    int32_t nRangeClass; /* derived from range: h 1, r 2, b 3, l 4, else 0 */
    int32_t nAttackNoMana;
    uint8_t bReqLevel;
    uint8_t bReqStr;
    uint8_t bReqDex;
    uint8_t bReqInt;
    uint8_t bReqVit;
    SKILL_REQUIRED_STRUCT atReqSkills[SKILL_REQUIRED_SKILLS];
    int32_t nState[SKILL_RESTRICTED_STATE_FIELDS]; /* replaced at load by the restricted-state entry */
    uint8_t bSkillPage;
    uint8_t bSkillRow;
    uint8_t bSkillColumn;
    uint8_t bIconCel;
    uint8_t bLeftSkl;
    int32_t nManaShift;
    int32_t nMana;
    int32_t nLvlMana;
    uint8_t bInterrupt;
    uint8_t bInTown;
    uint8_t bPeriodic;
    uint8_t bPassive;
    int32_t nParam[SKILL_PARAMS];
    int32_t nInGame;
    int32_t nOpen;
    int32_t nBeta;
    int32_t nItemClassFlags[2]; /* SKILL_ITEM_CLASS_FLAG_* */
    int32_t nToHit;
    int32_t nLevToHit;
    uint8_t bHitShift;
    uint8_t bSrcDam;
    int32_t nMinDam;
    int32_t nMaxDam;
    int32_t nLevDam;
    uint8_t bEType;
    int32_t nEMin;
    int32_t nEMax;
    int32_t nELev;
    int32_t nELen;
    int32_t nELevLen;
} SKILL_STATS_STRUCT;

/* One ready-made character. */
typedef struct CHAR_TEMPLATE_STRUCT {
    char szName[CHAR_TEMPLATE_NAME_LENGTH + 1];
    char szClass[CHAR_TEMPLATE_CLASS_LENGTH + 1];
    int32_t nClass; /* from class by the class code table; 0 when none matches */
    uint8_t bLevel;
    uint8_t bAct;
    uint8_t bStr;
    uint8_t bDex;
    uint8_t bInt;
    uint8_t bVit;
    uint8_t bMana;
    uint8_t bHitpoints;
    uint8_t bManaRegenBonus;
    uint8_t bVelocity;
    uint8_t bAttackRate;
    uint8_t bOtherRate;
    int32_t nRightSkill;
    int32_t nSkill[CHAR_TEMPLATE_SKILLS];
    int32_t nSkillLevel[CHAR_TEMPLATE_SKILLS];
    CHAR_ITEM_STRUCT atItems[CHAR_TEMPLATE_ITEMS];
} CHAR_TEMPLATE_STRUCT;

/* One difficulty level. */
typedef struct DIFFICULTY_LEVEL_STRUCT {
    int32_t nResistPenalty;
    int32_t nDeathExpPenalty;
    int32_t nUberCodeOddsNormal;
    int32_t nUberCodeOddsGood;
    int32_t nMonsterSkillBonus;
    int32_t nMonsterFreezeDivisor;
    int32_t nMonsterColdDivisor;
    int32_t nAiCurseDivisor;
} DIFFICULTY_LEVEL_STRUCT;

/* ---- Loading and freeing, called by the data-table manager ------------------ */
/* Each loader takes the whole-file text buffer, which it consumes. */

/* Compiles the rows and fills each localized name. Fewer rows than the five
 * classes end the process ("nRows >= NUM_CHAR_CLASSES"). */
void DataTablesLoadCharStats(void* pBuffer, uint32_t dwSize);
void DataTablesFreeCharStats(void);
/* Compiles the rows and derives the skill number, the required-skill rows,
 * the modes, the range class, the item-class flags and the restricted
 * states; a state outside 0 to MAX_SKILL_RESTRICTED_STATES - 1 ends the
 * process ("nLoadedValue < MAX_SKILL_RESTRICTED_STATES"). */
void DataTablesLoadSkills(void* pBuffer, uint32_t dwSize);
void DataTablesFreeSkills(void);
/* Rows sorted by level: a lower level after a higher ends the process
 * ("nLevel >= nMaxLevel"), and so does a level of MAX_CHAR_TEMPLATE_LEVELS
 * or more ("nLevel < MAX_CHAR_TEMPLATE_LEVELS"). */
void DataTablesLoadCharTemplates(void* pBuffer, uint32_t dwSize);
void DataTablesFreeCharTemplates(void);
/* A maximum level (row 0) below 0, or whose row max + 1 is not in the grid,
 * ends the process ("nMaxLevel >= 0 && nMaxLevel + 1 < nRows"): the level
 * lookups read up to that row. */
void DataTablesLoadExperience(void* pBuffer, uint32_t dwSize);
void DataTablesFreeExperience(void);
/* Any other row count than NUM_DIFFICULTY_LEVELS ends the process after the
 * load ("nSize == NUM_DIFFICULTY_LEVELS"). */
void DataTablesLoadDifficultyLevels(void* pBuffer, uint32_t dwSize);
void DataTablesFreeDifficultyLevels(void);

/* ---- Getters ------------------------------------------------------------------ */

/* The class's row; null outside the loaded rows (always, before the load). */
CHAR_STATS_STRUCT* DataTablesGetCharStats(int32_t nClass);
CHAR_STATS_STRUCT* DataTablesGetCharStatsTable(void);
/* The skill's row; null outside the loaded rows. */
SKILL_STATS_STRUCT* DataTablesGetSkillStats(int32_t nSkill);
int32_t DataTablesGetSkillsCount(void);

/* The grid value at row nLevel + 1 of the class's column: the experience at
 * which that level ends. 0 for a class outside 0 to 4 or a row outside the
 * grid. */
uint32_t DataTablesGetExperience(int32_t nClass, int32_t nLevel);
/* Row 0 of the class's column; 0 for a class outside 0 to 4. */
int32_t DataTablesGetMaxLevel(int32_t nClass);
/* The level that the experience reaches (unsigned comparisons): 0 below
 * row 1, else the last n up to the maximum whose row n is not above it.
 * 0 for a class outside 0 to 4. */
int32_t DataTablesGetLevelFromExperience(int32_t nClass, uint32_t dwExperience);

int32_t DataTablesGetCharTemplateCount(void);
/* Template nTemplate (1-based) of the level: row index[nLevel] + nTemplate
 * - 1. Fatal "nTemplate > 0", "nLevel >= 0 && nLevel < MAX_CHAR_TEMPLATE_LEVELS"
 * and "nIndex < sgnCharTemplates". Only the total count is checked: an
 * nTemplate past its level's own templates gives a row of a later level. */
CHAR_TEMPLATE_STRUCT* DataTablesGetCharTemplate(int32_t nTemplate, int32_t nLevel);
int32_t DataTablesGetCharTemplateClass(int32_t nTemplate, int32_t nLevel);

/* Fatal "nDifficultyLevel < sgtDataTables.nNumDifficultyLevels &&
 * nDifficultyLevel >= 0" outside the rows. */
DIFFICULTY_LEVEL_STRUCT* DataTablesGetDifficultyLevel(int32_t nDifficultyLevel);

#ifdef __cplusplus
}

struct EXCEL_FIELD_STRUCT;
/* The column descriptor lists, ended by "end", so that the data set can be
 * checked against them. */
const EXCEL_FIELD_STRUCT* DataTablesGetCharStatsFields();
const EXCEL_FIELD_STRUCT* DataTablesGetSkillFields();
const EXCEL_FIELD_STRUCT* DataTablesGetCharTemplateFields();
const EXCEL_FIELD_STRUCT* DataTablesGetExperienceFields();
const EXCEL_FIELD_STRUCT* DataTablesGetDifficultyLevelFields();
#endif

#endif
