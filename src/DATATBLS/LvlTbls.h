/*
 * The level tables and what levels are built from.
 *
 * "levels" is read twice, into the level records (what populates a level)
 * and the level definitions (what the level generator needs), both indexed
 * by level id. Beside them: the level types with their tile files, the
 * presets, the warps, the mazes, the tile substitutions and the automap
 * cels. Every table is loaded once by DataTablesLoadAll and only read
 * afterwards, except the automap seed (advanced by each cel choice) and the
 * working fields of the substitution rows (filled by tile substitution).
 *
 * Stored file paths keep the game's backslashes ("DATA\GLOBAL\TILES\...");
 * only the file layer maps them to the host's files.
 */
#ifndef QUORL_DATATBLS_LVLTBLS_H
#define QUORL_DATATBLS_LVLTBLS_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#include "DRLG/DrlgStructs.h"
#include "Excel/Excel.h"
#include "Platform/Garvic.h"
#include "Platform/Platform.h"
#include "SRC/Archive.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Level ids run 0 to NUM_LEVEL_IDS - 1; 0 is no level. Level types run 0 to
 * NUM_LEVEL_TYPES - 1 (DATATBLS/TableConstants.h), 0 being no type. */
#define NUM_LEVEL_IDS 110
#define LEVEL_ID_NONE 0
/* Id 109 is never a portal level: the portal list walks ids 0 to 108. */
#define NUM_PORTAL_LEVEL_IDS 109

#define NUM_PRESET_DEFS 863
#define NUM_WARP_TYPES 71

#define LEVEL_NAME_CHARS 40      /* wide characters of a localized name, NUL included */
#define LEVEL_TEXT_LENGTH 39     /* characters of the key and entry texts */
#define LEVEL_FILE_PATH_LENGTH 59 /* characters of a stored file path */
#define LEVEL_TYPE_FILES 32
#define PRESET_FILE_SLOTS 6
#define TILE_SUBS_WALL_LAYERS 4
#define AUTOMAP_CELS 4
/* The value of Style or StartSequence that matches anything. */
#define AUTOMAP_ANY 255

/* The folder that every file column is rewritten below. */
#define LEVEL_TILES_FOLDER "DATA\\GLOBAL\\TILES"

/* ---- levels --------------------------------------------------------------- */

/* One per level id, in record order. 8-bit fields hold unsigned numbers (a
 * cell of -1 gives 255). */
typedef struct LEVEL_STATS_STRUCT {
    uint8_t bId; /* as written in the file */
    uint8_t bPal;
    uint8_t bAct; /* 0 based */
    uint8_t bRain;
    uint8_t bMud;
    uint8_t bNoPer;
    uint8_t bIsInside;
    int32_t nWarpDist;
    uint8_t bMonLvl[3];
    int32_t nMonDen;
    uint8_t bMonUMin;
    uint8_t bMonUMax;
    uint8_t bMonWndr;
    uint8_t bMonSpcWalk;
    uint8_t bQuest;
    uint8_t bMtot; /* used entries of nM */
    int32_t nM[25]; /* monster classes that spawn in the level */
    int32_t nS[25]; /* paired with nM */
    uint8_t bUtot;
    int32_t nU[25];
    int32_t nC[5];
    int32_t nCA[5];
    int32_t nCD[5];
    uint8_t bWaypoint; /* 255: none */
    uint8_t bObjGrp[8];
    uint8_t bObjPrb[8];
    char szLevelName[LEVEL_TEXT_LENGTH + 1]; /* key of the localized name */
    char szLevelWarp[LEVEL_TEXT_LENGTH + 1]; /* key of the localized entrance text */
    char szEntryFile[LEVEL_TEXT_LENGTH + 1];
    char16_t wszLevelName[LEVEL_NAME_CHARS]; /* at most 39 characters */
    char16_t wszLevelWarp[LEVEL_NAME_CHARS];
    int32_t nThemes;
    uint8_t bSoundEnv;
} LEVEL_STATS_STRUCT;

/* One per level id: all 32-bit signed numbers but the light bytes. */
typedef struct LEVEL_DEF_STRUCT {
    int32_t nLayer;
    int32_t nSizeX;
    int32_t nSizeY;
    int32_t nOffsetX;
    int32_t nOffsetY;
    int32_t nDepend;
    int32_t nDrlgType; /* 1 maze, 2 preset, 3 outdoor */
    int32_t nLevelType;
    int32_t nSubType;
    int32_t nSubTheme;
    int32_t nSubWaypoint;
    int32_t nSubShrine;
    int32_t nVis[8];  /* level ids of the linked levels */
    int32_t nWarp[8]; /* warp id for each Vis entry, -1 none */
    uint8_t bIntensity;
    uint8_t bRed;
    uint8_t bGreen;
    uint8_t bBlue;
    int32_t nPortal; /* non-zero: a portal level */
    int32_t nPosition;
    int32_t nSaveMonsters;
    int32_t nLOSDraw;
} LEVEL_DEF_STRUCT;

/* ---- lvltypes, lvlprest, lvlwarp, lvlmaze, lvlsub -------------------------- */

typedef struct LEVEL_TYPE_DEF_STRUCT {
    char szFile[LEVEL_TYPE_FILES][LEVEL_FILE_PATH_LENGTH + 1]; /* the first "0" ends the list */
    uint8_t bAct;
} LEVEL_TYPE_DEF_STRUCT;

/* The row index is the preset id. */
typedef struct PRESET_DEF_STRUCT {
    int32_t nDef; /* as written in the file */
    int32_t nLevelId;
    int32_t nPopulate;
    int32_t nLogicals;
    int32_t nOutdoors;
    int32_t nAnimate;
    int32_t nKillEdge;
    int32_t nFillBlanks;
    int32_t nAnimSpeed; /* no column: 0, the default speed */
    int32_t nSizeX;
    int32_t nSizeY;
    int32_t nAutoMap;
    int32_t nScan;
    int32_t nPops;
    int32_t nPopPad;
    int32_t nFiles; /* file variants a level draws from */
    char szFile[PRESET_FILE_SLOTS][LEVEL_FILE_PATH_LENGTH + 1];
    int32_t nKwtMask;
} PRESET_DEF_STRUCT;

/* The row index is the warp id. */
typedef struct WARP_DEF_STRUCT {
    int32_t nSelectX;
    int32_t nSelectY;
    int32_t nSelectDX;
    int32_t nSelectDY;
    int32_t nExitWalkX;
    int32_t nExitWalkY;
    int32_t nOffsetX;
    int32_t nOffsetY;
    int32_t nLitVersion;
} WARP_DEF_STRUCT;

typedef struct MAZE_DEF_STRUCT {
    int32_t nLevel; /* level id */
    int32_t nRooms;
    int32_t nSizeX;
    int32_t nSizeY;
    int32_t nMerge;
} MAZE_DEF_STRUCT;

/* Rows are grouped by nType in ascending order. The working fields belong to
 * tile substitution and are zero after the load. */
typedef struct TILE_SUBS_STRUCT {
    int32_t nType;
    char szFile[LEVEL_FILE_PATH_LENGTH + 1]; /* a preset map file */
    int32_t nCheckAll;
    int32_t nBordType;
    int32_t nKwtMask;
    int32_t nGridSize;
    /* working fields: the row's file and views over its layers */
    struct DRLG_PRESET_FILE_STRUCT* ptFile;
    DRLG_GRID_STRUCT tOrientationViews[TILE_SUBS_WALL_LAYERS];
    DRLG_GRID_STRUCT tWallViews[TILE_SUBS_WALL_LAYERS];
    DRLG_GRID_STRUCT tFloorView;
    DRLG_GRID_STRUCT tShadowView;
    int32_t nProb[5];
    int32_t nTrials[5];
    int32_t nMax[5];
} TILE_SUBS_STRUCT;

/* ---- automap ---------------------------------------------------------------- */

typedef struct AUTOMAP_CEL_STRUCT {
    int32_t nLevelType; /* row of the level-type name table */
    int32_t nTileType;  /* slot of the base tile name table */
    uint8_t bStyle;     /* AUTOMAP_ANY: any */
    uint8_t bStartSequence; /* AUTOMAP_ANY: any */
    uint8_t bEndSequence;
    int32_t nCel[AUTOMAP_CELS];
    int32_t nCelNum; /* cels counted from nCel[0] up to the first -1; 1 to 4 */
} AUTOMAP_CEL_STRUCT;

/* ---- Loaders and frees (the data-table manager's) --------------------------- */

/* Each loader takes a whole-file text buffer of the archive reader and its
 * size; the buffer is freed here. */
void DataTablesLoadLevelStats(void* pBuffer, uint32_t dwSize);
void DataTablesLoadLevelDefs(void* pBuffer, uint32_t dwSize);
void DataTablesLoadLevelTypes(void* pBuffer, uint32_t dwSize);
/* Only with bPreloadLevelFiles: every level type's tile files, each type
 * into a zeroed 4,096-byte tile library of its own. */
void DataTablesLoadLevelTypeTiles(void);
void DataTablesLoadPresetDefs(void* pBuffer, uint32_t dwSize, int bPreloadLevelFiles);
void DataTablesLoadWarpDefs(void* pBuffer, uint32_t dwSize);
void DataTablesLoadMazeDefs(void* pBuffer, uint32_t dwSize);
/* hArchive is not used: files loaded at start are read with none. */
void DataTablesLoadTileSubs(HARCHIVE hArchive, void* pBuffer, uint32_t dwSize,
                            int bPreloadLevelFiles, int bPreloadSubFiles);
void DataTablesLoadAutomap(HARCHIVE hArchive, void* pBuffer, uint32_t dwSize);

/* Every free clears its pointers and counts: the getters then answer as
 * before the load. */
void DataTablesFreeLevelStats(void);
void DataTablesFreeLevelDefs(void);
void DataTablesFreeLevelTypes(void);
void DataTablesFreeLevelTypeTiles(void);
void DataTablesFreePresetDefs(void);
void DataTablesFreeWarpDefs(void);
void DataTablesFreeMazeDefs(void);
void DataTablesFreeTileSubs(void);
void DataTablesFreeAutomap(void);

/* ---- Exports ---------------------------------------------------------------- */

/* Fatal unless 0 < eLevelID < NUM_LEVEL_IDS; null before the load. */
LEVEL_STATS_STRUCT* DataTablesGetLevelStats(int eLevelID);
/* The level's Rain, Mud and NoPer bytes; 0 for an id outside the table. */
uint8_t DataTablesGetLevelRain(int eLevelID);
uint8_t DataTablesGetLevelMud(int eLevelID);
uint8_t DataTablesGetLevelNoPer(int eLevelID);
/* Null for an id outside the table. */
LEVEL_DEF_STRUCT* DataTablesGetLevelDef(int eLevelId);

/* Fatal "sgptDrlgLevelTypeDefs" before the load; null for a type outside the
 * table. */
LEVEL_TYPE_DEF_STRUCT* DataTablesGetLevelTypeDef(int eLevelType);
/* 1 when the level type's act is bAct, else 0 (also outside the table). */
int32_t DataTablesTestLevelTypeAct(int eLevelType, uint8_t bAct);
/* Copies the path of file nFile (0 for "File 1") into szOut, which holds
 * LEVEL_FILE_PATH_LENGTH + 1 characters; "" when nFile is not 0 to 31 or the
 * type is outside the table. */
void DataTablesGetLevelTypeFile(int eLevelType, int nFile, char* szOut);
/* Null for an id outside 0 to NUM_PRESET_DEFS - 1, or before the load. */
PRESET_DEF_STRUCT* DataTablesGetPresetDef(int nPresetId);
/* A cel number, or -1. Fatal for level type 0; -1 for a type outside the
 * name table. Each answer other than -1 advances the automap seed once. */
int32_t DataTablesGetAutomapCel(int eLevelType, int nTileType, int nStyle, int nSequence);

/* ---- Inside the library ----------------------------------------------------- */

/* The portal levels in ascending order (null when none); their number goes
 * to *pnCount. */
int32_t* DataTablesGetPortalLevels(int32_t* pnCount);
/* The first preset whose LevelId is eLevelId; null when none. */
PRESET_DEF_STRUCT* DataTablesFindPresetDefByLevel(int eLevelId);
/* Null for -1 (no warp) and for an id outside the table; fatal "sgptWarpDefs"
 * before the load. */
WARP_DEF_STRUCT* DataTablesGetWarpDef(int nWarpId);
/* The first maze row of the level; fatal "sgptMazeDefs" before the load and
 * "ii < sgnMazeDefs" when the level has none. */
MAZE_DEF_STRUCT* DataTablesGetMazeDef(int eLevelId);
/* The first row of substitution type nType; the rows of the type follow it.
 * Fatal "nType >= 0", "sgptTileSubs" and "sgpnTileSubsTypeStart"; null for
 * a type above the largest. */
TILE_SUBS_STRUCT* DataTablesGetTileSubs(int nType);
/* One past the last substitution row (null before the load): a walk over
 * the rows of a type stops there. */
TILE_SUBS_STRUCT* DataTablesGetTileSubsEnd(void);
/* The preloaded tile library of a level type; null without the preload or
 * outside the table. Nothing in the library searches it. */
GARVIC_TILELIB_STRUCT* DataTablesGetLevelTypeTileLib(int eLevelType);

/* The lock of the preset file cache: created by the substitution load when
 * files are loaded on demand (bPreloadLevelFiles 0), null otherwise. */
extern PLATFORM_CRITSECT_STRUCT* gptSubsFilesCS;

/* The column lists of the tables read here, for checks of the data files. */
typedef enum LEVEL_TABLE_COLUMNS {
    LEVEL_COLUMNS_STATS,    /* levels, first pass */
    LEVEL_COLUMNS_DEFS,     /* levels, second pass */
    LEVEL_COLUMNS_TYPES,    /* lvltypes */
    LEVEL_COLUMNS_PRESETS,  /* lvlprest */
    LEVEL_COLUMNS_WARPS,    /* lvlwarp */
    LEVEL_COLUMNS_MAZES,    /* lvlmaze */
    LEVEL_COLUMNS_SUBS,     /* lvlsub */
    LEVEL_COLUMNS_AUTOMAP,  /* automap */
    NUM_LEVEL_TABLE_COLUMNS
} LEVEL_TABLE_COLUMNS;
const EXCEL_FIELD_STRUCT* DataTablesGetLevelTableColumns(LEVEL_TABLE_COLUMNS eList);

#ifdef __cplusplus
}
#endif

#endif
