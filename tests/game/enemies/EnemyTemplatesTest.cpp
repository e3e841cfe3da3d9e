// The enemy and boss templates as the rooms build them: each one, alone on a floor with the player in
// front of it, takes the player as its target and attacks within its first-shot delay and one cooldown;
// the walkers walk, the jumpers and flyers move by their leaps and flights, and the counted ones hear
// their own death.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "game/combat/AttackAbility.h"
#include "game/combat/AttackController.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/EnemyController.h"
#include "game/combat/LineMovingController.h"
#include "game/combat/MovingAttackAbility.h"
#include "game/combat/MoveController.h"
#include "tests/game/templates/TemplateFixture.h"

using EnemyTemplatesTest = TemplateFixture;

TEST_F(EnemyTemplatesTest, EveryEnemyFindsThePlayerAttacksAndWalksIfItCan) {
    for (const char* name : {"EnemyMelee", "EnemySaw", "EnemyFlying", "EnemyJumping", "EnemyMoveLineAndShot", "Turret", "Laser", "Boss1",
                             "Boss2", "Boss3", "Boss4", "Boss5", "Boss6", "Boss7", "BossFinal"}) {
        SCOPED_TRACE(name);
        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        GameObject* player = GameObject::Create("Player");
        player->tag = "Player";
        player->transform()->SetPosition({0, 0, 6});

        GameObject* enemy = Make(Actor(name));
        ASSERT_NE(enemy, nullptr);
        auto* controller = enemy->GetComponent<EnemyController>();
        ASSERT_NE(controller, nullptr);
        auto* attacks = enemy->GetComponent<AttackController>();
        ASSERT_NE(attacks, nullptr);
        Engine::Step(1.0f / 60);
        EXPECT_EQ(controller->playerTransform(), player->transform());
        auto* health = enemy->GetComponent<DamageableObject>();
        ASSERT_NE(health, nullptr) << "every enemy of a room can be killed and is counted";
        EXPECT_TRUE(health->Delegate);

        // The first shot comes within the longest first-shot delay; the ability then reloads.
        AttackAbility* first = attacks->currentAbility();
        ASSERT_NE(first, nullptr);
        float wait = std::max(first->FirstShotDelayLow(), first->FirstShotDelayHigh()) + 0.1f;
        Vector3 start = enemy->transform()->position();
        bool attacked = false;
        for (float t = 0; t < wait && !attacked; t += 1.0f / 60) {
            Engine::Step(1.0f / 60);
            attacked = attacks->currentAbility() != first || first->MoreAttacksLeft() ||
                       first->GetCurrentCooldown() > first->GetDefaultCooldown() - 0.05f;
        }
        EXPECT_TRUE(attacked);
        // The farthest it got from its place (a flight may land near where it took off).
        bool leaps = !enemy->GetComponentsInChildren<MovingAttackAbility>().empty();
        float walked = 0;
        for (float t = 0; t < (leaps ? 4.0f : 1.5f); t += 1.0f / 60) {
            Engine::Step(1.0f / 60);
            Vector3 moved = enemy->transform()->position() - start;
            walked = std::max(walked, std::hypot(moved.x, moved.z));
        }
        if (enemy->GetComponent<MoveController>() || enemy->GetComponent<LineMovingController>() || leaps)
            EXPECT_GT(walked, 0.3f);
        else
            EXPECT_LT(walked, 0.01f) << "a turret stays where it stands";
        EXPECT_GT(enemy->transform()->position().y, -0.2f) << "it stands on the floor";

        DestroyImmediate(enemy);
        DestroyImmediate(player);
        DestroyImmediate(floor);
        Engine::Step(1.0f / 60);
    }
}

TEST_F(EnemyTemplatesTest, HiddenTurretStaysSilentUntilItsControllerIsSwitchedOn) {
    GameObject* player = GameObject::Create("Player");
    player->tag = "Player";
    player->transform()->SetPosition({0, 0, 4});
    GameObject* turret = Make(Actor("HiddenTurret"));
    ASSERT_NE(turret, nullptr);
    auto* controller = turret->GetComponentInChildren<EnemyController>(true);
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->enabled());
    auto* ability = turret->GetComponentInChildren<AttackAbility>(true);
    ASSERT_NE(ability, nullptr);
    Engine::RunSeconds(3);
    EXPECT_EQ(controller->playerTransform(), nullptr) << "a hidden turret does not even look";
    EXPECT_LE(ability->GetCurrentCooldown(), 0) << "nor shoot";

    controller->SetEnabled(true);
    Engine::RunSeconds(0.1f);
    EXPECT_EQ(controller->playerTransform(), player->transform());
    EXPECT_GT(ability->GetCurrentCooldown(), 0) << "raised, it fires at once: its shot was loaded while it hid";
    EXPECT_EQ(turret->GetComponentInChildren<DamageableObject>(true), nullptr) << "never counted, never killed";
}
