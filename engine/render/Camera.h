// The perspective camera. The picture comes from the first enabled camera on an active object, in
// creation order; with none the view is cleared to black. Left-handed: the camera looks along its
// forward (+Z) with +X to the right of the picture.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

// A half line: origin + direction * distance, direction of length 1.
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
public:
    static constexpr const char* kTypeName = "Camera";
    const char* TypeName() const override { return kTypeName; }
    Camera();
    ~Camera() override;

    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;  // units
    float farClipPlane = 1000;   // units
    Color backgroundColor{0.1803922f, 0.1803922f, 0.1803922f, 1};

    void VisitFields(FieldVisitor& v) override {
        v.Field("fieldOfView", fieldOfView);
        v.Field("nearClipPlane", nearClipPlane);
        v.Field("farClipPlane", farClipPlane);
        v.Field("backgroundColor", backgroundColor);
    }

    // The camera that draws the picture, or nullptr.
    static Camera* main();

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix(float aspect) const;
    // A world point → view pixels (origin bottom-left) with z = distance in front of the camera
    // (negative behind it). Uses the display's view size (1280 × 720 when none is open).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The inverse: view pixels (x, y) and z = distance in front of the camera → the world point.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // The ray from the camera's position through a view pixel.
    Ray ScreenPointToRay(Vector2 screen) const;

    void OnEnable() override;
    void OnDisable() override;
    uint64_t _serial = 0;
};
