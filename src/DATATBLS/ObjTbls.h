/*
 * The object tables: objects (one row per object class: chests, doors,
 * shrines, wells and the rest), objgroup (object classes that a level
 * populates together) and shrines (one row per shrine kind). Loaded once by
 * the data-table manager after the level tables, read-only afterwards.
 */
#ifndef QUORL_DATATBLS_OBJTBLS_H
#define QUORL_DATATBLS_OBJTBLS_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One column per object mode 0 to 7. */
#define NUM_OBJECTMODES 8

#define OBJECT_NAME_LENGTH 63      /* characters of Name, terminator not counted */
#define OBJECT_NAME_CHARS 64       /* wide characters of the localized name, terminator included */
#define OBJECT_TOKEN_LENGTH 2
#define OBJECT_PIECES 8            /* S1 to S8 */
#define OBJECT_PARMS 8
#define OBJECT_GROUP_MEMBERS 8
#define SHRINE_VIEW_NAME_LENGTH 31
#define SHRINE_NIFTY_PHRASE_LENGTH 127

/* SubClass bits are named by their values. */
#define OBJECT_SUBCLASS_1 0x01
#define OBJECT_SUBCLASS_4 0x04

/* One object class. Byte fields hold unsigned numbers (-1 in a file holds
 * 255); dword fields signed ones. */
typedef struct OBJECT_STATS_STRUCT {
    char szName[OBJECT_NAME_LENGTH + 1];
    char16_t wszName[OBJECT_NAME_CHARS]; /* localized from Name at load, always terminated */
    char szToken[OBJECT_TOKEN_LENGTH + 1];
    uint8_t bSpawnMax;
    uint8_t bSelectable[NUM_OBJECTMODES];
    uint8_t bTrapProb;
    int32_t nSizeX;
    int32_t nSizeY;
    int32_t nFrameCnt[NUM_OBJECTMODES]; /* frame counts x 256 after the load */
    int32_t nFrameDelta[NUM_OBJECTMODES];
    uint8_t bCycleAnim[NUM_OBJECTMODES];
    uint8_t bLit[NUM_OBJECTMODES];
    uint8_t bBlocksLight[NUM_OBJECTMODES];
    uint8_t bHasCollision[NUM_OBJECTMODES];
    uint8_t bIsAttackable0;
    uint8_t bStart[NUM_OBJECTMODES];
    uint8_t bOrderFlag[NUM_OBJECTMODES];
    uint8_t bEnvEffect;
    uint8_t bIsDoor;
    uint8_t bBlocksVis;
    uint8_t bOrientation;
    uint8_t bPreOperate;
    uint8_t bTrans;
    uint8_t bMode[NUM_OBJECTMODES];
    int32_t nXoffset;
    int32_t nYoffset;
    uint8_t bDraw;
    uint8_t bHD;
    uint8_t bTR;
    uint8_t bLG;
    uint8_t bRA;
    uint8_t bLA;
    uint8_t bRH;
    uint8_t bLH;
    uint8_t bSH;
    uint8_t bS[OBJECT_PIECES]; /* S1 to S8 */
    uint8_t bTotalPieces;
    uint8_t bXSpace;
    uint8_t bYSpace;
    uint8_t bRed;
    uint8_t bGreen;
    uint8_t bBlue;
    uint8_t bSubClass;
    int32_t nNameOffset;
    uint8_t bMonsterOK;
    uint8_t bOperateRange;
    uint8_t bShrineFunction;
    uint8_t bAct;
    uint8_t bLockable;
    uint8_t bGore;
    uint8_t bRestore;
    uint8_t bRestoreVirgins;
    uint8_t bSync;
    uint8_t bFlicker;
    int32_t nParm[OBJECT_PARMS];
    uint8_t bTgtFX;
    uint8_t bTgtFY;
    uint8_t bTgtBX;
    uint8_t bTgtBY;
    uint8_t bDamage;
    uint8_t bCollisionSubst;
    int32_t nLeft;
    int32_t nTop;
    int32_t nWidth;
    int32_t nHeight;
    uint8_t bBeta;
    uint8_t bInitFn;
    uint8_t bPopulateFn;
    uint8_t bOperateFn;
    uint8_t bClientFn;
    uint8_t bOverlay;
    uint8_t bBlockMissile;
    uint8_t bDrawUnder;
    uint8_t bOpenWarp;
    int32_t nAutoMap;
} OBJECT_STATS_STRUCT;

/* One objgroup row. */
typedef struct OBJECT_GROUP_STRUCT {
    int32_t nID[OBJECT_GROUP_MEMBERS]; /* object classes */
    uint8_t bDensity[OBJECT_GROUP_MEMBERS];
    uint8_t bProb[OBJECT_GROUP_MEMBERS];
    uint8_t bShrines;
    uint8_t bWells;
} OBJECT_GROUP_STRUCT;

/* One shrines row; three of its column names hold blanks. */
typedef struct SHRINE_STATS_STRUCT {
    uint8_t bCode;
    int32_t nArg0;
    int32_t nArg1;
    int32_t nDurationInFrames;   /* "Duration in frames" */
    uint8_t bResetTimeInMinutes; /* "reset time in minutes" */
    uint8_t bRarity;
    char szViewName[SHRINE_VIEW_NAME_LENGTH + 1]; /* "view name" */
    char szNiftyPhrase[SHRINE_NIFTY_PHRASE_LENGTH + 1];
    uint8_t bEffectClass;
    int32_t nLevelMin;
} SHRINE_STATS_STRUCT;

/* Called by the data-table manager with the whole-file buffers, which the
 * loaders consume. The objects loader localizes each Name and turns the
 * frame counts into 8.8 fixed point. */
void DataTablesLoadObjects(void* pBuffer, uint32_t dwSize);
void DataTablesLoadObjGroups(void* pBuffer, uint32_t dwSize);
void DataTablesLoadShrines(void* pBuffer, uint32_t dwSize);
/* Each frees its rows and clears both the rows and the count. */
void DataTablesFreeObjects(void);
void DataTablesFreeObjGroups(void);
void DataTablesFreeShrines(void);

/* The row of the class; an index not below the count (as unsigned) ends
 * the process with "nIndex < sgtObjectDataTable.nObjectCount". */
OBJECT_STATS_STRUCT* DataTablesGetObjectStats(int32_t nIndex);
/* The row, or null, with no report, when the index is not below the count
 * (as unsigned). */
OBJECT_GROUP_STRUCT* DataTablesGetObjGroup(int32_t nIndex);
/* The row; an index not below the count (as unsigned) ends the process
 * with "nIndex < sgtShrineDataTable.nShrineCount". */
SHRINE_STATS_STRUCT* DataTablesGetShrine(int32_t nIndex);
int32_t DataTablesGetShrineCount(void);

#ifdef __cplusplus
}

struct EXCEL_FIELD_STRUCT;
/* The column descriptor lists, each ended by "end". */
const EXCEL_FIELD_STRUCT* DataTablesGetObjectFields();
const EXCEL_FIELD_STRUCT* DataTablesGetObjGroupFields();
const EXCEL_FIELD_STRUCT* DataTablesGetShrineFields();
#endif

#endif
