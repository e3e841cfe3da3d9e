// The test programs' crash report (TestMain.cpp): a test that crashes writes the signal, the thread it
// came on and that thread's stack to stderr before the signal ends the process as it would have.
#pragma once

namespace test_support {
// False in the sanitizer builds, whose own reports stay.
bool ReportsCrashes();
}  // namespace test_support
