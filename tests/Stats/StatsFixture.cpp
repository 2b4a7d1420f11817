/*
 * Builds a small world for stats tests: a pool, one act, one room listed as its own only
 * neighbour, and units added on demand. A static unit is placed in that room, whose changed list
 * Changed then reads. Chain and Warnings copy a linked list and the captured reports into vectors,
 * so that a test can compare order and content in one expectation.
 */
#include "Stats/StatsFixture.h"

namespace statstest {

StatsWorld::StatsWorld() {
    m_tAct.hMemPool = m_tPool.Get();
    m_tRoom.tCoords = ROOM_COORDS_STRUCT{0, 0, 40, 40, 0, 0, 8, 8};
    m_tRoom.ptAct = &m_tAct;
    m_tRoom.pptAdjRooms = &m_hSelf;
    m_tRoom.nAdjRooms = 1;
}

StatsWorld::~StatsWorld() {
    // Two passes, so that no record is detached after a static position has been freed.
    for (UNIT_STRUCT& tUnit : m_tUnits) {
        StatsDetachFromUnit(&tUnit);
    }
    for (UNIT_STRUCT& tUnit : m_tUnits) {
        if (UNIT_TYPE_IS_STATIC(tUnit.eType)) {
            UnitFreeStaticPosition(&tUnit);
        }
    }
}

UNIT_STRUCT* StatsWorld::Add(uint32_t eType, bool bAttach, uint32_t dwStatsFlags) {
    // A deque does not move its elements when it grows at the end, so unit pointers returned
    // earlier stay valid.
    UNIT_STRUCT& tUnit = m_tUnits.emplace_back();
    tUnit.eType = eType;
    // Read after the insertion, so ids start at 1.
    tUnit.dwUnitId = static_cast<uint32_t>(m_tUnits.size());
    tUnit.hMemPool = m_tPool.Get();
    if (UNIT_TYPE_IS_STATIC(eType)) {
        UnitInitStaticPosition(&tUnit);
        UnitSetStaticPosition(&tUnit, &m_tRoom, 3, 3);
    }
    if (bAttach) {
        StatsAttachToUnit(&tUnit, dwStatsFlags);
    }
    return &tUnit;
}

std::vector<UNIT_STRUCT*> StatsWorld::Changed() const {
    std::vector<UNIT_STRUCT*> vUnits;
    for (UNIT_STRUCT* ptUnit = m_tRoom.ptChangedFirst; ptUnit; ptUnit = ptUnit->ptChangedNext) {
        vUnits.push_back(ptUnit);
    }
    return vUnits;
}

std::vector<STATS_LIST_STRUCT*> Chain(UNIT_STRUCT* hUnit) {
    std::vector<STATS_LIST_STRUCT*> vLists;
    for (STATS_LIST_STRUCT* ptList = hUnit->ptStats ? hUnit->ptStats->ptList : nullptr; ptList;
         ptList = ptList->ptNext) {
        vLists.push_back(ptList);
    }
    return vLists;
}

std::vector<std::string> Warnings(const quorltest::ReportCapture& tCapture) {
    std::vector<std::string> vTexts;
    for (const quorltest::Report& tReport : tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN)) {
        vTexts.push_back(tReport.sText);
    }
    return vTexts;
}

}  // namespace statstest
