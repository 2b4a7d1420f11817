/*
 * Text lists: a short list of {16-bit id, type} entries (texts of kinds 0,
 * 1 and 2) that the host sorts, queries by kind and sends as a fixed 34-byte
 * message, and rebuilds from one.
 *
 * New nodes go to the front, and unpacking adds the message's entries in
 * order, each at the front: packing a list and unpacking the message gives
 * the list reversed.
 *
 * The message, little-endian: the count byte, a 0, then eight entries of
 * {type byte, 0, 16-bit id}; entries past the count are zero.
 */
#ifndef QUORL_TEXT_TEXT_H
#define QUORL_TEXT_TEXT_H

#include <stdint.h>

#include "Platform/Tovik.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MAX_TEXT_LIST_NODES 8
#define TEXT_LIST_MSG_SIZE 34
/* What the id queries answer when there is no such node. */
#define TEXT_NO_TYPE2_ID 0xE8C
#define TEXT_NO_ID 0xFFFF

typedef struct TEXTNODE_STRUCT {
    uint16_t wId;
    int32_t nType; /* 0, 1 or 2 */
    struct TEXTNODE_STRUCT* ptNext;
} TEXTNODE_STRUCT;

typedef struct TEXTLIST_STRUCT {
    HMEMPOOL hMemPool;
    uint16_t wCount;
    TEXTNODE_STRUCT* ptHead;
} TEXTLIST_STRUCT;

typedef struct TEXTLISTMSG_ENTRY_STRUCT {
    uint8_t bType;
    uint8_t bZero;
    uint8_t abId[2]; /* little-endian */
} TEXTLISTMSG_ENTRY_STRUCT;

typedef struct TEXTLISTMSG_STRUCT {
    uint8_t bCount;
    uint8_t bZero;
    TEXTLISTMSG_ENTRY_STRUCT atEntries[MAX_TEXT_LIST_NODES];
} TEXTLISTMSG_STRUCT;

#ifdef __cplusplus
static_assert(sizeof(TEXTLISTMSG_STRUCT) == TEXT_LIST_MSG_SIZE, "the message is 34 bytes");
#endif

TEXTLIST_STRUCT* TextAllocList(HMEMPOOL hMemPool);
/* Frees every node and the list; nothing for a null list. */
void TextFreeList(TEXTLIST_STRUCT* pTextHead);
/* A node at the front; the count goes up by one. */
void TextAddNode(TEXTLIST_STRUCT* pTextHead, uint16_t wId, int32_t nType);
/* Removes and frees the first node with the id; the count goes down only
 * when a node goes. */
void TextRemoveNode(TEXTLIST_STRUCT* pTextHead, uint16_t wId);
int32_t TextCountType2(TEXTLIST_STRUCT* pTextHead);
/* The id of the n-th node (from 0, in list order) of the type, or 0xE8C
 * (type 2) and 0xFFFF (types 0 and 1) when there is none. */
uint16_t TextGetType2Id(TEXTLIST_STRUCT* pTextHead, int32_t n);
uint16_t TextGetType0Id(TEXTLIST_STRUCT* pTextHead, int32_t n);
uint16_t TextGetType1Id(TEXTLIST_STRUCT* pTextHead, int32_t n);
/* Writes the message; a ninth node is fatal ("Offset < MAX_TEXT_LIST_NODES"). */
void TextPackList(TEXTLIST_STRUCT* pTextHead, TEXTLISTMSG_STRUCT* pMsgList);
/* Empties the list and adds the message's entries, each at the front; a
 * count above 8 is fatal ("pMsgList->bCount <= MAX_TEXT_LIST_NODES"). */
void TextUnpackList(TEXTLIST_STRUCT* pTextHead, const TEXTLISTMSG_STRUCT* pMsgList);
/* Sorts the nodes by id, equal ids keeping their order. */
void TextSortList(TEXTLIST_STRUCT* pTextHead);

#ifdef __cplusplus
}
#endif

#endif
