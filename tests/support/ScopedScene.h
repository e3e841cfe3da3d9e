// A scene made by code for one test. It is forgotten when the test ends, so a stand-in for a scene of
// the assets ("MainMenuScene", "GameOverScene") never shadows the real one in a later test of the same
// process.
#pragma once

#include "engine/core/Scene.h"

#include <string>

class ScopedScene {
public:
    ScopedScene(std::string name, SceneManager::Builder builder) : _name(std::move(name)) {
        SceneManager::RegisterScene(_name, std::move(builder));
    }
    ~ScopedScene() { SceneManager::UnregisterScene(_name); }
    ScopedScene(const ScopedScene&) = delete;
    ScopedScene& operator=(const ScopedScene&) = delete;

private:
    std::string _name;
};
