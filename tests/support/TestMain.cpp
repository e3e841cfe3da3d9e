#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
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
