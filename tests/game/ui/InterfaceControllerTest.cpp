/*
 * Drives the InterfaceController through its setters, its click handlers and real touches, and
 * reads the outcome from the objects' active state, the animators, the labels and the stored
 * flags. Most tests use the HUD template; the map test builds a small HUD from JSON so that a
 * recording menu can take the real one's place. Flags and items meant for start-up must be stored
 * before MakeHud, whose one frame runs that start-up. Changes made through a setter need a further
 * frame before an animator's state is read.
 */
#include "HudFixture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Template.h"
#include "game/persistence/Constants.h"

#include <functional>

namespace {
// The order matches the setters array in ButtonSettersSetTheClickMeFlagButNeverClearIt, which
// pairs the two by index.
const char* const kButtons[] = {"Main/MeleeButton", "Main/JumpButton", "Main/MapButton", "Main/TeleportButton"};
}

TEST_F(HudTest, FreshGameShowsOnlyTheMoveControlsAndTheMoveHint) {
    MakeHud();
    EXPECT_TRUE(Active("Main/MoveJoystick"));
    EXPECT_TRUE(Active("Main/MoveJoystick/MoveHint"));
    // The visible hint also waits for the press that ends it, hence one listener.
    EXPECT_EQ(ui->moveHintListeners(), 1);
    for (const char* hidden : {"Main/ShootJoystick", "Main/BombJoystick", "Main/MeleeButton", "Main/JumpButton", "Main/MapButton",
                               "Main/TeleportButton", "Main/UseButton", "Main/BuyButton", "Main/KeyIcon", "Main/GoldKeyIcon",
                               "Main/MedicalKitIcon", "Messages/SmallMessage", "Messages/MediumMessage", "Messages/BigMessage"})
        EXPECT_FALSE(Active(hidden)) << hidden;
}

// Items bring back the map and teleport buttons and the icons, while melee, jump and the two
// weapon sticks return here on their flags alone, with no item stored for them.
TEST_F(HudTest, StartUpRestoresButtonsIconsAndHintsFromInventoryAndFlags) {
    Inventory& inventory = Inventory::GetInstance();
    for (auto type : {LevelObjectType::ChestPersonalMap, LevelObjectType::PersonalTeleport, LevelObjectType::MedicalKit,
                      LevelObjectType::SilverKey, LevelObjectType::GoldKey})
        inventory.AddItem(type, 1);
    GameData::SetData(DataKey::MapClickMeButtonAnimation, 1);
    // The teleport item is owned but its flag is 0, which separates showing a button from making
    // it blink.
    GameData::SetData(DataKey::TeleportClickMeButtonAnimation, 0);
    GameData::SetData(DataKey::MeleeClickMeButtonAnimation, 1);
    GameData::SetData(DataKey::RangeClickMeButtonAnimation, 1);
    GameData::SetData(DataKey::BombClickMeButtonAnimation, 1);
    GameData::SetData(DataKey::JumpClickMeButtonAnimation, 1);
    GameData::SetData(DataKey::TutorialMoveAnimationCompleted, 1);
    // Dropping the loaded copy means the items can only come back from the store.
    Inventory::ClearStaticState();  // as in a new run: the HUD reads the stored inventory
    MakeHud();

    for (const char* shown : {"Main/MapButton", "Main/TeleportButton", "Main/MedicalKitIcon", "Main/KeyIcon", "Main/GoldKeyIcon",
                              "Main/MeleeButton", "Main/JumpButton", "Main/ShootJoystick", "Main/ShootJoystick/ShootHint",
                              "Main/BombJoystick", "Main/BombJoystick/BombHint"})
        EXPECT_TRUE(Active(shown)) << shown;
    EXPECT_FALSE(Active("Main/MoveJoystick/MoveHint"));
    EXPECT_EQ(ui->moveHintListeners(), 0);
    // Restored icons come without their pop-in.
    EXPECT_EQ(StateOf("Main/KeyIcon"), "Idle");
    // Blinking exactly where the flags say so, and the animators pulse with them.
    EXPECT_TRUE(ui->IsClickMeOn(Obj("Main/MapButton")));
    EXPECT_FALSE(ui->IsClickMeOn(Obj("Main/TeleportButton")));
    EXPECT_TRUE(ui->IsClickMeOn(Obj("Main/MeleeButton")));
    EXPECT_TRUE(ui->IsClickMeOn(Obj("Main/JumpButton")));
    // Both the parameter and the state are checked: the first shows that the controller set it,
    // the second that the animator acted on it.
    EXPECT_TRUE(AnimatorAt("Main/MeleeButton")->GetBool("clickme"));
    EXPECT_EQ(StateOf("Main/MeleeButton"), "ClickMe");
    // The bomb hint with no bombs yet: the counter reads 0 until the player writes the real count.
    EXPECT_EQ(TextAt("Main/BombJoystick/BombsCounter/Label"), "0");
    EXPECT_EQ(ui->bombHintListeners(), 1);
    EXPECT_EQ(ui->shootHintListeners(), 1);
}

TEST_F(HudTest, IconSettersPopInOnlyWithAnimationAndHideWithout) {
    MakeHud();
    // Lambdas, not member-function pointers: g++ 12's UBSan misreads a call through one as a bad object.
    using Setter = std::function<void(InterfaceController*, bool, bool)>;
    // Pairs each setter with the icon it should reach, so a setter wired to another icon fails
    // under its own path.
    struct Case {
        Setter set;
        const char* path;
    } cases[] = {{[](InterfaceController* c, bool a, bool b) { c->SetKeyIconActive(a, b); }, "Main/KeyIcon"},
                 {[](InterfaceController* c, bool a, bool b) { c->SetGoldKeyIconActive(a, b); }, "Main/GoldKeyIcon"},
                 {[](InterfaceController* c, bool a, bool b) { c->SetMedicalKitIconActive(a, b); }, "Main/MedicalKitIcon"}};
    for (auto& c : cases) {
        c.set(ui, true, false);
        h->StepFrame();
        EXPECT_TRUE(Active(c.path));
        EXPECT_EQ(StateOf(c.path), "Idle") << c.path;
        // Hiding comes between the two shows, because the pop-in is asked for on an icon that is
        // not yet visible.
        c.set(ui, false, false);
        EXPECT_FALSE(Active(c.path));
        c.set(ui, true, true);
        h->StepFrame();
        EXPECT_EQ(StateOf(c.path), "ScaleIn") << c.path;
        // 0.6 s outlasts the pop-in, after which the icon must settle in the same Idle state as
        // one shown without it.
        h->StepSeconds(0.6f);
        EXPECT_EQ(StateOf(c.path), "Idle") << c.path;
    }
}

// The second argument can only switch the pulse on. Clearing it is left to the button's press, so
// showing a button again does not lose a hint the player has not answered.
TEST_F(HudTest, ButtonSettersSetTheClickMeFlagButNeverClearIt) {
    MakeHud();
    const std::function<void(InterfaceController*, bool, bool)> setters[] = {
        [](InterfaceController* c, bool a, bool b) { c->SetMeleeButtonActive(a, b); },
        [](InterfaceController* c, bool a, bool b) { c->SetJumpButtonActive(a, b); },
        [](InterfaceController* c, bool a, bool b) { c->SetMapButtonActive(a, b); },
        [](InterfaceController* c, bool a, bool b) { c->SetTeleportButtonActive(a, b); }};
    // Each button goes through plain, pulsing and plain again; the third call is the one that
    // would wipe the pulse if the setter simply copied its argument.
    for (int i = 0; i < 4; ++i) {
        GameObject* button = Obj(kButtons[i]);
        setters[i](ui, true, false);
        EXPECT_TRUE(button->activeInHierarchy()) << kButtons[i];
        EXPECT_FALSE(ui->IsClickMeOn(button));
        setters[i](ui, true, true);
        EXPECT_TRUE(ui->IsClickMeOn(button));
        setters[i](ui, true, false);
        EXPECT_TRUE(ui->IsClickMeOn(button)) << "a setter without animation leaves the pulse on";
        setters[i](ui, false, false);
        EXPECT_FALSE(button->activeInHierarchy());
    }
}

TEST_F(HudTest, WeaponJoysticksAndTheBombCounter) {
    MakeHud();
    ui->SetRangeButtonActive(true, false);
    EXPECT_TRUE(Active("Main/ShootJoystick"));
    EXPECT_FALSE(Active("Main/ShootJoystick/ShootHint"));
    // With no animation asked for, the shoot stick neither shows its hint nor waits for a press.
    // The bomb stick differs, as BombHintAddedAfterEveryThrowIsClearedByOnePress shows.
    EXPECT_EQ(ui->shootHintListeners(), 0);

    ui->SetBombButtonActive(true, false, 7);
    EXPECT_TRUE(Active("Main/BombJoystick"));
    EXPECT_FALSE(Active("Main/BombJoystick/BombHint"));
    EXPECT_EQ(TextAt("Main/BombJoystick/BombsCounter/Label"), "7");
    // An inactive call neither rewrites the counter nor waits for a press.
    ui->SetBombButtonActive(false, false, 3);
    EXPECT_FALSE(Active("Main/BombJoystick"));
    // The hiding call passed 3, yet the label keeps the 7 of the last active call.
    EXPECT_EQ(TextAt("Main/BombJoystick/BombsCounter/Label"), "7");
    EXPECT_EQ(ui->GetBombJoystick()->gameObject(), Obj("Main/BombJoystick"));
    EXPECT_EQ(ui->GetShootJoystick()->gameObject(), Obj("Main/ShootJoystick"));
    EXPECT_EQ(ui->GetMoveJoystic()->gameObject(), Obj("Main/MoveJoystick"));
}

// Both buttons play their opening only when they go from hidden to shown; a call on a visible one
// just changes the label.
TEST_F(HudTest, UseAndBuyButtonsOpenOnceAndRelabel) {
    MakeHud();
    ui->SetUseButtonActive(true, "Use");
    h->StepFrame();
    EXPECT_TRUE(Active("Main/UseButton"));
    EXPECT_EQ(StateOf("Main/UseButton"), "HorizontalOpening");
    EXPECT_EQ(TextAt("Main/UseButton/Label"), "Use");
    // The opening must be over before the relabel, otherwise a replay could not be told from the
    // first run.
    h->StepSeconds(0.4f);
    ASSERT_EQ(StateOf("Main/UseButton"), "Shown");

    // Already visible: the label changes, the opening does not replay.
    ui->SetUseButtonActive(true, "Open");
    h->StepFrame();
    EXPECT_EQ(StateOf("Main/UseButton"), "Shown");
    EXPECT_EQ(TextAt("Main/UseButton/Label"), "Open");

    // Entering a priced object: the detector hides both first, then the buy button opens.
    ui->HideAllInteractionButtons();
    ui->SetBuyButtonActive(true, 25);
    h->StepFrame();
    EXPECT_FALSE(Active("Main/UseButton"));
    EXPECT_TRUE(Active("Main/BuyButton"));
    EXPECT_EQ(StateOf("Main/BuyButton"), "HorizontalOpening");
    EXPECT_EQ(TextAt("Main/BuyButton/Label"), "25");
    // The price of 0 that comes with hiding is not written, so the label still reads 25.
    ui->SetBuyButtonActive(false, 0);
    EXPECT_FALSE(Active("Main/BuyButton"));
    EXPECT_EQ(TextAt("Main/BuyButton/Label"), "25");
}

// A hint counts as answered only when the press reaches a living player. The flag, the pulse and
// the animator's parameter then go together, and later presses leave the store alone.
TEST_F(HudTest, MeleeAndJumpButtonsReachThePlayerAndClearTheirHintOnce) {
    GameData::SetData(DataKey::MeleeClickMeButtonAnimation, 1);
    GameData::SetData(DataKey::JumpClickMeButtonAnimation, 1);
    MakeHud();
    // The player is created after the HUD, so the controller cannot have found it during start-up.
    auto* player = GameObject::Create("Player")->AddComponent<RecordingHudPlayer>();
    h->StepFrame();

    // A dead player (component disabled): the press is lost and the hints stay.
    player->SetEnabled(false);
    TapObject("MeleeButton");
    TapObject("JumpButton");
    EXPECT_EQ(player->melee, 0);
    EXPECT_EQ(player->jumps, 0);
    EXPECT_EQ(GameData::GetData(DataKey::MeleeClickMeButtonAnimation), 1);
    EXPECT_TRUE(ui->IsClickMeOn(Obj("Main/MeleeButton")));

    player->SetEnabled(true);
    TapObject("MeleeButton");
    TapObject("JumpButton");
    EXPECT_EQ(player->melee, 1);
    // One each, so the two taps made while the player was disabled were dropped and not kept for
    // later.
    EXPECT_EQ(player->jumps, 1);
    EXPECT_EQ(GameData::GetData(DataKey::MeleeClickMeButtonAnimation), 0);
    EXPECT_EQ(GameData::GetData(DataKey::JumpClickMeButtonAnimation), 0);
    EXPECT_FALSE(ui->IsClickMeOn(Obj("Main/MeleeButton")));
    EXPECT_FALSE(AnimatorAt("Main/JumpButton")->GetBool("clickme"));

    // Later presses attack without touching the store.
    GameData::SetData(DataKey::MeleeClickMeButtonAnimation, 5);
    TapObject("MeleeButton");
    EXPECT_EQ(player->melee, 2);
    EXPECT_EQ(GameData::GetData(DataKey::MeleeClickMeButtonAnimation), 5);
}

// Both taps must pass without a crash when nobody is there to take them, and the melee hint stays
// for a later player.
TEST_F(HudTest, ButtonsWithoutAPlayerOrDetectorDoNothing) {
    GameData::SetData(DataKey::MeleeClickMeButtonAnimation, 1);
    MakeHud();
    ui->SetUseButtonActive(true, "Use");
    h->StepFrame();
    TapObject("MeleeButton");
    TapObject("UseButton");
    EXPECT_EQ(GameData::GetData(DataKey::MeleeClickMeButtonAnimation), 1);
}

TEST_F(HudTest, MoveHintEndsWithTheFirstPressAndNeverReturns) {
    MakeHud();
    Vector2 base = Centre("MoveJoystick/Background");
    // The finger stays down for the checks, so it is the press and not the release that ends the
    // hint.
    h->FingerDown(1, base);
    h->StepFrame();
    EXPECT_EQ(GameData::GetData(DataKey::TutorialMoveAnimationCompleted), 1);
    EXPECT_FALSE(Active("Main/MoveJoystick/MoveHint"));
    EXPECT_EQ(ui->moveHintListeners(), 0);
    // The controller's own count is not enough: the joystick's event must have let go of the
    // handler as well.
    EXPECT_EQ(ui->GetMoveJoystic()->Pressed.listenerCount(), 0);
    h->FingerUp(1, base);
    h->StepFrame();

    // The next room's HUD starts without the hint.
    Destroy(hud);
    h->StepFrame();
    MakeHud();
    EXPECT_FALSE(Active("Main/MoveJoystick/MoveHint"));
    EXPECT_EQ(ui->moveHintListeners(), 0);
}

// Each active call of the bomb setter adds a listener, even without animation, so they pile up
// with every throw until the next press removes them all.
TEST_F(HudTest, BombHintAddedAfterEveryThrowIsClearedByOnePress) {
    MakeHud();
    ui->SetBombButtonActive(true, true, 3);
    ui->SetBombButtonActive(true, false, 2);  // after a throw
    ui->SetBombButtonActive(true, false, 1);
    // The flag is set by hand so that its fall to 0 below can be put down to the press.
    GameData::SetData(DataKey::BombClickMeButtonAnimation, 1);
    // Three active calls, three listeners: counts 3, 2 and 1 each added one, though only the first
    // asked for the hint.
    EXPECT_EQ(ui->bombHintListeners(), 3);
    h->StepFrame();

    Vector2 base = Centre("BombJoystick/Background");
    h->FingerDown(2, base);
    h->StepFrame();
    EXPECT_EQ(GameData::GetData(DataKey::BombClickMeButtonAnimation), 0);
    EXPECT_FALSE(Active("Main/BombJoystick/BombHint"));
    // All three go in one press, which takes handlers being removed while the event is still
    // calling them.
    EXPECT_EQ(ui->bombHintListeners(), 0);
    EXPECT_EQ(ui->GetBombJoystick()->Pressed.listenerCount(), 0);
    h->FingerUp(2, base);
    h->StepFrame();
}

TEST_F(HudTest, ShootHintClearsItsFlagOnFirstPress) {
    GameData::SetData(DataKey::RangeClickMeButtonAnimation, 1);
    MakeHud();
    ASSERT_TRUE(Active("Main/ShootJoystick/ShootHint"));
    // Calls the handler directly, without a finger, so it must take itself off the joystick's
    // event as well as hide the hint.
    ui->ShootJoystickPressed();
    EXPECT_EQ(GameData::GetData(DataKey::RangeClickMeButtonAnimation), 0);
    EXPECT_FALSE(Active("Main/ShootJoystick/ShootHint"));
    EXPECT_EQ(ui->GetShootJoystick()->Pressed.listenerCount(), 0);
}

// Each joystick has to follow the finger that pressed it: moving or lifting one must not disturb
// the other.
TEST_F(HudTest, TwoFingersHoldMoveAndShootJoysticksAtOnce) {
    MakeHud();
    ui->SetRangeButtonActive(true, false);
    h->StepFrame();
    Joystick* move = ui->GetMoveJoystic();
    Joystick* shoot = ui->GetShootJoystick();
    int shootPresses = 0, shootReleases = 0;
    Vector2 lastAim{0, 0};
    shoot->Pressed.AddListener([&] { ++shootPresses; });
    shoot->Released.AddListener([&] { ++shootReleases; });
    shoot->Dragged.AddListener([&](Vector2 v) { lastAim = v; });

    Vector2 m = Centre("MoveJoystick/Background"), s = Centre("ShootJoystick/Background");
    h->FingerDown(1, m);
    h->FingerDown(2, s);
    h->StepFrame();
    EXPECT_EQ(shootPresses, 1);
    // Base radius 150 (move) and 125 (shoot) at one point per unit.
    h->FingerMove(1, m + Vector2(75, 0));
    // The move finger goes 75 of 150, half way, so Horizontal reads 0.5; the shoot finger goes 125
    // of 125, the full pull, so y reads -1.
    h->FingerMove(2, s + Vector2(0, -125));
    h->StepFrame();
    EXPECT_NEAR(move->Horizontal(), 0.5f, 1e-3f);
    EXPECT_NEAR(move->Vertical(), 0, 1e-3f);
    EXPECT_NEAR(lastAim.y, -1, 1e-3f);

    // Only the shooting finger lifts, so the move stick must keep its 0.5 until finger 1 goes up
    // as well.
    h->FingerUp(2, s + Vector2(0, -125));
    h->StepFrame();
    EXPECT_EQ(shootReleases, 1);
    EXPECT_NEAR(move->Horizontal(), 0.5f, 1e-3f) << "the other finger keeps steering";
    h->FingerUp(1, m + Vector2(75, 0));
    h->StepFrame();
    EXPECT_EQ(move->Direction(), Vector2(0, 0));
}

namespace {
// A map menu that records the mode the HUD chose before opening it.
class RecordingMapMenu : public Component, public IHudMapMenu {
public:
    // The JSON below names the component by this string, so the two must stay the same.
    static constexpr const char* kTypeName = "RecordingMapMenu";
    bool teleportation = false;
    int modeSets = 0;
    void SetTeleportation(bool value) override {
        teleportation = value;
        ++modeSets;
    }
};

// The smallest HUD the map and menu calls need. Names such as "_mapMenu" refer to children of the
// root, and the menus start inactive so that the first call opens them.
constexpr const char* kMapHud = R"({
  "name": "MapHud",
  "components": [{"type": "Canvas"}, {"type": "RectTransform"},
    {"type": "InterfaceController", "_mapMenu": "MapMenu", "_mapButton": "MapButton", "_teleportButton": "TeleportButton",
     "_inventoryMenu": "Inventory", "_craftingMenu": "Crafting", "_mainCanvas": "Main"}],
  "children": [
    {"name": "MapMenu", "active": false, "components": [{"type": "RectTransform"}, {"type": "RecordingMapMenu"}]},
    {"name": "Inventory", "active": false, "components": [{"type": "RectTransform"}]},
    {"name": "Crafting", "active": false, "components": [{"type": "RectTransform"}]},
    {"name": "Main", "components": [{"type": "RectTransform"}]},
    {"name": "MapButton", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "TeleportButton", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}
  ]})";
}  // namespace

TEST_F(HudTest, MapAndTeleportButtonsChooseTheModeAndToggleTheMap) {
    // Registration has to come before the template is instantiated, because RecordingMapMenu
    // exists only in this test and is created by its type name.
    ComponentRegistry::Register<RecordingMapMenu>();
    auto tmpl = Template::Parse(kMapHud, "templates/test/MapHud.json");
    ASSERT_TRUE(tmpl);
    GameObject* root = Instantiate(tmpl.get());
    ASSERT_TRUE(root);
    auto* hudc = root->GetComponent<InterfaceController>();
    GameObject* map = root->transform()->Find("MapMenu")->gameObject();
    auto* menu = map->GetComponent<RecordingMapMenu>();
    h->StepFrame();

    // The pulse and its stored flag are set separately, since the setter is handed the animation
    // and the flag is kept in the store.
    hudc->SetMapButtonActive(true, true);
    GameData::SetData(DataKey::MapClickMeButtonAnimation, 1);
    hudc->MapButtonClicked();
    EXPECT_TRUE(map->activeInHierarchy());
    EXPECT_FALSE(menu->teleportation);
    EXPECT_EQ(GameData::GetData(DataKey::MapClickMeButtonAnimation), 0);

    // The teleport button while the map is open in viewing mode closes it (mode set first).
    hudc->TeleportButtonClicked();
    EXPECT_FALSE(map->activeInHierarchy());
    EXPECT_TRUE(menu->teleportation);
    // Two toggles from closed: the first opens the map and the second closes it again.
    hudc->OpenMap();
    hudc->OpenMap();
    EXPECT_FALSE(map->activeInHierarchy());
    EXPECT_EQ(GameData::GetData(DataKey::TeleportClickMeButtonAnimation), 0);

    GameObject* inventory = root->transform()->Find("Inventory")->gameObject();
    // The inventory toggles with a single call, whereas crafting below is closed through a call of
    // its own.
    hudc->OpenInventory();
    EXPECT_TRUE(inventory->activeInHierarchy());
    hudc->OpenInventory();
    EXPECT_FALSE(inventory->activeInHierarchy());
    GameObject* crafting = root->transform()->Find("Crafting")->gameObject();
    hudc->OpenCraftingMenu();
    EXPECT_TRUE(crafting->activeInHierarchy());
    hudc->CloseCraftingMenu();
    EXPECT_FALSE(crafting->activeInHierarchy());
    hudc->ShowMainCanvas(false);
    EXPECT_FALSE(root->transform()->Find("Main")->gameObject()->activeSelf());
    hudc->ShowMainCanvas(true);
    EXPECT_TRUE(root->transform()->Find("Main")->gameObject()->activeSelf());
}

TEST_F(HudTest, RateUsPanelOpensTheStorePageAndEveryMenuClosesByButtonAndEscape) {
    MakeHud();
    ui->OpenRateUsMenu();
    h->StepSeconds(0.3f);  // the window opens sideways first
    ASSERT_TRUE(Active("RateUsMenu"));
    TapObject("RateButton");
    h->StepFrame();
    // The link is checked through the line that opening it leaves in the harness's log.
    EXPECT_TRUE(h->log().Contains(std::string("OpenURL: ") + Constants::GetCurrentPlatformAppLink()));
    TapObject("RateUsMenu/Window/CloseButton");
    h->StepFrame();
    EXPECT_FALSE(Active("RateUsMenu"));

    // Each menu is opened by the call the game uses and found by its object's name, which also
    // forms the path of its close button.
    struct Menu {
        const char* name;
        std::function<void()> open;
    } menus[] = {{"RateUsMenu", [&] { ui->OpenRateUsMenu(); }},
                 {"CraftingMenu", [&] { ui->OpenCraftingMenu(); }},
                 {"InventoryMenu", [&] { ui->OpenInventory(); }},
                 {"MapMenu", [&] { ui->OpenMap(); }}};
    for (const Menu& m : menus) {
        m.open();
        // The window is still opening sideways before this, so its close button would not yet be
        // in its final place for the tap.
        h->StepSeconds(0.3f);
        ASSERT_TRUE(Active(m.name)) << m.name;
        TapObject(std::string(m.name) + "/Window/CloseButton");
        h->StepFrame();
        EXPECT_FALSE(Active(m.name)) << m.name << " by its button";
        m.open();
        // One frame only, so Escape arrives while the window is still opening and must close it
        // all the same.
        h->StepFrame();
        h->PressKey("escape");
        h->StepFrame();
        EXPECT_FALSE(Active(m.name)) << m.name << " by Escape";
    }
    // After eight openings and closings the clock must run at full speed, so no menu may leave the
    // game paused.
    EXPECT_EQ(Time::timeScale(), 1);
    // False means there was nothing left to close, so the controller agrees with the hidden
    // objects.
    EXPECT_FALSE(ui->CloseOpenMenu());
}
