/*
 * Collects the tables of all families into one list and supplies two helpers that the table makers
 * use for their cell values. DescribeTables runs the makers one after another and keeps their
 * results in call order, so a table's place in the list is decided by its place in that function.
 * The helpers hold no state: equal arguments give equal results, which keeps the generated data
 * the same from run to run.
 */
#include <cstdint>
#include <cstdio>

#include "TableKit.h"

namespace datagen {

// The width is a minimum: 7 at width 3 gives "007", while 1234 stays "1234".
std::string Padded(int nValue, int nWidth) {
    char szBuffer[32];
    std::snprintf(szBuffer, sizeof(szBuffer), "%0*d", nWidth, nValue);
    return szBuffer;
}

// Works in unsigned arithmetic, where overflow wraps by definition. The result lies from 0 to
// nModulo - 1, so nModulo must be positive; zero would divide by zero.
int Mix(int nRow, int nSalt, int nModulo) {
    uint32_t dwValue = static_cast<uint32_t>(nRow) * 2654435761u + static_cast<uint32_t>(nSalt) * 40503u;
    dwValue ^= dwValue >> 15;
    dwValue *= 2246822519u;
    dwValue ^= dwValue >> 13;
    return static_cast<int>(dwValue % static_cast<uint32_t>(nModulo));
}

std::vector<Table> DescribeTables() {
    std::vector<Table> vTables;
    vTables.push_back(MakeCharStats());
    vTables.push_back(MakeMissiles());
    vTables.push_back(MakeOverlays());
    vTables.push_back(MakeSkills());
    vTables.push_back(MakeCharTemplates());
    vTables.push_back(MakeWeapons());
    vTables.push_back(MakeArmor());
    vTables.push_back(MakeMisc());
    vTables.push_back(MakeMagicSuffixes());
    vTables.push_back(MakeMagicPrefixes());
    vTables.push_back(MakeRareSuffixes());
    vTables.push_back(MakeRarePrefixes());
    vTables.push_back(MakeUniqueItems());
    vTables.push_back(MakeSetItems());
    vTables.push_back(MakeGems());
    vTables.push_back(MakeBooks());
    vTables.push_back(MakeQualityItems());
    vTables.push_back(MakeLowQualityItems());
    vTables.push_back(MakeItemRatios());
    vTables.push_back(MakeItemStatCosts());
    vTables.push_back(MakeGamble());
    vTables.push_back(MakePlayerTypes());
    vTables.push_back(MakePlayerModes());
    vTables.push_back(MakeMonsterTypes());
    vTables.push_back(MakeMonsterModes());
    vTables.push_back(MakeObjectTypes());
    vTables.push_back(MakeObjectModes());
    vTables.push_back(MakeComponents());
    vTables.push_back(MakeArmorTypes());
    vTables.push_back(MakeExperience());
    /* the animation data file is read here */
    vTables.push_back(MakeMonStats());
    vTables.push_back(MakeLevels());
    vTables.push_back(MakeLevelTypes());
    vTables.push_back(MakePresets());
    vTables.push_back(MakeWarps());
    vTables.push_back(MakeMazes());
    vTables.push_back(MakeTileSubs());
    vTables.push_back(MakeAutomap());
    vTables.push_back(MakeObjects());
    vTables.push_back(MakeObjGroups());
    vTables.push_back(MakeShrines());
    vTables.push_back(MakeInventory());
    /* the direction field grid is read here */
    vTables.push_back(MakeBelts());
    // The list number selects the kind of name, so the four tables come out as title, prefix,
    // suffix and appellation.
    for (int nList = 0; nList < 4; ++nList) {
        vTables.push_back(MakeUniqueNames(nList));
    }
    vTables.push_back(MakeTreasureClasses());
    vTables.push_back(MakeMonItemPercents());
    vTables.push_back(MakeSuperUniques());
    vTables.push_back(MakeDifficultyLevels());
    return vTables;
}

}  // namespace datagen
