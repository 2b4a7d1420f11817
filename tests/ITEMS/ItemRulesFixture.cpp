/*
 * Builds small item and skill tables as tab-separated text in memory and hands them to the regular
 * table loaders. RuleTable and SkillTable load in their constructors and free in their
 * destructors, so the tables last as long as those objects. The order of the rows gives the class
 * numbers that the tests pass to AddPropertyItem. That function makes a seeded item with an empty
 * property list, which PropertyList later finds again by its flag.
 */
#include "ItemRulesFixture.h"

#include <vector>

#include "DATATBLS/CharTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "RANDOM/Random.h"
#include "support/TestHost.h"

namespace itemstest {

namespace {

// Each row must supply 28 cells in this order: the code, the type and 26 more. An empty cell still
// needs its tab, or every later value slides into the wrong column.
const char* const kColumns =
    "code\ttype\tstackable\tthrowable\tmindam\tmaxdam\tminac\tmaxac\tcost\tubercode\tquest\treqstr\treqdex\t"
    "level\tbodyloc1\tbodyloc2\thasinv\tgemsockets\tTransform\tInvTrans\tdurability\tnodurability\tquivered\t"
    "wclass\tgroup\tautobelt\tspellicon\tbitfield1\r\n";

std::string sRow(const char* szCode, int nType, const std::string& sRest) {
    return std::string(szCode) + "\t" + std::to_string(nType) + "\t" + sRest + "\r\n";
}

/* stackable throwable mindam maxdam minac maxac cost ubercode quest reqstr
 * reqdex level bodyloc1 bodyloc2 hasinv gemsockets Transform InvTrans
 * durability nodurability quivered wclass group autobelt spellicon bitfield1 */
const char* const kWeapon = "0\t0\t3\t9\t0\t0\t100\t0\t0\t20\t10\t5\t4\t5\t0\t0\t2\t3\t30\t0\t0\t1hs\t1hsword\t0\t0\t1";

}  // namespace

// Rows are appended in the order of RULE_CLASS: ten weapons are 0 to 9, seven armours 10 to 16 and
// ten misc items 17 to 26. A row put in the middle renumbers all that follow, so the enum must
// change with it.
RuleTable::RuleTable() {
    std::string sWeapons = kColumns;
    sWeapons += sRow("swd", 30, kWeapon);
    sWeapons += sRow("scp", 24, kWeapon);
    sWeapons += sRow("wnd", 25, kWeapon);
    sWeapons += sRow("stf", 26, kWeapon);
    sWeapons += sRow("bow", 27, kWeapon);
    sWeapons += sRow("xbw", 35, kWeapon);
    sWeapons += sRow("axe", 28, kWeapon);
    sWeapons += sRow("tkf", 35, "1\t1\t1\t4\t0\t0\t8\t0\t0\t0\t0\t1\t4\t5\t0\t0\t0\t0\t0\t1\t0\t1ht\tdagger\t0\t0\t1");
    sWeapons += sRow("leg", 38, "0\t0\t2\t5\t0\t0\t1\t0\t1\t0\t0\t1\t4\t5\t0\t0\t0\t0\t10\t0\t0\t1hs\t1hsword\t0\t0\t1");
    sWeapons += sRow("mac", 29, kWeapon);
    std::string sArmor = kColumns;
    const char* const kArmor = "0\t0\t0\t0\t10\t20\t200\t0\t0\t30\t0\t9\t3\t0\t0\t0\t1\t2\t40\t0\t0\t\t\t0\t0\t1";
    sArmor += sRow("arm", 3, kArmor);
    sArmor += sRow("shd", 2, "0\t0\t0\t0\t5\t8\t50\t0\t0\t15\t0\t4\t5\t4\t1\t2\t1\t2\t20\t0\t0\t\t\t0\t0\t1");
    sArmor += sRow("bts", 15, kArmor);
    sArmor += sRow("hlm", 37, kArmor);
    sArmor += sRow("glv", 16, kArmor);
    sArmor += sRow("blt", 19, kArmor);
    // Matches the first armour row except for the ubercode, so a different result can be traced to
    // that column.
    sArmor += sRow("ubr", 3, "0\t0\t0\t0\t10\t20\t200\txyz\t0\t30\t0\t9\t3\t0\t0\t0\t1\t2\t40\t0\t0\t\t\t0\t0\t1");
    std::string sMisc = kColumns;
    const char* const kPlain = "0\t0\t0\t0\t0\t0\t50\t\t0\t0\t0\t1\t0\t0\t0\t0\t0\t0\t0\t1\t0\t\t\t0\t7\t0";
    sMisc += sRow("rin", 10, "0\t0\t0\t0\t0\t0\t50\t\t0\t0\t0\t1\t6\t7\t0\t0\t0\t0\t0\t1\t0\t\t\t0\t0\t0");
    sMisc += sRow("amu", 12, "0\t0\t0\t0\t0\t0\t50\t\t0\t0\t0\t1\t2\t0\t0\t0\t0\t0\t0\t1\t0\t\t\t0\t0\t0");
    sMisc += sRow("arr", 5, "1\t0\t0\t0\t0\t0\t1\t\t0\t0\t0\t1\t5\t0\t0\t0\t0\t0\t0\t1\t1\t\t\t0\t0\t0");
    sMisc += sRow("gcv", 20, "0\t0\t0\t0\t0\t0\t500\t\t0\t0\t0\t1\t0\t0\t0\t0\t0\t0\t0\t1\t0\t\t\t0\t0\t0");
    sMisc += sRow("ibk", 18, kPlain);
    sMisc += sRow("isc", 22, kPlain);
    sMisc += sRow("gld", 4, kPlain);
    // The two potions differ only in code and in autobelt, which is 1 here and 0 in the next row.
    sMisc += sRow("hp1", 9, "1\t0\t0\t0\t0\t0\t5\t\t0\t0\t0\t1\t0\t0\t0\t0\t0\t0\t0\t1\t0\t\t\t1\t0\t0");
    sMisc += sRow("hp3", 9, "1\t0\t0\t0\t0\t0\t5\t\t0\t0\t0\t1\t0\t0\t0\t0\t0\t0\t0\t1\t0\t\t\t0\t0\t0");
    sMisc += sRow("qst", 39, kPlain);
    DataTablesLoadItemStats(quorltest::MakeTableBuffer(sWeapons), static_cast<uint32_t>(sWeapons.size()),
                            quorltest::MakeTableBuffer(sArmor), static_cast<uint32_t>(sArmor.size()),
                            quorltest::MakeTableBuffer(sMisc), static_cast<uint32_t>(sMisc.size()));
}

RuleTable::~RuleTable() { DataTablesFreeItemStats(); }

SkillTable::SkillTable(int32_t nSkill, int32_t nReqLevel, int32_t nSkillRow) {
    std::string sSkills = "skill\treqlevel\tskillrow\r\n";
    // A skill's number is its row position, so zero rows fill the places before nSkill. With
    // nSkill at 0 the loop adds none and the given row comes first.
    for (int32_t n = 0; n < nSkill; ++n) {
        sSkills += "Skill" + std::to_string(n) + "\t0\t0\r\n";
    }
    sSkills += "Skill" + std::to_string(nSkill) + "\t" + std::to_string(nReqLevel) + "\t" + std::to_string(nSkillRow) + "\r\n";
    DataTablesLoadSkills(quorltest::MakeTableBuffer(sSkills), static_cast<uint32_t>(sSkills.size()));
}

SkillTable::~SkillTable() { DataTablesFreeSkills(); }

UNIT_STRUCT* AddPropertyItem(ItemWorld& tWorld, int32_t nClass, uint32_t dwSeed) {
    UNIT_STRUCT* hItem = tWorld.AddItem(nClass);
    // Replaces the item's seed with a known one, so a test can copy it and replay the same draws.
    RandomInitSeed(ITEMSDataGetHRand(hItem), dwSeed);
    for (int32_t i = 0; i < ITEMDATA_NUM_AFFIXES; ++i) {
        ITEMSDataSetAffixA(hItem, -1, i);
        ITEMSDataSetAffixB(hItem, -1, i);
    }
    ITEMSDataSetRareAffix1(hItem, -1);
    ITEMSDataSetRareAffix2(hItem, -1);
    // Linked here because ItemModsApply stops the process when the item has no property list.
    StatsLinkList(hItem, StatsAllocList(tWorld.Pool(), STATS_LIST_PROPERTIES, 0, UNIT_ITEM, hItem->dwUnitId));
    return hItem;
}

STATS_LIST_STRUCT* PropertyList(UNIT_STRUCT* hItem) { return StatsFindListByFlags(hItem, STATS_LIST_PROPERTIES); }

}  // namespace itemstest
