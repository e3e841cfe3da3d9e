#include "engine/core/Log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Debug::SetEcho(std::getenv("GEARKEEP_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
