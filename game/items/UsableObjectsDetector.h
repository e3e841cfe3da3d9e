// On the player: the usable object the player last walked up to is the current one, and the HUD shows
// its Use button (or Buy with the price) until the player walks away from it.
#pragma once

#include <cstdint>

#include "engine/core/Core.h"
#include "game/ui/HudLinks.h"

class InterfaceController;
class UsableObjectController;

class UsableObjectsDetector : public Component, public IHudUsableObjectsDetector {
public:
    static constexpr const char* kTypeName = "UsableObjectsDetector";
    const char* TypeName() const override { return kTypeName; }
    static constexpr const char* UsableTag = "Usable";

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void UseCurrentObject() override;
    void CancelUsing();

    UsableObjectController* currentUsableObject() const { return _currentUsableObject.get(); }
    // The frame of the last use (-1 before any): a play script tells by it that its tap was taken.
    int64_t LastUseFrame() const { return _lastUseFrame; }

private:
    InterfaceController* Hud();

    Ref<InterfaceController> _interfaceController;
    Ref<UsableObjectController> _currentUsableObject;
    bool _hasCurrent = false;  // a current object was set; tells a destroyed one from none
    int64_t _lastUseFrame = -1;
};
