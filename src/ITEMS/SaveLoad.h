/*
 * The item save form: an item's save record, its 200-bit packed form behind
 * the magic "BO", items attached to an item, and whole item lists of an
 * inventory. The library writes lists; the host reads them back item by item
 * with SaveLoadReadItem and makes the units itself.
 *
 * Saved item:  "BO", then 25 packed bytes (27 bytes), then, for an item of
 *              the normal form that holds items, each of those as a saved
 *              item of its own.
 * Item list:   "BO", a 16-bit little-endian count of the top-level items,
 *              then the saved items.
 */
#ifndef QUORL_ITEMS_SAVELOAD_H
#define QUORL_ITEMS_SAVELOAD_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ITEMSAVE_MAGIC_LOW 0x42u  /* 'B' */
#define ITEMSAVE_MAGIC_HIGH 0x4Fu /* 'O' */
#define ITEMSAVE_MAGIC_SIZE 2
#define ITEMSAVE_PACKED_SIZE 25
#define ITEMSAVE_SAVED_SIZE (ITEMSAVE_MAGIC_SIZE + ITEMSAVE_PACKED_SIZE)
#define ITEMSAVE_LIST_HEADER_SIZE 4
#define ITEMSAVE_NAME_SIZE 22
/* Characters of the name the named form keeps. */
#define ITEMSAVE_NAME_SAVED 16

#pragma pack(push, 1)
/* 72 bytes, no gaps. */
typedef struct ITEMSAVE_STRUCT {
    uint8_t bLocation;
    uint8_t bNumItemsAttached;
    int32_t nLevelId;
    int32_t nId; /* the item's class */
    uint8_t bMode;
    uint8_t bSpecMods; /* the quality */
    int32_t nValue;    /* stat 14 for item type 4, else the quantity */
    int32_t nDurability;
    int32_t nMaxDurability;
    int32_t nPosX;
    int32_t nPosY;
    int32_t nModClass; /* the unique or set row */
    uint32_t dwItemFlags;
    uint32_t dwUnitValue;
    uint32_t dwHostValue;
    uint8_t bPage;
    uint8_t bNameByte;
    char szPlayerName[ITEMSAVE_NAME_SIZE];
} ITEMSAVE_STRUCT;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(ITEMSAVE_STRUCT) == 72, "the save record is 72 bytes");
#endif

/* The item's save record, built from an all-zero one. */
ITEMSAVE_STRUCT SaveLoadBuildItemSave(UNIT_STRUCT* hItem);
/* Writes the inventory's item list (a null inventory: the header and a count
 * of 0) into nBufferSize bytes; returns the bytes written. A buffer too small
 * for what is written is the fatal error "Out of memory in save buffer.\n".
 * The fourth argument is not used. */
uint32_t SaveLoadWriteItemList(struct INVENTORY_STRUCT* ptInventory, uint8_t* pBuffer, int32_t nBufferSize,
                               int32_t nUnused);
/* Fills the record from one item's 25 packed bytes (the magic already
 * skipped); reads those 25 bytes and no more, validates nothing, and always
 * returns 1. */
int32_t SaveLoadReadItem(ITEMSAVE_STRUCT* ptItemSave, const uint8_t* pPacked);

/* ---- Inside the module ---------------------------------------------------- */

/* Packs the record into nBytes (25) bytes: the normal form, or the named one
 * when the flag word has ITEMFLAG_NAMED_SAVE. An out-of-range position is set
 * to 0 in the record first. Returns 1. */
int32_t SaveLoadPackItemSave(uint8_t* pOut, ITEMSAVE_STRUCT* ptItemSave, uint32_t nBytes);
/* Writes one saved item and the items attached to it; returns the bytes
 * written (0 for an item that is not saved). */
uint32_t SaveLoadWriteItem(UNIT_STRUCT* hItem, uint8_t* pOut, int32_t nBytesLeft);

#ifdef __cplusplus
}
#endif

#endif
