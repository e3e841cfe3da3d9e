// Light sources. Directional lights shine along their transform's forward (+Z); point lights reach
// `range` units and fade smoothly to nothing there. Up to 2 directional and 8 point lights are used per
// frame (the nearest point lights to the camera win).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

enum class LightType { Directional = 0, Point = 1 };

class Light final : public Component {
public:
    static constexpr const char* kTypeName = "Light";
    const char* TypeName() const override { return kTypeName; }
    Light();
    ~Light() override;

    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;  // multiplier of colour, default 1
    float range = 10;     // point lights: units, default 10

    void VisitFields(FieldVisitor& v) override {
        // Not "type": that key names the component class in templates and scenes.
        v.Field("lightType", type);  // 0 directional, 1 point
        v.Field("color", color);
        v.Field("intensity", intensity);
        v.Field("range", range);
    }

    void OnEnable() override;
    void OnDisable() override;
    uint64_t _serial = 0;
};
