// A whole fight played headless through the in-process harness: walk, break a box with the sword,
// shoot a standing enemy dead, collect its gears, fall into a hole, hurt yourself with your own bomb
// until the health bar turns red, then die without a medical kit.
#include <gtest/gtest.h>

#include "../game/player/PlayerFixture.h"
#include "engine/app/SceneLoader.h"
#include "engine/app/TestHarness.h"
#include "engine/ui/UI.h"
#include "game/combat/AttackController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/PlayerStatusBar.h"
#include "game/combat/ResetPositionAfterFallDownController.h"
#include "game/items/DropAbility.h"
#include "game/items/MagnetizedObjectController.h"
#include "support/ScopedScene.h"

namespace {

constexpr float kHoleX = -3.5f;  // a strip without floor across the room, 1 unit wide

GameObject* Block(const char* name, Vector3 center, Vector3 size, int layer) {
    GameObject* go = GameObject::Create(name);
    go->layer = layer;
    go->transform()->SetPosition(center);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

// Gives a template instance health and a sure drop of gears in place of its own table, so the count of
// parts is known.
DamageableObject* Breakable(const char* prefab, Vector3 at, int health, int gears) {
    GameObject* go = Instantiate(TemplateRef(prefab), at, Rotation::Identity());
    auto* drops = go->GetComponent<DropAbility>();
    if (!drops) drops = go->AddComponent<DropAbility>();
    drops->items().clear();
    DropInfo row;
    row.Prefab = TemplateRef("templates/drops/Gear");
    row.Count = gears;
    drops->items().push_back(row);
    auto* health_ = go->GetComponent<DamageableObject>();
    if (!health_) health_ = go->AddComponent<DamageableObject>();
    health_->Setup(static_cast<float>(health), health);
    return health_;
}

void BuildRoom(Scene&) {
    // Deep enough along z that a bomb glancing off the wall does not lead the player off the floor's end.
    Block("FloorEast", {(kHoleX + 0.5f + 6) / 2, -0.5f, 0}, {6 - kHoleX - 0.5f, 1, 14}, 8);
    Block("FloorWest", {(kHoleX - 0.5f - 6) / 2, -0.5f, 0}, {kHoleX + 6 - 0.5f, 1, 14}, 8);
    Block("WallWest", {-6.5f, 1, 0}, {1, 2, 14}, 9);
    GameObject* camera = GameObject::Create("Main Camera");
    camera->transform()->SetPosition({0, 12.5f, -9.6f});
    camera->transform()->SetEulerAngles({55, 0, 0});
    camera->AddComponent<Camera>();
    camera->AddComponent<CameraFollowTo>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    Instantiate(TemplateRef("templates/ui/PlayerHealthBar"), canvas->transform());
    Instantiate(TemplateRef("templates/app/SoundController"));
    Breakable("templates/items/Box", {1.6f, 0, 0}, 1, 2)->gameObject()->name = "Box";
    GameObject* enemy = Breakable("templates/actors/Turret", {1.0f, 0, 3.2f}, 3, 4)->gameObject();
    enemy->name = "Enemy";
    // This scenario is about the player: the turret stands still and holds its fire.
    for (auto* c : enemy->GetComponentsInChildren<EnemyController>(true)) c->SetEnabled(false);
    for (auto* c : enemy->GetComponentsInChildren<AttackController>(true)) c->SetEnabled(false);
    GameObject* player = Instantiate(TemplateRef("templates/actors/Player"), {0, 0, 0}, Rotation::Identity());
    player->name = "Player";
    GameObject* sticks = GameObject::Create("Sticks");
    for (int i = 0; i < 3; ++i) sticks->AddComponent<TestStick>();
}

class PlayerScenario : public ::testing::Test {
protected:
    TestHarness h;
    ScopedScene gameOver{"GameOverScene", [](Scene&) {}};
    TestStick *move = nullptr, *shoot = nullptr, *bomb = nullptr;
    Ref<PlayerController> player;

    void SetUp() override {
        ASSERT_TRUE(h.started());
        SceneManager::RegisterScene("PlayerScenario", BuildRoom);
        PlayerData record = GameData::GetDefaultPlayer();
        record.SwordType = 1;
        record.PistolType = 1;
        record.BombsType = 1;
        record.Health = 5;
        GameData::SavePlayer(record);
        Inventory::GetInstance().AddItem(LevelObjectType::Bomb, 5);
        ASSERT_TRUE(h.LoadScene("PlayerScenario"));
        auto sticks = GameObject::Find("Sticks")->GetComponents<TestStick>();
        move = sticks[0], shoot = sticks[1], bomb = sticks[2];
        player.Reset(GameObject::Find("Player")->GetComponent<PlayerController>());
        player->SubscribeJoysticks(move, shoot, bomb);
        h.StepFrames(2);
    }

    void Walk(Vector2 direction, float seconds) {
        move->Hold(direction);
        h.StepSeconds(seconds);
        move->Release();
        h.StepFrame();
    }
    // Aims the stick at a point of the floor and lets go.
    void Fire(TestStick* stick, Vector3 at) {
        Vector3 d = at - player->transform()->position();
        Vector2 dir = glm::normalize(Vector2(d.x, d.z));
        stick->Hold(dir);
        h.StepFrame();
        stick->Release();
        h.StepFrame();
    }
    // Throws a bomb at the wall and stands beside it until it goes off.
    void BombAndStandBesideIt() {
        if (!player) return;
        Fire(bomb, player->transform()->position() + Vector3(-1, 0, 0));
        for (int frame = 0; frame < 600; ++frame) {
            GameObject* thrown = GameObject::Find("Bomb");
            if (!thrown || !player || Health() <= 0) break;
            Vector3 d = thrown->transform()->position() - player->transform()->position();
            d.y = 0;
            if (glm::length(d) > 0.6f)
                move->Hold(glm::normalize(Vector2(d.x, d.z)));
            else
                move->Release();
            h.StepFrame();
        }
        move->Release();
        if (Health() > 0) h.StepSeconds(0.3f);
    }
    static int CountNamed(const std::string& name) {
        int n = 0;
        ForEachSceneObject([&](GameObject& go) {
            if (go.name == name && !go.IsDestroyPending()) ++n;
        });
        return n;
    }
    float Health() const { return player ? player->GetComponent<DamageableObject>()->GetHealth() : -1; }
    Color BarColour() const {
        return GameObject::Find("PlayerHealthBar")->transform()->Find("FillArea/Fill")->gameObject()->GetComponent<Image>()->color;
    }
};

TEST_F(PlayerScenario, BreakShootCollectFallBombAndDie) {
    // Walk up to the box and break it with the sword; its gears fly in.
    Ref<GameObject> box(GameObject::Find("Box"));
    Walk({1, 0}, 0.25f);
    EXPECT_GT(player->transform()->position().x, 0.7f);
    player->MeleeAttack();
    h.StepSeconds(0.6f);
    EXPECT_FALSE(box);
    h.StepSeconds(0.5f);
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 2);

    // Shoot the enemy until it dies.
    Ref<GameObject> enemy(GameObject::Find("Enemy"));
    Vector3 enemyAt = enemy->transform()->position();
    for (int shot = 0; shot < 12 && enemy; ++shot) {
        Fire(shoot, enemyAt);
        h.StepSeconds(0.6f);
    }
    EXPECT_FALSE(enemy);

    // Its gears lie around where it stood; walking there pulls them in and the count grows.
    Walk({0, 1}, 0.8f);
    h.StepSeconds(0.5f);
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 6);
    EXPECT_EQ(CountNamed("Gear"), 0);

    // Into the hole: 1 health, back on the floor 1.5 s later.
    auto* fall = player->GetComponent<ResetPositionAfterFallDownController>();
    move->Hold({-1, 0});
    for (int i = 0; i < 400 && !fall->IsFallen(); ++i) h.StepFrame();
    move->Release();
    ASSERT_TRUE(fall->IsFallen());
    EXPECT_EQ(Health(), 4.0f);
    EXPECT_FALSE(GameObject::Find("Main Camera")->GetComponent<CameraFollowTo>()->enabled());
    h.StepSeconds(1.6f);
    EXPECT_FALSE(fall->IsFallen());
    EXPECT_GT(player->transform()->position().x, kHoleX + 0.5f);
    EXPECT_TRUE(GameObject::Find("Main Camera")->GetComponent<CameraFollowTo>()->enabled());

    // Across the hole (a jump passes over it) to the wall, and a bomb against it: it bounces back.
    EXPECT_NE(BarColour(), Color(1, 0, 0, 1));
    Walk({-1, 0}, 0.1f);
    player->Jump();
    Walk({-1, 0}, 0.5f);
    EXPECT_LT(player->transform()->position().x, kHoleX - 0.5f);
    h.StepSeconds(0.3f);
    Walk({-1, 0}, 0.6f);
    BombAndStandBesideIt();
    EXPECT_EQ(Health(), 3.0f);
    EXPECT_EQ(BarColour(), Color(1, 0, 0, 1));  // 30 %

    // More bombs until the last one kills: no kit, so the game-over scene follows a second later.
    for (int i = 0; i < 5 && Health() > 0; ++i) BombAndStandBesideIt();
    EXPECT_EQ(Health(), 0.0f);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->gameObject()->tag, "None");
    h.StepSeconds(1.1f);
    EXPECT_FALSE(player);
    SceneLoader* loader = SceneLoader::Instance();
    EXPECT_EQ(loader->loadingScene(), "GameOverScene");
    EXPECT_EQ(loader->fadeLength(), 1.0f);
    EXPECT_EQ(GameData::GetPlayer().Health, GameData::GetPlayer().MaxHealth);
    EXPECT_EQ(GameData::GetCurrentRoomCoordinates(), GameData::startCoordinates);
}

}  // namespace
