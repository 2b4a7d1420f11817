/* World tables: the levels and what they are built from (level types and
 * their tile files, presets, warps, mazes, substitutions, automap cels).
 *
 * The levels form four acts opened by the towns 1, 40, 75 and 103. Outdoor
 * levels are joined without warps by the outdoor act layout, which fills
 * their free link slots itself; every other link is written here, on both
 * sides, with a warp id whose pair of rows (2 x level type, 2 x level type
 * + 1) gives the way into a level of that type and the way back out. */
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <stdexcept>

#include "DATATBLS/LvlTbls.h"
#include "DATATBLS/TableConstants.h"
#include "TableKit.h"

namespace datagen {

static_assert(kNumLevels == NUM_LEVEL_IDS && kNumPresets == NUM_PRESET_DEFS && kNumWarps == NUM_WARP_TYPES,
              "the generator writes the row counts the loaders demand");

namespace {

constexpr int kDrlgMaze = 1;
constexpr int kDrlgPreset = 2;
constexpr int kDrlgOutdoor = 3;
constexpr int kMazeChamber = 16;   /* every maze chamber preset is 16 x 16 tiles */
constexpr int kMazeLevelSize = 320;
constexpr int kNoWaypoint = 255;

struct LevelRow {
    int nId = 0, nAct = 0, nDrlgType = 0, nLevelType = 0;
    int nSizeX = 0, nSizeY = 0, nOffsetX = 0, nOffsetY = 0, nDepend = 0;
    std::array<int, 8> anVis{}, anWarp{};
    int nWaypoint = kNoWaypoint;
    int nPortal = 0;
};

int sActOfLevel(int nId) {
    if (nId >= 103) {
        return 3;
    }
    if (nId >= 75) {
        return 2;
    }
    return nId >= 40 ? 1 : 0;
}

/* Generator kind and level type of each level id. */
void sKindOf(int nId, int& nDrlgType, int& nLevelType) {
    struct Span {
        int nFirst, nLast, nDrlgType, nLevelType;
    };
    static const Span atSpans[] = {
        {0, 0, 0, 0},           {1, 1, kDrlgPreset, 1},   {2, 7, kDrlgOutdoor, 2},   {8, 16, kDrlgMaze, 3},
        {17, 17, kDrlgOutdoor, 2}, {18, 24, kDrlgMaze, 4}, {25, 25, kDrlgMaze, 8},   {26, 27, kDrlgPreset, 6},
        {28, 28, kDrlgMaze, 7}, {29, 32, kDrlgMaze, 8},    {33, 38, kDrlgMaze, 10},  {39, 39, kDrlgOutdoor, 2},
        {40, 40, kDrlgPreset, 12}, {41, 46, kDrlgOutdoor, 16}, {47, 49, kDrlgMaze, 13}, {50, 51, kDrlgMaze, 14},
        {52, 54, kDrlgMaze, 15}, {55, 61, kDrlgMaze, 17},  {62, 64, kDrlgMaze, 18},  {65, 65, kDrlgMaze, 13},
        {66, 72, kDrlgMaze, 17}, {73, 73, kDrlgMaze, 18},  {74, 74, kDrlgMaze, 19},  {75, 75, kDrlgPreset, 20},
        {76, 78, kDrlgOutdoor, 21}, {79, 83, kDrlgOutdoor, 22}, {84, 85, kDrlgMaze, 23}, {86, 91, kDrlgMaze, 24},
        {92, 93, kDrlgMaze, 25}, {94, 99, kDrlgMaze, 24},  {100, 102, kDrlgMaze, 22}, {103, 103, kDrlgPreset, 26},
        {104, 106, kDrlgOutdoor, 27}, {107, 107, kDrlgMaze, 28}, {108, 108, kDrlgOutdoor, 28}, {109, 109, kDrlgMaze, 28}};
    for (const Span& t : atSpans) {
        if (nId >= t.nFirst && nId <= t.nLast) {
            nDrlgType = t.nDrlgType;
            nLevelType = t.nLevelType;
            return;
        }
    }
    throw std::logic_error("level without a kind");
}

/* Links written into the table: {upper level, lower level}, or seamless
 * pairs with warp -1 on both sides. */
struct Link {
    int nUpper, nLower;
    bool bSeamless;
};

const std::vector<Link>& sLinks() {
    static const std::vector<Link> v = {
        /* act 0 */
        {2, 8, false}, {3, 9, false}, {9, 13, false}, {4, 10, false}, {10, 14, false}, {4, 5, false},
        {5, 11, false}, {11, 15, false}, {6, 12, false}, {12, 16, false}, {17, 18, false}, {18, 19, false},
        {7, 20, false}, {20, 21, false}, {21, 22, false}, {22, 23, false}, {23, 24, false}, {24, 25, false},
        {25, 26, false}, {26, 27, false}, {27, 28, true}, {28, 29, false}, {29, 30, false}, {30, 31, false},
        {31, 32, false}, {32, 33, false}, {33, 34, false}, {34, 35, false}, {35, 36, false}, {36, 37, false},
        {37, 38, false},
        /* act 1 */
        {40, 47, false}, {47, 48, false}, {48, 49, false}, {40, 50, false}, {50, 51, false}, {51, 52, false},
        {52, 53, false}, {53, 54, false}, {54, 74, false}, {41, 55, false}, {55, 59, false}, {42, 56, false},
        {56, 62, false}, {62, 63, false}, {63, 64, false}, {43, 57, false}, {57, 60, false}, {44, 58, false},
        {58, 61, false}, {45, 65, false}, {74, 46, false}, {46, 66, false}, {46, 67, false}, {46, 68, false},
        {46, 69, false}, {46, 70, false}, {46, 71, false}, {46, 72, false}, {72, 73, false},
        /* act 2 */
        {76, 84, false}, {76, 85, false}, {77, 88, false}, {88, 89, false}, {78, 86, false}, {86, 87, false},
        {79, 90, false}, {80, 91, false}, {81, 92, false}, {92, 93, false}, {82, 94, false}, {82, 95, false},
        {83, 96, false}, {83, 97, false}, {79, 98, false}, {80, 99, false}, {83, 100, false}, {100, 101, false},
        {101, 102, false},
        /* act 3 */
        {106, 107, false}, {107, 108, true}};
    return v;
}

/* Waypoint fields, in the order a player meets them. */
const std::vector<int>& sWaypointLevels() {
    static const std::vector<int> v = {1,  3,  4,  5,  6,  27, 29, 33, 35, 40, 41, 42, 43, 44,  46,
                                       48, 57, 65, 75, 76, 78, 79, 80, 81, 83, 101, 103, 104, 106};
    return v;
}

const std::vector<LevelRow>& sLevels() {
    static const std::vector<LevelRow> v = [] {
        std::vector<LevelRow> vRows(kNumLevels);
        for (int nId = 0; nId < kNumLevels; ++nId) {
            LevelRow& t = vRows[nId];
            t.nId = nId;
            t.nAct = sActOfLevel(nId);
            sKindOf(nId, t.nDrlgType, t.nLevelType);
            t.anWarp.fill(-1);
            switch (t.nDrlgType) {
                case kDrlgMaze:
                    t.nSizeX = t.nSizeY = kMazeLevelSize;
                    break;
                case kDrlgOutdoor:
                    t.nSizeX = t.nSizeY = 80;
                    break;
                default:
                    break;
            }
        }
        /* preset levels take the size of their preset */
        struct Preset {
            int nId, nSizeX, nSizeY;
        };
        for (const Preset& p : {Preset{1, 64, 48}, Preset{26, 48, 32}, Preset{27, 40, 40}, Preset{40, 56, 56},
                                Preset{75, 64, 64}, Preset{103, 48, 48}}) {
            vRows[p.nId].nSizeX = p.nSizeX;
            vRows[p.nId].nSizeY = p.nSizeY;
        }
        vRows[2].nSizeX = 96; /* the layout sizes level 2 by its side */
        vRows[2].nSizeY = 56;
        vRows[39].nSizeX = vRows[39].nSizeY = 64;
        for (int nId = 76; nId <= 78; ++nId) {
            /* 2 x 6 jungle entries of 32 x 32: the entries where the pieces
             * attach and the jungle's two-entry rows assume it */
            vRows[nId].nSizeX = 64;
            vRows[nId].nSizeY = 192;
        }
        for (int nId = 79; nId <= 83; ++nId) {
            vRows[nId].nSizeX = vRows[nId].nSizeY = 64;
        }
        vRows[108].nSizeX = vRows[108].nSizeY = 120; /* 5 x 5 places of 3 x 3 cells */
        /* anchors of the outdoor layout, far apart from each other */
        struct Anchor {
            int nId, nX, nY;
        };
        for (const Anchor& a : {Anchor{4, 800, 800}, Anchor{39, 200, 2400}, Anchor{26, 1800, 1400},
                                Anchor{40, 400, 400}, Anchor{46, 2000, 400}, Anchor{75, 1000, 2000},
                                Anchor{103, 400, 400}, Anchor{108, 2000, 2000}}) {
            vRows[a.nId].nOffsetX = a.nX;
            vRows[a.nId].nOffsetY = a.nY;
        }
        vRows[28].nDepend = 27; /* its entry follows the file that level 27 shows */
        for (int nId : kPortalLevelIds) {
            vRows[nId].nPortal = 1;
        }
        auto fnSlot = [&](int nLevel, int nOther, int nWarp) {
            LevelRow& t = vRows[nLevel];
            for (int nSlot = 0; nSlot < 8; ++nSlot) {
                if (t.anVis[nSlot] == 0) {
                    t.anVis[nSlot] = nOther;
                    t.anWarp[nSlot] = nWarp;
                    return;
                }
            }
            throw std::logic_error("a level has more than eight links");
        };
        for (const Link& l : sLinks()) {
            int nLowerType = vRows[l.nLower].nLevelType;
            fnSlot(l.nUpper, l.nLower, l.bSeamless ? -1 : 2 * nLowerType);
            fnSlot(l.nLower, l.nUpper, l.bSeamless ? -1 : 2 * nLowerType + 1);
        }
        int nField = 0;
        for (int nId : sWaypointLevels()) {
            vRows[nId].nWaypoint = nField++;
        }
        /* Level 2 shares the field of level 3, so that field's first level is
         * 2; level 109 holds a field of its own, which the waypoint mapping
         * never reaches. */
        vRows[2].nWaypoint = vRows[3].nWaypoint;
        vRows[109].nWaypoint = nField;
        return vRows;
    }();
    return v;
}

bool sIsTown(int nId) { return nId == 1 || nId == 40 || nId == 75 || nId == 103; }

/* ---- Level types and their tile files ----------------------------------------- */

int sActOfLevelType(int nType) {
    if (nType == 0) {
        return 0;
    }
    return gszLevelTypeNames[nType][0] - '1';
}

/* "1 Town" -> "Act1\Town" */
std::string sLevelTypeFolder(int nType) {
    std::string sName = gszLevelTypeNames[nType];
    return "Act" + sName.substr(0, 1) + "\\" + sName.substr(2);
}

int sTileFileCount(int nType) {
    if (nType == 0) {
        return 0;
    }
    return nType == 2 ? 20 : 8; /* the wilderness room mask reaches file 19 */
}

std::string sTileFile(int nType, int nFile) {
    static const char* const aszNames[] = {"Floor", "Wall",  "Door", "Shadow", "Stairs", "Deco",  "Trees",
                                           "Water", "Fence", "Path", "Cliff",  "Bridge", "Ruin",  "Grave",
                                           "Camp",  "Tower", "Rock", "Field",  "Stream", "Border"};
    return sLevelTypeFolder(nType) + "\\" + aszNames[nFile] + ".kwt";
}

/* A tile-file mask that stays inside the level type's files. */
int sKwtMask(int nType, int nSalt) {
    int nFiles = sTileFileCount(nType);
    if (nFiles == 0) {
        return 0;
    }
    return 1 | (1 << (1 + Mix(nSalt, nType, nFiles - 1)));
}

/* ---- Presets ------------------------------------------------------------------- */

struct PresetFamily {
    int nFirst, nLast, nLevelType, nSize;
    bool bOutdoor;
};

const std::vector<PresetFamily>& sPresetFamilies() {
    static const std::vector<PresetFamily> v = {
        {1, 23, 2, 8, true},        {24, 51, 2, 16, true},      {52, 107, 3, 16, false},   {108, 166, 4, 16, false},
        {167, 204, 7, 16, false},   {205, 256, 8, 16, false},   {257, 300, 10, 16, false}, {301, 353, 13, 16, false},
        {354, 357, 14, 16, false},  {358, 361, 15, 16, false},  {362, 391, 16, 8, true},   {392, 412, 16, 16, true},
        {413, 480, 17, 16, false},  {481, 508, 18, 16, false},  {509, 529, 19, 16, false}, {530, 658, 21, 32, true},
        {659, 663, 23, 16, false},  {664, 703, 24, 16, false},  {704, 752, 25, 16, false}, {753, 797, 22, 16, false},
        {798, 810, 27, 8, true},    {811, 835, 27, 16, true},   {836, 862, 28, 16, false}};
    return v;
}

/* The preset levels' own presets close the table. */
struct LevelPreset {
    int nRow, nLevel;
};
const std::vector<LevelPreset>& sLevelPresets() {
    static const std::vector<LevelPreset> v = {{32, 1}, {33, 26}, {34, 27}, {35, 40}, {36, 75}, {37, 103}};
    return v;
}

struct PresetRow {
    int nDef = 0, nLevelId = 0, nLevelType = 0, nSizeX = 0, nSizeY = 0, nFiles = 0, bOutdoor = 0;
};

const std::vector<PresetRow>& sPresets() {
    static const std::vector<PresetRow> v = [] {
        std::vector<PresetRow> vRows(kNumPresets);
        for (int nRow = 0; nRow < kNumPresets; ++nRow) {
            vRows[nRow].nDef = nRow;
        }
        for (const PresetFamily& f : sPresetFamilies()) {
            for (int nRow = f.nFirst; nRow <= f.nLast; ++nRow) {
                PresetRow& p = vRows[nRow];
                p.nLevelType = f.nLevelType;
                p.nSizeX = p.nSizeY = f.nSize;
                p.bOutdoor = f.bOutdoor ? 1 : 0;
                p.nFiles = f.bOutdoor ? 4 : 1 + nRow % 3;
            }
        }
        /* Maze chambers that the layout gives a file of its own: the four
         * arms' chambers take files 0 to 4, two corners of level type 15
         * files 2 and 3, the entry of level 28 the file level 27 shows. */
        for (int nRow = 509; nRow <= 529; ++nRow) {
            vRows[nRow].nFiles = 5;
        }
        vRows[359].nFiles = vRows[361].nFiles = 4;
        /* The exit cell of a wilderness level shows file 3 of the straight
         * wall piece there, level 17's file 4: level 17 has no stretch of
         * the other border style, so its exits sit on pieces 4 to 7. */
        for (int nRow = 4; nRow <= 7; ++nRow) {
            vRows[nRow].nFiles = 5;
        }
        /* The outdoor generators place these untested or in fixed places:
         * their sizes in cells are what those places leave room for. */
        auto sSize = [&](int nFirst, int nLast, int nSizeX, int nSizeY) {
            for (int nRow = nFirst; nRow <= nLast; ++nRow) {
                vRows[nRow].nSizeX = nSizeX;
                vRows[nRow].nSizeY = nSizeY;
            }
        };
        for (int nRow : {52, 108, 160, 161, 162, 163}) { /* wilderness landmarks and level 17's walls */
            vRows[nRow].nLevelType = 2;
            vRows[nRow].bOutdoor = 1;
            vRows[nRow].nFiles = 4;
        }
        sSize(24, 28, 8, 8);       /* edge pieces, band and crossing */
        sSize(376, 387, 16, 16);   /* the desert band and level 46's pieces */
        sSize(573, 574, 64, 32);   /* the jungle's two-entry rows */
        sSize(605, 658, 16, 16);   /* yard landmarks and fixed arrangements */
        sSize(605, 628, 8, 8);     /* yard walls */
        sSize(636, 645, 8, 8);
        sSize(614, 614, 16, 8);
        sSize(644, 644, 16, 8);
        /* Yards 80 and 81 place these at cells 3 and width - 4 of one row,
         * neighbours on a yard 8 cells wide. */
        sSize(629, 629, 8, 8);
        sSize(646, 646, 8, 8);
        sSize(163, 163, 8, 8); /* level 6's exit, the first of its fillers, fits */
        vRows[167].nFiles = 3;
        for (const LevelPreset& l : sLevelPresets()) {
            PresetRow& p = vRows[l.nRow];
            const LevelRow& tLevel = sLevels()[l.nLevel];
            p.nLevelId = l.nLevel;
            p.nLevelType = tLevel.nLevelType;
            p.nSizeX = tLevel.nSizeX;
            p.nSizeY = tLevel.nSizeY;
            p.nFiles = 4; /* the layout picks among four variants of a town */
            p.bOutdoor = 0;
        }
        vRows[34].nFiles = 3; /* level 27: the entry of level 28 follows which of three it shows */
        return vRows;
    }();
    return v;
}

/* ---- The exits of maze levels ------------------------------------------------- */

/* The special chambers of a maze level in the order its layout places them,
 * each entry the presets that may take that place (a table's four records,
 * the corners of a corner level, or alternatives such as the tomb chambers
 * that depend on which levels the act makes large). */
std::vector<std::vector<int>> sMazeSpecialGroups(const LevelRow& r) {
    auto fnTable = [](int nFirst) { return std::vector<int>{nFirst, nFirst + 1, nFirst + 2, nFirst + 3}; };
    auto fnJoin = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const int n = r.nId;
    std::vector<std::vector<int>> v;
    switch (r.nLevelType) {
        case 3:
            v = {fnTable(83), fnTable(n == 8 ? 95 : 91)};
            if (n == 9) v.push_back(fnTable(99));
            if (n == 10) v.push_back(fnTable(87));
            break;
        case 4:
            v = {fnTable(139)};
            if (n == 18) v.push_back(fnTable(147));
            if (n == 19) v.push_back(fnTable(151));
            if (n >= 21 && n <= 24) v.push_back(fnTable(143));
            break;
        case 7:
            if (n == 28) v = {fnJoin(fnTable(198), fnTable(202))};
            break;
        case 8:
            v = {fnTable(236)};
            if (n == 29) v.push_back(fnTable(248));
            if (n == 30) v.push_back(fnTable(252));
            v.push_back(fnTable(n == 31 ? 244 : 240));
            break;
        case 10:
            v = {fnTable(291)};
            if (n == 35) v.push_back(fnTable(295));
            v.push_back(n == 34 ? std::vector<int>{290} : std::vector<int>{288, 289});
            break;
        case 13:
            if (n == 47) v = {fnTable(337), {333}, {336}};
            if (n == 48) v = {fnTable(332), fnTable(345), fnTable(337)};
            if (n == 49) v = {fnTable(332), fnTable(341)};
            if (n == 65) v = {fnTable(332), fnTable(349)};
            break;
        case 14:
            v = {{356, 354}, {355, 357}};
            break;
        case 15:
            v = {{360, 358}, {359, 361}};
            break;
        case 23:
            v = {{659, n == 84 ? 664 : 662}, {660, n == 85 ? 663 : 661}};
            break;
        case 17:
            if (n == 61) {
                v = {{480}};
                break;
            }
            v = {{444, 445, 446, 447}};
            if (n >= 55 && n <= 58) v.push_back(fnTable(448));
            if (n == 57) v.push_back(fnTable(476));
            if (n == 59) v = {v[0], fnTable(472), fnTable(464), fnTable(452)};
            if (n == 60) v.push_back(fnTable(456));
            if (n >= 66 && n <= 72) v.push_back(fnJoin(fnJoin(fnTable(472), fnTable(460)), fnTable(468)));
            break;
        case 18:
            v = n == 64 ? std::vector<std::vector<int>>{{509}, {505}, fnTable(497)}
                        : std::vector<std::vector<int>>{fnTable(501), fnTable(497)};
            break;
        case 19:
            v = {fnTable(525)};
            break;
        case 22:
            v = {fnTable(784)};
            if (n == 101) v.push_back(fnTable(792));
            if (n == 100 || n == 101) v.push_back(fnTable(788));
            break;
        case 24:
            v = {fnTable(695), fnTable(699)};
            break;
        case 25:
            v = {fnTable(739), fnTable(743)};
            if (n == 92) v.push_back({735, 736, 737, 738});
            break;
        case 28:
            if (n == 107) v = {{852}, {855, 856}, {853, 854}};
            break;
        default:
            break;
    }
    return v;
}

/* The presets that stand at the outdoor end of an outdoor level's warp
 * links: only that level places them, and its generator always does. The
 * other end of such a link looks for a room of the level with the link's
 * exit flag, which only a warp tile of a scanned preset gives. Preset 48 is
 * placed on levels 3, 5 and 7 alike: slot 0 links each of them. Level 77
 * has no such preset: its side pieces (585 to 594) carry its exit, and a
 * level 77 that the jungle placement gives no side piece has none. */
struct OutdoorExit {
    int nLevel, nPreset;
};
const std::vector<OutdoorExit>& sOutdoorExits() {
    static const std::vector<OutdoorExit> v = {
        {2, 52},    {3, 48},    {4, 160},   {5, 161},   {6, 163},   {7, 48},    {17, 108},
        {41, 388},  {42, 388},  {43, 390},  {44, 412},  {45, 389},  {46, 394},  {76, 573},
        {78, 574},  {79, 613},  {80, 627},  {81, 645},  {82, 652},  {83, 653},  {106, 811},
        {77, 585},  {77, 586},  {77, 587},  {77, 588},  {77, 589},  {77, 590},  {77, 591},
        {77, 592},  {77, 593},  {77, 594}};
    return v;
}

/* The link slots whose warp tiles each preset carries. The j-th warp slot
 * of a maze level goes to its j-th special place (the last place takes the
 * rest), so that every maze level has an exit for each warp; a chamber that
 * several levels place carries the slots of all of them. An outdoor exit
 * preset carries every warp slot of its level. */
const std::map<int, std::set<int>>& sWarpSlots() {
    static const std::map<int, std::set<int>> m = [] {
        std::map<int, std::set<int>> mSlots;
        for (const LevelRow& r : sLevels()) {
            if (r.nDrlgType != kDrlgMaze) {
                continue;
            }
            const std::vector<std::vector<int>> vGroups = sMazeSpecialGroups(r);
            if (vGroups.empty()) {
                continue;
            }
            size_t nPlace = 0;
            for (int nSlot = 0; nSlot < 8; ++nSlot) {
                if (r.anVis[nSlot] == 0 || r.anWarp[nSlot] == -1) {
                    continue;
                }
                for (int nPreset : vGroups[std::min(nPlace, vGroups.size() - 1)]) {
                    mSlots[nPreset].insert(nSlot);
                }
                ++nPlace;
            }
            /* A chamber placed without a slot of its own still scans. */
            for (const std::vector<int>& vGroup : vGroups) {
                for (int nPreset : vGroup) {
                    mSlots[nPreset];
                }
            }
        }
        for (const OutdoorExit& t : sOutdoorExits()) {
            const LevelRow& r = sLevels()[t.nLevel];
            for (int nSlot = 0; nSlot < 8; ++nSlot) {
                if (r.anVis[nSlot] != 0 && r.anWarp[nSlot] != -1) {
                    mSlots[t.nPreset].insert(nSlot);
                }
            }
        }
        return mSlots;
    }();
    return m;
}

int sPresetPops(const PresetRow& r) { return r.nLevelType ? Mix(r.nDef, 1, 4) : 0; }
int sPresetAnimate(const PresetRow& r) { return r.nDef % 11 == 0 ? 1 : 0; }

std::string sPresetFile(const PresetRow& p, int nFile) {
    if (nFile >= p.nFiles || p.nLevelType == 0) {
        return "0";
    }
    return sLevelTypeFolder(p.nLevelType) + "\\P" + Padded(p.nDef, 3) + static_cast<char>('a' + nFile) + ".quorlmap";
}

/* ---- Substitutions ----------------------------------------------------------------- */

/* Types 0 to 3 are the border substitutions of outdoor levels, 4 to 7 the
 * room substitutions of the four acts' outdoor levels, 8 the waypoint and 9
 * the shrine substitutions. */
constexpr int kSubRoomTypeFirst = 4;
constexpr int kSubWaypointType = 8;
constexpr int kSubShrineType = 9;

struct SubRow {
    int nType, nIndex, nLevelType;
};

const std::vector<SubRow>& sSubs() {
    static const std::vector<SubRow> v = [] {
        static const int anTypeOfAct[] = {2, 16, 21, 27};
        std::vector<SubRow> vRows;
        for (int nType = 0; nType <= kSubShrineType; ++nType) {
            int nCount = nType < kSubRoomTypeFirst ? 3 : 4;
            int nLevelType = nType >= kSubRoomTypeFirst && nType < kSubWaypointType
                                 ? anTypeOfAct[nType - kSubRoomTypeFirst]
                                 : 2;
            for (int n = 0; n < nCount; ++n) {
                vRows.push_back({nType, n, nLevelType});
            }
        }
        return vRows;
    }();
    return v;
}

std::string sSubFile(const SubRow& r) {
    return sLevelTypeFolder(r.nLevelType) + "\\Sub" + Padded(r.nType, 2) + static_cast<char>('a' + r.nIndex) +
           ".quorlmap";
}

}  // namespace

std::vector<PresetFileEntry> PresetFilesNamed() {
    std::vector<PresetFileEntry> vFiles;
    for (const PresetRow& r : sPresets()) {
        for (int nFile = 0; nFile < 6; ++nFile) {
            std::string sName = sPresetFile(r, nFile);
            if (sName.size() <= 1) {
                continue;
            }
            PresetFileEntry e;
            e.sName = sName;
            e.nPresetId = r.nDef;
            e.nFile = nFile;
            e.nLevelId = r.nLevelId;
            e.nAct = sActOfLevelType(r.nLevelType);
            e.nSizeX = r.nSizeX;
            e.nSizeY = r.nSizeY;
            e.nPops = sPresetPops(r);
            e.bScan = r.nLevelId != 0 || sWarpSlots().count(r.nDef) != 0;
            e.bAnimate = sPresetAnimate(r) != 0;
            if (auto it = sWarpSlots().find(r.nDef); it != sWarpSlots().end()) {
                e.vWarpSlots.assign(it->second.begin(), it->second.end());
            }
            if (r.nLevelId) {
                const LevelRow& tLevel = sLevels()[r.nLevelId];
                for (int nSlot = 0; nSlot < 8; ++nSlot) {
                    if (tLevel.anVis[nSlot] != 0 && tLevel.anWarp[nSlot] != -1) {
                        e.vWarpSlots.push_back(nSlot);
                    }
                }
            }
            vFiles.push_back(e);
        }
    }
    return vFiles;
}

std::vector<SubstitutionFileEntry> SubstitutionFilesNamed() {
    std::vector<SubstitutionFileEntry> vFiles;
    for (const SubRow& r : sSubs()) {
        vFiles.push_back({sSubFile(r), r.nType, r.nIndex, sActOfLevelType(r.nLevelType)});
    }
    return vFiles;
}

std::vector<std::string> TileFilesNamed() {
    std::vector<std::string> vFiles;
    std::set<std::string> tSeen;
    for (int nType = 0; nType < NUM_LEVEL_TYPES; ++nType) {
        for (int nFile = 0; nFile < sTileFileCount(nType); ++nFile) {
            std::string sFile = sTileFile(nType, nFile);
            if (tSeen.insert(sFile).second) {
                vFiles.push_back(sFile);
            }
        }
    }
    return vFiles;
}

std::vector<StringSpec> LevelStrings() {
    auto fnWide = [](const std::string& s) { return std::u16string(s.begin(), s.end()); };
    std::vector<StringSpec> vStrings;
    for (const LevelRow& r : sLevels()) {
        /* "1 Cave" -> "Cave 8" */
        std::u16string sName = r.nId == 0 ? u"Nowhere" : fnWide(gszLevelTypeNames[r.nLevelType] + 2) + u" " +
                                                             fnWide(std::to_string(r.nId));
        if (r.nId == kLongLevelNameId) {
            /* longer than a level record keeps, with a letter beyond ASCII */
            sName = u"Hall of the Sunken Crown beneath the Lake \u00C6rendale";
            if (sName.size() != kLongLevelNameLength) {
                throw std::logic_error("the long level name has the wrong length");
            }
        }
        vStrings.push_back({"LevelName" + Padded(r.nId, 3), sName, 0});
        vStrings.push_back({"LevelWarp" + Padded(r.nId, 3), u"To " + sName, 0});
    }
    return vStrings;
}

Table MakeLevels() {
    Rows<LevelRow> p = Share(sLevels());
    Table t;
    t.sName = "levels";
    t.nRows = kNumLevels;
    auto fnWild = [](const LevelRow& r) { return r.nId != 0 && !sIsTown(r.nId); };
    /* what populates the level */
    Field(t, "Id", p, [](const LevelRow& r) { return r.nId; });
    Field(t, "Pal", p, [](const LevelRow& r) { return r.nAct; });
    Field(t, "Act", p, [](const LevelRow& r) { return r.nAct; });
    Field(t, "Rain", p, [](const LevelRow& r) { return r.nDrlgType == kDrlgOutdoor && r.nAct != 1 ? 1 : 0; });
    Field(t, "Mud", p, [](const LevelRow& r) { return r.nLevelType == 21 ? 1 : 0; });
    Field(t, "NoPer", p, [](const LevelRow& r) { return r.nDrlgType == kDrlgMaze && r.nId % 7 == 0 ? 1 : 0; });
    Field(t, "IsInside", p, [](const LevelRow& r) { return r.nDrlgType == kDrlgMaze ? 1 : 0; });
    Field(t, "WarpDist", p, [](const LevelRow& r) { return r.nDrlgType == kDrlgOutdoor ? 40 : 20; });
    for (int n = 1; n <= 3; ++n) {
        Field(t, "MonLvl" + std::to_string(n), p,
              [n](const LevelRow& r) { return r.nId == 0 ? 0 : 1 + r.nAct * 8 + (r.nId % 10) + (n - 1) * 30; });
    }
    Field(t, "MonDen", p, [fnWild](const LevelRow& r) { return fnWild(r) ? 400 + Mix(r.nId, 1, 6) * 100 : 0; });
    Field(t, "MonUMin", p, [fnWild](const LevelRow& r) { return fnWild(r) ? 1 : 0; });
    Field(t, "MonUMax", p, [fnWild](const LevelRow& r) { return fnWild(r) ? 2 + Mix(r.nId, 2, 3) : 0; });
    Field(t, "MonWndr", p, [fnWild](const LevelRow& r) { return fnWild(r) && r.nId % 5 == 0 ? 1 : 0; });
    Field(t, "MonSpcWalk", p, [](const LevelRow& r) { return r.nDrlgType == kDrlgOutdoor ? 4 : 0; });
    Field(t, "Quest", p, [](const LevelRow& r) { return r.nId % 13 == 0 ? 1 : 0; });
    /* most wild levels draw their regions from three of 4 to 10 classes; a
     * few have one or two */
    auto fnMonCount = [fnWild](const LevelRow& r) {
        if (!fnWild(r)) {
            return 0;
        }
        return r.nId % 11 == 3 ? 1 : r.nId % 11 == 7 ? 2 : 4 + Mix(r.nId, 3, 7);
    };
    Field(t, "Mtot", p, fnMonCount);
    FieldRange(t, "M%d", 1, 25, p, [fnMonCount](const LevelRow& r, int n) {
        return n <= fnMonCount(r) ? MonsterClassOfAct(r.nAct, r.nId * 5 + n * 3) : -1;
    });
    FieldRange(t, "S%d", 1, 25, p, [fnMonCount](const LevelRow& r, int n) {
        return n <= fnMonCount(r) ? MonsterClassOfAct(r.nAct, r.nId * 5 + n * 3 + 1) : -1;
    });
    auto fnUniqueCount = [fnWild](const LevelRow& r) { return fnWild(r) ? Mix(r.nId, 4, 4) : 0; };
    Field(t, "Utot", p, fnUniqueCount);
    FieldRange(t, "U%d", 1, 25, p, [fnUniqueCount](const LevelRow& r, int n) {
        return n <= fnUniqueCount(r) ? MonsterClassOfAct(r.nAct, r.nId * 7 + n * 11) : -1;
    });
    auto fnCritters = [](const LevelRow& r) { return r.nDrlgType == kDrlgOutdoor || sIsTown(r.nId) ? 2 : 0; };
    FieldRange(t, "C%d", 1, 5, p, [fnCritters](const LevelRow& r, int n) {
        return n <= fnCritters(r) ? MonsterClassOfAct(r.nAct, r.nId + n * 17) : -1;
    });
    FieldRange(t, "CA%d", 1, 5, p, [fnCritters](const LevelRow& r, int n) { return n <= fnCritters(r) ? 50 : 0; });
    FieldRange(t, "CD%d", 1, 5, p, [fnCritters](const LevelRow& r, int n) { return n <= fnCritters(r) ? 2 : 0; });
    Field(t, "Waypoint", p, [](const LevelRow& r) { return r.nWaypoint; });
    FieldRange(t, "ObjGrp%d", 0, 7, p, [fnWild](const LevelRow& r, int n) {
        return fnWild(r) && n < 4 ? (r.nId * 3 + n) % kNumObjGroups : 0;
    });
    FieldRange(t, "ObjPrb%d", 0, 7, p, [fnWild](const LevelRow& r, int n) { return fnWild(r) && n < 4 ? 25 : 0; });
    Field(t, "LevelName", p, [](const LevelRow& r) { return "LevelName" + Padded(r.nId, 3); });
    Field(t, "LevelWarp", p, [](const LevelRow& r) { return "LevelWarp" + Padded(r.nId, 3); });
    Field(t, "EntryFile", p, [](const LevelRow& r) { return "Entry" + Padded(r.nId, 3); });
    Field(t, "Themes", p, [](const LevelRow& r) { return r.nDrlgType == kDrlgMaze ? Mix(r.nId, 5, 64) : 0; });
    Field(t, "SoundEnv", p, [](const LevelRow& r) { return r.nLevelType; });
    /* what the level generator needs */
    Field(t, "Layer", p, [](const LevelRow& r) { return r.nDrlgType == kDrlgMaze ? r.nId : 0; });
    Field(t, "SizeX", p, [](const LevelRow& r) { return r.nSizeX; });
    Field(t, "SizeY", p, [](const LevelRow& r) { return r.nSizeY; });
    Field(t, "OffsetX", p, [](const LevelRow& r) { return r.nOffsetX; });
    Field(t, "OffsetY", p, [](const LevelRow& r) { return r.nOffsetY; });
    Field(t, "Depend", p, [](const LevelRow& r) { return r.nDepend; });
    Field(t, "DrlgType", p, [](const LevelRow& r) { return r.nDrlgType; });
    Field(t, "LevelType", p, [](const LevelRow& r) { return r.nLevelType; });
    auto fnOutdoor = [](const LevelRow& r) { return r.nDrlgType == kDrlgOutdoor; };
    Field(t, "SubType", p, [fnOutdoor](const LevelRow& r) { return fnOutdoor(r) ? kSubRoomTypeFirst + r.nAct : -1; });
    Field(t, "SubTheme", p, [fnOutdoor](const LevelRow& r) { return fnOutdoor(r) ? r.nId % 5 : -1; });
    Field(t, "SubWaypoint", p, [fnOutdoor](const LevelRow& r) { return fnOutdoor(r) ? kSubWaypointType : -1; });
    Field(t, "SubShrine", p, [fnOutdoor](const LevelRow& r) { return fnOutdoor(r) ? kSubShrineType : -1; });
    FieldRange(t, "Vis%d", 0, 7, p, [](const LevelRow& r, int n) { return r.anVis[n]; });
    FieldRange(t, "Warp%d", 0, 7, p, [](const LevelRow& r, int n) { return r.anWarp[n]; });
    Field(t, "Intensity", p, [](const LevelRow& r) { return r.nDrlgType == kDrlgMaze ? 64 + r.nId % 64 : 0; });
    Field(t, "Red", p, [](const LevelRow& r) { return r.nDrlgType == kDrlgMaze ? 200 + r.nId % 56 : 255; });
    Field(t, "Green", p, [](const LevelRow& r) { return r.nDrlgType == kDrlgMaze ? 180 + r.nId % 76 : 255; });
    Field(t, "Blue", p, [](const LevelRow& r) { return r.nDrlgType == kDrlgMaze ? 160 + r.nId % 96 : 255; });
    Field(t, "Portal", p, [](const LevelRow& r) { return r.nPortal; });
    Field(t, "Position", p, [](const LevelRow& r) { return r.nDrlgType == kDrlgPreset ? 1 : 0; });
    Field(t, "SaveMonsters", p, [fnWild](const LevelRow& r) { return fnWild(r) ? 1 : 0; });
    Field(t, "LOSDraw", p, [](const LevelRow& r) { return r.nDrlgType == kDrlgMaze ? 1 : 0; });
    return t;
}

Table MakeLevelTypes() {
    Table t;
    t.sName = "lvltypes";
    t.nRows = NUM_LEVEL_TYPES;
    for (int nFile = 0; nFile < 32; ++nFile) {
        /* the list of a type ends with "0"; the columns behind it stay "0" too */
        Add(t, "File " + std::to_string(nFile + 1), [nFile](int nRow) {
            return nFile < sTileFileCount(nRow) ? sTileFile(nRow, nFile) : std::string("0");
        });
    }
    Add(t, "Act", [](int nRow) { return Cell(sActOfLevelType(nRow)); });
    return t;
}

Table MakePresets() {
    Rows<PresetRow> p = Share(sPresets());
    Table t;
    t.sName = "lvlprest";
    t.nRows = kNumPresets;
    Field(t, "Def", p, [](const PresetRow& r) { return r.nDef; });
    Field(t, "LevelId", p, [](const PresetRow& r) { return r.nLevelId; });
    Field(t, "Populate", p, [](const PresetRow& r) { return r.nLevelType ? 1 : 0; });
    Field(t, "Logicals", p, [](const PresetRow& r) { return r.bOutdoor ? 0 : 1; });
    Field(t, "Outdoors", p, [](const PresetRow& r) { return r.bOutdoor; });
    Field(t, "Animate", p, [](const PresetRow& r) { return sPresetAnimate(r); });
    Field(t, "KillEdge", p, [](const PresetRow& r) { return r.bOutdoor && r.nSizeX == 8 ? 1 : 0; });
    Field(t, "FillBlanks", p, [](const PresetRow& r) { return r.bOutdoor; });
    Field(t, "SizeX", p, [](const PresetRow& r) { return r.nSizeX; });
    Field(t, "SizeY", p, [](const PresetRow& r) { return r.nSizeY; });
    Field(t, "AutoMap", p, [](const PresetRow& r) { return r.nLevelType ? 1 : 0; });
    Field(t, "Scan", p, [](const PresetRow& r) { return r.nLevelId || sWarpSlots().count(r.nDef) ? 1 : 0; });
    Field(t, "Pops", p, [](const PresetRow& r) { return sPresetPops(r); });
    Field(t, "PopPad", p, [](const PresetRow& r) { return r.nLevelType ? Mix(r.nDef, 2, 3) : 0; });
    Field(t, "Files", p, [](const PresetRow& r) { return r.nFiles; });
    FieldRange(t, "File%d", 1, 6, p, [](const PresetRow& r, int n) { return sPresetFile(r, n - 1); });
    Field(t, "KwtMask", p, [](const PresetRow& r) { return sKwtMask(r.nLevelType, r.nDef); });
    return t;
}

Table MakeWarps() {
    /* Row 2t enters a level of type t, row 2t + 1 leaves it upward. */
    Table t;
    t.sName = "lvlwarp";
    t.nRows = kNumWarps;
    Add(t, "SelectX", [](int nRow) { return Cell(nRow % 2 ? -1 : -2); });
    Add(t, "SelectY", [](int nRow) { return Cell(nRow % 2 ? -1 : -2); });
    Add(t, "SelectDX", [](int nRow) { return Cell(nRow % 2 ? 3 : 5); });
    Add(t, "SelectDY", [](int nRow) { return Cell(nRow % 2 ? 3 : 5); });
    Add(t, "ExitWalkX", [](int nRow) { return Cell(nRow % 4 < 2 ? 2 : -2); });
    Add(t, "ExitWalkY", [](int nRow) { return Cell(nRow % 4 < 2 ? 3 : 1); });
    Add(t, "OffsetX", [](int nRow) { return Cell(nRow % 3 - 1); });
    Add(t, "OffsetY", [](int nRow) { return Cell(nRow % 5 - 2); });
    Add(t, "LitVersion", [](int nRow) { return Cell(nRow % 2 ? 0 : 1); });
    return t;
}

Table MakeMazes() {
    std::vector<LevelRow> vMazes;
    for (const LevelRow& r : sLevels()) {
        if (r.nDrlgType == kDrlgMaze) {
            vMazes.push_back(r);
        }
    }
    Rows<LevelRow> p = Share(vMazes);
    Table t;
    t.sName = "lvlmaze";
    t.nRows = static_cast<int>(p->size());
    Field(t, "Level", p, [](const LevelRow& r) { return r.nId; });
    Field(t, "Rooms", p, [](const LevelRow& r) { return 8 + r.nId % 8; });
    Field(t, "SizeX", p, [](const LevelRow&) { return kMazeChamber; });
    Field(t, "SizeY", p, [](const LevelRow&) { return kMazeChamber; });
    /* Level 8 never merges, level 9 merges every chamber a new one touches. */
    Field(t, "Merge", p, [](const LevelRow& r) { return r.nId == 8 ? 0 : r.nId == 9 ? 1000 : Mix(r.nId, 1, 5) * 100; });
    return t;
}

Table MakeTileSubs() {
    Rows<SubRow> p = Share(sSubs());
    Table t;
    t.sName = "lvlsub";
    t.nRows = static_cast<int>(p->size());
    Field(t, "Type", p, [](const SubRow& r) { return r.nType; });
    Field(t, "File", p, [](const SubRow& r) { return sSubFile(r); });
    /* Room rows: the last of each type tries every position, the third
     * a shuffled list of every position. */
    Field(t, "CheckAll", p, [](const SubRow& r) { return r.nType < kSubRoomTypeFirst || r.nIndex == 3 ? 1 : 0; });
    Field(t, "BordType", p, [](const SubRow& r) { return r.nType < kSubRoomTypeFirst ? r.nType : 0; });
    Field(t, "KwtMask", p, [](const SubRow& r) { return 1 << (1 + r.nIndex % 2); });
    Field(t, "GridSize", p, [](const SubRow& r) { return r.nType < kSubRoomTypeFirst ? 8 : 4; });
    FieldRange(t, "Prob%d", 0, 4, p, [](const SubRow& r, int n) { return 20 + Mix(r.nType * 8 + r.nIndex, n, 60); });
    FieldRange(t, "Trials%d", 0, 4, p, [](const SubRow& r, int n) {
        return r.nType >= kSubRoomTypeFirst && r.nIndex == 2 ? -1 : 1 + Mix(r.nType * 8 + r.nIndex, 10 + n, 4);
    });
    FieldRange(t, "Max%d", 0, 4, p, [](const SubRow& r, int n) { return 1 + Mix(r.nType * 8 + r.nIndex, 20 + n, 3); });
    return t;
}

Table MakeAutomap() {
    struct AutomapRow {
        int nLevelType, nTile, nStyle, nStart, nEnd, nCels, nFirstCel;
    };
    std::vector<AutomapRow> vRows;
    for (int nType = 1; nType < NUM_LEVEL_TYPES; ++nType) {
        int nCel = nType * 60;
        for (int nTile = 0; nTile < 15; ++nTile) {
            /* a style-and-sequence special ahead of the general entry of the
             * floors and the straight walls */
            if (nTile <= 2) {
                vRows.push_back({nType, nTile, 1, 0, 3, 1, nCel});
                nCel += 1;
            }
            int nCels = 1 + Mix(nType, nTile, 4);
            vRows.push_back({nType, nTile, 255, 255, 255, nCels, nCel});
            nCel += nCels;
        }
    }
    Rows<AutomapRow> p = Share(vRows);
    Table t;
    t.sName = "automap";
    t.nRows = static_cast<int>(p->size());
    Field(t, "LevelName", p, [](const AutomapRow& r) { return std::string(gszLevelTypeNames[r.nLevelType]); });
    Field(t, "TileName", p, [](const AutomapRow& r) { return std::string(gszBaseTileNames[r.nTile]); });
    Field(t, "Style", p, [](const AutomapRow& r) { return r.nStyle; });
    Field(t, "StartSequence", p, [](const AutomapRow& r) { return r.nStart; });
    Field(t, "EndSequence", p, [](const AutomapRow& r) { return r.nEnd; });
    FieldRange(t, "Cel%d", 1, 4, p, [](const AutomapRow& r, int n) { return n <= r.nCels ? r.nFirstCel + n - 1 : -1; });
    return t;
}

}  // namespace datagen
