#include "game/combat/ResetPositionAfterFallDownController.h"

#include "engine/animation/Animation.h"
#include "engine/localization/Localization.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/combat/CameraFollowTo.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/PlayerController.h"
#include "game/ui/UIMessageSystem.h"

namespace {
CameraFollowTo* MainCameraFollow() {
    if (GameObject* camera = GameObject::Find("Main Camera"))
        if (auto* follow = camera->GetComponent<CameraFollowTo>()) return follow;
    return FindObjectOfType<CameraFollowTo>();
}
}  // namespace

void ResetPositionAfterFallDownController::VisitFields(FieldVisitor& v) {
    v.Field("_mask", _mask);
    v.Field("_rotationBody", _rotationBody);
}

void ResetPositionAfterFallDownController::Start() {
    _tr.Reset(transform());
    _lastSavePosition = transform()->position();
}

bool ResetPositionAfterFallDownController::FloorBelow(const Vector3& point) const {
    return Physics::Raycast(point + Vec3::up, Vec3::down, 2.0f, _mask, QueryTriggerInteraction::Ignore).has_value();
}

void ResetPositionAfterFallDownController::Update() {
    // After a fatal fall nothing is scheduled; once a medical kit has brought the player back (its
    // controller is enabled again) the player would lie under the floor with the camera stopped. The
    // reset runs in the frame phase, as the scheduled one does, so the next physics step starts from it.
    if (!_fallen || !_fallKilled) return;
    auto* player = GetComponent<PlayerController>();
    auto* health = GetComponent<DamageableObject>();
    if (player && player->enabled() && health && !health->IsDead()) ResetPosition();
}

void ResetPositionAfterFallDownController::FixedUpdate() {
    if (_fallen) return;
    Vector3 position = transform()->position();
    if (position.y < FallHeight) {
        // Until the player has stood on the floor once there is no safe place to put it back on: a
        // reset to the start would drop it again every 1.5 s until it dies.
        if (_stoodOnFloor && !FloorBelow(position)) StartFall();
        return;
    }
    if (!FloorBelow(position)) return;
    _stoodOnFloor = true;
    Transform* body = _rotationBody.get() ? _rotationBody.get() : transform();
    if (FloorBelow(position + SafeLookAhead * body->forward())) _lastSavePosition = position;
}

void ResetPositionAfterFallDownController::StartFall() {
    _fallen = true;
    const std::string& text = Localization::Get("Falling");
    // No popups in a scene without the HUD (tools, tests): the log keeps the message.
    if (UIMessageSystem* messages = FindObjectOfType<UIMessageSystem>())
        messages->ShowSmallMessage(text);
    else
        Debug::Log("Player message: " + text);
    if (auto* player = GetComponent<PlayerController>()) {
        player->SetEnabled(false);
        player->PlayFallAnimation();
    }
    if (CameraFollowTo* follow = MainCameraFollow()) follow->SetEnabled(false);
    if (auto* health = GetComponent<DamageableObject>()) {
        health->SetDamage(1);
        if (health->GetHealth() <= 0) {
            _fallKilled = true;
            return;
        }
    }
    CancelInvoke("ResetPosition");
    Invoke("ResetPosition", ResetDelay, [this] { ResetPosition(); });
}

void ResetPositionAfterFallDownController::ResetPosition() {
    _fallen = false;
    _fallKilled = false;
    if (auto* rb = GetComponent<Rigidbody>()) rb->SetVelocity(Vec3::zero);
    transform()->SetPosition(_lastSavePosition);
    if (auto* player = GetComponent<PlayerController>()) player->SetEnabled(true);
    if (auto* animator = GetComponentInChildren<Animator>(true)) animator->Play("Idle");
    if (CameraFollowTo* follow = MainCameraFollow()) follow->SetEnabled(true);
}

GEARKEEP_REGISTER_COMPONENT(ResetPositionAfterFallDownController);
