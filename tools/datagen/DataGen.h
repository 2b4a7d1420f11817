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
/* A tile file that serves any level type; see TileFiles.cpp for its keys. */
std::string MakeLevelTypeTileFile();

/* Keys of the generated tile sets that callers and tests rely on. */
namespace tilekeys {
constexpr int kBlankMain = 30;          /* Blank.kwt: floors (0, 30, 0) and (0, 30, 1) */
constexpr int kWarpSlots = 8;           /* Warp.kwt: orientations 10, 11, main 0..7, sub 0..7 */
constexpr int kInvisibleWallMain = 62;  /* InvisWal.kwt: walls of main 62, sub 0..3 */
constexpr int kWeightedMain = 40;       /* floors: sub 0 rarities {0, 2, 1}; sub 1 {0, 0} */
constexpr int kCrowdedMain = 41;        /* floor (0, 41, 0): 45 candidates */
constexpr int kCrowdedCount = 45;
constexpr int kAnimatedMain = 42;       /* flag 0x100; floors sub 0 frames {0..3}, sub 1
                                           {2, 0, 1}, sub 2 {0, 1, 5}; wall (1, 42, 0) {0..3} */
constexpr int kFlaggedMain = 43;        /* floors: sub 0 flag 0x1, sub 1 flag 0x4, sub 2 both */
constexpr int kPatternMain = 44;        /* floor (0, 44, 0): byte b of its sub-tile flags is
                                           1 << (b % 6) */
}  // namespace tilekeys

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
 * (today the levels' LevelName and LevelWarp keys), ids 1, 2, ... */
std::vector<StringSpec> DataSetStrings();
/* The level names and entrance texts, keyed as the levels table names them.
 * One name is longer than the level records keep. */
std::vector<StringSpec> LevelStrings();
constexpr int kLongLevelNameId = 17;
constexpr size_t kLongLevelNameLength = 50;
/* The portal levels the levels table marks; id 109 among them, which the
 * portal list never takes. */
constexpr int kPortalLevelIds[] = {39, 74, 109};
/* One entry a key, ids 1, 2, ... in list order, each text being its key. */
std::string MakeStringTableFromKeys(const std::vector<std::string>& vKeys);

}  // namespace datagen

#endif
