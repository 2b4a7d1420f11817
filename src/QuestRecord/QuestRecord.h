/*
 * Quest records: a player's progress flags, sixteen for each quest, in one
 * 96-byte block that the host saves with the character and loads back.
 *
 * The record is a bit-buffer header over the block; flag f of quest q is
 * bit 16q + f of the block, in the bit order of the platform's bit
 * operations: bit n is bit (n & 7), counting from the lowest, of byte
 * (n >> 3). So flag 0 of quest 3 is the lowest bit of byte 6. The saved form
 * is the 96 bytes as they stand, so it is the same on every machine.
 *
 * A bit outside the block (a negative quest or flag, or past its 768 bits)
 * is never touched: getting it answers 0, setting and clearing it change
 * nothing. Flags above 15 that still fall inside the block reach into the
 * next quests' flags, as their numbers say.
 */
#ifndef QUORL_QUESTRECORD_QUESTRECORD_H
#define QUORL_QUESTRECORD_QUESTRECORD_H

#include <stdint.h>

#include "Platform/Tovik.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NUM_QUEST_WORDS 48
#define QUEST_RECORD_SIZE (NUM_QUEST_WORDS * 2)
#define QUEST_FLAGS_PER_QUEST 16
/* Quests 0 to this one get the fix-up at load. */
#define QUEST_FIXUP_LAST 40

typedef struct QUESTRECORD_STRUCT {
    TOVIK_BITBUFFER_STRUCT tBits; /* first field: its first field is the block */
} QUESTRECORD_STRUCT;

/* 1 when the flag is set, else 0. */
int32_t QuestRecordGetFlag(QUESTRECORD_STRUCT* ptRecord, int32_t nQuest, int32_t nFlag);
void QuestRecordSetFlag(QUESTRECORD_STRUCT* ptRecord, int32_t nQuest, int32_t nFlag);
void QuestRecordClearFlag(QUESTRECORD_STRUCT* ptRecord, int32_t nQuest, int32_t nFlag);
/* Clears flags 2 to 11 of the quest. */
void QuestRecordResetQuest(QUESTRECORD_STRUCT* ptRecord, int32_t nQuest);
/* A new record from the pool, every flag clear. */
QUESTRECORD_STRUCT* QuestRecordAlloc(HMEMPOOL hMemPool);
/* Frees the block, then the header; nothing for a null record. */
void QuestRecordFree(HMEMPOOL hMemPool, QUESTRECORD_STRUCT* ptRecord);
/* Copies the 96 saved bytes in (wBufSize must be 96: fatal
 * "wBufSize == NUM_QUEST_WORDS*sizeof(WORD)"). With bFixUp, for each quest 0
 * to 40 in turn flags 13 and 14 are cleared, then flag 15 is set when flag 1
 * is. */
void QuestRecordLoad(QUESTRECORD_STRUCT* ptRecord, const uint8_t* pBuffer, uint16_t wBufSize, int32_t bFixUp);
/* Copies the 96 bytes out (the same size check); nUnused is not read. */
void QuestRecordSave(QUESTRECORD_STRUCT* ptRecord, uint8_t* pBuffer, uint16_t wBufSize, int32_t nUnused);

#ifdef __cplusplus
}
#endif

#endif
