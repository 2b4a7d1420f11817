/*
 * The item base table: every weapon, armour piece and miscellaneous item
 * kind in one array, weapons first, then armour, then misc. A record's
 * place in the array is the item's class id. Records are also found by
 * their 4-byte item code (three characters, blank-filled, read as one
 * little-endian number) through a search tree built at load time.
 *
 * Loaded once by the data-table manager, read-only afterwards.
 */
#ifndef QUORL_DATATBLS_ITEMBASETBLS_H
#define QUORL_DATATBLS_ITEMBASETBLS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ITEM_STATS_NUM_VENDORS 17

/* One item kind. Byte and word fields hold unsigned numbers (-1 in a file
 * holds 255); dword fields signed ones; codes are four bytes. */
typedef struct ITEM_STATS_STRUCT {
    uint8_t bCompleted;
    uint8_t bRarity;
    uint8_t bLevel;
    uint8_t bMinDam;
    uint8_t bMaxDam;
    uint8_t bMinMisDam;
    uint8_t bMaxMisDam;
    uint8_t b2HandMinDam;
    uint8_t b2HandMaxDam;
    uint8_t bRangeAdder;
    uint8_t bStrBonus;
    uint8_t bDexBonus;
    int32_t nMinAc;
    int32_t nMaxAc;
    uint8_t bReqStr;
    uint8_t bReqDex;
    uint8_t bAbsorbs;
    uint8_t bInvWidth;
    uint8_t bInvHeight;
    uint8_t bBlock;
    uint8_t bDurability;
    uint8_t bNoDurability;
    uint8_t bMissile;
    uint8_t bReplenish;
    uint8_t bSpecial;
    uint8_t bComponent;
    uint8_t bBodyLoc1;
    uint8_t bBodyLoc2;
    uint8_t bRArm;
    uint8_t bLArm;
    uint8_t bTorso;
    uint8_t bLegs;
    uint8_t bRSpad;
    uint8_t bLSpad;
    uint8_t b2Handed;
    uint8_t bUseable;
    uint8_t bType;
    uint8_t bSubType;
    uint8_t bSound;
    uint8_t bUnique;
    uint8_t bQuest;
    uint8_t bTransparent;
    uint8_t bTransTbl;
    uint8_t bThrowable;
    uint8_t bLightRadius;
    uint8_t bBelt;
    uint8_t bAutoBelt;
    uint8_t bQuivered;
    uint8_t bStackable;
    uint8_t bSpawnable;
    uint16_t wMissileType;
    uint8_t bSpellIcon;
    uint8_t bDurWarning;
    uint8_t bQntWarning;
    uint8_t bHasInv;
    uint8_t bGemSockets;
    uint8_t bTransmogrify;
    uint8_t bTMogMin;
    uint8_t bTMogMax;
    uint8_t bWeaponGroup; /* from "group", weapons only; 0 for armour and misc */
    uint8_t bHitClass;
    uint8_t b1or2Handed;
    uint8_t bTransform;
    uint8_t bInvTrans;
    uint8_t bWeaponGroupEnum;
    uint8_t bWeaponSpeedEnum;
    int32_t nSpeed;
    int32_t dwBitfield1;
    int32_t nCost;
    int32_t nMinStack;
    int32_t nMaxStack;
    int32_t nSpellOffset; /* misc rows: the spell function number, -1 none */
    int32_t nGemOffset;   /* misc rows: the gem number, -1 none */
    uint32_t dwCode;
    uint32_t dwAlternateGfx;
    uint32_t dwUberCode;
    uint32_t dwWClass;
    uint32_t dw2HandedWClass;
    char szGroup[16];
    uint32_t dwTMogType;
    char szName[64];
    char16_t wszName[64]; /* localized name, always terminated */
    char szFlippyFile[32];
    char szInvFile[32];
    char szUniqueInvFile[32];
    uint32_t dwBetterGem;
    uint8_t bSkipName;
    uint8_t abVendorMin[ITEM_STATS_NUM_VENDORS];
    uint8_t abVendorMax[ITEM_STATS_NUM_VENDORS];
    uint8_t abVendorMagicMin[ITEM_STATS_NUM_VENDORS];
    uint8_t abVendorMagicMax[ITEM_STATS_NUM_VENDORS];
    uint8_t abVendorMagicLvl[ITEM_STATS_NUM_VENDORS];
    uint8_t bNightmareUpgrade;
    uint8_t bHellUpgrade;
    uint8_t bPermStoreItem;
} ITEM_STATS_STRUCT;

/* The table's descriptor. The sub-table starts point into the combined
 * array; their lengths are not kept. */
typedef struct ITEM_STATS_DATA_TBL_DESC_STRUCT {
    uint32_t nCount;
    ITEM_STATS_STRUCT* ptItemStats;
    ITEM_STATS_STRUCT* ptWeaponStats;
    ITEM_STATS_STRUCT* ptArmorStats;
    ITEM_STATS_STRUCT* ptMiscStats;
} ITEM_STATS_DATA_TBL_DESC_STRUCT;

/* Called by the data-table manager with the three whole-file buffers of
 * "weapons", "armor" and "misc", which the loader consumes. */
void DataTablesLoadItemStats(void* pWeapons, uint32_t dwWeaponsSize, void* pArmor, uint32_t dwArmorSize,
                             void* pMisc, uint32_t dwMiscSize);
/* Frees the code tree and the combined array and clears the sub-table
 * starts. The count stays. */
void DataTablesFreeItemStats(void);

ITEM_STATS_DATA_TBL_DESC_STRUCT* DataTablesGetItemStatsDesc(void);
/* The record of class nIndex; null when nIndex, taken as unsigned, is not
 * below the count. An index below the count while the array is absent (after
 * the free) ends the process. */
ITEM_STATS_STRUCT* DataTablesGetItemStats(int nIndex);
/* The record with the code, its class id written through pnClass (when not
 * null); null and nothing written when no record has it. With a code that
 * several records share, the lowest class id. */
ITEM_STATS_STRUCT* DataTablesGetItemStatsByCode(uint32_t dwCode, int* pnClass);
/* The class id of the record with the code; -1 when none. */
int DataTablesGetItemIndexByCode(uint32_t dwCode);
/* Returns its argument. */
int DataTablesEchoValue(int nValue);

#ifdef __cplusplus
}

/* The row counts of the compiled-in weapon group, spell function and gem
 * tables, which the loader checks while it post-processes rows. */
extern int sgnWeaponGroupTblSize;
extern int sgnSpellFuncConversionTblSize;
extern int sgnGemConversionTblSize;

struct EXCEL_FIELD_STRUCT;
/* The one column descriptor list of the three files, ended by "end", so
 * that the data set can be checked against it. */
const EXCEL_FIELD_STRUCT* DataTablesGetItemStatsFields();
#endif

#endif
