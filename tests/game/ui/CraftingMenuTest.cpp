// The workbench's crafting menu in the HUD: prices and button states, the refusals, and what a craft
// changes in the store, the player and the HUD. Also the parts counter.
#include "HudFixture.h"
#include "game/items/CraftingMenuController.h"
#include "game/items/PartsCounter.h"

namespace {

using State = CraftingMenuController::RecipeState;

class CraftingTest : public HudTest {
protected:
    CraftingMenuController* menu = nullptr;

    void Player(int sword, int pistol) {
        PlayerData p = GameData::GetPlayer();
        p.SwordType = sword;
        p.PistolType = pistol;
        GameData::SavePlayer(p);
    }
    // The HUD with its crafting panel opened once (its buttons take their states then).
    void Open() {
        MakeHud();
        ui->OpenCraftingMenu();
        h->StepFrame();
        menu = Obj("CraftingMenu")->GetComponent<CraftingMenuController>();
        ASSERT_NE(menu, nullptr);
    }
    bool Shows(int item, const char* node) { return Active("CraftingMenu/Window/Recipe" + std::to_string(item) + "/" + node); }
    State Look(int item) {
        if (Shows(item, "Crafted")) return State::Crafted;
        if (Shows(item, "Locked")) return State::Locked;
        return State::Available;
    }
    void Press(int item) {
        TapObject("Recipe" + std::to_string(item));
        h->StepFrame();
    }
};

}  // namespace

TEST_F(CraftingTest, PricesAndRecipeStatesFollowThePlayerAndTheInventory) {
    EXPECT_EQ(CraftingMenuController::GetPrice(1), 100);
    EXPECT_EQ(CraftingMenuController::GetPrice(2), 100);
    EXPECT_EQ(CraftingMenuController::GetPrice(3), 200);
    EXPECT_EQ(CraftingMenuController::GetPrice(4), 250);
    EXPECT_EQ(CraftingMenuController::GetPrice(0), 0);
    EXPECT_EQ(CraftingMenuController::GetPrice(5), 0);

    struct Case {
        int sword, pistol;
        std::vector<LevelObjectType> held;
        State states[4];
    } cases[] = {
        {0, 0, {}, {State::Locked, State::Locked, State::Locked, State::Locked}},
        {1, 1, {LevelObjectType::ChestBackpackRecipe, LevelObjectType::ChestPersonalTeleportRecipe},
         {State::Available, State::Available, State::Available, State::Available}},
        {2, 3, {LevelObjectType::Backpack, LevelObjectType::PersonalTeleport},
         {State::Crafted, State::Crafted, State::Crafted, State::Crafted}},
        // A crafted item counts even when its blueprint is still held.
        {3, 0, {LevelObjectType::ChestBackpackRecipe, LevelObjectType::Backpack}, {State::Crafted, State::Locked, State::Crafted, State::Locked}},
    };
    for (const Case& c : cases) {
        Inventory inventory;
        for (auto type : c.held) inventory.Collection.push_back(InventoryItem(type, 1));
        PlayerData p;
        p.SwordType = c.sword;
        p.PistolType = c.pistol;
        for (int item = 1; item <= 4; ++item)
            EXPECT_EQ(CraftingMenuController::StateOf(item, p, inventory), c.states[item - 1]) << "sword " << c.sword << " item " << item;
    }

    // The panel shows the same, and the prices come from the table.
    Player(1, 0);
    Inventory::GetInstance().AddItem(LevelObjectType::Backpack, 1);
    Open();
    EXPECT_EQ(Look(1), State::Available);
    EXPECT_EQ(Look(2), State::Locked);
    EXPECT_EQ(Look(3), State::Crafted);
    EXPECT_EQ(Look(4), State::Locked);
    EXPECT_EQ(TextAt("CraftingMenu/Window/Recipe4/Enabled/Price/Label"), "250");
}

TEST_F(CraftingTest, CraftingPaysTakesEffectAtOnceAndIsStored) {
    Player(1, 1);
    Inventory::GetInstance().AddItem(LevelObjectType::ChestPersonalTeleportRecipe, 1);
    Inventory::GetInstance().AddItem(LevelObjectType::ChestBackpackRecipe, 1);
    GameData::SetData(DataKey::Coins, 650);
    Open();
    ASSERT_FALSE(Active("Main/TeleportButton"));

    Press(1);
    EXPECT_EQ(GameData::GetPlayer().SwordType, 2);
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 550);
    EXPECT_EQ(Look(1), State::Crafted);
    Press(1);  // crafted: refused
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 550);

    Press(3);
    EXPECT_TRUE(GameData::GetInventory().HasItem(LevelObjectType::Backpack)) << "stored at once";
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 350);

    // Exactly enough for the teleport: parts to 0, the teleport button shown and blinking.
    Press(2);
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 250);
    Press(4);
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 0);
    EXPECT_TRUE(GameData::GetInventory().HasItem(LevelObjectType::PersonalTeleport));
    EXPECT_EQ(GameData::GetData(DataKey::TeleportClickMeButtonAnimation), 1);
    EXPECT_TRUE(Active("Main/TeleportButton"));
    EXPECT_TRUE(ui->IsClickMeOn(Obj("Main/TeleportButton")));
    EXPECT_EQ(Look(4), State::Crafted);
    EXPECT_TRUE(h->log().Contains("PersonalTeleport count = 1"));
}

TEST_F(CraftingTest, RefusalsChangeNothing) {
    // No sword yet: the recipe is locked and a press does nothing but sound an error.
    Player(0, 3);
    GameData::SetData(DataKey::Coins, 99);
    Inventory::GetInstance().AddItem(LevelObjectType::ChestBackpackRecipe, 1);
    Open();
    Press(1);
    EXPECT_EQ(GameData::GetPlayer().SwordType, 0);
    // Too few parts: no message either.
    Press(3);
    EXPECT_FALSE(Inventory::GetInstance().HasItem(LevelObjectType::Backpack));
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 99);
    EXPECT_FALSE(Active("Messages/MediumMessage"));
    EXPECT_EQ(Look(3), State::Available);
    // The better pistol found already: the upgrade says so, whatever the parts.
    GameData::SetData(DataKey::Coins, 500);
    menu->Craft(2);
    h->StepFrame();
    EXPECT_TRUE(Active("Messages/MediumMessage"));
    EXPECT_EQ(TextAt("Messages/MediumMessage/Window/Text"), Localization::Get("YouHaveBetter"));
    EXPECT_EQ(GameData::GetPlayer().PistolType, 3);
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 500);
}

TEST_F(CraftingTest, PartsCounterFollowsThePartsWhileShown) {
    GameData::SetData(DataKey::Coins, 40);
    MakeHud();
    EXPECT_EQ(TextAt("Main/PartsCounter/Label"), "40");
    GameData::SetData(DataKey::Coins, 45);
    EXPECT_EQ(TextAt("Main/PartsCounter/Label"), "45");
    Obj("Main/PartsCounter")->SetActive(false);
    int listeners = GameData::OnPartsAmountChanged.listenerCount();
    GameData::SetData(DataKey::Coins, 7);
    EXPECT_EQ(TextAt("Main/PartsCounter/Label"), "45");
    Obj("Main/PartsCounter")->SetActive(true);
    EXPECT_EQ(TextAt("Main/PartsCounter/Label"), "7") << "shows the balance again when shown";
    EXPECT_EQ(GameData::OnPartsAmountChanged.listenerCount(), listeners + 1);
}
