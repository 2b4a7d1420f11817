#ifndef QUORL_TESTS_DRLG_PRESETITEMFIXTURE_H
#define QUORL_TESTS_DRLG_PRESETITEMFIXTURE_H

#include <cstdint>

struct ITEM_STATS_STRUCT;
extern "C" ITEM_STATS_STRUCT* DataTablesGetItemStatsByCode(uint32_t dwCode, int* pnClass);

/* The item row the fixture gives "hdm ". */
constexpr int kPresetFixtureHdmClass = 42;
extern bool gbPresetFixtureKnowsHdm;

#endif
