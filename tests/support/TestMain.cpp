#include <gtest/gtest.h>

#include "support/TestHost.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    /* Death tests fork and run the statement again from the start of the
     * test, so the library's state in the child is the test's own. */
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TovikSetAllocFill(quorltest::kPoisonByte);
    return RUN_ALL_TESTS();
}
