// Keeps the game camera at a fixed offset from an object found by name (the player), and keeps the
// camera switched off until that object exists.
#pragma once

#include <string>

#include "engine/core/Core.h"

class CameraFollowTo : public Component {
public:
    static constexpr const char* kTypeName = "CameraFollowTo";

    void VisitFields(FieldVisitor& v) override {
        v.Field("_objectNameToFollow", _objectNameToFollow);
        v.Field("_autoDistance", _autoDistance);  // take the offset from the layout when the target appears
        v.Field("_distance", _distance);          // camera position − target position
    }

    void Start() override;
    void LateUpdate() override;

    Transform* Target() const { return _to.get(); }
    const Vector3& Distance() const { return _distance; }

private:
    void FindTarget();

    std::string _objectNameToFollow = "Player";
    bool _autoDistance = true;
    Vector3 _distance{0, 0, 0};
    Ref<Transform> _to;
    Ref<Transform> _tr;
};
