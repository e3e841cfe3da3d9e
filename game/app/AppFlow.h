// Helpers shared by the menu and story components: scene changes through the one loader, button
// bindings that outlive neither side, and the primary pointer press.
#pragma once

#include "engine/core/Core.h"

#include <string>

class Button;

namespace AppFlow {

// Sets the loader's fade length and caption, then asks it for the scene (ignored while a load runs).
bool LoadScene(const std::string& sceneName, float fadeLength, bool captionShown);

// Calls `handler` on `owner` when the button on `buttonObject` is clicked, for as long as the owner
// lives. Nothing happens for an empty reference or an object without a Button.
template <class T>
void BindClick(const Ref<GameObject>& buttonObject, T* owner, void (T::*handler)());

// The primary pointer went down in this frame: a finger touched or the left mouse button was pressed.
// `position` gets where.
bool PrimaryPointerDown(Vector2* position = nullptr);

// The button component of an object, or nullptr.
Button* ButtonOf(const Ref<GameObject>& object);
void AddClickListener(Button* button, std::function<void()> listener);

template <class T>
void BindClick(const Ref<GameObject>& buttonObject, T* owner, void (T::*handler)()) {
    Button* button = ButtonOf(buttonObject);
    if (!button) return;
    Ref<T> self(owner);
    AddClickListener(button, [self, handler] {
        if (T* target = self.get()) (target->*handler)();
    });
}

}  // namespace AppFlow
