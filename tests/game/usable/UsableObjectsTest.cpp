// The chests and the player's usable-object detector, with the real chest and player templates and the
// HUD in a headless application: which object is current, what each chest gives, and that a chest gives
// its prize once and stays open when the room is built again.
#include "UsableFixture.h"

#include <functional>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/PlayerController.h"
#include "game/items/ChestUsableObjectController.h"
#include "game/items/UsableObjectsDetector.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/RoomController.h"

namespace {

TEST_F(UsableObjectsTest, TheNewestObjectEnteredIsCurrentAndLeavingItHidesTheButton) {
    // Two chests whose reaches overlap between them, and a shop further on.
    GameObject* a = Chest("ChestMoney50", {0, 0, 0});
    // With A at 0 and B at 1.3, the stops below are chosen by distance: -0.9 reaches A only, 0.65
    // lies midway and reaches both, 1.8 is 0.5 from B but out of A's reach, and 4.0 is beyond
    // both.
    GameObject* b = Chest("ChestMoney100", {1.3f, 0, 0});
    GameObject* shop = GameObject::Create("Shop");
    shop->tag = "Usable";
    shop->transform()->SetPosition({6, 0, 0});
    shop->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* priced = shop->AddComponent<UsableObjectController>();
    // A price above 0 makes the HUD offer the Buy button, labelled with the number, in place of
    // Use.
    priced->Price = 5;
    // A trigger with a usable object but without the tag is not offered.
    GameObject* untagged = GameObject::Create("Untagged");
    untagged->transform()->SetPosition({-6, 0, 0});
    untagged->AddComponent<BoxCollider>()->SetIsTrigger(true);
    untagged->AddComponent<UsableObjectController>();
    h->StepFrame();
    EXPECT_FALSE(ui->IsShown(Control::Use));

    StandAt(-0.9f);
    EXPECT_EQ(detector->currentUsableObject(), a->GetComponent<UsableObjectController>());
    EXPECT_TRUE(ui->IsShown(Control::Use));
    EXPECT_EQ(Label("Main/UseButton"), Localization::Get("Use"));
    StandAt(0.65f);
    EXPECT_EQ(detector->currentUsableObject(), b->GetComponent<UsableObjectController>()) << "the newest wins";
    // Leaving an object clears the current one only if it is that object; here A is left while B
    // is current, so B and its button stay.
    StandAt(1.8f);
    EXPECT_EQ(detector->currentUsableObject(), b->GetComponent<UsableObjectController>()) << "leaving A keeps B";
    EXPECT_TRUE(ui->IsShown(Control::Use));
    StandAt(4.0f);
    EXPECT_EQ(detector->currentUsableObject(), nullptr);
    EXPECT_FALSE(ui->IsShown(Control::Use));

    StandAt(6);
    EXPECT_EQ(detector->currentUsableObject(), priced);
    EXPECT_TRUE(ui->IsShown(Control::Buy));
    EXPECT_FALSE(ui->IsShown(Control::Use));
    EXPECT_EQ(Label("Main/BuyButton"), "5");
    // Does two checks in one move: the shop's Buy button goes as the player leaves, and the
    // untagged trigger now around the player brings up no button of its own.
    StandAt(-6);
    EXPECT_EQ(detector->currentUsableObject(), nullptr);
    EXPECT_FALSE(ui->IsShown(Control::Buy) || ui->IsShown(Control::Use));

    // A switched-off detector (an unpowered room) offers nothing.
    detector->SetEnabled(false);
    // The same spot offered chest A at the start of the test, so only the switched-off detector
    // can explain the empty result.
    StandAt(-0.9f);
    EXPECT_EQ(detector->currentUsableObject(), nullptr);
    EXPECT_FALSE(ui->IsShown(Control::Use));
}

// Opens the chests one after another with the same player and the same game data. Prizes therefore
// pile up from row to row: sword 3 is found by a player already holding sword 1, and the money
// rows compare with the coins held just before.
TEST_F(UsableObjectsTest, EachChestGivesItsPrizeOpensAndRecordsTheRoom) {
    Inventory& inventory = Inventory::GetInstance();
    struct Case {
        const char* chest;
        std::function<void()> check;
    };
    // Declared before the table because the checks capture it by reference: set again on each
    // pass, it makes "coins + 50" mean 50 more than before this chest.
    int coins = 0;
    const Case cases[] = {
        {"ChestSword", [&] {
             EXPECT_EQ(GameData::GetPlayer().SwordType, 1);
             EXPECT_TRUE(ui->IsShown(Control::Melee));
             EXPECT_TRUE(ui->IsClickMeOn(Obj("Main/MeleeButton")));
         }},
        {"ChestSword3", [&] { EXPECT_EQ(GameData::GetPlayer().SwordType, 3); }},
        {"ChestPistol", [&] {
             EXPECT_EQ(GameData::GetPlayer().PistolType, 1);
             EXPECT_EQ(GameData::GetData(DataKey::RangeClickMeButtonAnimation), 1);
         }},
        {"ChestPistol3", [&] { EXPECT_EQ(GameData::GetPlayer().PistolType, 3); }},
        {"ChestSilverKey", [&] { EXPECT_EQ(inventory.ItemCount(LevelObjectType::SilverKey), 1); }},
        {"ChestGoldKey", [&] { EXPECT_EQ(inventory.ItemCount(LevelObjectType::GoldKey), 1); }},
        {"ChestMoney50", [&] { EXPECT_EQ(GameData::GetData(DataKey::Coins), coins + 50); }},
        {"ChestMoney100", [&] { EXPECT_EQ(GameData::GetData(DataKey::Coins), coins + 100); }},
        {"ChestHeart", [&] {
             // One more than the 10 the player starts with. The live component, the stored maximum
             // and the stored health must all agree, or the extra heart would be lost on the next
             // load.
             EXPECT_EQ(player->GetComponent<DamageableObject>()->GetMaxHealth(), 11);
             EXPECT_EQ(GameData::GetPlayer().MaxHealth, 11);
             EXPECT_EQ(GameData::GetPlayer().Health, 11);
         }},
        {"ChestMap", [&] {
             EXPECT_TRUE(inventory.HasItem(LevelObjectType::ChestPersonalMap));
             EXPECT_TRUE(ui->IsShown(Control::Map));
         }},
        {"ChestTeleportRecipe", [&] { EXPECT_TRUE(inventory.HasItem(LevelObjectType::ChestPersonalTeleportRecipe)); }},
        {"ChestBackpackRecipe", [&] { EXPECT_TRUE(inventory.HasItem(LevelObjectType::ChestBackpackRecipe)); }},
        {"ChestRocketBoots", [&] {
             EXPECT_TRUE(inventory.HasItem(LevelObjectType::ChestRocketBoots));
             EXPECT_TRUE(ui->IsShown(Control::Jump));
         }},
    };
    int room = GameData::GetCurrentRoomNumber();
    // Raised by 2 before each use, so the 13 chests stand from x = -10 to x = 14, all on the
    // floor, which reaches 20 units either way.
    float x = -12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chest);
        x += 2;
        WorldData::ClearStaticState();
        // The record is kept by room number and all the chests are opened in the same room.
        // Without this, the mark left by one chest would satisfy the stored-world check of the
        // next.
        WorldData::GetWorld().activatedCollectables.clear();
        coins = GameData::GetData(DataKey::Coins);
        GameObject* chest = Chest(c.chest, {x, 0, 0});
        ASSERT_NE(chest, nullptr);
        Transform* top = chest->transform()->Find("Top");
        Transform* particle = chest->transform()->Find("Particle");
        ASSERT_TRUE(top && particle);
        StandAt(x, -0.75f);
        ASSERT_TRUE(ui->IsShown(Control::Use));
        TapObject("UseButton");
        h->StepFrames(2);
        c.check();
        // The two money chests are let off the medium message. Wrapping the name in std::string
        // compares the characters; two bare char pointers would compare addresses.
        EXPECT_TRUE(messages->IsMediumMessageShown() || c.chest == std::string("ChestMoney50") ||
                    c.chest == std::string("ChestMoney100"));
        // An opened chest loses its controller and its triggers but keeps its solid colliders, so
        // the detector has nothing left to find while the player still bumps into it.
        EXPECT_EQ(chest->GetComponent<ChestUsableObjectController>(), nullptr);
        EXPECT_EQ(Triggers(chest), 0);
        EXPECT_GT(chest->GetComponents<Collider>().size(), 0u) << "the chest stays solid";
        EXPECT_NE(top->gameObject()->GetComponent<Rigidbody>(), nullptr) << "the lid flies off";
        EXPECT_TRUE(particle->gameObject()->activeSelf());
        EXPECT_FALSE(ui->IsShown(Control::Use));
        // Drops the world held in memory, so the next line sees the mark only if opening the chest
        // had stored it.
        WorldData::ClearStaticState();
        EXPECT_TRUE(WorldData::GetWorld().IsCollectableActivated(room)) << "stored with the world";
        // The announcement holds the game until it is closed (the start-room scenario taps its button).
        messages->HideMediumMessage();
        ASSERT_FALSE(messages->IsMediumMessageShown());
        // Steps out of reach before the chest is destroyed, so the next pass starts with no
        // current object.
        StandAt(x, -6);
        Destroy(chest);
        h->StepFrame();
    }
}

TEST_F(UsableObjectsTest, AChestGivesOnceAndIsShownOpenWhenTheRoomIsBuiltAgain) {
    GameObject* chest = Chest("ChestMoney50", {0, 0, 0});
    StandAt(0, -0.75f);
    TapObject("UseButton");
    h->StepFrames(2);
    // Calls the detector directly, since an opened chest no longer offers a button to tap. A
    // second prize would make the coins 100.
    detector->UseCurrentObject();
    h->StepFrames(2);
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 50) << "a second use gives nothing";
    StandAt(0, -6);
    Destroy(chest);
    h->StepFrame();

    // The room built again: its room controller, set up from the world record, shows the chest opened,
    // lidless and not usable.
    GameObject* again = Chest("ChestMoney50", {0, 0, 0});
    h->StepFrames(2);
    // Comes after the new chest has had its frames, because SetupRoom applies the world's record
    // to objects already in the scene. The level data is empty; the opened state comes from the
    // record alone.
    GameObject::Create("RoomController")->AddComponent<RoomController>()->SetupRoom(LevelData{});
    h->StepFrame();
    EXPECT_EQ(again->GetComponent<ChestUsableObjectController>(), nullptr);
    // The first time the lid stays as a loose body and flies off; on a rebuilt chest it is simply
    // gone.
    EXPECT_EQ(again->transform()->Find("Top"), nullptr);
    EXPECT_EQ(Triggers(again), 0);
    StandAt(0, -0.75f);
    EXPECT_FALSE(ui->IsShown(Control::Use));
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 50);
}

}  // namespace
