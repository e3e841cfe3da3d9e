// A crash on any thread of a test program says where it happened, and still ends the run as a crash.
#include "tests/support/CrashReport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace {

TEST(CrashReportDeathTest, ACrashOnAnyThreadWritesItsSignalThreadAndStack) {
    if (!test_support::ReportsCrashes()) GTEST_SKIP() << "the sanitizers report crashes themselves";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::raise(SIGSEGV), ::testing::KilledBySignal(SIGSEGV), "got signal 11 on thread [0-9]+ .*its stack:");
    EXPECT_EXIT(std::thread([] { std::raise(SIGBUS); }).join(), ::testing::KilledBySignal(SIGBUS),
                "got signal 7 on thread [0-9]+ .*its stack:");
}

}  // namespace
