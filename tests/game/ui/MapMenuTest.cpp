#include "HudFixture.h"
#include "engine/store/SettingsStore.h"
#include "game/ui/MapCellController.h"
#include "game/ui/MapMenuController.h"

#include <cmath>

namespace {

constexpr int Up = 1, Right = 2, Down = 4, Left = 8;
Direction D(int bits) { return static_cast<Direction>(bits); }

// Every revealed place with the doorways the test gives it; the rest empty.
struct Store {
    GameMap map;
    std::vector<bool> fog = std::vector<bool>(96, false);
    void Room(int x, int y, int doorways, LevelTheme theme = LevelTheme::Hall) {
        map.transitions[static_cast<size_t>(x * 8 + y)] = D(doorways);
        map.themes[static_cast<size_t>(x * 8 + y)] = theme;
    }
    void Visit(int x, int y) { fog[static_cast<size_t>(x * 8 + y)] = true; }
    MapMenuController::CellView View(int x, int y, int current = 0, bool teleport = false) const {
        return MapMenuController::ViewOf(map, GameData::GetWorldGrid(), fog, current, x, y, teleport);
    }
};
using Mark = MapMenuController::CellView::Mark;

}  // namespace

TEST_F(HudTest, MapCellDrawsEveryDoorwayShapeWithItsSpriteAndTurn) {
    GameObject* cell = Instantiate(TemplateRef("templates/hud/MapCell"));
    ASSERT_NE(cell, nullptr);
    auto* c = cell->GetComponent<MapCellController>();
    ASSERT_NE(c, nullptr);
    struct Case {
        int t, e;
        const char* sprite;  // nullptr: fog
        float turn;
    } cases[] = {
        {0, 0, nullptr, 0},
        {Up, 0, "Transitions1", 180}, {Right, 0, "Transitions1", 90}, {Down, 0, "Transitions1", 0}, {Left, 0, "Transitions1", 270},
        {Up | Right, 0, "Transitions2Edge", 90}, {Right | Down, 0, "Transitions2Edge", 0},
        {Up | Left, 0, "Transitions2Edge", 180}, {Down | Left, 0, "Transitions2Edge", 270},
        {Up | Down, 0, "Transitions2", 270}, {Right | Left, 0, "Transitions2", 0},
        {Up | Right | Down, 0, "Transitions3", 90}, {Up | Right | Left, 0, "Transitions3", 180},
        {Up | Down | Left, 0, "Transitions3", 270}, {Right | Down | Left, 0, "Transitions3", 0},
        {15, 0, "Transitions4", 0},
        {0, Down, "NoTransitionWithEmptyDown", 0}, {Up, Left, "DownWithEmptyRight", 180},
        {Right, Left, "LeftWithEmptyRight", 180}, {Down, Up, "DownWithEmptyUp", 0},
        {Down, Right, "DownWithEmptyRight", 0}, {Left, Right, "LeftWithEmptyRight", 0},
    };
    for (const Case& k : cases) {
        auto look = c->LookOf(D(k.t), D(k.e));
        ASSERT_TRUE(look.has_value()) << k.t << "/" << k.e;
        if (!k.sprite) {
            EXPECT_EQ(look->sprite, nullptr);
            continue;
        }
        ASSERT_NE(look->sprite, nullptr);
        EXPECT_EQ(look->sprite->path(), std::string("sprites/map/") + k.sprite) << k.t << "/" << k.e;
        EXPECT_EQ(look->rotation, k.turn) << k.t << "/" << k.e;
    }
    // A pair no room has leaves the cell as it was.
    EXPECT_FALSE(c->LookOf(D(Up), D(Right)).has_value());
    EXPECT_FALSE(c->LookOf(D(Up | Down), D(Left)).has_value());

    // Applied: the picture turns counter-clockwise on screen (the bottom doorway of the one-doorway
    // sprite ends up on the right for Right), and no doorways at all is fog.
    Image* background = cell->transform()->Find("Background")->gameObject()->GetComponent<Image>();
    c->SetDirections(D(Right), D(0));
    Vector3 bottom = background->transform()->localRotation() * Vector3(0, -1, 0);
    EXPECT_NEAR(bottom.x, 1, 1e-5f);
    EXPECT_NEAR(bottom.y, 0, 1e-5f);
    EXPECT_EQ(background->sprite.path(), "sprites/map/Transitions1");
    c->SetDirections(D(Up), D(Right));
    EXPECT_EQ(background->sprite.path(), "sprites/map/Transitions1") << "an unknown pair keeps the sprite";
    c->SetDirections(D(0), D(0));
    EXPECT_FALSE(background->gameObject()->activeSelf());
    EXPECT_FALSE(cell->transform()->Find("SuperBackground")->gameObject()->activeSelf());
    EXPECT_TRUE(cell->transform()->Find("Hidden")->gameObject()->activeSelf());
}

TEST_F(HudTest, MapFogHintsOnlyWhereAVisitedDoorwayLeadsIn) {
    Store s;
    // Room 88 at (3, 0) visited, doorways up and right; (2, 0) lies behind a wall of it.
    s.Room(3, 0, Up | Right);
    s.Visit(3, 0);
    EXPECT_EQ(s.View(3, 1).mark, Mark::Question);
    EXPECT_EQ(s.View(4, 0).mark, Mark::Question);
    EXPECT_EQ(s.View(2, 0).mark, Mark::None);
    EXPECT_TRUE(s.View(2, 0).fogged);
    // The top row is hinted from below; its neighbour above would be outside the grid.
    s.Room(5, 6, Up);
    s.Visit(5, 6);
    EXPECT_EQ(s.View(5, 7).mark, Mark::Question);
    // Rooms 35 (10, 5), 39 (2, 4), 53 (4, 3) and 69 (8, 2) show a lock; 11 (10, 7) nothing at all.
    s.Room(9, 5, Right);
    s.Visit(9, 5);
    EXPECT_EQ(s.View(10, 5).mark, Mark::Locked);
    s.Room(8, 3, Down);
    s.Visit(8, 3);
    EXPECT_EQ(s.View(8, 2).mark, Mark::Locked);
    s.Room(10, 6, Up);
    s.Visit(10, 6);
    EXPECT_EQ(s.View(10, 7).mark, Mark::None);
    // A fogged room shows its fog whatever the description holds.
    EXPECT_EQ(s.View(10, 7).transitions, Direction::None);
}

TEST_F(HudTest, MapRevealedRoomsShowThemesDoorwaysAndIcons) {
    Store s;
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 8; ++y) {
            s.Room(x, y, Up | Down, LevelTheme::Storehouse);
            s.Visit(x, y);
        }
    // Rooms 12 (11, 7) and 10 (9, 7): their own doorways and the boss tint, whatever the description says.
    EXPECT_EQ(s.View(11, 7).transitions, D(Left));
    EXPECT_EQ(s.View(11, 7).theme, LevelTheme::FinalBossDungeon);
    EXPECT_EQ(s.View(9, 7).transitions, D(Right | Left));
    EXPECT_EQ(s.View(9, 7).theme, LevelTheme::Storehouse);

    // Viewing: the current room wins over its own kind and blinks; the final boss does not blink.
    auto teleport46 = s.View(9, 4, /*current*/ 46);
    EXPECT_EQ(teleport46.mark, Mark::CurrentRoom);
    EXPECT_TRUE(teleport46.blinking);
    EXPECT_FALSE(teleport46.teleportTarget);
    auto evil = s.View(11, 7, 88);
    EXPECT_EQ(evil.mark, Mark::Kind);
    EXPECT_EQ(evil.icon, IconType::Evil);
    EXPECT_FALSE(evil.blinking);
    EXPECT_EQ(s.View(4, 4, 88).icon, IconType::Home);  // 41
    EXPECT_EQ(s.View(4, 4, 88).mark, Mark::Kind);
    EXPECT_EQ(s.View(6, 6, 88).mark, Mark::None);  // 19, an ordinary room

    // Teleport mode: no tint, only teleport rooms marked; the current room only when it is a teleport.
    auto tele = s.View(9, 4, 88, true);
    EXPECT_FALSE(tele.theme.has_value());
    EXPECT_TRUE(tele.teleportTarget);
    EXPECT_TRUE(tele.blinking);
    EXPECT_EQ(s.View(3, 0, 88, true).mark, Mark::None);      // the current room 88
    EXPECT_EQ(s.View(4, 4, 88, true).mark, Mark::None);      // home
    EXPECT_TRUE(s.View(9, 4, 46, true).teleportTarget);     // standing in teleport room 46
    EXPECT_EQ(s.View(9, 4, 46, true).mark, Mark::Kind);
    // A fogged teleport room is no target.
    s.fog[9 * 8 + 4] = false;
    EXPECT_FALSE(s.View(9, 4, 88, true).teleportTarget);
}

TEST_F(HudTest, MapMenuPausesBuildsTheGridAndTeleportsOnlyToVisitedTeleportRooms) {
    Inventory::GetInstance().AddItem(LevelObjectType::ChestPersonalMap, 1);
    GameData::SetNewRoom({9, 3}, false);  // room 58, which also opens its lower half
    GameData::OpenWorldFogCell({9, 4});   // teleport room 46
    MakeHud();
    GameObject* menu = Obj("MapMenu");
    ui->MapButtonClicked();
    h->StepFrame();
    EXPECT_EQ(Time::timeScale(), 0);
    auto* controller = menu->GetComponent<MapMenuController>();
    Transform* grid = controller->grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->childCount(), 96);

    // Cell (x, y) stands in column x from the left and row y from the bottom.
    auto centre = [&](int x, int y) { return Centre("Cell " + std::to_string(x) + "," + std::to_string(y)); };
    EXPECT_LT(centre(0, 0).x, centre(1, 0).x);
    EXPECT_LT(centre(0, 0).y, centre(0, 1).y);
    EXPECT_NEAR(centre(0, 7).x, centre(0, 0).x, 0.5f);
    EXPECT_NEAR(centre(11, 0).y, centre(0, 0).y, 0.5f);
    auto iconOf = [&](int x, int y) -> GameObject* {
        Transform* t = grid->Find("Cell " + std::to_string(x) + "," + std::to_string(y) + "/Icon");
        return t ? t->gameObject() : nullptr;
    };
    ASSERT_NE(iconOf(9, 3), nullptr);
    h->StepFrame();  // blinking starts once the new cells are up
    EXPECT_TRUE(iconOf(9, 3)->activeSelf());
    EXPECT_EQ(iconOf(9, 3)->GetComponent<Image>()->sprite.path(), "sprites/hud/Pin");
    EXPECT_EQ(iconOf(9, 3)->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name, "Blinking");
    EXPECT_FALSE(iconOf(0, 0)->activeSelf());

    // The M key closes it as the button does, Escape too; closing resumes the game.
    h->PressKey("m");
    h->StepFrame();
    EXPECT_FALSE(menu->activeInHierarchy());
    EXPECT_EQ(Time::timeScale(), 1);
    h->PressKey("m");
    h->StepFrame();
    EXPECT_TRUE(menu->activeInHierarchy());
    h->PressKey("escape");
    h->StepFrame();
    EXPECT_FALSE(menu->activeInHierarchy());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(h->log().Contains("Map was disabled"));

    // Opening again rebuilds rather than adds.
    ui->TeleportButtonClicked();
    h->StepFrame();
    EXPECT_EQ(grid->childCount(), 96);
    EXPECT_TRUE(Active("MapMenu/Window/TeleportText"));
    int buttons = 0;
    for (Transform* cell : grid->children()) buttons += cell->gameObject()->GetComponent<Button>() ? 1 : 0;
    EXPECT_EQ(buttons, 1) << "46 is the one visited teleport room";
    // Its tap area is a thumb wide, wider than the cell.
    auto area = UIQuery::FindScreenRect("Cell 9,4/TapArea");
    ASSERT_TRUE(area.has_value());
    EXPECT_GE(area->width, 135 * 1.0f - 0.5f);

    TapObject("Cell 9,4");
    h->StepFrame();
    EXPECT_EQ(SettingsStore::GetInt("room-x", -1), 9);
    EXPECT_EQ(SettingsStore::GetInt("room-y", -1), 4);
    EXPECT_EQ(SettingsStore::GetInt("room-transition-y", -9), 0);
}

TEST_F(HudTest, MapMarksTheColumnOfARoomBeyondTheGrid) {
    GameData::SetNewRoom({11, 8}, false);  // room 101, above the final boss room
    MapMenuController::teleportation = false;
    MakeHud();
    ui->OpenMap();
    h->StepFrame();
    ASSERT_TRUE(Active("MapMenu/Window/AboveGrid"));
    auto marker = Centre("AboveGrid");
    auto top = Centre("Cell 11,7");
    EXPECT_NEAR(marker.x, top.x, 1.0f);
    EXPECT_GT(marker.y, top.y);
    ui->OpenMap();
}
