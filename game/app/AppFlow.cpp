/*
 * Wraps scene loading, pointer presses and button lookup so that callers can pass empty references
 * or run without a loader and get false, null or no effect.
 */
#include "game/app/AppFlow.h"

#include "engine/app/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"

namespace AppFlow {

bool LoadScene(const std::string& sceneName, float fadeLength, bool captionShown) {
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader) return false;
    // A running load keeps the fade and caption it started with.
    if (loader->isLoading()) return false;
    // Both settings must be in place before Load starts.
    loader->SetFadeLength(fadeLength);
    loader->SetLoadingCaption(captionShown);
    return loader->Load(sceneName);
}

// Touches are searched before the mouse, and the first one that began this frame wins. `position`
// may be null and is left untouched when nothing was pressed.
bool PrimaryPointerDown(Vector2* position) {
    for (const Touch& touch : Input::touches()) {
        if (touch.phase != TouchPhase::Began) continue;
        if (position) *position = touch.position;
        return true;
    }
    if (Input::GetMouseButtonDown(0)) {
        if (position) *position = Input::mousePosition();
        return true;
    }
    return false;
}

Button* ButtonOf(const Ref<GameObject>& object) {
    GameObject* go = object.get();
    return go ? go->GetComponent<Button>() : nullptr;
}

void AddClickListener(Button* button, std::function<void()> listener) {
    if (button) button->onClick.AddListener(std::move(listener));
}

}  // namespace AppFlow
