/*
 * Compiles the level-related text tables into arrays of fixed-size records and hands out pointers
 * into them. Each loader runs sCompile with one of the column lists, then finishes the rows: it
 * localizes names, rewrites file paths, builds small indexes or reads the files named. The results
 * stay in file-level pointers and counts that the getters read and the matching free functions
 * reset, so a pointer from a getter is good only until that free. Level types must be loaded
 * before their tiles, and the localized strings must be available before the level stats. The
 * automap part also keeps a random seed, so its lookups change state.
 */
#include "DATATBLS/LvlTbls.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/DataTblsCompile.h"
#include "DATATBLS/TableConstants.h"
#include "DRLG/DrlgPresetCache.h"
#include "DRLG/DrlgTileSub.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"
#include "RANDOM/Random.h"

namespace {

// Passed with a line number to the pool's alloc and free calls made through sAllocZeroed and
// sFree.
constexpr const char* sgszSourceFile = "DATATBLS\\LvlTbls";

// The libraries lie in one allocation at fixed steps of GARVIC_TILELIB_BLOCK_SIZE and are reached
// by a cast, so a larger struct would run into the block of the next level type.
static_assert(sizeof(GARVIC_TILELIB_STRUCT) <= GARVIC_TILELIB_BLOCK_SIZE,
              "a level type's tile library must fit its preload block");

/* ---- Column lists ----------------------------------------------------------- */

constexpr auto sgtLevelStatsFields = ExcelFieldList(
    EXCEL_FIELD("Id", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bId),
    EXCEL_FIELD("Pal", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bPal),
    EXCEL_FIELD("Act", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bAct),
    EXCEL_FIELD("Rain", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bRain),
    EXCEL_FIELD("Mud", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bMud),
    EXCEL_FIELD("NoPer", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bNoPer),
    EXCEL_FIELD("IsInside", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bIsInside),
    EXCEL_FIELD("WarpDist", EXCEL_TYPE_DWORD, 0, LEVEL_STATS_STRUCT, nWarpDist),
    ExcelNumberedFields<"MonLvl", 1, 3>(EXCEL_TYPE_BYTE, 0, offsetof(LEVEL_STATS_STRUCT, bMonLvl), 1),
    EXCEL_FIELD("MonDen", EXCEL_TYPE_DWORD, 0, LEVEL_STATS_STRUCT, nMonDen),
    EXCEL_FIELD("MonUMin", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bMonUMin),
    EXCEL_FIELD("MonUMax", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bMonUMax),
    EXCEL_FIELD("MonWndr", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bMonWndr),
    EXCEL_FIELD("MonSpcWalk", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bMonSpcWalk),
    EXCEL_FIELD("Quest", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bQuest),
    EXCEL_FIELD("Mtot", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bMtot),
    ExcelNumberedFields<"M", 1, 25>(EXCEL_TYPE_DWORD, 0, offsetof(LEVEL_STATS_STRUCT, nM), 4),
    ExcelNumberedFields<"S", 1, 25>(EXCEL_TYPE_DWORD, 0, offsetof(LEVEL_STATS_STRUCT, nS), 4),
    EXCEL_FIELD("Utot", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bUtot),
    ExcelNumberedFields<"U", 1, 25>(EXCEL_TYPE_DWORD, 0, offsetof(LEVEL_STATS_STRUCT, nU), 4),
    ExcelNumberedFields<"C", 1, 5>(EXCEL_TYPE_DWORD, 0, offsetof(LEVEL_STATS_STRUCT, nC), 4),
    ExcelNumberedFields<"CA", 1, 5>(EXCEL_TYPE_DWORD, 0, offsetof(LEVEL_STATS_STRUCT, nCA), 4),
    ExcelNumberedFields<"CD", 1, 5>(EXCEL_TYPE_DWORD, 0, offsetof(LEVEL_STATS_STRUCT, nCD), 4),
    EXCEL_FIELD("Waypoint", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bWaypoint),
    ExcelNumberedFields<"ObjGrp", 0, 8>(EXCEL_TYPE_BYTE, 0, offsetof(LEVEL_STATS_STRUCT, bObjGrp), 1),
    ExcelNumberedFields<"ObjPrb", 0, 8>(EXCEL_TYPE_BYTE, 0, offsetof(LEVEL_STATS_STRUCT, bObjPrb), 1),
    EXCEL_FIELD_STRING("LevelName", LEVEL_STATS_STRUCT, szLevelName),
    EXCEL_FIELD_STRING("LevelWarp", LEVEL_STATS_STRUCT, szLevelWarp),
    EXCEL_FIELD_STRING("EntryFile", LEVEL_STATS_STRUCT, szEntryFile),
    EXCEL_FIELD("Themes", EXCEL_TYPE_DWORD, 0, LEVEL_STATS_STRUCT, nThemes),
    EXCEL_FIELD("SoundEnv", EXCEL_TYPE_BYTE, 0, LEVEL_STATS_STRUCT, bSoundEnv));
// Guards against a dropped or doubled column: the single fields and numbered groups add up to 131,
// for example 25 each for M, S and U. The extra entry closes the list, which is needed because
// sCompile receives a bare pointer and no count.
static_assert(sgtLevelStatsFields.size() == 131 + 1);
// Evaluated at compile time with the record's size, so a list that fails the check stops the build
// instead of going wrong at load. The passing result is -1.
static_assert(ExcelFindUnsoundField(sgtLevelStatsFields.data(), sizeof(LEVEL_STATS_STRUCT)) == -1);

// A numbered group takes a first number, a count, the offset of the array and the step between
// elements. Vis with 0 and 8 therefore covers Vis0 to Vis7, 4 bytes apart, in nVis.
constexpr auto sgtLevelDefFields = ExcelFieldList(
    EXCEL_FIELD("Layer", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nLayer),
    EXCEL_FIELD("SizeX", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nSizeX),
    EXCEL_FIELD("SizeY", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nSizeY),
    EXCEL_FIELD("OffsetX", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nOffsetX),
    EXCEL_FIELD("OffsetY", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nOffsetY),
    EXCEL_FIELD("Depend", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nDepend),
    EXCEL_FIELD("DrlgType", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nDrlgType),
    EXCEL_FIELD("LevelType", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nLevelType),
    EXCEL_FIELD("SubType", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nSubType),
    EXCEL_FIELD("SubTheme", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nSubTheme),
    EXCEL_FIELD("SubWaypoint", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nSubWaypoint),
    EXCEL_FIELD("SubShrine", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nSubShrine),
    ExcelNumberedFields<"Vis", 0, 8>(EXCEL_TYPE_DWORD, 0, offsetof(LEVEL_DEF_STRUCT, nVis), 4),
    ExcelNumberedFields<"Warp", 0, 8>(EXCEL_TYPE_DWORD, 0, offsetof(LEVEL_DEF_STRUCT, nWarp), 4),
    EXCEL_FIELD("Intensity", EXCEL_TYPE_BYTE, 0, LEVEL_DEF_STRUCT, bIntensity),
    EXCEL_FIELD("Red", EXCEL_TYPE_BYTE, 0, LEVEL_DEF_STRUCT, bRed),
    EXCEL_FIELD("Green", EXCEL_TYPE_BYTE, 0, LEVEL_DEF_STRUCT, bGreen),
    EXCEL_FIELD("Blue", EXCEL_TYPE_BYTE, 0, LEVEL_DEF_STRUCT, bBlue),
    EXCEL_FIELD("Portal", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nPortal),
    EXCEL_FIELD("Position", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nPosition),
    EXCEL_FIELD("SaveMonsters", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nSaveMonsters),
    EXCEL_FIELD("LOSDraw", EXCEL_TYPE_DWORD, 0, LEVEL_DEF_STRUCT, nLOSDraw));
// 12 fields up to SubShrine, 8 each for Vis and Warp, and 8 more from Intensity on make 36, plus
// the closing entry.
static_assert(sgtLevelDefFields.size() == 36 + 1);
static_assert(ExcelFindUnsoundField(sgtLevelDefFields.data(), sizeof(LEVEL_DEF_STRUCT)) == -1);

// The prefix ends in a space, so the columns are "File 1", "File 2" and so on, unlike "File1" in
// the preset table. Each element is LEVEL_FILE_PATH_LENGTH characters plus a terminator, and
// sRewritePath and DataTablesGetLevelTypeFile rely on that same size.
constexpr auto sgtLevelTypeFields = ExcelFieldList(
    ExcelNumberedFields<"File ", 1, LEVEL_TYPE_FILES>(EXCEL_TYPE_STRING, LEVEL_FILE_PATH_LENGTH,
                                                      offsetof(LEVEL_TYPE_DEF_STRUCT, szFile),
                                                      LEVEL_FILE_PATH_LENGTH + 1),
    EXCEL_FIELD("Act", EXCEL_TYPE_BYTE, 0, LEVEL_TYPE_DEF_STRUCT, bAct));
static_assert(ExcelFindUnsoundField(sgtLevelTypeFields.data(), sizeof(LEVEL_TYPE_DEF_STRUCT)) == -1);

// Def is an ordinary column here: DataTablesGetPresetDef indexes by row position and does not look
// at nDef. The loader likewise goes through all PRESET_FILE_SLOTS names and does not consult
// nFiles.
constexpr auto sgtPresetDefFields = ExcelFieldList(
    EXCEL_FIELD("Def", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nDef),
    EXCEL_FIELD("LevelId", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nLevelId),
    EXCEL_FIELD("Populate", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nPopulate),
    EXCEL_FIELD("Logicals", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nLogicals),
    EXCEL_FIELD("Outdoors", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nOutdoors),
    EXCEL_FIELD("Animate", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nAnimate),
    EXCEL_FIELD("KillEdge", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nKillEdge),
    EXCEL_FIELD("FillBlanks", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nFillBlanks),
    EXCEL_FIELD("SizeX", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nSizeX),
    EXCEL_FIELD("SizeY", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nSizeY),
    EXCEL_FIELD("AutoMap", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nAutoMap),
    EXCEL_FIELD("Scan", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nScan),
    EXCEL_FIELD("Pops", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nPops),
    EXCEL_FIELD("PopPad", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nPopPad),
    EXCEL_FIELD("Files", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nFiles),
    ExcelNumberedFields<"File", 1, PRESET_FILE_SLOTS>(EXCEL_TYPE_STRING, LEVEL_FILE_PATH_LENGTH,
                                                      offsetof(PRESET_DEF_STRUCT, szFile),
                                                      LEVEL_FILE_PATH_LENGTH + 1),
    EXCEL_FIELD("KwtMask", EXCEL_TYPE_DWORD, 0, PRESET_DEF_STRUCT, nKwtMask));
static_assert(ExcelFindUnsoundField(sgtPresetDefFields.data(), sizeof(PRESET_DEF_STRUCT)) == -1);

// No column holds an id, so a warp's id is its row position, and inserting a row in the middle
// renumbers those after it.
constexpr auto sgtWarpDefFields = ExcelFieldList(
    EXCEL_FIELD("SelectX", EXCEL_TYPE_DWORD, 0, WARP_DEF_STRUCT, nSelectX),
    EXCEL_FIELD("SelectY", EXCEL_TYPE_DWORD, 0, WARP_DEF_STRUCT, nSelectY),
    EXCEL_FIELD("SelectDX", EXCEL_TYPE_DWORD, 0, WARP_DEF_STRUCT, nSelectDX),
    EXCEL_FIELD("SelectDY", EXCEL_TYPE_DWORD, 0, WARP_DEF_STRUCT, nSelectDY),
    EXCEL_FIELD("ExitWalkX", EXCEL_TYPE_DWORD, 0, WARP_DEF_STRUCT, nExitWalkX),
    EXCEL_FIELD("ExitWalkY", EXCEL_TYPE_DWORD, 0, WARP_DEF_STRUCT, nExitWalkY),
    EXCEL_FIELD("OffsetX", EXCEL_TYPE_DWORD, 0, WARP_DEF_STRUCT, nOffsetX),
    EXCEL_FIELD("OffsetY", EXCEL_TYPE_DWORD, 0, WARP_DEF_STRUCT, nOffsetY),
    EXCEL_FIELD("LitVersion", EXCEL_TYPE_DWORD, 0, WARP_DEF_STRUCT, nLitVersion));
static_assert(ExcelFindUnsoundField(sgtWarpDefFields.data(), sizeof(WARP_DEF_STRUCT)) == -1);

// Rows are keyed by the Level column and found by a search in DataTablesGetMazeDef, so their order
// in the file does not have to follow the level ids.
constexpr auto sgtMazeDefFields = ExcelFieldList(
    EXCEL_FIELD("Level", EXCEL_TYPE_DWORD, 0, MAZE_DEF_STRUCT, nLevel),
    EXCEL_FIELD("Rooms", EXCEL_TYPE_DWORD, 0, MAZE_DEF_STRUCT, nRooms),
    EXCEL_FIELD("SizeX", EXCEL_TYPE_DWORD, 0, MAZE_DEF_STRUCT, nSizeX),
    EXCEL_FIELD("SizeY", EXCEL_TYPE_DWORD, 0, MAZE_DEF_STRUCT, nSizeY),
    EXCEL_FIELD("Merge", EXCEL_TYPE_DWORD, 0, MAZE_DEF_STRUCT, nMerge));
static_assert(ExcelFindUnsoundField(sgtMazeDefFields.data(), sizeof(MAZE_DEF_STRUCT)) == -1);

// The record's ptFile has no column here. It is set apart from the text load and is released row
// by row in DataTablesFreeTileSubs.
constexpr auto sgtTileSubsFields = ExcelFieldList(
    EXCEL_FIELD("Type", EXCEL_TYPE_DWORD, 0, TILE_SUBS_STRUCT, nType),
    EXCEL_FIELD_STRING("File", TILE_SUBS_STRUCT, szFile),
    EXCEL_FIELD("CheckAll", EXCEL_TYPE_DWORD, 0, TILE_SUBS_STRUCT, nCheckAll),
    EXCEL_FIELD("BordType", EXCEL_TYPE_DWORD, 0, TILE_SUBS_STRUCT, nBordType),
    EXCEL_FIELD("KwtMask", EXCEL_TYPE_DWORD, 0, TILE_SUBS_STRUCT, nKwtMask),
    EXCEL_FIELD("GridSize", EXCEL_TYPE_DWORD, 0, TILE_SUBS_STRUCT, nGridSize),
    ExcelNumberedFields<"Prob", 0, 5>(EXCEL_TYPE_DWORD, 0, offsetof(TILE_SUBS_STRUCT, nProb), 4),
    ExcelNumberedFields<"Trials", 0, 5>(EXCEL_TYPE_DWORD, 0, offsetof(TILE_SUBS_STRUCT, nTrials), 4),
    ExcelNumberedFields<"Max", 0, 5>(EXCEL_TYPE_DWORD, 0, offsetof(TILE_SUBS_STRUCT, nMax), 4));
static_assert(ExcelFindUnsoundField(sgtTileSubsFields.data(), sizeof(TILE_SUBS_STRUCT)) == -1);

/* An automap text row, turned into an AUTOMAP_CEL_STRUCT at load. */
struct AUTOMAP_TEXT_STRUCT {
    // Matched in full against gszLevelTypeNames, so a usable name has at most 15 characters plus
    // the terminator. A name starting with '0' stands for no level type.
    char szLevelName[16];
    // Matched in full against gszBaseTileNames, at most 7 characters plus the terminator. A name
    // starting with '0' gives tile type 0.
    char szTileName[8];
    uint8_t bStyle;
    // AUTOMAP_ANY here switches off the whole sequence test, and bEndSequence is then not looked
    // at.
    uint8_t bStartSequence;
    uint8_t bEndSequence;
    // Filled from the left; the first -1 ends the list, and cels after it are not counted.
    int32_t nCel[AUTOMAP_CELS];
};

// These offsets describe the temporary text row, not AUTOMAP_CEL_STRUCT. A new column has to be
// added here, in the text struct and in the copy loop of DataTablesLoadAutomap.
constexpr auto sgtAutomapFields = ExcelFieldList(
    EXCEL_FIELD_STRING("LevelName", AUTOMAP_TEXT_STRUCT, szLevelName),
    EXCEL_FIELD_STRING("TileName", AUTOMAP_TEXT_STRUCT, szTileName),
    EXCEL_FIELD("Style", EXCEL_TYPE_BYTE, 0, AUTOMAP_TEXT_STRUCT, bStyle),
    EXCEL_FIELD("StartSequence", EXCEL_TYPE_BYTE, 0, AUTOMAP_TEXT_STRUCT, bStartSequence),
    EXCEL_FIELD("EndSequence", EXCEL_TYPE_BYTE, 0, AUTOMAP_TEXT_STRUCT, bEndSequence),
    ExcelNumberedFields<"Cel", 1, AUTOMAP_CELS>(EXCEL_TYPE_DWORD, 0, offsetof(AUTOMAP_TEXT_STRUCT, nCel),
                                                4));
static_assert(ExcelFindUnsoundField(sgtAutomapFields.data(), sizeof(AUTOMAP_TEXT_STRUCT)) == -1);

/* ---- Tables ------------------------------------------------------------------ */

LEVEL_STATS_STRUCT* sgptLevelStats = nullptr;
// Indexed by level id, like the stats, but bounded by sgnLevelDefs because this table's length is
// not fixed.
LEVEL_DEF_STRUCT* sgptLevelDefs = nullptr;
int32_t sgnLevelDefs = 0; /* the second pass has no row-count test */
// Ids of the levels with a nonzero nPortal, in ascending order. Stays null when there are none.
int32_t* sgpnPortalLevels = nullptr;
int32_t sgnPortalLevels = 0;

// Indexed by level type; sgnDrlgLevelTypeDefs is its bound.
LEVEL_TYPE_DEF_STRUCT* sgptDrlgLevelTypeDefs = nullptr;
int32_t sgnDrlgLevelTypeDefs = 0;
uint8_t* sgpbLevelTypeTileLibs = nullptr; /* GARVIC_TILELIB_BLOCK_SIZE bytes a level type */
// Kept apart from sgnDrlgLevelTypeDefs, so the tile blocks can still be bounded and freed after
// the type table itself is gone.
int32_t sgnLevelTypeTileLibs = 0;

// Has no count of its own: the load asserts exactly NUM_PRESET_DEFS rows, and the loops and range
// tests use that constant.
PRESET_DEF_STRUCT* sgptPresetDefs = nullptr;
/* NUM_PRESET_DEFS x PRESET_FILE_SLOTS, by preset then slot; only with the
 * preload. */
struct DRLG_PRESET_FILE_STRUCT** sgpptPresetFiles = nullptr;

WARP_DEF_STRUCT* sgptWarpDefs = nullptr;
int32_t sgnWarpDefs = 0;

MAZE_DEF_STRUCT* sgptMazeDefs = nullptr;
int32_t sgnMazeDefs = 0;

// Rows of one type must stand together, since only the start of a type's run is indexed.
TILE_SUBS_STRUCT* sgptTileSubs = nullptr;
int32_t sgnTileSubs = 0;
int32_t* sgpnTileSubsTypeStart = nullptr; /* one entry per type 0 .. the largest */
// Largest type plus one, not the number of different types in use.
int32_t sgnTileSubsTypes = 0;
/* One per lvlsub row; only when files are loaded at start. */
struct DRLG_PRESET_FILE_STRUCT** sgpptSubsFiles = nullptr;

// A half-open span of rows in sgptAutomapCels, so nEnd - nStart is the number of rows in the run.
struct AUTOMAP_TYPE_RANGE_STRUCT {
    int32_t nStart; /* -1: the type has no entry */
    int32_t nEnd;   /* one past the last entry */
};

// Plain zeroing would not do: a start of 0 is a real row, so a type without entries needs -1 to be
// told apart. The loader and the free function both use this to drop old ranges.
constexpr auto sNoAutomapRanges() {
    std::array<AUTOMAP_TYPE_RANGE_STRUCT, NUM_LEVEL_TYPES> atRanges{};
    for (AUTOMAP_TYPE_RANGE_STRUCT& tRange : atRanges) {
        tRange = {-1, -1};
    }
    return atRanges;
}

AUTOMAP_CEL_STRUCT* sgptAutomapCels = nullptr;
int32_t sgnAutomapCels = 0;
// Starts out with no ranges, so a cel lookup before the load returns -1 without touching the null
// cel table.
std::array<AUTOMAP_TYPE_RANGE_STRUCT, NUM_LEVEL_TYPES> sgtAutomapTypeRange = sNoAutomapRanges();
/* The library's only global seed. Advanced by every successful cel choice,
 * without a lock: the cel sequence follows the order of the host's calls. */
SEED_STRUCT sgtAutomapSeed = {};

/* ---- Helpers ------------------------------------------------------------------- */

template <typename RECORD>
RECORD* sCompile(const EXCEL_FIELD_STRUCT* ptFields, void* pBuffer, uint32_t dwSize, int32_t* pnSize) {
    // The field list and RECORD are passed separately and nothing here ties them together, so the
    // caller must pair them correctly. The record size is what spaces the rows in the returned
    // table, which is released with DataTablesFreeTable and not with sFree.
    uint32_t nRows = 0;
    void* pTable = DataTablesCompileTable(ptFields, static_cast<char*>(pBuffer), dwSize, &nRows,
                                          static_cast<int32_t>(sizeof(RECORD)));
    *pnSize = static_cast<int32_t>(nRows);
    return static_cast<RECORD*>(pTable);
}

/* A zeroed block with no pool. */
void* sAllocZeroed(size_t nBytes, int nLine) {
    void* pBlock = TovikPoolAlloc(nullptr, nBytes, sgszSourceFile, nLine, 0);
    // Checked before the clearing below writes to the block.
    TOVIK_ASSERT(pBlock);
    ZarvelMemZero(pBlock, nBytes);
    return pBlock;
}

// Null is accepted, so the free functions can run for parts that were not loaded. The null pool
// must match the one in sAllocZeroed.
void sFree(void* pBlock, int nLine) {
    if (pBlock) {
        TovikPoolFree(nullptr, pBlock, sgszSourceFile, nLine, 0);
    }
}

/* A file column in place: '/' becomes '\', and a name of more than one
 * character moves below LEVEL_TILES_FOLDER. A name of one character ("0",
 * no file) stays. The result is cut to the field, which holds
 * LEVEL_FILE_PATH_LENGTH characters. */
void sRewritePath(char* szField) {
    if (!szField[0]) {
        return;
    }
    // Runs on one-character names too, but before the folder is added, so only the name from the
    // table is changed.
    for (char* pc = szField; *pc; ++pc) {
        if (*pc == '/') {
            *pc = '\\';
        }
    }
    if (std::strlen(szField) > 1) {
        // The new text contains the old field, so it is built in a separate buffer; formatting
        // straight into szField would overwrite its own source. "Act1/Floor.dt1" ends up as
        // LEVEL_TILES_FOLDER, a backslash and "Act1\Floor.dt1". A second call on the same field
        // would add the folder again, so each field is rewritten once, at load.
        char szPath[PLATFORM_MAX_PATH];
        TovikFormat(szPath, sizeof(szPath), "%s\\%s", LEVEL_TILES_FOLDER, szField);
        ZarvelStrCopy(szField, szPath, LEVEL_FILE_PATH_LENGTH + 1);
    }
}

/* A key's localized text, at most LEVEL_NAME_CHARS - 1 wide characters. */
void sLocalize(char16_t* pwszOut, const char* szKey) {
    // Clears the full buffer first, so whatever follows a short name is zero and not old content.
    ZarvelMemZero(pwszOut, sizeof(char16_t) * LEVEL_NAME_CHARS);
    Unicode::strncpy(pwszOut, QuorlLangGetStringByKey(szKey), LEVEL_NAME_CHARS);
    // A bounded copy leaves no terminator when the text fills the buffer, so the last element is
    // set by hand.
    pwszOut[LEVEL_NAME_CHARS - 1] = 0;
}

/* The level record of an id, null outside the table (for the getters that
 * have no range assertion). */
const LEVEL_STATS_STRUCT* sFindLevelStats(int eLevelID) {
    // Id 0 passes here, whereas DataTablesGetLevelStats asserts on it. The bound is the constant
    // because the load asserts that the table has exactly that many rows.
    if (!sgptLevelStats || eLevelID < 0 || eLevelID >= NUM_LEVEL_IDS) {
        return nullptr;
    }
    return &sgptLevelStats[eLevelID];
}

/* A fault of lvlsub's own content: the report names the table. */
[[noreturn]] void sTileSubsFault() {
    // Puts together folder, "lvlsub" and extension only for the report. Callers go on without an
    // else because this does not return.
    char szPath[PLATFORM_MAX_PATH];
    TovikFormat(szPath, sizeof(szPath), "%s\\%s%s", DATATBLS_EXCEL_FOLDER, "lvlsub", DATATBLS_TABLE_EXTENSION);
    TOVIK_FATAL_FILE_ERROR(szPath);
}

}  // namespace

extern "C" {


/* ---- levels -------------------------------------------------------------------- */

void DataTablesLoadLevelStats(void* pBuffer, uint32_t dwSize) {
    int32_t nSize = 0;
    sgptLevelStats = sCompile<LEVEL_STATS_STRUCT>(sgtLevelStatsFields.data(), pBuffer, dwSize, &nSize);
    // The getters test ids against NUM_LEVEL_IDS and not against a stored count, so a shorter
    // table would let them read past its end.
    TOVIK_ASSERT_TEXT(nSize == NUM_LEVEL_IDS, "NUM_LEVEL_IDS == nSize");
    for (int32_t ii = 0; ii < nSize; ++ii) {
        LEVEL_STATS_STRUCT* ptLevel = &sgptLevelStats[ii];
        // The text columns hold string keys. They are looked up once here and the wide results are
        // kept in the record, so the string tables must be ready before this load, and a later
        // change of language would not show.
        sLocalize(ptLevel->wszLevelName, ptLevel->szLevelName);
        sLocalize(ptLevel->wszLevelWarp, ptLevel->szLevelWarp);
    }
}

void DataTablesLoadLevelDefs(void* pBuffer, uint32_t dwSize) {
    // The count goes straight into sgnLevelDefs without an assertion, and later range tests rely
    // on it.
    sgptLevelDefs = sCompile<LEVEL_DEF_STRUCT>(sgtLevelDefFields.data(), pBuffer, dwSize, &sgnLevelDefs);
    /* Ids 0 to 108 only; a shorter table is walked only as far as it goes. */
    const int32_t nPortalIds = sgnLevelDefs < NUM_PORTAL_LEVEL_IDS ? sgnLevelDefs : NUM_PORTAL_LEVEL_IDS;
    // Two walks over the same rows: the first counts the portal levels so the list can be
    // allocated at its exact size, the second writes their ids. With nPortal set on rows 1, 40 and
    // 75, the count is 3 and the list is 1, 40, 75.
    sgnPortalLevels = 0;
    for (int32_t ii = 0; ii < nPortalIds; ++ii) {
        if (sgptLevelDefs[ii].nPortal) {
            ++sgnPortalLevels;
        }
    }
    sgpnPortalLevels = nullptr;
    // With no portal levels there is nothing to allocate; the pointer stays null and the second
    // walk writes nothing.
    if (sgnPortalLevels) {
        const size_t nBytes = sizeof(int32_t) * static_cast<size_t>(sgnPortalLevels);
        sgpnPortalLevels = static_cast<int32_t*>(sAllocZeroed(nBytes, __LINE__));
    }
    int32_t nPortalIndex = 0;
    for (int32_t ii = 0; ii < nPortalIds; ++ii) {
        if (sgptLevelDefs[ii].nPortal) {
            // Holds as long as both walks use the same condition and limit. A change to one of
            // them must be made in the other.
            TOVIK_ASSERT_TEXT(nPortalIndex < sgnPortalLevels, "nPortalIndex < sgnPortalLevels");
            sgpnPortalLevels[nPortalIndex++] = ii;
        }
    }
}

void DataTablesFreeLevelStats(void) {
    DataTablesFreeTable(sgptLevelStats);
    sgptLevelStats = nullptr;
}

// The portal list is derived from this table, so the two are dropped together.
void DataTablesFreeLevelDefs(void) {
    DataTablesFreeTable(sgptLevelDefs);
    sgptLevelDefs = nullptr;
    sgnLevelDefs = 0;
    sFree(sgpnPortalLevels, __LINE__);
    sgpnPortalLevels = nullptr;
    sgnPortalLevels = 0;
}

// Ids outside 1 to NUM_LEVEL_IDS - 1 are treated as a caller's error and asserted, while a table
// that is not loaded gives null.
LEVEL_STATS_STRUCT* DataTablesGetLevelStats(int eLevelID) {
    TOVIK_ASSERT_TEXT(eLevelID > 0, "eLevelID > 0");
    TOVIK_ASSERT_TEXT(eLevelID < NUM_LEVEL_IDS, "eLevelID < NUM_LEVEL_IDS");
    return sgptLevelStats ? &sgptLevelStats[eLevelID] : nullptr;
}

// 0 is returned both for a column value of 0 and for an id without a record, so callers cannot
// tell the two apart. The Mud and NoPer getters behave the same way.
uint8_t DataTablesGetLevelRain(int eLevelID) {
    const LEVEL_STATS_STRUCT* ptLevel = sFindLevelStats(eLevelID);
    return ptLevel ? ptLevel->bRain : 0;
}

uint8_t DataTablesGetLevelMud(int eLevelID) {
    const LEVEL_STATS_STRUCT* ptLevel = sFindLevelStats(eLevelID);
    return ptLevel ? ptLevel->bMud : 0;
}

uint8_t DataTablesGetLevelNoPer(int eLevelID) {
    const LEVEL_STATS_STRUCT* ptLevel = sFindLevelStats(eLevelID);
    return ptLevel ? ptLevel->bNoPer : 0;
}

// Accepts id 0 and answers null for an id past the rows or a missing table, so callers have to
// test the result.
LEVEL_DEF_STRUCT* DataTablesGetLevelDef(int eLevelId) {
    if (!sgptLevelDefs || eLevelId < 0 || eLevelId >= sgnLevelDefs) {
        return nullptr;
    }
    return &sgptLevelDefs[eLevelId];
}

// Returns the module's own array, which the caller must not free. It is null with a count of 0
// when no level has a portal; pnCount may be null.
int32_t* DataTablesGetPortalLevels(int32_t* pnCount) {
    if (pnCount) {
        *pnCount = sgnPortalLevels;
    }
    return sgpnPortalLevels;
}

/* ---- lvltypes ------------------------------------------------------------------- */

void DataTablesLoadLevelTypes(void* pBuffer, uint32_t dwSize) {
    sgptDrlgLevelTypeDefs =
        sCompile<LEVEL_TYPE_DEF_STRUCT>(sgtLevelTypeFields.data(), pBuffer, dwSize, &sgnDrlgLevelTypeDefs);
    // The paths are completed here once, and both the tile preload and DataTablesGetLevelTypeFile
    // read the finished form.
    for (int32_t ii = 0; ii < sgnDrlgLevelTypeDefs; ++ii) {
        for (int32_t nFile = 0; nFile < LEVEL_TYPE_FILES; ++nFile) {
            sRewritePath(sgptDrlgLevelTypeDefs[ii].szFile[nFile]);
        }
    }
}

void DataTablesLoadLevelTypeTiles(void) {
    // Works from the paths that DataTablesLoadLevelTypes has already rewritten, so that load has
    // to come first.
    TOVIK_ASSERT_TEXT(sgptDrlgLevelTypeDefs, "sgptDrlgLevelTypeDefs");
    sgnLevelTypeTileLibs = sgnDrlgLevelTypeDefs;
    sgpbLevelTypeTileLibs = static_cast<uint8_t*>(
        sAllocZeroed(static_cast<size_t>(sgnLevelTypeTileLibs) * GARVIC_TILELIB_BLOCK_SIZE, __LINE__));
    for (int32_t ii = 0; ii < sgnLevelTypeTileLibs; ++ii) {
        auto* ptTileLib = reinterpret_cast<GARVIC_TILELIB_STRUCT*>(
            sgpbLevelTypeTileLibs + static_cast<size_t>(ii) * GARVIC_TILELIB_BLOCK_SIZE);
        for (int32_t nFile = 0; nFile < LEVEL_TYPE_FILES; ++nFile) {
            const char* szPath = sgptDrlgLevelTypeDefs[ii].szFile[nFile];
            // sRewritePath leaves one-character names alone, which is why "0" can still be
            // recognized. The first "0" ends the type's list, so a name in a later column is not
            // loaded. The files before it all go into the one library of this type.
            if (std::strcmp(szPath, "0") == 0) {
                break;
            }
            GarvicLoadTileFile(ptTileLib, szPath);
        }
    }
}

// Leaves the preloaded tile libraries alone; DataTablesFreeLevelTypeTiles releases those.
void DataTablesFreeLevelTypes(void) {
    DataTablesFreeTable(sgptDrlgLevelTypeDefs);
    sgptDrlgLevelTypeDefs = nullptr;
    sgnDrlgLevelTypeDefs = 0;
}

void DataTablesFreeLevelTypeTiles(void) {
    /* A tile library owns nothing (its files stay in the tile cache), so the
     * blocks go as they are. */
    sFree(sgpbLevelTypeTileLibs, __LINE__);
    sgpbLevelTypeTileLibs = nullptr;
    sgnLevelTypeTileLibs = 0;
}

// A table that is not loaded is asserted, but a type out of range is an ordinary null. The act
// test and the file getter depend on that null.
LEVEL_TYPE_DEF_STRUCT* DataTablesGetLevelTypeDef(int eLevelType) {
    TOVIK_ASSERT_TEXT(sgptDrlgLevelTypeDefs, "sgptDrlgLevelTypeDefs");
    if (eLevelType < 0 || eLevelType >= sgnDrlgLevelTypeDefs) {
        return nullptr;
    }
    return &sgptDrlgLevelTypeDefs[eLevelType];
}

// A type outside the table belongs to no act and gives 0.
int32_t DataTablesTestLevelTypeAct(int eLevelType, uint8_t bAct) {
    const LEVEL_TYPE_DEF_STRUCT* ptLevelType = DataTablesGetLevelTypeDef(eLevelType);
    return ptLevelType && ptLevelType->bAct == bAct ? 1 : 0;
}

// szOut must have room for LEVEL_FILE_PATH_LENGTH + 1 characters. A bad type or file index gives
// an empty string, while an unused column gives its "0" as it stands.
void DataTablesGetLevelTypeFile(int eLevelType, int nFile, char* szOut) {
    const LEVEL_TYPE_DEF_STRUCT* ptLevelType = DataTablesGetLevelTypeDef(eLevelType);
    if (!ptLevelType || nFile < 0 || nFile >= LEVEL_TYPE_FILES) {
        szOut[0] = '\0';
        return;
    }
    ZarvelStrCopy(szOut, ptLevelType->szFile[nFile], LEVEL_FILE_PATH_LENGTH + 1);
}

// The tile preload is a separate step, so its absence is answered with null and not asserted.
GARVIC_TILELIB_STRUCT* DataTablesGetLevelTypeTileLib(int eLevelType) {
    if (!sgpbLevelTypeTileLibs || eLevelType < 0 || eLevelType >= sgnLevelTypeTileLibs) {
        return nullptr;
    }
    // Steps by the block size, not by the size of the struct, to match the layout made at load:
    // type 3 starts 3 * GARVIC_TILELIB_BLOCK_SIZE bytes in.
    const size_t nOffset = static_cast<size_t>(eLevelType) * GARVIC_TILELIB_BLOCK_SIZE;
    return reinterpret_cast<GARVIC_TILELIB_STRUCT*>(sgpbLevelTypeTileLibs + nOffset);
}

/* ---- lvlprest --------------------------------------------------------------------- */

void DataTablesLoadPresetDefs(void* pBuffer, uint32_t dwSize, int bPreloadLevelFiles) {
    int32_t nSize = 0;
    sgptPresetDefs = sCompile<PRESET_DEF_STRUCT>(sgtPresetDefFields.data(), pBuffer, dwSize, &nSize);
    // The file pointer array, the loops and the getters are all sized by the constant, so the row
    // count has to match it exactly.
    TOVIK_ASSERT_TEXT(nSize == NUM_PRESET_DEFS, "nSize == NUM_PRESET_DEFS");
    // Without the preload the array stays null, which is how the free function knows there are no
    // files to release.
    if (bPreloadLevelFiles) {
        sgpptPresetFiles = static_cast<DRLG_PRESET_FILE_STRUCT**>(
            sAllocZeroed(sizeof(DRLG_PRESET_FILE_STRUCT*) * NUM_PRESET_DEFS * PRESET_FILE_SLOTS, __LINE__));
    }
    for (int32_t ii = 0; ii < NUM_PRESET_DEFS; ++ii) {
        for (int32_t nSlot = 0; nSlot < PRESET_FILE_SLOTS; ++nSlot) {
            char* szPath = sgptPresetDefs[ii].szFile[nSlot];
            sRewritePath(szPath);
            // Skips empty slots and "0", whose pointers stay null from the zeroed allocation. The
            // index is flat: slot 1 of preset 2 is element 2 * PRESET_FILE_SLOTS + 1.
            if (bPreloadLevelFiles && std::strlen(szPath) > 1) {
                DrlgPresetGetFile(&sgpptPresetFiles[ii * PRESET_FILE_SLOTS + nSlot], nullptr, szPath);
            }
        }
    }
}

// Hands each loaded file back before the pointer array goes, because the array holds the only
// record here of what was acquired. Slots without a file are null and are passed over.
void DataTablesFreePresetDefs(void) {
    if (sgpptPresetFiles) {
        for (int32_t ii = 0; ii < NUM_PRESET_DEFS * PRESET_FILE_SLOTS; ++ii) {
            if (sgpptPresetFiles[ii]) {
                DrlgPresetReleaseFile(&sgpptPresetFiles[ii]);
                sgpptPresetFiles[ii] = nullptr;
            }
        }
        sFree(sgpptPresetFiles, __LINE__);
        sgpptPresetFiles = nullptr;
    }
    DataTablesFreeTable(sgptPresetDefs);
    sgptPresetDefs = nullptr;
}

// nPresetId is the row position, from 0 to NUM_PRESET_DEFS - 1; values outside it give null.
PRESET_DEF_STRUCT* DataTablesGetPresetDef(int nPresetId) {
    if (!sgptPresetDefs || nPresetId < 0 || nPresetId >= NUM_PRESET_DEFS) {
        return nullptr;
    }
    return &sgptPresetDefs[nPresetId];
}

// Scans from the top and returns the first row with this level id, so when several presets name
// one level, their order in the file decides.
PRESET_DEF_STRUCT* DataTablesFindPresetDefByLevel(int eLevelId) {
    if (!sgptPresetDefs) {
        return nullptr;
    }
    for (int32_t ii = 0; ii < NUM_PRESET_DEFS; ++ii) {
        if (sgptPresetDefs[ii].nLevelId == eLevelId) {
            return &sgptPresetDefs[ii];
        }
    }
    return nullptr;
}

/* ---- lvlwarp, lvlmaze ---------------------------------------------------------------- */

void DataTablesLoadWarpDefs(void* pBuffer, uint32_t dwSize) {
    int32_t nSize = 0;
    sgptWarpDefs = sCompile<WARP_DEF_STRUCT>(sgtWarpDefFields.data(), pBuffer, dwSize, &nSize);
    // DataTablesGetWarpDef takes the row position as the warp id, so a missing or extra row would
    // shift the ids and is caught here.
    TOVIK_ASSERT_TEXT(nSize == NUM_WARP_TYPES, "nSize == NUM_WARP_TYPES");
    sgnWarpDefs = nSize;
}

void DataTablesFreeWarpDefs(void) {
    DataTablesFreeTable(sgptWarpDefs);
    sgptWarpDefs = nullptr;
    sgnWarpDefs = 0;
}

WARP_DEF_STRUCT* DataTablesGetWarpDef(int nWarpId) {
    /* "No warp" needs no table. */
    if (nWarpId == -1) {
        return nullptr;
    }
    // Reached only for ids other than -1; such a request needs the table to be loaded. Other ids
    // out of range still give null.
    TOVIK_ASSERT_TEXT(sgptWarpDefs, "sgptWarpDefs");
    if (nWarpId < 0 || nWarpId >= sgnWarpDefs) {
        return nullptr;
    }
    return &sgptWarpDefs[nWarpId];
}

// Accepts whatever row count the file has, since rows are searched by level and not indexed.
void DataTablesLoadMazeDefs(void* pBuffer, uint32_t dwSize) {
    sgptMazeDefs = sCompile<MAZE_DEF_STRUCT>(sgtMazeDefFields.data(), pBuffer, dwSize, &sgnMazeDefs);
}

void DataTablesFreeMazeDefs(void) {
    DataTablesFreeTable(sgptMazeDefs);
    sgptMazeDefs = nullptr;
    sgnMazeDefs = 0;
}

// Returns the first row for the level and asserts when there is none, so it is meant only for
// levels known to have a maze row and callers get no null to test.
MAZE_DEF_STRUCT* DataTablesGetMazeDef(int eLevelId) {
    TOVIK_ASSERT_TEXT(sgptMazeDefs, "sgptMazeDefs");
    int32_t ii = 0;
    for (; ii < sgnMazeDefs; ++ii) {
        if (sgptMazeDefs[ii].nLevel == eLevelId) {
            break;
        }
    }
    TOVIK_ASSERT_TEXT(ii < sgnMazeDefs, "ii < sgnMazeDefs");
    return &sgptMazeDefs[ii];
}

/* ---- lvlsub ---------------------------------------------------------------------------- */

void DataTablesLoadTileSubs(HARCHIVE /*hArchive*/, void* pBuffer, uint32_t dwSize, int bPreloadLevelFiles,
                            int bPreloadSubFiles) {
    // The row count is the limit for the type check below as well as the size of the file array.
    sgptTileSubs = sCompile<TILE_SUBS_STRUCT>(sgtTileSubsFields.data(), pBuffer, dwSize, &sgnTileSubs);

    /* The type start index, one entry per type from 0 to the largest. A
     * negative type would index before it; a type above the row count would
     * make it larger than the table itself, though rows grouped by ascending
     * type need at most one type per row (a type in a table of n rows lies
     * in 0 .. n). Either is a fault of the file. The index is made even when
     * every type is 0, so that type 0 always finds its rows. */
    int32_t nMaxType = 0;
    for (int32_t ii = 0; ii < sgnTileSubs; ++ii) {
        if (sgptTileSubs[ii].nType < 0 || sgptTileSubs[ii].nType > sgnTileSubs) {
            sTileSubsFault();
        }
        if (sgptTileSubs[ii].nType > nMaxType) {
            nMaxType = sgptTileSubs[ii].nType;
        }
    }
    // Types start at 0, so a largest type of 4 needs 5 entries.
    sgnTileSubsTypes = nMaxType + 1;
    sgpnTileSubsTypeStart = static_cast<int32_t*>(
        sAllocZeroed(sizeof(int32_t) * (static_cast<size_t>(nMaxType) + 1), __LINE__));
    // Starting from 0 means leading rows of type 0 need no write, because their start is already 0
    // in the cleared index. For row types 0, 0, 1, 1, 2 the starts become 0, 2 and 4. If a type
    // came back after another one, its later run would replace the earlier start.
    int32_t nPrevious = 0;
    for (int32_t ii = 0; ii < sgnTileSubs; ++ii) {
        if (sgptTileSubs[ii].nType != nPrevious) {
            nPrevious = sgptTileSubs[ii].nType;
            sgpnTileSubsTypeStart[nPrevious] = ii;
        }
    }

    /* Files read on demand later share the preset file cache, under its lock. */
    if (!bPreloadLevelFiles) {
        // The lock must have been freed by DataTablesFreeTileSubs before a second load, or the old
        // one would be lost.
        TOVIK_ASSERT_TEXT(gptSubsFilesCS == nullptr, "gptSubsFilesCS == FALSE");
        gptSubsFilesCS =
            static_cast<PLATFORM_CRITSECT_STRUCT*>(sAllocZeroed(sizeof(PLATFORM_CRITSECT_STRUCT), __LINE__));
        PlatformInitCriticalSection(gptSubsFilesCS);
    }
    // Either flag is enough to read the substitution files now. The lock above depends on the
    // first flag alone, so with only bPreloadSubFiles set, both the lock and the preloaded files
    // exist.
    const bool bPreload = bPreloadLevelFiles || bPreloadSubFiles;
    if (bPreload) {
        sgpptSubsFiles = static_cast<DRLG_PRESET_FILE_STRUCT**>(
            sAllocZeroed(sizeof(DRLG_PRESET_FILE_STRUCT*) * static_cast<size_t>(sgnTileSubs), __LINE__));
    }
    for (int32_t ii = 0; ii < sgnTileSubs; ++ii) {
        // Done with or without the preload, so that a later read on demand also finds the full
        // path.
        sRewritePath(sgptTileSubs[ii].szFile);
        if (bPreload) {
            /* Every row is a rule for using its file, and loading at start
             * reads them all. A name of one character or none ("0" by
             * convention) is no file, which the preset table allows in a
             * slot but leaves a substitution row nothing to read: a fault
             * of the table, not of some file of that name. */
            if (std::strlen(sgptTileSubs[ii].szFile) <= 1) {
                sTileSubsFault();
            }
            DrlgPresetGetFile(&sgpptSubsFiles[ii], nullptr, sgptTileSubs[ii].szFile);
            if (!sgpptSubsFiles[ii]->nClusters) {
                /* The fault is the substitution file's, not the table's. */
                TovikEnterDataFile(sgptTileSubs[ii].szFile);
            }
            // Checked after the data file has been entered above, so that a failure is reported
            // against the substitution file.
            TOVIK_ASSERT_TEXT(sgpptSubsFiles[ii]->nClusters, "sgpptSubsFiles[ii]->nClusters");
        }
    }
}

// The order matters: both loops need sgnTileSubs, and the second reads ptFile out of the rows, so
// files are released before the table is freed and the count cleared. With no table loaded the
// count is 0 and neither loop runs.
void DataTablesFreeTileSubs(void) {
    if (sgpptSubsFiles) {
        for (int32_t ii = 0; ii < sgnTileSubs; ++ii) {
            if (sgpptSubsFiles[ii]) {
                DrlgPresetReleaseFile(&sgpptSubsFiles[ii]);
                sgpptSubsFiles[ii] = nullptr;
            }
        }
        sFree(sgpptSubsFiles, __LINE__);
        sgpptSubsFiles = nullptr;
    }
    for (int32_t ii = 0; ii < sgnTileSubs; ++ii) {
        // Set only on rows that hold a file of their own, apart from the preloaded ones in
        // sgpptSubsFiles.
        if (sgptTileSubs[ii].ptFile) {
            DrlgTileSubFreeFile(&sgptTileSubs[ii]);
        }
    }
    DataTablesFreeTable(sgptTileSubs);
    sgptTileSubs = nullptr;
    sgnTileSubs = 0;
    sFree(sgpnTileSubsTypeStart, __LINE__);
    sgpnTileSubsTypeStart = nullptr;
    sgnTileSubsTypes = 0;
    if (gptSubsFilesCS) {
        // The critical section has to be deleted while its memory is still valid, so this precedes
        // the free. Clearing the pointer afterwards lets the next load pass its assertion.
        PlatformDeleteCriticalSection(gptSubsFilesCS);
        sFree(gptSubsFilesCS, __LINE__);
        gptSubsFilesCS = nullptr;
    }
}

// Returns the start of the type's run, not a single record. Callers walk on from there, bounded by
// DataTablesGetTileSubsEnd. Types above the largest in the table give null, and negative ones are
// asserted.
TILE_SUBS_STRUCT* DataTablesGetTileSubs(int nType) {
    TOVIK_ASSERT_TEXT(nType >= 0, "nType >= 0");
    TOVIK_ASSERT_TEXT(sgptTileSubs, "sgptTileSubs");
    TOVIK_ASSERT_TEXT(sgpnTileSubsTypeStart, "sgpnTileSubsTypeStart");
    if (nType >= sgnTileSubsTypes) {
        return nullptr;
    }
    return sgptTileSubs + sgpnTileSubsTypeStart[nType];
}

// Points one past the last row, so it may be compared with but not read.
TILE_SUBS_STRUCT* DataTablesGetTileSubsEnd(void) {
    return sgptTileSubs ? sgptTileSubs + sgnTileSubs : nullptr;
}

/* ---- automap ----------------------------------------------------------------------------- */

void DataTablesLoadAutomap(HARCHIVE /*hArchive*/, void* pBuffer, uint32_t dwSize) {
    // Seeded with the constant 0 on each load, so the same calls after a load give the same cels
    // again.
    RandomInitDefault(&sgtAutomapSeed);
    RandomInitSeed(&sgtAutomapSeed, 0);

    int32_t nSize = 0;
    AUTOMAP_TEXT_STRUCT* ptRows =
        sCompile<AUTOMAP_TEXT_STRUCT>(sgtAutomapFields.data(), pBuffer, dwSize, &nSize);
    // The compiled text rows are only temporary; this second array, with names turned into
    // numbers, is the one that is kept. It comes from sAllocZeroed and is therefore released with
    // sFree.
    AUTOMAP_CEL_STRUCT* ptSubs = static_cast<AUTOMAP_CEL_STRUCT*>(
        sAllocZeroed(sizeof(AUTOMAP_CEL_STRUCT) * static_cast<size_t>(nSize), __LINE__));
    for (int32_t ii = 0; ii < nSize; ++ii) {
        const AUTOMAP_TEXT_STRUCT& tRow = ptRows[ii];
        /* Names compare with letter case. */
        if (tRow.szLevelName[0] == '0') {
            // Only the first character is tested, so a name beginning with '0' is never compared
            // with the type names.
            ptSubs[ii].nLevelType = LEVEL_TYPE_NONE;
        } else {
            int32_t nType = 0;
            while (nType < NUM_LEVEL_TYPES && std::strcmp(tRow.szLevelName, gszLevelTypeNames[nType]) != 0) {
                ++nType;
            }
            // Reaching the limit means that no type has this name, for instance because of
            // different letter case, and the load stops here.
            TOVIK_ASSERT_TEXT(nType < NUM_LEVEL_TYPES, "ii < NUM_LEVEL_TYPES");
            ptSubs[ii].nLevelType = nType;
        }
        if (tRow.szTileName[0] == '0') {
            ptSubs[ii].nTileType = 0;
        } else {
            /* An empty name finds the first empty slot, 15. */
            int32_t nTile = 0;
            while (nTile < NUM_BASE_TILES && std::strcmp(tRow.szTileName, gszBaseTileNames[nTile]) != 0) {
                ++nTile;
            }
            TOVIK_ASSERT_TEXT(nTile < NUM_BASE_TILES, "ii < NUM_BASE_TILES");
            ptSubs[ii].nTileType = nTile;
        }
        ptSubs[ii].bStyle = tRow.bStyle;
        ptSubs[ii].bStartSequence = tRow.bStartSequence;
        ptSubs[ii].bEndSequence = tRow.bEndSequence;
        ptSubs[ii].nCelNum = 0;
        for (int32_t nCel = 0; nCel < AUTOMAP_CELS; ++nCel) {
            ptSubs[ii].nCel[nCel] = tRow.nCel[nCel];
        }
        // Counts the cels before the first -1: a row starting 12, 13, -1 gets 2. A row without -1
        // gets AUTOMAP_CELS, where the first test keeps the index inside the array.
        while (ptSubs[ii].nCelNum < AUTOMAP_CELS && ptSubs[ii].nCel[ptSubs[ii].nCelNum] != -1) {
            ++ptSubs[ii].nCelNum;
        }
        // The lookup draws a number below nCelNum, so a row that starts with -1 would leave
        // nothing to choose from.
        TOVIK_ASSERT_TEXT(ptSubs[ii].nCelNum, "ptSubs[ii].nCelNum");
    }
    // Only possible now, since tRow refers into these rows during the loop and its values have
    // been copied out.
    DataTablesFreeTable(ptRows);
    sgptAutomapCels = ptSubs;
    sgnAutomapCels = nSize;

    /* One range per run of a level type; a later run of a type replaces an
     * earlier one. */
    sgtAutomapTypeRange = sNoAutomapRanges();
    int32_t ii = 0;
    // The inner loop passes over a whole run, and since a row matches its own type, each round
    // advances by at least one. For types 2, 2, 5 the ranges become 0 to 2 for type 2 and 2 to 3
    // for type 5, ends excluded. Rows of one type must therefore be adjacent to be found.
    while (ii < nSize) {
        const int32_t nType = ptSubs[ii].nLevelType;
        sgtAutomapTypeRange[nType].nStart = ii;
        while (ii < nSize && ptSubs[ii].nLevelType == nType) {
            ++ii;
        }
        TOVIK_ASSERT_TEXT(ii <= nSize, "ii <= nSize");
        sgtAutomapTypeRange[nType].nEnd = ii;
    }
}

void DataTablesFreeAutomap(void) {
    sFree(sgptAutomapCels, __LINE__);
    sgptAutomapCels = nullptr;
    sgnAutomapCels = 0;
    // Has to go with the cels: with old ranges left in place, a lookup would index the null table
    // instead of returning -1.
    sgtAutomapTypeRange = sNoAutomapRanges();
}

// Looks for the first row that fits the tile type, style and sequence, then picks one of its cels
// at random. The order of rows in the file is therefore a priority: a row with AUTOMAP_ANY hides
// later, more specific ones of the same tile type. A call without a match returns -1 and leaves
// the seed as it was.
int32_t DataTablesGetAutomapCel(int eLevelType, int nTileType, int nStyle, int nSequence) {
    TOVIK_ASSERT_TEXT(eLevelType != LEVEL_TYPE_NONE, "eLevelType != LEVEL_TYPE_NONE");
    if (eLevelType < 0 || eLevelType >= NUM_LEVEL_TYPES) {
        return -1;
    }
    const int32_t nStart = sgtAutomapTypeRange[eLevelType].nStart;
    const int32_t nEnd = sgtAutomapTypeRange[eLevelType].nEnd;
    if (nStart == -1) {
        return -1;
    }
    // The load sets both ends of a range together, so a start without an end means the ranges are
    // damaged.
    TOVIK_ASSERT_TEXT(nEnd != -1, "nEnd != -1");
    for (int32_t ii = nStart; ii < nEnd; ++ii) {
        const AUTOMAP_CEL_STRUCT* ptCel = &sgptAutomapCels[ii];
        if (ptCel->nLevelType != eLevelType || ptCel->nTileType != nTileType) {
            continue;
        }
        if (ptCel->bStyle != AUTOMAP_ANY && ptCel->bStyle != nStyle) {
            continue;
        }
        // Both ends are inclusive: a row with start 2 and end 5, neither being AUTOMAP_ANY, takes
        // sequences 2, 3, 4 and 5.
        if (ptCel->bStartSequence != AUTOMAP_ANY &&
            (ptCel->bStartSequence > nSequence || ptCel->bEndSequence < nSequence)) {
            continue;
        }
        /* Every entry has at least one cel (the load makes sure of it). */
        return ptCel->nCel[RandomNumber(&sgtAutomapSeed, ptCel->nCelNum)];
    }
    return -1;
}

/* ---- Column lists, for checks of the data files ----------------------------------------- */

const EXCEL_FIELD_STRUCT* DataTablesGetLevelTableColumns(LEVEL_TABLE_COLUMNS eList) {
    // Hands out the same lists the loaders use, so a check of the data files cannot drift from the
    // load. They are constants that must not be freed, and no length comes with them because each
    // one carries its closing entry.
    switch (eList) {
        case LEVEL_COLUMNS_STATS:
            return sgtLevelStatsFields.data();
        case LEVEL_COLUMNS_DEFS:
            return sgtLevelDefFields.data();
        case LEVEL_COLUMNS_TYPES:
            return sgtLevelTypeFields.data();
        case LEVEL_COLUMNS_PRESETS:
            return sgtPresetDefFields.data();
        case LEVEL_COLUMNS_WARPS:
            return sgtWarpDefFields.data();
        case LEVEL_COLUMNS_MAZES:
            return sgtMazeDefFields.data();
        case LEVEL_COLUMNS_SUBS:
            return sgtTileSubsFields.data();
        case LEVEL_COLUMNS_AUTOMAP:
            return sgtAutomapFields.data();
        // A value outside the known lists gives null, which the caller has to test before walking
        // the columns.
        default:
            return nullptr;
    }
}

}  // extern "C"
