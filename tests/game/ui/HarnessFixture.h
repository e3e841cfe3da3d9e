// A headless application on a fresh store for the tests that play the game's scenes: the stores'
// loaded state (room, fog, inventory, world record) is cleared before and after each test, as a new
// process starts without it, and game time runs at full speed.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/TestHarness.h"
#include "engine/core/Core.h"
#include "game/persistence/GameData.h"

class HarnessTest : public ::testing::Test {
protected:
    std::unique_ptr<TestHarness> h;

    // The view and the display; a fixture that needs another size or screenshots says so here.
    virtual TestHarness::Options HarnessOptions() const { return {}; }

    void SetUp() override {
        GameData::ClearStaticState();
        h = std::make_unique<TestHarness>(HarnessOptions());
        ASSERT_TRUE(h->started());
        Time::SetTimeScale(1);
    }
    void TearDown() override {
        h.reset();
        GameData::ClearStaticState();
    }
};
