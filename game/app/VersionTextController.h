// Shows the application's version on the text label of its object.
#pragma once

#include "engine/core/Core.h"

class VersionTextController : public Component {
public:
    static constexpr const char* kTypeName = "VersionTextController";
    void Start() override;
};
