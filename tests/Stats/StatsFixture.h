/*
 * Units for the stats and states tests: a pool, one server room with a
 * changed list, and units of any type. Static units stand in the room (a
 * static position record naming it), so that state changes put them on its
 * changed list; moving units have no path and so no room.
 *
 * The world detaches every stats record still attached, in the order the
 * units were made, and its pool must be empty at the end.
 */
#ifndef QUORL_TESTS_STATS_STATSFIXTURE_H
#define QUORL_TESTS_STATS_STATSFIXTURE_H

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "DUNGEON/Dungeon.h"
#include "Stats/States.h"
#include "Stats/Stats.h"
#include "UNITS/Units.h"
#include "support/TestHost.h"

namespace statstest {

constexpr const char* kStatsSource = "Stats\\Stats";
constexpr const char* kStatesSource = "Stats\\States";

class StatsWorld {
public:
    StatsWorld();
    ~StatsWorld();
    StatsWorld(const StatsWorld&) = delete;
    StatsWorld& operator=(const StatsWorld&) = delete;

    HMEMPOOL Pool() const { return m_tPool.Get(); }
    uint32_t LiveBlocks() const { return m_tPool.LiveBlocks(); }
    ROOM_STRUCT* Room() { return &m_tRoom; }
    ACT_STRUCT* Act() { return &m_tAct; }

    /* A unit of the type; with bAttach a stats record (dwStatsFlags). */
    UNIT_STRUCT* Add(uint32_t eType, bool bAttach = true, uint32_t dwStatsFlags = 0);
    /* An item unit with an export list. */
    UNIT_STRUCT* AddItem() { return Add(UNIT_ITEM, true, STATS_EXPORT_MASK); }

    /* The room's changed list, head first. */
    std::vector<UNIT_STRUCT*> Changed() const;

private:
    quorltest::ScopedPool m_tPool{"stats"};
    ACT_STRUCT m_tAct{};
    ROOM_STRUCT m_tRoom{};
    ROOM_STRUCT* m_hSelf = &m_tRoom;
    std::deque<UNIT_STRUCT> m_tUnits;
};

/* The lists of a unit's chain, head first. */
std::vector<STATS_LIST_STRUCT*> Chain(UNIT_STRUCT* hUnit);

/* The texts of the non-fatal warnings a capture holds, in order. */
std::vector<std::string> Warnings(const quorltest::ReportCapture& tCapture);

/* The blocks allocated with no pool (the extra containers of a record's own
 * list). */
inline uint32_t NoPoolBlocks() { return TovikPoolGetLiveBlocks(nullptr); }

}  // namespace statstest

#endif
