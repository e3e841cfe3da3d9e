// The inventory menu: the list of carried items and the player's health, and setting an item down in
// the room in front of the player.
#include "HudFixture.h"
#include "game/items/InventoryMenuController.h"
#include "game/rooms/LevelBuilderPlayer.h"
#include "tests/game/rooms/RoomFixture.h"

TEST_F(HudTest, InventoryMenuListsEveryEntryInOrderWithItsCount) {
    MakeHud();
    // Empty: no cells, the health from the stored record (no player in this scene).
    TapObject("InventoryButton");
    h->StepFrame();
    ASSERT_TRUE(Active("InventoryMenu"));
    auto* menu = Obj("InventoryMenu")->GetComponent<InventoryMenuController>();
    EXPECT_EQ(menu->grid()->childCount(), 0);
    EXPECT_EQ(TextAt("InventoryMenu/Window/Health/Value"), "10 / 10");
    ui->OpenInventory();
    EXPECT_FALSE(Active("InventoryMenu"));

    // Full: every entry, in the inventory's order; the old cells go.
    Inventory& inventory = Inventory::GetInstance();
    inventory.AddItem(LevelObjectType::Bomb, 30);
    inventory.AddItem(LevelObjectType::SilverKey, 2);
    inventory.AddItem(LevelObjectType::FishFeedTasty, 1);
    inventory.AddItem(LevelObjectType::Hologram, 1);  // no name of its own: shown by its type's name
    ui->OpenInventory();
    h->StepFrame();
    ASSERT_EQ(menu->grid()->childCount(), 4);
    const char* names[] = {"Bomb", "SilverKey", "FishFeedTasty", "Hologram"};
    const char* titles[] = {"Bombs", "Silver key", "Tasty fish feed", "Hologram"};
    const char* counts[] = {"30", "2", "1", "1"};
    for (int i = 0; i < 4; ++i) {
        Transform* cell = menu->grid()->GetChild(i);
        EXPECT_EQ(cell->gameObject()->name, names[i]);
        EXPECT_EQ(cell->Find("TitleText")->gameObject()->GetComponent<Text>()->text, titles[i]);
        EXPECT_EQ(cell->Find("CountBackground/CountText")->gameObject()->GetComponent<Text>()->text, counts[i]);
    }
    // Cells run left to right, then down.
    EXPECT_LT(Centre("Bomb").x, Centre("SilverKey").x);
    EXPECT_NEAR(Centre("Bomb").y, Centre("SilverKey").y, 0.5f);
    EXPECT_EQ(InventoryMenuController::HealthText(9.5f, 12), "9.5 / 12");
}

TEST(InventoryPlacing, BodyTurnPicksTheCellRotation) {
    struct Case {
        float yaw;
        int rotation;
    } cases[] = {{0, 180}, {-45, 180}, {44.9f, 180}, {45, 90}, {100, 90}, {135, 0}, {224, 0}, {225, 270},
                 {314, 270}, {315, 180}, {350, 180}, {-100, 270}, {-180, 0}, {460, 90}};
    for (const Case& c : cases) EXPECT_EQ(InventoryMenuController::CellRotationFor(c.yaw), c.rotation) << c.yaw;
}

namespace {
class InventoryPlacingTest : public RoomTest {};
}  // namespace

TEST_F(InventoryPlacingTest, AnItemGoesOntoTheFreeCellInFrontAndOnlyThere) {
    // Room 88 as an 11 × 7 room with a low block at (7, 3), right of the middle.
    WriteLevel(88, LevelText().Cell(7, 3, static_cast<int>(LevelObjectType::LowBlock)).Json());
    EnterRoom({3, 0});
    Inventory::GetInstance().AddItem(LevelObjectType::Box, 2);
    auto* builder = dynamic_cast<LevelBuilderPlayer*>(BuildGameScene());
    ASSERT_NE(builder, nullptr);
    GameObject* player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    Transform* body = player->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    auto* hud = FindObjectOfType<InterfaceController>();
    ASSERT_NE(hud, nullptr);
    auto* menu = hud->GetComponentInChildren<InventoryMenuController>(true);
    ASSERT_NE(menu, nullptr);

    // Facing right (+X) from the middle of (5, 3): the point 0.8 ahead lies on (6, 3), free.
    player->transform()->SetPosition(Vector3(0, player->transform()->position().y, 0));
    body->SetLocalRotation(Rotation::Euler(0, 90, 0));
    menu->PlaceObject(LevelObjectType::Box);
    EXPECT_EQ(builder->CellAt({6, 3}).type, LevelObjectType::Box);
    EXPECT_EQ(builder->CellAt({6, 3}).rotation, 90);
    EXPECT_EQ(Inventory::GetInstance().ItemCount(LevelObjectType::Box), 1);
    EXPECT_NE(SettingsStore::GetString("level-player-data-88").find("\"type\":"), std::string::npos);

    // The same place again, and the low block's place: the bag keeps its box.
    menu->PlaceObject(LevelObjectType::Box);
    player->transform()->SetPosition(Vector3(1, player->transform()->position().y, 0));
    menu->PlaceObject(LevelObjectType::Box);
    EXPECT_EQ(builder->CellAt({7, 3}).type, LevelObjectType::LowBlock);
    EXPECT_EQ(Inventory::GetInstance().ItemCount(LevelObjectType::Box), 1);
}

TEST_F(InventoryPlacingTest, APickupSetDownAndTakenAgainIsNotBuiltOnTheNextVisit) {
    WriteLevel(88, LevelText().Json());
    EnterRoom({3, 0});
    Inventory::GetInstance().AddItem(LevelObjectType::SilverKey, 1);
    auto* builder = dynamic_cast<LevelBuilderPlayer*>(BuildGameScene());
    ASSERT_NE(builder, nullptr);
    GameObject* player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    auto* menu = FindObjectOfType<InterfaceController>()->GetComponentInChildren<InventoryMenuController>(true);
    float y = player->transform()->position().y;
    player->transform()->SetPosition(Vector3(0, y, 0));
    player->transform()->Find("Body")->SetLocalRotation(Rotation::Euler(0, 90, 0));
    menu->PlaceObject(LevelObjectType::SilverKey);
    ASSERT_EQ(builder->CellAt({6, 3}).type, LevelObjectType::SilverKey);
    ASSERT_FALSE(Inventory::GetInstance().HasItem(LevelObjectType::SilverKey));

    // The player walks onto it and takes it back.
    player->transform()->SetPosition(Vector3(1, y, 0));
    for (int i = 0; i < 10; ++i) Engine::Step(1.0f / 60.0f);
    ASSERT_EQ(Inventory::GetInstance().ItemCount(LevelObjectType::SilverKey), 1);
    EXPECT_EQ(builder->CellAt({6, 3}).type, LevelObjectType::None);

    builder = dynamic_cast<LevelBuilderPlayer*>(BuildGameScene());
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->CellAt({6, 3}).type, LevelObjectType::None) << "no second key to take";
    EXPECT_EQ(builder->ObjectAt({6, 3}), nullptr);
}
