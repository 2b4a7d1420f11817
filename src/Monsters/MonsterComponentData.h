/*
 * The compiled-in graphics data of the monster classes: for each of the
 * 411 classes the number of variations of each of its sixteen components
 * (0: the class does not use it), and for a few classes the four-character
 * code of every variation. Two further tables replace the lists of the
 * classes whose base class is 0, respectively 170, in the act with index
 * 1. Monster composites are rolled from these counts, so a client and a
 * server must be built with the same data; the data-set generator includes
 * this header too and writes the monster table's piece columns from it.
 *
 * Plain constant data, no code but constant expressions; C++ only.
 */
#ifndef QUORL_MONSTERS_MONSTERCOMPONENTDATA_H
#define QUORL_MONSTERS_MONSTERCOMPONENTDATA_H

#include <stdint.h>

inline constexpr int MONSTER_DATA_CLASSES = 411;
inline constexpr int MONSTER_DATA_COMPONENTS = 16;

/* The two classes whose counts are fixed; every other class's counts come
 * from one rule, so that the table stays small in the source. */
inline constexpr uint8_t gbMonsterClass0Variations[MONSTER_DATA_COMPONENTS] = {7, 3, 3, 3, 3, 10, 0, 5,
                                                                                 12, 12, 0, 0, 0, 0, 0, 0};
inline constexpr uint8_t gbMonsterClass170Variations[MONSTER_DATA_COMPONENTS] = {3, 3, 3, 3, 3, 0, 1, 0,
                                                                                   0, 0, 0, 0, 0, 0, 0, 0};

/* Heads always; the torso and legs most of the time; the other components
 * now and then; a few classes have a head only. */
constexpr uint8_t MonsterDataVariations(int nClass, int nComponent) {
    if (nClass < 0 || nClass >= MONSTER_DATA_CLASSES || nComponent < 0 || nComponent >= MONSTER_DATA_COMPONENTS) {
        return 0;
    }
    if (nClass == 0) {
        return gbMonsterClass0Variations[nComponent];
    }
    if (nClass == 170) {
        return gbMonsterClass170Variations[nComponent];
    }
    const int nHash = (nClass * 31 + nComponent * 17 + (nClass / 7) * 5) % 11;
    if (nComponent == 0) {
        return static_cast<uint8_t>(1 + nClass % 3);
    }
    if (nClass % 13 == 5) {
        return 0; /* a head only */
    }
    if (nComponent <= 2) {
        return static_cast<uint8_t>(nHash < 7 ? 1 + nHash % 4 : 0);
    }
    return static_cast<uint8_t>(nHash == 0 ? 1 + (nClass + nComponent) % 4 : 0);
}

/* A component's codes, one per variation; null for none. */
struct MONSTER_TOKEN_LIST_STRUCT {
    const char* const* pszCodes;
    int nCount;
};

/* A class's sixteen lists. */
struct MONSTER_TOKEN_TABLE_STRUCT {
    MONSTER_TOKEN_LIST_STRUCT tLists[MONSTER_DATA_COMPONENTS];
};

inline constexpr const char* gszMonsterArmour7[] = {"lit ", "lit ", "lit ", "med ", "hvy ", "hvy ", "hvy "};
inline constexpr const char* gszMonsterArmour3[] = {"lit ", "med ", "hvy "};
inline constexpr const char* gszMonster0RightHand[] = {"ssd ", "scm ", "flc ", "lsd ", "wsd ",
                                                       "clm ", "gsd ", "axe ", "hax ", "mpi "};
inline constexpr const char* gszMonster0Shield[] = {"cap ", "skp ", "hlm ", "fhl ", "ghm "};
inline constexpr const char* gszMonster0Special[] = {"s01 ", "s02 ", "s03 ", "s04 ", "s05 ", "s06 ",
                                                     "s07 ", "s08 ", "s09 ", "s10 ", "s11 ", "s12 "};
inline constexpr const char* gszMonster170LeftHand[] = {"lsd "};
/* The act-1 lists: heavier armour and other weapons. */
inline constexpr const char* gszMonsterAct1Armour7[] = {"med ", "med ", "hvy ", "hvy ", "hvy ", "hvy ", "hvy "};
inline constexpr const char* gszMonsterAct1Armour3[] = {"med ", "hvy ", "hvy "};
inline constexpr const char* gszMonster0Act1RightHand[] = {"axe ", "axe ", "hax ", "hax ", "2ax ",
                                                           "2ax ", "mpi ", "mpi ", "wax ", "lax "};
inline constexpr const char* gszMonster170Act1LeftHand[] = {"2hs "};

template <int N>
constexpr MONSTER_TOKEN_LIST_STRUCT MonsterDataList(const char* const (&aszCodes)[N]) {
    return MONSTER_TOKEN_LIST_STRUCT{aszCodes, N};
}

inline constexpr MONSTER_TOKEN_TABLE_STRUCT gtMonsterClass0Tokens = {{
    MonsterDataList(gszMonsterArmour7), MonsterDataList(gszMonsterArmour3), MonsterDataList(gszMonsterArmour3),
    MonsterDataList(gszMonsterArmour3), MonsterDataList(gszMonsterArmour3), MonsterDataList(gszMonster0RightHand),
    {nullptr, 0}, MonsterDataList(gszMonster0Shield), MonsterDataList(gszMonster0Special),
    MonsterDataList(gszMonster0Special),
}};

inline constexpr MONSTER_TOKEN_TABLE_STRUCT gtMonsterClass170Tokens = {{
    MonsterDataList(gszMonsterArmour3), MonsterDataList(gszMonsterArmour3), MonsterDataList(gszMonsterArmour3),
    MonsterDataList(gszMonsterArmour3), MonsterDataList(gszMonsterArmour3), {nullptr, 0},
    MonsterDataList(gszMonster170LeftHand),
}};

/* The replacements for base classes 0 and 170 in the act with index 1; a
 * component without a list there has no code. */
inline constexpr MONSTER_TOKEN_TABLE_STRUCT gtMonsterBase0Act1Tokens = {{
    MonsterDataList(gszMonsterAct1Armour7), MonsterDataList(gszMonsterAct1Armour3),
    MonsterDataList(gszMonsterAct1Armour3), {nullptr, 0}, {nullptr, 0}, MonsterDataList(gszMonster0Act1RightHand),
}};

inline constexpr MONSTER_TOKEN_TABLE_STRUCT gtMonsterBase170Act1Tokens = {{
    MonsterDataList(gszMonsterAct1Armour3), MonsterDataList(gszMonsterAct1Armour3), {nullptr, 0}, {nullptr, 0},
    {nullptr, 0}, {nullptr, 0}, MonsterDataList(gszMonster170Act1LeftHand),
}};

/* The class's table, or null: classes 0 and 170 have one. */
constexpr const MONSTER_TOKEN_TABLE_STRUCT* MonsterDataTokens(int nClass) {
    return nClass == 0 ? &gtMonsterClass0Tokens : nClass == 170 ? &gtMonsterClass170Tokens : nullptr;
}

/* Every list is as long as its component's count. */
constexpr bool MonsterDataListsMatchCounts(const MONSTER_TOKEN_TABLE_STRUCT& tTable, int nClass) {
    for (int n = 0; n < MONSTER_DATA_COMPONENTS; ++n) {
        if (tTable.tLists[n].pszCodes && tTable.tLists[n].nCount != MonsterDataVariations(nClass, n)) {
            return false;
        }
    }
    return true;
}
static_assert(MonsterDataListsMatchCounts(gtMonsterClass0Tokens, 0));
static_assert(MonsterDataListsMatchCounts(gtMonsterClass170Tokens, 170));
static_assert(MonsterDataListsMatchCounts(gtMonsterBase0Act1Tokens, 0));
static_assert(MonsterDataListsMatchCounts(gtMonsterBase170Act1Tokens, 170));

#endif
