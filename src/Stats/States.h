/*
 * States: on/off effects of a unit (curses, auras, shape changes, a
 * referenced-unit mark), held as bits in two blocks of its stats record.
 * The active block holds the states that are on; the update block marks the
 * states whose change the host has not sent yet. Every change also puts the
 * unit on its room's changed list.
 *
 * State n is bit n mod 32 of word n / 32. The group predicates tell whether
 * a state, or any active state of a unit, belongs to one of the fixed groups
 * of the game rules.
 */
#ifndef QUORL_STATS_STATES_H
#define QUORL_STATS_STATES_H

#include <stdint.h>

#include "Stats/Stats.h"
#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

#define UNIT_STATE_NUM_STATES 138

/* Nothing without a stats record (or unit); fatal for a state outside 0 ..
 * 137. Sets the update bit for on and off alike. */
void StatesSetState(UNIT_STRUCT* hUnit, int32_t nState, int32_t fOn);
/* Players, monsters and missiles: the state's bit as a mask value (state 40
 * gives 0x100), 0 when off; fatal without a stats record. Other types 0. */
uint32_t StatesTestState(UNIT_STRUCT* hUnit, int32_t nState);
void StatesSetUpdate(UNIT_STRUCT* hUnit, int32_t nState, int32_t fOn);
uint32_t StatesTestUpdate(UNIT_STRUCT* hUnit, int32_t nState);
int32_t StatesAnyUpdate(UNIT_STRUCT* hUnit);
void StatesClearUpdates(UNIT_STRUCT* hUnit);
uint32_t* StatesGetUpdateBlock(UNIT_STRUCT* hUnit);
uint32_t* StatesGetActiveBlock(UNIT_STRUCT* hUnit);
/* Asserts the record and returns null. */
uint32_t* StatesGetBlock(UNIT_STRUCT* hUnit);
int32_t StatesGetBlockCount(void);
/* Turns every state off but a kept set: with fFlag 63, 96, 98, 99 and 105;
 * otherwise 97, 105 and 108 for a player and 1, 63, 96, 98, 99, 105 and 107
 * for any other unit. Each state turned off is marked for update. */
void StatesClearStates(UNIT_STRUCT* hUnit, int32_t fFlag);
/* The states whose lists StatsFreeUnitLists keeps: for a monster 1, 63, 96,
 * 98, 99, 105 and 107, for any other unit 97, 105 and 108. */
int32_t StatesIsKeptForUnit(UNIT_STRUCT* hUnit, int32_t nState);

/* Group predicates. The "IsIn" kind takes a state: 1 when it is in the
 * group, 0 for a negative state, fatal from 138 up. The "UnitHas" kind takes
 * a unit: 1 when any state of the group is on, 0 without a stats record. */
int32_t StatesIsInGroup1(int32_t nState);
int32_t StatesIsInGroup2(int32_t nState);
int32_t StatesIsInGroup3(int32_t nState);
int32_t StatesIsInGroup5(int32_t nState);
int32_t StatesIsInGroup6(int32_t nState);
int32_t StatesIsInGroup7(int32_t nState);
int32_t StatesIsInGroup8(int32_t nState);
int32_t StatesIsInGroup23(int32_t nState);
int32_t StatesIsInGroup24(int32_t nState);
int32_t StatesIsInGroup25(int32_t nState);
int32_t StatesIsAnyState(int32_t nState);
int32_t StatesIsNoState(int32_t nState);
int32_t StatesIsNoState2(int32_t nState);

int32_t StatesUnitHasGroup1(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup4(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup9(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup10(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup11(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup12(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup13(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup14(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup15(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup16(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup17(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup18(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup19(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup20(UNIT_STRUCT* hUnit);
/* Three exports with the same group. */
int32_t StatesUnitHasGroup21(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup21Copy1(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup21Copy2(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup22(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup23(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup24(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup25(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup26(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup27(UNIT_STRUCT* hUnit);
int32_t StatesUnitHasGroup28(UNIT_STRUCT* hUnit);

#ifdef __cplusplus
}
#endif

#endif
