/*
 * An item base table for the item rules, mods and prices: one class of each
 * item type these rules name, with the columns they read, and item units
 * whose property list (flag 0x40) the host would have made.
 */
#ifndef QUORL_TESTS_ITEMS_ITEMRULESFIXTURE_H
#define QUORL_TESTS_ITEMS_ITEMRULESFIXTURE_H

#include <cstdint>
#include <string>

#include "ItemsFixture.h"
#include "Stats/Stats.h"

namespace itemstest {

/* Classes of the rule table, in row order: weapons, armour, misc. */
enum RULE_CLASS : int32_t {
    RC_SWORD = 0, /* type 30, mindam 3, maxdam 9, reqstr 20, reqdex 10, cost 100, ubercode "0" */
    RC_SCEPTER,   /* 24 */
    RC_WAND,      /* 25 */
    RC_STAFF,     /* 26 */
    RC_BOW,       /* 27 */
    RC_XBOW,      /* 35 */
    RC_AXE,       /* 28 */
    RC_KNIFE,     /* 35, throwable and stackable */
    RC_LEGEND,    /* 38, quest, code "leg" */
    RC_MACE,      /* 29 */
    RC_ARMOR,     /* 3, minac 10, maxac 20, cost 200, ubercode "0" */
    RC_SHIELD,    /* 2, hasinv, 2 sockets */
    RC_BOOTS,     /* 15 */
    RC_HELM,      /* 37 */
    RC_GLOVES,    /* 16 */
    RC_BELT,      /* 19 */
    RC_UBER,      /* 3 with another ubercode */
    RC_RING,      /* 10 */
    RC_AMULET,    /* 12 */
    RC_ARROWS,    /* 5, stackable */
    RC_GEM,       /* 20, code "gcv" (gem 0), cost 500 */
    RC_BOOK,      /* 18 */
    RC_SCROLL,    /* 22 */
    RC_GOLD,      /* 4 */
    RC_HP1,       /* 9, "hp1" */
    RC_HP3,       /* 9, "hp3" */
    RC_QUESTTYPE, /* 39 */
    RC_COUNT
};

/* Loads the rule table while it lives. */
class RuleTable {
public:
    RuleTable();
    ~RuleTable();
    RuleTable(const RuleTable&) = delete;
    RuleTable& operator=(const RuleTable&) = delete;
};

/* The library's skill table while it lives: skills 0 to nSkill, the last
 * with the reqlevel and skillrow given and the others 0, so that a skill
 * past nSkill has no row at all. */
class SkillTable {
public:
    SkillTable(int32_t nSkill, int32_t nReqLevel, int32_t nSkillRow);
    ~SkillTable();
    SkillTable(const SkillTable&) = delete;
    SkillTable& operator=(const SkillTable&) = delete;
};

/* An item of the class with its record, seeded with dwSeed, and an empty
 * property list. */
UNIT_STRUCT* AddPropertyItem(ItemWorld& tWorld, int32_t nClass, uint32_t dwSeed);
/* The item's property list. */
STATS_LIST_STRUCT* PropertyList(UNIT_STRUCT* hItem);

}  // namespace itemstest

#endif
