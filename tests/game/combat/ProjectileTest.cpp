/*
 * Flies projectiles through a small simulated scene and judges them by the health they take off
 * and by which objects are left. A test places actors and walls through the fixture, sets a shot's
 * side, range and direction, and only then steps the engine, so the first frame already flies with
 * those values. Ref handles turn false once their object is destroyed, which lets a test ask about
 * a shot after its end; raw pointers are read only while the object should still exist. Run times
 * are picked to fall just before and just after an expected event.
 */
#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "game/combat/BombTimerBulletController.h"
#include "game/combat/TimerBulletController.h"

TEST_F(CombatTest, ProjectileVanishesSilentlyAtTheEndOfItsRange) {
    // Actors reach 0.3 in front of their centre, so the near face is at z 3.3, just past the 3
    // units the shot may fly.
    DamageableObject* far = Actor("Far", "Enemy", {0, 0.5f, 3.6f});
    Ref<GameObject> shot(Bullet({0, 0.5f, 0}, {0, 0, 1}, "Player", 10, 3)->gameObject());
    Ref<GameObject> spent(Bullet({2, 0.5f, 0}, {0, 0, 1}, "Player", 10, 0)->gameObject());
    Engine::Step(1.0f / 60);
    EXPECT_FALSE(spent) << "a range of 0 ends on the first frame";
    // With the single frame above this makes about 0.27 s, or 2.7 units flown; the next 0.1 s
    // takes the shot past 3.
    Engine::RunSeconds(0.25f);
    EXPECT_TRUE(shot);
    Engine::RunSeconds(0.1f);
    EXPECT_FALSE(shot) << "10 units/s for 3 units: gone after 0.3 s";
    // A shot still alive would be over 6 units out by now and would have struck the actor at 3.6,
    // so unchanged health also rules out a late hit.
    Engine::RunSeconds(0.3f);
    EXPECT_EQ(far->GetHealth(), 10) << "vanishing deals no damage";
}

TEST_F(CombatTest, ShotsPassTheirOwnSideAndTriggersAndStopAtWalls) {
    DamageableObject* player = Actor("Player", "Player", {0, 0.5f, 1});
    DamageableObject* enemy = Actor("Enemy", "Enemy", {3, 0.5f, 1});
    // The trigger and the solid wall both span x from -1 to 1. They lie across the shots at x 0
    // and 0.6, while the one at x 3 has a free path.
    Wall({0, 0.5f, 2}, {2, 2, 0.2f}, /*trigger*/ true);
    Wall({0, 0.5f, 4}, {2, 2, 0.2f});
    Ref<GameObject> own(Bullet({0, 0.5f, 0}, {0, 0, 1}, "Player")->gameObject());
    Ref<GameObject> hostile(Bullet({3, 0.5f, 0}, {0, 0, 1}, "Enemy")->gameObject());
    // This one comes in from the side, so the player is hit by an enemy shot while the player's
    // own shot crosses the same spot along z.
    Ref<GameObject> atPlayer(Bullet({-1, 0.5f, 1}, {1, 0, 0}, "Enemy")->gameObject());
    // The player's real shot, made from its template, bursts on the wall beside.
    GameObject* pistol =
        Instantiate(TemplateRef("templates/projectiles/PistolBullet1Cyan"), {0.6f, 0.5f, 0}, Rotation::Identity());
    auto* shot = pistol->GetComponent<BulletController>();
    shot->FriendlyTag = "Player";
    // The wall's near face is at z 3.9, well inside a range of 10, so the shot ends by contact and
    // not by running out.
    shot->MaxDistance = 10;
    shot->SetVector({0, 0, 1});
    Engine::RunSeconds(0.2f);
    EXPECT_EQ(player->GetHealth(), 9) << "only the enemy's shot hurts the player";
    EXPECT_FALSE(atPlayer);
    EXPECT_EQ(enemy->GetHealth(), 10) << "enemy shots pass through enemies";
    EXPECT_TRUE(own) << "through the player and the trigger";
    Engine::RunSeconds(0.3f);
    EXPECT_FALSE(own) << "a wall ends it";
    EXPECT_EQ(CountNamed("BulletImpact"), 1) << "the template shot leaves its impact on the wall";
    EXPECT_TRUE(hostile) << "no wall in its way";
}

// The touched enemy pays for the contact and again for the blast: 10 - 2 - 2 = 6. The neighbour
// stands 1.2 to the side, within the blast radius of 1.5, and loses only the blast's 2.
TEST_F(CombatTest, ExplosionHitsTheTouchedTwiceAndNeighboursOnce) {
    DamageableObject* touched = Actor("Touched", "Enemy", {0, 0.5f, 1});
    DamageableObject* near = Actor("Near", "Enemy", {1.2f, 0.5f, 1});
    DamageableObject* player = Actor("Player", "Player", {-1, 0.5f, 1});
    GameObject* shot = Make(R"({"name": "Grenade", "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.1},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "BulletController", "Speed": 10, "Damage": 2, "MaxDistance": 10, "_explosionRange": 1.5}]})",
                            {0, 0.5f, 0});
    auto* bullet = shot->GetComponent<BulletController>();
    bullet->FriendlyTag = "Player";
    bullet->SetVector({0, 0, 1});
    Engine::RunSeconds(0.2f);
    EXPECT_EQ(touched->GetHealth(), 6);
    EXPECT_EQ(near->GetHealth(), 8);
    EXPECT_EQ(player->GetHealth(), 10) << "the explosion spares the shooter's side";
}

// The seeker has neither collider nor body, so its hit can't come from a physics contact. It
// starts at y 0.5 above a target whose origin is at y 0, which makes a level flight the expected
// one.
TEST_F(CombatTest, HomingShotAimsAboveTheTargetAndBurstsHalfWay) {
    DamageableObject* enemy = Actor("Enemy", "Enemy", {0, 0, 4});
    GameObject* go = Make(R"({"name": "Seeker", "components": [
        {"type": "BulletController", "Speed": 3, "MaxDistance": 20,
         "impactParticle": "templates/projectiles/BulletImpact"}]})",
                          {0, 0.5f, 0});
    auto* bullet = go->GetComponent<BulletController>();
    bullet->FriendlyTag = "Player";
    bullet->SetTargetToFollow(enemy->transform());
    Engine::RunSeconds(0.5f);
    EXPECT_NEAR(go->transform()->position().y, 0.5f, 1e-4f) << "it flies at the target's height + 0.5";
    // Stops on the very frame of the hit, while the impact effect is still in the scene to be
    // measured. The cap of 120 frames is 2 s, or 6 units at speed 3, more than the 2.5 units left.
    for (int frame = 0; frame < 120 && enemy->GetHealth() == 10; ++frame) Engine::Step(1.0f / 60);
    ASSERT_EQ(enemy->GetHealth(), 9);
    // Starts at a place that fails both checks below, so a missing impact can't pass for a correct
    // one.
    Vector3 impact{-1, -1, -1};
    ForEachSceneObject([&](GameObject& o) {
        if (o.name == "BulletImpact") impact = o.transform()->position();
    });
    EXPECT_NEAR(impact.y, 0.25f, 1e-4f) << "midway between the shot and the target's origin";
    EXPECT_NEAR(impact.z, 4, 0.05f);
}

// At speed 5 a range of 2 would be used up after 0.4 s, yet the shot must still exist at 0.8 s and
// be gone at 1.1 s, once its fuse of 1 s has run out.
TEST_F(CombatTest, StickyShotHoldsOnAndWaitsForItsFuse) {
    DamageableObject* enemy = Actor("Enemy", "Enemy", {0, 0.5f, 1});
    GameObject* go = Make(R"({"name": "Sticky", "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.1},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "TimerBulletController", "Speed": 5, "Damage": 2, "MaxDistance": 2, "_explosionRange": 1, "time": 1}]})",
                          {0, 0.5f, 0});
    auto* sticky = go->GetComponent<TimerBulletController>();
    sticky->FriendlyTag = "Player";
    sticky->SetVector({0, 0, 1});
    Ref<GameObject> ref(go);
    Engine::RunSeconds(0.3f);
    ASSERT_TRUE(sticky->IsStuck());
    EXPECT_EQ(go->transform()->parent(), enemy->transform());
    EXPECT_EQ(enemy->GetHealth(), 10) << "holding on does no damage; the explosion waits";
    // Moving only the enemy shows that the shot is really carried as its child. The tolerance of
    // 0.2 leaves room for the offset at which it took hold.
    enemy->transform()->SetPosition({2, 0.5f, 1});
    Engine::RunSeconds(0.5f);
    EXPECT_TRUE(ref) << "held on, it no longer uses up its range";
    EXPECT_NEAR(go->transform()->position().x, 2, 0.2f) << "it moves with what it holds";
    Engine::RunSeconds(0.3f);
    EXPECT_FALSE(ref);
    // Only the blast's 2 is taken, unlike the grenade, which also hurts on contact.
    EXPECT_EQ(enemy->GetHealth(), 8);
}

TEST_F(CombatTest, BombHurtsItsOwnSideByOneAndOpensBombDoors) {
    SoundController* sounds = Sounds();
    int doorCalls = 0;
    // The hook is static and captures a local by reference, so it has to be cleared before this
    // test returns; a later bomb would otherwise call into a dead variable.
    BombTimerBulletController::s_ExplodeBombDoors = [&] { ++doorCalls; };
    DamageableObject* player = Actor("Player", "Player", {1, 0.5f, 0});
    DamageableObject* enemy = Actor("Enemy", "Enemy", {0, 0.5f, 1.5f});
    DamageableObject* far = Actor("Far", "Enemy", {4, 0.5f, 0});
    GameObject* floor = Wall({0, -0.5f, 0}, {20, 1, 20});
    floor->layer = LayerMask::NameToLayer("Floor");
    GameObject* bomb = Instantiate(TemplateRef("templates/projectiles/Bomb"), {0, 0.5f, 0}, Rotation::Identity());
    ASSERT_NE(bomb, nullptr);
    auto* controller = bomb->GetComponent<BombTimerBulletController>();
    controller->FriendlyTag = "Player";
    controller->MaxDistance = 100;
    Ref<GameObject> ref(bomb);
    // Reads the fuse from the template, so the check follows its value: first 0.1 s short of it,
    // then 0.1 s past it. The controller dies with the bomb and isn't touched afterwards.
    Engine::RunSeconds(controller->time - 0.1f);
    EXPECT_TRUE(ref) << "only the fuse explodes a bomb";
    EXPECT_EQ(sounds->lastPlayed(), "sounds/effects/BombBounce") << "it clicks on the floor layer";
    EXPECT_EQ(doorCalls, 0);
    Engine::RunSeconds(0.2f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(player->GetHealth(), 9) << "its own side loses 1";
    EXPECT_EQ(enemy->GetHealth(), 7);
    EXPECT_EQ(far->GetHealth(), 10);
    EXPECT_EQ(doorCalls, 1);
    EXPECT_EQ(CountNamed("BombExplosion"), 1);
    BombTimerBulletController::s_ExplodeBombDoors = nullptr;
}

// The sword's slash from its template hits a robot right in front of it: the hit lands once, and the
// slash itself is seen on to the end of its reach, then goes.
TEST_F(CombatTest, ASwordSlashThatHitsAtOnceIsSeenForItsWholeSwing) {
    DamageableObject* enemy = Actor("Enemy", "Enemy", {0, 0.5f, 0.5f});
    GameObject* slash = Instantiate(TemplateRef("templates/projectiles/SwordHit1Cyan"), {0, 0.5f, 0}, Rotation::Identity());
    auto* bullet = slash->GetComponent<BulletController>();
    ASSERT_NE(bullet, nullptr);
    bullet->FriendlyTag = "Player";
    bullet->MaxDistance = 1.1f;
    bullet->SetVector({0, 0, 1});
    Ref<GameObject> shot(slash);
    // The visible part has to be looked up before the first step, because the hit destroys the
    // slash that is its parent while the body lives on without it.
    Ref<GameObject> body(slash->transform()->Find("Body")->gameObject());
    Engine::RunSeconds(0.05f);
    EXPECT_FALSE(shot) << "the hit ends the projectile";
    EXPECT_EQ(enemy->GetHealth(), 9);
    ASSERT_TRUE(body);
    float z = body->transform()->position().z;
    // More than 0.3 units in 0.08 s means the body keeps moving at speed after the projectile is
    // gone.
    Engine::RunSeconds(0.08f);
    ASSERT_TRUE(body) << "the slash is still seen";
    EXPECT_GT(body->transform()->position().z, z + 0.3f) << "and it swings on";
    Engine::RunSeconds(0.2f);
    EXPECT_FALSE(body);
    // The slash that is still seen does no harm of its own: health stays where the single hit left
    // it.
    EXPECT_EQ(enemy->GetHealth(), 9);
}
