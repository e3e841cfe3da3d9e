/*
 * Runs the HUD: connects its buttons to handlers, restores buttons, icons and hints from the saved
 * data, and opens and closes the menus. Awake binds and restores, other code then switches
 * controls through the setters, and OnDestroy takes the listeners off again. A button's blinking
 * hint lives in its animator, in the _clickMe list and in a saved flag, and a press that takes
 * effect clears all three. The joysticks' hints work through listeners on Pressed instead, which
 * remove themselves when they run.
 */
#include "game/ui/InterfaceController.h"

#include <memory>

#include "engine/animation/Animation.h"
#include "engine/app/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/persistence/Constants.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/ui/PauseMenuController.h"
#include "game/ui/UISound.h"

GEARKEEP_REGISTER_COMPONENT(InterfaceController);

void InterfaceController::VisitFields(FieldVisitor& v) {
    v.Field("_mainCanvas", _mainCanvas);
    v.Field("_mapMenu", _mapMenu);
    v.Field("_mapButton", _mapButton);
    v.Field("_teleportButton", _teleportButton);
    v.Field("_craftingMenu", _craftingMenu);
    v.Field("_rateUsMenu", _rateUsMenu);
    v.Field("_inventoryMenu", _inventoryMenu);
    v.Field("_useButton", _useButton);
    v.Field("_buyButton", _buyButton);
    v.Field("_meleeButton", _meleeButton);
    v.Field("_jumpButton", _jumpButton);
    v.Field("_bombsCounter", _bombsCounter);
    v.Field("_keyIcon", _keyIcon);
    v.Field("_goldKeyIcon", _goldKeyIcon);
    v.Field("_medicalKitIcon", _medicalKitIcon);
    v.Field("_moveJoystick", _moveJoystick);
    v.Field("_shootJoystick", _shootJoystick);
    v.Field("_bombJoystick", _bombJoystick);
    v.Field("_moveTutorialAnimation", _moveTutorialAnimation);
    v.Field("_shootTutorialAnimation", _shootTutorialAnimation);
    v.Field("_bombTutorialAnimation", _bombTutorialAnimation);
    v.Field("_mainMenuButton", _mainMenuButton);
    v.Field("_inventoryButton", _inventoryButton);
    v.Field("_craftingButton", _craftingButton);
    v.Field("_craftingCloseButton", _craftingCloseButton);
    v.Field("_inventoryCloseButton", _inventoryCloseButton);
    v.Field("_rateUsButton", _rateUsButton);
    v.Field("_rateUsCloseButton", _rateUsCloseButton);
}

namespace {
// Looks on the object itself, while FirstAnimatorIn also searches its children. Both give null for
// a null object.
Animator* AnimatorOf(GameObject* object) { return object ? object->GetComponent<Animator>() : nullptr; }
Animator* FirstAnimatorIn(GameObject* object) { return object ? object->GetComponentInChildren<Animator>(true) : nullptr; }
void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}
// Goes by the hierarchy: an object under an inactive parent counts as closed, so it is set active
// yet stays unseen until the parent is active too.
void Toggle(GameObject* object) {
    if (object) object->SetActive(!object->activeInHierarchy());
}
}  // namespace

void InterfaceController::Awake() {
    // The scene data has no way to name a handler, so the HUD binds its own buttons.
    Bind(_useButton.get(), &InterfaceController::UseButton);
    // Use and buy share one handler; the detector is not told which of the two was pressed.
    Bind(_buyButton.get(), &InterfaceController::UseButton);
    Bind(_meleeButton.get(), &InterfaceController::MeleeButton);
    Bind(_jumpButton.get(), &InterfaceController::JumpButton);
    Bind(_mapButton.get(), &InterfaceController::MapButtonClicked);
    Bind(_teleportButton.get(), &InterfaceController::TeleportButtonClicked);
    Bind(_mainMenuButton.get(), &InterfaceController::GoMainMenu);
    Bind(_inventoryButton.get(), &InterfaceController::OpenInventory);
    Bind(_craftingButton.get(), &InterfaceController::OpenCraftingMenu);
    Bind(_craftingCloseButton.get(), &InterfaceController::CloseCraftingMenu);
    // The close button shares the toggle with the open button: it can be pressed only while the
    // inventory is open, so the toggle closes it.
    Bind(_inventoryCloseButton.get(), &InterfaceController::OpenInventory);
    Bind(_rateUsButton.get(), &InterfaceController::RateUsButtonClicked);
    Bind(_rateUsCloseButton.get(), &InterfaceController::CloseRateUsMenu);
    // Restored on waking rather than before the first update: pointer events of a frame come before
    // the frame's first updates, so a touch in the very first frame must already find the hints.
    RestoreFromStore();
}

// Keeps the listener's id beside its button, which is what OnDestroy needs to remove it. A missing
// object, or one without a Button, is skipped and leaves no entry.
void InterfaceController::Bind(GameObject* buttonObject, Handler handler) {
    if (!buttonObject) return;
    Button* button = buttonObject->GetComponent<Button>();
    if (!button) return;
    // The listener holds a Ref and not a bare `this`, so a click that comes after the HUD is gone
    // finds null and does nothing.
    Ref<InterfaceController> self(this);
    int id = button->onClick.AddListener([self, handler] {
        if (InterfaceController* hud = self.get()) (hud->*handler)();
    });
    _bindings.push_back({Ref<Button>(button), id});
}

// Owned items turn the map and teleport buttons on; without the item these buttons keep the state
// they have. The three icons are set both ways. For the hints a saved 1 means still to be shown,
// except for the move tutorial, whose flag records completion and so shows its hint at 0.
void InterfaceController::RestoreFromStore() {
    Inventory& inventory = Inventory::GetInstance();
    if (inventory.HasItem(LevelObjectType::ChestPersonalMap))
        SetMapButtonActive(true, GameData::GetData(DataKey::MapClickMeButtonAnimation) == 1);
    if (inventory.HasItem(LevelObjectType::PersonalTeleport))
        SetTeleportButtonActive(true, GameData::GetData(DataKey::TeleportClickMeButtonAnimation) == 1);
    SetMedicalKitIconActive(inventory.HasItem(LevelObjectType::MedicalKit), false);
    SetKeyIconActive(inventory.HasItem(LevelObjectType::SilverKey), false);
    SetGoldKeyIconActive(inventory.HasItem(LevelObjectType::GoldKey), false);

    if (GameData::GetData(DataKey::TutorialMoveAnimationCompleted) == 0) {
        SetActive(_moveTutorialAnimation.get(), true);
        AddHint(_moveJoystick.get(), _moveHintIds, &InterfaceController::MoveJoystickPressed);
    }
    // Only a pending hint is restored here: with the flag at 0 the melee button keeps the state it
    // has. The same holds for the jump button below.
    if (GameData::GetData(DataKey::MeleeClickMeButtonAnimation) == 1) {
        SetActive(_meleeButton.get(), true);
        SetClickMe(_meleeButton.get(), true);
    }
    if (GameData::GetData(DataKey::RangeClickMeButtonAnimation) == 1) SetRangeButtonActive(true, true);
    // The 0 is written into the counter's text and stands there until a later call passes another
    // count.
    if (GameData::GetData(DataKey::BombClickMeButtonAnimation) == 1) SetBombButtonActive(true, true, 0);
    if (GameData::GetData(DataKey::JumpClickMeButtonAnimation) == 1) {
        SetActive(_jumpButton.get(), true);
        SetClickMe(_jumpButton.get(), true);
    }
}

void InterfaceController::OnDestroy() {
    // The joysticks and buttons may outlive this scene's HUD (a canvas kept across loads).
    for (auto& b : _bindings)
        if (Button* button = b.button.get()) button->onClick.RemoveListener(b.id);
    _bindings.clear();
    // The ids are cleared even when the joystick is already gone, as there is then nothing left to
    // remove them from.
    auto drop = [](Joystick* j, std::vector<int>& ids) {
        if (j)
            for (int id : ids) j->Pressed.RemoveListener(id);
        ids.clear();
    };
    drop(_moveJoystick.get(), _moveHintIds);
    drop(_shootJoystick.get(), _shootHintIds);
    drop(_bombJoystick.get(), _bombHintIds);
}

// ------------------------------------------------------------------------------------ click-me flags

void InterfaceController::SetClickMe(GameObject* button, bool on) {
    if (!button) return;
    // A button without an animator is still recorded below, because IsClickMeOn reads the list and
    // not the animator.
    if (Animator* animator = AnimatorOf(button)) animator->SetBool("clickme", on);
    for (auto& c : _clickMe)
        if (c.button.get() == button) {
            c.on = on;
            return;
        }
    // Reached only for a button that has no entry yet, so the list holds one entry for each
    // button.
    _clickMe.push_back({Ref<GameObject>(button), on});
}

bool InterfaceController::IsClickMeOn(const GameObject* button) const {
    for (auto& c : _clickMe)
        if (c.button.get() == button) return c.on;
    return false;
}

// `withAnimation` can only turn the hint on. Passing false leaves a hint that is already blinking
// as it was, and hiding the button does not clear it either.
void InterfaceController::SetButtonActive(GameObject* button, bool active, bool withAnimation) {
    if (!button) return;
    button->SetActive(active);
    if (withAnimation) SetClickMe(button, true);
}

void InterfaceController::SetIconActive(GameObject* icon, bool active, bool withAnimation) {
    if (!icon) return;
    icon->SetActive(active);
    if (withAnimation)
        if (Animator* animator = AnimatorOf(icon)) animator->Play("ScaleIn", -1, 0);
}

void InterfaceController::SetMapButtonActive(bool active, bool withAnimation) {
    SetButtonActive(_mapButton.get(), active, withAnimation);
}
void InterfaceController::SetTeleportButtonActive(bool active, bool withAnimation) {
    SetButtonActive(_teleportButton.get(), active, withAnimation);
}
void InterfaceController::SetMeleeButtonActive(bool active, bool withAnimation) {
    SetButtonActive(_meleeButton.get(), active, withAnimation);
}
void InterfaceController::SetJumpButtonActive(bool active, bool withAnimation) {
    SetButtonActive(_jumpButton.get(), active, withAnimation);
}
// For the icons `withAnimation` means a single scale-in, not a blinking hint, so nothing is
// recorded or saved.
void InterfaceController::SetKeyIconActive(bool active, bool withAnimation) {
    SetIconActive(_keyIcon.get(), active, withAnimation);
}
void InterfaceController::SetGoldKeyIconActive(bool active, bool withAnimation) {
    SetIconActive(_goldKeyIcon.get(), active, withAnimation);
}
void InterfaceController::SetMedicalKitIconActive(bool active, bool withAnimation) {
    SetIconActive(_medicalKitIcon.get(), active, withAnimation);
}

// -------------------------------------------------------------------------------- joysticks and hints

void InterfaceController::SetRangeButtonActive(bool active, bool withAnimation) {
    Joystick* shoot = _shootJoystick.get();
    if (shoot) shoot->gameObject()->SetActive(active);
    // The hint depends on `withAnimation` alone and not on `active`. Each such call adds one more
    // listener, and each of those removes itself when it runs.
    if (withAnimation) {
        SetActive(_shootTutorialAnimation.get(), true);
        AddHint(shoot, _shootHintIds, &InterfaceController::ShootJoystickPressed);
    }
}

void InterfaceController::SetBombButtonActive(bool active, bool withAnimation, int bombsCount) {
    Joystick* bomb = _bombJoystick.get();
    if (bomb) bomb->gameObject()->SetActive(active);
    if (withAnimation) SetActive(_bombTutorialAnimation.get(), true);
    // Here the listener comes with activation and not with the animation, so a bomb stick turned
    // on without a hint also runs BombJoystickPressed at its next press.
    if (active) {
        if (Text* counter = _bombsCounter.get()) counter->text = std::to_string(bombsCount);
        AddHint(bomb, _bombHintIds, &InterfaceController::BombJoystickPressed);
    }
}

// Adds a Pressed listener that knows its own id. The id exists only once AddListener has returned,
// so the lambda captures a shared int that is filled in afterwards; a plain int captured by value
// would stay 0.
void InterfaceController::AddHint(Joystick* joystick, std::vector<int>& ids, Handler handler) {
    if (!joystick) return;
    Ref<InterfaceController> self(this);
    auto id = std::make_shared<int>(0);
    *id = joystick->Pressed.AddListener([self, handler, id] {
        InterfaceController* hud = self.get();
        if (!hud) return;
        // Tells RemoveOneHint which listener is running. It goes back to 0 afterwards, so that a
        // later direct call of the handler does not act on an old id.
        hud->_raisingHint = *id;
        (hud->*handler)();
        hud->_raisingHint = 0;
    });
    ids.push_back(*id);
}

void InterfaceController::RemoveOneHint(Joystick* joystick, std::vector<int>& ids) {
    if (ids.empty()) return;
    // The handler being raised takes itself off; a direct call takes the oldest one.
    auto it = ids.begin();
    // With ids 4 and 7 and listener 7 running, 7 is removed and 4 stays for its own turn. Called
    // directly, _raisingHint is 0, nothing matches, and 4 goes.
    for (auto i = ids.begin(); i != ids.end(); ++i)
        if (*i == _raisingHint) it = i;
    // The id is read before the erase below, which invalidates the iterator.
    if (joystick) joystick->Pressed.RemoveListener(*it);
    ids.erase(it);
}

void InterfaceController::MoveJoystickPressed() {
    // Saved as 1 for done, the opposite sense of the two handlers below, which save 0 for no
    // longer pending.
    GameData::SetData(DataKey::TutorialMoveAnimationCompleted, 1);
    SetActive(_moveTutorialAnimation.get(), false);
    RemoveOneHint(_moveJoystick.get(), _moveHintIds);
}

void InterfaceController::ShootJoystickPressed() {
    // RestoreFromStore looks for a 1, so this also keeps the hint from coming back when the next
    // HUD wakes.
    GameData::SetData(DataKey::RangeClickMeButtonAnimation, 0);
    SetActive(_shootTutorialAnimation.get(), false);
    RemoveOneHint(_shootJoystick.get(), _shootHintIds);
}

void InterfaceController::BombJoystickPressed() {
    GameData::SetData(DataKey::BombClickMeButtonAnimation, 0);
    SetActive(_bombTutorialAnimation.get(), false);
    RemoveOneHint(_bombJoystick.get(), _bombHintIds);
}

// ------------------------------------------------------------------------------------ use and buy

void InterfaceController::SetInteractionButton(GameObject* button, bool active, const std::string& text) {
    if (!button) return;
    if (!active) {
        button->SetActive(false);
        return;
    }
    // The opening animation plays only if the button was not visible. Called again on a visible
    // button, the method changes the label and plays the sound without restarting the animation.
    if (!button->activeInHierarchy()) {
        button->SetActive(true);
        if (Animator* animator = AnimatorOf(button)) animator->Play("HorizontalOpening", -1, 0);
    }
    // The label is searched for among the children, inactive ones included; a button without one
    // just keeps its look.
    if (Text* label = button->GetComponentInChildren<Text>(true)) label->text = text;
    UISound::UseButtonAppears();
}

void InterfaceController::SetUseButtonActive(bool active, const std::string& text) {
    SetInteractionButton(_useButton.get(), active, text);
}
void InterfaceController::SetBuyButtonActive(bool active, int price) {
    SetInteractionButton(_buyButton.get(), active, std::to_string(price));
}

void InterfaceController::HideAllInteractionButtons() {
    SetActive(_useButton.get(), false);
    SetActive(_buyButton.get(), false);
}

void InterfaceController::UseButton() {
    // Looked up at each press and not stored, so a detector that appears after the HUD has woken
    // is found too.
    if (IHudUsableObjectsDetector* detector = FindObjectOfType<IHudUsableObjectsDetector>()) detector->UseCurrentObject();
}

// ----------------------------------------------------------------------------------- melee and jump

void InterfaceController::PressPlayerButton(GameObject* button, DataKey flag, void (*act)(IHudPlayer&)) {
    // Shared path of the melee and jump buttons: find the player, act, then clear the hint. A
    // press that finds no player returns early and leaves the hint and its saved flag untouched.
    IHudPlayer* player = FindObjectOfType<IHudPlayer>();
    if (!player) return;
    // A dead player's component is disabled: the press is lost and the hint keeps blinking.
    if (auto* component = dynamic_cast<Component*>(player); component && !component->enabled()) return;
    // The player is called even if the button object is missing; only the hint needs the button.
    act(*player);
    // The flag is written only while the hint is on, so ordinary presses store nothing.
    if (button && IsClickMeOn(button)) {
        SetClickMe(button, false);
        GameData::SetData(flag, 0);
    }
}

void InterfaceController::MeleeButton() {
    // The lambda captures nothing, which is what lets it convert to the plain function pointer the
    // method takes.
    PressPlayerButton(_meleeButton.get(), DataKey::MeleeClickMeButtonAnimation, [](IHudPlayer& p) { p.MeleeAttack(); });
}

void InterfaceController::JumpButton() {
    PressPlayerButton(_jumpButton.get(), DataKey::JumpClickMeButtonAnimation, [](IHudPlayer& p) { p.Jump(); });
}

// ------------------------------------------------------------------------------------------ menus

void InterfaceController::SetMapTeleportation(bool teleportation) {
    // The search includes inactive objects, because the menu is still closed when its mode is
    // chosen.
    if (GameObject* map = _mapMenu.get())
        if (IHudMapMenu* menu = map->GetComponentInChildren<IHudMapMenu>(true)) menu->SetTeleportation(teleportation);
}

void InterfaceController::MapButtonClicked() {
    // The mode is set before the toggle; the other way round the map would open in the mode of its
    // last use. As OpenMap toggles, a click while the map is open closes it.
    SetMapTeleportation(false);
    OpenMap();
    if (GameObject* button = _mapButton.get(); button && IsClickMeOn(button)) {
        SetClickMe(button, false);
        GameData::SetData(DataKey::MapClickMeButtonAnimation, 0);
    }
}

void InterfaceController::TeleportButtonClicked() {
    SetMapTeleportation(true);
    OpenMap();
    // Each of the two map buttons has a hint and a saved flag of its own, so opening the map
    // through one leaves the other's hint blinking.
    if (GameObject* button = _teleportButton.get(); button && IsClickMeOn(button)) {
        SetClickMe(button, false);
        GameData::SetData(DataKey::TeleportClickMeButtonAnimation, 0);
    }
}

// Despite its name this also closes: CloseOpenMenu counts on the toggle for the map, and likewise
// on OpenInventory for the inventory.
void InterfaceController::OpenMap() { Toggle(_mapMenu.get()); }
void InterfaceController::OpenInventory() { Toggle(_inventoryMenu.get()); }

void InterfaceController::OpenCraftingMenu() {
    UISound::CraftingMenuOpen();
    // Sets instead of toggling, so a repeated call leaves the menu open; closing needs
    // CloseCraftingMenu.
    SetActive(_craftingMenu.get(), true);
}

void InterfaceController::CloseCraftingMenu() {
    UISound::PopupClose();
    SetActive(_craftingMenu.get(), false);
}

void InterfaceController::OpenRateUsMenu() {
    SetActive(_rateUsMenu.get(), true);
    // The animator may sit on a child here, whereas the use and buy buttons are expected to carry
    // their own.
    if (Animator* animator = FirstAnimatorIn(_rateUsMenu.get())) animator->Play("HorizontalOpening", -1, 0);
    UISound::PopupBig();
}

void InterfaceController::RateUsButtonClicked() { Application::OpenURL(Constants::GetCurrentPlatformAppLink()); }

void InterfaceController::CloseRateUsMenu() {
    SetActive(_rateUsMenu.get(), false);
    UISound::PopupClose();
}

namespace {
// A menu that is active itself but lies under a hidden parent counts as closed.
bool Open(const Ref<GameObject>& menu) { return menu && menu->activeInHierarchy(); }
}  // namespace

bool InterfaceController::IsMenuOpen() const {
    return Open(_mapMenu) || Open(_rateUsMenu) || Open(_inventoryMenu) || Open(_craftingMenu);
}

// Closes at most one menu per call, in a fixed order: with the map and the crafting menu both
// open, the first call closes the map and the second the crafting menu. False means that nothing
// was open, and DesktopControls then lets the same Escape press go on to pause the game.
bool InterfaceController::CloseOpenMenu() {
    if (Open(_mapMenu)) {
        // Reached only while the map is open, so the toggle can only close it.
        OpenMap();
    } else if (Open(_rateUsMenu)) {
        CloseRateUsMenu();
    } else if (Open(_inventoryMenu)) {
        OpenInventory();
    } else if (Open(_craftingMenu)) {
        CloseCraftingMenu();
    } else {
        return false;
    }
    return true;
}

void InterfaceController::GoMainMenu() {
    // In a fight the pause panel asks first; leaving drops the room's progress.
    if (PauseMenuController* pause = PauseMenuController::Current()) return pause->AskToLeave();
    // Reached only when there is no pause controller to ask; the scene is then changed without a
    // question.
    SceneManager::LoadScene("MainMenuScene");
}

// Tells whether a control is visible, parents included. DesktopControls asks this before it passes
// on a key, so a key does nothing while its button is hidden.
bool InterfaceController::IsShown(Control control) const {
    // Stays null for a value that matches no case, which gives false at the end. An unassigned
    // reference gives false as well.
    const Ref<GameObject>* button = nullptr;
    switch (control) {
        case Control::Use:
            button = &_useButton;
            break;
        case Control::Buy:
            button = &_buyButton;
            break;
        case Control::Melee:
            button = &_meleeButton;
            break;
        case Control::Jump:
            button = &_jumpButton;
            break;
        case Control::Map:
            button = &_mapButton;
            break;
        case Control::Teleport:
            button = &_teleportButton;
            break;
    }
    return button && *button && (*button)->activeInHierarchy();
}

// Controls under a hidden canvas also read as not shown in IsShown, so their keys stop working
// along with them.
void InterfaceController::ShowMainCanvas(bool show) { SetActive(_mainCanvas.get(), show); }
