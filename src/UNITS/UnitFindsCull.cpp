/*
 * The searches that measure: the cull of a find record over a room and its
 * neighbours, the default test, the nearest unit and the adjacency test of
 * two units.
 *
 * A cull never leaves out a room of the adjacency list for being far from
 * the centre: the default test takes diagonal units beyond the range, and a
 * host's test has no range at all, so skipping would change what is found.
 *
 * The undead and explosion tests read the monster and missile tables
 * through the unit module's parts table.
 */
#include <stdint.h>

#include "COLLISN/Collision.h"
#include "DATATBLS/FieldTbls.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsInternal.h"
#include "UNITS/UnitsParts.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\UnitFinds";

/* UnitFindNearest: the range that stands for 0, and the best distance to
 * beat at first. */
constexpr int32_t NEAREST_UNLIMITED_RANGE = 65536;
constexpr int32_t NEAREST_START_DISTANCE = 65535;

int32_t sGap(int32_t nA, int32_t nB) {
    int64_t nGap = static_cast<int64_t>(nA) - nB;
    nGap = nGap < 0 ? -nGap : nGap;
    return nGap > INT32_MAX ? INT32_MAX : static_cast<int32_t>(nGap);
}

/* Runs the test over one room's units and stores those it takes, growing
 * the array by UNIT_FIND_ARRAY_SIZE entries whenever it is full. */
void sUnitFindCullRoom(UNIT_FIND_STRUCT* ufData, ROOM_STRUCT* hRoom, UNIT_FIND_TEST pfnTest, int32_t* pnCount) {
    if ((ufData->dwFlags & UNIT_FIND_SKIP_START_LEVELS) && UnitsRoomIsActStartLevel(hRoom)) {
        return;
    }
    for (UNIT_STRUCT* ptUnit = *UnitsRoomGetUnitList(hRoom); ptUnit; ptUnit = ptUnit->ptRoomNext) {
        if (!pfnTest(ptUnit, ufData->pTestData)) {
            continue;
        }
        if (*pnCount >= ufData->nMaxCount) {
            int32_t nGrown = ufData->nMaxCount + UNIT_FIND_ARRAY_SIZE;
            UNIT_STRUCT** phGrown = static_cast<UNIT_STRUCT**>(TovikPoolRealloc(
                ufData->hMemPool, ufData->phUnitsArray, nGrown * sizeof(UNIT_STRUCT*), sgszSourceFile, __LINE__, 0));
            TOVIK_ASSERT_TEXT(phGrown, "ufData->phUnitsArray");
            ufData->phUnitsArray = phGrown;
            ufData->nMaxCount = nGrown;
        }
        ufData->phUnitsArray[(*pnCount)++] = ptUnit;
    }
}

/* Player and monster modes a test does not take without UNIT_FIND_CORPSES,
 * and the only ones it takes with it. */
bool sUnitFindPassesMode(const UNIT_STRUCT* hUnit, uint32_t dwFlags, int32_t eDeadMode) {
    if (dwFlags & UNIT_FIND_CORPSES) {
        return hUnit->eMode == eDeadMode;
    }
    return hUnit->eMode != 0 && hUnit->eMode != eDeadMode;
}

bool sUnitFindPassesType(UNIT_STRUCT* hUnit, const UNIT_FIND_PARAMS_STRUCT* ptData) {
    uint32_t dwFlags = ptData->dwFlags;
    switch (hUnit->eType) {
        case UNIT_PLAYER:
            return (dwFlags & UNIT_FIND_PLAYERS) && sUnitFindPassesMode(hUnit, dwFlags, UNIT_PLAYER_MODE_DEAD) &&
                   hUnit != ptData->hExcluded;
        case UNIT_MONSTER:
            return (dwFlags & UNIT_FIND_MONSTERS) && sUnitFindPassesMode(hUnit, dwFlags, UNIT_MONSTER_MODE_DEAD) &&
                   (!(dwFlags & UNIT_FIND_UNDEAD) || UNITS_PART(UnitsIsUndeadMonster)(hUnit));
        case UNIT_OBJECT:
            return (dwFlags & UNIT_FIND_OBJECTS) != 0;
        case UNIT_MISSILE:
            return (dwFlags & UNIT_FIND_MISSILES) && !UNITS_PART(UnitsMissileHasExplosion)(hUnit);
        case UNIT_ITEM:
            return (dwFlags & UNIT_FIND_ITEMS) != 0;
        default:
            return false;
    }
}

/* Walks the field from the unit toward its centre. Each cell reached before
 * the centre must let missiles through; the start and the centre are not
 * tested. A walk that cannot reach the centre (it leaves the grid, or runs
 * in a circle longer than the grid has cells) and a unit in no room are not
 * known to see the centre, so they fail. */
bool sUnitFindHasLineOfSight(UNIT_STRUCT* hUnit, const UNIT_FIND_PARAMS_STRUCT* ptData) {
    TOVIK_ASSERT_TEXT(ptData->ptField, "ptData->ptField");
    ROOM_STRUCT* hRoom = UnitGetRoom(hUnit);
    if (!hRoom) {
        return false;
    }
    int32_t nX = UnitGetPosX(hUnit);
    int32_t nY = UnitGetPosY(hUnit);
    int32_t nStepsLeft = DataTablesFieldGetCellCount();
    for (;;) {
        if (nStepsLeft-- <= 0) {
            return false;
        }
        FIELD_STEP_RESULT eStep = DataTablesFieldTryStep(ptData->ptField, &nX, &nY);
        if (eStep == FIELD_STEP_ARRIVED) {
            return true;
        }
        if (eStep == FIELD_STEP_BLOCKED || CollisionGetMask(hRoom, nX, nY, COLLIDE_MISSILE)) {
            return false;
        }
    }
}

}  // namespace

extern "C" {

int32_t UnitFindCullRange(UNIT_FIND_STRUCT* ufData) {
    TOVIK_ASSERT(ufData);
    ROOM_STRUCT* hRoom = ufData->hRoom;
    if (!hRoom) {
        TovikTrace(" ----- WKT NOTE: Would have crashed, see code at UnitFindCullRange.");
        ufData->nCount = 0;
        return 0;
    }
    TOVIK_ASSERT(ufData->phUnitsArray);
    UNIT_FIND_TEST pfnTest = ufData->pfnUnitTest;
    if (pfnTest) {
        UNITS_ASSERT_CALLABLE(pfnTest, "ufData->pfnUnitTest");
    } else {
        pfnTest = UnitFindTest;
    }

    const ROOM_COORDS_STRUCT& tCoords = hRoom->tCoords;
    int64_t nX = ufData->nX;
    int64_t nY = ufData->nY;
    int64_t nRange = ufData->nRange;
    bool bInsideRoom = nX - nRange > tCoords.nGameX && nY - nRange > tCoords.nGameY &&
                       nX + nRange < static_cast<int64_t>(tCoords.nGameX) + tCoords.nSizeGameX &&
                       nY + nRange < static_cast<int64_t>(tCoords.nGameY) + tCoords.nSizeGameY;
    int32_t nCount = 0;
    if (bInsideRoom) {
        sUnitFindCullRoom(ufData, hRoom, pfnTest, &nCount);
    } else {
        for (uint32_t ii = 0; ii < hRoom->nAdjRooms; ++ii) {
            if (hRoom->pptAdjRooms[ii]) {
                sUnitFindCullRoom(ufData, hRoom->pptAdjRooms[ii], pfnTest, &nCount);
            }
        }
    }
    ufData->nCount = nCount;
    return nCount;
}

int32_t UnitFindTest(UNIT_STRUCT* hUnit, void* pData) {
    UNIT_FIND_PARAMS_STRUCT* ptData = static_cast<UNIT_FIND_PARAMS_STRUCT*>(pData);
    TOVIK_ASSERT(ptData);
    TOVIK_ASSERT(hUnit);
    uint32_t dwFlags = ptData->dwFlags;
    if ((dwFlags & UNIT_FIND_MAX_COUNT) && ptData->nCount >= ptData->nMax) {
        return 0;
    }
    int32_t nDistance =
        UnitsCalcFindDistance(sGap(UnitGetPosX(hUnit), ptData->nX), sGap(UnitGetPosY(hUnit), ptData->nY));
    if (nDistance >= ptData->nRange) {
        return 0;
    }
    if (!sUnitFindPassesType(hUnit, ptData)) {
        return 0;
    }
    if ((dwFlags & UNIT_FIND_MARK_A) && !(hUnit->dwFlags & UNIT_FLAG_HOST_MARK_A)) {
        return 0;
    }
    if ((dwFlags & UNIT_FIND_MARK_B) && !(hUnit->dwFlags & UNIT_FLAG_HOST_MARK_B)) {
        return 0;
    }
    if ((dwFlags & UNIT_FIND_NOT_START_LEVEL) && UnitsRoomIsActStartLevel(UnitGetRoom(hUnit))) {
        return 0;
    }
    if ((dwFlags & UNIT_FIND_LINE_OF_SIGHT) && !sUnitFindHasLineOfSight(hUnit, ptData)) {
        return 0;
    }
    if (dwFlags & UNIT_FIND_CALLBACK) {
        UNITS_ASSERT_CALLABLE(ptData->pfnFind, "ptData->pfnFind");
        if (ptData->pfnFind(hUnit, ptData)) {
            return 0;
        }
    }
    ++ptData->nCount;
    return 1;
}

/* Ties go to the unit met first: rooms in adjacency order, each from the
 * head of its list. The unit searched from is a candidate like any other. */
UNIT_STRUCT* UnitFindNearest(UNIT_STRUCT* hUnit, int32_t nX, int32_t nY, int32_t nRange,
                             UNIT_NEAREST_TEST pfnUnitTest) {
    TOVIK_ASSERT(hUnit);
    ROOM_STRUCT* hRoom = UnitGetRoom(hUnit);
    TOVIK_ASSERT(hRoom);
    UNITS_ASSERT_CALLABLE(pfnUnitTest, "pfnUnitTest");
    int32_t nLimit = nRange ? nRange : NEAREST_UNLIMITED_RANGE;
    int32_t nBest = NEAREST_START_DISTANCE;
    UNIT_STRUCT* hBest = nullptr;
    for (uint32_t ii = 0; ii < hRoom->nAdjRooms; ++ii) {
        ROOM_STRUCT* hAdjacent = hRoom->pptAdjRooms[ii];
        if (!hAdjacent) {
            continue;
        }
        for (UNIT_STRUCT* ptUnit = *UnitsRoomGetUnitList(hAdjacent); ptUnit; ptUnit = ptUnit->ptRoomNext) {
            int32_t nDistance = UnitGetDistanceToPoint(ptUnit, nX, nY);
            if (nDistance < nLimit && nDistance < nBest && pfnUnitTest(ptUnit, hUnit)) {
                hBest = ptUnit;
                nBest = nDistance;
            }
        }
    }
    return hBest;
}

int32_t UnitsAreInAdjacentRooms(UNIT_STRUCT* hDestUnit, UNIT_STRUCT* hSrcUnit) {
    TOVIK_ASSERT(hDestUnit);
    TOVIK_ASSERT(hSrcUnit);
    ROOM_STRUCT* hDestRoom = UnitGetRoom(hDestUnit);
    ROOM_STRUCT* hSrcRoom = UnitGetRoom(hSrcUnit);
    if (!hDestRoom || !hSrcRoom) {
        return 0;
    }
    for (uint32_t ii = 0; ii < hSrcRoom->nAdjRooms; ++ii) {
        if (hSrcRoom->pptAdjRooms[ii] == hDestRoom) {
            return 1;
        }
    }
    return 0;
}

}  // extern "C"
