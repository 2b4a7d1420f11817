/*
 * The data-set generator: writes a complete, consistent synthetic data tree
 * (every text table with its columns and row counts, the binary files, and
 * later the preset maps and tile files) for the tests and the example host.
 *
 * Each text table is described once, as a list of columns with a function
 * that gives the cell of each row. Output is deterministic: the same
 * generator writes the same bytes.
 */
#ifndef QUORL_TOOLS_DATAGEN_DATAGEN_H
#define QUORL_TOOLS_DATAGEN_DATAGEN_H

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace datagen {

using CellFunction = std::function<std::string(int nRow)>;

struct Column {
    std::string sName;
    CellFunction fnCell;
};

struct Table {
    std::string sName;    /* the file is DATA\GLOBAL\EXCEL\<sName>.txt */
    int nRows = 0;        /* data rows before any "Expansion" row */
    std::vector<Column> vColumns;
    /* Rows written after an "Expansion" row; the readers never see them. */
    int nRowsAfterExpansion = 0;
};

/* Helpers for common cell kinds. */
CellFunction Constant(std::string sValue);
CellFunction Number(int nValue);
CellFunction RowNumber(int nOffset = 0);            /* nRow + nOffset */
CellFunction RowModulo(int nModulo, int nOffset = 0); /* (nRow % nModulo) + nOffset */
CellFunction Text(std::string sPrefix);              /* sPrefix + nRow */
CellFunction Empty();

/* Adds one column. */
void Add(Table& tTable, std::string sName, CellFunction fnCell);
/* Adds columns sPattern with "%d" replaced by nFirst..nLast. */
void AddRange(Table& tTable, const std::string& sPattern, int nFirst, int nLast, CellFunction fnCell);

/* Every text table, in load order. */
std::vector<Table> DescribeTables();

/* Writes a table as the readers expect it: tab-separated, CR LF after every
 * line, no trailing blank line. */
std::string RenderTable(const Table& tTable);

/* Every tile file that the level-type table names, as its cells name them
 * (relative to DATA\GLOBAL\TILES, with backslashes), each once, in table
 * order: what a tile writer must produce. */
std::vector<std::string> TileFilesNamed();

/* Binary files, each returning the bytes of the file. */
std::string MakeAnimData();
std::string MakeDirectionField();

/* A file that goes to a fixed place: sRelativePath is relative to the output
 * folder, with "/" separators. */
struct GeneratedFile {
    std::string sRelativePath;
    std::string sBytes;
};

/* Tile files (format: src/Platform/TileFormat.md). */
struct TileSpec {
    int nOrientation = 0;
    int nMainIndex = 0;
    int nSubIndex = 0;
    uint32_t dwRarity = 1;
    uint32_t dwFlags = 0;
    /* Bottom row first: sub-tile (column c, row r, row 0 at the top) is byte
     * (4 - r) x 5 + c. */
    std::array<uint8_t, 25> abSubtileFlags{};
};

/* Writes the tiles as given, in order (values cut to their field widths, so
 * a test can write a file that the reader must refuse). */
std::string MakeTileFile(const std::vector<TileSpec>& vTiles);
/* The three fixed files every room loads, in the order rooms load them:
 * Act1/Outdoors/Blank.kwt, Act1/Barracks/InvisWal.kwt and
 * Act1/Barracks/Warp.kwt below DATA/GLOBAL/TILES. Rooms ask for them as
 * "Tiles" and the tables as "TILES"; the file layer ignores case but takes
 * one folder per name, so every tile file must go below the one spelling
 * DATA/GLOBAL/TILES (and Act1 likewise). */
std::vector<GeneratedFile> MakeFixedTileFiles();
/* A tile file that serves any level type; see TileFiles.cpp for its keys.
 * The animated loops are written only bWithLoops: into the first file of
 * each level type (kLoopTileFile), which every room's mask loads, so that a
 * room finds each frame once while its other files repeat the rest. */
std::string MakeLevelTypeTileFile(bool bWithLoops = true);
constexpr const char* kLoopTileFile = "Floor.kwt";

/* Keys of the generated tile sets that callers and tests rely on. */
namespace tilekeys {
constexpr int kBlankMain = 30;          /* Blank.kwt: floors (0, 30, 0) and (0, 30, 1) */
constexpr int kWarpSlots = 8;           /* Warp.kwt: orientations 10, 11, main 0..7, sub 0..7 */
constexpr int kInvisibleWallMain = 62;  /* InvisWal.kwt: walls of main 62, sub 0..3 */
constexpr int kWeightedMain = 40;       /* floors: sub 0 rarities {0, 2, 1}; sub 1 {0, 0} */
constexpr int kCrowdedMain = 41;        /* floor (0, 41, 0): 45 candidates */
constexpr int kCrowdedCount = 45;
constexpr int kAnimatedMain = 42;       /* flag 0x100; floors sub 0 frames {0..3}, sub 1
                                           {2, 0, 1}, sub 2 {0, 1, 5}; walls (1, 42, 0) {0..3},
                                           (2, 42, 1) {1, 0, 2}, corner (3, 42, 0) {0, 1, 2}
                                           with one plain companion (4, 42, 0); shadow
                                           (13, 42, 0) {0, 1, 2} */
constexpr int kFlaggedMain = 43;        /* floors: sub 0 flag 0x1, sub 1 flag 0x4, sub 2 both */
constexpr int kPatternMain = 44;        /* floor (0, 44, 0): byte b of its sub-tile flags is
                                           1 << (b % 6) */
}  // namespace tilekeys

/* Preset map files (the format the library's preset parser reads; see
 * PresetFiles.cpp). Values are written as given, so a test can write a file
 * that the parser must refuse. */
struct PresetUnitSpec {
    int32_t nType = 0;
    int32_t nId = 0; /* as stored: an act-table index, a class or an item slot */
    int32_t nX = 0;  /* game cells from the preset's corner */
    int32_t nY = 0;
    uint32_t dwFlags = 0; /* written from version 6 on */
};

struct PresetClusterSpec {
    int32_t nX = 0, nY = 0, nWidth = 0, nHeight = 0;
    int32_t nVariants = 0; /* written from version 13 on */
};

struct PresetPathSpec {
    int32_t nX = 0; /* the walking unit's position */
    int32_t nY = 0;
    std::vector<std::array<int32_t, 3>> vPoints; /* x, y, host value (from version 15 on) */
};

struct PresetMapSpec {
    int32_t nVersion = 18;
    int32_t nSizeX = 0; /* tiles; layers have (nSizeX + 1) x (nSizeY + 1) values */
    int32_t nSizeY = 0;
    int32_t nAct = 0;       /* from version 8 on */
    int32_t nSubstType = 0; /* from version 10 on */
    std::vector<std::string> vTileFiles; /* from version 3 on */
    /* Layers, row by row; a short layer is padded with zeros. Before version
     * 7 orientations are stored old (OldPresetOrientation). Before version 4
     * the file holds one wall, floor and orientation layer, the tag layer
     * and the shadow layer; from version 4 on the tag layer only when the
     * substitution type is 1 or 2 (and the version at least 10). */
    std::vector<std::vector<uint32_t>> vWalls;
    std::vector<std::vector<uint32_t>> vOrientations; /* one per wall layer */
    std::vector<std::vector<uint32_t>> vFloors;
    std::vector<uint32_t> vShadows;
    std::vector<uint32_t> vTags;
    std::vector<PresetUnitSpec> vUnits;
    std::vector<PresetClusterSpec> vClusters; /* version 12 on, substitution files */
    std::vector<PresetPathSpec> vPaths;       /* version 14 on */
    /* Counts written instead of the lists' sizes when given (the lists
     * themselves are written as they are). */
    std::optional<int32_t> nTileFileCount;
    std::optional<int32_t> nWallCount;
    std::optional<int32_t> nFloorCount; /* from version 16 on */
    std::optional<int32_t> nUnitCount;
    std::optional<int32_t> nClusterCount;
    std::optional<int32_t> nPathCount;
};

/* The reserved values the writer stores (the parser skips them). */
constexpr int32_t kPresetReserved = 0x5A5A5A5A;

std::string MakePresetFile(const PresetMapSpec& tSpec);
/* The value an old file stores for orientation nNew; -1 for 4, which old
 * files cannot express. */
int32_t OldPresetOrientation(int32_t nNew);
/* Tile words of the layers. */
uint32_t PresetFloorWord(int nMain, int nSub);
uint32_t PresetWallWord(int nMain, int nSub);
uint32_t PresetShadowWord(int nMain, int nSub);

/* The preset files that lvlprest names (File1 .. File6 other than "0") and
 * the substitution files that lvlsub names, as their cells name them
 * (relative to DATA\GLOBAL\TILES, with backslashes), each once, with what
 * a writer needs to make them agree with their rows. */
struct PresetFileEntry {
    std::string sName;
    int nPresetId = 0;
    int nFile = 0;    /* 0 .. 5: File1 .. File6 */
    int nLevelId = 0; /* the level that is this preset, or 0 */
    int nAct = 0;
    int nSizeX = 0; /* the row's SizeX and SizeY */
    int nSizeY = 0;
    int nPops = 0; /* the row's Pops */
    bool bScan = false;
    bool bAnimate = false; /* the row's Animate */
    std::vector<int> vWarpSlots; /* the level's link slots that have a warp */
};
std::vector<PresetFileEntry> PresetFilesNamed();

/* What the preset files carry for the preset rooms, beyond the ground,
 * walls and units every file has. */
namespace presetkeys {
/* Units of the classes a room keeps only by chance, one of each class in
 * every file of the presets kFirstChancePreset .. kLastChancePreset (the
 * level-2 camp presets among them). */
constexpr int kChanceMonsters[] = {204, 205, 371, 372};
constexpr int kChanceObjects[] = {196, 261, 418};
constexpr int kFirstChancePreset = 1;
constexpr int kLastChancePreset = 7;
/* Presets whose first floor layer lays out decoration for a client: row 0
 * holds (main 2, sub 24) floors at columns 0, 5, 10, ..., and each such
 * column holds gap floors of main 4 at rows 1, 5, 9, ... with subs from
 * kDecorGapSubs. */
constexpr int kDecorPresets[] = {1, 3, 26, 27, 28, 300};
constexpr int kDecorColumnMain = 2, kDecorColumnSub = 24;
constexpr int kDecorGapMain = 4;
constexpr int kDecorGapSubs[] = {0, 4, 8, 16, 29, 39};
/* A level-17 preset of the outdoor tile set: wall layer 0 of its files
 * holds eight tiles of main 10 and sub 23 .. 27 in its first 8 x 8 room,
 * two more than a room records. */
constexpr int kSpecialTilePreset = 108;
constexpr int kSpecialTileMain = 10, kSpecialTileFirstSub = 23, kSpecialTileLastSub = 27;
constexpr int kSpecialTileCount = 8;
}  // namespace presetkeys

struct SubstitutionFileEntry {
    std::string sName;
    int nType = 0; /* the row's Type */
    int nIndex = 0; /* of the row within its type */
    int nAct = 0;
};
std::vector<SubstitutionFileEntry> SubstitutionFilesNamed();

/* Every file of both lists, below DATA/GLOBAL/TILES. */
std::vector<GeneratedFile> MakePresetFiles();

/* The animation data names every animation of the players, monster
 * families and objects, except this object class's in this mode; and its
 * first record's name twice. */
constexpr int kObjectWithoutAnimation = 0;
/* The missile whose AnimLen is 0. */
constexpr int kMissileWithoutFrames = 385;
constexpr int kModeWithoutAnimation = 7;

/* The string table (format: src/Platform/QuorlLang.h). */
constexpr const char* kStringTablePath = "DATA/LOCAL/strings.quorlstr";

struct StringSpec {
    std::string sKey;
    std::u16string sText;
    uint16_t wId = 0;
};

/* Writes the entries as given, in order. */
std::string MakeStringTable(const std::vector<StringSpec>& vStrings);
/* The entries of the data set's string table: every key the tables look up
 * (the levels' LevelName and LevelWarp keys, the item codes, the objects'
 * Name keys and the character classes), ids 1, 2, ... */
std::vector<StringSpec> DataSetStrings();
/* The level names and entrance texts, keyed as the levels table names them.
 * One name is longer than the level records keep. */
std::vector<StringSpec> LevelStrings();
/* The localized item names, keyed by item code. */
std::vector<StringSpec> ItemStrings();
/* The localized object names, keyed as the objects table names them. One
 * name is longer than the object rows keep. */
std::vector<StringSpec> ObjectStrings();
/* The localized class names, keyed by the charstats class cells. The
 * first is longer than a charstats row keeps. */
std::vector<StringSpec> CharacterStrings();
/* The localized monster class names and descriptors, unique-name words and
 * superunique names, keyed as their tables name them. One class name is
 * longer than a monster row keeps. */
std::vector<StringSpec> MonsterStrings();
constexpr int kLongMonsterNameClass = 7;
constexpr size_t kLongMonsterNameLength = 64;
/* A class whose file Rarity is -1 (stored as 0); town people have 0. */
constexpr int kRarityMinusOneClass = 390;
/* The ids of the ten monster attribute texts ("Attribute 1" and on). */
constexpr uint16_t kFirstMonsterAttributeString = 3371;
constexpr uint16_t kMonsterAttributeStrings = 10;
/* Classes of this remainder modulo 50 have Spawned 0 (and town people). */
constexpr int kNeverSpawnedRemainder = 17;
/* Classes that begin a run of monster classes, among them every base class
 * the monster rules name; 100 to 103 is a run of four whose Level values
 * are kFourClassRunLevels. */
inline constexpr int kMonsterRunStarts[] = {0,   78,  100, 104, 110, 131, 170, 206, 228, 242,
                                            243, 258, 261, 267, 284, 298, 321, 334, 360};
constexpr int kFourClassRunFirst = 100;
/* A summoner's run of at least two classes. */
constexpr int kSummonRunFirst = 284;
/* Two families of monsters that stand on one square (SizeX and SizeY 0):
 * the first neither flies nor opens doors, the second opens doors. */
inline constexpr int kPointMonsterFamilies[] = {57, 53};
inline constexpr int kFourClassRunLevels[4] = {5, 10, 20, 30};
/* The one unique title without a Name. */
constexpr int kEmptyUniqueTitleRow = 11;
inline constexpr const char16_t kszLongClassName[] = u"Ranger of the Wildwood";
constexpr int kLongObjectNameClass = 60;
constexpr size_t kLongObjectNameLength = 69;
/* Object rows of the collision bits' less common branches. */
constexpr int kDoorBlockingMissilesClass = 13;
constexpr int kOpenDoorwayClass = 14;
constexpr int kPillarClasses[] = {21, 22};
constexpr int kContainerBlockingMissilesClass = 338;
/* A door whose mode 2 (opened) has 17 frames. */
constexpr int kSeventeenFramesClass = 16;
constexpr int kLongLevelNameId = 17;
constexpr size_t kLongLevelNameLength = 50;
/* The portal levels the levels table marks; id 109 among them, which the
 * portal list never takes. */
constexpr int kPortalLevelIds[] = {39, 74, 109};
/* One entry a key, ids 1, 2, ... in list order, each text being its key. */
std::string MakeStringTableFromKeys(const std::vector<std::string>& vKeys);

}  // namespace datagen

#endif
