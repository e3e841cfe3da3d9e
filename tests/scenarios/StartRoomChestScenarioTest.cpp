// The first minute of a new game: the player walks up to the sword chest of room 88, taps Use, gets the
// sword, swings it at the room's button and the doors open. The opened chest stays open when the room
// is entered again. A picture of the opened chest goes to $GEARKEEP_SHOTS (when set) for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/TestHarness.h"
#include "engine/core/Core.h"
#include "game/combat/PlayerController.h"
#include "game/items/BigLevelButtonController.h"
#include "game/items/ChestUsableObjectController.h"
#include "game/items/TutorialDoorOpenerActivatableObjectController.h"
#include "game/items/UsableObjectsDetector.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"
#include "game/ui/InterfaceController.h"
#include "game/ui/UIMessageSystem.h"
#include "tests/scenarios/ScenarioSupport.h"

namespace {

using StartRoomChestScenario = scenario::FreshStart;

TEST_F(StartRoomChestScenario, TheSwordFromTheChestOpensTheWayOutOfRoom88) {
    TestHarness::Options options;
    options.display = true;
    TestHarness h(options);
    ASSERT_TRUE(h.started());
    ASSERT_TRUE(h.LoadScene("GameScene"));
    h.StepFrames(5);
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 88);
    ASSERT_EQ(GameData::GetPlayer().SwordType, 0) << "a new game starts unarmed";

    auto* chest = FindObjectOfType<ChestUsableObjectController>();
    auto* player = FindObjectOfType<PlayerController>();
    auto* hud = FindObjectOfType<InterfaceController>();
    auto* detector = player ? player->gameObject()->GetComponentInChildren<UsableObjectsDetector>() : nullptr;
    ASSERT_TRUE(chest && player && hud && detector);
    ASSERT_EQ(chest->Type, LevelObjectType::ChestSword);
    EXPECT_FALSE(hud->IsShown(InterfaceController::Control::Melee));

    // Two steps back from the chest, then walked up to it with the move joystick.
    GameObject* chestObject = chest->gameObject();
    Vector3 at = chestObject->transform()->position();
    float y = player->transform()->position().y;
    player->transform()->SetPosition({at.x, y, at.z - 2.0f});
    h.StepSeconds(0.3f);
    EXPECT_FALSE(hud->IsShown(InterfaceController::Control::Use)) << "out of the chest's reach";
    ASSERT_TRUE(h.HoldJoystick("MoveJoystick", {0, 1}));
    for (int frame = 0; frame < 180 && detector->currentUsableObject() != chest; ++frame) h.StepFrame();
    ASSERT_TRUE(h.ReleaseJoystick("MoveJoystick"));
    h.StepFrames(2);
    ASSERT_EQ(detector->currentUsableObject(), chest) << "standing at the chest makes it current";
    ASSERT_TRUE(hud->IsShown(InterfaceController::Control::Use));

    ASSERT_TRUE(h.TapObject("UseButton"));
    h.StepSeconds(0.2f);
    EXPECT_EQ(GameData::GetPlayer().SwordType, 1);
    EXPECT_TRUE(hud->IsShown(InterfaceController::Control::Melee));
    EXPECT_FALSE(hud->IsShown(InterfaceController::Control::Use)) << "the opened chest offers nothing more";
    EXPECT_EQ(chestObject->GetComponent<ChestUsableObjectController>(), nullptr);
    EXPECT_TRUE(WorldData::GetWorld().IsCollectableActivated(88));

    auto* messages = FindObjectOfType<UIMessageSystem>();
    ASSERT_NE(messages, nullptr);
    EXPECT_TRUE(messages->IsMediumMessageShown()) << "the new sword is announced";
    h.StepSeconds(1.5f);

    ASSERT_TRUE(h.TapObject("CloseButton"));
    h.StepFrames(2);
    EXPECT_FALSE(messages->IsMediumMessageShown());
    if (const char* shots = std::getenv("GEARKEEP_SHOTS")) {
        std::filesystem::create_directories(shots);
        EXPECT_TRUE(h.app().Screenshot((std::filesystem::path(shots) / "room88-chest-open.png").string()));
    }

    // Now armed, the player swings at the button and the doors open.
    auto* button = FindObjectOfType<BigLevelButtonController>();
    auto* opener = FindObjectOfType<TutorialDoorOpenerActivatableObjectController>();
    ASSERT_TRUE(button && opener);
    Vector3 front = button->transform()->position() + Vector3{0, 0, -1.0f};
    player->transform()->SetPosition({front.x, y, front.z});
    player->RotateBody(Rotation::Identity());
    h.StepSeconds(0.2f);
    ASSERT_TRUE(h.TapObject("MeleeButton"));
    h.StepSeconds(0.5f);
    ASSERT_TRUE(opener->activated()) << "the sword's slash did not press the button";
    h.StepSeconds(6);
    for (auto* door : FindObjectsOfType<DoorController>()) EXPECT_EQ(door->DoorStatus, DoorStatus::Opened);

    // Entering again: the chest is shown open and cannot be used again.
    ASSERT_TRUE(h.LoadScene("GameScene"));
    h.StepFrames(5);
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 88);
    EXPECT_EQ(GameData::GetPlayer().SwordType, 1);
    EXPECT_EQ(FindObjectOfType<ChestUsableObjectController>(), nullptr) << "the opened chest is closed again";
    EXPECT_EQ(FindObjectOfType<UsableObjectsDetector>()->currentUsableObject(), nullptr);
    h.StepFrames(2);
    EXPECT_FALSE(FindObjectOfType<InterfaceController>()->IsShown(InterfaceController::Control::Use));
}

}  // namespace
