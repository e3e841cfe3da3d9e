// The engine core: object and component lifecycle, scenes, the frame loop, timers and routines.
//
// [objects]    GameObject, Component and Transform operations
// [scenes]     scene manager, queries, destruction
// [timers]     Invoke and friends
// [routines]   the routine runner
// [frame]      Engine::Step and the systems
#include "engine/core/Engine.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <iterator>
#include <map>
#include <typeindex>
#include <unordered_map>

namespace {

// An empty owner alone could mean either that there never was one or that it died, so hasOwner
// tells the two apart: Engine::After leaves it false, and RunTimers discards an owned timer once
// its owner is gone.
struct TimerEntry {
    Ref<Component> owner;
    bool hasOwner = false;
    std::string name;
    double due = 0;
    double period = -1;  // < 0: once
    std::function<void()> fn;
    // Cancelling only sets this mark, because a callback may cancel timers while RunTimers walks
    // the vector by index; the entries are erased at the end of that pass.
    bool dead = false;
};

// Owns the root coroutine frame: StartRoutine takes it out of the Routine with Release, and
// CleanupRoutines destroys it. Frames of awaited child routines hang from their parent's promise,
// not from a record of their own.
struct RoutineRecord {
    Ref<Component> owner;
    Routine::Handle root;
    uint64_t id = 0;
    bool stopped = false;
};

// Start is passed by StartRoutine alone. No timed or frame wait is ready in it, so a new routine
// runs just up to its first wait. Late is used for LateUpdate and never ticks routines.
enum class Phase { Start, Fixed, Frame, Late };

struct SceneLoadedListener {
    int id;
    std::function<void(Scene&)> fn;
};

// Two scenes exist at any time: the active one, replaced by each build, and the persistent one,
// which outlives builds. Loops over both visit the active scene first, and searches rely on that
// order.
struct EngineState {
    std::unique_ptr<Scene> active = std::make_unique<Scene>("Untitled");
    std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    std::map<std::string, SceneManager::Builder> builders;
    SceneManager::Source source;
    std::function<bool(const std::string&)> sourceHas;
    // Holds one name only, so a second LoadScene in the same frame replaces the first.
    std::string pendingLoad;
    bool loadPending = false;

    // Components whose OnEnable has run but whose Start has not. One that is switched off and on
    // again before the flush is listed twice; the _started check in FlushStarts drops the second
    // entry.
    std::vector<Ref<Component>> pendingStarts;
    std::vector<TimerEntry> timers;
    std::vector<RoutineRecord> routines;
    uint64_t nextRoutineId = 1;
    // While this is above zero CleanupRoutines does nothing, so indexes into routines stay valid
    // and no coroutine frame is destroyed while it is running.
    int routineTickDepth = 0;

    std::vector<EngineSystem*> systems;
    std::vector<SceneLoadedListener> sceneListeners;
    int nextListener = 1;

    int batchDepth = 0;
    std::vector<Ref<Component>> batch;

    // Held weakly: an object queued here may be destroyed at once before the frame ends (a scene
    // built immediately, DestroyImmediate), and must then simply drop out of the queue.
    std::vector<Ref<GameObject>> destroyQueue;
    std::vector<Ref<Component>> componentDestroyQueue;
    double fixedAccumulator = 0;
    // One counter for all transforms: Touch takes the next number, so two changes never carry the
    // same one.
    uint64_t transformVersion = 1;

    // The concrete component types, numbered as first attached; never renumbered (the searches' queries
    // keep the numbers). Looked up by the type_info's address, and by its name where a second copy of
    // the same type's type_info turns up (types of other shared objects).
    std::unordered_map<const std::type_info*, int> typeIds;
    std::unordered_map<std::type_index, int> typeIdsByName;
    struct RecentType {
        const std::type_info* type = nullptr;
        int id = -1;
    };
    RecentType recentTypeIds[256];
    uint64_t nextObjectOrder = 1;
    uint64_t nextComponentOrder = 1;
};

// Never destroyed: objects still alive at exit would otherwise be torn down after the services
// (renderer, physics) whose static registries their destructors talk to.
EngineState& S() {
    static EngineState* state = new EngineState();
    return *state;
}

}  // namespace

// Privileged helpers for the classes of this file.
class SceneRuntime {
public:
    // The flag is set before the call, so an Awake that switches its own object off and on does
    // not run twice. Enabling is decided afterwards, because Awake may have disabled or destroyed
    // the component.
    static void Awaken(Component* c) {
        if (!c->_awoken) {
            c->_awoken = true;
            c->Awake();
        }
        EnableIfActive(c);
    }

    // An object that gains its first updating component after it was made joins its scene's update list.
    static void ListAsUpdating(GameObject* go) {
        // Switching updates off later does not take the object off the list again; RunBehaviours
        // checks _receivesUpdates on each component instead.
        if (go->_updates) return;
        go->_updates = true;
        // The list must keep the order of _objects, and this object may sit anywhere in it, so it
        // is rebuilt rather than appended to.
        go->_scene->_updatingStale = true;
    }

    // The one gate to OnEnable. _enabledCalled pairs every OnEnable with at most one OnDisable,
    // and is set before the callback so that a nested enable does not call it again.
    static void EnableIfActive(Component* c) {
        GameObject* go = c->_gameObject;
        if (!c->IsAlive() || c->_destroyPending || !go->_activeInHierarchy || !c->_enabled || c->_enabledCalled) return;
        c->_enabledCalled = true;
        c->OnEnable();
        // Queued even when OnEnable has just disabled the component: FlushStarts checks again, and
        // a later enable queues it anew.
        if (!c->_started) S().pendingStarts.emplace_back(c);
    }

    static void DisableIfEnabled(Component* c) {
        if (!c->_enabledCalled) return;
        c->_enabledCalled = false;
        c->OnDisable();
    }

    // Marks the routines and leaves freeing their frames to CleanupRoutines, since the caller may
    // itself be running inside one of them.
    static void StopRoutinesOf(const Component* c) {
        for (auto& r : S().routines)
            if (r.owner.get() == c) r.stopped = true;
    }

    static void CancelTimersOf(const Component* c) {
        for (auto& t : S().timers)
            if (t.hasOwner && t.owner.get() == c) t.dead = true;
    }

    // Parents come before their children, in sibling order, so the loops in DestroyNow run a
    // parent's callbacks before those of its children.
    static void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
        out.push_back(go);
        for (Transform* child : go->_transform->_children) CollectSubtree(child->gameObject(), out);
    }

    // The marks hide the subtree from searches and updates at once, although the objects live on
    // until the destroy queue is processed.
    static void MarkDestroyPending(GameObject* go) {
        go->_destroyPending = true;
        for (auto& c : go->_components) c->_destroyPending = true;
        for (Transform* child : go->_transform->_children) MarkDestroyPending(child->gameObject());
    }

    // typeid on the reference gives the concrete class, not Component. The lookup goes from the
    // small table to the map by address and then to the map by name, and the answer is written
    // back into the faster ones.
    static int TypeIdOf(const Component& c) {
        auto& st = S();
        const std::type_info& type = typeid(c);
        // A small table by address in front of the maps: a room's build attaches thousands of components
        // of a few dozen types.
        auto& recent = st.recentTypeIds[(reinterpret_cast<uintptr_t>(&type) >> 4) % std::size(st.recentTypeIds)];
        if (recent.type == &type) return recent.id;
        int id;
        if (auto it = st.typeIds.find(&type); it != st.typeIds.end()) {
            id = it->second;
        } else {
            // The size is read before the insertion, so with five types known a new name gets
            // number 5, while a name already present keeps its number and only the new address is
            // recorded for it.
            auto [named, added] = st.typeIdsByName.emplace(std::type_index(type), static_cast<int>(st.typeIdsByName.size()));
            st.typeIds.emplace(&type, named->second);
            id = named->second;
        }
        // Two types that share a slot overwrite each other here; that costs a map lookup and never
        // gives a wrong number, because the address is compared on every hit.
        recent = {&type, id};
        return id;
    }

    // Components join their scene's index when attached and leave it when really destroyed.
    static void IndexAdd(Scene* scene, Component* c) {
        // The slot is remembered in the component so that IndexRemove needs no search. Type
        // numbers index the outer vector directly, so it grows to the highest number seen in this
        // scene.
        if (c->_typeId < 0) c->_typeId = TypeIdOf(*c);
        auto& byType = scene->_byType;
        if (byType.size() <= size_t(c->_typeId)) byType.resize(size_t(c->_typeId) + 1);
        auto& list = byType[size_t(c->_typeId)];
        c->_typeSlot = static_cast<uint32_t>(list.size());
        list.push_back(c);
    }

    // Fills the gap with the last entry, so removal takes constant time: taking A out of [A, B, C]
    // leaves [C, B] with C's slot set to 0. The list therefore has no useful order, which is why
    // Collect sorts or compares its results.
    static void IndexRemove(Scene* scene, Component* c) {
        auto& list = scene->_byType[size_t(c->_typeId)];
        Component* last = list.back();
        list[c->_typeSlot] = last;
        last->_typeSlot = c->_typeSlot;
        list.pop_back();
    }

    static bool Searchable(const Component* c) {
        return !c->_destroyPending && c->_gameObject->_activeInHierarchy && !c->_gameObject->_destroyPending;
    }
    // Object order decides first and attachment order only within one object: a component attached
    // late to object 3 still comes before one attached early to object 7.
    static bool Before(const Component* a, const Component* b) {
        const GameObject* ga = a->_gameObject;
        const GameObject* gb = b->_gameObject;
        return ga != gb ? ga->_order < gb->_order : a->_order < b->_order;
    }
    static void Resolve(ComponentTypeQuery& query);
    static void Collect(ComponentTypeQuery& query, std::vector<Component*>* all, Component** first);

    static void MoveSubtreeToScene(GameObject* root, Scene* target);
    static void QueueComponentDestroy(Component* c) {
        c->_destroyPending = true;
        S().componentDestroyQueue.push_back(c);
    }
    static void DestroyNow(std::vector<GameObject*> roots);
    static void DestroyComponentNow(Component* c);
    static void ProcessDestroyQueues();
    static void UnloadScene(Scene& scene);
    static void BuildScene(const std::string& name);
    static void FlushStarts();
    static void RunBehaviours(Phase phase);
    static void TickRoutines(Phase phase);
    static void AdvanceRoutine(size_t index, Phase phase);
    static void CleanupRoutines();
    static void RunTimers();
};

// [objects] ------------------------------------------------------------------------------------------

GameObject* GameObject::Create(std::string name, Transform* parent) {
    // A child is created in its parent's scene, which may be the persistent one; without a parent
    // the object goes to the active scene.
    Scene* scene = parent ? parent->gameObject()->_scene : S().active.get();
    std::unique_ptr<GameObject> owned(new GameObject());
    GameObject* go = owned.get();
    go->name = std::move(name);
    go->_scene = scene;
    go->_order = S().nextObjectOrder++;
    go->_components.reserve(4);  // the transform and what most objects add to it, in one allocation
    // From here on the scene owns the object, and go is only a borrowed pointer.
    scene->_objects.push_back(std::move(owned));
    auto transform = std::make_unique<Transform>();
    go->_transform = transform.get();
    transform->_gameObject = go;
    // The transform does not pass through Attach, so it joins neither a batch nor the update list.
    // Marking it as awoken keeps a later Awaken from calling its Awake.
    transform->_awoken = true;
    transform->_order = S().nextComponentOrder++;
    SceneRuntime::IndexAdd(scene, transform.get());
    go->_components.push_back(std::move(transform));
    if (parent) {
        // Linked by hand rather than with SetParent: the object is already in the right scene and
        // has no component to wake, so copying the parent's active state is enough.
        go->_transform->_parent = parent;
        parent->_children.push_back(go->_transform);
        go->_activeInHierarchy = parent->gameObject()->_activeInHierarchy;
    }
    return go;
}

GameObject::~GameObject() = default;

void Component::SetReceivesUpdates(bool value) {
    _receivesUpdates = value;
    // Before attachment there is no object to list; Attach reads the flag itself later.
    if (value && _gameObject) SceneRuntime::ListAsUpdating(_gameObject);
}

// The component is given its object, order number and index entry before any callback, because
// Awake may already search for components or add more of them.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_gameObject = this;
    c->_order = S().nextComponentOrder++;
    _components.push_back(std::move(component));
    SceneRuntime::IndexAdd(_scene, c);
    if (c->_receivesUpdates && !_updates) {
        _updates = true;
        // The newest object of its scene goes at the end of the list, as in _objects; any other first
        // updater (a component added to an older object) has the list built again before it is next used.
        if (!_scene->_updatingStale && !_scene->_objects.empty() && _scene->_objects.back().get() == this)
            _scene->_updating.push_back(this);
        else
            _scene->_updatingStale = true;
    }
    // Inside a batch the wake-up waits for the batch to end, so Awake sees everything the builder
    // made and not a half-built scene.
    if (S().batchDepth > 0) {
        S().batch.emplace_back(c);
        return;
    }
    // On an inactive object nothing runs yet; RefreshActive awakens the component when the object
    // first becomes active.
    if (_activeInHierarchy) SceneRuntime::Awaken(c);
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    Transform* p = _transform->_parent;
    // Under an inactive parent only the wish is stored: RefreshActive computes the same inactive
    // result and returns, and the new value takes effect once the parent is switched on.
    RefreshActive(p ? p->gameObject()->_activeInHierarchy : true);
}

// Recomputes the hierarchy state from the parent's state and the object's own switch. If the
// result is unchanged the whole subtree is skipped, since the children depend on nothing else.
void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && _activeSelf;
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // The size is read again on every turn and entries are fetched by index, because a callback
    // may attach components and so move the vector.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (now) {
            if (!c->_awoken && S().batchDepth > 0) continue;  // the batch awakens it
            SceneRuntime::Awaken(c);
        } else {
            SceneRuntime::DisableIfEnabled(c);
            SceneRuntime::StopRoutinesOf(c);
        }
        if (_activeInHierarchy != now) return;  // a callback flipped us again; that call finished the job
    }
    // Children follow after the object's own components. A child that was switched off itself
    // stays inactive, as its own switch is combined with the value passed down.
    for (size_t i = 0; i < _transform->_children.size(); ++i) _transform->_children[i]->gameObject()->RefreshActive(now);
}

// Returns the first match in scene order, the active scene before the persistent one. Inactive
// objects and those waiting for destruction are passed over, and the cost grows with the number of
// objects.
GameObject* GameObject::Find(const std::string& objectName) {
    GameObject* found = nullptr;
    ForEachSceneObjectUntil([&](GameObject& go) {
        if (go._activeInHierarchy && !go._destroyPending && go.name == objectName) found = &go;
        return found != nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(const std::string& t) {
    GameObject* found = nullptr;
    ForEachSceneObjectUntil([&](GameObject& go) {
        if (go._activeInHierarchy && !go._destroyPending && go.tag == t) found = &go;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& t) {
    std::vector<GameObject*> out;
    ForEachSceneObject([&](GameObject& go) {
        if (go._activeInHierarchy && !go._destroyPending && go.tag == t) out.push_back(&go);
    });
    return out;
}

// Disabling a component runs OnDisable but leaves its routines and timers going; routines are
// stopped when the object is deactivated, in RefreshActive.
void Component::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    // Before Awake only the flag changes. Awaken reads it later through EnableIfActive, so a
    // component disabled before it wakes gets Awake without OnEnable.
    if (!_gameObject || !_awoken) return;
    if (value)
        SceneRuntime::EnableIfActive(this);
    else
        SceneRuntime::DisableIfEnabled(this);
}

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject && _gameObject->activeInHierarchy(); }

// Transform ------------------------------------------------------------------------------------------

void Transform::Touch() { _version = ++S().transformVersion; }
// The newest change up the chain, not a sum: every change is handed a number above all before it, so
// after any move or reparent the newest is one this transform never read, where a sum over a new chain
// can come out equal to the old one.
uint64_t Transform::version() const { return _parent ? std::max(_version, _parent->version()) : _version; }
// A caller that keeps this number can tell that no transform has changed since when it reads the
// same one again.
uint64_t Transform::LatestVersion() { return S().transformVersion; }

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    Touch();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // The matrix and inverse formulas used on this rotation expect a unit quaternion, and repeated
    // multiplication would let its length drift.
    _localRotation = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    Touch();
}
Vector3 Transform::localEulerAngles() const { return Rotation::ToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Rotation::Euler(d)); }

Matrix4x4 Transform::localToWorldMatrix() const {
    uint64_t version = 0;
    return WorldMatrix(version);
}

// Returns a reference to the matrix kept in this transform, which a later call may overwrite after
// a change; copy it to keep it. chainVersion hands the caller the newest change in the chain, so
// the parents are not walked a second time.
const Matrix4x4& Transform::WorldMatrix(uint64_t& chainVersion) const {
    // Kept until something up the chain changes: a room's walls and props stand still, and their
    // matrices are asked for by the renderer, physics and the occluder fader, each through every parent.
    // The chain is walked once, handing each level's version() (the newest change above it) down.
    const Matrix4x4* parentWorld = nullptr;
    chainVersion = _version;
    if (_parent) {
        uint64_t parentVersion = 0;
        parentWorld = &_parent->WorldMatrix(parentVersion);
        chainVersion = std::max(chainVersion, parentVersion);
    }
    // With an own version of 7 and a parent chain at 12 the result is 12; if the kept matrix was
    // built at 12 it still holds, and any later move above gives a higher number.
    if (chainVersion == _worldVersion) return _world;
    // translate × rotate × scale written out: the rotation's columns scaled, the position as the last
    // column. The same values as the three products, at a fraction of the cost.
    glm::mat3 r = glm::mat3_cast(_localRotation);
    Matrix4x4 local(Vector4(r[0] * _localScale.x, 0.0f), Vector4(r[1] * _localScale.y, 0.0f), Vector4(r[2] * _localScale.z, 0.0f),
                    Vector4(_localPosition, 1.0f));
    // The local matrix stands on the right, so a point is first placed in the parent's space and
    // then carried into the world by the parent.
    _world = parentWorld ? *parentWorld * local : local;
    _worldVersion = chainVersion;
    return _world;
}
Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// The transform's own rotation and scale do not move its origin, so the parent's matrix is all
// that is needed.
Vector3 Transform::position() const {
    if (!_parent) return _localPosition;
    return Vector3(_parent->localToWorldMatrix() * Vector4(_localPosition, 1.0f));
}
Quaternion Transform::rotation() const { return _parent ? _parent->rotation() * _localRotation : _localRotation; }
// Multiplied axis by axis, which is exact only while no rotated child sits under a parent of
// uneven scale; the matrix can then hold a skew that three numbers cannot express.
Vector3 Transform::lossyScale() const { return _parent ? _parent->lossyScale() * _localScale : _localScale; }

// The world point is turned into the parent's space before it is stored, so the result holds for
// the parent's pose at this moment and moves with the parent afterwards.
void Transform::SetPosition(const Vector3& p) {
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    Touch();
}
void Transform::SetRotation(const Quaternion& q) {
    // The world rotation is parent times local, so the parent's inverse on the left leaves the
    // local part.
    _localRotation = glm::normalize(_parent ? glm::inverse(_parent->rotation()) * q : q);
    Touch();
}
Vector3 Transform::eulerAngles() const { return Rotation::ToEuler(rotation()); }
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Rotation::Euler(d)); }
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::forward() const { return rotation() * Vec3::forward; }
Vector3 Transform::right() const { return rotation() * Vec3::right; }
Vector3 Transform::up() const { return rotation() * Vec3::up; }
void Transform::SetForward(const Vector3& direction) { SetRotation(Rotation::LookRotation(direction)); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f)); }
// Applies rotation only: unlike TransformPoint it ignores position and scale, so the vector keeps
// its length.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 dir = worldPoint - position();
    // A squared distance under 1e-12 means the point is less than 1e-6 away; such a vector has no
    // usable direction, so the rotation is left as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(Rotation::LookRotation(dir, worldUp));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    Quaternion q = Rotation::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's
    // axes.
    if (space == Space::Self)
        SetLocalRotation(_localRotation * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    Quaternion q = Rotation::AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(_localRotation * q);
    else
        SetRotation(q * rotation());
}

// With Space::Self the vector follows the object's axes but is still measured in world units,
// because TransformDirection leaves out scale.
void Transform::Translate(const Vector3& v, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

// Leaves the local values alone, so the world pose changes unless the caller restores it as
// SetParent does. It does not refresh the active state either.
void Transform::DetachFromParent() {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
    Touch();  // its chain is shorter now: version() must not come back to a number it had with the parent
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // A transform may not become its own ancestor: version(), root() and the matrix walk follow
    // the parents up to null and would never end on a loop.
    if (newParent == _parent || newParent == this || (newParent && newParent->IsChildOf(this))) return;
    // The world pose must be read before detaching, since afterwards the old parents no longer
    // take part in it.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    DetachFromParent();
    if (newParent) {
        _parent = newParent;
        newParent->_children.push_back(this);
        // An object and its parent must share a scene, so the whole subtree moves along. Setting
        // no parent keeps the object in the scene it is in.
        if (newParent->gameObject()->_scene != gameObject()->_scene)
            SceneRuntime::MoveSubtreeToScene(gameObject(), newParent->gameObject()->_scene);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Dividing by the new parent's scale keeps the size: a world scale of 2 under a parent of
        // 4 becomes 0.5. Where the parent's axis is almost zero the world value is stored
        // undivided.
        Vector3 parentScale = _parent ? _parent->lossyScale() : Vec3::one;
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
        _localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y), safeDiv(worldScale.z, parentScale.z)};
    }
    // The scale was written after the last setter, and without worldPositionStays no setter ran at
    // all, so the new chain needs its own version number.
    Touch();
    // Comes last because it may run OnEnable or OnDisable, and those callbacks must find the
    // hierarchy, scene and pose finished.
    gameObject()->RefreshActive(_parent ? _parent->gameObject()->_activeInHierarchy : true);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The transform is taken out before the index is clamped, so the index counts positions among the
// others: with four children, an index of 9 becomes 3, the last place. Without a parent nothing
// happens.
void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}

// Follows the path one name at a time among direct children, so "a/b" means child b of child a.
// The first child of a given name is taken without going back: if that a has no b, a second a is
// not tried. An empty path returns this transform, and inactive children are found too.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->_children)
            if (child->gameObject()->name == segment) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// Counts a transform as a child of itself, since the walk starts at this.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

// [scenes] -------------------------------------------------------------------------------------------

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& go : _objects)
        if (!go->transform()->parent()) roots.push_back(go.get());
    return roots;
}

// Only the owning pointers change lists; the objects keep their addresses, so links between
// transforms and references to components remain valid.
void SceneRuntime::MoveSubtreeToScene(GameObject* root, Scene* target) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* go : subtree) {
        Scene* from = go->_scene;
        if (from == target) continue;
        auto it = std::find_if(from->_objects.begin(), from->_objects.end(), [go](auto& p) { return p.get() == go; });
        if (it == from->_objects.end()) continue;
        target->_objects.push_back(std::move(*it));
        from->_objects.erase(it);
        go->_scene = target;
        go->_order = S().nextObjectOrder++;  // last of its new scene
        for (auto& c : go->_components) {
            // Slots belong to one scene's lists, so a component must leave the old index before
            // IndexAdd overwrites its slot.
            IndexRemove(from, c.get());
            IndexAdd(target, c.get());
        }
        from->_updatingStale = target->_updatingStale = true;
    }
}

// Destroys the roots with everything below them in fixed stages, each finished for all objects
// before the next begins: marks, OnDisable, OnDestroy, the systems' notice, routines and timers,
// the end of their lives, and last the freeing of memory. So a callback can still reach any other
// object of the group.
void SceneRuntime::DestroyNow(std::vector<GameObject*> roots) {
    std::vector<GameObject*> all;
    // A scene unload hands over hundreds of roots. Each subtree is collected once: a root named twice, or
    // lying inside another root's subtree, comes with that subtree (no search of everything collected).
    std::vector<GameObject*> sorted;
    sorted.reserve(roots.size());
    for (GameObject* root : roots)
        if (root->IsAlive()) sorted.push_back(root);
    // Sorting by address serves the lookups alone; callbacks follow the order in which the roots
    // were passed.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<char> taken(sorted.size(), 0);
    auto isRoot = [&](GameObject* go) { return std::binary_search(sorted.begin(), sorted.end(), go); };
    for (GameObject* root : roots) {
        if (!root->IsAlive()) continue;
        char& done = taken[size_t(std::lower_bound(sorted.begin(), sorted.end(), root) - sorted.begin())];
        if (done) continue;
        done = 1;
        bool insideAnother = false;
        // Climbs all the way up, not just one step: for roots A and A/B/C, C finds A two levels
        // above and is left to A's subtree.
        for (Transform* up = root->_transform->_parent; up && !insideAnother; up = up->_parent) insideAnother = isRoot(up->gameObject());
        if (!insideAnother) CollectSubtree(root, all);
    }
    if (all.empty()) return;
    for (GameObject* go : all) MarkDestroyPending(go);
    // Callbacks first, while the whole subtree still exists.
    for (GameObject* go : all)
        for (size_t i = 0; i < go->_components.size(); ++i) DisableIfEnabled(go->_components[i].get());
    for (GameObject* go : all)
        for (size_t i = 0; i < go->_components.size(); ++i) {
            Component* c = go->_components[i].get();
            // A component that never woke, such as one on an object that was never active, gets no
            // OnDestroy.
            if (c->_awoken) c->OnDestroy();
        }
    // The systems hear of it after all OnDestroy calls, while the objects and their components can
    // still be read.
    for (GameObject* go : all)
        for (EngineSystem* system : S().systems) system->OnObjectDestroyed(*go);
    for (GameObject* go : all) {
        for (auto& c : go->_components) {
            StopRoutinesOf(c.get());
            CancelTimersOf(c.get());
        }
    }
    // Frees the marked routines while the objects their frames may point at still exist. During a
    // routine tick this is put off until the tick ends.
    CleanupRoutines();
    // ReleaseLife turns IsAlive false, and the erasing steps below select by it, so it must come
    // before them for every object.
    for (GameObject* go : all) {
        for (auto& c : go->_components) {
            c->ReleaseLife();
            IndexRemove(go->_scene, c.get());
        }
        go->ReleaseLife();
    }
    // Only the named roots need to leave a parent; for the rest of a subtree the parent dies as
    // well.
    for (GameObject* root : roots)
        if (root->_transform) root->_transform->DetachFromParent();
    // Remove from their scenes (each scene's list keeps its order). What goes in a frame of play is mostly
    // the newest (shots, bursts): the list is searched from its end for the first of them, not walked
    // whole (a busy room holds thousands of objects).
    size_t dying = all.size();
    for (Scene* scene : {S().active.get(), S().persistent.get()}) {
        // A stale list may still name objects that moved to the other scene and were freed in its pass
        // just before: it is built again before its next use anyway, so it is only emptied.
        if (scene->_updatingStale)
            scene->_updating.clear();
        else
            std::erase_if(scene->_updating, [](GameObject* go) { return !go->IsAlive(); });
        auto& objs = scene->_objects;
        // Ends up at the first dying object. With 1000 objects and three dying, the earliest at
        // 990, the search looks at ten entries and stops when dying reaches 0. If nothing is left
        // to find, first stays at the end and the erase below covers an empty range.
        size_t first = objs.size();
        for (size_t i = objs.size(); dying > 0 && i-- > 0;)
            if (!objs[i]->IsAlive()) {
                first = i;
                --dying;
            }
        objs.erase(std::remove_if(objs.begin() + static_cast<std::ptrdiff_t>(first), objs.end(),
                                  [](const std::unique_ptr<GameObject>& go) { return !go->IsAlive(); }),
                   objs.end());
    }
}

// The stages of DestroyNow for a single component, at once; its object lives on. The component is
// freed by the last line, so the caller's pointer is invalid after this.
void SceneRuntime::DestroyComponentNow(Component* c) {
    if (!c->IsAlive()) return;
    GameObject* go = c->_gameObject;
    DisableIfEnabled(c);
    if (c->_awoken) c->OnDestroy();
    for (EngineSystem* system : S().systems) system->OnComponentDestroyed(*c);
    StopRoutinesOf(c);
    CancelTimersOf(c);
    CleanupRoutines();
    c->ReleaseLife();
    IndexRemove(go->_scene, c);
    auto& list = go->_components;
    list.erase(std::remove_if(list.begin(), list.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; }), list.end());
}

// Components go before objects in each round, so objects destroyed by a component's OnDestroy are
// still taken in the same round.
void SceneRuntime::ProcessDestroyQueues() {
    // Destruction callbacks may destroy more; keep going until both queues are empty.
    for (int guard = 0; guard < 64; ++guard) {
        if (S().destroyQueue.empty() && S().componentDestroyQueue.empty()) return;
        // The queue is emptied before any callback runs, so new requests go into a fresh one and
        // wait for the next round.
        auto refs = std::move(S().componentDestroyQueue);
        S().componentDestroyQueue.clear();
        // Components of objects that die anyway go with their object.
        for (auto& ref : refs)
            if (Component* c = ref.get(); c && !c->_gameObject->_destroyPending) DestroyComponentNow(c);
        auto objectRefs = std::move(S().destroyQueue);
        S().destroyQueue.clear();
        std::vector<GameObject*> alive;
        for (auto& ref : objectRefs)
            if (ref) alive.push_back(ref.get());
        DestroyNow(alive);
    }
    // The queues are not cleared here, so what remains is taken up again at the end of the next
    // frame.
    Debug::LogError("Destroy: destruction callbacks kept destroying objects for 64 rounds; giving up this frame");
}

// DestroyNow gives the scene's objects their callbacks; the clears then drop whatever those
// callbacks created here, without callbacks of its own. The lists by type are emptied one by one,
// which keeps their memory for BuildScene to hand on.
void SceneRuntime::UnloadScene(Scene& scene) {
    std::vector<GameObject*> roots = scene.GetRootGameObjects();
    DestroyNow(roots);
    scene._objects.clear();
    scene._updating.clear();
    for (auto& list : scene._byType) list.clear();
}

// Replaces the active scene at once: unload, tell the systems, build, awaken, then tell the
// systems and the listeners. Pointers into the old scene are invalid afterwards.
void SceneRuntime::BuildScene(const std::string& name) {
    auto& st = S();
    UnloadScene(*st.active);
    // The loop runs over a copy, because a callback may add or remove systems and so change the
    // vector being walked.
    for (EngineSystem* system : std::vector<EngineSystem*>(st.systems)) system->OnSceneUnloaded();
    // The new scene takes over the old one's emptied lists, so a room rebuilt at every door does not
    // grow them again from nothing.
    auto next = std::make_unique<Scene>(name);
    next->_objects.reserve(st.active->_objects.capacity());
    // Type numbers hold for the whole engine, so a list's position means the same type in the new
    // scene.
    next->_byType = std::move(st.active->_byType);
    st.active = std::move(next);
    {
        // The batch ends with this block, so all Awake and OnEnable calls are done before
        // OnSceneLoaded and the listeners run.
        Engine::ActivationBatch batch;
        // A registered builder wins over the scene source when both know the name.
        auto it = st.builders.find(name);
        if (it != st.builders.end())
            it->second(*st.active);
        else if (st.source)
            st.source(name, *st.active);
    }
    for (EngineSystem* system : std::vector<EngineSystem*>(st.systems)) system->OnSceneLoaded(*st.active);
    // Copied so that listeners may add or remove listeners; one removed by an earlier listener is
    // still called this time.
    auto listeners = st.sceneListeners;
    for (auto& l : listeners) l.fn(*st.active);
}

void SceneManager::RegisterScene(const std::string& name, Builder builder) { S().builders[name] = std::move(builder); }

void SceneManager::UnregisterScene(const std::string& name) { S().builders.erase(name); }

void SceneManager::SetSceneSource(Source source, std::function<bool(const std::string&)> exists) {
    S().source = std::move(source);
    S().sourceHas = std::move(exists);
}

bool SceneManager::SceneExists(const std::string& name) {
    if (S().builders.count(name)) return true;
    return S().sourceHas && S().sourceHas(name);
}

// Only notes the name; Step builds the scene after rendering and destruction, so the caller can
// finish its frame in the old scene. An unknown name leaves an earlier request standing.
bool SceneManager::LoadScene(const std::string& name) {
    if (!SceneExists(name)) {
        Debug::LogError("SceneManager: no scene named \"" + name + "\"");
        return false;
    }
    S().pendingLoad = name;
    S().loadPending = true;
    return true;
}

// Builds before returning, so objects of the old scene, a calling component included, are gone
// when it comes back.
bool SceneManager::LoadSceneImmediate(const std::string& name) {
    if (!SceneExists(name)) {
        Debug::LogError("SceneManager: no scene named \"" + name + "\"");
        return false;
    }
    // Drops a waiting LoadScene, which would otherwise replace this scene at the end of the frame.
    S().loadPending = false;
    SceneRuntime::BuildScene(name);
    return true;
}

Scene* SceneManager::GetActiveScene() { return S().active.get(); }
bool SceneManager::IsLoadPending() { return S().loadPending; }

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
    // Numbers are never given out twice, not even after a Reset, so an old id cannot remove
    // somebody else's listener.
    int id = S().nextListener++;
    S().sceneListeners.push_back({id, std::move(listener)});
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    auto& l = S().sceneListeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](auto& e) { return e.id == id; }), l.end());
}

// Moves the whole tree from its root down, because a child cannot live in another scene than its
// parent.
void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object->transform()->root()->gameObject();
    SceneRuntime::MoveSubtreeToScene(root, S().persistent.get());
}

void Destroy(GameObject* object, float delay) {
    if (!object || !object->IsAlive()) return;
    // The wait runs on an ownerless timer in scaled time. It holds the object weakly, so an object
    // destroyed earlier by other means is simply skipped.
    if (delay > 0) {
        Ref<GameObject> ref(object);
        Engine::After(delay, [ref] {
            if (ref) Destroy(ref.get());
        });
        return;
    }
    // The pending mark may come from a parent's destruction, so only an object that is itself in
    // the queue is skipped. A child queued beside its parent is sorted out by DestroyNow.
    if (object->IsDestroyPending() && std::find(S().destroyQueue.begin(), S().destroyQueue.end(), object) != S().destroyQueue.end())
        return;
    SceneRuntime::MarkDestroyPending(object);
    S().destroyQueue.push_back(object);
}

void Destroy(Component* component, float delay) {
    if (!component || !component->IsAlive()) return;
    // Objects use their _transform without checking it, so it has to live as long as the object.
    if (dynamic_cast<Transform*>(component)) {
        Debug::LogError("Destroy: a Transform cannot be destroyed; destroy its GameObject");
        return;
    }
    if (delay > 0) {
        Ref<Component> ref(component);
        Engine::After(delay, [ref] {
            if (ref) Destroy(ref.get());
        });
        return;
    }
    if (component->IsDestroyPending()) return;
    SceneRuntime::QueueComponentDestroy(component);
}

// Runs the callbacks and frees the subtree before returning, so no pointer into it may be used
// afterwards.
void DestroyImmediate(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    SceneRuntime::DestroyNow({object});
}

// Walks by index and reads the size again, so fn may create objects; they join the end and are
// visited too. Destruction inside fn has to go through the deferred Destroy, as removing entries
// would shift the list under the walk.
void ForEachSceneObject(const std::function<void(GameObject&)>& fn) {
    for (Scene* scene : {S().active.get(), S().persistent.get()}) {
        auto& objs = scene->objects();
        for (size_t i = 0; i < objs.size(); ++i) fn(*objs[i]);
    }
}

bool ForEachSceneObjectUntil(const std::function<bool(GameObject&)>& fn) {
    for (Scene* scene : {S().active.get(), S().persistent.get()}) {
        auto& objs = scene->objects();
        for (size_t i = 0; i < objs.size(); ++i)
            if (fn(*objs[i])) return true;
    }
    return false;
}

// Works out which concrete types the query accepts and remembers the answer, so later searches
// skip the test. With 12 types known and 10 already seen by the query, 10 and 11 join the
// unresolved ones. A type without an instance in either scene stays unresolved, which loses
// nothing, as there is nothing of it to find.
void SceneRuntime::Resolve(ComponentTypeQuery& query) {
    const size_t types = S().typeIdsByName.size();
    for (; query.knownTypes < types; ++query.knownTypes) query.unresolved.push_back(static_cast<int>(query.knownTypes));
    // A type is tested on any instance of it, pending destruction or not: the answer is the type's.
    std::erase_if(query.unresolved, [&](int type) {
        for (Scene* scene : {S().active.get(), S().persistent.get()}) {
            if (scene->_byType.size() <= size_t(type) || scene->_byType[size_t(type)].empty()) continue;
            if (query.accepts(scene->_byType[size_t(type)].front())) query.matching.push_back(type);
            return true;
        }
        return false;
    });
}

// Serves both searches: with all it gathers every match, without it only the earliest, found by
// comparing instead of sorting.
void SceneRuntime::Collect(ComponentTypeQuery& query, std::vector<Component*>* all, Component** first) {
    Resolve(query);
    for (Scene* scene : {S().active.get(), S().persistent.get()}) {
        // Sorting starts at this scene's part, so matches of the active scene stay ahead of the
        // persistent ones whatever their order numbers.
        const size_t begin = all ? all->size() : 0;
        Component* best = nullptr;
        for (int type : query.matching) {
            if (scene->_byType.size() <= size_t(type)) continue;
            for (Component* c : scene->_byType[size_t(type)]) {
                if (!Searchable(c)) continue;
                if (all)
                    all->push_back(c);
                else if (!best || Before(c, best))
                    best = c;
            }
        }
        if (all) {
            std::sort(all->begin() + static_cast<std::ptrdiff_t>(begin), all->end(), Before);
        } else if (best) {
            *first = best;
            return;
        }
    }
}

std::vector<Component*> ComponentsOfType(ComponentTypeQuery& query) {
    std::vector<Component*> out;
    SceneRuntime::Collect(query, &out, nullptr);
    return out;
}

Component* FirstComponentOfType(ComponentTypeQuery& query) {
    Component* first = nullptr;
    SceneRuntime::Collect(query, nullptr, &first);
    return first;
}

// [timers] -------------------------------------------------------------------------------------------

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    TimerEntry t;
    t.owner.Reset(this);
    t.hasOwner = true;
    t.name = name;
    // A negative delay counts as zero, and the timer then fires in the next timer pass. Using a
    // name again adds a second timer beside the first; CancelInvoke by that name ends both.
    t.due = Time::time() + std::max(0.0f, delay);
    t.fn = std::move(fn);
    S().timers.push_back(std::move(t));
}

void Component::InvokeRepeating(const std::string& name, float delay, float period, std::function<void()> fn) {
    TimerEntry t;
    t.owner.Reset(this);
    t.hasOwner = true;
    t.name = name;
    t.due = Time::time() + std::max(0.0f, delay);
    // A period of 0 still repeats, since only a negative one means once; RunTimers then fires it
    // in each pass in which time has moved on.
    t.period = std::max(0.0f, period);
    t.fn = std::move(fn);
    S().timers.push_back(std::move(t));
}

void Component::CancelInvoke(const std::string& name) {
    for (auto& t : S().timers)
        if (t.hasOwner && t.owner.get() == this && t.name == name) t.dead = true;
}

void Component::CancelInvoke() { SceneRuntime::CancelTimersOf(this); }

// A one-time timer is marked dead before its function runs, so this is already false inside that
// function; for a repeating timer it is still true.
bool Component::IsInvoking(const std::string& name) const {
    for (auto& t : S().timers)
        if (!t.dead && t.hasOwner && t.owner.get() == this && t.name == name) return true;
    return false;
}

// Without an owner the timer survives scene loads, and CancelInvoke cannot reach it, so fn must
// check for itself that what it uses still exists.
void Engine::After(float delay, std::function<void()> fn) {
    TimerEntry t;
    t.due = Time::time() + std::max(0.0f, delay);
    t.fn = std::move(fn);
    S().timers.push_back(std::move(t));
}

// Fires whatever is due on scaled time, at most once per timer and pass, in the order the timers
// were added and not by due time.
void SceneRuntime::RunTimers() {
    auto& timers = S().timers;
    const double now = Time::time();
    const size_t count = timers.size();  // timers added while firing wait for the next pass
    for (size_t i = 0; i < count; ++i) {
        if (timers[i].dead) continue;
        if (timers[i].hasOwner && !timers[i].owner) {
            timers[i].dead = true;
            continue;
        }
        if (now < timers[i].due) continue;
        std::function<void()> fn = timers[i].fn;  // the vector may grow while it runs
        // The entry is updated before the call, so a function that cancels its own timer has the
        // last word. From a due time of 1.0 with period 0.5, a pass at 1.02 sets 1.5, which keeps
        // the rhythm. A pass at 3.0 sets just under 3.0, so the next pass fires once more and the
        // missed beats are dropped.
        if (timers[i].period < 0)
            timers[i].dead = true;
        else
            timers[i].due = timers[i].period > 0 ? std::max(timers[i].due + timers[i].period, now - 1e-9) : now + 1e-9;
        fn();
    }
    timers.erase(std::remove_if(timers.begin(), timers.end(), [](const TimerEntry& t) { return t.dead; }), timers.end());
}

// [routines] -----------------------------------------------------------------------------------------

void Routine::promise_type::Mark(Wait w) {
    // Notes the frame and step in which the wait began; AdvanceRoutine asks for a later one, so a
    // wait cannot end in the frame or step that started it.
    wait = w;
    sinceFrame = Time::frameCount();
    sinceFixedStep = Time::fixedStepCount();
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    Mark(Wait::Frame);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFixedStep) {
    Mark(Wait::FixedStep);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(Seconds s) {
    Mark(Wait::Seconds);
    until = Time::time() + s.value;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(SecondsRealtime s) {
    Mark(Wait::SecondsRealtime);
    until = Time::unscaledTime() + s.value;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine childRoutine) {
    Mark(Wait::Child);
    // The child's frame now belongs to this promise; AdvanceRoutine destroys it when the child has
    // finished.
    child = childRoutine.Release();
    // An empty routine leaves nothing to wait for. The parent still suspends here, but Wait::None
    // is ready in every phase, so the next tick resumes it.
    if (!child) wait = Wait::None;
    return {};
}

// The routine runs to its first wait before this returns, so it may already have ended by then.
// Its handle then matches no record, and stopping it does nothing.
RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine.Valid()) return {};
    if (!_gameObject || !_gameObject->activeInHierarchy()) {
        Debug::LogError("StartRoutine: \"" + (_gameObject ? _gameObject->name : std::string("?")) +
                        "\" is inactive, so the routine was not started");
        return {};
    }
    RoutineRecord record;
    record.owner.Reset(this);
    record.root = routine.Release();
    record.id = S().nextRoutineId++;
    uint64_t id = record.id;
    S().routines.push_back(std::move(record));
    // Raised while the routine runs, so that stopping or starting routines from inside it does not
    // free its own frame.
    ++S().routineTickDepth;
    SceneRuntime::AdvanceRoutine(S().routines.size() - 1, Phase::Start);
    --S().routineTickDepth;
    SceneRuntime::CleanupRoutines();
    return RoutineHandle{id};
}

void Component::StopRoutine(RoutineHandle handle) {
    // The owner is compared as well, so a component cannot stop another one's routine with its
    // handle.
    for (auto& r : S().routines)
        if (r.id == handle.id && r.owner.get() == this) r.stopped = true;
    SceneRuntime::CleanupRoutines();
}

void Component::StopAllRoutines() {
    SceneRuntime::StopRoutinesOf(this);
    SceneRuntime::CleanupRoutines();
}

// Takes one routine as far as it can go in this phase. It goes down to the innermost child being
// awaited, since only that one can run, and resumes it if its wait is over. The loop goes round
// again when a child has ended, to let its parent go on, or has just been awaited, to let it
// begin, so neither costs an extra frame.
void SceneRuntime::AdvanceRoutine(size_t index, Phase phase) {
    using Wait = Routine::Wait;
    for (;;) {
        // Fetched again on every round, because the resumed code may have started routines and
        // moved the vector.
        RoutineRecord& rec = S().routines[index];
        if (rec.stopped || !rec.owner) {
            rec.stopped = true;
            return;
        }
        Routine::Handle h = rec.root;
        Routine::Handle parent;
        while (h.promise().wait == Wait::Child && h.promise().child) {
            parent = h;
            h = h.promise().child;
        }
        if (h.done()) {
            if (!parent) {
                rec.stopped = true;
                return;
            }
            // The finished child is freed and the parent set to no wait, so the next round resumes
            // the parent within the same call.
            parent.promise().child.destroy();
            parent.promise().child = {};
            parent.promise().wait = Wait::None;
            continue;
        }
        auto& p = h.promise();
        bool ready = false;
        switch (p.wait) {
            case Wait::None:
            case Wait::Child: ready = true; break;
            // A NextFrame awaited in Update of frame 10 has sinceFrame 10, so the tick later in
            // that frame passes it over and the one in frame 11 resumes it.
            case Wait::Frame: ready = phase == Phase::Frame && Time::frameCount() > p.sinceFrame; break;
            case Wait::FixedStep: ready = phase == Phase::Fixed && Time::fixedStepCount() > p.sinceFixedStep; break;
            case Wait::Seconds:
                ready = phase == Phase::Frame && Time::frameCount() > p.sinceFrame && Time::time() >= p.until;
                break;
            case Wait::SecondsRealtime:
                ready = phase == Phase::Frame && Time::frameCount() > p.sinceFrame && Time::unscaledTime() >= p.until;
                break;
        }
        if (!ready) return;
        // Cleared before resuming, so that a wait found afterwards is one the routine has just
        // begun.
        p.wait = Wait::None;
        h.resume();  // may push to S().routines: `rec` is not used after this point
        if (h.done() || h.promise().wait == Wait::Child) continue;
        return;
    }
}

void SceneRuntime::TickRoutines(Phase phase) {
    ++S().routineTickDepth;
    // Routines started during the tick have already run to their first wait, so they are left for
    // the next tick.
    const size_t count = S().routines.size();
    for (size_t i = 0; i < count; ++i) {
        if (S().routines[i].stopped) continue;
        AdvanceRoutine(i, phase);
    }
    --S().routineTickDepth;
    CleanupRoutines();
}

void SceneRuntime::CleanupRoutines() {
    // A tick somewhere up the call stack still uses the indexes and frames; it calls this again
    // when it ends.
    if (S().routineTickDepth > 0) return;
    auto& routines = S().routines;
    // Destroying a frame can run destructors that stop other routines; collect first, then destroy.
    std::vector<Routine::Handle> dead;
    routines.erase(std::remove_if(routines.begin(), routines.end(),
                                  [&](RoutineRecord& r) {
                                      if (!r.stopped && r.owner) return false;
                                      dead.push_back(r.root);
                                      return true;
                                  }),
                   routines.end());
    for (auto h : dead) h.destroy();
}

// [frame] --------------------------------------------------------------------------------------------

Engine::ActivationBatch::ActivationBatch() { ++S().batchDepth; }

// Only the outermost batch does the work. Components wake in the order they were attached, each
// getting Awake and then OnEnable before the next one's turn.
Engine::ActivationBatch::~ActivationBatch() {
    if (--S().batchDepth > 0) return;
    // Moved out first, and the depth is already 0, so components attached by an Awake wake at once
    // instead of joining this list.
    auto batch = std::move(S().batch);
    S().batch.clear();
    for (auto& ref : batch) {
        Component* c = ref.get();
        // Passes over components that are gone, that a nested call has awoken, or that sit in an
        // inactive object; RefreshActive wakes the last kind when their object is switched on.
        if (!c || c->_awoken || !c->gameObject()->activeInHierarchy()) continue;
        SceneRuntime::Awaken(c);
    }
}

void SceneRuntime::FlushStarts() {
    // Starts may create components whose Start waits for the next flush.
    auto pending = std::move(S().pendingStarts);
    S().pendingStarts.clear();
    for (auto& ref : pending) {
        Component* c = ref.get();
        // A component that is disabled right now is dropped from the queue, not kept;
        // EnableIfActive puts it in again when it is next enabled.
        if (!c || c->_started || c->_destroyPending || !c->isActiveAndEnabled()) continue;
        c->_started = true;
        c->Start();
    }
}

// Runs one kind of update for all started components, object by object in scene order, the active
// scene before the persistent one.
void SceneRuntime::RunBehaviours(Phase phase) {
    for (Scene* scene : {S().active.get(), S().persistent.get()}) {
        if (scene->_updatingStale) {
            scene->_updating.clear();
            for (auto& go : scene->_objects)
                if (go->_updates) scene->_updating.push_back(go.get());
            scene->_updatingStale = false;
        }
        // By index: updates may create objects, which join the end of the list (their components have
        // not started, so this pass skips them as it would have before).
        auto& objs = scene->_updating;
        for (size_t i = 0; i < objs.size(); ++i) {
            GameObject* go = objs[i];
            // Checked at the moment of its turn, since an object earlier in the pass may have
            // deactivated or destroyed this one.
            if (!go->_activeInHierarchy || go->_destroyPending) continue;
            for (size_t k = 0; k < go->_components.size(); ++k) {
                Component* c = go->_components[k].get();
                if (!c->_receivesUpdates || !c->_started || !c->_enabled || c->_destroyPending) continue;
                if (phase == Phase::Fixed)
                    c->FixedUpdate();
                else if (phase == Phase::Frame)
                    c->Update();
                else
                    c->LateUpdate();
                // When a component switches its own object off, the components after it are left
                // out for this phase.
                if (!go->_activeInHierarchy) break;
            }
        }
    }
}

namespace {
Engine::StepTimes g_stepTimes;

// The calling thread's CPU time in ms (0 where the clock is missing).
double ThreadCpuMs() {
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec t{};
    // Seconds and nanoseconds are joined into milliseconds: 2 s and 500000 ns give 2000.5.
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
#endif
    return 0;
}
}  // namespace

const Engine::StepTimes& Engine::LastStepTimes() { return g_stepTimes; }

// Runs one frame: fixed steps as far as time demands, then Update, routines, timers, LateUpdate
// and rendering, and after that the deferred destruction and scene load. Objects destroyed during
// the frame thus still exist while it is drawn. It must not be called from within itself.
void Engine::Step(float unscaledDeltaTime) {
    using Clock = std::chrono::steady_clock;
    const auto stepStart = Clock::now();
    const double cpuStart = ThreadCpuMs();
    auto& st = S();
    Time::BeginFrame(unscaledDeltaTime);
    for (EngineSystem* system : std::vector<EngineSystem*>(st.systems)) system->OnFrameStart();

    constexpr int kMaxStepsPerFrame = 8;
    st.fixedAccumulator += Time::deltaTime();
    int steps = 0;
    // The small allowance makes up for rounding: 0.01999995 s gathered counts as a full step of
    // 0.02. The tiny shortage stays in the accumulator, so no time is gained.
    while (st.fixedAccumulator + 1e-7 >= Time::kFixedDeltaTime && steps < kMaxStepsPerFrame) {
        st.fixedAccumulator -= Time::kFixedDeltaTime;
        ++steps;
        Time::BeginFixedStep();
        // Starts come first, so a component has had its Start before its first FixedUpdate.
        SceneRuntime::FlushStarts();
        // FixedUpdate runs before the systems' step, so what it sets is used in that same step;
        // routines waiting for a fixed step then see the result.
        SceneRuntime::RunBehaviours(Phase::Fixed);
        for (EngineSystem* system : std::vector<EngineSystem*>(st.systems)) system->OnFixedStep();
        SceneRuntime::TickRoutines(Phase::Fixed);
        Time::EndFixedStep();
    }
    // Drops the backlog after a long frame: with 0.50 s gathered, eight steps use 0.16 and the
    // 0.34 left is cut to 0.02. Otherwise slow frames would pile up steps that make the following
    // ones slower still.
    if (steps == kMaxStepsPerFrame) st.fixedAccumulator = std::min(st.fixedAccumulator, double(Time::kFixedDeltaTime));

    // Needed again for components created in the fixed steps, and for frames in which no fixed
    // step ran.
    SceneRuntime::FlushStarts();
    SceneRuntime::RunBehaviours(Phase::Frame);
    SceneRuntime::TickRoutines(Phase::Frame);
    SceneRuntime::RunTimers();
    SceneRuntime::RunBehaviours(Phase::Late);
    const auto renderStart = Clock::now();
    const double cpuRenderStart = ThreadCpuMs();
    for (EngineSystem* system : std::vector<EngineSystem*>(st.systems)) system->OnRender();
    const auto renderEnd = Clock::now();
    const double cpuRenderMs = ThreadCpuMs() - cpuRenderStart;

    SceneRuntime::ProcessDestroyQueues();
    if (st.loadPending) {
        // Cleared before the build, so a LoadScene called from the new scene's Awake stays pending
        // and is carried out one frame later.
        st.loadPending = false;
        SceneRuntime::BuildScene(st.pendingLoad);
    }
    for (EngineSystem* system : std::vector<EngineSystem*>(st.systems)) system->OnFrameEnd();
    const double renderMs = std::chrono::duration<double, std::milli>(renderEnd - renderStart).count();
    // The first and last values leave rendering out: a step of 16 ms with 6 ms in OnRender is
    // reported as 10 and 6, and CPU time is treated the same way.
    g_stepTimes = {std::chrono::duration<double, std::milli>(Clock::now() - stepStart).count() - renderMs, renderMs,
                   ThreadCpuMs() - cpuStart - cpuRenderMs};
}

void Engine::RunFrames(int frames, float frameTime) {
    for (int i = 0; i < frames; ++i) Step(frameTime);
}

void Engine::RunSeconds(float seconds, float frameTime) {
    // Rounds up to cover the whole time, with a small allowance for division error: 50.00001 gives
    // 50 frames, 50.5 gives 51. frameTime must be above zero.
    int frames = static_cast<int>(std::ceil(seconds / frameTime - 1e-4));
    RunFrames(frames, frameTime);
}

// Returns the run state to the beginning, but keeps what was registered: scene builders, the
// source, listeners, systems and type numbers.
void Engine::Reset() {
    auto& st = S();
    SceneRuntime::UnloadScene(*st.active);
    SceneRuntime::UnloadScene(*st.persistent);
    st.active = std::make_unique<Scene>("Untitled");
    st.pendingLoad.clear();
    st.loadPending = false;
    // The queues are emptied after both unloads, because the callbacks run by those may have added
    // to them.
    st.pendingStarts.clear();
    st.timers.clear();
    for (auto& r : st.routines) r.stopped = true;
    // Set to zero by force so that the cleanup below really frees the frames; Reset therefore must
    // not be called from inside a routine.
    st.routineTickDepth = 0;
    SceneRuntime::CleanupRoutines();
    st.batch.clear();
    st.batchDepth = 0;
    st.destroyQueue.clear();
    st.componentDestroyQueue.clear();
    st.fixedAccumulator = 0;
    Time::Reset();
    for (EngineSystem* system : std::vector<EngineSystem*>(st.systems)) system->OnReset();
}

// The pointer is not owned, so a system must be removed before it is freed. Adding it twice has no
// effect, and systems of equal Order() run in the order they were added.
void Engine::AddSystem(EngineSystem* system) {
    auto& systems = S().systems;
    if (std::find(systems.begin(), systems.end(), system) != systems.end()) return;
    systems.push_back(system);
    std::stable_sort(systems.begin(), systems.end(), [](EngineSystem* a, EngineSystem* b) { return a->Order() < b->Order(); });
}

// Loops over a copy of the list may still call a system removed during that loop, so it must
// outlive the loop.
void Engine::RemoveSystem(EngineSystem* system) {
    auto& systems = S().systems;
    systems.erase(std::remove(systems.begin(), systems.end(), system), systems.end());
}

Scene* Engine::PersistentScene() { return S().persistent.get(); }
