#include "game/items/PuzzleBallController.h"

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/SoundController.h"
#include "game/combat/BulletController.h"
#include "game/items/FloorButtonController.h"

GEARKEEP_REGISTER_COMPONENT(PuzzleBallController);

std::optional<RaycastHit> PuzzleBallController::Ray(const Vector3& direction, float maxDistance) const {
    // The rays start inside the ball; a convex cast from inside a sphere can report the sphere itself at
    // distance 0, so the ball's own colliders are passed over.
    for (const RaycastHit& hit :
         Physics::RaycastAll(transform()->position() + Vector3(0, RayHeight, 0), direction, maxDistance, _layerMask))
        if (hit.gameObject() != gameObject()) return hit;
    return std::nullopt;
}

void PuzzleBallController::Awake() {
    _tr.Reset(transform());
    for (const std::string& name : _layerNames) {
        int layer = LayerMask::NameToLayer(name);
        if (layer < 0)
            Debug::LogWarning("PuzzleBallController: " + gameObject()->name + " names an unknown layer \"" + name + "\"");
        else
            _layerMask |= 1 << layer;
    }
}

// Where the builder put it, not where it was instantiated.
void PuzzleBallController::Start() { _positionToMove = transform()->position(); }

Vector3 PuzzleBallController::PushDirection(const Vector3& ball, const Vector3& from) {
    Vector3 d = ball - from;
    if (std::fabs(d.x) > std::fabs(d.z)) return {d.x > 0 ? 1.0f : -1.0f, 0, 0};
    return {0, 0, d.z > 0 ? 1.0f : -1.0f};
}

void PuzzleBallController::OnTriggerEnter(Collider& other) {
    if (SoundController* sound = SoundController::GetInstance()) sound->MetalHit();
    if (_moving || !other.gameObject()->GetComponent<BulletController>()) return;
    StartMove(PushDirection(transform()->position(), other.transform()->position()));
}

void PuzzleBallController::StartMove(const Vector3& direction) {
    Vector3 position = transform()->position();
    auto hit = Ray(direction, MaxRollDistance);
    if (!hit) return;
    Vector3 n = VectorMath::Magnitude(direction) > 1e-5f ? VectorMath::Normalized(direction) : Vector3(0, 0, 0);
    _positionToMove = {hit->point.x - StopBefore * n.x, position.y - StopBefore * n.y, hit->point.z - StopBefore * n.z};
    _moving = true;
}

void PuzzleBallController::Update() {
    // A resting ball stays where it is, even when something else has moved it.
    Transform* tr = _tr.get();
    if (!tr || !_moving) return;
    Vector3 position = tr->position();
    float distance = VectorMath::Distance(position, _positionToMove);
    float step = distance > 0 ? Time::deltaTime() * _speed / distance : 1.0f;
    if (step < 1) {
        tr->SetPosition(VectorMath::Lerp(position, _positionToMove, step));
    } else {
        // Within one frame's travel of the target: the ball rests where it is.
        _moving = false;
        CheckForButton();
    }
}

void PuzzleBallController::CheckForButton() {
    Debug::LogDebug("Check button");
    auto hit = Ray({0, -1, 0}, 1.0f);
    if (!hit) return;
    Debug::LogDebug("Check hit");
    GameObject* below = hit->gameObject();
    auto* button = below ? below->GetComponent<FloorButtonController>() : nullptr;
    if (!button) return;
    Debug::LogDebug("Success check");
    button->Activate();
    Destroy(this);
}
