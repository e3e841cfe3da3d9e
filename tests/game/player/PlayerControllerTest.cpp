/*
 * Drives a built player through held sticks and direct calls, steps the engine, and looks at what
 * came of it: position, facing, projectiles in the scene, the inventory and the stored record.
 * Where weapons or health matter, Save comes before Player, since the player is built from what is
 * stored. Attacks and revivals show their effect over later steps, so the engine runs between the
 * call and the check. Timed behaviour is bracketed by one check shortly before its deadline and
 * one shortly after.
 */
#include "PlayerFixture.h"

#include "engine/app/SceneLoader.h"
#include "engine/scene/Template.h"
#include "game/combat/AttackAbility.h"
#include "game/combat/BulletController.h"
#include "support/ScopedScene.h"

namespace {

std::vector<BulletController*> Bullets() { return FindObjectsOfType<BulletController>(); }

TEST_F(PlayerTest, AnyPushWalksAtFullSpeedAndTheLastFacingStays) {
    Save(1, 0, 0);
    Floor({0, 0, 0}, {20, 1, 20});
    PlayerController* player = Player();
    ASSERT_NE(player, nullptr);
    Transform* tr = player->transform();
    float x0 = tr->position().x;
    move->Hold({0.05f, 0});  // barely pushed
    Engine::RunSeconds(1.0f);
    EXPECT_NEAR(player->MoveVector().x, GameData::MovingSpeed, 1e-4f);
    // One second at full speed covers MovingSpeed units, so the same number checks the distance. A
    // push of 0.05 passed through as it is would cover a twentieth of that.
    EXPECT_NEAR(tr->position().x - x0, GameData::MovingSpeed, 0.15f);
    move->Release();
    Engine::RunSeconds(0.2f);
    // The 0.2 seconds before this let the body come to rest, so x1 is the place from which both
    // the standstill and the side of the swing are measured.
    float x1 = tr->position().x;
    Engine::RunSeconds(0.3f);
    EXPECT_NEAR(tr->position().x, x1, 0.01f);
    // Still facing +X: the body turned there and the next swing goes that way.
    EXPECT_NEAR(player->Body()->forward().x, 1.0f, 1e-3f);
    player->MeleeAttack();
    Engine::RunSeconds(0.15f);
    auto bullets = Bullets();
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_GT(bullets[0]->transform()->position().x, x1);
    EXPECT_EQ(bullets[0]->FriendlyTag, "Player");
}

TEST_F(PlayerTest, ThePlayerKeepsTheFacingItWasGivenAndSwingsThatWay) {
    Save(1, 0, 0);
    Floor({0, 0, 0}, {20, 1, 20});
    PlayerController* player = Player();
    // A turn of -90 degrees about Y points forward along -X. The player never walks here, so the
    // side of the swing must come from the given facing.
    player->RotateBody(Rotation::Euler(0, -90, 0));
    Engine::RunSeconds(0.2f);
    EXPECT_NEAR(player->Body()->forward().x, -1.0f, 1e-3f);
    player->MeleeAttack();
    Engine::RunSeconds(0.15f);
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_LT(Bullets()[0]->transform()->position().x, -0.2f);
}

TEST_F(PlayerTest, AimingStopsWalkingTurnsTheBodyAndShootsOnlyWhenReady) {
    Save(0, 1, 0);
    Floor({0, 0, 0}, {20, 1, 20});
    PlayerController* player = Player();
    Transform* tr = player->transform();
    // Both sticks are held at once and aiming wins: the player stays at its place and the body
    // turns to -Z, as the stick's second axis maps to Z.
    move->Hold({1, 0});
    shoot->Hold({0, -1});
    Vector3 p0 = tr->position();
    Engine::RunSeconds(0.5f);
    EXPECT_TRUE(player->IsAiming());
    EXPECT_NEAR(tr->position().x, p0.x, 0.01f);
    EXPECT_NEAR(player->Body()->forward().z, -1.0f, 1e-3f);
    EXPECT_TRUE(player->transform()->Find("Body/Aim")->gameObject()->activeSelf());
    // Letting go is what fires. The aim ends at once, without a step, while the bullet is looked
    // for after a short run.
    shoot->Release();
    EXPECT_FALSE(player->IsAiming());
    EXPECT_FALSE(player->transform()->Find("Body/Aim")->gameObject()->activeSelf());
    Engine::RunSeconds(0.05f);
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_LT(Bullets()[0]->transform()->position().z, p0.z);
    // Released again while the pistol reloads: nothing fires, the aim hides all the same.
    shoot->Hold({0, -1});
    shoot->Release();
    EXPECT_FALSE(player->transform()->Find("Body/Aim")->gameObject()->activeSelf());
    Engine::RunSeconds(0.05f);
    EXPECT_EQ(Bullets().size(), 1u);
    EXPECT_FALSE(player->RangeAttack());
}

TEST_F(PlayerTest, AJumpLastsSixTenthsAtAFixedHeightAndASecondPressIsIgnored) {
    Save(0, 0, 0);
    Floor({0, 0, 0}, {20, 1, 20});
    PlayerController* player = Player();
    Engine::RunSeconds(0.3f);  // settle on the floor
    auto* rb = player->GetComponent<Rigidbody>();
    Transform* body = player->Body();
    float height = player->transform()->position().y;
    // The jump lifts the Body child while the root keeps its height, held by FreezePositionY, so
    // the two are measured apart below.
    player->Jump();
    EXPECT_TRUE(HasConstraint(rb->constraints(), RigidbodyConstraints::FreezePositionY));
    EXPECT_TRUE(player->transform()->Find("FlyingParticles")->gameObject()->activeSelf());
    float peak = 0;
    // After 29 steps the player is still in the air, and two more bring it down. Had the press at
    // step 5 restarted the timer, it would still be flying then.
    for (int step = 0; step < 29; ++step) {
        Engine::Step(Time::kFixedDeltaTime);
        if (step == 5) player->Jump();  // ignored: the timer does not restart
        peak = std::max(peak, body->localPosition().y);
        EXPECT_NEAR(player->transform()->position().y, height, 1e-3f);
    }
    EXPECT_TRUE(player->IsFlying());
    // Rising takes half of the jump, 0.3 seconds at FlyingSpeed, which gives the peak.
    EXPECT_NEAR(peak, 0.3f * PlayerController::FlyingSpeed, 0.04f);
    Engine::Step(Time::kFixedDeltaTime);
    Engine::Step(Time::kFixedDeltaTime);
    EXPECT_FALSE(player->IsFlying());
    EXPECT_EQ(body->localPosition().y, 0.0f);
    EXPECT_FALSE(HasConstraint(rb->constraints(), RigidbodyConstraints::FreezePositionY));
    EXPECT_FALSE(player->transform()->Find("FlyingParticles")->gameObject()->activeSelf());
}

TEST_F(PlayerTest, EveryWeaponTypeAndColourPicksItsAbilityModelAndProjectile) {
    // The order matters: the stored colour number is the index here, so type 2 with colour 1 must
    // give SwordHit2Magenta and PistolBullet2Magenta.
    const char* colours[] = {"Cyan", "Magenta", "Orange"};
    for (int type = 1; type <= 3; ++type)
        for (int colour = 0; colour < 3; ++colour) {
            SCOPED_TRACE(testing::Message() << "type " << type << " colour " << colour);
            Save(type, type, 0, colour);
            PlayerController* player = Player();
            ASSERT_NE(player, nullptr);
            AttackAbility* sword = player->CurrentMeleeWeapon();
            AttackAbility* pistol = player->CurrentPistolWeapon();
            ASSERT_NE(sword, nullptr);
            ASSERT_NE(pistol, nullptr);
            EXPECT_EQ(sword->gameObject()->name, "SwordAbility" + std::to_string(type));
            EXPECT_EQ(pistol->gameObject()->name, "PistolAbility" + std::to_string(type));
            EXPECT_EQ(sword->GetBulletPrefab().path(),
                      "templates/projectiles/SwordHit" + std::to_string(type) + colours[colour]);
            EXPECT_EQ(pistol->GetBulletPrefab().path(),
                      "templates/projectiles/PistolBullet" + std::to_string(type) + colours[colour]);
            // One sword and one pistol model may show, those whose number is the type;
            // activeInHierarchy also notices a hidden parent.
            for (int model = 1; model <= 3; ++model) {
                Transform* s = player->transform()->Find("Body/Model/Sword/Sword" + std::to_string(model));
                Transform* p = player->transform()->Find("Body/Model/Pistol/Pistol" + std::to_string(model));
                EXPECT_EQ(s->gameObject()->activeInHierarchy(), model == type);
                EXPECT_EQ(p->gameObject()->activeInHierarchy(), model == type);
            }
            // The old player goes at once, before the next pass builds its own, so the two never
            // share the scene.
            DestroyImmediate(player->gameObject());
        }
}

TEST_F(PlayerTest, TheLastBombEmptiesTheStockAndTheNextThrowIsRefused) {
    Save(0, 0, 1);
    Floor({0, 0, 0}, {20, 1, 20});
    Inventory::GetInstance().AddItem(LevelObjectType::Bomb, 1);
    PlayerController* player = Player();
    player->BombAttack();
    Engine::RunSeconds(0.1f);
    EXPECT_EQ(Inventory::GetInstance().ItemCount(LevelObjectType::Bomb), 0);
    EXPECT_EQ(CountNamed("Bomb"), 1);
    Engine::RunSeconds(1.0f);  // the ability is ready again, the stock is not
    LogCapture log;
    // The first bomb may be gone by now or go during the next step, so the count is taken afresh
    // and may fall but not rise.
    int thrown = CountNamed("Bomb");
    player->BombAttack();
    Engine::Step(1.0f / 60);
    EXPECT_TRUE(log.Contains("Player message"));
    EXPECT_TRUE(player->BombWeapon()->IsReady());  // a refused throw leaves the cooldown alone
    EXPECT_LE(CountNamed("Bomb"), thrown);
}

TEST_F(PlayerTest, AMedicalKitBringsThePlayerBackWhereItFellAfterASecond) {
    Save(1, 0, 0, 0, 2);
    Floor({0, 0, 0}, {20, 1, 20});
    Inventory::GetInstance().AddItem(LevelObjectType::MedicalKit, 1);
    PlayerController* player = Player({1, 0, 1});
    Engine::RunSeconds(0.2f);
    Vector3 spot = player->transform()->position();
    // Health 2 less 2 kills. The kit is spent at the moment of death, not at the revival, and the
    // tag is taken off meanwhile, so a search for the player finds nothing.
    Health(player)->SetDamage(2);
    EXPECT_FALSE(player->enabled());
    EXPECT_EQ(player->gameObject()->tag, "None");
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
    EXPECT_FALSE(Inventory::GetInstance().HasItem(LevelObjectType::MedicalKit));
    Engine::RunSeconds(0.95f);
    EXPECT_FALSE(player->enabled());
    Engine::RunSeconds(0.1f);
    EXPECT_TRUE(player->enabled());
    EXPECT_EQ(player->gameObject()->tag, "Player");
    EXPECT_EQ(Health(player)->GetHealth(), 10.0f);
    EXPECT_EQ(GameData::GetPlayer().Health, 10) << "stored with the kit's use";
    EXPECT_NEAR(VectorMath::Distance(player->transform()->position(), spot), 0.0f, 0.02f);
    EXPECT_FALSE(SceneLoader::Instance()->isLoading());
}

TEST_F(PlayerTest, DeathWithoutAKitRestoresTheStoreAndAsksForGameOverAfterASecond) {
    ScopedScene gameOver("GameOverScene", [](Scene&) {});
    // The room is moved off the start first; otherwise the final check of the start coordinates
    // could pass without any reset.
    GameData::SetNewRoom({5, 4}, true);
    Save(1, 1, 0, 0, 3);
    Floor({0, 0, 0}, {20, 1, 20});
    PlayerController* player = Player();
    Health(player)->SetDamage(5);
    Health(player)->SetDamage(5);  // a dead player dies once
    Engine::RunSeconds(0.9f);
    EXPECT_FALSE(SceneLoader::Instance()->isLoading());
    // The store still holds the saved 3: death leaves the stored health alone during the wait, and
    // full health is found there once the load has begun.
    EXPECT_EQ(GameData::GetPlayer().Health, 3);
    Engine::RunSeconds(0.15f);
    SceneLoader* loader = SceneLoader::Instance();
    EXPECT_TRUE(loader->isLoading());
    EXPECT_EQ(loader->loadingScene(), "GameOverScene");
    EXPECT_EQ(loader->fadeLength(), 1.0f);
    EXPECT_FALSE(loader->loadingCaption());
    EXPECT_EQ(GameData::GetPlayer().Health, GameData::GetPlayer().MaxHealth);
    EXPECT_EQ(SettingsStore::GetInt("room-x", -1), GameData::startCoordinates.x);
    EXPECT_EQ(SettingsStore::GetInt("room-y", -1), GameData::startCoordinates.y);
    EXPECT_EQ(CountNamed("Player"), 0);
}

// The player's detector volume (doors, usable objects, items) clears the floor it stands on: touching
// counts as overlapping, so a volume flush with the floor would enter and leave it with every settling
// of the body.
TEST_F(PlayerTest, TheDetectorOfAStandingPlayerMeetsNothingOfTheFloor) {
    // Counts entries through a pointer to the test's own variable, so that variable must outlive
    // the steps in which the component can be called. Colliders of other names are ignored.
    class EnterCounter : public Component {
    public:
        explicit EnterCounter(int* enters) : _enters(enters) {}
        void OnTriggerEnter(Collider& other) override { *_enters += other.gameObject()->name == "Floor" ? 1 : 0; }

    private:
        int* _enters;
    };
    Floor({0, 0, 0}, {20, 1, 20});
    PlayerController* player = Player();
    Transform* detector = player->transform()->Find("Detector");
    ASSERT_NE(detector, nullptr);
    int enters = 0;
    detector->gameObject()->AddComponent<EnterCounter>(&enters);
    Engine::RunSeconds(3);
    EXPECT_NEAR(player->transform()->position().y, 0.0f, 0.02f);
    EXPECT_EQ(enters, 0);
}

}  // namespace
