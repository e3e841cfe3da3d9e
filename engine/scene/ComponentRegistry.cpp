#include "engine/scene/ComponentRegistry.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace {
struct Entry {
    std::string name;
    std::type_index type;
    ComponentRegistry::Factory factory;
    bool fromEngine = false;
};

// Function-local statics: registrars run during static initialisation, in any order of files.
struct Table {
    std::map<std::string, Entry, std::less<>> byName;  // sorted, for Names()
    // Every object built from data creates its components by name: a hashed index into byName (whose
    // nodes never move) spares a string comparison per tree level.
    std::unordered_map<std::string_view, const Entry*> index;
    std::unordered_map<std::type_index, std::string> nameOfType;
};
Table& T() {
    static Table table;
    return table;
}
// Set while RegisterEngineComponents runs, so its entries are known as the engine's own.
bool g_registeringEngine = false;
}  // namespace

bool ComponentRegistry::Register(std::string name, std::type_index type, Factory factory) {
    auto& t = T();
    if (name.empty() || !factory) {
        Debug::LogError("ComponentRegistry: a component needs a name and a factory");
        return false;
    }
    if (auto it = t.byName.find(name); it != t.byName.end()) {
        if (it->second.type == type) return true;
        Debug::LogError("ComponentRegistry: \"" + name + "\" is already the name of another component class");
        return false;
    }
    if (auto it = t.nameOfType.find(type); it != t.nameOfType.end()) {
        Debug::LogError("ComponentRegistry: the class registered as \"" + it->second + "\" cannot also be \"" + name + "\"");
        return false;
    }
    t.nameOfType.emplace(type, name);
    auto it = t.byName.emplace(name, Entry{name, type, std::move(factory), g_registeringEngine}).first;
    t.index.emplace(std::string_view(it->first), &it->second);
    return true;
}

bool ComponentRegistry::Register(std::string name, Factory factory) {
    if (!factory) return Register(std::move(name), typeid(void), nullptr);
    std::unique_ptr<Component> probe = factory();
    if (!probe) {
        Debug::LogError("ComponentRegistry: the factory of \"" + name + "\" made nothing");
        return false;
    }
    const Component& made = *probe;  // the dynamic type of what the factory makes
    return Register(std::move(name), typeid(made), std::move(factory));
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto& t = T();
    auto it = t.index.find(name);
    if (it == t.index.end()) return nullptr;
    return it->second->factory();
}

bool ComponentRegistry::Has(std::string_view name) { return T().index.count(name) != 0; }

const char* ComponentRegistry::NameOf(std::type_index type) {
    auto& t = T();
    auto it = t.nameOfType.find(type);
    return it == t.nameOfType.end() ? nullptr : it->second.c_str();
}

const char* ComponentRegistry::NameOf(const Component& component) { return NameOf(typeid(component)); }

bool ComponentRegistry::IsEngineComponent(const Component& component) {
    auto& t = T();
    auto type = t.nameOfType.find(typeid(component));
    if (type == t.nameOfType.end()) return false;
    auto entry = t.byName.find(type->second);
    return entry != t.byName.end() && entry->second.fromEngine;
}

void ComponentRegistry::MarkEngineRegistration(bool active) { g_registeringEngine = active; }

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, entry] : T().byName) names.push_back(name);
    return names;
}

// Core's Component::TypeName lives here because the registry owns the names. Classes that override
// it (Transform) keep their own answer.
const char* Component::TypeName() const {
    const char* name = ComponentRegistry::NameOf(*this);
    return name ? name : "Component";
}
