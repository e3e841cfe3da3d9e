// Keeps one controls canvas alive for the whole run: the first one created survives scene loads and
// every later copy (each scene brings its own) removes itself.
#pragma once

#include "engine/core/Core.h"

class ControlsCanvasController : public Component {
public:
    static constexpr const char* kTypeName = "ControlsCanvasController";
    const char* TypeName() const override { return kTypeName; }

    static Ref<ControlsCanvasController> Instance;

    void Awake() override;
};
