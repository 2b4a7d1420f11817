/*
 * The animation data: one record per animation of a unit (a player class,
 * monster type or object type in one mode with one weapon class): its frames
 * per direction, its speed and the event of each frame. Read whole from
 * "%s\AnimData.quorl" under DATA\GLOBAL by the data-table manager and looked
 * up by the component name through a 256-bucket hash of the name.
 *
 * The file, little-endian, is 256 buckets one after the other with no
 * header: each a u32 record count, then that many 160-byte records. A
 * record lies in the bucket of the sum of its name's bytes modulo 256.
 */
#ifndef QUORL_DATATBLS_ANIMTBLS_H
#define QUORL_DATATBLS_ANIMTBLS_H

#include <stdint.h>

#include "SRC/Archive.h"
#include "UNITS/Units.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ANIMDATA_FILE_NAME "AnimData.quorl"
#define ANIMDATA_BUCKETS 256
#define ANIMDATA_NAME_SIZE 8
/* Event bytes of a record, one per frame 0 to 143. */
#define MAX_FRAMES 144
/* The default record, given for a name that no record bears. */
#define ANIMDATA_DEFAULT_FRAMES 0x800
#define ANIMDATA_DEFAULT_SPEED 0x100

typedef struct ANIMDATA_RECORD {
    char szName[ANIMDATA_NAME_SIZE]; /* upper case, padded with zero bytes */
    uint32_t dwFrames;               /* per direction */
    uint32_t dwSpeed;                /* 8.8: 0x100 plays a frame a tick */
    uint8_t bEvents[MAX_FRAMES];     /* 0 none, 1 to 4 an event */
} ANIMDATA_RECORD;

typedef struct ANIM_DATA_TABLE_STRUCT {
    uint8_t* pFile;                              /* the file; the records are used in place */
    const uint8_t* apBuckets[ANIMDATA_BUCKETS]; /* each at its bucket's count */
    ANIMDATA_RECORD tDefault;                    /* frames 0x800, speed 0x100, no events */
} ANIM_DATA_TABLE_STRUCT;

/* Reads the file and indexes its buckets (no pool). A bucket that runs past
 * the end of the file is a fatal data-file error naming the file. */
ANIM_DATA_TABLE_STRUCT* DataTablesLoadAnimData(HARCHIVE hArchive);
/* Frees the file and the table (null does nothing). */
void DataTablesFreeAnimData(ANIM_DATA_TABLE_STRUCT* ptTable);
/* The loaded table (null before the load). */
ANIM_DATA_TABLE_STRUCT* DataTablesGetAnimDataTable(void);

/* The record of the name, or null. The name is copied, upper-cased (a to z
 * only), into a zeroed 12-byte buffer; the caller's text is never written.
 * A name longer than 8 characters ends the process
 * ("StringLength((LPCTSTR)pdwName1) <= 8"), whatever bucket it falls in, and
 * so does a record whose name runs on past 8 characters
 * ("StringLength((LPCTSTR)pdwName2) <= 8"). The first match in file order
 * wins. */
const ANIMDATA_RECORD* DataTablesFindAnimData(const char* szName);

/* The frames and speed of the named record, and its first event frame: the
 * first frame below the frame count (and below MAX_FRAMES) with an event, or
 * the frame count when there is none. A name no record bears ends the
 * process ("ptInfo"). */
void DataTablesGetAnimDataInfo(const char* szName, uint32_t* pdwFrames, uint32_t* pdwSpeed,
                               uint32_t* pdwFirstEvent);
int32_t DataTablesReturnZero(void);

/* The record of the unit's animation in that class, mode and type, its
 * weapon class computed from the inventory; the default record when none
 * matches. */
const ANIMDATA_RECORD* DataTablesGetUnitAnimInfo(UNIT_STRUCT* hUnit, int32_t nClass, int32_t nMode, uint32_t eType,
                                                 struct INVENTORY_STRUCT* hInventory);
/* Overwrites the speed of the unit's current animation record; fatal
 * "DataTablesUnitAnimInfoDebugSet" when there is none. The record is shared
 * by every game of the process: a debugging aid only. */
void DataTablesUnitAnimInfoDebugSet(UNIT_STRUCT* hUnit, uint32_t dwSpeed);

/* Test seam, not exported: makes a table the one the lookups use (null:
 * none) and returns the one that was. */
ANIM_DATA_TABLE_STRUCT* DataTablesSetAnimDataTableForTesting(ANIM_DATA_TABLE_STRUCT* ptTable);

#ifdef __cplusplus
}
#endif

#endif
