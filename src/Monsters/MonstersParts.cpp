/* The table of calls into modules that are not part of the library yet. */
#include "Monsters/MonstersParts.h"

#include "Platform/Platform.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "Monsters\\MONSTERS";

/* The skills stay empty until they join the library. */
constexpr MONSTERS_PARTS_STRUCT sgtLibraryParts = {
    .pfnSkillsFindSkill = nullptr,
    .pfnSkillsSetMode = nullptr,
};

const MONSTERS_PARTS_STRUCT* sgptParts = &sgtLibraryParts;

}  // namespace

extern "C" {

const MONSTERS_PARTS_STRUCT* MonstersPartsGet(void) { return sgptParts; }

void MonstersPartMissing(const char* szName) {
    char szMessage[128];
    TovikFormat(szMessage, sizeof(szMessage), "%s is not in the library yet", szName);
    TOVIK_FATAL_ERROR(szMessage);
}

const MONSTERS_PARTS_STRUCT* MonstersPartsSetForTesting(const MONSTERS_PARTS_STRUCT* ptParts) {
    const MONSTERS_PARTS_STRUCT* ptOld = sgptParts;
    sgptParts = ptParts ? ptParts : &sgtLibraryParts;
    return ptOld;
}

}  // extern "C"
