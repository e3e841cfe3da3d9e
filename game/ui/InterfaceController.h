// The in-game HUD: the three joysticks, the action buttons, the key and kit icons, the bomb counter,
// the first-use hints and the entry points of the menus. It holds no game state of its own: at scene
// start it restores itself from the inventory and the tutorial flags of the store, and the player, the
// usable objects and the crafting menu switch its elements through the setters.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "game/persistence/PersistenceTypes.h"
#include "game/ui/DynamicFixedJoystick.h"
#include "game/ui/HudLinks.h"

class InterfaceController : public Component {
public:
    static constexpr const char* kTypeName = "InterfaceController";
    const char* TypeName() const override { return kTypeName; }

    void VisitFields(FieldVisitor& v) override;
    // Binds the HUD's buttons and restores buttons, icons and hints from the inventory and the flags.
    void Awake() override;
    void OnDestroy() override;

    // --- setters used by the player, the usable objects and the crafting menu ---
    void SetMapButtonActive(bool active, bool withAnimation);
    void SetTeleportButtonActive(bool active, bool withAnimation);
    void SetMeleeButtonActive(bool active, bool withAnimation);
    void SetJumpButtonActive(bool active, bool withAnimation);
    void SetKeyIconActive(bool active, bool withAnimation);
    void SetGoldKeyIconActive(bool active, bool withAnimation);
    void SetMedicalKitIconActive(bool active, bool withAnimation);
    void SetRangeButtonActive(bool active, bool withAnimation);
    void SetBombButtonActive(bool active, bool withAnimation, int bombsCount);
    void SetUseButtonActive(bool active, const std::string& text);
    void SetBuyButtonActive(bool active, int price);
    void HideAllInteractionButtons();

    // --- the first press of a joystick ends its hint ---
    void MoveJoystickPressed();
    void ShootJoystickPressed();
    void BombJoystickPressed();

    // --- bound to the HUD's buttons ---
    void UseButton();
    void MeleeButton();
    void JumpButton();
    void MapButtonClicked();
    void TeleportButtonClicked();
    void OpenMap();
    // Viewing or teleport mode of the map menu, read by the map when it opens.
    void SetMapTeleportation(bool teleportation);
    void OpenCraftingMenu();
    void CloseCraftingMenu();
    void OpenRateUsMenu();
    // Opens the game's store page in the system browser (only an http or https link is ever opened).
    void RateUsButtonClicked();
    void CloseRateUsMenu();
    void OpenInventory();
    void GoMainMenu();
    void ShowMainCanvas(bool show);
    // Closes the menu on top (map, rate-us, inventory, crafting), as its close button does; false when
    // none is open. Escape on desktop.
    bool CloseOpenMenu();
    // The map, crafting, inventory or rate-us panel is up.
    bool IsMenuOpen() const;

    Joystick* GetMoveJoystic() const { return _moveJoystick.get(); }
    Joystick* GetShootJoystick() const { return _shootJoystick.get(); }
    Joystick* GetBombJoystick() const { return _bombJoystick.get(); }

    // Whether a button is on screen (the desktop keys act only on visible controls).
    enum class Control { Use, Buy, Melee, Jump, Map, Teleport };
    bool IsShown(Control control) const;

    // The looping click-me pulse of a button, as the HUD last set it.
    bool IsClickMeOn(const GameObject* button) const;
    // Hint handlers currently waiting on each joystick's press notification.
    int moveHintListeners() const { return static_cast<int>(_moveHintIds.size()); }
    int shootHintListeners() const { return static_cast<int>(_shootHintIds.size()); }
    int bombHintListeners() const { return static_cast<int>(_bombHintIds.size()); }

private:
    using Handler = void (InterfaceController::*)();
    void RestoreFromStore();
    void SetButtonActive(GameObject* button, bool active, bool withAnimation);
    void SetIconActive(GameObject* icon, bool active, bool withAnimation);
    void SetClickMe(GameObject* button, bool on);
    void SetInteractionButton(GameObject* button, bool active, const std::string& text);
    void AddHint(Joystick* joystick, std::vector<int>& ids, Handler handler);
    void RemoveOneHint(Joystick* joystick, std::vector<int>& ids);
    void Bind(GameObject* buttonObject, Handler handler);
    void PressPlayerButton(GameObject* button, DataKey flag, void (*act)(IHudPlayer&));

    Ref<GameObject> _mainCanvas;
    Ref<GameObject> _mapMenu;
    Ref<GameObject> _mapButton;
    Ref<GameObject> _teleportButton;
    Ref<GameObject> _craftingMenu;
    Ref<GameObject> _rateUsMenu;
    Ref<GameObject> _inventoryMenu;
    Ref<GameObject> _useButton;
    Ref<GameObject> _buyButton;
    Ref<GameObject> _meleeButton;
    Ref<GameObject> _jumpButton;
    Ref<Text> _bombsCounter;
    Ref<GameObject> _keyIcon;
    Ref<GameObject> _goldKeyIcon;
    Ref<GameObject> _medicalKitIcon;
    Ref<Joystick> _moveJoystick;
    Ref<Joystick> _shootJoystick;
    Ref<Joystick> _bombJoystick;
    Ref<GameObject> _moveTutorialAnimation;
    Ref<GameObject> _shootTutorialAnimation;
    Ref<GameObject> _bombTutorialAnimation;
    // Buttons of the HUD and its menus bound here rather than by the scene.
    Ref<GameObject> _mainMenuButton;
    Ref<GameObject> _inventoryButton;
    Ref<GameObject> _craftingButton;
    Ref<GameObject> _craftingCloseButton;
    Ref<GameObject> _inventoryCloseButton;
    Ref<GameObject> _rateUsButton;
    Ref<GameObject> _rateUsCloseButton;

    struct ClickMe {
        Ref<GameObject> button;
        bool on = false;
    };
    std::vector<ClickMe> _clickMe;
    std::vector<int> _moveHintIds, _shootHintIds, _bombHintIds;
    int _raisingHint = 0;  // id of the hint handler being raised by a joystick, 0 for a direct call
    struct Binding {
        Ref<Button> button;
        int id;
    };
    std::vector<Binding> _bindings;
};
