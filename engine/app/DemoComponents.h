// Small components for engine demos and smoke scenes: a trigger that logs who enters and leaves it, a
// button that plays a sound when clicked, and an object moved by a joystick.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/ui/Joystick.h"

class TriggerLogger final : public Component {
public:
    static constexpr const char* kTypeName = "TriggerLogger";
    TriggerLogger() { _receivesUpdates = false; }
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    int enters() const { return _enters; }
    int exits() const { return _exits; }

private:
    int _enters = 0;
    int _exits = 0;
};

// Needs a Button and an AudioSource on the same object.
class ClickSound final : public Component {
public:
    static constexpr const char* kTypeName = "ClickSound";
    AssetRef<AudioClip> clip;  // played as a one-shot on each click
    float volume = 1;

    ClickSound() { _receivesUpdates = false; }
    void VisitFields(FieldVisitor& v) override {
        v.Field("clip", clip);
        v.Field("volume", volume);  // 0..1, default 1
    }
    void Awake() override;
    void OnDestroy() override;

private:
    int _listener = 0;
};

// Moves its object over the ground plane at `speed` units/s in the direction a joystick is held.
class JoystickMover final : public Component {
public:
    static constexpr const char* kTypeName = "JoystickMover";
    Ref<Joystick> joystick;
    float speed = 3;  // units/s at full tilt

    void VisitFields(FieldVisitor& v) override {
        v.Field("joystick", joystick);
        v.Field("speed", speed);
    }
    void Update() override;
};

// Registers the three with the component registry (InstallEngineModules does).
void RegisterDemoComponents();
