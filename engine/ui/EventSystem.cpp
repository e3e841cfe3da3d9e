// Pointer routing: each finger (and the mouse as pointer 0) keeps the objects it pressed and drags, so
// two fingers on two controls never disturb each other.
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace {

struct PointerState {
    int id = 0;
    Vector2 position{0, 0};
    Vector2 pressPosition{0, 0};
    Ref<GameObject> press;         // took the down; gets the up
    Ref<GameObject> clickAtPress;  // the click handler under the pointer when it went down
    Ref<GameObject> drag;
    bool dragging = false;
    bool eligibleForClick = false;
    // Down across a scene load: once what it pressed has gone with the old scene, the finger presses
    // what the new scene has under it (a held joystick picks it up and steers on).
    bool carried = false;
};

struct PointerInput {
    int id;
    Vector2 position;
    bool began;
    bool ended;
};

struct EventState {
    std::vector<PointerState> pointers;
    // Drags start with the first movement: joysticks need every pixel, and nothing here scrolls.
    float dragThreshold = 0;
};

EventState& St() {
    static EventState s;
    return s;
}

template <class I>
bool HasHandler(GameObject& go) {
    for (auto& c : go.components())
        if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled() && !c->IsDestroyPending()) return true;
    return false;
}

// The object itself or its nearest parent with an active handler of the interface.
template <class I>
GameObject* FindHandlerObject(GameObject* start) {
    for (GameObject* go = start; go; go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr)
        if (go->activeInHierarchy() && HasHandler<I>(*go)) return go;
    return nullptr;
}

// Calls every active handler of the interface on the object; a handler may deactivate or destroy things.
template <class I, class Call>
void Execute(GameObject* target, Call call) {
    if (!target) return;
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->components())
        if (dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
    for (auto& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || c->IsDestroyPending()) continue;
        call(*dynamic_cast<I*>(c));
    }
}

PointerEventData MakeData(const PointerState& p, Vector2 delta, GameObject* hit) {
    PointerEventData d;
    d.pointerId = p.id;
    d.position = p.position;
    d.delta = delta;
    d.pressPosition = p.pressPosition;
    d.dragging = p.dragging;
    d.pointerPress = p.press;
    d.hit = Ref<GameObject>(hit);
    return d;
}

void Press(PointerState& p) {
    GameObject* hit = EventSystem::RaycastTopmost(p.position);
    p.pressPosition = p.position;
    p.eligibleForClick = true;
    p.dragging = false;
    GameObject* down = FindHandlerObject<IPointerDownHandler>(hit);
    GameObject* click = FindHandlerObject<IPointerClickHandler>(hit);
    p.press = Ref<GameObject>(down ? down : click);
    p.clickAtPress = Ref<GameObject>(click);
    p.drag = Ref<GameObject>(FindHandlerObject<IDragHandler>(hit));
    if (down) {
        PointerEventData data = MakeData(p, {0, 0}, hit);
        Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    }
}

void Move(PointerState& p, Vector2 position) {
    Vector2 delta = position - p.position;
    if (delta == Vector2(0, 0)) return;
    p.position = position;
    GameObject* dragTarget = p.drag.get();
    if (!dragTarget) return;
    if (!p.dragging && glm::length(p.position - p.pressPosition) > St().dragThreshold - 1e-6f) {
        p.dragging = true;
        PointerEventData data = MakeData(p, delta, nullptr);
        Execute<IBeginDragHandler>(dragTarget, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // A drag taken by another object (a scroll area behind a button) ends the press: no click.
        if (GameObject* pressed = p.press.get(); pressed && pressed != dragTarget) {
            Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            p.press.Reset();
            p.eligibleForClick = false;
        }
    }
    if (p.dragging) {
        PointerEventData data = MakeData(p, delta, nullptr);
        Execute<IDragHandler>(dragTarget, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

// `cancelled`: the pointer vanished without a real up (Input was reset); it ends presses and drags
// but clicks nothing.
void Release(PointerState& p, bool cancelled = false) {
    GameObject* hit = EventSystem::RaycastTopmost(p.position);
    PointerEventData data = MakeData(p, {0, 0}, hit);
    if (GameObject* pressed = p.press.get())
        Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickUnder = FindHandlerObject<IPointerClickHandler>(hit);
    if (!cancelled && p.eligibleForClick && clickUnder && clickUnder == p.clickAtPress.get())
        Execute<IPointerClickHandler>(clickUnder, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (p.dragging)
        if (GameObject* dragTarget = p.drag.get())
            Execute<IEndDragHandler>(dragTarget, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    p.press.Reset();
    p.drag.Reset();
    p.dragging = false;
    p.eligibleForClick = false;
}

std::vector<PointerInput> ReadInput() {
    std::vector<PointerInput> out;
    bool finger0 = false;
    for (const Touch& t : Input::touches()) {
        out.push_back({t.fingerId, t.position, t.phase == TouchPhase::Began, t.phase == TouchPhase::Ended});
        if (t.fingerId == 0) finger0 = true;
    }
    // The desktop mouse is pointer 0 unless a real finger 0 is down.
    if (!finger0) {
        bool down = Input::GetMouseButtonDown(0), held = Input::GetMouseButton(0), up = Input::GetMouseButtonUp(0);
        if (down || held || up) out.push_back({0, Input::mousePosition(), down, up && !held});
    }
    return out;
}

}  // namespace

float EventSystem::dragThreshold() { return St().dragThreshold; }
void EventSystem::SetDragThreshold(float pixels) { St().dragThreshold = std::max(0.0f, pixels); }

GameObject* EventSystem::RaycastTopmost(Vector2 screen) {
    GameObject* top = nullptr;
    auto test = [&top](Vector2 point) {
        return [&top, point](GameObject& go, const UIFrame& frame) {
            for (Graphic* g : go.GetComponents<Graphic>())
                if (g->enabled() && g->raycastTarget && g->Raycast(point, frame)) {
                    top = &go;
                    break;
                }
        };
    };
    // World canvases lie under every overlay: test them first (farthest first) so an overlay hit wins.
    UISystem& ui = UISystem::Get();
    if (Camera* main = Camera::main()) {
        for (Canvas* canvas : ui.WorldCanvases(main->transform()->position())) {
            Camera* camera = canvas->eventCamera();
            if (!camera) continue;
            if (std::optional<Vector2> point = canvas->ScreenToPlane(screen, *camera)) ui.ForEachInCanvas(*canvas, test(*point));
        }
    }
    ui.ForEachInDrawOrder(test(screen));
    return top;
}

bool EventSystem::IsPointerOverUI(int pointerId) {
    for (auto& p : St().pointers)
        if ((pointerId < 0 || p.id == pointerId) && RaycastTopmost(p.position)) return true;
    return false;
}

void EventSystem::Reset() { St().pointers.clear(); }

void EventSystem::CarryPointers() {
    for (PointerState& p : St().pointers) p.carried = true;
}

void EventSystem::Process() {
    auto& pointers = St().pointers;
    std::vector<PointerInput> inputs = ReadInput();

    // Pointers that vanished from Input without an up (Input was reset) are released where they were.
    for (size_t i = 0; i < pointers.size();) {
        bool present = std::any_of(inputs.begin(), inputs.end(), [&](const PointerInput& in) { return in.id == pointers[i].id; });
        if (present) {
            ++i;
            continue;
        }
        PointerState gone = pointers[i];
        pointers.erase(pointers.begin() + static_cast<std::ptrdiff_t>(i));
        Release(gone, true);
    }

    for (const PointerInput& in : inputs) {
        auto it = std::find_if(pointers.begin(), pointers.end(), [&](const PointerState& p) { return p.id == in.id; });
        // A new down for a pointer we still hold means we missed its up.
        if (it != pointers.end() && in.began) {
            PointerState old = *it;
            pointers.erase(it);
            Release(old, true);
            it = pointers.end();
        }
        if (it == pointers.end()) {
            PointerState p;
            p.id = in.id;
            p.position = in.position;
            // Only a real down presses; a finger already down when we first see it presses nothing.
            // A tap that began and ended within one frame shows up as ended only.
            if (in.began || in.ended) Press(p);
            if (in.ended) {
                Release(p);
                continue;
            }
            pointers.push_back(p);
            continue;
        }
        if (it->carried) {
            if (it->press || it->drag) {
                it->carried = false;  // its control was kept across the load
            } else if (!in.ended) {
                // Down where it first went down (a joystick that follows the finger puts its base there),
                // then on to where the finger is now; it clicks nothing when it lifts.
                it->position = it->pressPosition;
                Press(*it);
                it->eligibleForClick = false;
                it->carried = !it->press && !it->drag;  // nothing to take it yet (a fade over the screen)
            }
        }
        // Handlers cannot add pointers (Input is fed between frames), so `it` stays valid here.
        Move(*it, in.position);
        if (in.ended) {
            PointerState done = *it;
            pointers.erase(it);
            Release(done);
        }
    }
}
