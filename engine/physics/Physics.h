// Physics: rigid bodies, colliders, triggers and queries (Bullet runs behind these types).
//
// The physics world comes to life with the first enabled collider or rigid body (or Physics::Initialize)
// and hooks into the frame: in every fixed step, after FixedUpdate, it takes over transforms that code
// moved, steps 0.02 s, writes the dynamic bodies back to their transforms and then calls
//   OnTriggerEnter / OnTriggerExit  when a trigger and another collider begin / stop overlapping and at
//                                   least one of the two belongs to a Rigidbody (kinematic counts);
//   OnCollisionEnter                when two solid colliders begin to touch and one belongs to a
//                                   dynamic (non-kinematic) Rigidbody.
// Each pair is reported once per change. Callbacks go to every component (disabled ones too) of the
// collider's object and, when the collider belongs to a Rigidbody on a parent, of the body's object.
// They run after the step, so they may move, create, deactivate and destroy objects freely.
//
// Whoever heard an enter hears the matching exit, and nobody hears an exit without its enter:
//   - a collider that is disabled, deactivated or destroyed while it overlaps reports nothing further
//     to its own object; everyone else who heard the enter (the other side, and the body's object if
//     that is another object and stays) gets OnTriggerExit at once, with the leaving collider still
//     valid for the call. So a detector that remembers "what I stand in" forgets a trigger that was
//     switched off under it. Objects being destroyed at that moment (a scene unload) hear nothing.
//   - a collider that changes bodies while it overlaps (reparented, a Rigidbody added or removed): the
//     old body's object hears the exit, the new one the enter; the overlap itself goes on.
//
// Queries (Raycast, RaycastAll, OverlapSphere) see transforms as they are at the moment of the call.
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class Transform;

enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

struct ContactPoint {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // away from the other collider, towards this one
    float separation = 0;     // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What one side of a new contact learns about the other side.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other side's body, if any
    // The other side's velocity relative to this one just before they met.
    Vector3 relativeVelocity{0, 0, 0};
    std::vector<ContactPoint> contacts;

    Transform* transform() const;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 1 << 2;  // layer 2, "Ignore Raycast"
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

    // Creates the physics world now (it is also created by the first collider or body) and registers the
    // physics components with the component registry, so templates and scenes can name them.
    static void Initialize();

    static Vector3 gravity();
    static void SetGravity(const Vector3& value);  // default (0, -9.81, 0)

    // The nearest collider on the ray within maxDistance whose object's layer is in layerMask. A ray that
    // starts inside a collider does not hit that collider. A zero direction hits nothing.
    static std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                                             int layerMask = DefaultRaycastLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Every hit along the ray (one per collider), nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Every collider touching or inside the sphere, in the order they were enabled.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // Hands moved transforms to the physics world now (queries and steps do this by themselves).
    static void SyncTransforms();
};

// Named layers, read from assets/layers.json:
//   { "layers": [ { "index": 0, "name": "Default" }, { "index": 8, "name": "Floor" }, ... ],
//     "ignoreCollisions": [ ["Pickup", "Pickup"], ... ] }
// A missing or damaged file is logged and the built-in names (Default 0, TransparentFX 1, Ignore Raycast 2,
// Water 4, UI 5) are used; a bad entry is logged and skipped.
//
// Colliders on two layers of an "ignoreCollisions" pair never meet: no contact pushes them apart, and
// neither a collision enter nor a trigger enter is reported between them. Queries are not affected (a
// ray or an overlap test goes by its own layer mask). The physics world reads a collider's layer when its
// box first meets another's; changing an object's layer later leaves pairs that already stand as they are.
class LayerMask {
public:
    // -1 for a name that is not defined.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer.
    static std::string LayerToName(int layer);
    // A mask with the bit of each named layer; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }
    // False when the two layers are a pair of "ignoreCollisions"; layers outside 0..31 always collide.
    static bool LayersCollide(int a, int b);
    // Reads the layer file again (it is read on first use, and again after the data root is set).
    static void Reload();
};

// Registers Rigidbody, BoxCollider, SphereCollider and CapsuleCollider with the component registry under
// their kTypeName (calling it again is harmless). Physics::Initialize calls it.
void RegisterPhysicsComponents();
