// Internal to engine/scene: an object tree read from a template or scene file, checked once at load,
// and built into scene objects on each instantiation.
#pragma once

#include "engine/scene/FieldJson.h"

#include <memory>
#include <string>
#include <vector>

class Template;

struct ComponentSpec {
    std::string type;
    const Json* data = nullptr;  // the component's object in the file: "type", "enabled" and its fields
    bool enabled = true;
    std::string jsonPath;        // "/children/0/components/1", for messages
};

struct NodeSpec {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool isStatic = false;
    bool active = true;
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    std::vector<ComponentSpec> components;
    std::vector<NodeSpec> children;
    // An instance of another template: its root's components and children, with this node's name,
    // tag, layer, flags and transform.
    std::shared_ptr<const Template> nested;
};

// Where a clone's references go: entries of the table written with the original, and the original's
// objects and components in the order the clone is built.
struct CloneTable {
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Component>> components;
    std::vector<const AssetRefBase*> assets;
    std::vector<int> entryKind;  // per "$ref" index: 0 object, 1 component, 2 asset; index into the list above
    std::vector<int> entryIndex;
    std::vector<GameObject*> originals;                // pre-order, as written
    std::vector<std::vector<Component*>> originalComponents;  // per original, as written (no Transform)
};

class ObjectTree {
public:
    enum class Kind { Template, Scene };

    // Reads and checks the document. On failure returns nullptr and sets `error` to
    // "<file>: <json path>: <problem>". `checkFields` is off for clones, whose fields come from live objects.
    static std::unique_ptr<ObjectTree> Compile(std::shared_ptr<const Json> doc, Kind kind, std::string file,
                                               const std::string& defaultName, bool checkFields, std::string& error);

    // Builds the roots (one for a template) under `parent`, fields set, inside an activation batch so
    // every Awake sees them and the world pose (when given) of a template's root. A clone passes its table.
    std::vector<GameObject*> Build(Transform* parent, const Vector3* worldPosition = nullptr, const Quaternion* worldRotation = nullptr,
                                   const CloneTable* clone = nullptr) const;

    Kind kind() const { return _kind; }
    const std::string& file() const { return _file; }
    const std::vector<NodeSpec>& roots() const { return _roots; }
    // Objects one build creates, nested templates included.
    int ObjectCount() const;

private:
    Kind _kind = Kind::Template;
    std::string _file;
    std::shared_ptr<const Json> _doc;
    std::vector<NodeSpec> _roots;
};

// Template instances expand another template's tree; these let path lookups see through them.
// The node whose components and children count (a nested instance's template root, through any chain).
const NodeSpec& EffectiveNode(const NodeSpec& node);
// The tree that owns EffectiveNode(node); `own` is the tree that holds `node`.
const ObjectTree& EffectiveTree(const NodeSpec& node, const ObjectTree& own);
