/* Acts and rooms, driven as a host drives them. */
#include <gtest/gtest.h>

#include "support/ActDriver.h"

namespace {

using quorltest::ActDriver;
using quorltest::TestParts;

TEST(Act, ServerStartLevelThenFreeLeavesNothing) {
    TestParts tParts;
    ActDriver tServer(0, 1234, false, 2);
    EXPECT_EQ(tParts.nLayoutCalls, 1);
    EXPECT_EQ(tParts.nGenerateCalls, 1);
    ROOM_STRUCT* hRoom = tServer.PlaceViewer(2, 9, 9);
    ASSERT_NE(hRoom, nullptr);
    for (int ii = 0; ii < 30; ++ii) {
        tServer.Tick();
    }
    tServer.RemoveViewer(hRoom);
    tServer.Free();
}

}  // namespace
