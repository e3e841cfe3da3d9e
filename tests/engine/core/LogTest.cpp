// Log levels: what reaches stderr at each level, with which prefix, and that sinks see every line.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The level is saved by the member initializer, before the constructor body runs, and the
// destructor puts it back even when an ASSERT returns early. A level set by one test therefore
// doesn't leak into the next.
struct EchoOn {
    LogLevel saved = Debug::level();
    EchoOn() { Debug::SetEcho(true); }
    ~EchoOn() {
        Debug::SetEcho(false);
        Debug::SetLevel(saved);
    }
};

std::string WriteOneOfEach() {
    testing::internal::CaptureStderr();
    Debug::LogDebug("the debug line");
    Debug::Log("the info line");
    Debug::LogWarning("the warning line");
    Debug::LogError("the error line");
    return testing::internal::GetCapturedStderr();
}

TEST(Log, DebugLinesOnlyAtTheDebugLevelAndPrefixesStay) {
    EchoOn echo;
    EXPECT_EQ(Debug::level(), LogLevel::Info) << "debug lines must be off by default";
    struct Case {
        LogLevel least;
        const char* expected;
    };
    // The cases go from Info down to Debug and then up to Error, so a level that could move in one
    // direction only would fail.
    const Case cases[] = {
        {LogLevel::Info, "the info line\n[warning] the warning line\n[error] the error line\n"},
        {LogLevel::Debug, "the debug line\nthe info line\n[warning] the warning line\n[error] the error line\n"},
        {LogLevel::Error, "[error] the error line\n"},
    };
    for (const Case& c : cases) {
        Debug::SetLevel(c.least);
        EXPECT_EQ(WriteOneOfEach(), c.expected);
    }
}

TEST(Log, SinksGetEveryLineWithItsLevel) {
    EchoOn echo;
    // At Error, stderr would take one of the four lines. The capture must still hold four, because
    // the level filters the echo and not the sinks.
    Debug::SetLevel(LogLevel::Error);
    LogCapture log;
    WriteOneOfEach();
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Debug);
    EXPECT_EQ(log.Lines()[0].text, "the debug line");
    EXPECT_EQ(log.Count(LogLevel::Info), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
