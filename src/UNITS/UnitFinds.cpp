/*
 * The find record's life, the search of one room and the search by type and
 * class. The culls that measure distances live in UnitFindsCull.cpp.
 */
#include <string.h>

#include "Platform/Platform.h"
#include "Platform/Tovik.h"
#include "UNITS/Units.h"
#include "UNITS/UnitsInternal.h"

namespace {

constexpr const char* sgszSourceFile = "UNITS\\UnitFinds";

}  // namespace

extern "C" {

void UnitFindInit(HMEMPOOL hPool, UNIT_FIND_STRUCT* ufData, ROOM_STRUCT* hRoom, int32_t nX, int32_t nY,
                  int32_t nRange, UNIT_FIND_TEST pfnUnitTest, void* pTestData) {
    TOVIK_ASSERT(ufData);
    ufData->phUnitsArray = static_cast<UNIT_STRUCT**>(
        TovikPoolAlloc(hPool, UNIT_FIND_ARRAY_SIZE * sizeof(UNIT_STRUCT*), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ufData->phUnitsArray);
    memset(ufData->phUnitsArray, 0, UNIT_FIND_ARRAY_SIZE * sizeof(UNIT_STRUCT*));
    ufData->hMemPool = hPool;
    ufData->hRoom = hRoom;
    ufData->pfnUnitTest = pfnUnitTest;
    ufData->pTestData = pTestData;
    ufData->dwFlags = 0;
    ufData->nCount = 0;
    ufData->nMaxCount = UNIT_FIND_ARRAY_SIZE;
    ufData->nX = nX;
    ufData->nY = nY;
    ufData->nRange = nRange;
}

void UnitFindFree(UNIT_FIND_STRUCT* ufData) {
    TOVIK_ASSERT(ufData);
    if (ufData->phUnitsArray) {
        TovikPoolFree(ufData->hMemPool, ufData->phUnitsArray, sgszSourceFile, __LINE__, 0);
        ufData->phUnitsArray = nullptr;
    }
}

int32_t UnitFindInRoom(ROOM_STRUCT* hRoom, UNIT_STRUCT*** pphUnits, UNIT_FIND_TEST pfnUnitTest, void* pData) {
    TOVIK_ASSERT(hRoom);
    TOVIK_ASSERT(pphUnits);
    TOVIK_ASSERT(*pphUnits);
    UNITS_ASSERT_CALLABLE(pfnUnitTest, "pfnUnitTest");
    /* The caller's array is known to hold UNIT_FIND_ARRAY_SIZE entries; past
     * that it is grown from the act's pool rather than written past its
     * end. Growing an array that was already larger only reallocates it to
     * the size it had. */
    int32_t nCapacity = UNIT_FIND_ARRAY_SIZE;
    int32_t nCount = 0;
    for (UNIT_STRUCT* ptUnit = *UnitsRoomGetUnitList(hRoom); ptUnit; ptUnit = ptUnit->ptRoomNext) {
        if (!pfnUnitTest(ptUnit, pData)) {
            continue;
        }
        if (nCount == nCapacity) {
            TOVIK_ASSERT_TEXT(hRoom->ptAct, "hRoom->ptAct");
            nCapacity += UNIT_FIND_ARRAY_SIZE;
            UNIT_STRUCT** phGrown = static_cast<UNIT_STRUCT**>(TovikPoolRealloc(
                hRoom->ptAct->hMemPool, *pphUnits, nCapacity * sizeof(UNIT_STRUCT*), sgszSourceFile, __LINE__, 0));
            TOVIK_ASSERT_TEXT(phGrown, "phUnits");
            *pphUnits = phGrown;
        }
        (*pphUnits)[nCount++] = ptUnit;
    }
    return nCount;
}

UNIT_STRUCT* UnitFindByTypeAndClass(ROOM_STRUCT* hRoom, uint32_t eType, int32_t nClass) {
    TOVIK_ASSERT(hRoom);
    for (uint32_t ii = 0; ii < hRoom->nAdjRooms; ++ii) {
        ROOM_STRUCT* hAdjacent = hRoom->pptAdjRooms[ii];
        if (!hAdjacent) {
            continue;
        }
        for (UNIT_STRUCT* ptUnit = *UnitsRoomGetUnitList(hAdjacent); ptUnit; ptUnit = ptUnit->ptRoomNext) {
            if (ptUnit->eType == eType && ptUnit->nClass == nClass) {
                return ptUnit;
            }
        }
    }
    return nullptr;
}

}  // extern "C"
