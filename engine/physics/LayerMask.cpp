// Layer names from assets/layers.json:
//   { "layers": [ { "index": 0, "name": "Default" }, { "index": 8, "name": "Floor" }, ... ],
//     "ignoreCollisions": [ ["Pickup", "Pickup"], ... ] }
// A missing or damaged file is logged and the built-in names (Default, TransparentFX, Ignore Raycast, Water,
// UI) are used, every layer colliding with every other; a bad entry is logged and skipped.
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/PhysicsInternal.h"
#include "engine/json/JsonText.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

struct LayerTable {
    std::array<std::string, 32> names;
    std::array<uint32_t, 32> ignored{};  // bit b of ignored[a]: layers a and b never collide
    uint64_t rootGeneration = 0;  // of the data root it was read from
    bool loaded = false;
};

LayerTable& Table() {
    static LayerTable table;
    return table;
}

void SetBuiltIns(LayerTable& t) {
    t.names = {};
    t.ignored = {};
    t.names[0] = "Default";
    t.names[1] = "TransparentFX";
    t.names[2] = "Ignore Raycast";
    t.names[4] = "Water";
    t.names[5] = "UI";
}

int IndexOf(const LayerTable& t, const nlohmann::json& name) {
    if (!name.is_string() || name.get<std::string>().empty()) return -1;
    for (size_t i = 0; i < t.names.size(); ++i)
        if (t.names[i] == name.get<std::string>()) return static_cast<int>(i);
    return -1;
}

// "ignoreCollisions": pairs of layer names whose solids never touch (a layer may pair with itself).
void LoadIgnoredPairs(LayerTable& t, const nlohmann::json& doc, const std::filesystem::path& path) {
    auto list = doc.find("ignoreCollisions");
    if (list == doc.end()) return;
    if (!list->is_array()) {
        Debug::LogError("LayerMask: " + path.string() + ": \"ignoreCollisions\" is not a list of layer name pairs; every layer collides");
        return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& entry = (*list)[i];
        const int a = entry.is_array() && entry.size() == 2 ? IndexOf(t, entry[0]) : -1;
        const int b = entry.is_array() && entry.size() == 2 ? IndexOf(t, entry[1]) : -1;
        if (a < 0 || b < 0) {
            Debug::LogError("LayerMask: " + path.string() + ": ignoreCollisions[" + std::to_string(i) + "] is " + entry.dump() +
                            ", not two named layers; skipped");
            continue;
        }
        t.ignored[static_cast<size_t>(a)] |= 1u << b;
        t.ignored[static_cast<size_t>(b)] |= 1u << a;
    }
}

void Load(LayerTable& t) {
    SetBuiltIns(t);
    t.loaded = true;
    const std::filesystem::path path = Resources::AssetPath("layers.json");
    t.rootGeneration = Resources::DataRootGeneration();
    auto text = Resources::ReadFile(path);
    if (!text) {
        Debug::LogError("LayerMask: " + path.string() + " is missing; only the built-in layers are named");
        return;
    }
    auto doc = JsonText::Parse<nlohmann::json>(*text);
    auto list = doc.is_discarded() || !doc.is_object() ? doc.end() : doc.find("layers");
    if (doc.is_discarded() || !doc.is_object() || list == doc.end() || !list->is_array()) {
        Debug::LogError("LayerMask: " + path.string() + " is not a layer list ({\"layers\": [...]}); only the built-in layers are named");
        return;
    }
    std::array<std::string, 32> names{};
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& entry = (*list)[i];
        const std::string where = path.string() + ": layers[" + std::to_string(i) + "]";
        auto index = entry.is_object() ? entry.find("index") : entry.end();
        auto name = entry.is_object() ? entry.find("name") : entry.end();
        if (!entry.is_object() || index == entry.end() || name == entry.end() || !index->is_number_integer() ||
            !name->is_string()) {
            Debug::LogError("LayerMask: " + where + " needs an integer \"index\" and a string \"name\"; skipped");
            continue;
        }
        int layer = index->get<int>();
        std::string layerName = name->get<std::string>();
        if (layer < 0 || layer > 31 || layerName.empty()) {
            Debug::LogError("LayerMask: " + where + " has index " + std::to_string(layer) + " and name \"" + layerName +
                            "\"; a layer needs an index 0 to 31 and a name; skipped");
            continue;
        }
        bool taken = !names[static_cast<size_t>(layer)].empty();
        for (auto& n : names) taken = taken || n == layerName;
        if (taken) {
            Debug::LogError("LayerMask: " + where + " repeats layer " + std::to_string(layer) + " or the name \"" + layerName +
                            "\"; skipped");
            continue;
        }
        names[static_cast<size_t>(layer)] = layerName;
    }
    t.names = names;
    LoadIgnoredPairs(t, doc, path);
}

const LayerTable& Current() {
    LayerTable& t = Table();
    // Read again when the data root was set since, even to the same folder: a second root in one process
    // (tests use several) is read anew, and so is a root whose files were rewritten and set again.
    if (!t.loaded || t.rootGeneration != Resources::DataRootGeneration()) Load(t);
    return t;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& t = Current();
    for (size_t i = 0; i < t.names.size(); ++i)
        if (t.names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return Current().names[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

bool LayerMask::LayersCollide(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (Current().ignored[static_cast<size_t>(a)] & (1u << b)) == 0;
}

void LayerMask::Reload() { Load(Table()); }

std::array<uint32_t, 32> physics_detail::IgnoredCollisions() { return Current().ignored; }
