#include "engine/core/Log.h"
#include "tests/support/CrashReport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#if defined(__GLIBC__)
#include <execinfo.h>
#include <sys/syscall.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GEARKEEP_TEST_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define GEARKEEP_TEST_SANITIZER 1
#endif
#endif

namespace {
#if defined(__GLIBC__) && !defined(GEARKEEP_TEST_SANITIZER)
constexpr bool kReports = true;

// A test that crashes writes where: the signal, the thread (the main one, or one of the CPU rasterizer's
// or the audio device's) and its stack as library + offset, which addr2line turns into lines. Then the
// signal takes its default course, so the run still fails as a crash (and leaves a core where enabled).
// Only calls that are safe in a signal handler; the sanitizer builds keep their own reports.
void WriteText(const char* text) { (void)!write(STDERR_FILENO, text, std::strlen(text)); }

void WriteNumber(long value) {
    char digits[24];
    int n = 0;
    unsigned long v = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do digits[n++] = char('0' + v % 10);
    while ((v /= 10) != 0 && n < 23);
    if (value < 0) digits[n++] = '-';
    char out[24];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = 0;
    WriteText(out);
}

void ReportCrash(int signal) {
    WriteText("\n*** the test process got signal ");
    WriteNumber(signal);
    WriteText(" on thread ");
    WriteNumber(static_cast<long>(syscall(SYS_gettid)));
    WriteText(" (the main thread is ");
    WriteNumber(static_cast<long>(getpid()));
    WriteText("); its stack:\n");
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallCrashReports() {
    // backtrace loads its unwinder on first use, which is not safe inside the handler: once here.
    void* frame[1];
    (void)backtrace(frame, 1);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction action {};
        action.sa_handler = ReportCrash;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}
#else
constexpr bool kReports = false;
void InstallCrashReports() {}
#endif
}  // namespace

bool test_support::ReportsCrashes() { return kReports; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    InstallCrashReports();
    // GEARKEEP_TEST_LOG shows the log, debug lines included.
    if (std::getenv("GEARKEEP_TEST_LOG")) Debug::SetLevel(LogLevel::Debug);
    Debug::SetEcho(std::getenv("GEARKEEP_TEST_LOG") != nullptr);
    // Anything that reaches for the user's data folder without opening its own lands in a scratch
    // folder of this run, never in the real one.
    auto scratch = std::filesystem::temp_directory_path() / ("gearkeep-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return result;
}
