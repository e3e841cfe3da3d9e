#include "game/items/UsableObjectController.h"

#include <string>

#include "engine/localization/Localization.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/SoundController.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/PlayerController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/rooms/PlayerSaver.h"
#include "game/ui/InterfaceController.h"
#include "game/ui/UIMessageSystem.h"

GEARKEEP_REGISTER_COMPONENT(UsableObjectController);

namespace {

// The HUD, the messages and the sounds are optional: tests and tools build rooms without them, and a
// chest opened there still gives its prize.
InterfaceController* Hud() { return FindObjectOfType<InterfaceController>(); }
UIMessageSystem* Messages() { return FindObjectOfType<UIMessageSystem>(); }

void PlayError() {
    if (SoundController* sounds = SoundController::GetInstance()) sounds->Error();
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

void Small(const std::string& text) {
    if (UIMessageSystem* messages = Messages()) messages->ShowSmallMessage(text);
    else Debug::Log("Message: " + text);
}

using IconOf = AssetRef<Sprite> UIMessageSystem::*;
void Medium(const char* term, IconOf icon = nullptr) {
    const std::string& text = Localization::Get(term);
    if (UIMessageSystem* messages = Messages()) messages->ShowMediumMessage(text, icon ? (messages->*icon).shared() : nullptr);
    else Debug::Log("Message: " + text);
}

void ShowHud(void (InterfaceController::*setter)(bool, bool)) {
    if (InterfaceController* hud = Hud()) (hud->*setter)(true, true);
}

// Reads the whole player record, changes one field, stores it whole and arms the player with it.
template <class Change>
void ChangePlayerRecord(Change change) {
    PlayerData player = GameData::GetPlayer();
    change(player);
    GameData::SavePlayer(player);
    if (PlayerController* controller = FindObjectOfType<PlayerController>()) controller->UpdateWeapon(player);
}

}  // namespace

void UsableObjectController::VisitFields(FieldVisitor& v) {
    v.Field("Type", Type);
    v.Field("Price", Price);
    v.Field("_rendererToSwitchStates", _rendererToSwitchStates);
    v.Field("_materialIndexToChange", _materialIndexToChange);
    v.Field("_deactivatedMaterial", _deactivatedMaterial);
    v.Field("_activatedMaterial", _activatedMaterial);
}

void UsableObjectController::Use() {
    Inventory& inventory = Inventory::GetInstance();
    switch (Type) {
        case LevelObjectType::ChestSword:
            GameData::SetData(DataKey::MeleeClickMeButtonAnimation, 1);
            ShowHud(&InterfaceController::SetMeleeButtonActive);
            ChangePlayerRecord([](PlayerData& p) { p.SwordType = 1; });
            Medium("YouGotSword1", &UIMessageSystem::IconWrench);
            ActivateChest();
            break;
        case LevelObjectType::ChestPistol:
            GameData::SetData(DataKey::RangeClickMeButtonAnimation, 1);
            ShowHud(&InterfaceController::SetRangeButtonActive);
            ChangePlayerRecord([](PlayerData& p) { p.PistolType = 1; });
            Medium("YouGotPistol1", &UIMessageSystem::IconPistol);
            ActivateChest();
            break;
        case LevelObjectType::ChestPistol3:
            ChangePlayerRecord([](PlayerData& p) { p.PistolType = 3; });
            Medium("YouGotPistol3", &UIMessageSystem::IconPistol);
            ActivateChest();
            break;
        case LevelObjectType::ChestSword3:
            ChangePlayerRecord([](PlayerData& p) { p.SwordType = 3; });
            Medium("YouGotSword3", &UIMessageSystem::IconSword);
            ActivateChest();
            break;
        case LevelObjectType::ChestSilverKey:
            inventory.AddItem(LevelObjectType::SilverKey, 1);
            Medium("YouGotSilverKey", &UIMessageSystem::IconSilverKey);
            ActivateChest();
            ShowHud(&InterfaceController::SetKeyIconActive);
            break;
        case LevelObjectType::ChestGoldKey:
            inventory.AddItem(LevelObjectType::GoldKey, 1);
            Medium("YouGotGoldKey", &UIMessageSystem::IconGoldKey);
            ActivateChest();
            ShowHud(&InterfaceController::SetGoldKeyIconActive);
            break;
        case LevelObjectType::ChestHeart:
        case LevelObjectType::ChestHeartSupportDeveloper1:
        case LevelObjectType::ChestHeartSupportDeveloper2:
            IncreasePlayerHealthBy1AndSave();
            ActivateChest();
            // The support room's two chests are remembered by their own flags, not by the room.
            if (Type == LevelObjectType::ChestHeartSupportDeveloper1)
                GameData::SetData(DataKey::SupportRoomChestActivated1, 1);
            else if (Type == LevelObjectType::ChestHeartSupportDeveloper2)
                GameData::SetData(DataKey::SupportRoomChestActivated2, 1);
            break;
        case LevelObjectType::ChestMoney50:
        case LevelObjectType::ChestMoney100: {
            int amount = Type == LevelObjectType::ChestMoney50 ? 50 : 100;
            GameData::SetData(DataKey::Coins, GameData::GetData(DataKey::Coins) + amount);
            Small(Replace(Localization::Get("YouGotGears"), "{[COUNT]}", std::to_string(amount)));
            ActivateChest();
            break;
        }
        case LevelObjectType::ChestPersonalMap:
            inventory.AddItem(LevelObjectType::ChestPersonalMap, 1);
            GameData::SetData(DataKey::MapClickMeButtonAnimation, 1);
            ShowHud(&InterfaceController::SetMapButtonActive);
            Medium("YouGotPersonalMap");
            ActivateChest();
            break;
        case LevelObjectType::ChestPersonalTeleportRecipe:
            inventory.AddItem(LevelObjectType::ChestPersonalTeleportRecipe, 1);
            Medium("YouGotPersonalTeleporterBlueprint");
            ActivateChest();
            break;
        case LevelObjectType::ChestBackpackRecipe:
            inventory.AddItem(LevelObjectType::ChestBackpackRecipe, 1);
            Medium("YouGotBackpackBlueprint");
            ActivateChest();
            break;
        case LevelObjectType::ChestRocketBoots:
            inventory.AddItem(LevelObjectType::ChestRocketBoots, 1);
            GameData::SetData(DataKey::JumpClickMeButtonAnimation, 1);
            ShowHud(&InterfaceController::SetJumpButtonActive);
            Medium("YouGotRocketBoots");
            ActivateChest();
            break;
        default:
            Debug::Log(std::string("UsableObjectController: no action for type ") + std::string(LevelObjectTypeName(Type)) + " yet");
            break;
    }
}

void UsableObjectController::ShowNotEnoughMoneyMessage() {
    Small(Replace(Localization::Get("NotEnoughGears"), "{[PRICE]}", std::to_string(Price)));
    PlayError();
}

void UsableObjectController::IncreasePlayerHealthBy1AndSave() {
    PlayerController* player = FindObjectOfType<PlayerController>();
    DamageableObject* health = player ? player->GetComponent<DamageableObject>() : nullptr;
    if (!health) {
        Debug::LogWarning("UsableObjectController: no player health in the scene; the heart is not given");
        return;
    }
    health->IncreaseMaxHealth(1);
    health->Heal(999);
    if (PlayerSaver* saver = player->GetComponent<PlayerSaver>()) saver->Save();
    else Debug::LogWarning("UsableObjectController: the player has no saver; the new health is not stored");
    Medium("MaximumHealthIncreased", &UIMessageSystem::IconHeart);
}

void UsableObjectController::SetMaterial(const AssetRef<Material>& material) {
    if (!_rendererToSwitchStates) return;
    _rendererToSwitchStates->SetSharedMaterial(_materialIndexToChange, material.shared());
}

void UsableObjectController::SetVisualStateActivated() { SetMaterial(_activatedMaterial); }
void UsableObjectController::SetVisualStateDeactivated() { SetMaterial(_deactivatedMaterial); }
