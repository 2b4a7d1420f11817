/*
 * The unit token tables: the short codes that name each unit type (player
 * class, monster type, object type) and each animation mode of the three
 * kinds of unit, each graphic component and each armour class. The type and
 * mode rows of one kind share one block behind a descriptor. Also the
 * transform tables, which hold nothing. Loaded once by the data-table
 * manager, read-only afterwards.
 */
#ifndef QUORL_DATATBLS_TOKTBLS_H
#define QUORL_DATATBLS_TOKTBLS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TOKEN_NAME_LENGTH 31
/* One direction column per monster mode. */
#define TOKEN_DIRECTIONS 16

/* Kinds of a token lookup. */
#define TOKEN_KIND_TYPE 0
#define TOKEN_KIND_MODE 1

/* One row of any token table. */
typedef struct TOKEN_STATS_STRUCT {
    char szName[TOKEN_NAME_LENGTH + 1];
    uint32_t dwToken; /* four characters, a short token padded with blanks */
    /* DT_Dir .. RN_Dir, read for montype and monmode only (0 elsewhere) */
    uint8_t bDirections[TOKEN_DIRECTIONS];
} TOKEN_STATS_STRUCT;

/* The rows of one kind: all type rows, then all mode rows, in one block. */
typedef struct TOKEN_DATA_TBL_DESC_STRUCT {
    uint32_t nCount; /* type rows + mode rows */
    TOKEN_STATS_STRUCT* ptTokenStats;
    TOKEN_STATS_STRUCT* ptTypeStats;
    TOKEN_STATS_STRUCT* ptModeStats;
} TOKEN_DATA_TBL_DESC_STRUCT;

/* Each takes the type file's and the mode file's whole-file buffers, which
 * it consumes. */
void DataTablesLoadPlayerTokens(void* pTypes, uint32_t dwTypesSize, void* pModes, uint32_t dwModesSize);
void DataTablesLoadMonsterTokens(void* pTypes, uint32_t dwTypesSize, void* pModes, uint32_t dwModesSize);
void DataTablesLoadObjectTokens(void* pTypes, uint32_t dwTypesSize, void* pModes, uint32_t dwModesSize);
void DataTablesLoadComponentTokens(void* pBuffer, uint32_t dwSize);
void DataTablesLoadArmorTokens(void* pBuffer, uint32_t dwSize);
/* Frees the three blocks, then the component and armour rows (a second free
 * does nothing). */
void DataTablesFreeTokens(void);

TOKEN_DATA_TBL_DESC_STRUCT* DataTablesGetPlayerTokenDesc(void);
TOKEN_DATA_TBL_DESC_STRUCT* DataTablesGetMonsterTokenDesc(void);
TOKEN_DATA_TBL_DESC_STRUCT* DataTablesGetObjectTokenDesc(void);
/* The type row (kind 0) or mode row (kind 1) nIndex; null for any other
 * kind, or an index (unsigned) not below that kind's own row count. The
 * player lookup of a loaded count asserts the table
 * ("sgtPlayerTokenDataTblDesc.ptTokenStats"). */
TOKEN_STATS_STRUCT* DataTablesGetPlayerToken(int32_t nIndex, int32_t nKind);
TOKEN_STATS_STRUCT* DataTablesGetMonsterToken(int32_t nIndex, int32_t nKind);
TOKEN_STATS_STRUCT* DataTablesGetObjectToken(int32_t nIndex, int32_t nKind);
/* The composit and armtype rows; an index outside the rows ends the process
 * ("(sgptComponentTokenStats + eComponent)", "(sgptArmorTokenStats + nIndex)"). */
TOKEN_STATS_STRUCT* DataTablesGetComponentToken(int32_t eComponent);
TOKEN_STATS_STRUCT* DataTablesGetArmorToken(int32_t nIndex);

/* The transform tables: nothing to load or free; the getter warns "0" and
 * answers 0. */
void DataTablesLoadTransforms(void);
void DataTablesFreeTransforms(void);
int32_t DataTablesGetTransform(uint32_t dwUnused1, uint32_t dwUnused2);

#ifdef __cplusplus
}

struct EXCEL_FIELD_STRUCT;
/* The column lists: plain (name, token) and with the direction columns. */
const EXCEL_FIELD_STRUCT* DataTablesGetTokenFields();
const EXCEL_FIELD_STRUCT* DataTablesGetDirectionTokenFields();
#endif

#endif
