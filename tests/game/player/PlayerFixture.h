// A reset engine with the game's assets, a fresh store in a temporary folder, a floor, a camera that
// follows "Player", and the player built from its template with joysticks of the test's own (no HUD).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneData.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UI.h"
#include "game/app/SoundController.h"
#include "game/combat/CameraFollowTo.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/PlayerController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"

// A joystick whose input the test sets, raising the notifications a finger would.
class TestStick : public Joystick {
public:
    // Dragged goes out on each call, Pressed just on the first Hold since the start or the last
    // Release. Dragged comes first, so a Pressed listener has already been given the direction.
    void Hold(Vector2 input) {
        bool first = !_held;
        _held = true;
        _input = input;
        Dragged.Invoke(input);
        if (first) Pressed.Invoke();
    }
    // The input is zeroed before Released is raised, so a listener that reads the stick then finds
    // no direction left.
    void Release() {
        _held = false;
        _input = {0, 0};
        Released.Invoke();
    }

private:
    bool _held = false;
};

class PlayerTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    TestStick* move = nullptr;
    TestStick* shoot = nullptr;
    TestStick* bomb = nullptr;

    void SetUp() override {
        Engine::Reset();
        Random::InitState(1234);
        // mkdtemp writes the folder's real name over the six X's, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/gearkeep-player-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_TRUE(SettingsStore::Open(dir / "store"));
        GameData::ClearStaticState();
        SceneData::Install();
        InstallUI();
    }
    void TearDown() override {
        Engine::Reset();
        GameData::ClearStaticState();
        // The store lives inside `dir`, so it is closed before the folder is deleted.
        SettingsStore::Close();
        std::filesystem::remove_all(dir);
    }

    static void Save(int sword, int pistol, int bombs, int color = 0, int health = 10) {
        PlayerData p = GameData::GetDefaultPlayer();
        p.SwordType = sword;
        p.PistolType = pistol;
        p.BombsType = bombs;
        p.WeaponColor = color;
        p.Health = health;
        GameData::SavePlayer(p);
    }

    static GameObject* Floor(Vector3 center, Vector3 size) {
        GameObject* go = GameObject::Create("Floor");
        go->layer = 8;
        // `center` is the middle of the top face: with size.y = 1 and center.y = 0 the object sits
        // at y = -0.5, and a box centred on it ends at y = 0, where the player stands.
        go->transform()->SetPosition(center - Vector3(0, size.y / 2, 0));
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }

    static CameraFollowTo* Camera() {
        GameObject* go = GameObject::Create("Main Camera");
        go->transform()->SetPosition({0, 10, -8});
        // Inside this fixture the plain name Camera means the method above, so `class` is needed
        // to reach the component type.
        go->AddComponent<class Camera>();
        return go->AddComponent<CameraFollowTo>();
    }

    // The player from its template at `at`, with the test's joysticks; a frame runs so it has started.
    PlayerController* Player(Vector3 at = {0, 0, 0}) {
        GameObject* sticks = GameObject::Create("Sticks");
        move = sticks->AddComponent<TestStick>();
        shoot = sticks->AddComponent<TestStick>();
        bomb = sticks->AddComponent<TestStick>();
        GameObject* go = Instantiate(TemplateRef("templates/actors/Player"), at, Rotation::Identity());
        // An ASSERT would not compile here, because its bare return needs a void function; hence
        // EXPECT and a null result that callers may get.
        EXPECT_NE(go, nullptr);
        if (!go) return nullptr;
        go->name = "Player";
        auto* player = go->GetComponent<PlayerController>();
        // The sticks are joined before the first step, so the player already has them when it
        // starts.
        player->SubscribeJoysticks(move, shoot, bomb);
        Engine::Step(1.0f / 60);
        return player;
    }

    static DamageableObject* Health(PlayerController* p) { return p->GetComponent<DamageableObject>(); }

    static int CountNamed(const std::string& name) {
        int n = 0;
        ForEachSceneObject([&](GameObject& go) {
            if (go.name == name && !go.IsDestroyPending()) ++n;
        });
        return n;
    }
};
