// Points the canvas on its object at the scene's main camera, so a canvas placed in the 3D world takes
// pointers through the camera the player looks through.
#pragma once

#include "engine/core/Core.h"

class WorldCanvasInitializer : public Component {
public:
    static constexpr const char* kTypeName = "WorldCanvasInitializer";
    void Start() override;
};
