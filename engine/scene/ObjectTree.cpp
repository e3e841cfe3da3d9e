// Object trees of templates and scenes.
//
// [compile]    reading the file's structure, then checking every component's fields against its
//              field list on a throw-away instance (so unknown names fail at load, not at play)
// [resolvers]  paths to objects, components and assets, against the file (checking) or the built objects
// [build]      scene objects from a checked tree
#include "engine/scene/ObjectTree.h"

#include "engine/core/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Template.h"

#include <cstring>
#include <optional>
#include <unordered_map>

// Follows the chain of nested templates until it reaches a node that is not an instance, which may
// be the given node itself. roots().front() relies on Compile giving each template tree exactly
// one root. The result lies inside a tree owned elsewhere, so it must not outlive the node that
// holds the template.
const NodeSpec& EffectiveNode(const NodeSpec& node) {
    const NodeSpec* n = &node;
    while (n->nested) n = &n->nested->tree().roots().front();
    return *n;
}

// Walks the same chain as EffectiveNode but remembers whose tree it is in. If a scene node is an
// instance of A, and A's root is itself an instance of B, the answer is B's tree; a plain node
// gives back own.
const ObjectTree& EffectiveTree(const NodeSpec& node, const ObjectTree& own) {
    const NodeSpec* n = &node;
    const ObjectTree* tree = &own;
    while (n->nested) {
        tree = &n->nested->tree();
        n = &tree->roots().front();
    }
    return *tree;
}

namespace {

// An empty reference is no reference; any other must stay inside assets/.
bool SafeAssetPath(const std::string& path) { return path.empty() || AssetPaths::IsContained(path); }

// Views into the caller's string, which must outlive the result. "Body/Arm" gives two parts; an
// empty path gives one empty part, so parts[0] exists for any input, and "a//b" has an empty part
// in the middle.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (true) {
        size_t slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return parts;
}

// [resolvers] ----------------------------------------------------------------------------------------

// Checks references against the file's own tree while it loads.
class SpecResolver final : public RefResolver {
public:
    // Keeps a reference to the roots, which have to stay in place while the resolver is used.
    SpecResolver(const std::vector<NodeSpec>& roots, bool scene) : _roots(roots), _scene(scene) {}

    // No object exists yet during the check, so out is left untouched and the result is only the
    // problem text, empty when the path leads somewhere.
    std::string Object(const RefSpec& spec, Ref<GameObject>& /*out*/) override {
        if (spec.external >= 0) return "\"$ref\" belongs to copies of live objects, not to files";
        std::string problem;
        FindNode(spec.path, problem);
        return problem;
    }

    // accepts can only judge a component instance, so a throw-away one is made for each candidate
    // type on the node until one passes.
    std::string Component(const RefSpec& spec, const std::function<bool(::Component*)>& accepts, Ref<::Component>& /*out*/) override {
        if (spec.external >= 0) return "\"$ref\" belongs to copies of live objects, not to files";
        std::string problem;
        const NodeSpec* node = FindNode(spec.path, problem);
        if (!node) return problem;
        // Asked before the search, so that a mistyped class name gets its own message instead of a
        // complaint about the object.
        if (!spec.component.empty() && spec.component != "Transform" && !ComponentRegistry::Has(spec.component))
            return "unknown component \"" + spec.component + "\"";
        // The transform is not among a node's component entries, so it is added by hand, ahead of
        // the others. The rest come from the effective node, because an instance's own list is
        // empty.
        std::vector<std::string> types{"Transform"};
        for (auto& c : EffectiveNode(*node).components) types.push_back(c.type);
        for (auto& type : types) {
            if (!spec.component.empty() && type != spec.component) continue;
            std::unique_ptr<::Component> probe = type == "Transform" ? std::make_unique<Transform>() : ComponentRegistry::Create(type);
            if (probe && accepts(probe.get())) return {};
        }
        if (spec.component.empty()) return "no component of the field's type on \"" + spec.path + "\"";
        return "no " + spec.component + " that the field accepts on \"" + spec.path + "\"";
    }

    std::string Asset(const RefSpec& spec, AssetRefBase& ref) override {
        if (spec.external >= 0) return "\"$ref\" belongs to copies of live objects, not to files";
        // An empty path is a valid way to say "no asset": it clears the reference and skips the
        // loading below.
        if (spec.path.empty()) {
            ref.SetPath({});
            return {};
        }
        if (!SafeAssetPath(spec.path)) return "asset paths stay inside assets/ (\"" + spec.path + "\")";
        if (!Assets::HasLoader(ref.type())) return "no loader for the kind of asset \"" + spec.path + "\" is";
        // A template may name itself (a spawner of its own kind); it exists once this load succeeds.
        bool selfReference = ref.type() == AssetTypeOf<Template>() && Template::IsLoading(spec.path);
        // Loading the asset here makes a broken reference fail the file that names it, rather than
        // the first build that uses it.
        if (!selfReference && !Assets::LoadErased(ref.type(), spec.path)) return "asset \"" + spec.path + "\" could not be loaded";
        ref.SetPath(spec.path);
        return {};
    }

private:
    // Walks the path by name. In a template it starts below the root: "Body/Arm" is the root's
    // child Body, then Arm. In a scene the first part picks a root object: root Body, then its
    // child Arm. Where siblings share a name the first one is taken. On failure it returns null
    // and fills problem.
    const NodeSpec* FindNode(const std::string& path, std::string& problem) const {
        const NodeSpec* node = nullptr;
        std::vector<std::string_view> parts = SplitPath(path);
        size_t first = 0;
        if (_scene) {
            if (path == ".") {
                problem = "a scene has no single root: start the path with a root object's name";
                return nullptr;
            }
            for (auto& root : _roots)
                if (root.name == parts[0]) {
                    node = &root;
                    break;
                }
            // The root's name used up part 0. If no root matched, node is still null, the loop
            // below does not run, and the missing object is reported at the end.
            first = 1;
        } else {
            node = &_roots.front();
            if (path == ".") return node;
        }
        for (size_t i = first; node && i < parts.size(); ++i) {
            const NodeSpec* next = nullptr;
            // Going through EffectiveNode lets a path continue into the children an instance gets
            // from its template.
            for (auto& child : EffectiveNode(*node).children)
                if (child.name == parts[i]) {
                    next = &child;
                    break;
                }
            node = next;
        }
        if (!node) problem = "no object at \"" + path + "\"";
        return node;
    }

    const std::vector<NodeSpec>& _roots;
    bool _scene;
};

// Resolves references among freshly built objects.
class LiveResolver final : public RefResolver {
public:
    // Build passes one of the two: a root for paths inside a template, or the list of scene roots
    // with a null root for a scene's own objects.
    LiveResolver(GameObject* root, const std::vector<GameObject*>* sceneRoots) : _root(root), _sceneRoots(sceneRoots) {}

    std::string Object(const RefSpec& spec, Ref<GameObject>& out) override {
        GameObject* go = Find(spec.path);
        if (!go) return "no object at \"" + spec.path + "\"";
        out.Reset(go);
        return {};
    }

    std::string Component(const RefSpec& spec, const std::function<bool(::Component*)>& accepts, Ref<::Component>& out) override {
        GameObject* go = Find(spec.path);
        if (!go) return "no object at \"" + spec.path + "\"";
        for (auto& c : go->components()) {
            // A component already marked for destruction is passed over, so the field does not end
            // up holding something about to go away.
            if (c->IsDestroyPending()) continue;
            if (!spec.component.empty() && spec.component != c->TypeName()) continue;
            if (accepts(c.get())) {
                out.Reset(c.get());
                return {};
            }
        }
        return "no matching component on \"" + spec.path + "\"";
    }

    // Only stores the path; containment and loading were dealt with by SpecResolver when the file
    // was checked.
    std::string Asset(const RefSpec& spec, AssetRefBase& ref) override {
        ref.SetPath(spec.path);
        return {};
    }

private:
    // The built counterpart of SpecResolver::FindNode, and it has to read paths the same way, or a
    // path that passed the check would lead elsewhere here.
    GameObject* Find(const std::string& path) const {
        if (!_sceneRoots) {
            if (path == ".") return _root;
            Transform* t = _root->transform()->Find(path);
            return t ? t->gameObject() : nullptr;
        }
        size_t slash = path.find('/');
        std::string_view head = std::string_view(path).substr(0, slash);
        // For "Level/Door" the head is "Level", and "Door" is left to that root's transform. The
        // search ends at the first root with the right name, even if the rest of the path is not
        // found under it.
        for (GameObject* root : *_sceneRoots) {
            if (root->name != head) continue;
            if (slash == std::string::npos) return root;
            Transform* t = root->transform()->Find(std::string_view(path).substr(slash + 1));
            return t ? t->gameObject() : nullptr;
        }
        return nullptr;
    }

    GameObject* _root;
    const std::vector<GameObject*>* _sceneRoots;
};

// A copy's references: into the copied objects → their copies; anything else → the same target.
class CloneResolver final : public RefResolver {
public:
    CloneResolver(const CloneTable& table, const std::vector<GameObject*>& created, const std::vector<std::vector<::Component*>>& createdComponents)
        : _table(table), _created(created), _createdComponents(createdComponents) {
        // originals and created are both in pre-order, so the position of an original is also the
        // position of its copy.
        for (size_t i = 0; i < table.originals.size(); ++i) _index[table.originals[i]] = i;
    }

    std::string Object(const RefSpec& spec, Ref<GameObject>& out) override {
        if (!Valid(spec, 0)) return "bad copy table entry";
        // Two steps lead to the target: with "$ref" 3, entryKind[3] == 0 and entryIndex[3] == 1,
        // the original's reference is objects[1].
        GameObject* target = _table.objects[size_t(_table.entryIndex[size_t(spec.external)])].get();
        auto it = target ? _index.find(target) : _index.end();
        // A target outside the copied objects, or one without a copy at its position, is kept as
        // it is; a null target stays null.
        out.Reset(it != _index.end() && it->second < _created.size() ? _created[it->second] : target);
        return {};
    }

    std::string Component(const RefSpec& spec, const std::function<bool(::Component*)>& /*accepts*/, Ref<::Component>& out) override {
        if (!Valid(spec, 1)) return "bad copy table entry";
        ::Component* target = _table.components[size_t(_table.entryIndex[size_t(spec.external)])].get();
        // Map reads the target's object, so a null target must not reach it.
        out.Reset(target ? Map(target) : nullptr);
        return {};
    }

    std::string Asset(const RefSpec& spec, AssetRefBase& ref) override {
        if (!Valid(spec, 2)) return "bad copy table entry";
        // Copied from the original's reference itself, not looked up again by path.
        ref.CopyFrom(*_table.assets[size_t(_table.entryIndex[size_t(spec.external)])]);
        return {};
    }

private:
    bool Valid(const RefSpec& spec, int kind) const {
        // Checks the range before reading entryKind, and the kind before entryIndex is used, since
        // the same number could otherwise index the wrong one of the three lists.
        return spec.external >= 0 && size_t(spec.external) < _table.entryKind.size() && _table.entryKind[size_t(spec.external)] == kind;
    }

    ::Component* Map(::Component* target) const {
        // Finds the copy of the component in two steps: its object's position in the pre-order
        // lists, then its own position among that object's components.
        auto it = _index.find(target->gameObject());
        if (it == _index.end() || it->second >= _created.size()) return target;
        // The component lists leave the transform out, so it would not be found by the search
        // below.
        if (target == target->transform()) return _created[it->second]->transform();
        auto& originals = _table.originalComponents[it->second];
        auto& copies = _createdComponents[it->second];
        for (size_t k = 0; k < originals.size() && k < copies.size(); ++k)
            if (originals[k] == target) return copies[k];
        return target;
    }

    // All three are references to data of the caller and of Build, so the resolver is usable only
    // while that Build call runs.
    const CloneTable& _table;
    const std::vector<GameObject*>& _created;
    const std::vector<std::vector<::Component*>>& _createdComponents;
    std::unordered_map<const GameObject*, size_t> _index;
};

// [compile] ------------------------------------------------------------------------------------------

class Compiler {
public:
    Compiler(ObjectTree::Kind kind) : _kind(kind) {}

    // Fills out from one object of the file and, through "children", from everything below it.
    // Returns false at the first problem, with the message kept in _error; out may then be half
    // filled.
    bool ReadNode(const Json& j, const std::string& path, NodeSpec& out, const std::string& defaultName) {
        if (!j.is_object()) return Fail(path, "expected an object");
        // Looked up ahead of the loop over the keys, because the template supplies the starting
        // values that keys such as "name" or "layer" then override, wherever "template" stands in
        // the object.
        auto templateKey = j.find("template");
        bool nested = templateKey != j.end();
        if (nested) {
            if (!templateKey->is_string()) return Fail(path + "/template", "expected a template path");
            std::string templatePath = templateKey->get<std::string>();
            if (!SafeAssetPath(templatePath)) return Fail(path + "/template", "asset paths stay inside assets/");
            // A template that is still loading has led back to itself, as when A contains B and B
            // contains A. This has to be asked before the load below.
            if (Template::IsLoading(templatePath)) return Fail(path + "/template", "template \"" + templatePath + "\" includes itself");
            auto tmpl = Assets::Load<Template>(templatePath);
            if (!tmpl) return Fail(path + "/template", "template \"" + templatePath + "\" could not be loaded");
            // The template root's own values become the defaults, so an instance that gives only a
            // position keeps the template's rotation, scale and tag. Components and children are
            // not copied; EffectiveNode finds them through nested.
            const NodeSpec& root = tmpl->tree().roots().front();
            out.name = root.name;
            out.tag = root.tag;
            out.layer = root.layer;
            out.isStatic = root.isStatic;
            out.active = root.active;
            out.position = root.position;
            out.rotation = root.rotation;
            out.scale = root.scale;
            out.nested = std::move(tmpl);
        } else {
            out.name = defaultName;
        }

        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            std::string keyPath = path + "/" + key;
            if (key == "template") continue;
            if (key == "name") {
                if (!v.is_string()) return Fail(keyPath, "expected a string");
                out.name = v.get<std::string>();
            } else if (key == "tag") {
                if (!v.is_string()) return Fail(keyPath, "expected a string");
                out.tag = v.get<std::string>();
            } else if (key == "layer") {
                if (!ReadLayer(v, keyPath, out.layer)) return false;
            } else if (key == "static") {
                if (!FieldJson::ReadBool(v, out.isStatic)) return Fail(keyPath, "expected true or false");
            } else if (key == "active") {
                if (!FieldJson::ReadBool(v, out.active)) return Fail(keyPath, "expected true or false");
            } else if (key == "transform") {
                // Changes only the parts the file gives, on top of the defaults or the template's
                // values.
                if (!ReadTransform(v, keyPath, out)) return false;
            } else if (key == "components" && !nested) {
                // For an instance, "components" and "children" fail this test and the next one,
                // and end in the error for template instances below.
                if (!ReadComponents(v, keyPath, out)) return false;
            } else if (key == "children" && !nested) {
                if (!v.is_array()) return Fail(keyPath, "expected a list of objects");
                // Sized once before reading, so each child is filled in place and does not move
                // while its own children are read.
                out.children.resize(v.size());
                for (size_t i = 0; i < v.size(); ++i)
                    if (!ReadNode(v[i], keyPath + "/" + std::to_string(i), out.children[i], "GameObject")) return false;
            } else if (nested) {
                return Fail(keyPath, "a template instance takes only name, tag, layer, static, active and transform");
            } else {
                return Fail(keyPath, "unknown key of an object");
            }
        }
        return true;
    }

    // Every component's data against its own field list, on a fresh instance of it.
    bool CheckFields(const std::vector<NodeSpec>& roots, const std::vector<NodeSpec>& nodes) {
        // roots stays the whole file at every depth, because paths start at the top, while nodes
        // moves down. A nested instance has no components or children of its own here; its
        // template's fields were checked when that template was loaded.
        for (auto& node : nodes) {
            for (auto& spec : node.components) {
                std::unique_ptr<Component> probe = ComponentRegistry::Create(spec.type);
                SpecResolver resolver(roots, _kind == ObjectTree::Kind::Scene);
                // The true asks for checking, where Build passes false; the path and type are
                // there for the message.
                JsonFieldReader reader(*spec.data, resolver, true, spec.jsonPath, spec.type);
                probe->VisitFields(reader);
                // Finish comes after VisitFields, once every field has had its turn to read from
                // the data.
                if (!reader.Finish()) {
                    _error = reader.error();
                    return false;
                }
            }
            if (!CheckFields(roots, node.children)) return false;
        }
        return true;
    }

    bool Fail(const std::string& path, const std::string& message) {
        // The first message wins. Callers can therefore report a general problem after a precise
        // one without losing it, and the constant false lets them write "return Fail(...)".
        if (_error.empty()) _error = (path.empty() ? "/" : path) + ": " + message;
        return false;
    }
    const std::string& error() const { return _error; }

private:
    bool ReadLayer(const Json& v, const std::string& keyPath, int& layer) {
        if (v.is_string()) {
            // Names depend on the resolver set through SceneData. While none is set, every layer
            // name fails here and only numbers work.
            int found = SceneData::LayerFromName(v.get<std::string>());
            if (found < 0) return Fail(keyPath, "unknown layer \"" + v.get<std::string>() + "\"");
            layer = found;
            return true;
        }
        int value = 0;
        // value is checked before it is stored, so a rejected number such as 32 leaves layer as it
        // was.
        if (!FieldJson::ReadInt(v, value) || value < 0 || value > 31) return Fail(keyPath, "expected a layer number 0-31 or a layer name");
        layer = value;
        return true;
    }

    bool ReadTransform(const Json& v, const std::string& path, NodeSpec& out) {
        if (!v.is_object()) return Fail(path, "expected an object");
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            bool ok = key == "position" ? FieldJson::ReadVector3(*it, out.position)
                      : key == "rotation" ? FieldJson::ReadEuler(*it, out.rotation)
                      : key == "scale"    ? FieldJson::ReadVector3(*it, out.scale)
                                          : Fail(path + "/" + key, "unknown key of a transform (position, rotation, scale)");
            // For an unknown key Fail has already run in the expression above, and this second
            // message is dropped.
            if (!ok) return Fail(path + "/" + key, "expected [x, y, z]");
        }
        return true;
    }

    bool ReadComponents(const Json& v, const std::string& path, NodeSpec& out) {
        if (!v.is_array()) return Fail(path, "expected a list of components");
        for (size_t i = 0; i < v.size(); ++i) {
            std::string itemPath = path + "/" + std::to_string(i);
            const Json& c = v[i];
            if (!c.is_object()) return Fail(itemPath, "expected an object with a \"type\"");
            auto type = c.find("type");
            if (type == c.end() || !type->is_string()) return Fail(itemPath, "a component needs a \"type\"");
            ComponentSpec spec;
            spec.type = type->get<std::string>();
            // Points into the document rather than copying it. It stays valid because the tree
            // shares ownership of the document in _doc.
            spec.data = &c;
            spec.jsonPath = itemPath;
            // Refused before the registry is asked, so that the message points to the right key.
            if (spec.type == "Transform") return Fail(itemPath + "/type", "the transform is the object's \"transform\", not a component entry");
            if (!ComponentRegistry::Has(spec.type)) return Fail(itemPath + "/type", "unknown component \"" + spec.type + "\"");
            // Read here rather than with the component's fields, because BuildNode applies it
            // before the component is attached. Without the key a component is enabled.
            if (auto enabled = c.find("enabled"); enabled != c.end() && !FieldJson::ReadBool(*enabled, spec.enabled))
                return Fail(itemPath + "/enabled", "expected true or false");
            out.components.push_back(std::move(spec));
        }
        return true;
    }

    ObjectTree::Kind _kind;
    std::string _error;
};

// An instance counts as one object plus the children of its template: a template with a root and
// two children adds 3 wherever it is nested.
int CountObjects(const NodeSpec& node) {
    int count = 1;
    for (auto& child : EffectiveNode(node).children) count += CountObjects(child);
    return count;
}

// [build] --------------------------------------------------------------------------------------------

struct PendingFields {
    // A component that is built but has not had its fields read yet. The pointers to spec and tree
    // rely on the tree staying alive and unchanged during Build.
    Component* component;
    const ComponentSpec* spec;
    // The tree that owns spec, which for a nested instance is the template's, so an error names
    // the file the component was written in.
    const ObjectTree* tree;
    GameObject* scopeRoot;  // null in a scene's own objects: paths start at the scene's roots
};

struct BuildState {
    // Filled while the objects are made and worked through by Build when all of them exist.
    std::vector<PendingFields> pending;
    // created[i] and createdComponents[i] belong to the same object. CloneResolver depends on this
    // and on the pre-order.
    std::vector<GameObject*> created;
    std::vector<std::vector<Component*>> createdComponents;
};

// Makes the object, its components and its children, but reads no component fields; those are
// queued in st.
GameObject* BuildNode(const ObjectTree& tree, const NodeSpec& node, Transform* parent, BuildState& st, GameObject* scopeRoot, bool sceneScope) {
    // node gives the name, tag, layer, flags and transform, body the components and children. For
    // a plain object both are the same node.
    const NodeSpec& body = EffectiveNode(node);
    const ObjectTree& bodyTree = EffectiveTree(node, tree);
    GameObject* go = GameObject::Create(node.name, parent);
    go->tag = node.tag;
    go->layer = node.layer;
    go->isStatic = node.isStatic;
    Transform* t = go->transform();
    t->SetLocalPosition(node.position);
    t->SetLocalRotation(node.rotation);
    t->SetLocalScale(node.scale);
    // Before any component is attached, so an inactive object's components wait for activation.
    if (!node.active) go->SetActive(false);
    // Recorded before the children are built, which gives pre-order: root 0, its first child 1,
    // that child's child 2, the root's second child 3.
    size_t index = st.created.size();
    st.created.push_back(go);
    st.createdComponents.emplace_back();
    // Decides where the paths of this object's components start. A nested instance opens a scope
    // of its own, so "Handle" in a door template is looked up under that door even inside a scene.
    // Objects below inherit the scope; a scene's own objects keep a null one.
    if (node.nested || (!scopeRoot && !sceneScope)) {
        scopeRoot = go;  // a template's paths start at its own root
        sceneScope = false;
    }
    for (auto& spec : body.components) {
        std::unique_ptr<Component> c = ComponentRegistry::Create(spec.type);
        if (!c) continue;  // checked at load; only a registry changed since could get here
        // Set before AddComponent, so the component is already disabled when it is attached.
        if (!spec.enabled) c->SetEnabled(false);
        // The object takes over the component; raw is kept for the second pass and owns nothing.
        Component* raw = go->AddComponent(std::move(c));
        st.createdComponents[index].push_back(raw);
        // A field may refer to an object that comes later in the tree, so reading has to wait
        // until everything is built.
        st.pending.push_back({raw, &spec, &bodyTree, scopeRoot});
    }
    // Passes bodyTree, not tree: the children of an instance belong to its template's tree.
    for (auto& child : body.children) BuildNode(bodyTree, child, go->transform(), st, scopeRoot, sceneScope);
    return go;
}

}  // namespace

std::unique_ptr<ObjectTree> ObjectTree::Compile(std::shared_ptr<const Json> doc, Kind kind, std::string file, const std::string& defaultName,
                                                bool checkFields, std::string& error) {
    // Registers the component classes and asset loaders, which the reading and checking below ask
    // for.
    SceneData::Install();
    auto tree = std::make_unique<ObjectTree>();
    tree->_kind = kind;
    tree->_file = std::move(file);
    // Stored before anything is read, since the component specs will point into this document.
    tree->_doc = std::move(doc);
    Compiler compiler(kind);
    bool ok = true;
    if (kind == Kind::Template) {
        // Exactly one root, which EffectiveNode, ReadNode and FindNode rely on when they take
        // front().
        tree->_roots.resize(1);
        ok = compiler.ReadNode(*tree->_doc, "", tree->_roots[0], defaultName);
    } else {
        const Json& d = *tree->_doc;
        if (!d.is_object()) {
            ok = compiler.Fail("", "a scene is an object with a list of \"objects\"");
        } else {
            for (auto it = d.begin(); ok && it != d.end(); ++it)
                if (it.key() != "objects") ok = compiler.Fail("/" + it.key(), "unknown key of a scene (\"objects\")");
            auto objects = d.find("objects");
            if (ok && (objects == d.end() || !objects->is_array())) ok = compiler.Fail("/objects", "expected a list of objects");
            if (ok) {
                // An empty list is accepted and gives a scene without objects.
                tree->_roots.resize(objects->size());
                for (size_t i = 0; ok && i < objects->size(); ++i)
                    ok = compiler.ReadNode((*objects)[i], "/objects/" + std::to_string(i), tree->_roots[i], "GameObject");
            }
        }
    }
    // Runs after the whole structure is read, because a reference may name an object further down
    // the file.
    if (ok && checkFields) ok = compiler.CheckFields(tree->_roots, tree->_roots);
    if (!ok) {
        error = tree->_file + ": " + compiler.error();
        return nullptr;
    }
    return tree;
}

int ObjectTree::ObjectCount() const {
    int count = 0;
    for (auto& root : _roots) count += CountObjects(root);
    return count;
}

// Works in two passes: first every object and component is made, then each component's fields are
// read, when any path can be resolved.
std::vector<GameObject*> ObjectTree::Build(Transform* parent, const Vector3* worldPosition, const Quaternion* worldRotation,
                                           const CloneTable* clone) const {
    // The first local, so it is destroyed last and the batch stays open until all fields have been
    // read.
    Engine::ActivationBatch batch;
    BuildState st;
    std::vector<GameObject*> roots;
    const bool scene = _kind == Kind::Scene;
    for (auto& root : _roots) {
        GameObject* go = BuildNode(*this, root, parent, st, nullptr, scene);
        // Replaces the local position from the file with a world one. It comes after BuildNode,
        // which sets the local values; the scale is not touched.
        if (worldPosition) go->transform()->SetPosition(*worldPosition);
        if (worldRotation) go->transform()->SetRotation(*worldRotation);
        roots.push_back(go);
    }
    // Made only after the first pass, when created and createdComponents are complete.
    std::unique_ptr<CloneResolver> cloneResolver;
    if (clone) cloneResolver = std::make_unique<CloneResolver>(*clone, st.created, st.createdComponents);
    // One reader for every component: each would otherwise allocate its stack again.
    std::optional<JsonFieldReader> reader;
    for (auto& p : st.pending) {
        // Made anew for each component, because the scope differs between a scene's own objects
        // and those of each instance.
        LiveResolver live(p.scopeRoot, p.scopeRoot ? nullptr : &roots);
        // For a copy every reference goes through its table, and live is not used.
        RefResolver& resolver = cloneResolver ? static_cast<RefResolver&>(*cloneResolver) : live;
        // The reader must be pointed at this round's resolver before use, as the one from the
        // round before no longer exists.
        if (reader)
            reader->Restart(*p.spec->data, resolver, std::string(), p.spec->type);
        else
            reader.emplace(*p.spec->data, resolver, false, std::string(), p.spec->type);
        p.component->VisitFields(*reader);
        // A failure is logged and the loop goes on, so one bad component does not keep the others
        // from getting their fields.
        if (reader->failed()) Debug::LogError(p.tree->file() + ": " + p.spec->jsonPath + ": " + reader->error());
    }
    return roots;
}
