// The rolling ball of the ball puzzles. A shot pushes it away along one world axis; it rolls at a
// constant speed to half a unit before the first obstacle on its way and, where it stops, looks for the
// floor button below it. On the button the room opens and the ball's behaviour is removed for good.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"

class Collider;

class PuzzleBallController : public Component {
public:
    static constexpr const char* kTypeName = "PuzzleBallController";

    static constexpr float _speed = 3.0f;         // units per second
    static constexpr float MaxRollDistance = 20;  // further than any room is wide
    static constexpr float StopBefore = 0.5f;     // from the obstacle's face
    static constexpr float RayHeight = 0.5f;      // above the ball's position, over low floor pieces

    void VisitFields(FieldVisitor& v) override { v.Field("_layerMask", _layerNames); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // Starts a roll along the direction; a ball with nothing within reach on that side stays put.
    void StartMove(const Vector3& direction);
    void CheckForButton();

    // The axis a shot from `from` pushes the ball along: away from the shot, x only when its offset
    // along x is strictly larger.
    static Vector3 PushDirection(const Vector3& ball, const Vector3& from);

    bool moving() const { return _moving; }
    Vector3 positionToMove() const { return _positionToMove; }

private:
    // The nearest hit from the ball's ray origin, the ball itself left out.
    std::optional<RaycastHit> Ray(const Vector3& direction, float maxDistance) const;

    std::vector<std::string> _layerNames;  // the layers the rays hit: walls, obstacles, floor buttons
    int _layerMask = 0;                    // the same, as a mask (set when the ball comes to life)
    Vector3 _positionToMove{0, 0, 0};
    Ref<Transform> _tr;
    bool _moving = false;
};
