// Layer names from assets/layers.json:
//   { "layers": [ { "index": 0, "name": "Default" }, { "index": 8, "name": "Floor" }, ... ] }
// A missing or damaged file is logged and the built-in names (Default, TransparentFX, Ignore Raycast, Water,
// UI) are used; a bad entry is logged and skipped.
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/Physics.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <string>

namespace {

struct LayerTable {
    std::array<std::string, 32> names;
    std::filesystem::path loadedFrom;
    bool loaded = false;
};

LayerTable& Table() {
    static LayerTable table;
    return table;
}

void SetBuiltIns(LayerTable& t) {
    t.names = {};
    t.names[0] = "Default";
    t.names[1] = "TransparentFX";
    t.names[2] = "Ignore Raycast";
    t.names[4] = "Water";
    t.names[5] = "UI";
}

void Load(LayerTable& t) {
    SetBuiltIns(t);
    t.loaded = true;
    t.loadedFrom = Resources::DataRoot();
    const std::filesystem::path path = Resources::AssetPath("layers.json");
    auto text = Resources::ReadFile(path);
    if (!text) {
        Debug::LogError("LayerMask: " + path.string() + " is missing; only the built-in layers are named");
        return;
    }
    auto doc = nlohmann::json::parse(*text, nullptr, false);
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
}

const LayerTable& Current() {
    LayerTable& t = Table();
    if (!t.loaded || t.loadedFrom != Resources::DataRoot()) Load(t);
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

void LayerMask::Reload() { Load(Table()); }
