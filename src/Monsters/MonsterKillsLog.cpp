/* The kills log: one counter per monster class in a player's information. */
#include "DATATBLS/MonsterTbls.h"
#include "Monsters/Monsters.h"
#include "Platform/Tovik.h"

namespace {

// Packs a flag and a kill count into one 32-bit word per monster class, split by two masks.
// Adding, flagging and reading go through sCounter, which checks the player's information and the
// class before it hands out the word's address. Clearing walks the whole array instead, so it
// wipes the flags together with the counts.
constexpr const char* sgszSourceFile = "Monsters\\MonsterKillsLog";

uint32_t* sCounter(UNIT_STRUCT* hPlayer, int32_t eType) {
    PLRINFO_STRUCT* ptInfo = UnitGetPlayerInfo(hPlayer);
    TOVIK_ASSERT_TEXT(ptInfo, "ptInfo");
    // The unsigned cast turns a negative class into a huge number, so one comparison rejects both
    // ends.
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(eType) < NUM_MONSTERCLASS, "eType < NUM_MONSTERCLASS");
    return &ptInfo->dwKillsLog[eType];
}

}  // namespace

extern "C" {

void MonsterKillsLogSetFlag(UNIT_STRUCT* hPlayer, int32_t eType) { *sCounter(hPlayer, eType) |= MONSTER_KILLS_FLAG_MASK; }

void MonsterKillsLogAdd(UNIT_STRUCT* hPlayer, int32_t eType) {
    uint32_t* pdwCounter = sCounter(hPlayer, eType);
    uint32_t dwCount = *pdwCounter & MONSTER_KILLS_COUNT_MASK;
    // At the maximum the count stays put; the next line then puts the flag back beside it.
    dwCount = dwCount >= MONSTER_KILLS_MAX ? MONSTER_KILLS_MAX : dwCount + 1;
    *pdwCounter = (*pdwCounter & MONSTER_KILLS_FLAG_MASK) | dwCount;
}

uint32_t MonsterKillsLogGetCount(UNIT_STRUCT* hPlayer, int32_t eType) {
    return *sCounter(hPlayer, eType) & MONSTER_KILLS_COUNT_MASK;
}

int32_t MonsterKillsLogTestFlag(UNIT_STRUCT* hPlayer, int32_t eType) {
    return (*sCounter(hPlayer, eType) & MONSTER_KILLS_FLAG_MASK) ? 1 : 0;
}

void MonsterKillsLogClear(UNIT_STRUCT* hPlayer) {
    PLRINFO_STRUCT* ptInfo = UnitGetPlayerInfo(hPlayer);
    TOVIK_ASSERT_TEXT(ptInfo, "ptInfo");
    for (uint32_t& dwCounter : ptInfo->dwKillsLog) {
        dwCounter = 0;
    }
}

}  // extern "C"
