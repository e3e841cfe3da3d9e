// Loads the real actor and item templates from the source tree's assets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/scene/Instantiate.h"

// The render, animation and scene loaders (materials, meshes, animator controllers, templates). Kept out of this header: the
// render and physics headers must not meet in one test file.
void InstallTemplateLoaders();

class TemplateFixture : public ::testing::Test {
public:
    struct Slot {
        std::string slot, path;
    };

protected:
    void SetUp() override {
        Engine::Reset();
        Random::InitState(1234);
        Assets::ClearCache();
        InstallTemplateLoaders();
    }
    void TearDown() override {
        Engine::Reset();
        Assets::ClearCache();
    }

    // The catalogue slots that name actor or item templates (everything but the room structure).
    static std::vector<Slot> OwnSlots();

    static GameObject* Make(const std::string& path) {
        TemplateRef ref(path);
        return Instantiate(ref, Vector3(0, 0, 0), Quaternion(1, 0, 0, 0));
    }
    static std::string Actor(const std::string& name) { return "templates/actors/" + name; }
    static std::string Item(const std::string& name) { return "templates/items/" + name; }
};
