/*
 * The tables that the data-table manager itself holds, shared by the
 * manager and the loaders that fill them. Not exported.
 */
#ifndef QUORL_DATATBLS_DATATBLSINTERNAL_H
#define QUORL_DATATBLS_DATATBLSINTERNAL_H

#include <stdint.h>

/* In this order. Each member is filled by its table's loader and cleared by
 * its free; the charstats row count is not kept (the load makes sure that
 * there are the five classes). */
struct DATA_TABLES_STRUCT {
    struct CHAR_STATS_STRUCT* ptCharStats;
    struct SKILL_STATS_STRUCT* ptSkills;
    int nNumSkills;
    struct ANIM_DATA_TABLE_STRUCT* ptAnimData;
    int32_t* pnExperience;
    struct DIFFICULTY_LEVEL_STRUCT* ptDifficultyLevels;
    int nNumDifficultyLevels;
};

extern DATA_TABLES_STRUCT sgtDataTables;

#endif
