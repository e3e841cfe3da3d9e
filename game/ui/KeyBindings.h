// The desktop keys of the game's actions, rebindable from the pause panel and kept in the settings
// store ("key-sword" = "j", …; docs/settings.md). The arrows always move too, Escape always pauses and
// backs out of menus, and neither can be bound.
#pragma once

#include <array>
#include <string>
#include <string_view>

enum class KeyAction { MoveUp, MoveDown, MoveLeft, MoveRight, Sword, Pistol, Bomb, Jump, Use, Map, Count };

class KeyBindings {
public:
    static constexpr int Count = static_cast<int>(KeyAction::Count);

    // The key bound to the action (a lower-case key name as Input reads it).
    static const std::string& Key(KeyAction action);
    static const char* DefaultKey(KeyAction action);
    static const char* StoreKey(KeyAction action);
    // The localisation term naming the action ("KeyMoveUp", …).
    static const char* Term(KeyAction action);
    // Binds the key; an action that had it takes this action's old key, so no key does two things.
    // False (nothing changes) for a key that cannot be bound.
    [[nodiscard]] static bool Bind(KeyAction action, std::string_view key);
    static bool IsBindable(std::string_view key);
    // Reads the bindings from the store again (at scene start); a stored key that cannot be bound, or
    // one bound twice, falls back to the defaults with a warning line.
    static void Load();

private:
    static std::array<std::string, Count>& Keys();
};
