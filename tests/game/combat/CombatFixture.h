// A reset engine with the game's own assets, a sound controller, and helpers to build combat objects
// in code or from small template texts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Template.h"
#include "engine/ui/UI.h"
#include "game/app/SoundController.h"
#include "game/combat/BombTimerBulletController.h"
#include "game/combat/BulletController.h"
#include "game/combat/DamageableObject.h"

class CombatTest : public ::testing::Test {
protected:
    // Instantiate gets only a raw pointer, so the parsed templates are kept here for the length of
    // the test.
    std::vector<std::shared_ptr<Template>> templates;

    void SetUp() override {
        Engine::Reset();
        // A fixed seed makes tests that use random delays or spins repeat exactly.
        Random::InitState(1234);
        SceneData::Install();
        InstallUI();  // sprite and font loaders, which templates of HUD bars reference
    }
    void TearDown() override {
        // The handler is static and would otherwise carry over into the next test.
        BombTimerBulletController::s_ExplodeBombDoors = nullptr;
        Engine::Reset();
        // Cleared only after the reset, so that objects made from the templates are gone before
        // the templates are.
        templates.clear();
    }

    // Steps by exactly the fixed physics interval, for tests that count single steps. The first
    // one also starts newly made components.
    static void StepFixed(int n = 1) {
        for (int i = 0; i < n; ++i) Engine::Step(Time::kFixedDeltaTime);
    }

    // A failed load is recorded without ending the test, and null is returned, so a caller that
    // depends on the sounds should check the result.
    SoundController* Sounds() {
        GameObject* go = Instantiate(TemplateRef("templates/app/SoundController"));
        EXPECT_NE(go, nullptr);
        return go ? go->GetComponent<SoundController>() : nullptr;
    }

    // Instantiates a template given as text (a fixture of the test).
    GameObject* Make(const std::string& json, Vector3 position = {0, 0, 0}) {
        // Text that can't be parsed fails the test and prints the text itself; the caller then
        // gets null.
        auto tmpl = Template::Parse(json, "fixture.json");
        EXPECT_NE(tmpl, nullptr) << json;
        if (!tmpl) return nullptr;
        templates.push_back(tmpl);
        return Instantiate(tmpl.get(), position, Rotation::Identity());
    }

    // An actor that can be hurt: a solid box with a health component.
    static DamageableObject* Actor(const std::string& name, const std::string& tag, Vector3 position, int health = 10) {
        GameObject* go = GameObject::Create(name);
        go->tag = tag;
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->SetSize({0.6f, 1, 0.6f});
        auto* body = go->AddComponent<Rigidbody>();
        // Kinematic, so gravity and collisions don't move the actor from where the test put it.
        body->SetIsKinematic(true);
        auto* damageable = go->AddComponent<DamageableObject>();
        // Current health first, then the maximum: the actor has full health at once, without
        // waiting for a step.
        damageable->Setup(static_cast<float>(health), health);
        return damageable;
    }

    // Has no Rigidbody and so stays put. As a trigger it reports overlaps but blocks nothing.
    static GameObject* Wall(Vector3 position, Vector3 size, bool trigger = false) {
        GameObject* go = GameObject::Create("Wall");
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }

    // A small straight projectile made in code.
    static BulletController* Bullet(Vector3 position, Vector3 direction, const std::string& friendlyTag, float speed = 10,
                                    float maxDistance = 20) {
        GameObject* go = GameObject::Create("Bullet");
        go->transform()->SetPosition(position);
        auto* sphere = go->AddComponent<SphereCollider>();
        sphere->SetRadius(0.1f);
        // A trigger on a kinematic body without gravity: the physics engine reports contacts but
        // neither pushes the bullet nor lets it fall, which leaves the flight to the controller.
        sphere->SetIsTrigger(true);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        auto* bullet = go->AddComponent<BulletController>();
        bullet->Speed = speed;
        bullet->MaxDistance = maxDistance;
        bullet->FriendlyTag = friendlyTag;
        bullet->SetVector(direction);
        return bullet;
    }

    static int CountNamed(const std::string& name) {
        int n = 0;
        ForEachSceneObject([&](GameObject& go) {
            // Objects already marked for destruction may still be visited, so they are left out of
            // the count.
            if (go.name == name && !go.IsDestroyPending()) ++n;
        });
        return n;
    }
};
