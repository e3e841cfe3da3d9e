#include "game/items/UsableObjectsDetector.h"

#include "engine/localization/Localization.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/items/UsableObjectController.h"
#include "game/persistence/GameData.h"
#include "game/ui/InterfaceController.h"

GEARKEEP_REGISTER_COMPONENT(UsableObjectsDetector);

void UsableObjectsDetector::Awake() { _interfaceController = FindObjectOfType<InterfaceController>(); }

InterfaceController* UsableObjectsDetector::Hud() {
    // The HUD may be built after the player (or not at all in tools and tests).
    if (!_interfaceController) _interfaceController = FindObjectOfType<InterfaceController>();
    return _interfaceController.get();
}

void UsableObjectsDetector::OnTriggerEnter(Collider& other) {
    if (!enabled() || !other.CompareTag(UsableTag)) return;
    auto* usable = other.GetComponent<UsableObjectController>();
    if (!usable) return;
    if (_currentUsableObject) CancelUsing();
    _currentUsableObject = usable;
    _hasCurrent = true;
    InterfaceController* hud = Hud();
    if (!hud) return;
    if (usable->Price <= 0)
        hud->SetUseButtonActive(true, Localization::Get("Use"));
    else
        hud->SetBuyButtonActive(true, usable->Price);
}

void UsableObjectsDetector::OnTriggerExit(Collider& other) {
    if (!enabled() || !other.CompareTag(UsableTag)) return;
    auto* usable = other.GetComponent<UsableObjectController>();
    if (usable && usable == _currentUsableObject.get()) CancelUsing();
}

void UsableObjectsDetector::Update() {
    // An object used up while the player still stands in it (an opened chest, an unlocked lock) is gone
    // or going: its button would do nothing, so it goes too.
    if (!_hasCurrent) return;
    UsableObjectController* current = _currentUsableObject.get();
    if (!current || current->IsDestroyPending() || !current->isActiveAndEnabled()) CancelUsing();
}

void UsableObjectsDetector::CancelUsing() {
    if (InterfaceController* hud = Hud()) hud->HideAllInteractionButtons();
    _currentUsableObject = nullptr;
    _hasCurrent = false;
}

void UsableObjectsDetector::UseCurrentObject() {
    UsableObjectController* current = _currentUsableObject.get();
    // A tap and the E key (or two taps) can both reach here in one frame: an object used up by the
    // first (an opened chest, an unlocked lock) waits for its destruction at the end of the frame, and
    // a shop would sell twice. One use a frame.
    if (!current || current->IsDestroyPending() || !current->isActiveAndEnabled()) return;
    const int64_t frame = Time::frameCount();
    if (frame == _lastUseFrame) return;
    _lastUseFrame = frame;
    // A use changes several records at once (parts and an item, a prize and the chest's room, a record
    // and its flags): all of it is stored, or none.
    GameData::SaveTogether([current] { current->Use(); });
}
