/* The desert: the act generator of the second act's outdoor levels 41 to
 * 46. Borders first, then a script per level: a band of large presets
 * across the level, the border substitution types, the exit preset (a
 * level without room for it cannot be played, so the process stops), the
 * waypoint and shrine cells and scattered landmarks. Every draw is made on
 * the level's seed in the script's order. */
#include "DRLG/DrlgOutdoor.h"

#include "DATATBLS/LvlTbls.h"
#include "Platform/Platform.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\OutDesr";

struct PLACEMENT {
    int32_t nPresetId, nFile, nX, nY;
};

// Each row is one band of five pieces, two cells apart. Rows 0 to 2 run along y 4 from x 0 to 8,
// rows 3 and 4 go left from x 8 to x 4 and then turn down to y 8, and rows 5 to 7 run down x 4.
// The row count must match the bound of the draw in DrlgOutDesrPlaceLayout.
constexpr PLACEMENT sgtLayouts[8][5] = {
    {{376, 1, 0, 4}, {378, -1, 2, 4}, {377, -1, 4, 4}, {377, -1, 6, 4}, {376, 2, 8, 4}},
    {{376, 1, 0, 4}, {377, -1, 2, 4}, {378, -1, 4, 4}, {377, -1, 6, 4}, {376, 2, 8, 4}},
    {{376, 1, 0, 4}, {377, -1, 2, 4}, {377, -1, 4, 4}, {378, -1, 6, 4}, {376, 2, 8, 4}},
    {{376, 2, 8, 4}, {377, -1, 6, 4}, {382, -1, 4, 4}, {381, -1, 4, 6}, {379, 2, 4, 8}},
    {{376, 2, 8, 4}, {378, -1, 6, 4}, {382, -1, 4, 4}, {380, -1, 4, 6}, {379, 2, 4, 8}},
    {{379, 1, 4, 0}, {381, -1, 4, 2}, {380, -1, 4, 4}, {380, -1, 4, 6}, {379, 2, 4, 8}},
    {{379, 1, 4, 0}, {380, -1, 4, 2}, {381, -1, 4, 4}, {380, -1, 4, 6}, {379, 2, 4, 8}},
    {{379, 1, 4, 0}, {380, -1, 4, 2}, {380, -1, 4, 4}, {381, -1, 4, 6}, {379, 2, 4, 8}},
};

// A fixed set with no choice of row: the pieces follow y 0 from x 8 back to 0, then x 0 down to y
// 8, and the last one sits at 4, 4.
constexpr PLACEMENT sgtLevel46[] = {
    {384, 0, 8, 0}, {383, 2, 6, 0}, {383, 1, 4, 0}, {383, 0, 2, 0}, {387, 0, 0, 0},
    {385, 0, 0, 2}, {385, 1, 0, 4}, {385, 2, 0, 6}, {386, 0, 0, 8}, {394, -1, 4, 4},
};

// Zero means the level has no exit preset, which sAddTheExitsAndStuff treats as fatal, so a level
// script may call that only for 41 to 45.
int32_t sExitPreset(int32_t eLevelId) {
    switch (eLevelId) {
        case 41:
        case 42:
            return 388;
        case 43:
            return 390;
        case 44:
            return 412;
        case 45:
            return 389;
        default:
            return 0;
    }
}

void sAddTheExitsAndStuff(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    const int32_t nExit = sExitPreset(ptDrlgLevel->eLevelId);
    // The zero test comes first, so a missing preset id never reaches the placement call.
    if (!nExit || !DrlgOutdoorPlacePresetRandom(ptDrlgLevel, nExit, -1, 0, 0xF)) {
        TovikFatalAssert("sAddTheExitsAndStuff() - Could not add the exit!", sgszSourceFile, __LINE__);
        PlatformExitProcess(-1);
    }
}

/* The town's side of level 41: south puts the piece in the bottom-left
 * cell, any other side in the top-right one. */
void sPlaceTownPiece(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DRLG_OUTDOOR_STRUCT* d = DrlgOutdoorGetData(ptDrlgLevel);
    for (const DRLG_ADJACENT_STRUCT* ptNode = d->ptNeighbours; ptNode; ptNode = ptNode->ptNext) {
        // The ptLevel member is read only once eKind is 0 and is checked for null before its id is
        // used. The first match ends the walk; with no level 40 among the neighbours nothing is
        // placed.
        if (ptNode->eKind == 0 && ptNode->uOther.ptLevel && ptNode->uOther.ptLevel->eLevelId == 40) {
            if (ptNode->nSide == DRLG_SIDE_SOUTH) {
                DrlgOutdoorPlacePreset(ptDrlgLevel, 0, d->tCellRect.nSizeTileY - 1, 363, -1, 0);
            } else {
                DrlgOutdoorPlacePreset(ptDrlgLevel, d->tCellRect.nSizeTileX - 1, 0, 362, -1, 0);
            }
            return;
        }
    }
}

// N is deduced from the braced list, so the count passed on cannot drift from the entries. The
// list is a temporary that lives only until the call returns.
template <size_t N>
void sScatter(DRLG_LEVEL_STRUCT* ptDrlgLevel, const int32_t (&anPresets)[N], int32_t bAllFiles = 0) {
    DrlgOutDesrScatter(ptDrlgLevel, anPresets, static_cast<int32_t>(N), bAllFiles);
}

}  // namespace

extern "C" {

void DrlgOutDesrRunSubs(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    DrlgOutdoorRunBorderSubs(ptDrlgLevel, 2, 364);
    DrlgOutdoorRunBorderSubs(ptDrlgLevel, 1, 364);
    DrlgOutdoorRunBorderSubs(ptDrlgLevel, 3, 364);
}

void DrlgOutDesrPlaceLayout(DRLG_LEVEL_STRUCT* ptDrlgLevel) {
    // One draw picks the whole row, so the five pieces of a band stay together.
    const uint32_t r = RandomNumber(&ptDrlgLevel->tSeed, 8);
    for (const PLACEMENT& t : sgtLayouts[r]) {
        DrlgOutdoorPlacePreset(ptDrlgLevel, t.nX, t.nY, t.nPresetId, t.nFile, 0);
    }
}

// Tries each entry once, starting at a random index and wrapping round: with seven entries and a
// start of 5 the order is 5, 6, 0, 1, 2, 3, 4. The start matters because earlier pieces get first
// claim on the room. Placement results are ignored, so a landmark that does not fit is simply left
// out. A count of zero makes no draw and skips the loop, which also keeps the modulo from dividing
// by zero.
void DrlgOutDesrScatter(DRLG_LEVEL_STRUCT* ptDrlgLevel, const int32_t* pnPresets, int32_t nCount, int32_t bAllFiles) {
    int32_t k = nCount > 0 ? static_cast<int32_t>(RandomNumber(&ptDrlgLevel->tSeed, nCount)) : 0;
    for (int32_t i = 0; i < nCount; ++i) {
        const int32_t nPresetId = pnPresets[k];
        if (bAllFiles) {
            const PRESET_DEF_STRUCT* ptDef = DataTablesGetPresetDef(nPresetId);
            TOVIK_ASSERT(ptDef);
            // Each file of the preset gets its own attempt, so three files mean tries with 0, 1
            // and 2.
            for (int32_t f = 0; f < ptDef->nFiles; ++f) {
                DrlgOutdoorPlacePresetRandom(ptDrlgLevel, nPresetId, f, 0, 0xF);
            }
        } else {
            DrlgOutdoorPlacePresetRandom(ptDrlgLevel, nPresetId, -1, 0, 0xF);
        }
        k = (k + 1) % nCount;
    }
}

void DrlgOutDesrGenerate(DRLG_LEVEL_STRUCT* l) {
    DrlgOutdoorMarkExits(l);
    DrlgOutdoorPlaceBorders(l);
    switch (l->eLevelId) {
        case 41:
            sPlaceTownPiece(l);
            DrlgOutDesrRunSubs(l);
            // The exit goes in before the scattered landmarks, since it must fit and they may be
            // dropped.
            sAddTheExitsAndStuff(l);
            DrlgOutdoorMarkShrineCells(l, 5);
            sScatter(l, {395, 411, 401, 402, 399, 398, 403});
            break;
        case 42:
            DrlgOutDesrPlaceLayout(l);
            DrlgOutDesrRunSubs(l);
            sAddTheExitsAndStuff(l);
            DrlgOutdoorMarkWaypointCell(l);
            DrlgOutdoorMarkShrineCells(l, 5);
            sScatter(l, {395, 411, 400, 398});
            sScatter(l, {404, 405, 406, 407}, 1);
            break;
        case 43:
            DrlgOutDesrPlaceLayout(l);
            DrlgOutDesrRunSubs(l);
            sAddTheExitsAndStuff(l);
            sScatter(l, {396, 397});
            DrlgOutdoorMarkWaypointCell(l);
            DrlgOutdoorMarkShrineCells(l, 5);
            sScatter(l, {411, 399, 398, 403});
            // Running the same list twice gives each file of the preset two attempts.
            sScatter(l, {395}, 1);
            sScatter(l, {395}, 1);
            break;
        case 44:
            DrlgOutDesrPlaceLayout(l);
            DrlgOutDesrRunSubs(l);
            sAddTheExitsAndStuff(l);
            sScatter(l, {413, 408, 409, 410});
            DrlgOutdoorMarkWaypointCell(l);
            DrlgOutdoorMarkShrineCells(l, 5);
            sScatter(l, {395, 400, 398, 404, 405});
            sScatter(l, {411}, 1);
            sScatter(l, {411}, 1);
            break;
        case 45:
            // This level gets neither a band nor border substitutions, shrine cells or landmarks,
            // just the borders and its exit.
            sAddTheExitsAndStuff(l);
            break;
        case 46:
            // The exit step is absent here because sExitPreset returns 0 for 46, which would end
            // the process.
            for (const PLACEMENT& t : sgtLevel46) {
                DrlgOutdoorPlacePreset(l, t.nX, t.nY, t.nPresetId, t.nFile, 0);
            }
            DrlgOutDesrRunSubs(l);
            DrlgOutdoorMarkShrineCells(l, 5);
            sScatter(l, {401, 402, 406, 407, 403});
            sScatter(l, {392, 393}, 1);
            break;
        default:
            break;
    }
}

}  // extern "C"
