/*
 * Logs and counts trigger passes, plays a clip through the object's AudioSource on button clicks,
 * and moves an object along x and z from a joystick's direction.
 */
#include "engine/app/DemoComponents.h"

#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UI.h"

void TriggerLogger::OnTriggerEnter(Collider& other) {
    ++_enters;
    Debug::Log("Trigger \"" + gameObject()->name + "\": enter " + other.gameObject()->name);
}

void TriggerLogger::OnTriggerExit(Collider& other) {
    ++_exits;
    Debug::Log("Trigger \"" + gameObject()->name + "\": exit " + other.gameObject()->name);
}

void ClickSound::Awake() {
    auto* button = GetComponent<Button>();
    if (!button) {
        Debug::LogError("ClickSound on \"" + gameObject()->name + "\" needs a Button on the same object");
        return;
    }
    // The button keeps this lambda, so it captures a Ref instead of a raw this; a click that finds
    // the Ref empty does nothing.
    Ref<ClickSound> self(this);
    _listener = button->onClick.AddListener([self] {
        ClickSound* me = self.get();
        if (!me) return;
        if (auto* source = me->GetComponent<AudioSource>()) source->PlayOneShot(me->clip, me->volume);
    });
}

void ClickSound::OnDestroy() {
    if (auto* button = GetComponent<Button>(); button && _listener) button->onClick.RemoveListener(_listener);
}

void JoystickMover::Update() {
    Joystick* stick = joystick.get();
    if (!stick) return;
    // The stick's y becomes world z: (0, 1) at speed 3 moves 3 units/s along +z.
    Vector2 d = stick->Direction();
    transform()->Translate(Vector3(d.x, 0, d.y) * speed * Time::deltaTime(), Space::World);
}

void RegisterDemoComponents() {
    ComponentRegistry::Register<JoystickMover>();
    ComponentRegistry::Register<TriggerLogger>();
    ComponentRegistry::Register<ClickSound>();
}
