/* The table of calls the item modules make into other modules: the
 * inventory's, the quest records' and the skill table's two columns, all the
 * library's own. */
#include "ITEMS/ItemsParts.h"

#include "DATATBLS/CharTbls.h"
#include "INVENTORY/Inventory.h"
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

/* Constant, so that it is in place before any other file's initializers
 * read it. */
constexpr ITEMS_PARTS_STRUCT sgtLibraryParts = {
    .pfnInventoryGetFirstNode = InventoryGetFirstNode,
    .pfnInvListGetNext = InvListGetNext,
    .pfnInvListGetItem = InvListGetItem,
    .pfnInvListGetNodeKind = InvListGetNodeKind,
    .pfnInventoryGetExtraItem = InventoryGetExtraItem,
    .pfnInventoryGetItemFromBodyLoc = InventoryGetItemFromBodyLoc,
    .pfnInventoryGetPrimaryWeapon = InventoryGetPrimaryWeapon,
    .pfnInventoryFindBeltStack = InventoryFindBeltStack,
    .pfnInventoryGetItemCount = InventoryGetItemCount,
    .pfnQuestRecordGetFlag = QuestRecordGetFlag,
    .pfnDataTablesGetSkillReqLevel = sGetSkillReqLevel,
    .pfnDataTablesGetSkillRow = sGetSkillRow,
};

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
