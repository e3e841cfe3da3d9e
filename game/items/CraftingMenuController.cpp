/*
 * Runs the workbench menu, from binding its buttons to paying for a recipe. Awake binds each
 * button to its item number and Start paints the buttons from the saved player and inventory. A
 * click goes through ButtonClicked, which turns away inactive buttons, to Craft, which checks
 * weapon and parts, grants the item and takes the price. Item numbers start at 1 and button slots
 * at 0, so item n sits in slot n - 1.
 */
#include "game/items/CraftingMenuController.h"

#include <cassert>

#include "engine/localization/Localization.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/SoundController.h"
#include "game/combat/PlayerController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/ui/InterfaceController.h"
#include "game/ui/UIMessageSystem.h"

GEARKEEP_REGISTER_COMPONENT(CraftingMenuController);

void CraftingMenuController::VisitFields(FieldVisitor& v) { v.Field("_buttons", _buttons); }

namespace {

// Takes the effect as a member function pointer, so callers need no check of their own for a
// missing SoundController.
void Sound(void (SoundController::*effect)()) {
    if (SoundController* sound = SoundController::GetInstance()) (sound->*effect)();
}

constexpr int kUpgradedWeapon = 2;  // SwordType / PistolType of a crafted weapon
constexpr int kBestWeapon = 3;      // found in a chest, better than the crafted one

}  // namespace

void CraftingMenuController::Awake() {
    // The scene data cannot name a handler with an argument: each recipe button is bound here.
    for (size_t i = 0; i < _buttons.size(); ++i) {
        CraftingMenuButtonController* recipe = _buttons[i].get();
        Button* button = recipe ? recipe->GetComponent<Button>() : nullptr;
        // A skipped slot still uses up its number: with slot 1 empty, slot 2 stays item 3.
        if (!button) continue;
        // The listener holds a Ref and not a bare this, so a click that comes when the menu is
        // gone finds null and does nothing.
        Ref<CraftingMenuController> self(this);
        const int number = static_cast<int>(i) + 1;
        int id = button->onClick.AddListener([self, number] {
            if (CraftingMenuController* menu = self.get()) menu->ButtonClicked(number);
        });
        // The id is needed in OnDestroy to remove exactly this listener.
        _bindings.push_back({Ref<Button>(button), id});
    }
}

void CraftingMenuController::OnDestroy() {
    // A button may be gone before the menu, hence the check on each one.
    for (auto& b : _bindings)
        if (Button* button = b.button.get()) button->onClick.RemoveListener(b.id);
    _bindings.clear();
}

void CraftingMenuController::Start() { Setup(); }

// Setup writes this price on the button and Craft charges it, so the two cannot differ. An unknown
// number costs 0.
int CraftingMenuController::GetPrice(int itemNumber) {
    switch (itemNumber) {
        case SwordUpgrade:
        case PistolUpgrade:
            return 100;
        case BackpackItem:
            return 200;
        case PersonalTeleportItem:
            return 250;
        default:
            return 0;
    }
}

// Works out a recipe's state from saved data alone. A weapon of type 1 can be upgraded, type 2 or
// 3 counts as crafted and type 0 is locked. The other two items need their blueprint and count as
// crafted once the item itself is in the inventory.
CraftingMenuController::RecipeState CraftingMenuController::StateOf(int itemNumber, const PlayerData& player, const Inventory& inventory) {
    bool available = false, crafted = false;
    switch (itemNumber) {
        case SwordUpgrade:
            available = player.SwordType == 1;
            crafted = player.SwordType > 1;
            break;
        case PistolUpgrade:
            available = player.PistolType == 1;
            crafted = player.PistolType > 1;
            break;
        case BackpackItem:
            available = inventory.HasItem(LevelObjectType::ChestBackpackRecipe);
            crafted = inventory.HasItem(LevelObjectType::Backpack);
            break;
        case PersonalTeleportItem:
            available = inventory.HasItem(LevelObjectType::ChestPersonalTeleportRecipe);
            crafted = inventory.HasItem(LevelObjectType::PersonalTeleport);
            break;
        default:
            break;
    }
    // Crafted is tested first because the blueprint can still be there: Craft does not remove it,
    // so both flags may be true.
    if (crafted) return RecipeState::Crafted;
    return available ? RecipeState::Available : RecipeState::Locked;
}

// Gives null for an index out of range and for an empty slot, so callers test only the pointer.
CraftingMenuButtonController* CraftingMenuController::ButtonAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _buttons.size()) return nullptr;
    return _buttons[static_cast<size_t>(index)].get();
}

void CraftingMenuController::Setup() {
    const PlayerData player = GameData::GetPlayer();
    const Inventory& inventory = Inventory::GetInstance();
    for (int item = 1; item <= RecipeCount; ++item) {
        CraftingMenuButtonController* button = ButtonAt(item - 1);
        if (!button) continue;
        button->SetPrice(GetPrice(item));
        switch (StateOf(item, player, inventory)) {
            case RecipeState::Crafted:
                button->SetAlreadyCrafted();
                break;
            case RecipeState::Locked:
                button->Lock();
                break;
            // Nothing to set: the button keeps the look and the Active flag it came with.
            case RecipeState::Available:
                break;
        }
    }
}

// Locked and crafted recipes have Active off and get only the error sound.
void CraftingMenuController::ButtonClicked(int number) {
    CraftingMenuButtonController* button = ButtonAt(number - 1);
    // The parts paid, the item or weapon crafted and its hint flag are one change of the store.
    if (button && button->Active)
        GameData::SaveTogether([this, number] { Craft(number); });
    else
        Sound(&SoundController::Error);
}

void CraftingMenuController::Craft(int itemNumber) {
    assert(itemNumber >= 1 && itemNumber <= RecipeCount && "a recipe button is bound to an item number of 1 to 4");
    const int parts = GameData::GetData(DataKey::Coins);
    const int price = GetPrice(itemNumber);
    // A working copy: the upgrade changes it, and SavePlayer below writes it back.
    PlayerData player = GameData::GetPlayer();

    // The button may have been painted before the better weapon was found and still be active.
    // Without this test the player would pay 100 parts to go from type 3 down to type 2.
    if ((itemNumber == SwordUpgrade && player.SwordType == kBestWeapon) ||
        (itemNumber == PistolUpgrade && player.PistolType == kBestWeapon)) {
        Sound(&SoundController::Error);
        if (UIMessageSystem* messages = FindObjectOfType<UIMessageSystem>())
            messages->ShowMediumMessage(Localization::Get("YouHaveBetter"));
        return;
    }
    // The exact price is enough: 100 parts buy a 100-part upgrade and leave 0.
    if (parts < price) {
        Sound(&SoundController::Error);
        return;
    }

    Inventory& inventory = Inventory::GetInstance();
    switch (itemNumber) {
        case SwordUpgrade:
        case PistolUpgrade:
            (itemNumber == SwordUpgrade ? player.SwordType : player.PistolType) = kUpgradedWeapon;
            GameData::SavePlayer(player);
            // The controller gets the same record that was just saved, so the weapon in the scene
            // matches the store.
            if (PlayerController* controller = FindObjectOfType<PlayerController>()) controller->UpdateWeapon(player);
            break;
        case BackpackItem:
            inventory.AddItem(LevelObjectType::Backpack, 1);
            break;
        case PersonalTeleportItem:
            inventory.AddItem(LevelObjectType::PersonalTeleport, 1);
            GameData::SetData(DataKey::TeleportClickMeButtonAnimation, 1);
            if (InterfaceController* hud = FindObjectOfType<InterfaceController>()) hud->SetTeleportButtonActive(true, true);
            break;
        default:
            // Leaves before the payment, so an unknown number costs nothing.
            return;
    }
    if (CraftingMenuButtonController* button = ButtonAt(itemNumber - 1)) button->SetAlreadyCrafted();
    // Paid only after every refusal above has been passed. The new total comes from the count read
    // at the start, 250 - 200 = 50 for a backpack, so a change to Coins made in between would be
    // overwritten.
    GameData::SetData(DataKey::Coins, parts - price);
    Sound(&SoundController::SuccessBig);
}
