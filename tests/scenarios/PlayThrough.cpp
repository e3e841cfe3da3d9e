/*
 * Turns segments into a flat list of stages and plays them against the harness, one script run per
 * stage. After each run the captured log is searched for errors and emptied, then the milestone
 * found under the stage's name checks the game. A segment can also begin from a store filled in
 * advance, and two readers give milestones the stored player and parts straight from the settings
 * store.
 */
#include "tests/scenarios/PlayThrough.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/SettingsStore.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/WorldData.h"
#include "tests/scenarios/ScenarioSupport.h"

#include <gtest/gtest.h>

namespace playthrough {

std::vector<Segment> Route() { return {Beginning(), Storehouse(), GardenAndHalls(), EastAndNorth(), TheEnd()}; }

std::vector<RouteStage> Stages(const std::vector<Segment>& segments) {
    std::vector<RouteStage> stages;
    for (size_t segment = 0; segment < segments.size(); ++segment)
        for (const std::string& file : segments[segment].scripts)
            for (scenario::Stage& s : scenario::Stages(scenario::Script(file.c_str()))) {
                // Read before the name is moved from on the next line. A stage without a log line
                // takes its script's file name, the key under which its milestone is looked up.
                const bool logged = !s.name.empty();
                stages.push_back({segment, file, logged ? std::move(s.name) : file, std::move(s.commands), logged});
            }
    return stages;
}

void Seed(const Start& start) {
    SettingsStore::SetInt("room-x", start.place.x);
    SettingsStore::SetInt("room-y", start.place.y);
    SettingsStore::SetInt("room-transition-x", start.transition.x);
    SettingsStore::SetInt("room-transition-y", start.transition.y);
    GameData::SavePlayer(start.player);
    GameData::SetData(DataKey::Coins, start.parts);
    Inventory inventory = GameData::GetInventory();
    // Sets counts rather than adding to them; types not listed keep what the inventory already
    // held.
    for (const auto& [type, count] : start.items) inventory.SetItemsCount(type, count);
    GameData::SaveInventory(inventory);
    WorldData world = GameData::LoadOrCreateWorld();
    for (int room : start.solvedRooms) world.ActivateRoom(room);
    for (const auto& [a, b] : start.openDoors) world.UnlockDoor(a, b);
    GameData::SaveWorld(world);
    GameData::OpenWorldFogCell(start.place);
    for (Vector2Int place : start.visited) GameData::OpenWorldFogCell(place);
    GameData::SaveWorldFog();
    // Runs last, so it can build on or overwrite everything stored above.
    if (start.more) start.more();
}

int Play(TestHarness& h, const Segment& segment) {
    int played = 0;
    for (const RouteStage& stage : Stages({segment})) {
        SCOPED_TRACE(segment.name + ", " + stage.file + ": " + stage.name);
        const bool done = h.RunScript(stage.commands);
        bool clean = true;
        for (const LogCapture::Line& line : h.log().Lines())
            if (line.level == LogLevel::Error) {
                ADD_FAILURE() << line.text;
                clean = false;
            }
        // Emptied after each stage, so an error line is charged only to the stage that logged it.
        h.log().Clear();
        if (!done || !clean) {
            ADD_FAILURE() << "the stage did not play through";
            return played;
        }
        auto check = segment.milestones.find(stage.name);
        if (check == segment.milestones.end()) {
            ADD_FAILURE() << "a stage the segment does not know";
            return played;
        }
        check->second();
        ++played;
        // HasFailure covers the whole running test, so a failure from before this call also ends
        // the segment here, after one stage. The stage whose check failed is still counted.
        if (::testing::Test::HasFailure()) return played;
    }
    if (played != static_cast<int>(segment.milestones.size()))
        ADD_FAILURE() << segment.name << ": " << segment.milestones.size() - played << " milestone(s) never reached";
    return played;
}

PlayerData StoredPlayer() {
    auto player = Json::Read<PlayerData>(SettingsStore::GetString("player-data"));
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value; without a
    // readable record the test fails and the caller goes on with a default player.
    EXPECT_TRUE(player.has_value()) << "the player record is stored";
    return player.value_or(PlayerData{});
}

int StoredParts() { return SettingsStore::GetInt("Coins", 0); }

}  // namespace playthrough
