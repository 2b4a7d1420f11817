/* The generated data set carries what the preset rooms act on: units of the
 * classes a room keeps by chance, the camp's fourth file, the decoration
 * floors, the level-17 special tiles, animated and fading tiles, and rows
 * with every flag the room builder reads. Each check reads the files back
 * through the library's parser and loader, so the data cannot lose a
 * feature without a test noticing. */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DATATBLS/LvlTbls.h"
#include "DATATBLS/TableConstants.h"
#include "DRLG/DrlgPresetCache.h"
#include "DRLG/DrlgStructs.h"
#include "DataGen.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

uint32_t sAt(const uint32_t* pdwLayer, const DRLG_PRESET_FILE_STRUCT* ptFile, int32_t x, int32_t y) {
    return pdwLayer[static_cast<size_t>(y) * static_cast<size_t>(ptFile->nSizeX + 1) + static_cast<size_t>(x)];
}

/* The parsed files of the data set, held for a test and given back after
 * it. The preset rows are the program's own, loaded once with the other
 * tables of the data set: a test that freed them would leave every later
 * test of the program without them. */
class PresetDataSet : public ::testing::Test {
protected:
    PresetDataSet() { quorltest::EnsureDataTables(); }
    ~PresetDataSet() override {
        for (DRLG_PRESET_FILE_STRUCT*& ptFile : m_vFiles) {
            DrlgPresetReleaseFile(&ptFile);
        }
    }

    /* Every file of a preset row, parsed (the row's names as loaded). */
    std::vector<const DRLG_PRESET_FILE_STRUCT*> FilesOf(int nPresetId) {
        std::vector<const DRLG_PRESET_FILE_STRUCT*> vFiles;
        const PRESET_DEF_STRUCT* ptDef = DataTablesGetPresetDef(nPresetId);
        EXPECT_NE(ptDef, nullptr) << nPresetId;
        for (int n = 0; ptDef && n < ptDef->nFiles; ++n) {
            DRLG_PRESET_FILE_STRUCT* ptFile = nullptr;
            DrlgPresetGetFile(&ptFile, nullptr, ptDef->szFile[n]);
            m_vFiles.push_back(ptFile);
            vFiles.push_back(ptFile);
        }
        EXPECT_FALSE(vFiles.empty()) << "preset " << nPresetId << " has files";
        return vFiles;
    }

private:
    std::vector<DRLG_PRESET_FILE_STRUCT*> m_vFiles;
};

TEST_F(PresetDataSet, CampPresetsCarryEveryChanceClassAndAFourthFile) {
    const std::set<std::pair<int32_t, int32_t>> tChance = {{1, 204}, {1, 205}, {1, 371}, {1, 372},
                                                          {2, 196}, {2, 261}, {2, 418}};
    for (int nPresetId = 1; nPresetId <= 7; ++nPresetId) {
        const std::vector<const DRLG_PRESET_FILE_STRUCT*> vFiles = FilesOf(nPresetId);
        if (nPresetId >= 4) {
            EXPECT_GE(vFiles.size(), 4u) << "preset " << nPresetId << ": level 2 shows file index 3";
        }
        for (size_t nFile = 0; nFile < vFiles.size(); ++nFile) {
            std::set<std::pair<int32_t, int32_t>> tFound;
            for (const DRLG_PRESET_UNIT_STRUCT* p = vFiles[nFile]->ptUnitFirst; p; p = p->ptNext) {
                if (tChance.count({p->nUnitType, p->nClassId})) {
                    EXPECT_EQ(p->nMode, p->nUnitType == 1 ? 1 : 0) << p->nClassId;
                    tFound.insert({p->nUnitType, p->nClassId});
                }
            }
            EXPECT_EQ(tFound, tChance) << "preset " << nPresetId << " file " << nFile;
        }
    }
}

TEST_F(PresetDataSet, DecorPresetsLayColumnsAndGapsOnTheirFirstFloor) {
    const std::set<int32_t> tGapSubs = {0, 4, 8, 16, 29, 39};
    std::set<int32_t> tSubsSeen;
    for (int nPresetId : {1, 3, 26, 27, 28, 300}) {
        for (const DRLG_PRESET_FILE_STRUCT* ptFile : FilesOf(nPresetId)) {
            int nColumns = 0, nGaps = 0;
            for (int32_t x = 0; x < ptFile->nSizeX; ++x) {
                const uint32_t dwTop = sAt(ptFile->pdwFloors[0], ptFile, x, 0);
                if (DrlgTileWordMain(dwTop) != 2 || DrlgTileWordSub(dwTop) != 24) {
                    continue;
                }
                ++nColumns;
                for (int32_t y = 1; y < ptFile->nSizeY; ++y) {
                    const uint32_t dwWord = sAt(ptFile->pdwFloors[0], ptFile, x, y);
                    if (DrlgTileWordMain(dwWord) == 4 && tGapSubs.count(DrlgTileWordSub(dwWord))) {
                        ++nGaps;
                        tSubsSeen.insert(DrlgTileWordSub(dwWord));
                    }
                }
            }
            EXPECT_GE(nColumns, 2) << "preset " << nPresetId;
            EXPECT_GE(nGaps, nColumns) << "preset " << nPresetId;
        }
    }
    EXPECT_EQ(tSubsSeen, tGapSubs) << "every gap floor appears";
}

TEST_F(PresetDataSet, TheLevel17PresetHoldsMoreSpecialTilesThanARoomRecords) {
    for (const DRLG_PRESET_FILE_STRUCT* ptFile : FilesOf(datagen::presetkeys::kSpecialTilePreset)) {
        int nSpecial = 0;
        for (int32_t y = 0; y < std::min(8, ptFile->nSizeY); ++y) {
            for (int32_t x = 0; x < std::min(8, ptFile->nSizeX); ++x) {
                const uint32_t dwWord = sAt(ptFile->pdwWalls[0], ptFile, x, y);
                nSpecial += DrlgTileWordMain(dwWord) == 10 && DrlgTileWordSub(dwWord) >= 23 && DrlgTileWordSub(dwWord) <= 27 ? 1 : 0;
            }
        }
        EXPECT_EQ(nSpecial, 8) << "in the first room";
    }
}

TEST_F(PresetDataSet, RowsSetAndClearEveryFlagTheRoomBuilderReads) {
    struct Case {
        const char* szColumn;
        int32_t PRESET_DEF_STRUCT::*pnField;
    };
    const Case atCases[] = {
        {"Animate", &PRESET_DEF_STRUCT::nAnimate},   {"Logicals", &PRESET_DEF_STRUCT::nLogicals},
        {"KillEdge", &PRESET_DEF_STRUCT::nKillEdge}, {"FillBlanks", &PRESET_DEF_STRUCT::nFillBlanks},
        {"Pops", &PRESET_DEF_STRUCT::nPops},         {"PopPad", &PRESET_DEF_STRUCT::nPopPad}};
    for (const Case& t : atCases) {
        int nSet = 0;
        for (int nRow = 0; nRow < NUM_PRESET_DEFS; ++nRow) {
            nSet += DataTablesGetPresetDef(nRow)->*t.pnField != 0 ? 1 : 0;
        }
        EXPECT_GT(nSet, 0) << t.szColumn;
        EXPECT_LT(nSet, NUM_PRESET_DEFS) << t.szColumn;
    }
}

/* Whether the first pop area of a file (the corners of main 8) holds a wall
 * whose main index is its group, 1, which the area's fade acts on. */
bool sFirstPopAreaFades(const DRLG_PRESET_FILE_STRUCT* ptFile) {
    int32_t nLeft = ptFile->nSizeX, nTop = ptFile->nSizeY, nRight = -1, nBottom = -1;
    for (int32_t y = 0; y < ptFile->nSizeY; ++y) {
        for (int32_t x = 0; x < ptFile->nSizeX; ++x) {
            const uint32_t dwOrientation = sAt(ptFile->pdwOrientations[0], ptFile, x, y);
            if ((dwOrientation == 10 || dwOrientation == 11) && DrlgTileWordMain(sAt(ptFile->pdwWalls[0], ptFile, x, y)) == 8) {
                nLeft = std::min(nLeft, x), nTop = std::min(nTop, y);
                nRight = std::max(nRight, x), nBottom = std::max(nBottom, y);
            }
        }
    }
    for (int32_t y = nTop; y <= nBottom; ++y) {
        for (int32_t x = nLeft; x <= nRight; ++x) {
            const uint32_t dwOrientation = sAt(ptFile->pdwOrientations[0], ptFile, x, y);
            if (dwOrientation != 0 && dwOrientation != 10 && dwOrientation != 11 &&
                DrlgTileWordMain(sAt(ptFile->pdwWalls[0], ptFile, x, y)) == 1) {
                return true;
            }
        }
    }
    return false;
}

bool sHasAnimatedFloor(const DRLG_PRESET_FILE_STRUCT* ptFile) {
    for (int32_t y = 0; y <= ptFile->nSizeY; ++y) {
        for (int32_t x = 0; x <= ptFile->nSizeX; ++x) {
            if (DrlgTileWordMain(sAt(ptFile->pdwFloors[0], ptFile, x, y)) == datagen::tilekeys::kAnimatedMain) {
                return true;
            }
        }
    }
    return false;
}

/* An Animate row's files hold animated tiles, and a Pops row's first area
 * a wall that fades. */
TEST_F(PresetDataSet, AnimatedAndFadingTilesStandInTheirRowsFiles) {
    int nAnimated = 0, nFading = 0;
    for (int nRow = 1; nRow < NUM_PRESET_DEFS; ++nRow) {
        const PRESET_DEF_STRUCT* ptDef = DataTablesGetPresetDef(nRow);
        if (ptDef->nFiles == 0 || (!ptDef->nAnimate && !ptDef->nPops)) {
            continue;
        }
        for (const DRLG_PRESET_FILE_STRUCT* ptFile : FilesOf(nRow)) {
            if (ptDef->nAnimate) {
                EXPECT_TRUE(sHasAnimatedFloor(ptFile)) << "preset " << nRow;
                ++nAnimated;
            }
            if (ptDef->nPops) {
                EXPECT_TRUE(sFirstPopAreaFades(ptFile)) << "preset " << nRow;
                ++nFading;
            }
        }
    }
    EXPECT_GT(nAnimated, 0);
    EXPECT_GT(nFading, 0);
}

}  // namespace
