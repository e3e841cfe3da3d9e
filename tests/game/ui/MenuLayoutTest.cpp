// The HUD's menus, open over the game room in English and Russian: every button a thumb wide, every
// text inside its rect, and screenshots for the eye (kept in the folder GEARKEEP_MENU_SCREENSHOTS
// names).
#include <cstdlib>
#include <filesystem>

#include "HudFixture.h"
#include "game/ui/MapMenuController.h"

namespace {

// Loads the seeded game scene once, then opens each menu in turn in both languages; the size
// checks are EXPECTs, so one run reports every misfit rather than stopping at the first.
class MenuLayoutTest : public HudTest {
protected:
    // The height here is also the 720 in ExpectFits' scale, so the two must change together.
    TestHarness::Options HarnessOptions() const override {
        TestHarness::Options o;
        o.width = 1280;
        o.height = 720;
        o.display = true;
        return o;
    }

    // A store with a bit of everything: weapons, blueprints, a full bag, parts, a few visited rooms.
    void SeedStore() {
        PlayerData player = GameData::GetPlayer();
        player.SwordType = 1;
        player.PistolType = 3;
        GameData::SavePlayer(player);
        GameData::SetData(DataKey::Coins, 1234);
        Inventory& inventory = Inventory::GetInstance();
        // The bombs come as 30 so that a two-digit count is measured too; everything else is
        // carried once.
        for (auto type : {LevelObjectType::SilverKey, LevelObjectType::GoldKey, LevelObjectType::MedicalKit, LevelObjectType::Bomb,
                          LevelObjectType::ChestPersonalMap, LevelObjectType::ChestPersonalTeleportRecipe, LevelObjectType::ChestBackpackRecipe,
                          LevelObjectType::ChestRocketBoots, LevelObjectType::Backpack, LevelObjectType::FishFeedRegular,
                          LevelObjectType::FishFeedTasty, LevelObjectType::FishFeedPremium})
            inventory.AddItem(type, type == LevelObjectType::Bomb ? 30 : 1);
        // (9, 4) is teleport room 46; with its fog open, the teleport map has a cell that can be
        // tapped.
        for (Vector2Int place : {Vector2Int{3, 1}, Vector2Int{4, 0}, Vector2Int{1, 1}, Vector2Int{9, 4}, Vector2Int{11, 7}})
            GameData::OpenWorldFogCell(place);
    }

    void ExpectFits(GameObject* menu, const std::string& what) {
        // Screen pixels per layout unit, 2/3 here. A button 90 pixels wide is 90 / (2/3) = 135
        // units and passes; one of 89 pixels is 133.5 and fails.
        float scale = 720.0f / 1080.0f;
        for (Button* b : menu->GetComponentsInChildren<Button>()) {
            if (b->gameObject()->name.rfind("Cell ", 0) == 0) continue;  // map cells: their tap areas count
            UIRect r = b->GetComponent<RectTransform>()->GetScreenRect();
            EXPECT_GE(r.width / scale, 134) << what << ": " << b->gameObject()->name;
            EXPECT_GE(r.height / scale, 134) << what << ": " << b->gameObject()->name;
        }
        for (Text* t : menu->GetComponentsInChildren<Text>()) {
            if (t->text.empty()) continue;
            EXPECT_GE(t->fontSize, 24) << what << ": " << t->gameObject()->name;
            // Layout and rect are both taken from the text itself, so neither is divided by the
            // scale; half a unit is allowed for rounding.
            TextLayout layout = t->Layout();
            UIRect rect = t->rectTransform()->rect();
            EXPECT_LE(layout.width, rect.width + 0.5f) << what << ": \"" << t->text << "\" is wider than its rect";
            EXPECT_LE(layout.height, rect.height + 0.5f) << what << ": \"" << t->text << "\" is taller than its rect";
        }
    }

    // Without the environment variable this returns before stepping a frame. A failed ASSERT
    // leaves only this function: the test is marked failed but goes on to the next menu.
    void Shot(const std::string& name) {
        const char* keep = std::getenv("GEARKEEP_MENU_SCREENSHOTS");
        if (!keep) return;
        std::filesystem::create_directories(keep);
        ASSERT_TRUE(h->app().Screenshot((std::filesystem::path(keep) / (name + ".png")).string()));
        h->StepFrame();
    }
};

}  // namespace

TEST_F(MenuLayoutTest, EveryMenuFitsInBothLanguages) {
    // The store is filled before the scene loads, so the scene starts with these items and visited
    // rooms.
    SeedStore();
    LoadGameSceneWithHud();
    ui = hud->GetComponent<InterfaceController>();
    h->StepFrame();
    for (const char* language : {"en", "ru"}) {
        Localization::SetLanguage(language);
        h->StepFrame();
        const std::string lang = language;

        ui->OpenCraftingMenu();
        h->StepFrames(15);
        ExpectFits(Obj("CraftingMenu"), lang + " crafting");
        Shot("crafting-" + lang);
        ui->CloseCraftingMenu();

        ui->OpenInventory();
        h->StepFrames(15);
        ExpectFits(Obj("InventoryMenu"), lang + " inventory");
        Shot("inventory-" + lang);
        // OpenInventory is a toggle: this second call closes the menu before the next one opens.
        ui->OpenInventory();

        ui->OpenRateUsMenu();
        h->StepFrames(15);
        ExpectFits(Obj("RateUsMenu"), lang + " rate-us");
        Shot("rateus-" + lang);
        ui->CloseRateUsMenu();

        for (bool teleport : {false, true}) {
            // Set before OpenMap, which takes no argument for the mode; the second OpenMap below
            // closes the map, so each mode gets a fresh opening.
            MapMenuController::teleportation = teleport;
            ui->OpenMap();
            h->StepFrames(3);
            ExpectFits(Obj("MapMenu"), lang + (teleport ? " teleport" : " map"));
            Shot((teleport ? "teleport-" : "map-") + lang);
            ui->OpenMap();
        }
    }
    // The flag is static and the loops end on teleport mode and Russian, so both are put back for
    // tests that run later in the same process.
    MapMenuController::teleportation = false;
    Localization::SetLanguage("en");
}
