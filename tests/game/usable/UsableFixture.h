// The real player template on a floor, the HUD and the sound player in a headless application: what
// the usable-object tests stand the player next to and use.
#pragma once

#include "../ui/HudFixture.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/SoundController.h"
#include "game/combat/PlayerController.h"
#include "game/items/UsableObjectsDetector.h"
#include "game/persistence/WorldFacts.h"

using Control = InterfaceController::Control;

// Adds the player, the floor and the sound player to the HUD fixture. The two pointers are set in
// SetUp and belong to the scene, not to the fixture.
class UsableObjectsTest : public HudTest {
protected:
    PlayerController* player = nullptr;
    UsableObjectsDetector* detector = nullptr;

    // The order matters: the base creates the application that the objects live in, and the HUD
    // stands before the player arrives. A failed ASSERT here makes gtest skip the test's body.
    void SetUp() override {
        HudTest::SetUp();
        MakeHud();
        ASSERT_NE(Instantiate(TemplateRef("templates/app/SoundController"), Vector3(0, 0, 0), Rotation::Identity()), nullptr);
        GameObject* floor = GameObject::Create("Floor");
        floor->layer = WorldRooms::FloorLayer;
        // Half a unit down for a box one unit thick, which puts its top at y = 0, the height
        // StandAt uses.
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        GameObject* go = Instantiate(TemplateRef("templates/actors/Player"), Vector3(0, 0, -6), Rotation::Identity());
        ASSERT_NE(go, nullptr);
        go->name = "Player";
        player = go->GetComponent<PlayerController>();
        detector = go->GetComponentInChildren<UsableObjectsDetector>();
        ASSERT_TRUE(player && detector);
        h->StepFrames(2);
    }

    SoundController* sounds() const { return SoundController::GetInstance(); }
    std::string SmallText() const { return TextAt("Messages/SmallMessage/Text"); }
    std::string MediumText() const { return TextAt("Messages/MediumMessage/Window/Text"); }
    std::string BigText() const { return TextAt("Messages/BigMessage/Window/Body"); }
    bool SmallShown() const { return Active("Messages/SmallMessage"); }

    // Takes any template name under templates/items, shops included. A failed load is recorded but
    // still returns null, so the caller has to check before using it.
    static GameObject* Chest(const char* name, Vector3 at) {
        GameObject* go = Instantiate(TemplateRef(std::string("templates/items/") + name), at, Rotation::Identity());
        EXPECT_NE(go, nullptr) << name;
        return go;
    }
    // Moves the player at once instead of walking, then gives physics and the detector three
    // frames to notice what is now in reach.
    void StandAt(float x, float z = 0) {
        player->transform()->SetPosition({x, 0, z});
        // A resting body is left out of the overlap checks until something wakes it.
        if (auto* body = player->GetComponent<Rigidbody>()) body->WakeUp();
        h->StepFrames(3);
    }
    // Missing objects and missing texts give "<no text>", so a comparison fails with a readable
    // value instead of a null access.
    std::string Label(const std::string& button) const {
        GameObject* go = Obj(button);
        Text* text = go ? go->GetComponentInChildren<Text>(true) : nullptr;
        return text ? text->text : "<no text>";
    }
    static int Triggers(GameObject* go) {
        int n = 0;
        for (Collider* c : go->GetComponents<Collider>()) n += c->isTrigger() ? 1 : 0;
        return n;
    }
};

