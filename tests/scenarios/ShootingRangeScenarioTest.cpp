// The shooting range of room 68 played through the on-screen controls (ShootingRange.script), from a
// store with the player just come in by the down door with the first pistol and 300 parts: one attempt
// lost (the first target drifts away unshot), then one won with three shots, and the prize chest that
// the win uncovers opened. The store is read back at the end of each stage (the script's "log" lines).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/TestHarness.h"
#include "engine/localization/Localization.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "game/items/ShootingRangeController.h"
#include "game/items/UsableObjectController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/LevelBuilderGame.h"
#include "tests/scenarios/ScenarioSupport.h"

namespace {

using scenario::Script;
using scenario::Stage;
using scenario::Stages;

// Seeded into the store and then the base of the balance checks: were the terminal's price 20,
// they would expect 280 after the first payment, 260 after the second and 360 once the chest's 100
// is added.
constexpr int kStartParts = 300;

// Reads the settings store itself, past GameData's loaded state; -1 tells a balance that was not
// stored from a balance of 0.
int StoredParts() { return SettingsStore::GetInt("Coins", -1); }

// The text must match and also be active in the hierarchy, since a hidden message can still hold
// its old words. A missing HUD or text counts as not shown, so the true result in the "lost" stage
// is what proves that the path leads to the message.
bool LossShown() {
    GameObject* hud = GameObject::Find("HUD");
    Transform* text = hud ? hud->transform()->Find("Messages/SmallMessage/Text") : nullptr;
    return text && text->gameObject()->activeInHierarchy() && text->GetComponent<Text>()->text == Localization::Get("YouLose");
}

using ShootingRangeScenario = scenario::FreshStart;

TEST_F(ShootingRangeScenario, LostOnceThenWonAndThePrizeTaken) {
    TestHarness h;
    ASSERT_TRUE(h.started());
    SettingsStore::SetInt("room-x", 7);
    SettingsStore::SetInt("room-y", 2);
    SettingsStore::SetInt("room-transition-x", 0);
    SettingsStore::SetInt("room-transition-y", 1);
    GameData::SetData(DataKey::TutorialMoveAnimationCompleted, 1);
    GameData::SetData(DataKey::Coins, kStartParts);
    PlayerData player = GameData::GetDefaultPlayer();
    player.SwordType = 1;
    player.PistolType = 1;
    GameData::SavePlayer(player);
    // Drops what the seeding loaded, so that the scene is built from the stored values.
    GameData::ClearStaticState();
    ASSERT_TRUE(h.LoadScene("GameScene"));
    h.StepSeconds(0.3f);
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 68);
    // The price comes from the terminal in the room, so a new price needs no change here; -1
    // survives when there is no such terminal and fails the check below.
    int price = -1;
    for (auto* usable : FindObjectsOfType<UsableObjectController>())
        if (usable->Type == LevelObjectType::ShootingRangeTerminal) price = usable->Price;
    ASSERT_GT(price, 0);

    const std::vector<Stage> stages = Stages(Script("ShootingRange.script"));
    // One stage for each branch below. The branches match by name, so the script's "log" lines and
    // these names must change together.
    ASSERT_EQ(stages.size(), 5u);
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        ASSERT_TRUE(h.RunScript(stage.commands));
        ASSERT_EQ(GameData::GetCurrentRoomNumber(), 68);
        auto* range = FindObjectOfType<ShootingRangeController>();
        ASSERT_NE(range, nullptr);
        const WorldData world = GameData::LoadOrCreateWorld();
        if (stage.name == "first attempt") {
            EXPECT_TRUE(range->shootingActive());
            EXPECT_EQ(StoredParts(), kStartParts - price) << "paid";
            EXPECT_TRUE(scenario::Shown("ShootButton"));
            EXPECT_FALSE(scenario::Shown("MoveJoystick")) << "the range canvas stands in for the HUD";
        } else if (stage.name == "lost") {
            EXPECT_FALSE(range->shootingActive());
            EXPECT_TRUE(LossShown());
            EXPECT_FALSE(world.IsRoomActivated(68));
            // The same balance as during the attempt: the price is taken when shooting starts, and
            // losing costs nothing more.
            EXPECT_EQ(StoredParts(), kStartParts - price);
            EXPECT_TRUE(scenario::Shown("MoveJoystick"));
        } else if (stage.name == "second attempt") {
            EXPECT_TRUE(range->shootingActive());
            EXPECT_EQ(StoredParts(), kStartParts - 2 * price) << "paid again";
        } else if (stage.name == "won") {
            EXPECT_FALSE(range->shootingActive());
            EXPECT_EQ(range->targetHit(), 3);
            EXPECT_TRUE(world.IsRoomActivated(68)) << "stored as solved";
            EXPECT_FALSE(LossShown());
        } else if (stage.name == "prize") {
            EXPECT_TRUE(world.IsCollectableActivated(68));
            EXPECT_EQ(StoredParts(), kStartParts - 2 * price + 100);
        }
    }
}

}  // namespace
