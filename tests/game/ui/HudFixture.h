// The HUD template in a headless 1920 × 1080 application with a fresh store, and helpers that reach
// its objects by path and press them with fingers.
#pragma once

#include "HarnessFixture.h"

#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/localization/Localization.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/UI.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/ui/HudLinks.h"
#include "game/ui/InterfaceController.h"
#include "game/ui/UIMessageSystem.h"

// Stands in for the player: counts the presses that reach it.
class RecordingHudPlayer : public Component, public IHudPlayer {
public:
    int melee = 0, jumps = 0;
    void MeleeAttack() override { ++melee; }
    void Jump() override { ++jumps; }
};

class HudTest : public HarnessTest {
protected:
    GameObject* hud = nullptr;
    InterfaceController* ui = nullptr;
    UIMessageSystem* messages = nullptr;

    TestHarness::Options HarnessOptions() const override {
        TestHarness::Options o;
        o.width = 1920;
        o.height = 1080;
        return o;
    }

    // Instantiates the HUD and runs its start-up.
    void MakeHud() {
        hud = Instantiate(TemplateRef("templates/hud/HUD"), Vector3(0, 0, 0), Quaternion(1, 0, 0, 0));
        ASSERT_NE(hud, nullptr);
        ui = hud->GetComponent<InterfaceController>();
        messages = hud->GetComponent<UIMessageSystem>();
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(messages, nullptr);
        h->StepFrame();
    }
    // The game scene with its HUD: the scene's own once it holds one, the template's otherwise.
    void LoadGameSceneWithHud() {
        ASSERT_TRUE(h->LoadScene("GameScene"));
        hud = GameObject::Find("HUD");
        if (!hud) hud = Instantiate(TemplateRef("templates/hud/HUD"), Vector3(0, 0, 0), Quaternion(1, 0, 0, 0));
        ASSERT_NE(hud, nullptr);
    }
    GameObject* Obj(const std::string& path) const {
        Transform* t = hud->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject() : nullptr;
    }
    bool Active(const std::string& path) const {
        GameObject* go = Obj(path);
        return go && go->activeInHierarchy();
    }
    Animator* AnimatorAt(const std::string& path) const {
        GameObject* go = Obj(path);
        return go ? go->GetComponent<Animator>() : nullptr;
    }
    std::string StateOf(const std::string& path) const {
        Animator* a = AnimatorAt(path);
        return a ? a->GetCurrentAnimatorStateInfo(0).name : "";
    }
    std::string TextAt(const std::string& path) const {
        GameObject* go = Obj(path);
        Text* t = go ? go->GetComponent<Text>() : nullptr;
        return t ? t->text : "<no text>";
    }
    Vector2 Centre(const std::string& name) const {
        auto c = UIQuery::FindScreenCenter(name);
        EXPECT_TRUE(c.has_value()) << name;
        return c.value_or(Vector2(-1, -1));
    }
    void TapObject(const std::string& name) { h->Tap(Centre(name), 3); }
};
