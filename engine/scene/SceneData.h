// Scenes as data: assets/scenes/<Name>.json (format in docs/assets.md) built by SceneManager::LoadScene,
// and the writing side for tools (objects and scenes back to the same JSON).
#pragma once

#include "engine/core/Scene.h"

#include <functional>
#include <string>
#include <string_view>

class SceneData {
public:
    // Registers the Template and scene asset loaders and installs the scene files as the source of
    // SceneManager. Idempotent; the application calls it at start-up, template loads call it themselves.
    static void Install();

    // Fills `scene` from assets/scenes/<name>.json; false (one error line) when it cannot be loaded.
    static bool BuildScene(const std::string& name, Scene& scene);
    static bool SceneFileExists(const std::string& name);
    // Reads and checks assets/scenes/<name>.json now, with every template and asset it names, so that a
    // later load of the scene only builds it. False (one error line) when it cannot be loaded.
    static bool Preload(const std::string& name);

    // Lets "layer": "Enemy" name a layer (the physics module's layer names when it is in the build).
    // The resolver returns -1 for an unknown name; without one only numbers are accepted. Returns the
    // resolver it replaces.
    static std::function<int(std::string_view)> SetLayerResolver(std::function<int(std::string_view)> resolver);
    static int LayerFromName(std::string_view name);

    // The object and its children in the template format. A reference to an object outside them is
    // written as null, and a component of an unregistered class is left out; each adds a warning line.
    static std::string WriteObject(const GameObject& object);
    // The scene's root objects as a scene file.
    static std::string WriteScene(const Scene& scene);
};
