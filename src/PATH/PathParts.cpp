/* The table of the path module's calls into other modules. */
#include "PATH/PathParts.h"

#include "Monsters/Monsters.h"
#include "Platform/Platform.h"
#include "Platform/Tovik.h"

namespace {

// Holds the one pointer through which the path module finds its outside functions: it starts at
// the library's own constant table, and PathPartsGet reads it anew for every PATH_PART use, so a
// table swapped in by a test takes effect from the next use on.
constexpr const char* sgszSourceFile = "PATH\\Path";

/* The unit module's own functions, its object-table reads and modes among
 * them, and the monster rules. */
constexpr PATH_PARTS_STRUCT sgtLibraryParts = {
    .pfnUnitGetPosX = UnitGetPosX,
    .pfnUnitGetPosY = UnitGetPosY,
    .pfnUnitGetRoom = UnitGetRoom,
    .pfnUnitGetSizeX = UnitGetSizeX,
    .pfnUnitGetSizeY = UnitGetSizeY,
    .pfnUnitGetCollisionMask = UnitGetCollisionMask,
    .pfnUnitGetDistanceToUnit = UnitGetDistanceToUnit,
    .pfnUnitAddToRoom = UnitAddToRoom,
    .pfnUnitRemoveFromRoom = UnitRemoveFromRoom,
    .pfnUnitAddToChangedList = UnitAddToChangedList,
    .pfnUnitIsDoor = UnitIsDoor,
    .pfnUnitTestObjectOrientation = UnitTestObjectOrientation,
    .pfnUnitGetHasCollision = UnitGetHasCollision,
    .pfnUnitIsInMoveMode = UnitIsInMoveMode,
    .pfnUnitSetMode = UnitSetMode,
    .pfnMonsterGetBaseId = MonsterGetBaseId,
    .pfnMonsterCanEnterTown = MonsterCanEnterTown,
    .pfnMonsterIsFlying = MonsterIsFlying,
    .pfnMonsterOpensDoors = MonsterOpensDoors,
};

const PATH_PARTS_STRUCT* sgptParts = &sgtLibraryParts;

}  // namespace

extern "C" {

const PATH_PARTS_STRUCT* PathPartsGet(void) { return sgptParts; }

// PATH_PART passes the entry's name without its prefix, so an empty pfnUnitSetMode is reported as
// UnitSetMode.
void PathPartMissing(const char* szName) {
    char szMessage[128];
    TovikFormat(szMessage, sizeof(szMessage), "%s is not in the library yet", szName);
    TOVIK_FATAL_ERROR(szMessage);
}

const PATH_PARTS_STRUCT* PathPartsSetForTesting(const PATH_PARTS_STRUCT* ptParts) {
    const PATH_PARTS_STRUCT* ptOld = sgptParts;
    // Only the pointer is kept, so the caller's table has to stay alive until another table, or
    // null, is installed.
    sgptParts = ptParts ? ptParts : &sgtLibraryParts;
    return ptOld;
}

}  // extern "C"
