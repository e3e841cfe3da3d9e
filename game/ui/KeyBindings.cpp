/*
 * Keeps one key per action in a single in-memory array and writes changes through to the settings
 * store. The array starts with the defaults on first use, Load replaces it with the stored keys,
 * and Bind changes it and stores the entries it touched. A table indexed by action supplies the
 * store name, default key and term.
 */
#include "game/ui/KeyBindings.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace {
struct ActionInfo {
    const char* store;
    const char* key;
    const char* term;
};
// Rows are found by the numeric value of KeyAction, so they must stay in the enum's order, and a
// new action needs its row at the same place.
constexpr std::array<ActionInfo, KeyBindings::Count> kActions{{
    {"key-move-up", "w", "KeyMoveUp"},
    {"key-move-down", "s", "KeyMoveDown"},
    {"key-move-left", "a", "KeyMoveLeft"},
    {"key-move-right", "d", "KeyMoveRight"},
    {"key-sword", "j", "KeySword"},
    {"key-pistol", "k", "KeyPistol"},
    {"key-bomb", "l", "KeyBomb"},
    {"key-jump", "space", "KeyJump"},
    {"key-use", "e", "KeyUse"},
    {"key-map", "m", "KeyMap"},
}};
const ActionInfo& Info(KeyAction action) { return kActions.at(static_cast<size_t>(action)); }
}  // namespace

std::array<std::string, KeyBindings::Count>& KeyBindings::Keys() {
    static std::array<std::string, Count> keys = [] {
        std::array<std::string, Count> defaults;
        for (int i = 0; i < Count; ++i) defaults[static_cast<size_t>(i)] = kActions[static_cast<size_t>(i)].key;
        return defaults;
    }();
    return keys;
}

const std::string& KeyBindings::Key(KeyAction action) { return Keys().at(static_cast<size_t>(action)); }
const char* KeyBindings::DefaultKey(KeyAction action) { return Info(action).key; }
const char* KeyBindings::StoreKey(KeyAction action) { return Info(action).store; }
const char* KeyBindings::Term(KeyAction action) { return Info(action).term; }

bool KeyBindings::IsBindable(std::string_view key) {
    // Escape backs out and pauses, the arrows move, F11 and P are the window's and the screenshot's.
    static const std::set<std::string, std::less<>> fixed = {"escape", "up", "down", "left", "right", "f11", "p", "return"};
    return !key.empty() && key.size() <= 16 && !fixed.count(key);
}

bool KeyBindings::Bind(KeyAction action, std::string_view key) {
    if (!IsBindable(key)) return false;
    auto& keys = Keys();
    const size_t mine = static_cast<size_t>(action);
    // Swapping keeps the keys unique: with the defaults, binding Sword to "k" first gives Pistol
    // the old "j", then Sword takes "k". The old key must be handed over before it is overwritten
    // below.
    for (size_t other = 0; other < keys.size(); ++other) {
        if (other == mine || keys[other] != key) continue;
        keys[other] = keys[mine];
        SettingsStore::SetString(kActions[other].store, keys[other]);
    }
    keys[mine] = std::string(key);
    SettingsStore::SetString(kActions[mine].store, keys[mine]);
    return true;
}

void KeyBindings::Load() {
    std::array<std::string, Count> loaded;
    std::set<std::string> seen;
    bool sound = true;
    for (size_t i = 0; i < loaded.size(); ++i) {
        loaded[i] = SettingsStore::GetString(kActions[i].store, kActions[i].key);
        if (!IsBindable(loaded[i]) || !seen.insert(loaded[i]).second) sound = false;
    }
    if (!sound) {
        Debug::LogWarning("KeyBindings: the stored keys cannot all be used (a fixed key, or one key for two actions); using the default keys");
        // One bad entry drops the whole set, since mending it alone could clash: with Sword stored
        // as "k", resetting just Pistol would put "k" on both. The store is not rewritten here.
        for (size_t i = 0; i < loaded.size(); ++i) loaded[i] = kActions[i].key;
    }
    Keys() = loaded;
}
