/*
 * What the monster tables share with the library's other modules, not
 * exported: the reads by class that the parts tables of the units, the
 * composites and the skills point to, and the free of the unique-name
 * lists and the superuniques that the monstats free makes.
 */
#ifndef QUORL_DATATBLS_MONSTERTBLSINTERNAL_H
#define QUORL_DATATBLS_MONSTERTBLSINTERNAL_H

#include <stdint.h>

/* BaseW, CompositeDeath, nWalkSpeed, Velocity and IsNPC of a class; fatal
 * "ptStats" for a class outside 0 to 410. */
uint32_t DataTablesMonsterGetBaseW(int32_t nClass);
int32_t DataTablesMonsterGetCompositeDeath(int32_t nClass);
int32_t DataTablesMonsterGetWalkSpeed(int32_t nClass);
int32_t DataTablesMonsterGetVelocity(int32_t nClass);
int32_t DataTablesMonsterIsNPC(int32_t nClass);
/* Skill1 to Skill5, Skill1Seq to Skill5Seq (nIndex 0 to 4, else fatal
 * "nI < NUM_SKILLS_PER_MONSTER") and CorpseSel of a class; fatal "ptStats"
 * for a class outside the table. */
int32_t DataTablesMonsterGetSkill(int32_t nClass, int32_t nIndex);
int32_t DataTablesMonsterGetSkillSeq(int32_t nClass, int32_t nIndex);
int32_t DataTablesMonsterGetCorpseSel(int32_t nClass);

/* Frees the four unique-name lists and the superuniques (each only when
 * present); every pointer becomes null, the counts stay. */
void DataTablesFreeMonsterNameTables(void);

#endif
