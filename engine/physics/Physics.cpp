// The physics world on Bullet. Everything Bullet lives in this file.
//
// How our objects map to Bullet:
//   - a Rigidbody is one btRigidBody; its solid colliders (on its object and on children without a body
//     of their own) form its shape: the collider's own shape when there is one, else a compound. The
//     body's Bullet pose is the object's pose times a local offset (the centre of mass).
//   - a solid collider without a body is a static btCollisionObject;
//   - every trigger is its own btCollisionObject that takes part in no pair of the simulation (mask 0).
//     After each step an overlap test (GJK, touching counts) of each trigger against what its bounding
//     box meets in the broadphase finds what it overlaps, and the difference with the previous step's
//     set gives enter and exit on the exact step.
//   - collision enter comes from the contact manifolds of the step.
// Changes that code makes (moving transforms, enabling things, changing sizes) are picked up lazily,
// before each step and before each query: transforms by their version, components by their revision.
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/detail/PhysicsInternal.h"
#include "engine/scene/ComponentRegistry.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <cassert>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace {

constexpr int kGroupDynamic = 1 << 0;
constexpr int kGroupStatic = 1 << 1;
constexpr int kGroupKinematic = 1 << 2;
constexpr int kGroupTrigger = 1 << 3;
constexpr int kUserCollider = 1;
constexpr int kUserBody = 2;
// Contact points farther apart than this do not count as touching (Bullet keeps points a little
// beyond contact to keep stacks stable).
constexpr float kContactSlop = 0.01f;
constexpr float kFarthestRay = 1.0e5f;
constexpr float kMinSize = 1.0e-3f;
const Vector3 kDefaultGravity{0, -9.81f, 0};

btVector3 B(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 G(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion B(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion G(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(B(q), B(p)); }

bool SameDims(const ColliderGeometry& a, const ColliderGeometry& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius && a.halfSegment == b.halfSegment &&
           a.axis == b.axis;
}

bool NearlySame(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    for (int i = 0; i < 3; ++i)
        if ((a.getBasis()[i] - b.getBasis()[i]).length2() > 1e-10f) return false;
    return true;
}

float Volume(const ColliderGeometry& g) {
    switch (g.kind) {
        case ColliderGeometry::Kind::Box: return 8 * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z;
        case ColliderGeometry::Kind::Sphere: return 4.18879f * g.radius * g.radius * g.radius;
        case ColliderGeometry::Kind::Capsule:
            return 4.18879f * g.radius * g.radius * g.radius + Mathf::PI * g.radius * g.radius * 2 * g.halfSegment;
    }
    return 0;
}

std::unique_ptr<btCollisionShape> CreateShape(const ColliderGeometry& g) {
    switch (g.kind) {
        case ColliderGeometry::Kind::Box: {
            btVector3 half = B(glm::max(g.halfExtents, Vector3(kMinSize)));
            auto box = std::make_unique<btBoxShape>(half);
            // The margin lies inside the box; a thin box needs a thinner one.
            box->setMargin(std::min(0.04f, 0.5f * std::min({half.x(), half.y(), half.z()})));
            return box;
        }
        case ColliderGeometry::Kind::Sphere: return std::make_unique<btSphereShape>(std::max(g.radius, kMinSize));
        case ColliderGeometry::Kind::Capsule: {
            float r = std::max(g.radius, kMinSize);
            float h = 2 * g.halfSegment;
            if (h < kMinSize) return std::make_unique<btSphereShape>(r);
            if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return std::make_unique<btSphereShape>(kMinSize);
}

// Bullet damps as v·(1 − d)^t; our drag means v / (1 + drag·dt) each step.
float Damping(float drag) {
    if (drag <= 0) return 0;
    const float dt = Time::kFixedDeltaTime;
    return Mathf::Clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

btVector3 LinearFactor(RigidbodyConstraints c) {
    return {HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}
btVector3 AngularFactor(RigidbodyConstraints c) {
    return {HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}
Vector3 MaskLinear(const Vector3& v, RigidbodyConstraints c) { return v * G(LinearFactor(c)); }
Vector3 MaskAngular(const Vector3& v, RigidbodyConstraints c) { return v * G(AngularFactor(c)); }

Vector3& GravityValue() {
    static Vector3 gravity = kDefaultGravity;
    return gravity;
}

struct BodyRec;

struct ColliderRec {
    Collider* collider = nullptr;
    uint64_t id = 0;
    BodyRec* owner = nullptr;  // as placed
    bool trigger = false;      // as placed
    bool placed = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static solids and all triggers
    bool objectInWorld = false;
    ColliderGeometry geom;  // world geometry as last applied
    btTransform local = btTransform::getIdentity();  // pose in the owner's frame (solids of a body)
    uint64_t version = 0;
    uint32_t revision = 0;
    bool ownerStale = true;  // a body came or went on its object or above it: look for its owner again
    uint64_t movedAt = 0;  // trigger detection count when its Bullet pose or shape last changed
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    uint64_t id = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderRec*> solids;  // by id; the child index of the compound
    std::vector<ColliderRec*> triggers;
    bool structureDirty = true;
    bool inWorld = false;
    bool kinematic = false;
    bool created = false;
    btTransform comLocal = btTransform::getIdentity();
    uint64_t version = 0;
    uint32_t revision = 0;
    btVector3 preVelocity{0, 0, 0};
    btVector3 pinnedOrigin{0, 0, 0};
    bool movedByCode = false;  // a kinematic MovePosition/MoveRotation this step
    btTransform moveTarget = btTransform::getIdentity();
    uint64_t movedAt = 0;  // as for colliders; dynamic bodies also count as moved while awake
    bool activeBeforeStep = false;
};

using PairKey = std::pair<uint64_t, uint64_t>;

struct PairSides {
    ColliderRec* a;
    ColliderRec* b;
};

struct TriggerPair {
    ColliderRec* a;
    ColliderRec* b;
    // The objects of each side that heard the enter (the collider's own, its body's). Exactly these
    // hear the exit, so a collider that changes bodies in between leaves nobody counting forever.
    std::vector<Ref<GameObject>> heard[2];
};

struct Event {
    // BodyEnter: an overlap goes on but one side's collider now belongs to another body, whose object
    // hears the enter late.
    enum class Kind { TriggerEnter, BodyEnter, TriggerExit, CollisionEnter };
    Kind kind = Kind::TriggerEnter;
    PairKey key;
    Ref<Collider> a, b;
    int side = 0;                           // BodyEnter
    std::vector<Ref<GameObject>> exitTo[2];  // TriggerExit: who hears it on each side
    bool removal = false;  // after a collider or body left: nothing that is being destroyed hears it
    bool started = false;
    bool cancelled = false;
    // CollisionEnter: what each side hears, less the other side's collider, object and body, which are
    // filled in from the handles when it is delivered (a callback before it may have destroyed them).
    Collision forA, forB;
    Ref<Rigidbody> bodyA, bodyB;  // each side's body when they met
};

// The world's records by id, in id order. Ids only grow, so adding one appends; removing one empties
// its slot, and the empty slots are dropped when they are many. Every step walks these tables several
// times; a tree's scattered nodes made that walk a visible share of a busy room's frame.
template <class T>
class IdTable {
public:
    struct Entry {
        uint64_t id;
        std::unique_ptr<T> rec;
    };
    class iterator {
    public:
        iterator(Entry* at, Entry* end) : _at(at), _end(end) { Skip(); }
        Entry& operator*() const { return *_at; }
        iterator& operator++() {
            ++_at;
            Skip();
            return *this;
        }
        bool operator!=(const iterator& other) const { return _at != other._at; }

    private:
        void Skip() {
            while (_at != _end && !_at->rec) ++_at;
        }
        Entry* _at;
        Entry* _end;
    };

    void emplace(uint64_t id, std::unique_ptr<T>&& rec) {
        assert(_entries.empty() || _entries.back().id < id);
        if (_holes > 32 && _holes > _entries.size() / 2) {
            std::erase_if(_entries, [](const Entry& e) { return !e.rec; });
            _holes = 0;
        }
        _entries.push_back({id, std::move(rec)});
    }
    void erase(uint64_t id) {
        auto it = std::lower_bound(_entries.begin(), _entries.end(), id, [](const Entry& e, uint64_t key) { return e.id < key; });
        if (it == _entries.end() || it->id != id || !it->rec) return;
        it->rec.reset();
        ++_holes;
    }
    bool empty() const { return _entries.size() == _holes; }
    void clear() {
        _entries.clear();
        _holes = 0;
    }
    iterator begin() { return {_entries.data(), _entries.data() + _entries.size()}; }
    iterator end() { return {_entries.data() + _entries.size(), _entries.data() + _entries.size()}; }

private:
    std::vector<Entry> _entries;
    size_t _holes = 0;
};

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

uint32_t LayerBit(const ColliderRec* rec) {
    const int layer = rec->collider->gameObject()->layer;
    return layer >= 0 && layer < 32 ? 1u << layer : 0;
}

// The layers of a Bullet object's colliders as bits (a body's solids may sit on several).
uint32_t LayerBits(const btCollisionObject* obj) {
    if (obj->getUserIndex() == kUserCollider) return LayerBit(static_cast<const ColliderRec*>(obj->getUserPointer()));
    if (obj->getUserIndex() != kUserBody) return 0;
    uint32_t bits = 0;
    for (const ColliderRec* s : static_cast<const BodyRec*>(obj->getUserPointer())->solids) bits |= LayerBit(s);
    return bits;
}

// Pairs pass Bullet's own group test and then the layer file's ignored pairs: two objects whose every
// layer ignores every layer of the other never become a pair, so they cost nothing in the narrow phase
// or the solver and never touch.
struct LayerFilter : btOverlapFilterCallback {
    std::array<uint32_t, 32> ignored{};
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        return !Ignores(LayerBits(static_cast<const btCollisionObject*>(p0->m_clientObject)),
                        LayerBits(static_cast<const btCollisionObject*>(p1->m_clientObject)));
    }
    bool Ignores(uint32_t a, uint32_t b) const {
        if (a == 0 || b == 0) return false;
        for (int layer = 0; layer < 32; ++layer)
            if ((a & (1u << layer)) && (b & ~ignored[static_cast<size_t>(layer)]) != 0) return false;
        return true;
    }
};

// A box whose pose turns its axes onto the world's (in any order, either way round): its half size
// along the world's axes.
bool SquareBox(const btCollisionShape& shape, const btTransform& pose, btVector3& half) {
    if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btVector3 own = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
    const btMatrix3x3& m = pose.getBasis();
    // Most stand unturned (or turned by half turns): nothing off the diagonal, each axis its own.
    if (std::fabs(m[0][1]) <= 1e-5f && std::fabs(m[0][2]) <= 1e-5f && std::fabs(m[1][0]) <= 1e-5f &&
        std::fabs(m[1][2]) <= 1e-5f && std::fabs(m[2][0]) <= 1e-5f && std::fabs(m[2][1]) <= 1e-5f) {
        half = own;
        return true;
    }
    half.setZero();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const float a = std::fabs(m[row][col]);
            if (a > 1e-5f && a < 1 - 1e-5f) return false;
            if (a >= 1 - 1e-5f) half[row] += own[col];
        }
    return true;
}

// Whether contacts can turn the object: a static or kinematic one never, a body with all three
// rotations frozen neither.
bool Turns(const btCollisionObject* object) {
    const btRigidBody* body = btRigidBody::upcast(object);
    return body && !body->isStaticOrKinematicObject() && !body->getAngularFactor().fuzzyZero();
}

// Box against box. When both stand square to the world's axes and neither can turn (walking actors with
// frozen rotation on floors, against walls, crates and each other), their contact is one point in the
// middle of the face they share, on the axis of least overlap: for bodies that only move, that point
// pushes and rubs exactly as the four corners of the patch would, and the solver gets a quarter of the
// rows. The general test that finds those four corners was a seventh of a busy room's frame, and their
// rows most of its solver. Every other pair of boxes goes to that general test.
class SquareBoxAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    SquareBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                       const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(info, a, b) {
        if (m_dispatcher->needsCollision(a->getCollisionObject(), b->getCollisionObject()))
            _manifold = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    }
    ~SquareBoxAlgorithm() override {
        if (_manifold) m_dispatcher->releaseManifold(_manifold);
    }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo& info,
                          btManifoldResult* result) override {
        if (!_manifold) return;
        result->setPersistentManifold(_manifold);
        const btTransform& poseA = a->getWorldTransform();
        const btTransform& poseB = b->getWorldTransform();
        btVector3 halfA, halfB;
        if (Turns(a->getCollisionObject()) || Turns(b->getCollisionObject()) || !SquareBox(*a->getCollisionShape(), poseA, halfA) ||
            !SquareBox(*b->getCollisionShape(), poseB, halfB)) {
            btDiscreteCollisionDetectorInterface::ClosestPointInput input;
            input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
            input.m_transformA = poseA;
            input.m_transformB = poseB;
            btBoxBoxDetector detector(static_cast<const btBoxShape*>(a->getCollisionShape()),
                                      static_cast<const btBoxShape*>(b->getCollisionShape()));
            detector.getClosestPoints(input, *result, info.m_debugDraw);
        } else {
            AddSquareContact(poseA.getOrigin(), halfA, poseB.getOrigin(), halfB, *result);
        }
        // Points kept from earlier steps are checked against the new poses; those that came apart go.
        result->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (_manifold) manifolds.push_back(_manifold);
    }

    // Like the general test, boxes that do not touch add no point (earlier points last while they stay
    // within the contact distance).
    static void AddSquareContact(const btVector3& centreA, const btVector3& halfA, const btVector3& centreB,
                                 const btVector3& halfB, btManifoldResult& result) {
        const btVector3 at = centreB - centreA;
        int axis = -1;
        float least = 0;
        for (int i = 0; i < 3; ++i) {
            const float overlap = halfA[i] + halfB[i] - std::fabs(at[i]);
            if (overlap < 0) return;
            if (axis < 0 || overlap < least) {
                axis = i;
                least = overlap;
            }
        }
        btVector3 point;
        for (int i = 0; i < 3; ++i) {
            const float lo = std::max(centreA[i] - halfA[i], centreB[i] - halfB[i]);
            const float hi = std::min(centreA[i] + halfA[i], centreB[i] + halfB[i]);
            point[i] = 0.5f * (lo + hi);
        }
        // On B's face towards A; the normal points from B to A.
        const float side = at[axis] >= 0 ? 1.0f : -1.0f;
        point[axis] = centreB[axis] - side * halfB[axis];
        btVector3 normal(0, 0, 0);
        normal[axis] = -side;
        result.addContactPoint(normal, point, -least);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override {
            void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SquareBoxAlgorithm));
            return new (memory) SquareBoxAlgorithm(info, a, b);
        }
    };

private:
    btPersistentManifold* _manifold = nullptr;
};

// Triggers and bodies without a solid collider can never form a pair (their filter mask is 0), yet
// they need their true bounding box in the broadphase: queries and other triggers look for them there.
// Whenever such a box moves (a flying shot: its trigger and its body, every frame) or is added, Bullet
// also searched both of its trees for new pairs of it, which was most of what a shot cost. Within this
// scope the broadphase leaves that search for its own pass over the moved boxes, which is off, so it
// does not happen; boxes that can pair are searched as always.
class NoPairSearch {
public:
    NoPairSearch(btDbvtBroadphase& broadphase, int filterMask) : _broadphase(broadphase), _on(filterMask == 0) {
        if (_on) _broadphase.m_deferedcollide = true;
    }
    ~NoPairSearch() {
        if (_on) _broadphase.m_deferedcollide = false;
    }
    NoPairSearch(const NoPairSearch&) = delete;
    NoPairSearch& operator=(const NoPairSearch&) = delete;

private:
    btDbvtBroadphase& _broadphase;
    bool _on;
};

int FilterMask(const btCollisionObject& object) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    return proxy ? proxy->m_collisionFilterMask : -1;
}

// Bullet's world, less the work it did on bodies asleep and on boxes that cannot pair.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), _broadphase(*broadphase) {}

    void UpdateAabb(btCollisionObject* object) {
        NoPairSearch quiet(_broadphase, FilterMask(*object));
        updateSingleAabb(object);
    }

    // The boxes of the objects awake, before each step's collision detection (as Bullet's own).
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* object = m_collisionObjects[i];
            if (m_forceUpdateAllAabbs || object->isActive()) UpdateAabb(object);
        }
    }

protected:
    // Before each step Bullet damps every dynamic body and predicts its pose, asleep or not. A body asleep
    // has no velocity (Bullet zeroes it while the body sleeps, and whatever sets one wakes the body
    // first), so both came out as they were: for the 400 drops at rest in a busy room, a twentieth of
    // its frame. A body that falls asleep gets its predicted pose set to where it lies
    // (PhysicsWorld::WriteBack), as the next of these predictions would have set it.
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }

private:
    btDbvtBroadphase& _broadphase;
};

}  // namespace

class PhysicsWorld final : public EngineSystem {
public:
    static PhysicsWorld& Get() {
        static PhysicsWorld world;
        return world;
    }
    static PhysicsWorld* Existing() { return s_existing; }

    PhysicsWorld() {
        Engine::AddSystem(this);
        s_existing = this;
    }
    ~PhysicsWorld() override {
        s_existing = nullptr;
        Engine::RemoveSystem(this);
        // The world lets go of its objects first; the records own them.
        DestroyWorld();
        for (auto& [id, rec] : _colliders) rec->collider->_record = nullptr;
        for (auto& [id, rec] : _bodies) rec->rb->_record = nullptr;
    }

    int Order() const override { return -100; }
    void OnFixedStep() override { Step(); }
    void OnReset() override {
        // Every object is gone by now, so are their records; start the next run from a clean world.
        DestroyWorld();
        for (auto& [id, rec] : _colliders) rec->collider->_record = nullptr;
        for (auto& [id, rec] : _bodies) rec->rb->_record = nullptr;
        _overlaps.clear();
        _touching.clear();
        _events.clear();
        _colliders.clear();
        _bodies.clear();
        _bodyHolders.clear();
        _graveyard.clear();
        _reuseValid = false;
        _sceneDirty = true;
        GravityValue() = kDefaultGravity;
    }

    void EnsureWorld() {
        if (_world) return;
        // Bullet allocates and clears its pools of contact manifolds and pair algorithms whole with each
        // world: 4096 of each by default, about 4.5 MB cleared twice, the most of the engine's part of a
        // room's first build after a reset. The busiest room (80 enemies, 400 drops) holds about 730
        // pairs at its peak, an ordinary room under 20; past the pool Bullet takes each from the heap, with
        // the same results.
        btDefaultCollisionConstructionInfo pools;
        pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
        pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        _config = std::make_unique<btDefaultCollisionConfiguration>(pools);
        _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
        // Spheres against boxes (drops and balls on floors and walls) get Bullet's analytic test; by
        // default they go through the general convex test, the most of a busy room's narrow phase.
        if (!_sphereBox) {
            _sphereBox = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
            _boxSphere = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
            _boxSphere->m_swapped = true;
        }
        _dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, _sphereBox.get());
        _dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, _boxSphere.get());
        if (!_squareBoxes) _squareBoxes = std::make_unique<SquareBoxAlgorithm::CreateFunc>();
        _dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, _squareBoxes.get());
        _broadphase = std::make_unique<btDbvtBroadphase>();
        _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        _world = std::make_unique<DynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
        _world->setGravity(B(GravityValue()));
        // Warm-started contacts converge in a few passes for our scenes (loose bodies on a floor, few
        // stacks); the default ten were most of a busy room's step.
        _world->getSolverInfo().m_numIterations = 6;
        // A body slower than its sleeping thresholds for half a second sleeps (Bullet waits two seconds).
        // Thrown drops have settled within a second; a room's burst of them was then simulated at rest
        // for one and a half more, nearly half of the busy room's solver work.
        gDeactivationTime = 0.5f;
        // Static objects and triggers only change when we move them (and then we update them ourselves).
        _world->setForceUpdateAllAabbs(false);
        _layerFilter.ignored = physics_detail::IgnoredCollisions();
        _world->getPairCache()->setOverlapFilterCallback(&_layerFilter);
    }

    void DestroyWorld() {
        _world.reset();
        _solver.reset();
        _broadphase.reset();
        _dispatcher.reset();
        _config.reset();
    }

    // --- registration -------------------------------------------------------------------------------

    void Register(Collider& c) {
        if (c._record) return;
        EnsureWorld();
        auto rec = std::make_unique<ColliderRec>();
        rec->collider = &c;
        rec->id = _nextId++;
        c._record = rec.get();
        _colliders.emplace(rec->id, std::move(rec));
        _sceneDirty = true;
    }

    void Unregister(Collider& c) {
        auto* rec = static_cast<ColliderRec*>(c._record);
        if (!rec) return;
        RemovePairsOf(rec);
        Detach(*rec);
        c._record = nullptr;
        _colliders.erase(rec->id);
        _sceneDirty = true;
        FlushIfIdle();
    }

    void Register(Rigidbody& r) {
        if (r._record) return;
        EnsureWorld();
        auto rec = std::make_unique<BodyRec>();
        rec->rb = &r;
        rec->id = _nextId++;
        r._record = rec.get();
        _bodies.emplace(rec->id, std::move(rec));
        ++_bodyHolders[r.gameObject()];
        ++_epoch;
        OwnersChangedUnder(r.gameObject());
        _sceneDirty = true;
    }

    // Only the colliders on this object and below it can change bodies when a body comes or goes here;
    // the rest keep theirs (bullets come and go every step in a fight, and looking again for the owner of
    // every collider of the room each time was most of the scene sync).
    static void OwnersChangedUnder(GameObject* object) {
        for (auto& component : object->components())
            if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->_record) RecOf(c)->ownerStale = true;
        for (Transform* child : object->transform()->children()) OwnersChangedUnder(child->gameObject());
    }

    void Unregister(Rigidbody& r) {
        auto* rec = static_cast<BodyRec*>(r._record);
        if (!rec) return;
        if (rec->body) {
            // Keep what the body was doing, should it come back.
            r._velocity = G(rec->body->getLinearVelocity());
            r._angularVelocity = G(rec->body->getAngularVelocity());
            if (rec->inWorld) _world->removeRigidBody(rec->body.get());
        }
        // Its colliders stay and become static (or join a body further up) at the next sync; the body's
        // object stops hearing about their overlaps now.
        for (auto* list : {&rec->solids, &rec->triggers})
            for (ColliderRec* c : *list) {
                c->owner = nullptr;
                c->placed = false;
                ReconcileBodyListeners(c);
            }
        r._record = nullptr;
        _bodies.erase(rec->id);
        if (auto it = _bodyHolders.find(r.gameObject()); it != _bodyHolders.end() && --it->second == 0) _bodyHolders.erase(it);
        ++_epoch;
        OwnersChangedUnder(r.gameObject());
        _sceneDirty = true;
        FlushIfIdle();
    }

    static BodyRec* BodyOf(const Rigidbody* rb) { return rb ? static_cast<BodyRec*>(rb->_record) : nullptr; }
    static ColliderRec* RecOf(const Collider* c) { return c ? static_cast<ColliderRec*>(c->_record) : nullptr; }

    // The registered body this collider belongs to: the nearest on its object or a parent.
    static BodyRec* FindOwner(const Collider& c) {
        // Only objects holding a registered body can own one: the others' components need no look (a
        // room's hundreds of static colliders would otherwise cast every component up their chains).
        PhysicsWorld* world = s_existing;
        if (!world || world->_bodyHolders.empty()) return nullptr;
        for (Transform* t = c.transform(); t; t = t->parent()) {
            if (!world->_bodyHolders.count(t->gameObject())) continue;
            for (auto& component : t->gameObject()->components())
                if (auto* rb = dynamic_cast<Rigidbody*>(component.get()); rb && rb->_record) return BodyOf(rb);
        }
        return nullptr;
    }

    // --- keeping Bullet in step with the scene ------------------------------------------------------

    static btTransform Frame(const BodyRec& b) {
        Transform* t = b.rb->transform();
        return Pose(t->position(), t->rotation());
    }

    void RemoveObject(ColliderRec& rec) {
        if (rec.object && rec.objectInWorld) _world->removeCollisionObject(rec.object.get());
        rec.objectInWorld = false;
    }

    // Takes the collider out of Bullet and out of its body (the shape survives until the next sync ends,
    // since the body's compound may still point at it).
    void Detach(ColliderRec& rec) {
        RemoveObject(rec);
        rec.object.reset();
        if (rec.owner) {
            EraseValue(rec.owner->solids, &rec);
            EraseValue(rec.owner->triggers, &rec);
            rec.owner->structureDirty = true;
        }
        if (rec.shape) _graveyard.push_back(std::move(rec.shape));
        rec.owner = nullptr;
        rec.placed = false;
    }

    void PlaceObject(ColliderRec& rec) {
        if (!rec.object) {
            rec.object = std::make_unique<btCollisionObject>();
            rec.object->setUserIndex(kUserCollider);
            rec.object->setUserPointer(&rec);
        }
        RemoveObject(rec);
        rec.object->setCollisionShape(rec.shape.get());
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rec.object->setCollisionFlags(flags);
        rec.object->setFriction(0.6f);
        // Bullet multiplies the two sides' restitution: static geometry passes the body's own through.
        rec.object->setRestitution(1.0f);
        btTransform pose = Pose(rec.geom.center, rec.geom.rotation);
        rec.object->setWorldTransform(pose);
        rec.object->setInterpolationWorldTransform(pose);
        if (rec.trigger) {
            NoPairSearch quiet(*_broadphase, 0);
            _world->addCollisionObject(rec.object.get(), kGroupTrigger, 0);
        } else {
            _world->addCollisionObject(rec.object.get(), kGroupStatic, kGroupDynamic);
        }
        // Not active: the step then leaves its bounding box alone until we move it.
        rec.object->forceActivationState(ISLAND_SLEEPING);
        rec.objectInWorld = true;
        rec.movedAt = _detections;
    }

    void InsertById(std::vector<ColliderRec*>& list, ColliderRec* rec) {
        auto at = std::lower_bound(list.begin(), list.end(), rec, [](ColliderRec* x, ColliderRec* y) { return x->id < y->id; });
        list.insert(at, rec);
    }

    void SyncCollider(ColliderRec& rec) {
        Collider* c = rec.collider;
        Transform* t = c->transform();
        const uint64_t version = t->version();
        const bool moved = version != rec.version;
        BodyRec* owner = rec.owner;
        if (moved || rec.ownerStale || !rec.placed) {
            owner = FindOwner(*c);
            rec.ownerStale = false;
        }
        const bool trigger = c->isTrigger();
        if (!moved && rec.placed && owner == rec.owner && trigger == rec.trigger && c->revision() == rec.revision) return;

        ColliderGeometry g = c->geometry();
        BodyRec* const previousOwner = rec.owner;
        if (rec.placed && (owner != rec.owner || trigger != rec.trigger)) Detach(rec);
        const bool reshape = !rec.shape || !SameDims(g, rec.geom);
        const bool wasPlaced = rec.placed;
        rec.geom = g;
        if (reshape) {
            if (rec.shape) _graveyard.push_back(std::move(rec.shape));
            rec.shape = CreateShape(g);
            if (rec.owner && !rec.trigger) rec.owner->structureDirty = true;
        }
        rec.owner = owner;
        rec.trigger = trigger;
        rec.version = version;
        rec.revision = c->revision();
        if (previousOwner != owner) ReconcileBodyListeners(&rec);

        const bool ownObject = trigger || !owner;
        if (!rec.placed) {
            rec.placed = true;
            if (owner) {
                InsertById(trigger ? owner->triggers : owner->solids, &rec);
                if (!trigger) owner->structureDirty = true;
            }
            if (ownObject) PlaceObject(rec);
        } else if (ownObject && reshape) {
            PlaceObject(rec);
        }

        if (ownObject) {
            btTransform pose = Pose(g.center, g.rotation);
            rec.object->setWorldTransform(pose);
            rec.object->setInterpolationWorldTransform(pose);
            _world->UpdateAabb(rec.object.get());
            rec.movedAt = _detections;
            if (!trigger && wasPlaced && moved) WakeAround(*rec.object);
        } else {
            btTransform local = Frame(*owner).inverse() * Pose(g.center, g.rotation);
            if (!NearlySame(local, rec.local)) {
                rec.local = local;
                owner->structureDirty = true;
            }
        }
    }

    // Bodies asleep on a static collider that code moves should notice.
    void WakeAround(btCollisionObject& object) {
        struct Waker : btBroadphaseAabbCallback {
            bool process(const btBroadphaseProxy* proxy) override {
                auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
                if (obj->getUserIndex() == kUserBody && !obj->isStaticOrKinematicObject()) obj->activate();
                return true;
            }
        } waker;
        btVector3 lo, hi;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        _broadphase->aabbTest(lo, hi, waker);
    }

    void ApplyFactors(BodyRec& b) {
        RigidbodyConstraints c = b.rb->constraints();
        b.body->setLinearFactor(LinearFactor(c));
        b.body->setAngularFactor(AngularFactor(c));
        b.body->setLinearVelocity(b.body->getLinearVelocity() * LinearFactor(c));
        b.body->setAngularVelocity(b.body->getAngularVelocity() * AngularFactor(c));
    }

    void Rebuild(BodyRec& b) {
        Rigidbody* rb = b.rb;
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &b.empty);
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserIndex(kUserBody);
            b.body->setUserPointer(&b);
        }
        btRigidBody* body = b.body.get();
        if (b.inWorld) _world->removeRigidBody(body);
        b.inWorld = false;

        btCollisionShape* shape = &b.empty;
        b.compound.reset();
        b.comLocal = btTransform::getIdentity();
        if (b.solids.size() == 1) {
            shape = b.solids[0]->shape.get();
            b.comLocal = b.solids[0]->local;
        } else if (b.solids.size() > 1) {
            btVector3 com(0, 0, 0);
            float total = 0;
            for (ColliderRec* s : b.solids) {
                float w = std::max(Volume(s->geom), 1e-9f);
                com += s->local.getOrigin() * w;
                total += w;
            }
            com /= total;
            b.comLocal.setOrigin(com);
            b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
            for (ColliderRec* s : b.solids) {
                btTransform child = s->local;
                child.setOrigin(child.getOrigin() - com);
                b.compound->addChildShape(child, s->shape.get());
            }
            shape = b.compound.get();
        }
        body->setCollisionShape(shape);

        const bool kinematic = rb->isKinematic();
        const float mass = kinematic ? 0.0f : std::max(rb->mass(), 1e-7f);
        btVector3 inertia(0, 0, 0);
        if (!kinematic) {
            if (b.solids.empty())
                inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
            else
                shape->calculateLocalInertia(mass, inertia);
        }
        body->setMassProps(mass, inertia);
        int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        int bodyFlags = body->getFlags() & ~(BT_DISABLE_WORLD_GRAVITY | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        if (!rb->useGravity() || kinematic) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
        // A body that cannot turn never spins, so its gyroscopic term, worked out for every walking actor
        // each step, always came out zero.
        if (!AngularFactor(rb->constraints()).fuzzyZero()) bodyFlags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        body->setFlags(bodyFlags);
        body->setDamping(Damping(rb->drag()), Damping(rb->angularDrag()));
        body->setSleepingThresholds(0.1f, 0.15f);
        body->setFriction(0.6f);
        body->setRestitution(rb->bounciness());
        body->updateInertiaTensor();

        btTransform pose = Frame(b) * b.comLocal;
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        if (!b.created) {
            b.created = true;
            body->setLinearVelocity(B(rb->_velocity));
            body->setAngularVelocity(B(rb->_angularVelocity));
        }
        if (kinematic) {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
        ApplyFactors(b);

        int group = kinematic ? kGroupKinematic : kGroupDynamic;
        int mask = b.solids.empty() ? 0 : kinematic ? kGroupDynamic : (kGroupDynamic | kGroupStatic | kGroupKinematic);
        {
            NoPairSearch quiet(*_broadphase, mask);
            _world->addRigidBody(body, group, mask);
        }
        if (!rb->useGravity() || kinematic) body->setGravity(btVector3(0, 0, 0));
        if (kinematic)
            body->forceActivationState(DISABLE_DEACTIVATION);
        else {
            body->forceActivationState(ACTIVE_TAG);
            body->setDeactivationTime(0);
        }
        b.inWorld = true;
        b.kinematic = kinematic;
        b.movedAt = _detections;
        b.structureDirty = false;
        b.revision = rb->revision();
        b.version = rb->transform()->version();
    }

    void SyncBody(BodyRec& b) {
        if (!b.body || b.structureDirty || b.rb->revision() != b.revision) {
            Rebuild(b);
            return;
        }
        const uint64_t version = b.rb->transform()->version();
        if (version == b.version) return;
        // Code moved the object: the body goes there at once (no sweep, no derived velocity).
        btTransform pose = Frame(b) * b.comLocal;
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        if (!b.kinematic) b.body->activate(true);
        _world->UpdateAabb(b.body.get());
        b.version = version;
        b.movedAt = _detections;
    }

    void SyncScene() {
        if (!_world) return;
        // Nothing registered, changed or moved since the last look: queries in a row cost nothing.
        if (!_sceneDirty && Transform::LatestVersion() == _syncedAt) return;
        for (auto& [id, rec] : _colliders) SyncCollider(*rec);
        for (auto& [id, rec] : _bodies) SyncBody(*rec);
        _graveyard.clear();
        _sceneDirty = false;
        _syncedAt = Transform::LatestVersion();
    }

    void MarkDirty() { _sceneDirty = true; }

    void ApplyPendingMotion(BodyRec& b) {
        Rigidbody* rb = b.rb;
        btRigidBody* body = b.body.get();
        const float dt = Time::kFixedDeltaTime;
        const RigidbodyConstraints c = rb->constraints();
        if (!b.kinematic) {
            bool wake = false;
            if (rb->_velocitySet) {
                body->setLinearVelocity(B(MaskLinear(rb->_velocity, c)));
                wake = true;
            }
            if (rb->_angularVelocitySet) {
                body->setAngularVelocity(B(MaskAngular(rb->_angularVelocity, c)));
                wake = true;
            }
            Vector3 dv = (rb->_force * dt + rb->_impulse) / std::max(rb->mass(), 1e-7f) + rb->_velocityChange + rb->_acceleration * dt;
            if (dv != Vec3::zero) {
                body->setLinearVelocity(body->getLinearVelocity() + B(MaskLinear(dv, c)));
                wake = true;
            }
            Vector3 angularImpulse = rb->_torque * dt + rb->_torqueImpulse;
            btVector3 dw = body->getInvInertiaTensorWorld() * B(angularImpulse) +
                           B(rb->_angularVelocityChange + rb->_angularAcceleration * dt);
            if (!dw.fuzzyZero()) {
                body->setAngularVelocity(body->getAngularVelocity() + dw * AngularFactor(c));
                wake = true;
            }
            if (wake) body->activate(true);
        }
        rb->_velocitySet = rb->_angularVelocitySet = false;
        rb->_force = rb->_impulse = rb->_velocityChange = rb->_acceleration = Vec3::zero;
        rb->_torque = rb->_torqueImpulse = rb->_angularVelocityChange = rb->_angularAcceleration = Vec3::zero;

        if (rb->_hasMovePosition || rb->_hasMoveRotation) {
            Transform* t = rb->transform();
            Vector3 p = rb->_hasMovePosition ? rb->_movePosition : t->position();
            Quaternion q = rb->_hasMoveRotation ? glm::normalize(rb->_moveRotation) : t->rotation();
            if (!b.kinematic && rb->_hasMovePosition && rb->_moveBlockers != 0) p = SlideTarget(b, t->position(), p, q);
            rb->_hasMovePosition = rb->_hasMoveRotation = false;
            btTransform target = Pose(p, q) * b.comLocal;
            body->setWorldTransform(target);
            if (b.kinematic) {
                // Keeping the old interpolation pose lets Bullet derive the sweep velocity that pushes others.
                b.movedByCode = true;
                b.moveTarget = Pose(p, q);
            } else {
                body->setInterpolationWorldTransform(target);
                body->activate(true);
            }
            _world->UpdateAabb(body);
            b.movedAt = _detections;
        }
        if (rb->_sleepRequest != 0 && !b.kinematic) {
            if (rb->_sleepRequest > 0) {
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
                body->forceActivationState(ISLAND_SLEEPING);
            } else {
                body->activate(true);
            }
        }
        rb->_sleepRequest = 0;
        b.activeBeforeStep = body->isActive();
        b.pinnedOrigin = body->getWorldTransform().getOrigin();
        b.preVelocity = body->getLinearVelocity();
    }

    // After the step: transforms follow the bodies; triggers on moving bodies follow their transforms.
    void WriteBack(BodyRec& b) {
        btRigidBody* body = b.body.get();
        Transform* t = b.rb->transform();
        if (b.kinematic) {
            if (!b.movedByCode) return;
            b.movedByCode = false;
            t->SetPositionAndRotation(G(b.moveTarget.getOrigin()), G(b.moveTarget.getRotation()));
        } else {
            // A body that fell asleep in this step still moved in it.
            if (!body->isActive() && !b.activeBeforeStep) return;
            b.movedAt = _detections;
            const btVector3 linear = LinearFactor(b.rb->constraints());
            if (linear.x() == 0 || linear.y() == 0 || linear.z() == 0) {
                // Solver corrections can still nudge a frozen axis; hold it exactly.
                btTransform w = body->getWorldTransform();
                btVector3 o = w.getOrigin();
                for (int i = 0; i < 3; ++i)
                    if (linear[i] == 0) o[i] = b.pinnedOrigin[i];
                w.setOrigin(o);
                body->setWorldTransform(w);
                body->setLinearVelocity(body->getLinearVelocity() * linear);
            }
            btTransform f = body->getWorldTransform() * b.comLocal.inverse();
            t->SetPositionAndRotation(G(f.getOrigin()), G(f.getRotation()));
            _world->UpdateAabb(body);
            if (!body->isActive()) body->setInterpolationWorldTransform(body->getWorldTransform());
        }
        b.version = t->version();
        for (ColliderRec* s : b.solids) s->version = s->collider->transform()->version();
        for (ColliderRec* s : b.triggers) {
            s->geom = s->collider->geometry();
            btTransform pose = Pose(s->geom.center, s->geom.rotation);
            s->object->setWorldTransform(pose);
            s->object->setInterpolationWorldTransform(pose);
            _world->UpdateAabb(s->object.get());
            s->version = s->collider->transform()->version();
            s->movedAt = _detections;
        }
    }

    // --- the step -----------------------------------------------------------------------------------

    void Step() {
        if (!_world || (_colliders.empty() && _bodies.empty())) return;
        _layerFilter.ignored = physics_detail::IgnoredCollisions();
        SyncScene();
        for (auto& [id, b] : _bodies) ApplyPendingMotion(*b);
        _world->stepSimulation(Time::kFixedDeltaTime, 0, Time::kFixedDeltaTime);
        for (auto& [id, b] : _bodies) WriteBack(*b);
        DetectTriggers();
        DetectCollisions();
        Dispatch();
    }

    static ColliderRec* ColliderOf(const btCollisionObject* obj, int childIndex) {
        if (obj->getUserIndex() == kUserCollider) return static_cast<ColliderRec*>(obj->getUserPointer());
        if (obj->getUserIndex() != kUserBody) return nullptr;
        auto* b = static_cast<BodyRec*>(obj->getUserPointer());
        if (b->solids.size() == 1) return b->solids[0];
        if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size())) return b->solids[static_cast<size_t>(childIndex)];
        return nullptr;
    }

    // The one solid collider a Bullet object stands for, if it stands for exactly one.
    static ColliderRec* SingleSolid(const btCollisionObject* obj) {
        if (obj->getUserIndex() == kUserCollider) {
            auto* rec = static_cast<ColliderRec*>(obj->getUserPointer());
            return rec->trigger ? nullptr : rec;
        }
        if (obj->getUserIndex() != kUserBody) return nullptr;
        auto* b = static_cast<BodyRec*>(obj->getUserPointer());
        return b->solids.size() == 1 ? b->solids[0] : nullptr;
    }

    static PairKey KeyOf(const ColliderRec* x, const ColliderRec* y) {
        return x->id < y->id ? PairKey{x->id, y->id} : PairKey{y->id, x->id};
    }

    // Overlap only, no contact points. A sphere on either side has an exact answer: the other collider's
    // own closest point (boxes keep the corners the physics margin rounds). The rest goes to GJK, which
    // answers overlap without the penetration depth a contact test would work out. All our shapes are
    // convex. GJK measures between the shapes' cores; the margins (a sphere's radius, a box's rounding)
    // make up the rest.
    static bool Overlap(const ColliderRec& x, const btTransform& tx, const ColliderRec& y, const btTransform& ty) {
        if (x.geom.kind == ColliderGeometry::Kind::Sphere) return SphereTouches(x, tx, y, ty);
        if (y.geom.kind == ColliderGeometry::Kind::Sphere) return SphereTouches(y, ty, x, tx);
        btGjkEpaSolver2::sResults result;
        const auto* a = static_cast<const btConvexShape*>(x.shape.get());
        const auto* b = static_cast<const btConvexShape*>(y.shape.get());
        if (!btGjkEpaSolver2::Distance(a, tx, b, ty, ty.getOrigin() - tx.getOrigin(), result)) return true;
        return result.distance <= a->getMargin() + b->getMargin();
    }

    // The sphere `ball` at `ballPose` against `other` at `otherPose` (the poses of this step; the records
    // keep the colliders' sizes).
    static bool SphereTouches(const ColliderRec& ball, const btTransform& ballPose, const ColliderRec& other,
                              const btTransform& otherPose) {
        ColliderGeometry placed = other.geom;
        placed.center = G(otherPose.getOrigin());
        placed.rotation = G(otherPose.getRotation());
        const Vector3 centre = G(ballPose.getOrigin());
        return glm::length(placed.ClosestPoint(centre) - centre) <= ball.geom.radius;
    }

    void DetectTriggers() {
        ++_detections;
        _reuseValid = _reuseValid && _epoch == _epochAtDetection;
        _epochAtDetection = _epoch;
        struct Candidates : btBroadphaseAabbCallback {
            std::vector<const btCollisionObject*> list;
            bool process(const btBroadphaseProxy* proxy) override {
                list.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                return true;
            }
        } candidates;
        std::map<PairKey, PairSides> found;
        auto add = [&found](ColliderRec* trigger, ColliderRec* other) {
            auto key = KeyOf(trigger, other);
            if (!found.count(key)) found.emplace(key, trigger->id < other->id ? PairSides{trigger, other} : PairSides{other, trigger});
        };
        for (auto& [id, recPtr] : _colliders) {
            ColliderRec* trigger = recPtr.get();
            if (!trigger->placed || !trigger->trigger || !trigger->objectInWorld) continue;
            const btTransform& pose = trigger->object->getWorldTransform();
            btVector3 lo, hi;
            trigger->shape->getAabb(pose, lo, hi);
            candidates.list.clear();
            _broadphase->aabbTest(lo, hi, candidates);
            const bool triggerStill = Still(*trigger);
            for (const btCollisionObject* obj : candidates.list) {
                if (obj == trigger->object.get()) continue;
                if (obj->getUserIndex() == kUserBody) {
                    auto* b = static_cast<BodyRec*>(obj->getUserPointer());
                    if (b == trigger->owner || b->solids.empty()) continue;
                    // Nothing moved on either side: last step's answer holds (resting bodies in a trigger
                    // would otherwise be tested every step).
                    if (triggerStill && Still(*b)) {
                        for (ColliderRec* solid : b->solids) KeepOverlap(trigger, solid, found);
                        continue;
                    }
                    const btTransform& world = obj->getWorldTransform();
                    if (b->compound) {
                        for (int i = 0; i < b->compound->getNumChildShapes(); ++i) {
                            ColliderRec* solid = b->solids[static_cast<size_t>(i)];
                            if (Meet(*trigger, *solid) && Overlap(*trigger, pose, *solid, world * b->compound->getChildTransform(i)))
                                add(trigger, solid);
                        }
                    } else if (Meet(*trigger, *b->solids[0]) && Overlap(*trigger, pose, *b->solids[0], world)) {
                        add(trigger, b->solids[0]);
                    }
                    continue;
                }
                if (obj->getUserIndex() != kUserCollider) continue;
                auto* other = static_cast<ColliderRec*>(obj->getUserPointer());
                if (other->owner && other->owner == trigger->owner) continue;
                // The pair counts only when one of the two belongs to a body.
                if (!trigger->owner && !other->owner) continue;
                if (!Meet(*trigger, *other)) continue;
                if (triggerStill && Still(*other)) {
                    KeepOverlap(trigger, other, found);
                    continue;
                }
                if (Overlap(*trigger, pose, *other, obj->getWorldTransform())) add(trigger, other);
            }
        }
        _reuseValid = true;
        for (auto it = _overlaps.begin(); it != _overlaps.end();) {
            if (found.count(it->first)) {
                ++it;
                continue;
            }
            QueueExit(it->first, it->second, false);
            it = _overlaps.erase(it);
        }
        for (auto& [key, pair] : found) {
            if (_overlaps.count(key)) continue;
            TriggerPair entry;
            entry.a = pair.a;
            entry.b = pair.b;
            _overlaps.emplace(key, std::move(entry));
            Event e;
            e.kind = Event::Kind::TriggerEnter;
            e.key = key;
            e.a.Reset(pair.a->collider);
            e.b.Reset(pair.b->collider);
            _events.push_back(std::move(e));
        }
    }

    // Whether the layer file lets the two colliders meet at all.
    bool Meet(const ColliderRec& x, const ColliderRec& y) const { return !_layerFilter.Ignores(LayerBit(&x), LayerBit(&y)); }

    // Unchanged since the detection before this one, so an earlier answer about it still holds.
    bool Still(const ColliderRec& rec) const { return _reuseValid && rec.movedAt + 1 < _detections; }
    bool Still(const BodyRec& b) const {
        return _reuseValid && b.movedAt + 1 < _detections && (b.kinematic || !b.body->isActive());
    }
    void KeepOverlap(ColliderRec* trigger, ColliderRec* other, std::map<PairKey, PairSides>& found) const {
        auto key = KeyOf(trigger, other);
        if (auto it = _overlaps.find(key); it != _overlaps.end()) found.emplace(key, PairSides{it->second.a, it->second.b});
    }

    // The pair ends for everyone who heard its enter.
    void QueueExit(const PairKey& key, const TriggerPair& pair, bool removal) {
        Event e;
        e.kind = Event::Kind::TriggerExit;
        e.key = key;
        e.a.Reset(pair.a->collider);
        e.b.Reset(pair.b->collider);
        e.exitTo[0] = pair.heard[0];
        e.exitTo[1] = pair.heard[1];
        e.removal = removal;
        _events.push_back(std::move(e));
    }

    // A collider now belongs to another body (or to none): the old body's object hears the exits of the
    // collider's overlaps, the new one hears their enters.
    void ReconcileBodyListeners(ColliderRec* rec) {
        GameObject* own = rec->collider->gameObject();
        GameObject* body = rec->owner ? rec->owner->rb->gameObject() : nullptr;
        for (auto& [key, pair] : _overlaps) {
            const int side = pair.a == rec ? 0 : pair.b == rec ? 1 : -1;
            if (side < 0) continue;
            auto& heard = pair.heard[side];
            Event exit;
            for (auto it = heard.begin(); it != heard.end();) {
                GameObject* h = it->get();
                if (h && (h == own || h == body)) {
                    ++it;
                    continue;
                }
                if (h) exit.exitTo[side].push_back(*it);
                it = heard.erase(it);
            }
            if (!exit.exitTo[side].empty()) {
                exit.kind = Event::Kind::TriggerExit;
                exit.key = key;
                exit.a.Reset(pair.a->collider);
                exit.b.Reset(pair.b->collider);
                exit.removal = true;
                _events.push_back(std::move(exit));
            }
            bool bodyHeard = false;
            for (auto& h : heard) bodyHeard = bodyHeard || (body && h.get() == body);
            if (body && body != own && !bodyHeard) {
                Event enter;
                enter.kind = Event::Kind::BodyEnter;
                enter.key = key;
                enter.a.Reset(pair.a->collider);
                enter.b.Reset(pair.b->collider);
                enter.side = side;
                _events.push_back(std::move(enter));
            }
        }
    }

    static Rigidbody* BodyComponent(const ColliderRec* rec) { return rec->owner ? rec->owner->rb : nullptr; }
    static Vector3 PreVelocity(const ColliderRec* rec) {
        return rec->owner && !rec->owner->kinematic ? G(rec->owner->preVelocity) : Vec3::zero;
    }

    void DetectCollisions() {
        // First only which collider pairs touch (most of them rest and touched last step already);
        // contact points are gathered for the new pairs alone.
        struct Touch {
            PairKey key;
            int manifold;
        };
        std::vector<Touch> touches;
        // Last step's touches that still stand untouched by the step, by their place in _touching (which
        // stays sorted): they join the new list as they are, without sorting.
        std::vector<char> kept(_touching.size(), 0);
        const int manifolds = _dispatcher->getNumManifolds();
        auto dynamicBody = [](const btCollisionObject* o) { return o->getUserIndex() == kUserBody && !o->isStaticOrKinematicObject(); };
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (!dynamicBody(o0) && !dynamicBody(o1)) continue;
            // Neither side took part in the step (a body asleep on the floor): its points are those of the
            // last look, and so is whether the pair touches. Asleep drops were most of the points walked.
            if (!o0->isActive() && !o1->isActive()) {
                ColliderRec* c0 = SingleSolid(o0);
                ColliderRec* c1 = SingleSolid(o1);
                if (c0 && c1 && c0 != c1) {
                    const PairKey key = KeyOf(c0, c1);
                    auto at = std::lower_bound(_touching.begin(), _touching.end(), key);
                    if (at != _touching.end() && *at == key) kept[static_cast<size_t>(at - _touching.begin())] = 1;
                    continue;
                }
            }
            const size_t first = touches.size();
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() >= kContactSlop) continue;
                ColliderRec* c0 = ColliderOf(o0, pt.m_index0);
                ColliderRec* c1 = ColliderOf(o1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1 || c0->trigger || c1->trigger) continue;
                PairKey key = KeyOf(c0, c1);
                bool seen = false;
                for (size_t k = first; k < touches.size() && !seen; ++k) seen = touches[k].key == key;
                if (!seen) touches.push_back({key, i});
            }
        }
        std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
            return x.key < y.key || (x.key == y.key && x.manifold < y.manifold);
        });
        std::vector<PairKey> touching;
        touching.reserve(touches.size());
        for (size_t t = 0; t < touches.size(); ++t) {
            const PairKey key = touches[t].key;
            if (!touching.empty() && touching.back() == key) continue;
            touching.push_back(key);
            if (std::binary_search(_touching.begin(), _touching.end(), key)) continue;
            ColliderRec* a = nullptr;
            ColliderRec* b = nullptr;
            std::vector<ContactPoint> points;  // seen from a
            for (size_t u = t; u < touches.size() && touches[u].key == key; ++u) {
                btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(touches[u].manifold);
                for (int j = 0; j < m->getNumContacts(); ++j) {
                    const btManifoldPoint& pt = m->getContactPoint(j);
                    if (pt.getDistance() >= kContactSlop) continue;
                    ColliderRec* c0 = ColliderOf(m->getBody0(), pt.m_index0);
                    ColliderRec* c1 = ColliderOf(m->getBody1(), pt.m_index1);
                    if (!c0 || !c1 || KeyOf(c0, c1) != key) continue;
                    const bool zeroIsA = c0->id < c1->id;
                    a = zeroIsA ? c0 : c1;
                    b = zeroIsA ? c1 : c0;
                    // Bullet's normal points from body 1 towards body 0.
                    ContactPoint cp;
                    cp.point = G((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                    cp.normal = G(zeroIsA ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
                    cp.separation = pt.getDistance();
                    cp.thisCollider = a->collider;
                    cp.otherCollider = b->collider;
                    points.push_back(cp);
                }
            }
            if (!a || !b) continue;
            Event e;
            e.kind = Event::Kind::CollisionEnter;
            e.key = key;
            e.a.Reset(a->collider);
            e.b.Reset(b->collider);
            const Vector3 va = PreVelocity(a), vb = PreVelocity(b);
            e.bodyA.Reset(BodyComponent(a));
            e.bodyB.Reset(BodyComponent(b));
            e.forA.relativeVelocity = vb - va;
            e.forB.relativeVelocity = va - vb;
            for (ContactPoint cp : points) {
                e.forA.contacts.push_back(cp);
                cp.normal = -cp.normal;
                std::swap(cp.thisCollider, cp.otherCollider);
                e.forB.contacts.push_back(cp);
            }
            _events.push_back(std::move(e));
        }
        std::vector<PairKey> merged;
        merged.reserve(touching.size() + _touching.size());
        auto next = touching.begin();
        for (size_t k = 0; k < _touching.size(); ++k) {
            if (!kept[k]) continue;
            for (; next != touching.end() && *next < _touching[k]; ++next) merged.push_back(*next);
            if (next != touching.end() && *next == _touching[k]) ++next;
            merged.push_back(_touching[k]);
        }
        merged.insert(merged.end(), next, touching.end());
        _touching = std::move(merged);
    }

    // A collider leaves: its trigger pairs end for whoever heard their enters, but the leaving collider's
    // own object hears nothing more. Enters not yet sent are dropped instead.
    void RemovePairsOf(ColliderRec* rec) {
        for (auto it = _overlaps.begin(); it != _overlaps.end();) {
            if (it->second.a != rec && it->second.b != rec) {
                ++it;
                continue;
            }
            for (auto& e : _events)
                if ((e.kind == Event::Kind::TriggerEnter || e.kind == Event::Kind::BodyEnter) && e.key == it->first && !e.started)
                    e.cancelled = true;
            if (!it->second.heard[0].empty() || !it->second.heard[1].empty()) QueueExit(it->first, it->second, true);
            it = _overlaps.erase(it);
        }
        std::erase_if(_touching, [rec](const PairKey& k) { return k.first == rec->id || k.second == rec->id; });
    }

    void FlushIfIdle() {
        if (!_dispatching) Dispatch();
    }

    static void Deliver(GameObject* target, const std::function<void(Component&)>& call) {
        Ref<GameObject> alive(target);
        if (!alive) return;
        std::vector<Ref<Component>> components;
        for (auto& component : target->components()) components.emplace_back(component.get());
        for (auto& ref : components) {
            if (!alive) return;
            if (Component* component = ref.get()) call(*component);
        }
    }

    static bool Registered(const Ref<Collider>& c) { return c && c->_record; }

    // The object of the body a collider belongs to now, when that is another object than its own.
    static GameObject* BodyObjectOf(const Collider& c) {
        ColliderRec* rec = RecOf(&c);
        if (!rec || !rec->owner) return nullptr;
        GameObject* go = rec->owner->rb->gameObject();
        return go == c.gameObject() ? nullptr : go;
    }

    // Callbacks for one side go to the collider's object and, when the collider belongs to a body on
    // another object, to the body's object too. An enter reaches each of them once, while the pair still
    // stands; an exit reaches those that heard the enter and are still there (the leaving collider's own
    // object is not; after a removal, objects being destroyed are not).
    void DispatchOne(size_t index) {
        Event e = _events[index];  // the list may grow while callbacks run
        auto enter = [&](int side, bool bodyOnly) {
            const Ref<Collider>& self = side == 0 ? e.a : e.b;
            const Ref<Collider>& other = side == 0 ? e.b : e.a;
            if (!Registered(self) || !Registered(other)) return;
            std::vector<Ref<GameObject>> receivers;
            if (!bodyOnly) receivers.emplace_back(self->gameObject());
            if (GameObject* body = BodyObjectOf(*self)) receivers.emplace_back(body);
            for (auto& r : receivers) {
                auto pair = _overlaps.find(e.key);
                if (pair == _overlaps.end() || !r || !Registered(self) || !Registered(other)) return;
                auto& heard = pair->second.heard[side];
                if (std::find(heard.begin(), heard.end(), r) != heard.end()) continue;
                heard.push_back(r);
                Deliver(r.get(), [&](Component& c) { if (other) c.OnTriggerEnter(*other); });
            }
        };
        auto exit = [&](int side) {
            const Ref<Collider>& self = side == 0 ? e.a : e.b;
            const Ref<Collider>& other = side == 0 ? e.b : e.a;
            for (auto& r : e.exitTo[side]) {
                GameObject* go = r.get();
                if (!go || !self || !other || !go->activeInHierarchy()) continue;
                if (go == self->gameObject() && !Registered(self)) continue;
                if (e.removal && go->IsDestroyPending()) continue;
                Deliver(go, [&](Component& c) { if (other) c.OnTriggerExit(*other); });
            }
        };
        auto collision = [&](const Ref<Collider>& self, const Ref<Collider>& other, const Ref<Rigidbody>& otherBody,
                             Collision& data) {
            if (!Registered(self) || !Registered(other)) return;
            data.collider = other.get();
            data.gameObject = other->gameObject();
            data.rigidbody = otherBody.get();
            Ref<GameObject> body(BodyObjectOf(*self));
            Deliver(self->gameObject(), [&](Component& c) {
                if (other) c.OnCollisionEnter(data);
            });
            if (body && other) Deliver(body.get(), [&](Component& c) {
                if (other) c.OnCollisionEnter(data);
            });
        };
        switch (e.kind) {
            case Event::Kind::TriggerEnter:
                enter(0, false);
                enter(1, false);
                break;
            case Event::Kind::BodyEnter: enter(e.side, true); break;
            case Event::Kind::TriggerExit:
                exit(0);
                exit(1);
                break;
            case Event::Kind::CollisionEnter:
                collision(e.a, e.b, e.bodyB, e.forA);
                collision(e.b, e.a, e.bodyA, e.forB);
                break;
        }
    }

    void Dispatch() {
        if (_dispatching) return;
        _dispatching = true;
        for (size_t i = 0; i < _events.size(); ++i) {
            if (_events[i].cancelled) continue;
            _events[i].started = true;
            DispatchOne(i);
        }
        _events.clear();
        _dispatching = false;
    }

    // --- blocked moves --------------------------------------------------------------------------------

    // Where a dynamic body's MovePosition from `from` to `to` ends when its blockers stop it: the body's
    // shape is swept along the move; at a blocker it stops a hair short, and what is left of the move,
    // less its part into the blocker, goes on along it (three bounces at most, enough for a corner).
    // Hits the shape moves away from or along are no stop: a body already touching a wall, or standing
    // in one it was pushed into, can always leave it. A body of several solids is placed as before.
    Vector3 SlideTarget(BodyRec& b, Vector3 from, Vector3 to, const Quaternion& rotation) {
        if (b.solids.size() != 1 || !b.solids[0]->shape || !b.solids[0]->shape->isConvex()) return to;
        auto* shape = static_cast<const btConvexShape*>(b.solids[0]->shape.get());
        const int mask = b.rb->_moveBlockers;
        constexpr float kSkin = 0.005f;

        struct Callback : btCollisionWorld::ClosestConvexResultCallback {
            const btCollisionObject* self;
            int mask;
            btVector3 motion;
            Callback(const btCollisionObject* s, int m, const btVector3& a, const btVector3& z)
                : ClosestConvexResultCallback(a, z), self(s), mask(m), motion(z - a) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (obj == self) return false;
                if (obj->getUserIndex() == kUserBody) return AnySolidIn(static_cast<const BodyRec*>(obj->getUserPointer()), mask);
                if (obj->getUserIndex() != kUserCollider) return false;
                auto* rec = static_cast<const ColliderRec*>(obj->getUserPointer());
                return !rec->trigger && LayerIn(rec, mask);
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
                int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                ColliderRec* rec = ColliderOf(r.m_hitCollisionObject, child);
                if (!rec || rec->trigger || !LayerIn(rec, mask)) return m_closestHitFraction;
                btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                if (normal.dot(motion) >= 0) return m_closestHitFraction;
                return ClosestConvexResultCallback::addSingleResult(r, true);
            }
        };

        const btTransform shapeLocal = b.comLocal;
        Vector3 at = from;
        Vector3 left = to - from;
        for (int bounce = 0; bounce < 3; ++bounce) {
            float length = glm::length(left);
            if (!(length > 1e-6f)) break;
            btTransform start = Pose(at, rotation) * shapeLocal;
            btTransform end = Pose(at + left, rotation) * shapeLocal;
            Callback cb(b.body.get(), mask, start.getOrigin(), end.getOrigin());
            // Every bounce stays within the first move's length of where the move began.
            if (bounce == 0) GatherBlockers(*shape, start, length, cb);
            Sweep(shape, start, end, cb);
            if (!cb.hasHit()) {
                at += left;
                break;
            }
            Vector3 dir = left / length;
            float travel = std::max(0.0f, cb.m_closestHitFraction * length - kSkin);
            at += dir * travel;
            Vector3 normal = VectorMath::Normalized(G(cb.m_hitNormalWorld));
            left -= dir * (cb.m_closestHitFraction * length);
            float into = glm::dot(left, normal);
            if (into < 0) left -= normal * into;
        }
        return at;
    }

    // What the callback takes among everything a move of the shape from `start` by at most `reach` can
    // meet: the candidates of every bounce of one blocked move.
    void GatherBlockers(const btConvexShape& shape, const btTransform& start, float reach,
                        const btCollisionWorld::ConvexResultCallback& cb) {
        struct Gather : btBroadphaseAabbCallback {
            std::vector<btCollisionObject*>* list = nullptr;
            bool process(const btBroadphaseProxy* proxy) override {
                list->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
                return true;
            }
        } gather;
        gather.list = &_gathered;
        _gathered.clear();
        btVector3 lo, hi;
        shape.getAabb(start, lo, hi);
        const btVector3 margin(reach, reach, reach);
        _broadphase->aabbTest(lo - margin, hi + margin, gather);
        // Whether each stands square is worked out once for all the bounces.
        _blockers.clear();
        for (btCollisionObject* obj : _gathered) {
            if (!cb.needsCollision(obj->getBroadphaseHandle())) continue;
            Blocker blocker{obj, false, btVector3(0, 0, 0)};
            blocker.square = SquareBox(*obj->getCollisionShape(), obj->getWorldTransform(), blocker.half);
            _blockers.push_back(blocker);
        }
    }

    // The shape's move from `start` to `end` against the gathered blockers, as Bullet's own sweep would
    // report it. Boxes that stand square to the world's axes on both sides (walking actors with frozen
    // rotation, walls, crates) are swept exactly by their faces; every other pair goes through Bullet's
    // time-of-impact search, which costs a hundred times more and was a fifth of a busy room's frame.
    void Sweep(const btConvexShape* shape, const btTransform& start, const btTransform& end,
               btCollisionWorld::ClosestConvexResultCallback& cb) {
        btVector3 lo, hi, endLo, endHi;
        shape->getAabb(start, lo, hi);
        shape->getAabb(end, endLo, endHi);
        lo.setMin(endLo);
        hi.setMax(endHi);
        btVector3 half;
        const bool square = SquareBox(*shape, start, half);
        const btVector3 motion = end.getOrigin() - start.getOrigin();
        for (const Blocker& blocker : _blockers) {
            btCollisionObject* obj = blocker.object;
            const btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
            if (!TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
            const btCollisionShape* other = obj->getCollisionShape();
            const btTransform& pose = obj->getWorldTransform();
            if (!square || !blocker.square) {
                btCollisionWorld::objectQuerySingle(shape, start, end, obj, other, pose, cb, 0);
                continue;
            }
            float fraction = 0;
            btVector3 normal;
            if (!SweepSquareBoxes(start.getOrigin() - pose.getOrigin(), half + blocker.half, motion, fraction, normal)) continue;
            if (fraction >= cb.m_closestHitFraction) continue;
            btVector3 point = start.getOrigin() + motion * fraction;
            btCollisionWorld::LocalConvexResult result(obj, nullptr, normal, point, fraction);
            cb.addSingleResult(result, true);
        }
    }

    // A point at `at` (the moving box's centre relative to the other's) moving by `motion` against the
    // box of half size `reach` (both boxes' halves together): the fraction of the move where they first
    // touch and the other box's face normal there. Boxes that overlap already meet at 0, with the normal
    // along their least overlap; a move that only grazes a face, or never comes near, is no hit.
    static bool SweepSquareBoxes(const btVector3& at, const btVector3& reach, const btVector3& motion, float& fraction,
                                 btVector3& normal) {
        float enter = -std::numeric_limits<float>::infinity();
        float exit = std::numeric_limits<float>::infinity();
        int enterAxis = -1;
        for (int axis = 0; axis < 3; ++axis) {
            if (std::fabs(motion[axis]) < 1e-9f) {
                if (std::fabs(at[axis]) >= reach[axis]) return false;
                continue;
            }
            float t0 = (-reach[axis] - at[axis]) / motion[axis];
            float t1 = (reach[axis] - at[axis]) / motion[axis];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                enterAxis = axis;
            }
            exit = std::min(exit, t1);
        }
        if (enterAxis < 0 || enter >= exit || exit <= 0 || enter > 1) return false;
        normal.setZero();
        if (enter >= 0) {
            fraction = enter;
            normal[enterAxis] = motion[enterAxis] > 0 ? -1.0f : 1.0f;
            return true;
        }
        fraction = 0;
        int least = 0;
        for (int axis = 1; axis < 3; ++axis)
            if (reach[axis] - std::fabs(at[axis]) < reach[least] - std::fabs(at[least])) least = axis;
        normal[least] = at[least] >= 0 ? 1.0f : -1.0f;
        return true;
    }

    // --- queries ------------------------------------------------------------------------------------

    static bool LayerIn(const ColliderRec* rec, int mask) {
        int layer = rec->collider->gameObject()->layer;
        return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) & (1u << layer)) != 0;
    }
    // Whether a query with this mask can hit the body at all: the exact shape test of a sweep or a ray
    // costs far more than this look, and most bodies near a walking enemy (drops, other actors) are on
    // layers it ignores.
    static bool AnySolidIn(const BodyRec* b, int mask) {
        for (const ColliderRec* s : b->solids)
            if (LayerIn(s, mask)) return true;
        return false;
    }

    std::vector<RaycastHit> Ray(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                                QueryTriggerInteraction triggers, bool all) {
        std::vector<RaycastHit> hits;
        if (!_world) return hits;
        float length = glm::length(direction);
        if (!(length > 1e-8f) || !(maxDistance > 0)) return hits;
        SyncScene();
        Vector3 dir = direction / length;
        float distance = std::min(maxDistance, kFarthestRay);
        btVector3 from = B(origin), to = B(origin + dir * distance);

        struct Callback : btCollisionWorld::RayResultCallback {
            int mask;
            bool withTriggers;
            bool all;
            struct Hit {
                ColliderRec* rec;
                float fraction;
                btVector3 normal;
            };
            std::vector<Hit> hits;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (obj->getUserIndex() == kUserBody) return AnySolidIn(static_cast<const BodyRec*>(obj->getUserPointer()), mask);
                if (obj->getUserIndex() != kUserCollider) return false;
                auto* rec = static_cast<const ColliderRec*>(obj->getUserPointer());
                return (withTriggers || !rec->trigger) && LayerIn(rec, mask);
            }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
                int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                ColliderRec* rec = ColliderOf(r.m_collisionObject, child);
                // Solids of a compound may sit on other layers than the body.
                if (!rec || !LayerIn(rec, mask)) return m_closestHitFraction;
                btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                if (all) {
                    hits.push_back({rec, r.m_hitFraction, normal});
                    return m_closestHitFraction;
                }
                if (r.m_hitFraction < m_closestHitFraction) {
                    m_closestHitFraction = r.m_hitFraction;
                    m_collisionObject = r.m_collisionObject;
                    hits.assign(1, {rec, r.m_hitFraction, normal});
                }
                return m_closestHitFraction;
            }
        } cb;
        cb.mask = mask;
        cb.withTriggers = triggers == QueryTriggerInteraction::Collide;
        cb.all = all;
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        _world->rayTest(from, to, cb);

        std::sort(cb.hits.begin(), cb.hits.end(), [](auto& x, auto& y) { return x.fraction < y.fraction; });
        std::set<const ColliderRec*> seen;
        for (auto& h : cb.hits) {
            if (!seen.insert(h.rec).second) continue;
            RaycastHit hit;
            hit.distance = h.fraction * distance;
            hit.point = origin + dir * hit.distance;
            hit.normal = VectorMath::Normalized(G(h.normal));
            hit.collider = h.rec->collider;
            hits.push_back(hit);
        }
        return hits;
    }

    std::vector<Collider*> Overlap(const Vector3& center, float radius, int mask, QueryTriggerInteraction triggers) {
        std::vector<Collider*> out;
        if (!_world || !(radius >= 0)) return out;
        SyncScene();
        struct Gather : btBroadphaseAabbCallback {
            std::vector<ColliderRec*> candidates;
            bool process(const btBroadphaseProxy* proxy) override {
                auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (obj->getUserIndex() == kUserCollider)
                    candidates.push_back(static_cast<ColliderRec*>(obj->getUserPointer()));
                else if (obj->getUserIndex() == kUserBody)
                    for (ColliderRec* s : static_cast<const BodyRec*>(obj->getUserPointer())->solids) candidates.push_back(s);
                return true;
            }
        } gather;
        // Bullet's boxes include the margin, so the candidates are a superset; the exact test follows.
        _broadphase->aabbTest(B(center - Vector3(radius)), B(center + Vector3(radius)), gather);
        std::sort(gather.candidates.begin(), gather.candidates.end(), [](auto* x, auto* y) { return x->id < y->id; });
        gather.candidates.erase(std::unique(gather.candidates.begin(), gather.candidates.end()), gather.candidates.end());
        for (ColliderRec* rec : gather.candidates) {
            if (rec->trigger && triggers == QueryTriggerInteraction::Ignore) continue;
            if (!LayerIn(rec, mask)) continue;
            Vector3 closest = rec->collider->ClosestPoint(center);
            if (glm::length(closest - center) <= radius) out.push_back(rec->collider);
        }
        return out;
    }

    void SetGravity(const Vector3& g) {
        if (!_world) return;
        _world->setGravity(B(g));
        for (auto& [id, b] : _bodies)
            if (b->body && !b->kinematic && b->rb->useGravity()) b->body->setGravity(B(g));
    }

    // --- Rigidbody access ---------------------------------------------------------------------------

    static btRigidBody* LiveBody(const Rigidbody& rb) {
        BodyRec* b = BodyOf(&rb);
        return b && b->inWorld ? b->body.get() : nullptr;
    }

private:
    static inline PhysicsWorld* s_existing = nullptr;

    LayerFilter _layerFilter;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> _sphereBox, _boxSphere, _squareBoxes;
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<DynamicsWorld> _world;

    // What the blocked move being worked out may meet.
    struct Blocker {
        btCollisionObject* object;
        bool square;      // a box standing square to the world's axes,
        btVector3 half;   // of this half size along them
    };
    std::vector<btCollisionObject*> _gathered;
    std::vector<Blocker> _blockers;
    IdTable<ColliderRec> _colliders;
    IdTable<BodyRec> _bodies;
    std::unordered_map<const GameObject*, int> _bodyHolders;  // objects with registered bodies, and how many
    std::vector<std::unique_ptr<btCollisionShape>> _graveyard;
    uint64_t _nextId = 1;
    uint64_t _epoch = 1;
    uint64_t _detections = 1;
    uint64_t _epochAtDetection = 0;
    bool _reuseValid = false;  // false until one full detection ran with the current bodies
    bool _sceneDirty = true;
    uint64_t _syncedAt = 0;

    std::map<PairKey, TriggerPair> _overlaps;
    std::vector<PairKey> _touching;  // sorted
    std::vector<Event> _events;
    bool _dispatching = false;
};

// physics_detail ---------------------------------------------------------------------------------------

void physics_detail::RegisterCollider(Collider& collider) { PhysicsWorld::Get().Register(collider); }
void physics_detail::UnregisterCollider(Collider& collider) {
    if (auto* world = PhysicsWorld::Existing()) world->Unregister(collider);
}
void physics_detail::ComponentChanged() {
    if (auto* world = PhysicsWorld::Existing()) world->MarkDirty();
}

// Collider ---------------------------------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const {
    BodyRec* b = PhysicsWorld::FindOwner(*this);
    return b ? b->rb : nullptr;
}

Transform* Collision::transform() const {
    if (rigidbody) return rigidbody->transform();
    return collider ? collider->transform() : nullptr;
}

// Rigidbody --------------------------------------------------------------------------------------------

void Rigidbody::Changed() {
    ++_revision;
    physics_detail::ComponentChanged();
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Register(*this); }
void Rigidbody::OnDisable() {
    if (auto* world = PhysicsWorld::Existing()) world->Unregister(*this);
}

void Rigidbody::SetMass(float value) {
    _mass = std::max(value, 1e-7f);
    Changed();
}
void Rigidbody::SetDrag(float value) {
    _drag = std::max(value, 0.0f);
    Changed();
}
void Rigidbody::SetAngularDrag(float value) {
    _angularDrag = std::max(value, 0.0f);
    Changed();
}
void Rigidbody::SetBounciness(float value) {
    _bounciness = Mathf::Clamp01(value);
    Changed();
}
void Rigidbody::SetIsKinematic(bool value) {
    if (_isKinematic == value) return;
    _isKinematic = value;
    Changed();
}
void Rigidbody::SetUseGravity(bool value) {
    if (_useGravity == value) return;
    _useGravity = value;
    Changed();
}
void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    if (_constraints == value) return;
    _constraints = value;
    _velocity = MaskLinear(_velocity, value);
    _angularVelocity = MaskAngular(_angularVelocity, value);
    Changed();
}

Vector3 Rigidbody::velocity() const {
    if (btRigidBody* body = PhysicsWorld::LiveBody(*this)) return G(body->getLinearVelocity());
    return _velocity;
}

void Rigidbody::SetVelocity(const Vector3& value) {
    _velocity = MaskLinear(value, _constraints);
    _velocitySet = true;
    btRigidBody* body = PhysicsWorld::LiveBody(*this);
    if (body && !_isKinematic && !body->isStaticOrKinematicObject()) {
        body->setLinearVelocity(B(_velocity));
        body->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (btRigidBody* body = PhysicsWorld::LiveBody(*this)) return G(body->getAngularVelocity());
    return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    _angularVelocity = MaskAngular(value, _constraints);
    _angularVelocitySet = true;
    btRigidBody* body = PhysicsWorld::LiveBody(*this);
    if (body && !_isKinematic && !body->isStaticOrKinematicObject()) {
        body->setAngularVelocity(B(_angularVelocity));
        body->activate(true);
    }
}

Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::MovePosition(const Vector3& p) {
    _movePosition = p;
    _hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    _moveRotation = q;
    _hasMoveRotation = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: _force += force; break;
        case ForceMode::Acceleration: _acceleration += force; break;
        case ForceMode::Impulse: _impulse += force; break;
        case ForceMode::VelocityChange: _velocityChange += force; break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: _torque += torque; break;
        case ForceMode::Acceleration: _angularAcceleration += torque; break;
        case ForceMode::Impulse: _torqueImpulse += torque; break;
        case ForceMode::VelocityChange: _angularVelocityChange += torque; break;
    }
}

void Rigidbody::Sleep() {
    _sleepRequest = 1;
    _velocity = _angularVelocity = Vec3::zero;
    if (btRigidBody* body = PhysicsWorld::LiveBody(*this); body && !_isKinematic) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->forceActivationState(ISLAND_SLEEPING);
        _sleepRequest = 0;
    }
}

void Rigidbody::WakeUp() {
    _sleepRequest = -1;
    if (btRigidBody* body = PhysicsWorld::LiveBody(*this)) {
        body->activate(true);
        _sleepRequest = 0;
    }
}

bool Rigidbody::IsSleeping() const {
    if (btRigidBody* body = PhysicsWorld::LiveBody(*this)) return body->getActivationState() == ISLAND_SLEEPING;
    return _sleepRequest > 0;
}

void Rigidbody::VisitFields(FieldVisitor& v) {
    v.Field("mass", _mass);
    v.Field("drag", _drag);
    v.Field("angularDrag", _angularDrag);
    v.Field("useGravity", _useGravity);
    v.Field("isKinematic", _isKinematic);
    v.Field("bounciness", _bounciness);  // 0..1, default 0
    // Layer names whose solids stop MovePosition of a dynamic body (none by default).
    // A list the data leaves out keeps the blockers as they are (a scene's override of a template).
    static const std::string kAbsent = "\x01";
    std::vector<std::string> blockers;
    if (v.reading()) blockers.push_back(kAbsent);
    else
        for (int layer = 0; layer < 32; ++layer)
            if (_moveBlockers & (1 << layer)) blockers.push_back(LayerMask::LayerToName(layer));
    v.Field("moveBlockers", blockers);
    if (v.reading() && !(blockers.size() == 1 && blockers[0] == kAbsent)) {
        _moveBlockers = 0;
        for (const std::string& name : blockers) {
            int layer = LayerMask::NameToLayer(name);
            if (layer < 0)
                Debug::LogError("Rigidbody: moveBlockers names the unknown layer \"" + name + "\"; it is left out");
            else
                _moveBlockers |= 1 << layer;
        }
    }
    // Constraints as six switches, which read better in data than a bit mask.
    struct Flag {
        const char* name;
        RigidbodyConstraints bit;
    };
    static constexpr Flag flags[] = {
        {"freezePositionX", RigidbodyConstraints::FreezePositionX}, {"freezePositionY", RigidbodyConstraints::FreezePositionY},
        {"freezePositionZ", RigidbodyConstraints::FreezePositionZ}, {"freezeRotationX", RigidbodyConstraints::FreezeRotationX},
        {"freezeRotationY", RigidbodyConstraints::FreezeRotationY}, {"freezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    };
    int bits = static_cast<int>(_constraints);
    for (const Flag& f : flags) {
        bool on = HasConstraint(_constraints, f.bit);
        v.Field(f.name, on);
        bits = on ? (bits | static_cast<int>(f.bit)) : (bits & ~static_cast<int>(f.bit));
    }
    if (v.reading()) {
        _constraints = static_cast<RigidbodyConstraints>(bits);
        _mass = std::max(_mass, 1e-7f);
        _drag = std::max(_drag, 0.0f);
        _angularDrag = std::max(_angularDrag, 0.0f);
        _bounciness = Mathf::Clamp01(_bounciness);
        Changed();
    }
}

// Physics ----------------------------------------------------------------------------------------------

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<Rigidbody>();
    ComponentRegistry::Register<BoxCollider>();
    ComponentRegistry::Register<SphereCollider>();
    ComponentRegistry::Register<CapsuleCollider>();
}

void Physics::Initialize() {
    RegisterPhysicsComponents();
    PhysicsWorld::Get().EnsureWorld();
}

Vector3 Physics::gravity() { return GravityValue(); }

void Physics::SetGravity(const Vector3& value) {
    GravityValue() = value;
    if (auto* world = PhysicsWorld::Existing()) world->SetGravity(value);
}

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                           QueryTriggerInteraction triggers) {
    auto* world = PhysicsWorld::Existing();
    if (!world) return std::nullopt;
    auto hits = world->Ray(origin, direction, maxDistance, layerMask, triggers, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    auto* world = PhysicsWorld::Existing();
    if (!world) return {};
    return world->Ray(origin, direction, maxDistance, layerMask, triggers, true);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    auto* world = PhysicsWorld::Existing();
    if (!world) return {};
    return world->Overlap(center, radius, layerMask, triggers);
}

void Physics::SyncTransforms() {
    if (auto* world = PhysicsWorld::Existing()) world->SyncScene();
}
