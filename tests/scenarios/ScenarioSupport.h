// Shared by the scenarios: the fresh-start fixture and the executable's own scripts read for the harness.
#pragma once

#include "engine/core/Resources.h"
#include "engine/json/Json.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "game/app/ComixController.h"
#include "game/persistence/GameData.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <vector>
#include <string>

namespace scenario {

// The stores' loaded state (room, fog, inventory, world record) is cleared around each scenario, as a new
// process starts without it; the harness gives each one a fresh settings file.
class FreshStart : public ::testing::Test {
protected:
    void SetUp() override { GameData::ClearStaticState(); }
    void TearDown() override { GameData::ClearStaticState(); }
};

// A new game from the main menu: the opening story starts at its first page, as in a new process.
class NewGame : public FreshStart {
protected:
    void SetUp() override {
        FreshStart::SetUp();
        ComixController::ComixNumber = 1;
    }
};

// tests/scenarios/<name> as the executable reads it, less its screenshots (the harness has no display).
inline std::string Script(const char* name) {
    auto text = Resources::ReadFile(Resources::DataRoot() / "tests/scenarios" / name);
    EXPECT_TRUE(text.has_value()) << name;
    return std::regex_replace(text.value_or(""), std::regex("(^|\n)screenshot [^\n]*"), "$1");
}

// A script cut at its "log" lines: each stage ends with one, and the test reads the store there.
struct Stage {
    std::string name;  // the text of the "log" line that ends it; empty for the commands after the last one
    std::string commands;
};

inline std::vector<Stage> Stages(const std::string& script) {
    std::vector<Stage> stages(1);
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        stages.back().commands += line + "\n";
        if (line.rfind("log ", 0) == 0) {
            stages.back().name = line.substr(4);
            stages.emplace_back();
        }
    }
    // What follows the last log line is a stage without a name; nothing or only comments are none.
    const std::string& rest = stages.back().commands;
    if (std::regex_match(rest, std::regex("(\\s*(#[^\n]*)?\n)*\\s*"))) stages.pop_back();
    return stages;
}

inline bool Shown(const char* name) { return UIQuery::FindScreenRect(name).has_value(); }

// What the store says when the player has just come into `room` at `place` moving by `transition`.
inline void ExpectArrival(int room, Vector2Int place, Vector2Int transition) {
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), room);
    EXPECT_EQ(SettingsStore::GetInt("room-x", -1), place.x);
    EXPECT_EQ(SettingsStore::GetInt("room-y", -1), place.y);
    EXPECT_EQ(SettingsStore::GetInt("room-transition-x", -9), transition.x);
    EXPECT_EQ(SettingsStore::GetInt("room-transition-y", -9), transition.y);
    auto stored = Json::Read<WorldFogData>(SettingsStore::GetString("world-fog-data"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->world.at(static_cast<size_t>(place.x * 8 + place.y))) << "the stored map shows the room";
}

}  // namespace scenario
