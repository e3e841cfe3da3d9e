// Makes a stretched floor or wall piece repeat its texture instead of stretching it.
#pragma once

#include "engine/core/Core.h"

class AutoTiltTexture : public Component {
public:
    static constexpr const char* kTypeName = "AutoTiltTexture";

    void Start() override;
};
