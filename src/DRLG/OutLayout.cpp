/*
 * Finds positions for an act's outdoor levels and records which levels adjoin. For most acts a
 * table lists the levels, each attached to an earlier row, and a backtracking search tries sides
 * in a seeded order until a test accepts every row. The results are written to the levels after
 * the whole table has been settled, together with preset files, flags and links between parent and
 * child. The third act uses no table: its levels are stacked from the town and the jungle.
 * Neighbour lists are built last, because they need the final rectangles and links.
 */
#include <cstring>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgLayout.h"
#include "DRLG/DrlgOutdoor.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgWarp.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\OutLayout";

constexpr int32_t FIXED = DRLG_LAYOUT_FIXED, FOUR = DRLG_LAYOUT_FOUR_SIDES, EIGHT = DRLG_LAYOUT_EIGHT_PLACES,
                  EIGHT0 = DRLG_LAYOUT_EIGHT_PLACES_MODE0, TOWN = DRLG_LAYOUT_TOWN_SIDES,
                  LEVEL2 = DRLG_LAYOUT_LEVEL2_SIDES, SOUTH = DRLG_LAYOUT_SOUTH, WEST_OR_NORTH = DRLG_LAYOUT_WEST_OR_NORTH,
                  EAST = DRLG_LAYOUT_EAST;

// A row holds placement, level, parent row and second parent row, and a level of 0 ends the table.
// Parents are row indices, not level ids: levels 2 and 17 both name row 1, which is level 3.
constexpr DRLG_LAYOUT_ROW_STRUCT sgtAct0First[] = {
    {FIXED, 4, -1, -1}, {FOUR, 3, 0, -1}, {LEVEL2, 2, 1, -1}, {TOWN, 1, 2, -1}, {FOUR, 17, 1, -1}, {0, 0, -1, -1}};
// Levels 39 and 26 have fixed positions. Level 7 goes south of row 1, and levels 6 and 5 follow in
// a chain from it.
constexpr DRLG_LAYOUT_ROW_STRUCT sgtAct0Second[] = {
    {FIXED, 39, -1, -1}, {FIXED, 26, -1, -1}, {SOUTH, 7, 1, -1}, {FOUR, 6, 2, -1}, {FOUR, 5, 3, -1}, {0, 0, -1, -1}};
constexpr DRLG_LAYOUT_ROW_STRUCT sgtAct1First[] = {{FIXED, 40, -1, -1}, {WEST_OR_NORTH, 41, 0, -1}, {EIGHT, 42, 1, -1},
                                                   {EIGHT, 43, 2, -1},  {EIGHT, 44, 3, -1},         {EIGHT0, 45, 4, -1},
                                                   {0, 0, -1, -1}};
constexpr DRLG_LAYOUT_ROW_STRUCT sgtAct1Second[] = {{FIXED, 46, -1, -1}, {0, 0, -1, -1}};
constexpr DRLG_LAYOUT_ROW_STRUCT sgtAct3First[] = {
    {FIXED, 103, -1, -1}, {EAST, 104, 0, -1}, {FOUR, 105, 1, -1}, {FOUR, 106, 2, -1}, {0, 0, -1, -1}};
constexpr DRLG_LAYOUT_ROW_STRUCT sgtAct3Second[] = {{FIXED, 108, -1, -1}, {0, 0, -1, -1}};

/* (parent side, parent flip, town side, town flip) the first act's town
 * row may take against level 2. */
constexpr int32_t sgnTownCombinations[16][4] = {
    {0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 0}, {2, 0, 3, 0}, {2, 0, 1, 1}, {3, 0, 0, 0}, {3, 0, 2, 1}, {3, 0, 3, 1},
    {0, 1, 1, 0}, {0, 1, 3, 1}, {1, 1, 1, 0}, {2, 1, 1, 1}, {2, 1, 2, 1}, {3, 1, 0, 0}, {3, 1, 2, 1}, {3, 1, 3, 1},
};

/* The first act's outdoor flags: {level (0 any), excluded, excluded, side
 * of the row, side of the next row, flags}. */
struct FLAG_ROW {
    // An exclusion of 0 shuts out no level, since the ids in the tables start at 1.
    int32_t eLevelId, eExclude1, eExclude2, nSide, nNextSide;
    uint32_t dwFlags;
};
// Several rows can match one level and their flags add up. Level 2 at side 2 with the next row
// also at side 2 gets 0x8 and 0x80, so 0x88.
constexpr FLAG_ROW sgtAct0Flags[] = {
    {0, 2, 3, 1, 0, 0x4},  {0, 2, 3, 2, 3, 0x4},   {0, 3, 17, 2, 1, 0x8},  {0, 3, 17, 3, 0, 0x8},
    {0, 3, 17, 1, 1, 0x10}, {0, 3, 17, 3, 3, 0x10}, {2, 0, 0, 0, 0, 0x8},   {2, 0, 0, 2, 2, 0x8},
    {2, 0, 0, 3, 0, 0x8},  {2, 0, 0, 3, 2, 0x8},   {2, 0, 0, 0, 1, 0x400}, {2, 0, 0, 1, 1, 0x400},
    {2, 0, 0, 2, 1, 0x200}, {2, 0, 0, 2, 2, 0x80},  {2, 0, 0, 3, 2, 0x100},
};

constexpr int32_t sgnTownLevel0 = 1;
constexpr int32_t sgnTownLevel1 = 40;
// Level 27 is in none of the tables. Its preset file is drawn when level 6 is finished, from the
// side that level 6 took.
constexpr int32_t sgnDrawnTown = 27;
constexpr int32_t sgnDrawnTownSetter = 6;
constexpr int32_t sgnAct3EastLevel = 104;

const LEVEL_DEF_STRUCT* sDef(int32_t eLevelId) {
    const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(eLevelId);
    TOVIK_ASSERT(ptDef);
    return ptDef;
}

// The bound is tested before the row is read, so a table that fills DRLG_LAYOUT_MAX_ROWS needs no
// end row.
int32_t sRows(const DRLG_LAYOUT_ROW_STRUCT* ptTable) {
    int32_t n = 0;
    while (n < DRLG_LAYOUT_MAX_ROWS && ptTable[n].eLevelId != 0) {
        ++n;
    }
    return n;
}

// Rows are placed in table order, so a parent must come earlier for its rectangle to be settled. A
// row without a parent must not get here.
const DRLG_COORD_STRUCT& sParentRect(const DRLG_LAYOUT_STATE_STRUCT* ptState, int32_t k) {
    const int32_t nParent = ptState->ptTable[k].nParent;
    TOVIK_ASSERT(nParent >= 0 && nParent < k);
    return ptState->tRects[nParent];
}

// Replaces the position and keeps the size already in the rectangle. A placement that changes the
// size must do so before this call.
void sAttachRow(DRLG_LAYOUT_STATE_STRUCT* ptState, int32_t k, int32_t nFamily, int32_t nSide, int32_t nMode) {
    DRLG_COORD_STRUCT& tRect = ptState->tRects[k];
    tRect = DrlgLayoutAttach(nFamily, &sParentRect(ptState, k), tRect.nSizeTileX, tRect.nSizeTileY, nSide, nMode);
}

// Draws from the search's own copy of the seed, so the number of retries does not affect
// ptDrlg->tSeed.
uint32_t sDraw(DRLG_LAYOUT_STATE_STRUCT* ptState) { return RandomNext(&ptState->tSeed); }

/* Town sides and level-2 sides: the eight (side, flip) pairs once each. */
int32_t sNextSideFlip(DRLG_LAYOUT_STATE_STRUCT* ptState, int32_t k) {
    if (ptState->nFirstSide[k] == -1) {
        ptState->nFirstSide[k] = ptState->nSide[k] = static_cast<int32_t>(sDraw(ptState) & 3u);
        ptState->nFirstFlip[k] = ptState->nFlip[k] = static_cast<int32_t>(sDraw(ptState) & 1u);
        return 1;
    }
    // The side moves on only when the old flip was 1, so it must be updated before the flip. From
    // (2, 0) the walk goes (2, 1), (3, 0), (3, 1), (0, 0), (0, 1), (1, 0), (1, 1), and the return
    // to (2, 0) reports that the pairs are used up.
    ptState->nSide[k] = (ptState->nFlip[k] + ptState->nSide[k]) % 4;
    ptState->nFlip[k] = (ptState->nFlip[k] + 1) % 2;
    return ptState->nSide[k] == ptState->nFirstSide[k] && ptState->nFlip[k] == ptState->nFirstFlip[k] ? 0 : 1;
}

/* A row whose placement is the same at every call. */
bool sDeterministic(int32_t ePlace) { return ePlace == FIXED || ePlace == SOUTH; }

// A first side of -1 marks a row that has not been drawn, so its next placement starts from a new
// draw. The rectangle is left alone.
void sResetRow(DRLG_LAYOUT_STATE_STRUCT* ptState, int32_t k) {
    ptState->nFirstSide[k] = ptState->nSide[k] = ptState->nFlip[k] = ptState->nFirstFlip[k] = -1;
}

DRLG_OUTDOOR_STRUCT* sOutdoorData(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    return ptDrlgLevel->eDrlgType == DRLG_TYPE_OUTDOOR ? DrlgOutdoorGetData(ptDrlgLevel) : nullptr;
}

// Does nothing for a level of another type or one whose type data is not there yet, so callers
// need not check.
void sSetPresetFile(DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t nFile) {
    if (ptDrlgLevel->eDrlgType != DRLG_TYPE_PRESET || !ptDrlgLevel->pTypeData) {
        return;
    }
    static_cast<DRLG_PRESET_LEVEL_STRUCT*>(ptDrlgLevel->pTypeData)->nFileIndex = nFile;
}

// Both levels have a record of their own, so the link is written once from either end.
void sLinkBothWays(DRLG_STRUCT* ptDrlg, int32_t eA, int32_t eB) {
    DrlgSetVisInfoLink(DrlgGetVisInfo(ptDrlg, eA), eB, -1, -1);
    DrlgSetVisInfoLink(DrlgGetVisInfo(ptDrlg, eB), eA, -1, -1);
}

}  // namespace

extern "C" {

// Works out a rectangle of w by h that lies against one side of the parent, without touching any
// state. In families A and B the sides are 0 south, 1 west, 2 north, 3 east, and the two families
// line up with opposite ends of that side. Mode 0 is flush with the corner, mode 1 slides 16 tiles
// beyond it. Modes 2 and 3 have an effect on certain sides only.
DRLG_COORD_STRUCT DrlgLayoutAttach(int32_t nFamily, const DRLG_COORD_STRUCT* ptParent, int32_t w, int32_t h,
                                   int32_t nSide, int32_t nMode) {
    const DRLG_COORD_STRUCT& P = *ptParent;
    DRLG_COORD_STRUCT R = {0, 0, w, h};
    if (nFamily == DRLG_ATTACH_A) {
        switch (nSide) {
            case 0:
                R.nTileX = P.nTileX - (nMode == 1 ? 16 : 0);
                R.nTileY = P.nTileY + P.nSizeTileY;
                break;
            case 1:
                R.nTileX = P.nTileX - w;
                // Mode 2 moves the child 8 tiles inward from the parent's top edge, where mode 1
                // moves it 16 outward.
                R.nTileY = P.nTileY + (nMode == 1 ? -16 : nMode == 2 ? 8 : 0);
                break;
            case 2:
                R.nTileX = P.nTileX + P.nSizeTileX - w + (nMode == 1 ? 16 : 0);
                R.nTileY = P.nTileY - h;
                break;
            default:
                R.nTileX = P.nTileX + P.nSizeTileX;
                // With a parent at y = 0 of height 80 and h = 40, mode 0 gives 40, mode 1 gives
                // 56, mode 2 gives 32 and mode 3 gives 48.
                R.nTileY = P.nTileY + P.nSizeTileY - h + (nMode == 1 ? 16 : nMode == 2 ? -8 : nMode == 3 ? 8 : 0);
                break;
        }
    } else if (nFamily == DRLG_ATTACH_B) {
        switch (nSide) {
            case 0:
                // Family B lines up with the right edge here, where family A uses the left. With a
                // parent at x = 0 of width 80 and w = 56, mode 0 gives 24 and mode 1 gives 40.
                R.nTileX = P.nTileX + P.nSizeTileX - w + (nMode == 1 ? 16 : 0);
                R.nTileY = P.nTileY + P.nSizeTileY;
                break;
            case 1:
                R.nTileX = P.nTileX - w;
                R.nTileY = P.nTileY + P.nSizeTileY - h + (nMode == 1 ? 16 : nMode == 2 ? -8 : 0);
                break;
            case 2:
                R.nTileX = P.nTileX - (nMode == 1 ? 16 : 0);
                R.nTileY = P.nTileY - h;
                break;
            default:
                R.nTileX = P.nTileX + P.nSizeTileX;
                R.nTileY = P.nTileY + (nMode == 1 ? -16 : nMode == 2 ? 8 : nMode == 3 ? -8 : 0);
                break;
        }
    } else {
        // In this family nSide / 2 gives the direction and the lowest bit the way to shift. The
        // shift is half the child's length plus 8: a width of 80 moves it by -48 or +48. Without
        // the shift both sides of a pair give the same rectangle, so the eight places come down to
        // four.
        const bool bShift = nMode == 1;
        const bool bFirst = nSide % 2 == 0; /* the lesser side of each pair */
        switch (nSide / 2) {
            case 0: /* south */
                R.nTileX = P.nTileX + (bShift ? (bFirst ? -8 - w / 2 : 8 + w / 2) : 0);
                R.nTileY = P.nTileY + P.nSizeTileY;
                break;
            case 1: /* west */
                R.nTileX = P.nTileX - w;
                R.nTileY = P.nTileY + (bShift ? (bFirst ? -8 - h / 2 : 8 + h / 2) : 0);
                break;
            case 2: /* north */
                R.nTileX = P.nTileX + (bShift ? (bFirst ? -8 - w / 2 : 8 + w / 2) : 0);
                R.nTileY = P.nTileY - h;
                break;
            default: /* east */
                R.nTileX = P.nTileX + P.nSizeTileX;
                R.nTileY = P.nTileY + (bShift ? (bFirst ? -8 - h / 2 : 8 + h / 2) : 0);
                break;
        }
    }
    return R;
}

// Gives row k its next placement. The first call after a reset draws a starting choice, later
// calls step on from it, and 0 means the choices have come round to the start. On 1 the rectangle
// in tRects[k] is ready to be tested.
int32_t DrlgLayoutPlaceRow(DRLG_LAYOUT_STATE_STRUCT* ptState, int32_t k) {
    ++ptState->nCalls;
    const DRLG_LAYOUT_ROW_STRUCT& tRow = ptState->ptTable[k];
    const bool bFirst = ptState->nFirstSide[k] == -1;
    switch (tRow.ePlace) {
        case DRLG_LAYOUT_FIXED: {
            const LEVEL_DEF_STRUCT* ptDef = sDef(tRow.eLevelId);
            // The side stays -1, which no flag row matches, and so does nFirstSide, since there is
            // no choice to remember.
            ptState->nSide[k] = -1;
            ptState->tRects[k].nTileX = ptDef->nOffsetX;
            ptState->tRects[k].nTileY = ptDef->nOffsetY;
            return 1;
        }
        case DRLG_LAYOUT_FOUR_SIDES:
            if (bFirst) {
                ptState->nFirstSide[k] = ptState->nSide[k] = static_cast<int32_t>(sDraw(ptState) & 3u);
            } else {
                // A start at side 2 leads to 3, 0 and 1. The next step lands on 2 again and ends
                // the row.
                ptState->nSide[k] = (ptState->nSide[k] + 1) % 4;
                if (ptState->nSide[k] == ptState->nFirstSide[k]) {
                    return 0;
                }
            }
            sAttachRow(ptState, k, DRLG_ATTACH_A, ptState->nSide[k], 1);
            return 1;
        case DRLG_LAYOUT_EIGHT_PLACES:
        case DRLG_LAYOUT_EIGHT_PLACES_MODE0:
            if (bFirst) {
                ptState->nFirstSide[k] = ptState->nSide[k] = static_cast<int32_t>(sDraw(ptState) & 7u);
            } else {
                ptState->nSide[k] = (ptState->nSide[k] + 1) % 8;
                if (ptState->nSide[k] == ptState->nFirstSide[k]) {
                    return 0;
                }
            }
            sAttachRow(ptState, k, DRLG_ATTACH_8, ptState->nSide[k], tRow.ePlace == DRLG_LAYOUT_EIGHT_PLACES ? 1 : 0);
            return 1;
        case DRLG_LAYOUT_TOWN_SIDES:
        case DRLG_LAYOUT_LEVEL2_SIDES: {
            if (!sNextSideFlip(ptState, k)) {
                return 0;
            }
            int32_t nMode = 2;
            if (tRow.ePlace == DRLG_LAYOUT_LEVEL2_SIDES) {
                // The long side points away from the parent: 56 by 96 when south or north, 96 by
                // 56 when west or east. This replaces the size from the level definition and has
                // to come before the attach, which aligns by size.
                const bool bOdd = ptState->nSide[k] % 2 == 1;
                ptState->tRects[k].nSizeTileX = bOdd ? 96 : 56;
                ptState->tRects[k].nSizeTileY = bOdd ? 56 : 96;
                nMode = 1;
            }
            // Flip 1 selects family A and flip 0 family B, so the flip decides which end of the
            // parent's side is used.
            sAttachRow(ptState, k, ptState->nFlip[k] == 1 ? DRLG_ATTACH_A : DRLG_ATTACH_B, ptState->nSide[k], nMode);
            return 1;
        }
        case DRLG_LAYOUT_SOUTH:
            // Reports success at each call and never runs out, which is why the search treats this
            // placement as deterministic.
            ptState->nFirstSide[k] = ptState->nSide[k] = 0;
            sAttachRow(ptState, k, DRLG_ATTACH_A, 0, 0);
            return 1;
        case DRLG_LAYOUT_WEST_OR_NORTH:
            if (bFirst) {
                // The choice is between side 1, west, and side 2, north. The families used below
                // line both up with the parent's top left corner.
                ptState->nFirstSide[k] = ptState->nSide[k] = 1 + static_cast<int32_t>(sDraw(ptState) & 1u);
            } else {
                ptState->nSide[k] = ptState->nSide[k] == 1 ? 2 : 1;
                if (ptState->nSide[k] == ptState->nFirstSide[k]) {
                    return 0;
                }
            }
            if (ptState->nSide[k] == 1) {
                sAttachRow(ptState, k, DRLG_ATTACH_A, 1, 0);
            } else {
                sAttachRow(ptState, k, DRLG_ATTACH_B, 2, 0);
            }
            return 1;
        case DRLG_LAYOUT_EAST:
            // The side is fixed and the draw picks between the two ends of it. This placement
            // draws anew at each call and never reports that it is used up, so the row's test must
            // be able to accept one of the two.
            ptState->nFirstSide[k] = ptState->nSide[k] = 3;
            if (sDraw(ptState) & 1u) {
                sAttachRow(ptState, k, DRLG_ATTACH_A, 3, 3);
                // Overwritten at each placement, so after the search it agrees with the position
                // that was kept. The caller has to read it before the state is used again.
                ptState->dwEastFlag = 0x800000u;
            } else {
                sAttachRow(ptState, k, DRLG_ATTACH_B, 3, 3);
                ptState->dwEastFlag = 0x400000u;
            }
            return 1;
        default:
            TOVIK_FATAL_ERROR("a layout row without a placement");
    }
    return 0;
}

// Depth-first search over the rows. A row that fails its test is placed again at its next choice,
// and a row with no choices left is reset while the search goes back to an earlier one. When the
// last row is accepted, a second pass writes the results to the levels.
void DrlgLayoutSearch(DRLG_STRUCT* ptDrlg, const DRLG_LAYOUT_ROW_STRUCT* ptTable, DRLG_LAYOUT_TEST pfnTest,
                      DRLG_LAYOUT_FINISH pfnFinish, DRLG_LAYOUT_STATE_STRUCT* ptState) {
    DRLG_LAYOUT_STATE_STRUCT& s = *ptState;
    std::memset(&s, 0, sizeof(s));
    // The search works on a copy of the seed. A second search for the same act therefore starts
    // from the same value, unless the second pass below has drawn from the original.
    s.tSeed = ptDrlg->tSeed;
    s.ptTable = ptTable;
    const int32_t nRows = sRows(ptTable);
    for (int32_t k = 0; k < nRows; ++k) {
        const LEVEL_DEF_STRUCT* ptDef = sDef(ptTable[k].eLevelId);
        // Sizes come from the definitions, and positions stay 0 until the row is placed.
        s.tRects[k] = {0, 0, ptDef->nSizeX, ptDef->nSizeY};
        sResetRow(&s, k);
    }

    int32_t k = 0;
    while (k < nRows) {
        s.nRow = k;
        s.eLevelId = ptTable[k].eLevelId;
        int32_t bPlaced = DrlgLayoutPlaceRow(&s, k);
        if (bPlaced && pfnTest && !pfnTest(&s, k)) {
            if (!sDeterministic(ptTable[k].ePlace)) {
                continue; /* the same row again, at its next choice */
            }
            bPlaced = 0; /* called again it would give the same rectangle */
        }
        if (bPlaced) {
            ++k;
            continue;
        }
        /* Back up. A fixed or south row reached this way would place the
         * same rectangle again, after which the row that just ran out
         * would run out again: it is passed over as used up too. */
        do {
            // The row is cleared before stepping back, so that it gets a new starting draw when
            // the search reaches it again under a changed parent.
            sResetRow(&s, k);
            --k;
            // Going back past row 0 means that no combination is left. The loop condition below
            // reads ptTable[k], so this error must not return.
            if (k < 0) {
                TOVIK_FATAL_ERROR("the outdoor layout tables admit no layout");
            }
        } while (sDeterministic(ptTable[k].ePlace));
    }

    // Nothing is written to a level before this point, because an earlier row could still have
    // moved while the search was going back.
    for (k = 0; k < nRows; ++k) {
        const DRLG_LAYOUT_ROW_STRUCT& tRow = ptTable[k];
        DRLG_LEVEL_STRUCT* ptDrlgLevel = DrlgGetLevel(ptDrlg, tRow.eLevelId);
        ptDrlgLevel->tCoords = s.tRects[k];
        if (ptDrlgLevel->eDrlgType == DRLG_TYPE_PRESET) {
            if (tRow.eLevelId == sgnTownLevel0) {
                // The side that level 1 took serves directly as the index of its preset file.
                sSetPresetFile(ptDrlgLevel, s.nSide[k]);
            } else if (tRow.eLevelId == sgnTownLevel1) {
                // Level 40 is fixed and has no side of its own, so it takes the side of the row
                // after it. In its table that is level 41, which gives 1 or 2.
                sSetPresetFile(ptDrlgLevel, k + 1 < nRows ? s.nSide[k + 1] : -1);
            }
        }
        // This draw is made on the act's own seed, not the copy, and just when level 6 lies west
        // or east. West gives file 1 or 2, east gives 0 or 1. On the other sides nothing is drawn
        // and the file of level 27 is left as it was.
        if (tRow.eLevelId == sgnDrawnTownSetter && (s.nSide[k] == 1 || s.nSide[k] == 3)) {
            const bool bBit = (RandomNext(&ptDrlg->tSeed) & 1u) != 0;
            const int32_t nFile = s.nSide[k] == 1 ? (bBit ? 1 : 2) : (bBit ? 0 : 1);
            sSetPresetFile(DrlgGetLevel(ptDrlg, sgnDrawnTown), nFile);
        }
        // Called after all sides are settled, so a callback may look at later rows as well as its
        // own.
        if (pfnFinish) {
            pfnFinish(&s, ptDrlgLevel, k);
        }
        for (int32_t nParent : {tRow.nParent, tRow.nSecondParent}) {
            if (nParent != -1) {
                sLinkBothWays(ptDrlg, tRow.eLevelId, ptTable[nParent].eLevelId);
            }
        }
    }
}

// Compares row k with the rows placed before it. The parent is left out, since the child is
// attached to it and touches it by design.
int32_t DrlgLayoutTestOverlap(DRLG_LAYOUT_STATE_STRUCT* ptState, int32_t k) {
    const int32_t nParent = ptState->ptTable[k].nParent;
    for (int32_t j = 0; j < k; ++j) {
        if (j != nParent && !DrlgRectsFar(&ptState->tRects[k], &ptState->tRects[j], 0)) {
            return 0;
        }
    }
    return 1;
}

// Adds two rules to the overlap test. Level 17 may not take the same side as another child of its
// parent, and level 1 must form a listed combination with the side and flip of its parent.
int32_t DrlgLayoutTestAct0First(DRLG_LAYOUT_STATE_STRUCT* ptState, int32_t k) {
    if (!DrlgLayoutTestOverlap(ptState, k)) {
        return 0;
    }
    const DRLG_LAYOUT_ROW_STRUCT* ptTable = ptState->ptTable;
    const int32_t nParent = ptTable[k].nParent;
    if (ptTable[k].eLevelId == 17) {
        // Runs over the whole table, but rows not yet placed hold side -1 and so cannot equal a
        // drawn side from 0 to 3.
        for (int32_t j = 0; ptTable[j].eLevelId != 0 && j < DRLG_LAYOUT_MAX_ROWS; ++j) {
            if (j != k && ptTable[j].nParent == nParent && ptState->nSide[j] == ptState->nSide[k]) {
                return 0;
            }
        }
    }
    if (ptTable[k].eLevelId == sgnTownLevel0) {
        // With the parent at (0, 0) the town may be at (0, 0) or (1, 0). Other pairs are refused,
        // and the search moves on to the town's next one.
        for (const auto& c : sgnTownCombinations) {
            if (c[0] == ptState->nSide[nParent] && c[1] == ptState->nFlip[nParent] && c[2] == ptState->nSide[k] &&
                c[3] == ptState->nFlip[k]) {
                return 1;
            }
        }
        return 0;
    }
    return 1;
}

// Besides avoiding overlap, later rows must stay clear of row 0 and of a strip 200 tiles deep to
// its north.
int32_t DrlgLayoutTestAct0Second(DRLG_LAYOUT_STATE_STRUCT* ptState, int32_t k) {
    if (!DrlgLayoutTestOverlap(ptState, k)) {
        return 0;
    }
    if (k == 0) {
        return 1;
    }
    DRLG_COORD_STRUCT tZone = ptState->tRects[0];
    // Top edge and height change together so that the bottom edge stays put: a row at y = 1000 of
    // height 80 becomes a zone from 800 to 1080.
    tZone.nTileY -= 200;
    tZone.nSizeTileY += 200;
    return DrlgRectsFar(&ptState->tRects[k], &tZone, 0);
}

// Adds the flags that follow from the side of this row and of the next one. It reads row k + 1, so
// it must run after the search has settled the whole table.
void DrlgLayoutFinishAct0Flags(DRLG_LAYOUT_STATE_STRUCT* ptState, DRLG_LEVEL_STRUCT* ptDrlgLevel, int32_t k) {
    DRLG_OUTDOOR_STRUCT* ptData = sOutdoorData(ptDrlgLevel);
    if (!ptData) {
        return; /* presets keep their own type data */
    }
    const int32_t eLevelId = ptDrlgLevel->eLevelId;
    const int32_t nSide = ptState->nSide[k];
    // The last row gets -1 here. No flag row holds that value, so it receives no flags. The bound
    // is checked before the table is read.
    const int32_t nNext =
        k + 1 < DRLG_LAYOUT_MAX_ROWS && ptState->ptTable[k + 1].eLevelId != 0 ? ptState->nSide[k + 1] : -1;
    for (const FLAG_ROW& r : sgtAct0Flags) {
        if ((r.eLevelId == 0 || r.eLevelId == eLevelId) && eLevelId != r.eExclude1 && eLevelId != r.eExclude2 &&
            nSide == r.nSide && nNext == r.nNextSide) {
            ptData->dwFlags |= r.dwFlags;
        }
    }
}

// Acts count from 0. Act 2 has no table and yields null, and so do acts above 3. A table number
// other than 0 selects the second one.
const DRLG_LAYOUT_ROW_STRUCT* DrlgLayoutGetTable(int32_t nAct, int32_t nTable) {
    switch (nAct) {
        case 0:
            return nTable == 0 ? sgtAct0First : sgtAct0Second;
        case 1:
            return nTable == 0 ? sgtAct1First : sgtAct1Second;
        case 3:
            return nTable == 0 ? sgtAct3First : sgtAct3Second;
        default:
            return nullptr;
    }
}

// Fills the neighbour lists of the outdoor levels in the range, both ends included. Coordinates
// and links must be final by now, because the touching side is worked out from the rectangles here
// and stored.
void DrlgOutdoorLinkLevels(DRLG_STRUCT* ptDrlg, int32_t eFirstLevel, int32_t eLastLevel) {
    for (int32_t eLevelId = eFirstLevel; eLevelId <= eLastLevel; ++eLevelId) {
        if (sDef(eLevelId)->nDrlgType != DRLG_TYPE_OUTDOOR) {
            continue; /* no record is made for a maze or preset level */
        }
        DRLG_LEVEL_STRUCT* ptDrlgLevel = DrlgGetLevel(ptDrlg, eLevelId);
        DRLG_OUTDOOR_STRUCT* ptData = DrlgOutdoorGetData(ptDrlgLevel);
        const int32_t* pnVis = DrlgGetLevelVisArray(ptDrlg, eLevelId);
        const int32_t* pnWarp = DrlgGetLevelWarpArray(ptDrlg, eLevelId);
        for (int32_t nSlot = 0; pnVis && nSlot < LEVEL_VIS_MAX; ++nSlot) {
            // Skips empty slots and slots with a warp, so the list holds just the levels joined
            // directly.
            if (pnVis[nSlot] == LEVEL_ID_NONE || pnWarp[nSlot] != -1) {
                continue;
            }
            DRLG_LEVEL_STRUCT* ptOther = DrlgGetLevel(ptDrlg, pnVis[nSlot]);
            // The last argument is 1 when the neighbour is a preset level and 0 for other types.
            DrlgAddAdjacencySorted(&ptData->ptNeighbours, ptDrlg->hMemPool, ptOther, &ptOther->tCoords,
                                   DrlgTouchSide(&ptDrlgLevel->tCoords, &ptOther->tCoords),
                                   ptOther->eDrlgType == DRLG_TYPE_PRESET ? 1 : 0);
        }
    }
}

// Lays out one act, numbered from 0, and leaves other numbers alone. The state needs no setup here
// because each search clears it first.
void DrlgOutdoorLayoutAct(DRLG_STRUCT* ptDrlg, uint8_t bActIndex) {
    TOVIK_ASSERT(ptDrlg);
    DRLG_LAYOUT_STATE_STRUCT tState;
    switch (bActIndex) {
        case 0:
            DrlgLayoutSearch(ptDrlg, sgtAct0First, DrlgLayoutTestAct0First, DrlgLayoutFinishAct0Flags, &tState);
            DrlgLayoutSearch(ptDrlg, sgtAct0Second, DrlgLayoutTestAct0Second, DrlgLayoutFinishAct0Flags, &tState);
            // Levels 1 to 17 are spread over both tables, so linking waits until both searches are
            // done.
            DrlgOutdoorLinkLevels(ptDrlg, 1, 17);
            break;
        case 1:
            DrlgLayoutSearch(ptDrlg, sgtAct1First, DrlgLayoutTestOverlap, nullptr, &tState);
            DrlgLayoutSearch(ptDrlg, sgtAct1Second, DrlgLayoutTestOverlap, nullptr, &tState);
            DrlgOutdoorLinkLevels(ptDrlg, 40, 46);
            break;
        case 2: {
            const LEVEL_DEF_STRUCT* ptTownDef = sDef(JUNGLE_TOWN_LEVEL);
            DRLG_LEVEL_STRUCT* ptTown = DrlgGetLevel(ptDrlg, JUNGLE_TOWN_LEVEL);
            // The town is placed from its definition first, as it is the starting point handed to
            // the jungle placement.
            ptTown->tCoords = {ptTownDef->nOffsetX, ptTownDef->nOffsetY, ptTownDef->nSizeX, ptTownDef->nSizeY};
            DRLG_LEVEL_STRUCT* ptTop = DrlgOutPlaceJungle(ptTown);
            const DRLG_COORD_STRUCT tTop = ptTop->tCoords;
            int32_t nOffset = 0;
            for (int32_t eLevelId = 79; eLevelId <= 83; ++eLevelId) {
                const LEVEL_DEF_STRUCT* ptDef = sDef(eLevelId);
                // Stacks levels 79 to 83 northward from the returned jungle level. The height is
                // subtracted before use, so each bottom edge meets the top edge below it: with
                // heights of 64 the offsets are -64, -128 and so on. Each level is centred across:
                // a jungle at x = 1000 and 64 wide puts a level of width 128 at 968.
                nOffset -= ptDef->nSizeY;
                DrlgGetLevel(ptDrlg, eLevelId)->tCoords = {tTop.nTileX + tTop.nSizeTileX / 2 - ptDef->nSizeX / 2,
                                                           tTop.nTileY + nOffset, ptDef->nSizeX, ptDef->nSizeY};
            }
            // Goes through the pairs in both orders, because a link is written to the first level
            // alone. This takes the place of the parent links that the table search makes.
            for (int32_t a = JUNGLE_TOWN_LEVEL; a <= 83; ++a) {
                for (int32_t b = JUNGLE_TOWN_LEVEL; b <= 83; ++b) {
                    if (a != b && DrlgRectsTouch(&DrlgGetLevel(ptDrlg, a)->tCoords,
                                                 &DrlgGetLevel(ptDrlg, b)->tCoords, -1)) {
                        DrlgSetVisInfoLink(DrlgGetVisInfo(ptDrlg, a), b, -1, -1);
                    }
                }
            }
            DrlgOutdoorLinkLevels(ptDrlg, JUNGLE_TOWN_LEVEL, 83);
            break;
        }
        case 3:
            DrlgLayoutSearch(ptDrlg, sgtAct3First, DrlgLayoutTestOverlap, nullptr, &tState);
            {
                // Saved now because the next search clears the state, and the flag with it.
                const uint32_t dwEastFlag = tState.dwEastFlag;
                DrlgLayoutSearch(ptDrlg, sgtAct3Second, DrlgLayoutTestOverlap, nullptr, &tState);
                // Added with an OR so that flags already on level 104 are kept.
                DrlgOutdoorGetData(DrlgGetLevel(ptDrlg, sgnAct3EastLevel))->dwFlags |= dwEastFlag;
            }
            // Level 108 stands alone at its fixed position and is left out of the range.
            DrlgOutdoorLinkLevels(ptDrlg, 103, 106);
            break;
        default:
            break;
    }
}

}  // extern "C"
