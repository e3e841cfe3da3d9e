// Scenes, the scene manager and the scene-wide queries, instantiation and destruction.
#pragma once

#include "engine/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    const std::string& name() const { return _name; }
    // Objects without a parent, in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;
    // Every object, in creation order (pending destruction included until the frame ends).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }

private:
    friend class Engine;
    friend class GameObject;
    friend class SceneRuntime;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _objects;
    // The objects that hold a component with per-step or per-frame updates, in the order of _objects:
    // what the update phases walk. Most objects (walls, models, drops) never update, and walking all of
    // them three times a frame was a tenth of a busy room's frame. Rebuilt from _objects when an object
    // gains its first updating component anywhere but at the end, or moves between scenes.
    std::vector<GameObject*> _updating;
    bool _updatingStale = true;
    // Every component of the scene's objects, by its concrete type (the engine's own numbering): what
    // the searches by type read instead of walking every object. Kept exact where components join and
    // leave (attached, really destroyed, moved to the other scene); entries pending destruction stay
    // until then and the searches skip them.
    std::vector<std::vector<Component*>> _byType;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    // A scene made by code. Scenes of assets come through the source below.
    static void RegisterScene(const std::string& name, Builder builder);
    // Forgets a scene made by code; a scene of the assets with that name shows through again.
    static void UnregisterScene(const std::string& name);
    // Fills a scene from data (the asset scene loader installs itself here); `exists` tells without building.
    using Source = std::function<bool(const std::string& name, Scene& scene)>;
    static void SetSceneSource(Source source, std::function<bool(const std::string&)> exists);
    static bool SceneExists(const std::string& name);

    // Switches at the end of this frame: the active scene's objects are destroyed, then the new scene
    // is built. Returns false (and logs) when no scene has that name.
    static bool LoadScene(const std::string& name);
    // Builds the scene now, replacing the active one (start-up and tests; never from inside a frame).
    static bool LoadSceneImmediate(const std::string& name);
    static void ReloadActiveScene() { LoadScene(GetActiveScene()->name()); }
    static Scene* GetActiveScene();
    static bool IsLoadPending();
    // Called after a new scene has been built (listeners such as the scene loader's fade).
    static int AddSceneLoadedListener(std::function<void(Scene&)> listener);
    static void RemoveSceneLoadedListener(int id);
};

// The object (a root) and its children survive scene loads.
void DontDestroyOnLoad(GameObject* object);
// Destruction takes effect at the end of the frame (or after `delay` scaled seconds); callbacks of the
// current step still see the object.
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
// Destroys at once, with OnDisable/OnDestroy (tools and tests; never while a frame iterates).
void DestroyImmediate(GameObject* object);

// All objects in creation order: the active scene, then the objects kept across loads.
void ForEachSceneObject(const std::function<void(GameObject&)>& fn);
// The same until `fn` returns true; true if it did.
bool ForEachSceneObjectUntil(const std::function<bool(GameObject&)>& fn);

// The searches by type. One query per searched type T (a static of the templates below) remembers
// which concrete component types are a T; a concrete type is tested once, on one of its instances.
struct ComponentTypeQuery {
    bool (*accepts)(const Component*);
    std::vector<int> matching;    // concrete types that are a T
    std::vector<int> unresolved;  // concrete types not tested yet: none had an instance when last asked
    size_t knownTypes = 0;        // concrete types numbered when last asked
};
// The query's components on active objects, neither pending destruction: the active scene's in creation
// order (of the objects, then of each object's components), then the kept objects'.
std::vector<Component*> ComponentsOfType(ComponentTypeQuery& query);
// The first of those, or null.
Component* FirstComponentOfType(ComponentTypeQuery& query);

template <class T>
ComponentTypeQuery& ComponentTypeQueryOf() {
    static ComponentTypeQuery query{[](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }, {}, {}, 0};
    return query;
}

// First component of the type on an active object, in creation order.
template <class T>
T* FindObjectOfType() {
    return dynamic_cast<T*>(FirstComponentOfType(ComponentTypeQueryOf<T>()));
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<Component*> found = ComponentsOfType(ComponentTypeQueryOf<T>());
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
    return out;
}
