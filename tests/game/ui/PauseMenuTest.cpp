// The pause panel in the game scene: the app losing the player's attention mid-fight stops the game
// exactly where it was, the panel's switches and control settings act at once and are kept, and the
// main menu asks first while enemies live.
#include "HarnessFixture.h"

#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "game/combat/DamageableObject.h"
#include "game/persistence/GameData.h"
#include "game/rooms/RoomController.h"
#include "game/ui/InterfaceController.h"
#include "game/ui/KeyBindings.h"
#include "game/ui/PauseMenuController.h"

namespace {

class PauseMenuTest : public HarnessTest {
protected:
    // Room 89, the first fight: its three robots walk at the player.
    PauseMenuController* EnterTheFight() {
        GameData::SetNewRoom({4, 0}, true);
        EXPECT_TRUE(h->LoadScene("GameScene"));
        h->StepSeconds(1.0f);
        auto* room = FindObjectOfType<RoomController>();
        EXPECT_TRUE(room && room->EnemiesCount() > 0);
        return PauseMenuController::Current();
    }
    static bool Shown(const char* name) { return UIQuery::FindScreenRect(name).has_value(); }

    // Where every actor stands and how it is.
    static std::string Snapshot() {
        std::string s = "time " + std::to_string(Time::time());
        for (auto* d : FindObjectsOfType<DamageableObject>()) {
            Vector3 p = d->transform()->position();
            s += "\n" + d->gameObject()->name + " " + std::to_string(p.x) + " " + std::to_string(p.z) + " " +
                 std::to_string(d->GetHealth());
        }
        return s;
    }
};

TEST_F(PauseMenuTest, LeavingTheAppMidFightStopsEverythingUntilThePlayerResumes) {
    PauseMenuController* pause = EnterTheFight();
    ASSERT_NE(pause, nullptr);
    const std::string before = Snapshot();

    h->app().SetFocus(false);
    EXPECT_TRUE(pause->IsPaused());
    EXPECT_EQ(Time::timeScale(), 0);
    h->StepSeconds(5.0f);
    EXPECT_EQ(Snapshot(), before) << "nobody moved, nobody was hit, no game time passed";
    EXPECT_TRUE(Shown("ResumeButton"));

    // Coming back keeps the panel up: the player decides when the fight goes on.
    h->app().SetFocus(true);
    h->StepSeconds(1.0f);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_TRUE(h->TapObject("ResumeButton"));
    EXPECT_FALSE(pause->IsPaused());
    EXPECT_EQ(Time::timeScale(), 1);
    h->StepSeconds(0.5f);
    EXPECT_NE(Snapshot(), before) << "the robots walk on";

    // Escape pauses and resumes too; the button does the same.
    h->PressKey("escape");
    EXPECT_TRUE(pause->IsPaused());
    h->PressKey("escape");
    EXPECT_FALSE(pause->IsPaused());
    ASSERT_TRUE(h->TapObject("PauseButton"));
    EXPECT_TRUE(pause->IsPaused());
    EXPECT_FALSE(Shown("PauseButton"));
    ASSERT_TRUE(h->TapObject("ResumeButton"));
    EXPECT_TRUE(Shown("PauseButton"));
    // Over an open menu the button stands aside: it is drawn above the HUD's panels.
    auto* hud = FindObjectOfType<InterfaceController>();
    hud->OpenInventory();
    h->StepFrame();
    EXPECT_TRUE(hud->IsMenuOpen());
    EXPECT_FALSE(Shown("PauseButton"));
}

TEST_F(PauseMenuTest, TheMainMenuAsksDuringAFightAndStayGoesBackToIt) {
    EnterTheFight();
    ASSERT_TRUE(h->TapObject("MainMenuButton"));  // the HUD's home button
    EXPECT_TRUE(Shown("LeaveButton"));
    EXPECT_EQ(Time::timeScale(), 0);
    ASSERT_TRUE(h->TapObject("StayButton"));
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "GameScene");

    ASSERT_TRUE(h->TapObject("PauseButton"));
    ASSERT_TRUE(h->RunScript("tap PausePanel/Window/Left/MainMenuButton\nwait 2 frames\n"));
    ASSERT_TRUE(h->TapObject("LeaveButton"));
    h->StepFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "MainMenuScene");
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(PauseMenuTest, ControlSettingsActAtOnceAndAreKeptForTheNextGame) {
    ASSERT_TRUE(h->LoadScene("GameScene"));
    h->StepFrame();
    std::optional<UIRect> move = UIQuery::FindScreenRect("MoveJoystick");
    ASSERT_TRUE(move.has_value());
    const UIRect right = *move;
    const float base = UIQuery::FindScreenRect("MoveJoystick/Background")->width;
    EXPECT_LT(right.x + right.width / 2, 640) << "the move stick starts on the left";

    ASSERT_TRUE(h->TapObject("PauseButton"));
    ASSERT_TRUE(h->TapObject("HandButton"));
    ASSERT_TRUE(h->TapObject("SizeButton"));
    ASSERT_TRUE(h->TapObject("OpacityButton"));
    h->StepFrame();
    const UIRect left = *UIQuery::FindScreenRect("MoveJoystick");
    EXPECT_GT(left.x + left.width / 2, 640) << "left-handed: the move stick is on the right";
    EXPECT_NEAR(left.width, right.width, 0.5f) << "the touch area keeps its size";
    EXPECT_NEAR(UIQuery::FindScreenRect("MoveJoystick/Background")->width, base * 1.1f, 0.5f) << "the drawn stick grows";
    EXPECT_EQ(SettingsStore::GetInt(ControlSettings::LeftHandedKey, -1), 1);
    EXPECT_EQ(SettingsStore::GetInt(ControlSettings::SizeKey, -1), 1);
    EXPECT_EQ(SettingsStore::GetInt(ControlSettings::OpacityKey, -1), 1);

    // A new scene, as after a restart, lays the controls out from the store.
    ASSERT_TRUE(h->LoadScene("GameScene"));
    h->StepFrame();
    const UIRect again = *UIQuery::FindScreenRect("MoveJoystick");
    EXPECT_NEAR(again.x, left.x, 0.5f);
    EXPECT_NEAR(again.width, left.width, 0.5f);

    // A damaged stored value is the default, with a line.
    SettingsStore::SetInt(ControlSettings::SizeKey, 7);
    EXPECT_EQ(ControlSettings::Load().size, 0);
    EXPECT_TRUE(h->log().Contains("\"controls-size\" = 7"));
}

}  // namespace

namespace {

class KeyBindingTest : public PauseMenuTest {};

TEST_F(KeyBindingTest, AKeyRowTakesTheNextKeyAndTheGameFollowsIt) {
    ASSERT_TRUE(h->LoadScene("GameScene"));
    h->StepFrame();
    PauseMenuController* pause = PauseMenuController::Current();
    ASSERT_TRUE(h->TapObject("PauseButton"));
    ASSERT_TRUE(h->TapObject("KeysButton"));
    ASSERT_TRUE(h->TapObject("Key3"));  // move right
    EXPECT_TRUE(pause->IsWaitingForKey());
    h->PressKey("u");
    EXPECT_FALSE(pause->IsWaitingForKey());
    EXPECT_EQ(KeyBindings::Key(KeyAction::MoveRight), "u");
    EXPECT_EQ(SettingsStore::GetString("key-move-right"), "u");

    // A key another action has swaps the two; Escape while waiting keeps what was bound.
    ASSERT_TRUE(h->TapObject("Key4"));  // sword, on j
    h->PressKey("k");                   // the pistol's
    EXPECT_EQ(KeyBindings::Key(KeyAction::Sword), "k");
    EXPECT_EQ(KeyBindings::Key(KeyAction::Pistol), "j");
    ASSERT_TRUE(h->TapObject("Key9"));
    h->PressKey("escape");
    EXPECT_FALSE(pause->IsWaitingForKey());
    EXPECT_EQ(KeyBindings::Key(KeyAction::Map), "m");
    EXPECT_TRUE(Shown("DoneButton"));
    h->PressKey("escape");  // out of the keys, back to the panel
    EXPECT_TRUE(Shown("ResumeButton"));
    ASSERT_TRUE(h->TapObject("ResumeButton"));

    // The player walks on the new key, not the old one.
    GameObject* player = GameObject::Find("Player");
    const float x0 = player->transform()->position().x;
    h->KeyDown("d");
    h->StepSeconds(0.3f);
    h->KeyUp("d");
    EXPECT_NEAR(player->transform()->position().x, x0, 0.01f);
    h->KeyDown("u");
    h->StepSeconds(0.3f);
    h->KeyUp("u");
    EXPECT_GT(player->transform()->position().x, x0 + 0.5f);

    // Kept for the next game; damaged stored keys fall back to the defaults.
    KeyBindings::Load();
    EXPECT_EQ(KeyBindings::Key(KeyAction::MoveRight), "u");
    SettingsStore::SetString("key-jump", "u");  // one key for two actions
    KeyBindings::Load();
    EXPECT_EQ(KeyBindings::Key(KeyAction::MoveRight), "d");
    EXPECT_TRUE(h->log().Contains("using the default keys"));
    EXPECT_FALSE(KeyBindings::Bind(KeyAction::Jump, "escape"));
}

}  // namespace
