/* The table of calls into modules that are not part of the library yet:
 * the inventory. The skill table's two columns and the quest records' flags
 * are the library's own. */
#include "ITEMS/ItemsParts.h"

#include "DATATBLS/CharTbls.h"
#include "Platform/Tovik.h"
#include "QuestRecord/QuestRecord.h"

namespace {

constexpr const char* sgszSourceFile = "ITEMS\\SaveLoad";

int32_t sGetSkillReqLevel(int32_t nSkill) {
    const SKILL_STATS_STRUCT* ptSkill = DataTablesGetSkillStats(nSkill);
    return ptSkill ? ptSkill->bReqLevel : -1;
}

int32_t sGetSkillRow(int32_t nSkill) {
    const SKILL_STATS_STRUCT* ptSkill = DataTablesGetSkillStats(nSkill);
    return ptSkill ? ptSkill->bSkillRow : -1;
}

/* The inventory's entries are empty until the inventory joins the library. */
ITEMS_PARTS_STRUCT sMakeLibraryParts() {
    ITEMS_PARTS_STRUCT tParts = {};
    tParts.pfnDataTablesGetSkillReqLevel = sGetSkillReqLevel;
    tParts.pfnDataTablesGetSkillRow = sGetSkillRow;
    tParts.pfnQuestRecordGetFlag = QuestRecordGetFlag;
    return tParts;
}

const ITEMS_PARTS_STRUCT sgtLibraryParts = sMakeLibraryParts();

const ITEMS_PARTS_STRUCT* sgptParts = &sgtLibraryParts;

}  // namespace

extern "C" {

const ITEMS_PARTS_STRUCT* ItemsPartsGet(void) { return sgptParts; }

void ItemsPartMissing(const char* szName) {
    char szMessage[128];
    TovikFormat(szMessage, sizeof(szMessage), "%s is not in the library yet", szName);
    TOVIK_FATAL_ERROR(szMessage);
}

const ITEMS_PARTS_STRUCT* ItemsPartsSetForTesting(const ITEMS_PARTS_STRUCT* ptParts) {
    const ITEMS_PARTS_STRUCT* ptOld = sgptParts;
    sgptParts = ptParts ? ptParts : &sgtLibraryParts;
    return ptOld;
}

}  // extern "C"
