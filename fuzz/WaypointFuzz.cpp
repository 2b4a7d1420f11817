/*
 * The waypoint-history loader, WaypointLoadHistory, on 16 saved bytes.
 *
 * Input: at least 16 bytes; the first 16 are the saved history. A version
 * other than 0x102, 0x101 and 0 ends in the loader's stated check. Any
 * other history loads as version 0x102 with field 0 set, keeps its bits
 * when it was of version 0x102, and goes round load and save unchanged.
 */
#include <cstring>
#include <vector>

#include "FuzzHarness.h"
#include "Waypoint/Waypoint.h"

namespace {

WAYPOINT_HISTORY* sgpHistory = nullptr;

void sRun(const uint8_t* pbSaved) {
    sgpHistory = WaypointAllocHistory(nullptr);
    WaypointLoadHistory(sgpHistory, pbSaved);
    std::vector<uint8_t> vSaved(WAYPOINT_HISTORY_SIZE);
    WaypointSaveHistory(sgpHistory, vSaved.data());
    if (vSaved[0] != 0x02 || vSaved[1] != 0x01 || !WaypointTestFlag(sgpHistory, 0)) {
        fuzzharness::Finding("a loaded history is not of version 0x102 with field 0");
    }
    const bool bCurrent = pbSaved[0] == 0x02 && pbSaved[1] == 0x01;
    for (uint16_t wField = 1; wField < MAX_WAYPOINT_FIELDS; ++wField) {
        const bool bLoaded = bCurrent && ((pbSaved[2 + wField / 8] >> (wField % 8)) & 1);
        if ((WaypointTestFlag(sgpHistory, wField) != 0) != bLoaded) {
            fuzzharness::Finding("field %u is not what the saved bytes say", wField);
        }
    }
    WaypointLoadHistory(sgpHistory, vSaved.data());
    std::vector<uint8_t> vAgain(WAYPOINT_HISTORY_SIZE);
    WaypointSaveHistory(sgpHistory, vAgain.data());
    if (vAgain != vSaved) {
        fuzzharness::Finding("a saved history does not go round load and save unchanged");
    }
    WaypointFreeHistory(nullptr, sgpHistory);
    sgpHistory = nullptr;
}

void sWriteSeeds() {
    fuzzharness::WriteSeed("current", {0x02, 0x01, 0x01, 0x80, 0xFF, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0x80});
    fuzzharness::WriteSeed("old", {0x01, 0x01, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    fuzzharness::WriteSeed("zero", std::vector<uint8_t>(WAYPOINT_HISTORY_SIZE, 0));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*pnArgc*/, char*** /*ppszArgv*/) {
    fuzzharness::Init();
    if (fuzzharness::SeedMode()) {
        sWriteSeeds();
        fuzzharness::FinishSeeds();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t nSize) {
    if (nSize < WAYPOINT_HISTORY_SIZE) {
        return -1;
    }
    std::vector<uint8_t> vSaved(pbData, pbData + WAYPOINT_HISTORY_SIZE);
    fuzzharness::RunInput([&] { sRun(vSaved.data()); }, [] { sgpHistory = nullptr; });
    return 0;
}
