/*
 * Builds a press by hand and passes it to each press handler on its own object.
 */
#include "game/app/EventSystemDoNotDestroyOnLoad.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UI.h"

#include <vector>

void EventSystemDoNotDestroyOnLoad::Start() {
    PointerEventData press;
    press.pointerId = 0;
    press.pointerPress.Reset(gameObject());
    press.hit.Reset(gameObject());
    // With a rect, the press lands at its screen centre; otherwise the position keeps its default.
    if (auto* rect = GetComponent<RectTransform>()) {
        press.position = rect->GetScreenRect().center();
        press.pressPosition = press.position;
    }
    // Collected first: a handler may add or remove components while it runs.
    std::vector<Ref<Component>> handlers;
    for (auto& component : gameObject()->components())
        if (dynamic_cast<IPointerDownHandler*>(component.get())) handlers.emplace_back(component.get());
    // A handler destroyed by an earlier one yields null from its reference and is skipped.
    for (auto& handler : handlers)
        if (auto* target = dynamic_cast<IPointerDownHandler*>(handler.get())) target->OnPointerDown(press);
}

GEARKEEP_REGISTER_COMPONENT(EventSystemDoNotDestroyOnLoad);
