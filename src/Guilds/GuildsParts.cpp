/* The table of calls into the inventory, which is not part of the library
 * yet. */
#include "Guilds/GuildsParts.h"

namespace {

constexpr const char* sgszSourceFile = "Guilds";

/* Every entry is empty until the inventory joins the library. */
constexpr GUILDS_PARTS_STRUCT sgtLibraryParts = {};

const GUILDS_PARTS_STRUCT* sgptParts = &sgtLibraryParts;

}  // namespace

extern "C" {

const GUILDS_PARTS_STRUCT* GuildsPartsGet(void) { return sgptParts; }

void GuildsPartMissing(const char* szName) {
    char szMessage[128];
    TovikFormat(szMessage, sizeof(szMessage), "%s is not in the library yet", szName);
    TOVIK_FATAL_ERROR(szMessage);
}

const GUILDS_PARTS_STRUCT* GuildsPartsSetForTesting(const GUILDS_PARTS_STRUCT* ptParts) {
    const GUILDS_PARTS_STRUCT* ptOld = sgptParts;
    sgptParts = ptParts ? ptParts : &sgtLibraryParts;
    return ptOld;
}

}  // extern "C"
