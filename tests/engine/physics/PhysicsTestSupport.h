// Small scene builders and an event recorder for the physics tests.
#pragma once

#include "engine/physics/Physics.h"
#include "support/Recorder.h"

#include <string>
#include <vector>

// Records trigger and collision callbacks as "who event other @step".
class ContactLog : public Component {
public:
    // Logs of several objects append to one list, so the order of lines shows the order of
    // callbacks across objects. The list is not owned and must outlive the log.
    ContactLog(std::vector<std::string>* lines, std::string who) : _lines(lines), _who(std::move(who)) {}
    void OnTriggerEnter(Collider& other) override { Add("enter", other.gameObject()->name); }
    void OnTriggerExit(Collider& other) override { Add("exit", other.gameObject()->name); }
    void OnCollisionEnter(const Collision& c) override {
        Add("collide", c.gameObject->name);
        // Copied, so that a test can look at contacts and velocities after the callback has
        // returned.
        collisions.push_back(c);
    }
    std::vector<Collision> collisions;

private:
    void Add(const char* what, const std::string& other) {
        _lines->push_back(_who + " " + what + " " + other + " @" + std::to_string(Time::fixedStepCount()));
    }
    std::vector<std::string>* _lines;
    std::string _who;
};

class PhysicsTest : public EngineTest {
protected:
    std::vector<std::string> events;

    // One frame of exactly one fixed step.
    static void StepOnce() { Engine::Step(Time::kFixedDeltaTime); }
    static void StepTimes(int n) {
        for (int i = 0; i < n; ++i) StepOnce();
    }

    // Without a Rigidbody the box is static; a test that wants it to move adds one. The size goes
    // into the collider and leaves the transform's scale alone.
    static GameObject* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }
    static GameObject* Floor() { return Box("floor", {0, -0.5f, 0}, {20, 1, 20}); }

    // The name is taken now, so renaming the object later does not change its lines.
    ContactLog* Listen(GameObject* go) { return go->AddComponent<ContactLog>(&events, go->name); }
};
