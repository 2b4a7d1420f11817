/*
 * The item record: what the library keeps for each item unit beside the
 * item tables, hung on the unit's per-type record slot. The host fills it
 * through the exports below; the item rules, prices, property rolls and the
 * save form read it.
 *
 * Strict accessors end the process for a null unit ("hItem"), a unit that is
 * not an item ("UnitGetType(hItem) == UNIT_ITEM") or one without a record
 * ("ptItemData"). Guarded accessors write their note and give a neutral value
 * for the first two instead; a missing record is still fatal.
 */
#ifndef QUORL_ITEMS_ITEMS_H
#define QUORL_ITEMS_ITEMS_H

#include <stdint.h>

#include "Platform/Tovik.h"
#include "RANDOM/Random.h"
#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Qualities (eQuality); 2 and 3 have no rule of their own. */
#define ITEM_QUALITY_LOW 1
#define ITEM_QUALITY_MAGIC 4
#define ITEM_QUALITY_SET 5
#define ITEM_QUALITY_RARE 6
#define ITEM_QUALITY_UNIQUE 7

/* Bits of dwFlags the library tests or sets; the others are the host's. */
#define ITEMFLAG_IDENTIFIED 0x00000010u
#define ITEMFLAG_INACTIVE_A 0x00000100u
#define ITEMFLAG_SOCKETED 0x00000800u
#define ITEMFLAG_RESTRICTED 0x00001000u
#define ITEMFLAG_INACTIVE_B 0x00004000u
#define ITEMFLAG_NAMED_SAVE 0x00010000u
#define ITEMFLAG_NOMINAL_COST 0x00020000u

#define ITEMDATA_NUM_AFFIXES 3
/* A name of at most 17 characters and its terminator. */
#define ITEMDATA_NAME_SIZE 18

/* 100 bytes, natural alignment. */
typedef struct ITEMDATA_STRUCT {
    int32_t eQuality;
    uint8_t bBodyLocation;
    uint8_t bPage;
    uint8_t bHostByte1;
    uint8_t bHostByte2;
    uint8_t bNameByte;
    uint8_t bHostByte3;
    char szPlayerName[ITEMDATA_NAME_SIZE];
    int32_t nHostIdA;
    int32_t nHostIdB;
    int32_t nFileIndex; /* unique row (quality 7) or set row (quality 5) */
    int32_t nRareAffix1;
    int32_t nRareAffix2;
    int32_t nAffixA[ITEMDATA_NUM_AFFIXES]; /* -1 for an empty entry; 0 is a row */
    int32_t nAffixB[ITEMDATA_NUM_AFFIXES];
    int32_t nLevelId; /* never 0 once set */
    int32_t nHostIndex;
    SEED_STRUCT tSeed; /* every property roll of the item draws from it */
    uint32_t dwHostValue;
    uint32_t dwCmdFlags; /* the host's bits */
    uint32_t dwFlags;
} ITEMDATA_STRUCT;

/* ---- Creation and release (pool first) ----------------------------------- */

/* Zeroed: quality 0, affix entries 0, seed {0, 0} until the host seeds it;
 * nHostIndex -1. */
void ITEMSDataInit(HMEMPOOL hMemPool, UNIT_STRUCT* hItem);
/* Frees the record and clears the unit's slot. */
void ITEMSDataRelease(HMEMPOOL hMemPool, UNIT_STRUCT* hItem);

/* ---- Place ------------------------------------------------------------------ */

uint8_t ITEMSDataGetBodyLocation(UNIT_STRUCT* hItem); /* guarded: 0 */
void ITEMSDataSetBodyLocation(UNIT_STRUCT* hItem, uint8_t bBodyLocation);
uint8_t ITEMSDataGetPage(UNIT_STRUCT* hItem); /* guarded: 0xFF */
void ITEMSDataSetPage(UNIT_STRUCT* hItem, uint8_t bPage);

/* ---- Seed ------------------------------------------------------------------- */

SEED_STRUCT* ITEMSDataGetHRand(UNIT_STRUCT* hItem); /* guarded: null */
/* The default seed {1, 666}. */
void ITEMSDataResetHRand(UNIT_STRUCT* hItem);

/* ---- Quality, affixes, rows, level ------------------------------------------ */

int32_t ITEMSDataGetQuality(UNIT_STRUCT* hItem);
void ITEMSDataSetQuality(UNIT_STRUCT* hItem, int32_t eQuality);
/* nIndex 0 .. 2. */
int32_t ITEMSDataGetAffixA(UNIT_STRUCT* hItem, int32_t nIndex);
void ITEMSDataSetAffixA(UNIT_STRUCT* hItem, int32_t nRow, int32_t nIndex);
int32_t ITEMSDataGetAffixB(UNIT_STRUCT* hItem, int32_t nIndex);
void ITEMSDataSetAffixB(UNIT_STRUCT* hItem, int32_t nRow, int32_t nIndex);
int32_t ITEMSDataGetRareAffix1(UNIT_STRUCT* hItem);
void ITEMSDataSetRareAffix1(UNIT_STRUCT* hItem, int32_t nRow);
int32_t ITEMSDataGetRareAffix2(UNIT_STRUCT* hItem);
void ITEMSDataSetRareAffix2(UNIT_STRUCT* hItem, int32_t nRow);
int32_t ITEMSDataGetFileIndex(UNIT_STRUCT* hItem);
void ITEMSDataSetFileIndex(UNIT_STRUCT* hItem, int32_t nRow);
/* Guarded (-1) for a null or non-item unit; fatal while the level is 0. */
int32_t ITEMSDataGetLevelId(UNIT_STRUCT* hItem);
void ITEMSDataSetLevelId(UNIT_STRUCT* hItem, int32_t nLevelId);

/* ---- Flag words ------------------------------------------------------------- */

/* Every rule that tests dwFlags goes through this one (guarded: 0). */
uint32_t ITEMSDataTestFlags(UNIT_STRUCT* hItem, uint32_t dwMask);
/* bSet 0 clears every bit of the mask. */
void ITEMSDataSetFlag(UNIT_STRUCT* hItem, uint32_t dwMask, int32_t bSet);
uint32_t ITEMSDataGetFlags(UNIT_STRUCT* hItem);
uint32_t ITEMSDataTestCmdFlags(UNIT_STRUCT* hItem, uint32_t dwMask); /* guarded: 0 */
void ITEMSDataSetCmdFlag(UNIT_STRUCT* hItem, uint32_t dwMask, int32_t bSet);
uint32_t ITEMSDataGetCmdFlags(UNIT_STRUCT* hItem);
/* The same on a bare flag word. */
uint32_t ITEMSTestFlagMask(uint32_t dwValue, uint32_t dwMask);
void ITEMSSetFlagMask(uint32_t* pdwFlags, uint32_t dwMask, int32_t bSet);

/* ---- The host's fields ------------------------------------------------------ */

uint32_t ITEMSDataGetHostValue(UNIT_STRUCT* hItem);
void ITEMSDataSetHostValue(UNIT_STRUCT* hItem, uint32_t dwValue);
/* 0xFFFF is stored as -1; every other value as given. */
void ITEMSDataSetHostIdB(UNIT_STRUCT* hItem, int32_t nValue);
int32_t ITEMSDataGetHostIdB(UNIT_STRUCT* hItem);
void ITEMSDataSetHostIdA(UNIT_STRUCT* hItem, int32_t nValue);
int32_t ITEMSDataGetHostIdA(UNIT_STRUCT* hItem);
uint8_t ITEMSDataGetHostByte1(UNIT_STRUCT* hItem);
void ITEMSDataSetHostByte1(UNIT_STRUCT* hItem, uint8_t bValue);
uint8_t ITEMSDataGetHostByte2(UNIT_STRUCT* hItem);
void ITEMSDataSetHostByte2(UNIT_STRUCT* hItem, uint8_t bValue);
uint8_t ITEMSDataGetHostByte3(UNIT_STRUCT* hItem);
void ITEMSDataSetHostByte3(UNIT_STRUCT* hItem, uint8_t bValue);
void ITEMSDataSetHostIndex(UNIT_STRUCT* hItem, int32_t nValue);
int32_t ITEMSDataGetHostIndex(UNIT_STRUCT* hItem);

/* ---- Name ------------------------------------------------------------------- */

char* ITEMSDataGetPlayerName(UNIT_STRUCT* hItem);
/* Keeps at most 17 characters and always terminates. */
void ITEMSDataSetPlayerName(UNIT_STRUCT* hItem, const char* szPlayerName);
uint8_t ITEMSDataGetNameByte(UNIT_STRUCT* hItem);
void ITEMSDataSetNameByte(UNIT_STRUCT* hItem, uint8_t bValue);

#ifdef __cplusplus
}
#endif

#endif
