// Sets the frame rate the application aims at when it starts.
#pragma once

#include "engine/core/Core.h"

class FPSIncreaser : public Component {
public:
    static constexpr const char* kTypeName = "FPSIncreaser";
    void VisitFields(FieldVisitor& v) override { v.Field("_frameRate", _frameRate); }
    void Start() override;

private:
    int _frameRate = 60;  // frames per second
};
