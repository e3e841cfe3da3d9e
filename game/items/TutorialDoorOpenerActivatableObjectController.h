// The start room's scripted opening: the first press of its button pans the camera over the doors,
// opens them (the room is solved and stored) and pans back to the player, who cannot move meanwhile.
// It runs once per scene load; a room whose door is already open never runs it.
#pragma once

#include "game/items/ActivatableObjectController.h"

class CameraFollowTo;

class TutorialDoorOpenerActivatableObjectController : public ActivatableObjectController {
public:
    static constexpr const char* kTypeName = "TutorialDoorOpenerActivatableObjectController";

    static constexpr float PanSpeed = 2;  // units per second
    static constexpr float ArriveDistance = 0.1f;
    static constexpr float PanAwayZ = 3;  // how much further along −z than the view over the origin
    static constexpr const char* OpenState = "Open";  // the lever thrown; "Opened" holds it there

    // Any number starts the sequence.
    void Activate(int logicNumber) override;

    bool activated() const { return _activated; }
    bool running() const { return _running; }

private:
    Routine MoveCamera();
    Routine PanTo(Vector3 target);
    // Player movement/attacks and the camera's following, both off during the pan.
    void EnableControls(bool enable);

    bool _activated = false;
    bool _running = false;
    Ref<Transform> _player;
    Ref<Transform> _camera;
    Ref<CameraFollowTo> _follow;
    Vector3 _offset{0, 0, 0};
    Vector3 _target{0, 0, 0};
    float _speed = PanSpeed;
};
