// UsableObjectController: [helpers] the HUD, messages and sounds it reaches; [use] the dispatch by the
// type's row; [chests], [shops], [stations], [doors], [world] the handlers; [looks] the power states.
#include "game/items/UsableObjectController.h"

#include <array>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/localization/Localization.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/AppFlow.h"
#include "game/app/ComixController.h"
#include "game/app/SoundController.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/PlayerController.h"
#include "game/items/ElectricGeneratorController.h"
#include "game/items/HiddenActivatableFloorController.h"
#include "game/items/UsableLinks.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/PlayerSaver.h"
#include "game/ui/InterfaceController.h"
#include "game/ui/UIMessageSystem.h"

GEARKEEP_REGISTER_COMPONENT(UsableObjectController);

// --- [helpers] ---------------------------------------------------------------------------------------

namespace {

constexpr const char* kEndingScene = "ComixScene";
constexpr float kEndingFadeLength = 2.5f;  // seconds
constexpr float kHiddenDoorDelay = 1.0f;   // seconds from feeding the fish to the door opening
// Compared with the count in the inventory, so the limit covers all heart shops together that sell
// the same item.
constexpr int kHeartsToBuy = 3;
constexpr int kEndingStory = 2;

// The HUD, the messages and the sounds are optional: tests and tools build rooms without them, and a
// chest opened there still gives its prize.
InterfaceController* Hud() { return FindObjectOfType<InterfaceController>(); }
// These look the object up on every call instead of keeping a pointer, so nothing stale survives a
// scene change. Each caller must test the result for null.
UIMessageSystem* Messages() { return FindObjectOfType<UIMessageSystem>(); }
SoundController* Sounds() { return SoundController::GetInstance(); }
PlayerController* Player() { return FindObjectOfType<PlayerController>(); }

// Replaces every occurrence, as "{[PRICE]}" becomes "50" in a message. The search goes on behind
// the inserted text, so a replacement that contains the placeholder is not expanded again. The
// placeholder must not be empty: an empty string is found at every position and the loop would not
// end.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::string Term(std::string_view term) { return Localization::Get(std::string(term)); }

void Small(const std::string& text) {
    if (UIMessageSystem* messages = Messages())
        messages->ShowSmallMessage(text);
    else
        Debug::Log("Message: " + text);
}

using IconOf = AssetRef<Sprite> UIMessageSystem::*;
// The icon is given as a pointer to a member of UIMessageSystem, so a caller can name it without
// having a message system at hand. It is resolved only once one is found, and a null pointer shows
// the message without an icon.
void Medium(std::string_view term, IconOf icon = nullptr) {
    const std::string text = Term(term);
    if (UIMessageSystem* messages = Messages())
        messages->ShowMediumMessage(text, icon ? (messages->*icon).shared() : nullptr);
    else
        Debug::Log("Message: " + text);
}

void Big(std::string_view term, int type) {
    // Type 1 is the info theme, from the developer; the warning theme comes from the security system.
    const std::string text = Term(term);
    const std::string from = Term(type == 1 ? "FromDeveloper" : "FromSecuritySystem");
    if (UIMessageSystem* messages = Messages())
        messages->ShowBigMessage(text, from, type);
    else
        Debug::Log("Message: " + text);
}

// Takes the setter as a member pointer, so a handler can switch on any button or icon of the HUD
// without first checking that there is a HUD.
void ShowHud(void (InterfaceController::*setter)(bool, bool)) {
    if (InterfaceController* hud = Hud()) (hud->*setter)(true, true);
}

void HideHud(void (InterfaceController::*setter)(bool, bool)) {
    if (InterfaceController* hud = Hud()) (hud->*setter)(false, false);
}

// Reads the whole player record, changes one field, stores it whole and arms the player with it.
template <class Change>
void ChangePlayerRecord(Change change) {
    // Starting from the stored record keeps the other fields as they were: a change of PistolType
    // leaves SwordType alone. The record is saved even when no player is in the scene, and a live
    // player is armed from the same copy, so the two agree.
    PlayerData player = GameData::GetPlayer();
    change(player);
    GameData::SavePlayer(player);
    if (PlayerController* controller = Player()) controller->UpdateWeapon(player);
}

void OpenMap(bool teleportation) {
    if (InterfaceController* hud = Hud()) {
        // Set on every opening, before the map shows, so the mode left by an earlier opening does
        // not carry over.
        hud->SetMapTeleportation(teleportation);
        hud->OpenMap();
    }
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

// --- [use] -------------------------------------------------------------------------------------------

UsableObjectController::Handler UsableObjectController::HandlerOf(UseAction action) {
    using U = UseAction;
    using C = UsableObjectController;
    // There is no default case, so a compiler can warn when a new UseAction has no handler. A
    // value outside the list falls through to the null below, which Use treats like None.
    switch (action) {
        case U::None: return nullptr;
        case U::ChestSword: return &C::UseChestSword;
        case U::ChestPistol: return &C::UseChestPistol;
        case U::ChestPistol3: return &C::UseChestPistol3;
        case U::ChestSword3: return &C::UseChestSword3;
        case U::ChestKey: return &C::UseChestKey;
        case U::ChestHeart: return &C::UseChestHeart;
        case U::ChestMoney: return &C::UseChestMoney;
        case U::ChestPersonalMap: return &C::UseChestPersonalMap;
        case U::ChestRocketBoots: return &C::UseChestRocketBoots;
        case U::ChestBlueprint: return &C::UseChestBlueprint;
        case U::MedicineShop: return &C::UseMedicineShop;
        case U::HeartsShop: return &C::UseHeartsShop;
        case U::BombShop: return &C::UseBombShop;
        case U::Heal: return &C::UseHeal;
        case U::ElectricGenerator: return &C::UseElectricGenerator;
        case U::Teleport: return &C::UseTeleport;
        case U::MapTable: return &C::UseMapTable;
        case U::Workbench: return &C::UseWorkbench;
        case U::ShootingRangeTerminal: return &C::UseShootingRangeTerminal;
        case U::InfoTerminal: return &C::UseInfoTerminal;
        case U::InfoTerminalRateUs: return &C::UseInfoTerminalRateUs;
        case U::WeaponColorChanger: return &C::UseWeaponColorChanger;
        case U::LockedBombDoor: return &C::UseLockedBombDoor;
        case U::LockedKeyDoor: return &C::UseLockedKeyDoor;
        case U::HiddenDoor: return &C::UseHiddenDoor;
        case U::Aquarium: return &C::UseAquarium;
        case U::FinalBossComputer: return &C::UseFinalBossComputer;
    }
    return nullptr;
}

void UsableObjectController::Use() {
    const ObjectTypeInfo& row = ObjectTypeInfoOf(Type);
    // A type without a row of the table does nothing: no message, no sound.
    Handler handler = HandlerOf(row.use);
    if (!handler) return;
    (this->*handler)(row);
    // Handlers return nothing, so listeners are also called after a use that was refused or could
    // not be paid. A listener that cares must check the outcome itself.
    for (IUsableObjectUseListener* listener : GetComponents<IUsableObjectUseListener>()) listener->OnUsed(*this);
}

// The comparison lets the exact amount through: with a price of 80, a player with 100 parts keeps
// 20, one with 80 keeps 0, and one with 79 is refused. Callers do their other checks first,
// because nothing here gives parts back.
bool UsableObjectController::Pay() {
    const int parts = GameData::GetData(DataKey::Coins);
    if (parts < Price) {
        ShowNotEnoughMoneyMessage();
        return false;
    }
    GameData::SetData(DataKey::Coins, parts - Price);
    return true;
}

// Returns void so that a handler can write "return Refuse(...)" and both report and leave in one
// statement.
void UsableObjectController::Refuse(std::string_view term) {
    Small(Term(term));
    if (SoundController* sounds = Sounds()) sounds->Error();
}

void UsableObjectController::ShowNotEnoughMoneyMessage() {
    // The text names the full price, not the amount still missing.
    Small(Replace(Localization::Get("NotEnoughGears"), "{[PRICE]}", std::to_string(Price)));
    if (SoundController* sounds = Sounds()) sounds->Error();
}

void UsableObjectController::IncreasePlayerHealthBy1AndSave() {
    PlayerController* player = Player();
    DamageableObject* health = player ? player->GetComponent<DamageableObject>() : nullptr;
    if (!health) {
        Debug::LogWarning("UsableObjectController: no player health in the scene; the heart is not given");
        // Leaves before anything is raised, saved or announced.
        return;
    }
    // The maximum goes up before the heal, so the heal can fill the new heart too. Saving comes
    // last, to store the health after both steps.
    health->IncreaseMaxHealth(1);
    health->Heal(999);
    PlayerSaver::SaveLiveHealth(player);
    Medium("MaximumHealthIncreased", &UIMessageSystem::IconHeart);
}

// --- [chests] ----------------------------------------------------------------------------------------

void UsableObjectController::UseChestSword(const ObjectTypeInfo& row) {
    // The chest handlers share one pattern: store the prize, update the HUD or show the message,
    // and call ActivateChest, which does nothing here and is where a chest subclass plays its
    // opening. This flag is stored separately from the player record.
    GameData::SetData(DataKey::MeleeClickMeButtonAnimation, 1);
    ShowHud(&InterfaceController::SetMeleeButtonActive);
    // Only SwordType changes; the rest of the record is written back as it was read.
    ChangePlayerRecord([](PlayerData& p) { p.SwordType = 1; });
    Medium(row.term, &UIMessageSystem::IconWrench);
    ActivateChest();
}

void UsableObjectController::UseChestPistol(const ObjectTypeInfo& row) {
    GameData::SetData(DataKey::RangeClickMeButtonAnimation, 1);
    ShowHud(&InterfaceController::SetRangeButtonActive);
    ChangePlayerRecord([](PlayerData& p) { p.PistolType = 1; });
    Medium(row.term, &UIMessageSystem::IconPistol);
    ActivateChest();
}

void UsableObjectController::UseChestPistol3(const ObjectTypeInfo& row) {
    // The type is set outright, whatever pistol the player held. Unlike the first pistol's chest,
    // this one does not switch on the HUD's range button.
    ChangePlayerRecord([](PlayerData& p) { p.PistolType = 3; });
    Medium(row.term, &UIMessageSystem::IconPistol);
    ActivateChest();
}

void UsableObjectController::UseChestSword3(const ObjectTypeInfo& row) {
    ChangePlayerRecord([](PlayerData& p) { p.SwordType = 3; });
    Medium(row.term, &UIMessageSystem::IconSword);
    ActivateChest();
}

void UsableObjectController::UseChestKey(const ObjectTypeInfo& row) {
    // Any item other than the gold key counts as the silver one, for the message icon here and the
    // HUD icon below. A third kind of key would need its own branch in both places and in
    // UseLockedKeyDoor.
    const bool gold = row.item == LevelObjectType::GoldKey;
    Inventory::GetInstance().AddItem(row.item, 1);
    Medium(row.term, gold ? &UIMessageSystem::IconGoldKey : &UIMessageSystem::IconSilverKey);
    ActivateChest();
    ShowHud(gold ? &InterfaceController::SetGoldKeyIconActive : &InterfaceController::SetKeyIconActive);
}

void UsableObjectController::UseChestHeart(const ObjectTypeInfo&) {
    // The row is not used: a heart goes straight into the player's health and adds no item to the
    // inventory.
    IncreasePlayerHealthBy1AndSave();
    ActivateChest();
    // The support room's two chests are remembered by their own flags, not by the room.
    if (Type == LevelObjectType::ChestHeartSupportDeveloper1)
        GameData::SetData(DataKey::SupportRoomChestActivated1, 1);
    else if (Type == LevelObjectType::ChestHeartSupportDeveloper2)
        GameData::SetData(DataKey::SupportRoomChestActivated2, 1);
}

void UsableObjectController::UseChestMoney(const ObjectTypeInfo& row) {
    // With 100 parts held and a row value of 25, 125 is stored and the message says 25. Both
    // numbers come from the row, so they cannot drift apart.
    GameData::SetData(DataKey::Coins, GameData::GetData(DataKey::Coins) + row.value);
    Small(Replace(Localization::Get("YouGotGears"), "{[COUNT]}", std::to_string(row.value)));
    ActivateChest();
}

void UsableObjectController::UseChestPersonalMap(const ObjectTypeInfo& row) {
    Inventory::GetInstance().AddItem(row.item, 1);
    GameData::SetData(DataKey::MapClickMeButtonAnimation, 1);
    ShowHud(&InterfaceController::SetMapButtonActive);
    Medium(row.term);
    ActivateChest();
}

void UsableObjectController::UseChestRocketBoots(const ObjectTypeInfo& row) {
    Inventory::GetInstance().AddItem(row.item, 1);
    GameData::SetData(DataKey::JumpClickMeButtonAnimation, 1);
    ShowHud(&InterfaceController::SetJumpButtonActive);
    Medium(row.term);
    ActivateChest();
}

void UsableObjectController::UseChestBlueprint(const ObjectTypeInfo& row) {
    // A blueprint only enters the inventory; no HUD button or click hint goes with it.
    Inventory::GetInstance().AddItem(row.item, 1);
    Medium(row.term);
    ActivateChest();
}

// --- [shops] -----------------------------------------------------------------------------------------
// The holding bound is checked before the parts: a player who holds the most already hears that, even
// when short of parts.

void UsableObjectController::UseMedicineShop(const ObjectTypeInfo& row) {
    Inventory& inventory = Inventory::GetInstance();
    // Holding one kit is already the limit, so a yes or no test is enough where the other shops
    // compare counts.
    if (inventory.HasItem(row.item)) return Refuse("YouFullOfMedicalKit");
    // Pay has shown its own message and played the error sound when it returns false, so the
    // handler simply leaves.
    if (!Pay()) return;
    inventory.AddItem(row.item, 1);
    ShowHud(&InterfaceController::SetMedicalKitIconActive);
    if (SoundController* sounds = Sounds()) sounds->OpenChest();
    Small(Term("YouGotMedicalKit"));
}

void UsableObjectController::UseHeartsShop(const ObjectTypeInfo& row) {
    Inventory& inventory = Inventory::GetInstance();
    if (inventory.ItemCount(row.item) >= kHeartsToBuy) return Refuse("BoughtAllHearts");
    if (!Pay()) return;
    // This count is what the limit above reads at the next purchase; the heart itself is added to
    // the health further down.
    inventory.AddItem(row.item, 1);
    if (SoundController* sounds = Sounds()) sounds->OpenChest();
    IncreasePlayerHealthBy1AndSave();
}

void UsableObjectController::UseBombShop(const ObjectTypeInfo& row) {
    Inventory& inventory = Inventory::GetInstance();
    // The backpack decides the limit. The same value then serves as the refusal test, the count
    // after buying and the number handed to the HUD.
    const int bound = inventory.HasItem(LevelObjectType::Backpack) ? GameData::MaxBombsCountWithBackpack
                                                                   : GameData::MaxBombsCountWithoutBackpack;
    // A player below the limit is filled up to it: with a limit of 5 and 2 bombs held, the count
    // becomes 5, not 7.
    if (inventory.ItemCount(row.item) >= bound) return Refuse("YouFullOfBombs");
    if (!Pay()) return;
    // One full price, however many were missing.
    inventory.SetItemsCount(row.item, bound);
    if (SoundController* sounds = Sounds()) sounds->OpenChest();
    // Read once, before the write below, because the HUD call needs the old value. At progress 1
    // the store moves to 2 while the HUD still gets true; at 2 or more nothing is stored and it
    // gets false.
    const int storyline = GameData::GetData(DataKey::StorylineProgress);
    if (storyline <= 1) {
        GameData::SetData(DataKey::StorylineProgress, 2);
        // BombsType is set only along with this story step, so later refills leave the player's
        // bomb type alone.
        ChangePlayerRecord([](PlayerData& p) { p.BombsType = 1; });
    }
    GameData::SetData(DataKey::BombClickMeButtonAnimation, 1);
    if (InterfaceController* hud = Hud()) hud->SetBombButtonActive(true, storyline < 2, bound);
    Small(Term("YouGotBombs"));
}

void UsableObjectController::UseShootingRangeTerminal(const ObjectTypeInfo&) {
    // Looked up before paying: a room whose range is missing takes no parts for nothing.
    auto* range = FindObjectOfType<IShootingRangeStarter>();
    if (!range) {
        Debug::LogError("UsableObjectController: the terminal " + gameObject()->name + " finds no shooting range to start");
        return;
    }
    if (!Pay()) return;
    range->StartShooting();
}

// --- [stations] --------------------------------------------------------------------------------------

void UsableObjectController::UseHeal(const ObjectTypeInfo&) {
    // The sound comes from this object's own AudioSource, not from the shared SoundController, and
    // is skipped when there is none.
    if (auto* source = GetComponent<AudioSource>()) source->Play();
    if (PlayerController* player = Player())
        if (auto* health = player->GetComponent<DamageableObject>()) {
            health->Heal(999);
            // Saved after the heal, so the stored health is the restored one.
            PlayerSaver::SaveLiveHealth(player);
        }
    Small(Term("HealthRestored"));
}

void UsableObjectController::UseTeleport(const ObjectTypeInfo&) {
    // The live health is stored before the map opens, ahead of any change of room the map may
    // start.
    PlayerSaver::SaveLiveHealth();
    OpenMap(true);
}

// Passing false also clears the teleport mode that a teleport may have left on the HUD.
void UsableObjectController::UseMapTable(const ObjectTypeInfo&) { OpenMap(false); }

void UsableObjectController::UseWorkbench(const ObjectTypeInfo&) {
    if (InterfaceController* hud = Hud()) hud->OpenCraftingMenu();
}

// The row's value picks the theme: 1 shows the developer's info message, any other number the
// security system's warning.
void UsableObjectController::UseInfoTerminal(const ObjectTypeInfo& row) { Big(row.term, row.value); }

void UsableObjectController::UseInfoTerminalRateUs(const ObjectTypeInfo&) {
    if (InterfaceController* hud = Hud()) hud->OpenRateUsMenu();
}

void UsableObjectController::UseWeaponColorChanger(const ObjectTypeInfo& row) {
    const int color = row.value;
    // Each colour is a row of the object type table, with its number as the value. No parts are
    // taken here.
    ChangePlayerRecord([color](PlayerData& p) { p.WeaponColor = color; });
    Small(Term("ColorChanged"));
}

void UsableObjectController::UseElectricGenerator(const ObjectTypeInfo&) {
    // The terminal keeps no state of its own; the generator found above it turns itself on and
    // does the saving.
    if (auto* generator = GetComponentInParent<ElectricGeneratorController>())
        generator->TurnOnAndSave();
    else
        Debug::LogError("UsableObjectController: the generator terminal " + gameObject()->name + " has no generator above it");
}

void UsableObjectController::UseFinalBossComputer(const ObjectTypeInfo&) {
    // A static field, set before the load so that the comic scene finds the story number when it
    // starts.
    ComixController::ComixNumber = kEndingStory;
    if (!AppFlow::LoadScene(kEndingScene, kEndingFadeLength, true))
        Debug::LogError(std::string("UsableObjectController: the ending scene ") + kEndingScene + " does not load");
}

// --- [doors] -----------------------------------------------------------------------------------------

void UsableObjectController::UseLockedBombDoor(const ObjectTypeInfo& row) { Refuse(row.term); }

void UsableObjectController::UseLockedKeyDoor(const ObjectTypeInfo& row) {
    Inventory& inventory = Inventory::GetInstance();
    if (!inventory.HasItem(row.item)) return Refuse(row.term);
    // The key is spent only after the check above, so a refused use costs nothing.
    inventory.UseItem(row.item);
    UnlockDoorUsingKey();
    // The row's item picks the icon to hide, matching the one UseChestKey shows. This runs after
    // the component has been marked for removal, and it uses only the row.
    HideHud(row.item == LevelObjectType::GoldKey ? &InterfaceController::SetGoldKeyIconActive
                                                 : &InterfaceController::SetKeyIconActive);
}

// Using the door only hints and changes nothing. It opens through ExplodeBombDoors or, after the
// fish are fed, through ActivateHiddenDoor.
void UsableObjectController::UseHiddenDoor(const ObjectTypeInfo&) { Small(Term("Hmmm")); }

void UsableObjectController::UnlockDoorUsingKey() {
    // With no door above it the lock still plays its sounds and goes.
    if (auto* door = GetComponentInParent<DoorController>()) door->UnlockWithAnimationAndSave();
    if (SoundController* sounds = Sounds()) {
        sounds->DoorOpen();
        sounds->DoorUnlockKey();
    }
    // UseLockedKeyDoor and then Use go on running on this object after this line, so the removal
    // has to be a deferred one. Removing the component keeps the opened door from being used as a
    // lock again.
    Destroy(this);
}

void UsableObjectController::ExplodeDoor() {
    // A second blast before the pending removal is carried out would otherwise unlock the door and
    // play the explosion again.
    if (IsDestroyPending()) return;
    if (auto* door = GetComponentInParent<DoorController>()) door->UnlockWithAnimationAndSave();
    if (SoundController* sounds = Sounds()) sounds->Explosion();
    Destroy(this);
}

void UsableObjectController::ExplodeBombDoors() {
    // Doors locked by a key are left out and stay shut. Static, because the bomb concerns the
    // whole scene and not one usable object.
    for (UsableObjectController* usable : FindObjectsOfType<UsableObjectController>())
        if (usable->Type == LevelObjectType::LockedBombDoor || usable->Type == LevelObjectType::HiddenDoor) usable->ExplodeDoor();
}

// --- [world] -----------------------------------------------------------------------------------------

namespace {
// Gathers the matching doors into a list of its own first, so that unlocking one, which can change
// the status tested here, does not disturb the loop over them.
std::vector<DoorController*> HiddenDoors() {
    std::vector<DoorController*> doors;
    for (DoorController* door : FindObjectsOfType<DoorController>())
        if (door->DoorStatus == DoorStatus::Hidden) doors.push_back(door);
    return doors;
}
}  // namespace

void UsableObjectController::PreActivateHiddenDoorAndSave() {
    WorldData& world = WorldData::GetWorld();
    // Each door is recorded by the pair of rooms it joins, the current one and its destination,
    // and the world is saved once after all of them. DoorStatus is not set here:
    // ActivateHiddenDoor runs later and has to find the same doors still Hidden.
    for (DoorController* door : HiddenDoors())
        world.UnlockDoor(GameData::GetCurrentRoomCoordinates(), door->DestinationRoomCoordinate);
    world.Save();
}

void UsableObjectController::ActivateHiddenDoor() {
    // Every hidden door gets its animation and sound, while the thanks below are shown once, even
    // if no door was hidden.
    for (DoorController* door : HiddenDoors()) {
        door->UnlockWithAnimationAndSave();
        if (SoundController* sounds = Sounds()) sounds->DoorOpen();
    }
    Small(Term("ThankYou"));
}

void UsableObjectController::ActivateHiddenFloor(int number) {
    // The number goes to every floor controller in the scene, and each one's Activate decides what
    // to do with it.
    for (HiddenActivatableFloorController* floor : FindObjectsOfType<HiddenActivatableFloorController>()) floor->Activate(number);
    Small(Term("ThankYou"));
}

void UsableObjectController::ActivateHiddenFloor1() { ActivateHiddenFloor(1); }
void UsableObjectController::ActivateHiddenFloor2() { ActivateHiddenFloor(2); }

void UsableObjectController::UseAquarium(const ObjectTypeInfo&) {
    // The order is the order of spending: a player with both tasty and premium feed uses the tasty
    // one first.
    static constexpr std::array<LevelObjectType, 3> kFeeds = {LevelObjectType::FishFeedRegular, LevelObjectType::FishFeedTasty,
                                                              LevelObjectType::FishFeedPremium};
    Inventory& inventory = Inventory::GetInstance();
    auto feed = std::find_if(kFeeds.begin(), kFeeds.end(), [&](LevelObjectType t) { return inventory.HasItem(t); });
    if (feed == kFeeds.end()) return Refuse("NoFishFeed");
    // Recorded before the delay starts, so a player who leaves within that second still finds the
    // door open later.
    PreActivateHiddenDoorAndSave();
    // Feeding again during the delay restarts it instead of queueing a second opening: fed at 0 s
    // and at 0.6 s, the doors open once, at 1.6 s.
    CancelInvoke("ActivateHiddenDoor");
    // The lambda holds a plain pointer to this component, so the call must not outlive it.
    Invoke("ActivateHiddenDoor", kHiddenDoorDelay, [this] { ActivateHiddenDoor(); });
    // The portion is spent and the door set to open whether or not a thrower is present; the throw
    // is only the visible part.
    inventory.UseItem(*feed);
    if (auto* thrower = GetComponent<IFishFeedThrower>()) {
        PlayerController* player = Player();
        // Starts half a unit above the player, or above the aquarium when there is no player. It
        // lands two units along −z from the aquarium's position: for an aquarium at (3, 0, 8) that
        // is (3, 0, 6).
        Vector3 from = (player ? player->transform()->position() : transform()->position()) + Vector3(0, 0.5f, 0);
        thrower->Throw(from, transform()->position() + Vector3(0, 0, -2));
    }
}

// --- [looks] -----------------------------------------------------------------------------------------

void UsableObjectController::SetMaterial(const AssetRef<Material>& material) {
    // Objects without a renderer to switch have no powered look, and the call does nothing.
    if (!_rendererToSwitchStates) return;
    // The index picks one material slot of the mesh; the other slots keep theirs.
    _rendererToSwitchStates->SetSharedMaterial(_materialIndexToChange, material.shared());
}

// No handler in this class calls these two. The look changes when other code asks for it, and
// using the object does not depend on it.
void UsableObjectController::SetVisualStateActivated() { SetMaterial(_activatedMaterial); }
void UsableObjectController::SetVisualStateDeactivated() { SetMaterial(_deactivatedMaterial); }
