// Remembers the last place where the player stood safely on the floor; when the player drops through a
// gap it shows a message, stops the camera, costs 1 health and, 1.5 s later, puts the player back.
#pragma once

#include "engine/core/Core.h"
#include "game/persistence/WorldFacts.h"

class ResetPositionAfterFallDownController : public Component {
public:
    static constexpr const char* kTypeName = "ResetPositionAfterFallDownController";
    static constexpr float ResetDelay = 1.5f;     // s from the fall to the reset
    static constexpr float FallHeight = -0.05f;   // below this height a missing floor means a fall
    static constexpr float SafeLookAhead = 0.4f;  // units of floor needed ahead of the player

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    bool IsFallen() const { return _fallen; }
    const Vector3& LastSavePosition() const { return _lastSavePosition; }

private:
    bool FloorBelow(const Vector3& point) const;
    void StartFall();
    void ResetPosition();

    int _mask = WorldRooms::FloorLayerMask;  // layers that count as floor
    Ref<Transform> _rotationBody;
    Ref<Transform> _tr;
    Vector3 _lastSavePosition{0, 0, 0};
    bool _fallen = false;
    bool _stoodOnFloor = false;
    // The fall killed the player: a medical kit may still bring it back, and then the reset is due.
    bool _fallKilled = false;
};
