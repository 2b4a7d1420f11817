/*
 * The compiled-in animation sequences: fixed frame scripts that a player
 * skill (one per weapon-class entry) or a monster skill plays in place of a
 * plain animation mode, the weapon-class index map that picks a player
 * sequence's entry, and the lookups of a unit's current sequence.
 *
 * Frame positions are 8.8 fixed point: the frame used is position >> 8.
 */
#ifndef QUORL_DATATBLS_SEQUENCE_H
#define QUORL_DATATBLS_SEQUENCE_H

#include <stdint.h>

#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Player sequences 1 to 15 and monster sequences 1 to 27; 0 is none. */
#define NUM_PLAYER_SEQUENCES 16
#define NUM_MONSTER_SEQUENCES 28
/* A player sequence has one entry per weapon-class index 0 to 7: hand to
 * hand, 1ht, 2ht, 1hs, 2hs, bow, xbw, stf. */
#define NUM_SEQUENCE_WEAPON_CLASSES 8
#define NUM_WEAPON_CLASS_INDEXES 12

/* One frame of a sequence. */
typedef struct SEQUENCE_FRAME_STRUCT {
    int32_t nMode;  /* the animation mode shown */
    int32_t nFrame; /* the frame of that mode's animation */
    int32_t nValue; /* 0 in every frame */
    int32_t nEvent; /* 0 none, 1 to 4 */
} SEQUENCE_FRAME_STRUCT;

/* A sequence: its frame list (null for an entry no weapon class uses), its
 * frame count, and a third value that equals the frame count. */
typedef struct SEQUENCE_STRUCT {
    const SEQUENCE_FRAME_STRUCT* ptFrames;
    int32_t nFrames;
    int32_t nValue;
} SEQUENCE_STRUCT;

/* {weapon-class index, weapon-class number} */
typedef struct SEQUENCE_WEAPON_CLASS_STRUCT {
    int32_t nIndex;
    int32_t nWeaponClass;
} SEQUENCE_WEAPON_CLASS_STRUCT;

/* The unit's current sequence: the frame list of the sequence that its
 * current skill plays (null for an unused player entry), its frame count x
 * 256 and its third value. The unit's current skill must exist ("hSkill")
 * and have a sequence number ("nIndex != 0") within its kind's
 * ("nIndex < NUM_PLAYER_SEQUENCES", "nIndex < NUM_MONSTER_SEQUENCES"); a
 * player's weapon class must be in the index map ("nWClassIndex != -1"),
 * and a unit that is neither a player nor a monster ends the process
 * ("UnitGetType ( hUnit ) == UNIT_MONSTER"). A player of class 4 plays
 * entry 0 whatever its weapon. */
const SEQUENCE_FRAME_STRUCT* DataTablesGetUnitSequence(UNIT_STRUCT* hUnit);
int32_t DataTablesGetUnitSequenceLength(UNIT_STRUCT* hUnit);
int32_t DataTablesGetUnitSequenceValue(UNIT_STRUCT* hUnit);
/* Copies the four values of the frame at nPosition >> 8 (arithmetic). The
 * position is not checked against the frame count, which the list does not
 * carry; a null list ends the process ("ptFrames"). */
void DataTablesGetSequenceFrame(const SEQUENCE_FRAME_STRUCT* ptFrames, int32_t nPosition, int32_t* pnMode,
                                int32_t* pnFrame, int32_t* pnValue, int32_t* pnEvent);
void DataTablesGetSequenceFrameEvent(const SEQUENCE_FRAME_STRUCT* ptFrames, int32_t nPosition, int32_t* pnEvent);

/* The compiled-in tables, for the tests: player sequence nSequence's entry
 * nEntry, and monster sequence nSequence (null outside the tables). */
const SEQUENCE_STRUCT* DataTablesGetPlayerSequence(int32_t nSequence, int32_t nEntry);
const SEQUENCE_STRUCT* DataTablesGetMonsterSequence(int32_t nSequence);
/* The weapon-class index map: the index whose weapon class is nWeaponClass,
 * or -1. */
int32_t DataTablesGetSequenceWeaponClassIndex(int32_t nWeaponClass);

#ifdef __cplusplus
}
#endif

#endif
