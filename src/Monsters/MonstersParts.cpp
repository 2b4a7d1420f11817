/* The table of calls into the skills: the library's own. */
#include "Monsters/MonstersParts.h"

#include "Platform/Platform.h"
#include "SKILLS/Skills.h"
#include "Platform/Tovik.h"

namespace {

// Keeps one shared pointer to the table of skill calls, which the getter hands out and the test
// seam swaps without a lock.
constexpr const char* sgszSourceFile = "Monsters\\MONSTERS";

constexpr MONSTERS_PARTS_STRUCT sgtLibraryParts = {
    .pfnSkillsFindSkill = SkillsFindSkill,
    .pfnSkillsSetMode = SkillsSetMode,
};

// Never null, since the setter turns null into the library's table; MONSTERS_PART dereferences it
// unchecked.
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
    // Only the pointer is kept, so a caller's table must outlive its use here.
    sgptParts = ptParts ? ptParts : &sgtLibraryParts;
    return ptOld;
}

}  // extern "C"
