// The usable objects of the world played in the game scene through the HUD, each step from a store
// seeded as the route leaves it: the medicine shop of 6, the bomb shop of 86, the bomb wall of 50, the
// silver door of 40, the generator of 42 and home 41, the heal station of 23, the support room's
// terminal, the colour changers of 104 and the final computer of 103 up to the credits. Each step reads
// the store back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/app/TestHarness.h"
#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/localization/Localization.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/SettingsStore.h"
#include "engine/app/SceneLoader.h"
#include "game/app/SoundController.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/PlayerController.h"
#include "game/items/BigLevelButtonController.h"
#include "game/items/FinalBossComputerController.h"
#include "game/items/UsableObjectController.h"
#include "game/items/UsableObjectsDetector.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/WorldData.h"
#include "game/persistence/WorldFacts.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/LevelBuilderGame.h"
#include "game/ui/InterfaceController.h"
#include "game/ui/UIMessageSystem.h"
#include "tests/scenarios/ScenarioSupport.h"

namespace {

using T = LevelObjectType;
using Control = InterfaceController::Control;

// Turns a room number into the coordinates the store keeps. Rooms from FirstRoomAboveGrid up are
// placed by WorldRooms; the others are searched for in the world grid, and a number found nowhere
// gives {-1, -1}.
Vector2Int PlaceOf(int room) {
    if (room >= WorldRooms::FirstRoomAboveGrid) return WorldRooms::PlaceAboveGrid(room);
    const WorldGrid grid = GameData::GetWorldGrid();
    for (int x = 0; x < GameData::WorldWidth; ++x)
        for (int y = 0; y < GameData::WorldHeight; ++y)
            if (grid[x][y] == room) return {x, y};
    return {-1, -1};
}

// Play starts a test from a reset store, Enter moves to another room with the store kept, and
// WalkUpTo followed by Press uses an object there. The finders search the scene at each call
// because Enter loads it anew, so a pointer taken before Enter must not be used after it.
class UsableScenario : public scenario::FreshStart {
protected:
    // Held by pointer so that Play can create it after SetUp has cleared the loaded state, and so
    // that a test can end one run and start another.
    std::unique_ptr<TestHarness> h;

    // A fresh store, seeded, then the game scene built in `room` (the player at its spawn point).
    void Play(int room, const std::function<void()>& seed = [] {}) {
        // The order matters: the reset comes before the seed, which would otherwise be wiped, and
        // the seed before Enter, which drops the loaded state. A seed therefore has to put its
        // values in the store, as with SavePlayer or Save, and not just change objects in memory.
        h = std::make_unique<TestHarness>();
        ASSERT_TRUE(h->started());
        GameData::FullResetGameData();
        seed();
        Enter(room);
    }
    void Enter(int room) {
        const Vector2Int place = PlaceOf(room);
        SettingsStore::SetInt("room-x", place.x);
        SettingsStore::SetInt("room-y", place.y);
        SettingsStore::SetInt("room-transition-x", 0);
        SettingsStore::SetInt("room-transition-y", 0);
        // Without this the state loaded for the previous room or by the seed could outlive the new
        // coordinates; the scene has to read them from the store.
        GameData::ClearStaticState();
        ASSERT_TRUE(h->LoadScene("GameScene"));
        // Waits up to 30 frames for the builder to finish its second pass, then three more.
        // Running out of frames is not itself a failure; the room number is what gets asserted.
        for (int i = 0; i < 30; ++i) {
            h->StepFrame();
            auto* builder = FindObjectOfType<LevelBuilderGame>();
            if (builder && builder->SecondPassDone()) break;
        }
        h->StepFrames(3);
        ASSERT_EQ(GameData::GetCurrentRoomNumber(), room);
    }

    PlayerController* Player() const { return FindObjectOfType<PlayerController>(); }
    InterfaceController* Hud() const { return FindObjectOfType<InterfaceController>(); }
    UIMessageSystem* Messages() const { return FindObjectOfType<UIMessageSystem>(); }
    UsableObjectsDetector* Detector() const { return FindObjectOfType<UsableObjectsDetector>(); }
    // Gives the first object of the type, or null when the room has none. Tests also rely on the
    // null, to show that a lock or a terminal is gone.
    static UsableObjectController* Usable(T type) {
        for (UsableObjectController* u : FindObjectsOfType<UsableObjectController>())
            if (u->Type == type) return u;
        return nullptr;
    }
    // Returns the message's words whether or not it is visible, and an empty string when a part of
    // the path is missing. An old message would still be read here, so two checks in a row tell
    // something only if their texts differ.
    static std::string SmallText() {
        auto* hud = GameObject::Find("HUD");
        Transform* t = hud ? hud->transform()->Find("Messages/SmallMessage/Text") : nullptr;
        Text* text = t ? t->gameObject()->GetComponent<Text>() : nullptr;
        return text ? text->text : "";
    }

    // The player is put two steps from the object, on the side of the room's middle, and walks up to it
    // with the move joystick until the object is the one the HUD's buttons act on.
    void WalkUpTo(UsableObjectController* usable, Vector2 side = {0, 0}) {
        ASSERT_NE(usable, nullptr);
        PlayerController* player = Player();
        ASSERT_NE(player, nullptr);
        const Vector3 at = usable->transform()->position();
        // Without a given side the direction runs from the object to the room's origin. For an
        // object at x 3, z 4 it is (-3, -4) with length 5, which becomes (-0.6, -0.8), and the
        // player starts at x 1.68, z 2.24.
        Vector2 inward = side.x != 0 || side.y != 0 ? side : Vector2(-at.x, -at.z);
        const float length = std::sqrt(inward.x * inward.x + inward.y * inward.y);
        // An object within 0.5 of the origin has no useful direction and could mean a division by
        // zero, so it is approached from the negative z side.
        inward = length > 0.5f ? inward / length : Vector2(0, -1);
        const Vector3 front = at + Vector3(inward.x, 0, inward.y) * 2.2f;
        player->transform()->SetPosition({front.x, player->transform()->position().y, front.z});
        h->StepFrames(5);
        // The stick points opposite to the offset, back at the object; its y axis stands for the
        // world's z.
        ASSERT_TRUE(h->HoldJoystick("MoveJoystick", -inward));
        // Stops walking as soon as the detector picks the object, at the latest after 120 frames.
        // The check after the release makes sure it is still the current one when the player
        // stands still.
        for (int frame = 0; frame < 120 && Detector()->currentUsableObject() != usable; ++frame) h->StepFrame();
        ASSERT_TRUE(h->ReleaseJoystick("MoveJoystick"));
        h->StepFrames(2);
        ASSERT_EQ(Detector()->currentUsableObject(), usable) << "walked up to " << usable->gameObject()->name;
    }
    // Two frames pass after the tap, so callers can check its effects straight away.
    void Press(const char* button) {
        ASSERT_TRUE(h->TapObject(button)) << button;
        h->StepFrames(2);
    }
};

TEST_F(UsableScenario, AMedicalKitIsSoldOnceInRoom6) {
    // Enough for one kit: 30 parts less the 5 left at the end is a price of 25. The second press
    // has to be refused for the full inventory, which the message tells apart from a lack of
    // parts.
    Play(6, [] { GameData::SetData(DataKey::Coins, 30); });
    WalkUpTo(Usable(T::MedicineShop));
    ASSERT_TRUE(Hud()->IsShown(Control::Buy));
    Press("BuyButton");
    EXPECT_EQ(SmallText(), Localization::Get("YouGotMedicalKit"));
    Press("BuyButton");
    EXPECT_EQ(SmallText(), Localization::Get("YouFullOfMedicalKit"));
    EXPECT_EQ(SoundController::GetInstance()->lastPlayed(), "sounds/effects/Error");
    // From here on the values come from the store, which shows that the purchase was saved and not
    // just held in memory.
    GameData::ClearStaticState();
    EXPECT_EQ(SettingsStore::GetInt("Coins", -1), 5);
    EXPECT_EQ(GameData::GetInventory().ItemCount(T::MedicalKit), 1);
}

TEST_F(UsableScenario, TheFirstBombsOfRoom86StartTheBombStory) {
    // Story progress 1 is the state before the first bombs; the purchase moves it to 2 and takes
    // 15 of the 20 parts.
    Play(86, [] {
        GameData::SetData(DataKey::Coins, 20);
        GameData::SetData(DataKey::StorylineProgress, 1);
    });
    WalkUpTo(Usable(T::BombShop));
    Press("BuyButton");
    EXPECT_EQ(SmallText(), Localization::Get("YouGotBombs"));
    EXPECT_TRUE(scenario::Shown("BombJoystick"));
    EXPECT_TRUE(scenario::Shown("BombHint")) << "the bomb joystick shows its first-use hint";
    GameData::ClearStaticState();
    EXPECT_EQ(SettingsStore::GetInt("Coins", -1), 5);
    EXPECT_EQ(SettingsStore::GetInt("StorylineProgress", -1), 2);
    EXPECT_EQ(SettingsStore::GetInt("BombClickMeButtonAnimation", -1), 1);
    EXPECT_EQ(GameData::GetPlayer().BombsType, 1);
    EXPECT_EQ(GameData::GetInventory().ItemCount(T::Bomb), GameData::MaxBombsCountWithoutBackpack);
}

TEST_F(UsableScenario, ABombThrownInRoom50OpensItsBombWallForGood) {
    // The state that buying bombs in room 86 leaves: progress 2, the joystick hint already marked,
    // the bomb type set and bombs in the inventory.
    auto seed = [] {
        GameData::SetData(DataKey::StorylineProgress, 2);
        GameData::SetData(DataKey::BombClickMeButtonAnimation, 1);
        PlayerData p = GameData::GetPlayer();
        p.BombsType = 1;
        GameData::SavePlayer(p);
        Inventory::GetInstance().SetItemsCount(T::Bomb, 10);
    };
    Play(50, seed);
    UsableObjectController* lock = Usable(T::LockedBombDoor);
    ASSERT_NE(lock, nullptr) << "the door locks its hint as a bomb door";
    DoorController* door = lock->GetComponentInParent<DoorController>();
    ASSERT_EQ(door->DoorStatus, DoorStatus::BombLocked);
    WalkUpTo(lock);
    // Using the wall just brings up the tip; the bomb thrown below is what opens it.
    Press("UseButton");
    EXPECT_EQ(SmallText(), Localization::Get("BombLockedDoorTip"));

    // Holding the stick aims and letting go throws. The opening is then polled for up to 600
    // frames, as the bomb needs time before it acts on the door.
    ASSERT_TRUE(h->HoldJoystick("BombJoystick", {0, -0.6f}));
    h->StepFrames(10);
    ASSERT_TRUE(h->ReleaseJoystick("BombJoystick"));
    for (int i = 0; i < 600 && door->DoorStatus != DoorStatus::Opened; ++i) h->StepFrame();
    EXPECT_EQ(door->DoorStatus, DoorStatus::Opened);
    EXPECT_EQ(SoundController::GetInstance()->playedCount() > 0, true);
    GameData::ClearStaticState();
    bool open = false;
    // The door is found by the two places it joins, compared in this order. With no such record
    // the flag stays false and the check fails.
    for (const DoorData& d : WorldData::GetWorld().specialDoors)
        if (d.roomsCoordinates[0] == Vector2Int(1, 3) && d.roomsCoordinates[1] == Vector2Int(2, 3)) open = d.status == DoorStatus::Opened;
    EXPECT_TRUE(open) << "stored open";

    Enter(50);
    EXPECT_EQ(Usable(T::LockedBombDoor), nullptr) << "open on return";
}

TEST_F(UsableScenario, ASilverKeyOpensTheDoorOfRoom40) {
    Play(40, [] { Inventory::GetInstance().AddItem(T::SilverKey, 1); });
    EXPECT_TRUE(scenario::Shown("KeyIcon"));
    UsableObjectController* lock = Usable(T::LockedSilverDoor);
    ASSERT_NE(lock, nullptr);
    DoorController* door = lock->GetComponentInParent<DoorController>();
    WalkUpTo(lock);
    // Counted after the walk, so that sounds made on the way are not taken for those of the
    // unlocking.
    const int played = SoundController::GetInstance()->playedCount();
    Press("UseButton");
    EXPECT_EQ(door->DoorStatus, DoorStatus::Opened);
    EXPECT_GE(SoundController::GetInstance()->playedCount(), played + 2) << "door open and key unlock";
    EXPECT_FALSE(scenario::Shown("KeyIcon"));
    GameData::ClearStaticState();
    // Looked up after the clear above, so the key has to be gone from the stored inventory too,
    // not just its icon from the HUD.
    EXPECT_FALSE(GameData::GetInventory().HasItem(T::SilverKey));
    Enter(40);
    EXPECT_EQ(Usable(T::LockedSilverDoor), nullptr) << "open on return";
}

TEST_F(UsableScenario, TheGeneratorOf42PowersHome) {
    // Home is seen dark first, then powered from room 42 and seen again. The rooms are changed
    // with Enter, which keeps the store, so the progress made in one shows in the other.
    Play(41);
    EXPECT_FALSE(Detector()->enabled()) << "home is dark and switched off";
    UsableObjectController* table = Usable(T::MapTable);
    ASSERT_NE(table, nullptr);
    auto* map = table->transform()->Find("Map")->gameObject()->GetComponent<MeshRenderer>();
    EXPECT_FALSE(map->sharedMaterial()->IsEmissive()) << "the map on the table is dark";

    Enter(42);
    EXPECT_FALSE(Detector()->enabled()) << "nothing can be used in the dark";
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 0.1f);
    auto* button = FindObjectOfType<BigLevelButtonController>();
    ASSERT_NE(button, nullptr);
    button->Activate();  // as a shot at it does
    h->StepFrames(2);
    EXPECT_TRUE(Detector()->enabled());
    // Two steps with separate records: the button activates room 42 and makes its objects usable,
    // then the generator marks 42's collectable and activates home, room 41.
    EXPECT_TRUE(WorldData::GetWorld().IsRoomActivated(42));
    WalkUpTo(Usable(T::ElectricGenerator));
    Press("UseButton");
    EXPECT_EQ(SmallText(), Localization::Get("ElectricGeneratorSuccess"));
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 1.0f);
    EXPECT_EQ(Usable(T::ElectricGenerator), nullptr) << "the terminal is gone once the generator runs";
    GameData::ClearStaticState();
    EXPECT_TRUE(WorldData::GetWorld().IsRoomActivated(41));
    EXPECT_TRUE(WorldData::GetWorld().IsCollectableActivated(42));
    // The fog is a flat list with eight entries for each x, so the place (5, 7) would be entry 5 *
    // 8 + 7 = 47.
    EXPECT_TRUE(GameData::GetWorldFog().world[WorldRooms::GeneratorFogX * 8 + WorldRooms::GeneratorFogY]);

    Enter(41);
    EXPECT_TRUE(Detector()->enabled()) << "home is powered";
    EXPECT_TRUE(Usable(T::MapTable)->transform()->Find("Map")->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial()->IsEmissive());
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 1.0f);
    Enter(42);
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 1.0f) << "the generator still runs";
}

TEST_F(UsableScenario, TheHealStationOf23RestoresHealthAndAKilledAppKeepsIt) {
    Play(23, [] {
        PlayerData p = GameData::GetPlayer();
        p.Health = 3;
        GameData::SavePlayer(p);
    });
    // Belongs to the scene loaded by Play, so the check after the restart fetches the component
    // again.
    auto* health = Player()->GetComponent<DamageableObject>();
    ASSERT_FLOAT_EQ(health->GetHealth(), 3);
    WalkUpTo(Usable(T::Heal));
    Press("UseButton");
    EXPECT_FLOAT_EQ(health->GetHealth(), 10);
    EXPECT_EQ(SmallText(), Localization::Get("HealthRestored"));

    // The app is killed while the player stands in 23: a new process opens the file and builds the room
    // from what it holds.
    SettingsStore::Close();
    // Opens the same data directory again. Enter then drops the loaded state, which leaves the
    // file as the source of the restored health.
    ASSERT_TRUE(SettingsStore::Open(h->dataDir()));
    Enter(23);
    EXPECT_EQ(GameData::GetPlayer().Health, 10);
    EXPECT_FLOAT_EQ(Player()->GetComponent<DamageableObject>()->GetHealth(), 10);
}

TEST_F(UsableScenario, TheSupportRoomsTerminalPausesWithItsLetterAndOpensAHiddenFloor) {
    Play(10);
    WalkUpTo(Usable(T::InfoTerminal5));
    Press("UseButton");
    EXPECT_TRUE(Messages()->IsBigMessageShown());
    EXPECT_EQ(Time::timeScale(), 0) << "the letter pauses the game";
    EXPECT_EQ(SettingsStore::GetInt("SupportRoomFloorActivated1", 0), 1);
    h->PressKey("escape");
    h->StepFrames(2);
    EXPECT_FALSE(Messages()->IsBigMessageShown());
    EXPECT_EQ(Time::timeScale(), 1);
    // The wait comes after the letter is closed and time runs again, and gives the hidden floor
    // time to open before its chest is looked for.
    h->StepSeconds(2);
    UsableObjectController* chest = Usable(T::ChestHeartSupportDeveloper1);
    ASSERT_NE(chest, nullptr);
    // Approached from the positive x side instead of from the room's middle: the player starts 2.2
    // units to that side and walks towards negative x.
    WalkUpTo(chest, {1, 0});
    Press("UseButton");
    EXPECT_EQ(GameData::GetPlayer().MaxHealth, 11);
    EXPECT_EQ(SettingsStore::GetInt("SupportRoomChestActivated1", 0), 1);
}

TEST_F(UsableScenario, TheColourChangersOf104PaintTheWeapon) {
    Play(104);
    WalkUpTo(Usable(T::InfoTerminalWeaponColorChanger3));
    Press("UseButton");
    EXPECT_EQ(SmallText(), Localization::Get("ColorChanged"));
    // The changer whose type ends in 3 stores colour 2, one less than its number.
    EXPECT_EQ(GameData::GetPlayer().WeaponColor, 2);
}

TEST_F(UsableScenario, TheFinalComputerEndsTheGameWithTheStoryAndTheCredits) {
    // The final room is stored as already solved, so no boss fight is needed. Save must come
    // before Play goes on to Enter, which clears the loaded world.
    Play(103, [] {
        WorldData& world = WorldData::GetWorld();
        world.ActivateRoom(WorldRooms::kFinalRoom);
        world.ActivateCollectable(WorldRooms::kFinalRoom);
        world.Save();
    });
    auto* computer = FindObjectOfType<FinalBossComputerController>();
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->GetComponent<Animator>(), nullptr) << "switched off once the boss is beaten";
    WalkUpTo(Usable(T::FinalBossComputer));
    Press("UseButton");
    // Chosen as soon as the button is pressed, while the game scene is still fading out, so that
    // the story scene finds it set.
    EXPECT_EQ(ComixController::ComixNumber, 2);
    SceneLoader* loader = SceneLoader::Existing();
    ASSERT_NE(loader, nullptr);
    EXPECT_FLOAT_EQ(loader->fadeLength(), 2.5f);
    EXPECT_TRUE(loader->loadingCaption());
    for (int i = 0; i < 600 && SceneManager::GetActiveScene()->name() != "ComixScene"; ++i) h->StepFrame();
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "ComixScene");
    // Taps through the story, with 1.2 seconds before each tap, until the scene changes. The limit
    // of 20 taps keeps a story that does not end from hanging the test; the loop after it waits
    // out the change to the credits.
    for (int page = 0; page < 20 && SceneManager::GetActiveScene()->name() == "ComixScene"; ++page) {
        h->StepSeconds(1.2f);
        h->Tap({640, 360});
    }
    for (int i = 0; i < 600 && SceneManager::GetActiveScene()->name() != "CreditsScene"; ++i) h->StepFrame();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "CreditsScene");
}

// The executable's own scripts, played from the same seeds: the medicine shop and the ending.
TEST_F(UsableScenario, TheScriptsOfTheShopAndTheEndingPlayThrough) {
    // Set up by hand instead of with Play, because the script starts from an arrival with a
    // transition of 1 on y, where Enter would store 0.
    h = std::make_unique<TestHarness>();
    ASSERT_TRUE(h->started());
    GameData::FullResetGameData();
    GameData::SetData(DataKey::Coins, 30);
    SettingsStore::SetInt("room-x", 5);
    SettingsStore::SetInt("room-y", 7);
    SettingsStore::SetInt("room-transition-y", 1);
    GameData::ClearStaticState();
    ASSERT_TRUE(h->LoadScene("GameScene"));
    ASSERT_TRUE(h->RunScript(scenario::Script("MedicineShop.script")));
    // The same result as the purchase made by hand: 30 parts less 25, with the second try refused.
    EXPECT_EQ(SettingsStore::GetInt("Coins", -1), 5);
    EXPECT_EQ(SmallText(), Localization::Get("YouFullOfMedicalKit"));

    // The script quits; the ending is a run of its own.
    h.reset();
    GameData::ClearStaticState();
    // The reset above is needed as well as this assignment, which alone would build the new
    // harness before destroying the old one, so that two would exist at once.
    h = std::make_unique<TestHarness>();
    ASSERT_TRUE(h->started());
    GameData::FullResetGameData();
    WorldData& world = WorldData::GetWorld();
    world.ActivateRoom(WorldRooms::kFinalRoom);
    world.ActivateCollectable(WorldRooms::kFinalRoom);
    world.Save();
    // The final room lies outside the grid, so its place comes from WorldRooms, as in PlaceOf.
    const Vector2Int final = WorldRooms::PlaceAboveGrid(WorldRooms::kFinalRoom);
    SettingsStore::SetInt("room-x", final.x);
    SettingsStore::SetInt("room-y", final.y);
    SettingsStore::SetInt("room-transition-y", 1);
    GameData::ClearStaticState();
    ASSERT_TRUE(h->LoadScene("GameScene"));
    ASSERT_TRUE(h->RunScript(scenario::Script("FinalComputer.script")));
    // Checked without further stepping: the script itself has to bring the game all the way to the
    // credits.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "CreditsScene");
}

}  // namespace
