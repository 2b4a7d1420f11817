/* Component variations and tokens, the composite of one monster, and the
 * attribute roller. */
#include <cstring>

#include "COMPOSIT/Composit.h"
#include "DATATBLS/MonsterTbls.h"
#include "DUNGEON/Dungeon.h"
#include "DRLG/Drlg.h"
#include "Monsters/MonsterComponentData.h"
#include "Monsters/Monsters.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"

namespace {

// Looks up how many variations a monster's component has and which four-byte token a variation
// stands for, and makes random choices for monsters. MonsterRollComposite draws distinct component
// and variation pairs into a node and advances the caller's seed. MonsterRollAttributes stands
// apart: it seeds its own generator, picks one row from each of four tables by the record's kind,
// then sums and scales them into the record. Both depend on the order of their draws, so moving,
// adding or dropping one changes the later results for the same seed.
constexpr const char* sgszSourceFile = "Monsters\\MonsterRand";

// The accessors check class and component against the NUM_ limits, so the component data must have
// the same dimensions.
static_assert(MONSTER_DATA_CLASSES == NUM_MONSTERCLASS && MONSTER_DATA_COMPONENTS == NUM_COMPONENTS);

/* The act index whose base classes 0 and 170 take the replacement lists. */
constexpr int32_t MONSTER_REPLACEMENT_ACT = 1;

// Returns 0 for a missing list or a variation out of range, so 0 means no token. Exactly four
// bytes are copied, so each code in a list needs at least four readable bytes.
uint32_t sCode(const MONSTER_TOKEN_LIST_STRUCT& tList, int32_t nVariation) {
    if (!tList.pszCodes || nVariation < 0 || nVariation >= tList.nCount) {
        return 0;
    }
    uint32_t dwCode = 0;
    std::memcpy(&dwCode, tList.pszCodes[nVariation], sizeof(dwCode));
    return dwCode;
}

/* ---- Attribute tables -------------------------------------------------------- */

struct ATTRIBUTE_KIND_STRUCT {
    // The two bases are the starting values of the sums that MonsterRollAttributes builds from the
    // chosen rows.
    int32_t nBaseFirst;
    int32_t nBaseSecond;
    // A group draws from nRowCount rows beginning at nFirstRow: kind 1 has first row 3 and count 3
    // in group D, so it gets row 3, 4 or 5.
    int32_t nFirstRow[4]; /* groups A, B, C, D */
    int32_t nRowCount[4];
};

// Indexed by the record's kind. Kinds 0 to 2 use separate rows of each table; kind 3 has nothing
// to draw and takes row 0 everywhere. The resulting row is not checked against the tables below,
// so a wider range here needs matching rows there.
constexpr ATTRIBUTE_KIND_STRUCT sgtAttributeKinds[4] = {
    {150, 3, {0, 0, 0, 0}, {2, 2, 2, 3}},
    {300, 9, {2, 2, 2, 3}, {2, 2, 2, 3}},
    {600, 15, {4, 4, 4, 6}, {2, 2, 2, 6}},
    {0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
};

// Columns: value 0, value 5, share of the first sum, share of the second sum.
constexpr int32_t sgnAttributesA[6][4] = {{0, 30, 0, 0},  {0, 60, 100, 2},  {0, 120, 0, 0},
                                          {1, 180, 110, 3}, {0, 240, 0, 0}, {1, 400, 170, 3}};
// Columns: value 1, value 6, share of the first sum, share of the second sum.
constexpr int32_t sgnAttributesB[6][4] = {{0, 15, 0, 0}, {1, 45, 80, 1},  {0, 25, 0, 0},
                                          {1, 60, 90, 2}, {0, 80, 0, 0}, {1, 150, 125, 2}};
constexpr int32_t sgnAttributesC[6][6] = {{0, 1, 1, 3, 0, 0},  {1, 1, 2, 4, 75, 2},   {0, 1, 2, 6, 0, 0},
                                          {1, 1, 3, 8, 125, 2}, {1, 1, 4, 10, 200, 4}, {0, 1, 3, 8, 0, 0}};
constexpr int32_t NUM_ATTRIBUTE_D_ROWS = 12;
// Columns: the row's own number, share of the first sum, share of the second sum, value 11, and a
// string id that is 0 for a row without a string.
constexpr int32_t sgnAttributesD[NUM_ATTRIBUTE_D_ROWS][5] = {
    {0, 0, 0, 0, 0},       {1, 55, 2, 0, 3371},  {2, 85, 2, 0, 3372},   {3, 0, 0, 0, 0},
    {4, 65, 1, 3, 3373},   {5, 75, 1, 0, 3374},  {6, 0, 0, 2, 3375},    {7, 50, 1, 2, 3376},
    {8, 0, 0, 2, 3377},    {9, 145, 1, 3, 3378}, {10, 190, 2, 3, 3379}, {11, 130, 1, 3, 3380}};
// One row for each level above 0. Columns 0, 1, 2 and 5 are added to values 5, 6, 7 and 11, while
// columns 3, 4 and 6 multiply values 8, 9 and 12.
constexpr int32_t sgnAttributesL[2][7] = {{80, 40, 25, 2, 2, 3, 2}, {120, 60, 40, 3, 3, 5, 3}};

/* The group's row: its first row plus one draw, or the first row without a
 * draw when the kind has none to choose from. */
int32_t sAttributeRow(SEED_STRUCT* ptSeed, const ATTRIBUTE_KIND_STRUCT& tKind, int nGroup) {
    if (tKind.nRowCount[nGroup] == 0) {
        return tKind.nFirstRow[nGroup];
    }
    return tKind.nFirstRow[nGroup] + static_cast<int32_t>(RandomNumber(ptSeed, tKind.nRowCount[nGroup]));
}

}  // namespace

uint8_t MonsterGetClassComponentVariations(int32_t nClass, int32_t nComponent) {
    return MonsterDataVariations(nClass, nComponent);
}

extern "C" {

uint8_t MonsterGetComponentVariations(UNIT_STRUCT* hUnit, int32_t nComponent) {
    TOVIK_ASSERT(hUnit);
    return MonsterGetClassComponentVariations(hUnit->nClass, nComponent);
}

uint32_t MonsterGetClassComponentToken(int32_t nClass, int32_t nComponent, int32_t nVariation) {
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nComponent) < NUM_COMPONENTS, "nComponent < NUM_COMPONENTS");
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nClass) < NUM_MONSTERCLASS, "nClass < NUM_MONSTERCLASS");
    const MONSTER_TOKEN_TABLE_STRUCT* ptTable = MonsterDataTokens(nClass);
    return ptTable ? sCode(ptTable->tLists[nComponent], nVariation) : 0;
}

uint32_t MonsterGetComponentToken(UNIT_STRUCT* hUnit, int32_t nComponent, int32_t nVariation) {
    TOVIK_ASSERT(hUnit);
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nComponent) < NUM_COMPONENTS, "nComponent < NUM_COMPONENTS");
    const int32_t nClass = hUnit->nClass;
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nClass) < NUM_MONSTERCLASS, "nClass < NUM_MONSTERCLASS");
    const MONSTER_TOKEN_TABLE_STRUCT* ptTable = MonsterDataTokens(nClass);
    // A class without a list of its own for this component yields 0 here, before any replacement
    // list is considered.
    if (!ptTable || !ptTable->tLists[nComponent].pszCodes) {
        return 0;
    }
    const MONSTER_TOKEN_LIST_STRUCT* ptList = &ptTable->tLists[nComponent];
    ROOM_STRUCT* hRoom = UnitGetRoom(hUnit);
    if (hRoom && DrlgGetActFromLevelId(DungeonGetRoomLevelId(hRoom)) == MONSTER_REPLACEMENT_ACT) {
        // The base id is compared, not the class, so every class of the run gets the replacement
        // list. A unit without a room keeps its class's own list.
        const int32_t nBase = MonsterGetBaseId(hUnit);
        if (nBase == 0) {
            ptList = &gtMonsterBase0Act1Tokens.tLists[nComponent];
        } else if (nBase == 170) {
            ptList = &gtMonsterBase170Act1Tokens.tLists[nComponent];
        }
    }
    return sCode(*ptList, nVariation);
}

void MonsterRollComposite(SEED_STRUCT* hRand, MONSTER_NODE_STRUCT* ptMonsterNode, int32_t nCount) {
    TOVIK_ASSERT(hRand);
    TOVIK_ASSERT(ptMonsterNode);
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(ptMonsterNode->nClass) < NUM_MONSTERCLASS,
                      "ptMonsterNode->nClass < NUM_MONSTERCLASS");
    const int32_t nClass = ptMonsterNode->nClass;
    int32_t nTotal = 0;
    for (int32_t n = 0; n < NUM_COMPONENTS; ++n) {
        nTotal += MonsterGetClassComponentVariations(nClass, n);
    }
    // There are only nTotal distinct pairs. Without this cap, a class with two pairs asked for
    // three would search forever for the third. The count assumes that the node starts out empty.
    const int32_t nPairs = nCount < nTotal ? nCount : nTotal;
    for (int32_t nPair = 0; nPair < nPairs; ++nPair) {
        while (true) {
            uint32_t dwComponent = 0;
            uint8_t bCount = 0;
            do {
                // Components are drawn evenly, however many variations they have, and those with
                // none are drawn again. This ends because a pair is only sought when nTotal is
                // above 0.
                dwComponent = RandomNumber(hRand, NUM_COMPONENTS);
                bCount = MonsterGetClassComponentVariations(nClass, static_cast<int32_t>(dwComponent));
            } while (bCount == 0);
            const uint32_t dwVariation = RandomNumber(hRand, bCount);
            bool bHeld = false;
            for (uint8_t b = 0; b < ptMonsterNode->bTotalVariations && b < MONSTERS_MAX_COMPOSITE; ++b) {
                bHeld |= ptMonsterNode->tPairs[b].bComponent == dwComponent &&
                         ptMonsterNode->tPairs[b].bVariation == dwVariation;
            }
            // A pair already held costs its two draws and starts over with a new component. The
            // same component may still come up twice with different variations.
            if (bHeld) {
                continue;
            }
            /* checked before the write, so that a fourth pair never lands
             * past the three slots */
            TOVIK_ASSERT_TEXT(ptMonsterNode->bTotalVariations + 1 <= MONSTERS_MAX_COMPOSITE,
                              "ptMonsterNode->bTotalVariations <= MONSTERS_MAX_COMPOSITE");
            ptMonsterNode->tPairs[ptMonsterNode->bTotalVariations] =
                MONSTER_COMPOSITE_PAIR_STRUCT{static_cast<uint8_t>(dwComponent), static_cast<uint8_t>(dwVariation)};
            ++ptMonsterNode->bTotalVariations;
            break;
        }
    }
}

int32_t MonsterRollAttributes(uint32_t dwSeed, MONSTER_ATTRIBUTES_STRUCT* ptRecord, int32_t nLevel) {
    // A refused call returns 0 and leaves the record untouched. A seed of 0 is refused too.
    if (dwSeed == 0 || !ptRecord || nLevel > 2 || nLevel < 0 || ptRecord->nKind < 0 || ptRecord->nKind > 3) {
        return 0;
    }
    ptRecord->wFlags = 0;
    SEED_STRUCT tSeed;
    RandomInitSeed(&tSeed, dwSeed);
    const ATTRIBUTE_KIND_STRUCT& tKind = sgtAttributeKinds[ptRecord->nKind];
    int32_t nFirstSum = tKind.nBaseFirst;
    int32_t nSecondSum = tKind.nBaseSecond;
    // The four groups share one generator, so they must be drawn in the order A, B, C, D to keep a
    // seed's result.
    const int32_t* A = sgnAttributesA[sAttributeRow(&tSeed, tKind, 0)];
    const int32_t* B = sgnAttributesB[sAttributeRow(&tSeed, tKind, 1)];
    const int32_t* C = sgnAttributesC[sAttributeRow(&tSeed, tKind, 2)];
    const int32_t* D = sgnAttributesD[sAttributeRow(&tSeed, tKind, 3)];
    // With kind 0 and row 1 in each group, the first sum is 150 + 100 + 80 + 75 + 55 = 460 and the
    // second is 3 + 2 + 1 + 2 + 2 = 10.
    nFirstSum += A[2] + B[2] + C[4] + D[1];
    nSecondSum += A[3] + B[3] + C[5] + D[2];
    int32_t* v = ptRecord->nValue; /* fields 2 to 14 */
    v[0] = A[0];
    v[1] = B[0];
    v[2] = ptRecord->nKind <= 2 ? C[0] : 0;
    v[3] = (D[0] == 9 || D[0] == 10 || D[0] == 11) ? 1 : 0;
    v[4] = ptRecord->nKind == 3 ? C[0] : 0;
    v[5] = A[1];
    v[6] = B[1];
    v[7] = nSecondSum;
    v[8] = C[2];
    v[9] = C[3];
    v[10] = D[0];
    v[11] = D[3];
    v[12] = nFirstSum;
    if (C[1] == 0) {
        ptRecord->wFlags |= MONSTER_ATTRIBUTE_FLAG_NO_C1;
    }
    // Scaling comes last, so it works on the finished sums: 460 and 10 become 920 and 35 at level
    // 1, or 1380 and 50 at level 2. Level 0 keeps them as they are.
    if (nLevel >= 1) {
        const int32_t* L = sgnAttributesL[nLevel - 1];
        v[5] += L[0];
        v[6] += L[1];
        v[7] += L[2];
        v[8] *= L[3];
        v[9] *= L[4];
        v[11] += L[5];
        v[12] *= L[6];
    }
    return 1;
}

const char16_t* MonsterGetAttributeString(int32_t nRow) {
    if (nRow < 0 || nRow >= NUM_ATTRIBUTE_D_ROWS || sgnAttributesD[nRow][4] == 0) {
        return nullptr;
    }
    return QuorlLangGetString(static_cast<uint16_t>(sgnAttributesD[nRow][4]));
}

// Three classes decide the kind by themselves; otherwise the string id does, with both ends of
// each range included. The -1 for no match is a kind that MonsterRollAttributes refuses.
int32_t MonsterGetAttributeKind(int32_t nClass, int32_t nStringId) {
    if (nClass == 271) {
        return 0;
    }
    if (nClass == 338) {
        return 1;
    }
    if (nClass == 359) {
        return 2;
    }
    if (nStringId >= 3411 && nStringId <= 3451) {
        return 0;
    }
    if (nStringId >= 1019 && nStringId <= 1039) {
        return 1;
    }
    if (nStringId >= 1040 && nStringId <= 1059) {
        return 2;
    }
    return -1;
}

}  // extern "C"
