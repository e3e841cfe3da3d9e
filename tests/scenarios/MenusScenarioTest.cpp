// The in-game menus played through the HUD from seeded stores: the backpack crafted at the workbench and
// the bomb shop then filling to 30; a carried object set down from the inventory, still there when the
// room is entered again; the map of room 58 after 46 and 82; a teleport station's trip to a visited
// teleport room; and the fish of room 10 fed. Pictures go to $GEARKEEP_SHOTS (when set) for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/TestHarness.h"
#include "engine/core/Core.h"
#include "engine/json/Json.h"
#include "engine/localization/Localization.h"
#include "engine/store/SettingsStore.h"
#include "game/combat/PlayerController.h"
#include "game/items/UsableObjectController.h"
#include "game/items/UsableObjectsDetector.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/LevelBuilderPlayer.h"
#include "game/ui/InterfaceController.h"
#include "game/ui/MapMenuController.h"
#include "tests/scenarios/ScenarioSupport.h"

namespace {

// Fixture for the menu tests: each one seeds the inventory, coins or visited rooms first, calls
// Enter to build a room from that data, then works the HUD through the harness. The helpers report
// failure by return value, so tests wrap them in ASSERT_TRUE.
class MenusScenario : public scenario::FreshStart {
protected:
    std::unique_ptr<TestHarness> h;

    void SetUp() override {
        FreshStart::SetUp();
        TestHarness::Options options;
        // A display is asked for only when pictures are wanted; Shot tests the same variable, so
        // the two agree.
        options.display = std::getenv("GEARKEEP_SHOTS") != nullptr;
        h = std::make_unique<TestHarness>(options);
        ASSERT_TRUE(h->started());
        // A static flag outlives the harness, so a teleport map opened by one test would otherwise
        // carry over into the next.
        MapMenuController::teleportation = false;
    }
    void TearDown() override {
        // The harness goes first, while the base fixture's set-up still stands: the reverse of
        // SetUp.
        h.reset();
        FreshStart::TearDown();
    }

    // Into the room at `place` as a door would bring the player there (the fog opens), scene built.
    void Enter(Vector2Int place) {
        // The room is set before the load because the scene builds whichever room is current.
        GameData::SetNewRoom(place, true);
        ASSERT_TRUE(h->LoadScene("GameScene"));
        h->StepFrames(6);
    }
    // Gives the first object of the type in the built room, or null; WalkUpTo turns null into
    // false, so the calls can be nested.
    static UsableObjectController* Usable(LevelObjectType type) {
        for (UsableObjectController* u : FindObjectsOfType<UsableObjectController>())
            if (u->Type == type) return u;
        return nullptr;
    }
    // Walks the player up to the object from the room's middle side and stops once it is current.
    bool WalkUpTo(UsableObjectController* target) {
        auto* player = FindObjectOfType<PlayerController>();
        auto* detector = player ? player->gameObject()->GetComponentInChildren<UsableObjectsDetector>() : nullptr;
        if (!target || !detector) return false;
        Vector3 at = target->transform()->position();
        // The flat direction from the object to the room's origin. An object at x 3, z 4 gives
        // (-0.6, 0, -0.8), so the player starts 1.8 away at x 1.92, z 2.56 and the stick is pushed
        // to (0.6, 0.8).
        Vector3 toMiddle = VectorMath::Normalized(Vector3(-at.x, 0, -at.z));
        // An object right at the origin has no such direction; without this fallback the player
        // would be put on top of it and the stick would not be pushed at all.
        if (VectorMath::SqrMagnitude(toMiddle) == 0) toMiddle = {0, 0, -1};
        player->transform()->SetPosition({at.x + toMiddle.x * 1.8f, player->transform()->position().y, at.z + toMiddle.z * 1.8f});
        h->StepFrames(2);
        if (!h->HoldJoystick("MoveJoystick", {-toMiddle.x, -toMiddle.z})) return false;
        // Stops at the first frame the detector picks the target, so the player doesn't walk on
        // past it; 240 frames is the limit when something is in the way.
        for (int frame = 0; frame < 240 && detector->currentUsableObject() != target; ++frame) h->StepFrame();
        // The release stands first in the condition so that the stick is let go even when the
        // target was not reached; the target must still be current afterwards, since the use
        // button follows.
        bool reached = h->ReleaseJoystick("MoveJoystick") && detector->currentUsableObject() == target;
        h->StepFrames(2);
        return reached;
    }
    void Shot(const char* name) {
        const char* shots = std::getenv("GEARKEEP_SHOTS");
        if (!shots) return;
        std::filesystem::create_directories(shots);
        // EXPECT rather than ASSERT: a picture that can't be written fails the test but lets the
        // rest of it run.
        EXPECT_TRUE(h->app().Screenshot((std::filesystem::path(shots) / name).string()));
        h->StepFrame();
    }
};

TEST_F(MenusScenario, TheBackpackFromTheWorkbenchLetsTheBombShopFillTo30) {
    Inventory::GetInstance().AddItem(LevelObjectType::ChestBackpackRecipe, 1);
    GameData::SetData(DataKey::Coins, 600);
    Enter({7, 4});  // room 44
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 44);
    ASSERT_TRUE(WalkUpTo(Usable(LevelObjectType::Workbench)));
    ASSERT_TRUE(h->TapObject("UseButton"));
    h->StepSeconds(0.4f);
    ASSERT_TRUE(scenario::Shown("CraftingMenu"));
    Shot("crafting.png");
    ASSERT_TRUE(h->TapObject("Recipe3"));
    h->StepFrames(2);
    EXPECT_TRUE(GameData::GetInventory().HasItem(LevelObjectType::Backpack));
    // The recipe costs 200: 600 coins before, 400 after.
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 400);
    ASSERT_TRUE(h->TapObject("CraftingMenu/Window/CloseButton"));
    h->StepFrames(2);
    EXPECT_FALSE(scenario::Shown("CraftingMenu"));

    Enter({6, 1});  // room 79, a bomb shop
    UsableObjectController* shop = Usable(LevelObjectType::BombShop);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(WalkUpTo(shop));
    ASSERT_TRUE(h->TapObject("BuyButton"));
    h->StepFrames(2);
    // One purchase fills the stock to the backpack's limit, and the next check shows the price is
    // charged once, not per bomb.
    EXPECT_EQ(Inventory::GetInstance().ItemCount(LevelObjectType::Bomb), 30);
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 400 - shop->Price);
}

TEST_F(MenusScenario, AnObjectSetDownFromTheInventoryStandsThereOnTheNextVisit) {
    Inventory::GetInstance().AddItem(LevelObjectType::Box, 2);
    Enter({3, 0});  // room 88
    auto* builder = FindObjectOfType<LevelBuilderPlayer>();
    GameObject* player = GameObject::Find("Player");
    ASSERT_TRUE(builder && player);
    // A few steps to the right, so the player faces that way; the place ahead is free in room 88.
    ASSERT_TRUE(h->HoldJoystick("MoveJoystick", {1, 0}));
    h->StepSeconds(0.3f);
    ASSERT_TRUE(h->ReleaseJoystick("MoveJoystick"));
    h->StepFrames(3);
    Transform* body = player->transform()->Find("Body");
    // A tolerance of 0.05 allows about 18 degrees off the x axis.
    EXPECT_NEAR(body->forward().x, 1, 0.05f);
    // Worked out before the menu opens, from 0.8 ahead of the player, to know which cell the box
    // should land in; it must be empty for the later checks to mean anything.
    auto place = builder->WorldToCell(player->transform()->position() + body->forward() * 0.8f);
    ASSERT_TRUE(place.has_value());
    ASSERT_EQ(builder->CellAt(*place).type, LevelObjectType::None);

    ASSERT_TRUE(h->TapObject("InventoryButton"));
    h->StepSeconds(0.3f);
    Shot("inventory.png");
    ASSERT_TRUE(h->TapObject("Box"));
    h->StepFrames(2);
    // Two boxes were given, so one left shows that exactly one was set down.
    EXPECT_EQ(Inventory::GetInstance().ItemCount(LevelObjectType::Box), 1);
    EXPECT_EQ(builder->CellAt(*place).type, LevelObjectType::Box);
    // The box takes the player's facing: looking along x is a rotation of 90.
    EXPECT_EQ(builder->CellAt(*place).rotation, 90);
    EXPECT_TRUE(h->log().Contains("level-player-data-88") || SettingsStore::HasKey("level-player-data-88"));
    ASSERT_TRUE(h->TapObject("InventoryMenu/Window/CloseButton"));
    h->StepFrames(2);

    // Going to another room and back rebuilds room 88, so the box has to come from the room's kept
    // data and not from the old scene.
    Enter({4, 0});  // room 89, and back
    Enter({3, 0});
    // The earlier builder belonged to the scene that was replaced, so it is looked up again; the
    // cell is a plain value and stays good.
    builder = FindObjectOfType<LevelBuilderPlayer>();
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->CellAt(*place).type, LevelObjectType::Box);
    EXPECT_EQ(builder->CellAt(*place).rotation, 90);
    // CellAt answers from the level's data, ObjectAt from the scene; both must have the box.
    ASSERT_NE(builder->ObjectAt(*place), nullptr);
    EXPECT_EQ(builder->ObjectAt(*place)->name, "Box");
}

TEST_F(MenusScenario, TheMapOfRoom58AfterRooms46And82) {
    Inventory::GetInstance().AddItem(LevelObjectType::ChestPersonalMap, 1);
    // These two rooms are only marked as visited, without building them. Room 58 comes last
    // because the last room set is the current one.
    GameData::SetNewRoom({9, 4}, true);  // 46
    GameData::SetNewRoom({9, 1}, true);  // 82
    Enter({9, 3});                       // 58, two places tall
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 58);
    ASSERT_TRUE(h->TapObject("MapButton"));
    h->StepFrames(3);
    EXPECT_EQ(Time::timeScale(), 0) << "the game waits while the map is open";
    Shot("map58.png");

    // Null when the cell or its icon is missing, or when the icon or a parent of it is switched
    // off, so only an icon that is really on show counts.
    auto icon = [&](int x, int y) -> Image* {
        GameObject* i = GameObject::Find("Cell " + std::to_string(x) + "," + std::to_string(y));
        Transform* t = i ? i->transform()->Find("Icon") : nullptr;
        return t && t->gameObject()->activeInHierarchy() ? t->gameObject()->GetComponent<Image>() : nullptr;
    };
    auto fogged = [&](int x, int y) {
        GameObject* c = GameObject::Find("Cell " + std::to_string(x) + "," + std::to_string(y));
        return c && c->transform()->Find("Hidden")->gameObject()->activeSelf();
    };
    ASSERT_NE(icon(9, 3), nullptr);
    EXPECT_EQ(icon(9, 3)->sprite.path(), "sprites/hud/Pin");
    ASSERT_NE(icon(9, 4), nullptr);
    EXPECT_EQ(icon(9, 4)->sprite.path(), "sprites/hud/Teleport");
    EXPECT_EQ(icon(9, 1), nullptr) << "82 is an ordinary room";
    // Room 58 covers two places, so entering it at (9, 3) must also clear (9, 2), which was never
    // entered itself.
    for (Vector2Int seen : {Vector2Int{9, 4}, Vector2Int{9, 3}, Vector2Int{9, 2}, Vector2Int{9, 1}})
        EXPECT_FALSE(fogged(seen.x, seen.y)) << seen.x << "," << seen.y;
    EXPECT_TRUE(fogged(0, 7));
    // Counts cells that are still fogged and yet show an icon, over the whole 12 by 8 map.
    int hints = 0;
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 8; ++y)
            if (fogged(x, y) && icon(x, y)) ++hints;
    EXPECT_GT(hints, 0) << "doorways of the visited rooms lead into fogged ones";

    ASSERT_TRUE(h->TapObject("MapMenu/Window/CloseButton"));
    h->StepFrames(2);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(MenusScenario, ATeleportStationTakesThePlayerToAVisitedTeleportRoom) {
    // Only a visited teleport room can be chosen, so 91 is marked before the player enters 46,
    // which then becomes the current room.
    GameData::SetNewRoom({6, 0}, true);  // 91 seen before
    Enter({9, 4});                       // 46, a teleport station
    ASSERT_TRUE(WalkUpTo(Usable(LevelObjectType::Teleport)));
    ASSERT_TRUE(h->TapObject("UseButton"));
    h->StepFrames(3);
    ASSERT_TRUE(scenario::Shown("MapMenu"));
    EXPECT_TRUE(scenario::Shown("TeleportText"));
    EXPECT_FALSE(scenario::Shown("Cell 1,6/TapArea")) << "14 is not visited";
    Shot("teleport46.png");
    ASSERT_TRUE(h->TapObject("Cell 6,0"));
    h->StepSeconds(1.0f);
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), 91);
    // The zero direction stands for an arrival without a door, unlike a walk between neighbours.
    scenario::ExpectArrival(91, {6, 0}, {0, 0});
    EXPECT_TRUE(h->log().Contains("Start building level #91"));
    // The trip itself must set time running again, as the map was never closed by its button.
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(MenusScenario, FedFishOpenTheHiddenDoorOfRoom10) {
    Inventory::GetInstance().AddItem(LevelObjectType::FishFeedRegular, 1);
    Enter({9, 7});  // room 10
    // Collected before the feeding, because the doors are found by their hidden status and the
    // same ones are checked afterwards.
    std::vector<DoorController*> hidden;
    for (DoorController* door : FindObjectsOfType<DoorController>())
        if (door->DoorStatus == DoorStatus::Hidden) hidden.push_back(door);
    ASSERT_FALSE(hidden.empty());
    ASSERT_TRUE(WalkUpTo(Usable(LevelObjectType::Aquarium)));
    const std::string before = SettingsStore::GetString("world-data");
    ASSERT_TRUE(h->TapObject("UseButton"));
    h->StepFrames(2);
    EXPECT_FALSE(Inventory::GetInstance().HasItem(LevelObjectType::FishFeedRegular));
    EXPECT_NE(SettingsStore::GetString("world-data"), before) << "the opened door is stored at once";
    EXPECT_NE(GameObject::Find("FishFeed"), nullptr) << "the feed flies";
    Shot("aquarium-throw.png");
    // The store already has the door open while the one in the scene stays locked until the feed
    // has landed, within the next 1.1 seconds. Leaving in between therefore loses nothing.
    EXPECT_TRUE(hidden.front()->IsLocked());
    h->StepSeconds(1.1f);
    EXPECT_FALSE(hidden.front()->IsLocked());
    // Either trace of the thanks will do: the text in the log or the message still on screen.
    EXPECT_TRUE(h->log().Contains(Localization::Get("ThankYou")) || scenario::Shown("SmallMessage"));
}

}  // namespace
