/*
 * Turns live objects back into template or scene JSON by walking the object tree depth first.
 * WriteNode writes one object, its components and then its children, while a WriteContext passed
 * down the recursion decides how references come out. In the template and scene forms a reference
 * becomes a path found by climbing parent transforms, and what cannot be expressed becomes null or
 * is left out, with a line in the problem list. In the clone form a reference becomes a number
 * into a CloneTable, which also records the originals in writing order.
 */
#include "engine/scene/SceneWriter.h"

#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"

#include <typeinfo>

namespace {

// One context serves a whole write. The entry points set problems in each form; clone takes
// precedence over paths, and without it exactly one of root and sceneRoots is set.
struct WriteContext {
    std::vector<std::string>* problems = nullptr;
    CloneTable* clone = nullptr;
    const GameObject* root = nullptr;                  // template form: paths start here
    const std::vector<GameObject*>* sceneRoots = nullptr;  // scene form: paths start with a root's name
};

// "Body/Gun" from the scope's start to `target`; nothing when it lies outside.
std::optional<std::string> PathTo(const GameObject* target, const WriteContext& ctx) {
    // Names are gathered from the target upwards and joined in reverse. For Tank/Body/Gun, the
    // template form with Tank as root stops before adding Tank and gives "Body/Gun"; the scene
    // form includes the root's name and gives "Tank/Body/Gun".
    std::vector<const std::string*> names;
    const Transform* t = target->transform();
    for (; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        if (ctx.root && go == ctx.root) break;
        names.push_back(&go->name);
        // A transform without a parent is the top of its tree, so it must be one of the roots
        // being written; otherwise no path in the file could lead to it.
        if (ctx.sceneRoots && !t->parent()) {
            bool inScene = false;
            for (GameObject* r : *ctx.sceneRoots) inScene = inScene || r == go;
            if (!inScene) return std::nullopt;
            t = nullptr;
            break;
        }
    }
    if (ctx.root && !t) return std::nullopt;  // walked past the top without meeting the root
    // No names were collected because the target is the template root itself, which is written as
    // ".".
    if (names.empty()) return std::string(".");
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

// Call this after pushing the reference into its own list: index is the position there, and kind
// picks the list (0 objects, 1 components, 2 assets). The returned number counts across all three,
// so an asset recorded after two objects is {"$ref": 2} with index 0.
Json Entry(CloneTable& table, int kind, int index) {
    table.entryKind.push_back(kind);
    table.entryIndex.push_back(index);
    return Json{{"$ref", static_cast<int>(table.entryKind.size()) - 1}};
}

// The returned callbacks hold ctx or its clone table by reference, so they must not outlive the
// write.
JsonFieldWriter::RefWriter RefWritersFor(WriteContext& ctx, const GameObject& owner) {
    JsonFieldWriter::RefWriter w;
    if (ctx.clone) {
        CloneTable& table = *ctx.clone;
        w.object = [&table](const Ref<GameObject>& ref) -> Json {
            if (!ref) return nullptr;
            table.objects.push_back(ref);
            return Entry(table, 0, static_cast<int>(table.objects.size()) - 1);
        };
        w.component = [&table](const Ref<Component>& ref) -> Json {
            if (!ref) return nullptr;
            table.components.push_back(ref);
            return Entry(table, 1, static_cast<int>(table.components.size()) - 1);
        };
        w.asset = [&table](const AssetRefBase& ref) -> Json {
            // Stores the address of the component's own field, not a copy, so the original must
            // stay alive and in place while the table is in use. Empty references get an entry
            // too.
            table.assets.push_back(&ref);
            return Entry(table, 2, static_cast<int>(table.assets.size()) - 1);
        };
        return w;
    }
    const std::string ownerName = owner.name;
    w.object = [&ctx, ownerName](const Ref<GameObject>& ref) -> Json {
        if (!ref) return nullptr;
        if (auto path = PathTo(ref.get(), ctx)) return *path;
        ctx.problems->push_back("\"" + ownerName + "\" refers to \"" + ref->name + "\", which is not among the written objects");
        return nullptr;
    };
    w.component = [&ctx, ownerName](const Ref<Component>& ref) -> Json {
        if (!ref) return nullptr;
        auto path = PathTo(ref->gameObject(), ctx);
        if (!path) {
            ctx.problems->push_back("\"" + ownerName + "\" refers to a component of \"" + ref->gameObject()->name +
                                    "\", which is not among the written objects");
            return nullptr;
        }
        // A transform is not listed under "components", so a reference to it is just the object's
        // path; other components need the type name as well.
        if (ref.get() == ref->transform()) return *path;
        return Json{{"path", *path}, {"component", ref->TypeName()}};
    };
    w.asset = [](const AssetRefBase& ref) -> Json {
        if (ref.empty()) return nullptr;
        return ref.path();
    };
    return w;
}

Json WriteNode(const GameObject& go, WriteContext& ctx) {
    Json j = Json::object();
    j["name"] = go.name;
    // Values equal to the defaults tested here are left out, which keeps the output short; a
    // reader has to assume the same defaults.
    if (go.tag != "Untagged") j["tag"] = go.tag;
    if (go.layer != 0) j["layer"] = go.layer;
    if (go.isStatic) j["static"] = true;
    if (!go.activeSelf()) j["active"] = false;
    const Transform* t = go.transform();
    Json transform = Json::object();
    if (t->localPosition() != Vec3::zero) transform["position"] = FieldJson::WriteVector3(t->localPosition());
    if (Rotation::Angle(t->localRotation(), Rotation::Identity()) > 1e-4f)
        transform["rotation"] = FieldJson::WriteEuler(t->localRotation());
    if (t->localScale() != Vec3::one) transform["scale"] = FieldJson::WriteVector3(t->localScale());
    if (!transform.empty()) j["transform"] = std::move(transform);

    if (ctx.clone) {
        // Recorded before the children are visited, so originals is in parent-first order, and
        // originalComponents grows in step with it under the same index.
        ctx.clone->originals.push_back(const_cast<GameObject*>(&go));
        ctx.clone->originalComponents.emplace_back();
    }
    const size_t index = ctx.clone ? ctx.clone->originals.size() - 1 : 0;
    Json components = Json::array();
    for (auto& owned : go.components()) {
        Component* c = owned.get();
        // The transform already has its own key above, and components about to be destroyed are
        // dropped without a problem line.
        if (c == t || c->IsDestroyPending()) continue;
        const char* type = ComponentRegistry::NameOf(*c);
        if (!type) {
            ctx.problems->push_back("\"" + go.name + "\" has a component of a class that is not registered (" + typeid(*c).name() + ")");
            continue;
        }
        Json cj = Json::object();
        cj["type"] = type;
        if (!c->enabled()) cj["enabled"] = false;
        JsonFieldWriter writer(cj, RefWritersFor(ctx, go));
        c->VisitFields(writer);
        // Skipped components never get here, so position k in this list matches position k in the
        // node's "components" array.
        if (ctx.clone) ctx.clone->originalComponents[index].push_back(c);
        components.push_back(std::move(cj));
    }
    if (!components.empty()) j["components"] = std::move(components);

    Json children = Json::array();
    for (Transform* child : t->children())
        if (!child->gameObject()->IsDestroyPending()) children.push_back(WriteNode(*child->gameObject(), ctx));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

}  // namespace

namespace SceneWriter {

Json WriteObject(const GameObject& object, std::vector<std::string>& problems) {
    WriteContext ctx;
    ctx.problems = &problems;
    ctx.root = &object;
    return WriteNode(object, ctx);
}

Json WriteScene(const Scene& scene, std::vector<std::string>& problems) {
    std::vector<GameObject*> roots;
    // The roots are gathered before anything is written, so a reference from the first root to the
    // last still finds its path.
    for (GameObject* go : scene.GetRootGameObjects())
        if (!go->IsDestroyPending()) roots.push_back(go);
    WriteContext ctx;
    ctx.problems = &problems;
    ctx.sceneRoots = &roots;
    Json objects = Json::array();
    for (GameObject* root : roots) objects.push_back(WriteNode(*root, ctx));
    return Json{{"objects", std::move(objects)}};
}

// References that lead outside the copied object are recorded like the others and add no problem;
// here a problem comes from an unregistered component class.
Json WriteForClone(const GameObject& object, CloneTable& table, std::vector<std::string>& problems) {
    WriteContext ctx;
    ctx.problems = &problems;
    ctx.clone = &table;
    ctx.root = &object;
    return WriteNode(object, ctx);
}

}  // namespace SceneWriter
