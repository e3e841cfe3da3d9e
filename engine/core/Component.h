// Component: the base of every behaviour. Lifecycle hooks are empty by default; each says when it runs.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameObject;
class Transform;
class Collider;
struct Collision;
class FieldVisitor;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    bool CompareTag(const std::string& tag) const;

    // Once, when the component first comes to life in an active object (instantiation or first activation).
    virtual void Awake() {}
    // Each time the component becomes enabled in an active object; after Awake.
    virtual void OnEnable() {}
    // Once, before the component's first FixedUpdate or Update (never in the frame phase it was created in).
    virtual void Start() {}
    // Every frame, after the fixed steps.
    virtual void Update() {}
    // Every fixed step of 0.02 s scaled time, before the physics step.
    virtual void FixedUpdate() {}
    // Every frame, after Update, routines and timers.
    virtual void LateUpdate() {}
    // When the component or its object is disabled, and before OnDestroy.
    virtual void OnDisable() {}
    // At the end of the frame in which the component or its object was destroyed.
    virtual void OnDestroy() {}
    // After the physics step, also for disabled components; may destroy objects (deferred to frame end).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // Timers by name on scaled time; they die with the component.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float delay, float period, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    // Starts the routine at once (it runs to its first wait), then the engine resumes it. Routines end
    // with the component or when its object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // The editable fields of the component, for templates and scenes (see engine/scene).
    virtual void VisitFields(FieldVisitor& /*visitor*/) {}
    // The name the component registry knows the class by ("Component" for an unregistered class).
    // Defined with the registry (engine/scene/ComponentRegistry.cpp), which owns the name table.
    virtual const char* TypeName() const;

    bool IsDestroyPending() const { return _destroyPending; }

protected:
    // Engine components with no per-frame work (transforms, colliders, renderers) clear this so the
    // frame loop skips them.
    bool _receivesUpdates = true;
    // For a component whose per-frame work starts later (a drop that lies until the player draws it in):
    // switched on, it takes part from the frame loop's next pass over its scene on.
    void SetReceivesUpdates(bool value);

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneRuntime;
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _destroyPending = false;
    // Its place in its scene's index of components by type: the concrete type's number (-1 until it is
    // first attached), the slot in that type's list, and the order of attachment (the searches' order
    // within an object).
    int _typeId = -1;
    uint32_t _typeSlot = 0;
    uint64_t _order = 0;
};
