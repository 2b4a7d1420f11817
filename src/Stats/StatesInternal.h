/*
 * The state groups as constant masks, one word per block word, built at
 * compile time from the lists of states that make them up. C++ only.
 */
#ifndef QUORL_STATS_STATESINTERNAL_H
#define QUORL_STATS_STATESINTERNAL_H

#include <array>
#include <initializer_list>
#include <stdint.h>

#include "Stats/States.h"

using STATE_MASK = std::array<uint32_t, UNIT_STATE_BLOCKS>;

/* One state, or an inclusive range of states. */
struct STATE_SPAN_STRUCT {
    int32_t nFirst;
    int32_t nLast;
    constexpr STATE_SPAN_STRUCT(int32_t nState) : nFirst(nState), nLast(nState) {}
    constexpr STATE_SPAN_STRUCT(int32_t nFirstState, int32_t nLastState) : nFirst(nFirstState), nLast(nLastState) {}
};

/* A state outside 0 .. 137, or a range that runs backwards, does not
 * compile. */
consteval STATE_MASK StatesMakeMask(std::initializer_list<STATE_SPAN_STRUCT> lSpans) {
    STATE_MASK tMask{};
    for (const STATE_SPAN_STRUCT& tSpan : lSpans) {
        if (tSpan.nFirst < 0 || tSpan.nLast >= UNIT_STATE_NUM_STATES || tSpan.nFirst > tSpan.nLast) {
            throw "a state group holds a state that does not exist";
        }
        for (int32_t nState = tSpan.nFirst; nState <= tSpan.nLast; ++nState) {
            tMask[static_cast<size_t>(nState >> 5)] |= 1u << (nState & 31);
        }
    }
    return tMask;
}

constexpr uint32_t StatesBit(int32_t nState) { return 1u << (static_cast<uint32_t>(nState) & 31u); }
constexpr size_t StatesWord(int32_t nState) { return static_cast<size_t>(nState) >> 5; }

/* The states that StatesClearStates keeps on. */
inline constexpr STATE_MASK gtStatesKeptWithFlag = StatesMakeMask({63, 96, 98, 99, 105});
inline constexpr STATE_MASK gtStatesKeptPlayer = StatesMakeMask({97, 105, 108});
inline constexpr STATE_MASK gtStatesKeptOther = StatesMakeMask({1, 63, 96, 98, 99, 105, 107});

/* The states whose lists StatsFreeUnitLists keeps. */
inline constexpr STATE_MASK gtStatesKeptListsMonster = StatesMakeMask({1, 63, 96, 98, 99, 105, 107});
inline constexpr STATE_MASK gtStatesKeptListsOther = StatesMakeMask({97, 105, 108});

#endif
