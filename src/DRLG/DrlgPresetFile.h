/*
 * Preset map files: a hand-made piece of map (layers of tile words, the
 * units that stand on it, the clusters that tile substitution exchanges and
 * the walking paths of some of its units), parsed from its versioned binary
 * form, and the act-relative id getters that the host reads.
 *
 * A parsed file is shared by every game, level and room that uses it (the
 * file cache owns it). Once the cache has handed it out it is only read.
 */
#ifndef QUORL_DRLG_DRLGPRESETFILE_H
#define QUORL_DRLG_DRLGPRESETFILE_H

#include <stdint.h>

#include "SRC/Archive.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Versions above the newest read as the newest. */
#define DRLG_PRESET_NEWEST_VERSION 18

#define DRLG_PRESET_MAX_WALLS 4
#define DRLG_PRESET_MAX_FLOORS 2

/* Substitution types: 0 a plain preset; 1 and 2 carry a tag layer and
 * clusters for tile substitution. */
#define DRLG_PRESET_SUBST_NONE 0
#define DRLG_PRESET_SUBST_PATTERN 1
#define DRLG_PRESET_SUBST_VARIANTS 2

/* Modes the parser gives its units. */
#define DRLG_PRESET_MODE_MONSTER 1
#define DRLG_PRESET_MODE_ITEM 3

/* A cluster of tiles that tile substitution may stamp: its own rectangle
 * (tiles of the preset) is the pattern; variant v is the rectangle of the
 * same size that starts (nWidth + 1) x (v + 1) tiles to the right. */
typedef struct DRLG_PRESET_CLUSTER_STRUCT {
    int32_t nX;
    int32_t nY;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nVariants;
} DRLG_PRESET_CLUSTER_STRUCT;

typedef struct DRLG_PRESET_PATH_POINT_STRUCT {
    int32_t nHostValue; /* stored for the host; 1 in files before version 15 */
    int32_t nX;         /* game cells from the preset's corner */
    int32_t nY;
} DRLG_PRESET_PATH_POINT_STRUCT;

typedef struct DRLG_PRESET_PATH_STRUCT {
    int32_t nPoints;
    DRLG_PRESET_PATH_POINT_STRUCT* ptPoints; /* owned */
} DRLG_PRESET_PATH_STRUCT;

/* A unit of a preset: in a file relative to the preset, in a region to the
 * level, in a room to the room (game cells, 5 per tile). */
typedef struct DRLG_PRESET_UNIT_STRUCT {
    int32_t nUnitType; /* 1 monster, 2 object, 4 item; others pass unchanged */
    int32_t nClassId;  /* monster class, object class, item row or other id */
    int32_t nMode;     /* 1 monsters, 3 items, 0 otherwise */
    int32_t nX;
    int32_t nY;
    uint32_t dwFlags; /* the file's flags; 1 for units the generator adds */
    DRLG_PRESET_PATH_STRUCT* ptPath; /* owned, or null */
    struct DRLG_PRESET_UNIT_STRUCT* ptNext;
} DRLG_PRESET_UNIT_STRUCT;

/* A parsed preset map file. Every layer is (nSizeX + 1) x (nSizeY + 1)
 * tile words (tile corners), row by row, and points into pData; slots
 * beyond the wall and floor counts are null. Wall and floor layers from
 * the second on carry their layer number in the variant bits (18 and 19)
 * of every word, set once here so that no user writes the shared file. */
typedef struct DRLG_PRESET_FILE_STRUCT {
    int32_t nSubstType;
    void* pData; /* the whole file's buffer, owned */
    int32_t nSizeX; /* tiles */
    int32_t nSizeY;
    int32_t nWalls;  /* 1 .. 4 */
    int32_t nFloors; /* 1 .. 2 */
    uint32_t* pdwOrientations[DRLG_PRESET_MAX_WALLS]; /* one per wall layer */
    uint32_t* pdwWalls[DRLG_PRESET_MAX_WALLS];
    uint32_t* pdwFloors[DRLG_PRESET_MAX_FLOORS];
    uint32_t* pdwShadows;
    uint32_t* pdwTags; /* files before version 4 and substitution files only */
    int32_t nClusters;
    DRLG_PRESET_CLUSTER_STRUCT* ptClusters; /* owned */
    DRLG_PRESET_UNIT_STRUCT* ptUnitFirst;   /* owned; the unit read last first */
} DRLG_PRESET_FILE_STRUCT;

/* Reads the named file through the archive reader into ptFile, which the
 * caller has zeroed. A file that cannot be read, or whose contents do not
 * hold what its version promises, ends the process with a fatal data-file
 * error naming it. */
void DrlgPresetParseFile(DRLG_PRESET_FILE_STRUCT* ptFile, HARCHIVE hArchive, const char* szFile);
/* Frees what the parser allocated (buffer, clusters, units with their paths),
 * not the record itself. */
void DrlgPresetFreeFileData(DRLG_PRESET_FILE_STRUCT* ptFile);

/* The act-relative id tables (act 0 .. 3): the number of entries of a row
 * before its first zero, and an entry. An act or index outside the table
 * gives 0. */
int32_t DrlgPresetGetActObjectCount(uint8_t bAct);
int32_t DrlgPresetGetActObject(uint8_t bAct, int32_t nIndex);
int32_t DrlgPresetGetActMonsterCount(uint8_t bAct);
int32_t DrlgPresetGetActMonster(uint8_t bAct, int32_t nIndex);

#ifdef __cplusplus
}
#endif

#endif
