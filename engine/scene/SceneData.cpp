/*
 * Turns scene files into checked object trees, builds them into the active scene, and writes live
 * objects and scenes back as JSON text. Install ties it to the engine by registering component
 * classes, loaders and size estimates and handing SceneManager its callbacks; Preload and
 * BuildScene call it first. Both request the same SceneAsset path from Assets, whose loader parses
 * the file and passes it to ObjectTree::Compile. The layer resolver is shared state and must be
 * set before a file that uses layer names is loaded.
 */
#include "engine/scene/SceneData.h"

#include "engine/core/AssetPaths.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectTree.h"
#include "engine/scene/SceneWriter.h"
#include "engine/scene/Template.h"
#include "engine/json/JsonText.h"

#include <filesystem>
#include <utility>

namespace {
// A scene file, read and checked once like a template (the game scene is rebuilt on every room change).
struct SceneAsset {
    std::unique_ptr<ObjectTree> tree;
};

// A static inside the function exists from the first call on, whichever source file makes it. It
// is empty until SetLayerResolver fills it.
std::function<int(std::string_view)>& LayerResolver() {
    static std::function<int(std::string_view)> resolver;
    return resolver;
}

bool SafeSceneName(const std::string& name) { return AssetPaths::IsContained(name); }

// Heap bytes of a JSON document, roughly: its nodes, their strings, arrays and member lists.
size_t JsonBytes(const Json& j) {
    // Strings with a capacity up to 15 are taken to be stored inside the string object and add
    // nothing; a capacity of 20 adds 21, with the terminator.
    auto text = [](const std::string& t) { return t.capacity() > 15 ? t.capacity() + 1 : 0; };
    size_t bytes = sizeof(Json);
    if (j.is_string()) {
        bytes += sizeof(std::string) + text(j.get_ref<const std::string&>());
    } else if (j.is_array()) {
        bytes += sizeof(std::vector<Json>);
        // Each item's own sizeof(Json) is added by the recursive call.
        for (const Json& item : j) bytes += JsonBytes(item);
    } else if (j.is_object()) {
        bytes += sizeof(std::vector<std::pair<const std::string, Json>>);
        for (auto it = j.begin(); it != j.end(); ++it) bytes += sizeof(std::string) + text(it.key()) + JsonBytes(it.value());
    }
    return bytes;
}

// What an object tree keeps: the documents of its components and its nodes; nested templates are
// assets of their own.
size_t NodeBytes(const NodeSpec& node) {
    // An instance has empty lists here, so it adds little more than its own node.
    size_t bytes = sizeof(NodeSpec) + node.name.capacity();
    for (const ComponentSpec& component : node.components)
        bytes += sizeof(ComponentSpec) + component.type.capacity() + component.jsonPath.capacity() + (component.data ? JsonBytes(*component.data) : 0);
    for (const NodeSpec& child : node.children) bytes += NodeBytes(child);
    return bytes;
}

size_t TreeBytes(const ObjectTree& tree) {
    size_t bytes = sizeof(ObjectTree);
    for (const NodeSpec& root : tree.roots()) bytes += NodeBytes(root);
    return bytes;
}

std::shared_ptr<SceneAsset> LoadSceneAsset(const std::string& path) {
    const std::string file = path + ".json";
    // A path that leaves the assets folder gives no value, and ends in the same "file not found"
    // as a missing file.
    std::optional<std::filesystem::path> contained = AssetPaths::Resolve(path, ".json");
    auto text = contained ? Resources::ReadFile(*contained) : std::nullopt;
    if (!text) {
        Debug::LogError(file + ": file not found");
        return nullptr;
    }
    auto doc = std::make_shared<Json>(JsonText::Parse<Json>(*text));
    if (doc->is_discarded()) {
        Debug::LogError(file + ": not valid JSON");
        return nullptr;
    }
    std::string error;
    // The tree takes over the document, which its component specs point into. The true has all
    // component fields checked now.
    auto tree = ObjectTree::Compile(std::move(doc), ObjectTree::Kind::Scene, file, "GameObject", true, error);
    if (!tree) {
        Debug::LogError(error);
        return nullptr;
    }
    auto scene = std::make_shared<SceneAsset>();
    scene->tree = std::move(tree);
    return scene;
}
}  // namespace

void SceneData::Install() {
    static bool installed = false;
    if (installed) return;
    // Set before the registrations, so a call that comes back here during them returns at once.
    installed = true;
    RegisterEngineComponents();
    Assets::RegisterLoader<Template>([](const std::string& path) { return Template::Load(path); });
    Assets::RegisterLoader<SceneAsset>(LoadSceneAsset);
    Assets::RegisterSizer<Template>([](const Template& t) { return TreeBytes(t.tree()); });
    Assets::RegisterSizer<SceneAsset>([](const SceneAsset& scene) { return scene.tree ? TreeBytes(*scene.tree) : 0; });
    SceneManager::SetSceneSource([](const std::string& name, Scene& scene) { return BuildScene(name, scene); }, SceneFileExists);
}

bool SceneData::SceneFileExists(const std::string& name) {
    // With an error code the test gives false on a file system error instead of throwing.
    std::error_code ec;
    return SafeSceneName(name) && std::filesystem::is_regular_file(Resources::AssetPath("scenes/" + name + ".json"), ec);
}

bool SceneData::Preload(const std::string& name) {
    Install();
    if (!SafeSceneName(name)) {
        Debug::LogError("SceneData: \"" + name + "\" is not a scene name");
        return false;
    }
    return Assets::Load<SceneAsset>("scenes/" + name) != nullptr;
}

bool SceneData::BuildScene(const std::string& name, Scene& scene) {
    Install();
    if (!SafeSceneName(name)) {
        Debug::LogError("SceneData: \"" + name + "\" is not a scene name");
        return false;
    }
    auto asset = Assets::Load<SceneAsset>("scenes/" + name);
    if (!asset) return false;
    if (SceneManager::GetActiveScene() != &scene) {
        // New objects always go to the active scene; SceneManager builds into the active one.
        Debug::LogError("SceneData: scenes are built into the active scene only");
        return false;
    }
    // Fields that fail are logged by Build, and the scene still counts as built.
    asset->tree->Build(nullptr);
    return true;
}

std::function<int(std::string_view)> SceneData::SetLayerResolver(std::function<int(std::string_view)> resolver) {
    // Hands back the previous resolver, so a caller can restore it. Trees already compiled keep
    // the layer numbers they were given.
    return std::exchange(LayerResolver(), std::move(resolver));
}

int SceneData::LayerFromName(std::string_view name) {
    auto& resolver = LayerResolver();
    if (!resolver) return -1;
    int layer = resolver(name);
    // An answer outside 0-31, such as 32, counts as unknown, which ReadLayer reports as an error.
    return layer >= 0 && layer <= 31 ? layer : -1;
}

std::string SceneData::WriteObject(const GameObject& object) {
    std::vector<std::string> problems;
    Json j = SceneWriter::WriteObject(object, problems);
    // Problems become warnings only; the text is returned all the same.
    for (auto& p : problems) Debug::LogWarning("SceneData: " + p);
    return FieldJson::Pretty(j);
}

std::string SceneData::WriteScene(const Scene& scene) {
    std::vector<std::string> problems;
    Json j = SceneWriter::WriteScene(scene, problems);
    for (auto& p : problems) Debug::LogWarning("SceneData: " + p);
    return FieldJson::Pretty(j);
}
