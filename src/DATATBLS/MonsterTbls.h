/*
 * The monster tables: monstats (one row per monster class: names, hit
 * points, size, speed, defence, experience and level per difficulty,
 * graphics pieces and modes, attacks and skills, resistances, kind flags,
 * treasure, hit-test box), with the runs of consecutive classes that share
 * a base class and each class's walk speed; and the smaller tables beside
 * it: the four word lists of unique monsters' names, the treasure classes,
 * the monster item percentages and the superuniques.
 *
 * Loaded once by the data-table manager (monstats after the token tables
 * and the animation data), read-only afterwards except for
 * DataTablesSetMonsterVelocity. Record fields carry their columns' names;
 * a column written three times, plain and with "(N)" and "(H)" behind it,
 * is an array of three, the first difficulty first.
 */
#ifndef QUORL_DATATBLS_MONSTERTBLS_H
#define QUORL_DATATBLS_MONSTERTBLS_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NUM_MONSTERCLASS 411
#define MONSTER_NAME_LENGTH 59 /* characters of Class, Descriptor and the names' keys */
#define MONSTER_NAME_CHARS 60  /* wide characters of a localized name, terminator included */
#define MONSTER_CODE_LENGTH 4
#define MONSTER_COMPONENTS 16
#define MONSTER_MODES 16
#define MONSTER_SKILLS 5
#define MONSTER_DIFFICULTIES 3
#define MONSTER_TREASURE_CLASSES 4
#define UNIQUE_NAME_MONTYPES 36
#define TREASURE_CLASS_CODES 30

/* One monster class. Byte fields hold unsigned numbers (-1 in a file holds
 * 255); dword fields signed ones; codes are four characters, blank-filled. */
typedef struct MONSTER_INIT_STATS_STRUCT {
    char Class[MONSTER_NAME_LENGTH + 1];
    char16_t wszClass[MONSTER_NAME_CHARS]; /* localized from Class at load, always terminated */
    char Descriptor[MONSTER_NAME_LENGTH + 1];
    char16_t wszDescriptor[MONSTER_NAME_CHARS];
    int32_t BaseId;
    uint8_t Spawned;
    char Code[MONSTER_CODE_LENGTH + 1];
    int32_t MinHP[MONSTER_DIFFICULTIES];
    int32_t MaxHP[MONSTER_DIFFICULTIES];
    uint8_t NoMap;
    int32_t SizeX;
    int32_t SizeY;
    uint8_t Height;
    uint8_t OverlayHeight;
    int32_t Velocity;
    int32_t Run;
    int32_t nWalkSpeed; /* the walk animation's speed, derived at load */
    int32_t AC[MONSTER_DIFFICULTIES];
    int32_t Exp[MONSTER_DIFFICULTIES];
    uint8_t Level[MONSTER_DIFFICULTIES];
    uint8_t MeleeRng;
    uint8_t Rarity; /* the file's value plus one */
    uint8_t MinGrp;
    uint8_t MaxGrp;
    /* HD, TR, LG, RA, LA, RH, LH, SH, S1 to S8: one per graphic component */
    uint8_t Components[MONSTER_COMPONENTS];
    uint8_t TotalPieces;
    uint32_t BaseW;
    uint8_t AIParam[5];
    /* ModeDH, ModeN, ModeW, ModeGH, ModeA1, ModeA2, ModeB, ModeC, ModeS1 to
     * ModeS4, ModeDD, ModeKB, ModeSQ, ModeRN, by mode */
    uint8_t Modes[MONSTER_MODES];
    uint8_t ElMode;
    uint8_t ElType;
    uint8_t ElPct;
    uint8_t ElMinD;
    uint8_t ElMaxD;
    uint8_t ElDur;
    int32_t MissA1;
    int32_t MissA2;
    int32_t MissS1;
    int32_t MissS2;
    int32_t MissS3;
    int32_t MissS4;
    int32_t MissC;
    int32_t MissSQ;
    uint8_t A1Move;
    int32_t A1MinD[MONSTER_DIFFICULTIES];
    int32_t A1MaxD[MONSTER_DIFFICULTIES];
    int32_t A1ToHit[MONSTER_DIFFICULTIES];
    uint8_t A2Move;
    int32_t A2MinD[MONSTER_DIFFICULTIES];
    int32_t A2MaxD[MONSTER_DIFFICULTIES];
    int32_t A2ToHit[MONSTER_DIFFICULTIES];
    uint8_t S1Move;
    int32_t S1MinD[MONSTER_DIFFICULTIES];
    int32_t S1MaxD[MONSTER_DIFFICULTIES];
    int32_t S1ToHit[MONSTER_DIFFICULTIES];
    uint8_t S2Move;
    uint8_t S3Move;
    uint8_t S4Move;
    uint8_t ToBlock;
    uint8_t CMove;
    uint8_t Align;
    uint8_t IsMelee;
    uint8_t IsSel;
    uint8_t IsSel2;
    uint8_t NeverSel;
    uint8_t CorpseSel;
    uint8_t IsAtt;
    uint8_t PetIgnore;
    uint8_t IsNPC;
    uint8_t IsCritter;
    uint8_t InTown;
    uint8_t Bleed;
    uint8_t Shadow;
    uint8_t Light;
    uint8_t NoUniqueShift;
    uint8_t CompositeDeath;
    int32_t Skill[MONSTER_SKILLS];   /* Skill1 to Skill5 */
    uint8_t SkillSeq[MONSTER_SKILLS]; /* Skill1Seq to Skill5Seq */
    uint8_t SkillLvl[MONSTER_SKILLS]; /* Skill1Lvl to Skill5Lvl */
    uint8_t LightR;
    uint8_t LightG;
    uint8_t LightB;
    uint8_t DamageResist[MONSTER_DIFFICULTIES];
    uint8_t MagicResist[MONSTER_DIFFICULTIES];
    uint8_t FireResist[MONSTER_DIFFICULTIES];
    uint8_t LightResist[MONSTER_DIFFICULTIES];
    uint8_t ColdResist[MONSTER_DIFFICULTIES];
    uint8_t PoisonResist[MONSTER_DIFFICULTIES];
    int32_t DamageRegen;
    uint8_t eLUndead;
    uint8_t eHUndead;
    uint8_t eDemon;
    uint8_t eMagicUsing;
    uint8_t eLarge;
    uint8_t eSmall;
    uint8_t eFlying;
    uint8_t eOpenDoors;
    uint8_t eBoss;
    uint8_t eSpawnCol;
    uint8_t PixHeight;
    uint8_t Interact;
    uint8_t SpawnComponents;
    uint8_t Soft;
    uint32_t Heart;
    uint32_t BodyPart;
    /* TreasureClass1 to 4, then the same with (N), then with (H) */
    uint8_t TreasureClass[MONSTER_DIFFICULTIES][MONSTER_TREASURE_CLASSES];
    uint8_t SpawnPctBonus;
    uint8_t Killable;
    uint8_t Switch;
    uint8_t Restore;
    uint8_t NeverCount;
    uint8_t HitClass;
    uint8_t SplEndDeath;
    uint8_t SplGetModeChart;
    uint8_t SplEndGeneric;
    uint8_t SplClientEnd;
    uint8_t DeadCollision;
    uint8_t UnflatDead;
    uint8_t BloodLocal;
    uint8_t DeathDamage;
    uint8_t NoGfxHitTest;
    int32_t HitTestTop;
    int32_t HitTestLeft;
    uint8_t HitTestWidth;
    uint8_t HitTestHeight;
} MONSTER_INIT_STATS_STRUCT;

/* A class's run of consecutive classes with one BaseId: its length and the
 * class's position in it. */
typedef struct MONSTER_CRAWL_STRUCT {
    int32_t nRunLength;
    int32_t nPosition;
} MONSTER_CRAWL_STRUCT;

/* Called by the data-table manager. The load compiles the text (consumed),
 * localizes Class and Descriptor, stores Rarity plus one (255 becomes 0),
 * builds the runs, requires exactly NUM_MONSTERCLASS rows ("nSize ==
 * NUM_MONSTERCLASS") and a montype type row for every class ("ptToken"),
 * then derives each class's walk speed from the animation data. The free
 * also frees the four unique-name lists and the superuniques. */
void DataTablesLoadMonsterInitStats(void* pBuffer, uint32_t dwSize);
void DataTablesFreeMonsterInitStats(void);

/* The class's record; fatal "sgptMonsterInitStats" before the load, null
 * for a class outside 0 to 410. */
MONSTER_INIT_STATS_STRUCT* DataTablesGetMonsterInitStats(int32_t nClass);
/* Stores the class's Velocity for every game (no lock; nWalkSpeed stays);
 * a class outside 0 to 410 does nothing. */
void DataTablesSetMonsterVelocity(int32_t nClass, int32_t nVelocity);
/* Writes the class's {run length, position}; 1 for classes 274 to 277 and
 * 379 to 390, else 0. A class outside 0 to 410 writes {0, 0}. */
int32_t DataTablesGetMonsterCrawl(int32_t nClass, int32_t* pnRunLength, int32_t* pnPosition);
/* The class's IsSel2 and NeverSel as 1 or 0; fatal "UnitGetType (hMonster)
 * == UNIT_MONSTER" for any other unit. */
int32_t DataTablesMonsterIsSel2(UNIT_STRUCT* hMonster);
int32_t DataTablesMonsterIsNeverSel(UNIT_STRUCT* hMonster);


/* ---- Unique names, treasure classes, item percentages, superuniques ---- */

/* One word of a unique monster's name. */
typedef struct UNIQUE_NAME_STRUCT {
    char szName[MONSTER_NAME_LENGTH + 1];
    char16_t wszName[MONSTER_NAME_CHARS]; /* localized from szName; empty for an empty key */
    uint8_t bMonType[UNIQUE_NAME_MONTYPES]; /* MonType1 to MonType36 */
} UNIQUE_NAME_STRUCT;

typedef struct UNIQUE_NAME_DESC_STRUCT {
    int32_t nCount;
    UNIQUE_NAME_STRUCT* ptNames;
} UNIQUE_NAME_DESC_STRUCT;

/* The list numbers of DataTablesLoadUniqueNames; any other number fills the
 * appellations. */
#define UNIQUE_NAME_LIST_TITLE 0
#define UNIQUE_NAME_LIST_PREFIX 1
#define UNIQUE_NAME_LIST_SUFFIX 2
#define UNIQUE_NAME_LIST_APPELLATION 3

typedef struct TREASURE_CLASS_STRUCT {
    uint8_t bNumCodes;
    uint32_t dwCode[TREASURE_CLASS_CODES]; /* Code1 to Code30, as written */
} TREASURE_CLASS_STRUCT;

typedef struct TREASURE_CLASS_DESC_STRUCT {
    int32_t nCount;
    TREASURE_CLASS_STRUCT* ptTreasureClass;
} TREASURE_CLASS_DESC_STRUCT;

typedef struct MON_ITEM_PERCENT_STRUCT {
    uint8_t bHeartPercent;
    uint8_t bBodyPartPercent;
    uint8_t bTreasureClassPercent;
    uint8_t bComponentPercent;
} MON_ITEM_PERCENT_STRUCT;

typedef struct MON_ITEM_PERCENT_DESC_STRUCT {
    int32_t nCount;
    MON_ITEM_PERCENT_STRUCT* ptPercent;
} MON_ITEM_PERCENT_DESC_STRUCT;

typedef struct SUPER_UNIQUE_STRUCT {
    char szName[MONSTER_NAME_LENGTH + 1];
    char16_t wszName[MONSTER_NAME_CHARS];
    int32_t nClass;
    int32_t nMod1;
    int32_t nMod2;
    int32_t nMod3;
    int32_t nMinGrp;
    int32_t nMaxGrp;
} SUPER_UNIQUE_STRUCT;

/* Called by the data-table manager; each consumes its text. The name lists
 * and the superuniques are freed by DataTablesFreeMonsterInitStats; the
 * frees clear the pointers and keep the counts. */
void DataTablesLoadUniqueNames(void* pBuffer, uint32_t dwSize, int32_t nList);
void DataTablesLoadTreasureClasses(void* pBuffer, uint32_t dwSize);
void DataTablesLoadMonItemPercent(void* pBuffer, uint32_t dwSize);
void DataTablesLoadSuperUniques(void* pBuffer, uint32_t dwSize);
void DataTablesFreeTreasureClasses(void);
void DataTablesFreeMonItemPercent(void);

/* A word of the list, drawn with one RandomNumber on the unit's own seed
 * with the list's row count; fatal "hUnit" for no unit. An empty or freed
 * list gives an empty word and draws nothing. */
const char16_t* DataTablesGetRandomUniqueTitle(UNIT_STRUCT* hUnit);
const char16_t* DataTablesGetRandomUniquePrefix(UNIT_STRUCT* hUnit);
const char16_t* DataTablesGetRandomUniqueSuffix(UNIT_STRUCT* hUnit);
const char16_t* DataTablesGetRandomUniqueAppellation(UNIT_STRUCT* hUnit);

TREASURE_CLASS_DESC_STRUCT* DataTablesGetTreasureClassDesc(void);
/* Null for an index below 0 or not below nCount; fatal
 * "sgtTreasureClassDataTblDesc.ptTreasureClass" when the rows are absent. */
TREASURE_CLASS_STRUCT* DataTablesGetTreasureClass(int32_t nIndex);
MON_ITEM_PERCENT_DESC_STRUCT* DataTablesGetMonItemPercentDesc(void);
/* The same rule; fatal "sgtMonItemPercentDataTblDesc.ptPercent". */
MON_ITEM_PERCENT_STRUCT* DataTablesGetMonItemPercent(int32_t nIndex);
/* The row, unchecked: no row count is kept. */
SUPER_UNIQUE_STRUCT* DataTablesGetSuperUnique(int32_t nIndex);

#ifdef __cplusplus
}

/* The column lists of the loaders, for the data-set checks. */
struct EXCEL_FIELD_STRUCT;
const EXCEL_FIELD_STRUCT* DataTablesGetMonsterInitStatsFields();
const EXCEL_FIELD_STRUCT* DataTablesGetUniqueNameFields();
const EXCEL_FIELD_STRUCT* DataTablesGetTreasureClassFields();
const EXCEL_FIELD_STRUCT* DataTablesGetMonItemPercentFields();
const EXCEL_FIELD_STRUCT* DataTablesGetSuperUniqueFields();
#endif

#endif
