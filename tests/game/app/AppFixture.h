// A headless application in a fresh data folder for the menu, story, credits and music tests.
#pragma once

#include "engine/app/SceneLoader.h"
#include "engine/app/TestHarness.h"
#include "engine/audio/Audio.h"
#include "engine/localization/Localization.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/UI.h"
#include "game/app/ComixController.h"
#include "game/persistence/GameData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class AppFixture : public ::testing::Test {
public:
    void SetUp() override { Start("en"); }
    void TearDown() override {
        harness.reset();
        GameData::ClearStaticState();
    }

    void Start(const std::string& language) {
        harness.reset();
        GameData::ClearStaticState();
        ComixController::ComixNumber = 1;
        TestHarness::Options options;
        options.language = language;
        harness = std::make_unique<TestHarness>(options);
        ASSERT_TRUE(harness->started());
    }

    TestHarness& h() { return *harness; }

    bool Load(const std::string& scene) {
        if (!h().LoadScene(scene)) return false;
        h().StepFrame();  // every component has started
        return true;
    }

    static GameObject* Object(const std::string& name) {
        GameObject* found = nullptr;
        ForEachSceneObject([&](GameObject& go) {
            if (!found && go.name == name) found = &go;
        });
        return found;
    }
    static bool Active(const std::string& name) {
        GameObject* go = Object(name);
        return go && go->activeInHierarchy();
    }
    // Taps the centre of a UI object on screen; false when it is not shown.
    bool TapOn(const std::string& name) {
        auto center = UIQuery::FindScreenCenter(name);
        if (!center) return false;
        h().Tap(*center);
        return true;
    }

    std::unique_ptr<TestHarness> harness;
};
