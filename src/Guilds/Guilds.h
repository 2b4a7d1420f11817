/*
 * Guild data: the library's record of one guild. The host allocates one
 * record a guild, fills it from three kinds of data that reach it in chunks
 * (the save record, the member roster and the post buffer), changes it
 * through setters that raise the changed flag 0x10, and packs it into a save
 * record and a roster for storing or sending. Nothing in the library calls
 * this module.
 *
 * Wire forms, all integers little-endian and nothing padded:
 *
 *  Save record as packed: 0 size (541 without items), 2 666, 4 666, 6 the
 *  32-bit 1, 10 tag (3), 13 name (27), 40 first text (218), 258 second text
 *  (256), 514 members, 515 the three bytes, 518 the extra byte, 519 level
 *  (16), 521 flags (32), 525 amount (64), 533 points (64); then, with items,
 *  the item lists of the two inventories as the item save writes them.
 *  Text fields are copied as they stand, bytes after a shorter text's NUL
 *  included.
 *
 *  Save record as received: bytes 10 to 540 as above, then optionally
 *  block 1 (16-bit count n, 25n bytes), block 2 (the same), and the posts
 *  (16-bit length, then the post buffer's bytes), each read only when the
 *  one before it was there and more than 2 bytes remain.
 *
 *  Roster: 0 size (3 + 22 x the entries), 2 the count (at most 100), then
 *  each entry: 12 bytes of name packed 6 bits a character over A-Z a-z 0-9
 *  by the platform's text packer (another character comes back as a blank),
 *  the id byte, the info byte, the 16-bit info word, the 16-bit flags, the
 *  32-bit contribution.
 *
 *  Posts: one after the other, oldest first, each an id byte (never 0; 0xFF
 *  when the poster has none), at most 255 characters and a NUL.
 *
 * Bytes from outside are refused rather than read or written out of
 * bounds, with a non-fatal warning naming the check: a chunk that runs past
 * its announced total, a save record announced shorter than 541 bytes or a
 * roster shorter than 3 bytes, a completed roster shorter than its count's
 * entries, a save record whose post part is longer than 1024 bytes or not a
 * run of posts, a post chunk past its announced total. The record then keeps
 * what it held before (a refused complete record or roster ends its
 * reception) and the call returns 0 where it has a result.
 *
 * Every operation with a guild handle stops the process with "hGuildData"
 * for a null one (GuildFree does nothing), the member operations with
 * "hMember". The module takes no locks: the host calls it for one guild at
 * a time from one thread.
 */
#ifndef QUORL_GUILDS_GUILDS_H
#define QUORL_GUILDS_GUILDS_H

#include <stdint.h>

#include "Platform/Tovik.h"

#ifdef __cplusplus
extern "C" {
#endif

struct INVENTORY_STRUCT;

#define MAX_GUILD_MEMBERS 100
#define GUILD_POST_BUFFER_SIZE 1024
#define GUILD_POST_MAX_CHARS 255
#define GUILD_TAG_CHARS 3
#define GUILD_NAME_CHARS 27
#define GUILD_TEXT1_CHARS 218
#define GUILD_TEXT2_CHARS 256
#define GUILD_MEMBER_NAME_SIZE 16
/* Characters of a name GuildSetMemberInfo takes. */
#define GUILD_MEMBER_INFO_NAME_CHARS 14
#define GUILD_SAVE_RECORD_SIZE 541
#define GUILD_BLOCK_RECORD_SIZE 25
/* Room the packer gives each item list. */
#define GUILD_ITEM_LIST_ROOM 4096
#define GUILD_ROSTER_HEADER_SIZE 3
#define GUILD_ROSTER_ENTRY_SIZE 22
#define GUILD_ROSTER_NAME_BYTES 12
#define GUILD_NUM_LEVELS 6
/* Owner classes of the two inventories. */
#define GUILD_INVENTORY1_CLASS 338
#define GUILD_INVENTORY2_CLASS 339
/* A post's id byte for a poster without one. */
#define GUILD_NO_POSTER_ID 0xFF

#define GUILD_FLAG_POINTS 0x2u
#define GUILD_FLAG_CHANGED 0x10u
#define GUILD_FLAG_40 0x40u

typedef struct GUILDMEMBER_STRUCT {
    char szName[GUILD_MEMBER_NAME_SIZE]; /* at most 15 characters */
    uint8_t bId;                         /* 0 and 0xFF: no id */
    uint8_t bInfo;
    uint16_t wInfo;
    uint16_t wFlags;
    uint32_t dwContribution;
    struct GUILDMEMBER_STRUCT* pNext;
} GUILDMEMBER_STRUCT;

/* The host's record of a member. */
typedef struct GUILDMEMBERINFO_STRUCT {
    const char* szName;
    uint8_t bId;
    uint8_t bInfo;
    uint16_t wInfo;
    uint16_t wFlags;
    uint32_t dwContribution;
} GUILDMEMBERINFO_STRUCT;

/* A row of the level table (all twelve numbers of its six rows are 0). */
typedef struct GUILD_LEVEL_STRUCT {
    uint64_t qwThreshold;
    uint32_t dwValue;
} GUILD_LEVEL_STRUCT;

typedef struct GUILD_STRUCT {
    HMEMPOOL hMemPool;
    uint8_t* pbSaveData; /* a save record being received */
    uint16_t wSaveDataFill;
    uint16_t wSaveDataTotal;
    uint8_t* pbRoster; /* a roster being received */
    uint16_t wRosterFill;
    uint16_t wRosterTotal;
    uint8_t* pbBlock1; /* count and records as received; null when absent */
    uint16_t wBlock1Size;
    uint8_t* pbBlock2;
    uint16_t wBlock2Size;
    uint32_t bLoaded;
    char szTag[GUILD_TAG_CHARS + 1];
    char szName[GUILD_NAME_CHARS + 1];
    char szText1[GUILD_TEXT1_CHARS + 1];
    char szText2[GUILD_TEXT2_CHARS + 1];
    uint8_t bMembers;
    uint8_t abTriple[3];
    uint8_t bExtra;
    uint16_t wLevel;
    uint32_t dwFlags;
    uint64_t qwAmount;
    uint64_t qwPoints;
    struct INVENTORY_STRUCT* ptInventory1;
    uint32_t dwInventory1Value;
    struct INVENTORY_STRUCT* ptInventory2;
    uint32_t dwInventory2Value;
    uint32_t dwThirdValue;
    uint8_t abPosts[GUILD_POST_BUFFER_SIZE];
    int32_t nGuildPostCursor; /* bytes of abPosts in use */
    uint16_t wPostTotal;      /* 0: no post buffer received */
    uint16_t wPostFill;
    GUILDMEMBER_STRUCT* ptMembers;
} GUILD_STRUCT;

/* A new record, its two inventories made through the inventory module;
 * null when the pool gives none. */
GUILD_STRUCT* GuildAlloc(HMEMPOOL hMemPool);
void GuildFree(GUILD_STRUCT* hGuildData);
/* A chunk of a save record or roster: 1 taken, 0 refused. A chunk at
 * offset 0, or with another total, starts the reception over; any other
 * goes where the fill stands. The record is unpacked when the fill reaches
 * the total. */
int32_t GuildReceiveSaveData(GUILD_STRUCT* hGuildData, uint32_t dwUnused, uint16_t wChunkSize, uint16_t wOffset,
                             uint16_t wTotalSize, const uint8_t* pbBytes);
int32_t GuildReceiveRoster(GUILD_STRUCT* hGuildData, uint32_t dwUnused, uint16_t wChunkSize, uint16_t wOffset,
                           uint16_t wTotalSize, const uint8_t* pbBytes);
/* pbOut holds 541 bytes and, with items, 4096 more for each list. Returns
 * the size. */
uint32_t GuildPackSaveData(GUILD_STRUCT* hGuildData, uint8_t* pbOut, uint32_t dwUnused, int32_t bWithItems);
/* The size written, 0 when it does not fit nSize. */
uint32_t GuildPackRoster(GUILD_STRUCT* hGuildData, uint8_t* pbOut, int32_t nSize);
uint32_t GuildIsLoaded(GUILD_STRUCT* hGuildData);
char* GuildGetTag(GUILD_STRUCT* hGuildData);
char* GuildGetName(GUILD_STRUCT* hGuildData);
char* GuildGetText1(GUILD_STRUCT* hGuildData);
/* Copies the first 218 (256) bytes of a buffer that holds that many. */
void GuildSetText1(GUILD_STRUCT* hGuildData, const char* szText);
char* GuildGetText2(GUILD_STRUCT* hGuildData);
void GuildSetText2(GUILD_STRUCT* hGuildData, const char* szText);
uint8_t GuildGetNumMembers(GUILD_STRUCT* hGuildData);
void GuildGetTriple(GUILD_STRUCT* hGuildData, uint8_t* pbFirst, uint8_t* pbSecond, uint8_t* pbThird);
void GuildSetTriple(GUILD_STRUCT* hGuildData, uint8_t bFirst, uint8_t bSecond, uint8_t bThird);
uint8_t GuildGetExtraByte(GUILD_STRUCT* hGuildData);
uint32_t GuildGetFlags(GUILD_STRUCT* hGuildData);
uint64_t GuildGetPoints(GUILD_STRUCT* hGuildData);
void GuildSetPoints(GUILD_STRUCT* hGuildData, uint64_t qwPoints);
/* nAmount without such a member, else the member's new contribution. */
uint32_t GuildAddPoints(GUILD_STRUCT* hGuildData, const char* szMember, uint32_t nAmount);
uint64_t GuildGetNextThreshold(GUILD_STRUCT* hGuildData);
uint64_t GuildGetAmount(GUILD_STRUCT* hGuildData);
void GuildSetAmount(GUILD_STRUCT* hGuildData, uint64_t qwAmount);
void GuildAddAmount(GUILD_STRUCT* hGuildData, uint32_t nAmount);
/* The amount taken: nAmount, or all there is when that is less. */
uint32_t GuildTakeAmount(GUILD_STRUCT* hGuildData, uint32_t nAmount);
struct INVENTORY_STRUCT* GuildGetInventory1(GUILD_STRUCT* hGuildData);
void GuildSetInventory1Value(GUILD_STRUCT* hGuildData, uint32_t dwValue);
uint32_t GuildGetInventory1Value(GUILD_STRUCT* hGuildData);
void GuildGetBlock1(GUILD_STRUCT* hGuildData, uint8_t** ppbBlock, uint16_t* pwSize);
struct INVENTORY_STRUCT* GuildGetInventory2(GUILD_STRUCT* hGuildData);
void GuildSetInventory2Value(GUILD_STRUCT* hGuildData, uint32_t dwValue);
uint32_t GuildGetInventory2Value(GUILD_STRUCT* hGuildData);
void GuildGetBlock2(GUILD_STRUCT* hGuildData, uint8_t** ppbBlock, uint16_t* pwSize);
void GuildSetThirdValue(GUILD_STRUCT* hGuildData, uint32_t dwValue);
uint32_t GuildGetThirdValue(GUILD_STRUCT* hGuildData);
/* 1 when added (the oldest posts dropped as needed), 0 while a received
 * post buffer stands. */
int32_t GuildAddPost(GUILD_STRUCT* hGuildData, const char* szMember, const char* szText);
/* szName holds 16 bytes, szText 256. The next post's offset, or 0 with
 * both emptied for an offset that is no post's. */
int32_t GuildGetPost(GUILD_STRUCT* hGuildData, int32_t nOffset, char* szName, char* szText);
/* Copies the bytes in use into pbOut (1024 bytes); returns their count. */
int32_t GuildCopyPosts(GUILD_STRUCT* hGuildData, uint8_t* pbOut);
void GuildReceivePosts(GUILD_STRUCT* hGuildData, uint16_t wChunkSize, uint16_t wOffset, uint16_t wTotalSize,
                       const uint8_t* pbBytes);
GUILDMEMBER_STRUCT* GuildGetNextMember(GUILD_STRUCT* hGuildData, GUILDMEMBER_STRUCT* hMember);
/* The first member whose name matches in 16 characters, ASCII letters in
 * either case. */
GUILDMEMBER_STRUCT* GuildFindMember(GUILD_STRUCT* hGuildData, const char* szName);
void GuildGetMemberInfo(GUILDMEMBER_STRUCT* hMember, GUILDMEMBERINFO_STRUCT* ptInfo);
void GuildSetMemberInfo(GUILDMEMBER_STRUCT* hMember, const GUILDMEMBERINFO_STRUCT* ptInfo);
uint32_t GuildGetMemberLow4(GUILDMEMBER_STRUCT* hMember);
uint32_t GuildGetMemberField5(GUILDMEMBER_STRUCT* hMember);
void GuildSetMemberField5(GUILDMEMBER_STRUCT* hMember, int32_t n);
/* The first member whose whole name matches, ASCII letters in either case;
 * the member count stays. */
void GuildRemoveMember(GUILD_STRUCT* hGuildData, const char* szName);
uint32_t GuildGetField5FromWord(uint16_t wFlags);
uint16_t GuildGetLevel(GUILD_STRUCT* hGuildData);
uint32_t GuildGetLevelValue(GUILD_STRUCT* hGuildData);
void GuildSetFlag10(GUILD_STRUCT* hGuildData, int32_t bSet);
uint32_t GuildTestFlag10(GUILD_STRUCT* hGuildData);
void GuildSetFlag40(GUILD_STRUCT* hGuildData, int32_t bSet);
uint32_t GuildTestFlag40(GUILD_STRUCT* hGuildData);

#ifdef __cplusplus
}
#endif

#endif
