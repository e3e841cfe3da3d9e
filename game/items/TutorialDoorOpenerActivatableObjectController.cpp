/*
 * Runs the opening as a coroutine: Activate lets one run through, and MoveCamera switches the
 * controls off, awaits PanTo for each leg of the camera's path, solves the room between the legs
 * and switches the controls back on. The camera, player and follow script are kept in Ref fields
 * and asked for again after each wait, since they can be gone by a later frame.
 */
#include "game/items/TutorialDoorOpenerActivatableObjectController.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/combat/CameraFollowTo.h"
#include "game/combat/PlayerController.h"
#include "game/items/LevelButtonController.h"
#include "game/persistence/GameData.h"
#include "game/rooms/DoorController.h"

GEARKEEP_REGISTER_COMPONENT(TutorialDoorOpenerActivatableObjectController);

void TutorialDoorOpenerActivatableObjectController::Activate(int /*logicNumber*/) {
    if (_activated) return;
    // Leaves before _activated is set, so a later press looks at the door again.
    if (auto* door = FindObjectOfType<DoorController>(); door && door->DoorStatus == DoorStatus::Opened) return;
    _activated = true;
    // The story begins with the first door of the game opening.
    if (GameData::GetData(DataKey::StorylineProgress) == 0) GameData::SetData(DataKey::StorylineProgress, 1);
    StartRoutine(MoveCamera());
}

void TutorialDoorOpenerActivatableObjectController::EnableControls(bool enable) {
    if (CameraFollowTo* follow = _follow.get()) follow->SetEnabled(enable);
    if (Transform* player = _player.get())
        if (auto* controller = player->GetComponent<PlayerController>()) controller->SetEnabled(enable);
}

Routine TutorialDoorOpenerActivatableObjectController::PanTo(Vector3 target) {
    _target = target;
    while (Transform* camera = _camera.get()) {
        // Dividing the frame's step by the distance left keeps the speed even, where a fixed
        // fraction would slow down near the end. With 4 units left, speed 2 and a frame of 0.02 s,
        // t is 0.01 and the camera moves 0.04 units. The clamp stops a long frame from
        // overshooting.
        float distance = VectorMath::Distance(camera->position(), _target);
        if (distance <= ArriveDistance) break;
        float t = std::clamp(Time::deltaTime() * _speed / distance, 0.0f, 1.0f);
        camera->SetPosition(VectorMath::Lerp(camera->position(), _target, t));
        co_await NextFrame{};
    }
}

Routine TutorialDoorOpenerActivatableObjectController::MoveCamera() {
    _running = true;
    _follow.Reset(FindObjectOfType<CameraFollowTo>());
    // The following script's own object and target come first; the main camera and the object
    // named "Player" are fallbacks.
    Transform* camera = _follow ? _follow->transform() : nullptr;
    if (!camera)
        if (Camera* main = Camera::main()) camera = main->transform();
    Transform* player = _follow ? _follow->Target() : nullptr;
    if (!player)
        if (GameObject* found = GameObject::Find("Player")) player = found->transform();
    _camera.Reset(camera);
    _player.Reset(player);

    if (!camera || !player) {
        // Without a camera or player there is nothing to show, but the room must still open.
        Debug::LogWarning("TutorialDoorOpener: no camera or player to pan; the doors open at once");
        LevelButtonController::SolveRoom();
        _running = false;
        co_return;
    }

    EnableControls(false);
    // Measured before the camera moves, because both pans are built from it. With the camera at
    // (4, 10, -6) and the player at (4, 0, 2) the offset is (0, 10, -8), and the first pan ends at
    // (0, 10, -11).
    _offset = camera->position() - player->position();
    // The view over the world origin, moved along −z so the doors of the room are in frame.
    co_await PanTo({_offset.x, _offset.y, _offset.z - PanAwayZ});
    co_await Seconds(0.2f);
    // The opener's lever throws as the doors move.
    if (auto* animator = GetComponent<Animator>()) animator->Play(OpenState, 0, 0);
    LevelButtonController::SolveRoom();
    co_await Seconds(0.25f);
    // The player's position is read anew here. If the player is gone the pan back is skipped, but
    // the controls still return below.
    if (Transform* p = _player.get()) co_await PanTo({p->position().x + _offset.x, _offset.y, p->position().z + _offset.z});
    EnableControls(true);
    _running = false;
}
