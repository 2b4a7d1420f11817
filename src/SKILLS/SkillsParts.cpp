/* The table of calls into modules that are not part of the library yet. */
#include "SKILLS/SkillsParts.h"

#include "Platform/Platform.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "SKILLS\\Skills";

/* Every entry waits for the monsters or the inventory. */
constexpr SKILLS_PARTS_STRUCT sgtLibraryParts = {};

const SKILLS_PARTS_STRUCT* sgptParts = &sgtLibraryParts;

}  // namespace

extern "C" {

const SKILLS_PARTS_STRUCT* SkillsPartsGet(void) { return sgptParts; }

void SkillsPartMissing(const char* szName) {
    char szMessage[128];
    TovikFormat(szMessage, sizeof(szMessage), "%s is not in the library yet", szName);
    TOVIK_FATAL_ERROR(szMessage);
}

const SKILLS_PARTS_STRUCT* SkillsPartsSetForTesting(const SKILLS_PARTS_STRUCT* ptParts) {
    const SKILLS_PARTS_STRUCT* ptOld = sgptParts;
    sgptParts = ptParts ? ptParts : &sgtLibraryParts;
    return ptOld;
}

}  // extern "C"
